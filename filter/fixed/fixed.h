// Fixed-kernel border filters: sharpen (3x3), Laplace (3x3, 5x5) and high-pass (3x3, 5x5) on 8u,
// 16s and 32f images in C1, C3, C4 and AC4, on the bordered-filter driver (filter/driver/bordered.h).
//
// One kernel template over (operation, type, layout). Every output element is computed from its
// window straight from the source rows, a register of elements at a time, the last register of a
// row under a lane mask, so every element follows one formula:
//   integers: the exact value (8u in 16-bit lanes, 16s in 32-bit lanes), saturated once when stored (sharpen: divided by 8,
//             rounded to nearest with ties to even, before saturation);
//   32f:      in single precision in the caller's rounding mode, in a fixed order that does not
//             depend on the element's place in the row or on the block being filtered:
//             3x3: column sums (top + centre) + bottom, then ((k c - L) - M) - R, k c one product
//                  (k = 9 Laplace, 17 sharpen, the sharpen result times 0.125);
//             5x5 high-pass: column sums (((r-2 + r-1) + r0) + r+1) + r+2, each formed afresh,
//                  then ((((25 c - C-2) - C-1) - C0) - C+1) - C+2;
//             5x5 Laplace: per row the outer pair E, the inner pair S and the centre c give
//                  N = 0 - E, T = 3 S, U = 3 c and the weighted sums
//                  A = (N - T) - 4 c, B = 3 N + (U + U), C = (4 N + (T + T)) + (8 c + ((U + U) + (U + U))),
//                  added from the top: (((A-2 + B-1) + C0) + B+1) + A+2.
//   Where two NaNs meet, the portable build's sums keep their first source's NaN, the sources in
//   the order written (3x3: the centre's, then the columns' from the top), but in the 5x5 Laplace's: C = (8 c + ((U + U) + (U + U))) + ((T + T) + 4 N) and
//   the sum A+2 + (B+1 + (C0 + (B-1 + A-2))), the bottom row's NaN first.
// AC4 stores only the colour lanes (masked stores): the destination's alpha is never written.
#pragma once

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "filter/driver/bordered.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#ifdef ZOT_EMULATED_AVX512
#include "simd/emulated/masked_avx2.h"
#include "simd/first_operand.h"
#endif
#include "zotip/types.h"

