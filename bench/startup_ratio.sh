#!/usr/bin/env bash
# The console's start to first paint against a bare Qt 800×400 window started the same way.
#   bench/startup_ratio.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a Release build with -DPRIZEDRAW_BENCH=ON (it holds prizedraw and bench/bare_window). The two
# programs start alternately, RUNS times each (default 7), offscreen and under a virtual X display; each console
# start runs from a fresh data folder. Prints the medians and their ratio per platform.
# PRIZEDRAW_BENCH_DISPLAY chooses the virtual X display (":88"); a random one otherwise.
set -euo pipefail

build="${1:-build-rel}"
runs="${2:-7}"
console="$build/prizedraw"
bare="$build/bench/bare_window"
[[ -x "$console" && -x "$bare" ]] || { echo "need $console and $bare (a Release build with -DPRIZEDRAW_BENCH=ON)" >&2; exit 1; }

scratch="$(mktemp -d)"
display="${PRIZEDRAW_BENCH_DISPLAY:-:$((90 + RANDOM % 100))}"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done

# One start: prints the milliseconds from exec to the first-paint line.
start_once() {
  local platform="$1"
  shift
  local err="$scratch/stderr"
  : >"$err"
  local start
  start=$(date +%s%3N)
  DISPLAY="$display" QT_QPA_PLATFORM="$platform" SDL_AUDIODRIVER=dummy PRIZEDRAW_TRACE_STARTUP=1 "$@" 2>"$err" &
  local pid=$!
  local paint=""
  for _ in $(seq 400); do
    paint=$(awk '/^first-paint-epoch-ms/ {print $2; exit}' "$err")
    [[ -n "$paint" ]] && break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n "$paint" ]] || { echo "no first paint" >&2; cat "$err" >&2; return 1; }
  echo $((paint - start))
}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

for platform in offscreen xcb; do
  bare_times=()
  console_times=()
  for i in $(seq "$runs"); do
    bare_times+=("$(start_once "$platform" "$bare")")
    data="$scratch/data-$platform-$i"
    mkdir -p "$data"
    cp "$console" "$data/prizedraw"
    console_times+=("$(PRIZEDRAW_DATA_DIR="$data" start_once "$platform" "$data/prizedraw")")
  done
  b=$(printf '%s\n' "${bare_times[@]}" | median)
  c=$(printf '%s\n' "${console_times[@]}" | median)
  echo "$platform: bare window ${b} ms (${bare_times[*]}), console ${c} ms (${console_times[*]}), ratio $(awk -v c="$c" -v b="$b" 'BEGIN {printf "%.2f", c / b}')"
done
