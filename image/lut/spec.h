// The look-up-table specification: a header of 224 bytes at the start of the caller's block and a
// table area from T, the first 64-byte boundary at or after byte 224. The header is read and
// written byte-wise (the block need not be aligned); its pointers point into the block itself.
//
//   0 id (u32)  8 table base  16 + 8c value copy  48 + 8c level copy  80 + 4c level count
//   96 + 8c slopes  128 + 8c t^3 coefficients  160 + 8c t^2  192 + 8c t^1
//
// The identifier is 0x01234567 + 16 x interpolation (nearest, linear, cubic) + 4 x type (8u, 16u,
// 16s, 32f) + layout (C1, C3, C4, AC4).
#pragma once

#include <cstddef>
#include <cstring>

#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::lut {

constexpr u32 kIdBase = 0x01234567;
constexpr std::size_t kHead = 224;
enum Field : std::size_t { kId = 0, kTable = 8, kValue = 16, kLevel = 48, kCount = 80, kSlope = 96, kG3 = 128,
                           kG2 = 160, kG1 = 192 };

template <class V>
inline V get(const void* spec, std::size_t off) {
    V v;
    std::memcpy(&v, static_cast<const char*>(spec) + off, sizeof(V));
    return v;
}
template <class V>
inline void put(void* spec, std::size_t off, V v) {
    std::memcpy(static_cast<char*>(spec) + off, &v, sizeof(V));
}

// The first 64-byte boundary at or after byte 224 of the block.
inline char* table_area(void* spec) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(spec) + kHead;
    return reinterpret_cast<char*>((a + 63) & ~std::uintptr_t(63));
}
inline char* align64(char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63));
}

// Interpolation code to index (-1: refused).
constexpr int interp_index(int interp) { return interp == 1 ? 0 : interp == 2 ? 1 : interp == 6 ? 2 : -1; }
// Channel code to layout index and mapped channels (-1: refused).
constexpr int layout_index(int code) { return code == 1 ? 0 : code == 3 ? 1 : code == 4 ? 2 : code == 9 ? 3 : -1; }
constexpr int mapped_of(int layout) { return layout == 0 ? 1 : layout == 2 ? 4 : 3; }
// Layout index of an executor's channels.
constexpr int layout_of(int ch, bool ac4) { return ac4 ? 3 : ch == 1 ? 0 : ch == 3 ? 1 : 2; }

template <class T>
constexpr int type_index() {
    return std::is_same_v<T, u8> ? 0 : std::is_same_v<T, u16> ? 1 : std::is_same_v<T, s16> ? 2 : 3;
}
constexpr u32 lut_id(int interp_idx, int type_idx, int layout) {
    return kIdBase + 16u * u32(interp_idx) + 4u * u32(type_idx) + u32(layout);
}

}  // namespace zot::lut
