// Single-precision sine, cosine and sine-and-cosine kernels (LA, HA, EP). Arguments up to 10000 in
// magnitude are reduced by the nearest multiple of pi; larger ones modulo 2*pi through a 96-bit
// window of 2/pi and a 256-row angle table.
#include "vecmath_tables.h"
#include "vector/vecmath/vm_walk.h"

namespace zot::vm {
namespace {

using namespace zot::vmtab;

constexpr float kBound = hf(0x461C4000);  // 10000
constexpr float kInvPi = hf(0x3EA2F983), kShift = hf(0x4B400000);
constexpr float kP1 = hf(0x40490FDB), kP2 = hf(0xB3BBBD2E), kP3 = hf(0xA7772CED);
constexpr double kDP1 = hd(0x400921FB54440000ull), kDP2 = hd(0x3D968C234C4C6629ull);
constexpr double kDA3 = hd(0xBFC55554BC836587ull), kDA5 = hd(0x3F8110ED3804CA96ull),
                 kDA7 = hd(0xBF29F6FFEEA73463ull), kDA9 = hd(0x3EC5DBDF0E4C7DEEull);
constexpr float kEA1 = hf(0x3F7FF87C), kEA3 = hf(0xBE29E72F), kEA5 = hf(0x3BF84524);
constexpr float kHalfPi = hf(0x3FC90FDB);
constexpr u32 kSign = 0x80000000u;

// ---- large arguments ---------------------------------------------------------------------------
// The fraction of a turn of |x| (signed by x when `signed_turn`), as r_hi + r_lo and the 8-bit
// index j: the low 64 bits of the 96-bit product of the significand with the window, from 16-bit
// pieces; the products m0*w0 and m1*w5 and the low halves of m0*w1 and m1*w0 are left out, so the
// turn falls short of the exact one by less than 3 units of its last bit.
template <class F, bool signed_turn>
void turn_fraction(F x, F& y_hi, F& y_lo, I_<F>& j) {
    using I = I_<F>;
    const I mk = ci<I>(0xFFFF);
    I xb = bits(x);
    I E = srl<23>(xb) & ci<I>(0xFF);
    I M = (xb & ci<I>(0x007FFFFF)) | ci<I>(0x00800000);
    I row = mul32(E, ci<I>(3));
    I W0 = gatheri(sReductionTab, row), W1 = gatheri(sReductionTab, row + ci<I>(1)),
      W2 = gatheri(sReductionTab, row + ci<I>(2));
    I w5 = srl<16>(W0), w4 = W0 & mk, w3 = srl<16>(W1), w2 = W1 & mk, w1 = srl<16>(W2), w0 = W2 & mk;
    I m1 = srl<16>(M), m0 = M & mk;
    I a2 = mul32(m0, w2), a3 = mul32(m0, w3), a4 = mul32(m0, w4);
    I c32 = srl<16>(mul32(m0, w1)) + srl<16>(mul32(m1, w0)) + (a2 & mk) + mul32(m1, w1);
    I c48 = srl<16>(c32) + srl<16>(a2) + (a3 & mk) + mul32(m1, w2);
    I c64 = srl<16>(c48) + srl<16>(a3) + (a4 & mk) + mul32(m1, w3);
    I c80 = srl<16>(c64) + srl<16>(a4) + (mul32(m0, w5) & mk) + mul32(m1, w4);
    I P0 = sll<16>(c80) + (c64 & mk);
    I P1 = sll<16>(c48) + (c32 & mk);
    I sg = signed_turn ? (xb & ci<I>(kSign)) : ci<I>(0);
    F Fv = asf(sg | ci<I>(0x3F800000) | srl<9>(P0));
    const F sh = cf<F>(49152.0f);
    F S = Fv + sh;
    j = bits(S) & ci<I>(0xFF);
    F rem = Fv - (S - sh);
    I b23 = sg | ci<I>(0x34000000), b46 = sg | ci<I>(0x28800000);
    F mid = asf(b23 | sll<14>(P0 & ci<I>(0x1FF)) | srl<18>(P1)) - asf(b23);
    F lo = asf(b46 | sll<5>(P1 & ci<I>(0x3FFFF))) - asf(b46);
    F r_hi = rem + mid;
    F r_lo = (mid + (rem - r_hi)) + lo;
    const F head = cf<F>(hf(0x40C90FDB)), tl = cf<F>(hf(0xB43BBD2E));
    y_hi = r_hi * head;
    F e0 = fms(r_hi, head, y_hi);
    e0 = fma(tl, r_hi, e0);
    y_lo = fma(head, r_lo, e0);
}

template <class F> void small_poly(F y_hi, F& cm, F& sm) {
    F w = y_hi * y_hi;
    cm = fma(cf<F>(hf(0x3D2AAA7C)), w, cf<F>(-0.5f)) * w;
    sm = (fma(cf<F>(hf(0x3C08885C)), w, cf<F>(hf(0xBE2AAAAB))) * w) * y_hi;
}

// sin (or, with the rotated table, cos) of x beyond the main range.
template <class F> F large_path(F x, const float* tab) {
    using I = I_<F>;
    F y_hi, y_lo, cm, sm;
    I j;
    turn_fraction<F, true>(x, y_hi, y_lo, j);
    small_poly(y_hi, cm, sm);
    I r = sll<2>(j);
    F A = gather(tab, r), B = gather(tab, r + ci<I>(1)), C = gather(tab, r + ci<I>(2)),
      D = gather(tab, r + ci<I>(3));
    F s1 = fma(y_hi, D, B);
    F s2 = fma(A, y_hi, s1);
    F e1 = fma(D, y_hi, B - s1);
    F e2 = fma(A, y_hi, s1 - s2);
    F e = e2 + e1;
    F d = fnma(B, y_hi, A + D);
    F t1 = fma(d, y_lo, C);
    F c = fma(cm, B, t1);
    F f = fma(sm, d, e);
    return s2 + (c + f);
}

// The value of the sine-and-cosine reconstruction for row index j.
template <class F> F sc_value(F y_hi, F y_lo, F cm, F sm, I_<F> j) {
    using I = I_<F>;
    I r = sll<2>(j);
    F A = gather(sSinAngleTab, r), B = gather(sSinAngleTab, r + ci<I>(1)),
      C = gather(sSinAngleTab, r + ci<I>(2)), D = gather(sSinAngleTab, r + ci<I>(3));
    F s1 = fma(y_hi, D, B);
    F cs = A + D;
    F s2 = fma(A, y_hi, s1);
    F e1 = fma(y_hi, D, B - s1);
    F d = fnma(y_hi, B, cs);
    F e2 = fma(A, y_hi, s1 - s2);
    F t1 = fma(y_lo, d, C);
    F t2 = fma(cm, B, t1);
    F t3 = fma(sm, d, t2);
    return s2 + (t3 + (e2 + e1));
}

template <class F> M_<F> beyond(F x) { return mnot(le(andf(x, ci<I_<F>>(0x7FFFFFFF)), cf<F>(kBound))); }
template <class F> M_<F> nonfinite(F x) { return fpclass<0x99>(x); }
#if ZOT_EMULATED_AVX512
// Magnitudes up to 10000. A subnormal lane raises the denormal flag (or, with denormals taken
// as zero, nothing) in the formula's first multiply-add whichever way the vector goes.
inline bool trig_direct(vf x) { return magnitudes_at_most(x, 0x461C4000u); }
#endif


// ---- main range ----------------------------------------------------------------------------------
// a - N pi by the parts of pi, kP1, kP2 and (Steps 3) kP3, each step one fused multiply-add.
template <int Steps, class F> F minus_n_pi(F N, F a) {
    F r = fnma(N, cf<F>(kP1), a);
    r = fnma(N, cf<F>(kP2), r);
    if constexpr (Steps == 3) r = fnma(N, cf<F>(kP3), r);
    return r;
}
// The same in double precision by kDP1 and kDP2.
template <class D> D minus_n_pi_d(D N, D a) { return fnma(N, cd<D>(kDP2), fnma(N, cd<D>(kDP1), a)); }

// The HA polynomial of the reduced argument in double precision: z + z w p(w), w = z^2.
template <class D> D sin_poly_d(D z) {
    D w = z * z;
    D t = fma(cd<D>(kDA9), w, cd<D>(kDA7));
    t = fma(t, w, cd<D>(kDA5));
    t = fma(t, w, cd<D>(kDA3));
    t = t * w;
    return fma(t, z, z);
}

// ---- sine --------------------------------------------------------------------------------------
enum class Cls { LA, HA, EP };

// What the sine and the cosine share: the ordinary formula P::main_path, replaced by the large-argument
// path over P::angles() beyond the bound, and the rare routine for infinities and NaNs.
template <class P> struct TrigWalk {
    template <class F> static F eval(F x) {
        F y = P::main_path(x);
        M_<F> big = beyond(x);
        if (any(big)) y = sel(big, large_path(x, P::angles()), y);
        return y;
    }
    template <class F> static M_<F> special(F x) { return nonfinite(x); }
    static int rare(const float* x, float* y) { return trig_rare(x, y); }
#if ZOT_EMULATED_AVX512
    // Direct lanes: magnitudes up to the bound, where the value is the main formula's (no named
    // rounding in it) and no lane is special.
    static bool direct(vf x) { return trig_direct(x); }
    static vf8 eval(vf8 x) { return P::main_path(x); }
#endif
};

template <Cls C> struct Sin : TrigWalk<Sin<C>> {
    static constexpr char name[4] = {};
    template <class F> static F main_path(F x) {
        using I = I_<F>;
        F a = andf(x, ci<I>(0x7FFFFFFF));
        I s = bits(x) & ci<I>(kSign);
        F t = fma(a, cf<F>(kInvPi), cf<F>(kShift));
        F N = t - cf<F>(kShift);
        I q = sll<31>(bits(t));
        if constexpr (C == Cls::LA) {
            F r = minus_n_pi<3>(N, a);
            F w = r * r;
            F u = xorf(r, q);
            F p = fma(cf<F>(hf(0x362EDEF8)), w, cf<F>(hf(0xB94FB7FF)));
            p = fma(p, w, cf<F>(hf(0x3C088766)));
            p = fma(p, w, cf<F>(hf(0xBE2AAAA6)));
            F v = p * w;
            return xorf(fma(v, u, u), s);
        } else if constexpr (C == Cls::HA) {
            return xorf(narrow(sin_poly_d(minus_n_pi_d(widen(N), widen(a)))), q ^ s);
        } else {
            F r = minus_n_pi<2>(N, a);
            F w = r * r;
            F u = xorf(r, q);
            F g = cf<F>(kEA1) * u;
            F p = fma(cf<F>(kEA5), w, cf<F>(kEA3));
            F v = p * w;
            return xorf(fma(v, u, g), s);
        }
    }
    static const float* angles() { return sSinAngleTab; }
};

// ---- cosine ------------------------------------------------------------------------------------
template <Cls C> struct Cos : TrigWalk<Cos<C>> {
    static constexpr char name[4] = {};
    template <class F> static F main_path(F x) {
        using I = I_<F>;
        F h = x + cf<F>(kHalfPi);
        F t = fma(h, cf<F>(kInvPi), cf<F>(kShift));
        F K = t - cf<F>(kShift);
        I q = sll<31>(bits(t));
        F N = K - cf<F>(0.5f);
        if constexpr (C == Cls::LA) {
            F r = minus_n_pi<3>(N, x);
            F w = r * r;
            F u = xorf(r, q);
            F p = fma(cf<F>(hf(0x362EC335)), w, cf<F>(hf(0xB94FB6CF)));
            p = fma(p, w, cf<F>(hf(0x3C088764)));
            p = fma(p, w, cf<F>(hf(0xBE2AAAA6)));
            F z = w * u;
            return sel(eq(h, cf<F>(kHalfPi)), cf<F>(1.0f), fma(p, z, u));
        } else if constexpr (C == Cls::HA) {
            return xorf(narrow(sin_poly_d(minus_n_pi_d(widen(N), widen(x)))), q);
        } else {
            F r = minus_n_pi<2>(N, x);
            F w = r * r;
            F u = xorf(r, q);
            F g = u * cf<F>(kEA1);
            F p = fma(cf<F>(kEA5), w, cf<F>(hf(0xBE29E73F)));
            F z = u * w;
            return sel(eq(h, cf<F>(kHalfPi)), cf<F>(1.0f), fma(p, z, g));
        }
    }
    static const float* angles() { return sCosAngleTab; }
};

// ---- sine and cosine ---------------------------------------------------------------------------
template <Cls C> struct SinCos {
    static constexpr char name[4] = {};
    template <class F> static F poly9(F z) {
        F w = z * z;
        F t = fma(cf<F>(hf(0x362EC335)), w, cf<F>(hf(0xB94FB6CF)));
        t = fma(t, w, cf<F>(hf(0x3C088768)));
        t = fma(t, w, cf<F>(hf(0xBE2AAAA7)));
        t = t * w;
        return fma(t, z, z);
    }
    template <class F> static F poly5(F z) {
        F w = z * z;
        F t = fma(cf<F>(kEA5), w, cf<F>(kEA3));
        t = t * w;
        return fma(t, z, z * cf<F>(kEA1));
    }
    template <class F> static void main_path(F x, F& sn, F& cs) {
        using I = I_<F>;
        F a = andf(x, ci<I>(0x7FFFFFFF));
        I sx = bits(x) & ci<I>(kSign);
        F s = fma(a, cf<F>(kInvPi), cf<F>(kShift));
        F n = s - cf<F>(kShift);
        I q = sll<31>(bits(s));
        if constexpr (C == Cls::HA) {
            using D = D_<F>;
            D r = minus_n_pi_d(widen(n), widen(a));
            D v = r - xsign(cd<D>(1.5707963267948966), r);
            sn = xorf(narrow(sin_poly_d(r)), q ^ sx);
            D pv = xsign(sin_poly_d(v), r);
            cs = xorf(narrow(pv * cd<D>(-1.0)), q);
        } else {
            F r = minus_n_pi<2>(n, a);
            I sr = bits(r) & ci<I>(kSign);
            F h = orf(cf<F>(0.5f), sr);
            I c = sr ^ ci<I>(kSign) ^ q;
            F m = n + h;
            F v = minus_n_pi<2>(m, a);
            if constexpr (C == Cls::LA) {
                F u = xorf(fnma(n, cf<F>(kP3), r), q);
                v = xorf(fnma(m, cf<F>(kP3), v), c);
                sn = xorf(poly9(u), sx);
                cs = poly9(v);
            } else {
                F u = xorf(r, q);
                v = xorf(v, c);
                sn = xorf(poly5(u), sx);
                cs = poly5(v);
            }
            cs = sel(eq(x, cf<F>(0.0f)), cf<F>(1.0f), cs);
        }
    }
    template <class F> static void eval(F x, F& sn, F& cs) {
        main_path(x, sn, cs);
        M_<F> big = beyond(x);
        if (any(big)) {
            using I = I_<F>;
            F a = andf(x, ci<I>(0x7FFFFFFF));
            F y_hi, y_lo, cm, sm;
            I j;
            turn_fraction<F, false>(a, y_hi, y_lo, j);
            small_poly(y_hi, cm, sm);
            F ls = xorf(sc_value(y_hi, y_lo, cm, sm, j), bits(x) & ci<I>(kSign));
            F lc = sc_value(y_hi, y_lo, cm, sm, (j + ci<I>(64)) & ci<I>(0xFF));
            sn = sel(big, ls, sn);
            cs = sel(big, lc, cs);
        }
    }
    template <class F> static M_<F> special(F x) { return nonfinite(x); }
#if ZOT_EMULATED_AVX512
    static bool direct(vf x) { return trig_direct(x); }
    static void eval(vf8 x, vf8& sn, vf8& cs) { main_path(x, sn, cs); }
#endif
    static int rare(const float* px, float* s, float* c) {
        float x = *px;
        if (x != x) { *s = *c = x * x; return 0; }
        if (fpclass<0x18>(x)) {
            volatile float zero = 0.0f;
            *s = *c = x * zero;
            return kVmDomain;
        }
        return 0;
    }
};

}  // namespace

const VmKernelS kScalarSin[3] = {walk_s_scalar<Sin<Cls::LA>>, walk_s_scalar<Sin<Cls::HA>>,
                                 walk_s_scalar<Sin<Cls::EP>>};
const VmKernelS kScalarCos[3] = {walk_s_scalar<Cos<Cls::LA>>, walk_s_scalar<Cos<Cls::HA>>,
                                 walk_s_scalar<Cos<Cls::EP>>};
const VmKernelS2 kScalarSinCos[3] = {walk_s2_scalar<SinCos<Cls::LA>>, walk_s2_scalar<SinCos<Cls::HA>>,
                                     walk_s2_scalar<SinCos<Cls::EP>>};

}  // namespace zot::vm

