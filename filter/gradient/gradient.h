// Gradient vectors: the horizontal and vertical derivatives of a one-channel image under a
// Prewitt, Scharr or Sobel mask, with their magnitude (|gx| + |gy|, or the Euclidean length) and
// angle (atan2(gy, gx) in radians) on request, on the shared bordered-filter driver.
//
// gy is the lower rows minus the upper rows; gx the left columns minus the right ones (Prewitt,
// Sobel) or the right column minus the left one (Scharr). Integer sources give exact integer
// components (16s for 8u sources, converted exactly to float for 16-bit sources). Float sources
// round every operation in the order written, fmak(k, a, b) = k*a + b rounded once, the same
// order at every position of a row.
//
// One kernel class per (mask, source type): per output row, the column pass forms the smoothing S
// and the difference D of each window column once, for a block of L columns kept in registers
// beside the next block; the row pass takes gx from S and gy from D over the 2r + 1 columns of
// each output, shifted out of the two blocks. A component not asked for is not formed unless a
// magnitude or angle needs it (then it goes to the scratch rows); magnitudes are formed with the
// components, the 16-bit root and angles by rows from the stored components.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/impl.h"
#include "filter/deriv/deriv.h"
#include "filter/driver/bordered.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/pair_bytes.h"
#include "simd/first_operand.h"
#ifdef ZOT_EMULATED_AVX512
#include "simd/emulated/masked_avx2.h"
#endif
#include "vector/rows/roots.h"
#include "vector/rows/rows1d.h"
#include "simd/rules.h"
#include "vector/vecmath/vecmath.h"

#ifdef ZOT_EMULATED_AVX512
#include <cstring>
#endif

namespace zot::grad {

using deriv::fmak;
using deriv::mulk;

// --- Masks: S and D of a column (rows top to bottom), gx from S, gy from D over the columns ----

struct Prewitt {
    static constexpr int r = 1;
    template <class V> static V s(const V* c) { return deriv::PrewittHoriz::row(c); }    // (T+M)+B
    template <class V> static V d(const V* c) { return deriv::HorizDiff3::f(c); }        // B-T
    template <class V> static V gx(const V* s) { return deriv::Diff3::f(s); }            // S0-S2
    template <class V> static V gy(const V* d) { return deriv::PrewittHoriz::row(d); }   // (D0+D1)+D2
};
struct Sobel3 {
    static constexpr int r = 1;
    template <class V> static V s(const V* c) { return (c[0] + c[1]) + (c[1] + c[2]); }
    template <class V> static V d(const V* c) { return deriv::HorizDiff3::f(c); }
    template <class V> static V gx(const V* s) { return deriv::Diff3::f(s); }
    template <class V> static V gy(const V* d) { return (d[0] + d[1]) + (d[1] + d[2]); }
};
struct Scharr {
    static constexpr int r = 1;
    template <class V> static V s(const V* c) { return deriv::ScharrHoriz::row(c); }  // fma(10,M,3(T+B))
    template <class V> static V d(const V* c) { return deriv::HorizDiff3::f(c); }
    template <class V> static V gx(const V* s) { return deriv::NegDiff3::f(s); }      // S2-S0
    template <class V> static V gy(const V* d) { return deriv::ScharrHoriz::row(d); }
};
// The three-channel Scharr columns: the products exchanged, fma(3, T + B, 10 M) and
// fma(3, D(x-1) + D(x+1), 10 D(x)).
struct ScharrC3 {
    static constexpr int r = 1;
    template <class V> static V s(const V* c) { return fmak(3, c[0] + c[2], mulk(10, c[1])); }
    template <class V> static V d(const V* c) { return deriv::HorizDiff3::f(c); }
    template <class V> static V gx(const V* s) { return deriv::NegDiff3::f(s); }
    template <class V> static V gy(const V* d) { return fmak(3, d[0] + d[2], mulk(10, d[1])); }
};
struct Sobel5 {
    static constexpr int r = 2;
    template <class V> static V s(const V* c) { return deriv::Smooth5::f(c); }
    template <class V> static V d(const V* c) {
        const V t = c[3] - c[1];
        return (c[4] - c[0]) + (t + t);
    }
    template <class V> static V gx(const V* s) {
        const V t = s[1] - s[3];
        return (s[0] - s[4]) + (t + t);
    }
    template <class V> static V gy(const V* d) { return deriv::Smooth5::f(d); }
};

// --- Outputs -------------------------------------------------------------------------------------

enum : int { OutGx = 1, OutGy = 2, OutMag = 4, OutAngle = 8 };

// The four output images (null when not asked for), steps in bytes, as one handle of the driver.
template <class D>
struct Outs {
    D* gx;
    s64 gxs;
    D* gy;
    s64 gys;
    D* mag;
    s64 ms;
    f32* ang;
    s64 as;
    int norm;
    int mask() const { return (gx ? OutGx : 0) | (gy ? OutGy : 0) | (mag ? OutMag : 0) | (ang ? OutAngle : 0); }
    template <class E>
    static E* move(E* p, s64 step, s64 x, s64 y) { return p ? row_at(p, step, y) + x : p; }
    Outs at(s64 x, s64 y) const {
        return Outs{move(gx, gxs, x, y), gxs, move(gy, gys, x, y), gys, move(mag, ms, x, y), ms,
                    move(ang, as, x, y), as, norm};
    }
};

// The Euclidean magnitude by rows (the root masks every exception for its row).
inline void l2_row(const f32* a, const f32* b, f32* d, int n) { rows::magnitude(a, b, d, n); }
inline void l2_row(const s16* a, const s16* b, s16* d, int n) { rows::magnitude_sfs(a, b, d, n, 0); }
inline void angle_row(const f32* y, const f32* x, f32* d, int n) { atan2_a21(y, x, d, n); }
// 16-bit components: converted (exactly) to floats in chunks of 64.
inline void angle_row(const s16* y, const s16* x, f32* d, int n) {
    alignas(64) f32 fy[64], fx[64];
    for (int i = 0; i < n; i += 64) {
        const int c = std::min(64, n - i);
        for (int j = 0; j < c; j += 16) {
            const __mmask16 q = first_n<16>(c - j);
            _mm512_store_ps(fy + j, _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(q, y + i + j))));
            _mm512_store_ps(fx + j, _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(q, x + i + j))));
        }
        atan2_a21(fy, fx, d + i, c);
    }
}

