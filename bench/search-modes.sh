#!/usr/bin/env bash
# Times the search modes other than the plain forward text search, 1 GiB files in the page cache:
#   hex          each kind's text written as bytes ("65 65 58") against the text search of the
#                same bytes; target at most 1.05x
#   either case  a text in either case against rg -i -F (memory-mapped and --no-mmap),
#                grep -i -F and cat; a Russian word in Windows-1251 text (which neither peer can
#                fold) against the case-sensitive search of the same word; target at most 1.0x
#                the fastest peer and at most 1.0x cat
#   previous     the only occurrence near the start of the file, searched from its end, against
#                the forward search of the same kind of file to its occurrence near its end;
#                target at most 1.2x
#   count        a text that occurs every few KiB, against rg --count-matches -F (both readings)
#                and cat; target at most 1.0x the fastest
# The program's times are of tarvel-bench's search-first, search-back and count modes: the
# searches alone, without the window's handlers around them. Every tool must find the same offset
# (or count) before its time means anything.
# usage: bench/search-modes.sh BUILD_DIR [REPS]
set -euo pipefail
export LC_ALL=C

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [REPS]" >&2
    exit 2
fi
bench="$1/bench/tarvel-bench"
reps="${2:-5}"
[[ -x "$bench" ]] || { echo "no $bench: build the target tarvel-bench first" >&2; exit 2; }
for tool in rg grep iconv strings; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-modes-XXXXXX")
trap 'rm -rf "$work"' EXIT
gib=$((1024 * 1024 * 1024))
. "$(dirname "$0")/timing.sh"
. "$(dirname "$0")/search-common.sh"

