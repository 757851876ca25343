#!/usr/bin/env bash
# The browser build: installs Debian's emscripten when missing, builds the libraries from their
# Debian sources (tools/web-deps.sh, once), builds the game into build-web/ and serves it on
# 127.0.0.1 (port 8080, or $ISLES_WEB_PORT) with python3's http.server.
#   bash tools/web.sh              build and serve
#   bash tools/web.sh --build-only build only (what the browser test uses)
set -euo pipefail
cd "$(dirname "$0")/.."

# xz-utils unpacks the Debian source packages that tools/web-deps.sh fetches.
bash tools/install-missing.sh emscripten python3 fonts-dejavu-core libglm-dev nlohmann-json3-dev libstb-dev xz-utils
# Debian's emscripten runs its JavaScript tools with the system's node, which finds acorn here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

deps="${ISLES_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/isles/web-deps}"
bash tools/web-deps.sh "$deps"
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DISLES_WEB_DEPS="$deps" >/dev/null
fi
cmake --build build-web -j"${ISLES_JOBS:-$(nproc)}"
ls -l build-web/isles.wasm build-web/isles.data | awk '{print $5, $9}'

if [ "${1:-}" = "--build-only" ]; then exit 0; fi
port="${ISLES_WEB_PORT:-8080}"
echo "serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
