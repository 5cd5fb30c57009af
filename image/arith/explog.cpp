// Exponential and logarithm of images: the window of the integer exponentials and the
// double-precision logarithm of the integer logarithms.
#include "image/arith/explog.h"

#include <array>
#include <cmath>

#include "core/fpcontrol.h"
#include "core/impl.h"
#include "explog_tables.h"
#include "vector/elementary/elementary.h"

namespace zot::arith {

namespace {
constexpr double kLn2 = 0.6931471805599453;
// ln 2 in two parts: the head has 32 significant bits, so its product with a scale factor below
// 2^21 is exact.
constexpr double kLn2Hi = __builtin_bit_cast(double, 0x3FE62E42FEE00000ull);
constexpr double kLn2Lo = __builtin_bit_cast(double, 0x3DEA39EF35793C76ull);
// The constants of the series, rounded to nearest when compiled whatever the caller's rounding
// mode: ln 2 in single precision and 1/(2k + 1) for k = 0 ... 12 in the series' precision.
constexpr float kLn2f = float(kLn2);
template <class F>
constexpr std::array<F, 13> kInvOdd = [] {
    std::array<F, 13> a{};
    for (int k = 0; k < 13; ++k) a[k] = F(1) / F(2 * k + 1);
    return a;
}();
}  // namespace

ExpWindow exp_window(int sf, int max) {
    ExpWindow w;
    if (sf >= explog_tab::kExpFirst && sf <= explog_tab::kExpLast) {  // the generated windows
        const int i = sf - explog_tab::kExpFirst;
        w.x0 = explog_tab::ExpWindowX0[i];
        for (int j = 0; j < 32; ++j) {
            const int r = explog_tab::ExpWindowTab[32 * i + j];
            w.r[j] = u16(r < max ? r : max);
        }
        return w;
    }
    // Beyond the tables the same rule with the double-precision exponential. e^0 * 2^20 saturates
    // every type and e^65535 * 2^-(2^17) is below one half: scale factors beyond the two give the
    // results of these.
    const s64 k = sf < -20 ? -20 : sf > (1 << 17) ? (1 << 17) : sf;
    // The first input whose result can be non-zero is at least (k - 1) ln 2 (e^x 2^-k >= 1/2); one
    // below it gives 0, and 32 inputs above it are far beyond the saturation at e^x 2^-k >= max.
    const double first = std::floor(double(k - 1) * kLn2) - 1.0;
    w.x0 = first < 0 ? 0 : first > 65535 ? 65535 : int(first);
    for (int j = 0; j < 32; ++j) {
        const s64 x = w.x0 + j;
        double v;
        if (x <= 700) {
            v = std::ldexp(exp_one(double(x)), int(-k));  // exact scaling: e^0 2^-k is exact
        } else {
            // e^(x - k ln 2) with the reduction done exactly in its head part; x > 0 is never a tie.
            const double r = (double(x) - double(k) * kLn2Hi) - double(k) * kLn2Lo;
            v = r > 709.0 ? HUGE_VAL : exp_one(r);
        }
        w.r[j] = u16(v >= max - 0.5 ? max : std::floor(v + 0.5));
    }
    return w;
}

// ln x = e ln 2 + ln m with x = m 2^e, m in [3/4, 3/2): ln m = 2u (1 + w/3 + w^2/5 + ...) with
// u = (m - 1)/(m + 1), w = u^2 <= 1/25; twelve terms leave a relative error below 10^-18 (in
// double precision; ln_scaled_f32 takes six terms in single precision).
#if ZOT_EMULATED_AVX512
// The portable build runs both reductions below on plain 256-bit steps, the same operations in
// the same order: for inputs 1 ... 65535 (0 is raised to 1 first) the significand, the exponent
// and the reciprocal estimate of m + 1 in [1.75, 2.5) are integer steps on the bits, exact and
// raising nothing, as the instructions they stand for. The single-precision series alone is
// summed by Estrin's scheme, ((c6 w + c5) w^2 + (c4 w + c3)) w^2 + (c2 w + c1), three dependent
// steps in place of Horner's five: over the inputs 2 ... 65535 its largest relative error is
// Horner's in every rounding mode (2^-23.876 at 3035 to nearest, 2^-22.914 at 3 upward), so the
// bounds below hold as they did and every result is the correctly rounded one still.
namespace {
// x = m 2^e for positive normal doubles: m in [3/4, 3/2) and e.
inline void split_pd(__m256d x, __m256d& m, __m256d& e) {
    const __m256i b = _mm256_castpd_si256(x);
    const __m256i frac = _mm256_and_si256(b, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll));
    const __m256i half = _mm256_slli_epi64(_mm256_srli_epi64(frac, 51), 52);  // fractions from one half on
    m = _mm256_castsi256_pd(_mm256_or_si256(frac, _mm256_sub_epi64(_mm256_set1_epi64x(0x3FF0000000000000ll), half)));
    // the biased exponent over 2^52 (exactly), less 2^52 + 1023
    const __m256d big = _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(b, 52), _mm256_set1_epi64x(0x4330000000000000ll)));
    e = _mm256_sub_pd(big, _mm256_set1_pd(4503599627371519.0));
    e = _mm256_blendv_pd(e, _mm256_add_pd(e, _mm256_set1_pd(1.0)), _mm256_cmp_pd(m, _mm256_set1_pd(1.0), _CMP_LT_OQ));
}
// The 14-bit reciprocal estimates of eight positive normal doubles (two halves) in [1, 4): the
// pieces of the float estimate chosen by the top 16 fraction bits, a power of two exactly.
inline void rcp14_pd8(__m256d d0, __m256d d1, __m256d& r0, __m256d& r1) {
    const __m256i hiw = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    const __m256i h = _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(d0), hiw),
                                                _mm256_permutevar8x32_epi32(_mm256_castpd_si256(d1), hiw), 0x20);
    const __m256i fr = zot_emu::frac14(zot_emu::kRcp14Packed, _mm256_and_si256(_mm256_srli_epi32(h, 4), _mm256_set1_epi32(0xFFFF)));
    const auto one = [](__m256d d, __m128i f) {
        const __m256i b = _mm256_castpd_si256(d);
        const __m256i exact = _mm256_cmpeq_epi64(_mm256_and_si256(b, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll)), _mm256_setzero_si256());
        // 2046 - exponent, one less unless a power of two
        const __m256i be = _mm256_sub_epi64(_mm256_add_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(2046), _mm256_srli_epi64(b, 52)), exact),
                                            _mm256_set1_epi64x(1));
        const __m256i frac = _mm256_andnot_si256(exact, _mm256_slli_epi64(_mm256_cvtepu32_epi64(f), 29));
        return _mm256_castsi256_pd(_mm256_or_si256(_mm256_slli_epi64(be, 52), frac));
    };
    r0 = one(d0, _mm256_castsi256_si128(fr));
    r1 = one(d1, _mm256_extracti128_si256(fr, 1));
}
// ln x for four doubles given m, e and the estimate of 1/(m + 1), scaled, to nearest (below).
inline __m128i ln_scaled4(__m256d m, __m256d e, __m256d inv, __m256d s) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d den = _mm256_add_pd(m, one);
    inv = _mm256_fmadd_pd(inv, _mm256_fnmadd_pd(den, inv, one), inv);
    inv = _mm256_fmadd_pd(inv, _mm256_fnmadd_pd(den, inv, one), inv);
    const __m256d u = _mm256_mul_pd(_mm256_sub_pd(m, one), inv);
    const __m256d w = _mm256_mul_pd(u, u);
    __m256d p = _mm256_set1_pd(kInvOdd<double>[12]);
    for (int k = 11; k >= 1; --k) p = _mm256_fmadd_pd(p, w, _mm256_set1_pd(kInvOdd<double>[k]));
    const __m256d u2 = _mm256_add_pd(u, u);
    const __m256d tail = _mm256_fmadd_pd(_mm256_mul_pd(u2, w), p, _mm256_mul_pd(e, _mm256_set1_pd(kLn2Lo)));
    const __m256d ln = _mm256_add_pd(_mm256_mul_pd(e, _mm256_set1_pd(kLn2Hi)), _mm256_add_pd(u2, tail));
    const __m256d v = _mm256_min_pd(_mm256_mul_pd(ln, s), _mm256_set1_pd(65535.0));
    // v in [0, 65535]: rounded to an integer, then converted exactly
    return _mm256_cvttpd_epi32(_mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}
}  // namespace

