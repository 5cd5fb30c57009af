// The portable build's float gradient bands of one step a row (the edge bands' columns) with the
// Euclidean magnitude, in a unit of their own: inlined into the entries' units, the code moved the
// compiler's inlining of their other kernels (see band_l2 in gradient.h).
//
// Row by row, each row's roots read its components right after the few floats of its one step
// were stored, and waited for those stores; and each root's long chain waited for the row before.
// Here the band's components come first, then the roots from the rows stored, each row as the
// rows' own pass takes its last step: the same operations on the same values, as long as no
// store of the first pass reaches bytes the second reads, or the reverse. A band of fewer than
// eight columns whose window the outputs leave alone is taken across its rows instead (band_across).
#ifdef ZOT_EMULATED_AVX512
#include "filter/gradient/gradient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zot::grad {

// A band of W < 8 columns whose window shares no bytes with the components' rows, taken across
// its rows: a register holds one column of eight rows. Row by row, the rows' pass takes one step
// of eight lanes: lane l's components from window columns l .. l + 2r, the columns from W + 2r on
// read as zeros. Here the same operations on the same values: each window column's S and D for
// eight rows at a time, then lane l's gx and gy from columns l .. l + 2r. The lanes from W on are
// not stored, but their sums raise flags (a partial window can overflow or be inexact where a
// whole one is not), so they are formed too and kept alive; lanes whose columns are all past the
// window hold zeros, which raise none, and are left out. The roots are taken as the rows' last
// steps take them (band_l2 below). Rows past the band's last are zero lanes.
template <class M, int W>
void band_across(const f32* win, s64 wstep, const Outs<f32>& o, int H) {
    using F = Fixed<M>;
    constexpr int r = M::r, k = 2 * r + 1, ww = W + 2 * r;
    constexpr int L = ww < 8 ? ww : 8;  // lanes of the rows' step with a window column
    constexpr int NC = L + 2 * r;       // columns those lanes read
    constexpr int R = 128;              // output rows a chunk
    alignas(32) f32 col[ww][R + 2 * r + 8];
    // The sums of a column past the window (an opaque zero: no operation on it is folded away).
    __m256 zv = _mm256_setzero_ps();
    __asm__("" : "+x"(zv));
    VF8 zc[k];
    for (int i = 0; i < k; ++i) zc[i] = {zv};
    VF8 sz = F::s(zc), dz = F::d(zc);
    __asm__("" : "+x"(sz.v), "+x"(dz.v));
    __m256 sink = _mm256_setzero_ps();
    alignas(32) f32 t[W][3][8];
    // (held here: the stores through f32 pointers could otherwise reach o itself)
    u8* const gx = reinterpret_cast<u8*>(o.gx);
    u8* const gy = reinterpret_cast<u8*>(o.gy);
    u8* const mg = reinterpret_cast<u8*>(o.mag);
    const s64 gxs = o.gxs, gys = o.gys, ms = o.ms;
    for (int y0 = 0; y0 < H; y0 += R) {
        const int h = std::min(R, H - y0), hr = h + 2 * r;
        for (int i = 0; i < hr; ++i) {
            const f32* p = row_at(win, wstep, y0 + i);
#pragma GCC unroll 16
            for (int c = 0; c < ww; ++c) std::memcpy(&col[c][i], p + c, 4);
        }
        for (int c = 0; c < ww; ++c)
            for (int i = hr; i < hr + 8; ++i) col[c][i] = 0.0f;
        for (int y = 0; y < h; y += 8) {
            const int m = std::min(8, h - y);
            const __m256 keep = _mm256_castsi256_ps(am::first<4>(m));
            VF8 S[NC], D[NC];
#pragma GCC unroll 16
            for (int c = 0; c < NC; ++c) {
                if (c < ww) {
                    VF8 v[k];
                    for (int i = 0; i < k; ++i) {
                        __m256 a = _mm256_loadu_ps(&col[c][y + i]);
                        if (m < 8) a = _mm256_and_ps(a, keep);
                        v[i] = {a};
                    }
                    S[c] = F::s(v);
                    D[c] = F::d(v);
                } else {
                    S[c] = sz;
                    D[c] = dz;
                }
            }
#pragma GCC unroll 16
            for (int l = 0; l < L; ++l) {
                const VF8 ax = F::gx(S + l), ay = F::gy(D + l);
                if (l >= W) {
                    sink = _mm256_or_ps(sink, _mm256_or_ps(ax.v, ay.v));
                    continue;
                }
                rows::Root8Parts p = rows::root8_estimate(PinnedMagnitude::sq(ax.v, ay.v));
                p.all = false;
                _mm256_store_ps(t[l < W ? l : 0][0], ax.v);
                _mm256_store_ps(t[l < W ? l : 0][1], ay.v);
                _mm256_store_ps(t[l < W ? l : 0][2], rows::root8_finish(p));
            }
            const s64 yy = y0 + y;
            u8 *px = gx + yy * gxs, *py = gy + yy * gys, *pm = mg + yy * ms;
            auto put = [&](int j) __attribute__((always_inline)) {
#pragma GCC unroll 8
                for (int l = 0; l < W; ++l) {
                    std::memcpy(px + 4 * l, &t[l][0][j], 4);
                    std::memcpy(py + 4 * l, &t[l][1][j], 4);
                    std::memcpy(pm + 4 * l, &t[l][2][j], 4);
                }
                px += gxs, py += gys, pm += ms;
            };
            if (m == 8) {
#pragma GCC unroll 8
                for (int j = 0; j < 8; ++j) put(j);
            } else {
                for (int j = 0; j < m; ++j) put(j);
            }
        }
    }
    __asm__ volatile("" : : "x"(sink));
}

