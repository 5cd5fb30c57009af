// Sine and cosine of arguments of magnitude 90112 and more, reduced modulo pi/4 in x87 extended
// precision (64-bit significand): below 2^30 by a multiple of pi/4 split into exactly representable
// pieces, above by the stored bits of 4/pi (a multi-word product).
#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "core/fpcontrol.h"
#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

typedef long double ext;

// An extended value from its sign/exponent word and 64-bit significand.
ext ext_of(std::uint16_t se, std::uint64_t m) {
    unsigned char b[sizeof(ext)] = {};
    std::memcpy(b, &m, 8);
    std::memcpy(b + 8, &se, 2);
    ext v;
    std::memcpy(&v, b, sizeof v);
    return v;
}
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
const Coef kSP[8] = {{0xBFFC, 0xAAAAAAAAAAAAAAABu}, {0x3FF8, 0x8888888888888887u},
                     {0xBFF2, 0xD00D00D00D00C527u}, {0x3FEC, 0xB8EF1D2AB61645F6u},
                     {0xBFE5, 0xD7322B3F3997825Bu}, {0x3FDE, 0xB0922FDA8BB4BF33u},
                     {0xBFD6, 0xD73E29EFED1A44A6u}, {0x3FCE, 0xC92162A1307F8610u}};
const Coef kCP[8] = {{0xBFFE, 0x8000000000000000u}, {0x3FFA, 0xAAAAAAAAAAAAAAA5u},
                     {0xBFF5, 0xB60B60B60B609C2Fu}, {0x3FEF, 0xD00D00D00CACF024u},
                     {0xBFE9, 0x93F27DBB3F6503FEu}, {0x3FE2, 0x8F76C698ADEED84Du},
                     {0xBFDA, 0xC9C9EA36FE79DABAu}, {0x3FD2, 0xD58507CE0BA03AC6u}};

template <const Coef* K>
struct ExtTable {
    ext v[8];
    ExtTable() { for (int i = 0; i < 8; ++i) v[i] = ext_of(K[i].se, K[i].m); }
};
const ExtTable<kSP> kSPx;
const ExtTable<kCP> kCPx;
inline ext sp(int i) { return kSPx.v[i]; }
inline ext cp(int i) { return kCPx.v[i]; }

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

// s*r*(1 + SP0 z + ... + SP7 z^8) by two chains in w = z^2.
inline ext sin_poly(ext r, ext z, ext s) {
    ext w = z * z;
    ext es = ((sp(6) * w + sp(4)) * w + sp(2)) * w + sp(0);
    ext os = ((sp(7) * w + sp(5)) * w + sp(3)) * w + sp(1);
    ext sr = s * r;
    return sr + (z * es + w * os) * sr;
}
// s*(1 + CP0 z + ... + CP7 z^8).
inline ext cos_poly(ext z, ext s) {
    ext w = z * z;
    ext ec = ((cp(6) * w + cp(4)) * w + cp(2)) * w + cp(0);
    ext oc = ((cp(7) * w + cp(5)) * w + cp(3)) * w + cp(1);
    return (w * oc + z * ec) * s + s;
}

// The groups of 4/pi as extended values (every argument) or as doubles (double arguments): the
// same values, the doubles loaded by a single-operation conversion.
struct ExtGroups {
    const long double* t;
    ext operator[](int i) const { return t[i]; }
};
struct DoubleGroups {
    const std::uint64_t* t;
    ext operator[](int i) const { return f64_of(t[i]); }
};

