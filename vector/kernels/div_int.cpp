// Integer division with a scale factor through single precision (destination = dividend /
// divisor * 2^-sf, rounded in the current mode, ties to even by default, and saturated).
//   16s, sf >= -5: operands scaled by 65536, the reciprocal estimate refined once, the quotient
//     corrected once by its exact (fused) remainder, scaled by 2^-sf: under rounding to nearest
//     every result, halves included, is exactly rounded. The kernels run in the caller's mode and
//     promise this for the default mode only: under a directed mode the arithmetic rounds that way
//     too, and a quotient can then land an ulp off an exact integer (-32759 / -32759 with sf -5
//     gives 31 rounding down).
//   16s, sf <= -6: a true double-precision division.
//   16s by a constant: one reciprocal 2^-sf / c, one rounded product per element.
//   8u and the reverse 16u: the estimate refined twice as q1 = q0 + e q0, q = q1 + (e e) q1; an
//     exact half may round either way there.
// Zero divisors: 16s gives 32767, -32768 or 0 by the dividend's sign, 8u 255 or 0, 16u 65535.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fpcontrol.h"
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"
#include "simd/store_sat.h"

namespace zot::kern {

namespace {

// The step of the 16s rows. The AVX-512 build takes 32 elements a step: interleaving them with
// zeros gives each its 32-bit lane as value * 65536 (elements 0-3 of every 128-bit lane in lo,
// 4-7 in hi), which the saturating pack puts back in order (0.85 of the time of 16 lanes a step).
// The portable build takes 16 elements a step, each widened and shifted to value * 65536: its
// 512-bit unpacks and packs of words are slower than the widening (1.4 times the time).
constexpr bool kDivInterleaved = !kEmulated;

inline __m512 widen16_hi(__m256i v) {  // v * 65536 as floats, exact
    return _mm512_cvtepi32_ps(_mm512_slli_epi32(_mm512_cvtepi16_epi32(v), 16));
}

// Whether the current rounding mode (MXCSR) is to nearest.
inline bool round_nearest() { return (_mm_getcsr() & 0x6000u) == 0; }

// The portable build's 16s rows under rounding to nearest, on AVX2 instructions: the estimate's
// quotient below, once corrected by its exact remainder, is then the correctly rounded quotient of
// the two integers (its error is far below the distance of n / d from any half-way point between
// floats, and an exact quotient is kept), so one division gives the same float, with no table
// read for the estimate. Under the other modes the corrected estimate can lie an ulp off an exact
// quotient, and the estimate is kept.
int div_16s_nearest(const s16* dv, const s16* nv, s16* dst, int len, int sf) {
    const __m256 S = _mm256_set1_ps(pow2f(-sf)), top = _mm256_set1_ps(32767.0f);
    u32 zero = 0;
    // v * 65536 as floats (the dividend and divisor as the estimate's path holds them).
    auto wide = [](__m128i v) __attribute__((always_inline)) {
        return _mm256_slli_epi32(_mm256_cvtepi16_epi32(v), 16);
    };
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const bool full = m == __mmask16(0xFFFF);
        const __m256i d16 = full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dv + i)) : _mm256_maskz_loadu_epi16(m, dv + i);
        const __m256i n16 = full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nv + i)) : _mm256_maskz_loadu_epi16(m, nv + i);
        zero |= full ? u32(_mm256_movemask_epi8(_mm256_cmpeq_epi16(d16, _mm256_setzero_si256())))
                     : u32(_mm256_cmpeq_epi16_mask(d16, _mm256_setzero_si256()) & m);
        __m256i r[2];
        for (int h = 0; h < 2; ++h) {
            // Whole steps widen each half straight from memory (no lane extract).
            const auto half = [&](const s16* p, __m256i v) __attribute__((always_inline)) {
                return full ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8 * h))
                            : h ? _mm256_extracti128_si256(v, 1) : _mm256_castsi256_si128(v);
            };
            const __m256i d = wide(half(dv, d16));
            const __m256i n = wide(half(nv, n16));
            const __m256 z = _mm256_castsi256_ps(_mm256_cmpeq_epi32(d, _mm256_setzero_si256()));
            const __m256 D = _mm256_blendv_ps(_mm256_cvtepi32_ps(d), S, z);
            const __m256 q = _mm256_mul_ps(_mm256_div_ps(_mm256_cvtepi32_ps(n), D), S);
            r[h] = _mm256_cvtps_epi32(_mm256_min_ps(top, q));
        }
        const __m256i p = _mm256_permute4x64_epi64(_mm256_packs_epi32(r[0], r[1]), 0xD8);
        if (full) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), p);
        else _mm256_mask_storeu_epi16(dst + i, m, p);
    });
    return zero != 0;
}

