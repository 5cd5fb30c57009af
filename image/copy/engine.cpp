// Row engines of the image copy and fill families.
#include "image/copy/copy_rows.h"

#include "zotcore.h"

namespace zot::copy {

namespace {

}  // namespace

void copy_image(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes, s64 height) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    const s64 total = rowBytes * height;
    // A step wider than the row leaves padding that must not be written, so only exactly packed
    // rows join: 300-byte rows at step 300 do, at step 304 they don't.
    if (total <= kMax31 && rowBytes == srcStep && rowBytes == dstStep) {
        rows::copy_run(s, d, total);
        return;
    }
    const bool nt = engine::streams(engine::Stream::Copy, total, rowBytes, 1, 1);
    rows::copy_rows(s, srcStep, d, dstStep, std::size_t(rowBytes), height, nt);
    // Non-temporal stores are weakly ordered; one fence after the last row orders them before the
    // caller's later stores.
    if (nt) rows::stream_fence();
}

void copy_image_owned(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes,
                      s64 height, const Pattern& own) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    // `own` restarts at each row's first byte, so joined rows must hold whole periods: with period
    // 3, a 40-byte row would start the next at phase 1.
    if (rowBytes == srcStep && rowBytes == dstStep && rowBytes % own.period == 0) {
        rowBytes *= height;
        height = 1;
    }
    for (s64 y = 0; y < height; ++y)
        rows::copy_bytes_owned(row_at(s, srcStep, y), row_at(d, dstStep, y), std::size_t(rowBytes), own);
}

void set_image(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
               engine::Stream rule, int unit, int align) {
    u8* d = static_cast<u8*>(dst);
    // OR-ing address and step tests both at once for a power-of-two `align`: step 6 with `align` 4
    // leaves 2.
    const bool misaligned =
        align > 1 && ((reinterpret_cast<std::uintptr_t>(d) | std::uintptr_t(step)) % align);
    const s64 len = rowBytes / unit;
    // Decided before rows are joined below, so the rule sees the image's own row length.
    const bool nt = !misaligned && engine::streams(rule, len * height, len, 0, unit);
    if (!misaligned && rowBytes == step && rowBytes * height <= kMax31) {
        rowBytes *= height;
        height = 1;
    }
    rows::fill_rows(d, step, std::size_t(rowBytes), height, pat, nt);
    if (nt) rows::stream_fence();
}

void set_image_owned(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
                     const Pattern& own) {
    u8* d = static_cast<u8*>(dst);
    // As in copy_image_owned, joining must keep `own` in phase.
    if (rowBytes == step && rowBytes % own.period == 0) {
        rowBytes *= height;
        height = 1;
    }
    for (s64 y = 0; y < height; ++y)
        rows::fill_bytes_owned(row_at(d, step, y), std::size_t(rowBytes), pat, own);
}

}  // namespace zot::copy
