#!/usr/bin/env bash
# Installs what is missing, builds, and runs tazek-tool with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DTAZEK_BUILD_TESTS=OFF
exec build/bin/tazek-tool "$@"
