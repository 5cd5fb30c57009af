// Lane-exact checks of the shifts, shuffles and element-wise operations over random inputs, each
// intrinsic against its instruction's definition (in the portable build, against the code that
// carries the intrinsics out over AVX2).
#include "core/intrinsics_support.h"

TEST(Intrinsics, ShiftsAndWordArithmeticLaneByLane) {
    std::mt19937_64 rng(9);
    auto sra = [](std::int64_t x, std::uint64_t n, int bits) { return n >= std::uint64_t(bits) ? (x < 0 ? -1 : 0) : (x >> n); };
    for (int round = 0; round < 100; ++round) {
        std::int32_t a[16], c[16];
        std::int64_t q[8];
        const __m512i va = lanes_check::random_vec<std::int32_t, __m512i>(rng, a);
        const __m512i vq = lanes_check::random_vec<std::int64_t, __m512i>(rng, q);
        for (int i = 0; i < 16; ++i) c[i] = std::int32_t(rng() % 40) - (round % 5 == 0 ? 20 : 0);  // also "negative" (huge) counts
        __m512i vc;
        std::memcpy(&vc, c, 64);
        lanes_check::for_imm<70>([&](auto N) {
            const auto r = lanes<std::int32_t, 16>(_mm512_srai_epi32(va, decltype(N)::value));
            const auto s = lanes<std::int64_t, 8>(_mm512_srai_epi64(vq, decltype(N)::value));
            for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], sra(a[i], N, 32)) << "srai_epi32 " << int(N);
            for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], sra(q[i], N, 64)) << "srai_epi64 " << int(N);
        });
        const std::uint64_t counts[] = {0, 5, 31, 32, 63, 64, 0x100000001ull};
        for (const std::uint64_t n : counts) {
            const __m128i cnt = _mm_set_epi64x(0, std::int64_t(n));
            const auto r = lanes<std::int32_t, 16>(_mm512_sra_epi32(va, cnt));
            const auto s = lanes<std::int64_t, 8>(_mm512_sra_epi64(vq, cnt));
            for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], sra(a[i], n, 32)) << "sra_epi32 " << n;
            for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], sra(q[i], n, 64)) << "sra_epi64 " << n;
        }
        const auto v = lanes<std::int32_t, 16>(_mm512_srav_epi32(va, vc));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(v[i], sra(a[i], std::uint32_t(c[i]), 32)) << "srav_epi32 by " << c[i];

        std::uint16_t w[32], x[32], src[32];
        const __m512i vw = lanes_check::random_vec<std::uint16_t, __m512i>(rng, w), vx = lanes_check::random_vec<std::uint16_t, __m512i>(rng, x),
                      vs = lanes_check::random_vec<std::uint16_t, __m512i>(rng, src);
        const std::uint64_t k = lanes_check::random_mask(rng, round);
        const auto hi = lanes<std::uint16_t, 32>(_mm512_mulhi_epu16(vw, vx));
        const auto sub = lanes<std::int16_t, 32>(_mm512_mask_subs_epi16(vs, __mmask32(k), vw, vx));
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(hi[i], std::uint16_t((std::uint64_t(w[i]) * x[i]) >> 16)) << i;
            const std::int64_t dif = std::int64_t(std::int16_t(w[i])) - std::int16_t(x[i]);
            const std::int16_t sat = std::int16_t(std::clamp<std::int64_t>(dif, -32768, 32767));
            EXPECT_EQ(sub[i], ((k >> i) & 1) ? sat : std::int16_t(src[i])) << i;
        }
    }
}

// Shuffles, permutes and alignments under a sample of immediates (every shift count for the
// alignments), each element against the instruction's index rule.
TEST(Intrinsics, ShufflesAndAlignmentsLaneByLane) {
    std::mt19937_64 rng(13);
    for (int round = 0; round < 20; ++round) {
        std::uint32_t a[16], b[16];
        std::uint64_t p[8], q[8];
        std::uint16_t w[32];
        std::uint8_t x[64], y[64];
        const __m512i va = lanes_check::random_vec<std::uint32_t, __m512i>(rng, a), vb = lanes_check::random_vec<std::uint32_t, __m512i>(rng, b);
        const __m512i vp = lanes_check::random_vec<std::uint64_t, __m512i>(rng, p), vq = lanes_check::random_vec<std::uint64_t, __m512i>(rng, q);
        const __m512i vw = lanes_check::random_vec<std::uint16_t, __m512i>(rng, w);
        const __m512i vx = lanes_check::random_vec<std::uint8_t, __m512i>(rng, x), vy = lanes_check::random_vec<std::uint8_t, __m512i>(rng, y);
        const __m512 fa = _mm512_castsi512_ps(va), fb = _mm512_castsi512_ps(vb);
        const __m512d da = _mm512_castsi512_pd(vp), db = _mm512_castsi512_pd(vq);
        auto u32s = [](__m512 v) { return lanes<std::uint32_t, 16>(v); };
        auto u64s = [](__m512d v) { return lanes<std::uint64_t, 8>(v); };
        lanes_check::for_imm<10>([&](auto I) {
            constexpr int imm = std::array<int, 10>{0x00, 0x1B, 0x4E, 0xB1, 0xE4, 0x93, 0xFF, 0x39, 0x72, 0xC6}[decltype(I)::value];
            auto f2 = [&](int i) { return (imm >> (2 * (i & 3))) & 3; };  // the 2-bit field of element i
            const auto s32 = lanes<std::uint32_t, 16>(_mm512_shuffle_epi32(va, _MM_PERM_ENUM(imm)));
            const auto pps = u32s(_mm512_permute_ps(fa, imm));
            const auto sps = u32s(_mm512_shuffle_ps(fa, fb, imm));
            const auto ppd = u64s(_mm512_permute_pd(da, imm));
            const auto pxd = u64s(_mm512_permutex_pd(da, imm));
            const auto slo = lanes<std::uint16_t, 32>(_mm512_shufflelo_epi16(vw, imm));
            const auto shi = lanes<std::uint16_t, 32>(_mm512_shufflehi_epi16(vw, imm));
            const auto f4 = u32s(_mm512_shuffle_f32x4(fa, fb, imm));
            const auto i2 = lanes<std::uint64_t, 8>(_mm512_shuffle_i64x2(vp, vq, imm));
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(s32[i], a[(i & ~3) | f2(i)]) << "shuffle_epi32 " << imm << " lane " << i;
                EXPECT_EQ(pps[i], a[(i & ~3) | f2(i)]) << "permute_ps " << imm << " lane " << i;
                EXPECT_EQ(sps[i], lanes_check::pick((i & 3) < 2, a, b, (i & ~3) | f2(i))) << "shuffle_ps " << imm << " lane " << i;
                // 128-bit blocks: result block j from block imm[2j+1:2j] of a (j < 2) or of b
                EXPECT_EQ(f4[i], lanes_check::pick(i < 8, a, b, 4 * ((imm >> (2 * (i / 4))) & 3) + i % 4)) << "shuffle_f32x4 " << imm << " lane " << i;
            }
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(ppd[i], p[(i & ~1) | ((imm >> i) & 1)]) << "permute_pd " << imm << " lane " << i;
                EXPECT_EQ(pxd[i], p[(i & ~3) | f2(i)]) << "permutex_pd " << imm << " lane " << i;
                EXPECT_EQ(i2[i], lanes_check::pick(i < 4, p, q, 2 * ((imm >> (2 * (i / 2))) & 3) + i % 2)) << "shuffle_i64x2 " << imm << " lane " << i;
            }
            for (int i = 0; i < 32; ++i) {
                const int lo = (i & 7) < 4 ? (i & ~3) | f2(i) : i, hi = (i & 7) >= 4 ? (i & ~3) | f2(i) : i;
                EXPECT_EQ(slo[i], w[lo]) << "shufflelo_epi16 " << imm << " lane " << i;
                EXPECT_EQ(shi[i], w[hi]) << "shufflehi_epi16 " << imm << " lane " << i;
            }
        });
        const auto hd = u32s(_mm512_movehdup_ps(fa)), ld = u32s(_mm512_moveldup_ps(fa));
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(hd[i], a[i | 1]) << i;
            EXPECT_EQ(ld[i], a[i & ~1]) << i;
        }
        // valign: element i of the concatenation (a above b) from position i + imm.
        lanes_check::for_imm<16>([&](auto S) {
            constexpr int s = decltype(S)::value;
            const auto r = lanes<std::uint32_t, 16>(_mm512_alignr_epi32(va, vb, s));
            for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], i + s < 16 ? b[i + s] : a[i + s - 16]) << "alignr_epi32 " << s << " lane " << i;
            const auto r8 = lanes<std::uint32_t, 8>(_mm256_alignr_epi32(_mm512_castsi512_si256(va), _mm512_castsi512_si256(vb), s));
            for (int i = 0; i < 8; ++i) {
                const int j = i + (s & 7);
                EXPECT_EQ(r8[i], j < 8 ? b[j] : a[j - 8]) << "_mm256_alignr_epi32 " << s << " lane " << i;
            }
            const auto r4 = lanes<std::uint32_t, 4>(_mm_alignr_epi32(_mm512_castsi512_si128(va), _mm512_castsi512_si128(vb), s));
            for (int i = 0; i < 4; ++i) {
                const int j = i + (s & 3);
                EXPECT_EQ(r4[i], j < 4 ? b[j] : a[j - 4]) << "_mm_alignr_epi32 " << s << " lane " << i;
            }
            const auto r64 = lanes<std::uint64_t, 8>(_mm512_alignr_epi64(vp, vq, s));
            for (int i = 0; i < 8; ++i) {
                const int j = i + (s & 7);
                EXPECT_EQ(r64[i], j < 8 ? q[j] : p[j - 8]) << "alignr_epi64 " << s << " lane " << i;
            }
        });
        // A 128-bit quarter (b's first four elements) into quarter imm of a; the cast keeps the
        // quarter as the first four elements.
        lanes_check::for_imm<4>([&](auto Q) {
            constexpr int imm = decltype(Q)::value;
            const auto r = lanes<std::uint32_t, 16>(_mm512_inserti32x4(va, _mm512_castsi512_si128(vb), imm));
            for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], i / 4 == imm ? b[i % 4] : a[i]) << "inserti32x4 " << imm << " lane " << i;
        });
        const auto c128 = lanes<std::uint32_t, 16>(_mm512_castsi128_si512(_mm512_castsi512_si128(vb)));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c128[i], b[i]) << "castsi128_si512 lane " << i;
        // palignr in each 128-bit lane: byte i of (x's lane : y's lane) >> 8 s, zero past 32 bytes.
        lanes_check::for_imm<34>([&](auto S) {
            constexpr int s = decltype(S)::value;
            const auto r = lanes<std::uint8_t, 64>(_mm512_alignr_epi8(vx, vy, s));
            for (int i = 0; i < 64; ++i) {
                const int l = i & ~15, j = (i & 15) + s;
                EXPECT_EQ(r[i], j < 16 ? y[l + j] : j < 32 ? x[l + j - 16] : 0) << "alignr_epi8 " << s << " lane " << i;
            }
        });
    }
}



