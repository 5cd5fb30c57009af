// The filtered resize of one-channel 8u images: per axis the lengths reduced by their greatest
// common divisor to sR:dR, one weight row of T = 2r + 1 integer taps per destination phase, built
// once into a state that also holds the executor's work area.
//
// Phase i of an axis (destination pixel p dR + i) reads the source pixels p sR + floor_i - r + k,
// k = 0 .. T - 1, where r = 3 for an enlargement (source length <= destination length) and
// trunc(3 sR / dR) otherwise. Weights (single precision unless said): step = sR / dR, centre
// delta_0 = sR / (2 dR) - 0.5, Hann delta_(i+1) = delta_i + step, Lanczos delta_i = fma(step, i,
// delta_0); floor_i = floor(((2i + 1) sR - dR) / (2 dR)) of the single-precision quotient; tap k:
// a = (k - r - delta_i) + floor_i, x = pi a (double, rounded), times dR / sR on a reduced axis;
// |x| < 1e-7 weighs 1, else Hann sin(x) (1 + cos(x / 3)) / (2 x) (fma(cos, h, h) with h = sin / 2,
// the quotient in double) and Lanczos (sin(x) / x) (sin(x3) / x3), x3 = x / 3. A phase whose centre
// is not within 1e-7 of floor_i drops tap 0. Unit U: q = U w / sum (single precision), c =
// sign(q) trunc(|q| + 0.5), then a sum correction that keeps symmetric rows symmetric (below).
//
// The executor filters the rows first (source to an intermediate of source width), then the
// columns; an axis of ratio 1:1 is not filtered, both 1:1 is a copy. A pass element is
// clamp((sum c_k s_k + U / 2) >> log2 U, 0, 255) with the taps beyond an edge taking the edge
// pixel. The row pass uses the state's weights of unit 512; the column pass uses them too, except
// for the 34 ratios of the built-in table, whose whole rows use the same construction with unit
// 256 (every element of a row by the one formula).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/fpcontrol.h"
#include "geometry/resize/spec.h"
#include "geometry/sample/kernel.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::resize {

constexpr u32 kFilterHannId = 0x4B617378, kFilterLanczosId = 0x4B617379;

// --- Weights -----------------------------------------------------------------------------------

struct FilterAxisShape {
    s32 sR, dR, r, T;
    bool reduced;
};

inline FilterAxisShape filter_shape(s64 S, s64 D) {
    const u32 g = gcd32(u32(S), u32(D));
    FilterAxisShape a;
    a.sR = s32(u32(S) / g);
    a.dR = s32(u32(D) / g);
    a.reduced = S > D;
    a.r = a.reduced ? cvtt_s32(f32(a.sR) * 3.0f / f32(a.dR)) : 3;
    a.T = 2 * a.r + 1;
    return a;
}

