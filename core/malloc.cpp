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

// The entries, one line per name, generated from core/families.py.
#include "entries/core_malloc.inc"
