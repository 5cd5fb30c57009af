// The 4:2:2 resize with a specification (nearest and linear) of interleaved Y0 U Y1 V images:
// luma per pixel, chroma per pixel pair, rows shared.
//
// Per axis with lengths S, D (the ratio S / D in double): linear t = fma(i + 0.5, S / D, -0.5),
// table entry floor(t), weight t - floor(t) as a float; nearest n = trunc(fma(i + 0.5, S / D,
// -1e-10)). Chroma pair k of the destination uses the evaluation of index k, in pairs. A tile's
// source pointer addresses the pixel (floor(x sR / dR) with bit 0 cleared, floor(y sR' / dR')).
//
// Linear, every sample by one formula: each of the two source rows r, r + 1 interpolated along the
// row, h = fma(wx, s(p + 1) - s(p), s(p)) (luma per pixel, U and V per pair), then the rows
// fma(wy, hB - hA, hA), converted in the current rounding mode and saturated to 0 .. 255. With
// border 1 the rows are limited to 0 .. H - 1, the luma pixels to 0 .. W - 1 and the pairs to the
// whole pairs 0 .. W / 2 - 1 (so an odd source width reads no half pair); with 0xF0 they are read
// from memory around the source. Nearest copies the luma of the table's pixel and the chroma of
// the table's pair, the pair limited to the whole pairs.
//
// The rows run in blocks of 16 lanes (masked at the end): the taps of a block rise with the index,
// so they come from one masked window of the row by 16-bit permutes when they lie close enough,
// else from dword gathers; every lane keeps the formula above.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "geometry/resize/queries.h"
#include "geometry/resize/spec.h"
#include "geometry/resize/tile.h"
#include "geometry/resize/tile_kernels.h"
#include "geometry/resize/tuning.h"
#include "geometry/sample/orders.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#ifdef ZOT_EMULATED_AVX512
#include "geometry/resize/antialias.h"  // its exact rounding of whole sums
#endif

namespace zot::resize {

constexpr u32 kYuv422Id = 0x4B61738B;

struct Yuv422Spec {
    u32 id, interpolation, word3, word4;
    s32 border[4];
    u32 srcH, dstH, rsrcH, rdstH;
    s32* rowIndex;
    f32* rowWeight;
    u32 topRows, bottomRows;
    u32 srcW, dstW, rsrcW, rdstW;
    s32* lumaOff;
    s32* chromaOff;
    f32* lumaWeight;
    f32* chromaWeight;
    u32 leftPixels, rightPixels;
};
static_assert(sizeof(Yuv422Spec) <= 192, "the fixed fields fit the size the query reports");

inline s64 a32u(s64 v) { return (v + 31) & ~s64(31); }

inline Yuv422Spec* yuv422_locate(void* p) { return align_up(static_cast<Yuv422Spec*>(p), 64); }
inline const Yuv422Spec* yuv422_locate(const void* p) {
    return reinterpret_cast<const Yuv422Spec*>(align_up(static_cast<const u8*>(p), 64));
}

// --- Size query and initialisers ----------------------------------------------------------------

// The lengths of the query and the initialisers: the widths in pixel pairs (below 2 refused),
// the heights in rows; the linear method's least source, 4 x 2.
inline engine::CheckArgsMany yuv422_lengths(ImageSize src, ImageSize dst, bool linear) {
    engine::CheckArgsMany a;
    a.pairs = {src.width, dst.width};
    a.sizes = {src.height, dst.height};
    if (linear) a.least = {{src.width, 4}, {src.height, 2}};
    return a;
}

// The spec's identifying value, read once the pointer is known to be set (the checks'
// Values); the executors' also wants their method.
inline auto yuv422_id(const void* pSpec, u32 method = 0) {
    return [pSpec, method] {
        const Yuv422Spec* s = yuv422_locate(pSpec);
        return s->id == kYuv422Id && (method == 0 || s->interpolation == method) ? StatusOk
                                                                                 : StatusSpecMismatch;
    };
}

// Chk, here and below: the argument checks in their order (the family table's).
template <class Chk>
inline StatusCode yuv422_get_size(ImageSize src, ImageSize dst, InterpolationCode interp, int aa,
                                  int* pSpecSize, int* pInitSize) {
    const bool linear = interp == kLinear;
    engine::CheckArgsMany a = yuv422_lengths(src, dst, linear);
    a.pointers = {pSpecSize, pInitSize};
    a.interpolation = interp_listed(interp);
    // the methods it builds: nearest, and linear without antialiasing
    const auto method = [interp, linear, aa] {
        return (interp != kNearest && !linear) || (linear && aa != 0) ? StatusUnsupportedMode : StatusOk;
    };
    if (StatusCode st = Chk::run(a, method)) return st;
    const s64 n = a32u(dst.height) + a32u(dst.width) + a32u(dst.width) / 2;
    const s64 size = (linear ? 8 : 4) * n + 192;
    if (size >= 0x7FFFFFBF) return StatusSizeOverflow;
    *pSpecSize = int(size + 64);
    *pInitSize = 64;
    if (src.width % 2 != 0 || dst.width % 2 != 0) return StatusDstRoiClipped;
    return !linear && aa != 0 ? StatusAntialiasingIgnored : StatusOk;
}

template <bool Linear, class Chk>
inline StatusCode yuv422_init(ImageSize src, ImageSize dst, void* block) {
    engine::CheckArgsMany a = yuv422_lengths(src, dst, Linear);
    a.pointers = {block};
    if (StatusCode st = Chk::run(a)) return st;
    Yuv422Spec* s = yuv422_locate(block);
    std::memset(s, 0, sizeof(Yuv422Spec));  // the identifying value is stamped when all is built
    s->interpolation = Linear ? kLinear : kNearest;
    s->word3 = Linear ? 1 : 0;
    s->word4 = 0;
    const u32 gh = gcd32(u32(src.height), u32(dst.height)), gw = gcd32(u32(src.width), u32(dst.width));
    s->srcH = u32(src.height);
    s->dstH = u32(dst.height);
    s->rsrcH = s->srcH / gh;
    s->rdstH = s->dstH / gh;
    s->srcW = u32(src.width);
    s->dstW = u32(dst.width);
    s->rsrcW = s->srcW / gw;
    s->rdstW = s->dstW / gw;
    const s64 H = dst.height, W = dst.width, half = W / 2;
    u8* b = reinterpret_cast<u8*>(s) + sizeof(Yuv422Spec);
    s->rowIndex = reinterpret_cast<s32*>(b);
    s->lumaOff = s->rowIndex + H;
    s->chromaOff = s->lumaOff + W;
    const f64 ry = f64(s->srcH) / f64(s->dstH), rx = f64(s->srcW) / f64(s->dstW);
    if (Linear) {
        s->rowWeight = reinterpret_cast<f32*>(s->chromaOff + half);
        s->lumaWeight = s->rowWeight + H;
        s->chromaWeight = s->lumaWeight + W;
        u32 top = 0, bottom = 0, left = 0, right = 0;
        for (s64 i = 0; i < H; ++i) {
            const f64 t = std::fma(f64(i) + 0.5, ry, -0.5), f = std::floor(t);
            s->rowIndex[i] = cvtt_s32(f);
            s->rowWeight[i] = f32(t - f);
            top += t < 0;
            bottom += t >= f64(s->srcH) - 1;
        }
        for (s64 i = 0; i < W; ++i) {
            const f64 t = std::fma(f64(i) + 0.5, rx, -0.5), f = std::floor(t);
            s->lumaOff[i] = 2 * cvtt_s32(f);
            s->lumaWeight[i] = f32(t - f);
            if (i < half) {
                s->chromaOff[i] = 4 * cvtt_s32(f);
                s->chromaWeight[i] = f32(t - f);
                left += t < 0;
            } else {
                right += t >= f64(s->srcW) - 1;
            }
        }
        s->topRows = top;
        s->bottomRows = bottom;
        s->leftPixels = left;
        s->rightPixels = right;
        s->border[0] = 2;
        s->border[1] = 1;
        s->border[2] = 2;
        s->border[3] = 1;
    } else {
        for (s64 i = 0; i < H; ++i) s->rowIndex[i] = cvtt_s32(std::fma(f64(i) + 0.5, ry, -1e-10));
        for (s64 i = 0; i < W; ++i) {
            const s32 n = cvtt_s32(std::fma(f64(i) + 0.5, rx, -1e-10));
            s->lumaOff[i] = 2 * n;
            if (i < half) s->chromaOff[i] = 4 * n;
        }
    }
    s->id = kYuv422Id;
    return src.width % 2 != 0 || dst.width % 2 != 0 ? StatusDstRoiClipped : StatusOk;
}

// --- Queries -----------------------------------------------------------------------------------

template <class Chk>
inline StatusCode yuv422_buf_size(const void* pSpec, ImageSize tile, int* pSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pSize};
    a.pairs = {tile.width};
    a.sizes = {tile.height};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, yuv422_id(pSpec))) return st;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    const u32 m = s->interpolation;
    if (m == 0 || m == 6 || m == 8 || m == 16) return StatusUnsupportedMode;
    const s64 w = tile.width, h = tile.height;
    s64 total = 4 * (a32u(w) + a32u(h) + a32u(w / 2));
    if (m == kLinear) total += 4 * (a32u(2 * w + 32) + 2 * a32u(2 * (w / 2) + 32));
    if (total >= 0x7FFFFFBF) return StatusSizeOverflow;
    *pSize = int(total + 64);
    return w % 2 != 0 || w > s64(s->dstW) || h > s64(s->dstH) ? StatusDstRoiClipped : StatusOk;
}

