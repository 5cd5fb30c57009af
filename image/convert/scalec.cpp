// Linear scaling with constants: every pixel becomes v * mVal + aVal, rounded in the caller's
// rounding mode and saturated for integer destinations. HintPrecise gives the results of one fused
// multiply-add in double precision (float sources into integers are decided in single precision
// where a bound proves the same integer); every other hint computes in single precision, except
// where a constant or a 64f source lies beyond the float range, which single precision cannot hold.
// Constants of the identity (a factor within 2^-52 of 1, an addend within 2^-52 of 0) hand the call,
// before any check, to the copy or plain conversion of the pair; the forms to or from 64f, 8u8s
// and 16u16s compute through their kernels instead.
#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "image/convert/convert.h"
#include "image/copy/copy.h"
#include "simd/byte_table.h"
#include "simd/first_operand.h"

namespace zot::cvt {
namespace {

// Integer destinations: NaN gives the lower bound (the minimum of signed types, 0 of unsigned
// ones); results round in the current mode and saturate.
template <class D>
constexpr f64 lower_bound() { return std::is_signed_v<D> ? -2147483648.0 : 0.0; }

// 8 elements of an 8-bit or 16-bit S widened to 64 bits and added to the bits of `magic` (1.5 * 2^52,
// whose 2^51 bit signed values borrow from, or 2^52 for unsigned ones): the double magic + v,
// exactly. Steps whose 16 lanes are all present read 8 elements straight from memory; the others
// read under the mask.
template <class S>
inline __attribute__((always_inline)) __m512d placed(const S* p, __mmask8 k, bool whole, __m512d magic) {
    __m128i v;
    if (whole) v = sizeof(S) == 1 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    else v = sizeof(S) == 1 ? _mm_maskz_loadu_epi8(k, p) : _mm_maskz_loadu_epi16(k, p);
    __m512i q;
    if constexpr (sizeof(S) == 1) q = std::is_signed_v<S> ? _mm512_cvtepi8_epi64(v) : _mm512_cvtepu8_epi64(v);
    else q = std::is_signed_v<S> ? _mm512_cvtepi16_epi64(v) : _mm512_cvtepu16_epi64(v);
    return _mm512_castsi512_pd(_mm512_add_epi64(q, _mm512_castpd_si512(magic)));
}

// 8 elements of an 8-bit or 16-bit S in double precision without a conversion instruction: the
// placed element x * 1 - 1.5 * 2^52 leaves the element exactly. That difference rounds to nearest
// (exact whatever the mode, and zero as +0, as the conversion gives it) and raises nothing.
template <class S>
inline __m512d small_d(const S* p, __mmask8 k, bool whole) {
    const __m512d magic = _mm512_set1_pd(6755399441055744.0);
    return _mm512_fmsub_round_pd(placed(p, k, whole, magic), _mm512_set1_pd(1.0), magic, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// The portable build widens 8-bit and 16-bit elements to 32-bit lanes and converts those (two
// AVX2 instructions a half) instead: the subtraction under an embedded rounding and the 64-bit
// widening take it several times as long. The integer at the low half of a placed double is
// taken by a narrowing there, the two-register permute being a long sequence.
constexpr bool kPlacedSmall = !kEmulated;

// 16 elements of S in double precision, each half widened straight from memory.
template <class S>
inline __attribute__((always_inline)) D16 widen_d(const S* p, __mmask16 k) {
    const __mmask8 k0 = __mmask8(k), k1 = __mmask8(k >> 8);
    if constexpr (std::is_same_v<S, f64>) {
        return load_f64(p, k);
    } else if constexpr (std::is_same_v<S, f32>) {
        return {_mm512_cvtps_pd(_mm256_maskz_loadu_ps(k0, p)), _mm512_cvtps_pd(_mm256_maskz_loadu_ps(k1, p + 8))};
    } else if constexpr (sizeof(S) == 4) {
        return {_mm512_cvtepi32_pd(_mm256_maskz_loadu_epi32(k0, p)), _mm512_cvtepi32_pd(_mm256_maskz_loadu_epi32(k1, p + 8))};
    } else if constexpr (!kPlacedSmall) {
        const auto wide = [](__m128i h) {
            if constexpr (sizeof(S) == 1) return std::is_signed_v<S> ? _mm256_cvtepi8_epi32(h) : _mm256_cvtepu8_epi32(h);
            else return std::is_signed_v<S> ? _mm256_cvtepi16_epi32(h) : _mm256_cvtepu16_epi32(h);
        };
        __m128i a, b;
        if constexpr (sizeof(S) == 1) {
            a = _mm_maskz_loadu_epi8(k, p);
            b = _mm_srli_si128(a, 8);
        } else {
            const __m256i v = _mm256_maskz_loadu_epi16(k, p);
            a = _mm256_castsi256_si128(v);
            b = _mm256_extracti128_si256(v, 1);
        }
        return {_mm512_cvtepi32_pd(wide(a)), _mm512_cvtepi32_pd(wide(b))};
    } else {
        const bool whole = k == 0xFFFF;
        return {small_d(p, k0, whole), small_d(p + 8, k1, whole)};
    }
}

template <class D>
inline Lanes<D> store_acc(D16 r) {
    if constexpr (std::is_same_v<D, f64>) {
        return r;
    } else if constexpr (std::is_same_v<D, f32>) {
        return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(r.lo)), _mm512_cvtpd_ps(r.hi), 1);
    } else {
        const __m512d lo = _mm512_set1_pd(lower_bound<D>()), hi = _mm512_set1_pd(2147483647.0);
        const __m256i a = _mm512_cvtpd_epi32(_mm512_min_pd(_mm512_max_pd(r.lo, lo), hi));
        const __m256i b = _mm512_cvtpd_epi32(_mm512_min_pd(_mm512_max_pd(r.hi, lo), hi));
        return join(a, b);
    }
}

// v * m + a. Float sources: where NaNs meet, v's, then m's, then a's, stated (the portable build
// by halves; its compiler had kept m's on whole steps and v's on the masked last one, the AVX-512
// build's v's on every step as compiled).
template <class S>
inline __attribute__((always_inline)) __m512d fma_acc(__m512d x, __m512d mv, __m512d av) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_floating_point_v<S>) {
        const auto h = [&](int i) __attribute__((always_inline)) {
            return fmadd231_first(zot_emu::half<__m256d>(av, i), zot_emu::half<__m256d>(x, i), zot_emu::half<__m256d>(mv, i));
        };
        return zot_emu::join<__m512d>(h(0), h(1));
    }
#else
    if constexpr (std::is_floating_point_v<S>) return fmadd231_first(av, x, mv);
#endif
    return _mm512_fmadd_pd(x, mv, av);
}

template <class S, class D>
struct Acc {
    f64 m, a;
    inline __attribute__((always_inline)) Lanes<D> operator()(const S* p, __mmask16 k) const {
        const D16 x = widen_d(p, k);
        const __m512d mv = _mm512_set1_pd(m), av = _mm512_set1_pd(a);
        return store_acc<D>(D16{fma_acc<S>(x.lo, mv, av), fma_acc<S>(x.hi, mv, av)});
    }
};

// Unsigned 8-bit and 16-bit sources into floating destinations with the element left placed:
// x = 2^52 + v and c = aVal - 2^52 mVal, exact (see biased_exact), so x * mVal + c is the real number
// v * mVal + aVal and the one fused multiply-add rounds it as Acc's does, in every mode. An exact
// zero comes from a product and an addend of opposite signs in both (aVal is not zero), so it takes
// the sign the mode gives either.
// Float results are stored as the two halves the narrowing gives.
template <class S, class D>
struct AccBiased {
    using Dst = D;
    static constexpr int kBlock = 16;
    f64 m, c;
    inline __attribute__((always_inline)) auto operator()(__mmask16 k, const S* p) const {
        const bool whole = k == 0xFFFF;
#if ZOT_EMULATED_AVX512
        if (whole) {
            __m256d r[4];
            four(p, r);
            if constexpr (std::is_same_v<D, f32>) {
                const auto pair = [](__m256d a, __m256d b) {
                    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(a)), _mm256_cvtpd_ps(b), 1);
                };
                return Halves{pair(r[0], r[1]), pair(r[2], r[3])};
            } else {
                return D16{zot_emu::join<__m512d>(r[0], r[1]), zot_emu::join<__m512d>(r[2], r[3])};
            }
        }
#endif
        const __m512d two52 = _mm512_set1_pd(4503599627370496.0), mv = _mm512_set1_pd(m), cv = _mm512_set1_pd(c);
        const D16 r{_mm512_fmadd_pd(placed(p, __mmask8(k), whole, two52), mv, cv),
                    _mm512_fmadd_pd(placed(p + 8, __mmask8(k >> 8), whole, two52), mv, cv)};
        if constexpr (std::is_same_v<D, f32>) return Halves{_mm512_cvtpd_ps(r.lo), _mm512_cvtpd_ps(r.hi)};
        else return r;
    }
#if ZOT_EMULATED_AVX512
    // The portable build's whole steps four elements at a time, each four elements' 64-bit lanes
    // taken by one in-lane byte shuffle (elements 4j, 4j+1 in the low lane, 4j+2, 4j+3 in the high
    // one), then placed and scaled. 16-bit elements: 16 bytes loaded into both 128-bit lanes, each
    // element's bytes put at the low end of a 64-bit lane and 2^52 added. Bytes: each eight
    // elements' 8 bytes loaded into both lanes beside the two high bytes of 2^52 (0x30, 0x43 at
    // bytes 8 and 9), which the shuffle puts above the element: the lane is 2^52 + v as it comes.
    inline __attribute__((always_inline)) void four(const S* p, __m256d* r) const {
        const __m256d mq = _mm256_set1_pd(m), cq = _mm256_set1_pd(c);
        constexpr int E = int(sizeof(S));
        // The shuffle control of elements e ... e + 3 of a 16-byte lane.
        const auto pick = [](int e) {
            const auto lane = [](int i) { return s64(E == 1 ? 0x0908808080808000ull | u64(i) : 0x8080808080800000ull | u64(0x101 * 2 * i + 0x100)); };
            return _mm256_setr_epi64x(lane(e), lane(e + 1), lane(e + 2), lane(e + 3));
        };
        if constexpr (E == 1) {
            const __m256i high = _mm256_set1_epi64x(0x4330);
            for (int h = 0; h < 2; ++h) {
                const __m256i u = _mm256_blend_epi32(_mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8 * h))), high, 0xCC);
                for (int k = 0; k < 2; ++k) r[2 * h + k] = _mm256_fmadd_pd(_mm256_castsi256_pd(_mm256_shuffle_epi8(u, pick(4 * k))), mq, cq);
            }
        } else {
            const __m256i b52 = _mm256_set1_epi64x(0x4330000000000000ll);  // the bits of 2^52
            __m256i v[2];
            for (int h = 0; h < 2; ++h) v[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + h));
            for (int j = 0; j < 4; ++j) {
                const __m256i q = _mm256_shuffle_epi8(v[j / 2], pick(4 * (j % 2)));
                r[j] = _mm256_fmadd_pd(_mm256_castsi256_pd(_mm256_add_epi64(q, b52)), mq, cq);
            }
        }
    }
    // Bytes into floats where split_exact holds: s = v * sh + sa, then v * sl + s, two
    // single-precision multiply-adds in place of the double steps and their narrowings, which
    // give each of the 256 results those steps give and raise, for each, what they raise. The
    // other pairs hold none of it.
    struct Split {
        f32 sh = 0.0f, sl = 0.0f, sa = 0.0f;
        bool on = false;
    };
    struct NoSplit {};
    [[no_unique_address]] std::conditional_t<sizeof(S) == 1 && std::is_same_v<D, f32>, Split, NoSplit> split{};
#endif
};

template <class S, class D>
constexpr bool kBiased = std::is_unsigned_v<S> && sizeof(S) <= 2 && std::is_floating_point_v<D>;

// Whether c = aVal - 2^52 mVal is exact: both constants finite and not zero, denormal inputs not
// treated as zero (which would drop mVal but not c), and |aVal| <= 2^51 |mVal|, so that c lies
// within a factor of 2 of -2^52 mVal (exact by scaling) and c + 2^52 mVal is exact in any mode: it
// gives back aVal exactly when c is exact, and something else when not.
inline bool biased_exact(f64 mv, f64 av, f64& c) {
    if ((_mm_getcsr() & kMxcsrDaz) || !std::isfinite(mv) || !std::isfinite(av) || mv == 0.0 || av == 0.0) return false;
    const f64 b = std::ldexp(mv, 52);
    if (!std::isfinite(b) || !(std::fabs(av) <= 0.5 * std::fabs(b))) return false;
    c = av - b;
    return c + b == av;
}

// For the 256 bytes v, in the rounding and flush modes of csr: the bits of AccBiased's double
// step 2^52 + v times mVal plus c (kPlaced), or of Acc's v times mVal plus c (c is then aVal), into
// z, and of the split form's steps, s = v * sh + sa into s and v * sl + s into q; with r, also the
// narrowed double steps' bits. The constants are taken after MXCSR is written and the results
// stored before the caller writes it again.
template <bool kPlaced>
__attribute__((noinline)) void split_tables(u32 csr, f64 m, f64 c, f32 sh, f32 sl, f32 sa, u64* z, u32* s, u32* q, u32* r) {
    _mm_setcsr(csr);
    asm volatile("" : "+x"(m), "+x"(c), "+x"(sh), "+x"(sl), "+x"(sa) : : "memory");
    const __m256d mq = _mm256_set1_pd(m), cq = _mm256_set1_pd(c);
    const __m256 hq = _mm256_set1_ps(sh), lq = _mm256_set1_ps(sl), aq = _mm256_set1_ps(sa);
    for (int v = 0; v < 256; v += 8) {
        const __m256i iv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        for (int j = 0; j < 2; ++j) {
            const __m128i h = j ? _mm256_extracti128_si256(iv, 1) : _mm256_castsi256_si128(iv);
            __m256d x;
            if constexpr (kPlaced) x = _mm256_castsi256_pd(_mm256_add_epi64(_mm256_cvtepu32_epi64(h), _mm256_set1_epi64x(0x4330000000000000ll)));  // 2^52 + v
            else x = _mm256_cvtepi32_pd(h);
            const __m256d zv = _mm256_fmadd_pd(x, mq, cq);
            _mm256_storeu_pd(reinterpret_cast<f64*>(z + v + 4 * j), zv);
            if (r) _mm_storeu_ps(reinterpret_cast<f32*>(r + v + 4 * j), _mm256_cvtpd_ps(zv));
        }
        const __m256 x = _mm256_cvtepi32_ps(iv);
        const __m256 sv = _mm256_fmadd_ps(x, hq, aq);
        _mm256_storeu_ps(reinterpret_cast<f32*>(s + v), sv);
        _mm256_storeu_ps(reinterpret_cast<f32*>(q + v), _mm256_fmadd_ps(x, lq, sv));
    }
    asm volatile("" : : : "memory");
}

