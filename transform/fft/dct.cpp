// The one-dimensional DCT: sizes, initialisers and the four methods. Table values are computed in
// double (angles, sines, cosines, square roots) and rounded to float once; the transforms run in
// single precision with fused multiply-adds for the sums of products.
#include "transform/fft/dct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd/first_operand.h"
#include "transform/fft/bitrev.h"
#ifdef ZOT_EMULATED_AVX512
#include <immintrin.h>

#include "transform/fft/butterfly.h"
#endif
#include "vector/elementary/elementary.h"

namespace zot::fft {

namespace {

using s64 = std::int64_t;
constexpr double kPi = 3.14159265358979323846;

bool isPow2(s64 n) { return (n & (n - 1)) == 0; }
int log2i(s64 n) { return 63 - __builtin_clzll(static_cast<unsigned long long>(n)); }
void convLengths(s64 n, s64* m, s64* l) {
    *m = (n & 1) ? n : n / 2;
    s64 L = 1;
    while (L < 2 * *m - 1) L *= 2;
    *l = L;
}

StatusCode getSize(int len, int* pSpec, int* pInit, int* pWork) {
    if (len < 1) return StatusBadSize;
    if (!pSpec || !pInit || !pWork) return StatusNullPointer;
    const s64 n = len;
    if (isPow2(n) && n <= 8) {
        *pSpec = 160;
        *pInit = 0;
        *pWork = 0;
        return StatusOk;
    }
    s64 spec, init, work;
    if (isPow2(n)) {
        if (n > 0xfffffff) return StatusBadSize;
        int s, i, w;
        if (StatusCode st = fft_get_size_r(log2i(n), 8, 0, &s, &i, &w)) return st;
        spec = s + 4 * n;
        init = i;
        work = w + 4 * n;
    } else if (n <= 35) {
        spec = 16 * n;
        init = 0;
        work = 4 * n;
    } else {
        if (n > 0x1ffffff) return StatusBadSize;
        s64 m, l;
        convLengths(n, &m, &l);
        int s, i, w;
        if (StatusCode st = fft_get_size_c(log2i(l), 8, 0, &s, &i, &w)) return st;
        spec = s + 8 * (3 * m + l);
        init = std::max(i, w);
        work = w + 8 * l;
    }
    spec += 192;
    if (init > 0) init += 64;
    work += 64;
    if (spec > 0x7fffffff || init > 0x7fffffff || work > 0x7fffffff) return StatusSizeOverflow;
    *pSpec = static_cast<int>(spec);
    *pInit = static_cast<int>(init);
    *pWork = static_cast<int>(work);
    return StatusOk;
}

float toF(double v) { return static_cast<float>(v); }

// The convolution tables: chirp, kernel spectrum, split and multiplier tables, and the nested
// complex FFT record behind them.
StatusCode initConv(DctSpec1D* r, bool inverse, std::uint8_t* tables, std::uint8_t* initBuf) {
    const s64 n = r->length;
    s64 m, l;
    convLengths(n, &m, &l);
    const int k = log2i(l);
    r->convLength = static_cast<std::int32_t>(l);
    int s, i, w;
    if (StatusCode st = fft_get_size_c(k, 8, 0, &s, &i, &w)) return st;
    r->workBytes = static_cast<std::int32_t>(w + 8 * l);
    auto* c = reinterpret_cast<Complex32fc*>(tables);
    r->chirpTable = c;
    r->kernelSpectrum = c + m;
    r->splitTable = c + m + l;
    r->mulTable = c + 2 * m + l;
    std::uint8_t* fftMem = reinterpret_cast<std::uint8_t*>(c + 3 * m + l);
    // Roots exp(-i pi t / M), t < 2M, in the kernel-spectrum area: a part computed, the rest by
    // symmetry.
    Complex32fc* rt = r->kernelSpectrum;
    const double step = 2.0 * kPi / static_cast<double>(2 * m);
    auto root = [&](s64 t) {
        const double a = static_cast<double>(t) * step;
        return Complex32fc{toF(zot::cos_one(a)), toF(-zot::sin_one(a))};
    };
    s64 from;
    if ((m & 1) == 0) {
        for (s64 t = 0; t <= m / 4; ++t) rt[t] = root(t);
        for (s64 t = m / 4 + 1; t <= m / 2; ++t) rt[t] = {-rt[m / 2 - t].im, -rt[m / 2 - t].re};
        from = m / 2 + 1;
    } else {
        for (s64 t = 0; t <= (m - 1) / 2; ++t) rt[t] = root(t);
        from = (m + 1) / 2;
    }
    for (s64 t = from; t <= m; ++t) rt[t] = {-rt[m - t].re, rt[m - t].im};
    for (s64 t = m + 1; t < 2 * m; ++t) rt[t] = {rt[2 * m - t].re, -rt[2 * m - t].im};
    // Chirp: chirp(j) = r(j^2 mod 2M), the exponent kept incrementally.
    for (s64 j = 0, e = 0; j < m; ++j) {
        r->chirpTable[j] = rt[e];
        e += 2 * j + 1;
        while (e >= 2 * m) e -= 2 * m;
    }
    // Kernel h: conj(chirp(j)) for j < M, zeros, h(L - j) = h(j); transformed and scaled by 1/L.
    Complex32fc* h = r->kernelSpectrum;
    for (s64 j = 0; j < m; ++j) h[j] = {r->chirpTable[j].re, -r->chirpTable[j].im};
    for (s64 j = m; j < l; ++j) h[j] = {0.0f, 0.0f};
    for (s64 j = 1; j < m; ++j) h[l - j] = h[j];
    FftSpec1D* f;
    if (StatusCode st = fft_init_c(&f, k, 8, 0, fftMem, initBuf)) return st;
    r->fftSpec = f;
    if (StatusCode st = fft_fwd_c_to_c(h, h, f, initBuf)) return st;
    const float invL = 1.0f / static_cast<float>(l);
    for (s64 j = 0; j < l; ++j) {
        h[j].re *= invL;
        h[j].im *= invL;
    }
    const double sw = 2.0 * kPi / static_cast<double>(2 * m);
    for (s64 t = 0; t < m; ++t) {
        const double th = static_cast<double>(t) * sw;
        const double cs = zot::cos_one(th), sn = zot::sin_one(th);
        r->splitTable[t] = inverse ? Complex32fc{toF(cs), toF(-sn)}
                                   : Complex32fc{toF(0.5 * cs), toF(0.5 - 0.5 * sn)};
    }
    const double a = kPi / static_cast<double>(2 * n);
    const double fct = (inverse ? zot::sqrt_one(2.0) * 0.5 : zot::sqrt_one(2.0)) /
                       zot::sqrt_one(static_cast<double>(n));
    r->mulTable[0] = {toF(1.0 / zot::sqrt_one(static_cast<double>(n))), 0.0f};
    for (s64 t = 1; t < m; ++t) {
        const double ang = static_cast<double>(t) * a;
        r->mulTable[t] = {toF(zot::cos_one(ang) * fct), toF(zot::sin_one(ang) * fct)};
    }
    return StatusOk;
}

StatusCode init(DctSpec1D** pp, int len, int hint, std::uint8_t* mem, std::uint8_t* initBuf,
                bool inverse) {
    if (len < 1) return StatusBadSize;
    if (!pp || !mem) return StatusNullPointer;
    auto* r = reinterpret_cast<DctSpec1D*>(align64(mem));
    std::memset(r, 0, 96);
    r->hint = hint;
    r->length = len;
    const s64 n = len;
    const std::int32_t id = inverse ? kIdDctInv : kIdDctFwd;
    if (isPow2(n) && n <= 8) {
        r->isSmall = 1;
        r->id = id;
        *pp = r;
        return StatusOk;
    }
    const double sqrtN = zot::sqrt_one(static_cast<double>(n));
    r->scaleDc = toF(1.0 / sqrtN);
    r->scaleAc = toF(zot::sqrt_one(2.0) / sqrtN);
    std::uint8_t* tables = reinterpret_cast<std::uint8_t*>(r) + 128;
    if (isPow2(n)) {
        if (n > 0xfffffff) return StatusBadSize;
        const int order = log2i(n);
        int s, i, w;
        if (StatusCode st = fft_get_size_r(order, 8, 0, &s, &i, &w)) return st;
        r->mulTable = reinterpret_cast<Complex32fc*>(tables);
        r->workBytes = static_cast<std::int32_t>(w + 4 * n);
        const double a = kPi / static_cast<double>(2 * n);
        const double f = (inverse ? zot::sqrt_one(2.0) * 0.5 : zot::sqrt_one(2.0)) / sqrtN;
        r->mulTable[0] = {toF(1.0 / sqrtN), 0.0f};
        for (s64 k = 1; k < n / 2; ++k) {
            const double ang = static_cast<double>(k) * a;
            r->mulTable[k] = {toF(-zot::cos_one(ang) * f), toF(zot::sin_one(ang) * f)};
        }
        FftSpec1D* fs;
        if (StatusCode st = fft_init_r(&fs, order, 8, 0,
                                       reinterpret_cast<std::uint8_t*>(r->mulTable + n / 2),
                                       initBuf))
            return st;
        r->fftSpec = fs;
        r->isFft = 1;
    } else if (n <= 35) {
        r->cosTable = reinterpret_cast<float*>(tables);
        const double s = 2.0 * kPi / static_cast<double>(4 * n);
        for (s64 i = 0; i < 4 * n; ++i) r->cosTable[i] = toF(zot::cos_one(static_cast<double>(i) * s));
        r->workBytes = static_cast<std::int32_t>(4 * n);
    } else {
        if (n > 0x3ffffff) return StatusBadSize;
        if (StatusCode st = initConv(r, inverse, tables, initBuf)) return st;
        r->isConv = 1;
    }
    r->id = id;
    *pp = r;
    return StatusOk;
}

// --- Small kernels (constants: single-precision values of the quantities named) ---

constexpr float kR2 = 0.70710677f;    // 1/sqrt(2)
constexpr float kC4a = 0.6532815f;    // cos(pi/8)/sqrt(2)
constexpr float kC4b = 0.27059805f;   // sin(pi/8)/sqrt(2)
constexpr float kSq2 = 1.4142135f;    // sqrt(2)
constexpr float kR8 = 0.35355338f;    // 1/sqrt(8)
constexpr float kC8a = 0.46193975f;   // cos(pi/8)/2
constexpr float kC8b = 0.19134171f;   // sin(pi/8)/2
constexpr float kC8c = 0.34675997f;   // cos(pi/16)/(2 sqrt(2))
constexpr float kC8d = 0.068974845f;  // sin(pi/16)/(2 sqrt(2))
constexpr float kC8e = 0.19642374f;   // sin(3pi/16)/(2 sqrt(2))
constexpr float kC8f = 0.2939689f;    // cos(3pi/16)/(2 sqrt(2))

// p a + q b with one fused multiply-add.
inline float dot2(float p, float a, float q, float b) { return std::fma(p, a, q * b); }
inline float dif2(float p, float a, float q, float b) { return std::fma(p, a, -(q * b)); }

void dct1(const float* x, float* y) { y[0] = x[0]; }
void dct2(const float* x, float* y) {
    const float a = x[0], b = x[1];
    y[0] = dot2(kR2, a, kR2, b);
    y[1] = dif2(kR2, a, kR2, b);
}
void dctFwd4(const float* x, float* y) {
    const float a = x[0] + x[3], b = x[1] + x[2], d = x[0] - x[3], e = x[1] - x[2];
    y[0] = 0.5f * (a + b);
    y[2] = 0.5f * (a - b);
    y[1] = dot2(kC4a, d, kC4b, e);
    y[3] = dif2(kC4b, d, kC4a, e);
}
void dctInv4(const float* Y, float* x) {
    const float A = dot2(kC4a, Y[1], kC4b, Y[3]), B = dif2(kC4b, Y[1], kC4a, Y[3]);
    const float p = 0.5f * (Y[0] + Y[2]), q = 0.5f * (Y[0] - Y[2]);
    x[0] = p + A;
    x[3] = p - A;
    x[1] = q + B;
    x[2] = q - B;
}
void dctFwd8(const float* x, float* y) {
    float a[4], d[4];
    for (int i = 0; i < 4; ++i) {
        a[i] = x[i] + x[7 - i];
        d[i] = x[i] - x[7 - i];
    }
    const float e = a[1] + a[2], f = a[1] - a[2], g = d[1] - d[2], h = d[2] + d[1];
    const float p = kSq2 * d[0], q = kSq2 * d[3], s = a[0] + a[3], t = a[0] - a[3];
    const float u = p + h, v = p - h, w = q + g, z = q - g;
    y[0] = kR8 * (s + e);
    y[4] = kR8 * (s - e);
    y[2] = dot2(kC8a, t, kC8b, f);
    y[6] = dif2(kC8b, t, kC8a, f);
    y[1] = dot2(kC8c, u, kC8d, w);
    y[7] = dif2(kC8d, u, kC8c, w);
    y[5] = dot2(kC8e, v, kC8f, z);
    y[3] = dif2(kC8f, v, kC8e, z);
}
void dctInv8(const float* Y, float* x) {
    const float P = dot2(kC8c, Y[1], kC8d, Y[7]), Q = dot2(kC8f, Y[3], kC8e, Y[5]);
    const float R = dif2(kC8d, Y[1], kC8c, Y[7]), U = dif2(kC8f, Y[5], kC8e, Y[3]);
    const float A = dot2(kC8a, Y[2], kC8b, Y[6]), B = dif2(kC8b, Y[2], kC8a, Y[6]);
    const float c = kR8 * (Y[0] + Y[4]), g = kR8 * (Y[0] - Y[4]);
    const float E[4] = {c + A, g + B, g - B, c - A};
    const float O[4] = {kSq2 * (P + Q), (P - Q) + (R - U), (P - Q) - (R - U), kSq2 * (R + U)};
    float out[8];
    for (int i = 0; i < 4; ++i) {
        out[i] = E[i] + O[i];
        out[7 - i] = E[i] - O[i];
    }
    std::memcpy(x, out, sizeof out);
}

void small(const float* src, float* dst, int n, bool inverse) {
    switch (n) {
        case 1: dct1(src, dst); break;
        case 2: dct2(src, dst); break;
        case 4: inverse ? dctInv4(src, dst) : dctFwd4(src, dst); break;
        default: inverse ? dctInv8(src, dst) : dctFwd8(src, dst); break;
    }
}

// --- Direct table method (the table index of term (n, k) is (2n+1) k mod 4N) ---

#ifdef ZOT_EMULATED_AVX512
// The portable build's folds of the direct method, s[i] = x[i] + x[n-1-i] and d[i] = x[i] -
// x[n-1-i] for i < h, eight i a step; each sum takes the first source the executor's compiled
// loop has always given it, which decides the NaN kept where two meet: x[i] for every i below
// eight pairs; from eight pairs on x[n-1-i], in that loop's steps of eight and of four and in
// the up to three i it then took singly, save the third of those, which took x[i]. The lanes
// past the last i add zeros.
void fold(const float* x, s64 n, s64 h, float* s, float* d) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (s64 i = 0; i < h; i += 8) {
        const int r = static_cast<int>(std::min<s64>(8, h - i));
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(r), lane);
        const __m256 fwd = _mm256_maskload_ps(x + i, live);
        // lane p: x[n-1-i-p], from the r values ending there (the lanes past r zero)
        const __m256i back = _mm256_blendv_epi8(_mm256_set1_epi32(7), _mm256_sub_epi32(_mm256_set1_epi32(r - 1), lane), live);
        const __m256 rev = _mm256_permutevar8x32_ps(_mm256_maskload_ps(x + n - i - r, live), back);
        int single = -1;  // the lane whose sum keeps the NaN of x[i]
        if (h >= 8 && r < 8) single = (r >= 4 ? 4 : 0) + 2;
        const __m256 own = h < 8 ? _mm256_castsi256_ps(live)
                                 : _mm256_castsi256_ps(_mm256_cmpeq_epi32(lane, _mm256_set1_epi32(single)));
        const __m256 sum = add_first(_mm256_blendv_ps(rev, fwd, own), _mm256_blendv_ps(fwd, rev, own));
        _mm256_maskstore_ps(s + i, live, sum);
        _mm256_maskstore_ps(d + i, live, _mm256_sub_ps(fwd, rev));
    }
}
#endif

