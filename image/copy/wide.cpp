// Copies with 64-bit steps and sizes (C1R_L, C3R_L, C4R_L, AC4R_L for 8u and 32f), and the managed
// copy whose caller chooses non-temporal stores and streaming loads.
#include <immintrin.h>

#include <algorithm>

#include "core/impl.h"
#include "image/copy/copy_rows.h"
#include "image/engine/entry_frames.h"

// The 32-bit alpha-keeping copies that the 64-bit forms run on their pieces.
ZOT_USE(zotiCopy_8u_AC4R);
ZOT_USE(zotiCopy_32f_AC4R);

namespace zot::copy {
namespace {

constexpr s64 kPiece = 0x40000000;      // bytes of one piece of a long row

// Every row walked and copied through the one-dimensional byte copy, long rows in pieces; the
// result is the status of the last row.
template <class T, int C, class Chk>
StatusCode copy_l(const T* s, s64 ss, T* d, s64 ds, ImageSizeL r) {
    if (StatusCode st = Chk::run(engine::CheckArgsL{r, C, s64(sizeof(T)), {s, d}, {}})) return st;
    s64 L;
    if (!mul64(r.width, C * s64(sizeof(T)), &L)) return StatusSizeOverflow;
    StatusCode st = StatusOk;
    for (s64 y = 0; y < r.height; ++y) {
        const u8* sp = reinterpret_cast<const u8*>(row_at(s, ss, y));
        u8* dp = reinterpret_cast<u8*>(row_at(d, ds, y));
        st = StatusOk;
        for (s64 off = 0; off < L; off += kPiece) {
            const s64 n = L - off < kPiece ? L - off : kPiece;
            const StatusCode p = rows::copy_vector<u8>(sp + off, dp + off, int(n));
            if (p < 0) st = p;
        }
    }
    return st;
}

// Alpha-keeping rows through the engine's 64-bit wrapper: the 32-bit form for a call that fits,
// pieces of it otherwise.
template <class T>
StatusCode copy_ac4_l(const T* s, s64 ss, T* d, s64 ds, ImageSizeL r,
                      StatusCode (*c32)(const T*, int, T*, int, ImageSize)) {
    const s64 px = 4 * s64(sizeof(T));
    const s64 steps = std::max(ss < 0 ? -ss : ss, ds < 0 ? -ds : ds);
    return engine::wide(r, px, steps, [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        const int rb = int(w * px);
        return c32(row_at(s, ss, y) + 4 * x, one_row ? rb : int(ss), row_at(d, ds, y) + 4 * x,
                   one_row ? rb : int(ds), ImageSize{int(w), int(h)});
    });
}

template <class T, class Chk>
StatusCode copy_ac4_l(const T* s, s64 ss, T* d, s64 ds, ImageSizeL r) {
    if (StatusCode st = Chk::run(engine::CheckArgsL{r, 4, s64(sizeof(T)), {s, d}, {}})) return st;
    if constexpr (std::is_same_v<T, u8>) return copy_ac4_l(s, ss, d, ds, r, q5_zotiCopy_8u_AC4R);
    else return copy_ac4_l(s, ss, d, ds, r, q5_zotiCopy_32f_AC4R);
}

// One row read with streaming loads: the source is brought to a 64-byte boundary first; the
// stores are non-temporal when asked for and the destination is then aligned.
void copy_row_ntload(const u8* s, u8* d, std::size_t n, bool ntstore) {
    const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(s)) & 63;
    if (n <= 64 || n <= a) {
        rows::copy_bytes(s, d, n, false);
        return;
    }
    if (a) {
        rows::copy_bytes(s, d, a, false);
        s += a;
        d += a;
        n -= a;
    }
    const bool nt = ntstore && (reinterpret_cast<std::uintptr_t>(d) & 63) == 0;
    for (; n >= 64; s += 64, d += 64, n -= 64) {
        const __m512i v = _mm512_stream_load_si512(const_cast<u8*>(s));
        if (nt) _mm512_stream_si512(reinterpret_cast<__m512i*>(d), v);
        else _mm512_storeu_si512(d, v);
    }
    if (n) rows::copy_bytes(s, d, n, false);
}

template <class Chk>
StatusCode copy_managed(const u8* s, int ss, u8* d, int ds, ImageSize r, int flags) {
    if (StatusCode st = Chk::run({r, 1, 1, {s, d}, {}})) return st;
    s64 w = r.width, h = r.height;
    if (w == ss && w == ds) {
        w *= h;
        h = 1;
    }
    const bool ntstore = flags & 1, ntload = flags & 2;
    for (s64 y = 0; y < h; ++y) {
        const u8* sp = row_at(s, ss, y);
        u8* dp = row_at(d, ds, y);
        if (ntload) copy_row_ntload(sp, dp, std::size_t(w), ntstore);
        else rows::copy_bytes(sp, dp, std::size_t(w), ntstore);
    }
    if (ntload) _mm_mfence();
    else if (ntstore) rows::stream_fence();
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::copy_ac4_l;
using zot::copy::copy_l;
using zot::copy::copy_managed;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_wide.inc"