#define ZOT_BIN(T, R, NAME, EXPR) \
    lanes_check::check_binary<T, R>([](__m512i x, __m512i y) { return NAME(x, y); }, [](const T* a, const T* b, int i) { return R(EXPR); }, #NAME)

// Element-wise integer operations, each element from its definition in 64-bit arithmetic (the
// packs and unpacks within each 128-bit lane).
TEST(Intrinsics, IntegerElementwiseLaneByLane) {
    using lanes_check::sat;
    using s8 = std::int8_t;
    using u8 = std::uint8_t;
    using s16 = std::int16_t;
    using u16 = std::uint16_t;
    using s32 = std::int32_t;
    using u32 = std::uint32_t;
    using s64 = std::int64_t;
    using u64 = std::uint64_t;
    ZOT_BIN(u8, u8, _mm512_add_epi8, u64(a[i]) + b[i]);
    ZOT_BIN(u16, u16, _mm512_sub_epi16, u64(a[i]) - b[i]);
    ZOT_BIN(u32, u32, _mm512_add_epi32, u64(a[i]) + b[i]);
    ZOT_BIN(u64, u64, _mm512_sub_epi64, a[i] - b[i]);
    ZOT_BIN(s8, s8, _mm512_adds_epi8, sat<s8>(s64(a[i]) + b[i]));
    ZOT_BIN(u8, u8, _mm512_subs_epu8, std::max<s64>(s64(a[i]) - b[i], 0));
    ZOT_BIN(u8, u8, _mm512_adds_epu8, std::min<s64>(s64(a[i]) + b[i], 255));
    ZOT_BIN(s8, s8, _mm512_subs_epi8, sat<s8>(s64(a[i]) - b[i]));
    ZOT_BIN(s16, s16, _mm512_subs_epi16, sat<s16>(s64(a[i]) - b[i]));
    ZOT_BIN(u16, u16, _mm512_adds_epu16, std::min<s64>(s64(a[i]) + b[i], 65535));
    ZOT_BIN(s16, s16, _mm512_mullo_epi16, u64(s64(a[i]) * b[i]) & 0xFFFF);
    ZOT_BIN(s32, s32, _mm512_mullo_epi32, u64(s64(a[i]) * b[i]) & 0xFFFFFFFFu);
    // the masked forms keep (mask) or clear (maskz) the unselected lanes: lanes of even index selected
    ZOT_BIN(s32, s32, [](__m512i x, __m512i y) { return _mm512_mask_mullo_epi32(x, 0x5555, x, y); },
            (i % 2 == 0) ? u64(s64(a[i]) * b[i]) & 0xFFFFFFFFu : u64(u32(a[i])));
    ZOT_BIN(s32, s32, [](__m512i x, __m512i y) { return _mm512_maskz_mullo_epi32(0x5555, x, y); },
            (i % 2 == 0) ? u64(s64(a[i]) * b[i]) & 0xFFFFFFFFu : 0);
    ZOT_BIN(s16, s16, _mm512_mulhi_epi16, (s64(a[i]) * b[i]) >> 16);
    ZOT_BIN(u16, u16, _mm512_mulhi_epu16, (u64(a[i]) * b[i]) >> 16);
    ZOT_BIN(s16, s16, _mm512_mulhrs_epi16, u64(((s64(a[i]) * b[i] >> 14) + 1) >> 1) & 0xFFFF);
    ZOT_BIN(s32, s64, _mm512_mul_epi32, s64(a[2 * i]) * b[2 * i]);
    ZOT_BIN(u32, u64, _mm512_mul_epu32, u64(a[2 * i]) * b[2 * i]);
    ZOT_BIN(s16, s32, _mm512_madd_epi16, u64(s64(a[2 * i]) * b[2 * i] + s64(a[2 * i + 1]) * b[2 * i + 1]) & 0xFFFFFFFFu);
    ZOT_BIN(u8, s16, _mm512_maddubs_epi16, sat<s16>(s64(a[2 * i]) * s8(b[2 * i]) + s64(a[2 * i + 1]) * s8(b[2 * i + 1])));
    ZOT_BIN(s8, s8, _mm512_min_epi8, std::min(a[i], b[i]));
    ZOT_BIN(u8, u8, _mm512_max_epu8, std::max(a[i], b[i]));
    ZOT_BIN(s8, s8, _mm512_max_epi8, std::max(a[i], b[i]));
    ZOT_BIN(s16, s16, _mm512_max_epi16, std::max(a[i], b[i]));
    ZOT_BIN(s16, s16, _mm512_min_epi16, std::min(a[i], b[i]));
    ZOT_BIN(u16, u16, _mm512_min_epu16, std::min(a[i], b[i]));
    ZOT_BIN(s32, s32, _mm512_min_epi32, std::min(a[i], b[i]));
    ZOT_BIN(u32, u32, _mm512_max_epu32, std::max(a[i], b[i]));
    ZOT_BIN(s64, s64, _mm512_max_epi64, std::max(a[i], b[i]));
    ZOT_BIN(s64, s64, _mm512_min_epi64, std::min(a[i], b[i]));
    ZOT_BIN(u64, u64, _mm512_max_epu64, std::max(a[i], b[i]));
    ZOT_BIN(u64, u64, _mm512_min_epu64, std::min(a[i], b[i]));
    ZOT_BIN(u64, u64, _mm512_mullo_epi64, a[i] * b[i]);  // the product modulo 2^64
    // Masked forms: the operation where the mask bit is set, else the source's element or zero
    // (masks with runs and gaps across both halves).
    ZOT_BIN(s16, s16, [](__m512i x, __m512i y) { return _mm512_mask_max_epi16(y, 0xF0F0A5C3u, x, y); },
            (0xF0F0A5C3u >> i & 1) ? std::max(a[i], b[i]) : b[i]);
    ZOT_BIN(s8, s8, [](__m512i x, __m512i y) { return _mm512_maskz_min_epi8(0x00FF00FF0F0FF0F0ull, x, y); },
            (0x00FF00FF0F0FF0F0ull >> i & 1) ? std::min(a[i], b[i]) : 0);
    ZOT_BIN(s16, s16, [](__m512i x, __m512i y) { return _mm512_mask_sub_epi16(x, 0x3C3C0FF0u, x, y); },
            (0x3C3C0FF0u >> i & 1) ? u64(s64(a[i]) - b[i]) & 0xFFFF : u64(a[i]) & 0xFFFF);
    ZOT_BIN(s64, s64, [](__m512i x, __m512i y) { return _mm512_mask_max_epi64(x, 0x96, x, y); }, (0x96 >> i & 1) ? std::max(a[i], b[i]) : a[i]);
    ZOT_BIN(s64, s64, [](__m512i x, __m512i y) { return _mm512_maskz_min_epi64(0x69, x, y); }, (0x69 >> i & 1) ? std::min(a[i], b[i]) : 0);
    ZOT_BIN(u8, u8, _mm512_avg_epu8, (u64(a[i]) + b[i] + 1) >> 1);
    ZOT_BIN(u16, u16, _mm512_avg_epu16, (u64(a[i]) + b[i] + 1) >> 1);
    // Sums of absolute differences of each 8 bytes.
    ZOT_BIN(u8, u64, _mm512_sad_epu8, [&] { u64 t = 0; for (int j = 8 * i; j < 8 * i + 8; ++j) t += u64(std::abs(int(a[j]) - int(b[j]))); return t; }());
    // Packs: in each 128-bit lane l, the lane's elements of a then of b, saturated.
    ZOT_BIN(s16, s8, _mm512_packs_epi16, sat<s8>(lanes_check::pick((i & 15) < 8, a, b, 8 * (i / 16) + (i & 7))));
    ZOT_BIN(s16, u8, _mm512_packus_epi16, std::clamp<s64>(lanes_check::pick((i & 15) < 8, a, b, 8 * (i / 16) + (i & 7)), 0, 255));
    ZOT_BIN(s32, s16, _mm512_packs_epi32, sat<s16>(lanes_check::pick((i & 7) < 4, a, b, 4 * (i / 8) + (i & 3))));
    ZOT_BIN(s32, u16, _mm512_packus_epi32, std::clamp<s64>(lanes_check::pick((i & 7) < 4, a, b, 4 * (i / 8) + (i & 3)), 0, 65535));
    // Unpacks: the low (high) halves of each 128-bit lane, interleaved a, b.
    ZOT_BIN(u8, u8, _mm512_unpacklo_epi8, lanes_check::pick((i & 1), b, a, 16 * (i / 16) + (i & 15) / 2));
    ZOT_BIN(u16, u16, _mm512_unpackhi_epi16, lanes_check::pick((i & 1), b, a, 8 * (i / 8) + 4 + (i & 7) / 2));
    ZOT_BIN(u32, u32, _mm512_unpacklo_epi32, lanes_check::pick((i & 1), b, a, 4 * (i / 4) + (i & 3) / 2));
    ZOT_BIN(u64, u64, _mm512_unpackhi_epi64, lanes_check::pick((i & 1), b, a, 2 * (i / 2) + 1));
    ZOT_BIN(u8, u8, _mm512_unpackhi_epi8, lanes_check::pick((i & 1), b, a, 16 * (i / 16) + 8 + (i & 15) / 2));
    ZOT_BIN(u16, u16, _mm512_unpacklo_epi16, lanes_check::pick((i & 1), b, a, 8 * (i / 8) + (i & 7) / 2));
    ZOT_BIN(u32, u32, _mm512_unpackhi_epi32, lanes_check::pick((i & 1), b, a, 4 * (i / 4) + 2 + (i & 3) / 2));
    ZOT_BIN(u64, u64, _mm512_unpacklo_epi64, lanes_check::pick((i & 1), b, a, 2 * (i / 2)));
    // Permutes of 64-bit lanes across the register: the index's low three bits pick the lane, its
    // fourth bit the second source (here the index vector itself).
    ZOT_BIN(u64, u64, _mm512_permutexvar_epi64, b[a[i] & 7]);
    ZOT_BIN(u64, u64, [](__m512i x, __m512i y) { return _mm512_permutex2var_epi64(x, y, y); }, ((b[i] & 8) ? b : a)[b[i] & 7]);
    ZOT_BIN(u64, u64, [](__m512i x, __m512i y) { return _mm512_castpd_si512(_mm512_permutex2var_pd(_mm512_castsi512_pd(x), y, _mm512_castsi512_pd(y))); },
            ((b[i] & 8) ? b : a)[b[i] & 7]);
    ZOT_BIN(u64, u64, [](__m512i x, __m512i y) { return _mm512_castpd_si512(_mm512_permutexvar_pd(x, _mm512_castsi512_pd(y))); }, b[a[i] & 7]);
    // 32- and 16-bit lanes: the index's low four (five) bits pick the lane, the next bit the second
    // source (here x ^ y, so that the three operands differ); the bits above are ignored.
    ZOT_BIN(u32, u32, _mm512_permutexvar_epi32, b[a[i] & 15]);
    ZOT_BIN(u32, u32, [](__m512i x, __m512i y) { return _mm512_permutex2var_epi32(x, y, _mm512_xor_si512(x, y)); },
            (b[i] & 16) ? a[b[i] & 15] ^ b[b[i] & 15] : a[b[i] & 15]);
    ZOT_BIN(u32, u32, [](__m512i x, __m512i y) { return _mm512_castps_si512(_mm512_permutexvar_ps(x, _mm512_castsi512_ps(y))); }, b[a[i] & 15]);
    ZOT_BIN(u32, u32, [](__m512i x, __m512i y) {
                return _mm512_castps_si512(_mm512_permutex2var_ps(_mm512_castsi512_ps(x), y, _mm512_castsi512_ps(_mm512_xor_si512(x, y))));
            },
            (b[i] & 16) ? a[b[i] & 15] ^ b[b[i] & 15] : a[b[i] & 15]);
    ZOT_BIN(u16, u16, _mm512_permutexvar_epi16, b[a[i] & 31]);
    ZOT_BIN(u16, u16, [](__m512i x, __m512i y) { return _mm512_permutex2var_epi16(x, y, _mm512_xor_si512(x, y)); },
            (b[i] & 32) ? a[b[i] & 31] ^ b[b[i] & 31] : a[b[i] & 31]);
    ZOT_BIN(u8, u8, _mm512_shuffle_epi8, (b[i] & 0x80) ? 0 : a[16 * (i / 16) + (b[i] & 15)]);
    // Variable shifts: counts of the element width and more give zero.
    // (the counts taken below 64 or 128 here, so that most are within the width)
    lanes_check::check_binary<u32, u32>([](__m512i x, __m512i y) { return _mm512_sllv_epi32(x, _mm512_and_si512(y, _mm512_set1_epi32(63))); },
                                        [](const u32* a, const u32* b, int i) { return (b[i] & 63) >= 32 ? 0u : u32(u64(a[i]) << (b[i] & 63)); }, "sllv_epi32");
    lanes_check::check_binary<u32, u32>([](__m512i x, __m512i y) { return _mm512_srlv_epi32(x, _mm512_and_si512(y, _mm512_set1_epi32(63))); },
                                        [](const u32* a, const u32* b, int i) { return (b[i] & 63) >= 32 ? 0u : a[i] >> (b[i] & 63); }, "srlv_epi32");
    lanes_check::check_binary<u64, u64>([](__m512i x, __m512i y) { return _mm512_srlv_epi64(x, _mm512_and_si512(y, _mm512_set1_epi64(127))); },
                                        [](const u64* a, const u64* b, int i) { return (b[i] & 127) >= 64 ? 0u : a[i] >> (b[i] & 127); }, "srlv_epi64");
    lanes_check::check_binary<u64, u64>([](__m512i x, __m512i y) { return _mm512_sllv_epi64(x, _mm512_and_si512(y, _mm512_set1_epi64(127))); },
                                        [](const u64* a, const u64* b, int i) { return (b[i] & 127) >= 64 ? 0u : a[i] << (b[i] & 127); }, "sllv_epi64");
    lanes_check::check_binary<s32, s32>([](__m512i x, __m512i y) { return _mm512_srav_epi32(x, _mm512_and_si512(y, _mm512_set1_epi32(63))); },
                                        [](const s32* a, const s32* b, int i) { return s32(s64(a[i]) >> std::min<s64>(b[i] & 63, 63)); }, "srav_epi32");
    ZOT_BIN(u64, u64, _mm512_andnot_si512, ~a[i] & b[i]);
    // Immediate shifts of 16- and 32-bit elements by every count up to beyond the width.
    std::mt19937_64 rng(17);
    for (int round = 0; round < 50; ++round) {
        s16 w[32];
        u32 d[16];
        u64 q[8];
        const __m512i vw = lanes_check::random_vec<s16, __m512i>(rng, w);
        const __m512i vd = lanes_check::random_vec<u32, __m512i>(rng, d);
        const __m512i vq = lanes_check::random_vec<u64, __m512i>(rng, q);
        const auto ab = lanes<s8, 64>(_mm512_abs_epi8(vw));
        const auto aw = lanes<s16, 32>(_mm512_abs_epi16(vw));
        const auto ad = lanes<u32, 16>(_mm512_abs_epi32(vd));
        for (int i = 0; i < 32; ++i) EXPECT_EQ(u16(aw[i]), u16(std::abs(s64(w[i])))) << i;  // |-32768| wraps to itself
        for (int i = 0; i < 16; ++i) EXPECT_EQ(ad[i], u32(std::abs(s64(s32(d[i]))))) << i;
        for (int i = 0; i < 64; ++i) {
            s8 x;
            std::memcpy(&x, reinterpret_cast<const char*>(w) + i, 1);
            EXPECT_EQ(u8(ab[i]), u8(std::abs(s64(x)))) << i;
        }
        lanes_check::for_imm<70>([&](auto N) {
            constexpr unsigned n = decltype(N)::value;
            const auto sl = lanes<u16, 32>(_mm512_slli_epi16(vw, n));
            const auto sr = lanes<u16, 32>(_mm512_srli_epi16(vw, n));
            const auto sa = lanes<s16, 32>(_mm512_srai_epi16(vw, n));
            const auto dl = lanes<u32, 16>(_mm512_slli_epi32(vd, n));
            const auto dr = lanes<u32, 16>(_mm512_srli_epi32(vd, n));
            const auto ql = lanes<u64, 8>(_mm512_slli_epi64(vq, n));
            const auto qr = lanes<u64, 8>(_mm512_srli_epi64(vq, n));
            for (int i = 0; i < 32; ++i) {
                EXPECT_EQ(sl[i], n >= 16 ? 0 : u16(u64(u16(w[i])) << n)) << n;
                EXPECT_EQ(sr[i], n >= 16 ? 0 : u16(u16(w[i]) >> n)) << n;
                EXPECT_EQ(sa[i], n >= 16 ? (w[i] < 0 ? -1 : 0) : s16(w[i] >> n)) << n;
            }
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(dl[i], n >= 32 ? 0 : u32(u64(d[i]) << n)) << n;
                EXPECT_EQ(dr[i], n >= 32 ? 0 : d[i] >> n) << n;
            }
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(ql[i], n >= 64 ? 0 : q[i] << n) << n;
                EXPECT_EQ(qr[i], n >= 64 ? 0 : q[i] >> n) << n;
            }
        });
    }
}

