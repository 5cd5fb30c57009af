// Final float-to-integer conversions with a scale factor: x * 2^-sf, limited by the type's clamp
// constant (a NaN takes the constant), rounded half away from zero by adding one half to the
// magnitude with truncation, and saturated. The 64-bit integer form rounds by a bias and a shift.
#include "vector/kernels/kernel_helpers.h"
#include <cfloat>

#include "core/fpcontrol.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

// 2^-sf as a float: exact for -127 <= sf <= 149 (subnormal from 127), the largest finite float
// below (the value repeated doubling reaches under rounding toward zero) and 0 above.
f32 scale_factor(int sf) {
    if (sf > 149) return 0.0f;
    if (sf < -127) return FLT_MAX;
    if (sf > 126) return bits<f32>(std::uint32_t(1) << (149 - sf));
    return pow2f(-sf);
}

constexpr int kRz = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;

// |y| + 1/2 with the sign of y, rounded toward zero: truncation of it is y rounded half away.
inline __m512 add_half_away(__m512 y) {
    const __m512i sign = _mm512_set1_epi32(int(0x80000000u));
    const __m512i s = _mm512_and_si512(_mm512_castps_si512(y), sign);
    const __m512 a = _mm512_abs_ps(y);
    const __m512 h = _mm512_add_round_ps(a, _mm512_set1_ps(0.5f), kRz);
    return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(h), s));
}
inline __m512d add_half_away(__m512d y) {
    const __m512i sign = _mm512_set1_epi64((long long)0x8000000000000000ull);
    const __m512i s = _mm512_and_si512(_mm512_castpd_si512(y), sign);
    const __m512d a = _mm512_abs_pd(y);
    const __m512d h = _mm512_add_round_pd(a, _mm512_set1_pd(0.5), kRz);
    return _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(h), s));
}

// Restores the caller's MXCSR exactly when the invalid flag or the rounding bits changed.
struct InvalidHider {
    std::uint32_t entry = ps_get_ssx();
    ~InvalidHider() {
        if ((ps_get_ssx() ^ entry) & (kMxcsrInvalid | kMxcsrRounding)) zot_set_cw_ssx(entry);
    }
};

template <class D>
void cnvrt_fin_32f(const f32* src, D* dst, int len, int sf) {
    if (len < 1) return;
    InvalidHider hide;
    const bool scale = sf != 0;
    const __m512 mult = _mm512_set1_ps(scale_factor(sf));
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        __m512 x = load_past_end<__m512>(m, src + i);
        if (scale) x = _mm512_mul_ps(x, mult);
        if constexpr (std::is_same_v<D, s8>) {
            const __m512 y = _mm512_min_ps(x, _mm512_set1_ps(127.0f));
            const __m512i v = _mm512_cvttps_epi32(add_half_away(y));
            _mm512_mask_cvtsepi32_storeu_epi8(dst + i, m, v);
        } else if constexpr (std::is_same_v<D, u8>) {
            const __m512 y = _mm512_min_ps(x, _mm512_set1_ps(255.0f));
            const __m512 h = _mm512_add_round_ps(y, _mm512_set1_ps(0.5f), kRz);
            const __m512i v = _mm512_max_epi32(_mm512_cvttps_epi32(h), _mm512_setzero_si512());
            _mm512_mask_cvtusepi32_storeu_epi8(dst + i, m, v);
        } else {
            static_assert(std::is_same_v<D, u16>);
            const __m512 y = _mm512_max_ps(x, _mm512_setzero_ps());
            const __m512 h = _mm512_add_round_ps(y, _mm512_set1_ps(0.5f), kRz);
            // Unsigned truncation: 2^32 and above (and +infinity) give 0xFFFFFFFF.
            const __m512i v = _mm512_cvttps_epu32(h);
            _mm512_mask_cvtusepi32_storeu_epi16(dst + i, m, v);
        }
    });
}

void cnvrt_fin_64f(const f64* src, s32* dst, int len, int sf) {
    if (len < 1) return;
    InvalidHider hide;
    const bool scale = sf != 0;
    const __m512d mult = _mm512_set1_pd(f64(scale_factor(sf)));
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        __m512d x = load_past_end<__m512d>(m, src + i);
        if (scale) x = _mm512_mul_pd(x, mult);
        const __m512d y = _mm512_min_pd(x, _mm512_set1_pd(2147483647.0));
        const __m256i v = _mm512_cvttpd_epi32(add_half_away(y));
        _mm256_mask_storeu_epi32(dst + i, m, v);
    });
}

// x / 2^s rounded half away from zero for every 64-bit x: the full RoundShift, which never forms
// x + 2^(s-1) for large positive x.
void cnvrt_64s32s(const zot64s* src, s32* dst, int len, int sf) {
    if (len < 1) return;
    const RoundShift<64, Rnd::Away, true> rs(sf < 1 ? 1 : sf > 63 ? 63 : sf);
    const __m512i lo = _mm512_set1_epi64(-2147483648ll), hi = _mm512_set1_epi64(2147483647ll);
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        const __m512i q = _mm512_min_epi64(_mm512_max_epi64(rs(_mm512_maskz_loadu_epi64(m, src + i)), lo), hi);
        _mm512_mask_cvtepi64_storeu_epi32(dst + i, m, q);
    });
}

}  // namespace

__m128 scale_factor_lanes(int sf) { return _mm_set1_ps(scale_factor(sf)); }

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> void zot::kern::convert_fin_sfs<zot32f, zot8s>(const zot32f* src, zot8s* dst, int len, int sf) { cnvrt_fin_32f<s8>(src, dst, len, sf); }
template <> void zot::kern::convert_fin_sfs<zot32f, zot8u>(const zot32f* src, zot8u* dst, int len, int sf) { cnvrt_fin_32f<u8>(src, dst, len, sf); }
template <> void zot::kern::convert_fin_sfs<zot32f, zot16u>(const zot32f* src, zot16u* dst, int len, int sf) { cnvrt_fin_32f<u16>(src, dst, len, sf); }
template <> void zot::kern::convert_fin_sfs<zot64f, zot32s>(const zot64f* src, zot32s* dst, int len, int sf) { cnvrt_fin_64f(src, dst, len, sf); }
void zot::kern::convert_sf_pos_fin_64s32s(const zot64s* src, zot32s* dst, int len, int sf) { cnvrt_64s32s(src, dst, len, sf); }
