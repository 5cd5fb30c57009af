#!/usr/bin/env bash
# Builds the benchmarks and prints one table of every pair, ours/peer (single-threaded).
#   scripts/bench.sh [benchmark executables or folders...] [--benchmark_filter=REGEX ...]
# On a processor without AVX-512 it measures the portable build (scripts/choose_build.sh) and says
# so: those times are not the AVX-512 build's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/choose_build.sh
cmake --build "$zot_release" --target benchmarks -j "$jobs"
have_paths=0
for a in "$@"; do [[ $a == --* ]] || have_paths=1; done
if [ $have_paths -eq 1 ]; then
  python3 bench/ratios.py "$@"
else
  python3 bench/ratios.py "$zot_release/bin" "$@"
fi
