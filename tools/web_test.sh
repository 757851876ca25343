#!/usr/bin/env bash
# The browser test: builds the browser build (tools/web.sh --build-only), installs Debian's
# chromium and python3-websocket when missing, and plays the page by touch in headless Chromium
# (tests/web/browser_test.py). The screenshot lands in build-web/browser-test.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/web.sh --build-only
bash tools/install-missing.sh chromium python3-websocket
# Debian's python, which has python3-websocket (a python earlier on PATH may not).
/usr/bin/python3 tests/web/browser_test.py --build build-web "$@"
