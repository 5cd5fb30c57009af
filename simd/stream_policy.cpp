// The streaming policy of the row walks: one decision over the rule table.
#include "simd/stream_policy.h"

#include "zotcore/zotcore.h"

namespace zot::walk {

namespace {
// Zero is answered apart because __builtin_clzll is undefined for it; 1920 gives 11.
inline int bitlen(u64 v) { return v ? 64 - __builtin_clzll(v) : 0; }
}  // namespace

bool streams(Stream rule, s64 elems, s64 row_elems, int src_bytes, int dst_bytes) {
    if (rule == Stream::Never) return false;
    // The enumerator's value is the index, so the table's rows must keep the order of Stream.
    const StreamRule& r = kStreamRules[int(rule)];
    const s64 measure = elems * (r.per_elem ? r.per_elem : src_bytes + dst_bytes);
    const s64 row_bytes = row_elems * (r.row_scale ? r.row_scale : dst_bytes);
    if (r.always_above >= 0 && measure > r.always_above) return true;
    // Testing row_elems first keeps a zero divisor out of the division. Rows of 65536 elements (17
    // bits), 32768 of them (16 bits), add up to 33 and pass a limit of 32.
    if (r.always_bits && row_elems > 0 && bitlen(u64(row_elems)) + bitlen(u64(elems / row_elems)) >= r.always_bits)
        return true;
    if (row_bytes < r.min_row) return false;
    if (r.ask_above >= 0 && measure <= r.ask_above) return false;
    int size = 0;
    const int st = zotGetMaxCacheSizeB(&size);
    if (r.need_lines) {
        int line = r.line_floor ? r.line_floor : 64;
        zot_get_cache_line_size(&line);
        if (line < r.line_floor) line = r.line_floor;
        if (row_bytes < 2 * s64(line)) return false;
    }
    if (st != 0 || (r.need_size && size <= 0)) return false;
    // With a shift of 1, a 32 MiB cache gives a threshold of 16 MiB.
    const s64 c = s64(size) >> r.cache_shift;
    return r.strict ? measure > c : measure >= c;
}

}  // namespace zot::walk
