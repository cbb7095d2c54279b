#!/usr/bin/env bash
# Checks the formatting of every source (clang-format) and lints every translation unit of
# src, tools, tests, fuzz and bench (clang-tidy, with the checks in .clang-tidy), skipping a
# unit whose every input was found clean before. Fails on any difference or warning.
# Usage: scripts/lint.sh [BUILD_DIR]   (a build directory configured with the tests and
# -DTOV_BENCH=ON, whose compile_commands.json names every unit)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-san}"

mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"

[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -DTOV_BENCH=ON >/dev/null
# The browser build's entry and back end need Emscripten's headers: its own build compiles
# them with -Werror (scripts/web.sh).
mapfile -t units < <(git ls-files 'src/*.cpp' 'tools/*.cpp' 'tests/*.cpp' 'fuzz/*.cpp' \
  'bench/*.cpp' ':!src/web_main.cpp' ':!src/screen/web.cpp')
# A unit whose inputs were all found clean before is not checked again (see scripts/tidy.py).
scripts/tidy.py "$build" "${units[@]}"