// Whether the split form gives the call's results and flags for bytes into floats: of AccBiased's
// steps (kPlaced, c biased_exact's) or of Acc's (c is aVal). With 2^-40 <= |mVal|, |aVal| <= 2^40
// no step of either form overflows, meets a denormal operand or gives a result below 2^-116 other
// than zero (every operand's last place is 2^-116 or above), so the only flag either raises is
// precision; Acc's steps take an addend of zero too, where every result is v times mVal, zero or
// 2^-40 and above, and the split form's remainder sl is zero or 2^-92 and above. Then, for every
// byte v:
// - the split form's result in the caller's modes has the bits of the double steps' result;
// - the double steps raise precision exactly when the double step is inexact (its results
//   rounded up and down differ as numbers: an exact zero may take either sign) or its narrowing
//   is (the float differs from the double), and the split form exactly when one of its steps is
//   inexact (an exact step gives its value in every rounding, so the second step's operands are
//   then the same in the three modes).
// Every pixel then gets its byte's result, with precision raised as the double steps raise it.
// sh is mVal as a float cut to 16 significant bits (v * sh + sa is then often exact) and sl the
// float nearest the remainder; aVal must be a float. The work runs with every exception masked,
// and MXCSR is put back as it was after biased_exact: the flags raised here are dropped. Its
// tables of the 256 values' steps take some 13 KB of stack, once a call.
template <bool kPlaced>
inline bool split_exact(f64 mv, f64 av, f64 c, f32& sh, f32& sl, f32& sa) {
    const u32 before = _mm_getcsr();
    _mm_setcsr(before | kMxcsrMasks);  // the work here traps on no flag the caller has unmasked
    f64 m = mv, a = av;
    asm volatile("" : "+x"(m), "+x"(a));
    const f64 lo = 0x1p-40, hi = 0x1p40;
    bool ok = std::fabs(m) >= lo && std::fabs(m) <= hi && ((!kPlaced && a == 0.0) || (std::fabs(a) >= lo && std::fabs(a) <= hi));
    if (ok) {
        sa = f32(a);
        sh = bits<f32>(bits<u32>(f32(m)) & 0xFFFFFF00u);
        sl = f32(m - f64(sh));
        ok = f64(sa) == a;
    }
    if (ok) {
        alignas(32) u64 z[3][256];
        alignas(32) u32 s[3][256], q[3][256], r[256];
        const u32 ctl = (before | kMxcsrMasks) & ~u32(kMxcsrFlags | kMxcsrRounding);
        const auto at = [](const auto* t, int v) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(t + v)); };
        // Lanes of all ones where a byte fails: other bits (tested first, as most refused
        // constants fail there), or precision raised by one form only.
        __m256i bad = _mm256_setzero_si256();
        split_tables<kPlaced>(ctl | (before & kMxcsrRounding), m, c, sh, sl, sa, z[0], s[0], q[0], r);
        for (int v = 0; v < 256; v += 8) bad = _mm256_or_si256(bad, _mm256_xor_si256(at(r, v), at(q[0], v)));
        if (!_mm256_testz_si256(bad, bad)) {
            _mm_setcsr(before);
            return false;
        }
        split_tables<kPlaced>(ctl | kMxcsrRoundUp, m, c, sh, sl, sa, z[1], s[1], q[1], nullptr);
        split_tables<kPlaced>(ctl | kMxcsrRoundDown, m, c, sh, sl, sa, z[2], s[2], q[2], nullptr);
        for (int v = 0; v < 256; v += 8) {
            // The double steps' exactness, two registers of four 64-bit lanes put in eight 32-bit ones.
            __m256i e[2];
            for (int j = 0; j < 2; ++j) {
                const __m256i zj = at(z[0], v + 4 * j);
                const __m256i back = _mm256_castpd_si256(_mm256_cvtps_pd(_mm_load_ps(reinterpret_cast<const f32*>(r + v + 4 * j))));
                const __m256d up = _mm256_castsi256_pd(at(z[1], v + 4 * j)), down = _mm256_castsi256_pd(at(z[2], v + 4 * j));
                e[j] = _mm256_and_si256(_mm256_castpd_si256(_mm256_cmp_pd(up, down, _CMP_EQ_OQ)), _mm256_cmpeq_epi64(back, zj));
            }
            const __m256i exact32 = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(e[0]), _mm256_castsi256_ps(e[1]), 0x88)), 0xD8);
            const auto same = [&](const u32* t1, const u32* t2) {
                return _mm256_castps_si256(_mm256_cmp_ps(_mm256_castsi256_ps(at(t1, v)), _mm256_castsi256_ps(at(t2, v)), _CMP_EQ_OQ));
            };
            const __m256i split = _mm256_and_si256(same(s[1], s[2]), same(q[1], q[2]));
            bad = _mm256_or_si256(bad, _mm256_xor_si256(exact32, split));
        }
        ok = _mm256_testz_si256(bad, bad);
    }
    asm volatile("" : "+r"(ok) : : "memory");
    _mm_setcsr(before);
    return ok;
}

// The split form as a step of 16 bytes into floats (the AVX-512 build's rows): s = v * sh + sa,
// then v * sl + s, where split_exact holds. Lanes outside the mask take v = 0, as the double
// steps' masked lanes do, and raise what those raise.
struct SplitBytes {
    using Dst = f32;
    static constexpr int kBlock = 16;
    f32 sh, sl, sa;
    inline __attribute__((always_inline)) __m512 operator()(Mask<kBlock> m, const u8* p) const {
        const __m512 x = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
        return _mm512_fmadd_ps(x, _mm512_set1_ps(sl), _mm512_fmadd_ps(x, _mm512_set1_ps(sh), _mm512_set1_ps(sa)));
    }
};

// Results within 2^30 in a rounding mode other than toward zero: adding 1.5 * 2^52 rounds the
// double result to an integer in the caller's mode (the sum's unit in the last place is 1, and the
// addend is even, so ties go the same way) and leaves it, in two's complement, in the low 32 bits
// of the sum: the integer the conversion instruction gives, without clamping. Integer sources are
// within the bound over their whole range; a float source is when |v| <= xmax, and a step holding
// any other value (NaN and infinities included) is computed by Acc.
template <class S, class D>
struct AccNear {
    f64 m, a;
    f32 xmax;
    inline __attribute__((always_inline)) __m512i operator()(const S* p, __mmask16 k) const {
        if constexpr (std::is_same_v<S, f32>) {
            const __m512 v = _mm512_abs_ps(_mm512_maskz_loadu_ps(k, p));
            if (__builtin_expect(_mm512_cmp_ps_mask(v, _mm512_set1_ps(xmax), _CMP_LE_OQ) != 0xFFFF, 0)) return Acc<S, D>{m, a}(p, k);
        }
        const D16 x = widen_d(p, k);
        const __m512d mv = _mm512_set1_pd(m), av = _mm512_set1_pd(a), magic = _mm512_set1_pd(6755399441055744.0);
        const __m512i lo = _mm512_castpd_si512(_mm512_add_pd(_mm512_fmadd_pd(x.lo, mv, av), magic));
        const __m512i hi = _mm512_castpd_si512(_mm512_add_pd(_mm512_fmadd_pd(x.hi, mv, av), magic));
        if constexpr (!kPlacedSmall) return join(_mm512_cvtepi64_epi32(lo), _mm512_cvtepi64_epi32(hi));
        return _mm512_permutex2var_epi32(lo, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), hi);
    }
};

// Whether AccNear gives the precise results of a call, and the float sources' xmax: an integer
// destination, rounding other than toward zero, denormal inputs not treated as zero, and
// |v * mVal + aVal| below 2^30 (with a margin for the bound's own rounding) for every integer source
// v, or for every float source up to xmax (the largest float whose product with |mVal| stays
// below 2^30 - |aVal|).
template <class S, class D>
constexpr bool kNear = std::is_integral_v<D> && (std::is_integral_v<S> || std::is_same_v<S, f32>);

template <class S, class D>
inline bool near_exact(f64 mv, f64 av, f32& xmax) {
    xmax = 0.0f;
    {
        const unsigned csr = _mm_getcsr();
        if ((csr & kMxcsrRounding) == kMxcsrRoundZero || (csr & kMxcsrDaz)) return false;
        constexpr f64 limit = 1073741824.0 * (1.0 - 1e-12);  // rounded to nearest when compiled
        if constexpr (std::is_integral_v<S>) {
            const f64 vmax = std::max(std::fabs(f64(std::numeric_limits<S>::min())), f64(std::numeric_limits<S>::max()));
            return vmax * std::fabs(mv) + std::fabs(av) < limit;
        } else {
            if (!(std::fabs(av) < 0.5 * limit) || !std::isfinite(mv)) return false;
            const f64 x = mv == 0.0 ? f64(FLT_MAX) : std::min((limit - std::fabs(av)) / std::fabs(mv), f64(FLT_MAX));
            xmax = f32(x);
            if (f64(xmax) > x) xmax = std::nextafter(xmax, 0.0f);
            return true;
        }
    }
}

// Float sources into integers under round-to-nearest, in single precision where that provably gives
// the precise result. Let p = v * mVal + aVal exactly and z = p rounded to double (the fused
// multiply-add of AccNear and Acc); the precise result is rint(z), saturated, for |z| < 2^30. Here
// y = v * m1 + a1 rounded to float, m1 and a1 the constants rounded to float, and
//   |y - z| <= |y - (v m1 + a1)| + |v| |m1 - mVal| + |a1 - aVal| + |p - z|
//            <= 2^-24 (|v| |m1| + |a1|) + 2^-126 + |v| |m1 - mVal| + |a1 - aVal| + 2^-53 (|v| |mVal| + |aVal|) + 2^-1074
//            <= |v| c1 + c0 =: E(v),
// the float's half unit in the last place (2^-126 for a result flushed to zero or subnormal) and
// the double's; c0 holds 2^-120, which also covers a subnormal value below flushed to zero. Let
// r = y - rint(y), exact. Whenever |r| + E(v) < 0.5, |z - rint(y)| <= |z - y| + |r| < 0.5, so
// rint(y) is the integer nearest z: rint(z), whatever z's own ties.
//   16-bit and 32-bit destinations: a lane passes when the sum |r| + |v| c1 is below
// k <= 0.5 - c0. A passing lane has |v| |m1| < 2^23 (c1 >= 2^-24 |m1|), so |y| < 2^23 + 2^29
// (|aVal| < 2^29) and the conversion of y is exact.
//   8-bit destinations take y = v * m1 + a1 with a1 = aVal + 1/2 rounded to float instead, which
// approximates z + 1/2 within E(v) (c0 computed for aVal + 1/2), and E(v) <= b |y| + g for every
// finite v (|v| <= (|y| + 2^-126) / ((1 - 2^-24) |m1|) + |a1| / |m1|). A lane passes when |r| > k >=
// b Y + g: for |y| <= Y, z + 1/2 lies strictly between the integers around y, so it is no tie and
// rint(z) = floor(z + 1/2) = floor(y); for |y| > Y, |z| >= |y| (1 - b) - g - 1 > Y (1 - b) - g - 1
// >= 257 with z of y's sign, so both saturate alike. A |y| of 2^23 or more (infinite included) is
// an integer, r is 0 and the lane fails, so the conversion of y is exact.
//   y is NaN exactly when z is: a NaN source, or an infinite one times a zero factor (the path is
// not taken when m1 is zero for a factor other than zero). Both then give the lower bound (the
// conversion's 0x80000000 saturates to it), so such a lane is right whether it passes or not.
// Infinite sources fail (|v| c1 is infinite, or y is). A step of 64 bytes of results passes when
// every lane of every register does: its registers' largest sum or smallest |r|, lane by lane (a
// NaN there gives way to the other register's number, whose lane is still tested). A failing step
// is computed whole by AccNear, so every bit is the precise one.
//   The lanes are computed in MXCSR's rounding (nearest, which the path requires) with plain
// operations, in both builds: they raise their operations' flags (denormal for a denormal source
// with DAZ off, precision, invalid for an infinite or NaN y), which embedded roundings would
// suppress, so that a call raises the same flags in either build; in the portable build embedded
// roundings, reduction and range also test every operand for special values first (over twenty
// times the time of the step). r is y less y rounded (NaN for an infinite y), the sum is rounded
// to nearest (the rounding is monotone and k a float, so a sum below k is a real number below k),
// and the registers are combined so that a NaN fails: the largest sum by the bits (non-negative,
// NaN above every number), the smallest |r| with a NaN taken as 0.

