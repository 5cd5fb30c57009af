// The tricubic interpolation shared by the volume remap and the volume affine warp: the edge
// taps and the two summation orders.
//
// Tricubic: four weights per axis from the table of the cubic (sample::table_weights); four taps
// per axis by the edge rules (n <= 0: 0, 0, 1, 2; else n - 1 .. n + 2 limited to the upper bound
// M: n = M - 1 gives n - 1, n, n + 1, n + 1, n = M gives n - 1, n, n, n); the interior path (no
// axis at an edge) sums rows by pairs, the edge path by fused steps from the second tap; 8u and
// 16u round in the current mode (interior) or add 0.5000001 in double and truncate (edge),
// saturated. Addresses are formed in 64 bits.
#pragma once

#include <cmath>
#include <type_traits>

#include "geometry/sample/kernel.h"
#include "simd/rules.h"
#include "volume/remap/voxel.h"

namespace zot::vremap {

// The four taps of an axis for the integer part n and the upper bound M; true at an edge.
inline bool taps(s32 n, s32 M, s64 t[4]) {
    if (n <= 0) {
        t[0] = 0, t[1] = 0, t[2] = 1, t[3] = 2;
        return true;
    }
    for (int k = 0; k < 4; ++k) t[k] = edge_tap<s64>(s64(n) - 1 + k, M);
    return n >= M - 1;
}

// One voxel by the tricubic rule from the integer parts and single-precision fractions of its
// position (an integer part of -2^31 stands for a coordinate that is not a number: the taps
// 0, 0, 1, 2).
template <class T, Kernel K, class L>
inline void cubic_at(const L& s, const Box& b, s32 ix, s32 iy, s32 iz, f32 fx, f32 fy, f32 fz, T* out) {
    f32 wx[4], wy[4], wz[4];
    sample::table_weights<K>(fx, wx);
    sample::table_weights<K>(fy, wy);
    sample::table_weights<K>(fz, wz);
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

// One voxel by the tricubic rule at the position (x, y, z) in the coordinate type C: integer
// parts trunc(x), fractions f32(x) - f32(trunc(x)).
template <class T, Kernel K, class L, class C>
inline void cubic_voxel(const L& s, const Box& b, C x, C y, C z, T* out) {
    const s32 ix = cvtt_s32(x), iy = cvtt_s32(y), iz = cvtt_s32(z);
    cubic_at<T, K>(s, b, ix, iy, iz, f32(x) - f32(ix), f32(y) - f32(iy), f32(z) - f32(iz), out);
}

}  // namespace zot::vremap
