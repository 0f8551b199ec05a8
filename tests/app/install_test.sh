#!/bin/bash
# cmake --install gives a folder that plays where it is moved: install into
# a temporary prefix, move the prefix, and run a headless frame from there.
#   install_test.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1
cmake=${2:-cmake}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$cmake" --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
exe="$tmp/moved/bin/pelvar"
[ -x "$exe" ] || { echo "no executable at $exe"; exit 1; }

# It plays from the content that moved with it, not the source tree's.
found=$("$exe" --help | sed -n 's/^content folder: //p')
if [ "$found" != "$tmp/moved/share/pelvar/content" ]; then
  echo "the moved pelvar plays from '$found', not its own content"; exit 1
fi
(cd "$tmp" && SDL_AUDIODRIVER=dummy "$exe" --headless --frames 2 --screenshot title.png)
[ -s "$tmp/title.png" ] || { echo "no frame written"; exit 1; }

# The Java host and the game's shared library moved with it too.
if [ -f "$tmp/moved/share/pelvar/java/pelvar-host.jar" ] && command -v java >/dev/null; then
  [ -f "$tmp/moved/lib/libpelvar.so" ] || { echo "the jar is installed without libpelvar.so"; exit 1; }
  out=$(cd "$tmp" && SDL_AUDIODRIVER=dummy java -Djava.library.path="$tmp/moved/lib" \
        -cp "$tmp/moved/share/pelvar/java/pelvar-host.jar" com.zentravo.pelvar.DesktopHost --headless --frames 2 2>&1)
  echo "$out" | grep -q "^host: 3 frames drawn" || { echo "the moved Java host did not play: $out"; exit 1; }
fi
echo "installed, moved and played from $tmp/moved"
