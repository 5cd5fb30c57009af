// The image row engines of the copy and fill families: one call copies or fills every row of a
// region, choosing ordinary or non-temporal stores by the image's size and the cache size that the
// core library reports.
#pragma once

#include "vector/rows/copyset.h"
#include "vector/rules.h"

namespace zot::copy {

using rows::Pattern;

// Copies `height` rows of `rowBytes` bytes (both at least 1). Contiguous images are copied as one
// run; images of more than 3 MiB with rows of 512 bytes or more stream when they reach half the
// cache; images of more than 0x7FFFFFFF bytes always stream.
void copy_image(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes, s64 height);

// Copies the bytes of each row that `own` selects (alpha-keeping and one-channel copies).
void copy_image_owned(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes,
                      s64 height, const Pattern& own);

// How a fill kernel decides between ordinary and non-temporal stores: `unit` is the byte size of
// the unit in which its length is counted, `limit` the size in units above which it asks for the
// cache size, `shift` the cache size's shift into units, `elem` the element size below which
// addresses or steps send it to the element-misaligned path (which never streams); `shortcut`
// streams at once, without asking, when the length and height together have 32 significant bits.
struct FillRule {
    int unit;
    s64 limit;
    int shift;
    int elem;
    bool shortcut;
};

void set_image(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
               const FillRule& rule);
void set_image_owned(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
                     const Pattern& own);

}  // namespace zot::copy
