// Adaptive thresholds of one-channel 8u images: each pixel s becomes the upper value when it is
// greater than the mean of its centred m x m window (plain or Gaussian-weighted) minus an offset
// delta, else the lower value. The region runs on the shared bordered-filter driver; the kernels
// are in-place safe (a row's window is read before the row is written), so the in-place forms
// save the bands' results instead of the strips.
//
// Box: exact integers, upper when A s > S - c, A = m^2, S the window sum and c = ceil(A delta)
// of the single-precision product; masks up to 15 x 15 in 16-bit lanes (column sums of the
// window's rows, then their sums along the row), larger ones by 32-bit row sums. Gaussian: every kernel the same rows-first order in single
// precision (3x3, 5x5 and general forms below), so a pixel's decision does not depend on where a
// block, band or strip starts, on the region width or on the in-place form.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "simd/access.h"
#include "filter/driver/bordered.h"
#include "filter/window/window.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/lanes.h"
#include "vector/elementary/elementary.h"
#include "simd/rules.h"
#include "simd/short_copy.h"
#include "zotip/filter_adaptive.h"
#include "zotip/types.h"

namespace zot::adapt {

using filt::FilterLayout;
using filt::Geometry;

template <class I>
inline I a32(I v) {
    return (v + 31) & ~I(31);
}

// The kernel area: m byte rows of the widened row, m + 1 rows of 4W bytes and 8m bytes.
template <class I>
inline I kernel_bytes(I W, I m) {
    return a32(a32(W + m - 1) * m + a32(4 * W) * (m + 1) + 8 * m);
}

// The work-buffer size of both forms, or -1 beyond 31 bits (formed in 128 bits: with m, W and H
// below 2^31 the products reach 2^64).
inline s64 buffer_size(ImageSize roi, s64 mask) {
    using I = __int128;
    const I W = roi.width, H = roi.height, m = mask, r = m / 2;
    const I B = kernel_bytes(W, m);
    const I A = (m > W || m > H) ? a32((W + m - 1) * (H + m - 1))
                                 : a32((std::max(W, H) + 2 * r) * 3 * r) + 2 * a32(r * W) + 2 * a32(r * H);
    const I t = A + B;
    return t > 0x7FFFFFFF ? -1 : s64(t);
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

// The first n elements of a register of T at p (a whole register for n at least its lanes: a
// plain store, cheaper than a masked one on some processors).
template <class T, class R>
inline void put_first(T* p, s64 n, const R& v) {
    constexpr int L = int(sizeof(R) / sizeof(T));
    if (n >= L) store_full(p, v);
    else store(p, first_n<L>(n), v);
}

// --- Box kernel --------------------------------------------------------------------------------

struct BoxKernel {
    using Elem = u8;
    static constexpr int C = 1;
    static constexpr bool A = false;
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::OutInPlace;
    s64 c;
    u8 hi, lo;

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return adapt::layout(roi, g); }

    // h[x] = the sum of row[x .. x + m - 1], x < W: the sliding-window core's row sums in 32
    // bits, every window in full for the narrowest masks. Exact: a sum is at most 255 m, and
    // m < 46341 (the 31-bit work buffer holds m rows of at least m bytes).
    static void row_sums(const u8* row, int W, int m, Any<s32>* h) {
        auto at = [row](s64 x, int) { return row[x]; };
        auto emit = [h](s64 x, int, s32 v) { h[x] = v; };
        if (m <= 7) window::row_sums_direct<s32, 1>(at, W, m, emit);
        else window::row_sums_running<s32, 1>(at, W, m, emit);
    }

    template <class Acc>
    void run(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, int m, void* scratch) const {
        const int r = m / 2;
        const Acc area = Acc(m) * m;
        const Acc cc = Acc(c);
        // The work buffer may sit at any address: elements reached unaligned-safely.
        Any<s32>* ring = static_cast<Any<s32>*>(scratch);
        Any<Acc>* S = reinterpret_cast<Any<Acc>*>(ring + s64(m) * W);
        for (int i = 0; i < m; ++i) row_sums(row_at(win, ws, i), W, m, ring + s64(i) * W);
        for (int x = 0; x < W; ++x) S[x] = 0;
        for (int i = 0; i < m; ++i) {
            const Any<s32>* h = ring + s64(i) * W;
            for (int x = 0; x < W; ++x) S[x] += h[x];
        }
        const u8 up = hi, low = lo;
        for (int y = 0; y < H; ++y) {
            const u8* s = row_at(win, ws, y + r) + r;
            u8* d = row_at(dst, ds, y);
            for (int x = 0; x < W; ++x) d[x] = area * Acc(s[x]) > S[x] - cc ? up : low;
            if (y + 1 == H) break;
            Any<s32>* h = ring + s64(y % m) * W;  // window row y leaves, row y + m enters
            for (int x = 0; x < W; ++x) S[x] -= h[x];
            row_sums(row_at(win, ws, y + m), W, m, h);
            for (int x = 0; x < W; ++x) S[x] += h[x];
        }
    }

    // The 16-bit form for m <= 15: column sums V of the window's m rows (at most 255 m) and
    // their horizontal sums S (at most 255 A = 57375) in 16-bit lanes, and the decision
    // A s + c > S, as A s + c > S for c >= 0 and A s > S + |c| otherwise, the sums saturating at
    // 65535 (a saturated sum exceeds every S and every A s, as the exact one does) and |c|
    // clamped to 65535 alike. The window's rows are copied into a ring as they enter, so that a
    // row leaving the sums and the centre pixels are read from the ring: in place, a row written
    // before it leaves is not read again.
    static constexpr int kNarrowMax = 15;
    // Scratch: m ring rows of a32(L) bytes, then a32(L) + 32 column sums (16-bit).
    static bool narrow_fits(int W, int m) {
        const s64 L = s64(W) + m - 1;
        return m <= kNarrowMax && a32(L) * m + 2 * (a32(L) + 32) <= kernel_bytes<s64>(W, m);
    }
    void narrow(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, int m, void* scratch) const {
        const int r = m / 2;
        const s64 L = s64(W) + m - 1, P = a32(L);
        u8* ring = static_cast<u8*>(scratch);
        u16* V = reinterpret_cast<u16*>(ring + P * m);
        const __m512i zero = _mm512_setzero_si512();
        for (s64 x = 0; x < P + 32; x += 32) _mm512_storeu_si512(V + x, zero);
        // Row i of the window enters: added to V and copied into its ring slot.
        auto enter = [&](int i, const u8* leave) {
            window::columns_slide_u16(row_at(win, ws, i), L, leave, P, V, ring + s64(i % m) * P);
        };
        for (int i = 0; i < m; ++i) enter(i, nullptr);
        const bool pos = c >= 0;
        const __m512i cc = _mm512_set1_epi16(s16(u16(std::min<s64>(pos ? c : -c, 65535))));
        const __m512i area = _mm512_set1_epi16(s16(m * m));
        const __m256i up = _mm256_set1_epi8(char(hi)), low = _mm256_set1_epi8(char(lo));
        for (int y = 0; y < H; ++y) {
            const u8* s = ring + s64((y + r) % m) * P + r;
            u8* d = row_at(dst, ds, y);
#ifdef ZOT_EMULATED_AVX512
            // The portable build: the sums, products and decisions of each 16 lanes in a 256-bit
            // register (the 512-bit comparison's mask went to a general register and back to a
            // vector for the blend). Unsigned words compare as signed ones with their top bits
            // flipped; the decisions' words packed to bytes in pixel order.
            const __m256i flip = _mm256_set1_epi16(s16(-32768));
            const __m256i cc8 = _mm256_set1_epi16(s16(u16(std::min<s64>(pos ? c : -c, 65535))));
            const __m256i area8 = _mm256_set1_epi16(s16(m * m));
            for (s64 x = 0; x < W; x += 32) {
                __m256i S[2], gt[2];
                window::window_u16_halves(V, x, m, S);
                for (int i = 0; i < 2; ++i) {
                    const __m256i px = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 16 * i)));
                    const __m256i As = _mm256_mullo_epi16(area8, px);
                    const __m256i a = pos ? _mm256_adds_epu16(As, cc8) : As, b = pos ? S[i] : _mm256_adds_epu16(S[i], cc8);
                    gt[i] = _mm256_cmpgt_epi16(_mm256_xor_si256(a, flip), _mm256_xor_si256(b, flip));
                }
                const __m256i sel = _mm256_permute4x64_epi64(_mm256_packs_epi16(gt[0], gt[1]), 0xD8);
                put_first(d + x, W - x, _mm256_blendv_epi8(low, up, sel));
            }
            (void)cc;
            (void)area;
#else
            for (s64 x = 0; x < W; x += 32) {
                const __m512i S = window::window_u16(V, x, m);
                const __m512i px = _mm512_cvtepu8_epi16(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)));
                const __m512i As = _mm512_mullo_epi16(area, px);
                const __mmask32 gt = pos ? _mm512_cmpgt_epu16_mask(_mm512_adds_epu16(As, cc), S)
                                         : _mm512_cmpgt_epu16_mask(As, _mm512_adds_epu16(S, cc));
                put_first(d + x, W - x, _mm256_mask_blend_epi8(gt, low, up));
            }
