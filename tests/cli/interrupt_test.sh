#!/usr/bin/env bash
# Ctrl+C (SIGINT) stops a runaway query with "interrupted." soon enough (a pure
# engine loop within 200 ms, a loop that prints within 500 ms), and the next
# typed line is answered as usual.
set -euo pipefail
korvalen="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# interrupt_case NAME QUERY BOUND_MS: runs QUERY, interrupts it after 0.3 s
# (well before a loop of this engine fills the heap) and checks how long "interrupted." takes and that q(X) still answers.
interrupt_case() {
  local name="$1" query="$2" bound="$3"
  cat > "$name.kvl" <<'KVL'
r. r :- r.
chatter :- write("a line of chatter\n"), chatter.
done(yes).
KVL
  rm -f typed
  mkfifo typed
  "$korvalen" "$name.kvl" < typed > "$name.out" 2> "$name.err" &
  local pid=$!
  exec 3> typed
  printf '%s\n' "$query" >&3
  sleep 0.3
  local sent waited=0
  sent=$(now_ms)
  if ! kill -INT "$pid"; then
    echo "FAIL: $name ended before it was interrupted:"; tail -n 5 "$name.out"; cat "$name.err"
    exec 3>&-
    failures=$((failures + 1))
    return
  fi
  until [[ "$(tail -c 200 "$name.out")" == *$'\ninterrupted.'* ]]; do
    sleep 0.005
    waited=$(( $(now_ms) - sent ))
    [ "$waited" -lt 5000 ] || break
  done
  waited=$(( $(now_ms) - sent ))
  printf '?- done(X).\n' >&3
  exec 3>&-
  wait "$pid"
  echo "$name: interrupted after ${waited} ms (bound ${bound} ms)"
  if [ "$waited" -gt "$bound" ]; then
    echo "FAIL: $name took ${waited} ms to stop"
    failures=$((failures + 1))
  fi
  local expected_tail=$'interrupted.\n  X = yes\nyes.\n'
  local actual_tail
  actual_tail="$(tail -n 3 "$name.out")"$'\n'
  if [ "$actual_tail" != "$expected_tail" ]; then
    echo "FAIL: $name: unexpected end of output:"; tail -n 5 "$name.out"; cat "$name.err"
    failures=$((failures + 1))
  fi
}

interrupt_case pure_loop '?- r, fail.' 200
interrupt_case printing_loop '?- chatter.' 500
[ "$failures" -eq 0 ]