hex_of() {
    printf '%s' "$1" | od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# FILE of 1 GiB: a line break and TEXT at its start (when the place is "start") or end, the rest
# from the endless command after them.
make_file() {
    local file=$1 place=$2 text=$3
    shift 3
    if [[ $place == start ]]; then
        { printf '\n%s\n' "$text"; { "$@" || true; } | head -c $((gib - ${#text} - 2)); } >"$file"
    else
        { { "$@" || true; } | head -c $((gib - ${#text} - 1)); printf '\n%s' "$text"; } >"$file"
    fi
}
base64_text() { base64 -w 76 </dev/urandom; }
english_text() {
    local chunk="$work/english.chunk"
    while [[ ! -s "$chunk" || $(stat -c %s "$chunk") -lt $((16 * 1024 * 1024)) ]]; do
        cat /usr/share/common-licenses/* >>"$chunk"
    done
    while cat "$chunk"; do :; done
}
# Russian text in UTF-8: the system's Russian message translations, over and over.
russian_text() {
    local chunk="$work/russian.chunk"
    [[ -s "$chunk" ]] || cat /usr/share/locale/ru/LC_MESSAGES/*.mo | strings -e S -n 8 >"$chunk"
    [[ $(stat -c %s "$chunk") -gt 100000 ]] || { echo "too little Russian text on this system" >&2; exit 2; }
    while cat "$chunk"; do :; done
}
# The same in Windows-1251 (iconv reads all its input before it writes, so the chunk is converted
# once).
cp1251_text() {
    local chunk="$work/cp1251.chunk"
    russian_text | head -c $((16 * 1024 * 1024)) | iconv -f UTF-8 -t CP1251 -c >"$chunk"
    while cat "$chunk"; do :; done
}
# Base64 lines with TEXT in place of every 50th line: a hit every 3.8 KiB.
counted_text() { base64_text | sed "0~50s/.*/$1/"; }

rows="$work/rows.txt"
printf '%-44s %7s %-26s %7s %8s %6s\n' "1 GiB, page cache warm" tarvel peer ms ratio target >"$rows"

ascii16='search-needle-16'
russian='подвыподвертом'
russian_upper='ПОДВЫПОДВЕРТОМ'
russian_mixed='ПодВыПодвертом'

echo "making test files in $work ..." >&2
make_file "$work/base64.txt" end "$ascii16" base64_text
make_file "$work/english.txt" end "eeeeX" english_text
make_file "$work/russian.txt" end "$russian" russian_text
make_file "$work/cp1251.txt" end "$(printf '%s' "$russian" | iconv -f UTF-8 -t CP1251)" cp1251_text

# Hex: the same bytes, as bytes.
for kind in "base64.txt|$ascii16" "english.txt|eeeeX"; do
    file="$work/${kind%%|*}" text=${kind#*|}
    echo "hex: $text ..." >&2
    cat "$file" >/dev/null
    hex=$(hex_of "$text")
    expect "hex $text" "$(result search-first "$file" "$text")" \
        "$(result search-first "$file" "$hex" --hex)"
    t=$(median_of "$bench" search-first "$file" "$hex" --hex)
    s=$(median_of "$bench" search-first "$file" "$text")
    row "hex: $text" "$t" "text search, same bytes" "$s" 1.05
done

# Either case, against the peers that fold case.
either_row() {  # label file typed-text encoding
    local label=$1 file=$2 typed=$3 encoding=$4 found
    echo "either case: $label ..." >&2
    cat "$file" >/dev/null
    found=$(result search-first "$file" "$typed" --either-case "$encoding")
    rg -a -b -o -m1 -i -F -e "$typed" "$file" >"$work/out.txt" || true
    local rg_found
    rg_found=$(first_offset)
    LC_ALL=C.UTF-8 grep -i -F -a -b -o -m1 -- "$typed" "$file" >"$work/out.txt" || true
    expect "either case $label" "$found" "$rg_found" "$(first_offset)"
    local t r rn g c best
    t=$(median_of "$bench" search-first "$file" "$typed" --either-case "$encoding")
    r=$(median_of rg -a -b -o -m1 -i -F -e "$typed" "$file")
    rn=$(median_of rg -a -b -o -m1 -i -F --no-mmap -e "$typed" "$file")
    g=$(LC_ALL=C.UTF-8 median_of grep -i -F -a -b -o -m1 -- "$typed" "$file")
    c=$(cat_ms "$file")
    best=$(printf '%s\n' "$r" "$rn" "$g" | sort -g | head -n 1)
    row "either case: $label" "$t" "fastest of rg, rg --no-mmap, grep -i" "$best" 1.0
    row "either case: $label" "$t" "cat" "$c" 1.0
}
either_row "eeeex in English text" "$work/english.txt" "eeeex" UTF-8
either_row "16 characters in base64 text" "$work/base64.txt" "SEARCH-NEEDLE-16" UTF-8
either_row "Russian word in UTF-8 text" "$work/russian.txt" "$russian_mixed" UTF-8

echo "either case: Russian word in Windows-1251 text ..." >&2
file="$work/cp1251.txt"
cat "$file" >/dev/null
cp1251=$(printf '%s' "$russian" | iconv -f UTF-8 -t CP1251)
expect "either case in Windows-1251" "$(result search-first "$file" "$cp1251")" \
    "$(result search-first "$file" "$russian_upper" --either-case windows-1251)"
t=$(median_of "$bench" search-first "$file" "$russian_upper" --either-case windows-1251)
s=$(median_of "$bench" search-first "$file" "$cp1251")
row "either case: Russian word, Windows-1251" "$t" "case-sensitive search" "$s" 1.0
rm -f "$work/cp1251.txt" "$work/russian.txt"

# Previous: the only occurrence near the start, from the end.
for kind in "base64.txt|$ascii16|base64_text" "english.txt|eeeeX|english_text"; do
    IFS='|' read -r name text maker <<<"$kind"
    echo "previous: $text ..." >&2
    forward="$work/$name" backward="$work/start-$name"
    make_file "$backward" start "$text" "$maker"
    cat "$forward" "$backward" >/dev/null
    expect "previous $text" 1 "$(result search-back "$backward" "$text")"
    t=$(median_of "$bench" search-back "$backward" "$text")
    s=$(median_of "$bench" search-first "$forward" "$text")
    row "previous: $text, from the end" "$t" "forward search to the end" "$s" 1.2
    rm -f "$backward"
done
rm -f "$work/base64.txt" "$work/english.txt"

# Count: a text every few KiB.
echo "count ..." >&2
counted='count-needle-xyz'
file="$work/counted.txt"
{ counted_text "$counted" || true; } | head -c "$gib" >"$file"
cat "$file" >/dev/null
expect "count" "$(rg --count-matches -a -F -e "$counted" "$file")" "$(result count "$file" "$counted")"
t=$(median_of "$bench" count "$file" "$counted")
r=$(median_of rg --count-matches -a -F -e "$counted" "$file")
rn=$(median_of rg --count-matches -a -F --no-mmap -e "$counted" "$file")
c=$(cat_ms "$file")
best=$(printf '%s\n' "$r" "$rn" | sort -g | head -n 1)
row "count: a text every 3.8 KiB" "$t" "fastest of rg, rg --no-mmap" "$best" 1.0
row "count: a text every 3.8 KiB" "$t" "cat" "$c" 1.0

echo
echo "search modes: medians of $reps runs taken in turn, ms; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$rows"