// The floors, alignment flags, floating weights (T per phase), their sums and the integer weights
// of unit U of every phase of one axis.
inline void filter_phases(const FilterAxisShape& a, s32 type, s32 U, s32* floors, s32* aligned,
                          f32* wf, f32* sums, s32* wq) {
    const s32 sR = a.sR, dR = a.dR, r = a.r, T = a.T;
    const f32 step = f32(sR) / f32(dR);
    const f32 start = f32(sR) / f32(2 * s64(dR)) - 0.5f;
    const f32 shrink = f32(dR) / f32(sR);
    const f64 pi = 3.14159265358979323846;
    f32 delta = start;
    for (s32 i = 0; i < dR; ++i) {
        if (type == 1) delta = std::fma(step, f32(i), start);
        else if (i > 0) delta = delta + step;
        const f32 q = f32((2 * s64(i) + 1) * sR - dR) / f32(2 * s64(dR));
        const s32 fl = cvtt_s32(std::floor(q));
        floors[i] = fl;
        const bool al = std::fabs(f64(delta - f32(fl))) <= 1e-7;
        aligned[i] = al ? 1 : 0;
        f32* w = wf + s64(i) * T;
        for (s32 k = 0; k < T; ++k) {
            const f32 av = (f32(k - r) - delta) + f32(fl);
            f32 x = f32(pi * f64(av));
            if (a.reduced) x = x * shrink;
            f32 v;
            if (std::fabs(f64(x)) < 1e-7) {
                v = 1.0f;
            } else if (type == 0) {
                const f64 h = std::sin(f64(x)) / 2.0;
                const f64 c = std::cos(f64(x / 3.0f));
                v = f32(std::fma(c, h, h) / f64(x));
            } else {
                const f32 x3 = x / 3.0f;
                v = f32(sample::lanczos(f64(x), f64(x3)));
            }
            w[k] = v;
        }
        if (!al) w[0] = 0.0f;
    }
    for (s32 i = 0; i < dR; ++i) {
        const f32* w = wf + s64(i) * T;
        s32* c = wq + s64(i) * T;
        f32 sum = 0.0f;
        for (s32 k = 0; k < T; ++k) sum += w[k];
        sums[i] = sum;
        s64 total = 0;
        for (s32 k = 0; k < T; ++k) {
            const f32 q = f32(U) * w[k] / sum;
            const f64 m = std::trunc(std::fabs(f64(q)) + 0.5);
            c[k] = s32(q < 0 ? -m : m);
            total += c[k];
        }
        s64 d = U - total;
        if (d == 0) continue;
        // The candidate whose score is lowest (the first on ties, only scores below 100 count).
        auto score = [&](s32 m, s32 s) {
            const f32 cp = f32(c[m] + s);
            const f32 diff = w[m] - cp;
            return diff >= 0.0f ? diff : -w[m] - cp;
        };
        auto choose = [&](s32 from, s32 to, s32 shift, s32 s, s32 none) {
            s32 best = none;
            f32 low = 100.0f;
            for (s32 m = from; m < to; ++m) {
                const f32 sc = score(m + shift, s);
                if (sc < low) {
                    low = sc;
                    best = m;
                }
            }
            return best;
        };
        auto sign = [](s64 v) { return v > 0 ? s32(1) : s32(-1); };
        bool symmetric = true;
        if (aligned[i]) {
            for (s32 k = 0; k < r; ++k) symmetric &= c[k] == c[T - 1 - k];
            if (!symmetric) continue;
            if (d % 2 != 0) {
                const s32 s = sign(d);
                c[r] += s;
                d -= s;
            }
            while (d != 0) {
                const s32 s = sign(d), k = choose(0, r, 0, s, 0);
                c[k] += s;
                c[T - 1 - k] += s;
                d -= 2 * s;
            }
        } else {
            for (s32 k = 0; k < r; ++k) symmetric &= c[k + 1] == c[T - 1 - k];
            if (symmetric) {
                if (d % 2 != 0) continue;
                while (d != 0) {
                    const s32 s = sign(d), k = choose(0, r, 1, s, 0);
                    c[k + 1] += s;
                    c[T - 1 - k] += s;
                    d -= 2 * s;
                }
            } else {
                while (d != 0) {
                    const s32 s = sign(d), m = choose(1, T, 0, s, 0);
                    c[m] += s;
                    d -= s;
                }
            }
        }
    }
}

// --- Built-in rows of unit 256 -----------------------------------------------------------------
// Built once, in MXCSR's default state.

struct FixedRows {
    s32 sR, dR, T;
    std::vector<s32> c[2];  // by filter type, T per phase
};

inline const FixedRows* fixed_rows(s32 sR, s32 dR, s32 type) {
    static const std::vector<FixedRows> table = [] {
        const MxcsrDefaultScope fp;
        static const s32 ratios[][2] = {
            {1, 2},  {1, 3},  {1, 4},  {1, 5},  {2, 3},  {2, 5},  {3, 4},  {3, 5},  {3, 8},
            {4, 5},  {4, 9},  {5, 6},  {7, 10}, {8, 9},  {8, 15}, {9, 16}, {10, 11}, {2, 1},
            {3, 1},  {4, 1},  {5, 1},  {3, 2},  {5, 2},  {4, 3},  {5, 3},  {8, 3},  {5, 4},
            {9, 4},  {6, 5},  {10, 7}, {9, 8},  {15, 8}, {16, 9}, {11, 10}};
        std::vector<FixedRows> t;
        for (const auto& q : ratios) {
            const FilterAxisShape s = filter_shape(q[0], q[1]);
            FixedRows f{s.sR, s.dR, s.T, {}};
            std::vector<s32> fl(size_t(s.dR)), al(size_t(s.dR));
            std::vector<f32> wf(size_t(s.dR) * s.T), sums(size_t(s.dR));
            for (s32 type = 0; type < 2; ++type) {
                f.c[type].resize(size_t(s.dR) * s.T);
                filter_phases(s, type, 256, fl.data(), al.data(), wf.data(), sums.data(),
                              f.c[type].data());
            }
            t.push_back(std::move(f));
        }
        return t;
    }();
    (void)type;
    for (const FixedRows& f : table)
        if (f.sR == sR && f.dR == dR) return &f;
    return nullptr;
}

