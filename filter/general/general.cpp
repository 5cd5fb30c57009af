// The general filter with borders and the unbordered 64f filter.
//
// One kernel per tap class, vectorised across the elements of an output row: a row of W pixels
// of C channels is W x C elements, and tap (r, j) of element e reads element e + j x C of window
// row r, so one loop serves every channel count. Each element's sum is formed in one order, the
// kernel's rows from the top and each row from the left, whatever block or tail holds it:
//
//   float taps:   acc = fma(src, tap, acc), in single precision from +0 (exact conversions of
//                 8u, 16u and 16s elements); integer results add the offset, round by the
//                 RoundMode (0 toward zero, 1 ties to even, 2 ties away) and saturate; NaN gives
//                 255 (8u), 32767 (16s), 0 (16u);
//   integer taps: the exact sum (32-bit lanes while the sum of |taps| times the largest element
//                 magnitude stays below 2^31, otherwise 64-bit), divided exactly by the divisor
//                 (with its sign), rounded by the RoundMode, plus the offset, saturated;
//   64f:          acc = fma(src, tap, acc) in double precision, the kernel flipped.
//
// Tails are the body's step under a mask, so identical windows give identical results wherever
// they sit.
// GCC 12 reports the undefined upper halves inside the widening intrinsics as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>

#include "core/impl.h"
#include "filter/driver/access.h"
#include "filter/driver/bordered.h"
#include "filter/general/spec.h"
#include "vector/rules.h"

namespace zot::fgen {

using filt::FilterLayout;
using filt::Geometry;

namespace {

// --- Loads of 16 elements as 32-bit lanes --------------------------------------------------------

template <class T>
inline __m512 load_f(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)));
    else if constexpr (std::is_same_v<T, s16>)
        return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p)));
    else
        return _mm512_maskz_loadu_ps(m, p);
}

template <class T>
inline __m512i load_i(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p));
    else
        return _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p));
}

// Stores 16 lanes of 32-bit integers already within T's range.
template <class T>
inline void store_i(T* p, __mmask16 m, __m512i v) {
    if constexpr (std::is_same_v<T, u8>)
        _mm_mask_storeu_epi8(p, m, _mm512_cvtepi32_epi8(v));
    else
        _mm256_mask_storeu_epi16(p, m, _mm512_cvtepi32_epi16(v));
}

inline __mmask16 first16(s64 n) { return n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1); }

// --- Work buffer ---------------------------------------------------------------------------------

// The driver's areas inside the strip area of the size query: one border strip at a time, or the
// whole bordered region of a region not larger than the kernel (the driver's copy).
template <class T, int NC>
FilterLayout layout_of(ImageSize roi, const Geometry& g) {
    FilterLayout l{};
    const s64 P = NC * s64(sizeof(T));
    if (roi.width <= g.mw || roi.height <= g.mh) {
        l.savedBytes = s64(std::min<__int128>(filt::bordered_pixels(roi, g) * P, INT64_MAX));
    } else {
        l.stripBytes = border_strip_bytes(g.mask(), roi, filt::kDataTypeOf<T>, NC);
    }
    return l;
}

// --- Float taps ----------------------------------------------------------------------------------

template <class T>
struct FloatFinish {
    static constexpr bool kInt = !std::is_same_v<T, f32>;
    static constexpr f32 lo = kInt ? f32(Limits<T>::lo) : 0.0f;
    static constexpr f32 hi = kInt ? f32(Limits<T>::hi) : 0.0f;
    // NaN sums: the upper limit for 8u and 16s, 0 for 16u.
    static constexpr f32 nan = std::is_same_v<T, u16> ? 0.0f : hi;
};

