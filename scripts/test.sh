#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Unoptimised with assertions on, but without debug information: the build is a good deal shorter.
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
  -DPRIZEDRAW_TESTS=ON >/dev/null
cmake --build build-tests -j"$(nproc)"
# The tests of the shared winners database talk to a real PostgreSQL server of their own.
eval "$(./scripts/pg-test-cluster.sh start)"
trap "'$PWD/scripts/pg-test-cluster.sh' stop '$PRIZEDRAW_TEST_PG_DIR'" EXIT
cd build-tests
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" --timeout 300
