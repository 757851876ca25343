#!/usr/bin/env bash
# Sets up, builds and runs every test. Fails when a test fails.
# ISLES_BUILD_DIR picks the build folder (default build); ISLES_CMAKE_ARGS adds configure options
# (CI passes -DISLES_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build_dir="${ISLES_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
# The browser build, played by touch in headless Chromium (ISLES_SKIP_WEB=1 skips it).
if [ "${ISLES_SKIP_WEB:-0}" != 1 ]; then bash tools/web_test.sh; fi
