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
// Float taps on 8u and 16s data that are whole multiples of one power of two, within the bound
// where every float sum is exact, run as integer taps over that power (dyadic_taps): the same
// results, by the integer kernel's paths (a separable kernel by its factors).
//
// Tails are the body's step under a mask, so identical windows give identical results wherever
// they sit. A kernel with zero taps passes over them where that keeps every bit (sums.h).
// GCC 12 reports the undefined upper halves inside the widening intrinsics as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "core/impl.h"
#include "simd/access.h"
#include "filter/driver/bordered.h"
#include "filter/general/spec.h"
#include "filter/general/sums.h"
#include "simd/first_operand.h"
#include "simd/rules.h"

namespace zot::fgen {

using filt::FilterLayout;
using filt::Geometry;

namespace {

// --- Loads of 16 elements as 32-bit lanes --------------------------------------------------------

template <class T>
inline __m512i load_i(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p));
    else
        return _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p));
}

// Stores 16 lanes of 32-bit integers already within T's range.
template <class T>
inline void store_i_masked(T* p, __mmask16 m, __m512i v) {
    if constexpr (std::is_same_v<T, u8>)
        _mm_mask_storeu_epi8(p, m, _mm512_cvtepi32_epi8(v));
    else
        _mm256_mask_storeu_epi16(p, m, _mm512_cvtepi32_epi16(v));
}
// The portable build narrows a whole vector inline by packs on its halves (exact within T's
// range); the call it made before passed the vector through memory.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_STORE_OP __attribute__((always_inline))
#else
#define ZOT_STORE_OP
#endif
// So is the float kernel's finish of a sum vector, into the sums' loop.
#define ZOT_EMIT_OP ZOT_STORE_OP
// The 16-bit quotient stays a call there: inlined, its constants take the registers of the sums.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_APART_OP __attribute__((noinline))
#else
#define ZOT_APART_OP
#endif
// 16 lanes of 32-bit integers within T's range, as two halves of eight, by packs.
template <class T>
ZOT_STORE_OP inline void store_halves(T* p, __m256i lo, __m256i hi) {
    // Words in the order lo 0-3, hi 0-3, lo 4-7, hi 4-7; the quadword permute restores it.
    const __m256i w = _mm256_permute4x64_epi64(
        std::is_same_v<T, s16> ? _mm256_packs_epi32(lo, hi) : _mm256_packus_epi32(lo, hi), 0xD8);
    if constexpr (std::is_same_v<T, u8>)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
}
template <class T>
ZOT_STORE_OP inline void store_i(T* p, __mmask16 m, __m512i v) {
    if constexpr (kEmulated) {
        if (m == 0xFFFF) return store_halves(p, _mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
    }
    store_i_masked(p, m, v);
}


// --- Work buffer ---------------------------------------------------------------------------------

// The driver's areas inside the buffer of the size query: one border strip at a time (or, for a
// region not larger than the kernel, the whole bordered region, the driver's copy) and the
// kernels' work area after it.
template <class T, int NC>
FilterLayout layout_of(ImageSize roi, const Geometry& g, s64 work) {
    FilterLayout l{};
    const s64 P = NC * s64(sizeof(T));
    if (roi.width <= g.mw || roi.height <= g.mh)
        l.savedBytes = s64(std::min<__int128>(filt::bordered_pixels(roi, g) * P, INT64_MAX));
    else
        l.stripBytes = border_strip_bytes(g.mask(), roi, filt::kDataTypeOf<T>, NC);
    l.scratchBytes = work;
    return l;
}

// --- Accumulation --------------------------------------------------------------------------------

// Exact integer products and sums in lanes of B bits: 32, or 16 for 8u elements (32 lanes), whose
// products and sums wrap modulo 2^16, so that a sum whose true value lies within -32767..32767
// comes out exact.
template <int B>
struct IntAccOf {
    static constexpr int N = 512 / B;
    using M = std::conditional_t<B == 32, __mmask16, __mmask32>;
    using V = __m512i;
    using Tap = std::conditional_t<B == 32, s32, s16>;
    static V zero() { return _mm512_setzero_si512(); }
    template <class T>
    static V load(const T* p, M m) {
        if constexpr (B == 32) {
            if constexpr (std::is_same_v<T, s32>) return _mm512_maskz_loadu_epi32(m, p);
            else return load_i(p, m);
        } else {
            if constexpr (std::is_same_v<T, u8>) return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p));
            else return _mm512_maskz_loadu_epi16(m, p);
        }
    }
    template <class T>
    static V load(const T* p) { return load(p, M(~M(0))); }
    static V tap(Tap t) {
        if constexpr (B == 32) return _mm512_set1_epi32(t);
        else return _mm512_set1_epi16(t);
    }
    static V madd(V x, V t, V acc) {
        if constexpr (B == 32) return _mm512_add_epi32(acc, _mm512_mullo_epi32(x, t));
        else return _mm512_add_epi16(acc, _mm512_mullo_epi16(x, t));
    }
    static void keep(Tap* p, V v, M m) {
        if constexpr (B == 32) _mm512_mask_storeu_epi32(p, m, v);
        else _mm512_mask_storeu_epi16(p, m, v);
    }
    static __m512i ints(V v) { return v; }
};
using IntAcc = IntAccOf<32>;
// The portable build's 16-bit sums in two 256-bit halves, in registers (as FloatAccHalves): its
// 512-bit values pass through memory at every tap. The same products and sums, lane for lane.
struct Int16AccHalves : IntAccOf<16> {
    struct R {
        __m256i lo, hi;
    };
    static R zero() { return {_mm256_setzero_si256(), _mm256_setzero_si256()}; }
    template <class T>
    static R load(const T* p) {
        if constexpr (std::is_same_v<T, u8>)
            return {_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)))};
        else
            return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16))};
    }
    template <class T>
    static R load(const T* p, __mmask32 m) {
        const __m512i v = IntAccOf<16>::load(p, m);
        return {_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1)};
    }
    static __m256i tap(s16 t) { return _mm256_set1_epi16(t); }
    static R madd(R x, __m256i t, R acc) {
        return {_mm256_add_epi16(acc.lo, _mm256_mullo_epi16(x.lo, t)),
                _mm256_add_epi16(acc.hi, _mm256_mullo_epi16(x.hi, t))};
    }
    static V out(R r) { return _mm512_inserti64x4(_mm512_castsi256_si512(r.lo), r.hi, 1); }
};
using Int16Acc = std::conditional_t<kEmulated, Int16AccHalves, IntAccOf<16>>;
// Double-precision fused multiply-adds, eight lanes.
struct DoubleAcc {
    static constexpr int N = 8;
    using M = __mmask8;
    using V = __m512d;
    using Tap = f64;
    static V zero() { return _mm512_setzero_pd(); }
    static V load(const f64* p, __mmask8 m) { return _mm512_maskz_loadu_pd(m, p); }
    static V load(const f64* p) { return _mm512_loadu_pd(p); }
    static V tap(f64 t) { return _mm512_set1_pd(t); }
    static V madd(V x, V t, V acc) { return _mm512_fmadd_pd(x, t, acc); }
};
#ifdef ZOT_EMULATED_AVX512
// The same on the halves (the portable build's), as FloatAccHalves: the 512-bit sums went through
// the stack at every tap, eight stores and reloads a tap for a step of four vectors.
struct DoubleAccHalves : DoubleAcc {
    using R = F64Halves;
    static R zero() { return {_mm256_setzero_pd(), _mm256_setzero_pd()}; }
    // The masked loads of AVX2 read no element outside the mask and zero the others.
    static R load(const f64* p, __mmask8 m) {
        return {_mm256_maskload_pd(p, zot_emu::lane_mask<f64>(m)), _mm256_maskload_pd(p + 4, zot_emu::lane_mask<f64>(m >> 4))};
    }
    static R load(const f64* p) { return {_mm256_loadu_pd(p), _mm256_loadu_pd(p + 4)}; }
    static __m256d tap(f64 t) { return _mm256_set1_pd(t); }
    // acc + t x in one form, the tap the second source and the element the third (which may stay
    // in memory, as the compiler's forms took it): where both are NaNs, the tap's. The compiler
    // had chosen the sources' places by the lane's place in a step, and with them the NaN kept.
    static R madd(R x, __m256d t, R acc) {
        return {fmadd231_first_xm(acc.lo, t, x.lo), fmadd231_first_xm(acc.hi, t, x.hi)};
    }
    static V out(R r) { return zot_emu::join<__m512d>(r.lo, r.hi); }
    static R pinned(R x) {
        asm("" : "+x"(x.lo), "+x"(x.hi));
        return x;
    }
};
#endif

// --- Float taps ----------------------------------------------------------------------------------

// The bits of float i of p (read as bits, which raises no flag).
inline u32 bits_at(const f32* p, s64 i) {
    u32 b;
    std::memcpy(&b, p + i, sizeof b);
    return b;
}
// The largest element magnitude of 8u and 16s data.
template <class T>
constexpr s64 kLargest = std::is_same_v<T, u8> ? 255 : 32768;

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


