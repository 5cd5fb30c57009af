// Exported functions looked up by their names in the shared library the test is linked against,
// for tests that build a name from its parts (stem, type, layout) instead of listing each one.
#pragma once

#include <dlfcn.h>

#include <string>

#include "zotip.h"

namespace zt {

// The shared library, found as the test is linked against it (one named reference keeps that link).
inline void* library() {
    static void* const h = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&zotiGetLibVersion), &info);
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    }();
    return h;
}

// The function of that name with the given type, or null where the library does not build it.
template <class F>
F by_name(const std::string& name) {
    return reinterpret_cast<F>(dlsym(library(), name.c_str()));
}

}  // namespace zt
