// The AVX-512 instructions' results that the library relies on, stated from their definitions.
// In the AVX-512 build these run on the processor; in the portable build (simd/emulated) on the
// code that carries the intrinsics out over AVX2, so both must give the same values.
#include "core/intrinsics_support.h"
#include "simd/emulated/masked_avx2.h"

namespace {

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

// Signed 64-bit integers to doubles: rounded once, in the rounding mode of the control register.
// The expected double is found from the integer alone: |x| below 2^53 is exact; above, the two
// doubles around |x| are |x| with its bits below the 53 highest cleared, and that plus one unit
// of those bits; nearest takes the closer (the even one on a tie), the directed modes the one
// on their side of x. Zero is +0 in every mode.
__attribute__((noinline)) __m512d cvt_s64_pd_call(__m512i v) { return _mm512_cvtepi64_pd(v); }
TEST(Intrinsics, Int64ToDoubleRoundsOnceInEveryMode) {
    std::vector<std::int64_t> xs = {0, 1, -1, 4294967295LL, -4294967296LL, 4294967296LL + 2147483648LL,
                                    (1LL << 53) + 1, -(1LL << 53) - 1, (1LL << 53) + 3, (1LL << 54) + 2,
                                    (1LL << 54) + 6, INT64_MAX, INT64_MIN, INT64_MIN + 1, -2147483648LL,
                                    (1LL << 62) + (1LL << 9) + 1, -((1LL << 62) + (1LL << 9))};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 400; ++i) {
        const std::uint64_t r = rng(), u = r >> (r & 63);
        xs.push_back(std::int64_t((r & 64) ? 0 - u : u));
    }
    while (xs.size() % 8) xs.push_back(0);
    const struct { unsigned csr; int mode; } modes[] = {
        {_MM_ROUND_NEAREST, 0}, {_MM_ROUND_DOWN, 1}, {_MM_ROUND_UP, 2}, {_MM_ROUND_TOWARD_ZERO, 3}};
    const unsigned saved = _mm_getcsr();
    for (const auto& md : modes) {
        for (std::size_t b = 0; b < xs.size(); b += 8) {
            __m512i v = _mm512_set1_epi64(0);
            std::memcpy(&v, &xs[b], 64);
            _mm_setcsr((saved & ~0x6000u) | md.csr);
            const __m512d d = cvt_s64_pd_call(v);  // a call: the conversion stays between the two
            _mm_setcsr(saved);
            const auto got = lanes<double, 8>(d);
            for (int i = 0; i < 8; ++i) {
                const std::int64_t x = xs[b + i];
                const bool neg = x < 0;
                const unsigned __int128 m = neg ? (unsigned __int128)(-(__int128)x) : (unsigned __int128)x;
                int bits = 0;
                while (bits < 128 && (m >> bits) != 0) ++bits;
                unsigned __int128 lo = m, hi = m;
                if (bits > 53) {
                    const int s = bits - 53;
                    lo = (m >> s) << s;
                    hi = lo == m ? m : lo + ((unsigned __int128)1 << s);
                    if (lo != m) {
                        const unsigned __int128 below = m - lo, above = hi - m;
                        bool up;  // away from zero in magnitude
                        if (md.mode == 0) up = above < below || (above == below && ((lo >> s) & 1));
                        else if (md.mode == 3) up = false;
                        else up = (md.mode == 2) != neg;
                        lo = up ? hi : lo;
                    }
                }
                const double mag = std::ldexp(double(std::uint64_t(lo >> 11)), 11) + double(std::uint64_t(lo & 2047));
                const double want = neg ? -mag : mag;
                EXPECT_EQ(bits_of64(got[i]), bits_of64(want)) << x << " mode " << md.mode;
            }
        }
    }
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

// The 14-bit reciprocal estimate is the processor's value, bit for bit: the weights of the
// Lanczos and antialiasing resizes refine it once, so an estimate that is merely within 2^-14
// (the correctly rounded reciprocal, say) changes their results. Values recorded on the
// instruction; the properties below hold for every input.
TEST(Intrinsics, Rcp14IsTheProcessorsEstimate) {
    auto rcp = [](float x) { return bits_of(_mm_cvtss_f32(_mm_rcp14_ss(_mm_set1_ps(7.0f), _mm_set_ss(x)))); };
    const std::uint32_t rows[][2] = {
        {0x3F800000u, 0x3F800000u},  // 1 -> 1: a power of two has its exact reciprocal
        {0x3F800001u, 0x3F7FFE00u},  // 1 + 2^-23 -> 1 - 2^-16, not 1 - 2^-23 (the rounded value)
        {0x3F80007Fu, 0x3F7FFE00u},  // the 7 fraction bits below the top 16 do not count
        {0x3F800080u, 0x3F7FFD00u},  // 1 + 2^-16 -> 1 - 3 2^-17
        {0x3F9E0419u, 0x3F4F5D80u},  // 1.2345 -> 0.810051 (1 / 1.2345 = 0.810045)
        {0x3FFFFFFFu, 0x3F000000u},  // 2 - 2^-23 -> 0.5
        {0xC0490FDBu, 0xBEA2FA00u},  // -pi -> -0.318314 (1 / pi = 0.318310)
        {0x00000001u, 0x7F800000u},  // 2^-149: 2^149 overflows to infinity
        {0x00400000u, 0x7F000000u},  // the denormal 2^-127 -> 2^127
        {0x007FFFFFu, 0x7E800000u},  // the largest denormal -> 2^126
        {0x7E800001u, 0x007FFF00u},  // (1 + 2^-23) 2^126 -> the denormal (1 - 2^-16) 2^-127
        {0x7F000000u, 0x00400000u},  // 2^127 -> the denormal 2^-127
        {0x7F7FFFFFu, 0x00200000u},  // the largest float -> 2^-128
        {0xFF800000u, 0x80000000u},  // -inf -> -0
        {0x80000000u, 0xFF800000u},  // -0 -> -inf
        {0x7F800001u, 0x7FC00001u},  // a signalling NaN comes back quiet
    };
    for (const auto& r : rows) EXPECT_EQ(rcp(float_of(r[0])), r[1]) << std::hex << r[0];

    // Every top-16-bit fraction of [1, 2), with other low bits each time: the result has 16
    // fraction bits, lies within 2^-14 of 1 / x, depends on the top 16 fraction bits alone and
    // scales with the exponent; the 512-bit forms give the same value (double from the double
    // with the same top bits). The digest of the 65536 results was recorded on the instruction.
    std::uint64_t digest = 1469598103934665603ull;
    std::mt19937 gen(14);
    int bad = 0;
    for (std::uint32_t j = 0; j < 65536 && bad < 10; ++j) {
        const std::uint32_t x = 0x3F800000u | (j << 7) | 0x55u, y = rcp(float_of(x));
        digest = (digest ^ y) * 1099511628211ull;
        const std::uint32_t low = gen() & 0x7Fu;
        const double err = std::fabs(double(float_of(y)) * double(float_of(x)) - 1.0);
        const bool ok = (y & 0x7Fu) == 0 && err < std::ldexp(1.0, -14) &&
                        (j == 0 || rcp(float_of((x & ~0x7Fu) | low)) == y) &&
                        rcp(float_of(x + (3u << 23))) == y - (3u << 23) &&
                        rcp(float_of(x - (100u << 23))) == y + (100u << 23) &&
                        bits_of(_mm512_cvtss_f32(_mm512_rcp14_ps(_mm512_set1_ps(float_of(x))))) == y;
        const std::uint64_t xd = (std::uint64_t(0x3FF00000u | (j << 4)) << 32) | (std::uint64_t(gen()) << 4);
        double xdv;
        std::memcpy(&xdv, &xd, 8);
        const double yd = _mm_cvtsd_f64(_mm512_castpd512_pd128(_mm512_rcp14_pd(_mm512_set1_pd(xdv))));
        const bool okd = (j == 0 && xd == 0x3FF0000000000000ull) || yd == double(float_of(y));
        if (!ok || !okd) ++bad;
        EXPECT_TRUE(ok) << std::hex << x << " -> " << y;
        EXPECT_TRUE(okd) << std::hex << xd;
    }
    EXPECT_EQ(digest, 0x6F85D987F45D8883ull);

    // Under MXCSR's flush-to-zero a denormal result is zero; under denormals-are-zero a denormal
    // input is a zero (infinity back). The estimate raises no flag.
    // The input and the result pass through empty asm statements, so that the estimate stays
    // between the MXCSR writes and the read of the flags.
    auto fenced = [](float x) {
        __m128 v = _mm_set_ss(x);
        asm volatile("" : "+x"(v));
        __m128 r = _mm_rcp14_ss(_mm_set1_ps(7.0f), v);
        asm volatile("" : "+x"(r));
        return bits_of(_mm_cvtss_f32(r));
    };
    const unsigned csr = _mm_getcsr();
    _mm_setcsr((csr & ~0x803Fu) | 0x8000u);
    const std::uint32_t ftz = fenced(float_of(0xFE800001u)), ftz_normal = fenced(float_of(0x3F9E0419u));
    unsigned flags = _mm_getcsr() & 0x3Fu;
    _mm_setcsr((csr & ~0x803Fu) | 0x0040u);
    const std::uint32_t daz = fenced(float_of(0x807FFFFFu));
    flags |= _mm_getcsr() & 0x3Fu;
    _mm_setcsr(csr);
    EXPECT_EQ(ftz, 0x80000000u);
    EXPECT_EQ(ftz_normal, 0x3F4F5D80u);
    EXPECT_EQ(daz, 0xFF800000u);
    EXPECT_EQ(flags, 0u);
}

// The 14-bit reciprocal square root estimate, bit for bit as well (values recorded on the
// instruction): 16 fraction bits, within 2^-14 of 1 / sqrt(x), set by the exponent's parity and
// the top 15 fraction bits, a power of 4 exact, halved for each factor 4 of the input.
TEST(Intrinsics, Rsqrt14IsTheProcessorsEstimate) {
    auto rsqrt = [](float x) { return bits_of(_mm_cvtss_f32(_mm_rsqrt14_ss(_mm_set1_ps(7.0f), _mm_set_ss(x)))); };
    const std::uint32_t rows[][2] = {
        {0x3F800000u, 0x3F800000u},  // 1 -> 1
        {0x40800000u, 0x3F000000u},  // 4 -> 0.5
        {0x40000000u, 0x3F350280u},  // 2 -> 0.707069 (1 / sqrt 2 = 0.707107), as 2 + 2^-22
        {0x40000001u, 0x3F350280u},
        {0x3F800001u, 0x3F7FFD00u},  // 1 + 2^-23 -> 1 - 3 2^-16
        {0x3F8000FFu, 0x3F7FFD00u},  // the 8 fraction bits below the top 15 do not count
        {0x3F800100u, 0x3F7FFC00u},
        {0x3F9E0419u, 0x3F666980u},  // 1.2345 -> 0.900047 (0.900025)
        {0x40490FDBu, 0x3F106F00u},  // pi -> 0.564194 (0.564190)
        {0x00000001u, 0x64B50280u},  // 2^-149 -> 2.67123e22 (2^74.5 = 2.67137e22)
        {0x7F7FFFFFu, 0x1F800000u},  // the largest float -> 2^-64
        {0x7F800000u, 0x00000000u},  // inf -> 0
        {0x80000000u, 0xFF800000u},  // -0 -> -inf
        {0xBF800000u, 0xFFC00000u},  // a negative input -> the indefinite NaN
        {0xFF800000u, 0xFFC00000u},
        {0x7F800001u, 0x7FC00001u},  // a signalling NaN comes back quiet
    };
    for (const auto& r : rows) EXPECT_EQ(rsqrt(float_of(r[0])), r[1]) << std::hex << r[0];

    std::uint64_t digest = 1469598103934665603ull;
    std::mt19937 gen(15);
    int bad = 0;
    for (std::uint32_t j = 0; j < 65536 && bad < 10; ++j) {
        const std::uint32_t x = 0x3F800000u + ((j << 8) | 0x55u), y = rsqrt(float_of(x));
        digest = (digest ^ y) * 1099511628211ull;
        const double err = std::fabs(double(float_of(y)) * std::sqrt(double(float_of(x))) - 1.0);
        const bool ok = (y & 0x7Fu) == 0 && err < std::ldexp(1.0, -14) &&
                        rsqrt(float_of((x & ~0xFFu) | (gen() & 0xFFu) | 1u)) == y &&
                        rsqrt(float_of(x + (4u << 23))) == y - (2u << 23) &&
                        rsqrt(float_of(x - (100u << 23))) == y + (50u << 23) &&
                        bits_of(_mm512_cvtss_f32(_mm512_rsqrt14_ps(_mm512_set1_ps(float_of(x))))) == y;
        if (!ok) ++bad;
        EXPECT_TRUE(ok) << std::hex << x << " -> " << y;
    }
    EXPECT_EQ(digest, 0xAEAB67951A674D83ull);

    // Under denormals-are-zero a denormal input is a zero of its sign; no flag is raised.
    auto fenced = [](float x) {
        __m128 v = _mm_set_ss(x);
        asm volatile("" : "+x"(v));
        __m128 r = _mm_rsqrt14_ss(_mm_set1_ps(7.0f), v);
        asm volatile("" : "+x"(r));
        return bits_of(_mm_cvtss_f32(r));
    };
    const unsigned csr = _mm_getcsr();
    _mm_setcsr((csr & ~0x803Fu) | 0x0040u);
    const std::uint32_t daz = fenced(float_of(0x807FFFFFu)), neg = fenced(-1.0f);
    const unsigned flags = _mm_getcsr() & 0x3Fu;
    _mm_setcsr(csr);
    EXPECT_EQ(daz, 0xFF800000u);
    EXPECT_EQ(neg, 0xFFC00000u);
    EXPECT_EQ(flags, 0u);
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

// Word masks of random lanes, each bit against its lane's statement: the sign bits, signed and
// unsigned order, equality and the test, in the 512- and 256-bit forms (the low 16 lanes). Lanes
// equal to, or differing only in the sign bit from, the other operand's come often.
TEST(Intrinsics, WordMasksOfRandomLanes) {
    std::mt19937_64 rng(16);
    for (int round = 0; round < 3000; ++round) {
        std::int16_t a[32], b[32];
        for (int i = 0; i < 32; ++i) {
            a[i] = std::int16_t(rng());
            const unsigned pick = unsigned(rng() % 4);
            b[i] = pick == 0 ? a[i] : pick == 1 ? std::int16_t(a[i] ^ std::int16_t(0x8000)) : std::int16_t(rng());
        }
        std::uint64_t sign = 0, lt = 0, ltu = 0, eq = 0, test = 0;
        for (int i = 0; i < 32; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << i;
            if (a[i] < 0) sign |= bit;
            if (std::int64_t(a[i]) < std::int64_t(b[i])) lt |= bit;
            if (std::int64_t(std::uint16_t(a[i])) < std::int64_t(std::uint16_t(b[i]))) ltu |= bit;
            if (a[i] == b[i]) eq |= bit;
            if ((a[i] & b[i]) != 0) test |= bit;
        }
        __m512i va, vb;
        __m256i ha, hb;
        std::memcpy(&va, a, 64);
        std::memcpy(&vb, b, 64);
        std::memcpy(&ha, a, 32);
        std::memcpy(&hb, b, 32);
        ASSERT_EQ(std::uint64_t(_mm512_movepi16_mask(va)), sign) << round;
        ASSERT_EQ(std::uint64_t(_mm512_cmp_epi16_mask(va, vb, _MM_CMPINT_LT)), lt) << round;
        ASSERT_EQ(std::uint64_t(_mm512_cmp_epu16_mask(va, vb, _MM_CMPINT_LT)), ltu) << round;
        ASSERT_EQ(std::uint64_t(_mm512_cmp_epi16_mask(va, vb, _MM_CMPINT_NLE)), ~(lt | eq) & 0xFFFFFFFFu) << round;
        ASSERT_EQ(std::uint64_t(_mm512_test_epi16_mask(va, vb)), test) << round;
        ASSERT_EQ(std::uint64_t(_mm256_movepi16_mask(ha)), sign & 0xFFFF) << round;
        ASSERT_EQ(std::uint64_t(_mm256_cmp_epu16_mask(ha, hb, _MM_CMPINT_LT)), ltu & 0xFFFF) << round;
    }
}

// Two pages, the second one inaccessible: an access that strays past the first one faults.
struct GuardedPage {
    std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    char* base = static_cast<char*>(mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    GuardedPage() { mprotect(base + size, size, PROT_NONE); }
    ~GuardedPage() { munmap(base, 2 * size); }
    char* end() const { return base + size; }
};

// A masked load gives the selected elements of memory and the source's (or zero) elsewhere; a
// masked store writes the selected elements and leaves every other byte. Random data and masks
// for every element size and width, each lane against that statement; then vectors that end at
// an inaccessible page with only the elements before it selected.
template <class T, class V, class M>
void check_masked(V (*maskz)(M, void const*), V (*mask)(V, M, void const*), void (*store)(void*, M, V)) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(sizeof(V) * 16 + sizeof(T));
    GuardedPage g;
    ASSERT_NE(g.base, MAP_FAILED);
    for (int round = 0; round < 400; ++round) {
        std::uint64_t k = rng();
        if (round % 4 == 1) k = ~0ull >> (rng() % 64);  // a run of low lanes, as a row's tail
        if (round % 4 == 2) k = (n < 64 ? (1ull << n) - 1 : ~0ull) & ~(1ull << (rng() % n));
        if (round == 0) k = 0;
        const M km = M(k);
        T mem[n], src[n], val[n];
        for (int i = 0; i < n; ++i) {
            const std::uint64_t r = rng();
            std::memcpy(&mem[i], &r, sizeof(T));
            const std::uint64_t q = rng();
            std::memcpy(&src[i], &q, sizeof(T));
            const std::uint64_t w = rng();
            std::memcpy(&val[i], &w, sizeof(T));
        }
        // The vectors at any byte offset within the page, and right before the guard page.
        const std::size_t off = round < 200 ? (rng() % (g.size - sizeof(V))) : g.size - sizeof(V);
        char* at = g.base + off;
        std::memcpy(at, mem, sizeof mem);
        V vs, vv;
        std::memcpy(&vs, src, sizeof src);
        std::memcpy(&vv, val, sizeof val);
        const auto z = lanes<T, n>(maskz(km, at));
        const auto m = lanes<T, n>(mask(vs, km, at));
        store(at, km, vv);
        T after[n];
        std::memcpy(after, at, sizeof after);
        for (int i = 0; i < n; ++i) {
            const bool sel = (k >> i) & 1;
            EXPECT_EQ(z[i], sel ? mem[i] : T(0)) << "maskz lane " << i << " k " << k;
            EXPECT_EQ(m[i], sel ? mem[i] : src[i]) << "mask lane " << i << " k " << k;
            EXPECT_EQ(after[i], sel ? val[i] : mem[i]) << "store lane " << i << " k " << k;
        }
    }
    // Only the first j elements lie before the guard page; the others would fault if touched.
    for (int j = 0; j < n; ++j) {
        char* at = g.end() - j * int(sizeof(T));
        const M km = M(j == 0 ? 0 : (~0ull >> (64 - j)));
        std::memset(at, 0x5A, std::size_t(j) * sizeof(T));
        const auto z = lanes<T, n>(maskz(km, at));
        for (int i = 0; i < n; ++i) {
            T want;
            std::memset(&want, i < j ? 0x5A : 0, sizeof(T));
            EXPECT_EQ(z[i], want) << "lane " << i << " of " << j << " before the guard page";
        }
        V ones;
        std::memset(&ones, 0xC3, sizeof ones);
        store(at, km, ones);
        for (int i = 0; i < j * int(sizeof(T)); ++i) EXPECT_EQ(std::uint8_t(at[i]), 0xC3) << i;
    }
}

#define ZOT_CHECK_MASKED(P, T, SUF) \
    check_masked<T>(&P##_maskz_loadu_##SUF, &P##_mask_loadu_##SUF, &P##_mask_storeu_##SUF)

TEST(Intrinsics, MaskedLoadsAndStoresLaneByLane) {
    ZOT_CHECK_MASKED(_mm512, std::uint8_t, epi8);
    ZOT_CHECK_MASKED(_mm512, std::uint16_t, epi16);
    ZOT_CHECK_MASKED(_mm512, std::uint32_t, epi32);
    ZOT_CHECK_MASKED(_mm512, std::uint64_t, epi64);
    ZOT_CHECK_MASKED(_mm512, std::uint32_t, ps);
    ZOT_CHECK_MASKED(_mm512, std::uint64_t, pd);
    ZOT_CHECK_MASKED(_mm256, std::uint8_t, epi8);
    ZOT_CHECK_MASKED(_mm256, std::uint16_t, epi16);
    ZOT_CHECK_MASKED(_mm256, std::uint32_t, epi32);
    ZOT_CHECK_MASKED(_mm256, std::uint64_t, epi64);
    ZOT_CHECK_MASKED(_mm256, std::uint32_t, ps);
    ZOT_CHECK_MASKED(_mm256, std::uint64_t, pd);
    ZOT_CHECK_MASKED(_mm, std::uint8_t, epi8);
    ZOT_CHECK_MASKED(_mm, std::uint16_t, epi16);
    ZOT_CHECK_MASKED(_mm, std::uint32_t, epi32);
    ZOT_CHECK_MASKED(_mm, std::uint64_t, epi64);
    ZOT_CHECK_MASKED(_mm, std::uint32_t, ps);
    ZOT_CHECK_MASKED(_mm, std::uint64_t, pd);
}

// The AVX2 masked loads and stores of 4- and 8-byte elements by plain accesses (the portable
// build's row tails) as the instructions define them, which select an element by its mask
// element's sign bit alone: a load gives the selected elements of memory and zero elsewhere, a
// store writes the selected elements' bytes and no other. Every mask pattern, its selected
// elements' other bits random and the unselected ones' too (so a mask element's low bits never
// decide), at random offsets within a page and ending at an inaccessible one, where only the
// elements before it are selected.
template <class T, class V, class P>
void check_avx2_masked(V (*load)(const P*, V), void (*store)(P*, V, V)) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(sizeof(V) * 8 + sizeof(T));
    GuardedPage g;
    ASSERT_NE(g.base, MAP_FAILED);
    auto mask_of = [&](unsigned k) {
        T e[n];
        for (int i = 0; i < n; ++i) {
            const std::uint64_t top = std::uint64_t(1) << (8 * sizeof(T) - 1);
            const std::uint64_t r = rng() & (top - 1);
            const std::uint64_t b = ((k >> i) & 1) ? r | top : r;
            std::memcpy(&e[i], &b, sizeof(T));
        }
        V m;
        std::memcpy(&m, e, sizeof m);
        return m;
    };
    for (unsigned k = 0; k < (1u << n); ++k)
        for (int round = 0; round < 8; ++round) {
            const std::size_t off = round < 6 ? rng() % (g.size - sizeof(V)) : g.size - sizeof(V) - (round - 6) * 4;
            char* at = g.base + off;
            T mem[n], val[n];
            for (int i = 0; i < n; ++i) {
                const std::uint64_t r = rng(), w = rng();
                std::memcpy(&mem[i], &r, sizeof(T));
                std::memcpy(&val[i], &w, sizeof(T));
            }
            std::memcpy(at, mem, sizeof mem);
            const V m = mask_of(k);
            V vv;
            std::memcpy(&vv, val, sizeof val);
            const auto z = lanes<T, n>(load(reinterpret_cast<const P*>(at), m));
            store(reinterpret_cast<P*>(at), m, vv);
            T after[n];
            std::memcpy(after, at, sizeof after);
            for (int i = 0; i < n; ++i) {
                const bool sel = (k >> i) & 1;
                ASSERT_EQ(z[i], sel ? mem[i] : T(0)) << "load lane " << i << " k " << k << " at " << off;
                ASSERT_EQ(after[i], sel ? val[i] : mem[i]) << "store lane " << i << " k " << k << " at " << off;
            }
        }
    // The first j elements before the guard page, any subset of them selected.
    for (int j = 0; j < n; ++j)
        for (unsigned k = 0; k < (1u << j); ++k) {
            char* at = g.end() - j * int(sizeof(T));
            std::memset(at, 0x5A, std::size_t(j) * sizeof(T));
            const V m = mask_of(k);
            const auto z = lanes<T, n>(load(reinterpret_cast<const P*>(at), m));
            V ones;
            std::memset(&ones, 0xC3, sizeof ones);
            store(reinterpret_cast<P*>(at), m, ones);
            for (int i = 0; i < n; ++i) {
                T want;
                std::memset(&want, ((k >> i) & 1) ? 0x5A : 0, sizeof(T));
                ASSERT_EQ(z[i], want) << "lane " << i << " k " << k << " of " << j << " before the guard page";
            }
            for (int i = 0; i < j * int(sizeof(T)); ++i)
                ASSERT_EQ(std::uint8_t(at[i]), ((k >> (i / int(sizeof(T)))) & 1) ? 0xC3 : 0x5A) << i << " k " << k;
        }
}

TEST(Intrinsics, Avx2MaskedLoadsAndStoresByPlainAccessEveryMask) {
    namespace am = zot_emu::avx2_masked;
    using I2 = __m256i;
    using I1 = __m128i;
    check_avx2_masked<std::uint32_t, I2, int>([](const int* p, I2 m) { return am::load<4>(p, m); },
                                              [](int* p, I2 m, I2 a) { am::store<4>(p, m, a); });
    check_avx2_masked<std::uint64_t, I2, long long>([](const long long* p, I2 m) { return am::load<8>(p, m); },
                                                    [](long long* p, I2 m, I2 a) { am::store<8>(p, m, a); });
    check_avx2_masked<std::uint32_t, I1, int>([](const int* p, I1 m) { return am::load<4>(p, m); },
                                              [](int* p, I1 m, I1 a) { am::store<4>(p, m, a); });
    check_avx2_masked<std::uint64_t, I1, long long>([](const long long* p, I1 m) { return am::load<8>(p, m); },
                                                    [](long long* p, I1 m, I1 a) { am::store<8>(p, m, a); });
    // The float forms, their values carried in integer registers.
    check_avx2_masked<std::uint32_t, I2, float>([](const float* p, I2 m) { return _mm256_castps_si256(am::load_ps(p, m)); },
                                                [](float* p, I2 m, I2 a) { am::store_ps(p, m, _mm256_castsi256_ps(a)); });
}

// The row-end masks: lane i all ones exactly when i < n, every bit of it, for every n from minus
// the count of lanes to the count.
template <class T, class V>
void check_first_mask(V (*first)(std::int64_t)) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    for (std::int64_t k = -n; k <= n; ++k) {
        const auto z = lanes<T, n>(first(k));
        for (int i = 0; i < n; ++i) ASSERT_EQ(z[i], std::int64_t(i) < k ? T(~T(0)) : T(0)) << "lane " << i << " n " << k;
    }
}

TEST(Intrinsics, Avx2FirstElementsMaskEveryCount) {
    namespace am = zot_emu::avx2_masked;
    check_first_mask<std::uint32_t, __m256i>([](std::int64_t k) { return am::first<4>(k); });
    check_first_mask<std::uint64_t, __m256i>([](std::int64_t k) { return am::first<8>(k); });
    check_first_mask<std::uint32_t, __m128i>([](std::int64_t k) { return am::first<4, __m128i>(k); });
    check_first_mask<std::uint64_t, __m128i>([](std::int64_t k) { return am::first<8, __m128i>(k); });
}

// Merging and zeroing under a mask, every pattern of a 16-lane mask: the fused multiply-add keeps
// c where k is clear, the zeroing conversion gives 0 there.
TEST(Intrinsics, MaskedMergeAndZeroEveryPattern) {
    float a[16], b[16], c[16];
    for (int i = 0; i < 16; ++i) a[i] = float(i) + 0.5f, b[i] = float(3 - i), c[i] = float(100 + i);
    __m512 va, vb, vc;
    std::memcpy(&va, a, 64);
    std::memcpy(&vb, b, 64);
    std::memcpy(&vc, c, 64);
    for (unsigned k = 0; k < 65536; ++k) {
        const auto f = lanes<float, 16>(_mm512_mask3_fmadd_ps(va, vb, vc, __mmask16(k)));
        const auto t = lanes<std::int32_t, 16>(_mm512_maskz_cvttps_epi32(__mmask16(k), va));
        for (int i = 0; i < 16; ++i) {
            const bool sel = (k >> i) & 1;
            // a*b + c is exact in float here (small integers and halves)
            ASSERT_EQ(f[i], sel ? float(double(a[i]) * b[i] + c[i]) : c[i]) << k << " lane " << i;
            ASSERT_EQ(t[i], sel ? std::int32_t(i) : 0) << k << " lane " << i;  // i + 0.5 truncated
        }
    }
}

// Gathers read base + index * scale for the selected elements and keep the source elsewhere;
// indices of unselected elements point into the inaccessible page and must not be read.
TEST(Intrinsics, GathersLaneByLane) {
    GuardedPage g;
    ASSERT_NE(g.base, MAP_FAILED);
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i < g.size; ++i) g.base[i] = char(rng());
    const char* mid = g.base + g.size / 2;  // indices are signed: some lie below the base
    const int scales[4] = {1, 2, 4, 8};
    for (int round = 0; round < 400; ++round) {
        const int scale = scales[round % 4];
        const std::uint64_t k = round == 0 ? 0 : round == 1 ? ~0ull : rng();
        std::int32_t i32[16];
        std::int64_t i64[8];
        for (int i = 0; i < 16; ++i) {
            const std::int64_t lo = -std::int64_t(g.size / 2), span = std::int64_t(g.size / 2) - 8 - lo;
            std::int64_t e = lo + std::int64_t(rng() % std::uint64_t(span));
            e /= scale;
            if (!((k >> i) & 1)) e = (std::int64_t(g.size / 2) + 64) / scale;  // in the guard page
            i32[i] = std::int32_t(e);
            if (i < 8) i64[i] = ((k >> i) & 1) ? e : (std::int64_t(g.size / 2) + 64) / scale;
        }
        __m512i v32, v64, src;
        std::memcpy(&v32, i32, 64);
        std::memcpy(&v64, i64, 64);
        __m256i v32h;
        std::memcpy(&v32h, i32, 32);
        std::uint64_t s[8];
        for (auto& x : s) x = rng();
        std::memcpy(&src, s, 64);
        auto at = [&](std::int64_t e, int bytes) {
            std::uint64_t r = 0;
            std::memcpy(&r, mid + e * scale, bytes);
            return r;
        };
        std::vector<std::uint32_t> d32;
        std::vector<std::uint64_t> d64, dq, dpd;
        switch (scale) {
#define ZOT_GATHER_CASE(S)                                                                                           \
    case S:                                                                                                          \
        d32 = lanes<std::uint32_t, 16>(_mm512_mask_i32gather_epi32(src, __mmask16(k), v32, mid, S));                \
        d64 = lanes<std::uint64_t, 8>(_mm512_mask_i32gather_epi64(src, __mmask8(k), v32h, mid, S));                 \
        dpd = lanes<std::uint64_t, 8>(_mm512_mask_i32gather_pd(_mm512_castsi512_pd(src), __mmask8(k), v32h, mid, S)); \
        if ((k & 0xFF) == 0xFF) dq = lanes<std::uint64_t, 8>(_mm512_i64gather_epi64(v64, mid, S));                   \
        break;
            ZOT_GATHER_CASE(1)
            ZOT_GATHER_CASE(2)
            ZOT_GATHER_CASE(4)
            ZOT_GATHER_CASE(8)
#undef ZOT_GATHER_CASE
        }
        const auto s32 = lanes<std::uint32_t, 16>(src);
        for (int i = 0; i < 16; ++i) {
            const bool sel = (k >> i) & 1;
            EXPECT_EQ(d32[i], sel ? std::uint32_t(at(i32[i], 4)) : s32[i]) << "dd lane " << i << " scale " << scale;
            if (i >= 8) continue;
            EXPECT_EQ(d64[i], sel ? at(i32[i], 8) : s[i]) << "dq lane " << i << " scale " << scale;
            EXPECT_EQ(dpd[i], sel ? at(i32[i], 8) : s[i]) << "pd lane " << i << " scale " << scale;
            if (!dq.empty()) {
                EXPECT_EQ(dq[i], at(i64[i], 8)) << "qq lane " << i << " scale " << scale;
            }
        }
    }
}

}  // namespace
