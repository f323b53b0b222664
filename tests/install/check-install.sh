#!/bin/sh
# check-install.sh CMAKE BUILD_DIR
# Installs BUILD_DIR into a temporary prefix and checks the executable, the desktop entry and the
# icon: where they land, that the entry starts the program with the chosen file, and that the
# entry passes desktop-file-validate when that tool is there.
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

exe=$prefix/bin/tarvel
entry=$prefix/share/applications/tarvel.desktop
icon=$prefix/share/icons/hicolor/32x32/apps/tarvel.png

[ -f "$exe" ] && [ -x "$exe" ] || fail "no executable at $exe"
[ -f "$entry" ] || fail "no desktop entry at $entry"
[ -f "$icon" ] || fail "no icon at $icon"

grep -qx 'Exec=tarvel %f' "$entry" || fail "the desktop entry does not run 'tarvel %f'"
grep -qx 'Icon=tarvel' "$entry" || fail "the desktop entry does not name the icon 'tarvel'"

# A PNG of 32 x 32 pixels: the signature, then the header's width and height as 32-bit numbers.
header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
[ "$(echo "$header" | cut -c1-16)" = 89504e470d0a1a0a ] || fail "the icon is no PNG"
[ "$(echo "$header" | cut -c33-48)" = 0000002000000020 ] || fail "the icon is not 32 x 32"

if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
    echo "desktop-file-validate not found; the entry's syntax was not checked"
fi
echo "installed layout is complete"
