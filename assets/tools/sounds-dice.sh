#!/usr/bin/env bash
# The dice screen's three recordings, played by file name: the rattle of dice rolling (looped while they
# roll), the win jingle and the no-win phrase. MP3, mono, 22 kHz.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/dice
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
RANDOM=1106 # the same clatter on every run

# Rattle: bone dice knocking on each other and on the felt. Short filtered noise bursts, each with its own
# pitch and strength, at uneven gaps; 1.4 s that loop without a seam (no click straddles the ends).
click() { # file centre-frequency seconds volume
  sox -n -r 22050 -c 1 "$1" synth "$3" noise bandpass "$2" 900 synth "$3" sine amod "$(( $2 / 3 ))" \
      fade q 0.001 "$3" "$(echo "$3*0.8" | bc -l)" vol "$4"
}
parts=()
total=0
i=0
while [ "$total" -lt 1330 ]; do
  gap=$(( 18 + RANDOM % 70 ))
  sox -n -r 22050 -c 1 "$tmp/g$i.wav" trim 0 "0.$(printf '%03d' "$gap")"
  freq=$(( 1800 + RANDOM % 2600 ))
  len=$(( 14 + RANDOM % 22 ))
  vol=$(echo "0.35 + $(( RANDOM % 60 )) / 100" | bc -l)
  click "$tmp/c$i.wav" "$freq" "0.$(printf '%03d' "$len")" "$vol"
  parts+=("$tmp/g$i.wav" "$tmp/c$i.wav")
  total=$(( total + gap + len ))
  i=$(( i + 1 ))
done
sox "${parts[@]}" "$tmp/rattle.wav"
sox "$tmp/rattle.wav" "$tmp/rattle_padded.wav" pad 0 "0.$(printf '%03d' $(( 1400 - total > 0 ? 1400 - total : 0 )))" \
    highpass 500 reverb 18 50 40 norm -2 trim 0 1.4
lame --quiet -m m -b 64 "$tmp/rattle_padded.wav" "$out/rolling.mp3"

# Win: a bright rising bell run (G C E G C'), a sparkling chord, then "恭喜您中奖了".
bell() { # file freq seconds
  sox -n -r 22050 -c 1 "$1" synth "$3" sine "$2" sine "$(echo "$2*2.76" | bc -l)" sine "$(echo "$2*5.4" | bc -l)" \
      remix - fade q 0.003 "$3" "$(echo "$3*0.9" | bc -l)" vol 0.5
}
bell "$tmp/b1.wav" 783.99 0.13
bell "$tmp/b2.wav" 1046.5 0.13
bell "$tmp/b3.wav" 1318.5 0.13
bell "$tmp/b4.wav" 1568.0 0.13
sox -n -r 22050 -c 1 "$tmp/chord.wav" synth 1.1 sine 1046.5 sine 1318.5 sine 1568 sine 2093 remix - \
    tremolo 9 25 fade q 0.005 1.1 0.9 vol 0.4
sox "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$tmp/b4.wav" "$tmp/chord.wav" "$tmp/jingle.wav" reverb 30 norm -2
espeak-ng -v cmn-latn-pinyin -s 150 -p 60 -w "$tmp/congrats.wav" "gong1 xi3 nin2 zhong4 jiang3 le5"
sox "$tmp/congrats.wav" -r 22050 -c 1 "$tmp/congrats22.wav" norm -1
sox "$tmp/jingle.wav" "$tmp/congrats22.wav" "$tmp/win.wav" pad 0 0.2
lame --quiet -m m -b 48 "$tmp/win.wav" "$out/win.mp3"

# No win: a soft falling two-note horn ("wah wah") and "下次再来".
horn() { # file from-to seconds
  sox -n -r 22050 -c 1 "$1" synth "$3" sawtooth "$2" sawtooth "$2" remix - lowpass 900 tremolo 5 20 \
      fade q 0.03 "$3" 0.15 vol 0.45
}
horn "$tmp/h1.wav" 392-370 0.42
horn "$tmp/h2.wav" 330-262 0.9
sox "$tmp/h1.wav" "$tmp/h2.wav" "$tmp/horn.wav" reverb 25 norm -3
espeak-ng -v cmn-latn-pinyin -s 140 -w "$tmp/next.wav" "xia4 ci4 zai4 lai2"
sox "$tmp/next.wav" -r 22050 -c 1 "$tmp/next22.wav" norm -2
sox "$tmp/horn.wav" "$tmp/next22.wav" "$tmp/nowin.wav" pad 0 0.2
lame --quiet -m m -b 48 "$tmp/nowin.wav" "$out/nowin.mp3"
