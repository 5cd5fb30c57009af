// Elements reached through byte steps. A row address is the base plus y times the step in bytes,
// whatever the step's remainder modulo the element size, so an element pointer formed from a step
// (or from a caller's odd base address) may be misaligned for its type. Every scalar read and
// write through such a pointer goes through Any<T>: the same type with an alignment of 1, which
// the compiler accesses with unaligned-safe instructions (on x86-64 the same loads and stores).
#pragma once

#include <cstring>

#include "simd/rules.h"

namespace zot {

template <class T>
struct AnyOf {
    typedef T type __attribute__((aligned(1)));
};
template <class T>
using Any = typename AnyOf<T>::type;
// The same for a work buffer whose bytes are also read and written as other types: the
// element may alias any object.
template <class T>
struct AnyAliasOf {
    typedef T type __attribute__((aligned(1), may_alias));
};
template <class T>
using AnyAlias = typename AnyAliasOf<T>::type;

// Row y of an image of element type T as unaligned-safe elements.
template <class T>
inline const Any<T>* any_row(const T* base, s64 step, s64 y) {
    return reinterpret_cast<const Any<T>*>(row_at(reinterpret_cast<const char*>(base), step, y));
}
template <class T>
inline Any<T>* any_row(T* base, s64 step, s64 y) {
    return reinterpret_cast<Any<T>*>(row_at(reinterpret_cast<char*>(base), step, y));
}

// One element of type T at any address (a misaligned pointer of T, or bytes of a row): copied
// through memcpy, which the compiler turns into one unaligned load or store.
template <class T>
inline T load_u(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline T load_u(const T* p) {
    return load_u<T>(static_cast<const void*>(p));
}
template <class T>
inline void store_u(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace zot
