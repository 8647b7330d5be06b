#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, from two sets: what building and running
# tazek-tool needs, and what its tests and checks need on top. Packages named as arguments are
# installed too.
#   install-deps.sh [--run] [PACKAGE...]    --run: only building and running, no test tools
set -euo pipefail
run=(build-essential cmake pkg-config qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins libgif-dev libpng-dev
     libfreetype-dev libzstd-dev libzip-dev nettle-dev libavformat-dev libavcodec-dev libavutil-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy
      groff-base desktop-file-utils gettext fonts-dejavu-core)
packages=("${run[@]}" "${test[@]}")
if [ "${1:-}" = "--run" ]; then
  shift
  packages=("${run[@]}")
fi
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
