// Median filters with a border: the rank engine (the ((N >> 1) + 1)-th smallest of a window of N
// values), its kernel class for the shared bordered-filter driver, the work-buffer size query and
// the one-channel entries.
//
// Every value is ordered by its key: 8u and 16u as they are, 16s with the sign bit flipped, 32f
// by its bits with the sign bit flipped for a positive sign and all bits flipped for a negative
// one (so -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN, and every bit pattern keeps its place
// whatever the path). The squares of 3, 5 and 7, the lines of 3, 5 and 7 and the 3x5 rectangles
// take selection networks built for them (filter/median/network.h): the columns of the windows
// are sorted once and shared by neighbouring outputs, two output rows at a time. Any other window
// of at most kVectorMax values is selected in vector registers by min/max exchanges, 64 bytes of
// outputs at a time; a larger window slides a histogram (8u) or gathers its keys into the scratch
// area and selects them there. The median of a window is one key, so every path gives the same
// bits.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <tuple>
#include <utility>

#include "simd/access.h"
#include "simd/pair_bytes.h"
#include "simd/short_copy.h"
#include "filter/driver/bordered.h"
#include "filter/median/network.h"
#include "image/engine/entry_frames.h"
#include "vector/rows/rows1d.h"

namespace zot::median {

using filt::FilterLayout;
using filt::Geometry;

// --- Keys ----------------------------------------------------------------------------------------

// The portable build keeps the comparisons of the sorting networks inline: a call there passes
// every 512-bit operand through memory.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_KEY_OP __attribute__((always_inline))
#else
#define ZOT_KEY_OP
#endif

template <class T>
struct Keys;
template <>
struct Keys<u8> {
    using K = u8;
    static K key(u8 v) { return v; }
    static u8 value(K k) { return k; }
    static __m512i key(__m512i v) { return v; }
    static __m512i value(__m512i k) { return k; }
    ZOT_KEY_OP static __m512i min(__m512i a, __m512i b) { return _mm512_min_epu8(a, b); }
    ZOT_KEY_OP static __m512i max(__m512i a, __m512i b) { return _mm512_max_epu8(a, b); }
    static __m512i load(const void* p, u64 m) { return _mm512_maskz_loadu_epi8(m, p); }
    static void store(void* p, u64 m, __m512i v) { _mm512_mask_storeu_epi8(p, m, v); }
};
template <>
struct Keys<u16> {
    using K = u16;
    static K key(u16 v) { return v; }
    static u16 value(K k) { return k; }
    static __m512i key(__m512i v) { return v; }
    static __m512i value(__m512i k) { return k; }
    ZOT_KEY_OP static __m512i min(__m512i a, __m512i b) { return _mm512_min_epu16(a, b); }
    ZOT_KEY_OP static __m512i max(__m512i a, __m512i b) { return _mm512_max_epu16(a, b); }
    static __m512i load(const void* p, u64 m) { return _mm512_maskz_loadu_epi16(__mmask32(m), p); }
    static void store(void* p, u64 m, __m512i v) { _mm512_mask_storeu_epi16(p, __mmask32(m), v); }
};
template <>
struct Keys<s16> {
    using K = u16;
    static K key(s16 v) { return K(u16(v) ^ 0x8000u); }
    static s16 value(K k) { return s16(u16(k ^ 0x8000u)); }
    // Signed order needs no key in registers.
    static __m512i key(__m512i v) { return v; }
    static __m512i value(__m512i k) { return k; }
    ZOT_KEY_OP static __m512i min(__m512i a, __m512i b) { return _mm512_min_epi16(a, b); }
    ZOT_KEY_OP static __m512i max(__m512i a, __m512i b) { return _mm512_max_epi16(a, b); }
    static __m512i load(const void* p, u64 m) { return Keys<u16>::load(p, m); }
    static void store(void* p, u64 m, __m512i v) { Keys<u16>::store(p, m, v); }
};
// Floats, either width: the key is the bit pattern with the sign bit flipped for a positive sign
// and every bit flipped for a negative one; the keys are compared as unsigned integers.
template <class F, class U>
struct FloatKeys {
    using K = U;
    static constexpr int kTop = 8 * int(sizeof(U)) - 1;
    static constexpr U kSign = U(1) << kTop;
    using S = std::make_signed_t<U>;
    static constexpr bool kWide = sizeof(U) == 8;

