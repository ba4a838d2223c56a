#!/usr/bin/env bash
# cmake --install into a scratch prefix: both programs run from there and
# answer --version, the menu entry starts quenbel on a file and claims the
# .kvl type, the type and the icons are where the desktop looks for them.
set -uo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }

for program in korvalen quenbel; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
done
[ "$("$prefix/bin/korvalen" --version)" = "korvalen (Quenbel) 1.0" ] || fail "installed korvalen --version"
[ -f "$prefix/share/man/man1/korvalen.1" ] || fail "the man page korvalen.1 is not installed"
[ "$(QT_QPA_PLATFORM=offscreen "$prefix/bin/quenbel" --version)" = "Quenbel 1.0" ] || fail "installed quenbel --version"

entry="$prefix/share/applications/quenbel.desktop"
if [ -f "$entry" ]; then
  for line in '[Desktop Entry]' 'Type=Application' 'Exec=quenbel %f' 'Icon=quenbel' 'MimeType=text/x-korvalen;'; do
    grep -qxF -- "$line" "$entry" || fail "the menu entry lacks '$line'"
  done
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
  fi
else
  fail "no menu entry"
fi

types="$prefix/share/mime/packages/quenbel.xml"
grep -q '<mime-type type="text/x-korvalen">' "$types" 2> /dev/null || fail "no text/x-korvalen type"
grep -q '<glob pattern="\*.kvl"/>' "$types" 2> /dev/null || fail "the type does not claim *.kvl"
if command -v update-mime-database > /dev/null; then
  grep -q ':text/x-korvalen:\*\.kvl$' "$prefix/share/mime/globs2" 2> /dev/null ||
    fail "the installed MIME database does not map *.kvl to text/x-korvalen"
fi

for size in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quenbel.png"
  [ "$(head -c 4 "$icon" 2> /dev/null | tail -c 3)" = "PNG" ] || fail "no ${size}x${size} icon"
done

[ -f "$prefix/share/doc/quenbel/examples/Reza.kvl" ] || fail "the examples are not installed"
[ -f "$prefix/share/doc/quenbel/guide.md" ] || fail "the user guide is not installed"
[ "$failures" -eq 0 ]
