// Colour-key selection: each destination pixel is the source-1 pixel, except where that pixel
// equals the key on every channel, where it is the source-2 pixel. 16s images are compared and
// copied as their 16-bit patterns. One operation on the element-wise engine per channel count:
// the step compares its elements with the key register and reduces the comparison to whole
// pixels. Three-channel pixels straddle the steps' registers, so the step also compares the (at
// most two) elements of its first and last pixel that lie in the neighbouring steps, which the
// row holds since it holds whole pixels; the destination must not be source 1 then.
// Checks: pointers and the key pointer (-8), the region (-6), steps below 1 (-14).
#pragma once

#include <immintrin.h>

#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "simd/access.h"

namespace zot::alpha {

template <class T>
inline u64 eq_mask(const Vec<T>& x, const Vec<T>& k) {
    if constexpr (sizeof(T) == 1) return u64(_mm512_cmpeq_epi8_mask(x, k));
    else return u64(_mm512_cmpeq_epi16_mask(x, k));
}
template <class T>
inline Vec<T> blend(u64 m, const Vec<T>& x, const Vec<T>& y) {
    if constexpr (sizeof(T) == 1) return _mm512_mask_blend_epi8(__mmask64(m), x, y);
    else return _mm512_mask_blend_epi16(__mmask32(m), x, y);
}

template <class T, int C>
struct KeySelect {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr int L = kBlock;
    static constexpr bool kPlainMaskedStep = C == 3;  // reads its edge pixels' elements in the neighbouring steps
    static constexpr u64 kAll = L == 64 ? ~0ull : (1ull << L) - 1;

    // One and four channels: whole pixels in every register.
    Vec<T> operator()(Mask<L> m, const T* p1, const T* p2, const Vec<T>& key) const {
        const Vec<T> x = load<T>(p1, m), y = load<T>(p2, m);
        u64 e = eq_mask<T>(x, key);
        if constexpr (C == 4) {
            e = e & (e >> 1) & (e >> 2) & (e >> 3) & (0x1111111111111111ull & kAll);
            e |= e << 1 | e << 2 | e << 3;
        }
        return blend<T>(e & u64(m), x, y);
    }

    // Three channels: the key's register and the register of each lane's channel (0, 1, 2).
    Vec<T> operator()(Mask<L> m, const T* p1, const T* p2, const Vec<T>& key, const Vec<T>& chan) const {
        const Vec<T> x = load<T>(p1, m), y = load<T>(p2, m);
        const u64 c0 = eq_mask<T>(chan, splat<T>(T(0))), c1 = eq_mask<T>(chan, splat<T>(T(1)));
        const u64 c2 = kAll & ~(c0 | c1);
        const T* k = reinterpret_cast<const T*>(&key);
        // Bit i of e: element i of the step equals its key. The elements next to element i are
        // e shifted by one or two, filled at the ends from the (at most two) elements before the
        // step and after it. Every shift stays below 64 and every word is a whole u64, so no bit
        // comes from anywhere but the comparisons.
        const u64 e = eq_mask<T>(x, key) & u64(m);
        const int first = (c1 & 1) ? 1 : (c2 & 1) ? 2 : 0;  // channel of the step's first element
        u64 b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // elements -1, -2 and L, L + 1 equal their keys
        if (first >= 1) b1 = load_u(p1 - 1) == key_of(k, first, -1);
        if (first == 2) b2 = load_u(p1 - 2) == key_of(k, first, -2);
        if (u64(m) == kAll) {
            const int last = (c0 >> (L - 1)) & 1 ? 0 : (c1 >> (L - 1)) & 1 ? 1 : 2;
            if (last <= 1) a1 = load_u(p1 + L) == key_of(k, first, L);
            if (last == 0) a2 = load_u(p1 + L + 1) == key_of(k, first, L + 1);
        }
        const u64 prev1 = ((e << 1) | b1) & kAll, prev2 = ((e << 2) | (b1 << 1) | b2) & kAll;
        const u64 next1 = (e >> 1) | (a1 << (L - 1)), next2 = (e >> 2) | (a1 << (L - 2)) | (a2 << (L - 1));
        const u64 match = (c0 & e & next1 & next2) | (c1 & prev1 & e & next1) | (c2 & prev2 & prev1 & e);
        return blend<T>(match & u64(m), x, y);
    }
    // The key of element e of the step (negative: before it); lane 0 is of channel `first`. The
    // key register holds the key of lane j at k[j].
    static T key_of(const T* k, int first, int e) {
        const int ch = ((first + e) % 3 + 3) % 3;
        return k[(ch - first + 3) % 3];
    }
};


// The bits of a 16s image or key are those of 16u.
template <class T>
using KeyBits = std::conditional_t<std::is_same_v<T, s16>, u16, T>;

// Chk: the argument checks in their order (engine::Checks, as the family table states them).
template <class T, int C, class Chk>
StatusCode comp_color_key(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, const T* key) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s1, s2, d, key}, {s1s, s2s, ds}})) return st;
    using B = KeyBits<T>;
    B kb[C];
    for (int c = 0; c < C; ++c) kb[c] = B(key[c]);
    const engine::Region g{s64(r.width) * C, r.height};
    const engine::Src<B> x{reinterpret_cast<const B*>(s1), s1s}, y{reinterpret_cast<const B*>(s2), s2s};
    B* out = reinterpret_cast<B*>(d);
    const ChannelConst<B, C> kc(kb);
    if constexpr (C == 3) {
        const B idx[3] = {0, 1, 2};
        const ChannelConst<B, 3> ci(idx);
        engine::run_image(KeySelect<B, 3>{}, out, ds, g, false, false, x, y, engine::Const<B, 3>{&kc},
                          engine::Const<B, 3>{&ci});
    } else {
        engine::run_image(KeySelect<B, C>{}, out, ds, g, false, false, x, y, engine::Const<B, C>{&kc});
    }
    return StatusOk;
}

}  // namespace zot::alpha
