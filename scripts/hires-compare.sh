#!/bin/sh
# Photographs every screen twice, from content/ and from a copy of it without
# the -hd twins (the 1x set enlarged, as before the twins existed), and writes
# each pair side by side (left: 1x set, right: twins) for looking at.
#   scripts/hires-compare.sh [build-dir] [out-dir] [size ...]
#   defaults: build, /tmp/pelvar-hires, 1920x1080 960x640x2
# Needs Debian's /usr/bin/python3 with Pillow for the side-by-side pictures.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out=${2:-/tmp/pelvar-hires}
shift 2 2>/dev/null || shift $#
sizes=${*:-"1920x1080 960x640x2"}
tools="flow/flow-screenshots shop/shop-screenshots title/title-screenshots tutorial/tutorial-screenshots"
lowres="$out/content-1x"
rm -rf "$out" && mkdir -p "$out/1x" "$out/hd" "$out/side" "$lowres"
cp -r "$root/content/." "$lowres/"
find "$lowres" -name '*-hd.*' -delete
for size in $sizes; do
  for tool in $tools; do
    "$build/tests/$tool" "$out/hd" "$size" >/dev/null 2>&1
    PELVAR_SHOT_CONTENT="$lowres" "$build/tests/$tool" "$out/1x" "$size" >/dev/null 2>&1
  done
done
/usr/bin/python3 - "$out" <<'PY'
import glob, os, sys
from PIL import Image
out = sys.argv[1]
for hd in sorted(glob.glob(os.path.join(out, "hd", "*.png"))):
    name = os.path.basename(hd)
    a, b = Image.open(os.path.join(out, "1x", name)).convert("RGB"), Image.open(hd).convert("RGB")
    side = Image.new("RGB", (a.width + b.width + 8, max(a.height, b.height)), (255, 0, 255))
    side.paste(a, (0, 0))
    side.paste(b, (a.width + 8, 0))
    side.save(os.path.join(out, "side", name))
print("%d pairs in %s/side (left: 1x set, right: -hd twins)" % (len(glob.glob(os.path.join(out, "side", "*.png"))), out))
PY
