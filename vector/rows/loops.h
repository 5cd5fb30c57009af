// What the one-dimensional rows share: masks of the first lanes (the rows walk with
// walk::for_lanes of simd/row_walk.h) and the entries' first checks: the pointers (-8), then the
// length (-6, below 1).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "simd/row_walk.h"
#include "vector/kernels/kernel_helpers.h"
#include "zotip/types.h"

#define ZOT_CHECK1(p) \
    if (!(p)) return StatusNullPointer; \
    if (len < 1) return StatusBadSize
#define ZOT_CHECK2(p, q) \
    if (!(p) || !(q)) return StatusNullPointer; \
    if (len < 1) return StatusBadSize
#define ZOT_CHECK3(p, q, r) \
    if (!(p) || !(q) || !(r)) return StatusNullPointer; \
    if (len < 1) return StatusBadSize

namespace zot::rows {
namespace {

// The masks of the first n lanes of 16 and of 8, for n from 0 up (all beyond the width): the
// one-comparison first_n of the lane vocabulary, computed at every step of the row loops.
inline __mmask16 m16(int n) { return first_n<16>(n); }
inline __mmask8 m8(int n) { return first_n<8>(n); }

// The entry of a kernel that reports nothing: the checks, the kernel, success.
template <class S, class D, class... A, class... B>
inline StatusCode checked(void (*kernel)(const S*, D*, int, A...), const S* src, D* dst, int len, B... args) {
    ZOT_CHECK2(src, dst);
    kernel(src, dst, len, args...);
    return StatusOk;
}

}  // namespace
}  // namespace zot::rows
