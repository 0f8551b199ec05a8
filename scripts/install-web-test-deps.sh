#!/usr/bin/env bash
# Installs the web test's npm packages (tests/web/package.json, locked by
# package-lock.json: puppeteer-core, which drives Debian's Chromium; it
# downloads no browser) into DIR/node_modules (default build/web-test).
#
#   scripts/install-web-test-deps.sh [DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/web-test}
command -v npm >/dev/null || { echo "install-web-test-deps: npm not found (Node.js 18 or newer with npm)" >&2; exit 2; }
mkdir -p "$dir"
if [ -f "$dir/node_modules/.package-lock.json" ] && cmp -s "$root/tests/web/package-lock.json" "$dir/package-lock.json"; then
  exit 0
fi
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$dir/"
export PUPPETEER_SKIP_DOWNLOAD=1
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
