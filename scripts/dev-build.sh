#!/usr/bin/env bash
# Developers' shared incremental build: one build folder, one build at a time (several people may call it).
# Usage: scripts/dev-build.sh [target ...]   e.g. scripts/dev-build.sh test_records
set -euo pipefail
cd "$(dirname "$0")/.."
exec 9>/tmp/prizedraw-dev-build.lock
flock 9
if [ ! -f build-dev/build.ninja ]; then
  cmake -S . -B build-dev -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPRIZEDRAW_TESTS=ON >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-dev -j2 "${targets[@]}"