namespace zot::fixed {

using filt::FilterLayout;
using filt::Geometry;

enum class Op { Laplace, Sharpen, Hipass };

// --- Work-buffer sizes -------------------------------------------------------------------------

inline s64 round32(s64 v) { return (v + 31) & ~s64(31); }

// The bordered copies of a k x k filter: the whole region with its border when the region is not
// larger than the mask on some axis, otherwise one strip of 3r lines along the longer side.
inline s64 border_pixels(s64 w, s64 h, int k) {
    const int r = k / 2;
    if (k >= w || k >= h) return (w + k - 1) * (h + k - 1);
    return (std::max(w, h) + k - 1) * 3 * r;
}

// Bytes of an element and of a row sum of a data type (8u, 16s, 32f).
inline int element_bytes(int dt) { return dt == DataType8u ? 1 : dt == DataType16s ? 2 : 4; }
inline int sum_bytes(int dt) { return dt == DataType8u ? 2 : 4; }

// The size the Laplace query reports (and the sharpen query and the 3x3 high-pass query).
inline s64 laplace_size(ImageSize roi, int k, int dt, int ch) {
    const s64 w = roi.width, h = roi.height, s = sum_bytes(dt);
    const s64 rows = k == 3 ? round32((w + 2) * ch * s) : 12 * round32(w * ch * s);
    return round32(border_pixels(w, h, k) * element_bytes(dt) * ch) + rows + 32;
}

// The size the 5x5 high-pass query reports: its arguments are not tested, so any integers.
inline s64 hipass5_size(ImageSize roi, int dt, int ch) {
    const s64 w = roi.width, h = roi.height;
    const s64 e = dt == DataType16s ? 2 : dt == DataType32f ? 4 : 1;
    const s64 s = (dt == DataType16s || dt == DataType32f) ? 4 : 2;
    const s64 area = (w > 5 && h > 5) ? 6 * std::max(w, h) + 24 : (w + 4) * (h + 4);
    return round32(area * e * ch) + round32((w + 4) * ch * s) + 32;
}

// A query's answer: the size, or 0 and -232 when it does not fit in 31 bits.
inline StatusCode report(s64 size, int* out) {
    if (size < 0 || !fits31(size)) {
        *out = 0;
        return StatusSizeOverflow;
    }
    *out = int(size);
    return StatusOk;
}

// The queries' checks (Chk, their order as the family table states it): the result pointer, the
// region, the mask (33 or 55; the sharpen filter 33 only), equal data types of 8u, 16s or 32f,
// 1, 3 or 4 channels. The 5x5 high-pass query tests its result pointer alone; its other masks are
// tested as the sharpen query's.
template <class Chk>
inline StatusCode query_checks(ImageSize roi, bool mask_ok, DataTypeCode st, DataTypeCode dt, int ch, int* out) {
    engine::CheckArgsF a(roi);
    a.pointers = {out};
    a.mask_ok = mask_ok;
    a.type_ok = (st == DataType8u || st == DataType16s || st == DataType32f) && dt == st;
    a.channels_ok = ch == 1 || ch == 3 || ch == 4;
    return Chk::run(a);
}

template <class Chk>
inline StatusCode laplace_query(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt,
                                int ch, int* out) {
    if (StatusCode e = query_checks<Chk>(roi, mask == Mask3x3 || mask == Mask5x5, st, dt, ch, out)) return e;
    return report(laplace_size(roi, mask == Mask3x3 ? 3 : 5, st, ch), out);
}

template <class Chk>
inline StatusCode sharpen_query(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt,
                                int ch, int* out) {
    if (StatusCode e = query_checks<Chk>(roi, mask == Mask3x3, st, dt, ch, out)) return e;
    return report(laplace_size(roi, 3, st, ch), out);
}

template <class Chk>
inline StatusCode hipass_query(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt,
                               int ch, int* out) {
    if (mask != Mask5x5) return sharpen_query<Chk>(roi, mask, st, dt, ch, out);
    if (StatusCode e = query_checks<Chk>({1, 1}, true, DataType8u, DataType8u, 1, out)) return e;
    return report(hipass5_size(roi, dt, ch), out);
}

// --- Lanes of one element type -----------------------------------------------------------------

// Without AVX-512 a 512-bit value has no register, and a call passes it through memory: the lane
// steps and the window's value are forced inline there, so that the row loop keeps its operands
// in registers (the compiler's estimate of the longer emulated intrinsics left the loads, the
// stores or the whole value out of line). The AVX-512 build inlines them as it is.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_FIXED_INLINE __attribute__((always_inline))
#else
#define ZOT_FIXED_INLINE
#endif

// Integers: v / 8 to nearest, ties to even: (v + 3 + bit 3 of v) >> 3, arithmetic shifts; the
// 16-bit (Bits 16) or 32-bit lanes of a 512-bit register, or the 16-bit lanes of a 256-bit one.
template <int Bits, class V>
ZOT_FIXED_INLINE inline V div8_even(V v) {
    if constexpr (std::is_same_v<V, __m256i>) {
        static_assert(Bits == 16, "256-bit registers: 16-bit lanes");
        const __m256i odd = _mm256_and_si256(_mm256_srai_epi16(v, 3), _mm256_set1_epi16(1));
        return _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(3)), odd), 3);
    } else if constexpr (Bits == 16) {
        const __m512i odd = _mm512_and_si512(_mm512_srai_epi16(v, 3), _mm512_set1_epi16(1));
        return _mm512_srai_epi16(_mm512_add_epi16(_mm512_add_epi16(v, _mm512_set1_epi16(3)), odd), 3);
    } else {
        static_assert(Bits == 32, "16-bit or 32-bit lanes");
        const __m512i odd = _mm512_and_si512(_mm512_srai_epi32(v, 3), _mm512_set1_epi32(1));
        return _mm512_srai_epi32(_mm512_add_epi32(_mm512_add_epi32(v, _mm512_set1_epi32(3)), odd), 3);
    }
}

