// One-channel 32f box mean of a region whose border lies in memory, by running sums: each window
// row is reduced once to its row sums and the vertical sum is a partial row that gains the newest
// and loses the oldest row sum as the window moves down. Out of place the destination rows hold
// the row sums still needed (the 3-column kernels, and the 5-column ones on large regions, keep
// only the partial row there and form the leaving row sums again); in place they live in a ring
// of rows in the caller's buffer.
//
// Kernels are chosen by width class (the mask width up to 16, else 16 + (mw & 7)). Nothing here is
// exported; the internal test entry stands for the in-memory callers.
#pragma once

#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::box32f {

// Out of place: src is the top-left pixel of the window of destination pixel (0, 0).
using OutKernel = void (*)(const f32* src, int srcStep, f32* dst, int dstStep, ImageSize roi,
                           ImageSize mask);
// In place: img is the region's first pixel; the window starts (mh-1)/2 rows above and (mw-1)/2
// columns left of it. buf holds the ring of row sums.
using InKernel = void (*)(f32* img, int step, ImageSize roi, ImageSize mask, f32* buf);

constexpr int kTableSize = 24;

inline int width_class(int mw) { return mw <= 16 ? mw : 16 + (mw & 7); }

// Entry idx (0 .. 23) of the out-of-place and in-place kernel tables.
OutKernel out_kernel(int idx);
InKernel in_kernel(int idx);

// The kernels for every shape: a sliding row sum, one column at a time.
void generic_out(const f32* src, int srcStep, f32* dst, int dstStep, ImageSize roi, ImageSize mask);
void generic_in(f32* img, int step, ImageSize roi, ImageSize mask, f32* buf);

// Selectors: a table kernel when W > 8, mh > 1, H > 1 and mw > 1; otherwise a copy (out of place)
// or nothing (in place) for a 1x1 mask, and the generic kernel for every other shape. The in-place
// selector hands its table kernels the buffer rounded up to 64 bytes.
void select_out(const f32* src, int srcStep, f32* dst, int dstStep, ImageSize roi, ImageSize mask);
void select_in(f32* img, int step, ImageSize roi, ImageSize mask, void* buf);

// Internal test entry with the anchor at the mask centre ((m - 1) >> 1): src and dst address the
// region's first pixel; src == dst filters in place through buf, otherwise out of place.
void filter_in_memory(const f32* src, int srcStep, f32* dst, int dstStep, ImageSize roi,
                      ImageSize mask, void* buf);

// Bytes of buffer the in-place selector needs for this shape (0 when it needs none).
s64 buffer_bytes(ImageSize roi, ImageSize mask);

}  // namespace zot::box32f
