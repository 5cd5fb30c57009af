// The quadrangle bilinear warp: a source quadrangle of an 8u, 16u or 32f image of one, three or
// four channels onto a destination quadrangle, both the images of the unit square under bilinear
// maps (corner k of the one onto corner k of the other). A destination pixel inside the
// destination quadrangle and the destination ROI receives the source value at the point with the
// same parameters (u, s).
//
// Positions. The destination quadrangle's inverse terms give three linear forms of the pixel
// (x, y): B = bX x + bY y + bConst, C = cX x + cY y + cConst, S = sX x + sY y + sConst (fields
// aX.., bX.., cX.. of BilinearInverseTerms in that order). By the solver's case:
//   0  t = B +- sqrt(B B - C) (the root flag picks +; the product and difference one fused step,
//      the root through the library's scalar root), u = t + origin, s = fma(t, slope, S);
//   1  u = origin + C / B, s = S;     2  u = C, s = origin + S / B;     3  u = C, s = S.
// The source map (a0 .. a7) then gives x = fma(u, fma(a0, s, a1), fma(a2, s, a3)) and y likewise
// (case 2: fma(a2, s, fma(u, fma(a0, s, a1), a3)), the s term added last), rounded once to single
// precision in the caller's rounding mode. Along a row: case 0 one pixel at a time, the forms
// advanced by additions; cases 1 to 3 eight pixels at a time, lane k of a group fma(k, step,
// group start), the next group starting at fma(8, step, group start). Row terms: B's afresh
// per row, fma(bY, y, bConst), added to the product bX * first; C's and S's set up by fma at the
// first row and carried by one addition per row.
//
// Paths (one kernel call covers the warp):
//   destination rectangle (axis-parallel, listed top-left, top-right, bottom-right, bottom-left;
//     or within the tolerance of one, listed clockwise from the bottom-left or top-right corner,
//     as geom::rectangle_corner tells, the same test as the size query's): the map from that
//     rectangle onto the source quadrangle, each destination corner onto the source corner of its
//     number, evaluated forwards by the inverse warp's rectangle kernels over the covered block;
//   source rectangle (likewise listed, inside the cut source ROI): the destination map inverted
//     over the source rectangle, its parameters the source position, by the forward warp's
//     rectangle kernels;
//   general: the row kernels below over the span table.
// When a source corner lies outside the source ROI cut to the image, the clipping kernels write
// only the pixels whose position lies in that rectangle. The SSE control register is left alone.
#pragma once

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "geometry/bilinear/back.h"
#include "geometry/bilinear/forward.h"
#include "geometry/bilinear/size.h"
#include "geometry/bilinear/transform.h"
#include "geometry/warp/quad.h"
#include "simd/store_sat.h"
#include "geometry/warp/rows.h"
#include "geometry/warp/smooth.h"
#include "vector/elementary/elementary.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::bilinear {

using geom::BilinearInverseTerms;
using warp::RowSpan;

// --- Source positions of a run of points --------------------------------------------------------

#ifdef ZOT_EMULATED_AVX512
// keep_inside's rule for one axis on eight positions in registers (the same minimum, maximum and
// quiet compares); the least and the greatest position as left are gathered for the linear rule.
template <bool Linear>
struct KeepAxis {
    __m256 lo, hi, below, above, least, most;
    explicit KeepAxis(s32 last)
        : lo(_mm256_setzero_ps()), hi(_mm256_set1_ps(f32(last))), below(_mm256_set1_ps(-1.0f)),
          above(_mm256_set1_ps(f32(last) + 1.0f)), least(lo), most(lo) {}
    __attribute__((always_inline)) __m256 keep(__m256 x) {
        const __m256 c = _mm256_min_ps(_mm256_max_ps(x, lo), hi);  // NaN goes to 0
        if constexpr (!Linear) return c;
        const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(x, below, _CMP_GT_OQ), _mm256_cmp_ps(x, above, _CMP_LT_OQ));
        const __m256 left = _mm256_blendv_ps(c, x, ok);
        least = _mm256_min_ps(least, left), most = _mm256_max_ps(most, left);
        return left;
    }
    bool inside() const {
        return _mm256_movemask_ps(_mm256_or_ps(_mm256_cmp_ps(least, lo, _CMP_LT_OQ), _mm256_cmp_ps(most, hi, _CMP_GT_OQ))) == 0;
    }
};

