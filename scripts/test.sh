#!/usr/bin/env bash
# Installs what testing needs and fails on any tracked source that clang-format would change;
# builds everything with warnings as errors and runs every test (build/); then runs them all
# again built with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/), and runs
# each libFuzzer target that fuzz/CMakeLists.txt lists for a while from a copy of its seed corpus
# (build-fuzz/, built with clang). Between the two, it builds the Debian package
# (build-package/) and checks it with lintian. Every build here treats warnings as errors.
#   TARVEL_BUILD_DIR     the first build folder; the others are named after it
#   TARVEL_FUZZ_SECONDS  seconds per fuzz target, 30 unless set; 0 skips the fuzzing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BUILD_DIR:-$root/build}
sanitize=$build-sanitize
fuzz=$build-fuzz
fuzzSeconds=${TARVEL_FUZZ_SECONDS:-30}
export QT_QPA_PLATFORM=offscreen

echo "== Format of the tracked sources"
"$root/scripts/install-deps.sh" test
"$root/scripts/check-format.sh"

"$root/scripts/build.sh" -DTARVEL_WERROR=ON
ctest --test-dir "$build" --output-on-failure -j2

echo "== Debian package with Debian's hardening flags (${build}-package/), checked by lintian"
deb=$(TARVEL_PACKAGE_DIR=$build-package "$root/scripts/package.sh" -DTARVEL_WERROR=ON | tail -n1)
lintian --pedantic --fail-on error,warning "$deb"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_SANITIZE=ON \
    -DTARVEL_WERROR=ON >/dev/null
cmake --build "$sanitize"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$sanitize" --output-on-failure -j2

[ "$fuzzSeconds" -gt 0 ] || exit 0
echo "== Fuzz targets, ${fuzzSeconds} s each"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVEL_WERROR=ON >/dev/null
cmake --build "$fuzz"
mapfile -t targets <"$fuzz/fuzz-targets.txt"
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets listed in $fuzz/fuzz-targets.txt"; exit 1; }
for target in "${targets[@]}"; do
    # A copy of the seeds, so that the inputs the run adds stay out of the repository.
    corpus=$(mktemp -d)
    cp "$root/fuzz/corpus/$target/"* "$corpus/"
    log=$fuzz/$target.log
    if ! UBSAN_OPTIONS=print_stacktrace=1 "$fuzz/$target" -max_total_time="$fuzzSeconds" \
        -artifact_prefix="$fuzz/$target-" "$corpus" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$target failed; the input that shows it is $fuzz/$target-*, the whole log $log"
        exit 1
    fi
    echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
    rm -rf "$corpus"
done
