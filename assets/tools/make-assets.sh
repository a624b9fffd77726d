#!/usr/bin/env bash
# Regenerates the built-in pictures and sounds. Safe to run again: every run rebuilds the
# tool if needed and overwrites the same files with the same content.
#   assets/tools/make-assets.sh [--theme NAME]...   (options go to the picture tool)
set -euo pipefail

tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$tools/../.." && pwd)"
build=/tmp/prizedraw-assettool-build

cd "$root"
cmake -S assets/tools -B "$build" >/dev/null
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen "$build/assettool" "$@" assets/pictures

shopt -s nullglob
for script in assets/tools/sounds-*.sh; do
  echo "running $script"
  bash "$script"
done
