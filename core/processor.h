// Processor identification, feature tests and the time-stamp counter.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the processor and the operating system offer every extension this build uses: AVX-512
// foundation, conflict detection, byte/word, double/quadword and vector length.
__attribute__((visibility("hidden"))) int zot_has_build_extensions(void);

#ifdef __cplusplus
}
#endif
