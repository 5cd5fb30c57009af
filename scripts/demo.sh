#!/usr/bin/env bash
# Builds the library and runs the demo (the portable build on a processor without AVX-512).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/choose_build.sh
cmake --build "$zot_release" --target zotdemo -j "$jobs"
mkdir -p demo-output
cd demo-output && "../$zot_release/bin/zotdemo"
