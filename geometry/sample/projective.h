// Projective maps of the warps, once: the adjugate of a 3x3 matrix, the map of the unit square
// onto a quadrangle, and the map of one quadrangle onto another. Matrices are row-major, nine
// doubles; quadrangles four (x, y) corners. Where the families form an entry in different orders,
// the order is a named parameter, so that each keeps its results to the bit.
#pragma once

#include <cmath>

#include "simd/rules.h"

namespace zot::sample {

// A 2x2 minor a b - x y: Rounded, both products rounded and then subtracted; Fused, one fused
// multiply-subtract fma(a, b, -(x y)).
enum class Minor { Rounded, Fused };

// The adjugate: entry (i, j) is the cofactor of entry (j, i); o must not overlap m.
template <Minor M = Minor::Rounded>
inline void adjugate(const f64* m, f64* o) {
    auto d = [](f64 a, f64 b, f64 x, f64 y) {
        if constexpr (M == Minor::Fused) return std::fma(a, b, -(x * y));
        else return a * b - x * y;
    };
    o[0] = d(m[4], m[8], m[5], m[7]);
    o[1] = d(m[2], m[7], m[1], m[8]);
    o[2] = d(m[1], m[5], m[2], m[4]);
    o[3] = d(m[5], m[6], m[3], m[8]);
    o[4] = d(m[0], m[8], m[2], m[6]);
    o[5] = d(m[2], m[3], m[0], m[5]);
    o[6] = d(m[3], m[7], m[4], m[6]);
    o[7] = d(m[1], m[6], m[0], m[7]);
    o[8] = d(m[0], m[4], m[1], m[3]);
}

// The matrix m (m[8] = 1) that carries the unit square's corners (0, 0), (1, 0), (1, 1), (0, 1)
// onto corners 0 to 3 of q, with the perspective terms g = m[6], h = m[7]. Two orders:
//   Reciprocal: D = (x3 - x2)(y2 - y1) - (y3 - y2)(x2 - x1), Sx = (x2 - x1) + (x0 - x3), g and h
//     their numerators times 1 / D, m0 = x1 g + (x1 - x0), m1 = x3 h - (x0 - x3) (y likewise);
//   Divided: sx = x0 - x1 + x2 - x3, den = (x1 - x2)(y3 - y2) - (x3 - x2)(y1 - y2), g and h their
//     numerators divided by den, m0 = x1 - x0 + g x1, m1 = x3 - x0 + h x3 (y likewise).
enum class SquareMap { Reciprocal, Divided };

template <SquareMap F>
inline void square_to_quad(const f64* q, f64* m) {
    const f64 x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
    if constexpr (F == SquareMap::Reciprocal) {
        const f64 D = (x3 - x2) * (y2 - y1) - (y3 - y2) * (x2 - x1);
        const f64 Sx = (x2 - x1) + (x0 - x3), Sy = (y2 - y1) + (y0 - y3);
        const f64 rd = 1 / D;
        const f64 g = (Sx * (y3 - y2) - (x3 - x2) * Sy) * rd;
        const f64 h = (Sx * (y2 - y1) - (x2 - x1) * Sy) * rd;
        m[0] = x1 * g + (x1 - x0);
        m[3] = y1 * g + (y1 - y0);
        m[1] = x3 * h - (x0 - x3);
        m[4] = y3 * h - (y0 - y3);
        m[6] = g;
        m[7] = h;
    } else {
        const f64 sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
        const f64 dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const f64 den = dx1 * dy2 - dx2 * dy1;
        const f64 g = (sx * dy2 - dx2 * sy) / den, h = (dx1 * sy - sx * dy1) / den;
        m[0] = x1 - x0 + g * x1, m[1] = x3 - x0 + h * x3;
        m[3] = y1 - y0 + g * y1, m[4] = y3 - y0 + h * y3;
        m[6] = g, m[7] = h;
    }
    m[2] = x0;
    m[5] = y0;
    m[8] = 1;
}

// The perspective map carrying corner k of b onto corner k of a, up to scale: a's square map
// times the adjugate (rounded minors) of b's; each entry the three products added in order.
template <SquareMap F>
inline void quad_to_quad(const f64* a, const f64* b, f64* c) {
    f64 m1[9], m2[9], adj[9];
    square_to_quad<F>(a, m1);
    square_to_quad<F>(b, m2);
    adjugate(m2, adj);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c[3 * i + j] = m1[3 * i] * adj[j] + m1[3 * i + 1] * adj[3 + j] + m1[3 * i + 2] * adj[6 + j];
}

}  // namespace zot::sample
