// The vector rows of the volume remap, sixteen voxels a step, and the tap access they share with
// the volume affine warp. Each voxel follows the scalar row function of its method exactly: the
// same inside test, integer parts, fractions, taps, fused steps and rounding; lanes outside the
// region or beyond the row's end are neither read nor written (gathers and stores under masks;
// the warp's eight-lane trilinear 32f steps let them repeat a read lane's loads instead).
//
// Taps are gathered as 32-bit words at 32-bit byte offsets from the lowest byte the region can
// reach (its bounds widened by the one voxel the trilinear base can step back), so the layout is
// taken only when that reach spans fewer than 2^31 bytes; otherwise the scalar rows run. A word
// for an 8u or 16u voxel starts at the voxel's column, or at the last column where a whole word
// still lies within the row (width - 4 for 8u, width - 2 for 16u), and the voxel is shifted out
// of it, so no byte beyond a row is read; a source narrower than one word keeps the scalar rows.
// The two columns of a trilinear pair lie in one word for 8u and 16u and in one 64-bit element
// for 32f; the four columns of an interior tricubic row in one word (8u), two words (16u) or two
// 64-bit elements (32f). The tricubic rows take the voxels at an edge of the region on some axis
// from the scalar voxel function, lane by lane.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "simd/lanes.h"
#include "simd/rules.h"
#include "volume/remap/cubic.h"

namespace zot::vremap::vec {

constexpr int kStep = 16;

// Voxels per 32-bit word.
template <class T>
constexpr int kPerWord = int(4 / sizeof(T));

// The byte offsets of a block source's voxels from its lowest reached byte.
template <class T>
struct Reach {
    const char* base = nullptr;  // the lowest byte a tap reads
    __m512i plane, row;          // signed byte steps
    __m512i cRef, bRef, aRef;    // the plane, row and word column `base` stands for
    __m512i aLast;               // the last column a word may start at
    Block<T> block{};            // the source, for voxels the scalar rule computes
    bool ok = false;
};

// The reach of the region b of a block source of width w, or !ok when the vector rows cannot
// address it in 32 bits.
template <class T>
inline Reach<T> reach(const Block<T>& s, const Box& b, s32 w) {
    Reach<T> r;
    constexpr s64 K = kPerWord<T>, E = sizeof(T);
    if (w < K) return r;
    const s64 cLo = std::max(b.zMin - 1, 0), cHi = b.zMax;
    const s64 bLo = std::max(b.yMin - 1, 0), bHi = b.yMax;
    const s64 aLo = std::min<s64>(std::max(b.xMin - 1, 0), w - K);
    // The end (exclusive) of the words read: a word from the last column, a 32f pair from the
    // column before it (or from 0 on a region one voxel thick there).
    const s64 aEnd = std::min<s64>(s64(b.xMax) + std::max<s64>(K, 2), w);
    const s64 rowB = s.rowStep * E, planeB = s.planeStep;
    if (!fits31(rowB < 0 ? -rowB : rowB) || !fits31(planeB < 0 ? -planeB : planeB)) return r;
    const s64 span = (planeB < 0 ? -planeB : planeB) * (cHi - cLo) +
                     (rowB < 0 ? -rowB : rowB) * (bHi - bLo) + (aEnd - aLo) * E;
    if (!fits31(span)) return r;
    const s64 cRef = planeB >= 0 ? cLo : cHi, bRef = rowB >= 0 ? bLo : bHi;
    r.base = reinterpret_cast<const char*>(s.plane(cRef) + (bRef * s.rowStep + aLo));
    r.plane = _mm512_set1_epi32(s32(planeB));
    r.row = _mm512_set1_epi32(s32(rowB));
    r.cRef = _mm512_set1_epi32(s32(cRef));
    r.bRef = _mm512_set1_epi32(s32(bRef));
    r.aRef = _mm512_set1_epi32(s32(aLo));
    r.aLast = _mm512_set1_epi32(s32(w - K));
    r.block = s;
    r.ok = true;
    return r;
}

// The offset of the start of row b of plane c.
template <class T>
inline __m512i row_offset(const Reach<T>& r, __m512i b, __m512i c) {
    return _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(c, r.cRef), r.plane),
                            _mm512_mullo_epi32(_mm512_sub_epi32(b, r.bRef), r.row));
}

