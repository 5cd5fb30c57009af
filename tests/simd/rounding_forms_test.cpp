// The intrinsics that name a rounding or suppress exceptions, lane by lane against the rule
// stated in long double: the exact result rounded in the named mode (or MXCSR's, for "current
// direction"), a conversion out of range or of a NaN giving -2^31; with "no exceptions" or an
// explicit rounding, MXCSR afterwards is exactly what the caller had (rounding field, flush bits
// and flags: none raised, none cleared), under each of the caller's four roundings.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "support/fpregs.h"

namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;

constexpr u32 kDefault = 0x1F80;  // every exception masked, no flag, round to nearest
constexpr u32 kInvalid = 0x01, kPrecision = 0x20, kFlags = 0x3F;
// MXCSR rounding field values: 0 nearest, 1 down, 2 up, 3 toward zero (the same numbering as
// the intrinsics' _MM_FROUND_TO_* constants).
u32 csr_in_mode(int mode) { return kDefault | (u32(mode) << 13); }
const char* mode_name(int m) { return m == 0 ? "nearest" : m == 1 ? "down" : m == 2 ? "up" : "zero"; }

// x rounded to an integer in mode m; ties to even for nearest.
long double round_int(long double x, int m) {
    const long double f = std::floor(x);
    if (f == x) return x;
    if (m == 1) return f;
    if (m == 2) return f + 1;
    if (m == 3) return x < 0 ? f + 1 : f;
    const long double d = x - f;
    if (d != 0.5L) return d < 0.5L ? f : f + 1;
    return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}
// The conversion to int32 in mode m: out of range and NaN give -2^31.
std::int32_t cvt_rule(long double x, int m) {
    if (std::isnan(x)) return std::numeric_limits<std::int32_t>::min();
    const long double r = round_int(x, m);
    if (r < -2147483648.0L || r > 2147483647.0L) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(i64(r));
}

// The exact value e rounded to a floating value of type F in mode m (e finite and within F's
// normal range): the two neighbours lo <= e <= hi of F, then the one the mode picks.
template <class F>
F round_to(long double e, int m) {
    F lo = F(e);
    while (static_cast<long double>(lo) > e) lo = std::nextafter(lo, -std::numeric_limits<F>::infinity());
    while (static_cast<long double>(std::nextafter(lo, std::numeric_limits<F>::infinity())) <= e)
        lo = std::nextafter(lo, std::numeric_limits<F>::infinity());
    if (static_cast<long double>(lo) == e) return lo;
    const F hi = std::nextafter(lo, std::numeric_limits<F>::infinity());
    if (m == 1) return lo;
    if (m == 2) return hi;
    if (m == 3) return e < 0 ? hi : lo;
    const long double dl = e - lo, dh = hi - e;
    if (dl != dh) return dl < dh ? lo : hi;
    // A tie: the neighbour whose last significand bit is 0.
    using U = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    U b;
    std::memcpy(&b, &lo, sizeof b);
    return (b & 1) == 0 ? lo : hi;
}

template <class T, class V>
std::vector<T> lanes(V v) {
    std::vector<T> r(sizeof(V) / sizeof(T));
    std::memcpy(r.data(), &v, sizeof(V));
    return r;
}
template <class V, class T>
V vec(const std::vector<T>& e) {
    V v;
    std::memset(&v, 0, sizeof v);
    std::memcpy(&v, e.data(), std::min(sizeof v, e.size() * sizeof(T)));
    return v;
}

// The named roundings, with "no exceptions"; the last two follow MXCSR.
struct Form {
    int r;
    int mode;  // -1: MXCSR's
    bool quiet;
};
const Form kForms[] = {
    {_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC, 0, true}, {_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC, 1, true},
    {_MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC, 2, true},     {_MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC, 3, true},
    {_MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC, -1, true}, {_MM_FROUND_CUR_DIRECTION, -1, false},
};

