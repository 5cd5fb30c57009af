// Element-wise float and complex rows: packing, conjugation, addition, subtraction, absolute
// values, products, division and element-wise extrema. One loop shape for all: two 16-lane
// vectors per step, then masked 16-lane steps, so every element gets the same formula.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "simd/first_operand.h"
#include "simd/stream_policy.h"
#include "vector/kernels/row_kernels.h"
#include "vector/kernels/steps.h"
#include "vector/rows/copyset.h"
#include "vector/rows/loops.h"
#include "vector/rows/div_ops.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

#if !ZOT_EMULATED_AVX512
// The first-source forms that take b from memory, as the compiler folds a row's loads.
using any_register::add_first;
using any_register::mul_first;
#endif

// dst[i] = op(a[i], b[i]) on floats. The lanes past the end of a masked step hold zeros, or with
// Fill (the operations with a constant, which zeros could meet as 0 * infinity) copies of the
// step's first element (kern::load_past_end).
template <bool Fill = false, class Op>
inline void map2(const f32* a, const f32* b, f32* dst, int n, Op op) {
    walk::for_lanes_to<16, 2>(dst, n, [&](int i, __mmask16 k) {
        __m512 x, y;
        if constexpr (Fill) x = kern::load_past_end<__m512>(k, a + i), y = kern::load_past_end<__m512>(k, b + i);
        else x = _mm512_maskz_loadu_ps(k, a + i), y = _mm512_maskz_loadu_ps(k, b + i);
        _mm512_mask_storeu_ps(dst + i, k, op(x, y));
    });
}
template <bool Fill = false, class Op>
inline void map1(const f32* a, f32* dst, int n, Op op) {
    walk::for_lanes_to<16, 2>(dst, n, [&](int i, __mmask16 k) {
        if constexpr (Fill) _mm512_mask_storeu_ps(dst + i, k, op(kern::load_past_end<__m512>(k, a + i)));
        else _mm512_mask_storeu_ps(dst + i, k, op(_mm512_maskz_loadu_ps(k, a + i)));
    });
}

const __m512i kLoIdx = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
const __m512i kHiIdx = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);

// Interleaves 16 real and 16 imaginary lanes into 16 complex elements.
inline void pack16(const __m512 re, const __m512 im, Complex32fc* dst, int n) {
    f32* d = reinterpret_cast<f32*>(dst);
    __m512 lo = _mm512_permutex2var_ps(re, kLoIdx, im), hi = _mm512_permutex2var_ps(re, kHiIdx, im);
    if (n >= 16) {
        _mm512_storeu_ps(d, lo);
        _mm512_storeu_ps(d + 16, hi);
    } else {
        _mm512_mask_storeu_ps(d, m16(2 * n), lo);
        if (n > 8) _mm512_mask_storeu_ps(d + 16, m16(2 * n - 16), hi);
    }
}

template <int Which>  // 0 both, 1 real only, 2 imaginary only
void pack(const f32* re, const f32* im, Complex32fc* dst, int n) {
    walk::for_lanes<16, 2>(n, [&](int i, __mmask16 k) {
        __m512 r = Which == 2 ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(k, re + i);
        __m512 q = Which == 1 ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(k, im + i);
        pack16(r, q, dst + i, n - i);
    });
}

template <class Op>
inline void mapc(const Complex32fc* a, const Complex32fc* b, Complex32fc* dst, int n, Op op) {
    const f32* x = reinterpret_cast<const f32*>(a);
    const f32* y = reinterpret_cast<const f32*>(b);
    f32* d = reinterpret_cast<f32*>(dst);
    // Eight complex elements (16 floats) a step.
    walk::for_lanes<16>(2 * s64(n), [&](s64 i, __mmask16 k) {
        __m512 va = _mm512_maskz_loadu_ps(k, x + i);
        __m512 vb = y ? _mm512_maskz_loadu_ps(k, y + i) : va;
        _mm512_mask_storeu_ps(d + i, k, op(va, vb));
    });
}

#if !ZOT_EMULATED_AVX512
// a * b with re = fma(a.re, b.re, -(a.im * b.im)), im = fma(a.im, b.re, a.re * b.im), each
// product's first-named factor its first source: where NaNs meet, a part of a before one of b.
inline __m512 cmul(__m512 a, __m512 b) {
    __m512 bre = _mm512_moveldup_ps(b), bim = _mm512_movehdup_ps(b);
    __m512 t = mul_first(_mm512_permute_ps(a, 0xB1), bim);
    return fmaddsub132_first(a, t, bre);
}
#endif

