#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with (only those missing).
set -euo pipefail
# ncurses-term for the terminal types the tests drive; libvterm-dev, a terminal emulator to
# check the frames against; gettext, zsh, fish, bash-completion and mandoc for the tests of
# the translator's kit, the completion scripts and the manual pages; lintian (with dpkg-dev
# for the package's dependencies) for the package; locales for a comma-decimal locale that
# the tests of numbers run under; emscripten for the browser build, and chromium, its driver
# and selenium for its test (npm, for the page's pinned xterm.js, comes with the machine's
# node).
packages=(g++ clang clang-format clang-tidy cmake make libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev ncurses-term libvterm-dev zlib1g-dev tmux kbd libclang-rt-14-dev gettext zsh fish
  mandoc lintian dpkg-dev locales bash-completion emscripten chromium chromium-driver
  python3-selenium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# de_DE.UTF-8 writes decimals with a comma: the tests prove that numbers keep their point.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
