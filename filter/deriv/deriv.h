// Derivative filters with borders: Prewitt, Scharr and Sobel (first and second derivatives, 3x3
// and 5x5) as one separable kernel over the row-ring driver (filter/driver/rows.h), each operator
// a row formula and a column formula written once over a value type (a 16-lane vector or a
// scalar; 32-bit integers for integer sources, single precision for 32f; 8u sources to 16s in
// 32 lanes of 16 bits, which hold every sum exactly). 8u sources run the driver's direct form,
// its rings on the stack.
//
// Integer sums are exact and saturated once to the destination; float formulas round every
// operation in the order written, fma(k, a, b) = k*a + b rounded once. The horizontal-edge
// operators smooth along the row and take the row below minus the row above; the vertical-edge
// ones take left minus right (Sobel, Prewitt) or right minus left (Scharr, negative Sobel) and
// smooth down the column; the second derivatives weight 1, -2, 1 (1, 0, -2, 0, 1 for 5x5).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/impl.h"
#include "filter/deriv/checks.h"
#include "filter/driver/rows.h"
#include "image/engine/engine.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#ifdef ZOT_EMULATED_AVX512
#include "simd/emulated/masked_avx2.h"
#include "simd/first_operand.h"
#endif

namespace zot::deriv {

// --- Value types: scalar, 16 lanes (8 in the portable build) ---------------------------------

inline f32 mulk(int k, f32 a) { return f32(k) * a; }
inline f32 fmak(int k, f32 a, f32 b) { return std::fma(f32(k), a, b); }
inline s32 mulk(int k, s32 a) { return k * a; }
inline s32 fmak(int k, s32 a, s32 b) { return k * a + b; }

struct VF {
    __m512 v;
    friend VF operator+(VF a, VF b) { return {_mm512_add_ps(a.v, b.v)}; }
    friend VF operator-(VF a, VF b) { return {_mm512_sub_ps(a.v, b.v)}; }
    friend VF mulk(int k, VF a) { return {_mm512_mul_ps(_mm512_set1_ps(f32(k)), a.v)}; }
    friend VF fmak(int k, VF a, VF b) { return {_mm512_fmadd_ps(_mm512_set1_ps(f32(k)), a.v, b.v)}; }
};
#ifdef ZOT_EMULATED_AVX512
namespace am = zot_emu::avx2_masked;  // the row ends' masks
// Eight float lanes in a 256-bit register, for the portable build's one-channel float rows.
struct VF8 {
    __m256 v;
    friend VF8 operator+(VF8 a, VF8 b) { return {_mm256_add_ps(a.v, b.v)}; }
    friend VF8 operator-(VF8 a, VF8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
    friend VF8 mulk(int k, VF8 a) { return {_mm256_mul_ps(_mm256_set1_ps(f32(k)), a.v)}; }
    friend VF8 fmak(int k, VF8 a, VF8 b) { return {_mm256_fmadd_ps(_mm256_set1_ps(f32(k)), a.v, b.v)}; }
};
// The column sums of float rows, 16 lanes a step, with each operation's sources fixed
// (simd/first_operand.h): where two NaNs meet, both halves of every step keep the NaN the steps'
// first halves kept with the compiler's choice (which had left the second halves to other
// orders): a + b keeps b's before a's (of a pair of rows, the lower one's), k a + b a's before
// b's, a - b a's.
struct VFc {
    __m512 v;
    friend VFc operator+(VFc a, VFc b) { return {add_first(b.v, a.v)}; }
    friend VFc operator-(VFc a, VFc b) { return {_mm512_sub_ps(a.v, b.v)}; }
    friend VFc mulk(int k, VFc a) { return {_mm512_mul_ps(_mm512_set1_ps(f32(k)), a.v)}; }
    friend VFc fmak(int k, VFc a, VFc b) { return {fmadd132_first(a.v, b.v, _mm512_set1_ps(f32(k)))}; }
};
// Eight 32-bit integer lanes in a 256-bit register, for the portable build's 16s rows.
struct VI8 {
    __m256i v;
    friend VI8 operator+(VI8 a, VI8 b) { return {_mm256_add_epi32(a.v, b.v)}; }
    friend VI8 operator-(VI8 a, VI8 b) { return {_mm256_sub_epi32(a.v, b.v)}; }
    friend VI8 mulk(int k, VI8 a) { return {_mm256_mullo_epi32(_mm256_set1_epi32(k), a.v)}; }
    friend VI8 fmak(int k, VI8 a, VI8 b) { return {_mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(k), a.v), b.v)}; }
};
#endif
struct VI {
    __m512i v;
    friend VI operator+(VI a, VI b) { return {_mm512_add_epi32(a.v, b.v)}; }
    friend VI operator-(VI a, VI b) { return {_mm512_sub_epi32(a.v, b.v)}; }
    friend VI mulk(int k, VI a) { return {_mm512_mullo_epi32(_mm512_set1_epi32(k), a.v)}; }
    friend VI fmak(int k, VI a, VI b) {
        return {_mm512_add_epi32(_mm512_mullo_epi32(_mm512_set1_epi32(k), a.v), b.v)};
    }
};

