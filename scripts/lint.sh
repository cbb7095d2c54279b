#!/usr/bin/env bash
# Checks the formatting of every source (clang-format) and lints src and tools (clang-tidy,
# with the checks in .clang-tidy). Fails on any difference or warning.
# Usage: scripts/lint.sh [BUILD_DIR]   (a configured build directory with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-ci}"

mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"

[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null
# The browser build's entry and back end need Emscripten's headers: its own build compiles
# them with -Werror (scripts/web.sh).
mapfile -t units < <(git ls-files 'src/*.cpp' 'tools/*.cpp' ':!src/web_main.cpp' ':!src/screen/web.cpp')
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
echo "clang-tidy: ${#units[@]} files, no warnings"
