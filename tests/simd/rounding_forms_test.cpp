// The intrinsics that take a rounding operand, with the operands the kernels pass, lane by lane
// against the rule stated in long double: the exact result rounded in the named mode (or MXCSR's,
// for "current direction"), a conversion out of range or of a NaN giving -2^31. Each form runs
// under each caller rounding, with no flag pending, some pending and all pending: a named
// rounding or "no exceptions" leaves MXCSR exactly as the caller had it (rounding field and
// flags: none raised, none cleared); "current direction" raises the flags the exact results call
// for (precision where a lane is inexact, invalid where a conversion has no integer) and keeps
// the caller's. The rounding operand is a compile-time constant, as the instructions require.
// The unit is compiled with -frounding-math (tests/CMakeLists.txt): otherwise the compiler may fold
// a current-direction operation on constant operands in round-to-nearest, which the instruction
// under a directed caller rounding would not give.
// GCC's intrinsic headers start the rounding forms from an undefined vector and, under
// -frounding-math, warn about it where they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "support/fpregs.h"

namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u32 kDefault = 0x1F80;  // every exception masked, no flag, round to nearest
constexpr u32 kInvalid = 0x01, kPrecision = 0x20, kFlags = 0x3F;
// MXCSR rounding field values: 0 nearest, 1 down, 2 up, 3 toward zero (the same numbering as
// the intrinsics' _MM_FROUND_TO_* constants).
const char* mode_name(int m) { return m == 0 ? "nearest" : m == 1 ? "down" : m == 2 ? "up" : "zero"; }

constexpr int kCur = _MM_FROUND_CUR_DIRECTION;
constexpr int kQuiet = _MM_FROUND_NO_EXC;
// The forms: the four named roundings with "no exceptions", and MXCSR's rounding with flags.
template <int... R>
struct Forms {};
using Rounding = Forms<_MM_FROUND_TO_NEAREST_INT | kQuiet, _MM_FROUND_TO_NEG_INF | kQuiet,
                       _MM_FROUND_TO_POS_INF | kQuiet, _MM_FROUND_TO_ZERO | kQuiet, kCur>;
// Operations whose result no rounding changes: "no exceptions" or the plain instruction.
using Suppressing = Forms<kQuiet, kCur>;

