// The AVX-512 instructions' results that the library relies on, stated from their definitions.
// In the AVX-512 build these run on the processor; in the portable build (core/emulated) on the
// code that carries the intrinsics out over AVX2, so both must give the same values.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::uint32_t bits_of(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
float float_of(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }

template <class T, int N, class V>
std::vector<T> lanes(V v) {
    std::vector<T> r(N);
    std::memcpy(r.data(), &v, sizeof(V));
    return r;
}

template <int B>
unsigned cls(__m512 v) { return _mm512_fpclass_ps_mask(v, 1 << B); }

// Masked loads and stores touch the selected elements only: a store leaves the others' bytes,
// a load next to an unreadable edge reads nothing past the selected elements.
TEST(Intrinsics, MaskedAccessTouchesSelectedElementsOnly) {
    std::vector<std::uint8_t> buf(64, 0xAB);
    _mm512_mask_storeu_epi8(buf.data(), 0x8000000000000001ull, _mm512_set1_epi8(7));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(buf[i], (i == 0 || i == 63) ? 7 : 0xAB) << i;
    std::vector<std::uint16_t> w(32, 0x1234);
    _mm512_mask_storeu_epi16(w.data(), 0x00000006u, _mm512_set1_epi16(-1));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(w[i], (i == 1 || i == 2) ? 0xFFFF : 0x1234) << i;
    // Three floats at the very end of a heap block (the sanitizer build would report a read past).
    std::vector<float> f{1.5f, -2.0f, 3.25f};
    const auto got = lanes<float, 16>(_mm512_maskz_loadu_ps(0x7, f.data()));
    EXPECT_EQ(got[0], 1.5f);
    EXPECT_EQ(got[2], 3.25f);
    for (int i = 3; i < 16; ++i) EXPECT_EQ(got[i], 0.0f) << i;
}

// Conversions: unsigned 32-bit integers to float round to nearest even; unsigned truncation out
// of range gives all ones; signed conversion out of range gives 0x80000000.
TEST(Intrinsics, ConversionsRoundAndSaturateAsDefined) {
    // 324217745 lies between the floats 324217728 and 324217760 (spacing 32), 17 above the lower.
    const std::uint32_t u[4] = {324217745u, 4294967295u, 16777217u, 16777219u};
    const double want[4] = {324217760.0, 4294967296.0, 16777216.0, 16777220.0};
    __m512i v = _mm512_set1_epi32(0);
    std::memcpy(&v, u, sizeof u);
    const auto f = lanes<float, 16>(_mm512_cvtepu32_ps(v));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(double(f[i]), want[i]) << u[i];

    const float in[6] = {-0.5f, -1.0f, 4294967040.0f, 4294967296.0f, NAN, 2.9f};
    const std::uint32_t want_u[6] = {0u, 0xFFFFFFFFu, 4294967040u, 0xFFFFFFFFu, 0xFFFFFFFFu, 2u};
    __m512 x = _mm512_set1_ps(0);
    std::memcpy(&x, in, sizeof in);
    const auto t = lanes<std::uint32_t, 16>(_mm512_cvttps_epu32(x));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], want_u[i]) << in[i];

    const float big[3] = {2147483648.0f, -2147483904.0f, 2.5f};
    __m512 y = _mm512_set1_ps(0);
    std::memcpy(&y, big, sizeof big);
    const auto s = lanes<std::int32_t, 16>(_mm512_cvtps_epi32(y));
    EXPECT_EQ(std::uint32_t(s[0]), 0x80000000u);
    EXPECT_EQ(std::uint32_t(s[1]), 0x80000000u);
    EXPECT_EQ(s[2], 2);  // ties to even under the default rounding
    const auto r = lanes<std::int32_t, 16>(_mm512_cvt_roundps_epi32(y, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
    EXPECT_EQ(r[2], 3);
}

// Exponent, mantissa and class of the special values.
TEST(Intrinsics, ExponentMantissaAndClassOfSpecialValues) {
    const float denorm = float_of(0x00000001u);  // 2^-149
    const float in[8] = {0.0f, -0.0f, INFINITY, -INFINITY, denorm, 12.0f, -0.75f, 1.0f};
    __m512 v = _mm512_set1_ps(1.0f);
    std::memcpy(&v, in, sizeof in);
    const auto e = lanes<float, 16>(_mm512_getexp_ps(v));
    const float want_e[8] = {-INFINITY, -INFINITY, INFINITY, INFINITY, -149.0f, 3.0f, -1.0f, 0.0f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e[i], want_e[i]) << in[i];

    // [1, 2) with the source's sign: 12 = 1.5 x 2^3, -0.75 = -1.5 x 2^-1; zero and infinity give 1.
    const auto m = lanes<float, 16>(_mm512_getmant_ps(v, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src));
    const float want_m[8] = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.5f, -1.5f, 1.0f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m[i], want_m[i]) << in[i];
    // [0.75, 1.5) with the sign cleared: 12 -> 0.75, 0.75 -> 0.75, 1 -> 1.
    const auto q = lanes<float, 16>(_mm512_getmant_ps(v, _MM_MANT_NORM_p75_1p5, _MM_MANT_SIGN_zero));
    EXPECT_EQ(q[5], 0.75f);
    EXPECT_EQ(q[6], 0.75f);
    EXPECT_EQ(q[7], 1.0f);

    // Classes: 0x01 quiet NaN, 0x02 +0, 0x04 -0, 0x08 +inf, 0x10 -inf, 0x20 denormal,
    // 0x40 negative finite (not zero), 0x80 signalling NaN.
    const float cls_in[8] = {float_of(0x7FC00000u), 0.0f, -0.0f, INFINITY, -INFINITY, denorm, -3.0f, float_of(0x7F800001u)};
    __m512 c = _mm512_set1_ps(1.0f);
    std::memcpy(&c, cls_in, sizeof cls_in);
    const unsigned got[8] = {cls<0>(c), cls<1>(c), cls<2>(c), cls<3>(c), cls<4>(c), cls<5>(c), cls<6>(c), cls<7>(c)};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(got[b], 1u << b) << "class bit " << b;
}

