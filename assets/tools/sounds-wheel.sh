#!/usr/bin/env bash
# The wheel screen's two recordings: the win fanfare and the spoken request for the phone number.
# Both are MP3 (mono, 22 kHz), because the screen plays them by file name.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/wheel
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Fanfare: a rising brass-like arpeggio (C E G C'), then a held major chord with a shimmer on top.
note() { # name freq seconds
  sox -n -r 22050 -c 1 "$tmp/$1.wav" synth "$3" sawtooth "$2" sawtooth "$(echo "$2*2.005" | bc -l)" \
      remix - lowpass 2600 fade q 0.01 "$3" 0.06 vol 0.45
}
note n1 523.25 0.16
note n2 659.25 0.16
note n3 783.99 0.16
note n4 1046.5 0.24
sox -n -r 22050 -c 1 "$tmp/chord.wav" synth 1.3 sawtooth 523.25 sawtooth 659.25 sawtooth 783.99 sawtooth 1046.5 \
    remix - lowpass 3000 tremolo 6 30 fade q 0.02 1.3 0.6 vol 0.35
sox -n -r 22050 -c 1 "$tmp/bell.wav" synth 1.3 sine 2093 sine 2637 remix - fade q 0.005 1.3 1.2 vol 0.12
sox -m "$tmp/chord.wav" "$tmp/bell.wav" "$tmp/tail.wav"
sox "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" "$tmp/n4.wav" "$tmp/tail.wav" "$tmp/fanfare.wav" \
    reverb 35 norm -1
lame --quiet -m m -b 48 "$tmp/fanfare.wav" "$out/Winning.mp3"

# "请输入您的手机号码" in Mandarin.
espeak-ng -v cmn-latn-pinyin -s 150 -w "$tmp/ask.wav" "qing3 shu1 ru4 nin2 de5 shou3 ji1 hao4 ma3"
sox "$tmp/ask.wav" -r 22050 -c 1 "$tmp/ask22.wav" norm -1 pad 0.05 0.2
lame --quiet -m m -b 48 "$tmp/ask22.wav" "$out/inputphone.mp3"
