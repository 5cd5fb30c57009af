// What the volume tests share: volumes in guarded images, random voxel values, the sampled cubic
// kernels of the tricubic interpolation as their rule states them, and the stored value of a
// reference result.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace zt::vol {

using i64 = long long;

// A volume: plane c is rows c H .. c H + H - 1 (or, reversed, of plane D - 1 - c) of one guarded
// image.
template <class T>
struct Vol {
    int W, H, D;
    bool rev;
    Image<T> im;
    std::vector<T*> ptrs;
    Vol(int w, int h, int d, bool reversed = false, Layout lay = {})
        : W(w), H(h), D(d), rev(reversed), im(w, h * d, 1, lay) {
        for (int c = 0; c < D; ++c) ptrs.push_back(plane(c));
    }
    T* plane(int c) { return im.row((rev ? D - 1 - c : c) * H); }
    T& at(int a, int b, int c) { return plane(c)[i64(b) * im.step() / i64(sizeof(T)) + a]; }
    T* base() { return plane(0); }
    int step() const { return im.step(); }
    int plane_step() const { return (rev ? -1 : 1) * H * im.step(); }
};

template <class T>
void fill_values(Vol<T>& v, std::mt19937_64& rng, bool small) {
    for (int c = 0; c < v.D; ++c)
        for (int b = 0; b < v.H; ++b)
            for (int a = 0; a < v.W; ++a) {
                if (small) {
                    std::uniform_int_distribution<int> d(std::is_floating_point_v<T> ? -128 : 0, 255);
                    v.at(a, b, c) = T(d(rng));
                } else {
                    v.at(a, b, c) = random_value<T>(rng, -1000.0, 1000.0);
                }
            }
}


// Sample m of a kernel's table: the kernel at the single-precision value nearest to m / 100, in
// long double, rounded to eight decimal places and then to single precision (0 from 200 on).
// Lagrange: 1 - t/2 - t^2 + t^3/2 below 1, 1 - 11t/6 + t^2 - t^3/6 up to 2; the others the
// two-parameter cubic with B = bn / 10, C = cn / 10: 6 k(t) = (12 - 9B - 6C) t^3 + (-18 + 12B +
// 6C) t^2 + 6 - 2B below 1, (-B - 6C) t^3 + (6B + 30C) t^2 + (-12B - 48C) t + 8B + 24C up to 2.
double kernel_at(int method, i64 m) {
    if (m >= 200) return 0.0;
    const long double t = (long double)(float(double(m) / 100.0));
    long double k;
    if (method == 4) {
        k = t < 1 ? 1 - t / 2 - t * t + t * t * t / 2 : 1 - 11 * t / 6 + t * t - t * t * t / 6;
    } else {
        const long double B = (method == 5 ? 10 : method == 6 ? 0 : 5) / 10.0L;
        const long double C = (method == 5 ? 0 : method == 6 ? 5 : 3) / 10.0L;
        k = t < 1 ? ((12 - 9 * B - 6 * C) * t * t * t + (-18 + 12 * B + 6 * C) * t * t + 6 - 2 * B) / 6
                  : ((-B - 6 * C) * t * t * t + (6 * B + 30 * C) * t * t + (-12 * B - 48 * C) * t + 8 * B + 24 * C) / 6;
    }
    return double(float(std::round(double(k * 1e8L)) / 1e8));
}

// The weight of a tap at distance d: the samples on either side of 100 d interpolated linearly.
double weight_at(int method, double d) {
    if (!(d < 2.0)) d = 2.0;
    const double h = 100.0 * d;
    const i64 m = i64(std::floor(h));
    const double r = h - double(m);
    const double a = kernel_at(method, m), b = kernel_at(method, m + 1);
    return a + (b - a) * r;
}

// The value a reference result is compared against, with the edge flag of the tricubic path.
struct Ref {
    bool write = false;
    double v = 0;    // the value
    double mag = 0;  // the sum of |weight x voxel|
    bool edge = false;
};

// The stored value of an integer result, by the rounding of its path.
template <class T>
double stored(const Ref& r, int method) {
    if constexpr (std::is_floating_point_v<T>) {
        return r.v;
    } else {
        const double hi = double(std::numeric_limits<T>::max());
        double v = (method >= 4 && r.edge) ? std::floor(r.v + 0.5000001) : std::nearbyint(r.v);
        return std::min(std::max(v, 0.0), hi);
    }
}

// Adds the trilinear value at base + f (0 <= f <= 1 on each axis) to r: the eight voxels weighed
// by the products of f and 1 - f, a voxel of weight 0 not read (it may lie before the volume).
template <class T>
void add_trilinear(Vol<T>& s, const int base[3], const double f[3], Ref& r) {
    for (int c = 0; c < 2; ++c)
        for (int bb = 0; bb < 2; ++bb)
            for (int a = 0; a < 2; ++a) {
                const double w = (a ? f[0] : 1 - f[0]) * (bb ? f[1] : 1 - f[1]) * (c ? f[2] : 1 - f[2]);
                if (w == 0) continue;
                const double v = double(s.at(base[0] + a, base[1] + bb, base[2] + c));
                r.v += w * v;
                r.mag += std::fabs(w * v);
            }
}

// One axis of a cubic method at n + f (0 <= f < 1) on an axis of last index M: the weights of the
// taps n - 1 .. n + 2 and their indices, replicated at the ends (n <= 0 reads 0, 0, 1, 2; indices
// past M read M), edge set where the ends are replicated.
inline void cubic_axis(int method, int n, double f, int M, double w[4], int t[4], bool& edge) {
    for (int j = 0; j < 4; ++j) w[j] = weight_at(method, std::fabs(j - 1 - f));
    if (n <= 0) {
        t[0] = 0, t[1] = 0, t[2] = 1, t[3] = 2, edge = true;
    } else if (n >= M - 1) {
        for (int j = 0; j < 4; ++j) t[j] = std::min(n - 1 + j, M);
        edge = true;
    } else {
        for (int j = 0; j < 4; ++j) t[j] = n - 1 + j;
    }
}

// Adds the sum of the 64 taps of the three axes' weights w and indices t to r.
template <class T>
void add_tricubic(Vol<T>& s, const double w[3][4], const int t[3][4], Ref& r) {
    for (int c = 0; c < 4; ++c)
        for (int bb = 0; bb < 4; ++bb)
            for (int a = 0; a < 4; ++a) {
                const double v = double(s.at(t[0][a], t[1][bb], t[2][c]));
                const double ww = w[0][a] * w[1][bb] * w[2][c];
                r.v += ww * v;
                r.mag += std::fabs(ww * v);
            }
}

template <class T>
const T* const* cptrs(Vol<T>& v) {
    return v.ptrs.data();
}

}  // namespace zt::vol
