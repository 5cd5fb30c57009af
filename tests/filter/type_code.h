// The data-type code that the filter queries and initialisers take for an element type.
#pragma once

#include <type_traits>

#include "zotip.h"

namespace zt::filt {

template <class T>
constexpr int type_code() {
    static_assert(std::is_same_v<T, zot8u> || std::is_same_v<T, zot16u> || std::is_same_v<T, zot16s> ||
                  std::is_same_v<T, zot32f>);
    return std::is_same_v<T, zot8u> ? DataType8u : std::is_same_v<T, zot16u> ? DataType16u
           : std::is_same_v<T, zot16s> ? DataType16s : DataType32f;
}

}  // namespace zt::filt