// The word column for column a, and the byte offset of that word within its row.
template <class T>
inline __m512i word_column(const Reach<T>& r, __m512i a) {
    if constexpr (sizeof(T) == 4) return a;
    else return _mm512_min_epi32(a, r.aLast);
}
template <class T>
inline __m512i column_offset(const Reach<T>& r, __m512i s) {
    const __m512i d = _mm512_sub_epi32(s, r.aRef);
    return sizeof(T) == 1 ? d : _mm512_slli_epi32(d, sizeof(T) == 2 ? 1 : 2);
}

inline __m512i gather(const char* base, __mmask16 m, __m512i off) {
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, off, base, 1);
}

// The voxel of T at bit offset sh of word w, as single precision.
template <class T>
inline __m512 voxel(__m512i w, __m512i sh) {
    if constexpr (std::is_same_v<T, f32>) {
        return _mm512_castsi512_ps(w);
    } else {
        const __m512i lo = _mm512_set1_epi32(sizeof(T) == 1 ? 0xFF : 0xFFFF);
        return _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srlv_epi32(w, sh), lo));
    }
}

// The bit offset of column a within the word that starts at column s.
template <class T>
inline __m512i bit_shift(__m512i a, __m512i s) {
    return _mm512_slli_epi32(_mm512_sub_epi32(a, s), sizeof(T) == 1 ? 3 : 4);
}

// One voxel per lane at (a, b, c).
template <class T>
inline __m512 tap(const Reach<T>& r, __mmask16 m, __m512i a, __m512i b, __m512i c) {
    const __m512i s = word_column(r, a);
    const __m512i w = gather(r.base, m, _mm512_add_epi32(row_offset(r, b, c), column_offset(r, s)));
    return voxel<T>(w, bit_shift<T>(a, s));
}

// The two voxels at columns a0 and a1 (a1 = a0 + 1, or a0 on a region one voxel thick at 0) of
// the row starting at offset o.
template <class T>
inline void pair(const Reach<T>& r, __mmask16 m, __m512i o, __m512i a0, __m512i a1, __m512& v0,
                 __m512& v1) {
    if constexpr (std::is_same_v<T, f32>) {
        // Both voxels of a lane in one 64-bit element (the source is two columns wide or more),
        // then the even and odd words apart; a1 = a0 takes the first word twice.
        const __m512i off = _mm512_add_epi32(o, column_offset(r, a0));
#ifdef ZOT_EMULATED_AVX512
        // The portable build: four elements a gather in 256-bit registers, the words apart by
        // in-lane shuffles and a cross-lane order (its 512-bit word permutes go lane by lane).
        __m256 e[2], d[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i sel = zot_emu::lane_mask<f32>(m >> (8 * h));
            const __m256i ix = zot_emu::half<__m256i>(off, h);
            const __m256i z = _mm256_setzero_si256();
            const auto base = reinterpret_cast<const long long*>(r.base);
            const __m256i g0 = _mm256_mask_i32gather_epi64(z, base, _mm256_castsi256_si128(ix),
                                                           _mm256_cvtepi32_epi64(_mm256_castsi256_si128(sel)), 1);
            const __m256i g1 = _mm256_mask_i32gather_epi64(z, base, _mm256_extracti128_si256(ix, 1),
                                                           _mm256_cvtepi32_epi64(_mm256_extracti128_si256(sel, 1)), 1);
            const __m256 f0 = _mm256_castsi256_ps(g0), f1 = _mm256_castsi256_ps(g1);
            e[h] = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(f0, f1, 0x88)), 0xD8));
            const __m256 od = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(f0, f1, 0xDD)), 0xD8));
            const __m256i same = _mm256_cmpeq_epi32(zot_emu::half<__m256i>(a0, h), zot_emu::half<__m256i>(a1, h));
            d[h] = _mm256_blendv_ps(od, e[h], _mm256_castsi256_ps(same));
        }
        v0 = zot_emu::join<__m512>(e[0], e[1]);
        v1 = zot_emu::join<__m512>(d[0], d[1]);
        return;
