#!/usr/bin/env bash
# Times the regular-expression search over 1 GiB of made-up server log (tarvel-bench log-text) in
# the page cache, whose only match of each expression lies near its end:
#   literal       a word written as an expression
#   alternation   one of five words followed by digits
#   timestamp     a timestamp followed by FATAL
#   address       an e-mail-like address in .ru
#   Russian       a Russian word in either case, in UTF-8
#   two lines     ERROR, and "timeout" on the line after it (rg -U; grep cannot span lines)
# against rg -a -b -o -m1 (memory-mapped and --no-mmap), grep -E -a -b -o -m1 and cat. Targets:
# at most 1.0x the fastest peer; at most 1.5x cat for the rows led by a literal (the others show
# their ratio to cat). tarvel's times are of tarvel-bench search-first --regex UTF-8 (or
# --regex-either-case): the search alone. Every tool must find the same offset first; a row
# where one does not says MISMATCH and is not timed.
# usage: bench/search-regex.sh BUILD_DIR [REPS] [--size BYTES]   (BYTES 1 GiB unless given)
set -euo pipefail
export LC_ALL=C

bench="${1:-}"
[[ -n "$bench" ]] || { echo "usage: $0 BUILD_DIR [REPS] [--size BYTES]" >&2; exit 2; }
bench="$bench/bench/tarvel-bench"
shift
reps=5
size=$((1024 * 1024 * 1024))
while [[ $# -gt 0 ]]; do
    case "$1" in
        --size) size=$2; shift 2 ;;
        *) reps=$1; shift ;;
    esac
done
[[ -x "$bench" ]] || { echo "no $bench: build the target tarvel-bench first" >&2; exit 2; }
for tool in rg grep; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-regex-XXXXXX")
trap 'rm -rf "$work"' EXIT
rows="$work/rows.txt"
. "$(dirname "$0")/timing.sh"
. "$(dirname "$0")/search-common.sh"

# The lines that hold the only match of each expression, after the generated log.
ending='2024-03-31 23:59:58.100 ERROR [db-7] QuotaExceededError while writing block 4711
2024-03-31 23:59:58.200 WARN [net-3] handler crash42 in worker 7
2024-03-31 23:59:58.300 FATAL [core-1] shutting down
2024-03-31 23:59:58.400 INFO [mail-2] notify olga.smirnova@yandex.ru: Перезагрузка сервера
2024-03-31 23:59:58.500 ERROR [io-5] read failed on disk 2
2024-03-31 23:59:58.600 INFO [io-5] retry after timeout of 30 s'
file="$work/log.txt"
echo "making $size bytes of log in $work ..." >&2
"$bench" log-text $((size - $(printf '%s' "$ending" | wc -c) - 1)) >"$file"
printf '\n%s' "$ending" >>"$file"
cat "$file" >/dev/null

printf '%-44s %7s %-26s %7s %8s %6s\n' "$((size / 1024 / 1024)) MiB of log, page cache warm" \
    tarvel peer ms ratio target >"$rows"

# One expression: the offsets each tool finds first, then their times.
expression_rows() {  # label expression tarvel-flag rg-options grep-options|n/a cat-limit|-
    local label=$1 expression=$2 flag=$3 rg_options=$4 grep_options=$5 cat_limit=$6
    local found rg_found rg_read_found grep_found t r rn g best peers
    local -a rg_args grep_args
    echo "$label ..." >&2
    read -ra rg_args <<<"$rg_options"
    found=$(result search-first "$file" "$expression" "$flag" UTF-8)
    rg -a -b -o -m1 "${rg_args[@]}" "$expression" "$file" >"$work/out.txt" || true
    rg_found=$(first_offset)
    rg --no-mmap -a -b -o -m1 "${rg_args[@]}" "$expression" "$file" >"$work/out.txt" || true
    rg_read_found=$(first_offset)
    grep_found=$rg_found
    # grep reads bytes in the C locale, but folds Russian only in a UTF-8 one.
    local grep_locale=C
    [[ $expression == *[^[:ascii:]]* ]] && grep_locale=C.UTF-8
    if [[ $grep_options != n/a ]]; then
        read -ra grep_args <<<"$grep_options"
        LC_ALL=$grep_locale grep -a -b -o -m1 "${grep_args[@]}" "$expression" "$file" \
            >"$work/out.txt" || true
        grep_found=$(first_offset)
    fi
    if [[ "$found" != "$rg_found" || "$found" != "$rg_read_found" || "$found" != "$grep_found" ]]; then
        echo "MISMATCH in $label: tarvel $found, rg $rg_found, rg --no-mmap $rg_read_found, grep $grep_found" >&2
        printf '%-44s MISMATCH: tarvel %s, rg %s, rg --no-mmap %s, grep %s\n' "$label" "$found" \
            "$rg_found" "$rg_read_found" "$grep_found" >>"$rows"
        return
    fi
    t=$(median_of "$bench" search-first "$file" "$expression" "$flag" UTF-8)
    r=$(median_of rg -a -b -o -m1 "${rg_args[@]}" "$expression" "$file")
    rn=$(median_of rg --no-mmap -a -b -o -m1 "${rg_args[@]}" "$expression" "$file")
    peers="fastest of rg, rg --no-mmap"
    best=$(printf '%s\n' "$r" "$rn" | sort -g | head -n 1)
    if [[ $grep_options != n/a ]]; then
        g=$(LC_ALL=$grep_locale median_of grep -a -b -o -m1 "${grep_args[@]}" "$expression" "$file")
        peers="$peers, grep"
        best=$(printf '%s\n' "$best" "$g" | sort -g | head -n 1)
    fi
    row "$label" "$t" "$peers" "$best" 1.0
    row "$label" "$t" "cat" "$(cat_ms "$file")" "$cat_limit"
}

expression_rows "literal" 'QuotaExceededError' --regex "-e" "-E -e" 1.5
expression_rows "alternation of five words, digits" '(panic|abort|crash|halt|stall)[0-9]+' \
    --regex "-e" "-E -e" 1.5
expression_rows "timestamp, then FATAL" \
    '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} FATAL' --regex "-e" "-E -e" -
expression_rows "address in .ru" '[a-z0-9.]+@[a-z0-9]+\.ru' --regex "-e" "-E -e" -
expression_rows "Russian word, either case, UTF-8" 'ПЕРЕЗАГРУЗКА' --regex-either-case "-i -e" \
    "-i -E -e" 1.5
expression_rows "two lines: ERROR, then timeout" 'ERROR[^\n]*\n[^\n]*timeout' --regex "-U -e" \
    n/a 1.5

echo
echo "regular expressions: medians of $reps runs taken in turn, ms; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$rows"