    static K key(F v) {
        U b;
        std::memcpy(&b, &v, sizeof b);
        return b ^ (U(S(b) >> kTop) | kSign);
    }
    static F value(K k) {
        const U b = k ^ (~U(S(k) >> kTop) | kSign);
        F v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }
    // Every lane's sign spread over the lane, and the sign bit in every lane.
    static __m512i spread(__m512i v) {
        if constexpr (kWide) return _mm512_srai_epi64(v, 63);
        else return _mm512_srai_epi32(v, 31);
    }
    static __m512i sign() {
        if constexpr (kWide) return _mm512_set1_epi64(s64(kSign));
        else return _mm512_set1_epi32(s32(kSign));
    }
    ZOT_KEY_OP static __m512i key(__m512i v) { return _mm512_xor_si512(v, _mm512_or_si512(spread(v), sign())); }
    ZOT_KEY_OP static __m512i value(__m512i k) {
        const __m512i m = spread(k);
        return _mm512_xor_si512(k, _mm512_or_si512(_mm512_andnot_si512(m, _mm512_set1_epi32(-1)),
                                                   sign()));
    }
    ZOT_KEY_OP static __m512i min(__m512i a, __m512i b) {
        if constexpr (kWide) return _mm512_min_epu64(a, b);
        else return _mm512_min_epu32(a, b);
    }
    ZOT_KEY_OP static __m512i max(__m512i a, __m512i b) {
        if constexpr (kWide) return _mm512_max_epu64(a, b);
        else return _mm512_max_epu32(a, b);
    }
    static __m512i load(const void* p, u64 m) {
        if constexpr (kWide) return _mm512_maskz_loadu_epi64(__mmask8(m), p);
        else return _mm512_maskz_loadu_epi32(__mmask16(m), p);
    }
    static void store(void* p, u64 m, __m512i v) {
        if constexpr (kWide) _mm512_mask_storeu_epi64(p, __mmask8(m), v);
        else _mm512_mask_storeu_epi32(p, __mmask16(m), v);
    }
};
template <>
struct Keys<f32> : FloatKeys<f32, u32> {};
template <>
struct Keys<f64> : FloatKeys<f64, u64> {};

// --- Window rows ---------------------------------------------------------------------------------

// The mh rows of the windows of one output row: row j at base + j * pitch bytes, or, in a ring of
// `count` rows, at base + ((first + j) mod count) * pitch.
struct Rows {
    const u8* base;
    s64 pitch;
    int first, count;
    const u8* row(int j) const {
        return count ? base + s64((first + j) % count) * pitch : base + s64(j) * pitch;
    }
};

// Windows of at most this many values are selected in registers.
constexpr int kVectorMax = 49;

// --- Networks of the mask classes ------------------------------------------------------------------

// The merge network of an mw x mh window, the column ranks it reads, and the column networks of
// one and of two output rows.
template <int MW, int MH>
struct MergeNet {
    static constexpr auto net = net::best_merge<MW, MH>();
};
template <int MH>
struct Ranks {
    bool v[MH];
};
template <int MW, int MH>
constexpr Ranks<MH> ranks_read() {
    Ranks<MH> r{};
    for (int c = 0; c < MW; ++c)
        for (int k = 0; k < MH; ++k)
            if (MergeNet<MW, MH>::net.in[c * MH + k] >= 0) r.v[k] = true;
    return r;
}
template <int MW, int MH>
struct RanksRead {
    static constexpr Ranks<MH> r = ranks_read<MW, MH>();
};
template <int MW, int MH, int R>
struct ColumnNet {
    static constexpr auto net = net::build_columns<MW, MH, R>(RanksRead<MW, MH>::r.v);
};

// Calls f(std::integral_constant<int, I>) for I = 0 .. N - 1.
template <class F, int... I>
inline __attribute__((always_inline)) void each(F&& f, std::integer_sequence<int, I...>) {
    (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
inline __attribute__((always_inline)) void each(F&& f) {
    each(f, std::make_integer_sequence<int, N>());
}

// The mask classes with networks of their own (every other window of at most kVectorMax values
// takes the plain selection below).
template <int MW, int MH>
struct MaskClass {
    static constexpr int mw = MW, mh = MH;
};
using NetClasses = std::tuple<MaskClass<3, 3>, MaskClass<5, 5>, MaskClass<7, 7>, MaskClass<1, 3>,
                              MaskClass<3, 1>, MaskClass<1, 5>, MaskClass<5, 1>, MaskClass<1, 7>,
                              MaskClass<7, 1>, MaskClass<3, 5>, MaskClass<5, 3>>;

// Calls f(MaskClass<mw, mh>) for the class of the mask, if it has one; false if it has none.
template <class F, std::size_t... I>
bool with_class(int mw, int mh, F&& f, std::index_sequence<I...>) {
    bool done = false;
    ((!done && std::tuple_element_t<I, NetClasses>::mw == mw && std::tuple_element_t<I, NetClasses>::mh == mh
          ? (f(std::tuple_element_t<I, NetClasses>{}), done = true)
          : false),
     ...);
    return done;
}
template <class F>
bool with_class(int mw, int mh, F&& f) {
    return with_class(mw, mh, f, std::make_index_sequence<std::tuple_size_v<NetClasses>>());
}

// --- The rank engine -----------------------------------------------------------------------------

// The median of every element of one output row of W pixels of C elements (A: the fourth, alpha,
// neither computed nor written), window row j read through r.row(j) from the window's left edge.
template <class T, int C, bool A>
struct Engine {
    using KT = Keys<T>;
    using Key = typename KT::K;
    static constexpr int ES = int(sizeof(T));
    static constexpr int L = 64 / ES;

    // v[0..n-1] -> the ((n >> 1) + 1)-th smallest: the first n/2 places take the smallest values
    // in turn, and the least of the others is the median.
    static __m512i select(__m512i* v, int n) {
        const int k = n >> 1;
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < n; ++j) {
                const __m512i lo = KT::min(v[i], v[j]);
                v[j] = KT::max(v[i], v[j]);
                v[i] = lo;
            }
        __m512i r = v[k];
        for (int j = k + 1; j < n; ++j) r = KT::min(r, v[j]);
        return r;
    }

    // v[0..m-1] -> m - 2 values in v[0..m-3], without the least and the greatest: pairs ordered
    // (the highs moved out), the least of the lows carried out (an odd value last, its survivor
    // joining the highs), then the greatest of the highs. Each value is kept or dropped whole.
    static void drop_extremes(__m512i* v, int m) {
        const int p = m / 2;
        __m512i hi[kVectorMax / 4 + 2];
        int t = 0, h = 0;
        for (int i = 0; i < p; ++i) {
            const __m512i a = v[2 * i], b = v[2 * i + 1];
            v[2 * i] = KT::min(a, b);
            hi[h++] = KT::max(a, b);
        }
        __m512i c = v[0];
        for (int i = 1; i < p; ++i) {
            const __m512i l = v[2 * i];
            v[t++] = KT::max(c, l);
            c = KT::min(c, l);
        }
        if (m % 2) hi[h++] = KT::max(c, v[m - 1]);
        c = hi[0];
        for (int i = 1; i < h; ++i) {
            v[t++] = KT::min(c, hi[i]);
            c = KT::max(c, hi[i]);
        }
    }
    // The median of an odd n <= kVectorMax values by forgetful selection: the first n / 2 + 2
    // values are taken, and while values are left, the least and the greatest of those held lie
    // on either side of the median of all (each has fewer values left beyond it than held ones
    // on its other side), so both go and the next value comes in; then the median of the last 3.
    // next(t) gives value t of the window.
    template <class Next>
    static __m512i forget(int n, Next&& next) {
        if (n == 1) return next(0);
        __m512i v[kVectorMax / 2 + 2];
        const int m0 = n / 2 + 2;
        for (int t = 0; t < m0; ++t) v[t] = next(t);
        for (int t = m0, c = m0; t < n; ++t, --c) {
            drop_extremes(v, c);
            v[c - 2] = next(t);
        }
        return KT::max(KT::min(v[0], v[1]), KT::min(KT::max(v[0], v[1]), v[2]));
    }

    // The median of v[0 .. n - 1] by the merge network of n single values, for the window sizes
    // of the crosses (5, 9) and of the weighted centre (9 .. 15); select() for any other n.
    template <int N>
    static __m512i by_network(const __m512i* in) {
        using MN = MergeNet<N, 1>;
        __m512i v[MN::net.nslots];
        each<N>([&](auto q) {
            constexpr int s = MN::net.in[decltype(q)::value];
            if constexpr (s >= 0) v[s] = in[decltype(q)::value];
        });
        net::run<MN, KT>(v);
        return v[MN::net.out[0]];
    }
    static __m512i median_of(__m512i* v, int n) {
        switch (n) {
            case 5: return by_network<5>(v);
            case 9: return by_network<9>(v);
            case 11: return by_network<11>(v);
            case 13: return by_network<13>(v);
            case 15: return by_network<15>(v);
            default: return select(v, n);
        }
    }

    // The lanes of the colour elements of a register (every element without alpha); L is a
    // multiple of 4, so the pattern is the same for every register of a row.
    static constexpr u64 colour_lanes() {
        u64 m = 0;
        for (int i = 0; i < L; ++i)
            if (!(A && i % 4 == 3)) m |= 1ull << i;
        return m;
    }

    // Odd windows (every mask of the bordered and unbordered medians) by forgetful selection,
    // values read as they are needed; select() for any other n.
    static void vector_row(const Rows& r, T* out, int W, const Geometry& g) {
        const int mw = g.mw, mh = g.mh, n = mw * mh;
        const s64 E = s64(W) * C;  // elements of the row
        const u8* at[kVectorMax];
        for (int j = 0, t = 0; j < mh; ++j)
            for (int i = 0; i < mw; ++i) at[t++] = r.row(j) + s64(i) * C * ES;
        __m512i v[kVectorMax];
        for (s64 x = 0; x < E; x += L) {
            const u64 m = E - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(E - x));
            auto key = [&](int t) { return KT::key(KT::load(at[t] + x * ES, m)); };
            __m512i res;
            if (n & 1) {
                res = forget(n, key);
            } else {
                for (int t = 0; t < n; ++t) v[t] = key(t);
                res = select(v, n);
            }
            KT::store(out + x, m & colour_lanes(), KT::value(res));
        }
    }

    // 8u: a histogram of the window slides along the row, and the median moves from the last
    // one by the counts below it.
    static void histogram_row(const Rows& r, T* out, int W, const Geometry& g) {
        const int mw = g.mw, mh = g.mh;
        const u32 k = u32(mw * mh) >> 1;
        for (int c = 0; c < (A ? 3 : C); ++c) {
            u32 hist[256] = {};
            for (int j = 0; j < mh; ++j) {
                const u8* p = r.row(j) + c;
                for (int i = 0; i < mw; ++i) ++hist[p[s64(i) * C]];
            }
            int med = 0;
            u32 below = 0;  // values of the window below med
            for (int x = 0;; ++x) {
                while (below > k) below -= hist[--med];
                while (below + hist[med] <= k) below += hist[med++];
                out[s64(x) * C + c] = T(med);
                if (x + 1 == W) break;
                for (int j = 0; j < mh; ++j) {
                    const u8* p = r.row(j) + c;
                    const int vo = p[s64(x) * C], vi = p[s64(x + mw) * C];
                    --hist[vo];
                    below -= vo < med;
                    ++hist[vi];
                    below += vi < med;
                }
            }
        }
    }

    // 8u, a block of H rows: in stripes of outputs, a histogram of each column of the windows
    // (at most 255 values high, so bytes; with its sixteen coarse bins of sixteen values) moves
    // down a row at a time; along a row, the window's histograms (16-bit counts) move right by the
    // column entering less the column leaving. The median is the first value whose count at or
    // below it passes (N >> 1): its coarse bin by a running sum of the coarse counts, then its
    // value by a running sum of that bin's sixteen counts, every output on its own. False (nothing
    // written) for masks it does not take: higher than 255, or too wide for a stripe.
    static constexpr int kHistColumns = 96;  // column histograms of a stripe
    // The first lane of v (16 counts) whose running sum passes k, and the sum before it.
    static int first_past(__m512i v, s32 k, s32* before) {
        const __m512i z = _mm512_setzero_si512();
        v = _mm512_add_epi32(v, _mm512_alignr_epi32(v, z, 15));
        v = _mm512_add_epi32(v, _mm512_alignr_epi32(v, z, 14));
        v = _mm512_add_epi32(v, _mm512_alignr_epi32(v, z, 12));
        v = _mm512_add_epi32(v, _mm512_alignr_epi32(v, z, 8));
        const int i = int(_tzcnt_u32(_mm512_cmpgt_epi32_mask(v, _mm512_set1_epi32(k))));
        *before = i ? _mm_cvtsi128_si32(_mm512_castsi512_si128(
                          _mm512_permutexvar_epi32(_mm512_set1_epi32(i - 1), v)))
                    : 0;
        return i;
    }
#ifdef ZOT_EMULATED_AVX512
    // The same from sixteen 16-bit counts (a window holds fewer than 2^15 values): the portable
    // build's 512-bit aligns and permutes gather through index vectors.
    static int first_past16(__m256i v, s32 k, s32* before) {
        v = _mm256_add_epi16(v, _mm256_slli_si256(v, 2));
        v = _mm256_add_epi16(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi16(v, _mm256_slli_si256(v, 8));
        const __m128i low = _mm_set1_epi16(short(_mm256_extract_epi16(v, 7)));
        v = _mm256_add_epi16(v, _mm256_inserti128_si256(_mm256_setzero_si256(), low, 1));
        const unsigned past = unsigned(_mm256_movemask_epi8(_mm256_cmpgt_epi16(v, _mm256_set1_epi16(short(k)))));
        const int i = int(_tzcnt_u32(past)) >> 1;
        alignas(32) u16 s[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(s), v);
        *before = i ? s32(s[i - 1]) : 0;
        return i;
    }
#endif
    static bool histogram_block(const u8* win, s64 wstep, u8* dst, s64 dstep, int W, int H,
                                const Geometry& g) {
        const int mw = g.mw, mh = g.mh;
        if (mh > 255 || mw > kHistColumns - 16) return false;
        const s32 k = s32(u32(mw * mh) >> 1);
        alignas(64) u8 col[kHistColumns][256];
        alignas(16) u8 coarse[kHistColumns][16];
        alignas(64) u16 hist[256];
        auto wide = [](const u8* p) { return _mm512_cvtepu8_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(p))); };
        auto wide16 = [](const u8* p) { return _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p))); };
        for (int ch = 0; ch < (A ? 3 : C); ++ch)
            for (int x0 = 0; x0 < W; x0 += kHistColumns - (mw - 1)) {
                const int sw = std::min(W - x0, kHistColumns - (mw - 1)), nc = sw + mw - 1;
                auto at = [&](int y, int c) { return row_at(win, wstep, y)[s64(x0 + c) * C + ch]; };
                std::memset(col, 0, sizeof(col[0]) * size_t(nc));
                std::memset(coarse, 0, sizeof(coarse[0]) * size_t(nc));
                for (int j = 0; j < mh; ++j)
                    for (int c = 0; c < nc; ++c) {
                        const int v = at(j, c);
                        ++col[c][v];
                        ++coarse[c][v >> 4];
                    }
                for (int y = 0; y < H; ++y) {
                    if (y)
                        for (int c = 0; c < nc; ++c) {
                            const int vo = at(y - 1, c), vi = at(y + mh - 1, c);
                            --col[c][vo];
                            --coarse[c][vo >> 4];
                            ++col[c][vi];
                            ++coarse[c][vi >> 4];
                        }
#ifdef ZOT_EMULATED_AVX512
                    // The portable build: only the coarse counts move along the row; the chosen
                    // bin's sixteen counts are summed afresh from the window's column histograms
                    // (the 256 counts moved at every output took more than sixteen registers and
                    // went through the stack).
                    __m256i hc = _mm256_setzero_si256();
                    u8* out = row_at(dst, dstep, y) + s64(x0) * C + ch;
                    for (int c = 0; c < mw; ++c) hc = _mm256_add_epi16(hc, wide16(coarse[c]));
                    for (int x = 0;; ++x) {
                        s32 before = 0, before2 = 0;
                        const int bin = first_past16(hc, k, &before);
                        const u8* b = &col[x][16 * bin];
                        __m256i f0 = wide16(b), f1 = _mm256_setzero_si256();
                        int c = 1;
                        for (; c + 1 < mw; c += 2) {
                            f0 = _mm256_add_epi16(f0, wide16(b + 256 * c));
                            f1 = _mm256_add_epi16(f1, wide16(b + 256 * (c + 1)));
                        }
                        if (c < mw) f0 = _mm256_add_epi16(f0, wide16(b + 256 * c));
                        const int v = first_past16(_mm256_add_epi16(f0, f1), k - before, &before2);
                        out[s64(x) * C] = u8(16 * bin + v);
                        if (x + 1 == sw) break;
                        hc = _mm256_add_epi16(hc, _mm256_sub_epi16(wide16(coarse[x + mw]), wide16(coarse[x])));
                    }
                    (void)wide;
                    (void)hist;
#else
                    __m512i h[8];
                    __m256i hc = _mm256_setzero_si256();
                    for (int q = 0; q < 8; ++q) h[q] = _mm512_setzero_si512();
                    for (int c = 0; c < mw; ++c) {
                        for (int q = 0; q < 8; ++q) h[q] = _mm512_add_epi16(h[q], wide(&col[c][32 * q]));
                        hc = _mm256_add_epi16(hc, wide16(coarse[c]));
                    }
                    u8* out = row_at(dst, dstep, y) + s64(x0) * C + ch;
                    for (int x = 0;; ++x) {
                        for (int q = 0; q < 8; ++q) _mm512_store_si512(&hist[32 * q], h[q]);
                        s32 before = 0, before2 = 0;
                        const int bin = first_past(_mm512_cvtepu16_epi32(hc), k, &before);
                        const int v = first_past(_mm512_cvtepu16_epi32(_mm256_load_si256(
                                                     reinterpret_cast<const __m256i*>(&hist[16 * bin]))),
                                                 k - before, &before2);
                        out[s64(x) * C] = u8(16 * bin + v);
                        if (x + 1 == sw) break;
                        for (int q = 0; q < 8; ++q)
                            h[q] = _mm512_add_epi16(h[q], _mm512_sub_epi16(wide(&col[x + mw][32 * q]), wide(&col[x][32 * q])));
                        hc = _mm256_add_epi16(hc, _mm256_sub_epi16(wide16(coarse[x + mw]), wide16(coarse[x])));
                    }
#endif
                }
            }
        return true;
    }

    // Other types: the window's keys gathered into the scratch area and selected there.
    static void gather_row(const Rows& r, T* out, int W, const Geometry& g, void* scratch) {
        const int mw = g.mw, mh = g.mh, n = mw * mh, k = n >> 1;
        Key* keys = static_cast<Key*>(scratch);
        for (int c = 0; c < (A ? 3 : C); ++c)
            for (int x = 0; x < W; ++x) {
                int t = 0;
                for (int j = 0; j < mh; ++j) {
                    const Any<T>* p = reinterpret_cast<const Any<T>*>(r.row(j)) + s64(x) * C + c;
                    for (int i = 0; i < mw; ++i) keys[t++] = KT::key(T(p[s64(i) * C]));
                }
                std::nth_element(keys, keys + k, keys + n);
                reinterpret_cast<Any<T>*>(out)[s64(x) * C + c] = KT::value(keys[k]);
            }
    }

    // R output rows (1 or 2) of a mask class with networks: in[j] is window row j of the first
    // output row (MH + R - 1 rows), out[r] output row r. The row is cut into chunks; in each,
    // every column of the windows is sorted once (two output rows share the sorting of their
    // MH - 1 common rows) into cols, and every output register merges the MW columns it reads
    // there.
    template <int MW, int MH, int R>
    static void net_rows(const u8* const* in, T* const* out, int W) {
        using CN = ColumnNet<MW, MH, R>;
        using MN = MergeNet<MW, MH>;
        constexpr int kChunk = 2048 / ES;                       // outputs' elements of a chunk
        constexpr int kPad = (MW - 1) * C;                      // window elements beyond them
        constexpr int kCols = kChunk + ((kPad + L - 1) / L) * L;  // column elements of a chunk
        constexpr int kAhead = 1024;                          // bytes read ahead of the loads
        alignas(64) Key cols[R][MH][kCols];
        const s64 E = s64(W) * C;
        const u64 colour = colour_lanes();
        for (s64 x0 = 0; x0 < E; x0 += kChunk) {
            const s64 nout = std::min<s64>(kChunk, E - x0), nin = nout + kPad;
            const s64 ncol = (nout + L - 1) / L * L + kPad;  // every element the merges read
            for (s64 i = 0; i < ncol; i += L) {
                const s64 left = nin - i;
                const u64 m = left >= L ? ~0ull >> (64 - L) : left > 0 ? _bzhi_u64(~0ull, unsigned(left)) : 0;
                __m512i v[CN::net.nslots > 0 ? CN::net.nslots : 1];
                each<MH + R - 1>([&](auto j) {
                    constexpr int s = CN::net.in[decltype(j)::value];
                    if constexpr (s >= 0) {
                        const u8* p = in[decltype(j)::value] + (x0 + i) * ES;
                        _mm_prefetch(reinterpret_cast<const char*>(p) + kAhead, _MM_HINT_T0);
                        v[s] = KT::key(KT::load(p, m));
                    }
                });
                net::run<CN, KT>(v);
                each<R * MH>([&](auto o) {
                    constexpr int s = CN::net.out[decltype(o)::value];
                    if constexpr (s >= 0)
                        _mm512_store_si512(&cols[decltype(o)::value / MH][decltype(o)::value % MH][i], v[s]);
                });
            }
            for (int r = 0; r < R; ++r)
                for (s64 x = 0; x < nout; x += L) {
                    const u64 m = nout - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(nout - x));
                    __m512i v[MN::net.nslots];
                    each<MW * MH>([&](auto q) {
                        constexpr int s = MN::net.in[decltype(q)::value];
                        constexpr int c = decltype(q)::value / MH, k = decltype(q)::value % MH;
                        if constexpr (s >= 0) v[s] = _mm512_loadu_si512(&cols[r][k][x + c * C]);
                    });
                    net::run<MN, KT>(v);
                    _mm_prefetch(reinterpret_cast<const char*>(out[r] + x0 + x) + kAhead, _MM_HINT_T0);
                    KT::store(out[r] + x0 + x, m & colour, KT::value(v[MN::net.out[0]]));
                }
        }
    }

    // The same for the 3x3 square (its columns reach at most one register beyond an output
    // register's, and for bytes less than 16 elements): the sorted columns of two neighbouring
    // registers stay in registers, and a column c pixels right is taken from the pair by a
    // two-register permute (bytes: a lane shift and a byte align).
    template <int MW, int MH>
    static constexpr bool kInRegisters = (ES >= 2 ? (MW - 1) * C <= L : (MW - 1) * C < 16) && MW == 3 && MH == 3;
    // Elements N .. N + L - 1 of the pair (a, b).
    template <int N>
    static __m512i shift(__m512i a, __m512i b) {
#ifdef ZOT_EMULATED_AVX512
        // The emulated aligns and word permutes gather through index vectors (simd/pair_bytes.h);
        // from byte 32 on, the pair starts at a's upper half (a plain choice of halves at 32).
        if constexpr (N * ES < 32) {
            return pair_bytes_from<N * ES>(a, b);
        } else if constexpr (N * ES < 64) {
            const __m256i b0 = _mm512_castsi512_si256(b);
            const __m512i mid = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_extracti64x4_epi64(a, 1)), b0, 1);
            if constexpr (N * ES == 32) return mid;
            else return pair_bytes_from<N * ES - 32>(mid, _mm512_castsi256_si512(_mm512_extracti64x4_epi64(b, 1)));
        }
