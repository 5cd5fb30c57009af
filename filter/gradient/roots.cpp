// The portable build's rows of the float gradient vectors with the Euclidean magnitude, for the
// masks whose sums state their order, in a unit of their own (rows_l2, reached through band_l2 in
// gradient.h): inlined into the entries' units, the code moved the compiler's inlining of their
// other kernels.
//
// The rows' own pass stores a row's gx and gy, then takes the roots from them, reading each
// step's table indices out of a register (a byte shuffle, a move to a general register and two
// scalar operations a lane). Here the squares fma(gx, gx, gy * gy) of the whole steps are formed
// with the components, from the registers whose values the stores of gx and gy hold, and stored in
// the magnitude's row; the roots then read their indices from the stored squares by byte loads.
// The same operations on the same values: taken only where the magnitude's stores reach no byte
// the row reads (its window rows, gx, gy) and gx's none of gy's; gx and gy themselves may lie over
// the window, their stores then meeting the loads in the rows' own order.
#ifdef ZOT_EMULATED_AVX512
#include "filter/gradient/gradient.h"

#include <cstdint>

namespace zot::grad {

// components8<true, true, 2>'s components of the row, with the squares of its whole steps stored
// in the magnitude's row: the same calls on the same values, the window rows held in locals (the
// stores through float pointers made the loop read them again at every step).
template <class M>
inline void components_sq(const f32* const* rows, f32* gx, f32* gy, f32* mag, int n) {
    using K = Kernel<M, f32, 1>;
    constexpr int k = K::k, r = M::r;
    using Seq = std::make_integer_sequence<int, k>;
    const f32* w[k];
    for (int i = 0; i < k; ++i) w[i] = rows[i];
    const int ww = n + 2 * r;
    VF8 s, d;
    K::column8_in(w, 0, ww, s, d);
    int x = 0;
    // The steps whose next eight window columns are all in the window: column8_in's plain loads,
    // by pointers that move on a step at a time.
    if (ww >= 16) {
        const f32* q[k];
        for (int i = 0; i < k; ++i) q[i] = w[i] + 8;
        f32 *px = gx, *py = gy, *pm = mag;
        const f32* const end = w[0] + (ww - 8);  // the last such step's next columns
        for (; q[0] <= end; x += 8) {
            VF8 v[k];
            for (int i = 0; i < k; ++i) v[i] = {_mm256_loadu_ps(q[i])}, q[i] += 8;
            const VF8 sn = Fixed<M>::s(v), dn = Fixed<M>::d(v);
            const VF8 ax = K::gx8(s, sn, Seq{}), ay = K::gy8(d, dn, Seq{});
            s = sn;
            d = dn;
            _mm256_storeu_ps(px, ax.v);
            _mm256_storeu_ps(py, ay.v);
            _mm256_storeu_ps(pm, PinnedMagnitude::sq(ax.v, ay.v));
            px += 8, py += 8, pm += 8;
        }
    }
    for (; x < n; x += 8) {
        const int m = n - x;
        VF8 sn, dn;
        K::column8_in(w, x + 8, ww - x - 8, sn, dn);
        const VF8 ax = K::gx8(s, sn, Seq{}), ay = K::gy8(d, dn, Seq{});
        s = sn;
        d = dn;
        if (m >= 8) {
            _mm256_storeu_ps(gx + x, ax.v);
            _mm256_storeu_ps(gy + x, ay.v);
            _mm256_storeu_ps(mag + x, PinnedMagnitude::sq(ax.v, ay.v));
        } else {
            // (the last step's lanes past the row hold partial windows: no square)
            K::store8(gx + x, m, ax.v);
            K::store8(gy + x, m, ay.v);
        }
    }
}

// One row of n outputs, window rows at rows[0 .. k); false (nothing written) where the magnitude's
// row shares bytes with gx's, gy's or a window row's, or gx's with gy's.
template <class M>
bool row_l2(const f32* const* rows, f32* gx, f32* gy, f32* mag, int n) {
    using K = Kernel<M, f32, 1>;
    constexpr int k = K::k, r = M::r;
    auto apart = [](const void* a, s64 na, const void* b, s64 nb) {
        const std::uintptr_t x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
        return x + std::uintptr_t(na) <= y || y + std::uintptr_t(nb) <= x;
    };
    const s64 nb = 4 * s64(n);
    if (!apart(mag, nb, gx, nb) || !apart(mag, nb, gy, nb) || !apart(gx, nb, gy, nb)) return false;
    for (int i = 0; i < k; ++i)
        if (!apart(mag, nb, rows[i], nb + 8 * r)) return false;
    components_sq<M>(rows, gx, gy, mag, n);
    // Two independent roots a step: their estimates and refinements overlap.
    const int whole = n & ~7;
    int x = 0;
    for (; x + 16 <= whole; x += 16) {
        const rows::Root8Parts r0 = rows::root8_estimate(_mm256_loadu_ps(mag + x), mag + x);
        const rows::Root8Parts r1 = rows::root8_estimate(_mm256_loadu_ps(mag + x + 8), mag + x + 8);
        _mm256_storeu_ps(mag + x, rows::root8_finish(r0));
        _mm256_storeu_ps(mag + x + 8, rows::root8_finish(r1));
    }
    if (x < whole) {
        _mm256_storeu_ps(mag + x, rows::root8(_mm256_loadu_ps(mag + x)));
        x += 8;
    }
    // The last step's lanes past the row: cleared, as the rows' pass loads them.
    if (x < n) {
        const __m256i in = am::first<4>(n - x);
        K::store8(mag + x, n - x, rows::root8(PinnedMagnitude::sq(K::load8(gx + x, in), K::load8(gy + x, in))));
    }
    return true;
}

// Row by row, as the rows' pass takes them; a row that row_l2 refuses takes that pass's own form.
template <class M>
void rows_l2(const f32* win, s64 wstep, const Outs<f32>& o, int W, int H) {
    using K = Kernel<M, f32, 1>;
    constexpr int k = K::k;
    for (int y = 0; y < H; ++y) {
        const f32* rows[k];
        for (int i = 0; i < k; ++i) rows[i] = row_at(win, wstep, y + i);
        f32* const gx = row_at(o.gx, o.gxs, y);
        f32* const gy = row_at(o.gy, o.gys, y);
        f32* const mag = row_at(o.mag, o.ms, y);
        if (!row_l2<M>(rows, gx, gy, mag, W)) K::template components8<true, true, 2>(rows, gx, gy, mag, W);
    }
}
template void rows_l2<Sobel3>(const f32*, s64, const Outs<f32>&, int, int);
template void rows_l2<Sobel5>(const f32*, s64, const Outs<f32>&, int, int);
template void rows_l2<Prewitt>(const f32*, s64, const Outs<f32>&, int, int);

}  // namespace zot::grad
#endif
