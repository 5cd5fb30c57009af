// Single-precision exponential kernels (LA, HA, EP), their rare routines and the 8-lane exponential.
#include <cfloat>

#include "vecmath_tables.h"
#include "vector/vecmath/vm_walk.h"

namespace zot::vm {
namespace {

using namespace zot::vmtab;

constexpr float kLog2e = hf(0x3FB8AA3B);
constexpr float kLn2Hi = hf(0x3F317218), kLn2Lo = hf(0xB102E308);
constexpr float kBound = hf(0x42AEAC4F);  // 87.33654022216797

// ---- rare routines ---------------------------------------------------------------------------
constexpr float kOvf = hf(0x42B17217), kUnf = hf(0xC2CFF1B4), kSub = hf(0xC2AEAC4F);
constexpr float kShift23 = hf(0x4B400000);
constexpr float kRLn2Hi = hf(0x3F317200), kRLn2Lo = hf(0x35BFBE8E);
constexpr float kC5 = hf(0x3C0950EF), kC4 = hf(0x3D2BB1B6), kC3 = hf(0x3E2AA9C6), kC2 = hf(0x3EFFFE85),
                kC1 = hf(0x3F800001);

float pow2f(int n) { return ffrom(static_cast<u32>(n + 127) << 23); }

// Overflow, underflow, subnormal results and infinities, in single precision. `fused` selects the
// multiply-adds of the 8-lane routine; ovf and unf are the codes it reports.
template <bool fused>
int exp_rare_single(float x, float* y, int ovf, int unf) {
    volatile float big = FLT_MAX, tiny = hf(1);
    if (fpclass<0x08>(x)) { *y = x; return 0; }
    if (fpclass<0x10>(x)) { *y = 0.0f; return 0; }
    if (x != x) { *y = x * x; return 0; }
    if (x > kOvf) { *y = big * big; return ovf; }
    if (x < kUnf) { *y = tiny * tiny; return unf; }
    float s = x * kLog2e + kShift23;
    float nf = s - kShift23;
    int n = static_cast<std::int16_t>(fbits(s) & 0xFFFF);
    float r = (x - nf * kRLn2Hi) - nf * kRLn2Lo;
    float p;
    if (fused) {
        constexpr float e5 = hf(0x3C07D9FE), e4 = hf(0x3D2B8392), e3 = hf(0x3E2AACAC), e2 = hf(0x3EFFFF34),
                        e1 = hf(0x3F7FFFFE);
        p = fma(fma(fma(fma(fma(e5, r, e4), r, e3), r, e2), r, e1), r, 1.0f);
    } else {
        p = ((((kC5 * r + kC4) * r + kC3) * r + kC2) * r + kC1) * r + kC1;
    }
    if (x >= kSub) {
        *y = n <= 127 ? p * pow2f(n) : (p * pow2f(127)) * 2.0f;
        return 0;
    }
    *y = (p * pow2f(n + 60)) * hf(0x21800000);
    return unf;
}

// The HA routine: the same cases, the ordinary ones computed in double.
int exp_rare_double(float xf, float* y) {
    volatile double big = DBL_MAX, tiny = hd(0x0010000000000001ull);
    if (fpclass<0x08>(xf)) { *y = xf; return 0; }
    if (fpclass<0x10>(xf)) { *y = 0.0f; return 0; }
    if (xf != xf) { *y = xf * xf; return 0; }
    double x = xf;
    if (x > static_cast<double>(kOvf)) { *y = static_cast<float>(big * big); return kVmOverflow; }
    if (x < static_cast<double>(kUnf)) { *y = static_cast<float>(tiny * tiny); return kVmUnderflow; }
    const double shifter = hd(0x4338000000000000ull);
    double s = x * hd(0x40571547652B82FEull) + shifter;
    double nd = s - shifter;
    s64 n = static_cast<s32>(static_cast<u32>(dbits(s)));  // the low word holds n
    int j = static_cast<int>(n & 63), m = static_cast<int>(n >> 6);
    double r = (x - nd * hd(0x3F862E42FEFA0000ull)) - nd * hd(0x3D1CF79ABC9E3B3Aull);
    double p = r + r * r *
                       (0.5 + r * (hd(0x3FC55555555548F8ull) +
                                   r * (hd(0x3FA5555555558FCCull) +
                                        r * (hd(0x3F8111123AAF20D3ull) + r * hd(0x3F56C16A1C2A3FFDull)))));
    double hi = dExpHATab[2 * j], lo = dExpHATab[2 * j + 1];
    double v = hi + hi * (p + lo);
    *y = static_cast<float>(v * dfrom(static_cast<u64>(m + 1023) << 52));
    return x >= static_cast<double>(kSub) ? 0 : kVmUnderflow;
}

template <class F> M_<F> exp_special(F x) { return ge(andf(x, ci<I_<F>>(0x7FFFFFFF)), cf<F>(kBound)); }

// x - k ln 2 by the two parts of ln 2, each step rounded to nearest.
template <class F> F minus_k_ln2(F k, F x) { return fnma_rn(k, cf<F>(kLn2Lo), fnma_rn(k, cf<F>(kLn2Hi), x)); }

// What the kernels share: the lanes beyond the bound and their rare routine, in single precision
// (LA, EP) or in double (HA).
template <bool Double> struct ExpRare {
    static constexpr char name[4] = {};
    template <class F> static M_<F> special(F x) { return exp_special(x); }
    static int rare(const float* x, float* y) {
        return Double ? exp_rare_double(*x, y) : exp_rare_single<false>(*x, y, kVmOverflow, kVmUnderflow);
    }
#if ZOT_EMULATED_AVX512
    // Direct lanes: zero or a magnitude in [2^-40, 86]. Then x log2(e) lies within +-124.1, the
    // shifted product within a factor of two of its shift (itself exact) and its error zero or
    // far above the smallest normal; k ln 2 and x - k ln 2 are zero or normal; the table values
    // and polynomials lie near [1, 2), scaled by 2^-125 ... 2^124: normal. No lane is special.
    static bool direct(vf x) { return nearest_precise() && lanes_within(x, 0x2B800000u, 0x42AC0000u); }
#endif
};

#if ZOT_EMULATED_AVX512
// The EP kernel's fine factors are 1 + 355 a 2^-23 exactly (a = 0 ... 15): on direct lanes their
// bits come from one multiply-add of 16-bit halves instead of two permutes and a blend.
constexpr bool fine_is_linear() {
    for (int a = 0; a < 16; ++a)
        if (__builtin_bit_cast(u32, sExpEPFineTab[a]) != 0x3F800000u + 355u * u32(a)) return false;
    return true;
}
static_assert(fine_is_linear(), "the fine factors step by 355 units");
// The low factors 2^(b/1024) of the EP table, b = 0 ... 31, are also three multiply-adds in b
// rounded to nearest (and the LA table's are each one unit above them): on direct lanes, which
// round to nearest with the precision flag up and where these values near 1 raise nothing else,
// a conversion and three multiply-adds instead of four permutes and three blends.
constexpr float kLoP1 = 0x1.62e42cp-11f, kLoP2 = 0x1.ebfbdap-23f, kLoP3 = 0x1.c6b08cp-35f;
constexpr float lo_poly(float y) { return __builtin_fmaf(__builtin_fmaf(__builtin_fmaf(kLoP3, y, kLoP2), y, kLoP1), y, 1.0f); }
constexpr bool lo_is_poly() {
    for (int b = 0; b < 32; ++b) {
        const u32 p = __builtin_bit_cast(u32, lo_poly(float(b)));
        if (p != __builtin_bit_cast(u32, sExpEPLoTab[b]) || p + 1 != __builtin_bit_cast(u32, sExpLALoTab[b])) return false;
    }
    return true;
}
static_assert(lo_is_poly(), "the low factors are the rounded polynomial");
// The LA kernel's factor T of t's ten low bits i = 32 c + b: 2^(c/32) times the LA low factor of
// b, rounded to nearest once, as the product of the two entries rounds on direct lanes. There
// one read a lane takes the place of the high factor's read, the low factor's polynomial and
// the product.
struct ExpLAProducts {
    float t[1024];
    constexpr ExpLAProducts() : t() {
        for (int c = 0; c < 32; ++c)
            for (int b = 0; b < 32; ++b) t[32 * c + b] = sExpPow2HiTab[c] * sExpLALoTab[b];
    }
};
alignas(64) constexpr ExpLAProducts kExpLAProducts{};
static_assert(__builtin_bit_cast(u32, kExpLAProducts.t[0]) == 0x3F800001u, "i = 0: one unit above 1");
#endif
template <class F> F ep_fine(I_<F> a) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<F, vf8>)  // a < 16: its high half is zero
        return asf(vi8{_mm256_madd_epi16(a.v, _mm256_set1_epi32(355))} + ci<vi8>(0x3F800000u));
    else
#endif
        return perm16(sExpEPFineTab, a);
}

