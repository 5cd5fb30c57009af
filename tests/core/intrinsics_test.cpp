// The AVX-512 instructions' results that the library relies on, stated from their definitions.
// In the AVX-512 build these run on the processor; in the portable build (simd/emulated) on the
// code that carries the intrinsics out over AVX2, so both must give the same values.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::uint32_t bits_of(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
float float_of(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
std::uint64_t bits_of64(double d) { std::uint64_t u; std::memcpy(&u, &d, 8); return u; }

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

// ---- Lane-exact checks over random inputs and masks ---------------------------------------------
// Each intrinsic against a plain statement of its instruction's definition, element by element;
// the inputs mix random bits (NaN payloads included) with the edge values of the element type.
namespace lanes_check {

template <int... I>
struct Seq {};
template <int N, int... I>
struct MakeSeq : MakeSeq<N - 1, N - 1, I...> {};
template <int... I>
struct MakeSeq<0, I...> {
    using type = Seq<I...>;
};
// f(std::integral_constant<int, I>) for each I of 0 .. N-1, so that immediates stay constants.
template <class F, int... I>
void for_each_imm(F f, Seq<I...>) {
    (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
void for_imm(F f) {
    for_each_imm(f, typename MakeSeq<N>::type{});
}

template <class T>
T edge_or_random(std::mt19937_64& rng) {
    const std::uint64_t r = rng();
    T v;
    std::memcpy(&v, &r, sizeof(T));
    if (rng() % 4 == 0) {
        const T edges[] = {T(0), T(1), T(~T(0)), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                           T(std::numeric_limits<T>::min() + 1), T(std::numeric_limits<T>::max() - 1)};
        v = edges[rng() % 7];
    }
    return v;
}
// A vector of elements gen() (also kept in e).
template <class T, class V, class G>
V vec_of(T* e, G gen) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    for (int i = 0; i < n; ++i) e[i] = gen();
    V v;
    std::memcpy(&v, e, sizeof(V));
    return v;
}
template <class T, class V>
V random_vec(std::mt19937_64& rng, T* e) {
    return vec_of<T, V>(e, [&] { return edge_or_random<T>(rng); });
}
std::uint64_t random_mask(std::mt19937_64& rng, int round) {
    if (round % 8 == 0) return 0;
    if (round % 8 == 1) return ~0ull;
    return rng();
}
std::uint64_t lane_bits(int n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }
// Element k of a where c holds, of b elsewhere (the choice made on the elements, not the arrays).
template <class T>
T pick(bool c, const T* a, const T* b, int k) {
    return c ? a[k] : b[k];
}

// The eight integer predicates.
template <class T>
bool int_pred(T a, T b, int p) {
    switch (p) {
        case 0: return a == b;
        case 1: return a < b;
        case 2: return a <= b;
        case 3: return false;
        case 4: return a != b;
        case 5: return !(a < b);
        case 6: return !(a <= b);
        default: return true;
    }
}

template <class T, class V, class M, class F, class G>
void check_int_compare(F cmp, G mask_cmp, const char* what) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(sizeof(V) + 131 * sizeof(T) + std::is_signed_v<T>);
    for (int round = 0; round < 300; ++round) {
        T a[n], b[n];
        const V va = random_vec<T, V>(rng, a);
        V vb = random_vec<T, V>(rng, b);
        if (round % 3 == 0) {  // equal elements in about half the lanes
            for (int i = 0; i < n; ++i)
                if (rng() & 1) b[i] = a[i];
            std::memcpy(&vb, b, sizeof(V));
        }
        const std::uint64_t k = random_mask(rng, round);
        for_imm<8>([&](auto P) {
            const std::uint64_t got = std::uint64_t(cmp(va, vb, P));
            const std::uint64_t gotk = std::uint64_t(mask_cmp(M(k), va, vb, P));
            std::uint64_t want = 0;
            for (int i = 0; i < n; ++i) want |= std::uint64_t(int_pred(a[i], b[i], P)) << i;
            EXPECT_EQ(got, want) << what << " predicate " << int(P) << " round " << round;
            EXPECT_EQ(gotk, want & k & lane_bits(n)) << what << " masked, predicate " << int(P) << " round " << round;
        });
    }
}

}  // namespace lanes_check

#define ZOT_INT_CMP(P, V, T, SUF, M)                                                                   \
    lanes_check::check_int_compare<T, V, M>(                                                          \
        [](V a, V b, auto p) { return P##_cmp_##SUF##_mask(a, b, decltype(p)::value); },               \
        [](M k, V a, V b, auto p) { return P##_mask_cmp_##SUF##_mask(k, a, b, decltype(p)::value); }, \
        #P "_cmp_" #SUF)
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
            ge |= std::uint16_t(std::int64_t(a[i]) >= std::int64_t(b[i])) << i;
            lt_u |= std::uint16_t(std::uint64_t(std::uint32_t(a[i])) < std::uint64_t(std::uint32_t(b[i]))) << i;
            test |= std::uint16_t((a[i] & b[i]) != 0) << i;
            testn |= std::uint16_t((a[i] & b[i]) == 0) << i;
            for (int h = 0; h < 2; ++h)
                test16 |= std::uint32_t(((std::uint32_t(a[i]) >> (16 * h)) & (std::uint32_t(b[i]) >> (16 * h)) & 0xFFFF) != 0) << (2 * i + h);
        }
        EXPECT_EQ(_mm512_cmpge_epi32_mask(va, vb), ge);
        EXPECT_EQ(_mm512_cmplt_epu32_mask(va, vb), lt_u);
        EXPECT_EQ(_mm512_test_epi32_mask(va, vb), test);
        EXPECT_EQ(_mm512_testn_epi32_mask(va, vb), testn);
        EXPECT_EQ(_mm512_test_epi16_mask(va, vb), test16);
        EXPECT_EQ(_mm512_mask_test_epi16_mask(__mmask32(0x5A5A5A5A), va, vb), test16 & 0x5A5A5A5Au);
    }
}

namespace lanes_check {

// Floating inputs: random bits (NaN payloads, denormals) mixed with the special values.
template <class F>
F special_or_random(std::mt19937_64& rng) {
    using U = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    const U frac_top = U(1) << (std::numeric_limits<F>::digits - 2);  // the quiet bit
    const U inf = sizeof(F) == 4 ? U(0x7F800000u) : U(0x7FF0000000000000ull);
    const U sign = U(1) << (8 * sizeof(F) - 1);
    const U specials[] = {0, sign, inf, inf | sign, inf | frac_top, inf | frac_top | 5 | sign, inf | 1, 1, 1 | sign,
                          U(U(1) << (std::numeric_limits<F>::digits - 1)), sizeof(F) == 4 ? U(0x3F800000u) : U(0x3FF0000000000000ull)};
    U u;
    const std::uint64_t r = rng();
    std::memcpy(&u, &r, sizeof u);
    const int pick = int(rng() % 4);
    if (pick == 0) u = specials[rng() % (sizeof specials / sizeof specials[0])];
    if (pick == 1) {  // an ordinary value of moderate size
        F f = F(std::int64_t(rng() % 2001) - 1000) / F(8);
        std::memcpy(&u, &f, sizeof u);
    }
    F f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
template <class F, class V>
V random_fp(std::mt19937_64& rng, F* e) {
    return vec_of<F, V>(e, [&] { return special_or_random<F>(rng); });
}
// The 32 floating predicates as the relations (less, equal, greater, unordered) they accept; bit 4
// (signalling or quiet) does not change the result.
bool fp_pred(long double a, long double b, int p) {
    static const unsigned accept[16] = {0x2, 0x1, 0x3, 0x8, 0xD, 0xE, 0xC, 0x7, 0xA, 0x9, 0xB, 0x0, 0x5, 0x6, 0x4, 0xF};
    const unsigned rel = (std::isnan(a) || std::isnan(b)) ? 0x8u : a < b ? 0x1u : a == b ? 0x2u : 0x4u;
    return (accept[p & 15] & rel) != 0;
}

template <class F, class V, class C, class MC>
void check_fp_compare(C cmp, MC mask_cmp, const char* what) {
    constexpr int n = int(sizeof(V) / sizeof(F));
    std::mt19937_64 rng(sizeof(V) + sizeof(F));
    for (int round = 0; round < 300; ++round) {
        F a[n], b[n];
        const V va = random_fp<F, V>(rng, a);
        V vb = random_fp<F, V>(rng, b);
        if (round % 3 == 0) {
            for (int i = 0; i < n; ++i)
                if (rng() & 1) b[i] = (rng() & 1) ? a[i] : -a[i];  // equal, or -0 against +0
            std::memcpy(&vb, b, sizeof(V));
        }
        const std::uint64_t k = random_mask(rng, round);
        for_imm<32>([&](auto P) {
            std::uint64_t want = 0;
            for (int i = 0; i < n; ++i) want |= std::uint64_t(fp_pred(a[i], b[i], P)) << i;
            EXPECT_EQ(std::uint64_t(cmp(va, vb, P)), want) << what << " predicate " << int(P) << " round " << round;
            EXPECT_EQ(std::uint64_t(mask_cmp(k, va, vb, P)), want & k & lane_bits(n)) << what << " masked, predicate " << int(P);
        });
    }
}

// Merges under a mask: bit-exact moves of whole elements.
template <class T, class V, class M>
void check_moves(V (*mov)(V, M, V), V (*movz)(M, V), V (*blend)(M, V, V), const char* what) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(7 * sizeof(V) + sizeof(T));
    for (int round = 0; round < 300; ++round) {
        T a[n], b[n];
        const V va = random_vec<T, V>(rng, a), vb = random_vec<T, V>(rng, b);
        const std::uint64_t k = random_mask(rng, round);
        T m[n], z[n], bl[n];
        const V rm = mov(va, M(k), vb), rz = movz(M(k), vb), rb = blend(M(k), va, vb);
        std::memcpy(m, &rm, sizeof(V));
        std::memcpy(z, &rz, sizeof(V));
        std::memcpy(bl, &rb, sizeof(V));
        for (int i = 0; i < n; ++i) {
            const bool sel = (k >> i) & 1;
            EXPECT_EQ(m[i], sel ? b[i] : a[i]) << what << " mov lane " << i;
            EXPECT_EQ(z[i], sel ? b[i] : T(0)) << what << " maskz lane " << i;
            EXPECT_EQ(bl[i], sel ? b[i] : a[i]) << what << " blend lane " << i;
        }
    }
}

}  // namespace lanes_check

#define ZOT_FP_CMP(NAME, MNAME, V, F, M)                                                                       \
    lanes_check::check_fp_compare<F, V>([](V a, V b, auto p) { return NAME(a, b, decltype(p)::value); },       \
                                        [](std::uint64_t k, V a, V b, auto p) { return MNAME(M(k), a, b, decltype(p)::value); }, #NAME)

TEST(Intrinsics, FloatingComparesLaneByLane) {
    ZOT_FP_CMP(_mm512_cmp_ps_mask, _mm512_mask_cmp_ps_mask, __m512, float, __mmask16);
    ZOT_FP_CMP(_mm512_cmp_pd_mask, _mm512_mask_cmp_pd_mask, __m512d, double, __mmask8);
    lanes_check::check_fp_compare<float, __m256>([](__m256 a, __m256 b, auto p) { return _mm256_cmp_ps_mask(a, b, decltype(p)::value); },
                                                 [](std::uint64_t k, __m256 a, __m256 b, auto p) { return __mmask8(k & _mm256_cmp_ps_mask(a, b, decltype(p)::value)); },
                                                 "_mm256_cmp_ps_mask");
}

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
        const std::uint64_t k = lanes_check::random_mask(rng, round);
        const auto add = lanes<float, 16>(_mm512_mask_add_ps(vs, __mmask16(k), va, vb));
        const auto mul = lanes<double, 8>(_mm512_maskz_mul_pd(__mmask8(k), wa, wb));
        const auto mx = lanes<std::uint8_t, 64>(_mm512_mask_max_epu8(xs, __mmask64(k), xa, xb));
        const auto sh = lanes<std::uint8_t, 64>(_mm512_mask_shuffle_epi8(xs, __mmask64(k), xa, xb));
        const auto sub = lanes<std::int64_t, 8>(_mm512_mask_sub_epi64(ys, __mmask8(k), ya, yb));
        std::uint32_t ix[16];
        for (int i = 0; i < 16; ++i) ix[i] = std::uint32_t(rng());
        __m512i vix;
        std::memcpy(&vix, ix, 64);
        const auto pv = lanes<float, 16>(_mm512_mask_permutexvar_ps(vs, __mmask16(k), vix, va));
        for (int i = 0; i < 16; ++i) {
            const bool sel = (k >> i) & 1;
            const float sum = float(double(fa[i]) + double(fb[i]));  // rounding the double sum to float is the float sum rounded once
            // A NaN operand is returned quieted, an invalid sum is the default NaN. (Of two NaNs, the
            // compiler may pass either as the first operand: addition commutes for it.)
            std::uint32_t want = std::isnan(fa[i]) ? bits_of(fa[i]) | 0x00400000u : std::isnan(fb[i]) ? bits_of(fb[i]) | 0x00400000u
                               : std::isnan(sum) ? 0xFFC00000u : bits_of(sum);
            if (sel && std::isnan(fa[i]) && std::isnan(fb[i]) && bits_of(add[i]) == (bits_of(fb[i]) | 0x00400000u)) want = bits_of(add[i]);
            EXPECT_EQ(bits_of(add[i]), sel ? want : bits_of(fs[i])) << "mask_add_ps lane " << i << " " << fa[i] << " + " << fb[i];
            EXPECT_EQ(bits_of(pv[i]), bits_of(sel ? fa[ix[i] & 15] : fs[i])) << "mask_permutexvar_ps lane " << i;
        }
        for (int i = 0; i < 8; ++i) {
            const bool sel = (k >> i) & 1;
            const volatile double p = da[i] * db[i];  // the product rounded once
            const std::uint64_t q = 0x0008000000000000ull;
            std::uint64_t want = std::isnan(da[i]) ? bits_of64(da[i]) | q : std::isnan(db[i]) ? bits_of64(db[i]) | q
                               : std::isnan(p) ? 0xFFF8000000000000ull : bits_of64(p);
            if (sel && std::isnan(da[i]) && std::isnan(db[i]) && bits_of64(mul[i]) == (bits_of64(db[i]) | q)) want = bits_of64(mul[i]);
            EXPECT_EQ(bits_of64(mul[i]), sel ? want : 0u) << "maskz_mul_pd lane " << i;
            EXPECT_EQ(sub[i], sel ? std::int64_t(std::uint64_t(qa[i]) - std::uint64_t(qb[i])) : qs[i]) << "mask_sub_epi64 lane " << i;
        }
        for (int i = 0; i < 64; ++i) {
            const bool sel = (k >> i) & 1;
            EXPECT_EQ(mx[i], sel ? std::max(ba[i], bb[i]) : bs[i]) << "mask_max_epu8 lane " << i;
            // pshufb: byte i takes byte (b & 15) of its own 128-bit lane, or 0 when b's top bit is set
            const std::uint8_t s = (bb[i] & 0x80) ? 0 : ba[(i & ~15) | (bb[i] & 15)];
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
        const auto h8 = lanes<std::int8_t, 16>(_mm256_cvtepi32_epi8(v32h));
        const auto us16 = lanes<std::uint16_t, 16>(_mm512_cvtusepi32_epi16(v32));
        const auto us8 = lanes<std::uint8_t, 16>(_mm512_cvtusepi32_epi8(v32));
        const auto us16_8 = lanes<std::uint8_t, 32>(_mm512_cvtusepi16_epi8(v16));
        const auto fu = lanes<float, 16>(_mm512_cvtepu32_ps(v32));
        for (int i = 0; i < 16; ++i) {
            const std::int64_t x = s32[i];
            const std::uint64_t ux = std::uint32_t(s32[i]);
            EXPECT_EQ(a[i], s8[i]) << i;
            EXPECT_EQ(b[i], std::uint8_t(s8[i])) << i;
            EXPECT_EQ(d[i], s16[i]) << i;
            EXPECT_EQ(e[i], std::uint16_t(s16[i])) << i;
            EXPECT_EQ(w16[i], std::int16_t(std::uint16_t(ux & 0xFFFF))) << i;  // the low 16 bits
            EXPECT_EQ(w8[i], std::int8_t(std::uint8_t(ux & 0xFF))) << i;
            EXPECT_EQ(us16[i], std::uint16_t(std::min<std::uint64_t>(ux, 0xFFFF))) << i;
            EXPECT_EQ(us8[i], std::uint8_t(std::min<std::uint64_t>(ux, 0xFF))) << i;
            // Unsigned to float rounds the exact value to nearest even once.
            EXPECT_EQ(fu[i], float((long double)ux)) << ux;
            if (i < 8) {
                EXPECT_EQ(f[i], x) << i;
                EXPECT_EQ(g[i], std::int64_t(ux)) << i;
                EXPECT_EQ(h[i], double(x)) << i;
                EXPECT_EQ(u[i], double(ux)) << i;
                EXPECT_EQ(h16[i], std::int16_t(std::uint16_t(ux & 0xFFFF))) << i;
                EXPECT_EQ(h8[i], std::int8_t(std::uint8_t(ux & 0xFF))) << i;
            } else {
                EXPECT_EQ(h8[i], 0) << "the high half of the 256-bit narrowing is zero";
            }
        }
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(c[i], std::int16_t(std::uint8_t(s8[i]))) << i;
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
            const std::uint64_t want = std::isnan(fx[i]) ? (std::uint64_t(b >> 31) << 63) | 0x7FF8000000000000ull | (std::uint64_t(b & 0x003FFFFFu) << 29)
                                                         : bits_of64(double(fx[i]));
            EXPECT_EQ(bits_of64(r[i]), want) << std::hex << b;
        }
    }
}

