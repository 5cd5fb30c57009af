// The row walks every vector kernel runs on: `for_lanes`, which calls a step for each group of L
// elements of a run with the mask of the lanes inside it, and `run_row`, the element-wise row of
// an operation that maps one or more sources (or a per-channel constant) to a destination.
//
// An operation Op of run_row describes one step of Op::kBlock elements:
//   using Dst = ...;                              the destination element
//   static constexpr int kBlock;                  elements per step: 64 bytes of the widest element
//                                                 (16 for operations on 32-bit lanes)
//   static constexpr bool kWide32 = ...;          optional: the step returns 32-bit integer lanes of
//                                                 16 elements that the walk saturates to Dst
//   static constexpr int kWriteAhead = ...;       optional: bytes ahead of a step's destination whose
//                                                 lines the walk asks for in large calls (WriteAhead)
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

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::walk {

// --- The lane walk -------------------------------------------------------------------------------

// Calls f(i, mask) for i = 0, L, 2L, ... below n with the mask of the lanes inside the run: whole
// groups first, then one group under the mask of the remaining lanes, so that every element goes
// through the same code. `Unroll` whole groups are handed out per turn of the loop.
template <int L, int Unroll = 1, class F>
inline __attribute__((always_inline)) void for_lanes(s64 n, F&& f) {
    s64 i = 0;
    if constexpr (Unroll > 1) {
        for (; i + Unroll * L <= n; i += Unroll * L)
            for (int u = 0; u < Unroll; ++u) f(i + u * L, all_lanes<L>());
    }
    for (; i + L <= n; i += L) f(i, all_lanes<L>());
    if (i < n) f(i, first_n<L>(n - i));
}

// As for_lanes over elements of 64 / L bytes, with a first group that brings the stores to dst
// onto 64-byte boundaries when the run holds four groups or more and dst is aligned to its
// element (only the order of the accesses changes, never a value).
template <int L, int Unroll = 1, class F>
inline __attribute__((always_inline)) void for_lanes_to(const void* dst, s64 n, F&& f) {
    constexpr std::uintptr_t kElem = 64 / L;
    const auto a = reinterpret_cast<std::uintptr_t>(dst);
    s64 head = (a % kElem) ? 0 : s64(((64 - (a & 63)) & 63) / kElem);
    if (n < 4 * L) head = 0;
    if (head) f(s64(0), first_n<L>(head));
    for_lanes<L, Unroll>(n - head, [&](s64 i, Mask<L> m) __attribute__((always_inline)) { f(i + head, m); });
}

// As for_lanes, for a run whose whole groups may be written with non-temporal stores: f(i, mask,
// stream). With `nt` and a destination (dst_bytes bytes per element of the walk) that can reach a
// 64-byte boundary, masked groups first bring it there, the whole groups of the body are handed
// out with stream = true and the masked rest after them; the walk fences at the end, unless
// `fence` is false: then its caller fences once after the last of several walks (the rows of an
// image: a fence at the end of each 7.5 KB row of a 1920x1080 image's magnitudes took a quarter of
// their time). Otherwise it is for_lanes with stream = false. Every element goes through the same
// arithmetic; only the store instruction differs.
template <int L, class F>
inline __attribute__((always_inline)) void for_lanes_stream(s64 n, const void* dst, s64 dst_bytes, bool nt, F&& f,
                                                            bool fence = true) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(dst);
    s64 head = s64((64 - (a & 63)) & 63);
    if (!nt || head % dst_bytes != 0) {  // not streamed, or dst never reaches a 64-byte boundary
        for_lanes<L>(n, [&](s64 i, Mask<L> m) __attribute__((always_inline)) { f(i, m, false); });
        return;
    }
    head /= dst_bytes;
    s64 i = 0;
    while (head > 0 && i < n) {
        const s64 k = head < L ? head : L;
        const s64 r = k < n - i ? k : n - i;
        f(i, first_lanes<L>(r), false);
        i += r;
        head -= r;
    }
    for (; i + L <= n; i += L) f(i, all_lanes<L>(), true);
    if (i < n) f(i, first_lanes<L>(n - i), false);
    if (fence) _mm_sfence();
}

