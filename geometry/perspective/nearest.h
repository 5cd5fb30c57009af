// The nearest-neighbour perspective kernels: pixels are copied as raw bytes (P bytes a pixel), so
// one template over the pixel size serves every type and layout, 16u and 16s alike.
//
//   mem:        the pixels of each inner span, read from source memory without limits; returns 30
//               when it wrote no pixel, else 0.
//   repl:       every pixel of the tile; outside the inner spans the rounded position is clamped
//               to the source image. Returns 0.
//   constant:   the pixels of each outer span, clamped outside the inner spans; every other tile
//               pixel keeps the executor's prefill. Returns 0.
//   nonconvex:  the pixels of each outer span, each from its own division; a rounded position
//               outside the source takes the border value. Returns 0.
//
// Position of a pair (Y, X): row trunc(Y + 0.5), column trunc(X + 0.5) (the sums in f64, the
// truncation toward zero to 32 bits), so a half-way point takes the larger index. The clamped step
// first limits the sums to [-2, lim + 2] (sample::near_limit: a sum beyond the 32-bit range keeps its
// side of the source, a NaN reads index 0) and the indices to 0 ... limX, 0 ... limY after the
// conversion. The span step of repl and constant clamps as well: inside the inner spans that
// changes no index, and it keeps every read inside the source whatever the tables hold.
//
// The non-convex kernel rounds to nearest, a position exactly half-way going up: ix = x rounded to
// nearest even, plus 1 when x - ix is exactly 0.5; outside 0 ... limX or 0 ... limY (or NaN, or out
// of the 32-bit range) it writes the border value. No index depends on the caller's rounding mode:
// the dispatcher runs these kernels, their coordinate arithmetic included, rounding to nearest.
#pragma once

#include <cstdint>
#include <cstring>

#include "geometry/affine/vector_rows.h"
#include "geometry/perspective/walk.h"
#include "geometry/sample/edge.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::persp {

template <int P, bool Clamp>
struct NearestCopy {
    Src src;
    s32 limX, limY;

    void copy(const PairRun& p, s64 j, char* d, bool clamp) const {
        f64 y = p.y(j) + 0.5, x = p.x(j) + 0.5;
        if (clamp) y = sample::near_limit(y, limY), x = sample::near_limit(x, limX);
        s32 r = cvtt_s32(y), c = cvtt_s32(x);
        if (clamp) {
            r = sample::clamp_index(r, 0, limY);
            c = sample::clamp_index(c, 0, limX);
        }
        std::memcpy(d, src.at<P>(r, c), P);
    }
    void edge(const PairRun& p, s64 j, char* d) const { copy(p, j, d, true); }
    void span(const PairRun& p, s64 j, char* d, s64, s64) const { copy(p, j, d, Clamp); }

    // 8u pixels of one and three channels take the same steps sixteen a step, as runs of span
    // and of edge pixels; not in the portable build, which carries the sixteen lanes out one by
    // one and was no faster that way than one pixel at a time (three channels slower).
    static constexpr bool kRun = !kEmulated && (P == 1 || P == 3);
    void span_run(const PairRun& p, char* d, s64 n) const { copy_run(p, d, n, Clamp); }
    void edge_run(const PairRun& p, char* d, s64 n) const { copy_run(p, d, n, true); }
    void copy_run(const PairRun& p, char* d, s64 n, bool clamp) const {
        namespace vec = affine::vec;
        if (!(P == 1 ? vec::gray8_ok(src.step, limX, limY) : vec::rgb8_ok(src.step, limX, limY))) {
            for (s64 j = 0; j < n; ++j) copy(p, j, d + j * P, clamp);
            return;
        }
        const u8* base = reinterpret_cast<const u8*>(src.base);
        const __m512d h = _mm512_set1_pd(0.5);
        p.each16(n, [&](s64 i, __mmask16 m, const Pairs16& q) __attribute__((always_inline)) {
            const __m512d xa = _mm512_add_pd(q.xa, h), xb = _mm512_add_pd(q.xb, h);
            const __m512d ya = _mm512_add_pd(q.ya, h), yb = _mm512_add_pd(q.yb, h);
            u8* o = reinterpret_cast<u8*>(d) + i * P;
            if constexpr (P == 1) vec::nearest_gray8(base, s32(src.step), o, m, xa, xb, ya, yb, limX, limY, clamp);
            else vec::nearest_rgb8(base, s32(src.step), o, m, xa, xb, ya, yb, limX, limY, clamp);
        });
    }
};

