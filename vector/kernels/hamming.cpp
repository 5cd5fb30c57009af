// Hamming windows w(k) = 0.54 - 0.46 cos(2 pi k / (n - 1)), applied from both ends toward the
// middle. The cosines come from a recurrence in double precision seeded by the caller:
//   a(0) = 0.46, a(1) = 0.46 P - Q, and for the real kernel a(2) = a(1) P - 0.46,
//   a(3) = a(2) P - a(1), then a(k+4) = a(k+2) M - a(k) (two interleaved chains); for the complex
//   kernel a(k+2) = P a(k+1) - a(k).
// Element k and element n-1-k are multiplied by the same float 0.54 - a(k); the middle element of
// an odd run is passed through unchanged.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

constexpr f64 kCos = 0.46;   // the double nearest to 0.46
constexpr f64 kCos1 = 0.54;  // the double nearest to 0.54
constexpr int kChunk = 512;  // weights generated per pass

// Multiplies the F floats of each of the `count` front elements starting at element k0 by their
// weight, and the mirrored back elements by the same weights. w holds count weights, wr the same
// weights in reverse order, each repeated F times.
template <int F>
void apply(const f32* src, f32* dst, s64 n, s64 k0, s64 count, const f32* w, const f32* wr) {
    const s64 front = k0 * F, back = (n - k0 - count) * F, m = count * F;
    walk::for_lanes<16>(m, [&](s64 i, __mmask16 mk) {
        const __m512 ww = _mm512_maskz_loadu_ps(mk, w + i), wb = _mm512_maskz_loadu_ps(mk, wr + i);
        _mm512_mask_storeu_ps(dst + front + i, mk, _mm512_mul_ps(_mm512_maskz_loadu_ps(mk, src + front + i), ww));
        _mm512_mask_storeu_ps(dst + back + i, mk, _mm512_mul_ps(_mm512_maskz_loadu_ps(mk, src + back + i), wb));
    });
}

// The weight generator: the real kernel's two chains stepped by M, or the complex kernel's one
// chain stepped by P.
struct RealChain {
    f64 a0, a1, b0, b1, M;
    RealChain(f64 P, f64 Q, f64 m) : M(m) {
        a0 = kCos;
        a1 = kCos * P - Q;
        b0 = a1 * P - kCos;
        b1 = b0 * P - a1;
    }
    // The weights of elements k and k+1 (k even), then a step of two.
    void next2(f32* w) {
        w[0] = f32(kCos1 - a0);
        w[1] = f32(kCos1 - a1);
        const f64 n0 = b0 * M - a0, n1 = b1 * M - a1;
        a0 = b0;
        a1 = b1;
        b0 = n0;
        b1 = n1;
    }
    f32 last() const { return f32(kCos1 - a0); }
};

struct CplxChain {
    f64 a0, a1, P;
    CplxChain(f64 p, f64 Q) : P(p) {
        a0 = kCos;
        a1 = kCos * P - Q;
    }
    f32 next() {
        const f32 w = f32(kCos1 - a0);
        const f64 n = P * a1 - a0;
        a0 = a1;
        a1 = n;
        return w;
    }
};

template <int F, class Gen>
void hamming(const f32* src, f32* dst, s64 n, Gen&& gen) {
    const s64 half = n / 2;
    alignas(64) f32 w[kChunk * F], wr[kChunk * F];
    for (s64 k0 = 0; k0 < half; k0 += kChunk) {
        const s64 count = half - k0 < kChunk ? half - k0 : kChunk;
        gen(w, count, k0);
        for (s64 j = 0; j < count; ++j)
            for (int f = 0; f < F; ++f) wr[(count - 1 - j) * F + f] = w[j * F + f];
        apply<F>(src, dst, n, k0, count, w, wr);
    }
    if (n % 2 && src != dst)
        for (int f = 0; f < F; ++f) dst[half * F + f] = src[half * F + f];
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

void zot::kern::hamming_window(const zot32f* srcFirst, const zot32f* srcLast, zot32f* dstFirst, zot32f* dstLast, int n,
                               const double* M, const double* Q, const double* P) {
    if (n < 1) return;
    RealChain chain(*P, *Q, *M);
    // Chunks are a multiple of two weights, so the pairs of the chain never straddle two chunks.
    hamming<1>(srcFirst, dstFirst, n, [&](f32* w, s64 count, s64) {
        s64 j = 0;
        for (; j + 2 <= count; j += 2) chain.next2(w + j);
        if (j < count) w[j] = chain.last();
    });
}

void zot::kern::hamming_window_cplx(const Complex32fc* srcFirst, const Complex32fc* srcLast, Complex32fc* dstFirst,
                                    Complex32fc* dstLast, int n, const double* Q, const double* P) {
    if (n < 1) return;
    CplxChain chain(*P, *Q);
    hamming<2>(&srcFirst->re, &dstFirst->re, n, [&](f32* w, s64 count, s64) {
        for (s64 j = 0; j < count; ++j) w[2 * j] = w[2 * j + 1] = chain.next();
    });
}
