#!/usr/bin/env bash
# Builds and runs every test: formatting and lint, warnings-as-errors Debug and Release builds
# and their tests (end-to-end ones in tmux included), the Debian package under lintian, a short
# run of each fuzz target, the browser build in headless Chromium, then the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"

echo "== build and test (Debug)"
cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=Debug -DTOV_WERROR=ON >/dev/null
cmake --build build-ci -j"$jobs"
ctest --test-dir build-ci --output-on-failure -j"$jobs"

echo "== format and lint"
scripts/lint.sh build-ci

echo "== build and test (Release)"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTOV_WERROR=ON >/dev/null
cmake --build build-release -j"$jobs"
ctest --test-dir build-release --output-on-failure -j"$jobs"

echo "== Debian package and lintian"
(cd build-release && cpack -G DEB >/dev/null)
lintian --fail-on error,warning build-release/tovinstl_*.deb
echo "lintian: no errors, no warnings"

echo "== build under ASan and UBSan"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DTOV_WERROR=ON -DTOV_SANITIZE=ON >/dev/null
cmake --build build-san -j"$jobs"

if [ -d fuzz ]; then
  echo "== fuzz (short runs)"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTOV_FUZZ=ON -DTOV_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs"
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="build-fuzz/corpus-$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/${name#fuzz_}"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    "$target" -max_total_time="${FUZZ_SECONDS:-30}" -rss_limit_mb=2048 -max_len=131072 \
      -artifact_prefix="$PWD/build-fuzz/$name-" "$corpus" >"build-fuzz/$name.log" 2>&1 ||
      { tail -50 "build-fuzz/$name.log"; exit 1; }
    echo "$name: $(grep -c . "build-fuzz/$name.log") log lines, no crash"
  done
  # Whatever the fuzzer found, tovtool's checker reads it without crashing (under the
  # sanitizers): every answer is "no faults" (0) or a list of faults (1).
  checked=0
  for f in build-fuzz/corpus-fuzz_resfile/*; do
    [ -f "$f" ] || continue
    status=0
    build-san/tools/tovtool/tovtool res check "$f" >/dev/null 2>&1 || status=$?
    if [ "$status" -gt 1 ]; then
      echo "tovtool res check $f: exit status $status"
      exit 1
    fi
    checked=$((checked + 1))
  done
  echo "tovtool res check: $checked corpus files, no crash"
fi

echo "== browser build and test (headless Chromium against the native build)"
scripts/webtest.sh build-ci

# Last, so that the closing lines are the test runner's own.
echo "== test under ASan and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san --output-on-failure -j"$jobs" -LE e2e

