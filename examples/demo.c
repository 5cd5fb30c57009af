/* zotIP demo: checks the processor, prints the version record, then box-filters a generated
   image with each border kind and writes the results as PNG files into the current folder. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zotip.h"

#ifdef ZOT_HAVE_PNG
#include <png.h>
#endif

int zot_has_build_extensions(void);

enum { kW = 640, kH = 480, kMargin = 16, kMask = 15, kRuns = 20 };

/* A synthetic three-channel pattern: a checkerboard, a colour ramp and a few rings. */
static void make_pattern(zot8u* img, int step, int w, int h) {
    for (int y = 0; y < h; ++y) {
        zot8u* row = img + (size_t)y * step;
        for (int x = 0; x < w; ++x) {
            int check = ((x / 40) + (y / 40)) & 1;
            int dx = x - w / 2, dy = y - h / 2;
            int ring = ((dx * dx + dy * dy) / 900) & 1;
            row[3 * x + 0] = (zot8u)(check ? 230 : 25);
            row[3 * x + 1] = (zot8u)(x * 255 / (w - 1));
            row[3 * x + 2] = (zot8u)(ring ? 200 : (y * 255 / (h - 1)));
        }
    }
}

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

static int write_png(const char* name, const zot8u* img, int step, int w, int h) {
#ifdef ZOT_HAVE_PNG
    FILE* f = fopen(name, "wb");
    if (!f) return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, (png_const_bytep)(img + (size_t)y * step));
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return 0;
#else
    (void)name, (void)img, (void)step, (void)w, (void)h;
    return 1;
#endif
}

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

    /* The source lives inside a larger pattern, so that the in-memory kind has real pixels
       around the region to read. */
    const int bigW = kW + 2 * kMargin, bigH = kH + 2 * kMargin;
    const int bigStep = 3 * bigW, step = 3 * kW;
    zot8u* big = malloc((size_t)bigStep * bigH);
    zot8u* dst = malloc((size_t)step * kH);
    int size = 0;
    if (!big || !dst ||
        zotiFilterBoxBorderGetBufferSize((ImageSize){kW, kH}, (ImageSize){kMask, kMask}, DataType8u,
                                         3, &size) != StatusOk) {
        fprintf(stderr, "demo: out of memory or bad size\n");
        return 1;
    }
    zot8u* buf = malloc((size_t)size);
    if (!buf) return 1;
    make_pattern(big, bigStep, bigW, bigH);
    const zot8u* src = big + (size_t)kMargin * bigStep + 3 * kMargin;
    if (write_png("box_source.png", src, bigStep, kW, kH) < 0)
        fprintf(stderr, "demo: could not write box_source.png\n");

    static const struct {
        const char* name;
        const char* file;
        BorderType border;
    } kinds[] = {
        {"replicate", "box_replicate.png", BorderReplicate},
        {"mirror", "box_mirror.png", BorderReflect},
        {"constant", "box_constant.png", BorderConstant},
        {"in memory", "box_in_memory.png", BorderAllInMemory},
    };
    const zot8u value[3] = {255, 255, 255};
    printf("box filter %dx%d, 8u three channels, %dx%d region:\n", kMask, kMask, kW, kH);
    for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
        StatusCode st = StatusOk;
        double t0 = now_seconds();
        for (int i = 0; i < kRuns && st == StatusOk; ++i)
            st = zotiFilterBoxBorder_8u_C3R(src, bigStep, dst, step, (ImageSize){kW, kH},
                                            (ImageSize){kMask, kMask}, kinds[k].border, value, buf);
        double t = (now_seconds() - t0) / kRuns;
        if (st != StatusOk) {
            fprintf(stderr, "demo: %s border failed with status %d\n", kinds[k].name, st);
            return 1;
        }
        int w = write_png(kinds[k].file, dst, step, kW, kH);
        printf("  %-10s %7.3f ms  %7.1f Mpixel/s  %s\n", kinds[k].name, 1e3 * t,
               (double)kW * kH / t * 1e-6,
               w == 0 ? kinds[k].file : w > 0 ? "(built without libpng: not written)" : "(write failed)");
    }
    free(buf);
    free(dst);
    free(big);
    return 0;
}
