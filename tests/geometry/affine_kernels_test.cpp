// The nearest and linear affine kernels against per-pixel references in double.
//
// With coefficients that are multiples of 1/8, every position c0 x + c1 y + c2 is exact however
// it is stepped, and with small integer pixel values every bilinear value is exact in float, so
// the references below state the rules directly: nearest takes floor(u + 0.5) (0 for
// -1.5 < u < -0.5), linear the weighted sum of the 2x2 taps around the position, rounded to
// nearest even and saturated; taps outside the source take the border value (constant) or the
// nearest edge pixel (replicate). A rotation by an angle that is no such fraction is checked
// within a bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/affine/affine_kernels.h"
#include "support/image.h"
#include "geometry/affine_ref.h"

namespace {

using Interp = zot::affine::Kernel;
using zot::affine::Kernels;
using namespace affine_ref;
using KSpan = zot::warp::RowSpan;

template <class T, int N>
void run_case(const Map& m, int sw, int sh, int dw, int dh, Interp interp, Border border,
              int tx0, int ty0, int tw, int th, double tol, std::mt19937_64& rng) {
    zt::Image<T> src(sw, sh, N), dst(dw, dh, N);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            for (int k = 0; k < N; ++k) {
                double v = double(rng() % 256);
                if constexpr (std::is_signed_v<T> && std::is_integral_v<T>) v -= 128;
                if constexpr (sizeof(T) == 2) v *= 97;  // reach most of the 16-bit range
                src.at(x, y, k) = T(v);
            }
    const T sentinel = T(77);
    dst.fill(sentinel);
    T bv[4];
    for (int k = 0; k < N; ++k) bv[k] = T(11 + 13 * k);
    const bool lin = interp == Interp::Linear;
    const Ranges inner = ranges(m, 0, sw - 1, sh - 1, dw, dh);
    const Ranges outer = lin ? ranges(m, -1, sw, sh, dw, dh) : ranges(m, -0.5, sw - 0.5, sh - 0.5, dw, dh);
    // The tile and the driver's clipping of the ranges to its rows.
    const int x1 = tx0 + tw - 1, y1 = ty0 + th - 1;
    auto clip = [&](const Ranges& r, bool outerEmptyForm, int* f, int* l) -> const KSpan* {
        *f = std::max(r.first, ty0), *l = std::min(r.last, y1);
        const KSpan* p = reinterpret_cast<const KSpan*>(r.spans.data()) + std::max(0, *f - r.first);
        if (*f > *l) {
            if (outerEmptyForm) *f = y1, *l = ty0 - 1;
            else *f = ty0, *l = ty0 - 1;
        }
        return p;
    };
    int inF, inL, outF, outL;
    const KSpan* inS = clip(inner, false, &inF, &inL);
    const KSpan* outS = clip(outer, true, &outF, &outL);
    const auto* sp = reinterpret_cast<const uint8_t*>(src.ptr());
    auto row = [&](int y) { return reinterpret_cast<uint8_t*>(dst.row(0)) + int64_t(dst.step()) * y; };
    int st = -1;
    using K = Kernels<T, N, Interp::Linear>;
    using KN = Kernels<T, N, Interp::Nearest>;
    if (border == Border::Mem)
        st = lin ? K::mem(sp, src.step(), row(inF), dst.step(), tx0, x1, inF, inL, inS, m.c, sw - 1, sh - 1)
                 : KN::mem(sp, src.step(), row(inF), dst.step(), tx0, x1, inF, inL, inS, m.c, sw - 1, sh - 1);
    else if (border == Border::Repl)
        st = lin ? K::repl(sp, src.step(), row(ty0), dst.step(), tx0, x1, ty0, y1, inF, inL, inS, m.c, sw - 1, sh - 1)
                 : KN::repl(sp, src.step(), row(ty0), dst.step(), tx0, x1, ty0, y1, inF, inL, inS, m.c, sw - 1, sh - 1);
    else
        st = lin ? K::cnst(sp, src.step(), row(outF), dst.step(), tx0, x1, outF, outL, outS, inF, inL, inS, m.c, sw - 1, sh - 1, bv)
                 : KN::cnst(sp, src.step(), row(outF), dst.step(), tx0, x1, outF, outL, outS, inF, inL, inS, m.c, sw - 1, sh - 1, bv);
    ASSERT_TRUE(dst.guards_intact());
    long written = 0;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const bool inTile = x >= tx0 && x <= x1 && y >= ty0 && y <= y1;
            const double u = m.u(x, y), v = m.v(x, y);
            const Ranges& which = border == Border::Const ? outer : inner;
            bool covered = false;
            if (which.first <= y && y <= which.last) {
                const RowSpan s = which.spans[y - which.first];
                covered = x >= s.first && x <= s.last;
            }
            const bool writes = inTile && (border == Border::Repl || covered);
            for (int k = 0; k < N; ++k) {
                const double got = double(dst.at(x, y, k));
                if (!writes) {
                    ASSERT_EQ(got, double(sentinel)) << "untouched " << x << "," << y;
                    continue;
                }
                double want;
                if (lin) {
                    want = sat_round<T>(ref_linear<T, N>(src, u, v, k, border, bv));
                } else {
                    const bool cl = border != Border::Mem;
                    want = double(src.at(int(ref_nearest_index(u, sw, cl)), int(ref_nearest_index(v, sh, cl)), k));
                }
                if (tol == 0) {
                    ASSERT_EQ(got, want) << x << "," << y << " ch " << k << " u " << u << " v " << v;
                } else {
                    ASSERT_NEAR(got, want, tol) << x << "," << y << " ch " << k;
                }
            }
            written += writes;
        }
    }
    if (border == Border::Mem) EXPECT_EQ(st, written ? 0 : 30);
    else EXPECT_EQ(st, 0);
}

