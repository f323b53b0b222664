# What the search benchmark scripts share, after timing.sh: medians of runs, the result of a
# tarvel-bench mode, the check that every tool found the same, and the rows of their tables.
# Source it after setting $work (a scratch folder), $bench (tarvel-bench), $reps and $rows (the
# table's file).

median_ms() {  # of microsecond values
    median "$@" | awk '{ printf "%.0f", $1 / 1000 }'
}

# The median of $reps runs of a command, in ms.
median_of() {
    local -a us=()
    local n
    for ((n = 0; n < reps; n++)); do
        us+=("$(time_us "$@")")
    done
    median_ms "${us[@]}"
}

# The median of $reps runs of cat reading FILE through, in ms.
cat_ms() {
    local -a us=()
    local n
    for ((n = 0; n < reps; n++)); do
        us+=("$(time_cat_us "$1")")
    done
    median_ms "${us[@]}"
}

# The last line a tarvel-bench mode prints: its result.
result() {
    "$bench" "$@" | tail -n 1
}

# Stops the script unless every result after the label equals the expected one.
expect() {  # label expected got...
    local label=$1 expected=$2 got
    shift 2
    for got in "$@"; do
        if [[ "$got" != "$expected" ]]; then
            echo "$label: expected $expected, got $* (tarvel first)" >&2
            exit 1
        fi
    done
}

# One line of the table: tarvel's time against a peer's, and whether the ratio keeps to its
# limit ("-" for a row that only reports it).
row() {  # label tarvel-ms peer-label peer-ms ratio-limit
    awk -v label="$1" -v t="$2" -v peer="$3" -v p="$4" -v limit="$5" 'BEGIN {
        target = (limit == "-") ? "-" : "<=" limit "x"
        verdict = (limit == "-") ? "" : (t <= limit * p) ? "ok" : "MISSED"
        printf "%-44s %7s %-26s %7s %7.2fx %6s  %s\n", label, t, peer, p, t / p, target, verdict
    }' >>"$rows"
}
