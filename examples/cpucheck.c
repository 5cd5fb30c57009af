/* Stops with a clear message when this processor cannot run the library. */
#include <stdio.h>

int zot_has_build_extensions(void);

int main(void) {
#ifdef ZOT_EMULATED_AVX512
    if (!zot_has_build_extensions()) {
        fprintf(stderr,
                "The portable build of zotIP needs an x86-64-v3 processor (AVX2, FMA, BMI1, BMI2, "
                "F16C, MOVBE and LZCNT), enabled by the operating system; this one lacks them.\n");
        return 1;
    }
    printf("processor check: AVX2, FMA, BMI1, BMI2, F16C, MOVBE and LZCNT present (portable build)\n");
#else
    if (!zot_has_build_extensions()) {
        fprintf(stderr,
                "zotIP needs an x86-64 processor with AVX-512 F, CD, BW, DQ and VL, enabled by the "
                "operating system; this one lacks them.\n");
        return 1;
    }
    printf("processor check: AVX-512 F, CD, BW, DQ and VL present\n");
#endif
    return 0;
}
