// Test-side statement of the perspective warp's position rules, in plain double arithmetic and
// sharing nothing with the library:
//
//   The row start values of row y, when a kernel starts at row f: numerators fma(c11, f, c12)
//   (row) and fma(c01, f, c02) (column), denominators w0 = fma(c21, f, c22), w1 = w0 + c20, each
//   then increased y - f times by c11, c01, c21 (repeated addition).
//   A run of m columns from column a: numerators fma(a, step, base) for the first, + s, + 2s and
//   + s + 2s for the next three (2s = s + s); denominators fma(a, c20, w) per lane and + 2 c20 for
//   the third and fourth. Columns in groups of four while more than one to four remain (the first
//   group by direct reciprocals 1 / w, later groups by the reciprocal of the product of the two
//   denominator pairs, recovered by one multiplication), then pairs (one reciprocal each), then an
//   odd last column; all numerators and denominators advance by 4s, 4t or 2s, 2t additions.
//   Every coordinate is its numerator times its reciprocal.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zr {

struct Pos {
    double y, x;
};

// The (row, column) positions of columns a ... b of row y for a kernel whose rows start at f.
inline std::vector<Pos> row_positions(const double* c, long f, long y, long a, long b) {
    std::vector<Pos> out;
    if (b < a) return out;
    double nr = std::fma(c[4], double(f), c[5]), nc = std::fma(c[1], double(f), c[2]);
    double w0 = std::fma(c[7], double(f), c[8]);
    double w1 = w0 + c[6];
    for (long r = f; r < y; ++r) {
        nr += c[4];
        nc += c[1];
        w0 += c[7];
        w1 += c[7];
    }
    const long m = b - a + 1;
    const double fa = double(a);
    const double sr = c[3], sc = c[0], t = c[6];
    const double sr2 = sr + sr, sc2 = sc + sc, t2 = t + t;
    const double sr4 = sr2 + sr2, sc4 = sc2 + sc2, t4 = t2 + t2;
    double r[4], k[4];
    r[0] = std::fma(fa, sr, nr);
    k[0] = std::fma(fa, sc, nc);
    r[1] = r[0] + sr;
    k[1] = k[0] + sc;
    r[2] = r[0] + sr2;
    k[2] = k[0] + sc2;
    r[3] = r[1] + sr2;
    k[3] = k[1] + sc2;
    double d[4];
    d[0] = std::fma(fa, t, w0);
    d[1] = std::fma(fa, t, w1);
    d[2] = d[0] + t2;
    d[3] = d[1] + t2;
    long done = 0;
    const long groups = (m - 1) / 4;
    for (long g = 0; g < groups; ++g) {
        double rec[4];
        if (g == 0) {
            for (int i = 0; i < 4; ++i) rec[i] = 1.0 / d[i];
        } else {
            const double q0 = 1.0 / (d[0] * d[2]), q1 = 1.0 / (d[1] * d[3]);
            rec[0] = d[2] * q0;
            rec[1] = d[3] * q1;
            rec[2] = d[0] * q0;
            rec[3] = d[1] * q1;
        }
        for (int i = 0; i < 4; ++i) out.push_back({r[i] * rec[i], k[i] * rec[i]});
        for (int i = 0; i < 4; ++i) {
            r[i] += sr4;
            k[i] += sc4;
            d[i] += t4;
        }
        done += 4;
    }
    while (done < (m & ~1L)) {
        const double q0 = 1.0 / d[0], q1 = 1.0 / d[1];
        out.push_back({r[0] * q0, k[0] * q0});
        out.push_back({r[1] * q1, k[1] * q1});
        r[0] += sr2;
        k[0] += sc2;
        r[1] += sr2;
        k[1] += sc2;
        d[0] += t2;
        d[1] += t2;
        done += 2;
    }
    if (m & 1) {
        const double q = 1.0 / d[0];
        out.push_back({r[0] * q, k[0] * q});
    }
    return out;
}

// The exact map in double, for bounds.
inline Pos exact(const double* c, double x, double y) {
    const double w = c[6] * x + c[7] * y + c[8];
    return {(c[3] * x + c[4] * y + c[5]) / w, (c[0] * x + c[1] * y + c[2]) / w};
}

// The processor's conversion of a double to a 32-bit integer: toward zero, or to nearest with
// ties to even; out of range or NaN the 32-bit minimum.
inline long long to_i32(double v, bool trunc) {
    const double r = trunc ? std::trunc(v) : std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return -2147483648LL;
    return (long long)r;
}

}  // namespace zr