// The queries of a built spec: their pointers, then its identifying value.
template <class Chk>
inline StatusCode yuv422_spec_args(std::initializer_list<const void*> pointers, const void* pSpec) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    return Chk::run(a, engine::NoCheck{}, yuv422_id(pSpec));
}

template <class Chk>
inline StatusCode yuv422_border_size(const void* pSpec, BorderWidths* pBorder) {
    if (StatusCode st = yuv422_spec_args<Chk>({pSpec, pBorder}, pSpec)) return st;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    *pBorder = {s->border[0], s->border[1], s->border[2], s->border[3]};
    return StatusOk;
}

inline bool yuv422_inside(const Yuv422Spec* s, ImagePoint p) {
    return p.x >= 0 && p.y >= 0 && s64(p.x) < s64(s->dstW) && s64(p.y) < s64(s->dstH);
}

inline s64 yuv422_sx(const Yuv422Spec* s, s64 x) {
    return s64(std::floor(f64(x) * (f64(s->rsrcW) / f64(s->rdstW))));
}
inline s64 yuv422_sy(const Yuv422Spec* s, s64 y) {
    return s64(std::floor(f64(y) * (f64(s->rsrcH) / f64(s->rdstH))));
}

template <class Chk>
inline StatusCode yuv422_src_offset(const void* pSpec, ImagePoint off, ImagePoint* pSrc) {
    if (StatusCode st = yuv422_spec_args<Chk>({pSpec, pSrc}, pSpec)) return st;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    if (!yuv422_inside(s, off)) return StatusOutOfRange;
    if (off.x % 2 != 0) return StatusOddOffset;
    *pSrc = {int(yuv422_sx(s, off.x) & ~s64(1)), int(yuv422_sy(s, off.y))};
    return StatusOk;
}

// The offset (-11) before the tile's size (-6) and the odd offset (-227).
template <class Chk>
inline StatusCode yuv422_src_roi(const void* pSpec, ImagePoint off, ImageSize tile,
                                 ImagePoint* pSrcOff, ImageSize* pSrcSize) {
    if (StatusCode st = yuv422_spec_args<Chk>({pSpec, pSrcOff, pSrcSize}, pSpec)) return st;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    if (!yuv422_inside(s, off)) return StatusOutOfRange;
    if (tile.width <= 0 || tile.height <= 0 || tile.width == 1) return StatusBadSize;
    if (off.x % 2 != 0) return StatusOddOffset;
    const s64 w = std::min<s64>(tile.width, s64(s->dstW) - off.x);
    const s64 h = std::min<s64>(tile.height, s64(s->dstH) - off.y);
    const s64 sx = yuv422_sx(s, off.x) & ~s64(1), sy = yuv422_sy(s, off.y);
    const s64 last = s->lumaOff[off.x + w - 1] / 2;
    *pSrcOff = {int(sx), int(sy)};
    *pSrcSize = {int(((last + 2) & ~s64(1)) - sx), int(s64(s->rowIndex[off.y + h - 1]) - sy + 1)};
    if (tile.width > s64(s->dstW) || tile.height > s64(s->dstH)) return StatusDstRoiClipped;
    return tile.width % 2 != 0 ? StatusDstRoiClipped : StatusOk;
}

// --- Executors ---------------------------------------------------------------------------------

// The tile's arguments, then the spec: its identifying value and the executor's method
// (the Values check), the offset inside the destination (-11), an odd offset (-227).
template <class Chk>
inline StatusCode yuv422_exec_checks(const void* src, const void* dst, ImagePoint off,
                                     ImageSize tile, const void* pSpec, const void* buf,
                                     u32 method) {
    engine::CheckArgsMany a;
    a.pairs = {tile.width};
    a.sizes = {tile.height};
    a.pointers = {src, dst, pSpec, buf};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, yuv422_id(pSpec, method))) return st;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    if (!yuv422_inside(s, off)) return StatusOutOfRange;
    if (off.x % 2 != 0) return StatusOddOffset;
    return StatusOk;
}

inline StatusCode yuv422_final(const Yuv422Spec* s, ImageSize tile) {
    return tile.width % 2 != 0 || s64(tile.width) > s64(s->dstW) || s64(tile.height) > s64(s->dstH)
               ? StatusDstRoiClipped
               : StatusOk;
}

// One byte per lane at the byte offsets `off` of `row` (lanes outside `m` give 0): a dword
// gathered so that it ends at the byte (from off - 3) when off >= 3, else starts at it, so that
// every read lies between the byte and the start of the row (a row holds at least 8 bytes).
inline __m512i yuv_byte(const u8* row, __m512i off, __mmask16 m) {
    const __m512i three = _mm512_set1_epi32(3);
    const __mmask16 hi = _mm512_cmpge_epi32_mask(off, three);
    const __m512i at = _mm512_mask_sub_epi32(off, hi, off, three);
    const __m512i g = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, at, row, 1);
    const __m512i sh = _mm512_maskz_mov_epi32(hi, _mm512_set1_epi32(24));
    return _mm512_and_si512(_mm512_srlv_epi32(g, sh), _mm512_set1_epi32(0xFF));
}

// The bytes first .. last of `row` (first >= from, last < from + 128) as two registers of 64 bytes
// counted from byte `from`, the others 0: only the bytes between the first and the last tap read.
struct YuvWindow {
    __m512i lo, hi;
    YuvWindow(const u8* row, s64 from, s64 first, s64 last) {
        const s64 a = first - from, b = last + 1 - from;
        const u8* p = row + from;
        lo = _mm512_maskz_loadu_epi8(first_lanes<64>(b) & ~first_lanes<64>(a), p);
        hi = _mm512_maskz_loadu_epi8(first_lanes<64>(b - 64) & ~first_lanes<64>(a - 64), p + 64);
    }
    // The 16-bit words at the word indices (0 .. 63) of each 16-bit lane.
    __m512i words(__m512i idx) const { return _mm512_permutex2var_epi16(lo, idx, hi); }
};

// The masked window loads do not bring the lines ahead on their own: ask for the two lines
// Ahead bytes on.
inline void yuv_prefetch(const u8* p) {
    _mm_prefetch(reinterpret_cast<const char*>(p + tuning::tune(tuning::Knob::Ahead)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + tuning::tune(tuning::Knob::Ahead) + 64), _MM_HINT_T0);
}

// 32 consecutive int32 split into the even and the odd entries (16 lanes each).
inline void yuv_deinterleave(__m512i lo, __m512i hi, __m512i& even, __m512i& odd) {
    const __m512i e = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    even = _mm512_permutex2var_epi32(lo, e, hi);
    odd = _mm512_permutex2var_epi32(lo, _mm512_add_epi32(e, _mm512_set1_epi32(1)), hi);
}

// Masks of the 16 pairs from k on (of n) and of their 32 luma samples in two halves.
struct YuvMasks {
    __mmask16 pair, luma0, luma1;
    explicit YuvMasks(s64 left) {
        pair = first_n<16>(left);
        luma0 = first_n<16>(2 * left);
        luma1 = first_lanes<16>(2 * left - 16);
    }
};

// The portable build's nearest rows. Pair k is the dword Y0 U Y1 V of the bytes lo[2k], c + 1,
// lo[2k + 1], c + 3 of its source row, c = min(co[k], last) (the bytes the windows and the gathers
// below take), picked by the byte shuffles of pick_rows; the blocks it leaves go pair by pair.
inline void yuv422_nearest_rows8(const u8* base, s64 srcStep, u8* pDst, s64 dstStep, s64 h, s64 pairs, const s32* lo,
                                 const s32* co, const s32* rowIndex, s64 last) {
    const auto at = [=](s64 q0, s64 q1, s64* t) {
        for (s64 k = q0 / 4; k < q1 / 4; ++k, t += 4) {
            const s64 c = std::min<s64>(co[k], last);
            t[0] = lo[2 * k], t[1] = c + 1, t[2] = lo[2 * k + 1], t[3] = c + 3;
        }
    };
    const auto slow = [=](const u8* row, u8* d, s64 q0, s64 q1) {
        for (s64 k = q0 / 4; k < q1 / 4; ++k) {
            const s64 c = std::min<s64>(co[k], last);
            const u32 v = u32(row[lo[2 * k]]) | u32(row[c + 1]) << 8 | u32(row[lo[2 * k + 1]]) << 16 | u32(row[c + 3]) << 24;
            std::memcpy(d + 4 * k, &v, 4);
        }
    };
    // 2:1 across: pair m is bytes 0, 1, 4, 3 of the eight from g + 8m (its luma pixels 4m and
    // 4m + 2, the pair 2m unlimited), so that four pairs are one byte shuffle of 32 bytes; every
    // step's bytes lie between the row's first tap and its last (the last pair's second luma), the
    // last pair and those after the steps pair by pair.
    const s64 g = lo[0];
    bool across = pairs >= 2;
    for (s64 m = 0; across && m < pairs; ++m)
        across = lo[2 * m] == g + 8 * m && lo[2 * m + 1] == g + 8 * m + 4 && co[m] == g + 8 * m && co[m] <= last;
    if (across) {
        const __m256i pick = _mm256_setr_epi8(0, 1, 4, 3, 8, 9, 12, 11, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 3, 8, 9,
                                              12, 11, -1, -1, -1, -1, -1, -1, -1, -1);
        for (s64 j = 0; j < h; ++j) {
            const u8* row = base + s64(rowIndex[j]) * srcStep + g;
            u8* d = pDst + j * dstStep;
            s64 m = 0;
            // eight pairs as one 32-byte store (pairs 0 1, 4 5 and 2 3, 6 7 of the two shuffles'
            // lanes put back in order), then four; the next destination row's source bytes asked
            // for a row ahead, 64 a step (the rows read need not be adjacent; the hardware's
            // prefetch brings them in late)
            const u8* ahead = base + s64(rowIndex[std::min(j + 1, h - 1)]) * srcStep + g;
            for (; m + 8 < pairs; m += 8) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead + 8 * m), _MM_HINT_T0);
                const __m256i v0 = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * m)), pick);
                const __m256i v1 = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * m + 32)), pick);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * m),
                                    _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(v0, v1), 0xD8));
            }
            for (; m + 4 < pairs; m += 4) {
                const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * m)), pick);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 4 * m), _mm256_castsi256_si128(v));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 4 * m + 8), _mm256_extracti128_si256(v, 1));
            }
            for (; m < pairs; ++m) {
                const u8* p = row + 8 * m;
                const u32 v = u32(p[0]) | u32(p[1]) << 8 | u32(p[4]) << 16 | u32(p[3]) << 24;
                std::memcpy(d + 4 * m, &v, 4);
            }
        }
        return;
    }
    pick_rows(4 * pairs, at, slow, [&](s64, s64, auto&& form) {
        for (s64 j = 0; j < h; ++j) form(base + s64(rowIndex[j]) * srcStep, pDst + j * dstStep);
    });
}

