#!/usr/bin/env bash
# Installs the Debian packages Tarvel needs, if any is missing.
#   install-deps.sh          what building and running the program needs (scripts/run.sh)
#   install-deps.sh test     that, and what the tests, benchmarks, fuzzing and packaging checks
#                            need (scripts/test.sh, scripts/build.sh)
# Safe to run again: it asks apt-get only for what is not installed yet.
set -euo pipefail

# Building and running the program.
run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev qt6-svg-dev
    qt6-translations-l10n
    fonts-liberation2
    libpcre2-dev libvectorscan-dev
)

# Testing: add here what only the tests, benchmarks, fuzzing or packaging checks need.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format
    clang libclang-rt-14-dev llvm
    dpkg-dev desktop-file-utils appstream lintian
    xvfb openbox libxcb1-dev
    ripgrep
)

case "${1:-run}" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
