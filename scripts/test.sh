#!/usr/bin/env bash
# Builds the project four ways and runs the tests of each: gcc and clang with warnings as errors
# (the whole suite), gcc with AddressSanitizer and UndefinedBehaviorSanitizer (the whole suite),
# and gcc with ThreadSanitizer (only the test executables whose tests run threads, and only those
# tests). Installs missing Debian packages first.
#
#   scripts/test.sh              all four
#   scripts/test.sh gcc tsan     the ones named (gcc, clang, sanitize, tsan)
#   TQ_JOBS=4 scripts/test.sh    with four build and test jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=${TQ_JOBS:-$(nproc 2>/dev/null || echo 4)}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

variants=("$@")
((${#variants[@]})) || variants=(gcc clang sanitize tsan)

for variant in "${variants[@]}"; do
  dir=build/$variant
  extra=(-DTQ_BUILD_BENCH=OFF)
  targets=()
  ctest_args=()
  run=()
  case $variant in
    gcc) extra+=(-DTQ_WERROR=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
    clang) extra+=(-DTQ_WERROR=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    sanitize) extra+=(-DTQ_SANITIZE=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
    tsan)
      extra+=(-DTQ_THREAD_SANITIZE=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
      targets=(--target test_composer test_host)
      ctest_args=(-L threads)
      # ThreadSanitizer's shadow memory does not fit the address layout of a randomised
      # address space on recent kernels; run its tests without randomisation.
      if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
      ;;
    *) echo "unknown variant: $variant (gcc, clang, sanitize, tsan)" >&2; exit 2 ;;
  esac
  echo "== $variant build"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
  echo "== $variant tests"
  "${run[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}"
done
