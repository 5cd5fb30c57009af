// The running-sum frame shared by every 32f box kernel, out of place and in place.
//
// A row-sum method M forms the W row sums of one window row, left to right, and hands them to the
// frame in chunks of adjacent columns: m.row(s, W, sink) calls sink(x0, n, h) with lanes 0 .. n-1
// of h the row sums of columns x0 .. x0+n-1. The frame applies the phase of the window row to
// those columns at once (all reads of a chunk before its writes), so no row of row sums is kept
// beyond the homes:
//   first row        h -> home of h_0 and home of P      (P = h_0)
//   ring rows        h -> home of h_r, P := P + h
//   partial rows     P := P + h                           (only when H < mh)
//   steady rows      S = P + h, out = S * scale, h -> old home of P, P := S - h_y -> next home
//   closing rows     S = P + h, out = S * scale, P := S - h_y (P stays in one home)
//   last row         out = (P + h) * scale
// The row sum is complete before the partial row joins it.
#pragma once

// GCC 12 reports the undefined upper halves inside the shuffle intrinsics as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include <algorithm>

#include "vector/rules.h"

namespace zot::box32f {

inline __mmask16 lanes(s64 n) {
    return n >= 16 ? __mmask16(0xFFFF) : n <= 0 ? __mmask16(0) : __mmask16((1u << n) - 1);
}
// Sixteen floats from s + i, lanes at or beyond column e read nothing and hold 0.
inline __m512 load_to(const f32* s, s64 i, s64 e) {
    return _mm512_maskz_loadu_ps(lanes(e - i), s + i);
}
// Lane l of the result is lane l + J of the 32-float concatenation lo, hi.
template <int J>
inline __m512 shift(__m512 lo, __m512 hi) {
    if constexpr (J == 0) return lo;
    else if constexpr (J == 16) return hi;
    else
        return _mm512_castsi512_ps(
            _mm512_alignr_epi32(_mm512_castps_si512(hi), _mm512_castps_si512(lo), J));
}
inline __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }

// Rows of the ring and of the output, as element pointers.
struct OutHomes {
    f32* d;
    s64 step;  // elements
    int H, mh, K;
    f32* row(s64 r) const { return d + r * step; }
    f32* h_home(int r) const { return row(r); }
    f32* p_prime() const { return row(K - 1); }
    f32* p_steady(int y) const { return row(s64(y) + mh - 1); }
    f32* p_next(int y) const { return row(s64(y) + mh); }
    f32* p_close() const { return row(H - 1); }
    f32* oldest(int y) const { return row(y); }
    f32* out(int y) const { return row(y); }
};
struct InHomes {
    f32* img;
    s64 step;  // elements
    f32* ring;
    s64 L;  // floats between ring rows
    int H, mh, K;
    f32* slot(s64 j) const { return ring + j * L; }
    f32* h_home(int r) const { return slot(r % mh); }
    f32* p_prime() const { return slot(K - 1); }
    f32* p_steady(int y) const { return slot((s64(y) + mh - 1) % mh); }
    f32* p_next(int y) const { return slot(y % mh); }
    f32* p_close() const { return slot((H - 1) % mh); }
    f32* oldest(int y) const { return slot(y % mh); }
    f32* out(int y) const { return img + s64(y) * step; }
};

enum Phase { First, Ring, Partial, Steady, Closing, Last };

template <int Ph>
struct Sink {
    f32 *a, *p, *hy, *o, *pn;  // roles by phase (see the header comment)
    __m512 scale;
    void operator()(s64 x, int n, __m512 h) const {
        const __mmask16 m = lanes(n);
        if constexpr (Ph == First) {
            _mm512_mask_storeu_ps(a + x, m, h);
            _mm512_mask_storeu_ps(p + x, m, h);
        } else if constexpr (Ph == Ring || Ph == Partial) {
            const __m512 pv = _mm512_maskz_loadu_ps(m, p + x);
            if constexpr (Ph == Ring) _mm512_mask_storeu_ps(a + x, m, h);
            _mm512_mask_storeu_ps(p + x, m, add(pv, h));
        } else if constexpr (Ph == Steady || Ph == Closing) {
            const __m512 pv = _mm512_maskz_loadu_ps(m, p + x);
            const __m512 old = _mm512_maskz_loadu_ps(m, hy + x);
            const __m512 s = add(pv, h);
            _mm512_mask_storeu_ps(o + x, m, _mm512_mul_ps(s, scale));
            if constexpr (Ph == Steady) _mm512_mask_storeu_ps(p + x, m, h);
            _mm512_mask_storeu_ps(pn + x, m, sub(s, old));
        } else {
            const __m512 pv = _mm512_maskz_loadu_ps(m, p + x);
            _mm512_mask_storeu_ps(o + x, m, _mm512_mul_ps(add(pv, h), scale));
        }
    }
};

// Runs the six phases. win: window row 0; wstep: window row step in elements.
template <class M, class Homes>
void run_frame(const M& m, const f32* win, s64 wstep, const Homes& hm, int W, float scale) {
    const int H = hm.H, mh = hm.mh, K = hm.K;
    const __m512 sc = _mm512_set1_ps(scale);
    auto src = [&](s64 r) { return win + r * wstep; };
    m.row(src(0), W, Sink<First>{hm.h_home(0), hm.p_prime(), nullptr, nullptr, nullptr, sc});
    for (int r = 1; r <= K - 2; ++r)
        m.row(src(r), W, Sink<Ring>{hm.h_home(r), hm.p_prime(), nullptr, nullptr, nullptr, sc});
    for (int r = std::max(1, K - 1); r <= mh - 2; ++r)
        m.row(src(r), W, Sink<Partial>{nullptr, hm.p_prime(), nullptr, nullptr, nullptr, sc});
    for (int y = 0; y <= H - mh - 1; ++y)
        m.row(src(s64(y) + mh - 1), W,
              Sink<Steady>{nullptr, hm.p_steady(y), hm.oldest(y), hm.out(y), hm.p_next(y), sc});
    for (int y = std::max(0, H - mh); y <= H - 2; ++y)
        m.row(src(s64(y) + mh - 1), W,
              Sink<Closing>{nullptr, hm.p_close(), hm.oldest(y), hm.out(y), hm.p_close(), sc});
    m.row(src(s64(H) + mh - 2), W,
          Sink<Last>{nullptr, hm.p_close(), nullptr, hm.out(H - 1), nullptr, sc});
}

// Element step of a byte step: rounded down to whole floats.
inline s64 elems(int step) { return s64(step >> 2); }

template <class M>
void frame_out(const M& m, const f32* src, int sstep, f32* dst, int dstep, ImageSize roi,
               ImageSize mask, float scale) {
    const int H = roi.height, mh = mask.height;
    OutHomes hm{dst, elems(dstep), H, mh, std::min(mh, H)};
    run_frame(m, src, elems(sstep), hm, roi.width, scale);
}

template <class M>
void frame_in(const M& m, f32* img, int step, ImageSize roi, ImageSize mask, f32* ring, s64 L,
              float scale) {
    const int H = roi.height, mh = mask.height;
    const s64 st = elems(step);
    const f32* win = img - s64((mask.height - 1) >> 1) * st - s64((mask.width - 1) >> 1);
    InHomes hm{img, st, ring, L, H, mh, std::min(mh, H)};
    run_frame(m, win, st, hm, roi.width, scale);
}

}  // namespace zot::box32f
