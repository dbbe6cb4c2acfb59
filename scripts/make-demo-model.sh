#!/usr/bin/env bash
# Writes the bundled demo model folder demo/model/: "final.raw", "HCLG.fst",
# "mfcc.conf" and "post_output.vec". Run once; the results are kept in the
# repository. Needs awk and OpenFst's fstcompile.
#
# The network is a loudness detector, not a trained model: it reads the
# default 13 MFCCs with energy (C0 = log frame energy) at 8000 Hz, averages C0
# over five frames (t-2 .. t+2) and prefers speech by (mean C0 - threshold)
# nats. On the demo recordings the noise frames lie near 11.5 and speech
# frames near 20 (median), so a threshold of 14 sits clear of the noise.
#
# The decoding graph keeps every segment at least 30 frames long (0.3 s):
# states 1..30 are a chain of silence frames that loops on 30, states
# 31..60 a chain of speech frames that loops on 60; a change costs -ln 0.1,
# the first frame either way -ln 0.5, and every state but the start is final
# with -ln 0.5. Input label 1 reads network output 0 (non-speech), label 2
# output 1 (speech); output labels are the same.
set -euo pipefail
cd "$(dirname "$0")/.."
out=demo/model
mkdir -p "$out"
threshold=14
min_frames=30

printf -- '--sample-frequency=8000\n--dither=0\n' > "$out/mfcc.conf"
# Equal class totals: the prior correction changes nothing.
printf ' [ 1000 1000 ]\n' > "$out/post_output.vec"

awk -v thr="$threshold" '
function row(energy_weight,   s, o, d) {
  s = " "
  for (o = 0; o < 5; o++)
    for (d = 0; d < 13; d++)
      s = s " " (d == 0 ? energy_weight : 0)
  return s
}
BEGIN {
  print "<Nnet3> "
  print "input-node name=input dim=13"
  print "component-node name=energy component=energy input=Append(Offset(input, -2), Offset(input, -1), input, Offset(input, 1), Offset(input, 2))"
  print "component-node name=output.log-softmax component=output.log-softmax input=energy"
  print "output-node name=output input=output.log-softmax objective=linear"
  print ""
  print "<NumComponents> 2 "
  print "<ComponentName> energy <FixedAffineComponent> <LinearParams>  ["
  print row(0)
  print row(0.2) " ]"
  printf "<BiasParams>  [ 0 %s ]\n", -thr
  print "</FixedAffineComponent> "
  print "<ComponentName> output.log-softmax <LogSoftmaxComponent> <Dim> 2 <ValueAvg>  [ ]"
  print "<DerivAvg>  [ ]"
  print "<Count> 0 <OderivRms>  [ ]"
  print "<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 </LogSoftmaxComponent> "
  print "</Nnet3> "
}' > "$out/final.raw"

awk -v n="$min_frames" '
BEGIN {
  half = -log(0.5); change = -log(0.1)
  sil_last = n; sp_first = n + 1; sp_last = 2 * n
  printf "0 1 1 1 %.10f\n", half
  printf "0 %d 2 2 %.10f\n", sp_first, half
  for (s = 1; s < sil_last; s++) printf "%d %d 1 1 0\n", s, s + 1
  printf "%d %d 1 1 0\n", sil_last, sil_last
  printf "%d %d 2 2 %.10f\n", sil_last, sp_first, change
  for (s = sp_first; s < sp_last; s++) printf "%d %d 2 2 0\n", s, s + 1
  printf "%d %d 2 2 0\n", sp_last, sp_last
  printf "%d 1 1 1 %.10f\n", sp_last, change
  for (s = 1; s <= sp_last; s++) printf "%d %.10f\n", s, half
}' | fstcompile --keep_state_numbering > "$out/HCLG.fst"
