#!/bin/sh
# Rewrites the gallery golden PNGs from the current renderer and gallery,
# then recompresses them (Debian's python3 has Pillow).  Look at the new
# pictures before committing them.
#   tests/render/update_goldens.sh [build-dir]   (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target render_golden_tests pelvar -j8
PELVAR_UPDATE_GOLDENS=1 SDL_VIDEODRIVER=offscreen \
  ctest --test-dir "$build" -L render -R 'GalleryGoldenCli' --output-on-failure
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  /usr/bin/python3 - "$here/golden" <<'PY'
import glob, sys
from PIL import Image
for p in glob.glob(sys.argv[1] + "/*.png"):
    Image.open(p).save(p, optimize=True)
PY
fi
ls -l "$here/golden"