void dirFwd(const float* x, float* y, s64 n, const float* C, float* w) {
    const s64 h = n / 2, n4 = 4 * n;
    float* s = w;
    float* d = w + h;
    float mid = 0.0f;
    if (n & 1) mid = x[h];
#ifdef ZOT_EMULATED_AVX512
    fold(x, n, h, s, d);
#else
    for (s64 i = 0; i < h; ++i) {
        s[i] = x[i] + x[n - 1 - i];
        d[i] = x[i] - x[n - 1 - i];
    }
#endif
    auto sum = [&](const float* v, s64 k, float acc) {
        for (s64 i = 0, idx = k % n4; i < h; ++i) {
            acc = std::fma(v[i], C[idx], acc);
            idx += 2 * k;
            while (idx >= n4) idx -= n4;
        }
        return acc;
    };
    float y0 = n & 1 ? mid : 0.0f;
    for (s64 i = 0; i < h; ++i) y0 += s[i];
    float out1 = 0.0f;
    if (!(n & 1)) out1 = sum(d, 1, 0.0f);
    // Coefficients are written after all sums of the folded input are taken.
    for (s64 k = 1; k < n; ++k) {
        float v;
        if (k % 2 == 0) v = sum(s, k, (n & 1) ? ((k / 2 - 1) % 2 == 0 ? -mid : mid) : 0.0f);
        else v = (!(n & 1) && k == 1) ? out1 : sum(d, k, 0.0f);
        y[k] = v;
    }
    y[0] = y0;
}