// 32 lanes of 16-bit integers, for 8-bit sources: every row and column value of an 8-bit source
// fits (at most 16 * 255 = 4080 and 48 * 255 = 12240), so the sums are those of 32 bits.
struct VS {
    __m512i v;
    friend VS operator+(VS a, VS b) { return {_mm512_add_epi16(a.v, b.v)}; }
    friend VS operator-(VS a, VS b) { return {_mm512_sub_epi16(a.v, b.v)}; }
    friend VS mulk(int k, VS a) {
        if (k == 2) return a + a;
        if (k == -2) return {_mm512_sub_epi16(_mm512_setzero_si512(), _mm512_add_epi16(a.v, a.v))};
        return {_mm512_mullo_epi16(_mm512_set1_epi16(s16(k)), a.v)};
    }
    friend VS fmak(int k, VS a, VS b) {
        if (k == 2) return (a + a) + b;
        if (k == -2) return b - (a + a);
        return {_mm512_add_epi16(_mm512_mullo_epi16(_mm512_set1_epi16(s16(k)), a.v), b.v)};
    }
};

#ifdef ZOT_EMULATED_AVX512
// 16 lanes of 16-bit integers in a 256-bit register, for the portable build's 8-bit rows: the
// sums of VS, half as many lanes a step.
struct VS16 {
    __m256i v;
    friend VS16 operator+(VS16 a, VS16 b) { return {_mm256_add_epi16(a.v, b.v)}; }
    friend VS16 operator-(VS16 a, VS16 b) { return {_mm256_sub_epi16(a.v, b.v)}; }
    friend VS16 mulk(int k, VS16 a) {
        if (k == 2) return a + a;
        if (k == -2) return {_mm256_sub_epi16(_mm256_setzero_si256(), _mm256_add_epi16(a.v, a.v))};
        return {_mm256_mullo_epi16(_mm256_set1_epi16(s16(k)), a.v)};
    }
    friend VS16 fmak(int k, VS16 a, VS16 b) {
        if (k == 2) return (a + a) + b;
        if (k == -2) return b - (a + a);
        return {_mm256_add_epi16(_mm256_mullo_epi16(_mm256_set1_epi16(s16(k)), a.v), b.v)};
    }
};
#endif

// --- The operators: t are the taps of a row (columns x-m .. x+m), r the ring rows y-m .. y+m ---

