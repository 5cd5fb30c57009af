// A call of any source and destination type with its extra arguments bound, for tables of argument
// checks: source, source step, destination, destination step, size.
#pragma once

#include <functional>

#include "zotip/types.h"

namespace zt {

using AnyCall = std::function<StatusCode(const void*, int, void*, int, ImageSize)>;

template <class S, class D, class... X>
AnyCall bind_call(StatusCode (*f)(const S*, int, D*, int, ImageSize, X...), X... extra) {
    return [=](const void* s, int ss, void* d, int ds, ImageSize r) {
        return f(static_cast<const S*>(s), ss, static_cast<D*>(d), ds, r, extra...);
    };
}

// One row of a table of argument checks: what is checked, the status it must give, and the status
// the call gave.
struct StatusCase {
    const char* what;
    StatusCode want;
    StatusCode got;
};

}  // namespace zt