int div_16s_estimate(const s16* dv, const s16* nv, s16* dst, int len, int sf) {
    const __m512 S = _mm512_set1_ps(pow2f(-sf)), two = _mm512_set1_ps(2.0f);
    // The quotient of 16 lanes from the divisor and dividend as floats holding value * 65536,
    // and the lanes whose divisor is zero.
    // Under rounding to nearest the corrected estimate is the correctly rounded quotient (see
    // div_16s_nearest): the division instruction gives the same float and, on an exact quotient,
    // no precision flag, as the portable build's rows.
    const bool nearest = round_nearest();
    auto quotient = [&](__m512 D, __m512 N, __mmask16 z) __attribute__((always_inline)) {
        D = _mm512_mask_mov_ps(D, z, S);
        if (nearest) return _mm512_mul_ps(_mm512_div_ps(N, D), S);
        const __m512 r = _mm512_rcp14_ps(D);
        const __m512 rr = _mm512_mul_ps(_mm512_sub_ps(two, _mm512_mul_ps(D, r)), r);
        __m512 q = _mm512_mul_ps(N, rr);
        // One correction with the exact remainder N - q D (fused, so that it is exact): the
        // quotient is then correctly rounded, exact quotients (halves included) exact.
        q = _mm512_fmadd_ps(_mm512_fnmadd_ps(q, D, N), rr, q);
        return _mm512_mul_ps(q, S);  // exact: 2^-sf; below 2^31 in magnitude (2^31 at most for zero divisors)
    };
    if constexpr (kDivInterleaved) {
        __mmask32 zero = 0;
        walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) {
            const __m512i d16 = _mm512_maskz_loadu_epi16(m, dv + i), n16 = _mm512_maskz_loadu_epi16(m, nv + i);
            const __m512i z0 = _mm512_setzero_si512();
            const __m512i dl = _mm512_unpacklo_epi16(z0, d16), dh = _mm512_unpackhi_epi16(z0, d16);
            const __m512 lo = quotient(_mm512_cvtepi32_ps(dl), _mm512_cvtepi32_ps(_mm512_unpacklo_epi16(z0, n16)),
                                       _mm512_cmpeq_epi32_mask(dl, z0));
            const __m512 hi = quotient(_mm512_cvtepi32_ps(dh), _mm512_cvtepi32_ps(_mm512_unpackhi_epi16(z0, n16)),
                                       _mm512_cmpeq_epi32_mask(dh, z0));
            zero |= _mm512_cmpeq_epi16_mask(d16, z0) & m;
            _mm512_mask_storeu_epi16(dst + i, m, _mm512_packs_epi32(sat_lanes<s16>(0xFFFF, lo), sat_lanes<s16>(0xFFFF, hi)));
        });
        return zero != 0;
    } else {
        if (round_nearest()) return div_16s_nearest(dv, nv, dst, len, sf);
        __mmask16 zero = 0;
        walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
            const __m256i d16 = _mm256_maskz_loadu_epi16(m, dv + i), n16 = _mm256_maskz_loadu_epi16(m, nv + i);
            // Every zero lane takes 2^-sf, those past the row's end included (a zero divisor
            // there raised the invalid flag, 0 times the estimate's infinity).
            const __mmask16 z = _mm256_cmpeq_epi16_mask(d16, _mm256_setzero_si256());
            zero |= z & m;
            store_sat<s16>(dst + i, m, quotient(widen16_hi(d16), widen16_hi(n16), z));
        });
        return zero != 0;
    }
}

