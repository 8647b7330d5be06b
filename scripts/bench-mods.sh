#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the goals of mods on the generated installation: the size of a mod of one string, the
# size of a mod of 20 graphics in 5 archives against xdelta3 -9 and bsdiff of those archives, and
# the time to apply and to revert a mod of 100 graphics in 10 archives against copying them. The
# copy that both are held to puts the modded archives in place of the game's, as an apply does; on
# ext4, replacing a file that is on disk costs about as much again as writing a new one, so a copy
# into an empty folder, also shown, leaves out what every way of installing the archives pays.
#   bench-mods.sh BIN_DIR INSTALLATION WORK_DIR [REPETITIONS]
set -euo pipefail
bin=$1
installation=$2
work=$3
repetitions=${4:-5}

rm -rf "$work"
mkdir -p "$work"
row() { printf "%-44s %-34s %-9s %s\n" "$1" "$2" "$3" "$4"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print v <= g ? "met" : "MISSED" }'; }
size() { stat -c %s "$1"; }
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The original archives beside a modified copy, as links, so that -mm compares two folders.
originals() {
  mkdir -p "$2"
  for archive in "$1"/*.LBX; do ln -sf "$(realpath "$installation/$(basename "$archive")")" "$2/"; done
}

"$bin/tazek-modify" "$installation" "$work/string" --string >/dev/null
originals "$work/string" "$work/string-original"
"$bin/tazek-tool" -mm "$work/string-original" "$work/string" --id one-string -o "$work/string.zip" >/dev/null
string_size=$(size "$work/string.zip")

"$bin/tazek-modify" "$installation" "$work/graphics" 5 4 >/dev/null
originals "$work/graphics" "$work/graphics-original"
"$bin/tazek-tool" -mm "$work/graphics-original" "$work/graphics" --id graphics -o "$work/graphics.zip" >/dev/null
xdelta=0
bsdiff_size=0
for archive in "$work"/graphics/*.LBX; do
  name=$(basename "$archive")
  xdelta3 -9 -e -f -s "$installation/$name" "$archive" "$work/$name.xdelta"
  bsdiff "$installation/$name" "$archive" "$work/$name.bsdiff"
  xdelta=$((xdelta + $(size "$work/$name.xdelta")))
  bsdiff_size=$((bsdiff_size + $(size "$work/$name.bsdiff")))
done
graphics_size=$(size "$work/graphics.zip")

"$bin/tazek-modify" "$installation" "$work/hundred" 10 10 >/dev/null
originals "$work/hundred" "$work/hundred-original"
"$bin/tazek-tool" -mm "$work/hundred-original" "$work/hundred" --id hundred -o "$work/hundred.zip" >/dev/null
mkdir -p "$work/game"
cp -L "$work"/hundred-original/*.LBX "$work/game/"
copies=()
overs=()
applies=()
reverts=()
starts=()
for _ in $(seq "$repetitions"); do
  rm -rf "$work/copy"
  mkdir "$work/copy"
  start=$(now)
  cp -L "$work"/hundred-original/*.LBX "$work/copy/"
  copies+=($(($(now) - start)))
  # Every replaced archive is on disk first, as an installation's are.
  sync
  start=$(now)
  cp -L "$work"/hundred/*.LBX "$work/copy/"
  overs+=($(($(now) - start)))
  start=$(now)
  "$bin/tazek-tool" -v >/dev/null
  starts+=($(($(now) - start)))
  sync
  start=$(now)
  "$bin/tazek-tool" -am "$work/hundred.zip" "$work/game" >/dev/null
  applies+=($(($(now) - start)))
  for archive in "$work"/hundred/*.LBX; do cmp -s "$archive" "$work/game/$(basename "$archive")"; done
  sync
  start=$(now)
  "$bin/tazek-tool" -rm hundred "$work/game" >/dev/null
  reverts+=($(($(now) - start)))
  for archive in "$work"/hundred-original/*.LBX; do cmp -s "$archive" "$work/game/$(basename "$archive")"; done
done
copy=$(printf '%s\n' "${overs[@]}" | median)
fresh=$(printf '%s\n' "${copies[@]}" | median)
apply=$(printf '%s\n' "${applies[@]}" | median)
revert=$(printf '%s\n' "${reverts[@]}" | median)
startup=$(printf '%s\n' "${starts[@]}" | median)
ms() { awk -v n="$1" 'BEGIN { printf "%.0f", n / 1e6 }'; }

echo
echo "== mods (medians of $repetitions; the originals of the changed archives: $(du -shL "$work/hundred-original" | cut -f1))"
row "goal" "measured" "target" "result"
row "mod of one string" "$string_size bytes" "< 1024" "$(verdict "$string_size" 1023)"
row "mod of 20 graphics / xdelta3 -9" "$(ratio "$graphics_size" "$xdelta") ($graphics_size / $xdelta bytes)" "<= 1.00" \
  "$(verdict "$(ratio "$graphics_size" "$xdelta")" 1)"
row "mod of 20 graphics / bsdiff" "$(ratio "$graphics_size" "$bsdiff_size") ($graphics_size / $bsdiff_size bytes)" \
  "<= 1.00" "$(verdict "$(ratio "$graphics_size" "$bsdiff_size")" 1)"
row "apply 100 entries / copy 10 archives" "$(ratio "$apply" "$copy") ($(ms "$apply") / $(ms "$copy") ms)" "<= 3.00" \
  "$(verdict "$(ratio "$apply" "$copy")" 3)"
row "revert them / copy 10 archives" "$(ratio "$revert" "$copy") ($(ms "$revert") / $(ms "$copy") ms)" "<= 3.00" \
  "$(verdict "$(ratio "$revert" "$copy")" 3)"
row "  apply / copy into an empty folder" "$(ratio "$apply" "$fresh") ($(ms "$apply") / $(ms "$fresh") ms)" "" ""
row "  revert / copy into an empty folder" "$(ratio "$revert" "$fresh") ($(ms "$revert") / $(ms "$fresh") ms)" "" ""
row "  of which starting the tool (-v)" "$(ms "$startup") ms" "" ""
