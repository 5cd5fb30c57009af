// The rules of the norms of an image, of the difference of two images and of the relative norms,
// per channel, in int64 and long double and nothing else; this header includes nothing from the
// library.
//
// With q the element (Norm) or the difference of the two elements (NormDiff, NormRel): Inf is the
// largest |q|, L1 the sum of |q|, L2 the square root of the sum of q^2. A relative norm is the
// norm of the difference over the norm of the second image (L2: the square root of the quotient
// of the two sums of squares); a zero reference gives NaN over a zero difference and +infinity
// otherwise, and the warning of a zero divisor.
//
// Integer images: the totals are exact in int64, the results the doubles nearest to them (and to
// their quotients); the root of a quotient is the double root of the double quotient.
// Float images: the sums within m u of the sum of the magnitudes of their terms, u = 2^-53 when
// the sums are taken in double (hint 2) and 2^-24 in single precision (any other hint; the
// squares then take one more unit); m = ceil(n / lanes) + lanes + 4 additions at most for n terms
// spread over lanes = floor(16 / channels) lanes, then the joins. A difference of two floats is
// rounded to single precision first: one more unit of 2^-24 for L1 and Inf of differences.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ref {

enum class NormKind { Inf, L1, L2 };

struct NormSums {  // one channel: of the quantity q and of the second image's elements
    long double inf = 0, l1 = 0, l2 = 0;        // float images
    std::int64_t iinf = 0, il1 = 0, il2 = 0;    // integer images
    long double rinf = 0, rl1 = 0, rl2 = 0;
    std::int64_t irinf = 0, irl1 = 0, irl2 = 0;
    long long n = 0;
    template <class T>
    void add(T a, T b, bool diff) {
        ++n;
        if constexpr (std::is_integral_v<T>) {
            std::int64_t q = diff ? std::int64_t(a) - std::int64_t(b) : std::int64_t(a), r = std::int64_t(b);
            q = q < 0 ? -q : q;
            r = r < 0 ? -r : r;
            iinf = std::max(iinf, q), il1 += q, il2 += q * q;
            irinf = std::max(irinf, r), irl1 += r, irl2 += r * r;
        } else {
            const long double q = std::fabs(diff ? (long double)a - (long double)b : (long double)a), r = std::fabs((long double)b);
            inf = std::max(inf, q), l1 += q, l2 += q * q;
            rinf = std::max(rinf, r), rl1 += r, rl2 += r * r;
        }
    }
};

// An integer norm: exact (want, no bound); a relative one with its zero reference.
inline double int_norm(const NormSums& s, NormKind k, bool rel, bool* zero_ref) {
    const std::int64_t n = k == NormKind::Inf ? s.iinf : k == NormKind::L1 ? s.il1 : s.il2;
    const std::int64_t d = k == NormKind::Inf ? s.irinf : k == NormKind::L1 ? s.irl1 : s.irl2;
    if (!rel) return k == NormKind::L2 ? std::sqrt(double(n)) : double(n);
    if (d == 0) {
        *zero_ref = true;
        return n == 0 ? std::nan("") : INFINITY;
    }
    const double q = double(n) / double(d);
    return k == NormKind::L2 ? std::sqrt(q) : q;
}

// A float norm and its bound (rel: of the quotient).
inline long double float_norm(const NormSums& s, NormKind k, bool diff, bool rel, int channels, bool precise, long double* bound) {
    const long double lanes = 16 / channels, m = std::ceil((long double)s.n / lanes) + lanes + 4;
    const long double u = std::ldexp(1.0L, precise ? -53 : -24), round_diff = diff ? std::ldexp(1.0L, -24) : 0;
    if (k == NormKind::Inf) {
        const long double n = s.inf, d = s.rinf;
        const long double q = rel ? n / d : n;
        *bound = q * (round_diff + (rel ? std::ldexp(1.0L, -52) : 0));
        return q;
    }
    const long double extra = k == NormKind::L2 && !precise ? 1 : 0;
    const long double n = k == NormKind::L1 ? s.l1 : s.l2, d = k == NormKind::L1 ? s.rl1 : s.rl2;
    const long double en = (m + extra) * u * n + (k == NormKind::L1 ? round_diff * n : 0), ed = (m + extra) * u * d;
    if (!rel) {
        const long double want = k == NormKind::L2 ? std::sqrt(n) : n;
        *bound = (k == NormKind::L2 ? (want > 0 ? en / (2 * want) : std::sqrt(en)) : en) + want * 1e-16L;
        return want;
    }
    const long double q = n / d, eq = n == 0 ? 0 : q * (en / n + ed / d);
    const long double want = k == NormKind::L2 ? std::sqrt(q) : q;
    *bound = (k == NormKind::L2 ? eq / (2 * want) : eq) + want * 1e-16L;
    return want;
}

}  // namespace ref
