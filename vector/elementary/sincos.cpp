// Sine and cosine of one double. The entries sort the argument: |x| below 90112 goes to the table
// kernels (128 entries of cos, sin and their remainders at j*pi/64, degree-7 and degree-6
// polynomials of the reduced argument), larger finite arguments to the huge-argument routine, and
// infinities and NaNs are answered at once.
#include <immintrin.h>

#include <cmath>

#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

constexpr double kInvPi = f64_of(0x3FD45F306DC9C883u);
constexpr double kShift46 = f64_of(0x42D8000000000000u);  // 1.5*2^46: a unit in the last place is 1/64
constexpr double kPi1 = f64_of(0x400921FB54442D18u);
constexpr double kPi2 = f64_of(0x3CA1A62633000000u);
constexpr double kPi3 = f64_of(0x3AA45C06E0E68948u);
constexpr double kS3 = f64_of(0xBFC5555555555550u);
constexpr double kS5 = f64_of(0x3F8111111106125Eu);
constexpr double kS7 = f64_of(0xBF2A018395291DBBu);
constexpr double kC2 = f64_of(0xBFDFFFFFFFFFFFE8u);
constexpr double kC4 = f64_of(0x3FA55555553C9847u);
constexpr double kC6 = f64_of(0xBF56C14C01518711u);

struct Reduced {
    double r, rlo, z, ps, pc;
    double c_hi, s_hi, s_lo, c_lo;
};

inline Reduced reduce(double x) {
    Reduced o;
    double t = fmadd(x, kInvPi, kShift46);
    double q = t - kShift46;
    unsigned j = static_cast<unsigned>(u64_of(t)) & 127;
    double t1 = fmadd(-q, kPi1, x);
    double qp2 = q * kPi2, qp3 = q * kPi3;
    double t2 = t1 - qp2;
    o.r = t2 - qp3;
    o.rlo = ((t1 - t2) - qp2) + ((t2 - o.r) - qp3);
    o.z = o.r * o.r;
    o.ps = fmadd(fmadd(kS7, o.z, kS5), o.z, kS3);
    o.pc = fmadd(fmadd(kC6, o.z, kC4), o.z, kC2);
    const std::uint64_t* e = sinTbl_r7 + 4 * j;
    o.c_hi = f64_of(e[0]);
    o.s_hi = f64_of(e[1]);
    o.s_lo = f64_of(e[2]);
    o.c_lo = f64_of(e[3]);
    return o;
}

}  // namespace

double zot::elem::cos_kernel(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 < 0x3DF0) return fmadd(-x, x, 1.0);
    if (e16 > 0x412F) return zot::elem::cos_early_kernel(x);
    Reduced o = reduce(x);
    double r = o.r;
    double H = fmadd(-r, o.s_hi, o.c_hi);
    double rs = r * o.s_hi;
    double e = fmadd(r, o.s_hi, H - o.c_hi);
    double T = fmadd(-o.rlo, fmadd(r, o.c_hi, o.s_hi), o.c_lo);
    T = fmadd(-r, o.s_lo, T);
    T = T - e;
    double br = fmadd(rs, o.ps, -(o.c_hi * o.pc));
    T = fmadd(-o.z, br, T);
    return H + T;
}

double zot::elem::sin_kernel(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 > 0x412F) return zot::elem::sin_early_kernel(x);
    if (e16 < 0x3DF0) {
        double v = fmadd(-x, 0x1p-64, x);
        return f64_of(u64_of(v) | (u64_of(x) & 0x8000000000000000u));
    }
    Reduced o = reduce(x);
    double r = o.r;
    double H = fmadd(r, o.c_hi, o.s_hi);
    double e = fmadd(r, o.c_hi, o.s_hi - H);
    double T = fmadd(o.rlo, fmadd(-r, o.s_hi, o.c_hi), o.s_lo);
    T = fmadd(r, o.c_lo, T);
    T = T + e;
    double rc = r * o.c_hi;
    double br = fmadd(o.s_hi, o.pc, rc * o.ps);
    T = fmadd(o.z, br, T);
    return H + T;
}

