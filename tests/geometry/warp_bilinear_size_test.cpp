// Work-buffer sizes of the bilinear warps and of the quadrangle bilinear warp: the statuses in
// their order, and sizes against the layout rule (a span table of 8 bytes per covered row rounded
// up to 32 bytes after 16 more, 8 bytes per destination column, 64 bytes of slack) with the
// covered rows derived by hand from quadrangles placed inside, or across, the destination ROI.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "zotip.h"

namespace {

const int kUntouched = -777;

struct Args {
    ImageSize srcSize{40, 30};
    ImageRect srcRoi{0, 0, 10, 8};
    ImageRect dstRoi{0, 0, 60, 50};
    int direction = 0;
    double c[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
    int interp = InterpLinear;
    bool nullSize = false, nullCoeffs = false;
};

StatusCode query(const Args& a, int* size) {
    *size = kUntouched;
    return zotiWarpBilinearGetBufferSize(a.srcSize, a.srcRoi, a.dstRoi, a.direction,
                                         a.nullCoeffs ? nullptr : a.c, a.interp,
                                         a.nullSize ? nullptr : size);
}

// The forward and affine layout: span table of rows first..last, then 8 bytes per column.
long long span_size(long long first, long long last) { return 64 + ((8 * (last - first) + 16 + 39) / 32) * 32; }

TEST(WarpBilinearBufferSize, Statuses) {
    struct Case {
        const char* what;
        void (*edit)(Args&);
        StatusCode want;
    };
    const std::vector<Case> cases = {
        {"null size, all bad", [](Args& a) { a.nullSize = true; a.nullCoeffs = true; a.srcSize.width = 0; a.direction = 7; }, -8},
        {"null coeffs, bad size", [](Args& a) { a.nullCoeffs = true; a.srcRoi.x = -1; }, -8},
        {"source width 0", [](Args& a) { a.srcSize.width = 0; a.direction = 7; }, -6},
        {"source height 0", [](Args& a) { a.srcSize.height = 0; }, -6},
        {"srcRoi y -1", [](Args& a) { a.srcRoi.y = -1; }, -6},
        {"srcRoi width 0", [](Args& a) { a.srcRoi.width = 0; }, -6},
        {"dstRoi x -1", [](Args& a) { a.dstRoi.x = -1; }, -6},
        {"dstRoi height 0", [](Args& a) { a.dstRoi.height = 0; a.interp = 5; }, -6},
        {"direction 2, bad interpolation", [](Args& a) { a.direction = 2; a.interp = 5; }, -231},
        {"direction -1", [](Args& a) { a.direction = -1; }, -231},
        {"interpolation 5", [](Args& a) { a.interp = 5; }, -22},
        {"interpolation 1 | bit 30", [](Args& a) { a.interp = 1 | 0x40000000; }, -22},
        {"forward affine, Catmull-Rom", [](Args& a) { a.interp = 6; }, 0},
        {"forward affine, -0 xy terms, Catmull-Rom", [](Args& a) { a.c[0][0] = -0.0; a.c[1][0] = -0.0; a.interp = 6; }, 0},
        {"forward, NaN xy term, Catmull-Rom", [](Args& a) { a.c[1][0] = std::nan(""); a.interp = 6; }, -22},
        {"forward bilinear, Catmull-Rom", [](Args& a) { a.c[0][0] = 0.01; a.interp = 6; }, -22},
        {"inverse, Catmull-Rom", [](Args& a) { a.direction = 1; a.interp = 6; }, -22},
        {"forward affine degenerate before 29", [](Args& a) { a.c[0][2] = 1; a.c[1][1] = 1; a.c[1][2] = 1; a.srcRoi.x = 40; }, -56},
        {"inverse: 29 before degenerate", [](Args& a) { a.direction = 1; a.c[0][2] = 1; a.c[1][1] = 1; a.c[1][2] = 1; a.srcRoi.x = 40; }, 29},
        {"inverse affine degenerate", [](Args& a) { a.direction = 1; a.c[0][2] = 1; a.c[1][1] = 1; a.c[1][2] = 1; }, -56},
        {"tiny first product, absolute test passes", [](Args& a) { a.c[0][1] = 1e-101; a.c[1][2] = 1e-100; a.c[0][2] = 2e-5; a.c[1][1] = -1e-5; }, 0},
        {"tiny first product, absolute test fails", [](Args& a) { a.c[0][1] = 1e-101; a.c[1][2] = 1e-100; a.c[0][2] = 5e-6; a.c[1][1] = 1e-5; }, -56},
        {"source ROI at the image's right", [](Args& a) { a.srcRoi.x = 40; }, 29},
        {"source ROI below the image", [](Args& a) { a.srcRoi.y = 30; a.c[0][0] = 0.5; }, 29},
        {"inverse, source ROI outside", [](Args& a) { a.direction = 1; a.c[0][0] = 0.5; a.srcRoi.x = 40; }, 29},
        {"forward, cut source one column", [](Args& a) { a.srcRoi.x = 39; }, -57},
        {"forward bilinear, cut source one row", [](Args& a) { a.srcRoi.y = 29; a.c[0][0] = 0.01; }, -57},
        {"inverse, cut source one column: no -57, a flat quadrangle", [](Args& a) { a.direction = 1; a.srcRoi.x = 39; }, -56},
        {"forward bilinear degenerate quad", [](Args& a) { a.c[0][0] = 1; a.c[0][1] = 0; }, -56},
        {"inverse bilinear: no geometry", [](Args& a) { a.direction = 1; a.c[0][0] = 1; a.c[0][1] = 0; }, 0},
        {"forward misses", [](Args& a) { a.c[0][3] = 100; }, 30},
        {"inverse misses", [](Args& a) { a.direction = 1; a.c[1][3] = 200; }, 30},
        {"forward bilinear misses", [](Args& a) { a.c[0][0] = 0.01; a.c[1][3] = -100; }, 30},
        {"inverse bilinear too wide", [](Args& a) { a.direction = 1; a.c[0][0] = 1; a.dstRoi.width = 300000000; }, -232},
        {"forward too wide", [](Args& a) { a.dstRoi.width = 2147483647; a.dstRoi.x = 5; }, -232},
    };
    for (const Case& c : cases) {
        Args a;
        c.edit(a);
        int size;
        EXPECT_EQ(query(a, &size), c.want) << c.what;
        if (c.want != 0) EXPECT_EQ(size, kUntouched) << c.what;
    }
}

TEST(WarpBilinearBufferSize, Sizes) {
    struct Case {
        const char* what;
        void (*edit)(Args&);
        long long want;
    };
    const std::vector<Case> cases = {
        // Identity over the source ROI (0, 0, 10, 8): rows 0 .. 7 of a 60-wide destination.
        {"forward affine identity", [](Args&) {}, span_size(0, 7) + 480},
        {"forward affine Catmull-Rom", [](Args& a) { a.interp = 6; }, span_size(0, 7) + 480},
        {"inverse affine nearest", [](Args& a) { a.direction = 1; a.interp = 1; }, span_size(0, 7)},
        {"inverse affine linear, smoothing bit", [](Args& a) { a.direction = 1; a.interp = 2 | InterpSmoothEdge; }, span_size(0, 7)},
        {"inverse affine cubic", [](Args& a) { a.direction = 1; a.interp = 4; }, span_size(0, 7) + 480},
        {"inverse affine cubic, smoothing bit", [](Args& a) { a.direction = 1; a.interp = 4 | InterpSmoothEdge; }, span_size(0, 7) + 480},
        // The source ROI is cut to the image first: (35, 25, 10, 10) becomes 5 x 5 at (35, 25), and
        // shifted by (-30, -20) it covers rows 5 .. 9.
        {"forward cut source", [](Args& a) { a.srcRoi = {35, 25, 10, 10}; a.c[0][3] = -30; a.c[1][3] = -20; }, span_size(5, 9) + 480},
        // Inverse map: destination (x, y) reads source (x / 2, y / 2 + 1); the source rows 0 .. 7
        // come from destination y = 2 (v - 1) for v in 0 .. 7: rows -2 .. 12, cut to 0 .. 12.
        {"inverse affine scaled", [](Args& a) { a.direction = 1; a.c[0][1] = 0.5; a.c[1][2] = 0.5; a.c[1][3] = 1; }, span_size(0, 12)},
        // Forward scale by 3 at (1.5, 2.25): rows ceil(2.25) = 3 .. floor(2.25 + 21) = 23.
        {"forward affine scaled", [](Args& a) { a.c[0][1] = 3; a.c[1][2] = 3; a.c[0][3] = 1.5; a.c[1][3] = 2.25; }, span_size(3, 23) + 480},
        // A bilinear map whose quadrangle (0, 0.5), (9, 0.5), (15.3, 7.5), (0, 7.5) spans rows 1 .. 7.
        {"forward bilinear", [](Args& a) { a.c[0][0] = 0.1; a.c[1][3] = 0.5; }, span_size(1, 7) + 480},
        // Taller than the destination: rows cut to the ROI's 10 .. 29.
        {"forward cut by the destination", [](Args& a) { a.dstRoi = {0, 10, 60, 20}; a.c[1][2] = 10; }, span_size(10, 29) + 480},
        {"inverse bilinear", [](Args& a) { a.direction = 1; a.c[0][0] = 0.1; a.dstRoi.width = 33; }, 8 * 33 + 64},
    };
    for (const Case& c : cases) {
        Args a;
        c.edit(a);
        int size;
        ASSERT_EQ(query(a, &size), 0) << c.what;
        EXPECT_EQ(size, c.want) << c.what;
    }
}

// --- Quadrangle warp ---------------------------------------------------------------------------

struct QArgs {
    ImageSize srcSize{100, 80};
    ImageRect srcRoi{0, 0, 100, 80};
    double sq[4][2] = {{5, 5}, {60, 8}, {55, 50}, {10, 45}};
    ImageRect dstRoi{0, 0, 100, 50};
    double dq[4][2] = {{10.5, 10.2}, {90.3, 12}, {80, 40.7}, {5, 38}};
    int interp = InterpLinear;
    bool nullSize = false, nullSrc = false, nullDst = false;
};

StatusCode qquery(const QArgs& a, int* size) {
    *size = kUntouched;
    return zotiWarpBilinearQuadGetBufferSize(a.srcSize, a.srcRoi, a.nullSrc ? nullptr : a.sq, a.dstRoi,
                                             a.nullDst ? nullptr : a.dq, a.interp,
                                             a.nullSize ? nullptr : size);
}

void set(double (*q)[2], std::initializer_list<double> v) {
    int i = 0;
    for (double d : v) q[i / 2][i % 2] = d, ++i;
}

TEST(WarpBilinearQuadBufferSize, StatusesAndSizes) {
    struct Case {
        const char* what;
        void (*edit)(QArgs&);
        StatusCode want;
        long long size;
    };
    const std::vector<Case> cases = {
        {"null size, all bad", [](QArgs& a) { a.nullSize = a.nullSrc = true; a.srcSize.width = 0; a.interp = 9; }, -8, 0},
        {"null source quad", [](QArgs& a) { a.nullSrc = true; a.dstRoi.width = 0; }, -8, 0},
        {"null destination quad", [](QArgs& a) { a.nullDst = true; }, -8, 0},
        {"source height 0", [](QArgs& a) { a.srcSize.height = 0; a.interp = 9; }, -6, 0},
        {"srcRoi x -1", [](QArgs& a) { a.srcRoi.x = -1; }, -6, 0},
        {"dstRoi width 0", [](QArgs& a) { a.dstRoi.width = 0; }, -6, 0},
        {"interpolation 6", [](QArgs& a) { a.interp = 6; set(a.dq, {0, 0, 5, 0, 10, 0, 0, 5}); }, -22, 0},
        {"interpolation 8", [](QArgs& a) { a.interp = 8; }, -22, 0},
        {"interpolation 16", [](QArgs& a) { a.interp = 16; }, -22, 0},
        {"interpolation 1 | bit 30", [](QArgs& a) { a.interp = 1 | 0x40000000; }, -22, 0},
        {"destination collinear", [](QArgs& a) { set(a.dq, {0, 0, 5, 0, 10, 0, 0, 5}); a.srcRoi.x = 100; }, -58, 0},
        {"source crossed", [](QArgs& a) { set(a.sq, {0, 0, 10, 10, 10, 0, 0, 10}); }, -58, 0},
        {"source ROI at the right", [](QArgs& a) { a.srcRoi.x = 100; }, 29, 0},
        {"source quad below the cut source ROI", [](QArgs& a) { a.srcRoi = {0, 0, 100, 4}; }, 30, 0},
        {"source quad left of it", [](QArgs& a) { a.srcRoi = {70, 0, 30, 80}; }, 30, 0},
        {"destination quad left of the ROI", [](QArgs& a) { a.dstRoi.x = 91; a.dstRoi.width = 5; }, 30, 0},
        {"destination quad below the ROI", [](QArgs& a) { a.dstRoi = {0, 41, 100, 9}; }, 30, 0},
        // Rows 11 .. 40 covered: 64 + 8 x 128 + 8 x 30, and 64 + 768 + 240 for a 96-wide ROI.
        {"general", [](QArgs&) {}, 0, 1328},
        {"general, 96 wide", [](QArgs& a) { a.dstRoi.width = 96; }, 0, 1072},
        {"general, nearest with smoothing", [](QArgs& a) { a.interp = 1 | InterpSmoothEdge; }, 0, 1328},
        {"general, cubic", [](QArgs& a) { a.interp = 4; }, 0, 1328},
        {"source quad moved", [](QArgs& a) { set(a.sq, {20, 20, 90, 22, 95, 70, 15, 75}); }, 0, 1328},
        {"source ROI one column at the edge", [](QArgs& a) { a.srcRoi = {99, 0, 50, 80}; set(a.sq, {90, 5, 120, 8, 115, 50, 92, 45}); }, 0, 1328},
        // Cut by the ROI's rows 20 .. 30.
        {"general, rows cut", [](QArgs& a) { a.dstRoi = {0, 20, 100, 11}; }, 0, 64 + 8 * 128 + 8 * 11},
        // The rectangle case, which the warp runs as a block of columns: 64 + 8 x (columns rounded
        // up to 32). Listed from the top-left corner, columns 10 .. 50 (41, rounded to 64).
        {"axis-parallel", [](QArgs& a) { a.dstRoi = {0, 0, 70, 100}; set(a.dq, {10, 20, 50, 20, 50, 80, 10, 80}); }, 0, 64 + 8 * 64},
        // Nearly axis-parallel, listed from the bottom-left corner (corner 0 just below corner 3,
        // a positive turn at corner 3): its top-left corner is corner 1 and its bottom-right corner
        // 3, so columns ceil(10 + 1e-10) = 11 .. 50 (40, rounded to 64) over rows 20 .. 79.
        {"rectangle case from the bottom-left", [](QArgs& a) { a.dstRoi = {0, 0, 70, 100}; set(a.dq, {10, 80, 10 + 1e-10, 20, 50, 20, 50, 80 - 1e-9}); }, 0, 64 + 8 * 64},
        // The same, cut to the ROI's columns 0 .. 29 (19 columns from 11) and rows 0 .. 49.
        {"rectangle case cut by the ROI", [](QArgs& a) { a.dstRoi = {0, 0, 30, 50}; set(a.dq, {10, 80, 10 + 1e-10, 20, 50, 20, 50, 80 - 1e-9}); }, 0, 64 + 8 * 32},
        // Listed from the top-right corner: corner 3 is its top-left and corner 1 its bottom-right,
        // columns 10 .. floor(50 + 1e-10) = 50.
        {"rectangle case from the top-right", [](QArgs& a) { a.dstRoi = {0, 0, 70, 100}; set(a.dq, {50, 20, 50 + 1e-10, 80, 10, 80, 10, 20 - 1e-9}); }, 0, 64 + 8 * 64},
        {"size beyond 31 bits", [](QArgs& a) { a.dstRoi.width = 300000000; }, -232, 0},
    };
    for (const Case& c : cases) {
        QArgs a;
        c.edit(a);
        int size;
        EXPECT_EQ(qquery(a, &size), c.want) << c.what;
        EXPECT_EQ(size, c.want == 0 ? c.size : kUntouched) << c.what;
    }
}

}  // namespace
