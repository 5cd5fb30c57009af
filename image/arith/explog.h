// Exponential and natural logarithm of images: the operations of each type on the engine, behind
// the one entry frame of the element-wise maps (image/arith/unary.h).
//
// Exponential: integer results min(MAX, floor(e^x * 2^-sf + 1/2)) (MAX = 255, 65535, 32767 for
// 8u, 16u, 16s); every scale factor accepted. The results of a call come from a window of 32
// results built once per call: below the window every result is 0 and above it every result is
// MAX, since between the first non-zero and the first saturated result lie fewer than 13 inputs.
// 16u reads the window by one word permute per 32 inputs; 8u expands it into a table of all 256
// inputs. 16s and 32f run the one-dimensional exponentials row by row; 32f returns the first
// overflow (12) or underflow (17) warning that any row reported.
//
// Logarithm: integer results round(ln x * 2^-sf) saturated to MAX (no integer argument gives a
// half); x = 0 gives 0 (16s: x <= 0 gives -32768) and the warning 7 (16s and 32f: 8 for a negative
// argument). 16u evaluates ln x in single precision, 16 values a register, by a series or (whole
// steps of the portable build, and of the AVX-512 build at the scale factors where the series
// most often meets a half) from a table, and where the scaled logarithm may lie on either side of
// a half, again in double precision; it rounds once, so the result is the correctly rounded one
// whatever the rounding mode of the caller. 8u evaluates the double-precision form for its 256
// inputs once per call and reads the table. 16s and 32f
// run the one-dimensional logarithms row by row. The status is the first warning that any row
// reported.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "image/arith/unary.h"
#include "image/lut/lut.h"
#include "vector/vecmath/vecmath.h"

namespace zot::arith {

// --- Exponential -----------------------------------------------------------------------------

// The results of inputs x0 ... x0 + 31 for one scale factor; inputs below x0 give 0, inputs
// above the window give `max`.
struct ExpWindow {
    int x0;
    alignas(64) u16 r[32];
};
ExpWindow exp_window(int sf, int max);

// 16u: 32 inputs a step, one word permute of the window.
struct ExpTabOp : NoWarning {
    using Dst = u16;
    static constexpr int kBlock = 32;
    __m512i tab, x0;
    explicit ExpTabOp(int sf) {
        const ExpWindow w = exp_window(sf, 65535);
        tab = _mm512_load_si512(w.r);
        x0 = _mm512_set1_epi16(short(w.x0));
    }
    __m512i operator()(__mmask32 m, const u16* p) const {
        const __m512i x = _mm512_maskz_loadu_epi16(m, p);
        const __m512i k = _mm512_sub_epi16(x, x0);
        const __mmask32 below = _mm512_cmplt_epu16_mask(x, x0);
        const __mmask32 above = _mm512_cmpge_epu16_mask(k, _mm512_set1_epi16(32)) & ~below;
        const __m512i r = _mm512_maskz_mov_epi16(~below, _mm512_permutexvar_epi16(k, tab));
        return _mm512_mask_mov_epi16(r, above, _mm512_set1_epi16(-1));
    }
};

// --- 8u: every result in a table of the call -------------------------------------------------

// The results of the inputs 0 ... 255 (as words).
struct Lut8 {
    alignas(64) u16 r[256];
};
Lut8 exp_lut8(int sf);
Lut8 ln_lut8(int sf);

// 32 inputs a step: four word permutes of 64 entries each, chosen by the two top bits. With
// kZeroWarns a zero input makes the status StatusLnZero.
template <bool kZeroWarns>
struct Lut8Op {
    using Dst = u8;
    static constexpr int kBlock = 32;
#ifdef ZOT_EMULATED_AVX512
    // The portable build walks whole rows through the byte look-up of the image tables (the low
    // byte of each result, as the narrowing keeps it); a zero input is found by a scan of the row
    // before its look-up (which may overwrite it in place).
    static constexpr bool kRow = true;
    lut::Lookup8Op look;
    mutable bool zero = false;
    static lut::Lookup8Op low_bytes(const Lut8& l) {
        u8 b[256];
        for (int i = 0; i < 256; ++i) b[i] = u8(l.r[i]);
        return lut::Lookup8Op(b);
    }
    explicit Lut8Op(const Lut8& l) : look(low_bytes(l)) {}
    void row(u8* d, s64 n, const u8* s) const {
        if constexpr (kZeroWarns)
            if (!zero) zero = std::memchr(s, 0, std::size_t(n)) != nullptr;
        look.row(d, n, s);
    }
#else
    __m512i t[8];
    mutable __mmask32 zero = 0;
    template <class O>
    void merge(const O& o) const { zero |= o.zero; }
    explicit Lut8Op(const Lut8& l) {
        for (int i = 0; i < 8; ++i) t[i] = _mm512_load_si512(l.r + 32 * i);
    }
    __m256i operator()(__mmask32 m, const u8* p) const {
        const __m512i x = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p));
        if constexpr (kZeroWarns) zero |= _mm512_mask_cmpeq_epi16_mask(m, x, _mm512_setzero_si512());
        const __mmask32 b6 = _mm512_test_epi16_mask(x, _mm512_set1_epi16(64));
        const __mmask32 b7 = _mm512_test_epi16_mask(x, _mm512_set1_epi16(128));
        const __m512i lo = _mm512_mask_blend_epi16(b6, _mm512_permutex2var_epi16(t[0], x, t[1]),
                                                   _mm512_permutex2var_epi16(t[2], x, t[3]));
        const __m512i hi = _mm512_mask_blend_epi16(b6, _mm512_permutex2var_epi16(t[4], x, t[5]),
                                                   _mm512_permutex2var_epi16(t[6], x, t[7]));
        return _mm512_cvtepi16_epi8(_mm512_mask_blend_epi16(b7, lo, hi));
    }
