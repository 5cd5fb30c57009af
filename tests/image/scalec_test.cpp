// Linear scaling with constants against references in double precision and integer arithmetic:
// every ScaleC pair with both hints, the identity shortcut and the caller's rounding mode.
#include <gtest/gtest.h>
#include <mpfr.h>
#include <xmmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "support/calls.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using zt::Image;
using i64 = long long;

template <class T>
T sat(double v) {
    if (v <= double(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
    if (v >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(v);
}

using zt::CallerMxcsr;

// --- ScaleC -----------------------------------------------------------------------------------------

// The destination value of a real result r under the default rounding: NaN gives the minimum of
// signed types and 0 of unsigned ones; otherwise r rounded to nearest even and saturated.
template <class D>
D store(double r) {
    if constexpr (std::is_floating_point_v<D>) {
        return D(r);
    } else {
        if (std::isnan(r)) return std::numeric_limits<D>::lowest();
        return sat<D>(std::nearbyint(r));
    }
}

// x * m + a exactly, rounded once to double (single = false) or to float (single = true), with
// that format's exponent range so that overflow and subnormal results round as the format does.
double fused(double x, double m, double a, bool single) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_t X, M, A, R;
    mpfr_inits2(64, X, M, A, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(R, single ? 24 : 53);
    mpfr_set_d(X, x, MPFR_RNDN);  // exact: every operand is a double
    mpfr_set_d(M, m, MPFR_RNDN);
    mpfr_set_d(A, a, MPFR_RNDN);
    mpfr_set_emin(single ? -148 : -1073);
    mpfr_set_emax(single ? 128 : 1024);
    const int t = mpfr_fma(R, X, M, A, MPFR_RNDN);
    mpfr_subnormalize(R, t, MPFR_RNDN);
    const double r = single ? double(mpfr_get_flt(R, MPFR_RNDN)) : mpfr_get_d(R, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clears(X, M, A, R, static_cast<mpfr_ptr>(nullptr));
    return r;
}

// The rule of ScaleC: source times multiplier plus addend, the exact value rounded once, in double
// precision for hint 2, for two 64f sides and for constants or 64f sources beyond the float range,
// and otherwise in single precision of the source and constants each rounded to float; then
// stored in the destination type as `store` says.
template <class S, class D>
D scalec_ref(S x, double m, double a, bool accurate) {
    const bool wide = std::isfinite(m) && std::fabs(m) > FLT_MAX;
    const bool wide_a = std::isfinite(a) && std::fabs(a) > FLT_MAX;
    const bool wide_x = std::is_same_v<S, double> && std::isfinite(double(x)) && std::fabs(double(x)) > FLT_MAX;
    if (accurate || wide || wide_a || wide_x || (std::is_same_v<S, double> && std::is_same_v<D, double>))
        return store<D>(fused(double(x), m, a, false));
    const double r = fused(double(float(x)), double(float(m)), double(float(a)), true);
    if constexpr (std::is_same_v<D, double>) return r;
    else return store<D>(r);
}

template <class S>
std::vector<S> scalec_sources() {
    std::vector<S> v;
    auto rng = zt::seeded_rng("scalec sources");
    for (int i = 0; i < 300; ++i) v.push_back(zt::random_value<S>(rng, -70000.0, 70000.0));
    if constexpr (std::is_integral_v<S>) {
        v.push_back(std::numeric_limits<S>::lowest());
        v.push_back(std::numeric_limits<S>::max());
        v.push_back(0);
        v.push_back(1);
    } else {
        for (S e : {S(0), S(-0.0), S(2), S(3), S(0.5), S(1.000244140625), S(1.5e9), S(-0.6), S(1e30), S(-1e30),
                    std::numeric_limits<S>::quiet_NaN(), std::numeric_limits<S>::infinity(),
                    -std::numeric_limits<S>::infinity(), std::numeric_limits<S>::max()})
            v.push_back(e);
        if constexpr (std::is_same_v<S, double>) {
            v.push_back(1e300);
            v.push_back(-1e300);
            v.push_back(1e-300);
        }
    }
    return v;
}

template <class S, class D>
using ScaleCFn = StatusCode (*)(const S*, int, D*, int, ImageSize, AccuracyHint, zot64f, zot64f);

template <class S, class D>
void check_scalec(const char* name, ScaleCFn<S, D> f) {
    SCOPED_TRACE(name);
    const std::vector<S> vals = scalec_sources<S>();
    const double consts[][2] = {{0.5, 0.0}, {-1.0, 10.0}, {1e6, 0.0}, {1e10, 0.0}, {NAN, 0.0}, {2.0, NAN},
                                {INFINITY, 0.0}, {1e300, 5.0}, {1e-300, 0.0}, {1.0 + std::ldexp(1.0, -30), 0.0},
                                {1.0 + std::ldexp(1.0, -12), -4098.0}, {1.0, 0.5}, {3.7, -12.25}, {1.0, 1e300},
                                {1.0 + std::ldexp(1.0, -52), 0.0}};
    // 8-bit sources are looked up in a table of the 256 results on images of 1024 pixels or more.
    // Rows of 29 elements are shorter than a step of 64 bytes of either side; rows of 131 hold whole
    // steps and a masked last one.
    for (int w : {29, 131})
        for (int h : {int((vals.size() + w - 1) / w), sizeof(S) == 1 ? 40 : 0}) {
            if (h == 0) continue;
            Image<S> src(w, h);
            Image<D> dst(w, h);
            for (int y = 0, k = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, ++k) src.at(x, y) = vals[std::size_t(k) % vals.size()];
            for (const auto& c : consts)
                for (int hint : {int(HintPrecise), int(HintQuick), 1, -1}) {
                    ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, hint, c[0], c[1]), StatusOk);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const D want = scalec_ref<S, D>(src.at(x, y), c[0], c[1], hint == HintPrecise);
                            const D got = dst.at(x, y);
                            if constexpr (std::is_floating_point_v<D>) {
                                if (std::isnan(want) && std::isnan(got)) continue;
                            }
                            ASSERT_EQ(got, want) << "m " << c[0] << " a " << c[1] << " hint " << hint << " width " << w
                                                 << " source " << double(src.at(x, y));
                        }
                    ASSERT_TRUE(dst.guards_intact());
                }
        }
}

TEST(ScaleC, EveryPairBothHints) {
    check_scalec<zot8u, zot8u>("8u", zotiScaleC_8u_C1R);
    check_scalec<zot8u, zot8s>("8u8s", zotiScaleC_8u8s_C1R);
    check_scalec<zot8u, zot16u>("8u16u", zotiScaleC_8u16u_C1R);
    check_scalec<zot8u, zot16s>("8u16s", zotiScaleC_8u16s_C1R);
    check_scalec<zot8u, zot32s>("8u32s", zotiScaleC_8u32s_C1R);
    check_scalec<zot8u, zot32f>("8u32f", zotiScaleC_8u32f_C1R);
    check_scalec<zot8u, zot64f>("8u64f", zotiScaleC_8u64f_C1R);
    check_scalec<zot8s, zot8u>("8s8u", zotiScaleC_8s8u_C1R);
    check_scalec<zot8s, zot8s>("8s", zotiScaleC_8s_C1R);
    check_scalec<zot8s, zot16u>("8s16u", zotiScaleC_8s16u_C1R);
    check_scalec<zot8s, zot16s>("8s16s", zotiScaleC_8s16s_C1R);
    check_scalec<zot8s, zot32s>("8s32s", zotiScaleC_8s32s_C1R);
    check_scalec<zot8s, zot32f>("8s32f", zotiScaleC_8s32f_C1R);
    check_scalec<zot8s, zot64f>("8s64f", zotiScaleC_8s64f_C1R);
    check_scalec<zot16u, zot8u>("16u8u", zotiScaleC_16u8u_C1R);
    check_scalec<zot16u, zot8s>("16u8s", zotiScaleC_16u8s_C1R);
    check_scalec<zot16u, zot16u>("16u", zotiScaleC_16u_C1R);
    check_scalec<zot16u, zot16s>("16u16s", zotiScaleC_16u16s_C1R);
    check_scalec<zot16u, zot32s>("16u32s", zotiScaleC_16u32s_C1R);
    check_scalec<zot16u, zot32f>("16u32f", zotiScaleC_16u32f_C1R);
    check_scalec<zot16u, zot64f>("16u64f", zotiScaleC_16u64f_C1R);
    check_scalec<zot16s, zot8u>("16s8u", zotiScaleC_16s8u_C1R);
    check_scalec<zot16s, zot8s>("16s8s", zotiScaleC_16s8s_C1R);
    check_scalec<zot16s, zot16u>("16s16u", zotiScaleC_16s16u_C1R);
    check_scalec<zot16s, zot16s>("16s", zotiScaleC_16s_C1R);
    check_scalec<zot16s, zot32s>("16s32s", zotiScaleC_16s32s_C1R);
    check_scalec<zot16s, zot32f>("16s32f", zotiScaleC_16s32f_C1R);
    check_scalec<zot16s, zot64f>("16s64f", zotiScaleC_16s64f_C1R);
    check_scalec<zot32s, zot8u>("32s8u", zotiScaleC_32s8u_C1R);
    check_scalec<zot32s, zot8s>("32s8s", zotiScaleC_32s8s_C1R);
    check_scalec<zot32s, zot16u>("32s16u", zotiScaleC_32s16u_C1R);
    check_scalec<zot32s, zot16s>("32s16s", zotiScaleC_32s16s_C1R);
    check_scalec<zot32s, zot32s>("32s", zotiScaleC_32s_C1R);
    check_scalec<zot32s, zot32f>("32s32f", zotiScaleC_32s32f_C1R);
    check_scalec<zot32s, zot64f>("32s64f", zotiScaleC_32s64f_C1R);
    check_scalec<zot32f, zot8u>("32f8u", zotiScaleC_32f8u_C1R);
    check_scalec<zot32f, zot8s>("32f8s", zotiScaleC_32f8s_C1R);
    check_scalec<zot32f, zot16u>("32f16u", zotiScaleC_32f16u_C1R);
    check_scalec<zot32f, zot16s>("32f16s", zotiScaleC_32f16s_C1R);
    check_scalec<zot32f, zot32s>("32f32s", zotiScaleC_32f32s_C1R);
    check_scalec<zot32f, zot32f>("32f", zotiScaleC_32f_C1R);
    check_scalec<zot32f, zot64f>("32f64f", zotiScaleC_32f64f_C1R);
    check_scalec<zot64f, zot8u>("64f8u", zotiScaleC_64f8u_C1R);
    check_scalec<zot64f, zot8s>("64f8s", zotiScaleC_64f8s_C1R);
    check_scalec<zot64f, zot16u>("64f16u", zotiScaleC_64f16u_C1R);
    check_scalec<zot64f, zot16s>("64f16s", zotiScaleC_64f16s_C1R);
    check_scalec<zot64f, zot32s>("64f32s", zotiScaleC_64f32s_C1R);
    check_scalec<zot64f, zot32f>("64f32f", zotiScaleC_64f32f_C1R);
    check_scalec<zot64f, zot64f>("64f", zotiScaleC_64f_C1R);
}

// Every 16-bit source value, both hints, two constant pairs.
template <class S, class D>
void check_scalec_all(ScaleCFn<S, D> f) {
    const int w = 256, h = 256;
    Image<S> src(w, h);
    Image<D> dst(w, h);
    for (int i = 0; i < w * h; ++i) src.at(i % w, i / w) = S(i + int(std::numeric_limits<S>::lowest()));
    for (const auto& c : {std::pair{0.37, -5.25}, std::pair{-3.0, 7.5}})
        for (int hint : {int(HintPrecise), int(HintQuick)}) {
            ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, hint, c.first, c.second), StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.at(x, y), (scalec_ref<S, D>(src.at(x, y), c.first, c.second, hint == HintPrecise)))
                        << double(src.at(x, y)) << " hint " << hint;
        }
}

