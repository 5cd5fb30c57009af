/* zotIP demo: checks the processor, then prints the version record. */
#include <stdio.h>

#include "zotip.h"

int zot_has_build_extensions(void);

int main(void) {
    if (!zot_has_build_extensions()) {
        fprintf(stderr,
                "zotIP needs an x86-64 processor with AVX-512 F, CD, BW, DQ and VL, enabled by the "
                "operating system; this one lacks them.\n");
        return 1;
    }
    printf("processor: AVX-512 F, CD, BW, DQ and VL present\n");
    const LibraryVersion* v = zotiGetLibVersion();
    printf("library:   %s\n", v->name);
    printf("version:   %s, %d.%d.%d build %d, code \"%s\", built %s\n", v->version, v->major,
           v->minor, v->update, v->build, v->code, v->buildDate);
    return 0;
}