//   Constants that are floats (m1 = mVal, a1 = aVal) into 16-bit destinations need no bound: y is
// p rounded to float, z p rounded to double. Let |y| < 2^22 and n = rint(y): n - 1/2 and n + 1/2 are
// floats, so as rounding is monotone p lies strictly between them unless y is one of them; z then lies between
// them too, and is neither, since a double within half a double ulp of a half-integer rounds to it
// as a float. So rint(z) = n unless |r| = 1/2. y is first brought to at most 2^22, NaN kept (the
// minimum takes y's NaN): a larger y is an integer or saturates, as z does, and -2^22 or less gives
// the lower bound, as z does. A lane passes when |r| < k = 1/2.
template <class D, bool Exact = false>
struct NearF32 {
    using Dst = D;
    static constexpr int kBlock = sizeof(D) == 4 ? 16 : int(64 / sizeof(D));
    static constexpr int kGroups = kBlock / 16;
    static_assert(!Exact || sizeof(D) == 2);
    f32 m1, a1, c1, k;
    AccNear<f32, D> precise;
#if ZOT_EMULATED_AVX512
    s32 k2 = 0;  // unsigned bytes: the bits of the largest float below 1 - k
#endif
    inline __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const f32* p) const {
#if ZOT_EMULATED_AVX512
        if constexpr (kGroups > 1) {
            if (m == all_lanes<kBlock>()) return whole(p);
        }
#else
        if constexpr (sizeof(D) == 1) return bytes(m, p);
#endif
        return any(m, p);
    }

#if !ZOT_EMULATED_AVX512
    // 8-bit destinations, the AVX-512 build: any's lanes with the multiply-add as plain as there,
    // and the rest under suppressed exceptions: r by the reduction to nearest, floor(y) by the
    // conversion rounding down, the test by a compare into the mask of every lane so far, which
    // a NaN fails (where the range of the earlier form gave way to the other register's
    // number). Its elements and decision are any's: the same y, r = y - rint(y) exactly, the
    // same integers (0x80000000 for a NaN or a y beyond the range), and a step passes when every
    // |r| of every lane is a number above k, which is when any's smallest max(|r|, 0) is.
    //   Flags: the multiply-add raises what any's does. A passing step has every y finite, no
    // integer and below 2^23 in magnitude, and normal (|y| >= |r| > k, a normal float): any's
    // other operations raise nothing there (its subtraction is exact, with operands and result
    // neither denormal nor tiny; its conversion is of an integer within range; its maximum and
    // minimum meet no NaN and no denormal). A failing step is computed again by any, which
    // raises its flags and gives its elements, the multiply-add's flags being raised already.
    // So elements and flags are any's, step by step.
    inline __attribute__((always_inline)) __m512i bytes(Mask<kBlock> m, const f32* p) const {
        constexpr int kNoExc = _MM_FROUND_NO_EXC;
        __m512i w[kGroups];
        __mmask16 pass = 0xFFFF;
        for (int g = 0; g < kGroups; ++g) {
            const __m512 x = _mm512_maskz_loadu_ps(__mmask16(u64(m) >> (16 * g)), p + 16 * g);
            const __m512 y = _mm512_fmadd_ps(x, _mm512_set1_ps(m1), _mm512_set1_ps(a1));
            const __m512 r = _mm512_reduce_round_ps(y, _MM_FROUND_TO_NEAREST_INT, kNoExc);
            w[g] = _mm512_cvt_roundps_epi32(y, _MM_FROUND_TO_NEG_INF | kNoExc);
            pass = _mm512_mask_cmp_round_ps_mask(pass, _mm512_abs_ps(r), _mm512_set1_ps(k), _CMP_GT_OQ, kNoExc);
        }
        if (__builtin_expect(pass != 0xFFFF, 0)) return again(m, p);
        return engine::pack_groups<D>(w);
    }
    __attribute__((noinline)) __m512i again(Mask<kBlock> m, const f32* p) const { return any(m, p); }
#endif

#if ZOT_EMULATED_AVX512
    // A whole step of the portable build in 256-bit registers: the lanes of `any` below (its plain
    // operations, in the same order; unsigned bytes by the equivalent form in `lanes`), the test of
    // its two halves, and the packing of pack_lanes8. The 512-bit form held each value as two
    // halves in memory and put the packs in order with two-register permutes. A step that fails
    // the test is computed again by `any`, whole.
    inline __attribute__((always_inline)) __m512i whole(const f32* p) const {
        __m256i w[2 * kGroups];
        if (__builtin_expect(!lanes(p, w), 0)) return redo(p);
        return packed(w);
    }
    // The two 32-byte halves of a whole step's results, and whether every lane passed the test
    // (the halves are then the step's results; otherwise redo gives them).
    template <bool kClear = true>
    inline __attribute__((always_inline)) bool fast(const f32* p, __m256i& lo, __m256i& hi) const {
        __m256i w[2 * kGroups];
        const bool pass = lanes<kClear>(p, w);
        halves(w, lo, hi);
        return pass;
    }
    // y - t for t = y rounded to an integer, as -(t * 1) + y (16-bit destinations): exact, so the
    // subtraction's bits and flags (invalid for an infinite y, denormal for a denormal one, nothing
    // else). The multiply-add runs on other pipes than the minimum, the rounding and the
    // conversion, which bound the step.
    static inline __attribute__((always_inline)) __m256 less(__m256 y, __m256 t) {
        return _mm256_fnmadd_ps(t, _mm256_set1_ps(1.0f), y);
    }
    // The 32-bit lanes of a whole step, and whether every lane passed the test. Unsigned bytes
    // without kClear test the bits of f as they are, sign included, as signed integers: a step then
    // passes when every lane's bits lie above k's and at most at k2's, which holds only where f is
    // +0 or above, so that f = |f| and the step passes the test of |f| too. A step that does not
    // pass (among them every step holding a negative y) may still pass the test of |f|. The
    // operations that raise flags are the same in both forms.
    template <bool kClear = true>
    inline __attribute__((always_inline)) bool lanes(const f32* p, __m256i* w) const {
        constexpr bool kFloor = sizeof(D) == 1;
        const __m256 mv = _mm256_set1_ps(m1), av = _mm256_set1_ps(a1);
        const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        if constexpr (kFloor && std::is_unsigned_v<D>) {
            // Unsigned bytes from t = y rounded toward zero: t and floor(y) differ only below 0,
            // where both saturate to 0, and f = y - t is exact (as y - rn is). A lane whose y is
            // finite lies farther than k from every integer exactly when k < |f| < 1 - k, tested
            // by the bits of |f| against k's and k2's, the largest float below 1 - k (a NaN f,
            // from a NaN or infinite y, fails; |y| >= 2^23 gives f = 0, which fails). The
            // subtraction and the conversion raise what they did from y - rn and floor(y)
            // (invalid for an infinite y, a NaN y or one beyond 2^31; denormal for a denormal
            // y), which covers what the float minimum and maximum of |r| raised.
            // The least and largest bits of f over the step, from its first register's.
            __m256i lo, hi;
            for (int j = 0; j < 2 * kGroups; ++j) {
                const __m256 y = _mm256_fmadd_ps(_mm256_loadu_ps(p + 8 * j), mv, av);
                const __m256 t = _mm256_round_ps(y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
                __m256i f = _mm256_castps_si256(_mm256_sub_ps(y, t));
                if constexpr (kClear) f = _mm256_and_si256(f, _mm256_castps_si256(sign));
                w[j] = _mm256_cvtps_epi32(t);
                lo = j == 0 ? f : _mm256_min_epi32(lo, f);
                hi = j == 0 ? f : _mm256_max_epi32(hi, f);
            }
            // Without kClear lo may be negative, and k - lo may overflow: lo is compared instead.
            // Where lo lies above k (positive), hi >= lo and hi - (k2 + 1) does not overflow.
            const __m256i above = kClear ? _mm256_sub_epi32(_mm256_set1_epi32(bits<s32>(k)), lo)
                                          : _mm256_cmpgt_epi32(lo, _mm256_set1_epi32(bits<s32>(k)));
            const __m256i pass = _mm256_and_si256(above, _mm256_sub_epi32(hi, _mm256_set1_epi32(k2 + 1)));
            return _mm256_movemask_ps(_mm256_castsi256_ps(pass)) == 0xFF;
        } else {
            __m256 t[2];
            for (int j = 0; j < 2 * kGroups; ++j) {
                const __m256 x = _mm256_loadu_ps(p + 8 * j);
                __m256 y = _mm256_fmadd_ps(x, mv, av);
                if constexpr (Exact) y = _mm256_min_ps(_mm256_set1_ps(4194304.0f), y);
                const __m256 rn = _mm256_round_ps(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
                __m256 e = _mm256_and_ps(kFloor ? _mm256_sub_ps(y, rn) : less(y, rn), sign);
                if constexpr (kFloor) {
                    w[j] = _mm256_cvtps_epi32(_mm256_round_ps(y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
                    e = _mm256_max_ps(e, _mm256_setzero_ps());
                    t[j & 1] = j < 2 ? e : _mm256_min_ps(t[j & 1], e);
                } else {
                    if constexpr (!Exact) e = _mm256_fmadd_ps(_mm256_and_ps(x, sign), _mm256_set1_ps(c1), e);
                    w[j] = _mm256_cvtps_epi32(y);
                    t[j & 1] = j < 2 ? e : _mm256_castsi256_ps(_mm256_max_epi32(_mm256_castps_si256(t[j & 1]), _mm256_castps_si256(e)));
                }
            }
            const __m256i kb = _mm256_set1_epi32(bits<s32>(k));
            const auto gap = [&](__m256 v) {
                const __m256i b = _mm256_castps_si256(v);
                return kFloor ? _mm256_sub_epi32(kb, b) : _mm256_sub_epi32(b, kb);
            };
            if constexpr (!kFloor) {
                // The larger of the two registers' bits as signed integers, then one test: a step
                // passes as when both are tested (no difference with k overflows).
                const __m256i top = _mm256_max_epi32(_mm256_castps_si256(t[0]), _mm256_castps_si256(t[1]));
                return _mm256_movemask_ps(_mm256_castsi256_ps(gap(_mm256_castsi256_ps(top)))) == 0xFF;
            }
            return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(gap(t[0]), gap(t[1])))) == 0xFF;
        }
    }
    // The 32-bit lanes of a step, saturated to D in element order.
    static inline __attribute__((always_inline)) __m512i packed(const __m256i* w) { return pack_lanes8<D>(w); }
    static inline __attribute__((always_inline)) void halves(const __m256i* w, __m256i& lo, __m256i& hi) {
        const __m512i v = packed(w);
        lo = zot_emu::half<__m256i>(v, 0);
        hi = zot_emu::half<__m256i>(v, 1);
    }
    // Eight elements by AccNear's rule, each within xmax: widened to double, the fused multiply-add
    // and the addition of 1.5 * 2^52, the integers at the doubles' low halves in element order.
    static inline __attribute__((always_inline)) __m256i ints(__m256 x, __m256d mv, __m256d av, __m256d magic) {
        const auto placed = [&](__m128 h) {
            return _mm256_castpd_ps(_mm256_add_pd(_mm256_fmadd_pd(_mm256_cvtps_pd(h), mv, av), magic));
        };
        const __m256 lo = placed(_mm256_castps256_ps128(x)), hi = placed(_mm256_extractf128_ps(x, 1));
        return _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8);
    }
    // A failing step by AccNear's rule, 16 lanes at a time: the source widened to double, the fused
    // multiply-add and the addition of 1.5 * 2^52, whose low 32 bits are the integer; a group
    // holding a value beyond xmax (NaN and infinities included) by AccNear itself.
    __attribute__((noinline)) __m512i redo(const f32* p) const {
        const __m256d mv = _mm256_set1_pd(precise.m), av = _mm256_set1_pd(precise.a), magic = _mm256_set1_pd(6755399441055744.0);
        const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)), xmax = _mm256_set1_ps(precise.xmax);
        __m256i w[2 * kGroups];
        for (int g = 0; g < kGroups; ++g) {
            const f32* q = p + 16 * g;
            const __m256 x0 = _mm256_loadu_ps(q), x1 = _mm256_loadu_ps(q + 8);
            const __m256 in = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(x0, sign), xmax, _CMP_LE_OQ),
                                            _mm256_cmp_ps(_mm256_and_ps(x1, sign), xmax, _CMP_LE_OQ));
            if (_mm256_movemask_ps(in) != 0xFF) {
                const __m512i v = precise(q, 0xFFFF);
                w[2 * g] = zot_emu::half<__m256i>(v, 0);
                w[2 * g + 1] = zot_emu::half<__m256i>(v, 1);
                continue;
            }
            w[2 * g] = ints(x0, mv, av, magic);
            w[2 * g + 1] = ints(x1, mv, av, magic);
        }
        return packed(w);
    }
    // A failing step of near_rows_f32 (float constants), whose fast results q already holds: each
    // register of eight lanes tested again, and only a failing one computed by AccNear's rule in
    // double (the integers redo gives it) and stored over its results; one holding a value beyond
    // xmax (NaN and infinities included) gives the step to redo, whole. The lanes left as they are
    // hold their precise integers, and what redo would raise on them their fast step raised
    // already: denormal for a denormal source, as the multiply-add did; precision where the
    // double product or sum is inexact (the float one then is too) or no integer (then y is no
    // integer, or not the exact value), save past the cap of 2^22, where the failing register's
    // half-integer raised it in its conversion; a NaN (invalid) never passes. So the step's
    // elements and flags are redo's.
    __attribute__((noinline)) void mend(const f32* p, D* q) const {
        static_assert(Exact);
        const __m256 mf = _mm256_set1_ps(m1), af = _mm256_set1_ps(a1);
        const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)), xmax = _mm256_set1_ps(precise.xmax);
        const __m256i kb = _mm256_set1_epi32(bits<s32>(k));
        const __m256d mv = _mm256_set1_pd(precise.m), av = _mm256_set1_pd(precise.a), magic = _mm256_set1_pd(6755399441055744.0);
        for (int j = 0; j < 2 * kGroups; ++j) {
            const __m256 x = _mm256_loadu_ps(p + 8 * j);
            const __m256 y = _mm256_min_ps(_mm256_set1_ps(4194304.0f), _mm256_fmadd_ps(x, mf, af));
            const __m256 e = _mm256_and_ps(less(y, _mm256_round_ps(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)), sign);
            if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_sub_epi32(_mm256_castps_si256(e), kb))) == 0xFF) continue;
            if (_mm256_movemask_ps(_mm256_cmp_ps(_mm256_and_ps(x, sign), xmax, _CMP_LE_OQ)) != 0xFF) {
                _mm512_storeu_si512(q, redo(p));
                return;
            }
            const __m256i w = ints(x, mv, av, magic);
            const __m128i lo = _mm256_castsi256_si128(w), hi = _mm256_extracti128_si256(w, 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 8 * j), std::is_signed_v<D> ? _mm_packs_epi32(lo, hi) : _mm_packus_epi32(lo, hi));
        }
    }
