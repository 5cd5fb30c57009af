// Box filter internals: the work-buffer layout and the block kernels (out of place and in place)
// that the bordered-filter driver (filter/driver/bordered.h) runs over the inner block and the
// edge bands.
//
// Integer images: window sums are exact integers (32-bit lanes while the mask area times the
// largest element fits, 64-bit otherwise), converted once to single precision and multiplied by
// the single-precision reciprocal of the area. 8u and 16-bit one- and three-channel results round
// in the current rounding mode; 16-bit four-channel and alpha results round halves up through one
// fused multiply-add and saturate. 8u images without alpha, in round-to-nearest, with masks up
// to 8 wide and areas up to 255, sum in 16-bit lanes and take the same means by an integer
// division checked equal to that rule over every sum (Rows8). Floating-point images: every
// output is
//   (((+0 + V[x]) + V[x + C]) + ... ) * r,  V[e] = ((+0 + row0[e]) + row1[e]) + ...
// so the same pixels give the same result wherever a block starts; every sum's first operand is
// the running sum, as written, so where two NaNs meet a pixel keeps the topmost NaN of the
// leftmost window column that has one, in both builds.
#pragma once

// GCC 12 reports the undefined upper halves inside the widening intrinsics as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "simd/access.h"
#include "filter/driver/bordered.h"
#include "filter/window/window.h"
#include "simd/rules.h"
#ifdef ZOT_EMULATED_AVX512
#include "simd/emulated/masked_avx2.h"
#endif
#include "zotip/types.h"

namespace zot::box {

// --- Mask geometry and work-buffer layout ------------------------------------------------------

using filt::FilterLayout;
using filt::Geometry;

// The four areas of the box filter's work buffer for an element type (its data type code) and a
// channel count: the border strips, the column sums (the kernels' scratch area), the saved rows of
// the in-place order (or the small-region copy) and the row pointers.
FilterLayout layout(ImageSize roi, ImageSize mask, int dataType, int channels);
// Size that the one-, three- and four-channel 32f path reserves; -1 when its strip cannot be
// formed (more than 0x7fffffff pixels).
s64 size_32f(ImageSize roi, ImageSize mask, int channels);
// Size of the work buffer that the size query reports, or -1 when it does not fit in 31 bits.
s64 buffer_size(ImageSize roi, ImageSize mask, int dataType, int channels);

// --- Vector helpers ----------------------------------------------------------------------------

template <class T>
inline T* align_up(void* p, std::uintptr_t a) {
    return reinterpret_cast<T*>((reinterpret_cast<std::uintptr_t>(p) + a - 1) & ~(a - 1));
}

inline __mmask16 tail16(s64 n) { return n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1); }

inline __m512i load16(const u8* p, __mmask16 m) {
    return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p));
}
inline __m512i load16(const u16* p, __mmask16 m) {
    return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p));
}
inline __m512i load16(const s16* p, __mmask16 m) {
    return _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p));
}
// Stores of a lane mask: plain stores for whole vectors (masked stores of whole vectors are slow
// on some processors), masked stores for partial ones.
inline void store16(u8* p, __mmask16 m, __m512i v) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build narrows by halves (max with 0, then the unsigned saturating packs: the
    // same bytes) and stores the colour bytes of four-byte pixels as a word and a byte each (its
    // masked byte store sorts the selected bytes out anew for every register).
    if (m == 0xFFFF || m == 0x7777) {
        const __m256i z = _mm256_setzero_si256();
        const __m256i lo = _mm256_max_epi32(zot_emu::half<__m256i>(v, 0), z), hi = _mm256_max_epi32(zot_emu::half<__m256i>(v, 1), z);
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
        const __m128i r = _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
        if (m == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r);
            return;
        }
        const u64 a = u64(_mm_cvtsi128_si64(r)), b = u64(_mm_extract_epi64(r, 1));
        auto colour = [p](int i, u64 x) {
            const u16 c01 = u16(x);
            std::memcpy(p + 4 * i, &c01, 2);
            p[4 * i + 2] = u8(x >> 16);
        };
        colour(0, a), colour(1, a >> 32), colour(2, b), colour(3, b >> 32);
        return;
    }
#endif
    const __m128i r = _mm512_cvtusepi32_epi8(_mm512_max_epi32(v, _mm512_setzero_si512()));
    if (m == 0xFFFF)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r);
    else
        _mm_mask_storeu_epi8(p, m, r);
}
#ifdef ZOT_EMULATED_AVX512
// Kept inline in the portable build, where the colour stores made it too large for the compiler
// to inline on its own and every call passed the register through memory.
__attribute__((always_inline))
#endif
inline void store16(u16* p, __mmask16 m, __m512i v) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build stores the colour words of four-word pixels, narrowed by halves (max
    // with 0, then the unsigned saturating pack: the same words), as a pair and a word each (its
    // masked word store sorts the selected words out anew for every register).
    if (m == 0x7777) {
        const __m256i z = _mm256_setzero_si256();
        const __m256i lo = _mm256_max_epi32(zot_emu::half<__m256i>(v, 0), z), hi = _mm256_max_epi32(zot_emu::half<__m256i>(v, 1), z);
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
        auto colour = [p](int i, u64 x) {
            const u32 c01 = u32(x);
            const u16 c2 = u16(x >> 32);
            std::memcpy(p + 4 * i, &c01, 4);
            std::memcpy(p + 4 * i + 2, &c2, 2);
        };
        colour(0, u64(_mm256_extract_epi64(w, 0))), colour(1, u64(_mm256_extract_epi64(w, 1)));
        colour(2, u64(_mm256_extract_epi64(w, 2))), colour(3, u64(_mm256_extract_epi64(w, 3)));
        return;
    }
#endif
    const __m256i r = _mm512_cvtusepi32_epi16(_mm512_max_epi32(v, _mm512_setzero_si512()));
    if (m == 0xFFFF)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r);
    else
        _mm256_mask_storeu_epi16(p, m, r);
}
inline void store16(s16* p, __mmask16 m, __m512i v) {
    const __m256i r = _mm512_cvtsepi32_epi16(v);
    if (m == 0xFFFF)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r);
    else
        _mm256_mask_storeu_epi16(p, m, r);
}
inline void store16(s32* p, __mmask16 m, __m512i v) {
    if (m == 0xFFFF)
        _mm512_storeu_si512(p, v);
    else
        _mm512_mask_storeu_epi32(p, m, v);
}
inline void store16(f32* p, __mmask16 m, __m512 v) {
    if (m == 0xFFFF)
        _mm512_storeu_ps(p, v);
    else
        _mm512_mask_storeu_ps(p, m, v);
}