// The lanes of the exact sums: 8u in 16-bit lanes, 32 elements a register (every value and
// partial sum of these masks lies within 16 bits: |v| <= 11220); 16s in 32-bit lanes, 16 a
// register; 32f as it is, 16 a register.
template <class T>
struct Lanes {
    static constexpr int N = std::is_same_v<T, u8> ? 32 : 16;
    using M = std::conditional_t<N == 32, __mmask32, __mmask16>;
    using V = std::conditional_t<std::is_same_v<T, f32>, __m512, __m512i>;
    static constexpr bool k16 = std::is_same_v<T, u8>;
    ZOT_FIXED_INLINE static V load(const T* p, M m) {
        if constexpr (std::is_same_v<T, u8>) return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p));
        else if constexpr (std::is_same_v<T, s16>)
            return _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p));
        else return _mm512_maskz_loadu_ps(m, p);
    }
    ZOT_FIXED_INLINE static V add(V a, V b) {
        if constexpr (std::is_same_v<T, f32>) return _mm512_add_ps(a, b);
        else if constexpr (k16) return _mm512_add_epi16(a, b);
        else return _mm512_add_epi32(a, b);
    }
    // The 5x5 sums and the 3x3 outer columns' first sums: in the portable build a's NaN before
    // b's in both halves (the compiler's order had differed between them).
    ZOT_FIXED_INLINE static V add5(V a, V b) {
#ifdef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, f32>) return add_first(a, b);
        else
#endif
            return add(a, b);
    }
    ZOT_FIXED_INLINE static V sub(V a, V b) {
        if constexpr (std::is_same_v<T, f32>) return _mm512_sub_ps(a, b);
        else if constexpr (k16) return _mm512_sub_epi16(a, b);
        else return _mm512_sub_epi32(a, b);
    }
    ZOT_FIXED_INLINE static V mul(V a, int k) {
        if constexpr (std::is_same_v<T, f32>) return times(a, float(k));
        else if constexpr (k16) return _mm512_mullo_epi16(a, _mm512_set1_epi16(short(k)));
        else return _mm512_mullo_epi32(a, _mm512_set1_epi32(k));
    }
    ZOT_FIXED_INLINE static V times(V a, float k) { return _mm512_mul_ps(a, _mm512_set1_ps(k)); }
    ZOT_FIXED_INLINE static V zero() {
        if constexpr (std::is_same_v<T, f32>) return _mm512_setzero_ps();
        else return _mm512_setzero_si512();
    }
    // Stores the lanes of m, integers saturated to T.
    ZOT_FIXED_INLINE static void store(T* p, M m, V v) {
        if constexpr (std::is_same_v<T, u8>)
            _mm256_mask_storeu_epi8(p, m, _mm512_cvtusepi16_epi8(_mm512_max_epi16(v, _mm512_setzero_si512())));
        else if constexpr (std::is_same_v<T, s16>)
            _mm256_mask_storeu_epi16(p, m, _mm512_cvtsepi32_epi16(v));
        else _mm512_mask_storeu_ps(p, m, v);
    }
};

// --- The kernel --------------------------------------------------------------------------------

// K: mask side (3 or 5). The window region of an output block starts r rows above and r columns
// left of its first output.
template <Op O, int K, class T, int Ch, bool Alpha>
struct Kernel {
    using Elem = T;
    static constexpr int C = Ch;
    static constexpr bool A = Alpha;
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::None;
    static constexpr int R = K / 2;
    using L = Lanes<T>;
    using V = typename L::V;
    // The centre's factor k where the value is k x centre less the window's sum (every 3x3 op
    // and the 5x5 high-pass); the 5x5 Laplace has none (0).
    static constexpr int kCentre = K == 3 ? (O == Op::Sharpen ? 17 : 9) : O == Op::Hipass ? 25 : 0;

    // The strips and the whole-region copy; no scratch, no saved rows.
    static FilterLayout layout(ImageSize roi, const Geometry&) {
        FilterLayout l{0, 0, 0, 0, false};
        const s64 px = border_pixels(roi.width, roi.height, K) * C * s64(sizeof(T));
        if (K >= roi.width || K >= roi.height)
            l.savedBytes = px;
        else
            l.stripBytes = px;
        return l;
    }

