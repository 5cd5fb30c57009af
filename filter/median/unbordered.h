// Medians without a border, read from the memory around the region: the cross (the centre row
// and column of a 3x3 or 5x5 square), the 3x3 window whose centre counts several times, and the
// median of three planes. Each window is a list of offsets selected by the rank engine in
// registers, 64 bytes of outputs at a time (by a selection network where the window size has one).
#pragma once

#include "filter/median/median.h"
#include "image/engine/entry_frames.h"

namespace zot::median {

// One output row of W pixels: element e of the row is the median of the elements at the window's
// offsets (dx pixels right, dy rows down, repeated `times`), alpha lanes never stored.
struct Offset {
    int dx, dy, times;
};

template <class T, int C, bool A>
void offsets_row(const T* src, s64 ss, T* dst, int W, const Offset* o, int no) {
    using E = Engine<T, C, A>;
    using KT = Keys<T>;
    constexpr int L = E::L, ES = E::ES;
    const s64 n = s64(W) * C;
    __m512i v[kVectorMax];
    for (s64 x = 0; x < n; x += L) {
        const u64 m = n - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(n - x));
        int t = 0;
        for (int i = 0; i < no; ++i) {
            const u8* p = reinterpret_cast<const u8*>(row_at(src, ss, o[i].dy)) + (x + s64(o[i].dx) * C) * ES;
            const __m512i k = KT::key(KT::load(p, m));
            for (int r = 0; r < o[i].times; ++r) v[t++] = k;
        }
        KT::store(dst + x, m & E::colour_lanes(), KT::value(E::median_of(v, t)));
    }
}

template <class T, int C, bool A>
void offsets_image(const T* src, s64 ss, T* dst, s64 ds, ImageSize roi, const Offset* o, int no) {
    for (int y = 0; y < roi.height; ++y)
        offsets_row<T, C, A>(row_at(src, ss, y), ss, row_at(dst, ds, y), roi.width, o, no);
}

// The checks of the medians without a border (Chk: their order, engine::Checks, as the family
// table states them): the pointers, the region, the steps, then the mask code (MaskSize) or the
// weight (Values).
template <class Chk, class V = engine::NoCheck>
inline StatusCode plain_checks(const void* s, int ss, const void* d, int ds, ImageSize roi, bool mask_ok,
                               const V& values = {}) {
    engine::CheckArgsF a(roi);
    a.pointers = {s, d};
    a.steps = {ss, ds};
    a.mask_ok = mask_ok;
    return Chk::run(a, engine::NoCheck{}, values);
}

template <class T, int C, bool A, class Chk>
StatusCode cross(const T* src, int ss, T* dst, int ds, ImageSize roi, MaskCode mask) {
    if (StatusCode st = plain_checks<Chk>(src, ss, dst, ds, roi, mask == Mask3x3 || mask == Mask5x5)) return st;
    const int r = mask == Mask3x3 ? 1 : 2;
    Offset o[9];
    int no = 0;
    for (int d = -r; d <= r; ++d) o[no++] = Offset{d, 0, 1};
    for (int d = -r; d <= r; ++d)
        if (d) o[no++] = Offset{0, d, 1};
    offsets_image<T, C, A>(src, ss, dst, ds, roi, o, no);
    return StatusOk;
}

template <class Chk>
StatusCode weighted_center(const u8* src, int ss, u8* dst, int ds, ImageSize roi, int weight) {
    const auto weight_ok = [weight] { return weight <= 0 ? StatusBadWeight : StatusOk; };
    if (StatusCode st = plain_checks<Chk>(src, ss, dst, ds, roi, true, weight_ok)) return st;
    const StatusCode done = weight & 1 ? StatusOk : StatusWeightLowered;
    const int w = weight & 1 ? weight : weight - 1;
    if (w >= 9) {  // the centre is always the median
        filt::Strips<u8, 1, false>::copy(src, ss, dst, ds, roi.width, roi.height);
        return done;
    }
    Offset o[9];
    int no = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) o[no++] = Offset{dx, dy, dx == 0 && dy == 0 ? w : 1};
    offsets_image<u8, 1, false>(src, ss, dst, ds, roi, o, no);
    return done;
}

// The median of three planes, pixel by pixel; no step is tested.
// Chk: the checks in their order (engine::Checks, as the family table states them): the plane array
// and the destination, the region, then the three planes (tested apart, as Buffer).
template <class Chk>
inline StatusCode three_planes(const u8* const src[3], int ss, u8* dst, int ds, ImageSize roi) {
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst};
    if (src) a.buffers = {src[0], src[1], src[2]};
    if (StatusCode st = Chk::run(a)) return st;
    const s64 W = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const u8 *a = row_at(src[0], ss, y), *b = row_at(src[1], ss, y), *c = row_at(src[2], ss, y);
        u8* d = row_at(dst, ds, y);
        for (s64 x = 0; x < W; x += 64) {
            const __mmask64 m = W - x >= 64 ? ~0ull : _bzhi_u64(~0ull, unsigned(W - x));
            const __m512i va = _mm512_maskz_loadu_epi8(m, a + x), vb = _mm512_maskz_loadu_epi8(m, b + x),
                          vc = _mm512_maskz_loadu_epi8(m, c + x);
            const __m512i lo = _mm512_min_epu8(va, vb), hi = _mm512_max_epu8(va, vb);
            _mm512_mask_storeu_epi8(d + x, m, _mm512_max_epu8(lo, _mm512_min_epu8(hi, vc)));
        }
    }
    return StatusOk;
}

}  // namespace zot::median
