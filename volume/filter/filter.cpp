// The volume filter (see filter.h for the rule): the entries' checks, the method choice and the
// three sum engines.
//
// Every engine visits the window rows q = p kh + r (window plane p, row r within it) and the
// window columns c; tap t(q, c) is kernel element n - 1 - (q kw + c), which makes the filter a
// convolution. A destination row is computed in blocks across x; the last block is the body's
// step under a mask, so every voxel of a row follows one formula.
//
//   pairs:  16-bit taps packed in pairs (t(q, 2g), t(q, 2g + 1)) as 32-bit words; one 16 x 16 ->
//           32-bit pairwise multiply-add applies two taps to 16 outputs. A block of 32 outputs
//           keeps the even outputs in one register (loads at x + 2g) and the odd outputs in
//           another (loads at x + 2g + 1); the two are interleaved before narrowing. Used by the
//           integer method: in 32-bit sums while sum |taps| x 32768 < 2^31, so no partial sum can
//           wrap; beyond that the 32-bit sums of each group of window rows within the bound are
//           moved into 64-bit lanes.
//   wide:   exact 64-bit products and sums, 8 outputs a step: integer-method kernels with a single
//           window row beyond the bound, the float method (which converts each window row's sum)
//           and the exact method.
//   wide128: one voxel at a time in 128-bit sums, for exact-method kernels whose bound passes
//           2^63 (more than 2^17 taps near 2^31); results that leave 64 bits saturate by sign.
#include "volume/filter/filter.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>

#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/row_walk.h"
#include "simd/store_sat.h"

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define ZOT_VOL_INLINE __attribute__((always_inline)) inline

