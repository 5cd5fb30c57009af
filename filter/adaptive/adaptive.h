// Adaptive thresholds of one-channel 8u images: each pixel s becomes the upper value when it is
// greater than the mean of its centred m x m window (plain or Gaussian-weighted) minus an offset
// delta, else the lower value. The region runs on the shared bordered-filter driver; the kernels
// are in-place safe (a row's window is read before the row is written), so the in-place forms
// save the bands' results instead of the strips.
//
// Box: exact integers, upper when A s > S - c, A = m^2, S the window sum and c = ceil(A delta)
// of the single-precision product. Gaussian: every kernel the same rows-first order in single
// precision (3x3, 5x5 and general forms below), so a pixel's decision does not depend on where a
// block, band or strip starts, on the region width or on the in-place form.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "filter/driver/access.h"
#include "filter/driver/bordered.h"
#include "vector/elementary/elementary.h"
#include "vector/rules.h"
#include "zotip/filter_adaptive.h"
#include "zotip/types.h"

namespace zot::adapt {

using filt::FilterLayout;
using filt::Geometry;

inline s64 a32(s64 v) { return (v + 31) & ~s64(31); }

// The kernel area: m byte rows of the widened row, m + 1 rows of 4W bytes and 8m bytes.
inline s64 kernel_bytes(s64 W, s64 m) { return a32(a32(W + m - 1) * m + a32(4 * W) * (m + 1) + 8 * m); }

// The work-buffer size of both forms, or -1 beyond 31 bits (in 64 bits: m < 2^31 and W, H < 2^31
// keep every product below 2^63).
inline s64 buffer_size(ImageSize roi, s64 m) {
    const s64 W = roi.width, H = roi.height, r = m / 2;
    const s64 B = kernel_bytes(W, m);
    const s64 A = (m > W || m > H) ? a32((W + m - 1) * (H + m - 1))
                                   : a32((std::max(W, H) + 2 * r) * 3 * r) + 2 * a32(r * W) +
                                         2 * a32(r * H);
    const s64 t = A + B;
    return t > 0x7FFFFFFF ? -1 : t;
}

// The driver's areas inside that size: the kernel area; the strip area (one strip at a time) and
// the bands' results; or, for a region not larger than the mask, the bordered copy.
inline FilterLayout layout(ImageSize roi, const Geometry& g) {
    const s64 W = roi.width, H = roi.height, m = g.mw, r = g.ax;
    FilterLayout l{};
    l.scratchBytes = kernel_bytes(W, m);
    if (W <= m || H <= m) {
        l.stripBytes = 0;
        l.savedBytes = (W + 2 * r) * (H + 2 * r);
    } else {
        l.stripBytes = a32((std::max(W, H) + 2 * r) * 3 * r);
        l.extraBytes = 2 * a32(r * W) + 2 * a32(r * H);  // the bands' results
    }
    l.scratchFirst = false;
    return l;
}

// c = ceil(A delta) of the single-precision product: truncated, plus 1 when positive and inexact.
inline s64 offset_c(s64 A, f32 delta) {
    const f32 p = f32(A) * delta;
    const s64 t = s64(p);  // |p| <= 255 A < 2^63 for the offsets that reach the kernels
    return t + ((p >= 0.0f && f32(t) != p) ? 1 : 0);
}

// --- Box kernel --------------------------------------------------------------------------------

struct BoxKernel {
    using Elem = u8;
    static constexpr int C = 1;
    static constexpr bool A = false;
    static constexpr bool kOutInPlace = true;
    s64 c;
    u8 hi, lo;

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return adapt::layout(roi, g); }

    // h[x] = the sum of row[x .. x + m - 1], x < W.
    static void row_sums(const u8* row, int W, int m, s32* h) {
        if (m <= 7) {
            for (int x = 0; x < W; ++x) {
                s32 a = 0;
                for (int k = 0; k < m; ++k) a += row[x + k];
                h[x] = a;
            }
            return;
        }
        s32 a = 0;
        for (int k = 0; k < m; ++k) a += row[k];
        h[0] = a;
        for (int x = 1; x < W; ++x) {
            a += s32(row[x + m - 1]) - s32(row[x - 1]);
            h[x] = a;
        }
    }

