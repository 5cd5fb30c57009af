// Premultiplication by alpha: colour values multiplied by an alpha and divided by the full scale
// (255 or 65535), rounded to nearest, at every position of every row. The alpha is a pixel's own
// fourth channel (AC4), the element of an alpha plane (AP4) or a constant (the low 8 or 16 bits of
// the argument). Every form checks the pointers (-8) and then the region (-6); steps are not
// tested. Each form is one operation on the element-wise engine.
#pragma once

#include <immintrin.h>

#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"

namespace zot::alpha {

using engine::Const;
using engine::Region;
using engine::Src;

// The rounded quotient by the full scale M of a product p of two values below M + 1:
// 8u  (p + 128 + ((p + 128) >> 8)) >> 8 in 16-bit lanes (p + 128 + 254 < 2^16);
// 16u (p + 32768 + ((p + 32768) >> 16)) >> 16 in 32-bit lanes (below 2^32).
template <class T>
inline __m512i mul_round(__m512i x, __m512i y) {
    if constexpr (sizeof(T) == 1) {
        const __m512i lowb = _mm512_set1_epi16(0x00FF), h = _mm512_set1_epi16(128);
        __m512i pe = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(x, lowb), _mm512_and_si512(y, lowb)), h);
        __m512i po = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(x, 8), _mm512_srli_epi16(y, 8)), h);
        pe = _mm512_srli_epi16(_mm512_add_epi16(pe, _mm512_srli_epi16(pe, 8)), 8);
        po = _mm512_add_epi16(po, _mm512_srli_epi16(po, 8));
        return _mm512_or_si512(pe, _mm512_andnot_si512(lowb, po));
    } else {
        const __m512i lo = _mm512_mullo_epi16(x, y), hi = _mm512_mulhi_epu16(x, y);
        const __m512i h = _mm512_set1_epi32(32768);
        __m512i a = _mm512_add_epi32(_mm512_unpacklo_epi16(lo, hi), h);
        __m512i b = _mm512_add_epi32(_mm512_unpackhi_epi16(lo, hi), h);
        a = _mm512_srli_epi32(_mm512_add_epi32(a, _mm512_srli_epi32(a, 16)), 16);
        b = _mm512_srli_epi32(_mm512_add_epi32(b, _mm512_srli_epi32(b, 16)), 16);
        return _mm512_packus_epi32(a, b);
    }
}

// Each element times the alpha at the same position: an alpha plane's row or a constant register.
template <class T>
struct PremulBy {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    __m512i operator()(Mask<kBlock> m, const T* x, const T* a) const { return mul_round<T>(load<T>(x, m), load<T>(a, m)); }
    __m512i operator()(Mask<kBlock> m, const T* x, const __m512i& a) const { return mul_round<T>(load<T>(x, m), a); }
};

// Four-channel pixels times their own fourth channel; the fourth channel is multiplied by the full
// scale, which gives it back. Steps start on a pixel (64 bytes hold whole pixels).
template <class T>
struct PremulOwn {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    __m512i operator()(Mask<kBlock> m, const T* x) const {
        const __m512i v = load<T>(x, m);
        __m512i a;
        if constexpr (sizeof(T) == 1) {
            a = _mm512_shuffle_epi8(v, _mm512_set_epi32(0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303,
                                                        0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303,
                                                        0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303,
                                                        0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303));
            a = _mm512_mask_blend_epi8(__mmask64(0x8888888888888888ull), a, _mm512_set1_epi8(char(0xFF)));
        } else {
            a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, 0xFF), 0xFF);
            a = _mm512_mask_blend_epi16(__mmask32(0x88888888u), a, _mm512_set1_epi16(short(0xFFFF)));
        }
        return mul_round<T>(v, a);
    }
};

// Each element times a constant register, plus a second register (the AC4 alpha lanes: 0 times
// the value, plus the constant).
template <class T>
struct PremulSet {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    __m512i operator()(Mask<kBlock> m, const T* x, const __m512i& a, const __m512i& c) const {
        return _mm512_or_si512(mul_round<T>(load<T>(x, m), a), c);
    }
};

// Writes the constant.
template <class T>
struct Fill {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    __m512i operator()(Mask<kBlock>, const __m512i& c) const { return c; }
};

// Copies the source.
template <class T>
struct Same {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    __m512i operator()(Mask<kBlock> m, const T* x) const { return load<T>(x, m); }
};

using engine::planes;