// --- Results -------------------------------------------------------------------------------------

// 64 bytes of 8-bit or 16-bit results from four or two groups of 16 32-bit lanes: the saturating
// packs give the values of narrow_sat, the permutation restores the element order.
template <class D>
inline __attribute__((always_inline)) __m512i pack_groups(const __m512i* w) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build packs each group's two 256-bit halves together, so that one permute a
    // 256-bit register puts the elements in order (pack_lanes8): the same bytes as the 512-bit
    // packs and permutation, which take several permutes and blends there.
    constexpr int G = int(64 / sizeof(D)) / 16;
    __m256i h[2 * G];
    for (int g = 0; g < G; ++g) {
        h[2 * g] = zot_emu::half<__m256i>(w[g], 0);
        h[2 * g + 1] = zot_emu::half<__m256i>(w[g], 1);
    }
    return pack_lanes8<D>(h);
#else
    if constexpr (sizeof(D) == 1) {
        const __m512i a = _mm512_packs_epi32(w[0], w[1]), b = _mm512_packs_epi32(w[2], w[3]);
        const __m512i c = std::is_signed_v<D> ? _mm512_packs_epi16(a, b) : _mm512_packus_epi16(a, b);
        return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), c);
    } else {
        const __m512i a = std::is_signed_v<D> ? _mm512_packs_epi32(w[0], w[1]) : _mm512_packus_epi32(w[0], w[1]);
        return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), a);
    }
#endif
}

// Trait<Op>::value: the operation's optional flag `member`, false where Op declares none.
#define ZOT_OP_FLAG(Trait, member)                                               \
    template <class Op, class = void>                                            \
    struct Trait : std::false_type {};                                           \
    template <class Op>                                                          \
    struct Trait<Op, std::enable_if_t<Op::member>> : std::true_type {};

ZOT_OP_FLAG(IsWide32, kWide32)

// How far ahead of a whole step's destination its lines are asked for, to be written: the
// operation's optional kWriteAhead bytes (0 where it declares none). A step waits for its
// destination's lines before it can store; asked for early, lines held by the last-level cache
// are there when the stores come. The image walk asks only in calls whose traffic leaves the
// second-level cache (engine::run_image), where it runs the operation as WritingAhead; from that
// cache the requests only cost. Only the time changes, never a value; the address is formed as
// an integer, as it may lie past the row. The sources' lines are never asked for: a 1920x1080
// 16-bit sum (12.4 MB a call, held by the last-level cache) took 1.05 to 1.12 times as long with
// requests for both sources 0.5 to 32 KB ahead, into any level. Without them the call already
// runs at the rate that cache gives one core (some 125 GB/s, as every loop shape tried: 256- or
// 512-bit, one to four steps a turn), about 30 lines in flight at 15 ns.
template <class Op, class = void>
struct WriteAhead : std::integral_constant<int, 0> {};
template <class Op>
struct WriteAhead<Op, std::void_t<decltype(Op::kWriteAhead)>> : std::integral_constant<int, Op::kWriteAhead> {};
ZOT_OP_FLAG(AsksAhead, kAsksAhead)
template <class Op>
struct WritingAhead : Op {
    static constexpr bool kAsksAhead = true;
};

template <int... L>
inline __attribute__((always_inline)) void ask_lines_to_write(std::uintptr_t a, std::integer_sequence<int, L...>) {
    (ask_line_to_write<64 * L>(a), ...);
}
template <int Ahead, int Bytes>
inline __attribute__((always_inline)) void ask_to_write(const void* p) {
    ask_lines_to_write(reinterpret_cast<std::uintptr_t>(p) + Ahead, std::make_integer_sequence<int, (Bytes + 63) / 64>{});
}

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

// A per-channel constant as an argument: the walk hands the operation the register that holds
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

