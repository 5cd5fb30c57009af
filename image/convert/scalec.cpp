// Linear scaling with constants: every pixel becomes v * mVal + aVal, rounded in the caller's
// rounding mode and saturated for integer destinations. HintPrecise computes with one fused
// multiply-add in double precision; every other hint in single precision, except where a
// constant or a 64f source lies beyond the float range, which single precision cannot hold.
// Constants of the identity (a factor within 2^-52 of 1, an addend within 2^-52 of 0) hand the call,
// before any check, to the copy or plain conversion of the pair; the forms to or from 64f, 8u8s
// and 16u16s compute through their kernels instead.
#include <cfloat>
#include <algorithm>
#include <cmath>

#include "image/convert/frame.h"
#include "image/copy/copy.h"

ZOT_USE(zotiConvert_16s16u_C1Rs);
ZOT_USE(zotiConvert_16s32f_C1R);
ZOT_USE(zotiConvert_16s32s_C1R);
ZOT_USE(zotiConvert_16s8s_C1RSfs);
ZOT_USE(zotiConvert_16s8u_C1R);
ZOT_USE(zotiConvert_16u32f_C1R);
ZOT_USE(zotiConvert_16u32s_C1R);
ZOT_USE(zotiConvert_16u8s_C1RSfs);
ZOT_USE(zotiConvert_16u8u_C1R);
ZOT_USE(zotiConvert_32f16s_C1R);
ZOT_USE(zotiConvert_32f16u_C1R);
ZOT_USE(zotiConvert_32f32s_C1RSfs);
ZOT_USE(zotiConvert_32f8s_C1R);
ZOT_USE(zotiConvert_32f8u_C1R);
ZOT_USE(zotiConvert_32s16s_C1RSfs);
ZOT_USE(zotiConvert_32s16u_C1RSfs);
ZOT_USE(zotiConvert_32s32f_C1R);
ZOT_USE(zotiConvert_32s8s_C1R);
ZOT_USE(zotiConvert_32s8u_C1R);
ZOT_USE(zotiConvert_8s16s_C1R);
ZOT_USE(zotiConvert_8s16u_C1Rs);
ZOT_USE(zotiConvert_8s32f_C1R);
ZOT_USE(zotiConvert_8s32s_C1R);
ZOT_USE(zotiConvert_8s8u_C1Rs);
ZOT_USE(zotiConvert_8u16s_C1R);
ZOT_USE(zotiConvert_8u16u_C1R);
ZOT_USE(zotiConvert_8u32f_C1R);
ZOT_USE(zotiConvert_8u32s_C1R);

namespace zot::cvt {
namespace {

// Integer destinations: NaN gives the lower bound (the minimum of signed types, 0 of unsigned
// ones); results round in the current mode and saturate.
template <class D>
constexpr f64 lower_bound() { return std::is_signed_v<D> ? -2147483648.0 : 0.0; }

template <class S>
inline D16 widen_d(const S* p, __mmask16 k) {
    if constexpr (std::is_same_v<S, f64>) {
        return load_f64(p, k);
    } else if constexpr (std::is_same_v<S, f32>) {
        const __m512 v = load_f32(p, k);
        return {_mm512_cvtps_pd(_mm512_castps512_ps256(v)),
                _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1)))};
    } else {
        const __m512i v = load_i32(p, k);
        return {_mm512_cvtepi32_pd(_mm512_castsi512_si256(v)), _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1))};
    }
}

template <class D>
inline Lanes<D> store_acc(D16 r) {
    if constexpr (std::is_same_v<D, f64>) {
        return r;
    } else if constexpr (std::is_same_v<D, f32>) {
        return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(r.lo)), _mm512_cvtpd_ps(r.hi), 1);
    } else {
        const __m512d lo = _mm512_set1_pd(lower_bound<D>()), hi = _mm512_set1_pd(2147483647.0);
        const __m256i a = _mm512_cvtpd_epi32(_mm512_min_pd(_mm512_max_pd(r.lo, lo), hi));
        const __m256i b = _mm512_cvtpd_epi32(_mm512_min_pd(_mm512_max_pd(r.hi, lo), hi));
        return join(a, b);
    }
}

template <class S, class D>
struct Acc {
    f64 m, a;
    Lanes<D> operator()(const S* p, __mmask16 k) const {
        const D16 x = widen_d(p, k);
        const __m512d mv = _mm512_set1_pd(m), av = _mm512_set1_pd(a);
        return store_acc<D>(D16{_mm512_fmadd_pd(x.lo, mv, av), _mm512_fmadd_pd(x.hi, mv, av)});
    }
};

