// Natural logarithm of one double: a 129-entry table of -ln(c) for c = 1/m rounded to 8 bits, found
// from the approximate reciprocal of the significand, and a degree-7 polynomial of ln(1 + r).
#include <immintrin.h>

#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"
#include "vector/elementary/log_coeffs.h"

using namespace zot::elem;
using namespace zot::elem::log_coeffs;

namespace {

// Positive normal x, its exponent given as a double.
inline double log_main(double x, double e) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build: the same bit steps in a vector register, where x already is and r is
    // formed, so that only the table index moves to a general register (each move between the
    // two kinds of register lengthens the call's chain by a few cycles). The masks are read from
    // memory (built in registers they cost more steps than they save).
    alignas(16) static constexpr std::uint64_t kBits[4] = {0x000FFFFFFFFFFFFFu, 0x07F0000000000000u,
                                                          0x0000000000008000u, 0x7000000000000000u};
    __m128d xv;
    __asm__("" : "=x"(xv) : "0"(x));  // x in the low lane; only the low lane is used below
    const __m128i b = _mm_castpd_si128(xv);
    const __m128i mp = _mm_or_si128(_mm_and_si128(b, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBits))),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBits + 1)));  // m * 2^-896
    const __m128 rc = _mm_rcp_ss(_mm_castsi128_ps(_mm_srli_epi64(mp, 29)));  // estimate of 1/m, m cut to 23 bits
    const __m128i c = _mm_slli_epi64(
        _mm_srli_epi32(_mm_add_epi32(_mm_castps_si128(rc), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBits + 2))), 16),
        45);  // 1/m to 8 bits: c * 2^-896
    std::uint64_t j2 = (static_cast<std::uint64_t>(_mm_cvtsi128_si64(c)) >> 44) & 0x1FE;  // 2j
    const double m896 =
        _mm_cvtsd_f64(_mm_castsi128_pd(_mm_or_si128(mp, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBits + 3)))));
    double r = fmadd(m896, _mm_cvtsd_f64(_mm_castsi128_pd(c)), -1.0);
#else
    std::uint64_t b = u64_of(x);
    std::uint64_t mp = (b & 0x000FFFFFFFFFFFFFu) | 0x07F0000000000000u;  // m * 2^-896
    float mf = f32_of(static_cast<std::uint32_t>(mp >> 29));             // m, fraction cut to 23 bits
    float rc = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(mf)));
    std::uint32_t cb = (u32_of(rc) + 0x8000u) >> 16;                     // 1/m to 8 bits
    std::uint64_t c = static_cast<std::uint64_t>(cb) << 45;              // c * 2^-896
    std::uint64_t j2 = (c >> 44) & 0x1FE;                                 // 2j
    double m896 = f64_of(mp | 0x7000000000000000u);                      // m * 2^896
    double r = fmadd(m896, f64_of(c), -1.0);
#endif
    // j2 is 64 bits wide, so the pair's second entry is read at 8 bytes past the first one's address
    // (a 32-bit j2 + 1 would be formed and widened on its own: two more steps per call).
    double A = fmadd(e, kLn2Hi, f64_of(logTbl[j2]));
    double L = fmadd(e, kLn2Lo, f64_of(logTbl[j2 + 1]));
    double H = A + r;
    double err = r - (H - A);
    double z = r * r;
    double P = fmadd(fmadd(fmadd(kK7, r, kK6), z, fmadd(kK5, r, kK4)), z, fmadd(kK3, r, kK2));
    return fmadd(P, z, L + err) + H;
}

}  // namespace

// log_main's steps on eight lanes: the reciprocal of the eight cut significands from the same
// approximation as the scalar one (vrcpps, not the 14-bit vrcp14ps), the table pairs by gathers.
__m512d zot::elem::log_normal8(__m512d x) {
    const __m512i b = _mm512_castpd_si512(x);
    const __m512i mp = _mm512_or_si512(_mm512_and_si512(b, _mm512_set1_epi64(0x000FFFFFFFFFFFFF)),
                                       _mm512_set1_epi64(0x07F0000000000000));
    const __m256 mf = _mm256_castsi256_ps(_mm512_cvtepi64_epi32(_mm512_srli_epi64(mp, 29)));
    const __m256i rc = _mm256_castps_si256(_mm256_rcp_ps(mf));
    const __m256i cb = _mm256_srli_epi32(_mm256_add_epi32(rc, _mm256_set1_epi32(0x8000)), 16);
    const __m512i c = _mm512_slli_epi64(_mm512_cvtepu32_epi64(cb), 45);
    const __m512i j2 = _mm512_and_si512(_mm512_srli_epi64(c, 44), _mm512_set1_epi64(0x1FE));
    const __m512d m896 = _mm512_castsi512_pd(_mm512_or_si512(mp, _mm512_set1_epi64(0x7000000000000000)));
    const __m512d r = _mm512_fmadd_pd(m896, _mm512_castsi512_pd(c), _mm512_set1_pd(-1.0));
    const __m512d e = _mm512_cvtepi64_pd(_mm512_sub_epi64(_mm512_srli_epi64(b, 52), _mm512_set1_epi64(1023)));
#ifdef ZOT_EMULATED_AVX512
    // The portable build reads each lane's pair of entries with one 16-byte load (an AVX2 gather
    // is slower here) and splits the pairs into the two vectors.
    alignas(64) std::int64_t jj[8];
    _mm512_store_si512(jj, j2);
    auto pair = [&](int l) { return _mm_loadu_pd(reinterpret_cast<const double*>(logTbl) + jj[l]); };
    auto quad = [&](int l, bool second) {
        const __m256d a = _mm256_set_m128d(pair(l + 2), pair(l)), b = _mm256_set_m128d(pair(l + 3), pair(l + 1));
        return second ? _mm256_unpackhi_pd(a, b) : _mm256_unpacklo_pd(a, b);
    };
    const __m512d t0 = zot_emu::join<__m512d>(quad(0, false), quad(4, false));
    const __m512d t1 = zot_emu::join<__m512d>(quad(0, true), quad(4, true));
#else
    const __m512d t0 = _mm512_i64gather_pd(j2, logTbl, 8);
    const __m512d t1 = _mm512_i64gather_pd(_mm512_add_epi64(j2, _mm512_set1_epi64(1)), logTbl, 8);
#endif
    return log_from_reduced(r, e, t0, t1);
}

double zot::elem::log_kernel(double x) {
    std::uint64_t b = u64_of(x);
    std::uint32_t h = static_cast<std::uint32_t>(b >> 32);
    if (__builtin_expect(h - 0x00100000u < 0x7FE00000u, 1))
        return log_main(x, static_cast<double>(static_cast<int>((h >> 20) & 0x7FF) - 1023));
    if ((b & 0x7FFFFFFFFFFFFFFFu) == 0) return -1.0 / opaque(0.0);        // -infinity, zero divide
    if (b < 0x0010000000000000u) {                                        // positive subnormal
        double xs = x * 0x1p64;
        std::uint32_t hs = static_cast<std::uint32_t>(u64_of(xs) >> 52);
        return log_main(xs, static_cast<double>(static_cast<int>(hs) - 1023) - 64.0);
    }
    if (b == 0x7FF0000000000000u) return x;
    if ((b & 0x7FFFFFFFFFFFFFFFu) > 0x7FF0000000000000u) return x + 1.0;  // NaN, quieted
    return opaque(0.0) * f64_of(0x7FF0000000000000u);                     // default NaN, invalid
}

namespace zot {
double log_one(double x) { return zot::elem::log_kernel(x); }
}  // namespace zot
