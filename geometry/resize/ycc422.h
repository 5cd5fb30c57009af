// The 4:2:2 resize of a source rectangle onto a whole destination without a specification
// (interleaved Y0 U Y1 V, luma per pixel, chroma per pixel pair): nearest, linear, the Lagrange
// and Catmull-Rom cubics and the three-lobe Lanczos, every table rebuilt in the caller's work
// buffer on each call.
//
// Rectangle: clipped at the right and bottom only (w' = min(width, W - x), h' = min(height,
// H - y)); every source position is limited to the image (rows 0 .. H - 1, luma pixels
// 0 .. W - 1, chroma to the whole pairs 0 .. W / 2 - 1, so an odd width reads no half pair).
// Only the first 2 floor(dW / 2) destination columns are written.
//
// Nearest: sx = w' / dW, sy = h' / dH (double); pixel x + trunc(sx (j + 0.5) - 1e-10) for column
// j, the pair holding pixel x + 2 trunc(sx (p + 0.5) - 1e-10) for pair p, row
// y + trunc(sy (i + 0.5) - 1e-10); bytes copied.
//
// Interpolating paths: sx = (w' & ~1) / dW2 (dW2 = dW & ~1), sy = h' / dH, x0 = x & ~1; row
// position (i + 0.5) sy + (y - 0.5), luma position (j + 0.5) sx + (x0 - 0.5), chroma position of
// pair j (j + 0.5) sx + (x0 / 2 - 0.5), in double; the anchor is the floor, the fraction its
// remainder rounded to f32. Taps anchor - (K/2 - 1) .. anchor + K/2, each limited to the image.
// Weights: linear the fraction itself; cubic four per position from the planar builders
// (Lagrange for 4, Catmull-Rom for 6); Lanczos six per position by the divided table form.
// Every sample, edge or not, by one formula in single precision: each of its K source rows
// filtered along the row by the sums policy (linear fma(w, s1 - s0, s0); cubic
// (w0 s0 + w1 s1) + (w2 s2 + w3 s3); Lanczos the tap-order fma chain), then the rows combined
// by the same policy (linear fma(wy, r1 - r0, r0)), converted in the current rounding mode and
// saturated to 0 .. 255. The linear path keeps the underflow exception masked while it works.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/resize/cubic.h"
#include "geometry/resize/lanczos.h"
#include "geometry/resize/planar.h"
#include "geometry/resize/tuning.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::resize::ycc {

// --- Sizes -------------------------------------------------------------------------------------

inline bool interp_ok(s32 m) { return m == 1 || m == 2 || m == 4 || m == 6 || m == 16; }

inline s64 a16(s64 n) { return (n + 15) & ~s64(15); }
inline s64 d32(s64 n) { return n & ~s64(31); }

// The work buffer of interpolation m for p destination pairs and h destination rows: the index
// and weight tables (three for nearest, six otherwise), the row buffers and weight arrays, and 64
// bytes for the alignment of the pieces; in 64-bit arithmetic.
inline s64 buf_bytes(s64 p, s64 h, s32 m) {
    const s64 t3 = a16(p) + a16(2 * p) + a16(h), t6 = 8 * t3;
    switch (m) {
        case 1: return 4 * t3 + 64;
        case 2: return t6 + 4 * d32(4 * p + 63) + 8 * d32(2 * p + 31) + 64;
        case 4:
        case 6: return t6 + 8 * d32(8 * p + 127) + 12 * d32(4 * p + 63) + 4 * d32(4 * h + 127) + 64;
        default: return t6 + 8 * d32(12 * p + 191) + 12 * d32(6 * p + 95) + 4 * d32(6 * h + 191) + 64;
    }
}

// Checks in the order Chk states them (the family table's): a width below 2 or a height below 1
// (-6), the interpolation (-22), the result pointer (-8), a size beyond 31 bits (-232); then 35
// for an odd x, rectangle width or destination width, the size written.
template <class Chk>
inline StatusCode buf_size(ImageRect roi, ImageSize dst, s32 interp, int* pSize) {
    engine::CheckArgsMany a;
    a.pairs = {roi.width, dst.width};  // the widths in pixel pairs
    a.sizes = {roi.height, dst.height};
    a.interpolation = interp_ok(interp);
    a.pointers = {pSize};
    const s64 n = buf_bytes(dst.width / 2, dst.height, interp);
    a.rows = {n};
    if (StatusCode st = Chk::run(a)) return st;
    *pSize = int(n);
    return roi.x % 2 != 0 || roi.width % 2 != 0 || dst.width % 2 != 0 ? StatusOddWidth : StatusOk;
}

// --- Work buffer -------------------------------------------------------------------------------

// Pieces taken one after another from the work buffer, each at its own alignment.
struct Carve {
    u8* p;
    template <class T>
    T* take(s64 n, std::uintptr_t align) {
        T* r = reinterpret_cast<T*>(align_up(p, align));
        p = reinterpret_cast<u8*>(r + n);
        return r;
    }
};

