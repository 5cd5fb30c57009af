// Ramps offset + slope * k, formed by running sums in the kernel's precision: a vector of 16
// floats (8 doubles) starts at lanes j * s, each group of four (two) lanes one vector step D
// beyond the previous group, plus the offset, and every block adds the block's step (16 s or 8 s).
// Element k always takes the value of its lane after k / 16 (k / 8) block steps. Integers are
// converted in the rounding mode in force and saturated.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

// The first block of a ramp: lane J g + j (J = 4 floats or 2 doubles, one 128-bit group) holds
// ((j s + D) + ... + D) + b with g additions of D = J s.
template <class T>
auto first_block(T s, T b) {
    constexpr int J = 16 / int(sizeof(T));
    alignas(64) T v[4 * J];
    const T step = T(J) * s;
    for (int j = 0; j < J; ++j) {
        T p = T(j) * s;
        for (int g = 0; g < 4; ++g) {
            v[J * g + j] = p + b;
            p = p + step;
        }
    }
    if constexpr (std::is_same_v<T, f32>) return _mm512_load_ps(v);
    else return _mm512_load_pd(v);
}

// Values above the 32-bit range convert like the largest float below 2^31 (a NaN still gives the
// integer-indefinite value).
inline __m512i cvt_limited(__m512 x) { return _mm512_cvtps_epi32(_mm512_min_ps(_mm512_set1_ps(2147483520.0f), x)); }

template <class D>
void slope_32f(D* dst, int len, const f32* offset, const f32* slope) {
    if (len < 1) return;
    const f32 s = *slope;
    const f32 b = std::is_same_v<D, u16> ? *offset - 32768.0f : *offset;
    __m512 v = first_block(s, b);
    const __m512 inc = _mm512_set1_ps(16.0f * s);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        if constexpr (std::is_same_v<D, f32>) {
            _mm512_mask_storeu_ps(dst + i, m, v);
        } else if constexpr (std::is_same_v<D, s16>) {
            _mm512_mask_cvtsepi32_storeu_epi16(dst + i, m, cvt_limited(v));
        } else if constexpr (std::is_same_v<D, u16>) {
            const __m256i w = _mm512_cvtsepi32_epi16(cvt_limited(v));
            _mm256_mask_storeu_epi16(dst + i, m, _mm256_add_epi16(w, _mm256_set1_epi16(-32768)));
        } else {
            static_assert(std::is_same_v<D, u8>);
            const __m512i w = _mm512_max_epi32(cvt_limited(v), _mm512_setzero_si512());
            _mm512_mask_cvtusepi32_storeu_epi8(dst + i, m, w);
        }
        v = _mm512_add_ps(v, inc);
    });
}

template <class D>
void slope_64f(D* dst, int len, const f64* offset, const f64* slope) {
    if (len < 1) return;
    const f64 s = *slope;
    const f64 b = std::is_same_v<D, u32> ? *offset - 2147483648.0 : *offset;
    __m512d v = first_block(s, b);
    const __m512d inc = _mm512_set1_pd(8.0 * s);
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        if constexpr (std::is_same_v<D, f64>) {
            _mm512_mask_storeu_pd(dst + i, m, v);
        } else {
            __m256i w = _mm512_cvtpd_epi32(v);
            if constexpr (std::is_same_v<D, u32>) w = _mm256_add_epi32(w, _mm256_set1_epi32(int(0x80000000u)));
            _mm256_mask_storeu_epi32(dst + i, m, w);
        }
        v = _mm512_add_pd(v, inc);
    });
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> void zot::kern::vector_slope<zot8u, zot32f>(zot8u* dst, int len, const zot32f* offset, const zot32f* slope) { slope_32f<u8>(dst, len, offset, slope); }
template <> void zot::kern::vector_slope<zot16u, zot32f>(zot16u* dst, int len, const zot32f* offset, const zot32f* slope) { slope_32f<u16>(dst, len, offset, slope); }
template <> void zot::kern::vector_slope<zot16s, zot32f>(zot16s* dst, int len, const zot32f* offset, const zot32f* slope) { slope_32f<s16>(dst, len, offset, slope); }
template <> void zot::kern::vector_slope<zot32f, zot32f>(zot32f* dst, int len, const zot32f* offset, const zot32f* slope) { slope_32f<f32>(dst, len, offset, slope); }
template <> void zot::kern::vector_slope<zot64f, zot64f>(zot64f* dst, int len, const zot64f* offset, const zot64f* slope) { slope_64f<f64>(dst, len, offset, slope); }
template <> void zot::kern::vector_slope<zot32u, zot64f>(zot32u* dst, int len, const zot64f* offset, const zot64f* slope) { slope_64f<u32>(dst, len, offset, slope); }
template <> void zot::kern::vector_slope<zot32s, zot64f>(zot32s* dst, int len, const zot64f* offset, const zot64f* slope) { slope_64f<s32>(dst, len, offset, slope); }
