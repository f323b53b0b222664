#!/bin/sh
# check-install.sh CMAKE BUILD_DIR
# Installs BUILD_DIR into a temporary prefix and checks what a desktop and a distribution need:
# the executable, the desktop entry, the icons at every size and the scalable one, the manual
# page, the AppStream metadata, the copyright and the changelog. The entry and the metadata go
# through desktop-file-validate and appstreamcli when those tools are there.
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
icons=$prefix/share/icons/hicolor
man=$prefix/share/man/man1/tarvel.1.gz
doc=$prefix/share/doc/tarvel

[ -f "$exe" ] && [ -x "$exe" ] || fail "no executable at $exe"
[ -f "$entry" ] || fail "no desktop entry at $entry"

grep -qx 'Exec=tarvel %f' "$entry" || fail "the desktop entry does not run 'tarvel %f'"
grep -qx 'Icon=tarvel' "$entry" || fail "the desktop entry does not name the icon 'tarvel'"
grep -q '^Keywords=.' "$entry" || fail "the desktop entry has no Keywords"
grep -q '^MimeType=.*text/plain;' "$entry" || fail "the desktop entry does not take text/plain"

# Each PNG: the signature, then the header's width and height as 32-bit big-endian numbers.
for size in 16 32 48 64 128 256; do
    icon=$icons/${size}x${size}/apps/tarvel.png
    [ -f "$icon" ] || fail "no icon at $icon"
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    [ "$(echo "$header" | cut -c1-16)" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
    side=$(printf '%08x' "$size")
    [ "$(echo "$header" | cut -c33-48)" = "$side$side" ] || fail "$icon is not $size x $size"
done
grep -q '<svg' "$icons/scalable/apps/tarvel.svg" 2>/dev/null || fail "no scalable icon"

gzip -t "$man" 2>/dev/null || fail "no gzip-compressed manual page at $man"
gzip -dc "$man" | grep -q '^\.TH TARVEL 1 ' || fail "the manual page has no title line"

set -- "$prefix"/share/metainfo/*.metainfo.xml
[ -f "$1" ] || fail "no AppStream metadata in $prefix/share/metainfo"
metainfo=$1
grep -q '<launchable type="desktop-id">tarvel.desktop</launchable>' "$metainfo" ||
    fail "the AppStream metadata does not launch tarvel.desktop"

grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright" 2>/dev/null || fail "no machine-readable copyright in $doc"
gzip -dc "$doc/changelog.gz" 2>/dev/null | head -n1 | grep -q '^tarvel (' ||
    fail "no changelog in $doc"

if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
    echo "desktop-file-validate not found; the entry's syntax was not checked"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
else
    echo "appstreamcli not found; the metadata was not validated"
fi
echo "installed layout is complete"