// The Sobel and Prewitt sums of float rows of one channel with each operation's sources fixed
// (simd/first_operand.h), so that where two NaNs meet the NaN kept is the same in every row form,
// at every column and in both builds (eight lanes a step in the portable build, sixteen in the
// AVX-512 one): the sources in the order the portable build's rows with a magnitude took.
// 3x3: S = (B + M) + (T + M) and gy = (D1 + D2) + (D0 + D1), each sum's first source first.
// 5x5: S = fma(4, C3 + C1, fma(6, C2, C4 + C0)), D = (T + T) + (C4 - C0), gx = (t + t) + (S0 - S4)
// and gy = fma(4, D1 + D3, fma(6, D2, D4 + D0)), each fused step's product source before its
// addend. Prewitt: S = (T + M) + B and gy = (D0 + D1) + D2 as written, the order of a row's first
// eight outputs (inlined into the rows with a magnitude, the compiler had swapped S's first sum);
// its magnitudes take the pinned forms below. The other masks keep their forms of deriv.
template <class M>
struct Fixed {
    static constexpr bool pinned = false;
    template <class V> static V s(const V* c) { return M::s(c); }
    template <class V> static V d(const V* c) { return M::d(c); }
    template <class V> static V gx(const V* c) { return M::gx(c); }
    template <class V> static V gy(const V* c) { return M::gy(c); }
};
template <class V>
inline __attribute__((always_inline)) V addf(V a, V b) { return {add_first(a.v, b.v)}; }
// k a + b, a's NaN before b's.
template <class V>
inline __attribute__((always_inline)) V fmakf(f32 k, V a, V b) {
    if constexpr (sizeof(V) == 32) return {fmadd132_first(a.v, b.v, _mm256_set1_ps(k))};
    else return {fmadd132_first(a.v, b.v, _mm512_set1_ps(k))};
}
// The magnitudes of the pinned rows, as the rows with a magnitude took them: fma(gx, gx, gy * gy)
// with gx's NaN before gy's, |gy| + |gx| with gy's before gx's; the root is the rows' shared one.
struct PinnedMagnitude {
    static __m256 sq(__m256 x, __m256 y) { return fmadd132_first(x, _mm256_mul_ps(y, y), x); }
    static __m256 l1(__m256 x, __m256 y) {
        const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        return add_first(_mm256_and_ps(abs, y), _mm256_and_ps(abs, x));
    }
#ifndef ZOT_EMULATED_AVX512
    static __m512 sq(__m512 x, __m512 y) { return fmadd132_first(x, _mm512_mul_ps(y, y), x); }
    static __m512 l1(__m512 x, __m512 y) {
        const __m512i abs = _mm512_set1_epi32(0x7FFFFFFF);
        return add_first(_mm512_castsi512_ps(_mm512_and_si512(abs, _mm512_castps_si512(y))),
                         _mm512_castsi512_ps(_mm512_and_si512(abs, _mm512_castps_si512(x))));
    }
#endif
};
template <>
struct Fixed<Sobel3> {
    static constexpr bool pinned = true;
    template <class V> static V s(const V* c) { return addf(addf(c[2], c[1]), addf(c[0], c[1])); }
    template <class V> static V d(const V* c) { return Sobel3::d(c); }
    template <class V> static V gx(const V* c) { return Sobel3::gx(c); }
    template <class V> static V gy(const V* c) { return addf(addf(c[1], c[2]), addf(c[0], c[1])); }
};
template <>
struct Fixed<Sobel5> {
    static constexpr bool pinned = true;
    template <class V> static V s(const V* c) { return fmakf(4, addf(c[3], c[1]), fmakf(6, c[2], addf(c[4], c[0]))); }
    template <class V> static V d(const V* c) {
        const V t = c[3] - c[1];
        return addf(addf(t, t), c[4] - c[0]);
    }
    template <class V> static V gx(const V* c) {
        const V t = c[1] - c[3];
        return addf(addf(t, t), c[0] - c[4]);
    }
    template <class V> static V gy(const V* c) { return fmakf(4, addf(c[1], c[3]), fmakf(6, c[2], addf(c[4], c[0]))); }
};
template <>
struct Fixed<Prewitt> {
    static constexpr bool pinned = true;
    template <class V> static V s(const V* c) { return addf(addf(c[0], c[1]), c[2]); }
    template <class V> static V d(const V* c) { return Prewitt::d(c); }
    template <class V> static V gx(const V* c) { return Prewitt::gx(c); }
    template <class V> static V gy(const V* c) { return addf(addf(c[0], c[1]), c[2]); }
};

// addf and fmakf of the AVX-512 build with their sources in any of its 32 registers (the rows of
// three channels hold more values than the first 16 registers take).
template <class V>
inline __attribute__((always_inline)) V addv(V a, V b) {
#ifndef ZOT_EMULATED_AVX512
    return {any_register::add_first(a.v, b.v)};
#else
    return addf(a, b);
#endif
}
template <class V>
inline __attribute__((always_inline)) V fmakv(f32 k, V a, V b) {
#ifndef ZOT_EMULATED_AVX512
    return {fmadd132_first_v(a.v, b.v, _mm512_set1_ps(k))};
#else
    return fmakf(k, a, b);
#endif
}

// The sums of three-channel float rows, with their sources stated (simd/first_operand.h) where
// the builds' compiled forms kept different NaNs (or a row's first block other NaNs than its
// later ones), in each build whose rows that changes; there every sum is stated, so that its
// order no longer follows the compiler's choices around it. Sobel 3x3, both builds: the
// one-channel rows' S = (B + M) + (T + M) and gy = (D1 + D2) + (D0 + D1). Sobel 5x5, both builds:
// S = fma(4, C3 + C1, fma(6, C2, C0 + C4)), the one-channel rows' D and gx, gy as written.
// Prewitt, the AVX-512 build: S = (T + M) + B as written, gy = (D1 + D0) + D2. Scharr, the
// portable build: S = fma(3, T + B, 10 M) as written, gy = fma(3, D2 + D0, 10 D1). The 5x5
// fused steps state their product's source before the addend; Scharr's keep the compiler's form
// (stated, that build's rows with a root took 1.09 of the time), whose product's NaN this
// processor keeps before the addend's in every form. The sums not stated here compile to one
// order in both builds.
template <class M>
struct Fixed3 : M {};
template <>
struct Fixed3<Sobel3> : Sobel3 {
    template <class V> static V s(const V* c) { return addv(addv(c[2], c[1]), addv(c[0], c[1])); }
    template <class V> static V gy(const V* d) { return addv(addv(d[1], d[2]), addv(d[0], d[1])); }
};
template <>
struct Fixed3<Sobel5> : Sobel5 {
    template <class V> static V s(const V* c) { return fmakv(4, addv(c[3], c[1]), fmakv(6, c[2], addv(c[0], c[4]))); }
    template <class V> static V d(const V* c) { const V t = c[3] - c[1];
        return addv(addv(t, t), c[4] - c[0]); }
    template <class V> static V gx(const V* s) { const V t = s[1] - s[3];
        return addv(addv(t, t), s[0] - s[4]); }
    template <class V> static V gy(const V* d) { return fmakv(4, addv(d[1], d[3]), fmakv(6, d[2], addv(d[0], d[4]))); }
};
#ifndef ZOT_EMULATED_AVX512
template <>
struct Fixed3<Prewitt> : Prewitt {
    template <class V> static V s(const V* c) { return addv(addv(c[0], c[1]), c[2]); }
    template <class V> static V gy(const V* d) { return addv(addv(d[1], d[0]), d[2]); }
};
#else
template <>
struct Fixed3<ScharrC3> : ScharrC3 {
    template <class V> static V s(const V* c) { return fmak(3, addf(c[0], c[2]), mulk(10, c[1])); }
    template <class V> static V gy(const V* d) { return fmak(3, addf(d[2], d[0]), mulk(10, d[1])); }
};
#endif

