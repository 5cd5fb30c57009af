// Colour-key compositing of four-channel 8u pixels with two constant alphas: where a source-1
// pixel equals the key on all four channels the colour channels take source 2's, elsewhere the
// operator's result; the destination's fourth channel is never written. One operation on the
// element-wise engine per operator, in 32-bit lanes (16 elements, whole pixels, per group).
#pragma once

#include <immintrin.h>

#include <cstring>

#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"

namespace zot::alpha {

enum class KeyOp { Over, In, Out, Atop, Xor, Plus };

inline __m512i widen8(const zot8u* p, __mmask16 m) { return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)); }

template <KeyOp K>
struct ColorKeyComp {
    using Dst = zot8u;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    int a, b;     // the constant alphas
    float k;      // in, out: the single-precision alpha product
    // The key comes as a four-channel constant (byte j: key[j mod 4]), so steps start on a pixel.
    // The step mask leaves out the alpha lanes; the key test reads them too (within the row: the
    // row holds whole pixels).
    __m512i operator()(__mmask16 m, const zot8u* p1, const zot8u* p2, const __m512i& keyb) const {
        const __mmask16 px = __mmask16(m | ((m & 0x4444u) << 1));
        const __m512i x = widen8(p1, px), y = widen8(p2, m);
        const __m512i key = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(keyb));
        // A pixel matches when its four lanes equal the key's.
        const unsigned eq = _mm512_cmpeq_epi32_mask(x, key);
        unsigned pm = eq & (eq >> 1) & (eq >> 2) & (eq >> 3) & 0x1111u;
        pm |= pm << 1 | pm << 2 | pm << 3;
        return _mm512_mask_blend_epi32(__mmask16(pm), result(x, y), y);
    }
    __m512i result(__m512i x, __m512i y) const {
        const __m512i va = _mm512_set1_epi32(a), vb = _mm512_set1_epi32(b);
        constexpr float q = 1.0f / 65025.0f, q255 = 1.0f / 255.0f;  // rounded to nearest when compiled
        const __m512 c = _mm512_set1_ps(q), c255 = _mm512_set1_ps(q255);
        if constexpr (K == KeyOp::Over) {
            const __m512i t = _mm512_mullo_epi32(y, _mm512_set1_epi32(257 * (255 - a) * b));
            const __m512i t1 = _mm512_add_epi32(t, _mm512_set1_epi32(32768));
            const __m512i q = _mm512_srli_epi32(_mm512_add_epi32(t1, _mm512_srli_epi32(t1, 16)), 16);
            const __m512i s = _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(x, va), q), _mm512_set1_epi32(128));
            return _mm512_srli_epi32(_mm512_add_epi32(s, _mm512_srli_epi32(s, 8)), 8);
        } else if constexpr (K == KeyOp::In || K == KeyOp::Out) {
            return _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(x), _mm512_set1_ps(k)));
        } else {
            __m512i n;
            if constexpr (K == KeyOp::Atop)
                n = _mm512_add_epi32(_mm512_mullo_epi32(x, _mm512_set1_epi32(a * b)), _mm512_mullo_epi32(y, _mm512_set1_epi32(b * (255 - a))));
            else if constexpr (K == KeyOp::Xor)
                n = _mm512_add_epi32(_mm512_mullo_epi32(x, _mm512_set1_epi32(a * (255 - b))), _mm512_mullo_epi32(y, _mm512_set1_epi32((255 - a) * b)));
            else
                n = _mm512_add_epi32(_mm512_mullo_epi32(x, va), _mm512_mullo_epi32(y, vb));
            const __m512i r = _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(n), K == KeyOp::Plus ? c255 : c));
            return K == KeyOp::Plus ? _mm512_min_epi32(r, _mm512_set1_epi32(255)) : r;
        }
    }
};

// Chk: the argument checks in their order (engine::Checks, as the family table states them); the
// operator's code is the Mode check.
template <class Chk>
StatusCode alpha_comp_color_key(const zot8u* s1, int s1s, int alpha1, const zot8u* s2, int s2s, int alpha2,
                                zot8u* d, int ds, ImageSize r, const zot8u key[4], AlphaType type) {
    const auto type_ok = [type] { return unsigned(type) > 5 ? StatusBadAlphaType : StatusOk; };
    if (StatusCode st = Chk::run({r, 4, 1, {s1, s2, d, key}, {}}, type_ok)) return st;
    const int a = alpha1 & 255, b = alpha2 & 255;
    constexpr float c = 1.0f / 65025.0f;  // rounded to nearest when compiled
    const float kin = float(a) * c * float(b), kout = float(a) * c * float(255 - b);
    const ChannelConst<zot8u, 4> kc(key);
    const engine::Region g{s64(r.width) * 4, r.height};
    const engine::Src<zot8u> x{s1, s1s}, y{s2, s2s};
    auto run = [&](auto op) { engine::run_image(op, d, ds, g, true, false, x, y, engine::Const<zot8u, 4>{&kc}); };
    switch (unsigned(type)) {
        case 0: run(ColorKeyComp<KeyOp::Over>{a, b, 0.0f}); break;
        case 1: run(ColorKeyComp<KeyOp::In>{a, b, kin}); break;
        case 2: run(ColorKeyComp<KeyOp::Out>{a, b, kout}); break;
        case 3: run(ColorKeyComp<KeyOp::Atop>{a, b, 0.0f}); break;
        case 4: run(ColorKeyComp<KeyOp::Xor>{a, b, 0.0f}); break;
        default: run(ColorKeyComp<KeyOp::Plus>{a, b, 0.0f}); break;
    }
    return StatusOk;
}

}  // namespace zot::alpha
