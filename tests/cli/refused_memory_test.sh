#!/usr/bin/env bash
# When the system refuses a further heap block (here: a 400 MB address-space
# limit, far below the heap's thousand blocks), the run ends with the memory
# message on standard error and status 1, after what was printed before.
set -uo pipefail
korvalen="$1"
# The sanitizers reserve terabytes of address space and cannot run limited.
libraries="$(ldd "$korvalen")"
if [[ "$libraries" =~ lib(a|t)san ]]; then
  echo "skipped: a sanitizer build cannot run under an address-space limit"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'r. r :- r.\n?- r, fail.\n' > fill.kvl
(ulimit -v 400000; exec "$korvalen" fill.kvl < /dev/null > out.txt 2> err.txt)
status=$?
failures=0
[ "$status" -eq 1 ] || { echo "FAIL: status $status, expected 1"; failures=1; }
[ "$(cat err.txt)" = "Read(newarray()): Memory allocation error" ] ||
  { echo "FAIL: standard error: $(cat err.txt)"; failures=1; }
[ "$(tail -n 1 out.txt)" = "| ?- r, fail." ] || { echo "FAIL: output ends with: $(tail -n 2 out.txt)"; failures=1; }
[ ! -e a.out ] || { echo "FAIL: a.out written after the program ended on exhausted memory"; failures=1; }
exit $failures
