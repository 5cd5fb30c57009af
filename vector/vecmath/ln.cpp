// Single-precision natural logarithm kernels (LA, HA, EP) and their rare routine.
#include <utility>

#include "vecmath_tables.h"
#include "vector/vecmath/vm_walk.h"

namespace zot::vm {
namespace {

using namespace zot::vmtab;

constexpr float kLn2 = hf(0x3F317218);
constexpr float kLn2Hi = hf(0x3F317200), kLn2Lo = hf(0x35BFBE8E);

// Sixteen polynomials in r = m - 1 by the four leading fraction bits of m in [0.75, 1.5).
alignas(64) constexpr float kLaC1[16] = {1.0f, 0.999989808f, 0.999929667f, 0.999768913f, 0.999461889f,
    0.998973191f, 0.998278379f, 0.997362852f, 0.998543322f, 0.999280691f, 0.999675989f, 0.999872029f,
    0.999958754f, 0.999990582f, 0.999998987f, 1.0f};
alignas(64) constexpr float kLaC2[16] = {-0.499989122f, -0.49953112f, -0.498103708f, -0.495539993f,
    -0.491859287f, -0.487168312f, -0.481608421f, -0.47532776f, -0.523668766f, -0.513592124f,
    -0.507295728f, -0.503553033f, -0.501489639f, -0.500482798f, -0.500090659f, -0.500001609f};
alignas(64) constexpr float kLaC3[16] = {0.33244881f, 0.325280935f, 0.31387338f, 0.300182134f,
    0.285434932f, 0.270400047f, 0.255552471f, 0.241178364f, 0.1938667f, 0.239804223f, 0.273274094f,
    0.29712823f, 0.313543439f, 0.324192435f, 0.33036837f, 0.333076298f};
alignas(64) constexpr float kLaC4[16] = {-0.226752982f, -0.187746257f, -0.157036379f, -0.132550314f,
    -0.112803347f, -0.096713908f, -0.0834818333f, -0.072506845f, -0.585671246f, -0.515805662f,
    -0.456431925f, -0.405669898f, -0.362027496f, -0.324310869f, -0.291557163f, -0.262984276f};
alignas(64) constexpr float kEpC1[16] = {1.0f, 0.999848306f, 0.999349236f, 0.998403668f, 0.996976912f,
    0.995070815f, 0.992707968f, 0.989921927f, 1.00606048f, 1.0035857f, 1.00197983f, 1.00099015f,
    1.00042546f, 1.00014067f, 1.00002658f, 1.0f};
alignas(64) constexpr float kEpC2[16] = {-0.499493569f, -0.494724602f, -0.48672536f, -0.47661823f,
    -0.4651829f, -0.452964574f, -0.440345794f, -0.42759499f, -0.427243024f, -0.44982776f, -0.46691972f,
    -0.479554027f, -0.488558888f, -0.49460122f, -0.498220742f, -0.49985674f};
alignas(64) constexpr float kEpC3[16] = {0.311233729f, 0.272510946f, 0.240289241f, 0.213217378f,
    0.190274462f, 0.170678049f, 0.153820708f, 0.139225379f, 0.605703831f, 0.554154694f, 0.508648574f,
    0.46829316f, 0.432353497f, 0.400219917f, 0.371383488f, 0.345416725f};

// +infinity and NaN: x*x; zeros: -infinity (-1/0 in double); negatives and -infinity: 0/0.
int ln_rare(const float* px, float* y) {
    float x = *px;
    volatile double one = 1.0, dzero = 0.0;
    volatile float fzero = 0.0f;
    if (x != x || fpclass<0x08>(x)) { *y = x * x; return 0; }
    if (x == 0.0f) { *y = static_cast<float>(-one / dzero); return kVmPole; }
    *y = fzero / fzero;
    return kVmDomain;
}

// Shared front of LA and EP: x = m * 2^E with m in [0.75, 1.5), r = m - 1, i the table index.
template <class F> void ln_split(F x, F& r, F& E, I_<F>& i) {
    using I = I_<F>;
    F m = getmant_p75(x);
    F e = getexp(x);
    F em = sel(lt(m, cf<F>(1.0f)), cf<F>(-1.0f), cf<F>(0.0f));
    E = e - em;
#if ZOT_EMULATED_AVX512
    // Direct lanes (positive normal): m lies below 1 where the fraction's top bit is set, and
    // adding that bit once more carries it into the exponent field, which then holds E + 127
    // (the exponent and selection above unused).
    if constexpr (std::is_same_v<F, vf8>)
        E = F{_mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_srli_epi32(_mm256_add_epi32(bits(x).v, _mm256_set1_epi32(0x400000)), 23),
                                                  _mm256_set1_epi32(127)))};
#endif
    i = srl<19>(bits(m)) & ci<I>(15);
    r = m - cf<F>(1.0f);
}