#endif
    StatusCode status() const { return kZeroWarns && zero ? StatusLnZero : StatusOk; }
};

// --- Logarithm ---------------------------------------------------------------------------------

// ln x * s rounded to nearest and limited to [0, 65535], for 8 integers 0 <= x <= 65535 in
// double (x = 0 gives 0); s is a power of two.
__m256i ln_scaled(__m512d x, __m512d s);

// The same in single precision for 16 integers in 32-bit lanes (0 <= x <= 65535, s = 2^-sf with
// |sf| <= 40): returns the lanes whose scaled logarithm lies so near a half that the single
// precision error (below v 2^-22 for a result v) could put it on either side; the others are
// rounded correctly.
__mmask16 ln_scaled_f32(__m512i x, __m512 s, __m512i* r);
#if ZOT_EMULATED_AVX512
// The same with the relative part of the bound given (2^-21 serves every rounding mode). The
// portable build's steps take the AVX-512 build's 2^-21, a power of two, so that they raise the
// flags of its steps: rounding to nearest, 1.25 2^-24 would serve (the logarithm's largest
// relative error over the inputs 2 ... 65535 is 2^-23.876, at 3035), but its product raises the
// precision flag where every other step on a power of two is exact.
// Inlined into the steps of LnIntOp (defined in explog.cpp, the one unit that runs them): passed
// whole, the 512-bit values went through memory and the constants were set up again each call.
inline __attribute__((always_inline)) __mmask16 ln_scaled_f32(__m512i x, __m512 s, __m512i* r, __m256 rel);
#endif
// The same results for the 16 inputs at p, from a table of ln x in single precision scaled by s
// (exact, s a power of two): r0 and r1 the two halves' results, near[0] and near[1] the lanes
// whose scaled table entry is a half, the one case where it cannot tell the side of the exact
// value; returns whether there is one. Every step is exact or rounds in a way that cannot move a
// result, whatever the rounding mode, but the flags it raises are not the series' (the caller
// sets them, LnIntOp::flags). Both builds run it on 256-bit steps (the AVX-512 build's gather of
// 16 entries took 1.5 times as long as the loads and inserts).
inline __attribute__((always_inline)) bool ln_scaled_tab(const u16* p, __m256 s, __m256i& r0, __m256i& r1, __m256 (&near)[2]);

