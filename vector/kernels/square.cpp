// Squares. Integer results are x^2 * 2^-sf rounded to nearest with ties to even and saturated,
// exactly, for every scale factor (the rule of one register is in vector/kernels/steps.h); the
// complex 16-bit square rounds (re^2 - im^2) with sf and 2 re im as re im with sf - 1. Floating
// complex squares are (re re - im im, re im + re im) with every product rounded (no fused
// multiply-add).
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"
#include "vector/kernels/steps.h"

namespace zot::kern {

namespace {

template <Cls C>
void sqr_8u(const u8* src, u8* dst, int len, int sf) {
    const Sqr8<C> sq(sf);
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) {
        _mm256_mask_storeu_epi8(dst + i, m, sq(_mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, src + i))));
    });
}

template <class T, Cls C>
void sqr_16(const T* src, T* dst, int len, int sf) {
    const Sqr16<T, C> sq(sf);
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) {
        _mm512_mask_storeu_epi16(dst + i, m, sq(_mm512_maskz_loadu_epi16(m, src + i)));
    });
}

// v * 2^-k rounded to nearest even and saturated to 16 bits, for 32-bit v with |v| <= 2^30 and any
// k (results no longer change beyond 31 and below -16). The narrow RoundShift is exact here: at
// k = 31 a non-negative v has bit 31 clear, so v + bias stays at or below 2^31 - 1.
struct ScaleSigned {
    RoundShift<32, Rnd::Even> rs;
    __m128i cl;
    explicit ScaleSigned(int k) : rs(k > 31 ? 31 : k > 0 ? k : 0), cl(count(k < -16 ? 16 : k < 0 ? -k : 0)) {}
    __m512i operator()(__m512i v) const {
        __m512i r = rs(v);
        r = _mm512_min_epi32(_mm512_max_epi32(r, _mm512_set1_epi32(-32768)), _mm512_set1_epi32(32767));
        r = _mm512_sll_epi32(r, cl);
        return _mm512_min_epi32(_mm512_max_epi32(r, _mm512_set1_epi32(-32768)), _mm512_set1_epi32(32767));
    }
};

void sqr_16sc(const Cplx16s* src, Cplx16s* dst, int len, int sf) {
    if (len < 1) return;
    const ScaleSigned sre(sf), sim(sf < -30 ? -31 : sf - 1);
    const auto* s = reinterpret_cast<const std::uint32_t*>(src);
    auto* d = reinterpret_cast<std::uint32_t*>(dst);
    const __m512i rel = _mm512_set1_epi32(0xFFFF), iml = _mm512_set1_epi32(int(0xFFFF0000u));
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const __m512i w = _mm512_maskz_loadu_epi32(m, s + i);
        const __m512i wi = _mm512_and_si512(w, iml);
        // (re^2 + im^2) - im^2 - im^2: the wrap of the sum for re = im = -32768 cancels.
        const __m512i im2 = _mm512_madd_epi16(wi, wi);
        const __m512i dd = _mm512_sub_epi32(_mm512_sub_epi32(_mm512_madd_epi16(w, w), im2), im2);
        const __m512i p = _mm512_madd_epi16(_mm512_and_si512(w, rel), _mm512_rol_epi32(w, 16));  // re im
        const __m512i out = _mm512_or_si512(_mm512_and_si512(sre(dd), rel), _mm512_slli_epi32(sim(p), 16));
        _mm512_mask_storeu_epi32(d + i, m, out);
    });
}

void sqr_32fc(const Complex32fc* src, Complex32fc* dst, int len) {
    if (len < 1) return;
    const f32* s = &src->re;
    f32* d = &dst->re;
    walk::for_lanes<16>(s64(len) * 2, [&](s64 i, __mmask16 m) {
        const __m512 x = _mm512_maskz_loadu_ps(m, s + i);
        const __m512 sq = _mm512_mul_ps(x, x);
        const __m512 p = _mm512_mul_ps(x, _mm512_permute_ps(x, 0xB1));  // re im in both lanes
        const __m512 re = _mm512_sub_ps(sq, _mm512_permute_ps(sq, 0xB1));
        _mm512_mask_storeu_ps(d + i, m, _mm512_mask_mov_ps(re, 0xAAAA, _mm512_add_ps(p, p)));
    });
}

void sqr_64fc(const Cplx64f* src, Cplx64f* dst, int len) {
    if (len < 1) return;
    const f64* s = &src->re;
    f64* d = &dst->re;
    walk::for_lanes<8>(s64(len) * 2, [&](s64 i, __mmask8 m) {
        const __m512d x = _mm512_maskz_loadu_pd(m, s + i);
        const __m512d sq = _mm512_mul_pd(x, x);
        const __m512d p = _mm512_mul_pd(x, _mm512_permute_pd(x, 0x55));
        const __m512d re = _mm512_sub_pd(sq, _mm512_permute_pd(sq, 0x55));
        _mm512_mask_storeu_pd(d + i, m, _mm512_mask_mov_pd(re, 0xAA, _mm512_add_pd(p, p)));
    });
}

// The scale-factor class is chosen once per call.
template <template <class, Cls> class K, class T>
struct ByClass;

void sqr_8u_any(const u8* src, u8* dst, int len, int sf) {
    if (len < 1) return;
    switch (cls_of(sf)) {
        case Cls::Down: return sqr_8u<Cls::Down>(src, dst, len, sf);
        case Cls::None: return sqr_8u<Cls::None>(src, dst, len, sf);
        default: return sqr_8u<Cls::Up>(src, dst, len, sf);
    }
}
template <class T>
void sqr_16_any(const T* src, T* dst, int len, int sf) {
    if (len < 1) return;
    switch (cls_of(sf)) {
        case Cls::Down: return sqr_16<T, Cls::Down>(src, dst, len, sf);
        case Cls::None: return sqr_16<T, Cls::None>(src, dst, len, sf);
        default: return sqr_16<T, Cls::Up>(src, dst, len, sf);
    }
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> void zot::kern::sqr_sfs<zot8u>(const zot8u* src, zot8u* dst, int len, int sf) { sqr_8u_any(src, dst, len, sf); }
template <> void zot::kern::sqr_sfs<zot16u>(const zot16u* src, zot16u* dst, int len, int sf) { sqr_16_any<u16>(src, dst, len, sf); }
template <> void zot::kern::sqr_sfs<zot16s>(const zot16s* src, zot16s* dst, int len, int sf) { sqr_16_any<s16>(src, dst, len, sf); }
template <> void zot::kern::sqr_sfs<zot::kern::Cplx16s>(const Cplx16s* src, Cplx16s* dst, int len, int sf) { sqr_16sc(src, dst, len, sf); }
template <> void zot::kern::sqr<Complex32fc>(const Complex32fc* src, Complex32fc* dst, int len) { sqr_32fc(src, dst, len); }
template <> void zot::kern::sqr<zot::kern::Cplx64f>(const Cplx64f* src, Cplx64f* dst, int len) { sqr_64fc(src, dst, len); }
