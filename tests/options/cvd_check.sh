#!/bin/sh
# Plays stage 1-5 to its first stop with the hint shown, once per palette
# (the colour-blind one switched on by a tap on the title's settings
# banner), and checks the stop and hint arrows stay apart for deuteranopes
# and protanopes (tools/content/cvd.py).  Usage: cvd_check.sh PELVAR ROOT [OUT_DIR]
set -eu
pelvar=$1
root=$2
if [ $# -ge 3 ]; then
  out=$3
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
cat > "$out/palette.txt" <<'S'
wait 10
tap 676 58
wait 10
tap 374 60
wait 10
S
cat > "$out/hint.txt" <<'S'
wait 30
tap 905 615
wait 5s
tap 160 130
wait 4s
tap 70 40
wait 12
S
rm -f "$out"/std.db* "$out"/cb.db*
"$pelvar" --headless --settings "$out/std.db" --frames 10 > /dev/null
"$pelvar" --headless --settings "$out/cb.db" --frames 40 --script "$out/palette.txt" > /dev/null
for p in std cb; do
  "$pelvar" --headless --settings "$out/$p.db" --stage 1-5 --frames 700 --script "$out/hint.txt" \
    --screenshot "$out/hint-$p.png" > /dev/null
done
/usr/bin/python3 "$root/tools/content/cvd.py" check "$out/hint-std.png" "$out/hint-cb.png"