template <class Chk>
inline StatusCode yuv422_nearest(const u8* pSrc, int srcStep, u8* pDst, int dstStep, ImagePoint off,
                                 ImageSize tile, const void* pSpec, u8* pBuffer) {
    if (StatusCode st = yuv422_exec_checks<Chk>(pSrc, pDst, off, tile, pSpec, pBuffer, kNearest))
        return st;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    const s64 w = std::min<s64>(tile.width, s64(s->dstW) - off.x) & ~s64(1);
    const s64 h = std::min<s64>(tile.height, s64(s->dstH) - off.y);
    const s64 sx = yuv422_sx(s, off.x) & ~s64(1), sy = yuv422_sy(s, off.y);
    const u8* base = pSrc - sy * srcStep - 2 * sx;
    const s64 lastPair = 4 * (s64(s->srcW) / 2 - 1);
    const s64 pairs = w / 2;
    const s32* lo = s->lumaOff + off.x;
    const s32* co = s->chromaOff + off.x / 2;
    const __m512i last = _mm512_set1_epi32(s32(lastPair)), chroma = _mm512_set1_epi32(s32(0xFF00FF00u));
    if constexpr (kEmulated) {
        yuv422_nearest_rows8(base, srcStep, pDst, dstStep, h, pairs, lo, co, s->rowIndex + off.y, lastPair);
        return yuv422_final(s, tile);
    }
    for (s64 j = 0; j < h; ++j) {
        const u8* row = base + s64(s->rowIndex[off.y + j]) * srcStep;
        u8* d = pDst + j * dstStep;
        for (s64 k = 0; k < pairs; k += 16) {
            const s64 n = std::min<s64>(pairs - k, 16);
            const YuvMasks m(pairs - k);
            const __m512i l0 = _mm512_maskz_loadu_epi32(m.luma0, lo + 2 * k);
            const __m512i l1 = _mm512_maskz_loadu_epi32(m.luma1, lo + 2 * k + 16);
            // The pair's dword from its first byte (at most the last whole pair): U and V in place.
            const __m512i c = _mm512_min_epi32(_mm512_maskz_loadu_epi32(m.pair, co + k), last);
            // The offsets rise with the index: one window when the block's bytes span at most 128.
            const s64 cf = std::min<s64>(co[k], lastPair), cl = std::min<s64>(co[k + n - 1], lastPair);
            const s64 from = std::min<s64>(lo[2 * k], cf), to = std::max<s64>(lo[2 * k + 2 * n - 1], cl + 3);
            __m512i v;
            if (to - from < 128) {
                // Output word 2p: Y0 | U << 8, word 2p + 1: Y1 | V << 8; luma the low byte of the
                // word at its offset, chroma the high byte of the words at c and c + 2.
                const YuvWindow win(row, from, std::min<s64>(lo[2 * k], cf + 1), to);
                yuv_prefetch(row + from);
                const __m512i f = _mm512_set1_epi32(s32(from));
                const __m512i yl = _mm512_inserti64x4(
                    _mm512_castsi256_si512(_mm512_cvtepi32_epi16(_mm512_srai_epi32(_mm512_sub_epi32(l0, f), 1))),
                    _mm512_cvtepi32_epi16(_mm512_srai_epi32(_mm512_sub_epi32(l1, f), 1)), 1);
                const __m512i cw = _mm512_srai_epi32(_mm512_sub_epi32(c, f), 1);
                const __m512i ci = _mm512_or_si512(cw, _mm512_slli_epi32(_mm512_add_epi32(cw, _mm512_set1_epi32(1)), 16));
                v = _mm512_ternarylogic_epi32(_mm512_set1_epi32(0x00FF00FF), win.words(yl), win.words(ci), 0xCA);
            } else {
                __m512i y0, y1;
                yuv_deinterleave(l0, l1, y0, y1);
                const __m512i uv = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m.pair, c, row, 1);
                v = _mm512_or_si512(
                    _mm512_or_si512(yuv_byte(row, y0, m.pair), _mm512_slli_epi32(yuv_byte(row, y1, m.pair), 16)),
                    _mm512_and_si512(uv, chroma));
            }
            _mm512_mask_storeu_epi32(d + 4 * k, m.pair, v);
        }
    }
    return yuv422_final(s, tile);
}

// The portable build's filtered rows of the linear method: eight lanes a step in 256-bit registers
// (see yuv422_linear for the formula). Each tap comes from a dword gathered inside the row (with
// border 1; around it with 0xF0): a luma pixel and its right neighbour from the dword ending at
// the neighbour's chroma byte (from the row's first byte for the first pixel), U and V of a pair
// from the pair's dword. A whole step of eight whose taps need no limiting takes them instead by
// byte shuffles, each 128-bit half (four lanes) from the bytes at its first lane's tap: luma from
// 16 bytes when its four pixels p lie within 12 bytes (both taps, 2p and 2p + 2, in them), chroma
// from 32 when its four pairs lie within 24 bytes (U and V of both pairs, 4p + 1 .. 4p + 7). Such
// a step's bytes lie between the first and the last byte the tile's gathers read in every row,
// so it reads no other bytes. The taps are those of every row: which steps are shuffled, and
// their offsets, are found once for the tile (plan).
struct Yuv422Rows8 {
    const u8* base;
    s64 step, w, pairs, W, P;
    const s32 *lo, *co;
    const f32 *lw, *cw;
    bool rep;
    // The shuffled steps' bounds on their taps t (byte offsets), lane by lane: t >= least,
    // t <= most (luma, chroma), and each half's t - (its first t) <= the span.
    __m256i least, lumaMost, chromaMost;
    // A whole step's shuffled taps, found once for the tile (the taps are those of every row):
    // the byte offset of its first lane's tap, the second half's offset from it (-1: the step is
    // gathered) and each lane's offset from its half's first.
    struct Step {
        s32 at, dd;
        u8 d[8];
    };
    const Step *lumaPlan = nullptr, *chromaPlan = nullptr;

    Yuv422Rows8(const u8* base_, s64 step_, s64 w_, s64 pairs_, const s32* lo_, const f32* lw_, const s32* co_,
                const f32* cw_, bool rep_, s64 W_, s64 P_)
        : base(base_), step(step_), w(w_), pairs(pairs_), W(W_), P(P_), lo(lo_), co(co_), lw(lw_), cw(cw_), rep(rep_) {
        // The bytes the tile's gathers read in a row, readLo .. readHi - 1: the taps rise with the
        // index, so the first and last lanes read the lowest and highest bytes.
        const s64 qa0 = lo[0] / 2, qaN = lo[w - 1] / 2, ca0 = co[0] / 4, caN = co[pairs - 1] / 4;
        s64 readLo, readHi;
        if (rep) {
            readLo = std::min(std::max<s64>(2 * lim(qa0 + 1, W - 1) - 2, 0), 4 * lim(ca0, P - 1));
            readHi = std::max(std::max<s64>(2 * lim(qaN + 1, W - 1) - 2, 0) + 4, 4 * lim(caN + 1, P - 1) + 4);
        } else {
            readLo = std::min(2 * qa0, 4 * ca0);
            readHi = std::max(2 * qaN + 4, 4 * caN + 8);
        }
        // Border 1: both taps inside the image (t >= 0, and t / 2 + 1 <= W - 1 or t / 4 + 1 <= P - 1),
        // so that no lane is limited. Every step: its first lane's tap from readLo on (the lowest
        // of them), the second half's piece (lane 4 on, 16 or 32 bytes) ending by readHi.
        const s64 top = std::numeric_limits<s32>::max();
        const s64 low = std::max<s64>(rep ? 0 : std::numeric_limits<s32>::min(), readLo);
        const s64 lumaEnd = rep ? 2 * (W - 2) : top, chromaEnd = rep ? 4 * (P - 2) : top;
        const auto ends = [](s64 piece, s64 taps) {  // lanes 0 .. 4 the piece's bound, 5 .. 7 the taps'
            const s32 p = s32(std::min(piece, taps)), t = s32(taps);
            return _mm256_setr_epi32(p, p, p, p, p, t, t, t);
        };
        least = _mm256_set1_epi32(s32(low));
        lumaMost = ends(readHi - 16, lumaEnd);
        chromaMost = ends(readHi - 32, chromaEnd);
    }
    static s64 lim(s64 v, s64 hi) { return std::min(std::max<s64>(v, 0), hi); }