// The low half of a 512-bit value and two halves joined, as each build holds them.
#if ZOT_EMULATED_AVX512
inline __m256 low_half(__m512 v) { return zot_emu::half<__m256>(v, 0); }
inline __m256i half_of(__m512i v, int h) { return zot_emu::half<__m256i>(v, h); }
inline __m512i join_halves(__m256i lo, __m256i hi) { return zot_emu::join<__m512i>(lo, hi); }
#else
inline __m256 low_half(__m512 v) { return _mm512_castps512_ps256(v); }
inline __m256i half_of(__m512i v, int h) { return h ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v); }
inline __m512i join_halves(__m256i lo, __m256i hi) { return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1); }
#endif

// 16u: 16 inputs a step in 32-bit lanes. With kTab whole steps of 16u read ln x from a table
// (ln_scaled_tab), the others evaluate it in single precision (ln_scaled_f32); each half of a step
// with a lane near a half is evaluated again in double precision. The results are the correctly
// rounded ones on either path. With kTab the call's flags are set once at its end to those the
// series' steps raise (flags()): the precision flag where an input is neither 0 nor a power of
// two (the series' division raises it for every such input, in every rounding mode and at every
// scale), otherwise the series' steps on the powers of two met, each alone (their lanes' flags,
// whatever the others hold: a half of a step evaluated again in double precision has a near
// lane, which is either not a power of two or a power of two whose own step takes the double
// precision too).
template <class T, bool kTab>
struct LnIntOp {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    __m512d s;
    __m512 sf32;
    // csr is MXCSR as the call found it; in 16-bit lanes, least the least input of the whole steps,
    // seen the inputs or-ed together, mixed the x & (x - 1) or-ed together.
    unsigned csr = _mm_getcsr();
    mutable __m256i least = _mm256_set1_epi32(-1), seen = _mm256_setzero_si256(), mixed = _mm256_setzero_si256();
    mutable __mmask16 zero = 0;  // lanes that met a zero
    template <class O>
    void merge(const O& o) const {
        zero |= o.zero;
        least = _mm256_min_epu16(least, o.least);
        seen = _mm256_or_si256(seen, o.seen);
        mixed = _mm256_or_si256(mixed, o.mixed);
    }
    explicit LnIntOp(int sf) {
        // Beyond +-40 every result is that of +-40: 0 for x = 1, MAX above (sf < 0) or 0 (sf > 0).
        const int k = sf < -40 ? 40 : sf > 40 ? -40 : -sf;
        s = _mm512_set1_pd(__builtin_bit_cast(double, u64(1023 + k) << 52));
        sf32 = _mm512_set1_ps(__builtin_bit_cast(float, u32(127 + k) << 23));
    }
    // Notes the 16 inputs of a step (lanes outside it zero), as words in any order, for flags().
    void note(__m256i w) const {
        seen = _mm256_or_si256(seen, w);
        mixed = _mm256_or_si256(mixed, _mm256_and_si256(w, _mm256_add_epi16(w, _mm256_set1_epi16(-1))));
    }
    // One step of the series on x with its results in r, as the steps below take it.
    inline __attribute__((always_inline)) __mmask16 series(__m512i x, __m512i* r) const {
#if ZOT_EMULATED_AVX512
        // (the AVX-512 build's bound, whose step's flags these are)
        return ln_scaled_f32(x, sf32, r, _mm256_set1_ps(0x1p-21f));
#else
        return ln_scaled_f32(x, sf32, r);
#endif
    }
    inline __attribute__((always_inline))  // (out of line, its result went through memory)
    __m512i operator()(__mmask16 m, const T* p) const {
        __m512i x;
        __m512i r;
        if (sizeof(T) == 2 && kTab && m == 0xFFFF) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            least = _mm256_min_epu16(least, w);
            note(w);
            __m256i r0, r1;
            __m256 nv[2];
            if (__builtin_expect(ln_scaled_tab(reinterpret_cast<const u16*>(p), low_half(sf32), r0, r1, nv), 0)) {
                // the eight lanes with one near a half again, as below (the halves kept apart: as
                // one 512-bit value they went through memory on every step of the portable build)
                if (_mm256_movemask_ps(nv[0])) r0 = ln_scaled(_mm512_cvtepi32_pd(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(w))), s);
                if (_mm256_movemask_ps(nv[1])) r1 = ln_scaled(_mm512_cvtepi32_pd(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(w, 1))), s);
            }
            return join_halves(r0, r1);
        }
        if constexpr (sizeof(T) == 1) x = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p));
        else x = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p));
        zero |= _mm512_mask_cmpeq_epi32_mask(m, x, _mm512_setzero_si512());
        if (kTab) note(_mm256_packus_epi32(half_of(x, 0), half_of(x, 1)));
        const __mmask16 near = series(x, &r) & m;
        if (!near) return r;
        // Only the eight lanes with one near a half again (the others are rounded correctly).
        __m256i lo = _mm512_castsi512_si256(r), hi = _mm512_extracti64x4_epi64(r, 1);
        if (near & 0xFF) lo = ln_scaled(_mm512_cvtepi32_pd(_mm512_castsi512_si256(x)), s);
        if (near >> 8) hi = ln_scaled(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(x, 1)), s);
        return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
    }
    // MXCSR's flags as the series' steps leave them: those the call found, with precision where
    // an input was neither 0 nor a power of two; otherwise (every input 0 or a power of two, each
    // then one bit of seen) what the series' step raises on each power of two met, each alone.
    void flags() const {
        _mm_setcsr(csr);
        if (!_mm256_testz_si256(mixed, mixed)) {
            __m128 a = _mm_set_ss(1.0f), b = _mm_set_ss(3.0f);
            asm("" : "+x"(a), "+x"(b));
            a = _mm_div_ss(a, b);  // inexact: the precision flag alone
            asm volatile("" : : "x"(a));
            return;
        }
        __m128i o = _mm_or_si128(_mm256_castsi256_si128(seen), _mm256_extracti128_si256(seen, 1));
        o = _mm_or_si128(o, _mm_srli_si128(o, 8));
        o = _mm_or_si128(o, _mm_srli_si128(o, 4));
        const unsigned words = unsigned(_mm_cvtsi128_si32(o));
        for (unsigned b = (words | words >> 16) & 0xFFFEu; b; b &= b - 1) {
            const __m512i x = join_halves(_mm256_setr_epi32(int(b & -b), 0, 0, 0, 0, 0, 0, 0), _mm256_setzero_si256());
            __m512i r;
            const __mmask16 near = series(x, &r);
            asm volatile("" : : "m"(r));
            if (near & 0xFF) {
                const __m256i lo = ln_scaled(_mm512_cvtepi32_pd(_mm512_castsi512_si256(x)), s);
                asm volatile("" : : "x"(lo));
            }
        }
    }
    StatusCode status() const {
        if (kTab) flags();  // (the series' steps raised their own otherwise)
        const __m256i z = _mm256_cmpeq_epi16(least, _mm256_setzero_si256());
        if (!_mm256_testz_si256(z, z)) return StatusLnZero;
        return zero ? StatusLnZero : StatusOk;
    }
};