template <class T, int N>
void sweep(double tolLinear) {
    auto rng = zt::seeded_rng("affine kernels");
    // Dyadic maps: a shear with scale, a reflection, a reduction, a map missing the destination.
    const Map maps[] = {
        {{0.75, 0.25, -1.5, -0.125, 1.125, 0.5}},
        {{-1.0, 0.0, 20.0, 0.0, 1.0, -2.0}},
        {{1.875, -0.5, 3.0, 0.375, 1.5, -4.0}},
        {{0.5, 0.0, 0.25, 0.0, 0.625, 1.0}},
        {{1.0, 0.0, 500.0, 0.0, 1.0, 0.0}},
    };
    struct Tile { int x, y, w, h; } tiles[] = {{0, 0, 37, 29}, {3, 5, 19, 11}, {20, 0, 17, 29}, {36, 28, 1, 1}};
    for (const Map& m : maps)
        for (const Tile& t : tiles)
            for (Interp in : {Interp::Nearest, Interp::Linear})
                for (Border b : {Border::Mem, Border::Const, Border::Repl}) {
                    SCOPED_TRACE(testing::Message() << "map " << m.c[0] << " tile " << t.x << "," << t.y
                                                    << " interp " << int(in) << " border " << int(b));
                    run_case<T, N>(m, 21, 17, 37, 29, in, b, t.x, t.y, t.w, t.h, 0, rng);
                    if (testing::Test::HasFatalFailure()) return;
                }
    // A rotation by 0.3 radians about an off-centre point: exact for nearest away from ties is
    // not assured, so only linear within a bound (integers: 1).
    const double a = 0.3;
    const Map rot{{std::cos(a), -std::sin(a), 4.3, std::sin(a), std::cos(a), -2.7}};
    for (Border b : {Border::Mem, Border::Const, Border::Repl}) {
        SCOPED_TRACE(testing::Message() << "rotation border " << int(b));
        run_case<T, N>(rot, 23, 19, 31, 27, Interp::Linear, b, 0, 0, 31, 27, tolLinear, rng);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(AffineKernels, U8) {
    sweep<zot8u, 1>(1);
    sweep<zot8u, 3>(1);
    sweep<zot8u, 4>(1);
}
TEST(AffineKernels, U16) {
    sweep<zot16u, 1>(1);
    sweep<zot16u, 3>(1);
    sweep<zot16u, 4>(1);
}
TEST(AffineKernels, S16) {
    sweep<zot16s, 1>(1);
    sweep<zot16s, 3>(1);
    sweep<zot16s, 4>(1);
}
TEST(AffineKernels, F32) {
    sweep<zot32f, 1>(1e-3);
    sweep<zot32f, 3>(1e-3);
    sweep<zot32f, 4>(1e-3);
}
TEST(AffineKernels, F64) {
    sweep<zot64f, 1>(1e-9);
    sweep<zot64f, 3>(1e-9);
    sweep<zot64f, 4>(1e-9);
}

}  // namespace