void dirInv(const float* w, float* x, s64 n, const float* C) {
    const s64 h = n / 2, n4 = 4 * n;
    for (s64 i = 0; i < h; ++i) {
        const s64 f = 2 * i + 1;
        float e = w[0], o = 0.0f;
        for (s64 k = 1; k < n; ++k) {
            const float c = C[(f * k) % n4];
            if (k & 1) o = std::fma(w[k], c, o);
            else e = std::fma(w[k], c, e);
        }
        x[i] = e + o;
        x[n - 1 - i] = e - o;
    }
    if (n & 1) {
        float plus = 0.0f, minus = 0.0f;
        for (s64 k = 0; k < n; k += 4) plus += w[k];
        for (s64 k = 2; k < n; k += 4) minus += w[k];
        x[h] = plus - minus;
    }
}

// --- FFT method ---

StatusCode fftFwd(const DctSpec1D* r, const float* x, float* y, float* buf) {
    const s64 n = r->length;
    float* v = buf;
    for (s64 m = 0; m < n / 2; ++m) {
        v[m] = x[2 * m];
        v[n - 1 - m] = x[2 * m + 1];
    }
    if (StatusCode st = fft_fwd_r_to_perm(v, v, r->fftSpec,
                                          reinterpret_cast<std::uint8_t*>(v + n)))
        return st;
    const Complex32fc* T = r->mulTable;
    y[0] = v[0] * T[0].re;
    y[n / 2] = v[1] * T[0].re;
    for (s64 k = 1; k < n / 2; ++k) {
        const float pr = v[2 * k], pi = v[2 * k + 1];
        y[k] = std::fma(T[k].im, pi, -(pr * T[k].re));
        y[n - k] = std::fma(T[k].re, pi, pr * T[k].im);
    }
    return StatusOk;
}