TEST(ScaleC, EverySixteenBitSource) {
    check_scalec_all<zot16s, zot8u>(zotiScaleC_16s8u_C1R);
    check_scalec_all<zot16s, zot16s>(zotiScaleC_16s_C1R);
    check_scalec_all<zot16s, zot32f>(zotiScaleC_16s32f_C1R);
    check_scalec_all<zot16u, zot8s>(zotiScaleC_16u8s_C1R);
    check_scalec_all<zot16u, zot16u>(zotiScaleC_16u_C1R);
    check_scalec_all<zot16u, zot32s>(zotiScaleC_16u32s_C1R);
}

// The precise hint in the caller's rounding mode: x * m + a rounded once to double in the mode,
// then to an integer in the mode, then saturated (NaN gives the lower bound). Every 16-bit source,
// 65536 float sources and every 8-bit source (an image of 65536 pixels: the 8-bit forms go
// through their table of 256 results), constants whose results fall on halves, on inexact
// thirds and beyond the destination's range.
struct ModeCase {
    unsigned csr;
    mpfr_rnd_t rnd;
};

double fused_in(double x, double m, double a, mpfr_rnd_t rnd) {
    mpfr_t X, M, A, R;
    mpfr_inits2(64, X, M, A, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(R, 53);
    mpfr_set_d(X, x, MPFR_RNDN);
    mpfr_set_d(M, m, MPFR_RNDN);
    mpfr_set_d(A, a, MPFR_RNDN);
    mpfr_fma(R, X, M, A, rnd);  // no result here is near the double range's ends
    const double r = mpfr_get_d(R, rnd);
    mpfr_clears(X, M, A, R, static_cast<mpfr_ptr>(nullptr));
    return r;
}

template <class D>
D rounded_in(double r, mpfr_rnd_t rnd) {
    if (std::isnan(r)) return std::numeric_limits<D>::lowest();
    const double i = rnd == MPFR_RNDD ? std::floor(r) : rnd == MPFR_RNDU ? std::ceil(r) : rnd == MPFR_RNDZ ? std::trunc(r) : std::nearbyint(r);
    return sat<D>(i);
}

template <class S, class D>
void check_modes(const char* name, ScaleCFn<S, D> f) {
    SCOPED_TRACE(name);
    const int w = 256, h = 256;
    Image<S> src(w, h);
    Image<D> dst(w, h);
    // Integers: every value of a 16-bit type. Floats: multiples of 1/8 around 0 (ties at every
    // half), with values no integer type holds, infinities and NaN among them.
    for (int i = 0; i < w * h; ++i) {
        if constexpr (std::is_integral_v<S>) src.at(i % w, i / w) = S(i + int(std::numeric_limits<S>::lowest()));
        else src.at(i % w, i / w) = i % 997 == 5 ? S(NAN) : i % 991 == 7 ? S(-INFINITY) : i % 983 == 3 ? S(3e9) : S((i - 32768) * 0.125);
    }
    const ModeCase modes[] = {{0x1F80, MPFR_RNDN}, {0x1F80 | 0x2000, MPFR_RNDD}, {0x1F80 | 0x4000, MPFR_RNDU},
                              {0x1F80 | 0x6000, MPFR_RNDZ}};
    // 255 v + 0.5 over 16-bit v: multiples of 1/2 below 2^23, each a float (24 bits); 127 v + 0.625:
    // multiples of 1/8 up to 2^22 (25 bits), which a float does not hold: rounded to float first,
    // 127 * -32768 + 0.625 = -4161535.375 would become the tie -4161535.5 and then -4161536 to
    // nearest, where the result rounded once is -4161535.
    const double consts[][2] = {{0.5, 0.0}, {-0.375, 3.5}, {1.0 / 3, -7.0}, {-1.0 / 3, 0.5}, {70000.0, 0.0},
                                {255.0, 0.5}, {127.0, 0.625}};
    for (const ModeCase& mode : modes)
        for (const auto& c : consts) {
            {
                CallerMxcsr caller(mode.csr);
                ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, c[0], c[1]), StatusOk);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.at(x, y), rounded_in<D>(fused_in(double(src.at(x, y)), c[0], c[1], mode.rnd), mode.rnd))
                        << double(src.at(x, y)) << " m " << c[0] << " a " << c[1] << " mode " << mode.csr;
        }
}

TEST(ScaleC, PreciseRoundsInTheCallersMode) {
    check_modes<zot16s, zot8u>("16s8u", zotiScaleC_16s8u_C1R);
    check_modes<zot16s, zot16s>("16s", zotiScaleC_16s_C1R);
    check_modes<zot16s, zot32s>("16s32s", zotiScaleC_16s32s_C1R);
    check_modes<zot16u, zot8s>("16u8s", zotiScaleC_16u8s_C1R);
    check_modes<zot8s, zot16s>("8s16s", zotiScaleC_8s16s_C1R);
    check_modes<zot8u, zot8s>("8u8s", zotiScaleC_8u8s_C1R);
    check_modes<zot32f, zot16s>("32f16s", zotiScaleC_32f16s_C1R);
    check_modes<zot32f, zot8u>("32f8u", zotiScaleC_32f8u_C1R);
    check_modes<zot32f, zot32s>("32f32s", zotiScaleC_32f32s_C1R);
}

// Float destinations of 8-bit and 16-bit sources under the precise hint in the caller's rounding
// mode: x * m + a rounded once to double in the mode, then to the destination in the mode, bit for
// bit (zero results carry the sign the mode gives an exact zero sum: -0 rounding down). Every source
// value, in images wide enough for whole steps and for the 8-bit forms' image-wide paths.
template <class D>
D float_in(double x, double m, double a, mpfr_rnd_t rnd) {
    const double r = fused_in(x, m, a, rnd);
    if constexpr (std::is_same_v<D, float>) {
        mpfr_t R;
        mpfr_init2(R, 53);
        mpfr_set_d(R, r, MPFR_RNDN);
        float d = mpfr_get_flt(R, rnd);
        mpfr_clear(R);
        if (r == 0.0) d = std::signbit(r) ? -0.0f : 0.0f;
        return d;
    } else {
        return r;
    }
}

template <class S, class D>
void check_float_modes(const char* name, ScaleCFn<S, D> f) {
    SCOPED_TRACE(name);
    const int w = 203, h = sizeof(S) == 1 ? 7 : 330;
    Image<S> src(w, h);
    Image<D> dst(w, h);
    for (int i = 0; i < w * h; ++i) src.at(i % w, i / w) = S(i + int(std::numeric_limits<S>::lowest()));
    const ModeCase modes[] = {{0x1F80, MPFR_RNDN}, {0x1F80 | 0x2000, MPFR_RNDD}, {0x1F80 | 0x4000, MPFR_RNDU},
                              {0x1F80 | 0x6000, MPFR_RNDZ}};
    const double consts[][2] = {{1.0 / 255, -0.5}, {0.1, 0.0}, {-1.0 / 3, -0.0}, {3.0, 0.25}, {1e-40, 1e-45}, {1.0 / 7, 1e6},
                                {0.5, -64.0}, {-1.0 / 255, 0.75}, {1e-12, 3e3}};
    for (const ModeCase& mode : modes)
        for (const auto& c : consts) {
            {
                CallerMxcsr caller(mode.csr);
                ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, c[0], c[1]), StatusOk);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const D want = float_in<D>(double(src.at(x, y)), c[0], c[1], mode.rnd), got = dst.at(x, y);
                    ASSERT_EQ(std::memcmp(&want, &got, sizeof(D)), 0)
                        << double(src.at(x, y)) << " m " << c[0] << " a " << c[1] << " mode " << mode.csr << " got " << got << " want " << want;
                }
        }
}

TEST(ScaleC, PreciseFloatDestinationsInTheCallersMode) {
    check_float_modes<zot8u, zot32f>("8u32f", zotiScaleC_8u32f_C1R);
    check_float_modes<zot8s, zot32f>("8s32f", zotiScaleC_8s32f_C1R);
    check_float_modes<zot8u, zot64f>("8u64f", zotiScaleC_8u64f_C1R);
    check_float_modes<zot16u, zot32f>("16u32f", zotiScaleC_16u32f_C1R);
    check_float_modes<zot16s, zot32f>("16s32f", zotiScaleC_16s32f_C1R);
    check_float_modes<zot16s, zot64f>("16s64f", zotiScaleC_16s64f_C1R);
    check_float_modes<zot16u, zot64f>("16u64f", zotiScaleC_16u64f_C1R);
}

// Precise bytes into floats in images of more than 32,768 pixels, each image one byte value v: every
// pixel is v * m + a rounded to double and then to float in the caller's mode (float_in), and the
// call leaves the precision flag raised exactly when one of those two roundings is inexact or m - 1
// is (the call's test for the identity constants computes it in double); these constants raise no
// other flag. One value an image shows a flag that its result alone would raise or miss. With
// m = 0x1.01a1c73e00c6p-6 (m - 1 exact) and a = -0.5, v = 32 gives 0x1.a1c73e00c6p-9, a double
// that is no float: raised, although a float form holding m in two parts of 16 and 24 bits
// computes its nearest float exactly. With m = 2^-8 every result is exact: no flag. 1/255 with
// -0.5 and 2/255 with -1 are the usual normalizations; with 1/255, v = 255 gives 0.5 less about
// 1.4e-17, which such a form can put on the wrong side of 0.5 in the directed roundings.
bool rule_inexact(int v, double m, double a, mpfr_rnd_t rnd) {
    mpfr_t X, M, A, P, D;
    mpfr_inits2(256, X, M, A, P, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(D, 53);
    mpfr_set_si(X, v, MPFR_RNDN);
    mpfr_set_d(M, m, MPFR_RNDN);
    mpfr_set_d(A, a, MPFR_RNDN);
    mpfr_fma(P, X, M, A, MPFR_RNDN);  // exact: 8 + 53 bits of product beside a's few
    const bool m_less_one = mpfr_sub_si(D, M, 1, MPFR_RNDN) != 0;
    const double r = fused_in(double(v), m, a, rnd);
    const bool inexact = m_less_one || mpfr_cmp_d(P, r) != 0 || double(float_in<float>(double(v), m, a, rnd)) != r;
    mpfr_clears(X, M, A, P, D, static_cast<mpfr_ptr>(nullptr));
    return inexact;
}

// Images of w x h pixels (rows of whole steps of 16: no pixel goes by a row's last, shorter step),
// each one byte value, for each pair of constants and caller's mode: the results and the flag of
// rule_inexact.
template <size_t NC, size_t NM>
void check_one_value_images(int w, int h, const double (&consts)[NC][2], const ModeCase (&modes)[NM]) {
    Image<zot8u> src(w, h);
    Image<zot32f> dst(w, h);
    for (const auto& c : consts)
        for (const ModeCase& mode : modes)
            for (int v = 0; v < 256; ++v) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) src.at(x, y) = zot8u(v);
                unsigned flags;
                {
                    CallerMxcsr caller(mode.csr);
                    ASSERT_EQ(zotiScaleC_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, c[0], c[1]), StatusOk);
                    flags = _mm_getcsr() & 0x3Fu;
                }
                const unsigned want_flags = rule_inexact(v, c[0], c[1], mode.rnd) ? 0x20u : 0u;
                ASSERT_EQ(flags, want_flags) << "v " << v << " m " << c[0] << " a " << c[1] << " mode " << mode.csr;
                const float want = float_in<float>(double(v), c[0], c[1], mode.rnd);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const float got = dst.at(x, y);
                        ASSERT_EQ(std::memcmp(&want, &got, sizeof(float)), 0)
                            << "v " << v << " m " << c[0] << " a " << c[1] << " mode " << mode.csr << " got " << got << " want " << want;
                    }
                ASSERT_TRUE(dst.guards_intact());
            }
}