// x rounded to an integer in mode m; ties to even for nearest.
long double round_int(long double x, int m) {
    const long double f = std::floor(x);
    if (f == x) return x;
    if (m == 1) return f;
    if (m == 2) return f + 1;
    if (m == 3) return x < 0 ? f + 1 : f;
    const long double d = x - f;
    if (d != 0.5L) return d < 0.5L ? f : f + 1;
    return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

// The exact value e rounded to a floating value of type F in mode m (e finite and within F's
// normal range): the two neighbours lo <= e <= hi of F, then the one the mode picks. An exact
// zero (here always a sum of opposites) is -0 when rounding down, +0 otherwise.
template <class F>
F round_to(long double e, int m) {
    constexpr F inf = std::numeric_limits<F>::infinity();
    if (e == 0) return m == 1 ? F(-0.0) : F(0.0);
    F lo = F(e);
    while (static_cast<long double>(lo) > e) lo = std::nextafter(lo, -inf);
    while (static_cast<long double>(std::nextafter(lo, inf)) <= e) lo = std::nextafter(lo, inf);
    if (static_cast<long double>(lo) == e) return lo;
    const F hi = std::nextafter(lo, inf);
    if (m == 1) return lo;
    if (m == 2) return hi;
    if (m == 3) return e < 0 ? hi : lo;
    const long double dl = e - lo, dh = hi - e;
    if (dl != dh) return dl < dh ? lo : hi;
    // A tie: the neighbour whose last significand bit is 0.
    using U = std::conditional_t<sizeof(F) == 4, u32, u64>;
    U b;
    std::memcpy(&b, &lo, sizeof b);
    return (b & 1) == 0 ? lo : hi;
}

template <class T>
u64 bits_of(T x) {
    std::conditional_t<sizeof(T) == 4, u32, u64> b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// What one form must give: the bits of every lane, and the flags the instruction raises when it
// does not suppress them.
struct Want {
    std::vector<u64> bits;
    u32 raised = 0;
    // A floating lane: e exact, rounded in mode m.
    template <class F>
    void rounded(long double e, int m) {
        const F r = round_to<F>(e, m);
        bits.push_back(bits_of(r));
        if (static_cast<long double>(r) != e) raised |= kPrecision;
    }
    // A lane converted to int32 in mode m: out of range and NaN give -2^31 and raise invalid.
    void converted(long double x, int m) {
        const long double r = std::isnan(x) ? x : round_int(x, m);
        if (std::isnan(x) || r < -2147483648.0L || r > 2147483647.0L) {
            bits.push_back(0x80000000u);
            raised |= kInvalid;
            return;
        }
        bits.push_back(u32(std::int32_t(i64(r))));
        if (r != x) raised |= kPrecision;
    }
    template <class T>
    void kept(T x) { bits.push_back(bits_of(x)); }
};

// The lanes of a result as bit patterns of T-sized elements.
template <class T, class V>
std::vector<u64> lanes(const V& v, int n = int(sizeof(V) / sizeof(T))) {
    std::vector<u64> r(n);
    for (int i = 0; i < n; ++i) {
        T x;
        std::memcpy(&x, reinterpret_cast<const char*>(&v) + i * sizeof(T), sizeof(T));
        r[i] = bits_of(x);
    }
    return r;
}
template <class V, class T>
V vec(const std::vector<T>& e) {
    V v;
    std::memset(&v, 0, sizeof v);
    std::memcpy(&v, e.data(), std::min(sizeof v, e.size() * sizeof(T)));
    return v;
}
// The value as the compiler cannot know it: the operation runs where it is called, after the
// caller's MXCSR is set, never folded at compile time. A value of 16 or 32 bytes stays in a
// register, as in the kernels.
template <class V>
V opaque(V v) {
    if constexpr (sizeof(V) <= 32) asm volatile("" : "+x"(v));
    else asm volatile("" : "+m"(v));
    return v;
}

// Runs op under each caller state (rounding, pending flags) and compares its lanes and MXCSR.
// op(form) returns the lanes; want(mode) the rule's lanes and flags in the rounding mode.
template <int R, class Op>
void check_form(const std::string& name, Op op, const std::function<Want(int)>& want) {
    for (int caller = 0; caller < 4; ++caller) {
        for (const u32 pending : {0u, kPrecision, kInvalid, kFlags}) {
            const u32 before = kDefault | (u32(caller) << 13) | pending;
            const int mode = (R & 4) ? caller : (R & 3);
            const Want w = want(mode);
            std::vector<u64> got;
            u32 after;
            {
                zt::CallerMxcsr guard(before);
                got = op(std::integral_constant<int, R>());
                after = zt::raw_mxcsr();
            }
            const std::string where = name + " form " + std::to_string(R) + " caller " + mode_name(caller) +
                                      " pending " + std::to_string(pending);
            EXPECT_EQ(after, R == kCur ? (before | w.raised) : before) << where << std::hex << " before 0x" << before;
            ASSERT_EQ(got.size(), w.bits.size()) << where;
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], w.bits[i]) << where << " lane " << i << " in " << mode_name(mode) << std::hex
                                             << " got 0x" << got[i] << " want 0x" << w.bits[i];
        }
    }
}
template <int... R, class Op>
void check_forms(Forms<R...>, const std::string& name, Op op, const std::function<Want(int)>& want) {
    (check_form<R>(name, op, want), ...);
}
#define ROUNDED(expr) [&](auto form) { constexpr int r = decltype(form)::value; return expr; }

// Halfway cases of both parities and signs, values next to them, a denormal, -0, the ends of the int32 range
// and beyond, infinities and NaN, one per lane.
const std::vector<float> kFloats = {
    0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 2.4999998f, -1e-45f, -0.0f, 2147483520.0f, 2147483648.0f,
    -2147483648.0f, -2147483904.0f, INFINITY, -INFINITY, NAN,
};

TEST(RoundingForms, ConversionsToInt32) {
    check_forms(Rounding(), "cvt_roundps_epi32", ROUNDED(lanes<std::int32_t>(_mm512_cvt_roundps_epi32(opaque(vec<__m512>(kFloats)), r))),
                [](int m) {
                    Want w;
                    for (float x : kFloats) w.converted(x, m);
                    return w;
                });
    // Truncation whatever the rounding.
    check_forms(Suppressing(), "cvtt_roundps_epi32", ROUNDED(lanes<std::int32_t>(_mm512_cvtt_roundps_epi32(opaque(vec<__m512>(kFloats)), r))),
                [](int) {
                    Want w;
                    for (float x : kFloats) w.converted(x, 3);
                    return w;
                });
    // Doubles: the halves and neighbours of the int32 range's ends, which a double holds.
    const std::vector<double> d = {2147483647.5, -2147483648.5, 2147483648.0, -2147483649.0, -2.5, 3.5, -0.0, NAN};
    check_forms(Rounding(), "cvt_roundpd_epi32", ROUNDED(lanes<std::int32_t>(_mm512_cvt_roundpd_epi32(opaque(vec<__m512d>(d)), r))),
                [&](int m) {
                    Want w;
                    for (double x : d) w.converted(x, m);
                    return w;
                });
    // Doubles to floats: +-(1 + i 2^-23) plus 0, 1/4, 1/2 or 3/4 of a float's ulp (ties at an
    // even and an odd last bit).
    std::vector<double> n(8);
    for (int i = 0; i < 8; ++i) n[i] = ((i & 1) ? -1.0 : 1.0) * (1.0 + double(i) * 0x1p-23 + double((i + i / 4) % 4) * 0x1p-25);
    check_forms(Rounding(), "cvt_roundpd_ps", ROUNDED(lanes<float>(_mm512_cvt_roundpd_ps(opaque(vec<__m512d>(n)), r))),
                [&](int m) {
                    Want w;
                    for (double x : n) w.rounded<float>(x, m);
                    return w;
                });
}