int div_16s_double(const s16* dv, const s16* nv, s16* dst, int len, int sf) {
    const __m512d sc = _mm512_set1_pd(pow2d(sf)), one = _mm512_set1_pd(1.0);
    __mmask8 zero = 0;
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        const __m256i d32 = _mm256_cvtepi16_epi32(_mm_maskz_loadu_epi16(m, dv + i));
        const __m256i n32 = _mm256_cvtepi16_epi32(_mm_maskz_loadu_epi16(m, nv + i));
        const __mmask8 z = _mm256_cmpeq_epi32_mask(d32, _mm256_setzero_si256()) & m;
        zero |= z;
        const __m512d d = _mm512_mask_mov_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(d32), sc), z, one);
        const __m512d n = _mm512_cvtepi32_pd(n32);
        // Zero divisors: the dividend's sign saturated.
        const __m512d q = _mm512_mask_mov_pd(_mm512_div_pd(n, d), z, _mm512_mul_pd(n, _mm512_set1_pd(65536.0)));
        store_sat<s16>(dst + i, m, q);
    });
    return zero != 0;
}

int div_16s(const s16* dv, const s16* nv, s16* dst, int len, int sf) {
    if (len < 1) return 0;
    sf = sf < -30 ? -30 : sf > 15 ? 15 : sf;
    return sf >= -5 ? div_16s_estimate(dv, nv, dst, len, sf) : div_16s_double(dv, nv, dst, len, sf);
}

void div_c_16s(const s16* src, s16 c, s16* dst, int len, int sf) {
    if (len < 1) return;
    sf = sf < -30 ? -30 : sf > 15 ? 15 : sf;
    const f32 r = pow2f(-sf) / f32(c);
    const __m512 vr = _mm512_set1_ps(r);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const __m512 x = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, src + i)));
        store_sat<s16>(dst + i, m, _mm512_mul_ps(x, vr));
    });
}

// q1 = q0 + e q0, q = q1 + (e e) q1 with r the estimate of D, e = 1 - D r, q0 = N r.
inline __m512 refined_quotient(__m512 N, __m512 D) {
    const __m512 r = _mm512_rcp14_ps(D);
    const __m512 e = _mm512_sub_ps(_mm512_set1_ps(1.0f), _mm512_mul_ps(D, r));
    const __m512 q0 = _mm512_mul_ps(N, r);
    const __m512 q1 = _mm512_add_ps(q0, _mm512_mul_ps(e, q0));
    return _mm512_add_ps(q1, _mm512_mul_ps(_mm512_mul_ps(e, e), q1));
}

// Shift: the divisor or the dividend is scaled by the scale factor first (sf != 0).
template <bool Shift>
int div_8u_run(const u8* dv, const u8* nv, u8* dst, int len, int sf) {
    // Zero divisors divide by 2^-15 times the dividend's scale, which saturates every non-zero
    // dividend.
    const __m512 at_zero = _mm512_set1_ps(pow2f(sf >= 0 ? -15 : -sf - 15));
    const __m512i dshift = _mm512_set1_epi32(sf > 0 ? sf : 0), nshift = _mm512_set1_epi32(sf < 0 ? -sf : 0);
    __mmask64 zero = 0;
    // 64 elements a step, in four groups of 16 lanes packed into one store.
    walk::for_lanes<64>(len, [&](s64 i, __mmask64 m) {
        __m512i w[4];
        for (int g = 0; g < 4; ++g) {
            const __mmask16 mg = __mmask16(m >> (16 * g));
            __m512i d = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(mg, dv + i + 16 * g));
            __m512i n = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(mg, nv + i + 16 * g));
            // Every zero lane takes 2^-15, those past the row's end included: a zero there would
            // raise the invalid flag (0 times the estimate's infinity).
            const __mmask16 z = _mm512_cmpeq_epi32_mask(d, _mm512_setzero_si512());
            zero |= __mmask64(z & mg) << (16 * g);
            if constexpr (Shift) {
                d = _mm512_sllv_epi32(d, dshift);
                n = _mm512_sllv_epi32(n, nshift);
            }
            const __m512 D = _mm512_mask_mov_ps(_mm512_cvtepi32_ps(d), z, at_zero);
            w[g] = sat_lanes<u8>(mg, refined_quotient(_mm512_cvtepi32_ps(n), D));  // below 2^24
        }
        _mm512_mask_storeu_epi8(dst + i, m, walk::pack_groups<u8>(w));
    });
    return zero != 0;
}

// The estimates of the divisors 0 ... 255 as floats (the estimate of 0 unused), made once with the
// estimate instruction itself.
struct Rcp8u {
    alignas(64) f32 r[256];
    Rcp8u() {
        for (int b = 0; b < 256; b += 16)
            _mm512_store_ps(r + b, _mm512_rcp14_ps(_mm512_cvtepi32_ps(_mm512_add_epi32(_mm512_set1_epi32(b),
                                                                                     _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)))));
    }
};