    // Element e of window row i, j pixels right of the window's left edge.
    struct Rows {
        const T* r[K];
        ZOT_FIXED_INLINE V at(int i, int j, const int e, typename L::M m) const {
            return L::load(r[i] + e + j * C, m);
        }
    };

#ifdef ZOT_EMULATED_AVX512
    // One 256-bit half of a row's last, partial register (32f), read under a mask made once per
    // call (masked_avx2.h: by a plain load where that gives the same): the lanes from the row's
    // end on are zero, as the 512-bit masked load gives them (whose emulation rebuilds the halves'
    // masks at every load and passes the value through memory). The register goes by halves, its
    // upper one only when the row has lanes there.
    struct HalfRows {
        const T* r[K];
        __m256i lanes;  // the lanes of the row in this half
        ZOT_FIXED_INLINE __m256 at(int i, int j, const int e, typename L::M) const {
            return zot_emu::avx2_masked::load_ps(r[i] + e + j * C, lanes);
        }
    };
    // The lanes of such a half, its sums' sources stated as Lanes<f32>::add5 states them.
    struct HalfLanes {
        using V = __m256;
        ZOT_FIXED_INLINE static V add(V a, V b) { return _mm256_add_ps(a, b); }
        ZOT_FIXED_INLINE static V add5(V a, V b) { return add_first(a, b); }
        ZOT_FIXED_INLINE static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
        ZOT_FIXED_INLINE static V times(V a, float k) { return _mm256_mul_ps(a, _mm256_set1_ps(k)); }
        ZOT_FIXED_INLINE static V mul(V a, int k) { return times(a, float(k)); }
    };
#define ZOT_FIXED_ROWS template <class Rw, class Ln = L>
#else
    using Rw = Rows;
    using Ln = L;
#define ZOT_FIXED_ROWS
#endif

    // The value of sixteen outputs at element e of the row (before saturation); in the portable
    // build also of one half of them (Ln: HalfLanes).
    ZOT_FIXED_ROWS
    ZOT_FIXED_INLINE static typename Ln::V value(const Rw& w, int e, typename L::M m) {
        using V = typename Ln::V;
        const V c = w.at(R, R, e, m);
        if constexpr (K == 3) {
            V col[3];
            for (int j = 0; j < 3; ++j) {
#ifdef ZOT_EMULATED_AVX512
                // The portable build states the sums where the compiler's order had differed
                // (between the halves of a step, and in a row's last register): the top's NaN
                // before the middle row's, their sum's before the bottom's. The centre column's
                // first sum is left as it is: the centre's NaN comes first whatever its order.
                const V top = w.at(0, j, e, m), mid = w.at(1, j, e, m);
                col[j] = Ln::add5(j == 1 ? Ln::add(top, mid) : Ln::add5(top, mid), w.at(2, j, e, m));
#else
                col[j] = L::add(L::add(w.at(0, j, e, m), w.at(1, j, e, m)), w.at(2, j, e, m));
#endif
            }
            V v = Ln::sub(Ln::sub(Ln::sub(Ln::mul(c, kCentre), col[0]), col[1]), col[2]);
            if constexpr (O == Op::Sharpen) {
                if constexpr (std::is_same_v<T, f32>) return Ln::times(v, 0.125f);
                else return div8_even<L::k16 ? 16 : 32>(v);
            }
            return v;
        } else if constexpr (O == Op::Hipass) {
            V v = L::mul(c, kCentre);
            for (int j = 0; j < 5; ++j) {
                V s = w.at(0, j, e, m);
                for (int i = 1; i < 5; ++i) s = L::add5(s, w.at(i, j, e, m));
                v = L::sub(v, s);
            }
            return v;
        } else {
            V sum = L::zero();
            for (int i = 0; i < 5; ++i) {
                const V E = L::add5(w.at(i, 0, e, m), w.at(i, 4, e, m));
                const V S = L::add5(w.at(i, 1, e, m), w.at(i, 3, e, m));
                const V cc = w.at(i, 2, e, m);
                const V N = L::sub(L::zero(), E);
                const V U = L::mul(cc, 3);
                V rs;
                if (i == 0 || i == 4) {
                    rs = L::sub(L::sub(N, L::mul(S, 3)), L::mul(cc, 4));
                } else if (i == 1 || i == 3) {
                    rs = L::add5(L::mul(N, 3), L::add5(U, U));
                } else {
                    const V Tm = L::mul(S, 3);
                    const V U2 = L::add5(U, U);
#ifdef ZOT_EMULATED_AVX512
                    // The same sums with the sources in the order that keeps, where NaNs meet,
                    // the NaN the first halves of the steps kept: the centre's terms first, then
                    // the inner pair's, then the outer pair's; each row's sum before the rows above.
                    rs = L::add5(L::add5(L::mul(cc, 8), L::add5(U2, U2)), L::add5(L::add5(Tm, Tm), L::mul(N, 4)));
                }
                sum = i == 0 ? rs : L::add5(rs, sum);
#else
                    rs = L::add5(L::add5(L::mul(N, 4), L::add5(Tm, Tm)), L::add5(L::mul(cc, 8), L::add5(U2, U2)));
                }
                sum = i == 0 ? rs : L::add5(sum, rs);
#endif
            }
            return sum;
        }
    }
#undef ZOT_FIXED_ROWS