#endif
            if (y + 1 == H) break;
            enter(y + m, ring + s64(y % m) * P);  // window row y leaves, row y + m enters
        }
    }

    void out(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry& g,
             void* scratch) const {
        // 16-bit lanes for small masks; 32-bit while S - c stays within them (|c| <= 255 A + 1,
        // S <= 255 A).
        if (narrow_fits(W, g.mw))
            narrow(win, ws, dst, ds, W, H, g.mw, scratch);
        else if (s64(g.mw) * g.mw <= 4000000)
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
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::OutInPlace;
    const Any<f32>* taps;  // a moved block may leave them misaligned
    f32 delta;
    u8 hi, lo;

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return adapt::layout(roi, g); }

    // The work area inside the kernel area: the ring of m rows of h, then the entering source row
    // converted to floats (exact, as is the sum of two converted bytes, so the orders above read
    // the converted row). For a radius up to 7 the converted row is padded with zeros to
    // a16(W) + 16 floats, so that the shifted operands are formed from two whole registers; where
    // that fits too, the ring starts on a 64-byte boundary with rows of a multiple of 16 floats.
    struct Area {
        f32 *ring, *f;
        s64 pitch, fl;  // floats a ring row, floats of the converted row
        bool shifts;
    };
    static s64 a16(s64 v) { return (v + 15) & ~s64(15); }
    static Area area(void* scratch, int W, int m) {
        const s64 L = s64(W) + m - 1, K = kernel_bytes<s64>(W, m);
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(scratch);
        const s64 skip = s64((64 - (p & 63)) & 63);
        const s64 fl = std::max(a16(W) + 16, a16(L));
        f32* ring = static_cast<f32*>(scratch);
        if (m > 15 || 4 * (s64(m) * W + fl) > K) return Area{ring, ring + s64(m) * W, W, L, false};
        if (skip + 4 * (s64(m) * a16(W) + fl) > K) return Area{ring, ring + s64(m) * W, W, fl, true};
        ring = reinterpret_cast<f32*>(static_cast<u8*>(scratch) + skip);
        return Area{ring, ring + s64(m) * a16(W), a16(W), fl, true};
    }

    static __m512 px16(const u8* p, __mmask16 k) {
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(load<u8, 16>(p, k)));
    }
    // Floats x + J .. x + J + 15 from the registers a (x ..) and b (x + 16 ..), J < 16.
    template <int J>
    static __m512 sh(__m512 a, __m512 b) {
        if constexpr (J == 0) return a;
        else return _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(b), _mm512_castps_si512(a), J));
    }
    // The general order of radius R >= 3 from the shifted operands: t0 (s[0] + s[2R]), then
    // fma(t[j], s[j] + s[2R - j], .) for j = 1 .. R - 1, then fma(t[R], s[R], .).
    template <int R, int... J>
    static __m512 hchain(__m512 a, __m512 b, const __m512* tv, std::integer_sequence<int, J...>) {
        __m512 h = _mm512_mul_ps(tv[0], _mm512_add_ps(sh<0>(a, b), sh<2 * R>(a, b)));
        ((h = _mm512_fmadd_ps(tv[J + 1], _mm512_add_ps(sh<J + 1>(a, b), sh<2 * R - J - 1>(a, b)), h)), ...);
        return _mm512_fmadd_ps(tv[R], sh<R>(a, b), h);
    }

    // The row at column -r as floats, zeros past its W + 2r pixels.
    static void convert(const u8* row, int W, int r, const Area& ar) {
        const s64 L = s64(W) + 2 * r;
#ifdef ZOT_EMULATED_AVX512
        // The portable build converts eight bytes a half; the row's last bytes are copied into
        // zeros and the last floats copied out (its masked loads and stores took several steps).
        for (s64 x = 0; x < ar.fl; x += 16) {
            alignas(16) u8 b[16] = {};
            const u8* p = row + x;
            if (L - x < 16) {
                copy_short(p, b, size_t(std::max<s64>(L - x, 0)) & 15);
                p = b;
            }
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m256 lo = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(v));
            const __m256 hi = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_unpackhi_epi64(v, v)));
            if (ar.fl - x >= 16) {
                _mm256_storeu_ps(ar.f + x, lo);
                _mm256_storeu_ps(ar.f + x + 8, hi);
            } else {
                alignas(32) f32 t[16];
                _mm256_store_ps(t, lo);
                _mm256_store_ps(t + 8, hi);
                copy_short(reinterpret_cast<const u8*>(t), reinterpret_cast<u8*>(ar.f + x), size_t(ar.fl - x) * 4);
            }
        }
        return;
