// The element-wise image engine: the image walk over the row walk of simd/row_walk.h (one row
// loop for every operation that maps elements of one or more sources, or a per-channel constant,
// to the elements of a destination; the operation's contract is described there), the
// streaming policy of simd/stream_policy.h and the wrapper of the 64-bit forms.
#pragma once

#include <immintrin.h>

#include <cstring>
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
using walk::step_value;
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
}  // namespace zot::engine
namespace zot::walk {
// A row of pixels as a source of the masked steps: C elements a lane.
template <class S, int C>
struct SourceOf<engine::RowPx<S, C>> {
    static constexpr bool kSource = true;
    using E = S;
    static constexpr int kUnit = C;
    static const S* at(const engine::RowPx<S, C>& r, s64 i) { return r.p + i * C; }
};
}  // namespace zot::walk
namespace zot::engine {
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

// A constant whose registers the walk holds by value (the portable build's rows, see run_rows):
// each row takes it as the constant of those registers.
template <class K>
struct Held {
    std::remove_cv_t<std::remove_pointer_t<decltype(K::c)>> v;
};
template <class K>
inline K row_of(const Held<K>& h, s64) { return {&h.v}; }
template <class K>
inline void next_row(Held<K>&) {}

template <class S>
inline void next_row(Src<S>& s) { s.p = row_at(s.p, s.step, 1); }
template <class S, int C>
inline void next_row(SrcPx<S, C>& s) { s.p = row_at(s.p, s.step, 1); }
template <class T, int C>
inline void next_row(Const<T, C>&) {}
template <class T, int C>
inline void next_row(ConstSpan<T, C>&) {}

// --- Colour stores of four-element pixels -------------------------------------------------------

// The colour elements (the first three of four) of the pixels of a 64-bit word q points at, taken
// from w: bytes as a 2-byte and a 1-byte store per pixel (two pixels), 16-bit elements as a
// 4-byte and a 2-byte store (one pixel). The fourth element is never written.
template <int E>
inline __attribute__((always_inline)) void put_colour_word(u8* q, u64 w) {
    static_assert(E == 1 || E == 2);
    if constexpr (E == 1) {
        const u16 a = u16(w), b = u16(w >> 32);
        std::memcpy(q, &a, 2);
        q[2] = u8(w >> 16);
        std::memcpy(q + 4, &b, 2);
        q[6] = u8(w >> 48);
    } else {
        const u32 a = u32(w);
        const u16 b = u16(w >> 32);
        std::memcpy(q, &a, 4);
        std::memcpy(q + 4, &b, 2);
    }
}

// The colour elements of the first px pixels of a 64-byte integer register v of E-byte elements
// (16 / E pixels when whole) to p. The portable build's masked stores of the colour pattern went
// out of line, through a copy of the register on the stack (bytes and words), or as a masked move
// per 32 bytes (32-bit elements, slow to issue and slower still on lines not yet in the cache);
// these store each pixel's colour with two plain stores: bytes and words from the register's
// eight 64-bit words, 32-bit elements from each 16-byte pixel (its first two elements, then the
// third).
template <int E>
inline __attribute__((always_inline)) void store_colour(void* p, const __m512i& v, int px = 16 / E) {
    static_assert(E == 1 || E == 2 || E == 4);
    __m256i lo, hi;
    std::memcpy(&lo, &v, 32);
    std::memcpy(&hi, reinterpret_cast<const char*>(&v) + 32, 32);
    const __m128i h[4] = {_mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1), _mm256_castsi256_si128(hi),
                          _mm256_extracti128_si256(hi, 1)};
    u8* q = static_cast<u8*>(p);
    if constexpr (E == 4) {
        for (int j = 0; j < 4 && j < px; ++j) {
            const u32 c = u32(_mm_extract_epi32(h[j], 2));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 16 * j), h[j]);
            std::memcpy(q + 16 * j + 8, &c, 4);
        }
    } else if (px == 16 / E) {
        for (int j = 0; j < 4; ++j) {
            put_colour_word<E>(q + 16 * j, u64(_mm_cvtsi128_si64(h[j])));
            put_colour_word<E>(q + 16 * j + 8, u64(_mm_extract_epi64(h[j], 1)));
        }
    } else {
        alignas(16) u64 w[8];
        for (int j = 0; j < 4; ++j) _mm_store_si128(reinterpret_cast<__m128i*>(w + 2 * j), h[j]);
        int j = 0;
        if constexpr (E == 1)
            for (; j + 2 <= px; j += 2) put_colour_word<1>(q + 4 * j, w[j / 2]);
        else
            for (; j < px; ++j) put_colour_word<2>(q + 8 * j, w[j]);
        if (j < px) {  // one pixel of bytes left: the low half of its word
            const u16 a = u16(w[j / 2]);
            std::memcpy(q + 4 * j, &a, 2);
            q[4 * j + 2] = u8(w[j / 2] >> 16);
        }
    }
}

