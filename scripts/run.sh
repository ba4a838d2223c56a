#!/usr/bin/env bash
# Sets up and builds, then runs the given program file: in the desktop window
# when a display is available, otherwise in the terminal front end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" release
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/quenbel" "$@"
fi
exec "$root/build/korvalen" "$@"