// The result of one step: the operation under mask m at element i (register k of the row).
template <class Op, class... A>
inline __attribute__((always_inline)) auto step_value(const Op& op, s64 i, s64 k, Mask<step_of<Op>()> m,
                                                      const A&... a) {
    using D = typename Op::Dst;
    if constexpr (IsWide32<Op>::value && sizeof(D) <= 2) {
        constexpr int G = int(64 / sizeof(D)) / 16;
        __m512i w[G];
        for (int g = 0; g < G; ++g) w[g] = op(__mmask16(u64(m) >> (16 * g)), arg_at(a, i + 16 * g, k)...);
        return pack_groups<D>(w);
    } else if constexpr (IsWide32<Op>::value) {
        return narrow_sat<D, 32>(op(m, arg_at(a, i, k)...));
    } else {
        return op(m, arg_at(a, i, k)...);
    }
}

// One step, stored under its mask.
template <Store St, class Op, class... A>
inline __attribute__((always_inline)) void step(const Op& op, typename Op::Dst* d, s64 i, s64 k,
                                                Mask<step_of<Op>()> m, const A&... a) {
    store_step<St, typename Op::Dst>(d + i, m, step_value(op, i, k, m, a...));
}

// --- Masked steps --------------------------------------------------------------------------------

// A step that holds fewer elements of the row than its lanes (the row's last step, a row shorter
// than a step, the masked steps that bring a destination to a 64-byte boundary) computes each
// lane past those elements as a copy of a lane of the row that the step computes: the sources'
// values and the constants of that lane, so that no lane raises a flag that no stored element
// raises (a lane of zeros gave 0 x inf, 0 x m + a rounded, a denormal compared with 0). Lane j
// copies lane j mod 4 when the step holds four elements or more (pixels of four elements, whose
// operations may read their pixel's other lanes, stay whole), else the first stored lane. The
// sources' part of the step is copied to the stack with those lanes filled (every load before the
// step's store, as in place takes it), the constants' registers of the step are taken with them
// filled, and the operation runs on the copies; the step stores the row's lanes alone. Lanes of
// the row stay as the body computes them: the alpha lanes of a row that keeps alpha are left out.
// Two kinds of operation keep the plain masked step (lanes past the row loaded as zeros, the
// cost of a whole step): those that say so (kPlainMaskedStep: an operation that reads elements of
// the neighbouring steps), and those whose lanes of zeros raise no flag in any mode, whatever
// their constants and members (kQuietZeros): integer arithmetic, and float sums, differences,
// products, minima, maxima and conversions whose every operand in such a lane is 0 or a finite
// normal value met only by a product (0 + 0, 0 x 0, 0 x 2^k and 0 converted are exact, and 0 is
// no denormal). An operand that is a constant (0 x inf, 0 + a denormal flushed), or a rounding of
// 0 x m + a, is not quiet. In the AVX-512 build a third kind takes the plain masked step and makes
// the copies itself: operations without constant arguments, in rows that store every lane, that
// read each source as one register of a step by load_row_lanes (kRowLanesLoaded, simd/lanes.h),
// whose lanes past the row are those copies, filled in registers (the portable build, where a
// mask register takes several instructions a use, copies them through memory for those too).
ZOT_OP_FLAG(PlainMaskedStep, kPlainMaskedStep)
ZOT_OP_FLAG(QuietZeros, kQuietZeros)
ZOT_OP_FLAG(RowLanesLoaded, kRowLanesLoaded)
template <class Op>
constexpr bool plain_masked() {
#ifdef ZOT_EMULATED_AVX512
    return PlainMaskedStep<Op>::value || QuietZeros<Op>::value;
#else
    return PlainMaskedStep<Op>::value || QuietZeros<Op>::value || RowLanesLoaded<Op>::value;
#endif
}

// The elements a source argument reads: kUnit elements of E for each lane of a step, from at(a, i)
// for the step at element i.
template <class A>
struct SourceOf {
    static constexpr bool kSource = false;
};
template <class S>
struct SourceOf<const S*> {
    static constexpr bool kSource = true;
    using E = S;
    static constexpr int kUnit = 1;
    static const S* at(const S* p, s64 i) { return p + i; }
};

