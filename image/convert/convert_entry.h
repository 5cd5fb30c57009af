// The frame shared by the conversion entries: argument checks in their order, 64-bit row sizes and
// folding of contiguous images into one row. Non-temporal stores follow the engine's table.
#pragma once

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "vector/convert/convert1d.h"
#include "zotcore/zotcore.h"

namespace zot::cvt {

// The checks of an entry in the order its row of the family table states (Chk, the engine's
// Checks<...>): the source and destination pointers and steps, C elements a pixel of elem_bytes
// for the row check (the bytes of the wider of the two types, or of the source for the forms
// that size their rows by it).
template <class Chk, int C = 1>
inline StatusCode check(const void* s, int ss, const void* d, int ds, ImageSize r, s64 elem_bytes) {
    return Chk::run({r, C, elem_bytes, {s, d}, {ss, ds}});
}

// How far ahead the conversions of bytes ask for their destination's lines (walk::WriteAhead, in
// calls whose traffic leaves the second-level cache; 0: never): in the AVX-512 build, bytes into
// floats or 16-bit integers, a destination four or two times its source. At 1920x1080 from the
// last-level cache, in seven rounds of turns: 8u to 16u took 47-49 us a call instead of 49-55
// (better in each round), 8u to 32f 79-86 instead of 78-97 (0.85-0.88 of the time while other
// cores kept the cache busy, up to 1.03 on a quieter machine). Scale and ScaleC from 8u to 32f,
// whose steps compute more, lost in four rounds of seven (up to 1.07 of the time) and do not ask.
// 1024 and 4096 bytes ahead did no better, one request per two lines worse; narrowing 32f to 16s
// and 8u took 1.08 times as long with requests.
template <class S, class D>
constexpr int kWidenAheadOf = !kEmulated && sizeof(S) == 1 && std::is_integral_v<S> &&
                                      (std::is_same_v<D, f32> || (std::is_integral_v<D> && sizeof(D) == 2))
                                  ? 2048
                                  : 0;

// A walk over an image: element count per row, rows, and the byte steps; contiguous images
// become one row when the element count stays below 2^31 - 1.
struct Walk {
    s64 n, h, ss, ds;
};
template <class S, class D>
inline Walk walk(s64 n, s64 h, int ss, int ds) {
    Walk w{n, h, ss, ds};
    if (s64(ss) == n * s64(sizeof(S)) && s64(ds) == n * s64(sizeof(D)) && n * h < kMax31) {
        w.n = n * h;
        w.h = 1;
    }
    return w;
}

// Rows of an image with byte steps (contiguous images walked as one row), fenced when streamed.
template <class S, class D, class Op>
inline void run_image(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const Op& op,
                      __mmask16 keep = 0xFFFF, bool nt = false) {
    const engine::Region r{n, h};
    if constexpr (IsEngineOp<Op>::value) engine::run_image(op, d, ds, r, keep != 0xFFFF, nt, engine::Src<S>{s, ss});
    else engine::run_image(Lanes16<S, D, Op>{op}, d, ds, r, keep != 0xFFFF, nt, engine::Src<S>{s, ss});
}

#if ZOT_EMULATED_AVX512
// An element operation on 16 lanes (op(p, mask), 32-bit lanes saturated to the 8-bit or 16-bit D
// when stored) run as steps of 64 bytes of D: a masked step as the engine runs it (the groups of
// 16 and pack_groups), a whole step by the operation's own eight lanes at a time in 256-bit
// registers (op.eight(p): the same operations on elements p[0..7]), packed by pack_lanes8.
// A 32-bit float or signed integer D takes the operation's register as it is (no saturation is
// left to the store): a masked step op(p, mask), a whole step its halves op.eight(p), op.eight(p + 8).
// An operation with its own whole step (op.whole(p): the 64 bytes of results of the elements from p)
// gives it.
template <class Op, class = void>
struct HasWhole : std::false_type {};
template <class Op>
struct HasWhole<Op, std::void_t<decltype(&Op::whole)>> : std::true_type {};

template <class S, class D, class Op>
struct WholeSteps {
    using Dst = D;
    static constexpr int kBlock = int(64 / sizeof(D));
    static constexpr bool kQuietZeros = walk::QuietZeros<Op>::value;
    Op op;
    inline __attribute__((always_inline)) auto operator()(Mask<kBlock> m, const S* p) const {
        if constexpr (sizeof(D) == 4) {
            using R = decltype(op(p, __mmask16(0)));
            static_assert(std::is_same_v<D, f32> ? std::is_same_v<R, __m512> : std::is_same_v<D, s32> && std::is_same_v<R, __m512i>);
            if (m != all_lanes<kBlock>()) return op(p, __mmask16(m));
            return zot_emu::join<R>(op.eight(p), op.eight(p + 8));
        } else {
            return packed_step(m, p);
        }
    }
    inline __attribute__((always_inline)) __m512i packed_step(Mask<kBlock> m, const S* p) const {
        constexpr int G = kBlock / 16;
        if (m != all_lanes<kBlock>()) {
            __m512i w[G];
            for (int g = 0; g < G; ++g) w[g] = op(p + 16 * g, __mmask16(u64(m) >> (16 * g)));
            return engine::pack_groups<D>(w);
        }
        if constexpr (HasWhole<Op>::value) {
            return op.whole(p);
        } else {
            __m256i w[2 * G];
            for (int j = 0; j < 2 * G; ++j) w[j] = op.eight(p + 8 * j);
            return pack_lanes8<D>(w);
        }
    }
};
#endif

}  // namespace zot::cvt