TEST(ScaleC, PreciseBytesToFloatsOneValueAnImage) {
    const ModeCase modes[] = {{0x1F80, MPFR_RNDN}, {0x1F80 | 0x2000, MPFR_RNDD}, {0x1F80 | 0x4000, MPFR_RNDU},
                              {0x1F80 | 0x6000, MPFR_RNDZ}};
    const double consts[][2] = {{1.0 / 255, -0.5}, {2.0 / 255, -1.0}, {0x1.01a1c73e00c6p-6, -0.5}, {0.00390625, -0.5}};
    check_one_value_images(128, 264, consts, modes);
}

// The same rule with an addend of zero, and with denormal inputs treated as zero (DAZ, which
// changes no result of these constants), in images of 16,896 pixels. A zero addend keeps its sign:
// v = 0 gives 0 * m + a, +0 in every mode for 1/255 with +0, and for 1/255 with -0 (and -1/255
// with +0) -0 rounding down, +0 otherwise; every other v gives v * m rounded to double, then to
// float. 0x1.e79bff3664f96p-3 is a factor whose float cut to 16 bits lies above it
// (0x1.e79cp-3), so that a form adding the rest, a negative float, meets 0 * rest = -0 at v = 0:
// -0 + 0 is exact, no flag, though rounding up and down give zeros of either sign, and rounding
// down it is -0 where the rule gives +0. 1/255 with -0.5 shows the rule under DAZ with an addend.
TEST(ScaleC, PreciseBytesToFloatsNoAddendOneValueAnImage) {
    const ModeCase modes[] = {{0x1F80, MPFR_RNDN},          {0x1F80 | 0x2000, MPFR_RNDD},          {0x1F80 | 0x4000, MPFR_RNDU},
                              {0x1F80 | 0x6000, MPFR_RNDZ}, {0x1F80 | 0x0040, MPFR_RNDN},          {0x1F80 | 0x2040, MPFR_RNDD},
                              {0x1F80 | 0x4040, MPFR_RNDU}, {0x1F80 | 0x6040, MPFR_RNDZ}};
    const double consts[][2] = {{1.0 / 255, 0.0}, {1.0 / 255, -0.0}, {-1.0 / 255, 0.0}, {0x1.e79bff3664f96p-3, 0.0}, {1.0 / 255, -0.5}};
    check_one_value_images(128, 132, consts, modes);
}

// Float sources into integers under the precise hint, where single precision decides most
// elements and the double computation the rest: x * m + a rounded once to double in the caller's
// mode, then to an integer in the mode, saturated, NaN the lower bound, for every destination in
// every mode. The sources mix uniform values over a little more than the destination's range with
// floats whose result lies within a few units of a float of a half-integer (some within 1e-9 of
// it, some ties), the saturation edges, NaN, infinities, zeros of both signs, subnormals and huge
// values, at random places so that they fall in every lane of every register; odd row lengths
// leave a masked last step in every row.
template <class D>
void check_float_halves(const char* name, ScaleCFn<zot32f, D> f, int w = 301, int h = 24) {
    SCOPED_TRACE(name);
    Image<zot32f> src(w, h);
    Image<D> dst(w, h);
    const double lo = double(std::numeric_limits<D>::lowest()), hi = double(std::numeric_limits<D>::max());
    const double span = std::min(hi - lo, 1e8);
    const double consts[][2] = {{30.0, -7.0}, {255.0, 0.25}, {1.0 / 255, -0.5}, {30.000001, 0.1}, {1.0 / 3, 0.0},
                                {-1.0 / 3, 0.5}, {-255.5, 128.3}, {1e-3, 1e-9}, {3e5, 12345.678}, {1048576.0, -0.5},
                                {0.0, 0.5}, {0.0, -3.7}, {1e-300, 0.0}, {1e-40, 2.5}, {7.0, 1e8 + 0.5}, {-0.75, 4.5}};
    const ModeCase modes[] = {{0x1F80, MPFR_RNDN}, {0x1F80 | 0x2000, MPFR_RNDD}, {0x1F80 | 0x4000, MPFR_RNDU},
                              {0x1F80 | 0x6000, MPFR_RNDZ}};
    auto rng = zt::seeded_rng("scalec float halves");
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const auto& c : consts) {
        const double m = c[0], a = c[1];
        std::vector<float> special = {NAN, -NAN, INFINITY, -INFINITY, 0.0f, -0.0f, 1e-45f, -1e-45f, 1e-38f, FLT_MAX,
                                      -FLT_MAX, 3e9f, -3e9f, 1e30f, -1e30f, 8388608.5f, 16777215.0f, 1.5f, -2.5f};
        if (m != 0.0)
            for (double edge : {lo - 0.5, lo, hi, hi + 0.5, lo - 1.0, hi + 1.0, 2147483647.5, -2147483648.5})
                for (int u = -2; u <= 2; ++u) {
                    float v = float((edge - a) / m);
                    for (int i = 0; i < std::abs(u); ++i) v = std::nextafter(v, u < 0 ? -INFINITY : INFINITY);
                    special.push_back(v);
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double pick = unit(rng);
                float v;
                if (pick < 0.45 || m == 0.0) {
                    v = float(((lo - 0.1 * span) + unit(rng) * 1.2 * span - a) / (m == 0.0 ? 1.0 : m));
                } else if (pick < 0.95) {
                    // A half-integer k + 0.5 of (a little beyond) the range, the float nearest its
                    // source, then a few floats to either side.
                    const double k = std::floor(lo - 2.0 + unit(rng) * (std::min(span, 1e7) + 4.0));
                    v = float((k + 0.5 - a) / m);
                    const int steps = int(unit(rng) * 7.0) - 3;
                    for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? -INFINITY : INFINITY);
                } else {
                    v = special[std::size_t(unit(rng) * double(special.size())) % special.size()];
                }
                src.at(x, y) = v;
            }
        for (const ModeCase& mode : modes) {
            {
                CallerMxcsr caller(mode.csr);
                ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, m, a), StatusOk);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.at(x, y), rounded_in<D>(fused_in(double(src.at(x, y)), m, a, mode.rnd), mode.rnd))
                        << double(src.at(x, y)) << " m " << m << " a " << a << " mode " << mode.csr << " at " << x << "," << y;
            ASSERT_TRUE(dst.guards_intact());
        }
    }
}

TEST(ScaleC, PreciseFloatSourcesNearHalvesInEveryMode) {
    check_float_halves<zot8u>("32f8u", zotiScaleC_32f8u_C1R);
    check_float_halves<zot8s>("32f8s", zotiScaleC_32f8s_C1R);
    check_float_halves<zot16u>("32f16u", zotiScaleC_32f16u_C1R);
    check_float_halves<zot16s>("32f16s", zotiScaleC_32f16s_C1R);
    check_float_halves<zot32s>("32f32s", zotiScaleC_32f32s_C1R);
}

// The same in rows of 4099 elements: 16-bit destinations take a row's whole steps in runs of 64
// (2048 elements) and compute the steps near a half again after each run, so these rows hold two
// runs, each with such steps, and a masked last step.
TEST(ScaleC, PreciseFloatSourcesNearHalvesInLongRows) {
    check_float_halves<zot16u>("32f16u", zotiScaleC_32f16u_C1R, 4099, 3);
    check_float_halves<zot16s>("32f16s", zotiScaleC_32f16s_C1R, 4099, 3);
}

// Float sources into 16-bit integers under the precise hint with float constants, where the steps
// whose single-precision result is a half-integer somewhere are computed again after each run and
// the rest of such a step keeps its results: uniform sources with, at one element in 40, the float
// nearest the source of a half-integer k + 1/2 or a float next to it (whose product rounds to
// k + 1/2 in single precision while the exact value lies to one side of it, or is it) and, at one
// in 100, infinities, NaN, huge values and sources of 2^22 + 1/2, so that most steps computed again
// hold such elements in some registers of eight lanes and none in others. The reference is the
// rule in double: x * m + a rounded once, then to nearest, ties to even, saturated, NaN the lower
// bound. Rows of 1037 elements end in a masked step.
template <class D>
void check_sparse_halves(const char* name, ScaleCFn<zot32f, D> f) {
    SCOPED_TRACE(name);
    const int w = 1037, h = 6;
    Image<zot32f> src(w, h);
    Image<D> dst(w, h);
    auto rng = zt::seeded_rng("scalec sparse halves");
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const float special[] = {INFINITY, -INFINITY, NAN, FLT_MAX, -1e30f};
    for (const auto& c : {std::pair{30.0, -7.0}, std::pair{double(0.1f), 0.25}, std::pair{-255.0, 300.0}}) {
        const double m = c.first, a = c.second;
        int halves = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double pick = unit(rng), k = std::floor(-40000.0 + unit(rng) * 110000.0);
                float v = float((k + unit(rng) - a) / m);
                if (pick < 0.025) {
                    v = float((k + 0.5 - a) / m);
                    const int steps = int(unit(rng) * 5.0) - 2;
                    for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? -INFINITY : INFINITY);
                    const float r = std::fma(v, float(m), float(a));
                    halves += r != std::nearbyint(r) && std::fabs(r - std::trunc(r)) == 0.5f;
                } else if (pick < 0.035) {
                    v = special[int(unit(rng) * 5.0) % 5];
                } else if (pick < 0.037) {
                    v = float((4194304.5 - a) / m);
                }
                src.at(x, y) = v;
            }
        EXPECT_GT(halves, w * h / 400);  // some 30 elements of each image, one step in 6 or so
        ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, m, a), StatusOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst.at(x, y), (scalec_ref<zot32f, D>(src.at(x, y), m, a, true)))
                    << double(src.at(x, y)) << " m " << m << " a " << a << " at " << x << "," << y;
        ASSERT_TRUE(dst.guards_intact());
    }
}

TEST(ScaleC, PreciseFloatSourcesWithSparseHalves) {
    check_sparse_halves<zot16s>("32f16s", zotiScaleC_32f16s_C1R);
    check_sparse_halves<zot16u>("32f16u", zotiScaleC_32f16u_C1R);
}