// Cases 1 to 3 of quad_coords as the portable build forms them (eight lanes a group in two
// registers of four, the map's terms in registers for the whole run), each group's positions
// then left as keep_inside<Keep == 2> leaves them (Keep 1 nearest, 2 linear; last column lastX,
// last row lastY) before they are stored, in place of a second pass over the row. Returns
// whether every position lies on the image (linear; nearest: true), as keep_inside tells.
template <int Keep>
inline bool quad_coords8(f32* coords, s32 count, s32 kase, const f64* a, f64 sFirst, f64 sDelta, f64 cFirst,
                         f64 cDelta, f64 bFirst, f64 bDelta, f64 origin, s32 lastX, s32 lastY) {
    static_assert(Keep == 1 || Keep == 2);
    f32* ys = coords + count;
    KeepAxis<Keep == 2> kx(lastX), ky(lastY);
    const __m256d lanes[2] = {_mm256_setr_pd(0, 1, 2, 3), _mm256_setr_pd(4, 5, 6, 7)};
    const __m256d eight = _mm256_set1_pd(8), off = _mm256_set1_pd(origin);
    const __m256d dB = _mm256_set1_pd(bDelta), dC = _mm256_set1_pd(cDelta), dS = _mm256_set1_pd(sDelta);
    const __m256i lane32 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256d gB = _mm256_set1_pd(bFirst), gC = _mm256_set1_pd(cFirst), gS = _mm256_set1_pd(sFirst);
    __m256d M[8];
    for (int k = 0; k < 8; ++k) M[k] = _mm256_set1_pd(a[k]);
    const auto A = [&M](int k) { return M[k]; };
    for (s32 i = 0; i < count; i += 8) {
        const s32 n = count - i;
        __m128 px[2], py[2];
        for (int g = 0; g < 2; ++g) {
            const __m256d C = _mm256_fmadd_pd(lanes[g], dC, gC), S = _mm256_fmadd_pd(lanes[g], dS, gS);
            __m256d u, s;
            if (kase == 1 || kase == 2) {
                const __m256d B = _mm256_fmadd_pd(lanes[g], dB, gB);
                __m256d q = _mm256_div_pd(kase == 1 ? C : S, B);
                if (n < 8)
                    q = _mm256_and_pd(q, _mm256_castsi256_pd(_mm256_cmpgt_epi64(
                                             _mm256_set1_epi64x(n), _mm256_setr_epi64x(4 * g, 4 * g + 1, 4 * g + 2, 4 * g + 3))));
                u = kase == 1 ? _mm256_add_pd(off, q) : C;
                s = kase == 1 ? S : _mm256_add_pd(off, q);
            } else {
                u = C;
                s = S;
            }
            __m256d x, y;
            if (kase == 2) {
                x = _mm256_fmadd_pd(A(2), s, _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(0), s, A(1)), A(3)));
                y = _mm256_fmadd_pd(A(6), s, _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(4), s, A(5)), A(7)));
            } else {
                x = _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(0), s, A(1)), _mm256_fmadd_pd(A(2), s, A(3)));
                y = _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(4), s, A(5)), _mm256_fmadd_pd(A(6), s, A(7)));
            }
            px[g] = _mm256_cvtpd_ps(x);  // in the rounding mode in force
            py[g] = _mm256_cvtpd_ps(y);
        }
        __m256 vx = _mm256_set_m128(px[1], px[0]), vy = _mm256_set_m128(py[1], py[0]);
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane32);
        if (n < 8) {
            // The lanes past the run as keep_inside loads them (0: no flag, kept as 0).
            vx = _mm256_and_ps(vx, _mm256_castsi256_ps(keep));
            vy = _mm256_and_ps(vy, _mm256_castsi256_ps(keep));
        }
        vx = kx.keep(vx);
        vy = ky.keep(vy);
        if (n >= 8) {
            _mm256_storeu_ps(coords + i, vx);
            _mm256_storeu_ps(ys + i, vy);
        } else {
            _mm256_maskstore_ps(coords + i, keep, vx);
            _mm256_maskstore_ps(ys + i, keep, vy);
        }
        gB = _mm256_fmadd_pd(eight, dB, gB);
        gC = _mm256_fmadd_pd(eight, dC, gC);
        gS = _mm256_fmadd_pd(eight, dS, gS);
    }
    return kx.inside() && ky.inside();
}
#endif

// count points: B, C, S from their first values and steps; x values to coords[0 .. count - 1],
// y values to coords[count .. 2 count - 1]. Nothing is written for count < 1 or a case beyond 3.
inline void quad_coords(f32* coords, s32 count, s32 kase, s32 rootSign, const f64* a, f64 sFirst,
                        f64 sDelta, f64 cFirst, f64 cDelta, f64 bFirst, f64 bDelta, f64 slope,
                        f64 origin) {
    if (count < 1 || kase < 0 || kase > 3) return;
    f32* ys = coords + count;
    if (kase == 0) {
        // Four points a step. The forms advance point by point (lane k of a step holds the sum
        // after k more additions); the square root correctly rounded in the current mode, -0 for
        // -0 and the default NaN for a negative discriminant, as the scalar root gives. Lanes
        // past the run are cleared ahead of the root and left out of the store.
        f64 B = bFirst, C = cFirst, S = sFirst;
        const auto chain4 = [](f64& v, f64 step) __attribute__((always_inline)) {
            const f64 v0 = v, v1 = v0 + step, v2 = v1 + step, v3 = v2 + step;
            v = v3 + step;
            return _mm256_set_pd(v3, v2, v1, v0);
        };
        const __m256d vSlope = _mm256_set1_pd(slope), vOrigin = _mm256_set1_pd(origin);
        __m256d M[8];
        for (int k = 0; k < 8; ++k) M[k] = _mm256_set1_pd(a[k]);
        const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
        for (s32 k = 0; k < count; k += 4) {
            const s32 n = count - k;
            __m256d vB = chain4(B, bDelta), vC = chain4(C, cDelta), vS = chain4(S, sDelta);
            if (n < 4) {
                const __m256d live = _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_set1_epi64x(n), lane));
                vB = _mm256_and_pd(vB, live), vC = _mm256_and_pd(vC, live), vS = _mm256_and_pd(vS, live);
            }
            const __m256d r = _mm256_sqrt_pd(_mm256_fmsub_pd(vB, vB, vC));
            const __m256d t = rootSign != 0 ? _mm256_add_pd(vB, r) : _mm256_sub_pd(vB, r);
            const __m256d u = _mm256_add_pd(t, vOrigin), s = _mm256_fmadd_pd(t, vSlope, vS);
            const __m256d x = _mm256_fmadd_pd(u, _mm256_fmadd_pd(M[0], s, M[1]), _mm256_fmadd_pd(M[2], s, M[3]));
            const __m256d y = _mm256_fmadd_pd(u, _mm256_fmadd_pd(M[4], s, M[5]), _mm256_fmadd_pd(M[6], s, M[7]));
            const __m128 px = _mm256_cvtpd_ps(x), py = _mm256_cvtpd_ps(y);  // in the rounding mode in force
            if (n >= 4) {
                _mm_storeu_ps(coords + k, px);
                _mm_storeu_ps(ys + k, py);
            } else {
                const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3));
                _mm_maskstore_ps(coords + k, keep, px);
                _mm_maskstore_ps(ys + k, keep, py);
            }
        }
        return;
    }