    // Whether the eight taps t (their differences d from each half's first) are shuffled.
    __attribute__((always_inline)) static bool shuffled(__m256i t, __m256i d, __m256i least, __m256i most, s32 span) {
        const __m256i out = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(least, t), _mm256_cmpgt_epi32(t, most)),
                                            _mm256_cmpgt_epi32(d, _mm256_set1_epi32(span)));
        return _mm256_testz_si256(out, out);
    }
    // The 16 bytes at p and at p + d as one register (p's the low half).
    __attribute__((always_inline)) static __m256i halves(const u8* p, s64 d) {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + d), reinterpret_cast<const __m128i*>(p));
    }

    // The plan of the luma steps, then of the chroma steps, at `at` (16 bytes a step; the buffer
    // holds them after the row buffers).
    void plan(Step* at) {
        lumaPlan = at;
        chromaPlan = at + (w + 7) / 8;
        const auto one = [](Step& s, const s32* q0, s64 n, __m256i least, __m256i most, s32 span) {
            s.at = q0[0], s.dd = -1;
            if (n < 8) return;
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q0));
            const __m256i d = rel(q);
            if (!shuffled(q, d, least, most, span)) return;
            s.dd = q0[4] - q0[0];
            const __m256i b = _mm256_shuffle_epi8(d, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                                      -1, -1, -1, -1, 0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1));
            const __m128i v = _mm_or_si128(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(s.d), v);
        };
        for (s64 i = 0; i < w; i += 8) one(at[i / 8], lo + i, w - i, least, lumaMost, 12);
        for (s64 k = 0; k < pairs; k += 8) one(at[(w + 7) / 8 + k / 8], co + k, pairs - k, least, chromaMost, 24);
    }
    // Each half's taps less its first.
    __attribute__((always_inline)) static __m256i rel(__m256i q) { return _mm256_sub_epi32(q, _mm256_shuffle_epi32(q, 0)); }
    // A planned step's lane offsets d spread to the bytes of each lane by `spread` (lane j its
    // d[j] at the bytes where spread holds j), then `add` added to each lane.
    __attribute__((always_inline)) static __m256i lane_bytes(const Step& s, __m256i spread, __m256i add) {
        s64 d;
        std::memcpy(&d, s.d, 8);
        return _mm256_add_epi32(_mm256_shuffle_epi8(_mm256_set1_epi64x(d), spread), add);
    }

    // Source rows r[0 .. R - 1] (limited to the image with border 1) into out[k]: luma, U, V; a
    // step's plan read once for the R rows.
    template <int R>
    void filter(const s64 (&r)[R], f32* const* const (&out)[R]) const { filter<R>(*this, r, out); }
    void filter(s64 r, f32* const (&out)[3]) const { filter<1>({r}, {out}); }
    // The same from a copy of the fields (the vector stores may alias any memory, so the
    // fields of *this would be read again after each).
    template <int R>
    static void filter(const Yuv422Rows8 t, const s64 (&r)[R], f32* const* const (&out)[R]) {
        const s64 w = t.w, pairs = t.pairs, W = t.W, P = t.P;
        const s32 *lo = t.lo, *co = t.co;
        const f32 *lw = t.lw, *cw = t.cw;
        const Step *lp = t.lumaPlan, *cp = t.chromaPlan;
        const bool rep = t.rep;
        f32* o[R][3];
        const u8* rowb[R];
        for (int k = 0; k < R; ++k) {
            for (int c = 0; c < 3; ++c) o[k][c] = out[k][c];
            rowb[k] = t.base + r[k] * t.step;
        }
        const __m256i zero8 = _mm256_setzero_si256(), one8 = _mm256_set1_epi32(1), ff8 = _mm256_set1_epi32(0xFF);
        const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const auto clamp = [&](__m256i v, s64 hi) __attribute__((always_inline)) {
            return _mm256_min_epi32(_mm256_max_epi32(v, zero8), _mm256_set1_epi32(s32(hi)));
        };
        const auto put = [](f32* d, __m256i m, s64 n, __m256 v) __attribute__((always_inline)) {
            if (n == 8) _mm256_storeu_ps(d, v);
            else _mm256_maskstore_ps(d, m, v);
        };
        // A whole step's eight offsets (a masked load of them is far slower than a plain one).
        const auto offsets = [](const s32* q, __m256i m, s64 n) __attribute__((always_inline)) {
            return n == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)) : _mm256_maskload_epi32(q, m);
        };
        for (s64 i = 0; i < w; i += 8) {
            const Step& s = lp[i / 8];
            if (s.dd >= 0) {
                // Lane byte d: the dword (d, 0, d + 2, 0) of its half's 16 bytes.
                const __m256i c = lane_bytes(s, _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,
                                                                 4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1),
                                             _mm256_set1_epi32(s32(0x80028000u)));
                const __m256 wx = _mm256_loadu_ps(lw + i);
                for (int k = 0; k < R; ++k) {
                    const __m256i g = _mm256_shuffle_epi8(halves(rowb[k] + s.at, s.dd), c);
                    const __m256i a = _mm256_and_si256(g, ff8), b = _mm256_srli_epi32(g, 16);
                    _mm256_storeu_ps(o[k][0] + i, sample::order::Lerp::of(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(b), wx));
                }
                continue;
            }
            const s64 n = std::min<s64>(w - i, 8);
            const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(n)), index);
            const __m256i q = offsets(lo + i, m, n);
            __m256i qa = _mm256_srai_epi32(q, 1), qb = _mm256_add_epi32(qa, one8), at;
            if (rep) {
                qa = clamp(qa, W - 1), qb = clamp(qb, W - 1);
                at = _mm256_max_epi32(_mm256_sub_epi32(_mm256_slli_epi32(qb, 1), _mm256_set1_epi32(2)), zero8);
            } else {
                at = _mm256_slli_epi32(qa, 1);
            }
            const __m256i sa = _mm256_slli_epi32(_mm256_sub_epi32(_mm256_slli_epi32(qa, 1), at), 3);
            const __m256i sb = _mm256_slli_epi32(_mm256_sub_epi32(_mm256_slli_epi32(qb, 1), at), 3);
            const __m256 wx = n == 8 ? _mm256_loadu_ps(lw + i) : _mm256_maskload_ps(lw + i, m);
            for (int k = 0; k < R; ++k) {
                const __m256i g = _mm256_mask_i32gather_epi32(zero8, reinterpret_cast<const int*>(rowb[k]), at, m, 1);
                const __m256i a = _mm256_and_si256(_mm256_srlv_epi32(g, sa), ff8);
                const __m256i b = _mm256_and_si256(_mm256_srlv_epi32(g, sb), ff8);
                put(o[k][0] + i, m, n, sample::order::Lerp::of(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(b), wx));
            }
        }
        for (s64 k = 0; k < pairs; k += 8) {
            const Step& s = cp[k / 8];
            if (s.dd >= 0) {
                // Lane byte d: the dword (d + 1, d + 3, d + 5, d + 7) of its half's 32 bytes, each
                // index plus 0x70 (under 0x80 in the first 16, the second's with 0x80 off).
                const __m256i c0 = lane_bytes(s, _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                                                  4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7),
                                              _mm256_set1_epi32(0x77757371));
                const __m256i c1 = _mm256_xor_si256(c0, _mm256_set1_epi8(char(0x80)));
                const __m256 wx = _mm256_loadu_ps(cw + k);
                for (int j = 0; j < R; ++j) {
                    const u8* p0 = rowb[j] + s.at;
                    const __m256i g = _mm256_or_si256(_mm256_shuffle_epi8(halves(p0, s.dd), c0),
                                                      _mm256_shuffle_epi8(halves(p0 + 16, s.dd), c1));
                    const __m256i ua = _mm256_and_si256(g, ff8), va = _mm256_and_si256(_mm256_srli_epi32(g, 8), ff8);
                    const __m256i ub = _mm256_and_si256(_mm256_srli_epi32(g, 16), ff8), vb = _mm256_srli_epi32(g, 24);
                    _mm256_storeu_ps(o[j][1] + k, sample::order::Lerp::of(_mm256_cvtepi32_ps(ua), _mm256_cvtepi32_ps(ub), wx));
                    _mm256_storeu_ps(o[j][2] + k, sample::order::Lerp::of(_mm256_cvtepi32_ps(va), _mm256_cvtepi32_ps(vb), wx));
                }
                continue;
            }
            const s64 n = std::min<s64>(pairs - k, 8);
            const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(n)), index);
            const __m256i q = offsets(co + k, m, n);
            __m256i qa = _mm256_srai_epi32(q, 2), qb = _mm256_add_epi32(qa, one8);
            if (rep) qa = clamp(qa, P - 1), qb = clamp(qb, P - 1);
            const __m256 wx = n == 8 ? _mm256_loadu_ps(cw + k) : _mm256_maskload_ps(cw + k, m);
            for (int j = 0; j < R; ++j) {
                const int* row = reinterpret_cast<const int*>(rowb[j]);
                const __m256i ga = _mm256_mask_i32gather_epi32(zero8, row, _mm256_slli_epi32(qa, 2), m, 1);
                const __m256i gb = _mm256_mask_i32gather_epi32(zero8, row, _mm256_slli_epi32(qb, 2), m, 1);
                const __m256i ua = _mm256_and_si256(_mm256_srli_epi32(ga, 8), ff8);
                const __m256i ub = _mm256_and_si256(_mm256_srli_epi32(gb, 8), ff8);
                const __m256i va = _mm256_srli_epi32(ga, 24), vb = _mm256_srli_epi32(gb, 24);
                put(o[j][1] + k, m, n, sample::order::Lerp::of(_mm256_cvtepi32_ps(ua), _mm256_cvtepi32_ps(ub), wx));
                put(o[j][2] + k, m, n, sample::order::Lerp::of(_mm256_cvtepi32_ps(va), _mm256_cvtepi32_ps(vb), wx));
            }
        }
    }

    // Destination row d from the filtered rows a (r) and b (r + 1): fma(wy, hb - ha, ha) converted
    // in the current rounding mode (out of range and NaN give 0x80000000), saturated to 0 .. 255
    // by the unsigned 16-bit packs and a minimum; lanes past the row's end are 0 and not stored.
    static void mix(f32* const (&a)[3], f32* const (&b)[3], f32 weight, u8* d, s64 pairs) {
        const __m256 wy = _mm256_set1_ps(weight);
        const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), max16 = _mm256_set1_epi16(255);
        // 16-bit U0..U3 V0..V3 of each half as the dwords U | V << 16
        const __m256i pairUp = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
                                                0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
        const auto row = [&](int c, s64 i, s64 n) __attribute__((always_inline)) {
            __m256 x, y;
            if (n >= 8) {
                x = _mm256_loadu_ps(a[c] + i), y = _mm256_loadu_ps(b[c] + i);
            } else {
                const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(n)), index);
                x = _mm256_maskload_ps(a[c] + i, m), y = _mm256_maskload_ps(b[c] + i, m);
            }
            return _mm256_cvtps_epi32(sample::order::Lerp::of(x, y, wy));
        };
        for (s64 k = 0; k < pairs; k += 8) {
            const s64 n = std::min<s64>(pairs - k, 8);
            // Luma Y0 | Y1 << 16 per pair (the packs take the halves in turn), chroma U | V << 16.
            const __m256i y = _mm256_permute4x64_epi64(
                _mm256_min_epu16(_mm256_packus_epi32(row(0, 2 * k, 2 * n), row(0, 2 * k + 8, 2 * n - 8)), max16), 0xD8);
            const __m256i uv = _mm256_shuffle_epi8(_mm256_min_epu16(_mm256_packus_epi32(row(1, k, n), row(2, k, n)), max16), pairUp);
            const __m256i v = _mm256_or_si256(y, _mm256_slli_epi32(uv, 8));
            if (n == 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * k), v);
            else _mm256_maskstore_epi32(reinterpret_cast<int*>(d + 4 * k), _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(n)), index), v);
        }
    }
};