// Narrowing of 32-bit lanes to 16 bits with signed saturation: lane i of the result is lane i of
// the source clamped to [-32768, 32767]. Sources from the clamp's edges and of every magnitude.
TEST(Intrinsics, SaturatingNarrowLaneByLane) {
    std::mt19937_64 rng(23);
    const std::int32_t edges[] = {-32769, -32768, -32767, -1, 0, 1, 32766, 32767, 32768, INT32_MIN, INT32_MAX};
    for (int round = 0; round < 200; ++round) {
        std::int32_t d[16];
        for (int i = 0; i < 16; ++i)
            d[i] = (rng() & 1) ? edges[rng() % 11] : std::int32_t(std::int64_t(std::int32_t(std::uint32_t(rng()))) >> (rng() % 32));
        __m512i v;
        std::memcpy(&v, d, 64);
        const auto r = lanes<std::int16_t, 16>(_mm512_cvtsepi32_epi16(v));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], std::clamp<std::int64_t>(d[i], -32768, 32767)) << d[i] << " lane " << i;
    }
}

// The other saturating narrowings: lane i of the result is lane i of the source clamped to the
// destination's range (signed, or unsigned for the unsigned forms, whose sources are unsigned);
// bytes past the results are zero (eight bytes from 64-bit lanes fill half of a 128-bit vector).
// Sources from every clamp's edges, from the edges of the source type and of every magnitude.
template <class S, class D, class Op>
static void check_narrow(Op op, const char* what) {
    constexpr int n = 64 / int(sizeof(S));
    const std::int64_t edges[] = {INT64_MIN, INT64_MAX, -1, 0, 1, -129, -128, -127, 126, 127, 128, 254, 255, 256,
                                  -32769, -32768, -32767, 32766, 32767, 32768, 65534, 65535, 65536,
                                  -2147483649ll, INT32_MIN, INT32_MAX, 2147483648ll, 4294967295ll, 4294967296ll};
    std::mt19937_64 rng(std::uint64_t(sizeof(S)) * 7 + sizeof(D) + std::is_signed_v<D>);
    for (int round = 0; round < 300; ++round) {
        S d[n];
        for (int i = 0; i < n; ++i)
            d[i] = S((rng() & 1) ? edges[rng() % std::size(edges)] : std::int64_t(rng()) >> (rng() % 64));
        __m512i v;
        std::memcpy(&v, d, 64);
        const auto r = op(v);
        unsigned char out[sizeof(r)];
        std::memcpy(out, &r, sizeof(r));
        for (int i = 0; i < n; ++i) {
            D got;
            std::memcpy(&got, out + i * sizeof(D), sizeof(D));
            if constexpr (std::is_signed_v<S>)
                EXPECT_EQ(got, std::clamp<std::int64_t>(d[i], std::numeric_limits<D>::min(), std::numeric_limits<D>::max())) << what << " " << d[i] << " lane " << i;
            else
                EXPECT_EQ(got, std::min<std::uint64_t>(d[i], std::numeric_limits<D>::max())) << what << " " << d[i] << " lane " << i;
        }
        for (std::size_t j = n * sizeof(D); j < sizeof(r); ++j) EXPECT_EQ(out[j], 0) << what << " byte " << j;
    }
}
TEST(Intrinsics, SaturatingNarrowingsLaneByLane) {
    check_narrow<std::int16_t, std::int8_t>([](__m512i v) { return _mm512_cvtsepi16_epi8(v); }, "cvtsepi16_epi8");
    check_narrow<std::int32_t, std::int8_t>([](__m512i v) { return _mm512_cvtsepi32_epi8(v); }, "cvtsepi32_epi8");
    check_narrow<std::int64_t, std::int32_t>([](__m512i v) { return _mm512_cvtsepi64_epi32(v); }, "cvtsepi64_epi32");
    check_narrow<std::int64_t, std::int16_t>([](__m512i v) { return _mm512_cvtsepi64_epi16(v); }, "cvtsepi64_epi16");
    check_narrow<std::int64_t, std::int8_t>([](__m512i v) { return _mm512_cvtsepi64_epi8(v); }, "cvtsepi64_epi8");
    check_narrow<std::uint64_t, std::uint32_t>([](__m512i v) { return _mm512_cvtusepi64_epi32(v); }, "cvtusepi64_epi32");
    check_narrow<std::uint64_t, std::uint16_t>([](__m512i v) { return _mm512_cvtusepi64_epi16(v); }, "cvtusepi64_epi16");
    check_narrow<std::uint64_t, std::uint8_t>([](__m512i v) { return _mm512_cvtusepi64_epi8(v); }, "cvtusepi64_epi8");
}