inline s64 clamp64(s64 v, s64 lo, s64 hi) { return std::min(std::max(v, lo), hi); }

struct Source {
    const u8* p;
    s64 step, W, H;
    const u8* row(s64 r) const { return row_at(p, step, r); }
};

// --- Lane helpers ------------------------------------------------------------------------------


inline __m512i vclamp(__m512i v, s32 hi) {
    return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(hi));
}

// Y0 U Y1 V words of 16 pairs from the luma of their even and odd pixels and their chroma.
inline __m512i yuyv(__m512i ye, __m512i u, __m512i yo, __m512i v) {
    return _mm512_or_si512(_mm512_or_si512(ye, _mm512_slli_epi32(u, 8)),
                           _mm512_or_si512(_mm512_slli_epi32(yo, 16), _mm512_slli_epi32(v, 24)));
}
inline __m512i evens() {
    return _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}
inline __m512i odds() { return _mm512_add_epi32(evens(), _mm512_set1_epi32(1)); }

// The bytes of K taps of 16 lanes: tap(k, lane) is a byte offset in the row (from 16-lane
// integer offsets); every offset lies in [lo, hi]. Where that span holds PickSpan or twice as
// many bytes the taps come from masked loads of it and permutations, else (the portable build
// always) they are gathered.
template <int K, class Off>
inline void taps_of(const u8* row, s64 lo, s64 hi, __mmask16 m, Off off, __m512i (&out)[K]) {
    const s64 span = hi - lo + 1;
    auto from = [&](auto regs) {
        constexpr int R = int(sizeof(regs.r) / sizeof(regs.r[0]));
        load_span<u8, R>(reinterpret_cast<const Any<u8>*>(row + lo), s32(span), regs.r);
        const __m512i base = _mm512_set1_epi32(s32(lo));
        for (int k = 0; k < K; ++k)
            out[k] = pick<R>(regs.r, _mm512_sub_epi32(off(k), base));
    };
    struct R4 { __m512i r[4]; };
    struct R8 { __m512i r[8]; };
    constexpr s64 kPick = tuning::tune(tuning::Knob::PickSpan);
    if (span <= kPick) {
        from(R4{});
    } else if (span <= 2 * kPick) {
        from(R8{});
    } else {
        for (int k = 0; k < K; ++k) {
            const __m512i o = off(k);
            // the word that ends at the byte (the row's first word for the bytes before it)
            const __m512i w = _mm512_max_epi32(_mm512_sub_epi32(o, _mm512_set1_epi32(3)), _mm512_setzero_si512());
            const __m512i g = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, w, row, 1);
            const __m512i sh = _mm512_slli_epi32(_mm512_sub_epi32(o, w), 3);
            out[k] = _mm512_and_si512(_mm512_srlv_epi32(g, sh), _mm512_set1_epi32(0xFF));
        }
    }
}

// --- Nearest -----------------------------------------------------------------------------------

