// The implementation side of an exported name.
//
// Every exported name `zotiX` is an entry that jumps to `q5_zotiX`, a hidden function defined with
// ZOT_ENTRY. The implementation is declared with the type of the public declaration, so a
// definition whose arguments or result differ from the header does not compile. Code inside the
// library calls implementations, never entries; ZOT_USE declares one defined elsewhere.
#pragma once

#include "zotip.h"

#include "simd/visibility.h"

#define ZOT_USE(name) extern "C" ZOT_HIDDEN decltype(::name) q5_##name

// ZOT_ENTRY(zotiCopy_8u_C1R)(const zot8u* pSrc, int srcStep, ...) { ... }
#define ZOT_ENTRY(name) \
    ZOT_USE(name);      \
    extern "C" ZOT_HIDDEN StatusCode q5_##name

// The same for the few names whose result is not a StatusCode.
#define ZOT_ENTRY_RET(ret, name) \
    ZOT_USE(name);               \
    extern "C" ZOT_HIDDEN ret q5_##name