#ifdef ZOT_EMULATED_AVX512
// The portable build's float rows of one channel: eight lanes in a 256-bit register a step
// (deriv::VF8), the same operations in the same order as the 16-lane form (its 512-bit values
// went through memory as pairs of halves, and its aligns gathered their lanes through index
// vectors).
using deriv::VF8;
namespace am = zot_emu::avx2_masked;  // the row ends' masks and masked accesses
// root16 of eight lanes: the same estimate, refinement and exact lanes.
inline __m256 root8(__m256 x) {
    const __m256 half = _mm256_set1_ps(0.5f), c375 = _mm256_set1_ps(0.375f), one = _mm256_set1_ps(1.0f);
    // 2.0e-38 <= x < infinity, by the unsigned comparison of the bit patterns less the tiny one
    // (a signed comparison once the sign bits are flipped).
    const __m256i tiny = _mm256_castps_si256(_mm256_set1_ps(2.0e-38f)), sign = _mm256_set1_epi32(s32(0x80000000u));
    const __m256i d = _mm256_xor_si256(_mm256_sub_epi32(_mm256_castps_si256(x), tiny), sign);
    const __m256i lim = _mm256_xor_si256(_mm256_sub_epi32(_mm256_set1_epi32(0x7F800000), tiny), sign);
    const __m256i ok = _mm256_cmpgt_epi32(lim, d);
    const bool all = _mm256_movemask_ps(_mm256_castsi256_ps(ok)) == 0xFF;
    const __m256 xe = all ? x : _mm256_blendv_ps(one, x, _mm256_castsi256_ps(ok));
    const __m256 y = zot_emu::rsqrt14_8(xe);
    const __m256 e = _mm256_fnmadd_ps(_mm256_mul_ps(xe, y), y, one);
    const __m256 h = _mm256_mul_ps(y, e);
    __m256 r = _mm256_mul_ps(xe, _mm256_fmadd_ps(h, _mm256_fmadd_ps(c375, e, half), y));
    if (!all) r = _mm256_blendv_ps(_mm256_sqrt_ps(x), r, _mm256_castsi256_ps(ok));
    return r;
}
#endif

#ifdef ZOT_EMULATED_AVX512
// Kernel<M, f32, 1>::rows_out<true, true, 2> with gx, gy and the magnitude asked for, for the
// masks whose sums state their order. A band of W <= 8 columns (bands.cpp): the components, then
// the roots (of fewer than eight columns: eight rows a register); false (nothing written) where
// the magnitude's rows share bytes with the components' or the window's, or gx's with gy's. More
// columns go to rows_l2 (roots.cpp), row by row.
template <class M>
ZOT_HIDDEN bool band_l2(const f32* win, s64 wstep, const Outs<f32>& o, int W, int H);
template <class M>
ZOT_HIDDEN void rows_l2(const f32* win, s64 wstep, const Outs<f32>& o, int W, int H);
#endif

// --- The kernel class ----------------------------------------------------------------------------

template <class S>
using OutElem = std::conditional_t<std::is_same_v<S, u8>, s16, f32>;

// Three channels: each output pixel takes the components of channel 0, then of channel 1 if its
// squared magnitude is strictly greater, then of channel 2 if its squared magnitude is strictly
// greater than the one taken. The squares are exact 32-bit integers for 8u sources, and
// fma(gx, gx, gy * gy) in single precision (an ordered comparison) for the others.
template <class M, class S, int NC = 1>
struct Kernel {
    using Elem = S;
    static constexpr int C = NC;
    static constexpr bool A = false;
    using D = OutElem<S>;
    using Out = Outs<D>;
    static constexpr int r = M::r;
    static constexpr int k = 2 * r + 1;
    // One-channel 8u sources run in 32 lanes of 16 bits: every S, D and component of an 8-bit
    // source fits (at most 16 * 255 and 48 * 255), and the stored component is the low 16 bits
    // of the exact sum either way. The others run in 16 lanes of 32 bits (single precision for
    // 32f); three-channel 8u sources need the exact 32-bit squares.
    static constexpr bool narrow = std::is_same_v<S, u8> && C == 1;
    // Float rows of one channel take the sums whose sources' order is stated (Fixed), and raise
    // the flags of the lanes the portable build's steps of eight outputs form: a step's lanes
    // from the first multiple of eight at or past the row's end read zeros in the row pass.
    // Three-channel float rows take Fixed3.
    static constexpr bool f1 = std::is_same_v<S, f32> && C == 1;
    using F = std::conditional_t<f1, Fixed<M>, std::conditional_t<std::is_same_v<S, f32>, Fixed3<M>, M>>;
    using V = std::conditional_t<std::is_same_v<S, f32>, deriv::VF,
                                 std::conditional_t<narrow, deriv::VS, deriv::VI>>;
    static constexpr int L = narrow ? 32 : 16;
    using Q = Mask<L>;

    // The driver copies a region not larger than the mask on some axis whole.
    static bool small(ImageSize roi) { return roi.width <= k || roi.height <= k; }
    // Scratch rows first (2 x width components), then one bordered strip of 3r rows or columns
    // at a time, or the whole bordered copy of a small region.
    static filt::FilterLayout layout(ImageSize roi, const filt::Geometry&) {
        const s64 w = roi.width, h = roi.height, e = s64(sizeof(S)) * C;
        const s64 scratch = 2 * w * s64(sizeof(D));
        if (small(roi)) return filt::FilterLayout{0, scratch, (w + k - 1) * (h + k - 1) * e, 0, true};
        return filt::FilterLayout{3 * r * (std::max(w, h) + k - 1) * e, scratch, 0, 0, true};
    }