#endif
        const __m512i z = _mm512_setzero_si512();
        const __m512i q0 = _mm512_mask_i32gather_epi64(z, __mmask8(m), _mm512_castsi512_si256(off), r.base, 1);
        const __m512i q1 = _mm512_mask_i32gather_epi64(z, __mmask8(m >> 8), _mm512_extracti64x4_epi64(off, 1),
                                                       r.base, 1);
        const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
        const __m512i w0 = _mm512_permutex2var_epi32(q0, even, q1);
        const __m512i w1 = _mm512_permutex2var_epi32(q0, odd, q1);
        v0 = _mm512_castsi512_ps(w0);
        v1 = _mm512_castsi512_ps(_mm512_mask_mov_epi32(w1, _mm512_cmpeq_epi32_mask(a0, a1), w0));
    } else {
        const __m512i s = word_column(r, a0);
        const __m512i w = gather(r.base, m, _mm512_add_epi32(o, column_offset(r, s)));
        v0 = voxel<T>(w, bit_shift<T>(a0, s));
        v1 = voxel<T>(w, bit_shift<T>(a1, s));
    }
}

// The integer parts i stepped back by one on the upper bound hi (the trilinear base).
inline __m512i step_back(__m512i i, __m512i hi) {
    return _mm512_mask_sub_epi32(i, _mm512_cmpeq_epi32_mask(i, hi), i, _mm512_set1_epi32(1));
}

// The fractions c - f32(i) of single-precision coordinates c with integer parts i.
inline __m512 fraction(__m512 c, __m512i i) { return _mm512_sub_ps(c, _mm512_cvtepi32_ps(i)); }

