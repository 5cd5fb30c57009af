// The batched column kernels. A vector holds one position of 8 (256 bits) or 16 (512 bits)
// sequences; the work area holds position k as L real parts then L imaginary parts at float 2Lk.
// The radix-2 kernel (up to 64 values) and the radix-4 kernels (first pass of 2 bits, then the
// stages of the stage plan) are those of the one-dimensional transform with each scalar or
// per-position operation applied to a vector of sequences, so the twiddles are broadcasts of the
// same table entries and every lane sees the operations of its sequence's one-dimensional call.
#include "transform/fft/batch.h"

#include <immintrin.h>

#include <algorithm>
#include <memory>
#include <new>

#include "transform/fft/batch_stages.h"
#include "transform/fft/bitrev.h"
#include "transform/fft/butterfly.h"
#include "transform/fft/rowio.h"
#include "transform/fft/stated_sums.h"
#include "transform/fft/transpose.h"
#include "transform/fft/twiddle.h"
#include "transform/parts_below.h"
#include "simd/first_operand.h"
#include "simd/lanes.h"

namespace zot::fft {

namespace {

using namespace bfly;
using s64 = std::int64_t;

constexpr int kSmallOrder = 6, kRadixMax = 18, kSmallRealOrder = 4, kRealRowMax = 7;

inline __m256 vneg(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
inline __m512 vneg(__m512 a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }

// a + b keeping, where two NaNs meet, a's NaN (aFirst) or b's, in the portable build (in both
// 256-bit halves of a 16-lane vector); the other build's order is the compiler's.
template <class V>
inline V sumAs(bool aFirst, V a, V b) {
#ifdef ZOT_EMULATED_AVX512
    return aFirst ? add_first(a, b) : add_first(b, a);
#else
    (void)aFirst;
    return vadd(a, b);
#endif
}

// exp(-2 pi i k / 64) as (cos, sin), k < 32: the table of the one-dimensional radix-2 kernel.
// (the portable build's f: the same with the sines negated, the forward butterflies' factors)
struct SmallTwiddles {
    CosSin w[32];
#ifdef ZOT_EMULATED_AVX512
    CosSin f[32];
#endif
    SmallTwiddles() {
        for (int k = 0; k < 32; ++k) {
            w[k] = baseCosSin(fixedBaseTable(), kFixedBaseOrder, 6, k);
#ifdef ZOT_EMULATED_AVX512
            f[k] = {w[k].c, -w[k].s};
#endif
        }
    }
};

// R consecutive stages of the radix-2 decimation in time, from the stage of span `half`: the
// 2^R values g + j + m half (m < 2^R) of each group stay in registers through the R stages, and
// every butterfly is the one its stage makes (the twiddle of its offset j' in its stage's group,
// w[j' << shift] with the shift of that stage), so the result is that of the stages one by one.
// (The portable build's forward stages take the table of negated sines, f of SmallTwiddles.)
// Where two NaNs meet in a sum a + t, the AVX-512 build's passes of three stages (and of two)
// keep t's in their first stage, whose a the compiler reads from memory as the sum's second
// source, and a's in the others; a pass of one stage keeps a's. The portable build, whose
// passes are of two stages, states those orders stage by stage: bit r of AFirst, a first in its
// stage r.
#ifdef ZOT_EMULATED_AVX512
template <class V, bool Inv, int R, unsigned AFirst = 0>
#else
template <class V, bool Inv, int R>
#endif
void fusedStages(Cx<V>* x, int n, int half, int shift, const CosSin* w) {
    constexpr int M = 1 << R;
    for (int g = 0; g < n; g += M * half)
        for (int j = 0; j < half; ++j) {
            Cx<V> v[M];
            for (int m = 0; m < M; ++m) v[m] = x[g + j + m * half];
#pragma GCC unroll 3
            for (int r = 0; r < R; ++r) {
                const int d = 1 << r;
#pragma GCC unroll 8
                for (int m = 0; m < M; ++m) {
                    if (m & d) continue;
                    const CosSin cs = w[(j + (m & (d - 1)) * half) << (shift - r)];
                    const V c = vset(cs.c, V{}), s = vset(Inv || kEmulated ? cs.s : -cs.s, V{});
                    Cx<V>& A = v[m];
                    Cx<V>& B = v[m + d];
                    const V tr = vfmadd(c, B.r, vneg(vmul(s, B.i)));
                    const V ti = vfmadd(c, B.i, vmul(s, B.r));
                    const Cx<V> a = A;
#ifdef ZOT_EMULATED_AVX512
                    const bool aFirst = (AFirst >> r) & 1;
                    A = {sumAs(aFirst, a.r, tr), sumAs(aFirst, a.i, ti)};
#else
                    A = {vadd(a.r, tr), vadd(a.i, ti)};
#endif
                    B = {vsub(a.r, tr), vsub(a.i, ti)};
                }
            }
            for (int m = 0; m < M; ++m) x[g + j + m * half] = v[m];
        }
}

// The radix-2 decimation in time of 2^p (p <= 6) values in bit-reversed order, in place, to
// natural order: the stages of the one-dimensional kernel of up to 64 values, three at a time
// in registers (two in the portable build, whose vectors take two registers each).
#ifdef ZOT_EMULATED_AVX512
// (the portable build: the stages of each length with their spans and shifts as constants, so
// that the group and twiddle indices are no longer computed per butterfly)
// (AFirst of a pass: smallStageAFirst of its stages)
constexpr unsigned passAFirst(int p, int b, int r) {
    unsigned bits = 0;
    for (int k = 0; k < r; ++k) bits |= unsigned(smallStageAFirst(p, b + k)) << k;
    return bits;
}
template <class V, bool Inv, int R, int N, int Half, int Shift, unsigned AFirst>
[[gnu::flatten]] void fusedStagesAt(Cx<V>* x, const CosSin* w) {
    fusedStages<V, Inv, R, AFirst>(x, N, Half, Shift, w);
}
template <class V, bool Inv, int P, int B = 0, int Half = 1, int Shift = 5>
void smallStagesAt(Cx<V>* x, const CosSin* w) {
    if constexpr (B < P) {
        constexpr int r = std::min(2, P - B);  // (two stages at a time, as below)
        fusedStagesAt<V, Inv, r, 1 << P, Half, Shift, passAFirst(P, B, r)>(x, w);
        smallStagesAt<V, Inv, P, B + r, (Half << r), Shift - r>(x, w);
    }
}
#endif

template <class V, bool Inv>
void smallStages(Cx<V>* x, int p) {
    static const SmallTwiddles tw;
#ifdef ZOT_EMULATED_AVX512
    const CosSin* w = Inv ? tw.w : tw.f;
    switch (p) {
        case 1: return smallStagesAt<V, Inv, 1>(x, w);
        case 2: return smallStagesAt<V, Inv, 2>(x, w);
        case 3: return smallStagesAt<V, Inv, 3>(x, w);
        case 4: return smallStagesAt<V, Inv, 4>(x, w);
        case 5: return smallStagesAt<V, Inv, 5>(x, w);
        case 6: return smallStagesAt<V, Inv, 6>(x, w);
        default: break;
    }
#else
    const CosSin* w = tw.w;
#endif
    constexpr int kFused = kEmulated ? 2 : 3;
    const int n = 1 << p;
    for (int b = 0, half = 1, shift = 5; b < p;) {
        const int r = std::min(kFused, p - b);
        if (r == 3) fusedStages<V, Inv, 3>(x, n, half, shift, w);
        else if (r == 2) fusedStages<V, Inv, 2>(x, n, half, shift, w);
        else fusedStages<V, Inv, 1>(x, n, half, shift, w);
        b += r;
        half <<= r;
        shift -= r;
    }
}


// Up to 64 values: radix-2 decimation in time over a bit-reversed copy, every output scaled.
template <class V, bool Inv>
void smallColumns(int p, const RowIo<V>& rows, const char* src, s64 sStep, char* dst, s64 dStep,
                  bool doScale, float scale) {
    // (a local copy of the row tables, which the stores to the rows cannot be taken to change)
    const RowIoTables tables = rows.t;
    const RowIo<V> io{tables};
    const int n = 1 << p;
    Cx<V> x[64];
    for (int i = 0; i < n; ++i) io.load(src + sStep * i, &x[revBits(i, p)]);
    smallStages<V, Inv>(x, p);
    const V vs = vset(scale, V{});
    for (int k = 0; k < n; ++k) {
        Cx<V> y = x[k];
        if (doScale) y = {vmul(y.r, vs), vmul(y.i, vs)};
        io.store(dst + dStep * k, y);
    }
}


// The radix-4 kernels' sums: in the AVX-512 build the compiler's order; in the portable build
// stated, in the order the AVX-512 build's compiled kernels have them, those of its 8-lane
// kernels (Wide false) or of its 16-lane ones (Wide true), which the portable build's 8-lane
// runs stand in for past eight sequences: the stages' leading sums from their later operand, the
// first pass's too on 8 lanes, every other sum from its first operand.
#ifdef ZOT_EMULATED_AVX512
template <bool Wide>
using PassSumOf = std::conditional_t<Wide, FirstSum, LaterLeadSum>;
using ColumnStageSum = LaterLeadSum;
#else
template <bool Wide>
using PassSumOf = AnySum;
using ColumnStageSum = AnySum;
#endif

template <class V, bool Inv, bool Wide = (sizeof(V) == 64)>
void run(const FftSpec1D* sp, ColumnLayout layout, int lanes, const char* src, s64 sStep,
         char* dst, s64 dStep, float* work, float* work2) {
    const RowIoTables t(layout, lanes);
    const RowIo<V> io{t};
    const bool doScale = (Inv ? sp->invNormalize : sp->fwdNormalize) == 1;
    using PS = PassSumOf<Wide>;
    if (sp->order <= kSmallOrder)
        smallColumns<V, Inv>(sp->order, io, src, sStep, dst, dStep, doScale, sp->scale);
    else if (!work2)
        radixColumns<V, Inv, Work<V>, false, PS, ColumnStageSum>(sp, sp->order, io, src, sStep, dst, dStep,
                                                                 Work<V>{work}, doScale);
    else
        radixColumns<V, Inv, Work<V, true>, false, PS, ColumnStageSum>(
            sp, sp->order, io, src, sStep, dst, dStep, Work<V, true>{work, work2, s64(1) << (sp->order - 1)}, doScale);
}

// --- Row batches: float j of 16 rows in one vector (lane r: row r) ---

// Floats 0 .. F-1 of `lanes` rows to f[0 .. F-1] (lanes beyond `lanes` zero); and back, each
// row written only in its F floats.
void loadRows(const char* src, s64 step, int lanes, int F, __m512* f) {
    for (int c0 = 0; c0 < F; c0 += 16) {
        const __mmask16 m = first_n<16>(F - c0);
        __m512* r = f + c0;
#ifdef ZOT_EMULATED_AVX512
        if (lanes == 16 && m == 0xFFFF) {
            loadTransposed16([&](int l) { return src + step * l + 4 * c0; }, r);
            continue;
        }
        loadRows16(lanes, m, [&](int l) { return src + step * l + 4 * c0; }, r);
#else
        for (int l = 0; l < 16; ++l)
            r[l] = l < lanes ? _mm512_maskz_loadu_ps(m, src + step * l + 4 * c0) : _mm512_setzero_ps();
#endif
        transpose16(r);
    }
}
void storeRows(__m512* f, int F, int lanes, char* dst, s64 step) {
    for (int c0 = 0; c0 < F; c0 += 16) {
        const __mmask16 m = first_n<16>(F - c0);
        __m512* r = f + c0;
#ifdef ZOT_EMULATED_AVX512
        if (lanes == 16 && m == 0xFFFF) {
            storeTransposed16(r, [&](int l) { return dst + step * l + 4 * c0; });
            continue;
        }
#endif
        transpose16(r);
#ifdef ZOT_EMULATED_AVX512
        storeRows16(r, lanes, m, [&](int l) { return dst + step * l + 4 * c0; });
#else
        for (int l = 0; l < lanes; ++l) _mm512_mask_storeu_ps(dst + step * l + 4 * c0, m, r[l]);
#endif
    }
}

using V16 = __m512;
using C16 = Cx<V16>;

// Complex rows of 2^p values: position i of `lanes` rows to x[rev(i)] (lanes beyond `lanes`
// zero), the bit-reversed copy of the small kernel taken straight from the transposes.
void loadComplexRows(const char* src, s64 step, int lanes, int p, C16* x) {
    const int F = 2 << p;
    for (int c0 = 0; c0 < F; c0 += 16) {
        const __mmask16 m = first_n<16>(F - c0);
        __m512 r[16];
#ifdef ZOT_EMULATED_AVX512
        loadRows16(lanes, m, [&](int l) { return src + step * l + 4 * c0; }, r);
#else
        for (int l = 0; l < 16; ++l)
            r[l] = l < lanes ? _mm512_maskz_loadu_ps(m, src + step * l + 4 * c0) : _mm512_setzero_ps();
#endif
        transpose16(r);
        for (int j = 0; j < 16 && c0 + j < F; j += 2) x[revBits((c0 + j) / 2, p)] = {r[j], r[j + 1]};
    }
}

inline void scaleAll(C16* x, int n, bool doScale, float scale) {
    if (!doScale) return;
    const V16 vs = vset(scale, V16{});
    for (int k = 0; k < n; ++k) x[k] = {vmul(x[k].r, vs), vmul(x[k].i, vs)};
}

// The complex transform of 2^p values, p <= 6, from natural order: the one-dimensional small
// kernel (bit-reversed copy, radix-2 stages, every output scaled).
template <bool Inv>
void smallRows(const C16* in, C16* x, int p, bool doScale, float scale) {
    for (int i = 0; i < (1 << p); ++i) x[revBits(i, p)] = in[i];
    smallStages<V16, Inv>(x, p);
    scaleAll(x, 1 << p, doScale, scale);
}

// Real rows of N = 2^p floats, Pack layout, p <= 4: the complex transform of length N of (x, 0)
// (forward), of the Hermitian spectrum (inverse).
template <bool Inv>
void smallRealRows(V16* f, int p, bool doScale, float scale) {
    const int n = 1 << p;
    C16 z[16], X[16];
    const V16 zero = _mm512_setzero_ps();
    if (!Inv) {
        for (int i = 0; i < n; ++i) z[i] = {f[i], zero};
        smallRows<false>(z, X, p, doScale, scale);
        f[0] = X[0].r;
        if (n == 1) return;
        for (int k = 1; k < n / 2; ++k) {
            f[2 * k - 1] = X[k].r;
            f[2 * k] = X[k].i;
        }
        f[n - 1] = X[n / 2].r;
        return;
    }
    X[0] = {f[0], zero};
    if (n > 1) X[n / 2] = {f[n - 1], zero};
    for (int k = 1; k < n / 2; ++k) {
        X[k] = {f[2 * k - 1], f[2 * k]};
        X[n - k] = {f[2 * k - 1], vneg(f[2 * k])};
    }
    smallRows<true>(X, z, p, doScale, scale);
    for (int i = 0; i < n; ++i) f[i] = z[i].r;
}

// Real rows of N = 2^p floats, Pack layout, 5 <= p <= 7: the complex transform of the N/2 pairs
// and the recombination of the one-dimensional transform, its twiddles broadcast from the
// specification's tables. (Where two NaNs meet in the recombination's sums, the forward one
// keeps a's of a + b, zk.i's, pr's and pi's; the inverse one a's, xk.r's, xk.i's, sr's and
// si's; sumAs states them for the portable build.)
template <bool Inv>
void realRows(const FftSpec1D* sp, V16* f, int p, bool doScale) {
    const int n = 1 << p, h = n / 2, q = p - 1;
    C16 z[64], x[64];
    if (!Inv) {
        for (int i = 0; i < h; ++i) z[i] = {f[2 * i], f[2 * i + 1]};
        smallRows<false>(z, x, q, doScale, sp->scale);
        const V16 a = x[0].r, b = x[0].i;
        x[0] = {sumAs(true, a, b), vsub(a, b)};
        const float* tab = sp->fwdRecombTable;
        for (int k = 1; k <= h / 2; ++k) {
            const C16 zk = x[k], zm = x[h - k];
            const V16 dr = vsub(zk.r, zm.r), di = sumAs(true, zk.i, zm.i);
            const float* e = tab + 2 * recIndex(k);
            const V16 ar = vset(e[1], V16{}), ai = vset(-e[0], V16{});
            const V16 pr = vfmadd(ar, dr, vneg(vmul(ai, di))), pi = vfmadd(ar, di, vmul(ai, dr));
            x[k] = {sumAs(false, zm.r, pr), sumAs(false, vneg(zm.i), pi)};
            x[h - k] = {vsub(zk.r, pr), vneg(vsub(zk.i, pi))};
        }
        f[0] = x[0].r;
        for (int k = 1; k < h; ++k) {
            f[2 * k - 1] = x[k].r;
            f[2 * k] = x[k].i;
        }
        f[n - 1] = x[0].i;
        return;
    }
    const V16 a = f[0], b = f[n - 1];
    for (int k = 1; k < h; ++k) z[k] = {f[2 * k - 1], f[2 * k]};
    const float* tab = sp->invRecombTable;
    for (int k = 1; k <= h / 2; ++k) {
        const C16 xk = z[k], xm = z[h - k];
        const V16 sr = sumAs(true, xk.r, xm.r), si = vsub(xk.i, xm.i);
        const V16 dr = vsub(xk.r, xm.r), di = sumAs(true, xk.i, xm.i);
        const float* e = tab + 2 * recIndex(k);
        const V16 fr = vset(e[1], V16{}), fi = vset(e[0], V16{});
        const V16 pr = vfmadd(fr, dr, vneg(vmul(fi, di))), pi = vfmadd(fr, di, vmul(fi, dr));
        z[k] = {sumAs(true, sr, pr), sumAs(true, si, pi)};
        z[h - k] = {vsub(sr, pr), vneg(vsub(si, pi))};
    }
    z[0] = {sumAs(true, a, b), vsub(a, b)};
    smallRows<true>(z, x, q, doScale, sp->scale);
    for (int k = 0; k < h; ++k) {
        f[2 * k] = x[k].r;
        f[2 * k + 1] = x[k].i;
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's complex rows of 2^p values, p <= 6: `lanes` (1 .. 8) rows on 8-lane
// vectors, its native width, by 8 x 8 transposes of the rows' 8-float pieces (lanes beyond
// `lanes` zero), the small kernel in place and the transposes back; each row written only in its
// 2^(p+1) floats. The 16-lane vectors of a 64-value row did not fit the registers.
// (each length its own instance: the chunk loops unrolled, the bit-reversed positions constants;
// whole pieces transposed straight from and to memory, rows i and i + 4 meeting in the 128-bit
// lanes of one register as they are loaded and parted as they are stored, the lanes past `lanes`
// read from a block of zeros and written to a scratch block, so that one form serves any count)
template <bool Inv, int p>
void complexRows8(const char* src, s64 sStep, int lanes, char* dst, s64 dStep, bool doScale,
                  float scale) {
    using C8 = Cx<__m256>;
    constexpr int F = 2 << p;
    alignas(32) static const float kNoRow[F] = {};
    alignas(32) float sink[F];
    const float* in[8];
    float* out[8];
    for (int l = 0; l < 8; ++l) {
        in[l] = l < lanes ? reinterpret_cast<const float*>(src + sStep * l) : kNoRow;
        out[l] = l < lanes ? reinterpret_cast<float*>(dst + dStep * l) : sink;
    }
    alignas(32) C8 x[64];
    const __m256i none = _mm256_setzero_si256();
#pragma GCC unroll 16
    for (int c0 = 0; c0 < F; c0 += 8) {
        __m256 r[8];
        const int nf = std::min(8, F - c0);
        if (nf == 8) {
            transpose8From([&](int l) { return in[l] + c0; }, r);
        } else {
            const __m256i m = zot_emu::lane_mask<float>((1u << nf) - 1);
            for (int l = 0; l < 8; ++l) {
                const bool inside = l < lanes;
                r[l] = _mm256_maskload_ps(reinterpret_cast<const float*>(src + sStep * (inside ? l : 0) + 4 * c0),
                                          inside ? m : none);
            }
            transpose8(r);
        }
#pragma GCC unroll 4
        for (int j = 0; j < nf; j += 2) x[revBits((c0 + j) / 2, p)] = {r[j], r[j + 1]};
    }
    smallStages<__m256, Inv>(x, p);
    const __m256 vs = _mm256_set1_ps(scale);
#pragma GCC unroll 16
    for (int c0 = 0; c0 < F; c0 += 8) {
        __m256 r[8];
        const int nf = std::min(8, F - c0);
#pragma GCC unroll 4
        for (int j = 0; j < 8; j += 2) {
            C8 y = j < nf ? x[(c0 + j) / 2] : C8{_mm256_setzero_ps(), _mm256_setzero_ps()};
            if (doScale) y = {vmul(y.r, vs), vmul(y.i, vs)};
            r[j] = y.r;
            r[j + 1] = y.i;
        }
        if (nf == 8) {
            transpose8To(r, [&](int l) { return out[l] + c0; });
        } else {
            transpose8(r);
            const __m256i m = zot_emu::lane_mask<float>((1u << nf) - 1);
            for (int l = 0; l < lanes; ++l)
                _mm256_maskstore_ps(reinterpret_cast<float*>(dst + dStep * l + 4 * c0), m, r[l]);
        }
    }
}
template <bool Inv>
void complexRows8(const char* src, s64 sStep, int lanes, int p, char* dst, s64 dStep,
                  bool doScale, float scale) {
    switch (p) {
        case 1: return complexRows8<Inv, 1>(src, sStep, lanes, dst, dStep, doScale, scale);
        case 2: return complexRows8<Inv, 2>(src, sStep, lanes, dst, dStep, doScale, scale);
        case 3: return complexRows8<Inv, 3>(src, sStep, lanes, dst, dStep, doScale, scale);
        case 4: return complexRows8<Inv, 4>(src, sStep, lanes, dst, dStep, doScale, scale);
        case 5: return complexRows8<Inv, 5>(src, sStep, lanes, dst, dStep, doScale, scale);
        default: return complexRows8<Inv, 6>(src, sStep, lanes, dst, dStep, doScale, scale);
    }
}
#endif

template <bool Inv>
void rows16(const FftSpec1D* sp, int lanes, const char* src, s64 sStep, char* dst, s64 dStep) {
    const bool real = sp->id == kIdReal, doScale = (Inv ? sp->invNormalize : sp->fwdNormalize) == 1;
    const int p = sp->order, F = real ? 1 << p : 2 << p;
    if (!real) {
#ifdef ZOT_EMULATED_AVX512
        // (groups of 8 rows, each read whole before it is written: the rows are apart)
        for (int g = 0; g < lanes; g += 8)
            complexRows8<Inv>(src + sStep * g, sStep, std::min(8, lanes - g), p, dst + dStep * g,
                              dStep, doScale, sp->scale);
        return;
#endif
        // (the small kernel in place, position k's parts stored as floats 2k and 2k + 1)
        static_assert(sizeof(C16) == 2 * sizeof(V16));
        alignas(64) C16 x[64];
        loadComplexRows(src, sStep, lanes, p, x);
        smallStages<V16, Inv>(x, p);
        scaleAll(x, 1 << p, doScale, sp->scale);
        storeRows(reinterpret_cast<V16*>(x), F, lanes, dst, dStep);
        return;
    }
    alignas(64) V16 f[kRowBatchFloats];
    loadRows(src, sStep, lanes, F, f);
    if (p <= kSmallRealOrder) {
        smallRealRows<Inv>(f, p, doScale, sp->scale);
    } else {
        realRows<Inv>(sp, f, p, doScale);
    }
    storeRows(f, F, lanes, dst, dStep);
}

}  // namespace

bool batchCovers(const FftSpec1D* sp) {
    return sp && sp->id == kIdComplex && sp->order >= 1 && sp->order <= kRadixMax;
}

std::int64_t batchWorkBytes(const FftSpec1D* sp, ColumnLayout layout, int lanes) {
    if (sp->order <= kSmallOrder) return 0;
    return s64(lanes <= batchChunkLanes(layout) ? 64 : 128) << sp->order;
}

#ifdef ZOT_EMULATED_AVX512
// (the portable build: sequences of up to 64 interleaved values, one chunk, with the row tables
// formed in closed form; `run` builds the same tables by its count)
template <bool Inv>
[[gnu::noinline]] void smallInterleaved(const FftSpec1D* sp, int lanes, const char* src, s64 sStep,
                                        char* dst, s64 dStep) {
    const RowIoTables t(RowIoTables::Interleaved{}, lanes);
    const RowIo<__m256> io{t};
    const bool doScale = (Inv ? sp->invNormalize : sp->fwdNormalize) == 1;
    smallColumns<__m256, Inv>(sp->order, io, src, sStep, dst, dStep, doScale, sp->scale);
}
#endif

#ifndef ZOT_EMULATED_AVX512
// (the AVX-512 build) The most bytes of stack the area of a group of one chunk on the 16-lane
// kernel takes (512 values), as the image passes take theirs; a larger one is a heap block.
constexpr s64 kWideStack = 65536;
template <bool Inv>
[[gnu::noinline]] void wideOnStack(const FftSpec1D* sp, ColumnLayout layout, int lanes, const char* s, s64 sStep, char* d,
                                   s64 dStep) {
    alignas(64) std::uint8_t local[kWideStack];
    run<__m512, Inv>(sp, layout, lanes, s, sStep, d, dStep, reinterpret_cast<float*>(local), nullptr);
}
#endif
// A group of one chunk or fewer of more than 64 values that can meet a NaN (a part at or above
// 2^32, an infinity or a NaN) with the sums of the 16-lane kernel: where two NaNs meet, the 8-lane
// kernel keeps other NaNs than the 16-lane one, which the groups of a wide image take, so that a
// column kept other NaNs in a narrow image (or the last group of a wide one) than in the body.
// The AVX-512 build runs it on the 16-lane kernel, the lanes past `lanes` neither read nor
// written, its area of two chunks on the stack or in a heap block; the portable build on 8 lanes
// with the 16-lane kernels' sums, in the area given (which the image passes place as for two
// chunks). Groups whose parts are all below 2^32 stay on the 8-lane form: no NaN can come up
// there, and both give the same bits and flags. False, with nothing done, for those and when the
// heap refuses the block.
template <bool Inv>
[[gnu::noinline]] bool shortGroupWide(const FftSpec1D* sp, ColumnLayout layout, int lanes, const char* s, s64 sStep,
                                      char* d, s64 dStep, float* work, float* work2) {
    if (xform::groupBelow32(s, sStep, s64(1) << sp->order, layout.P, layout.K, lanes)) return false;
#ifdef ZOT_EMULATED_AVX512
    run<__m256, Inv, true>(sp, layout, lanes, s, sStep, d, dStep, work, work2);
#else
    (void)work, (void)work2;
    const s64 need = batchWorkBytes(sp, layout, 2 * batchChunkLanes(layout));
    if (need <= kWideStack) {
        wideOnStack<Inv>(sp, layout, lanes, s, sStep, d, dStep);
        return true;
    }
    std::unique_ptr<std::uint8_t[]> heap(new (std::nothrow) std::uint8_t[std::size_t(need + 64)]);
    if (!heap) return false;
    run<__m512, Inv>(sp, layout, lanes, s, sStep, d, dStep, reinterpret_cast<float*>(align64(heap.get())), nullptr);
#endif
    return true;
}

template <bool Inv>
void fftColumns(const FftSpec1D* sp, ColumnLayout layout, int lanes, const void* src, s64 sStep,
                void* dst, s64 dStep, float* work, float* work2) {
    const char* s = static_cast<const char*>(src);
    char* d = static_cast<char*>(dst);
    const int perChunk = batchChunkLanes(layout);
#ifdef ZOT_EMULATED_AVX512
    if (sp->order > kSmallOrder && layout.P == 1 && layout.K == 1) {
        const ColumnRows& rows = columnRows();
        if (rows.kept != kAllRows || rows.zeroFrom != kAllRows || rows.mirrorFrom != kAllRows ||
            rows.elsewhereFrom != kAllRows)
            return keptColumns<Inv>(sp, lanes, s, sStep, d, dStep, work, work2);
    }
    if (sp->order <= kSmallOrder && layout.P == 1 && layout.K == 1) {
        // (one chunk after the other, as the emulated path below runs them; 64 values with the
        // rows read and written by the stages themselves, small_columns.cpp)
        const s64 cb = chunkBytes(layout);
        for (int g = 0, c = 0; g < lanes; g += perChunk, ++c) {
            if (sp->order == kSmallOrder)
                smallColumnsDirect<Inv>(sp, std::min(perChunk, lanes - g), s + cb * c, sStep, d + cb * c, dStep);
            else
                smallInterleaved<Inv>(sp, std::min(perChunk, lanes - g), s + cb * c, sStep, d + cb * c, dStep);
        }
        return;
    }
#endif
    if (lanes <= perChunk) {
        if (sp->order > kSmallOrder && shortGroupWide<Inv>(sp, layout, lanes, s, sStep, d, dStep, work, work2)) return;
        run<__m256, Inv>(sp, layout, lanes, s, sStep, d, dStep, work, work2);
#ifdef ZOT_EMULATED_AVX512
    } else if (perChunk == 8 && sp->order == 7 && !work2 && layout.P == 1 && layout.K == 1) {
        // (128 values: whole chunks by columns128.cpp's kernel, one chunk after the other)
        const s64 cb = chunkBytes(layout);
        for (int g = 0, c = 0; g < lanes; g += perChunk, ++c) {
            if (lanes - g >= perChunk) columns128Direct<Inv>(sp, s + cb * c, sStep, d + cb * c, dStep, work);
            else run<__m256, Inv, true>(sp, layout, lanes - g, s + cb * c, sStep, d + cb * c, dStep, work, work2);
        }
#endif
    } else if (kEmulated && perChunk == 8) {
        // (the portable build: two chunks of interleaved columns one after the other on 8-lane
        // vectors, the native width; the chunks' floats are apart, and each lane's steps the same)
        const s64 cb = chunkBytes(layout);
        run<__m256, Inv, true>(sp, layout, perChunk, s, sStep, d, dStep, work, work2);
        run<__m256, Inv, true>(sp, layout, lanes - perChunk, s + cb, sStep, d + cb, dStep, work, work2);
    } else {
        run<__m512, Inv>(sp, layout, lanes, s, sStep, d, dStep, work, work2);
    }
}

bool rowBatchCovers(const FftSpec1D* sp) {
    if (!sp) return false;
    if (sp->id == kIdComplex) return sp->order >= 1 && sp->order <= kSmallOrder;
    return sp->id == kIdReal && sp->order >= 1 && sp->order <= kRealRowMax;
}

template <bool Inv>
void fftRows(const FftSpec1D* sp, int lanes, const void* src, s64 sStep, void* dst, s64 dStep) {
    rows16<Inv>(sp, lanes, static_cast<const char*>(src), sStep, static_cast<char*>(dst), dStep);
}

template void fftRows<false>(const FftSpec1D*, int, const void*, s64, void*, s64);
template void fftRows<true>(const FftSpec1D*, int, const void*, s64, void*, s64);
template void fftColumns<false>(const FftSpec1D*, ColumnLayout, int, const void*, s64, void*, s64,
                                float*, float*);
template void fftColumns<true>(const FftSpec1D*, ColumnLayout, int, const void*, s64, void*, s64,
                               float*, float*);

}  // namespace zot::fft
