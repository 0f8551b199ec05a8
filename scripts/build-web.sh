#!/usr/bin/env bash
# Builds the browser edition into OUT (default build-web/site): index.html,
# loader.js, pelvar.js, pelvar.wasm and the content packages.  Needs
# Debian's emscripten, node-acorn and python3 (scripts/debian-packages.txt).
# Incremental: objects and the fetched sources stay in build-web/.
#
#   scripts/build-web.sh [BUILD_DIR] [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
jobs=${2:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
mkdir -p "$build"
build=$(cd "$build" && pwd)

command -v emcc >/dev/null || { echo "build-web: emcc not found (apt-get install emscripten)" >&2; exit 2; }
# emcc runs on Debian's python3 and finds its JavaScript optimiser's parser
# (acorn) through NODE_PATH.
export EMSDK_PYTHON=/usr/bin/python3
acorn_dir=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/node_modules/acorn$\|/nodejs/acorn$' || true)
[ -n "$acorn_dir" ] || { echo "build-web: node-acorn is not installed" >&2; exit 2; }
export NODE_PATH="$(dirname "$acorn_dir")${NODE_PATH:+:$NODE_PATH}"

plist_src=$("$root/scripts/fetch-web-sources.sh" "$build/src")
if [ ! -f "$build/obj/CMakeCache.txt" ]; then
  emcmake cmake -S "$root/web" -B "$build/obj" -DCMAKE_BUILD_TYPE=Release -DPELVAR_PLIST_SRC="$plist_src" >/dev/null
fi
cmake --build "$build/obj" -j"$jobs"

site="$build/site"
mkdir -p "$site"
cp "$build/obj/pelvar.js" "$build/obj/pelvar.wasm" "$site/"
cp "$root/web/index.html" "$root/web/loader.js" "$site/"
/usr/bin/python3 "$root/web/package_content.py" "$root/content" "$site"
echo "build-web: the page is in $site (serve it with scripts/serve-web.sh)"
