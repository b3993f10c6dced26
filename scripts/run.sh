#!/usr/bin/env bash
# Builds the program and opens the bundled sample profile in the desktop
# program. Without a display it interprets the profile headlessly instead:
# start models and model errors, inversion of every station, and pictures of
# the observed pseudo-section and the inverted model section in out/.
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

"$cli" info "$sample"
echo
"$cli" invert "$sample" -o "out/$name-inverted.tvx"
"$cli" render "$sample" --pseudo-section apparent -o "out/$name-pseudo-section.png" 2>/dev/null
"$cli" render "out/$name-inverted.tvx" --model-section resistivity --mode layered \
  -o "out/$name-model-section.png" 2>/dev/null