// q1 = q0 + e q0, q = q1 + (e e) q1, e = 1 - D r, q0 = N r, as refined_quotient.
inline __m256 refined8(__m256 D, __m256 N, __m256 r) {
    const __m256 e = _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(D, r));
    const __m256 q0 = _mm256_mul_ps(N, r);
    const __m256 q1 = _mm256_add_ps(q0, _mm256_mul_ps(e, q0));
    return _mm256_add_ps(q1, _mm256_mul_ps(_mm256_mul_ps(e, e), q1));
}

// Four registers of eight 32-bit lanes within 0 ... 255 stored as 32 bytes in order, under the mask m.
inline __attribute__((always_inline)) void store_packed8(u8* p, __mmask32 m, const __m256i* w) {
    // Packed, the 4-byte groups hold elements 0-3 of w[0] ... w[3], then 4-7 of each: put back in order.
    const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(w[0], w[1]), _mm256_packs_epi32(w[2], w[3]));
    const __m256i o = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    if (m == ~__mmask32(0)) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), o);
    else _mm256_mask_storeu_epi8(p, m, o);
}

// One step of the rows' walk, 32 elements from i under the mask m: quot(d, n) gives the quotients
// of eight lanes (divisors and dividends widened to 32 bits) as floats, not negative; each is
// limited to 255, converted in the caller's mode and packed back to bytes. Returns the step's
// zero divisors, a bit an element.
template <class Quot>
inline __attribute__((always_inline)) u32 div_8u_step(const u8* dv, const u8* nv, u8* dst, s64 i, __mmask32 m, Quot quot) {
    const __m256 top = _mm256_set1_ps(255.0f);
    const bool full = m == ~__mmask32(0);
    const __m256i d8 = full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dv + i)) : _mm256_maskz_loadu_epi8(m, dv + i);
    const __m256i n8 = full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nv + i)) : _mm256_maskz_loadu_epi8(m, nv + i);
    const u32 zero = u32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d8, _mm256_setzero_si256()))) & u32(m);
    __m256i w[4];
    for (int g = 0; g < 4; ++g) {
        __m256i d, n;
        if (full) {  // eight bytes widened straight from memory (no lane extracts and shifts)
            d = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dv + i + 8 * g)));
            n = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(nv + i + 8 * g)));
        } else {
            const __m128i dg = g < 2 ? _mm256_castsi256_si128(d8) : _mm256_extracti128_si256(d8, 1);
            const __m128i ng = g < 2 ? _mm256_castsi256_si128(n8) : _mm256_extracti128_si256(n8, 1);
            d = _mm256_cvtepu8_epi32(g & 1 ? _mm_srli_si128(dg, 8) : dg);
            n = _mm256_cvtepu8_epi32(g & 1 ? _mm_srli_si128(ng, 8) : ng);
        }
        w[g] = _mm256_cvtps_epi32(_mm256_min_ps(top, quot(d, n)));
    }
    store_packed8(dst + i, m, w);
    return zero;
}

// The rows' walk, 32 elements a step (div_8u_step). Returns whether a divisor was zero.
template <class Quot>
int div_8u_rows(const u8* dv, const u8* nv, u8* dst, int len, Quot quot) {
    u32 zero = 0;
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) { zero |= div_8u_step(dv, nv, dst, i, m, quot); });
    return zero != 0;
}