// The integer results of 16 float sums: the offset added, rounded by the mode, clamped to T's
// range, converted. The clamp's order gives a NaN its value: a minimum or maximum with a NaN
// operand returns the second, so the limit taken first is a NaN's result.
template <class T, int Mode>
ZOT_EMIT_OP inline __m512i float_ints(__m512 acc, __m512 off) {
    using F = FloatFinish<T>;
    static_assert(F::nan == F::hi || F::nan == F::lo);
    const __m512 lo = _mm512_set1_ps(F::lo), hi = _mm512_set1_ps(F::hi);
    __m512 v = round_by<Mode>(_mm512_add_ps(acc, off));
    if constexpr (F::nan == F::hi) v = _mm512_max_ps(_mm512_min_ps(v, hi), lo);
    else v = _mm512_min_ps(_mm512_max_ps(v, lo), hi);
    return _mm512_cvttps_epi32(v);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's finish of a whole vector of float sums in its register form, the halves:
// the same operations as the finish of the vector (which takes the masked ones), on each half.
template <int Mode>
inline __m256 round_by(__m256 v) {
    if constexpr (Mode == RoundTowardZero) {
        return _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    } else if constexpr (Mode == RoundHalfEven) {
        return _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    } else {
        const __m256 t = _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256 f = _mm256_and_ps(_mm256_sub_ps(v, t), _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
        const __m256 up = _mm256_cmp_ps(f, _mm256_set1_ps(0.5f), _CMP_GE_OQ);
        const __m256 one = _mm256_or_ps(_mm256_set1_ps(1.0f), _mm256_and_ps(v, _mm256_set1_ps(-0.0f)));
        // The sum in every lane, then the choice (as the masked sum is formed there).
        return _mm256_blendv_ps(t, _mm256_add_ps(t, one), up);
    }
}
template <class T, int Mode, class Vector>
struct HalvesFinish {
    Vector vector;  // the finish of a vector, which serves the masked ones
    T* d;
    __m256 off;
    // Fetches the n outputs from element e on ahead of their finish.
    void fetch(s64 e, s64 n) const { fetch_lines(reinterpret_cast<uintptr_t>(d + e), n * s64(sizeof(T))); }
    ZOT_EMIT_OP void operator()(s64 e, F32Halves acc, __mmask16 m) const {
        if (m != 0xFFFF) return vector(e, FloatAccHalves::out(acc), m);
        using F = FloatFinish<T>;
        if constexpr (!F::kInt) {
            _mm256_storeu_ps(d + e, acc.lo);
            _mm256_storeu_ps(d + e + 8, acc.hi);
        } else {
            store_halves(d + e, ints(acc.lo), ints(acc.hi));
        }
    }
    // 8u: the 32 outputs of two whole vectors by two packs to words, one to bytes and one
    // permute of their 32-bit groups (the packs keep the 128-bit lanes apart), half the steps
    // of two vectors stored apart; the values are within 0..255, so every pack is exact.
    template <class U = T, std::enable_if_t<std::is_same_v<U, u8>, int> = 0>
    ZOT_EMIT_OP void pair(s64 e, F32Halves a, F32Halves b) const {
        const __m256i w0 = _mm256_packus_epi32(ints(a.lo), ints(a.hi)), w1 = _mm256_packus_epi32(ints(b.lo), ints(b.hi));
        // Groups of four bytes: a.lo 0-3, a.hi 0-3, b.lo 0-3, b.hi 0-3, then the same of 4-7.
        const __m256i x = _mm256_packus_epi16(w0, w1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e),
                            _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }
    // A half of the sums finished: the offset, the rounding and the clamp, as 32-bit integers.
    ZOT_EMIT_OP __m256i ints(__m256 a) const {
        using F = FloatFinish<T>;
        const __m256 lo = _mm256_set1_ps(F::lo), hi = _mm256_set1_ps(F::hi);
        __m256 v = round_by<Mode>(_mm256_add_ps(a, off));
        if constexpr (F::nan == F::hi) v = _mm256_max_ps(_mm256_min_ps(v, hi), lo);
        else v = _mm256_min_ps(_mm256_max_ps(v, lo), hi);
        return _mm256_cvttps_epi32(v);
    }
};
#endif

// The AVX-512 build's blocks of float sums: rows at once and vectors a step (at 1920x1080, 4 x 6
// took 0.92-0.95 of the time of 5 x 4 for 32f 3x3 to 11x11, which took 0.55-0.6 of the pairs').
constexpr int kRowsAtOnce = 4;
constexpr int kRowsVectors = 6;

template <class T, int NC>
struct FloatKernel {
    using Elem = T;
    static constexpr int C = NC;
    static constexpr bool A = false;
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::None;

    const f32* rev;  // the taps reversed: tap t of the caller's row-major kernel is rev[n - 1 - t]
    int kw, kh;
    f32 offset;
    int mode;
    bool apart;  // the outputs share no byte with the rows read

    static FilterLayout layout(ImageSize roi, const Geometry& g) { return layout_of<T, NC>(roi, g, 0); }

    template <int Mode>
    void rows(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H) const {
        const s64 E = s64(W) * NC;
        const f32* last = rev + s64(kw) * kh - 1;
        const int w = kw;
        auto tapAt = [last, w](int r, int j) { return last[-(s64(r) * w + j)]; };
        const __m512 off = _mm512_set1_ps(offset);
        auto makeEmit = [dst, dstep, off](int y) {
            T* d = row_at(dst, dstep, y);
            return [d, off](s64 e, __m512 acc, __mmask16 m) ZOT_EMIT_OP {
                using F = FloatFinish<T>;
                if constexpr (!F::kInt) {
                    (void)off;
                    _mm512_mask_storeu_ps(d + e, m, acc);
                } else {
                    store_i(d + e, m, float_ints<T, Mode>(acc, off));
                }
            };
        };
        const bool sparse = has_zero_tap(rev, s64(kw) * kh) &&
                            zero_taps_pass<T, NC>(win, wstep, W, H, kw, kh);
        // The portable build widens 8u rows once (sums.h); 16-bit elements widen in the load
        // unless the kernel has more than 25 taps, where the widening in every tap's load costs
        // more than a widening of each row and a pass of the sums through memory (5x5 kernels
        // take 0.97 of the time in the load, 6x6 and 7x7 0.9-0.95 from the widened rows).
        if constexpr (kEmulated && !std::is_same_v<T, f32>) {
#ifdef ZOT_EMULATED_AVX512
            // The widened sums are finished after their pass, whole vectors from their halves.
            const __m256 off8 = _mm256_set1_ps(offset);
            auto makeHalvesEmit = [&makeEmit, dst, dstep, off8](int y) {
                auto v = makeEmit(y);
                return HalvesFinish<T, Mode, decltype(v)>{v, row_at(dst, dstep, y), off8};
            };
            if ((std::is_same_v<T, u8> || s64(kw) * kh > 25) &&
                sum_block_widened<FloatAcc, kSumVectors, NC>(win, wstep, E, H, kw, kh, tapAt, makeHalvesEmit, sparse))
                return;
#endif
        }
        // Blocks of kRowsAtOnce rows where the outputs are apart from the rows read (where they may
        // share bytes, the rows read after a step's outputs are stored are the rows the pairs
        // read), and no tap is a NaN: where a NaN tap meets a NaN element, the multiply-add keeps
        // the NaN of the operand in its multiplicand's place, which the compiler chose for the
        // pairs' steps by the vector's place in a step; with NaNs in the sums or the elements
        // alone, an element's NaN goes on whatever the form. Not with an exception unmasked
        // either: the outputs stored before its trap are the pairs'. (The taps are tested by their
        // bits, which raises no flag.)
        if constexpr (!kEmulated) {
            const s64 P = NC * s64(sizeof(T));
            bool nanTap = false;
            for (s64 i = 0, n = s64(kw) * kh; i < n; ++i) nanTap = nanTap || (bits_at(rev, i) & 0x7FFFFFFFu) > 0x7F800000u;
            if (!sparse && !nanTap && (_mm_getcsr() & kMxcsrMasks) == kMxcsrMasks &&
                rows_apart(win, wstep, s64(H) + kh - 1, (s64(W) + kw - 1) * P, dst, dstep, H, W * P))
                return sum_block<FloatAcc, kSumVectors, NC, kRowsAtOnce, kRowsVectors>(win, wstep, E, H, kw, kh, tapAt, makeEmit);
        }
        sum_block<FloatAcc, kSumVectors, NC>(win, wstep, E, H, kw, kh, tapAt, makeEmit, sparse);
    }

    // The left and right bands widened to whole vectors of elements (the left band's from the
    // first, the right band's up to the last that the inner block's whole vectors leave), so that
    // a row of outputs takes as many vectors as it holds and no more: each band, filtered apart,
    // otherwise ends in a vector under a mask, and so does the inner block. The AVX-512 build's
    // float sums over every tap (sum_block's blocks of rows), where every output is the
    // same whatever block forms it and the flags are the outputs' own: no tap a NaN (the one form
    // of the multiply-adds), none infinite (a vector's unused lanes meet the taps with zeros, an
    // invalid product), none zero (the passes over zero taps are chosen block by block), every
    // exception masked (a trap would stop the call after other outputs), and the outputs apart
    // from the rows read.
    filt::SideColumns sides(const Geometry& g, int innerW, int innerH) const {
        if constexpr (kEmulated) {
            return {0, 0};
        } else {
            const s64 n = s64(kw) * kh;
            for (s64 i = 0; i < n; ++i) {
                const u32 b = bits_at(rev, i) & 0x7FFFFFFFu;
                if (b >= 0x7F800000u || b == 0) return {0, 0};
            }
            // Pixels of a whole number of vectors.
            constexpr int q = 16 / std::gcd(16, NC);
            if (!apart || (_mm_getcsr() & kMxcsrMasks) != kMxcsrMasks || innerH < 4 * kh) return {0, 0};
            const int left = (g.ax + q - 1) / q * q - g.ax;
            const int inner = (innerW - left) / q * q;
            if (inner < 2 * q) return {0, 0};
            return {left, innerW - left - inner};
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
    int mode;
    __m512i D, neg;
    __m512d rD;
    VecDivide(s64 d, int mode_) : one(d == 1), mode(mode_) {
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

// The same on 16 lanes of whole-number float sums below 2^24 in magnitude, for |d| < 2^23: the
// floor quotient from a single-precision product with 1 / |d| (off by at most one, the quotient
// being below 2^23) and the remainder, which a fused multiply-add forms exactly; the remainder
// corrects the quotient and decides the rounding. The AVX-512 build takes the corrections under
// mask registers; the portable build, where a compare into a mask and a masked operation are
// each several steps, takes them on the integer quotient and remainder with all-ones lanes
// (arithmetic shifts of sign bits) on whole vector halves. Both are the same exact quotient.
constexpr bool kMaskFreeDivide = kEmulated;
// The operations of the portable build's quotient at a width: 16 lanes (a vector) or 8 (the half
// of a vector its register form holds), the divisor's constants taken from their 16-lane form.
struct Lanes16 {
    using F = __m512;
    using I = __m512i;
    static F f(__m512 c) { return c; }
    static I i(__m512i c) { return c; }
    static I cvt(F v) { return _mm512_cvtps_epi32(v); }
    static F xor_f(F a, F b) { return _mm512_xor_ps(a, b); }
    static F floor_f(F v) { return _mm512_roundscale_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F fnmadd(F a, F b, F c) { return _mm512_fnmadd_ps(a, b, c); }
    static I bits(F v) { return _mm512_castps_si512(v); }
    static I zero() { return _mm512_setzero_si512(); }
    static I all(int v) { return _mm512_set1_epi32(v); }
    static I add(I a, I b) { return _mm512_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm512_sub_epi32(a, b); }
    static I and_i(I a, I b) { return _mm512_and_si512(a, b); }
    static I andnot(I a, I b) { return _mm512_andnot_si512(a, b); }
    static I or_i(I a, I b) { return _mm512_or_si512(a, b); }
    // All ones in the lanes where v < 0.
    static I neg(I v) { return _mm512_srai_epi32(v, 31); }
};
#ifdef ZOT_EMULATED_AVX512
struct Lanes8 {
    using F = __m256;
    using I = __m256i;
    static F f(__m512 c) { return zot_emu::half<__m256>(c, 0); }
    static I i(__m512i c) { return zot_emu::half<__m256i>(c, 0); }
    static I cvt(F v) { return _mm256_cvtps_epi32(v); }
    static F xor_f(F a, F b) { return _mm256_xor_ps(a, b); }
    static F floor_f(F v) { return _mm256_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F fnmadd(F a, F b, F c) { return _mm256_fnmadd_ps(a, b, c); }
    static I bits(F v) { return _mm256_castps_si256(v); }
    static I zero() { return _mm256_setzero_si256(); }
    static I all(int v) { return _mm256_set1_epi32(v); }
    static I add(I a, I b) { return _mm256_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I and_i(I a, I b) { return _mm256_and_si256(a, b); }
    static I andnot(I a, I b) { return _mm256_andnot_si256(a, b); }
    static I or_i(I a, I b) { return _mm256_or_si256(a, b); }
    static I neg(I v) { return _mm256_srai_epi32(v, 31); }
};
#endif
template <int Mode>
struct FloatDivide {
    bool one;
    // Rounding to nearest by an odd divisor |d| > 1, every sum below 2^22 - 16 in magnitude
    // (2^21 - 16 in a directed processor rounding): no quotient q is a tie, and one that is no
    // integer lies at least 1 / (2 |d|) from every half-integer, while the product of the sum with
    // 1 / |d| (both rounded) is within |q| (2 u + u^2) < 1 / (2 |d|) of q, u the unit of the
    // rounding; so the product rounded to nearest is the rounded quotient. It is the product the
    // quotient's steps form first, with the same flags.
    bool byProduct = false;
    __m512 D, rD, sign;
    __m512i Di;
    // bound: the largest sum magnitude (negative where not known).
    explicit FloatDivide(s64 d, s64 bound = -1) : one(d == 1) {
        const s64 a = d < 0 ? -d : d;
        D = _mm512_set1_ps(f32(a));
        Di = _mm512_set1_epi32(s32(a));
        rD = _mm512_set1_ps(1.0f / f32(a));
        sign = _mm512_set1_ps(d < 0 ? -0.0f : 0.0f);
        const s64 most = (_mm_getcsr() & kMxcsrRounding) == kMxcsrRoundNearest ? (s64(1) << 22) - 16 : (s64(1) << 21) - 16;
        byProduct = Mode != RoundTowardZero && a > 1 && (a & 1) && bound >= 0 && bound < most;
    }
    static bool fits(s64 d) { return d > -(s64(1) << 23) && d < (s64(1) << 23); }
    ZOT_EMIT_OP __m512i operator()(__m512 s) const {
        if constexpr (kMaskFreeDivide) return mask_free<Lanes16>(s);
        if (one) return _mm512_cvtps_epi32(s);
        const __m512 sp = _mm512_xor_ps(s, sign);
        if (byProduct)
            return _mm512_cvt_roundps_epi32(_mm512_mul_ps(sp, rD), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m512 q0 = _mm512_roundscale_ps(_mm512_mul_ps(sp, rD), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        __m512 q = q0;
        __m512 r = _mm512_fnmadd_ps(q, D, sp);
        const __m512 zero = _mm512_setzero_ps(), one1 = _mm512_set1_ps(1.0f);
        const __mmask16 low = _mm512_cmp_ps_mask(r, zero, _CMP_LT_OQ);
        q = _mm512_mask_sub_ps(q, low, q, one1);
        r = _mm512_mask_add_ps(r, low, r, D);
        const __mmask16 high = _mm512_cmp_ps_mask(r, D, _CMP_GE_OQ);
        q = _mm512_mask_add_ps(q, high, q, one1);
        r = _mm512_mask_sub_ps(r, high, r, D);
        __m512i qi = _mm512_cvtps_epi32(q);
        __mmask16 inc;
        if constexpr (Mode == RoundTowardZero) {
            inc = _mm512_cmp_ps_mask(sp, zero, _CMP_LT_OQ) & _mm512_cmp_ps_mask(r, zero, _CMP_NEQ_OQ);
        } else {
            const __m512 r2 = _mm512_add_ps(r, r);
            const __mmask16 gt = _mm512_cmp_ps_mask(r2, D, _CMP_GT_OQ);
            const __mmask16 eq = _mm512_cmp_ps_mask(r2, D, _CMP_EQ_OQ);
            __mmask16 tie;
            if constexpr (Mode == RoundHalfEven) tie = _mm512_test_epi32_mask(qi, _mm512_set1_epi32(1));
            else tie = _mm512_cmp_ps_mask(q, zero, _CMP_GE_OQ);
            inc = gt | (eq & tie);
        }
        return _mm512_mask_add_epi32(qi, inc, qi, _mm512_set1_epi32(1));
    }

    // The quotients of the sums s at the width of W (Lanes16, Lanes8), the corrections taken on
    // the integer quotient and remainder with all-ones lanes (arithmetic shifts of sign bits).
    template <class W>
    ZOT_EMIT_OP typename W::I mask_free(typename W::F s) const {
        using I = typename W::I;
        if (one) return W::cvt(s);
        const typename W::F sp = W::xor_f(s, W::f(sign));
        const typename W::F q0 = W::floor_f(W::mul(sp, W::f(rD)));
        const I Dw = W::i(Di);
        I q = W::cvt(q0), r = W::cvt(W::fnmadd(q0, W::f(D), sp));
        const I zero = W::zero(), ones = W::all(-1);
        // r < 0: one down; r >= |d|: one up.
        const I low = W::neg(r);
        q = W::add(q, low);
        r = W::add(r, W::and_i(low, Dw));
        const I below = W::neg(W::sub(r, Dw));
        q = W::sub(q, W::andnot(below, ones));
        r = W::sub(r, W::andnot(below, Dw));
        I inc;
        if constexpr (Mode == RoundTowardZero) {
            // A negative sum with a remainder: its sign bit, and r > 0 (which excludes -0).
            inc = W::and_i(W::neg(W::bits(sp)), W::neg(W::sub(zero, r)));
        } else {
            // 2r against |d|: above, or equal and the tie rule.
            const I t = W::sub(W::add(r, r), Dw);
            const I lt = W::neg(t), gt = W::neg(W::sub(zero, t));
            I tie;
            if constexpr (Mode == RoundHalfEven)
                tie = W::sub(zero, W::and_i(q, W::all(1)));
            else
                tie = W::andnot(W::neg(q), ones);
            inc = W::or_i(gt, W::andnot(W::or_i(lt, gt), tie));
        }
        return W::sub(q, inc);
    }
};

// The same on 32 lanes of 16-bit sums s, |s| + |d| / 2 <= 32767: the magnitude m of s x sign(d)
// plus the rounding's bias (0 toward zero, |d| / 2 to nearest) is divided by |d| exactly as
// floor(n x M / 2^(15 + l)) with 2^(l - 1) < |d| <= 2^l and M = ceil(2^(15 + l) / |d|), which
// holds for every n below 2^15; ties to even, found as q x |d| = n for an even |d|, step back
// from an odd quotient; the sign goes back last.
struct Divide16 {
    bool one;
    __m512i M, bias, D, tieAdj, flip;
    __m128i shift;
    Divide16(s64 d, int mode) : one(d == 1 || d == -1) {
        const s64 a = d < 0 ? -d : d;
        int l = 0;
        while ((s64(1) << l) < a) ++l;
        M = _mm512_set1_epi16(s16(one ? 0 : ((s64(1) << (15 + l)) + a - 1) / a));
        shift = _mm_cvtsi32_si128(one ? 0 : l - 1);
        bias = _mm512_set1_epi16(s16(mode == RoundTowardZero ? 0 : a >> 1));
        D = _mm512_set1_epi16(s16(one ? 1 : a));
        tieAdj = _mm512_set1_epi16(s16(a & 1));  // an odd divisor never ties
        flip = _mm512_set1_epi16(s16(d < 0 ? -1 : 0));
    }
    static bool fits(s64 bound, s64 d) {
        const s64 a = d < 0 ? -d : d;
        return bound + a / 2 <= 32767;
    }
    template <int Mode>
    ZOT_APART_OP __m512i apply(__m512i s) const {
        const __m512i sp = _mm512_sub_epi16(_mm512_xor_si512(s, flip), flip);
        const __m512i n = _mm512_add_epi16(_mm512_abs_epi16(sp), bias);
        __m512i q = one ? n : _mm512_srl_epi16(_mm512_mulhi_epu16(n, M), shift);
        if constexpr (Mode == RoundHalfEven) {
            const __m512i one1 = _mm512_set1_epi16(1);
            const __mmask32 tie = _mm512_cmpeq_epi16_mask(_mm512_mullo_epi16(q, D),
                                                          _mm512_add_epi16(n, tieAdj));
            q = _mm512_mask_sub_epi16(q, tie & _mm512_test_epi16_mask(q, one1), q, one1);
        }
        return _mm512_mask_sub_epi16(q, _mm512_movepi16_mask(sp), _mm512_setzero_si512(), q);
    }
#ifdef ZOT_EMULATED_AVX512
    // The portable build's quotients of 16 sums, a half of a vector: the same steps with the
    // choices made by all-ones lanes (a compare into a mask and a masked operation are each
    // several steps there): an odd quotient at a tie less one, and the sign back as (q ^ s) - s
    // with s all ones for a negative sum.
    template <int Mode>
    ZOT_APART_OP __m256i apply8(__m256i s) const {
        using zot_emu::half;
        const __m256i f = half<__m256i>(flip, 0);
        const __m256i sp = _mm256_sub_epi16(_mm256_xor_si256(s, f), f);
        const __m256i n = _mm256_add_epi16(_mm256_abs_epi16(sp), half<__m256i>(bias, 0));
        __m256i q = one ? n : _mm256_srl_epi16(_mm256_mulhi_epu16(n, half<__m256i>(M, 0)), shift);
        if constexpr (Mode == RoundHalfEven) {
            const __m256i tie = _mm256_cmpeq_epi16(_mm256_mullo_epi16(q, half<__m256i>(D, 0)),
                                                   _mm256_add_epi16(n, half<__m256i>(tieAdj, 0)));
            q = _mm256_sub_epi16(q, _mm256_and_si256(tie, _mm256_and_si256(q, _mm256_set1_epi16(1))));
        }
        const __m256i neg = _mm256_srai_epi16(sp, 15);
        return _mm256_sub_epi16(_mm256_xor_si256(q, neg), neg);
    }
#endif
};

#ifdef ZOT_EMULATED_AVX512
// The portable build's finish of a whole vector of 16-bit sums of 8u elements in its register form.
template <int Mode, class Vector>
struct Int16Finish {
    Vector vector;  // the finish of a vector, which also serves masked ones
    u8* d;
    const Divide16* div;
    __m256i off;
    ZOT_EMIT_OP void operator()(s64 e, __m512i acc, __mmask32 m) const { vector(e, acc, m); }
    ZOT_EMIT_OP void operator()(s64 e, Int16AccHalves::R acc, __mmask32 m) const {
        if (m != __mmask32(~0u)) return vector(e, Int16AccHalves::out(acc), m);
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = _mm256_max_epi16(_mm256_add_epi16(div->apply8<Mode>(acc.lo), off), zero);
        const __m256i hi = _mm256_max_epi16(_mm256_add_epi16(div->apply8<Mode>(acc.hi), off), zero);
        // Bytes in the order lo 0-7, hi 0-7, lo 8-15, hi 8-15; the quadword permute restores it.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e), _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    }
};

// How the portable build finishes a whole vector of float sums of integer taps in its register
// form: by the vector's finish; by the mask-free quotient of FloatDivide (a divisor within 2^23,
// not a power of two); or by one rounded operation whose result is the exact quotient or lies
// on its side of every point the rounding decides at, so that rounding it by the mode gives the
// rounded quotient: the product with 2^-k for a positive power of two 2^k (exact), the division
// by the divisor where every sum is below 2^22 in magnitude (then the quotient q is below 2^22
// too: rounded in any mode it is off by less than |q| x 2^-23 < 1 / (2 |d|), while a quotient
// that is no integer or half-integer lies at least 1 / (2 |d|) from those, and an integer or
// half-integer quotient is exact).
enum class QuotientBy { Vector, MaskFree, Scale, Divide };

// The portable build's finish of a whole vector of float sums of integer taps in its register
// form (other than by the vector's finish): the quotient on each half, the clamped offset and the
// saturation as the vector's finish forms them (narrow), then the packs of store_i; other
// vectors take the vector's finish.
template <class T, int Mode, class Vector>
struct FloatQuotientFinish {
    Vector vector;
    T* d;
    const FloatDivide<Mode>* div;  // the mask-free quotient's
    __m256i off;                    // the clamped offset
    QuotientBy by;
    __m256 c;  // Scale: 2^-k; Divide: the divisor
    ZOT_EMIT_OP void operator()(s64 e, __m512 acc, __mmask16 m) const { vector(e, acc, m); }
    ZOT_EMIT_OP void operator()(s64 e, F32Halves acc, __mmask16 m) const {
        if (m != 0xFFFF || by == QuotientBy::Vector) return vector(e, FloatAccHalves::out(acc), m);
        const __m256i lo = _mm256_set1_epi32(Limits<T>::lo), hi = _mm256_set1_epi32(Limits<T>::hi);
        auto q = [&](__m256 s) {
            __m256i v;
            if (by == QuotientBy::MaskFree) v = div->template mask_free<Lanes8>(s);
            else v = _mm256_cvttps_epi32(round_by<Mode>(by == QuotientBy::Scale ? _mm256_mul_ps(s, c) : _mm256_div_ps(s, c)));
            return _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(v, off), lo), hi);
        };
        store_halves(d + e, q(acc.lo), q(acc.hi));
    }
};

// The portable build's keep of the sums in the work area: whole vectors of 16-bit sums from their
// halves.
template <class Acc>
struct KeepSums {
    typename Acc::Tap* tmp;
    void operator()(s64 e, typename Acc::V acc, typename Acc::M m) const { Acc::keep(tmp + e, acc, m); }
    template <class R, std::enable_if_t<std::is_same_v<Acc, Int16AccHalves> && std::is_same_v<R, Int16AccHalves::R>, int> = 0>
    void operator()(s64 e, R acc, __mmask32 m) const {
        if (m != __mmask32(~0u)) return Acc::keep(tmp + e, Int16AccHalves::out(acc), m);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(tmp + e), acc.lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(tmp + e + 16), acc.hi);
    }
};
#endif

#ifdef ZOT_EMULATED_AVX512
// An emit for the sums of a pass that starts at element `at` of its row.
template <class Emit>
struct EmitFrom {
    const Emit& emit;
    s64 at;
    template <class R, class M>
    ZOT_EMIT_OP auto operator()(s64 e, R acc, M m) const -> decltype(emit(e, acc, m)) {
        return emit(e + at, acc, m);
    }
};
#endif

// How the exact integer sums are formed: every path gives the same exact sums.
enum class SumPath {
    Int16,  // 8u: 16-bit products and sums, within 16 bits with the rounding's bias and the offset
    Float,  // single-precision sums, exact while sum |taps| x the largest element is below 2^24
    Int32,  // 32-bit products and sums, below 2^31
    Wide,   // 64-bit sums per element
};

// Integer taps m over d standing in for float taps near them (near_integer_taps): the float
// sums f of a window lie within w(K) / (2 d) of K / d, K the integer sum, with
// w(K) = a + b |K| + tab[E], E = floor(log2(c0 + c1 |K|)) within 0 .. 31 (a bound of the
// partial sums' magnitudes; tab holds the sums' rounding errors for it); an output whose K / d
// lies within that of a point its rounding decides at (a half-integer to nearest, an integer
// toward zero) is the float kernel's, formed again from its float sums.
struct NearCheck {
    const f32* rev;  // the float taps, reversed
    f32 a, b, c0, c1;
    alignas(64) f32 tab[32];
};

template <class T, int NC>
struct IntKernel {
    using Elem = T;
    static constexpr int C = NC;
    static constexpr bool A = false;
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::None;

    const s16* rev;  // the taps reversed
    int kw, kh;
    s32 divisor, offset;
    int mode;
    SumPath path;
    // A kernel that is the outer product of a column and a row of integers runs as a column
    // pass into the work area and a row pass from it: the same exact sums.
    bool separable;
    const s32* col;  // kh factors, the kernel's rows
    const s32* row;  // kw factors, its columns
    // 8u: the column sums stay within 16 bits (sum |col| x 255 <= 32767) and take 16-bit lanes,
    // stored widened for the row pass.
    bool col16;
    // Float taps this kernel stands in for, where some outputs need their float sums (AVX-512
    // build, float sums of integer taps).
    const NearCheck* near = nullptr;

    // The work area: the column sums of one row (from a 64-byte boundary), then the factors.
    static s64 sums_bytes(ImageSize roi, const Geometry& g) {
        return (s64(roi.width) + g.mw - 1) * NC * 4 + 64;
    }
    static constexpr s32 kOffsetClamp = 1 << 25;
    s32 offsetC() const { return std::clamp(offset, -kOffsetClamp, kOffsetClamp); }
    static s64 work_bytes(ImageSize roi, const Geometry& g) {
        return g.mw > 1 && g.mh > 1 ? sums_bytes(roi, g) + 4 * (s64(g.mw) + g.mh) : 0;
    }
    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        return layout_of<T, NC>(roi, g, work_bytes(roi, g));
    }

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

    // The outputs of the exact float sums s (integers below 2^24): the product of s with 1 / d
    // rounded by the mode (d > 0), which is off from the quotient by less than |s| 3 x 2^-24, less
    // than NearCheck's distance, so it rounds as the quotient wherever that lies farther from a
    // point the rounding decides at; the lanes of m that lie nearer are returned in redo, for
    // the float sums (Redo).
#ifndef ZOT_EMULATED_AVX512
    template <int Mode>
    __m512i checked(__m512 s, __mmask16 m, const FloatDivide<Mode>& fdiv, __mmask16& redo) const {
        constexpr int R = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
        const __m512 p = _mm512_mul_round_ps(s, fdiv.rD, R);
        const __m512 qn = _mm512_roundscale_ps(p, R);
        // |K - q d| for a q within one of the nearest quotient (exact), and the bound.
        const __m512 r = _mm512_abs_ps(_mm512_fnmadd_round_ps(qn, fdiv.D, s, R));
        const __m512 as = _mm512_abs_ps(s);
        const __m512 ex = _mm512_getexp_round_ps(_mm512_fmadd_round_ps(as, _mm512_set1_ps(near->c1), _mm512_set1_ps(near->c0), R),
                                                 _MM_FROUND_NO_EXC);
        const __m512i at = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(ex, _mm512_setzero_ps()), _mm512_set1_ps(31.0f)));
        const __m512 w = _mm512_add_round_ps(
            _mm512_fmadd_round_ps(as, _mm512_set1_ps(near->b), _mm512_set1_ps(near->a), R),
            _mm512_permutex2var_ps(_mm512_load_ps(near->tab), at, _mm512_load_ps(near->tab + 16)), R);
        const __m512 r2 = _mm512_add_round_ps(r, r, R);
        __m512 q;
        if constexpr (Mode == RoundTowardZero) {
            redo = _mm512_cmp_ps_mask(r2, w, _CMP_LE_OQ) |
                   _mm512_cmp_ps_mask(_mm512_sub_round_ps(_mm512_add_round_ps(fdiv.D, fdiv.D, R), r2, R), w, _CMP_LE_OQ);
            q = _mm512_roundscale_ps(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        } else {
            redo = _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_round_ps(r2, fdiv.D, R)), w, _CMP_LE_OQ);
            q = qn;
        }
        redo &= m;
        using F = FloatFinish<T>;
        return _mm512_cvttps_epi32(_mm512_max_ps(_mm512_min_ps(q, _mm512_set1_ps(F::hi)), _mm512_set1_ps(F::lo)));
    }
#else
    // The portable build's check, the same steps on each half of the sums, taken only where the
    // processor rounds to nearest (the rounding the AVX-512 build names in each step), so that
    // the plain operations round as those; they raise no flag but the precision flag, which is up
    // before the integer kernel stands in for the float one. The exponent of the bound's binade
    // is that of a positive normal number (c0 > 0), read from its bits, and the 32 entries of tab
    // are picked from its four vectors by the low three bits of the index and blended by the
    // other two.
    template <int Mode>
    ZOT_EMIT_OP __m256i checked8(__m256 s, const FloatDivide<Mode>& fdiv, unsigned& redo) const {
        using zot_emu::half;
        const __m256 D = half<__m256>(fdiv.D, 0), abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        const __m256 p = _mm256_mul_ps(s, half<__m256>(fdiv.rD, 0));
        const __m256 qn = _mm256_round_ps(p, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256 r = _mm256_and_ps(_mm256_fnmadd_ps(qn, D, s), abs);
        const __m256 as = _mm256_and_ps(s, abs);
        const __m256i bits = _mm256_castps_si256(_mm256_fmadd_ps(as, _mm256_set1_ps(near->c1), _mm256_set1_ps(near->c0)));
        const __m256i at = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(127)),
                                                             _mm256_setzero_si256()),
                                            _mm256_set1_epi32(31));
        auto pick = [&](int k) { return _mm256_permutevar8x32_ps(_mm256_load_ps(near->tab + 8 * k), at); };
        const __m256 by3 = _mm256_castsi256_ps(_mm256_slli_epi32(at, 28)), by4 = _mm256_castsi256_ps(_mm256_slli_epi32(at, 27));
        const __m256 t = _mm256_blendv_ps(_mm256_blendv_ps(pick(0), pick(1), by3), _mm256_blendv_ps(pick(2), pick(3), by3), by4);
        const __m256 w = _mm256_add_ps(_mm256_fmadd_ps(as, _mm256_set1_ps(near->b), _mm256_set1_ps(near->a)), t);
        const __m256 r2 = _mm256_add_ps(r, r);
        __m256 q, near2;
        if constexpr (Mode == RoundTowardZero) {
            near2 = _mm256_or_ps(_mm256_cmp_ps(r2, w, _CMP_LE_OQ), _mm256_cmp_ps(_mm256_sub_ps(_mm256_add_ps(D, D), r2), w, _CMP_LE_OQ));
            q = _mm256_round_ps(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        } else {
            near2 = _mm256_cmp_ps(_mm256_and_ps(_mm256_sub_ps(r2, D), abs), w, _CMP_LE_OQ);
            q = qn;
        }
        redo = unsigned(_mm256_movemask_ps(near2));
        using F = FloatFinish<T>;
        return _mm256_cvttps_epi32(_mm256_max_ps(_mm256_min_ps(q, _mm256_set1_ps(F::hi)), _mm256_set1_ps(F::lo)));
    }
    template <int Mode>
    ZOT_EMIT_OP __m512i checked(__m512 s, __mmask16 m, const FloatDivide<Mode>& fdiv, __mmask16& redo) const {
        unsigned lo = 0, hi = 0;
        const __m256i a = checked8<Mode>(zot_emu::half<__m256>(s, 0), fdiv, lo);
        const __m256i b = checked8<Mode>(zot_emu::half<__m256>(s, 1), fdiv, hi);
        redo = __mmask16((lo | hi << 8) & m);
        return zot_emu::join<__m512i>(a, b);
    }
#endif

    // The outputs that take the float kernel's sums (checked): kept as their rows' lanes and
    // formed kRedo at a time, the sums of each a chain of dependent multiply-adds, so that the
    // chains of several run together. Each is the float kernel's: the same multiply-adds in the
    // same order and its finish (float_ints, the offset 0), stored under its
    // lanes over the output stored before.
    static constexpr int kRedo = 8;
    struct Redo {
        int y[kRedo];
        s64 e[kRedo];
        __mmask16 k[kRedo];
        int n = 0;
#ifdef ZOT_EMULATED_AVX512
        s64 end = 0;  // the elements of a row of outputs
#endif
    };
#ifndef ZOT_EMULATED_AVX512
    template <int Mode>
    void redo(Redo& list, const T* win, s64 wstep, T* dst, s64 dstep) const {
        const f32* last = near->rev + s64(kw) * kh - 1;
        for (int i = list.n; i < kRedo; ++i) {
            list.y[i] = list.y[0];
            list.e[i] = list.e[0];
            list.k[i] = 0;
        }
        __m512 f[kRedo];
        for (int i = 0; i < kRedo; ++i) f[i] = _mm512_setzero_ps();
        for (int r = 0; r < kh; ++r) {
            const T* row[kRedo];
            for (int i = 0; i < kRedo; ++i) row[i] = row_at(win, wstep, list.y[i] + r) + list.e[i];
            for (int j = 0; j < kw; ++j) {
                const __m512 t = _mm512_set1_ps(last[-(s64(r) * kw + j)]);
#pragma GCC unroll 8
                for (int i = 0; i < kRedo; ++i) f[i] = _mm512_fmadd_ps(load_f(row[i] + s64(j) * NC, list.k[i]), t, f[i]);
            }
        }
        for (int i = 0; i < list.n; ++i)
            store_i_masked(row_at(dst, dstep, list.y[i]) + list.e[i], list.k[i], float_ints<T, Mode>(f[i], _mm512_setzero_ps()));
        list.n = 0;
    }
#else
    // The portable build's: the vectors of four outputs at a time on their halves, eight chains of
    // multiply-adds in registers (the emulated masked loads of every tap had taken most of the
    // time of the filter). A vector whose 16 elements lie in its row of outputs (all but those
    // of bands narrower than a vector) loads its elements whole: its other lanes are the float
    // sums of the filter's own windows, which raise no flag but the precision flag (up already),
    // and are not stored.
    static constexpr int kRedoAtOnce = 4;
    template <int Mode>
    void redo(Redo& list, const T* win, s64 wstep, T* dst, s64 dstep) const {
        const f32* last = near->rev + s64(kw) * kh - 1;
        for (int i0 = 0; i0 < list.n; i0 += kRedoAtOnce) {
            const int g = std::min(kRedoAtOnce, list.n - i0);
            int at[kRedoAtOnce];
            bool whole = true;
            for (int i = 0; i < kRedoAtOnce; ++i) {
                at[i] = i0 + std::min(i, g - 1);  // the last output again in the unused places
                whole = whole && list.e[at[i]] + 16 <= list.end;
            }
            F32Halves f[kRedoAtOnce];
            auto sums = [&](auto w) {
                for (int i = 0; i < kRedoAtOnce; ++i) f[i] = FloatAccHalves::zero();
                for (int r = 0; r < kh; ++r) {
                    const T* row[kRedoAtOnce];
                    for (int i = 0; i < kRedoAtOnce; ++i) row[i] = row_at(win, wstep, list.y[at[i]] + r) + list.e[at[i]];
                    for (int j = 0; j < kw; ++j) {
                        const __m256 t = FloatAccHalves::tap(last[-(s64(r) * kw + j)]);
#pragma GCC unroll 4
                        for (int i = 0; i < kRedoAtOnce; ++i) {
                            const T* p = row[i] + s64(j) * NC;
                            f[i] = FloatAccHalves::madd(decltype(w)::value ? load_halves(p) : load_halves(p, list.k[at[i]]), t, f[i]);
                        }
                    }
                }
            };
            if (whole) sums(std::true_type{});
            else sums(std::false_type{});
            for (int i = 0; i < g; ++i)
                store_i_masked(row_at(dst, dstep, list.y[at[i]]) + list.e[at[i]], list.k[at[i]],
                               float_ints<T, Mode>(FloatAccHalves::out(f[i]), _mm512_setzero_ps()));
        }
        list.n = 0;
    }
#endif

#ifdef ZOT_EMULATED_AVX512
    // The portable build's rows in two forms: Checked, with the check of the float taps the
    // integer taps stand in for (near), and without it, whose finish of the sums then keeps the
    // steps it had (the check's branch in it took 3% of the time of the 8u filters of integer
    // taps over float sums).
    template <class Acc, int Mode>
    void rows(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, void* scratch) const {
        if constexpr (std::is_same_v<Acc, FloatAcc>)
            if (near) return rows_of<Acc, Mode, true>(win, wstep, dst, dstep, W, H, scratch);
        rows_of<Acc, Mode, false>(win, wstep, dst, dstep, W, H, scratch);
    }
    template <class Acc, int Mode, bool Checked>
    void rows_of(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, void* scratch) const {
#else
    // The AVX-512 build's rows take the check wherever near is set.
    static constexpr bool Checked = true;
    template <class Acc, int Mode>
    void rows(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, void* scratch) const {
#endif
        using Tap = typename Acc::Tap;
        const s64 E = s64(W) * NC;
        // The quotients' set-ups divide (1 / |d|, rounded, which can raise the precision flag):
        // each is formed for the sums that can take it (the wide quotient for 32-bit and float
        // sums, the float quotient for float sums) and for the others as that of a divisor of 1,
        // so that the flags are those of the path's own steps in both builds, whatever the
        // compiler keeps (the exact 16-bit sums raise none).
        const VecDivide div(std::is_same_v<Acc, Int16Acc> ? 1 : divisor, Mode);
        s64 absSum = 0;
        for (s64 i = 0, n = s64(kw) * kh; !kEmulated && i < n; ++i) absSum += std::abs(s64(rev[i]));
        const FloatDivide<Mode> fdiv(std::is_same_v<Acc, FloatAcc> ? divisor : 1, kEmulated ? -1 : absSum * kLargest<T>);
        const bool fast = FloatDivide<Mode>::fits(divisor);
        // A positive power of two (1 included) divides by the exact rounding shift.
        const bool pow2 = divisor > 0 && (divisor & (divisor - 1)) == 0;
        const Divide16 div16(divisor, Mode);
        const RoundShift<32, rnd_of(Mode), true> shift(pow2 ? __builtin_ctz(unsigned(divisor)) : 0);
        const s16* last = rev + s64(kw) * kh - 1;
        const int w = kw;
        auto tapAt = [last, w](int r, int j) { return Tap(last[-(s64(r) * w + j)]); };
        Tap* tmp = reinterpret_cast<Tap*>(
            (reinterpret_cast<std::uintptr_t>(scratch) + 63) & ~std::uintptr_t(63));
        const s32* c = col;
        const s32* rw = row;
        // Quotients below 2^31 take the offset clamped where it saturates every result alike.
        auto narrow = [this](__m512i q) ZOT_EMIT_OP {
            q = _mm512_add_epi32(q, _mm512_set1_epi32(offsetC()));
            return _mm512_min_epi32(_mm512_max_epi32(q, _mm512_set1_epi32(Limits<T>::lo)),
                                    _mm512_set1_epi32(Limits<T>::hi));
        };
        Redo redoList;
#ifdef ZOT_EMULATED_AVX512
        redoList.end = E;
#endif
        // The outputs kept for the float sums, at the end.
        auto redoRest = [&] {
            if constexpr (Checked && std::is_same_v<Acc, FloatAcc>)
                if (redoList.n) redo<Mode>(redoList, win, wstep, dst, dstep);
        };
        auto makeVectorEmit = [&, dst, dstep](int y) {
            T* d = row_at(dst, dstep, y);
            return [&, d, y](s64 e, typename Acc::V acc, typename Acc::M m) ZOT_EMIT_OP {
                if constexpr (std::is_same_v<Acc, Int16Acc>) {
                    // The quotient plus the offset stays within 16 bits (the path's bound).
                    const __m512i q = _mm512_add_epi16(div16.template apply<Mode>(acc),
                                                       _mm512_set1_epi16(s16(offset)));
                    const __m256i b = _mm512_cvtusepi16_epi8(_mm512_max_epi16(q, _mm512_setzero_si512()));
                    return _mm256_mask_storeu_epi8(d + e, m, b);
                } else {
                if constexpr (Checked && std::is_same_v<Acc, FloatAcc>) {
                    if (near) {
                        __mmask16 k = 0;
                        store_i(d + e, m, checked(acc, m, fdiv, k));
                        if (k) {
                            redoList.y[redoList.n] = y;
                            redoList.e[redoList.n] = e;
                            redoList.k[redoList.n] = k;
                            if (++redoList.n == kRedo) redo<Mode>(redoList, win, wstep, dst, dstep);
                        }
                        return;
                    }
                }
                if (pow2) return store_i(d + e, m, narrow(shift(Acc::ints(acc))));
                if constexpr (std::is_same_v<Acc, FloatAcc>) {
                    if (fast) return store_i(d + e, m, narrow(fdiv(acc)));
                }
                store_i(d + e, m, finish(Acc::ints(acc), div));
                }
            };
        };
#ifdef ZOT_EMULATED_AVX512
        // The portable build's 16-bit sums: a whole vector's quotients on its halves, packed to
        // bytes with the unsigned saturation of the vector's narrowing (the quotients plus the
        // offset lie within 16 bits, the negative ones taken to 0 first).
        // (the float sums' quotient on the halves: named here for the float sums alone, so that
        // no other path's code keeps the divide's constants)
        QuotientBy by = QuotientBy::Vector;
        __m256 byC = _mm256_setzero_ps();
        if (std::is_same_v<Acc, FloatAccHalves> && !Checked) {
            if (pow2) {
                by = QuotientBy::Scale;
                byC = _mm256_set1_ps(std::ldexp(1.0f, -__builtin_ctz(unsigned(divisor))));
            } else if (fast) {
                // The division where every sum is below 2^22 (sum |taps| x the largest element).
                s64 absSum = 0;
                for (s64 i = 0, n = s64(kw) * kh; i < n; ++i) absSum += std::abs(s64(rev[i]));
                const bool small = absSum * kLargest<T> < (s64(1) << 22);
                by = small ? QuotientBy::Divide : QuotientBy::MaskFree;
                byC = _mm256_set1_ps(f32(divisor));
                // The quotients' set-up raised the precision flag (1 / |d| is inexact): it is
                // formed here whatever the compiler keeps of its other uses.
                asm volatile("" : : "x"(zot_emu::half<__m256>(fdiv.rD, 0)));
            }
        }
        auto makeEmit = [&](int y) {
            auto v = makeVectorEmit(y);
            if constexpr (std::is_same_v<Acc, Int16AccHalves>) {
                return Int16Finish<Mode, decltype(v)>{v, reinterpret_cast<u8*>(row_at(dst, dstep, y)), &div16,
                                                      _mm256_set1_epi16(s16(offset))};
            } else if constexpr (std::is_same_v<Acc, FloatAccHalves>) {
                return FloatQuotientFinish<T, Mode, decltype(v)>{v, row_at(dst, dstep, y), &fdiv,
                                                                 _mm256_set1_epi32(offsetC()), by, byC};
            } else {
                return v;
            }
        };
#else
        auto& makeEmit = makeVectorEmit;
#endif
        // The sums are exact integers: a zero tap adds nothing.
        if (!separable) {
            sum_block<Acc, 4, NC>(win, wstep, E, H, kw, kh, tapAt, makeEmit, has_zero_tap(rev, s64(kw) * kh));
            return redoRest();
        }
#ifdef ZOT_EMULATED_AVX512
        const KeepSums<Acc> keep{tmp};
#else
        auto keep = [tmp](s64 e, typename Acc::V acc, typename Acc::M m) { Acc::keep(tmp + e, acc, m); };
#endif
        // 32 column sums of 16 bits, widened to the row pass's lanes (8u with wider row sums).
        constexpr bool kCol16 = std::is_same_v<T, u8> && !std::is_same_v<Acc, Int16Acc>;
        auto keep16 = [tmp](s64 e, __m512i acc, __mmask32 m) {
            auto put = [&](s64 at, __m256i h, __mmask16 mh) {
                const __m512i v = _mm512_cvtepi16_epi32(h);
                if constexpr (std::is_same_v<Tap, f32>) FloatAcc::keep(tmp + at, _mm512_cvtepi32_ps(v), mh);
                else if constexpr (kCol16) IntAcc::keep(tmp + at, v, mh);
            };
            put(e, _mm512_castsi512_si256(acc), __mmask16(m));
            if (m >> 16) put(e + 16, _mm512_extracti64x4_epi64(acc, 1), __mmask16(m >> 16));
        };
        auto passes = [&](auto sp) {
            constexpr bool S = decltype(sp)::value;
            const s64 Ec = (s64(W) + kw - 1) * NC;
#ifdef ZOT_EMULATED_AVX512
            // The portable build ends a pass over more than a vector that is no multiple of it
            // with the whole vector of its last sums, which repeats some of the sums before it
            // (the same exact integers) in place of the vectors under a mask, whose loads are
            // the slow ones.
            auto pass = [](auto acc, const auto* row0, s64 ws, s64 n, int pw, int ph, auto taps, const auto& emit) {
                using A = decltype(acc);
                using Emit = std::decay_t<decltype(emit)>;
                constexpr s64 N = A::N;
                if (n > N && n % N != 0) {
                    sum_rows<A, 4, NC, S>(row0, ws, n / N * N, pw, ph, taps, EmitFrom<Emit>{emit, 0});
                    return sum_rows<A, 4, NC, S>(row0 + (n - N), ws, N, pw, ph, taps, EmitFrom<Emit>{emit, n - N});
                }
                sum_rows<A, 4, NC, S>(row0, ws, n, pw, ph, taps, EmitFrom<Emit>{emit, 0});
            };
            // The column sums of output row y, in 16-bit lanes where they fit.
            auto columns = [&](int y) {
                auto run = [&](auto acc, const auto& kp) {
                    using A = decltype(acc);
                    pass(acc, row_at(win, wstep, y), wstep, Ec, 1, kh, [c](int r, int) { return typename A::Tap(c[r]); }, kp);
                };
                if constexpr (kCol16) {
                    if (col16) return run(Int16Acc{}, keep16);
                }
                run(Acc{}, keep);
            };
            for (int y = 0; y < H; ++y) {
                columns(y);
                pass(Acc{}, static_cast<const Tap*>(tmp), 0, E, kw, 1, [rw](int, int j) { return Tap(rw[j]); }, makeEmit(y));
            }
#else
            auto column = [&](auto acc, int y, auto kp) {
                using A = decltype(acc);
                sum_rows<A, 4, NC, S>(row_at(win, wstep, y), wstep, Ec, 1, kh,
                                      [c](int r, int) { return typename A::Tap(c[r]); }, kp);
            };
            for (int y = 0; y < H; ++y) {
                if constexpr (kCol16) {
                    if (col16) column(Int16Acc{}, y, keep16);
                    else column(Acc{}, y, keep);
                } else {
                    column(Acc{}, y, keep);
                }
                sum_rows<Acc, 4, NC, S>(static_cast<const Tap*>(tmp), 0, E, kw, 1,
                                        [rw](int, int j) { return Tap(rw[j]); }, makeEmit(y));
            }
#endif
        };
        if ((has_zero_tap(c, kh) || has_zero_tap(rw, kw)) && kh <= kMaxLive && kw <= kMaxLive)
            passes(std::true_type{});
        else passes(std::false_type{});
        redoRest();
    }

    void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry&,
             void* scratch) const {
        if (path != SumPath::Wide) {
            auto run = [&](auto acc, auto m) {
                rows<decltype(acc), decltype(m)::value>(win, wstep, dst, dstep, W, H, scratch);
            };
            using Z = std::integral_constant<int, RoundTowardZero>;
            using Ev = std::integral_constant<int, RoundHalfEven>;
            using Aw = std::integral_constant<int, RoundHalfAway>;
            auto by_mode = [&](auto acc) {
                if (mode == RoundTowardZero) run(acc, Z{});
                else if (mode == RoundHalfEven) run(acc, Ev{});
                else run(acc, Aw{});
            };
            if constexpr (std::is_same_v<T, u8>) {
                if (path == SumPath::Int16) return by_mode(Int16Acc{});
            }
            if (path == SumPath::Float) by_mode(FloatAcc{});
            else by_mode(IntAcc{});
            return;
        }
        const s64 E = s64(W) * NC, n = s64(kw) * kh;
        for (int y = 0; y < H; ++y) {
            const u8* w = reinterpret_cast<const u8*>(row_at(win, wstep, y));
            T* d = row_at(dst, dstep, y);
            for (s64 e = 0; e < E; ++e) {
                s64 sum = 0;
                const s16* tp = rev + n - 1;
                for (int r = 0; r < kh; ++r) {
                    const Any<T>* s = reinterpret_cast<const Any<T>*>(w + wstep * r) + e;
                    for (int j = 0; j < kw; ++j, --tp) sum += s64(*tp) * s[s64(j) * NC];
                }
                const s64 q = div_round(sum, divisor, mode) + offset;
                reinterpret_cast<Any<T>*>(d)[e] = sat<T>(q);
            }
        }
    }
};

// The column and row factors of an integer kernel that is an outer product (col[r] x row[j] =
// K[r][j]), in caller order; false otherwise. The row is the first non-zero kernel row divided by
// the greatest common divisor of its taps.
inline bool factor_kernel(const s16* rev, int kw, int kh, s32* col, s32* row) {
    const s64 n = s64(kw) * kh;
    auto K = [&](int r, int j) { return s64(rev[n - 1 - (s64(r) * kw + j)]); };
    int r0 = -1;
    for (int r = 0; r < kh && r0 < 0; ++r)
        for (int j = 0; j < kw; ++j)
            if (K(r, j) != 0) {
                r0 = r;
                break;
            }
    if (r0 < 0) return false;
    s64 g = 0;
    int j0 = -1;
    for (int j = 0; j < kw; ++j) {
        g = std::gcd(g, K(r0, j));
        if (j0 < 0 && K(r0, j) != 0) j0 = j;
    }
    for (int j = 0; j < kw; ++j) row[j] = s32(K(r0, j) / g);
    for (int r = 0; r < kh; ++r) {
        if (K(r, j0) % row[j0] != 0) return false;
        col[r] = s32(K(r, j0) / row[j0]);
        for (int j = 0; j < kw; ++j)
            if (s64(col[r]) * row[j] != K(r, j)) return false;
    }
    return true;
}

// Float taps of 8u and 16s data served by the integer kernel: taps that are all whole multiples
// m of one power of two 2^-e (0 <= e <= 30, |m| <= 32767, no subnormal tap), with sum |m| times
// the largest element magnitude (255, 32768) below 2^24. Every product and partial sum of the
// float sums is then a whole number below 2^24 times 2^-e, exact in single precision and never
// subnormal, so the float sums are the exact K x 2^-e in any order and rounding mode, with no
// flag raised; their finish rounds that by the RoundMode and saturates, as the integer kernel
// does with K over the divisor 2^e. The taps are read by their bits, which raises no flag.
// m: the integer taps in the order of rev; divisor: 2^e.
constexpr s64 kMaxDyadicTaps = 1024;
// The exponent e of the finest power of two 2^-e that every tap is a whole multiple of, at least
// e0 (a tap is (M >> z) x 2^(x - 150 + z) for its significand M with z trailing zero bits and
// its biased exponent x), from the taps' bits; false for a subnormal, infinite or NaN tap.
inline bool finest_power(const f32* rev, s64 n, int e0, int* e) {
    int r = e0;
    for (s64 i = 0; i < n; ++i) {
        const u32 b = bits_at(rev, i), x = (b >> 23) & 0xFFu, f = b & 0x7FFFFFu;
        if (x == 0 && f == 0) continue;  // a zero of either sign
        if (x == 0 || x == 0xFFu) return false;  // subnormal, infinite or not a number
        r = std::max(r, 150 - int(x) - __builtin_ctz(f | 0x800000u));
    }
    *e = r;
    return true;
}
template <class T>
bool dyadic_taps(const f32* rev, s64 n, s16* m, s32* divisor) {
    if (n > kMaxDyadicTaps) return false;
    int e = 0;
    if (!finest_power(rev, n, 0, &e) || e > 30) return false;
    s64 absSum = 0;
    for (s64 i = 0; i < n; ++i) {
        const u32 b = bits_at(rev, i), x = (b >> 23) & 0xFFu, f = b & 0x7FFFFFu;
        s64 v = 0;
        if (x != 0) {
            const u32 M = f | 0x800000u;
            const int z = __builtin_ctz(M), sh = int(x) - 150 + z + e;  // sh >= 0
            if (sh > 15) return false;
            v = s64(M >> z) << sh;
            if (v > 32767) return false;
        }
        m[i] = s16(b >> 31 ? -v : v);
        absSum += v;
    }
    if (absSum * kLargest<T> >= (s64(1) << 24)) return false;
    *divisor = s32(1) << e;
    return true;
}

// Float taps of 8u and 16s data within a hair of integer taps m over a divisor d. With p_k the n
// products of a window (each exact in the multiply-add) and u the unit of a rounding in the
// processor's mode (2^-24 to nearest, 2^-23 otherwise), the float sum f lies within
// gamma = n u / (1 - n u) times sum |p_k| of the exact sum S: within delta = gamma x top x
// sum |taps| for elements of magnitude at most top, and for taps and elements of one sign within
// gamma (|K| + top x off) / d, where S lies within top x off / d of the quotient K / d of the
// integer sum K, off = sum |tap x d - m|. K / d for an odd d is at least 1 / (2 d) from every
// half-integer, so where the two distances stay below that, f rounds to nearest (either tie rule,
// f being no tie) to the rounded quotient, and its finish (round, clamp) is the integer kernel's
// with m over d (check false). Otherwise (check) the outputs whose quotient lies within that
// distance of a point the rounding decides at take the float sums (NearCheck, w(K) in units of
// 1 / (2 d)), while that distance stays below 1 / 4. Taps: finite, none subnormal, all whole
// multiples of 2^-e with e <= 126, so every partial sum is a multiple of 2^-e, never subnormal,
// and a float sum raises at most the precision flag. The divisor is found from the smallest tap
// magnitude t as the nearest integer to i x (1 / t) for i = 1 .. 64 (its tap i), the first that
// serves; the sums of the integer taps stay below 2^24. top: the largest element magnitude of the
// call (255 for 8u); nonNegative: no element below 0 (8u).
struct NearTaps {
    s32 divisor;
    bool check;
    NearCheck bound;  // with check
};
template <class T>
__attribute__((noinline)) bool near_integer_taps(const f32* rev, s64 n, s64 elementTop, bool nonNegative, bool nearest,
                                                 int mode, bool checkable, s16* m, NearTaps* out) {
    if (n > kMaxDyadicTaps) return false;
    const f64 top = f64(elementTop);
    f64 absTaps = 0, smallest = 0;
    int e = -1000;
    bool negative = false;
    if (!finest_power(rev, n, e, &e)) return false;
    for (s64 i = 0; i < n; ++i) {
        const u32 b = bits_at(rev, i);
        if ((b & 0x7FFFFFFFu) == 0) continue;  // a zero of either sign
        negative = negative || (b >> 31);
        const f64 a = std::fabs(f64(rev[i]));
        absTaps += a;
        if (smallest == 0 || a < smallest) smallest = a;
    }
    if (smallest == 0 || e > 126 || absTaps > 0x1p60) return false;
    const f64 u = nearest ? 0x1p-24 : 0x1p-23;
    const f64 nu = f64(n) * u;
    if (nu >= 0.5) return false;
    // Products and sums of doubles rounded here are taken a little larger.
    const f64 gamma = nu / (1 - nu) * (1 + 0x1p-40);
    const f64 delta = gamma * top * absTaps;
    const f64 inverse = 1 / smallest;
    for (int i = 1; i <= 64; ++i) {
        const f64 d = std::nearbyint(f64(i) * inverse);
        if (d < 1 || d > 0x1p20) continue;
        // |tap x d - m| is exact: the product of a float and an integer below 2^21, and its
        // difference from the nearest integer (Sterbenz where m is not zero).
        f64 off = 0;
        s64 absSum = 0;
        bool ok = true;
        // A candidate is left once top x off passes 1 / 16: the taps are then no hair from
        // integers over d, and most outputs would need their float sums.
        for (s64 k = 0; k < n && ok; ++k) {
            const f64 y = f64(rev[k]) * d, mk = std::nearbyint(y);
            off += std::fabs(y - mk);
            ok = std::fabs(mk) <= 32767 && top * off < 0.0625;
            m[k] = s16(mk);
            absSum += s64(std::fabs(mk));
        }
        off *= 1 + 0x1p-40;
        if (!ok || absSum * elementTop >= (s64(1) << 24)) continue;
        // In units of 1 / d: top x off and d x delta against 1 / 2.
        if (mode != RoundTowardZero && std::fmod(d, 2.0) != 0 && (top * off + d * delta) * (1 + 0x1p-30) < 0.5) {
            *out = NearTaps{s32(d), false, {}};
            return true;
        }
        if (!checkable) continue;
        // w(K) in units of 1 / (2 d), taken a little larger: a, twice the distance of S from
        // K / d; b |K|, twice that of the product of K and 1 / d from K / d (rounded to nearest
        // from 1 / d rounded in the processor's mode: within |K| / d x 3 x 2^-24); tab, twice the
        // float sums' distance from S: for taps and elements of one sign, every partial sum, and
        // the float sum y_k before each rounding, is at most min(top x c_k, S) (1 + gamma), c_k the
        // sum of the taps up to k in the sums' order, so its rounding is off by at most half a
        // unit of that binade (to nearest; a unit otherwise), summed over the taps for each binade
        // E of S (1 + gamma), S <= (|K| + top x off) / d; other taps: delta.
        NearTaps nt{s32(d), true, {rev, f32((2 * top * off) * (1 + 0x1p-10) + 0x1p-10), f32(3.1 * 0x1p-23), 0, 0, {}}};
        NearCheck& t = nt.bound;
        const bool oneSign = !negative && nonNegative;
        const f64 grow = (1 + gamma) * (1 + 0x1p-20);
        t.c1 = f32(grow / d);
        t.c0 = f32(top * off / d * grow + 0x1p-30);
        // The taps' binades, counted (those below 1 add the same at every E).
        f64 low = 0, count[32] = {};
        if (oneSign) {
            f64 c = 0;
            for (s64 k = n - 1; k >= 0; --k) {  // the sums' order: rev from its end
                c += std::fabs(f64(rev[k]));
                const f64 bk = top * c * grow;
                if (bk == 0) continue;
                const int ek = std::ilogb(bk);
                if (ek < 0) low += std::ldexp(1.0, ek - (nearest ? 24 : 23));
                else count[std::min(ek, 31)] += 1;
            }
        }
        f64 widest = 0;
        for (int E = 0; E < 32; ++E) {
            f64 err = low;
            for (int b = 0; b < 32; ++b) err += count[b] * std::ldexp(1.0, std::min(E, b) - (nearest ? 24 : 23));
            if (!oneSign) err = delta;
            t.tab[E] = f32(2 * d * err * (1 + 0x1p-10));
            widest = std::max(widest, f64(t.tab[E]));
        }
        // Only where few outputs need their float sums: the bound within d / 128.
        if (f64(t.a) + f64(t.b) * f64(absSum) * top + widest < d / 128) {
            *out = nt;
            return true;
        }
    }
    return false;
}

// Whether the float sums of one row of outputs whose windows lie in the region (window rows from
// row y0 of src, the float kernel's taps and order) raise the precision flag: runs them, and the
// flag is then up. The filter forms those same sums, so it raises the flag too.
template <class T, int NC>
bool sums_raise_precision(const f32* rev, int kw, int kh, const T* src, s64 step, int W, int y0) {
    const f32* last = rev + s64(kw) * kh - 1;
    auto tapAt = [last, kw](int r, int j) { return last[-(s64(r) * kw + j)]; };
    // The sums are kept from being dropped as unused.
    auto sink = [](s64, auto acc, auto) {
        if constexpr (std::is_same_v<decltype(acc), F32Halves>) asm volatile("" ::"x"(acc.lo), "x"(acc.hi));
        else asm volatile("" ::"v"(acc));
    };
    sum_rows<FloatAcc, kSumVectors, NC, false>(row_at(src, step, y0), step, (s64(W) - kw + 1) * NC, kw, kh,
                                               tapAt, sink);
    return (_mm_getcsr() & 0x20u) != 0;
}

// The 16s kernels whose float taps near integer taps take the integer kernel: more taps than this
// (at 1920x1080 with elements within 0..255, 6x6 took 1.13 of the float kernel's time, 7x7 0.95,
// 9x9 0.77, 11x11 0.6).
constexpr s64 kNear16sTaps = 48;

#ifndef ZOT_EMULATED_AVX512

// The smallest and largest of the rows elements of h rows from s, steps ss bytes apart.
inline void element_range(const s16* s, s64 ss, s64 h, s64 n, s32* lo, s32* hi) {
    __m512i mn = _mm512_set1_epi16(32767), mx = _mm512_set1_epi16(-32768);
    for (s64 y = 0; y < h; ++y) {
        const s16* p = row_at(s, ss, y);
        s64 i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m512i v = _mm512_loadu_si512(p + i);
            mn = _mm512_min_epi16(mn, v);
            mx = _mm512_max_epi16(mx, v);
        }
        if (i < n) {
            const __mmask32 m = __mmask32((u64(1) << (n - i)) - 1);
            const __m512i v = _mm512_maskz_loadu_epi16(m, p + i);
            mn = _mm512_mask_min_epi16(mn, m, mn, v);
            mx = _mm512_mask_max_epi16(mx, m, mx, v);
        }
    }
    auto widen = [](__m512i v, int k) { return _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(v, k)); };
    *lo = _mm512_reduce_min_epi32(_mm512_min_epi32(widen(mn, 0), widen(mn, 1)));
    *hi = _mm512_reduce_max_epi32(_mm512_max_epi32(widen(mx, 0), widen(mx, 1)));
}
#else
// The portable build's: 16 elements a step, the rest of a row one by one.
inline void element_range(const s16* s, s64 ss, s64 h, s64 n, s32* lo, s32* hi) {
    __m256i mn = _mm256_set1_epi16(32767), mx = _mm256_set1_epi16(-32768);
    s32 l = 32767, u = -32768;
    for (s64 y = 0; y < h; ++y) {
        const s16* p = row_at(s, ss, y);
        s64 i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            mn = _mm256_min_epi16(mn, v);
            mx = _mm256_max_epi16(mx, v);
        }
        for (; i < n; ++i) {
            l = std::min<s32>(l, p[i]);
            u = std::max<s32>(u, p[i]);
        }
    }
    s16 a[16], b[16];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), mn);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), mx);
    for (int i = 0; i < 16; ++i) {
        l = std::min<s32>(l, a[i]);
        u = std::max<s32>(u, b[i]);
    }
    *lo = l;
    *hi = u;
}
#endif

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