// Arithmetic shifts by every count up to beyond the element width, 16-bit high products and
// saturating differences.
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

namespace lanes_check {

// A binary operation on elements of type T (result elements of type R), against f(a, b, i) for
// result element i, where a and b are the operands' element arrays.
template <class T, class R, class Op, class F>
void check_binary(Op op, F f, const char* what) {
    constexpr int n = 64 / int(sizeof(T)), nr = 64 / int(sizeof(R));
    std::mt19937_64 rng(std::uint64_t(what[8]) * 131 + what[9]);
    for (int round = 0; round < 200; ++round) {
        T a[n], b[n];
        const __m512i va = random_vec<T, __m512i>(rng, a), vb = random_vec<T, __m512i>(rng, b);
        const auto r = lanes<R, nr>(op(va, vb));
        for (int i = 0; i < nr; ++i) EXPECT_EQ(r[i], f(a, b, i)) << what << " element " << i;
    }
}
template <class T>
std::int64_t sat(std::int64_t v) {
    return std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

}  // namespace lanes_check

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
    ZOT_BIN(s16, s16, _mm512_subs_epi16, sat<s16>(s64(a[i]) - b[i]));
    ZOT_BIN(u16, u16, _mm512_adds_epu16, std::min<s64>(s64(a[i]) + b[i], 65535));
    ZOT_BIN(s16, s16, _mm512_mullo_epi16, u64(s64(a[i]) * b[i]) & 0xFFFF);
    ZOT_BIN(s32, s32, _mm512_mullo_epi32, u64(s64(a[i]) * b[i]) & 0xFFFFFFFFu);
    ZOT_BIN(s16, s16, _mm512_mulhi_epi16, (s64(a[i]) * b[i]) >> 16);
    ZOT_BIN(u16, u16, _mm512_mulhi_epu16, (u64(a[i]) * b[i]) >> 16);
    ZOT_BIN(s16, s16, _mm512_mulhrs_epi16, u64(((s64(a[i]) * b[i] >> 14) + 1) >> 1) & 0xFFFF);
    ZOT_BIN(s32, s64, _mm512_mul_epi32, s64(a[2 * i]) * b[2 * i]);
    ZOT_BIN(u32, u64, _mm512_mul_epu32, u64(a[2 * i]) * b[2 * i]);
    ZOT_BIN(s16, s32, _mm512_madd_epi16, u64(s64(a[2 * i]) * b[2 * i] + s64(a[2 * i + 1]) * b[2 * i + 1]) & 0xFFFFFFFFu);
    ZOT_BIN(u8, s16, _mm512_maddubs_epi16, sat<s16>(s64(a[2 * i]) * s8(b[2 * i]) + s64(a[2 * i + 1]) * s8(b[2 * i + 1])));
    ZOT_BIN(s8, s8, _mm512_min_epi8, std::min(a[i], b[i]));
    ZOT_BIN(u8, u8, _mm512_max_epu8, std::max(a[i], b[i]));
    ZOT_BIN(s16, s16, _mm512_max_epi16, std::max(a[i], b[i]));
    ZOT_BIN(u16, u16, _mm512_min_epu16, std::min(a[i], b[i]));
    ZOT_BIN(s32, s32, _mm512_min_epi32, std::min(a[i], b[i]));
    ZOT_BIN(u32, u32, _mm512_max_epu32, std::max(a[i], b[i]));
    ZOT_BIN(s64, s64, _mm512_max_epi64, std::max(a[i], b[i]));
    ZOT_BIN(s64, s64, _mm512_min_epi64, std::min(a[i], b[i]));
    ZOT_BIN(u64, u64, _mm512_max_epu64, std::max(a[i], b[i]));
    ZOT_BIN(u64, u64, _mm512_min_epu64, std::min(a[i], b[i]));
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
    ZOT_BIN(u8, u8, _mm512_shuffle_epi8, (b[i] & 0x80) ? 0 : a[16 * (i / 16) + (b[i] & 15)]);
    // Variable shifts: counts of the element width and more give zero.
    // (the counts taken below 64 or 128 here, so that most are within the width)
    lanes_check::check_binary<u32, u32>([](__m512i x, __m512i y) { return _mm512_sllv_epi32(x, _mm512_and_si512(y, _mm512_set1_epi32(63))); },
                                        [](const u32* a, const u32* b, int i) { return (b[i] & 63) >= 32 ? 0u : u32(u64(a[i]) << (b[i] & 63)); }, "sllv_epi32");
    lanes_check::check_binary<u32, u32>([](__m512i x, __m512i y) { return _mm512_srlv_epi32(x, _mm512_and_si512(y, _mm512_set1_epi32(63))); },
                                        [](const u32* a, const u32* b, int i) { return (b[i] & 63) >= 32 ? 0u : a[i] >> (b[i] & 63); }, "srlv_epi32");
    lanes_check::check_binary<u64, u64>([](__m512i x, __m512i y) { return _mm512_srlv_epi64(x, _mm512_and_si512(y, _mm512_set1_epi64(127))); },
                                        [](const u64* a, const u64* b, int i) { return (b[i] & 127) >= 64 ? 0u : a[i] >> (b[i] & 127); }, "srlv_epi64");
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
            EXPECT_EQ(bits_of(x[i]), bits_of(a[i]) ^ bits_of(b[i])) << i;
        }
    }
}
