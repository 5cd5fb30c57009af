// The running-sum frame shared by every 32f box kernel, out of place and in place.
//
// A row-sum method M forms the W row sums of up to M::kGroup window rows side by side, left to
// right, and hands them to the frame in chunks of adjacent columns: m.rows<G>(s, W, sinks) calls
// sinks[g](x0, n, h) with lanes 0 .. n-1 of h the row sums of columns x0 .. x0+n-1 of row s[g]. The frame applies the phase of the window row to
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
#include <cstring>

#include "filter/box/box_kernels.h"
#include "simd/access.h"
#include "simd/rules.h"

namespace zot::box32f {

// One float through a pointer formed from a byte step, which may lie off a 4-byte boundary.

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

// Rows of the ring and of the output. Image rows lie whole byte steps apart, whatever the
// remainder mod 4; ring rows L floats apart.
struct OutHomes {
    f32* d;
    s64 step;  // bytes
    int H, mh, K;
    f32* row(s64 r) const { return row_at(d, step, r); }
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
    s64 step;  // bytes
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
    f32* out(int y) const { return row_at(img, step, y); }
};

// Mean: a mask one row high, out = h * scale with no partial row.
enum Phase { First, Ring, Partial, Steady, Closing, Last, Mean };

// Vector operations of one chunk width; whole chunks use plain loads and stores.
template <class V>
struct Ops;
template <>
struct Ops<__m512> {
    static constexpr int N = 16;
    static __m512 ld(const f32* p, int n) {
        return n == N ? _mm512_loadu_ps(p) : _mm512_maskz_loadu_ps(lanes(n), p);
    }
    static void st(f32* p, int n, __m512 v) {
        if (n == N) _mm512_storeu_ps(p, v);
        else _mm512_mask_storeu_ps(p, lanes(n), v);
    }
    static __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
    static __m512 sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
    static __m512 mul(__m512 a, f32 b) { return _mm512_mul_ps(a, _mm512_set1_ps(b)); }
};
template <>
struct Ops<__m256> {
    static constexpr int N = 8;
    static __m256 ld(const f32* p, int n) {
        return n == N ? _mm256_loadu_ps(p) : _mm256_maskz_loadu_ps(__mmask8(lanes(n)), p);
    }
    static void st(f32* p, int n, __m256 v) {
        if (n == N) _mm256_storeu_ps(p, v);
        else _mm256_mask_storeu_ps(p, __mmask8(lanes(n)), v);
    }
    static __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
    static __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
    static __m256 mul(__m256 a, f32 b) { return _mm256_mul_ps(a, _mm256_set1_ps(b)); }
};
template <>
struct Ops<__m128> {
    static constexpr int N = 4;
    static __m128 ld(const f32* p, int n) {
        return n == N ? _mm_loadu_ps(p) : _mm_maskz_loadu_ps(__mmask8(lanes(n)), p);
    }
    static void st(f32* p, int n, __m128 v) {
        if (n == N) _mm_storeu_ps(p, v);
        else _mm_mask_storeu_ps(p, __mmask8(lanes(n)), v);
    }
    static __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
    static __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
    static __m128 mul(__m128 a, f32 b) { return _mm_mul_ps(a, _mm_set1_ps(b)); }
};

// What the frame does with the row sums of one window row: roles of the pointers by phase (see
// the header comment); every pointer addresses column 0 of its row.
struct Sink {
    int ph;
    f32 *a, *p, *hy, *o, *pn;
    f32 scale;
    template <class V>
    __attribute__((always_inline)) void operator()(s64 x, int n, V h) const {
        using O = Ops<V>;
        switch (ph) {
        case First:
            O::st(a + x, n, h);
            O::st(p + x, n, h);
            break;
        case Ring:
        case Partial: {
            const V pv = O::ld(p + x, n);
            if (ph == Ring) O::st(a + x, n, h);
            O::st(p + x, n, O::add(pv, h));
            break;
        }
        case Steady:
        case Closing: {
            const V pv = O::ld(p + x, n);
            const V old = O::ld(hy + x, n);
            const V s = O::add(pv, h);
            O::st(o + x, n, O::mul(s, scale));
            if (ph == Steady) O::st(p + x, n, h);
            O::st(pn + x, n, O::sub(s, old));
            break;
        }
        case Last:
            O::st(o + x, n, O::mul(O::add(O::ld(p + x, n), h), scale));
            break;
        default:
            O::st(o + x, n, O::mul(h, scale));
        }
    }
};

// The sink of window row r.
template <class Homes>
Sink sink_of(const Homes& hm, int r, f32 scale) {
    const int H = hm.H, mh = hm.mh, K = hm.K;
    if (r == 0) return {First, hm.h_home(0), hm.p_prime(), nullptr, nullptr, nullptr, scale};
    if (r <= K - 2) return {Ring, hm.h_home(r), hm.p_prime(), nullptr, nullptr, nullptr, scale};
    if (r <= mh - 2) return {Partial, nullptr, hm.p_prime(), nullptr, nullptr, nullptr, scale};
    const int y = r - mh + 1;
    if (y <= H - mh - 1)
        return {Steady, nullptr, hm.p_steady(y), hm.oldest(y), hm.out(y), hm.p_next(y), scale};
    if (y <= H - 2)
        return {Closing, nullptr, hm.p_close(), hm.oldest(y), hm.out(y), hm.p_close(), scale};
    return {Last, nullptr, hm.p_close(), nullptr, hm.out(H - 1), nullptr, scale};
}

// Runs the six phases over the H + mh - 1 window rows, up to gmax consecutive rows at a time: the
// method forms their row sums side by side (independent chains) and hands each chunk to each
// row's sink in row order, so every column sees the same operations in the same order as row by
// row. win: window row 0; wstep: window row step in bytes.
template <class M, class Homes>
void run_frame(const M& m, const f32* win, s64 wstep, const Homes& hm, int W, f32 scale, int gmax) {
    const int total = hm.H + hm.mh - 1;
    for (int r = 0; r < total;) {
        const int g = std::min(gmax, total - r);
        const f32* s[4];
        Sink k[4];
        for (int i = 0; i < g; ++i) {
            s[i] = row_at(win, wstep, r + i);
            k[i] = sink_of(hm, r + i, scale);
        }
        if constexpr (M::kGroup >= 4)
            if (g == 4) {
                m.template rows<4>(s, W, k);
                r += 4;
                continue;
            }
        if constexpr (M::kGroup >= 2)
            if (g >= 2) {
                m.template rows<2>(s, W, k);
                r += 2;
                continue;
            }
        m.template rows<1>(s, W, k);
        r += 1;
    }
}

template <class M>
void frame_out(const M& m, const f32* src, int sstep, f32* dst, int dstep, ImageSize roi,
               ImageSize mask, float scale) {
    const int H = roi.height, mh = mask.height;
    OutHomes hm{dst, dstep, H, mh, std::min(mh, H)};
    run_frame(m, src, sstep, hm, roi.width, scale, M::kGroup);
}

template <class M>
void frame_in(const M& m, f32* img, int step, ImageSize roi, ImageSize mask, f32* ring, s64 L,
              float scale) {
    const int H = roi.height, mh = mask.height;
    const box::Geometry g = box::Geometry::centred(mask);  // anchor at the centre, rounded up and left
    const f32* win = row_at<const f32>(img, step, -s64(g.ay)) - s64(g.ax);
    InHomes hm{img, step, ring, L, H, mh, std::min(mh, H)};
    // Row i of a group writes image row r_i - mh + 1, which an earlier row of the group reads
    // when r_i - r_j = mh - 1 - (mh - 1) / 2: groups stay shorter than that distance.
    run_frame(m, win, step, hm, roi.width, scale, std::max(1, std::min(M::kGroup, g.ry)));
}

}  // namespace zot::box32f
