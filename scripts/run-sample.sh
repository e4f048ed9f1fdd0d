#!/usr/bin/env bash
# Builds the module and the command-line host, then runs the main job. Installs missing Debian
# packages first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build/release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=OFF
exec build/release/tools/tqrun "$@"