#ifdef ZOT_EMULATED_AVX512
    // The portable build: a group's eight lanes as two registers of four (lanes 0 .. 3 and
    // 4 .. 7), the same operations lane by lane as below, so that the terms stay in registers.
    // Cases 1 and 2 divide every lane and clear those past the run, as the masked division is
    // carried out here; the last group's positions go out by a masked store.
    {
        const __m256d lanes[2] = {_mm256_setr_pd(0, 1, 2, 3), _mm256_setr_pd(4, 5, 6, 7)};
        const __m256d eight = _mm256_set1_pd(8), off = _mm256_set1_pd(origin);
        const __m256d dB = _mm256_set1_pd(bDelta), dC = _mm256_set1_pd(cDelta), dS = _mm256_set1_pd(sDelta);
        const __m256i lane32 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256d gB = _mm256_set1_pd(bFirst), gC = _mm256_set1_pd(cFirst), gS = _mm256_set1_pd(sFirst);
        for (s32 i = 0; i < count; i += 8) {
            const s32 n = count - i;
            __m128 px[2], py[2];
            for (int g = 0; g < 2; ++g) {
                const __m256d C = _mm256_fmadd_pd(lanes[g], dC, gC), S = _mm256_fmadd_pd(lanes[g], dS, gS);
                __m256d u, s;
                if (kase == 1 || kase == 2) {
                    const __m256d B = _mm256_fmadd_pd(lanes[g], dB, gB);
                    __m256d q = _mm256_div_pd(kase == 1 ? C : S, B);
                    if (n < 8)
                        q = _mm256_and_pd(q, _mm256_castsi256_pd(_mm256_cmpgt_epi64(
                                                 _mm256_set1_epi64x(n), _mm256_setr_epi64x(4 * g, 4 * g + 1, 4 * g + 2, 4 * g + 3))));
                    u = kase == 1 ? _mm256_add_pd(off, q) : C;
                    s = kase == 1 ? S : _mm256_add_pd(off, q);
                } else {
                    u = C;
                    s = S;
                }
                const auto A = [a](int k) { return _mm256_set1_pd(a[k]); };
                __m256d x, y;
                if (kase == 2) {
                    x = _mm256_fmadd_pd(A(2), s, _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(0), s, A(1)), A(3)));
                    y = _mm256_fmadd_pd(A(6), s, _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(4), s, A(5)), A(7)));
                } else {
                    x = _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(0), s, A(1)), _mm256_fmadd_pd(A(2), s, A(3)));
                    y = _mm256_fmadd_pd(u, _mm256_fmadd_pd(A(4), s, A(5)), _mm256_fmadd_pd(A(6), s, A(7)));
                }
                px[g] = _mm256_cvtpd_ps(x);  // in the rounding mode in force
                py[g] = _mm256_cvtpd_ps(y);
            }
            const __m256 vx = _mm256_set_m128(px[1], px[0]), vy = _mm256_set_m128(py[1], py[0]);
            if (n >= 8) {
                _mm256_storeu_ps(coords + i, vx);
                _mm256_storeu_ps(ys + i, vy);
            } else {
                const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane32);
                _mm256_maskstore_ps(coords + i, keep, vx);
                _mm256_maskstore_ps(ys + i, keep, vy);
            }
            gB = _mm256_fmadd_pd(eight, dB, gB);
            gC = _mm256_fmadd_pd(eight, dC, gC);
            gS = _mm256_fmadd_pd(eight, dS, gS);
        }
        return;
    }
