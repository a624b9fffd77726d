#!/usr/bin/env bash
# Installs what is missing, builds the Debian package, installs it and starts the console. The program becomes
# /usr/bin/prizedraw with its menu entry; the operator's data lives in ~/.local/share/prizedraw, which neither a
# rebuild nor removing the package touches.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program's package and its camera module's, which it recommends.
mapfile -t debs < <(./scripts/package.sh | tail -n 2)
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
# A rebuild keeps the version number, so the packages are installed again each time.
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall "${debs[@]}" >/dev/null

case "${XDG_DATA_HOME:-}" in
  /*) data="$XDG_DATA_HOME/prizedraw" ;;
  *) data="$HOME/.local/share/prizedraw" ;;
esac
data="${PRIZEDRAW_DATA_DIR:-$data}"
# Earlier versions of this script installed to /opt/prizedraw and kept the data beside the program there: it comes
# along once, into a data folder that does not exist yet (the old copy stays where it is).
old=/opt/prizedraw/bin
if [ ! -e "$data" ] && [ -n "$(find "$old" -mindepth 1 -maxdepth 1 ! -name prizedraw ! -name prizedraw.lock -print -quit 2>/dev/null)" ]; then
  mkdir -p "$data"
  chmod 700 "$data"
  find "$old" -mindepth 1 -maxdepth 1 ! -name prizedraw ! -name prizedraw.lock -exec cp -a {} "$data"/ \;
  echo "Copied the data of the earlier install in $old to $data."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting a virtual one on :99 (screenshot: DISPLAY=:99 import -window root shot.png)"
  Xvfb :99 -screen 0 1920x1080x24 >/dev/null 2>&1 &
  export DISPLAY=:99
  sleep 1
fi
echo "Starting prizedraw (data folder: $data)"
exec prizedraw