// LA and EP: E ln 2 + r p(r), p the polynomial of the rows i of the tables C (the coefficient of
// the highest power first, the constant term last) by Horner's rule.
template <const float (&C0)[16], const float (&... C)[16]>
struct LnTable {
    static constexpr char name[4] = {};
    template <class F> static F eval(F x) {
        F r, E;
        I_<F> i;
        ln_split(x, r, E, i);
#if ZOT_EMULATED_AVX512
        // Direct lanes: the coefficients of each lane from one read of its row of the tables.
        if constexpr (std::is_same_v<F, vf8>) {
            vf8 c[4];
            rows16<19, 15, C0, C...>(bits(x), c);  // m keeps the fraction of x
            return horner(r, E, [&](unsigned k) __attribute__((always_inline)) { return c[k]; });
        }
#endif
        static constexpr const float* t[] = {C0, C...};
        return horner(r, E, [&](unsigned k) __attribute__((always_inline)) { return perm16(t[k], i); });
    }
    // E ln 2 + r p(r) by Horner's rule, c(k) the coefficient of the k-th highest power.
    template <class F, class Coef> static inline __attribute__((always_inline)) F horner(F r, F E, Coef c) {
        return horner(r, E, c, std::make_integer_sequence<unsigned, sizeof...(C)>{});
    }
    template <class F, class Coef, unsigned... K>
    static inline __attribute__((always_inline)) F horner(F r, F E, Coef c, std::integer_sequence<unsigned, K...>) {
        F p = c(0);
        ((p = fma(p, r, c(K + 1))), ...);
        return fma(p, r, E * cf<F>(kLn2));
    }
    template <class F> static M_<F> special(F x) { return fpclass<0x5E>(x); }
    static int rare(const float* x, float* y) { return ln_rare(x, y); }
#if ZOT_EMULATED_AVX512
    // Direct lanes: positive normal values (no rounding named, nothing but precision raised,
    // no lane special).
    static bool direct(vf x) { return positive_within(x, 0x00800000u, 0x7F7FFFFFu); }
#endif
};

struct LnLA : LnTable<kLaC4, kLaC3, kLaC2, kLaC1> {};
struct LnEP : LnTable<kEpC3, kEpC2, kEpC1> {};

