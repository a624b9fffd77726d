#!/usr/bin/env bash
# The ten digit sounds of the on-screen keypad: each digit spoken in Mandarin, trimmed and levelled,
# mono 22.05 kHz 16-bit WAV. Writes assets/sounds/keypad/digit0.wav … digit9.wav.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/keypad
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for d in 0 1 2 3 4 5 6 7 8 9; do
  espeak-ng -v cmn -s 190 -p 55 -a 180 -w "$tmp/raw$d.wav" "$d"
  # Cut the silence espeak leaves around the word, so a key answers at once; level every digit alike and end
  # with a short fade so a quick run of keys never clicks.
  sox "$tmp/raw$d.wav" -r 22050 -c 1 -b 16 "$out/digit$d.wav" \
    silence 1 0.01 1% reverse silence 1 0.01 1% fade t 0.03 reverse norm -3 fade t 0.005
done
