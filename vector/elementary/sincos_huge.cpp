// Sine and cosine of arguments of magnitude 90112 and more, reduced modulo pi/4 in x87 extended
// precision (64-bit significand): below 2^30 by a multiple of pi/4 split into exactly representable
// pieces, above by the stored bits of 4/pi (a multi-word product).
#include <immintrin.h>

#include <cstring>

#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

typedef long double ext;

struct ExtParts { std::uint64_t m; std::uint16_t se; };
ExtParts parts_of(ext v) {
    unsigned char b[sizeof(ext)];
    std::memcpy(b, &v, sizeof v);
    ExtParts p;
    std::memcpy(&p.m, b, 8);
    std::memcpy(&p.se, b + 8, 2);
    return p;
}

constexpr double kPi4Inv = f64_of(0x3FF45F306DC9C883u);
constexpr double kPi4x3[3] = {f64_of(0xBFE921FB54443000u), f64_of(0x3D373DCB3B39A000u),
                          f64_of(0xBA845C06E0E68948u)};
constexpr double kPi4x4[4] = {f64_of(0xBFE921FB54400000u), f64_of(0xBDC0B4611A600000u),
                          f64_of(0xBB93198A2E000000u), f64_of(0xB96B839A252049C1u)};
constexpr double kOnes[2] = {1.0, -1.0};
constexpr double kZeroNone[2] = {0.0, -1.0};
constexpr double kPi04[2] = {f64_of(0x3FE921FB54400000u), f64_of(0x3DC0B4611A626331u)};
constexpr double kTwo12H = f64_of(0x40B8000000000000u);  // 6144
constexpr double kScale = f64_of(0x3260000000000000u);   // 2^-217

struct Coef { std::uint16_t se; std::uint64_t m; };
constexpr Coef kSP[8] = {{0xBFFC, 0xAAAAAAAAAAAAAAABu}, {0x3FF8, 0x8888888888888887u},
                     {0xBFF2, 0xD00D00D00D00C527u}, {0x3FEC, 0xB8EF1D2AB61645F6u},
                     {0xBFE5, 0xD7322B3F3997825Bu}, {0x3FDE, 0xB0922FDA8BB4BF33u},
                     {0xBFD6, 0xD73E29EFED1A44A6u}, {0x3FCE, 0xC92162A1307F8610u}};
constexpr Coef kCP[8] = {{0xBFFE, 0x8000000000000000u}, {0x3FFA, 0xAAAAAAAAAAAAAAA5u},
                     {0xBFF5, 0xB60B60B60B609C2Fu}, {0x3FEF, 0xD00D00D00CACF024u},
                     {0xBFE9, 0x93F27DBB3F6503FEu}, {0x3FE2, 0x8F76C698ADEED84Du},
                     {0xBFDA, 0xC9C9EA36FE79DABAu}, {0x3FD2, 0xD58507CE0BA03AC6u}};

// Each coefficient as the sum of two doubles: the high 53 bits of its significand and the low 11,
// both exact. Their sum is the coefficient exactly (in every rounding mode), formed by a load and
// an addition from memory: a load of an extended value from memory is several times slower.
struct Split { double hi, lo; };
constexpr Split split_of(Coef c) {
    const std::uint64_t sign = std::uint64_t(c.se >> 15) << 63;
    const int E = (c.se & 0x7FFF) - 16383;
    const double hi = f64_of(sign | (std::uint64_t(E + 1023) << 52) | ((c.m >> 11) & ((std::uint64_t(1) << 52) - 1)));
    const std::uint64_t L = c.m & 0x7FF;
    if (L == 0) return {hi, 0.0};
    const int p = 63 - __builtin_clzll(L);
    return {hi, f64_of(sign | (std::uint64_t(E - 63 + p + 1023) << 52) | ((L << (52 - p)) & ((std::uint64_t(1) << 52) - 1)))};
}
// kNeg: the coefficients' negations, split alike.
template <const Coef* K, bool kNeg = false>
struct SplitTable {
    Split v[8];
    constexpr SplitTable() : v{} {
        for (int i = 0; i < 8; ++i) v[i] = split_of(Coef{static_cast<std::uint16_t>(K[i].se ^ (kNeg ? 0x8000 : 0)), K[i].m});
    }
};
constexpr SplitTable<kSP> kSPs;
constexpr SplitTable<kCP> kCPs;
constexpr SplitTable<kCP, true> kCPsNeg;
inline ext sp(int i) { return static_cast<ext>(kSPs.v[i].hi) + kSPs.v[i].lo; }
inline ext cp(int i) { return static_cast<ext>(kCPs.v[i].hi) + kCPs.v[i].lo; }

