#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks, writes the synthetic installation once, runs every benchmark with
# repetitions and prints each goal as a ratio of medians measured in the same run.
#   BUILD_DIR     build folder (build-bench)
#   INSTALLATION  where the installation goes (BUILD_DIR/installation)
#   REPETITIONS   repetitions of each benchmark (5)
#   SCALE         size of the installation, 1 for about 250 MB (1)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-bench}
installation=${INSTALLATION:-$build_dir/installation}
repetitions=${REPETITIONS:-5}
scale=${SCALE:-1}
seed=1

# The baselines' tools and the report's JSON reader come on top of the build's packages.
scripts/install-deps.sh imagemagick hyperfine jq util-linux time xdelta3 bsdiff

cmake -S . -B "$build_dir" -DTAZEK_BUILD_TESTS=OFF -DTAZEK_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target tazek-tool tazek-generate tazek-bench tazek-open-all tazek-qt-only \
  tazek-modify
bin=$build_dir/bin

stamp=$installation/.generated-scale-$scale-seed-$seed
if [ ! -f "$stamp" ]; then
  rm -rf "$installation"
  "$bin/tazek-generate" "$installation" --scale "$scale" --seed "$seed"
  touch "$stamp"
fi

echo "== benchmarks ($repetitions repetitions, interleaved)"
"$bin/tazek-bench" "$installation" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$build_dir/bench.json" --benchmark_out_format=json

echo "== decoding and encoding with freed memory kept by the allocator, without the page faults of fresh memory"
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967296 \
  "$bin/tazek-bench" "$installation" --benchmark_filter='decodeGraphics|encodeGraphicsAndCursors' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$build_dir/bench-kept.json" --benchmark_out_format=json

echo "== export of the installation, then rebuild from it"
rm -rf "$build_dir/exported" "$build_dir/rebuilt"
"$bin/tazek-tool" -ex "$installation" -q -o "$build_dir/exported"
# Peak resident size in kB through time(1), with the source archives in place and then without.
/usr/bin/time -f %M -o "$build_dir/rebuild-peak" "$bin/tazek-tool" -rb "$build_dir/exported" -q -o "$build_dir/rebuilt"
mv "$installation" "$installation.away"
rm -rf "$build_dir/rebuilt-alone"
/usr/bin/time -f %M -o "$build_dir/rebuild-alone-peak" \
  "$bin/tazek-tool" -rb "$build_dir/exported" -q -o "$build_dir/rebuilt-alone" || true
