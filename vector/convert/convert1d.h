// One-dimensional conversions: float and double to integers with a scale factor and a rounding
// mode, integer widening and narrowing, and the float narrowing row kernels with which the general
// filter stores its results. The element operations are defined here once and shared with the
// image conversions.
#pragma once

#include "vector/convert/cvt_rules.h"

namespace zot::cvt {

// --- Float to integer under a rounding mode, one rule per type pair ---------------------------------
// Rnd::Zero and Rnd::Even convert by the rounding that MXCSR selects (the caller sets it); Rnd::Away
// adds one half with the sign and truncates, and needs rounding toward zero in MXCSR.
//   16s: NaN 32767 in every mode. 8s: NaN 127. 16u: NaN 0. 8u: NaN 0 (modes 0, 1), 255 (other modes).
template <class D, Rnd R>
struct F32ToInt {
    static constexpr bool kQuietZeros = true;  // 0 converted, against the limits
    Lanes<D> operator()(const f32* p, __mmask16 m) const {
        __m512 x = load_f32(p, m);
        if constexpr (std::is_same_v<D, s16>) x = _mm512_min_ps(x, _mm512_set1_ps(32767.0f));
        else if constexpr (std::is_same_v<D, s8>) x = _mm512_min_ps(x, _mm512_set1_ps(127.0f));
        else if constexpr (std::is_same_v<D, u16>)
            x = _mm512_min_ps(_mm512_max_ps(x, _mm512_setzero_ps()), _mm512_set1_ps(65535.0f));
        else if constexpr (R == Rnd::Away) x = _mm512_min_ps(x, _mm512_set1_ps(255.0f));
        else x = _mm512_min_ps(_mm512_max_ps(x, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
        if constexpr (R == Rnd::Away) return _mm512_cvttps_epi32(add_half_signed(x));
        else return cvt_lanes<R>(x);
    }
#if ZOT_EMULATED_AVX512
    // The same on eight elements in a 256-bit register (the image conversions' whole steps). The
    // upper limit after the maximum with 0 is taken on the bits as signed integers: the maximum
    // leaves +0 or above and no NaN, where the bits order as the values do, and the float minimum
    // raised nothing the maximum had not (denormal for a denormal x).
    inline __attribute__((always_inline)) __m256i eight(const f32* p) const {
        __m256 x = _mm256_loadu_ps(p);
        const auto upto = [](__m256 v, f32 top) __attribute__((always_inline)) {
            const __m256i b = _mm256_castps_si256(_mm256_max_ps(v, _mm256_setzero_ps()));
            return _mm256_castsi256_ps(_mm256_min_epi32(b, _mm256_castps_si256(_mm256_set1_ps(top))));
        };
        if constexpr (std::is_same_v<D, s16>) x = _mm256_min_ps(x, _mm256_set1_ps(32767.0f));
        else if constexpr (std::is_same_v<D, s8>) x = _mm256_min_ps(x, _mm256_set1_ps(127.0f));
        else if constexpr (std::is_same_v<D, u16>) x = upto(x, 65535.0f);
        else if constexpr (R == Rnd::Away) x = _mm256_min_ps(x, _mm256_set1_ps(255.0f));
        else x = upto(x, 255.0f);
        if constexpr (R == Rnd::Away) {
            const __m256 h = _mm256_or_ps(_mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000u)))), _mm256_set1_ps(0.5f));
            return _mm256_cvttps_epi32(_mm256_add_ps(x, h));
        } else if constexpr (R == Rnd::Zero) {
            return _mm256_cvttps_epi32(x);
        } else {
            return _mm256_cvtps_epi32(x);
        }
    }
#endif
};

// The nearest family of the filter stores: the rounding MXCSR selects, optional integer offset.
//   16s: min(v, 32767) (NaN 32767). 16u: min(max(v + offset, 0), 65535) (NaN 0).
//   8u: min(v + offset, 255) (NaN 255).
template <class D>
struct F32Near {
    static constexpr bool kQuietZeros = true;  // 0 plus an integer offset, converted
    f32 offset = 0.0f;
    Lanes<D> operator()(const f32* p, __mmask16 m) const {
        __m512 x = load_f32(p, m);
        if constexpr (std::is_same_v<D, s16>) {
            x = _mm512_min_ps(x, _mm512_set1_ps(32767.0f));
        } else if constexpr (std::is_same_v<D, u16>) {
            x = _mm512_add_ps(x, _mm512_set1_ps(offset));
            x = _mm512_min_ps(_mm512_max_ps(x, _mm512_setzero_ps()), _mm512_set1_ps(65535.0f));
        } else {
            static_assert(std::is_same_v<D, u8>);
            x = _mm512_min_ps(_mm512_add_ps(x, _mm512_set1_ps(offset)), _mm512_set1_ps(255.0f));
        }
        return _mm512_cvtps_epi32(x);
    }
};