// Element-wise floating operations: one rounding of the exact result (double sums, products and
// quotients of floats round correctly once more to float), min and max returning the second
// operand when either is NaN or both are zero.
TEST(Intrinsics, FloatingElementwiseLaneByLane) {
    std::mt19937_64 rng(19);
    for (int round = 0; round < 300; ++round) {
        float a[16], b[16];
        const __m512 va = lanes_check::random_fp<float, __m512>(rng, a), vb = lanes_check::random_fp<float, __m512>(rng, b);
        const auto add = lanes<float, 16>(_mm512_add_ps(va, vb)), sub = lanes<float, 16>(_mm512_sub_ps(va, vb));
        const auto mul = lanes<float, 16>(_mm512_mul_ps(va, vb)), div = lanes<float, 16>(_mm512_div_ps(va, vb));
        const auto mn = lanes<float, 16>(_mm512_min_ps(va, vb)), mx = lanes<float, 16>(_mm512_max_ps(va, vb));
        const auto ul = lanes<float, 16>(_mm512_unpacklo_ps(va, vb)), x = lanes<float, 16>(_mm512_xor_ps(va, vb));
        const auto uh = lanes<float, 16>(_mm512_unpackhi_ps(va, vb));
        for (int i = 0; i < 16; ++i) {
            const double da = a[i], db = b[i];
            const double r[4] = {da + db, da - db, da * db, da / db};
            const float got[4] = {add[i], sub[i], mul[i], div[i]};
            for (int o = 0; o < 4; ++o) {
                if (std::isnan(r[o])) EXPECT_TRUE(std::isnan(got[o])) << o << " " << a[i] << " " << b[i];
                else EXPECT_EQ(bits_of(got[o]), bits_of(float(r[o]))) << o << " " << a[i] << " " << b[i];
            }
            EXPECT_EQ(bits_of(mn[i]), bits_of(a[i] < b[i] ? a[i] : b[i])) << a[i] << " " << b[i];
            EXPECT_EQ(bits_of(mx[i]), bits_of(a[i] > b[i] ? a[i] : b[i])) << a[i] << " " << b[i];
            EXPECT_EQ(bits_of(ul[i]), bits_of(lanes_check::pick((i & 1), b, a, 4 * (i / 4) + (i & 3) / 2))) << i;
            EXPECT_EQ(bits_of(uh[i]), bits_of(lanes_check::pick((i & 1), b, a, 4 * (i / 4) + 2 + (i & 3) / 2))) << i;
            EXPECT_EQ(bits_of(x[i]), bits_of(a[i]) ^ bits_of(b[i])) << i;
        }
        // Doubles by the same rule; a NaN in either operand of any lane raises invalid.
        double p[8], q[8];
        const __m512d vp = lanes_check::random_fp<double, __m512d>(rng, p), vq = lanes_check::random_fp<double, __m512d>(rng, q);
        bool nan = false;
        for (int i = 0; i < 8; ++i) nan = nan || std::isnan(p[i]) || std::isnan(q[i]);
        const unsigned csr = _mm_getcsr();
        _mm_setcsr(csr & ~0x3Fu);
        const auto mnd = lanes<double, 8>(_mm512_min_pd(vp, vq));
        const unsigned fmin = _mm_getcsr() & 1u;
        _mm_setcsr(csr & ~0x3Fu);
        const auto mxd = lanes<double, 8>(_mm512_max_pd(vp, vq));
        const unsigned fmax = _mm_getcsr() & 1u;
        _mm_setcsr(csr);
        EXPECT_EQ(fmin, nan ? 1u : 0u) << "min_pd invalid flag";
        EXPECT_EQ(fmax, nan ? 1u : 0u) << "max_pd invalid flag";
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(bits_of64(mnd[i]), bits_of64(p[i] < q[i] ? p[i] : q[i])) << p[i] << " " << q[i];
            EXPECT_EQ(bits_of64(mxd[i]), bits_of64(p[i] > q[i] ? p[i] : q[i])) << p[i] << " " << q[i];
        }
    }
}

