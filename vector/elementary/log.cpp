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

// c_j 2^-896 for j = 0 to 128, as patterns: the upper 16 bits of the float c_j (the estimate
// rounded to 8 bits, 0x3F00 + j) shifted left by 45.
struct C896 {
    std::uint64_t v[129];
};
constexpr C896 make_c896() {
    C896 t{};
    for (int j = 0; j <= 128; ++j) t.v[j] = static_cast<std::uint64_t>(0x3F00 + j) << 45;
    return t;
}
alignas(64) constexpr C896 kC896 = make_c896();

// Positive normal x, its exponent given as a double.
inline double log_main(double x, double e) {
    // Both builds: the bit steps in general registers, and c read from kC896 at the index 2j
    // (scaled by 4) by the fused multiply-add that forms r, in place of c's pattern built from the
    // estimate and moved to a vector register (four steps fewer a call: a shift of c, its move, a
    // copy and a shift for the index). The portable build had kept these steps in a vector
    // register; this form takes 0.975 of that one's time there in the benchmark.
    std::uint64_t b = u64_of(x);
    std::uint64_t mp = (b & 0x000FFFFFFFFFFFFFu) | 0x07F0000000000000u;  // m * 2^-896
    float mf = f32_of(static_cast<std::uint32_t>(mp >> 29));             // m, fraction cut to 23 bits
    float rc = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(mf)));
    std::uint64_t j2 = ((u32_of(rc) + 0x8000u) >> 15) & 0x1FE;           // 1/m to 8 bits: 2j
    double c896 = f64_of(kC896.v[j2 / 2]);
    double m896 = f64_of(mp | 0x7000000000000000u);                      // m * 2^896
    double r = fmadd(m896, c896, -1.0);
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
