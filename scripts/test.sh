#!/usr/bin/env bash
# Builds and runs every check, each once:
# - Debug under AddressSanitizer and UndefinedBehaviorSanitizer with -Werror, the benchmarks
#   built so they cannot rot; formatting and clang-tidy over src, tools, tests, fuzz and bench;
# - Release with -Werror and all its tests, the end-to-end ones in tmux included; the Debian
#   package under lintian;
# - the libFuzzer targets side by side, and tovtool's checker over what they found;
# - the browser build in headless Chromium, against the native build frame by frame;
# - last, every test but the end-to-end ones under the sanitizers (the fuzz seeds included).
# Each step is a function, run in the order STEPS lists them: a new check is a function and
# a name in that list. The sanitizer tests stay last, so that the closing lines are ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"

build_sanitized() {
  cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DTOV_WERROR=ON -DTOV_SANITIZE=ON \
    -DTOV_BENCH=ON >/dev/null
  cmake --build build-san -j"$jobs"
}

lint() {
  scripts/lint.sh build-san
}

release() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTOV_WERROR=ON >/dev/null
  cmake --build build-release -j"$jobs"
  ctest --test-dir build-release --output-on-failure -j"$jobs"
}

package() {
  (cd build-release && cpack -G DEB >/dev/null)
  lintian --fail-on error,warning build-release/tovinstl_*.deb
  echo "lintian: no errors, no warnings"
}

# Every target for FUZZ_SECONDS (default 30) at once, each on a corpus that starts from its
# seeds; the logs stay in build-fuzz.
fuzz() {
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTOV_FUZZ=ON -DTOV_TESTS=OFF \
    >/dev/null
  cmake --build build-fuzz -j"$jobs"
  local pids=() names=() target name corpus
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="build-fuzz/corpus-$name"
    mkdir -p "$corpus"
    cp -n "fuzz/seeds/${name#fuzz_}"/* "$corpus"/ 2>/dev/null || true
    "$target" -max_total_time="${FUZZ_SECONDS:-30}" -rss_limit_mb=2048 -max_len=131072 \
      -artifact_prefix="$PWD/build-fuzz/$name-" "$corpus" >"build-fuzz/$name.log" 2>&1 &
    pids+=("$!")
    names+=("$name")
  done
  local failed=0 i
  for i in "${!pids[@]}"; do
    name="${names[$i]}"
    if wait "${pids[$i]}"; then
      echo "$name: $(grep -Eo '^Done [0-9]+ runs' "build-fuzz/$name.log" || echo 'done'), no crash"
    else
      tail -50 "build-fuzz/$name.log"
      failed=1
    fi
  done
  [ "$failed" -eq 0 ]
  # Whatever the fuzzer found, tovtool's checker reads it without crashing (under the
  # sanitizers): every answer is "no faults" (0) or a list of faults (1).
  local checked=0 f status
  for f in build-fuzz/corpus-fuzz_resfile/*; do
    [ -f "$f" ] || continue
    status=0
    build-san/tools/tovtool/tovtool res check "$f" >/dev/null 2>&1 || status=$?
    if [ "$status" -gt 1 ]; then
      echo "tovtool res check $f: exit status $status"
      return 1
    fi
    checked=$((checked + 1))
  done
  echo "tovtool res check: $checked corpus files, no crash"
}

browser() {
  scripts/webtest.sh build-release
}

test_sanitized() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --output-on-failure -j"$jobs" -LE e2e
}

STEPS=(build_sanitized lint release package fuzz browser test_sanitized)

for step in "${STEPS[@]}"; do
  echo "== $step (at $SECONDS s)"
  "$step"
done