struct PrewittHoriz {
    static constexpr int m = 1;
    template <class V> static V row(const V* t) { return (t[0] + t[1]) + t[2]; }
    template <class V> static V col(const V* r) { return r[2] - r[0]; }
};
struct PrewittVert {
    static constexpr int m = 1;
    template <class V> static V row(const V* t) { return t[0] - t[2]; }
    template <class V> static V col(const V* r) {
#ifdef ZOT_EMULATED_AVX512
        // The NaN order of the steps' first halves: r0's, then r1's, then r2's (VFc's sum keeps
        // its second source's first).
        if constexpr (std::is_same_v<V, VFc>) return r[2] + (r[1] + r[0]);
#endif
        return (r[0] + r[1]) + r[2];
    }
};
struct ScharrHoriz {
    static constexpr int m = 1;
    template <class V> static V row(const V* t) { return fmak(10, t[1], mulk(3, t[0] + t[2])); }
    template <class V> static V col(const V* r) { return r[2] - r[0]; }
};
struct ScharrVert {
    static constexpr int m = 1;
    template <class V> static V row(const V* t) { return t[2] - t[0]; }
    template <class V> static V col(const V* r) { return fmak(10, r[1], mulk(3, r[0] + r[2])); }
};
// 3x3 Sobel rows and columns.
struct Smooth3 {
    template <class V> static V f(const V* a) { return fmak(2, a[1], a[0] + a[2]); }
};
struct Second3 {
    template <class V> static V f(const V* a) { return fmak(-2, a[1], a[0] + a[2]); }
};
struct Smooth5 {
    template <class V> static V f(const V* a) { return fmak(4, a[1] + a[3], fmak(6, a[2], a[0] + a[4])); }
};
struct Second5 {
    template <class V> static V f(const V* a) { return fmak(-2, a[2], a[0] + a[4]); }
};
struct Diff3 {  // left minus right
    template <class V> static V f(const V* a) { return a[0] - a[2]; }
};
struct NegDiff3 {
    template <class V> static V f(const V* a) { return a[2] - a[0]; }
};
struct Diff5 {
    template <class V> static V f(const V* a) { return fmak(2, a[1] - a[3], a[0] - a[4]); }
};
struct NegDiff5 {
    template <class V> static V f(const V* a) { return fmak(2, a[3] - a[1], a[4] - a[0]); }
};
struct HorizDiff5 {  // below minus above, over rows
    template <class V> static V f(const V* a) { return fmak(2, a[3] - a[1], a[4] - a[0]); }
};
struct HorizDiff3 {
    template <class V> static V f(const V* a) { return a[2] - a[0]; }
};

template <int M, class Row, class Col>
struct Sep {
    static constexpr int m = M;
    template <class V> static V row(const V* t) { return Row::f(t); }
    template <class V> static V col(const V* r) { return Col::f(r); }
};

template <int M> struct Sobel;
template <> struct Sobel<1> {
    using Horiz = Sep<1, Smooth3, HorizDiff3>;
    using Vert = Sep<1, Diff3, Smooth3>;
    using NegVert = Sep<1, NegDiff3, Smooth3>;
    using HorizSecond = Sep<1, Smooth3, Second3>;
    using VertSecond = Sep<1, Second3, Smooth3>;
};
template <> struct Sobel<2> {
    using Horiz = Sep<2, Smooth5, HorizDiff5>;
    using Vert = Sep<2, Diff5, Smooth5>;
    using NegVert = Sep<2, NegDiff5, Smooth5>;
    using HorizSecond = Sep<2, Smooth5, Second5>;
    using VertSecond = Sep<2, Second5, Smooth5>;
};

// --- The kernel class of the row-ring driver ---------------------------------------------------

// 8u sources to 16s: 16-bit ring values in 32 lanes (every value fits), taps loaded in place;
// the other pairs: 32-bit ring values (single precision for 32f) in 16 lanes, each source value
// loaded once and its taps realigned.
template <class Op, class S, class D>
struct Kernel {
    using Src = S;
    using Dst = D;
    static constexpr bool narrow = std::is_same_v<S, u8> && std::is_same_v<D, s16>;
    using Acc = std::conditional_t<std::is_same_v<D, f32>, f32, std::conditional_t<narrow, s16, s32>>;
    using V = std::conditional_t<std::is_same_v<Acc, f32>, VF, std::conditional_t<narrow, VS, VI>>;
    static constexpr int L = narrow ? 32 : 16;
    using M = Mask<L>;
    static constexpr int m = Op::m;
    static constexpr int k = 2 * m + 1;

