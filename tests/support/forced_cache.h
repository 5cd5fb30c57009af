// The largest cache's size reported as `bytes` for the life of the object, so that a test runs
// the streamed-store paths on images that fit this machine's cache; the report is put back when
// the scope ends, a failed assertion's early return included.
#pragma once

#include "zotcore.h"

namespace zt {

class ForcedCache {
public:
    explicit ForcedCache(int bytes) { zotcoreForceCacheSize(0, bytes); }
    ~ForcedCache() { zotcoreResetForcing(); }
    ForcedCache(const ForcedCache&) = delete;
    ForcedCache& operator=(const ForcedCache&) = delete;
};

}  // namespace zt