// 0, 1, ..., 31 in the 16-bit lanes.
inline __m512i lane_index16() {
    return _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                            13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// Calls f(std::integral_constant<int, i>) for i = 0 .. N - 1, so that arrays indexed by i stay
// in registers.
template <class F, int... I>
inline __attribute__((always_inline)) void unroll_seq(F& f, std::integer_sequence<int, I...>) {
    (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
inline __attribute__((always_inline)) void unroll(F f) {
    unroll_seq(f, std::make_integer_sequence<int, N>{});
}

// Lane mask of the elements a store may write: every lane, or all but alpha (every fourth).
template <bool A>
constexpr __mmask16 kLanes = A ? __mmask16(0x7777) : __mmask16(0xFFFF);

// Shifts the lanes of v up by S (lane i takes lane i - S, the first S lanes take 0).
template <int S>
inline __m512i lanes_up(__m512i v) {
    return _mm512_alignr_epi32(v, _mm512_setzero_si512(), 16 - S);
}
// Prefix sums with a stride of C lanes within one vector.
template <int C>
inline __m512i scan_stride(__m512i d) {
    if constexpr (C == 1) {
        d = _mm512_add_epi32(d, lanes_up<1>(d));
        d = _mm512_add_epi32(d, lanes_up<2>(d));
        d = _mm512_add_epi32(d, lanes_up<4>(d));
        d = _mm512_add_epi32(d, lanes_up<8>(d));
    } else if constexpr (C == 3) {
        d = _mm512_add_epi32(d, lanes_up<3>(d));
        d = _mm512_add_epi32(d, lanes_up<6>(d));
        d = _mm512_add_epi32(d, lanes_up<12>(d));
    } else {
        d = _mm512_add_epi32(d, lanes_up<4>(d));
        d = _mm512_add_epi32(d, lanes_up<8>(d));
    }
    return d;
}

// --- Rounding rules of the integer results -----------------------------------------------------

// Nearest: fl(S * r) converted in the current rounding mode. HalfUp: trunc(fma(S', r, 0.5)) on
// sums offset by 32768 per element for 16s (the offset is taken back afterwards).
template <class T, int C>
constexpr bool kHalfUp = sizeof(T) == 2 && C == 4;

template <class T, int C>
struct Mean {
    __m512 r;
    __m512i off;  // 32768 * area for 16s with halves up, else 0
    bool has_off;
    Mean(int area) {
        r = _mm512_set1_ps(1.0f / float(area));
        has_off = kHalfUp<T, C> && std::is_signed_v<T>;
        off = _mm512_set1_epi32(has_off ? 32768 * area : 0);
    }
#ifdef ZOT_EMULATED_AVX512
    // Kept inline in the portable build: out of line, every call passed its sums and result
    // through memory (a fifth of the 16-bit four-channel rows' time).
    __attribute__((always_inline))
#endif
    __m512i operator()(__m512i s) const {
        if constexpr (kHalfUp<T, C>) {
            __m512 f = _mm512_cvtepi32_ps(_mm512_add_epi32(s, off));
            __m512i v = _mm512_cvttps_epi32(_mm512_fmadd_ps(f, r, _mm512_set1_ps(0.5f)));
            if (has_off) v = _mm512_sub_epi32(v, _mm512_set1_epi32(32768));
            return v;
        } else {
            return _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(s), r));
        }
    }
};

// --- Integer block kernel ----------------------------------------------------------------------
//
// Column sums over the (W + mw - 1) x C elements of the window region, updated from row to row by
// the entering minus the leaving row; each output row is the sum of mw column sums a pixel apart.

template <class T, int C, bool A>
struct IntRows {
    const T* win;
    s64 wstep;
    int W, H, mw, mh;
    s32* col;
    s64 E, N;
    Mean<T, C> mean;

    IntRows(const T* w, s64 ws, int W_, int H_, int mw_, int mh_, void* scratch)
        : win(w), wstep(ws), W(W_), H(H_), mw(mw_), mh(mh_), col(static_cast<s32*>(scratch)),
          E(s64(W_ + mw_ - 1) * C), N(s64(W_) * C), mean(mw_ * mh_) {}

    const T* wrow(s64 i) const { return row_at(win, wstep, i); }

    // The column sums of the sliding-window core, in 32-bit lanes (exact: the kernel is chosen
    // only where the area times the largest magnitude stays below 2^31), alpha not read.
    void begin() { window::columns_start<kLanes<A>>(win, wstep, mh, E, col); }
    // Moves the column sums from window rows y .. y + mh - 1 to y + 1 .. y + mh.
    void next(int y) { window::columns_slide<kLanes<A>>(wrow(y + mh), wrow(y), E, col); }
    // Writes output row from the current column sums (alpha elements untouched).
    void row(T* out) const {
        const s64 span = s64(mw) * C;
#ifdef ZOT_EMULATED_AVX512
        if (mw <= 8) {
            narrow_row8(out, span);
            return;
        }
#endif
        if (mw <= 8) {
            s64 e = 0;
            for (; e + 64 <= N; e += 64) {
                const s32* q = col + e;
                __m512i a0 = _mm512_loadu_si512(q), a1 = _mm512_loadu_si512(q + 16),
                        a2 = _mm512_loadu_si512(q + 32), a3 = _mm512_loadu_si512(q + 48);
                for (s64 k = C; k < span; k += C) {
                    a0 = _mm512_add_epi32(a0, _mm512_loadu_si512(q + k));
                    a1 = _mm512_add_epi32(a1, _mm512_loadu_si512(q + k + 16));
                    a2 = _mm512_add_epi32(a2, _mm512_loadu_si512(q + k + 32));
                    a3 = _mm512_add_epi32(a3, _mm512_loadu_si512(q + k + 48));
                }
                store16(out + e, kLanes<A>, mean(a0));
                store16(out + e + 16, kLanes<A>, mean(a1));
                store16(out + e + 32, kLanes<A>, mean(a2));
                store16(out + e + 48, kLanes<A>, mean(a3));
            }
            for (; e < N; e += 16) {
                __mmask16 m = tail16(N - e);
                __m512i acc = _mm512_maskz_loadu_epi32(m, col + e);
                for (s64 k = C; k < span; k += C)
                    acc = _mm512_add_epi32(acc, _mm512_maskz_loadu_epi32(m, col + e + k));
                store16(out + e, m & kLanes<A>, mean(acc));
            }
            return;
        }
        // Wide masks: H[e + C] = H[e] + col[e + mw C] - col[e], as prefix sums within a vector.
#ifdef ZOT_EMULATED_AVX512
        wide_row8(out, span);
        return;
#endif
        __mmask16 m = tail16(N);
        __m512i prev = _mm512_maskz_loadu_epi32(m, col);
        for (s64 k = C; k < span; k += C)
            prev = _mm512_add_epi32(prev, _mm512_maskz_loadu_epi32(m, col + k));
        store16(out, m & kLanes<A>, mean(prev));
        alignas(64) static constexpr int idx_tab[16] = {
            16 - C + 0 % C,  16 - C + 1 % C,  16 - C + 2 % C,  16 - C + 3 % C,
            16 - C + 4 % C,  16 - C + 5 % C,  16 - C + 6 % C,  16 - C + 7 % C,
            16 - C + 8 % C,  16 - C + 9 % C,  16 - C + 10 % C, 16 - C + 11 % C,
            16 - C + 12 % C, 16 - C + 13 % C, 16 - C + 14 % C, 16 - C + 15 % C};
        const __m512i idx = _mm512_load_si512(idx_tab);
        for (s64 e = 16; e < N; e += 16) {
            m = tail16(N - e);
            __m512i lo = _mm512_maskz_loadu_epi32(m, col + e - C);
            __m512i hi = _mm512_maskz_loadu_epi32(m, col + e - C + span);
            __m512i d = scan_stride<C>(_mm512_sub_epi32(hi, lo));
            prev = _mm512_add_epi32(d, _mm512_permutexvar_epi32(idx, prev));
            store16(out + e, m & kLanes<A>, mean(prev));
        }
    }
#ifdef ZOT_EMULATED_AVX512
    // Mean's rule on eight sums, lane for lane.
    __attribute__((always_inline)) __m256i mean8(__m256i s, __m256 r) const {
        if constexpr (kHalfUp<T, C>) {
            const bool off = std::is_signed_v<T>;
            if (off) s = _mm256_add_epi32(s, _mm256_set1_epi32(32768 * mw * mh));
            __m256i v = _mm256_cvttps_epi32(_mm256_fmadd_ps(_mm256_cvtepi32_ps(s), r, _mm256_set1_ps(0.5f)));
            if (off) v = _mm256_sub_epi32(v, _mm256_set1_epi32(32768));
            return v;
        } else {
            return _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(s), r));
        }
    }
    // Eight means as elements in the low bytes, saturated as store16 saturates them (a mean of
    // bytes lies far below 2^15, where the signed word pack's saturation is the unsigned one).
    static __m128i narrow8(__m256i v) {
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        if constexpr (std::is_signed_v<T>) {
            return _mm_packs_epi32(lo, hi);
        } else {
            const __m128i w = _mm_packus_epi32(lo, hi);
            if constexpr (sizeof(T) == 2) return w;
            else return _mm_packus_epi16(w, w);
        }
    }
    // The first n (at most 8) elements of r at p, the alpha elements of an alpha layout left.
    __attribute__((always_inline)) static void put8(T* p, __m128i r, s64 n) {
        if constexpr (!A) {
            if (n == 8) {
                if constexpr (sizeof(T) == 1) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), r);
                else _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r);
                return;
            }
        }
        alignas(16) T t[16 / sizeof(T)];
        _mm_store_si128(reinterpret_cast<__m128i*>(t), r);
        if constexpr (A) {
            for (s64 i = 0; i < n; i += 4) std::memcpy(p + i, t + i, 3 * sizeof(T));
        } else {
            std::memcpy(p, t, size_t(n) * sizeof(T));
        }
    }
    // The narrow-mask row of the portable build: the same sums and means eight lanes a step in
    // 256-bit registers, four steps a pass so that the sums stay in registers; the row's last
    // elements under AVX2 lane masks (the column sums end mw - 1 pixels past them).
    void narrow_row8(T* out, s64 span) const {
        const __m256 r = _mm256_set1_ps(1.0f / float(mw * mh));
        auto load = [&](s64 i) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + i)); };
        s64 e = 0;
        for (; e + 32 <= N; e += 32) {
            __m256i a0 = load(e), a1 = load(e + 8), a2 = load(e + 16), a3 = load(e + 24);
            for (s64 k = C; k < span; k += C) {
                a0 = _mm256_add_epi32(a0, load(e + k));
                a1 = _mm256_add_epi32(a1, load(e + k + 8));
                a2 = _mm256_add_epi32(a2, load(e + k + 16));
                a3 = _mm256_add_epi32(a3, load(e + k + 24));
            }
            put8(out + e, narrow8(mean8(a0, r)), 8);
            put8(out + e + 8, narrow8(mean8(a1, r)), 8);
            put8(out + e + 16, narrow8(mean8(a2, r)), 8);
            put8(out + e + 24, narrow8(mean8(a3, r)), 8);
        }
        for (; e + 8 <= N; e += 8) {
            __m256i a = load(e);
            for (s64 k = C; k < span; k += C) a = _mm256_add_epi32(a, load(e + k));
            put8(out + e, narrow8(mean8(a, r)), 8);
        }
        if (e < N) {
            const __m256i q = zot_emu::avx2_masked::first<4>(N - e);
            __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(col + e), q);
            for (s64 k = C; k < span; k += C)
                a = _mm256_add_epi32(a, _mm256_maskload_epi32(reinterpret_cast<const int*>(col + e + k), q));
            put8(out + e, narrow8(mean8(a, r)), N - e);
        }
    }
    // Lanes of v up by S within eight (lane i takes lane i - S, the first S lanes take 0).
    template <int S>
    static __m256i lanes_up8(__m256i v) {
        const __m256i idx = _mm256_setr_epi32(-S & 7, (1 - S) & 7, (2 - S) & 7, (3 - S) & 7, (4 - S) & 7,
                                              (5 - S) & 7, (6 - S) & 7, (7 - S) & 7);
        return _mm256_blend_epi32(_mm256_setzero_si256(), _mm256_permutevar8x32_epi32(v, idx), (0xFF << S) & 0xFF);
    }
    static __m256i scan8(__m256i d) {
        if constexpr (C == 1) {
            // Sums within each half by byte shifts, then the low half's total into the high half.
            d = _mm256_add_epi32(d, _mm256_slli_si256(d, 4));
            d = _mm256_add_epi32(d, _mm256_slli_si256(d, 8));
            const __m256i t = _mm256_shuffle_epi32(d, 0xFF);
            d = _mm256_add_epi32(d, _mm256_permute2x128_si256(t, t, 0x08));
        } else if constexpr (C == 3) {
            d = _mm256_add_epi32(d, lanes_up8<3>(d));
            d = _mm256_add_epi32(d, lanes_up8<6>(d));
        } else {
            d = _mm256_add_epi32(d, lanes_up8<4>(d));
        }
        return d;
    }
    // The wide-mask row of the portable build: the same sums eight lanes a step in one 256-bit
    // register, the last C sums of a step carried into the next (the emulated lane permutes of
    // the 16-lane form gather through the stack).
    void wide_row8(T* out, s64 span) const {
        const __m256 r = _mm256_set1_ps(1.0f / float(mw * mh));
        const __m256i idx = _mm256_setr_epi32(8 - C + 0 % C, 8 - C + 1 % C, 8 - C + 2 % C, 8 - C + 3 % C,
                                              8 - C + 4 % C, 8 - C + 5 % C, 8 - C + 6 % C, 8 - C + 7 % C);
        auto put = [&](s64 e, __m256i h) { put8(out + e, narrow8(mean8(h, r)), std::min<s64>(8, N - e)); };
        auto mask = [&](s64 e) { return zot_emu::avx2_masked::first<4>(std::min<s64>(N - e, 8)); };
        __m256i q = mask(0);
        __m256i prev;
        if (N >= 8) {
            // Plain loads: a masked load waits for the column sums just stored to reach the cache.
            prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col));
            for (s64 k = C; k < span; k += C)
                prev = _mm256_add_epi32(prev, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + k)));
        } else {
            prev = _mm256_maskload_epi32(col, q);
            for (s64 k = C; k < span; k += C) prev = _mm256_add_epi32(prev, _mm256_maskload_epi32(col + k, q));
        }
        put(0, prev);
        s64 e = 8;
        for (; e + 8 <= N; e += 8) {
            const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + e - C));
            const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + e - C + span));
            prev = _mm256_add_epi32(scan8(_mm256_sub_epi32(hi, lo)), _mm256_permutevar8x32_epi32(prev, idx));
            put(e, prev);
        }
        if (e < N) {
            q = mask(e);
            const __m256i lo = _mm256_maskload_epi32(col + e - C, q);
            const __m256i hi = _mm256_maskload_epi32(col + e - C + span, q);
            prev = _mm256_add_epi32(scan8(_mm256_sub_epi32(hi, lo)), _mm256_permutevar8x32_epi32(prev, idx));
            put(e, prev);
        }
    }