template <int Mode>
inline __m512 round_by(__m512 v) {
    if constexpr (Mode == RoundTowardZero) {
        return _mm512_roundscale_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    } else if constexpr (Mode == RoundHalfEven) {
        return _mm512_roundscale_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    } else {
        // Ties away from zero: the truncation, one further from zero when the dropped fraction
        // (exact) is at least one half.
        const __m512 t = _mm512_roundscale_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m512 f = _mm512_abs_ps(_mm512_sub_ps(v, t));
        const __mmask16 up = _mm512_cmp_ps_mask(f, _mm512_set1_ps(0.5f), _CMP_GE_OQ);
        const __m512 one = _mm512_or_ps(_mm512_set1_ps(1.0f),
                                        _mm512_and_ps(v, _mm512_set1_ps(-0.0f)));
        return _mm512_mask_add_ps(t, up, t, one);
    }
}

template <class T, int NC>
struct FloatKernel {
    using Elem = T;
    static constexpr int C = NC;
    static constexpr bool A = false;
    static constexpr bool kInPlace = false;

    const f32* rev;  // the taps reversed: tap t of the caller's row-major kernel is rev[n - 1 - t]
    int kw, kh;
    f32 offset;
    int mode;

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return layout_of<T, NC>(roi, g); }

    template <int V, int Mode>
    void block(const u8* win, s64 wstep, s64 e, T* d, const __mmask16* m) const {
        __m512 acc[V];
        for (int v = 0; v < V; ++v) acc[v] = _mm512_setzero_ps();
        const f32* tp = rev + s64(kw) * kh - 1;
        for (int r = 0; r < kh; ++r) {
            const T* s = reinterpret_cast<const T*>(win + wstep * r) + e;
            for (int j = 0; j < kw; ++j, --tp) {
                const __m512 t = _mm512_set1_ps(*tp);
                const T* p = s + s64(j) * NC;
                for (int v = 0; v < V; ++v)
                    acc[v] = _mm512_fmadd_ps(load_f(p + 16 * v, m[v]), t, acc[v]);
            }
        }
        using F = FloatFinish<T>;
        for (int v = 0; v < V; ++v) {
            if constexpr (!F::kInt) {
                _mm512_mask_storeu_ps(d + e + 16 * v, m[v], acc[v]);
            } else {
                const __m512 x = _mm512_add_ps(acc[v], _mm512_set1_ps(offset));
                const __mmask16 isnan = _mm512_cmp_ps_mask(x, x, _CMP_UNORD_Q);
                __m512 y = round_by<Mode>(x);
                y = _mm512_min_ps(_mm512_max_ps(y, _mm512_set1_ps(F::lo)), _mm512_set1_ps(F::hi));
                y = _mm512_mask_mov_ps(y, isnan, _mm512_set1_ps(F::nan));
                store_i(d + e + 16 * v, m[v], _mm512_cvttps_epi32(y));
            }
        }
    }

    template <int Mode>
    void rows(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H) const {
        const s64 E = s64(W) * NC;
        const __mmask16 full[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        for (int y = 0; y < H; ++y) {
            const u8* w = reinterpret_cast<const u8*>(row_at(win, wstep, y));
            T* d = row_at(dst, dstep, y);
            s64 e = 0;
            for (; e + 64 <= E; e += 64) block<4, Mode>(w, wstep, e, d, full);
            for (; e < E; e += 16) {
                const __mmask16 m = first16(E - e);
                block<1, Mode>(w, wstep, e, d, &m);
            }
        }
    }

    void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry&,
             void*) const {
        if constexpr (!FloatFinish<T>::kInt) {
            rows<RoundTowardZero>(win, wstep, dst, dstep, W, H);
        } else {
            switch (mode) {
                case RoundTowardZero: rows<RoundTowardZero>(win, wstep, dst, dstep, W, H); break;
                case RoundHalfEven: rows<RoundHalfEven>(win, wstep, dst, dstep, W, H); break;
                default: rows<RoundHalfAway>(win, wstep, dst, dstep, W, H); break;
            }
        }
    }
};

// --- Integer taps --------------------------------------------------------------------------------

