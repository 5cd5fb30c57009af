/* zotIP demo: checks the processor, says which build runs and what the processor offers, prints the
   version record, then runs a short tour of the library on one generated test image (the library's
   rings with a ramp below them). Every call's result is written as a PNG tile into the current
   folder, with index.html beside them showing the tiles side by side with each call, its status
   and its time; the same table is printed here. A call that returns a status other than 0 is
   reported and makes the demo fail. */
#define _POSIX_C_SOURCE 200809L

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "cpucheck_messages.h"
#include "zotip.h"

#ifdef ZOT_HAVE_PNG
#include <png.h>
#endif

/* Called in main ahead of the first zoti call, so that a processor without the needed extensions
   gets a message instead of an illegal instruction. */
int zot_has_build_extensions(void);

/* The source is the centre kN x kN of a larger generated image, so that border kinds that read
   pixels from memory have real pixels around it. */
enum { kN = 256, kMargin = 16, kBig = kN + 2 * kMargin, kRamp = 40, kRuns = 5, kMaxTiles = 32 };

/* One line of the printed table and one figure of the page. tile() opens it, need() and TIMED set
   the status, TIMED sets the time, and finish() adds the dimensions and the result of the write. */
typedef struct {
    char file[64];
    char title[96];
    char call[512];
    StatusCode status;
    /* Shortest run in milliseconds; stays 0 when a preparing call failed and the timed call was
       not reached. */
    double ms;
    int w, h;
    /* Starts at 0 through the memset in tile(), so a tile that finish() gives up on reads as not
       written. */
    int written; /* 1 written, 0 not written (no libpng or a failed call), -1 the write failed */
} Tile;

/* Filled in order and never released. The tours open 19 at most: the source, 5 resizes, 3 of noise
   and its filters, 4 box filters and 6 single ones. kMaxTiles has to stay at or above that sum
   when a tour is added. */
static Tile tiles[kMaxTiles];
static int ntiles;
/* Raised for a failed tile, a failed PNG write and a failed index.html; anything above 0 makes
   main return 1. */
static int failures;

/* Only differences of two readings mean anything. The monotonic clock is used because setting the
   system time cannot make such a difference jump or turn negative. */
static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

/* Runs a call kRuns times (once for calls that change their input) and keeps the shortest time;
   stops at the first status other than 0. */
#define TIMED(tile, runs, expr)                                                  \
    do {                                                                         \
        double best_ = 1e30;                                                     \
        for (int r_ = 0; r_ < (runs); ++r_) {                                    \
            double t0_ = now_seconds();                                          \
            (tile)->status = (expr);                                             \
            double t_ = now_seconds() - t0_;                                     \
            if (t_ < best_) best_ = t_;                                          \
            if ((tile)->status != StatusOk) break;                               \
        }                                                                        \
        (tile)->ms = 1e3 * best_;                                                \
    } while (0)

/* Opens the next tile and formats its caption. The call argument is a printf format, while file
   and title are copied through "%s", which matters for a title such as "Affine warp, linear (25
   degrees, 80 %)" with its bare percent sign. */
static Tile* tile(const char* file, const char* title, const char* call, ...) {
    Tile* t = &tiles[ntiles++];
    /* Clearing gives status 0, the success value, which need() relies on to tell whether a failure
       has already been recorded. */
    memset(t, 0, sizeof *t);
    snprintf(t->file, sizeof t->file, "%s", file);
    snprintf(t->title, sizeof t->title, "%s", title);
    va_list ap;
    va_start(ap, call);
    /* A caption longer than 511 characters is cut, not overrun; the format and its arguments must
       still match by hand, as the compiler is not told that this is a printf-like function. */
    vsnprintf(t->call, sizeof t->call, call, ap);
    va_end(ap);
    return t;
}

/* Writes an 8-bit grey PNG from w bytes of each row. The step may be larger than w: the source
   tile is 256 pixels wide inside rows of 288 bytes. */
static int write_png(const char* name, const zot8u* img, int step, int w, int h) {
#ifdef ZOT_HAVE_PNG
    FILE* f = fopen(name, "wb");
    if (!f) return -1;
    /* With no error handlers given, libpng reports an error by jumping back to the setjmp below. */
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    /* The order of the tests matters: png_jmpbuf needs a valid png, so setjmp is reached only when
       both structures exist. A later libpng error comes back here with a nonzero value, and the
       same branch cleans up. png, info and f are not changed after setjmp, so they still hold
       their values after the jump. */
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    /* The cast makes the row offset a size_t product before it is added to the pointer. */
    for (int y = 0; y < h; ++y) png_write_row(png, (png_const_bytep)(img + (size_t)y * step));
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return 1;
#else
    (void)name, (void)img, (void)step, (void)w, (void)h;
    /* Differs from -1 on purpose: finish() counts a failed write as a failure, but not a build
       without libpng. */
    return 0;
#endif
}

/* Ends a tile: its status must be 0; then its one-channel 8u image is written. */
static void finish(Tile* t, const zot8u* img, int step, int w, int h) {
    /* The dimensions are stored before the status is tested, because the page prints them for
       failed tiles too. */
    t->w = w;
    t->h = h;
    /* Returning here leaves written at 0, so the page shows no picture for a call whose output may
       be incomplete. */
    if (t->status != StatusOk) {
        ++failures;
        fprintf(stderr, "demo: %s returned status %d\n", t->title, t->status);
        return;
    }
    t->written = write_png(t->file, img, step, w, h);
    if (t->written < 0) {
        ++failures;
        fprintf(stderr, "demo: could not write %s\n", t->file);
    }
}