namespace zot::vol {

namespace {


// --- Call parameters ---------------------------------------------------------------------------

enum class Method { Int, Float, Exact };
// How a sum becomes a voxel: saturation (divisor 1), division by 2^s with ties to even, the
// single-precision product with 1 / divisor (integer method), the double-precision quotient by
// the divisor converted to single precision (exact method).
enum class Narrow { Sat, Shift, Factor, Divide };

struct Params {
    s64 W, H, D;
    int kw, kh, kd;
    s64 n;           // taps
    s64 ox, oy, oz;  // the window's reach before the voxel: kw - 1 - ax, kh - 1 - ay, kd - 1 - az
    int divisor;
    int shift;       // s of a divisor 2^s, else 0
    f32 factor;      // 1 / (float) divisor (integer method; also the float method's reciprocal)
    f64 fdiv;        // (double) (float) divisor (exact method)
};

// --- Layouts -----------------------------------------------------------------------------------

// One block: planes at a byte step from a base.
struct LayV {
    const char* src;
    s64 srcPlane;
    char* dst;
    s64 dstPlane;
    const char* src_plane(s64 k) const { return src + k * srcPlane; }
    char* dst_plane(s64 z) const { return dst + z * dstPlane; }
};
// Arrays of plane pointers; the source array is read at the window's plane indices.
struct LayPV {
    const s16* const* src;
    s16* const* dst;
    const char* src_plane(s64 k) const { return reinterpret_cast<const char*>(src[k]); }
    char* dst_plane(s64 z) const { return reinterpret_cast<char*>(dst[z]); }
};

// The window rows of one destination row (y, z): window row (p, r) at window column 0.
template <class Lay>
struct Window {
    const Lay* lay;
    s64 z0;       // source plane of window plane 0
    s64 off;      // byte offset of window row 0, column 0 inside a plane
    s64 rowBytes; // source row step in bytes (whole voxels)
    ZOT_VOL_INLINE const s16* row(int p, int r) const {
        return reinterpret_cast<const s16*>(lay->src_plane(z0 + p) + off + r * rowBytes);
    }
};

// --- Narrowing ---------------------------------------------------------------------------------

// 16 sums in 32-bit lanes (exact) to 16 voxels at p, whole or under a mask.
template <Narrow N>
struct Narrow32 {
    RoundShift<32, Rnd::Even, true> rs;
    __m512 f;
    explicit Narrow32(const Params& P) : rs(N == Narrow::Shift ? P.shift : 0), f(_mm512_set1_ps(P.factor)) {}
    ZOT_VOL_INLINE void put(s16* p, __mmask16 m, __m512i v) const {
        if constexpr (N == Narrow::Sat) {
            _mm256_mask_storeu_epi16(p, m, _mm512_cvtsepi32_epi16(v));
        } else if constexpr (N == Narrow::Shift) {
            _mm256_mask_storeu_epi16(p, m, _mm512_cvtsepi32_epi16(rs(v)));
        } else {
            static_assert(N == Narrow::Factor);
            store_sat<s16>(p, m, _mm512_mul_ps(_mm512_cvtepi32_ps(v), f));
        }
    }
    ZOT_VOL_INLINE void put(s16* p, __m512i v) const {
        auto* q = reinterpret_cast<__m256i*>(p);
        if constexpr (N == Narrow::Sat) _mm256_storeu_si256(q, _mm512_cvtsepi32_epi16(v));
        else if constexpr (N == Narrow::Shift) _mm256_storeu_si256(q, _mm512_cvtsepi32_epi16(rs(v)));
        else store_sat<s16>(p, _mm512_mul_ps(_mm512_cvtepi32_ps(v), f));
    }
};

// 8 sums in 64-bit lanes (exact) to 8 voxels at p under a mask. The single-precision product is
// exact in double, so its double lanes round as its float lanes would.
template <Narrow N>
struct Narrow64 {
    RoundShift<64, Rnd::Even, true> rs;
    __m256 f;
    __m512d d;
    explicit Narrow64(const Params& P)
        : rs(N == Narrow::Shift ? P.shift : 0), f(_mm256_set1_ps(P.factor)), d(_mm512_set1_pd(P.fdiv)) {}
    ZOT_VOL_INLINE void put(s16* p, __mmask8 m, __m512i v) const {
        if constexpr (N == Narrow::Sat) {
            _mm_mask_storeu_epi16(p, m, _mm512_cvtsepi64_epi16(v));
        } else if constexpr (N == Narrow::Shift) {
            _mm_mask_storeu_epi16(p, m, _mm512_cvtsepi64_epi16(rs(v)));
        } else if constexpr (N == Narrow::Factor) {
            store_sat<s16>(p, m, _mm512_cvtps_pd(_mm256_mul_ps(_mm512_cvtepi64_ps(v), f)));
        } else {
            static_assert(N == Narrow::Divide);
            store_sat<s16>(p, m, _mm512_div_pd(_mm512_cvtepi64_pd(v), d));
        }
    }
    ZOT_VOL_INLINE void put(s16* p, __m512i v) const {
        auto* q = reinterpret_cast<__m128i*>(p);
        if constexpr (N == Narrow::Sat) _mm_storeu_si128(q, _mm512_cvtsepi64_epi16(v));
        else if constexpr (N == Narrow::Shift) _mm_storeu_si128(q, _mm512_cvtsepi64_epi16(rs(v)));
        else put(p, __mmask8(0xFF), v);
    }
};

// The float method's ending: the float sum times the reciprocal, rounded to nearest with ties to
// even whatever the rounding mode, saturated.
struct NarrowFloat {
    __m256 r;
    explicit NarrowFloat(const Params& P) : r(_mm256_set1_ps(P.factor)) {}
    ZOT_VOL_INLINE void put(s16* p, __mmask8 m, __m256 acc) const {
        const __m256 a = _mm256_round_ps(_mm256_mul_ps(acc, r), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        store_sat<s16>(p, m, _mm512_cvtps_pd(a));
    }
};

// --- The pair engine (32-bit sums) -------------------------------------------------------------

ZOT_VOL_INLINE __m512i load32(const s16* p, __mmask32 m, bool full) {
    return full ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi16(m, p);
}

// One window row's contribution to the even and odd sums of the 32 outputs x .. x + 31 (rem of
// them wanted, 1 .. 32 in a tail). Loads never pass the last source voxel that the wanted outputs
// reach.
template <int KW, bool Tail>
ZOT_VOL_INLINE void pair_row(const s16* s, const u32* t, int kwRun, s64 rem, __m512i& e, __m512i& o) {
    const int kw = KW ? KW : kwRun;
    const int G = (kw + 1) >> 1;
    auto step = [&](int g, __m512i ve, __m512i vo) {
        const __m512i tp = _mm512_set1_epi32(int(t[g]));
        e = _mm512_add_epi32(e, _mm512_madd_epi16(ve, tp));
        o = _mm512_add_epi32(o, _mm512_madd_epi16(vo, tp));
    };
    if constexpr (Tail) {
        for (int g = 0; g < G; ++g)
            step(g, _mm512_maskz_loadu_epi16(first_lanes<32>(rem + kw - 1 - 2 * g), s + 2 * g),
                 _mm512_maskz_loadu_epi16(first_lanes<32>(rem + kw - 2 - 2 * g), s + 2 * g + 1));
    } else {
#pragma GCC unroll 4
        for (int g = 0; g < G - 1; ++g) step(g, _mm512_loadu_si512(s + 2 * g), _mm512_loadu_si512(s + 2 * g + 1));
        // With an odd width the last pair's second tap is 0; its 32nd voxel lies past the reach of
        // output x + 31.
        const int g = G - 1;
        step(g, _mm512_loadu_si512(s + 2 * g),
             load32(s + 2 * g + 1, __mmask32(0x7FFFFFFF), !(kw & 1)));
    }
}

// The 32 sums of a block in 32-bit lanes (sum |taps| x 32768 below 2^31): even and odd outputs.
template <int KW, bool Tail, class Lay>
ZOT_VOL_INLINE void pair_block(const Window<Lay>& w, int kwRun, int kh, int kd, const u32* taps, s64 x,
                               s64 rem, __m512i& ev, __m512i& od) {
    const int G = ((KW ? KW : kwRun) + 1) >> 1;
    __m512i e = _mm512_setzero_si512(), o = _mm512_setzero_si512();
    const u32* t = taps;
    for (int p = 0; p < kd; ++p)
        for (int r = 0; r < kh; ++r, t += G) pair_row<KW, Tail>(w.row(p, r) + x, t, kwRun, rem, e, o);
    ev = e;
    od = o;
}

// The same with the 32-bit sums moved into 64-bit lanes after every window row whose flag is set
// (a group of rows whose sum of |taps| x 32768 stays below 2^31): outputs x + 0 .. 7, 8 .. 15,
// 16 .. 23, 24 .. 31 in order.
template <int KW, bool Tail, class Lay>
ZOT_VOL_INLINE void pair_block64(const Window<Lay>& w, int kwRun, int kh, int kd, const u32* taps,
                                 const u8* flush, s64 x, s64 rem, __m512i out[4]) {
    const int G = ((KW ? KW : kwRun) + 1) >> 1;
    __m512i e = _mm512_setzero_si512(), o = _mm512_setzero_si512();
    __m512i e0 = e, e1 = e, o0 = e, o1 = e;
    const u32* t = taps;
    for (int p = 0; p < kd; ++p)
        for (int r = 0; r < kh; ++r, t += G, ++flush) {
            pair_row<KW, Tail>(w.row(p, r) + x, t, kwRun, rem, e, o);
            if (*flush) {
                e0 = _mm512_add_epi64(e0, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(e)));
                e1 = _mm512_add_epi64(e1, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(e, 1)));
                o0 = _mm512_add_epi64(o0, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(o)));
                o1 = _mm512_add_epi64(o1, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(o, 1)));
                e = o = _mm512_setzero_si512();
            }
        }
    const __m512i lo = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
    const __m512i hi = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
    out[0] = _mm512_permutex2var_epi64(e0, lo, o0);
    out[1] = _mm512_permutex2var_epi64(e0, hi, o0);
    out[2] = _mm512_permutex2var_epi64(e1, lo, o1);
    out[3] = _mm512_permutex2var_epi64(e1, hi, o1);
}

