// Planar copies: interleaved three- and four-channel pixels split into planes (C3P3R, C4P4R) and
// planes joined into interleaved pixels (P3C3R, P4C4R), one step shared by all planes. Large
// images are written with non-temporal stores when the bytes moved reach the cache size that the
// core library reports; the choice never changes the values.
#include "core/impl.h"
#include "image/copy/relayout.h"
#include "vector/rows/copyset.h"
#include "zotcore.h"

namespace zot::copy {
namespace {

inline int bitlen(u64 v) { return v ? 64 - __builtin_clzll(v) : 0; }

// Asks for the cache size; false when the core library has none to give.
inline bool cache_size(int* c) {
    *c = 0;
    return zotGetMaxCacheSizeB(c) == 0;
}

inline bool aligned(const void* p, int a) { return (reinterpret_cast<std::uintptr_t>(p) % unsigned(a)) == 0; }

// Whether a split or join streams its stores, by layout and element size.
bool streams(Relayout k, int e, const void* const* planes, int np, const void* pixels, s64 ps, s64 is, s64 w, s64 h) {
    const s64 wh = w * h;
    int c = 0;
    if (k == Relayout::P3C3) {
        if (e > 1) {
            bool mis = !aligned(pixels, e) || is % e || ps % e;
            for (int i = 0; i < np; ++i) mis = mis || !aligned(planes[i], e);
            if (mis) return false;
        }
        if (bitlen(u64(w)) + bitlen(u64(h)) >= 32) return true;
        const s64 limit = e == 1 ? 0x100000 : e == 2 ? 0x80000 : 0x40000;
        return wh > limit && cache_size(&c) && wh >= s64(c / (6 * e));
    }
    if (k == Relayout::P4C4) {
        if (e == 4) {
            const s64 T = 32 * wh;
            return T > 0x80000 && cache_size(&c) && T >= s64(c);
        }
        if (w < 512) return false;
        cache_size(&c);  // only a size that was written counts
        return c != 0 && 4 * e * wh > s64(c / 2);
    }
    // Splits.
    const int C = k == Relayout::C3P3 ? 3 : 4;
    if (e == 4) {
        const s64 T = 8 * C * wh;
        return T > 0x80000 && cache_size(&c) && T >= s64(c);
    }
    const bool merged = ps == w * e && is == C * ps && (e != 1 || wh <= kMax31);
    if (e == 1) {
        if (w <= 32 || !merged || wh <= (C == 3 ? 0x100000 : 0xC0000)) return false;
        const std::uintptr_t o = reinterpret_cast<std::uintptr_t>(planes[0]) & 63;
        for (int i = 1; i < np; ++i)
            if ((reinterpret_cast<std::uintptr_t>(planes[i]) & 63) != o) return false;
        if (C == 4 && o % 4) return false;
        return cache_size(&c) && wh > s64(c / (2 * C));
    }
    if (w < 8 || !merged || wh <= (C == 3 ? 0x80000 : 0x60000)) return false;
    bool al = aligned(pixels, 16) && is % 16 == 0 && ps % 16 == 0;
    for (int i = 0; i < np; ++i) al = al && aligned(planes[i], 16);
    return cache_size(&c) && 4 * C * wh > s64(c) && al;
}

template <class T, int N>
StatusCode split(const T* s, int ss, T* const* d, int ds, ImageSize r) {
    if (!s || !d) return StatusNullPointer;
    for (int i = 0; i < N; ++i)
        if (!d[i]) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    if (!fits31(s64(r.width) * N * s64(sizeof(T)))) return StatusSizeOverflow;
    constexpr Relayout K = N == 3 ? Relayout::C3P3 : Relayout::C4P4;
    const void* src[1] = {s};
    void* dst[4] = {};
    for (int i = 0; i < N; ++i) dst[i] = d[i];
    const bool nt = streams(K, int(sizeof(T)), dst, N, s, ds, ss, r.width, r.height);
    relayout(K, int(sizeof(T)), src, ss, dst, ds, r.width, r.height, nt);
    if (nt) rows::stream_fence();
    return StatusOk;
}

template <class T, int N>
StatusCode join(const T* const* s, int ss, T* d, int ds, ImageSize r) {
    if (!s || !d) return StatusNullPointer;
    for (int i = 0; i < N; ++i)
        if (!s[i]) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    if (!fits31(s64(r.width) * N * s64(sizeof(T)))) return StatusSizeOverflow;
    constexpr Relayout K = N == 3 ? Relayout::P3C3 : Relayout::P4C4;
    const void* src[4] = {};
    for (int i = 0; i < N; ++i) src[i] = s[i];
    void* dst[1] = {d};
    const bool nt = streams(K, int(sizeof(T)), src, N, d, ss, ds, r.width, r.height);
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