StatusCode fftInv(const DctSpec1D* r, const float* Y, float* x, float* buf) {
    const s64 n = r->length;
    float* P = buf;
    const Complex32fc* T = r->mulTable;
    P[0] = Y[0] * T[0].re;
    P[1] = T[0].re * Y[n / 2];
    for (s64 k = 1; k < n / 2; ++k) {
        P[2 * k] = std::fma(T[k].im, Y[n - k], -(Y[k] * T[k].re));
        P[2 * k + 1] = std::fma(T[k].re, Y[n - k], Y[k] * T[k].im);
    }
    if (StatusCode st = fft_inv_perm_to_r(P, P, r->fftSpec,
                                          reinterpret_cast<std::uint8_t*>(P + n)))
        return st;
    for (s64 m = 0; m < n / 2; ++m) {
        x[2 * m] = P[m];
        x[2 * m + 1] = P[n - 1 - m];
    }
    return StatusOk;
}

// --- Convolution method ---

inline Complex32fc cmul(Complex32fc a, Complex32fc b) {
    return {std::fma(a.re, b.re, -(a.im * b.im)), std::fma(a.re, b.im, a.im * b.re)};
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's products b[j] = cmul(b[j], w[j]), j < n, on interleaved values: four a
// step by one product vector (Im b Im w, Im b Re w) and one alternating fused multiply-subtract
// and -add, the last n % 4 by the product negated and added. These are the operations, and the
// NaN each keeps where two meet, of the compiled loop of cmul they replace: its whole steps of
// eight and four values take the product as the first source of a fused multiply-subtract (the
// real part) or -add, its last n % 4 values the negated product as the first source of a fused
// multiply-add.
inline void cmul_rows(Complex32fc* b, const Complex32fc* w, s64 n) {
    float* f = &b->re;
    const float* t = &w->re;
    s64 j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256 a = _mm256_loadu_ps(f + 2 * j), k = _mm256_loadu_ps(t + 2 * j);
        __m256 z = _mm256_mul_ps(_mm256_movehdup_ps(a), _mm256_permute_ps(k, 0xB1));
        z = fmaddsub231_first(z, _mm256_moveldup_ps(a), k);
        _mm256_storeu_ps(f + 2 * j, z);
    }
    for (; j < n; ++j) {
        const Complex32fc a = b[j], k = w[j];
        const __m128 z = fmadd231_first(_mm_setr_ps(-(a.im * k.im), a.im * k.re, 0.0f, 0.0f),
                                        _mm_setr_ps(a.re, a.re, 0.0f, 0.0f), _mm_setr_ps(k.re, k.im, 0.0f, 0.0f));
        alignas(16) float o[4];
        _mm_store_ps(o, z);
        b[j] = {o[0], o[1]};
    }
}

