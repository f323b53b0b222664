#!/usr/bin/env bash
# Runs a test program on a private Xvfb screen managed by openbox, through Qt's X11 platform.
# Without Xvfb or openbox the test is skipped (exit status 77) and says why.
set -u
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (Debian packages xvfb and openbox)"
        exit 77
    fi
done

work=$(mktemp -d)
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to ten seconds for a server to show that it has started (the test after "--"); else
# prints its log and the message, and ends the script.
wait_for() {
    local log=$1 what=$2
    shift 3
    for _ in $(seq 200); do
        test "$@" && return
        sleep 0.05
    done
    cat "$log"
    echo "$what did not start"
    exit 1
}

# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for "$work/xvfb.log" Xvfb -- -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")
# openbox keeps its own files under the test's home, away from the user's. It runs its start-up
# command once it manages the screen; a window shown before then would be taken over half-way.
HOME=$work openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
wm=$!
wait_for "$work/openbox.log" openbox -- -e "$work/ready"

QT_QPA_PLATFORM=xcb "$@"
status=$?
[ $status -ne 0 ] && cat "$work/openbox.log"
exit $status