// The interleave of the even and odd sums back into voxel order: lanes 0-15 and 16-31.
inline __m512i pair_lo() { return _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23); }
inline __m512i pair_hi() { return _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31); }

// The last rem (< 32) voxels of a row. Kept out of the row loop's function: its masked loads and
// stores would otherwise share that function's registers and stack with the whole blocks.
template <int KW, Narrow N, class Lay>
__attribute__((noinline)) void pair_tail(const Window<Lay>& w, const Params& P, const u32* taps, s64 x, s64 rem,
                                         s16* d, const Narrow32<N>& nar) {
    __m512i e, o;
    pair_block<KW, true>(w, P.kw, P.kh, P.kd, taps, x, rem, e, o);
    nar.put(d + x, first_n<16>(rem), _mm512_permutex2var_epi32(e, pair_lo(), o));
    nar.put(d + x + 16, first_lanes<16>(rem - 16), _mm512_permutex2var_epi32(e, pair_hi(), o));
}

template <int KW, Narrow N, class Lay>
void pair_rows(const Lay& lay, s64 ssE, s64 dsE, const Params& P, const u32* taps) {
    const Narrow32<N> nar(P);
    const __m512i lo = pair_lo(), hi = pair_hi();
    for (s64 z = 0; z < P.D; ++z) {
        char* dplane = lay.dst_plane(z);
        for (s64 y = 0; y < P.H; ++y) {
            const Window<Lay> w{&lay, z - P.oz, ((y - P.oy) * ssE - P.ox) * 2, ssE * 2};
            s16* d = reinterpret_cast<s16*>(dplane + y * dsE * 2);
            s64 x = 0;
            __m512i e, o;
            for (; x + 32 <= P.W; x += 32) {
                pair_block<KW, false>(w, P.kw, P.kh, P.kd, taps, x, 32, e, o);
                nar.put(d + x, _mm512_permutex2var_epi32(e, lo, o));
                nar.put(d + x + 16, _mm512_permutex2var_epi32(e, hi, o));
            }
            if (x < P.W) pair_tail<KW, N>(w, P, taps, x, P.W - x, d, nar);
        }
    }
}