#if ZOT_EMULATED_AVX512
// The HA kernel's rounded reciprocal c on direct lanes (positive, biased exponents 2 ... 252)
// without the 14-bit estimate: c = 2^(253 - E) (1 + q/32) as bits, E the biased exponent of x
// and q in 0 ... 32 the estimate's fraction rounded to five bits (32 carrying into the exponent).
// The estimate depends on the significand m in [1, 2) alone and falls with it: q >= s + 1 exactly
// for the significands below kLnHAStep[s], the first significand of each step (all 2^23 of them
// checked). A plain reciprocal estimate e of m lies within 1.5 2^-12 of 1/m, so 64 e is within
// 0.03 of 64/m and of 64 times the 14-bit estimate, and floor(64 e - 31.75) (at most 31 taken) is
// q or q - 1; one comparison with the step settles which. That comparison, m < kLnHAStep[q0], is
// m (q0 + 32.5) - 64 < D, where D = kLnHAStep[q0] (q0 + 32.5) - 64 lies in [-0.001343, 0.002724]
// for every step: the rounded product d = m (q0 + 32.5) - 64 (one rounding, to nearest, which
// keeps every order with the representable bounds below) settles it outside [kLnHAStepLo,
// kLnHAStepHi], and the step table only the vectors with a lane inside.
alignas(64) constexpr float kLnHAStep[32] = {
    hf(0x3FFC1280), hf(0x3FF48A80), hf(0x3FED7400), hf(0x3FE6C400), hf(0x3FE07100), hf(0x3FDA7480), hf(0x3FD4C880), hf(0x3FCF6580),
    hf(0x3FCA4600), hf(0x3FC56680), hf(0x3FC0C200), hf(0x3FBC5280), hf(0x3FB81700), hf(0x3FB40B80), hf(0x3FB02C00), hf(0x3FAC7780),
    hf(0x3FA8E980), hf(0x3FA57F00), hf(0x3FA23780), hf(0x3F9F1280), hf(0x3F9C0980), hf(0x3F992000), hf(0x3F965000), hf(0x3F939B00),
    hf(0x3F90FF00), hf(0x3F8E7900), hf(0x3F8C0800), hf(0x3F89AE80), hf(0x3F876880), hf(0x3F853500), hf(0x3F831380), hf(0x3F810300)};
constexpr float kLnHAStepLo = -0.00135f, kLnHAStepHi = 0.00273f;
constexpr bool steps_within() {
    for (int s = 0; s < 32; ++s) {
        const double D = double(kLnHAStep[s]) * (s + 32.5) - 64.0;  // exact in double
        if (!(D >= double(kLnHAStepLo) && D <= double(kLnHAStepHi))) return false;
    }
    return true;
}
static_assert(steps_within(), "every step's offset lies within the bounds");
// q0 is formed as a float (64 e - 31.75 is positive: its floor is its truncation) and converted
// once, off the path to d. Returns q, and m as a float.
inline vi8 ha_q(vf8 x, vf8& m) {
    const __m256i b = _mm256_castps_si256(x.v);
    const __m256i mi = _mm256_or_si256(_mm256_and_si256(b, k8(0x007FFFFF)), k8(0x3F800000));
    const __m256 mf = _mm256_castsi256_ps(mi);
    m.v = mf;
    const __m256 e = _mm256_rcp_ps(mf);
    const __m256 q0f = _mm256_min_ps(_mm256_round_ps(_mm256_fmsub_ps(e, _mm256_set1_ps(64.0f), _mm256_set1_ps(31.75f)),
                                                     _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC),
                                     _mm256_set1_ps(31.0f));
    const __m256i q0 = _mm256_cvttps_epi32(q0f);
    const __m256 d = _mm256_fmsub_ps(mf, _mm256_add_ps(q0f, _mm256_set1_ps(32.5f)), _mm256_set1_ps(64.0f));
    const __m256 sure = _mm256_cmp_ps(d, _mm256_set1_ps(kLnHAStepLo), _CMP_LT_OQ);   // m below the step
    const __m256 maybe = _mm256_cmp_ps(d, _mm256_set1_ps(kLnHAStepHi), _CMP_LE_OQ);  // m perhaps below it
    __m256i up = _mm256_castps_si256(sure);  // all ones where q = q0 + 1
    if (__builtin_expect(!_mm256_testc_ps(sure, maybe), 0)) up = _mm256_cmpgt_epi32(bits(perm32(kLnHAStep, vi8{q0})).v, mi);
    return {_mm256_sub_epi32(q0, up)};
}
// The table entries by q = 0 ... 32 as pairs: those of q = 32 are the entries of q = 0 (zeros)
// less ln 2 in its two parts, so that k = 126 - E serves every q where c's exponent is one more
// for q = 32: hi - (k + 1) ln2Hi and lo - (k + 1) ln2Lo are the exact values of -ln2Hi - k ln2Hi
// and -ln2Lo - k ln2Lo, each rounded once. (At k = -1, A may be +0 where it was -0; the sums
// s = A + r and s - A, rounded to nearest, are the same either way.)
struct LnHAPairs {
    Pair32 t[33];
    constexpr LnHAPairs() : t() {
        for (int q = 0; q < 32; ++q) t[q] = {sLnHAHiTab[q], sLnHALoTab[q]};
        t[32] = {-kLn2Hi, -kLn2Lo};
    }
};
alignas(64) constexpr LnHAPairs kLnHAPairs{};
static_assert(kLnHAPairs.t[0].a == 0.0f && kLnHAPairs.t[0].b == 0.0f);
#endif