#ifdef ZOT_EMULATED_AVX512
// K / 2^s on 16-bit lanes (K >= 0, K + 2^s below 2^16) rounded as the conversion in the current
// rounding mode rounds it (aa::exact::Rounder), the bits of K below 2^s ORed into `inexact`; the tile
// raises the precision flag once at its end where some were set (aa::exact::raise_inexact).
struct Yuv422Round {
    __m256i bias, odd, low;
    __m128i shift;
    Yuv422Round(int s, u32 mode) {
        const aa::exact::Rounder r(s, mode);
        bias = _mm256_set1_epi16(s16(r.bias));
        odd = _mm256_set1_epi16(s16(r.odd));
        low = _mm256_set1_epi16(s16((1 << s) - 1));
        shift = _mm_cvtsi32_si128(s);
    }
    static u32 mode() { return (_mm_getcsr() >> 13) & 3; }
    __attribute__((always_inline)) __m256i operator()(__m256i K, __m256i& inexact) const {
        inexact = _mm256_or_si256(inexact, K);
        const __m256i v = _mm256_add_epi16(_mm256_add_epi16(K, bias), _mm256_and_si256(_mm256_srl_epi16(K, shift), odd));
        return _mm256_srl_epi16(v, shift);
    }
    void flag(__m256i inexact) const {
        if (!_mm256_testz_si256(inexact, low)) aa::exact::raise_inexact();
    }
};

// The portable build's linear rows at 2:1 both ways: every weight 1/2, destination pair m taking
// the eight bytes from G + 8m of its source row (luma pixels 4m .. 4m + 3, pairs 2m and 2m + 1)
// and of the row below it, none of them limited with border 1. There each row value
// fma(1/2, b - a, a) = (a + b) / 2 and their blend (hA + hB) / 2 are exact in single precision,
// so a sample is the sum K of its four bytes over 4 (at most 255): K formed in integers and
// rounded there as the conversion in the current rounding mode rounds K / 4, the precision flag
// raised where some K is no multiple of 4, as the conversions raise it (Yuv422Round). Only the
// taps' bytes are read.
struct Yuv422Halves {
    // Whether the tile's tables are those of 2:1 both ways (lo, lw, co, cw, ri, rw from the tile's
    // first pixel, pair and row; W x H the source image, P its whole pairs).
    static bool fits(const s32* lo, const f32* lw, const s32* co, const f32* cw, s64 pairs, const s32* ri,
                     const f32* rw, s64 h, bool rep, s64 W, s64 H, s64 P) {
        const s64 g = lo[0];
        for (s64 m = 0; m < pairs; ++m)
            if (lo[2 * m] != g + 8 * m || lo[2 * m + 1] != g + 8 * m + 4 || co[m] != g + 8 * m || lw[2 * m] != 0.5f ||
                lw[2 * m + 1] != 0.5f || cw[m] != 0.5f)
                return false;
        // border 1: luma pixels g / 2 .. g / 2 + 4 pairs - 1 and pairs g / 4 .. g / 4 + 2 pairs - 1
        if (rep && (g < 0 || g / 2 + 4 * pairs - 1 > W - 1 || g / 4 + 2 * pairs - 1 > P - 1)) return false;
        for (s64 j = 0; j < h; ++j)
            if (rw[j] != 0.5f || (rep && (ri[j] < 0 || s64(ri[j]) + 1 > H - 1))) return false;
        return true;
    }
    // The sums of the groups' bytes over both rows in the order Y0 (bytes 0, 2), U (1, 5), Y1 (4, 6),
    // V (3, 7), as 16-bit lanes.
    template <class V>
    static __attribute__((always_inline)) V sums(V a, V b) {
        if constexpr (sizeof(V) == 32) {
            const __m256i order = _mm256_setr_epi8(0, 2, 1, 5, 4, 6, 3, 7, 8, 10, 9, 13, 12, 14, 11, 15, 0, 2, 1, 5, 4, 6,
                                                   3, 7, 8, 10, 9, 13, 12, 14, 11, 15);
            const __m256i one = _mm256_set1_epi8(1);
            return _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(a, order), one),
                                    _mm256_maddubs_epi16(_mm256_shuffle_epi8(b, order), one));
        } else {
            const __m128i order = _mm_setr_epi8(0, 2, 1, 5, 4, 6, 3, 7, 8, 10, 9, 13, 12, 14, 11, 15);
            const __m128i one = _mm_set1_epi8(1);
            return _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(a, order), one),
                                 _mm_maddubs_epi16(_mm_shuffle_epi8(b, order), one));
        }
    }
    // Destination rows 0 .. h - 1 from source rows ri[j] and ri[j] + 1 (row pointers from base),
    // bytes from g on: four pairs a step, the last ones pair by pair.
    static void rows(const u8* base, s64 srcStep, u8* pDst, s64 dstStep, s64 h, s64 pairs, s64 g, const s32* ri) {
        const Yuv422Round round(2, Yuv422Round::mode());
        __m256i inexact = _mm256_setzero_si256();
        for (s64 j = 0; j < h; ++j) {
            const u8* a = base + s64(ri[j]) * srcStep + g;
            const u8* b = a + srcStep;
            u8* d = pDst + j * dstStep;
            s64 m = 0;
            // eight pairs as one 32-byte store (the pack takes the 128-bit lanes in turn: pairs
            // 0 1, 4 5, 2 3, 6 7 put back in order), then four
            const auto four = [&](s64 q) __attribute__((always_inline)) {
                return round(sums(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 8 * q)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 8 * q))),
                             inexact);
            };
            // the next destination row's two source rows asked for a row ahead, 64 bytes of each
            // a step (the hardware's prefetch of the two streams brings them in late)
            const u8* ahead = base + s64(ri[std::min(j + 1, h - 1)]) * srcStep + g;
            for (; m + 8 <= pairs; m += 8) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead + 8 * m), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(ahead + srcStep + 8 * m), _MM_HINT_T0);
                const __m256i r0 = four(m), r1 = four(m + 4);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * m),
                                    _mm256_permute4x64_epi64(_mm256_packus_epi16(r0, r1), 0xD8));
            }
            for (; m + 4 <= pairs; m += 4) {
                const __m256i r = round(sums(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 8 * m)),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 8 * m))),
                                        inexact);
                const __m256i v = _mm256_packus_epi16(r, r);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 4 * m), _mm256_castsi256_si128(v));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 4 * m + 8), _mm256_extracti128_si256(v, 1));
            }
            for (; m < pairs; ++m) {  // the group's four sums, the other lanes 0
                const __m128i t = sums(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 8 * m)),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 8 * m)));
                const __m256i r = round(_mm256_inserti128_si256(_mm256_setzero_si256(), t, 0), inexact);
                const s32 q = _mm_cvtsi128_si32(_mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_castsi256_si128(r)));
                std::memcpy(d + 4 * m, &q, 4);
            }
        }
        round.flag(inexact);
    }
};

