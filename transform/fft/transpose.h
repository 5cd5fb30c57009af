// The 16 x 16 transpose of sixteen 512-bit vectors of floats, shared by the batched row kernels
// of the FFT and the DFT (rows of an image to one vector per position and back).
#pragma once

#include <immintrin.h>

namespace zot::fft {

#ifdef ZOT_EMULATED_AVX512
// The two in-lane 4 x 4 transposes of x[0 .. 3] (in each 128-bit lane, row i, float j to row
// j, float i) to y[0 .. 3].
[[gnu::always_inline]] inline void transpose4x2(const __m256* x, __m256* y) {
    const __m256 t0 = _mm256_unpacklo_ps(x[0], x[1]), t1 = _mm256_unpackhi_ps(x[0], x[1]);
    const __m256 t2 = _mm256_unpacklo_ps(x[2], x[3]), t3 = _mm256_unpackhi_ps(x[2], x[3]);
    y[0] = _mm256_shuffle_ps(t0, t2, 0x44);
    y[1] = _mm256_shuffle_ps(t0, t2, 0xEE);
    y[2] = _mm256_shuffle_ps(t1, t3, 0x44);
    y[3] = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// The 8 x 8 transpose of r[0 .. 7] (row i, float j to row j, float i), in place.
[[gnu::always_inline]] inline void transpose8(__m256* r) {
    __m256 t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
    for (int g = 0; g < 8; g += 4) {
        u[g] = _mm256_shuffle_ps(t[g], t[g + 2], 0x44);
        u[g + 1] = _mm256_shuffle_ps(t[g], t[g + 2], 0xEE);
        u[g + 2] = _mm256_shuffle_ps(t[g + 1], t[g + 3], 0x44);
        u[g + 3] = _mm256_shuffle_ps(t[g + 1], t[g + 3], 0xEE);
    }
    for (int c = 0; c < 4; ++c) {
        r[c] = _mm256_permute2f128_ps(u[c], u[4 + c], 0x20);
        r[4 + c] = _mm256_permute2f128_ps(u[c], u[4 + c], 0x31);
    }
}

// The 8 x 8 transpose straight from memory: floats 0-7 of the rows p(0) .. p(7) to r[0 .. 7]
// (float j of row i at lane i of r[j]); the rows i and i + 4 meet in the 128-bit lanes of one
// register as they are loaded, so that only in-lane shuffles follow. And back: r[j] lane i to
// float j of row p(i).
template <class Row>
[[gnu::always_inline]] inline void transpose8From(Row p, __m256* r) {
    __m256 x[8];
    for (int i = 0; i < 4; ++i) {
        const float* a = p(i);
        const float* b = p(i + 4);
        x[i] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
        x[4 + i] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a + 4)), _mm_loadu_ps(b + 4), 1);
    }
    transpose4x2(x, r);
    transpose4x2(x + 4, r + 4);
}
template <class Row>
[[gnu::always_inline]] inline void transpose8To(const __m256* r, Row p) {
    __m256 y[8];
    transpose4x2(r, y);       // lane 0: floats 0-3 of row i, lane 1: of row i + 4
    transpose4x2(r + 4, y + 4);   // floats 4-7
    for (int i = 0; i < 4; ++i) {
        _mm256_storeu_ps(p(i), _mm256_permute2f128_ps(y[i], y[4 + i], 0x20));
        _mm256_storeu_ps(p(i + 4), _mm256_permute2f128_ps(y[i], y[4 + i], 0x31));
    }
}
#endif