// A source's copy of the step at element i0 (Bytes bytes, whole registers).
template <class S, int U, int Bytes>
struct SpareSrc {
    alignas(64) u8 b[Bytes];
    s64 i0;
};
template <class S, int U, int Bytes>
inline const S* arg_at(const SpareSrc<S, U, Bytes>& s, s64 i, s64) {
    return reinterpret_cast<const S*>(s.b) + (i - s.i0) * U;
}
// A constant's registers of the step at element i0, one per group of kGroup elements (per step
// but for kWide32 steps into narrow elements), or NR of them per group for a span.
template <class T, int G, int kGroup>
struct SpareConst {
    Vec<T> v[G];
    s64 i0;
};
template <class T, int G, int kGroup>
inline const Vec<T>& arg_at(const SpareConst<T, G, kGroup>& c, s64 i, s64) { return c.v[(i - c.i0) / kGroup]; }
template <class T, int NR>
struct SpareSpanAt {
    const Vec<T>* v;
    const Vec<T>& reg(int j) const { return v[j]; }
};
template <class T, int G, int kGroup, int NR>
struct SpareSpan {
    Vec<T> v[G][NR];
    s64 i0;
};
template <class T, int G, int kGroup, int NR>
inline SpareSpanAt<T, NR> arg_at(const SpareSpan<T, G, kGroup, NR>& c, s64 i, s64) {
    return {c.v[(i - c.i0) / kGroup]};
}

// The element type of a constant argument, of one register a step (Const) or a span of them.
template <class A>
struct ConstOf {
    static constexpr bool kOne = false, kSpan = false;
};
template <class V, int C>
struct ConstOf<Const<V, C>> {
    using T = V;
    static constexpr bool kOne = true, kSpan = false;
};
template <class V, int C>
struct ConstOf<ConstSpan<V, C>> {
    using T = V;
    static constexpr bool kOne = false, kSpan = true;
};

// Elements per call of the operation within a step (calls per step: S / group_of).
template <class Op>
constexpr int group_of() {
    return IsWide32<Op>::value && sizeof(typename Op::Dst) <= 2 ? 16 : step_of<Op>();
}

// Argument a of the step at element i (register k) whose first r elements are the row's, its lanes
// past them copies: with Q = 4 (r >= 4) lane j takes lane j mod 4, so that four-element pixels
// stay whole pixels of the row, with Q = 1 lane f; a source of a pixel per lane takes pixel 0.
template <class Op, int Q, class A>
inline __attribute__((always_inline)) decltype(auto) spare_arg(const A& a, s64 i, s64 k, s64 r, int f) {
    constexpr int S = step_of<Op>(), kGroup = group_of<Op>(), G = S / kGroup;
    if constexpr (SourceOf<A>::kSource) {
        using SO = SourceOf<A>;
        using E = typename SO::E;
        constexpr int U = (SO::kUnit == 1 ? Q : SO::kUnit) * int(sizeof(E)), W = sizeof(E) >= 8 ? 8 : int(sizeof(E));
        constexpr int Bytes = (S * SO::kUnit * int(sizeof(E)) + 63) / 64 * 64;
        SpareSrc<E, SO::kUnit, Bytes> o;
        o.i0 = i;
        load_repeating<W, U, Bytes / 64>(o.b, SO::at(a, i), r * (SO::kUnit * int(sizeof(E)) / W), f);
        return o;
    } else if constexpr (IsConst<A>::value && (PixelOf<A>::value == 1 || (Q == 4 && PixelOf<A>::value == 4))) {
        return a;  // every lane alike, or lane j of the channel of lane j mod 4
    } else if constexpr (ConstOf<A>::kOne) {
        using T = typename ConstOf<A>::T;
        static_assert(kLanes<T> >= kGroup);
        SpareConst<T, G, kGroup> o;
        o.i0 = i;
        const Vec<T>& c0 = arg_at(a, i, k);
        for (int g = 0; g < G; ++g)
            o.v[g] = lanes_from_first<T, Q>(arg_at(a, i + g * kGroup, k), MaskT<T>(~u64(first_lanes<kLanes<T>>(r - g * kGroup))), c0);
        return o;
    } else {
        static_assert(ConstOf<A>::kSpan, "an argument the masked steps do not know");
        using T = typename ConstOf<A>::T;
        constexpr int NR = (kGroup + kLanes<T> - 1) / kLanes<T>;
        SpareSpan<T, G, kGroup, NR> o;
        o.i0 = i;
        const Vec<T>& c0 = arg_at(a, i, k).reg(0);
        for (int g = 0; g < G; ++g) {
            const auto at = arg_at(a, i + g * kGroup, k);
            for (int j = 0; j < NR; ++j)
                o.v[g][j] = lanes_from_first<T, Q>(at.reg(j), MaskT<T>(~u64(first_lanes<kLanes<T>>(r - g * kGroup - j * kLanes<T>))), c0);
        }
        return o;
    }
}

