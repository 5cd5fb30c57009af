// Scaled integer products: p = a * b exact in 64-bit lanes, scaled by 2^-sf with ties to even and
// saturated. One kernel per element type serves every scale-factor class: shifts beyond 16 to
// the left saturate every non-zero product of 16-bit operands just as larger ones do, and right
// shifts beyond 40 give 0 just as larger ones do, so the factor is clamped to that span.
#include <immintrin.h>

#include "vector/rows/copyset.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

inline __mmask8 m8(int n) { return n >= 8 ? __mmask8(0xFF) : __mmask8((1u << n) - 1); }

template <class T>
inline __m512i load8(const T* p, __mmask8 k) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(k, p));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_cvtepu16_epi64(_mm_maskz_loadu_epi16(k, p));
    else return _mm512_cvtepi16_epi64(_mm_maskz_loadu_epi16(k, p));
}

template <class T>
inline void store8(T* p, __mmask8 k, __m512i v) {
    v = _mm512_min_epi64(_mm512_max_epi64(v, _mm512_set1_epi64(Limits<T>::lo)), _mm512_set1_epi64(Limits<T>::hi));
    if constexpr (sizeof(T) == 1) _mm_mask_storeu_epi8(p, k, _mm512_cvtepi64_epi8(v));
    else _mm_mask_storeu_epi16(p, k, _mm512_cvtepi64_epi16(v));
}

// p * 2^-sf, ties to even: (p + 2^(sf-1) - 1 + ((p >> sf) & 1)) >> sf with arithmetic shifts.
inline __m512i scale(__m512i p, int sf) {
    if (sf == 0) return p;
    if (sf < 0) return _mm512_sll_epi64(p, _mm_cvtsi32_si128(-sf));
    const __m128i s = _mm_cvtsi32_si128(sf);
    __m512i odd = _mm512_and_si512(_mm512_sra_epi64(p, s), _mm512_set1_epi64(1));
    __m512i bias = _mm512_add_epi64(_mm512_set1_epi64((s64(1) << (sf - 1)) - 1), odd);
    return _mm512_sra_epi64(_mm512_add_epi64(p, bias), s);
}

inline int clamp_sf(int sf) { return sf < -16 ? -16 : sf > 40 ? 40 : sf; }

template <class T>
void mul_rows(const T* a, const T* b, T* dst, int len, int sf) {
    sf = clamp_sf(sf);
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        store8(dst + i, k, scale(_mm512_mullo_epi64(load8(a + i, k), load8(b + i, k)), sf));
    }
}

template <class T>
void mulc_rows(const T* src, T c, T* dst, int len, int sf) {
    sf = clamp_sf(sf);
    const __m512i vc = _mm512_set1_epi64(s64(c));
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        store8(dst + i, k, scale(_mm512_mullo_epi64(load8(src + i, k), vc), sf));
    }
}

template <class T, class Zero>
StatusCode mul_entry(const T* a, const T* b, T* dst, int len, int sf, int upper, Zero zero) {
    if (!a || !b || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (sf > upper) return zero(dst, len);
    mul_rows(a, b, dst, len, sf);
    return StatusOk;
}

}  // namespace

void ownsMul_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf) { mul_rows(a, b, dst, len, sf); }
void ownsMul_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) { mul_rows(a, b, dst, len, sf); }
void ownsMul_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) { mul_rows(a, b, dst, len, sf); }
// Constants are 32-bit: 8u uses the low 8 bits, 16u the low 16, 16s the low 16 sign-extended.
void ownsMulC_8u_Sfs(const u8* src, int c, u8* dst, int len, int sf) { mulc_rows(src, u8(c), dst, len, sf); }
void ownsMulC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf) { mulc_rows(src, s16(c), dst, len, sf); }
void ownps_MulC_16u_Sfs(const u16* src, int c, u16* dst, int len, int sf) { mulc_rows(src, u16(c), dst, len, sf); }
void ownps_MulC_16u_ISfs(int c, u16* srcdst, int len, int sf) { mulc_rows(srcdst, u16(c), srcdst, len, sf); }

StatusCode zotsMul_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf) {
    return mul_entry(a, b, dst, len, sf, 16, zotsZero_8u);
}
StatusCode zotsMul_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) {
    return mul_entry(a, b, dst, len, sf, 30, zotsZero_16s);
}
StatusCode zotsMul_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) {
    return mul_entry(a, b, dst, len, sf, 32, [](u16* d, int n) { return zotsZero_16s(reinterpret_cast<s16*>(d), n); });
}
StatusCode zotsMul_8u_ISfs(const u8* src, u8* srcdst, int len, int sf) { return zotsMul_8u_Sfs(src, srcdst, srcdst, len, sf); }
StatusCode zotsMul_16s_ISfs(const s16* src, s16* srcdst, int len, int sf) {
    return zotsMul_16s_Sfs(src, srcdst, srcdst, len, sf);
}
StatusCode zotsMul_16u_ISfs(const u16* src, u16* srcdst, int len, int sf) {
    return zotsMul_16u_Sfs(src, srcdst, srcdst, len, sf);
}

}  // namespace zot::rows