mv "$installation.away" "$installation"
archives=0
identical=0
identical_alone=0
for archive in "$installation"/*.LBX; do
  archives=$((archives + 1))
  if cmp -s "$archive" "$build_dir/rebuilt/$(basename "$archive")"; then identical=$((identical + 1)); fi
  if cmp -s "$archive" "$build_dir/rebuilt-alone/$(basename "$archive")"; then
    identical_alone=$((identical_alone + 1))
  fi
done

echo "== start-up ($repetitions rounds of hyperfine)"
for round in $(seq "$repetitions"); do
  hyperfine -N --warmup 5 --runs 40 --style none --export-json "$build_dir/startup-$round.json" \
    "$bin/tazek-tool -v" "$bin/tazek-qt-only" >/dev/null 2>&1
done

# The median of benchmark $1's field $2 (a time in ms, or a counter), from report $3.
median() {
  jq -r --arg name "$1" --arg field "$2" \
    '.benchmarks[] | select((.run_name | startswith($name + "/")) and .aggregate_name == "median") | .[$field]' \
    "${3:-$build_dir/bench.json}"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v g="$2" -v op="$3" 'BEGIN { ok = op == "<=" ? v <= g : v >= g; print ok ? "met" : "MISSED" }'; }
row() { printf "%-44s %-34s %-9s %s\n" "$1" "$2" "$3" "$4"; }

open=$(median openArchives real_time)
read=$(median readArchives real_time)
open_ratio=$(ratio "$open" "$read")
peak=$(median openArchives peak/size)
decode=$(median decodeGraphics MP/s)
decode_faults=$(median decodeGraphics faults/MP)
decode_kept=$(median decodeGraphics MP/s "$build_dir/bench-kept.json")
decode_kept_faults=$(median decodeGraphics faults/MP "$build_dir/bench-kept.json")
encode=$(median encodeGraphicsAndCursors MP/s)
encode_faults=$(median encodeGraphicsAndCursors faults/MP)
encode_kept=$(median encodeGraphicsAndCursors MP/s "$build_dir/bench-kept.json")
encode_kept_faults=$(median encodeGraphicsAndCursors faults/MP "$build_dir/bench-kept.json")
unpack=$(median unpackToPng cpu_time)
convert=$(median convertToPng real_time)
unpack_ratio=$(ratio "$unpack" "$convert")
sheets=$(median exportSheets cpu_time)
sheets_ratio=$(ratio "$sheets" "$convert")
sheets_mb=$(median exportSheets "PNG MB")
convert_mb=$(median convertToPng "PNG MB")
size_ratio=$(ratio "$sheets_mb" "$convert_mb")
extract_peak=$(median extractLargestSheet "peak/(frames+sheet)")
extract_mb=$(median extractLargestSheet "peak MB")
extract_frames_mb=$(median extractLargestSheet "frames MB")
export_one=$(median exportInstallation/1 real_time)
export_two=$(median exportInstallation/2 real_time)
export_ratio=$(ratio "$export_two" "$export_one")
installation_kb=$(du -sk --exclude='.generated-*' "$installation" | cut -f1)
rebuild_peak=$(ratio "$(cat "$build_dir/rebuild-peak")" "$installation_kb")
rebuild_alone_peak=$(ratio "$(cat "$build_dir/rebuild-alone-peak")" "$installation_kb")
# The round whose ratio is the median, as: ratio, tool's median, Qt-only median.
read -r startup_ratio startup_tool startup_qt < <(for round in $(seq "$repetitions"); do
  jq -r '"\(.results[0].median / .results[1].median) \(.results[0].median * 1000) \(.results[1].median * 1000)"' \
    "$build_dir/startup-$round.json"
done | sort -g | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }')

echo
echo "== goals (medians; $(du -sh "$installation" | cut -f1) installation in $installation)"
row "goal" "measured" "target" "result"
row "open every archive / read its bytes (CPU)" "$open_ratio ($(printf '%.0f / %.0f ms' "$open" "$read"))" "<= 1.30" \
  "$(verdict "$open_ratio" 1.3 "<=")"
row "peak memory / installation size" "$(printf '%.2f' "$peak")" "<= 1.20" "$(verdict "$peak" 1.2 "<=")"
row "decode every frame, one core" "$(printf '%.0f MP/s, %.0f faults/MP' "$decode" "$decode_faults")" ">= 1000" \
  "$(verdict "$decode" 1000 ">=")"
row "  the same, freed memory kept" "$(printf '%.0f MP/s, %.0f faults/MP' "$decode_kept" "$decode_kept_faults")" \
  ">= 1000" "$(verdict "$decode_kept" 1000 ">=")"
row "createDebug every graphic and cursor" "$(printf '%.0f MP/s, %.0f faults/MP' "$encode" "$encode_faults")" \
  ">= 100" "$(verdict "$encode" 100 ">=")"
row "  the same, freed memory kept" "$(printf '%.0f MP/s, %.0f faults/MP' "$encode_kept" "$encode_kept_faults")" \
  ">= 100" "$(verdict "$encode_kept" 100 ">=")"
row "unpack to PNG / convert-im6 (CPU)" "$unpack_ratio ($(printf '%.0f / %.0f ms' "$unpack" "$convert"))" "<= 1.00" \
  "$(verdict "$unpack_ratio" 1 "<=")"
row "indexed sheets / convert-im6 PNG8 (CPU)" "$sheets_ratio ($(printf '%.0f / %.0f ms' "$sheets" "$convert"))" \
  "<= 0.30" "$(verdict "$sheets_ratio" 0.3 "<=")"
row "  their PNG bytes / convert-im6's" "$size_ratio ($(printf '%.1f / %.1f MB' "$sheets_mb" "$convert_mb"))" \
  "<= 1.00" "$(verdict "$size_ratio" 1 "<=")"
row "-xg peak / its frames + sheet" \
  "$(printf '%.2f (%.0f MB, frames %.0f MB)' "$extract_peak" "$extract_mb" "$extract_frames_mb")" "<= 1.20" \
  "$(verdict "$extract_peak" 1.2 "<=")"
row "export on 2 cores / on 1 core (wall)" "$export_ratio ($(printf '%.1f / %.1f s' \
  "$(ratio "$export_two" 1000)" "$(ratio "$export_one" 1000)"))" "<= 0.55" "$(verdict "$export_ratio" 0.55 "<=")"
row "export, rebuild: archives byte-identical" "$identical of $archives" "all" \
  "$([ "$identical" -eq "$archives" ] && echo met || echo MISSED)"
row "  the same with the sources removed" "$identical_alone of $archives" "all" \
  "$([ "$identical_alone" -eq "$archives" ] && echo met || echo MISSED)"
row "rebuild peak / installation size" "$rebuild_peak ($(($(cat "$build_dir/rebuild-peak") / 1024)) MB)" "<= 0.50" \
  "$(verdict "$rebuild_peak" 0.5 "<=")"
row "  the same with the sources removed" \
  "$rebuild_alone_peak ($(($(cat "$build_dir/rebuild-alone-peak") / 1024)) MB)" "<= 0.50" \
  "$(verdict "$rebuild_alone_peak" 0.5 "<=")"
row "tazek-tool -v / Qt-only start (wall)" \
  "$(printf '%.2f (%.1f / %.1f ms)' "$startup_ratio" "$startup_tool" "$startup_qt")" "<= 1.20" \
  "$(verdict "$startup_ratio" 1.2 "<=")"

scripts/bench-mods.sh "$bin" "$installation" "$build_dir/mods" "$repetitions"
