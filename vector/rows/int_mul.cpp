// Scaled integer sums, differences and products: the exact result in 64-bit lanes, scaled by 2^-sf
// with ties to even and saturated. One kernel per element type and operation serves every
// scale-factor class: the factor is clamped to the span of the operation's classes (the rules'
// clamp_sf over its exact result range), beyond which no result changes, and the entries write
// zeros at once above the zero class.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include "vector/rows/copyset.h"
#include "vector/rows/loops.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

template <class T>
inline __m512i load8(const T* p, __mmask8 k) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(k, p));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_cvtepu16_epi64(_mm_maskz_loadu_epi16(k, p));
    else return _mm512_cvtepi16_epi64(_mm_maskz_loadu_epi16(k, p));
}

template <class T>
inline void store8(T* p, __mmask8 k, __m512i v) { store<T>(p, k, narrow_sat<T, 64>(v)); }

// p * 2^-sf rounded to nearest even (the rules' RoundShift; |p| < 2^33) or multiplied by 2^-sf.
template <class T>
struct Scale {
    int sf;
    RoundShift<64, Rnd::Even> rs;
    Scale(int f, SfRange g) : sf(clamp_sf<T>(f, g)), rs(sf > 0 ? sf : 0) {}
    __m512i operator()(__m512i p) const {
        if (sf == 0) return p;
        if (sf < 0) return _mm512_sll_epi64(p, _mm_cvtsi32_si128(-sf));
        return rs(p);
    }
};
// The exact result ranges: Op 0 a + b, 1 b - a (second minus first), 2 a - b.
template <int Op, class T>
constexpr SfRange addsub_range() { return Op == 0 ? add_range<T>() : sub_range<T>(); }

template <class T>
void mul_rows(const T* a, const T* b, T* dst, int len, int sf) {
    const Scale<T> sc(sf, mul_range<T>());
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        store8(dst + i, k, sc(_mm512_mullo_epi64(load8(a + i, k), load8(b + i, k))));
    }
}

template <class T>
void mulc_rows(const T* src, T c, T* dst, int len, int sf) {
    const Scale<T> sc(sf, mul_range<T>());
    const __m512i vc = _mm512_set1_epi64(s64(c));
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        store8(dst + i, k, sc(_mm512_mullo_epi64(load8(src + i, k), vc)));
    }
}

// Sums and differences; constants enter as b.
template <int Op, class T>
void addsub_rows(const T* a, const T* b, T c, T* dst, int len, int sf) {
    const Scale<T> sc(sf, addsub_range<Op, T>());
    const __m512i vc = _mm512_set1_epi64(s64(c));
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        __m512i x = load8(a + i, k), y = b ? load8(b + i, k) : vc;
        __m512i v = Op == 0 ? _mm512_add_epi64(x, y) : Op == 1 ? _mm512_sub_epi64(y, x) : _mm512_sub_epi64(x, y);
        store8(dst + i, k, sc(v));
    }
}

StatusCode zero16u(u16* d, int n) { return zotsZero_16s(reinterpret_cast<s16*>(d), n); }
StatusCode zero_of(u8* d, int n) { return zotsZero_8u(d, n); }
StatusCode zero_of(s16* d, int n) { return zotsZero_16s(d, n); }
StatusCode zero_of(u16* d, int n) { return zero16u(d, n); }

// Above the zero class of the operation's range every result is 0: the row is zeroed at once.
template <int Op, class T>
StatusCode addsub_entry(const T* a, const T* b, T* dst, int len, int sf) {
    ZOT_CHECK3(a, b, dst);
    if (sf > zero_above<T>(addsub_range<Op, T>())) return zero_of(dst, len);
    addsub_rows<Op>(a, b, T(0), dst, len, sf);
    return StatusOk;
}

template <class T>
StatusCode mul_entry(const T* a, const T* b, T* dst, int len, int sf) {
    ZOT_CHECK3(a, b, dst);
    if (sf > zero_above<T>(mul_range<T>())) return zero_of(dst, len);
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
    return mul_entry(a, b, dst, len, sf);
}
StatusCode zotsMul_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) {
    return mul_entry(a, b, dst, len, sf);
}
StatusCode zotsMul_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) {
    return mul_entry(a, b, dst, len, sf);
}
StatusCode zotsMul_8u_ISfs(const u8* src, u8* srcdst, int len, int sf) { return zotsMul_8u_Sfs(src, srcdst, srcdst, len, sf); }
StatusCode zotsMul_16s_ISfs(const s16* src, s16* srcdst, int len, int sf) {
    return zotsMul_16s_Sfs(src, srcdst, srcdst, len, sf);
}
StatusCode zotsMul_16u_ISfs(const u16* src, u16* srcdst, int len, int sf) {
    return zotsMul_16u_Sfs(src, srcdst, srcdst, len, sf);
}