// The exact quotient of s by d (d != 0, with its sign), rounded by the mode: from the floor
// quotient q and remainder 0 <= r < |d| of s x sign(d) by |d|.
inline s64 div_round(s64 s, s64 d, int mode) {
    if (d == 1) return s;
    const s64 sp = d < 0 ? -s : s, D = d < 0 ? -d : d;
    s64 q = sp / D, r = sp % D;
    if (r < 0) {
        q -= 1;
        r += D;
    }
    bool inc;
    if (mode == RoundTowardZero)
        inc = sp < 0 && r != 0;
    else if (mode == RoundHalfEven)
        inc = 2 * r > D || (2 * r == D && (q & 1));
    else
        inc = 2 * r > D || (2 * r == D && q >= 0);
    return q + (inc ? 1 : 0);
}

// The same on eight 64-bit lanes holding values below 2^31 in magnitude: the floor quotient from
// a double-precision product with 1 / |d| (off by at most one), then corrected by the remainder.
struct VecDivide {
    bool one;
    s64 d;
    int mode;
    __m512i D, neg;
    __m512d rD;
    VecDivide(s64 d_, int mode_) : one(d_ == 1), d(d_), mode(mode_) {
        const s64 a = d < 0 ? -d : d;
        D = _mm512_set1_epi64(a);
        rD = _mm512_set1_pd(1.0 / f64(a));
        neg = _mm512_set1_epi64(d < 0 ? -1 : 0);
    }
    __m512i operator()(__m512i s) const {
        if (one) return s;
        const __m512i sp = _mm512_sub_epi64(_mm512_xor_si512(s, neg), neg);
        __m512i q = _mm512_cvtpd_epi64(_mm512_roundscale_pd(
            _mm512_mul_pd(_mm512_cvtepi64_pd(sp), rD), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
        __m512i r = _mm512_sub_epi64(sp, _mm512_mullo_epi64(q, D));
        const __m512i zero = _mm512_setzero_si512(), one1 = _mm512_set1_epi64(1);
        const __mmask8 low = _mm512_cmplt_epi64_mask(r, zero);
        q = _mm512_mask_sub_epi64(q, low, q, one1);
        r = _mm512_mask_add_epi64(r, low, r, D);
        const __mmask8 high = _mm512_cmpge_epi64_mask(r, D);
        q = _mm512_mask_add_epi64(q, high, q, one1);
        r = _mm512_mask_sub_epi64(r, high, r, D);
        __mmask8 inc;
        if (mode == RoundTowardZero) {
            inc = _mm512_cmplt_epi64_mask(sp, zero) & _mm512_cmpneq_epi64_mask(r, zero);
        } else {
            const __m512i r2 = _mm512_add_epi64(r, r);
            const __mmask8 gt = _mm512_cmpgt_epi64_mask(r2, D), eq = _mm512_cmpeq_epi64_mask(r2, D);
            const __mmask8 tie =
                mode == RoundHalfEven
                    ? _mm512_test_epi64_mask(q, one1)
                    : _mm512_cmpge_epi64_mask(q, zero);
            inc = gt | (eq & tie);
        }
        return _mm512_mask_add_epi64(q, inc, q, one1);
    }
};

template <class T, int NC>
struct IntKernel {
    using Elem = T;
    static constexpr int C = NC;
    static constexpr bool A = false;
    static constexpr bool kInPlace = false;

    const s16* rev;  // the taps reversed
    int kw, kh;
    s32 divisor, offset;
    int mode;
    bool wide;  // sums may leave 32 bits: 64-bit per-element sums

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return layout_of<T, NC>(roi, g); }

    // Quotients of 16 sums, plus the offset, saturated to T.
    __m512i finish(__m512i s, const VecDivide& div) const {
        const __m512i off = _mm512_set1_epi64(offset);
        const __m512i lo = _mm512_set1_epi64(Limits<T>::lo), hi = _mm512_set1_epi64(Limits<T>::hi);
        auto half = [&](__m256i h) {
            __m512i q = _mm512_add_epi64(div(_mm512_cvtepi32_epi64(h)), off);
            return _mm512_cvtepi64_epi32(_mm512_min_epi64(_mm512_max_epi64(q, lo), hi));
        };
        const __m256i a = half(_mm512_castsi512_si256(s));
        const __m256i b = half(_mm512_extracti64x4_epi64(s, 1));
        return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
    }

    template <int V>
    void block(const u8* win, s64 wstep, s64 e, T* d, const __mmask16* m,
               const VecDivide& div) const {
        __m512i acc[V];
        for (int v = 0; v < V; ++v) acc[v] = _mm512_setzero_si512();
        const s16* tp = rev + s64(kw) * kh - 1;
        for (int r = 0; r < kh; ++r) {
            const T* s = reinterpret_cast<const T*>(win + wstep * r) + e;
            for (int j = 0; j < kw; ++j, --tp) {
                const __m512i t = _mm512_set1_epi32(*tp);
                const T* p = s + s64(j) * NC;
                for (int v = 0; v < V; ++v)
                    acc[v] = _mm512_add_epi32(acc[v], _mm512_mullo_epi32(load_i(p + 16 * v, m[v]), t));
            }
        }
        for (int v = 0; v < V; ++v) store_i(d + e + 16 * v, m[v], finish(acc[v], div));
    }

    void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry&,
             void*) const {
        const s64 E = s64(W) * NC;
        if (wide) {
            const s64 n = s64(kw) * kh;
            for (int y = 0; y < H; ++y) {
                const u8* w = reinterpret_cast<const u8*>(row_at(win, wstep, y));
                T* d = row_at(dst, dstep, y);
                for (s64 e = 0; e < E; ++e) {
                    s64 sum = 0;
                    const s16* tp = rev + n - 1;
                    for (int r = 0; r < kh; ++r) {
                        const filt::Any<T>* s =
                            reinterpret_cast<const filt::Any<T>*>(w + wstep * r) + e;
                        for (int j = 0; j < kw; ++j, --tp) sum += s64(*tp) * s[s64(j) * NC];
                    }
                    const s64 q = div_round(sum, divisor, mode) + offset;
                    reinterpret_cast<filt::Any<T>*>(d)[e] = sat<T>(q);
                }
            }
            return;
        }
        const VecDivide div(divisor, mode);
        const __mmask16 full[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        for (int y = 0; y < H; ++y) {
            const u8* w = reinterpret_cast<const u8*>(row_at(win, wstep, y));
            T* d = row_at(dst, dstep, y);
            s64 e = 0;
            for (; e + 64 <= E; e += 64) block<4>(w, wstep, e, d, full, div);
            for (; e < E; e += 16) {
                const __mmask16 m = first16(E - e);
                block<1>(w, wstep, e, d, &m, div);
            }
        }
    }
};

// --- Entries -------------------------------------------------------------------------------------

template <class T>
bool kind_fits(s32 kind) {
    if constexpr (std::is_same_v<T, u8>) return kind == Int8u || kind == Float8u;
    else if constexpr (std::is_same_v<T, s16>) return kind == Int16s || kind == Float16s;
    else if constexpr (std::is_same_v<T, u16>) return kind == Float16u;
    else return kind == Float32f;
}

template <class K, class T>
StatusCode drive(const K& k, const T* src, int ss, T* dst, int ds, ImageSize roi, BorderType border,
                 const T* vals, u8* buf) {
    const Geometry g = Geometry::centred(ImageSize{k.kw, k.kh});
    u8* b = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(buf) + 31) & ~std::uintptr_t(31));
    return filt::BorderedDriver<K>::filter(src, ss, dst, ds, roi, g, border, vals, b, k);
}

}  // namespace

