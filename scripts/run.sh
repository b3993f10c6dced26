#!/usr/bin/env bash
# Builds the program and opens the bundled sample profile in the desktop
# program. Without a display it interprets the profile headlessly instead:
# start models and model errors, inversion of every station, and pictures of
# the observed pseudo-section and the inverted model section in out/ (for the
# examples also the section of the true model, to compare).
#   scripts/run.sh [PROFILE.tvd|MODEL.tvx|PROJECT.telpr]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target telvor1d-cli telvor1d >/dev/null

cli=build/cli/telvor1d-cli
sample=${1:-examples/profile_reim.tvd}
name=$(basename "${sample%.*}")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${TELVOR_HEADLESS:-}" ]; then
  exec build/app/telvor1d "$sample"
fi

mkdir -p out
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The focused style, each station starting from the one inverted before it,
# keeps the layers sharp and laterally consistent: on the examples it puts the
# conductive lens and the resistive block where they are. The default style
# fits the data as closely but hides both behind equivalent deep models.
style=${TELVOR_STYLE:-focused}
profile_style=${TELVOR_PROFILE_STYLE:-previous}

"$cli" info "$sample"
echo
"$cli" invert "$sample" -o "out/$name-inverted.tvx" --style "$style" --profile-style "$profile_style"
"$cli" render "$sample" --pseudo-section apparent -o "out/$name-pseudo-section.png"
# The examples' model files hold the models their data were made from: their
# section is drawn beside the inverted one, both on one colour scale.
truth="${sample%.*}.tvx"
scale=()
if [ "$(cd "$(dirname "$sample")" && pwd)" = "$PWD/examples" ] && [ -f "$truth" ]; then
  scale=(--range 2 5000)
  "$cli" render "$truth" --model-section resistivity --mode layered "${scale[@]}" \
    -o "out/$name-true-model-section.png"
fi
"$cli" render "out/$name-inverted.tvx" --model-section resistivity --mode layered "${scale[@]}" \
  -o "out/$name-model-section.png"
