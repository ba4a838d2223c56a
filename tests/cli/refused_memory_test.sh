#!/usr/bin/env bash
# Memory the system refuses, under an address-space limit: a further heap
# block (400 MB, far below the heap's thousand blocks) ends the query that
# asked for it with the memory message on standard error; the next query is
# answered, a.out is written and the run ends with status 1. A typed line
# longer than memory allows is dropped.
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
printf 'r. r :- r.\np(1).\n?- r, fail.\n?- p(X).\n' > fill.kvl
(ulimit -v 400000; exec "$korvalen" fill.kvl < /dev/null > out.txt 2> err.txt)
status=$?
failures=0
[ "$status" -eq 1 ] || { echo "FAIL: status $status, expected 1"; failures=1; }
[ "$(tr -d '|' < err.txt | sed 's/ *$//')" = "Read(newarray()): Memory allocation error" ] ||
  { echo "FAIL: standard error: $(cat err.txt)"; failures=1; }
[ "$(tail -n 3 out.txt)" = "$(printf '| ?- p(X).\n  X = 1\nyes.')" ] ||
  { echo "FAIL: output ends with: $(tail -n 3 out.txt)"; failures=1; }
grep -q 'X = 1' a.out || { echo "FAIL: a.out does not hold the session"; failures=1; }
# A typed line longer than memory allows is read to its end and dropped with
# the memory message; the lines after it are still answered, and the run
# ends with status 1 after writing a.out.
printf 'p(1).\nq(2).\n' > pq.kvl
python3 -c "import sys; sys.stdout.write('?- p(X).\\n' + 'x' * 200000000 + '\\n?- q(Y).\\n')" > long.txt
rm -f a.out
(ulimit -v 300000; exec "$korvalen" pq.kvl < long.txt > out.txt 2> err.txt)
status=$?
rm -f long.txt
[ "$status" -eq 1 ] || { echo "FAIL: a refused typed line: status $status, expected 1"; failures=1; }
grep -q 'Va2v: Memory allocation error' err.txt || { echo "FAIL: a refused typed line reported: $(tr -d '|' < err.txt)"; failures=1; }
[ "$(tail -n 2 out.txt | head -n 1)" = "  Y = 2" ] || { echo "FAIL: the line after a refused one: $(tail -n 2 out.txt)"; failures=1; }
[ -s a.out ] || { echo "FAIL: no a.out after a refused typed line"; failures=1; }

# Program files are read in pieces as their lines are needed: an endless one
# or one larger than memory allows runs until memory runs out, then ends with
# the memory message and status 1, never an abort.
python3 -c "import sys; sys.stdout.write('p(1).\\n' + ('f(' + 'a' * 60 + ').\\n') * 1600000)" > big.kvl
for program in big.kvl /dev/zero; do
  (ulimit -v 250000; exec timeout 120 "$korvalen" "$program" < /dev/null > out.txt 2> err.txt)
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: program file $program: status $status, expected 1"; failures=1; }
  grep -q 'Memory allocation error' err.txt || { echo "FAIL: program file $program reported: $(tr -d '|' < err.txt | head -c 300)"; failures=1; }
done
rm -f big.kvl
exit $failures