// Float sources into 16-bit integers under the precise hint with float constants whose addend is
// an integer: factors of few and of many significant bits against addends up to 2^22, among them
// pairs where the addend's exponent and the factor's count of significant bits add up to 26 and to
// 27 or more (0.1 as a float has 24 of them), and addends of zero with factors of 2 and more and of
// less. The sources lie near the half-integers of the results
// (the float nearest the source of k + 1/2 and the floats next to it), within a few units of the
// ends of (-2^22, 2^22), and uniformly over a little more than the destination's range; one image
// has a NaN at element 3000 of its last row, so that the run of steps holding it is computed again
// (rows of 4099 elements hold two runs of 2048 and a masked last step). The reference is the rule
// in double: x * m + a rounded once, then to nearest, ties to even, saturated, NaN the lower bound.
// Flags: an image with no denormal source raises no denormal flag, one with a denormal raises it,
// and x = 18631 * 2^103 with m = 1801 and a = -1 raises no overflow: x * m = 2^128 - 2^103 exactly,
// and x * m + a is finite in double (it saturates to the top of D).
template <class D>
void check_integer_addends(const char* name, ScaleCFn<zot32f, D> f) {
    SCOPED_TRACE(name);
    const double consts[][2] = {{30.0, -7.0}, {30.0, 4000001.0}, {31.0, -2097151.0}, {63.0, 1048577.0},
                                {127.0, 1048577.0}, {double(0.1f), 4.0}, {double(0.1f), -8.0}, {double(0.1f), 3000000.0},
                                {double(1.0f / 255), 3.0}, {-255.0, 1000.0}, {1801.0, -1.0}, {0.75, -32768.0},
                                {65535.0, 1.0}, {-1.0, 4194303.0}, {255.0, 0.0}, {-2.0, -0.0}, {1.5, 0.0}};
    const double lo = double(std::numeric_limits<D>::lowest()), hi = double(std::numeric_limits<D>::max());
    auto rng = zt::seeded_rng("scalec integer addends");
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const auto& size : {std::pair{4099, 3}, std::pair{256, 5}}) {
        const int w = size.first, h = size.second;
        Image<zot32f> src(w, h);
        Image<D> dst(w, h);
        for (const auto& c : consts) {
            const double m = c[0], a = c[1];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double pick = unit(rng);
                    float v;
                    if (pick < 0.4) {
                        v = float((lo - 100.0 + unit(rng) * (hi - lo + 200.0) - a) / m);
                    } else if (pick < 0.9) {
                        const double k = std::floor(lo - 2.0 + unit(rng) * (hi - lo + 4.0));
                        v = float((k + 0.5 - a) / m);
                        const int steps = int(unit(rng) * 5.0) - 2;
                        for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? -INFINITY : INFINITY);
                    } else {
                        const double edge = (unit(rng) < 0.5 ? -4194304.0 : 4194304.0) + std::floor(unit(rng) * 9.0) - 4.0;
                        v = float((edge + (unit(rng) < 0.5 ? 0.5 : 0.0) - a) / m);
                    }
                    src.at(x, y) = v;
                }
            const auto check = [&](const char* what, unsigned& flags) {
                SCOPED_TRACE(what);
                {
                    CallerMxcsr caller(0x1F80);
                    ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, m, a), StatusOk);
                    flags = _mm_getcsr() & 0x3Fu;
                }
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(dst.at(x, y), (scalec_ref<zot32f, D>(src.at(x, y), m, a, true)))
                            << double(src.at(x, y)) << " m " << m << " a " << a << " at " << x << "," << y;
                ASSERT_TRUE(dst.guards_intact());
            };
            unsigned flags = 0;
            check("ordinary sources", flags);
            EXPECT_EQ(flags & 0x2u, 0u) << "m " << m << " a " << a;
            const float kept = src.at(w / 2, h - 1);
            src.at(w / 2, h - 1) = 1e-40f;
            check("a denormal source", flags);
            EXPECT_EQ(flags & 0x2u, 0x2u) << "m " << m << " a " << a;
            src.at(w / 2, h - 1) = kept;
            if (w > 3000) {
                src.at(3000, h - 1) = NAN;
                check("a NaN source", flags);
            }
            if (m == 1801.0) {
                src.at(7, 0) = std::ldexp(18631.0f, 103);
                check("x m = 2^128 - 2^103", flags);
                EXPECT_EQ(flags & 0x8u, 0u);
                EXPECT_EQ(dst.at(7, 0), D(hi));
            }
        }
    }
    // Past the bound: m = 57337 / 32768 (16 significant bits) and a = 8193 (exponent 13). For
    // x = 9588151 2^-25, x * m = 1/2 - 2^-40 exactly, so x * m + a = 8193.5 - 2^-40, which is 8193.5
    // once rounded to double: 8194 by the rule, where one rounding to the nearest integer would give
    // 8193 (and likewise about 8192.5 for -x, and about -8192.5 and -8193.5 for a = -8193). The other
    // results lie well inside the range, so no step of the row is computed again for its values.
    {
        const double m = 57337.0 / 32768;
        Image<zot32f> src(64, 1);
        Image<D> dst(64, 1);
        for (int x = 0; x < 64; ++x) src.at(x, 0) = float(x) / 8;
        src.at(5, 0) = float(std::ldexp(9588151.0, -25));
        src.at(6, 0) = -src.at(5, 0);
        for (const double a : {8193.0, -8193.0}) {
            CallerMxcsr caller(0x1F80);
            ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{64, 1}, HintPrecise, m, a), StatusOk);
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(dst.at(x, 0), (scalec_ref<zot32f, D>(src.at(x, 0), m, a, true)))
                    << double(src.at(x, 0)) << " a " << a << " at " << x;
        }
    }
}

TEST(ScaleC, PreciseFloatToSixteenBitsWithIntegerAddends) {
    check_integer_addends<zot16s>("32f16s", zotiScaleC_32f16s_C1R);
    check_integer_addends<zot16u>("32f16u", zotiScaleC_32f16u_C1R);
}

// Float sources into bytes under the precise hint, at every rounding boundary of the destination:
// for each half-integer n + 1/2, the 32 floats whose results lie just below it in one image and the
// 32 just above it in another (a step holding floats from both sides is computed again whole, so
// each side is tested alone), with constants that are no floats, so that the product in single
// precision lands on the wrong side of a boundary. With m = 0.7 (0.69999999 as a float) and
// a = -10^5, x * m is about 10^5 and its error about 10^-3, far above a unit of a result below 256:
// the float result lies just below a boundary where the true one is at or above it (-0.7 and 10^5:
// just above where the true one is below). The reference is the rule in double: fma(x, m, a)
// rounded once, then to the nearest integer, ties to even, saturated. Rows of 1032 elements hold
// whole steps and a masked last one.
TEST(ScaleC, PreciseFloatToBytesAtEveryBoundary) {
    const double consts[][2] = {{255.00001, 0.25}, {0.7, -1e5}, {-0.7, 1e5}, {1.0 / 3, -0.1}};
    for (const auto& c : consts)
        for (int side : {-1, 1}) {
            const double m = c[0], a = c[1];
            const float toward = (side < 0) == (m > 0) ? -INFINITY : INFINITY;
            std::vector<float> vals;
            for (int n = -2; n <= 257; ++n) {
                float v = float((n + 0.5 - a) / m);
                for (int i = 0; i < 32; ++i, v = std::nextafter(v, toward)) vals.push_back(v);
            }
            const int w = 1032, h = int((vals.size() + w - 1) / w);
            Image<zot32f> src(w, h);
            Image<zot8u> u(w, h);
            Image<zot8s> s(w, h);
            for (int y = 0, k = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, ++k) src.at(x, y) = vals[std::size_t(k) % vals.size()];
            ASSERT_EQ(zotiScaleC_32f8u_C1R(src.ptr(), src.step(), u.ptr(), u.step(), ImageSize{w, h}, HintPrecise, m, a), StatusOk);
            ASSERT_EQ(zotiScaleC_32f8s_C1R(src.ptr(), src.step(), s.ptr(), s.step(), ImageSize{w, h}, HintPrecise, m, a - 128.0), StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double v = double(src.at(x, y));
                    ASSERT_EQ(u.at(x, y), sat<zot8u>(std::nearbyint(std::fma(v, m, a)))) << v << " m " << m << " a " << a;
                    ASSERT_EQ(s.at(x, y), sat<zot8s>(std::nearbyint(std::fma(v, m, a - 128.0)))) << v << " m " << m << " a " << a - 128.0;
                }
            ASSERT_TRUE(u.guards_intact());
            ASSERT_TRUE(s.guards_intact());
        }
}

// A byte destination that begins at its source's first byte: byte i overwrites float i / 4, which
// the call has read by then (a step reads all its sources before it stores, and a step computed
// again reads them before its store too), so every byte is what a separate destination gets. The
// sources are those of the boundaries above with m = 0.7, a = -10^5 (and -10^5 - 128 into 8s),
// eight floats to either side of each half-integer, in the order that puts failing and passing
// steps side by side; 3 rows of 1385 elements (contiguous, one run of 4155) end in a masked step.
// The reference is the rule in double: fma(x, m, a), then to the nearest integer, ties to even,
// saturated.
TEST(ScaleC, PreciseFloatToBytesOverItsOwnSource) {
    const double m = 0.7;
    std::vector<float> vals;
    for (int n = -2; n <= 257; ++n) {
        const float mid = float((n + 0.5 + 1e5) / m);
        float v = mid, u = mid;
        for (int i = 0; i < 8; ++i, v = std::nextafter(v, -INFINITY), u = std::nextafter(u, INFINITY)) {
            vals.push_back(v);
            vals.push_back(u);
        }
    }
    const int w = 1385, h = 3;
    for (const bool is_signed : {false, true}) {
        SCOPED_TRACE(is_signed ? "32f8s" : "32f8u");
        const double a = is_signed ? -1e5 - 128.0 : -1e5;
        std::vector<float> buf(std::size_t(w) * h);
        for (std::size_t k = 0; k < buf.size(); ++k) buf[k] = vals[k % vals.size()];
        const std::vector<float> src = buf;
        void* dst = buf.data();
        const StatusCode st = is_signed
            ? zotiScaleC_32f8s_C1R(buf.data(), 4 * w, static_cast<zot8s*>(dst), w, ImageSize{w, h}, HintPrecise, m, a)
            : zotiScaleC_32f8u_C1R(buf.data(), 4 * w, static_cast<zot8u*>(dst), w, ImageSize{w, h}, HintPrecise, m, a);
        ASSERT_EQ(st, StatusOk);
        const unsigned char* out = static_cast<const unsigned char*>(dst);
        for (std::size_t k = 0; k < src.size(); ++k) {
            const double r = std::nearbyint(std::fma(double(src[k]), m, a));
            const int want = is_signed ? int(sat<zot8s>(r)) : int(sat<zot8u>(r));
            const int got = is_signed ? int(static_cast<signed char>(out[k])) : int(out[k]);
            ASSERT_EQ(got, want) << double(src[k]) << " at " << k;
        }
    }
}

// Float sources into unsigned bytes under the precise hint, where the image's negative results
// come after rows without any: two rows of results in [0.25, 255.25), then a row whose second half
// holds negative results at least 0.05 from an integer, then a row of the floats nearest the
// sources of each half-integer -2.5 ... 256.5 and seven to either side, with uniform values
// between them. The scale 255.00001 is no float, so that the single-precision step
// decides where its results lie far enough from a boundary and the other steps are computed again.
// Each image goes to a destination of its own and to one whose rows begin at their source rows'
// first bytes (every byte of a row overwrites a float of that row the call has read by then).
// Rows of 1030 elements hold whole steps and a masked last one. The reference is the rule in
// double: fma(x, m, a), then to the nearest integer, ties to even, saturated to [0, 255].
TEST(ScaleC, PreciseFloatToBytesWithNegativeResultsAfterPositiveRows) {
    const double m = 255.00001, a = 0.25;
    const int w = 1030, h = 4;
    auto rng = zt::seeded_rng("scalec bytes negative later");
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<float> src(std::size_t(w) * h);
    for (int x = 0; x < 2 * w; ++x) src[std::size_t(x)] = float(unit(rng));
    for (int x = 0; x < w; ++x) {
        const double r = -(std::floor(unit(rng) * 250.0) + 0.05 + 0.9 * unit(rng));  // frac in [0.05, 0.95]
        src[std::size_t(2 * w + x)] = x < w / 2 ? float(unit(rng)) : float((r - a) / m);
    }
    std::vector<float> near;
    for (int n = -3; n <= 256; ++n) {
        const float mid = float((n + 0.5 - a) / m);
        float v = mid, u = mid;
        for (int i = 0; i < 8; ++i, v = std::nextafter(v, -INFINITY), u = std::nextafter(u, INFINITY)) {
            near.push_back(v);
            near.push_back(u);
        }
    }
    for (int x = 0; x < w; ++x) src[std::size_t(3 * w + x)] = x % 3 == 2 ? float(unit(rng)) : near[std::size_t(x) * 7 % near.size()];
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "over its source" : "own destination");
        std::vector<float> buf = src;
        std::vector<zot8u> own(std::size_t(w) * h + 64, 0xA5);
        zot8u* dst = in_place ? reinterpret_cast<zot8u*>(buf.data()) : own.data();
        const int dstep = in_place ? 4 * w : w;
        ASSERT_EQ(zotiScaleC_32f8u_C1R(buf.data(), 4 * w, dst, dstep, ImageSize{w, h}, HintPrecise, m, a), StatusOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double v = double(src[std::size_t(y) * w + x]);
                ASSERT_EQ(int(dst[std::size_t(y) * dstep + x]), int(sat<zot8u>(std::nearbyint(std::fma(v, m, a)))))
                    << v << " at " << x << "," << y;
            }
        if (!in_place) {
            for (std::size_t k = std::size_t(w) * h; k < own.size(); ++k) ASSERT_EQ(own[k], 0xA5) << "guard " << k;
        }
    }
}

