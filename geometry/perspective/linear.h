// The bilinear perspective kernels, one template over element type and channel count.
//
//   mem:       the pixels of each inner span (span step only); 30 when it wrote no pixel, else 0.
//   repl:      every pixel of the tile; the span step inside the inner spans, the clamped step
//              elsewhere. The coordinate row of every row starts at the tile's first column.
//   constant:  the pixels of each outer span; the span ("direct") step inside the inner spans,
//              the tested step elsewhere. Returns 0.
//
// Span step, from the pair (Y, X): r = min(trunc(Y), limY - 1), c = min(trunc(X), limX - 1), no
// lower bound; fractions Y - r and X - c formed in f64 and rounded to f32, except for 8u, which
// rounds the pair to f32 first and splits in f32. A position on the last row or column thus reads
// rows limY - 1, limY with fraction 1.
// Clamped step (repl): Y, X first limited to [-2, lim + 2] (sample::near_limit, so that a position
// beyond the 32-bit range keeps its side of the source), r = trunc(Y), c = trunc(X); fractions in
// f64 rounded to f32, replaced by 0 when negative; each tap index then clamped to the source image.
// Tested step (constant): r = floor(Y), c = floor(X) (as 32-bit integers, out of range the 32-bit
// minimum); fractions Y - floor(Y), X - floor(X) in f64 rounded to f32; a tap outside
// 0 ... limY, 0 ... limX reads the border value instead.
//
// Blend per channel in f32, each step a + t (b - a) as the rounded difference and one fused
// multiply-add: vertical first, left = TL..BL and right = TR..BR by fy, then by fx. One-channel
// kernels: the last step of a tested or clamped pixel, and of the single pixel that ends an odd
// span run, rounds fx (right - left) to f32 before adding left; the in-memory and replicated
// kernels blend the block of four of a run horizontally first for 8u and 16u (top = TL..TR,
// bottom = BL..BR by fx, then by fy). A one-channel run is done in blocks of 8, then at most one
// of 4, 2 and 1; a three- or four-channel run in blocks of 4, then at most one of 2 and 1, all
// fused and vertical first.
// Store: 32f as is; integers converted in the current rounding mode and saturated.
#pragma once

#include <cmath>
#include <type_traits>

#include "simd/access.h"
#include "geometry/affine/vector_rows.h"
#include "geometry/perspective/walk.h"
#include "geometry/sample/edge.h"
#include "simd/rules.h"

namespace zot::persp {

enum class Blend { Vert, VertLast, Horz };

__attribute__((always_inline)) inline f32 lerp(f32 a, f32 b, f32 t) { return std::fma(t, b - a, a); }

__attribute__((always_inline)) inline f32 blend(Blend k, f32 tl, f32 tr, f32 bl, f32 br, f32 fx, f32 fy) {
    if (k == Blend::Horz) return lerp(lerp(tl, tr, fx), lerp(bl, br, fx), fy);
    const f32 l = lerp(tl, bl, fy), r = lerp(tr, br, fy);
    if (k == Blend::Vert) return lerp(l, r, fx);
    const f32 d = r - l;
    const f32 p = fx * d;
    return l + p;
}

// The blend of pixel i of a span run of n pixels.
template <class T, int C, bool Horz4>
inline Blend span_blend(s64 i, s64 n) {
    if (C != 1) return Blend::Vert;
    const s64 full = n - n % 8, rem = n % 8;
    if (i < full) return Blend::Vert;
    s64 j = i - full;
    if (rem & 4) {
        if (j < 4) return Horz4 && (std::is_same_v<T, u8> || std::is_same_v<T, u16>) ? Blend::Horz
                                                                                   : Blend::Vert;
        j -= 4;
    }
    if (rem & 2) {
        if (j < 2) return Blend::Vert;
    }
    return Blend::VertLast;
}

template <class T, int C>
struct LinearBase {
    static constexpr int P = int(sizeof(T)) * C;
    Src src;
    s32 limX, limY;

    static f32 at(const char* p, int ch) {
        return f32(reinterpret_cast<const Any<T>*>(p)[ch]);
    }
    static void put(char* d, int ch, f32 v) { reinterpret_cast<Any<T>*>(d)[ch] = store_as<T>(v); }

