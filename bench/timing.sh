# Timing helpers shared by the benchmark scripts; source it after setting $work, a scratch folder.

# Microseconds that one run of the command takes, its output kept in a file rather than
# /dev/null (grep skips work when it sees its output thrown away).
time_us() {
    local start end
    start=$(date +%s%N)
    "$@" >"$work/out.txt"
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median() {
    printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"
}

# Microseconds that cat takes to read the file through, its output thrown away.
time_cat_us() {
    local start end
    start=$(date +%s%N)
    cat "$1" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

# The first offset that rg or grep -b -o printed into the output file.
first_offset() {
    head -n 1 "$work/out.txt" | cut -d: -f1
}