// Extended value with the low `bits` bits of the significand cleared. The value goes to memory
// and back once: its significand and sign/exponent are read with the sizes and at the offsets
// where they were stored, and the new value is written by one 16-byte store that the reload finds
// whole (a load pieced from several stores, or reaching past one, waits for them to reach the
// cache).
inline ext cut(ext v, int bits) {
    alignas(16) unsigned char b[16];
    const std::uint64_t keep = ~((std::uint64_t(1) << bits) - 1);
    std::uint64_t m;
    std::uint32_t se;
    __m128i x;
    ext r;
    __asm__("fstpt (%[p])\n\t"
            "movq (%[p]), %[m]\n\t"
            "andq %[keep], %[m]\n\t"
            "movzwl 8(%[p]), %[se]\n\t"
            "vmovq %[m], %[x]\n\t"
            "vpinsrw $4, %[se], %[x], %[x]\n\t"
            "vmovdqa %[x], (%[p])\n\t"
            "fldt (%[p])"
            : "=t"(r), [m] "=&r"(m), [se] "=&r"(se), [x] "=&x"(x)
            : "0"(v), [p] "r"(b), [keep] "r"(keep)
            : "memory");
    return r;
}

// The two chains of a polynomial in w = z^2 with the coefficients K (Split pairs at %[K]):
// E = ((K6 w + K4) w + K2) w + K0 and O = ((K7 w + K5) w + K3) w + K1, from [w, ...] to
// [E, O, w, ...], each coefficient formed as hi + lo.
#define ZOT_K(i) "fldl " #i "*16(%[K])\n\tfaddl " #i "*16+8(%[K])\n\t"
#define ZOT_CHAINS                                                                          \
    ZOT_K(6) "fmul %%st(1), %%st\n\t"         /* e = K6 w */                                \
    ZOT_K(7) "fmul %%st(2), %%st\n\t"         /* o = K7 w, e, w */                          \
    ZOT_K(5) "faddp %%st, %%st(1)\n\t"        /* o + K5 */                                  \
    "fxch %%st(1)\n\t"                                                                      \
    ZOT_K(4) "faddp %%st, %%st(1)\n\t"        /* e + K4, o, w */                            \
    "fmul %%st(2), %%st\n\tfxch %%st(1)\n\tfmul %%st(2), %%st\n\t" /* o w, e w, w */        \
    ZOT_K(3) "faddp %%st, %%st(1)\n\t"                                                      \
    "fxch %%st(1)\n\t"                                                                      \
    ZOT_K(2) "faddp %%st, %%st(1)\n\t"        /* e, o, w */                                 \
    "fmul %%st(2), %%st\n\tfxch %%st(1)\n\tfmul %%st(2), %%st\n\t" /* o w, e w, w */        \
    ZOT_K(1) "faddp %%st, %%st(1)\n\t"                                                      \
    "fxch %%st(1)\n\t"                                                                      \
    ZOT_K(0) "faddp %%st, %%st(1)\n\t"        /* E, O, w */