#endif
        if constexpr (ES == 1) {  // bytes N .. N + 15 of each lane and the next (N < 16)
            return _mm512_alignr_epi8(_mm512_alignr_epi64(b, a, 2), a, N);
        } else if constexpr (ES == 2) {
            const __m512i i = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                               15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
            return _mm512_permutex2var_epi16(a, _mm512_add_epi16(i, _mm512_set1_epi16(short(N))), b);
        } else if constexpr (ES == 4) {
            return _mm512_alignr_epi32(b, a, N);
        } else {
            return _mm512_alignr_epi64(b, a, N);
        }
    }
#ifdef ZOT_EMULATED_AVX512
    // The portable build's keys in 256-bit registers: its 512-bit registers are two halves each,
    // and the sorted columns of two of them and of two output rows did not fit its sixteen
    // registers. The same order and exchanges, eight (16, 32) elements at a time; floats by signed
    // keys (the unsigned keys with the sign bit flipped, so the same order): the magnitude bits
    // of a negative value flipped, which also turns a key back into its value.
    struct Keys8 {
        static __m256i key(__m256i v) {
            if constexpr (std::is_same_v<T, f32>) {
                // The flipped bits chosen by the sign bit itself.
                const __m256 f = _mm256_castsi256_ps(v);
                return _mm256_castps_si256(_mm256_blendv_ps(f, _mm256_xor_ps(f, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))), f));
            } else {
                return v;
            }
        }
        static __m256i value(__m256i k) { return key(k); }
        static __m256i min(__m256i a, __m256i b) {
            if constexpr (std::is_same_v<T, u8>) return _mm256_min_epu8(a, b);
            else if constexpr (std::is_same_v<T, u16>) return _mm256_min_epu16(a, b);
            else if constexpr (std::is_same_v<T, s16>) return _mm256_min_epi16(a, b);
            else return _mm256_min_epi32(a, b);
        }
        static __m256i max(__m256i a, __m256i b) {
            if constexpr (std::is_same_v<T, u8>) return _mm256_max_epu8(a, b);
            else if constexpr (std::is_same_v<T, u16>) return _mm256_max_epu16(a, b);
            else if constexpr (std::is_same_v<T, s16>) return _mm256_max_epi16(a, b);
            else return _mm256_max_epi32(a, b);
        }
    };
    // reg_rows over 256-bit registers (no alpha, elements of up to four bytes), every output of
    // the row: those whose loads lie wholly in the row straight from the rows, the last ones (and
    // the whole of a row narrower than two registers) from zero-padded copies of the rows' last
    // elements, their results copied out. Returns the end of the row.
    template <int MW, int MH, int R>
    static s64 reg_rows8(const u8* const* in, T* const* out, s64 E, s64 nin) {
        if constexpr (A || ES == 8 || (MW - 1) * C * ES > 32) {
            return 0;
        } else {
            using CN = ColumnNet<MW, MH, R>;
            using MN = MergeNet<MW, MH>;
            constexpr int L8 = 32 / ES;
            // masked: (32-bit elements) the lanes from element nin on are not read and are zero,
            // as in the zero-padded copies below.
            auto columns = [&](const u8* const* rows, s64 i, __m256i* p, auto ahead, auto masked) {
                __m256i v[CN::net.nslots > 0 ? CN::net.nslots : 1];
                __m256i lanes;
                if constexpr (std::decay_t<decltype(masked)>::value)
                    lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(std::clamp<s64>(nin - i, 0, L8))),
                                               _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                each<MH + R - 1>([&](auto j) {
                    constexpr int s = CN::net.in[decltype(j)::value];
                    if constexpr (s >= 0) {
                        const u8* q = rows[decltype(j)::value] + i * ES;
                        if constexpr (std::decay_t<decltype(ahead)>::value) _mm_prefetch(reinterpret_cast<const char*>(q) + 1024, _MM_HINT_T0);
                        if constexpr (std::decay_t<decltype(masked)>::value)
                            v[s] = Keys8::key(_mm256_maskload_epi32(reinterpret_cast<const int*>(q), lanes));
                        else
                            v[s] = Keys8::key(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)));
                    }
                });
                net::run<CN, Keys8>(v);
                each<R * MH>([&](auto o) {
                    constexpr int s = CN::net.out[decltype(o)::value];
                    if constexpr (s >= 0) p[decltype(o)::value] = v[s];
                });
            };
            // The result of output row r from the sorted columns of two neighbouring registers.
            auto merge = [&](const __m256i* p0, const __m256i* p1, auto rc) {
                constexpr int r = decltype(rc)::value;
                __m256i v[MN::net.nslots];
                each<MW * MH>([&](auto q) {
                    constexpr int s = MN::net.in[decltype(q)::value];
                    constexpr int c = decltype(q)::value / MH, k = decltype(q)::value % MH;
                    if constexpr (s >= 0) v[s] = pair_bytes<c * C * ES, true>(p0[r * MH + k], p1[r * MH + k]);
                });
                net::run<MN, Keys8>(v);
                return Keys8::value(v[MN::net.out[0]]);
            };
            __m256i p0[R * MH], p1[R * MH];
            s64 x = 0;
            if (E >= L8 && nin >= 2 * L8) {
                columns(in, 0, p0, std::true_type{}, std::false_type{});
                // Two steps a turn, the two registers' sorted columns taking turns as the left one.
                for (; x + 2 * L8 <= E && x + 3 * L8 <= nin; x += 2 * L8) {
                    columns(in, x + L8, p1, std::true_type{}, std::false_type{});
                    each<R>([&](auto r) {
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[decltype(r)::value] + x), merge(p0, p1, r));
                    });
                    columns(in, x + 2 * L8, p0, std::true_type{}, std::false_type{});
                    each<R>([&](auto r) {
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[decltype(r)::value] + x + L8), merge(p1, p0, r));
                    });
                }
                for (; x + L8 <= E && x + 2 * L8 <= nin; x += L8) {
                    columns(in, x + L8, p1, std::true_type{}, std::false_type{});
                    each<R>([&](auto r) {
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[decltype(r)::value] + x), merge(p0, p1, r));
                    });
                    each<R * MH>([&](auto q) { p0[decltype(q)::value] = p1[decltype(q)::value]; });
                }
            }
            // The row's last outputs from the registers of window elements from element i0 of
            // rows, E - x outputs (at most two output registers), their results copied out.
            auto last = [&](const u8* const* rows, s64 i0, auto masked) {
                alignas(32) T res[R][2 * L8];
                columns(rows, i0, p0, std::false_type{}, masked);
                for (s64 i = 0; i < E - x; i += L8) {
                    columns(rows, i0 + i + L8, p1, std::false_type{}, masked);
                    each<R>([&](auto r) {
                        _mm256_store_si256(reinterpret_cast<__m256i*>(&res[decltype(r)::value][i]), merge(p0, p1, r));
                    });
                    each<R * MH>([&](auto q) { p0[decltype(q)::value] = p1[decltype(q)::value]; });
                }
                for (int r = 0; r < R; ++r)
                    copy_short(reinterpret_cast<const u8*>(res[r]), reinterpret_cast<u8*>(out[r] + x), size_t(E - x) * ES);
            };
            if (x < E) {
                // Fewer than two registers of window elements are left (fewer than one output
                // register, or the row's last (MW - 1) * C elements reached), so at most two
                // output registers read three registers of window elements. 32-bit elements
                // are read from the rows by masked loads; others from zero-padded copies of the
                // rows' last elements, which give the same registers (the copies' stores and the
                // loads that span them took about a tenth of a 256-column 32f image's time,
                // most of it in its one-column side bands).
                if constexpr (ES == 4) {
                    last(in, x, std::true_type{});
                } else {
                    alignas(32) u8 tail[MH + R - 1][3 * 32];
                    const u8* rows[MH + R - 1];
                    const size_t bytes = size_t(nin - x) * ES;
                    each<MH + R - 1>([&](auto j) {
                        constexpr int k = decltype(j)::value;
                        rows[k] = tail[k];
                        if constexpr (CN::net.in[k] >= 0) {
                            std::memset(tail[k], 0, sizeof tail[k]);
                            copy_short(in[k] + x * ES, tail[k], bytes);
                        }
                    });
                    last(rows, 0, std::false_type{});
                }
            }
            return E;
        }
    }