// --- Float and double with a scale factor ----------------------------------------------------------
// y = v * 2^-sf exactly (up to overflow and underflow, which change no result), then:
//   modes 0, 1: y limited above to the maximum (NaN passes) and converted: NaN gives the minimum
//     (8u, 16u: 0), 32s: 2147483647 for NaN with the sign clear and every y of 2^31 or more;
//   other modes (ties away): 8u, 8s limited above (NaN gives the maximum), 16u limited to
//     [0, 65535] (NaN gives 0), 16s limited above (NaN passes: -32768), 32s as above.
template <class D, Rnd R>
struct F32Sfs {
    static constexpr bool kQuietZeros = true;  // 0 times powers of two, converted
    ScaleF32 sc;
    Lanes<D> operator()(const f32* p, __mmask16 m) const {
        __m512 y = sc.apply(load_f32(p, m));
        if constexpr (std::is_same_v<D, s32>) {
            if constexpr (R == Rnd::Away) y = add_half_signed(y);
            const __m512i c = R == Rnd::Away ? _mm512_cvttps_epi32(y) : cvt_lanes<R>(y);
            const __mmask16 big =
                _mm512_cmpgt_epi32_mask(_mm512_castps_si512(y), _mm512_set1_epi32(0x4EFFFFFF));
            return _mm512_mask_xor_epi32(c, big, c, _mm512_set1_epi32(-1));
        } else if constexpr (R != Rnd::Away) {
            y = _mm512_min_ps(_mm512_set1_ps(f32(Limits<D>::hi)), y);
            return cvt_lanes<R>(y);
        } else {
            if constexpr (std::is_same_v<D, u16>)
                y = _mm512_min_ps(_mm512_max_ps(y, _mm512_setzero_ps()), _mm512_set1_ps(65535.0f));
            else if constexpr (std::is_same_v<D, s16>)
                y = _mm512_min_ps(_mm512_set1_ps(32767.0f), y);
            else
                y = _mm512_min_ps(y, _mm512_set1_ps(f32(Limits<D>::hi)));
            return _mm512_cvttps_epi32(add_half_signed(y));
        }
    }
};

//   64f, modes 0, 1: y limited above (NaN passes), converted: NaN gives the minimum (8u, 16u: 0).
//   other modes: |y| + 0.5 with the sign, limited to [min, max], NaN gives the maximum.
template <class D, Rnd R>
struct F64Sfs {
    static constexpr bool kQuietZeros = true;  // 0 times powers of two, converted
    ScaleF64 sc;
    __m256i half(__m512d y) const {
        const __m512d hi = _mm512_set1_pd(f64(Limits<D>::hi));
        if constexpr (R != Rnd::Away) {
            return cvt_lanes<R>(_mm512_min_pd(hi, sc.apply(y)));
        } else {
            __m512d t = add_half_signed(sc.apply(y));
            t = _mm512_max_pd(_mm512_min_pd(t, hi), _mm512_set1_pd(f64(Limits<D>::lo)));
            return _mm512_cvttpd_epi32(t);
        }
    }
    Lanes<D> operator()(const f64* p, __mmask16 m) const {
        const D16 v = load_f64(p, m);
        return join(half(v.lo), half(v.hi));
    }
};

// --- Integers with a scale factor -------------------------------------------------------------------
// The exact quotient v / 2^sf rounded by the mode (toward zero, ties to even, ties away from zero:
// the rules' shift_round), or v * 2^-sf for a negative factor, then saturated. Computed in 64-bit
// lanes, exact for every 32-bit source.

