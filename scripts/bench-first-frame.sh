#!/usr/bin/env bash
# Process start to the first frame, headless offscreen: the title screen
# beside the engine gallery, 10 runs each (interleaved, so machine load
# hits both alike).  Prints both medians and their ratio.  A run is the
# whole process with --frames 1: start, content, GL context, one frame
# drawn and finished, exit.
#
#   scripts/bench-first-frame.sh [BUILD_DIR] [RUNS]
#   BASELINE=/path/to/older/pelvar scripts/bench-first-frame.sh build 20
#
# With BASELINE, that executable's title and gallery runs are interleaved
# with these too, for before/after figures taken in the same minutes.
set -euo pipefail
build=${1:-build}
runs=${2:-10}
exe="$build/app/pelvar"
[[ -x "$exe" ]] || { echo "no $exe: build first" >&2; exit 2; }
baseline=${BASELINE:-}
[[ -z "$baseline" || -x "$baseline" ]] || { echo "no $baseline" >&2; exit 2; }
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
title=() gallery=() btitle=() bgallery=()
for ((i = 0; i < runs; i++)); do
  title+=("$(ms "$exe" --headless --frames 1)")
  gallery+=("$(ms "$exe" --headless --frames 1 --gallery)")
  if [[ -n "$baseline" ]]; then
    btitle+=("$(ms "$baseline" --headless --frames 1)")
    bgallery+=("$(ms "$baseline" --headless --frames 1 --gallery)")
  fi
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
report() {  # label title... -- gallery...
  local label=$1 mt mg; shift
  local -a t=() g=(); while [[ $1 != -- ]]; do t+=("$1"); shift; done; shift; g=("$@")
  mt=$(median "${t[@]}"); mg=$(median "${g[@]}")
  echo "${label}title:   ${t[*]} ms; median $mt ms"
  echo "${label}gallery: ${g[*]} ms; median $mg ms"
  awk -v l="$label" -v t="$mt" -v g="$mg" 'BEGIN { printf "%sratio title / gallery: %.2f\n", l, t / g }'
}
report "" "${title[@]}" -- "${gallery[@]}"
[[ -n "$baseline" ]] && report "baseline " "${btitle[@]}" -- "${bgallery[@]}"
exit 0