#endif
};

// --- 8u means in 16-bit lanes ------------------------------------------------------------------
//
// A mean of an 8u window over A <= 255 pixels as an integer division: ((S + bias) * mul) >> 16
// >> shift, taken only where it equals the single-precision rule above for every sum 0 .. 255 A
// in round-to-nearest (the constants are checked over all of them, once per area).
struct Div16 {
    u16 bias = 0, mul = 0;
    int shift = 0;
    bool ok = false;
};
// The constants of an area in one word, found once per area: 1 where no such division matches
// the rule, else 2 | shift << 2 | bias << 5 | mul << 13.
u32 div16_code(int area);
// The constants of an area (ok false where no such division matches the rule), unpacked in
// registers where they are used.
inline Div16 div16(int area) {
    const u32 v = div16_code(area);
    Div16 d;
    if (v == 1) return d;
    d.shift = int(v >> 2 & 7);
    d.bias = u16(v >> 5 & 0xFF);
    d.mul = u16(v >> 13);
    d.ok = true;
    return d;
}
// The multiplier m of an area whose (S * m + 2^14) >> 15 (vpmulhrsw) is that mean for every sum
// S = 0 .. 255 area without a bias (checked over all of them, once per area), or 0.
s32 round_mul(int area);

// The 8u kernel of masks up to 8 wide with areas up to 255 in round-to-nearest: column and
// window sums in 16-bit lanes (32 elements a vector), the mean by div16, no alpha. The column
// sums alternate between two buffers: an output row reads the current sums (a row after they
// were written, so the loads a pixel apart never wait for the stores) while the same pass writes
// the next row's sums into the other buffer. Rows of at most 32 elements (the edge bands) keep
// their sums in one register and shift it by permutation. MW: the mask width when fixed at
// compile time (the common 3 and 5), 0 for any width.
template <int C, int MW>
struct Rows8 {
    const u8* win;
    s64 wstep;
    int W, H, mw, mh;
    u16* cur;
    u16* nxt;
    s64 E, N;
    __m512i bias, mul;
    __m128i shift;
    int y = 0;
    __m512i reg = _mm512_setzero_si512();  // the sums of a row of at most 32 elements

