#!/usr/bin/env bash
# Prepares a Debian 12 machine and builds Isles: installs the packages listed in
# tools/packages.txt that are missing (as root, or through sudo), configures once, builds
# everything, or only the targets named as arguments (`bash tools/setup.sh isles` for play).
# Re-running it when nothing changed only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ISLES_BUILD_DIR:-build}"
mapfile -t wanted < <(grep -v '^\s*#' tools/packages.txt | sed '/^\s*$/d')
bash tools/install-missing.sh "${wanted[@]}"

# Configure once; again whenever ISLES_CMAKE_ARGS asks for options (kept in the cache after).
if [ ! -f "$build_dir/CMakeCache.txt" ] || [ -n "${ISLES_CMAKE_ARGS:-}" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ISLES_CMAKE_ARGS:-}
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
