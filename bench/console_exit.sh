#!/usr/bin/env bash
# How long the process lives on after the console has disappeared, with a run's winners to save at the end.
#   bench/console_exit.sh [BUILD_DIR] [ROUNDS]
# Starts the program of BUILD_DIR under its own Xvfb display on a scratch data folder whose journal holds 200
# winners, closes it with SIGTERM (as a logout does) once it has painted, and prints per round: the time from the
# console's disappearance (PRIZEDRAW_TRACE_EXIT's "console gone") to the end of the process, and whether the
# winners reached the database.
set -euo pipefail

build="${1:-build}"
rounds="${2:-5}"
program="$build/prizedraw"
[[ -x "$program" ]] || { echo "no program at $program" >&2; exit 1; }
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
scratch="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done

for round in $(seq "$rounds"); do
  data="$scratch/data$round"
  mkdir -p "$data"
  {
    echo '["H","bench-exit",1]'
    for i in $(seq 200); do printf '["R","139%08d","转盘奖","电饭煲","2027-01-03T10:%02d:00"]\n' "$i" $((i % 60)); done
  } >"$data/Winrecord.journal"
  DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy PRIZEDRAW_DATA_DIR="$data" \
    PRIZEDRAW_TRACE_STARTUP=1 PRIZEDRAW_TRACE_EXIT=1 "$program" 2>"$data/stderr" &
  app=$!
  for _ in $(seq 300); do
    grep -q first-paint "$data/stderr" 2>/dev/null && break
    sleep 0.05
  done
  sleep 1
  kill -TERM "$app"
  wait "$app" || true
  end_ms=$(date +%s%3N)
  gone_ms=$(awk '/^exit console gone/ {print $4}' "$data/stderr")
  saved=$([[ -e "$data/Winrecord.journal" ]] && echo "journal left" || echo "saved")
  echo "round $round: console gone -> process end ${gone_ms:+$((end_ms - gone_ms))} ms ($saved)"
done
