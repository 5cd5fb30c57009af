// The compositing rules of the twelve alpha codes (tests/reference/alpha.h) in double precision,
// for the alpha tests: the result for colour x with alpha a over colour y with alpha b, full scale
// f, saturated at f unless sat is false.
#pragma once

#include "reference/alpha.h"

namespace zt {

inline double alpha_exact(int code, double x, double a, double y, double b, double f, bool sat = true) {
    return double(ref::composite(code, x, a, y, b, f, sat));
}

}  // namespace zt