// The portable build's linear rows where every weight is a multiple of 1/4 (ratios such as 3:2,
// 2:1, 3:1, 1:2). There, for bytes a, b, h = fma(w, b - a, a) is a multiple of 1/4 and the
// blend fma(wy, hB - hA, hA) one of 1/16 below 256, each step exact in single precision; so a
// sample is S / 16 with S = (4 - ky) (4 hA) + ky (4 hB) and 4 h = (4 - kx) a + kx b (kx = 4 w,
// ky = 4 wy), formed in 16-bit integers and rounded there as the conversion in the current
// rounding mode rounds S / 16, with the conversions' flag (Yuv422Round). The taps are those of
// yuv422_linear (limited with border 1). A step forms four pairs of a row: each 128-bit half the
// 16 samples' taps (a, b interleaved) from 16 bytes of the row by one byte shuffle, then their
// 4 h by one pairwise multiply-add with the weights (4 - kx, kx). Each half's bytes lie between the first and the last
// tap byte of the tile's rows; a tile where some half's taps span more than 16 bytes, or whose
// weights are not multiples of 1/4, takes the general rows. The plan (a half's offset, shuffle
// and weights) is set up once for the tile in the buffer: 48 bytes a half of two pairs, within
// what yuv422_buf_size gives; its longest run of halves with one shuffle and weights and evenly
// spaced windows (a ratio's repeating taps) is read from registers.
struct Yuv422Quarters {
    struct Half {
        u8 pick[16];    // byte of the window for a0, b0, a1, b1, ... (samples Y0 U Y1 V Y0 U Y1 V)
        s8 weight[16];  // 4 - kx, kx for each sample
        s64 at;         // the window's first byte in the row
        s64 pad;
    };
    static_assert(sizeof(Half) == 48);
    // The weight 4 w of a float weight that is a multiple of 1/4 in 0 .. 3/4, else -1.
    static int quarter(f32 w) {
        const f32 q = w * 4;
        return q == 0 || q == 1 || q == 2 || q == 3 ? int(q) : -1;
    }
    // The plan of the tile's halves at `at` (16-byte aligned); false where the tile cannot take it.
    static bool plan(Half* at, const s32* lo, const f32* lw, const s32* co, const f32* cw, s64 pairs,
                     const f32* rw, s64 h, bool rep, s64 W, s64 P) {
        for (s64 j = 0; j < h; ++j)
            if (quarter(rw[j]) < 0) return false;
        const auto lim = [rep](s64 v, s64 hi) { return rep ? std::min(std::max<s64>(v, 0), hi) : v; };
        // Sample c (0 .. 3: Y0 U Y1 V) of pair m: its two tap bytes and its kx.
        const auto taps = [&](s64 m, int c, s64& a, s64& b) {
            if (c == 0 || c == 2) {
                const s64 q = lo[2 * m + c / 2] / 2;
                a = 2 * lim(q, W - 1), b = 2 * lim(q + 1, W - 1);
                return quarter(lw[2 * m + c / 2]);
            }
            const s64 q = co[m] / 4;
            a = 4 * lim(q, P - 1) + c, b = 4 * lim(q + 1, P - 1) + c;
            return quarter(cw[m]);
        };
        for (s64 i = 0; i < 2 * pairs; ++i)
            if (quarter(lw[i]) < 0) return false;
        for (s64 m = 0; m < pairs; ++m)
            if (quarter(cw[m]) < 0) return false;
        // The offsets rise with the index and a <= b: the least tap is the first pair's Y0 or U
        // tap a, the most the last pair's Y1 or V tap b.
        s64 least, most, a0, b0, a1, b1;
        taps(0, 0, a0, b0), taps(0, 1, a1, b1);
        least = std::min(a0, a1);
        taps(pairs - 1, 2, a0, b0), taps(pairs - 1, 3, a1, b1);
        most = std::max(b0, b1);
        if (most - least < 15) return false;
        const s64 halves = (pairs + 1) / 2;
        for (s64 k = 0; k < halves; ++k) {
            // A half past the last pair repeats the last pair, taps and weights: its samples are
            // those of stored lanes (so they raise no flag of their own), and are not stored.
            s64 first = std::numeric_limits<s64>::max(), last = std::numeric_limits<s64>::min();
            s64 ta[8], tb[8];
            int kx[8];
            for (int i = 0; i < 8; ++i) {
                const s64 m = std::min<s64>(2 * k + i / 4, pairs - 1);
                kx[i] = taps(m, i % 4, ta[i], tb[i]);
                first = std::min({first, ta[i], tb[i]});
                last = std::max({last, ta[i], tb[i]});
            }
            const s64 o = std::min(first, most - 15);
            if (o < least || last > o + 15) return false;
            Half& hf = at[k];
            hf.at = o;
            hf.pad = 0;
            for (int i = 0; i < 8; ++i) {
                hf.pick[2 * i] = u8(ta[i] - o), hf.pick[2 * i + 1] = u8(tb[i] - o);
                hf.weight[2 * i] = s8(4 - kx[i]), hf.weight[2 * i + 1] = s8(kx[i]);
            }
        }
        return true;
    }
    // A step's two halves of the plan: their shuffles and weights in one register each.
    static __attribute__((always_inline)) __m256i both(const u8* p0, const u8* p1) {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p1), reinterpret_cast<const __m128i*>(p0));
    }
    // 4 h of the step's 16 samples of a row (its halves' windows at o0, o1).
    static __attribute__((always_inline)) __m256i row4h(const u8* row, s64 o0, s64 o1, __m256i pick, __m256i wt) {
        return _mm256_maddubs_epi16(_mm256_shuffle_epi8(both(row + o0, row + o1), pick), wt);
    }
    // Destination rows d[0 .. D - 1], row t's sum from source rows src[ia[t]] and src[ib[t]]
    // (R distinct rows) with the weights (wa[t], wb[t]): each source row's 4 h formed once a step
    // for the D rows, the step's plan read once.
    // Halves from .. to - 1 of the plan share the shuffle and the weights of half `from`, their
    // windows at + (k - from) delta (the runs of a ratio's repeating taps).
    struct Run {
        s64 from, to, at, delta;
        s64 high;     // the shuffle's highest byte
        bool narrow;  // delta plus high below 16
    };
    static bool alike(const Half& a, const Half& b) {
        return std::memcmp(a.pick, b.pick, sizeof a.pick) == 0 && std::memcmp(a.weight, b.weight, sizeof a.weight) == 0;
    }
    // The longest run of the plan's halves.
    static Run longest(const Half* plan, s64 halves) {
        Run best{0, 1, plan[0].at, 0, 0, false};
        s64 s = 0;
        for (s64 k = 1; k <= halves; ++k) {
            const bool grows = k < halves && alike(plan[k], plan[s]) &&
                               (k == s + 1 || plan[k].at - plan[k - 1].at == plan[s + 1].at - plan[s].at);
            if (grows) continue;
            if (k - s > best.to - best.from) best = {s, k, plan[s].at, k - s > 1 ? plan[s + 1].at - plan[s].at : 0, 0, false};
            s = k;
        }
        best.high = *std::max_element(plan[best.from].pick, plan[best.from].pick + 16);
        best.narrow = best.delta >= 0 && best.delta + best.high < 16;
        return best;
    }
    template <int R, int D>
    static __attribute__((always_inline)) void pass(const u8* const (&src)[R], const int (&ia)[D], const int (&ib)[D],
                                                    const __m256i (&wa)[D], const __m256i (&wb)[D], u8* const (&d)[D],
                                                    s64 pairs, const Half* plan, const Run& run,
                                                    const Yuv422Round& round, __m256i& inexact) {
        const s64 halves = (pairs + 1) / 2;
        // The rounded sums of rows t of the four pairs of two halves (their windows at o0, o1).
        // (Load 1: both halves' taps from the 16 bytes at o0; 2: from the 32 bytes at o0, the
        // second half's window their high 16; the shuffles so made)
        const auto sums = [&](auto load, __m256i pick, __m256i wt, s64 o0, s64 o1, __m256i (&out)[D]) __attribute__((always_inline)) {
            constexpr int L = decltype(load)::value;
            __m256i hr[R];
            for (int r = 0; r < R; ++r) {
                if constexpr (L == 0) {
                    hr[r] = row4h(src[r], o0, o1, pick, wt);
                } else {
                    const __m256i win = L == 1 ? _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src[r] + o0)))
                                               : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[r] + o0));
                    hr[r] = _mm256_maddubs_epi16(_mm256_shuffle_epi8(win, pick), wt);
                }
            }
            for (int t = 0; t < D; ++t)
                out[t] = round(_mm256_add_epi16(_mm256_mullo_epi16(hr[ia[t]], wa[t]), _mm256_mullo_epi16(hr[ib[t]], wb[t])),
                               inexact);
        };
        const auto planned = [&](s64 k, __m256i (&out)[D]) __attribute__((always_inline)) {
            const Half& h0 = plan[k];
            const Half& h1 = plan[k + 1];
            sums(std::integral_constant<int, 0>{}, both(h0.pick, h1.pick), both(reinterpret_cast<const u8*>(h0.weight), reinterpret_cast<const u8*>(h1.weight)),
                 h0.at, h1.at, out);
        };
        // A step inside the run takes its shuffle and weights from registers, its windows by the run's step.
        const Half& rh = plan[run.from];
        const __m256i rpick = both(rh.pick, rh.pick), rwt = both(reinterpret_cast<const u8*>(rh.weight),
                                                                reinterpret_cast<const u8*>(rh.weight));
        const s64 dd = run.delta;
        // Where the second half's taps lie in the first's 16 bytes too, one 16-byte load a row;
        // where the first half's lie in the 16 bytes before the second's window (a step of 16 or
        // less above the shuffle's highest byte), one 32-byte load from there, once it starts
        // inside the tile's taps (the first half's window on).
        const bool one = run.narrow, wide = !one && dd > run.high && dd <= 16;
        const __m256i rpick1 = _mm256_add_epi8(rpick, _mm256_setr_m128i(_mm_setzero_si128(), _mm_set1_epi8(char(dd))));
        const __m256i rpick2 = _mm256_add_epi8(rpick, _mm256_setr_m128i(_mm_set1_epi8(char(16 - dd)), _mm_setzero_si128()));
        const s64 lowest = plan[0].at;
        // Eight pairs a step as one 32-byte store (the packs take the 128-bit lanes in turn:
        // pairs 0 1, 4 5, 2 3, 6 7 put back in order), then four a step.
        s64 k = 0;
        for (; 2 * k + 8 <= pairs; k += 4) {
            __m256i r0[D], r1[D];
            if (k >= run.from && k + 4 <= run.to) {
                const s64 o = run.at + (k - run.from) * dd;
                if (one) {
                    sums(std::integral_constant<int, 1>{}, rpick1, rwt, o, 0, r0);
                    sums(std::integral_constant<int, 1>{}, rpick1, rwt, o + 2 * dd, 0, r1);
                } else if (wide && o + dd - 16 >= lowest) {
                    sums(std::integral_constant<int, 2>{}, rpick2, rwt, o + dd - 16, 0, r0);
                    sums(std::integral_constant<int, 2>{}, rpick2, rwt, o + 3 * dd - 16, 0, r1);
                } else {
                    sums(std::integral_constant<int, 0>{}, rpick, rwt, o, o + dd, r0);
                    sums(std::integral_constant<int, 0>{}, rpick, rwt, o + 2 * dd, o + 3 * dd, r1);
                }
            } else {
                planned(k, r0);
                planned(k + 2, r1);
            }
            for (int t = 0; t < D; ++t)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d[t] + 8 * k),
                                    _mm256_permute4x64_epi64(_mm256_packus_epi16(r0[t], r1[t]), 0xD8));
        }
        for (; k < halves; k += 2) {
            const Half& h0 = plan[k];
            const Half& h1 = plan[std::min(k + 1, halves - 1)];
            const __m256i pick = both(h0.pick, h1.pick), wt = both(reinterpret_cast<const u8*>(h0.weight),
                                                                  reinterpret_cast<const u8*>(h1.weight));
            const s64 o0 = h0.at, o1 = h1.at;
            __m256i hr[R];
            for (int r = 0; r < R; ++r) hr[r] = row4h(src[r], o0, o1, pick, wt);
            const s64 n = std::min<s64>(pairs - 2 * k, 4);  // pairs of the step
            for (int t = 0; t < D; ++t) {
                const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(hr[ia[t]], wa[t]), _mm256_mullo_epi16(hr[ib[t]], wb[t]));
                const __m256i rv = round(sum, inexact);
                const __m256i v = _mm256_packus_epi16(rv, rv);
                u8* dt = d[t] + 8 * k;
                if (n == 4) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(dt), _mm256_castsi256_si128(v));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(dt + 8), _mm256_extracti128_si256(v, 1));
                } else {
                    alignas(32) u8 tmp[32];
                    _mm256_store_si256(reinterpret_cast<__m256i*>(tmp), v);
                    std::memcpy(dt, tmp, std::min<s64>(n, 2) * 4);
                    if (n > 2) std::memcpy(dt + 8, tmp + 16, (n - 2) * 4);
                }
            }
        }
    }
    // The destination rows two at a time: rows j and j + 1 share their source rows where they
    // read the same two (an enlargement) or where row j's second is row j + 1's first.
    static void rows(const u8* base, s64 srcStep, u8* pDst, s64 dstStep, s64 h, s64 pairs, const Half* plan,
                     const s32* ri, const f32* rw, bool rep, s64 H) {
        const auto lim = [rep](s64 v, s64 hi) { return rep ? std::min(std::max<s64>(v, 0), hi) : v; };
        const Yuv422Round round(4, Yuv422Round::mode());
        __m256i inexact = _mm256_setzero_si256();
        const auto top = [&](s64 j) { return base + lim(ri[j], H - 1) * srcStep; };
        const auto next = [&](s64 j) { return base + lim(s64(ri[j]) + 1, H - 1) * srcStep; };
        const auto wa = [&](s64 j) { return _mm256_set1_epi16(s16(4 - quarter(rw[j]))); };
        const auto wb = [&](s64 j) { return _mm256_set1_epi16(s16(quarter(rw[j]))); };
        const Run run = longest(plan, (pairs + 1) / 2);
        const auto same = [&](s64 j) { return top(j + 1) == top(j) && next(j + 1) == next(j); };
        s64 j = 0;
        while (j < h) {
            // a row alone where the next two read the same rows (and so pair better)
            if (j + 1 == h || (!same(j) && j + 2 < h && same(j + 1))) {
                pass<2, 1>({top(j), next(j)}, {0}, {1}, {wa(j)}, {wb(j)}, {pDst + j * dstStep}, pairs, plan, run, round, inexact);
                ++j;
                continue;
            }
            const u8 *a0 = top(j), *b0 = next(j), *a1 = top(j + 1), *b1 = next(j + 1);
            u8* const d[2] = {pDst + j * dstStep, pDst + (j + 1) * dstStep};
            const __m256i ka[2] = {wa(j), wa(j + 1)}, kb[2] = {wb(j), wb(j + 1)};
            if (a1 == a0 && b1 == b0) pass<2, 2>({a0, b0}, {0, 0}, {1, 1}, ka, kb, d, pairs, plan, run, round, inexact);
            else if (a1 == b0) pass<3, 2>({a0, b0, b1}, {0, 1}, {1, 2}, ka, kb, d, pairs, plan, run, round, inexact);
            else pass<4, 2>({a0, b0, a1, b1}, {0, 2}, {1, 3}, ka, kb, d, pairs, plan, run, round, inexact);
            j += 2;
        }
        round.flag(inexact);
    }
};

