#!/usr/bin/env bash
# Builds the library and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target zotcpucheck -j "$(nproc)"
build/release/bin/zotcpucheck
cmake --build build/release --target zotdemo -j "$(nproc)"
mkdir -p demo-output
cd demo-output && ../build/release/bin/zotdemo
