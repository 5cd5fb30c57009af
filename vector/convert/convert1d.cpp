// One-dimensional conversions and the float narrowing row kernels.
#include "vector/convert/convert1d.h"

namespace zot::cvt {
namespace {

template <class D, template <class, Rnd> class Op, class S, class Sc>
StatusCode scaled(const S* s, D* d, int len, int mode, int sf) {
    if (!s || !d) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    const Rnd r = rnd_of(mode);
    MxcsrScope scope(rc_for(r), kRcMask);
    const Sc sc(sf);
    switch (r) {
        case Rnd::Zero: run_row(s, d, len, Op<D, Rnd::Zero>{sc}); break;
        case Rnd::Even: run_row(s, d, len, Op<D, Rnd::Even>{sc}); break;
        default: run_row(s, d, len, Op<D, Rnd::Away>{sc}); break;
    }
    return StatusOk;
}

template <class S, class D>
struct Widen {
    Lanes<D> operator()(const S* p, __mmask16 m) const {
        if constexpr (std::is_same_v<D, f32>) return _mm512_cvtepi32_ps(load_i32(p, m));
        else return load_i32(p, m);
    }
};

template <class S, class D>
StatusCode widen(const S* s, D* d, int len) {
    if (!s || !d) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    run_row(s, d, len, Widen<S, D>{});
    return StatusOk;
}

// 16s to 8s: the exact quotient by 2^sf rounded by the mode, saturated. Sixteen-bit values times
// at most 2^6 and quotients of 2^17 or more stay exact in 32-bit lanes.
template <Rnd R>
struct Narrow16s8s {
    int sf;
    Lanes<s8> operator()(const s16* p, __mmask16 m) const {
        __m512i v = load_i32(p, m);
        if (sf > 0) {
            const int k = sf > 20 ? 20 : sf;
            const __m512i a = _mm512_abs_epi32(v);
            __m512i q;
            if constexpr (R == Rnd::Zero) {
                q = _mm512_srli_epi32(a, unsigned(k));
            } else if constexpr (R == Rnd::Even) {
                const __m512i odd = _mm512_and_si512(_mm512_srli_epi32(a, unsigned(k)), _mm512_set1_epi32(1));
                q = _mm512_srli_epi32(
                    _mm512_add_epi32(_mm512_add_epi32(a, odd), _mm512_set1_epi32((1 << (k - 1)) - 1)),
                    unsigned(k));
            } else {
                q = _mm512_srli_epi32(_mm512_add_epi32(a, _mm512_set1_epi32(1 << (k - 1))), unsigned(k));
            }
            const __mmask16 neg = _mm512_cmplt_epi32_mask(v, _mm512_setzero_si512());
            v = _mm512_mask_sub_epi32(q, neg, _mm512_setzero_si512(), q);
        } else if (sf < 0) {
            const int k = -sf > 8 ? 8 : -sf;
            v = _mm512_slli_epi32(v, unsigned(k));
        }
        return v;
    }
};

}  // namespace

namespace vs {
StatusCode Convert_32f8u_Sfs(const f32* s, u8* d, int len, int mode, int sf) { return scaled<u8, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f8s_Sfs(const f32* s, s8* d, int len, int mode, int sf) { return scaled<s8, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f16u_Sfs(const f32* s, u16* d, int len, int mode, int sf) { return scaled<u16, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f16s_Sfs(const f32* s, s16* d, int len, int mode, int sf) { return scaled<s16, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f32s_Sfs(const f32* s, s32* d, int len, int mode, int sf) { return scaled<s32, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_64f8u_Sfs(const f64* s, u8* d, int len, int mode, int sf) { return scaled<u8, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_64f8s_Sfs(const f64* s, s8* d, int len, int mode, int sf) { return scaled<s8, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_64f16u_Sfs(const f64* s, u16* d, int len, int mode, int sf) { return scaled<u16, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_64f16s_Sfs(const f64* s, s16* d, int len, int mode, int sf) { return scaled<s16, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_8u32f(const u8* s, f32* d, int len) { return widen(s, d, len); }
StatusCode Convert_16u32f(const u16* s, f32* d, int len) { return widen(s, d, len); }
StatusCode Convert_8s16s(const s8* s, s16* d, int len) { return widen(s, d, len); }

StatusCode Convert_16s8s_Sfs(const s16* s, s8* d, int len, int mode, int sf) {
    if (!s || !d) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    switch (rnd_of(mode)) {
        case Rnd::Zero: run_row(s, d, len, Narrow16s8s<Rnd::Zero>{sf}); break;
        case Rnd::Even: run_row(s, d, len, Narrow16s8s<Rnd::Even>{sf}); break;
        default: run_row(s, d, len, Narrow16s8s<Rnd::Away>{sf}); break;
    }
    return StatusOk;
}
}  // namespace vs

}  // namespace zot::cvt

using namespace zot;
using namespace zot::cvt;

void q5_ownzotsCnvrtNear_32f16s_AVX(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32Near<s16>{}); }
void q5_ownzotsCnvrtNear_32f16sA_AVX(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32Near<s16>{}, kColourLanes); }
void q5_ownzotsCnvrtNear_32f16u_AVX(const zot32f* src, zot16u* dst, int offset, int n) { run_row(src, dst, n, F32Near<u16>{f32(offset)}); }
void q5_ownzotsCnvrtNear_32f16uA_AVX(const zot32f* src, zot16u* dst, int offset, int n) { run_row(src, dst, n, F32Near<u16>{f32(offset)}, kColourLanes); }
void q5_ownzotsCnvrtNear_32f8u_AVX(const zot32f* src, zot8u* dst, int n, int offset) { run_row(src, dst, n, F32Near<u8>{f32(offset)}); }
void q5_ownzotsCnvrtNear_32f8uA_AVX(const zot32f* src, zot8u* dst, int n) { run_row(src, dst, n, F32Near<u8>{}, kColourLanes); }
void q5_ownzotsCnvrtFin_32f16s_AVX(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32ToInt<s16, Rnd::Away>{}); }
void q5_ownzotsCnvrtFin_32f16sA_AVX(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32ToInt<s16, Rnd::Away>{}, kColourLanes); }
void q5_ownzotsCnvrtFin_32f16u_AVX(const zot32f* src, zot16u* dst, int n) { run_row(src, dst, n, F32ToInt<u16, Rnd::Away>{}); }
void q5_ownzotsCnvrtFin_32f16uA_AVX(const zot32f* src, zot16u* dst, int n) { run_row(src, dst, n, F32ToInt<u16, Rnd::Away>{}, kColourLanes); }
void q5_ownzotsCnvrtFin_32f8s_AVX(const zot32f* src, zot8s* dst, int n) { run_row(src, dst, n, F32ToInt<s8, Rnd::Away>{}); }
void q5_ownzotsCnvrtFin_32f8sA_AVX(const zot32f* src, zot8s* dst, int n) { run_row(src, dst, n, F32ToInt<s8, Rnd::Away>{}, kColourLanes); }
void q5_ownzotsCnvrtFin_32f8u_AVX(const zot32f* src, zot8u* dst, int n) { run_row(src, dst, n, F32ToInt<u8, Rnd::Away>{}); }
void q5_ownzotsCnvrtFin_32f8uA_AVX(const zot32f* src, zot8u* dst, int n) { run_row(src, dst, n, F32ToInt<u8, Rnd::Away>{}, kColourLanes); }