// The low factor of b < 32 from the EP table, one unit above it for LA (on direct lanes the EP
// factor only, by its polynomial; the LA kernel reads its products there, kExpLAProducts).
template <bool Up, class F> F low_factor(I_<F> b) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<F, vf8>) {
        static_assert(!Up, "direct lanes: the LA factor is the EP one and a unit (times_la_low)");
        const __m256 y = _mm256_cvtepi32_ps(b.v);
        return {_mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_set1_ps(kLoP3), y, _mm256_set1_ps(kLoP2)), y,
                                                _mm256_set1_ps(kLoP1)),
                                y, _mm256_set1_ps(1.0f))};
    } else
#endif
        return perm32(Up ? sExpLALoTab : sExpEPLoTab, b);
}

// th times the LA low factor of b < 32, th itself where x is zero (b is 0 there).
template <class F> F times_la_low(F x, F th, I_<F> b) { return sel(eq(x, cf<F>(0.0f)), th, th * low_factor<true, F>(b)); }

// The high factor and the HA correction of j = tb & 31, high() first (on direct lanes it reads
// both from one read of their pairs).
template <class F> struct HaEntries {
    I_<F> j;
    explicit HaEntries(I_<F> tb) : j(tb & ci<I_<F>>(31)) {}
    F high() { return perm32(sExpPow2HiTab, j); }
    F corr() const { return perm32(sExpHACorrTab, j); }
};
#if ZOT_EMULATED_AVX512
template <> struct HaEntries<vf8> {
    vi8 tb;
    vf8 th, tc;
    explicit HaEntries(vi8 b) : tb(b) {}
    vf8 high() {
        pair32<sExpPow2HiTab, sExpHACorrTab, 0, 31>(tb, th, tc);
        return th;
    }
    vf8 corr() const { return tc; }
};
#endif