// With z = r^2 and w = z^2: s*r + (z*E + w*O)*(s*r) for the sine coefficients,
// (w*O + z*E)*s + s for the cosine coefficients; s is +1 or -1. The operations of the written
// formulas on the x87 stack (the compiler spills the values otherwise).
inline ext sin_poly(ext r, const double* s) {
    ext v;
    __asm__("fld %%st(0)\n\tfmul %%st(1), %%st\n\t"  // z, r
            "fld %%st(0)\n\tfmul %%st(1), %%st\n\t"  // w, z, r
            ZOT_CHAINS                               // E, O, w, z, r
            "fmul %%st(3), %%st\n\t"                 // z E
            "fxch %%st(1)\n\tfmul %%st(2), %%st\n\t" // w O, z E, w, z, r
            "faddp %%st, %%st(1)\n\t"                // Y, w, z, r
            "fxch %%st(3)\n\t"                       // r, w, z, Y
            "fmull %[s]\n\t"                         // s r
            "fstp %%st(1)\n\tfstp %%st(1)\n\t"       // s r, Y
            "fmul %%st, %%st(1)\n\t"                 // s r, Y s r
            "faddp %%st, %%st(1)"
            : "=t"(v)
            : "0"(r), [K] "r"(kSPs.v), [s] "m"(*s)
            : "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    return v;
}
// In the modes that round a negation to the negation of the rounded value (to nearest and toward
// zero), X s is formed by the chains from the coefficients times s (each of their roundings that of
// the value times s), and s + X s with no product by s; in the other two, as written.
#define ZOT_COS_POLY(SIGN)                                                                   \
    __asm__("fmul %%st(0), %%st\n\t"                 /* z */                                 \
            "fld %%st(0)\n\tfmul %%st(1), %%st\n\t"  /* w, z */                              \
            ZOT_CHAINS                               /* E, O, w, z */                        \
            "fmul %%st(3), %%st\n\t"                 /* z E */                               \
            "fxch %%st(1)\n\tfmul %%st(2), %%st\n\t" /* w O, z E, w, z */                    \
            "faddp %%st, %%st(1)\n\t"                /* X, w, z */                           \
            "fstp %%st(1)\n\tfstp %%st(1)\n\t"       /* X */                                 \
            SIGN                                                                             \
            "faddl %[s]"                                                                     \
            : "=t"(v)                                                                        \
            : "0"(r), [K] "r"(K), [s] "m"(*s)                                                \
            : "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)")
inline ext cos_poly(ext r, unsigned neg, bool symmetric) {
    ext v;
    const double* s = &kOnes[neg];
    if (symmetric) {
        const Split* K = neg ? kCPsNeg.v : kCPs.v;
        ZOT_COS_POLY("");
    } else {
        const Split* K = kCPs.v;
        ZOT_COS_POLY("fmull %[s]\n\t");
    }
    return v;
}
#undef ZOT_COS_POLY
#undef ZOT_CHAINS
#undef ZOT_K

// The tail of the reduction of a double argument, in units of 2^-g for a g of the caller's: from
// S = F + Tj1*xl (an integer, 64-bit at most, which the caller forms), the groups Tj[0..7] = T[j..j+7],
// x = {xh, xl} (doubles) and c = {P0, P1, 6144} (P0 and P1 scaled by 2^-g, so that the products
// with them leave the units), the terms
//   xh*Tj2, Tj2*xl, xh*Tj3, Tj3*xl, xh*Tj4, Tj4*xl + xh*Tj5, Tj5*xl + Tj6*xh, xl*Tj6 + xh*Tj7
// added to h = S one by one with each addition's rounding error (h - s) + b summed in t, then
// hs = h + t, t' = t - (hs - h), u2 = P0*hs, u1 = P0*t' + P1*q with q = t' + hs, v = u2 + u1,
// c = 6144*v, w = (v + c) - c, d = (u2 - w) + u1 rounded to a double (stored at *dlo), and
// w + d returned. Every operation is the one written, in extended precision, on the x87 stack
// throughout (the compiler's allocation of these values spills extended values to memory and
// back); some additions and products take their operands in the other order, which gives the same
// value, so that a copy is made of the operand that is ready first. The first error is stored as
// it is: t starts at zero and 0 + y is y in every rounding mode (y is never a negative zero in a
// mode other than downward: b is never -0).
// S stands for the first step of the chain F + Tj1*xl: that sum is exact (below 2^63 in these
// units), so its error is a zero, +0 in every mode but downward and -0 there, as is the next
// step's error where that step is exact; adding the one zero to the other leaves the second, and
// the first step adds nothing else to t.
// q = t' + hs is hs, and the addition is left out. With |t| at most |h|/2, hs - h is exact
// (Sterbenz), so t' is the rounding of the exact error e = h + t - hs, which lies between 0 and e:
// e itself where rounding to nearest (the error of a sum rounded to nearest is a 64-bit number),
// and a rounding toward zero of it otherwise (downward e >= 0, upward e <= 0). So hs + t' lies
// between hs and h + t, and rounds to hs as both do. In units of one multiple of pi/4, |h| is at
// least 2^-61.5 (the least distance of a double times 4/pi from an integer, from the convergents
// of 2^(e-52) 4/pi below 2^53 for e from 30 to 1023) and |t| below 2^-60 |h| + 2^-69: the sums
// after the second are at most |h| + 3 2^-sh (sh >= 11; the terms after xh*Tj2 are below
// 2^(1-sh) together), the second step's error is exact, and each later error is at most 2^-62 of
// its sum and term.
inline ext sum_tail(const std::int64_t& S, const std::uint64_t* Tj, const double* x, const double* c, double* dlo) {
    ext r;
#define ZOT_STEP                                                                   \
    "fld %%st(0)\n\t"          /* b, b, h, t */                                    \
    "fadd %%st(2), %%st\n\t"   /* s = b + h */                                     \
    "fxch %%st(2)\n\t"         /* h, b, s, t */                                    \
    "fsub %%st(2), %%st\n\t"   /* h - s */                                         \
    "faddp %%st, %%st(1)\n\t"  /* y = (h - s) + b, s, t */                         \
    "faddp %%st, %%st(2)\n\t"  /* s, t + y */
    __asm__(
        // Step 1: h = S, b = xh*Tj2, t = y.
        "fildll %[S]\n\t"
        "fldl 16(%[T])\n\t"
        "fmull 0(%[x])\n\t"
        "fld %%st(0)\n\t"
        "fadd %%st(2), %%st\n\t"
        "fxch %%st(2)\n\t"
        "fsub %%st(2), %%st\n\t"
        "faddp %%st, %%st(1)\n\t"
        "fxch %%st(1)\n\t"
        "fldl 16(%[T])\n\tfmull 8(%[x])\n\t" ZOT_STEP
        "fldl 24(%[T])\n\tfmull 0(%[x])\n\t" ZOT_STEP
        "fldl 24(%[T])\n\tfmull 8(%[x])\n\t" ZOT_STEP
        "fldl 32(%[T])\n\tfmull 0(%[x])\n\t" ZOT_STEP
        "fldl 32(%[T])\n\tfmull 8(%[x])\n\tfldl 40(%[T])\n\tfmull 0(%[x])\n\tfaddp %%st, %%st(1)\n\t" ZOT_STEP
        "fldl 40(%[T])\n\tfmull 8(%[x])\n\tfldl 48(%[T])\n\tfmull 0(%[x])\n\tfaddp %%st, %%st(1)\n\t" ZOT_STEP
        "fldl 48(%[T])\n\tfmull 8(%[x])\n\tfldl 56(%[T])\n\tfmull 0(%[x])\n\tfaddp %%st, %%st(1)\n\t" ZOT_STEP
        // hs = h + t, t' = t - (hs - h).
        "fld %%st(0)\n\t"
        "fadd %%st(2), %%st\n\t"   // hs, h, t
        "fld %%st(1)\n\t"
        "fsubr %%st(1), %%st\n\t"  // hs - h, hs, h, t
        "fsubr %%st(3), %%st\n\t"  // t', hs, h, t
        "fstp %%st(3)\n\t"         // hs, h, t'
        "fstp %%st(1)\n\t"         // hs, t'
        // u1 = P0*t' + P1*q, u2 = P0*hs, with q = hs + t', which is hs.
        "fld %%st(0)\n\t"          // hs, hs, t'
        "fmull 8(%[c])\n\t"
        "fxch %%st(2)\n\t"         // t', hs, P1*q
        "fmull 0(%[c])\n\t"
        "faddp %%st, %%st(2)\n\t"  // hs, u1
        "fmull 0(%[c])\n\t"        // u2, u1
        // v = u2 + u1, c = 6144*v, w = (v + c) - c.
        "fld %%st(0)\n\t"
        "fadd %%st(2), %%st\n\t"   // v, u2, u1
        "fldl 16(%[c])\n\t"
        "fmul %%st(1), %%st\n\t"   // c, v, u2, u1
        "fadd %%st, %%st(1)\n\t"   // c, v + c, u2, u1
        "fsubr %%st(1), %%st\n\t"  // w, v + c, u2, u1
        "fstp %%st(1)\n\t"         // w, u2, u1
        // d = (u2 - w) + u1 as a double; w + d.
        "fld %%st(1)\n\t"
        "fsub %%st(1), %%st\n\t"   // u2 - w, w, u2, u1
        "faddp %%st, %%st(3)\n\t"  // w, u2, d
        "fstp %%st(1)\n\t"         // w, d
        "fxch %%st(1)\n\t"
        "fstpl (%[d])\n\t"
        "faddl (%[d])"
        : "=t"(r)
        : [S] "m"(S), [T] "r"(Tj), [x] "r"(x), [c] "r"(c), [d] "r"(dlo)
        : "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory");
#undef ZOT_STEP
    return r;
}

// The groups of 4/pi as 31-bit integers: T[i] = t[i] * 2^(218 - 31i).
struct IntGroups {
    std::uint32_t t[40];
    constexpr IntGroups() : t{} {
        for (int i = 1; i < 40; ++i) {
            const std::uint64_t b = four_over_pi_31d[i];
            const std::uint64_t m = (b & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
            const int sh = static_cast<int>((b >> 52) & 0x7FF) - 1023 - 270 + 31 * i;
            t[i] = static_cast<std::uint32_t>(sh >= 0 ? m << sh : m >> -sh);
        }
    }
};
constexpr IntGroups kGroups31;

// The reduction of an extended X = 2^e * m of at least 2^30, given Xs = X * 2^-217 and xh, Xs with
// the low 32 bits of its significand cleared, by the groups T of 4/pi as extended values.
inline int reduce_pi(int e, ext Xs, ext xh, int offset, double* out, const long double* T) {
    ext xl = Xs - xh;
    int k = (e - 34) / 31;
    int rem = (e - 34) - 31 * k;
    ext S = 0, C = 0;
    int j = k;
    if (rem >= 17) {
        ext P = T[k + 1] * xh + T[k] * xl;
        ext E = (T[k] * xl - P) + T[k + 1] * xh;
        ext Q = cut(P + E, 24);
        S = P - Q;
        C = E;
        j = k + 1;
    }
    ext U = S + T[j] * xl;
    ext H = U + xh * T[j + 1];
    ext L = xh * T[j + 1] + ((U + C) - H);
    ext A = ((H + L) + T[j + 1] * xl) + xh * T[j + 2];
    // The integer part of A (non-negative, below 2^63) by truncation: by the truncating conversion,
    // and for any other A (never met) from the 64-bit significand.
    ext N;
    std::uint64_t Ni;
    if ((A >= static_cast<ext>(0) && A < static_cast<ext>(9223372036854775808.0))) {
        const std::int64_t t = static_cast<std::int64_t>(A);
        Ni = static_cast<std::uint64_t>(t);
        N = static_cast<ext>(t);
    } else {
        ExtParts p = parts_of(A);
        int ea = static_cast<int>(p.se & 0x7FFF) - 16383;
        if (ea < 0) { Ni = 0; N = 0; }
        else {
            Ni = ea >= 63 ? p.m : p.m >> (63 - ea);
            N = ea >= 63 ? A : cut(A, 63 - ea);
        }
    }
    int n = static_cast<int>(static_cast<std::uint32_t>(Ni)) + offset;
    ext F = (L + (H - N)) + static_cast<ext>(kZeroNone[n & 1]);
    // The remaining terms, each addition's rounding error carried in t.
    ext terms[9] = {T[j + 1] * xl,
                    xh * T[j + 2],
                    T[j + 2] * xl,
                    xh * T[j + 3],
                    T[j + 3] * xl,
                    xh * T[j + 4],
                    T[j + 4] * xl + xh * T[j + 5],
                    T[j + 5] * xl + T[j + 6] * xh,
                    xl * T[j + 6] + xh * T[j + 7]};
    ext h = F, t = 0;
    for (ext b : terms) {
        ext s = h + b;
        t += (h - s) + b;
        h = s;
    }
    ext hs = h + t;
    t = t - (hs - h);
    h = hs;
    ext P0 = kPi04[0], P1 = kPi04[1];
    ext u2 = P0 * h;
    ext u1 = P0 * t + P1 * (t + h);
    ext v = u2 + u1;
    ext c = kTwo12H * v;
    ext w = (v + c) - c;
    out[0] = static_cast<double>(w);
    out[1] = static_cast<double>((u2 - w) + u1);
    return n;
}

// v rounded to 64 significant bits in the x87 rounding mode rc (the control word's bits 10 and 11);
// v is not negative, so rounding down and toward zero are both truncation.
inline unsigned __int128 round64(unsigned __int128 v, unsigned rc) {
    const std::uint64_t hi = static_cast<std::uint64_t>(v >> 64);
    if (hi == 0) return v;
    const int d = 64 - __builtin_clzll(hi);  // bits below the 64 kept
    const unsigned __int128 one = 1;
    unsigned __int128 add = 0;
    if (rc == 0) add = (one << (d - 1)) - 1 + ((v >> d) & 1);  // to nearest, ties to even
    else if (rc == 2) add = (one << d) - 1;                     // upward
    return ((v + add) >> d) << d;
}

// k, b and sh of each exponent e from 30 to 1023 (and 1024, that of infinities and NaNs, which the
// entries answer themselves), read by one load.
struct ExpSplit { std::uint8_t k, b, sh, pad; };
struct ExpSplits {
    ExpSplit v[1025];
    constexpr ExpSplits() : v{} {
        for (int e = 30; e <= 1024; ++e) {
            const int k = (e - 34) / 31, rem = (e - 34) - 31 * k, b = rem >= 17;
            v[e] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(27 - rem + 31 * b), 0};
        }
    }
};
constexpr ExpSplits kExpSplits;

// The reduction of a double a of at least 2^30 (exponent e = 34 + 31k + rem, significand
// m = mh 2^21 + ml with mh of 32 bits and ml of 21), rc the x87 rounding mode: reduce_pi's steps
// for a double up to F, and the tail's first step, in integers, then the rest of its tail on the
// x87 stack. With t the 31-bit groups,
// xh = mh 2^(e-248) and xl = ml 2^(e-269), the products xh T[i] = t[i] mh 2^(rem+4+31(k-i)) and
// xl T[i] = t[i] ml 2^(rem-17+31(k-i)) have at most 63 and 52 bits; with b = 1 where rem >= 17
// (j = k + b) and sh = 27 - rem + 31b, in units of 2^-sh:
//   I  = t[k] ml 2^10 + t[k+1] mh (P of reduce_pi), S' its bits below the 24th from its top
//        (S = P - cut(P, 24)) where b = 1, and 0 where b = 0,
//   H  = S' 2^31 + t[j] ml 2^10 + t[j+1] mh, below 2^64: S + xl T[j] + xh T[j+1] exactly,
//   A  = round64(round64(H + t[j+1] ml 2^-21) + t[j+2] mh 2^-31)   (the x87 roundings of A),
//   N  = A 2^-sh truncated, n = N mod 2^32, F = Fi = H - N 2^sh - (n & 1) 2^sh.
// H is below 2^(rem+37) <= 2^53 where b = 0 and below 2^(rem+6) otherwise, and A below 2^54, so
// each rounding of A moves it by at most 2^-10 and A is within 2^-9 of V = H + W 2^-31 with
// W = t[j+1] ml 2^10 + t[j+2] mh. Where V's fraction down to H's unit is between 2/512 and
// 510/512 (with W's low bits, below 510/512 + 2^-11), A lies strictly between V's integer part and
// the next integer, and N is V's integer part; otherwise (about one argument in 128) the two
// roundings are made as the x87 unit makes them (round64). F + xl T[j+1] = (Fi 2^21 + t[j+1] ml)
// 2^-(sh+21) is the tail's first sum, exact in 64 bits; the tail runs in units of 2^-(sh+21) (xh,
// xl, P0 and P1 scaled by powers of two, exactly: every rounding gives the value it gave unscaled)
// and starts from that integer, loaded exactly. Where the sum is zero the x87 step made it -0 in
// the downward mode (F = -xl T[j+1] nonzero), these steps +0: its sign reaches only the next step,
// which adds xh T[j+2], never zero, to it.

inline __attribute__((always_inline)) int reduce_pi_of(double a, unsigned rc, double* out, ext* head) {
    const std::uint64_t bits = u64_of(a);
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const std::uint64_t mh = m >> 21, ml = m & ((std::uint64_t(1) << 21) - 1);
    const ExpSplit split = kExpSplits.v[e];
    const int k = split.k, b = split.b, sh = split.sh;
    const std::uint32_t* tk = kGroups31.t + k;
    const std::uint32_t* tj = tk + b;
    const std::uint64_t I = ((std::uint64_t(tk[0]) * ml) << 10) + std::uint64_t(tk[1]) * mh;
    const int z = __builtin_clzll(I);
    // S' with no branch on b (rem falls on either side of 17 from one argument to the next).
    const int cutbits = z < 24 ? 24 - z : 0;
    const std::uint64_t low = I & ((std::uint64_t(1) << cutbits) - 1) & (0 - static_cast<std::uint64_t>(b));
    const std::uint64_t Hi = (low << 31) + ((std::uint64_t(tj[0]) * ml) << 10) + std::uint64_t(tj[1]) * mh;
    const std::uint64_t W = ((std::uint64_t(tj[1]) * ml) << 10) + std::uint64_t(tj[2]) * mh;
    const std::uint64_t Hs = Hi + (W >> 31);  // V in units of 2^-sh, its bits below them dropped
    std::uint64_t N = Hs >> sh;
    // N + (n & 1) (N rounded up to even) in units of 2^-sh: Hs + 2^sh with its low sh + 1 bits
    // cleared, modulo 2^64.
    std::uint64_t Ne = (Hs + (std::uint64_t(1) << sh)) & (std::uint64_t(0) - (std::uint64_t(2) << sh));
    if (__builtin_expect(((Hs << (64 - sh)) >> 55) - 2 >= 508, 0)) {  // the fraction's top 9 bits not in [2, 509]
        const unsigned __int128 A1 = round64((static_cast<unsigned __int128>(Hi) << 31) + ((std::uint64_t(tj[1]) * ml) << 10), rc);
        N = static_cast<std::uint64_t>(round64(A1 + std::uint64_t(tj[2]) * mh, rc) >> (sh + 31));
        Ne = ((N + 1) & ~std::uint64_t(1)) << sh;
    }
    const int n = static_cast<int>(static_cast<std::uint32_t>(N));
    // S = F + xl T[j+1] in units of 2^-(sh+21): Fi 2^21 + t[j+1] ml with Fi = Hi - Ne, below 2^63 in
    // magnitude (|Fi| is below 2^sh (1 + 2^-9) + 2^33 and sh at most 41), formed modulo 2^64.
    const std::int64_t S = static_cast<std::int64_t>((Hi << 21) + std::uint64_t(tj[1]) * ml - (Ne << 21));
    // xh: a without its low 21 bits, times 2^(sh+21-217) by its exponent field; xl = ml 2^(e-269+sh+21);
    // P0 and P1 times 2^-(sh+21). All are normal.
    const std::uint64_t g = static_cast<std::uint64_t>(sh + 21) << 52;
    alignas(16) double xv[2] = {f64_of((bits & ~((std::uint64_t(1) << 21) - 1)) - (std::uint64_t(217) << 52) + g),
                                static_cast<double>(static_cast<std::int64_t>(ml)) *
                                    f64_of((static_cast<std::uint64_t>(e - 269 + 1023) << 52) + g)};
    alignas(16) const double c[3] = {f64_of(u64_of(kPi04[0]) - g), f64_of(u64_of(kPi04[1]) - g), kTwo12H};
    *head = sum_tail(S, four_over_pi_31d + k + b, xv, c, &out[1]);
    out[0] = 0;
    return n;
}

}  // namespace