// The eight taps of a trilinear voxel at base (i, j, k): v[c][r][a] at plane k + c, row j + r,
// column i + a, a stepped-back base of -1 read at 0.
template <class T>
inline void trilinear_taps(const Reach<T>& r, __mmask16 m, __m512i i, __m512i j, __m512i k,
                           __m512 v[2][2][2]) {
    const __m512i one = _mm512_set1_epi32(1), zero = _mm512_setzero_si512();
    const __m512i a0 = _mm512_max_epi32(i, zero), a1 = _mm512_add_epi32(i, one);
    const __m512i b0 = _mm512_max_epi32(j, zero), b1 = _mm512_add_epi32(j, one);
    const __m512i c0 = _mm512_max_epi32(k, zero), c1 = _mm512_add_epi32(k, one);
    for (int c = 0; c < 2; ++c)
        for (int w = 0; w < 2; ++w)
            pair<T>(r, m, row_offset(r, w ? b1 : b0, c ? c1 : c0), a0, a1, v[c][w][0], v[c][w][1]);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's eight-lane form of trilinear_taps for 32f sources, on 256-bit registers:
// the lanes whose 32-bit element of sel is all ones are read. Each pair is two four-element
// 64-bit gathers, of lanes 0, 1, 4, 5 and of lanes 2, 3, 6, 7, so that one in-lane shuffle each
// puts the first and the second words in lane order; a1 = a0 takes the first word twice.
// `Partial`: a step with some lanes not read takes the scalar loads too (below).
template <bool Partial = false>
inline void trilinear_taps8(const Reach<f32>& r, __m256i sel, __m256i i, __m256i j, __m256i k,
                            __m256 v[2][2][2]) {
    auto lo = [](const __m512i& q) { return zot_emu::half<__m256i>(q, 0); };
    const __m256i one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
    const __m256i a0 = _mm256_max_epi32(i, zero);
    const __m256i b[2] = {_mm256_max_epi32(j, zero), _mm256_add_epi32(j, one)};
    const __m256i c[2] = {_mm256_max_epi32(k, zero), _mm256_add_epi32(k, one)};
    const __m256 same = _mm256_castsi256_ps(_mm256_cmpeq_epi32(a0, _mm256_add_epi32(i, one)));
    const __m256i col = _mm256_slli_epi32(_mm256_sub_epi32(a0, lo(r.aRef)), 2);
    const __m256i sp = _mm256_permute4x64_epi64(sel, 0xD8);
    const __m256i m0 = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(sp));
    const __m256i m1 = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(sp, 1));
    const auto base = reinterpret_cast<const long long*>(r.base);
    // Every lane read and no axis at its lower edge (no integer part below 0): the taps of lane
    // l lie at o_l, o_l + row, o_l + plane and o_l + row + plane from the base, o_l its first
    // offset (each offset lies within the reach's 31-bit span, so the 64-bit sums are the 32-bit
    // ones), read by scalar loads into the gathers' lane order (the gathers took most of a step).
    // With `Partial`, a step whose lanes read (at least one) are at no lower edge goes the same
    // way: the lanes not read take the offset of the first lane read, so they load only what it
    // loads; their sums are never stored, and the caller puts the status flags back.
    const unsigned read = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(sel)));
    const __m256i ijk = _mm256_or_si256(_mm256_or_si256(i, j), k);
    if (Partial ? read && _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(ijk, sel))) == 0
                : read == 0xFF && _mm256_movemask_ps(_mm256_castsi256_ps(ijk)) == 0) {
        __m256i o = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(k, lo(r.cRef)), lo(r.plane)),
                             _mm256_mullo_epi32(_mm256_sub_epi32(j, lo(r.bRef)), lo(r.row))),
            col);
        if (Partial && read != 0xFF) {
            const __m256i first = _mm256_set1_epi32(__builtin_ctz(read));
            o = _mm256_permutevar8x32_epi32(o, _mm256_blendv_epi8(first, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), sel));
        }
        alignas(32) s32 ol[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(ol), o);
        const s64 rowB = _mm_cvtsi128_si32(_mm512_castsi512_si128(r.row)), planeB = _mm_cvtsi128_si32(_mm512_castsi512_si128(r.plane));
        for (int q = 0; q < 2; ++q)
            for (int w = 0; w < 2; ++w) {
                const char* b = r.base + q * planeB + w * rowB;
                auto two = [&](int l0, int l1) __attribute__((always_inline)) {
                    return _mm_castps_si128(_mm_loadh_pi(
                        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + ol[l0]))),
                        reinterpret_cast<const __m64*>(b + ol[l1])));
                };
                const __m256 g0 = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(two(0, 1)), two(4, 5), 1));
                const __m256 g1 = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(two(2, 3)), two(6, 7), 1));
                v[q][w][0] = _mm256_shuffle_ps(g0, g1, 0x88);
                v[q][w][1] = _mm256_shuffle_ps(g0, g1, 0xDD);
            }
        return;
    }
    for (int q = 0; q < 2; ++q) {
        const __m256i pc = _mm256_mullo_epi32(_mm256_sub_epi32(c[q], lo(r.cRef)), lo(r.plane));
        for (int w = 0; w < 2; ++w) {
            const __m256i o = _mm256_add_epi32(pc, _mm256_mullo_epi32(_mm256_sub_epi32(b[w], lo(r.bRef)), lo(r.row)));
            const __m256i off = _mm256_permute4x64_epi64(_mm256_add_epi32(o, col), 0xD8);
            const __m256 g0 = _mm256_castsi256_ps(_mm256_mask_i32gather_epi64(zero, base, _mm256_castsi256_si128(off), m0, 1));
            const __m256 g1 = _mm256_castsi256_ps(_mm256_mask_i32gather_epi64(zero, base, _mm256_extracti128_si256(off, 1), m1, 1));
            v[q][w][0] = _mm256_shuffle_ps(g0, g1, 0x88);
            v[q][w][1] = _mm256_blendv_ps(_mm256_shuffle_ps(g0, g1, 0xDD), v[q][w][0], same);
        }
    }
}

// Stores the two eight-lane halves of a sixteen-voxel step at o: half h's lanes whose bit is set
// in in[h] (all eight by one plain store, none by no store at all).
__attribute__((always_inline)) inline void store_halves8(f32* o, const __m256 res[2], const unsigned in[2]) {
    for (int h = 0; h < 2; ++h) {
        if (in[h] == 0xFF) {
            _mm256_storeu_ps(o + 8 * h, res[h]);
        } else if (in[h]) {
            const __m256i sel = zot_emu::lane_mask<f32>(in[h]);
            _mm256_maskstore_ps(o + 8 * h, sel, res[h]);
        }
    }
}
#endif

