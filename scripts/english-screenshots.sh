#!/bin/sh
# Photographs every screen in English at 960x640 and 1920x1080 (and any
# other sizes given) through the offscreen screenshot tools, plus a play
# stopped at a junction with the hint shown in both palettes.
#   scripts/english-screenshots.sh BUILD_DIR OUT_DIR [WxH ...]
set -eu
build=$1
out=$2
shift 2
sizes=${*:-960x640 1920x1080}
mkdir -p "$out"
for size in $sizes; do
  for tool in flow/flow-screenshots shop/shop-screenshots title/title-screenshots tutorial/tutorial-screenshots; do
    PELVAR_LANGUAGE=en "$build/tests/$tool" "$out" "$size" > /dev/null
  done
done
sh "$(dirname "$0")/../tests/options/cvd_check.sh" "$build/app/pelvar" "$(dirname "$0")/.." "$out/cues" > /dev/null
ls "$out" | wc -l | sed 's/$/ pictures/'
