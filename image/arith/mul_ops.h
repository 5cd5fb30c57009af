// The multiply operations of the element-wise engine: one step of an operation per type, the second
// operand a source pointer (image times image) or the register of a per-channel constant.
//
//   MulSfs<T, Cls>   8u, 16u, 16s: the exact product scaled by 2^-sf, ties to even, saturated; the
//                    scale factor is clamped to the span where results change (clamp_sf), which
//                    leaves four classes: Zero, Pos (round-shift by sf), Plain (sf 0), Neg
//   MulF             32f: the single-precision product of two images
//   MulFull<T>       8u, 16u: the product divided by the type's largest value, truncated
//   MulD<T, M, Acc>  a double constant: products in double (Acc) or single precision, converted
//                    by the rounding mode M (0 toward zero, 1 to nearest even, 2 to nearest away)
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "image/engine/engine.h"
#include "simd/first_operand.h"

namespace zot::arith {

// --- Scaled integer products -------------------------------------------------------------------
// One register of T per step. 8u: the two operands widened to 16-bit lanes (the product, at most
// 65025, fits unsigned 16 bits). 16s and 16u: the low and high halves of the products interleaved
// into 32-bit lanes (signed for 16s, unsigned for 16u). The interleave and the pack work within
// each 128-bit lane, so the pack restores the element order. Classes of the clamped scale factor:
// Zero (above every result: 0), Pos (the rounding shift by sf), Plain (sf 0), Neg (clamped to T,
// then shifted left by -sf and saturated).

enum class Cls { Zero, Pos, Plain, Neg };

template <class T>
inline __m512i operandi(const T* p, Mask<kLanes<T>> m) { return load<T>(p, m); }
template <class T>
inline __m512i operandi(const __m512i& c, Mask<kLanes<T>>) { return c; }

#if ZOT_EMULATED_AVX512
// The portable build's rounding shift of unsigned W-bit lanes by k (1 ... W), ties to even, with
// no masks (the emulated comparisons into masks and the masked add took most of the step): the
// quotient q = v >> k plus the carry out of bit k of (v mod 2^k) + 2^(k-1) - 1 + (q & 1), which is
// 1 exactly where the remainder is above a half, or a half with q odd. For k = W that sum would
// pass bit W, so there the lanes are first halved with their lowest bit or-ed back in (a sticky
// bit below the half, which changes no rounding) and shifted by W - 1.
template <int W>
struct RoundShiftEvenU {
    static_assert(W == 16 || W == 32);
    __m512i mask, bias, one;  // 2^k' - 1, 2^(k'-1) - 1, 1 for the shift k' actually taken
    __m128i cnt;
    bool halve;
    static __m512i set(u32 v) { return W == 16 ? _mm512_set1_epi16(short(v)) : _mm512_set1_epi32(int(v)); }
    static __attribute__((always_inline)) __m512i add(__m512i a, __m512i b) {
        return W == 16 ? _mm512_add_epi16(a, b) : _mm512_add_epi32(a, b);
    }
    static __attribute__((always_inline)) __m512i srl(__m512i a, __m128i c) {
        return W == 16 ? _mm512_srl_epi16(a, c) : _mm512_srl_epi32(a, c);
    }
    explicit RoundShiftEvenU(int k) : halve(k >= W) {
        const int s = halve ? W - 1 : k;
        mask = set(u32((u64(1) << s) - 1));
        bias = set(u32((u64(1) << (s - 1)) - 1));
        one = set(1);
        cnt = _mm_cvtsi32_si128(s);
    }
    __attribute__((always_inline)) __m512i operator()(__m512i v) const {
        if (halve) v = _mm512_or_si512(srl(v, _mm_cvtsi32_si128(1)), _mm512_and_si512(v, one));
        const __m512i q = srl(v, cnt);
        const __m512i up = srl(add(add(_mm512_and_si512(v, mask), bias), _mm512_and_si512(q, one)), cnt);
        return add(q, up);
    }
};
#endif

template <class T, Cls K>
struct MulSfs {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;  // integers
    static constexpr bool kSigned = std::is_signed_v<T>;
    // 16s products reach 2^30 in magnitude: the signed shift splits off the low bits (full form).
#if ZOT_EMULATED_AVX512
    using ShiftU = RoundShiftEvenU<sizeof(T) == 1 ? 16 : 32>;
#else
    using ShiftU = RoundShiftU<sizeof(T) == 1 ? 16 : 32, Rnd::Even>;
#endif
    using Shift = std::conditional_t<kSigned, RoundShift<32, Rnd::Even, true>, ShiftU>;
    Shift rs;
    __m128i left;  // the count of a negative scale factor
    explicit MulSfs(int sf) : rs(K == Cls::Pos ? sf : 1), left(_mm_cvtsi32_si128(K == Cls::Neg ? -sf : 0)) {}