#endif
    const __m512d lane = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0), eight = _mm512_set1_pd(8);
    const __m512d dB = _mm512_set1_pd(bDelta), dC = _mm512_set1_pd(cDelta), dS = _mm512_set1_pd(sDelta);
    const __m512d off = _mm512_set1_pd(origin);
    __m512d A[8];
    for (int k = 0; k < 8; ++k) A[k] = _mm512_set1_pd(a[k]);
    __m512d gB = _mm512_set1_pd(bFirst), gC = _mm512_set1_pd(cFirst), gS = _mm512_set1_pd(sFirst);
    for (s32 i = 0; i < count; i += 8) {
        const __mmask8 m = first_n<8>(s64{count} - i);
        const __m512d C = _mm512_fmadd_pd(lane, dC, gC), S = _mm512_fmadd_pd(lane, dS, gS);
        __m512d u, s;
        if (kase == 1) {
            const __m512d B = _mm512_fmadd_pd(lane, dB, gB);
            u = _mm512_add_pd(off, _mm512_maskz_div_pd(m, C, B));
            s = S;
        } else if (kase == 2) {
            const __m512d B = _mm512_fmadd_pd(lane, dB, gB);
            u = C;
            s = _mm512_add_pd(off, _mm512_maskz_div_pd(m, S, B));
        } else {
            u = C;
            s = S;
        }
        __m512d x, y;
        if (kase == 2) {
            x = _mm512_fmadd_pd(A[2], s, _mm512_fmadd_pd(u, _mm512_fmadd_pd(A[0], s, A[1]), A[3]));
            y = _mm512_fmadd_pd(A[6], s, _mm512_fmadd_pd(u, _mm512_fmadd_pd(A[4], s, A[5]), A[7]));
        } else {
            x = _mm512_fmadd_pd(u, _mm512_fmadd_pd(A[0], s, A[1]), _mm512_fmadd_pd(A[2], s, A[3]));
            y = _mm512_fmadd_pd(u, _mm512_fmadd_pd(A[4], s, A[5]), _mm512_fmadd_pd(A[6], s, A[7]));
        }
        // Converted in the rounding mode in force.
        _mm256_mask_storeu_ps(coords + i, m, _mm512_cvtpd_ps(x));
        _mm256_mask_storeu_ps(ys + i, m, _mm512_cvtpd_ps(y));
        gB = _mm512_fmadd_pd(eight, dB, gB);
        gC = _mm512_fmadd_pd(eight, dC, gC);
        gS = _mm512_fmadd_pd(eight, dS, gS);
    }
}

// The row state of the C and S forms, set up at the first row and carried by addition.
struct RowTerms {
    f64 c, s;
};

inline RowTerms row_terms(const BilinearInverseTerms& t, s32 firstRow) {
    return RowTerms{std::fma(t.bY, f64(firstRow), t.bConst), std::fma(t.cY, f64(firstRow), t.cConst)};
}

// One row's positions: n pixels from column `first` of row y.
inline void quad_row_coords(f32* coords, s32 n, s32 first, s32 y, const RowTerms& r, const f64* a,
                            const BilinearInverseTerms& t, s32 kase, s32 rootSign) {
    const f64 B0 = std::fma(t.aY, f64(y), t.aConst) + t.aX * f64(first);
    const f64 C0 = std::fma(t.bX, f64(first), r.c), S0 = std::fma(t.cX, f64(first), r.s);
    quad_coords(coords, n, kase, rootSign, a, S0, t.cX, C0, t.bX, B0, t.aX, t.slope, t.origin);
}

#ifdef ZOT_EMULATED_AVX512
// quad_row_coords for cases 1 to 3, the positions left as keep_inside<Keep == 2> leaves them;
// *onImage as keep_inside tells for both axes (nearest: true). False, with nothing done, for
// case 0.
template <int Keep>
inline bool quad_row_kept(f32* coords, s32 n, s32 first, s32 y, const RowTerms& r, const f64* a,
                          const BilinearInverseTerms& t, s32 kase, s32 lastX, s32 lastY, bool* onImage) {
    if (kase < 1 || kase > 3) return false;
    const f64 B0 = std::fma(t.aY, f64(y), t.aConst) + t.aX * f64(first);
    const f64 C0 = std::fma(t.bX, f64(first), r.c), S0 = std::fma(t.cX, f64(first), r.s);
    *onImage = quad_coords8<Keep>(coords, n, kase, a, S0, t.cX, C0, t.bX, B0, t.aX, t.origin, lastX, lastY);
    return true;
}
#endif

