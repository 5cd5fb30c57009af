// Multiplication of packed spectra, plainly or by a conjugate, position by position in the packed
// layout: real-only entries as reals, the complex values of the real columns and of the complex
// column pairs as complex products, each part formed from two single-precision products and one
// addition. One kernel computes D = A op B for every form; the entries choose A, B and D (the
// in-place conjugate product is S x conj(SD)) after the checks and the forwarding of a
// destination equal to a source.
#include <immintrin.h>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "transform/spectra/pack.h"
#include "simd/lanes.h"

namespace zot::spectra {
namespace {

template <bool Conj>
inline void cmul(f32 ar, f32 ai, f32 br, f32 bi, f32* dr, f32* di) {
    const f32 p = ar * br, q = Conj ? ai * bi : -(ai * bi);
    const f32 s = ai * br, t = Conj ? -(ar * bi) : ar * bi;
    *dr = p + q;
    *di = s + t;
}

// The complex column pairs of one row: K pairs starting at pixel 1. Vector form for one and
// four channels: a pair of pixels is 2C floats, real parts then imaginary parts (C1: re, im).
template <bool Conj, int C, bool AC4>
void pairs_row(const f32* a, const f32* b, f32* d, s64 K) {
    if constexpr (C == 3) {
        for (s64 j = 0; j < K; ++j)
            for (int k = 0; k < 3; ++k) {
                const s64 r = 6 * j + k, i = r + 3;
                f32 dr, di;
                cmul<Conj>(load_u(a + r), load_u(a + i), load_u(b + r), load_u(b + i), &dr,
                           &di);
                store_u(d + r, dr);
                store_u(d + i, di);
            }
    } else {
        // Lane l holds the real part when (l / C) is even; its partner lane is l ^ C.
        __m512i dup_re, dup_im, swap;
        {
            alignas(64) int re[16], im[16], sw[16];
            for (int l = 0; l < 16; ++l) {
                re[l] = l & ~C;
                im[l] = l | C;
                sw[l] = l ^ C;
            }
            dup_re = _mm512_load_si512(re);
            dup_im = _mm512_load_si512(im);
            swap = _mm512_load_si512(sw);
        }
        // t2 = swap(a) * dup_im(b) = (ai bi, ar bi); the sign flips the lanes the formula
        // subtracts: the real lanes for the plain product, the imaginary lanes for the conjugate.
        __mmask16 neg = 0;
        for (int l = 0; l < 16; ++l)
            if (((l / C) % 2 == 0) != Conj) neg = __mmask16(neg | (1u << l));
        const __m512 sign = _mm512_maskz_mov_ps(neg, _mm512_set1_ps(-0.0f));
        const __mmask16 keep = AC4 ? ac4_keep<16>() : all_lanes<16>();
        const s64 n = 2 * C * K;
        for (s64 x = 0; x < n; x += 16) {
            const __mmask16 m = first_n<16>(n - x);
            const __m512 va = _mm512_maskz_loadu_ps(m, a + x), vb = _mm512_maskz_loadu_ps(m, b + x);
            const __m512 t1 = _mm512_mul_ps(va, _mm512_permutexvar_ps(dup_re, vb));
            const __m512 t2 = _mm512_mul_ps(_mm512_permutexvar_ps(swap, va),
                                            _mm512_permutexvar_ps(dup_im, vb));
            _mm512_mask_storeu_ps(d + x, __mmask16(m & keep),
                                  _mm512_add_ps(t1, _mm512_xor_ps(t2, sign)));
        }
    }
}

}  // namespace

// D = A op B over the packed spectra of every channel (AC4: channels 0 to 2). D may be exactly A
// or B: every position's operands are read before it is written.
template <bool Conj, int C, bool AC4>
void mulpack_kernel(const f32* A, s64 as, const f32* B, s64 bs, f32* D, s64 ds, ImageSize size) {
    const PackShape s{size.width, size.height};
    const int nch = AC4 ? 3 : C;
    const s64 K = s.pairs();
    auto real_cols = [&](s64 r, bool complex) {
        const f32 *a0 = row_at(A, as, r), *b0 = row_at(B, bs, r);
        f32* d0 = row_at(D, ds, r);
        const int ncols = s.right_real() ? 2 : 1;  // column 0, and W-1 for even W
        for (int ci = 0; ci < ncols; ++ci) {
            const s64 c = ci == 0 ? 0 : s.right_col();
            for (int k = 0; k < nch; ++k) {
                const s64 e = C * c + k;
                if (!complex) {
                    store_u(d0 + e, load_u(a0 + e) * load_u(b0 + e));
                } else {
                    const f32 *a1 = row_at(A, as, r + 1), *b1 = row_at(B, bs, r + 1);
                    f32* d1 = row_at(D, ds, r + 1);
                    f32 dr, di;
                    cmul<Conj>(load_u(a0 + e), load_u(a1 + e), load_u(b0 + e),
                               load_u(b1 + e), &dr, &di);
                    store_u(d0 + e, dr);
                    store_u(d1 + e, di);
                }
            }
        }
    };
    auto pairs = [&](s64 r) {
        if (K > 0)
            pairs_row<Conj, C, AC4>(row_at(A, as, r) + C, row_at(B, bs, r) + C,
                                    row_at(D, ds, r) + C, K);
    };
    real_cols(0, false);
    pairs(0);
    for (s64 m = 1; m <= s.reals(); ++m) {
        real_cols(2 * m - 1, true);
        pairs(2 * m - 1);
        pairs(2 * m);
    }
    if (s.bottom_real() && s.h > 1) {
        real_cols(s.h - 1, false);
        pairs(s.h - 1);
    }
}

namespace {
template <class Chk>
inline StatusCode checks(std::initializer_list<const void*> pointers, std::initializer_list<s64> steps,
                         ImageSize size) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    a.steps = steps;
    a.sizes = {size.width, size.height};
    return Chk::run(a);
}
}  // namespace