// Stores the lanes of m of a single-precision result rounded in the current mode and saturated
// (8u, 16u), or as it is (32f).
template <class T>
inline void store_round(T* p, __mmask16 m, __m512 v) {
    if constexpr (std::is_same_v<T, f32>) store<f32>(p, m, v);
    else store<T>(p, m, narrow_sat<T, 32>(_mm512_cvtps_epi32(v)));
}

// Stores the lanes of m of the voxels gathered as words w (bit offsets sh), bit for bit.
template <class T>
inline void store_voxels(T* p, __mmask16 m, __m512i w, __m512i sh) {
    if constexpr (std::is_same_v<T, f32>) store<f32>(p, m, _mm512_castsi512_ps(w));
    else if constexpr (sizeof(T) == 1) store<T>(p, m, _mm512_cvtepi32_epi8(_mm512_srlv_epi32(w, sh)));
    else store<T>(p, m, _mm512_cvtepi32_epi16(_mm512_srlv_epi32(w, sh)));
}

// The voxels at the integer positions (a, b, c), copied to p under m.
template <class T>
inline void copy_voxels(const Reach<T>& r, T* p, __mmask16 m, __m512i a, __m512i b, __m512i c) {
    const __m512i s = word_column(r, a);
    const __m512i w = gather(r.base, m, _mm512_add_epi32(row_offset(r, b, c), column_offset(r, s)));
    store_voxels<T>(p, m, w, bit_shift<T>(a, s));
}

// --- Tricubic ----------------------------------------------------------------------------------
// Lanes whose taps are interior on all three axes (integer part n with 1 <= n <= M - 2 on each,
// M the region's upper bound) by the vector rule; every other lane inside the region (an edge
// on some axis, or a coordinate that is not a number) by the scalar voxel function.

// The four weights of an axis for the fractions f, as sample::table_weights<K> forms them.
template <Kernel K>
inline void cubic_weights(__m512 f, __m512 w[4]) {
    const f32* T = sample::kCubicTable<K>.data();
    const __m512 two = _mm512_set1_ps(2.0f), hundred = _mm512_set1_ps(100.0f);
    for (int j = 0; j < 4; ++j) {
        __m512 d = _mm512_abs_ps(_mm512_sub_ps(_mm512_set1_ps(f32(j - 1)), f));
        d = _mm512_mask_mov_ps(d, _mm512_cmp_ps_mask(d, two, _CMP_NLT_UQ), two);
        const __m512i m = _mm512_cvttps_epi32(_mm512_mul_ps(hundred, d));  // 0 .. 200
        const __m512 r = _mm512_fmsub_ps(hundred, d, _mm512_cvtepi32_ps(m));
        const __m512 t0 = _mm512_i32gather_ps(m, T, 4);
        const __m512 t1 = _mm512_i32gather_ps(_mm512_add_epi32(m, _mm512_set1_epi32(1)), T, 4);
        w[j] = _mm512_fmadd_ps(_mm512_sub_ps(t1, t0), r, t0);
    }
}

// The four voxels at columns n - 1 .. n + 2 of the row at offset o (interior lanes: the four
// lie within the row).
template <class T>
inline void cubic_taps(const Reach<T>& r, __mmask16 m, __m512i o, __m512i n, __m512 v[4]) {
    const __m512i off = _mm512_add_epi32(o, column_offset(r, _mm512_sub_epi32(n, _mm512_set1_epi32(1))));
    if constexpr (std::is_same_v<T, f32>) {
        const __m512i z = _mm512_setzero_si512();
        const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
        for (int h = 0; h < 2; ++h) {
            const __m512i oh = _mm512_add_epi32(off, _mm512_set1_epi32(8 * h));
            const __m512i q0 = _mm512_mask_i32gather_epi64(z, __mmask8(m), _mm512_castsi512_si256(oh), r.base, 1);
            const __m512i q1 = _mm512_mask_i32gather_epi64(z, __mmask8(m >> 8), _mm512_extracti64x4_epi64(oh, 1),
                                                           r.base, 1);
            v[2 * h] = _mm512_castsi512_ps(_mm512_permutex2var_epi32(q0, even, q1));
            v[2 * h + 1] = _mm512_castsi512_ps(_mm512_permutex2var_epi32(q0, odd, q1));
        }
    } else if constexpr (sizeof(T) == 1) {
        const __m512i w = gather(r.base, m, off);
        for (int a = 0; a < 4; ++a) v[a] = voxel<T>(w, _mm512_set1_epi32(8 * a));
    } else {
        for (int h = 0; h < 2; ++h) {
            const __m512i w = gather(r.base, m, _mm512_add_epi32(off, _mm512_set1_epi32(4 * h)));
            v[2 * h] = voxel<T>(w, _mm512_setzero_si512());
            v[2 * h + 1] = voxel<T>(w, _mm512_set1_epi32(16));
        }
    }
}