// Sums, products and fused products whose exact values (held by long double) lie between two
// values of the type, ties included; the named rounding decides, not MXCSR's.
TEST(RoundingForms, ArithmeticInEachRounding) {
    std::vector<float> a(16), b(16), c(16);
    for (int i = 0; i < 16; ++i) {
        const float s = (i & 1) ? -1.0f : 1.0f;
        a[i] = s * (1.0f + float(i) * 0x1p-23f);
        b[i] = (i % 3 == 0) ? 0x1p-24f : (i % 3 == 1) ? 3.0f * 0x1p-25f : -(1.0f + 0x1p-22f);
        c[i] = float(i - 7) * 0x1p-20f;
    }
    const auto A = [&](int i) { return static_cast<long double>(a[i]); };
    const auto B = [&](int i) { return static_cast<long double>(b[i]); };
    const auto C = [&](int i) { return static_cast<long double>(c[i]); };
    const auto each = [](int n, auto exact) {
        return [=](int m) {
            Want w;
            for (int i = 0; i < n; ++i) w.rounded<float>(exact(i), m);
            return w;
        };
    };
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b), vc = vec<__m512>(c);
    check_forms(Rounding(), "add_round_ps", ROUNDED(lanes<float>(_mm512_add_round_ps(opaque(va), vb, r))),
                each(16, [=](int i) { return A(i) + B(i); }));
    check_forms(Rounding(), "mul_round_ps", ROUNDED(lanes<float>(_mm512_mul_round_ps(opaque(va), vb, r))),
                each(16, [=](int i) { return A(i) * B(i); }));
    check_forms(Rounding(), "fmadd_round_ps", ROUNDED(lanes<float>(_mm512_fmadd_round_ps(opaque(va), vb, vc, r))),
                each(16, [=](int i) { return A(i) * B(i) + C(i); }));
    check_forms(Rounding(), "fmsub_round_ps", ROUNDED(lanes<float>(_mm512_fmsub_round_ps(opaque(va), vb, vc, r))),
                each(16, [=](int i) { return A(i) * B(i) - C(i); }));
    check_forms(Rounding(), "fnmadd_round_ps", ROUNDED(lanes<float>(_mm512_fnmadd_round_ps(opaque(va), vb, vc, r))),
                each(16, [=](int i) { return C(i) - A(i) * B(i); }));

    // Doubles with short significands, so that every product and fused sum is exact in long
    // double: p = +-(1 + (2i+1) 2^-27), q = 1 + (i+3) 2^-28 (the product's last bit is 2^-55,
    // an eighth of an ulp: ties occur), s = (i-3) 2^-54.
    std::vector<double> p(8), q(8), s(8);
    for (int i = 0; i < 8; ++i) {
        p[i] = ((i & 1) ? -1.0 : 1.0) * (1.0 + double(2 * i + 1) * 0x1p-27);
        q[i] = 1.0 + double(i + 3) * 0x1p-28;
        s[i] = double(i - 3) * 0x1p-54;
    }
    const auto P = [&](int i) { return static_cast<long double>(p[i]); };
    const auto Q = [&](int i) { return static_cast<long double>(q[i]); };
    const auto S = [&](int i) { return static_cast<long double>(s[i]); };
    const auto each_d = [](auto exact) {
        return [=](int m) {
            Want w;
            for (int i = 0; i < 8; ++i) w.rounded<double>(exact(i), m);
            return w;
        };
    };
    const __m512d vp = vec<__m512d>(p), vq = vec<__m512d>(q), vs = vec<__m512d>(s);
    check_forms(Rounding(), "add_round_pd", ROUNDED(lanes<double>(_mm512_add_round_pd(opaque(vp), vs, r))),
                each_d([=](int i) { return P(i) + S(i); }));
    check_forms(Rounding(), "mul_round_pd", ROUNDED(lanes<double>(_mm512_mul_round_pd(opaque(vp), vq, r))),
                each_d([=](int i) { return P(i) * Q(i); }));
    check_forms(Rounding(), "fmadd_round_pd", ROUNDED(lanes<double>(_mm512_fmadd_round_pd(opaque(vp), vq, vs, r))),
                each_d([=](int i) { return P(i) * Q(i) + S(i); }));
    check_forms(Rounding(), "fmsub_round_pd", ROUNDED(lanes<double>(_mm512_fmsub_round_pd(opaque(vp), vq, vs, r))),
                each_d([=](int i) { return P(i) * Q(i) - S(i); }));
}