#endif
    template <int MW, int MH, int R>
    static void reg_rows(const u8* const* in, T* const* out, int W) {
        using CN = ColumnNet<MW, MH, R>;
        using MN = MergeNet<MW, MH>;
        const s64 E = s64(W) * C, nin = E + (MW - 1) * C;
        const u64 colour = colour_lanes();
        auto mask = [](s64 left) {
            return left >= L ? ~0ull >> (64 - L) : left > 0 ? _bzhi_u64(~0ull, unsigned(left)) : 0ull;
        };
        // Sorted columns of the register at element i: p[r * MH + k], rank k of output row r.
        auto columns = [&](s64 i, __m512i* p) {
            const u64 m = mask(nin - i);
            __m512i v[CN::net.nslots > 0 ? CN::net.nslots : 1];
            each<MH + R - 1>([&](auto j) {
                constexpr int s = CN::net.in[decltype(j)::value];
                if constexpr (s >= 0) {
                    const u8* q = in[decltype(j)::value] + i * ES;
                    _mm_prefetch(reinterpret_cast<const char*>(q) + 1024, _MM_HINT_T0);
                    v[s] = KT::key(KT::load(q, m));
                }
            });
            net::run<CN, KT>(v);
            each<R * MH>([&](auto o) {
                constexpr int s = CN::net.out[decltype(o)::value];
                if constexpr (s >= 0) p[decltype(o)::value] = v[s];
            });
        };
        __m512i p0[R * MH], p1[R * MH];
        s64 x = 0;
#ifdef ZOT_EMULATED_AVX512
        x = reg_rows8<MW, MH, R>(in, out, E, nin);
        if (x == E) return;
#endif
        columns(x, p0);
        for (; x < E; x += L) {
            const u64 m = mask(E - x);
            columns(x + L, p1);
            for (int r = 0; r < R; ++r) {
                __m512i v[MN::net.nslots];
                each<MW * MH>([&](auto q) {
                    constexpr int s = MN::net.in[decltype(q)::value];
                    constexpr int c = decltype(q)::value / MH, k = decltype(q)::value % MH;
                    if constexpr (s >= 0) {
                        if constexpr (c == 0)
                            v[s] = p0[r * MH + k];
                        else
                            v[s] = shift<c * C>(p0[r * MH + k], p1[r * MH + k]);
                    }
                });
                net::run<MN, KT>(v);
                KT::store(out[r] + x, m & colour, KT::value(v[MN::net.out[0]]));
            }
            for (int q = 0; q < R * MH; ++q) p0[q] = p1[q];
        }
    }

    template <int MW, int MH, int R>
    static void class_rows(const u8* const* in, T* const* out, int W) {
        if constexpr (kInRegisters<MW, MH>)
            reg_rows<MW, MH, R>(in, out, W);
        else
            net_rows<MW, MH, R>(in, out, W);
    }

    // The window rows of an output row, or of two neighbouring ones.
    static void row_pointers(const Rows& r, int n, const u8** p) {
        for (int j = 0; j < n; ++j) p[j] = r.row(j);
    }

    // Two output rows at once: r reaches mh + 1 rows, out0 is the row of windows r.row(0 ..),
    // out1 the row below. False (nothing written) where the mask has no class of this form.
    static bool row_pair(const Rows& r, T* out0, T* out1, int W, const Geometry& g) {
        const u8* p[kVectorMax + 1];
        T* o[2] = {out0, out1};
        return with_class(g.mw, g.mh, [&](auto k) {
            using K = decltype(k);
            row_pointers(r, K::mh + 1, p);
            class_rows<K::mw, K::mh, 2>(p, o, W);
        });
    }

    static void row(const Rows& r, T* out, int W, const Geometry& g, void* scratch) {
        const u8* p[kVectorMax];
        if (with_class(g.mw, g.mh, [&](auto k) {
                using K = decltype(k);
                row_pointers(r, K::mh, p);
                class_rows<K::mw, K::mh, 1>(p, &out, W);
            }))
            return;
        if (g.mw * g.mh <= kVectorMax)
            vector_row(r, out, W, g);
        else if constexpr (std::is_same_v<T, u8>)
            histogram_row(r, out, W, g);
        else
            gather_row(r, out, W, g, scratch);
    }
};

