#!/usr/bin/env bash
# Builds the installer, makes a demo installation in ./demo and runs the installer there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOV_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tovinstl tovmkdemo
rm -rf demo
build/tools/tovmkdemo demo
cd demo
exec ../build/tovinstl
