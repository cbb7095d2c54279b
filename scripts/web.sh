#!/usr/bin/env bash
# Builds the installer for the browser into build-web/site/ and serves the site on a
# loopback port (PORT, 8037 by default); --build-only builds without serving. Needs the
# machine's node and npm (npm fetches the pinned xterm.js).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
  --build-only) serve=0 ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac
scripts/setup.sh
jobs="$(nproc)"

# A native tovtool makes the demo installation the page carries: TOVTOOL names one already
# built (CI's), or it is built here.
tovtool="${TOVTOOL:-}"
if [ -z "$tovtool" ]; then
  cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOV_TESTS=OFF >/dev/null
  cmake --build build-demo -j"$jobs" --target tovtool
  tovtool="$PWD/build-demo/tools/tovtool/tovtool"
fi

# xterm.js at the version package-lock.json pins, from the npm registry.
(cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

# Debian's emcc runs its optimiser on the machine's node, which needs Debian's acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTOV_WERROR=ON \
  -DTOV_TOVTOOL="$(realpath "$tovtool")" >/dev/null
cmake --build build-web -j"$jobs" --target site
echo "site: build-web/site/"

if ((serve)); then
  port="${PORT:-8037}"
  echo "serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
fi
