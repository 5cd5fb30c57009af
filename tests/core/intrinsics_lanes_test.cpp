// Lane-exact checks of the compares, merges and conversions over random inputs and masks, each
// intrinsic against its instruction's definition (in the portable build, against the code that
// carries the intrinsics out over AVX2).
#include "core/intrinsics_support.h"


// Feeds random vectors to an intrinsic, copies the result out into an array and compares it with a
// value worked out in scalar code, one element at a time. Macros paste intrinsic names together
// and wrap them in lambdas, so one templated checker serves several vector widths and element
// types. The generators created here have constant seeds, so a failing round comes back on the
// next run. A mask is usually drawn as a 64-bit word and cut to the intrinsic's own mask type at
// the call. Floating results are mostly compared as bits, so NaN payloads and the sign of zero
// count.
#define ZOT_INT_CMP(P, V, T, SUF, M)                                                                   \
    lanes_check::check_int_compare<T, V, M>(                                                          \
        [](V a, V b, auto p) { return P##_cmp_##SUF##_mask(a, b, decltype(p)::value); },               \
        [](M k, V a, V b, auto p) { return P##_mask_cmp_##SUF##_mask(k, a, b, decltype(p)::value); }, \
        #P "_cmp_" #SUF)
// The mask types are passed per element width because a mask has one bit per lane: M8 goes with
// the 8-bit elements, M64 with the 64-bit ones. Signed and unsigned elements of one width share a
// mask type and differ only in how the lanes are ordered.
#define ZOT_INT_CMPS(P, V, M8, M16, M32, M64)           \
    ZOT_INT_CMP(P, V, std::int8_t, epi8, M8);           \
    ZOT_INT_CMP(P, V, std::uint8_t, epu8, M8);          \
    ZOT_INT_CMP(P, V, std::int16_t, epi16, M16);        \
    ZOT_INT_CMP(P, V, std::uint16_t, epu16, M16);       \
    ZOT_INT_CMP(P, V, std::int32_t, epi32, M32);        \
    ZOT_INT_CMP(P, V, std::uint32_t, epu32, M32);       \
    ZOT_INT_CMP(P, V, std::int64_t, epi64, M64);        \
    ZOT_INT_CMP(P, V, std::uint64_t, epu64, M64)

TEST(Intrinsics, IntegerComparesLaneByLane) {
    ZOT_INT_CMPS(_mm512, __m512i, __mmask64, __mmask32, __mmask16, __mmask8);
    // The smallest mask type has 8 bits, so the 8 lanes of 32 bits and the 4 lanes of 64 bits both
    // use __mmask8; for the latter only the low 4 bits name a lane.
    ZOT_INT_CMPS(_mm256, __m256i, __mmask32, __mmask16, __mmask8, __mmask8);
    ZOT_INT_CMPS(_mm, __m128i, __mmask16, __mmask8, __mmask8, __mmask8);
    // The named forms and the tests against the same statements.
    std::mt19937_64 rng(3);
    for (int round = 0; round < 200; ++round) {
        std::int32_t a[16], b[16];
        const __m512i va = lanes_check::random_vec<std::int32_t, __m512i>(rng, a);
        const __m512i vb = lanes_check::random_vec<std::int32_t, __m512i>(rng, b);
        std::uint16_t ge = 0, lt_u = 0, test = 0, testn = 0;
        std::uint32_t test16 = 0;
        for (int i = 0; i < 16; ++i) {
            // Each lane puts its 0 or 1 at bit i, so lane 0 is the lowest bit, the order in which
            // the intrinsic returns its mask.
            ge |= std::uint16_t(std::int64_t(a[i]) >= std::int64_t(b[i])) << i;
            // The lanes are reread as unsigned before the compare: a = -1 becomes 4294967295, so
            // it is not below b = 1, although a signed compare would set the bit.
            lt_u |= std::uint16_t(std::uint64_t(std::uint32_t(a[i])) < std::uint64_t(std::uint32_t(b[i]))) << i;
            // This tests for common bits, not for equality: a = 6 and b = 1 share none, so the bit
            // stays clear here and is set in testn instead.
            test |= std::uint16_t((a[i] & b[i]) != 0) << i;
            testn |= std::uint16_t((a[i] & b[i]) == 0) << i;
            // Splits a 32-bit lane into its two 16-bit lanes, the low half first: i = 3 with h = 1
            // is 16-bit lane 7. A common bit in one half must not set the mask bit of the other.
            for (int h = 0; h < 2; ++h)
                test16 |= std::uint32_t(((std::uint32_t(a[i]) >> (16 * h)) & (std::uint32_t(b[i]) >> (16 * h)) & 0xFFFF) != 0) << (2 * i + h);
        }
        EXPECT_EQ(_mm512_cmpge_epi32_mask(va, vb), ge);
        EXPECT_EQ(_mm512_cmplt_epu32_mask(va, vb), lt_u);
        EXPECT_EQ(_mm512_test_epi32_mask(va, vb), test);
        EXPECT_EQ(_mm512_testn_epi32_mask(va, vb), testn);
        EXPECT_EQ(_mm512_test_epi16_mask(va, vb), test16);
        // Under a mask the lanes left out must report 0 whatever they hold, hence the plain AND on
        // the expected side.
        EXPECT_EQ(_mm512_mask_test_epi16_mask(__mmask32(0x5A5A5A5A), va, vb), test16 & 0x5A5A5A5Au);
    }
}



// The predicate arrives as the type of p and is read back through decltype(p)::value, since the
// intrinsic takes it as a compile-time constant and an ordinary function argument would not do.
// The mask comes as 64 bits and M(k) keeps the ones the vector has lanes for.
#define ZOT_FP_CMP(NAME, MNAME, V, F, M)                                                                       \
    lanes_check::check_fp_compare<F, V>([](V a, V b, auto p) { return NAME(a, b, decltype(p)::value); },       \
                                        [](std::uint64_t k, V a, V b, auto p) { return MNAME(M(k), a, b, decltype(p)::value); }, #NAME)

TEST(Intrinsics, FloatingComparesLaneByLane) {
    ZOT_FP_CMP(_mm512_cmp_ps_mask, _mm512_mask_cmp_ps_mask, __m512, float, __mmask16);
    ZOT_FP_CMP(_mm512_cmp_pd_mask, _mm512_mask_cmp_pd_mask, __m512d, double, __mmask8);
    // Written out without the macro because the masked lambda calls no masked intrinsic: it ANDs k
    // with the unmasked result, which is what a masked compare yields.
    lanes_check::check_fp_compare<float, __m256>([](__m256 a, __m256 b, auto p) { return _mm256_cmp_ps_mask(a, b, decltype(p)::value); },
                                                 [](std::uint64_t k, __m256 a, __m256 b, auto p) { return __mmask8(k & _mm256_cmp_ps_mask(a, b, decltype(p)::value)); },
                                                 "_mm256_cmp_ps_mask");
}

// The argument orders differ: mov takes the fallback a before the mask, blend takes the mask
// first. In both, b is taken where the bit is set and a where it is clear; maskz has no a and
// leaves zero.
#define ZOT_MOVES(P, V, T, SUF, M)                                                                \
    lanes_check::check_moves<T, V, M>([](V a, M k, V b) { return P##_mask_mov_##SUF(a, k, b); },  \
                                      [](M k, V b) { return P##_maskz_mov_##SUF(k, b); },             \
                                      [](M k, V a, V b) { return P##_mask_blend_##SUF(k, a, b); },    \
                                      #P "_mask_mov_" #SUF)

TEST(Intrinsics, MergesUnderAMaskLaneByLane) {
    ZOT_MOVES(_mm512, __m512i, std::uint8_t, epi8, __mmask64);
    ZOT_MOVES(_mm512, __m512i, std::uint16_t, epi16, __mmask32);
    ZOT_MOVES(_mm512, __m512i, std::uint32_t, epi32, __mmask16);
    ZOT_MOVES(_mm512, __m512i, std::uint64_t, epi64, __mmask8);
    // The floating forms are given an unsigned integer of the same width as lane type, for which
    // equality is equality of bits; as floats, a NaN lane would differ even from itself.
    ZOT_MOVES(_mm512, __m512, std::uint32_t, ps, __mmask16);
    ZOT_MOVES(_mm512, __m512d, std::uint64_t, pd, __mmask8);
    ZOT_MOVES(_mm256, __m256i, std::uint8_t, epi8, __mmask32);
    ZOT_MOVES(_mm256, __m256i, std::uint16_t, epi16, __mmask16);
    ZOT_MOVES(_mm256, __m256i, std::uint32_t, epi32, __mmask8);
    ZOT_MOVES(_mm256, __m256, std::uint32_t, ps, __mmask8);
    ZOT_MOVES(_mm, __m128i, std::uint8_t, epi8, __mmask16);
    ZOT_MOVES(_mm, __m128i, std::uint32_t, epi32, __mmask8);
    ZOT_MOVES(_mm, __m128, std::uint32_t, ps, __mmask8);

    // Masked element-wise operations: the operation where k is set, the source (or zero) elsewhere.
    std::mt19937_64 rng(11);
    for (int round = 0; round < 300; ++round) {
        float fa[16], fb[16], fs[16];
        double da[8], db[8];
        std::uint8_t ba[64], bb[64], bs[64];
        std::int64_t qa[8], qb[8], qs[8];
        const __m512 va = lanes_check::random_fp<float, __m512>(rng, fa), vb = lanes_check::random_fp<float, __m512>(rng, fb),
                     vs = lanes_check::random_fp<float, __m512>(rng, fs);
        const __m512d wa = lanes_check::random_fp<double, __m512d>(rng, da), wb = lanes_check::random_fp<double, __m512d>(rng, db);
        const __m512i xa = lanes_check::random_vec<std::uint8_t, __m512i>(rng, ba), xb = lanes_check::random_vec<std::uint8_t, __m512i>(rng, bb),
                      xs = lanes_check::random_vec<std::uint8_t, __m512i>(rng, bs);
        const __m512i ya = lanes_check::random_vec<std::int64_t, __m512i>(rng, qa), yb = lanes_check::random_vec<std::int64_t, __m512i>(rng, qb),
                      ys = lanes_check::random_vec<std::int64_t, __m512i>(rng, qs);
        // One 64-bit mask serves all the operations of the round, each using as many low bits as
        // it has lanes: 16 for float, 8 for double and int64, 64 for bytes.
        const std::uint64_t k = lanes_check::random_mask(rng, round);
        const auto add = lanes<float, 16>(_mm512_mask_add_ps(vs, __mmask16(k), va, vb));
        const auto mul = lanes<double, 8>(_mm512_maskz_mul_pd(__mmask8(k), wa, wb));
        const auto mx = lanes<std::uint8_t, 64>(_mm512_mask_max_epu8(xs, __mmask64(k), xa, xb));
        const auto sh = lanes<std::uint8_t, 64>(_mm512_mask_shuffle_epi8(xs, __mmask64(k), xa, xb));
        const auto sub = lanes<std::int64_t, 8>(_mm512_mask_sub_epi64(ys, __mmask8(k), ya, yb));
        std::uint32_t ix[16];
        // The indices are left as full 32-bit values on purpose, since the permute must look at
        // the low 4 bits only: an index of 19 selects element 19 & 15 = 3.
        for (int i = 0; i < 16; ++i) ix[i] = std::uint32_t(rng());
        __m512i vix;
        std::memcpy(&vix, ix, 64);
        const auto pv = lanes<float, 16>(_mm512_mask_permutexvar_ps(vs, __mmask16(k), vix, va));
        for (int i = 0; i < 16; ++i) {
            const bool sel = (k >> i) & 1;
            // Rounding twice does no harm here because double has 53 significant bits, at least
            // the 2 * 24 + 2 = 50 that a float sum needs for the second rounding to match a direct
            // one.
            const float sum = float(double(fa[i]) + double(fb[i]));  // rounding the double sum to float is the float sum rounded once
            // A NaN operand is returned quieted, an invalid sum is the default NaN. (Of two NaNs, the
            // compiler may pass either as the first operand: addition commutes for it.)
            std::uint32_t want = std::isnan(fa[i]) ? bits_of(fa[i]) | 0x00400000u : std::isnan(fb[i]) ? bits_of(fb[i]) | 0x00400000u
                               : std::isnan(sum) ? 0xFFC00000u : bits_of(sum);
            // With two NaNs, want was built from a. It moves to b's quieted bits only if the
            // result holds exactly those, so a result that matches neither operand still fails.
            if (sel && std::isnan(fa[i]) && std::isnan(fb[i]) && bits_of(add[i]) == (bits_of(fb[i]) | 0x00400000u)) want = bits_of(add[i]);
            // An unselected lane must return the source's bits untouched, so a signaling NaN in fs
            // stays signaling there.
            EXPECT_EQ(bits_of(add[i]), sel ? want : bits_of(fs[i])) << "mask_add_ps lane " << i << " " << fa[i] << " + " << fb[i];
            EXPECT_EQ(bits_of(pv[i]), bits_of(sel ? fa[ix[i] & 15] : fs[i])) << "mask_permutexvar_ps lane " << i;
        }
        for (int i = 0; i < 8; ++i) {
            const bool sel = (k >> i) & 1;
            // The volatile makes the compiler store the product as a double before it is tested
            // and its bits are read.
            const volatile double p = da[i] * db[i];  // the product rounded once
            // The quiet bit of a double NaN, the top bit of its 52-bit fraction; 0x00400000 plays
            // the same part for float above.
            const std::uint64_t q = 0x0008000000000000ull;
            std::uint64_t want = std::isnan(da[i]) ? bits_of64(da[i]) | q : std::isnan(db[i]) ? bits_of64(db[i]) | q
                               : std::isnan(p) ? 0xFFF8000000000000ull : bits_of64(p);
            if (sel && std::isnan(da[i]) && std::isnan(db[i]) && bits_of64(mul[i]) == (bits_of64(db[i]) | q)) want = bits_of64(mul[i]);
            // The zeroing form has no source operand, so an unselected lane must be all zero bits;
            // a negative zero would fail.
            EXPECT_EQ(bits_of64(mul[i]), sel ? want : 0u) << "maskz_mul_pd lane " << i;
            // Subtracts as unsigned because the lanes wrap modulo 2^64 while signed overflow is
            // undefined in C++: the smallest int64 minus 1 must give the largest.
            EXPECT_EQ(sub[i], sel ? std::int64_t(std::uint64_t(qa[i]) - std::uint64_t(qb[i])) : qs[i]) << "mask_sub_epi64 lane " << i;
        }
        for (int i = 0; i < 64; ++i) {
            const bool sel = (k >> i) & 1;
            EXPECT_EQ(mx[i], sel ? std::max(ba[i], bb[i]) : bs[i]) << "mask_max_epu8 lane " << i;
            // pshufb: byte i takes byte (b & 15) of its own 128-bit lane, or 0 when b's top bit is set
            const std::uint8_t s = (bb[i] & 0x80) ? 0 : ba[(i & ~15) | (bb[i] & 15)];
            // For i = 37 and a control byte of 0x13, the index is 32 | 3, so byte 35 is taken: bit
            // 4 of the control is ignored and the choice stays inside bytes 32 to 47.
            EXPECT_EQ(sh[i], sel ? s : bs[i]) << "mask_shuffle_epi8 lane " << i;
        }
    }
}

// Widening, narrowing and integer-float conversions, element by element.
TEST(Intrinsics, ConversionsLaneByLane) {
    std::mt19937_64 rng(5);
    for (int round = 0; round < 500; ++round) {
        std::int8_t s8[64];
        std::int16_t s16[32];
        std::int32_t s32[16];
        const __m512i v8 = lanes_check::random_vec<std::int8_t, __m512i>(rng, s8);
        const __m512i v16 = lanes_check::random_vec<std::int16_t, __m512i>(rng, s16);
        const __m512i v32 = lanes_check::random_vec<std::int32_t, __m512i>(rng, s32);
        // The casts keep the low part of a register, so element i of the narrow source is still
        // element i of the array it was drawn with.
        const __m128i v8q = _mm512_castsi512_si128(v8);
        const __m256i v16h = _mm512_castsi512_si256(v16), v32h = _mm512_castsi512_si256(v32), v8h = _mm512_castsi512_si256(v8);
        const auto a = lanes<std::int32_t, 16>(_mm512_cvtepi8_epi32(v8q));
        const auto b = lanes<std::int32_t, 16>(_mm512_cvtepu8_epi32(v8q));
        const auto c = lanes<std::int16_t, 32>(_mm512_cvtepu8_epi16(v8h));
        const auto d = lanes<std::int32_t, 16>(_mm512_cvtepi16_epi32(v16h));
        const auto e = lanes<std::int32_t, 16>(_mm512_cvtepu16_epi32(v16h));
        const auto f = lanes<std::int64_t, 8>(_mm512_cvtepi32_epi64(v32h));
        const auto g = lanes<std::int64_t, 8>(_mm512_cvtepu32_epi64(v32h));
        const auto h = lanes<double, 8>(_mm512_cvtepi32_pd(v32h));
        const auto u = lanes<double, 8>(_mm512_cvtepu32_pd(v32h));
        const auto w16 = lanes<std::int16_t, 16>(_mm512_cvtepi32_epi16(v32));
        const auto w8 = lanes<std::int8_t, 16>(_mm512_cvtepi32_epi8(v32));
        const auto h16 = lanes<std::int16_t, 8>(_mm256_cvtepi32_epi16(v32h));
        // Eight elements narrow to 8 bytes, yet all 16 bytes of the result are read so that the
        // upper half can be checked as well.
        const auto h8 = lanes<std::int8_t, 16>(_mm256_cvtepi32_epi8(v32h));
        const auto us16 = lanes<std::uint16_t, 16>(_mm512_cvtusepi32_epi16(v32));
        const auto us8 = lanes<std::uint8_t, 16>(_mm512_cvtusepi32_epi8(v32));
        const auto us16_8 = lanes<std::uint8_t, 32>(_mm512_cvtusepi16_epi8(v16));
        const auto fu = lanes<float, 16>(_mm512_cvtepu32_ps(v32));
        const __m128i v16q = _mm512_castsi512_si128(v16);
        const auto q8 = lanes<std::int64_t, 8>(_mm512_cvtepi8_epi64(v8q)), uq8 = lanes<std::int64_t, 8>(_mm512_cvtepu8_epi64(v8q));
        const auto q16 = lanes<std::int64_t, 8>(_mm512_cvtepi16_epi64(v16q)), uq16 = lanes<std::int64_t, 8>(_mm512_cvtepu16_epi64(v16q));
        for (int i = 0; i < 16; ++i) {
            const std::int64_t x = s32[i];
            // Goes through uint32 first so that -1 becomes 4294967295; converted straight to 64
            // bits it would be sign-extended, and the unsigned widenings and float conversions
            // would be held to a wrong value.
            const std::uint64_t ux = std::uint32_t(s32[i]);
            EXPECT_EQ(a[i], s8[i]) << i;
            EXPECT_EQ(b[i], std::uint8_t(s8[i])) << i;
            EXPECT_EQ(d[i], s16[i]) << i;
            EXPECT_EQ(e[i], std::uint16_t(s16[i])) << i;
            EXPECT_EQ(w16[i], std::int16_t(std::uint16_t(ux & 0xFFFF))) << i;  // the low 16 bits
            EXPECT_EQ(w8[i], std::int8_t(std::uint8_t(ux & 0xFF))) << i;
            // Saturation differs from the truncation above: 70000 becomes 65535 here but 4464
            // there. The source counts as unsigned, so a negative s32[i] also ends at the upper
            // limit.
            EXPECT_EQ(us16[i], std::uint16_t(std::min<std::uint64_t>(ux, 0xFFFF))) << i;
            EXPECT_EQ(us8[i], std::uint8_t(std::min<std::uint64_t>(ux, 0xFF))) << i;
            // Unsigned to float rounds the exact value to nearest even once.
            EXPECT_EQ(fu[i], float((long double)ux)) << ux;
            // The conversions to 64-bit elements and the 256-bit narrowings have only 8 elements,
            // so lanes 8 to 15 have no counterpart in their sources.
            if (i < 8) {
                EXPECT_EQ(f[i], x) << i;
                EXPECT_EQ(g[i], std::int64_t(ux)) << i;
                EXPECT_EQ(h[i], double(x)) << i;
                // Compared without rounding concerns: 53 significant bits hold any 32-bit integer
                // exactly, signed or unsigned.
                EXPECT_EQ(u[i], double(ux)) << i;
                EXPECT_EQ(h16[i], std::int16_t(std::uint16_t(ux & 0xFFFF))) << i;
                EXPECT_EQ(h8[i], std::int8_t(std::uint8_t(ux & 0xFF))) << i;
                // The low 8 bytes or words, sign- or zero-extended to 64 bits.
                EXPECT_EQ(q8[i], s8[i]) << i;
                EXPECT_EQ(uq8[i], std::uint8_t(s8[i])) << i;
                EXPECT_EQ(q16[i], s16[i]) << i;
                EXPECT_EQ(uq16[i], std::uint16_t(s16[i])) << i;
            } else {
                EXPECT_EQ(h8[i], 0) << "the high half of the 256-bit narrowing is zero";
            }
        }
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(c[i], std::int16_t(std::uint8_t(s8[i]))) << i;
            // The words are read as unsigned: 300 clamps to 255, and so does -1, which counts as
            // 65535.
            EXPECT_EQ(us16_8[i], std::uint8_t(std::min<std::uint32_t>(std::uint16_t(s16[i]), 0xFF))) << i;
        }
    }
    // Float to unsigned by truncation at its edges: out of range and NaN give all ones.
    const float edges[] = {-1.0f, -0.99999994f, -0.0f, 0.0f, float_of(1u), 0.99999994f, 1.0f, 2147483520.0f, 2147483648.0f,
                           2147483904.0f, 4294967040.0f, 4294967296.0f, INFINITY, -INFINITY, NAN, -NAN, float_of(0x7F800001u),
                           16777217.0f, 1e-40f, -2147483648.0f, 123456.789f, -1e30f};
    for (const float x : edges) {
        const auto r = lanes<std::uint32_t, 16>(_mm512_cvttps_epu32(_mm512_set1_ps(x)));
        const double t = std::trunc(double(x));
        // The range is judged after truncation: -0.99999994 truncates to -0.0, which is not below
        // zero, and gives 0, while -1.0 gives all ones. The largest float under 2^32, 4294967040,
        // still converts exactly. The cast sits in the last branch because converting an
        // out-of-range value is undefined in C++.
        const std::uint32_t want = (std::isnan(x) || t < 0.0 || t >= 4294967296.0) ? 0xFFFFFFFFu : std::uint32_t(t);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], want) << x;
    }
    // Float to double keeps every value; a NaN keeps its payload and comes out quiet.
    for (int round = 0; round < 200; ++round) {
        float fx[8];
        const __m256 v = lanes_check::random_fp<float, __m256>(rng, fx);
        const auto r = lanes<double, 8>(_mm512_cvtps_pd(v));
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t b = bits_of(fx[i]);
            // Moves the sign from bit 31 to bit 63 and the payload up by 52 - 23 = 29 bits, with
            // the quiet bit set by the constant: 0x7F800001 becomes 0x7FF8000020000000.
            const std::uint64_t want = std::isnan(fx[i]) ? (std::uint64_t(b >> 31) << 63) | 0x7FF8000000000000ull | (std::uint64_t(b & 0x003FFFFFu) << 29)
                                                         : bits_of64(double(fx[i]));
            EXPECT_EQ(bits_of64(r[i]), want) << std::hex << b;
        }
    }
}

// Arithmetic shifts by every count up to beyond the element width, 16-bit high products and
// saturating differences.

// Vectors of given elements: the setr forms take element 0 first, the set forms last.
TEST(Intrinsics, VectorsOfGivenElementsInOrder) {
    std::mt19937_64 rng(31);
    std::int16_t h[32];
    std::int32_t i[16];
    std::int64_t q[8];
    float f[16];
    double d[8];
    // Only the filled arrays matter in this test; the vectors returned by these calls are dropped.
    lanes_check::random_vec<std::int16_t, __m512i>(rng, h);
    lanes_check::random_vec<std::int32_t, __m512i>(rng, i);
    lanes_check::random_vec<std::int64_t, __m512i>(rng, q);
    lanes_check::random_fp<float, __m512>(rng, f);
    lanes_check::random_fp<double, __m512d>(rng, d);
    const auto r32 = lanes<std::int32_t, 16>(_mm512_setr_epi32(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11], i[12], i[13], i[14], i[15]));
    const auto s32 = lanes<std::int32_t, 16>(_mm512_set_epi32(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11], i[12], i[13], i[14], i[15]));
    // The float and double vectors are read back as integers, so that a NaN among the random
    // elements can still compare equal.
    const auto rps = lanes<std::uint32_t, 16>(_mm512_setr_ps(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15]));
    const auto r64 = lanes<std::int64_t, 8>(_mm512_setr_epi64(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]));
    const auto s64 = lanes<std::int64_t, 8>(_mm512_set_epi64(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]));
    const auto rpd = lanes<std::uint64_t, 8>(_mm512_setr_pd(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]));
    const auto spd = lanes<std::uint64_t, 8>(_mm512_set_pd(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]));
    const auto s16 = lanes<std::int16_t, 32>(_mm512_set_epi16(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8], h[9], h[10], h[11], h[12], h[13], h[14], h[15],
                                                              h[16], h[17], h[18], h[19], h[20], h[21], h[22], h[23], h[24], h[25], h[26], h[27], h[28], h[29], h[30], h[31]));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(r32[k], i[k]) << k;
        // The set form puts its last argument in lane 0, so i[15] is expected at k = 0 and i[0] at
        // k = 15.
        EXPECT_EQ(s32[k], i[15 - k]) << k;
        EXPECT_EQ(rps[k], bits_of(f[k])) << k;
    }
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(r64[k], q[k]) << k;
        EXPECT_EQ(s64[k], q[7 - k]) << k;
        EXPECT_EQ(rpd[k], bits_of64(d[k])) << k;
        EXPECT_EQ(spd[k], bits_of64(d[7 - k])) << k;
    }
    for (int k = 0; k < 32; ++k) EXPECT_EQ(s16[k], h[31 - k]) << k;
}