#endif

// The border's test comes after the spec's contents (the offset's).
template <class Chk>
inline StatusCode yuv422_linear(const u8* pSrc, int srcStep, u8* pDst, int dstStep, ImagePoint off,
                                ImageSize tile, BorderType border, const u8* /*pBorderValue*/,
                                const void* pSpec, u8* pBuffer) {
    if (StatusCode st = yuv422_exec_checks<Chk>(pSrc, pDst, off, tile, pSpec, pBuffer, kLinear))
        return st;
    if (u32(border) != BorderReplicate && u32(border) != BorderAllInMemory) return StatusBadBorder;
    const Yuv422Spec* s = yuv422_locate(pSpec);
    const s64 w = std::min<s64>(tile.width, s64(s->dstW) - off.x) & ~s64(1);
    const s64 h = std::min<s64>(tile.height, s64(s->dstH) - off.y);
    if (w <= 0) return yuv422_final(s, tile);
    const s64 pairs = w / 2;
    const s64 sx = yuv422_sx(s, off.x) & ~s64(1), sy = yuv422_sy(s, off.y);
    const u8* base = pSrc - sy * srcStep - 2 * sx;
    const bool rep = u32(border) == BorderReplicate;
    const s64 W = s->srcW, H = s->srcH, P = W / 2;
    auto lim = [rep](s64 v, s64 hi) { return rep ? std::min(std::max<s64>(v, 0), hi) : v; };
    // The two filtered rows: luma (w floats), U and V (pairs floats each), 32-byte aligned.
    f32* buf[2][3];
    u8* p = pBuffer;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            buf[r][c] = reinterpret_cast<f32*>(align_up(p, 32));
            p = reinterpret_cast<u8*>(buf[r][c] + (c == 0 ? w : pairs));
        }
    const s32* lo = s->lumaOff + off.x;
    const f32* lw = s->lumaWeight + off.x;
    const s32* co = s->chromaOff + off.x / 2;
    const f32* cw = s->chromaWeight + off.x / 2;
    const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi32(1);
    const __m512i lumaHi = _mm512_set1_epi32(s32(W - 1)), pairHi = _mm512_set1_epi32(s32(P - 1));
    // Taps q and q + 1, limited to 0 .. hi with border 1.
    auto taps = [&](__m512i q, __m512i hi, __m512i& a, __m512i& b) {
        b = _mm512_add_epi32(q, one);
        a = rep ? _mm512_min_epi32(_mm512_max_epi32(q, zero), hi) : q;
        if (rep) b = _mm512_min_epi32(_mm512_max_epi32(b, zero), hi);
    };
    // h = fma(wx, s(q + 1) - s(q), s(q)) per lane (the differences of integers are exact).
    auto blend = [](__m512 wx, __m512i a, __m512i b) {
        const __m512 fa = _mm512_cvtepi32_ps(a), fb = _mm512_cvtepi32_ps(b);
        return sample::order::Lerp::of(fa, fb, wx);
    };
    const __m512i ff = _mm512_set1_epi32(0xFF);
    // Each block of 16 reads its taps from one window of the row when they span at most 64 words
    // (the taps rise with the index), else gathers them.
    auto filter = [&](s64 r, f32* const (&out)[3]) {
        const u8* row = base + lim(r, H - 1) * srcStep;
        for (s64 i = 0; i < w; i += 16) {
            const s64 n = std::min<s64>(w - i, 16);
            const __mmask16 m = first_n<16>(n);
            __m512i qa, qb, a, b;
            taps(_mm512_srai_epi32(_mm512_maskz_loadu_epi32(m, lo + i), 1), lumaHi, qa, qb);
            const s64 first = lim(lo[i] / 2, W - 1), last = lim(lo[i + n - 1] / 2 + 1, W - 1);
            if (last - first < 64) {  // luma pixel q: the low byte of word q
                const YuvWindow win(row, 2 * first, 2 * first, 2 * last);
                yuv_prefetch(row + 2 * first);
                const __m512i f = _mm512_set1_epi32(s32(first));
                // Word qa - first into the low half of each dword, word qb - first into the high.
                const __m512i t = win.words(_mm512_or_si512(_mm512_sub_epi32(qa, f),
                                                            _mm512_slli_epi32(_mm512_sub_epi32(qb, f), 16)));
                a = _mm512_and_si512(t, ff);
                b = _mm512_and_si512(_mm512_srli_epi32(t, 16), ff);
            } else {
                a = yuv_byte(row, _mm512_slli_epi32(qa, 1), m);
                b = yuv_byte(row, _mm512_slli_epi32(qb, 1), m);
            }
            _mm512_mask_storeu_ps(out[0] + i, m, blend(_mm512_maskz_loadu_ps(m, lw + i), a, b));
        }
        for (s64 k = 0; k < pairs; k += 16) {
            const s64 n = std::min<s64>(pairs - k, 16);
            const __mmask16 m = first_n<16>(n);
            __m512i qa, qb;
            taps(_mm512_srai_epi32(_mm512_maskz_loadu_epi32(m, co + k), 2), pairHi, qa, qb);
            const __m512 wx = _mm512_maskz_loadu_ps(m, cw + k);
            const s64 first = lim(co[k] / 4, P - 1), last = lim(co[k + n - 1] / 4 + 1, P - 1);
            if (last - first < 32) {  // pair q: U the high byte of word 2q, V of word 2q + 1
                const YuvWindow win(row, 4 * first, 4 * first + 1, 4 * last + 3);
                const __m512i f = _mm512_set1_epi32(s32(first));
                // Words 2q and 2q + 1 into one dword: the pair's Y0 U Y1 V.
                const __m512i one16 = _mm512_set1_epi32(1 << 16);
                const __m512i ia = _mm512_slli_epi32(_mm512_sub_epi32(qa, f), 1);
                const __m512i ib = _mm512_slli_epi32(_mm512_sub_epi32(qb, f), 1);
                const __m512i pa = win.words(_mm512_add_epi32(_mm512_or_si512(ia, _mm512_slli_epi32(ia, 16)), one16));
                const __m512i pb = win.words(_mm512_add_epi32(_mm512_or_si512(ib, _mm512_slli_epi32(ib, 16)), one16));
                for (int c = 0; c < 2; ++c) {
                    const __m512i sh = _mm512_set1_epi32(8 + 16 * c);
                    const __m512i a = _mm512_and_si512(_mm512_srlv_epi32(pa, sh), ff);
                    const __m512i b = _mm512_and_si512(_mm512_srlv_epi32(pb, sh), ff);
                    _mm512_mask_storeu_ps(out[1 + c] + k, m, blend(wx, a, b));
                }
                continue;
            }
            qa = _mm512_slli_epi32(qa, 2);
            qb = _mm512_slli_epi32(qb, 2);
            for (int c = 0; c < 2; ++c) {
                const __m512i at = _mm512_set1_epi32(1 + 2 * c);
                const __m512i a = yuv_byte(row, _mm512_add_epi32(qa, at), m);
                const __m512i b = yuv_byte(row, _mm512_add_epi32(qb, at), m);
                _mm512_mask_storeu_ps(out[1 + c] + k, m, blend(wx, a, b));
            }
        }
    };
    // The portable build's rows (Yuv422Rows8), their steps planned once after the row buffers
    // (16 bytes a step of eight: the rows and the plan take at most 19 w + 233 bytes of the
    // 22 w + 448 that yuv422_buf_size gives an even width w).