// The voxels of the lanes of m (inside the region) at integer parts (i, j, k) and fractions
// (fx, fy, fz), stored to p.
template <class T, Kernel K>
inline void cubic_voxels(const Reach<T>& r, const Box& b, T* p, __mmask16 m, __m512i i, __m512i j,
                         __m512i k, __m512 fx, __m512 fy, __m512 fz) {
    const __m512i zero = _mm512_setzero_si512();
    auto interior = [&](__mmask16 q, __m512i n, s32 M) {
        q = _mm512_mask_cmpgt_epi32_mask(q, n, zero);
        return _mm512_mask_cmplt_epi32_mask(q, n, _mm512_set1_epi32(M - 1));
    };
    const __mmask16 in = interior(interior(interior(m, i, b.xMax), j, b.yMax), k, b.zMax);
    if (in) {
        __m512 wx[4], wy[4], wz[4];
        cubic_weights<K>(fx, wx);
        cubic_weights<K>(fy, wy);
        cubic_weights<K>(fz, wz);
        __m512 S[4];
        for (int c = 0; c < 4; ++c) {
            const __m512i pc = _mm512_add_epi32(k, _mm512_set1_epi32(c - 1));
            __m512 R[4];
            for (int q = 0; q < 4; ++q) {
                __m512 v[4];
                cubic_taps<T>(r, in, row_offset(r, _mm512_add_epi32(j, _mm512_set1_epi32(q - 1)), pc), i, v);
                const __m512 p0 = _mm512_mul_ps(wx[0], v[0]), p1 = _mm512_mul_ps(wx[1], v[1]);
                const __m512 p2 = _mm512_mul_ps(wx[2], v[2]), p3 = _mm512_mul_ps(wx[3], v[3]);
                R[q] = _mm512_add_ps(_mm512_add_ps(p0, p1), _mm512_add_ps(p2, p3));
            }
            const __m512 q0 = _mm512_mul_ps(wy[0], R[0]), q1 = _mm512_mul_ps(wy[1], R[1]);
            const __m512 q2 = _mm512_mul_ps(wy[2], R[2]), q3 = _mm512_mul_ps(wy[3], R[3]);
            S[c] = _mm512_add_ps(_mm512_add_ps(q0, q1), _mm512_add_ps(q2, q3));
        }
        store_round<T>(p, in, _mm512_add_ps(_mm512_fmadd_ps(S[0], wz[0], _mm512_mul_ps(wz[2], S[2])),
                                            _mm512_fmadd_ps(S[1], wz[1], _mm512_mul_ps(wz[3], S[3]))));
    }
    if (const __mmask16 edge = m & ~in) {
        alignas(64) s32 I[3][16];
        alignas(64) f32 F[3][16];
        _mm512_store_si512(I[0], i), _mm512_store_si512(I[1], j), _mm512_store_si512(I[2], k);
        _mm512_store_ps(F[0], fx), _mm512_store_ps(F[1], fy), _mm512_store_ps(F[2], fz);
        for (unsigned e = edge; e; e &= e - 1) {
            const int l = int(_tzcnt_u32(e));
            cubic_at<T, K>(r.block, b, I[0][l], I[1][l], I[2][l], F[0][l], F[1][l], F[2][l], p + l);
        }
    }
}

