// Rotation kernels by 90 and 180 degrees: reversed row copies and transposes seen through
// turned pointers.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "image/orientation/rotate.h"

#include "image/orientation/orientation_kernels.h"

namespace zot::orient {
namespace {

// A pixel of n elements of e bytes as the flip kernels see it: N elements of E bytes, N 1 or 3.
template <int e, int n>
using RotRev = PixelRev<n == 4 ? 4 * e : e, n == 3 ? 3 : 1>;

template <int e, int n>
void rotate180(const void* src, void* dst, int rows, int count, int ss, int ds) {
    constexpr s64 P = s64(e) * n;
    if (rows < 1 || count < 1) return;
    const RotRev<e, n> pr;
    for (s64 i = 0; i < rows; ++i) {
        // Destination row i is the source row that ends at pSrc - i * srcStep, read backwards.
        const byte* last = row_at(cb(src), -s64(ss), i);
        flip_copy_row(pr, last - (count - 1) * P, row_at(wb(dst), ds, i), count, ~__mmask64(0), false);
    }
}

template <int e, int n>
void rotate90_block(const void* src, void* dst, int rows, int count, int stride, int ds, int adv) {
    constexpr s64 P = s64(e) * n;
    if (rows < 1 || count < 1) return;
    if (adv == 1) {
        transpose_block<int(P)>(cb(src), stride, wb(dst), ds, rows, count, false);
    } else if (adv == -1) {
        // Columns taken right to left: the transpose of the rectangle that starts rows - 1 pixels
        // to the left, written with the destination rows in reverse order (its bands from the last
        // one, so that the destination rows are filled toward higher addresses).
        transpose_block<int(P), true>(cb(src) - (rows - 1) * P, stride, wb(row_at(dst, ds, rows - 1)), -s64(ds),
                                rows, count, false);
    } else {
        for (s64 i = 0; i < rows; ++i) {
            byte* dr = row_at(wb(dst), ds, i);
            const byte* sp = cb(src) + i * adv * P;
            for (s64 j = 0; j < count; ++j) std::memcpy(dr + j * P, sp + j * stride, P);
        }
    }
}

template <int e, int n>
void rotate90(const void* src, void* dst, int rows, int count, int stride, int ds, int adv) {
    rotate90_block<e, n>(src, dst, rows, count, stride, ds, adv);
}

}  // namespace


template <class T, int C>
void half_turn(const T* pSrc, T* pDst, int rows, int count, int srcStep, int dstStep) {
    rotate180<int(sizeof(T)), C>(pSrc, pDst, rows, count, srcStep, dstStep);
}
template <class T, int C>
void quarter_turn(const T* pSrc, T* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) {
    rotate90<int(sizeof(T)), C>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance);
}
template <class T, int C>
void quarter_turn_block(const T* pSrc, T* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) {
    rotate90_block<int(sizeof(T)), C>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance);
}

#define ZOT_ROTATE_KERNELS(T, C)                                                    \
    template void half_turn<T, C>(const T*, T*, int, int, int, int);               \
    template void quarter_turn<T, C>(const T*, T*, int, int, int, int, int);       \
    template void quarter_turn_block<T, C>(const T*, T*, int, int, int, int, int);
ZOT_ROTATE_KERNELS(zot8u, 1)
ZOT_ROTATE_KERNELS(zot8u, 3)
ZOT_ROTATE_KERNELS(zot8u, 4)
ZOT_ROTATE_KERNELS(zot16u, 1)
ZOT_ROTATE_KERNELS(zot16u, 3)
ZOT_ROTATE_KERNELS(zot16u, 4)
ZOT_ROTATE_KERNELS(zot32f, 1)
ZOT_ROTATE_KERNELS(zot32f, 3)
ZOT_ROTATE_KERNELS(zot32f, 4)
ZOT_ROTATE_KERNELS(zot64f, 1)
ZOT_ROTATE_KERNELS(zot64f, 3)
ZOT_ROTATE_KERNELS(zot64f, 4)
#undef ZOT_ROTATE_KERNELS

}  // namespace zot::orient
