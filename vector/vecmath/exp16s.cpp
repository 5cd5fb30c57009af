// Scaled 16-bit exponential: e^x * 2^-sf rounded to nearest (halves up) and saturated to 32767.
// Scale factors -16 to 16 read the result from tables of 25 values; larger ones compute it.
#include <cfloat>
#include <cmath>

#include "vecmath_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/vecmath/vecmath.h"

namespace zot {
namespace {

// 2^-sf built exactly; an exponent beyond the double range saturates to 0 or to the largest double.
double pow2_neg(int sf) {
    std::int64_t e = -static_cast<std::int64_t>(sf);
    if (e > 1023) return DBL_MAX;
    if (e < -1074) return 0.0;
    return std::ldexp(1.0, static_cast<int>(e));
}

template <bool InPlace>
int exp16s(const zot16s* src, zot16s* dst, int len, int sf) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (sf >= 0 && sf <= 16) {
        const std::int16_t* t = vmtab::Exp16sTab + (sf + 16) * 25;
        for (int i = 0; i < len; ++i) {
            int x = src[i];
            dst[i] = x < 0 ? 0 : x > 24 ? 32767 : t[x];
        }
    } else if (sf >= -16 && sf < 0) {
        const std::int16_t* t = vmtab::Exp16sTab + (sf + 16) * 25;
        for (int i = 0; i < len; ++i) {
            int x = src[i];
            dst[i] = x < -12 ? 0 : x > 12 ? 32767 : t[x + 12];
        }
    } else {
        const double p = pow2_neg(sf);
        for (int i = 0; i < len; ++i) {
            double v = zotsExpOne(static_cast<double>(src[i])) * p;
            dst[i] = v > 32767.0 ? 32767 : static_cast<zot16s>(std::floor(v + 0.5));
        }
    }
    return StatusOk;
}

}  // namespace

int q5_zotsExp_16s_Sfs(const zot16s* src, zot16s* dst, int len, int sf) {
    return exp16s<false>(src, dst, len, sf);
}
int q5_zotsExp_16s_ISfs(zot16s* srcdst, int len, int sf) { return exp16s<true>(srcdst, srcdst, len, sf); }

}  // namespace zot