    // 8u: products in 16-bit lanes, the result of each at most 255 before the pack.
    __attribute__((always_inline)) __m512i half8(__m512i p) const {
        const __m512i top = _mm512_set1_epi16(255);
        if constexpr (K == Cls::Pos) return _mm512_min_epu16(rs(p), top);
        const __m512i c = _mm512_min_epu16(p, top);
        if constexpr (K == Cls::Plain) return c;
        return _mm512_min_epu16(_mm512_sll_epi16(c, left), top);
    }
    // 16-bit types: products in 32-bit lanes, the result of each within T before the pack.
    __attribute__((always_inline)) __m512i half16(__m512i p) const {
        if constexpr (kSigned) {
            if constexpr (K == Cls::Pos) return rs(p);
            const __m512i c = _mm512_max_epi32(_mm512_min_epi32(p, _mm512_set1_epi32(32767)), _mm512_set1_epi32(-32768));
            if constexpr (K == Cls::Plain) return c;
            return _mm512_sll_epi32(c, left);  // at most 2^30 in magnitude; the pack saturates
        } else {
            const __m512i top = _mm512_set1_epi32(65535);
            if constexpr (K == Cls::Pos) return _mm512_min_epu32(rs(p), top);
            const __m512i c = _mm512_min_epu32(p, top);
            if constexpr (K == Cls::Plain) return c;
            return _mm512_min_epu32(_mm512_sll_epi32(c, left), top);
        }
    }

    template <class B>
    __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const T* a, const B& b) const {
        if constexpr (K == Cls::Zero) {
            return _mm512_setzero_si512();
        } else {
            const __m512i x = load<T>(a, m), y = operandi<T>(b, m);
            if constexpr (sizeof(T) == 1) {
                const __m512i z = _mm512_setzero_si512();
                const __m512i pl = _mm512_mullo_epi16(_mm512_unpacklo_epi8(x, z), _mm512_unpacklo_epi8(y, z));
                const __m512i ph = _mm512_mullo_epi16(_mm512_unpackhi_epi8(x, z), _mm512_unpackhi_epi8(y, z));
                return _mm512_packus_epi16(half8(pl), half8(ph));
            } else {
                const __m512i lo = _mm512_mullo_epi16(x, y);
                const __m512i hi = kSigned ? _mm512_mulhi_epi16(x, y) : _mm512_mulhi_epu16(x, y);
                const __m512i r0 = half16(_mm512_unpacklo_epi16(lo, hi)), r1 = half16(_mm512_unpackhi_epi16(lo, hi));
                return kSigned ? _mm512_packs_epi32(r0, r1) : _mm512_packus_epi32(r0, r1);
            }
        }
    }
};

#if ZOT_EMULATED_AVX512
// The portable build's 16u products rounded by 2^-k for 1 <= k <= 15, on 16-bit lanes (the 32-bit
// lanes of MulSfs take twice the instructions): p = hi 2^16 + lo, and where hi < 2^k the quotient
// q = p >> k is (hi << (16 - k)) | (lo >> k) and the remainder the low k bits of lo, so the carry of
// remainder + 2^(k-1) - 1 + (q & 1) past bit k rounds it (to even), its sum at most 2^16 taken by
// the saturating add. Where hi >= 2^k, p >> k passes 65535: all ones.
struct MulSfsU16Low {
    using Dst = u16;
    static constexpr int kBlock = kLanes<u16>;
    static constexpr bool kQuietZeros = true;  // integers
    __m512i mask, bias, one;  // 2^k - 1, 2^(k-1) - 1, 1
    __m128i right, left;      // k, 16 - k
    explicit MulSfsU16Low(int k)
        : mask(_mm512_set1_epi16(short((1 << k) - 1))), bias(_mm512_set1_epi16(short((1 << (k - 1)) - 1))),
          one(_mm512_set1_epi16(1)), right(_mm_cvtsi32_si128(k)), left(_mm_cvtsi32_si128(16 - k)) {}
    template <class B>
    __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const u16* a, const B& b) const {
        const __m512i x = load<u16>(a, m), y = operandi<u16>(b, m);
        const __m512i lo = _mm512_mullo_epi16(x, y), hi = _mm512_mulhi_epu16(x, y);
        const __m512i q = _mm512_or_si512(_mm512_sll_epi16(hi, left), _mm512_srl_epi16(lo, right));
        const __m512i up = _mm512_srl_epi16(
            _mm512_add_epi16(_mm512_add_epi16(_mm512_and_si512(lo, mask), bias), _mm512_and_si512(q, one)), right);
        const __m512i over = _mm512_sub_epi16(_mm512_setzero_si512(), _mm512_min_epu16(_mm512_srl_epi16(hi, right), one));
        return _mm512_or_si512(_mm512_adds_epu16(q, up), over);
    }
};
#endif