// HA: x times its reciprocal rounded to six significant bits, plus the logarithm of that
// reciprocal from the tables. Each lane takes the fast form when its rounded reciprocal is a
// positive normal number and the slow form (significand and exponent split first) otherwise.
struct LnHA {
    static constexpr char name[4] = {};
    template <class F> static F tail(F r, F A, F B, F s, F t) {
        F e = r - t;
        F q = fma(cf<F>(hf(0xBE800810)), r, cf<F>(hf(0x3EAAB11E)));
        q = fma(q, r, cf<F>(-0.5f));
        F P = fma(q, r * r, B);
        (void)A;
        return s + (P + e);
    }
    // The fast form from r = x c - 1, k the exponent of c and the table entries of c (e.hi() read
    // first).
    template <class F, class Entries> static inline __attribute__((always_inline)) F fast_from(F r, F k, Entries e) {
        F A = fnma(k, cf<F>(kLn2Hi), e.hi());
        F B = fnma(k, cf<F>(kLn2Lo), e.lo());
        F s = A + r;
        return tail(r, A, B, s, s - A);
    }
    // The reciprocal estimate of x rounded to six significant bits.
    template <class F> static F rounded_rcp(F x) {
        return asf((bits(rcp14(x)) + ci<I_<F>>(0x20000)) & ci<I_<F>>(0xFFFC0000));
    }
    template <class F> struct Entries {
        I_<F> j;
        F hi() const { return perm32(sLnHAHiTab, j); }
        F lo() const { return perm32(sLnHALoTab, j); }
    };
    template <class F> static F fast(F x) {
        using I = I_<F>;
#if ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<F, vf8>) return back(front(x)); else
#endif
        {
            F c = rounded_rcp(x);
            I j = srl<18>(bits(c)) & ci<I>(31);
            F k = getexp(c);
            F r = fms_rn(x, c, cf<F>(1.0f));
            return fast_from(r, k, Entries<F>{j});
        }
    }
#if ZOT_EMULATED_AVX512
    // Direct lanes, in two parts (vm_walk.h): the front the steps to q, most of the formula's
    // latency. With x = m 2^(E - 127), E the biased exponent, and c = 2^(126 - E) (1 + q/32),
    // x c = m (1 + q/32)/2: r is formed from m and that factor (bits 126 << 23 plus q << 18, 32
    // carrying into the exponent), the same product; k is 126 - E with the pairs above. Both
    // table entries come from one read of their pair.
    struct Front { vf8 m, k; vi8 q; };
    static Front front(vf8 x) {
        Front f;
        f.q = ha_q(x, f.m);
        f.k = {_mm256_cvtepi32_ps(_mm256_sub_epi32(k8(126), _mm256_srli_epi32(bits(x).v, 23)))};
        return f;
    }
    struct PairEntries {
        vi8 q;
        vf8 h, l;
        vf8 hi() {
            pairs_at(kLnHAPairs.t, q, h, l);
            return h;
        }
        vf8 lo() const { return l; }
    };
    static vf8 back(const Front& f) {
        const vf8 r = fms_rn(f.m, asf(sll<18>(f.q) + vi8{k8(126u << 23)}), cf<vf8>(1.0f));
        return fast_from(r, f.k, PairEntries{f.q, {}, {}});
    }
#endif
    template <class F> static F slow(F x) {
        using I = I_<F>;
        F m = getmant_p5(x);
        F ex = getexp(x);
        F c = roundscale_rn5(rcp14(m));
        I j = srl<18>(bits(c)) & ci<I>(31);
        F E = ex - getexp(c);
        F r = fms(m, c, cf<F>(1.0f));
        F A = fma(E, cf<F>(kLn2Hi), perm32(sLnHAHi2Tab, j));
        F B = fma(E, cf<F>(kLn2Lo), perm32(sLnHALo2Tab, j));
        F s = r + A;
        F t = sel(fpclass<0x5F | 0x80>(x), cf<F>(0.0f), s - A);
        return tail(r, A, B, s, t);
    }
    template <class F> static M_<F> needs_slow(F x) { return fpclass<0xFF>(rounded_rcp(x)); }
    template <class F> static F eval(F x) {
        F y = fast(x);
#if ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<F, vf8>) return y; else  // direct lanes take the fast form only
#endif
        {
            M_<F> s = needs_slow(x);
            if (any(s)) y = sel(s, slow(x), y);
            return y;
        }
    }
    template <class F> static M_<F> special(F x) { return fpclass<0x5F | 0x80>(x); }
    static int rare(const float* x, float* y) { return ln_rare(x, y); }
#if ZOT_EMULATED_AVX512
    // Direct lanes: values in [2^-125, 2^125]. Their rounded reciprocals are positive normal
    // numbers (the fast form in every lane), x c - 1 is zero or far above the smallest normal;
    // no lane is special.
    static bool direct(vf x) { return nearest_precise() && positive_within(x, 0x01000000u, 0x7E000000u); }
#endif
};

}  // namespace