template <class S, class D, Rnd R>
struct IntSfs {
    static constexpr bool kQuietZeros = true;  // integers
    // Beyond the span of the source's scale-factor classes into D the result no longer changes.
    int sf;
    RoundShift<64, R> rs;
    explicit IntSfs(int f) : sf(clamp_sf<D>(f, range_of<S>(), R)), rs(sf > 0 ? sf : 0) {}
    __m512i scale(__m512i v) const {
        if (sf > 0) v = rs(v);  // |v| < 2^32 and sf <= 33: the narrow form is exact
        else if (sf < 0) v = _mm512_sll_epi64(v, _mm_cvtsi32_si128(-sf));
        v = _mm512_max_epi64(v, _mm512_set1_epi64(s64(Limits<D>::lo)));
        v = _mm512_min_epi64(v, _mm512_set1_epi64(s64(Limits<D>::hi)));
        return v;
    }
    Lanes<D> operator()(const S* p, __mmask16 m) const {
        const __m512i v = load_i32(p, m);
        __m512i lo, hi;
        if constexpr (std::is_same_v<S, u32>) {
            lo = _mm512_cvtepu32_epi64(_mm512_castsi512_si256(v));
            hi = _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(v, 1));
        } else {
            lo = _mm512_cvtepi32_epi64(_mm512_castsi512_si256(v));
            hi = _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(v, 1));
        }
        return join(_mm512_cvtepi64_epi32(scale(lo)), _mm512_cvtepi64_epi32(scale(hi)));
    }
};

// --- Row-level entry points ------------------------------------------------------------------------
// Each checks (null: -8, length below 1: -6), sets what the conversion needs in MXCSR for its
// duration (restoring the caller's control bits and keeping the flags raised) and converts.
namespace vs {
StatusCode Convert_32f8u_Sfs(const f32* s, u8* d, int len, int mode, int sf);
StatusCode Convert_32f8s_Sfs(const f32* s, s8* d, int len, int mode, int sf);
StatusCode Convert_32f16u_Sfs(const f32* s, u16* d, int len, int mode, int sf);
StatusCode Convert_32f16s_Sfs(const f32* s, s16* d, int len, int mode, int sf);
StatusCode Convert_32f32s_Sfs(const f32* s, s32* d, int len, int mode, int sf);
StatusCode Convert_64f8u_Sfs(const f64* s, u8* d, int len, int mode, int sf);
StatusCode Convert_64f8s_Sfs(const f64* s, s8* d, int len, int mode, int sf);
StatusCode Convert_64f16u_Sfs(const f64* s, u16* d, int len, int mode, int sf);
StatusCode Convert_64f16s_Sfs(const f64* s, s16* d, int len, int mode, int sf);
StatusCode Convert_8u32f(const u8* s, f32* d, int len);
StatusCode Convert_16u32f(const u16* s, f32* d, int len);
StatusCode Convert_8s16s(const s8* s, s16* d, int len);
StatusCode Convert_16s8s_Sfs(const s16* s, s8* d, int len, int mode, int sf);
}  // namespace vs

// The float narrowing row kernels (n elements; the every4 forms keep every fourth element of the
// destination). Near: the rounding MXCSR selects. Fin: ties away, under rounding toward zero.
ZOT_HIDDEN void convert_near_32f16s(const zot32f* src, zot16s* dst, int n);
ZOT_HIDDEN void convert_near_32f16s_every4(const zot32f* src, zot16s* dst, int n);
ZOT_HIDDEN void convert_near_32f16u(const zot32f* src, zot16u* dst, int offset, int n);
ZOT_HIDDEN void convert_near_32f16u_every4(const zot32f* src, zot16u* dst, int offset, int n);
ZOT_HIDDEN void convert_near_32f8u(const zot32f* src, zot8u* dst, int n, int offset);
ZOT_HIDDEN void convert_near_32f8u_every4(const zot32f* src, zot8u* dst, int n);
template <class T>
ZOT_HIDDEN void convert_fin(const zot32f* src, T* dst, int n);
template <> ZOT_HIDDEN void convert_fin<zot16s>(const zot32f* src, zot16s* dst, int n);
template <class T>
ZOT_HIDDEN void convert_fin_every4(const zot32f* src, T* dst, int n);
template <> ZOT_HIDDEN void convert_fin_every4<zot16s>(const zot32f* src, zot16s* dst, int n);
template <> ZOT_HIDDEN void convert_fin<zot16u>(const zot32f* src, zot16u* dst, int n);
template <> ZOT_HIDDEN void convert_fin_every4<zot16u>(const zot32f* src, zot16u* dst, int n);
template <> ZOT_HIDDEN void convert_fin<zot8s>(const zot32f* src, zot8s* dst, int n);
template <> ZOT_HIDDEN void convert_fin_every4<zot8s>(const zot32f* src, zot8s* dst, int n);
template <> ZOT_HIDDEN void convert_fin<zot8u>(const zot32f* src, zot8u* dst, int n);
template <> ZOT_HIDDEN void convert_fin_every4<zot8u>(const zot32f* src, zot8u* dst, int n);

}  // namespace zot::cvt
