#!/usr/bin/env bash
# Builds the installer, makes a demo installation in ./demo and runs the installer there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOV_TESTS=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target tovinstl tovtool
rm -rf demo
build-demo/tools/tovtool/tovtool demo demo
cd demo
exec ../build-demo/tovinstl