#ifdef ZOT_EMULATED_AVX512
    // 32f 3x3 without alpha: the whole registers of a row as below; its last, partial register
    // (the inner block's row end and every row of the one-pixel side bands) by halves (HalfRows),
    // each stored under its lanes by masked_avx2.h: the emulated masked loads and store took as
    // long as five whole registers. The same lanes, so the same values and flags, and where two
    // NaNs meet the same NaN as the whole registers (the sums stated as theirs). The 5x5 and AC4
    // kernels keep the masked form.
    static void out_masked_end(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H) {
        const int n = W * C;
        constexpr int N = L::N;
        const int whole = n - n % N, rest = n - whole;
        HalfRows lo, hi;
        lo.lanes = zot_emu::avx2_masked::first<4>(std::min(rest, 8));
        hi.lanes = zot_emu::avx2_masked::first<4>(rest - 8);
        for (int y = 0; y < H; ++y) {
            Rows w;
            for (int i = 0; i < K; ++i) w.r[i] = row_at(win, wstep, y + i);
            T* d = row_at(dst, dstep, y);
            for (int e = 0; e < whole; e += N) L::store(d + e, all_lanes<N>(), value(w, e, all_lanes<N>()));
            if (!rest) continue;
            for (int i = 0; i < K; ++i) lo.r[i] = w.r[i] + whole, hi.r[i] = lo.r[i] + 8;
            const __m256 vlo = value<HalfRows, HalfLanes>(lo, 0, all_lanes<N>());
            const __m256 vhi = rest > 8 ? value<HalfRows, HalfLanes>(hi, 0, all_lanes<N>()) : _mm256_setzero_ps();
            zot_emu::avx2_masked::store_ps(d + whole, lo.lanes, vlo);
            if (rest > 8) zot_emu::avx2_masked::store_ps(d + whole + 8, hi.lanes, vhi);
        }
    }

    // 8u without alpha where the value is k x centre less the sum of the whole window (every 3x3
    // op and the 5x5 high-pass): the window's column sums once per row, 16 bits a lane, into a
    // buffer, then k x centre less the sum of K of them C elements apart, 32 outputs a step (the
    // window's loads widened and summed K x K times a register took most of the time). Every
    // value and partial sum lies within 16 bits, so the integers are the same in any order. A
    // row's last n mod 32 outputs take the step of the other kernels.
    static constexpr bool kColumnSums = std::is_same_v<T, u8> && !A && (K == 3 || O == Op::Hipass);
    static constexpr int kChunk = 1024;  // outputs a pass over the buffer
    static int out_column_sums(const T* win, s64 wstep, T* dst, s64 dstep, int n, int H) {
        constexpr int span = (K - 1) * C;  // columns past a pass's outputs
        const int whole = n - n % 32;
        alignas(32) s16 col[kChunk + 16];
        auto widen = [](const T* p) __attribute__((always_inline)) {
            return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        };
        for (int y = 0; y < H; ++y) {
            const T* r[K];
            for (int i = 0; i < K; ++i) r[i] = row_at(win, wstep, y + i);
            T* d = row_at(dst, dstep, y);
            for (int e0 = 0; e0 < whole; e0 += kChunk) {
                const int len = std::min(kChunk, whole - e0);
                // Column sums of [e0, e0 + len + span), sixteen a step; the last step ends at the
                // last of them (it may repeat some), so that no byte past the window is read.
                auto sums = [&](int x) __attribute__((always_inline)) {
                    __m256i v = widen(r[0] + e0 + x);
                    for (int i = 1; i < K; ++i) v = _mm256_add_epi16(v, widen(r[i] + e0 + x));
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(col + x), v);
                };
                for (int x = 0; x < len; x += 16) sums(x);
                sums(len + span - 16);
                for (int x = 0; x < len; x += 32) {
                    __m256i v[2];
                    for (int h = 0; h < 2; ++h) {
                        const int xh = x + 16 * h;
                        __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + xh));
                        for (int j = 1; j < K; ++j)
                            sum = _mm256_add_epi16(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + xh + j * C)));
                        const __m256i c = widen(r[R] + e0 + xh + R * C);
                        __m256i t = _mm256_sub_epi16(_mm256_mullo_epi16(c, _mm256_set1_epi16(short(kCentre))), sum);
                        if constexpr (O == Op::Sharpen) t = div8_even<16>(t);
                        v[h] = t;
                    }
                    // Saturated to 0 .. 255; the packs' lane order put back.
                    const __m256i b = _mm256_permute4x64_epi64(_mm256_packus_epi16(v[0], v[1]), 0xD8);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e0 + x), b);
                }
            }
        }
        return whole;
    }
