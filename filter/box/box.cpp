// Bordered box filter: the size query and the work-buffer layout. The bordered entries are
// compiled in parallel, a few to a file: box_8u.cpp (one channel), box_8u_cn.cpp (three and four
// channels), box_16u.cpp, box_16s.cpp and box_32f.cpp.
#include <algorithm>
#include <atomic>
#include <climits>

#include "core/impl.h"
#include "filter/box/box_kernels.h"
#include "filter/driver/bordered.h"
#include "image/engine/entry_frames.h"

namespace zot::box {

namespace {

s64 clamp64(__int128 v) { return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : s64(v); }

// Bytes of one element of a data type code.
int element_bytes(int dt) {
    return (dt == DataType16u || dt == DataType16s) ? 2 : dt == DataType32f ? 4 : 1;
}

}  // namespace

FilterLayout layout(ImageSize roi, ImageSize mask, int dt, int ch) {
    const Geometry g = Geometry::centred(mask);
    using W = __int128;
    const W rw = roi.width, mw = g.mw, mh = g.mh;
    const W es = element_bytes(dt);
    const bool large = filt::inner_larger(roi, g);
    const bool f32c1 = dt == DataType32f && ch == 1 && large;  // one saved block, no row pointers
    FilterLayout l;
    const W S = filt::strip_pixels(roi, g);
    l.stripBytes = clamp64(std::max<W>(4 * ch * S, S));
    if (ch > 1)
        l.scratchBytes = clamp64(16 * (rw + mw + 3));
    else if (es == 2) {
        if (mw == 3 && mh == 3)
            l.scratchBytes = clamp64(((8 * rw + 62) & ~W(63)) + 64);
        else if (mw == 5 && mh == 5)
            l.scratchBytes = clamp64(((16 * rw + 124) & ~W(127)) + 64);
        else
            l.scratchBytes = clamp64(8 * (rw + mw) + 152);
    } else {
        l.scratchBytes = clamp64(4 * (rw + mw + 3));
    }
    W saved;
    if (f32c1)
        saved = ((rw + 7) & ~W(7)) * mh * 4 + 64;
    else
        saved = W(g.ay + 1) * ((rw * ch * es + 31) & ~W(31)) + 64;
    if (!large) saved = std::max<W>(saved, filt::bordered_pixels(roi, g) * ch * es);
    l.savedBytes = clamp64(saved);
    l.extraBytes = f32c1 ? 0 : 8 * s64(g.ay + 1);
    l.scratchFirst = dt == DataType8u;
    return l;
}

namespace {

// The constants of an area found and checked against the single-precision rule in
// round-to-nearest over every sum: the reciprocal, the product and the conversion carry their
// rounding in the instruction, so the check does not depend on the caller's mode.
Div16 find_div16(int area) {
    constexpr int kRn = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    const __m128 a = _mm_set_ss(float(area));
    const __m512 r = _mm512_broadcastss_ps(_mm_div_round_ss(_mm_set_ss(1.0f), a, kRn));
    const int top = 255 * area;
    const int biases[2] = {area / 2, (area - 1) / 2};
    for (int shift = 0; shift < 8; ++shift) {
        const s64 mul = ((s64(1) << (16 + shift)) + area - 1) / area;
        if (mul > 0xFFFF) break;
        for (int b = 0; b < 2; ++b) {
            if (b == 1 && biases[1] == biases[0]) break;
            const __m512i vb = _mm512_set1_epi32(biases[b]), vm = _mm512_set1_epi32(int(mul));
            bool same = true;
            for (int s0 = 0; s0 <= top && same; s0 += 16) {
                const __m512i S = _mm512_add_epi32(_mm512_set1_epi32(s0),
                                                   _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                                     10, 11, 12, 13, 14, 15));
                const __m512i want = _mm512_cvt_roundps_epi32(
                    _mm512_mul_round_ps(_mm512_cvtepi32_ps(S), r, kRn), kRn);
                const __m512i got =
                    _mm512_srli_epi32(_mm512_mullo_epi32(_mm512_add_epi32(S, vb), vm), 16 + shift);
                const __mmask16 live = _mm512_cmple_epi32_mask(S, _mm512_set1_epi32(top));
                same = _mm512_mask_cmpneq_epi32_mask(live, want, got) == 0;
            }
            if (same) {
                Div16 d;
                d.bias = u16(biases[b]);
                d.mul = u16(mul);
                d.shift = shift;
                d.ok = true;
                return d;
            }
        }
    }
    return Div16{};
}

}  // namespace

u32 div16_code(int area) {
    // Per area: 0 not yet found, else the code.
    static std::atomic<u32> known[256];
    if (area < 1 || area > 255) return 1;
    u32 v = known[area].load(std::memory_order_relaxed);
    if (v == 0) {
        const Div16 d = find_div16(area);
        v = d.ok ? 2u | u32(d.shift) << 2 | u32(d.bias) << 5 | u32(d.mul) << 13 : 1u;
        known[area].store(v, std::memory_order_relaxed);
    }
    return v;
}

