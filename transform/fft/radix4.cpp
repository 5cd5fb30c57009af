// The radix-4 kernels. Work area: position k holds its real part at float 16 (k / 8) + k % 8 and
// its imaginary part 8 floats later. After the stages covering b bits, each group of 2^b
// positions holds, in natural bin order, the 2^b-point transform of one decimated sub-sequence.
// A stage of radix R from span L to S = R L multiplies sub-block s (offset t = rev(s)) by the
// twiddle of row t, then takes the R-point transform of the products in the order of t. Twiddle
// products are one multiplication and one fused multiply-add per component.
#include "transform/fft/radix4.h"

#include <immintrin.h>

#include "simd/first_operand.h"
#include "transform/fft/butterfly.h"
#include "transform/fft/stated_sums.h"
#include "transform/fft/twiddle.h"

namespace zot::fft {

namespace {

using namespace bfly;

inline float* reAt(float* w, std::int64_t k) { return w + 16 * (k >> 3) + (k & 7); }

// One column of the first pass: the 4-point transform of a, b, c, d = x(j), x(j + N/4),
// x(j + N/2), x(j + 3N/4), written to positions 4g .. 4g + 3.
template <bool Inv>
inline void first4(float* w, std::int64_t g, Complex32fc a, Complex32fc b, Complex32fc c,
                   Complex32fc d) {
    const float s0r = a.re + c.re, s0i = a.im + c.im, d0r = a.re - c.re, d0i = a.im - c.im;
    const float s1r = b.re + d.re, s1i = b.im + d.im, d1r = b.re - d.re, d1i = b.im - d.im;
    float* blk = w + 16 * (g >> 1) + 4 * (g & 1);
    blk[0] = s0r + s1r;
    blk[8] = s0i + s1i;
    blk[2] = s0r - s1r;
    blk[10] = s0i - s1i;
    const float mr = d0r + d1i, mi = d0i - d1r, pr = d0r - d1i, pi = d0i + d1r;
    blk[1] = Inv ? pr : mr;
    blk[9] = Inv ? pi : mi;
    blk[3] = Inv ? mr : pr;
    blk[11] = Inv ? mi : pi;
}

// Eight complex values (interleaved) to their real and imaginary parts.
inline void deinterleave(const float* p, __m256* re, __m256* im) {
#ifdef ZOT_EMULATED_AVX512
    // (the portable build's 512-bit permutes are long sequences: the even and odd floats of the
    // two halves by an in-lane shuffle, their pairs put in order by a 64-bit permute)
    const __m256 lo = _mm256_loadu_ps(p), hi = _mm256_loadu_ps(p + 8);
    *re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8));
    *im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0xDD)), 0xD8));
    return;
#endif
    const __m512i even = _mm512_set_epi32(15, 13, 11, 9, 7, 5, 3, 1, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odd = _mm512_set_epi32(14, 12, 10, 8, 6, 4, 2, 0, 15, 13, 11, 9, 7, 5, 3, 1);
    const __m512 v = _mm512_loadu_ps(p);
    *re = _mm512_castps512_ps256(_mm512_maskz_permutexvar_ps(0xFFFF, even, v));
    *im = _mm512_castps512_ps256(_mm512_maskz_permutexvar_ps(0xFFFF, odd, v));
}