    // The span step: the window of rows r, r + 1 and columns c, c + 1 read without tests.
    __attribute__((always_inline)) void direct(const PairRun& p, s64 j, char* d, Blend k) const {
        const f64 py = p.y(j), px = p.x(j);
        s32 r, c;
        f32 fy, fx;
        if constexpr (std::is_same_v<T, u8>) {
            const f32 y = to_f32(py), x = to_f32(px);
            r = cvtt_s32(y);
            c = cvtt_s32(x);
            r = r < limY - 1 ? r : limY - 1;
            c = c < limX - 1 ? c : limX - 1;
            fy = y - f32(r);
            fx = x - f32(c);
        } else {
            r = cvtt_s32(py);
            c = cvtt_s32(px);
            r = r < limY - 1 ? r : limY - 1;
            c = c < limX - 1 ? c : limX - 1;
            fy = to_f32(py - f64(r));
            fx = to_f32(px - f64(c));
        }
        const char* t = src.at<P>(r, c);
        const char* b = t + src.step;
        for (int ch = 0; ch < C; ++ch)
            put(d, ch, blend(k, at(t, ch), at(t + P, ch), at(b, ch), at(b + P, ch), fx, fy));
    }

    // 8u span pixels of one and three channels take the span step sixteen a step: three channels
    // every one vertically first, fused; one channel each with span_blend's choice for its place
    // in the run (blocks of 8 vertically first, then the block of 4 horizontally first when
    // Horz4, the pair vertically first, the last of an odd run with two roundings).
    static constexpr bool kRun = std::is_same_v<T, u8> && (C == 3 || C == 1);
    // The n span pixels of the positions p to d.
    template <bool Horz4>
    void span_runs(const PairRun& p, char* d, s64 n) const {
        const bool ok = C == 3 ? affine::vec::rgb8_ok(src.step, limX, limY) : affine::vec::gray8_ok(src.step, limX, limY);
        if (!ok) {
            for (s64 i = 0; i < n; ++i) direct(p, i, d + i * P, span_blend<T, C, Horz4>(i, n));
            return;
        }
        const u8* base = reinterpret_cast<const u8*>(src.base);
        // The pixels of the block of 4 and the last pixel of an odd run, as positions in the run.
        const s64 full = n - n % 8, four = (n & 4) && Horz4 ? full : -64, last = n & 1 ? n - 1 : -64;
        p.each16(n, [&](s64 i, __mmask16 m, const Pairs16& q) __attribute__((always_inline)) {
            const __m512 x = affine::vec::to_ps(m, q.xa, q.xb), y = affine::vec::to_ps(m, q.ya, q.yb);
            if constexpr (C == 3) {
                affine::vec::lerp_rgb8(base, s32(src.step), reinterpret_cast<u8*>(d) + 3 * i, m, x, y, limX, limY);
            } else {
                const auto at = [&](s64 k, u32 bits) { return k >= i && k < i + 16 ? __mmask16(bits << (k - i)) : __mmask16(0); };
                affine::vec::lerp_gray8(base, s32(src.step), reinterpret_cast<u8*>(d) + i, m, at(last, 1), x, y, limX, limY,
                                        at(four, 0xF));
            }
        });
    }
};

template <class T, int C, bool Horz4>
struct LinearMem : LinearBase<T, C> {
    using B = LinearBase<T, C>;
    void edge(const PairRun& p, s64 j, char* d) const { B::direct(p, j, d, C == 1 ? Blend::VertLast : Blend::Vert); }
    void span(const PairRun& p, s64 j, char* d, s64 i, s64 n) const {
        if (C != 1) B::direct(p, j, d, Blend::Vert);
        else B::direct(p, j, d, span_blend<T, C, Horz4>(i, n));
    }
    void span_run(const PairRun& p, char* d, s64 n) const { B::template span_runs<Horz4>(p, d, n); }
};

template <class T, int C>
struct LinearRepl : LinearMem<T, C, true> {
    using B = LinearBase<T, C>;
    void edge(const PairRun& p, s64 j, char* d) const {
        const f64 y = sample::near_limit(p.y(j), this->limY), x = sample::near_limit(p.x(j), this->limX);
        const s32 r = cvtt_s32(y), c = cvtt_s32(x);
        f32 fy = to_f32(y - f64(r)), fx = to_f32(x - f64(c));
        if (!(fy >= 0)) fy = 0;
        if (!(fx >= 0)) fx = 0;
        auto cl = [](s32 v, s32 hi) { return sample::clamp_index(v, 0, hi); };
        const s32 r1 = s32(u32(r) + 1), c1 = s32(u32(c) + 1);
        const s32 ra = cl(r, this->limY), rb = cl(r1, this->limY);
        const s32 ca = cl(c, this->limX), cb = cl(c1, this->limX);
        constexpr int P = B::P;
        const char *tl = this->src.template at<P>(ra, ca), *tr = this->src.template at<P>(ra, cb);
        const char *bl = this->src.template at<P>(rb, ca), *br = this->src.template at<P>(rb, cb);
        const Blend k = C == 1 ? Blend::VertLast : Blend::Vert;
        for (int ch = 0; ch < C; ++ch)
            B::put(d, ch, blend(k, B::at(tl, ch), B::at(tr, ch), B::at(bl, ch), B::at(br, ch), fx, fy));
    }
};

template <class T, int C>
struct LinearConst : LinearBase<T, C> {
    using B = LinearBase<T, C>;
    const T* border;
    void span(const PairRun& p, s64 j, char* d, s64 i, s64 n) const {
        B::direct(p, j, d, span_blend<T, C, false>(i, n));
    }
    void span_run(const PairRun& p, char* d, s64 n) const { B::template span_runs<false>(p, d, n); }
    void edge(const PairRun& p, s64 j, char* d) const {
        const f64 py = p.y(j), px = p.x(j);
        const f64 y = std::floor(py), x = std::floor(px);
        const s64 r = cvtt_s32(y), c = cvtt_s32(x);
        const f32 fy = to_f32(py - y), fx = to_f32(px - x);
        const char* bv = reinterpret_cast<const char*>(border);
        const bool rin0 = r >= 0 && r <= this->limY, rin1 = r + 1 >= 0 && r + 1 <= this->limY;
        const bool cin0 = c >= 0 && c <= this->limX, cin1 = c + 1 >= 0 && c + 1 <= this->limX;
        constexpr int P = B::P;
        const char* tl = rin0 && cin0 ? this->src.template at<P>(r, c) : bv;
        const char* tr = rin0 && cin1 ? this->src.template at<P>(r, c + 1) : bv;
        const char* bl = rin1 && cin0 ? this->src.template at<P>(r + 1, c) : bv;
        const char* br = rin1 && cin1 ? this->src.template at<P>(r + 1, c + 1) : bv;
        const Blend k = C == 1 ? Blend::VertLast : Blend::Vert;
        for (int ch = 0; ch < C; ++ch)
            B::put(d, ch, blend(k, B::at(tl, ch), B::at(tr, ch), B::at(bl, ch), B::at(br, ch), fx, fy));
    }
};

template <class T, int C>
StatusCode l_mem(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 yFirst,
                 s32 yLast, const Any<s32>* spans, const f64* c, s32 limX, s32 limY, void* buf) {
    f64* work = work_area(buf, x0, x1);
    if (yLast < yFirst) return StatusQuadMissesImage;
    LinearMem<T, C, true> k{};
    k.src = {static_cast<const char*>(src), sstep};
    k.limX = limX;
    k.limY = limY;
    const Walk w{x0, x1, yFirst, yLast, spans, yFirst, yLast, spans};
    return walk<LinearBase<T, C>::P>(k, w, c, static_cast<char*>(dst), dstep, work)
               ? StatusOk
               : StatusQuadMissesImage;
}

template <class T, int C>
StatusCode l_repl(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 r0,
                  s32 r1, s32 yFirst, s32 yLast, const Any<s32>* spans, const f64* c, s32 limX,
                  s32 limY, void* buf) {
    f64* work = work_area(buf, x0, x1);
    LinearRepl<T, C> k{};
    k.src = {static_cast<const char*>(src), sstep};
    k.limX = limX;
    k.limY = limY;
    const Walk w{x0, x1, r0, r1, nullptr, yFirst, yLast, spans};
    walk<LinearBase<T, C>::P>(k, w, c, static_cast<char*>(dst), dstep, work);
    return StatusOk;
}

template <class T, int C>
StatusCode l_const(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 oFirst,
                   s32 oLast, const Any<s32>* ospans, s32 yFirst, s32 yLast, const Any<s32>* spans,
                   const f64* c, s32 limX, s32 limY, const T* border, void* buf) {
    f64* work = work_area(buf, x0, x1);
    LinearConst<T, C> k{};
    k.src = {static_cast<const char*>(src), sstep};
    k.limX = limX;
    k.limY = limY;
    k.border = border;
    const Walk w{x0, x1, oFirst, oLast, ospans, yFirst, yLast, spans};
    walk<LinearBase<T, C>::P>(k, w, c, static_cast<char*>(dst), dstep, work);
    return StatusOk;
}

}  // namespace zot::persp
