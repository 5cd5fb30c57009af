// Scaled 16-bit exponential: e^x * 2^-sf rounded to nearest (halves up) and saturated to 32767.
// Scale factors -16 to 16 read the result from tables of 25 values; larger ones compute it.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "vecmath_tables.h"
#include "vector/elementary/elementary.h"
#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/row_walk.h"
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

// Table scale factors: 32 elements a step, entry x - base of the 25-entry table by a word permute;
// below the table 0, above it 32767.
void exp16s_table(const zot16s* src, zot16s* dst, int len, int sf) {
    const std::int16_t* t = vmtab::Exp16sTab + (sf + 16) * 25;
    alignas(64) std::int16_t t32[32] = {};
    std::memcpy(t32, t, 25 * sizeof(std::int16_t));
    const __m512i tab = _mm512_load_si512(t32);
    const __m512i base = _mm512_set1_epi16(static_cast<short>(sf >= 0 ? 0 : -12));
    const __m512i top = _mm512_set1_epi16(static_cast<short>(sf >= 0 ? 24 : 12)), zero = _mm512_setzero_si512(), sat = _mm512_set1_epi16(32767);
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 act) {
        const bool full = act == all_lanes<32>();
        __m512i x = full ? _mm512_loadu_si512(src + i) : _mm512_maskz_loadu_epi16(act, src + i);
        __m512i k = _mm512_sub_epi16(x, base);  // wraps only outside the table, where it is not used
        __mmask32 below = _mm512_cmplt_epi16_mask(x, base);
        __mmask32 above = _mm512_cmpgt_epi16_mask(x, top);
        __m512i r = _mm512_permutexvar_epi16(k, tab);
        r = _mm512_mask_mov_epi16(r, below, zero);
        r = _mm512_mask_mov_epi16(r, above, sat);
        if (full)
            _mm512_storeu_si512(dst + i, r);
        else
            _mm512_mask_storeu_epi16(dst + i, act, r);
    });
}

int exp16s(const zot16s* src, zot16s* dst, int len, int sf) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (sf >= -16 && sf <= 16) {
        exp16s_table(src, dst, len, sf);
    } else {
        const double p = pow2_neg(sf);
        for (int i = 0; i < len; ++i) {
            const double x = static_cast<double>(load_u(src + i));  // rows may start at odd addresses
            // The result's logarithm to base 2 decides where it saturates or falls below 1/4; a
            // factor outside the double range (or e^x below it) is taken with the exponent.
            const double t = x * 1.4426950408889634 - static_cast<double>(sf);
            double v;
            if (t > 16.0) v = 65536.0;
            else if (t < -2.0) v = 0.0;
            else if (p == 0.0 || p == DBL_MAX || x < -700.0) v = std::exp(x - static_cast<double>(sf) * 0.6931471805599453);
            else v = exp_one(x) * p;
            store_u(dst + i, v > 32767.0 ? zot16s(32767) : static_cast<zot16s>(std::floor(v + 0.5)));
        }
    }
    return StatusOk;
}

}  // namespace

int exp_sfs_16s(const zot16s* src, zot16s* dst, int len, int sf) {
    return exp16s(src, dst, len, sf);
}
int exp_sfs_16s_inplace(zot16s* srcdst, int len, int sf) { return exp16s(srcdst, srcdst, len, sf); }

}  // namespace zot
