// Reductions of float vectors: extrema with and without their index, sums and means, the dot
// product and the L2 norm. Lanes are assigned from the first element of the vector whatever its
// address, so the same values always give the same bits.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include "vector/elementary/elementary.h"
#include "vector/kernels/row_kernels.h"
#include "vector/rows/loops.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

// running = (running > x) ? running : x, lane by lane (max_ps keeps its first operand only when
// it is greater), then the lanes by the same test.
template <bool Max>
f32 extreme(const f32* src, int len) {
    __m512 r = _mm512_set1_ps(src[0]);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 k) {
        __m512 x = _mm512_maskz_loadu_ps(k, src + i);
        r = Max ? _mm512_mask_max_ps(r, k, r, x) : _mm512_mask_min_ps(r, k, r, x);
    });
    alignas(64) f32 l[16];
    _mm512_store_ps(l, r);
    f32 v = l[0];
    for (int j = 1; j < 16; ++j) v = Max ? (v > l[j] ? v : l[j]) : (v < l[j] ? v : l[j]);
    return v;
}

// A lane takes element i when it is strictly beyond the lane's value; the lanes are combined by
// value, equal values keeping the smaller index: the first occurrence.
template <bool Max>
void extreme_index(const f32* src, int len, f32* val, int* idx) {
    __m512 r = _mm512_set1_ps(src[0]);
    __m512i ri = _mm512_setzero_si512();
    __m512i iv = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i step = _mm512_set1_epi32(16);
    walk::for_lanes<16>(len, [&](int i, __mmask16 k) {
        __m512 x = _mm512_maskz_loadu_ps(k, src + i);
        __mmask16 t = _mm512_mask_cmp_ps_mask(k, x, r, Max ? _CMP_GT_OQ : _CMP_LT_OQ);
        r = _mm512_mask_mov_ps(r, t, x);
        ri = _mm512_mask_mov_epi32(ri, t, iv);
        iv = _mm512_add_epi32(iv, step);
    });
    alignas(64) f32 l[16];
    alignas(64) s32 li[16];
    _mm512_store_ps(l, r);
    _mm512_store_si512(li, ri);
    f32 v = l[0];
    s32 n = li[0];
    for (int j = 1; j < 16; ++j) {
        if (Max ? l[j] > v : l[j] < v) {
            v = l[j];
            n = li[j];
        } else if (l[j] == v && li[j] < n) {
            n = li[j];
        }
    }
    *val = v;
    *idx = n;
}

inline f64 hsum_pairs8(__m512d r) {  // S_j = R_j + R_(j+4); (S_0 + S_2) + (S_1 + S_3)
    alignas(64) f64 l[8];
    _mm512_store_pd(l, r);
    const f64 s0 = l[0] + l[4], s1 = l[1] + l[5], s2 = l[2] + l[6], s3 = l[3] + l[7];
    return (s0 + s2) + (s1 + s3);
}

inline __m512d cvt8(const f32* p, __mmask8 k) { return _mm512_cvtps_pd(_mm256_maskz_loadu_ps(k, p)); }

}  // namespace

StatusCode maximum(const f32* src, int len, f32* max) {
    if (const StatusCode bad = check_len(len, src, max)) return bad;
    *max = extreme<true>(src, len);
    return StatusOk;
}
StatusCode minimum(const f32* src, int len, f32* min) {
    if (const StatusCode bad = check_len(len, src, min)) return bad;
    *min = extreme<false>(src, len);
    return StatusOk;
}
StatusCode maximum_index(const f32* src, int len, f32* max, int* index) {
    if (!index) return maximum(src, len, max);
    if (const StatusCode bad = check_len(len, src, max)) return bad;
    extreme_index<true>(src, len, max, index);
    return StatusOk;
}
StatusCode minimum_index(const f32* src, int len, f32* min, int* index) {
    if (!index) return minimum(src, len, min);
    if (const StatusCode bad = check_len(len, src, min)) return bad;
    extreme_index<false>(src, len, min, index);
    return StatusOk;
}

// 16 double lanes P and Q: groups of 32 go to P, Q, P, Q by eights, the rest to P.
void sum_accurate_kernel(const f32* src, int len, f64* sum) {
    __m512d p = _mm512_setzero_pd(), q = _mm512_setzero_pd();
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) {
        if (m == 0xFFFFFFFFu) {
            p = _mm512_add_pd(p, _mm512_cvtps_pd(_mm256_loadu_ps(src + i)));
            q = _mm512_add_pd(q, _mm512_cvtps_pd(_mm256_loadu_ps(src + i + 8)));
            p = _mm512_add_pd(p, _mm512_cvtps_pd(_mm256_loadu_ps(src + i + 16)));
            q = _mm512_add_pd(q, _mm512_cvtps_pd(_mm256_loadu_ps(src + i + 24)));
        } else {
            walk::for_lanes<8>(len - i, [&](s64 j, __mmask8 k) { p = _mm512_add_pd(p, cvt8(src + i + j, k)); });
        }
    });
    *sum = hsum_pairs8(_mm512_add_pd(p, q));
}