// Tables (each at the next 16-byte boundary): dW luma byte offsets, P pair byte offsets, dH row
// indices, all limited to the image and taken from its first pixel.
inline void nearest_path(const Source& s, s64 x, s64 y, s64 w, s64 h, u8* dst, s64 dstStep,
                         s64 dW, s64 dH, u8* buf) {
    const s64 P = dW / 2, PC = s.W / 2;
    Carve c{buf};
    s32* lx = c.take<s32>(dW, 16);
    s32* cx = c.take<s32>(P, 16);
    s32* ry = c.take<s32>(dH, 16);
    const f64 sx = f64(w) / f64(dW), sy = f64(h) / f64(dH);
    auto at = [](f64 scale, s64 i) { return s64(cvtt_s32(scale * (f64(i) + 0.5) - 1e-10)); };
    for (s64 j = 0; j < dW; ++j) lx[j] = s32(2 * clamp64(x + at(sx, j), 0, s.W - 1));
    for (s64 p = 0; p < P; ++p) cx[p] = s32(4 * clamp64((x + 2 * at(sx, p)) >> 1, 0, PC - 1));
    for (s64 i = 0; i < dH; ++i) ry[i] = s32(clamp64(y + at(sy, i), 0, s.H - 1));
    if constexpr (kEmulated) {  // pair p: the bytes lx[2p], cx[p] + 1, lx[2p + 1], cx[p] + 3 of its row
        const auto pick = [=](s64 q0, s64 q1, s64* t) {
            for (s64 p = q0 / 4; p < q1 / 4; ++p, t += 4)
                t[0] = lx[2 * p], t[1] = cx[p] + 1, t[2] = lx[2 * p + 1], t[3] = cx[p] + 3;
        };
        const auto slow = [=](const u8* row, u8* d, s64 q0, s64 q1) {
            for (s64 p = q0 / 4; p < q1 / 4; ++p) {
                const u8 v[4] = {row[lx[2 * p]], row[cx[p] + 1], row[lx[2 * p + 1]], row[cx[p] + 3]};
                std::memcpy(d + 4 * p, v, 4);
            }
        };
        pick_rows(4 * P, pick, slow, [&](s64 q0, s64 q1, auto&& form) {
            for (s64 i = 0; i < dH; ++i) {
                u8* d = row_at(dst, dstStep, i);
                if (i > 0 && ry[i] == ry[i - 1]) std::memcpy(d + q0, row_at(dst, dstStep, i - 1) + q0, size_t(q1 - q0));
                else form(s.row(ry[i]), d);
            }
        });
        return;
    }
    for (s64 i = 0; i < dH; ++i) {
        const u8* row = s.row(ry[i]);
        u8* d = row_at(dst, dstStep, i);
        if (i > 0 && ry[i] == ry[i - 1]) {  // the same source row: the row above again
            std::memcpy(d, row_at(dst, dstStep, i - 1), size_t(4 * P));
            continue;
        }
        for (s64 j = 0; j < P; j += 16) {
            const s64 n = std::min<s64>(16, P - j);
            const __mmask16 m = first_n<16>(n);
            const __m512i lo = _mm512_maskz_loadu_epi32(first_lanes<16>(2 * n), lx + 2 * j);
            const __m512i hi = _mm512_maskz_loadu_epi32(first_lanes<16>(2 * n - 16), lx + 2 * j + 16);
            const __m512i pc = _mm512_maskz_loadu_epi32(m, cx + j);
            // the tables grow with the column, so the first and last entries bound the lanes
            const s64 l0 = lx[2 * j], l1 = lx[2 * j + 2 * n - 1], c0 = cx[j], c1 = cx[j + n - 1];
            __m512i t[4];  // Y0, U, Y1, V
            taps_of<4>(row, std::min(l0, c0 + 1), std::max(l1, c1 + 3), m, [&](int k) {
                if (k % 2) return _mm512_add_epi32(pc, _mm512_set1_epi32(k));
                return _mm512_permutex2var_epi32(lo, k == 0 ? evens() : odds(), hi);
            }, t);
            _mm512_mask_storeu_epi32(d + 4 * j, m, yuyv(t[0], t[1], t[2], t[3]));
        }
    }
}

// --- Interpolating paths -----------------------------------------------------------------------

// The linear sums: one weight per position, Lerp (fma(w, s1 - s0, s0)) along the row and down.
using sample::order::LerpSums;

// Weights per position: the fraction itself for the linear sums, K for the others.
template <class S>
constexpr int kWeights = S::K;
template <>
constexpr int kWeights<LerpSums> = 1;

// The NW weights of 16 positions from j on (n of them valid) as NW registers in tap order.
template <int NW>
inline void lane_weights(const f32* wt, s64 j, s64 n, __m512 (&out)[NW]) {
    if constexpr (NW == 1) {
        out[0] = _mm512_maskz_loadu_ps(first_lanes<16>(n), wt + j);
    } else {
        __m512i r[NW];
        for (int q = 0; q < NW; ++q)
            r[q] = _mm512_maskz_loadu_epi32(first_lanes<16>(NW * n - 16 * q), wt + NW * j + 16 * q);
        const __m512i base = _mm512_mullo_epi32(
            _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_epi32(NW));
        for (int k = 0; k < NW; ++k)
            out[k] = _mm512_castsi512_ps(pick<NW>(r, _mm512_add_epi32(base, _mm512_set1_epi32(k))));
    }
}

#if ZOT_EMULATED_AVX512
// The portable build's rows, without gathers or 512-bit permutations: the luma, U and V bytes of
// the source pixels a run of positions reads are first laid out as byte planes (each pixel
// limited to the image, so that a plane repeats the edge sample where the taps pass it), then
// eight positions are filtered at a time in 256-bit registers, four to each 128-bit lane: each
// lane reads the 16 bytes of a plane from the first tap of its first position, and tap k of a
// position is the byte a shuffle takes from there, k places on. A block whose lanes' taps do not
// fit in their 16 bytes (a reduction by about three or more), and the last part block, take
// their taps byte by byte. The weights of K a position are laid out by blocked. The same sums in
// the same order as the 512-bit rows, lane by lane.


namespace portable {

constexpr s64 kRun = 256;    // positions a run (a multiple of 8)
constexpr s64 kPlane = 1024; // plane bytes a run may use; 32 more hold the last windows
constexpr s64 kAhead = 1024; // source bytes the layout of a run's luma fetches ahead

// Full blocks of eight positions of K weights each (k fastest) laid out as K rows of eight (the
// weight of tap k of position i of a block at 8 k + i); a last part block keeps its order.
template <int K>
inline void blocked(f32* w, s64 n) {
    for (s64 b = 0; b + 8 <= n; b += 8) {
        f32 t[8 * K];
        std::memcpy(t, w + K * b, sizeof t);
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < K; ++k) w[K * b + 8 * k + i] = t[K * i + k];
    }
}