// Operations whose whole steps may compute the alpha lanes from the pixels' alpha (their
// results there are never stored): sources of integers or constants, and nothing noted per lane.
// Operations that note what they met (zero divisors, negative roots) in mutable members say so
// with merge(other), which adds what the other copy noted.
template <class A>
struct IntegerArg : std::true_type {};
template <class S>
struct IntegerArg<const S*> : std::is_integral<S> {};

template <class Op, class = void>
struct HasMerge : std::false_type {};
template <class Op>
struct HasMerge<Op, std::void_t<decltype(std::declval<const Op&>().merge(std::declval<const Op&>()))>>
    : std::true_type {};

// Whether a row's alpha-keeping steps take the colour stores: the portable build, 8-bit and
// 16-bit elements in steps of one 64-byte integer register, and 32-bit elements where, besides,
// every source is of integers. Operations on floats keep the masked stores: a change of how
// their results are stored moves the compiler's choice of operand order in their commutative
// operations, and with it which NaN a result keeps where two meet.
template <class Op, class... A>
constexpr bool colour_rows() {
    using D = typename Op::Dst;
    if constexpr (!kEmulated || sizeof(D) > 4 || step_of<Op>() * sizeof(D) != 64) return false;
    else if constexpr (sizeof(D) == 4 && !(IntegerArg<A>::value && ...)) return false;
    else
        return std::is_same_v<decltype(step_value(std::declval<const Op&>(), 0, 0, Mask<step_of<Op>()>(0),
                                                   std::declval<const A&>()...)),
                              __m512i>;
}

// An alpha-keeping row of the portable build: steps from the row's start (every register starts
// on a pixel), each step's colour stored by store_colour; the last step, of whole pixels, under
// the mask of the remaining colour lanes. Whole steps of 8-bit and 16-bit operations whose every
// argument is of integers and that note nothing compute all lanes (whole loads; the alpha lanes'
// results are dropped), the others under the colour mask (32-bit elements always: their
// operations may go through floats, whose flags the alpha lanes must not raise).
template <class Op, class... A>
inline __attribute__((always_inline)) void run_row_colour(const Op& op, typename Op::Dst* d, s64 n, const A&... a) {
    using D = typename Op::Dst;
    constexpr int S = step_of<Op>(), E = int(sizeof(D));
    constexpr Mask<S> keep = ac4_keep<S>();
    constexpr Mask<S> body = E < 4 && !HasMerge<Op>::value && (IntegerArg<A>::value && ...) ? all_lanes<S>() : keep;
    s64 i = 0, k = 0;
    for (; i + S <= n; i += S, ++k) store_colour<E>(d + i, step_value(op, i, k, body, a...));
    if (i < n)
        walk::masked_step(
            op, i, k, n - i, keep,
            [&](Mask<S>, const auto& v) __attribute__((always_inline)) { store_colour<E>(d + i, v, int((n - i) / 4)); },
            a...);
}

