// The frame shared by the conversion entries: argument checks in their order, 64-bit row sizes and
// folding of contiguous images into one row. Non-temporal stores follow the engine's table.
#pragma once

#include "core/impl.h"
#include "image/engine/engine.h"
#include "vector/convert/convert1d.h"
#include "zotcore/zotcore.h"

namespace zot::cvt {

// The checks of an entry, returning at the first failure: pointers, size, then steps (forms that
// test them). Row element counts and byte counts are 64-bit; a row that does not fit in 31 bits
// is refused.
inline StatusCode check(const void* s, const void* d, ImageSize r) {
    if (!s || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    return StatusOk;
}
inline StatusCode check(const void* s, int ss, const void* d, int ds, ImageSize r, bool steps) {
    if (StatusCode st = check(s, d, r)) return st;
    if (steps && (ss < 1 || ds < 1)) return StatusBadStep;
    return StatusOk;
}
inline bool row_fits(s64 elems, s64 elem_size) { return fits31(elems * elem_size); }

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