#endif

    static void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry&,
                    void*) {
#ifdef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, f32> && K == 3 && !A) {
            out_masked_end(win, wstep, dst, dstep, W, H);
            return;
        }
        int first = 0;  // the outputs of a row done before the loop below
        if constexpr (kColumnSums) {
            first = out_column_sums(win, wstep, dst, dstep, W * C, H);
            if (first == W * C) return;
        }
#endif
        const int n = W * C;
        constexpr int N = L::N;
        using M = typename L::M;
        constexpr M keep = A ? ac4_keep<N>() : all_lanes<N>();
        for (int y = 0; y < H; ++y) {
            Rows w;
            for (int i = 0; i < K; ++i) w.r[i] = row_at(win, wstep, y + i);
            T* d = row_at(dst, dstep, y);
            int e = 0;
#ifdef ZOT_EMULATED_AVX512
            e = first;
            // The whole registers under a constant full mask, apart from the last one: one path
            // that keeps its values in registers (a mask known only at run time left the loads'
            // two forms to merge through the stack).
            for (; e + N <= n; e += N) L::store(d + e, keep, value(w, e, all_lanes<N>()));
#endif
            for (; e < n; e += N) {
                const M m = first_n<N>(n - e);
                L::store(d + e, M(m & keep), value(w, e, m));
            }
        }
    }
};

// --- Entries -----------------------------------------------------------------------------------

template <Op O>
inline bool mask_ok(MaskCode mask) {
    return mask == Mask3x3 || (O != Op::Sharpen && mask == Mask5x5);
}

// Accepted words: 0xF0, or kind 1 or 6 with any in-memory flags.
inline bool border_ok(BorderType b) {
    const unsigned u = unsigned(b);
    if (u > 0xFF) return false;
    return u == unsigned(BorderAllInMemory) || filt::border_kind(b) == BorderReplicate ||
           filt::border_kind(b) == BorderConstant;
}

// The size the query reports for this entry's request.
template <Op O, class T, int C>
inline s64 entry_size(ImageSize roi, int k) {
    const int dt = filt::kDataTypeOf<T>;
    return (O == Op::Hipass && k == 5) ? hipass5_size(roi, dt, C) : laplace_size(roi, k, dt, C);
}

// vals: the C elements of a constant border (three for AC4). Chk: the checks in their order
// (engine::Checks, as the family table states them).
template <Op O, class T, int C, bool A, class Chk>
StatusCode filter(const T* src, int ss, T* dst, int ds, ImageSize roi, MaskCode mask,
                  BorderType border, const T* vals, u8* buf) {
    const bool builds = filt::border_kind(border) == BorderConstant && !filt::all_in_memory(border);
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst, buf};
    a.mask_ok = mask_ok<O>(mask);
    a.border_ok = border_ok(border);
    a.builds = builds;
    a.values = vals;
    if (StatusCode st = Chk::run(a)) return st;
    const int k = mask == Mask3x3 ? 3 : 5;
    if (!fits31(entry_size<O, T, C>(roi, k))) return StatusSizeOverflow;
    const filt::BorderRecord<T, C, A> rec(vals, builds);
    const Geometry g = Geometry::centred(ImageSize{k, k});
    if (k == 3)
        return filt::BorderedDriver<Kernel<O, 3, T, C, A>>::filter(src, ss, dst, ds, roi, g, border, rec.v, buf);
    return filt::BorderedDriver<Kernel<O, 5, T, C, A>>::filter(src, ss, dst, ds, roi, g, border, rec.v, buf);
}

// C1: the border value by value.
template <Op O, class T, class Chk>
StatusCode filter_c1(const T* src, int ss, T* dst, int ds, ImageSize roi, MaskCode mask,
                     BorderType border, T value, u8* buf) {
    return filter<O, T, 1, false, Chk>(src, ss, dst, ds, roi, mask, border, &value, buf);
}

// C3, C4, AC4: a pointer to three or four values.
template <Op O, class T, int C, bool A, class Chk>
StatusCode filter_cn(const T* src, int ss, T* dst, int ds, ImageSize roi, MaskCode mask,
                     BorderType border, const T* values, u8* buf) {
    return filter<O, T, C, A, Chk>(src, ss, dst, ds, roi, mask, border, values, buf);
}

}  // namespace zot::fixed