    Rows8(const u8* w, s64 ws, int W_, int H_, int mw_, int mh_, void* scratch, Div16 d)
        : win(w), wstep(ws), W(W_), H(H_), mw(mw_), mh(mh_), cur(static_cast<u16*>(scratch)),
          nxt(cur + s64(W_ + mw_ - 1) * C), E(s64(W_ + mw_ - 1) * C), N(s64(W_) * C),
          bias(_mm512_set1_epi16(short(d.bias))), mul(_mm512_set1_epi16(short(d.mul))),
          shift(_mm_cvtsi32_si128(d.shift)) {}

    const u8* wrow(s64 i) const { return row_at(win, wstep, i); }
    static __mmask32 tail32(s64 n) {
        return n >= 32 ? __mmask32(0xFFFFFFFFu) : __mmask32((1u << n) - 1);
    }
    static __m512i ld(const u8* p) {
        return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static __m512i ld(const u8* p, __mmask32 m) {
        return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p));
    }
    __m512i mean(__m512i s) const {
        return _mm512_srl_epi16(_mm512_mulhi_epu16(_mm512_add_epi16(s, bias), mul), shift);
    }
    int width() const { return MW ? MW : mw; }
    // Sum of the mw column sums from q, C elements apart (a: those at q).
    __m512i window(const u16* q, __m512i a) const {
        for (int k = 1; k < width(); ++k) a = _mm512_add_epi16(a, _mm512_loadu_si512(q + k * C));
        return a;
    }
    __m512i window(const u16* q, __mmask32 m) const {
        __m512i a = _mm512_maskz_loadu_epi16(m, q);
        for (int k = 1; k < width(); ++k)
            a = _mm512_add_epi16(a, _mm512_maskz_loadu_epi16(m, q + k * C));
        return a;
    }
    // Next column sums of 32 elements from e (the sums are below 2^16, so the 16-bit
    // differences wrap back to them).
    // c: the current sums at e, loaded once for the step and the window (the compiler cannot
    // tell that the store to the other buffer leaves them).
    void step(const u8* add, const u8* sub, s64 e, __m512i c) {
        const __m512i d = _mm512_sub_epi16(ld(add + e), ld(sub + e));
        _mm512_storeu_si512(nxt + e, _mm512_add_epi16(c, d));
    }
    void step(const u8* add, const u8* sub, s64 e, __mmask32 m) {
        const __m512i d = _mm512_sub_epi16(ld(add + e, m), ld(sub + e, m));
        const __m512i c = _mm512_maskz_loadu_epi16(m, cur + e);
        _mm512_mask_storeu_epi16(nxt + e, m, _mm512_add_epi16(c, d));
    }

    void begin() {
        y = 0;
        if (E <= 32) {
            const __mmask32 m = tail32(E);
            reg = _mm512_setzero_si512();
            for (int i = 0; i < mh; ++i) reg = _mm512_add_epi16(reg, ld(wrow(i), m));
            return;
        }
        for (s64 e = 0; e < E; e += 32) {
            const __mmask32 m = tail32(E - e);
            __m512i acc = _mm512_setzero_si512();
            for (int i = 0; i < mh; ++i) acc = _mm512_add_epi16(acc, ld(wrow(i) + e, m));
            _mm512_mask_storeu_epi16(cur + e, m, acc);
        }
    }
    // The sums for window rows y + 1 .. y + mh, which row() has written, become current.
    void next(int) {
        std::swap(cur, nxt);
        ++y;
    }
    // Writes the output row of the current sums and, unless it is the last, the next sums.
    void row(u8* out) {
        if (E <= 32) {
            // Lane i of the k-th term is lane i + k C of the sums (lanes past E are not stored).
            const __m512i c = _mm512_set1_epi16(C);
            __m512i idx = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                                           18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4,
                                           3, 2, 1, 0);
            __m512i a = reg;
            for (int k = 1; k < width(); ++k) {
                idx = _mm512_add_epi16(idx, c);
                a = _mm512_add_epi16(a, _mm512_permutexvar_epi16(idx, reg));
            }
            _mm512_mask_cvtepi16_storeu_epi8(out, tail32(N), mean(a));
            if (y + 1 < H) {
                const __mmask32 m = tail32(E);
                reg = _mm512_add_epi16(reg, _mm512_sub_epi16(ld(wrow(y + mh), m), ld(wrow(y), m)));
            }
            return;
        }
        if (y + 1 < H)
            pass<true>(out);
        else
            pass<false>(out);
    }
    template <bool More>
    void pass(u8* out) {
        const u8* add = wrow(y + (More ? mh : 0));
        const u8* sub = wrow(y);
        const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
        s64 e = 0;
        for (; e + 64 <= N; e += 64) {
            // The source rows are read before the output is stored: an output row often lies a
            // multiple of 4 KiB from a source row, and a load after a store to the same low
            // address bits waits for it.
            const __m512i c0 = _mm512_loadu_si512(cur + e), c1 = _mm512_loadu_si512(cur + e + 32);
            if (More) {
                step(add, sub, e, c0);
                step(add, sub, e + 32, c1);
            }
            // The means are at most 255: the unsigned pack is exact; it interleaves 64-bit
            // groups of its two sources, which the permutation puts back in order.
            const __m512i lo = mean(window(cur + e, c0)), hi = mean(window(cur + e + 32, c1));
            const __m512i p = _mm512_packus_epi16(lo, hi);
            _mm512_storeu_si512(out + e, _mm512_permutexvar_epi64(order, p));
        }
        for (s64 t = e; t < N; t += 32) {
            const __mmask32 m = tail32(N - t);
            _mm512_mask_cvtepi16_storeu_epi8(out + t, m, mean(window(cur + t, m)));
        }
        if (More) {
            for (; e + 32 <= E; e += 32) step(add, sub, e, _mm512_loadu_si512(cur + e));
            if (e < E) step(add, sub, e, tail32(E - e));
        }
    }
};