#if !ZOT_EMULATED_AVX512
// Whether the whole steps of an AVX-512 call read the table (the portable build's always do: its
// table is the faster at every scale). The series is the faster where few of its steps meet a
// half, and the table is taken at the scale factors -9 ... -12 alone, where the series' bound
// meets a half most often: images of 1920x1080 uniform inputs took 0.29 (-12) to 0.85 (-9) times
// as long with the table, about as long at -8 and -13, and 1.1 times as long at -7 ... 4; from
// -14 on every input above 1 saturates and no step meets a half.
constexpr bool ln_reads_table(int sf) { return sf >= -12 && sf <= -9; }
#endif

// --- Row operations on the one-dimensional kernels -------------------------------------------

// K::run(src, dst, n, sf) is the kernel of one row (in place when src == dst); the status is the
// first non-zero status of any row.
template <class T, class K>
struct RowOp {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kRow = true;
    int sf;
    mutable StatusCode st = StatusOk;
    explicit RowOp(int sf_ = 0) : sf(sf_) {}
    void row(T* d, s64 n, const T* s) const {
        const int r = K::run(s, d, int(n), sf);
        if (r != StatusOk && st == StatusOk) st = StatusCode(r);
    }
#if ZOT_EMULATED_AVX512
    // The portable build's contiguous images whose source and destination share no byte, where
    // K brings kWhole: rows taken together, at least kWholeMin elements a call, so that the
    // kernel's set-up and the ends of its loop come once a group instead of once a row. A group
    // that reports a status before any row has is run again row by row up to the first row that
    // reports one (the same values written again), whose status is that of the rows' calls.
    static constexpr s64 kWholeMin = 4096;
    template <class K_ = K, class = std::enable_if_t<K_::kWhole>>
    void rows(T* d, s64 n, s64 row, const T* s) const {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(s), b = reinterpret_cast<std::uintptr_t>(d);
        const std::uintptr_t bytes = std::uintptr_t(n) * sizeof(T);
        if (a - b < bytes || b - a < bytes) {  // in place or overlapping: row by row
            for (s64 y = 0; y < n; y += row) this->row(d + y, row, s + y);
            return;
        }
        const s64 group = row * ((kWholeMin + row - 1) / row);
        for (s64 y = 0; y < n; y += group) {
            const s64 m = n - y < group ? n - y : group;
            if (K::run(s + y, d + y, int(m), sf) == StatusOk || st != StatusOk) continue;
            for (s64 z = y; z < y + m && st == StatusOk; z += row) this->row(d + z, row, s + z);
        }
    }
#endif
    StatusCode status() const { return st; }
};