// Chk, in every entry below: the argument checks in their order (engine::Checks, as the family
// table states them for the entry).
template <class Chk>
inline StatusCode premul_checks(std::initializer_list<const void*> p, ImageSize r) {
    return Chk::run({r, 1, 1, p, {}});
}

template <class T>
inline T low_bits(int a) { return T(unsigned(a)); }

// --- Per-pixel alpha -----------------------------------------------------------------------------

template <class T, class Chk>
StatusCode premul_ac4_r(const T* s, int ss, T* d, int ds, ImageSize r) {
    if (StatusCode st = premul_checks<Chk>({s, d}, r)) return st;
    engine::run_image(PremulOwn<T>{}, d, ds, Region{s64(r.width) * 4, r.height}, false, false, Src<T>{s, ss});
    return StatusOk;
}
template <class T, class Chk>
StatusCode premul_ac4_ir(T* sd, int sds, ImageSize r) { return premul_ac4_r<T, Chk>(sd, sds, sd, sds, r); }

template <class T, class Chk>
StatusCode premul_ap4_r(const T* const s[4], int ss, T* const d[4], int ds, ImageSize r) {
    if (StatusCode st = premul_checks<Chk>({planes<4>(s), planes<4>(d)}, r)) return st;
    const Region g{r.width, r.height};
    for (int p = 0; p < 3; ++p)
        engine::run_image(PremulBy<T>{}, d[p], ds, g, false, false, Src<T>{s[p], ss}, Src<T>{s[3], ss});
    if (d[3] != s[3]) engine::run_image(Same<T>{}, d[3], ds, g, false, false, Src<T>{s[3], ss});
    return StatusOk;
}
template <class T, class Chk>
StatusCode premul_ap4_ir(T* const sd[4], int sds, ImageSize r) {
    if (StatusCode st = premul_checks<Chk>({planes<4>(sd)}, r)) return st;
    const Region g{r.width, r.height};
    for (int p = 0; p < 3; ++p)
        engine::run_image(PremulBy<T>{}, sd[p], sds, g, false, false, Src<T>{sd[p], sds}, Src<T>{sd[3], sds});
    return StatusOk;
}

// --- Constant alpha ------------------------------------------------------------------------------

// CH elements per pixel multiplied by the constant; AC4 (CH 4) writes the constant into the fourth
// channel instead: its multiplier is 0 and the constant is then added (no carry: the product is 0).
template <class T, int CH, bool AC4, class Chk>
StatusCode premulc_r(const T* s, int ss, int alpha, T* d, int ds, ImageSize r) {
    if (StatusCode st = premul_checks<Chk>({s, d}, r)) return st;
    const T a = low_bits<T>(alpha);
    const Region g{s64(r.width) * CH, r.height};
    if constexpr (AC4) {
        const T mul[4] = {a, a, a, 0}, add[4] = {0, 0, 0, a};
        const ChannelConst<T, 4> cm(mul), ca(add);
        engine::run_image(PremulSet<T>{}, d, ds, g, false, false, Src<T>{s, ss}, Const<T, 4>{&cm}, Const<T, 4>{&ca});
    } else {
        const ChannelConst<T, 1> c(&a);
        engine::run_image(PremulBy<T>{}, d, ds, g, false, false, Src<T>{s, ss}, Const<T, 1>{&c});
    }
    return StatusOk;
}
template <class T, int CH, bool AC4, class Chk>
StatusCode premulc_ir(int alpha, T* sd, int sds, ImageSize r) { return premulc_r<T, CH, AC4, Chk>(sd, sds, alpha, sd, sds, r); }

template <class T, class Chk>
StatusCode premulc_ap4_r(const T* const s[4], int ss, int alpha, T* const d[4], int ds, ImageSize r) {
    if (StatusCode st = premul_checks<Chk>({planes<4>(s), planes<4>(d)}, r)) return st;
    const T a = low_bits<T>(alpha);
    const ChannelConst<T, 1> c(&a);
    const Region g{r.width, r.height};
    for (int p = 0; p < 3; ++p)
        engine::run_image(PremulBy<T>{}, d[p], ds, g, false, false, Src<T>{s[p], ss}, Const<T, 1>{&c});
    engine::run_image(Fill<T>{}, d[3], ds, g, false, false, Const<T, 1>{&c});
    return StatusOk;
}
template <class T, class Chk>
StatusCode premulc_ap4_ir(int alpha, T* const sd[4], int sds, ImageSize r) {
    return premulc_ap4_r<T, Chk>(sd, sds, alpha, sd, sds, r);
}

}  // namespace zot::alpha