    static V load(const S* p, M q) {
        if constexpr (narrow) return {_mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(q, p))};
        else if constexpr (std::is_same_v<S, f32>) return {_mm512_maskz_loadu_ps(q, p)};
        else if constexpr (std::is_same_v<S, s16>) return {_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(q, p))};
        else return {_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(q, p))};
    }
    static V load_acc(const Acc* p, M q) {
        if constexpr (narrow) return {_mm512_maskz_loadu_epi16(q, p)};
        else if constexpr (std::is_same_v<Acc, f32>) return {_mm512_maskz_loadu_ps(q, p)};
        else return {_mm512_maskz_loadu_epi32(q, p)};
    }
    static void store_acc(Acc* p, M q, V v) {
        if constexpr (narrow) _mm512_mask_storeu_epi16(p, q, v.v);
        else if constexpr (std::is_same_v<Acc, f32>) _mm512_mask_storeu_ps(p, q, v.v);
        else _mm512_mask_storeu_epi32(p, q, v.v);
    }
    static void store(D* p, M q, V v) {
        if constexpr (narrow) _mm512_mask_storeu_epi16(p, q, v.v);
        else if constexpr (std::is_same_v<D, f32>) _mm512_mask_storeu_ps(p, q, v.v);
        else _mm256_mask_storeu_epi16(p, q, _mm512_cvtsepi32_epi16(v.v));
    }
    static void stream(D* p, V v) {
        if constexpr (narrow) _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v.v);
        else if constexpr (std::is_same_v<D, f32>) _mm512_stream_ps(p, v.v);
        else _mm256_stream_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtsepi32_epi16(v.v));
    }

    static Acc point(const Acc* t) { return Op::template row<Acc>(t); }
    // Lanes sh .. sh+15 of the 32 lanes lo, hi.
    template <int SH>
    static V alignr(V hi, V lo) {
        if constexpr (std::is_same_v<Acc, f32>)
            return {_mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(hi.v), _mm512_castps_si512(lo.v), SH))};
        else
            return {_mm512_alignr_epi32(hi.v, lo.v, SH)};
    }
    // The taps of 16 outputs from the source values a (16 before them), b (theirs), c (16 after).
    template <int... I>
    static V row_of(V a, V b, V c, std::integer_sequence<int, I...>) {
        const V t[k] = {tap<I - m>(a, b, c)...};
        return Op::template row<V>(t);
    }
    template <int O>
    static V tap(V a, V b, V c) {
        if constexpr (O == 0) return b;
        else if constexpr (O < 0) return alignr<16 + O>(b, a);
        else return alignr<O>(c, b);
    }
    // The row values of 32 outputs at s from taps loaded at s - m .. s + m under q.
    template <int... I>
    static V row_taps(const S* s, M q, std::integer_sequence<int, I...>) {
        const V t[k] = {load(s + (I - m), q)...};
        return Op::template row<V>(t);
    }
