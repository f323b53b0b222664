#!/usr/bin/env bash
# Builds Tarvel and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
exec "${TARVEL_BUILD_DIR:-$root/build}/app/tarvel" "$@"
