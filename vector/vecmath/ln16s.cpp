// Scaled integer logarithm: round(ln x * 2^-sf) saturated to the integer type; zero and negative
// elements give the type's minimum and the warning of the first such element. Scale factors whose
// results take only a few values compare x with thresholds; -13 to -1 run the float kernel.
#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "vecmath_tables.h"
#include "simd/access.h"
#include "simd/formula_lanes.h"
#include "simd/row_walk.h"
#include "simd/lanes.h"
#include "vector/kernels/kernel_helpers.h"
#include "vector/vecmath/vecmath.h"

namespace {

using zot::vm::fbits;
using zot::vm::ffrom;

// Computes rounded, scaled logarithms of 16-bit and 32-bit integers, and plain logarithms of
// doubles, reporting zero and negative input through a flag. The checked 16-bit entries go through
// ln16s, which either feeds chunks to ln_kernel or has ln_by_steps add up threshold steps; the
// 32-bit entries call ln_kernel directly. Flag 2 means zero and 4 negative; the first nonzero one
// is kept, and ln16s turns it into a status. The integer loops load each block before storing it,
// so source and destination may be the same array.
constexpr float hf(std::uint32_t b) { return __builtin_bit_cast(float, b); }

// Builds 2^-sf by moving the exponent field of 1.0f: sf = -13 adds 13 to it and gives 8192. The
// unsigned wrap handles negative sf; the result is a normal float only for sf in -127 ... 126.
float sf_to_mpy(int sf) { return ffrom(0x3F800000u - static_cast<std::uint32_t>(sf) * 0x00800000u); }

// 16 elements: the logarithm formula in single precision, the result as int32 in the current
// rounding mode (clamped first), special lanes (x <= 0) marked.
inline __m512i ln_lanes(__m512i x, float mpy, float mpyln2, __mmask16& special) {
    // Magnitudes above 2^24 may round here, in the current rounding mode.
    const __m512 f = _mm512_cvtepi32_ps(x);
    const __m512i fb = _mm512_castps_si512(f);
    // e is the biased exponent less 126, so positive x gives 1 ... 32. Zero gives -126, and a set
    // sign bit drives e below -200, so the one comparison with -62 catches both.
    __m512i e = _mm512_srai_epi32(_mm512_sub_epi32(_mm512_and_si512(fb, _mm512_set1_epi32(0xFF800000)),
                                                   _mm512_set1_epi32(0x3F000000)), 23);
    special = _mm512_cmplt_epi32_mask(e, _mm512_set1_epi32(-62));
    __m512i t = _mm512_and_si512(fb, _mm512_set1_epi32(0x007FFFFF));
    // The fraction bits of sqrt 2 split the range so that m stays within about [0.707, 1.414) and
    // x = m 2^e holds. For x = 5, m = 1.25 and e drops from 3 to 2; for x = 3, m = 0.75 and e
    // stays 2.
    __mmask16 low = _mm512_cmplt_epi32_mask(t, _mm512_set1_epi32(0x003504F2));
    e = _mm512_mask_sub_epi32(e, low, e, _mm512_set1_epi32(1));
    __m512i mb = _mm512_mask_blend_epi32(low, _mm512_or_si512(t, _mm512_set1_epi32(0x3F000000)),
                                         _mm512_or_si512(t, _mm512_set1_epi32(0x3F800000)));
    __m512 m = _mm512_castsi512_ps(mb);
    const __m512 one = _mm512_set1_ps(1.0f);
    // ln m = 2 atanh(u), an odd series in u, so p needs only powers of w = u^2; |u| stays below
    // about 0.172. The multiplier is folded into u and into ln 2, so y comes out already scaled.
    __m512 u = _mm512_div_ps(_mm512_sub_ps(m, one), _mm512_add_ps(m, one));
    __m512 w = _mm512_mul_ps(u, u);
    __m512 p = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(hf(0x3E7353DA)), w), _mm512_set1_ps(hf(0x3E920CCA)));
    p = _mm512_add_ps(_mm512_mul_ps(p, w), _mm512_set1_ps(hf(0x3ECCCD95)));
    p = _mm512_add_ps(_mm512_mul_ps(p, w), _mm512_set1_ps(hf(0x3F2AAAAA)));
    p = _mm512_add_ps(_mm512_mul_ps(p, w), _mm512_set1_ps(2.0f));
    __m512 y = _mm512_add_ps(_mm512_mul_ps(p, _mm512_mul_ps(u, _mm512_set1_ps(mpy))),
                             _mm512_mul_ps(_mm512_cvtepi32_ps(e), _mm512_set1_ps(mpyln2)));
    // The largest float below 2^31. Without the clamp, a large positive y would convert to
    // 0x80000000, the most negative integer.
    const __m512 lim = _mm512_set1_ps(hf(0x4EFFFFFF));
    y = _mm512_min_ps(_mm512_max_ps(y, _mm512_sub_ps(_mm512_setzero_ps(), lim)), lim);
    return _mm512_cvtps_epi32(y);
}