inline bool is_zero(f32 c) { return c == 0.0f; }

}  // namespace

// --- Complex packing ---------------------------------------------------------------------------

void real_to_cplx_kernel(const f32* re, const f32* im, Complex32fc* dst, int len) { pack<0>(re, im, dst, len); }
void real_to_cplx_re_kernel(const f32* re, Complex32fc* dst, int len) { pack<1>(re, nullptr, dst, len); }
void real_to_cplx_im_kernel(const f32* im, Complex32fc* dst, int len) { pack<2>(nullptr, im, dst, len); }

StatusCode conj(const Complex32fc* src, Complex32fc* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    zot::kern::conj<Complex32fc>(src, dst, len);
    return StatusOk;
}

StatusCode cplx_to_real(const Complex32fc* src, f32* re, f32* im, int len) {
    if (!src || !re || !im) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    zot::kern::real_part<Complex32fc, zot32f>(src, re, len);
    zot::kern::imag_part<Complex32fc, zot32f>(src, im, len);
    return StatusOk;
}

StatusCode real_to_cplx(const f32* re, const f32* im, Complex32fc* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (!re && !im) return StatusNullPointer;
    if (re && im) real_to_cplx_kernel(re, im, dst, len);
    else if (!re) real_to_cplx_im_kernel(im, dst, len);
    else real_to_cplx_re_kernel(re, dst, len);
    return StatusOk;
}

// --- Addition, subtraction, absolute value ------------------------------------------------------