// Scaling by 2^floor(y) rounds once, also where 2^floor(y) alone is not a float.
TEST(Intrinsics, ScalefRoundsOnceAtTheExtremes) {
    const float x[6] = {3.0f, 0.75f, float_of(0x00000003u), 1.0f, 0.0f, 5.0f};
    const float y[6] = {2.5f, -1.0f, 1.0f, 300.0f, INFINITY, -INFINITY};
    __m512 a = _mm512_set1_ps(1.0f), b = _mm512_set1_ps(0.0f);
    std::memcpy(&a, x, sizeof x);
    std::memcpy(&b, y, sizeof y);
    const auto r = lanes<float, 16>(_mm512_scalef_ps(a, b));
    EXPECT_EQ(r[0], 12.0f);                   // 3 x 2^2
    EXPECT_EQ(r[1], 0.375f);                  // 0.75 x 2^-1
    EXPECT_EQ(bits_of(r[2]), 0x00000006u);    // a denormal doubled, not flushed
    EXPECT_EQ(r[3], INFINITY);                // 2^300 overflows
    EXPECT_TRUE(std::isnan(r[4]));            // 0 x 2^inf
    EXPECT_EQ(bits_of(r[5]), 0u);             // 5 x 2^-inf = +0
    // 2^-200 is not a float, yet 2^127 x 2^-200 = 2^-73 is.
    const auto s = lanes<float, 16>(_mm512_scalef_ps(_mm512_set1_ps(std::ldexp(1.0f, 127)), _mm512_set1_ps(-200.0f)));
    EXPECT_EQ(s[0], std::ldexp(1.0f, -73));
}

// Rounding to a scale: roundscale with M = 5 keeps multiples of 1/32; reduce gives the remainder.
TEST(Intrinsics, RoundscaleAndReduce) {
    const float in[4] = {1.015625f, -2.5f, 3.5f, 1e30f};  // 1 + 1/64 is a tie between 32/32 and 33/32
    __m512 v = _mm512_set1_ps(0);
    std::memcpy(&v, in, sizeof in);
    const auto r = lanes<float, 16>(_mm512_roundscale_ps(v, (5 << 4) | _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    EXPECT_EQ(r[0], 1.0f);  // ties to the even multiple (32/32)
    EXPECT_EQ(r[3], 1e30f);
    const auto t = lanes<float, 16>(_mm512_roundscale_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    EXPECT_EQ(t[1], -2.0f);
    const auto d = lanes<float, 16>(_mm512_reduce_round_ps(v, _MM_FROUND_TO_NEAREST_INT, _MM_FROUND_NO_EXC));
    EXPECT_EQ(d[1], -0.5f);  // -2.5 less its nearest even integer -2
    EXPECT_EQ(d[2], -0.5f);  // 3.5 less 4
}

// Integer compares under each predicate, signed and unsigned, and the 16-bit ones.
TEST(Intrinsics, IntegerComparePredicates) {
    const __m512i a = _mm512_set1_epi16(-1), b = _mm512_set1_epi16(1);
    EXPECT_EQ(_mm512_cmp_epi16_mask(a, b, _MM_CMPINT_LT), 0xFFFFFFFFu);
    EXPECT_EQ(_mm512_cmp_epu16_mask(a, b, _MM_CMPINT_LT), 0u);  // 0xFFFF is above 1 unsigned
    EXPECT_EQ(_mm512_cmp_epu16_mask(a, b, _MM_CMPINT_NLE), 0xFFFFFFFFu);
    EXPECT_EQ(_mm512_cmp_epu8_mask(_mm512_set1_epi8(5), _mm512_set1_epi8(5), _MM_CMPINT_LE), ~0ull);
    EXPECT_EQ(_mm512_cmplt_epu32_mask(_mm512_set1_epi32(-1), _mm512_set1_epi32(0)), 0u);
    EXPECT_EQ(_mm512_cmplt_epi32_mask(_mm512_set1_epi32(-1), _mm512_set1_epi32(0)), 0xFFFFu);
    // The floating compares: ordered predicates are false on NaN, unordered ones true.
    const __m512 n = _mm512_set1_ps(NAN), one = _mm512_set1_ps(1.0f);
    EXPECT_EQ(_mm512_cmp_ps_mask(n, one, _CMP_LT_OQ), 0u);
    EXPECT_EQ(_mm512_cmp_ps_mask(n, one, _CMP_NLT_UQ), 0xFFFFu);
    EXPECT_EQ(_mm512_cmp_ps_mask(n, one, _CMP_UNORD_Q), 0xFFFFu);
}

}  // namespace