// The block layout of a plane-pointer source whose planes lie at one byte step from each other
// (plane for plane the same voxels); false when they do not.
template <class T>
bool as_block(const Planes<T>& s, s64 depth, Block<T>* b) {
    auto gap = [&](s64 c) {
        return s64(u64(reinterpret_cast<std::uintptr_t>(s.planes[c])) -
                   u64(reinterpret_cast<std::uintptr_t>(s.planes[c - 1])));
    };
    const s64 ps = depth > 1 ? gap(1) : 0;
    for (s64 c = 2; c < depth; ++c)
        if (gap(c) != ps) return false;
    *b = Block<T>{s.planes[0], ps, s.rowStep};
    return true;
}

// --- Remap rows ---------------------------------------------------------------------------------

// The box's bounds in single precision, and its upper bounds as integers.
struct Bounds {
    __m512 lo[3], hi[3];
    __m512i top[3];
    explicit Bounds(const Box& b) {
        const s32 l[3] = {b.xMin, b.yMin, b.zMin}, h[3] = {b.xMax, b.yMax, b.zMax};
        for (int a = 0; a < 3; ++a) {
            lo[a] = _mm512_set1_ps(f32(l[a]));
            hi[a] = _mm512_set1_ps(f32(h[a]));
            top[a] = _mm512_set1_epi32(h[a]);
        }
    }
};