// The scalar forms: element 0 computed, the upper elements those of the first operand.
TEST(RoundingForms, ScalarArithmeticInEachRounding) {
    const auto first_d = [](auto exact) {
        return [=](int m) {
            Want w;
            w.rounded<double>(exact(), m);
            w.kept(7.0);
            return w;
        };
    };
    // 1 + 2^-26 and 1 + 2^-27 hold short significands: every exact value below needs at most 54
    // bits (a tie for the product), which long double keeps.
    const __m128d x = _mm_set_pd(7.0, 1.0 + 0x1p-26), y = _mm_set_sd(1.0 + 0x1p-27), tiny = _mm_set_sd(3.0 * 0x1p-54);
    const long double X = 1.0L + 0x1p-26L, Y = 1.0L + 0x1p-27L, T = 3.0L * 0x1p-54L;
    check_forms(Rounding(), "add_round_sd", ROUNDED(lanes<double>(_mm_add_round_sd(opaque(x), tiny, r))),
                first_d([=] { return X + T; }));
    check_forms(Rounding(), "sub_round_sd", ROUNDED(lanes<double>(_mm_sub_round_sd(opaque(x), tiny, r))),
                first_d([=] { return X - T; }));
    check_forms(Rounding(), "mul_round_sd", ROUNDED(lanes<double>(_mm_mul_round_sd(opaque(x), y, r))),
                first_d([=] { return X * Y; }));
    check_forms(Rounding(), "fmadd_round_sd", ROUNDED(lanes<double>(_mm_fmadd_round_sd(opaque(x), y, tiny, r))),
                first_d([=] { return X * Y + T; }));

    const auto first_f = [](auto exact) {
        return [=](int m) {
            Want w;
            w.rounded<float>(exact(), m);
            for (float e : {2.0f, 3.0f, 4.0f}) w.kept(e);
            return w;
        };
    };
    const __m128 f = _mm_set_ps(4, 3, 2, 1.0f + 0x1p-23f), three = _mm_set_ss(3.0f), g = _mm_set_ss(1.0f + 0x1p-13f),
                 h = _mm_set_ss(0x1p-24f);
    const long double F = 1.0L + 0x1p-23L, G = 1.0L + 0x1p-13L;
    // (1 + 2^-23) / 3 has no finite binary expansion: long double holds it to 64 bits, far from
    // any float or midpoint of two floats, so its rounding to float is the exact quotient's.
    check_forms(Rounding(), "div_round_ss", ROUNDED(lanes<float>(_mm_div_round_ss(opaque(f), three, r))),
                first_f([=] { return F / 3.0L; }));
    check_forms(Rounding(), "fmadd_round_ss", ROUNDED(lanes<float>(_mm_fmadd_round_ss(opaque(f), g, h, r))),
                first_f([=] { return F * G + 0x1p-24L; }));
    check_forms(Rounding(), "fmsub_round_ss", ROUNDED(lanes<float>(_mm_fmsub_round_ss(opaque(f), g, h, r))),
                first_f([=] { return F * G - 0x1p-24L; }));
    check_forms(Rounding(), "fnmadd_round_ss", ROUNDED(lanes<float>(_mm_fnmadd_round_ss(opaque(f), g, h, r))),
                first_f([=] { return 0x1p-24L - F * G; }));
}

