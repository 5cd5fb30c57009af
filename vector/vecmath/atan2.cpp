// Single-precision two-argument arctangent kernels (LA, HA, EP) and their double-precision rare
// routine.
// The instructions of the kernels are scheduled before register allocation as well, so that the
// two vectors of a step interleave (the operations and their rounding are unchanged).
#pragma GCC optimize("schedule-insns", "sched-pressure")

#include <cmath>
#include <type_traits>

#include "vecmath_tables.h"
#include "vector/vecmath/estimate8.h"
#include "vector/vecmath/vm_walk.h"

namespace zot::vm {

#if ZOT_EMULATED_AVX512
// Eight float lanes of the portable build, for the formulas it runs on AVX2 instructions.
struct v8 { __m256 v; };
template <> inline v8 cf<v8>(float c) { return {_mm256_set1_ps(c)}; }
inline v8 operator*(v8 a, v8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline v8 fma(v8 a, v8 b, v8 c) { return {_mm256_fmadd_ps(a.v, b.v, c.v)}; }
#endif

namespace {

using namespace zot::vmtab;

constexpr float kHalfPi = hf(0x3FC90FDB), kPi = hf(0x40490FDB);
constexpr u32 kSign = 0x80000000u, kAbs = 0x7FFFFFFFu;

alignas(8) constexpr float fone[2] = {1.0f, -1.0f};

// The portable build inlines the whole low-accuracy walk into its entries: out of line, each call
// of a piece passed its 512-bit arguments through memory.
#if ZOT_EMULATED_AVX512
#define ZOT_ATAN2_INLINE inline __attribute__((always_inline))
#define ZOT_ATAN2_FLAT __attribute__((flatten))
#else
#define ZOT_ATAN2_INLINE
#define ZOT_ATAN2_FLAT
#endif

// Both magnitudes' bit patterns in [Lo, Hi): the wrapping test Hi - Lo + 2^31 > |v| - (Lo + 2^31),
// signed.
template <u32 Lo, u32 Hi, class F> ZOT_ATAN2_INLINE M_<F> within(F y, F x) {
    using I = I_<F>;
    I ay = bits(y) & ci<I>(kAbs), ax = bits(x) & ci<I>(kAbs);
    return ilt(ay - ci<I>(Lo + kSign), ci<I>(Hi - Lo + kSign)) & ilt(ax - ci<I>(Lo + kSign), ci<I>(Hi - Lo + kSign));
}
// Both magnitudes in [2^-125, 2^123).
template <class F> M_<F> ordinary(F y, F x) { return within<0x01000000, 0x7D000000>(y, x); }
// Both magnitudes in [2^-63, 2^63): the quotient of the smaller by the larger is at least 2^-126
// and the smaller at least 2^-63, so that every step of the quotient below is a normal number (or
// an exact zero) scaled by a power of two, whether or not the mantissas are split off first.
template <class F> ZOT_ATAN2_INLINE M_<F> direct(F y, F x) { return within<0x20000000, 0x5F000000>(y, x); }
inline bool all_lanes(m16 m) { return m == 0xFFFF; }
#if ZOT_EMULATED_AVX512
// The lanes of v within direct()'s range of magnitudes (all ones there), ANDed into ok.
ZOT_ATAN2_INLINE __m256i direct8(__m256i ok, __m256 v) {
    const __m256i abs = _mm256_set1_epi32(int(kAbs)), lo = _mm256_set1_epi32(int(0x20000000u + kSign));
    const __m256i span = _mm256_set1_epi32(int(0x5F000000u - 0x20000000u + kSign));
    const __m256i a = _mm256_and_si256(_mm256_castps_si256(v), abs);
    return _mm256_and_si256(ok, _mm256_cmpgt_epi32(span, _mm256_sub_epi32(a, lo)));
}
// Whether every lane is within direct(), on AVX2 steps (no mask of lanes made).
ZOT_ATAN2_INLINE bool all_direct(vf y, vf x) {
    __m256i ok = _mm256_set1_epi32(-1);
    for (int h = 0; h < 2; ++h)
        for (__m512 v : {y.v, x.v}) ok = direct8(ok, zot_emu::half<__m256>(v, h));
    return _mm256_movemask_ps(_mm256_castsi256_ps(ok)) == 0xFF;
}
#define ZOT_ATAN2_ALL_DIRECT(y, x) all_direct(y, x)
#else
#define ZOT_ATAN2_ALL_DIRECT(y, x) all_lanes(direct(y, x))
#endif
template <class F> M_<F> zero_case(F y, F x) {
    M_<F> nan = fpclass<0x81>(y) | fpclass<0x81>(x);
    return mnot(nan) & (fpclass<0x06>(y) | fpclass<0x06>(x));
}

// Sign of x set on r, pi added in the lanes of `at` (of those where x's sign is set; the other
// lanes raise nothing), sign of y ORed in.
template <class F> F quadrant(F r, F y, F x, M_<F> at) {
    using I = I_<F>;
    r = orf(r, bits(x) & ci<I>(kSign));
    r = add_at(at, r, cf<F>(kPi));
    return orf(r, bits(y) & ci<I>(kSign));
}

// The zero cases z (neither argument a NaN, one a zero): the folding offset, 0 when both are
// zero, then its quadrant, pi added where x's sign is set in the lanes of z only (other lanes'
// results are not used).
template <class F> F zero_result(M_<F> z, F y, F x) {
    using I = I_<F>;
    F ay = andf(y, ci<I>(kAbs)), ax = andf(x, ci<I>(kAbs));
    M_<F> fold = mnot(lt(ay, ax));
    F off = sel(fold, cf<F>(kHalfPi), cf<F>(0.0f));
    off = sel(fold & eq(ay, cf<F>(0.0f)), cf<F>(0.0f), off);
    return quadrant(off, y, x, z & ieq(bits(x) & ci<I>(kSign), ci<I>(kSign)));
}

// ---- rare routine -----------------------------------------------------------------------------
constexpr double kPio2Hi = 1.5707963267948966, kPio2Lo = 6.123233995736766e-17;
constexpr double kPiHi = 3.141592653589793, kPiLo = 1.2246467991473532e-16;

// atan(u) for u = uh + ul small, as a double.
double atan_poly(double uh, double ul) {
    double u2 = uh * uh;
    double p = -0.06313688776899645;
    p = 0.07683539769703819 + u2 * p;
    p = -0.0909079559611586 + u2 * p;
    p = 0.11111110301985087 + u2 * p;
    p = -0.1428571428262597 + u2 * p;
    p = 0.19999999999994408 + u2 * p;
    constexpr double mthird = -1.0 / 3.0;  // rounded to nearest when compiled
    p = mthird + u2 * p;
    return uh + (ul + uh * (u2 * p));
}
// (a / b) as uh + ul with one correction step.
void div2(double ah, double al, double bh, double bl, double& uh, double& ul) {
    uh = ah / bh;
    double e = fnma(uh, bh, ah);  // ah - uh*bh exactly
    ul = (e + al - uh * bl) / bh;
}

int atan2_rare(const float* py, const float* px, float* res) {
    float yf = *py * fone[0], xf = *px * fone[0];
    const u64 sy = dbits(static_cast<double>(yf)) & 0x8000000000000000ull;
    auto out = [&](double m) { *res = static_cast<float>(dfrom(dbits(m) | sy)); return 0; };
    // The sum of two NaNs is the first one quieted: written as a choice, since the compiler may
    // exchange the operands of an addition.
    if (yf != yf || xf != xf) { *res = yf != yf ? yf + yf : xf + xf; return 0; }
    double y = yf, x = xf;
    bool xneg = std::signbit(x);
    if (std::isinf(y)) return out(std::isinf(x) ? (x > 0 ? 0.7853981633974483 : 2.356194490192345) : kPio2Hi);
    if (std::isinf(x)) return out(x > 0 ? 0.0 : kPiHi);
    if (y == 0) return out(xneg ? kPiHi : 0.0);
    if (x == 0) return out(kPio2Hi);
    const int ey = std::ilogb(y), ex = std::ilogb(x);
    const int D = ey - ex;
    double ay = std::fabs(y), ax = std::fabs(x);
    if (D <= -54) {
        if (xneg) return out(kPiHi);
        double t = ay / ax;
        float tf = static_cast<float>(t);
        if (std::fpclassify(tf) == FP_NORMAL) return out(t * (t + 1.0));
        return out(t + static_cast<double>(tf * tf));
    }
    if (D >= 74) return out(kPio2Hi);
    if (D >= 54) return out((kPio2Lo - x / ay) + kPio2Hi);
    double ys = std::ldexp(ay, -ey), xs = std::ldexp(ax, -ey);
    double t = ys / xs;
    double ah, al;
    if (t < 0.125) {
        double uh, ul;
        div2(ys, 0.0, xs, 0.0, uh, ul);
        ah = atan_poly(uh, ul);
        al = 0.0;
    } else {
        double b = dfrom((dbits(t) & 0xFFF8000000000000ull) | 0x0004000000000000ull);
        int k = static_cast<int>(((dbits(t) >> 32) - 0x3FC00000u) >> 19);
        if (k > 113) k = 113;
        // numerator ys - b*xs and denominator xs + b*ys as two-double sums
        double p1 = b * xs, p1e = fms(b, xs, p1);
        double nh = ys - p1, nl = ((ys - nh) - p1) - p1e;
        double p2 = b * ys, p2e = fms(b, ys, p2);
        double dh = xs + p2, dl = ((xs - dh) + p2) + p2e;
        double uh, ul;
        div2(nh, nl, dh, dl, uh, ul);
        ah = dAtanHATab[2 * k];
        al = atan_poly(uh, ul) + dAtanHATab[2 * k + 1];
    }
    double a = ah + al;
    if (xneg) a = (-a + kPiHi) + kPiLo;
    return out(a);
}

// ---- kernels ----------------------------------------------------------------------------------
enum class Cls { LA, HA, EP };

template <Cls C> struct Atan2 {
    static constexpr char name[4] = {};
    // The polynomial of the low-accuracy kernel in the square q2 and fourth power q4 of the
    // reduced quotient.
    template <class F> static F la_poly(F q2, F q4) {
        F e = fma(cf<F>(hf(0x3B322CC0)), q4, cf<F>(hf(0x3D2BC384)));
        e = fma(e, q4, cf<F>(hf(0x3DD96474)));
        e = fma(e, q4, cf<F>(hf(0x3E4CB79F)));
        e = fma(e, q4, cf<F>(1.0f));
        F o = fma(cf<F>(hf(0xBC7F2631)), q4, cf<F>(hf(0xBD987629)));
        o = fma(o, q4, cf<F>(hf(0xBE1161F8)));
        o = fma(o, q4, cf<F>(hf(0xBEAAAA49)));
        return fma(q2, o, e);
    }
#if ZOT_EMULATED_AVX512
    // la_direct on eight lanes: its comparisons and choices as blends, the estimate that of
    // eight normal lanes below 2^126 (every divisor here is), the polynomial over v8.
    ZOT_ATAN2_INLINE static __m256 la_direct8(__m256 y, __m256 x) {
        const __m256 sg = _mm256_castsi256_ps(_mm256_set1_epi32(int(kSign)));
        const __m256 ay = _mm256_andnot_ps(sg, y), ax = _mm256_andnot_ps(sg, x);
        const __m256 big = _mm256_cmp_ps(ay, ax, _CMP_GE_OQ);
        const v8 n{_mm256_blendv_ps(ay, _mm256_xor_ps(ax, sg), big)};
        const v8 d{_mm256_max_ps(ay, ax)};
        const v8 r{est8::rcp_permuted(d.v)};
        const v8 q0 = n * r;
        const v8 e{_mm256_fnmadd_ps(q0.v, d.v, n.v)};
        const v8 q = fma(e, r, q0);
        const v8 q2 = q * q, q4 = q2 * q2;
        const __m256 a = _mm256_fmadd_ps(q.v, la_poly(q2, q4).v, _mm256_and_ps(big, _mm256_set1_ps(kHalfPi)));
        // pi - a where x < 0 (its sign bit set: x is neither a zero nor a NaN here), elsewhere
        // (a + a) - a = a, exact (a is normal), so that those lanes raise nothing, as the AVX-512
        // build's masked subtraction leaves them.
        const __m256 b = _mm256_sub_ps(_mm256_blendv_ps(_mm256_add_ps(a, a), _mm256_set1_ps(kPi), x), a);
        return _mm256_or_ps(b, _mm256_and_ps(y, sg));
    }
#endif
    // Low accuracy, every lane within direct(): the steps of the split quotient below on the
    // unsplit operands. The reciprocal estimate of 2^k m is 2^-k times that of m, and every
    // product, residual and sum of the steps is a normal number (or an exact zero) there, so each
    // rounds as its scaled twin does and the quotient is the same float. The angle is not
    // negative before the quadrant, so its sign set and pi added is pi minus it, one rounding as
    // before. Per 16 lanes this is 30 vector operations instead of 40 (no mantissa and exponent
    // splits, no scaling, three logic operations fewer), and the longest chain loses the splits,
    // the scaling and a blend, which counts as much: two vectors of a step do not fill the
    // processor while it waits on the chain.
    ZOT_ATAN2_INLINE static vf la_direct(vf y, vf x, vf ay, vf ax) {
#if ZOT_EMULATED_AVX512
        // Eight lanes at a time on AVX2 instructions (below), the same operations in the same order.
        const __m256 r0 = la_direct8(zot_emu::half<__m256>(y.v, 0), zot_emu::half<__m256>(x.v, 0));
        const __m256 r1 = la_direct8(zot_emu::half<__m256>(y.v, 1), zot_emu::half<__m256>(x.v, 1));
        return {zot_emu::join<__m512>(r0, r1)};
#endif
        const __m512i sign = _mm512_set1_epi32(int(kSign));
        const m16 big = _mm512_cmp_ps_mask(ay.v, ax.v, _CMP_GE_OQ);  // not lt(ay, ax): no NaN here
        const vf n{_mm512_castsi512_ps(_mm512_mask_xor_epi32(bits(ay).v, big, bits(ax).v, sign))};
        const vf d{_mm512_max_ps(ay.v, ax.v)};  // sel(big, ay, ax), off the comparison's path
        const vf off{_mm512_maskz_mov_ps(big, _mm512_set1_ps(kHalfPi))};
        const vf r = rcp14(d);
        const vf q0 = n * r;
        const vf e = fnma(q0, d, n);
        const vf q = fma(e, r, q0);
        const vf q2 = q * q, q4 = q2 * q2;
        const vf a = fma(q, la_poly(q2, q4), off);
        const __m512 b = _mm512_mask_sub_ps(a.v, lt(x, cf<vf>(0.0f)), _mm512_set1_ps(kPi), a.v);
        // b | (y & sign)
        return {_mm512_castsi512_ps(_mm512_ternarylogic_epi32(_mm512_castps_si512(b), bits(y).v, sign, 0xF8))};
    }
    template <class F> static F ordinary_value(F y, F x) {
        using I = I_<F>;
        F ay = andf(y, ci<I>(kAbs)), ax = andf(x, ci<I>(kAbs));
        if constexpr (C == Cls::HA) {
            M_<F> t1 = lt(ax * cf<F>(0.375f), ay), t2 = lt(ax * cf<F>(hf(0x3F3851EC)), ay),
                  t3 = lt(ax * cf<F>(1.75f), ay), t4 = lt(ax * cf<F>(2.6875f), ay);
            F m = sel(t3, cf<F>(2.0f), sel(t2, cf<F>(1.0f), sel(t1, cf<F>(0.5f), cf<F>(0.0f))));
            F hi = sel(t3, cf<F>(hf(0x3F8DB710)), sel(t2, cf<F>(hf(0x3F490FD8)), cf<F>(hf(0x3EED6338))));
            F lo = sel(t3, cf<F>(hf(0xB4DA2880)), sel(t2, cf<F>(hf(0x34288858)), cf<F>(hf(0x31AC3768))));
            hi = sel(t4, cf<F>(hf(0x3FC90FD8)), hi);
            lo = sel(t4, cf<F>(hf(0x34A88858)), lo);
            F n = sel(t4, xorf(ax, ci<I>(kSign)), fnma(m, ax, ay));
            F d = sel(t4, ay, fma(m, ay, ax));
            F r = rcp14(d);
            F rp = fma(r, fnma(d, r, cf<F>(1.0f)), r);
            F q = n * rp;
            F dl = fnma(q, d, n) * rp;
            F q2 = q * q, q4 = q2 * q2;
            F P = fma(q2, fma(cf<F>(hf(0x3DAE1329)), q4, cf<F>(hf(0x3E4CAA3B))),
                      fma(cf<F>(hf(0xBE0F4E4E)), q4, cf<F>(hf(0xBEAAAA6C))));
            F s = sel(t1, dl + lo, dl);
            s = sel(lt(x, cf<F>(0.0f)), s + cf<F>(hf(0x35ABBBD3)), s);
            F w = fma(q2 * P, q, s);
            F a = q + w;
            a = sel(t1, a + hi, a);
            I sx = bits(x) & ci<I>(kSign);
            a = orf(a, sx);
            a = sel(lt(x, cf<F>(0.0f)), a + cf<F>(hf(0x40490FE0)), a);
            return orf(a, bits(y) & ci<I>(kSign));
        } else {
            if constexpr (C == Cls::LA && std::is_same_v<F, vf>)
                if (__builtin_expect(ZOT_ATAN2_ALL_DIRECT(y, x), 1)) return la_direct(y, x, ay, ax);
            M_<F> small = lt(ay, ax);
            F n = sel(small, ay, xorf(ax, ci<I>(kSign)));
            F d = sel(small, ax, ay);
            F off = sel(small, cf<F>(0.0f), cf<F>(kHalfPi));
            F q;
            if constexpr (C == Cls::EP) {
                F r = rcp14(d);
                q = n * (r * fnma(d, r, cf<F>(2.0f)));
            } else {
                F mn = getmant_1(n), md = getmant_1(d);
                F En = getexp(n), Ed = getexp(d);
                F r = rcp14(md);
                F q0 = mn * r;
                F e = fnma(q0, md, mn);
                F q1 = fma(e, r, q0);
                q = scalef(q1, En - Ed);
            }
            F q2 = q * q, q4 = q2 * q2;
            F P;
            if constexpr (C == Cls::EP) {
                P = fma(q2, fma(cf<F>(hf(0xBD324820)), q4, cf<F>(hf(0xBEA6A8A3))),
                        fma(cf<F>(hf(0x3E1E481B)), q4, cf<F>(hf(0x3F7FF145))));
            } else {
                P = la_poly(q2, q4);
            }
            return quadrant(fma(q, P, off), y, x, le(x, cf<F>(0.0f)));  // pi only where x <= 0
        }
    }
    template <class F> static F eval(F y, F x) {
        if constexpr (C == Cls::LA && std::is_same_v<F, vf>)
            if (__builtin_expect(ZOT_ATAN2_ALL_DIRECT(y, x), 1)) return ordinary_value(y, x);
        F v = ordinary_value(y, x);
        M_<F> ord = ordinary(y, x);
        if (__builtin_expect(any(mnot(ord)), 0)) {
            M_<F> z = zero_case(y, x) & mnot(ord);
            if (any(z)) v = sel(z, zero_result(z, y, x), v);
        }
        return v;
    }
    // The zero cases are classified only when some lane is not ordinary.
    template <class F> static M_<F> special(F y, F x) {
        if constexpr (C == Cls::LA && std::is_same_v<F, vf>)
            if (__builtin_expect(ZOT_ATAN2_ALL_DIRECT(y, x), 1)) return 0;
        const M_<F> odd = mnot(ordinary(y, x));
        if (__builtin_expect(!any(odd), 1)) return odd;
        return odd & mnot(zero_case(y, x));
    }
    static int rare(const float* y, const float* x, float* r) { return atan2_rare(y, x, r); }
};

}  // namespace

const VmKernelSS kScalarAtan2[3] = {walk_ss_scalar<Atan2<Cls::LA>>, walk_ss_scalar<Atan2<Cls::HA>>,
                                    walk_ss_scalar<Atan2<Cls::EP>>};

}  // namespace zot::vm

using namespace zot::vm;

// Whether the pairs' phases have a far walk. The portable build's phases are bound by their
// arithmetic (four times the AVX-512 build's time at 1920x1080), not by memory, and keep the
// ordinary stores: its entries flatten the whole walk, and with the far walk beside the ordinary
// one every phase, far or not, took 1.05-1.09 of the time.
constexpr bool kFarPairs = !zot::kEmulated;

ZOT_ATAN2_FLAT int zot::atan2_pairs_a21(const float* pairs, float* dst, int n, bool far) {
    if (n < 1) return StatusBadSize;
    if (!pairs || !dst) return StatusNullPointer;
    if constexpr (kFarPairs)
        if (far) return walk_ss_from<Atan2<Cls::LA>, true>(Pairs{pairs}, dst, n);
    return walk_ss_from<Atan2<Cls::LA>>(Pairs{pairs}, dst, n);
}

ZOT_ATAN2_FLAT void zot::atan2_pairs_in_frame(const float* pairs, float* dst, s64 n, bool far) {
    if constexpr (kFarPairs)
        if (far) return void(walk_ss_in_frame<Atan2<Cls::LA>, true>(Pairs{pairs}, dst, n));
#if ZOT_EMULATED_AVX512
    // The walk's groups of 32 pairs, each whose lanes are all within direct() on AVX2 registers
    // alone: its 512-bit vectors live in memory in this build, and the stores and reloads of their
    // halves took more time than the formula. Such a group takes the walk's direct path, the same
    // operations lane for lane; any other group, and the last one short of 32, go through the walk.
    s64 i = 0;
    for (; i + 32 <= n; i += 32) {
        const float* q = pairs + 2 * i;
        __m256 y[4], x[4];
        __m256i ok = _mm256_set1_epi32(-1);
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            Pairs::split8(_mm256_loadu_ps(q + 16 * g), _mm256_loadu_ps(q + 16 * g + 8), y[g], x[g]);
            ok = direct8(direct8(ok, y[g]), x[g]);
        }
        if (__builtin_expect(_mm256_movemask_ps(_mm256_castsi256_ps(ok)) != 0xFF, 0)) {
            walk_ss_in_frame<Atan2<Cls::LA>>(Pairs{q}, dst + i, 32);
            continue;
        }
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) _mm256_storeu_ps(dst + i + 8 * g, Atan2<Cls::LA>::la_direct8(y[g], x[g]));
    }
    if (i < n) walk_ss_in_frame<Atan2<Cls::LA>>(Pairs{pairs + 2 * i}, dst + i, n - i);
#else
    walk_ss_in_frame<Atan2<Cls::LA>>(Pairs{pairs}, dst, n);
#endif
}

ZOT_ATAN2_FLAT int zot::vm::atan2_la(const float* y, const float* x, float* d, int n) {
    return walk_ss<Atan2<Cls::LA>>(y, x, d, n);
}
int zot::vm::atan2_ha(const float* y, const float* x, float* d, int n) {
    return walk_ss<Atan2<Cls::HA>>(y, x, d, n);
}
int zot::vm::atan2_ep(const float* y, const float* x, float* d, int n) {
    return walk_ss<Atan2<Cls::EP>>(y, x, d, n);
}
const VmKernelSS zot::vm::atan2_table[3] = {zot::vm::atan2_la, zot::vm::atan2_ha,
                                                         zot::vm::atan2_ep};