struct ExpF32Row {
    static constexpr bool kWhole = true;
    static int run(const f32* s, f32* d, int n, int) { return s == d ? exp_f32_inplace(d, n) : exp_f32(s, d, n); }
};
struct LnF32Row {
    static constexpr bool kWhole = true;
    static int run(const f32* s, f32* d, int n, int) { return s == d ? ln_f32_inplace(d, n) : ln_f32(s, d, n); }
};
struct Exp16sRow {
    static int run(const s16* s, s16* d, int n, int sf) {
        return s == d ? exp_sfs_16s_inplace(d, n, sf) : exp_sfs_16s(s, d, n, sf);
    }
};
struct Ln16sRow {
    static int run(const s16* s, s16* d, int n, int sf) {
        return s == d ? ln_sfs_16s_inplace(d, n, sf) : ln_sfs_16s(s, d, n, sf);
    }
};

// --- Families ----------------------------------------------------------------------------------

template <class T>
struct Exp {
    template <class Run>
    static StatusCode with(Run&& run) {
        static_assert(std::is_same_v<T, f32>);
        return run(RowOp<f32, ExpF32Row>{});
    }
    template <class Run>
    static StatusCode with(Run&& run, int sf) {
        if constexpr (std::is_same_v<T, s16>) return run(RowOp<s16, Exp16sRow>(sf));
        else if constexpr (std::is_same_v<T, u8>) return run(Lut8Op<false>(exp_lut8(sf)));
        else return run(ExpTabOp(sf));
    }
};

template <class T>
struct Ln {
    template <class Run>
    static StatusCode with(Run&& run) {
        static_assert(std::is_same_v<T, f32>);
        return run(RowOp<f32, LnF32Row>{});
    }
    template <class Run>
    static StatusCode with(Run&& run, int sf) {
        if constexpr (std::is_same_v<T, s16>) return run(RowOp<s16, Ln16sRow>(sf));
        else if constexpr (std::is_same_v<T, u8>) return run(Lut8Op<true>(ln_lut8(sf)));
#if ZOT_EMULATED_AVX512
        else return run(LnIntOp<T, true>(sf));
#else
        else if (ln_reads_table(sf)) return run(LnIntOp<T, true>(sf));
        else return run(LnIntOp<T, false>(sf));
#endif
    }
};

}  // namespace zot::arith
