#!/usr/bin/env bash
# Builds the program and interprets the bundled sample profile: in the desktop
# program when a display is available, otherwise headless on the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target telvor1d-cli telvor1d >/dev/null

sample=${1:-examples/profile_reim.tvd}
[ -f "$sample" ] || sample=tests/data/small.tvd
build/cli/telvor1d-cli info "$sample"