// In-memory border: rows yFirst ... yLast of the inner table, dst at column 0 of row yFirst.
template <int P>
StatusCode nn_mem(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 yFirst,
                  s32 yLast, const Any<s32>* spans, const f64* c, void* buf) {
    f64* work = work_area(buf, x0, x1);
    if (yLast < yFirst) return StatusQuadMissesImage;
    const NearestCopy<P, false> k{{static_cast<const char*>(src), sstep}, 0, 0};
    const Walk w{x0, x1, yFirst, yLast, spans, yFirst, yLast, spans};
    return walk<P>(k, w, c, static_cast<char*>(dst), dstep, work) ? StatusOk : StatusQuadMissesImage;
}

// Replicated border: every pixel of tile rows r0 ... r1, dst at column 0 of row r0.
template <int P>
StatusCode nn_repl(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 r0,
                   s32 r1, s32 yFirst, s32 yLast, const Any<s32>* spans, const f64* c, s32 limX,
                   s32 limY, void* buf) {
    f64* work = work_area(buf, x0, x1);
    const NearestCopy<P, true> k{{static_cast<const char*>(src), sstep}, limX, limY};
    const Walk w{x0, x1, r0, r1, nullptr, yFirst, yLast, spans};
    walk<P>(k, w, c, static_cast<char*>(dst), dstep, work);
    return StatusOk;
}

// Constant border: the outer spans of rows oFirst ... oLast, dst at column 0 of row oFirst.
template <int P>
StatusCode nn_const(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 oFirst,
                    s32 oLast, const Any<s32>* ospans, s32 yFirst, s32 yLast, const Any<s32>* spans,
                    const f64* c, s32 limX, s32 limY, void* buf) {
    f64* work = work_area(buf, x0, x1);
    const NearestCopy<P, true> k{{static_cast<const char*>(src), sstep}, limX, limY};
    const Walk w{x0, x1, oFirst, oLast, ospans, yFirst, yLast, spans};
    walk<P>(k, w, c, static_cast<char*>(dst), dstep, work);
    return StatusOk;
}

// The index of a non-convex position: to nearest, exact half-way points go up, whatever the
// caller's rounding mode (v - round_even(v) is exact).
inline s32 nearest_up(f64 v) {
    f64 r = round_even(v);
    if (v - r == 0.5) r += 1.0;
    return cvtt_s32(r);
}

// Constant border when the map is not convex: one division per pixel (planes()); the work buffer
// holds 16 bytes per tile column from its first 32-byte boundary.
template <int P>
StatusCode nn_nonconvex(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1,
                        s32 first, s32 last, const Any<s32>* spans, const f64* c, s32 limX, s32 limY,
                        const void* border, void* buf) {
    if (last < first) return StatusOk;
    const Src s{static_cast<const char*>(src), sstep};
    // The planes start at the buffer's first 32-byte boundary (their values do not depend on it).
    f64* work = reinterpret_cast<f64*>((reinterpret_cast<std::uintptr_t>(buf) + 31) & ~std::uintptr_t(31));
    RowMap m = RowMap::at(c, first);
    char* drow = static_cast<char*>(dst);
    for (s64 r = 0; r <= s64(last) - first; ++r, drow += dstep, m.next(c)) {
        const Run run = clip_span(spans + 2 * r, x0, x1);
        const PlaneRun pos = planes(work, run.e - run.s + 1, run.s, m);
        for (s64 i = 0; i < pos.n; ++i) {
            const s32 ix = nearest_up(pos.x(i)), iy = nearest_up(pos.y(i));
            const bool out = ix < 0 || ix > limX || iy < 0 || iy > limY;
            std::memcpy(drow + (s64(run.s) + i) * P, out ? border : s.at<P>(iy, ix), P);
        }
    }
    return StatusOk;
}

}  // namespace zot::persp