StatusCode add(const f32* a, const f32* b, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, a, b, dst)) return bad;
    map2(a, b, dst, len, [](__m512 x, __m512 y) { return add_first(x, y); });
    return StatusOk;
}
StatusCode add_inplace(const f32* src, f32* srcdst, int len) { return add(srcdst, src, srcdst, len); }
StatusCode sub(const f32* a, const f32* b, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, a, b, dst)) return bad;
    map2(b, a, dst, len, [](__m512 x, __m512 y) { return _mm512_sub_ps(x, y); });
    return StatusOk;
}
StatusCode sub_inplace(const f32* src, f32* srcdst, int len) { return sub(src, srcdst, srcdst, len); }
StatusCode subc(const f32* src, f32 c, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    if (is_zero(c)) return copy_vector<f32>(src, dst, len);
    const __m512 vc = _mm512_set1_ps(c);
    map1(src, dst, len, [&](__m512 x) { return _mm512_sub_ps(x, vc); });
    return StatusOk;
}
StatusCode subc_inplace(f32 c, f32* srcdst, int len) {
    if (!srcdst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (is_zero(c)) return StatusOk;
    const __m512 vc = _mm512_set1_ps(c);
    map1(srcdst, srcdst, len, [&](__m512 x) { return _mm512_sub_ps(x, vc); });
    return StatusOk;
}
template <> StatusCode absolute<f32>(const f32* src, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    map1(src, dst, len, [](__m512 x) { return kern::abs_f32(x); });
    return StatusOk;
}
template <class T>
StatusCode absolute_inplace(T* srcdst, int len) { return absolute<T>(srcdst, srcdst, len); }
template <> StatusCode absolute<s16>(const s16* src, s16* dst, int len) { return checked(zot::kern::absolute<zot16s>, src, dst, len); }
StatusCode add_product_c(const f32* src, f32 c, f32* srcdst, int len) {
    if (const StatusCode bad = check_len(len, src, srcdst)) return bad;
    const __m512 vc = _mm512_set1_ps(c);
    map2<true>(src, srcdst, srcdst, len, [&](__m512 x, __m512 y) { return fmadd_first(x, vc, y); });
    return StatusOk;
}
f64 fabs_one(f64 x) { return bits<f64>(bits<u64>(x) & 0x7FFFFFFFFFFFFFFFull); }

// --- Products ---------------------------------------------------------------------------------

template <> StatusCode mul<f32>(const f32* a, const f32* b, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, a, b, dst)) return bad;
    map2(a, b, dst, len, [](__m512 x, __m512 y) { return mul_first(x, y); });
    return StatusOk;
}
template <> StatusCode mul_inplace<f32>(const f32* src, f32* srcdst, int len) { return mul<f32>(src, srcdst, srcdst, len); }
template <> StatusCode mul<Complex32fc>(const Complex32fc* a, const Complex32fc* b, Complex32fc* dst, int len) {
    if (const StatusCode bad = check_len(len, a, b, dst)) return bad;
#if ZOT_EMULATED_AVX512
    // The portable build: four values a step on 256-bit halves, the product inline with the
    // instructions and sources of cmul as the optimised build compiles it (its 16-lane form was
    // called through the stack at every step, and at lower optimisation the compiler took the
    // product's operands in the other order). The last part step runs on a zeroed copy (the
    // lanes a masked load clears), so every value goes through the same instructions wherever
    // it sits. Each step loads before it stores, so dst may be a or b.
    const auto step = [](const f32* x, const f32* y, f32* d) __attribute__((always_inline)) {
        const __m256 va = _mm256_loadu_ps(x), vb = _mm256_loadu_ps(y);
        const __m256 t = mul_first(_mm256_permute_ps(va, 0xB1), _mm256_movehdup_ps(vb));
        _mm256_storeu_ps(d, fmaddsub231_first(t, va, _mm256_moveldup_ps(vb)));
    };
    const f32* x = reinterpret_cast<const f32*>(a);
    const f32* y = reinterpret_cast<const f32*>(b);
    f32* d = reinterpret_cast<f32*>(dst);
    const s64 n = 2 * s64(len), whole = n & ~s64(7);
    for (s64 i = 0; i < whole; i += 8) step(x + i, y + i, d + i);
    if (whole < n) {
        alignas(32) f32 pa[8] = {}, pb[8] = {};
        std::memcpy(pa, x + whole, std::size_t(4 * (n - whole)));
        std::memcpy(pb, y + whole, std::size_t(4 * (n - whole)));
        step(pa, pb, pa);
        std::memcpy(d + whole, pa, std::size_t(4 * (n - whole)));
    }
#else
    mapc(a, b, dst, len, cmul);
#endif
    return StatusOk;
}
template <> StatusCode mul_inplace<Complex32fc>(const Complex32fc* src, Complex32fc* srcdst, int len) {
    return mul<Complex32fc>(srcdst, src, srcdst, len);
}
template <> StatusCode mulc<f32>(const f32* src, f32 c, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    if (c == 1.0f) return copy_vector<f32>(src, dst, len);
    if (is_zero(c)) return zero_vector<f32>(dst, len);
    const __m512 vc = _mm512_set1_ps(c);
    map1<true>(src, dst, len, [&](__m512 x) { return mul_first(x, vc); });
    return StatusOk;
}
StatusCode mulc_inplace(f32 c, f32* srcdst, int len) {
    if (!srcdst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (c == 1.0f) return StatusOk;
    if (is_zero(c)) return zero_vector<f32>(srcdst, len);
    const __m512 vc = _mm512_set1_ps(c);
    map1<true>(srcdst, srcdst, len, [&](__m512 x) { return mul_first(x, vc); });
    return StatusOk;
}
template <> StatusCode mulc<f64>(const f64* src, f64 c, f64* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    if (c == 1.0) return copy_vector<f64>(src, dst, len);
    if (c == 0.0) return zero_vector<f64>(dst, len);
    const __m512d vc = _mm512_set1_pd(c);
    walk::for_lanes<8>(len, [&](int i, __mmask8 k) {
        // The last step past the end on copies of its first element.
        const __m512d x = k == 0xFF ? _mm512_loadu_pd(src + i) : kern::load_past_end<__m512d>(k, src + i);
        _mm512_mask_storeu_pd(dst + i, k, mul_first(x, vc));
    });
    return StatusOk;
}

// --- Division -----------------------------------------------------------------------------------

// Whether a source is the destination itself or shares no byte with it: the streamed walk
// reaches its first 64-byte boundary with masked steps, so a source a few elements away would
// be read and written in another order.
inline bool run_apart(const f32* s, const f32* d, int len) {
    const auto a = reinterpret_cast<std::uintptr_t>(s), b = reinterpret_cast<std::uintptr_t>(d);
    const std::uintptr_t bytes = std::uintptr_t(len) * sizeof(f32);
    return a == b || a + bytes <= b || b + bytes <= a;
}

int div_kernel(const f32* divisor, const f32* dividend, f32* dst, int len) {
    const __m512 one = _mm512_set1_ps(1.0f);
    __mmask16 any = 0;
#if !ZOT_EMULATED_AVX512
    // Long runs write with non-temporal stores, as the quotients of float images do: beyond half
    // the largest cache the destination's lines would only crowd out the sources'.
    if (walk::streams(walk::Stream::BytesHalf, len, len, 8, 4) && run_apart(divisor, dst, len) &&
        run_apart(dividend, dst, len)) {
        walk::for_lanes_stream<16>(len, dst, 4, true, [&](s64 i, __mmask16 k, bool nt) {
            const __m512 d = _mm512_mask_loadu_ps(one, k, divisor + i);
            const __mmask16 z = zero_divisors(d);
            any |= z;
            const __m512 q = div_f32(d, _mm512_maskz_loadu_ps(k, dividend + i), z);
            if (nt) _mm512_stream_ps(dst + i, q);
            else _mm512_mask_storeu_ps(dst + i, k, q);
        });
        return any != 0;
    }
#endif
    walk::for_lanes_to<16, 2>(dst, len, [&](int i, __mmask16 k) {
#if ZOT_EMULATED_AVX512
        // The portable build's whole steps by 256-bit halves with plain loads and stores, the
        // zero divisors found by a compare and a test: the emulated masked loads, mask test and
        // masked store took most of the step. A step with a zero divisor takes the step below.
        if (k == __mmask16(0xFFFF)) {
            const __m256i mag = _mm256_set1_epi32(0x7FFFFFFF);
            const __m256 d0 = _mm256_loadu_ps(divisor + i), d1 = _mm256_loadu_ps(divisor + i + 8);
            const __m256i z0 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(d0), mag), _mm256_setzero_si256());
            const __m256i z1 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(d1), mag), _mm256_setzero_si256());
            const __m256i z = _mm256_or_si256(z0, z1);
            if (_mm256_testz_si256(z, z)) {
                const __m256 q0 = _mm256_div_ps(_mm256_loadu_ps(dividend + i), d0);
                const __m256 q1 = _mm256_div_ps(_mm256_loadu_ps(dividend + i + 8), d1);
                _mm256_storeu_ps(dst + i, q0);
                _mm256_storeu_ps(dst + i + 8, q1);
                return;
            }
        }
