#!/usr/bin/env bash
# Sets up, builds and runs every test. Fails when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build_dir="${ISLES_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
