// The warp executors of the tests, looked up by name: zotiWarp<family><interp>_<type>_C<n>R
// (family Affine or Perspective, interp Nearest, Linear or Cubic), with the element types' names
// and data type codes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "support/by_name.h"
#include "zotip.h"

namespace zw {

template <class T>
const char* tname() {
    if constexpr (std::is_same_v<T, zot8u>) return "8u";
    else if constexpr (std::is_same_v<T, zot16u>) return "16u";
    else if constexpr (std::is_same_v<T, zot16s>) return "16s";
    else if constexpr (std::is_same_v<T, zot32f>) return "32f";
    else return "64f";
}
template <class T>
int tcode() {
    if constexpr (std::is_same_v<T, zot8u>) return DataType8u;
    else if constexpr (std::is_same_v<T, zot16u>) return DataType16u;
    else if constexpr (std::is_same_v<T, zot16s>) return DataType16s;
    else if constexpr (std::is_same_v<T, zot32f>) return DataType32f;
    else return DataType64f;
}

template <class T>
using Exec = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const WarpSpec*, zot8u*);

template <class T>
Exec<T> exec(const char* family, const char* interp, int n) {
    const std::string name = std::string("zotiWarp") + family + interp + "_" + tname<T>() + "_C" +
                             std::to_string(n) + "R";
    const auto f = zt::by_name<Exec<T>>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}

}  // namespace zw
