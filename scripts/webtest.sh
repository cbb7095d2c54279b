#!/usr/bin/env bash
# The browser build in headless Chromium against the native build: builds the site, then
# runs the same key scripts through the page and through the native headless back end and
# compares every frame and every file written back. BUILD (build-release by default) is the
# native build whose tovtool and tovscript serve.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
cmake --build "$build" -j"$(nproc)" --target tovtool tovscript >/dev/null
TOVTOOL="$build/tools/tovtool/tovtool" scripts/web.sh --build-only
# Debian's selenium and chromium: the interpreter Debian's python3-selenium belongs to.
/usr/bin/python3 tests/web/webtest.py build-web/site "$build/tools/tovtool/tovtool" \
  "$build/tools/tovscript"
