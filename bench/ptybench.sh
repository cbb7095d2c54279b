#!/usr/bin/env bash
# The installer side by side with dialog and whiptail in 80x25 pseudo-terminals: first frame
# (bytes, time), bytes per changed cell and write() calls per key, peak RSS. Not a test:
# it prints figures and ratios from one run.
#
#   bench/ptybench.sh [BUILD_DIR]     (default build-rel: a Release build is made there)
#
# Needs python3, strace, dialog and whiptail (Debian packages), and the pty harness
# ptybench.py: PTYBENCH names it, else ../shared/bench/ptybench.py beside the project.
# RUNS sets the pairs per comparison (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-rel}"
harness="${PTYBENCH:-../shared/bench/ptybench.py}"
runs="${RUNS:-10}"
for tool in python3 strace dialog whiptail; do
  command -v "$tool" >/dev/null || { echo "ptybench.sh: $tool is needed" >&2; exit 1; }
done
[ -f "$harness" ] || { echo "ptybench.sh: no harness at $harness (set PTYBENCH)" >&2; exit 1; }

tovtool="$build/tools/tovtool/tovtool"
if [ ! -x "$build/tovinstl" ] || [ ! -x "$tovtool" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j2 --target tovinstl tovtool >/dev/null
fi
installer="$(realpath "$build/tovinstl")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$tovtool" demo "$scratch/fixture" >/dev/null
run="$scratch/run"
prep="rm -rf $run && cp -r $scratch/fixture $run"

# The peers' menu: five moves of the highlight, then Enter. The installer: the run-time
# page, five moves of the highlight over its fields, back to the menu, F9 (writes nothing).
items="1 one 2 two 3 three 4 four 5 five 6 six 7 seven 8 eight 9 nine 10 ten 11 eleven 12 twelve 13 thirteen 14 fourteen"
peerKeys='Down*5 Enter'
ourKeys='F1 Down*5 F10 F9'
figures='ff_ms|ff_bytes |ff_bytes_per_cell|hwm_kb|anon_kb|Down.bytes |Down.cells|Down.bytes_per_cell|Down.last_ms'

for peer in dialog whiptail; do
  echo "== $peer (A) and tovinstl (B), $runs pairs"
  python3 "$harness" ab --runs "$runs" --jsonl "$scratch/$peer.jsonl" \
    --a "$peer --menu Select 20 60 14 $items" --a-keys "$peerKeys" \
    --b "$installer" --b-cwd "$run" --b-prep "$prep" --b-keys "$ourKeys" |
    sed -n '/^medians/,$p' | grep -E "^(figure|-----|$figures)"
  echo
done

echo "== write() calls (strace), 3 runs each"
python3 bench/ptywrites.py --runs 3 --cwd "$scratch" --keys "$peerKeys" -- \
  dialog --menu Select 20 60 14 $items
python3 bench/ptywrites.py --runs 3 --cwd "$scratch" --keys "$peerKeys" -- \
  whiptail --menu Select 20 60 14 $items
python3 bench/ptywrites.py --runs 3 --cwd "$run" --prep "$prep" \
  --keys 'F1 Down*5 F10 F3 Down Down Enter F9 F4 Up F9 F9' -- "$installer"