// Rounding to a scale, the reduction, the magnitude range, the exponent and the mantissa, and the
// 16-bit shifts by counts, over random vectors: half of them carry one special lane (a zero, an
// infinity, a NaN or a denormal), so that the portable build's whole-vector form and its lane by
// lane form are both reached. Each lane against the instruction's rule in long double.
TEST(Intrinsics, ScalesExponentsMantissasAndWordShiftsLaneByLane) {
    std::mt19937_64 rng(23);
    using LD = long double;
    // x rounded to a multiple of 2^-m in mode rc (0 nearest even, 1 down, 2 up, 3 toward zero);
    // magnitudes of 2^(p - m) or more are multiples already.
    auto scaled = [](LD x, int m, int rc, int p) -> LD {
        if (std::isnan(x) || !(std::fabs(x) < std::ldexp(LD(1), p - m))) return x;
        const LD y = std::ldexp(x, m);
        const LD r = rc == 0 ? std::nearbyint(y) : rc == 1 ? std::floor(y) : rc == 2 ? std::ceil(y) : std::trunc(y);
        return std::ldexp(r, -m);
    };
    // hi + lo rounded to float in mode rc, for floats hi and lo: the nearest float, then a step
    // toward the exact sum where the mode asks (the sign of the residue (hi - f) + lo is exact in
    // long double even where the sum itself is not).
    auto in_mode = [](LD hi, LD lo, int rc) -> LD {
        if (std::isnan(hi) || std::isnan(lo)) return NAN;
        if (hi + lo == 0 && hi == -lo) return rc == 1 ? -0.0f : 0.0f;
        float f = float(hi + lo);
        const LD res = (hi - LD(f)) + lo;
        if (rc == 1 && res < 0) f = std::nextafter(f, -INFINITY);
        if (rc == 2 && res > 0) f = std::nextafter(f, INFINITY);
        if (rc == 3 && ((f > 0 && res < 0) || (f < 0 && res > 0))) f = std::nextafter(f, 0.0f);
        return f;
    };
    auto special_or = [&](float x) {
        const float sp[] = {0.0f, -0.0f, INFINITY, -INFINITY, std::numeric_limits<float>::quiet_NaN(), 1e-40f, -3e-39f, x};
        return sp[rng() % 7];
    };
    for (int round = 0; round < 400; ++round) {
        float a[16], b[16];
        double d[8];
        for (int i = 0; i < 16; ++i) {
            const int e = int(rng() % 60) - 30 + (round % 8 == 0 ? int(rng() % 30) : 0);
            a[i] = std::ldexp(float(rng() % (1u << 24)) / float(1u << 24) + 1.0f, e) * (rng() & 1 ? -1.0f : 1.0f);
            b[i] = std::ldexp(float(rng() % (1u << 24)) / float(1u << 24) + 1.0f, e + int(rng() % 3) - 1);
            if (rng() % 16 == 0) b[i] = -a[i];  // equal magnitudes
        }
        for (int i = 0; i < 8; ++i) d[i] = std::ldexp(double(rng() >> 11) / 9007199254740992.0 + 1.0, int(rng() % 200) - 100) * (rng() & 1 ? -1 : 1);
        if (round & 1) {
            const int at = int(rng() % 16);
            a[at] = special_or(a[at]);
            d[at % 8] = double(special_or(0.0f));
        }
        __m512 va, vb;
        __m512d vd;
        std::memcpy(&va, a, 64), std::memcpy(&vb, b, 64), std::memcpy(&vd, d, 64);
        const auto same = [](float got, LD want) { return std::isnan(want) ? std::isnan(got) : bits_of(got) == bits_of(float(want)); };
        const auto same64 = [](double got, LD want) { return std::isnan(want) ? std::isnan(got) : bits_of64(got) == bits_of64(double(want)); };
        lanes_check::for_imm<4>([&](auto R) {
            constexpr int rc = decltype(R)::value;
            const auto r0 = lanes<float, 16>(_mm512_roundscale_ps(va, rc | _MM_FROUND_NO_EXC));
            const auto r5 = lanes<float, 16>(_mm512_roundscale_ps(va, (5 << 4) | rc | _MM_FROUND_NO_EXC));
            const auto q0 = lanes<double, 8>(_mm512_roundscale_pd(vd, rc | _MM_FROUND_NO_EXC));
            const auto q9 = lanes<double, 8>(_mm512_roundscale_pd(vd, (9 << 4) | rc | _MM_FROUND_NO_EXC));
            const auto red = lanes<float, 16>(_mm512_reduce_round_ps(va, rc, _MM_FROUND_NO_EXC));
            for (int i = 0; i < 16; ++i) {
                EXPECT_TRUE(same(r0[i], scaled(a[i], 0, rc, 23))) << "roundscale_ps " << rc << " " << a[i];
                EXPECT_TRUE(same(r5[i], scaled(a[i], 5, rc, 23))) << "roundscale_ps M=5 " << rc << " " << a[i];
                // The remainder x - (x rounded), itself rounded in the same mode (exact to nearest); a
                // zero remainder is -0 rounding down and +0 otherwise; an infinity gives +0.
                EXPECT_TRUE(same(red[i], std::isinf(a[i]) ? LD(0) : in_mode(-scaled(a[i], 0, rc, 23), a[i], rc)))
                    << "reduce_ps " << rc << " " << a[i] << " got " << red[i];
            }
            for (int i = 0; i < 8; ++i) {
                EXPECT_TRUE(same64(q0[i], scaled(d[i], 0, rc, 52))) << "roundscale_pd " << rc << " " << d[i];
                EXPECT_TRUE(same64(q9[i], scaled(d[i], 9, rc, 52))) << "roundscale_pd M=9 " << rc << " " << d[i];
            }
        });
        const auto lo = lanes<float, 16>(_mm512_range_round_ps(va, vb, 0x0A, _MM_FROUND_NO_EXC));
        const auto hi = lanes<float, 16>(_mm512_range_round_ps(va, vb, 0x0B, _MM_FROUND_NO_EXC));
        const auto ge = lanes<float, 16>(_mm512_getexp_ps(va));
        const auto gd = lanes<double, 8>(_mm512_getexp_pd(vd));
        for (int i = 0; i < 16; ++i) {
            const LD x = std::fabs(LD(a[i])), y = std::fabs(LD(b[i]));
            // A quiet NaN against a number gives the number (here its magnitude).
            EXPECT_TRUE(same(lo[i], std::isnan(x) ? y : std::min(x, y))) << "range min " << a[i] << " " << b[i];
            EXPECT_TRUE(same(hi[i], std::isnan(x) ? y : std::max(x, y))) << "range max " << a[i] << " " << b[i];
            // The exponent: floor(log2 |x|), -inf for zero, +inf for an infinity.
            const LD e = a[i] == 0 ? -INFINITY : std::isinf(a[i]) ? INFINITY : std::isnan(a[i]) ? a[i] : LD(std::ilogb(a[i]));
            EXPECT_TRUE(same(ge[i], e)) << "getexp_ps " << a[i];
        }
        for (int i = 0; i < 8; ++i) {
            const LD e = d[i] == 0 ? -INFINITY : std::isinf(d[i]) ? INFINITY : std::isnan(d[i]) ? d[i] : LD(std::ilogb(d[i]));
            EXPECT_TRUE(same64(gd[i], e)) << "getexp_pd " << d[i];
        }
        // The mantissa |x| / 2^floor(log2 |x|) in [1, 2), moved into the interval asked for; zero and
        // infinity give 1; the sign the source's or +, or NaN for a negative lane under the NaN rule.
        auto mant = [](LD x, int interv, int sc) -> LD {
            if (std::isnan(x)) return x;
            const bool neg = std::signbit(x);
            if ((sc & 2) && neg && x != 0) return NAN;
            LD m = 1;
            if (x != 0 && !std::isinf(x)) {
                const int e = std::ilogb(x);
                m = std::ldexp(std::fabs(x), -e);
                if (interv == 1 && (e & 1)) m /= 2;  // [1/2, 2): an odd power of two halves
                if (interv == 2) m /= 2;
                if (interv == 3 && m >= LD(1.5)) m /= 2;
            }
            return (sc & 1) || !neg ? m : -m;
        };
        lanes_check::for_imm<4>([&](auto I) {
            constexpr int interv = decltype(I)::value;
            const auto ms = lanes<float, 16>(_mm512_getmant_ps(va, _MM_MANTISSA_NORM_ENUM(interv), _MM_MANT_SIGN_src));
            const auto mz = lanes<float, 16>(_mm512_getmant_ps(va, _MM_MANTISSA_NORM_ENUM(interv), _MM_MANT_SIGN_zero));
            const auto mn = lanes<float, 16>(_mm512_getmant_ps(va, _MM_MANTISSA_NORM_ENUM(interv), _MM_MANT_SIGN_nan));
            const auto md = lanes<double, 8>(_mm512_getmant_pd(vd, _MM_MANTISSA_NORM_ENUM(interv), _MM_MANT_SIGN_zero));
            for (int i = 0; i < 16; ++i) {
                EXPECT_TRUE(same(ms[i], mant(a[i], interv, 0))) << "getmant_ps src " << interv << " " << a[i];
                EXPECT_TRUE(same(mz[i], mant(a[i], interv, 1))) << "getmant_ps zero " << interv << " " << a[i];
                EXPECT_TRUE(same(mn[i], mant(a[i], interv, 2))) << "getmant_ps nan " << interv << " " << a[i];
            }
            for (int i = 0; i < 8; ++i) EXPECT_TRUE(same64(md[i], mant(d[i], interv, 1))) << "getmant_pd " << interv << " " << d[i];
        });
        // The 512-bit estimates lane by lane equal to the one-lane forms (whose values are checked
        // against recorded ones elsewhere), powers of two among the lanes.
        float pos[16];
        for (int i = 0; i < 16; ++i) pos[i] = rng() % 5 == 0 ? std::ldexp(1.0f, int(rng() % 60) - 30) : std::fabs(a[i]);
        __m512 vp;
        std::memcpy(&vp, pos, 64);
        const auto rc14 = lanes<float, 16>(_mm512_rcp14_ps(va));
        const auto rs14 = lanes<float, 16>(_mm512_rsqrt14_ps(vp));
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(bits_of(rc14[i]), bits_of(_mm_cvtss_f32(_mm_rcp14_ss(_mm_setzero_ps(), _mm_set_ss(a[i]))))) << "rcp14 " << a[i];
            EXPECT_EQ(bits_of(rs14[i]), bits_of(_mm_cvtss_f32(_mm_rsqrt14_ss(_mm_setzero_ps(), _mm_set_ss(pos[i]))))) << "rsqrt14 " << pos[i];
        }
        // Words shifted by their own counts: 16 or more gives 0 (the sign for the arithmetic one).
        std::uint16_t w[32], c[32];
        const __m512i vw = lanes_check::random_vec<std::uint16_t, __m512i>(rng, w);
        for (int i = 0; i < 32; ++i) c[i] = std::uint16_t(rng() % 4 == 0 ? rng() : rng() % 20);
        __m512i vc;
        std::memcpy(&vc, c, 64);
        const auto sl = lanes<std::uint16_t, 32>(_mm512_sllv_epi16(vw, vc));
        const auto sr = lanes<std::uint16_t, 32>(_mm512_srlv_epi16(vw, vc));
        const auto sa = lanes<std::int16_t, 32>(_mm512_srav_epi16(vw, vc));
        for (int i = 0; i < 32; ++i) {
            const std::int64_t x = w[i], sx = std::int16_t(w[i]);
            EXPECT_EQ(sl[i], c[i] >= 16 ? 0 : std::uint16_t((x << c[i]) & 0xFFFF)) << w[i] << " << " << c[i];
            EXPECT_EQ(sr[i], c[i] >= 16 ? 0 : std::uint16_t(x >> c[i])) << w[i] << " >> " << c[i];
            EXPECT_EQ(sa[i], std::int16_t(c[i] >= 16 ? (sx < 0 ? -1 : 0) : (sx >> c[i]))) << w[i] << " >>a " << c[i];
        }
    }
}