template <class M>
bool band_l2(const f32* win, s64 wstep, const Outs<f32>& o, int W, int H) {
    using K = Kernel<M, f32, 1>;
    constexpr int k = K::k;
    if (W < 1 || H < 1) return false;
    if (W > 8) {
        rows_l2<M>(win, wstep, o, W, H);
        return true;
    }
    struct Span {
        std::uintptr_t lo, hi;
    };
    auto span = [](const void* p, s64 step, s64 rows, s64 bytes) {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p), b = a + std::uintptr_t((rows - 1) * step);
        return Span{std::min(a, b), std::max(a, b) + std::uintptr_t(bytes)};
    };
    auto apart = [](Span a, Span b) { return a.hi <= b.lo || b.hi <= a.lo; };
    const s64 nb = 4 * s64(W);
    const Span sx = span(o.gx, o.gxs, H, nb), sy = span(o.gy, o.gys, H, nb), sm = span(o.mag, o.ms, H, nb),
               sw = span(win, wstep, H + k - 1, 4 * (s64(W) + k - 1));
    if (!apart(sm, sx) || !apart(sm, sy) || !apart(sm, sw) || !apart(sx, sy)) return false;
    // Rows of gx or of gy that overlap one another: a later row's components would overwrite
    // those an earlier row's root is taken from.
    if (H > 1 && (std::abs(o.gxs) < nb || std::abs(o.gys) < nb)) return false;
    // (taken a column at a time: the magnitude's rows must not overlap either)
    if (W < 8 && apart(sx, sw) && apart(sy, sw) && (H == 1 || std::abs(o.ms) >= nb)) {
        switch (W) {
        case 1: band_across<M, 1>(win, wstep, o, H); break;
        case 2: band_across<M, 2>(win, wstep, o, H); break;
        case 3: band_across<M, 3>(win, wstep, o, H); break;
        case 4: band_across<M, 4>(win, wstep, o, H); break;
        case 5: band_across<M, 5>(win, wstep, o, H); break;
        case 6: band_across<M, 6>(win, wstep, o, H); break;
        default: band_across<M, 7>(win, wstep, o, H); break;
        }
        return true;
    }
    for (int y = 0; y < H; ++y) {
        const f32* rows[k];
        for (int i = 0; i < k; ++i) rows[i] = row_at(win, wstep, y + i);
        K::template components8<true, true, 0>(rows, row_at(o.gx, o.gxs, y), row_at(o.gy, o.gys, y), nullptr, W);
    }
    if (W < 8) {
        // Eight of the band's components a step, whichever rows they are of. A lane's root does
        // not depend on the other lanes; the rows' own pass took every row's last step with lanes
        // cleared (no lane of which raises a flag), so its correctly rounded roots were formed
        // there as well: here they are formed at every step, and the flags raised are the same.
        const s64 n = s64(W) * H;
        alignas(32) f32 ax[8], ay[8], r[8];
        s64 e = 0;
        int y = 0, x = 0;
        while (e < n) {
            const int c = int(std::min<s64>(8, n - e));
            int yy = y, xx = x;
            for (int i = 0; i < 8; ++i) {
                if (i < c) {
                    std::memcpy(&ax[i], row_at(o.gx, o.gxs, yy) + xx, 4);
                    std::memcpy(&ay[i], row_at(o.gy, o.gys, yy) + xx, 4);
                    if (++xx == W) xx = 0, ++yy;
                } else {
                    ax[i] = ay[i] = 0.0f;
                }
            }
            rows::Root8Parts p = rows::root8_estimate(PinnedMagnitude::sq(_mm256_load_ps(ax), _mm256_load_ps(ay)));
            p.all = false;
            _mm256_store_ps(r, rows::root8_finish(p));
            for (int i = 0; i < c; ++i) {
                std::memcpy(row_at(o.mag, o.ms, y) + x, &r[i], 4);
                if (++x == W) x = 0, ++y;
            }
            e += c;
        }
        return true;
    }
    // The roots as the rows' own pass takes the last step of a row: the lanes from W on cleared.
    const __m256i in = am::first<4>(W);
    for (int y = 0; y < H; ++y) {
        const f32* gx = row_at(o.gx, o.gxs, y);
        const f32* gy = row_at(o.gy, o.gys, y);
        __m256 ax, ay;
        if (W >= 8) ax = _mm256_loadu_ps(gx), ay = _mm256_loadu_ps(gy);
        else ax = K::load8(gx, in), ay = K::load8(gy, in);
        K::store8(row_at(o.mag, o.ms, y), W, rows::root8(PinnedMagnitude::sq(ax, ay)));
    }
    return true;
}
template bool band_l2<Sobel3>(const f32*, s64, const Outs<f32>&, int, int);
template bool band_l2<Sobel5>(const f32*, s64, const Outs<f32>&, int, int);
template bool band_l2<Prewitt>(const f32*, s64, const Outs<f32>&, int, int);

}  // namespace zot::grad
#endif
