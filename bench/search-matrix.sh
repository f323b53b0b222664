#!/usr/bin/env bash
# Times the program's search for every kind of search text against ripgrep and grep reading the
# file the same way (read calls into a buffer, no memory mapping), against ripgrep's own default
# reading (the file memory-mapped), and against cat, which only reads it. Each kind has a 1 GiB file of its own kind of content, page cache warm, whose only
# occurrence of the text lies near its end. Then a sparse file of 64 GiB, its text near the end,
# whose search must take less time than the 1 GiB search of ordinary text.
#   tarvel-bench search FILE TEXT   vs  rg -F -a -b -o -m1 (--no-mmap and memory-mapped),
#                                       grep -F -a -b -o -m1, cat
# (ripgrep gets a text that is not UTF-8 as a regular expression of its bytes, as it asks.)
# Targets: at most 1.0x the fastest of rg (either reading) and grep, at most 1.5x cat. Prints one table; about
# 5 GiB of temporary files (the sparse file takes no space), removed at the end.
# usage: bench/search-matrix.sh BUILD_DIR [REPS]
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

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-search-XXXXXX")
trap 'rm -rf "$work"' EXIT
gib=$((1024 * 1024 * 1024))

# Writes FILE: the output of the command after it, cut so that the texts that follow fill the
# file to 1 GiB, each after a line break. Prints the texts' offsets, one a line.
make_file() {
    local file=$1 count=$2 tail=0 text
    shift 2
    local -a texts=("${@:1:count}")
    shift "$count"
    for text in "${texts[@]}"; do
        tail=$((tail + 1 + ${#text}))
    done
    # The endless command stops when head has read enough.
    { "$@" || true; } | head -c $((gib - tail)) >"$file"
    for text in "${texts[@]}"; do
        printf '\n' >>"$file"
        stat -c %s "$file"
        printf '%s' "$text" >>"$file"
    done
}

# Endless text of each kind.
base64_text() { base64 -w 76 </dev/urandom; }
random_bytes() { cat /dev/urandom; }
zero_bytes() { cat /dev/zero; }
# Prose: the licence texts of the system, over and over.
english_text() {
    local chunk="$work/english.chunk"
    while [[ ! -s "$chunk" || $(stat -c %s "$chunk") -lt $((16 * 1024 * 1024)) ]]; do
        cat /usr/share/common-licenses/* >>"$chunk"
    done
    while cat "$chunk"; do :; done
}
# Russian: the system's Russian message translations in Windows-1251, over and over.
cyrillic_text() {
    local chunk="$work/cyrillic.chunk"
    cat /usr/share/locale/ru/LC_MESSAGES/*.mo | strings -e S -n 8 |
        iconv -f UTF-8 -t CP1251 -c >"$chunk"
    [[ $(stat -c %s "$chunk") -gt 100000 ]] || { echo "too little Russian text on this system" >&2; exit 2; }
    while cat "$chunk"; do :; done
}

# Search texts with no line break (grep and ripgrep would take one as two texts), no zero byte
# (no command-line argument can hold one) and no blank (a blank of the program's search also
# matches a zero byte, which grep's does not).
random_text() { head -c 4096 /dev/urandom | tr -d '\000\n ' | head -c "$1"; }
ordinary='search-needle-16'
sixteen_random=$(random_text 16)
cut_4k=$(head -c 8192 /dev/urandom | base64 -w 0 | head -c 4096)
cyrillic=$(printf '%s' 'подвыподвертом' | iconv -f UTF-8 -t CP1251)

echo "making test files in $work ..." >&2
# Each kind: its label, its file, its text, where the text lies.
labels=() files=() texts=() offsets=()
add_kind() {
    labels+=("$1")
    files+=("$2")
    texts+=("$3")
    offsets+=("$4")
}
mapfile -t at < <(make_file "$work/base64.txt" 4 "$ordinary" "        " "!" "$cut_4k" base64_text)
add_kind "16 characters in base64 text" "$work/base64.txt" "$ordinary" "${at[0]}"
add_kind "8 blanks in base64 text" "$work/base64.txt" "        " "${at[1]}"
add_kind "1 byte in base64 text" "$work/base64.txt" "!" "${at[2]}"
add_kind "4 KiB of base64 in base64 text" "$work/base64.txt" "$cut_4k" "${at[3]}"
mapfile -t at < <(make_file "$work/random.bin" 1 "$sixteen_random" random_bytes)
add_kind "16 random bytes in random bytes" "$work/random.bin" "$sixteen_random" "${at[0]}"
mapfile -t at < <(make_file "$work/english.txt" 1 "eeeeXe" english_text)
add_kind "eeeeX in English text" "$work/english.txt" "eeeeX" "${at[0]}"
add_kind "eeeeXe in English text" "$work/english.txt" "eeeeXe" "${at[0]}"
mapfile -t at < <(make_file "$work/cyrillic.txt" 1 "$cyrillic" cyrillic_text)
add_kind "Cyrillic word in Windows-1251 text" "$work/cyrillic.txt" "$cyrillic" "${at[0]}"
mapfile -t at < <(make_file "$work/zeros.bin" 1 " X" zero_bytes)
add_kind "' X' in zero bytes" "$work/zeros.bin" " X" "${at[0]}"

sparse="$work/sparse.bin"
sparse_size=$((64 * gib))
sparse_at=$((sparse_size - 4096))
truncate -s "$sparse_size" "$sparse"
printf '%s' "$ordinary" | dd of="$sparse" bs=4096 seek=$((sparse_at / 4096)) conv=notrunc status=none

. "$(dirname "$0")/timing.sh"
median_ms() {  # of microsecond values
    median "$@" | awk '{ printf "%.0f", $1 / 1000 }'
}
# ripgrep takes only UTF-8 after -F: other texts go to it as a regular expression of their bytes,
# which it searches as the same literal.
rg_pattern() {
    if iconv -f UTF-8 -t UTF-8 <<<"$1" >/dev/null 2>&1; then
        rg_args=(-F -e "$1")
    else
        rg_args=(-e "(?-u)$(printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n' | sed 's/../\\x&/g')")
    fi
}

rows="$work/rows.txt"
printf '%-36s %7s %7s %7s %7s %7s %9s %7s  %s\n' "search text, 1 GiB" tarvel rg rg-mmap grep cat \
    "vs faster" "vs cat" "" >"$rows"
ordinary_ms=""
for i in "${!labels[@]}"; do
    file=${files[$i]} text=${texts[$i]}
    echo "${labels[$i]} ..." >&2
    cat "$file" >/dev/null
    # All three must find the same place before their times mean anything.
    found=$("$bench" search "$file" "$text" | tail -n 1)
    rg_pattern "$text"
    rg -a -b -o -m1 --no-mmap "${rg_args[@]}" "$file" >"$work/out.txt" || true
    rg_found=$(first_offset)
    rg -a -b -o -m1 "${rg_args[@]}" "$file" >"$work/out.txt" || true
    rg_mmap_found=$(first_offset)
    grep -F -a -b -o -m1 -- "$text" "$file" >"$work/out.txt" || true
    grep_found=$(first_offset)
    if [[ "$found" != "${offsets[$i]}" || "$rg_found" != "${offsets[$i]}" ||
        "$rg_mmap_found" != "${offsets[$i]}" || "$grep_found" != "${offsets[$i]}" ]]; then
        echo "${labels[$i]}: expected ${offsets[$i]}, tarvel $found, rg $rg_found, rg memory-mapped $rg_mmap_found, grep $grep_found" >&2
        exit 1
    fi
    t=() r=() m=() g=() c=()
    for ((n = 0; n < reps; n++)); do
        t+=("$(time_us "$bench" search "$file" "$text")")
        r+=("$(time_us rg -a -b -o -m1 --no-mmap "${rg_args[@]}" "$file")")
        m+=("$(time_us rg -a -b -o -m1 "${rg_args[@]}" "$file")")
        g+=("$(time_us grep -F -a -b -o -m1 -- "$text" "$file")")
        c+=("$(time_cat_us "$file")")
    done
    read -r tm rm mm gm cm <<<"$(median_ms "${t[@]}") $(median_ms "${r[@]}") $(median_ms "${m[@]}") $(median_ms "${g[@]}") $(median_ms "${c[@]}")"
    [[ -n "$ordinary_ms" ]] || ordinary_ms=$tm
    awk -v label="${labels[$i]}" -v t="$tm" -v r="$rm" -v m="$mm" -v g="$gm" -v c="$cm" 'BEGIN {
        best = r < g ? r : g
        best = m < best ? m : best
        ok = (t <= best && t <= 1.5 * c) ? "ok" : "MISSED"
        printf "%-36s %7s %7s %7s %7s %7s %8.2fx %6.2fx  %s\n", label, t, r, m, g, c, t / best, t / c, ok
    }' >>"$rows"
done
find "$work" -type f ! -name sparse.bin ! -name rows.txt -delete

echo "sparse file of 64 GiB ..." >&2
found=$("$bench" search "$sparse" "$ordinary" | tail -n 1)
if [[ "$found" != "$sparse_at" ]]; then
    echo "sparse file: expected $sparse_at, tarvel $found" >&2
    exit 1
fi
s=()
for ((n = 0; n < reps; n++)); do
    s+=("$(time_us "$bench" search "$sparse" "$ordinary")")
done
sm=$(median_ms "${s[@]}")
awk -v t="$sm" -v o="$ordinary_ms" 'BEGIN {
    printf "%-36s %7s %39s %6.2fx  %s\n", "64 GiB sparse vs 1 GiB ordinary", t, o " (1 GiB)", t / o,
        (t < o) ? "ok" : "MISSED"
}' >>"$rows"

echo
echo "search: medians of $reps runs taken in turn, ms, page cache warm; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$rows"