// The portable build's 8u rows on AVX2 instructions, 32 elements a step: the same refinement in
// the same order, with the divisor's estimate read from the table of the 256 divisors. A divisor
// d 2^s (s the shift of the scale factor) has the estimate of d times 2^-s exactly (the estimate
// depends on the exponent only through a power of two, and every value here is normal), and a
// zero divisor's 2^k has the exact 2^-k.
template <bool Shift>
int div_8u_avx2(const u8* dv, const u8* nv, u8* dst, int len, int sf) {
    static const Rcp8u tab;
    const int ds = sf > 0 ? sf : 0, ns = sf < 0 ? -sf : 0;
    const __m256 at_zero = _mm256_set1_ps(pow2f(sf >= 0 ? -15 : -sf - 15));
    const __m256 r_zero = _mm256_set1_ps(pow2f(sf >= 0 ? 15 : sf + 15)), r_scale = _mm256_set1_ps(pow2f(-ds));
    const __m128i dsh = _mm_cvtsi32_si128(ds), nsh = _mm_cvtsi32_si128(ns);
    return div_8u_rows(dv, nv, dst, len, [&](__m256i d, __m256i n) __attribute__((always_inline)) {
        const __m256 z = _mm256_castsi256_ps(_mm256_cmpeq_epi32(d, _mm256_setzero_si256()));
        __m256 r = _mm256_i32gather_ps(tab.r, d, 4);
        if constexpr (Shift) {
            d = _mm256_sll_epi32(d, dsh);
            n = _mm256_sll_epi32(n, nsh);
            r = _mm256_mul_ps(r, r_scale);
        }
        const __m256 D = _mm256_blendv_ps(_mm256_cvtepi32_ps(d), at_zero, z);
        return refined8(D, _mm256_cvtepi32_ps(n), _mm256_blendv_ps(r, r_zero, z));
    });
}

// The same rows without a scale factor under rounding to nearest, a quotient of the division
// instruction where that gives the same integer. The refined quotient q of n / d (n, d <= 255)
// lies within some 2^-21 q (the estimate within 2^-14, refined twice, and a few roundings of
// 2^-24) of n / d, so below 2^-13; a quotient that is not a half-integer lies at least 1 / 510
// from every half-integer, so both round to the integer nearest it, and so does the correctly
// rounded quotient f of the instruction (within 2^-17 of it). A half-integer quotient is exact
// in f, whose fraction is then 1/2, and no other f has that fraction. At half-integers the
// refined quotient rounds to even for most divisors: the divisors where it does not for some
// dividend are found once, by running the rows above over every pair, and a group of 8 lanes
// holding a half-integer quotient of such a divisor takes the refined quotient, for every lane,
// its estimates read from the table. (Taking it for every half-integer, one group in twelve,
// the branch went wrong often enough on long rows to cost a fifth of the time.) Zero divisors
// divide by 2^-15 in both, exactly.
// A set of byte values tested for 32 bytes at once: v is in it exactly when hi[v >> 4] & lo[v & 15]
// is not zero, with one bit for each distinct set of low nibbles that a high nibble takes (both
// tables repeated in the two 16-byte lanes, as the byte shuffle reads them). `ok` is false when
// there are more than eight such sets.
struct NibbleSet {
    alignas(32) u8 hi[32] = {}, lo[32] = {};
    bool ok = true;
    explicit NibbleSet(const bool* in) {
        u16 lows[16] = {}, sets[8];
        for (int v = 0; v < 256; ++v)
            if (in[v]) lows[v >> 4] |= u16(1u << (v & 15));
        int k = 0;
        for (int h = 0; h < 16; ++h) {
            if (!lows[h]) continue;
            int j = 0;
            while (j < k && sets[j] != lows[h]) ++j;
            if (j == 8) {
                ok = false;
                return;
            }
            if (j == k) sets[k++] = lows[h];
            hi[h] = hi[h + 16] = u8(1u << j);
            for (int l = 0; l < 16; ++l)
                if (lows[h] >> l & 1) lo[l] = lo[l + 16] = u8(lo[l] | (1u << j));
        }
    }
    // The bytes of v that are in the set, a bit a byte.
    inline __attribute__((always_inline)) u32 members(__m256i v) const {
        const __m256i low4 = _mm256_set1_epi8(0x0F);
        const __m256i h = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(hi)), _mm256_and_si256(_mm256_srli_epi16(v, 4), low4));
        const __m256i l = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(lo)), _mm256_and_si256(v, low4));
        return ~u32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(h, l), _mm256_setzero_si256())));
    }
};