template <int KW, Narrow N, class Lay>
void pair_rows64(const Lay& lay, s64 ssE, s64 dsE, const Params& P, const u32* taps, const u8* flush) {
    const Narrow64<N> nar(P);
    for (s64 z = 0; z < P.D; ++z) {
        char* dplane = lay.dst_plane(z);
        for (s64 y = 0; y < P.H; ++y) {
            const Window<Lay> w{&lay, z - P.oz, ((y - P.oy) * ssE - P.ox) * 2, ssE * 2};
            s16* d = reinterpret_cast<s16*>(dplane + y * dsE * 2);
            __m512i v[4];
            s64 x = 0;
            for (; x + 32 <= P.W; x += 32) {
                pair_block64<KW, false>(w, P.kw, P.kh, P.kd, taps, flush, x, 32, v);
                for (int j = 0; j < 4; ++j) nar.put(d + x + 8 * j, v[j]);
            }
            if (x < P.W) {
                const s64 rem = P.W - x;
                pair_block64<KW, true>(w, P.kw, P.kh, P.kd, taps, flush, x, rem, v);
                for (int j = 0; j < 4; ++j) nar.put(d + x + 8 * j, first_lanes<8>(rem - 8 * j), v[j]);
            }
        }
    }
}

// --- The wide engine (64-bit sums) -------------------------------------------------------------

// Taps are read from the caller's kernel, element n - 1 first.
ZOT_VOL_INLINE __m512i tap64(const Any<s32>* k, s64 i) { return _mm512_set1_epi64(s64(k[i])); }

ZOT_VOL_INLINE __m512i voxels64(const s16* p, __mmask8 m) {
    return _mm512_cvtepi16_epi64(_mm_maskz_loadu_epi16(m, p));
}

// acc plus the products of the kw voxels of a window row from s with the taps i, i - 1, ...;
// i is left at the tap after them.
ZOT_VOL_INLINE __m512i row_terms(__m512i acc, const s16* s, int kw, const Any<s32>* K, s64& i, __mmask8 m) {
    for (int c = 0; c < kw; ++c, --i) acc = _mm512_add_epi64(acc, _mm512_mul_epi32(voxels64(s + c, m), tap64(K, i)));
    return acc;
}

// The exact sums of the 8 outputs x .. x + 7 under m.
template <class Lay>
ZOT_VOL_INLINE __m512i wide_sum(const Window<Lay>& w, const Params& P, const Any<s32>* K, s64 x, __mmask8 m) {
    __m512i acc = _mm512_setzero_si512();
    s64 i = P.n - 1;
    for (int p = 0; p < P.kd; ++p)
        for (int r = 0; r < P.kh; ++r) acc = row_terms(acc, w.row(p, r) + x, P.kw, K, i, m);
    return acc;
}