// 16 elements of T as 32-bit lanes (value kept).
template <class T>
inline __m512i load32(const T* p, __mmask16 m) {
    if constexpr (sizeof(T) == 1) return widen4<T>(_mm_maskz_loadu_epi8(m, p));
    else return widen<T>(_mm256_maskz_loadu_epi16(m, p));
}

// --- Single-precision products -----------------------------------------------------------------

struct MulF {
    using Dst = f32;
    static constexpr int kBlock = 16;
    static constexpr bool kQuietZeros = true;  // 0 x 0 is exact
    __m512 operator()(__mmask16 m, const f32* a, const f32* b) const {
        return _mm512_mul_ps(_mm512_maskz_loadu_ps(m, a), _mm512_maskz_loadu_ps(m, b));
    }
};

// The product of two images with one image's NaN where two meet, in every step (Keep 0: the
// first's, 1: the second's); the compiler takes the product as commutative and chose the order
// anew for each walk it compiled. The portable build's products with alpha kept keep the first's
// (its last, masked step had kept the second's); the AVX-512 build's products without alpha the
// second's, as its plain walk compiled to, in the streamed walk too.
template <int Keep>
struct MulPinnedF {
    using Dst = f32;
    static constexpr int kBlock = 16;
    static constexpr bool kQuietZeros = true;  // 0 x 0 is exact
    __m512 operator()(__mmask16 m, const f32* a, const f32* b) const {
        if constexpr (Keep == 0) return mul_first(_mm512_maskz_loadu_ps(m, a), _mm512_maskz_loadu_ps(m, b));
        else return mul_first(_mm512_maskz_loadu_ps(m, b), _mm512_maskz_loadu_ps(m, a));
    }
};

// --- Products normalised by the type's largest value M: floor(a * b / M) ----------------------
// With p = 2^k h + l (2^k = M + 1): floor(p / M) = h + [h + l >= M], computed as
// (p + 1 + (p >> k)) >> k for 8u in 16-bit lanes, and as h + ((l +sat h) -sat (M - 1)) for 16u.

template <class T>
struct MulFull {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;  // integers
    template <class B>
    __m512i operator()(Mask<kBlock> m, const T* a, const B& b) const {
        const __m512i x = load<T>(a, m), y = operandi<T>(b, m);
        if constexpr (sizeof(T) == 1) {
            const __m512i lowb = _mm512_set1_epi16(0x00FF), one = _mm512_set1_epi16(1);
            const __m512i pe = _mm512_mullo_epi16(_mm512_and_si512(x, lowb), _mm512_and_si512(y, lowb));
            const __m512i po = _mm512_mullo_epi16(_mm512_srli_epi16(x, 8), _mm512_srli_epi16(y, 8));
            const __m512i re = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(pe, one), _mm512_srli_epi16(pe, 8)), 8);
            const __m512i ro = _mm512_add_epi16(_mm512_add_epi16(po, one), _mm512_srli_epi16(po, 8));
            return _mm512_or_si512(re, _mm512_andnot_si512(lowb, ro));
        } else {
            const __m512i lo = _mm512_mullo_epi16(x, y), hi = _mm512_mulhi_epu16(x, y);
            const __m512i t = _mm512_subs_epu16(_mm512_adds_epu16(lo, hi), _mm512_set1_epi16(short(0xFFFE)));
            return _mm512_add_epi16(hi, t);
        }
    }
};

// --- Products with double constants ------------------------------------------------------------
// The embedded rounding of mode M: 0 toward zero, 1 to nearest even; mode 2 multiplies under the
// caller's rounding and rounds the double product to nearest with ties away from zero; kCallerMode
// (any other mode value) rounds every step, the integer result included, under the caller's
// rounding control, which the call leaves as it found it.

