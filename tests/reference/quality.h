// The rule of the image quality index of one channel of two images, in wide arithmetic (long
// double intervals) and nothing else; this header includes nothing from the library.
//
// Q = 4 s12 m1 m2 / ((s11 + s22)(m1^2 + m2^2)), m the channel means, s12 the sum of the products
// of the deviations from the means, s11 and s22 the sums of their squares. Computed in single
// precision about the means rounded to single precision, the result lies in the interval of that
// formula over the ranges of its computed operands:
//   a mean: within 2^-52 of its value for integer pixels (a division or a product with the
//     reciprocal of the count), within (n + 1) 2^-23 of the mean magnitude for float pixels (single-
//     precision partial sums), and its single-precision centre c the rounding of any value in that
//     range (rounding is monotone);
//   about a centre off the mean by d1, d2: s12 + n d1 d2, s11 + n d1^2, s22 + n d2^2 exactly;
//   each single-precision sum within g = (w + h + 70) 2^-24 of the sum of its terms' magnitudes:
//     each term takes three roundings, each lane at most w additions, the lanes of a row at most 64,
//     the rows h;
//   s11 + s22 added in single precision (one more rounding), the rest in double (2^-50 for the few
//     roundings), the quotient rounded to single precision (2^-23 of it).
// A denominator certainly below 2^-23 gives NaN; one whose range straddles 2^-23 either outcome.
#pragma once

#include <cmath>
#include <vector>

#include "reference/interval.h"

namespace ref {

struct QualityRule {
    Iv q, den;
    QualityRule(const std::vector<long double>& a, const std::vector<long double>& b, long long w, long long h, bool float_means) {
        const long double n = (long double)a.size();
        long double mu1 = 0, mu2 = 0, mag1 = 0, mag2 = 0;
        for (size_t i = 0; i < a.size(); ++i) mu1 += a[i], mu2 += b[i], mag1 += std::fabs(a[i]), mag2 += std::fabs(b[i]);
        mu1 /= n, mu2 /= n, mag1 /= n, mag2 /= n;
        auto mean_err = [&](long double mu, long double mag) {
            return std::ldexp(std::fabs(mu), -52) + (float_means ? std::ldexp(n + 1, -23) * mag : 0.0L);
        };
        const long double em1 = mean_err(mu1, mag1), em2 = mean_err(mu2, mag2);
        // The centre's distance from the mean: the single-precision rounding of any double in range.
        auto centre_err = [](long double mu, long double em) {
            const double lo = std::nextafter(double(mu - em), -INFINITY), hi = std::nextafter(double(mu + em), INFINITY);
            return std::max(std::fabs((long double)float(lo) - mu), std::fabs((long double)float(hi) - mu));
        };
        const long double e1 = centre_err(mu1, em1), e2 = centre_err(mu2, em2);
        long double sxy = 0, sxx = 0, syy = 0, axy = 0, ax = 0, ay = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const long double x = a[i] - mu1, y = b[i] - mu2;
            sxy += x * y, sxx += x * x, syy += y * y;
            axy += std::fabs(x * y), ax += std::fabs(x), ay += std::fabs(y);
        }
        const long double g = std::ldexp((long double)(w + h + 70), -24);
        const Iv txy = Iv(sxy) + Iv(-n * e1 * e2, n * e1 * e2) + Iv(-1, 1) * Iv(g * (axy + e2 * ax + e1 * ay + n * e1 * e2));
        auto square_sum = [&](long double s, long double as, long double e) {
            const long double terms = s + 2 * e * as + n * e * e;
            return Iv(s - g * terms, s + n * e * e + g * terms);
        };
        const Iv txx = square_sum(sxx, ax, e1), tyy = square_sum(syy, ay, e2);
        const Iv m1(mu1 - em1, mu1 + em1), m2(mu2 - em2, mu2 + em2);
        Iv s = txx + tyy;
        s = widen(s, std::ldexp(absmax(s), -24));
        den = s * (m1 * m1 + m2 * m2);
        den = widen(den, std::ldexp(absmax(den), -50));
        q = Iv(4) * txy * m1 * m2 / den;
        if (!q.whole()) q = widen(q, std::ldexp(absmax(q), -23) + std::ldexp(absmax(q), -50));
    }
    // 1: the index is defined, 0: NaN, -1: either.
    int defined() const {
        const long double t = 1.1920928955078125e-7L;
        return den.lo >= t ? 1 : den.hi < t ? 0 : -1;
    }
};

}  // namespace ref
