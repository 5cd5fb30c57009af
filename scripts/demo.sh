#!/usr/bin/env bash
# Builds the library and runs the demo (the portable build on a processor without AVX-512): one PNG
# per operation and index.html beside them, in demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/choose_build.sh
cmake --build "$zot_release" --target zotdemo -j "$jobs"
mkdir -p demo-output
rm -f demo-output/*.png demo-output/index.html
(cd demo-output && "../$zot_release/bin/zotdemo")
echo "open file://$(pwd)/demo-output/index.html in a browser to see the tiles"
