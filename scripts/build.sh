#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra CMake arguments...]
# (TQ_JOBS sets the number of build jobs; default every core.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${TQ_JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