#endif

    inline __attribute__((always_inline)) __m512i any(Mask<kBlock> m, const f32* p) const {
        constexpr int kNear = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
        constexpr bool kFloor = sizeof(D) == 1;
        __m512i w[kGroups];
        __m512 t;
        for (int g = 0; g < kGroups; ++g) {
            const __m512 x = _mm512_maskz_loadu_ps(__mmask16(u64(m) >> (16 * g)), p + 16 * g);
            __m512 y = _mm512_fmadd_ps(x, _mm512_set1_ps(m1), _mm512_set1_ps(a1));
            if constexpr (Exact) y = _mm512_min_ps(_mm512_set1_ps(4194304.0f), y);
            __m512 e = _mm512_abs_ps(_mm512_sub_ps(y, _mm512_roundscale_ps(y, kNear)));
            if constexpr (kFloor) {
                w[g] = _mm512_cvtps_epi32(_mm512_roundscale_ps(y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
                e = _mm512_max_ps(e, _mm512_setzero_ps());  // NaN gives 0
                t = g == 0 ? e : _mm512_min_ps(t, e);
            } else {
                if constexpr (!Exact) e = _mm512_fmadd_ps(_mm512_abs_ps(x), _mm512_set1_ps(c1), e);
                w[g] = _mm512_cvtps_epi32(y);
                t = g == 0 ? e : _mm512_castsi512_ps(_mm512_max_epi32(_mm512_castps_si512(t), _mm512_castps_si512(e)));
            }
        }
        // By the bits: t - k, or k - t, is negative where the lane passes.
        const __m512i tb = _mm512_castps_si512(t), kb = _mm512_set1_epi32(bits<s32>(k));
        const __mmask16 pass = _mm512_movepi32_mask(kFloor ? _mm512_sub_epi32(kb, tb) : _mm512_sub_epi32(tb, kb));
        if (__builtin_expect(pass != 0xFFFF, 0)) {
            // Read again rather than kept: the sources are dead after y in the common case.
            const f32* q = p;
            asm("" : "+r"(q));
            for (int g = 0; g < kGroups; ++g) w[g] = precise(q + 16 * g, __mmask16(u64(m) >> (16 * g)));
        }
        if constexpr (kGroups == 1) return w[0];
        else return engine::pack_groups<D>(w);
    }
};

// The constants of NearF32 when the call rounds to nearest and AccNear applies (which bounds |aVal|
// below 2^29). Sums and products are computed in double and widened by 2^-20 over their few
// roundings (aVal + 1/2 by 2^-53 (|aVal| + 1) more); c1 is rounded up to float, and k down (0.5 - k
// is then exact, k lying in [0.25, 0.5]) or, for 8-bit destinations, up.
template <class D>
inline bool near_f32(f64 mv, f64 av, f32 xmax, NearF32<D>& op) {
    if ((_mm_getcsr() & kMxcsrRounding) != kMxcsrRoundNearest || !(std::fabs(mv) <= FLT_MAX)) return false;
    constexpr bool kHalf = sizeof(D) == 1;
    const f64 ah = kHalf ? av + 0.5 : av;
    const f32 m1 = f32(mv), a1 = f32(ah);
    if (m1 == 0.0f && mv != 0.0) return false;
    const f64 margin = 1.0 + std::ldexp(1.0, -20);
    const f64 c1 = (std::ldexp(std::fabs(f64(m1)), -24) + std::fabs(f64(m1) - mv) + std::ldexp(std::fabs(mv), -53)) * margin;
    const f64 c0 = (std::ldexp(std::fabs(f64(a1)), -24) + std::fabs(f64(a1) - ah) + std::ldexp(std::fabs(av), -53) +
                    (kHalf ? std::ldexp(std::fabs(av) + 1.0, -53) : 0.0) + std::ldexp(1.0, -120)) * margin;
    f64 e = c0;  // what k must leave: the largest E(v) of a passing lane
    if constexpr (kHalf) {
        if (!(std::fabs(m1) >= FLT_MIN)) return false;
        const f64 big = 1024.0;  // Y
        const f64 b = c1 / ((1.0 - std::ldexp(1.0, -24)) * std::fabs(f64(m1))) * margin;
        const f64 g = (b * std::ldexp(1.0, -126) + c1 * std::fabs(f64(a1)) / std::fabs(f64(m1)) * margin + c0) * margin;
        if (!(b < 0.5) || !(big * (1.0 - b) - g * margin - 1.0 >= 258.0)) return false;
        e = (b * big + g) * margin;
    } else if (!(c1 <= 1.0)) {
        return false;
    }
    if (!(e < 0.25)) return false;
    f32 c1f = f32(c1), kf = f32(kHalf ? e : 0.5 - e);
    if (f64(c1f) < c1) c1f = std::nextafter(c1f, INFINITY);
    if (kHalf) {
        if (f64(kf) < e) kf = std::nextafter(kf, INFINITY);
    } else {
        while (0.5 - f64(kf) < e) kf = std::nextafter(kf, 0.0f);
    }
    op = NearF32<D>{m1, a1, c1f, kf, AccNear<f32, D>{mv, av, xmax}};
#if ZOT_EMULATED_AVX512
    if constexpr (kHalf && std::is_unsigned_v<D>) {
        f32 k2 = f32(1.0 - f64(kf));  // 1 - k is exact in double
        while (f64(k2) >= 1.0 - f64(kf)) k2 = std::nextafter(k2, 0.0f);
        op.k2 = bits<s32>(k2);
    }
#endif
    return true;
}

template <class T>
inline Lanes<T> blend(__mmask16 k, const Lanes<T>& a, const Lanes<T>& b) {
    if constexpr (std::is_same_v<T, f64>) return D16{_mm512_mask_blend_pd(__mmask8(k), a.lo, b.lo), _mm512_mask_blend_pd(__mmask8(k >> 8), a.hi, b.hi)};
    else if constexpr (std::is_same_v<T, f32>) return _mm512_mask_blend_ps(k, a, b);
    else return _mm512_mask_blend_epi32(k, a, b);
}

template <class S, class D>
struct Fst {
    f32 m, a;
    f64 md, ad;  // the constants in double precision, for 64f sources beyond the float range
    Lanes<D> operator()(const S* p, __mmask16 k) const {
        __m512 x;
        __mmask16 wide = 0;
        if constexpr (std::is_same_v<S, f64>) {
            const D16 v = load_f64(p, k);
            x = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(v.lo)), _mm512_cvtpd_ps(v.hi), 1);
            const __m512d fmax = _mm512_set1_pd(FLT_MAX), inf = _mm512_set1_pd(INFINITY);
            const __m512d alo = _mm512_abs_pd(v.lo), ahi = _mm512_abs_pd(v.hi);
            wide = __mmask16(_mm512_cmp_pd_mask(alo, fmax, _CMP_GT_OQ) & _mm512_cmp_pd_mask(alo, inf, _CMP_LT_OQ)) |
                   __mmask16(__mmask16(_mm512_cmp_pd_mask(ahi, fmax, _CMP_GT_OQ) & _mm512_cmp_pd_mask(ahi, inf, _CMP_LT_OQ)) << 8);
        } else if constexpr (std::is_same_v<S, f32>) {
            x = load_f32(p, k);
        } else {
            x = _mm512_cvtepi32_ps(load_i32(p, k));
        }
#if ZOT_EMULATED_AVX512
        // 32f into 32f and 64f: where NaNs meet, the factor's, as whole steps of this build's rows
        // kept it (the order stated, so that the last, masked step keeps it too). Into 32f only
        // the halves a stored lane reaches are computed, into 64f both, as the compiler had (the
        // flags of the lanes outside the mask stay those it raised).
        __m512 r;
        const auto half_r = [&](int h) __attribute__((always_inline)) {
            return fmadd132_first(_mm256_set1_ps(m), _mm256_set1_ps(a), zot_emu::half<__m256>(x, h));
        };
        if constexpr (std::is_same_v<S, f32> && std::is_same_v<D, f32>)
            r = on_stored_halves(k, half_r);
        else if constexpr (std::is_same_v<S, f32> && std::is_same_v<D, f64>)
            r = zot_emu::join<__m512>(half_r(0), half_r(1));
        else
            r = _mm512_fmadd_ps(x, _mm512_set1_ps(m), _mm512_set1_ps(a));
#else
        // 32f into 32f and 64f: where NaNs meet, the factor's, then the element's, then the
        // addend's, as in the portable build; into 32f a step whose stored lanes lie in its low
        // half computes that half alone, as that build does (the high half's lanes, zeros,
        // raise nothing).
        __m512 r;
        if constexpr (std::is_same_v<S, f32> && (std::is_same_v<D, f32> || std::is_same_v<D, f64>)) {
            if (std::is_same_v<D, f32> && !(k >> 8))
                r = _mm512_castps256_ps512(fmadd132_first(_mm256_set1_ps(m), _mm256_set1_ps(a), _mm512_castps512_ps256(x)));
            else
                r = fmadd132_first(_mm512_set1_ps(m), _mm512_set1_ps(a), x);
        } else if constexpr (std::is_same_v<S, f64>) {
            // 64f: the element's NaN where it meets the factor's, stated (the compiler had kept
            // it in every step; the order moved with the shape of a row's last, masked step).
            r = fmadd132_first(x, _mm512_set1_ps(a), _mm512_set1_ps(m));
        } else {
            r = _mm512_fmadd_ps(x, _mm512_set1_ps(m), _mm512_set1_ps(a));
        }
#endif
        Lanes<D> out;
        if constexpr (std::is_same_v<D, f32>) {
            out = r;
        } else if constexpr (std::is_same_v<D, f64>) {
            out = D16{_mm512_cvtps_pd(_mm512_castps512_ps256(r)),
                      _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(r), 1)))};
        } else {
#if ZOT_EMULATED_AVX512
            // By halves, the choice a blend: a compare into a mask and a masked move took some ten
            // steps a half there.
            __m256i c[2];
            for (int h = 0; h < 2; ++h) {
                const __m256 rh = zot_emu::half<__m256>(r, h);
                const __m256i v = _mm256_cvtps_epi32(_mm256_max_ps(rh, _mm256_set1_ps(f32(lower_bound<D>()))));
                const __m256 big = _mm256_cmp_ps(rh, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ);
                c[h] = _mm256_blendv_epi8(v, _mm256_set1_epi32(0x7FFFFFFF), _mm256_castps_si256(big));
            }
            out = zot_emu::join<__m512i>(c[0], c[1]);
#else
            __m512i c = _mm512_cvtps_epi32(_mm512_max_ps(r, _mm512_set1_ps(f32(lower_bound<D>()))));
            const __mmask16 big = _mm512_cmp_ps_mask(r, _mm512_set1_ps(2147483648.0f), _CMP_GE_OQ);
            c = _mm512_mask_mov_epi32(c, big, _mm512_set1_epi32(0x7FFFFFFF));
            out = c;
#endif
        }
        if constexpr (std::is_same_v<S, f64>) {
            if (wide) out = blend<D>(wide, out, Acc<S, D>{md, ad}(p, k));
        }
        return out;
    }
#if ZOT_EMULATED_AVX512
    // Eight elements of a float or 8-bit or 16-bit source into integer lanes with the operations
    // above, in one 256-bit register (WholeSteps); into 32f from 8-bit and 16-bit integers the
    // fused multiply-add's register itself.
    inline __attribute__((always_inline)) auto eight(const S* p) const {
        static_assert(std::is_integral_v<D> || std::is_same_v<D, f32>);
        const __m256 r = product8(p);
        if constexpr (std::is_same_v<D, f32>) {
            return r;
        } else {
            const __m256i v = _mm256_cvtps_epi32(_mm256_max_ps(r, _mm256_set1_ps(f32(lower_bound<D>()))));
            if constexpr (std::is_unsigned_v<D>) {
                // The lower bound 0 leaves every lane at +0 or above (the maximum gives the bound's +0
                // for -0 and NaN), so a lane at 2^31 or above, converted to 0x80000000, is the only one
                // above 2^31 - 1 as an unsigned number: the unsigned minimum gives it 2^31 - 1, as the
                // blend below does. The compare it leaves out raised nothing the maximum does not (a
                // denormal r).
                return _mm256_min_epu32(v, _mm256_set1_epi32(0x7FFFFFFF));
            }
            const __m256 big = _mm256_cmp_ps(r, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ);
            return _mm256_blendv_epi8(v, _mm256_set1_epi32(0x7FFFFFFF), _mm256_castps_si256(big));
        }
    }
    // Signed 8-bit and 16-bit destinations: eight lanes of eight() with the lower bound -2^30 and
    // without the choice of 2^31 - 1 for r of 2^31 or above. Below -2^30 both bounds are exact
    // integers that saturate to D's minimum, and the maximum raises the same flags whatever its
    // bound (invalid for a NaN r, denormal for a denormal one), so the lanes pack to the same
    // elements with the same flags; the only lane converted to 0x80000000 is one of 2^31 or above.
    inline __attribute__((always_inline)) __m256i eight_signed(const S* p) const {
        static_assert(std::is_integral_v<D> && std::is_signed_v<D> && sizeof(D) <= 2);
        return _mm256_cvtps_epi32(_mm256_max_ps(product8(p), _mm256_set1_ps(-1073741824.0f)));
    }
    // v * m + a of eight elements p[0..7] of a float or 8-bit or 16-bit source.
    inline __attribute__((always_inline)) __m256 product8(const S* p) const {
        static_assert((std::is_integral_v<D> && std::is_same_v<S, f32>) || (std::is_integral_v<S> && sizeof(S) <= 2));
        __m256 x;
        if constexpr (std::is_same_v<S, f32>) {
            x = _mm256_loadu_ps(p);
        } else {
            const __m128i v = sizeof(S) == 1 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m256i q;
            if constexpr (sizeof(S) == 1) q = std::is_signed_v<S> ? _mm256_cvtepi8_epi32(v) : _mm256_cvtepu8_epi32(v);
            else q = std::is_signed_v<S> ? _mm256_cvtepi16_epi32(v) : _mm256_cvtepu16_epi32(v);
            x = _mm256_cvtepi32_ps(q);
        }
        return _mm256_fmadd_ps(x, _mm256_set1_ps(m), _mm256_set1_ps(a));
    }
