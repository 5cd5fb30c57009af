// The radix-4 kernels. Work area: position k holds its real part at float 16 (k / 8) + k % 8 and
// its imaginary part 8 floats later. After the stages covering b bits, each group of 2^b
// positions holds, in natural bin order, the 2^b-point transform of one decimated sub-sequence.
// A stage of radix R from span L to S = R L multiplies sub-block s (offset t = rev(s)) by the
// twiddle of row t, then takes the R-point transform of the products in the order of t. Twiddle
// products are one multiplication and one fused multiply-add per component.
#include "transform/fft/radix4.h"

#include <immintrin.h>

#include "transform/fft/twiddle.h"

namespace zot::fft {

namespace {

// The factor of the products by exp(-+i pi/4) and exp(-+3i pi/4): 0x3F3504F4, one unit in the
// last place above the float nearest to sqrt(1/2).
inline float cos18() {
    const std::uint32_t bits = 0x3F3504F4u;
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
}

// Complex values in two vectors of real and imaginary parts, for 128- and 256-bit vectors.
template <class V>
struct Cx {
    V r, i;
};

inline __m128 vadd(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 vsub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128 vmul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128 vfmadd(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
inline __m128 vfmsub(__m128 a, __m128 b, __m128 c) { return _mm_fmsub_ps(a, b, c); }
inline __m128 vset(float x, __m128) { return _mm_set1_ps(x); }
inline __m256 vadd(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256 vsub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256 vmul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256 vfmadd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m256 vfmsub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
inline __m256 vset(float x, __m256) { return _mm256_set1_ps(x); }

template <class V>
inline Cx<V> add(Cx<V> a, Cx<V> b) { return {vadd(a.r, b.r), vadd(a.i, b.i)}; }
template <class V>
inline Cx<V> sub(Cx<V> a, Cx<V> b) { return {vsub(a.r, b.r), vsub(a.i, b.i)}; }

// The twiddle product with the table pair (c, s) = exp(-2 pi i m j / S); the inverse uses its
// conjugate.
template <bool Inv, class V>
inline Cx<V> twiddle(Cx<V> a, V c, V s) {
    if (!Inv) return {vfmsub(c, a.r, vmul(s, a.i)), vfmadd(c, a.i, vmul(s, a.r))};
    return {vfmadd(c, a.r, vmul(s, a.i)), vfmsub(c, a.i, vmul(s, a.r))};
}

// The 4-point transform of a0 .. a3 (a_t from offset t): a0 + a1 + a2 + a3, (a0 - a2) -+ i (a1 -
// a3), (a0 + a2) - (a1 + a3), (a0 - a2) +- i (a1 - a3).
template <bool Inv, class V>
inline void dft4(Cx<V> a0, Cx<V> a1, Cx<V> a2, Cx<V> a3, Cx<V>* y) {
    const Cx<V> s0 = add(a0, a2), d0 = sub(a0, a2), s1 = add(a1, a3), d1 = sub(a1, a3);
    y[0] = add(s0, s1);
    y[2] = sub(s0, s1);
    const Cx<V> minusI = {vadd(d0.r, d1.i), vsub(d0.i, d1.r)};  // d0 - i d1
    const Cx<V> plusI = {vsub(d0.r, d1.i), vadd(d0.i, d1.r)};   // d0 + i d1
    y[1] = Inv ? plusI : minusI;
    y[3] = Inv ? minusI : plusI;
}

// The 8-point transform of a0 .. a7 as three radix-2 levels.
template <bool Inv, class V>
inline void dft8(const Cx<V>* a, Cx<V>* y) {
    const V c = vset(cos18(), V{}), sn = vset(-cos18(), V{});
    Cx<V> u[4], v[4];
    for (int t = 0; t < 4; ++t) {
        u[t] = add(a[t], a[t + 4]);
        v[t] = sub(a[t], a[t + 4]);
    }
    const V p1 = vadd(v[1].r, v[1].i), m1 = vsub(v[1].r, v[1].i);
    const V p3 = vadd(v[3].r, v[3].i), m3 = vsub(v[3].r, v[3].i);
    Cx<V> b1, b2, b3;
    if (!Inv) {
        b1 = {vmul(p1, c), vmul(m1, sn)};                 // exp(-i pi/4)
        b2 = {v[2].i, vsub(vset(-0.0f, V{}), v[2].r)};    // -i
        b3 = {vmul(vsub(v[3].i, v[3].r), c), vmul(p3, sn)};  // exp(-3i pi/4)
    } else {
        b1 = {vmul(m1, c), vmul(p1, c)};
        b2 = {vsub(vset(-0.0f, V{}), v[2].i), v[2].r};
        b3 = {vmul(p3, sn), vmul(m3, c)};
    }
    Cx<V> e[4], o[4];
    dft4<Inv>(u[0], u[1], u[2], u[3], e);
    dft4<Inv>(v[0], b1, b2, b3, o);
    for (int k = 0; k < 4; ++k) {
        y[2 * k] = e[k];
        y[2 * k + 1] = o[k];
    }
}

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

// First pass of the natural-order kernels, eight columns per step: loads of eight complex values
// from each quarter, the butterflies in interleaved form, scatters to the columns' blocks.
template <bool Inv>
void firstNatural(const Complex32fc* x, float* w, std::int64_t n, const std::uint32_t* perm) {
    const std::int64_t q = n / 4;
    const float* xf = reinterpret_cast<const float*>(x);
    const __m512 oddSign = _mm512_castsi512_ps(
        _mm512_set_epi32(INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0,
                         INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0));
    const __m512i dup = _mm512_set_epi32(7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0);
    const __m512i imOff = _mm512_set_epi32(8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0);
    for (std::int64_t j = 0; j < q; j += 8) {
        const __m512 a = _mm512_loadu_ps(xf + 2 * j), b = _mm512_loadu_ps(xf + 2 * (j + q));
        const __m512 c = _mm512_loadu_ps(xf + 2 * (j + 2 * q));
        const __m512 d = _mm512_loadu_ps(xf + 2 * (j + 3 * q));
        const __m512 s0 = _mm512_add_ps(a, c), d0 = _mm512_sub_ps(a, c);
        const __m512 s1 = _mm512_add_ps(b, d), d1 = _mm512_sub_ps(b, d);
        // (Im d1, -Re d1): d0 plus it is d0 - i d1, d0 minus it is d0 + i d1.
        const __m512 rot = _mm512_xor_ps(_mm512_permute_ps(d1, 0xB1), oddSign);
        const __m512 y0 = _mm512_add_ps(s0, s1), y2 = _mm512_sub_ps(s0, s1);
        const __m512 ym = _mm512_add_ps(d0, rot), yp = _mm512_sub_ps(d0, rot);
        const __m256i g = _mm256_srli_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(perm + j)), 1);
        const __m256i base = _mm256_add_epi32(_mm256_slli_epi32(_mm256_srli_epi32(g, 1), 4),
                                              _mm256_slli_epi32(_mm256_and_si256(g, _mm256_set1_epi32(1)), 2));
        const __m512i idx =
            _mm512_add_epi32(_mm512_permutexvar_epi32(dup, _mm512_zextsi256_si512(base)), imOff);
        _mm512_i32scatter_ps(w, idx, y0, 4);
        _mm512_i32scatter_ps(w + 1, idx, Inv ? yp : ym, 4);
        _mm512_i32scatter_ps(w + 2, idx, y2, 4);
        _mm512_i32scatter_ps(w + 3, idx, Inv ? ym : yp, 4);
    }
}

// First pass of the plain kernels: block b of four bit-reversed positions holds x(j), x(j + N/2),
// x(j + N/4), x(j + 3N/4); the same butterflies as the natural pass, written as block b.
template <bool Inv>
void firstPlain(const Complex32fc* x, float* w, std::int64_t n) {
    for (std::int64_t b = 0; b < n / 4; ++b)
        first4<Inv>(w, b, x[4 * b], x[4 * b + 2], x[4 * b + 1], x[4 * b + 3]);
}

// The stage from span 4 to 16: per group of 16 positions, four sub-blocks of four values.
template <bool Inv>
void stage16(float* w, std::int64_t n, const float* tw) {
    static const int rev4[4] = {0, 2, 1, 3};
    for (std::int64_t g = 0; g < n / 16; ++g) {
        float* G = w + 32 * g;
        Cx<__m128> a[4];
        for (int s = 0; s < 4; ++s) {
            float* p = G + 16 * (s >> 1) + 4 * (s & 1);
            const int t = rev4[s];
            Cx<__m128> v = {_mm_load_ps(p), _mm_load_ps(p + 8)};
            if (t) v = twiddle<Inv>(v, _mm_loadu_ps(tw + 8 * (t - 1)), _mm_loadu_ps(tw + 8 * (t - 1) + 4));
            a[t] = v;
        }
        Cx<__m128> y[4];
        dft4<Inv>(a[0], a[1], a[2], a[3], y);
        for (int m = 0; m < 4; ++m) {
            float* p = G + 16 * (m >> 1) + 4 * (m & 1);
            _mm_store_ps(p, y[m].r);
            _mm_store_ps(p + 8, y[m].i);
        }
    }
}

// A stage of radix R from span L (a multiple of 8) to S = R L.
template <bool Inv, int R>
void stageWide(float* w, std::int64_t n, std::int64_t L, const float* tw) {
    static const int rev8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static const int rev4[4] = {0, 2, 1, 3};
    const std::int64_t S = R * L, blocksL = L / 8;
    for (std::int64_t base = 0; base < n; base += S) {
        float* G = w + 2 * base;
        for (std::int64_t jb = 0; jb < blocksL; ++jb) {
            const float* t8 = tw + jb * (R - 1) * 16;
            Cx<__m256> a[R];
            for (int s = 0; s < R; ++s) {
                const float* p = G + 16 * (s * blocksL + jb);
                const int t = R == 8 ? rev8[s] : rev4[s];
                Cx<__m256> v = {_mm256_load_ps(p), _mm256_load_ps(p + 8)};
                if (t)
                    v = twiddle<Inv>(v, _mm256_loadu_ps(t8 + 16 * (t - 1)),
                                     _mm256_loadu_ps(t8 + 16 * (t - 1) + 8));
                a[t] = v;
            }
            Cx<__m256> y[R];
            if constexpr (R == 4) dft4<Inv>(a[0], a[1], a[2], a[3], y);
            else dft8<Inv>(a, y);
            for (int m = 0; m < R; ++m) {
                float* p = G + 16 * (m * blocksL + jb);
                _mm256_store_ps(p, y[m].r);
                _mm256_store_ps(p + 8, y[m].i);
            }
        }
    }
}

template <bool Inv>
void stages(float* w, int p, const float* tw) {
    const std::int64_t n = std::int64_t(1) << p;
    std::int64_t span = 4;
    for (int radix : stagePlan(p)) {
        if (span == 4) {
            stage16<Inv>(w, n, tw);
            tw += 24;
        } else if (radix == 4) {
            stageWide<Inv, 4>(w, n, span, tw);
            tw += 6 * span;
        } else {
            stageWide<Inv, 8>(w, n, span, tw);
            tw += 14 * span;
        }
        span *= radix;
    }
}

// Split-8 blocks to interleaved values (the work area may be the destination).
void interleave(const float* w, Complex32fc* dst, std::int64_t n) {
    float* d = reinterpret_cast<float*>(dst);
    for (std::int64_t k = 0; k < n / 8; ++k) {
        const __m256 re = _mm256_load_ps(w + 16 * k), im = _mm256_load_ps(w + 16 * k + 8);
        const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        _mm256_storeu_ps(d + 16 * k, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(d + 16 * k + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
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
    stages<Inv>(w, order, twiddles);
    interleave(w, dst, n);
}

template <bool Inv>
void radix4Plain(Complex32fc* data, int order, const float* twiddles, float* work) {
    const std::int64_t n = std::int64_t(1) << order;
    firstPlain<Inv>(data, work, n);
    stages<Inv>(work, order, twiddles);
    interleave(work, data, n);
}

template void radix4Norm<false>(const Complex32fc*, Complex32fc*, int, const float*,
                                const std::uint32_t*, float*);
template void radix4Norm<true>(const Complex32fc*, Complex32fc*, int, const float*,
                               const std::uint32_t*, float*);
template void radix4Plain<false>(Complex32fc*, int, const float*, float*);
template void radix4Plain<true>(Complex32fc*, int, const float*, float*);

}  // namespace zot::fft