// --- State -------------------------------------------------------------------------------------

struct FilterAxis {
    s32 srcLen, dstLen, sR, dR;
    f32 start;
    s32 r, T;
    f32** rowsF;
    s32** rowsQ;
    f32* sums;
    s32* floors;
    s32* aligned;
};

// The column pass's per-column table over one period of dR phases extended by 16 (entry j stands
// for phase j mod dR of period j / dR), so that 16 consecutive destination columns starting at
// any phase read consecutive entries: the tap start of the column relative to p sR, and per group
// of four taps the weights as 16-bit pairs (taps 0 and 2, taps 1 and 3; taps past T weigh 0).
// Absent (null) when a weight does not fit in 16 bits or the state has no room for it.
struct ColumnTable {
    s32* start;    // n entries
    s32* weights;  // per group g: n pairs (taps 4g, 4g + 2), then n pairs (taps 4g + 1, 4g + 3)
    s32 n, groups;
};

}  // namespace zot::resize

struct ResizeFilterState {
    zot::resize::FilterAxis v, h;
    zot::u32 id;
    zot::s32 type;
    zot::u8* work;
    zot::resize::ColumnTable cols;
};

namespace zot::resize {

inline s64 down16(s64 v) { return v & ~s64(15); }
inline s64 up16(s64 v) { return (v + 15) & ~s64(15); }

// The bytes of the state of lengths that passed the checks.
inline s64 filter_size(ImageSize src, ImageSize dst) {
    const FilterAxisShape v = filter_shape(src.height, dst.height), h = filter_shape(src.width, dst.width);
    const s64 W16 = up16(src.width);
    return 704 * (s64(v.dR) + h.dR) + 2 * down16((8 * s64(v.r) + 19) * v.dR) +
           2 * down16((8 * s64(h.r) + 19) * h.dR) + down16(s64(src.height) + 2 * v.r + 17) * W16 +
           s64(dst.height) * W16 + down16(s64(src.width) + 2 * h.r + 17) * dst.height + 400;
}

// The arguments of the query and the initialiser: the pointer, the four lengths, the filter type
// (-9999, the Mode check), in the order Chk states them (the family table's).
template <class Chk>
inline StatusCode filter_args(const void* p, ImageSize src, ImageSize dst, s32 type) {
    engine::CheckArgsMany a;
    a.pointers = {p};
    a.sizes = {src.width, src.height, dst.width, dst.height};
    return Chk::run(a, [type] { return type != 0 && type != 1 ? StatusUnsupportedMode : StatusOk; });
}

// A state of 2^31 - 1 bytes or more is refused (-232).
template <class Chk>
inline StatusCode filter_get_size(ImageSize src, ImageSize dst, s32 type, int* pSize) {
    if (StatusCode st = filter_args<Chk>(pSize, src, dst, type)) return st;
    const s64 bytes = filter_size(src, dst);
    if (bytes >= kMax31) return StatusSizeOverflow;
    *pSize = int(bytes);
    return StatusOk;
}

template <class Chk>
inline StatusCode filter_init(ResizeFilterState* st, ImageSize src, ImageSize dst, s32 type) {
    if (StatusCode e = filter_args<Chk>(st, src, dst, type)) return e;
    const s64 bytes = filter_size(src, dst);
    if (bytes >= kMax31) return StatusSizeOverflow;
    u8* p = align_up(reinterpret_cast<u8*>(st + 1), 16);
    auto take = [&p](s64 n) {
        u8* q = p;
        p = align_up(p + n, 16);
        return q;
    };
    FilterAxis* axes[2] = {&st->v, &st->h};
    const ImageSize lens[2] = {{src.height, dst.height}, {src.width, dst.width}};
    FilterAxisShape shapes[2];
    for (int a = 0; a < 2; ++a) {
        FilterAxis& ax = *axes[a];
        const FilterAxisShape s = shapes[a] = filter_shape(lens[a].width, lens[a].height);
        ax.srcLen = lens[a].width;
        ax.dstLen = lens[a].height;
        ax.sR = s.sR;
        ax.dR = s.dR;
        ax.start = f32(s.sR) / f32(2 * s64(s.dR)) - 0.5f;
        ax.r = s.r;
        ax.T = s.T;
        ax.rowsF = reinterpret_cast<f32**>(take(8 * s64(s.dR)));
        ax.rowsQ = reinterpret_cast<s32**>(take(8 * s64(s.dR)));
        ax.sums = reinterpret_cast<f32*>(take(4 * s64(s.dR)));
        ax.floors = reinterpret_cast<s32*>(take(4 * s64(s.dR)));
        ax.aligned = reinterpret_cast<s32*>(take(4 * s64(s.dR)));
    }
    // The rows of a phase lie one after another (T values each) so that the builder fills them in
    // one call; each row pointer addresses its phase's row.
    for (int a = 0; a < 2; ++a) {
        FilterAxis& ax = *axes[a];
        f32* wf = reinterpret_cast<f32*>(take(4 * s64(ax.T) * ax.dR));
        for (s32 i = 0; i < ax.dR; ++i) ax.rowsF[i] = wf + s64(i) * ax.T;
    }
    for (int a = 0; a < 2; ++a) {
        FilterAxis& ax = *axes[a];
        s32* wq = reinterpret_cast<s32*>(take(4 * s64(ax.T) * ax.dR));
        for (s32 i = 0; i < ax.dR; ++i) ax.rowsQ[i] = wq + s64(i) * ax.T;
        filter_phases(shapes[a], type, 512, ax.floors, ax.aligned, ax.rowsF[0], ax.sums, wq);
    }
    st->id = 0;  // stamped when the state is complete
    st->type = type;
    st->cols = ColumnTable{nullptr, nullptr, 0, 0};
    const FilterAxis& h = st->h;
    const s64 n = s64(h.dR) + 16, groups = (s64(h.T) + 3) / 4;
    const s64 tableBytes = 4 * n * (1 + 2 * groups) + 32;
    // The executor's work area with the table: the widened line (three more bytes for the last
    // group's four-byte reads) and the intermediate rows, each start rounded up to 16.
    const s64 workBytes = s64(src.width) + 2 * s64(h.r) + 5 + 16 + s64(dst.height) * up16(src.width) + 16;
    const u8* end = reinterpret_cast<const u8*>(st) + bytes;
    if (!(h.sR == 1 && h.dR == 1) && end - p >= tableBytes + workBytes + 16) {
        const FixedRows* fixed = fixed_rows(h.sR, h.dR, type);
        auto tap = [&](s64 i, s64 k) {
            return k < h.T ? (fixed ? fixed->c[type][size_t(i * h.T + k)] : h.rowsQ[i][k]) : 0;
        };
        bool fits = true;
        for (s64 i = 0; i < h.dR; ++i)
            for (s64 k = 0; k < h.T; ++k) fits &= tap(i, k) >= -32768 && tap(i, k) <= 32767;
        if (fits) {
            ColumnTable& t = st->cols;
            t.n = s32(n);
            t.groups = s32(groups);
            t.start = reinterpret_cast<s32*>(take(4 * n));
            t.weights = reinterpret_cast<s32*>(take(8 * n * groups));
            auto pair = [](s32 lo, s32 hi) { return s32(u32(u16(lo)) | (u32(u16(hi)) << 16)); };
            for (s64 j = 0; j < n; ++j) {
                const s64 i = j % h.dR;
                t.start[j] = s32((j / h.dR) * h.sR + h.floors[i] - h.r);
                for (s64 g = 0; g < groups; ++g) {
                    t.weights[(2 * g) * n + j] = pair(tap(i, 4 * g), tap(i, 4 * g + 2));
                    t.weights[(2 * g + 1) * n + j] = pair(tap(i, 4 * g + 1), tap(i, 4 * g + 3));
                }
            }
        }
    }
    st->work = p;
    st->id = type == 0 ? kFilterHannId : kFilterLanczosId;
    return StatusOk;
}

// --- Passes ------------------------------------------------------------------------------------

inline u8 filter_round(s32 v, int shift) {
    return u8(std::min(std::max((v + (1 << (shift - 1))) >> shift, 0), 255));
}

// The row pass: destination row p dR + i from the source rows p sR + floor_i - r + k, each limited
// to 0 .. srcH - 1, 16 columns at a time (the last group under a mask).
inline void filter_rows(const u8* src, s64 srcStep, s32 srcH, u8* dst, s64 dstStep, s32 width,
                        s32 dstH, const FilterAxis& ax) {
    const __m512i bias = _mm512_set1_epi32(256);
    // Not on the row window: this pass comes first and reads the source rows in place (the
    // column pass then forms each destination row from one row), so there are no filtered rows.
    for (s32 y = 0; y < dstH; ++y) {
        const s32 p = y / ax.dR, i = y % ax.dR;
        const s32* c = ax.rowsQ[i];
        const s64 first = s64(p) * ax.sR + ax.floors[i] - ax.r;
        u8* d = dst + s64(y) * dstStep;
        for (s32 x = 0; x < width; x += 16) {
            const __mmask16 m = first_n<16>(width - x);
            __m512i acc = _mm512_setzero_si512();
            for (s32 k = 0; k < ax.T; ++k) {
                if (c[k] == 0) continue;
                const s64 row = std::min<s64>(std::max<s64>(first + k, 0), srcH - 1);
                const __m512i v =
                    _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, src + row * srcStep + x));
                acc = _mm512_add_epi32(acc, _mm512_mullo_epi32(v, _mm512_set1_epi32(c[k])));
            }
            __m512i r = _mm512_srai_epi32(_mm512_add_epi32(acc, bias), 9);
            r = _mm512_min_epi32(_mm512_max_epi32(r, _mm512_setzero_si512()), _mm512_set1_epi32(255));
            _mm_mask_storeu_epi8(d + x, m, _mm512_cvtepi32_epi8(r));
        }
    }
}