// --- Earlier-generation kernels -----------------------------------------------------------------
// A 64-entry table at j*pi/32, the reduction by k = x*32/pi rounded to even, Taylor polynomials
// without fused operations. No entry calls them; the table kernels hand them |x| of 2^20 and more.

namespace {

constexpr double kInvPi32 = 10.185916357881302;                // 32/pi
constexpr double kPi32a = f64_of(0x3FB921FB54400000u);
constexpr double kPi32b = f64_of(0x3D90B4611A600000u);
constexpr double kPi32c = f64_of(0x3B63198A2E037073u);

// sin(a_j + r) for the table entry j; the cosine asks for the entry a quarter period ahead.
double sin_x6y5(double x, int quarter) {
    __m128d v = _mm_set_sd(x * kInvPi32);
    double k = _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    // r = x - k*pi/32 with its low part, as in the table kernels (k*pi/32 in three parts).
    double kp2 = k * kPi32b, kp3 = k * kPi32c;
    double t1 = x - k * kPi32a;
    double t2 = t1 - kp2;
    double r = t2 - kp3;
    double rlo = ((t1 - t2) - kp2) + ((t2 - r) - kp3);
    unsigned j = (static_cast<unsigned>(static_cast<std::int64_t>(k)) + quarter) & 63;
    const std::uint64_t* e = sinTbl + 4 * j;
    double cd = f64_of(e[0]), s_hi = f64_of(e[1]), s_lo = f64_of(e[2]), c = f64_of(e[3]);
    double z = r * r;
    // Both polynomials side by side, Horner steps without fusing; the coefficients (-1)^n/(2n+1)!
    // and (-1)^n/(2n)! rounded to nearest when compiled, whatever the rounding mode.
    constexpr double s9 = 1.0 / 362880, s7 = -1.0 / 5040, s5 = 1.0 / 120, s3 = -1.0 / 6;
    constexpr double c8 = 1.0 / 40320, c6 = -1.0 / 720, c4 = 1.0 / 24;
    double ps = ((s9 * z + s7) * z + s5) * z + s3;
    double pc = ((c8 * z + c6) * z + c4) * z + -0.5;
    double cr = c * r;                  // exact: c is 0 or a power of two
    double head = s_hi + cr;
    double err = (s_hi - head) + cr;    // |s_hi| >= |c r| wherever c is not 0
    double cos_a = c + cd;
    double tail = ((s_lo + err) + (cd * r + cos_a * rlo)) + ((cos_a * r) * z * ps + (s_hi * z) * pc);
    return head + tail;
}

}  // namespace

double zot::elem::sin_early_kernel(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 >= 0x3030 && e16 <= 0x40F5) return sin_x6y5(x, 0);
    if (e16 < 0x3030) {
        if ((u64_of(x) & 0x7FF0000000000000u) == 0) return x;  // zeros and subnormals
        return (0x1p55 * x - x) * 0x1p-55;
    }
    // Beyond the table's range: the huge-argument routine, as the entries do.
    if (e16 >= 0x7FF0) return x * opaque(-0.0);
    double out[2];
    zot::elem::sincos_huge_kernel(x, out, 2);
    return out[1];
}

double zot::elem::cos_early_kernel(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 >= 0x3030 && e16 <= 0x40F5) return sin_x6y5(x, 16);
    if (e16 < 0x3030) return 1.0 - std::fabs(x);
    if (e16 >= 0x7FF0) return x * opaque(-0.0);
    double out[2];
    zot::elem::sincos_huge_kernel(x, out, 1);
    return out[0];
}

namespace zot {

double sin_one(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 <= 0x40F5) return zot::elem::sin_kernel(x);
    if (e16 >= 0x7FF0) return x * opaque(-0.0);
    return zot::elem::sin_huge_kernel(x);
}

double cos_one(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 <= 0x40F5) return zot::elem::cos_kernel(x);
    if (e16 >= 0x7FF0) return x * opaque(-0.0);
    return zot::elem::cos_huge_kernel(x);
}

}  // namespace zot
