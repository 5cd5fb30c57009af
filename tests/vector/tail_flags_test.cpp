// The flags of the one-dimensional rows do not depend on the length: the lanes past the end of a
// last, masked step compute copies of an element of the row, never zeros of their own.
//
// Every row below holds one value (and one constant), so that its flags are those of one element,
// at every length from 1 to three steps of the kernel. Each value is chosen so that the element
// raises no flag, or only the one stated, while a zero where the row ends would raise one: 0 times
// an infinite constant (invalid), 0 / 0 of an integer division carried out in double (invalid), 0
// plus the half of a conversion rounding ties away (inexact when truncated), the logarithm of 0.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "vector/convert/convert1d.h"
#include "vector/kernels/row_kernels.h"
#include "vector/rows/rows1d.h"
#include "vector/vecmath/vecmath.h"

namespace {

constexpr unsigned kInvalid = 0x01, kNone = 0x00;
const float kInfF = std::numeric_limits<float>::infinity();
const double kInfD = std::numeric_limits<double>::infinity();

// A row: `run(n)` calls the kernel on n elements and tells whether every result is the one the
// row expects; `step` is the kernel's lanes per step; `want` the flags of one element.
struct Row {
    const char* what;
    int step;
    unsigned want;
    std::function<bool(int)> run;
};

template <class T>
bool all_are(const std::vector<T>& v, T want) {
    for (const T& x : v)
        if (!(x == want)) return false;
    return true;
}

const Row kRows[] = {
    // 1 * inf = inf exactly.
    {"mulc 32f by +inf", 16, kNone,
     [](int n) {
         std::vector<float> s(n, 1.0f), d(n);
         return zot::rows::mulc<zot::f32>(s.data(), kInfF, d.data(), n) == 0 && all_are(d, kInfF);
     }},
    // 2 * -inf = -inf exactly.
    {"mulc 32f in place by -inf", 16, kNone,
     [](int n) {
         std::vector<float> d(n, 2.0f);
         return zot::rows::mulc_inplace(-kInfF, d.data(), n) == 0 && all_are(d, -kInfF);
     }},
    // 2 * -inf = -inf exactly.
    {"mulc 64f by -inf", 8, kNone,
     [](int n) {
         std::vector<double> s(n, 2.0), d(n);
         return zot::rows::mulc<zot::f64>(s.data(), -kInfD, d.data(), n) == 0 && all_are(d, -kInfD);
     }},
    // 1 * inf + 1 = inf exactly.
    {"add product by +inf", 16, kNone,
     [](int n) {
         std::vector<float> s(n, 1.0f), d(n, 1.0f);
         return zot::rows::add_product_c(s.data(), kInfF, d.data(), n) == 0 && all_are(d, kInfF);
     }},
    // 32s: 6 * 2^-1 / 1 = 3 exactly.
    {"div 32s sf 1", 8, kNone,
     [](int n) {
         std::vector<zot::s32> dv(n, 1), nv(n, 6), d(n);
         return zot::kern::div_sfs<zot::s32>(dv.data(), nv.data(), d.data(), n, 1) == 0 && all_are(d, zot::s32(3));
     }},
    // 16sc: (3 + 4i) / (1 + 0i): c a + d b = 3, a d - b c = 4 over a a + b b = 1, all exact.
    {"div 16sc", 8, kNone,
     [](int n) {
         using C = zot::kern::Cplx16s;
         std::vector<C> dv(n, C{1, 0}), nv(n, C{3, 4}), d(n);
         if (zot::kern::div_sfs<C>(dv.data(), nv.data(), d.data(), n, 0) != 0) return false;
         for (const C& c : d)
             if (c.re != 3 || c.im != 4) return false;
         return true;
     }},
    // Ties away from zero: 1 * 2^-1 = 0.5, plus 0.5 is 1, truncated exactly to 1.
    {"convert 32f to 8u, sf 1, ties away", 64, kNone,
     [](int n) {
         std::vector<float> s(n, 1.0f);
         std::vector<zot::u8> d(n);
         return zot::cvt::vs::Convert_32f8u_Sfs(s.data(), d.data(), n, 2, 1) == 0 && all_are(d, zot::u8(1));
     }},
    // -1 * 2^-1 = -0.5, plus -0.5 is -1, exactly.
    {"convert 64f to 16s, sf 1, ties away", 16, kNone,
     [](int n) {
         std::vector<double> s(n, -1.0);
         std::vector<zot::s16> d(n);
         return zot::cvt::vs::Convert_64f16s_Sfs(s.data(), d.data(), n, 2, 1) == 0 && all_are(d, zot::s16(-1));
     }},
    // 2.5 + 0.5 = 3, exactly.
    {"final conversion 32f to 8u", 64, kNone,
     [](int n) {
         std::vector<float> s(n, 2.5f);
         std::vector<zot::u8> d(n);
         zot::cvt::convert_fin<zot::u8>(s.data(), d.data(), n);
         return all_are(d, zot::u8(3));
     }},
    // 1 * 2^-1 = 0.5, |0.5| + 0.5 = 1 exactly.
    {"final conversion 32f to 8s, sf 1", 16, kNone,
     [](int n) {
         std::vector<float> s(n, 1.0f);
         std::vector<zot::s8> d(n);
         zot::kern::convert_fin_sfs<zot::f32, zot::s8>(s.data(), d.data(), n, 1);
         return all_are(d, zot::s8(1));
     }},
    // ln 1 = 0 exactly.
    {"ln, high accuracy", 16, kNone,
     [](int n) {
         std::vector<float> s(n, 1.0f), d(n, 9.0f);
         return zot::vm::ln_ha(s.data(), d.data(), n) == 0 && all_are(d, 0.0f);
     }},
    // round(ln 1 * 2^1) = 0 exactly.
    {"ln 16s, sf -1", 16, kNone,
     [](int n) {
         std::vector<zot16s> s(n, 1), d(n, 9);
         return zot::ln_sfs_16s(s.data(), d.data(), n, -1) == 0 && all_are(d, zot16s(0));
     }},
    // cos(+inf) is the default NaN, with the invalid flag alone.
    {"cos 64f of +inf", 8, kInvalid,
     [](int n) {
         std::vector<double> s(n, kInfD), d(n);
         zot::vm::dcos_ep(s.data(), d.data(), n);
         for (double v : d)
             if (!std::isnan(v)) return false;
         return true;
     }},
};

TEST(TailFlags, EveryLengthRaisesTheFlagsOfOneElement) {
    const unsigned saved = _mm_getcsr();
    for (const Row& row : kRows)
        for (int n = 1; n <= 3 * row.step; ++n) {
            _mm_setcsr(0x1F80u);
            const bool ok = row.run(n);
            const unsigned flags = _mm_getcsr() & 0x3Fu;
            _mm_setcsr(saved);
            EXPECT_TRUE(ok) << row.what << ", length " << n;
            EXPECT_EQ(flags, row.want) << row.what << ", length " << n;
        }
}

}  // namespace
