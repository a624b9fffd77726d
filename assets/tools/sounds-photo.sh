#!/usr/bin/env bash
# The photo screen's sounds: the camera shutter of a sign-in, the looping music while the photos roll, and
# the closing chime of the draw. WAV (mono, 22 kHz), played from memory as the screen's sound.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/photo
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Shutter: a sharp click of filtered noise, a short mechanical whirr, a second softer click.
sox -n -r 22050 -c 1 "$tmp/click1.wav" synth 0.018 whitenoise highpass 2500 fade q 0.001 0.018 0.012 vol 0.6
sox -n -r 22050 -c 1 "$tmp/whirr.wav" synth 0.07 brownnoise bandpass 900 400 tremolo 90 80 fade q 0.005 0.07 0.02 vol 0.5
sox -n -r 22050 -c 1 "$tmp/click2.wav" synth 0.025 whitenoise highpass 1800 fade q 0.001 0.025 0.018 vol 0.6
sox "$tmp/click1.wav" "$tmp/whirr.wav" "$tmp/click2.wav" "$out/shutter.wav" reverb 15 channels 1 norm -2 pad 0 0.05

# Roll music: a bright four-bar loop of marimba-like plucks over a bass, 120 beats per minute.
pluck() { # file freq seconds volume
  sox -n -r 22050 -c 1 "$1" synth "$3" pluck "$2" fade q 0.002 "$3" 0.05 vol "$4"
}
notes=(523.25 659.25 783.99 659.25 587.33 698.46 880.00 698.46 523.25 659.25 783.99 1046.5 783.99 659.25 587.33 493.88)
bass=(130.81 174.61 130.81 196.00)
parts=()
for i in "${!notes[@]}"; do
  pluck "$tmp/n$i.wav" "${notes[$i]}" 0.25 0.5
  parts+=("$tmp/n$i.wav")
done
sox "${parts[@]}" "$tmp/melody.wav"
bparts=()
for i in "${!bass[@]}"; do
  sox -n -r 22050 -c 1 "$tmp/b$i.wav" synth 1.0 triangle "${bass[$i]}" fade q 0.01 1.0 0.2 vol 0.35
  bparts+=("$tmp/b$i.wav")
done
sox "${bparts[@]}" "$tmp/bass.wav"
sox -n -r 22050 -c 1 "$tmp/tick.wav" synth 0.03 whitenoise highpass 6000 fade q 0.001 0.03 0.02 vol 0.25 pad 0 0.22
sox "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/ticks1.wav"
sox "$tmp/ticks1.wav" "$tmp/ticks1.wav" "$tmp/ticks1.wav" "$tmp/ticks1.wav" "$tmp/ticks.wav"
sox -m "$tmp/melody.wav" "$tmp/bass.wav" "$tmp/ticks.wav" "$out/draw_music.wav" norm -3

# Closing: a rising bell arpeggio that rings out.
for f in 783.99 987.77 1174.66 1567.98; do
  sox -n -r 22050 -c 1 "$tmp/c$f.wav" synth 0.16 sine "$f" sine "$(echo "$f*2.01" | bc -l)" remix - fade q 0.005 0.16 0.08 vol 0.4
done
sox -n -r 22050 -c 1 "$tmp/ring.wav" synth 1.6 sine 1567.98 sine 1975.53 sine 2349.32 remix - fade q 0.005 1.6 1.5 vol 0.35
sox "$tmp/c783.99.wav" "$tmp/c987.77.wav" "$tmp/c1174.66.wav" "$tmp/c1567.98.wav" "$tmp/ring.wav" "$out/closing.wav" \
    reverb 40 channels 1 norm -2
