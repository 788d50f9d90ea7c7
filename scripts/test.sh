#!/usr/bin/env bash
# Sets up, builds and runs every test of TORV.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
TORV_CMAKE_ARGS="${TORV_CMAKE_ARGS:--DTORV_WERROR=ON}" "$here/scripts/build.sh"
build="${TORV_BUILD_DIR:-$here/build}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