#endif
};

#if ZOT_EMULATED_AVX512
// Fst into signed 8-bit and 16-bit destinations, the portable build's steps: a masked step as
// WholeSteps runs it; a whole step by eight_signed, the smallest lane kept as it goes, and only a
// step holding 0x80000000 (a lane of 2^31 or above) gives those lanes 2^31 - 1, as the compare and
// the blend of eight() do for every register. That compare raises nothing the maximum before it
// does not (a denormal r; a NaN r is quiet), so leaving it out changes no flag.
template <class S, class D>
struct FstSigned {
    using Dst = D;
    static constexpr int kBlock = int(64 / sizeof(D));
    WholeSteps<S, D, Fst<S, D>> steps;
    inline __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const S* p) const {
        if (m != all_lanes<kBlock>()) return steps(m, p);
        constexpr int N = 2 * kBlock / 16;
        const __m256i top = _mm256_set1_epi32(int(0x80000000u));
        __m256i w[N], low;
        for (int j = 0; j < N; ++j) {
            w[j] = steps.op.eight_signed(p + 8 * j);
            low = j == 0 ? w[j] : _mm256_min_epi32(low, w[j]);
        }
        if (__builtin_expect(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(low, top))) != 0, 0)) {
            for (int j = 0; j < N; ++j) w[j] = _mm256_xor_si256(w[j], _mm256_cmpeq_epi32(w[j], top));
        }
        return pack_lanes8<D>(w);
    }
};

// The portable build's frame of rows taken in runs: whole steps of B elements from each row's
// start, in runs of up to 64 steps, each run by run(sr, dr, i, steps); the rest of a row, and a
// row whose destination overlaps its source, the engine's way (run_row), as a run computed again
// would read elements already stored.
template <int B, class S, class D, class Op, class Run>
__attribute__((always_inline)) inline void rows_in_runs(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h,
                                                        const Op& op, Run&& run) {
    for (s64 y = 0; y < h; ++y) {
        const S* sr = row_at(s, ss, y);
        D* dr = row_at(d, ds, y);
        const auto sa = reinterpret_cast<std::uintptr_t>(sr), da = reinterpret_cast<std::uintptr_t>(dr);
        if (da < sa + u64(n) * sizeof(S) && sa < da + u64(n) * sizeof(D)) {
            run_row(sr, dr, n, op);
            continue;
        }
        s64 i = 0;
        while (n - i >= B) {
            const s64 steps = std::min<s64>(64, (n - i) / B);
            run(sr, dr, i, steps);
            i += B * steps;
        }
        if (i < n) run_row(sr + i, dr + i, n - i, op);
    }
}

// Whether no r = x * m + a of a normal or zero float x can be a denormal, for float constants m
// and a (finite): the exact sum is a multiple of 2^g, g the lower of the last places of the product
// and of a. With a nonzero of magnitude 2^-64 or above, a nonzero sum is at least |a| / 2 where
// the product lies below |a| / 2 or above 2 |a|, and a multiple of 2^(ea - 48) or finer only
// where its exponents sum to ea - 2 or above (ea that of a), so at least 2^-112 either way; with
// a zero, |x * m| is 0 or at least 2^-126 where |m| >= 1. A rounded sum of 2^-112 or more is
// normal. A denormal x is itself an operand of the multiply-add, which then raises denormal alike.
// The constants are compared by their magnitudes' bits (a denormal one as zero under DAZ, as a
// float comparison takes it): a float comparison of a denormal raises the denormal flag, which
// the call's own steps need not raise (a multiply-add with a NaN addend does not).
inline bool bare_sums(f32 m, f32 a) {
    u32 bm, ba;
    std::memcpy(&bm, &m, 4);
    std::memcpy(&ba, &a, 4);
    bm &= 0x7FFFFFFFu;
    ba &= 0x7FFFFFFFu;
    if (_mm_getcsr() & 0x40u) {
        if (bm < 0x00800000u) bm = 0;
        if (ba < 0x00800000u) ba = 0;
    }
    const u32 kMax = 0x7F7FFFFFu, kOne = 0x3F800000u, k2m64 = 0x1F800000u;  // FLT_MAX, 1, 2^-64
    if (bm > kMax || ba > kMax) return false;
    return ba == 0 ? bm >= kOne : ba >= k2m64;
}

// The portable build's rows of FstSigned from 32f into 16s: whole steps of 32 elements from each
// row's start, in runs of up to 64 steps, by eight_signed and the packs alone, without the
// smallest lane and its test. The only lane that test mends is one converted to 0x80000000 (r of
// 2^31 or above), whose conversion raised the invalid flag; the steps raise the same flags as
// FstSigned's (the same floating-point operations on the same elements). A run is taken so while
// MXCSR holds no invalid flag and masks it, and where the flag is held after the run (a lane of
// 2^31 or above, or a NaN r, whose maximum raised it) the run is computed again by FstSigned's
// steps from MXCSR as it was before the run, which store the mended elements over it. The rest of
// a row goes the engine's way. A row whose destination overlaps its source takes the engine's
// walk, as a run computed again would read elements already stored.
//   Where no r can be a denormal (bare_sums) and MXCSR masks every exception, a run converts r
// without the maximum with -2^30. That maximum changes no word: below -2^30 both r and the bound
// saturate to -32768, and a NaN r, which the maximum turns into the bound, converts to 0x80000000,
// -32768 too. Of its flags, invalid for a NaN r the conversion raises as well, and denormal does
// not arise; what the conversion raises besides is invalid for r below -2^31 (its integers are
// then 0x80000000, as every r of 2^31 or above gives). Such a run holds the invalid flag after it
// and is computed again as above, so elements and flags are FstSigned's.
template <class D>
void signed_rows(const f32* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const FstSigned<f32, D>& caller_op) {
    using Op = FstSigned<f32, D>;
    static_assert(std::is_same_v<D, s16> && Op::kBlock == 32);
    constexpr int B = Op::kBlock;
    constexpr unsigned kInvalid = 0x1u, kInvalidMasked = 0x80u;  // MXCSR's invalid flag and mask
    const Op op = caller_op;
    const bool bare = bare_sums(op.steps.op.m, op.steps.op.a);
    rows_in_runs<B>(s, ss, d, ds, n, h, op, [&op, bare](const f32* sr, D* dr, s64 i, s64 steps) __attribute__((always_inline)) {
        asm volatile("" : : : "memory");  // the last run's stores, and its flags, before the read
        unsigned csr = _mm_getcsr();
        asm volatile("" : "+r"(csr) : : "memory");
        if ((csr & (kInvalid | kInvalidMasked)) == kInvalidMasked) {
            const auto store = [&](s64 k, const __m256i* w) __attribute__((always_inline)) {
                const __m512i v = pack_lanes8<D>(w);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + B * k), zot_emu::half<__m256i>(v, 0));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + B * k) + 1, zot_emu::half<__m256i>(v, 1));
            };
            if (bare && (csr & kMxcsrMasks) == kMxcsrMasks) {
#pragma GCC unroll 2
                for (s64 k = 0; k < steps; ++k) {
                    __m256i w[4];
                    for (int j = 0; j < 4; ++j) w[j] = _mm256_cvtps_epi32(op.steps.op.product8(sr + i + B * k + 8 * j));
                    store(k, w);
                }
            } else {
#pragma GCC unroll 2
                for (s64 k = 0; k < steps; ++k) {
                    __m256i w[4];
                    for (int j = 0; j < 4; ++j) w[j] = op.steps.op.eight_signed(sr + i + B * k + 8 * j);
                    store(k, w);
                }
            }
            asm volatile("" : : : "memory");
            unsigned after = _mm_getcsr();
            asm volatile("" : "+r"(after) : : "memory");
            if (__builtin_expect(!(after & kInvalid), 1)) return;
            _mm_setcsr(csr);
            asm volatile("" : : : "memory");
        }
        for (s64 k = 0; k < steps; ++k) {
            const __m512i v = op(all_lanes<B>(), sr + i + B * k);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + B * k), zot_emu::half<__m256i>(v, 0));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + B * k) + 1, zot_emu::half<__m256i>(v, 1));
        }
    });
}
#endif

#ifdef ZOT_EMULATED_AVX512
// Bytes of S into D as y = v * m + a in single precision, converted in the current mode and
// saturated by the packs: 32 elements a step, as the look-up's turns (all read before any is
// written), eight a register.
template <class S, class D>
struct BytesFma {
    static constexpr int kBlock = 32;
    __m256 m, a;
    inline __attribute__((always_inline)) void operator()(const u8* p, u8* q) const {
        __m256i w[4];
        for (int j = 0; j < 4; ++j) {
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8 * j));
            const __m256i v = std::is_signed_v<S> ? _mm256_cvtepi8_epi32(b) : _mm256_cvtepu8_epi32(b);
            w[j] = _mm256_cvtps_epi32(_mm256_fmadd_ps(_mm256_cvtepi32_ps(v), m, a));
        }
        for (int h = 0; h < int(sizeof(D)); ++h)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q) + h, pack_lanes_half<D>(w + 2 * h));
    }
};

// Whether BytesFma with the call's constants rounded to float gives all 256 entries of the table
// and raises no flag that was not set after the table's computation: it then gives every pixel its
// entry and leaves the flags as the look-up does. The flags it would add are cleared again.
template <class S, class D, class Op>
inline bool bytes_fma_exact(const S* values, const D* table, const Op& op, BytesFma<S, D>& f) {
    alignas(64) D out[256];
    // The flags are read after the table is written and before the constants are rounded to float
    // (which may raise some), and again after the results are stored.
    asm volatile("" : : "r"(table), "r"(out) : "memory");
    const unsigned before = _mm_getcsr();
    f64 m = op.m, a = op.a;
    asm volatile("" : "+x"(m), "+x"(a));
    f = BytesFma<S, D>{_mm256_set1_ps(f32(m)), _mm256_set1_ps(f32(a))};
    for (int b = 0; b < 256; b += BytesFma<S, D>::kBlock) f(reinterpret_cast<const u8*>(values) + b, reinterpret_cast<u8*>(out) + sizeof(D) * b);
    asm volatile("" : : "r"(out) : "memory");
    const unsigned after = _mm_getcsr();
    if ((after & ~before & 0x3Fu) == 0 && std::memcmp(out, table, sizeof(out)) == 0) return true;
    _mm_setcsr(before);
    return false;
}
#endif

// 8-bit sources into 8-bit and 16-bit destinations: the result depends on the source byte alone,
// so the call computes the 256 results once with the element operation and looks every pixel up
// (four two-register word permutes and a selection by the top two index bits); the bytes are those
// the operation gives. Without AVX-512 the permutes are some fifty 256-bit operations each and
// the narrowing store goes element by element: a load from the table a pixel is far less.
template <class S, class D, class Op>
void run_lut(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const Op& op) {
    alignas(64) S values[256];
    alignas(64) D table[256];
    for (int b = 0; b < 256; ++b) values[b] = bits<S>(u8(b));
    run_row(values, table, 256, op);
#ifdef ZOT_EMULATED_AVX512
    // Thirty-two pixels a turn: where the multiply-add in single precision gives every entry
    // (bytes_fma_exact), by it (some twenty operations where the look-up takes 35); otherwise by the
    // byte table of simd/byte_table.h, a table of words as its low bytes and its high bytes,
    // interleaved after. Then eight pixels a turn:
    // their results gathered into 64-bit words, one store a word.
    BytesFma<S, D> fma;
    const bool by_fma = bytes_fma_exact(values, table, op, fma);
    using W = std::conditional_t<sizeof(D) == 1, u8, u16>;
    W entries[256];
    std::memcpy(entries, table, sizeof(table));
    alignas(32) u8 planes[sizeof(D)][256];
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < int(sizeof(D)); ++k) planes[k][b] = u8(entries[b] >> (8 * k));
    const ByteTable256 pick0(planes[0]), pick1(planes[sizeof(D) - 1]);
    for (s64 y = 0; y < h; ++y) {
        const u8* sr = reinterpret_cast<const u8*>(row_at(s, ss, y));
        u8* dr = reinterpret_cast<u8*>(row_at(d, ds, y));  // rows of 16-bit elements may start at any byte
        s64 i = 0;
        if (by_fma) {
            for (; i + BytesFma<S, D>::kBlock <= n; i += BytesFma<S, D>::kBlock) fma(sr + i, dr + sizeof(D) * i);
        }
        for (; i + 32 <= n; i += 32) {
            const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sr + i));
            const __m256i v0 = pick0(idx);
            if constexpr (sizeof(D) == 1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i), v0);
            } else {
                const __m256i v1 = pick1(idx);
                const __m256i a = _mm256_unpacklo_epi8(v0, v1), b = _mm256_unpackhi_epi8(v0, v1);  // pixels 0-7 16-23, 8-15 24-31
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + 2 * i), _mm256_permute2x128_si256(a, b, 0x20));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + 2 * i + 32), _mm256_permute2x128_si256(a, b, 0x31));
            }
        }
        for (; i + 8 <= n; i += 8) {
            u64 v;
            std::memcpy(&v, sr + i, 8);
            u64 out[sizeof(D)] = {};
            for (int j = 0; j < 8; ++j) {
                const int bit = 8 * int(sizeof(D)) * j;
                out[bit / 64] |= u64(entries[(v >> (8 * j)) & 0xFF]) << (bit % 64);
            }
            std::memcpy(dr + sizeof(D) * i, out, sizeof(out));
        }
        for (; i < n; ++i) std::memcpy(dr + sizeof(D) * i, &table[sr[i]], sizeof(D));
    }
