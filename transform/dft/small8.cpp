// The portable build's short complex columns (see small_columns8 in columns.h): the kernels of
// small_c in methods.cpp for 2, 3 and 4 values on eight columns at once, one a lane, the same
// operations and scale in the same order, every sum's sources stated as that kernel's compiled
// form takes them, so that where two NaNs meet each lane keeps the one-dimensional call's.
#include "transform/dft/columns.h"

#ifdef ZOT_EMULATED_AVX512

#include <immintrin.h>

#include "simd/first_operand.h"
#include "transform/dft/butterfly.h"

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

// Radix 3 with every source stated as the one-dimensional kernel takes them: a = u_1 + u_2,
// Y_0 = a + u_0, R = a c + u_0 (a first), the outputs R + i s d with the sine product's
// constant first, R - i s d with R first (the forward's real part: d first).
template <bool Inv>
inline __attribute__((always_inline)) void radix3_stated(CV8* u) {
    const bf::Roots& k = bf::roots<3>();
    const __m256 c = _mm256_set1_ps(k.c[1]), s = _mm256_set1_ps(k.s[1]), ns = _mm256_set1_ps(-k.s[1]);
    const CV8 a{add_first(u[1].re, u[2].re), add_first(u[1].im, u[2].im)}, d = bf::sub(u[1], u[2]);
    const CV8 r{fmadd132_first(a.re, u[0].re, c), fmadd132_first(a.im, u[0].im, c)};
    u[0] = {add_first(a.re, u[0].re), add_first(a.im, u[0].im)};
    const CV8 plus{fmadd132_first(s, r.re, d.im), fmadd132_first(ns, r.im, d.re)};
    const CV8 minus{fmadd231_first(r.re, ns, d.im), Inv ? fmadd231_first(r.im, s, d.re) : fmadd132_first(d.re, r.im, s)};
    u[1] = Inv ? minus : plus;
    u[2] = Inv ? plus : minus;
}

// Radix 4 with the sums' sources as the one-dimensional kernel takes them (a = u_0 + u_2,
// b = u_0 - u_2, c = u_1 + u_3, d = u_1 - u_3; Y_0 = a + c, Y_2 = a - c, Y_1 = b - i d and
// Y_3 = b + i d forward, the signs exchanged inverse, the products with i as a difference or
// sum of parts): a and Y_0 with their second terms first, c with u_1 first forward and u_3
// first inverse, and each sum of a part of b and a part of d with d's first.
template <bool Inv>
inline __attribute__((always_inline)) void radix4_stated(CV8* u) {
    const CV8 u0 = u[0], u1 = u[1], u2 = u[2], u3 = u[3];
    const CV8 a{add_first(u2.re, u0.re), add_first(u2.im, u0.im)}, b = bf::sub(u0, u2);
    const CV8 c = Inv ? CV8{add_first(u3.re, u1.re), add_first(u3.im, u1.im)}
                      : CV8{add_first(u1.re, u3.re), add_first(u1.im, u3.im)};
    const CV8 d = bf::sub(u1, u3);
    u[0] = {add_first(c.re, a.re), add_first(c.im, a.im)};
    u[2] = bf::sub(a, c);
    if (!Inv) {
        u[1] = {add_first(d.im, b.re), _mm256_sub_ps(b.im, d.re)};
        u[3] = {_mm256_sub_ps(b.re, d.im), add_first(d.re, b.im)};
    } else {
        u[1] = {_mm256_sub_ps(b.re, d.im), add_first(d.re, b.im)};
        u[3] = {add_first(d.im, b.re), _mm256_sub_ps(b.im, d.re)};
    }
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
        if constexpr (N == 2) radix2_stated(u);
        else if constexpr (N == 3) radix3_stated<Inv>(u);
        else radix4_stated<Inv>(u);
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
    default: return 0;
    }
}
template std::int64_t small_columns8<false>(const std::uint8_t*, std::int64_t, void*, std::int64_t);
template std::int64_t small_columns8<true>(const std::uint8_t*, std::int64_t, void*, std::int64_t);

}  // namespace zot::dft

#endif
