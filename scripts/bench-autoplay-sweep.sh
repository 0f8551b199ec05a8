#!/usr/bin/env bash
# Autoplays all 36 stages one after the other, headless in the fast no-draw
# mode, on one core, and prints how many times faster than real time the
# sweep ran: game time (the frames each play ran, at 1/60 s) over wall time.
#
#   scripts/bench-autoplay-sweep.sh [BUILD_DIR] [--draw]
#
# First in one process (build/tests/play/autoplay_sweep: the game's own
# cost), then one `pelvar --no-draw --stage B-S --autoplay` process per stage
# (adds 36 process starts: the loader, SDL and the settings store).  --draw
# runs the per-process sweep through the offscreen GL renderer instead, for
# comparison (minutes, not seconds).
set -euo pipefail
build=${1:-build}
mode=--no-draw
[[ "${2:-}" == "--draw" ]] && mode=--headless
exe="$build/app/pelvar"
[[ -x "$exe" ]] || { echo "no $exe: build first" >&2; exit 2; }
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(( $(nproc) - 1 ))")
if [[ "$mode" == --no-draw && -x "$build/tests/play/autoplay_sweep" ]]; then
  echo "== one process"
  "${pin[@]}" "$build/tests/play/autoplay_sweep"
  echo "== one process per stage"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s.%N)
won=0
for b in 1 2 3 4; do
  for s in 1 2 3 4 5 6 7 8 9; do
    if "${pin[@]}" "$exe" $mode --stage "$b-$s" --autoplay >>"$log" 2>&1; then won=$((won + 1)); fi
  done
done
end=$(date +%s.%N)
# The no-draw runner logs its frame count; the drawn one is counted by the
# autoplayer's own line being there, so count frames the same way for both.
frames=$(grep -o 'headless: [0-9]* frames' "$log" | awk '{s += $2} END {print s + 0}')
if [[ "$mode" == --headless ]]; then
  echo "stages won: $won of 36; wall $(echo "$end - $start" | bc) s (frame count only in --no-draw)"
  exit 0
fi
awk -v f="$frames" -v s="$start" -v e="$end" -v w="$won" 'BEGIN {
  game = f / 60; wall = e - s;
  printf "stages won: %d of 36\ngame time: %.1f s (%d frames)\nwall time: %.2f s\nratio: %.0fx real time\n", w, game, f, wall, game / wall }'