#else
    alignas(64) s16 words[256];
    for (int b = 0; b < 256; ++b) words[b] = s16(table[b]);
    __m512i t[8];
    for (int k = 0; k < 8; ++k) t[k] = _mm512_load_si512(words + 32 * k);
    const __m512i b6 = _mm512_set1_epi16(64), b7 = _mm512_set1_epi16(128);
    for (s64 y = 0; y < h; ++y) {
        const u8* sr = reinterpret_cast<const u8*>(row_at(s, ss, y));
        D* dr = row_at(d, ds, y);
        for (s64 i = 0; i < n; i += 32) {
            const __mmask32 m = first_n<32>(n - i);
            const __m512i idx = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, sr + i));
            const __m512i r0 = _mm512_permutex2var_epi16(t[0], idx, t[1]);
            const __m512i r1 = _mm512_permutex2var_epi16(t[2], idx, t[3]);
            const __m512i r2 = _mm512_permutex2var_epi16(t[4], idx, t[5]);
            const __m512i r3 = _mm512_permutex2var_epi16(t[6], idx, t[7]);
            const __mmask32 m6 = _mm512_test_epi16_mask(idx, b6), m7 = _mm512_test_epi16_mask(idx, b7);
            const __m512i v = _mm512_mask_blend_epi16(m7, _mm512_mask_blend_epi16(m6, r0, r1), _mm512_mask_blend_epi16(m6, r2, r3));
            if constexpr (sizeof(D) == 1) _mm512_mask_cvtepi16_storeu_epi8(dr + i, m, v);
            else _mm512_mask_storeu_epi16(dr + i, m, v);
        }
    }
#endif
}

#if ZOT_EMULATED_AVX512
// Whether the products and sums of AccNear are exact in single precision for every element of a
// 16-bit S: mVal and aVal floats whose bits lie on multiples of one unit L >= 2^-126, and
// |v| |mVal| + |aVal| <= 2^24 L for every v. Every v * mVal + aVal is then a multiple of L of at most
// 24 bits: a float, normal or zero, which the single-precision fused multiply-add gives exactly, as
// the double one does; its conversion rounds it in the current mode as the addition of 1.5 * 2^52
// does (AccNear's bound keeps it below 2^30), and both raise the precision flag exactly when it is
// no integer, and nothing else.
// Worked on the constants' bits alone, so that the test raises no flag of its own (a conversion
// of a factor below the float range to float had raised underflow, where the precise steps do not).
template <class S>
inline bool exact_in_f32(f64 mv, f64 av) {
    struct Term {
        u64 sig;  // the significand, 53 bits with the leading one
        int exp;  // the exponent of its leading bit
    };
    Term t[2];
    int n = 0, low = 1 << 20;  // low: the exponent of L
    for (const f64 c : {mv, av}) {
        const u64 b = bits<u64>(c) & ~(u64(1) << 63);
        if (b == 0) continue;
        const int e = int(b >> 52) - 1023;
        // A normal float: the exponent within [-126, 127] and the 29 low bits clear (at most
        // FLT_MAX then); NaNs, infinities, subnormals and the rest fail.
        if (e < -126 || e > 127 || (b & 0x1FFFFFFFu) != 0) return false;
        const u64 sig = (b & ((u64(1) << 52) - 1)) | (u64(1) << 52);
        t[n++] = {sig, e};
        low = std::min(low, e - 52 + __builtin_ctzll(sig));
    }
    if (low == 1 << 20) low = 0;
    if (low < -126) return false;
    // vmax |mVal| + |aVal| <= 2^(24 + low), both terms multiples of 2^low: in units of 2^low, each
    // term below 2^24 (else the sum is beyond the bound) and the sum exact in 64 bits.
    const u64 vmax = u64(std::max(-s64(std::numeric_limits<S>::min()), s64(std::numeric_limits<S>::max())));
    u64 units[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
        const int shift = t[i].exp - 52 - low;  // the significand's unit is 2^(exp - 52)
        if (t[i].exp - low >= 24) return false;
        units[i] = shift >= 0 ? t[i].sig << shift : t[i].sig >> -shift;  // exact: the low bits shifted out are zeros
    }
    const bool mv_zero = (bits<u64>(mv) << 1) == 0;
    const u64 m_units = mv_zero ? 0 : units[0], a_units = mv_zero ? units[0] : units[1];
    return vmax * m_units + a_units <= (u64(1) << 24);
}

// The portable build's rows of AccNear for 16-bit sources: 32 elements a turn in 256-bit registers
// with AccNear's operations in its order (the widening to double, four elements from each 8-byte
// load, the fused multiply-add, the addition of 1.5 * 2^52), the integer at each double's low
// half gathered by a float shuffle and a 64-bit permute, and the saturation to D by the signed or unsigned packs (int32 to int16 and
// int16 to bytes clamp as one clamp to D's range). The 512-bit form held each value as two halves
// and took the low halves with a two-register permute. The rest of a row goes through AccNear.
// Where exact_in_f32 holds, the whole turns take the same integers in single precision.
template <class S, class D>
void near_rows16(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const AccNear<S, D>& op) {
    static_assert(sizeof(S) == 2 && std::is_integral_v<S> && std::is_integral_v<D>);
    const __m256d mv = _mm256_set1_pd(op.m), av = _mm256_set1_pd(op.a), magic = _mm256_set1_pd(6755399441055744.0);
    // Four elements widened straight from memory to 32-bit lanes, then to double.
    const auto four = [](const S* p) __attribute__((always_inline)) {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm256_cvtepi32_pd(std::is_signed_v<S> ? _mm_cvtepi16_epi32(x) : _mm_cvtepu16_epi32(x));
    };
    // Eight elements to eight results in 32-bit lanes.
    const auto eight = [&](const S* p) __attribute__((always_inline)) {
        const __m256d a = _mm256_add_pd(_mm256_fmadd_pd(four(p), mv, av), magic);
        const __m256d b = _mm256_add_pd(_mm256_fmadd_pd(four(p + 4), mv, av), magic);
        const __m256 lo = _mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(b), _MM_SHUFFLE(2, 0, 2, 0));  // 0 1 4 5 2 3 6 7
        return _mm256_permute4x64_epi64(_mm256_castps_si256(lo), _MM_SHUFFLE(3, 1, 2, 0));
    };
    const auto rows = [&](const auto& step8) __attribute__((always_inline)) {
        for (s64 y = 0; y < h; ++y) {
            const S* sr = row_at(s, ss, y);
            D* dr = row_at(d, ds, y);
            s64 i = 0;
            for (; i + 32 <= n; i += 32) {
                __m256i w[4];
                for (int j = 0; j < 4; ++j) w[j] = step8(sr + i + 8 * j);
                if constexpr (sizeof(D) == 4) {
                    for (int j = 0; j < 4; ++j) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + 8 * j), w[j]);
                } else if constexpr (sizeof(D) == 2) {
                    for (int j = 0; j < 2; ++j) {
                        const __m256i p = std::is_signed_v<D> ? _mm256_packs_epi32(w[2 * j], w[2 * j + 1]) : _mm256_packus_epi32(w[2 * j], w[2 * j + 1]);
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + 16 * j), _mm256_permute4x64_epi64(p, _MM_SHUFFLE(3, 1, 2, 0)));
                    }
                } else {
                    const __m256i p0 = _mm256_packs_epi32(w[0], w[1]), p1 = _mm256_packs_epi32(w[2], w[3]);
                    const __m256i b = std::is_signed_v<D> ? _mm256_packs_epi16(p0, p1) : _mm256_packus_epi16(p0, p1);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i),
                                        _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
                }
            }
            if (i < n) run_row(sr + i, dr + i, n - i, op);
        }
    };
    if (exact_in_f32<S>(op.m, op.a)) {
        // The same results in single precision, eight elements a register. The constants become
        // floats only here, where they are floats: converting a factor below the float range
        // would raise underflow, which the precise steps do not.
        const __m256 mf = _mm256_set1_ps(f32(op.m)), af = _mm256_set1_ps(f32(op.a));
        const auto eight_f32 = [&](const S* p) __attribute__((always_inline)) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m256i v = std::is_signed_v<S> ? _mm256_cvtepi16_epi32(x) : _mm256_cvtepu16_epi32(x);
            return _mm256_cvtps_epi32(_mm256_fmadd_ps(_mm256_cvtepi32_ps(v), mf, af));
        };
        rows(eight_f32);
    } else {
        rows(eight);
    }
}
#endif

#if ZOT_EMULATED_AVX512
// Whole steps of near_rows_f32 in one rounding, for float constants m1 and a1 with a1 a nonzero
// integer, |a1| < 2^22. With c = a1 + 1.5 * 2^23 (exact), the fused multiply-add x * m1 + c rounds
// p + 1.5 * 2^23 once, p = x * m1 + a1 exactly. Where that sum comes out strictly between 2^23 and
// 2^24 (the floats there are the integers, and 1.5 * 2^23 is even) it is 1.5 * 2^23 + rint(p),
// ties to even, and its bits less those of 1.5 * 2^23 are rint(p), within 2^22 of 0.
//   The precise result is rint(z), z = p rounded to double, and z = p wherever the two could
// differ: z must then be a half-integer that p is not, so p lies within 2^-31 of a half-integer
// and, a1 being an integer, |x * m1| > 1/4. The product holds at most 24 + b significant bits (b
// those of m1), so its lowest bit lies at exponent e - 23 - b or above, e >= -2 the exponent of its
// highest. With ea the exponent of a1, p's highest bit lies at most at max(e, ea) + 1, and at most
// at ea where e < 0 (|x * m1| < 1 then keeps |p| below 2^(ea + 1)), so that p spans at most
// ea + 26 + b bits, both ends counted: within the 53 of a double when ea + b <= 26 (checked by
// one_rounding_fits).
//   Flags: such a lane raises precision exactly where p is no integer (the sum is inexact exactly
// then), and denormal for a denormal x or m1. The step-by-step walk raises the same there:
// precision where y = p rounded to float is inexact or no integer, which is where p is no integer
// (integers below 2^22 are floats); denormal from the multiply-add's operands; nothing else, as y
// is 0 or at least 2^-48 in magnitude (a1 is a nonzero integer) and at most 2^22. Its mend and
// redo widen such lanes to double exactly (|x| is within xmax) and raise precision where z is
// inexact or no integer, where p is no integer.
//   An addend of zero takes the same steps where |m1| >= 2: p = x * m1 is a double, and a normal x
// keeps it 0 or at least 2^-125 in magnitude, so that the same flags follow. A denormal x (whose
// product may be smaller, and raise underflow or denormal from y in the walk) raises the denormal
// flag in the multiply-add: a run that raised it, where MXCSR did not hold it before, is computed
// again as below; with the flag already held, the call takes the walk.
//   A lane whose sum lies outside (p at 2^22 or beyond, infinite or NaN) is found by the largest
// and smallest integers of a run of steps. The run is then computed again by the step-by-step walk
// from MXCSR as it was before the run (the multiply-add may have raised precision or overflow
// there where the walk does not), and the rest of the call takes the walk.
enum class OneRoundingAddend { None, Integer, Zero };
inline OneRoundingAddend one_rounding_fits(f32 m1, f32 a1, s32& ia) {
    const u32 ab = bits<u32>(a1), mb = bits<u32>(m1) & 0x7FFFFFFFu;
    ia = 0;
    if ((mb >> 23) == 0xFF) return OneRoundingAddend::None;
    if ((ab & 0x7FFFFFFFu) == 0) return mb >= 0x40000000u ? OneRoundingAddend::Zero : OneRoundingAddend::None;  // |m1| >= 2
    const int ea = int((ab >> 23) & 0xFF) - 127;
    if (ea < 0 || ea > 21) return OneRoundingAddend::None;
    const u32 a = (ab & 0x7FFFFFu) | 0x800000u;
    if (a & ((1u << (23 - ea)) - 1)) return OneRoundingAddend::None;  // a1 has a fraction
    const u32 sig = (mb >> 23) ? (mb & 0x7FFFFFu) | 0x800000u : mb;
    const int b = sig ? 32 - __builtin_clz(sig >> __builtin_ctz(sig)) : 0;
    if (ea + b > 26) return OneRoundingAddend::None;
    ia = (ab >> 31) ? -s32(a >> (23 - ea)) : s32(a >> (23 - ea));
    return OneRoundingAddend::Integer;
}

template <class D>
struct OneRounding {
    __m256 m, c;
    // Stores `steps` whole steps of 32 elements of p into q; false when a lane's sum lay outside
    // (2^23, 2^24), whose elements are then stored but not yet right.
    //   Words (16-bit signed): the range test made on the stored words instead. A word strictly
    // between -32768 and 32767 is no saturated lane, so its lane lies within (-2^15, 2^15), inside
    // the lanes the lanes' test takes: four operations a step of 32 words in place of eight on its
    // lanes. False where a word lies at either bound (a lane saturated, or a result at the bound
    // itself); the elements are then stored as the lanes' test stores them, and that test decides.
    template <bool Words = false>
    inline __attribute__((always_inline)) bool run(const f32* p, D* q, s64 steps) const {
        static_assert(!Words || std::is_same_v<D, s16>);
        const __m256i base = _mm256_set1_epi32(0x4B400000);  // the bits of 1.5 * 2^23
        __m256i top, low;
        if constexpr (Words) top = _mm256_set1_epi16(-32768), low = _mm256_set1_epi16(32767);
        else top = _mm256_setzero_si256(), low = top;
#pragma GCC unroll 2
        for (s64 k = 0; k < steps; ++k) {
            __m256i w[4];
            for (int j = 0; j < 4; ++j) {
                const __m256 y = _mm256_fmadd_ps(_mm256_loadu_ps(p + 32 * k + 8 * j), m, c);
                w[j] = _mm256_sub_epi32(_mm256_castps_si256(y), base);
                if constexpr (!Words) {
                    top = _mm256_max_epi32(top, w[j]);
                    low = _mm256_min_epi32(low, w[j]);
                }
            }
            __m256i lo, hi;
            NearF32<D, true>::halves(w, lo, hi);
            if constexpr (Words) {
                top = _mm256_max_epi16(top, _mm256_max_epi16(lo, hi));
                low = _mm256_min_epi16(low, _mm256_min_epi16(lo, hi));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 32 * k), lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 32 * k) + 1, hi);
        }
        if constexpr (Words) {
            const __m256i bound = _mm256_or_si256(_mm256_cmpeq_epi16(top, _mm256_set1_epi16(32767)),
                                                  _mm256_cmpeq_epi16(low, _mm256_set1_epi16(-32768)));
            return _mm256_testz_si256(bound, bound);
        } else {
            // Sign bits set where top >= 2^22 or low <= -2^22.
            const __m256i out = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(0x3FFFFF), top),
                                                _mm256_add_epi32(low, _mm256_set1_epi32(0x3FFFFF)));
            return _mm256_movemask_ps(_mm256_castsi256_ps(out)) == 0;
        }
    }
};