// Float sources into unsigned bytes under the precise hint with a float factor and an addend
// whose sum with 1/2 is a float (1 and 0.25), MXCSR holding the precision flag or not. The base
// element 100.1 gives 100.35, so 100. One row per special value, each placed at both ends of whole
// steps in the first run of 64 steps, at the start of the second run and in the masked last step
// (rows of 4480 elements). The specials are k + 0.25 + d * 2^-17 for d = -2 ... 2 at k = 37 and
// 254 (sums within 2^-16 of k + 1/2, k + 1/2 itself going to the even integer; near 254.25 floats
// are 2^-16 apart, so there they are 254.25 and its two neighbours), and values whose
// results lie outside the byte range: -0.25 (sum 0, kept), -200.3, -300.7, -10^6, 254.75 (255,
// kept), 256.2, 600.1, 10^6, the infinities and NaNs of either sign. The reference is the rule in
// double: fma(x, 1, 0.25), to the nearest integer, ties to even, saturated to [0, 255], NaN 0.
TEST(ScaleC, PreciseFloatToBytesNearHalvesAndPastTheRangeWithAFloatFactor) {
    std::vector<float> specials;
    for (const double k : {37.0, 254.0})
        for (int d = -2; d <= 2; ++d) specials.push_back(float(k + 0.25 + d * std::ldexp(1.0, -17)));
    for (const float v : {-0.25f, -200.3f, -300.7f, -1e6f, 254.75f, 256.2f, 600.1f, 1e6f, INFINITY, -INFINITY, NAN, -NAN})
        specials.push_back(v);
    const int w = 4480;
    const int places[] = {0, 31, 32, 63, 64 + 17, 4095, 4096, 4096 + 63, w - 1};
    for (const std::uint32_t csr : {0x1FA0u, 0x1F80u})
        for (const float special : specials) {
            SCOPED_TRACE(testing::Message() << "mxcsr " << std::hex << csr << std::dec << " special " << special);
            Image<zot32f> src(w, 1);
            for (int i = 0; i < w; ++i) src.at(i, 0) = 100.1f;
            for (const int x : places) src.at(x, 0) = special;
            Image<zot8u> dst(w, 1);
            {
                CallerMxcsr caller(csr);
                ASSERT_EQ(zotiScaleC_32f8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 1}, HintPrecise, 1.0, 0.25),
                          StatusOk);
            }
            for (int i = 0; i < w; ++i) {
                const double v = double(src.at(i, 0));
                const int want = std::isnan(v) ? 0 : int(sat<zot8u>(std::nearbyint(std::fma(v, 1.0, 0.25))));
                ASSERT_EQ(int(dst.at(i, 0)), want) << v << " at " << i;
            }
            ASSERT_TRUE(dst.guards_intact());
        }
}

// The exact sum 1801 * 2^103 * 18631 - 1 = 2^128 - 2^103 - 1 lies below 2^128 - 2^103, half-way
// between the largest float and 2^128, so no step of the precise rule overflows (a float sum
// rounds to the largest float): the call raises no overflow flag, with precision pending or not,
// and the element saturates to 255. The other elements, 0.01, give 185.31, so 185.
TEST(ScaleC, PreciseFloatToBytesRaiseNoOverflowBelowTheThreshold) {
    const int w = 256;
    for (const std::uint32_t csr : {0x1FA0u, 0x1F80u}) {
        Image<zot32f> src(w, 1);
        for (int i = 0; i < w; ++i) src.at(i, 0) = 0.01f;
        src.at(70, 0) = std::ldexp(1801.0f, 103);
        Image<zot8u> dst(w, 1);
        std::uint32_t after;
        {
            CallerMxcsr caller(csr);
            ASSERT_EQ(zotiScaleC_32f8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 1}, HintPrecise, 18631.0, -1.0),
                      StatusOk);
            after = zt::raw_mxcsr();
        }
        EXPECT_EQ(after & 0x8u, 0u) << std::hex << "mxcsr " << csr << " after " << after;
        for (int i = 0; i < w; ++i) ASSERT_EQ(int(dst.at(i, 0)), i == 70 ? 255 : 185) << "at " << i;
    }
}

// A row of five runs of 4,096 elements and a tail, 100.1 elsewhere (100.35, so 100). A sum within
// 2^-16 of a half (37.25 - 2^-17 + 0.25 gives 37.5 - 2^-17, so 37; in single precision it and 256.5
// round to 294, an integer, so only the step's redo gives 37) sits in one run and a denormal
// source (1e-40 + 0.25, so 0) in the same run or a later one. With precision pending, the call
// raises denormal for the denormal source and nothing else; every byte is the rule's, the near
// half's too, wherever the denormal stops the fast steps.
TEST(ScaleC, PreciseFloatToBytesNearHalfAndDenormalInAnyRuns) {
    const int w = 5 * 4096 + 100;
    const float near_half = float(37.25 - std::ldexp(1.0, -17)), denormal = 1e-40f;
    for (const int r0 : {0, 1, 3})
        for (const int r1 : {r0, r0 + 1, 3, 4}) {
            if (r1 < r0) continue;
            SCOPED_TRACE(testing::Message() << "near half in run " << r0 << ", denormal in run " << r1);
            Image<zot32f> src(w, 1);
            for (int i = 0; i < w; ++i) src.at(i, 0) = 100.1f;
            src.at(r0 * 4096 + 64 * 17 + 5, 0) = near_half;
            src.at(r1 * 4096 + 64 * 40 + 9, 0) = denormal;
            Image<zot8u> dst(w, 1);
            std::uint32_t after;
            {
                CallerMxcsr caller(0x1FA0u);
                ASSERT_EQ(zotiScaleC_32f8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 1}, HintPrecise, 1.0, 0.25),
                          StatusOk);
                after = zt::raw_mxcsr();
            }
            EXPECT_EQ(after & 0x3Fu, 0x22u) << std::hex << "mxcsr after " << after;
            for (int i = 0; i < w; ++i) {
                const double want = std::nearbyint(std::fma(double(src.at(i, 0)), 1.0, 0.25));
                ASSERT_EQ(int(dst.at(i, 0)), int(want)) << "at " << i;
            }
            ASSERT_TRUE(dst.guards_intact());
        }
}

// One special source among elements whose steps are decided in single precision: 0.1 (times 255
// plus 0.25 is 25.75000038, so 26, inexact). A quiet NaN with a payload gives the lower bound (0
// for 8u, -128 for 8s) and raises invalid; a denormal (1e-40, with DAZ off) gives 0.25, so 0, and
// raises denormal; precision is raised by the others, pending or not. The special sits in each
// 16-lane register of the 64-element steps of a row of 300 (the last step masked), one place a
// call, so that a test which lets a NaN lane give way to another register's number, or a form that
// raises nothing for the lanes it decides, shows in the flags.
TEST(ScaleC, PreciseFloatToBytesFlagsOfOneSpecialInAStep) {
    const int w = 300;
    float nan;
    const std::uint32_t nan_bits = 0x7FC01234u;
    std::memcpy(&nan, &nan_bits, sizeof(nan));
    struct Special {
        float v;
        unsigned flag;
    };
    const Special specials[] = {{nan, 0x01u}, {1e-40f, 0x02u}};
    const auto run = [&](const char* name, auto f, auto* dst_tag) {
        using D = std::remove_pointer_t<decltype(dst_tag)>;
        SCOPED_TRACE(name);
        for (const Special& sp : specials)
            for (const int at : {64 + 5, 128 + 16 + 3, 128 + 32 + 12, 192 + 63, 256 + 40})
                for (const std::uint32_t csr : {0x1F80u, 0x1FA0u}) {
                    Image<zot32f> src(w, 1);
                    for (int i = 0; i < w; ++i) src.at(i, 0) = 0.1f;
                    src.at(at, 0) = sp.v;
                    Image<D> dst(w, 1);
                    std::uint32_t after;
                    {
                        CallerMxcsr caller(csr);
                        ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 1}, HintPrecise, 255.0, 0.25), StatusOk);
                        after = zt::raw_mxcsr();
                    }
                    EXPECT_EQ(after & 0x3Fu, 0x20u | sp.flag) << std::hex << "special " << sp.v << " at " << std::dec << at
                                                              << std::hex << " mxcsr " << csr << " after " << after;
                    const int special_want = std::isnan(sp.v) ? int(std::numeric_limits<D>::lowest()) : 0;
                    for (int i = 0; i < w; ++i) ASSERT_EQ(int(dst.at(i, 0)), i == at ? special_want : 26) << "special " << sp.v << " at " << i;
                    ASSERT_TRUE(dst.guards_intact());
                }
    };
    run("32f8u", zotiScaleC_32f8u_C1R, static_cast<zot8u*>(nullptr));
    run("32f8s", zotiScaleC_32f8s_C1R, static_cast<zot8s*>(nullptr));
}

TEST(ScaleC, HandWorkedValues) {
    const zot8u p8[] = {1, 3, 5, 255};
    zot8u d8[4];
    for (int hint : {int(HintPrecise), int(HintQuick)}) {
        ASSERT_EQ(zotiScaleC_8u_C1R(p8, 4, d8, 4, ImageSize{4, 1}, hint, 0.5, 0.0), StatusOk);
        EXPECT_EQ(std::vector<int>(d8, d8 + 4), (std::vector<int>{0, 2, 2, 128}));
        CallerMxcsr zero(0x1F80 | 0x6000);
        ASSERT_EQ(zotiScaleC_8u_C1R(p8, 4, d8, 4, ImageSize{4, 1}, hint, 0.5, 0.0), StatusOk);
        EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u | 0x6000u);
        EXPECT_EQ(std::vector<int>(d8, d8 + 4), (std::vector<int>{0, 1, 2, 127}));
    }
    // A 64f source beyond the float range is computed in double precision by either hint.
    const double big = 1e300;
    zot16s d16 = 0;
    for (int hint : {int(HintPrecise), int(HintQuick)}) {
        ASSERT_EQ(zotiScaleC_64f16s_C1R(&big, 8, &d16, 2, ImageSize{1, 1}, hint, 1e-300, 0.0), StatusOk);
        EXPECT_EQ(d16, 1);
    }
    // A constant beyond the float range likewise.
    const zot16u zero = 0;
    zot8u d = 0;
    ASSERT_EQ(zotiScaleC_16u8u_C1R(&zero, 2, &d, 1, ImageSize{1, 1}, HintQuick, 1e300, 5.0), StatusOk);
    EXPECT_EQ(d, 5);
    // In place equals out of place.
    std::vector<zot32f> img = {1.5f, -2.25f, 1e9f, 7.0f}, out(4);
    ASSERT_EQ(zotiScaleC_32f_C1R(img.data(), 16, out.data(), 16, ImageSize{4, 1}, HintPrecise, 3.1, -0.7), StatusOk);
    ASSERT_EQ(zotiScaleC_32f_C1IR(img.data(), 16, ImageSize{4, 1}, HintPrecise, 3.1, -0.7), StatusOk);
    EXPECT_EQ(img, out);
}