#ifdef ZOT_EMULATED_AVX512
// The portable build's 8u kernel of masks wider than 8 with areas up to 255 in round-to-nearest
// (no alpha): Rows8's column sums and means in the 16-bit lanes of 128-bit registers, eight
// elements a step, and the window sums along a row running as in IntRows' wide rows, H[e] =
// H[e - C] + col[e - C + mw C] - col[e - C], by prefix sums within a register (the sums are below
// 2^16, so the wrapping differences give them exactly). The 32-bit lanes took twice the steps, and
// their lane permutes and float conversions several times the micro-operations of these shifts,
// byte shuffles and 16-bit products where 256-bit operations are carried out as two halves.
// The precision flag comes up as with the float rule: at once for an area that is not a power of
// two (its reciprocal is inexact), else as soon as a sum is not a multiple of the area.
template <int C>
struct Wide8 {
    const u8* win;
    s64 wstep;
    int W, H, mw, mh;
    u16* col;  // E sums, then eight zeros that the last steps' loads read
    s64 E, N;
    __m128i bias, mul, shift;
    __m128i low;    // area - 1 in every lane while the area is a power of two whose flag is not up
    __m128i rests;  // the stored sums' bits under low, or-ed together

    Wide8(const u8* w, s64 ws, int W_, int H_, int mw_, int mh_, void* scratch, Div16 d)
        : win(w), wstep(ws), W(W_), H(H_), mw(mw_), mh(mh_), col(align_up<u16>(scratch, 16)),
          E(s64(W_ + mw_ - 1) * C), N(s64(W_) * C), bias(_mm_set1_epi16(short(d.bias))),
          mul(_mm_set1_epi16(short(d.mul))), shift(_mm_cvtsi32_si128(d.shift)),
          low(_mm_setzero_si128()), rests(_mm_setzero_si128()) {
        const int area = mw_ * mh_;
        if (area & (area - 1)) inexact();
        else low = _mm_set1_epi16(short(area - 1));
    }
    static void inexact() { zot_emu::csr_write(zot_emu::csr_read() | 0x20u); }