    template <class Acc>
    void run(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, int m, void* scratch) const {
        const int r = m / 2;
        const Acc area = Acc(m) * m;
        const Acc cc = Acc(c);
        s32* ring = static_cast<s32*>(scratch);
        Acc* S = reinterpret_cast<Acc*>(ring + s64(m) * W);
        for (int i = 0; i < m; ++i) row_sums(row_at(win, ws, i), W, m, ring + s64(i) * W);
        for (int x = 0; x < W; ++x) S[x] = 0;
        for (int i = 0; i < m; ++i) {
            const s32* h = ring + s64(i) * W;
            for (int x = 0; x < W; ++x) S[x] += h[x];
        }
        const u8 up = hi, low = lo;
        for (int y = 0; y < H; ++y) {
            const u8* s = row_at(win, ws, y + r) + r;
            u8* d = row_at(dst, ds, y);
            for (int x = 0; x < W; ++x) d[x] = area * Acc(s[x]) > S[x] - cc ? up : low;
            if (y + 1 == H) break;
            s32* h = ring + s64(y % m) * W;  // window row y leaves, row y + m enters
            for (int x = 0; x < W; ++x) S[x] -= h[x];
            row_sums(row_at(win, ws, y + m), W, m, h);
            for (int x = 0; x < W; ++x) S[x] += h[x];
        }
    }

    void out(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry& g,
             void* scratch) const {
        // 32-bit lanes while S - c stays within them (|c| <= 255 A + 1, S <= 255 A).
        if (s64(g.mw) * g.mw <= 4000000)
            run<s32>(win, ws, dst, ds, W, H, g.mw, scratch);
        else
            run<s64>(win, ws, dst, ds, W, H, g.mw, scratch);
    }
};

// --- Gaussian kernel ---------------------------------------------------------------------------

// The orders of one output, h the horizontally filtered rows (t[0] .. t[r] of symmetric taps):
//   3x3: h = fma(t0, s[-1] + s[1], t1 s[0]);  T = fma(t0, h[-1] + h[1], fma(t1, h[0], -delta))
//   5x5: h = fma(t0, s[-2] + s[2], fma(t2, s[0], t1 (s[-1] + s[1])));
//        T = fma(t1, h[-1] + h[1], fma(t0, h[-2] + h[2], fma(t2, h[0], -delta)))
//   general: a = t0 (s[-r] + s[r]); a = fma(t[k], s[k - r] + s[r - k], a) for k = 1 .. r - 1;
//        h = fma(t[r], s[0], a); T the same over the rows, minus delta (its own rounding).
struct GaussKernel {
    using Elem = u8;
    static constexpr int C = 1;
    static constexpr bool A = false;
    static constexpr bool kOutInPlace = true;
    const filt::Any<f32>* taps;  // a moved block may leave them misaligned
    f32 delta;
    u8 hi, lo;

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return adapt::layout(roi, g); }

    // h[x] from the row at column -r.
    void hpass(const u8* row, int W, int r, f32* h) const {
        const filt::Any<f32>* t = taps;
        if (r == 1) {
            const f32 t0 = t[0], t1 = t[1];
            for (int x = 0; x < W; ++x)
                h[x] = std::fma(t0, f32(row[x]) + f32(row[x + 2]), t1 * f32(row[x + 1]));
        } else if (r == 2) {
            const f32 t0 = t[0], t1 = t[1], t2 = t[2];
            for (int x = 0; x < W; ++x)
                h[x] = std::fma(t0, f32(row[x]) + f32(row[x + 4]),
                                std::fma(t2, f32(row[x + 2]), t1 * (f32(row[x + 1]) + f32(row[x + 3]))));
        } else {
            const f32 t0 = t[0];
            for (int x = 0; x < W; ++x) h[x] = t0 * (f32(row[x]) + f32(row[x + 2 * r]));
            for (int k = 1; k < r; ++k) {
                const f32 tk = t[k];
                for (int x = 0; x < W; ++x)
                    h[x] = std::fma(tk, f32(row[x + k]) + f32(row[x + 2 * r - k]), h[x]);
            }
            const f32 tr = t[r];
            for (int x = 0; x < W; ++x) h[x] = std::fma(tr, f32(row[x + r]), h[x]);
        }
    }

    void out(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry& g,
             void* scratch) const {
        const int m = g.mw, r = m / 2;
        f32* ring = static_cast<f32*>(scratch);
        f32* T = ring + s64(m) * W;
        auto hrow = [&](int i) { return ring + s64(i % m) * W; };  // window row i
        for (int i = 0; i < m; ++i) hpass(row_at(win, ws, i), W, r, hrow(i));
        const filt::Any<f32>* t = taps;
        const f32 nd = -delta;
        const u8 up = hi, low = lo;
        for (int y = 0; y < H; ++y) {
            // Window rows y .. y + 2r are source rows y - r .. y + r.
            if (r == 1) {
                const f32 *a = hrow(y), *b = hrow(y + 1), *c = hrow(y + 2);
                const f32 t0 = t[0], t1 = t[1];
                for (int x = 0; x < W; ++x) T[x] = std::fma(t0, a[x] + c[x], std::fma(t1, b[x], nd));
            } else if (r == 2) {
                const f32 *a = hrow(y), *b = hrow(y + 1), *c = hrow(y + 2), *d = hrow(y + 3),
                          *e = hrow(y + 4);
                const f32 t0 = t[0], t1 = t[1], t2 = t[2];
                for (int x = 0; x < W; ++x)
                    T[x] = std::fma(t1, b[x] + d[x], std::fma(t0, a[x] + e[x], std::fma(t2, c[x], nd)));
            } else {
                {
                    const f32 *a = hrow(y), *b = hrow(y + 2 * r);
                    const f32 t0 = t[0];
                    for (int x = 0; x < W; ++x) T[x] = t0 * (a[x] + b[x]);
                }
                for (int k = 1; k < r; ++k) {
                    const f32 *a = hrow(y + k), *b = hrow(y + 2 * r - k);
                    const f32 tk = t[k];
                    for (int x = 0; x < W; ++x) T[x] = std::fma(tk, a[x] + b[x], T[x]);
                }
                const f32* c = hrow(y + r);
                const f32 tr = t[r], dl = delta;
                for (int x = 0; x < W; ++x) T[x] = std::fma(tr, c[x], T[x]) - dl;
            }
            const u8* s = row_at(win, ws, y + r) + r;
            u8* d = row_at(dst, ds, y);
            for (int x = 0; x < W; ++x) d[x] = f32(s[x]) > T[x] ? up : low;
            if (y + 1 < H) hpass(row_at(win, ws, y + m), W, r, hrow(y + m));
        }
    }
};

