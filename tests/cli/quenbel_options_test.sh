#!/usr/bin/env bash
# The window program's command line, answered without a display: --help and
# --version on standard output with status 0, a bad option with status 2.
set -uo pipefail
quenbel="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$quenbel" --help > "$work/out" 2> "$work/err"
[ $? -eq 0 ] || fail "--help ended with a failure"
grep -q 'Usage: .*quenbel \[options\] \[file\]' "$work/out" || fail "--help printed: $(cat "$work/out")"
grep -q '^Exit status: 0 when the window is closed' "$work/out" || fail "--help does not give the exit statuses"

env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$quenbel" --version > "$work/out" 2> "$work/err"
[ $? -eq 0 ] || fail "--version ended with a failure"
[ "$(cat "$work/out")" = "Quenbel 1.0" ] || fail "--version printed: $(cat "$work/out")"

QT_QPA_PLATFORM=offscreen "$quenbel" --bogus > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 2 ] || fail "a bad option ended with status $status"
grep -q "^quenbel: Unknown option 'bogus'.$" "$work/err" || fail "a bad option reported: $(cat "$work/err")"
[ -s "$work/out" ] && fail "a bad option wrote to standard output"
[ "$failures" -eq 0 ]
