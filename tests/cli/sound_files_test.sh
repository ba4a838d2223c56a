#!/usr/bin/env bash
# korvalen --midi, --wav and --tempo: the score of a shipped example written
# at the end of the run without changing what the run prints, the tempo in the
# MIDI file, bad values refused with status 2, and a file that cannot be
# written reported with status 1.
set -uo pipefail
korvalen="$1"
examples="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$korvalen" "$examples/melody.kvl" < /dev/null > plain.txt 2> /dev/null
"$korvalen" --midi tune.mid --wav=tune.wav --tempo 120 "$examples/melody.kvl" < /dev/null > out.txt 2> err.txt
status=$?
[ "$status" -eq 0 ] || fail "--midi and --wav ended with status $status: $(cat err.txt)"
cmp -s plain.txt out.txt || fail "writing sound files changed the console output"
[ -z "$(sed 's/| //g' err.txt)" ] || fail "sound files wrote to standard error: $(sed 's/| //g' err.txt)"
[ "$(head -c 4 tune.mid)" = "MThd" ] || fail "tune.mid is not a MIDI file"
# The tempo track holds 500000 microseconds a beat (120 a minute): FF 51 03 07 A1 20.
od -An -tx1 -v tune.mid | tr -d ' \n' | grep -q 'ff510307a120' || fail "tune.mid does not hold the tempo 120"
[ "$(head -c 4 tune.wav)" = "RIFF" ] || fail "tune.wav is not a WAV file"
# 16 beats at 120 a minute, 8 seconds of 44100 two-byte samples and a little more.
size=$(stat -c %s tune.wav)
[ "$size" -gt 705600 ] && [ "$size" -lt 720000 ] || fail "tune.wav holds $size bytes, not 8 seconds"

for bad in "--tempo 0" "--tempo 19" "--tempo 401" "--tempo x" "--tempo" "--midi" "--wav=" ; do
  # shellcheck disable=SC2086
  "$korvalen" $bad < /dev/null > out.txt 2> err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' ended with status $status"
  [ -s out.txt ] && fail "'$bad' wrote to standard output"
done
"$korvalen" --tempo 1000 < /dev/null > /dev/null 2> err.txt
[ "$(head -n 1 err.txt)" = "korvalen: --tempo needs a number of beats a minute from 20 to 400" ] ||
  fail "a bad tempo reported: $(head -n 1 err.txt)"

# A file in a missing folder cannot be written: the run says so, ends with
# status 1 and still writes the other file.
"$korvalen" --wav missing/tune.wav --midi ok.mid "$examples/melody.kvl" < /dev/null > out.txt 2> err.txt
status=$?
[ "$status" -eq 1 ] || fail "an unwritable WAV file ended with status $status"
sed 's/| //g' err.txt | grep -qx 'korvalen: cannot write the WAV file missing/tune.wav: No such file or directory' ||
  fail "an unwritable WAV file reported: $(sed 's/| //g' err.txt)"
[ -s ok.mid ] || fail "the MIDI file was not written beside the failed WAV file"
cmp -s plain.txt out.txt || fail "a failed sound file changed the console output"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