// --- Specification -----------------------------------------------------------------------------

constexpr u32 kGaussId = 0x4B61738E;

struct GaussHeader {
    u32 id, dataType, channels;
    s32 m;
    f32 sigma;
    u32 pad;
    const f32* taps;  // the taps that follow the header (tested, then not read)
};
static_assert(sizeof(GaussHeader) == 32, "the taps follow a 32-byte header");

// The block's structure, read at any alignment: a block copied or moved after it was built may
// leave it off its 8-byte boundary, and the taps are found after the header, not by its pointer.
inline GaussHeader read_header(const u8* block) {
    GaussHeader h;
    std::memcpy(&h, block + block[0], sizeof h);
    return h;
}
inline const filt::Any<f32>* gauss_taps(const u8* block) {
    return reinterpret_cast<const filt::Any<f32>*>(block + block[0] + sizeof(GaussHeader));
}

// --- Entries -----------------------------------------------------------------------------------

inline bool mask_ok(ImageSize mask) {
    return mask.width == mask.height && mask.width >= 1 && (mask.width & 1);
}
inline bool border_ok(BorderType b) {
    const unsigned u = unsigned(b);
    if (u > 0xFF) return false;
    if (u == unsigned(BorderAllInMemory)) return true;
    const int k = filt::border_kind(b);
    return k == BorderReplicate || k == BorderConstant;
}

inline void fill(u8* d, int ds, ImageSize roi, u8 v) {
    for (int y = 0; y < roi.height; ++y) std::memset(row_at(d, ds, y), v, size_t(roi.width));
}

// The shortcuts and the driver, after the checks. taps null: the box form.
inline StatusCode threshold(const u8* src, int ss, u8* dst, int ds, ImageSize roi, int m, f32 delta,
                            u8 hi, u8 lo, BorderType border, u8 value, const filt::Any<f32>* taps,
                            u8* buf) {
    if (buffer_size(roi, m) < 0) return StatusSizeOverflow;
    if (delta > 255.0f) return fill(dst, ds, roi, hi), StatusOk;
    if (delta <= -255.0f) return fill(dst, ds, roi, lo), StatusOk;
    if (m == 1) return fill(dst, ds, roi, delta > 0.0f ? hi : lo), StatusOk;
    if (delta != delta) return fill(dst, ds, roi, lo), StatusOk;  // s > NaN never holds
    const Geometry g = Geometry::centred(ImageSize{m, m});
    if (!taps)
        return filt::BorderedDriver<BoxKernel>::filter(
            src, ss, dst, ds, roi, g, border, &value, buf,
            BoxKernel{offset_c(s64(m) * m, delta), hi, lo});
    return filt::BorderedDriver<GaussKernel>::filter(src, ss, dst, ds, roi, g, border, &value, buf,
                                                     GaussKernel{taps, delta, hi, lo});
}

inline StatusCode box_ir(u8* img, int step, ImageSize roi, ImageSize mask, f32 delta, u8 hi, u8 lo,
                         BorderType border, u8 value, u8* buf) {
    if (!img || !buf) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (!mask_ok(mask)) return StatusBadMaskSize;
    if (!border_ok(border)) return StatusBadBorder;
    return threshold(img, step, img, step, roi, mask.width, delta, hi, lo, border, value, nullptr, buf);
}

