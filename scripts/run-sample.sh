#!/usr/bin/env bash
# Builds the module and the command-line host, then runs the main job: composes a document
# (samples/prose.json when none is given) and prints its lines. Installs missing Debian packages
# first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build/release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=OFF
if [ $# -eq 0 ]; then
  set -- samples/prose.json
fi
exec build/release/tools/tqrun "$@"
