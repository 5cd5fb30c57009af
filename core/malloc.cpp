// Image allocators: rows padded to a multiple of 64 bytes, memory from the core library.
#include <cstdint>

#include "core/impl.h"
#include "zotcore.h"

namespace {

template <class T, int Channels>
T* alloc32(int width, int height, int* pStep) {
    if (!pStep) return nullptr;
    if (width < 1 || height < 1) {
        *pStep = 0;
        return nullptr;
    }
    const std::int64_t row = std::int64_t(width) * std::int64_t(sizeof(T) * Channels);
    if (row > 0x7FFFFFFF) {
        *pStep = 0;
        return nullptr;
    }
    // A row of 2^31 - 63 ... 2^31 - 1 bytes rounds up to 2^31, written as 0x80000000 and refused
    // below by the byte count.
    *pStep = static_cast<int>(static_cast<std::uint32_t>((row + 63) & ~std::int64_t(63)));
    const std::int64_t bytes = std::int64_t(*pStep) * height;
    if (bytes < 0 || bytes > 0x7FFFFFFF) return nullptr;
    return static_cast<T*>(zotMalloc(static_cast<int>(bytes)));
}

template <class T, int Channels>
T* alloc64(zot64s width, zot64s height, zot64s* pStep) {
    if (!pStep) return nullptr;
    if (width < 1 || height < 1) {
        *pStep = 0;
        return nullptr;
    }
    std::int64_t row, step, bytes;
    if (__builtin_mul_overflow(width, std::int64_t(sizeof(T) * Channels), &row) ||
        __builtin_add_overflow(row, std::int64_t(63), &step)) {
        *pStep = 0;
        return nullptr;
    }
    step &= ~std::int64_t(63);
    *pStep = step;
    if (__builtin_mul_overflow(step, height, &bytes)) return nullptr;
    return static_cast<T*>(zotMalloc_L(bytes));
}

}  // namespace

// clang-format off
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C1)(int w, int h, int* s) { return alloc32<zot8u, 1>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot8u, 1>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C2)(int w, int h, int* s) { return alloc32<zot8u, 2>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot8u, 2>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C3)(int w, int h, int* s) { return alloc32<zot8u, 3>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot8u, 3>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C4)(int w, int h, int* s) { return alloc32<zot8u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot8u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_AC4)(int w, int h, int* s) { return alloc32<zot8u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot8u*, zotiMalloc_8u_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot8u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C1)(int w, int h, int* s) { return alloc32<zot16u, 1>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16u, 1>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C2)(int w, int h, int* s) { return alloc32<zot16u, 2>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16u, 2>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C3)(int w, int h, int* s) { return alloc32<zot16u, 3>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16u, 3>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C4)(int w, int h, int* s) { return alloc32<zot16u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_AC4)(int w, int h, int* s) { return alloc32<zot16u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16u*, zotiMalloc_16u_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16u, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C1)(int w, int h, int* s) { return alloc32<zot16s, 1>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16s, 1>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C2)(int w, int h, int* s) { return alloc32<zot16s, 2>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16s, 2>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C3)(int w, int h, int* s) { return alloc32<zot16s, 3>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16s, 3>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C4)(int w, int h, int* s) { return alloc32<zot16s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_AC4)(int w, int h, int* s) { return alloc32<zot16s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot16s*, zotiMalloc_16s_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot16s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C1)(int w, int h, int* s) { return alloc32<zot32s, 1>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32s, 1>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C2)(int w, int h, int* s) { return alloc32<zot32s, 2>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32s, 2>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C3)(int w, int h, int* s) { return alloc32<zot32s, 3>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32s, 3>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C4)(int w, int h, int* s) { return alloc32<zot32s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_AC4)(int w, int h, int* s) { return alloc32<zot32s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32s*, zotiMalloc_32s_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32s, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C1)(int w, int h, int* s) { return alloc32<zot32f, 1>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32f, 1>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C2)(int w, int h, int* s) { return alloc32<zot32f, 2>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32f, 2>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C3)(int w, int h, int* s) { return alloc32<zot32f, 3>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32f, 3>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C4)(int w, int h, int* s) { return alloc32<zot32f, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32f, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_AC4)(int w, int h, int* s) { return alloc32<zot32f, 4>(w, h, s); }
ZOT_ENTRY_RET(zot32f*, zotiMalloc_32f_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<zot32f, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C1)(int w, int h, int* s) { return alloc32<Complex32sc, 1>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32sc, 1>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C2)(int w, int h, int* s) { return alloc32<Complex32sc, 2>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32sc, 2>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C3)(int w, int h, int* s) { return alloc32<Complex32sc, 3>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32sc, 3>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C4)(int w, int h, int* s) { return alloc32<Complex32sc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32sc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_AC4)(int w, int h, int* s) { return alloc32<Complex32sc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32sc*, zotiMalloc_32sc_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32sc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C1)(int w, int h, int* s) { return alloc32<Complex32fc, 1>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C1_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32fc, 1>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C2)(int w, int h, int* s) { return alloc32<Complex32fc, 2>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C2_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32fc, 2>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C3)(int w, int h, int* s) { return alloc32<Complex32fc, 3>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C3_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32fc, 3>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C4)(int w, int h, int* s) { return alloc32<Complex32fc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_C4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32fc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_AC4)(int w, int h, int* s) { return alloc32<Complex32fc, 4>(w, h, s); }
ZOT_ENTRY_RET(Complex32fc*, zotiMalloc_32fc_AC4_L)(zot64s w, zot64s h, zot64s* s) { return alloc64<Complex32fc, 4>(w, h, s); }
// clang-format on

ZOT_ENTRY_RET(void, zotiFree)(void* ptr) { zotFree(ptr); }