// Values y0 .. y3 of eight columns (one vector each, lane l for column l) to the four positions
// of each column's block: a 4 x 8 transpose, then one 16-byte store per column.
// The 4 x 4 transposes of y0 .. y3 in each 128-bit lane: u[l & 3] holds lane l's four values in
// its low half for l < 4, in its high half for l >= 4.
inline void transpose4x8(__m256 y0, __m256 y1, __m256 y2, __m256 y3, __m256* u) {
    const __m256 t0 = _mm256_unpacklo_ps(y0, y1), t1 = _mm256_unpackhi_ps(y0, y1);
    const __m256 t2 = _mm256_unpacklo_ps(y2, y3), t3 = _mm256_unpackhi_ps(y2, y3);
    u[0] = _mm256_shuffle_ps(t0, t2, 0x44);
    u[1] = _mm256_shuffle_ps(t0, t2, 0xEE);
    u[2] = _mm256_shuffle_ps(t1, t3, 0x44);
    u[3] = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// The stores of the first pass address the columns of one step from the first one's block:
// for j a multiple of W (8 or 16) and l < W, column j + l sits at g = rev(j) + rev_W(l) q/W
// (the low bits of j + l reversed into the top ones), so its four-value piece lies at a fixed
// offset from column j's, the same for every step. ColumnOffsets holds those W offsets (floats).
template <int W>
struct ColumnOffsets {
    std::int64_t at[W];
    explicit ColumnOffsets(std::int64_t q) {
        for (int l = 0; l < W; ++l) {
            int r = 0;
            for (int b = 1, v = l; b < W; b *= 2, v >>= 1) r = 2 * r + (v & 1);
            const std::int64_t d = r * (q / W);
            at[l] = 16 * (d >> 1) + 4 * (d & 1);
        }
    }
};
// The piece of column j (perm[j] = 2 rev(j)): 16 (g >> 1) + 4 (g & 1), g = rev(j). With q / W
// even the offsets keep g's lowest bit; with q / W = 1 (one step) j is 0.
inline float* columnBase(float* w, const std::uint32_t* perm, std::int64_t j) {
    const std::uint32_t g = perm[j] >> 1;
    return w + 16 * (g >> 1) + 4 * (g & 1);
}

inline void store4x8(float* blk0, const ColumnOffsets<8>& off, __m256 y0, __m256 y1, __m256 y2,
                     __m256 y3, int partOffset) {
    __m256 u[4];
    transpose4x8(y0, y1, y2, y3, u);
    for (int l = 0; l < 8; ++l) {
        float* blk = blk0 + off.at[l] + partOffset;
        const __m256 v = u[l & 3];
        _mm_store_ps(blk, l < 4 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1));
    }
}

// Values y0 .. y3 of sixteen columns to four vectors u: the 4 x 4 transposes of store4x8 in each
// 128-bit lane, piece i of u[c] then holding the four values of column 4i + c.
inline void transpose4x16(__m512 y0, __m512 y1, __m512 y2, __m512 y3, __m512* u) {
    const __m512 t0 = _mm512_unpacklo_ps(y0, y1), t1 = _mm512_unpackhi_ps(y0, y1);
    const __m512 t2 = _mm512_unpacklo_ps(y2, y3), t3 = _mm512_unpackhi_ps(y2, y3);
    u[0] = _mm512_shuffle_ps(t0, t2, 0x44);
    u[1] = _mm512_shuffle_ps(t0, t2, 0xEE);
    u[2] = _mm512_shuffle_ps(t1, t3, 0x44);
    u[3] = _mm512_shuffle_ps(t1, t3, 0xEE);
}

