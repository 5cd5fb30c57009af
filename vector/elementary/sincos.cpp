// Sine and cosine of one double. The entries sort the argument: |x| below 90112 goes to the table
// kernels (128 entries of cos, sin and their remainders at j*pi/64, degree-7 and degree-6
// polynomials of the reduced argument), larger finite arguments to the huge-argument routine, and
// infinities and NaNs are answered at once.
#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

const double kInvPi = f64_of(0x3FD45F306DC9C883u);
const double kShift46 = f64_of(0x42D8000000000000u);  // 1.5*2^46: a unit in the last place is 1/64
const double kPi1 = f64_of(0x400921FB54442D18u);
const double kPi2 = f64_of(0x3CA1A62633000000u);
const double kPi3 = f64_of(0x3AA45C06E0E68948u);
const double kS3 = f64_of(0xBFC5555555555550u);
const double kS5 = f64_of(0x3F8111111106125Eu);
const double kS7 = f64_of(0xBF2A018395291DBBu);
const double kC2 = f64_of(0xBFDFFFFFFFFFFFE8u);
const double kC4 = f64_of(0x3FA55555553C9847u);
const double kC6 = f64_of(0xBF56C14C01518711u);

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

double q5_ownsCosOne(double x) {
    if (e16_of(x) < 0x3DF0) return fmadd(-x, x, 1.0);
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

double q5_ownsSinOne(double x) {
    if (e16_of(x) < 0x3DF0) {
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

namespace zot {

double zotsSinOne(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 <= 0x40F5) return q5_ownsSinOne(x);
    if (e16 >= 0x7FF0) return x * opaque(-0.0);
    double out[2];
    q5_ownsSinCosHuge(x, out, 2);
    return out[1];
}

double zotsCosOne(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 <= 0x40F5) return q5_ownsCosOne(x);
    if (e16 >= 0x7FF0) return x * opaque(-0.0);
    double out[2];
    q5_ownsSinCosHuge(x, out, 1);
    return out[0];
}

}  // namespace zot
