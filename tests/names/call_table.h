// The call table of the contract walk: every built name with a thunk that calls it from untyped
// argument slots and its parameters taken apart. The rows are generated from the public headers
// (gen_call_table.py).
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "zotip.h"

namespace zct {

// One argument: the bytes of a value of the parameter's type (a pointer, an integer, a double, a
// size or rectangle record).
struct Arg {
    alignas(8) unsigned char bytes[48];
};

struct Param {
    const char* base;  // the element or record type, e.g. zot8u, ImageSize, int
    int depth;         // pointer levels (an array parameter counts as its extents, not here)
    bool is_const;     // the pointee (or array element) is const
    int ext0, ext1;    // array extents; 0 when absent, -1 for []
    const char* name;
};

using Thunk = StatusCode (*)(const Arg*);

struct Entry {
    const char* name;
    Thunk call;  // null: the function returns no status code
    int first_param, param_count;
};

template <class T>
T from_slot(const Arg& a) {
    static_assert(sizeof(T) <= sizeof(a.bytes), "argument slot too small");
    T v;
    std::memcpy(static_cast<void*>(&v), a.bytes, sizeof(T));
    return v;
}

template <class... P, std::size_t... I>
StatusCode call_with(StatusCode (*f)(P...), const Arg* a, std::index_sequence<I...>) {
    return f(from_slot<P>(a[I])...);
}

template <class... P>
constexpr std::size_t arity(StatusCode (*)(P...)) {
    return sizeof...(P);
}

template <auto F>
StatusCode thunk(const Arg* a) {
    return call_with(F, a, std::make_index_sequence<arity(F)>{});
}

extern const Param kParams[];
extern const Entry kEntries[];
extern const std::size_t kEntryCount;

}  // namespace zct
