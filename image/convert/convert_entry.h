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

}  // namespace zot::cvt