// Whether every whole block of the n anchors ax (first taps (ax[j] >> sh) + 1 - K / 2) has the
// taps of each lane half in 16 bytes and every run its taps in a plane; if so the whole blocks
// are rewritten as the rows read them, once a call: the first entry of each lane half its
// anchor (shifted), the three others theirs less it. A last part block keeps its anchors.
inline bool prepared(s32* ax, int sh, s64 n, int K) {
    const s64 whole = n & ~s64(7);
    for (s64 j0 = 0; j0 < n; j0 += kRun)
        if ((ax[std::min(n, j0 + kRun) - 1] >> sh) - (ax[j0] >> sh) + K > kPlane) return false;
    for (s64 j = 0; j < whole; j += 4)
        if ((ax[j + 3] >> sh) - (ax[j] >> sh) + K > 16) return false;
    for (s64 j = 0; j < whole; j += 4) {
        const s32 a = ax[j] >> sh;
        ax[j] = a;
        for (int i = 1; i < 4; ++i) ax[j + i] = (ax[j + i] >> sh) - a;
    }
    return true;
}

// The luma bytes of pixels t0 .. t0 + n - 1 of the row (each limited to 0 .. W - 1) into y.
inline void luma_plane(const u8* row, s64 W, s64 t0, s64 n, u8* y) {
    const s64 a = std::min(std::max(t0, s64(0)), t0 + n), e = std::max(std::min(t0 + n, W), a);  // [a, e) inside
    if (a > t0) std::memset(y, row[0], size_t(a - t0));
    if (e - a >= 32) {
        const __m256i m = _mm256_set1_epi16(0xFF);
        for (s64 t = a;; t += 32) {
            t = std::min(t, e - 32);  // the last step ends at e
            // the row's bytes a run or so ahead (a prefetch never faults; the address is formed
            // as an integer): the next run's luma read from memory while this run is filtered
            _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(row) + uintptr_t(2 * t + kAhead)),
                         _MM_HINT_T0);
            const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * t));
            const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * t + 32));
            const __m256i p = _mm256_packus_epi16(_mm256_and_si256(v0, m), _mm256_and_si256(v1, m));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + (t - t0)), _mm256_permute4x64_epi64(p, 0xD8));
            if (t + 32 >= e) break;
        }
    } else {
        for (s64 t = a; t < e; ++t) y[t - t0] = row[2 * t];
    }
    if (t0 + n > e) std::memset(y + (e - t0), row[2 * (W - 1)], size_t(t0 + n - e));
}

// The U and V bytes of pairs t0 .. t0 + n - 1 of the row (each limited to 0 .. Q - 1).
inline void chroma_planes(const u8* row, s64 Q, s64 t0, s64 n, u8* u, u8* v) {
    const s64 a = std::min(std::max(t0, s64(0)), t0 + n), e = std::max(std::min(t0 + n, Q), a);
    if (a > t0) std::memset(u, row[1], size_t(a - t0)), std::memset(v, row[3], size_t(a - t0));
    if (e - a >= 16) {
        // per 128-bit lane the U bytes of its four pairs, then their V bytes
        const __m256i sep =
            _mm256_broadcastsi128_si256(_mm_setr_epi8(1, 5, 9, 13, 3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1));
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (s64 t = a;; t += 16) {
            t = std::min(t, e - 16);
            const __m256i* q = reinterpret_cast<const __m256i*>(row + 4 * t);
            const __m256i s0 = _mm256_shuffle_epi8(_mm256_loadu_si256(q), sep);
            const __m256i s1 = _mm256_shuffle_epi8(_mm256_loadu_si256(q + 1), sep);
            const __m256i uv = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi32(s0, s1), order);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(u + (t - t0)), _mm256_castsi256_si128(uv));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + (t - t0)), _mm256_extracti128_si256(uv, 1));
            if (t + 16 >= e) break;
        }
    } else {
        for (s64 t = a; t < e; ++t) u[t - t0] = row[4 * t + 1], v[t - t0] = row[4 * t + 3];
    }
    if (t0 + n > e) {
        std::memset(u + (e - t0), row[4 * (Q - 1) + 1], size_t(t0 + n - e));
        std::memset(v + (e - t0), row[4 * (Q - 1) + 3], size_t(t0 + n - e));
    }
}

