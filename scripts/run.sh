#!/usr/bin/env bash
# Sets up, builds and starts TORV. On first use it prepares a data folder
# "TORV Data" in the user's documents folder and asks once for the
# administrator password. TORV_DATA overrides the data folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build="${TORV_BUILD_DIR:-$here/build}"

documents="$(xdg-user-dir DOCUMENTS 2>/dev/null || true)"
if [ -z "$documents" ] || [ "$documents" = "$HOME" ]; then
  documents="$HOME/Documents"
fi
data="${TORV_DATA:-$documents/TORV Data}"
mkdir -p "$data"
cd "$data"

if [ ! -f Password.dat ]; then
  # A new data folder gets the demonstration content; files already there stay as they are.
  (cd "$here/content" && find . -type f ! -name .gitattributes -print0) |
    while IFS= read -r -d '' f; do
      if [ ! -e "$f" ]; then
        mkdir -p "$(dirname "$f")"
        cp "$here/content/$f" "$f"
      fi
    done
  echo "First start: choose the administrator password for $data"
  "$build/torv-admin" set-password
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start TORV from a desktop session (or set DISPLAY)." >&2
  exit 1
fi
exec "$build/TORV" "$@"
