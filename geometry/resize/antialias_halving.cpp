// The antialiasing resize's exact sums of 8u and 16u at 2:1 down the rows, two destination rows
// a pass, in a unit of their own: the resize entries' units, whose inlining budgets are shared by
// all their kernels, keep their code as it is.
#include "geometry/resize/antialias.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace zot::resize::aa::exact {

namespace {

#define ZOT_HALVING_INLINE __attribute__((always_inline)) inline

// The registers of a pass: 256 bits (the portable build's, and the AVX-512 build's rows too
// narrow for two blocks of 512 bits) or 512 bits. P is the bytes of a pixel (one channel of 8u or
// 16u, or four of 8u); Word: 16u, its sums in 32-bit lanes.
template <int Bits>
struct Regs;

template <>
struct Regs<256> {
    using V = __m256i;
    ZOT_HALVING_INLINE static V load(const void* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); }
    ZOT_HALVING_INLINE static void store(void* q, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), v); }
    ZOT_HALVING_INLINE static V wide(__m256i v) { return v; }
    template <bool Word>
    ZOT_HALVING_INLINE static V set1(s32 x) { return Word ? _mm256_set1_epi32(x) : _mm256_set1_epi16(s16(x)); }
    template <bool Word>
    ZOT_HALVING_INLINE static V add(V p, V q) { return Word ? _mm256_add_epi32(p, q) : _mm256_add_epi16(p, q); }
    template <bool Word>
    ZOT_HALVING_INLINE static V shr(V p, __m128i n) { return Word ? _mm256_srl_epi32(p, n) : _mm256_srl_epi16(p, n); }
    ZOT_HALVING_INLINE static V orv(V p, V q) { return _mm256_or_si256(p, q); }
    ZOT_HALVING_INLINE static V andv(V p, V q) { return _mm256_and_si256(p, q); }
    ZOT_HALVING_INLINE static V xorv(V p, V q) { return _mm256_xor_si256(p, q); }
    ZOT_HALVING_INLINE static V shuffle(V p, V order) { return _mm256_shuffle_epi8(p, order); }
    ZOT_HALVING_INLINE static V madd_bytes(V p, V w) { return _mm256_maddubs_epi16(p, w); }
    ZOT_HALVING_INLINE static V madd_words(V p, V w) { return _mm256_madd_epi16(p, w); }
    ZOT_HALVING_INLINE static __m256i fold(V v) { return v; }
    // the rounded sums (at most the type's maximum) packed to pixels at d: sixteen bytes
    template <bool Word>
    ZOT_HALVING_INLINE static void put(void* d, V v) {
        const __m128i p = Word ? _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1))
                               : _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
    }
    // the block's pixels from the image's first, at, moved up by n (1 or 2); those up to its
    // last, at, moved down by n (one channel)
    template <class T, int N>
    ZOT_HALVING_INLINE static V moved_up(const T* at, s64 n) {
        static_assert(N == 1, "one channel");
        return exact::moved_up(at, n);
    }
    template <class T, int N>
    ZOT_HALVING_INLINE static V moved_down(const T* at, s64 n) {
        static_assert(N == 1, "one channel");
        return exact::moved_down(at, n);
    }
};