// In place: SD <- SD x S, or conj(SD) x S = S x conj(SD).
template <bool Conj, int C, bool AC4, class Chk>
StatusCode mulpack_ir(const f32* pSrc, int srcStep, f32* pSrcDst, int srcDstStep, ImageSize size) {
    if (StatusCode st = checks<Chk>({pSrc, pSrcDst}, {srcStep, srcDstStep}, size)) return st;
    if constexpr (Conj)
        mulpack_kernel<true, C, AC4>(pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, size);
    else
        mulpack_kernel<false, C, AC4>(pSrcDst, srcDstStep, pSrc, srcStep, pSrcDst, srcDstStep,
                                      size);
    return StatusOk;
}

template <bool Conj, int C, bool AC4, class Chk>
StatusCode mulpack_r(const f32* pSrc1, int src1Step, const f32* pSrc2, int src2Step, f32* pDst,
                     int dstStep, ImageSize size) {
    // A destination equal to a source with the same step: the in-place checks on the other
    // source and the destination, then the product in place (pointers compared before the null
    // test, so two equal null pointers forward too).
    const bool is1 = pDst == pSrc1 && dstStep == src1Step;
    const bool is2 = !is1 && pDst == pSrc2 && dstStep == src2Step;
    if (is1 || is2) {
        const f32* other = is1 ? pSrc2 : pSrc1;
        const int ostep = is1 ? src2Step : src1Step;
        if (StatusCode st = checks<Chk>({other, pDst}, {ostep, dstStep}, size)) return st;
    } else if (StatusCode st = checks<Chk>({pSrc1, pSrc2, pDst}, {src1Step, src2Step, dstStep}, size)) {
        return st;
    }
    mulpack_kernel<Conj, C, AC4>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, size);
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_mulpack.inc"
