// Saturating absolute values of signed integers and reversal of runs, out of place and in place.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"
#include "vector/kernels/steps.h"

namespace zot::kern {

namespace {

// Each lane depends just on the source element of the same index. A masked step neither reads nor
// writes the elements whose bit is clear, so a short last step stays inside both runs.
template <class T>
void abs_sat(const T* src, T* dst, int len) {
    if (len < 1) return;
    constexpr int L = 64 / sizeof(T);
    walk::for_lanes<L>(len, [&](s64 i, Mask<L> m) {
        if constexpr (sizeof(T) == 2) {
            _mm512_mask_storeu_epi16(dst + i, m, abs_sat16(_mm512_maskz_loadu_epi16(m, src + i)));
        } else {
            const __m512i x = _mm512_maskz_loadu_epi32(m, src + i);
            // The most negative value has no positive counterpart: _mm512_abs_epi32 leaves
            // 0x80000000 as it is. Taken as unsigned that is 2^31, so the unsigned minimum turns
            // it into 0x7FFFFFFF; a signed minimum would keep it negative.
            const __m512i y = _mm512_min_epu32(_mm512_abs_epi32(x), _mm512_set1_epi32(0x7FFFFFFF));
            _mm512_mask_storeu_epi32(dst + i, m, y);
        }
    });
}

// The lanes of a vector of 64 / sizeof(T) elements in reverse order.
template <class T>
inline __m512i reversed(__m512i v) {
    if constexpr (sizeof(T) == 1) {
        // Byte shuffles work within 128-bit lanes, so the reversal takes two steps: the bytes
        // inside each lane, then the four lanes. Byte 0 moves to byte 15 of its lane and ends as
        // byte 63.
        const __m512i in_lane = _mm512_set_epi64(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll, 0x0001020304050607ll,
                                                 0x08090A0B0C0D0E0Fll, 0x0001020304050607ll, 0x08090A0B0C0D0E0Fll,
                                                 0x0001020304050607ll, 0x08090A0B0C0D0E0Fll);
        // 0x1B takes lanes 3 and 2 from the first operand and 1 and 0 from the second, which is
        // why both operands are the same vector.
        return _mm512_shuffle_i64x2(_mm512_shuffle_epi8(v, in_lane), _mm512_shuffle_epi8(v, in_lane), 0x1B);
    } else if constexpr (sizeof(T) == 2) {
        // The set intrinsics list the highest lane first, so lane 31 receives element 0 and lane 0
        // element 31.
        const __m512i idx = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                             21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        return _mm512_permutexvar_epi16(idx, v);
    } else {
        const __m512i idx = _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm512_permutexvar_epi32(idx, v);
    }
}

template <class T, int L = 64 / sizeof(T)>
inline __m512i load(Mask<L> m, const T* p) {
    if constexpr (sizeof(T) == 1) return _mm512_maskz_loadu_epi8(m, p);
    else if constexpr (sizeof(T) == 2) return _mm512_maskz_loadu_epi16(m, p);
    else return _mm512_maskz_loadu_epi32(m, p);
}
template <class T, int L = 64 / sizeof(T)>
inline void store(T* p, Mask<L> m, __m512i v) {
    if constexpr (sizeof(T) == 1) _mm512_mask_storeu_epi8(p, m, v);
    else if constexpr (sizeof(T) == 2) _mm512_mask_storeu_epi16(p, m, v);
    else _mm512_mask_storeu_epi32(p, m, v);
}

// dst[k] = src[n-1-k]; the runs do not overlap.
template <class T>
void flip(const T* src, T* dst, int len) {
    if (len < 1) return;
    constexpr int L = 64 / sizeof(T);
    const s64 n = len;
    walk::for_lanes<L>(n, [&](s64 k, Mask<L> m) {
        // A full step at k mirrors src[n-k-L .. n-k-1]. For 100 bytes, k = 0 reads from src + 36
        // and dst[0] becomes src[99].
        if (m == all_lanes<L>()) {
            store<T>(dst + k, m, reversed<T>(load<T>(m, src + n - k - L)));
        } else {
            // r counts all that is left, so a partial mask may come only in the last step. With n
            // = 100 and k = 64, r is 36: src[0..35] fill lanes 28 to 63, and the reversal brings
            // them to lanes 0 to 35, where m stores them.
            const s64 r = n - k;  // the first r source elements, loaded into the last r lanes
            store<T>(dst + k, m, reversed<T>(load<T>(last_lanes<L>(r), before(src, L - r))));
        }
    });
}

// Exchanges element k with element n-1-k, a vector from each end per step.
template <class T>
void flip_in_place(T* p, int len) {
    if (len < 2) return;
    constexpr int L = 64 / sizeof(T);
    const Mask<L> all = Mask<L>(~0ull);
    s64 lo = 0, hi = len;
    // Everything outside [lo, hi) is already exchanged. At least 2L elements must remain so that
    // the two vectors do not overlap, and both are loaded first because each store overwrites the
    // other's source.
    for (; hi - lo >= 2 * L; lo += L, hi -= L) {
        const __m512i a = load<T>(all, p + lo), b = load<T>(all, p + hi - L);
        store<T>(p + lo, all, reversed<T>(b));
        store<T>(p + hi - L, all, reversed<T>(a));
    }
    // Between 0 and 2L-1 elements remain. For L = 16 and r = 20 the vectors cover 0..15 and 4..19;
    // positions 4 to 15 are stored twice with the same value, since both stores put old element
    // 19-k at position k.
    const s64 r = hi - lo;
    if (r > L) {  // two overlapping vectors, both loaded before either is stored
        const __m512i a = load<T>(all, p + lo), b = load<T>(all, p + hi - L);
        store<T>(p + lo, all, reversed<T>(b));
        store<T>(p + hi - L, all, reversed<T>(a));
    } else if (r > 1) {
        // The address may lie before the run, but the mask keeps those lanes from being read. With
        // r = 0 or 1 nothing moves, as a middle element is its own mirror.
        const __m512i v = load<T>(last_lanes<L>(r), before<T>(p + hi, L));
        store<T>(p + lo, first_lanes<L>(r), reversed<T>(v));
    }
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> void zot::kern::absolute<zot16s>(const zot16s* src, zot16s* dst, int len) { abs_sat<s16>(src, dst, len); }
template <> void zot::kern::absolute<zot32s>(const zot32s* src, zot32s* dst, int len) { abs_sat<s32>(src, dst, len); }
template <> void zot::kern::reverse<zot8u>(const zot8u* src, zot8u* dst, int len) { flip<u8>(src, dst, len); }
template <> void zot::kern::reverse<zot16u>(const zot16u* src, zot16u* dst, int len) { flip<u16>(src, dst, len); }
template <> void zot::kern::reverse_inplace<zot8u>(zot8u* srcdst, int len) { flip_in_place<u8>(srcdst, len); }
template <> void zot::kern::reverse_inplace<zot16u>(zot16u* srcdst, int len) { flip_in_place<u16>(srcdst, len); }
// Floats travel as 32-bit patterns, so NaNs and signed zeros keep their bits.
template <> void zot::kern::reverse_inplace<zot32f>(zot32f* srcdst, int len) { flip_in_place<u32>(reinterpret_cast<u32*>(srcdst), len); }
