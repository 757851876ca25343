#!/usr/bin/env bash
# Plays the whole game scene with the bot to the end (every unlock point open, every main quest
# done) and checks the pacing bounds: the end-to-end test that CI plays only the first three
# islands of, as it takes several minutes of real time on one core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build_dir="${ISLES_BUILD_DIR:-build}"
ISLES_WHOLE_WORLD=1 "$build_dir/test_e2e" --gtest_filter='WorldRun.*'
