// Sorting, ramps, reversal and windows of vectors.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "simd/access.h"
#include "vector/kernels/row_kernels.h"
#include "vector/rows/copyset.h"
#include "vector/rows/loops.h"
#include "vector/rows/rows1d.h"
#include "vector/vecmath/vecmath.h"

namespace zot::rows {
namespace {

// Sorts v[lo..hi] (at most 9 elements) by moving the largest (the first of equals) to the end.
void select_sort(f32* v, int lo, int hi) {
    for (; hi > lo; --hi) {
        int m = lo;
        for (int k = lo + 1; k <= hi; ++k)
            if (v[k] > v[m]) m = k;
        std::swap(v[m], v[hi]);
    }
}

// Radix keys: all bits inverted for a set sign bit, only the sign bit otherwise.
inline u32 key_of(u32 b) { return (b & 0x80000000u) ? ~b : b ^ 0x80000000u; }
inline u32 float_of(u32 k) { return (k & 0x80000000u) ? k ^ 0x80000000u : ~k; }


inline s32 ramp_count(f32 x) {
    if (x > 2147483648.0f) return 2147483647;
    if (!(x >= 0.0f)) return 0;
    return cvtt_s32(x);
}

template <class T, class Kernel, class Fill>
StatusCode slope_int(T* dst, int n, f32 o, f32 s, f32 lo, f32 hi, Kernel kernel, Fill fill) {
    if (!dst) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    if (s == 0.0f) {
        f32 v = o > 0.0f ? o + 0.5f : o;
        if (v < 0.0f) v -= 0.5f;
        v = _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(v), _mm_set_ss(hi)));
        v = _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(lo)));
        fill(T(cvtt_s32(v)), dst, n);
        return StatusOk;
    }
    const f32 r = 1.0f / s;
    const f32 a = std::fma(r, lo - o, 1.0f);
    const f32 b = std::fma(r, f32(hi - o), 1.0f);
    s32 start, end;
    T startv, endv;
    if (s > 0.0f) {
        start = ramp_count(a), end = ramp_count(b), startv = T(lo), endv = T(hi);
    } else {
        start = ramp_count(b), end = ramp_count(a), startv = T(hi), endv = T(lo);
    }
    int m = n;
    if (end > 0 && end < n) {
        fill(endv, dst + end, n - end);
        m = end;
    }
    if (start < 1) {
        kernel(dst, m, &o, &s);
        return StatusOk;
    }
    const int f = start < m ? start : m;
    fill(startv, dst, f);
    if (m > f) {
        const f32 off = std::fma(s, f32(f), o);
        kernel(dst + f, m - f, &off, &s);
    }
    return StatusOk;
}

// True when no two elements of v compare equal without having the same bits and none is
// unordered: no NaN, and not both zeros. Every ascending order of v is then the same sequence.
bool distinct_order(const f32* v, int len) {
    const AnyAlias<u32>* b = reinterpret_cast<const AnyAlias<u32>*>(v);
    u32 nan = 0, pos0 = 0, neg0 = 0;
    for (int i = 0; i < len; ++i) {
        const u32 x = b[i];
        nan |= (x & 0x7FFFFFFFu) > 0x7F800000u;
        pos0 |= x == 0u;
        neg0 |= x == 0x80000000u;
    }
    return !nan && !(pos0 && neg0);
}

// From this length the radix order is the faster; up to 11,240 elements its area fits 64 KB of
// stack.
constexpr int kRadixFrom = 64;
struct RadixStack {
    alignas(64) u8 bytes[65536];
};

}  // namespace

// --- Sorting ------------------------------------------------------------------------------------

