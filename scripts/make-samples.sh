#!/usr/bin/env bash
# Regenerates the sample documents in samples/ with the command-line host: a document saved as
# version 3.9 of the module's data would have been (no table strands, an old drop cap), which
# opening converts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build/release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=OFF
mkdir -p samples
build/release/tools/tqrun --save samples/older-3.9.tqd --older 3.9 \
  --text "A story saved by an older version.|Opening it converts it: its table strand is added.|"
# The JSON samples are written by hand; each must compose whole and draw.
for sample in samples/hyphenated-en.json samples/hyphenated-de.json samples/price-list.json; do
  build/release/tools/tqrun "$sample" --png "build/release/$(basename "$sample" .json).png" | tail -1
done
