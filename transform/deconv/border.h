// The border extension of the two deconvolutions: the cells around a W x H region placed at
// (t, t) of a grid of (H + k - 1) rows by (W + k - 1) columns, each an edge pixel of the region
// scaled by a ratio of two block sums of the k x k kernel K.
//
// With h = (k - 1) / 2 and t = k - 1 - h, K[a..b, c..d] the sum of the kernel's rows a to b and
// columns c to d (0 when a > b or c > d), c0(x) = max(t - x, 0), c1(x) = min(h + W - x, k) - 1,
// r0(y) = max(t - y, 0), r1(y) = min(h + H - y, k) - 1, top rows i = 0 .. t - 1 (0 farthest),
// bottom rows t + H + i for i = 0 .. h - 1 (0 nearest), left columns j = 0 .. t - 1 (0
// farthest), right columns t + W + j for j = 0 .. h - 1 (0 nearest):
//
//   region        pixel          numerator                              denominator
//   top-left      (0, 0)         K[k-1-i..k-1, k-1-j..k-1]              K[h..k-1, h..k-1]
//   top           (0, x)         K[k-1-i..k-1, k-1-c1(x)..k-1-c0(x)]    K[h..k-1, c0(x)..c1(x)]
//   top-right     (0, W-1)       K[k-1-i..k-1, 0..j]                    K[h..k-1, 0..h]
//   left          (y, 0)         K[r0(y)..r1(y), k-1-j..k-1]            K[r0(y)..r1(y), h..k-1]
//   right         (y, W-1)       K[r0(y)..r1(y), 0..h-1-j]              K[r0(y)..r1(y), 0..h]
//   bottom-left   (H-1, 0)       K[0..h-1-i, k-1-j..k-1]                K[0..h, h..k-1]
//   bottom        (H-1, x)       K[0..h-1-i, k-1-c1(x)..k-1-c0(x)]      K[0..h, c0(x)..c1(x)]
//   bottom-right  (H-1, W-1)     K[0..h-1-i, 0..h-1-j]                  K[0..h, 0..h]
//
// A value is (numerator x pixel) / denominator in single precision, the product first. A
// denominator whose magnitude is below the threshold is replaced by 1, and so is a denominator
// of exactly 0 (with a threshold of 0 an empty or cancelling block would otherwise divide by
// zero and spread infinities or NaNs through the whole result). Block sums are differences of
// the kernel's inclusive prefix sums, formed in double and rounded once to float.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "simd/access.h"
#include "simd/rules.h"