TEST(ScaleC, IdentityShortcutAndStatusOrder) {
    Image<zot16s> src(9, 3);
    auto rng = zt::seeded_rng("scalec shortcut");
    src.fill_random(rng);
    Image<zot8u> a(9, 3), b(9, 3);
    ASSERT_EQ(zotiScaleC_16s8u_C1R(src.ptr(), src.step(), a.ptr(), a.step(), ImageSize{9, 3}, HintQuick, 1.0, 0.0), StatusOk);
    ASSERT_EQ(zotiConvert_16s8u_C1R(src.ptr(), src.step(), b.ptr(), b.step(), ImageSize{9, 3}), StatusOk);
    EXPECT_EQ(a.pixels(), b.pixels());
    zot8u s8[4] = {1, 2, 3, 4}, d8[4] = {};
    struct Row { double m, a; int dstep; StatusCode want; };
    const Row rows[] = {
        {1.0, 0.0, 0, StatusOk},                                 // the copy tests no step
        {1.0 - std::ldexp(1.0, -53), 0.0, 0, StatusOk},          // within 2^-52 of 1
        {1.0, -std::ldexp(1.0, -53), 0, StatusOk},
        {1.0 + std::ldexp(1.0, -52), 0.0, 0, StatusBadStep},     // not within
        {1.0, std::ldexp(1.0, -52), 0, StatusBadStep},
        {NAN, 0.0, 0, StatusBadStep},
        {2.0, 0.0, 0, StatusBadStep},
    };
    for (const Row& r : rows)
        EXPECT_EQ(zotiScaleC_8u_C1R(s8, 4, d8, r.dstep, ImageSize{4, 1}, HintQuick, r.m, r.a), r.want) << r.m << " " << r.a;
    EXPECT_EQ(zotiScaleC_16s8u_C1R(nullptr, 2, d8, 1, ImageSize{1, 1}, HintQuick, 1.0, 0.0), StatusNullPointer);
    EXPECT_EQ(zotiScaleC_16s8u_C1R(nullptr, 2, d8, 1, ImageSize{1, 1}, HintQuick, 2.0, 0.0), StatusNullPointer);
    EXPECT_EQ(zotiScaleC_8u_C1R(s8, 4, d8, 4, ImageSize{0, 1}, HintQuick, 2.0, 0.0), StatusBadSize);
    EXPECT_EQ(zotiScaleC_8u_C1R(s8, 0, d8, 4, ImageSize{1, 0}, HintQuick, 2.0, 0.0), StatusBadSize);
    EXPECT_EQ(zotiScaleC_64f_C1R(nullptr, 8, nullptr, 8, ImageSize{1, 1}, HintQuick, 1.0, 0.0), StatusNullPointer);
    // 64f forms have no shortcut: the step is tested.
    double dd = 1.0;
    EXPECT_EQ(zotiScaleC_64f_C1R(&dd, 8, &dd, 0, ImageSize{1, 1}, HintQuick, 1.0, 0.0), StatusBadStep);
    // In place with the identity copies the image onto itself.
    zot16s img[3] = {-5, 0, 9};
    EXPECT_EQ(zotiScaleC_16s_C1IR(img, 6, ImageSize{3, 1}, HintQuick, 1.0, 0.0), StatusOk);
    EXPECT_EQ(img[0], -5);
    EXPECT_EQ(img[2], 9);
}

// Constants of the identity hand the call, before any check of ScaleC's own, to the copy or the
// conversion of the pair: the bytes and every status are the conversion entry's (its step rule
// included: the C1Rs conversions and 16u32s, 16s32s, 32s32f take a zero step). The pairs without
// a shortcut test their steps.
template <class S, class D>
using PlainFn = std::function<StatusCode(const S*, int, D*, int, ImageSize)>;

template <class S, class D>
void check_identity(const char* name, ScaleCFn<S, D> f, PlainFn<S, D> convert) {
    SCOPED_TRACE(name);
    auto rng = zt::seeded_rng(name);
    const ImageSize r{37, 3};
    Image<S> src(r.width, r.height);
    src.fill_random(rng);
    for (bool up : {false, true}) {
        Image<D> a(r.width, r.height), b(r.width, r.height);
        a.fill(D(3));
        b.fill(D(3));
        const auto va = zt::view(a, up), vb = zt::view(b, up);
        const auto vs = zt::view(src, up);
        struct Steps { int ss, ds; };
        for (const Steps st : {Steps{vs.step, va.step}, Steps{0, va.step}, Steps{vs.step, 0}, Steps{0, 0}}) {
            const int ssb = st.ss, dsa = st.ds, dsb = st.ds == 0 ? 0 : vb.step;
            const StatusCode want = convert(vs.p, ssb, vb.p, dsb, r);
            EXPECT_EQ(f(vs.p, ssb, va.p, dsa, r, HintPrecise, 1.0, 0.0), want) << st.ss << " " << st.ds;
            EXPECT_EQ(a.pixels(), b.pixels()) << st.ss << " " << st.ds;
        }
    }
    D d1[1] = {};
    EXPECT_EQ(f(nullptr, 0, d1, 0, ImageSize{1, 1}, HintQuick, 1.0, 0.0), convert(nullptr, 0, d1, 0, ImageSize{1, 1}));
    EXPECT_EQ(f(src.ptr(), 0, d1, 0, ImageSize{0, 1}, HintQuick, 1.0, 0.0), convert(src.ptr(), 0, d1, 0, ImageSize{0, 1}));
    EXPECT_EQ(f(src.ptr(), 0, d1, 0, ImageSize{1, -1}, HintQuick, 1.0, 0.0), convert(src.ptr(), 0, d1, 0, ImageSize{1, -1}));
}

template <class S, class D>
void check_no_identity(const char* name, ScaleCFn<S, D> f) {
    SCOPED_TRACE(name);
    S s[2] = {};
    D d[2] = {};
    EXPECT_EQ(f(s, int(sizeof s), d, 0, ImageSize{2, 1}, HintQuick, 1.0, 0.0), StatusBadStep);
    EXPECT_EQ(f(s, 0, d, int(sizeof d), ImageSize{2, 1}, HintPrecise, 1.0, 0.0), StatusBadStep);
}

template <class S, class D, class F>
PlainFn<S, D> at_factor0(F f) {
    return [f](const S* s, int ss, D* d, int ds, ImageSize r) { return f(s, ss, d, ds, r, RoundHalfEven, 0); };
}
template <class D, class F>
PlainFn<zot32f, D> ties_even(F f) {
    return [f](const zot32f* s, int ss, D* d, int ds, ImageSize r) { return f(s, ss, d, ds, r, RoundHalfEven); };
}

TEST(ScaleC, IdentityIsTheConversionOfThePair) {
    check_identity<zot8u, zot8u>("8u", zotiScaleC_8u_C1R, zotiCopy_8u_C1R);
    check_identity<zot16u, zot16u>("16u", zotiScaleC_16u_C1R, zotiCopy_16u_C1R);
    check_identity<zot16s, zot16s>("16s", zotiScaleC_16s_C1R, zotiCopy_16s_C1R);
    check_identity<zot32f, zot32f>("32f", zotiScaleC_32f_C1R, zotiCopy_32f_C1R);
    check_identity<zot32s, zot32s>("32s", zotiScaleC_32s_C1R, zotiCopy_32s_C1R);
    check_identity<zot8s, zot8s>("8s", zotiScaleC_8s_C1R, [](const zot8s* s, int ss, zot8s* d, int ds, ImageSize r) {
        return zotiCopy_8u_C1R(reinterpret_cast<const zot8u*>(s), ss, reinterpret_cast<zot8u*>(d), ds, r);
    });
    check_identity<zot8u, zot16u>("8u16u", zotiScaleC_8u16u_C1R, zotiConvert_8u16u_C1R);
    check_identity<zot8u, zot16s>("8u16s", zotiScaleC_8u16s_C1R, zotiConvert_8u16s_C1R);
    check_identity<zot8u, zot32s>("8u32s", zotiScaleC_8u32s_C1R, zotiConvert_8u32s_C1R);
    check_identity<zot8u, zot32f>("8u32f", zotiScaleC_8u32f_C1R, zotiConvert_8u32f_C1R);
    check_identity<zot8s, zot8u>("8s8u", zotiScaleC_8s8u_C1R, zotiConvert_8s8u_C1Rs);
    check_identity<zot8s, zot16u>("8s16u", zotiScaleC_8s16u_C1R, zotiConvert_8s16u_C1Rs);
    check_identity<zot8s, zot16s>("8s16s", zotiScaleC_8s16s_C1R, zotiConvert_8s16s_C1R);
    check_identity<zot8s, zot32s>("8s32s", zotiScaleC_8s32s_C1R, zotiConvert_8s32s_C1R);
    check_identity<zot8s, zot32f>("8s32f", zotiScaleC_8s32f_C1R, zotiConvert_8s32f_C1R);
    check_identity<zot16u, zot8u>("16u8u", zotiScaleC_16u8u_C1R, zotiConvert_16u8u_C1R);
    check_identity<zot16u, zot8s>("16u8s", zotiScaleC_16u8s_C1R, at_factor0<zot16u, zot8s>(zotiConvert_16u8s_C1RSfs));
    check_identity<zot16u, zot32s>("16u32s", zotiScaleC_16u32s_C1R, zotiConvert_16u32s_C1R);
    check_identity<zot16u, zot32f>("16u32f", zotiScaleC_16u32f_C1R, zotiConvert_16u32f_C1R);
    check_identity<zot16s, zot8u>("16s8u", zotiScaleC_16s8u_C1R, zotiConvert_16s8u_C1R);
    check_identity<zot16s, zot8s>("16s8s", zotiScaleC_16s8s_C1R, at_factor0<zot16s, zot8s>(zotiConvert_16s8s_C1RSfs));
    check_identity<zot16s, zot16u>("16s16u", zotiScaleC_16s16u_C1R, zotiConvert_16s16u_C1Rs);
    check_identity<zot16s, zot32s>("16s32s", zotiScaleC_16s32s_C1R, zotiConvert_16s32s_C1R);
    check_identity<zot16s, zot32f>("16s32f", zotiScaleC_16s32f_C1R, zotiConvert_16s32f_C1R);
    check_identity<zot32s, zot8u>("32s8u", zotiScaleC_32s8u_C1R, zotiConvert_32s8u_C1R);
    check_identity<zot32s, zot8s>("32s8s", zotiScaleC_32s8s_C1R, zotiConvert_32s8s_C1R);
    check_identity<zot32s, zot16u>("32s16u", zotiScaleC_32s16u_C1R, at_factor0<zot32s, zot16u>(zotiConvert_32s16u_C1RSfs));
    check_identity<zot32s, zot16s>("32s16s", zotiScaleC_32s16s_C1R, at_factor0<zot32s, zot16s>(zotiConvert_32s16s_C1RSfs));
    check_identity<zot32s, zot32f>("32s32f", zotiScaleC_32s32f_C1R, zotiConvert_32s32f_C1R);
    check_identity<zot32f, zot8u>("32f8u", zotiScaleC_32f8u_C1R, ties_even<zot8u>(zotiConvert_32f8u_C1R));
    check_identity<zot32f, zot8s>("32f8s", zotiScaleC_32f8s_C1R, ties_even<zot8s>(zotiConvert_32f8s_C1R));
    check_identity<zot32f, zot16u>("32f16u", zotiScaleC_32f16u_C1R, ties_even<zot16u>(zotiConvert_32f16u_C1R));
    check_identity<zot32f, zot16s>("32f16s", zotiScaleC_32f16s_C1R, ties_even<zot16s>(zotiConvert_32f16s_C1R));
    check_identity<zot32f, zot32s>("32f32s", zotiScaleC_32f32s_C1R, at_factor0<zot32f, zot32s>(zotiConvert_32f32s_C1RSfs));

    check_no_identity<zot8u, zot8s>("8u8s", zotiScaleC_8u8s_C1R);
    check_no_identity<zot8u, zot64f>("8u64f", zotiScaleC_8u64f_C1R);
    check_no_identity<zot8s, zot64f>("8s64f", zotiScaleC_8s64f_C1R);
    check_no_identity<zot16u, zot16s>("16u16s", zotiScaleC_16u16s_C1R);
    check_no_identity<zot16u, zot64f>("16u64f", zotiScaleC_16u64f_C1R);
    check_no_identity<zot16s, zot64f>("16s64f", zotiScaleC_16s64f_C1R);
    check_no_identity<zot32s, zot64f>("32s64f", zotiScaleC_32s64f_C1R);
    check_no_identity<zot32f, zot64f>("32f64f", zotiScaleC_32f64f_C1R);
    check_no_identity<zot64f, zot8u>("64f8u", zotiScaleC_64f8u_C1R);
    check_no_identity<zot64f, zot8s>("64f8s", zotiScaleC_64f8s_C1R);
    check_no_identity<zot64f, zot16u>("64f16u", zotiScaleC_64f16u_C1R);
    check_no_identity<zot64f, zot16s>("64f16s", zotiScaleC_64f16s_C1R);
    check_no_identity<zot64f, zot32s>("64f32s", zotiScaleC_64f32s_C1R);
    check_no_identity<zot64f, zot32f>("64f32f", zotiScaleC_64f32f_C1R);
    check_no_identity<zot64f, zot64f>("64f", zotiScaleC_64f_C1R);
}