// The radix-4 butterflies of the first pass over vectors V of the columns from j: split(p, re,
// im) reads the quarters' values at p (x(j), x(j + q), x(j + 2q), x(j + 3q)) as real and
// imaginary parts apart; out(y0, y1, y2, y3, part) takes the four outputs' real parts (part 0),
// then their imaginary parts (part 8).
inline __m256 sub_v(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m512 sub_v(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
// The additions with their first source operands stated (see simd/first_operand.h), in the
// orders these passes have always had: the other sums from their first operand as written, s0 and
// s1 from the third and fourth quarters' values where LaterFirst is set (the eight-column forms of
// both builds, and the sixteen-column form past 1024 values), from the first and second ones where
// it is not (the sixteen-column form up to 1024 values).
template <bool Inv, class V, bool LaterFirst, class Split, class Out>
inline __attribute__((always_inline)) void quarters4(const float* xf, std::int64_t j, std::int64_t q, Split split, Out out) {
    V ar, ai, br, bi, cr, ci, dr, di;
    split(xf + 2 * j, &ar, &ai);
    split(xf + 2 * (j + q), &br, &bi);
    split(xf + 2 * (j + 2 * q), &cr, &ci);
    split(xf + 2 * (j + 3 * q), &dr, &di);
    auto add = [](V a, V b, bool swap) { return swap && LaterFirst ? add_first(b, a) : add_first(a, b); };
    const V s0r = add(ar, cr, true), s0i = add(ai, ci, true);
    const V d0r = sub_v(ar, cr), d0i = sub_v(ai, ci);
    const V s1r = add(br, dr, true), s1i = add(bi, di, true);
    const V d1r = sub_v(br, dr), d1i = sub_v(bi, di);
    const V mr = add(d0r, d1i, false), mi = sub_v(d0i, d1r);
    const V pr = sub_v(d0r, d1i), pi = add(d0i, d1r, false);
    out(add(s0r, s1r, false), Inv ? pr : mr, sub_v(s0r, s1r), Inv ? mr : pr, 0);
    out(add(s0i, s1i, false), Inv ? pi : mi, sub_v(s0i, s1i), Inv ? mi : pi, 8);
}

// First pass of the natural-order kernels, eight columns per step: the four quarters' values
// split into real and imaginary parts, the butterflies of first4 on eight lanes, a transpose to
// the columns' blocks. (Sixteen columns a step on 512-bit vectors from 128 values up, the same
// operations lane by lane, the sums in the sixteen-column order up to 1024 values and in the
// eight-column order above, which the longer transforms have always had; not in the portable
// build, whose 512-bit permutes run lane by lane. Each step finds its columns' blocks at fixed
// offsets from its first one's.)
#ifndef ZOT_EMULATED_AVX512
// Columns j and j + q/2 (j < q/2) have neighbouring blocks g and g + 1 (g even), which share a
// 32-byte half of one split-8 block: the sixteen columns from j and the sixteen from j + q/2 are
// taken together, each pair of four-value pieces put side by side by one two-source permute and
// stored as one 32-byte half.
template <bool Inv, bool LaterFirst>
void firstNatural16(const float* xf, float* w, std::int64_t q, const std::uint32_t* perm) {
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    auto split = [&](const float* p, __m512* re, __m512* im) {
        const __m512 a = _mm512_loadu_ps(p), b = _mm512_loadu_ps(p + 16);
        *re = _mm512_permutex2var_ps(a, even, b);
        *im = _mm512_permutex2var_ps(a, odd, b);
    };
    const __m512i pairLo = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
    const __m512i pairHi = _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
    const ColumnOffsets<16> off(q);
    for (std::int64_t j = 0; j < q / 2; j += 16) {
        float* blk0 = columnBase(w, perm, j);
        __m512 lo[2][4], hi[2][4];
        quarters4<Inv, __m512, LaterFirst>(xf, j, q, split, [&](__m512 y0, __m512 y1, __m512 y2, __m512 y3, int part) {
            transpose4x16(y0, y1, y2, y3, lo[part / 8]);
        });
        quarters4<Inv, __m512, LaterFirst>(xf, j + q / 2, q, split, [&](__m512 y0, __m512 y1, __m512 y2, __m512 y3, int part) {
            transpose4x16(y0, y1, y2, y3, hi[part / 8]);
        });
        for (int part = 0; part < 2; ++part)
            for (int c = 0; c < 4; ++c) {
                const __m512 a = _mm512_permutex2var_ps(lo[part][c], pairLo, hi[part][c]);
                const __m512 b = _mm512_permutex2var_ps(lo[part][c], pairHi, hi[part][c]);
                _mm256_store_ps(blk0 + off.at[c] + 8 * part, _mm512_castps512_ps256(a));
                _mm256_store_ps(blk0 + off.at[4 + c] + 8 * part, _mm512_extractf32x8_ps(a, 1));
                _mm256_store_ps(blk0 + off.at[8 + c] + 8 * part, _mm512_castps512_ps256(b));
                _mm256_store_ps(blk0 + off.at[12 + c] + 8 * part, _mm512_extractf32x8_ps(b, 1));
            }
    }
}
#endif

#ifdef ZOT_EMULATED_AVX512
// (the portable build: columns j and j + q/2 have neighbouring blocks g and g + 1, which share a
// 32-byte half of one split-8 block, so the columns from j and from j + q/2 are taken together
// and each pair of four-value pieces is one 32-byte store; the lanes keep the column order of the
// in-lane shuffles, 0 1 4 5 2 3 6 7, without putting the pairs in order. The sums in the order
// of the AVX-512 build's form for the same q.)
template <bool Inv, bool LaterFirst>
void firstNaturalPairs(const float* xf, float* w, std::int64_t q, const std::uint32_t* perm) {
    static const int laneColumn[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    auto split = [](const float* p, __m256* re, __m256* im) {
        const __m256 lo = _mm256_loadu_ps(p), hi = _mm256_loadu_ps(p + 8);
        *re = _mm256_shuffle_ps(lo, hi, 0x88);
        *im = _mm256_shuffle_ps(lo, hi, 0xDD);
    };
    for (std::int64_t j = 0; j < q / 2; j += 8) {
        // the block of each lane's column from j (g even: j < q/2); its table entries copied, so
        // that the stores, which may alias the table, do not make them read again
        float* blk[8];
        for (int l = 0; l < 8; ++l) blk[l] = w + 16 * ((perm[j + laneColumn[l]] >> 1) >> 1);
        __m256 lo[2][4], hi[2][4];
        auto into = [](__m256 (*u)[4]) {
            return [u](__m256 y0, __m256 y1, __m256 y2, __m256 y3, int part) { transpose4x8(y0, y1, y2, y3, u[part / 8]); };
        };
        quarters4<Inv, __m256, LaterFirst, decltype(split), decltype(into(lo))>(xf, j, q, split, into(lo));
        quarters4<Inv, __m256, LaterFirst, decltype(split), decltype(into(hi))>(xf, j + q / 2, q, split, into(hi));
        for (int part = 0; part < 2; ++part)
            for (int l = 0; l < 4; ++l) {
                _mm256_store_ps(blk[l] + 8 * part, _mm256_permute2f128_ps(lo[part][l], hi[part][l], 0x20));
                _mm256_store_ps(blk[l + 4] + 8 * part, _mm256_permute2f128_ps(lo[part][l], hi[part][l], 0x31));
            }
    }
}
#endif

template <bool Inv>
void firstNatural(const Complex32fc* x, float* w, std::int64_t n, const std::uint32_t* perm) {
    const std::int64_t q = n / 4;
    const float* xf = reinterpret_cast<const float*>(x);
#ifdef ZOT_EMULATED_AVX512
    if (q % 32 == 0 && q <= 256) firstNaturalPairs<Inv, false>(xf, w, q, perm);
    else firstNaturalPairs<Inv, true>(xf, w, q, perm);
#else
    if (q % 32 == 0) {
        if (q <= 256) firstNatural16<Inv, false>(xf, w, q, perm);
        else firstNatural16<Inv, true>(xf, w, q, perm);
        return;
    }
    const ColumnOffsets<8> off(q);
    for (std::int64_t j = 0; j < q; j += 8) {
        float* blk0 = columnBase(w, perm, j);
        quarters4<Inv, __m256, true>(xf, j, q, [](const float* p, __m256* re, __m256* im) { deinterleave(p, re, im); },
                               [&](__m256 y0, __m256 y1, __m256 y2, __m256 y3, int part) {
                                   store4x8(blk0, off, y0, y1, y2, y3, part);
                               });
    }
#endif
}

// First pass of the plain kernels: block b of four bit-reversed positions holds x(j), x(j + N/2),
// x(j + N/4), x(j + 3N/4); the same butterflies as the natural pass, written as block b.
template <bool Inv>
void firstPlain(const Complex32fc* x, float* w, std::int64_t n) {
    for (std::int64_t b = 0; b < n / 4; ++b)
        first4<Inv>(w, b, x[4 * b], x[4 * b + 2], x[4 * b + 1], x[4 * b + 3]);
}

#ifndef ZOT_EMULATED_AVX512
// twiddle and dft4 on 512-bit vectors with the source operands of every addition and fused form
// stated, in the order the compiler has always given the 256-bit stage from span 4 (products
// first where a product meets a value; sums from their first operand as written).
template <bool Inv>
inline Cx<__m512> twiddlePinned(Cx<__m512> a, __m512 c, __m512 s) {
    if (!Inv) return {fmsub231_first(mul_first(a.i, s), c, a.r), fmadd132_first(a.i, mul_first(a.r, s), c)};
    return {fmadd231_first(mul_first(a.i, s), c, a.r), fmsub132_first(a.i, mul_first(a.r, s), c)};
}
template <bool Inv>
inline void dft4Pinned(Cx<__m512> a0, Cx<__m512> a1, Cx<__m512> a2, Cx<__m512> a3, Cx<__m512>* y) {
    const Cx<__m512> s0 = {add_first(a0.r, a2.r), add_first(a0.i, a2.i)}, d0 = sub(a0, a2);
    const Cx<__m512> s1 = {add_first(a1.r, a3.r), add_first(a1.i, a3.i)}, d1 = sub(a1, a3);
    y[0] = {add_first(s0.r, s1.r), add_first(s0.i, s1.i)};
    y[2] = sub(s0, s1);
    const Cx<__m512> minusI = {add_first(d0.r, d1.i), vsub(d0.i, d1.r)};
    const Cx<__m512> plusI = {vsub(d0.r, d1.i), add_first(d0.i, d1.r)};
    y[1] = Inv ? plusI : minusI;
    y[3] = Inv ? minusI : plusI;
}
#endif

// The sums of the stages from span 16: each from its first operand as written (a + b keeps a's
// NaN where two meet), the order the AVX-512 build's compiled stages have; stated in the
// portable build, whose compiler orders some of its 256-bit sums otherwise.
#ifdef ZOT_EMULATED_AVX512
using StageSum = FirstSum;
#else
using StageSum = AnySum;
#endif

// The stage from span 4 to 16: per group of 16 positions, four sub-blocks of four values; two
// groups at a time, group g in the low half of each vector and group g + 1 in the high half (the
// same twiddle row for both), n / 16 being even from N = 64 on.
template <bool Inv>
void stage16(float* w, std::int64_t n, const float* tw) {
    static const int rev4[4] = {0, 2, 1, 3};
    __m256 twr[4], twi[4];
    for (int t = 1; t < 4; ++t) {
        twr[t] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 8 * (t - 1)));
        twi[t] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 8 * (t - 1) + 4));
    }
    auto pair = [](const float* p) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p)), _mm_load_ps(p + 32), 1);
    };
