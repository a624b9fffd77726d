#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests and its asset tools need; skips what is present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libsdl2-mixer-dev libsqlite3-dev libpng-dev libjpeg-dev libxlsxwriter-dev libzip-dev libfreexl-dev
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-wqy-microhei libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick sqlite3
  qcoro-qt6-dev
  libqt6sql6-psql libpq-dev postgresql
  libqrencode-dev chromium qt6-websockets-dev zbar-tools
  qt6-translations-l10n desktop-file-utils appstream file man-db lintian
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
