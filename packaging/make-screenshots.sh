#!/usr/bin/env bash
# Takes the screenshots the package ships (packaging/screenshots/console.png and wheel.png) with our own tool: the
# real console on a fresh data folder, the wheel set up and started through its controls. Run it again after a change
# to the console or the wheel screen.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-screenshots
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRIZEDRAW_TESTS=OFF -DPRIZEDRAW_SCREENSHOT_TOOL=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target screenshot-tool
QT_QPA_PLATFORM=offscreen "$build/screenshot-tool" packaging/screenshots
