#!/usr/bin/env bash
# Ctrl+C (SIGINT) stops a runaway query with "interrupted." and the next typed
# line is answered as usual.
set -euo pipefail
korvalen="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > runaway.kvl <<'KVL'
count(N) :- bplus(M, N, 1), count(M).
done(yes).
KVL
mkfifo typed
"$korvalen" runaway.kvl < typed > out.txt 2> err.txt &
pid=$!
exec 3> typed
printf '?- count(0).\n' >&3
sleep 0.5
kill -INT "$pid"
printf '?- done(X).\n' >&3
exec 3>&-
wait "$pid"
expected_tail=$'interrupted.\n  X = yes\nyes.\n'
actual_tail="$(tail -n 3 out.txt)"$'\n'
if [ "$actual_tail" != "$expected_tail" ]; then
  echo "unexpected output:"; cat out.txt; cat err.txt
  exit 1
fi