// Images of 8-bit sources with every byte value (1024 pixels or more, where the results of the 256
// values are computed once): the flags a call leaves are those of the rule in double precision for
// the precise hint, in single precision for the quick one, over those values. Constants whose
// float is inexact or subnormal must not add the flags of taking them to float:
//   2^30 + 1, addend 0 or -3, precise: every v * m + a is an integer exact in double, stored as it
//     is or saturated, so nothing is raised (taking the constant to float raises the precision flag);
//   1e-45 (a normal double), addend 0: every product is tiny but normal in double and rounds to 0,
//     raising the precision flag alone (the float of 1e-45 is subnormal: underflow);
//   3, -7 and 0.75, 20: results exact in either precision; integers raise nothing, the quarters
//     and halves of 0.75 v the precision flag.
TEST(ScaleC, ByteSourcesRaiseTheFlagsOfTheirRule) {
    const int w = 64, h = 32;
    Image<zot8u> src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.at(x, y) = zot8u((x * 7 + y * 64) & 255);
    Image<zot8s> src_s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src_s.at(x, y) = zot8s(src.at(x, y) ^ 0x80);
    struct Case {
        double m, a;
        int hint;
        unsigned flags;
    };
    const double big = 1073741825.0;
    const Case cases[] = {{big, 0.0, HintPrecise, 0u}, {big, -3.0, HintPrecise, 0u},
                          {1e-45, 0.0, HintPrecise, 0x20u}, {3.0, -7.0, HintPrecise, 0u}, {3.0, -7.0, HintQuick, 0u},
                          {0.75, 20.0, HintPrecise, 0x20u}, {0.75, 20.0, HintQuick, 0x20u}};
    const auto run = [&](const char* name, auto f, const auto& image, auto* dst_tag) {
        using S = std::decay_t<decltype(image.at(0, 0))>;
        using D = std::remove_pointer_t<decltype(dst_tag)>;
        SCOPED_TRACE(name);
        for (const Case& c : cases) {
            Image<D> dst(w, h);
            unsigned flags;
            {
                CallerMxcsr caller(0x1F80);
                ASSERT_EQ(f(image.ptr(), image.step(), dst.ptr(), dst.step(), ImageSize{w, h}, AccuracyHint(c.hint), c.m, c.a), StatusOk);
                flags = _mm_getcsr() & 0x3Fu;
            }
            EXPECT_EQ(flags, c.flags) << "m " << c.m << " a " << c.a << " hint " << c.hint;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.at(x, y), (scalec_ref<S, D>(image.at(x, y), c.m, c.a, c.hint == HintPrecise)))
                        << "m " << c.m << " a " << c.a << " hint " << c.hint << " source " << int(image.at(x, y));
        }
    };
    run("8u", zotiScaleC_8u_C1R, src, static_cast<zot8u*>(nullptr));
    run("8u16s", zotiScaleC_8u16s_C1R, src, static_cast<zot16s*>(nullptr));
    run("8u16u", zotiScaleC_8u16u_C1R, src, static_cast<zot16u*>(nullptr));
    run("8s", zotiScaleC_8s_C1R, src_s, static_cast<zot8s*>(nullptr));
}

// Sixteen-bit sources, precise, with a factor below the float range (normal doubles below
// 2^-126 and a subnormal one): every result is v * mVal + 3 in double, within 2^-40 of 3, so it
// rounds to 3, never tiny: the rule's steps raise precision (v = 0 aside, a sum of 3 + tiny and
// its rounding to an integer are inexact), denormal for the subnormal factor (an operand of the
// multiply-add), and no underflow.
TEST(ScaleC, PreciseSixteenBitSourcesWithAFactorBelowTheFloatRange) {
    const int w = 40, h = 3;
    Image<zot16u> src(w, h);
    Image<zot16s> src_s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            src.at(x, y) = zot16u(x * 1637 + y * 11);
            src_s.at(x, y) = zot16s(src.at(x, y) ^ 0x8000);
        }
    const double factors[] = {1e-300, -2.5e-41, 1e-39, 4.9406564584124654e-324};
    const auto run = [&](const char* name, auto f, const auto& image, auto* dst_tag) {
        using S = std::decay_t<decltype(image.at(0, 0))>;
        using D = std::remove_pointer_t<decltype(dst_tag)>;
        SCOPED_TRACE(name);
        for (const double m : factors) {
            const unsigned want_flags = 0x20u | (std::fabs(m) < DBL_MIN ? 0x02u : 0u);
            Image<D> dst(w, h);
            unsigned flags;
            {
                CallerMxcsr caller(0x1F80);
                ASSERT_EQ(f(image.ptr(), image.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintPrecise, m, 3.0), StatusOk);
                flags = _mm_getcsr() & 0x3Fu;
            }
            EXPECT_EQ(flags, want_flags) << "m " << m;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(dst.at(x, y), D(3)) << "m " << m << " at " << x << "," << y;
        }
    };
    run("16u8u", zotiScaleC_16u8u_C1R, src, static_cast<zot8u*>(nullptr));
    run("16u", zotiScaleC_16u_C1R, src, static_cast<zot16u*>(nullptr));
    run("16u32s", zotiScaleC_16u32s_C1R, src, static_cast<zot32s*>(nullptr));
    run("16s", zotiScaleC_16s_C1R, src_s, static_cast<zot16s*>(nullptr));
    run("16s8s", zotiScaleC_16s8s_C1R, src_s, static_cast<zot8s*>(nullptr));
}

// Rows are addressed by bytes: an odd source step is followed exactly.
TEST(ScaleC, OddByteStepsAddressRowsByBytes) {
    std::vector<unsigned char> buf(64, 0);
    zot16u v0 = 100, v1 = 300;
    std::memcpy(buf.data(), &v0, 2);
    std::memcpy(buf.data() + 5, &v1, 2);  // row 1 starts 5 bytes after row 0
    zot32f out[2] = {};
    ASSERT_EQ(zotiScaleC_16u32f_C1R(reinterpret_cast<const zot16u*>(buf.data()), 5, out, 4, ImageSize{1, 2}, HintPrecise, 2.0, 1.0), StatusOk);
    EXPECT_EQ(out[0], 201.0f);
    EXPECT_EQ(out[1], 601.0f);
}

// Quick integer-to-float scaling raises the precision flag for the elements it stores and for no
// others: with mVal the float nearest 0.1 (13421773 * 2^-27, so that taking it to float is exact)
// and aVal 0, a zero source gives 0 exactly and 3 gives 40265319 * 2^-27 (26 bits, exact in double)
// rounded to float, which is inexact. Rows of
// zeros are followed by 3s up to the next row's start; widths around the 8 and 16 elements of a
// register show a step that computes past its row end. Then the last element of the image is 3.
template <class S>
void check_quick_flags(const char* name, ScaleCFn<S, zot32f> f) {
    SCOPED_TRACE(name);
    const double m = double(0.1f);
    const float three = float(3.0 * m);
    for (int w : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64}) {
        const int h = 2, pitch = w + 5;
        std::vector<S> src(std::size_t(pitch) * h, S(3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) src[std::size_t(y) * pitch + x] = S(0);
        for (bool last : {false, true}) {
            if (last) src[std::size_t(h - 1) * pitch + (w - 1)] = S(3);
            std::vector<zot32f> dst(std::size_t(pitch) * h, -5.0f);
            unsigned flags;
            {
                CallerMxcsr caller(0x1F80);
                ASSERT_EQ(f(src.data(), int(pitch * sizeof(S)), dst.data(), int(pitch * sizeof(zot32f)), ImageSize{w, h}, HintQuick, m, 0.0), StatusOk);
                flags = _mm_getcsr() & 0x3Fu;
            }
            EXPECT_EQ(flags, last ? 0x20u : 0u) << "width " << w << " last " << last;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < pitch; ++x) {
                    const bool three_here = last && y == h - 1 && x == w - 1;
                    const float want = x >= w ? -5.0f : three_here ? three : 0.0f;
                    ASSERT_EQ(dst[std::size_t(y) * pitch + x], want) << "width " << w << " at " << x << "," << y;
                }
        }
    }
}

// Float sources into 16s under the quick hint, with one element whose result lies past the range
// at every place of a row of three whole steps and at the ends of a run of 64 steps, in a second
// row and in the masked last step. With m = 2 and a = 0.5 an integer x gives r = 2x + 1/2 in
// single precision, stored as 2x (the tie goes to even); x = 3e9 gives r = 6e9, stored as 32767,
// and NaN and -3e9 give -32768. Flags from MXCSR 0x1F80: precision (r is no integer), and invalid
// exactly where r is 2^31 or above (its conversion) or NaN (the maximum with the lower bound); the
// clamp of -3e9 raises nothing. The same with invalid already pending, and with the destination
// rows over their own source rows (each row's results from the row's sources before any store).
TEST(ScaleC, QuickFloatToSixteenBitsWithOneElementPastTheRange) {
    const float specials[] = {3e9f, NAN, -3e9f};
    const auto expect = [](float x) -> i64 {
        if (std::isnan(x)) return -32768;
        const i64 r = 2 * i64(x);  // 2x + 1/2 rounded to even
        return r > 32767 ? 32767 : r < -32768 ? -32768 : r;
    };
    const auto run = [&](int w, int h, int at_x, int at_y, float special, bool pending, bool over) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << at_x << "," << at_y << " special " << special
                                        << (pending ? " pending" : "") << (over ? " over its source" : ""));
        Image<zot32f> src(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) src.at(x, y) = float((x * 7 + y * 13) % 1000 - 500);
        src.at(at_x, at_y) = special;
        const std::vector<zot32f> kept = src.pixels();
        Image<zot16s> dst(w, h);
        unsigned flags;
        {
            CallerMxcsr caller(pending ? 0x1F81 : 0x1F80);
            const StatusCode st = over ? zotiScaleC_32f16s_C1R(src.ptr(), src.step(), reinterpret_cast<zot16s*>(src.ptr()), src.step(),
                                                               ImageSize{w, h}, HintQuick, 2.0, 0.5)
                                       : zotiScaleC_32f16s_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, HintQuick, 2.0, 0.5);
            ASSERT_EQ(st, StatusOk);
            flags = _mm_getcsr() & 0x3Fu;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const zot16s got = over ? reinterpret_cast<const zot16s*>(src.row(y))[x] : dst.at(x, y);
                ASSERT_EQ(i64(got), expect(kept[std::size_t(y) * w + x])) << "at " << x << "," << y;
            }
        const bool invalid = pending || std::isnan(special) || special > 0;
        EXPECT_EQ(flags, 0x20u | (invalid ? 0x1u : 0u));
        if (!over) ASSERT_TRUE(dst.guards_intact());
    };
    for (const float special : specials) {
        for (int x = 0; x < 96; ++x) run(96, 1, x, 0, special, false, false);
        for (const int x : {0, 31, 32, 2047, 2048, 2087}) {
            run(2088, 1, x, 0, special, false, false);
            run(2088, 2, x, 1, special, false, false);
            run(2088, 2, x, 1, special, true, false);
            run(2088, 2, x, 1, special, false, true);
        }
    }
}

