// References of the affine warps in double: positions from the map stated exactly, the rows and
// columns that map into a rectangle of the source, bilinear values with taps outside the source
// taken from the border value or the nearest edge pixel, and the nearest pixel rule. Nothing from
// the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "support/image.h"

namespace affine_ref {

struct RowSpan {
    int first, last;
};

struct Map {
    double c[6];
    double u(double x, double y) const { return c[0] * x + c[1] * y + c[2]; }
    double v(double x, double y) const { return c[3] * x + c[4] * y + c[5]; }
};

// The destination columns of row y whose position lies in [lo, hiX] x [lo, hiY] (exact for the
// dyadic maps, an interval for any affine map), clipped to 0..dw - 1; (1, 0) when none.
RowSpan span_of(const Map& m, int y, double lo, double hiX, double hiY, int dw) {
    int first = 1, last = 0;
    bool any = false;
    for (int x = 0; x < dw; ++x) {
        const double u = m.u(x, y), v = m.v(x, y);
        if (u >= lo && u <= hiX && v >= lo && v <= hiY) {
            if (!any) first = x;
            last = x;
            any = true;
        }
    }
    return any ? RowSpan{first, last} : RowSpan{1, 0};
}

struct Ranges {
    int first = 0, last = -1;
    std::vector<RowSpan> spans;
};

// The row range and spans of a rectangle: rows with a non-empty span, spans one per row.
Ranges ranges(const Map& m, double lo, double hiX, double hiY, int dw, int dh) {
    Ranges r;
    std::vector<RowSpan> all(dh);
    int first = -1, last = -2;
    for (int y = 0; y < dh; ++y) {
        all[y] = span_of(m, y, lo, hiX, hiY, dw);
        if (all[y].first <= all[y].last) {
            if (first < 0) first = y;
            last = y;
        }
    }
    r.first = first, r.last = last;
    for (int y = first; y >= 0 && y <= last; ++y) r.spans.push_back(all[y]);
    if (first < 0) r.first = 0, r.last = -1;
    return r;
}

template <class T>
double sat_round(double v) {
    if constexpr (std::is_floating_point_v<T>) return v;
    const double r = std::nearbyint(v);
    const double lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
    return r < lo ? lo : r > hi ? hi : r;
}

enum class Border { Mem, Const, Repl };

// The reference value of channel k at (u, v).
template <class T, int N>
double ref_linear(const zt::Image<T>& s, double u, double v, int k, Border b, const T* bv) {
    const double fu = std::floor(u), fv = std::floor(v);
    const double fx = u - fu, fy = v - fv;
    const auto tap = [&](long col, long row) -> double {
        if (b == Border::Repl) {
            col = std::min<long>(std::max<long>(col, 0), s.width() - 1);
            row = std::min<long>(std::max<long>(row, 0), s.height() - 1);
        } else if (col < 0 || col >= s.width() || row < 0 || row >= s.height()) {
            return double(bv[k]);
        }
        return double(s.at(int(col), int(row), k));
    };
    const long iu = long(fu), iv = long(fv);
    return (1 - fx) * (1 - fy) * tap(iu, iv) + fx * (1 - fy) * tap(iu + 1, iv) +
           (1 - fx) * fy * tap(iu, iv + 1) + fx * fy * tap(iu + 1, iv + 1);
}

long ref_nearest_index(double u, int n, bool clamp) {
    long i = u > -0.5 ? long(std::floor(u + 0.5)) : (u > -1.5 ? 0 : long(std::floor(u + 0.5)));
    if (clamp) i = std::min<long>(std::max<long>(i, 0), n - 1);
    return i;
}


}  // namespace affine_ref
