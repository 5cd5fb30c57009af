// Row engines of the image copy and fill families.
#include "image/copy/engine.h"

#include "zotcore.h"

namespace zot::copy {

namespace {

inline bool cache_size(int* c) {
    *c = 0;
    return zotGetMaxCacheSizeB(c) == 0;
}

inline int bitlen(u64 v) { return v ? 64 - __builtin_clzll(v) : 0; }

}  // namespace

void copy_image(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes, s64 height) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    const s64 total = rowBytes * height;
    if (total <= kMax31 && rowBytes == srcStep && rowBytes == dstStep) {
        rows::copy_run(s, d, total);
        return;
    }
    const bool nt = engine::streams(engine::Stream::Copy, total, rowBytes, 1, 1);
    for (s64 y = 0; y < height; ++y)
        rows::copy_bytes(row_at(s, srcStep, y), row_at(d, dstStep, y), std::size_t(rowBytes), nt);
    if (nt) rows::stream_fence();
}

void copy_image_owned(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes,
                      s64 height, const Pattern& own) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    if (rowBytes == srcStep && rowBytes == dstStep && rowBytes % own.period == 0) {
        rowBytes *= height;
        height = 1;
    }
    for (s64 y = 0; y < height; ++y)
        rows::copy_bytes_owned(row_at(s, srcStep, y), row_at(d, dstStep, y), std::size_t(rowBytes), own);
}

void set_image(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
               const FillRule& rule) {
    u8* d = static_cast<u8*>(dst);
    bool nt = false;
    const bool misaligned =
        rule.elem > 1 && ((reinterpret_cast<std::uintptr_t>(d) | std::uintptr_t(step)) % rule.elem);
    if (!misaligned) {
        const s64 len = rowBytes / rule.unit;
        if (rule.shortcut && bitlen(u64(len)) + bitlen(u64(height)) >= 32) {
            nt = true;
        } else {
            const s64 total = len * height;
            if (rowBytes == step && total * rule.unit <= kMax31) {
                rowBytes *= height;
                height = 1;
            }
            int c;
            if (total > rule.limit && cache_size(&c)) nt = total >= s64(c >> rule.shift);
        }
    }
    for (s64 y = 0; y < height; ++y) rows::fill_bytes(row_at(d, step, y), std::size_t(rowBytes), pat, nt);
    if (nt) rows::stream_fence();
}

void set_image_owned(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
                     const Pattern& own) {
    u8* d = static_cast<u8*>(dst);
    if (rowBytes == step && rowBytes % own.period == 0) {
        rowBytes *= height;
        height = 1;
    }
    for (s64 y = 0; y < height; ++y)
        rows::fill_bytes_owned(row_at(d, step, y), std::size_t(rowBytes), pat, own);
}

}  // namespace zot::copy
