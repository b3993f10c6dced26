#!/usr/bin/env bash
# Makes the example profiles in examples/: a layered earth with a conductive
# lens and a resistive block, its models written as a model file and its
# response (with 2 % Gaussian noise) as field data.
#
#   scripts/make_examples.sh [path/to/telvor1d-cli]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-}"
if [ -z "$cli" ]; then
  for c in "$root"/build*/cli/telvor1d-cli; do [ -x "$c" ] && cli="$c" && break; done
fi
[ -x "$cli" ] || { echo "telvor1d-cli not found; pass its path" >&2; exit 1; }
cli="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# make NAME STATIONS DX HEIGHT R1 R2 STYLE SEED LOWEST-FREQUENCY
make_profile() {
  local name=$1 n=$2 dx=$3 height=$4 r1=$5 r2=$6 style=$7 seed=$8 flo=$9
  awk -v n="$n" -v dx="$dx" -v flo="$flo" -v h="$height" -v r1="$r1" -v r2="$r2" -v style="$style" \
      -v tvd="$work/$name.tvd" -v tvx="$work/$name.tvx" '
    function sig3(v) { return sprintf("%.3g", v) + 0 }
    function zeros(k,   s, i) { s = "0"; for (i = 1; i < k; i++) s = s " 0"; return s }
    function join(a, k,   s, i) { s = a[1]; for (i = 2; i <= k; i++) s = s " " a[i]; return s }
    # Appends a layer (resistivity, permittivity, bottom depth; bottom 0 = half-space).
    function layer(rho, eps, bottom) {
      if (bottom > 0 && bottom - top < 0.05) return
      nl++; R[nl] = rho; E[nl] = eps
      if (bottom > 0) { T[nl] = sig3(bottom - top); top += T[nl] }
    }
    BEGIN {
      pi = atan2(0, -1); L = (n - 1) * dx
      printf "%s %s %s %d\n", h, r1, r2, style > tvd
      line = "fr"; c1 = ""; c2 = ""
      for (i = 0; i < 16; i++) {
        f = sig3(flo * 10 ^ (3 * i / 15))
        c = sig3(1e6 * (1e4 / f) ^ 1.5)
        line = line " " f; c1 = c1 (i ? " " : "") c; c2 = c2 (i ? " " : "") 8 * c
      }
      print line > tvd; print c1 > tvd; print c2 > tvd
      print tvd > tvx; print n > tvx
      for (s = 0; s < n; s++) {
        x = s * dx; u = x / L
        elev = sprintf("%.1f", 100 + 3 * sin(2 * pi * 1.5 * u))
        printf "{\n%d\n%s %s\n}\n", s + 1, x, elev > tvd

        nl = 0; top = 0; delete R; delete E; delete T
        # Shallow enough that every layer fits the default thickness range
        # (at most 3 m), so default start models and limits can fit the data.
        soil = 0.9 + 0.4 * sin(2 * pi * u)               # topsoil 0.5-1.3 m
        lensHalf = 0.12 * L; lensX = 0.35 * L
        lens = (x - lensX) ^ 2 < lensHalf ^ 2 ? 2 * sqrt(1 - ((x - lensX) / lensHalf) ^ 2) : 0
        block = u >= 0.68 && u <= 0.82
        layer(150, 8, soil)
        if (block) {
          layer(2000, 4, 3.5)                            # resistive block to 3.5 m
        } else if (lens > 0.3) {
          layer(25, 15, 1.8)
          layer(3, 25, 1.8 + lens)                       # conductive lens from 1.8 m
        }
        layer(25, 15, 4.5)                               # clay to 4.5 m
        layer(600, 5, 0)                                 # basement
        d[1] = 0; for (k = 2; k <= nl; k++) d[k] = d[k - 1] + T[k - 1]
        print "{" > tvx; print s + 1 > tvx
        print join(R, nl) > tvx; print zeros(2 * nl) > tvx; print zeros(2 * nl) > tvx; print zeros(nl) > tvx
        print join(E, nl) > tvx; print zeros(2 * nl) > tvx; print zeros(2 * nl) > tvx; print zeros(nl) > tvx
        print join(T, nl - 1) > tvx; print zeros(2 * nl - 2) > tvx; print zeros(2 * nl - 2) > tvx
        print zeros(nl - 1) > tvx
        print join(d, nl) > tvx; print zeros(2 * nl) > tvx; print zeros(2 * nl) > tvx; print zeros(nl) > tvx
        print "}" > tvx
      }
    }'
  (cd "$root/examples" && "$cli" synth "$work/$name.tvx" -o "$name.tvd" --noise 2 --seed "$seed" \
     --model-out "$name.tvx")
  # The model file names its data file beside it, wherever the examples go.
  sed -i "1s|.*|$name.tvd|" "$root/examples/$name.tvx"
}

make_profile profile_reim 40 10 1 10 20 0 11 30
make_profile profile_modphase 25 20 0 8 16 1 12 100
