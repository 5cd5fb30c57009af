// The coefficients of the natural logarithm of doubles (log.cpp) and of its four-lane run
// (log_run.cpp): ln(1 + r) = r + r^2 (K2 + K3 r + ... + K7 r^5), ln 2 as a head and a tail; and
// the vector forms' last steps, written once for 512-bit and 256-bit lanes.
#pragma once

#include <immintrin.h>

#include "vector/elementary/fp.h"

namespace zot::elem::log_coeffs {

constexpr double kK2 = f64_of(0xBFE0000000000001u);
constexpr double kK3 = f64_of(0x3FD555555555555Au);
constexpr double kK4 = f64_of(0xBFCFFFFFFFEBF6C8u);
constexpr double kK5 = f64_of(0x3FC9999999788658u);
constexpr double kK6 = f64_of(0xBFC55576D47E8A7Au);
constexpr double kK7 = f64_of(0x3FC2494ADA7861FFu);
constexpr double kLn2Lo = f64_of(0xBD48432A13AAA9C4u);
constexpr double kLn2Hi = f64_of(0x3FE62E42FEFA4000u);

// The operations of the last steps on a vector of doubles.
template <class D>
struct LogLanes;
template <>
struct LogLanes<__m512d> {
    static __m512d k(double v) { return _mm512_set1_pd(v); }
    static __m512d fma(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
    static __m512d add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
    static __m512d sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
    static __m512d mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
};
template <>
struct LogLanes<__m256d> {
    static __m256d k(double v) { return _mm256_set1_pd(v); }
    static __m256d fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
    static __m256d add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
    static __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
    static __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
};

// ln x lane by lane from r = m c - 1, the exponent e of x and the table pair (t0, t1) of c: the
// scalar logarithm's steps after its look-up, in its order.
template <class D>
inline D log_from_reduced(D r, D e, D t0, D t1) {
    using O = LogLanes<D>;
    const D A = O::fma(e, O::k(kLn2Hi), t0);
    const D L = O::fma(e, O::k(kLn2Lo), t1);
    const D H = O::add(A, r);
    const D err = O::sub(r, O::sub(H, A));
    const D z = O::mul(r, r);
    const D P = O::fma(O::fma(O::fma(O::k(kK7), r, O::k(kK6)), z, O::fma(O::k(kK5), r, O::k(kK4))), z,
                       O::fma(O::k(kK3), r, O::k(kK2)));
    return O::add(O::fma(P, z, O::add(L, err)), H);
}

}  // namespace zot::elem::log_coeffs
