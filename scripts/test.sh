#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The Debian packages as a user installs them, built with Debian's hardening flags and checked: lintian with no error
# or warning, the hardening of the binaries, the menu entry, the metadata, the manual page, the promised files.
check_log="$(mktemp)"
./scripts/package.sh --check >"$check_log" 2>&1 || { cat "$check_log"; echo "package check failed"; exit 1; }
rm -f "$check_log"
# Unoptimised with assertions on, but without debug information: the build is a good deal shorter.
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
  -DPRIZEDRAW_TESTS=ON >/dev/null
cmake --build build-tests -j"$(nproc)"
# The tests of the shared winners database talk to a real PostgreSQL server of their own.
eval "$(./scripts/pg-test-cluster.sh start)"
trap "'$PWD/scripts/pg-test-cluster.sh' stop '$PRIZEDRAW_TEST_PG_DIR'" EXIT
(cd build-tests &&
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" --timeout 300)

# The screens and pages once more under AddressSanitizer and UndefinedBehaviorSanitizer: a use after free or
# undefined behaviour in a sequence, a close or a message stops the test that reaches it. Optimised a little,
# so the instrumented tests run at a fair pace; Qt's own allocations kept until exit are not leaks of ours.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 \
  -DPRIZEDRAW_TESTS=ON -DPRIZEDRAW_SANITIZE=ON -DPRIZEDRAW_TEST_SUITES='app;draws;media' >/dev/null
cmake --build build-asan -j"$(nproc)"
(cd build-asan &&
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$(nproc)" --timeout 600 -E '^Lint[.]')

# The fuzz targets (readers of files and of what phones send) are built with clang, libFuzzer and
# AddressSanitizer, and each runs for a few seconds on its seeds and what it finds: a target that no longer
# builds, or a reader that crashes, fails the run here instead of rotting until the next fuzzing session.
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_BUILD_DIR="$PWD/build-fuzz" FUZZ_JOBS="$(nproc)" ./scripts/fuzz.sh 5
else
  echo "clang is not installed: the fuzz targets are not built"
fi
