// store_sat lane by lane against the rule stated in long double: the lane rounded to an integer
// under the current rounding mode (each of the four), saturated to the destination type; NaN
// stored as the conversion instructions' -2^31 saturated (0 unsigned, the minimum signed);
// masked-off lanes keep what was there; sat_round gives each lane's value alone.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "simd/store_sat.h"

namespace {

using i64 = std::int64_t;

const int kModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
const char* mode_name(int m) {
    return m == FE_TONEAREST ? "nearest" : m == FE_DOWNWARD ? "down" : m == FE_UPWARD ? "up" : "zero";
}

// The integer the rule gives for x under mode, before saturation, clamped to +-2^62 (far beyond
// every destination range, so the clamp changes no stored value).
i64 rounded(long double x, int mode) {
    if (x >= 0x1p62L) return i64(1) << 62;
    if (x <= -0x1p62L) return -(i64(1) << 62);
    const long double fl = std::floor(x), frac = x - fl;  // exact: x has at most 53 significant bits
    const i64 f = i64(fl);
    switch (mode) {
        case FE_DOWNWARD: return f;
        case FE_UPWARD: return frac > 0 ? f + 1 : f;
        case FE_TOWARDZERO: return x >= 0 || frac == 0 ? f : f + 1;
        default: return frac < 0.5L ? f : frac > 0.5L ? f + 1 : (f % 2 == 0 ? f : f + 1);
    }
}

template <class T>
T expected(long double x, int mode) {
    const i64 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    if (std::isnan(x)) return T(lo < 0 ? lo : 0);
    const i64 r = rounded(x, mode);
    return T(r < lo ? lo : r > hi ? hi : r);
}

// Values at and around every limit, the halves between integers, the specials, and random bit
// patterns of every exponent as well as random values in [-2^33, 2^33].
template <class F>
std::vector<F> inputs() {
    std::vector<F> v;
    const F inf = std::numeric_limits<F>::infinity();
    for (F x : {F(0), -F(0), inf, -inf, std::numeric_limits<F>::quiet_NaN(), -std::numeric_limits<F>::quiet_NaN(),
                std::numeric_limits<F>::denorm_min(), -std::numeric_limits<F>::denorm_min(),
                std::numeric_limits<F>::max(), std::numeric_limits<F>::lowest(), F(0x1p31), F(-0x1p31),
                F(0x1p32), F(-0x1p32), std::nextafter(F(0x1p31), F(0)), std::nextafter(F(-0x1p31), F(0)),
                std::nextafter(F(-0x1p31), -inf), F(2147483647.0), F(2147483646.5), F(-2147483648.5)})
        v.push_back(x);
    for (i64 limit : {i64(0), i64(127), i64(-128), i64(255), i64(32767), i64(-32768), i64(65535)})
        for (int k = -6; k <= 6; ++k) {
            const F x = F(limit) + F(k) * F(0.25);
            v.push_back(x);
            v.push_back(std::nextafter(x, inf));
            v.push_back(std::nextafter(x, -inf));
        }
    std::mt19937_64 g(20261228);
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t r = g();
        F x;
        if constexpr (sizeof(F) == 4) {
            const std::uint32_t b = std::uint32_t(r);
            std::memcpy(&x, &b, 4);
        } else {
            std::memcpy(&x, &r, 8);
        }
        v.push_back(x);
        v.push_back(F(std::ldexp(double(i64(g() >> 11) - (i64(1) << 52)) / 0x1p52, 1 + int(g() % 33))));
    }
    return v;
}

template <class T, class F>
void check_type(const char* type) {
    constexpr int L = sizeof(F) == 4 ? 16 : 8;
    const std::vector<F> in = inputs<F>();
    const int saved = std::fegetround();
    std::mt19937 g(7);
    for (int mode : kModes) {
        ASSERT_EQ(std::fesetround(mode), 0);
        int bad = 0;
        for (std::size_t at = 0; at < in.size(); at += L) {
            alignas(64) F x[L];
            for (int j = 0; j < L; ++j) x[j] = in[(at + j) % in.size()];
            const unsigned mask = unsigned(g()) & ((1u << L) - 1);
            T guard[L + 8], whole[L + 8];
            std::memset(guard, 0x5A, sizeof guard);
            std::memset(whole, 0x5A, sizeof whole);
            if constexpr (sizeof(F) == 4) {
                const __m512 v = _mm512_load_ps(x);
                zot::store_sat<T>(guard + 1, __mmask16(mask), v);
                zot::store_sat<T>(whole + 1, v);
            } else {
                const __m512d v = _mm512_load_pd(x);
                zot::store_sat<T>(guard + 1, __mmask8(mask), v);
                zot::store_sat<T>(whole + 1, v);
            }
            T untouched;
            std::memset(&untouched, 0x5A, sizeof untouched);
            for (int j = 0; j < L + 8; ++j) {
                const int lane = j - 1;
                const bool inside = lane >= 0 && lane < L;
                const T want = inside ? expected<T>(x[lane], mode) : untouched;
                const T want_masked = inside && (mask >> lane & 1) ? want : untouched;
                const T one = inside ? zot::sat_round<T>(x[lane]) : untouched;  // the scalar statement
                // The lanes of sat_lanes under the mask (0 outside it), narrow types of float lanes.
                bool lane_ok = true;
                if constexpr (sizeof(F) == 4 && sizeof(T) < 4) {
                    alignas(64) std::int32_t l[16];
                    _mm512_store_si512(l, zot::sat_lanes<T>(__mmask16(mask), _mm512_load_ps(x)));
                    lane_ok = !inside || l[lane] == ((mask >> lane & 1) ? i64(want) : 0);
                }
                if ((guard[j] != want_masked || whole[j] != want || one != want || !lane_ok) && bad++ < 8)
                    ADD_FAILURE() << type << " mode " << mode_name(mode) << " x " << (inside ? double(x[lane]) : 0.0)
                                  << " lane " << lane << " masked " << i64(guard[j]) << " want " << i64(want_masked)
                                  << " whole " << i64(whole[j]) << " want " << i64(want) << " scalar " << i64(one);
            }
        }
    }
    std::fesetround(saved);
}

TEST(StoreSat, FloatLanesEveryModeAndType) {
    check_type<zot::u8, float>("f32->u8");
    check_type<zot::s8, float>("f32->s8");
    check_type<zot::u16, float>("f32->u16");
    check_type<zot::s16, float>("f32->s16");
    check_type<zot::s32, float>("f32->s32");
}

TEST(StoreSat, DoubleLanesEveryModeAndType) {
    check_type<zot::u8, double>("f64->u8");
    check_type<zot::s8, double>("f64->s8");
    check_type<zot::u16, double>("f64->u16");
    check_type<zot::s16, double>("f64->s16");
    check_type<zot::s32, double>("f64->s32");
}

}  // namespace
