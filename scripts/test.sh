#!/usr/bin/env bash
# Builds the library and runs every test: the optimised build, then a build with AddressSanitizer
# and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target zotcpucheck -j "$jobs"
build/release/bin/zotcpucheck
cmake --build build/release -j "$jobs"
(cd build/release && ctest -j "$jobs" --output-on-failure --timeout 600)

bash scripts/setup.sh build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOT_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure --timeout 900)
