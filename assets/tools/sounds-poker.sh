#!/usr/bin/env bash
# The poker screen's spin sound: the ratchet of a turning dial, a wooden click every 80 ms over a soft whoosh,
# 1.2 s long and seamless, so the screen can loop it while the pointers turn. WAV (mono, 22 kHz), played from
# memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/poker
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One click: a short plucked tone with a noise transient, then silence to fill its 80 ms slot.
sox -n -r 22050 -c 1 "$tmp/tone.wav" synth 0.03 pluck 1650 fade q 0.001 0.03 0.025 vol 0.8
sox -n -r 22050 -c 1 "$tmp/snap.wav" synth 0.008 whitenoise highpass 2500 fade q 0.001 0.008 0.006 vol 0.5
sox -m "$tmp/tone.wav" "$tmp/snap.wav" "$tmp/click.wav" pad 0 0.05 trim 0 0.08
# Fifteen clicks, every third a little brighter, like the pegs of a wheel.
files=()
for i in $(seq 0 14); do
  if [ $((i % 3)) -eq 0 ]; then
    sox "$tmp/click.wav" "$tmp/c$i.wav" pitch 200 vol 1.1
  else
    cp "$tmp/click.wav" "$tmp/c$i.wav"
  fi
  files+=("$tmp/c$i.wav")
done
sox "${files[@]}" "$tmp/clicks.wav"
# The whoosh: band-limited pink noise swelling and falling once per loop, so the loop point is silent in it.
sox -n -r 22050 -c 1 "$tmp/air.wav" synth 1.2 pinknoise bandpass 900 600 fade h 0.6 1.2 0.6 vol 0.18
sox -m "$tmp/clicks.wav" "$tmp/air.wav" -b 16 "$out/spin.wav" norm -3
