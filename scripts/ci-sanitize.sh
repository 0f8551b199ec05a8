#!/usr/bin/env bash
# CI step: the whole test suite under AddressSanitizer (with LeakSanitizer)
# and UndefinedBehaviorSanitizer, in a build folder of its own, so that a
# heap fault, a leak at exit or undefined behaviour fails the step.
#
#   scripts/ci-sanitize.sh [BUILD_DIR]      (default: build-asan)
#
# Environment: JOBS (default: the number of cores), SANITIZE_CXX and
# SANITIZE_CC (default: clang++ and clang when present, else the system's
# compilers).
#
# Benchmarks are built but not run (label "bench"), nor are the browser
# tests (label "web", they need the emscripten build).  Tests labelled
# "soak" run in their small size (PELVAR_SOAK_SCALE=small).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-asan}"
jobs="${JOBS:-$(nproc)}"

if [[ -z "${SANITIZE_CXX:-}" ]] && command -v clang++ >/dev/null && command -v clang >/dev/null; then
  SANITIZE_CXX=clang++
  SANITIZE_CC=clang
fi
compilers=()
[[ -n "${SANITIZE_CXX:-}" ]] && compilers+=(-DCMAKE_CXX_COMPILER="$SANITIZE_CXX")
[[ -n "${SANITIZE_CC:-}" ]] && compilers+=(-DCMAKE_C_COMPILER="$SANITIZE_CC")

# -O1 and line tables keep the build quick and the reports readable; every
# undefined-behaviour finding stops the test that made it.
flags="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" "${compilers[@]}" \
  -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export PELVAR_SOAK_SCALE=small
ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE '^(bench|web)$'