__m256i ln_scaled(__m512d x512, __m512d s512) {
    const __m256d one = _mm256_set1_pd(1.0), s = zot_emu::half<__m256d>(s512, 0);
    __m256d m0, e0, m1, e1, i0, i1;
    split_pd(_mm256_max_pd(zot_emu::half<__m256d>(x512, 0), one), m0, e0);
    split_pd(_mm256_max_pd(zot_emu::half<__m256d>(x512, 1), one), m1, e1);
    rcp14_pd8(_mm256_add_pd(m0, one), _mm256_add_pd(m1, one), i0, i1);
    return _mm256_set_m128i(ln_scaled4(m1, e1, i1, s), ln_scaled4(m0, e0, i0, s));
}

inline __mmask16 ln_scaled_f32(__m512i x512, __m512 s512, __m512i* r, __m256 rel) {
    const __m256 one = _mm256_set1_ps(1.0f), s = zot_emu::half<__m256>(s512, 0);
    __m256i n8[2];
    unsigned near = 0;
    for (int h = 0; h < 2; ++h) {
        const __m256 f = _mm256_max_ps(_mm256_cvtepi32_ps(zot_emu::half<__m256i>(x512, h)), one);
        const __m256i b = _mm256_castps_si256(f), frac = _mm256_and_si256(b, _mm256_set1_epi32(0x007FFFFF));
        // m < 1 where the fraction's top bit is set (fractions from one half on): that bit added
        // twice is one unit of the exponent field, taken off m's and, added once to the bits,
        // carried into the exponent (without a shift of its own)
        const __m256i top = _mm256_and_si256(frac, _mm256_set1_epi32(0x00400000));
        const __m256 m = _mm256_castsi256_ps(_mm256_or_si256(frac, _mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(0x3F800000), top), top)));
        // the exponent, one more where m < 1: a small integer, the same float as the sum of the two
        const __m256 e = _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_srli_epi32(_mm256_add_epi32(b, top), 23), _mm256_set1_epi32(127)));
        const __m256 u = _mm256_div_ps(_mm256_sub_ps(m, one), _mm256_add_ps(m, one));
        const __m256 w = _mm256_mul_ps(u, u);
        const __m256 w2 = _mm256_mul_ps(w, w);
        const auto c = [](int k) { return _mm256_set1_ps(kInvOdd<float>[k]); };
        const __m256 p = _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(c(6), w, c(5)), w2, _mm256_fmadd_ps(c(4), w, c(3))), w2,
                                         _mm256_fmadd_ps(c(2), w, c(1)));
        const __m256 u2 = _mm256_add_ps(u, u);
        const __m256 ln = _mm256_fmadd_ps(e, _mm256_set1_ps(kLn2f), _mm256_fmadd_ps(_mm256_mul_ps(u2, w), p, u2));
        const __m256 v = _mm256_min_ps(_mm256_mul_ps(ln, s), _mm256_set1_ps(65536.0f));
        const __m256 n = _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        n8[h] = _mm256_cvtps_epi32(n);
        const __m256 d = _mm256_sub_ps(_mm256_set1_ps(0.5f), _mm256_and_ps(_mm256_sub_ps(v, n), _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))));
        const __m256 tol = _mm256_fmadd_ps(v, rel, _mm256_set1_ps(0x1p-24f));
        near |= unsigned(_mm256_movemask_ps(_mm256_cmp_ps(d, tol, _CMP_LT_OQ))) << (8 * h);
    }
    *r = zot_emu::join<__m512i>(n8[0], n8[1]);
    return __mmask16(near);
}