#ifdef ZOT_EMULATED_AVX512
    // The portable build's 8-bit rows: 16 values a step in one 256-bit register, unmasked
    // loads and stores; the masked 32-lane steps take only the last values of a row.
    template <int... I>
    static VS16 row_taps16(const S* s, std::integer_sequence<int, I...>) {
        const VS16 t[k] = {VS16{_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (I - m))))}...};
        return Op::template row<VS16>(t);
    }
    static __m256i col16(Acc* const* r, int x) {
        VS16 t[k];
        for (int i = 0; i < k; ++i) t[i] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r[i] + x))};
        return Op::template col<VS16>(t).v;
    }
    // The portable build's float rows: eight values a step in one 256-bit register, each tap
    // loaded in place (the values the 16-lane form realigns across its registers).
    static constexpr bool wide8 = std::is_same_v<S, f32>;
    template <int... I>
    static VF8 row8(const S* s, std::integer_sequence<int, I...>) {
        const VF8 t[k] = {VF8{_mm256_loadu_ps(s + (I - m))}...};
        return Op::template row<VF8>(t);
    }
    // The same with the taps at s[lim] and beyond read as zero, as the 16-lane form's masked
    // loads give them.
    template <int... I>
    static VF8 row8_tail(const S* s, int lim, std::integer_sequence<int, I...>) {
        const VF8 t[k] = {VF8{_mm256_maskload_ps(s + (I - m), am::first<4>(std::clamp(lim - (I - m), 0, 8)))}...};
        return Op::template row<VF8>(t);
    }
    // 16s sources: eight 32-bit sums a step, taps loaded in place; the last step ends at n (the
    // values before it are written alike again).
    static constexpr bool wide16s = std::is_same_v<S, s16>;
    template <int... I>
    static VI8 row8i(const S* s, std::integer_sequence<int, I...>) {
        const VI8 t[k] = {VI8{_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (I - m))))}...};
        return Op::template row<VI8>(t);
    }
    // Eight column sums at x, saturated to 16 bits.
    static __m128i col8i(Acc* const* r, int x) {
        VI8 t[k];
        for (int i = 0; i < k; ++i) t[i] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r[i] + x))};
        const __m256i v = Op::template col<VI8>(t).v;
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0xD8));
    }
#endif
    // out[x] = point(s[x-m .. x+m]) for 0 <= x < n, reading exactly s[-m] .. s[n-1+m].
    static void body(const S* s, Acc* out, int n) {
        using Seq = std::make_integer_sequence<int, k>;
        if constexpr (narrow) {
            int x = 0;
#ifdef ZOT_EMULATED_AVX512
            if (n >= 16) {
                // The last step ends at n, over values the step before wrote alike.
                const S* p = s;
                Acc* o = out;
                for (const S* const e = s + (n - 16); p <= e; p += 16, o += 16)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), row_taps16(p, Seq{}).v);
                if (p < s + n)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n - 16), row_taps16(s + n - 16, Seq{}).v);
                return;
            }
#endif
            for (; x + 32 <= n; x += 32) store_acc(out + x, all_lanes<32>(), row_taps(s + x, all_lanes<32>(), Seq{}));
            if (x < n) {
                const M q = first_n<32>(n - x);
                store_acc(out + x, q, row_taps(s + x, q, Seq{}));
            }
            return;
        }
        const int end = n + m;  // source values s[0 .. end) are read beyond s[-m .. -1]
#ifdef ZOT_EMULATED_AVX512
        if constexpr (wide16s) {
            if (n >= 8) {
                // (whole steps by moving pointers, then the last one ending at n, as the 8u rows)
                const S* p = s;
                Acc* o = out;
                for (const S* const e = s + (n - 8); p <= e; p += 8, o += 8)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), row8i(p, Seq{}).v);
                if (p < s + n)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n - 8), row8i(s + n - 8, Seq{}).v);
                return;
            }
        }
        if constexpr (wide8) {
            int x = 0;
            for (; x + 8 <= n; x += 8) _mm256_storeu_ps(out + x, row8(s + x, Seq{}).v);
            // The lanes of the 16-lane form's last step are all formed, those from n on from the
            // same taps and zeros as there, and only the values below n stored.
            for (const int stop = (n + 15) & ~15; x < stop; x += 8)
                _mm256_maskstore_ps(out + x, am::first<4>(std::clamp(n - x, 0, 8)), row8_tail(s + x, end - x, Seq{}).v);
            return;
        }
