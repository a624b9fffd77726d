#!/usr/bin/env bash
# Start-up time to the console's first paint and the idle cost of the console, also with the voice schedule running.
#   bench/console_idle.sh [BUILD_DIR] [IDLE_SECONDS]
# Runs the program of BUILD_DIR (a Release build with -DPRIZEDRAW_BENCH=ON) under its own Xvfb display, from a
# scratch copy so that the settings file it writes lands in a temporary folder. Prints:
#   first paint after start (ms), CPU of one core while idle (%), resident memory (MB);
# then, when the build has ConsoleIdleBench, the whole console idle for IDLE_SECONDS with the voice schedule off and
# running (on the mode page or the voice page, before and after a scheduled voice has played), in % of one core.
# The machine should be otherwise idle: the load average is printed with each figure.
set -euo pipefail

build="${1:-/work/main/build-release4}"
idle="${2:-30}"
program="$build/prizedraw"
[[ -x "$program" ]] || { echo "no program at $program" >&2; exit 1; }

scratch="$(mktemp -d)"
cp "$program" "$scratch/prizedraw"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done

start_ms=$(date +%s%3N)
DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy PRIZEDRAW_TRACE_STARTUP=1 \
  "$scratch/prizedraw" 2>"$scratch/stderr" &
app=$!

paint_ms=""
for _ in $(seq 100); do
  paint_ms=$(awk '/^first-paint-epoch-ms/ {print $2; exit}' "$scratch/stderr")
  [[ -n "$paint_ms" ]] && break
  sleep 0.05
done
[[ -n "$paint_ms" ]] || { echo "no first paint within 5 s" >&2; cat "$scratch/stderr" >&2; exit 1; }
cpu_ms=$(awk '/^first-paint-epoch-ms/ {print $4; exit}' "$scratch/stderr")
echo "first paint after start: $((paint_ms - start_ms)) ms wall, ${cpu_ms} ms of CPU (load average $(cut -d' ' -f1 /proc/loadavg))"

# Let start-up settle, then count the CPU ticks spent over the idle period.
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$idle"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$idle" \
  'BEGIN {printf "idle CPU over %d s: %.2f %% of one core (%d ticks)\n", s, 100 * t / (hz * s), t}'
awk '/^VmRSS/ {printf "resident memory: %.1f MB\n", $2 / 1024}' "/proc/$app/status"

# The voice schedule has no file and no command line: ConsoleIdleBench builds the same console in its own process,
# fills the playlist through the voice page and starts the schedule, then measures as above.
if [[ -x "$build/bench/ConsoleIdleBench" ]]; then
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  echo "console idle with the voice schedule (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy PRIZEDRAW_IDLE_SECONDS="$idle" \
    "$build/bench/ConsoleIdleBench" --benchmark_counters_tabular=true 2>/dev/null
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
