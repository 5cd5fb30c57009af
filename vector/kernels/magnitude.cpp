// Magnitudes sqrt(re^2 + im^2).
//   Floats: re re + im im (products rounded, no fused multiply-add); sums that are not above
//     2^-126, NaN or infinite take the correctly rounded square root, every other sum one Newton
//     step on the reciprocal-square-root estimate, (y (-0.5)) (t - 3) with y = s r, t = r y.
//   16-bit: the exact sum of squares s (2^31 for re = im = -32768), a Newton step scaled by
//     2^-sf, truncated and corrected with exact integer comparisons, so that the result is
//     sqrt(s) 2^-sf rounded to nearest (ties to even) and saturated to 32767 for every sf.
#include "vector/kernels/lanes.h"
#include "vector/kernels/kernels.h"

namespace zot::kern {

namespace {

void magn_32fc(const Complex32fc* src, f32* dst, int len) {
    if (len < 1) return;
    const f32* s = &src->re;
    const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
    const __m512 three = _mm512_set1_ps(3.0f), mhalf = _mm512_set1_ps(-0.5f);
    for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const s64 r = len - i;
        const __m512 a = _mm512_maskz_loadu_ps(pair_half<16>(m, r, 0), s + 2 * i);
        const __m512 b = _mm512_maskz_loadu_ps(pair_half<16>(m, r, 1), s + 2 * i + 16);
        const __m512 sa = _mm512_mul_ps(a, a), sb = _mm512_mul_ps(b, b);
        const __m512 sum = _mm512_add_ps(_mm512_permutex2var_ps(sa, even, sb), _mm512_permutex2var_ps(sa, odd, sb));
        // Sums above 2^-126 and below infinity (as bit patterns: 0x00800001 to 0x7F7FFFFF) take the
        // Newton step; zero, subnormal, 2^-126 itself, infinity and NaN the exact root.
        const __m512i off = _mm512_sub_epi32(_mm512_castps_si512(sum), _mm512_set1_epi32(0x00800001));
        const __mmask16 exact = _mm512_cmpge_epu32_mask(off, _mm512_set1_epi32(0x7F800000 - 0x00800001)) & m;
        const __m512 x = _mm512_mask_mov_ps(sum, exact, three);  // keeps those lanes free of exceptions
        const __m512 rs = _mm512_rsqrt14_ps(x);
        const __m512 y = _mm512_mul_ps(x, rs);
        const __m512 t = _mm512_mul_ps(rs, y);
        __m512 res = _mm512_mul_ps(_mm512_mul_ps(y, mhalf), _mm512_sub_ps(t, three));
        if (exact) res = _mm512_mask_sqrt_ps(res, exact, sum);
        _mm512_mask_storeu_ps(dst + i, m, res);
    });
}

// The rounded, saturated magnitudes of 16 (re, im) words.
struct MagnInt {
    int sf;
    __m512 h;
    __m128i shl2, shl2sf;
    explicit MagnInt(int s) {
        sf = s < -15 ? -15 : s > 17 ? 17 : s;
        h = _mm512_set1_ps(sf >= 0 ? pow2f(-(sf + 1)) : pow2f(-sf - 1));
        shl2 = _mm_cvtsi32_si128(sf < 0 ? -2 * sf : 0);
        shl2sf = _mm_cvtsi64_si128(sf > 0 ? 2 * sf : 0);
    }
    __m512i operator()(__m512i w) const {
        const __m512i s = _mm512_madd_epi16(w, w);  // unsigned: 2^31 for re = im = -32768
        const __m512 xs = _mm512_cvtepu32_ps(s);
        const __mmask16 z = _mm512_cmpeq_epi32_mask(s, _mm512_setzero_si512());
        const __m512 x = _mm512_mask_mov_ps(xs, z, _mm512_set1_ps(3.0f));
        const __m512 r = _mm512_rsqrt14_ps(x);
        const __m512 xr = _mm512_mul_ps(xs, r);
        const __m512 m = _mm512_mul_ps(xr, _mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(3.0f), _mm512_mul_ps(r, xr)), h));
        const __m512i q = _mm512_cvttps_epi32(m);
        const __m512i top = _mm512_set1_epi32(32767);
        if (sf <= 0) {
            // sqrt(s 4^n) > q + 1/2 exactly when s 4^n > q^2 + q (no ties); where the shift
            // overflows, q is already 32767.
            const __m512i qq = _mm512_min_epi32(q, top);
            const __m512i lim = _mm512_add_epi32(_mm512_mullo_epi32(qq, qq), qq);
            const __mmask16 up = _mm512_cmpgt_epu32_mask(_mm512_sll_epi32(s, shl2), lim);
            return _mm512_min_epi32(_mm512_mask_add_epi32(qq, up, qq, _mm512_set1_epi32(1)), top);
        }
        // sqrt(s) 2^-sf > q + 1/2 exactly when 4 s > (2q + 1)^2 4^sf; ties go to the even q.
        const __m512i u = _mm512_add_epi32(_mm512_add_epi32(q, q), _mm512_set1_epi32(1));
        const __m512i uu = _mm512_mullo_epi32(u, u);  // below 2^32
        auto half = [&](__m256i s8, __m256i uu8, __m256i q8) {
            const __m512i lhs = _mm512_slli_epi64(_mm512_cvtepu32_epi64(s8), 2);
            const __m512i rhs = _mm512_sll_epi64(_mm512_cvtepu32_epi64(uu8), shl2sf);
            const __mmask8 odd = _mm512_test_epi64_mask(_mm512_cvtepu32_epi64(q8), _mm512_set1_epi64(1));
            return __mmask8(_mm512_cmpgt_epu64_mask(lhs, rhs) | (_mm512_cmpeq_epu64_mask(lhs, rhs) & odd));
        };
        const __mmask16 up = __mmask16(
            half(_mm512_castsi512_si256(s), _mm512_castsi512_si256(uu), _mm512_castsi512_si256(q)) |
            (unsigned(half(_mm512_extracti64x4_epi64(s, 1), _mm512_extracti64x4_epi64(uu, 1),
                           _mm512_extracti64x4_epi64(q, 1)))
             << 8));
        return _mm512_min_epi32(_mm512_mask_add_epi32(q, up, q, _mm512_set1_epi32(1)), top);
    }
};

void magn_16sc(const Cplx16s* src, s16* dst, int len, int sf) {
    if (len < 1) return;
    const MagnInt op(sf);
    const auto* w = reinterpret_cast<const std::uint32_t*>(src);
    for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        _mm512_mask_cvtepi32_storeu_epi16(dst + i, m, op(_mm512_maskz_loadu_epi32(m, w + i)));
    });
}

void magn_16s(const s16* re, const s16* im, s16* dst, int len, int sf) {
    if (len < 1) return;
    const MagnInt op(sf);
    for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const __m512i a = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, re + i));
        const __m512i b = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, im + i));
        _mm512_mask_cvtepi32_storeu_epi16(dst + i, m, op(_mm512_or_si512(a, _mm512_slli_epi32(b, 16))));
    });
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

void q5_ownzotsMagn_32fc32f(const Complex32fc* src, zot32f* dst, int len) { magn_32fc(src, dst, len); }
void q5_ownzotsMagn_16sc16s_Sfs_ASM(const Cplx16s* src, zot16s* dst, int len, int sf) { magn_16sc(src, dst, len, sf); }
void q5_ownzotsMagn_16s_Sfs_ASM(const zot16s* re, const zot16s* im, zot16s* dst, int len, int sf) { magn_16s(re, im, dst, len, sf); }
