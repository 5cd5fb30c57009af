#!/usr/bin/env bash
# Builds the benchmarks and prints ours/peer per pair (single-threaded).
#   scripts/bench.sh [benchmark executables or folders...] [--benchmark_filter=REGEX ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target zotcpucheck -j "$(nproc)"
build/release/bin/zotcpucheck >/dev/null
cmake --build build/release --target benchmarks -j "$(nproc)"
python3 bench/ratios.py "$@"