// The portable build's rows of NearF32 with float constants into 16-bit destinations, whose test
// fails wherever y is a half-integer (a few steps in a hundred at ordinary scales): whole steps
// stored as they come, the steps whose test failed noted and mended after every run of up to 64
// steps (their sources still in the first-level cache), in place of a branch a step that is
// mispredicted at each failure. Every element ends as the step-by-step walk leaves it, with the
// same flags: the fast steps run the same operations, and mend gives a failing step redo's
// elements and flags. A row whose destination overlaps its source takes the step-by-step walk.
// (With the bound of the other constants the test seldom fails, and the step-by-step walk is the
// faster.) Constants that one_rounding_fits takes run their steps by OneRounding first.
template <class D>
void near_rows_f32(const f32* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const NearF32<D, true>& caller_op) {
    using Op = NearF32<D, true>;
    static_assert(Op::kGroups > 1 && Op::kBlock == 32);
    constexpr int B = Op::kBlock;
    const Op op = caller_op;
    s32 ia = 0;
    const OneRoundingAddend addend = one_rounding_fits(op.m1, op.a1, ia);
    bool one = addend != OneRoundingAddend::None;
    const unsigned denormal = addend == OneRoundingAddend::Zero ? 0x2u : 0u;  // MXCSR's denormal flag
    const OneRounding<D> first{_mm256_set1_ps(op.m1), _mm256_set1_ps(f32(ia + 12582912))};  // exact
    bool words = true;  // 16-bit signed: the test on the stored words (run<true>) until a run fails it
    rows_in_runs<B>(s, ss, d, ds, n, h, op, [&](const f32* sr, D* dr, s64 i, s64 steps) __attribute__((always_inline)) {
        if (one) {
            asm volatile("" : : : "memory");  // the last run's stores, and its flags, before the read
            unsigned csr = _mm_getcsr();
            asm volatile("" : "+r"(csr) : : "memory");
            if (!(csr & denormal)) {
                bool done;
                if constexpr (std::is_same_v<D, s16>) {
                    done = words && first.template run<true>(sr + i, dr + i, steps);
                    if (!done) {
                        // Words at a bound: run decides, over the same steps, and takes the
                        // rest of the call (an image that saturates would otherwise pay for
                        // each run twice).
                        words = false;
                        done = first.run(sr + i, dr + i, steps);
                    }
                } else {
                    done = first.run(sr + i, dr + i, steps);
                }
                if (denormal) {
                    asm volatile("" : : : "memory");
                    done = done && !(_mm_getcsr() & denormal);
                }
                if (__builtin_expect(done, 1)) return;
                asm volatile("" : : : "memory");
                _mm_setcsr(csr);
                asm volatile("" : : : "memory");
            }
            one = false;
        }
        u64 failed = 0;  // a bit a step
#pragma GCC unroll 4
        for (s64 k = 0; k < steps; ++k) {
            __m256i lo, hi;
            const bool pass = op.fast(sr + i + B * k, lo, hi);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + B * k), lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i + B * k) + 1, hi);
            failed |= u64(!pass) << k;
        }
        for (; failed; failed &= failed - 1) {
            const s64 at = i + B * s64(__builtin_ctzll(failed));
            op.mend(sr + at, dr + at);
        }
    });
}
#endif

#if ZOT_EMULATED_AVX512
// Unsigned bytes on a grid of 2^-15, the portable build's whole steps where byte_grid takes the
// constants (a factor that is a float m1, aVal + 1/2 = a1 exactly, 256 + a1 a float). Only calls
// that round to nearest come here (near_f32 builds no NearF32 for another mode), and what
// follows holds in that mode: q = v * m1 + (256 + a1) is the exact p + 1/2 + 256, for
// p = v * mVal + aVal, rounded once to float.
// Where q lies in [256, 512), whose floats are 2^-15 apart, its bits are 0x43800000 + (q - 256) * 2^15:
// the bits shifted down by 15, less 0x8700, are n = floor(q - 256). Unless q - 256 is an integer
// (bits 0-14 clear; a tie of the rounding goes to it), p + 1/2 lies more than 2^-16 from every
// integer, and the double result z within 2^-53 |p| < 2^-44 of p, so n = floor(z + 1/2) = rint(z),
// the precise byte. Every other q (NaN and infinities included) gives a word beyond 255 after the
// unsigned pack and that subtraction. A step holding such a word, or a q - 256 that is an integer,
// is noted and later computed by NearF32's step, which stores its elements and raises its flags.
//   Flags: q's rounding raises precision nearly everywhere, so the steps are taken only while
// MXCSR holds that flag and masks every exception; besides it they raise denormal for a denormal
// source, as the single-precision step's multiply-add does, and invalid or overflow only on lanes
// that are noted. The single-precision step raises, on a step whose lanes all lie in [256, 512),
// precision and that denormal only: |a1| >= 2^-16 (256 + a1 is a float of at least 128) keeps its y
// from being tiny, its y lies below 2^9, and its redo raises no other. So a run that leaves MXCSR as
// it found it raised what those steps raise; one that changes it is computed again by them, from
// MXCSR as it was.
//   MXCSR is read before and after a span of up to four runs (the reads and a run's set-up took
// some 25 ns a run, whose 64 steps take about 330 ns), and the noted steps of a span are computed
// once it has passed. A span that changes MXCSR is computed again whole by those steps, and the
// rest of the call with them: their bytes are the grid's, and their flags over the steps it did
// not note are precision and the denormal it raised too. A later run of the span may thus fail
// where it would have passed after the noted steps of an earlier run, whose flags are not yet
// raised when it runs; the result is the same.
struct ByteGrid {
    __m256 m, a;  // m1, and 256 + a1
    // Stores `steps` whole steps of 64 elements of p into q; bit k of the result is set where step
    // k holds a word beyond 255 or an integer q - 256 (its elements are then not yet right).
    inline __attribute__((always_inline)) u64 run(const f32* p, u8* q, s64 steps) const {
        const __m256i frac = _mm256_set1_epi32(0x7FFF), base = _mm256_set1_epi16(short(0x8700));
        u64 noted = 0;
#pragma GCC unroll 2
        for (s64 k = 0; k < steps; ++k) {
            __m256i b[2], low, top;
            for (int g = 0; g < 2; ++g) {
                __m256i v[4];
                for (int j = 0; j < 4; ++j) {
                    const __m256i e = _mm256_castps_si256(_mm256_fmadd_ps(_mm256_loadu_ps(p + 64 * k + 32 * g + 8 * j), m, a));
                    v[j] = _mm256_srli_epi32(e, 15);
                    const __m256i f = _mm256_and_si256(e, frac);
                    low = g == 0 && j == 0 ? f : _mm256_min_epu32(low, f);
                }
                const __m256i w0 = _mm256_sub_epi16(_mm256_packus_epi32(v[0], v[1]), base);
                const __m256i w1 = _mm256_sub_epi16(_mm256_packus_epi32(v[2], v[3]), base);
                top = g == 0 ? _mm256_max_epu16(w0, w1) : _mm256_max_epu16(top, _mm256_max_epu16(w0, w1));
                b[g] = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w0, w1), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
            }
            const __m256i out = _mm256_or_si256(_mm256_cmpeq_epi32(low, _mm256_setzero_si256()), top);
            noted |= u64(!_mm256_testz_si256(out, _mm256_set1_epi16(short(0xFF00)))) << k;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 64 * k), b[0]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 64 * k) + 1, b[1]);
        }
        return noted;
    }
};

// Whether ByteGrid applies to the constants of op, and its constants: mVal a float m1, aVal + 1/2
// the float a1, not zero and within [-128, 256], and 256 + a1 a float.
template <class D>
inline bool byte_grid(const NearF32<D>& op, ByteGrid& grid) {
    const f64 a1 = op.a1;
    if (f64(op.m1) != op.precise.m || a1 - 0.5 != op.precise.a || a1 == 0.0 || !(a1 >= -128.0 && a1 <= 256.0)) return false;
    const f32 a = f32(a1 + 256.0);
    grid = ByteGrid{_mm256_set1_ps(op.m1), _mm256_set1_ps(a)};
    return f64(a) == a1 + 256.0;
}

// The portable build's rows of NearF32 into 8-bit destinations: the engine's steps of 64 elements
// from each row's start, a whole step by `lanes` (its two 32-byte halves stored straight from the
// registers, where the engine's step kept its 512-bit result in memory first) or, where the test
// fails, by redo; the rest of a row as the engine runs it. Each step reads all its sources before
// it stores, as the engine's does, so a destination overlapping its source ends the same.
//   Unsigned bytes take each whole step first with the test of f's bits as they are (see lanes),
// and a step that fails it again with the test of |f|, which alone decides, as in the other rows;
// once a step has passed only the second test (the image holds negative values), the rest of the
// call takes that test alone. The steps' results, the tests' decisions and the flags raised are the
// same as with the test of |f| alone.
template <class D>
void near_rows_bytes(const f32* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const NearF32<D>& caller_op) {
    using Op = NearF32<D>;
    static_assert(sizeof(D) == 1);
    constexpr int B = Op::kBlock;
    const Op op = caller_op;
    bool positive = true;  // unsigned bytes: no step has needed the test of |f|
    ByteGrid grid;
    bool on_grid = std::is_unsigned_v<D> && byte_grid(op, grid);
    // One step by NearF32's test and redo, as below.
    const auto step = [&op](const f32* p, D* q) __attribute__((always_inline)) {
        __m256i lo, hi;
        if (__builtin_expect(op.fast(p, lo, hi), 1)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q) + 1, hi);
        } else {
            _mm512_storeu_si512(q, op.redo(p));
        }
    };
    for (s64 y = 0; y < h; ++y) {
        const f32* sr = row_at(s, ss, y);
        D* dr = row_at(d, ds, y);
        s64 i = 0;
        if constexpr (std::is_unsigned_v<D>) {
            // On the grid in spans of up to four runs of 64 steps, from each row's start; a row
            // whose destination overlaps its source goes the way below, as a span computed again
            // would read elements already stored.
            const auto sa = reinterpret_cast<std::uintptr_t>(sr), da = reinterpret_cast<std::uintptr_t>(dr);
            if (on_grid && !(da < sa + u64(n) * sizeof(f32) && sa < da + u64(n))) {
                constexpr unsigned kTaken = 0x20u | kMxcsrMasks;  // the precision flag, every exception masked
                constexpr int kRuns = 4;  // runs of 64 steps between two reads of MXCSR
                while (n - i >= B) {
                    const s64 steps = std::min<s64>(64 * kRuns, (n - i) / B);
                    asm volatile("" : : : "memory");  // the last span's stores, and its flags, before the read
                    unsigned csr = _mm_getcsr();
                    asm volatile("" : "+r"(csr) : : "memory");
                    bool done = false;
                    if (on_grid && (csr & kTaken) == kTaken) {
                        u64 noted[kRuns];
                        for (int r = 0; r < kRuns; ++r) {
                            const s64 at = i + B * 64 * s64(r);
                            noted[r] = at < i + B * steps
                                           ? grid.run(sr + at, reinterpret_cast<u8*>(dr + at), std::min<s64>(64, steps - 64 * r))
                                           : 0;
                        }
                        asm volatile("" : : : "memory");
                        unsigned after = _mm_getcsr();
                        asm volatile("" : "+r"(after) : : "memory");
                        done = __builtin_expect(after == csr, 1);
                        if (done) {
                            for (int r = 0; r < kRuns; ++r)
                                for (u64 f = noted[r]; f; f &= f - 1) {
                                    const s64 at = i + B * (64 * s64(r) + s64(__builtin_ctzll(f)));
                                    step(sr + at, dr + at);
                                }
                        } else {
                            // Another flag raised (a denormal or signaling NaN source, an
                            // overflow): the span again from MXCSR as it was, and the rest of the
                            // call the way below.
                            _mm_setcsr(csr);
                            asm volatile("" : : : "memory");
                            on_grid = false;
                        }
                    }
                    if (!done) {
                        for (s64 k = 0; k < steps; ++k) step(sr + i + B * k, dr + i + B * k);
                    }
                    i += B * steps;
                }
                if (i < n) run_row(sr + i, dr + i, n - i, op);
                continue;
            }
        }
        const auto store = [&](__m256i lo, __m256i hi) __attribute__((always_inline)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i), lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i) + 1, hi);
        };
        if constexpr (std::is_unsigned_v<D>) {
            if (positive) {
#pragma GCC unroll 2
                for (; i + B <= n; i += B) {
                    __m256i lo, hi;
                    if (__builtin_expect(op.template fast<false>(sr + i, lo, hi), 1)) {
                        store(lo, hi);
                    } else if (op.fast(sr + i, lo, hi)) {
                        store(lo, hi);
                        positive = false;
                        i += B;
                        break;
                    } else {
                        _mm512_storeu_si512(dr + i, op.redo(sr + i));
                    }
                }
            }
        }
#pragma GCC unroll 2
        for (; i + B <= n; i += B) {
            __m256i lo, hi;
            if (__builtin_expect(op.fast(sr + i, lo, hi), 1)) store(lo, hi);
            else _mm512_storeu_si512(dr + i, op.redo(sr + i));
        }
        if (i < n) run_row(sr + i, dr + i, n - i, op);
    }
}
#endif