// Two scalar calls on constants written in the call, as the kernels pass them, in one scope
// under each caller state: each is carried out under its own rounding (not folded by the
// compiler in its own) and between its accesses to MXCSR, so that neither flag nor rounding
// reaches the caller.
template <int R>
void constants_in_one_scope() {
    for (int caller = 0; caller < 4; ++caller) {
        for (const u32 pending : {0u, kInvalid}) {
            const u32 before = kDefault | (u32(caller) << 13) | pending;
            const int mode = (R & 4) ? caller : (R & 3);
            std::vector<u64> sum, quot;
            u32 after;
            {
                zt::CallerMxcsr guard(before);
                sum = lanes<double>(_mm_add_round_sd(_mm_set_pd(7.0, 1.0 + 0x1p-26), _mm_set_sd(3.0 * 0x1p-54), R));
                quot = lanes<float>(_mm_div_round_ss(_mm_set_ps(4, 3, 2, 1.0f + 0x1p-23f), _mm_set_ss(3.0f), R));
                after = zt::raw_mxcsr();
            }
            EXPECT_EQ(after, R == kCur ? (before | kPrecision) : before) << "form " << R << " caller " << mode_name(caller);
            EXPECT_EQ(sum[0], bits_of(round_to<double>(1.0L + 0x1p-26L + 3.0L * 0x1p-54L, mode))) << R << " " << mode_name(mode);
            EXPECT_EQ(sum[1], bits_of(7.0));
            EXPECT_EQ(quot[0], bits_of(round_to<float>((1.0L + 0x1p-23L) / 3.0L, mode))) << R << " " << mode_name(mode);
            EXPECT_EQ(quot[3], bits_of(4.0f));
        }
    }
}
template <int... R>
void constants_in_one_scope(Forms<R...>) {
    (constants_in_one_scope<R>(), ...);
}
TEST(RoundingForms, ScalarConstantsInOneScope) { constants_in_one_scope(Rounding()); }

// Maximum and minimum take "no exceptions" only: a NaN in either operand gives the second, -0 and
// +0 give the second; without suppression a NaN raises invalid and a denormal operand the
// denormal flag. Three pairs of rows: NaNs among ordinary values, a denormal and no NaN, and
// neither.
TEST(RoundingForms, MaximumAndMinimum) {
    constexpr u32 kDenormalFlag = 0x02;
    const float d = 1e-40f;  // a denormal
    const std::vector<std::vector<float>> rows = {
        {1.0f, NAN, 2.0f, -0.0f, 0.0f, -INFINITY, 5.0f, NAN, 2.7f, -2.7f, 1e10f, -1e10f, 0.99999994f, -0.0f, 3.0f, 4.0f},
        {2.0f, 1.0f, NAN, 0.0f, -0.0f, 1.0f, 5.0f, NAN, 2.6f, -2.8f, 1.0f, 1.0f, 1.0f, 1.0f, 3.5f, -4.0f},
        {d, -d, 0.0f, 1.0f, -0.0f, 3.0f, -INFINITY, 7.0f, 1e-38f, 2.0f, -1.0f, 0.5f, 0.25f, -3.0f, 8.0f, 9.0f},
        {0.0f, 1.0f, -d, 2.0f, 0.0f, -3.0f, 1.0f, 6.0f, -1e-38f, 2.0f, -2.0f, 0.5f, 0.5f, 3.0f, -8.0f, 9.5f},
        {0.0f, -0.0f, 1.0f, -1.0f, INFINITY, -INFINITY, 2e-38f, -2e-38f, 3.0f, 2.0f, 1e30f, -1e30f, 5.0f, 6.0f, 7.0f, 8.0f},
        {-0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, -2e-38f, 2e-38f, 3.0f, 2.5f, -1e30f, 1e30f, 5.5f, 6.0f, -7.0f, 8.5f},
    };
    for (std::size_t k = 0; k < rows.size(); k += 2) {
        const std::vector<float>&a = rows[k], &b = rows[k + 1];
        const auto pick = [&](bool larger) {
            return [=](int) {
                Want w;
                for (int i = 0; i < 16; ++i) {
                    w.kept(larger ? (a[i] > b[i] ? a[i] : b[i]) : (a[i] < b[i] ? a[i] : b[i]));
                    if (std::isnan(a[i]) || std::isnan(b[i])) w.raised |= kInvalid;
                    for (float x : {a[i], b[i]})
                        if (x != 0 && std::fabs(x) < std::numeric_limits<float>::min()) w.raised |= kDenormalFlag;
                }
                return w;
            };
        };
        const __m512 va = vec<__m512>(a), vb = vec<__m512>(b);
        const std::string rows_at = " rows " + std::to_string(k);
        check_forms(Suppressing(), "max_round_ps" + rows_at, ROUNDED(lanes<float>(_mm512_max_round_ps(opaque(va), vb, r))), pick(true));
        check_forms(Suppressing(), "min_round_ps" + rows_at, ROUNDED(lanes<float>(_mm512_min_round_ps(opaque(va), vb, r))), pick(false));
    }
}