// sp must have a bit set, since the count of trailing zeros of 0 is undefined.
inline int first_flag(const __m512i x, __mmask16 sp) {
    alignas(64) std::int32_t b[16];
    _mm512_store_si512(b, x);
    return b[__builtin_ctz(sp)] == 0 ? 2 : 4;
}

template <class T>
int ln_kernel(const T* src, T* dst, int n, float mpy, void* scratch) {
    float* s = static_cast<float*>(scratch);
    const float mpyln2 = mpy * hf(0x3F317218);
    // Writes eight floats, so scratch must be a valid, float-aligned buffer of at least 32 bytes.
    for (int k = 0; k < 4; ++k) s[k] = mpy, s[4 + k] = mpyln2;
    int flag = 0;
    zot::walk::for_lanes<16>(n, [&](int i, __mmask16 act) {
        __m512i x;
        const bool full = act == 0xFFFF;
        if constexpr (sizeof(T) == 2)
            x = _mm512_cvtepi16_epi32(full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i))
                                           : zot::kern::load_past_end<__m256i>(act, src + i, src + i));
        else
            x = full ? _mm512_loadu_si512(src + i) : zot::kern::load_past_end<__m512i>(act, src + i, src + i);
        __mmask16 sp;
        __m512i r = ln_lanes(x, mpy, mpyln2, sp);
        // Lanes past the end hold no element of the array; left in, they could raise a flag for
        // input that does not exist.
        sp &= act;
        if (sp && !flag) flag = first_flag(x, sp);
        if constexpr (sizeof(T) == 2) {
            // Done before narrowing; the saturating conversion keeps -32768 and limits ordinary
            // results to the 16-bit range.
            r = _mm512_mask_blend_epi32(sp, r, _mm512_set1_epi32(-32768));
            if (full)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm512_cvtsepi32_epi16(r));
            else
                _mm256_mask_storeu_epi16(dst + i, act, _mm512_cvtsepi32_epi16(r));
        } else {
            r = _mm512_mask_blend_epi32(sp, r, _mm512_set1_epi32(INT32_MIN));
            if (full)
                _mm512_storeu_si512(dst + i, r);
            else
                _mm512_mask_storeu_epi32(dst + i, act, r);
        }
    });
    return flag;
}

// Scale factors whose results take few values: the result is the sum of the steps whose threshold
// x reaches (each threshold the smallest x whose logarithm times 2^-sf reaches the next half).
struct Steps {
    // Holds at most ten steps, which scale factor 0 fills completely; push does not check the
    // limit.
    int n = 0;
    std::int16_t at[10], add[10];
    void push(int t, int a) { at[n] = static_cast<std::int16_t>(t), add[n] = static_cast<std::int16_t>(a), ++n; }
};

