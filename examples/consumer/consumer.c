/* A C program built against an installed zotIP: the version record and an 8u to 32f conversion
   over a region narrower than its row steps. Prints what fails; exits 0 when all holds. */
#include <zotip.h>

#include <stdio.h>
#include <string.h>

#ifndef ZOT_EXPECT_VERSION
#error "build with -DZOT_EXPECT_VERSION=\"major.minor.update\" of the installed package"
#endif

enum { W = 13, H = 3, SRC_STEP = 16, DST_FLOATS = 16 }; /* 64-byte destination rows */

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "consumer_c: FAIL: %s\n", what);
        ++failures;
    }
}

int main(void) {
    const LibraryVersion* v = zotiGetLibVersion();
    char got[64];
    zot8u src[H * SRC_STEP];
    zot32f dst[H * DST_FLOATS];
    ImageSize roi = {W, H};
    int x, y, exact = 1, untouched = 1;

    if (v == NULL) {
        fprintf(stderr, "consumer_c: FAIL: no version record\n");
        return 1;
    }
    snprintf(got, sizeof got, "%d.%d.%d", v->major, v->minor, v->update);
    if (strcmp(got, ZOT_EXPECT_VERSION) != 0)
        fprintf(stderr, "consumer_c: library %s, package %s\n", got, ZOT_EXPECT_VERSION);
    check(strcmp(got, ZOT_EXPECT_VERSION) == 0, "version record matches the package version");
    check(v == zotiGetLibVersion(), "the same version record on every call");
    check(v->version != NULL && strncmp(v->version, got, strlen(got)) == 0,
          "version string starts with major.minor.update");

    /* Every row holds 0 and 255 and values between; the bytes past the region hold 255 too. */
    for (y = 0; y < H; ++y)
        for (x = 0; x < SRC_STEP; ++x)
            src[y * SRC_STEP + x] = (zot8u)(x >= W ? 255 : x == 0 ? 0 : (x * 37 + y * 101 + 7) % 256);
    src[W - 1] = 255;
    for (x = 0; x < H * DST_FLOATS; ++x) dst[x] = -1.0f;

    check(zotiConvert_8u32f_C1R(src, SRC_STEP, dst, DST_FLOATS * 4, roi) == StatusOk,
          "conversion succeeds");
    for (y = 0; y < H; ++y)
        for (x = 0; x < DST_FLOATS; ++x) {
            double out = dst[y * DST_FLOATS + x];
            if (x < W && out != (double)src[y * SRC_STEP + x]) exact = 0;
            if (x >= W && out != -1.0) untouched = 0;
        }
    check(exact, "every converted value equals its byte");
    check(untouched, "nothing written past the region");

    for (x = 0; x < H * DST_FLOATS; ++x) dst[x] = -1.0f;
    check(zotiConvert_8u32f_C1R(NULL, SRC_STEP, dst, DST_FLOATS * 4, roi) == StatusNullPointer,
          "a null source is refused");
    for (x = 0; x < H * DST_FLOATS; ++x)
        if (dst[x] != -1.0f) untouched = 0;
    check(untouched, "nothing written on failure");

    if (failures == 0) printf("consumer_c: %s, conversion exact\n", v->version);
    return failures == 0 ? 0 : 1;
}
