#!/usr/bin/env bash
# Sets up and builds, then runs the interpreter on the given program file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" release
exec "$root/build/korvalen" "$@"