// The 16 x 16 transpose of r[0 .. 15] (row i, float j to row j, float i), in place.
// The portable build, whose 512-bit registers are pairs of 256-bit halves (and whose whole-vector
// 128-bit block shuffles go through memory), transposes the four 8 x 8 blocks of the halves.
[[gnu::always_inline]] inline void transpose16(__m512* r) {
#ifdef ZOT_EMULATED_AVX512
    // a: floats 0-7 of rows 0-7, b: floats 8-15 of rows 0-7, c and d: the same of rows 8-15
    __m256 a[8], b[8], c[8], d[8];
    for (int l = 0; l < 8; ++l) {
        a[l] = zot_emu::half<__m256>(r[l], 0);
        b[l] = zot_emu::half<__m256>(r[l], 1);
        c[l] = zot_emu::half<__m256>(r[8 + l], 0);
        d[l] = zot_emu::half<__m256>(r[8 + l], 1);
    }
    transpose8(a);
    transpose8(b);
    transpose8(c);
    transpose8(d);
    for (int j = 0; j < 8; ++j) {
        r[j] = zot_emu::join<__m512>(a[j], c[j]);
        r[8 + j] = zot_emu::join<__m512>(b[j], d[j]);
    }
    return;
#endif
    __m512 t[16];
    for (int i = 0; i < 16; i += 2) {
        t[i] = _mm512_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm512_unpackhi_ps(r[i], r[i + 1]);
    }
    // u[4g + c], block q: float 4q + c of rows 4g .. 4g + 3.
    __m512 u[16];
    for (int g = 0; g < 4; ++g) {
        const __m512d a = _mm512_castps_pd(t[4 * g]), b = _mm512_castps_pd(t[4 * g + 1]);
        const __m512d c = _mm512_castps_pd(t[4 * g + 2]), d = _mm512_castps_pd(t[4 * g + 3]);
        u[4 * g] = _mm512_castpd_ps(_mm512_unpacklo_pd(a, c));
        u[4 * g + 1] = _mm512_castpd_ps(_mm512_unpackhi_pd(a, c));
        u[4 * g + 2] = _mm512_castpd_ps(_mm512_unpacklo_pd(b, d));
        u[4 * g + 3] = _mm512_castpd_ps(_mm512_unpackhi_pd(b, d));
    }
    for (int c = 0; c < 4; ++c) {
        const __m512 v0 = _mm512_shuffle_f32x4(u[c], u[4 + c], 0x44);
        const __m512 w0 = _mm512_shuffle_f32x4(u[c], u[4 + c], 0xEE);
        const __m512 v1 = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0x44);
        const __m512 w1 = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0xEE);
        r[c] = _mm512_shuffle_f32x4(v0, v1, 0x88);
        r[4 + c] = _mm512_shuffle_f32x4(v0, v1, 0xDD);
        r[8 + c] = _mm512_shuffle_f32x4(w0, w1, 0x88);
        r[12 + c] = _mm512_shuffle_f32x4(w0, w1, 0xDD);
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's reads and writes of the rows of a transpose: the floats of mask m from row
// l (at row(l)) of `rows` rows to r[l], zeros in the other floats and in r[rows .. 15]; and back,
// r[l] to row l < rows in the floats of m only. By the rows' 256-bit halves, the lane masks
// formed once (the masked forms of a whole register, taken for every row, merged their three
// cases on the stack).
template <class Row>
[[gnu::always_inline]] inline void loadRows16(int rows, __mmask16 m, Row row, __m512* r) {
    if (m == 0xFFFF && rows == 16) {
        for (int l = 0; l < 16; ++l) {
            const float* p = reinterpret_cast<const float*>(row(l));
            r[l] = zot_emu::join<__m512>(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8));
        }
        return;
    }
    const __m256i lo = zot_emu::lane_mask<float>(m & 0xFF), hi = zot_emu::lane_mask<float>(m >> 8);
    const __m256i none = _mm256_setzero_si256();
    for (int l = 0; l < 16; ++l) {
        const bool in = l < rows;
        const float* p = reinterpret_cast<const float*>(row(in ? l : 0));
        r[l] = zot_emu::join<__m512>(_mm256_maskload_ps(p, in ? lo : none), _mm256_maskload_ps(p + 8, in ? hi : none));
    }
}
// The same for sixteen whole rows of sixteen floats, transposed on the way: float j of row l to
// lane l of r[j], and back (in place of loadRows16 or storeRows16 and transpose16).
template <class Row>
[[gnu::always_inline]] inline void loadTransposed16(Row row, __m512* r) {
    for (int c = 0; c < 16; c += 8) {
        __m256 lo[8], hi[8];
        transpose8From([&](int i) { return reinterpret_cast<const float*>(row(i)) + c; }, lo);
        transpose8From([&](int i) { return reinterpret_cast<const float*>(row(8 + i)) + c; }, hi);
        for (int j = 0; j < 8; ++j) r[c + j] = zot_emu::join<__m512>(lo[j], hi[j]);
    }
}
template <class Row>
[[gnu::always_inline]] inline void storeTransposed16(const __m512* r, Row row) {
    for (int c = 0; c < 16; c += 8) {
        __m256 lo[8], hi[8];
        for (int j = 0; j < 8; ++j) {
            lo[j] = zot_emu::half<__m256>(r[c + j], 0);
            hi[j] = zot_emu::half<__m256>(r[c + j], 1);
        }
        transpose8To(lo, [&](int i) { return reinterpret_cast<float*>(row(i)) + c; });
        transpose8To(hi, [&](int i) { return reinterpret_cast<float*>(row(8 + i)) + c; });
    }
}
template <class Row>
[[gnu::always_inline]] inline void storeRows16(const __m512* r, int rows, __mmask16 m, Row row) {
    if (m == 0xFFFF) {
        for (int l = 0; l < rows; ++l) {
            float* p = reinterpret_cast<float*>(row(l));
            _mm256_storeu_ps(p, zot_emu::half<__m256>(r[l], 0));
            _mm256_storeu_ps(p + 8, zot_emu::half<__m256>(r[l], 1));
        }
        return;
    }
    const __m256i lo = zot_emu::lane_mask<float>(m & 0xFF), hi = zot_emu::lane_mask<float>(m >> 8);
    for (int l = 0; l < rows; ++l) {
        float* p = reinterpret_cast<float*>(row(l));
        _mm256_maskstore_ps(p, lo, zot_emu::half<__m256>(r[l], 0));
        _mm256_maskstore_ps(p + 8, hi, zot_emu::half<__m256>(r[l], 1));
    }
}
#endif

}  // namespace zot::fft
