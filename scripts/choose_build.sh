# Sourced by the demo and test commands: picks the build for this processor.
#   The AVX-512 build in build/release and build/sanitize where the processor has AVX-512; else,
#   on an x86-64-v3 processor (AVX2 and FMA), the portable build in build/release-v3 and
#   build/sanitize-v3, whose AVX-512 intrinsics are carried out over AVX2: the same sources and
#   results, several times slower. Sets zot_release, zot_sanitize and zot_opts.
jobs=$(nproc)
bash scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=Release -DZOT_EMULATE_AVX512=OFF
cmake --build build/release --target zotcpucheck -j "$jobs" >/dev/null
if build/release/bin/zotcpucheck; then
  zot_release=build/release
  zot_sanitize=build/sanitize
  zot_opts=(-DZOT_EMULATE_AVX512=OFF)
else
  echo "building the portable configuration instead (AVX-512 carried out over AVX2)"
  zot_release=build/release-v3
  zot_sanitize=build/sanitize-v3
  zot_opts=(-DZOT_EMULATE_AVX512=ON)
  bash scripts/setup.sh "$zot_release" -DCMAKE_BUILD_TYPE=Release "${zot_opts[@]}"
  cmake --build "$zot_release" --target zotcpucheck -j "$jobs" >/dev/null
  "$zot_release"/bin/zotcpucheck
fi