namespace {

// The multiplier found and checked like find_div16's constants: the sums S of the area's windows
// (0 .. 255 area) whose (S * m + 2^14) >> 15 is the single-precision mean of each, or 0.
s32 find_round_mul(int area) {
    constexpr int kRn = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    const __m128 a = _mm_set_ss(float(area));
    const __m512 r = _mm512_broadcastss_ps(_mm_div_round_ss(_mm_set_ss(1.0f), a, kRn));
    const int top = 255 * area;
    if (top > 0x7FFF) return 0;
    const s32 centre = 32768 / area;
    for (s32 m = std::max(1, centre - 2); m <= std::min(0x7FFF, centre + 3); ++m) {
        const __m512i vm = _mm512_set1_epi32(m), half = _mm512_set1_epi32(1 << 14);
        bool same = true;
        for (int s0 = 0; s0 <= top && same; s0 += 16) {
            const __m512i S = _mm512_add_epi32(_mm512_set1_epi32(s0),
                                               _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                                 11, 12, 13, 14, 15));
            const __m512i want = _mm512_cvt_roundps_epi32(
                _mm512_mul_round_ps(_mm512_cvtepi32_ps(S), r, kRn), kRn);
            const __m512i got =
                _mm512_srai_epi32(_mm512_add_epi32(_mm512_mullo_epi32(S, vm), half), 15);
            const __mmask16 live = _mm512_cmple_epi32_mask(S, _mm512_set1_epi32(top));
            same = _mm512_mask_cmpneq_epi32_mask(live, want, got) == 0;
        }
        if (same) return m;
    }
    return 0;
}

}  // namespace

s32 round_mul(int area) {
    // Per area: 0 not yet found, -1 none, else the multiplier.
    static std::atomic<s32> known[256];
    if (area < 1 || area > 255) return 0;
    s32 v = known[area].load(std::memory_order_relaxed);
    if (v == 0) {
        v = find_round_mul(area);
        if (v == 0) v = -1;
        known[area].store(v, std::memory_order_relaxed);
    }
    return v < 0 ? 0 : v;
}

s64 size_32f(ImageSize roi, ImageSize mask, int ch) {
    using W = __int128;
    const Geometry g = Geometry::centred(mask);
    const W Wd = roi.width, H = roi.height, mw = g.mw, mh = g.mh;
    W n;
    if (mw >= Wd || mh >= H) {
        n = (Wd + mw - 1) * (H + mh - 1);
    } else {
        const W rx = mw == 2 ? 2 : mw - 1 - g.ax;
        const W ry = mh == 2 ? 2 : mh - 1 - g.ay;
        n = -1;
        if (ry >= 1) n = std::max<W>(n, (Wd + mw - 1) * (mh + ry - 1));
        if (rx >= 1) n = std::max<W>(n, (H + mh - 1) * (mw + rx - 1));
        if (n < 0) n = 0;
    }
    W S;
    if (n == 0 && mw == 1 && mh == 1)
        S = 64;
    else if (n > 0x7fffffff)
        return -1;
    else
        S = ((4 * ch * n + 63) & ~W(63)) + 64;
    const W P = 4 * ch;
    auto rup64 = [](W v) { return (v + 63) & ~W(63); };
    return clamp64(5 * S + mh * rup64(P * Wd) + rup64(P * mw) + 64);
}

s64 buffer_size(ImageSize roi, ImageSize mask, int dt, int ch) {
    const s64 sum = filt::layout_total(layout(roi, mask, dt, ch));
    const s64 s32f = size_32f(roi, mask, ch);
    if (s32f < 0) return -1;
    const s64 size = std::max(sum, s32f);
    return u64(size) > 0x7fffffffu ? -1 : size;
}

namespace {

// The buffer-size query: the checks in their order, then the size of the widest layout.
template <class Chk>
StatusCode get_buffer_size(ImageSize roi, ImageSize mask, DataTypeCode dt, int ch, int* pSize) {
    engine::CheckArgsF a{roi};
    a.pointers = {pSize};
    a.mask_ok = mask.width >= 1 && mask.height >= 1 && s64(mask.width) * mask.height <= INT32_MAX;
    a.type_ok = dt == DataType8u || dt == DataType16u || dt == DataType16s || dt == DataType32f;
    a.channels_ok = ch == 1 || ch == 3 || ch == 4;
    if (StatusCode st = Chk::run(a)) return st;
    const s64 size = buffer_size(roi, mask, dt, ch);
    if (size < 0) return StatusSizeOverflow;
    *pSize = int(size);
    return StatusOk;
}

}  // namespace
}  // namespace zot::box

// The entry, generated from core/families.py.
#include "entries/filter_box_box.inc"
