// The element-wise image engine: one row loop and one image walk for every operation that maps
// elements of one or more sources (or a per-channel constant) to the elements of a destination.
//
// An operation Op describes one step of Op::kBlock elements:
//   using Dst = ...;                              the destination element
//   static constexpr int kBlock;                  elements per step: 64 bytes of the widest element
//                                                 (16 for operations on 32-bit lanes)
//   static constexpr bool kWide32 = ...;          optional: the step returns 32-bit integer lanes of
//                                                 16 elements that the engine saturates to Dst
//   R operator()(Mask<kBlock> m, A... a) const;   the step: a source pointer per source (offset to the
//                                                 step, lanes outside m must not be read), the
//                                                 register of a per-channel constant (Const: the one
//                                                 holding the step's first element), or a view of
//                                                 the constant's registers from there (ConstSpan,
//                                                 for a step that reads more than one)
// The step's result is a register of kBlock elements of Dst (or a Pair of registers, or Halves of
// 16 floats), stored under the step mask. The last step of a row is the same operation under the
// mask of the remaining elements; the alpha-keeping forms store under the colour-lane mask as
// well, so alpha is never written. In place is a source that is also the destination: each step loads before it stores.
// Scale factors, rounding modes and constants are members of the operation.
#pragma once

#include <immintrin.h>

#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::engine {

// --- Results -------------------------------------------------------------------------------------

// 64 bytes of 8-bit or 16-bit results from four or two groups of 16 32-bit lanes: the saturating
// packs give the values of narrow_sat, the permutation restores the element order.
template <class D>
inline __attribute__((always_inline)) __m512i pack_groups(const __m512i* w) {
    if constexpr (sizeof(D) == 1) {
        const __m512i a = _mm512_packs_epi32(w[0], w[1]), b = _mm512_packs_epi32(w[2], w[3]);
        const __m512i c = std::is_signed_v<D> ? _mm512_packs_epi16(a, b) : _mm512_packus_epi16(a, b);
        return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), c);
    } else {
        const __m512i a = std::is_signed_v<D> ? _mm512_packs_epi32(w[0], w[1]) : _mm512_packus_epi32(w[0], w[1]);
        return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), a);
    }
}

template <class Op, class = void>
struct IsWide32 : std::false_type {};
template <class Op>
struct IsWide32<Op, std::enable_if_t<Op::kWide32>> : std::true_type {};

// Elements per stored step: a step of 32-bit lanes into 8-bit or 16-bit elements is grouped
// into 64 bytes of destination.
template <class Op>
constexpr int step_of() {
    using D = typename Op::Dst;
    if constexpr (IsWide32<Op>::value && sizeof(D) <= 2) return int(64 / sizeof(D));
    else return Op::kBlock;
}

template <class D>
inline void put_pair(D* p, __mmask16 m, const Pair& v) {
    _mm512_mask_storeu_pd(p, __mmask8(m), v.lo);
    _mm512_mask_storeu_pd(p + 8, __mmask8(m >> 8), v.hi);
}
template <class D, class R>
inline void put(D* p, Mask<int(sizeof(R) / sizeof(D))> m, const R& v) {
    if constexpr (std::is_same_v<R, Pair>) {
        put_pair(p, m, v);
    } else if constexpr (std::is_same_v<R, Halves>) {
        _mm256_mask_storeu_ps(p, __mmask8(m), v.lo);
        _mm256_mask_storeu_ps(p + 8, __mmask8(m >> 8), v.hi);
    } else {
        store<D>(p, m, v);
    }
}
template <class R>
inline void put_stream(void* p, const R& v) { stream_full(p, v); }
inline void put_stream(void* p, const Pair& v) {
    _mm512_stream_pd(static_cast<double*>(p), v.lo);
    _mm512_stream_pd(static_cast<double*>(p) + 8, v.hi);
}
inline void put_stream(void* p, const Halves& v) {
    _mm256_stream_ps(static_cast<float*>(p), v.lo);
    _mm256_stream_ps(static_cast<float*>(p) + 8, v.hi);
}

// --- Arguments -----------------------------------------------------------------------------------

// A per-channel constant as an argument: the engine hands the operation the register that holds
// the constants of its elements. The register of element i of a row is register i / kLanes<T>
// (steps with a constant start on whole registers), so an operation whose 32-bit lanes are
// grouped into a wider step (kWide32) takes a constant of 32-bit lanes, one register per group.
template <class T, int C>
struct Const {
    const ChannelConst<T, C>* c;
};

