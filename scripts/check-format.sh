#!/usr/bin/env bash
# Fails, naming the files, when clang-format with the project's .clang-format would change any
# C++ source or header of the project. Called early by scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v clang-format >/dev/null || {
    echo "clang-format is missing: scripts/install-deps.sh test installs it"
    exit 1
}
cd "$root"
# The tracked sources in a git checkout; every source below the project's folders elsewhere (a
# release tarball), leaving out the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t sources < <(find app bench core fuzz packaging tests ui -name '*.cpp' -o -name '*.h' | sort)
fi
if ! report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1); then
    echo "clang-format would change these files (clang-format -i on them mends it):"
    # Each finding starts "file:line:column: error: ..."; anything else is shown as it came.
    grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/    /' ||
        echo "$report"
    exit 1
fi
echo "${#sources[@]} sources formatted as .clang-format says"