// The forms with an exception operand beside their immediate, as the kernels call them: the
// difference from the nearest integer, the smaller or larger magnitude with the sign cleared, and
// a quiet compare; none raises a flag.
TEST(RoundingForms, SuppressedBesideAnImmediate) {
    const std::vector<float> a = {0.75f, -1.5f, 2.5f, -3.25f, 7.125f, -0.375f, 100.5f, -999999.5f,
                                  1.0f / 3, -2.0f / 3, 1e-3f, -5.5f, 9.875f, -0.625f, 12.25f, 33.5f};
    const std::vector<float> b = {-0.5f, 1.0f, NAN, 3.5f, -7.0f, 0.25f, -100.0f, 1.0f,
                                  0.5f, 0.5f, -1e-3f, 5.5f, -10.0f, 0.0f, NAN, -33.0f};
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b);
    for (int caller = 0; caller < 4; ++caller) {
        for (const u32 pending : {0u, kPrecision, kFlags}) {
            const u32 before = kDefault | (u32(caller) << 13) | pending;
            std::vector<u64> red, lo, hi;
            __mmask16 gt;
            u32 after;
            {
                zt::CallerMxcsr guard(before);
                red = lanes<float>(_mm512_reduce_round_ps(opaque(va), _MM_FROUND_TO_NEAREST_INT, _MM_FROUND_NO_EXC));
                lo = lanes<float>(_mm512_range_round_ps(opaque(va), vb, 0x0A, _MM_FROUND_NO_EXC));
                hi = lanes<float>(_mm512_range_round_ps(opaque(va), vb, 0x0B, _MM_FROUND_NO_EXC));
                gt = _mm512_cmp_round_ps_mask(opaque(va), vb, _CMP_GT_OQ, _MM_FROUND_NO_EXC);
                after = zt::raw_mxcsr();
            }
            EXPECT_EQ(after, before) << mode_name(caller) << std::hex << " pending 0x" << pending;
            for (int i = 0; i < 16; ++i) {
                const long double x = a[i], y = b[i];
                // x less its nearest integer (ties to even), exact: none of the inputs is an integer.
                EXPECT_EQ(red[i], bits_of(float(x - round_int(x, 0)))) << i;
                // The smaller or larger magnitude (lanes with a NaN give a NaN).
                if (!std::isnan(y)) {
                    EXPECT_EQ(lo[i], bits_of(std::fabs(float(std::fabs(x) <= std::fabs(y) ? x : y)))) << i;
                    EXPECT_EQ(hi[i], bits_of(std::fabs(float(std::fabs(x) >= std::fabs(y) ? x : y)))) << i;
                }
                EXPECT_EQ((gt >> i) & 1, (!std::isnan(y) && x > y) ? 1 : 0) << i;
            }
        }
    }
}

// Fused sums whose product is small beside the addend (every lane's result within a factor of two
// of its addend, none zero), so that the named rounding is decided by the product's low bits.
// Floats: a = +-(1 + i 2^-23), b a few bits at 2^-24, c = (2i - 15) 2^-21; the exact values need
// at most 33 bits. Doubles: p = +-(1 + (2i+1) 2^-5), q = (i+3) 2^-56, s = (2i - 7)/4, at most 62
// bits; long double holds all of them.
TEST(RoundingForms, FusedSumsNearTheirAddend) {
    std::vector<float> a(16), b(16), c(16);
    const float small[4] = {0x1p-24f, 3.0f * 0x1p-25f, 5.0f * 0x1p-26f, 9.0f * 0x1p-27f};
    for (int i = 0; i < 16; ++i) {
        a[i] = ((i & 2) ? -1.0f : 1.0f) * (1.0f + float(i) * 0x1p-23f);
        b[i] = small[i % 4];
        c[i] = float(2 * i - 15) * 0x1p-21f;
    }
    const auto L = [](const std::vector<float>& v) { return [&v](int i) { return static_cast<long double>(v[i]); }; };
    const auto A = L(a), B = L(b), C = L(c);
    const auto each = [](auto exact) {
        return [=](int m) {
            Want w;
            for (int i = 0; i < 16; ++i) w.rounded<float>(exact(i), m);
            return w;
        };
    };
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b), vc = vec<__m512>(c);
    check_forms(Rounding(), "fmadd_round_ps near c", ROUNDED(lanes<float>(_mm512_fmadd_round_ps(opaque(va), vb, vc, r))),
                each([=](int i) { return A(i) * B(i) + C(i); }));
    check_forms(Rounding(), "fmsub_round_ps near c", ROUNDED(lanes<float>(_mm512_fmsub_round_ps(opaque(va), vb, vc, r))),
                each([=](int i) { return A(i) * B(i) - C(i); }));
    check_forms(Rounding(), "fnmadd_round_ps near c", ROUNDED(lanes<float>(_mm512_fnmadd_round_ps(opaque(va), vb, vc, r))),
                each([=](int i) { return C(i) - A(i) * B(i); }));

    std::vector<double> p(8), q(8), s(8);
    for (int i = 0; i < 8; ++i) {
        p[i] = ((i & 1) ? -1.0 : 1.0) * (1.0 + double(2 * i + 1) * 0x1p-5);
        q[i] = double(i + 3) * 0x1p-56;
        s[i] = double(2 * i - 7) / 4;
    }
    const __m512d vp = vec<__m512d>(p), vq = vec<__m512d>(q), vs = vec<__m512d>(s);
    const auto each_d = [&](auto exact) {
        return [=](int m) {
            Want w;
            for (int i = 0; i < 8; ++i) w.rounded<double>(exact(static_cast<long double>(p[i]), static_cast<long double>(q[i]),
                                                                  static_cast<long double>(s[i])), m);
            return w;
        };
    };
    check_forms(Rounding(), "fmadd_round_pd near s", ROUNDED(lanes<double>(_mm512_fmadd_round_pd(opaque(vp), vq, vs, r))),
                each_d([](long double x, long double y, long double z) { return x * y + z; }));
    check_forms(Rounding(), "fmsub_round_pd near s", ROUNDED(lanes<double>(_mm512_fmsub_round_pd(opaque(vp), vq, vs, r))),
                each_d([](long double x, long double y, long double z) { return x * y - z; }));
    check_forms(Rounding(), "add_round_pd near s", ROUNDED(lanes<double>(_mm512_add_round_pd(opaque(vs), _mm512_mul_pd(vp, vq), r))),
                each_d([](long double x, long double y, long double z) { return z + x * y; }));  // x * y exact in double
}

