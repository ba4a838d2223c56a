#!/bin/sh
# Builds the fuzz targets (build/fuzz, clang with the sanitizers) and runs each
# one for SECONDS (default 60) from its seed corpus, printing executions,
# coverage and time; exits non-zero when a target crashed, hung or ran out of memory.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DKVL_FUZZ=ON -DKVL_WITH_QT=OFF -DBUILD_TESTING=OFF
fi
cmake --build "$build" --target clause_reader_fuzz interpreter_fuzz saved_image_fuzz window_regime_fuzz

status=0
for target in clause_reader_fuzz interpreter_fuzz saved_image_fuzz window_regime_fuzz; do
  # The interpreter writes "a.out" and "b.out" into its current directory.
  run="$build/runs/$target"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/work"
  cp "$root/fuzz/corpus/$target/"* "$run/corpus/"
  # Typed lines alone are window events too: the window regime starts from the
  # terminal regime's seeds as well as its own.
  if [ "$target" = window_regime_fuzz ]; then
    cp "$root/fuzz/corpus/interpreter_fuzz/"* "$run/corpus/"
  fi
  log="$run/log.txt"
  started=$(date +%s)
  if (cd "$run/work" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$run/" "$run/corpus" >"$log" 2>&1); then
    outcome=ok
  else
    outcome="FAILED (see $log and the artifact in $run/)"
    status=1
  fi
  elapsed=$(( $(date +%s) - started ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(printf '%s\n' "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(printf '%s\n' "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  echo "$target: executions ${execs:-?} cov ${cov:-?} ft ${ft:-?} time ${elapsed}s $outcome"
done
exit $status