/* A status of a preparing call (size queries, initialisers, conversions for display) that the
   tile's result depends on: a failure there fails the tile. */
static StatusCode need(Tile* t, StatusCode st, const char* what) {
    /* The first failure wins: later ones neither replace the status nor print. The result is st
       itself and not the tile's status, so callers can chain calls with && and stop at the one
       that failed. TIMED assigns the status outright, so it must run only after the needed calls
       have succeeded. */
    if (st != StatusOk && t->status == StatusOk) {
        t->status = st;
        fprintf(stderr, "demo: %s: %s returned status %d\n", t->title, what, st);
    }
    return st;
}

/* Returns zeroed memory that the caller frees, and ends the program rather than return null, so
   callers do not test the result. A request for 0 bytes becomes 1, since calloc(0) may return null
   and a size query can leave initSize at 0. */
static void* alloc(size_t n) {
    void* p = calloc(n ? n : 1, 1);
    if (!p) {
        fprintf(stderr, "demo: out of memory\n");
        exit(1);
    }
    return p;
}

/* What this processor offers of the two sets the builds need (the compiler's run-time check also
   asks whether the operating system enables the registers). */
static void print_processor(void) {
    __builtin_cpu_init();
    /* An automatic array, as its values are found at run time. The feature names are written out
       one by one because __builtin_cpu_supports accepts only string literals, which rules out a
       loop over names. */
    struct {
        const char* name;
        int has;
    } f[] = {
        {"AVX-512 F", __builtin_cpu_supports("avx512f")},
        {"CD", __builtin_cpu_supports("avx512cd")},
        {"BW", __builtin_cpu_supports("avx512bw")},
        {"DQ", __builtin_cpu_supports("avx512dq")},
        {"VL", __builtin_cpu_supports("avx512vl")},
        {"AVX2", __builtin_cpu_supports("avx2")},
        {"FMA", __builtin_cpu_supports("fma")},
        {"BMI1", __builtin_cpu_supports("bmi")},
        {"BMI2", __builtin_cpu_supports("bmi2")},
        {"F16C", __builtin_cpu_supports("f16c")},
        {"MOVBE", __builtin_cpu_supports("movbe")},
        {"LZCNT", __builtin_cpu_supports("abm")},
    };
    const int n = (int)(sizeof f / sizeof f[0]);
    printf("processor: has");
    int any = 0;
    /* any is 0 for the first name printed and above 0 afterwards, which puts a comma before each
       name but the first, as in "has AVX2, FMA". It also tells whether the list stayed empty. */
    for (int i = 0; i < n; ++i)
        if (f[i].has) printf("%s %s", any++ ? "," : "", f[i].name);
    if (!any) printf(" none of these");
    printf("\n           lacks");
    any = 0;
    for (int i = 0; i < n; ++i)
        if (!f[i].has) printf("%s %s", any++ ? "," : "", f[i].name);
    if (!any) printf(" none of them");
    printf("\n");
}

/* Chosen by the macro that selects the processor check's messages, and used for both the console
   and the page. */
static const char* build_name(void) {
#ifdef ZOT_EMULATED_AVX512
    return "portable build (AVX-512 carried out over AVX2 and FMA, x86-64-v3)";
#else
    return "AVX-512 build (F, CD, BW, DQ and VL)";
#endif
}

/* ---- The tour ---------------------------------------------------------------------------------- */

static zot8u* view(zot8u* img, int step, int x, int y) { return img + (size_t)y * step + x; }

/* Resize of the source: the four interpolating methods enlarge a 64x64 part four times; the
   super-sampling one reduces the whole source to 96x96. */