// 32 single lanes per run of 8192 elements, flushed into four double partial sums.
void sum_fast_kernel(const f32* src, int len, f64* sum) {
    f64 d[4] = {0, 0, 0, 0};
    alignas(64) f32 a[16], b[16];
    int i = 0;
    auto flush = [&](const f32* r) {
        for (int j = 0; j < 4; ++j) d[j] += f64(r[j]) + f64(r[j + 4]);
    };
    while (len - i >= 8192) {
        __m512 l0 = _mm512_setzero_ps(), l1 = _mm512_setzero_ps();
        for (int e = i + 8192; i < e; i += 32) {
            l0 = _mm512_add_ps(l0, _mm512_loadu_ps(src + i));
            l1 = _mm512_add_ps(l1, _mm512_loadu_ps(src + i + 16));
        }
        // r_j = (L_j + L_(j+16)) + (L_(j+8) + L_(j+24)), j < 8.
        __m512 s = _mm512_add_ps(l0, l1);
        __m256 r = _mm256_add_ps(_mm512_castps512_ps256(s), _mm512_extractf32x8_ps(s, 1));
        _mm256_store_ps(a, r);
        flush(a);
    }
    __m512 l0 = _mm512_setzero_ps(), l1 = _mm512_setzero_ps();
    for (; i + 32 <= len; i += 32) {
        l0 = _mm512_add_ps(l0, _mm512_loadu_ps(src + i));
        l1 = _mm512_add_ps(l1, _mm512_loadu_ps(src + i + 16));
    }
    __m512 s = _mm512_add_ps(l0, l1);  // a_j in lanes 0-7, b_j in lanes 8-15
    __m256 av = _mm512_castps512_ps256(s), bv = _mm512_extractf32x8_ps(s, 1);
    if (len - i >= 16) {
        av = _mm256_add_ps(av, _mm256_loadu_ps(src + i));
        bv = _mm256_add_ps(bv, _mm256_loadu_ps(src + i + 8));
        i += 16;
    }
    av = _mm256_add_ps(av, bv);
    for (int piece = 8; piece >= 1; piece >>= 1) {
        if (len - i >= piece) {
            av = _mm256_add_ps(av, _mm256_maskz_loadu_ps(m8(piece), src + i));
            i += piece;
        }
    }
    _mm256_store_ps(b, av);
    flush(b);
    *sum = (d[0] + d[1]) + (d[2] + d[3]);
}

f64 sum_kernel(const f32* src, int len, int hint) {
    f64 s;
    if (hint == 1) sum_fast_kernel(src, len, &s);
    else sum_accurate_kernel(src, len, &s);
    return f64(f32(s));
}

StatusCode mean(const f32* src, int len, f32* mean, int hint) {
    if (const StatusCode bad = check_len(len, src, mean)) return bad;
    *mean = f32(sum_kernel(src, len, hint) / f64(len));
    return StatusOk;
}

// Groups A and B of 16 lanes: products 0-15 of each 32 fused into A, 16-31 into B, the rest
// into A; then R = A + B, S_j = R_j + R_(j+8), T_j = S_j + S_(j+4), (T_0 + T_2) + (T_1 + T_3).
StatusCode dot_product(const f32* x, const f32* y, int len, f32* dp) {
    if (const StatusCode bad = check_len(len, x, y, dp)) return bad;
    __m512 a = _mm512_setzero_ps(), b = _mm512_setzero_ps();
    int i = 0;
    for (; i + 32 <= len; i += 32) {
        a = _mm512_fmadd_ps(_mm512_loadu_ps(x + i), _mm512_loadu_ps(y + i), a);
        b = _mm512_fmadd_ps(_mm512_loadu_ps(x + i + 16), _mm512_loadu_ps(y + i + 16), b);
    }
    for (; i < len; i += 16) {
        __mmask16 k = m16(len - i);
        a = _mm512_mask3_fmadd_ps(_mm512_maskz_loadu_ps(k, x + i), _mm512_maskz_loadu_ps(k, y + i), a, k);
    }
    alignas(64) f32 r[16];
    _mm512_store_ps(r, _mm512_add_ps(a, b));
    f32 s[8], t[4];
    for (int j = 0; j < 8; ++j) s[j] = r[j] + r[j + 8];
    for (int j = 0; j < 4; ++j) t[j] = s[j] + s[j + 4];
    *dp = (t[0] + t[2]) + (t[1] + t[3]);
    return StatusOk;
}

StatusCode norm_l2(const f32* src, int len, f32* norm) {
    if (const StatusCode bad = check_len(len, src, norm)) return bad;
    f32 ss;
    zot::kern::norm_l2<zot32f, zot32f>(src, len, &ss);
    *norm = f32(zot::sqrt_one(f64(ss)));
    return StatusOk;
}

}  // namespace zot::rows
