#!/usr/bin/env bash
# Times each step of scripts/demo-data: prepares the demo resources into a fresh folder RUNS times
# and prints the least, median and greatest time of every step. The first run on a machine also
# installs proj-data (and npm, where missing) and fills npm's cache; later runs fetch from there.
# Usage: bench/demo_data.sh [RUNS]   (RUNS defaults to 5)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for ((i = 0; i < runs; i++)); do
  rm -rf "$tmp/out"
  t0=$(date +%s%N)
  "$root/scripts/demo-data" "$tmp/out" >"$tmp/run" || { cat "$tmp/run"; exit 1; }
  t1=$(date +%s%N)
  # "demo data: <what> (<seconds> s)": the step is named by the file it wrote.
  sed -n 's/^demo data: \([^ ]*\) .*(\([0-9.]*\) s)$/\1 \2/p' "$tmp/run" >>"$tmp/steps"
  echo "all $(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f", ns / 1e9 }')" >>"$tmp/steps"
done

echo "step: least / median / greatest seconds over $runs runs"
for step in $(awk '!seen[$1]++ { print $1 }' "$tmp/steps"); do
  awk -v s="$step" '$1 == s { print $2 }' "$tmp/steps" | sort -g |
    awk -v s="$step" '{ v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%s: %.2f / %.2f / %.2f\n", s, v[1], m, v[NR] }'
done