#ifndef ZOT_EMULATED_AVX512
    auto unpair = [](float* p, __m256 v) {
        _mm_store_ps(p, _mm256_castps256_ps128(v));
        _mm_store_ps(p + 32, _mm256_extractf128_ps(v, 1));
    };
#endif
#ifndef ZOT_EMULATED_AVX512
    // Four groups a step on 512-bit vectors where n / 16 is a multiple of 4: a group's two 64-byte
    // halves hold the 128-bit pieces re s0, re s1, im s0, im s1 and re s2, re s3, im s2, im s3, so
    // a 4 x 4 transpose of 128-bit pieces over the four groups' first (second) halves gives the
    // real and imaginary parts of sub-blocks 0 and 1 (2 and 3), group g + i in piece i; the same
    // transpose takes the outputs back. The same operations lane by lane as the pairs below.
    // (The work area may be the destination, 32-byte aligned only: unaligned loads and stores.)
    if ((n / 16) % 4 == 0) {
        __m512 wr[4], wi[4];
        for (int t = 1; t < 4; ++t) {
            wr[t] = _mm512_broadcast_f32x4(_mm_load_ps(tw + 8 * (t - 1)));
            wi[t] = _mm512_broadcast_f32x4(_mm_load_ps(tw + 8 * (t - 1) + 4));
        }
        auto transpose = [](__m512 x0, __m512 x1, __m512 x2, __m512 x3, __m512* o) {
            const __m512 t0 = _mm512_shuffle_f32x4(x0, x1, 0x44), t1 = _mm512_shuffle_f32x4(x0, x1, 0xEE);
            const __m512 t2 = _mm512_shuffle_f32x4(x2, x3, 0x44), t3 = _mm512_shuffle_f32x4(x2, x3, 0xEE);
            o[0] = _mm512_shuffle_f32x4(t0, t2, 0x88);
            o[1] = _mm512_shuffle_f32x4(t0, t2, 0xDD);
            o[2] = _mm512_shuffle_f32x4(t1, t3, 0x88);
            o[3] = _mm512_shuffle_f32x4(t1, t3, 0xDD);
        };
        for (std::int64_t g = 0; g < n / 16; g += 4) {
            float* G = w + 32 * g;
            __m512 lo[4], hi[4];   // re s0, re s1, im s0, im s1; re s2, re s3, im s2, im s3
            transpose(_mm512_loadu_ps(G), _mm512_loadu_ps(G + 32), _mm512_loadu_ps(G + 64), _mm512_loadu_ps(G + 96), lo);
            transpose(_mm512_loadu_ps(G + 16), _mm512_loadu_ps(G + 48), _mm512_loadu_ps(G + 80), _mm512_loadu_ps(G + 112), hi);
            Cx<__m512> a[4];
            for (int s = 0; s < 4; ++s) {
                const __m512* h = s < 2 ? lo : hi;
                const int t = rev4[s];
                const Cx<__m512> v = {h[s & 1], h[2 + (s & 1)]};
                a[t] = t ? twiddlePinned<Inv>(v, wr[t], wi[t]) : v;
            }
            Cx<__m512> y[4];
            dft4Pinned<Inv>(a[0], a[1], a[2], a[3], y);
            __m512 o[4];
            transpose(y[0].r, y[1].r, y[0].i, y[1].i, o);
            for (int i = 0; i < 4; ++i) _mm512_storeu_ps(G + 32 * i, o[i]);
            transpose(y[2].r, y[3].r, y[2].i, y[3].i, o);
            for (int i = 0; i < 4; ++i) _mm512_storeu_ps(G + 32 * i + 16, o[i]);
        }
        return;
    }