StatusCode sort_ascend_inplace(f32* v, int len) {
    if (const StatusCode bad = check_len(len, v)) return bad;
    if (len == 1) return StatusOk;
    if (len >= kRadixFrom && distinct_order(v, len)) {
        // Every ascending order of such a vector is the same sequence of bits, so the radix
        // order is the quicksort's; its work area comes from the stack or the heap (without one,
        // the quicksort below).
        const std::size_t bytes = std::size_t(len) * 4 + 20576;
        if (bytes <= sizeof(RadixStack)) {
            RadixStack area;
            return sort_radix_ascend_inplace(v, len, area.bytes);
        }
        if (void* area = std::malloc(bytes)) {
            sort_radix_ascend_inplace(v, len, static_cast<u8*>(area));
            std::free(area);
            return StatusOk;
        }
    }
    struct Range {
        int lo, hi;
    } pending[31];
    int npend = 0;  // ranges waiting besides the current one
    int lo = 0, hi = len - 1;
    for (;;) {
        if (hi - lo + 1 > 9) {
            const int mid = lo + ((hi - lo + 1) >> 1);
            if (v[lo] > v[hi]) std::swap(v[lo], v[hi]);
            if (v[mid] > v[hi]) std::swap(v[mid], v[hi]);
            if (v[lo] > v[mid]) std::swap(v[lo], v[mid]);
            const f32 pivot = v[mid];
            int i = lo + 1, j = hi;
            for (;;) {
                if (!(j > i)) break;
                while (i < j && pivot >= v[i]) ++i;
                if (!(j > i)) break;
                while (j > i && v[j] > pivot) --j;
                if (i < j) {
                    std::swap(v[i], v[j]);
                    ++i;
                    --j;
                } else {
                    break;
                }
            }
            int L = i;
            while (L > lo && v[L] >= pivot) --L;
            int R = j;
            while (R < hi && pivot >= v[R]) ++R;
            // Only unordered values (NaNs) can leave a part as large as the range or make the
            // parts meet; both parts are kept strictly inside the range.
            if (L > hi - 1) L = hi - 1;
            if (R < L + 1) R = L + 1;
            const int nl = L - lo + 1, nr = hi - R + 1;
            if (nl >= nr) {
                if (nr == 1) {
                    hi = L;
                } else {
                    pending[npend++] = {lo, L};
                    lo = R;
                }
            } else {
                if (nl == 1) {
                    lo = R;
                } else {
                    pending[npend++] = {R, hi};
                    hi = L;
                }
            }
            continue;
        }
        select_sort(v, lo, hi);
        if (npend == 0) break;
        --npend;
        lo = pending[npend].lo;
        hi = pending[npend].hi;
    }
    return StatusOk;
}

StatusCode sort_radix_ascend_inplace(f32* v, int len, u8* buffer) {
    if (const StatusCode bad = check_len(len, v, buffer)) return bad;
    AnyAlias<u32>* w = reinterpret_cast<AnyAlias<u32>*>(buffer);
    AnyAlias<u32>* area = w + 5144;
    u32* key = reinterpret_cast<u32*>(v);
    std::memset(buffer, 0, 5144 * 4);
    AnyAlias<u32>* t0 = w;
    AnyAlias<u32>* t1 = w + 2056;
    AnyAlias<u32>* t2 = w + 4112;
    for (int i = 0; i < len; ++i) {
        u32 k = key_of(key[i]);
        key[i] = k;
        ++t0[1 + (k & 2047)];
        ++t1[1 + ((k >> 11) & 2047)];
        ++t2[1 + (k >> 22)];
    }
    // Word d then holds the number of keys with a smaller digit, minus one.
    t0[0] = t1[0] = t2[0] = 0xFFFFFFFFu;
    for (int d = 1; d < 2048; ++d) t0[d] += t0[d - 1], t1[d] += t1[d - 1];
    for (int d = 1; d < 1024; ++d) t2[d] += t2[d - 1];
    for (int i = 0; i < len; ++i) {
        u32 k = key[i];
        area[++t0[k & 2047]] = k;
    }
    for (int i = 0; i < len; ++i) {
        u32 k = area[i];
        key[++t1[(k >> 11) & 2047]] = k;
    }
    for (int i = 0; i < len; ++i) {
        u32 k = key[i];
        area[++t2[k >> 22]] = float_of(k);
    }
    std::memcpy(v, area, std::size_t(len) * 4);
    return StatusOk;
}

StatusCode sort_radix_buffer_size(int len, int type, int* size) {
    if (const StatusCode bad = check_len(len, size)) return bad;
    s64 n = len, bytes;
    switch (type) {
        case 1: bytes = n + 1024; break;
        case 5: case 7: bytes = 2 * n + 2112; break;
        case 9: case 11: case 13: bytes = 4 * n + 20576; break;
        case 19: bytes = 8 * n + 41152; break;
        default: *size = 0; return StatusBadDataType;
    }
    if (!fits31(bytes)) return StatusSizeOverflow;
    *size = int(bytes);
    return StatusOk;
}

// --- Ramps --------------------------------------------------------------------------------------