// Positions that the plain (untested) interpolators could take outside the image, in the rounding
// mode in force or from a quadrangle so thin that rounding throws the inverse far off (NaN
// included), moved onto the image; every other position is left as computed. Nearest: clamped to
// 0 .. last, which changes no rounded position that lies inside. Linear: positions in
// (-1, last + 1), whose cell lies inside, are kept; others go to 0 .. last. Returns whether every
// position (as left) lies in 0 .. last.
template <bool Linear>
inline bool keep_inside(f32* v, s32 n, s32 last) {
    if constexpr (kEmulated) {
        // The portable build: eight positions a step in 256-bit registers (the same minimum,
        // maximum and quiet compares). The positions are the warp's own scratch row: whole steps
        // are loaded and stored plainly (the kept positions written back as they were), the last
        // one under a mask (masked stores are slow here: about 20 cycles each).
        const __m256 lo = _mm256_setzero_ps(), hi = _mm256_set1_ps(f32(last));
        const __m256 below = _mm256_set1_ps(-1.0f), above = _mm256_set1_ps(f32(last) + 1.0f);
        // Linear: the least and the greatest position as left (the lanes past the run load as 0,
        // kept as 0), which lie in 0 .. last when every one does.
        const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256 least = lo, most = lo;
        for (s32 i = 0; i < n; i += 8) {
            const bool whole = n - i >= 8;
            const __m256 m = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), index));
            const __m256 x = whole ? _mm256_loadu_ps(v + i) : _mm256_maskload_ps(v + i, _mm256_castps_si256(m));
            const __m256 c = _mm256_min_ps(_mm256_max_ps(x, lo), hi);  // NaN goes to 0
            if constexpr (Linear) {
                const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(x, below, _CMP_GT_OQ), _mm256_cmp_ps(x, above, _CMP_LT_OQ));
                const __m256 left = _mm256_blendv_ps(c, x, ok);
                if (whole) _mm256_storeu_ps(v + i, left);
                else _mm256_maskstore_ps(v + i, _mm256_castps_si256(_mm256_andnot_ps(ok, m)), c);
                least = _mm256_min_ps(least, left), most = _mm256_max_ps(most, left);
            } else {
                if (whole) _mm256_storeu_ps(v + i, c);
                else _mm256_maskstore_ps(v + i, _mm256_castps_si256(m), c);
            }
        }
        return _mm256_movemask_ps(_mm256_or_ps(_mm256_cmp_ps(least, lo, _CMP_LT_OQ), _mm256_cmp_ps(most, hi, _CMP_GT_OQ))) == 0;
    }
    const __m512 lo = _mm512_setzero_ps(), hi = _mm512_set1_ps(f32(last));
    const __m512 below = _mm512_set1_ps(-1.0f), above = _mm512_set1_ps(f32(last) + 1.0f);
    __mmask16 out = 0;
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64{n} - i);
        const __m512 x = _mm512_maskz_loadu_ps(m, v + i);
        const __m512 c = _mm512_min_ps(_mm512_max_ps(x, lo), hi);  // NaN goes to 0
        if constexpr (Linear) {
            const __mmask16 ok = _mm512_cmp_ps_mask(x, below, _CMP_GT_OQ) & _mm512_cmp_ps_mask(x, above, _CMP_LT_OQ);
            _mm512_mask_storeu_ps(v + i, m & ~ok, c);
            out |= m & ok & (_mm512_cmp_ps_mask(x, lo, _CMP_LT_OQ) | _mm512_cmp_ps_mask(x, hi, _CMP_GT_OQ));
        } else {
            _mm512_mask_storeu_ps(v + i, m, c);
        }
    }
    return out == 0;
}

// --- Row kernels -------------------------------------------------------------------------------

// The fourteen arguments of a row kernel; the clipping kernels add the cut source ROI.
struct QuadArgs {
    const void* src;
    void* dst;  // destination row firstRow, column 0
    s32 srcStep, dstStep, firstRow, lastRow;
    const RowSpan* spans;
    const f64* map;
    const BilinearInverseTerms* terms;
    s32 kase, rootSign;
    f32* coords;
    s32 left, top, right, bottom;  // clipping kernels only
    s32 lastX, lastY;
};