#endif
        for (s64 x = 0; x < ar.fl; x += 16) put_first(ar.f + x, ar.fl - x, px16(row + x, first_lanes<16>(L - x)));
    }

    // h[x .. x + 15] (those below W) from the converted row, in the orders above. R: the radius
    // (1 .. 7), or 0 for any.
    template <int R>
    void hblock(int x, int W, int rr, f32* h, const Area& ar, const __m512* tv) const {
        const int r = R ? R : rr;
        const Any<f32>* t = taps;
        {
            const __mmask16 k = first_n<16>(W - x);
            const f32* s = ar.f + x;
            __m512 a;
            if constexpr (R >= 1) {
#ifdef ZOT_EMULATED_AVX512
                // The portable build's 512-bit lane shift is a call taking its count at run time:
                // there the shifted operands are loaded at their offsets, the same floats in the
                // same orders on the 256-bit halves (the padded row holds the whole loads).
                if (ar.shifts) {
                    __m256 a2[2];
                    for (int hf = 0; hf < 2; ++hf) {
                        const f32* o = s + 8 * hf;
                        auto ld = [o](int i) { return _mm256_loadu_ps(o + i); };
                        auto tp = [tv](int j) { return zot_emu::half<__m256>(tv[j], 0); };
                        __m256 v;
                        if constexpr (R == 1) {
                            v = _mm256_fmadd_ps(tp(0), _mm256_add_ps(ld(0), ld(2)), _mm256_mul_ps(tp(1), ld(1)));
                        } else if constexpr (R == 2) {
                            v = _mm256_fmadd_ps(tp(0), _mm256_add_ps(ld(0), ld(4)),
                                                _mm256_fmadd_ps(tp(2), ld(2), _mm256_mul_ps(tp(1), _mm256_add_ps(ld(1), ld(3)))));
                        } else {
                            v = _mm256_mul_ps(tp(0), _mm256_add_ps(ld(0), ld(2 * R)));
                            for (int j = 1; j < R; ++j) v = _mm256_fmadd_ps(tp(j), _mm256_add_ps(ld(j), ld(2 * R - j)), v);
                            v = _mm256_fmadd_ps(tp(R), ld(R), v);
                        }
                        a2[hf] = v;
                    }
                    if (W - x >= 16) {
                        _mm256_storeu_ps(h + x, a2[0]);
                        _mm256_storeu_ps(h + x + 8, a2[1]);
                    } else {
                        alignas(32) f32 t[16];
                        _mm256_store_ps(t, a2[0]);
                        _mm256_store_ps(t + 8, a2[1]);
                        copy_short(reinterpret_cast<const u8*>(t), reinterpret_cast<u8*>(h + x), size_t(W - x) * 4);
                    }
                    return;
                }
#else
                if (ar.shifts) {
                    const __m512 A = _mm512_loadu_ps(s), B = _mm512_loadu_ps(s + 16);
                    if constexpr (R == 1)
                        a = _mm512_fmadd_ps(tv[0], _mm512_add_ps(sh<0>(A, B), sh<2>(A, B)), _mm512_mul_ps(tv[1], sh<1>(A, B)));
                    else if constexpr (R == 2)
                        a = _mm512_fmadd_ps(tv[0], _mm512_add_ps(sh<0>(A, B), sh<4>(A, B)),
                                            _mm512_fmadd_ps(tv[2], sh<2>(A, B),
                                                            _mm512_mul_ps(tv[1], _mm512_add_ps(sh<1>(A, B), sh<3>(A, B)))));
                    else
                        a = hchain<R>(A, B, tv, std::make_integer_sequence<int, R - 1>());
                    put_first(h + x, W - x, a);
                    return;
                }
#endif
            }
            auto ld = [&](int i) { return _mm512_maskz_loadu_ps(k, s + i); };
            if (r == 1) {
                a = _mm512_fmadd_ps(tv[0], _mm512_add_ps(ld(0), ld(2)), _mm512_mul_ps(tv[1], ld(1)));
            } else if (r == 2) {
                a = _mm512_fmadd_ps(tv[0], _mm512_add_ps(ld(0), ld(4)),
                                    _mm512_fmadd_ps(tv[2], ld(2), _mm512_mul_ps(tv[1], _mm512_add_ps(ld(1), ld(3)))));
            } else {
                a = _mm512_mul_ps(_mm512_set1_ps(t[0]), _mm512_add_ps(ld(0), ld(2 * r)));
                for (int j = 1; j < r; ++j)
                    a = _mm512_fmadd_ps(_mm512_set1_ps(t[j]), _mm512_add_ps(ld(j), ld(2 * r - j)), a);
                a = _mm512_fmadd_ps(_mm512_set1_ps(t[r]), ld(r), a);
            }
            put_first(h + x, W - x, a);
        }
    }

    template <int R>
    void hpass(const u8* row, int W, int r, f32* h, const Area& ar, const __m512* tv) const {
        convert(row, W, r, ar);
        for (int x = 0; x < W; x += 16) hblock<R>(x, W, r, h, ar, tv);
    }

    static constexpr int kRows = 64;  // masks up to this many rows keep the rows' pointers at hand

    template <int R>
    void run(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, int m, void* scratch) const {
        const int r = R ? R : m / 2;
        const Area ar = area(scratch, W, m);
        auto hrow = [&](int i) { return ar.ring + s64(i % m) * ar.pitch; };  // window row i
        const Any<f32>* t = taps;
        __m512 tv[8];
        for (int j = 0; j < 8; ++j) tv[j] = _mm512_set1_ps(j <= r ? f32(t[j]) : 0.0f);
        for (int i = 0; i < m; ++i) hpass<R>(row_at(win, ws, i), W, r, hrow(i), ar, tv);
        const __m512 nd = _mm512_set1_ps(-delta), dl = _mm512_set1_ps(delta);
        const __m128i up = _mm_set1_epi8(char(hi)), low = _mm_set1_epi8(char(lo));
        const f32* rows[kRows];
        for (int y = 0; y < H; ++y) {
            // Window rows y .. y + 2r are source rows y - r .. y + r.
            if (m <= kRows) {
                const int b = y % m;  // the slot of window row y
                for (int i = 0; i < m; ++i) rows[i] = ar.ring + s64(b + i < m ? b + i : b + i - m) * ar.pitch;
            }
            const u8* s = row_at(win, ws, y + r) + r;
            u8* d = row_at(dst, ds, y);
            // Row y + m enters in the slot of row y, each block after the block's outputs.
            const bool next = y + 1 < H;
            f32* hn = hrow(y + m);
            if (next) convert(row_at(win, ws, y + m), W, r, ar);
            for (int x = 0; x < W; x += 16) {
#ifdef ZOT_EMULATED_AVX512
                // The portable build's blocks: the same orders on the 256-bit halves, the
                // decisions as byte masks blended (its 512-bit forms went through mask registers
                // and the masked loads' merges through the stack). A block of the row's last n < 16
                // pixels loads whole halves of its ring rows, which the converted row follows in the
                // area, with the floats from n on cleared (the masked loads' zeros), its source
                // pixels copied into zeros and its results copied out.
                const int n = W - x;
                if (m <= kRows && (n >= 16 || ar.shifts)) {
                    alignas(16) u8 sp[16] = {};
                    const u8* src = s + x;
                    if (n < 16) {
                        copy_short(src, sp, size_t(n) & 15);  // 0 < n < 16
                        src = sp;
                    }
                    __m256i gt[2];
                    for (int hf = 0; hf < 2; ++hf) {
                        const int o = x + 8 * hf;
                        const __m256 keep = _mm256_castsi256_ps(_mm256_cmpgt_epi32(
                            _mm256_set1_epi32(n - 8 * hf), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
                        auto ld = [&](int i) {
                            const __m256 v = _mm256_loadu_ps(rows[i] + o);
                            return n >= 16 ? v : _mm256_and_ps(v, keep);
                        };
                        auto tap = [&](int j) { return zot_emu::half<__m256>(tv[j], 0); };
                        __m256 T;
                        if (r == 1) {
                            T = _mm256_fmadd_ps(tap(0), _mm256_add_ps(ld(0), ld(2)),
                                                _mm256_fmadd_ps(tap(1), ld(1), zot_emu::half<__m256>(nd, 0)));
                        } else if (r == 2) {
                            T = _mm256_fmadd_ps(tap(1), _mm256_add_ps(ld(1), ld(3)),
                                                _mm256_fmadd_ps(tap(0), _mm256_add_ps(ld(0), ld(4)),
                                                                _mm256_fmadd_ps(tap(2), ld(2), zot_emu::half<__m256>(nd, 0))));
                        } else {
                            T = _mm256_mul_ps(_mm256_set1_ps(t[0]), _mm256_add_ps(ld(0), ld(2 * r)));
                            for (int j = 1; j < r; ++j)
                                T = _mm256_fmadd_ps(_mm256_set1_ps(t[j]), _mm256_add_ps(ld(j), ld(2 * r - j)), T);
                            T = _mm256_sub_ps(_mm256_fmadd_ps(_mm256_set1_ps(t[r]), ld(r), T), zot_emu::half<__m256>(dl, 0));
                        }
                        const __m256 v = _mm256_cvtepi32_ps(
                            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 8 * hf))));
                        gt[hf] = _mm256_castps_si256(_mm256_cmp_ps(v, T, _CMP_GT_OQ));
                    }
                    const __m128i w0 = _mm_packs_epi32(_mm256_castsi256_si128(gt[0]), _mm256_extracti128_si256(gt[0], 1));
                    const __m128i w1 = _mm_packs_epi32(_mm256_castsi256_si128(gt[1]), _mm256_extracti128_si256(gt[1], 1));
                    const __m128i res = _mm_blendv_epi8(low, up, _mm_packs_epi16(w0, w1));
                    if (n >= 16) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), res);
                    } else {
                        alignas(16) u8 t[16];
                        _mm_store_si128(reinterpret_cast<__m128i*>(t), res);
                        copy_short(t, d + x, size_t(n) & 15);
                    }
                    if (next) hblock<R>(x, W, r, hn, ar, tv);
                    continue;
                }
