/* Stops with a clear message when this processor cannot run the library. */
#include <stdio.h>

#include "cpucheck_messages.h"

int zot_has_build_extensions(void);

int main(void) {
    if (!zot_has_build_extensions()) {
        fprintf(stderr, ZOT_CHECK_REFUSED);
        return 1;
    }
    printf(ZOT_CHECK_PASSED);
    return 0;
}