    static V load(const S* p, Q q) {
        if constexpr (narrow) return {_mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(q, p))};
        else if constexpr (std::is_same_v<S, f32>) return {_mm512_maskz_loadu_ps(q, p)};
        else if constexpr (std::is_same_v<S, s16>) return {_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(q, p))};
        else if constexpr (std::is_same_v<S, u16>) return {_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(q, p))};
        else return {_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(q, p))};
    }
    static void store(D* p, Q q, V v) {
        if constexpr (narrow) _mm512_mask_storeu_epi16(p, q, v.v);
        else if constexpr (std::is_same_v<D, s16>) _mm256_mask_storeu_epi16(p, q, _mm512_cvtepi32_epi16(v.v));
        else if constexpr (std::is_same_v<S, f32>) _mm512_mask_storeu_ps(p, q, v.v);
        else _mm512_mask_storeu_ps(p, q, _mm512_cvtepi32_ps(v.v));
    }

    // Channel ch of the 16 pixels from p (3 x 16 interleaved elements, the first 3n read).
    static V channel(const S* p, int n, int ch) {
        const V a = load(p, first_lanes<16>(3 * n)), b = load(p + 16, first_lanes<16>(3 * n - 16)),
                c = load(p + 32, first_lanes<16>(3 * n - 32));
        const __m512i idx = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_set1_epi32(3), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
                                             _mm512_set1_epi32(ch));
        const __mmask16 hi = _mm512_cmpge_epi32_mask(idx, _mm512_set1_epi32(32));
        const __m512i idc = _mm512_sub_epi32(idx, _mm512_set1_epi32(32));
        if constexpr (std::is_same_v<V, deriv::VF>)
            return {_mm512_mask_permutexvar_ps(_mm512_permutex2var_ps(a.v, idx, b.v), hi, idc, c.v)};
        else
            return {_mm512_mask_permutexvar_epi32(_mm512_permutex2var_epi32(a.v, idx, b.v), hi, idc, c.v)};
    }
    // The column pass: S and D of channel ch of the L window columns from c, of which the first
    // n (none if n <= 0) are read.
    static void column(const S* const* rows, int c, int n, int ch, V& s, V& d) {
        V v[k];
        for (int i = 0; i < k; ++i)
            v[i] = C == 1 ? load(rows[i] + c, first_lanes<L>(n)) : channel(rows[i] + C * c, n, ch);
        s = F::s(v);
        d = F::d(v);
        // (a row of one component raises the flags of both sums, as the portable build's rows do)
        if constexpr (f1) __asm__("" : "+v"(s.v), "+v"(d.v));
    }
    // Lane indices J .. J+31 of 16 bits, a constant per J (formed as a sum with a broadcast, the
    // portable build kept the broadcast on the stack and added it again for every register).
    struct Lanes16 {
        alignas(64) s16 v[32];
    };
    template <int J>
    static constexpr Lanes16 kLanes = [] {
        Lanes16 t{};
        for (int i = 0; i < 32; ++i) t.v[i] = s16(i + J);
        return t;
    }();
    // Lanes J .. J+L-1 of the 2L lanes cur, nxt: the window column J of each output.
    template <int J>
    static V shift(V cur, V nxt) {
        if constexpr (J == 0) return cur;
#ifdef ZOT_EMULATED_AVX512
        // The portable build's aligns and word permutes gather through index vectors (and left
        // the align out of line): the integer lanes take the same lanes by the byte form of
        // simd/pair_bytes.h. Float lanes keep the align: with it the compiler's order of the
        // operands of a sum of two NaNs, and so the NaN a lane keeps, stays as it was.
        else if constexpr (narrow)
            return {pair_bytes_from<2 * J>(cur.v, nxt.v)};
        else if constexpr (std::is_same_v<V, deriv::VI>)
            return {pair_bytes_from<4 * J>(cur.v, nxt.v)};
#endif
        else if constexpr (narrow) {
            return {_mm512_permutex2var_epi16(cur.v, _mm512_load_si512(kLanes<J>.v), nxt.v)};
        } else if constexpr (std::is_same_v<V, deriv::VF>)
            return {_mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(nxt.v), _mm512_castps_si512(cur.v), J))};
        else
            return {_mm512_alignr_epi32(nxt.v, cur.v, J)};
    }
    // The row pass over the column values of window columns x .. x+L-1+2r; Z: the lanes outside
    // z read zeros (whose sums raise no flag).
    template <bool Z>
    static V keep(V v, Q z) {
        if constexpr (Z) return {_mm512_maskz_mov_ps(z, v.v)};
        else return v;
    }
    template <bool Z, int... J>
    static V gx_of(V cur, V nxt, Q z, std::integer_sequence<int, J...>) {
        const V t[k] = {keep<Z>(shift<J>(cur, nxt), z)...};
        return F::gx(t);
    }
    template <bool Z, int... J>
    static V gy_of(V cur, V nxt, Q z, std::integer_sequence<int, J...>) {
        const V t[k] = {keep<Z>(shift<J>(cur, nxt), z)...};
        return F::gy(t);
    }
    // Squared magnitudes and the strict comparison of the channel choice.
    using Sq = std::conditional_t<std::is_same_v<S, u8>, __m512i, __m512>;
    static __m512 as_float(V v) {
        if constexpr (std::is_same_v<V, deriv::VF>) return v.v;
        else return _mm512_cvtepi32_ps(v.v);
    }
#ifndef ZOT_EMULATED_AVX512
    // The portable build's root (rows::root8 on each half of eight lanes): the lanes off the
    // estimate's range (zero, negative, below 2.0e-38, infinite, NaN) take the estimate of 1,
    // which raises no flag, and the exact root, taken over the whole half where a lane needs it.
    static __m512 root_halves(__m512 x) {
        const __m512 half = _mm512_set1_ps(0.5f), c375 = _mm512_set1_ps(0.375f), one = _mm512_set1_ps(1.0f);
        const __m512i tiny = _mm512_set1_epi32(0x00D9C7DD);  // the bits of 2.0e-38f
        const __mmask16 ok = _mm512_cmplt_epu32_mask(_mm512_sub_epi32(_mm512_castps_si512(x), tiny),
                                                     _mm512_sub_epi32(_mm512_set1_epi32(0x7F800000), tiny));
        const __m512 xe = _mm512_mask_blend_ps(ok, one, x);
        const __m512 y = _mm512_rsqrt14_ps(xe);
        const __m512 e = _mm512_fnmadd_ps(_mm512_mul_ps(xe, y), y, one);
        const __m512 h = _mm512_mul_ps(y, e);
        const __m512 r = _mm512_mul_ps(xe, _mm512_fmadd_ps(h, _mm512_fmadd_ps(c375, e, half), y));
        const __mmask16 whole = __mmask16(((ok & 0xFF) != 0xFF ? 0x00FF : 0) | ((ok >> 8) != 0xFF ? 0xFF00 : 0));
        if (!whole) return r;
        return _mm512_mask_blend_ps(ok, _mm512_maskz_sqrt_ps(whole, x), r);
    }
