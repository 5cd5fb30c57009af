// The image quality index of two images, per channel:
//   Q = 4 s12 m1 m2 / ((s11 + s22)(m1^2 + m2^2)),
// m1 and m2 the channel means (the mean entries, 32f with the fast hint), s12 the sum of the
// products of the deviations from the means rounded to single precision, s11 and s22 the sums of
// the squared deviations. On the reduction loop over pairs of rows: every value widened to 32f
// and centred, the products and squares added in single-precision lanes over a row, each row's
// channel sums (its lanes in ascending order) added to the running sums in single precision.
// A denominator below 2^-23 (or NaN) gives the single-precision NaN 0xFFC00000 and -210.
#pragma once

#include <cstring>

#include "image/stats/sum.h"

namespace zot::stats {

template <class T, int C, int R>
struct QualityOp {
    static constexpr int E = kPixelLanes<T, C>;
    static constexpr int Q = int(sizeof(f32) / sizeof(T));  // 32f registers per register of T
    using M = MaskT<T>;
    __m512 mu1[Q], mu2[Q];  // chunk q of a register: element 16q + j in lane j
    __m512 sxy[Q], sxx[Q], syy[Q];
    float txy[C] = {}, txx[C] = {}, tyy[C] = {};

    QualityOp(const double* m1, const double* m2) {
        float a[4] = {}, b[4] = {};
        for (int c = 0; c < R; ++c) {
            a[c] = float(m1[c]);
            b[c] = float(m2[c]);
        }
        for (int q = 0; q < Q; ++q) {
            mu1[q] = ChannelConst<f32, C>::pattern(a, (16 * q) % C);
            mu2[q] = ChannelConst<f32, C>::pattern(b, (16 * q) % C);
        }
        reset();
    }
    void reset() {
        for (int q = 0; q < Q; ++q) sxy[q] = sxx[q] = syy[q] = _mm512_setzero_ps();
    }
    static __m512 chunk(Vec<T> v, int q) {
        if constexpr (std::is_same_v<T, f32>) return v;
        else if constexpr (sizeof(T) == 1) {
            const __m128i x = _mm512_extracti32x4_epi32(v, 0);
            const __m128i y = q == 0 ? x : q == 1 ? _mm512_extracti32x4_epi32(v, 1) : q == 2 ? _mm512_extracti32x4_epi32(v, 2) : _mm512_extracti32x4_epi32(v, 3);
            return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(y));
        } else {
            const __m256i y = q == 0 ? _mm512_castsi512_si256(v) : _mm512_extracti64x4_epi64(v, 1);
            return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(y));
        }
    }
    void fold(M k, Vec<T> a, Vec<T> b) {
        for (int q = 0; q < Q; ++q) {
            const __mmask16 m = __mmask16(u64(k) >> (16 * q));
            const __m512 x = _mm512_maskz_sub_ps(m, chunk(a, q), mu1[q]);
            const __m512 y = _mm512_maskz_sub_ps(m, chunk(b, q), mu2[q]);
            sxy[q] = _mm512_add_ps(sxy[q], _mm512_mul_ps(x, y));
            sxx[q] = _mm512_add_ps(sxx[q], _mm512_mul_ps(x, x));
            syy[q] = _mm512_add_ps(syy[q], _mm512_mul_ps(y, y));
        }
    }
    void fold4(const Vec<T>* a, const Vec<T>* b) {
        constexpr M full = M(u64(all_lanes<kLanes<T>>()) >> (kLanes<T> - E));
        for (int j = 0; j < 4; ++j) fold(full, a[j], b[j]);
    }
    // A row's channel sums into the running sums.
    bool done() {
        float rxy[C] = {}, rxx[C] = {}, ryy[C] = {};
        alignas(64) float l[3][16];
        for (int q = 0; q < Q; ++q) {
            _mm512_store_ps(l[0], sxy[q]);
            _mm512_store_ps(l[1], sxx[q]);
            _mm512_store_ps(l[2], syy[q]);
            for (int j = 0; j < 16 && 16 * q + j < E; ++j) {
                const int c = (16 * q + j) % C;
                rxy[c] += l[0][j];
                rxx[c] += l[1][j];
                ryy[c] += l[2][j];
            }
        }
        for (int c = 0; c < C; ++c) {
            txy[c] += rxy[c];
            txx[c] += rxx[c];
            tyy[c] += ryy[c];
        }
        reset();
        return false;
    }
};

// Chk: the checks in their order (engine::Checks, as the family table states them): the source,
// result and buffer pointers, the region, the steps, a row beyond 31 bits. The buffer is not used.
template <class T, int C, bool AC4, class Chk>
inline StatusCode quality_index(const T* a, int as, const T* b, int bs, ImageSize r, f32* out, const u8* buffer) {
    constexpr int R = AC4 ? 3 : C;
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {a, b, out, buffer}, {as, bs}})) return st;
    double m1[C], m2[C];
    means<T, C, R>(a, as, r, m1, 1);
    means<T, C, R>(b, bs, r, m2, 1);
    QualityOp<T, C, R> op(m1, m2);
    reduce_rows2<T, C>(a, as, b, bs, r.width, r.height, op);
    StatusCode st = StatusOk;
    for (int c = 0; c < R; ++c) {
        const double d = double(op.txx[c] + op.tyy[c]) * std::fma(m1[c], m1[c], m2[c] * m2[c]);
        if (d >= 1.1920928955078125e-7) {
            const double n = C == 1 ? (m1[c] * m2[c]) * double(4.0f * op.txy[c]) : ((double(op.txy[c]) * 4) * m1[c]) * m2[c];
            out[c] = float(n / d);
        } else {
            const u32 nan_bits = 0xFFC00000u;
            std::memcpy(&out[c], &nan_bits, 4);
            st = StatusQualityIndexUndefined;
        }
    }
    return st;
}

// The buffer size: W the width rounded up to 16; 8 W + 64 bytes for one channel, for three
// channels (with alpha or without) 27 W + 64 (8u), 30 W + 64 (16u), 24 W + 64 (32f). A null
// pointer -8, a width or height below 1 -6, a type other than 8u, 16u, 32f -12, a channel code
// other than 1, 3 and 9 -47, a size that does not fit in 31 bits -232 (Chk: the argument checks
// before the channel code, in their order, engine::Checks, as the family table states them).
template <class Chk>
inline StatusCode quality_index_buffer_size(int type, int channels, ImageSize r, int* size) {
    engine::CheckArgsF a(r);
    a.pointers = {size};
    a.type_ok = type == DataType8u || type == DataType16u || type == DataType32f;
    if (StatusCode st = Chk::run(a)) return st;
    const s64 w = (s64(r.width) + 15) / 16 * 16;
    const int k3 = type == DataType8u ? 27 : type == DataType16u ? 30 : 24;
    if (channels != 1 && channels != 3 && channels != 9) return StatusBadChannel;
    const s64 n = (channels == 1 ? 8 : k3) * w + 64;
    if (!fits31(n)) return StatusSizeOverflow;
    *size = int(n);
    return StatusOk;
}

}  // namespace zot::stats
