// One element at an address of any alignment: rows a byte step apart, and the caller's work
// buffers, need not be element-aligned.
#pragma once

#include <cstring>

namespace zot::spectra {

template <class T>
inline T load_any(const T* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void store_any(T* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace zot::spectra
