#!/usr/bin/env bash
# The browser test: builds the browser build (tools/web.sh --build-only), installs Debian's
# chromium and python3-websocket when missing, and plays the page by touch in headless Chromium
# (tests/web/browser_test.py). The screenshot lands in build-web/browser-test.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/web.sh --build-only
missing=()
for p in chromium python3-websocket; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
# Debian's python, which has python3-websocket (a python earlier on PATH may not).
/usr/bin/python3 tests/web/browser_test.py --build build-web "$@"