// One template for the 27 plain and the 27 clipping row kernels.
template <class T, int CH, Kernel I, bool Clip>
inline void quad_kernel(const QuadArgs& g) {
    if (s64{g.lastRow} - g.firstRow < 0) return;
    const T* src = static_cast<const T*>(g.src);
    T* dst = static_cast<T*>(g.dst);
    const warp::Bounds b = Clip ? warp::Bounds{g.left, g.top, g.right, g.bottom, g.lastX, g.lastY}
                           : I == Kernel::Lagrange
                               ? warp::Bounds{-1, -1, g.lastX + 1, g.lastY + 1, g.lastX, g.lastY}
                               : warp::Bounds{0, 0, g.lastX, g.lastY, g.lastX, g.lastY};
    constexpr warp::Form F = Clip ? warp::Form::Clip : warp::Form::Plain;
    RowTerms r = row_terms(*g.terms, g.firstRow);
    const s64 rows = s64{g.lastRow} - g.firstRow + 1;
    for (s64 i = 0; i < rows; ++i) {
        const s32 first = g.spans[i].left;
        const s64 n = s64{g.spans[i].right} - first + 1;
        if (n >= 1) {
            f32* xs = g.coords;
            f32* ys = g.coords + n;
            bool onImage = false, kept = false;
#ifdef ZOT_EMULATED_AVX512
            // Cases 1 to 3: the positions kept on the image as they are formed, in place of a
            // second pass over them.
            if constexpr (!Clip && I != Kernel::Lagrange)
                kept = quad_row_kept<I == Kernel::Linear ? 2 : 1>(xs, s32(n), first, s32(g.firstRow + i), r, g.map,
                                                                   *g.terms, g.kase, g.lastX, g.lastY, &onImage);
#endif
            if (!kept) {
                quad_row_coords(xs, s32(n), first, s32(g.firstRow + i), r, g.map, *g.terms, g.kase, g.rootSign);
                if constexpr (!Clip && I != Kernel::Lagrange) {
                    const bool inX = keep_inside<I == Kernel::Linear>(xs, s32(n), g.lastX);
                    const bool inY = keep_inside<I == Kernel::Linear>(ys, s32(n), g.lastY);
                    onImage = inX && inY;
                }
            }
            T* d = row_at(dst, g.dstStep, i) + s64{first} * CH;
            if constexpr (I == Kernel::Nearest) {
                warp::nearest_row<T, CH, CH, F>(src, g.srcStep, d, xs, ys, s32(n), b);
            } else if constexpr (I == Kernel::Linear && !Clip &&
                                 (std::is_same_v<T, u8> || std::is_same_v<T, u16> ||
                                  (std::is_same_v<T, f32> && CH == 1)) &&
                                 warp::rows::vec::kLinearAny<T, CH>) {
                // With every position on the image (fractions in 0 .. 1) the 8u, 16u and 32f C1
                // clipping rows compute the plain rule pixel for pixel, sixteen at a time; the
                // last pixel of a 16u or 32f one-channel row, blended with the axes exchanged,
                // keeps the plain row.
                constexpr s32 kApart = (std::is_same_v<T, u16> || std::is_same_v<T, f32>) && CH == 1 ? 1 : 0;
                if (onImage) {
                    const s32 m = s32(n) - kApart;
#ifdef ZOT_EMULATED_AVX512
                    bool done = false;
                    if constexpr (std::is_same_v<T, u8>) done = linear8_unfetched<CH>(src, g.srcStep, d, xs, ys, m, b);
                    if (!done)
#endif
                    warp::linear_row<T, CH, CH, warp::Form::Clip>(src, g.srcStep, d, xs, ys, m, b);
                    if (kApart) warp::linear_row<T, CH, CH, F>(src, g.srcStep, d + s64{m} * CH, xs + m, ys + m, 1, b);
                } else {
                    warp::linear_row<T, CH, CH, F>(src, g.srcStep, d, xs, ys, s32(n), b);
                }
            } else if constexpr (I == Kernel::Linear) {
                warp::linear_row<T, CH, CH, F>(src, g.srcStep, d, xs, ys, s32(n), b);
            } else {
                // The 32f weights of three and four channels as they were first computed here.
                warp::cubic_row<T, CH, CH, CH == 1 ? warp::CubSum::Shared : warp::CubSum::Written>(src, g.srcStep, d, xs, ys,
                                                                                                 s32(n), b);
            }
        }
        r.c += g.terms->bY;
        r.s += g.terms->cY;
    }
}

// --- Kernel tables ------------------------------------------------------------------------------
//
// Slot 18 type + 3 layout + interpolation (type 0 8u, 1 32f, 2 16u; layout 0 C1, 1 C3, 4 C4;
// nearest 0, linear 1, cubic 2); the slots of layouts 2, 3 and 5 are null.

using QuadKernel = void (*)(const QuadArgs&);

// The block arguments of the destination-rectangle kernels.
struct BlockArgs {
    const void* src;
    void* dst;  // the block's first pixel
    s32 srcStep, dstStep, x0, y0, width, height;
    const f64* map;
    s32 left, top, right, bottom;  // clipping kernels only
    s32 lastX, lastY;
    f32* coords;
};

using BlockKernel = void (*)(const BlockArgs&);

// The inverse warp's rectangle kernels, plain or clipping, as the inverse warp runs them.
template <class T, int CH, Kernel I, bool Clip>
inline void block_kernel(const BlockArgs& g) {
    const T* src = static_cast<const T*>(g.src);
    T* dst = static_cast<T*>(g.dst);
    if constexpr (!Clip && I == Kernel::Nearest) {
        back_nearest<T, CH>(src, dst, g.srcStep, g.dstStep, g.x0, g.y0, g.width, g.height, g.map, g.lastX, g.lastY);
    } else {
        const warp::Bounds b = Clip ? warp::Bounds{g.left, g.top, g.right, g.bottom, g.lastX, g.lastY}
                               : I == Kernel::Lagrange
                                   ? warp::Bounds{-1, -1, g.lastX + 1, g.lastY + 1, g.lastX, g.lastY}
                                   : warp::Bounds{0, 0, g.lastX, g.lastY, g.lastX, g.lastY};
        constexpr warp::Form F = Clip || I == Kernel::Lagrange ? warp::Form::Clip : warp::Form::Plain;
        back_rows<T, CH, I, F>(src, dst, g.srcStep, g.dstStep, g.x0, g.y0, g.width, g.height, g.map, b, g.coords);
    }
}

