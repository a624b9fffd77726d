#!/usr/bin/env bash
# Regenerates the built-in pictures and sounds. Safe to run again: every run rebuilds the tool if
# needed; pictures come out byte-identical.
#   assets/tools/make-assets.sh                    all pictures and all sounds
#   assets/tools/make-assets.sh --theme NAME...    only those picture themes (no sounds)
#   assets/tools/make-assets.sh --sounds NAME...   only sounds-NAME.sh (no pictures)
set -euo pipefail

tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$tools/../.." && pwd)"
build=/tmp/prizedraw-assettool-build

cd "$root"
if [ "${1:-}" = "--sounds" ]; then
  shift
  for name in "$@"; do
    echo "running assets/tools/sounds-$name.sh"
    bash "assets/tools/sounds-$name.sh"
  done
  exit 0
fi

cmake -S assets/tools -B "$build" >/dev/null
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen "$build/assettool" "$@" assets/pictures

# Sounds are made again only on a full run: the encoders do not give byte-identical files twice.
if [ $# -eq 0 ]; then
  shopt -s nullglob
  for script in assets/tools/sounds-*.sh; do
    echo "running $script"
    bash "$script"
  done
fi
