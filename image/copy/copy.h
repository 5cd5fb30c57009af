// The plain layout-keeping copy, shared by the copy entries and by callers that hand a call to a
// copy (its checks, statuses and bytes are those of the copy entries).
#pragma once

#include "core/impl.h"
#include "image/copy/copy_rows.h"

namespace zot::copy {

template <class T>
inline StatusCode check(const T* s, const T* d, ImageSize r) {
    if (!s || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    return StatusOk;
}

// Every byte of width x C elements per row.
template <class T, int C>
StatusCode copy(const T* s, int ss, T* d, int ds, ImageSize r) {
    if (StatusCode st = check(s, d, r)) return st;
    const s64 L = s64(r.width) * C * s64(sizeof(T));
    if (!fits31(L)) return StatusSizeOverflow;
    copy_image(s, ss, d, ds, L, r.height);
    return StatusOk;
}

}  // namespace zot::copy
