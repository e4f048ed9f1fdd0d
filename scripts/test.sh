#!/usr/bin/env bash
# Builds the project twice, plain and with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs the whole test suite in each. Installs missing Debian packages first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for variant in plain sanitize; do
  dir=build/$variant
  extra=(-DTQ_BUILD_BENCH=OFF)
  [[ $variant == sanitize ]] && extra+=(-DTQ_SANITIZE=ON)
  echo "== $variant build"
  bash scripts/build.sh "$dir" "${extra[@]}"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
