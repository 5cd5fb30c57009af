// Medians without a border of 32f three- and four-channel images and of 64f one-channel images,
// any odd mask placed by an anchor: destination pixel (x, y) takes, per channel (C4: all four),
// the ((N >> 1) + 1)-th smallest of the N = mw x mh values of columns x - anchor.x to
// x - anchor.x + mw - 1 and the matching rows, read from the memory around the region. Floats
// are ordered by their keys (-NaN < -inf < -0 < +0 < +inf < +NaN), so a result never depends on
// the mask's path. Rows are addressed in whole elements (a step divided by the element size,
// rounded down). The rank engine of the bordered medians selects over the caller's rows: the
// mask classes with networks two output rows at a time from shared sorted columns, other windows
// of up to kVectorMax values in registers, with no buffer; larger ones gather their keys into the
// caller's work buffer.
#pragma once
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filter/median/median.h"
#include "image/engine/entry_frames.h"

namespace zot::median {

// The masks with a kernel of their own in the contract (3x3, 5x5 and the lines of 3 and 5), which
// need no work buffer; 1x1 is a copy.
inline bool float_fixed_mask(int mw, int mh) {
    return (mw == mh && (mw == 3 || mw == 5)) || (mh == 1 && (mw == 3 || mw == 5)) ||
           (mw == 1 && (mh == 3 || mh == 5));
}

// The copy (1x1) runs with no buffer: it must be selected in registers.
static_assert(kVectorMax >= 1, "a window of one value is selected without a buffer");

// Work-buffer bytes: 32f 4 x mw x mh, 64f (136 x mw x mh + 208) rounded down to 16.
template <class T>
inline s64 float_buffer_bytes(int mw, int mh) {
    const s64 n = s64(mw) * mh;
    return sizeof(T) == 4 ? 4 * n : (136 * n + 208) & ~s64(15);
}

template <class T, class Chk>
StatusCode float_buffer_size(ImageSize roi, ImageSize mask, unsigned ch, int* p) {
    engine::CheckArgsF a(roi);
    a.pointers = {p};
    a.mask_ok = mask_ok(mask);
    a.channels_ok = ch == 1 || ch == 3 || ch == 4;
    if (StatusCode st = Chk::run(a)) return st;
    const s64 total = float_buffer_bytes<T>(mask.width, mask.height);
    if (!fits31(total)) {
        *p = 0;
        return StatusSizeOverflow;
    }
    *p = int(total);
    return StatusOk;
}

// One output row by gathering keys into a buffer that holds only n - 1 of them (a 32f buffer of
// exactly 4n bytes at an address that is not a multiple of 4): the last window value v is kept
// apart, and with s the n - 1 others in order, the k-th smallest of all (k = n >> 1, 1 <= k <=
// n - 2) is max(s[k - 1], min(v, s[k])).
template <class T, int C>
void gather_row_short(const Rows& r, T* out, int W, const Geometry& g, void* keysArea) {
    using KT = Keys<T>;
    using Key = typename KT::K;
    const int mw = g.mw, mh = g.mh, n = mw * mh, k = n >> 1;
    Key* keys = static_cast<Key*>(keysArea);
    for (int c = 0; c < C; ++c)
        for (int x = 0; x < W; ++x) {
            int t = 0;
            Key last = 0;
            for (int j = 0; j < mh; ++j) {
                const Any<T>* p = reinterpret_cast<const Any<T>*>(r.row(j)) + s64(x) * C + c;
                for (int i = 0; i < mw; ++i) {
                    const Key kv = KT::key(T(p[s64(i) * C]));
                    if (t < n - 1) keys[t++] = kv;
                    else last = kv;
                }
            }
            std::nth_element(keys, keys + k, keys + n - 1);
            const Key below = *std::max_element(keys, keys + k);
            const Key med = std::max(below, std::min(last, keys[k]));
            reinterpret_cast<Any<T>*>(out)[s64(x) * C + c] = KT::value(med);
        }
}

// 32f C3/C4 (the source step must hold the window row; the buffer is needed only off the fixed
// masks and the copy) and 64f C1 (the buffer always needed, no step comparison).
template <class T, int C, class Chk>
StatusCode float_median(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                        ImagePoint anchor, u8* buf) {
    constexpr bool k32 = sizeof(T) == 4;
    constexpr s64 ES = s64(sizeof(T));
    const int mw = mask.width, mh = mask.height;
    engine::CheckArgsF a(roi);
    if constexpr (k32) a.pointers = {src, dst};
    else a.pointers = {src, dst, buf};
    a.steps = {ss, ds};
    a.mask_ok = mask_ok(mask);
    a.anchor_ok = anchor.x >= 0 && anchor.x < mw && anchor.y >= 0 && anchor.y < mh;
    if (StatusCode st = Chk::run(a)) return st;
    const bool generic = !float_fixed_mask(mw, mh) && !(mw == 1 && mh == 1);
    if constexpr (k32) {
        if (s64(ss) < (s64(roi.width) + mw - 1) * C * ES) return StatusBadStep;
        if (generic && !buf) return StatusNullPointer;
    }
    if (generic && !fits31(float_buffer_bytes<T>(mw, mh))) return StatusSizeOverflow;
    const s64 sstep = ss / ES * ES, dstep = ds / ES * ES;
    const Geometry g(mask, anchor);
    using Key = typename Keys<T>::K;
    const s64 n = s64(mw) * mh;
    // The keys' area: the buffer from its first Key boundary.
    u8* keys = buf ? buf + ((-reinterpret_cast<std::uintptr_t>(buf)) & (sizeof(Key) - 1)) : nullptr;
    const bool room = buf && (buf + float_buffer_bytes<T>(mw, mh) - keys) / s64(sizeof(Key)) >= n;
    // The rank engine over the caller's rows: two output rows at a time where the mask has
    // networks, then row by row (in registers up to kVectorMax values, else gathered keys).
    using E = Engine<T, C, false>;
    auto rows = [&](int y) {
        return Rows{reinterpret_cast<const u8*>(row_at(src, sstep, s64(y) - anchor.y)) - s64(anchor.x) * C * ES,
                    sstep, 0, 0};
    };
    int y = 0;
    for (; y + 1 < roi.height; y += 2)
        if (!E::row_pair(rows(y), row_at(dst, dstep, y), row_at(dst, dstep, y + 1), roi.width, g)) break;
    for (; y < roi.height; ++y) {
        if (n <= kVectorMax || room)
            E::row(rows(y), row_at(dst, dstep, y), roi.width, g, keys);
        else
            gather_row_short<T, C>(rows(y), row_at(dst, dstep, y), roi.width, g, keys);
    }
    return StatusOk;
}

}  // namespace zot::median
