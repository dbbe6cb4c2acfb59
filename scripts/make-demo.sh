#!/usr/bin/env bash
# Prepares a working folder for the program: the demo model's four files
# directly in DIR (the program loads its model from its current folder) and
# the demo recordings in DIR/wav (the folder it lists at start-up).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)/demo"
dir=$1
mkdir -p "$dir/wav"
for f in HCLG.fst final.raw mfcc.conf post_output.vec; do
  cp "$src/model/$f" "$dir/$f"
done
cp "$src"/wav/*.wav "$dir/wav/"
echo "Demo folder ready: $dir"