// The classes, the magnitude and scaling by 2^floor(y), lane by lane: half of the vectors hold
// ordinary numbers only (results that overflow, underflow to denormals or to zero among them),
// the others special lanes as well (zeros, infinities, NaNs, denormals), so that the portable
// build's whole-vector forms and its lane-by-lane ones are both reached. Each lane against the
// instruction's rule, stated on the bits or in long double.
TEST(Intrinsics, ClassesMagnitudesAndScalefLaneByLane) {
    std::mt19937_64 rng(29);
    // The class bits of x: 0x01 quiet NaN, 0x02 +0, 0x04 -0, 0x08 +inf, 0x10 -inf, 0x20 denormal,
    // 0x40 negative finite but not zero, 0x80 signalling NaN.
    auto classes = [](std::uint64_t u, int frac_bits, int exp_bits) {
        const std::uint64_t frac = u & ((std::uint64_t(1) << frac_bits) - 1), emax = (std::uint64_t(1) << exp_bits) - 1;
        const std::uint64_t e = (u >> frac_bits) & emax;
        const bool neg = (u >> (frac_bits + exp_bits)) & 1, quiet = (frac >> (frac_bits - 1)) & 1;
        const bool nan = e == emax && frac != 0, inf = e == emax && frac == 0, zero = e == 0 && frac == 0;
        return (nan && quiet ? 0x01 : 0) | (zero && !neg ? 0x02 : 0) | (zero && neg ? 0x04 : 0) | (inf && !neg ? 0x08 : 0) |
               (inf && neg ? 0x10 : 0) | (e == 0 && frac != 0 ? 0x20 : 0) | (neg && e != emax && !zero ? 0x40 : 0) |
               (nan && !quiet ? 0x80 : 0);
    };
    // x * 2^floor(y) rounded once (long double holds every product of a float and the clamped power);
    // a quiet NaN times 2^+inf is +inf, times 2^-inf +0.
    auto scalef = [](float x, float y) -> long double {
        if (std::isnan(x) && std::isinf(y) && ((bits_of(x) >> 22) & 1)) return y > 0 ? INFINITY : 0.0L;
        if (std::isnan(x) || std::isnan(y)) return NAN;
        if (std::isinf(y)) {
            if (y > 0) return x == 0 ? NAN : std::copysign(INFINITY, x);
            return std::isinf(x) ? NAN : std::copysign(0.0f, x);
        }
        if (std::isinf(x) || x == 0) return x;
        return std::ldexp((long double)x, int(std::clamp(std::floor((long double)y), -1000.0L, 1000.0L)));
    };
    for (int round = 0; round < 600; ++round) {
        float a[16], b[16];
        double d[8];
        if (round & 1) {
            lanes_check::random_fp<float, __m512>(rng, a);
            lanes_check::random_fp<float, __m512>(rng, b);
            lanes_check::random_fp<double, __m512d>(rng, d);
        } else {
            for (int i = 0; i < 16; ++i) {
                a[i] = std::ldexp(float(rng() % (1u << 24)) / float(1u << 24) + 1.0f, int(rng() % 200) - 100) * (rng() & 1 ? -1.0f : 1.0f);
                b[i] = float(std::int64_t(rng() % 4001) - 2000) / 16.0f;  // 2^floor(y) from 2^-125 to 2^125, fractions of y included
                if (rng() % 8 == 0) a[i] = 0.0f;
            }
            for (int i = 0; i < 8; ++i) d[i] = std::ldexp(double(rng() >> 11) / 9007199254740992.0 + 1.0, int(rng() % 400) - 200) * (rng() & 1 ? -1 : 1);
        }
        __m512 va, vb;
        __m512d vd;
        std::memcpy(&va, a, 64), std::memcpy(&vb, b, 64), std::memcpy(&vd, d, 64);
        lanes_check::for_imm<16>([&](auto I) {
            constexpr int imm = std::array<int, 16>{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x81, 0x06, 0x18, 0x5E, 0x5F, 0x99, 0x9F, 0xFF}[decltype(I)::value];
            const std::uint64_t ps = _mm512_fpclass_ps_mask(va, imm), pd = _mm512_fpclass_pd_mask(vd, imm);
            const std::uint64_t ph = _mm256_fpclass_ps_mask(_mm512_castps512_ps256(va), imm);
            for (int i = 0; i < 16; ++i) {
                const bool want = (classes(bits_of(a[i]), 23, 8) & imm) != 0;
                EXPECT_EQ((ps >> i) & 1, std::uint64_t(want)) << "fpclass_ps " << imm << " " << std::hex << bits_of(a[i]);
                if (i < 8) {
                    EXPECT_EQ((ph >> i) & 1, std::uint64_t(want)) << "256-bit fpclass_ps " << imm << " " << std::hex << bits_of(a[i]);
                }
            }
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ((pd >> i) & 1, std::uint64_t((classes(bits_of64(d[i]), 52, 11) & imm) != 0)) << "fpclass_pd " << imm << " " << d[i];
        });
        // The magnitude clears the sign bit and nothing else (-0 gives +0, a NaN keeps its payload).
        const auto ab = lanes<std::uint32_t, 16>(_mm512_abs_ps(va));
        const auto abd = lanes<std::uint64_t, 8>(_mm512_abs_pd(vd));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(ab[i], bits_of(a[i]) & 0x7FFFFFFFu) << std::hex << bits_of(a[i]);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(abd[i], bits_of64(d[i]) & ~(std::uint64_t(1) << 63)) << d[i];
        const auto sc = lanes<float, 16>(_mm512_scalef_ps(va, vb));
        for (int i = 0; i < 16; ++i) {
            const long double want = scalef(a[i], b[i]);
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(sc[i])) << std::hex << bits_of(a[i]) << " x 2^floor(" << bits_of(b[i]) << ") got " << bits_of(sc[i]);
            else EXPECT_EQ(bits_of(sc[i]), bits_of(float(want))) << a[i] << " x 2^floor(" << b[i] << ")";
        }
    }
}

