// Sum of absolute differences of a template against every position of an image where it lies
// wholly inside (the valid shape): R(x, y) = sum over the template of |S(x + i, y + j) - T(i, j)|.
// Integer forms: the exact sum in 64 bits divided by 2^sf with rounding to nearest, ties to even
// (a scale factor of 32 or more gives 0), saturated to 0x7FFFFFFF. 32f: each |S - T| in single
// precision added to a single-precision sum from 0, template rows top to bottom and pixels left to
// right, for every position alike. Sixteen positions of a result row are summed at once, one
// template value broadcast against sixteen consecutive source values; the last positions of a row
// the same way under a lane mask.
#pragma once

#include "image/engine/entry_frames.h"
#include "image/stats/widen.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::stats {

// The sums of 16 positions starting at source element s of a row: 32f in single precision, the
// integer forms exactly in 64-bit lanes (32-bit lanes flushed before they can wrap).
template <class T>
inline void sad16(const T* s, int ss, const T* t, int ts, s64 tw, s64 th, __mmask16 k, u64* out, f32* fout) {
    if constexpr (std::is_same_v<T, f32>) {
        __m512 acc = _mm512_setzero_ps();
        const __m512i abs_mask = _mm512_set1_epi32(0x7FFFFFFF);
        for (s64 j = 0; j < th; ++j) {
            const f32* sr = row_at(s, ss, j);
            const f32* tr = row_at(t, ts, j);
            for (s64 i = 0; i < tw; ++i) {
                const __m512 d = _mm512_sub_ps(load16(sr + i, k), _mm512_set1_ps(get(tr, i)));
                acc = _mm512_add_ps(acc, _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(d), abs_mask)));
            }
        }
        _mm512_mask_storeu_ps(fout, k, acc);
    } else {
        __m512i acc = _mm512_setzero_si512(), lo = acc, hi = acc;
        int pending = 0;
        const auto flush = [&] {
            lo = _mm512_add_epi64(lo, _mm512_cvtepu32_epi64(_mm512_castsi512_si256(acc)));
            hi = _mm512_add_epi64(hi, _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(acc, 1)));
            acc = _mm512_setzero_si512();
            pending = 0;
        };
        for (s64 j = 0; j < th; ++j) {
            const T* sr = row_at(s, ss, j);
            const T* tr = row_at(t, ts, j);
            for (s64 i = 0; i < tw; ++i) {
                const __m512i d = _mm512_abs_epi32(_mm512_sub_epi32(load16(sr + i, k), _mm512_set1_epi32(int(get(tr, i)))));
                acc = _mm512_add_epi32(acc, d);
                if (++pending == 65536) flush();  // 65536 differences of at most 65535 fit 32 bits
            }
        }
        flush();
        _mm512_storeu_si512(out, lo);
        _mm512_storeu_si512(out + 8, hi);
    }
}

