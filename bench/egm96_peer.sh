#!/usr/bin/env bash
# Times our EGM96 heights against GeographicLib's `Gravity -n egm96 -H` (Debian package
# geographiclib-tools, not a dependency of the project) on the same points, and compares the
# heights. The time per point of each program is (time for N points - time for 1 point) / (N - 1),
# so that loading the model does not count; the two programs take turns, and the best of the runs
# counts, so that a busy moment of the machine costs both alike.
# Usage: bench/egm96_peer.sh [N]   (build first; N defaults to 10000, $RUNS to 5)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVANE_BUILD:-$root/build}"
count="${1:-10000}"
runs="${RUNS:-5}"

command -v Gravity >/dev/null || {
  echo "Gravity not found (apt-get install geographiclib-tools)" >&2
  exit 1
}

# GeographicLib's form of the project's EGM96 files: its model description, and the binary
# coefficients written by tools/egm96_to_gravity.
gravity="$build/bench-data/gravity"
mkdir -p "$gravity"
cat >"$gravity/egm96.egm" <<'EGM'
EGMF-1
Name            egm96
Description     Earth Gravity Model 1996
ReleaseDate     1997-01-01
ModelRadius     6378137
ModelMass       3986004.418e8
AngularVelocity 7292115e-11
ReferenceRadius 6378137
ReferenceMass   3986004.418e8
Flattening      1/298.257223563
HeightOffset    -0.53
CorrectionMultiplier 0.01
ID              EGM1996A
EGM
"$build/tools/egm96_to_gravity" "$root/data/egm96" "$root/data/corrcoef" "$gravity/egm96.egm.cof"

ours=("$build/bench/egm96_heights")
peer=(Gravity -n egm96 -d "$gravity" -H -p 8)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
awk -v n="$count" 'BEGIN { srand(1); for (i = 0; i < n; i++)
  printf "%.7f %.7f\n", -90 + 180 * rand(), 360 * rand() }' >"$tmp/points"
head -n 1 "$tmp/points" >"$tmp/one"

# Wall time in nanoseconds of one run of a command reading $1 and writing $2.
run_once() {
  local input="$1" out="$2" t0 t1
  shift 2
  t0=$(date +%s%N)
  "$@" <"$input" >"$out"
  t1=$(date +%s%N)
  echo $((t1 - t0))
}

declare -A best=()
keep_best() {
  if [[ -z "${best[$1]:-}" ]] || (($2 < best[$1])); then best[$1]=$2; fi
}
for ((i = 0; i < runs; i++)); do
  keep_best ours_one "$(run_once "$tmp/one" /dev/null "${ours[@]}")"
  keep_best peer_one "$(run_once "$tmp/one" /dev/null "${peer[@]}")"
  keep_best ours_all "$(run_once "$tmp/points" "$tmp/ours" "${ours[@]}")"
  keep_best peer_all "$(run_once "$tmp/points" "$tmp/peer" "${peer[@]}")"
done

awk -v n="$count" -v o1="${best[ours_one]}" -v oa="${best[ours_all]}" \
  -v p1="${best[peer_one]}" -v pa="${best[peer_all]}" 'BEGIN {
  o = (oa - o1) / (n - 1) / 1000; p = (pa - p1) / (n - 1) / 1000
  printf "points: %d, best of '"$runs"' runs each\n", n
  printf "ours: %.1f ms for 1 point, %.1f ms for all, %.1f us per point\n", o1 / 1e6, oa / 1e6, o
  printf "peer: %.1f ms for 1 point, %.1f ms for all, %.1f us per point\n", p1 / 1e6, pa / 1e6, p
  printf "ratio per point (ours / peer): %.2f\n", o / p
}'
paste "$tmp/ours" "$tmp/peer" | awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > max) max = d; sum += d }
  END { printf "heights: largest difference %.3g m, mean %.3g m over %d points\n", max, sum / NR, NR }'