template <> StatusCode vector_slope<u8>(u8* dst, int len, f32 offset, f32 slope) {
    return slope_int(dst, len, offset, slope, 0.0f, 255.0f, zot::kern::vector_slope<zot8u, zot32f>,
                     [](u8 v, u8* d, int n) { set_vector<u8>(v, d, n); });
}
template <> StatusCode vector_slope<u16>(u16* dst, int len, f32 offset, f32 slope) {
    return slope_int(dst, len, offset, slope, 0.0f, 65535.0f, zot::kern::vector_slope<zot16u, zot32f>,
                     [](u16 v, u16* d, int n) { set_vector<s16>(s16(v), reinterpret_cast<s16*>(d), n); });
}
template <> StatusCode vector_slope<s16>(s16* dst, int len, f32 offset, f32 slope) {
    return slope_int(dst, len, offset, slope, -32768.0f, 32767.0f, zot::kern::vector_slope<zot16s, zot32f>,
                     [](s16 v, s16* d, int n) { set_vector<s16>(v, d, n); });
}
template <> StatusCode vector_slope<f32>(f32* dst, int len, f32 offset, f32 slope) {
    if (const StatusCode bad = check_len(len, dst)) return bad;
    zot::kern::vector_slope<zot32f, zot32f>(dst, len, &offset, &slope);
    return StatusOk;
}

// --- Reversal -----------------------------------------------------------------------------------

template <> void flip_kernel<f32>(const f32* src, f32* dst, int len) {
    const __m512i rev = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    // Source elements [i, i + 16) go to destination [len - i - 16, len - i).
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        if (m == 0xFFFF) {
            _mm512_storeu_ps(dst + len - i - 16, _mm512_permutexvar_ps(rev, _mm512_loadu_ps(src + i)));
        } else {
            // The last r source elements land in destination [0, r): lanes 16 - r .. 15 reversed.
            const s64 r = len - i;
            __m512 x = _mm512_permutexvar_ps(rev, _mm512_maskz_loadu_ps(m, src + i));
            x = _mm512_maskz_compress_ps(kern::last_lanes<16>(r), x);
            _mm512_mask_storeu_ps(dst, m, x);
        }
    });
}

template <class T>
StatusCode flip_inplace(T* v, int len) {
    if (const StatusCode bad = check_len(len, v)) return bad;
    zot::kern::reverse_inplace<T>(v, len);
    return StatusOk;
}
template <class T>
StatusCode flip(const T* src, T* dst, int len) {
    if (src == dst) return flip_inplace<T>(dst, len);
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    zot::kern::reverse<T>(src, dst, len);
    return StatusOk;
}
template <> StatusCode flip<f32>(const f32* src, f32* dst, int len) {
    if (src == dst) return flip_inplace<f32>(dst, len);
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    flip_kernel<f32>(src, dst, len);
    return StatusOk;
}

// --- Windows ------------------------------------------------------------------------------------

StatusCode win_bartlett_inplace(f32* v, int len) {
    if (!v) return StatusNullPointer;
    if (len < 3) return StatusBadSize;
    const int n = len - 1;
    const f32 d = 2.0f / f32(n);
    v[0] = 0.0f;
    v[n] = 0.0f;
    const int h = n / 2;
    // Weights k * d, one correctly rounded product each, for the front and the mirrored back.
    walk::for_lanes<16>(h - 1, [&](s64 j, __mmask16 m) {
        const int k = int(j) + 1;
        const int c = h - k < 16 ? h - k : 16;
        __m512 kk = _mm512_add_ps(_mm512_set1_ps(f32(k)),
                                  _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        __m512 w = _mm512_mul_ps(kk, _mm512_set1_ps(d));
        _mm512_mask_storeu_ps(v + k, m, _mm512_mul_ps(_mm512_maskz_loadu_ps(m, v + k), w));
        // Elements n - k - 15 .. n - k, lane 15 - j holding weight k + j.
        const __m512i rev = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        __m512 wr = _mm512_permutexvar_ps(rev, w);
        const __mmask16 mb = kern::last_lanes<16>(c);
        f32* b = v + n - k - 15;
        _mm512_mask_storeu_ps(b, mb, _mm512_mul_ps(_mm512_maskz_loadu_ps(mb, b), wr));
    });
    if (n & 1) {
        const f32 w = f32(h) * d;
        v[h] *= w;
        v[h + 1] *= w;
    }
    return StatusOk;
}

StatusCode win_hamming_inplace(f32* v, int len) {
    if (!v) return StatusNullPointer;
    if (len < 3) return StatusBadSize;
    const int n = len - 1;
    double c[2] = {6.283185307179586 / n, 12.566370614359172 / n};
    zot::cos_64f_a50(c, c, 2);
    const double m = 2.0 * c[1], q = 0.46 * c[0], p = 2.0 * c[0];
    zot::kern::hamming_window(v, v + n, v, v + n, len, &m, &q, &p);
    return StatusOk;
}

// Explicit instantiations.
template StatusCode flip_inplace<u8>(u8* v, int len);
template StatusCode flip_inplace<u16>(u16* v, int len);
template StatusCode flip_inplace<f32>(f32* v, int len);
template StatusCode flip<u8>(const u8* src, u8* dst, int len);
template StatusCode flip<u16>(const u16* src, u16* dst, int len);

}  // namespace zot::rows
