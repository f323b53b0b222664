#!/usr/bin/env bash
# Builds the Debian package in build-package/ (or $TARVEL_PACKAGE_DIR) with the compiler and
# linker flags Debian builds its own packages with (dpkg-buildflags with every hardening feature:
# FORTIFY_SOURCE, stack protector, RELRO, BIND_NOW, PIE), and prints the package's path.
# Further arguments are passed to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_PACKAGE_DIR:-$root/build-package}
"$root/scripts/install-deps.sh" test

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS, so the preprocessor's flags (_FORTIFY_SOURCE) go with the compiler's.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Build type None: the optimisation and debug flags are Debian's alone.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DTARVEL_BUILD_TESTS=OFF -DTARVEL_BUILD_BENCHMARKS=OFF "$@" >/dev/null
cmake --build "$build"
(cd "$build" && cpack >/dev/null)
ls "$build"/tarvel_*.deb
