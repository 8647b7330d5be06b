#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ (or BUILD_DIR) and runs each for
# SECONDS (default 60) over its committed corpus, after replaying its kept findings.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      targets: archive entry gimp-palette image video mod
# New inputs go to a scratch corpus (FUZZ_WORK, default a temporary folder, kept when set); a
# crash, leak, timeout or sanitizer report is written to FUZZ_WORK/findings/<target>/ and fails
# the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
chosen=${#targets[@]}
((${#targets[@]})) || targets=(archive entry gimp-palette image video mod)
build_dir=${BUILD_DIR:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DTAZEK_BUILD_FUZZERS=ON -DTAZEK_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Without a choice, every target of the configuration is built, so that none rots unseen.
if ((chosen)); then
  cmake --build "$build_dir" -j"$(nproc)" --target $(printf 'fuzz-%s ' "${targets[@]}")
else
  cmake --build "$build_dir" -j"$(nproc)"
fi

if [ -n "${FUZZ_WORK:-}" ]; then
  work=$FUZZ_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

max_len() {
  case $1 in
    archive | entry) echo 32768 ;;
    *) echo 16384 ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  fuzzer=$build_dir/bin/fuzz-$target
  findings=$work/findings/$target
  mkdir -p "$work/corpus/$target" "$findings"
  options=(-rss_limit_mb=1024 -malloc_limit_mb=64 -timeout=10 -max_len="$(max_len "$target")"
           -artifact_prefix="$findings/" -close_fd_mask=3 -print_final_stats=1)
  regressions=(fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== fuzz-$target: replaying ${#regressions[@]} kept findings"
    "$fuzzer" "${options[@]}" -runs=0 "${regressions[@]}" >"$work/$target-regressions.log" 2>&1 || {
      tail -n 40 "$work/$target-regressions.log"
      status=1
      continue
    }
  fi
  echo "== fuzz-$target: $seconds s"
  if ! "$fuzzer" "${options[@]}" -max_total_time="$seconds" "$work/corpus/$target" fuzz/corpus/"$target" \
      >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzz-$target found a fault: $(ls "$findings")"
    status=1
    continue
  fi
  grep -E '^#[0-9]+.*(DONE|cov:)' "$work/$target.log" | tail -n 1
  grep -E '^stat::number_of_executed_units' "$work/$target.log" || true
done
exit $status