int zot::elem::reduce_pi_kernel(long double X, int offset, double* out) {
    const int e = static_cast<int>(parts_of(X).se & 0x7FFF) - 16383;
    const ext Xs = X * static_cast<ext>(kScale);
    return reduce_pi(e, Xs, cut(Xs, 32), offset, out, four_over_pi_31l);
}

namespace {

// The kernel, inlined in each entry below, so that the cosine's and the sine's entries are laid out
// for their one selection.
inline __attribute__((always_inline)) void sincos_huge(double x, double* out, int sel) {
    // The arithmetic below runs with the 64-bit significand in the caller's rounding mode; the
    // precision is changed (and changed back) only when the caller has a narrower one.
    // The word is read and written in place (a call would move x out of its register and back).
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t saved = cw;
    const bool widen = (saved & 0x300) != 0x300;
    if (widen) {
        const std::uint16_t wide = saved | 0x300;
        __asm__ volatile("fldcw %0" : : "m"(wide) : "memory");
    }
    __asm__ volatile("" : "+x"(x) : : "memory");  // nothing of x is computed before this point
    double a = f64_of(u64_of(x) & 0x7FFFFFFFFFFFFFFFu);
    unsigned neg = static_cast<unsigned>(u64_of(x) >> 63);
    int n;
    ext r;
    if ((u64_of(a) >> 32) < 0x41D00000u) {
        double y = a * kPi4Inv;
        n = static_cast<int>(y);  // y is below 2^31
        ext m = static_cast<ext>((n + 1) & ~1);
        ext ea = a;
        if ((u64_of(a) >> 32) < 0x41400000u)
            r = ((ea + m * kPi4x3[0]) + m * kPi4x3[1]) + m * kPi4x3[2];
        else
            r = (((ea + m * kPi4x4[0]) + m * kPi4x4[1]) + m * kPi4x4[2]) + m * kPi4x4[3];
    } else {
        double hd[2];
        n = reduce_pi_of(a, (saved >> 10) & 3, hd, &r);  // r = hd[0] + hd[1], hd[0] without its trip through memory
    }
    unsigned q = static_cast<unsigned>(n) + 1;
    bool swap = (q & 2) != 0;
    ext ssin = kOnes[neg ^ ((q >> 2) & 1)];
    ext scos = kOnes[((static_cast<unsigned>(n) + 3) >> 2) & 1];
    ext z = r * r;
    const bool symmetric = ((((saved >> 10) & 3) + 1) & 2) == 0;  // x87 rounding to nearest or toward zero
    sel &= 3;
    if (sel == 3) {
        ext ps = sp(7), pc = cp(7);
        for (int i = 6; i >= 0; --i) { ps = ps * z + sp(i); pc = pc * z + cp(i); }
        ps = ps * z;
        pc = pc * z;
        ext sinr_c = scos * r, sinr_s = ssin * r;
        ext vc = swap ? sinr_c + ps * sinr_c : pc * scos + scos;
        ext vs = swap ? pc * ssin + ssin : sinr_s + ps * sinr_s;
        out[0] = static_cast<double>(vc);
        out[1] = static_cast<double>(vs);
    } else if (sel == 1) {
        const unsigned si = ((static_cast<unsigned>(n) + 3) >> 2) & 1;
        out[0] = static_cast<double>(swap ? sin_poly(r, &kOnes[si]) : cos_poly(r, si, symmetric));
    } else if (sel == 2) {
        const unsigned si = neg ^ ((q >> 2) & 1);
        out[1] = static_cast<double>(swap ? cos_poly(r, si, symmetric) : sin_poly(r, &kOnes[si]));
    }
    __asm__ volatile("" : : : "memory");
    if (widen) __asm__ volatile("fldcw %0" : : "m"(saved) : "memory");
}

}  // namespace

void zot::elem::sincos_huge_kernel(double x, double* out, int sel) { sincos_huge(x, out, sel); }

double zot::elem::cos_huge_kernel(double x) {
    double out[2];
    sincos_huge(x, out, 1);
    return out[0];
}

double zot::elem::sin_huge_kernel(double x) {
    double out[2];
    sincos_huge(x, out, 2);
    return out[1];
}