constexpr int kCallerMode = 3;

template <int M>
constexpr int kRound = M == 0 ? (_MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)
                       : M == 1 ? (_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)
                                : _MM_FROUND_CUR_DIRECTION;

// The rounding to an integer value of modes 0, 1 and kCallerMode.
template <int M>
constexpr int kRoundInt = M == 0 ? (_MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)
                          : M == 1 ? (_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)
                                   : (_MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC);

// An integer-valued result: NaN gives 0, others are clamped to T and rounded by the mode.
template <class T, int M>
inline __m512d to_int_pd(__m512d p) {
    p = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(p, p, _CMP_ORD_Q), p);
    p = _mm512_max_pd(_mm512_min_pd(p, _mm512_set1_pd(f64(Limits<T>::hi))), _mm512_set1_pd(f64(Limits<T>::lo)));
    if constexpr (M != 2) return _mm512_roundscale_pd(p, kRoundInt<M>);
    else {
        const __m512d t = _mm512_roundscale_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m512d f = _mm512_sub_pd(p, t);  // exact: |p| < 2^16
        const __mmask8 up = _mm512_cmp_pd_mask(_mm512_abs_pd(f), _mm512_set1_pd(0.5), _CMP_GE_OQ);
        const __m512d one = _mm512_or_pd(_mm512_set1_pd(1.0), _mm512_and_pd(p, _mm512_set1_pd(-0.0)));
        return _mm512_mask_add_pd(t, up, t, one);
    }
}
template <class T, int M>
inline __m512 to_int_ps(__m512 p) {
    p = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(p, p, _CMP_ORD_Q), p);
    p = _mm512_max_ps(_mm512_min_ps(p, _mm512_set1_ps(f32(Limits<T>::hi))), _mm512_set1_ps(f32(Limits<T>::lo)));
    static_assert(M != 2, "mode 2 multiplies in double precision");
    return _mm512_roundscale_ps(p, kRoundInt<M>);
}

template <class T>
inline __m512 loadf(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_maskz_loadu_ps(m, p);
    else return _mm512_cvtepi32_ps(load32(p, m));
}

// Acc (and every mode 2 call): the constant register set of doubles; otherwise of floats.
template <class T, int M, bool Acc>
struct MulD {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = !std::is_same_v<T, f32>;
    using R = std::conditional_t<std::is_same_v<T, f32>, __m512, __m512i>;
    template <class V>
    R operator()(__mmask16 m, const T* a, const V& c) const {
        constexpr int rd = kRound<M>;
        const __m512 x = loadf(a, m);
        if constexpr (Acc) {
            const __m512d xl = _mm512_cvtps_pd(_mm512_castps512_ps256(x));
            const __m512d xh = _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1)));
            const __m512d pl = _mm512_mul_round_pd(xl, c.reg(0), rd), ph = _mm512_mul_round_pd(xh, c.reg(1), rd);
            if constexpr (std::is_same_v<T, f32>) {
                return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvt_roundpd_ps(pl, rd)), _mm512_cvt_roundpd_ps(ph, rd), 1);
            } else {
                const __m256i l = _mm512_cvttpd_epi32(to_int_pd<T, M>(pl)), h = _mm512_cvttpd_epi32(to_int_pd<T, M>(ph));
                return _mm512_inserti64x4(_mm512_castsi256_si512(l), h, 1);
            }
        } else {
            const __m512 p = _mm512_mul_round_ps(x, c.reg(0), rd);
            if constexpr (std::is_same_v<T, f32>) return p;
            else return _mm512_cvttps_epi32(to_int_ps<T, M>(p));
        }
    }
};