static void tour_resize(const zot8u* src, int step) {
    /* fn only supplies the caption; the switches on ip below choose the functions that run. A new
       method needs its row here and a case in both switches, or it falls to the super-sampling
       default. */
    static const struct {
        const char* file;
        const char* title;
        const char* fn;
        InterpolationCode ip;
    } m[] = {
        /* the cubic's size query takes 6, the two-parameter cubic; B = 0, C = 1/2 is Catmull-Rom */
        {"resize_nearest.png", "Resize, nearest (64x64 part, 4x)", "zotiResizeNearest_8u_C1R", InterpNearest},
        {"resize_linear.png", "Resize, linear (64x64 part, 4x)", "zotiResizeLinear_8u_C1R", InterpLinear},
        {"resize_cubic.png", "Resize, cubic B=0 C=1/2 (64x64 part, 4x)", "zotiResizeCubic_8u_C1R", InterpCatmullRom},
        {"resize_lanczos.png", "Resize, Lanczos 3 lobes (64x64 part, 4x)", "zotiResizeLanczos_8u_C1R", InterpLanczos},
        {"resize_super.png", "Resize, super-sampling (whole source to 96x96)", "zotiResizeSuper_8u_C1R", InterpSuper},
    };
    for (size_t k = 0; k < sizeof m / sizeof m[0]; ++k) {
        const int super = m[k].ip == InterpSuper;
        const ImageSize s = super ? (ImageSize){kN, kN} : (ImageSize){64, 64};
        const ImageSize d = super ? (ImageSize){96, 96} : (ImageSize){256, 256};
        /* The part covers rows 120 to 183 and columns 150 to 213 of the source, so real pixels
           surround it on all sides for the methods that run with BorderAllInMemory. */
        const zot8u* from = super ? src : src + (size_t)120 * step + 150;
        const int dstep = d.width;
        /* Affects the caption alone: the nearest and super-sampling calls take no border
           arguments. */
        const int filtering = m[k].ip != InterpSuper && m[k].ip != InterpNearest;
        Tile* t = tile(m[k].file, m[k].title, "%s(%s, %d, dst, %d, {0, 0}, {%d, %d}%s, spec, buf)",
                       m[k].fn, super ? "src" : "src + 120 rows + 150", step, dstep, d.width, d.height,
                       filtering ? ", BorderAllInMemory, NULL" : "");
        int specSize = 0, initSize = 0, bufSize = 0;
        zot8u* dst = alloc((size_t)dstep * d.height);
        /* Each step feeds the next: the query gives the sizes, the initialiser fills the spec, the
           buffer query reads that spec, and only then can the resize run. A failure at any point
           skips the rest but still reaches the frees and finish(). */
        if (need(t, zotiResizeGetSize_8u(s, d, m[k].ip, 0, &specSize, &initSize), "zotiResizeGetSize_8u") == StatusOk) {
            ResizeSpec* spec = alloc((size_t)specSize);
            zot8u* init = alloc((size_t)initSize);
            StatusCode st = StatusOk;
            /* The cubic and Lanczos initialisers are the two given the init memory. 0.0f and 0.5f
               are the B and C of the title, 3 is the number of lobes. */
            switch (m[k].ip) {
            case InterpNearest: st = zotiResizeNearestInit_8u(s, d, spec); break;
            case InterpLinear: st = zotiResizeLinearInit_8u(s, d, spec); break;
            case InterpCatmullRom: st = zotiResizeCubicInit_8u(s, d, 0.0f, 0.5f, spec, init); break;
            case InterpLanczos: st = zotiResizeLanczosInit_8u(s, d, 3, spec, init); break;
            default: st = zotiResizeSuperInit_8u(s, d, spec); break;
            }
            if (need(t, st, "the initialiser") == StatusOk &&
                need(t, zotiResizeGetBufferSize_8u(spec, d, 1, &bufSize), "zotiResizeGetBufferSize_8u") == StatusOk) {
                zot8u* buf = alloc((size_t)bufSize);
                const ImagePoint o = {0, 0};
                /* Only the resize itself is timed; the queries, the initialiser and the
                   allocations stay outside the measurement. */
                switch (m[k].ip) {
                case InterpNearest: TIMED(t, kRuns, zotiResizeNearest_8u_C1R(from, step, dst, dstep, o, d, spec, buf)); break;
                case InterpLinear:
                    TIMED(t, kRuns, zotiResizeLinear_8u_C1R(from, step, dst, dstep, o, d, BorderAllInMemory, NULL, spec, buf));
                    break;
                case InterpCatmullRom:
                    TIMED(t, kRuns, zotiResizeCubic_8u_C1R(from, step, dst, dstep, o, d, BorderAllInMemory, NULL, spec, buf));
                    break;
                case InterpLanczos:
                    TIMED(t, kRuns, zotiResizeLanczos_8u_C1R(from, step, dst, dstep, o, d, BorderAllInMemory, NULL, spec, buf));
                    break;
                default: TIMED(t, kRuns, zotiResizeSuper_8u_C1R(from, step, dst, dstep, o, d, spec, buf)); break;
                }
                free(buf);
            }
            free(init);
            free(spec);
        }
        /* Stands outside the nested blocks so that a tile whose preparation failed is also
           reported and counted. */
        finish(t, dst, dstep, d.width, d.height);
        free(dst);
    }
}

/* Affine warp: turned by 25 degrees and shrunk to 80 % about the centre; constant black border. */
static void tour_affine(const zot8u* src, int step) {
    /* c is the middle of the pixel grid, 127.5 for columns 0 to 255, not 128. */
    const double a = 25.0 * 3.14159265358979323846 / 180.0, s = 0.8, c = (kN - 1) / 2.0;
    /* The third column is chosen so that the centre maps to itself. The rows come to about
       {0.7250, -0.3381, 78.16} and {0.3381, 0.7250, -8.05}; for the point (127.5, 127.5) the first
       gives 92.44 - 43.11 + 78.16, which is 127.5 again up to rounding. */
    const double coeffs[2][3] = {{s * cos(a), -s * sin(a), c - s * cos(a) * c + s * sin(a) * c},
                                 {s * sin(a), s * cos(a), c - s * sin(a) * c - s * cos(a) * c}};
    const ImageSize size = {kN, kN};
    const double black[1] = {0.0};
    Tile* t = tile("warp_affine.png", "Affine warp, linear (25 degrees, 80 %)",
                   "zotiWarpAffineLinear_8u_C1R(src, %d, dst, %d, {0, 0}, {%d, %d}, spec, buf)"
                   " with coefficients {{%.4f, %.4f, %.2f}, {%.4f, %.4f, %.2f}}, forward, constant 0",
                   step, kN, kN, kN, coeffs[0][0], coeffs[0][1], coeffs[0][2], coeffs[1][0],
                   coeffs[1][1], coeffs[1][2]);
    zot8u* dst = alloc((size_t)kN * kN);
    int specSize = 0, initSize = 0, bufSize = 0;
    /* The size query and the initialiser are given the same sizes, type, coefficients, direction
       and border, so the spec is allocated for the warp it will hold. */
    if (need(t, zotiWarpAffineGetSize(size, size, DataType8u, coeffs, InterpLinear, WarpForward,
                                      BorderConstant, &specSize, &initSize), "zotiWarpAffineGetSize") == StatusOk) {
        WarpSpec* spec = alloc((size_t)specSize);
        if (need(t, zotiWarpAffineLinearInit(size, size, DataType8u, coeffs, WarpForward, 1,
                                             BorderConstant, black, 0, spec), "zotiWarpAffineLinearInit") == StatusOk &&
            need(t, zotiWarpGetBufferSize(spec, size, &bufSize), "zotiWarpGetBufferSize") == StatusOk) {
            zot8u* buf = alloc((size_t)bufSize);
            /* The commas in (ImagePoint){0, 0} do not split the macro's arguments, because they
               lie inside the parentheses of the call. */
            TIMED(t, kRuns, zotiWarpAffineLinear_8u_C1R(src, step, dst, kN, (ImagePoint){0, 0}, size, spec, buf));
            free(buf);
        }
        free(spec);
    }
    finish(t, dst, kN, kN, kN);
    free(dst);
}