    const u8* wrow(s64 i) const { return row_at(win, wstep, i); }
    static __m128i ld8(const u8* p) { return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
    __m128i at(s64 e) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + e)); }
    void put(s64 e, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(col + e), v); }
    __m128i mean(__m128i s) const { return _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(s, bias), mul), shift); }

    void begin() {
        s64 e = 0;
        for (; e + 8 <= E; e += 8) {
            __m128i a = _mm_setzero_si128();
            for (int i = 0; i < mh; ++i) a = _mm_add_epi16(a, ld8(wrow(i) + e));
            put(e, a);
        }
        for (; e < E; ++e) {
            u16 a = 0;
            for (int i = 0; i < mh; ++i) a = u16(a + wrow(i)[e]);
            col[e] = a;
        }
        put(E, _mm_setzero_si128());
    }
    void next(int y) {
        const u8* enter = wrow(y + mh);
        const u8* leave = wrow(y);
        s64 e = 0;
        for (; e + 8 <= E; e += 8) put(e, _mm_add_epi16(at(e), _mm_sub_epi16(ld8(enter + e), ld8(leave + e))));
        for (; e < E; ++e) col[e] = u16(col[e] + enter[e] - leave[e]);
    }
    // Prefix sums of the lanes C apart.
    static __m128i scan(__m128i d) {
        d = _mm_add_epi16(d, _mm_slli_si128(d, 2 * C));
        if constexpr (C < 4) d = _mm_add_epi16(d, _mm_slli_si128(d, 4 * C));
        if constexpr (C == 1) d = _mm_add_epi16(d, _mm_slli_si128(d, 8));
        return d;
    }
    // The first n (at most 8) means of the sums h at p.
    void store(u8* p, __m128i h, s64 n) {
        const __m128i b = _mm_packus_epi16(mean(h), mean(h));
        if (n >= 8) {
            rests = _mm_or_si128(rests, h);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), b);
        } else {
            const __m128i live = _mm_cmpgt_epi16(_mm_set1_epi16(short(n)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
            rests = _mm_or_si128(rests, _mm_and_si128(h, live));
            alignas(16) u8 t[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(t), b);
            std::memcpy(p, t, size_t(n));
        }
    }
    void row(u8* out) {
        const s64 span = s64(mw) * C;
        // Lane i of the carry is lane 8 - C + i % C of the step before, as a byte shuffle.
        alignas(16) static constexpr auto kCarry = [] {
            struct { u8 v[16]; } t{};
            for (int i = 0; i < 8; ++i) t.v[2 * i] = u8(2 * (8 - C + i % C)), t.v[2 * i + 1] = u8(2 * (8 - C + i % C) + 1);
            return t;
        }();
        const __m128i carry = _mm_load_si128(reinterpret_cast<const __m128i*>(kCarry.v));
        __m128i h = at(0);
        for (s64 k = C; k < span; k += C) h = _mm_add_epi16(h, at(k));
        store(out, h, N);
        for (s64 e = 8; e < N; e += 8) {
            const __m128i d = _mm_sub_epi16(at(e - C + span), at(e - C));
            h = _mm_add_epi16(scan(d), _mm_shuffle_epi8(h, carry));
            store(out + e, h, N - e);
        }
        if (!_mm_testz_si128(rests, low)) {
            inexact();
            low = _mm_setzero_si128();
        }
    }
};
#endif

// The same with 64-bit window sums, for masks whose area times the largest element leaves 32 bits
// (scalar; such masks are rare). Column sums stay in 32 bits while the mask height allows;
// taller masks sum every window afresh.
template <class T, int C, bool A>
struct WideRows {
    const T* win;
    s64 wstep;
    int W, H, mw, mh;
    s32* col;
    s64 E, N;
    float r;
    int area;
    bool stored;
    int y0 = 0;

    WideRows(const T* w, s64 ws, int W_, int H_, int mw_, int mh_, void* scratch)
        : win(w), wstep(ws), W(W_), H(H_), mw(mw_), mh(mh_), col(align_up<s32>(scratch, 4)),
          E(s64(W_ + mw_ - 1) * C), N(s64(W_) * C), r(1.0f / float(mw_ * mh_)), area(mw_ * mh_) {
        s64 top = std::max<s64>(Limits<T>::hi, -s64(Limits<T>::lo));
        stored = s64(mh_) * top < (s64(1) << 31);
    }
    // Scalar reads and writes: rows lie a byte step apart, so elements may be misaligned.
    const Any<T>* wrow(s64 i) const { return any_row(win, wstep, i); }
    s64 column(s64 e) const {
        s64 s = 0;
        for (int i = 0; i < mh; ++i) s += wrow(y0 + i)[e];
        return s;
    }
    // Stored column sums: the sliding-window core's, one element at a time in 32 bits (mh times
    // the largest magnitude is below 2^31), alpha summed as 0.
    static s32 at(const Any<T>* r, s64 e) { return (A && e % 4 == 3) ? 0 : s32(r[e]); }
    void begin() {
        y0 = 0;
        if (!stored) return;
        window::columns_start_each<s32>([this](int i) { return wrow(i); }, mh, E, col, at);
    }
    void next(int y) {
        y0 = y + 1;
        if (!stored) return;
        window::columns_slide_each<s32>(wrow(y + mh), wrow(y), E, col, at);
    }
    void row(T* outp) const {
        Any<T>* out = any_row(outp, 0, 0);
        for (s64 e = 0; e < N; ++e) {
            if (A && e % 4 == 3) continue;
            s64 s = 0;
            for (int k = 0; k < mw; ++k) s += stored ? col[e + s64(k) * C] : column(e + s64(k) * C);
            s32 v;
            if constexpr (kHalfUp<T, C>) {
                if (std::is_signed_v<T>) s += s64(32768) * area;
                float t = std::fma(float(s), r, 0.5f);
                v = cvtt_s32(t);
                if (std::is_signed_v<T>) v = s32(s64(v) - 32768);
            } else {
                v = cvt_s32(float(s) * r);
            }
            out[e] = sat<T>(v);
        }
    }
};

// --- Floating-point block kernel ---------------------------------------------------------------

template <int C, bool A>
struct FloatRows {
    const f32* win;
    s64 wstep;
    int W, H, mw, mh;
    f32* col;
    s64 E, N;
    __m512 r;
    int y0 = 0;

