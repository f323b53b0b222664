#!/usr/bin/env bash
# Measures every performance target in one run: tarvel-bench's whole-process modes against their
# peers on the same files, page cache warm, and two Google Benchmark cases. Prints one table.
#   refresh   tarvel-bench refresh   vs  tarvel-bench pread (pread + one branchless pass)
#             tarvel-bench refresh   vs  tarvel-bench plaintext (stock QPlainTextEdit)
#                                        for text with short lines and for one without line breaks,
#                                        and for Russian text in UTF-8 read as UTF-8; the same
#                                        region shown as hexadecimal rows
#   view      tarvel-bench view-switch and caret-step: a switch between the two views and a step
#             of the Down arrow with its repaint, on a full region
#   search    bench/search-matrix.sh: tarvel-bench search vs rg, grep and cat for every kind of
#             search text, 1 GiB files, only match near the end; and a 64 GiB sparse file
#   modes     bench/search-modes.sh: hex, either case, previous and count against their peers
#   regex     bench/search-regex.sh: regular expressions over 1 GiB of log against rg, grep, cat
#   search-latency  the window's event loop while it searches 1 GiB: longest wait between turns,
#             for the button, the next and the previous occurrence and the count
#   save      tarvel-bench save      vs  dd skip/count in bytes, conv=fdatasync (a 10,000,000-byte
#                                        region; both wait until the bytes are on the disk)
#   copy-range tarvel-bench copy-range vs dd skip/count in bytes: a 4 GiB range of a cached file
#             (conv=fdatasync), a 10,000,000-byte selection (conv=fdatasync), and a 16 GiB range
#             of a 64 GiB sparse file holding 100 MB of data at random places (conv=sparse; its
#             time and the space the copy takes, by du)
#   memory    tarvel-bench memory    vs  tarvel-bench memory-nofile (peak resident set, VmHWM),
#                                        for short text lines and for a region of line breaks
#   start-up  tarvel-bench startup   vs  tarvel-bench startup-bare (whole process, to first paint),
#             and tarvel-bench startup-text (the bare window with a label in each of the program's
#             two fonts) against the bare window, as the floor that the fonts alone set
#   BM_BufferToText, BM_OffsetStepThreeRefreshes (Google Benchmark, median of 5 repetitions)
# tarvel-bench does not load Qt; it hands the modes that show a window on to tarvel-bench-gui,
# which the start-up and Google Benchmark steps call directly so that no hand-over is timed.
# The refresh modes time ten warm refreshes each inside one process and print their median; this
# script runs such processes in turn and takes the median of their medians. Everything runs with
# the offscreen platform, so no display is needed.
# usage: bench/compare.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
bench="$1/bench/tarvel-bench"
gui="$1/bench/tarvel-bench-gui"
[[ -x "$bench" && -x "$gui" ]] || { echo "no $bench or $gui: build the target tarvel-bench first" >&2; exit 2; }

reps=9          # search, save, start-up: runs of each tool, in turn
refresh_reps=5  # refresh and pread processes, in turn; the QPlainTextEdit peer runs fewer times
plaintext_reps=3
memory_reps=3

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
fi
log="$work/stderr.log"

. "$(dirname "$0")/timing.sh"

# The refreshes and the start-ups run on one core, the highest this script may use, together with
# the peers they are held against: on a virtual machine one core can be much slower than another
# (here by 40%), and a ratio must not depend on where each process happened to run.
all_cores=$(taskset -pc $$ | sed 's/.*: //')
one_core=$(tr ',' '\n' <<<"$all_cores" | sed 's/.*-//' | sort -n | tail -n 1)
on_one_core() {
    taskset -pc "$one_core" $$ >/dev/null
}
on_all_cores() {
    taskset -pc "$all_cores" $$ >/dev/null
}

median_ms() {  # of microsecond values
    awk -v us="$(median "$@")" 'BEGIN { printf "%.2f", us / 1000 }'
}

