#!/usr/bin/env bash
# The console's start to first paint against a bare Qt 800×400 window started the same way: to the first paint
# (the window's own paint event) and to the first whole frame (its controls painted too, with their fonts, and
# handed to the display).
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

# One start: prints the milliseconds from exec to the first-paint line and to the first-frame line.
start_once() {
  local platform="$1"
  shift
  local err="$scratch/stderr"
  : >"$err"
  local start
  start=$(date +%s%3N)
  DISPLAY="$display" QT_QPA_PLATFORM="$platform" SDL_AUDIODRIVER=dummy PRIZEDRAW_TRACE_STARTUP=1 "$@" 2>"$err" &
  local pid=$!
  local paint="" frame=""
  for _ in $(seq 400); do
    paint=$(awk '/^first-paint-epoch-ms/ {print $2; exit}' "$err")
    frame=$(awk '/^first-frame-epoch-ms/ {print $2; exit}' "$err")
    [[ -n "$paint" && -n "$frame" ]] && break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n "$paint" && -n "$frame" ]] || { echo "no first paint" >&2; cat "$err" >&2; return 1; }
  echo "$((paint - start)) $((frame - start))"
}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

ratio() { awk -v c="$1" -v b="$2" 'BEGIN {printf "%.2f", c / b}'; }

for platform in offscreen xcb; do
  bare_paint=() bare_frame=() console_paint=() console_frame=()
  for i in $(seq "$runs"); do
    read -r p f <<<"$(start_once "$platform" "$bare")"
    bare_paint+=("$p") bare_frame+=("$f")
    data="$scratch/data-$platform-$i"
    mkdir -p "$data"
    cp "$console" "$data/prizedraw"
    read -r p f <<<"$(PRIZEDRAW_DATA_DIR="$data" start_once "$platform" "$data/prizedraw")"
    console_paint+=("$p") console_frame+=("$f")
  done
  bp=$(printf '%s\n' "${bare_paint[@]}" | median) cp=$(printf '%s\n' "${console_paint[@]}" | median)
  bf=$(printf '%s\n' "${bare_frame[@]}" | median) cf=$(printf '%s\n' "${console_frame[@]}" | median)
  echo "$platform first paint: bare window ${bp} ms (${bare_paint[*]}), console ${cp} ms (${console_paint[*]}), ratio $(ratio "$cp" "$bp")"
  echo "$platform first frame: bare window ${bf} ms (${bare_frame[*]}), console ${cf} ms (${console_frame[*]}), ratio $(ratio "$cf" "$bf")"
done
