#!/usr/bin/env bash
# Writes the bundled demo recordings demo/wav/demo-NN.wav (8000 Hz, 16-bit,
# mono): two or three short English sentences with pauses between them and
# light white noise throughout, and demo/speech-times.txt listing where the
# speech lies ("file start_s end_s" per sentence). Run once; the results are
# kept in the repository, so the demo needs neither espeak-ng nor sox.
set -euo pipefail
cd "$(dirname "$0")/.."
out=demo/wav
times=demo/speech-times.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
: > "$times"

rate=8000
# silence of $2 seconds into $1
pause() { sox -n -r $rate -b 16 -c 1 "$1" trim 0 "$2"; }
# one sentence $3 in voice $2 at speed $4, tightly trimmed, into $1
sentence() {
  espeak-ng -v "$2" -s "$4" -w "$tmp/raw.wav" "$3"
  sox "$tmp/raw.wav" -r $rate -b 16 -c 1 "$1" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse
}

# file voice speed | lead pause | sentence | pause | sentence [| pause | sentence] | tail pause
make() {
  local name=$1 voice=$2 speed=$3
  shift 3
  local parts=() t=0 i=0
  while [ $# -gt 0 ]; do
    local p="$tmp/p$i.wav"
    if [[ $1 =~ ^[0-9.]+$ ]]; then
      pause "$p" "$1"
    else
      sentence "$p" "$voice" "$1" "$speed"
      local d
      d=$(soxi -D "$p")
      awk -v f="$name" -v a="$t" -v d="$d" 'BEGIN { printf "%s %.3f %.3f\n", f, a, a + d }' >> "$times"
    fi
    t=$(awk -v a="$t" -v d="$(soxi -D "$p")" 'BEGIN { printf "%.6f", a + d }')
    parts+=("$p")
    i=$((i + 1))
    shift
  done
  sox "${parts[@]}" "$tmp/clean.wav"
  local total
  total=$(soxi -D "$tmp/clean.wav")
  sox -R -n -r $rate -b 16 -c 1 "$tmp/noise.wav" synth "$total" whitenoise vol 0.003
  sox -R -m -v 1 "$tmp/clean.wav" -v 1 "$tmp/noise.wav" -b 16 -D "$out/$name"
}

make demo-01.wav en 165 0.6 "Good morning, this is the first demo recording." 1.0 \
  "The detector should find two sentences here." 0.7
make demo-02.wav en-us+f2 150 0.9 "Please read the numbers one, two, three." 1.4 \
  "Then wait for the signal." 0.8
make demo-03.wav en+m3 175 0.5 "Speech and silence take turns." 0.9 \
  "Short pauses inside a sentence are not silence." 1.2 "That is all." 0.6
make demo-04.wav en-gb-x-rp 140 1.1 "A quiet room, a clear voice and a little noise." 0.8