struct TieDivisors {
    // Divisor d is bit 31 - d / 8 of word d % 8, so that a lane's word is a permute by the
    // divisor's low bits and its bit the sign bit after a shift left by d / 8.
    alignas(32) u32 words[8] = {};
    // The pairs whose refined quotient rounds otherwise than the instruction's: their divisors and
    // their dividends, each as a set of bytes. `pairs` is false where the sets cannot be tested
    // by nibbles or where such a pair's quotient is no half-integer (see div_8u_nearest).
    bool divisor[256] = {}, dividend[256] = {};
    bool halves = true;  // every such pair's quotient a half-integer
    NibbleSet dset, nset;
    bool pairs;
    TieDivisors() : dset(find()), nset(dividend), pairs(dset.ok && nset.ok && halves) {}
    // Found in MXCSR's default state, whatever the first caller's: its divisions' flags dropped.
    const bool* find() {
        const MxcsrDefaultScope fp;
        u8 dv[256], nv[256], out[256];
        for (int b = 0; b < 256; ++b) nv[b] = u8(b);
        for (int d = 1; d < 256; ++d) {
            std::memset(dv, d, sizeof dv);
            div_8u_avx2<false>(dv, nv, out, 256, 0);
            for (int n = 0; n < 256; ++n)
                if (f32(out[n]) != std::min(std::nearbyint(f32(n) / f32(d)), 255.0f)) {
                    words[d % 8] |= 1u << (31 - d / 8);
                    divisor[d] = dividend[n] = true;
                    halves = halves && 2 * n % d == 0 && 2 * n / d % 2 == 1;
                }
        }
        return divisor;
    }
};

// Whole steps test the divisor and dividend bytes of all 32 elements at once rather than the
// quotients group by group (that test was half the time of a row): only a group holding a divisor
// and a dividend of the pairs' sets in one lane has its quotients tested, and takes the refined
// quotient where such a lane's quotient is a half-integer; the others keep the instruction's. Every
// pair that rounds otherwise is such a lane, so the integers are those of the group test. The
// refined quotient raises the precision flag and nothing else, and a group that takes it under
// either test holds a half-integer quotient, whose conversion raises that flag in both: so the
// flags are those of the group test too.
int div_8u_nearest(const u8* dv, const u8* nv, u8* dst, int len) {
    static const Rcp8u tab;
    static const TieDivisors ties;
    const __m256 at_zero = _mm256_set1_ps(pow2f(-15)), r_zero = _mm256_set1_ps(pow2f(15)), half = _mm256_set1_ps(0.5f);
    // The refined quotient, its estimates read from the table.
    const auto refined = [&](__m256i d, __m256 D, __m256 N) __attribute__((always_inline)) {
        const __m256 z = _mm256_castsi256_ps(_mm256_cmpeq_epi32(d, _mm256_setzero_si256()));
        return refined8(D, N, _mm256_blendv_ps(_mm256_i32gather_ps(tab.r, d, 4), r_zero, z));
    };
    const __m256i tie_words = _mm256_load_si256(reinterpret_cast<const __m256i*>(ties.words));
    const auto grouped = [&](__m256i d, __m256i n) __attribute__((always_inline)) {
        // The sign bit: a divisor of the set.
        const __m256 o = _mm256_castsi256_ps(_mm256_sllv_epi32(_mm256_permutevar8x32_epi32(tie_words, d), _mm256_srli_epi32(d, 3)));
        // A zero divisor's 2^-15 as the larger of it and the divisor (every other divisor is 1 or more).
        const __m256 D = _mm256_max_ps(_mm256_cvtepi32_ps(d), at_zero), N = _mm256_cvtepi32_ps(n);
        const __m256 q = _mm256_div_ps(N, D);
        const __m256 frac = _mm256_sub_ps(q, _mm256_round_ps(q, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
        if (__builtin_expect(_mm256_movemask_ps(_mm256_and_ps(o, _mm256_cmp_ps(frac, half, _CMP_EQ_OQ))) != 0, 0)) return refined(d, D, N);
        return q;
    };
    if (!ties.pairs) return div_8u_rows(dv, nv, dst, len, grouped);
    const __m256 top = _mm256_set1_ps(255.0f);
    // Runs of 64 whole steps. Where more than a quarter of a run's steps held lanes of the sets
    // (a region of such pairs, each step then tested both ways), the next four runs take the
    // group test alone, as fast there, before the byte test is tried again.
    constexpr s64 kRun = 64 * 32;
    u32 zero = 0;
    s64 i = 0;
    int grouped_runs = 0;
    while (len - i >= 32) {
        const s64 end = i + std::min(kRun, (len - i) / 32 * 32);
        if (grouped_runs > 0) {
            --grouped_runs;
            zero |= u32(div_8u_rows(dv + i, nv + i, dst + i, int(end - i), grouped));
            i = end;
            continue;
        }
        int tested = 0;
        for (; i < end; i += 32) {
            const __m256i d8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dv + i));
            const __m256i n8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nv + i));
            zero |= u32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d8, _mm256_setzero_si256())));
            const u32 pick = ties.dset.members(d8) & ties.nset.members(n8);  // a bit an element
            __m256i w[4];
            __m256 q[4];
            const auto group = [&](const u8* pd, const u8* pn, int g, bool refine) __attribute__((always_inline)) {
                const __m256i d = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pd + 8 * g)));
                const __m256i n = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pn + 8 * g)));
                const __m256 D = _mm256_max_ps(_mm256_cvtepi32_ps(d), at_zero), N = _mm256_cvtepi32_ps(n);
                if (refine) {
                    w[g] = _mm256_cvtps_epi32(_mm256_min_ps(top, refined(d, D, N)));
                } else {
                    q[g] = _mm256_div_ps(N, D);
                    w[g] = _mm256_cvtps_epi32(_mm256_min_ps(top, q[g]));
                }
            };
            for (int g = 0; g < 4; ++g) group(dv + i, nv + i, g, false);
            if (__builtin_expect(pick != 0, 0)) {
                ++tested;
                // Read again rather than kept: the operands are dead after the quotients in the common case.
                const u8 *pd = dv + i, *pn = nv + i;
                asm("" : "+r"(pd), "+r"(pn));
                for (int g = 0; g < 4; ++g) {
                    const u32 lanes = pick >> (8 * g) & 0xFF;
                    if (!lanes) continue;
                    const __m256 frac = _mm256_sub_ps(q[g], _mm256_round_ps(q[g], _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
                    if (u32(_mm256_movemask_ps(_mm256_cmp_ps(frac, half, _CMP_EQ_OQ))) & lanes) group(pd, pn, g, true);
                }
            }
            store_packed8(dst + i, ~__mmask32(0), w);
        }
        if (tested > 16) grouped_runs = 4;
    }
    if (i < len) zero |= div_8u_step(dv, nv, dst, i, first_n<32>(len - i), grouped);
    return zero != 0;
}