// The 32- and 16-bit permutes under indices that are constants the compiler sees (tables and sets,
// as the kernels pass them): the portable build decodes such an index at compile time, and the
// lanes must still follow the index rule, the index's ignored upper bits set in some entries.
namespace {
template <class T, int N>
struct ConstIdx {
    alignas(64) T v[N];
};
// Words A and B of each 8-byte element, pixels 0 .. 7 from the first source, 8 .. 15 from the second.
constexpr ConstIdx<std::uint16_t, 32> words_ab(int A, int B) {
    ConstIdx<std::uint16_t, 32> t{};
    for (int j = 0; j < 16; ++j) {
        const int q = (j < 8 ? 0 : 32) + 4 * (j & 7);
        t.v[2 * j] = std::uint16_t(q + A), t.v[2 * j + 1] = std::uint16_t(q + B);
    }
    return t;
}
// Word i takes (7 i + s) mod 64, with bits above the index set in every third entry.
constexpr ConstIdx<std::uint16_t, 32> words_scattered(int s) {
    ConstIdx<std::uint16_t, 32> t{};
    for (int i = 0; i < 32; ++i) t.v[i] = std::uint16_t(((7 * i + s) & 63) | (i % 3 == 0 ? 0xFFC0 : 0));
    return t;
}
constexpr ConstIdx<std::uint16_t, 32> kW01 = words_ab(0, 1), kW22 = words_ab(2, 2), kW13 = words_ab(1, 3),
                                      kWs0 = words_scattered(0), kWs5 = words_scattered(5);
// 32-bit lanes: the even lanes of both sources, and the two sources' first halves interleaved,
// with the bits above the index set in the odd entries of the second.
constexpr ConstIdx<std::uint32_t, 16> kEven = [] {
    ConstIdx<std::uint32_t, 16> t{};
    for (int i = 0; i < 16; ++i) t.v[i] = std::uint32_t(2 * i);
    return t;
}();
constexpr ConstIdx<std::uint32_t, 16> kInterleave = [] {
    ConstIdx<std::uint32_t, 16> t{};
    for (int i = 0; i < 16; ++i) t.v[i] = std::uint32_t((i / 2 + 16 * (i & 1)) | (i & 1 ? 0xFFFFFFE0u : 0));
    return t;
}();

template <const ConstIdx<std::uint16_t, 32>& T>
void check_words(__m512i va, __m512i vb, const std::uint16_t* a, const std::uint16_t* b) {
    const __m512i idx = _mm512_load_si512(T.v);
    const auto two = lanes<std::uint16_t, 32>(_mm512_permutex2var_epi16(va, idx, vb));
    const auto one = lanes<std::uint16_t, 32>(_mm512_permutexvar_epi16(idx, va));
    for (int i = 0; i < 32; ++i) {
        const int k = T.v[i];
        EXPECT_EQ(two[i], (k & 32 ? b : a)[k & 31]) << "permutex2var_epi16 lane " << i << " index " << k;
        EXPECT_EQ(one[i], a[k & 31]) << "permutexvar_epi16 lane " << i << " index " << k;
    }
}
template <const ConstIdx<std::uint32_t, 16>& T>
void check_dwords(__m512i va, __m512i vb, const std::uint32_t* a, const std::uint32_t* b) {
    const __m512i idx = _mm512_load_si512(T.v);
    const auto two = lanes<std::uint32_t, 16>(_mm512_permutex2var_epi32(va, idx, vb));
    const auto one = lanes<std::uint32_t, 16>(_mm512_permutexvar_epi32(idx, va));
    const auto plus1 = lanes<std::uint32_t, 16>(_mm512_permutex2var_epi32(va, _mm512_add_epi32(idx, _mm512_set1_epi32(1)), vb));
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t k = T.v[i], k1 = k + 1;
        EXPECT_EQ(two[i], (k & 16 ? b : a)[k & 15]) << "permutex2var_epi32 lane " << i << " index " << k;
        EXPECT_EQ(one[i], a[k & 15]) << "permutexvar_epi32 lane " << i << " index " << k;
        EXPECT_EQ(plus1[i], (k1 & 16 ? b : a)[k1 & 15]) << "permutex2var_epi32 lane " << i << " index " << k1;
    }
}
}  // namespace

TEST(Intrinsics, PermutesUnderConstantIndicesLaneByLane) {
    std::mt19937_64 rng(23);
    for (int round = 0; round < 4; ++round) {
        std::uint16_t a[32], b[32];
        std::uint32_t c[16], d[16];
        const __m512i va = lanes_check::random_vec<std::uint16_t, __m512i>(rng, a), vb = lanes_check::random_vec<std::uint16_t, __m512i>(rng, b);
        const __m512i vc = lanes_check::random_vec<std::uint32_t, __m512i>(rng, c), vd = lanes_check::random_vec<std::uint32_t, __m512i>(rng, d);
        check_words<kW01>(va, vb, a, b);
        check_words<kW22>(va, vb, a, b);
        check_words<kW13>(va, vb, a, b);
        check_words<kWs0>(va, vb, a, b);
        check_words<kWs5>(va, vb, a, b);
        check_dwords<kEven>(vc, vd, c, d);
        check_dwords<kInterleave>(vc, vd, c, d);
    }
}