namespace detail {

constexpr int kSlots = 54;

template <int Type>
using SlotType = std::conditional_t<Type == 0, u8, std::conditional_t<Type == 1, f32, u16>>;

constexpr bool filled(int slot) {
    const int layout = slot % 18 / 3;
    return layout == 0 || layout == 1 || layout == 4;
}

template <int Slot>
constexpr int slot_channels() {
    constexpr int layout = Slot % 18 / 3;
    return layout == 0 ? 1 : layout == 1 ? 3 : 4;
}

// Slots hold nearest, linear and Lagrange in turn.
constexpr Kernel slot_kernel(int i) { return i == 0 ? Kernel::Nearest : i == 1 ? Kernel::Linear : Kernel::Lagrange; }

template <class K, template <class, int, Kernel, bool> class Make, bool Clip, std::size_t... S>
constexpr std::array<K, kSlots> table(std::index_sequence<S...>) {
    return {{(filled(int(S)) ? Make<SlotType<int(S) / 18>, slot_channels<int(S)>(), slot_kernel(int(S % 3)), Clip>::fn
                             : nullptr)...}};
}

template <class T, int CH, Kernel I, bool Clip>
struct MakeQuad {
    static constexpr QuadKernel fn = &quad_kernel<T, CH, I, Clip>;
};
template <class T, int CH, Kernel I, bool Clip>
struct MakeBlock {
    static constexpr BlockKernel fn = &block_kernel<T, CH, I, Clip>;
};

}  // namespace detail

inline constexpr std::array<QuadKernel, 54> kQuadFunc =
    detail::table<QuadKernel, detail::MakeQuad, false>(std::make_index_sequence<54>{});
inline constexpr std::array<QuadKernel, 54> kQuadClipFunc =
    detail::table<QuadKernel, detail::MakeQuad, true>(std::make_index_sequence<54>{});
inline constexpr std::array<BlockKernel, 54> kBackFunc =
    detail::table<BlockKernel, detail::MakeBlock, false>(std::make_index_sequence<54>{});
inline constexpr std::array<BlockKernel, 54> kBackClipFunc =
    detail::table<BlockKernel, detail::MakeBlock, true>(std::make_index_sequence<54>{});

// --- Driver --------------------------------------------------------------------------------------

// b is close to the reference a (relative 1e-10, absolute below 1e-200).
inline bool close_to(f64 b, f64 a) { return geom::near(b, a); }

// Rectangle form A: edges 0-1 and 2-3 horizontal, 1-2 and 3-0 vertical; form B the other way.
using geom::form_a;
inline bool form_b(const f64* q) {
    return close_to(q[7], q[1]) && close_to(q[5], q[3]) && close_to(q[2], q[0]) && close_to(q[6], q[4]);
}

// Form A listed top-left, top-right, bottom-right, bottom-left.
inline bool listed_rectangle(const f64* q) {
    return form_a(q) && q[2] > q[0] && q[7] > q[1] && geom::orientation(q) == 1;
}

