#!/usr/bin/env bash
# Installs what is missing, builds, installs the program to /opt/prizedraw and starts the console.
# The operator's data (regok.ini, adplay.txt, Winrecord.edb, the daily logs) lives beside the installed
# program in /opt/prizedraw/bin, which a rebuild never touches; that folder belongs to the user who runs
# this script, so the program can write its data there.
set -euo pipefail
cd "$(dirname "$0")/.."
PREFIX="${PRIZEDRAW_PREFIX:-/opt/prizedraw}"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRIZEDRAW_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
if [ -w "$(dirname "$PREFIX")" ] || [ -w "$PREFIX" ]; then SUDO=; else SUDO=sudo; fi
$SUDO cmake --install build-release --prefix "$PREFIX" >/dev/null
# The data folder is the program's own folder. It must belong to the user who starts the program, or the
# winners journal, the daily logs and regok.ini cannot be written: the folder and the data files in it
# (everything but the program file) are handed to that user.
DATA="$PREFIX/bin"
ME="$(id -u):$(id -g)"
if [ "$(stat -c %u "$DATA")" != "$(id -u)" ] || [ -n "$(find "$DATA" -mindepth 1 -maxdepth 1 ! -name prizedraw ! -user "$(id -u)" -print -quit)" ]; then
  $SUDO chown "$ME" "$DATA"
  $SUDO find "$DATA" -mindepth 1 -maxdepth 1 ! -name prizedraw -exec chown "$ME" {} +
fi
chmod u+rwx "$DATA"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting a virtual one on :99 (screenshot: DISPLAY=:99 import -window root shot.png)"
  Xvfb :99 -screen 0 1920x1080x24 >/dev/null 2>&1 &
  export DISPLAY=:99
  sleep 1
fi
echo "Starting $PREFIX/bin/prizedraw (data folder: $PREFIX/bin)"
exec "$PREFIX/bin/prizedraw"
