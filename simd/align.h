// Work buffers at any byte address. A caller may hand a work buffer at any byte (an offset inside
// a pool, say), while the kernels keep typed rows and sums in it. A kernel whose reported buffer
// size holds at least a - 1 bytes beyond what it uses starts its layout at the first multiple of
// a inside the buffer; the others reach their fields through Any<T> (simd/access.h).
#pragma once

#include <cstdint>

namespace zot {

// The first address at or after p that is a multiple of a (a power of two).
template <class T>
inline T* align_up_ptr(T* p, std::uintptr_t a) {
    const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<T*>(v + ((a - v % a) % a));
}

}  // namespace zot
