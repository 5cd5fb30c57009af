#!/usr/bin/env bash
# Builds the library and runs every test: the optimised build, then a build with AddressSanitizer
# and UBSan. On a processor without AVX-512 both are the portable build (scripts/choose_build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/choose_build.sh

cmake --build "$zot_release" -j "$jobs"
(cd "$zot_release" && ctest -j "$jobs" --output-on-failure --timeout 600)

bash scripts/setup.sh "$zot_sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOT_SANITIZE=ON "${zot_opts[@]}"
cmake --build "$zot_sanitize" -j "$jobs"
(cd "$zot_sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure --timeout 900)
