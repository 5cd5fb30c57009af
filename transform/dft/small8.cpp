// The short complex columns of the 2-D DFT (see small_columns8 in columns.h): the kernels of
// small_c in methods.cpp for 2, 3, 4 and 8 values on eight columns at once, one a lane, the same
// operations and scale in the same order, every sum's sources stated as that kernel's compiled
// form takes them, so that where two NaNs meet each lane keeps the one-dimensional call's. The
// lengths 5, 6, 7 and 9 to 16 take small_c's operations on eight columns whose parts are all
// below 2^32, the sums' sources in the order the compiler gives them: from such parts no
// infinity and no NaN can come up, and without them every order of a sum's sources gives the
// same bits and flags (the sign of a rounded product is stated, see rootTimes). A group with a
// larger part goes through small_c column by column. (The AVX-512 build, whose small_c compiles
// the sums to orders of its own, takes every length so: its groups of 2, 3, 4 and 8 values too go
// through small_c where a part is that large. Its products by constants are the portable build's.)
#include "transform/dft/columns.h"

#include <immintrin.h>

#include <cstring>

#include "simd/first_operand.h"
#include "transform/dft/butterfly.h"
#include "transform/dft/methods.h"

namespace zot::dft {

namespace {

using bf::CV8;

// Radix 2 with the sum's sources as the one-dimensional kernel takes them: u_1 + u_0, so that
// where two NaNs meet the sum keeps u_1's.
inline __attribute__((always_inline)) void radix2_stated(CV8* u) {
    const CV8 a = u[0], b = u[1];
    u[0] = {add_first(b.re, a.re), add_first(b.im, a.im)};
    u[1] = bf::sub(a, b);
}

// a + b, or b + a for `swap`, the first of them the first source.
inline __attribute__((always_inline)) __m256 sum(__m256 a, __m256 b, bool swap) {
    return swap ? add_first(b, a) : add_first(a, b);
}

// Radix 4 of (u0, u1, u2, u3) into y: a = u_0 + u_2, b = u_0 - u_2, c = u_1 + u_3, d = u_1 - u_3;
// Y_0 = a + c, Y_2 = a - c, Y_1 = b - i d and Y_3 = b + i d forward (the signs exchanged
// inverse), each product with i a difference or sum of parts. The sums' sources as the
// one-dimensional kernel's compiled form takes them, which differs from one use of the radix to
// another: bit j of M set puts the second term first in the sum j of a.re, a.im, c.re, c.im,
// Y_0.re, Y_0.im, then the sums of b and d's parts in Y_1 and Y_3.
template <bool Inv, unsigned M>
inline __attribute__((always_inline)) void radix4_stated(CV8* y, CV8 u0, CV8 u1, CV8 u2, CV8 u3) {
    const CV8 a{sum(u0.re, u2.re, M & 1), sum(u0.im, u2.im, M & 2)}, b = bf::sub(u0, u2);
    const CV8 c{sum(u1.re, u3.re, M & 4), sum(u1.im, u3.im, M & 8)}, d = bf::sub(u1, u3);
    y[0] = {sum(a.re, c.re, M & 16), sum(a.im, c.im, M & 32)};
    y[2] = bf::sub(a, c);
    if (!Inv) {
        y[1] = {sum(b.re, d.im, M & 64), _mm256_sub_ps(b.im, d.re)};
        y[3] = {_mm256_sub_ps(b.re, d.im), sum(b.im, d.re, M & 128)};
    } else {
        y[1] = {_mm256_sub_ps(b.re, d.im), sum(b.im, d.re, M & 64)};
        y[3] = {sum(b.re, d.im, M & 128), _mm256_sub_ps(b.im, d.re)};
    }
}

// Radix 8 as two radices 4 (even and odd inputs), the odd ones times the eighth roots
// (c, -s): Re = Re z c + Im z s, Im = Im z c + Re z (-s) forward, Re = Re z c + Im z (-s),
// Im = Im z c + Re z s inverse, each product with c fused into the sum as its first source;
// then Y_k = E_k + V_k, Y_(k+4) = E_k - V_k.
template <bool Inv>
inline __attribute__((always_inline)) void radix8_stated(CV8* u) {
    const bf::Roots& w = bf::roots<8>();
    CV8 e[4], z[4];
    radix4_stated<Inv, 0xF0>(e, u[0], u[2], u[4], u[6]);
    radix4_stated<Inv, Inv ? 0xFC : 0xFF>(z, u[1], u[3], u[5], u[7]);
    for (int k = 0; k < 4; ++k) {
        const __m256 c = _mm256_set1_ps(w.c[k]), sp = _mm256_set1_ps(w.s[k]), sn = _mm256_set1_ps(-w.s[k]);
        // (stated: products with 1 and -1 the compiler would fold into the operand or its negation)
        const __m256 pr = mul_first(z[k].im, Inv ? sn : sp), pi = mul_first(z[k].re, Inv ? sp : sn);
        const CV8 v{fmadd132_first(z[k].re, pr, c), fmadd132_first(z[k].im, pi, c)};
        u[k + 4] = bf::sub(e[k], v);
        u[k] = {add_first(e[k].re, v.re), add_first(e[k].im, v.im)};
    }
}

// z times the root (c, -s) as the one-dimensional kernel's compiled form takes it, the negated
// product by the negated sine folded into the product by the sine: forward Re = Re z c + Im z s,
// Im = Im z c + Re z (-s), inverse Re = Re z c + Im z (-s), Im = Im z c + Re z s, each product
// rounded and then fused with c (in the directed roundings a product by -s and the negated
// product by s differ).
template <bool Inv>
inline __attribute__((always_inline)) CV8 rootTimes(CV8 z, float cr, float sr) {
    const __m256 c = _mm256_set1_ps(cr), sp = _mm256_set1_ps(sr), sn = _mm256_set1_ps(-sr);
    const __m256 pr = mul_first(z.im, Inv ? sn : sp), pi = mul_first(z.re, Inv ? sp : sn);
    return {fmadd132_first(z.re, pr, c), fmadd132_first(z.im, pi, c)};
}

// z times the root (c, -s) as bf::twiddle takes it, the product by -s rounded and negated:
// forward Re = Re z c + -(Im z (-s)), Im = Im z c + Re z (-s); inverse Re = Re z c + Im z (-s),
// Im = Im z c + -(Re z (-s)).
template <bool Inv>
inline __attribute__((always_inline)) CV8 twiddleOf(CV8 z, float cr, float sr) {
    const __m256 c = _mm256_set1_ps(cr), sn = _mm256_set1_ps(-sr);
    const __m256 pr = mul_first(z.im, sn), pi = mul_first(z.re, sn);
    return {fmadd132_first(z.re, Inv ? pr : bf::vneg(pr), c), fmadd132_first(z.im, Inv ? bf::vneg(pi) : pi, c)};
}

// Radix 16 as bf::radix16, four radices 4 and then four over the rows times the sixteenth roots
// w^(rt), column 0's by w^0 = 1 too, each product as the compiled kernel takes it: as rootTimes
// but for w^4 (exact either way) and w^9, which it takes as twiddleOf.
template <bool Inv>
inline __attribute__((always_inline)) void radix16_8(CV8* u) {
    const bf::Roots& w = bf::roots<16>();
    CV8 z[4][4];
    for (int r = 0; r < 4; ++r) bf::radix4<Inv>(z[r], u[r], u[r + 4], u[r + 8], u[r + 12]);
    for (int t = 0; t < 4; ++t) {
        CV8 a[4];
        a[0] = z[0][t];
        for (int r = 1; r < 4; ++r) {
            const int j = r * t;
            a[r] = j == 4 || j == 9 ? twiddleOf<Inv>(z[r][t], w.c[j], w.s[j]) : rootTimes<Inv>(z[r][t], w.c[j], w.s[j]);
        }
        CV8 y[4];
        bf::radix4<Inv>(y, a[0], a[1], a[2], a[3]);
        u[t] = y[0];
        u[t + 4] = y[1];
        u[t + 8] = y[2];
        u[t + 12] = y[3];
    }
}

// The lengths 9, 10, 12, 14 and 15 as f x m, the steps of small_c's composite in methods.cpp:
// f transforms of length m on x[r + f j], then the radix-f column over the rows times the
// inner twiddles exp(-2 pi i r t/n) (none in column 0) as twiddleOf.
template <bool Inv, int N>
inline __attribute__((always_inline)) void composite8(CV8* u) {
    constexpr int f = N == 10 ? 5 : N == 14 ? 7 : 3, m = N / f;
    const bf::Roots& w = bf::roots<N>();
    CV8 rows[16];
    for (int r = 0; r < f; ++r) {
        CV8 v[8];
        for (int j = 0; j < m; ++j) v[j] = u[r + f * j];
        bf::column_of<Inv>(m, nullptr, v, static_cast<CV8*>(nullptr));
        for (int j = 0; j < m; ++j) rows[r * m + j] = v[j];
    }
    for (int t = 0; t < m; ++t) {
        CV8 v[8];
        v[0] = rows[t];
        for (int r = 1; r < f; ++r) {
            const int j = r * t;
            const CV8 z = rows[r * m + t];
            v[r] = !t ? z : twiddleOf<Inv>(z, w.c[j], w.s[j]);
        }
        bf::column_of<Inv>(f, nullptr, v, static_cast<CV8*>(nullptr));
        for (int r = 0; r < f; ++r) u[r * m + t] = v[r];
    }
}

// Whether the N values' parts are all below 2^32 in magnitude (none infinite or NaN).
template <int N>
inline __attribute__((always_inline)) bool partsBelow32(const CV8* u) {
    const __m256i abs = _mm256_set1_epi32(0x7fffffff);
    __m256i most = _mm256_setzero_si256();
    for (int y = 0; y < N; ++y) {
        most = _mm256_max_epu32(most, _mm256_and_si256(_mm256_castps_si256(u[y].re), abs));
        most = _mm256_max_epu32(most, _mm256_and_si256(_mm256_castps_si256(u[y].im), abs));
    }
    return _mm256_testz_si256(_mm256_cmpgt_epi32(most, _mm256_set1_epi32(0x4f7fffff)), _mm256_set1_epi32(-1));
}

// The columns of length N in groups of eight: row y's eight values as two vectors of four,
// parted into real and imaginary parts in lane order (0, 1, 4, 5, 2, 3, 6, 7) and put back.
template <bool Inv, int N>
std::int64_t run(const DftSpec1D* s, std::int64_t count, char* b, std::int64_t step) {
    const bool norm = Inv ? s->invNormalize : s->fwdNormalize;
    const __m256 k = _mm256_set1_ps(s->scale);
    std::int64_t c = 0;
    for (; c + 8 <= count; c += 8) {
        CV8 u[16];
        for (int y = 0; y < N; ++y) {
            const auto* p = reinterpret_cast<const float*>(b + step * y + 8 * c);
            const __m256 lo = _mm256_loadu_ps(p), hi = _mm256_loadu_ps(p + 8);
            u[y] = {_mm256_shuffle_ps(lo, hi, 0x88), _mm256_shuffle_ps(lo, hi, 0xDD)};
        }
#ifdef ZOT_EMULATED_AVX512
        if constexpr (N == 2) radix2_stated(u);
        else if constexpr (N == 3) bf::radix3_stated<Inv, bf::stated::kColumnSwaps[Inv][bf::stated::kOddSite<3> + 11]>(u);  // the total as the one-dimensional kernel takes it
        else if constexpr (N == 4) radix4_stated<Inv, Inv ? 0xFF : 0xF3>(u, u[0], u[1], u[2], u[3]);
        else if constexpr (N == 8) radix8_stated<Inv>(u);
        else
#endif
        {
            if (!partsBelow32<N>(u)) {
                // (a part of 2^32 or more, an infinity or a NaN: the one-dimensional kernel,
                // column by column)
                for (int e = 0; e < 8; ++e) {
                    C32 v[16];
                    for (int y = 0; y < N; ++y) std::memcpy(&v[y], b + step * y + 8 * (c + e), 8);
                    small_c<Inv>(N, v, v, norm ? &s->scale : nullptr);
                    for (int y = 0; y < N; ++y) std::memcpy(b + step * y + 8 * (c + e), &v[y], 8);
                }
                continue;
            }
            if constexpr (N == 9 || N == 10 || N == 12 || N == 14 || N == 15) composite8<Inv, N>(u);
            else if constexpr (N == 16) radix16_8<Inv>(u);
            else if constexpr (N == 8) radix8_stated<Inv>(u);  // (the AVX-512 build: its products are that build's too)
            else bf::column_of<Inv>(N, nullptr, u, static_cast<CV8*>(nullptr));
        }
        for (int y = 0; y < N; ++y) {
            CV8 v = u[y];
            if (norm) v = {_mm256_mul_ps(v.re, k), _mm256_mul_ps(v.im, k)};
            auto* p = reinterpret_cast<float*>(b + step * y + 8 * c);
            _mm256_storeu_ps(p, _mm256_unpacklo_ps(v.re, v.im));
            _mm256_storeu_ps(p + 8, _mm256_unpackhi_ps(v.re, v.im));
        }
    }
    return c;
}

}  // namespace

template <bool Inv>
std::int64_t small_columns8(const std::uint8_t* block, std::int64_t count, void* base, std::int64_t step) {
    const DftSpec1D* s = spec_of(block);
    switch (s->length) {
    case 2: return run<Inv, 2>(s, count, static_cast<char*>(base), step);
    case 3: return run<Inv, 3>(s, count, static_cast<char*>(base), step);
    case 4: return run<Inv, 4>(s, count, static_cast<char*>(base), step);
    case 5: return run<Inv, 5>(s, count, static_cast<char*>(base), step);
    case 6: return run<Inv, 6>(s, count, static_cast<char*>(base), step);
    case 7: return run<Inv, 7>(s, count, static_cast<char*>(base), step);
    case 8: return run<Inv, 8>(s, count, static_cast<char*>(base), step);
    case 9: return run<Inv, 9>(s, count, static_cast<char*>(base), step);
    case 10: return run<Inv, 10>(s, count, static_cast<char*>(base), step);
    case 11: return run<Inv, 11>(s, count, static_cast<char*>(base), step);
    case 12: return run<Inv, 12>(s, count, static_cast<char*>(base), step);
    case 13: return run<Inv, 13>(s, count, static_cast<char*>(base), step);
    case 14: return run<Inv, 14>(s, count, static_cast<char*>(base), step);
    case 15: return run<Inv, 15>(s, count, static_cast<char*>(base), step);
    case 16: return run<Inv, 16>(s, count, static_cast<char*>(base), step);
    default: return 0;
    }
}
template std::int64_t small_columns8<false>(const std::uint8_t*, std::int64_t, void*, std::int64_t);
template std::int64_t small_columns8<true>(const std::uint8_t*, std::int64_t, void*, std::int64_t);

}  // namespace zot::dft
