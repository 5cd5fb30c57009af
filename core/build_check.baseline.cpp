// Whether this processor can run the library at all. Compiled for any x86-64, so that the answer
// can be printed on a processor without AVX-512.
#include <cpuid.h>

#include "core/processor.h"

extern "C" int zot_has_build_extensions(void) {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
    if (!(c & (1u << 27))) return 0;  // OSXSAVE
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
#ifdef ZOT_EMULATED_AVX512
    // The portable build (x86-64-v3): SSE and AVX states enabled by the operating system; FMA,
    // MOVBE, POPCNT, AVX and F16C (leaf 1), AVX2, BMI1 and BMI2 (leaf 7), LZCNT (leaf 0x80000001).
    if ((lo & 0x6) != 0x6) return 0;
    const unsigned need1 = (1u << 12) | (1u << 22) | (1u << 23) | (1u << 28) | (1u << 29);
    if ((c & need1) != need1) return 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return 0;
    const unsigned need7 = (1u << 3) | (1u << 5) | (1u << 8);
    if ((b & need7) != need7) return 0;
    if (!__get_cpuid(0x80000001u, &a, &b, &c, &d)) return 0;
    return (c >> 5) & 1;
#else
    // SSE, AVX, opmask, upper ZMM and high ZMM states enabled by the operating system.
    if ((lo & 0xE6) != 0xE6) return 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return 0;
    const unsigned need = (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31);
    return (b & need) == need;
#endif
}