using namespace zot::vm;

int zot::vm::sin_la(const float* s, float* d, int n) { return walk_s<Sin<Cls::LA>>(s, d, n); }
int zot::vm::sin_ha(const float* s, float* d, int n) { return walk_s<Sin<Cls::HA>>(s, d, n); }
int zot::vm::sin_ep(const float* s, float* d, int n) { return walk_s<Sin<Cls::EP>>(s, d, n); }
const VmKernelS zot::vm::sin_table[3] = {zot::vm::sin_la, zot::vm::sin_ha,
                                                      zot::vm::sin_ep};

int zot::vm::cos_la(const float* s, float* d, int n) { return walk_s<Cos<Cls::LA>>(s, d, n); }
int zot::vm::cos_ha(const float* s, float* d, int n) { return walk_s<Cos<Cls::HA>>(s, d, n); }
int zot::vm::cos_ep(const float* s, float* d, int n) { return walk_s<Cos<Cls::EP>>(s, d, n); }
const VmKernelS zot::vm::cos_table[3] = {zot::vm::cos_la, zot::vm::cos_ha,
                                                      zot::vm::cos_ep};

int zot::vm::sincos_la(const float* s, float* d1, float* d2, int n) {
    return walk_s2<SinCos<Cls::LA>>(s, d1, d2, n);
}
int zot::vm::sincos_ha(const float* s, float* d1, float* d2, int n) {
    return walk_s2<SinCos<Cls::HA>>(s, d1, d2, n);
}
int zot::vm::sincos_ep(const float* s, float* d1, float* d2, int n) {
    return walk_s2<SinCos<Cls::EP>>(s, d1, d2, n);
}
const VmKernelS2 zot::vm::sincos_table[3] = {zot::vm::sincos_la,
                                                          zot::vm::sincos_ha,
                                                          zot::vm::sincos_ep};
