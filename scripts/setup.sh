#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then configures
# and builds the given CMake preset (default: release).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ python3 libgtest-dev libedit-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n libasound2-dev poppler-utils fonts-liberation2 fonts-ipafont-gothic clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Run as root:  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

preset="${1:-release}"
cmake --preset "$preset" -DKVL_WERROR=ON >/dev/null
cmake --build --preset "$preset" >&2