// The lanes of m whose three coordinates lie within the box: a coordinate that is not a number
// is outside, or inside with `NanIn` (the tricubic rows).
template <bool NanIn>
inline __mmask16 inside_mask(__mmask16 m, const __m512 (&v)[3], const Bounds& b) {
    constexpr int ge = NanIn ? _CMP_NLT_UQ : _CMP_GE_OQ, le = NanIn ? _CMP_NGT_UQ : _CMP_LE_OQ;
    for (int a = 0; a < 3; ++a) {
        m = _mm512_mask_cmp_ps_mask(m, v[a], b.lo[a], ge);
        m = _mm512_mask_cmp_ps_mask(m, v[a], b.hi[a], le);
    }
    return m;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's trilinear 32f rows: sixteen voxels a step as row() takes them, each half
// of eight lanes on 256-bit registers by the inside test, integer parts, fractions, taps and sums
// of row(); both halves are formed before either is stored.
inline void linear_row8(const Reach<f32>& r, f32* dst, const Box& box, s32 width, const f32* xs,
                        const f32* ys, const f32* zs) {
    const Bounds b(box);
    const __m256 one = _mm256_set1_ps(1.0f);
    const f32* map[3] = {xs, ys, zs};
    for (s64 i = 0; i < width; i += kStep) {
        unsigned in[2] = {0, 0};
        __m256 res[2];
        for (int h = 0; h < 2; ++h) {
            const s64 at = i + 8 * h, n = width - at;
            if (n <= 0) break;
            const unsigned t = unsigned(first_n<8>(n));
            const __m256i tv = zot_emu::lane_mask<f32>(t);
            __m256 v[3];
            __m256 ok = _mm256_castsi256_ps(tv);
            for (int a = 0; a < 3; ++a) {
                v[a] = n >= 8 ? _mm256_loadu_ps(map[a] + at) : _mm256_maskload_ps(map[a] + at, tv);
                ok = _mm256_and_ps(ok, _mm256_cmp_ps(v[a], zot_emu::half<__m256>(b.lo[a], 0), _CMP_GE_OQ));
                ok = _mm256_and_ps(ok, _mm256_cmp_ps(v[a], zot_emu::half<__m256>(b.hi[a], 0), _CMP_LE_OQ));
            }
            in[h] = unsigned(_mm256_movemask_ps(ok));
            if (!in[h]) continue;
            __m256i ix[3];
            __m256 f[3], g[3];
            for (int a = 0; a < 3; ++a) {
                const __m256i q = _mm256_cvttps_epi32(v[a]);
                ix[a] = _mm256_add_epi32(q, _mm256_cmpeq_epi32(q, zot_emu::half<__m256i>(b.top[a], 0)));
                f[a] = _mm256_sub_ps(v[a], _mm256_cvtepi32_ps(ix[a]));
                g[a] = _mm256_sub_ps(one, f[a]);
            }
            __m256 q[2][2][2];
            trilinear_taps8(r, _mm256_castps_si256(ok), ix[0], ix[1], ix[2], q);
            __m256 P[2];
            for (int k = 0; k < 2; ++k) {
                const __m256 p = _mm256_mul_ps(g[1], q[k][0][0]);
                const __m256 d = _mm256_fmsub_ps(g[1], q[k][0][1], p);
                const __m256 u = _mm256_fmadd_ps(f[0], q[k][1][1], _mm256_mul_ps(g[0], q[k][1][0]));
                const __m256 sm = _mm256_add_ps(p, _mm256_mul_ps(u, f[1]));
                P[k] = _mm256_fmadd_ps(f[0], d, sm);
            }
            res[h] = _mm256_add_ps(_mm256_mul_ps(g[2], P[0]), _mm256_mul_ps(f[2], P[1]));
        }
        store_halves8(dst + i, res, in);
    }
}
#endif

// One destination row of the method K, sixteen voxels a step.
template <class T, Kernel K>
void row(const Reach<T>& r, T* dst, const Box& box, s32 width, const f32* xs, const f32* ys, const f32* zs) {
#ifdef ZOT_EMULATED_AVX512
    if constexpr (K == Kernel::Linear && std::is_same_v<T, f32>) return linear_row8(r, dst, box, width, xs, ys, zs);
#endif
    const Bounds b(box);
    const __m512 one = _mm512_set1_ps(1.0f);
    for (s64 i = 0; i < width; i += kStep) {
        const __mmask16 t = first_n<16>(width - i);
        const __m512 v[3] = {load<f32>(xs + i, t), load<f32>(ys + i, t), load<f32>(zs + i, t)};
        const __mmask16 m = inside_mask<K != Kernel::Nearest && K != Kernel::Linear>(t, v, b);
        if (!m) continue;
        if constexpr (K == Kernel::Nearest) {
            copy_voxels<T>(r, dst + i, m, _mm512_cvtps_epi32(v[0]), _mm512_cvtps_epi32(v[1]),
                           _mm512_cvtps_epi32(v[2]));
        } else if constexpr (K == Kernel::Linear) {
            const __m512i ix = step_back(_mm512_cvttps_epi32(v[0]), b.top[0]),
                          iy = step_back(_mm512_cvttps_epi32(v[1]), b.top[1]),
                          iz = step_back(_mm512_cvttps_epi32(v[2]), b.top[2]);
            const __m512 fx = fraction(v[0], ix), fy = fraction(v[1], iy), fz = fraction(v[2], iz);
            const __m512 gx = _mm512_sub_ps(one, fx), gy = _mm512_sub_ps(one, fy), gz = _mm512_sub_ps(one, fz);
            __m512 q[2][2][2];
            trilinear_taps<T>(r, m, ix, iy, iz, q);
            __m512 P[2];
            for (int k = 0; k < 2; ++k) {
                const __m512 p = _mm512_mul_ps(gy, q[k][0][0]);
                const __m512 d = _mm512_fmsub_ps(gy, q[k][0][1], p);
                const __m512 u = _mm512_fmadd_ps(fx, q[k][1][1], _mm512_mul_ps(gx, q[k][1][0]));
                const __m512 s = _mm512_add_ps(p, _mm512_mul_ps(u, fy));
                P[k] = _mm512_fmadd_ps(fx, d, s);
            }
            store_round<T>(dst + i, m, _mm512_add_ps(_mm512_mul_ps(gz, P[0]), _mm512_mul_ps(fz, P[1])));
        } else {
            const __m512i ix = _mm512_cvttps_epi32(v[0]), iy = _mm512_cvttps_epi32(v[1]),
                          iz = _mm512_cvttps_epi32(v[2]);
            cubic_voxels<T, K>(r, box, dst + i, m, ix, iy, iz, fraction(v[0], ix), fraction(v[1], iy),
                               fraction(v[2], iz));
        }
    }
}

template <class T>
using RowFn = void (*)(const Reach<T>&, T*, const Box&, s32, const f32*, const f32*, const f32*);

template <class T>
inline RowFn<T> row_fn(int code) {
    return method_row(code, [](auto k) -> RowFn<T> { return &row<T, decltype(k)::value>; });
}

}  // namespace zot::vremap::vec
