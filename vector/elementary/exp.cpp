// Exponential of one double or float: a table of 2^(j/64) (double) or 2^(j/32) (float) for
// ordinary arguments, a second stage for large arguments, overflow, underflow and subnormal results.
#include "core/fpcontrol.h"
#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

// Double kernel.
constexpr std::uint64_t kShifterBits = 0x433800000000FFC0u;  // 1.5*2^52 + 1023*64
constexpr double kInvL64 = f64_of(0x40571547652B82FEu);          // 64/ln 2
constexpr double kL1 = f64_of(0x3F862E42FEFA0000u);              // ln 2/64, head
constexpr double kL2 = f64_of(0x3D1CF79ABC9E3B3Au);              // ln 2/64, tail
constexpr double kE5 = f64_of(0x3F8111126EEB729Au);
constexpr double kE3 = f64_of(0x3FC55555555541D3u);
constexpr double kE4 = f64_of(0x3FA555570AA70F87u);
constexpr double kE2 = f64_of(0x3FDFFFFFFFFFE5BCu);

// Double second stage.
constexpr double kShift52 = f64_of(0x4338000000000000u);         // 1.5*2^52
constexpr double kG2 = f64_of(0x3FDFFFFFFFFFFFFEu);
constexpr double kG6 = f64_of(0x3F56C15CE3289860u);
constexpr double kG4 = f64_of(0x3FA55555555B9E25u);
constexpr double kG5 = f64_of(0x3F811115C090CF0Fu);
constexpr double kG3 = f64_of(0x3FC5555555548BA1u);
constexpr double kMaxDouble = f64_of(0x7FEFFFFFFFFFFFFFu);
constexpr double kMinNormal = f64_of(0x0010000000000000u);

// Float kernel and second stage.
constexpr double kInvL32 = f64_of(0x40471547652B82FEu);          // 32/ln 2
constexpr double kL32 = f64_of(0x3F962E42FEFA39EFu);             // ln 2/32
constexpr double kF3 = f64_of(0x3FC55561A20A7574u);
constexpr double kF2 = f64_of(0x3FE0000A3FEC6DC4u);
constexpr double kF1 = f64_of(0x3FEFFFFFFFF81EECu);
constexpr double kH2 = f64_of(0x3ECEBFBDFF82C58Eu);
constexpr double kH1 = f64_of(0x3F662E42FEFA72C5u);
constexpr double kInvL256 = f64_of(0x40771547652B82FEu);         // 256/ln 2

inline std::uint64_t hi_bits(unsigned j) { return expTbl_r7[2 * j]; }
inline double lo_of(unsigned j) { return f64_of(expTbl_r7[2 * j + 1]); }

}  // namespace

double zot::elem::exp_kernel(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 < 0x3C80) return x + 1.0;
    if (e16 >= 0x4084) return zot::elem::exp_stage2_kernel(x);
    const double shifter = f64_of(kShifterBits);
    double t = fmadd(x, kInvL64, shifter);
    double k = t - shifter;
    std::uint32_t kb = static_cast<std::uint32_t>(u64_of(t));  // k + 65472
    unsigned j = kb & 63;
    double r = fmadd(-k, kL2, fmadd(-k, kL1, x));
    double r2 = r * r;
    double q = fmadd(fmadd(kE5, r, kE4), r2, fmadd(kE3, r, kE2));
    double p = fmadd(r2, q, r + lo_of(j));
    double scale = f64_of((static_cast<std::uint64_t>(kb & ~63u) << 46) | hi_bits(j));
    return fmadd(scale, p, scale);
}