/* Perspective warp: the source square onto a quadrangle narrower at the top, as seen at a slant. */
static void tour_perspective(const zot8u* src, int step) {
    const ImageSize size = {kN, kN};
    const ImageRect roi = {0, 0, kN, kN};
    /* Corners clockwise from the top left, as x and y. The top edge is 128 pixels wide and the
       bottom edge 244, which gives the slanted look. The caption repeats these numbers as text and
       must be changed with them. */
    const double quad[4][2] = {{64, 24}, {192, 24}, {250, 232}, {6, 232}};
    const zot64f black[1] = {0.0};
    double coeffs[3][3];
    Tile* t = tile("warp_perspective.png", "Perspective warp, linear (square to trapezoid)",
                   "zotiWarpPerspectiveLinear_8u_C1R(src, %d, dst, %d, {0, 0}, {%d, %d}, spec, buf)"
                   " with the map of zotiGetPerspectiveTransform onto (64,24) (192,24) (250,232) (6,232),"
                   " forward, constant 0", step, kN, kN, kN);
    zot8u* dst = alloc((size_t)kN * kN);
    int specSize = 0, initSize = 0, bufSize = 0;
    /* The first call fills coeffs and the later ones read it, so the order of this chain matters;
       && keeps the size query from running on coefficients that were never set. */
    if (need(t, zotiGetPerspectiveTransform(roi, quad, coeffs), "zotiGetPerspectiveTransform") == StatusOk &&
        need(t, zotiWarpPerspectiveGetSize(size, roi, size, DataType8u, coeffs, InterpLinear, WarpForward,
                                           BorderConstant, &specSize, &initSize), "zotiWarpPerspectiveGetSize") == StatusOk) {
        WarpSpec* spec = alloc((size_t)specSize);
        if (need(t, zotiWarpPerspectiveLinearInit(size, roi, size, DataType8u, coeffs, WarpForward, 1,
                                                  BorderConstant, black, 0, spec), "zotiWarpPerspectiveLinearInit") == StatusOk &&
            need(t, zotiWarpGetBufferSize(spec, size, &bufSize), "zotiWarpGetBufferSize") == StatusOk) {
            zot8u* buf = alloc((size_t)bufSize);
            TIMED(t, kRuns, zotiWarpPerspectiveLinear_8u_C1R(src, step, dst, kN, (ImagePoint){0, 0}, size, spec, buf));
            free(buf);
        }
        free(spec);
    }
    finish(t, dst, kN, kN, kN);
    free(dst);
}

/* Remap through coordinate maps: rows and columns shifted along sine waves of 64 pixels and up to
   6 pixels, so that the rings ripple. */
static void tour_remap(const zot8u* src, int step) {
    /* Steps are in bytes, 256 * 4 = 1024, while the loops below index the maps by element, with kN
       floats to a row. */
    const int mstep = kN * (int)sizeof(zot32f);
    zot32f* xm = alloc((size_t)mstep * kN);
    zot32f* ym = alloc((size_t)mstep * kN);
    /* Radians per pixel for a wave of 64 pixels: at y = 16 the angle is a quarter turn, and the
       shift reaches its full 6 pixels. */
    const double w = 2.0 * 3.14159265358979323846 / 64.0;
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) {
            /* The maps hold source coordinates for each destination pixel. They can point past the
               source rectangle: x = 255, y = 16 asks for column 261. Any destination pixel the
               call leaves unwritten stays 0 from alloc(). */
            xm[(size_t)y * kN + x] = (zot32f)(x + 6.0 * sin(w * y));
            ym[(size_t)y * kN + x] = (zot32f)(y + 6.0 * sin(w * x));
        }
    Tile* t = tile("remap_waves.png", "Remap, linear (sine ripples)",
                   "zotiRemap_8u_C1R(src, {%d, %d}, %d, {0, 0, %d, %d}, xMap, %d, yMap, %d, dst, %d, {%d, %d}, 2)",
                   kN, kN, step, kN, kN, mstep, mstep, kN, kN, kN);
    zot8u* dst = alloc((size_t)kN * kN);
    /* Needs no spec or work buffer, so the tile's status comes from this call alone. */
    TIMED(t, kRuns, zotiRemap_8u_C1R(src, (ImageSize){kN, kN}, step, (ImageRect){0, 0, kN, kN}, xm, mstep, ym,
                                     mstep, dst, kN, (ImageSize){kN, kN}, InterpLinear));
    finish(t, dst, kN, kN, kN);
    free(dst);
    free(ym);
    free(xm);
}

/* The log-magnitude of the 2-D FFT: ln(1 + |F|), the zero frequency moved to the centre for
   display, stretched to 0..255. */