// Exact zeros among rounded lanes: a sum of opposites is -0 when rounding down and +0 otherwise,
// whatever rounding the caller has. Lanes 0-7 are x + (-x) (and x*1 - x), lanes 8-15 round.
TEST(RoundingForms, ExactZerosBesideRoundedLanes) {
    std::vector<float> a(16), b(16), one(16, 1.0f);
    for (int i = 0; i < 16; ++i) {
        a[i] = ((i & 1) ? -1.0f : 1.0f) * (1.0f + float(i) * 0x1p-23f);
        b[i] = i < 8 ? -a[i] : float(i) * 0x1p-30f;
    }
    const auto each = [&](auto exact) {
        return [=](int m) {
            Want w;
            for (int i = 0; i < 16; ++i) w.rounded<float>(exact(static_cast<long double>(a[i]), static_cast<long double>(b[i])), m);
            return w;
        };
    };
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b), v1 = vec<__m512>(one);
    check_forms(Rounding(), "add_round_ps zeros", ROUNDED(lanes<float>(_mm512_add_round_ps(opaque(va), vb, r))),
                each([](long double x, long double y) { return x + y; }));
    check_forms(Rounding(), "fmadd_round_ps zeros", ROUNDED(lanes<float>(_mm512_fmadd_round_ps(opaque(va), v1, vb, r))),
                each([](long double x, long double y) { return x + y; }));
}