    FloatRows(const f32* w, s64 ws, int W_, int H_, int mw_, int mh_, void* scratch)
        : win(w), wstep(ws), W(W_), H(H_), mw(mw_), mh(mh_), col(static_cast<f32*>(scratch)),
          E(s64(W_ + mw_ - 1) * C), N(s64(W_) * C), r(_mm512_set1_ps(1.0f / float(mw_ * mh_))) {}
    const f32* wrow(s64 i) const { return row_at(win, wstep, i); }
    void begin() { y0 = 0; }
    void next(int y) { y0 = y + 1; }
    void row(f32* out) const {
        // Column sums formed afresh for every row, top row first (the core's ColumnsFirst
        // order), alpha not loaded; then the horizontal sums of mw of them a pixel apart.
        window::columns_fresh<kLanes<A>>(wrow(y0), wstep, mh, E, col);
        const s64 span = s64(mw) * C;
        s64 e = 0;
#ifdef ZOT_EMULATED_AVX512
        // The portable build sums in 256-bit registers (its 512-bit accumulators went through the
        // stack at every addition): the same additions, lane for lane, the running sum the first
        // operand of each, as the formula has it (add_first, simd/first_operand.h).
        // The masked accesses by plain ones where those give the same (masked_avx2.h).
        namespace am = zot_emu::avx2_masked;
        const __m256 r8 = _mm256_set1_ps(1.0f / float(mw * mh));
        const __m256i keep = _mm256_setr_epi32(-1, -1, -1, A ? 0 : -1, -1, -1, -1, A ? 0 : -1);
        for (; e + 64 <= N; e += 64) {
            __m256 a[8];
            for (int j = 0; j < 8; ++j) a[j] = _mm256_setzero_ps();
            for (s64 k = 0; k < span; k += C) {
                const f32* q = col + e + k;
                for (int j = 0; j < 8; ++j) a[j] = first_halves::add_first(a[j], _mm256_loadu_ps(q + 8 * j));
            }
            for (int j = 0; j < 8; ++j) {
                const __m256 v = _mm256_mul_ps(a[j], r8);
                if constexpr (A) am::store_ps(out + e + 8 * j, keep, v);
                else _mm256_storeu_ps(out + e + 8 * j, v);
            }
        }
        // Then whole steps of eight, and the last elements, those past N read as zero.
        for (; e + 8 <= N; e += 8) {
            __m256 acc = _mm256_setzero_ps();
            for (s64 k = 0; k < span; k += C) acc = first_halves::add_first(acc, _mm256_loadu_ps(col + e + k));
            const __m256 v = _mm256_mul_ps(acc, r8);
            if constexpr (A) am::store_ps(out + e, keep, v);
            else _mm256_storeu_ps(out + e, v);
        }
        if (e < N) {
            const __m256i t = am::first<4>(N - e);
            __m256 acc = _mm256_setzero_ps();
            for (s64 k = 0; k < span; k += C) acc = add_first(acc, am::load_ps(col + e + k, t));
            am::store_ps(out + e, _mm256_and_si256(t, keep), _mm256_mul_ps(acc, r8));
        }
        return;
#endif
        for (; e + 64 <= N; e += 64) {
            __m512 a0 = _mm512_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
            for (s64 k = 0; k < span; k += C) {
                const f32* q = col + e + k;
                a0 = _mm512_add_ps(a0, _mm512_loadu_ps(q));
                a1 = _mm512_add_ps(a1, _mm512_loadu_ps(q + 16));
                a2 = _mm512_add_ps(a2, _mm512_loadu_ps(q + 32));
                a3 = _mm512_add_ps(a3, _mm512_loadu_ps(q + 48));
            }
            store16(out + e, kLanes<A>, _mm512_mul_ps(a0, r));
            store16(out + e + 16, kLanes<A>, _mm512_mul_ps(a1, r));
            store16(out + e + 32, kLanes<A>, _mm512_mul_ps(a2, r));
            store16(out + e + 48, kLanes<A>, _mm512_mul_ps(a3, r));
        }
        for (; e < N; e += 16) {
            __mmask16 m = tail16(N - e);
            __m512 acc = _mm512_setzero_ps();
            for (s64 k = 0; k < span; k += C) acc = _mm512_add_ps(acc, _mm512_maskz_loadu_ps(m, col + e + k));
            store16(out + e, m & kLanes<A>, _mm512_mul_ps(acc, r));
        }
    }
};

// The constants of the 8u kernel for a mask in the current rounding mode, or ok false.
inline Div16 usable8(int mw, int mh) {
    if (mw > 8 || s64(mw) * mh > 255 || (_mm_getcsr() & 0x6000u) != 0) return Div16{};
    return div16(mw * mh);
}
#ifdef ZOT_EMULATED_AVX512
// The same for the portable build's wide masks (Wide8), of any width.
inline Div16 usable8_wide(int mw, int mh) {
    if (s64(mw) * mh > 255 || (_mm_getcsr() & 0x6000u) != 0) return Div16{};
    return div16(mw * mh);
}
#endif
// Calls f with a null pointer to the Rows8 class of the mask width (fixed for 3 and 5, else any);
// f takes the class from the pointer's type.
template <int C, class F>
void with8(int mw, F f) {
    if (mw == 3)
        f(static_cast<Rows8<C, 3>*>(nullptr));
    else if (mw == 5)
        f(static_cast<Rows8<C, 5>*>(nullptr));
    else
        f(static_cast<Rows8<C, 0>*>(nullptr));
}

// The whole out-of-place call of the 8u one-channel 3x3 (rm: round_mul(9)) and 5x5 means over
// column strips, borders formed in the kernel (filter/box/strips8.h). Each is compiled in a unit
// of its own (strips8_3.cpp, strips8_5.cpp), so that the entry units do not instantiate them.
void strips8_3x3(const u8* src, s64 ss, u8* dst, s64 ds, int W, int H, unsigned border, u8 value,
                 Div16 d, s32 rm, u8* buf);
void strips8_5x5(const u8* src, s64 ss, u8* dst, s64 ds, int W, int H, unsigned border, u8 value,
                 Div16 d, u8* buf);
// The shift of the 5x5 means in the strips (an immediate): div16(25)'s, whose multiplier without
// a shift matches no bias.
inline constexpr int kShift5 = 1;


// --- Drivers of a block kernel -----------------------------------------------------------------

// Out of place: window region at win, W x H outputs at dst.
template <class K, class T>
void run_out(K k, T* dst, s64 dstep) {
    k.begin();
    for (int y = 0; y < k.H; ++y) {
        k.row(row_at(dst, dstep, y));
        if (y + 1 < k.H) k.next(y);
    }
}