int div_8u(const u8* dv, const u8* nv, u8* dst, int len, int sf) {
    if (len < 1) return 0;
    sf = sf < -15 ? -15 : sf > 8 ? 8 : sf;
    // Both builds take the division instruction's rows without a scale factor under rounding to
    // nearest: an exact quotient then raises no precision flag, where the refined quotient raises
    // it on nearly every divisor.
    if (sf == 0 && round_nearest()) return div_8u_nearest(dv, nv, dst, len);
    if constexpr (kEmulated) return sf == 0 ? div_8u_avx2<false>(dv, nv, dst, len, 0) : div_8u_avx2<true>(dv, nv, dst, len, sf);
    return sf == 0 ? div_8u_run<false>(dv, nv, dst, len, 0) : div_8u_run<true>(dv, nv, dst, len, sf);
}

int div_c_rev_16u(const u16* src, u16 c, u16* dst, int len) {
    if (len < 1) return 0;
    const __m512 C = _mm512_set1_ps(f32(c));
    __mmask16 zero = 0;
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const __m512i x = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, src + i));
        const __mmask16 z = _mm512_cmpeq_epi32_mask(x, _mm512_setzero_si512());
        zero |= z & m;
        const __m512 D = _mm512_cvtepi32_ps(_mm512_mask_mov_epi32(x, z, _mm512_set1_epi32(1)));
        store_sat<u16>(dst + i, m, _mm512_mask_mov_ps(refined_quotient(C, D), z, _mm512_set1_ps(65535.0f)));
    });
    return zero != 0;
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> int zot::kern::div_sfs<zot16s>(const zot16s* divisors, const zot16s* dividends, zot16s* dst, int len, int sf) { return div_16s(divisors, dividends, dst, len, sf); }
template <> void zot::kern::divc_sfs<zot16s>(const zot16s* src, zot16s c, zot16s* dst, int len, int sf) { div_c_16s(src, c, dst, len, sf); }
template <> int zot::kern::div_sfs<zot8u>(const zot8u* divisors, const zot8u* dividends, zot8u* dst, int len, int sf) { return div_8u(divisors, dividends, dst, len, sf); }
int zot::kern::divc_rev_16u(const zot16u* src, zot16u c, zot16u* dst, int len) { return div_c_rev_16u(src, c, dst, len); }