// Chk: the pointers, a constant border's values, the contents of pSpec (Values: a block
// no initialiser completed, or one built for another type or channel count, -17) and the region,
// in the order Chk states them (the family table's); then the steps against the row they must
// hold (-14), the border word (-225) and the strip area the kernel of pSpec needs (-232).
template <class T, int NC, class Chk>
StatusCode filter_border(const T* src, int ss, T* dst, int ds, ImageSize roi, BorderType border,
                         const T* value, const FilterBorderSpec* pSpec, u8* buf) {
    const bool constant = filt::border_kind(border) == BorderConstant;
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst, pSpec, buf};
    a.builds = constant;
    a.values = value;
    const auto built = [pSpec] {
        const SpecHeader* b = spec_at(pSpec);
        return !spec_valid(b) || !kind_fits<T>(b->kind) || b->channels != NC ? StatusSpecMismatch : StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    const SpecHeader* h = spec_at(pSpec);
    const s64 rowBytes = s64(roi.width) * NC * s64(sizeof(T));
    if (ss < rowBytes || ds < rowBytes) return StatusBadStep;
    if (!filt::border_word_ok(border)) return StatusBadBorder;
    const ImageSize mask{h->kw, h->kh};
    if (!fits31(border_strip_bytes(mask, roi, filt::kDataTypeOf<T>, NC)))
        return StatusSizeOverflow;
    const filt::BorderRecord<T, NC> rec(value, constant);
    const int mode = h->roundMode & ~kAccurateFlag;
    // The rows read: the region, and the window's reach on the sides the border word takes from
    // memory; whether the outputs share no byte with them.
    const unsigned bw = unsigned(border);
    const Geometry g = Geometry::centred(mask);
    const s64 P = NC * s64(sizeof(T));
    const s64 up = bw & BorderTopInMemory ? g.ay : 0, down = bw & BorderBottomInMemory ? g.ry : 0;
    const s64 left = bw & BorderLeftInMemory ? g.ax : 0, right = bw & BorderRightInMemory ? g.rx : 0;
    const auto s0 = reinterpret_cast<std::uintptr_t>(src) - std::uintptr_t(up * ss + left * P);
    const bool apart = rows_apart(reinterpret_cast<const void*>(s0), ss, s64(roi.height) + up + down,
                                  rowBytes + (left + right) * P, dst, ds, roi.height, rowBytes);
    if constexpr (std::is_same_v<T, u8> || std::is_same_v<T, s16>) {
        // The integer kernel of the reversed taps rev over the divisor, plus the offset; with
        // sepOnly, only for a kernel it runs by factors (declined set, nothing done, otherwise).
        // near: the float taps the integer taps stand in for, where some outputs need their float
        // sums; only for float sums of integer taps (declined otherwise).
        // top: the largest element magnitude of the call.
        auto integer = [&](const s16* rev, s32 divisor, s32 offset, bool sepOnly, bool& declined,
                           const NearCheck* near = nullptr, s64 top = kLargest<T>) -> StatusCode {
            const s64 n = s64(h->kw) * h->kh;
            s64 absSum = 0;
            for (s64 i = 0; i < n; ++i) absSum += std::abs(s64(rev[i]));
            // 8u: the sums, the rounding's bias and the offset within 16 bits take 16-bit lanes.
            const s64 bound = absSum * top;
            const bool fit16 = std::is_same_v<T, u8> && Divide16::fits(bound, divisor) &&
                               bound + std::abs(s64(offset)) <= 32767;
            const SumPath path = fit16 ? SumPath::Int16
                                 : absSum * top < (s64(1) << 24) ? SumPath::Float
                                 : absSum <= kMax31 / top     ? SumPath::Int32
                                                              : SumPath::Wide;
            // The factors of a separable kernel live in the work area, after the column sums.
            using K = IntKernel<T, NC>;
            s32* fac = nullptr;
            bool sep = false;
            if (path != SumPath::Wide && h->kw > 1 && h->kh > 1) {
                u8* b32 = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(buf) + 31) &
                                                ~std::uintptr_t(31));
                fac = reinterpret_cast<s32*>(b32 + K::layout(roi, g).stripBytes + K::sums_bytes(roi, g));
                sep = factor_kernel(rev, h->kw, h->kh, fac, fac + h->kh);
            }
            declined = (sepOnly && !sep) || (near && path != SumPath::Float);
            if (declined) return StatusOk;
            s64 colSum = 0;
            for (int r = 0; sep && r < h->kh; ++r) colSum += std::abs(s64(fac[r]));
            const K k{rev, h->kw, h->kh, divisor, offset, mode, path, sep, fac,
                      fac ? fac + h->kh : nullptr, sep && colSum * top <= 32767, near};
            return drive(k, src, ss, dst, ds, roi, border, rec.v, buf);
        };
        bool declined = false;
        if (!float_kind(h->kind))
            return integer(field<s16>(h, h->kernel16sAt), h->divisor, h->offset, false, declined);
        // Float taps that are whole multiples of one power of two, within the bound of exact
        // float sums, give the integer kernel's results (dyadic_taps); the offset, added to the
        // float sums before their rounding, keeps the float kernel. 16s: only a kernel of more
        // than 9 taps, at least three each way, that runs by its factors; the float kernel is as
        // fast or faster for the others (1.0-1.3 of its time at 3x3, up to 3.3 for one row).
        // 8u: a kernel of more than one row (one row took the portable build 1.07-1.35 of the
        // float kernel's time, the AVX-512 build 0.98).
        s16 rev16[kMaxDyadicTaps];
        s32 divisor = 0;
        const bool fits = std::is_same_v<T, u8> ? h->kh > 1 : h->kw >= 3 && h->kh >= 3 && s64(h->kw) * h->kh > 9;
        if (h->offset == 0 && fits &&
            dyadic_taps<T>(field<f32>(h, h->kernelDataAt), s64(h->kw) * h->kh, rev16, &divisor)) {
            const StatusCode st = integer(rev16, divisor, 0, std::is_same_v<T, s16>, declined);
            if (!declined) return st;
        }
        // 8u and 16s: float taps within a hair of integer taps (near_integer_taps) give the integer
        // kernel's results, where needed with some outputs from their float sums, once the
        // precision flag is up, the one flag the float sums raise: already up, or raised by the
        // float sums of one row of outputs (which the filter forms too). Not where the
        // destination may share bytes with the rows read (the float kernel reads rows it has
        // written, in its order), nor with an exception unmasked.
        const s64 n = s64(h->kw) * h->kh;
        const u32 csr = _mm_getcsr();
        // (Only for at least 2^20 multiply-adds: below, the search costs more than it can
        // save where it finds nothing, up to 5% of a 64x64 5x5 call.)
        // 16s (kernels of more than kNear16sTaps taps): the bounds take the
        // largest magnitude of the elements read (the rows read and a constant border's values),
        // and their signs.
        constexpr bool k16s = std::is_same_v<T, s16>;
        if ((std::is_same_v<T, u8> || (k16s && n > kNear16sTaps)) && h->offset == 0 && fits && n <= kMaxDyadicTaps &&
            s64(roi.width) * roi.height * n >= (s64(1) << 20) &&
            roi.width >= h->kw && roi.height >= h->kh && (csr & kMxcsrMasks) == kMxcsrMasks && apart) {
            s64 top = kLargest<T>;
            bool nonNegative = true;
            if constexpr (k16s) {
                s32 lo = 0, hi = 0;
                element_range(reinterpret_cast<const s16*>(s0), ss, s64(roi.height) + up + down,
                              (rowBytes + (left + right) * P) / 2, &lo, &hi);
                for (int c = 0; constant && c < NC; ++c) {
                    lo = std::min<s32>(lo, rec.v[c]);
                    hi = std::max<s32>(hi, rec.v[c]);
                }
                top = std::max(-s64(lo), s64(hi));
                nonNegative = lo >= 0;
            }
            bool near = false;
            NearTaps nt{};
            const f32* taps = field<f32>(h, h->kernelDataAt);
            {
                MxcsrDefaultScope scope;
                near = near_integer_taps<T>(taps, n, top, nonNegative, (csr & kMxcsrRounding) == kMxcsrRoundNearest,
                                            mode, !kEmulated || (csr & kMxcsrRounding) == kMxcsrRoundNearest, rev16, &nt);
            }
            if (near && ((csr & 0x20u) ||
                         sums_raise_precision<T, NC>(taps, h->kw, h->kh, src, ss, roi.width, (roi.height - h->kh) / 2))) {
                const StatusCode st =
                    integer(rev16, nt.divisor, 0, false, declined, nt.check ? &nt.bound : nullptr, top);
                if (!declined) return st;
            }
        }
    }
    if (float_kind(h->kind)) {
        const FloatKernel<T, NC> k{field<f32>(h, h->kernelDataAt), h->kw, h->kh,
                                   h->offsetScaled, mode, apart};
        return drive(k, src, ss, dst, ds, roi, border, rec.v, buf);
    }
    return StatusSpecMismatch;
}

