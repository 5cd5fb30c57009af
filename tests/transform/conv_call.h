// The convolution entry of C-channel images of T (C 1, 3 or 4) picked from the type and the
// channel count; the 32f forms take no divisor.
#pragma once

#include <type_traits>

#include "zotip.h"

namespace zt {

template <class T>
StatusCode conv_call(const T* a, int as, ImageSize az, const T* b, int bs, ImageSize bz, T* d, int ds, int div,
                     int alg, zot8u* buf, int C) {
    if constexpr (std::is_same_v<T, zot8u>) {
        auto f = C == 1 ? zotiConv_8u_C1R : C == 3 ? zotiConv_8u_C3R : zotiConv_8u_C4R;
        return f(a, as, az, b, bs, bz, d, ds, div, alg, buf);
    } else if constexpr (std::is_same_v<T, zot16s>) {
        auto f = C == 1 ? zotiConv_16s_C1R : C == 3 ? zotiConv_16s_C3R : zotiConv_16s_C4R;
        return f(a, as, az, b, bs, bz, d, ds, div, alg, buf);
    } else {
        static_assert(std::is_same_v<T, zot32f>);
        (void)div;
        auto f = C == 1 ? zotiConv_32f_C1R : C == 3 ? zotiConv_32f_C3R : zotiConv_32f_C4R;
        return f(a, as, az, b, bs, bz, d, ds, alg, buf);
    }
}

}  // namespace zt