#endif
    static Sq square(V gx, V gy) {
        if constexpr (std::is_same_v<S, u8>)
            return _mm512_add_epi32(_mm512_mullo_epi32(gx.v, gx.v), _mm512_mullo_epi32(gy.v, gy.v));
        else {
            const __m512 fx = as_float(gx), fy = as_float(gy);
            return _mm512_fmadd_ps(fx, fx, _mm512_mul_ps(fy, fy));
        }
    }
    static __mmask16 greater(Sq a, Sq b) {
        if constexpr (std::is_same_v<S, u8>) return _mm512_cmpgt_epi32_mask(a, b);
        else return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ);
    }
    static V blend(__mmask16 k, V a, V b) {
        if constexpr (std::is_same_v<V, deriv::VF>) return {_mm512_mask_blend_ps(k, a.v, b.v)};
        else return {_mm512_mask_blend_epi32(k, a.v, b.v)};
    }

    // The magnitude of stored components, as l1_row and l2_row form it (G = 1: |gx| + |gy|, 16-bit
    // integers wrapping; G = 2: the single-precision root of fma(gx, gx, gy * gy)).
    template <int G>
    static void magnitude(D* p, Q q, V gx, V gy) {
        if constexpr (std::is_same_v<D, f32>) {
            const __m512 x = as_float(gx), y = as_float(gy);
            __m512 m;
#ifndef ZOT_EMULATED_AVX512
            if constexpr (f1 && Fixed<M>::pinned) {
                m = G == 1 ? PinnedMagnitude::l1(x, y) : root_halves(PinnedMagnitude::sq(x, y));
            } else if constexpr (G == 1) {
#else
            if constexpr (G == 1) {
#endif
                const __m512i abs = _mm512_set1_epi32(0x7FFFFFFF);
                m = _mm512_add_ps(_mm512_castsi512_ps(_mm512_and_si512(abs, _mm512_castps_si512(x))),
                                  _mm512_castsi512_ps(_mm512_and_si512(abs, _mm512_castps_si512(y))));
            } else {
#ifdef ZOT_EMULATED_AVX512
                m = rows::root16(_mm512_fmadd_ps(x, x, _mm512_mul_ps(y, y)));
#else
                m = root_halves(_mm512_fmadd_ps(x, x, _mm512_mul_ps(y, y)));
#endif
            }
            _mm512_mask_storeu_ps(p, q, m);
        } else if constexpr (narrow) {
            store(p, q, V{_mm512_add_epi16(_mm512_abs_epi16(gx.v), _mm512_abs_epi16(gy.v))});
        } else {
            store(p, q, V{_mm512_add_epi32(_mm512_abs_epi32(gx.v), _mm512_abs_epi32(gy.v))});
        }
    }

    // gx (X) and gy (Y) of n outputs whose window rows start at rows[0 .. k) (column -r of the
    // outputs): each window column's S and D formed once, kept for the next L outputs. Three
    // channels form both components. G: the magnitude formed with them into mag (0: none).
    template <bool X, bool Y, int G>
    static void components(const S* const* rows, D* gx, D* gy, D* mag, int n) {
        if constexpr (f1 && G == 2) {
            // A magnitude row apart from the components' rows: the components first, then the
            // roots of the row's lanes alone (the others cleared), as the portable build takes
            // them; the window rows are read before any magnitude is stored.
            auto apart = [n](const D* a, const D* b) { return a + n <= b || b + n <= a; };
            if (apart(mag, gx) && apart(mag, gy)) {
                // (with the window rows apart too, the roots are formed with the components, of
                // the row's lanes alone: G = 3)
                bool clear = true;
                for (int i = 0; i < k; ++i)
                    clear = clear && (reinterpret_cast<const void*>(mag + n) <= reinterpret_cast<const void*>(rows[i]) ||
                                      reinterpret_cast<const void*>(rows[i] + n + 2 * r) <= reinterpret_cast<const void*>(mag));
                if (clear) {
                    components<X, Y, 3>(rows, gx, gy, mag, n);
                    return;
                }
                components<X, Y, 0>(rows, gx, gy, mag, n);
                for (int x = 0; x < n; x += L) {
                    const Q q = first_n<L>(n - x);
                    magnitude<2>(mag + x, q, V{_mm512_maskz_loadu_ps(q, gx + x)}, V{_mm512_maskz_loadu_ps(q, gy + x)});
                }
                return;
            }
        }
        using Seq = std::make_integer_sequence<int, k>;
        const int ww = n + 2 * r;
        V s[C], d[C];
        for (int ch = 0; ch < C; ++ch) column(rows, 0, ww, ch, s[ch], d[ch]);
        for (int x = 0; x < n; x += L) {
            const Q q = first_n<L>(n - x);
            V ax{}, ay{};
            Sq m{};
            for (int ch = 0; ch < C; ++ch) {
                V sn, dn;
                column(rows, x + L, ww - x - L, ch, sn, dn);
                V bx{}, by{};
                const int c8 = f1 ? std::min(L, (n - x + 7) & ~7) : L;
                if (c8 < L) {
                    if constexpr (f1) {
                        const Q z = first_n<L>(c8);
                        if constexpr (X) bx = gx_of<true>(s[ch], sn, z, Seq{});
                        if constexpr (Y) by = gy_of<true>(d[ch], dn, z, Seq{});
                    }
                } else {
                    if constexpr (X) bx = gx_of<false>(s[ch], sn, Q{}, Seq{});
                    if constexpr (Y) by = gy_of<false>(d[ch], dn, Q{}, Seq{});
                }
                s[ch] = sn;
                d[ch] = dn;
                if constexpr (C == 3) {
                    const Sq mb = square(bx, by);
                    if (ch == 0) {
                        ax = bx;
                        ay = by;
                        m = mb;
                        continue;
                    }
                    const __mmask16 take = greater(mb, m);
                    ax = blend(take, ax, bx);
                    ay = blend(take, ay, by);
                    if constexpr (std::is_same_v<S, u8>) m = _mm512_mask_blend_epi32(take, m, mb);
                    else m = _mm512_mask_blend_ps(take, m, mb);
                } else {
                    ax = bx;
                    ay = by;
                }
            }
            if constexpr (X) store(gx + x, q, ax);
            if constexpr (Y) store(gy + x, q, ay);
            if constexpr (G == 3) magnitude<2>(mag + x, q, V{_mm512_maskz_mov_ps(q, ax.v)}, V{_mm512_maskz_mov_ps(q, ay.v)});
            else if constexpr (G != 0) magnitude<G>(mag + x, q, ax, ay);
        }
    }

#ifdef ZOT_EMULATED_AVX512
    // Lanes J .. J+7 of the 16 lanes cur, nxt.
    template <int J>
    static VF8 shift8(VF8 cur, VF8 nxt) {
        return {pair_bytes<4 * J>(cur.v, nxt.v)};
    }
    template <int... J>
    static VF8 gx8(VF8 cur, VF8 nxt, std::integer_sequence<int, J...>) {
        const VF8 t[k] = {shift8<J>(cur, nxt)...};
        return Fixed<M>::gx(t);
    }
    template <int... J>
    static VF8 gy8(VF8 cur, VF8 nxt, std::integer_sequence<int, J...>) {
        const VF8 t[k] = {shift8<J>(cur, nxt)...};
        return Fixed<M>::gy(t);
    }
    // The masked loads and stores of the last columns and outputs: by plain accesses where those
    // give the same (masked_avx2.h) for the masks whose sums state their sources' order; the
    // others keep the masked instructions, with which the compiler ordered their sums as built.
    static inline __attribute__((always_inline)) __m256 load8(const f32* p, __m256i q) {
        if constexpr (Fixed<M>::pinned) return zot_emu::avx2_masked::load_ps(p, q);
        else return _mm256_maskload_ps(p, q);
    }
    // S and D of the 8 window columns from c, of which the first n (none if n <= 0) are read.
    static inline __attribute__((always_inline)) void column8_in(const S* const* rows, int c, int n, VF8& s, VF8& d) {
        VF8 v[k];
        if (n >= 8) {
            for (int i = 0; i < k; ++i) v[i] = {_mm256_loadu_ps(rows[i] + c)};
        } else {
            const __m256i q = am::first<4>(std::max(n, 0));
            for (int i = 0; i < k; ++i) v[i] = {load8(rows[i] + c, q)};
        }
        s = Fixed<M>::s(v);
        d = Fixed<M>::d(v);
    }
    // Out of line, S and D both formed (a row of one component raises the flags of both), as the
    // masks whose sums keep deriv's forms call it (their rows stay as built); the pinned masks'
    // rows of both components take column8_in inline.
    static void column8(const S* const* rows, int c, int n, VF8& s, VF8& d) { column8_in(rows, c, n, s, d); }
    template <bool Both>
    static inline __attribute__((always_inline)) void col8(const S* const* rows, int c, int n, VF8& s, VF8& d) {
        if constexpr (Fixed<M>::pinned && Both) column8_in(rows, c, n, s, d);
        else column8(rows, c, n, s, d);
    }
    static void store8_masked(f32* p, int n, __m256 v) {
        if (n >= 8) _mm256_storeu_ps(p, v);
        else _mm256_maskstore_ps(p, am::first<4>(n), v);
    }
    static inline __attribute__((always_inline)) void store8(f32* p, int n, __m256 v) {
        if constexpr (!Fixed<M>::pinned) store8_masked(p, n, v);
        else if (n >= 8) _mm256_storeu_ps(p, v);
        else zot_emu::avx2_masked::store_ps(p, am::first<4>(n), v);
    }
    // components() of float rows of one channel, eight outputs a step. The root's estimate is a
    // long chain (a table gather, then four dependent operations): when the magnitude's row
    // shares no bytes with the components' rows, the roots follow in a pass of their own over
    // the stored components, whose steps overlap.
    template <bool X, bool Y, int G>
    static void components8(const S* const* rows, D* gx, D* gy, D* mag, int n) {
        if constexpr (G == 2) {
            auto apart = [n](const D* a, const D* b) { return a + n <= b || b + n <= a; };
            if (apart(mag, gx) && apart(mag, gy)) {
                components8<X, Y, 0>(rows, gx, gy, mag, n);
                int x = 0;
                // Two independent roots a step: their estimates and refinements overlap.
                for (; x + 16 <= n; x += 16) {
                    const __m256 ax0 = _mm256_loadu_ps(gx + x), ay0 = _mm256_loadu_ps(gy + x);
                    const __m256 ax1 = _mm256_loadu_ps(gx + x + 8), ay1 = _mm256_loadu_ps(gy + x + 8);
                    if constexpr (Fixed<M>::pinned) {
                        const rows::Root8Parts r0 = rows::root8_estimate(PinnedMagnitude::sq(ax0, ay0));
                        const rows::Root8Parts r1 = rows::root8_estimate(PinnedMagnitude::sq(ax1, ay1));
                        _mm256_storeu_ps(mag + x, rows::root8_finish(r0));
                        _mm256_storeu_ps(mag + x + 8, rows::root8_finish(r1));
                    } else {
                        const __m256 r0 = root8(_mm256_fmadd_ps(ax0, ax0, _mm256_mul_ps(ay0, ay0)));
                        const __m256 r1 = root8(_mm256_fmadd_ps(ax1, ax1, _mm256_mul_ps(ay1, ay1)));
                        _mm256_storeu_ps(mag + x, r0);
                        _mm256_storeu_ps(mag + x + 8, r1);
                    }
                }
                for (; x < n; x += 8) {
                    const int m = n - x;
                    __m256 ax, ay;
                    if (m >= 8) ax = _mm256_loadu_ps(gx + x), ay = _mm256_loadu_ps(gy + x);
                    else ax = load8(gx + x, am::first<4>(m)), ay = load8(gy + x, am::first<4>(m));
                    if constexpr (Fixed<M>::pinned) store8(mag + x, m, rows::root8(PinnedMagnitude::sq(ax, ay)));
                    else store8(mag + x, m, root8(_mm256_fmadd_ps(ax, ax, _mm256_mul_ps(ay, ay))));
                }
                return;
            }
        }
        using Seq = std::make_integer_sequence<int, k>;
        const int ww = n + 2 * r;
        VF8 s, d;
        col8<X && Y>(rows, 0, ww, s, d);
        for (int x = 0; x < n; x += 8) {
            const int m = n - x;
            VF8 sn, dn;
            col8<X && Y>(rows, x + 8, ww - x - 8, sn, dn);
            VF8 ax{}, ay{};
            if constexpr (X) ax = gx8(s, sn, Seq{});
            if constexpr (Y) ay = gy8(d, dn, Seq{});
            s = sn;
            d = dn;
            if constexpr (X) store8(gx + x, m, ax.v);
            if constexpr (Y) store8(gy + x, m, ay.v);
            if constexpr (G == 1) {
                const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
                if constexpr (Fixed<M>::pinned) store8(mag + x, m, PinnedMagnitude::l1(ax.v, ay.v));
                else store8(mag + x, m, _mm256_add_ps(_mm256_and_ps(abs, ax.v), _mm256_and_ps(abs, ay.v)));
            } else if constexpr (G == 2) {
                if constexpr (Fixed<M>::pinned) store8(mag + x, m, rows::root8(PinnedMagnitude::sq(ax.v, ay.v)));
                else store8(mag + x, m, root8(_mm256_fmadd_ps(ax.v, ax.v, _mm256_mul_ps(ay.v, ay.v))));
            }
        }
    }
#endif

#ifdef ZOT_EMULATED_AVX512
    // The portable build's 8u rows of one channel: 16 lanes of 16 bits in a 256-bit register a
    // step (deriv::VS16), the same sums as the 32-lane form, whose masked loads and stores and
    // 512-bit values went through memory by halves.
    using VS16 = deriv::VS16;
    template <int J>
    static VS16 shift16(VS16 cur, VS16 nxt) {
        return {pair_bytes<2 * J>(cur.v, nxt.v)};
    }
    template <int... J>
    static VS16 gx16(VS16 cur, VS16 nxt, std::integer_sequence<int, J...>) {
        const VS16 t[k] = {shift16<J>(cur, nxt)...};
        return M::gx(t);
    }
    template <int... J>
    static VS16 gy16(VS16 cur, VS16 nxt, std::integer_sequence<int, J...>) {
        const VS16 t[k] = {shift16<J>(cur, nxt)...};
        return M::gy(t);
    }
    // S and D of the 16 window columns from c, all in the window.
    static inline __attribute__((always_inline)) void column16_whole(const S* const* rows, int c, VS16& s, VS16& d) {
        VS16 v[k];
        for (int i = 0; i < k; ++i)
            v[i] = {_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[i] + c)))};
        s = M::s(v);
        d = M::d(v);
    }
    // S and D of the 16 window columns from c, of which the first n (none if n <= 0) are read;
    // the lanes from n on only reach outputs that are not stored. c + n is the window's width w,
    // at least 16: a step with fewer than 16 columns left takes the 16 ending there and moves
    // them down (p < 16 of the table is byte p, the others clear a byte).
    static inline __attribute__((always_inline)) void column16(const S* const* rows, int c, int n, int w, VS16& s,
                                                                VS16& d) {
        alignas(32) static constexpr s8 down[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                    11, 12, 13, 14, 15, -128, -128, -128, -128, -128, -128,
                                                    -128, -128, -128, -128, -128, -128, -128, -128, -128, -128};
        VS16 v[k];
        if (n >= 16) {
            column16_whole(rows, c, s, d);
            return;
        } else if (n > 0) {
            const __m128i idx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + 16 - n));
            for (int i = 0; i < k; ++i)
                v[i] = {_mm256_cvtepu8_epi16(
                    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[i] + w - 16)), idx))};
        } else {
            for (int i = 0; i < k; ++i) v[i] = {_mm256_setzero_si256()};
        }
        s = M::s(v);
        d = M::d(v);
    }
    static void store16(s16* p, int n, __m256i v) {
        if (n >= 16) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
        } else {
            alignas(32) s16 t[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(t), v);
            std::memcpy(p, t, size_t(n) * sizeof(s16));
        }
    }
    // components() of 8u rows of one channel, 16 outputs a step. Each step reads the next
    // window columns, then stores its gx, gy and magnitude in turn, as the 32-lane form's steps
    // do: output rows that share bytes only partly with each other or with the window rows would
    // end differently with the shorter steps, and take that form.
    template <bool X, bool Y, int G>
    static bool components16(const S* const* rows, D* gx, D* gy, D* mag, int n) {
        auto apart = [](const void* a, s64 na, const void* b, s64 nb) {
            const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
            return x + uintptr_t(na) <= y || y + uintptr_t(nb) <= x;
        };
        const s64 nb = s64(n) * s64(sizeof(D)), wb = s64(n) + 2 * r;
        auto fits = [&](const D* a, const D* b) { return a == b || apart(a, nb, b, nb); };
        if constexpr ((X && Y) || G != 0)
            if (!fits(gx, gy) || (G != 0 && (!fits(mag, gx) || !fits(mag, gy)))) return false;
        for (int i = 0; i < k; ++i)
            if ((X && !apart(gx, nb, rows[i], wb)) || (Y && !apart(gy, nb, rows[i], wb)) ||
                (G != 0 && !apart(mag, nb, rows[i], wb)))
                return false;
        using Seq = std::make_integer_sequence<int, k>;
        const int ww = n + 2 * r;
        if (ww < 16) {
            // Rows narrower than a step (the edge bands' columns): the same sums in 32 bits, each
            // of which fits in 16 (so does the L1 magnitude, or it wraps there alike).
            for (int x = 0; x < n; ++x) {
                s32 sc[k], dc[k];
                for (int j = 0; j < k; ++j) {
                    s32 v[k];
                    for (int i = 0; i < k; ++i) v[i] = rows[i][x + j];
                    sc[j] = M::s(v);
                    dc[j] = M::d(v);
                }
                const s32 ax = M::gx(sc), ay = M::gy(dc);
                // (output rows lie a byte step apart whatever its remainder)
                auto put = [x](D* p, s16 v) { std::memcpy(p + x, &v, sizeof v); };
                if constexpr (X) put(gx, s16(ax));
                if constexpr (Y) put(gy, s16(ay));
                if constexpr (G != 0) put(mag, s16(std::abs(s16(ax)) + std::abs(s16(ay))));
            }
            return true;
        }
        VS16 s, d;
        column16(rows, 0, ww, ww, s, d);
        auto step = [&](int x, int m, const S* const* win, auto whole) __attribute__((always_inline)) {
            VS16 sn, dn;
            if constexpr (decltype(whole)::value) column16_whole(win, x + 16, sn, dn);
            else column16(win, x + 16, ww - x - 16, ww, sn, dn);
            VS16 ax{}, ay{};
            if constexpr (X) ax = gx16(s, sn, Seq{});
            if constexpr (Y) ay = gy16(d, dn, Seq{});
            s = sn;
            d = dn;
            if constexpr (X) store16(gx + x, m, ax.v);
            if constexpr (Y) store16(gy + x, m, ay.v);
            if constexpr (G != 0)
                store16(mag + x, m, _mm256_add_epi16(_mm256_abs_epi16(ax.v), _mm256_abs_epi16(ay.v)));
        };
        // The steps whose next 16 window columns all lie in the window, with the window rows in
        // locals (the stores through vector pointers made the loop read them again at every
        // step) and whole stores; then the last steps as before.
        const S* win[k];
        for (int i = 0; i < k; ++i) win[i] = rows[i];
        int x = 0;
        for (; x + 32 <= ww; x += 16) step(x, 16, win, std::true_type{});
        for (; x < n; x += 16) step(x, n - x, rows, std::false_type{});
        return true;
    }