__mmask16 ln_scaled_f32(__m512i x512, __m512 s512, __m512i* r) { return ln_scaled_f32(x512, s512, r, _mm256_set1_ps(0x1p-21f)); }

#else
__m256i ln_scaled(__m512d x, __m512d s) {
    const __m512d one = _mm512_set1_pd(1.0);
    x = _mm512_max_pd(x, one);  // 0 gives ln 1 = 0
    const __m512d m = _mm512_getmant_pd(x, _MM_MANT_NORM_p75_1p5, _MM_MANT_SIGN_zero);
    __m512d e = _mm512_getexp_pd(x);
    e = _mm512_mask_add_pd(e, _mm512_cmp_pd_mask(m, one, _CMP_LT_OQ), e, one);
    // 1/(m + 1) from the 14-bit estimate and two Newton steps (error about 2^-56), then u.
    const __m512d den = _mm512_add_pd(m, one);
    __m512d inv = _mm512_rcp14_pd(den);
    inv = _mm512_fmadd_pd(inv, _mm512_fnmadd_pd(den, inv, one), inv);
    inv = _mm512_fmadd_pd(inv, _mm512_fnmadd_pd(den, inv, one), inv);
    const __m512d u = _mm512_mul_pd(_mm512_sub_pd(m, one), inv);
    const __m512d w = _mm512_mul_pd(u, u);
    __m512d p = _mm512_set1_pd(kInvOdd<double>[12]);
    for (int k = 11; k >= 1; --k) p = _mm512_fmadd_pd(p, w, _mm512_set1_pd(kInvOdd<double>[k]));
    const __m512d u2 = _mm512_add_pd(u, u);
    const __m512d tail = _mm512_fmadd_pd(_mm512_mul_pd(u2, w), p, _mm512_mul_pd(e, _mm512_set1_pd(kLn2Lo)));
    const __m512d ln = _mm512_add_pd(_mm512_mul_pd(e, _mm512_set1_pd(kLn2Hi)), _mm512_add_pd(u2, tail));
    const __m512d v = _mm512_min_pd(_mm512_mul_pd(ln, s), _mm512_set1_pd(65535.0));
    return _mm512_cvt_roundpd_epi32(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// The same reduction in single precision, six terms (truncation error below 2^-27).
__mmask16 ln_scaled_f32(__m512i x, __m512 s, __m512i* r) {
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 f = _mm512_max_ps(_mm512_cvtepi32_ps(x), one);
    const __m512 m = _mm512_getmant_ps(f, _MM_MANT_NORM_p75_1p5, _MM_MANT_SIGN_zero);
    __m512 e = _mm512_getexp_ps(f);
    e = _mm512_mask_add_ps(e, _mm512_cmp_ps_mask(m, one, _CMP_LT_OQ), e, one);
    const __m512 u = _mm512_div_ps(_mm512_sub_ps(m, one), _mm512_add_ps(m, one));
    const __m512 w = _mm512_mul_ps(u, u);
    __m512 p = _mm512_set1_ps(kInvOdd<float>[6]);
    for (int k = 5; k >= 1; --k) p = _mm512_fmadd_ps(p, w, _mm512_set1_ps(kInvOdd<float>[k]));
    const __m512 u2 = _mm512_add_ps(u, u);
    const __m512 ln = _mm512_fmadd_ps(e, _mm512_set1_ps(kLn2f), _mm512_fmadd_ps(_mm512_mul_ps(u2, w), p, u2));
    const __m512 v = _mm512_min_ps(_mm512_mul_ps(ln, s), _mm512_set1_ps(65536.0f));
    const __m512 n = _mm512_roundscale_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    *r = _mm512_cvtps_epi32(n);  // integral already: no rounding left
    // Near a half: 1/2 - |v - n| below v 2^-21 plus 2^-24. Scaling by s is exact, so the relative
    // error of v is that of the logarithm, whose largest value over the inputs 2 ... 65535 is
    // 2^-23.9 when rounding to nearest (2^-22.2 in the directed modes).
    const __m512 d = _mm512_sub_ps(_mm512_set1_ps(0.5f), _mm512_abs_ps(_mm512_sub_ps(v, n)));
    const __m512 tol = _mm512_fmadd_ps(v, _mm512_set1_ps(0x1p-21f), _mm512_set1_ps(0x1p-24f));
    return _mm512_cmp_ps_mask(d, tol, _CMP_LT_OQ);
}
#endif

// ln x for x = 0 ... 65535 (0 for x = 0, as the series takes 1 for it), rounded to single
// precision from the double the compiler computes (correctly rounded): each rounding is monotone,
// so the entry lies on the same side as ln x of every single-precision value, or on it.
namespace {
struct LnTable16 {
    alignas(64) float t[65536];
};
inline const float* ln_table16() {
    ZOT_STATIC_TABLE(const LnTable16 tab, [] {
        LnTable16 l{};
        for (int x = 2; x < 65536; ++x) l.t[x] = float(__builtin_log(double(x)));
        return l;
    });
    return tab.t;
}
}  // namespace

// v = ln x s is exact (s is a power of two and v at least 2^-41: no subnormal), and so is it on
// the same side as the exact value of every half below 2^23, each a single-precision value scaled
// by s: where v is not a half, n = v rounded to nearest is the correctly rounded result. v - n is
// exact (Sterbenz, or n = 0) in every rounding mode; the lanes where it is +-1/2 take the double
// precision (507 of the inputs 2 ... 65535 over the scale factors -40 ... 40, none at most). v is
// limited to 65536 as in the series (the result saturates there).
inline bool ln_scaled_tab(const u16* p, __m256 s, __m256i& r0, __m256i& r1, __m256 (&near)[2]) {
    const float* t = ln_table16();
    // (the inputs need not lie on a 2-byte boundary: each is read by a copy of its two bytes)
    auto at = [](const u16* q, int i) __attribute__((always_inline)) {
        u16 x;
        std::memcpy(&x, reinterpret_cast<const char*>(q) + 2 * i, 2);
        return x;
    };
    auto four = [t, at](const u16* q) __attribute__((always_inline)) {
        __m128 v = _mm_load_ss(t + at(q, 0));
        v = _mm_insert_ps(v, _mm_load_ss(t + at(q, 1)), 0x10);
        v = _mm_insert_ps(v, _mm_load_ss(t + at(q, 2)), 0x20);
        return _mm_insert_ps(v, _mm_load_ss(t + at(q, 3)), 0x30);
    };
    __m256i r[2];
    for (int h = 0; h < 2; ++h) {
        const __m256 ln = _mm256_insertf128_ps(_mm256_castps128_ps256(four(p + 8 * h)), four(p + 8 * h + 4), 1);
        const __m256 v = _mm256_min_ps(_mm256_mul_ps(ln, s), _mm256_set1_ps(65536.0f));
        const __m256 n = _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        r[h] = _mm256_cvtps_epi32(n);
        const __m256 d = _mm256_and_ps(_mm256_sub_ps(v, n), _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
        near[h] = _mm256_cmp_ps(d, _mm256_set1_ps(0.5f), _CMP_EQ_OQ);
    }
    r0 = r[0];
    r1 = r[1];
    const __m256 any = _mm256_or_ps(near[0], near[1]);
    return !_mm256_testz_ps(any, any);
}

Lut8 exp_lut8(int sf) {
    const ExpWindow w = exp_window(sf, 255);
    Lut8 l;
    for (int x = 0; x < 256; ++x) l.r[x] = x < w.x0 ? 0 : x - w.x0 < 32 ? w.r[x - w.x0] : 255;
    return l;
}

Lut8 ln_lut8(int sf) {
    const LnIntOp<u16, false> op(sf);
    Lut8 l;
    for (int x = 0; x < 256; x += 8) {
        const __m512d v = _mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        const __m256i r = _mm256_min_epi32(ln_scaled(v, op.s), _mm256_set1_epi32(255));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(l.r + x), _mm256_cvtepi32_epi16(r));
    }
    return l;
}

}  // namespace zot::arith

// The entries, one line per name, generated from core/families.py.
#include "entries/image_arith_explog.inc"