// One destination column by the formula: the sum over its phase's row, the taps beyond the
// widened row limited to its ends (which hold the edge pixels).
inline u8 filter_col(const u8* row, s32 srcW, s32 x, const FilterAxis& ax, const s32* fixed, int shift) {
    const s32 pad = ax.r + 1;
    const s32 p = x / ax.dR, i = x % ax.dR;
    const s32* c = fixed ? fixed + s64(i) * ax.T : ax.rowsQ[i];
    const s64 first = s64(p) * ax.sR + ax.floors[i] - ax.r;
    s32 v = 0;
    for (s32 k = 0; k < ax.T; ++k) {
        const s64 e = std::min<s64>(std::max<s64>(first + k, -pad), s64(srcW) - 1 + pad);
        v += c[k] * s32(row[e]);
    }
    return filter_round(v, shift);
}

// The column pass over rows of srcW pixels: each row is first copied into `line` with r + 1
// replicated pixels on either side, then output p dR + i is the sum over the row of its phase
// (the built-in rows of unit 256 for a ratio of the table, else the state's of unit 512). With the
// column table, the columns whose taps (in groups of four) lie within the widened row are summed
// 16 at a time: the four bytes at each group's start gathered per column, split into 16-bit pairs
// and multiplied with the pairs of weights (the sum is exact in 32 bits, so its order is free);
// the columns before and after those take the taps one by one, limited to the ends.
inline void filter_cols(const u8* src, s64 srcStep, s32 srcW, u8* dst, s64 dstStep, s32 dstW,
                        s32 rows, const FilterAxis& ax, s32 type, const ColumnTable& t, u8* line) {
    const FixedRows* fixedRows = fixed_rows(ax.sR, ax.dR, type);
    const s32* fixed = fixedRows ? fixedRows->c[type].data() : nullptr;
    const int shift = fixed ? 8 : 9;
    const s32 pad = ax.r + 1, right = t.start ? pad + 3 : pad;
    // The columns [xa, xb) whose reads lie within the widened row.
    s32 xa = dstW, xb = dstW;
    if (t.start) {
        auto inside = [&](s32 x) {
            const s64 first = s64(x / ax.dR) * ax.sR + t.start[x % ax.dR];
            return first >= -pad && first + 4 * s64(t.groups) - 1 <= s64(srcW) - 1 + right;
        };
        xa = 0;
        while (xa < dstW && !inside(xa)) ++xa;
        xb = xa;
        while (xb < dstW && inside(xb)) ++xb;
    }
    const s32 qstep = 16 / ax.dR, rstep = 16 % ax.dR;
    const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF), bias = _mm512_set1_epi32(1 << (shift - 1));
    for (s32 y = 0; y < rows; ++y) {
        const u8* s = src + s64(y) * srcStep;
        std::memset(line, s[0], size_t(pad));
        std::memcpy(line + pad, s, size_t(srcW));
        std::memset(line + pad + srcW, s[srcW - 1], size_t(right));
        const u8* row = line + pad;
        u8* d = dst + s64(y) * dstStep;
        for (s32 x = 0; x < xa; ++x) d[x] = filter_col(row, srcW, x, ax, fixed, shift);
        s32 p = xa / ax.dR, i0 = xa % ax.dR;
        for (s32 x = xa; x < xb; x += 16) {
            const __mmask16 m = first_n<16>(xb - x);
            const __m512i first = _mm512_add_epi32(_mm512_loadu_si512(t.start + i0),
                                                   _mm512_set1_epi32(p * ax.sR));
            __m512i acc = _mm512_setzero_si512();
            const s32* w = t.weights + i0;
            for (s32 g = 0; g < t.groups; ++g, w += 2 * s64(t.n)) {
                const __m512i idx = _mm512_add_epi32(first, _mm512_set1_epi32(4 * g));
                const __m512i px = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, idx, row, 1);
                const __m512i even = _mm512_and_si512(px, lowBytes);
                const __m512i odd = _mm512_and_si512(_mm512_srli_epi32(px, 8), lowBytes);
                acc = _mm512_add_epi32(acc, _mm512_madd_epi16(even, _mm512_loadu_si512(w)));
                acc = _mm512_add_epi32(acc, _mm512_madd_epi16(odd, _mm512_loadu_si512(w + t.n)));
            }
            __m512i r = _mm512_srai_epi32(_mm512_add_epi32(acc, bias), shift);
            r = _mm512_min_epi32(_mm512_max_epi32(r, _mm512_setzero_si512()), _mm512_set1_epi32(255));
            _mm_mask_storeu_epi8(d + x, m, _mm512_cvtepi32_epi8(r));
            p += qstep;
            i0 += rstep;
            if (i0 >= ax.dR) {
                i0 -= ax.dR;
                ++p;
            }
        }
        for (s32 x = xb; x < dstW; ++x) d[x] = filter_col(row, srcW, x, ax, fixed, shift);
    }
}