// The quick hint into 16s where one sum x * m + a is a denormal: the element it stores and the
// flags, which hold denormal for that sum (the saturation takes it as an operand) and precision
// where a sum is no integer. Every value is a float and every sum exact, so the rule is plain
// double arithmetic: the element rint(x * m + a), the flags from the sums' own values. The factor
// 2^-10 without an addend and the addend 2^-124 with the factor 2 make denormal sums from normal
// sources (2^-120 gives 2^-130; -(2^-125 - 2^-139) gives 2^-138); the factor 2 without an addend
// makes none (2^-120 gives 2^-119; the factor 1 without one is a plain conversion, which takes
// other steps). The special element lies at every place of two whole steps of 32 and in a later
// run.
TEST(ScaleC, QuickFloatToSixteenBitsWithADenormalSum) {
    struct Case {
        double m, a, special, other;
    };
    const Case cases[] = {
        {std::ldexp(1.0, -10), 0.0, std::ldexp(1.0, -120), 1024.0},
        {2.0, std::ldexp(1.0, -124), -(std::ldexp(1.0, -125) - std::ldexp(1.0, -139)), 1.0},
        {2.0, 0.0, std::ldexp(1.0, -120), 3.0},
    };
    for (const Case& c : cases)
        for (const int w : {64, 2112})
            for (int x = 0; x < w; x += (x < 64 ? 1 : 1021)) {
                SCOPED_TRACE(testing::Message() << "m " << c.m << " a " << c.a << " width " << w << " at " << x);
                Image<zot32f> src(w, 1);
                for (int i = 0; i < w; ++i) src.at(i, 0) = float(i == x ? c.special : c.other);
                Image<zot16s> dst(w, 1);
                unsigned flags;
                {
                    CallerMxcsr caller(0x1F80);
                    ASSERT_EQ(zotiScaleC_32f16s_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 1}, HintQuick, c.m, c.a),
                              StatusOk);
                    flags = _mm_getcsr() & 0x3Fu;
                }
                unsigned want = 0;
                for (int i = 0; i < w; ++i) {
                    const double sum = double(src.at(i, 0)) * c.m + c.a;  // exact
                    ASSERT_EQ(i64(dst.at(i, 0)), i64(std::nearbyint(sum))) << "at " << i;
                    if (sum != std::nearbyint(sum)) want |= 0x20u;
                    if (sum != 0.0 && std::fabs(sum) < std::ldexp(1.0, -126)) want |= 0x02u;
                }
                EXPECT_EQ(flags, want);
                ASSERT_TRUE(dst.guards_intact());
            }
}

// The precise hint into 16s with an integer addend, 1.5 x + 100 rounded to nearest even and
// saturated (a NaN gives -32768), one element past or at the range's ends at every place of the
// first two steps of 32 and of a later run: 21779 gives 32768.5, -21912 gives -32768 itself, and
// 21778 gives 32767 itself. The other elements give 115.
TEST(ScaleC, PreciseFloatToSixteenBitsWithOneElementAtOrPastTheRange) {
    const float specials[] = {NAN, INFINITY, -INFINITY, 3e9f, -3e9f, 21779.0f, -21912.0f, 21778.0f};
    const auto expect = [](float x) -> i64 {
        if (std::isnan(x)) return -32768;
        const double y = 1.5 * double(x) + 100.0;
        if (y >= 32767.0) return 32767;
        if (y <= -32768.0) return -32768;
        return i64(std::nearbyint(y));  // round to nearest even, the default mode
    };
    for (const float special : specials)
        for (const int w : {64, 2112})
            for (int x = 0; x < w; x += (x < 64 ? 1 : 1021)) {
                SCOPED_TRACE(testing::Message() << "width " << w << " special " << special << " at " << x);
                Image<zot32f> src(w, 1);
                for (int i = 0; i < w; ++i) src.at(i, 0) = 10.0f;
                src.at(x, 0) = special;
                Image<zot16s> dst(w, 1);
                {
                    CallerMxcsr caller(0x1F80);
                    ASSERT_EQ(zotiScaleC_32f16s_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 1},
                                                    HintPrecise, 1.5, 100.0),
                              StatusOk);
                }
                for (int i = 0; i < w; ++i) ASSERT_EQ(i64(dst.at(i, 0)), expect(i == x ? special : 10.0f)) << "at " << i;
                ASSERT_TRUE(dst.guards_intact());
            }
}

// Quick float sources raise their elements' flags alone where a row's elements fill whole
// eight-lane halves of the 16-lane steps (8, 16, 24, 40 of them), and no denormal flag that
// their multiply-adds do not raise. A factor of +infinity and an addend of 2 take every 1.5 to
// +infinity exactly, raising nothing, and a zero element to 0 * infinity: invalid. A factor of
// 2^-130 (a float denormal, exact) with a NaN addend gives NaN sums, which no denormal flag comes
// with (the quiet NaN operand takes precedence over the denormal one), and 16s elements of
// -32768 (the conversion of a NaN, invalid); other flags are left out of that row (the identity
// test of the factor against 1 is inexact).
TEST(ScaleC, QuickFloatSourcesRaiseTheirElementsFlags) {
    enum Form { To32f, InPlace, To16s };
    struct Row {
        Form form;
        double m, a;
        bool zero;       // the row's last element 0 instead of 1.5
        unsigned mask;   // the flags compared
        unsigned want;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {To32f, inf, 2.0, false, 0x3Fu, 0x00u},   {To32f, inf, 2.0, true, 0x3Fu, 0x01u},
        {InPlace, inf, 2.0, false, 0x3Fu, 0x00u}, {InPlace, inf, 2.0, true, 0x3Fu, 0x01u},
        {To16s, std::ldexp(1.0, -130), nan, false, 0x03u, 0x01u},
    };
    for (const Row& r : rows)
        for (int w : {1, 3, 7, 8, 9, 16, 17, 24, 31, 40})
            for (int h : {1, 3}) {
                SCOPED_TRACE(testing::Message() << "form " << r.form << " m " << r.m << " zero " << r.zero << " " << w << "x" << h);
                std::vector<zot32f> src(std::size_t(w) * h, 1.5f);
                if (r.zero) src.back() = 0.0f;
                std::vector<zot32f> d32(src.size(), -5.0f);
                std::vector<zot16s> d16(src.size(), 7);
                unsigned flags;
                {
                    CallerMxcsr caller(0x1F80);
                    StatusCode st = StatusOk;
                    if (r.form == To32f)
                        st = zotiScaleC_32f_C1R(src.data(), w * 4, d32.data(), w * 4, ImageSize{w, h}, HintQuick, r.m, r.a);
                    else if (r.form == InPlace)
                        st = zotiScaleC_32f_C1IR((d32 = src).data(), w * 4, ImageSize{w, h}, HintQuick, r.m, r.a);
                    else
                        st = zotiScaleC_32f16s_C1R(src.data(), w * 4, d16.data(), w * 2, ImageSize{w, h}, HintQuick, r.m, r.a);
                    flags = _mm_getcsr() & 0x3Fu;
                    ASSERT_EQ(st, StatusOk);
                }
                EXPECT_EQ(flags & r.mask, r.want);
                for (std::size_t i = 0; i < src.size(); ++i) {
                    if (r.form == To16s) {
                        ASSERT_EQ(d16[i], -32768) << "at " << i;
                    } else {
                        const bool zero = r.zero && i + 1 == src.size();
                        if (zero) ASSERT_TRUE(std::isnan(d32[i])) << "at " << i;
                        else ASSERT_EQ(d32[i], std::numeric_limits<float>::infinity()) << "at " << i;
                    }
                }
            }
}

// 1 * 2.5 + 2.5 = 5 exactly: no element's result is rounded, so the call raises no precision flag
// at any width (a row's last step once computed its empty lanes as 0 * 2.5 + 2.5 = 2.5 and
// rounded that).
TEST(ScaleC, ExactIntegerResultsRaiseNoPrecisionFlagAtAnyWidth) {
    for (int hint : {int(HintQuick), int(HintPrecise)})
        for (int w = 1; w <= 40; ++w)
            for (int h : {1, 2}) {
                std::vector<zot8u> src(std::size_t(w) * h, 1), d8(src.size(), 0);
                std::vector<zot16s> d16(src.size(), 0);
                std::vector<zot32s> d32(src.size(), 0);
                unsigned f8, f16, f32s;
                {
                    CallerMxcsr caller(0x1F80);
                    ASSERT_EQ(zotiScaleC_8u_C1R(src.data(), w, d8.data(), w, ImageSize{w, h}, AccuracyHint(hint), 2.5, 2.5), StatusOk);
                    f8 = _mm_getcsr() & 0x3Fu;
                    _mm_setcsr(0x1F80);
                    ASSERT_EQ(zotiScaleC_8u16s_C1R(src.data(), w, d16.data(), 2 * w, ImageSize{w, h}, AccuracyHint(hint), 2.5, 2.5), StatusOk);
                    f16 = _mm_getcsr() & 0x3Fu;
                    _mm_setcsr(0x1F80);
                    ASSERT_EQ(zotiScaleC_8u32s_C1R(src.data(), w, d32.data(), 4 * w, ImageSize{w, h}, AccuracyHint(hint), 2.5, 2.5), StatusOk);
                    f32s = _mm_getcsr() & 0x3Fu;
                }
                EXPECT_EQ(f8, 0u) << "8u hint " << hint << " " << w << "x" << h;
                EXPECT_EQ(f16, 0u) << "8u16s hint " << hint << " " << w << "x" << h;
                EXPECT_EQ(f32s, 0u) << "8u32s hint " << hint << " " << w << "x" << h;
                for (std::size_t i = 0; i < src.size(); ++i) ASSERT_TRUE(d8[i] == 5 && d16[i] == 5 && d32[i] == 5) << i;
            }
}

TEST(ScaleC, QuickIntegerToFloatFlagsFollowTheStoredElements) {
    check_quick_flags<zot8u>("8u32f", zotiScaleC_8u32f_C1R);
    check_quick_flags<zot8s>("8s32f", zotiScaleC_8s32f_C1R);
    check_quick_flags<zot16u>("16u32f", zotiScaleC_16u32f_C1R);
    check_quick_flags<zot16s>("16s32f", zotiScaleC_16s32f_C1R);
}

}  // namespace
