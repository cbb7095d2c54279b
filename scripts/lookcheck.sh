#!/usr/bin/env bash
# Looks at the installer as a user would, in real X terminals on a virtual screen (Xvfb):
# xterm at 80x25, 80x24, 100x30 and 60x20, xterm with reverse video, rxvt-unicode, and xterm
# as a VT100 in the C locale; the line editor's cursor in both modes. Screenshots go to
# OUT_DIR (default look/). Not part of the tests: it is slow and needs a display server.
#
#   scripts/lookcheck.sh [BUILD_DIR] [OUT_DIR]
#
# Needs the Debian packages xvfb, xterm, rxvt-unicode, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
out="$(realpath -m "${2:-look}")"
for tool in Xvfb xterm urxvt xdotool import; do
  command -v "$tool" >/dev/null || { echo "lookcheck.sh: $tool is needed" >&2; exit 1; }
done
mkdir -p "$out"
demo="$(mktemp -d)"
"$build/tools/tovtool/tovtool" demo "$demo" >/dev/null

export DISPLAY=:77
Xvfb "$DISPLAY" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$demo"' EXIT
sleep 1

# shot NAME KEYS TERMINAL-COMMAND...: runs the installer in the terminal, types KEYS (one
# xdotool key name each, "|" takes a screenshot named NAME-N), then a last screenshot, and
# leaves with F10 F9 (writing nothing but the same block).
shot() {
  local name=$1 keys=$2 n=0
  shift 2
  (cd "$demo" && exec "$@" "$build/tovinstl") >/dev/null 2>&1 &
  local pid=$! window=""
  for _ in $(seq 50); do
    window=$(xdotool search --pid "$pid" 2>/dev/null | tail -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  xdotool windowfocus "$window" 2>/dev/null || true
  for k in $keys; do
    if [ "$k" = "|" ]; then
      sleep 0.4
      import -window "$window" "$out/$name-$n.png"
      n=$((n + 1))
    else
      xdotool key "$k" 2>/dev/null || true
      sleep 0.2
    fi
  done
  sleep 0.4
  import -window "$window" "$out/$name-$n.png"
  for k in Return F10 F10 F9; do xdotool key "$k" 2>/dev/null || true; sleep 0.2; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

xt=(xterm -fa Monospace -fs 10)
editor="F1 Down Down Down Down Return | Left | Insert"
shot xterm-80x25 "| $editor" "${xt[@]}" -geometry 80x25+0+0 -e
shot xterm-reverse "$editor" "${xt[@]}" -rv -geometry 80x25+0+0 -e
shot xterm-80x24 "| F3 | F9 F1" "${xt[@]}" -geometry 80x24+0+0 -e
shot xterm-100x30 "" "${xt[@]}" -geometry 100x30+0+0 -e
shot xterm-60x20 "" "${xt[@]}" -geometry 60x20+0+0 -e
shot xterm-vt100-C "F3 | F9 F1" "${xt[@]}" -geometry 80x25+0+0 -e env TERM=vt100 LC_ALL=C
shot urxvt "$editor" urxvt -geometry 80x25+0+0 -e
echo "screenshots in $out"
