// The rules of premultiplying by alpha and of compositing two pixels by their alphas, one element
// at a time, in int64 and long double and nothing else; this header includes nothing from the
// library.
//
// A value times its alpha (the pixel's fourth element, or a constant) divided by the full scale
// of the type (255 or 65535), rounded to nearest: the full scales are odd, so no product is a tie.
// The alpha element itself (the fourth channel, or the fourth plane of a planar image) is not
// premultiplied: it keeps its value, or takes the constant alpha.
#pragma once

#include <limits>

namespace ref {

// Compositing: the result for colour x with alpha a over colour y with alpha b, full scale f
// (codes 0-5 plain colours: over, in, out, atop, xor, plus; 6-11 the same with premultiplied
// colours), saturated at f unless sat is false. The composite alpha of a pixel is the
// premultiplied rule of the code applied to the alphas themselves (x = a, y = b).
inline long double composite(int code, long double x, long double a, long double y, long double b, long double f, bool sat = true) {
    const long double na = f - a, nb = f - b, f2 = f * f;
    long double r;
    switch (code) {
        case 0: r = (x * a * f + y * b * na) / f2; break;
        case 1: r = x * a * b / f2; break;
        case 2: r = x * a * nb / f2; break;
        case 3: r = (x * a + y * na) * b / f2; break;
        case 4: r = (x * a * nb + y * b * na) / f2; break;
        case 5: r = (x * a + y * b) / f; break;
        case 6: r = x + y * na / f; break;
        case 7: r = x * b / f; break;
        case 8: r = x * nb / f; break;
        case 9: r = (x * b + y * na) / f; break;
        case 10: r = (x * nb + y * na) / f; break;
        default: r = x + y; break;
    }
    return sat && r > f ? f : r;
}

template <class T>
T premultiply(T x, T alpha) {
    const long long f = (long long)std::numeric_limits<T>::max(), p = (long long)x * (long long)alpha;
    return T((2 * p + f) / (2 * f));
}

}  // namespace ref