static void tour_fft(const zot8u* src, int step) {
    /* The transform length is 2 to the power of order, 2^8 = 256, so order has to change together
       with kN. */
    const int order = 8, fstep = kN * (int)sizeof(zot32f);
    const ImageSize size = {kN, kN};
    Tile* t = tile("fft_log_magnitude.png", "2-D FFT, log-magnitude (centred)",
                   "zotiFFTFwd_RToPack_32f_C1R(f, %d, spectrum, %d, spec, buf) of the source as 32f,"
                   " then zotiMagnitudePack_32f_C1R, zotiAddC_32f_C1IR(1), zotiLn_32f_C1IR,"
                   " zotiScale_32f8u_C1R from the minimum to the maximum", fstep, fstep);
    zot32f* f = alloc((size_t)fstep * kN);
    zot32f* spectrum = alloc((size_t)fstep * kN);
    zot32f* mag = alloc((size_t)fstep * kN);
    zot32f* centred = alloc((size_t)fstep * kN);
    zot8u* dst = alloc((size_t)kN * kN);
    int specSize = 0, initSize = 0, bufSize = 0;
    /* The transform works on 32f data, so the bytes are converted first; this step is not part of
       the time shown. */
    if (need(t, zotiConvert_8u32f_C1R(src, step, f, fstep, size), "zotiConvert_8u32f_C1R") == StatusOk &&
        need(t, zotiFFTGetSize_R_32f(order, order, FftDivFwdByN, HintQuick, &specSize, &initSize, &bufSize),
             "zotiFFTGetSize_R_32f") == StatusOk) {
        zot8u* spec = alloc((size_t)specSize);
        zot8u* init = alloc((size_t)initSize);
        zot8u* buf = alloc((size_t)bufSize);
        if (need(t, zotiFFTInit_R_32f(order, order, FftDivFwdByN, HintQuick, spec, init), "zotiFFTInit_R_32f") == StatusOk) {
            /* The spec is allocated as plain bytes of the size asked for and cast to its type
               here. The tile's time covers this transform alone, not the steps that make the
               spectrum visible. */
            TIMED(t, kRuns, zotiFFTFwd_RToPack_32f_C1R(f, fstep, spectrum, fstep, (const FftSpec2D*)spec, buf));
            zot8u* mbuf = alloc((size_t)8 * kN + 64);
            zot32f lo = 0, hi = 0;
            /* TIMED has written the status directly, so it is tested here before the need() chain.
               Adding 1 must come before the logarithm: magnitudes are not negative, so the
               argument is at least 1, and a zero magnitude gives ln(1) = 0 instead of minus
               infinity. */
            if (t->status == StatusOk &&
                need(t, zotiMagnitudePack_32f_C1R(spectrum, fstep, mag, fstep, size, mbuf), "zotiMagnitudePack_32f_C1R") == StatusOk &&
                need(t, zotiAddC_32f_C1IR(1.0f, mag, fstep, size), "zotiAddC_32f_C1IR") == StatusOk &&
                need(t, zotiLn_32f_C1IR(mag, fstep, size), "zotiLn_32f_C1IR") == StatusOk) {
                /* Row and column both move by half the size, modulo 256: element (0, 0), the zero
                   frequency, lands at (128, 128), and row 200, column 10 lands at row 72, column
                   138. */
                for (int y = 0; y < kN; ++y)  /* swap the quadrants */
                    for (int x = 0; x < kN; ++x)
                        centred[(size_t)((y + kN / 2) % kN) * kN + (x + kN / 2) % kN] = mag[(size_t)y * kN + x];
                /* The scaling needs lo and hi from this call, so it runs only if the call
                   succeeded; the smallest value becomes 0 and the largest 255. */
                if (need(t, zotiMinMax_32f_C1R(centred, fstep, size, &lo, &hi), "zotiMinMax_32f_C1R") == StatusOk)
                    need(t, zotiScale_32f8u_C1R(centred, fstep, dst, kN, size, lo, hi), "zotiScale_32f8u_C1R");
            }
            free(mbuf);
        }
        free(buf);
        free(init);
        free(spec);
    }
    finish(t, dst, kN, kN, kN);
    free(dst);
    free(centred);
    free(mag);
    free(spectrum);
    free(f);
}

/* Sobel gradient magnitude, 3x3, L1 norm, replicated border; 16s results saturated to 8u. */
static void tour_sobel(const zot8u* src, int step) {
    const ImageSize size = {kN, kN};
    /* 512 bytes: a gradient row holds kN values of two bytes each. */
    const int gstep = kN * (int)sizeof(zot16s);
    Tile* t = tile("sobel_magnitude.png", "Sobel gradient magnitude (3x3, L1)",
                   "zotiFilterSobel_8u16s_C1R(src, %d, grad, %d, {%d, %d}, Mask3x3, NormKindL1,"
                   " BorderReplicate, 0, buf), then zotiConvert_16s8u_C1R", step, gstep, kN, kN);
    /* The gradient needs 16 bits: each 3x3 derivative of 8-bit data reaches 4 * 255 = 1020 in
       size, so the sum of the two magnitudes can be far above 255 but not above 2040. */
    zot16s* grad = alloc((size_t)gstep * kN);
    zot8u* dst = alloc((size_t)kN * kN);
    int bufSize = 0;
    if (need(t, zotiFilterSobelGetBufferSize(size, Mask3x3, NormKindL1, DataType8u, DataType16s, 1, &bufSize),
             "zotiFilterSobelGetBufferSize") == StatusOk) {
        zot8u* buf = alloc((size_t)bufSize);
        TIMED(t, kRuns, zotiFilterSobel_8u16s_C1R(src, step, grad, gstep, size, Mask3x3, NormKindL1,
                                                  BorderReplicate, 0, buf));
        /* The result of need() is dropped because nothing else depends on it; a failure is kept in
           the tile's status, which finish() reads. */
        if (t->status == StatusOk) need(t, zotiConvert_16s8u_C1R(grad, gstep, dst, kN, size), "zotiConvert_16s8u_C1R");
        free(buf);
    }
    finish(t, dst, kN, kN, kN);
    free(dst);
    free(grad);
}