template <class T, int NC>
StatusCode filter_border(const T* src, int ss, T* dst, int ds, ImageSize roi, BorderType border,
                         const T* value, const FilterBorderSpec* pSpec, u8* buf) {
    if (!src || !dst || !pSpec || !buf) return StatusNullPointer;
    const bool constant = filt::border_kind(border) == BorderConstant;
    if (constant && !value) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    const s64 rowBytes = s64(roi.width) * NC * s64(sizeof(T));
    if (ss < rowBytes || ds < rowBytes) return StatusBadStep;
    if (!filt::border_word_ok(border)) return StatusBadBorder;
    const SpecHeader* h = spec_at(pSpec);
    if (!kind_fits<T>(h->kind) || h->channels != NC || h->kw < 1 || h->kh < 1)
        return StatusSpecMismatch;
    const ImageSize mask{h->kw, h->kh};
    if (!fits31(border_strip_bytes(mask, roi, filt::kDataTypeOf<T>, NC)))
        return StatusSizeOverflow;
    T rec[4] = {};
    if (constant) std::copy(value, value + NC, rec);
    const int mode = h->roundMode & ~kAccurateFlag;
    if (float_kind(h->kind)) {
        const FloatKernel<T, NC> k{field<f32>(h, h->kernelDataAt), h->kw, h->kh,
                                   h->offsetScaled, mode};
        return drive(k, src, ss, dst, ds, roi, border, rec, buf);
    }
    if constexpr (std::is_same_v<T, u8> || std::is_same_v<T, s16>) {
        const s16* rev = field<s16>(h, h->kernel16sAt);
        const s64 n = s64(h->kw) * h->kh;
        s64 absSum = 0;
        for (s64 i = 0; i < n; ++i) absSum += std::abs(s64(rev[i]));
        const s64 top = std::is_same_v<T, u8> ? 255 : 32768;
        const bool wide = absSum > kMax31 / top;
        const IntKernel<T, NC> k{rev, h->kw, h->kh, h->divisor, h->offset, mode, wide};
        return drive(k, src, ss, dst, ds, roi, border, rec, buf);
    }
    return StatusSpecMismatch;
}

