// The one-dimensional conversions and the float narrowing row kernels of the filter stores:
// rounding under the register's mode, the ties-away family under rounding toward zero, offsets,
// kept alpha elements, every tail length, argument checks.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/fpregs.h"
#include "vector/convert/convert1d.h"

namespace {

using namespace zot;

using zt::CallerMxcsr;

// The expected result for NaN depends on the destination type, not on the rounding: 8s, 16s and 8u
// give their maximum, while 16u gives 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Converts vals with a kernel into a destination prefilled with a marker one element past n.
template <class D, class K>
std::vector<D> run(const std::vector<float>& vals, K kernel) {
    // The extra element also keeps back() valid when vals is empty.
    std::vector<D> out(vals.size() + 1, D(99));
    kernel(vals.data(), out.data(), int(vals.size()));
    EXPECT_EQ(out.back(), D(99)) << "wrote past the end";
    // Dropping the marker leaves exactly n results, so callers can compare the whole vector with
    // their expected list.
    out.pop_back();
    return out;
}

// Under nearest rounding ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; values out
// of range clamp to the limits of the type.
TEST(NarrowRows, NearestFollowsTheRegister) {
    auto k16s = [](const float* s, zot16s* d, int n) { zot::cvt::convert_near_32f16s(s, d, n); };
    EXPECT_EQ(run<zot16s>({2.5f, 3.5f, -40000.0f, kNaN, 40000.0f, -2.5f}, k16s),
              (std::vector<zot16s>{2, 4, -32768, 32767, 32767, -2}));
    {
        // 0x1F80 masks all floating-point exceptions and 0x6000 selects rounding toward zero, so
        // the same kernel now cuts 2.9 to 2.
        CallerMxcsr zero(0x1F80 | 0x6000);
        EXPECT_EQ(run<zot16s>({2.9f, -2.9f}, k16s), (std::vector<zot16s>{2, -2}));
    }
    // The offset is added before clamping to the unsigned range: -32768 becomes 0, 32767 becomes
    // 65535, and -40000 still falls below and gives 0.
    auto k16u = [](const float* s, zot16u* d, int n) { zot::cvt::convert_near_32f16u(s, d, 32768, n); };
    EXPECT_EQ(run<zot16u>({-32768.0f, 32767.0f, kNaN, -40000.0f, 1e9f}, k16u), (std::vector<zot16u>{0, 65535, 0, 0, 65535}));
    auto k8u = [](const float* s, zot8u* d, int n) { zot::cvt::convert_near_32f8u(s, d, n, 0); };
    EXPECT_EQ(run<zot8u>({-0.6f, 254.5f, kNaN, 255.5f, 1e9f, -1e9f}, k8u), (std::vector<zot8u>{0, 254, 255, 255, 255, 0}));
    // A negative offset shifts down: 300.4 rounds to 300 and gives 200, while 99 would give -1 and
    // clamps to 0.
    auto k8u_off = [](const float* s, zot8u* d, int n) { zot::cvt::convert_near_32f8u(s, d, n, -100); };
    EXPECT_EQ(run<zot8u>({100.0f, 300.4f, 99.0f}, k8u_off), (std::vector<zot8u>{0, 200, 0}));
}

TEST(NarrowRows, TiesAwayUnderRoundingTowardZero) {
    CallerMxcsr zero(0x1F80 | 0x6000);
    auto k8s = [](const float* s, zot8s* d, int n) { zot::cvt::convert_fin<zot8s>(s, d, n); };
    // 0.49999997f is the largest float below 0.5. Adding 0.5 to it under nearest rounding gives
    // exactly 1.0 and hence a wrong 1; under rounding toward zero the sum stays below 1 and
    // truncates to 0.
    EXPECT_EQ(run<zot8s>({-0.5f, 0.5f, -200.0f, 126.5f, kNaN, 0.49999997f, -1.5f}, k8s),
              (std::vector<zot8s>{-1, 1, -128, 127, 127, 0, -2}));
    auto k16u = [](const float* s, zot16u* d, int n) { zot::cvt::convert_fin<zot16u>(s, d, n); };
    // 65535.49 stays at 65535 by rounding, whereas 65535.5 rounds away to 65536 and arrives at
    // 65535 by clamping.
    EXPECT_EQ(run<zot16u>({65535.49f, 65535.5f, 1.0e20f, -3.0f, kNaN, 2.5f}, k16u),
              (std::vector<zot16u>{65535, 65535, 65535, 0, 0, 3}));
    auto k16s = [](const float* s, zot16s* d, int n) { zot::cvt::convert_fin<zot16s>(s, d, n); };
    EXPECT_EQ(run<zot16s>({2.5f, -2.5f, 0.49999997f, 32766.5f, kNaN, -1e10f}, k16s),
              (std::vector<zot16s>{3, -3, 0, 32767, 32767, -32768}));
    auto k8u = [](const float* s, zot8u* d, int n) { zot::cvt::convert_fin<zot8u>(s, d, n); };
    EXPECT_EQ(run<zot8u>({254.5f, -0.5f, kNaN, 0.5f}, k8u), (std::vector<zot8u>{255, 0, 255, 1}));
}

// Every tail length converts exactly n elements; the A kernels keep every fourth element.
TEST(NarrowRows, TailsAndKeptAlpha) {
    for (int n : {0, 1, 2, 3, 5, 7, 9, 16, 33, 65, 130}) {
        std::vector<float> src(std::size_t(n) + 4);
        for (int i = 0; i < n + 4; ++i) src[i] = float(i) * 1.25f - 20.0f;
        std::vector<zot16s> d(std::size_t(n) + 4, 1234);
        zot::cvt::convert_near_32f16s(src.data(), d.data(), n);
        for (int i = 0; i < n + 4; ++i) ASSERT_EQ(d[i], i < n ? zot16s(std::nearbyint(src[i])) : 1234) << n << " " << i;
        // The every4 kernels get whole groups of four, so n is rounded down: 7 gives 4, and 3
        // gives 0, an empty run.
        const int m = n / 4 * 4;
        std::vector<zot8u> a(std::size_t(m) + 4, 7);
        // NaN in each fourth place would show up as 255 or 0 if it were converted, and both differ
        // from the prefilled 7. This has to follow the check above, which still reads the original
        // src.
        for (int i = 0; i < m; i += 4) src[i + 3] = kNaN;
        zot::cvt::convert_near_32f8u_every4(src.data(), a.data(), m);
        {
            CallerMxcsr zero(0x1F80 | 0x6000);
            std::vector<zot16u> b(std::size_t(m) + 4, 7);
            zot::cvt::convert_fin_every4<zot16u>(src.data(), b.data(), m);
            for (int i = 0; i < m + 4; ++i) {
                const float v = src[i];
                // Ties go up here: 2.5 at i = 18 gives 3, where the nearest kernel gives 2. No
                // upper clamp is needed, as src stays below 255.
                const int want = (i >= m || i % 4 == 3) ? 7 : v <= 0 ? 0 : int(std::floor(v + 0.5f));
                ASSERT_EQ(b[i], want) << i;
            }
        }
        for (int i = 0; i < m + 4; ++i) {
            const float v = src[i];
            // nearbyint uses the current rounding mode, so this loop must run under the mode in
            // which a was converted.
            const int want = (i >= m || i % 4 == 3) ? 7 : v <= 0 ? 0 : int(std::nearbyint(v));
            ASSERT_EQ(a[i], want) << i;
        }
    }
}

TEST(RowConversions, ScaleFactorRoundingAndChecks) {
    const float s[] = {2.5f, -2.5f, 5.0f, 100.0f, 300.0f, -1.0f};
    zot8s d8[6];
    zot8u u8[6];
    ASSERT_EQ(cvt::vs::Convert_32f8s_Sfs(s, d8, 2, 2, 0), StatusOk);
    EXPECT_EQ(d8[0], 3);
    EXPECT_EQ(d8[1], -3);
    // A positive scale factor divides by a power of two: 5 / 2 = 2.5, and mode 1 takes the tie to
    // the even 2.
    ASSERT_EQ(cvt::vs::Convert_32f8s_Sfs(s + 2, d8, 1, 1, 1), StatusOk);
    EXPECT_EQ(d8[0], 2);
    // A negative factor multiplies: 100, 300 and -1 double to 200, 600 and -2, and the last two
    // clamp.
    ASSERT_EQ(cvt::vs::Convert_32f8u_Sfs(s + 3, u8, 3, 0, -1), StatusOk);
    EXPECT_EQ(u8[0], 200);
    EXPECT_EQ(u8[1], 255);
    EXPECT_EQ(u8[2], 0);
    EXPECT_EQ(cvt::vs::Convert_32f8u_Sfs(s, u8, 0, 1, 0), StatusBadSize);
    // The pointer check comes before the size check, so a null pointer wins over a bad length.
    EXPECT_EQ(cvt::vs::Convert_32f8u_Sfs(s, nullptr, 0, 1, 0), StatusNullPointer);
    EXPECT_EQ(cvt::vs::Convert_64f16s_Sfs(nullptr, nullptr, -5, 1, 0), StatusNullPointer);
    const double dd[] = {10.0, 1.0e10, -1.0e10};
    zot16u u16[3];
    ASSERT_EQ(cvt::vs::Convert_64f16u_Sfs(dd, u16, 3, 2, 2), StatusOk);
    EXPECT_EQ(u16[0], 3);
    EXPECT_EQ(u16[1], 65535);
    EXPECT_EQ(u16[2], 0);
    const zot16s n16[] = {-32768, 384, 640, 63, 64, -64, -65, 1, -1, 0};
    zot8s o[10];
    // -32768 / 65536 is exactly -0.5, a tie: mode 2 takes it away from zero to -1, mode 1 to the
    // even 0.
    ASSERT_EQ(cvt::vs::Convert_16s8s_Sfs(n16, o, 1, 2, 16), StatusOk);
    EXPECT_EQ(o[0], -1);
    ASSERT_EQ(cvt::vs::Convert_16s8s_Sfs(n16, o, 1, 1, 16), StatusOk);
    EXPECT_EQ(o[0], 0);
    // 384 / 256 = 1.5 and 640 / 256 = 2.5 both land on the even 2.
    ASSERT_EQ(cvt::vs::Convert_16s8s_Sfs(n16 + 1, o, 2, 1, 8), StatusOk);
    EXPECT_EQ(o[0], 2);
    EXPECT_EQ(o[1], 2);
    ASSERT_EQ(cvt::vs::Convert_16s8s_Sfs(n16 + 3, o, 4, 1, -1), StatusOk);
    EXPECT_EQ(std::vector<int>(o, o + 4), (std::vector<int>{126, 127, -128, -128}));
    // Scaling by 128 takes 1 just past the maximum, so it clamps to 127, while -1 fits exactly as
    // -128.
    ASSERT_EQ(cvt::vs::Convert_16s8s_Sfs(n16 + 7, o, 3, 1, -7), StatusOk);
    EXPECT_EQ(std::vector<int>(o, o + 3), (std::vector<int>{127, -128, 0}));
    EXPECT_EQ(cvt::vs::Convert_16s8s_Sfs(n16, o, 0, 1, 0), StatusBadSize);
    const zot8s b8[] = {-128, 127};
    zot16s w16[2];
    ASSERT_EQ(cvt::vs::Convert_8s16s(b8, w16, 2), StatusOk);
    EXPECT_EQ(w16[0], -128);
    const zot16u b16[] = {65535};
    zot32f f[1];
    ASSERT_EQ(cvt::vs::Convert_16u32f(b16, f, 1), StatusOk);
    EXPECT_EQ(f[0], 65535.0f);
    // The caller's rounding comes back after every call.
    CallerMxcsr up(0x1F80 | 0x4000);
    ASSERT_EQ(cvt::vs::Convert_32f16s_Sfs(s, reinterpret_cast<zot16s*>(w16), 2, 2, 0), StatusOk);
    // The low six bits are sticky exception flags that a conversion may set, so only the control
    // bits are compared.
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u | 0x4000u);
}

}  // namespace