/* Noise added to a copy of the source, then the median and the bilateral filter of it. */
static void tour_denoise(const zot8u* src, int step) {
    const ImageSize size = {kN, kN};
    /* Kept to the end of the function, since the median and the bilateral filter both read it. */
    zot8u* noisy = alloc((size_t)kN * kN);
    zot8u* dst = alloc((size_t)kN * kN);
    /* A fixed start value for the generator, passed by address. The caption states the same
       number. */
    unsigned int seed = 2017;
    Tile* t = tile("noise_gauss.png", "Gaussian noise added (sigma 24)",
                   "zotiAddRandGauss_8u_C1IR(img, %d, {%d, %d}, 0, 24, &seed), seed 2017, on a copy of the"
                   " source (zotiCopy_8u_C1R)", kN, kN, kN);
    /* The noise call works in place, so it gets a copy: the source is read again by the tours that
       follow. */
    if (need(t, zotiCopy_8u_C1R(src, step, noisy, kN, size), "zotiCopy_8u_C1R") == StatusOk) {
        /* Timed once only, since a second run would add noise to an image that is already noisy. */
        TIMED(t, 1, zotiAddRandGauss_8u_C1IR(noisy, kN, size, 0, 24, &seed));
    }
    finish(t, noisy, kN, kN, kN);

    int bufSize = 0;
    /* t moves on to a new tile here; the previous one is complete, because finish() has already
       written its image from noisy. */
    t = tile("median_5x5.png", "Median filter 5x5 of the noisy image",
             "zotiFilterMedianBorder_8u_C1R(noisy, %d, dst, %d, {%d, %d}, {5, 5}, BorderReplicate, 0, buf)",
             kN, kN, kN, kN);
    if (need(t, zotiFilterMedianBorderGetBufferSize(size, (ImageSize){5, 5}, DataType8u, 1, &bufSize),
             "zotiFilterMedianBorderGetBufferSize") == StatusOk) {
        zot8u* buf = alloc((size_t)bufSize);
        TIMED(t, kRuns, zotiFilterMedianBorder_8u_C1R(noisy, kN, dst, kN, size, (ImageSize){5, 5},
                                                      BorderReplicate, 0, buf));
        free(buf);
    }
    /* The PNG is written now, before the bilateral filter reuses dst for its own result. */
    finish(t, dst, kN, kN, kN);

    int specSize = 0;
    bufSize = 0;
    const int radius = 4;
    /* Both widths are passed squared: 40 grey levels give 1600 and 3 pixels give 9, the numbers
       printed in the caption. */
    const zot32f valSq = 40.0f * 40.0f, posSq = 3.0f * 3.0f;
    t = tile("bilateral.png", "Bilateral filter of the noisy image (radius 4)",
             "zotiFilterBilateralBorder_8u_C1R(noisy, %d, dst, %d, {%d, %d}, BorderReplicate, NULL, spec, buf)"
             " with zotiFilterBilateralBorderInit(100, {%d, %d}, %d, DataType8u, 1, 2, %.0f, %.0f, spec)",
             kN, kN, kN, kN, kN, kN, radius, valSq, posSq);
    /* This query returns two sizes, one for the spec and one for the work buffer, so no separate
       buffer query follows the initialiser. */
    if (need(t, zotiFilterBilateralBorderGetBufferSize(100, size, radius, DataType8u, 1, 2, &specSize, &bufSize),
             "zotiFilterBilateralBorderGetBufferSize") == StatusOk) {
        BilateralSpec* spec = alloc((size_t)specSize);
        zot8u* buf = alloc((size_t)bufSize);
        if (need(t, zotiFilterBilateralBorderInit(100, size, radius, DataType8u, 1, 2, valSq, posSq, spec),
                 "zotiFilterBilateralBorderInit") == StatusOk)
            TIMED(t, kRuns, zotiFilterBilateralBorder_8u_C1R(noisy, kN, dst, kN, size, BorderReplicate, NULL, spec, buf));
        free(buf);
        free(spec);
    }
    finish(t, dst, kN, kN, kN);
    free(dst);
    free(noisy);
}

/* A look-up table through six levels, linear between them: dark tones lifted, a band of the mid
   tones inverted. */
static void tour_lut(const zot8u* src, int step) {
    /* Entry k of levels maps to entry k of values, with straight lines between. Grey 72 lies
       halfway from 48 to 96 and gives 164; grey 128 lies halfway from 96 to 160, where the values
       fall from 200 to 60, and gives 130. The last level is 256 so that 255 lies inside the last
       interval. */
    static const zot32s levels[] = {0, 48, 96, 160, 208, 256};
    static const zot32s values[] = {0, 128, 200, 60, 200, 255};
    /* The calls take one pointer and one count per channel, hence arrays of a single element for
       this one-channel image. The count of 6 must match the length of both tables. */
    const zot32s* const pl[1] = {levels};
    const zot32s* const pv[1] = {values};
    const int n[1] = {6};
    const ImageSize size = {kN, kN};
    Tile* t = tile("lut_linear.png", "Look-up table, linear between 6 levels",
                   "zotiLUT_8u_C1R(src, %d, dst, %d, {%d, %d}, spec) with zotiLUT_Init_8u(InterpLinear, 1,"
                   " levels {0, 48, 96, 160, 208, 256}, values {0, 128, 200, 60, 200, 255})", step, kN, kN, kN);
    zot8u* dst = alloc((size_t)kN * kN);
    int specSize = 0;
    if (need(t, zotiLUT_GetSize(InterpLinear, DataType8u, 1, size, n, &specSize), "zotiLUT_GetSize") == StatusOk) {
        LutSpec* spec = alloc((size_t)specSize);
        /* The values go before the levels. Both have the same type, so the compiler would not
           notice if they were swapped. */
        if (need(t, zotiLUT_Init_8u(InterpLinear, 1, size, pv, pl, n, spec), "zotiLUT_Init_8u") == StatusOk)
            TIMED(t, kRuns, zotiLUT_8u_C1R(src, step, dst, kN, size, spec));
        free(spec);
    }
    finish(t, dst, kN, kN, kN);
    free(dst);
}

