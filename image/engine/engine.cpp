// The streaming policy of the element-wise engine: one decision over the rule table.
#include "image/engine/engine.h"

#include "zotcore/zotcore.h"

namespace zot::engine {

// Returns false at the first test that rules streaming out; the cache is queried only after the
// table's own threshold, and a failed size query means ordinary stores.
bool streams(Stream rule, s64 elems, s64 row_elems, int src_bytes, int dst_bytes) {
    if (rule == Stream::Never) return false;
    const StreamRule& r = kStreamRules[int(rule)];
    const s64 traffic = elems * (src_bytes + dst_bytes);
    // A negative ask_above disables this early exit.
    if (r.ask_above >= 0 && traffic <= r.ask_above) return false;
    int size = 0;
    const int st = zotGetMaxCacheSizeB(&size);
    const s64 measure = r.per_elem ? elems * r.per_elem : traffic;
    if (!r.need_lines) return st == 0 && measure >= size;
    int line = r.line_floor ? r.line_floor : 64;
    zot_get_cache_line_size(&line);
    if (line < r.line_floor) line = r.line_floor;
    // With 64-byte lines, no row_scale and 4-byte destination elements, a row of 31 elements (124
    // bytes) is refused and one of 32 (128) passes.
    const s64 row_bytes = row_elems * (r.row_scale ? r.row_scale : dst_bytes);
    return st == 0 && row_bytes >= 2 * s64(line) && measure >= size;
}

}  // namespace zot::engine
