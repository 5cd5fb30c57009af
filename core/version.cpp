// The library's version record.
#include "core/impl.h"

namespace {

// Constant: its three string pointers are relocated at load time, after which the page is
// read-only.
const LibraryVersion s_libVer = {
    2017, 0, 3, 55431, {'q', '5', 0, 0}, "zotIP AVX-512F/CD/BW/DQ/VL (q5)", "2017.0.3 (r55431)",
    "Apr 12 2017",
};

}  // namespace

// The entry, generated from core/families.py.
#include "entries/core_version.inc"
