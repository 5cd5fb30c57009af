// The power-of-two FFT: specification sizes and set-up, the complex and real executors, the
// small kernels (N <= 64), the real recombination and the large transform (orders from 19).
#include "transform/fft/fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd/first_operand.h"
#include "transform/fft/bitrev.h"
#include "transform/fft/radix4.h"
#include "transform/fft/twiddle.h"
#include "vector/elementary/elementary.h"
#include "vector/rows/rows1d.h"

namespace zot::fft {

namespace {

using s64 = std::int64_t;

constexpr int kMaxComplexOrder = 28, kMaxRealOrder = 29;
constexpr int kSmallComplex = 6, kSmallReal = 4, kRadix4Max = 18;

s64 floor64(s64 v) { return v & ~s64(63); }
s64 ceil64(s64 v) { return (v + 63) & ~s64(63); }
bool flagOk(int flag) { return flag == 1 || flag == 2 || flag == 4 || flag == 8; }

// Outer factor bits b of a large order n and log2 of the values of one column block.
int blkOrder(int n) { return n >= 23 ? 8 : 4; }
int bufOrder(int n) { return n >= 23 ? 14 : 10; }
// The order of the innermost sub-transform of a large order (15 to 18).
int innerOrder(int n) {
    while (n >= 19) n -= blkOrder(n);
    return n;
}

// Spec and work bytes of the large tables of order n (below the 256 and 64 of slack).
void largeSizes(int n, bool top, s64* spec, s64* work) {
    const int b = blkOrder(n), r = n - b;
    if (r < 19) {
        *spec = floor64((s64(8) << r) + 71);
        *work = floor64((s64(8) << r) + 63);
    } else {
        largeSizes(r, false, spec, work);
    }
    *spec += s64(8) << (n - 1);
    *work = std::max(*work, s64(8) << bufOrder(n));
    if (top) {
        *spec += (s64(4) << (n - 12)) + 4160;
        *work = std::max(*work, s64(65536));
    }
}

// Spec (without the 256) and work (without the 64) bytes of the complex tables of order 7 .. 28.
void complexTables(int p, s64* spec, s64* work) {
    const s64 n = s64(1) << p;
    if (p <= kRadix4Max) {
        *spec = floor64(8 * n + 71) + floor64(n + 67);
        *work = ceil64(8 * n);
    } else {
        largeSizes(p, true, spec, work);
    }
}

s64 initBytes(int p) { return p <= kFixedBaseOrder ? 0 : floor64((s64(1) << p) + 67) + 64; }

StatusCode getSize(int order, int flag, int* pSpec, int* pInit, int* pWork, bool real) {
    if (static_cast<unsigned>(order) > 30) return StatusBadFftOrder;
    if (!pSpec || !pInit || !pWork) return StatusNullPointer;
    if (!flagOk(flag)) return StatusBadFftFlag;
    if (order > (real ? kMaxRealOrder : kMaxComplexOrder)) return StatusBadFftOrder;
    s64 spec = 208, init = 0, work = 0;
    const s64 n = s64(1) << order;
    if (!real && order > kSmallComplex) {
        complexTables(order, &spec, &work);
        spec += 256;
        init = initBytes(order);
    } else if (real && order > kSmallReal) {
        if (order <= 7) {
            spec = 2 * floor64(2 * n + 63) + 256;
        } else {
            complexTables(order - 1, &spec, &work);
            const s64 rec = order < 19 ? floor64(2 * n + 63) : (s64(1) << (order - 9)) + 8192;
            spec += 2 * rec + 256;
            init = initBytes(order);
        }
    }
    if (work > 0) work += 64;
    *pSpec = static_cast<int>(spec);
    *pInit = static_cast<int>(init);
    *pWork = static_cast<int>(work);
    return StatusOk;
}

// Fills the complex tables of order p from S + 144 and returns the end of the last one.
std::uint8_t* buildComplexTables(FftSpec1D* sp, int p, const float* base, int baseOrder) {
    std::uint8_t* S = reinterpret_cast<std::uint8_t*>(sp);
    sp->bitRevTable = reinterpret_cast<std::uint32_t*>(S + 144);
    if (p <= kRadix4Max) {
        sp->radix4Twiddles = reinterpret_cast<float*>(initTabBitRevNorm(p, sp->bitRevTable));
        sp->workBytes = static_cast<std::int32_t>(ceil64(s64(8) << p));
        return initTabTwdL1(p, base, baseOrder, sp->radix4Twiddles);
    }
    std::uint8_t* e = initTabBitRevLarge(p, 6, sp->bitRevTable);
    const int q = innerOrder(p);
    sp->radix4Twiddles = reinterpret_cast<float*>(e);
    e = initTabTwdL1(q, base, baseOrder, sp->radix4Twiddles);
    if (p - blkOrder(p) >= 19) e += s64(8) << (p - blkOrder(p) - 1);  // the inner level's share
    // The outer passes read W^k = exp(-2 pi i k / 2^p), k < 2^(p-1), as (cos, -sin) pairs.
    float* t = reinterpret_cast<float*>(e);
    sp->outerTwiddles[0] = t;
    for (s64 k = 0; k < (s64(1) << (p - 1)); ++k) {
        const CosSin cs = baseCosSin(base, baseOrder, p, k);
        t[2 * k] = cs.c;
        t[2 * k + 1] = -cs.s;
    }
    s64 work = std::max({s64(8) << bufOrder(p), ceil64(s64(8) << q), s64(65536)});
    sp->workBytes = static_cast<std::int32_t>(work);
    return e + (s64(8) << (p - 1));
}

StatusCode init(FftSpec1D** pp, int order, int flag, int hint, std::uint8_t* mem,
                std::uint8_t* initBuf, bool real) {
    if (!pp) return StatusNullPointer;
    if (static_cast<unsigned>(order) > 30 || order > (real ? kMaxRealOrder : kMaxComplexOrder))
        return StatusBadFftOrder;
    if (!mem) return StatusNullPointer;
    if (!flagOk(flag)) return StatusBadFftFlag;
    if (order > kFixedBaseOrder && !initBuf) return StatusNullPointer;
    // Every refusal is found above: the block is written from here on, its id last.
    auto* sp = reinterpret_cast<FftSpec1D*>(align64(mem));
    std::memset(sp, 0, sizeof(FftSpec1D));
    sp->order = order;
    sp->hint = hint;
    const s64 n = s64(1) << order;
    switch (flag) {
        case 8: break;
        case 4:
            sp->fwdNormalize = sp->invNormalize = 1;
            sp->scale = static_cast<float>(1.0 / zot::sqrt_one(static_cast<double>(n)));
            break;
        case 1:
        case 2:
            (flag == 1 ? sp->fwdNormalize : sp->invNormalize) = 1;
            sp->scale = 1.0f / static_cast<float>(n);
            break;
        default: break;
    }
    const std::uint32_t id = real ? kIdReal : kIdComplex;
    if (order <= (real ? kSmallReal : kSmallComplex)) {
        sp->id = id;
        *pp = sp;
        return StatusOk;
    }
    const float* base = fixedBaseTable();
    int baseOrder = kFixedBaseOrder;
    if (order > kFixedBaseOrder) {
        float* b = reinterpret_cast<float*>(align64(initBuf));
        initTabTwdBase(order, b);
        base = b;
        baseOrder = order;
    }
    std::uint8_t* end;
    if (!real) {
        buildComplexTables(sp, order, base, baseOrder);
        sp->id = id;
        *pp = sp;
        return StatusOk;
    }
    if (order <= 7) end = reinterpret_cast<std::uint8_t*>(sp) + 192;
    else end = buildComplexTables(sp, order - 1, base, baseOrder);
    sp->fwdRecombTable = reinterpret_cast<float*>(end);
    sp->invRecombTable =
        reinterpret_cast<float*>(initTabTwdRealRec(order, base, baseOrder, sp->fwdRecombTable));
    initTabTwdCcsRec(order, base, baseOrder, sp->invRecombTable);
    sp->id = id;
    *pp = sp;
    return StatusOk;
}

// --- Small complex kernels: N = 2^p <= 64, radix-2 decimation in time over a bit-reversed copy,
// twiddles from the fixed base table; the scale is applied to every output. ---

struct SmallTwiddles {
    CosSin w[32];  // exp(-2 pi i k / 64) = (c, -s) for k < 32, as (cos, sin)
    SmallTwiddles() {
        for (int k = 0; k < 32; ++k) w[k] = baseCosSin(fixedBaseTable(), kFixedBaseOrder, 6, k);
    }
};

template <bool Inv>
void smallC(const Complex32fc* src, Complex32fc* dst, int p, bool doScale, float scale) {
    static const SmallTwiddles tw;
    const int n = 1 << p;
    float re[64], im[64];
    for (int i = 0; i < n; ++i) {
        const int r = revBits(i, p);
        re[r] = src[i].re;
        im[r] = src[i].im;
    }
    for (int half = 1, shift = 5; half < n; half *= 2, --shift) {
        for (int g = 0; g < n; g += 2 * half)
            for (int j = 0; j < half; ++j) {
                const CosSin cs = tw.w[j << shift];
                const float c = cs.c, s = Inv ? cs.s : -cs.s;  // (c, s) = exp(-+2 pi i j / 2h)
                const int a = g + j, b = a + half;
                const float tr = std::fma(c, re[b], -(s * im[b]));
                const float ti = std::fma(c, im[b], s * re[b]);
                const float ar = re[a], ai = im[a];
                re[a] = ar + tr;
                im[a] = ai + ti;
                re[b] = ar - tr;
                im[b] = ai - ti;
            }
    }
    for (int k = 0; k < n; ++k) {
        dst[k].re = doScale ? re[k] * scale : re[k];
        dst[k].im = doScale ? im[k] * scale : im[k];
    }
}

// --- Large transform: a bit reversal over all bits, the radix-4 kernel on each contiguous
// segment of the inner order, then radix-2 decimation-in-time passes up to the full length. ---

template <bool Inv>
void large(const FftSpec1D* sp, const Complex32fc* src, Complex32fc* dst, int p, float* buf,
           bool doScale) {
    const s64 n = s64(1) << p;
    const std::uint32_t* mid = sp->bitRevTable;  // 64 rev_(p-12)(t)
    const s64 midMask = (s64(1) << (p - 12)) - 1;
    auto rev = [&](s64 i) {
        return (s64(rev6(int(i & 63))) << (p - 6)) | s64(mid[(i >> 6) & midMask]) | s64(rev6(int(i >> (p - 6))));
    };
    if (src == dst) {
        for (s64 i = 0; i < n; ++i) {
            const s64 j = rev(i);
            if (i < j) std::swap(dst[i], dst[j]);
        }
    } else {
        for (s64 i = 0; i < n; ++i) dst[rev(i)] = src[i];
    }
    const int q = innerOrder(p);
    const s64 seg = s64(1) << q;
    for (s64 c = 0; c < n; c += seg) {
        radix4Plain<Inv>(dst + c, q, sp->radix4Twiddles, buf);
        if (doScale) zot::rows::mulc_inplace(sp->scale, reinterpret_cast<float*>(dst + c),
                                             static_cast<int>(2 * seg));
    }
    const float* w = sp->outerTwiddles[0];
    for (s64 half = seg; half < n; half *= 2) {
        const s64 stride = n / (2 * half);
        for (s64 g = 0; g < n; g += 2 * half)
            for (s64 j = 0; j < half; ++j) {
                const float c = w[2 * j * stride], s = Inv ? -w[2 * j * stride + 1] : w[2 * j * stride + 1];
                Complex32fc& A = dst[g + j];
                Complex32fc& B = dst[g + j + half];
                const float tr = std::fma(c, B.re, -(s * B.im));
                const float ti = std::fma(c, B.im, s * B.re);
                const float ar = A.re, ai = A.im;
                A.re = ar + tr;
                A.im = ai + ti;
                B.re = ar - tr;
                B.im = ai - ti;
            }
    }
}

// The complex transform of 2^p values with the specification's tables (p the order of the
// complex tables: the record's own order, or its order minus 1 for a real record).
template <bool Inv>
void complexCore(const FftSpec1D* sp, int p, const Complex32fc* src, Complex32fc* dst, float* buf,
                 bool doScale) {
    if (p <= kSmallComplex) {
        smallC<Inv>(src, dst, p, doScale, sp->scale);
    } else if (p <= kRadix4Max) {
        radix4Norm<Inv>(src, dst, p, sp->radix4Twiddles, sp->bitRevTable, buf);
        if (doScale)
            zot::rows::mulc_inplace(sp->scale, reinterpret_cast<float*>(dst),
                                    static_cast<int>(s64(2) << p));
    } else {
        large<Inv>(sp, src, dst, p, buf, doScale);
    }
}

StatusCode checkCall(const FftSpec1D* sp, std::uint32_t id, const void* src, const void* dst,
                     std::uint8_t* buffer, float** buf) {
    if (!sp) return StatusNullPointer;
    if (sp->id != id) return StatusSpecMismatch;
    if (!src || !dst) return StatusNullPointer;
    if (sp->workBytes > 0 && !buffer) return StatusNullPointer;
    *buf = sp->workBytes > 0 ? reinterpret_cast<float*>(align64(buffer)) : nullptr;
    return StatusOk;
}

template <bool Inv>
StatusCode cToC(const Complex32fc* src, Complex32fc* dst, const FftSpec1D* sp,
                std::uint8_t* buffer) {
    float* buf;
    if (StatusCode st = checkCall(sp, kIdComplex, src, dst, buffer, &buf)) return st;
    complexCore<Inv>(sp, sp->order, src, dst, buf, (Inv ? sp->invNormalize : sp->fwdNormalize) == 1);
    return StatusOk;
}

// --- Real transforms ---

// Small real kernels (N <= 16): the complex kernel of length N on (x[n], 0), then Perm.
void smallRealFwd(const float* src, float* dst, int p, bool doScale, float scale) {
    const int n = 1 << p;
    Complex32fc z[16], X[16];
    for (int i = 0; i < n; ++i) z[i] = {src[i], 0.0f};
    smallC<false>(z, X, p, doScale, scale);
    dst[0] = X[0].re;
    if (n == 1) return;
    dst[1] = X[n / 2].re;
    for (int k = 1; k < n / 2; ++k) {
        dst[2 * k] = X[k].re;
        dst[2 * k + 1] = X[k].im;
    }
}

void smallRealInv(const float* src, float* dst, int p, bool doScale, float scale) {
    const int n = 1 << p;
    Complex32fc X[16], z[16];
    X[0] = {src[0], 0.0f};
    if (n > 1) X[n / 2] = {src[1], 0.0f};
    for (int k = 1; k < n / 2; ++k) {
        X[k] = {src[2 * k], src[2 * k + 1]};
        X[n - k] = {src[2 * k], -src[2 * k + 1]};
    }
    smallC<true>(X, z, p, doScale, scale);
    for (int i = 0; i < n; ++i) dst[i] = z[i].re;
}

// W^k = exp(-2 pi i k / N) from the table of a record (k from 1 to N/4).
struct RecTwiddle {
    const float* tab;
    int order;
    CosSin at(s64 k) const {  // (cos, -sin) pair of W^k as (c, s)
        if (order < 19) {
            const float* e = tab + 2 * recIndex(k);
            return {e[0], e[1]};
        }
        const s64 c = (k - 1) / 1024, t = k - 1024 * c;
        const float* f = tab + 2 * recIndex(t);
        const float* g = tab + 2048 + 2 * c;
        // (g0 + i g1)(f0 + i f1)
        return {std::fma(g[0], f[0], -(g[1] * f[1])), std::fma(g[0], f[1], g[1] * f[0])};
    }
};

// The forward recombination below order 19 on eight (__m256) or sixteen (__m512, the AVX-512
// build) k at a time: Z[k .. k+W-1] and Z[H-k-W+1 .. H-k] (the last block meets the first at
// k = H/2, whose X[H-k] is stored last, as in the scalar loop) with the same operations per k,
// their source operands in the order of the scalar loop's instructions. The lanes hold the order
// of the in-lane shuffles that part real and imaginary parts and of the unpacks that join them
// again (k + 0 1 4 5 2 3 6 7 for eight, k + 0 1 8 9 2 3 10 11 .. for sixteen), an order that
// lane reversal maps onto itself mirrored, so the reversed block Z[H-k-W+1 ..] is turned round by
// one lane permute each way. H/2 is a multiple of W.
struct RecLanes8 {
    using V = __m256;
    static constexpr int W = 8;
    static V load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
    template <int Imm>
    static V shuffle(V a, V b) { return _mm256_shuffle_ps(a, b, Imm); }
    static V turn(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V flip(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    static V lo(V a, V b) { return _mm256_unpacklo_ps(a, b); }
    static V hi(V a, V b) { return _mm256_unpackhi_ps(a, b); }
};
#ifndef ZOT_EMULATED_AVX512
struct RecLanes16 {
    using V = __m512;
    static constexpr int W = 16;
    static V load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, V v) { _mm512_storeu_ps(p, v); }
    template <int Imm>
    static V shuffle(V a, V b) { return _mm512_shuffle_ps(a, b, Imm); }
    static V turn(V v) {
        return _mm512_permutexvar_ps(_mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
    }
    static V sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V flip(V a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
    static V lo(V a, V b) { return _mm512_unpacklo_ps(a, b); }
    static V hi(V a, V b) { return _mm512_unpackhi_ps(a, b); }
};
#endif

template <class L>
void realRecombineLanes(Complex32fc* z, s64 h, const float* tab) {
    using V = typename L::V;
    constexpr int W = L::W;
    float* zf = reinterpret_cast<float*>(z);
    for (s64 k = 1; k <= h / 2; k += W) {
        float* pk = zf + 2 * k;
        float* pm = zf + 2 * (h - k - (W - 1));
        const V k0 = L::load(pk), k1 = L::load(pk + W);
        const V m0 = L::load(pm), m1 = L::load(pm + W);
        const V kr = L::template shuffle<0x88>(k0, k1), ki = L::template shuffle<0xDD>(k0, k1);
        const V mr = L::turn(L::template shuffle<0x88>(m0, m1));
        const V mi = L::turn(L::template shuffle<0xDD>(m0, m1));
        // entries t = k .. k+W-1 at (t - 1) ^ 1: the pairs of neighbours taken crosswise
        const float* e = tab + 2 * (k - 1);
        const V e0 = L::load(e), e1 = L::load(e + W);
        const V c = L::template shuffle<0x22>(e0, e1), sn = L::template shuffle<0x77>(e0, e1);
        const V dr = L::sub(kr, mr);
        const V di = add_first(ki, mi);
        const V ar = sn, ai = L::flip(c);
        const V pr = fmsub231_first(mul_first(di, ai), dr, ar);
        const V pi = fmadd132_first(di, mul_first(dr, ai), ar);
        // (Im X[k] = -Im Z[H-k] + pi is the scalar loop's subtraction pi - Im Z[H-k])
        const V xkr = add_first(mr, pr), xki = L::sub(pi, mi);
        const V xmr = L::sub(kr, pr), xmi = L::flip(L::sub(ki, pi));
        const V ym = L::turn(xmr), yi = L::turn(xmi);
        L::store(pk, L::lo(xkr, xki));
        L::store(pk + W, L::hi(xkr, xki));
        L::store(pm, L::lo(ym, yi));
        L::store(pm + W, L::hi(ym, yi));
    }
}

// Forward recombination of Z[1 .. H-1] in place into X[1 .. H-1].
void realRecombine(Complex32fc* z, s64 h, const RecTwiddle& tw) {
    if (tw.order < 19) {
#ifndef ZOT_EMULATED_AVX512
        if (h % 32 == 0) return realRecombineLanes<RecLanes16>(z, h, tw.tab);
#endif
        if (h % 16 == 0) return realRecombineLanes<RecLanes8>(z, h, tw.tab);
    }
    for (s64 k = 1; k <= h / 2; ++k) {
        const Complex32fc zk = z[k], zm = z[h - k];
        const float dr = zk.re - zm.re, di = zk.im + zm.im;  // D = Z[k] - conj Z[H-k]
        Complex32fc xk, xm;
        if (tw.order < 19) {
            const CosSin e = tw.at(k);  // (0.5 cos, 0.5 - 0.5 sin): A = second - i first
            const float ar = e.s, ai = -e.c;
            const float pr = std::fma(ar, dr, -(ai * di)), pi = std::fma(ar, di, ai * dr);
            xk = {zm.re + pr, -zm.im + pi};
            xm = {zk.re - pr, -(zk.im - pi)};
        } else {
            const CosSin w = tw.at(k);  // W^k = (c, s)
            const float wr = std::fma(w.c, dr, -(w.s * di)), wi = std::fma(w.c, di, w.s * dr);
            // P = 0.5 (Z[k] + conj Z[H-k]), Q = -0.5 i W D
            const float pr = 0.5f * (zk.re + zm.re), pi = 0.5f * (zk.im - zm.im);
            const float qr = 0.5f * wi, qi = -0.5f * wr;
            xk = {pr + qr, pi + qi};
            xm = {pr - qr, -(pi - qi)};
        }
        z[k] = xk;
        z[h - k] = xm;
    }
}

// The operations of the inverse recombination whose NaNs the compiler's forms decide where two
// meet: the sums it may take either way round (sum(a, b) = a + b) and the turn P = i W D
// (turn(fr, fi, dr, di) = (fr dr - fi di, fr di + fi dr)). The AVX-512 build's compiled loop keeps
// a's NaN in Re S = Re X[k] + Re X[H-k] and in both parts of Z[k] = S + P, and forms each part of
// P as fr d + q in the 132 form, fr its destination, with q = -(fi di) by a sign flip of the
// product (and fi dr); the portable build states those forms (its compiled loop took the later
// operand first in Re S for Z[k] and in Z[k]'s sums, and once the sums were stated, folded the
// flip into a fused multiply-subtract, which keeps the NaN of di unflipped).
struct InvRecombineOps {
#ifdef ZOT_EMULATED_AVX512
    static float sum(float a, float b) { return add_first(a, b); }
    static void turn(float fr, float fi, float dr, float di, float* pr, float* pi) {
        *pr = fmadd132_first(fr, -mul_first(fi, di), dr);
        *pi = fmadd132_first(fr, mul_first(fi, dr), di);
    }
#else
    static float sum(float a, float b) { return a + b; }
    static void turn(float fr, float fi, float dr, float di, float* pr, float* pi) {
        *pr = std::fma(fr, dr, -(fi * di));
        *pi = std::fma(fr, di, fi * dr);
    }
#endif
};

// Inverse recombination of X[1 .. H-1] (src) into Z[1 .. H-1] (dst; may be src).
void ccsRecombine(const Complex32fc* x, Complex32fc* z, s64 h, const RecTwiddle& tw) {
    for (s64 k = 1; k <= h / 2; ++k) {
        const Complex32fc xk = x[k], xm = x[h - k];
        using Op = InvRecombineOps;
        const float sr = Op::sum(xk.re, xm.re), si = xk.im - xm.im;  // S = X[k] + conj X[H-k]
        const float dr = xk.re - xm.re, di = xk.im + xm.im;  // D = X[k] - conj X[H-k]
        const CosSin w = tw.at(k);           // (cos, -sin)
        const float fr = w.s, fi = w.c;      // i exp(i theta) = -sin + i cos
        float pr, pi;
        Op::turn(fr, fi, dr, di, &pr, &pi);
        z[k] = {Op::sum(sr, pr), Op::sum(si, pi)};
        z[h - k] = {sr - pr, -(si - pi)};
    }
}

StatusCode realFwd(const float* src, float* dst, const FftSpec1D* sp, std::uint8_t* buffer,
                   bool pack) {
    float* buf;
    if (StatusCode st = checkCall(sp, kIdReal, src, dst, buffer, &buf)) return st;
    const int p = sp->order;
    const s64 n = s64(1) << p;
    const bool doScale = sp->fwdNormalize == 1;
    if (p <= kSmallReal) {
        smallRealFwd(src, dst, p, doScale, sp->scale);
    } else {
        auto* z = reinterpret_cast<Complex32fc*>(dst);
        complexCore<false>(sp, p - 1, reinterpret_cast<const Complex32fc*>(src), z, buf, doScale);
        const float a = dst[0], b = dst[1];
        dst[0] = a + b;
        dst[1] = a - b;
        realRecombine(z, n / 2, RecTwiddle{sp->fwdRecombTable, p});
    }
    if (pack && n > 2) {
        const float x = dst[1];
        std::memmove(dst + 1, dst + 2, sizeof(float) * (n - 2));
        dst[n - 1] = x;
    }
    return StatusOk;
}

StatusCode realInv(const float* src, float* dst, const FftSpec1D* sp, std::uint8_t* buffer,
                   bool pack) {
    float* buf;
    if (StatusCode st = checkCall(sp, kIdReal, src, dst, buffer, &buf)) return st;
    const int p = sp->order;
    const s64 n = s64(1) << p;
    const bool doScale = sp->invNormalize == 1;
    if (pack && n > 2) {  // Pack to Perm, from the top down (safe when src is dst)
        const float last = src[n - 1];
        dst[0] = src[0];
        std::memmove(dst + 2, src + 1, sizeof(float) * (n - 2));
        dst[1] = last;
        src = dst;
    }
    if (p <= kSmallReal) {
        smallRealInv(src, dst, p, doScale, sp->scale);
        return StatusOk;
    }
    const float a = src[0], b = src[1];
    auto* z = reinterpret_cast<Complex32fc*>(dst);
    ccsRecombine(reinterpret_cast<const Complex32fc*>(src), z, n / 2,
                 RecTwiddle{sp->invRecombTable, p});
    dst[0] = a + b;
    dst[1] = a - b;
    complexCore<true>(sp, p - 1, z, z, buf, doScale);
    return StatusOk;
}

StatusCode bufSize(const FftSpec1D* sp, int* pSize, std::uint32_t id) {
    if (!pSize || !sp) return StatusNullPointer;
    if (sp->id != id) return StatusSpecMismatch;
    *pSize = sp->workBytes > 0 ? sp->workBytes + 64 : 0;
    return StatusOk;
}

}  // namespace

StatusCode fft_get_size_c(int order, int flag, int, int* s, int* i, int* w) {
    return getSize(order, flag, s, i, w, false);
}
StatusCode fft_get_size_r(int order, int flag, int, int* s, int* i, int* w) {
    return getSize(order, flag, s, i, w, true);
}
StatusCode fft_init_c(FftSpec1D** pp, int order, int flag, int hint, std::uint8_t* mem,
                      std::uint8_t* initBuf) {
    return init(pp, order, flag, hint, mem, initBuf, false);
}
StatusCode fft_init_r(FftSpec1D** pp, int order, int flag, int hint, std::uint8_t* mem,
                      std::uint8_t* initBuf) {
    return init(pp, order, flag, hint, mem, initBuf, true);
}
StatusCode fft_buf_size_c(const FftSpec1D* sp, int* pSize) {
    return bufSize(sp, pSize, kIdComplex);
}
StatusCode fft_buf_size_r(const FftSpec1D* sp, int* pSize) {
    return bufSize(sp, pSize, kIdReal);
}
StatusCode fft_fwd_c_to_c(const Complex32fc* s, Complex32fc* d, const FftSpec1D* sp,
                          std::uint8_t* b) {
    return cToC<false>(s, d, sp, b);
}
StatusCode fft_inv_c_to_c(const Complex32fc* s, Complex32fc* d, const FftSpec1D* sp,
                          std::uint8_t* b) {
    return cToC<true>(s, d, sp, b);
}
StatusCode fft_fwd_r_to_pack(const float* s, float* d, const FftSpec1D* sp, std::uint8_t* b) {
    return realFwd(s, d, sp, b, true);
}
StatusCode fft_fwd_r_to_perm(const float* s, float* d, const FftSpec1D* sp, std::uint8_t* b) {
    return realFwd(s, d, sp, b, false);
}
StatusCode fft_inv_pack_to_r(const float* s, float* d, const FftSpec1D* sp, std::uint8_t* b) {
    return realInv(s, d, sp, b, true);
}
StatusCode fft_inv_perm_to_r(const float* s, float* d, const FftSpec1D* sp, std::uint8_t* b) {
    return realInv(s, d, sp, b, false);
}

}  // namespace zot::fft
