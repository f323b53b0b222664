#!/usr/bin/env bash
# Times tarvel-bench's whole-process modes against their peers on the same files, with the page
# cache warm, and prints each median and the ratio tarvel / peer (below 1.0 means faster).
#   search: tarvel-bench search   vs  grep -F -a -b -o -m1   (1 GiB file, only match near its end)
#   save:   tarvel-bench save     vs  dd skip/count in bytes (a 10,000,000-byte region)
# usage: bench/compare.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
bench="$1/bench/tarvel-bench"
[[ -x "$bench" ]] || { echo "no $bench: build the target tarvel-bench first" >&2; exit 2; }

reps=9
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Microseconds that one run of the command takes, its output kept in a file rather than
# /dev/null (grep skips work when it sees its output thrown away).
time_us() {
    local start end
    start=$(date +%s%N)
    "$@" >"$work/out.txt"
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median_ms() {
    printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p" | awk '{ printf "%.2f", $1 / 1000 }'
}

# Runs the two commands, separated by "--", in turn $reps times, so that the load of a busy
# machine falls on both alike, and prints the two medians in milliseconds.
compare_medians() {
    local ours=() peers=() i
    local -a first=() second=()
    while [[ "$1" != "--" ]]; do
        first+=("$1")
        shift
    done
    shift
    second=("$@")
    for ((i = 0; i < reps; i++)); do
        ours+=("$(time_us "${first[@]}")")
        peers+=("$(time_us "${second[@]}")")
    done
    echo "$(median_ms "${ours[@]}") $(median_ms "${peers[@]}")"
}

report() {  # name tarvel_ms peer_ms
    awk -v n="$1" -v t="$2" -v p="$3" \
        'BEGIN { printf "%-7s tarvel %9.2f ms   peer %9.2f ms   ratio %.2f\n", n, t, p, t / p }'
}

echo "making test files in $work ..." >&2
needle='tarvel-needle!'
search_file="$work/search.bin"
# Text-like lines of base64, which never holds the needle's "-" or "!".
head -c $((3 * 1024 * 1024 * 1024 / 4)) /dev/urandom | base64 -w 76 >"$search_file"
truncate -s $((1024 * 1024 * 1024 - 100)) "$search_file"
expected=$(($(stat -c %s "$search_file") + 1))
printf '\n%s\n' "$needle" >>"$search_file"
head -c $((100 - 2 - ${#needle})) /dev/zero | tr '\0' 'x' >>"$search_file"

save_file="$work/save.bin"
save_offset=12345678
save_size=10000000
head -c $((64 * 1024 * 1024)) /dev/urandom >"$save_file"

cat "$search_file" "$save_file" >/dev/null

# Both tools must find the same place and write the same bytes before their times mean anything.
found=$("$bench" search "$search_file" "$needle" | tail -n 1)
grep_found=$(grep -F -a -b -o -m1 -- "$needle" "$search_file" | cut -d: -f1)
if [[ "$found" != "$expected" || "$grep_found" != "$expected" ]]; then
    echo "search mismatch: expected $expected, tarvel $found, grep $grep_found" >&2
    exit 1
fi
written=$("$bench" save "$save_file" "$save_offset" "$save_size" "$work/tarvel.out" | tail -n 1)
dd if="$save_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$save_offset" count="$save_size" status=none
if [[ "$written" != "$save_size" ]] || ! cmp -s "$work/tarvel.out" "$work/dd.out"; then
    echo "save mismatch: tarvel wrote $written bytes, or its bytes differ from dd's" >&2
    exit 1
fi

echo "median of $reps runs each, taken in turn, page cache warm:"
read -r t p < <(compare_medians "$bench" search "$search_file" "$needle" -- \
    grep -F -a -b -o -m1 -- "$needle" "$search_file")
report search "$t" "$p"
read -r t p < <(compare_medians "$bench" save "$save_file" "$save_offset" "$save_size" \
    "$work/tarvel.out" -- \
    dd if="$save_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$save_offset" count="$save_size" status=none)
report save "$t" "$p"
