#!/usr/bin/env bash
# Installs, by Debian package name, whatever Torvel needs to build, run and test
# that is not on this machine yet. Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-positioning-dev qt6-qpa-plugins qt6-wayland
  qt6-l10n-tools qt6-tools-dev
  libqt6svg6 libqt6sql6-sqlite
  libsqlite3-dev libmpg123-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sox libsox-fmt-mp3 fonts-open-sans
  xvfb xauth xdotool imagemagick x11-utils
  gpsd gpsd-clients nginx
  dbus dbus-bin python3-dbusmock python3-dbus python3-gi weston desktop-file-utils appstream dpkg-dev
  xkb-data x11-xkb-utils libx11-data locales
  pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
