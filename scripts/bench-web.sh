#!/usr/bin/env bash
# Measures the browser edition (sizes, bytes and time to the title's first
# frame, the tab's memory) in headless Chromium and prints the table of
# docs/PERFORMANCE.md's "Browser edition" section.  Builds the page first.
#
#   scripts/bench-web.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
"$root/scripts/build-web.sh" "$build" >/dev/null
"$root/scripts/install-web-test-deps.sh" "$build/npm"
cp "$root/tests/web/bench_web.mjs" "$build/npm/bench_web.mjs"
PELVAR_WEB_SERVE="$root/web/serve.py" node "$build/npm/bench_web.mjs" "$build/site" "${2:-5}"