#endif

    // G: the magnitude formed with the components (1: |gx| + |gy|; 2: the single-precision root),
    // or 0: the root by rows from the stored components when a magnitude is asked for.
    template <bool X, bool Y, int G>
    static void rows_out(const S* win, s64 wstep, const Out& o, int W, int H, void* scratch) {
        const int mask = o.mask();
#ifdef ZOT_EMULATED_AVX512
        // (bands.cpp, roots.cpp)
        if constexpr (std::is_same_v<S, f32> && C == 1 && G == 2 && Fixed<M>::pinned)
            if (mask == (OutGx | OutGy | OutMag) && grad::band_l2<M>(win, wstep, o, W, H)) return;
#endif
        D* const sx = static_cast<D*>(scratch);
        D* const sy = sx + W;
        for (int y = 0; y < H; ++y) {
            const S* rows[k];
            for (int i = 0; i < k; ++i) rows[i] = row_at(win, wstep, y + i);
            D* gx = (mask & OutGx) ? row_at(o.gx, o.gxs, y) : sx;
            D* gy = (mask & OutGy) ? row_at(o.gy, o.gys, y) : sy;
            D* m = (mask & OutMag) ? row_at(o.mag, o.ms, y) : nullptr;
#ifdef ZOT_EMULATED_AVX512
            if constexpr (std::is_same_v<S, f32> && C == 1) components8<X, Y, G>(rows, gx, gy, m, W);
            else if constexpr (narrow) {
                if (!components16<X, Y, G>(rows, gx, gy, m, W)) components<X, Y, G>(rows, gx, gy, m, W);
            } else
#endif
            components<X, Y, G>(rows, gx, gy, m, W);
            if (G == 0 && (mask & OutMag)) l2_row(gx, gy, m, W);
            if (mask & OutAngle) angle_row(gy, gx, row_at(o.ang, o.as, y), W);
        }
    }

    // A component is formed when it is asked for or a magnitude or angle needs it; three
    // channels form both.
    static void out(const S* win, s64 wstep, Out o, s64, int W, int H, const filt::Geometry&,
                    void* scratch) {
        const int mask = o.mask();
        if (mask & OutMag) {
            if (o.norm == NormKindL1) rows_out<true, true, 1>(win, wstep, o, W, H, scratch);
            // The root runs with every exception masked: when the caller's register masks them
            // all, it is formed with the components (raising the flags it would raise by rows);
            // otherwise by rows after them, each row under the root's own masks.
            else if (std::is_same_v<D, f32> && (ps_get_ssx() & kMxcsrMasks) == kMxcsrMasks)
                rows_out<true, true, 2>(win, wstep, o, W, H, scratch);
            else rows_out<true, true, 0>(win, wstep, o, W, H, scratch);
            return;
        }
        const bool both = C == 3 || (mask & OutAngle);
        const bool x = both || (mask & OutGx), y = both || (mask & OutGy);
        if (x && y) rows_out<true, true, 0>(win, wstep, o, W, H, scratch);
        else if (x) rows_out<true, false, 0>(win, wstep, o, W, H, scratch);
        else if (y) rows_out<false, true, 0>(win, wstep, o, W, H, scratch);
    }
};