// Runs f under each caller rounding (with the given extra MXCSR bits) and form; f(form, mode,
// after) reads MXCSR into `after` once it holds the lanes (in memory), then checks them. A quiet
// form leaves MXCSR as it was; a form that raises sets the flags `raised` (the caller's kept).
template <class F>
void each_mode_and_form(u32 extra, u32 raised, F f) {
    for (int caller = 0; caller < 4; ++caller) {
        for (const Form& form : kForms) {
            const u32 before = csr_in_mode(caller) | extra;
            zt::CallerMxcsr guard(before);
            u32 after = 0;
            f(form, form.mode < 0 ? caller : form.mode, after);
            const u32 want = form.quiet ? before : (before | raised);
            EXPECT_EQ(after, want) << "caller " << mode_name(caller) << " form " << form.r << std::hex
                                   << " before 0x" << before;
        }
    }
}

// Halfway cases of both parities and signs, values next to them, -0, a denormal, the ends of
// the int32 range and beyond, infinities and NaN, one per lane.
const std::vector<float> kFloats = {
    0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 2.4999998f, -1e-45f, -0.0f, 2147483520.0f, 2147483648.0f,
    -2147483648.0f, -2147483904.0f, INFINITY, -INFINITY, NAN,
};

TEST(RoundingForms, FloatToInt32InEachRounding) {
    const __m512 x = vec<__m512>(kFloats);
    // The NaN and the out-of-range lanes raise "invalid", the fractions "precision".
    each_mode_and_form(0, kInvalid | kPrecision, [&](const Form& form, int mode, u32& after) {
        const auto got = lanes<std::int32_t>(_mm512_cvt_roundps_epi32(x, form.r));
        after = zt::raw_mxcsr();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(got[i], cvt_rule(kFloats[i], mode)) << kFloats[i] << " in " << mode_name(mode);
    });
    // The flags the caller had stay set, the flush bits stay as they were.
    each_mode_and_form(kPrecision | 0x8040, kInvalid, [&](const Form& form, int mode, u32& after) {
        const auto got = lanes<std::int32_t>(_mm512_cvt_roundps_epi32(x, form.r));
        after = zt::raw_mxcsr();
        EXPECT_EQ(got[2], cvt_rule(2.5L, mode));
    });
}

TEST(RoundingForms, DoubleToInt32InEachRounding) {
    // Eight lanes: the halves and neighbours of the int32 range's ends, which the double holds.
    const std::vector<double> in = {2147483647.5, -2147483648.5, 2147483648.0, -2147483649.0,
                                    -2.5,          3.5,           -0.0,         NAN};
    const __m512d x = vec<__m512d>(in);
    each_mode_and_form(0, kInvalid | kPrecision, [&](const Form& form, int mode, u32& after) {
        const auto got = lanes<std::int32_t>(_mm512_cvt_roundpd_epi32(x, form.r));
        after = zt::raw_mxcsr();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], cvt_rule(in[i], mode)) << in[i] << " in " << mode_name(mode);
    });
}