// A per-channel constant whose registers a step reads more than one of (a step of 16 elements
// against constants of 64-bit lanes): the operation gets the view of the registers from the one
// holding the step's first element on.
template <class T, int C>
struct ConstSpan {
    const ChannelConst<T, C>* c;
};
template <class T, int C>
struct SpanAt {
    const ChannelConst<T, C>* c;
    s64 r;
    const Vec<T>& reg(int j) const { return c->at(r + j); }
};

// The register of a constant is the one holding element i of the row: the same as the step's
// register k when a step is one register of T, and the right part of the pattern when a step
// of 32-bit lanes reads 16 constants of a wider register set.
template <class S>
inline const S* arg_at(const S* p, s64 i, s64) { return p + i; }
template <class T, int C>
inline const Vec<T>& arg_at(const Const<T, C>& c, s64 i, s64) { return c.c->at(i / kLanes<T>); }
template <class T, int C>
inline SpanAt<T, C> arg_at(const ConstSpan<T, C>& c, s64 i, s64) { return {c.c, i / kLanes<T>}; }

template <class A>
struct IsConst : std::false_type {};
template <class T, int C>
struct IsConst<Const<T, C>> : std::true_type {};
template <class T, int C>
struct IsConst<ConstSpan<T, C>> : std::true_type {};
// A constant whose register depends on the register's place in the row (three channels), and
// the elements per pixel of an argument's constant (1 for a source).
template <class A>
struct IsPhased : std::false_type {};
template <class T, int C>
struct IsPhased<Const<T, C>> : std::bool_constant<ChannelConst<T, C>::kCycle != 1> {};
template <class A>
struct PixelOf : std::integral_constant<int, 1> {};
template <class T, int C>
struct PixelOf<Const<T, C>> : std::integral_constant<int, C> {};
// A span of constants is taken whole registers at a time from the row's start: never phased away.
template <class T, int C>
struct IsPhased<ConstSpan<T, C>> : std::true_type {};
template <class T, int C>
struct PixelOf<ConstSpan<T, C>> : std::integral_constant<int, C> {};

enum class Store { Masked, Full, Stream };

template <Store St, class D, class R>
inline __attribute__((always_inline)) void store_step(D* p, Mask<int(sizeof(R) / sizeof(D))> m, const R& v) {
    if constexpr (St == Store::Stream) put_stream(p, v);
    else if constexpr (St == Store::Full) {
        if constexpr (std::is_same_v<R, Pair>) {
            _mm512_storeu_pd(p, v.lo);
            _mm512_storeu_pd(p + 8, v.hi);
        } else if constexpr (std::is_same_v<R, Halves>) {
            _mm256_storeu_ps(p, v.lo);
            _mm256_storeu_ps(p + 8, v.hi);
        } else {
            store_full(p, v);
        }
    } else {
        put<D>(p, m, v);
    }
}

// One step: the operation under mask m at element i (register k of the row), stored.
template <Store St, class Op, class... A>
inline __attribute__((always_inline)) void step(const Op& op, typename Op::Dst* d, s64 i, s64 k,
                                                Mask<step_of<Op>()> m, const A&... a) {
    using D = typename Op::Dst;
    if constexpr (IsWide32<Op>::value && sizeof(D) <= 2) {
        constexpr int G = int(64 / sizeof(D)) / 16;
        __m512i w[G];
        for (int g = 0; g < G; ++g) w[g] = op(__mmask16(u64(m) >> (16 * g)), arg_at(a, i + 16 * g, k)...);
        store_step<St, D>(d + i, m, pack_groups<D>(w));
    } else if constexpr (IsWide32<Op>::value) {
        store_step<St, D>(d + i, m, narrow_sat<D, 32>(op(m, arg_at(a, i, k)...)));
    } else {
        store_step<St, D>(d + i, m, op(m, arg_at(a, i, k)...));
    }
}

// --- The row loop ----------------------------------------------------------------------------