// The step at element i (register k) of r elements of the row (1 <= r <= S), of which the lanes of
// `body` are computed and stored (all, or the colour lanes of a row that keeps alpha): put(m, v)
// takes the result v and the mask m of the lanes to store. A step with no lane to store is not
// computed.
template <class Op, class P, class... A>
inline __attribute__((always_inline)) void masked_step(const Op& op, s64 i, s64 k, s64 r, Mask<step_of<Op>()> body,
                                                       P&& put, const A&... a) {
    constexpr int S = step_of<Op>();
    const Mask<S> m = Mask<S>(first_n<S>(r) & body);
    if constexpr (plain_masked<Op>()) {
        put(m, step_value(op, i, k, m, a...));
    } else {
        if (r >= S) return put(m, step_value(op, i, k, m, a...));
        if (r >= 4) {
            // Lanes past the row repeat the step's first four: their alpha lanes stay out as the
            // body leaves them.
            put(m, step_value(op, i, k, body, spare_arg<Op, 4>(a, i, k, r, 0)...));
        } else if (m) {
            const Mask<S> cm = Mask<S>(body | ~first_n<S>(r));
            put(m, step_value(op, i, k, cm, spare_arg<Op, 1>(a, i, k, r, int(_tzcnt_u64(u64(m))))...));
        }
    }
}

// A masked step stored under its mask. Operations that keep the plain masked step take it as
// the whole steps do, one step stored under the mask of the row's lanes: a plain step costs what
// a whole step costs.
template <class Op, class... A>
inline __attribute__((always_inline)) void masked_store(const Op& op, typename Op::Dst* d, s64 i, s64 k, s64 r,
                                                        Mask<step_of<Op>()> body, const A&... a) {
    using D = typename Op::Dst;
    constexpr int S = step_of<Op>();
    if constexpr (plain_masked<Op>()) {
        step<Store::Masked>(op, d, i, k, Mask<S>(first_n<S>(r) & body), a...);
    } else {
        masked_step(
            op, i, k, r, body,
            [&](Mask<S> m, const auto& v) __attribute__((always_inline)) { store_step<Store::Masked, D>(d + i, m, v); },
            a...);
    }
}

// --- Whole cycles of a three-channel constant ------------------------------------------------------

// A register of a three-channel constant held by value for the steps of one place in the cycle.
template <class T>
struct HeldReg {
    Vec<T> v;
};
template <class T>
inline const Vec<T>& arg_at(const HeldReg<T>& h, s64, s64) { return h.v; }

// Argument a for the steps whose constant register is register J of its cycle: a source as it is,
// a three-channel constant as that register.
template <int J, class A>
inline A reg_of(const A& a) { return a; }
template <int J, class T, int C>
inline auto reg_of(const Const<T, C>& c) {
    if constexpr (ChannelConst<T, C>::kCycle == 1) return c;
    else return HeldReg<T>{c.c->v[J]};
}

template <class A>
struct CycledArg : std::true_type {};  // a source
template <class T, int C>
struct CycledArg<Const<T, C>> : std::bool_constant<std::is_integral_v<T>> {};
template <class T, int C>
struct CycledArg<ConstSpan<T, C>> : std::false_type {};
template <class A>
struct IntegralSource : std::true_type {};
template <class S>
struct IntegralSource<const S*> : std::is_integral<S> {};
template <class A, int S>
constexpr bool one_register_a_step() {
    if constexpr (IsConst<A>::value) return kLanes<typename ConstOf<A>::T> == S;
    else return true;
}