// Masked narrowing stores: each selected element written as its low bits (truncating forms) or
// clamped to the narrow type's range in int64 (saturating forms, the source read as signed or
// unsigned by the form); every unselected element and the bytes after the last lane keep their
// guard value. Sources mix the source type's edge values, random bits and values near the narrow
// type's limits; masks are empty, whole, prefixes (a row's tail) and random.
namespace {
// Runs one masked store per round into a guarded buffer and rebuilds the expected content lane by
// lane. S and D carry the signedness as well as the widths, so they must match the form under
// test: they decide the clamping limits and how a source element is read.
template <class S, class D, bool Sat, class V, class M, class F>
void check_narrow_store(F store, const char* name) {
    constexpr int n = int(sizeof(V) / sizeof(S));
    std::mt19937_64 rng(41);
    for (int round = 0; round < 400; ++round) {
        S e[n];
        for (int i = 0; i < n; ++i) {
            const int pickv = int(rng() % 3);
            // The other two picks land within 2 of a limit of D, on both sides: for int8 they are
            // 125 to 129 and -130 to -126. With an unsigned source, a value under zero wraps to a
            // huge one and must clamp to the maximum.
            if (pickv == 0) e[i] = lanes_check::edge_or_random<S>(rng);
            else if (pickv == 1) e[i] = S(std::int64_t(std::numeric_limits<D>::max()) + std::int64_t(rng() % 5) - 2);
            else e[i] = S(std::int64_t(std::numeric_limits<D>::min()) + std::int64_t(rng() % 5) - 2);
        }
        V v;
        std::memcpy(&v, e, sizeof(V));
        // The first 2 * (n + 1) rounds go twice through the prefix lengths 0 to n, so the empty
        // and the whole mask are certain to occur; with n = 16 that is 34 rounds, and the rest use
        // random masks.
        std::uint64_t k = round < 2 * (n + 1) ? lanes_check::lane_bits(round % (n + 1)) : lanes_check::random_mask(rng, round);
        k &= lanes_check::lane_bits(n);
        unsigned char buf[sizeof(D) * n + 16];
        // Filling before the store makes a write to an unselected lane or past the last one show
        // up as a changed byte.
        std::memset(buf, 0xA5, sizeof buf);
        store(buf, M(k), v);
        for (int i = 0; i < n; ++i) {
            D want;
            if (!((k >> i) & 1)) {
                std::memset(&want, 0xA5, sizeof(D));
            } else if (Sat) {
                // Clamping in int64 works because D has at most 32 bits here, so its limits and
                // the source values all fit, whichever signedness they have.
                const std::int64_t lo = std::int64_t(std::numeric_limits<D>::min()), hi = std::int64_t(std::numeric_limits<D>::max());
                want = D(std::clamp(std::int64_t(e[i]), lo, hi));  // e[i] read in its own signedness
            } else {
                // Keeps the low 8 * sizeof(D) bits: for int8 the mask is 0xFF and 300, which is
                // 0x12C, becomes 0x2C = 44. The copy then takes the first bytes of low, which are
                // its lowest on this little-endian platform.
                const std::uint64_t low = std::uint64_t(std::int64_t(e[i])) & (~0ull >> (64 - 8 * sizeof(D)));
                std::memcpy(&want, &low, sizeof(D));
            }
            D got;
            std::memcpy(&got, buf + sizeof(D) * i, sizeof(D));
            // A failed ASSERT leaves only this function, so the first bad lane ends the check of
            // one intrinsic and the test goes on with the next.
            ASSERT_EQ(std::int64_t(got), std::int64_t(want)) << name << " round " << round << " lane " << i << " k " << std::hex << k;
        }
        for (std::size_t b = sizeof(D) * n; b < sizeof buf; ++b) ASSERT_EQ(buf[b], 0xA5) << name << " byte " << b;
    }
}
}  // namespace