#if ZOT_EMULATED_AVX512
// The HA kernel's direct lanes take direct_split_run's steps with the fronts of the next vector
// started half by half, each after the back of the same half of the vector before it: two halves'
// fronts live at a time instead of four, and each front is written where the one it replaces
// was (the shared form keeps the new fronts beside the old and copies them over). The same reads
// and writes in the same order: the next vector is read before the last one is written.
template <>
__attribute__((noinline)) s64 direct_split_run<LnHA>(const float* src, float* dst, s64 i, s64 n) {
    using K = LnHA;
    if (i + 16 > n) return i;
    vf8 h0{_mm256_loadu_ps(src + i)}, h1{_mm256_loadu_ps(src + i + 8)};
    if (!K::direct(join8(h0, h1))) return i;
    auto f0 = K::front(h0), f1 = K::front(h1);
    for (;;) {  // f0 and f1 are the fronts of the vector at i
        const s64 next = i + 16;
        bool more = next + 16 <= n;
        if (more) {
            h0.v = _mm256_loadu_ps(src + next);
            h1.v = _mm256_loadu_ps(src + next + 8);
            more = K::direct(join8(h0, h1));
        }
        if (!more) {
            _mm256_storeu_ps(dst + i, K::back(f0).v);
            _mm256_storeu_ps(dst + i + 8, K::back(f1).v);
            return next;
        }
        _mm256_storeu_ps(dst + i, K::back(f0).v);
        f0 = K::front(h0);
        _mm256_storeu_ps(dst + i + 8, K::back(f1).v);
        f1 = K::front(h1);
        i = next;
    }
}
#endif

const VmKernelS kScalarLn[3] = {walk_s_scalar<LnLA>, walk_s_scalar<LnHA>, walk_s_scalar<LnEP>};

}  // namespace zot::vm

using namespace zot::vm;

int zot::vm::ln_la(const float* s, float* d, int n) { return walk_s<LnLA>(s, d, n); }
int zot::vm::ln_ha(const float* s, float* d, int n) { return walk_s<LnHA>(s, d, n); }
int zot::vm::ln_ep(const float* s, float* d, int n) { return walk_s<LnEP>(s, d, n); }
const VmKernelS zot::vm::ln_table[3] = {zot::vm::ln_la, zot::vm::ln_ha,
                                                     zot::vm::ln_ep};
