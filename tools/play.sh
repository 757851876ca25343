#!/usr/bin/env bash
# Sets up, builds and plays Isles: in a window where a display is present, headless otherwise.
# Extra arguments go to the game (for example --scene, --seed, --seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build_dir="${ISLES_BUILD_DIR:-build}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/isles" --window "$@"
else
  echo "no display: playing headless (10 s with the autoplay input); pass --seconds to change"
  exec "$build_dir/isles" --headless "$@"
fi
