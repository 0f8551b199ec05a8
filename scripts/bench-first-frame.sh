#!/usr/bin/env bash
# Process start to the first frame, headless offscreen: the title screen
# beside the engine gallery, 10 runs each (interleaved, so machine load
# hits both alike).  Prints both medians and their ratio.  A run is the
# whole process with --frames 1: start, content, GL context, one frame
# drawn and finished, exit.
#
#   scripts/bench-first-frame.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
exe="$build/app/pelvar"
[[ -x "$exe" ]] || { echo "no $exe: build first" >&2; exit 2; }
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
title=() gallery=()
for ((i = 0; i < runs; i++)); do
  title+=("$(ms "$exe" --headless --frames 1)")
  gallery+=("$(ms "$exe" --headless --frames 1 --gallery)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
mt=$(median "${title[@]}")
mg=$(median "${gallery[@]}")
echo "title:   ${title[*]} ms; median $mt ms"
echo "gallery: ${gallery[*]} ms; median $mg ms"
awk -v t="$mt" -v g="$mg" 'BEGIN { printf "ratio title / gallery: %.2f\n", t / g }'
