#!/usr/bin/env bash
# Fetches and unpacks the Debian source packages the browser edition
# compiles with emscripten (libplist), into DIR (default build-web/src).
# Uses a private apt list with a deb-src entry, so the machine's own apt
# configuration is left as it is.  Cached: a second run downloads nothing.
#
#   scripts/fetch-web-sources.sh [DIR]
set -euo pipefail
dir=${1:-build-web/src}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if [ -f "$dir/libplist/include/plist/plist.h" ]; then
  echo "$dir/libplist"
  exit 0
fi
apt_dir="$dir/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# The source entries of the archives the machine already uses: its own apt
# sources, each turned from "deb" into "deb-src".
mkdir -p "$apt_dir/parts"
: > "$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n -E 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/parts/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" -qq update >&2
rm -rf "$dir/work" && mkdir -p "$dir/work"
(cd "$dir/work" && apt-get "${apt_opts[@]}" -qq source --download-only libplist >&2)
dsc=$(ls "$dir"/work/libplist_*.dsc | head -1)
# Unpacks and applies Debian's patches.
(cd "$dir/work" && dpkg-source --no-check -x "$dsc" "$dir/libplist.new" >&2)
rm -rf "$dir/libplist" && mv "$dir/libplist.new" "$dir/libplist"
rm -rf "$dir/work" "$apt_dir"
echo "$dir/libplist"