// Whether a row's whole steps go in cycles of three with the constant's registers held by value:
// the AVX-512 build, an integer operation of one constant register a step, with a three-channel
// constant among its arguments. The register of a step then follows from its place in the cycle
// (no k mod 3 a step), and what the operation derives from the register alone (the counts of the
// even and odd bytes of a shift) is formed once per row instead of at every step: 8u shifts by
// three counts took 2.3 us on a 256x256 image, the complement of the same bytes 1.6. Integers
// only: the same instructions on the same lanes give the same bits in any order.
template <class Op, class... A>
constexpr bool cycled() {
    using D = typename Op::Dst;
    constexpr int S = step_of<Op>();
    if constexpr (kEmulated || IsWide32<Op>::value || !std::is_integral_v<D>) return false;
    else
        return ((IsPhased<A>::value && IsConst<A>::value) || ...) && (CycledArg<A>::value && ...) &&
               (IntegralSource<A>::value && ...) && (one_register_a_step<A, S>() && ...);
}

// The whole cycles of three steps of a row from element i (register k), i at a cycle's start;
// i and k are left at the first step after them.
template <class Op, class... A>
inline __attribute__((always_inline)) void cycled_steps(const Op& op, typename Op::Dst* d, s64& i, s64& k, s64 n,
                                                        const A&... a) {
    constexpr int S = step_of<Op>();
    constexpr Mask<S> all = all_lanes<S>();
    const auto g0 = std::make_tuple(reg_of<0>(a)...);
    const auto g1 = std::make_tuple(reg_of<1>(a)...);
    const auto g2 = std::make_tuple(reg_of<2>(a)...);
    for (; i + 3 * S <= n; i += 3 * S, k += 3) {
        std::apply([&](const auto&... x) __attribute__((always_inline)) { step<Store::Full>(op, d, i, k, all, x...); }, g0);
        std::apply([&](const auto&... x) __attribute__((always_inline)) { step<Store::Full>(op, d, i + S, k + 1, all, x...); }, g1);
        std::apply([&](const auto&... x) __attribute__((always_inline)) { step<Store::Full>(op, d, i + 2 * S, k + 2, all, x...); }, g2);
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
                masked_store(op, d, i, 0, head - i, ac4_keep_at<S>(int(i % 4)), a...);
                i += head - i < S ? head - i : S;
            }
            keep = ac4_keep_at<S>(int(head % 4));
        }
        for (; i + S <= n; i += S, ++k) step<Store::Masked>(op, d, i, k, keep, a...);
        if (i < n) masked_store(op, d, i, k, n - i, keep, a...);
        return;
    }
    if (!kPhased && nt && reinterpret_cast<std::uintptr_t>(d) % sizeof(D) == 0) {
        s64 head = s64((64 - reinterpret_cast<std::uintptr_t>(d) % 64) % 64 / sizeof(D));
        if (head > n) head = n;
        if (head % kPixel == 0) {
            while (i < head) {
                masked_store(op, d, i, k, head - i, all, a...);
                i += head - i < S ? head - i : S;
            }
            for (; i + S <= n; i += S) step<Store::Stream>(op, d, i, k, all, a...);
        }
    }
    // (a phased constant never streams: here i and k are 0, the start of a cycle)
    if constexpr (cycled<Op, A...>()) cycled_steps(op, d, i, k, n, a...);
    // Four whole steps a turn. One a turn left the plain rows level and took up to 1.1 times as
    // long on rows of more arithmetic (the rounding sums), in the portable build up to twice as
    // long; eight a turn took 1.8 times as long on 32f comparisons at 256x256.
    if constexpr (AsksAhead<Op>::value) {
#pragma GCC unroll 4
        for (; i + S <= n; i += S, ++k) {
            ask_to_write<WriteAhead<Op>::value, S * int(sizeof(D))>(d + i);
            step<Store::Full>(op, d, i, k, all, a...);
        }
    }
#pragma GCC unroll 4
    for (; i + S <= n; i += S, ++k) step<Store::Full>(op, d, i, k, all, a...);
    if (i < n) masked_store(op, d, i, k, n - i, all, a...);
}

}  // namespace zot::walk
