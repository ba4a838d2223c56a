#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite four ways: the release
# build; every test again under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checking on); the terminal-only build without Qt; and the tests of what
# crosses threads under ThreadSanitizer; then each fuzz target for a minute.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

"$root/scripts/setup.sh" release
ctest --preset release -j "$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer ==" >&2
cmake --preset asan-ubsan -DKVL_WERROR=ON >/dev/null
cmake --build --preset asan-ubsan >&2
# intercept_tls_get_addr=0: the leak checker misreads the dynamic TLS of
# libraries loaded with dlopen (Qt plugins in the printing test), and its tracer
# then crashes at exit (one run in five of that test); our code keeps no heap
# pointers in dynamic TLS, so leaks are still found everywhere else.
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0 ctest --preset asan-ubsan -j "$jobs"

echo "== Terminal only, without Qt ==" >&2
cmake --preset terminal-only -DKVL_WERROR=ON >/dev/null
cmake --build --preset terminal-only >&2
ctest --preset terminal-only -j "$jobs"

echo "== ThreadSanitizer ==" >&2
cmake --preset tsan -DKVL_WERROR=ON >/dev/null
cmake --build --preset tsan --target unit_tests >&2
# allocator_may_return_null=1: a refused first heap block is tested, and the
# heap expects null for it, as under AddressSanitizer.
TSAN_OPTIONS=halt_on_error=1:allocator_may_return_null=1 "$root/build/tsan/tests/unit_tests" \
  --gtest_filter='InputChannel.*:WindowEvents.*:InterpreterRun.*:DrawStore.*:TypeAhead.*:Interrupt.*:*EscLatency.*'

echo "== Fuzzing, 60 seconds per target ==" >&2
"$root/fuzz/run.sh" 60
