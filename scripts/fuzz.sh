#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ in build-fuzz/ (clang,
# -fsanitize=fuzzer,address,undefined) and runs each one for SECONDS over its
# committed corpus (tests/fuzz/corpus/<target>/) plus what it finds anew.
# Any crash, sanitizer report, leak or hang fails the run; the input that
# shows it lands in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 25 s, all)
#
# PELVAR_FUZZ_PARALLEL targets run at once (default 2), the build uses at
# most 6 jobs.  New inputs go to build-fuzz/fuzz-new/<target>/, never into
# the committed corpus; tests/fuzz/README.md says how to fold them in.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-25}
[[ $# -gt 0 ]] && shift
build=${PELVAR_FUZZ_BUILD:-$root/build-fuzz}
parallel=${PELVAR_FUZZ_PARALLEL:-2}
jobs=$(nproc)
(( jobs > 6 )) && jobs=6

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
start=$(date +%s)
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DPELVAR_WITH_GL=OFF -DPELVAR_FUZZ=ON >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target pelvar_fuzzers -j"$jobs" >"$build/build.log" 2>&1 || { tail -50 "$build/build.log"; exit 1; }
built=$(date +%s)
echo "fuzz: built in $((built - start)) s"

if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

scratch=$(mktemp -d "$( [[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/pelvar-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export PELVAR_FUZZ_SCRATCH=$scratch
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts" "$build/logs"
run_one() {
  local t=$1 bin="$build/fuzz/fuzz_$1" corpus="$root/tests/fuzz/corpus/$1" fresh="$build/fuzz-new/$1"
  mkdir -p "$fresh" "$corpus"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$build/artifacts/$t-")
  [[ -f "$root/tests/fuzz/dict/$t.dict" ]] && args+=(-dict="$root/tests/fuzz/dict/$t.dict")
  if "$bin" "${args[@]}" "$fresh" "$corpus" >"$build/logs/$t.log" 2>&1; then
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$build/logs/$t.log" | tail -1)
    echo "fuzz: $t ok: $runs runs, $cov edges, $(ls "$fresh" | wc -l) new inputs"
  else
    echo "fuzz: $t FAILED; see $build/logs/$t.log:"
    grep -E "ERROR|SUMMARY|Test unit written|runtime error" "$build/logs/$t.log" | head -8
    return 1
  fi
}
export -f run_one
export build root seconds

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} || status=1
echo "fuzz: ${#targets[@]} targets x ${seconds} s in $(( $(date +%s) - built )) s (build $((built - start)) s)"
exit $status
