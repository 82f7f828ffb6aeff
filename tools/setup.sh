#!/usr/bin/env bash
# Makes a fresh Debian machine ready to build and test both builds.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  xvfb x11-utils imagemagick
  fonts-wine fonts-liberation2
  modemmanager libmm-glib-dev libglib2.0-dev libglib2.0-bin pkg-config
  libphonenumber-dev
  dbus python3-dbusmock
  libebook1.2-dev libebook-contacts1.2-dev evolution-data-server
  libgtk-4-dev libadwaita-1-dev
  debhelper dpkg-dev ccache lintian desktop-file-utils appstream xdotool
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
