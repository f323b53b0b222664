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
