#!/usr/bin/env bash
# The terminal front end's command line and streams: --help and --version on
# standard output, a bad option on standard error with status 2, and a reader
# that closes the output pipe early ending the run quietly.
set -uo pipefail
korvalen="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$korvalen" --help > out.txt 2> err.txt
status=$?
[ "$status" -eq 0 ] || fail "--help ended with status $status"
[ -s err.txt ] && fail "--help wrote to standard error: $(cat err.txt)"
head -n 1 out.txt | grep -q '^Usage: korvalen ' || fail "--help does not start with the usage line"
grep -q -- '--heap-blocks N' out.txt || fail "--help does not list --heap-blocks"
grep -q '^Exit status: 0 at the normal end of input, 1 when a resource ran out during$' out.txt ||
  fail "--help does not give the exit statuses"

"$korvalen" --version > out.txt 2> err.txt
status=$?
[ "$status" -eq 0 ] || fail "--version ended with status $status"
[ -s err.txt ] && fail "--version wrote to standard error"
[ "$(cat out.txt)" = "korvalen (Quenbel) 1.0" ] || fail "--version printed: $(cat out.txt)"

"$korvalen" --bogus > out.txt 2> err.txt
status=$?
[ "$status" -eq 2 ] || fail "a bad option ended with status $status"
[ -s out.txt ] && fail "a bad option wrote to standard output"
[ "$(head -n 1 err.txt)" = "korvalen: unknown option '--bogus'" ] || fail "a bad option reported: $(head -n 1 err.txt)"
sed -n 2p err.txt | grep -q '^Usage: korvalen ' || fail "a bad option does not show the usage"

for value in 0 1001 x ""; do
  "$korvalen" --heap-blocks "$value" < /dev/null > out.txt 2> err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "--heap-blocks '$value' ended with status $status"
done

# A missing file and a directory cannot be opened as a program.
mkdir -p folder.kvl
for name in missing.kvl folder.kvl; do
  "$korvalen" "$name" < /dev/null > out.txt 2> err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "program file $name ended with status $status"
  grep -q "^korvalen: cannot open $name: " err.txt || fail "program file $name reported: $(cat err.txt)"
  [ -s out.txt ] && fail "program file $name wrote to standard output"
done

# Far more output than a pipe holds, read by a reader that stops after one line.
printf 'p(1).\r\n' > answers.kvl
for _ in $(seq 20000); do echo '?- p(X).'; done > typed.txt
"$korvalen" answers.kvl < typed.txt 2> err.txt | head -n 1 > out.txt
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "a closed output pipe ended with status $status"
[ -z "$(sed 's/| //g' err.txt)" ] || fail "a closed output pipe wrote errors: $(sed 's/| //g' err.txt | head -n 3)"
[ "$(wc -l < out.txt)" -eq 1 ] || fail "the reader did not get its line"

# A write-protected "a.out" is not replaced: the run says so and ends with
# status 1. A symbolic link named "a.out" is written through.
mkdir protected linked
printf 'old\n' > protected/a.out
chmod 444 protected/a.out
(cd protected && "$korvalen" < /dev/null > out.txt 2> /dev/null)
status=$?
[ "$status" -eq 1 ] || fail "a write-protected a.out ended with status $status"
grep -q '^a.out write error$' protected/out.txt || fail "a write-protected a.out was not reported"
[ "$(cat protected/a.out)" = old ] || fail "a write-protected a.out was replaced"
printf 'old\n' > linked/kept.txt
ln -s kept.txt linked/a.out
(cd linked && "$korvalen" < /dev/null > /dev/null 2>&1) || fail "writing a.out through a link failed"
[ -L linked/a.out ] || fail "the link named a.out was replaced by a file"
grep -q 'korvalen2' linked/kept.txt || fail "the transcript did not reach the linked file"

