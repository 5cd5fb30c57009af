// The coefficients of the natural logarithm of doubles (log.cpp) and of its four-lane run
// (log_run.cpp): ln(1 + r) = r + r^2 (K2 + K3 r + ... + K7 r^5), ln 2 as a head and a tail.
#pragma once

#include "vector/elementary/fp.h"

namespace zot::elem::log_coeffs {

constexpr double kK2 = f64_of(0xBFE0000000000001u);
constexpr double kK3 = f64_of(0x3FD555555555555Au);
constexpr double kK4 = f64_of(0xBFCFFFFFFFEBF6C8u);
constexpr double kK5 = f64_of(0x3FC9999999788658u);
constexpr double kK6 = f64_of(0xBFC55576D47E8A7Au);
constexpr double kK7 = f64_of(0x3FC2494ADA7861FFu);
constexpr double kLn2Lo = f64_of(0xBD48432A13AAA9C4u);
constexpr double kLn2Hi = f64_of(0x3FE62E42FEFA4000u);

}  // namespace zot::elem::log_coeffs