// True when some byte of region A (rows of wa elements of ea bytes, step sa) is a byte of region
// B: the rows of B that can meet row r of A form one range of row numbers, found by division.
inline bool regions_overlap(const void* pa, s64 sa, s64 wa, s64 ha, int ea, const void* pb, s64 sb, s64 wb, s64 hb, int eb) {
    if (wa < 1 || ha < 1 || wb < 1 || hb < 1) return false;
    const __int128 a = __int128(reinterpret_cast<uintptr_t>(pa)), b = __int128(reinterpret_cast<uintptr_t>(pb));
    const __int128 la = __int128(wa) * ea, lb = __int128(wb) * eb;  // row lengths in bytes
    const auto floor_div = [](__int128 x, __int128 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
    for (s64 r = 0; r < ha; ++r) {
        const __int128 a0 = a + __int128(r) * sa, a1 = a0 + la - 1;
        // Rows q of B with b + q sb <= a1 and b + q sb + lb - 1 >= a0 (sb >= 1).
        __int128 qlo = -floor_div(-(a0 - lb + 1 - b), sb), qhi = floor_div(a1 - b, sb);
        if (qlo < 0) qlo = 0;
        if (qhi > hb - 1) qhi = hb - 1;
        if (qlo <= qhi) return true;
    }
    return false;
}

// Checks in order: a null pointer -8; a step below 1, a destination step not a multiple of 4, a
// source or template step not a multiple of the element size -14; a size below 1 -6; a shape
// other than 0x10000 -9999; the destination region sharing a byte with the source or the template
// -9999; (integer forms) a negative scale factor -5. A template wider or taller than the source:
// nothing to do.
// Chk: the checks of the pointers (engine::Checks, as the family table states them).
template <class T, class D, class Chk>
inline StatusCode sad(const T* src, int ss, ImageSize sr, const T* tpl, int ts, ImageSize tr, D* dst, int ds,
                      int shape, int sf = 0) {
    constexpr int es = int(sizeof(T));
    if (StatusCode st = Chk::run({sr, 1, es, {src, tpl, dst}, {}})) return st;
    if (ss < 1 || ts < 1 || ds < 1 || ds % 4 || ss % es || ts % es) return StatusBadStep;
    if (sr.width < 1 || sr.height < 1 || tr.width < 1 || tr.height < 1) return StatusBadSize;
    if (shape != ShapeValid) return StatusUnsupportedMode;
    const s64 W = s64(sr.width) - tr.width + 1, H = s64(sr.height) - tr.height + 1;
    if (regions_overlap(src, ss, sr.width, sr.height, es, dst, ds, W, H, 4) ||
        regions_overlap(tpl, ts, tr.width, tr.height, es, dst, ds, W, H, 4))
        return StatusUnsupportedMode;
    if (sf < 0) return StatusBadArgument;
    if (W < 1 || H < 1) return StatusOk;
    alignas(64) u64 sums[16];
    alignas(64) f32 fs[16];
    for (s64 y = 0; y < H; ++y) {
        const T* s = row_at(src, ss, y);
        D* d = row_at(dst, ds, y);
        for (s64 x = 0; x < W; x += 16) {
            const __mmask16 k = first_n<16>(W - x);
            sad16<T>(s + x, ss, tpl, ts, tr.width, tr.height, k, sums, fs);
            if constexpr (std::is_same_v<T, f32>) {
                _mm512_mask_storeu_ps(d + x, k, _mm512_load_ps(fs));
            } else {
                alignas(64) s32 out[16];
                for (int i = 0; i < 16; ++i) {
                    const u64 v = sf >= 32 ? 0 : u64(shift_round(s64(sums[i]), sf, Rnd::Even));
                    out[i] = v > 0x7FFFFFFFull ? 0x7FFFFFFF : s32(v);
                }
                _mm512_mask_storeu_epi32(d + x, k, _mm512_load_si512(out));  // any alignment
            }
        }
    }
    return StatusOk;
}

template <class T, class Chk>
inline StatusCode sad_sfs(const T* src, int ss, ImageSize sr, const T* tpl, int ts, ImageSize tr, s32* dst, int ds,
                          int shape, int sf) {
    return sad<T, s32, Chk>(src, ss, sr, tpl, ts, tr, dst, ds, shape, sf);
}
template <class Chk>
inline StatusCode sad_32f(const f32* src, int ss, ImageSize sr, const f32* tpl, int ts, ImageSize tr, f32* dst, int ds,
                          int shape) {
    return sad<f32, f32, Chk>(src, ss, sr, tpl, ts, tr, dst, ds, shape);
}

// The size query: a null pointer -8, a size below 1 -6, a type other than 8u, 16u, 16s, 32f -12,
// a channel count other than 1 or a shape other than 0x10000 -9999 (the Mode check); the size is
// 0 (Chk: the checks in their order, engine::Checks, as the family table states them).
template <class Chk>
inline StatusCode sad_buffer_size(ImageSize sr, ImageSize tr, int type, int channels, int shape, int* size) {
    engine::CheckArgsMany a;
    a.pointers = {size};
    a.sizes = {sr.width, sr.height, tr.width, tr.height};
    a.data_type = type == DataType8u || type == DataType16u || type == DataType16s || type == DataType32f;
    const auto mode = [=] { return channels != 1 || shape != ShapeValid ? StatusUnsupportedMode : StatusOk; };
    if (StatusCode st = Chk::run(a, mode)) return st;
    *size = 0;
    return StatusOk;
}

}  // namespace zot::stats