# The last line a mode prints: its result. Its messages go to the log, shown if it fails.
result_of() {
    local out
    if ! out=$("$@" 2>>"$log"); then
        echo "failed: $*" >&2
        cat "$log" >&2
        exit 1
    fi
    tail -n 1 <<<"$out"
}

# Runs the two commands, separated by "--", in turn $reps times, so that the load of a busy
# machine falls on both alike, and prints the two medians in milliseconds.
# Files removed before each run, untimed, where a row times writing a new file; the removal is
# synced so that freeing the last run's blocks falls on neither tool.
fresh=()
remove_fresh() {
    if ((${#fresh[@]} > 0)); then
        rm -f "${fresh[@]}"
        sync
    fi
}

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
        remove_fresh
        ours+=("$(time_us "${first[@]}")")
        peers+=("$(time_us "${second[@]}")")
    done
    echo "$(median_ms "${ours[@]}") $(median_ms "${peers[@]}")"
}

rows="$work/rows.txt"
# One line of the table: measure, tarvel's figure, the peer's, the result, the target, and
# whether the result meets it ("ok", "MISSED", or "-" where there is no target).
row() {
    printf '%-40s %13s %13s %16s %11s  %s\n' "$@" >>"$rows"
}
# row for "tarvel / peer at most max", "peer / tarvel at least min" (times faster) and the like.
ms() {
    printf '%.2f ms' "$1"
}
ratio_row() {  # name tarvel_ms peer_ms max
    row "$1" "$(ms "$2")" "$(ms "$3")" "$(awk -v t="$2" -v p="$3" 'BEGIN { printf "%.2f", t / p }')" \
        "<= $4" "$(awk -v t="$2" -v p="$3" -v m="$4" 'BEGIN { print (t / p <= m) ? "ok" : "MISSED" }')"
}
note_row() {  # name tarvel_ms peer_ms note: a ratio held against no target
    row "$1" "$(ms "$2")" "$(ms "$3")" "$(awk -v t="$2" -v p="$3" 'BEGIN { printf "%.2f", t / p }')" \
        "$4" "-"
}
faster_row() {  # name tarvel_ms peer_ms min
    row "$1" "$(ms "$2")" "$(ms "$3")" "$(awk -v t="$2" -v p="$3" 'BEGIN { printf "%.0fx faster", p / t }')" \
        ">= ${4}x" "$(awk -v t="$2" -v p="$3" -v m="$4" 'BEGIN { print (p / t >= m) ? "ok" : "MISSED" }')"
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

# The refreshed regions: 10,000,000 bytes one past the other (the modes alternate between the
# offset and the next byte), in text of 76-character lines and in text without any line break.
region_offset=1000000
region_size=10000000
lines_file="$work/lines.txt"
flat_file="$work/flat.txt"
head -c 9000000 /dev/urandom | base64 -w 76 >"$lines_file"
head -c 9000000 /dev/urandom | base64 -w 0 >"$flat_file"
truncate -s $((region_offset + region_size + 1)) "$lines_file" "$flat_file"
# Russian prose in UTF-8: lines of about 120 bytes (some 65 characters) made of common words.
russian_file="$work/russian.txt"
LC_ALL=C awk -v bytes=$((region_offset + region_size + 1)) 'BEGIN {
    n = split("привет мир текст файл строка область смещение размер поиск сохранение " \
              "окно программа данные память чтение запись байты кодировка и в на с по " \
              "это как для что не из от до при Москва Россия", words, " ")
    srand(14)
    while (total < bytes) {
        line = words[int(rand() * n) + 1]
        while (length(line) < 120) {
            line = line " " words[int(rand() * n) + 1]
        }
        print line "."
        total += length(line) + 2
    }
}' >"$russian_file"
truncate -s $((region_offset + region_size + 1)) "$russian_file"

cat "$search_file" "$save_file" "$lines_file" "$flat_file" "$russian_file" >/dev/null

# Both tools must find the same place and write the same bytes before their times mean anything.
found=$(result_of "$bench" search "$search_file" "$needle")
grep_found=$(grep -F -a -b -o -m1 -- "$needle" "$search_file" | cut -d: -f1)
if [[ "$found" != "$expected" || "$grep_found" != "$expected" ]]; then
    echo "search mismatch: expected $expected, tarvel $found, grep $grep_found" >&2
    exit 1
fi
written=$(result_of "$bench" save "$save_file" "$save_offset" "$save_size" "$work/tarvel.out")
dd if="$save_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$save_offset" count="$save_size" status=none
if [[ "$written" != "$save_size" ]] || ! cmp -s "$work/tarvel.out" "$work/dd.out"; then
    echo "save mismatch: tarvel wrote $written bytes, or its bytes differ from dd's" >&2
    exit 1
fi

echo "refresh of $region_size bytes ..." >&2
on_one_core
declare -a refresh_lines=() pread_lines=() plain_lines=() refresh_flat=() pread_flat=() plain_flat=()
declare -a refresh_russian=() pread_russian=() plain_russian=()
declare -a refresh_hex=() view_switch=() step_text=() step_hex=()
for ((i = 0; i < refresh_reps; i++)); do
    refresh_lines+=("$(result_of "$bench" refresh "$lines_file" "$region_offset" "$region_size")")
    refresh_hex+=("$(result_of "$bench" refresh "$lines_file" "$region_offset" "$region_size" \
        windows-1251 Hex)")
    view_switch+=("$(result_of "$bench" view-switch "$lines_file" "$region_offset" "$region_size")")
    step_text+=("$(result_of "$bench" caret-step "$lines_file" "$region_offset" "$region_size" Text)")
    step_hex+=("$(result_of "$bench" caret-step "$lines_file" "$region_offset" "$region_size" Hex)")
    pread_lines+=("$(result_of "$bench" pread "$lines_file" "$region_offset" "$region_size")")
    refresh_flat+=("$(result_of "$bench" refresh "$flat_file" "$region_offset" "$region_size")")
    pread_flat+=("$(result_of "$bench" pread "$flat_file" "$region_offset" "$region_size")")
    refresh_russian+=("$(result_of "$bench" refresh "$russian_file" "$region_offset" "$region_size" UTF-8)")
    pread_russian+=("$(result_of "$bench" pread "$russian_file" "$region_offset" "$region_size")")
    if ((i < plaintext_reps)); then
        plain_lines+=("$(result_of "$bench" plaintext "$lines_file" "$region_offset" "$region_size")")
        plain_russian+=("$(result_of "$bench" plaintext "$russian_file" "$region_offset" "$region_size" UTF-8)")
    fi
    # Without line breaks QPlainTextEdit takes seconds a run; the mode stops after 30 s of runs
    # (two at least), and this script runs it once.
    if ((i == 0)); then
        echo "QPlainTextEdit with a text without line breaks (up to a minute) ..." >&2
        plain_flat+=("$(result_of "$bench" plaintext "$flat_file" "$region_offset" "$region_size")")
        flat_runs=$(grep -o '[0-9]* warm runs' "$log" | tail -n 1)
    fi
done
ratio_row "refresh vs pread+pass, short lines" \
    "$(median "${refresh_lines[@]}")" "$(median "${pread_lines[@]}")" 10
ratio_row "refresh vs pread+pass, no line break" \
    "$(median "${refresh_flat[@]}")" "$(median "${pread_flat[@]}")" 10
ratio_row "refresh vs pread+pass, UTF-8 Russian" \
    "$(median "${refresh_russian[@]}")" "$(median "${pread_russian[@]}")" 10
ratio_row "show as text vs pread+pass, short lines" \
    "$(median "${refresh_lines[@]}")" "$(median "${pread_lines[@]}")" 3
ratio_row "show as hex rows vs pread+pass" \
    "$(median "${refresh_hex[@]}")" "$(median "${pread_lines[@]}")" 3
at_most_row() {  # name tarvel_ms max_ms
    row "$1" "$(ms "$2")" "" "" "<= $3 ms" \
        "$(awk -v t="$2" -v m="$3" 'BEGIN { print (t <= m) ? "ok" : "MISSED" }')"
}
at_most_row "switch text <-> hex rows, full region" "$(median "${view_switch[@]}")" 16
at_most_row "caret step (Down), text, full region" "$(median "${step_text[@]}")" 2
at_most_row "caret step (Down), hex rows" "$(median "${step_hex[@]}")" 2
faster_row "refresh vs QPlainTextEdit, short lines" \
    "$(median "${refresh_lines[@]}")" "$(median "${plain_lines[@]}")" 30
faster_row "refresh vs QPlainTextEdit, UTF-8 Russian" \
    "$(median "${refresh_russian[@]}")" "$(median "${plain_russian[@]}")" 30
faster_row "refresh vs QPlainTextEdit, no line break" \
    "$(median "${refresh_flat[@]}")" "$(median "${plain_flat[@]}")" 1000

on_all_cores
echo "save and the window during a search ..." >&2
# The progress window shows after 100 ms instead of 500, so that it is measured too.
wait_ms=$(result_of "$bench" search-latency "$search_file" "$needle" 100)
row "window's longest wait while searching" "$(ms "$wait_ms")" "" "" "< 100 ms" \
    "$(awk -v w="$wait_ms" 'BEGIN { print (w < 100) ? "ok" : "MISSED" }')"
# The other steps: the next occurrence, the previous one of a text found nowhere (from the end,
# through the whole file) and the count of the whole file.
for step in next previous count; do
    text=$needle
    [[ $step == next ]] || text="text-found-nowhere"
    wait_ms=$(result_of "$bench" search-latency "$search_file" "$text" 100 "$step")
    row "window's longest wait, $step" "$(ms "$wait_ms")" "" "" "< 100 ms" \
        "$(awk -v w="$wait_ms" 'BEGIN { print (w < 100) ? "ok" : "MISSED" }')"
done
# The same steps with regular expressions that are no plain text (which would run as the text
# search): the needle or a line nowhere, then expressions found nowhere.
for step in next previous count; do
    expression='found-nowhere[0-9]+'
    [[ $step == next ]] && expression="$needle|found-nowhere[0-9]"
    wait_ms=$(result_of "$bench" search-latency "$search_file" "$expression" 100 "$step" Regex)
    row "window's longest wait, regex $step" "$(ms "$wait_ms")" "" "" "< 100 ms" \
        "$(awk -v w="$wait_ms" 'BEGIN { print (w < 100) ? "ok" : "MISSED" }')"
done
read -r t p < <(compare_medians "$bench" save "$save_file" "$save_offset" "$save_size" \
    "$work/tarvel.out" -- \
    dd if="$save_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$save_offset" count="$save_size" conv=fdatasync status=none)
ratio_row "save 10,000,000 bytes vs dd" "$t" "$p" 1.2

echo "range copies (4 GiB files; a few minutes) ..." >&2
read -r t p < <(compare_medians "$bench" copy-range "$save_file" "$save_offset" "$save_size" \
    "$work/tarvel.out" -- \
    dd if="$save_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$save_offset" count="$save_size" conv=fdatasync status=none)
ratio_row "selection 10,000,000 bytes vs dd" "$t" "$p" 1.2
rm -f "$work/tarvel.out" "$work/dd.out" "$save_file"

range_file="$work/range.bin"
range_offset=12345
range_size=$((4 * 1024 * 1024 * 1024))
head -c $((range_offset + range_size + 1024 * 1024)) /dev/urandom >"$range_file"
cat "$range_file" >/dev/null
written=$(result_of "$bench" copy-range "$range_file" "$range_offset" "$range_size" "$work/tarvel.out")
if [[ "$written" != "$range_size" ]]; then
    echo "copy-range wrote $written bytes of $range_size" >&2
    exit 1
fi
saved_reps=$reps
reps=3
# Into a new file each time: replacing the last run's 4 GiB would time the freeing of its blocks
# and, for the rename, twice the space in the page cache.
fresh=("$work/tarvel.out" "$work/dd.out")
read -r t p < <(compare_medians "$bench" copy-range "$range_file" "$range_offset" "$range_size" \
    "$work/tarvel.out" -- \
    dd if="$range_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$range_offset" count="$range_size" conv=fdatasync status=none)
ratio_row "range 4 GiB, cached, vs dd" "$t" "$p" 1.0
cmp -s "$work/tarvel.out" "$work/dd.out" || { echo "copy-range bytes differ from dd's" >&2; exit 1; }
rm -f "$range_file" "$work/tarvel.out" "$work/dd.out"

# 100 pieces of 1,000,000 bytes at random places of 64 GiB; the range is the second quarter.
sparse_file="$work/sparse.bin"
truncate -s 64G "$sparse_file"
for ((i = 0; i < 100; i++)); do
    head -c 1000000 /dev/urandom |
        dd of="$sparse_file" bs=1M seek=$(((RANDOM * 32768 + RANDOM) % (64 * 1024 - 1))) \
            conv=notrunc status=none
done
sparse_offset=$((16 * 1024 * 1024 * 1024))
sparse_size=$((16 * 1024 * 1024 * 1024))
read -r t p < <(compare_medians "$bench" copy-range "$sparse_file" "$sparse_offset" \
    "$sparse_size" "$work/tarvel.out" -- \
    dd if="$sparse_file" of="$work/dd.out" bs=1M iflag=skip_bytes,count_bytes \
    skip="$sparse_offset" count="$sparse_size" conv=sparse status=none)
reps=$saved_reps
fresh=()
row "range 16 GiB of a sparse 64 GiB vs dd" "$(ms "$t")" "$(ms "$p")" \
    "$(awk -v t="$t" -v p="$p" 'BEGIN { printf "%.0fx faster", p / t }')" "< 1000 ms" \
    "$(awk -v t="$t" 'BEGIN { print (t < 1000) ? "ok" : "MISSED" }')"
used=$(du -k "$work/tarvel.out" | cut -f1)
row "  space it takes (du) vs all the data" "$((used / 1024)) MiB" "95 MiB" "" "<= 100 MB" \
    "$(awk -v u="$used" 'BEGIN { print (u * 1024 <= 100000000) ? "ok" : "MISSED" }')"
cmp -s "$work/tarvel.out" "$work/dd.out" || { echo "copy-range bytes differ from dd's" >&2; exit 1; }
rm -f "$sparse_file" "$work/tarvel.out" "$work/dd.out"

echo "peak memory ..." >&2
# A region of short text lines, and one made only of line breaks (the most lines a region holds).
breaks_file="$work/breaks.txt"
head -c $((region_offset + region_size)) /dev/zero | tr '\0' '\n' >"$breaks_file"
declare -a with_region=() with_breaks=() without_file=()
for ((i = 0; i < memory_reps; i++)); do
    without_file+=("$(result_of "$bench" memory-nofile)")
    with_region+=("$(result_of "$bench" memory "$lines_file" "$region_offset" "$region_size")")
    with_breaks+=("$(result_of "$bench" memory "$breaks_file" "$region_offset" "$region_size")")
done
# VmHWM is in KiB; the target is in MB of 1,000,000 bytes.
memory_row() {  # name with_kib without_kib
    row "$1" \
        "$(awk -v k="$2" 'BEGIN { printf "%.1f MB", k * 1024 / 1e6 }')" \
        "$(awk -v k="$3" 'BEGIN { printf "%.1f MB", k * 1024 / 1e6 }')" \
        "$(awk -v w="$2" -v n="$3" 'BEGIN { printf "+%.1f MB", (w - n) * 1024 / 1e6 }')" "<= +25 MB" \
        "$(awk -v w="$2" -v n="$3" 'BEGIN { print ((w - n) * 1024 / 1e6 <= 25) ? "ok" : "MISSED" }')"
}
memory_row "peak memory, region shown vs no file" \
    "$(median "${with_region[@]}")" "$(median "${without_file[@]}")"
memory_row "peak memory, only line breaks" \
    "$(median "${with_breaks[@]}")" "$(median "${without_file[@]}")"

echo "start-up ..." >&2
on_one_core
# The window with two labels, one in each of the program's fonts, is the floor of any window that
# shows this program's text: the font configuration read and the two fonts loaded and drawn.
declare -a start_whole=() bare_whole=() text_whole=() start_main=() bare_main=() text_main=()
for ((i = 0; i < reps; i++)); do
    start_whole+=("$(time_us "$gui" startup)")
    start_main+=("$(tail -n 1 "$work/out.txt")")
    text_whole+=("$(time_us "$gui" startup-text)")
    text_main+=("$(tail -n 1 "$work/out.txt")")
    bare_whole+=("$(time_us "$gui" startup-bare)")
    bare_main+=("$(tail -n 1 "$work/out.txt")")
done
p=$(median_ms "${bare_whole[@]}")
ratio_row "start-up to first paint vs bare Qt" "$(median_ms "${start_whole[@]}")" "$p" 1.3
note_row "  bare Qt with its two fonts' labels" "$(median_ms "${text_whole[@]}")" "$p" "(floor)"
p=$(median "${bare_main[@]}")
note_row "  of which main to first paint" "$(median "${start_main[@]}")" "$p" "(none)"
note_row "  the labels, main to first paint" "$(median "${text_main[@]}")" "$p" "(none)"

on_all_cores
echo "Google Benchmark cases ..." >&2
for program in "$bench" "$gui"; do
    "$program" --benchmark_filter='^BM_BufferToText|^BM_OffsetStepThreeRefreshes' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>>"$log" | tr -d '"' >>"$work/cases.csv"
done
# Columns: name, iterations, real_time, cpu_time, time_unit, bytes_per_second, ...
gbps=$(awk -F, '$1 == "BM_BufferToText/real_time_median" { printf "%.1f", $6 / 1e9 }' "$work/cases.csv")
row "BufferToText, 10,000,000 bytes" "$gbps GB/s" "" "" ">= 4 GB/s" \
    "$(awk -v g="$gbps" 'BEGIN { print (g >= 4) ? "ok" : "MISSED" }')"
step=$(awk -F, '$1 == "BM_OffsetStepThreeRefreshes/real_time_median" { printf "%.2f", $3 }' \
    "$work/cases.csv")
row "offset step, 3 refreshes of ~10 MB" "$step ms" "" \
    "$(awk -v s="$step" 'BEGIN { printf "%.0f%% of 100 ms", s }')" "< 100 ms" \
    "$(awk -v s="$step" 'BEGIN { print (s < 100) ? "ok" : "MISSED" }')"

# The search matrix makes its own files; these are no longer needed.
rm -f "$search_file" "$lines_file" "$flat_file" "$russian_file"
echo "search matrix (about five minutes) ..." >&2
"$(dirname "$0")/search-matrix.sh" "$1" 5 >"$work/matrix.txt"
echo "search modes (about five minutes) ..." >&2
"$(dirname "$0")/search-modes.sh" "$1" 5 >"$work/modes.txt"
echo "regular expressions (about five minutes) ..." >&2
"$(dirname "$0")/search-regex.sh" "$1" 5 >"$work/regex.txt"

echo
echo "medians of runs taken in turn, page cache warm, offscreen; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-40s %13s %13s %16s %11s  %s\n' measure tarvel peer result target ""
cat "$rows"
echo "(QPlainTextEdit without line breaks: one process, median of its $flat_runs)"
cat "$work/matrix.txt"
cat "$work/modes.txt"
cat "$work/regex.txt"
