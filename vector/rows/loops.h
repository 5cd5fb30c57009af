// The row walk of the one-dimensional float kernels: masks of the first lanes and loops over
// 16-element pieces, so that every element of a vector goes through the same code; and the
// entries' first checks: the pointers (-8), then the length (-6, below 1).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "vector/kernels/lanes.h"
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

// Calls f(i, mask) for every 16-element piece of [0, n).
template <class F>
inline void each16(int n, F f) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        f(i, __mmask16(0xFFFF));
        f(i + 16, __mmask16(0xFFFF));
    }
    for (; i < n; i += 16) f(i, m16(n - i));
}

// As each16, with a first piece that brings the stores to dst onto 64-byte boundaries (only the
// order of the accesses changes, never a value).
template <class F>
inline void each16_to(const void* dst, int n, F f) {
    const auto a = reinterpret_cast<std::uintptr_t>(dst);
    int head = (a & 3) ? 0 : int(((64 - (a & 63)) & 63) >> 2);
    if (n < 64) head = 0;
    if (head) f(0, m16(head));
    each16(n - head, [&](int i, __mmask16 k) { f(i + head, k); });
}

// The entry of a kernel that reports nothing: the checks, the kernel, success.
template <class S, class D, class... A, class... B>
inline StatusCode checked(void (*kernel)(const S*, D*, int, A...), const S* src, D* dst, int len, B... args) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    kernel(src, dst, len, args...);
    return StatusOk;
}

}  // namespace
}  // namespace zot::rows