// The reduction of X = 2^e * m, given Xs = X * 2^-217 and xh, Xs with the low 32 bits of its
// significand cleared.
//
// For a double X (Groups = DoubleGroups) xl = Xs - xh has at most 21 bits, and with
// e = 34 + 31k + rem the product xh*T[k+1+d] is a multiple of 2^(rem-27-31d) below
// 2^(rem+36-31d), xl*T[k+d] a multiple of 2^(rem-17-31d) below 2^(rem+35-31d). So, in every
// rounding mode, P fits in 64 bits (its error term E is zero), U and H fit in 64 bits, and the
// remainder L of H is zero: those steps are left out. Every rounded step is unchanged, so every
// bit of the result is the same (the signs of the zeros left out cannot reach it: H and h are
// never zero).
template <class Groups>
inline int reduce_pi(int e, ext Xs, ext xh, int offset, double* out, Groups T, ext* head = nullptr) {
    constexpr bool kDouble = std::is_same_v<Groups, DoubleGroups>;
    ext xl = Xs - xh;
    int k = (e - 34) / 31;
    int rem = (e - 34) - 31 * k;
    ext S = 0, C = 0;
    int j = k;
    if (rem >= 17) {
        ext P = T[k + 1] * xh + T[k] * xl;
        if constexpr (kDouble) {
            S = P - cut(P, 24);
        } else {
            ext E = (T[k] * xl - P) + T[k + 1] * xh;
            ext Q = cut(P + E, 24);
            S = P - Q;
            C = E;
        }
        j = k + 1;
    }
    ext U = S + T[j] * xl;
    ext H = U + xh * T[j + 1];
    ext L = 0;
    if constexpr (!kDouble) L = xh * T[j + 1] + ((U + C) - H);
    ext A = kDouble ? (H + T[j + 1] * xl) + xh * T[j + 2] : ((H + L) + T[j + 1] * xl) + xh * T[j + 2];
    // The integer part of A (non-negative, below 2^63) by truncation: by the truncating conversion,
    // and for any other A (never met) from the 64-bit significand.
    ext N;
    std::uint64_t Ni;
    if (A >= static_cast<ext>(0) && A < static_cast<ext>(9223372036854775808.0)) {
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
    ext F = kDouble ? (H - N) + static_cast<ext>(kZeroNone[n & 1]) : (L + (H - N)) + static_cast<ext>(kZeroNone[n & 1]);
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
    if (head) *head = w;  // the same value: w has 51 bits
    out[1] = static_cast<double>((u2 - w) + u1);
    return n;
}

// The reduction of a double a of at least 2^30: its significand has 53 bits, so clearing the low
// 32 of the 64-bit extended significand clears the low 21 of the double's.
inline int reduce_pi_of(double a, int offset, double* out, ext* head) {
    const int e = static_cast<int>((u64_of(a) >> 52) & 0x7FF) - 1023;
    const ext Xs = static_cast<ext>(a) * static_cast<ext>(kScale);
    const ext xh = static_cast<ext>(f64_of(u64_of(a) & ~((std::uint64_t(1) << 21) - 1))) * static_cast<ext>(kScale);
    return reduce_pi(e, Xs, xh, offset, out, DoubleGroups{four_over_pi_31d}, head);
}

}  // namespace

int q5_ownsReducePi(long double X, int offset, double* out) {
    const int e = static_cast<int>(parts_of(X).se & 0x7FFF) - 16383;
    const ext Xs = X * static_cast<ext>(kScale);
    return reduce_pi(e, Xs, cut(Xs, 32), offset, out, ExtGroups{four_over_pi_31l});
}

void q5_ownsSinCosHuge(double x, double* out, int sel) {
    // The arithmetic below runs with the 64-bit significand in the caller's rounding mode; the
    // precision is changed (and changed back) only when the caller has a narrower one.
    const std::uint32_t saved = ps_get_cw_fpu();
    const bool widen = (saved & 0x300) != 0x300;
    if (widen) ps_set_cw_fpu(0x300, 0x300);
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
        ext head;
        n = reduce_pi_of(a, 0, hd, &head);
        r = head + hd[1];  // hd[0] without its trip through memory
    }
    unsigned q = static_cast<unsigned>(n) + 1;
    bool swap = (q & 2) != 0;
    ext ssin = kOnes[neg ^ ((q >> 2) & 1)];
    ext scos = kOnes[((static_cast<unsigned>(n) + 3) >> 2) & 1];
    ext z = r * r;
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
        out[0] = static_cast<double>(swap ? sin_poly(r, z, scos) : cos_poly(z, scos));
    } else if (sel == 2) {
        out[1] = static_cast<double>(swap ? cos_poly(z, ssin) : sin_poly(r, z, ssin));
    }
    __asm__ volatile("" : : : "memory");
    if (widen) ps_set_cw_fpu(saved, 0xF3F);
}
