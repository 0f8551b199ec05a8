#!/usr/bin/env bash
# Serves the browser edition built by scripts/build-web.sh on
# http://127.0.0.1:PORT/ (default 8080).
#
#   scripts/serve-web.sh [SITE_DIR] [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-$root/build-web/site}
[ -f "$site/index.html" ] || { echo "serve-web: no page in $site; run scripts/build-web.sh first" >&2; exit 2; }
exec /usr/bin/python3 "$root/web/serve.py" "$site" "${2:-8080}"