inline StatusCode box_r(const u8* src, int ss, u8* dst, int ds, ImageSize roi, ImageSize mask,
                        f32 delta, u8 hi, u8 lo, BorderType border, u8 value, u8* buf) {
    if (src && src == dst && ss == ds) return box_ir(dst, ds, roi, mask, delta, hi, lo, border, value, buf);
    if (!src || !dst || !buf) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (!mask_ok(mask)) return StatusBadMaskSize;
    if (!border_ok(border)) return StatusBadBorder;
    return threshold(src, ss, dst, ds, roi, mask.width, delta, hi, lo, border, value, nullptr, buf);
}

// The specification test: the mask side from the header, the taps after it.
inline StatusCode gauss_spec(const AdaptiveGaussSpec* spec, int* m, const filt::Any<f32>** taps) {
    const u8* block = reinterpret_cast<const u8*>(spec);
    const GaussHeader h = read_header(block);
    if (h.id != kGaussId || h.dataType != 1 || h.channels != 1 || !(h.m & 1) || h.m < 1 || !h.taps)
        return StatusSpecMismatch;
    *m = h.m;
    *taps = gauss_taps(block);
    return StatusOk;
}

inline StatusCode gauss_ir(u8* img, int step, ImageSize roi, f32 delta, u8 hi, u8 lo,
                           BorderType border, u8 value, const AdaptiveGaussSpec* spec, u8* buf) {
    if (!img || !spec || !buf) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (!border_ok(border)) return StatusBadBorder;
    int m;
    const filt::Any<f32>* taps;
    if (StatusCode st = gauss_spec(spec, &m, &taps)) return st;
    return threshold(img, step, img, step, roi, m, delta, hi, lo, border, value, taps, buf);
}

inline StatusCode gauss_r(const u8* src, int ss, u8* dst, int ds, ImageSize roi, f32 delta, u8 hi,
                          u8 lo, BorderType border, u8 value, const AdaptiveGaussSpec* spec, u8* buf) {
    if (src && src == dst && ss == ds) return gauss_ir(dst, ds, roi, delta, hi, lo, border, value, spec, buf);
    if (!src || !dst || !spec || !buf) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (!border_ok(border)) return StatusBadBorder;
    int m;
    const filt::Any<f32>* taps;
    if (StatusCode st = gauss_spec(spec, &m, &taps)) return st;
    return threshold(src, ss, dst, ds, roi, m, delta, hi, lo, border, value, taps, buf);
}

// The checks of the size queries and the initialiser after their pointer.
inline StatusCode query_checks(ImageSize roi, ImageSize mask, int dt, int ch) {
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (!mask_ok(mask)) return StatusBadMaskSize;
    if (dt != DataType8u) return StatusBadDataType;
    if (ch != 1) return StatusBadChannelCount;
    return StatusOk;
}

inline StatusCode box_buffer_size(ImageSize roi, ImageSize mask, int dt, int ch, int* size) {
    if (!size) return StatusNullPointer;
    if (StatusCode st = query_checks(roi, mask, dt, ch)) return st;
    const s64 n = buffer_size(roi, mask.width);
    if (n < 0) return *size = 0, StatusSizeOverflow;
    *size = int(n);
    return StatusOk;
}

inline StatusCode gauss_buffer_size(ImageSize roi, ImageSize mask, int dt, int ch, int* specSize,
                                    int* size) {
    if (!specSize) return StatusNullPointer;
    if (StatusCode st = box_buffer_size(roi, mask, dt, ch, size)) return st;
    *specSize = 4 * mask.width + 40;
    return StatusOk;
}

inline StatusCode gauss_init(ImageSize roi, ImageSize mask, int dt, int ch, AdaptiveGaussSpec* spec,
                             f32 sigma) {
    if (!spec) return StatusNullPointer;
    u8* const block = reinterpret_cast<u8*>(spec);
    if (StatusCode st = query_checks(roi, mask, dt, ch)) return st;
    const int m = mask.width, r = m / 2;
    const u8 d = u8(8 - (reinterpret_cast<std::uintptr_t>(block) & 7));
    block[0] = d;
    GaussHeader* h = reinterpret_cast<GaussHeader*>(block + d);  // 8-byte aligned
    f32* taps = reinterpret_cast<f32*>(h + 1);
    if (!(sigma > 0.0f)) {
        const f32 t = std::fma(f32(m - 1), 0.5f, -1.0f);
        sigma = std::fma(0.3f, t, 0.8f);
    }
    *h = GaussHeader{kGaussId, 1, 1, m, sigma, 0, taps};
    const f32 q = sigma * (sigma + sigma);
    f32 sum = 0.0f;
    for (int i = -r; i <= r; ++i) {
        const f32 x = f32(i);
        const f32 g = zotsExpOneF(-(x * x) / q);
        taps[i + r] = g;
        sum += g;
    }
    const f32 inv = 1.0f / sum;
    for (int i = 0; i < m; ++i) taps[i] *= inv;
    return StatusOk;
}

}  // namespace zot::adapt