// --- Sizes ---------------------------------------------------------------------------------------

inline s64 r32(s64 v) { return (v + 31) & ~s64(31); }
inline s64 r16(s64 v) { return (v + 15) & ~s64(15); }
inline s64 clamp63(__int128 v) { return v > INT64_MAX ? INT64_MAX : s64(v); }

// A mask with a kernel of its own: both sides at most 5, and one wide, one high or square.
inline bool fixed_mask(int mw, int mh) {
    return mw <= 5 && mh <= 5 && (mw == 1 || mh == 1 || mw == mh);
}

// The any-mask kernel's work area of one channel.
inline s64 kernel_bytes(int mw, int mh, int es) {
    if (fixed_mask(mw, mh)) return 0;
    const s64 a = s64(mw) * mh;
    if (es != 4) return r32(4 * es * a);
    s64 base;
    if (mw == 1 || mh == 1)
        base = 4 * a;
    else if (a < 625)
        base = 4 * r16(std::max(mw, mh)) + 12 * r16(a);
    else
        base = 8 * r16(a) + 28672;
    if (a >= 51 && a <= 624) {
        int radix = 0;
        rows::sort_radix_buffer_size(int(a), DataType32f, &radix);
        base += radix;
    }
    return r32(base);
}

// The strip case: the mask strictly smaller than the region on both axes.
inline bool strip_case(ImageSize roi, int mw, int mh) { return mw < roi.width && mh < roi.height; }

