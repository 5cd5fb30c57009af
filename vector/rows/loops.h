// What the one-dimensional rows share: masks of the first lanes (the rows walk with
// walk::for_lanes of simd/row_walk.h) and the entries' first checks: the pointers (-8), then the
// length (-6, below 1).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "simd/row_walk.h"
#include "vector/kernels/kernel_helpers.h"
#include "zotip/types.h"

namespace zot::rows {

// The entries' first checks: -8 when a pointer is null, then -6 for a length below 1, else 0.
// Entries begin with `if (const StatusCode bad = check_len(len, p, q)) return bad;`.
template <class... P>
inline StatusCode check_len(int len, const P*... p) {
    if (((p == nullptr) || ...)) return StatusNullPointer;
    return len < 1 ? StatusBadSize : StatusOk;
}
namespace {

// The masks of the first n lanes of 16 and of 8, for n from 0 up (all beyond the width): the
// one-comparison first_n of the lane vocabulary, computed at every step of the row loops.
inline __mmask16 m16(int n) { return first_n<16>(n); }
inline __mmask8 m8(int n) { return first_n<8>(n); }

// The entry of a kernel that reports nothing: the checks, the kernel, success.
template <class S, class D, class... A, class... B>
inline StatusCode checked(void (*kernel)(const S*, D*, int, A...), const S* src, D* dst, int len, B... args) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    kernel(src, dst, len, args...);
    return StatusOk;
}

}  // namespace
}  // namespace zot::rows
