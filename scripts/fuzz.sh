#!/usr/bin/env bash
# Builds the reader fuzzers with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per reader, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVOR_FUZZ=ON \
  -DTELVOR_BUILD_APP=OFF -DTELVOR_BUILD_TESTS=OFF -DTELVOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_field_data fuzz_model_file fuzz_project_import
for name in field_data model_file project_import; do
  corpus=build-fuzz/corpus-$name
  mkdir -p "$corpus"
  cp tests/data/* examples/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -max_len=65536 -print_final_stats=0 \
    "$corpus" 2>build-fuzz/fuzz-$name.log || { tail -40 build-fuzz/fuzz-$name.log; exit 1; }
done