// One channel, every region in bytes: strips (the largest bordered strip), scratch (the kernel's
// work area), saved (the in-place band rows, or the whole bordered copy) and extra (the filtered
// top, bottom, left and right bands kept until the inner block is done).
inline FilterLayout layout_c1(ImageSize roi, int mw, int mh, int es) {
    using W = __int128;
    const W w = roi.width, h = roi.height, hw = mw / 2, hh = mh / 2;
    auto up = [](W v) { return (v + 31) & ~W(31); };
    FilterLayout l{};
    l.scratchBytes = kernel_bytes(mw, mh, es);
    l.scratchFirst = false;
    if (strip_case(roi, mw, mh)) {
        l.stripBytes = clamp63(up(std::max((w + mw - 1) * (mh + hh) * es, (mw + hw) * (h + mh - 1) * es)));
        l.savedBytes = clamp63(2 * mh * up(w * es));
        l.extraBytes = clamp63(2 * up(w * hh * es) + 2 * up(h * hw * es));
    } else {
        l.stripBytes = 0;
        l.savedBytes = clamp63(up((w + mw - 1) * (h + mh - 1) * es));
        l.extraBytes = 0;
    }
    return l;
}

// Three or four channels (n), 8u, 16u, 16s: one bordered strip (strip case) or the bordered copy
// (whole-copy case) of n-element pixels, and the 16-bit any-mask's keys.
inline FilterLayout layout_cn(ImageSize roi, int mw, int mh, int es, int n) {
    using W = __int128;
    const W w = roi.width, h = roi.height, hw = mw / 2, hh = mh / 2;
    FilterLayout l{};
    l.scratchFirst = false;
    l.scratchBytes = es == 2 && !fixed_mask(mw, mh) ? 8 * s64(mw) * mh : 0;
    l.extraBytes = 0;
    if (strip_case(roi, mw, mh)) {
        const W t = n * std::max((w + mw - 1) * (mh + hh - 1), (mw + hw - 1) * (h + mh - 1));
        l.stripBytes = clamp63((t * es + 31) & ~W(31));
        l.savedBytes = 0;
    } else {
        l.stripBytes = 0;
        l.savedBytes = clamp63((W(n) * (w + mw - 1) * (h + mh - 1) * es + 31) & ~W(31));
    }
    return l;
}