StatusCode filter_64f(const f64* src, int ss, f64* dst, int ds, ImageSize roi, const f64* kernel,
                      ImageSize ksize, ImagePoint anchor, u8* buf) {
    if (!src || !dst || !kernel || !buf) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1 || ksize.width < 1 || ksize.height < 1)
        return StatusBadSize;
    if (ss < (s64(roi.width) + ksize.width - 1) * 8 || ds < s64(roi.width) * 8)
        return StatusBadStep;
    const int kw = ksize.width, kh = ksize.height;
    // The window of pixel (x, y) starts kw - 1 - anchor.x columns left and kh - 1 - anchor.y rows
    // above it; window element (k, r) meets kernel element (kw - 1 - k, kh - 1 - r).
    const f64* win = row_at(src, ss, -(s64(kh) - 1 - anchor.y)) - (s64(kw) - 1 - anchor.x);
    const s64 E = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const u8* w = reinterpret_cast<const u8*>(row_at(win, ss, y));
        f64* d = row_at(dst, ds, y);
        for (s64 e = 0; e < E; e += 32) {
            __mmask8 m[4];
            int V = 0;
            for (; V < 4 && e + 8 * V < E; ++V) {
                const s64 left = E - e - 8 * V;
                m[V] = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
            }
            __m512d acc[4] = {_mm512_setzero_pd(), _mm512_setzero_pd(), _mm512_setzero_pd(),
                              _mm512_setzero_pd()};
            for (int r = 0; r < kh; ++r) {
                const f64* s = reinterpret_cast<const f64*>(w + s64(ss) * r) + e;
                const f64* krow = kernel + s64(kh - 1 - r) * kw;
                for (int k = 0; k < kw; ++k) {
                    const __m512d t = _mm512_set1_pd(krow[kw - 1 - k]);
                    for (int v = 0; v < V; ++v)
                        acc[v] = _mm512_fmadd_pd(_mm512_maskz_loadu_pd(m[v], s + k + 8 * v), t, acc[v]);
                }
            }
            for (int v = 0; v < V; ++v) _mm512_mask_storeu_pd(d + e + 8 * v, m[v], acc[v]);
        }
    }
    return StatusOk;
}

StatusCode filter_64f_buffer(ImageSize ksize, int width, int* pSize) {
    if (!pSize) return StatusNullPointer;
    if (ksize.width < 1 || ksize.height < 1 || width < 1) return StatusBadSize;
    const s64 size = s64(ksize.width) * ksize.height * 64 + 128;
    if (!fits31(size)) return StatusSizeOverflow;
    *pSize = int(size);
    return StatusOk;
}

}  // namespace zot::fgen

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_general_general.inc"
