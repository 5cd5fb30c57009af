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
    constexpr int S = n == 1 ? 32 : 16;
    constexpr s64 P = s64(e) * n;
    int done = 0;
    for (; done <= count - S; done += S)
        rotate90_block<e, n>(cb(src) + s64(done) * stride, wb(dst) + done * P, rows, S, stride, ds, adv);
    if (done != count)
        rotate90_block<e, n>(cb(src) + s64(done) * stride, wb(dst) + done * P, rows, count - done, stride, ds, adv);
}

}  // namespace
}  // namespace zot::orient

using zot::orient::rotate180;
using zot::orient::rotate90;
using zot::orient::rotate90_block;

void q5_ownpi_Rotate180_8_C1R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<1, 1>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_8_C1R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<1, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_8_C1R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<1, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_8_C3R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<1, 3>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_8_C3R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<1, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_8_C3R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<1, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_8_C4R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<1, 4>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_8_C4R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<1, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_8_C4R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<1, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_16_C1R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<2, 1>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_16_C1R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<2, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_16_C1R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<2, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_16_C3R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<2, 3>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_16_C3R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<2, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_16_C3R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<2, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_16_C4R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<2, 4>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_16_C4R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<2, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_16_C4R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<2, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_32_C1R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<4, 1>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_32_C1R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<4, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_32_C1R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<4, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_32_C3R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<4, 3>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_32_C3R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<4, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_32_C3R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<4, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_32_C4R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<4, 4>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_32_C4R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<4, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_32_C4R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<4, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_64_C1R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<8, 1>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_64_C1R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<8, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_64_C1R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<8, 1>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_64_C3R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<8, 3>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_64_C3R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<8, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_64_C3R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<8, 3>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate180_64_C4R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStep, int dstStep) { rotate180<8, 4>(pSrc, pDst, rows, count, srcStep, dstStep); }
void q5_ownpi_Rotate90_64_C4R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90<8, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
void q5_ownpi_Rotate90_B_64_C4R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance) { rotate90_block<8, 4>(pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance); }
