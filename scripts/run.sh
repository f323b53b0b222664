#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) into build/ (or $TARVEL_BUILD_DIR) and starts
# it; the arguments go to the program. A folder configured before keeps its options, so this does
# not undo what scripts/test.sh set up there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" run
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTARVEL_BUILD_TESTS=OFF -DTARVEL_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target tarvel
exec "$build/app/tarvel" "$@"
