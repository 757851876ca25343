#!/usr/bin/env bash
# Builds the libraries of the browser build for WebAssembly from Debian's own source packages
# (Bullet and SDL2 as static libraries; Dear ImGui's sources are compiled into the game), into the
# prefix given as $1 (default ~/.cache/isles/web-deps). Writes a deb-src entry for the system's
# Debian suite when none is configured. Re-running with everything built only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

prefix="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/isles/web-deps}"
jobs="${ISLES_JOBS:-$(nproc)}"
stamp="$prefix/.built-v1"
if [ -f "$stamp" ]; then exit 0; fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
if ! apt-cache showsrc bullet 2>/dev/null | grep -q '^Package: bullet'; then
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  echo "adding a deb-src entry for $codename"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/isles-deb-src.sources >/dev/null
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

mkdir -p "$prefix/src" "$prefix/build" "$prefix/headers"
cd "$prefix/src"
fetch() {  # package, the folder its sources unpack to
  if ! compgen -G "$2" >/dev/null; then
    apt-get source --download-only "$1" 2>&1 | grep -v 'Download is performed unsandboxed' || true
    for tarball in "$1"_*.orig.tar.*; do tar xf "$tarball"; done
  fi
}
fetch bullet 'bullet3-*/'
fetch libsdl2 'SDL2-*/'
fetch imgui 'imgui-*/'
bullet_src="$(ls -d bullet3-*/ | head -1)"
sdl_src="$(ls -d SDL2-*/ | head -1)"
imgui_src="$(ls -d imgui-*/ | head -1)"
ln -sfn "${imgui_src%/}" "$prefix/src/imgui"  # relative: the prefix may move

# Bullet in single precision, as the desktop links it.
emcmake cmake -S "$bullet_src" -B "$prefix/build/bullet" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$prefix/build/bullet" -j"$jobs" --target BulletDynamics BulletCollision LinearMath
mkdir -p "$prefix/lib" "$prefix/include/bullet"
cp "$prefix"/build/bullet/src/*/lib*.a "$prefix/lib/"
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)

# SDL2 with its browser backend (canvas, touch, focus and visibility events, WebGL contexts). Its
# configure's check results for this SDL2 and emscripten, when kept in cmake/web-checks/, spare
# it the checks.
checks="$repo/cmake/web-checks/${sdl_src%/}-emscripten-$(emcc -dumpversion).cmake"
seed=()
if [ -f "$checks" ] && [ "${ISLES_WEB_CHECKS:-1}" != 0 ]; then seed=(-C "$checks"); fi
emcmake cmake "${seed[@]}" -S "$sdl_src" -B "$prefix/build/sdl" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$prefix/build/sdl" -j"$jobs"
cmake --install "$prefix/build/sdl" >/dev/null

# Header-only libraries come from the system's packages, one folder each, so the system's own
# include folder never reaches the WebAssembly compiler.
for h in nlohmann glm; do ln -sfn "/usr/include/$h" "$prefix/headers/$h"; done
for h in /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h; do ln -sfn "$h" "$prefix/headers/"; done

touch "$stamp"
echo "web libraries built in $prefix"