// One row of n elements. With `keep_alpha` only the colour lanes are stored. With `nt` the
// destination is brought to a 64-byte boundary by masked steps and the whole steps of the body
// are written with non-temporal stores; the caller fences after its last row. Constants keep the
// phase of whole steps: a call with a three-channel constant never streams, and one with a
// four-channel constant only when the masked steps end on a pixel, so that every register of
// the body starts on channel 0 as a register of whole steps does.
template <class Op, class... A>
inline __attribute__((always_inline)) void run_row(const Op& op, typename Op::Dst* d, s64 n, bool keep_alpha,
                                                   bool nt, const A&... a) {
    using D = typename Op::Dst;
    constexpr int S = step_of<Op>();
    constexpr Mask<S> all = all_lanes<S>();
    constexpr bool kConst = (IsConst<A>::value || ...);
    constexpr bool kPhased = (IsPhased<A>::value || ...);
    constexpr int kPixel = (1 * ... * PixelOf<A>::value);
    s64 i = 0, k = 0;
    if (keep_alpha) {
        // Without constants the destination is first brought to a 64-byte boundary, so that no
        // masked store of the body crosses a cache line; the keep mask follows the phase.
        Mask<S> keep = ac4_keep<S>();
        if (!kConst && reinterpret_cast<std::uintptr_t>(d) % sizeof(D) == 0 && n > S) {
            s64 head = s64((64 - reinterpret_cast<std::uintptr_t>(d) % 64) % 64 / sizeof(D));
            if (head > n) head = n;
            while (i < head) {
                step<Store::Masked>(op, d, i, 0, Mask<S>(first_n<S>(head - i) & ac4_keep_at<S>(int(i % 4))), a...);
                i += head - i < S ? head - i : S;
            }
            keep = ac4_keep_at<S>(int(head % 4));
        }
        for (; i + S <= n; i += S, ++k) step<Store::Masked>(op, d, i, k, keep, a...);
        if (i < n) step<Store::Masked>(op, d, i, k, Mask<S>(first_n<S>(n - i) & keep), a...);
        return;
    }
    if (!kPhased && nt && reinterpret_cast<std::uintptr_t>(d) % sizeof(D) == 0) {
        s64 head = s64((64 - reinterpret_cast<std::uintptr_t>(d) % 64) % 64 / sizeof(D));
        if (head > n) head = n;
        if (head % kPixel == 0) {
            while (i < head) {
                step<Store::Masked>(op, d, i, k, first_n<S>(head - i), a...);
                i += head - i < S ? head - i : S;
            }
            for (; i + S <= n; i += S) step<Store::Stream>(op, d, i, k, all, a...);
        }
    }
#pragma GCC unroll 4
    for (; i + S <= n; i += S, ++k) step<Store::Full>(op, d, i, k, all, a...);
    if (i < n) step<Store::Masked>(op, d, i, k, first_n<S>(n - i), a...);
}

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

// --- Streaming policy --------------------------------------------------------------------------

// When a call writes with non-temporal stores. Results never depend on it; only the time does.
// The measure of a call is its element count times per_elem bytes (read plus written bytes when
// per_elem is 0); its row is row_elems times row_scale bytes (the destination's bytes when 0).
enum class Stream { Never, Bytes, Bytes1M, Lines5, Lines8, Lines6Sfs, Copy, CopyRun, SetRun, SetRun64, BytesHalf,
                    Fill1, Fill2, Fill4, Fill8, Planar };

struct StreamRule {
    s64 always_above;  // measure above which the call streams without asking (-1: none)
    int min_row;       // row bytes below which it never streams
    s64 ask_above;     // measure at or below which it never streams and asks nothing (-1: always asks)
    int per_elem;      // bytes of the measure per element (0: read plus written)
    bool need_lines;   // a destination row of at least two cache lines is needed (both sizes asked)
    int line_floor;    // the smallest line size assumed (also when the line size is unknown)
    int row_scale;     // bytes of the row measure per element (0: the destination's bytes)
    int cache_shift;   // the measure is compared with the cache size >> cache_shift
    bool strict;       // streams when the measure exceeds it (otherwise when it reaches it)
    bool need_size;    // a reported cache size of 0 never streams
    int always_bits = 0;  // streams without asking when the bit lengths of row_elems and of the
                          // row count add up to at least this (0: none)
};

// The row of a fill counted in units of 1 << shift bytes: asks above 6 MiB, streams when the
// unit count reaches the cache size in units, and at once when row length and row count together
// have 32 significant bits.
constexpr StreamRule fill_rule(int shift) {
    return {-1, 0, s64(0x600000) >> shift, 1, false, 0, 1, shift, false, false, 32};
}