// The high factor 2^(c/32), c = (tb >> S) & 31 (on direct lanes by a load a lane, the field cut
// out of tb there).
template <int S, class F> inline __attribute__((always_inline)) F high_factor(I_<F> tb, I_<F> c) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<F, vf8>) return (void)c, look<S, 31>(sExpPow2HiTab, tb); else
#endif
        return (void)tb, perm32(sExpPow2HiTab, c);
}

// p 2^floor(k), k = t - 1.5 2^E. On direct lanes t lies in [2^E, 2^(E+1)) and its fraction bits
// above the lowest 23 - E are floor(t) - 2^E, so floor(k) 2^23 is those bits moved up to the
// exponent field less 2^(E+22), modulo 2^32 (the addition to p's bits wraps alike): an integer
// shift in place of a rounding and a conversion.
template <int E, class F> inline __attribute__((always_inline)) F scale_k(F p, F k, I_<F> tb) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<F, vf8>) {
        constexpr u32 off = E + 22 >= 32 ? 0u : 0u - (1u << (E + 22));
        (void)k;
        return asf(bits(p) + ((sll<E>(tb) & ci<vi8>(0xFF800000u)) + ci<vi8>(off)));
    } else
#endif
        return (void)tb, scalef(p, k);
}

// Each kernel's formula in two parts, eval the one after the other: the front the multiply-add
// to t (x kept beside it), the back the rest. On direct lanes the walk starts the next vector's
// front before the back of the last one (vm_walk.h).
template <class K, bool Double> struct ExpFormula : ExpRare<Double> {
    template <class F> struct Front { F x, t; };
    template <class F> static Front<F> front(F x) {
        const F sh = cf<F>(K::kSh);
        return {x, fma_rz(x, cf<F>(kLog2e), sh)};
    }
    template <class F> static F eval(F x) { return K::back(front(x)); }
};

