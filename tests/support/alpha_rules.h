// The compositing rules of the twelve alpha codes in double precision: the result for colour x
// with alpha a over colour y with alpha b, full scale f (codes 0-5 plain colours: over, in, out,
// atop, xor, plus; 6-11 the same with premultiplied colours), saturated at f unless sat is false.
#pragma once

namespace zt {

inline double alpha_exact(int code, double x, double a, double y, double b, double f, bool sat = true) {
    const double na = f - a, nb = f - b, f2 = f * f;
    double r;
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

}  // namespace zt
