// The plain layout-keeping copy, shared by the copy entries and by callers that hand a call to a
// copy (its checks, statuses and bytes are those of the copy entries).
#pragma once

#include "core/impl.h"
#include "image/copy/copy_rows.h"
#include "image/engine/entry_frames.h"

namespace zot::copy {

// Chk, in every copy and fill: the argument checks in their order (engine::Checks, as the family
// table states them for the entry); callers that hand a call to a copy take the copy entries'
// order, the default.
using CopyChecks = engine::Checks<engine::Check::Pointers, engine::Check::Size, engine::Check::Row>;

// Every byte of width x C elements per row.
template <class T, int C, class Chk = CopyChecks>
StatusCode copy(const T* s, int ss, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, d}, {}})) return st;
    copy_image(s, ss, d, ds, s64(r.width) * C * s64(sizeof(T)), r.height);
    return StatusOk;
}

}  // namespace zot::copy