#endif
    for (std::int64_t g = 0; g < n / 16; g += 2) {
        float* G = w + 32 * g;
        Cx<__m256> a[4];
        for (int s = 0; s < 4; ++s) {
            const float* p = G + 16 * (s >> 1) + 4 * (s & 1);
            const int t = rev4[s];
            Cx<__m256> v = {pair(p), pair(p + 8)};
            if (t) v = twiddle<Inv>(v, twr[t], twi[t]);
            a[t] = v;
        }
        Cx<__m256> y[4];
        dft4<Inv, StageSum>(a[0], a[1], a[2], a[3], y);
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: outputs m and m + 1 of a group are the two halves of one 32-byte
        // row of its block, so each pair of them is put together and stored whole, four 32-byte
        // stores for each pair where the halves took eight 16-byte ones)
        for (int m = 0; m < 4; m += 2) {
            float* p = G + 16 * (m >> 1);
            _mm256_store_ps(p, _mm256_permute2f128_ps(y[m].r, y[m + 1].r, 0x20));
            _mm256_store_ps(p + 32, _mm256_permute2f128_ps(y[m].r, y[m + 1].r, 0x31));
            _mm256_store_ps(p + 8, _mm256_permute2f128_ps(y[m].i, y[m + 1].i, 0x20));
            _mm256_store_ps(p + 40, _mm256_permute2f128_ps(y[m].i, y[m + 1].i, 0x31));
        }
#else
        for (int m = 0; m < 4; ++m) {
            float* p = G + 16 * (m >> 1) + 4 * (m & 1);
            unpair(p, y[m].r);
            unpair(p + 8, y[m].i);
        }
#endif
    }
}