namespace zot::deconv {

// The inclusive prefix sums of a k x k kernel whose element (r, c) is at K[(r k + c) stride]:
// P[r k + c] = the sum of the elements (r', c') with r' <= r and c' <= c.
inline void prefix_sums(const f32* K, s64 stride, s64 k, f64* P) {
    for (s64 r = 0; r < k; ++r) {
        f64 run = 0;
        for (s64 c = 0; c < k; ++c) {
            run += f64(K[(r * k + c) * stride]);
            P[r * k + c] = run + (r > 0 ? P[(r - 1) * k + c] : 0.0);
        }
    }
}

struct BlockSums {
    const f64* P;
    s64 k;
    f64 at(s64 r, s64 c) const { return r < 0 || c < 0 ? 0.0 : P[r * k + c]; }
    f32 operator()(s64 a, s64 b, s64 c, s64 d) const {
        if (a > b || c > d) return 0.0f;
        return f32(at(b, d) - at(a - 1, d) - at(b, c - 1) + at(a - 1, c - 1));
    }
};

// Writes every margin cell through put(row, column, value); px(y, x) reads region pixel (y, x).
template <class Px, class Put>
void extend(s64 W, s64 H, s64 k, f32 thr, const BlockSums& K, Px&& px, Put&& put) {
    const s64 h = (k - 1) / 2, t = k - 1 - h;
    auto value = [thr](f32 num, f32 p, f32 den) {
        const f32 q = num * p;
        return q / ((std::fabs(den) < thr || den == 0.0f) ? 1.0f : den);
    };
    auto c0 = [t](s64 x) { return std::max<s64>(t - x, 0); };
    auto c1 = [h, W, k](s64 x) { return std::min<s64>(h + W - x, k) - 1; };
    auto r0 = [t](s64 y) { return std::max<s64>(t - y, 0); };
    auto r1 = [h, H, k](s64 y) { return std::min<s64>(h + H - y, k) - 1; };
    // One margin row: the rows a..b of the numerators and of the denominators. Between the
    // columns t and W - t - 1 the blocks span the kernel's whole width.
    auto margin = [&](s64 row, s64 na, s64 nb, s64 da, s64 db, s64 y, bool top) {
        const f32 pl = px(y, 0), pr = px(y, W - 1);
        const f32 dl = K(da, db, h, k - 1), dr = K(da, db, 0, h);
        const f32 nw = K(na, nb, 0, k - 1), dw = K(da, db, 0, k - 1);
        for (s64 j = 0; j < t; ++j) put(row, j, value(K(na, nb, k - 1 - j, k - 1), pl, dl));
        auto edge = [&](s64 x) {
            put(row, t + x, value(K(na, nb, k - 1 - c1(x), k - 1 - c0(x)), px(y, x), K(da, db, c0(x), c1(x))));
        };
        const s64 xa = std::min<s64>(t, W), xb = std::max<s64>(W - t, xa);
        for (s64 x = 0; x < xa; ++x) edge(x);
        // The columns in between: eight values at a time, each lane the product then the
        // quotient in single precision, as value() forms them.
        const f32 dd = (std::fabs(dw) < thr || dw == 0.0f) ? 1.0f : dw;
        s64 x = xa;
        for (; x + 8 <= xb; x += 8) {
            alignas(32) f32 v[8];
            for (int i = 0; i < 8; ++i) v[i] = px(y, x + i);
            _mm256_store_ps(v, _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(nw), _mm256_load_ps(v)), _mm256_set1_ps(dd)));
            for (int i = 0; i < 8; ++i) put(row, t + x + i, v[i]);
        }
        for (; x < xb; ++x) put(row, t + x, value(nw, px(y, x), dw));
        for (x = xb; x < W; ++x) edge(x);
        for (s64 j = 0; j < h; ++j)
            put(row, t + W + j, value(top ? K(na, nb, 0, j) : K(na, nb, 0, h - 1 - j), pr, dr));
    };
    for (s64 i = 0; i < t; ++i) margin(i, k - 1 - i, k - 1, h, k - 1, 0, true);
    // The side columns' numerators and denominators for rows a..b of the kernel, formed again
    // where a or b changes (rows t .. H - t - 1 share the whole height).
    std::vector<f32> nl(static_cast<std::size_t>(t)), nr(static_cast<std::size_t>(h));
    f32 dl = 0, dr = 0;
    s64 pa = -1, pb = -1;
    // The rows between them share the kernel's whole height: eight at a time, each lane the
    // product then the quotient in single precision, as value() forms them.
    const s64 ya = std::min<s64>(t, H), yb = std::max<s64>(H - t, ya);
    for (s64 y = 0; y < H; ++y) {
        const s64 a = r0(y), b = r1(y);
        if (a != pa || b != pb) {
            pa = a, pb = b;
            dl = K(a, b, h, k - 1), dr = K(a, b, 0, h);
            for (s64 j = 0; j < t; ++j) nl[std::size_t(j)] = K(a, b, k - 1 - j, k - 1);
            for (s64 j = 0; j < h; ++j) nr[std::size_t(j)] = K(a, b, 0, h - 1 - j);
        }
        if (y >= ya && y + 8 <= yb) {
            alignas(32) f32 l[8], r[8], v[8];
            for (int i = 0; i < 8; ++i) l[i] = px(y + i, 0), r[i] = px(y + i, W - 1);
            auto side = [&](const f32* p, f32 num, f32 den, s64 col) {
                const f32 d = (std::fabs(den) < thr || den == 0.0f) ? 1.0f : den;
                _mm256_store_ps(v, _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(num), _mm256_load_ps(p)), _mm256_set1_ps(d)));
                for (int i = 0; i < 8; ++i) put(t + y + i, col, v[i]);
            };
            for (s64 j = 0; j < t; ++j) side(l, nl[std::size_t(j)], dl, j);
            for (s64 j = 0; j < h; ++j) side(r, nr[std::size_t(j)], dr, t + W + j);
            y += 7;
            continue;
        }
        const f32 pl = px(y, 0), pr = px(y, W - 1);
        for (s64 j = 0; j < t; ++j) put(t + y, j, value(nl[std::size_t(j)], pl, dl));
        for (s64 j = 0; j < h; ++j) put(t + y, t + W + j, value(nr[std::size_t(j)], pr, dr));
    }
    for (s64 i = 0; i < h; ++i) margin(t + H + i, 0, h - 1 - i, 0, h, H - 1, false);
}

// A float at a byte address of any alignment.

}  // namespace zot::deconv
