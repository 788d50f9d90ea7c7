#!/usr/bin/env bash
# Configures and builds TORV into build/ (or $TORV_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TORV_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TORV_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"