// NP planes of positions j .. j + r - 1 (r <= 8) by single bytes: the taps tap(p, t) of the
// first taps t = (ax[j + i] >> sh) + 1 - K / 2 on, the weights from the blocked layout for a
// whole block, else from K a position in order; lanes past r are 0.
template <class S, int NP, class Tap>
inline void bytes8(const s32* ax, int sh, s64 j, s64 r, const f32* w, f32* const (&out)[NP], Tap&& tap) {
    constexpr int K = S::K, NW = kWeights<S>;
    alignas(32) f32 t[NP][K][8] = {}, wt[NW][8] = {};
    for (s64 i = 0; i < r; ++i) {
        const s64 a = s64(ax[j + i] >> sh) + 1 - K / 2;
        for (int p = 0; p < NP; ++p)
            for (int k = 0; k < K; ++k) t[p][k][i] = f32(tap(p, a + k));
        for (int k = 0; k < NW; ++k)
            wt[k][i] = NW == 1 ? w[j + i] : r == 8 ? w[NW * j + 8 * k + i] : w[NW * (j + i) + k];
    }
    __m256 q[NW];
    for (int k = 0; k < NW; ++k) q[k] = _mm256_load_ps(wt[k]);
    for (int p = 0; p < NP; ++p) {
        __m256 v[K];
        for (int k = 0; k < K; ++k) v[k] = _mm256_load_ps(t[p][k]);
        alignas(32) f32 o[8];
        _mm256_store_ps(o, S::row(q, v));
        std::memcpy(out[p] + j, o, size_t(r) * sizeof(f32));
    }
}

// NP planes of n positions: position j's first tap t = (ax[j] >> sh) + 1 - K / 2, each tap
// limited to the row; fill(t0, m, pl) lays out the bytes of taps t0 .. t0 + m - 1 limited so,
// tap(p, t) is the byte of plane p at tap t limited so. Ready: ax as prepared rewrote it.
template <class S, int NP, bool Ready, class Fill, class Tap>
inline void rows8(const s32* ax, int sh, s64 n, const f32* w, f32* const (&out)[NP], Fill&& fill, Tap&& tap) {
    constexpr int K = S::K, NW = kWeights<S>;
    constexpr s32 first = 1 - K / 2;
    const s64 blocks = n & ~s64(7);
    // the anchor of position i
    const auto at = [&](s64 i) {
        return Ready && i < blocks ? s64(ax[i & ~s64(3)]) + (i & 3 ? ax[i] : 0) : s64(ax[i] >> sh);
    };
    alignas(32) u8 planes[NP][kPlane + 32];
    for (s64 j0 = 0; j0 < n; j0 += kRun) {
        const s64 j1 = std::min(n, j0 + kRun), whole = j0 + ((j1 - j0) & ~s64(7));
        const s64 t0 = at(j0) + first, span = at(j1 - 1) + first + K - t0;
        const bool laid = Ready || span <= kPlane;
        if (laid) {
            u8* pl[NP];
            for (int p = 0; p < NP; ++p) pl[p] = planes[p];
            fill(t0, span + 32, pl);
        }
        for (s64 j = j0; j < whole; j += 8) {
            // each position's first tap from its lane half's first (the anchors grow with j)
            __m256i rel;
            s64 b0, b1;
            if constexpr (Ready) {
                rel = _mm256_blend_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ax + j)),
                                         _mm256_setzero_si256(), 0x11);
                b0 = ax[j] + first - t0, b1 = ax[j + 4] + first - t0;
            } else {
                const __m256i a = _mm256_srai_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ax + j)), sh);
                rel = _mm256_sub_epi32(a, _mm256_shuffle_epi32(a, 0));
                // a lane half whose taps are not in its 16 bytes
                const __m256i over = _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(16 - K));
                if (!laid || _mm256_movemask_ps(_mm256_castsi256_ps(over))) {
                    bytes8<S, NP>(ax, sh, j, 8, w, out, tap);
                    continue;
                }
                b0 = (ax[j] >> sh) + first - t0, b1 = (ax[j + 4] >> sh) + first - t0;
            }
            // tap 0 of each position as the low byte of its lane
            const __m256i ctl = _mm256_or_si256(rel, _mm256_set1_epi32(s32(0x80808000u)));
            __m256 q[NW];
            for (int k = 0; k < NW; ++k) q[k] = NW == 1 ? _mm256_loadu_ps(w + j) : _mm256_load_ps(w + NW * j + 8 * k);
            for (int p = 0; p < NP; ++p) {
                const __m256i win = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(planes[p] + b1),
                                                        reinterpret_cast<const __m128i*>(planes[p] + b0));
                __m256 v[K];
                for (int k = 0; k < K; ++k)
                    v[k] = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(win, _mm256_add_epi32(ctl, _mm256_set1_epi32(k))));
                _mm256_storeu_ps(out[p] + j, S::row(q, v));
            }
        }
        if (whole < j1) bytes8<S, NP>(ax, sh, whole, j1 - whole, w, out, tap);
    }
}

}  // namespace portable