template <class T>
inline Lanes<T> blend(__mmask16 k, const Lanes<T>& a, const Lanes<T>& b) {
    if constexpr (std::is_same_v<T, f64>) return D16{_mm512_mask_blend_pd(__mmask8(k), a.lo, b.lo), _mm512_mask_blend_pd(__mmask8(k >> 8), a.hi, b.hi)};
    else if constexpr (std::is_same_v<T, f32>) return _mm512_mask_blend_ps(k, a, b);
    else return _mm512_mask_blend_epi32(k, a, b);
}

template <class S, class D>
struct Fst {
    f32 m, a;
    f64 md, ad;  // the constants in double precision, for 64f sources beyond the float range
    Lanes<D> operator()(const S* p, __mmask16 k) const {
        __m512 x;
        __mmask16 wide = 0;
        if constexpr (std::is_same_v<S, f64>) {
            const D16 v = load_f64(p, k);
            x = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(v.lo)), _mm512_cvtpd_ps(v.hi), 1);
            const __m512d fmax = _mm512_set1_pd(FLT_MAX), inf = _mm512_set1_pd(INFINITY);
            const __m512d alo = _mm512_abs_pd(v.lo), ahi = _mm512_abs_pd(v.hi);
            wide = __mmask16(_mm512_cmp_pd_mask(alo, fmax, _CMP_GT_OQ) & _mm512_cmp_pd_mask(alo, inf, _CMP_LT_OQ)) |
                   __mmask16(__mmask16(_mm512_cmp_pd_mask(ahi, fmax, _CMP_GT_OQ) & _mm512_cmp_pd_mask(ahi, inf, _CMP_LT_OQ)) << 8);
        } else if constexpr (std::is_same_v<S, f32>) {
            x = load_f32(p, k);
        } else {
            x = _mm512_cvtepi32_ps(load_i32(p, k));
        }
        const __m512 r = _mm512_fmadd_ps(x, _mm512_set1_ps(m), _mm512_set1_ps(a));
        Lanes<D> out;
        if constexpr (std::is_same_v<D, f32>) {
            out = r;
        } else if constexpr (std::is_same_v<D, f64>) {
            out = D16{_mm512_cvtps_pd(_mm512_castps512_ps256(r)),
                      _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(r), 1)))};
        } else {
            __m512i c = _mm512_cvtps_epi32(_mm512_max_ps(r, _mm512_set1_ps(f32(lower_bound<D>()))));
            const __mmask16 big = _mm512_cmp_ps_mask(r, _mm512_set1_ps(2147483648.0f), _CMP_GE_OQ);
            c = _mm512_mask_mov_epi32(c, big, _mm512_set1_epi32(0x7FFFFFFF));
            out = c;
        }
        if constexpr (std::is_same_v<S, f64>) {
            if (wide) out = blend<D>(wide, out, Acc<S, D>{md, ad}(p, k));
        }
        return out;
    }
};

// 8-bit sources into 8-bit and 16-bit destinations: the result depends on the source byte alone,
// so the call computes the 256 results once with the element operation and looks every pixel up
// (four two-register word permutes and a selection by the top two index bits); the bytes are those
// the operation gives.
template <class S, class D, class Op>
void run_lut(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const Op& op) {
    alignas(64) S values[256];
    alignas(64) D table[256];
    for (int b = 0; b < 256; ++b) values[b] = bits<S>(u8(b));
    run_row(values, table, 256, op);
    alignas(64) s16 words[256];
    for (int b = 0; b < 256; ++b) words[b] = s16(table[b]);
    __m512i t[8];
    for (int k = 0; k < 8; ++k) t[k] = _mm512_load_si512(words + 32 * k);
    const __m512i b6 = _mm512_set1_epi16(64), b7 = _mm512_set1_epi16(128);
    for (s64 y = 0; y < h; ++y) {
        const u8* sr = reinterpret_cast<const u8*>(row_at(s, ss, y));
        D* dr = row_at(d, ds, y);
        for (s64 i = 0; i < n; i += 32) {
            const __mmask32 m = first_n<32>(n - i);
            const __m512i idx = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, sr + i));
            const __m512i r0 = _mm512_permutex2var_epi16(t[0], idx, t[1]);
            const __m512i r1 = _mm512_permutex2var_epi16(t[2], idx, t[3]);
            const __m512i r2 = _mm512_permutex2var_epi16(t[4], idx, t[5]);
            const __m512i r3 = _mm512_permutex2var_epi16(t[6], idx, t[7]);
            const __mmask32 m6 = _mm512_test_epi16_mask(idx, b6), m7 = _mm512_test_epi16_mask(idx, b7);
            const __m512i v = _mm512_mask_blend_epi16(m7, _mm512_mask_blend_epi16(m6, r0, r1), _mm512_mask_blend_epi16(m6, r2, r3));
            if constexpr (sizeof(D) == 1) _mm512_mask_cvtepi16_storeu_epi8(dr + i, m, v);
            else _mm512_mask_storeu_epi16(dr + i, m, v);
        }
    }
}