// Eight complex values parted into real and imaginary lanes (lane l holding value c(l), c = 0 1
// 4 5 2 3 6 7) and joined again; reversed, lane l holding value 7 - c(l), which is the vector
// turned round (7 - c(7 - l) = c(l)).
using Parts8 = bfly::Cx<__m256>;
inline Parts8 load_parts(const Complex32fc* p) { return bfly::part8(&p->re); }
inline void store_parts(Complex32fc* p, Parts8 v) { bfly::join8(&p->re, v); }
inline __m256 turned(__m256 v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
inline Parts8 turned(Parts8 v) { return {turned(v.r), turned(v.i)}; }
// Lanes in the order c back to value order (the 64-bit halves 1 and 2 exchanged), and to the
// values turned round (lane l holding value 7 - l). Each also takes value order to the order c
// (turned round: lane l holding value 7 - c(l)).
inline __m256 in_order(__m256 v) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), 0xD8));
}
inline __m256 turned_in_order(__m256 v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 3, 2, 5, 4, 1, 0));
}

// The steps of eight of the compiled loops below, their operands in the order of its
// instructions, on parted values (its own vector form parts them by lane permutes and blends):
// out[j] = cmul(f[j], g[j]) (out being f or g), the products Im f Im g and Im f Re g the first
// sources of a fused multiply-subtract and -add (Re f Re g, Re f Im g), j < n - n % 8.
inline s64 cmul_first_rows(Complex32fc* out, const Complex32fc* f, const Complex32fc* g, s64 n) {
    s64 j = 0;
    for (; j + 8 <= n; j += 8) {
        const Parts8 x = load_parts(f + j), v = load_parts(g + j);
        store_parts(out + j, {fmsub231_first(mul_first(x.i, v.i), x.r, v.r),
                              fmadd231_first(mul_first(x.i, v.r), x.r, v.i)});
    }
    return j;
}