// One source row along the row (as filter_row below); readyL, readyC: lx, cx as prepared rewrote
// them.
template <class S>
inline void filter_row(const u8* row, s64 W, s64 n2, s64 np, const s32* lx, const s32* cx,
                       const f32* wl, const f32* wc, f32* oy, f32* ou, f32* ov, bool readyL, bool readyC) {
    const s64 Q = W / 2;
    f32* const y[1] = {oy};
    f32* const uv[2] = {ou, ov};
    const auto luma = [&](s64 t0, s64 m, u8* const (&pl)[1]) { portable::luma_plane(row, W, t0, m, pl[0]); };
    const auto lumaTap = [&](int, s64 t) { return row[2 * clamp64(t, 0, W - 1)]; };
    const auto chroma = [&](s64 t0, s64 m, u8* const (&pl)[2]) {
        portable::chroma_planes(row, Q, t0, m, pl[0], pl[1]);
    };
    const auto chromaTap = [&](int p, s64 t) { return row[4 * clamp64(t, 0, Q - 1) + 1 + 2 * p]; };
    if (readyL) portable::rows8<S, 1, true>(lx, 1, n2, wl, y, luma, lumaTap);
    else portable::rows8<S, 1, false>(lx, 1, n2, wl, y, luma, lumaTap);
    if (readyC) portable::rows8<S, 2, true>(cx, 2, np, wc, uv, chroma, chromaTap);
    else portable::rows8<S, 2, false>(cx, 2, np, wc, uv, chroma, chromaTap);
}
#else
// One source row along the row: n2 luma values, np U and V values, the taps of anchor a at
// a - (K/2 - 1) + k limited to the image.
template <class S>
inline void filter_row(const u8* row, s64 W, s64 n2, s64 np, const s32* lx, const s32* cx,
                       const f32* wl, const f32* wc, f32* oy, f32* ou, f32* ov) {
    constexpr int K = S::K, NW = kWeights<S>;
    constexpr s32 first = 1 - K / 2;
    const s64 lastPair = W / 2 - 1;
    for (s64 j = 0; j < n2; j += 16) {
        const s64 n = std::min<s64>(16, n2 - j);
        const __mmask16 m = first_n<16>(n);
        const __m512i a = _mm512_srai_epi32(_mm512_maskz_loadu_epi32(m, lx + j), 1);
        __m512 wt[NW], tp[K];
        __m512i ti[K];
        lane_weights<NW>(wl, j, n, wt);
        const s64 t0 = clamp64(lx[j] / 2 + first, 0, W - 1);
        const s64 t1 = clamp64(lx[j + n - 1] / 2 + first + K - 1, 0, W - 1);
        taps_of<K>(row, 2 * t0, 2 * t1, m, [&](int k) {
            const __m512i t = vclamp(_mm512_add_epi32(a, _mm512_set1_epi32(first + k)), s32(W - 1));
            return _mm512_add_epi32(t, t);
        }, ti);
        for (int k = 0; k < K; ++k) tp[k] = _mm512_cvtepi32_ps(ti[k]);
        _mm512_mask_storeu_ps(oy + j, m, S::row(wt, tp));
    }
    for (s64 j = 0; j < np; j += 16) {
        const s64 n = std::min<s64>(16, np - j);
        const __mmask16 m = first_n<16>(n);
        const __m512i a = _mm512_srai_epi32(_mm512_maskz_loadu_epi32(m, cx + j), 2);
        __m512 wt[NW], tc[2][K];
        __m512i ti[2 * K];  // the U taps, then the V taps
        lane_weights<NW>(wc, j, n, wt);
        const s64 t0 = clamp64(cx[j] / 4 + first, 0, lastPair);
        const s64 t1 = clamp64(cx[j + n - 1] / 4 + first + K - 1, 0, lastPair);
        taps_of<2 * K>(row, 4 * t0 + 1, 4 * t1 + 3, m, [&](int k) {
            const __m512i t = vclamp(_mm512_add_epi32(a, _mm512_set1_epi32(first + k % K)), s32(lastPair));
            return _mm512_add_epi32(_mm512_slli_epi32(t, 2), _mm512_set1_epi32(1 + 2 * (k / K)));
        }, ti);
        for (int k = 0; k < 2 * K; ++k) tc[k / K][k % K] = _mm512_cvtepi32_ps(ti[k]);
        _mm512_mask_storeu_ps(ou + j, m, S::row(wt, tc[0]));
        _mm512_mask_storeu_ps(ov + j, m, S::row(wt, tc[1]));
    }
}
#endif

inline __m512i to_byte(__m512 v) { return vclamp(_mm512_cvtps_epi32(v), 255); }

