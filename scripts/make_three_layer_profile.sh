#!/usr/bin/env bash
# Makes a synthetic profile for checking the inversion styles: 20 stations over
# the same three-layer earth (100 / 10 / 300 Ohm m, the conductor from 2 to
# 4 m), 16 frequencies from 316 Hz to 100 kHz, 2 % Gaussian noise; the set-up
# on the ground (height 0) with re/im components unless told otherwise. Writes
# three_layer.tvd (field data) and three_layer.tvx (the true models) into the
# output folder.
#
#   scripts/make_three_layer_profile.sh OUTPUT-FOLDER [telvor1d-cli] [seed] [height] [0 re/im | 1 module/phase]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?output folder}"
cli="${2:-}"
seed="${3:-5}"
height="${4:-0}"
style="${5:-0}"
if [ -z "$cli" ]; then
  for c in "$root"/build*/cli/telvor1d-cli; do [ -x "$c" ] && cli="$c" && break; done
fi
[ -x "$cli" ] || { echo "telvor1d-cli not found; pass its path" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk -v h="$height" -v style="$style" -v tvd="$work/three_layer.tvd" -v tvx="$work/three_layer.tvx" '
  function sig3(v) { return sprintf("%.3g", v) + 0 }
  function zeros(k,   s, i) { s = "0"; for (i = 1; i < k; i++) s = s " 0"; return s }
  BEGIN {
    print h, 10, 20, style > tvd
    line = "fr"; c1 = ""; c2 = ""
    for (i = 0; i < 16; i++) {
      f = sig3(316.2 * 10 ^ (2.5 * i / 15))
      c = sig3(1e6 * (1e4 / f) ^ 1.5)
      line = line " " f; c1 = c1 (i ? " " : "") c; c2 = c2 (i ? " " : "") 8 * c
    }
    print line > tvd; print c1 > tvd; print c2 > tvd
    print tvd > tvx; print 20 > tvx
    for (s = 0; s < 20; s++) {
      printf "{\n%d\n%d 100\n}\n", s + 1, 10 * s > tvd
      print "{" > tvx; print s + 1 > tvx
      print "100 10 300" > tvx; print zeros(6) > tvx; print zeros(6) > tvx; print zeros(3) > tvx
      print "8 15 5" > tvx; print zeros(6) > tvx; print zeros(6) > tvx; print zeros(3) > tvx
      print "2 2" > tvx; print zeros(4) > tvx; print zeros(4) > tvx; print zeros(2) > tvx
      print "0 2 4" > tvx; print zeros(6) > tvx; print zeros(6) > tvx; print zeros(3) > tvx
      print "}" > tvx
    }
  }'
(cd "$out" && "$cli" synth "$work/three_layer.tvx" -o three_layer.tvd --noise 2 --seed "$seed" \
   --model-out three_layer.tvx)
sed -i "1s|.*|three_layer.tvd|" "$out/three_layer.tvx"