// The steps of eight of the split of the spectrum: b[k .. k+7] and b[M-k-7 .. M-k] turned round
// (lane l of both: k + c(l) and M - k - c(l)) with S[k .. k+7]; pair(lo, hi, w) turns the two
// into their new values. Returns the first k of the scalar steps.
template <class Pair>
inline s64 split_steps(Complex32fc* b, const Complex32fc* S, s64 m, Pair pair) {
    s64 k = 1;
    for (; 2 * (k + 7) < m; k += 8) {
        Parts8 lo = load_parts(b + k), hi = turned(load_parts(b + m - k - 7));
        pair(&lo, &hi, load_parts(S + k));
        store_parts(b + k, lo);
        store_parts(b + m - k - 7, turned(hi));
    }
    return k;
}

// (the portable build keeps the convolution method out of line, so that its vector steps leave
// the code of the executors' other methods as it was)
#define ZOT_DCT_CONV __attribute__((noinline))
#else
#define ZOT_DCT_CONV
#endif

// The chirp transform of b[0 .. M-1] (zero beyond): the length-M DFT left in b[0 .. M-1].
StatusCode chirp(const DctSpec1D* r, Complex32fc* b, s64 m) {
    const s64 l = r->convLength;
    std::uint8_t* fw = reinterpret_cast<std::uint8_t*>(b + l);
    if (StatusCode st = fft_fwd_c_to_c(b, b, r->fftSpec, fw)) return st;
#ifdef ZOT_EMULATED_AVX512
    cmul_rows(b, r->kernelSpectrum, l);
#else
    for (s64 j = 0; j < l; ++j) b[j] = cmul(b[j], r->kernelSpectrum[j]);
#endif
    if (StatusCode st = fft_inv_c_to_c(b, b, r->fftSpec, fw)) return st;
#ifdef ZOT_EMULATED_AVX512
    cmul_rows(b, r->chirpTable, m);
#else
    for (s64 j = 0; j < m; ++j) b[j] = cmul(b[j], r->chirpTable[j]);
#endif
    return StatusOk;
}