// In place: the block's outputs wait in a ring of ay + 1 rows until the image row each replaces
// has been read for the last time. img is the block's first pixel; the kernel's window region
// starts ay rows above and ax pixels left of it. wb(ring row, ring pitch in bytes, image row)
// moves a finished row into the image (the alpha form leaves the image's alpha).
template <class K, class T, class WB>
void run_in(K k, T* img, s64 step, int ay, int C, T* ring, WB& wb) {
    const s64 n = s64(k.W) * C;
    const s64 pitch = ((n * s64(sizeof(T)) + 31) & ~s64(31)) / s64(sizeof(T));
    const int pitchBytes = int(pitch * s64(sizeof(T)));
    const int slots = ay + 1;
    k.begin();
    for (int y = 0; y < k.H; ++y) {
        T* slot = ring + pitch * (y % slots);
        if (y >= slots) wb(slot, pitchBytes, row_at(img, step, y - slots));
        k.row(slot);
        if (y + 1 < k.H) k.next(y);
    }
    for (int t = std::max(slots, k.H); t <= k.H + ay; ++t)
        wb(ring + pitch * (t % slots), pitchBytes, row_at(img, step, t - slots));
}

// The kernel class of an element type and layout (C elements a pixel, A: alpha untouched), in
// the form the bordered-filter driver runs.
template <class T, int C_, bool A_>
struct Kernel {
    using Elem = T;
    static constexpr int C = C_;
    static constexpr bool A = A_;

    // The work buffer: the column sums come first out of place for 8-bit elements.
    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        return box::layout(roi, g.mask(), filt::kDataTypeOf<T>, C);
    }
    static bool wide(int area) {
        if constexpr (std::is_same_v<T, f32>) return false;
        else {
            s64 top = kHalfUp<T, C> ? 65535 : std::max<s64>(Limits<T>::hi, -s64(Limits<T>::lo));
            return s64(area) * top >= (s64(1) << 31);
        }
    }
    // Window region at win (row step wstep), W x H outputs at dst.
    static void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry& g,
                    void* scratch) {
        if (W < 1 || H < 1) return;
        if constexpr (std::is_same_v<T, f32>) {
            run_out(FloatRows<C, A>(win, wstep, W, H, g.mw, g.mh, scratch), dst, dstep);
        } else {
            if constexpr (std::is_same_v<T, u8> && !A) {
                const Div16 d = usable8(g.mw, g.mh);
                if (d.ok) {
                    with8<C>(g.mw, [&](auto k) {
                        using R = std::remove_pointer_t<decltype(k)>;
                        run_out(R(win, wstep, W, H, g.mw, g.mh, scratch, d), dst, dstep);
                    });
                    return;
                }
#ifdef ZOT_EMULATED_AVX512
                if (const Div16 w = usable8_wide(g.mw, g.mh); w.ok) {
                    run_out(Wide8<C>(win, wstep, W, H, g.mw, g.mh, scratch, w), dst, dstep);
                    return;
                }
#endif
            }
            if (wide(g.mw * g.mh))
                run_out(WideRows<T, C, A>(win, wstep, W, H, g.mw, g.mh, scratch), dst, dstep);
            else
                run_out(IntRows<T, C, A>(win, wstep, W, H, g.mw, g.mh, scratch), dst, dstep);
        }
    }
    // Out of place, the 8u one-channel 3x3 and 5x5 means of a region at least 64 + mw wide and
    // taller than the mask, in round-to-nearest: the whole call over column strips, borders
    // formed in the kernel (strips8.h). False leaves the call to the driver.
    static bool whole(const T* src, s64 ss, T* dst, s64 ds, ImageSize roi, const Geometry& g,
                      BorderType border, const T* vals, u8* buf) {
        if constexpr (std::is_same_v<T, u8> && C == 1 && !A) {
            if (g.mw != g.mh || (g.mw != 3 && g.mw != 5) || g.ax != (g.mw - 1) / 2 ||
                g.ay != (g.mh - 1) / 2)
                return false;
            if (roi.width < 64 + g.mw || roi.height <= g.mh) return false;
            if (!filt::all_in_memory(border) && !filt::builds_border(filt::border_kind(border)))
                return false;
            const Div16 d = usable8(g.mw, g.mh);
            if (!d.ok) return false;
            const u8 value = vals ? vals[0] : 0;
            if (g.mw == 3) {
                const s32 rm = round_mul(9);
                if (!rm) return false;
                strips8_3x3(src, ss, dst, ds, roi.width, roi.height, unsigned(border), value, d, rm,
                            buf);
            } else {
                if (d.shift != 0 && d.shift != kShift5) return false;
                strips8_5x5(src, ss, dst, ds, roi.width, roi.height, unsigned(border), value, d,
                            buf);
            }
            return true;
        }
        return false;
    }
    // Block at img (its frame readable around it), filtered over itself.
    template <class WB>
    static void in(T* img, s64 step, int W, int H, const Geometry& g, void* scratch, void* ringp,
                   WB wb) {
        if (W < 1 || H < 1) return;
        const T* win = row_at(static_cast<const T*>(img), step, -g.ay) - s64(g.ax) * C;
        T* ring = align_up<T>(ringp, 64);  // the saved-row area has 64 bytes to spare
        if constexpr (std::is_same_v<T, f32>) {
            run_in(FloatRows<C, A>(win, step, W, H, g.mw, g.mh, scratch), img, step, g.ay, C, ring,
                   wb);
        } else {
            if constexpr (std::is_same_v<T, u8> && !A) {
                const Div16 d = usable8(g.mw, g.mh);
                if (d.ok) {
                    with8<C>(g.mw, [&](auto k) {
                        using R = std::remove_pointer_t<decltype(k)>;
                        run_in(R(win, step, W, H, g.mw, g.mh, scratch, d), img, step, g.ay, C,
                               ring, wb);
                    });
                    return;
                }
#ifdef ZOT_EMULATED_AVX512
                if (const Div16 w = usable8_wide(g.mw, g.mh); w.ok) {
                    run_in(Wide8<C>(win, step, W, H, g.mw, g.mh, scratch, w), img, step, g.ay, C,
                           ring, wb);
                    return;
                }
#endif
            }
            if (wide(g.mw * g.mh))
                run_in(WideRows<T, C, A>(win, step, W, H, g.mw, g.mh, scratch), img, step, g.ay, C,
                       ring, wb);
            else
                run_in(IntRows<T, C, A>(win, step, W, H, g.mw, g.mh, scratch), img, step, g.ay, C,
                       ring, wb);
        }
    }
};

}  // namespace zot::box
