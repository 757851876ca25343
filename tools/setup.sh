#!/usr/bin/env bash
# Prepares a Debian 12 machine and builds Isles: installs the packages listed in
# tools/packages.txt that are missing (as root, or through sudo), configures once, builds
# everything, or only the targets named as arguments (`bash tools/setup.sh isles` for play).
# Re-running it when nothing changed only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ISLES_BUILD_DIR:-build}"
mapfile -t wanted < <(grep -v '^\s*#' tools/packages.txt | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Configure once; again whenever ISLES_CMAKE_ARGS asks for options (kept in the cache after).
if [ ! -f "$build_dir/CMakeCache.txt" ] || [ -n "${ISLES_CMAKE_ARGS:-}" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ISLES_CMAKE_ARGS:-}
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
