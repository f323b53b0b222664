#!/usr/bin/env bash
# Configures and builds everything (program, tests, benchmarks) into build/ (or $TARVEL_BUILD_DIR).
# Further arguments are passed to cmake's configure step, e.g. -DTARVEL_WERROR=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVEL_BUILD_TESTS=ON -DTARVEL_BUILD_BENCHMARKS=ON "$@" >/dev/null
cmake --build "$build"
