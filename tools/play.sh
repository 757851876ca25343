#!/usr/bin/env bash
# Sets up, builds and plays Isles: in a window where a display is present; otherwise the autoplay
# bot plays the game scene headless for five minutes of game time and the run's summary is printed.
# Extra arguments go to the game (for example --scene, --seed, --seconds, --autoplay).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh isles  # the game only: the tests and benchmarks wait for tools/test.sh
build_dir="${ISLES_BUILD_DIR:-build}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/isles" --window "$@"
fi
given=" $* "
extra=()
[[ "$given" == *" --scene "* ]] || extra+=(--scene 1)
[[ "$given" == *" --seconds "* ]] || extra+=(--seconds 300)
[[ "$given" == *" --autoplay "* || "$given" == *" --input "* ]] || extra+=(--autoplay)
echo "no display: playing headless with the autoplay bot (${extra[*]} $*)"
exec "$build_dir/isles" --headless "${extra[@]}" "$@"
