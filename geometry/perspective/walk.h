// The row walk that every perspective kernel shares.
//
// A kernel writes the destination rows first ... last. In each row it writes a run of columns:
// the row's span of a span table clipped to the tile's columns x0 ... x1, or the whole tile row.
// The source positions of the run come from one call of pairs() starting at the run's first
// column; the row's start values advance by addition from the first row. Within a row of the
// inner range, the columns of the inner span (clipped to the run) are "span" pixels, whose whole
// interpolation window lies in readable source memory; the other columns of the run are "edge"
// pixels, which the kernel treats with its border rule. A span pixel also learns its index in the
// inner run and the run's length, which fix the block it belongs to.
//
// Span clipping: of the entry (a, b), the run ends at e = min(b, x1) and starts at x1 + 1 when
// a > e, else at max(a, x0). Nothing here tests an argument: the dispatcher and the specification
// establish the bounds a kernel relies on.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "geometry/sample/positions.h"
#include "simd/access.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::persp {

using sample::load_pairs16;
using sample::Pair;
using sample::pair_of;
using sample::PairRun;
using sample::pairs;
using sample::Pairs16;
using sample::PlaneRun;
using sample::planes;
using sample::RowMap;

// A kernel's single-precision result as an element: 32f as is, an integer type rounded in the
// current mode and saturated.
template <class T>
inline T store_as(f32 v) {
    if constexpr (std::is_same_v<T, f32>) return v;
    else return sat_round<T>(v);
}

// The kernels' work area: the buffer rounded up to 32 bytes, its first 2 (x1 - x0) + 18 doubles
// set to zero (the coordinate row of the widest run and eight spare pairs).
inline f64* work_area(void* buf, s32 x0, s32 x1) {
    const auto a = (reinterpret_cast<std::uintptr_t>(buf) + 31) & ~std::uintptr_t(31);
    f64* w = reinterpret_cast<f64*>(a);
    std::memset(w, 0, std::size_t(2 * (s64(x1) - x0) + 18) * sizeof(f64));
    return w;
}

// The bytes a work buffer needs for a tile of the given width (any kernel here).
constexpr s64 work_bytes(s64 width) { return 31 + 8 * (2 * (width - 1) + 18); }

struct Run {
    s32 s, e;  // first and last column; empty when e < s
};

// span: a (first, last) pair of a specification's table, at any byte address.
inline Run clip_span(const Any<s32>* span, s32 x0, s32 x1) {
    const s32 e = span[1] < x1 ? span[1] : x1;
    const s32 s = span[0] > e ? x1 + 1 : (span[0] > x0 ? span[0] : x0);
    return {s, e};
}

// Source image addressing: pixel (column j, row i) at base + i step + j P bytes, in 64 bits.
struct Src {
    const char* base;
    s64 step;
    template <int P>
    const char* at(s64 i, s64 j) const { return base + i * step + j * P; }
};

// The rows of a kernel call. spans null: every row's run is the tile row x0 ... x1.
struct Walk {
    s32 x0, x1;
    s32 first, last;
    const Any<s32>* spans;
    s32 ifirst, ilast;  // inner range, empty when ilast < ifirst
    const Any<s32>* ispans;
};

// Whether K takes its span pixels as one run (a member kRun that is true, and span_run(pair, dst, n)).
template <class K>
constexpr auto runs(int) -> decltype(bool(K::kRun)) { return K::kRun; }
template <class K>
constexpr bool runs(long) { return false; }
// Whether K takes its edge pixels as runs as well (edge_run(pair, dst, n), with kRun).
template <class K>
constexpr auto edge_runs(int) -> decltype(&K::edge_run, bool()) { return runs<K>(0); }
template <class K>
constexpr bool edge_runs(long) { return false; }

// Runs the kernel K over the rows; returns the number of pixels written. K provides
// edge(run, k, dst) and span(run, k, dst, index, length) for column k of the run's positions (or
// span_run(run, dst, length) from the first span column, see runs, and edge_run(run, dst, length)
// from the first column of a stretch of edge pixels, see edge_runs); P is its pixel size in bytes.
template <int P, class K>
__attribute__((flatten)) s64 walk(const K& k, const Walk& w, const f64* c, char* drow, s64 dstep, f64* work) {
    RowMap m = RowMap::at(c, w.first);
    s64 count = 0;
    for (s64 y = w.first; y <= w.last; ++y, drow += dstep, m.next(c)) {
        const Run run = w.spans ? clip_span(w.spans + 2 * (y - w.first), w.x0, w.x1)
                                : Run{w.x0, w.x1};
        pairs(run.s, run.e, work, m);
        if (run.e < run.s) continue;
        count += s64(run.e) - run.s + 1;
        Run in{run.e + 1, run.e};
        if (y >= w.ifirst && y <= w.ilast) in = clip_span(w.ispans + 2 * (y - w.ifirst), run.s, run.e);
        const PairRun pos{work};
        s64 j = 0;  // column run.s + j
        char* d = drow + s64(run.s) * P;
        const s64 left = (in.e >= in.s ? s64(in.s) : s64(run.e) + 1) - run.s;
        const auto edges = [&](s64 end) __attribute__((always_inline)) {  // edge pixels j ... end - 1
            if constexpr (edge_runs<K>(0)) {
                if (end > j) k.edge_run(pos.from(j), d, end - j);
                d += (end - j) * P, j = end;
            } else {
                for (; j < end; ++j, d += P) k.edge(pos, j, d);
            }
        };
        edges(left);
        if (in.e >= in.s) {
            const s64 n = s64(in.e) - in.s + 1;
            if constexpr (runs<K>(0)) {
                k.span_run(pos.from(j), d, n);
                j += n, d += n * P;
            } else {
                for (s64 i = 0; i < n; ++i, ++j, d += P) k.span(pos, j, d, i, n);
            }
            edges(s64(run.e) - run.s + 1);
        }
    }
    return count;
}

}  // namespace zot::persp