// The float method's sum: each window row's exact sum converted to single precision and added,
// window plane by plane and row by row.
template <class Lay>
ZOT_VOL_INLINE __m256 float_sum(const Window<Lay>& w, const Params& P, const Any<s32>* K, s64 x, __mmask8 m) {
    __m256 acc = _mm256_setzero_ps();
    s64 i = P.n - 1;
    for (int p = 0; p < P.kd; ++p)
        for (int r = 0; r < P.kh; ++r)
            acc = _mm256_add_ps(acc, _mm512_cvtepi64_ps(row_terms(_mm512_setzero_si512(), w.row(p, r) + x, P.kw, K, i, m)));
    return acc;
}

// Every destination row in blocks of 8: sum(w, x, mask) gives the block's sums, nar stores them
// as 8 voxels.
template <class Lay, class Sum, class Nar>
void wide_rows(const Lay& lay, s64 ssE, s64 dsE, const Params& P, Sum sum, Nar nar) {
    for (s64 z = 0; z < P.D; ++z) {
        char* dplane = lay.dst_plane(z);
        for (s64 y = 0; y < P.H; ++y) {
            const Window<Lay> w{&lay, z - P.oz, ((y - P.oy) * ssE - P.ox) * 2, ssE * 2};
            s16* d = reinterpret_cast<s16*>(dplane + y * dsE * 2);
            walk::for_lanes<8>(P.W, [&](s64 x, __mmask8 m) { nar.put(d + x, m, sum(w, x, m)); });
        }
    }
}

template <class Lay>
void wide_int(const Lay& lay, s64 ssE, s64 dsE, const Params& P, const s32* kernel, Narrow N) {
    const Any<s32>* K = reinterpret_cast<const Any<s32>*>(kernel);
    auto sum = [&P, K](const Window<Lay>& w, s64 x, __mmask8 m) { return wide_sum(w, P, K, x, m); };
    switch (N) {
        case Narrow::Sat: return wide_rows(lay, ssE, dsE, P, sum, Narrow64<Narrow::Sat>(P));
        case Narrow::Shift: return wide_rows(lay, ssE, dsE, P, sum, Narrow64<Narrow::Shift>(P));
        case Narrow::Factor: return wide_rows(lay, ssE, dsE, P, sum, Narrow64<Narrow::Factor>(P));
        case Narrow::Divide: return wide_rows(lay, ssE, dsE, P, sum, Narrow64<Narrow::Divide>(P));
    }
}

template <class Lay>
void float_method(const Lay& lay, s64 ssE, s64 dsE, const Params& P, const s32* kernel) {
    const Any<s32>* K = reinterpret_cast<const Any<s32>*>(kernel);
    auto sum = [&P, K](const Window<Lay>& w, s64 x, __mmask8 m) { return float_sum(w, P, K, x, m); };
    wide_rows(lay, ssE, dsE, P, sum, NarrowFloat(P));
}

// --- The 128-bit engine ------------------------------------------------------------------------

s16 narrow_exact(__int128 s, const Params& P, Narrow N) {
    if (s > INT64_MAX || s < INT64_MIN) {
        // |s| >= 2^63: every quotient by a divisor of at most 2^31 saturates, by the sign.
        const bool up = (s > 0) != (P.divisor < 0);
        return up ? s16(32767) : s16(-32768);
    }
    const s64 v = s64(s);
    switch (N) {
        case Narrow::Sat: return sat<s16>(v);
        case Narrow::Shift: return sat<s16>(shift_round(v, P.shift, Rnd::Even));
        default: {
            f64 q = f64(v) / P.fdiv;
            q = q < -32768.0 ? -32768.0 : q > 32767.0 ? 32767.0 : q;
            return s16(cvt_s32(q));
        }
    }
}