#endif
        V a = load(s - 16, M(0xFFFFu << (16 - m)));
        V b = load(s, first_lanes<16>(end));
        int x = 0;
        for (; x + 16 <= n && x + 32 <= end; x += 16) {
            const V c = load(s + x + 16, 0xFFFF);
            store_acc(out + x, 0xFFFF, row_of(a, b, c, Seq{}));
            a = b;
            b = c;
        }
        for (; x < n; x += 16) {
            const V c = load(s + x + 16, first_lanes<16>(end - x - 16));
            store_acc(out + x, first_n<16>(n - x), row_of(a, b, c, Seq{}));
            a = b;
            b = c;
        }
    }
    static void fill(Acc v, Acc* out, int n) {
        V f;
        if constexpr (narrow) f = {_mm512_set1_epi16(v)};
        else if constexpr (std::is_same_v<Acc, f32>) f = {_mm512_set1_ps(v)};
        else f = {_mm512_set1_epi32(v)};
        for (int x = 0; x < n; x += L) store_acc(out + x, first_n<L>(n - x), f);
    }
    static V col_of(Acc* const* r, int x, M q) {
#ifdef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<Acc, f32>) {
            VFc t[k];
            for (int i = 0; i < k; ++i) t[i] = {load_acc(r[i] + x, q).v};
            return {Op::template col<VFc>(t).v};
        }
#endif
        V t[k];
        for (int i = 0; i < k; ++i) t[i] = load_acc(r[i] + x, q);
        return Op::template col<V>(t);
    }
    static void colL(Acc* const* r, int x, D* d, M q) { store(d + x, q, col_of(r, x, q)); }
    // Whole images beyond the engine's streaming threshold: the destination is written with
    // non-temporal stores from its first 64-byte boundary on (results are the same either way).
    // 8u sources to 16s stream above 2 MiB of read plus written bytes as well, whatever the size
    // of the largest cache (the rule of the planar splits and joins). Measured with a 105 MiB
    // cache on 3x3 Sobel derivatives: 1024x768 (2.4 MB) and 1920x1080 (6.2 MB) take 0.35-0.7 of
    // the time with non-temporal stores; at 1024x600 (1.8 MB) and below ordinary stores are as
    // fast or faster for one of the two directions. The portable build keeps the engine's
    // threshold alone: with a 32 MiB cache, the 3x3 derivatives of 1920x1080 (6.2 MB) took
    // 0.72-0.85 of the time with ordinary stores, whose destination stays in the cache.
    static bool streams(ImageSize roi) {
        const s64 n = s64(roi.width) * roi.height;
        const int sb = int(sizeof(S)), db = int(sizeof(D));
        return (narrow && !kEmulated && engine::streams(engine::Stream::Planar, n, roi.width, sb, db)) ||
               engine::streams(engine::Stream::BytesHalf, n, roi.width, sb, db);
    }
    static void col(Acc* const* r, D* d, int n, bool nt) {
        int x = 0;
        const uintptr_t a = reinterpret_cast<uintptr_t>(d);
#ifdef ZOT_EMULATED_AVX512
        if constexpr (wide16s) {
            if (n >= 8) {
                if (nt && a % sizeof(D) == 0) {
                    const int head = std::min<int>(n, int(((64 - (a & 63)) & 63) / sizeof(D)));
                    for (; x + 8 <= head; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), col8i(r, x));
                    if (x < head) {
                        colL(r, x, d, first_n<L>(head - x));
                        x = head;
                    }
                    for (; x + 8 <= n; x += 8) _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), col8i(r, x));
                    if (x < n) colL(r, x, d, first_n<L>(n - x));
                    return;
                }
                // (the ring rows in locals, as the 8u rows')
                Acc* rr[k];
                for (int i = 0; i < k; ++i) rr[i] = r[i];
                for (; x + 8 <= n; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), col8i(rr, x));
                if (x < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 8), col8i(rr, n - 8));
                return;
            }
        }
#endif
        if (nt && a % sizeof(D) == 0) {
            const int head = std::min<int>(n, int(((64 - (a & 63)) & 63) / sizeof(D)));
#ifdef ZOT_EMULATED_AVX512
            if constexpr (narrow) {
                // The values before the boundary by 16- and 8-lane stores that end before it (an
                // ordinary store into a line the streamed stores fill would cost more than them).
                for (; x + 16 <= head; x += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), col16(r, x));
                if (x + 8 <= head && n - x >= 16) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm256_castsi256_si128(col16(r, x)));
                    x += 8;
                }
            }