TEST(Intrinsics, MaskedNarrowingStoresLaneByLane) {
// F is both called and turned into the reported name; the lambda gives the template a callable
// even where the intrinsic is a macro. S, D and SAT must be spelled to agree with the name, as
// nothing derives them from it.
#define ZOT_NSTORE(F, S, D, SAT, V, M) \
    check_narrow_store<S, D, SAT, V, M>([](void* p, M k, V a) { F(p, k, a); }, #F)
    ZOT_NSTORE(_mm512_mask_cvtepi16_storeu_epi8, std::int16_t, std::int8_t, false, __m512i, __mmask32);
    ZOT_NSTORE(_mm512_mask_cvtepi32_storeu_epi16, std::int32_t, std::int16_t, false, __m512i, __mmask16);
    ZOT_NSTORE(_mm512_mask_cvtepi32_storeu_epi8, std::int32_t, std::int8_t, false, __m512i, __mmask16);
    ZOT_NSTORE(_mm512_mask_cvtepi64_storeu_epi32, std::int64_t, std::int32_t, false, __m512i, __mmask8);
    ZOT_NSTORE(_mm512_mask_cvtepi64_storeu_epi16, std::int64_t, std::int16_t, false, __m512i, __mmask8);
    ZOT_NSTORE(_mm512_mask_cvtepi64_storeu_epi8, std::int64_t, std::int8_t, false, __m512i, __mmask8);
    ZOT_NSTORE(_mm512_mask_cvtsepi32_storeu_epi16, std::int32_t, std::int16_t, true, __m512i, __mmask16);
    ZOT_NSTORE(_mm512_mask_cvtsepi32_storeu_epi8, std::int32_t, std::int8_t, true, __m512i, __mmask16);
    ZOT_NSTORE(_mm512_mask_cvtusepi32_storeu_epi16, std::uint32_t, std::uint16_t, true, __m512i, __mmask16);
    ZOT_NSTORE(_mm512_mask_cvtusepi32_storeu_epi8, std::uint32_t, std::uint8_t, true, __m512i, __mmask16);
    // The 256-bit forms have 8 lanes, so the store covers at most 16 bytes for 16-bit elements and
    // 8 for bytes; the guard check starts right after that.
    ZOT_NSTORE(_mm256_mask_cvtsepi32_storeu_epi16, std::int32_t, std::int16_t, true, __m256i, __mmask8);
    ZOT_NSTORE(_mm256_mask_cvtusepi32_storeu_epi16, std::uint32_t, std::uint16_t, true, __m256i, __mmask8);
    ZOT_NSTORE(_mm256_mask_cvtusepi32_storeu_epi8, std::uint32_t, std::uint8_t, true, __m256i, __mmask8);
#undef ZOT_NSTORE
}

namespace {
// movepi*_mask: bit i is the sign of element i; movm_epi*: element i is all ones where bit i is
// set, zero elsewhere (bits past the element count ignored).
template <class T, class V, class M, class F, class G>
void check_sign_masks(F to_mask, G to_vec, const char* name) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(11);
    for (int round = 0; round < 300; ++round) {
        // Sized for the largest lane count, 64 bytes in a 512-bit vector; only the first n entries
        // are used.
        T e[64];
        const V v = lanes_check::random_vec<T, V>(rng, e);
        std::uint64_t want = 0;
        for (int i = 0; i < n; ++i) want |= std::uint64_t(std::int64_t(e[i]) < 0) << i;
        // The whole returned mask is compared, so bits past the lane count must be zero: two int64
        // lanes in an __mmask8 leave bits 2 to 7 clear.
        ASSERT_EQ(std::uint64_t(to_mask(v)), want) << name << " round " << round;
        const std::uint64_t k = lanes_check::random_mask(rng, round);
        // The random mask is cut to M but not to n, so with few lanes it may carry set bits that
        // belong to no element and must not disturb the result.
        const V r = to_vec(M(k));
        T got[64];
        std::memcpy(got, &r, sizeof(V));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(std::int64_t(got[i]), ((k >> i) & 1) ? -1 : 0) << name << " element " << i << " round " << round;
    }
}
}  // namespace