// --- Sums and differences ------------------------------------------------------------------------

void ownsAdd_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf) { addsub_rows<0>(a, b, u8(0), dst, len, sf); }
void ownsSub_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf) { addsub_rows<1>(a, b, u8(0), dst, len, sf); }
void ownsAdd_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) { addsub_rows<0>(a, b, s16(0), dst, len, sf); }
void ownsSub_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) { addsub_rows<1>(a, b, s16(0), dst, len, sf); }
void ownps_Add_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) { addsub_rows<0>(a, b, u16(0), dst, len, sf); }
void ownps_Sub_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) { addsub_rows<1>(a, b, u16(0), dst, len, sf); }
void ownps_Add_16u_ISfs(const u16* src, u16* srcdst, int len, int sf) { ownps_Add_16u_Sfs(src, srcdst, srcdst, len, sf); }
void ownps_Sub_16u_ISfs(const u16* src, u16* srcdst, int len, int sf) { ownps_Sub_16u_Sfs(src, srcdst, srcdst, len, sf); }
void ownsAddC_8u_Sfs(const u8* src, int c, u8* dst, int len, int sf) { addsub_rows<0>(src, (const u8*)nullptr, u8(c), dst, len, sf); }
void ownsAddC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf) { addsub_rows<0>(src, (const s16*)nullptr, s16(c), dst, len, sf); }
void ownps_AddC_16u_Sfs(const u16* src, int c, u16* dst, int len, int sf) { addsub_rows<0>(src, (const u16*)nullptr, u16(c), dst, len, sf); }
void ownps_AddC_16u_ISfs(int c, u16* srcdst, int len, int sf) { ownps_AddC_16u_Sfs(srcdst, c, srcdst, len, sf); }
void ownsSubC_8u_Sfs(const u8* src, int c, u8* dst, int len, int sf) { addsub_rows<2>(src, (const u8*)nullptr, u8(c), dst, len, sf); }
void ownsSubC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf) { addsub_rows<2>(src, (const s16*)nullptr, s16(c), dst, len, sf); }
void ownps_SubC_16u_Sfs(const u16* src, int c, u16* dst, int len, int sf) { addsub_rows<2>(src, (const u16*)nullptr, u16(c), dst, len, sf); }
void ownps_SubC_16u_ISfs(int c, u16* srcdst, int len, int sf) { ownps_SubC_16u_Sfs(srcdst, c, srcdst, len, sf); }
void ownsAddC_8u_Bound(const u8* src, u8* dst, int len) { addsub_rows<0>(src, (const u8*)nullptr, u8(0), dst, len, -16); }

StatusCode zotsAdd_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf) {
    return addsub_entry<0>(a, b, dst, len, sf);
}
StatusCode zotsSub_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf) {
    return addsub_entry<1>(a, b, dst, len, sf);
}
StatusCode zotsAdd_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) {
    return addsub_entry<0>(a, b, dst, len, sf);
}
StatusCode zotsSub_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf) {
    return addsub_entry<1>(a, b, dst, len, sf);
}
StatusCode zotsAdd_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) {
    return addsub_entry<0>(a, b, dst, len, sf);
}
StatusCode zotsSub_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf) {
    return addsub_entry<1>(a, b, dst, len, sf);
}
StatusCode zotsSubC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf) {
    ZOT_CHECK2(src, dst);
    if (sf == 0 && s16(c) == 0) return zotsCopy_16s(src, dst, len);
    if (sf > zero_above<s16>(sub_range<s16>())) return zotsZero_16s(dst, len);
    ownsSubC_16s_Sfs(src, c, dst, len, sf);
    return StatusOk;
}
StatusCode zotsAdd_8u_ISfs(const u8* s, u8* sd, int len, int sf) { return zotsAdd_8u_Sfs(s, sd, sd, len, sf); }
StatusCode zotsSub_8u_ISfs(const u8* s, u8* sd, int len, int sf) { return zotsSub_8u_Sfs(s, sd, sd, len, sf); }
StatusCode zotsAdd_16s_ISfs(const s16* s, s16* sd, int len, int sf) { return zotsAdd_16s_Sfs(s, sd, sd, len, sf); }
StatusCode zotsSub_16s_ISfs(const s16* s, s16* sd, int len, int sf) { return zotsSub_16s_Sfs(s, sd, sd, len, sf); }
StatusCode zotsAdd_16u_ISfs(const u16* s, u16* sd, int len, int sf) { return zotsAdd_16u_Sfs(s, sd, sd, len, sf); }
StatusCode zotsSub_16u_ISfs(const u16* s, u16* sd, int len, int sf) { return zotsSub_16u_Sfs(s, sd, sd, len, sf); }

}  // namespace zot::rows