template <class Lay>
void wide128(const Lay& lay, s64 ssE, s64 dsE, const Params& P, const s32* kernel, Narrow N) {
    const Any<s32>* K = reinterpret_cast<const Any<s32>*>(kernel);
    for (s64 z = 0; z < P.D; ++z) {
        char* dplane = lay.dst_plane(z);
        for (s64 y = 0; y < P.H; ++y) {
            const Window<Lay> w{&lay, z - P.oz, ((y - P.oy) * ssE - P.ox) * 2, ssE * 2};
            Any<s16>* d = reinterpret_cast<Any<s16>*>(dplane + y * dsE * 2);
            for (s64 x = 0; x < P.W; ++x) {
                __int128 s = 0;
                s64 i = P.n - 1;
                for (int p = 0; p < P.kd; ++p)
                    for (int r = 0; r < P.kh; ++r) {
                        const Any<s16>* v = reinterpret_cast<const Any<s16>*>(w.row(p, r) + x);
                        for (int c = 0; c < P.kw; ++c, --i) s += __int128(s64(v[c]) * s64(K[i]));
                    }
                d[x] = narrow_exact(s, P, N);
            }
        }
    }
}

// --- Method choice and dispatch ----------------------------------------------------------------

// flush null: 32-bit sums throughout; else 64-bit sums gathered after the flagged rows.
template <int KW, class Lay>
void pair_method(const Lay& lay, s64 ssE, s64 dsE, const Params& P, const u32* taps, const u8* flush, Narrow N) {
    if (!flush) {
        switch (N) {
            case Narrow::Sat: return pair_rows<KW, Narrow::Sat>(lay, ssE, dsE, P, taps);
            case Narrow::Shift: return pair_rows<KW, Narrow::Shift>(lay, ssE, dsE, P, taps);
            default: return pair_rows<KW, Narrow::Factor>(lay, ssE, dsE, P, taps);
        }
    }
    switch (N) {
        case Narrow::Sat: return pair_rows64<KW, Narrow::Sat>(lay, ssE, dsE, P, taps, flush);
        case Narrow::Shift: return pair_rows64<KW, Narrow::Shift>(lay, ssE, dsE, P, taps, flush);
        default: return pair_rows64<KW, Narrow::Factor>(lay, ssE, dsE, P, taps, flush);
    }
}

template <class Lay>
void run(const Lay& lay, int srcStep, int dstStep, VolumeSize roi, const s32* kernel, VolumeSize ks,
         VolumePoint a, int divisor, u8* buf) {
    Params P;
    P.W = roi.width, P.H = roi.height, P.D = roi.depth;
    P.kw = ks.width, P.kh = ks.height, P.kd = ks.depth;
    P.n = s64(P.kw) * P.kh * P.kd;
    P.ox = s64(P.kw) - 1 - a.x, P.oy = s64(P.kh) - 1 - a.y, P.oz = s64(P.kd) - 1 - a.z;
    P.divisor = divisor;
    const bool pow2 = divisor > 1 && (divisor & (divisor - 1)) == 0;
    P.shift = pow2 ? __builtin_ctz(unsigned(divisor)) : 0;
    P.factor = 1.0f / f32(divisor);
    P.fdiv = f64(f32(divisor));
    const Narrow fixed = divisor == 1 ? Narrow::Sat : pow2 ? Narrow::Shift : Narrow::Factor;
    // Row steps in whole voxels: the byte step shifted right by one.
    const s64 ssE = s64(srcStep >> 1), dsE = s64(dstStep >> 1);

    const Any<s32>* K = reinterpret_cast<const Any<s32>*>(kernel);
    bool small = true;
    s64 sum = 0, absSum = 0;
    for (s64 i = 0; i < P.n; ++i) {
        const s64 t = K[i];
        small = small && t >= -32767 && t <= 32766;
        sum += t;
        absSum += t < 0 ? -t : t;
    }
    const int cls = P.kw == 3 && P.kh == 3 && P.kd == 3 ? 3 : P.kw == 5 && P.kh == 5 && P.kd == 5 ? 5 : 0;
    const bool integer = small && sum <= 98301 && P.W >= 16 &&
                         (cls != 0 || (P.kw >= 3 && P.kh >= 3 && P.kd >= 3));
    const Method method = integer ? Method::Int : cls ? Method::Float : Method::Exact;

    if (method == Method::Float) return float_method(lay, ssE, dsE, P, kernel);
    if (method == Method::Exact) {
        const Narrow N = fixed == Narrow::Factor ? Narrow::Divide : fixed;
        if (absSum <= (INT64_MAX >> 15)) return wide_int(lay, ssE, dsE, P, kernel, N);
        return wide128(lay, ssE, dsE, P, kernel, N);
    }
    // The taps in pairs, window row by window row, from the buffer's first 64-byte boundary.
    constexpr s64 kRowBound = kMax31 >> 15;  // sum |taps| of a group of rows whose 32-bit sums cannot wrap
    const int G = (P.kw + 1) >> 1;
    const s64 rows = s64(P.kh) * P.kd;
    u32* taps = reinterpret_cast<u32*>((reinterpret_cast<std::uintptr_t>(buf) + 63) & ~std::uintptr_t(63));
    s64 i = P.n - 1, widest = 0;
    for (s64 q = 0; q < rows; ++q) {
        s64 rowAbs = 0;
        for (int g = 0; g < G; ++g) {
            const s64 a0 = K[i--], a1 = 2 * g + 1 < P.kw ? s64(K[i--]) : 0;
            taps[q * G + g] = u32(u16(s16(a0))) | (u32(u16(s16(a1))) << 16);
            rowAbs += std::abs(a0) + std::abs(a1);
        }
        widest = std::max(widest, rowAbs);
    }
    const Narrow N = fixed;
    if (absSum <= kRowBound) {
        if (cls == 3) return pair_method<3>(lay, ssE, dsE, P, taps, nullptr, N);
        if (cls == 5) return pair_method<5>(lay, ssE, dsE, P, taps, nullptr, N);
        return pair_method<0>(lay, ssE, dsE, P, taps, nullptr, N);
    }
    // A single row beyond the bound: exact 64-bit products throughout.
    if (widest > kRowBound) return wide_int(lay, ssE, dsE, P, kernel, N);
    // Groups of rows within the bound, each moved into 64-bit sums after its last row.
    u8* flush = reinterpret_cast<u8*>(taps + rows * G);
    auto rowAbs = [&](s64 q) {
        s64 v = 0;
        for (int c = 0; c < P.kw; ++c) v += std::abs(s64(K[P.n - 1 - (q * P.kw + c)]));
        return v;
    };
    s64 run = 0;
    for (s64 q = 0; q < rows; ++q) {
        run += rowAbs(q);
        const bool last = q + 1 == rows || run + rowAbs(q + 1) > kRowBound;
        flush[q] = last;
        if (last) run = 0;
    }
    if (cls == 3) return pair_method<3>(lay, ssE, dsE, P, taps, flush, N);
    if (cls == 5) return pair_method<5>(lay, ssE, dsE, P, taps, flush, N);
    pair_method<0>(lay, ssE, dsE, P, taps, flush, N);
}

}  // namespace