struct ExpLA : ExpFormula<ExpLA, false> {
    static constexpr float kSh = 12288.0f;
    template <class F> static F back(const Front<F>& f) {
        using I = I_<F>;
#if ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<F, vf8>) {
            // T from its product table, one unit less where x is zero (i is 0 there, and T is
            // the high factor of 0 itself, 1)
            const F k = f.t - cf<F>(kSh);
            const F r = minus_k_ln2(k, f.x);
            const vi8 zero{_mm256_castps_si256(_mm256_cmp_ps(f.x.v, _mm256_setzero_ps(), _CMP_EQ_OQ))};
            const F T = asf(bits(look<0, 1023>(kExpLAProducts.t, bits(f.t))) + zero);
            return scale_k<13>(fma(T, r, T), k, bits(f.t));
        } else
#endif
        {
            const F k = f.t - cf<F>(kSh);
            const I tb = bits(f.t);
            const I hi = srl<5>(tb) & ci<I>(31), lo = tb & ci<I>(31);
            const F r = minus_k_ln2(k, f.x);
            const F th = high_factor<5, F>(tb, hi);
            const F T = times_la_low(f.x, th, lo);
            const F p = fma(T, r, T);
            return scale_k<13>(p, k, tb);
        }
    }
};

struct ExpEP : ExpFormula<ExpEP, false> {
    static constexpr float kSh = 768.0f;
    template <class F> static F back(const Front<F>& f) {
        using I = I_<F>;
        const F k = f.t - cf<F>(kSh);
        const I tb = bits(f.t);
        const I a = tb & ci<I>(15), b = srl<4>(tb) & ci<I>(31), c = srl<9>(tb) & ci<I>(31);
        const F v = high_factor<9, F>(tb, c) * (ep_fine<F>(a) * low_factor<false, F>(b));
        return scale_k<9>(v, k, tb);
    }
};

struct ExpHA : ExpFormula<ExpHA, true> {
    static constexpr float kSh = 393216.0f;
    template <class F> static F back(const Front<F>& f) {
        const F k = f.t - cf<F>(kSh);
        HaEntries<F> e(bits(f.t));
        const F r = minus_k_ln2(k, f.x);
        const F S = scale_k<18>(e.high(), k, bits(f.t));
        const F r2 = r * r;
        const F p = fma(r2, fma(cf<F>(hf(0x3E2AABF3)), r, cf<F>(hf(0x3F0000F6))), e.corr() + r);
        return fma(p, S, S);
    }
};

}  // namespace

const VmKernelS kScalarExp[3] = {walk_s_scalar<ExpLA>, walk_s_scalar<ExpHA>, walk_s_scalar<ExpEP>};

// One element of the 8-lane exponential (the formula of every lane).
float expf8_scalar(float x) {
    float t = fma(x, kLog2e, kShift23);
    float k = t - kShift23;
    float r = fnma(k, kRLn2Hi, x);
    r = fnma(k, kRLn2Lo, r);
    constexpr float e5 = hf(0x3C07D9FE), e4 = hf(0x3D2B8392), e3 = hf(0x3E2AACAC), e2 = hf(0x3EFFFF34),
                    e1 = hf(0x3F7FFFFE);
    float p = fma(fma(fma(fma(fma(e5, r, e4), r, e3), r, e2), r, e1), r, 1.0f);
    float y = ffrom(fbits(p) + (fbits(t) << 23));
    if ((fbits(x) & 0x7FFFFFFF) > fbits(kBound)) exp_rare_single<true>(x, &y, 3, 4);
    return y;
}

}  // namespace zot::vm

using namespace zot::vm;

int zot::vm::exp_la(const float* s, float* d, int n) { return walk_s<ExpLA>(s, d, n); }
int zot::vm::exp_ha(const float* s, float* d, int n) { return walk_s<ExpHA>(s, d, n); }
int zot::vm::exp_ep(const float* s, float* d, int n) { return walk_s<ExpEP>(s, d, n); }
const VmKernelS zot::vm::exp_table[3] = {zot::vm::exp_la, zot::vm::exp_ha,
                                                      zot::vm::exp_ep};

__m256 zot::vm::expf8_full(__m256 x) {
    __mmask8 sp;
    const __m256i yb = _mm256_castps_si256(expf8_main(x, sp));
    if (sp) {
        alignas(32) float xb[8], yv[8];
        _mm256_store_ps(xb, x);
        _mm256_store_si256(reinterpret_cast<__m256i*>(yv), yb);
        for (unsigned m = sp; m; m &= m - 1) {
            int l = __builtin_ctz(m);
            exp_rare_single<true>(xb[l], &yv[l], 3, 4);
        }
        return _mm256_load_ps(yv);
    }
    return _mm256_castsi256_ps(yb);
}