template <class S, class D, class Op>
void run_scalec(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const Op& op) {
    if constexpr (sizeof(S) == 1 && std::is_integral_v<D> && sizeof(D) <= 2) {
        if (n * h >= 1024) return run_lut(s, ss, d, ds, n, h, op);
    }
    run_image(s, ss, d, ds, n, h, op);
}

inline bool beyond_float(f64 v) { return std::isfinite(v) && std::fabs(v) > FLT_MAX; }

struct NoShortcut {};

template <class S, class D, class Shortcut>
StatusCode scalec(const S* s, int ss, D* d, int ds, ImageSize r, int hint, f64 mv, f64 av, Shortcut shortcut) {
    if constexpr (!std::is_same_v<Shortcut, NoShortcut>) {
        const f64 eps = 2.220446049250313e-16;
        if (std::fabs(mv - 1.0) < eps && std::fabs(av) < eps) return shortcut();
    }
    if (!s || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    if (ss < 1 || ds < 1) return StatusBadStep;
    if (!row_fits(r.width, std::max(sizeof(S), sizeof(D)))) return StatusSizeOverflow;
    const Walk w = walk<S, D>(r.width, r.height, ss, ds);
    const bool acc = hint == HintPrecise || (std::is_same_v<S, f64> && std::is_same_v<D, f64>) ||
                     beyond_float(mv) || beyond_float(av);
    if (acc) run_scalec(s, w.ss, d, w.ds, w.n, w.h, Acc<S, D>{mv, av});
    else run_scalec(s, w.ss, d, w.ds, w.n, w.h, Fst<S, D>{f32(mv), f32(av), mv, av});
    return StatusOk;
}

}  // namespace
}  // namespace zot::cvt

using namespace zot;
using namespace zot::cvt;
using Hint = AccuracyHint;
#define NONE NoShortcut{}

namespace {
// Same-type scaling, shared by the out-of-place and in-place forms: the identity hands the call
// to the copy of the type's width (64f computes through its kernel).
template <class T>
StatusCode scalec_same(const T* s, int ss, T* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) {
    if constexpr (std::is_same_v<T, zot64f>) {
        return scalec(s, ss, d, ds, r, h, mv, av, NONE);
    } else if constexpr (sizeof(T) == 1) {
        return scalec(s, ss, d, ds, r, h, mv, av, [&] { return zot::copy::copy<zot8u, 1>(reinterpret_cast<const zot8u*>(s), ss, reinterpret_cast<zot8u*>(d), ds, r); });
    } else if constexpr (sizeof(T) == 2) {
        return scalec(s, ss, d, ds, r, h, mv, av, [&] { return zot::copy::copy<zot16s, 1>(reinterpret_cast<const zot16s*>(s), ss, reinterpret_cast<zot16s*>(d), ds, r); });
    } else if constexpr (std::is_same_v<T, zot32f>) {
        return scalec(s, ss, d, ds, r, h, mv, av, [&] { return zot::copy::copy<zot32f, 1>(s, ss, d, ds, r); });
    } else {
        return scalec(s, ss, d, ds, r, h, mv, av, [&] { return zot::copy::copy<zot32s, 1>(s, ss, d, ds, r); });
    }
}
}  // namespace

