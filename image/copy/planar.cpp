// Planar copies: interleaved three- and four-channel pixels split into planes (C3P3R, C4P4R) and
// planes joined into interleaved pixels (P3C3R, P4C4R), one step shared by all planes. Large
// images are written with non-temporal stores as the engine's streaming table says (below); the
// choice never changes the values.
#include "core/impl.h"
#include "image/copy/relayout.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "vector/rows/copyset.h"

namespace zot::copy {
namespace {

// Whether a split or join of a region of w x h pixels of C elements of e bytes streams its stores:
// the engine's Planar rule over the bytes read and written, and then the traffic must also reach
// half the largest cache (splits in the portable build: the whole of it; the engine's BytesHalf
// and Bytes rules). Measured on both builds with a 32 MiB cache and rows not back to back:
// - AVX-512: streamed, four 32-bit planes of 320x240 (2.5 MB) took 1.3 times as long as with
//   ordinary stores, three and four 8-bit planes of 1920x1080 (12 and 17 MB) 1.2-1.5 times; three
//   16-bit planes of 1920x1080 (25 MB) took 0.95 (splits) and 0.85 (joins) of the time streamed.
// - Portable: streamed splits took 1.2-1.5 times as long from 320x240 (four 32-bit planes) to
//   1920x1080 (8-bit and three 16-bit planes), streamed joins 1.5 times at 320x240 (four 32-bit
//   planes) and 1.7-2 times for three 8-bit planes of 1920x1080 and 2200x1200; the three 16-bit
//   planes of 1920x1080 (24 MB) join faster streamed.
inline bool streams(int C, int e, s64 w, s64 h, bool join) {
    const bool nt = engine::streams(engine::Stream::Planar, w * h * C, w * C, e, e);
#ifdef ZOT_EMULATED_AVX512
    if (nt) return engine::streams(join ? engine::Stream::BytesHalf : engine::Stream::Bytes, w * h * C, w * C, e, e);
#else
    if (nt) return engine::streams(engine::Stream::BytesHalf, w * h * C, w * C, e, e);
#endif
    (void)join;
    return nt;
}

// Chk, in both: the argument checks in their order (engine::Checks, as the family table states
// them for the entry); the plane array and each of its planes must not be null.
template <class T, int N, class Chk>
StatusCode split(const T* s, int ss, T* const* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, N, s64(sizeof(T)), {s, engine::planes<N>(d)}, {}})) return st;
    constexpr Relayout K = N == 3 ? Relayout::C3P3 : Relayout::C4P4;
    const void* src[1] = {s};
    void* dst[4] = {};
    for (int i = 0; i < N; ++i) dst[i] = d[i];
    const bool nt = streams(N, int(sizeof(T)), r.width, r.height, false);
    relayout(K, int(sizeof(T)), src, ss, dst, ds, r.width, r.height, nt);
    if (nt) rows::stream_fence();
    return StatusOk;
}

template <class T, int N, class Chk>
StatusCode join(const T* const* s, int ss, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, N, s64(sizeof(T)), {engine::planes<N>(s), d}, {}})) return st;
    constexpr Relayout K = N == 3 ? Relayout::P3C3 : Relayout::P4C4;
    const void* src[4] = {};
    for (int i = 0; i < N; ++i) src[i] = s[i];
    void* dst[1] = {d};
    const bool nt = streams(N, int(sizeof(T)), r.width, r.height, true);
    relayout(K, int(sizeof(T)), src, ss, dst, ds, r.width, r.height, nt);
    if (nt) rows::stream_fence();
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::join;
using zot::copy::split;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_planar.inc"