#endif
            while (x < head) {
                const int c = std::min(L, head - x);
                colL(r, x, d, first_n<L>(c));
                x += c;
            }
#ifdef ZOT_EMULATED_AVX512
            if constexpr (narrow)
                for (; x + 16 <= n; x += 16) _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), col16(r, x));
#endif
            for (; x + L <= n; x += L) stream(d + x, col_of(r, x, all_lanes<L>()));
        }
#ifdef ZOT_EMULATED_AVX512
        if constexpr (narrow) {
            // The ring rows in locals: the stores through vector pointers made the loop read them
            // from the caller's array again at every step.
            Acc* rr[k];
            for (int i = 0; i < k; ++i) rr[i] = r[i];
            for (; x + 16 <= n; x += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), col16(rr, x));
            if (x < n) {
                // Without streamed stores, the last 16 values of the row end at n (those before x
                // are written alike again).
                if (n >= 16 && !(nt && a % sizeof(D) == 0))
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 16), col16(r, n - 16));
                else
                    colL(r, x, d, first_n<L>(n - x));
            }
            return;
        }
#endif
#ifndef ZOT_EMULATED_AVX512
        // Without streamed stores, the 16-lane steps start where the ring rows' lines do (a
        // partial step first), so that each of a step's 2m + 1 loads reads one line: rows 32
        // bytes off a boundary (a work buffer whose 32 spare bytes reach none) otherwise made
        // the columns take 1.3 times as long. Every value is formed once either way.
        if (!(nt && a % sizeof(D) == 0)) {
            const int h = int(((64 - (reinterpret_cast<uintptr_t>(r[0]) & 63)) & 63) / sizeof(Acc));
            if (h > 0 && n > h) {
                colL(r, 0, d, first_n<L>(h));
                x = h;
            }
        }
#endif
        for (; x + 2 * L <= n; x += 2 * L) {
            colL(r, x, d, all_lanes<L>());
            colL(r, x + L, d, all_lanes<L>());
        }
        for (; x < n; x += L) colL(r, x, d, first_n<L>(n - x));
    }
};

// --- Entries -----------------------------------------------------------------------------------

// Checks in their order, then the mask's filter. Op5: the 5x5 operator, or void for the 3x3-only
// operators. 8u sources (to 16s) test only the destination step and take no ring in the work
// buffer (its size is fixed and small): the rings lie on the stack, strip by strip.
template <class Op3, class Op5, class Chk, class S, class D>
StatusCode filter(const S* src, int ss, D* dst, int ds, ImageSize roi, MaskCode mask,
                  BorderType border, S value, u8* buf) {
    constexpr bool direct = std::is_same_v<S, u8>;
    constexpr bool has5 = !std::is_void_v<Op5>;
    if (StatusCode st = entry_checks<Chk>(src, ss, s64(sizeof(S)), dst, ds, s64(sizeof(D)), roi,
                                          mask == Mask3x3 || (has5 && mask == Mask5x5), border, buf))
        return st;
    const int m = mask == Mask5x5 ? 2 : 1;
    if constexpr (!direct) {
        if (static_cast<const void*>(src) == static_cast<const void*>(dst) && ss != ds)
            return StatusBadStep;
        if (!fits31(filt::ring_bytes(roi.width, m))) return StatusSizeOverflow;
    }
    auto run = [&](auto op) {
        using R = filt::RowRing<Kernel<decltype(op), S, D>>;
        if constexpr (direct) R::filter_strips(src, ss, dst, ds, roi, border, value);
        else R::filter(src, ss, dst, ds, roi, border, value, buf);
    };
    if constexpr (has5) {
        if (m == 2) {
            run(Op5{});
            return StatusOk;
        }
    }
    run(Op3{});
    return StatusOk;
}

}  // namespace zot::deriv