// The one table, with the reason for each row.
constexpr StreamRule kStreamRules[] = {
    // Never: the call is small or its destination is read back at once.
    {-1, 0, -1, 0, false, 0, 0, 0, false, false},
    // Bytes: widening conversions to 16-bit or float, and fills of four 32-bit channels; traffic up to 512 KiB stays in a core's
    // second-level cache, so the cache size is not even asked for; above it they stream once the
    // traffic reaches the largest cache.
    {-1, 0, 0x80000, 0, false, 0, 0, 0, false, false},
    // Bytes1M: 16-bit to 32-bit widening, whose destination is twice its source: the same test
    // from 1 MiB.
    {-1, 0, 0x100000, 0, false, 0, 0, 0, false, false},
    // Lines5 / Lines8: 8-bit to 32-bit integers and 32-bit integers to float ask on every call:
    // rows of two cache lines or more stream when 5 (8) bytes per element of the image reach the
    // largest cache (the destination plus the share of the source that the prefetcher brings in).
    {-1, 0, -1, 5, true, 0, 0, 0, false, false},
    {-1, 0, -1, 8, true, 0, 0, 0, false, false},
    // Lines6Sfs: integer scale-factor conversions that keep or narrow the width: 6 bytes per
    // element against the cache, rows measured at 2 bytes per element, lines of at least 32 bytes.
    {-1, 0, -1, 6, true, 32, 2, 0, false, false},
    // Copy (bytes of a region with padded rows): beyond 2^31 - 1 bytes a copy cannot stay in any
    // cache, so it streams without asking; rows under 512 bytes are too short for the aligned
    // streaming body to pay; up to 3 MiB the copy fits the caches; above, it streams once it
    // reaches half the largest cache (the source fills the other half).
    {0x7FFFFFFF, 512, 0x300000, 1, false, 0, 1, 1, false, false},
    // CopyRun (one contiguous run of bytes): asks from 4 MiB, streams from half the largest cache.
    {-1, 0, 4194304, 1, false, 0, 1, 1, false, false},
    // SetRun (a run of 1-, 2- or 4-byte elements, in bytes): a fill reads nothing, so it asks from
    // 2 MiB and streams only when it is larger than the whole largest cache (a size of 0 is no
    // answer).
    {-1, 0, 2097152, 1, false, 0, 1, 0, true, true},
    // SetRun64 (a run of 8-byte elements, in elements): asks above 2^18 elements (2 MiB) and
    // streams when the element count exceeds the cache size in 8-byte units.
    {-1, 0, 262144, 1, false, 0, 1, 3, true, false},
    // BytesHalf: same-type maps of one or two images (absolute value, square, root, sums and
    // differences): traffic up to 512 KiB never streams; above it they stream once the traffic
    // reaches half the largest cache, where the destination's lines only crowd out the sources'
    // (measured on 1920x1080 images: 16-bit ones, 12 MB, gain nothing; three-channel 8u, 18 MB,
    // and 32f, 24 MB, gain).
    {-1, 0, 0x80000, 0, false, 0, 0, 1, false, false},
    // Fill1 .. Fill8: fills of one value or pixel, counted in units of 1, 2, 4 or 8 bytes (the
    // element, or the whole pixel of four 8- or 16-bit channels): a fill reads nothing, so up to
    // 6 MiB it stays in the caches and asks nothing; a row length and row count with 32
    // significant bits together are far beyond any cache.
    fill_rule(0), fill_rule(1), fill_rule(2), fill_rule(3),
    // Planar: splits of pixels into planes and joins of planes into pixels read and write every
    // byte once, through up to five streams at once; traffic up to 4 MiB stays in the caches and
    // asks nothing; above, they stream once read plus written bytes reach a quarter of the largest
    // cache (measured on 1920x1080 images: four 8u planes, 17 MB of traffic, and three 16u or 32f
    // planes, 25 and 50 MB, are faster streamed; a 320x240 image, at most 2.5 MB, is not).
    {-1, 0, 0x400000, 0, false, 0, 0, 2, false, true},
};

// Decides for a call of `elems` elements whose destination rows hold `row_elems` elements.
bool streams(Stream rule, s64 elems, s64 row_elems, int src_bytes, int dst_bytes);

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
