#!/usr/bin/env bash
# The browser test: builds the browser build (tools/web.sh --build-only), installs Debian's
# chromium and python3-websocket when missing, and plays the page by touch in headless Chromium
# (tests/web/browser_test.py). The screenshot lands in build-web/browser-test.png.
# Then one game minute with the bot at fixed steps must leave the same dump in the page as in the
# desktop game built with the page's navigation (build-straight/, the isles program only);
# ISLES_WEB_COMPARE=0 skips that part.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/web.sh --build-only
bash tools/install-missing.sh chromium python3-websocket
compare=()
if [ "${ISLES_WEB_COMPARE:-1}" != 0 ]; then
  # Configured as tools/setup.sh configures build/ (with $ISLES_CMAKE_ARGS, again whenever they
  # are given), so under CI's ccache every file but the navigation's is a hit from build/.
  if [ ! -f build-straight/CMakeCache.txt ] || [ -n "${ISLES_CMAKE_ARGS:-}" ]; then
    # shellcheck disable=SC2086
    cmake -S . -B build-straight -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ISLES_CMAKE_ARGS:-} -DISLES_NAVIGATION=straight \
      -DISLES_WINDOW=OFF -DISLES_BENCH=OFF >/dev/null
  fi
  cmake --build build-straight -j"${ISLES_JOBS:-$(nproc)}" --target isles >build-straight/build.log 2>&1 ||
    { tail -40 build-straight/build.log; exit 1; }
  compare=(--compare-seconds 60 --native build-straight/isles)
fi
# Debian's python, which has python3-websocket (a python earlier on PATH may not).
/usr/bin/python3 tests/web/browser_test.py --build build-web "${compare[@]}" "$@"
