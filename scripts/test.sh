#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" release
ctest --preset release -j "$(nproc)"