// --- Entries -------------------------------------------------------------------------------------

enum class Family { Prewitt, Scharr, Sobel };

// Bytes of the work buffer: channels x (the longer side + k - 1) x R source elements, R the rows
// of the largest bordered copy (the whole region below 4 or 8 pixels, else a strip of 3r), and
// two rows of components.
inline s64 buffer_bytes(ImageSize roi, bool five, int srcBytes, int dstBytes, int channels) {
    const s64 w = roi.width, h = roi.height, k = five ? 5 : 3, T = five ? 8 : 4;
    const s64 mn = std::min(w, h), mx = std::max(w, h);
    const s64 R = mn < T ? k - 1 + mn : k - 1 + k / 2;
    return channels * (mx + k - 1) * R * srcBytes + 2 * w * dstBytes;
}

// The magnitude's norms: 2 (|gx| + |gy|) and 4 (the root of the sum of squares); others -5.
inline StatusCode norm_ok(NormType norm) {
    return norm != NormKindL1 && norm != NormKindL2 ? StatusBadArgument : StatusOk;
}

template <class M, int C, class S>
StatusCode run(const S* src, int ss, Outs<OutElem<S>> o, ImageSize roi, BorderType border,
               const S* values, u8* buf) {
    using K = Kernel<M, S, C>;
    constexpr int k = K::k;
    return filt::BorderedDriver<K>::filter(src, ss, o, 0, roi,
                                           filt::Geometry::centred(ImageSize{k, k}), border,
                                           values, buf);
}