// One destination row of np pairs from the K filtered rows of each plane and the row's weights.
template <class S>
inline void col_pass(u8* d, s64 np, const f32* const (&y)[S::K], const f32* const (&u)[S::K],
                     const f32* const (&v)[S::K], const f32* rw) {
    constexpr int K = S::K, NW = kWeights<S>;
    s64 j = 0;
#if ZOT_EMULATED_AVX512
    // The portable build: eight pairs a step in 256-bit registers. The luma's two registers packed
    // to words saturated to 0 .. 255 (the signed pack saturates as the limit to 0 .. 255 does
    // after it) and put in order hold each pair's two luma values in one dword; U and V limited
    // as to_byte does.
    {
        __m256 q[NW];
        for (int k = 0; k < NW; ++k) q[k] = _mm256_set1_ps(rw[k]);
        const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(255);
        auto rows8 = [&](const f32* const (&p)[K], s64 at) {
            __m256 t[K];
            for (int k = 0; k < K; ++k) t[k] = _mm256_loadu_ps(p[k] + at);
            return _mm256_cvtps_epi32(S::col(q, t));
        };
        for (; j + 8 <= np; j += 8) {
            const __m256i l = _mm256_packs_epi32(rows8(y, 2 * j), rows8(y, 2 * j + 8));
            const __m256i yy = _mm256_min_epi16(_mm256_max_epi16(_mm256_permute4x64_epi64(l, 0xD8), zero),
                                                _mm256_set1_epi16(255));
            const __m256i cu = _mm256_min_epi32(_mm256_max_epi32(rows8(u, j), zero), top);
            const __m256i cv = _mm256_min_epi32(_mm256_max_epi32(rows8(v, j), zero), top);
            const __m256i w = _mm256_or_si256(yy, _mm256_or_si256(_mm256_slli_epi32(cu, 8), _mm256_slli_epi32(cv, 24)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * j), w);
        }
    }
#endif
    __m512 r[NW];
    for (int k = 0; k < NW; ++k) r[k] = _mm512_set1_ps(rw[k]);
    for (; j < np; j += 16) {
        const __mmask16 m = first_n<16>(np - j);
        const __mmask16 ml = first_lanes<16>(2 * (np - j)), mh = first_lanes<16>(2 * (np - j) - 16);
        __m512 lo[K], hi[K], cu[K], cv[K];
        for (int k = 0; k < K; ++k) {
            lo[k] = _mm512_maskz_loadu_ps(ml, y[k] + 2 * j);
            hi[k] = _mm512_maskz_loadu_ps(mh, y[k] + 2 * j + 16);
            cu[k] = _mm512_maskz_loadu_ps(m, u[k] + j);
            cv[k] = _mm512_maskz_loadu_ps(m, v[k] + j);
        }
        const __m512i ql = to_byte(S::col(r, lo)), qh = to_byte(S::col(r, hi));
        _mm512_mask_storeu_epi32(d + 4 * j, m,
                                 yuyv(_mm512_permutex2var_epi32(ql, evens(), qh), to_byte(S::col(r, cu)),
                                      _mm512_permutex2var_epi32(ql, odds(), qh), to_byte(S::col(r, cv))));
    }
}

// An anchor limited to where its taps still reach the image (the taps beyond take the edge
// sample either way), so that every table entry fits in 32 bits.
inline s64 anchor(f64 a, s64 len, int K) {
    return s64(std::min(std::max(a, -f64(K / 2)), f64(len - 1 + K / 2)));
}

// Layout (the six tables each at the next 16-byte boundary, the rest at 32): luma anchors x 2,
// pair anchors x 4, row anchors, luma, chroma and row fractions, K luma rows, K U rows, K V rows,
// then for K weights per position the luma, chroma and row weights.
template <class S, class Weigh>
inline void taps_path(const Source& s, s64 x, s64 y, s64 w, s64 h, u8* dst, s64 dstStep, s64 dW,
                      s64 dH, u8* buf, Weigh weigh) {
    constexpr int K = S::K, NW = kWeights<S>;
    const s64 P = dW / 2, dW2 = 2 * P;
    Carve c{buf};
    s32* lx = c.take<s32>(dW2, 16);
    s32* cx = c.take<s32>(P, 16);
    s32* ry = c.take<s32>(dH, 16);
    f32* fx = c.take<f32>(dW2, 16);
    f32* fc = c.take<f32>(P, 16);
    f32* fy = c.take<f32>(dH, 16);
    f32 *ly[K], *lu[K], *lv[K];
    for (int k = 0; k < K; ++k) ly[k] = c.take<f32>(dW2, 32);
    for (int k = 0; k < K; ++k) lu[k] = c.take<f32>(P, 32);
    for (int k = 0; k < K; ++k) lv[k] = c.take<f32>(P, 32);
    const f32 *wl = fx, *wc = fc, *wr = fy;
    const f64 sx = f64(w & ~s64(1)) / f64(dW2), sy = f64(h) / f64(dH);
    const s64 x0 = x & ~s64(1);
    const f64 ox = f64(x0) - 0.5, oc = f64(x0 >> 1) - 0.5, oy = f64(y) - 0.5;
    for (s64 i = 0; i < dH; ++i) {
        const f64 t = (f64(i) + 0.5) * sy + oy, a = std::floor(t);
        ry[i] = s32(anchor(a, s.H, K));
        fy[i] = f32(t - a);
    }
    for (s64 j = 0; j < dW2; ++j) {
        const f64 t = (f64(j) + 0.5) * sx, p = t + ox, a = std::floor(p);
        lx[j] = s32(2 * anchor(a, s.W, K));
        fx[j] = f32(p - a);
        if (j < P) {
            const f64 q = t + oc, b = std::floor(q);
            cx[j] = s32(4 * anchor(b, s.W / 2, K));
            fc[j] = f32(q - b);
        }
    }
    if constexpr (NW > 1) {
        f32* gl = c.take<f32>(NW * dW2, 32);
        f32* gc = c.take<f32>(NW * P, 32);
        f32* gr = c.take<f32>(NW * dH, 32);
        weigh(fx, dW2, gl);
        weigh(fc, P, gc);
        weigh(fy, dH, gr);
#if ZOT_EMULATED_AVX512
        portable::blocked<NW>(gl, dW2);
        portable::blocked<NW>(gc, P);
#endif
        wl = gl;
        wc = gc;
        wr = gr;
    }
    // The K rows of a destination row in the window of K row buffers of each plane, each row
    // limited to the image.
    RowWindow window(K);
#if ZOT_EMULATED_AVX512
    const bool readyL = portable::prepared(lx, 1, dW2, K), readyC = portable::prepared(cx, 2, P, K);
    auto fill = [&](s64 p, s64 slot) {
        filter_row<S>(s.row(clamp64(p, 0, s.H - 1)), s.W, dW2, P, lx, cx, wl, wc, ly[slot], lu[slot], lv[slot],
                      readyL, readyC);
    };
#else
    auto fill = [&](s64 p, s64 slot) {
        filter_row<S>(s.row(clamp64(p, 0, s.H - 1)), s.W, dW2, P, lx, cx, wl, wc, ly[slot], lu[slot], lv[slot]);
    };
#endif
    window.walk(dH, [&](s64 i) { return s64(ry[i]) - (K / 2 - 1); }, fill, [&](s64 i) {
        const f32 *ry_[K], *ru[K], *rv[K];
        for (int k = 0; k < K; ++k) {
            const s64 slot = window.slot(k);
            ry_[k] = ly[slot];
            ru[k] = lu[slot];
            rv[k] = lv[slot];
        }
        col_pass<S>(row_at(dst, dstStep, i), P, ry_, ru, rv, wr + NW * i);
    });
}