// An odd mask of positive sides.
inline bool mask_ok(ImageSize mask) {
    return mask.width >= 1 && mask.height >= 1 && (mask.width & 1) && (mask.height & 1);
}

// Chk, here and in the entries below: the argument checks in their order (engine::Checks, as the
// family table states them).
template <class Chk>
inline StatusCode buffer_size(ImageSize roi, ImageSize mask, DataTypeCode dt, int ch, int* p) {
    engine::CheckArgsF a(roi);
    a.pointers = {p};
    a.mask_ok = mask_ok(mask);
    a.channels_ok = ch == 1 || ch == 3 || ch == 4;
    a.type_ok = dt == DataType8u || dt == DataType16u || dt == DataType16s || (ch == 1 && dt == DataType32f);
    if (StatusCode st = Chk::run(a)) return st;
    const int es = dt == DataType8u ? 1 : dt == DataType32f ? 4 : 2;
    const s64 total = filt::layout_total(ch == 1 ? layout_c1(roi, mask.width, mask.height, es)
                                                 : layout_cn(roi, mask.width, mask.height, es, ch));
    if (!fits31(total)) {
        *p = 0;
        return StatusSizeOverflow;
    }
    *p = int(total);
    return StatusOk;
}

// --- The kernel class of the bordered driver -------------------------------------------------------