#ifdef ZOT_EMULATED_AVX512
    if (Yuv422Halves::fits(lo, lw, co, cw, pairs, s->rowIndex + off.y, s->rowWeight + off.y, h, rep, W, H, P)) {
        Yuv422Halves::rows(base, srcStep, pDst, dstStep, h, pairs, lo[0], s->rowIndex + off.y);
        return yuv422_final(s, tile);
    }
    if (Yuv422Quarters::Half* plan = reinterpret_cast<Yuv422Quarters::Half*>(align_up(pBuffer, 16));
        Yuv422Quarters::plan(plan, lo, lw, co, cw, pairs, s->rowWeight + off.y, h, rep, W, P)) {
        Yuv422Quarters::rows(base, srcStep, pDst, dstStep, h, pairs, plan, s->rowIndex + off.y, s->rowWeight + off.y, rep, H);
        return yuv422_final(s, tile);
    }
    Yuv422Rows8 rows8(base, srcStep, w, pairs, lo, lw, co, cw, rep, W, P);
    rows8.plan(reinterpret_cast<Yuv422Rows8::Step*>(align_up(p, 16)));
    // A row to fill waits for the next one, so that two rows entering the window together are
    // filtered in one pass over the plan; a destination row's mix first fills a waiting one.
    bool waits = false;
    s64 held = 0;
    f32* const* heldOut = nullptr;
    auto filter8 = [&](s64 r, f32* const (&out)[3]) {
        if (waits) rows8.filter<2>({held, lim(r, H - 1)}, {heldOut, out});
        else held = lim(r, H - 1), heldOut = out;
        waits = !waits;
    };
#else
    // Not called in this build (its rows are filter's).
    auto filter8 = [&](s64 r, f32* const (&out)[3]) {
        Yuv422Rows8(base, srcStep, w, pairs, lo, lw, co, cw, rep, W, P).filter(lim(r, H - 1), out);
    };
#endif
    // The rows r and r + 1 of a destination row in the window of the two buffers.
    RowWindow window(2);
    auto fill = [&](s64 q, s64 slot) {
        if constexpr (kEmulated) filter8(q, buf[slot]);
        else filter(q, buf[slot]);
    };
    const __m512i maxv = _mm512_set1_epi32(255);
    window.walk(h, [&](s64 j) { return s64(s->rowIndex[off.y + j]); }, fill, [&](s64 j) {
        const s64 A = window.slot(0), B = window.slot(1);
#ifdef ZOT_EMULATED_AVX512
        if (waits) rows8.filter<1>({held}, {heldOut});
        waits = false;
        Yuv422Rows8::mix(buf[A], buf[B], s->rowWeight[off.y + j], pDst + j * dstStep, pairs);
        return;
#endif
        const __m512 wy = _mm512_set1_ps(s->rowWeight[off.y + j]);
        // fma(wy, hB - hA, hA) converted in the current rounding mode (out of range and NaN give
        // 0x80000000), saturated to 0 .. 255.
        auto mix = [&](int c, s64 i, __mmask16 m) {
            const __m512 a = _mm512_maskz_loadu_ps(m, buf[A][c] + i), b = _mm512_maskz_loadu_ps(m, buf[B][c] + i);
            const __m512i q = _mm512_cvtps_epi32(sample::order::Lerp::of(a, b, wy));
            return _mm512_min_epi32(_mm512_max_epi32(q, zero), maxv);
        };
        u8* d = pDst + j * dstStep;
        for (s64 k = 0; k < pairs; k += 16) {
            const YuvMasks m(pairs - k);
            // Luma as 16-bit lanes: dword k holds Y0 | Y1 << 16; chroma U | V << 16 shifted by 8.
            const __m512i y = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(mix(0, 2 * k, m.luma0))),
                                                 _mm512_cvtepi32_epi16(mix(0, 2 * k + 16, m.luma1)), 1);
            const __m512i uv = _mm512_or_si512(mix(1, k, m.pair), _mm512_slli_epi32(mix(2, k, m.pair), 16));
            _mm512_mask_storeu_epi32(d + 4 * k, m.pair, _mm512_or_si512(y, _mm512_slli_epi32(uv, 8)));
        }
    });
    return yuv422_final(s, tile);
}

}  // namespace zot::resize