// The driver over the type and layout code 8 type + layout (8u 0, 32f 1, 16u 2; C1 0, C3 1, C4 4),
// for arguments that passed the checks.
inline StatusCode warp_bilinear_q(const void* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi,
                                  const f64* sq, void* pDst, int dstStep, ImageRect dstRoi, const f64* dq,
                                  s32 code, int interpolation, u8* pBuffer) {
    int interp = interpolation & 0x7fffffff;
    if (srcSize.width == 1 || srcSize.height == 1) {
        interp = 1;
    } else if (interp == 4 && (srcSize.width < 4 || srcSize.height < 4)) {
        interp = 2;
    }
    const bool smooth = (u32(interpolation) & 0x80000000u) != 0;
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;
    const ImageRect cut = geom::clip_src(srcSize, srcRoi);
    const s32 sl = cut.x, st = cut.y, sr = cut.x + cut.width - 1, sb = cut.y + cut.height - 1;
    bool inside = true;
    for (int k = 0; k < 4; ++k) {
        const f64 x = sq[2 * k], y = sq[2 * k + 1];
        inside = inside && sl <= x && x <= sr && st <= y && y <= sb;
    }
    const s32 dl = dstRoi.x, dt = dstRoi.y;
    const s32 dr = geom::last32(dstRoi.x, dstRoi.width), db = geom::last32(dstRoi.y, dstRoi.height);
    f64 bs[4], bd[4];
    warp::GetQuadrangleBound(sq, bs);
    warp::GetQuadrangleBound(dq, bd);
    if (bs[0] > sr || bs[1] > sb || sl > bs[2] || st > bs[3]) return StatusQuadMissesImage;
    if (bd[0] > dr || bd[1] > db || dl > bd[2] || dt > bd[3]) return StatusQuadMissesImage;
    const bool rectangle = form_a(dq) || form_b(dq);

    const int slot = 18 * (code >> 3) + 3 * (code & 7) + (interp >> 1);
    const int ch = (code & 7) == 0 ? 1 : (code & 7) == 1 ? 3 : 4;
    const int elBytes = (code >> 3) == 0 ? 1 : (code >> 3) == 1 ? 4 : 2;
    const s32 lastX = srcSize.width - 1, lastY = srcSize.height - 1;
    f32* coords = reinterpret_cast<f32*>((reinterpret_cast<uintptr_t>(pBuffer) + 63) & ~uintptr_t{63});
    const ImagePoint tl{dl, dt}, br{dr, db};

    if (const int tl = geom::rectangle_corner(dq); tl >= 0) {
        // The map from the rectangle's top-left, top-right, bottom-right and bottom-left corners
        // onto the source corners of the same numbers as the destination corners found there.
        const f64* a = dq + 2 * tl;              // top-left corner
        const f64* c = dq + 2 * ((tl + 2) & 3);  // bottom-right corner
        const f64 left = a[0] > dl ? a[0] : f64(dl), right = c[0] < dr ? c[0] : f64(dr);
        const f64 top = a[1] > dt ? a[1] : f64(dt), bottom = c[1] < db ? c[1] : f64(db);
        if (right < left || bottom < top) return StatusQuadMissesImage;
        f64 turned[8];
        for (int k = 0; k < 8; ++k) turned[k] = sq[(2 * tl + k) & 7];
        f64 map[8];
        s32 orient = 0;
        geom::get_bilinear_transform0(turned, map, &orient, geom::CornerRect{a[0], a[1], c[0], c[1]});
        const s32 x0 = cvtt_s32(zot::ceil_one(left)), y0 = cvtt_s32(zot::ceil_one(top));
        const s64 width = s64{cvtt_s32(zot::floor_one(right))} - x0 + 1;
        if (width <= 0) return StatusQuadMissesImage;
        const s64 height = s64{cvtt_s32(zot::floor_one(bottom))} - y0 + 1;
        if (height <= 0) return StatusQuadMissesImage;
        if (!fits31(64 + 8 * geom::round32(width))) return StatusSizeOverflow;
        u8* block = row_at(static_cast<u8*>(pDst), dstStep, y0) + s64{x0} * ch * elBytes;
        const BlockArgs g{pSrc, block, srcStep, dstStep, x0, y0, s32(width), s32(height), map,
                          sl, st, sr, sb, lastX, lastY, coords};
        (inside ? kBackFunc : kBackClipFunc)[slot](g);
        return StatusOk;
    }

    BilinearInverseTerms terms{};
    f64 map[8] = {};
    s32 kase = 0, root = 0, orient = 0;
    const bool srcRect = inside && listed_rectangle(sq);
    if (srcRect) {
        geom::get_bilinear_transform1(dq, &terms, &kase, &root, &orient,
                                      geom::CornerRect{sq[0], sq[1], sq[4], sq[5]});
    } else {
        geom::get_bilinear_transform0(sq, map, &orient, geom::kUnitRect);
        geom::get_bilinear_transform1(dq, &terms, &kase, &root, &orient, geom::kUnitRect);
    }
    s32 firstRow = 0, lastRow = 0;
    if (warp::ClipQuad(dq, tl, br, orient, nullptr, &firstRow, &lastRow) == 0) return StatusQuadMissesImage;
    const s64 scratch = 8 * geom::round32(dstRoi.width);
    if (!fits31(64 + scratch + 8 * (s64{lastRow} - firstRow + 1))) return StatusSizeOverflow;
    RowSpan* spans = reinterpret_cast<RowSpan*>(reinterpret_cast<u8*>(coords) + scratch);
    warp::ClipQuad(dq, tl, br, orient, spans, &firstRow, &lastRow);
    u8* rows = row_at(static_cast<u8*>(pDst), dstStep, firstRow);
    if (srcRect) {
        kWarpBilinearFunc[slot](pSrc, rows, srcStep, dstStep, firstRow, lastRow, spans, &terms, kase, root, coords,
                                lastX, lastY);
    } else {
        const QuadArgs g{pSrc, rows, srcStep, dstStep, firstRow, lastRow, spans, map, &terms, kase, root, coords,
                         sl, st, sr, sb, lastX, lastY};
        (inside ? kQuadFunc : kQuadClipFunc)[slot](g);
    }
    if (smooth && inside && !rectangle) warp::SmoothBorder(pDst, dstStep, code, dq, tl, br, orient);
    return StatusOk;
}

// The exported entries: the argument checks (pointers, sizes, steps, the interpolation with its
// flags masked off, the quadrangles: a corner that is not a finite number makes none), then the
// driver with the entry's type and layout code.
template <class T, int CH, class Chk, class Q>
inline StatusCode warp_bilinear_quad(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi,
                                     const Q* srcQuad, T* pDst, int dstStep, ImageRect dstRoi, const Q* dstQuad,
                                     int interpolation, u8* pBuffer) {
    const f64* sq = geom::flat(srcQuad);
    const f64* dq = geom::flat(dstQuad);
    engine::CheckArgsMany a = geom::sizes_args(srcSize, srcRoi, dstRoi);
    a.pointers = {pSrc, pDst, sq, dq, pBuffer};
    a.steps = {srcStep, dstStep};
    const int interp = interpolation & 0x7fffffff;
    a.interpolation = interp == 1 || interp == 2 || interp == 4;
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, geom::quads_check(sq, dq))) return st;
    constexpr s32 type = std::is_same_v<T, u8> ? 0 : std::is_same_v<T, f32> ? 1 : 2;
    constexpr s32 code = 8 * type + (CH == 1 ? 0 : CH == 3 ? 1 : 4);
    return warp_bilinear_q(pSrc, srcSize, srcStep, srcRoi, sq, pDst, dstStep, dstRoi, dq, code, interpolation,
                           pBuffer);
}

}  // namespace zot::bilinear
