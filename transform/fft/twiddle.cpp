/*
 * Fills the transforms' twiddle tables by looking up a quarter wave of sines, so the builders
 * after the base table evaluate no sine themselves. The base table comes first, either the fixed
 * one or one built at dst, and baseCosSin turns its entries into cos and sin for the stage and
 * recombination tables. Each builder returns an aligned address past its table, where the next can
 * start.
 */
#include "transform/fft/twiddle.h"

#include <cmath>

#include "core/fpcontrol.h"
#include "transform/fft/bitrev.h"
#include "vector/vecmath/vecmath.h"

namespace zot::fft {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// sin(2 pi k / 1024) for k = 0 .. 256 rounded to float, built once in MXCSR's default state.
struct FixedBase {
    float v[264];
    FixedBase() {
        // Without this scope the rounding mode of whichever caller came first would stay in the
        // table for the whole run.
        const MxcsrDefaultScope fp;
        for (int k = 0; k <= 256; ++k) v[k] = static_cast<float>(std::sin(kTwoPi * k / 1024.0));
        v[256] = 1.0f;
        for (int k = 257; k < 264; ++k) v[k] = 0.0f;
    }
};

}  // namespace

const float* fixedBaseTable() {
    static const FixedBase t;
    return t.v;
}

std::uint8_t* initTabTwdBase(int order, float* dst) {
    const std::int64_t nb = std::int64_t(1) << order, q = nb / 4, e = nb / 8;
    const double step = kTwoPi / static_cast<double>(nb);
    for (std::int64_t k = 0; k <= e; ++k) dst[k] = static_cast<float>(static_cast<double>(k) * step);
    zot::sin_a24(dst, dst, static_cast<int>(e + 1));
    // Taking the upper half as cosines of the complement keeps every argument within pi/4; order
    // 11 has sines at 0 .. 256 and cosines at 257 .. 512.
    for (std::int64_t k = e + 1; k <= q; ++k)
        dst[k] = static_cast<float>(static_cast<double>(q - k) * step);
    zot::cos_a24(dst + e + 1, dst + e + 1, static_cast<int>(q - e));
    return align64(dst + q + 1);
}

CosSin baseCosSin(const float* base, int baseOrder, int n, std::int64_t t) {
    const std::int64_t nb = std::int64_t(1) << baseOrder, q = nb / 4;
    // Needs baseOrder >= n, and the mask wraps whole turns. With baseOrder 10, n = 4, t = 5, T is
    // 320, in the second quadrant: cos = -base[64], sin = base[192].
    const std::int64_t T = (t << (baseOrder - n)) & (nb - 1);
    if (T <= q) return {base[q - T], base[T]};
    if (T <= 2 * q) return {-base[T - q], base[2 * q - T]};
    if (T <= 3 * q) return {-base[3 * q - T], -base[T - 2 * q]};
    return {base[T - 3 * q], -base[nb - T]};
}

std::vector<int> stagePlan(int p) {
    std::vector<int> plan;
    for (int b = 2; b < p;) {
        plan.push_back(nextRadix(p, b));
        b += plan.back() == 8 ? 3 : 2;
    }
    return plan;
}

std::uint8_t* initTabTwdL1(int p, const float* base, int baseOrder, float* dst) {
    float* w = dst;
    int span = 4;
    for (int radix : stagePlan(p)) {
        const int L = span, S = span * radix;
        const int sBits = __builtin_ctz(static_cast<unsigned>(S));
        const int width = L < 8 ? L : 8;
        for (int g = 0; g < L / width; ++g)
            for (int m = 1; m < radix; ++m) {
                for (int j = 0; j < width; ++j)
                    w[j] = baseCosSin(base, baseOrder, sBits, std::int64_t(m) * (g * width + j)).c;
                for (int j = 0; j < width; ++j)
                    w[width + j] =
                        -baseCosSin(base, baseOrder, sBits, std::int64_t(m) * (g * width + j)).s;
                w += 2 * width;
            }
        span = S;
    }
    // Sized from p, not from w: a stage writes 2(S - L) floats, which sums to 2N - 8 over the
    // plan.
    return align64(reinterpret_cast<std::uint8_t*>(dst) + (std::int64_t(8) << p));
}

namespace {

// Writes the fine and coarse entries of an order from 19 on; both tables share them.
float* largeRec(int n, const float* base, int baseOrder, float* dst) {
    for (std::int64_t t = 1; t <= 1024; ++t) {
        const CosSin cs = baseCosSin(base, baseOrder, n, t);
        float* e = dst + 2 * recIndex(t);
        e[0] = cs.c;
        e[1] = -cs.s;
    }
    float* c = dst + 2048;
    // One coarse entry times one fine entry reaches each t in 1 .. N/4, as t = 1024k + f with f in
    // 1 .. 1024; order 19 has 128 coarse entries.
    for (std::int64_t k = 0; k < (std::int64_t(1) << n) / 4096; ++k) {
        const CosSin cs = baseCosSin(base, baseOrder, n, 1024 * k);
        c[2 * k] = cs.c;
        c[2 * k + 1] = -cs.s;
    }
    return c + 2 * ((std::int64_t(1) << n) / 4096);
}

}  // namespace

std::uint8_t* initTabTwdRealRec(int n, const float* base, int baseOrder, float* dst) {
    if (n >= 19) return align64(largeRec(n, base, baseOrder, dst));
    const std::int64_t q = (std::int64_t(1) << n) / 4;
    // The swapped pairs fill exactly 2q floats only when q is even, so n must be at least 3.
    for (std::int64_t t = 1; t <= q; ++t) {
        const CosSin cs = baseCosSin(base, baseOrder, n, t);
        float* e = dst + 2 * recIndex(t);
        e[0] = cs.c * 0.5f;
        e[1] = static_cast<float>(0.5 - 0.5 * static_cast<double>(cs.s));
    }
    return align64(dst + 2 * q);
}

std::uint8_t* initTabTwdCcsRec(int n, const float* base, int baseOrder, float* dst) {
    if (n >= 19) return align64(largeRec(n, base, baseOrder, dst));
    const std::int64_t q = (std::int64_t(1) << n) / 4;
    for (std::int64_t t = 1; t <= q; ++t) {
        const CosSin cs = baseCosSin(base, baseOrder, n, t);
        float* e = dst + 2 * recIndex(t);
        e[0] = cs.c;
        e[1] = -cs.s;
    }
    return align64(dst + 2 * q);
}

}  // namespace zot::fft