// A lane whose result overflows, is tiny, or whose operand is a denormal, among ordinary lanes
// (one case per vector): the named forms raise none of the flags it calls for (overflow,
// underflow, denormal, precision) and give the rounded values: an overflow gives the infinity,
// or the largest finite value where the rounding goes toward zero from it; a tiny exact value
// rounds to a denormal.
TEST(RoundingForms, OverflowAndTinyBesideOrdinaryLanes) {
    const float big = 0x1.000002p+70f, tiny = 0x1.000002p-70f, den = 0x1p-140f;
    const struct { int lane; float x, y; } cases[] = {
        {3, big, -big},    // -(2^140 + ...): overflows
        {6, big, big},     // overflows
        {9, tiny, tiny},   // 2^-140 (1 + 2^-22 + 2^-46): a denormal, inexact
        {12, den, 3.0f},   // a denormal operand, exact product
        {0, 0x1p+64f, 0x1p+64f},  // 2^128: overflows, exact otherwise
    };
    const auto overflowed = [](long double e, int m) {
        const float inf = std::numeric_limits<float>::infinity(), mx = std::numeric_limits<float>::max();
        const bool away = m == 0 || (m == 2 && e > 0) || (m == 1 && e < 0);
        return e > 0 ? (away ? inf : mx) : (away ? -inf : -mx);
    };
    using Named = Forms<_MM_FROUND_TO_NEAREST_INT | kQuiet, _MM_FROUND_TO_NEG_INF | kQuiet, _MM_FROUND_TO_POS_INF | kQuiet,
                        _MM_FROUND_TO_ZERO | kQuiet>;
    for (const auto& k : cases) {
        std::vector<float> a(16), b(16);
        for (int i = 0; i < 16; ++i) a[i] = 1.0f + float(i) * 0x1p-23f, b[i] = 1.0f + 0x1p-22f;
        a[k.lane] = k.x, b[k.lane] = k.y;
        const auto want = [&](int m) {
            Want w;
            for (int i = 0; i < 16; ++i) {
                const long double e = static_cast<long double>(a[i]) * static_cast<long double>(b[i]);
                if (std::fabs(e) > static_cast<long double>(std::numeric_limits<float>::max()))
                    w.kept(overflowed(e, m));
                else
                    w.rounded<float>(e, m);
            }
            w.raised = 0;  // every form here suppresses the flags
            return w;
        };
        const __m512 va = vec<__m512>(a), vb = vec<__m512>(b);
        check_forms(Named(), "mul_round_ps extreme lane " + std::to_string(k.lane),
                    ROUNDED(lanes<float>(_mm512_mul_round_ps(opaque(va), vb, r))), want);
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's run of operations (zot_emu::RoundRun): it takes MXCSR's rounding and
// precision flag from the value read at its start. Under each caller rounding, with the
// precision flag down or up at the start: a named form before any flag, an inexact plain product
// (which raises precision), the named forms again (one with a NaN lane, which must not raise
// invalid), and after the run a named form under another caller rounding (the run's record
// must not outlive it: it would take the old rounding for MXCSR's). MXCSR at the
// end of the run is the caller's plus the plain product's precision flag, and every lane is the
// rule's.
TEST(RoundingForms, RunOfOperations) {
    std::vector<float> a(16), b(16), c(16);
    for (int i = 0; i < 16; ++i) {
        a[i] = ((i & 1) ? -1.0f : 1.0f) * (1.0f + float(i) * 0x1p-23f);
        b[i] = float(i % 4 + 1) * 0x1p-26f;
        c[i] = float(2 * i - 15) * 0x1p-21f;
    }
    std::vector<float> an = a;
    an[5] = NAN;
    const __m512 va = vec<__m512>(a), vb = vec<__m512>(b), vc = vec<__m512>(c), vn = vec<__m512>(an);
    const __m512 third = _mm512_set1_ps(1.0f / 3), three = _mm512_set1_ps(3.0f);
    constexpr int kRz = _MM_FROUND_TO_ZERO | kQuiet, kRn = _MM_FROUND_TO_NEAREST_INT | kQuiet;
    const auto rule = [&](int m, bool nan_lane) {
        std::vector<u64> w;
        for (int i = 0; i < 16; ++i) {
            if (nan_lane && i == 5) continue;
            w.push_back(bits_of(round_to<float>(static_cast<long double>(a[i]) * b[i] + c[i], m)));
        }
        return w;
    };
    const auto drop5 = [](std::vector<u64> v) { v.erase(v.begin() + 5); return v; };
    for (int caller = 0; caller < 4; ++caller) {
        for (const u32 pending : {0u, kPrecision, kInvalid}) {
            const u32 before = kDefault | (u32(caller) << 13) | pending;
            const std::string where = std::string("caller ") + mode_name(caller) + " pending " + std::to_string(pending);
            std::vector<u64> first, second, near, nan, after_run;
            u32 in_run, changed;
            {
                zt::CallerMxcsr guard(before);
                {
                    zot_emu::RoundRun run(zt::raw_mxcsr());
                    first = lanes<float>(_mm512_fmadd_round_ps(opaque(va), vb, vc, kRz));
                    (void)opaque(_mm512_mul_ps(opaque(third), three));  // inexact: raises precision
                    second = lanes<float>(_mm512_fmadd_round_ps(opaque(va), vb, vc, kRz));
                    near = lanes<float>(_mm512_fmadd_round_ps(opaque(va), vb, vc, kRn));
                    nan = drop5(lanes<float>(_mm512_fmadd_round_ps(opaque(vn), vb, vc, kRz)));
                    in_run = zt::raw_mxcsr();
                }
                // The caller's rounding changed after the run.
                zt::raw_set_mxcsr((before & ~0x6000u) | (u32((caller + 1) % 4) << 13));
                after_run = lanes<float>(_mm512_fmadd_round_ps(opaque(va), vb, vc, kRz));
                changed = zt::raw_mxcsr();
            }
            EXPECT_EQ(in_run, before | kPrecision) << where;
            EXPECT_EQ(changed, (before & ~0x6000u) | (u32((caller + 1) % 4) << 13)) << where;
            EXPECT_EQ(first, rule(3, false)) << where;
            EXPECT_EQ(second, rule(3, false)) << where;
            EXPECT_EQ(near, rule(0, false)) << where;
            EXPECT_EQ(nan, rule(3, true)) << where;
            EXPECT_EQ(after_run, rule(3, false)) << where;
        }
    }
}
#endif

}  // namespace