#if ZOT_EMULATED_AVX512
// MulD<T, M, true> of 16-bit T in the portable build, for a call whose MXCSR rounds as mode M
// (0 toward zero, 1 to nearest; set so for the call) with every exception masked: there the products under M's named
// rounding are the plain products, and the conversion of the clamped product rounds as M does.
// A step is 64 bytes of results in 256-bit registers: four doubles a product, NaN made 0, clamped,
// converted and packed with saturation, the packs by 128-bit lanes put in order by a 64-bit
// permute. (The named rounding there reads MXCSR every product, and the two-register permutes of
// the wide steps are long sequences.) The caller gives MXCSR back as it found it.
template <class T, int M>
struct MulDPlain {
    static_assert(sizeof(T) == 2 && (M == 0 || M == 1));
    using Dst = T;
    static constexpr int kBlock = 32;
    template <class V>
    __m512i operator()(Mask<kBlock> m, const T* a, const V& c) const {
        __m256i x[2];
        load_halves<T, kBlock>(a, m, x);
        const __m256d lo = _mm256_set1_pd(f64(Limits<T>::lo)), hi = _mm256_set1_pd(f64(Limits<T>::hi));
        const auto ints = [&](__m128i e, int q) __attribute__((always_inline)) {
            const __m256i w = std::is_signed_v<T> ? _mm256_cvtepi16_epi32(e) : _mm256_cvtepu16_epi32(e);
            __m128i r[2];
            for (int h = 0; h < 2; ++h) {
                const __m256d k = zot_emu::half<__m256d>(c.reg((2 * q + h) / 2), (2 * q + h) % 2);
                __m256d p = _mm256_mul_pd(_mm256_cvtepi32_pd(h ? _mm256_extracti128_si256(w, 1) : _mm256_castsi256_si128(w)), k);
                p = _mm256_and_pd(p, _mm256_cmp_pd(p, p, _CMP_ORD_Q));
                p = _mm256_max_pd(_mm256_min_pd(p, hi), lo);
                r[h] = M == 0 ? _mm256_cvttpd_epi32(p) : _mm256_cvtpd_epi32(p);
            }
            return _mm256_inserti128_si256(_mm256_castsi128_si256(r[0]), r[1], 1);
        };
        __m256i out[2];
        for (int g = 0; g < 2; ++g) {
            const __m256i a0 = ints(_mm256_castsi256_si128(x[g]), 2 * g), a1 = ints(_mm256_extracti128_si256(x[g], 1), 2 * g + 1);
            out[g] = _mm256_permute4x64_epi64(std::is_signed_v<T> ? _mm256_packs_epi32(a0, a1) : _mm256_packus_epi32(a0, a1), 0xD8);
        }
        return zot_emu::join<__m512i>(out[0], out[1]);
    }
};

// MulD<T, M, false> of 8-bit and 16-bit integer T in the portable build, for a call whose float
// constants are zero or normal and finite and whose MXCSR rounds as mode M (set so for the call)
// and masks every exception: the products under M's named rounding are then the plain products, never NaN and
// never subnormal, and the product's conversion rounds as M does. A step is 64 bytes of results
// in 256-bit registers, each eight elements widened straight from memory (a masked step's from a
// copy of its lanes, zeros past the mask), packed in order by pack_lanes8. Clamp: a product may
// reach 2^31 and is first brought to at most T's largest value; below 2^31 the packs saturate as
// the clamp does (a product below -2^31 converts to the integer indefinite, the smallest int32).
// The caller gives MXCSR back as it found it.
template <class T, int M, bool Clamp>
struct MulFPlain {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 2 && (M == 0 || M == 1));
    using Dst = T;
    static constexpr int kBlock = int(64 / sizeof(T));
    template <class V>
    __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const T* a, const V& c) const {
        if (m == all_lanes<kBlock>()) return whole(a, c);
        alignas(32) T lanes[kBlock];
        __m256i x[2];
        load_halves<T, kBlock>(a, m, x);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), x[0]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes) + 1, x[1]);
        return whole(lanes, c);
    }
    template <class V>
    __attribute__((always_inline)) __m512i whole(const T* a, const V& c) const {
        constexpr int Q = kBlock / 8;
        __m256i w[Q];
        for (int q = 0; q < Q; ++q) {
            __m256i v;
            if constexpr (sizeof(T) == 1) {
                v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 8 * q)));
            } else {
                const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * q));
                v = std::is_signed_v<T> ? _mm256_cvtepi16_epi32(e) : _mm256_cvtepu16_epi32(e);
            }
            __m256 p = _mm256_mul_ps(_mm256_cvtepi32_ps(v), zot_emu::half<__m256>(c.reg(q / 2), q % 2));
            if constexpr (Clamp) p = _mm256_min_ps(p, _mm256_set1_ps(f32(Limits<T>::hi)));
            w[q] = M == 0 ? _mm256_cvttps_epi32(p) : _mm256_cvtps_epi32(p);
        }
        return pack_lanes8<T>(w);
    }
};
#endif

}  // namespace zot::arith