// An argument as the portable build's rows hold it: a source as it is, a constant with a copy of
// its registers.
template <class A>
inline A held(const A& a) { return a; }
template <class T, int C>
inline Held<Const<T, C>> held(const Const<T, C>& c) { return {*c.c}; }
template <class T, int C>
inline Held<ConstSpan<T, C>> held(const ConstSpan<T, C>& c) { return {*c.c}; }

// The rows of a walk. The operation and the arguments are local copies: stores of 8-bit elements
// may alias any object, so values read through references would be read again after every store.
// The portable build's rows copy a constant's registers too (the pointer of Const is copied, not
// what it points at, and its registers were read again after every store, two loads a step where
// the source's is one). What the copy of the operation noted goes back to the caller's operation.
template <class Op, class... A>
inline void run_rows(const Op& caller_op, typename Op::Dst* d, s64 ds, Region r, bool keep_alpha, bool nt,
                     A... a) {
    if constexpr (kEmulated && (IsConst<A>::value || ...))
        return run_rows(caller_op, d, ds, r, keep_alpha, nt, held(a)...);
    const Op op = caller_op;
    if constexpr (colour_rows<Op, decltype(row_of(a, 0))...>()) {
        if (keep_alpha) {
            for (s64 y = 0; y < r.h; ++y) {
                run_row_colour(op, d, r.n, row_of(a, 0)...);
                d = row_at(d, ds, 1);
                (next_row(a), ...);
            }
            if constexpr (HasMerge<Op>::value) caller_op.merge(op);
            return;
        }
    }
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
// meaning); it never keeps alpha and never streams. One that also brings
//   void rows(Dst* d, s64 n, s64 row, const S*... s) const;   n elements, rows of `row` each
// (whose status is the one the rows' calls give) is handed a contiguous image in one call.
ZOT_OP_FLAG(IsRowOp, kRow)
template <class Op, class = void, class... A>
struct HasRows : std::false_type {};
template <class Op, class... A>
struct HasRows<Op, std::void_t<decltype(std::declval<const Op&>().rows(std::declval<typename Op::Dst*>(), s64(0), s64(0),
                                                                       std::declval<A>()...))>,
               A...> : std::true_type {};

// The bytes an argument reads per element of the walk (a constant none).
template <class A>
struct ReadBytes : std::integral_constant<int, 0> {};
template <class S>
struct ReadBytes<Src<S>> : std::integral_constant<int, int(sizeof(S))> {};
template <class S, int C>
struct ReadBytes<SrcPx<S, C>> : std::integral_constant<int, int(sizeof(S))> {};

// Calls of an operation that asks for its destination ahead (walk::WriteAhead) whose bytes read
// and written go beyond this stay out of the second-level cache and ask; rows that stream or keep
// alpha never do. 8u to 32f with requests took 1.13 times as long at 256x256, 1.04 at 512x512
// (1.25 MiB), 0.96 at 640x480.
inline constexpr s64 kWriteAheadFrom = 0x140000;

template <class Op, class... A>
inline void run_image(const Op& op, typename Op::Dst* d, s64 ds, Region r, bool keep_alpha, bool nt,
                      const A&... a) {
    using D = typename Op::Dst;
    if constexpr (walk::WriteAhead<Op>::value > 0 && !walk::AsksAhead<Op>::value) {
        static_assert(!IsRowOp<Op>::value && !HasMerge<Op>::value);
        constexpr s64 kBytes = s64(sizeof(D)) + (0 + ... + ReadBytes<A>::value);
        if (!nt && !keep_alpha && r.n * r.h * kBytes > kWriteAheadFrom)
            return run_image(walk::WritingAhead<Op>{op}, d, ds, r, false, false, a...);
    }
    if constexpr (IsRowOp<Op>::value) {
        if constexpr (HasRows<Op, void, decltype(row_of(a, 0))...>::value)
            if (r.h > 1 && ds == r.n * s64(sizeof(D)) && (packed(a, r.n) && ...) && r.n * r.h < kMax31)
                return op.rows(d, r.n * r.h, r.n, row_of(a, 0)...);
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