ZOT_ENTRY(zotiScaleC_8u_C1R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_8u8s_C1R)(const zot8u* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_8u16u_C1R)(const zot8u* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8u16u_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8u16s_C1R)(const zot8u* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8u16s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8u32s_C1R)(const zot8u* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8u32s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8u32f_C1R)(const zot8u* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8u32f_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8u64f_C1R)(const zot8u* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_8s8u_C1R)(const zot8s* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8s8u_C1Rs(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8s_C1R)(const zot8s* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_8s16u_C1R)(const zot8s* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8s16u_C1Rs(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8s16s_C1R)(const zot8s* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8s16s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8s32s_C1R)(const zot8s* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8s32s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8s32f_C1R)(const zot8s* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_8s32f_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_8s64f_C1R)(const zot8s* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_16u8u_C1R)(const zot16u* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16u8u_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16u8s_C1R)(const zot16u* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16u8s_C1RSfs(s, ss, d, ds, r, RoundHalfEven, 0); }); }
ZOT_ENTRY(zotiScaleC_16u_C1R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_16u16s_C1R)(const zot16u* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_16u32s_C1R)(const zot16u* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16u32s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16u32f_C1R)(const zot16u* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16u32f_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16u64f_C1R)(const zot16u* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_16s8u_C1R)(const zot16s* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16s8u_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16s8s_C1R)(const zot16s* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16s8s_C1RSfs(s, ss, d, ds, r, RoundHalfEven, 0); }); }
ZOT_ENTRY(zotiScaleC_16s16u_C1R)(const zot16s* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16s16u_C1Rs(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16s_C1R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_16s32s_C1R)(const zot16s* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16s32s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16s32f_C1R)(const zot16s* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_16s32f_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_16s64f_C1R)(const zot16s* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_32s8u_C1R)(const zot32s* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32s8u_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_32s8s_C1R)(const zot32s* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32s8s_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_32s16u_C1R)(const zot32s* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32s16u_C1RSfs(s, ss, d, ds, r, RoundHalfEven, 0); }); }
ZOT_ENTRY(zotiScaleC_32s16s_C1R)(const zot32s* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32s16s_C1RSfs(s, ss, d, ds, r, RoundHalfEven, 0); }); }
ZOT_ENTRY(zotiScaleC_32s_C1R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_32s32f_C1R)(const zot32s* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32s32f_C1R(s, ss, d, ds, r); }); }
ZOT_ENTRY(zotiScaleC_32s64f_C1R)(const zot32s* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_32f8u_C1R)(const zot32f* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32f8u_C1R(s, ss, d, ds, r, RoundHalfEven); }); }
ZOT_ENTRY(zotiScaleC_32f8s_C1R)(const zot32f* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32f8s_C1R(s, ss, d, ds, r, RoundHalfEven); }); }
ZOT_ENTRY(zotiScaleC_32f16u_C1R)(const zot32f* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32f16u_C1R(s, ss, d, ds, r, RoundHalfEven); }); }
ZOT_ENTRY(zotiScaleC_32f16s_C1R)(const zot32f* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32f16s_C1R(s, ss, d, ds, r, RoundHalfEven); }); }
ZOT_ENTRY(zotiScaleC_32f32s_C1R)(const zot32f* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, [&] { return q5_zotiConvert_32f32s_C1RSfs(s, ss, d, ds, r, RoundHalfEven, 0); }); }
ZOT_ENTRY(zotiScaleC_32f_C1R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_32f64f_C1R)(const zot32f* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f8u_C1R)(const zot64f* s, int ss, zot8u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f8s_C1R)(const zot64f* s, int ss, zot8s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f16u_C1R)(const zot64f* s, int ss, zot16u* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f16s_C1R)(const zot64f* s, int ss, zot16s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f32s_C1R)(const zot64f* s, int ss, zot32s* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f32f_C1R)(const zot64f* s, int ss, zot32f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec(s, ss, d, ds, r, h, mv, av, NONE); }
ZOT_ENTRY(zotiScaleC_64f_C1R)(const zot64f* s, int ss, zot64f* d, int ds, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same(s, ss, d, ds, r, h, mv, av); }

// In place: the out-of-place form with the image as source and destination.
ZOT_ENTRY(zotiScaleC_8u_C1IR)(zot8u* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot8u>(p, ps, p, ps, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_8s_C1IR)(zot8s* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot8s>(p, ps, p, ps, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_16u_C1IR)(zot16u* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot16u>(p, ps, p, ps, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_16s_C1IR)(zot16s* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot16s>(p, ps, p, ps, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_32s_C1IR)(zot32s* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot32s>(p, ps, p, ps, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_32f_C1IR)(zot32f* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot32f>(p, ps, p, ps, r, h, mv, av); }
ZOT_ENTRY(zotiScaleC_64f_C1IR)(zot64f* p, int ps, ImageSize r, Hint h, zot64f mv, zot64f av) { return scalec_same<zot64f>(p, ps, p, ps, r, h, mv, av); }