s64 buffer_bytes(VolumeSize roi, VolumeSize ks) {
    const s64 kwe = (s64(ks.width) + 1) & ~s64(1), we = (s64(roi.width) + 15) & ~s64(15);
    s64 a = 0, b = 0;
    if (!mul64(16 * kwe, ks.height, &a) || !mul64(a, ks.depth, &b)) return -1;
    const s64 size = b + 4 * we + 64;
    return fits31(size) ? size : -1;
}

bool planes_present(const void* call) {
    const PlanesOf& p = *static_cast<const PlanesOf*>(call);
    const s64 first = -(s64(p.ks.depth) - 1 - p.anchor.z), last = s64(p.roi.depth) - 1 + p.anchor.z;
    for (s64 k = first; k <= last; ++k)
        if (!p.src[k]) return false;
    for (s64 z = 0; z < p.roi.depth; ++z)
        if (!p.dst[z]) return false;
    return true;
}

void filter_v_checked(const s16* src, int srcStep, int srcPlaneStep, s16* dst, int dstStep, int dstPlaneStep,
                      VolumeSize roi, const s32* kernel, VolumeSize ks, VolumePoint anchor, int divisor, u8* buf) {
    const LayV lay{reinterpret_cast<const char*>(src), srcPlaneStep, reinterpret_cast<char*>(dst), dstPlaneStep};
    run(lay, srcStep, dstStep, roi, kernel, ks, anchor, divisor, buf);
}

void filter_pv_checked(const s16* const* src, int srcStep, s16* const* dst, int dstStep, VolumeSize roi,
                       const s32* kernel, VolumeSize ks, VolumePoint anchor, int divisor, u8* buf) {
    const LayPV lay{src, dst};
    run(lay, srcStep, dstStep, roi, kernel, ks, anchor, divisor, buf);
}

}  // namespace zot::vol
