#!/usr/bin/env bash
# The number draw's sounds: the draw-time chime, the draw music (a short cheerful loop), the step-change
# sound, the closing fanfare, the 36 spoken characters 0-9 and A-Z, and the spoken closing line.
# All mono 22.05 kHz WAV, written to assets/sounds/number/. Safe to run again.
set -euo pipefail
out=assets/sounds/number
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fmt=(-r 22050 -c 1 -b 16)

# note NAME SECONDS [extra synth args] -> $tmp/NAME.wav: a plucked note with a soft bell overtone.
note() {
  local name=$1 len=$2 freq=$3
  sox -n "${fmt[@]}" "$tmp/$name.wav" synth "$len" pluck "$freq" synth "$len" sine mix "$freq" \
    fade 0.005 "$len" "$(echo "$len * 0.6" | bc -l)" gain -6
}

# Draw time: three rising bell strokes.
note c1 0.35 %12; note c2 0.35 %16; note c3 0.9 %19
sox "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "${fmt[@]}" "$out/draw_time.wav" reverb 30 norm -3

# Draw music: a bright major-key melody over a bass pulse, about 3.8 s, made to loop.
melody=(%12 %16 %19 %24 %19 %16 %14 %17 %21 %26 %21 %17 %16 %19 %23 %28 %24 %19 %16 %12 %14 %19 %23 %26)
parts=()
i=0
for n in "${melody[@]}"; do
  note "m$i" 0.16 "$n"
  parts+=("$tmp/m$i.wav")
  i=$((i + 1))
done
sox "${parts[@]}" "$tmp/melody.wav"
len=$(soxi -D "$tmp/melody.wav")
sox -n "${fmt[@]}" "$tmp/bass.wav" synth "$len" square %-12 square %-5 tremolo 5.2 90 gain -24
sox -m "$tmp/melody.wav" "$tmp/bass.wav" "${fmt[@]}" "$out/draw_music.wav" norm -4

# Step change: a quick upward sweep and a ding.
sox -n "${fmt[@]}" "$tmp/sweep.wav" synth 0.18 sine 600-1500 fade 0.01 0.18 0.08 gain -8
note ding 0.45 %24
sox "$tmp/sweep.wav" "$tmp/ding.wav" "${fmt[@]}" "$out/step_change.wav" norm -3

# Closing: a short fanfare.
note f1 0.14 %12; note f2 0.14 %16; note f3 0.14 %19; note f4 1.1 %24
sox "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/f3.wav" "$tmp/f4.wav" "${fmt[@]}" "$out/closing.wav" reverb 40 norm -3

# say TEXT VOICE NAME: spoken, trimmed of silence, mono 22.05 kHz.
say() {
  espeak-ng -v "$2" -s 150 -a 180 -w "$tmp/raw.wav" "$1"
  sox "$tmp/raw.wav" "${fmt[@]}" "$out/$3.wav" silence 1 0.01 1% reverse silence 1 0.01 1% reverse norm -2
}
for d in 0 1 2 3 4 5 6 7 8 9; do
  say "$d" cmn "say_$d"
done
for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
  say "$l" cmn "say_$l"
done
# "恭喜中奖" after the last character of a winner.
say "gong1 xi3 zhong4 jiang3" cmn-latn-pinyin say_end
# The class of a wall of winners drawn at once ("四等奖中奖名单" …): read instead of every number.
for c in "4 si4" "3 san1" "2 er4" "1 yi1"; do
  set -- $c
  say "$2 deng3 jiang3 zhong4 jiang3 ming2 dan1" cmn-latn-pinyin "say_class_$1"
done