#endif
        const __m512 d = _mm512_mask_loadu_ps(one, k, divisor + i);
        const __mmask16 z = zero_divisors(d);
        any |= z;
        _mm512_mask_storeu_ps(dst + i, k, div_f32(d, _mm512_maskz_loadu_ps(k, dividend + i), z));
    });
    return any != 0;
}

StatusCode div(const f32* divisor, const f32* dividend, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, divisor, dividend, dst)) return bad;
    return div_kernel(divisor, dividend, dst, len) ? StatusDivByZeroWarning : StatusOk;
}
StatusCode div_inplace(const f32* divisor, f32* srcdst, int len) {
    if (const StatusCode bad = check_len(len, divisor, srcdst)) return bad;
    return div(divisor, srcdst, srcdst, len);
}

// --- Element-wise extrema ---------------------------------------------------------------------

// srcdst = (src > srcdst) ? src : srcdst, and with < for the minimum: a NaN on either side or two
// zeros keep srcdst.
template <> StatusCode max_every_inplace<f32>(const f32* src, f32* srcdst, int len) {
    if (const StatusCode bad = check_len(len, src, srcdst)) return bad;
    map2(src, srcdst, srcdst, len, [](__m512 x, __m512 y) { return _mm512_max_ps(x, y); });
    return StatusOk;
}
template <> StatusCode min_every_inplace<f32>(const f32* src, f32* srcdst, int len) {
    if (const StatusCode bad = check_len(len, src, srcdst)) return bad;
    map2(src, srcdst, srcdst, len, [](__m512 x, __m512 y) { return _mm512_min_ps(x, y); });
    return StatusOk;
}
template <class T>
StatusCode max_every_inplace(const T* src, T* srcdst, int len) { return checked(zot::kern::max_every_inplace<T>, src, srcdst, len); }
template <class T>
StatusCode min_every_inplace(const T* src, T* srcdst, int len) { return checked(zot::kern::min_every_inplace<T>, src, srcdst, len); }

// Explicit instantiations.
template StatusCode absolute_inplace<f32>(f32* srcdst, int len);
template StatusCode absolute_inplace<s16>(s16* srcdst, int len);
template StatusCode max_every_inplace<u8>(const u8* src, u8* srcdst, int len);
template StatusCode max_every_inplace<u16>(const u16* src, u16* srcdst, int len);
template StatusCode max_every_inplace<s16>(const s16* src, s16* srcdst, int len);
template StatusCode min_every_inplace<u8>(const u8* src, u8* srcdst, int len);
template StatusCode min_every_inplace<u16>(const u16* src, u16* srcdst, int len);
template StatusCode min_every_inplace<s16>(const s16* src, s16* srcdst, int len);

}  // namespace zot::rows