ZOT_DCT_CONV StatusCode convFwd(const DctSpec1D* r, const float* x, float* y, Complex32fc* b) {
    const s64 n = r->length, l = r->convLength;
    const s64 m = (n & 1) ? n : n / 2;
    const Complex32fc* H = r->chirpTable;
    if (n & 1) {
        for (s64 j = 0; j < (n - 1) / 2; ++j) b[j] = cmul(H[j], {x[2 * j], x[2 * j + 1]});
        b[(n - 1) / 2] = {x[n - 1] * H[(n - 1) / 2].re, x[n - 1] * H[(n - 1) / 2].im};
        for (s64 j = (n + 1) / 2; j < l; ++j) b[j] = {0.0f, 0.0f};
    } else {
        float* v = reinterpret_cast<float*>(b);
        // v[m'] = x[2m'], v[N-1-m'] = x[2m'+1]: read all of x first (x may be y).
#ifdef ZOT_EMULATED_AVX512
        // (the portable build reads x straight into v, sixteen values a step: y is written only
        // after the chirp transform, and x never meets the work buffer)
        s64 q = 0;
        for (; q + 8 <= m; q += 8) {
            const Parts8 pair = bfly::part8(x + 2 * q);
            _mm256_storeu_ps(v + q, in_order(pair.r));
            _mm256_storeu_ps(v + n - 8 - q, turned_in_order(pair.i));
        }
        for (; q < m; ++q) {
            v[q] = x[2 * q];
            v[n - 1 - q] = x[2 * q + 1];
        }
#else
        float* tmp = reinterpret_cast<float*>(b + m);  // the zero area, filled below
        for (s64 i = 0; i < n; ++i) tmp[i] = x[i];
        for (s64 q = 0; q < m; ++q) {
            v[q] = tmp[2 * q];
            v[n - 1 - q] = tmp[2 * q + 1];
        }
#endif
        s64 j = 0;
#ifdef ZOT_EMULATED_AVX512
        j = cmul_first_rows(b, H, b, m);
#endif
        for (; j < m; ++j) b[j] = cmul(H[j], b[j]);
        for (s64 j = m; j < l; ++j) b[j] = {0.0f, 0.0f};
    }
    if (StatusCode st = chirp(r, b, m)) return st;
    const Complex32fc* S = r->splitTable;
    {
        const float re = b[0].re, im = b[0].im;
        b[0] = {re + im, re - im};
    }
    s64 k = 1;
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: eight k a step, the scalar loop's instructions per k: d + e and the
    // products of p and q the first sources)
    k = split_steps(b, S, m, [](Parts8* lo, Parts8* hi, Parts8 w) {
        const __m256 amc = _mm256_sub_ps(lo->r, hi->r), epd = add_first(hi->i, lo->i);
        const __m256 t1 = fmadd132_first(epd, mul_first(w.i, amc), w.r);
        const __m256 t2 = fmadd132_first(epd, _mm256_xor_ps(mul_first(w.r, amc), _mm256_set1_ps(-0.0f)), w.i);
        const Parts8 low{add_first(t1, hi->r), _mm256_sub_ps(t2, hi->i)};
        *hi = {_mm256_sub_ps(lo->r, t1), _mm256_sub_ps(t2, lo->i)};
        *lo = low;
    });
#endif
    for (; 2 * k < m; ++k) {
        const float a = b[k].re, e = b[k].im, c = b[m - k].re, d = b[m - k].im;
        const float p = S[k].re, q = S[k].im;
        const float t1 = std::fma(p, e + d, q * (a - c));
        const float t2 = std::fma(q, e + d, -(p * (a - c)));
        b[k] = {c + t1, t2 - d};
        b[m - k] = {a - t1, t2 - e};
    }
    if ((m & 1) == 0) b[m / 2].im = -b[m / 2].im;
    const Complex32fc* T = r->mulTable;
    if (n & 1) {
        for (s64 k = 0; k < n; ++k) y[k] = std::fma(T[k].re, b[k].re, b[k].im * T[k].im);
    } else {
        y[0] = b[0].re * T[0].re;
        y[m] = b[0].im * T[0].re;
        k = 1;
#ifdef ZOT_EMULATED_AVX512
        // (the portable build's steps of eight of the compiled loop: the products Im b Im T and
        // Im b Re T the first sources of a fused multiply-add and -subtract, Re b Re T, Re b Im T)
        for (; k + 8 <= m; k += 8) {
            const Parts8 v = load_parts(b + k), t = load_parts(T + k);
            _mm256_storeu_ps(y + k, in_order(fmadd231_first(mul_first(v.i, t.i), v.r, t.r)));
            _mm256_storeu_ps(y + n - k - 7, turned_in_order(fmsub231_first(mul_first(v.i, t.r), v.r, t.i)));
        }
#endif
        for (; k < m; ++k) {
            y[k] = std::fma(T[k].re, b[k].re, b[k].im * T[k].im);
            y[n - k] = std::fma(T[k].im, b[k].re, -(b[k].im * T[k].re));
        }
    }
    return StatusOk;
}