// For sf = 0, x = 20 reaches 2, 5 and 13 and gives 3, as ln 20 = 2.996 rounds to 3. Factors -13 to
// -1 would get no steps and so yield 0; ln16s keeps them away.
Steps steps_for(int sf) {
    static const int t0[] = {2, 5, 13, 34, 91, 245, 666, 1809, 4915, 13360};
    static const int t1[] = {3, 21, 149, 1097, 8104};
    static const int t2[] = {8, 404, 22027};
    Steps s;
    switch (sf) {
    case 0: for (int t : t0) s.push(t, 1); break;
    case 1: for (int t : t1) s.push(t, 1); break;
    case 2: for (int t : t2) s.push(t, 1); break;
    case 3: s.push(55, 1); break;
    case 4: s.push(2981, 1); break;
    case -14:
        // The differences telescope, so x from 2 to 7 receives its own table entry less entry 1.
        // From 8 on, ln 8 * 16384 is about 34069, so the total is brought to 32767.
        for (int x = 2; x <= 7; ++x) s.push(x, zot::vmtab::Ln16sTab14[x] - zot::vmtab::Ln16sTab14[x - 1]);
        s.push(8, 32767 - zot::vmtab::Ln16sTab14[7]);
        break;
    // ln 2 * 32768 rounds to 22713; ln 3 * 32768 is about 36000 and saturates.
    case -15: s.push(2, 22713); s.push(3, 32767 - 22713); break;
    default:
        // ln 2 * 65536 already exceeds 32767, so x = 1 gives 0 and anything larger saturates.
        if (sf <= -16) s.push(2, 32767);  // 5 and above: always 0
    }
    return s;
}

// Each step is a masked 16-bit add. The sums never pass 32767, so plain wrapping addition is
// enough.
int ln_by_steps(const zot16s* src, zot16s* dst, int len, int sf) {
    const Steps st = steps_for(sf);
    int flag = 0;
    const __m512i zero = _mm512_setzero_si512(), minv = _mm512_set1_epi16(-32768);
    zot::walk::for_lanes<32>(len, [&](zot::s64 i, __mmask32 act) {
        const bool full = act == zot::all_lanes<32>();
        __m512i x = full ? _mm512_loadu_si512(src + i) : _mm512_maskz_loadu_epi16(act, src + i);
        __m512i r = zero;
        for (int k = 0; k < st.n; ++k)
            r = _mm512_mask_add_epi16(r, _mm512_cmpge_epi16_mask(x, _mm512_set1_epi16(st.at[k])), r,
                                      _mm512_set1_epi16(st.add[k]));
        // The masked load zeroes inactive lanes, which would count as zero elements without the
        // mask.
        __mmask32 sp = _mm512_cmple_epi16_mask(x, zero) & act;
        if (sp) {
            if (!flag) flag = zot::load_u(src + i + __builtin_ctz(sp)) == 0 ? 2 : 4;  // rows may start at odd addresses
            r = _mm512_mask_mov_epi16(r, sp, minv);
        }
        if (full)
            _mm512_storeu_si512(dst + i, r);
        else
            _mm512_mask_storeu_epi16(dst + i, act, r);
    });
    return flag;
}

// The null test precedes the length test, so a null pointer with a bad length reports the pointer.
// Zero and negative elements do not stop the work: the whole output is written and the status is a
// warning.
int ln16s(const zot16s* src, zot16s* dst, int len, int sf, bool inplace) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    int flag = 0;
    if (sf >= -13 && sf <= -1) {
        alignas(16) unsigned char scratch[1056];
        // Both chunk sizes are multiples of 16, so only the last chunk can end in a partial block.
        const int chunk = inplace ? 128 : 256;
        for (int i = 0; i < len; i += chunk) {
            int n = len - i < chunk ? len - i : chunk;
            int f = inplace ? zot::vm::ln_16s_inplace(dst + i, n, sf, scratch)
                            : zot::vm::ln_16s(src + i, dst + i, n, sf, scratch);
            // A zero in one chunk followed by a negative in a later one still reports
            // StatusLnZero.
            if (!flag) flag = f;
        }
    } else {
        flag = ln_by_steps(src, dst, len, sf);
    }
    return flag == 2 ? StatusLnZero : flag == 4 ? StatusLnNegative : StatusOk;
}

}  // namespace

