#!/usr/bin/env bash
# Sets up and builds, then runs the given program file (the Reza tour when none
# is given): in the desktop window when a display is available, otherwise in
# the terminal front end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" release
if [ "$#" -eq 0 ]; then
  set -- "$root/examples/Reza.kvl"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/quenbel" "$@"
fi
exec "$root/build/korvalen" "$@"