#if ZOT_EMULATED_AVX512
// The split form's whole steps of 16 bytes of a row, from i: s = v * sh + sa, then v * sl + s
// (split_exact), both halves' bytes read before the step's stores, as the engine's step reads
// them. Returns where they stopped.
template <class Store>
__attribute__((always_inline)) inline s64 split_whole_steps(const u8* sr, f32* dr, s64 i, s64 n, f32 sh, f32 sl, f32 sa,
                                                            Store store) {
    const __m256 hq = _mm256_set1_ps(sh), lq = _mm256_set1_ps(sl), aq = _mm256_set1_ps(sa);
#pragma GCC unroll 2
    for (; i + 16 <= n; i += 16) {
        __m256 x[2];
        for (int j = 0; j < 2; ++j) x[j] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sr + i + 8 * j))));
        for (int j = 0; j < 2; ++j) store(dr + i + 8 * j, _mm256_fmadd_ps(x[j], lq, _mm256_fmadd_ps(x[j], hq, aq)));
    }
    return i;
}
#endif

#if ZOT_EMULATED_AVX512
// The portable build's rows of AccBiased into floats: whole steps of 16 elements by its four(),
// each four results narrowed and stored as 16 bytes (putting two narrowings into one 256-bit
// register took as long as a narrowing); the rest of a row as the engine runs it.
// Streamed (nt), a row's elements before its first 64-byte boundary go the engine's way too, and
// the whole steps after it are written with non-temporal stores.
template <class S>
void biased_rows_f32(const S* s, s64 ss, f32* d, s64 ds, s64 n, s64 h, const AccBiased<S, f32>& op, bool nt) {
    const auto steps = [&](const S* sr, f32* dr, s64 i, auto store) __attribute__((always_inline)) {
#pragma GCC unroll 2
        for (; i + 16 <= n; i += 16) {
            __m256d r[4];
            op.four(sr + i, r);
            for (int j = 0; j < 4; ++j) store(dr + i + 4 * j, _mm256_cvtpd_ps(r[j]));
        }
        if (i < n) run_row(sr + i, dr + i, n - i, op);
    };
    // The split form's whole steps, the rest of the row the engine's way.
    const auto split_steps = [&](const S* sr, f32* dr, s64 i, auto store) __attribute__((always_inline)) {
        if constexpr (sizeof(S) == 1) i = split_whole_steps(sr, dr, i, n, op.split.sh, op.split.sl, op.split.sa, store);
        if (i < n) run_row(sr + i, dr + i, n - i, op);
    };
    bool split = false;
    if constexpr (sizeof(S) == 1) split = op.split.on;
    for (s64 y = 0; y < h; ++y) {
        const S* sr = row_at(s, ss, y);
        f32* dr = row_at(d, ds, y);
        const s64 head = s64((64 - (reinterpret_cast<std::uintptr_t>(dr) & 63)) & 63);
        if (nt && head % 4 == 0 && n >= head / 4 + 16) {
            if (head) run_row(sr, dr, head / 4, op);
            if (split) split_steps(sr, dr, head / 4, [](f32* q, __m256 v) __attribute__((always_inline)) { _mm256_stream_ps(q, v); });
            else steps(sr, dr, head / 4, [](f32* q, __m128 v) __attribute__((always_inline)) { _mm_stream_ps(q, v); });
        } else {
            if (split) split_steps(sr, dr, 0, [](f32* q, __m256 v) __attribute__((always_inline)) { _mm256_storeu_ps(q, v); });
            else steps(sr, dr, 0, [](f32* q, __m128 v) __attribute__((always_inline)) { _mm_storeu_ps(q, v); });
        }
    }
    if (nt) _mm_sfence();
}

// The portable build's rows of Acc for unsigned bytes into floats where its split form holds:
// whole steps of 16 elements by the two single-precision multiply-adds, each step's bytes read
// before its stores, as the engine's step reads them; the rest of a row as the engine runs it.
// Not streamed, as Acc's rows are not. sh, sl and sa are split_exact's.
void acc_split_rows(const u8* s, s64 ss, f32* d, s64 ds, s64 n, s64 h, const Acc<u8, f32>& op, f32 sh, f32 sl, f32 sa) {
    for (s64 y = 0; y < h; ++y) {
        const u8* sr = row_at(s, ss, y);
        f32* dr = row_at(d, ds, y);
        const s64 i = split_whole_steps(sr, dr, 0, n, sh, sl, sa, [](f32* q, __m256 v) __attribute__((always_inline)) { _mm256_storeu_ps(q, v); });
        if (i < n) run_row(sr + i, dr + i, n - i, op);
    }
}

// Whether the portable build streams a call of ScaleC: 8-bit and 16-bit integers into 32f, as the
// conversions of those pairs do there (the rule of the widening conversions).
template <class S, class D>
inline bool scalec_streams(s64 n, s64 h) {
    if constexpr (std::is_integral_v<S> && sizeof(S) <= 2 && std::is_same_v<D, f32>)
        return engine::streams(engine::Stream::Bytes, n * h, n, int(sizeof(S)), int(sizeof(D)));
    return false;
}
#endif

template <class S, class D, class Op>
void run_scalec(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const Op& op) {
    if constexpr (sizeof(S) == 1 && std::is_integral_v<D> && sizeof(D) <= 2) {
        if (n * h >= 1024) return run_lut(s, ss, d, ds, n, h, op);
    }
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<Op, AccNear<S, D>> && sizeof(S) == 2 && std::is_integral_v<S>) {
        return near_rows16(s, ss, d, ds, n, h, op);
    }
    if constexpr (std::is_same_v<Op, NearF32<D, true>>) {
        return near_rows_f32(s, ss, d, ds, n, h, op);
    }
    if constexpr (std::is_same_v<Op, NearF32<D>> && sizeof(D) == 1) {
        return near_rows_bytes(s, ss, d, ds, n, h, op);
    }
    if constexpr (std::is_same_v<Op, AccBiased<S, D>> && std::is_same_v<D, f32>) {
        return biased_rows_f32(s, ss, d, ds, n, h, op, scalec_streams<S, D>(n, h));
    }
    constexpr bool kSmallInt = std::is_integral_v<S> && sizeof(S) <= 2;
    if constexpr (std::is_same_v<Op, Fst<S, D>> && ((std::is_integral_v<D> && sizeof(D) <= 2 && (std::is_same_v<S, f32> || kSmallInt)) ||
                                                    (std::is_same_v<D, f32> && kSmallInt))) {
        if constexpr (std::is_same_v<S, f32> && std::is_same_v<D, s16>) return signed_rows(s, ss, d, ds, n, h, FstSigned<S, D>{{op}});
        if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) return run_image(s, ss, d, ds, n, h, FstSigned<S, D>{{op}});
        else return run_image(s, ss, d, ds, n, h, WholeSteps<S, D, Op>{op}, 0xFFFF, scalec_streams<S, D>(n, h));
    }
#endif
    run_image(s, ss, d, ds, n, h, op);
}

// What the identity constants hand a call to, before any check of its own: the entry's checks,
// statuses and bytes are then those of the copy or conversion of the pair, whose template is
// called with the conversion entry's own choices (Chk: its checks). Kernel: no shortcut, the pair computes through
// its kernel.
struct Kernel {};
struct ToCopy {
    template <class T>
    StatusCode operator()(const T* s, int ss, T* d, int ds, ImageSize r) const { return copy::copy<T, 1>(s, ss, d, ds, r); }
};
template <class Chk, Nt K>
struct ToPlain {
    template <class S, class D>
    StatusCode operator()(const S* s, int ss, D* d, int ds, ImageSize r) const { return plain<S, D, 1, false, Chk>(s, ss, d, ds, r, K); }
};
// Float to integer, ties to even.
template <class Chk>
struct ToRound {
    template <class D>
    StatusCode operator()(const f32* s, int ss, D* d, int ds, ImageSize r) const { return f32_round<D, 1, false, Chk>(s, ss, d, ds, r, RoundHalfEven); }
};
// The scale-factor conversions at factor 0, ties to even.
template <SfsNt K, class Chk>
struct ToIntSfs {
    template <class S, class D>
    StatusCode operator()(const S* s, int ss, D* d, int ds, ImageSize r) const { return int_sfs<Chk>(s, ss, d, ds, r, RoundHalfEven, 0, K); }
};
template <class Chk>
struct ToFloatSfs {
    template <class D>
    StatusCode operator()(const f32* s, int ss, D* d, int ds, ImageSize r) const { return float_sfs<Chk>(s, ss, d, ds, r, RoundHalfEven, 0); }
};
template <class Chk>
struct To16s8s {
    StatusCode operator()(const s16* s, int ss, s8* d, int ds, ImageSize r) const { return s16_s8<Chk>(s, ss, d, ds, r, RoundHalfEven, 0); }
};
template <class Chk>
struct To8s16s {
    StatusCode operator()(const s8* s, int ss, s16* d, int ds, ImageSize r) const { return s8_s16<Chk>(s, ss, d, ds, r); }
};

inline bool beyond_float(f64 v) { return std::isfinite(v) && std::fabs(v) > FLT_MAX; }

template <class S, class D, class Identity, class Chk>
StatusCode scalec(const S* s, int ss, D* d, int ds, ImageSize r, int hint, f64 mv, f64 av) {
    if constexpr (!std::is_same_v<Identity, Kernel>) {
        const f64 eps = 2.220446049250313e-16;
        if (std::fabs(mv - 1.0) < eps && std::fabs(av) < eps) return Identity{}(s, ss, d, ds, r);
    }
    if (StatusCode st = check<Chk>(s, ss, d, ds, r, std::max(sizeof(S), sizeof(D)))) return st;
    const Walk w = walk<S, D>(r.width, r.height, ss, ds);
    const bool acc = hint == HintPrecise || (std::is_same_v<S, f64> && std::is_same_v<D, f64>) ||
                     beyond_float(mv) || beyond_float(av);
    if constexpr (kNear<S, D>) {
        f32 xmax;
        if (acc && near_exact<S, D>(mv, av, xmax)) {
            if constexpr (std::is_same_v<S, f32>) {
                NearF32<D> op;
                if (near_f32(mv, av, xmax, op)) {
                    if constexpr (sizeof(D) == 2) {
                        if (f64(op.m1) == mv && f64(op.a1) == av) {
                            run_scalec(s, w.ss, d, w.ds, w.n, w.h, NearF32<D, true>{op.m1, op.a1, 0.0f, 0.5f, op.precise});
                            return StatusOk;
                        }
                    }
                    run_scalec(s, w.ss, d, w.ds, w.n, w.h, op);
                    return StatusOk;
                }
            }
            run_scalec(s, w.ss, d, w.ds, w.n, w.h, AccNear<S, D>{mv, av, xmax});
            return StatusOk;
        }
    }
    if constexpr (kBiased<S, D>) {
        f64 c;
        if (acc && biased_exact(mv, av, c)) {
            AccBiased<S, D> op{mv, c};
#if ZOT_EMULATED_AVX512
            // The split form's check takes about what 2,500 pixels take by the double steps, and
            // constants it refuses pay it too: at 32,768 pixels some 3.5%.
            if constexpr (sizeof(S) == 1 && std::is_same_v<D, f32>) {
                if (w.n * w.h >= 32768) op.split.on = split_exact<true>(mv, av, c, op.split.sh, op.split.sl, op.split.sa);
            }
#else
            // The AVX-512 build: the split form's steps (SplitBytes) take some 0.56 of the time of
            // these double steps, and the check about what 4,500 pixels take by them: 0.81 of the
            // time at 16,384 pixels, 0.71 at 32,768. A constant refused after the check's tables
            // pays at most some 25% at 16,384 pixels; most refused ones (an addend that is no
            // float) pay nothing.
            if constexpr (sizeof(S) == 1 && std::is_same_v<D, f32>) {
                SplitBytes sb;
                if (w.n * w.h >= 16384 && split_exact<true>(mv, av, c, sb.sh, sb.sl, sb.sa)) {
                    run_image(s, w.ss, d, w.ds, w.n, w.h, sb);
                    return StatusOk;
                }
            }
#endif
            run_scalec(s, w.ss, d, w.ds, w.n, w.h, op);
            return StatusOk;
        }
    }
    if (acc) {
        const Acc<S, D> op{mv, av};
#if ZOT_EMULATED_AVX512
        // An addend of zero, or denormal inputs treated as zero: the split form of Acc's steps,
        // on the same terms as AccBiased's. These double steps take about four times as long a
        // pixel as AccBiased's, and the check about what 1,200 pixels take by them: constants it
        // refuses pay at most some 8% at 16,384 pixels and 5% at 34,816.
        if constexpr (std::is_same_v<S, u8> && std::is_same_v<D, f32>) {
            f32 sh, sl, sa;
            if (w.n * w.h >= 16384 && split_exact<false>(mv, av, av, sh, sl, sa)) {
                acc_split_rows(s, w.ss, d, w.ds, w.n, w.h, op, sh, sl, sa);
                return StatusOk;
            }
        }
#else
        // The AVX-512 build: the double steps take about 1.35 times as long as AccBiased's there,
        // and the split form 0.42 of that: 0.76 of the time at 8,192 pixels, 0.62 at 16,384.
        if constexpr (std::is_same_v<S, u8> && std::is_same_v<D, f32>) {
            SplitBytes sb;
            if (w.n * w.h >= 8192 && split_exact<false>(mv, av, av, sb.sh, sb.sl, sb.sa)) {
                run_image(s, w.ss, d, w.ds, w.n, w.h, sb);
                return StatusOk;
            }
        }
#endif
        run_scalec(s, w.ss, d, w.ds, w.n, w.h, op);
    } else run_scalec(s, w.ss, d, w.ds, w.n, w.h, Fst<S, D>{f32(mv), f32(av), mv, av});
    return StatusOk;
}

}  // namespace
}  // namespace zot::cvt

using namespace zot;
using namespace zot::cvt;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_convert_scalec.inc"
