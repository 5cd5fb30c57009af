/* Stops with a clear message when this processor cannot run the library. */
#include <stdio.h>

int zot_has_build_extensions(void);

int main(void) {
    if (!zot_has_build_extensions()) {
        fprintf(stderr,
                "zotIP needs an x86-64 processor with AVX-512 F, CD, BW, DQ and VL, enabled by the "
                "operating system; this one lacks them.\n");
        return 1;
    }
    printf("processor check: AVX-512 F, CD, BW, DQ and VL present\n");
    return 0;
}
