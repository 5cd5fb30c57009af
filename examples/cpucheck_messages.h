/* The processor check's messages, shared by the check (zotcpucheck) and the demo so that both say
   the same words. */
#ifndef ZOT_EXAMPLES_CPUCHECK_MESSAGES_H
#define ZOT_EXAMPLES_CPUCHECK_MESSAGES_H

/* Callers pass these texts to printf or fprintf as the format itself, so a percent sign added here
   would be read as a conversion. */
#define ZOT_CHECK_PORTABLE_REFUSED                                                                 \
    "The portable build of zotIP needs an x86-64-v3 processor (AVX2, FMA, BMI1, BMI2, "             \
    "F16C, MOVBE and LZCNT), enabled by the operating system; this one lacks them.\n"
#define ZOT_CHECK_PORTABLE_PASSED                                                                  \
    "processor check: AVX2, FMA, BMI1, BMI2, F16C, MOVBE and LZCNT present (portable build)\n"
#define ZOT_CHECK_AVX512_REFUSED                                                                   \
    "zotIP needs an x86-64 processor with AVX-512 F, CD, BW, DQ and VL, enabled by the "           \
    "operating system; this one lacks them.\n"
#define ZOT_CHECK_AVX512_PASSED "processor check: AVX-512 F, CD, BW, DQ and VL present\n"

#ifdef ZOT_EMULATED_AVX512
/* The programs name only ZOT_CHECK_REFUSED and ZOT_CHECK_PASSED. The choice hangs on the macro
   that build_name in the demo also tests, so within the demo the build line and the check's
   message agree. */
#define ZOT_CHECK_REFUSED ZOT_CHECK_PORTABLE_REFUSED
#define ZOT_CHECK_PASSED ZOT_CHECK_PORTABLE_PASSED
#else
#define ZOT_CHECK_REFUSED ZOT_CHECK_AVX512_REFUSED
#define ZOT_CHECK_PASSED ZOT_CHECK_AVX512_PASSED
#endif

#endif