// Sums, products and fused products whose exact values (held by long double) lie between two
// floats, ties included; the named rounding decides, not MXCSR's.
TEST(RoundingForms, ArithmeticInEachRounding) {
    std::vector<float> a(16), b(16), c(16);
    for (int i = 0; i < 16; ++i) {
        const float s = (i & 1) ? -1.0f : 1.0f;
        a[i] = s * (1.0f + float(i) * 0x1p-23f);
        b[i] = (i % 3 == 0) ? 0x1p-24f : (i % 3 == 1) ? 3.0f * 0x1p-25f : -(1.0f + 0x1p-22f);
        c[i] = float(i - 7) * 0x1p-20f;
    }
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b), vc = vec<__m512>(c);
    each_mode_and_form(0, kPrecision, [&](const Form& form, int mode, u32& after) {
        const auto sum = lanes<float>(_mm512_add_round_ps(va, vb, form.r));
        const auto prod = lanes<float>(_mm512_mul_round_ps(va, vb, form.r));
        const auto fma = lanes<float>(_mm512_fmadd_round_ps(va, vb, vc, form.r));
        after = zt::raw_mxcsr();
        for (int i = 0; i < 16; ++i) {
            const long double A = a[i], B = b[i], C = c[i];
            EXPECT_EQ(sum[i], round_to<float>(A + B, mode)) << i << " " << mode_name(mode);
            EXPECT_EQ(prod[i], round_to<float>(A * B, mode)) << i << " " << mode_name(mode);
            EXPECT_EQ(fma[i], round_to<float>(A * B + C, mode)) << i << " " << mode_name(mode);
        }
    });
    // Doubles: 1 + k 2^-52 plus 2^-53 or 3 2^-54 (exact in long double's 64-bit significand).
    std::vector<double> p(8), q(8);
    for (int i = 0; i < 8; ++i) {
        p[i] = ((i & 1) ? -1.0 : 1.0) * (1.0 + double(i) * 0x1p-52);
        q[i] = (i & 2) ? 3.0 * 0x1p-54 : 0x1p-53;
    }
    each_mode_and_form(0, kPrecision, [&](const Form& form, int mode, u32& after) {
        const auto sum = lanes<double>(_mm512_add_round_pd(vec<__m512d>(p), vec<__m512d>(q), form.r));
        after = zt::raw_mxcsr();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(sum[i], round_to<double>(static_cast<long double>(p[i]) + q[i], mode)) << i << " " << mode_name(mode);
    });
    // The scalar forms: element 0 computed, the upper elements those of the first operand.
    each_mode_and_form(0, kPrecision, [&](const Form& form, int mode, u32& after) {
        const auto s = lanes<double>(_mm_add_round_sd(_mm_set_pd(7.0, 1.0), _mm_set_sd(0x1p-53), form.r));
        const auto d = lanes<float>(_mm_div_round_ss(_mm_set_ps(4, 3, 2, 1.0f), _mm_set_ss(3.0f), form.r));
        after = zt::raw_mxcsr();
        EXPECT_EQ(s[0], round_to<double>(1.0L + 0x1p-53L, mode));
        EXPECT_EQ(s[1], 7.0);
        // 1/3 lies strictly between two floats: the neighbours of its long double value.
        EXPECT_EQ(d[0], round_to<float>(1.0L / 3.0L, mode));
        EXPECT_EQ(d[3], 4.0f);
    });
}

// Maximum, minimum and truncation take "no exceptions" only: the result is that of the plain
// instruction (a NaN in either operand gives the second; -0 and +0 give the second), truncation
// ignores MXCSR's rounding, and no flag is raised.
TEST(RoundingForms, SuppressedExceptionsOnly) {
    const std::vector<float> a = {1.0f, NAN, 2.0f, -0.0f, 0.0f, -INFINITY, 5.0f, NAN,
                                  2.7f, -2.7f, 1e10f, -1e10f, 0.99999994f, -0.0f, 3.0f, 4.0f};
    const std::vector<float> b = {2.0f, 1.0f, NAN, 0.0f, -0.0f, 1.0f, 5.0f, NAN,
                                  2.6f, -2.8f, 1.0f, 1.0f, 1.0f, 1.0f, 3.5f, -4.0f};
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b);
    for (int caller = 0; caller < 4; ++caller) {
        const u32 before = csr_in_mode(caller);
        zt::CallerMxcsr guard(before);
        const auto mx = lanes<float>(_mm512_max_round_ps(va, vb, _MM_FROUND_NO_EXC));
        const auto mn = lanes<float>(_mm512_min_round_ps(va, vb, _MM_FROUND_NO_EXC));
        const auto tr = lanes<std::int32_t>(_mm512_cvtt_roundps_epi32(va, _MM_FROUND_NO_EXC));
        EXPECT_EQ(zt::raw_mxcsr(), before) << mode_name(caller);
        for (int i = 0; i < 16; ++i) {
            const float wmax = a[i] > b[i] ? a[i] : b[i], wmin = a[i] < b[i] ? a[i] : b[i];
            u32 g, w;
            std::memcpy(&g, &mx[i], 4), std::memcpy(&w, &wmax, 4);
            EXPECT_EQ(g, w) << "max lane " << i;
            std::memcpy(&g, &mn[i], 4), std::memcpy(&w, &wmin, 4);
            EXPECT_EQ(g, w) << "min lane " << i;
            EXPECT_EQ(tr[i], cvt_rule(a[i], 3)) << "truncation lane " << i;
        }
    }
}

}  // namespace