// Split-8 block (re, im) to eight interleaved values at d.
inline void storeInterleaved(float* d, __m256 re, __m256 im) {
    const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
    _mm256_storeu_ps(d, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(d + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
}

// Blocks of eight positions as vectors: one block (__m256), or two blocks `second` floats apart
// (__m512, the first in the low half), loaded, stored, and stored interleaved at d (the second
// block's values right after the first's).
inline __m256 loadBlocks(const float* p, std::int64_t, __m256) { return _mm256_loadu_ps(p); }
inline __m512 loadBlocks(const float* p, std::int64_t second, __m512) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm256_loadu_ps(p)), _mm256_loadu_ps(p + second), 1);
}
inline void storeBlocks(float* p, std::int64_t, __m256 v) { _mm256_store_ps(p, v); }
inline void storeBlocks(float* p, std::int64_t second, __m512 v) {
    _mm256_store_ps(p, _mm512_castps512_ps256(v));
    _mm256_store_ps(p + second, _mm512_extractf32x8_ps(v, 1));
}
inline void storeInterleaved(float* d, __m512 re, __m512 im) {
    const __m512 lo = _mm512_unpacklo_ps(re, im), hi = _mm512_unpackhi_ps(re, im);
    const __m512i first = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
    const __m512i second = _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
    _mm512_storeu_ps(d, _mm512_permutex2var_ps(lo, first, hi));
    _mm512_storeu_ps(d + 16, _mm512_permutex2var_ps(lo, second, hi));
}