ZOT_DCT_CONV StatusCode convInv(const DctSpec1D* r, const float* Y, float* x, Complex32fc* b) {
    const s64 n = r->length, l = r->convLength;
    const s64 m = (n & 1) ? n : n / 2;
    const Complex32fc* T = r->mulTable;
    if (n & 1) {
        for (s64 k = 0; k < n; ++k) b[k] = {Y[k] * T[k].re, Y[k] * T[k].im};
    } else {
        b[0] = {Y[0] * T[0].re, Y[m] * T[0].re};
        s64 k = 1;
#ifdef ZOT_EMULATED_AVX512
        // (the portable build's steps of eight of the compiled loop: the products Im T Y[n-k] and
        // Re T Y[n-k] the first sources of a fused multiply-add (Re T Y[k]) and -subtract (Im T
        // Y[k]); that one had Im T first, the product second, which keeps the same NaN, the
        // table holding none)
        for (; k + 8 <= m; k += 8) {
            const Parts8 t = load_parts(T + k);
            const __m256 yk = in_order(_mm256_loadu_ps(Y + k));
            const __m256 ym = turned_in_order(_mm256_loadu_ps(Y + n - k - 7));
            store_parts(b + k, {fmadd231_first(mul_first(t.i, ym), t.r, yk),
                                fmsub231_first(mul_first(t.r, ym), t.i, yk)});
        }
#endif
        for (; k < m; ++k)
            b[k] = {std::fma(T[k].re, Y[k], T[k].im * Y[n - k]),
                    std::fma(T[k].im, Y[k], -(T[k].re * Y[n - k]))};
    }
    const Complex32fc* S = r->splitTable;
    {
        const float re = b[0].re, im = b[0].im;
        b[0] = {re + im, re - im};
    }
    s64 k = 1;
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: eight k a step as in the forward split; a + c, d + e, the products of
    // p and q, p and q themselves in the fused multiply-adds, and t1, t2 in the sums of b[M-k]
    // the first sources)
    k = split_steps(b, S, m, [](Parts8* lo, Parts8* hi, Parts8 w) {
        const __m256 amc = _mm256_sub_ps(lo->r, hi->r), apc = add_first(lo->r, hi->r);
        const __m256 emd = _mm256_sub_ps(lo->i, hi->i), dpe = add_first(hi->i, lo->i);
        const __m256 t1 = fmadd132_first(w.i, _mm256_xor_ps(mul_first(w.r, dpe), _mm256_set1_ps(-0.0f)), amc);
        const __m256 t2 = fmadd132_first(w.r, mul_first(w.i, dpe), amc);
        *hi = {add_first(t1, apc), add_first(t2, emd)};
        *lo = {_mm256_sub_ps(apc, t1), _mm256_sub_ps(t2, emd)};
    });
#endif
    for (; 2 * k < m; ++k) {
        const float a = b[k].re, e = b[k].im, c = b[m - k].re, d = b[m - k].im;
        const float p = S[k].re, q = S[k].im;
        const float t1 = std::fma(q, a - c, -(p * (e + d)));
        const float t2 = std::fma(p, a - c, q * (e + d));
        b[m - k] = {a + c + t1, e - d + t2};
        b[k] = {a + c - t1, t2 - (e - d)};
    }
    if ((m & 1) == 0) b[m / 2] = {2.0f * b[m / 2].re, -2.0f * b[m / 2].im};
    const Complex32fc* H = r->chirpTable;
    s64 j = 0;
#ifdef ZOT_EMULATED_AVX512
    j = cmul_first_rows(b, b, H, m);
#endif
    for (; j < m; ++j) b[j] = cmul(b[j], H[j]);
    for (s64 j = m; j < l; ++j) b[j] = {0.0f, 0.0f};
    if (StatusCode st = chirp(r, b, m)) return st;
    const float* v = reinterpret_cast<const float*>(b);
    if (n & 1) {
        for (s64 i = 0; i < n; ++i) x[i] = v[i];
    } else {
        s64 q = 0;
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: sixteen values a step, the two runs put in the parted lane order
        // and joined by the unpacks)
        for (; q + 8 <= m; q += 8)
            bfly::join8(x + 2 * q, {in_order(_mm256_loadu_ps(v + q)), turned_in_order(_mm256_loadu_ps(v + n - 8 - q))});
#endif
        for (; q < m; ++q) {
            x[2 * q] = v[q];
            x[2 * q + 1] = v[n - 1 - q];
        }
    }
    return StatusOk;
}

template <bool Inv>
StatusCode exec(const float* src, float* dst, const DctSpec1D* r, std::uint8_t* buffer) {
    if (!r || !src || !dst) return StatusNullPointer;
    if (r->id != (Inv ? kIdDctInv : kIdDctFwd)) return StatusSpecMismatch;
    if (!buffer && r->workBytes > 0) return StatusNullPointer;
    const s64 n = r->length;
    if (r->isSmall) {
        small(src, dst, static_cast<int>(n), Inv);
        return StatusOk;
    }
    float* buf = reinterpret_cast<float*>(align64(buffer));
    if (r->isFft) return Inv ? fftInv(r, src, dst, buf) : fftFwd(r, src, dst, buf);
    if (r->isConv) {
        auto* b = reinterpret_cast<Complex32fc*>(buf);
        return Inv ? convInv(r, src, dst, b) : convFwd(r, src, dst, b);
    }
    if (!Inv) {
        dirFwd(src, dst, n, r->cosTable, buf);
        dst[0] *= r->scaleDc;
        for (s64 k = 1; k < n; ++k) dst[k] *= r->scaleAc;
    } else {
        buf[0] = src[0] * r->scaleDc;
        for (s64 k = 1; k < n; ++k) buf[k] = src[k] * r->scaleAc;
        dirInv(buf, dst, n, r->cosTable);
    }
    return StatusOk;
}

}  // namespace

StatusCode dct_fwd_get_size(int len, int, int* s, int* i, int* w) { return getSize(len, s, i, w); }
StatusCode dct_inv_get_size(int len, int, int* s, int* i, int* w) { return getSize(len, s, i, w); }
StatusCode dct_fwd_init(DctSpec1D** pp, int len, int hint, std::uint8_t* mem,
                        std::uint8_t* initBuf) {
    return init(pp, len, hint, mem, initBuf, false);
}
StatusCode dct_inv_init(DctSpec1D** pp, int len, int hint, std::uint8_t* mem,
                        std::uint8_t* initBuf) {
    return init(pp, len, hint, mem, initBuf, true);
}
StatusCode dct_fwd(const float* s, float* d, const DctSpec1D* r, std::uint8_t* b) {
    return exec<false>(s, d, r, b);
}
StatusCode dct_inv(const float* s, float* d, const DctSpec1D* r, std::uint8_t* b) {
    return exec<true>(s, d, r, b);
}

}  // namespace zot::fft
