// The rules of image moments, in wide arithmetic (__int128, long double) and nothing else; this
// header includes nothing from the library.
//
// Raw moments m(p,q) = sum x^p y^q I(x,y), p + q <= 3, x and y from the region's first pixel:
// exact in 128-bit integers for integer pixels. A double result equals that sum when every
// partial sum stays below 2^53 (magnitude below 2^53: the sum of the magnitudes is); float pixels
// are summed in long double and a double result is held within (w + h + 12) 2^-53 of the sum of
// the magnitudes |I| x^p y^q: each term takes at most three rounded products, each row sum at most
// w additions, each moment at most h updates of three roundings each (the bound of k rounded
// operations, k u / (1 - k u), below (k + 1) u here).
//
// The moments derived from the raw ones are the textbook formulas evaluated over intervals: each
// raw moment is an interval (its value within its bound), every formula is evaluated in interval
// arithmetic, and a result computed in double from raw moments inside those intervals lies inside
// the result's interval widened by its own roundings: 16 u times the formula evaluated on the
// magnitudes with every difference taken as a sum for the spatial and central moments (at most
// eight rounded operations on the longest path, with room), then 8 u of the result for the power
// of m00 and the product of the normalisation, and 64 u of the Hu formulas on the magnitudes of
// the normalised moments (at most twenty roundings on a path, with room). u = 2^-53.
//   spatial about an origin (x0, y0): sum (x + x0)^p (y + y0)^q I, the binomial expansion of the
//     raw moments;
//   central: about the centroid (m10 / m00, m01 / m00);
//   normalised: times m00^-((p + q) / 2 + 1);
//   Hu: the seven invariants of the normalised central moments n(p,q).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "reference/interval.h"

namespace ref {

// The ten raw moments of a channel, index p + 4q.
template <class V>
struct Raw {
    V m[16];
    const V& operator()(int p, int q) const { return m[p + 4 * q]; }
};

inline long double binom(int n, int k) { return n == 3 && (k == 1 || k == 2) ? 3 : n == 2 && k == 1 ? 2 : 1; }

// The moment of order (p, q) about the origin (x0, y0): sum over i <= p, j <= q of
// C(p, i) C(q, j) x0^(p - i) y0^(q - j) m(i, j).
template <class V>
V spatial(const Raw<V>& r, int p, int q, long double x0, long double y0) {
    V s = V(0.0L);
    for (int i = 0; i <= p; ++i)
        for (int j = 0; j <= q; ++j)
            s = s + V(binom(p, i) * binom(q, j) * std::pow(x0, (long double)(p - i)) * std::pow(y0, (long double)(q - j))) * r(i, j);
    return s;
}

// The central moment of order (p, q): the raw moments about the centroid.
template <class V>
V central(const Raw<V>& r, int p, int q) {
    const V xc = r(1, 0) / r(0, 0), yc = r(0, 1) / r(0, 0);
    const V two = V(2.0L), three = V(3.0L);
    switch (p * 4 + q) {
        case 0: return r(0, 0);
        case 4:
        case 1: return V(0.0L);
        case 8: return r(2, 0) - xc * r(1, 0);
        case 2: return r(0, 2) - yc * r(0, 1);
        case 5: return r(1, 1) - xc * r(0, 1);
        case 12: return r(3, 0) - three * xc * r(2, 0) + two * xc * xc * r(1, 0);
        case 3: return r(0, 3) - three * yc * r(0, 2) + two * yc * yc * r(0, 1);
        case 9: return r(2, 1) - two * xc * r(1, 1) - yc * r(2, 0) + two * xc * xc * r(0, 1);
        default: return r(1, 2) - two * yc * r(1, 1) - xc * r(0, 2) + two * yc * yc * r(1, 0);  // (1, 2)
    }
}

// m00^-k for a positive m00 (an interval: its ends swapped).
inline long double neg_pow(long double m00, long double k) { return std::pow(m00, -k); }
inline Iv neg_pow(Iv m00, long double k) {
    if (!(m00.lo > 0)) return {-std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::infinity()};
    return {std::pow(m00.hi, -k), std::pow(m00.lo, -k)};
}
inline Mag neg_pow(Mag m00, long double k) { return Mag(std::pow(m00.v, -k)); }

// The seven Hu invariants of the normalised central moments n(p, q) (index p + 4q).
template <class V>
void hu(const V* n, V* out) {
    const V n20 = n[2], n02 = n[8], n11 = n[5], n30 = n[3], n03 = n[12], n21 = n[6], n12 = n[9];
    const V three = V(3.0L), four = V(4.0L);
    const V a = n30 + n12, b = n21 + n03, d = n20 - n02;
    const V t1 = n30 - three * n12, t2 = three * n21 - n03;
    out[0] = n20 + n02;
    out[1] = d * d + four * n11 * n11;
    out[2] = t1 * t1 + t2 * t2;
    out[3] = a * a + b * b;
    out[4] = t1 * a * (a * a - three * b * b) + t2 * b * (three * a * a - b * b);
    out[5] = d * (a * a - b * b) + four * n11 * a * b;
    out[6] = t2 * a * (a * a - three * b * b) - t1 * b * (three * a * a - b * b);
}

inline long double ulps(int r) { return std::ldexp((long double)r, -53); }

// The interval of every result of one channel, from its raw moments as intervals (r) and their
// magnitudes (g): each formula over the intervals, widened by its own roundings.
struct MomentRules {
    Raw<Iv> r;
    Raw<Mag> g;
    Iv spatial_at(int p, int q, long double x0, long double y0) const {
        return widen(spatial(r, p, q, x0, y0), ulps(16) * spatial(g, p, q, x0, y0).v);
    }
    Iv central_at(int p, int q) const { return widen(central(r, p, q), ulps(16) * central(g, p, q).v); }
    // A result v of order (p, q) normalised: times the power of m00 (itself within a few units).
    Iv normalised(Iv v, int p, int q) const {
        const Iv n = v * neg_pow(r(0, 0), (long double)(p + q + 2) / 2);
        return widen(n, ulps(8) * absmax(n));
    }
    // The Hu invariants of the normalised central moments.
    void hu_at(Iv* out) const {
        Iv n[16];
        Mag nm[16];
        for (int p = 0; p <= 3; ++p)
            for (int q = 0; p + q <= 3; ++q) {
                n[p + 4 * q] = normalised(central_at(p, q), p, q);
                nm[p + 4 * q] = Mag(absmax(n[p + 4 * q]));
            }
        Mag hm[7];
        hu(n, out);
        hu(nm, hm);
        for (int i = 0; i < 7; ++i) out[i] = widen(out[i], ulps(64) * hm[i].v);
    }
};

// Whether a double result lies in the interval (any value when the interval is unbounded: m00
// too close to 0 for a bound).
inline bool within(Iv iv, double got) {
    if (iv.whole()) return true;
    return iv.lo <= (long double)got && (long double)got <= iv.hi;
}

}  // namespace ref
