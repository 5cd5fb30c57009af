// The voxel access and the tricubic interpolation shared by the volume remap and the volume
// affine warp: the two source layouts (one block with a row and a plane step, or an array of
// plane pointers), the cubic weight tables and their linear read, the edge taps and the two
// summation orders.
//
// Tricubic: four weights per axis from a table of the cubic sampled at 100 steps per unit, read
// with linear interpolation between entries (distance capped at 2); four taps per axis by the
// edge rules (n <= 0: 0, 0, 1, 2; n = M - 1: n - 1, n, n + 1, n + 1; n < M: n - 1 .. n + 2;
// n = M: n - 1, n, n, n); the interior path (no axis at an edge) sums rows by pairs, the edge
// path by fused steps from the second tap; 8u and 16u round in the current mode (interior) or
// add 0.5000001 in double and truncate (edge), saturated. Addresses are formed in 64 bits.
#pragma once

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "geometry/sample/kernel.h"
#include "simd/rules.h"
#include "simd/rules.h"

namespace zot::vremap {

// Inclusive bounds of the clipped region.
struct Box {
    s32 xMin, xMax, yMin, yMax, zMin, zMax;
};

// --- Source layouts ----------------------------------------------------------------------------

template <class T>
struct Block {
    const T* base;
    s64 planeStep;  // bytes
    s64 rowStep;    // elements
    const T* plane(s64 c) const {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(base) + c * planeStep);
    }
};

template <class T>
struct Planes {
    const T* const* planes;
    s64 rowStep;  // elements
    const T* plane(s64 c) const { return planes[c]; }
};

// log2 of an element size of 1, 2 or 4 bytes: a row step in bytes to one in elements.
constexpr int kShift(int size) { return size == 4 ? 2 : size == 2 ? 1 : 0; }

template <class T, class L>
inline f32 at(const L& s, s64 a, s64 b, s64 c) {
    T v;
    std::memcpy(&v, s.plane(c) + (a + b * s.rowStep), sizeof v);
    return f32(v);
}

