#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs tazek-tool with the arguments given; without any,
# it opens the window on the demo game directory that the build makes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
scripts/build.sh -DTAZEK_BUILD_TESTS=OFF
if (($# == 0)); then set -- "$PWD/build/demo"; fi
exec build/bin/tazek-tool "$@"
