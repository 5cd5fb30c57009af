// The rule of premultiplying by alpha, one element at a time, in int64 and nothing else; this
// header includes nothing from the library.
//
// A value times its alpha (the pixel's fourth element, or a constant) divided by the full scale
// of the type (255 or 65535), rounded to nearest: the full scales are odd, so no product is a tie.
#pragma once

#include <limits>

namespace ref {

template <class T>
T premultiply(T x, T alpha) {
    const long long f = (long long)std::numeric_limits<T>::max(), p = (long long)x * (long long)alpha;
    return T((2 * p + f) / (2 * f));
}

}  // namespace ref