#endif
                const __mmask16 k = first_n<16>(W - x);
                auto ld = [&](int i) { return _mm512_maskz_loadu_ps(k, (m <= kRows ? rows[i] : hrow(y + i)) + x); };
                __m512 T;
                if (r == 1) {
                    T = _mm512_fmadd_ps(tv[0], _mm512_add_ps(ld(0), ld(2)), _mm512_fmadd_ps(tv[1], ld(1), nd));
                } else if (r == 2) {
                    T = _mm512_fmadd_ps(tv[1], _mm512_add_ps(ld(1), ld(3)),
                                        _mm512_fmadd_ps(tv[0], _mm512_add_ps(ld(0), ld(4)), _mm512_fmadd_ps(tv[2], ld(2), nd)));
                } else {
                    T = _mm512_mul_ps(_mm512_set1_ps(t[0]), _mm512_add_ps(ld(0), ld(2 * r)));
                    for (int j = 1; j < r; ++j)
                        T = _mm512_fmadd_ps(_mm512_set1_ps(t[j]), _mm512_add_ps(ld(j), ld(2 * r - j)), T);
                    T = _mm512_sub_ps(_mm512_fmadd_ps(_mm512_set1_ps(t[r]), ld(r), T), dl);
                }
                const __mmask16 gt = _mm512_cmp_ps_mask(px16(s + x, k), T, _CMP_GT_OQ);
                put_first(d + x, W - x, _mm_mask_blend_epi8(gt, low, up));
                if (next) hblock<R>(x, W, r, hn, ar, tv);
            }
        }
    }

    void out(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry& g,
             void* scratch) const {
        switch (g.mw / 2) {
            case 1: return run<1>(win, ws, dst, ds, W, H, g.mw, scratch);
            case 2: return run<2>(win, ws, dst, ds, W, H, g.mw, scratch);
            case 3: return run<3>(win, ws, dst, ds, W, H, g.mw, scratch);
            case 4: return run<4>(win, ws, dst, ds, W, H, g.mw, scratch);
            case 5: return run<5>(win, ws, dst, ds, W, H, g.mw, scratch);
            case 6: return run<6>(win, ws, dst, ds, W, H, g.mw, scratch);
            case 7: return run<7>(win, ws, dst, ds, W, H, g.mw, scratch);
            default: return run<0>(win, ws, dst, ds, W, H, g.mw, scratch);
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
inline const Any<f32>* gauss_taps(const u8* block) {
    return reinterpret_cast<const Any<f32>*>(block + block[0] + sizeof(GaussHeader));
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
                            u8 hi, u8 lo, BorderType border, u8 value, const Any<f32>* taps,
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

// The argument checks (Chk: their order, engine::Checks, as the family table states them): the
// pointers, the region, the mask (box), the border word; the queries and the initialiser their
// pointers, the region, the mask, the data type (8u) and the channel count (1).
template <class Chk>
inline StatusCode entry_checks(engine::Few<const void*> p, ImageSize roi, ImageSize mask, BorderType border) {
    engine::CheckArgsF a(roi);
    a.pointers = p;
    a.mask_ok = mask_ok(mask);
    a.border_ok = border_ok(border);
    return Chk::run(a);
}

template <class Chk>
inline StatusCode query_checks(engine::Few<const void*> p, ImageSize roi, ImageSize mask, int dt, int ch) {
    engine::CheckArgsF a(roi);
    a.pointers = p;
    a.mask_ok = mask_ok(mask);
    a.type_ok = dt == DataType8u;
    a.channels_ok = ch == 1;
    return Chk::run(a);
}

template <class Chk>
inline StatusCode box_r(const u8* src, int ss, u8* dst, int ds, ImageSize roi, ImageSize mask,
                        f32 delta, u8 hi, u8 lo, BorderType border, u8 value, u8* buf) {
    if (StatusCode st = entry_checks<Chk>({src, dst, buf}, roi, mask, border)) return st;
    return threshold(src, ss, dst, ds, roi, mask.width, delta, hi, lo, border, value, nullptr, buf);
}

template <class Chk>
inline StatusCode box_ir(u8* img, int step, ImageSize roi, ImageSize mask, f32 delta, u8 hi, u8 lo,
                         BorderType border, u8 value, u8* buf) {
    return box_r<Chk>(img, step, img, step, roi, mask, delta, hi, lo, border, value, buf);
}

// The specification test: the mask side from the header, the taps after it.
inline StatusCode gauss_spec(const AdaptiveGaussSpec* spec, int* m, const Any<f32>** taps) {
    const u8* block = reinterpret_cast<const u8*>(spec);
    // The offset in the first byte is 1 to 8 in a block the initialiser wrote.
    if (block[0] < 1 || block[0] > 8) return StatusSpecMismatch;
    const GaussHeader h = read_header(block);
    if (h.id != kGaussId || h.dataType != 1 || h.channels != 1 || !(h.m & 1) || h.m < 1 || !h.taps)
        return StatusSpecMismatch;
    *m = h.m;
    *taps = gauss_taps(block);
    return StatusOk;
}

template <class Chk>
inline StatusCode gauss_r(const u8* src, int ss, u8* dst, int ds, ImageSize roi, f32 delta, u8 hi,
                          u8 lo, BorderType border, u8 value, const AdaptiveGaussSpec* spec, u8* buf) {
    if (StatusCode st = entry_checks<Chk>({src, dst, spec, buf}, roi, {1, 1}, border)) return st;
    int m;
    const Any<f32>* taps;
    if (StatusCode st = gauss_spec(spec, &m, &taps)) return st;
    return threshold(src, ss, dst, ds, roi, m, delta, hi, lo, border, value, taps, buf);
}

template <class Chk>
inline StatusCode gauss_ir(u8* img, int step, ImageSize roi, f32 delta, u8 hi, u8 lo,
                           BorderType border, u8 value, const AdaptiveGaussSpec* spec, u8* buf) {
    return gauss_r<Chk>(img, step, img, step, roi, delta, hi, lo, border, value, spec, buf);
}

template <class Chk>
inline StatusCode box_buffer_size(ImageSize roi, ImageSize mask, int dt, int ch, int* size) {
    if (StatusCode st = query_checks<Chk>({size}, roi, mask, dt, ch)) return st;
    const s64 n = buffer_size(roi, mask.width);
    if (n < 0) return *size = 0, StatusSizeOverflow;
    *size = int(n);
    return StatusOk;
}

template <class Chk>
inline StatusCode gauss_buffer_size(ImageSize roi, ImageSize mask, int dt, int ch, int* specSize,
                                    int* size) {
    if (StatusCode st = query_checks<Chk>({specSize, size}, roi, mask, dt, ch)) return st;
    if (StatusCode st = box_buffer_size<Chk>(roi, mask, dt, ch, size)) return st;
    *specSize = 4 * mask.width + 40;
    return StatusOk;
}

template <class Chk>
inline StatusCode gauss_init(ImageSize roi, ImageSize mask, int dt, int ch, AdaptiveGaussSpec* spec,
                             f32 sigma) {
    if (StatusCode st = query_checks<Chk>({spec}, roi, mask, dt, ch)) return st;
    u8* const block = reinterpret_cast<u8*>(spec);
    // The request the size query refuses for its buffer size.
    if (buffer_size(roi, mask.width) < 0) return StatusSizeOverflow;
    const int m = mask.width, r = m / 2;
    const u8 d = u8(8 - (reinterpret_cast<std::uintptr_t>(block) & 7));
    block[0] = d;
    GaussHeader* h = reinterpret_cast<GaussHeader*>(block + d);  // 8-byte aligned
    f32* taps = reinterpret_cast<f32*>(h + 1);
    if (!(sigma > 0.0f)) {
        const f32 t = std::fma(f32(m - 1), 0.5f, -1.0f);
        sigma = std::fma(0.3f, t, 0.8f);
    }
    *h = GaussHeader{0, 1, 1, m, sigma, 0, taps};  // the identifier is stamped after the taps
    const f32 q = sigma * (sigma + sigma);
    f32 sum = 0.0f;
    for (int i = -r; i <= r; ++i) {
        const f32 x = f32(i);
        const f32 g = exp_one_f(-(x * x) / q);
        taps[i + r] = g;
        sum += g;
    }
    const f32 inv = 1.0f / sum;
    for (int i = 0; i < m; ++i) taps[i] *= inv;
    h->id = kGaussId;
    return StatusOk;
}

}  // namespace zot::adapt
