#!/usr/bin/env bash
# Sets up, builds and runs every test. Fails when a test fails.
# ISLES_BUILD_DIR picks the build folder (default build); ISLES_CMAKE_ARGS adds configure options
# (CI passes -DISLES_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each part prints its start; under CI it also notes it in $ISLES_CI_TIMES (.ci/run sums them up).
section() {
  echo "== $* ($(date -u +%H:%M:%S))"
  if [ -n "${ISLES_CI_TIMES:-}" ]; then echo "$(date +%s) $*" >>"$ISLES_CI_TIMES"; fi
}
section "set-up and build"
bash tools/setup.sh
build_dir="${ISLES_BUILD_DIR:-build}"
section "ctest"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
# The browser build, played by touch in headless Chromium (ISLES_SKIP_WEB=1 skips it).
if [ "${ISLES_SKIP_WEB:-0}" != 1 ]; then
  section "browser build and test"
  bash tools/web_test.sh
fi