#ifndef ZOT_EMULATED_AVX512
template <>
struct Regs<512> {
    using V = __m512i;
    ZOT_HALVING_INLINE static V load(const void* q) { return _mm512_loadu_si512(q); }
    ZOT_HALVING_INLINE static void store(void* q, V v) { _mm512_storeu_si512(q, v); }
    ZOT_HALVING_INLINE static V wide(__m256i v) { return _mm512_broadcast_i64x4(v); }
    template <bool Word>
    ZOT_HALVING_INLINE static V set1(s32 x) { return Word ? _mm512_set1_epi32(x) : _mm512_set1_epi16(s16(x)); }
    template <bool Word>
    ZOT_HALVING_INLINE static V add(V p, V q) { return Word ? _mm512_add_epi32(p, q) : _mm512_add_epi16(p, q); }
    template <bool Word>
    ZOT_HALVING_INLINE static V shr(V p, __m128i n) { return Word ? _mm512_srl_epi32(p, n) : _mm512_srl_epi16(p, n); }
    ZOT_HALVING_INLINE static V orv(V p, V q) { return _mm512_or_si512(p, q); }
    ZOT_HALVING_INLINE static V andv(V p, V q) { return _mm512_and_si512(p, q); }
    ZOT_HALVING_INLINE static V xorv(V p, V q) { return _mm512_xor_si512(p, q); }
    ZOT_HALVING_INLINE static V shuffle(V p, V order) { return _mm512_shuffle_epi8(p, order); }
    ZOT_HALVING_INLINE static V madd_bytes(V p, V w) { return _mm512_maddubs_epi16(p, w); }
    ZOT_HALVING_INLINE static V madd_words(V p, V w) { return _mm512_madd_epi16(p, w); }
    ZOT_HALVING_INLINE static __m256i fold(V v) { return _mm256_or_si256(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1)); }
    // thirty-two bytes: the unsigned saturation keeps the rounded sums (at most the type's
    // maximum) as the signed one of the 256-bit packs does
    template <bool Word>
    ZOT_HALVING_INLINE static void put(void* d, V v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Word ? _mm512_cvtusepi32_epi16(v) : _mm512_cvtusepi16_epi8(v));
    }
    // The pixels of a block (64 / P of them) from the image's first, at, moved up by n: its
    // first n lanes repeat that pixel (and nothing before it is read); those up to its last, at,
    // moved down by n: the last n repeat it (nothing after it read).
    template <class T, int N>
    ZOT_HALVING_INLINE static V moved_up(const T* at, s64 n) {
        constexpr int P = N * int(sizeof(T));
        const u8* q = reinterpret_cast<const u8*>(at) - P * n;
        if constexpr (P == 1) return _mm512_mask_loadu_epi8(_mm512_set1_epi8(char(*at)), ~0ull << n, q);
        else if constexpr (P == 2) return _mm512_mask_loadu_epi16(_mm512_set1_epi16(s16(*at)), __mmask32(~0u << n), q);
        else return _mm512_mask_loadu_epi32(_mm512_set1_epi32(pixel4(at)), __mmask16(~0u << n), q);
    }
    template <class T, int N>
    ZOT_HALVING_INLINE static V moved_down(const T* at, s64 n) {
        constexpr int P = N * int(sizeof(T)), L = 64 / P;
        const u8* q = reinterpret_cast<const u8*>(at) - P * (L - 1 - n);
        if constexpr (P == 1) return _mm512_mask_loadu_epi8(_mm512_set1_epi8(char(*at)), ~0ull >> n, q);
        else if constexpr (P == 2) return _mm512_mask_loadu_epi16(_mm512_set1_epi16(s16(*at)), __mmask32(~0u >> n), q);
        else return _mm512_mask_loadu_epi32(_mm512_set1_epi32(pixel4(at)), __mmask16(0xFFFFu >> n), q);
    }
    template <class T>
    ZOT_HALVING_INLINE static s32 pixel4(const T* at) {
        s32 v;
        std::memcpy(&v, at, 4);
        return v;
    }
};
#endif

}  // namespace