/* The 15x15 box filter with each border kind; the in-memory kind reads the pixels around the
   source. */
static void tour_box(const zot8u* src, int step) {
    /* word is only the caption's spelling of border; the two must be kept in step in each row. */
    static const struct {
        const char* file;
        const char* title;
        const char* word;
        BorderType border;
    } kinds[] = {
        {"box_replicate.png", "Box filter 15x15, replicated border", "BorderReplicate", BorderReplicate},
        {"box_mirror.png", "Box filter 15x15, mirrored border", "BorderReflect", BorderReflect},
        {"box_constant.png", "Box filter 15x15, constant border 255", "BorderConstant", BorderConstant},
        {"box_in_memory.png", "Box filter 15x15, border pixels in memory", "BorderAllInMemory", BorderAllInMemory},
    };
    /* A 15x15 mask reaches 7 pixels past the region. The in-memory kind reads them from the
       surrounding image, whose margin of 16 is wide enough; a mask with a reach above kMargin
       would leave the allocation. */
    const ImageSize size = {kN, kN}, mask = {15, 15};
    const zot8u white = 255;
    /* Shared by the four tiles: finish() writes each image before the next filter overwrites it,
       and writes nothing after a failed call, so an earlier result is not shown under the wrong
       title. */
    zot8u* dst = alloc((size_t)kN * kN);
    for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
        Tile* t = tile(kinds[k].file, kinds[k].title,
                       "zotiFilterBoxBorder_8u_C1R(src, %d, dst, %d, {%d, %d}, {15, 15}, %s, &white (255), buf)",
                       step, kN, kN, kN, kinds[k].word);
        int bufSize = 0;
        if (need(t, zotiFilterBoxBorderGetBufferSize(size, mask, DataType8u, 1, &bufSize),
                 "zotiFilterBoxBorderGetBufferSize") == StatusOk) {
            zot8u* buf = alloc((size_t)bufSize);
            /* The border value is passed for each kind, which lets one call serve the whole table. */
            TIMED(t, kRuns, zotiFilterBoxBorder_8u_C1R(src, step, dst, kN, size, mask, kinds[k].border, &white, buf));
            free(buf);
        }
        finish(t, dst, kN, kN, kN);
    }
    free(dst);
}

/* ---- The sheet ------------------------------------------------------------------------------- */

static void html_text(FILE* f, const char* s) {
    /* Escapes the characters that would be read as markup, needed for captions such as "&seed" and
       "&white". Quotes pass unchanged, so the result fits between tags but not inside an
       attribute. */
    for (; *s; ++s) {
        if (*s == '<') fputs("&lt;", f);
        else if (*s == '>') fputs("&gt;", f);
        else if (*s == '&') fputs("&amp;", f);
        else fputc(*s, f);
    }
}

/* Builds the page from the finished tiles, so it has to run after the last tour. Returns 0, or -1
   when the file cannot be opened or closed. */
static int write_html(const char* build, const LibraryVersion* v) {
    FILE* f = fopen("index.html", "w");
    if (!f) return -1;
    /* The style sheet is part of a printf format: a percentage in it would have to be written with
       a doubled percent sign. */
    fprintf(f, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>zotIP demo</title>\n<style>\n"
               "body{font-family:sans-serif;margin:16px;background:#f4f4f4;color:#222}\n"
               "h1{font-size:20px;margin:0 0 4px}p{margin:2px 0 12px;font-size:13px}\n"
               ".grid{display:flex;flex-wrap:wrap;gap:12px}\n"
               "figure{margin:0;width:276px;background:#fff;border:1px solid #ccc;padding:6px}\n"
               "figure img{width:256px;height:256px;image-rendering:pixelated;display:block;margin:0 auto;"
               "background:#ddd;object-fit:contain}\n"
               "figcaption{font-size:12px;margin-top:4px}\nfigcaption b{display:block;font-size:13px}\n"
               "code{font-size:10.5px;display:block;margin:3px 0;word-break:break-word;color:#333}\n"
               ".ok{color:#070}.bad{color:#b00;font-weight:bold}\n</style></head><body>\n");
    fprintf(f, "<h1>zotIP: a short tour</h1>\n<p>");
    html_text(f, v->name);
    fprintf(f, " %s, %s build; every tile is the output of the call beneath it, on the %dx%d source "
               "(the library's rings, a ramp below them). Times are the shortest of up to %d runs.</p>\n"
               "<div class=\"grid\">\n", v->version, build, kN, kN, kRuns);
    for (int i = 0; i < ntiles; ++i) {
        const Tile* t = &tiles[i];
        fprintf(f, "<figure>");
        /* Only tiles with a file get an image element. The names go in without escaping, which
           holds as long as they are plain literals like those in the tours. */
        if (t->written > 0) fprintf(f, "<img src=\"%s\" alt=\"%s\">", t->file, t->file);
        fprintf(f, "<figcaption><b>");
        html_text(f, t->title);
        fprintf(f, "</b>%dx%d <code>", t->w, t->h);
        html_text(f, t->call);
        fprintf(f, "</code><span class=\"%s\">status %d</span>, %.3f ms</figcaption></figure>\n",
                t->status == StatusOk ? "ok" : "bad", t->status, t->ms);
    }
    fprintf(f, "</div>\n</body></html>\n");
    /* fclose writes out what is still buffered, so a failure at that point, such as a full disk,
       is reported as well. */
    return fclose(f) == 0 ? 0 : -1;
}