// A stage of radix R from span L (a multiple of 8) to S = R L; the last stage stores its blocks
// interleaved at out (which may be the work area itself: each step writes the blocks it read).
// V: the blocks of one column group jb a step (__m256), or of two neighbouring ones (__m512, the
// same operations lane by lane; L / 8 is even from L = 16 on).
template <bool Inv, int R, class V>
void stageWide(float* w, std::int64_t n, std::int64_t L, const float* tw, Complex32fc* out) {
    static const int rev8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static const int rev4[4] = {0, 2, 1, 3};
    constexpr int kGroups = sizeof(V) / 32;
    const std::int64_t S = R * L, blocksL = L / 8;
    const std::int64_t twNext = (R - 1) * 16;   // the next group's twiddles
    for (std::int64_t base = 0; base < n; base += S) {
        float* G = w + 2 * base;
        for (std::int64_t jb = 0; jb < blocksL; jb += kGroups) {
            const float* t8 = tw + jb * (R - 1) * 16;
            Cx<V> a[R];
            for (int s = 0; s < R; ++s) {
                const float* p = G + 16 * (s * blocksL + jb);
                const int t = R == 8 ? rev8[s] : rev4[s];
                Cx<V> v = {loadBlocks(p, 16, V{}), loadBlocks(p + 8, 16, V{})};
                if (t)
                    v = twiddle<Inv>(v, loadBlocks(t8 + 16 * (t - 1), twNext, V{}),
                                     loadBlocks(t8 + 16 * (t - 1) + 8, twNext, V{}));
                a[t] = v;
            }
            Cx<V> y[R];
            if constexpr (R == 4) dft4<Inv, StageSum>(a[0], a[1], a[2], a[3], y);
            else dft8<Inv, StageSum>(a, y);
            for (int m = 0; m < R; ++m) {
                const std::int64_t blk = (2 * base) / 16 + m * blocksL + jb;
                if (out) {
                    storeInterleaved(reinterpret_cast<float*>(out + 8 * blk), y[m].r, y[m].i);
                } else {
                    storeBlocks(w + 16 * blk, 16, y[m].r);
                    storeBlocks(w + 16 * blk + 8, 16, y[m].i);
                }
            }
        }
    }
}

// Two column groups a step on 512-bit vectors; one in the portable build, whose 512-bit
// vectors are two 256-bit ones.
#ifdef ZOT_EMULATED_AVX512
using WideV = __m256;
#else
using WideV = __m512;
#endif

// A radix-8 stage from span L, stageWide's operations compiled for that span; with the span read
// at run time, the stage from span 16 of 1,024 values, eight bases of two column groups each, set
// up each base's sixteen row and output addresses through the stack.
template <bool Inv, int L>
__attribute__((flatten)) void stage8At(float* w, std::int64_t n, const float* tw, Complex32fc* out) {
    stageWide<Inv, 8, WideV>(w, n, L, tw, out);
}

template <bool Inv>
void stages(float* w, int p, const float* tw, Complex32fc* out) {
    const std::int64_t n = std::int64_t(1) << p;
    std::int64_t span = 4;
    for (int b = 2; b < p;) {
        const int radix = nextRadix(p, b);
        b += radix == 8 ? 3 : 2;
        Complex32fc* o = b == p ? out : nullptr;
        if (span == 4) {
            stage16<Inv>(w, n, tw);
            tw += 24;
        } else if (radix == 4) {
            stageWide<Inv, 4, WideV>(w, n, span, tw, o);
            tw += 6 * span;
        } else {
            // (the stage from span 16, of 128, 512, 1,024 and 2,048 values and of the odd orders
            // from 13 on, and the one from span 128, of 1,024 values, compiled for their span)
            if (span == 16) stage8At<Inv, 16>(w, n, tw, o);
            else if (span == 128) stage8At<Inv, 128>(w, n, tw, o);
            else
            stageWide<Inv, 8, WideV>(w, n, span, tw, o);
            tw += 14 * span;
        }
        span *= radix;
    }
}

}  // namespace

template <bool Inv>
void radix4Norm(const Complex32fc* src, Complex32fc* dst, int order, const float* twiddles,
                const std::uint32_t* perm, float* work) {
    const std::int64_t n = std::int64_t(1) << order;
    const bool dstWork = dst != src && (reinterpret_cast<std::uintptr_t>(dst) & 31) == 0;
    float* w = dstWork ? reinterpret_cast<float*>(dst) : work;
    firstNatural<Inv>(src, w, n, perm);
    stages<Inv>(w, order, twiddles, dst);
}

template <bool Inv>
void radix4Plain(Complex32fc* data, int order, const float* twiddles, float* work) {
    const std::int64_t n = std::int64_t(1) << order;
    firstPlain<Inv>(data, work, n);
    stages<Inv>(work, order, twiddles, data);
}

template void radix4Norm<false>(const Complex32fc*, Complex32fc*, int, const float*,
                                const std::uint32_t*, float*);
template void radix4Norm<true>(const Complex32fc*, Complex32fc*, int, const float*,
                               const std::uint32_t*, float*);
template void radix4Plain<false>(Complex32fc*, int, const float*, float*);
template void radix4Plain<true>(Complex32fc*, int, const float*, float*);

}  // namespace zot::fft