// K = (M0 + 3 M1) + 3 M2 + M3 for the column sums M of a destination row's four rows (M2 + 3 M3
// kept per block for the next row, whose first two rows these are when its first tap is two rows
// on, else summed afresh), as tile's rows of one and four channels form them. Where the next
// row's first tap is two rows on, the two rows go in one pass over the blocks: its K is
// (M2 + 3 M3) + 3 M4 + M5 from the registers, and M4 + 3 M5 is kept. Every sum is the same
// integer in the same lanes (for 16u less a constant added back with the bias, below), rounded
// and flagged as before; the stores are the rows' own.
// Each pass is compiled for its case (two rows or one, the first two rows' sums formed or kept),
// its blocks' row pointers held in registers; rows read inside the image take their pointers
// one step apart. A block is one register of sums: Bits / 16 columns of one channel of 8u, Bits /
// 32 of 16u, Bits / 64 of four channels of 8u.
template <class T, int N, int Bits>
__m256i halving_rows(const Halving<T>& a) {
    static_assert(N == 1 || (N == 4 && sizeof(T) == 1), "one channel, or four of 8u");
    using R = Regs<Bits>;
    using V = typename R::V;
    constexpr bool Word = sizeof(T) == 2;
    constexpr s64 kBlockBytes = Bits / 8, kBlockCols = kBlockBytes / (Word ? 4 : 2) / N;
    const __m128i count8 = _mm_cvtsi32_si128(a.rnd.s);
    // 16u: the column sums without the 32768 times the weights' sum (back) their flipped pixels
    // lack; K then lacks (1 + 3 + 3 + 1) back = 2^(18 + sx), added with the bias. The sums wrap
    // alike in the 32-bit lanes, and 2^(18 + sx) is a multiple of 2^(s + 1) (s = sx + 3): K's bits
    // below 2^(s + 1), its inexact part and the odd bit, are the ones the sums lacking it have.
    const V bias = R::template set1<Word>(Word ? s32(u32(a.rnd.bias) + 8 * u32(_mm256_cvtsi256_si32(a.back))) : a.rnd.bias);
    const V odd = R::template set1<Word>(a.rnd.odd);
    // in registers (the stores of pixels may alias a)
    const V w01 = R::wide(a.w01), w23 = R::wide(a.w23), flip = R::wide(a.flip);
    [[maybe_unused]] const V order = R::wide(pair_order<N, Word ? 2 : 1>());
    const s64 t0 = a.t0, w = a.w, h = a.h, pl = a.pl, pr = a.pr, qL = a.qL, qR = a.qR, last = w - kBlockCols;
    u8* const held = a.held;
    const s64 lo = a.cT ? 0 : std::numeric_limits<s64>::min(), hi = a.cB ? a.srcH - 1 : std::numeric_limits<s64>::max();
    auto add = [](V p, V q) { return R::template add<Word>(p, q); };
    auto triple = [&](V p) { return add(p, add(p, p)); };
    // pixel k of row r
    auto px = [](auto* r, s64 k) { return r + N * k; };
    auto load = [&](const T* q) {
        if constexpr (N == 4) return R::shuffle(R::load(q), order);
        else return R::load(q);
    };
    auto shr = [&](V p) { return R::template shr<Word>(p, count8); };
    V inexact = R::template set1<false>(0);
    // The column sums of a block's row from its tap pairs x, v (16u: less back).
    auto colsum = [&](V x, V v) __attribute__((always_inline)) {
        if constexpr (Word)
            return R::template add<true>(R::madd_words(R::xorv(x, flip), w01), R::madd_words(R::xorv(v, flip), w23));
        else
            return R::template add<false>(R::madd_bytes(x, w01), R::madd_bytes(v, w23));
    };
    // K rounded, its bits below 2^s kept in inexact
    auto rounded = [&](V K) __attribute__((always_inline)) {
        inexact = R::orv(inexact, K);  // its bits below 2^s taken at the end
        return shr(add(add(K, bias), R::andv(shr(K), odd)));
    };
    // A block's K rounded, its results at d.
    auto put = [&](V K, T* d) __attribute__((always_inline)) { R::template put<Word>(d, rounded(K)); };
    // The tap pairs of a block's row r: the first block's pixels from the image's first, moved up
    // by pl pixels; the last block's second pixels up to the image's last, moved down by pr.
    struct Pairs {
        V x, v;
    };
    auto plain = [&](const T* r, s64 j) __attribute__((always_inline)) {
        return Pairs{load(px(r, t0 + 2 * j)), load(px(r, t0 + 2 * j + 2))};
    };
    auto first = [&](const T* r, s64) __attribute__((always_inline)) {
        V x = pl == 0 ? R::load(px(r, t0)) : R::template moved_up<T, N>(px(r, qL), pl);
        if constexpr (N == 4) x = R::shuffle(x, order);
        return Pairs{x, load(px(r, t0 + 2))};
    };
    auto lastPairs = [&](const T* r, s64) __attribute__((always_inline)) {
        V v = pr == 0 ? R::load(px(r, t0 + 2 * last + 2)) : R::template moved_down<T, N>(px(r, qR), pr);
        if constexpr (N == 4) v = R::shuffle(v, order);
        return Pairs{load(px(r, t0 + 2 * last)), v};
    };
    // A pass over the blocks of one destination row (Two: two rows), pairs(row, column) loading a
    // block's row; Fresh: the first two rows' sums formed, else the kept ones.
    auto pass = [&](auto two, auto fresh, const T* const* rr, T* d, T* e) __attribute__((always_inline)) {
        constexpr bool Two = decltype(two)::value, Fresh = decltype(fresh)::value;
        const T* const r0 = rr[0];
        const T* const r1 = rr[1];
        const T* const r2 = rr[2];
        const T* const r3 = rr[3];
        const T* const r4 = Two ? rr[4] : nullptr;
        const T* const r5 = Two ? rr[5] : nullptr;
        auto step = [&](auto&& pairs, s64 i, s64 at) __attribute__((always_inline)) {
            u8* keep = held + kBlockBytes * i;
            auto M = [&](const T* r) __attribute__((always_inline)) {
                const Pairs p = pairs(r, at);
                return colsum(p.x, p.v);
            };
            const V m2 = M(r2), m3 = M(r3);
            V q;
            if constexpr (Fresh) q = add(M(r0), triple(M(r1)));
            else q = R::load(keep);
            if constexpr (Two) {
                const V m4 = M(r4), m5 = M(r5);
                const V s23 = add(m2, m3), s45 = add(m4, m5);
                R::store(keep, add(s45, add(m5, m5)));
                put(add(add(q, s23), add(m2, m2)), px(d, at));
                put(add(add(s23, add(m3, m3)), add(s45, add(m4, m4))), px(e, at));
            } else {
                R::store(keep, add(m2, triple(m3)));
                put(add(add(q, triple(m2)), m3), px(d, at));
            }
        };
        // One channel: the next pass's new rows (the two or four after the last one read) asked
        // for at the middle blocks' columns: 256-bit blocks two rows a block, taking turns (a block
        // reads 32 of a row's bytes, half a line), 512-bit blocks every row (a line a block): at a
        // pass's first blocks its rows came from the second-level cache (or, at 1920x1080, the
        // third) while the processor's streams started again at every row. Four channels ask for
        // none (their rows, four times as long, ran 1920x1080->960x540 in 0.8 of the time
        // without). Addresses formed as integers: past the image's last rows they are asked for
        // and dropped.
        const uintptr_t st = uintptr_t(a.srcStep);
        auto ask = [&](s64 i, s64 j) __attribute__((always_inline)) {
            if constexpr (N == 1) {
                uintptr_t at = reinterpret_cast<uintptr_t>(px(Two ? r5 : r3, t0 + 2 * j));
                if constexpr (Bits == 256 && Two) at += uintptr_t(i & 1) * 2 * st;
                _mm_prefetch(reinterpret_cast<const char*>(at + st), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(at + 2 * st), _MM_HINT_T0);
                if constexpr (Bits == 512 && Two) {
                    _mm_prefetch(reinterpret_cast<const char*>(at + 3 * st), _MM_HINT_T0);
                    _mm_prefetch(reinterpret_cast<const char*>(at + 4 * st), _MM_HINT_T0);
                }
            }
        };
        step(first, 0, 0);
        // the middle blocks, the last of them again up to the last block (blocks from column 1 on
        // read only pixels inside the image)
        s64 i = 1, j = kBlockCols;
        for (; j + kBlockCols <= last; j += kBlockCols, ++i) {
            ask(i, j);
            step(plain, i, j);
        }
        if (j < last) step(plain, i++, last - kBlockCols);
        step(lastPairs, i, last);
    };
    // 512-bit blocks also serve destination rows that overlap in memory, a row a pass (each row
    // written whole after the one before, as the rows of column sums write them); the 256-bit
    // pass is called only for rows apart.
    const bool apart = Bits == 256 || (a.dstStep < 0 ? -a.dstStep : a.dstStep) >= s64(sizeof(T)) * N * w;
    for (s64 y = 0; y < h; ++y) {
        const s64 top = s64(a.yi[y]) - a.hy + 1;
        const bool fresh = y == 0 || top != s64(a.yi[y - 1]) - a.hy + 3;
        const bool two = apart && y + 1 < h && s64(a.yi[y + 1]) - a.hy + 1 == top + 2;
        const T* r[6] = {};
        const s64 rows = two ? 6 : 4;
        if (top >= lo && top + rows - 1 <= hi) {
            const u8* at = row_at(a.src8, a.srcStep, top - a.syc);
            for (s64 k = 0; k < rows; ++k) r[k] = reinterpret_cast<const T*>(at + k * a.srcStep);
        } else {
            for (s64 k = 0; k < rows; ++k)
                r[k] = reinterpret_cast<const T*>(row_at(a.src8, a.srcStep, std::min(std::max(top + k, lo), hi) - a.syc));
        }
        T* d = reinterpret_cast<T*>(row_at(a.dst8, a.dstStep, y));
        if (two) {
            T* e = reinterpret_cast<T*>(row_at(a.dst8, a.dstStep, y + 1));
            if (fresh) pass(std::true_type{}, std::true_type{}, r, d, e);
            else pass(std::true_type{}, std::false_type{}, r, d, e);
            ++y;
        } else if (fresh) {
            pass(std::false_type{}, std::true_type{}, r, d, d);
        } else {
            pass(std::false_type{}, std::false_type{}, r, d, d);
        }
    }
    return R::fold(inexact);
}

template __m256i halving_rows<u8, 1, 256>(const Halving<u8>&);
template __m256i halving_rows<u16, 1, 256>(const Halving<u16>&);
#ifndef ZOT_EMULATED_AVX512
template __m256i halving_rows<u8, 1, 512>(const Halving<u8>&);
template __m256i halving_rows<u16, 1, 512>(const Halving<u16>&);
template __m256i halving_rows<u8, 4, 512>(const Halving<u8>&);
#endif

}  // namespace zot::resize::aa::exact
