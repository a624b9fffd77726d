#!/usr/bin/env bash
# The egg screen's crack: a sharp snap of the shell, a dull knock of the hammer and a shower of falling shards.
# MP3 (mono, 22 kHz), because the screen plays it by file name. The fanfare is the wheel's Winning.mp3.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/egg
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sox -n -r 22050 -c 1 "$tmp/knock.wav" synth 0.22 sine 95:55 fade q 0.002 0.22 0.2 vol 0.9
sox -n -r 22050 -c 1 "$tmp/snap.wav" synth 0.09 whitenoise highpass 1800 fade q 0.001 0.09 0.085 vol 0.8
sox -n -r 22050 -c 1 "$tmp/snap2.wav" synth 0.06 whitenoise bandpass 3200 1200h fade q 0.001 0.06 0.055 vol 0.7 \
    pad 0.05
# Shards: short bright pings, each a little later and softer.
pings=()
i=0
for f in 3100 2600 3700 2900 4200 3300 2400; do
  sox -n -r 22050 -c 1 "$tmp/ping$i.wav" synth 0.12 sine "$f" sine "$(echo "$f*1.51" | bc -l)" remix - \
      fade q 0.002 0.12 0.11 vol "$(echo "0.32-$i*0.035" | bc -l)" pad "$(echo "0.09+$i*0.045" | bc -l)"
  pings+=("$tmp/ping$i.wav")
  i=$((i + 1))
done
sox -m "$tmp/knock.wav" "$tmp/snap.wav" "$tmp/snap2.wav" "${pings[@]}" "$tmp/crack.wav" reverb 20 norm -1 \
    pad 0 0.1
lame --quiet -m m -b 64 "$tmp/crack.wav" "$out/Broken.mp3"