#ifdef ZOT_EMULATED_AVX512
// The portable build's 32f 3x3 medians of a band of at most four columns and at least 16 rows (an
// edge band's columns), filtered transposed (bands.cpp): its window columns as rows, so that the
// rows' kernels take the band's height in their steps, where a band row of one or two outputs
// took a row's whole set-up and a last step from copies. The median of a window is the same
// value whichever way its nine values are read.
ZOT_HIDDEN void band_3x3_32f(const f32* win, s64 wstep, f32* dst, s64 dstep, int W, int H, const Geometry& g);
#endif

// One channel filters in place (equal pointers) in the order that saves filtered bands; three and
// four channels have no room for it and always take the out-of-place order.
template <class T, int C_ = 1, bool A_ = false>
struct Kernel {
    using Elem = T;
    static constexpr int C = C_;
    static constexpr bool A = A_;
    static constexpr filt::InPlace kInPlaceOrder = C == 1 ? filt::InPlace::SaveBands : filt::InPlace::None;
    static constexpr int ES = int(sizeof(T));
    using E = Engine<T, C, A>;

    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        return C == 1 ? layout_c1(roi, g.mw, g.mh, ES) : layout_cn(roi, g.mw, g.mh, ES, C);
    }
    static void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry& g,
                    void* scratch) {
        if constexpr (std::is_same_v<T, u8>) {
            if (g.mw * g.mh > kVectorMax && E::histogram_block(win, wstep, dst, dstep, W, H, g)) return;
        }
#ifdef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, f32> && C == 1 && !A)
            if (W <= 4 && H >= 16 && g.mw == 3 && g.mh == 3) return band_3x3_32f(win, wstep, dst, dstep, W, H, g);
#endif
        int y = 0;
        for (; y + 1 < H; y += 2)
            if (!E::row_pair(Rows{reinterpret_cast<const u8*>(row_at(win, wstep, y)), wstep, 0, 0},
                             row_at(dst, dstep, y), row_at(dst, dstep, y + 1), W, g))
                break;
        for (; y < H; ++y)
            E::row(Rows{reinterpret_cast<const u8*>(row_at(win, wstep, y)), wstep, 0, 0},
                           row_at(dst, dstep, y), W, g, scratch);
    }
    // In place: a ring of mh rows of the block's windows (W + mw - 1 pixels each) holds the source
    // rows that outputs already written have replaced.
    template <class WB>
    static void in(T* img, s64 step, int W, int H, const Geometry& g, void* scratch, void* ring, WB) {
        if (H <= 0 || W <= 0) return;
        const int BW = W + g.mw - 1, mh = g.mh;
        const s64 pitch = s64(BW) * C * ES;
        u8* rg = static_cast<u8*>(ring);
        auto src_row = [&](int y) { return reinterpret_cast<const u8*>(row_at(img, step, y) - s64(g.ax) * C); };
        for (int j = 0; j < mh - 1; ++j) std::memcpy(rg + s64(j) * pitch, src_row(j - g.ay), size_t(pitch));
        for (int y = 0; y < H; ++y) {
            const int r = y + mh - 1;  // ring index of the row entering: image row y + ry
            std::memcpy(rg + s64(r % mh) * pitch, src_row(y + g.ry), size_t(pitch));
            E::row(Rows{rg, pitch, y % mh, mh}, row_at(img, step, y), W, g, scratch);
        }
    }
};

// --- Entries ---------------------------------------------------------------------------------------

// The border words the entries accept: 0xF0, or the replicate or constant kind with any in-memory
// flags.
inline bool border_ok(BorderType border) {
    const unsigned u = unsigned(border);
    const int kind = filt::border_kind(border);
    return u <= 0xFF && (u == unsigned(BorderAllInMemory) || kind == BorderReplicate || kind == BorderConstant);
}

// What the entries' checks test; the steps are whole elements for 16u, 16s and 32f (one channel).
template <class T>
inline engine::CheckArgsF entry_args(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                                     BorderType border, const u8* buf) {
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst, buf};
    a.units = {{ss, s64(sizeof(T))}, {ds, s64(sizeof(T))}};
    a.mask_ok = mask_ok(mask);
    a.border_ok = border_ok(border);
    return a;
}

template <class T, class Chk>
StatusCode border_c1(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                     BorderType border, T value, u8* buf) {
    if (StatusCode st = Chk::run(entry_args(src, ss, dst, ds, roi, mask, border, buf))) return st;
    const unsigned u = unsigned(border);
    if (mask.width == 1 && mask.height == 1) {
        if (static_cast<const void*>(src) != static_cast<const void*>(dst))
            filt::Strips<T, 1, false>::copy(src, ss, dst, ds, roi.width, roi.height);
        return StatusOk;
    }
    unsigned b = u;
    if (mask.width == 1) b |= BorderLeftInMemory | BorderRightInMemory;
    if (mask.height == 1) b |= BorderTopInMemory | BorderBottomInMemory;
    if (!fits31(filt::layout_total(layout_c1(roi, mask.width, mask.height, int(sizeof(T))))))
        return StatusSizeOverflow;
    return filt::BorderedDriver<Kernel<T>>::filter(src, ss, dst, ds, roi, Geometry::centred(mask),
                                                   BorderType(b), &value, buf);
}

// Three and four channels: the border values are an array (3 for C3 and AC4, 4 for C4).
template <class T, int C, bool A, class Chk>
StatusCode border_cn(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                     BorderType border, const T* values, u8* buf) {
    const unsigned u = unsigned(border);
    const int kind = filt::border_kind(border);
    engine::CheckArgsF a = entry_args(src, ss, dst, ds, roi, mask, border, buf);
    a.builds = u != unsigned(BorderAllInMemory) && kind == BorderConstant;
    a.values = values;
    if (StatusCode st = Chk::run(a)) return st;
    const filt::BorderRecord<T, C, A> rec(values, u != unsigned(BorderAllInMemory) && kind == BorderConstant);
    if (mask.width == 1 && mask.height == 1) {
        if (static_cast<const void*>(src) != static_cast<const void*>(dst))
            filt::Strips<T, C, A>::copy(src, ss, dst, ds, roi.width, roi.height);
        return StatusOk;
    }
    unsigned b = u;
    if (mask.width == 1) b |= BorderLeftInMemory | BorderRightInMemory;
    if (mask.height == 1) b |= BorderTopInMemory | BorderBottomInMemory;
    if (!fits31(filt::layout_total(layout_cn(roi, mask.width, mask.height, int(sizeof(T)), C))))
        return StatusSizeOverflow;
    return filt::BorderedDriver<Kernel<T, C, A>>::filter(src, ss, dst, ds, roi,
                                                         Geometry::centred(mask), BorderType(b),
                                                         rec.v, buf);
}

}  // namespace zot::median
