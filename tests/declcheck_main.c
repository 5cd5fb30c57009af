/* Runs the generated table of every built name's address, taken through the public header. */
#include <stdio.h>

typedef void (*zot_any_fn)(void);
extern const zot_any_fn zot_declared_names[];

int main(void) {
    int n = 0;
    while (zot_declared_names[n]) ++n;
    printf("%d built names are declared in zotip.h\n", n);
    return 0;
}
