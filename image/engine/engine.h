// The element-wise image engine: the image walk over the row walk of simd/row_walk.h (one row
// loop for every operation that maps elements of one or more sources, or a per-channel constant,
// to the elements of a destination; the operation's contract is described there), the
// streaming policy of simd/stream_policy.h and the wrapper of the 64-bit forms.
#pragma once

#include <immintrin.h>

#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

#include "simd/lanes.h"
#include "simd/row_walk.h"
#include "simd/rules.h"
#include "simd/stream_policy.h"
#include "zotip/types.h"

namespace zot::engine {

using walk::arg_at;
using walk::Const;
using walk::ConstSpan;
using walk::IsConst;
using walk::IsPhased;
using walk::pack_groups;
using walk::PixelOf;
using walk::run_row;
using walk::SpanAt;
using walk::step_of;
using walk::Store;
using walk::Stream;
using walk::StreamRule;
using walk::streams;

// --- The image walk --------------------------------------------------------------------------

// A source image: its first row and the byte step between rows.
template <class S>
struct Src {
    const S* p;
    s64 step;
};

template <class S>
inline const S* row_of(const Src<S>& s, s64 y) { return row_at(s.p, s.step, y); }
template <class T, int C>
inline const Const<T, C>& row_of(const Const<T, C>& c, s64) { return c; }
template <class T, int C>
inline const ConstSpan<T, C>& row_of(const ConstSpan<T, C>& c, s64) { return c; }

template <class S>
inline bool packed(const Src<S>& s, s64 n) { return s.step == n * s64(sizeof(S)); }

// A source of C elements for every destination element (a pixel of C channels that maps to one
// element, as a comparison's pixels map to their mask bytes): the operation receives the pointer
// to the first element of the step's first pixel.
template <class S, int C>
struct SrcPx {
    const S* p;
    s64 step;
};
template <class S, int C>
struct RowPx {
    const S* p;
};
template <class S, int C>
inline RowPx<S, C> row_of(const SrcPx<S, C>& s, s64 y) { return {row_at(s.p, s.step, y)}; }
template <class S, int C>
inline bool packed(const SrcPx<S, C>& s, s64 n) { return s.step == n * C * s64(sizeof(S)); }
template <class S, int C>
inline const S* arg_at(const RowPx<S, C>& r, s64 i, s64) { return r.p + i * C; }
template <class T, int C>
inline bool packed(const Const<T, C>&, s64) { return true; }
template <class T, int C>
inline bool packed(const ConstSpan<T, C>&, s64) { return true; }

// The rows of a region: n elements per row (width x channels), h rows. Contiguous images (every
// step equal to its row's bytes) are walked as one row when its element count stays below
// 2^31 - 1 and no constant needs the phase of each row start (one-channel and four-channel
// constants repeat in every register, so they fold too).
struct Region {
    s64 n, h;
};

template <class S>
inline void next_row(Src<S>& s) { s.p = row_at(s.p, s.step, 1); }
template <class S, int C>
inline void next_row(SrcPx<S, C>& s) { s.p = row_at(s.p, s.step, 1); }
template <class T, int C>
inline void next_row(Const<T, C>&) {}
template <class T, int C>
inline void next_row(ConstSpan<T, C>&) {}

// Operations that note what they met (zero divisors, negative roots) in mutable members say so
// with merge(other), which adds what the other copy noted.
template <class Op, class = void>
struct HasMerge : std::false_type {};
template <class Op>
struct HasMerge<Op, std::void_t<decltype(std::declval<const Op&>().merge(std::declval<const Op&>()))>>
    : std::true_type {};

// The rows of a walk. The operation and the arguments are local copies: stores of 8-bit elements
// may alias any object, so values read through references would be read again after every store.
// What the copy of the operation noted goes back to the caller's operation.
template <class Op, class... A>
inline void run_rows(const Op& caller_op, typename Op::Dst* d, s64 ds, Region r, bool keep_alpha, bool nt,
                     A... a) {
    const Op op = caller_op;
    for (s64 y = 0; y < r.h; ++y) {
        run_row(op, d, r.n, keep_alpha, nt, row_of(a, 0)...);
        d = row_at(d, ds, 1);
        (next_row(a), ...);
    }
    if (nt) _mm_sfence();
    if constexpr (HasMerge<Op>::value) caller_op.merge(op);
}

// A row operation brings a one-dimensional kernel for whole rows instead of a step:
//   static constexpr bool kRow = true;
//   void row(Dst* d, s64 n, const S*... s) const;   one row of n elements (n below 2^31)
// The walk hands it the image's rows one by one (never folded, so a per-row status keeps its
// meaning); it never keeps alpha and never streams.
template <class Op, class = void>
struct IsRowOp : std::false_type {};
template <class Op>
struct IsRowOp<Op, std::enable_if_t<Op::kRow>> : std::true_type {};

template <class Op, class... A>
inline void run_image(const Op& op, typename Op::Dst* d, s64 ds, Region r, bool keep_alpha, bool nt,
                      const A&... a) {
    using D = typename Op::Dst;
    if constexpr (IsRowOp<Op>::value) {
        for (s64 y = 0; y < r.h; ++y) op.row(row_at(d, ds, y), r.n, row_of(a, y)...);
    } else {
        if (r.h > 1 && ds == r.n * s64(sizeof(D)) && (packed(a, r.n) && ...) && r.n * r.h < kMax31) {
            r.n *= r.h;
            r.h = 1;
        }
        run_rows(op, d, ds, r, keep_alpha, nt, a...);
    }
}

// Planar forms: the one-plane walk for each plane.
template <int P, class Op, class S>
inline void run_planes(const Op& op, typename Op::Dst* const* d, s64 ds, const S* const* s, s64 ss,
                       Region r, bool nt) {
    for (int p = 0; p < P; ++p) run_image(op, d[p], ds, r, false, nt, Src<S>{s[p], ss});
}

// --- The 64-bit wrapper ------------------------------------------------------------------------

// One wrapper for the forms with 64-bit sizes and steps. Sizes are checked first (width or
// height below 1: -6). A call whose rows, steps and height fit the 32-bit forms is one call of
// the 32-bit form; a larger one runs the 32-bit form on pieces: columns of at most `limit` bytes
// of the widest row, and bands of rows (one row at a time when a step does not fit in 31 bits).
// piece(x0, y0, w, h, one_row) calls the 32-bit form on the piece whose first pixel is (x0, y0).
// The first negative status is returned at once; otherwise the first warning, or success.
// The largest magnitude of the given steps, for wide(): -2^63 counts as 2^63 - 1 (no negation
// overflows; either value takes the pieces).
template <class... S>
constexpr s64 max_step_abs(S... steps) {
    s64 m = 0;
    for (s64 v : {s64(steps)...}) {
        const s64 a = v >= 0 ? v : v == std::numeric_limits<s64>::min() ? std::numeric_limits<s64>::max() : -v;
        m = a > m ? a : m;
    }
    return m;
}

template <class Piece>
inline StatusCode wide(ImageSizeL r, s64 px_bytes, s64 max_step_abs, Piece&& piece, s64 limit = kMax31) {
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    s64 row;
    if (!mul64(r.width, px_bytes, &row)) return StatusSizeOverflow;
    const bool steps_fit = max_step_abs <= kMax31;
    if (row <= limit && r.height <= kMax31 && steps_fit && limit == kMax31)
        return piece(s64(0), s64(0), r.width, r.height, false);
    const s64 wc = limit / px_bytes < 1 ? 1 : limit / px_bytes;
    const s64 hc = steps_fit ? kMax31 : 1;
    StatusCode warn = StatusOk;
    for (s64 y = 0; y < r.height; y += hc)
        for (s64 x = 0; x < r.width; x += wc) {
            const s64 w = r.width - x < wc ? r.width - x : wc, h = r.height - y < hc ? r.height - y : hc;
            const StatusCode st = piece(x, y, w, h, !steps_fit);
            if (st < 0) return st;
            if (st > 0 && warn == StatusOk) warn = st;
        }
    return warn;
}

}  // namespace zot::engine