// --- Entry -------------------------------------------------------------------------------------

// Chk: the pointers, each image's step and then its size, and the state's identifier (Values,
// -17), in the order Chk states them (the family table's); then the state's lengths.
template <class Chk>
inline StatusCode filter_resize(const u8* pSrc, int srcStep, ImageSize srcSize, u8* pDst,
                                int dstStep, ImageSize dstSize, ResizeFilterState* st) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, st};
    a.images = {{srcStep, srcSize.width, srcSize.height}, {dstStep, dstSize.width, dstSize.height}};
    const auto built = [st] {
        return st->id != kFilterHannId && st->id != kFilterLanczosId ? StatusSpecMismatch : StatusOk;
    };
    if (StatusCode e = Chk::run(a, engine::NoCheck{}, built)) return e;
    // The filters and the work area are those of the state's lengths: a state built for other
    // sizes is refused as a state of another kind.
    if (srcSize.width != st->h.srcLen || srcSize.height != st->v.srcLen ||
        dstSize.width != st->h.dstLen || dstSize.height != st->v.dstLen)
        return StatusSpecMismatch;
    const bool rowsSame = st->v.sR == 1 && st->v.dR == 1, colsSame = st->h.sR == 1 && st->h.dR == 1;
    const s32 W = srcSize.width, H = srcSize.height, DW = dstSize.width, DH = dstSize.height;
    if (rowsSame && colsSame) {
        for (s32 y = 0; y < H; ++y)
            std::memcpy(pDst + s64(y) * dstStep, pSrc + s64(y) * srcStep, size_t(W));
        return StatusOk;
    }
    const s64 W16 = up16(W);
    if (colsSame) {
        filter_rows(pSrc, srcStep, H, pDst, dstStep, DW, DH, st->v);
        return StatusOk;
    }
    u8* line = st->work;
    if (rowsSame) {
        filter_cols(pSrc, srcStep, W, pDst, dstStep, DW, DH, st->h, st->type, st->cols, line);
        return StatusOk;
    }
    u8* mid = align_up(line + W + 2 * s64(st->h.r) + (st->cols.start ? 5 : 2), 16);
    filter_rows(pSrc, srcStep, H, mid, W16, W, DH, st->v);
    filter_cols(mid, W16, W, pDst, dstStep, DW, DH, st->h, st->type, st->cols, line);
    return StatusOk;
}

}  // namespace zot::resize