template <class T>
inline void put(T* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The inside test, compared in the coordinate type C; a coordinate that is not a number makes
// no comparison true and so passes.
template <class C>
inline bool inside(C x, C y, C z, const Box& b) {
    return !(x < C(b.xMin) || x > C(b.xMax) || y < C(b.yMin) || y > C(b.yMax) || z < C(b.zMin) ||
             z > C(b.zMax));
}

// Stores a single-precision result rounded in the current mode and saturated (8u, 16u), or as it
// is (32f).
template <class T>
inline void store_round(T* p, f32 v) {
    if constexpr (std::is_same_v<T, f32>) {
        put(p, v);
    } else {
        // The result is bounded by the element range times the weights' sum of magnitudes, far
        // inside 32 bits, so the conversion is exact before the clamp.
        put(p, sat<T>(cvt_s32(v)));
    }
}

// --- Tricubic ----------------------------------------------------------------------------------

// Lagrange, BSpline, CatmullRom and B05C03 (B = 1/2, C = 3/10).
using Cubic = sample::Kernel;

// The interpolation codes: 1 nearest neighbour, 2 trilinear, 4 to 7 the cubic kernels.
inline bool accepted(int code) { return code == 1 || code == 2 || (code >= 4 && code <= 7); }

// The row of an accepted interpolation code (1 nearest neighbour, 2 trilinear, 4 to 7 the cubic
// kernels in the order of Cubic) from a set of rows: Rows::nearest(), Rows::linear() and
// Rows::cubic<K>() give the row of each method as pointers of one type.
template <class Rows>
inline auto method_row(int code) {
    switch (code) {
        case 1: return Rows::nearest();
        case 2: return Rows::linear();
        case 4: return Rows::template cubic<Cubic::Lagrange>();
        case 5: return Rows::template cubic<Cubic::BSpline>();
        case 6: return Rows::template cubic<Cubic::CatmullRom>();
        default: return Rows::template cubic<Cubic::B05C03>();
    }
}

// 208 samples: entry m (m < 200) is the kernel at s = the single-precision value nearest to
// m / 100, evaluated in double, rounded to eight decimal places and then to single precision;
// entries 200 to 207 are 0.
constexpr std::array<f32, 208> make_table(Cubic k) {
    std::array<f32, 208> t{};
    for (int m = 0; m < 200; ++m) {
        const f64 v = sample::cubic_plain(k, f64(f32(f64(m) / 100.0))) * 1e8;
        const s64 n = s64(v < 0 ? v - 0.5 : v + 0.5);  // |v| <= 1e8: the cast is exact
        t[m] = f32(f64(n) / 1e8);
    }
    return t;
}

template <Cubic K>
inline constexpr std::array<f32, 208> kTable = make_table(K);

// The four weights of an axis for the fraction f (taps at offsets -1, 0, 1, 2).
template <Cubic K>
inline void weights(f32 f, f32 w[4]) {
    const auto& T = kTable<K>;
    for (int j = 0; j < 4; ++j) {
        f32 d = std::fabs(f32(j - 1) + (-f));
        if (!(d < 2.0f)) d = 2.0f;
        const f32 hd = 100.0f * d;
        const s32 m = cvtt_s32(hd);
        const f32 r = std::fma(100.0f, d, -f32(m));
        w[j] = std::fma(T[m + 1] - T[m], r, T[m]);
    }
}

// The four taps of an axis for the integer part n and the upper bound M; true at an edge.
inline bool taps(s32 n, s32 M, s64 t[4]) {
    if (n <= 0) {
        t[0] = 0, t[1] = 0, t[2] = 1, t[3] = 2;
        return true;
    }
    if (n == M - 1) {
        t[0] = n - 1, t[1] = n, t[2] = n + 1, t[3] = n + 1;
        return true;
    }
    if (n < M) {
        t[0] = n - 1, t[1] = n, t[2] = n + 1, t[3] = s64(n) + 2;
        return false;
    }
    t[0] = n - 1, t[1] = n, t[2] = n, t[3] = n;
    return true;
}

// One voxel by the tricubic rule from the integer parts and single-precision fractions of its
// position (an integer part of -2^31 stands for a coordinate that is not a number: the taps
// 0, 0, 1, 2).
template <class T, Cubic K, class L>
inline void cubic_at(const L& s, const Box& b, s32 ix, s32 iy, s32 iz, f32 fx, f32 fy, f32 fz, T* out) {
    f32 wx[4], wy[4], wz[4];
    weights<K>(fx, wx);
    weights<K>(fy, wy);
    weights<K>(fz, wz);
    s64 tx[4], ty[4], tz[4];
    const bool ex = taps(ix, b.xMax, tx);
    const bool ey = taps(iy, b.yMax, ty);
    const bool ez = taps(iz, b.zMax, tz);
    if (!ex && !ey && !ez) {
        // Rows by pairs, then planes by pairs, then the plane sums by fused pairs.
        f32 S[4];
        for (int c = 0; c < 4; ++c) {
            f32 R[4];
            for (int r = 0; r < 4; ++r) {
                f32 p[4];
                for (int a = 0; a < 4; ++a) p[a] = wx[a] * at<T>(s, tx[a], ty[r], tz[c]);
                R[r] = (p[0] + p[1]) + (p[2] + p[3]);
            }
            const f32 q0 = wy[0] * R[0], q1 = wy[1] * R[1], q2 = wy[2] * R[2], q3 = wy[3] * R[3];
            S[c] = (q0 + q1) + (q2 + q3);
        }
        store_round(out, std::fma(S[0], wz[0], wz[2] * S[2]) + std::fma(S[1], wz[1], wz[3] * S[3]));
        return;
    }
    // Each tap by its own indices; rows by fused pairs, planes and the result by fused steps from
    // the second tap.
    f32 P[4];
    for (int c = 0; c < 4; ++c) {
        f32 R[4];
        for (int r = 0; r < 4; ++r) {
            f32 e[4];
            for (int a = 0; a < 4; ++a) e[a] = at<T>(s, tx[a], ty[r], tz[c]);
            R[r] = std::fma(wx[1], e[1], wx[2] * e[2]) + std::fma(wx[0], e[0], wx[3] * e[3]);
        }
        f32 acc = R[1] * wy[1];
        acc = std::fma(R[0], wy[0], acc);
        acc = std::fma(R[2], wy[2], acc);
        P[c] = std::fma(R[3], wy[3], acc);
    }
    f32 res = P[1] * wz[1];
    res = std::fma(P[0], wz[0], res);
    res = std::fma(P[2], wz[2], res);
    res = std::fma(P[3], wz[3], res);
    if constexpr (std::is_same_v<T, f32>) {
        put(out, res);
    } else {
        const s32 v = cvtt_s32(f64(res) + 0.5000001);
        put(out, v < 0 ? T(0) : v >= s32(Limits<T>::hi) ? Limits<T>::hi : T(v));
    }
}

}  // namespace zot::vremap
