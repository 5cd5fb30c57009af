// Copies that move one channel out of or into a multi-channel image (C3C1R, C4C1R, C1C3R, C1C4R)
// and between three-channel and four-channel-with-alpha pixels (C3AC4R, AC4C3R). Pointers to a
// multi-channel image in the one-channel forms address the chosen channel of the first pixel.
// Elements that a form does not assign (other channels, the destination's alpha) keep their
// values; the 16u forms are the 16s forms and the 32f forms the 32s forms.
#include "core/impl.h"
#include "image/copy/relayout.h"
#include "image/engine/entry_frames.h"
#include "image/orientation/orientation_kernels.h"
#include "simd/lanes.h"

namespace zot::copy {
namespace {

// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry); the row is the longer of the two, three or four elements per pixel.
template <class T, Relayout K, class Chk>
StatusCode relay(const T* s, int ss, T* d, int ds, ImageSize r) {
    constexpr int C = K == Relayout::C3C1 || K == Relayout::C1C3 ? 3 : 4;
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, d}, {}})) return st;
    if constexpr (kEmulated && (K == Relayout::C1C3 || K == Relayout::C1C4)) {
        const s64 e = s64(sizeof(T));
        if (copy_elements_apart<T, 1, C>(s, ss, d, ds, r, r.width * e, (s64(r.width - 1) * C + 1) * e)) return StatusOk;
    }
    if constexpr (kEmulated && (K == Relayout::C3C1 || K == Relayout::C4C1)) {
        if (copy_channel_apart<C, int(sizeof(T))>(s, ss, d, ds, r)) return StatusOk;
    }
    // 8-bit pixels into pixels with alpha: the three colour bytes of each pixel as one copy (the
    // colour-lane masks of the general loop's stores go element by element there).
    if constexpr (kEmulated && K == Relayout::C3AC4 && sizeof(T) == 1) {
        if (copy_elements_apart<T, 3, 4, 3>(s, ss, d, ds, r, s64(r.width) * 3, s64(r.width - 1) * 4 + 3)) return StatusOk;
    }
    // Pixels with alpha into 8-bit three-channel pixels: the four-to-three steps of the channel
    // swaps, 32 pixels a step, the row's last step ending at its last pixel (the bytes it writes
    // again are the same); rows of fewer than 32 pixels pixel by pixel.
    if constexpr (kEmulated && K == Relayout::AC4C3 && sizeof(T) == 1) {
        const s64 w = r.width;
        if (rows_apart(s, ss, r.height, 4 * w, d, ds, r.height, 3 * w)) {
            static constexpr int kOrder[3] = {0, 1, 2};
            const orient::Drop4<1> q(kOrder);
            for (s64 y = 0; y < r.height; ++y) {
                const u8* sr = row_at(reinterpret_cast<const u8*>(s), ss, y);
                u8* dr = row_at(reinterpret_cast<u8*>(d), ds, y);
                if (w < 32) {
                    for (s64 x = 0; x < w; ++x) std::memcpy(dr + 3 * x, sr + 4 * x, 3);
                    continue;
                }
                for (s64 x = 0; x < w - 32; x += 32) q.step(sr + 4 * x, dr + 3 * x, false);
                q.step(sr + 4 * (w - 32), dr + 3 * (w - 32), false);
            }
            return StatusOk;
        }
    }
    const void* src[1] = {s};
    void* dst[1] = {d};
    relayout(K, int(sizeof(T)), src, ss, dst, ds, r.width, r.height, false);
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::relay;
using zot::copy::Relayout;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_channels.inc"
