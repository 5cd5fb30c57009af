// The portable build's float gradient bands of one step a row (the edge bands' columns) with the
// Euclidean magnitude, in a unit of their own: inlined into the entries' units, the code moved the
// compiler's inlining of their other kernels (see band_l2 in gradient.h).
//
// Row by row, each row's roots read its components right after the few floats of its one step
// were stored, and waited for those stores; and each root's long chain waited for the row before.
// Here the band's components come first, then the roots from the rows stored, each row as the
// rows' own pass takes its last step: the same operations on the same values, as long as no
// store of the first pass reaches bytes the second reads, or the reverse.
#ifdef ZOT_EMULATED_AVX512
#include "filter/gradient/gradient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zot::grad {

template <class M>
bool band_l2(const f32* win, s64 wstep, const Outs<f32>& o, int W, int H) {
    using K = Kernel<M, f32, 1>;
    constexpr int k = K::k;
    if (W < 1 || H < 1) return false;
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