// --- Entry -------------------------------------------------------------------------------------

// Checks in the order Chk states them (the family table's): a null pointer (-8), a width below 2
// or a height below 1 (-6), the interpolation (-22), a work buffer, a source row's bytes or the
// source height (with the taps' reach) beyond 31 bits (-232); then a rectangle that misses the
// image (29, nothing done); after the work 35 for an odd x, source width, clipped width or
// destination width.
template <class Chk>
inline StatusCode resize(const u8* pSrc, ImageSize srcSize, int srcStep, ImageRect roi, u8* pDst,
                         int dstStep, ImageSize dstSize, s32 interp, u8* pBuffer) {
    const s64 x = roi.x, y = roi.y, W = srcSize.width, H = srcSize.height;
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, pBuffer};
    a.pairs = {W, roi.width, dstSize.width};  // the widths in pixel pairs
    a.sizes = {H, roi.height, dstSize.height};
    a.interpolation = interp_ok(interp);
    a.rows = {buf_bytes(dstSize.width / 2, dstSize.height, interp), 2 * W + 64, H + 64};
    if (StatusCode st = Chk::run(a)) return st;
    if (x >= W || y >= H || x + roi.width < 1 || y + roi.height < 1) return StatusRoiNoIntersection;
    const s64 w = std::min<s64>(roi.width, W - x), h = std::min<s64>(roi.height, H - y);
    const Source s{pSrc, srcStep, W, H};
    const s64 dW = dstSize.width, dH = dstSize.height;
    switch (interp) {
        case 1:
            nearest_path(s, x, y, w, h, pDst, dstStep, dW, dH, pBuffer);
            break;
        case 2: {
            UnderflowScope masked(0x0800u);
            taps_path<LerpSums>(s, x, y, w, h, pDst, dstStep, dW, dH, pBuffer, nullptr);
            break;
        }
        case 4:
        case 6: {
            const sample::Kernel kind = interp == 4 ? sample::Kernel::Lagrange : sample::Kernel::CatmullRom;
            taps_path<CubicSums<1>>(s, x, y, w, h, pDst, dstStep, dW, dH, pBuffer,
                                    [kind](const f32* f, s64 n, f32* wt) {
                                        planar::cubic_weights(kind, f, s32(n), wt);
                                    });
            break;
        }
        default:
            taps_path<LanczosSums<6>>(s, x, y, w, h, pDst, dstStep, dW, dH, pBuffer,
                                      [](const f32* f, s64 n, f32* wt) {
                                          for (s64 i = 0; i < n; ++i)
                                              lanczos_weights<3, LanczosForm::Divided>(f[i], wt + 6 * i);
                                      });
    }
    return x % 2 != 0 || W % 2 != 0 || w % 2 != 0 || dW % 2 != 0 ? StatusOddWidth : StatusOk;
}

}  // namespace zot::resize::ycc