TEST(Intrinsics, SignBitMasksAndMaskVectorsLaneByLane) {
// The movepi and movm forms are checked as a pair with the same element type. T has to be signed,
// since the expected mask comes from e[i] < 0 and the expected vector from -1.
#define ZOT_MOVM(P, V, T, SUF, M) \
    check_sign_masks<T, V, M>([](V a) { return P##_movepi##SUF##_mask(a); }, [](M k) { return P##_movm_epi##SUF(k); }, #P "_movepi" #SUF)
#define ZOT_MOVMS(P, V, M8, M16, M32, M64)  \
    ZOT_MOVM(P, V, std::int8_t, 8, M8);     \
    ZOT_MOVM(P, V, std::int16_t, 16, M16);  \
    ZOT_MOVM(P, V, std::int32_t, 32, M32);  \
    ZOT_MOVM(P, V, std::int64_t, 64, M64)
    ZOT_MOVMS(_mm512, __m512i, __mmask64, __mmask32, __mmask16, __mmask8);
    ZOT_MOVMS(_mm256, __m256i, __mmask32, __mmask16, __mmask8, __mmask8);
    ZOT_MOVMS(_mm, __m128i, __mmask16, __mmask8, __mmask8, __mmask8);
#undef ZOT_MOVMS
#undef ZOT_MOVM
}