int main(void) {
    printf("build:     %s\n", build_name());
    /* Printed before the check, so that a refusal comes with the list of what the processor lacks. */
    print_processor();
    if (!zot_has_build_extensions()) {
        fprintf(stderr, ZOT_CHECK_REFUSED);
        return 1;
    }
    printf(ZOT_CHECK_PASSED);
    const LibraryVersion* v = zotiGetLibVersion();
    printf("library:   %s\n", v->name);
    printf("version:   %s, %d.%d.%d build %d, code \"%s\", built %s\n", v->version, v->major,
           v->minor, v->update, v->build, v->code, v->buildDate);

    /* The test image: the rings over the whole larger image (32f, 0..1, scaled to 8u), a
       horizontal ramp across its last rows; the source is its centre. */
    const int bigStep = kBig, fStep = kBig * (int)sizeof(zot32f);
    /* kBig is 256 + 2 * 16 = 288, so a row of the byte image is 288 bytes and a row of the float
       image 1152. */
    zot8u* big = alloc((size_t)bigStep * kBig);
    zot32f* rings = alloc((size_t)fStep * kBig);
    /* Opened first, so the source is entry 0 and leads both the table and the page. */
    Tile* t = tile("source.png", "Source: rings and a ramp",
                   "zotiImageJaehne_32f_C1R(rings, %d, {%d, %d}), zotiScale_32f8u_C1R(rings, %d, img, %d,"
                   " {%d, %d}, 0, 1), then zotiImageRamp_8u_C1R(img + %d rows, %d, {%d, %d}, RampAlongX, 0,"
                   " %.4f); the source is the centre %dx%d",
                   fStep, kBig, kBig, fStep, bigStep, kBig, kBig, kBig - kMargin - kRamp, bigStep, kBig,
                   kRamp + kMargin, 255.0 / (kBig - 1), kN, kN);
    TIMED(t, 1, zotiImageJaehne_32f_C1R(rings, fStep, (ImageSize){kBig, kBig}));
    /* The ramp overwrites the rings and so must come after the scaling. It starts at row 288 - 16
       - 40 = 232 and is 56 rows high: 40 rows of the source and the 16 of the margin below. Its
       slope of 255 / 287 takes it from 0 in column 0 to 255 in column 287; the source, columns 16
       to 271, sees about 14 to 241. */
    if (t->status == StatusOk &&
        need(t, zotiScale_32f8u_C1R(rings, fStep, big, bigStep, (ImageSize){kBig, kBig}, 0.0f, 1.0f),
             "zotiScale_32f8u_C1R") == StatusOk)
        need(t, zotiImageRamp_8u_C1R(view(big, bigStep, 0, kBig - kMargin - kRamp), bigStep,
                                     (ImageSize){kBig, kRamp + kMargin}, RampAlongX, 0.0f,
                                     (zot32f)(255.0 / (kBig - 1))), "zotiImageRamp_8u_C1R");
    free(rings);
    /* Points into big, 16 rows and 16 columns in, at offset 16 * 288 + 16 = 4624. The source
       therefore keeps the step of the larger image, and big must stay allocated until the last
       tour is done. */
    const zot8u* src = view(big, bigStep, kMargin, kMargin);
    finish(t, src, bigStep, kN, kN);
    /* Without a valid source the other results would mean nothing, so the tours are skipped and
       the table and page show the failed source tile alone. */
    if (t->status == StatusOk) {
        tour_resize(src, bigStep);
        tour_affine(src, bigStep);
        tour_perspective(src, bigStep);
        tour_remap(src, bigStep);
        tour_fft(src, bigStep);
        tour_sobel(src, bigStep);
        tour_denoise(src, bigStep);
        tour_lut(src, bigStep);
        tour_box(src, bigStep);
    }
    free(big);

    printf("\n%-48s %7s %10s  %s\n", "operation", "status", "time ms", "tile");
    for (int i = 0; i < ntiles; ++i)
        printf("%-48s %7d %10.3f  %s\n", tiles[i].title, tiles[i].status, tiles[i].ms,
               tiles[i].written > 0 ? tiles[i].file : tiles[i].written < 0 ? "(write failed)" : "(not written)");
    printf("\ncalls:\n");
    for (int i = 0; i < ntiles; ++i) printf("  %-22s %s\n", tiles[i].file, tiles[i].call);
#ifndef ZOT_HAVE_PNG
    printf("\nbuilt without libpng: no tiles were written\n");
#endif
    /* Written even when tiles failed, since the page shows each status; a failure to write it also
       counts towards the exit code. */
    if (write_html(build_name(), v) != 0) {
        fprintf(stderr, "demo: could not write index.html\n");
        ++failures;
    } else {
        printf("\nwrote index.html and %d tiles\n", ntiles);
    }
    if (failures) fprintf(stderr, "demo: %d of %d calls failed\n", failures, ntiles);
    return failures ? 1 : 0;
}