// Chk: the pointers and the extents of the region and the kernel, in the order Chk states them
// (the family table's); then the steps against the rows they must hold (-14).
template <class Chk>
StatusCode filter_64f(const f64* src, int ss, f64* dst, int ds, ImageSize roi, const f64* kernel,
                      ImageSize ksize, ImagePoint anchor, u8* buf) {
    engine::CheckArgsMany a;
    a.pointers = {src, dst, kernel, buf};
    a.sizes = {roi.width, roi.height, ksize.width, ksize.height};
    if (StatusCode st = Chk::run(a)) return st;
    if (ss < (s64(roi.width) + ksize.width - 1) * 8 || ds < s64(roi.width) * 8)
        return StatusBadStep;
    const int kw = ksize.width, kh = ksize.height;
    // The window of pixel (x, y) starts kw - 1 - anchor.x columns left and kh - 1 - anchor.y rows
    // above it; window element (k, r) meets kernel element (kw - 1 - k, kh - 1 - r).
    const f64* win = row_at(src, ss, -(s64(kh) - 1 - anchor.y)) - (s64(kw) - 1 - anchor.x);
    const s64 E = roi.width;
    auto tapAt = [kernel, kw, kh](int r, int k) {
        return kernel[s64(kh - 1 - r) * kw + (kw - 1 - k)];
    };
#ifdef ZOT_EMULATED_AVX512
    // The portable build's sums in registers, three vectors a step (two rows' sums of four take
    // all sixteen registers), with the same multiply-adds in the same order, each in the one form
    // of DoubleAccHalves::madd: where a NaN tap meets a NaN element the sum keeps the tap's NaN
    // wherever the element sits (the compiler's forms had kept either, by the lane's place in a
    // step). A destination that shares bytes with the window's rows takes steps of four vectors
    // as before: its outputs may be read again by later steps, whose widths were those.
    auto makeHalvesEmit = [dst, ds](int y) {
        f64* d = row_at(dst, ds, y);
        return [d](s64 e, F64Halves acc, __mmask8 m) {
            if (m == 0xFF) {
                _mm256_storeu_pd(d + e, acc.lo);
                _mm256_storeu_pd(d + e + 4, acc.hi);
            } else {
                _mm512_mask_storeu_pd(d + e, m, DoubleAccHalves::out(acc));
            }
        };
    };
    if (rows_apart(win, ss, s64(roi.height) + kh - 1, (E + kw - 1) * 8, dst, ds, roi.height, E * 8))
        sum_block<DoubleAccHalves, kSumVectors, 1>(win, s64(ss), E, roi.height, kw, kh, tapAt, makeHalvesEmit);
    else
        sum_block<DoubleAccHalves, 4, 1>(win, s64(ss), E, roi.height, kw, kh, tapAt, makeHalvesEmit);
#else
    auto makeEmit = [dst, ds](int y) {
        f64* d = row_at(dst, ds, y);
        return [d](s64 e, __m512d acc, __mmask8 m) { _mm512_mask_storeu_pd(d + e, m, acc); };
    };
    sum_block<DoubleAcc, 4, 1>(win, s64(ss), E, roi.height, kw, kh, tapAt, makeEmit);
#endif
    return StatusOk;
}

template <class Chk>
StatusCode filter_64f_buffer(ImageSize ksize, int width, int* pSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSize};
    a.sizes = {ksize.width, ksize.height, width};
    if (StatusCode st = Chk::run(a)) return st;
    const s64 size = s64(ksize.width) * ksize.height * 64 + 128;
    if (!fits31(size)) return StatusSizeOverflow;
    *pSize = int(size);
    return StatusOk;
}

}  // namespace zot::fgen

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_general_general.inc"
