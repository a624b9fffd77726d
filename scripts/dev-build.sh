#!/usr/bin/env bash
# Developers' shared incremental build: one build folder, one build at a time (several people may call it).
# Usage: scripts/dev-build.sh [target ...]   e.g. scripts/dev-build.sh test_records
set -euo pipefail
cd "$(dirname "$0")/.."
exec 9>/tmp/prizedraw-dev-build.lock
flock 9
# Checkouts side by side share one compiler cache when ccache is present.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f build-dev/build.ninja ]; then
  cmake -S . -B build-dev -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPRIZEDRAW_TESTS=ON "${launcher[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-dev -j2 "${targets[@]}"