// After the argument checks: the work size (its rows depend on the mask), then the driver with
// the mask's kernel.
template <Family F, int C, class S, class D>
StatusCode vector_run(const S* src, int ss, D* gx, int gxs, D* gy, int gys, D* mag, int ms,
                      f32* ang, int as, ImageSize roi, MaskCode mask, NormType norm,
                      BorderType border, const S* values, u8* buf) {
    const bool five = mask == Mask5x5;
    if (!fits31(buffer_bytes(roi, five, int(sizeof(S)), int(sizeof(D)), C))) return StatusSizeOverflow;
    const Outs<D> o{gx, gxs, gy, gys, mag, ms, ang, as, norm};
    if constexpr (F == Family::Prewitt) return run<Prewitt, C>(src, ss, o, roi, border, values, buf);
    else if constexpr (F == Family::Scharr)
        return run<std::conditional_t<C == 1, Scharr, ScharrC3>, C>(src, ss, o, roi, border, values, buf);
    else if (five) return run<Sobel5, C>(src, ss, o, roi, border, values, buf);
    else return run<Sobel3, C>(src, ss, o, roi, border, values, buf);
}

// A gradient-vector entry. Chk: its argument checks in their order (engine::Checks, as the family
// table states them): the border word, the source, its step, the work buffer, each output given
// with its step (the magnitude's norm after its step; the angle's elements are floats), the
// region, the three channels' border values (needed whatever the border), the mask.
template <Family F, int C, class Chk, class S, class D>
StatusCode vector_entry(const S* src, int ss, D* gx, int gxs, D* gy, int gys, D* mag, int ms,
                        f32* ang, int as, ImageSize roi, MaskCode mask, NormType norm,
                        BorderType border, const S* values, u8* buf) {
    engine::CheckArgsF a(roi);
    a.border_ok = filt::border_word_ok(border);
    a.pointers = {src};
    a.steps = {ss};
    a.units = {{ss, s64(sizeof(S))}};
    a.buffers = {buf};
    a.outputs = {{gx, gxs, s64(sizeof(D))}, {gy, gys, s64(sizeof(D))},
                 {mag, ms, s64(sizeof(D)), norm_ok(norm)}, {ang, as, s64(sizeof(f32))}};
    a.builds = C == 3;
    a.values = values;
    a.mask_ok = mask == Mask3x3 || (F == Family::Sobel && mask == Mask5x5);
    if (StatusCode st = Chk::run(a)) return st;
    return vector_run<F, C>(src, ss, gx, gxs, gy, gys, mag, ms, ang, as, roi, mask, norm, border,
                            values, buf);
}

template <Family F, class S, class Chk, class D = OutElem<S>>
StatusCode vector_c1(const S* src, int ss, D* gx, int gxs, D* gy, int gys, D* mag, int ms, f32* ang,
                     int as, ImageSize roi, MaskCode mask, NormType norm, BorderType border,
                     S value, u8* buf) {
    return vector_entry<F, 1, Chk>(src, ss, gx, gxs, gy, gys, mag, ms, ang, as, roi, mask, norm,
                                   border, &value, buf);
}

template <Family F, class S, class Chk, class D = OutElem<S>>
StatusCode vector_c3(const S* src, int ss, D* gx, int gxs, D* gy, int gys, D* mag, int ms, f32* ang,
                     int as, ImageSize roi, MaskCode mask, NormType norm, BorderType border,
                     const S* values, u8* buf) {
    return vector_entry<F, 3, Chk>(src, ss, gx, gxs, gy, gys, mag, ms, ang, as, roi, mask, norm,
                                   border, values, buf);
}

// The Sobel magnitude filter: its own checks, then the Sobel gradient with the magnitude alone.
// Chk: its argument checks in their order (engine::Checks, as the family table states them); the
// norm is the Mode check.
template <class S, class D, class Chk>
StatusCode sobel_filter(const S* src, int ss, D* dst, int ds, ImageSize roi, MaskCode mask,
                        NormType norm, BorderType border, S value, u8* buf) {
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst, buf};
    a.steps = {ss, ds};
    a.units = {{ss, s64(sizeof(S))}, {ds, s64(sizeof(D))}};
    a.mask_ok = mask == Mask3x3 || mask == Mask5x5;
    const unsigned u = unsigned(border);
    a.border_ok = u <= filt::kBorderWordMax &&
                  (u == unsigned(BorderAllInMemory) || filt::border_kind(border) == BorderReplicate ||
                   filt::border_kind(border) == BorderConstant);
    if (StatusCode st = Chk::run(a, [norm] { return norm_ok(norm); })) return st;
    return vector_run<Family::Sobel, 1, S, D>(src, ss, nullptr, 0, nullptr, 0, dst, ds, nullptr, 0, roi,
                                        mask, norm, border, &value, buf);
}

// --- Buffer-size queries ---------------------------------------------------------------------------

inline int elem_bytes(int type) { return type == DataType8u ? 1 : type == DataType32f ? 4 : 2; }

inline StatusCode store_size(s64 size, int* p) {
    if (!fits31(size)) {
        *p = 0;
        return StatusSizeOverflow;
    }
    *p = int(size);
    return StatusOk;
}

inline s64 vector_bytes(ImageSize roi, MaskCode mask, DataTypeCode type, int channels) {
    return buffer_bytes(roi, mask == Mask5x5, elem_bytes(type), type == DataType8u ? 2 : 4, channels);
}

// The queries' checks (Chk: their order, engine::Checks, as the family table states them): the
// result pointer, the region, the mask code, the data types, the channel count; the Sobel
// magnitude query's norm is its Mode check.
template <class Chk>
inline StatusCode vector_buffer_size(ImageSize roi, MaskCode mask, DataTypeCode type, int channels,
                                     int* p) {
    engine::CheckArgsF a(roi);
    a.pointers = {p};
    a.mask_ok = mask == Mask3x3 || mask == Mask5x5;
    a.type_ok = type == DataType8u || type == DataType16u || type == DataType16s || type == DataType32f;
    a.channels_ok = channels == 1 || channels == 3;
    if (StatusCode st = Chk::run(a)) return st;
    return store_size(vector_bytes(roi, mask, type, channels), p);
}

template <class Chk>
inline StatusCode sobel_buffer_size(ImageSize roi, MaskCode mask, NormType norm, DataTypeCode st,
                                    DataTypeCode dt, int channels, int* p) {
    engine::CheckArgsF a(roi);
    a.pointers = {p};
    a.mask_ok = mask == Mask3x3 || mask == Mask5x5;
    a.type_ok = (st == DataType8u && dt == DataType16s) ||
                (dt == DataType32f && (st == DataType16s || st == DataType16u || st == DataType32f));
    a.channels_ok = channels == 1;
    if (StatusCode e = Chk::run(a, [norm] { return norm_ok(norm); })) return e;
    return store_size(vector_bytes(roi, mask, st, 1), p);
}

}  // namespace zot::grad