double zot::elem::exp_stage2_kernel(double x) {
    std::uint32_t e16 = e16_of(x);
    if (e16 <= 0x408F) {
        double t = x * kInvL64 + kShift52;
        double k = t - kShift52;
        std::int32_t ki = static_cast<std::int32_t>(static_cast<std::uint32_t>(u64_of(t)));
        unsigned j = static_cast<unsigned>(ki) & 63;
        std::int32_t n = ki >> 6;
        double r1 = x - k * kL1;
        double r = r1 - k * kL2;
        double z = r * r;
        double r3 = r * z;
        double r5 = r3 * z;
        double p = (((r + lo_of(j)) + r5 * (kG6 * r + kG5)) + r3 * (kG4 * r + kG3)) + kG2 * z;
        if (n >= -894 && n <= 1022) {
            double scale = f64_of((static_cast<std::uint64_t>(n + 1023) << 52) | hi_bits(j));
            return p * scale + scale;
        }
        // Beyond the double range of the scale: scale in two factors in extended precision, so
        // the one rounding at the store gives infinity or the correctly placed subnormal.
        std::int32_t a = n >> 1, b = n - a;
        double s1 = f64_of((static_cast<std::uint64_t>(a + 1023) << 52) | hi_bits(j));
        double s2 = f64_of(static_cast<std::uint64_t>(b + 1023) << 52);
        volatile double vp = p, vs1 = s1, vs2 = s2;  // read only once the word is set
        std::uint32_t saved = ps_get_cw_fpu();
        ps_set_cw_fpu(0x300, 0x300);
        long double ls1 = vs1;
        volatile long double v = (static_cast<long double>(vp) * ls1 + ls1) * vs2;
        ps_set_cw_fpu(saved, 0xFFFF);
        volatile double res = static_cast<double>(v);
        return res;
    }
    if (e16 < 0x7FF0) {
        if (x > 0) return opaque(kMaxDouble) * kMaxDouble;   // +infinity, overflow
        return opaque(kMinNormal) * kMinNormal;              // +0, underflow
    }
    std::uint64_t b = u64_of(x);
    if (b == 0x7FF0000000000000u) return x;
    if (b == 0xFFF0000000000000u) return 0.0;
    return x + x;
}

float zot::elem::exp_f_kernel(float x) {
    std::uint32_t a = u32_of(x) & 0x7FFFFFFFu;
    double xd = x;
    if (a - 0x31800000u < 0x112D496Bu) {
        double t = fmadd(xd, kInvL32, kShift52);
        double k = t - kShift52;
        double r = fmadd(-k, kL32, xd);
        std::uint64_t tb = u64_of(t);
        unsigned j = static_cast<unsigned>(tb) & 31;
        // 2^floor(k/32) joined to 2^(j/32) by adding to the exponent field, with wrap-around.
        std::uint64_t add = (tb >> 5) << 52;
        double scale = f64_of(expfTbl_r7[j] + add);
        double q = fmadd(fmadd(kF3, r, kF2), r, kF1);
        return static_cast<float>(fmadd(scale * r, q, scale));
    }
    if (a < 0x31800000u) return static_cast<float>(xd + 1.0);
    return zot::elem::exp_f_stage2_kernel(x);
}

float zot::elem::exp_f_stage2_kernel(float x) {
    std::uint32_t a = u32_of(x) & 0x7FFFFFFFu;
    double xd = x;
    if (a < 0x43000000u) {
        double y = xd * kInvL256;
        double t = y + kShift52;
        std::int32_t k = static_cast<std::int32_t>(static_cast<std::uint32_t>(u64_of(t)));
        unsigned j = static_cast<unsigned>(k) & 255;
        std::int32_t n = k >> 8;
        double r = y + (kShift52 - t);
        double tj = f64_of(expfTbl[j] + (static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) << 52));
        double v = tj * ((kH1 * r + 1.0) + (kH2 * r) * r);
        float f = static_cast<float>(v);
        if (u32_of(f) == 0x7F800000u) return opaque(0x1p127f) * 0x1p127f;
        return f;
    }
    if (a < 0x7F800000u) {
        if (x > 0) return opaque(0x1p127f) * 0x1p127f;
        return opaque(0x1p-126f) * 0x1p-126f;
    }
    if (u32_of(x) == 0xFF800000u) return 0.0f;
    return x + x;
}

namespace zot {
double exp_one(double x) { return zot::elem::exp_kernel(x); }
float exp_one_f(float x) { return zot::elem::exp_f_kernel(x); }
}  // namespace zot