# A picture that cannot be written whole is reported, with status 1 (a
# korvalen built without Qt refuses --picture altogether).
pictures=yes
"$korvalen" --picture probe.png < /dev/null > /dev/null 2> err.txt
grep -q 'built without Qt' err.txt && pictures=no
# Painting a picture without a desktop session prints nothing on standard
# error but the prompts.
if [ "$pictures" = yes ]; then
  env -u XDG_RUNTIME_DIR "$korvalen" --picture quiet.png < /dev/null > /dev/null 2> err.txt
  [ -z "$(sed 's/| //g' err.txt)" ] || fail "--picture wrote to standard error: $(sed 's/| //g' err.txt)"
fi
for target in /dev/full /proc/version; do
  [ -e "$target" ] && [ "$pictures" = yes ] || continue
  "$korvalen" --picture "$target" < /dev/null > /dev/null 2> err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "--picture $target ended with status $status"
  sed 's/^| //' err.txt | grep -q "^korvalen: cannot write the picture $target: " || fail "--picture $target reported: $(cat err.txt)"
done

# A program read from a FIFO starts at once: the banner is out before anyone
# writes to it, and each line (a UTF-8 one too) runs as soon as it is written.
mkfifo program.fifo
"$korvalen" program.fifo < /dev/null > fifo.out 2> /dev/null &
reader=$!
wait_for_line() {
  for _ in $(seq 50); do
    grep -q "$1" fifo.out 2> /dev/null && return 0
    sleep 0.1
  done
  return 1
}
wait_for_line '^         korvalen2 ' || fail "the banner waited for a writer of the program FIFO"
exec 4> program.fifo
printf 'p(1).\n' >&4
wait_for_line '^| p(1)\.' || fail "nothing was run before the program FIFO was closed"
printf '?- p(\xe9\x9f\xb3).\n' >&4
wait_for_line '^no\.$' || fail "a UTF-8 line of the program FIFO waited for more text"
printf '?- p(X).\n' >&4
exec 4>&-
wait "$reader"
grep -q '^  X = 1$' fifo.out || fail "a program from a FIFO was not answered: $(cat fifo.out)"

# Colour: --color=always marks the syntax-error report in red even in a pipe,
# where auto and never leave every byte as it was.
printf '?- p(.\n' > bad.txt
for when in always auto never; do
  "$korvalen" --color=$when < bad.txt > "color-$when.txt" 2> /dev/null
done
grep -q $'^\033\\[31m:::::: ?- p(\\.\033\\[0m$' color-always.txt || fail "--color=always did not colour the report: $(cat -v color-always.txt)"
grep -q $'\033' color-auto.txt color-never.txt && fail "colour codes reached a pipe without --color=always"
cmp -s color-auto.txt color-never.txt || fail "--color=auto changed piped output"
"$korvalen" --color=sometimes < /dev/null > /dev/null 2> err.txt
status=$?
[ "$status" -eq 2 ] || fail "--color=sometimes ended with status $status"

# "--" ends the options, so a program file may start with "-"; "-" itself is
# refused, since standard input is the console.
printf 'q(2).\n?- q(X).\n' > ./-dash.kvl
"$korvalen" -- -dash.kvl < /dev/null > out.txt 2> /dev/null
grep -q '^  X = 2$' out.txt || fail "a program named after -- was not run: $(cat out.txt)"
"$korvalen" - < /dev/null > out.txt 2> err.txt
status=$?
[ "$status" -eq 2 ] || fail "'-' as the program file ended with status $status"
[ "$(head -n 1 err.txt)" = "korvalen: '-' cannot be the program file: standard input is the console" ] ||
  fail "'-' as the program file reported: $(head -n 1 err.txt)"

# A typed line of 20 MB is read in linear time (in 257-character pieces), and
# the line after it is still answered.
python3 -c "import sys; sys.stdout.write('%' + 'a' * 20000000 + '\\n?- p(X).\\n')" > long.txt
timeout 15 "$korvalen" answers.kvl < long.txt > out.txt 2> /dev/null
status=$?
[ "$status" -eq 0 ] || fail "a 20 MB typed line ended with status $status"
tail -n 2 out.txt | grep -q '^  X = 1$' || fail "the line after a 20 MB typed line was not answered"

exit $((failures > 0))
