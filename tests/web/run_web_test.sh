#!/usr/bin/env bash
# Runs the browser test (web_test.mjs) from the folder its npm packages are
# installed in (scripts/install-web-test-deps.sh), against the page that
# scripts/build-web.sh built.
#
#   tests/web/run_web_test.sh SITE_DIR NPM_DIR OUT_DIR [desktop|phone ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$1 npm_dir=$2 out=$3
shift 3
command -v node >/dev/null || { echo "web test: node not found (Node.js 18 or newer)" >&2; exit 1; }
[ -f "$site/index.html" ] || { echo "web test: no page in $site (the web build failed?)" >&2; exit 1; }
[ -d "$npm_dir/node_modules/puppeteer-core" ] || { echo "web test: puppeteer-core is not installed in $npm_dir" >&2; exit 1; }
cp "$root/tests/web/web_test.mjs" "$npm_dir/web_test.mjs"
rm -rf "$out" && mkdir -p "$out"
PELVAR_WEB_SERVE="$root/web/serve.py" exec node "$npm_dir/web_test.mjs" "$site" "$out" "$@"