void zot::vm::scale_to_multiplier(int sf, float* mpy) { *mpy = sf_to_mpy(sf); }

int zot::vm::ln_16s(const zot16s* src, zot16s* dst, int n, int sf, void* scratch) {
    return ln_kernel(src, dst, n, sf_to_mpy(sf), scratch);
}
int zot::vm::ln_16s_inplace(zot16s* srcdst, int n, int sf, void* scratch) {
    return ln_kernel(srcdst, srcdst, n, sf_to_mpy(sf), scratch);
}
// Takes the multiplier itself, not a scale factor; scale_to_multiplier produces it from one.
int zot::vm::ln_32s(const zot32s* src, zot32s* dst, int n, const float* mpy, void* scratch) {
    return ln_kernel(src, dst, n, *mpy, scratch);
}
int zot::vm::ln_32s_inplace(zot32s* srcdst, int n, const float* mpy, void* scratch) {
    return ln_kernel(srcdst, srcdst, n, *mpy, scratch);
}

// Natural logarithm of doubles: e*ln 2 + (-ln c_j) + r + r^2*P(r) with r = m*c_j - 1 and c_j a
// 12-bit reciprocal of 1 + j/64. +0 gives -infinity (flag 2), a negative number, -0 or -infinity the
// default NaN (flag 4); +infinity, NaNs and subnormals give their IEEE results.
int zot::vm::ln_64f(const double* src, double* dst, int n) {
    int flag = 0;
    for (int i = 0; i < n; ++i) {
        double x = src[i];
        std::uint64_t b;
        std::memcpy(&b, &x, 8);
        // Must precede the sign test, or a NaN with its sign bit set would raise the negative
        // flag.
        if (x != x) { dst[i] = x + x; continue; }
        if (x == 0.0 && !(b >> 63)) { if (!flag) flag = 2; dst[i] = -HUGE_VAL; continue; }
        if (b >> 63) {
            if (!flag) flag = 4;
            std::uint64_t nb = 0xFFF8000000000000ull;
            std::memcpy(&dst[i], &nb, 8);
            continue;
        }
        if (x == HUGE_VAL) { dst[i] = x; continue; }
        int e = std::ilogb(x);
        double m = std::ldexp(x, -e);  // [1, 2), exact also for subnormals
        // j runs from 0 to 64 inclusive, as m just under 2 rounds up, so the table needs 65 rows
        // of four doubles. m = 1.5 picks row 32.
        int j = static_cast<int>(std::nearbyint(64.0 * (m - 1.0)));
        const double* t = zot::vmtab::dLnTab + 4 * j;
        double r = zot::vm::fma(m, t[0], -1.0);
        double P = -0.500000000000003 +
                   r * (0.333333333333338 +
                        r * (-0.24999999959276 + r * (0.199999999499556 + r * (-0.166680014614922 + r * 0.142870907231137))));
        // This part of ln 2 ends in eleven zero bits, so its product with e, at most 1074 in
        // magnitude, is exact; the line below carries the rest.
        double hi = e * __builtin_bit_cast(double, 0x3FE62E42FEFA3800ull) + t[2];  // 0.69314718055989...
        double lo = e * __builtin_bit_cast(double, 0x3D2EF35793C76730ull) + t[3];  // 5.49792301870837e-14
        // Small terms are added first; regrouping the sum would lose the low bits that lo carries.
        dst[i] = hi + (r + (lo + r * r * P));
    }
    return flag;
}

namespace zot {

// Only equal pointers select the in-place route; partly overlapping arrays are not detected.
int ln_sfs_16s(const zot16s* src, zot16s* dst, int len, int sf) {
    return ln16s(src, dst, len, sf, src == dst);
}
int ln_sfs_16s_inplace(zot16s* srcdst, int len, int sf) { return ln16s(srcdst, srcdst, len, sf, true); }

}  // namespace zot
