// The bilateral filter: each output is the weighted mean of the source pixels in the disc
// dx^2 + dy^2 <= r^2 around it, a neighbour's weight the product of a space weight (a Gaussian of
// its offset) and a value weight (a Gaussian of its difference from the centre; three channels:
// the sum of the absolute channel differences). The specification holds the parameters and the
// weight tables; the region runs on the shared bordered-filter driver, the kernel chosen by
// (element type, channels, radius class: 1, 2, 3 and above).
//
// One arithmetic for every pixel: a pixel's value does not depend on the block, band or strip it
// falls in, on the region's width, on its column or on the 32- or 64-bit entry. Each kernel is
// one formula with fixed orders of fused multiply-adds (below, per kernel), the 8u quotient
// converted in the caller's rounding mode (ties to even by default), the low eight bits stored.
// The centre weighs exactly 1 in every kernel, and a quotient that is not finite (all weights
// zero but the centre's cannot give one; weights that overflow can) gives the centre's value.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "simd/access.h"
#include "filter/driver/bordered.h"
#include "image/engine/entry_frames.h"
#include "vector/elementary/elementary.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "vector/vecmath/vecmath.h"
#include "zotip/filter_adaptive.h"
#include "zotip/types.h"

namespace zot::bilat {

using filt::FilterLayout;
using filt::Geometry;
using Any32f = Any<f32>;

constexpr u32 kId = 0x4B61738D;
constexpr s32 kKind = 100;
constexpr s32 kDistance = 2;
constexpr f32 kCut = -25.0f;        // an exponent at or below gives the weight 0
constexpr f32 kTableCut = 1.0e-10f;  // the 8u value table is 0 from its first entry below

inline s64 up32(s64 v) { return (v + 31) & ~s64(31); }

// --- Sizes -------------------------------------------------------------------------------------

// Space-weight slots reserved for a radius: 1, 3, or the whole square window.
inline __int128 slots(s64 r) { return r == 1 ? 1 : r == 2 ? 3 : __int128(2 * r + 1) * (2 * r + 1); }

// Specification bytes: header (40, or 48 in the 64-bit form), then the tables.
inline __int128 spec_bytes(s64 r, int dt, s64 ch, bool wide) {
    const __int128 tab = dt == DataType8u ? 256 * __int128(ch) + slots(r) : slots(r) + 1;
    return (wide ? 48 : 40) + 4 * tab;
}

// Work-buffer bytes (the strip area and the strips' results of the tile path, or the bordered
// copy of the whole region; 32f radius 1 and 2 add a scratch area).
inline __int128 buffer_bytes(s64 w, s64 h, s64 r, int dt, s64 ch) {
    using W = __int128;
    // A side below 1 takes none (the checks refuse it before this size counts).
    if (w < 1 || h < 1) return 0;
    // A side beyond 2^40 needs more than 31 bits whatever the radius (and keeps the products
    // below within 128 bits).
    if (w > (s64(1) << 40) || h > (s64(1) << 40)) return W(1) << 64;
    const W bpp = W(ch) * (dt == DataType8u ? 1 : 4);
    const W E = (dt == DataType32f && r < 3) ? ((8 * W(w) + 70) & ~W(63)) : 0;
    const auto u = [](W v) { return (v + 31) & ~W(31); };
    if (2 * W(r) + 1 <= w && 2 * W(r) + 1 <= h)
        return E + u(3 * W(r) * (W(std::max(w, h)) + 2 * r) * bpp) + 2 * u(W(w) * r * bpp) +
               2 * u(W(h) * r * bpp);
    return E + u((W(w) + 2 * r) * (W(h) + 2 * r) * bpp);
}

// --- Specification -----------------------------------------------------------------------------

// The header fields found in a block: the structure starts at the block plus its first byte.
struct Header {
    u64 word0, word8;  // id and kind; data type << 32 and distance method
    s64 channels, radius;
    const u8* tables;
};

// The offset in the first byte is 1 to 8 in a block an initialiser wrote; for any other value the
// header reads as no specification's.
template <bool Wide>
inline Header read_header(const void* spec) {
    const u8* block = static_cast<const u8*>(spec);
    Header h;
    if (block[0] < 1 || block[0] > 8) {
        h.word0 = h.word8 = 0;
        h.channels = h.radius = 0;
        h.tables = nullptr;
        return h;
    }
    const u8* s = block + block[0];
    std::memcpy(&h.word0, s, 8);
    std::memcpy(&h.word8, s + 8, 8);
    if (Wide) {
        std::memcpy(&h.channels, s + 16, 8);
        std::memcpy(&h.radius, s + 24, 8);
        h.tables = s + 40;
    } else {
        s32 c, r;
        std::memcpy(&c, s + 16, 4);
        std::memcpy(&r, s + 20, 4);
        h.channels = c;
        h.radius = r;
        h.tables = s + 32;
    }
    return h;
}

inline f32 weight(f32 t) { return t > kCut ? exp_one_f(t) : 0.0f; }

// The arguments of the queries and the initialisers: the pointers, the region (-6), the radius
// (-33), the filter kind and distance method (-9999, the Mode check), the data type (-12), the
// channels (-53) and, for the initialisers, the pSpec block and the buffer a request needs
// (-232), in the order Chk states them (the family table's).
template <class Chk>
inline StatusCode query_args(std::initializer_list<const void*> ptrs, s64 w, s64 h, s32 radius, s32 kind,
                             s32 dt, s32 ch, s32 method, std::initializer_list<s64> rows = {}) {
    engine::CheckArgsMany a;
    a.pointers = ptrs;
    a.sizes = {w, h};
    a.mask = radius >= 1;
    a.data_type = dt == DataType8u || dt == DataType32f;
    a.channels = ch == 1 || ch == 3;
    a.rows = rows;
    return Chk::run(a, [kind, method] {
        return kind != kKind || method != kDistance ? StatusUnsupportedMode : StatusOk;
    });
}

inline s64 clamp64(__int128 v) { return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : s64(v); }

// The sizes are written after the checks; one that does not fit in 31 bits is refused with 0
// written for it (and for the buffer when the pSpec block does not fit).
template <class Chk, class I, class Z>
inline StatusCode buffer_size(s32 kind, Z roi, s32 radius, s32 dt, s32 ch, s32 method, I* pSpec,
                              I* pBuf) {
    constexpr bool wide = sizeof(I) == 8;
    if (StatusCode st = query_args<Chk>({pSpec, pBuf}, roi.width, roi.height, radius, kind, dt, ch, method))
        return st;
    const __int128 sb = spec_bytes(radius, dt, ch, wide);
    if (sb > kMax31) return *pSpec = 0, *pBuf = 0, StatusSizeOverflow;
    *pSpec = I(sb);
    const __int128 bb = buffer_bytes(roi.width, roi.height, radius, dt, ch);
    if (bb > kMax31) return *pBuf = 0, StatusSizeOverflow;
    *pBuf = I(bb);
    return StatusOk;
}

// The space weights of a radius in the layout of its class: one (distance 1), three (squared
// distances 4, 2, 1), the disc order (rows dy = r .. -r, columns dx = -r .. r, the centre too) or
// for 32f three channels the quadrant order (the axis d = r .. 1, then each row dy = r - 1 .. 1
// from dx = xmax(dy) down to 1).
inline void space_weights(f32 cs, s64 r, bool quadrant, Any32f* out) {
    if (r == 1) {
        out[0] = weight(cs * 1.0f);
        return;
    }
    if (r == 2) {
        out[0] = weight(cs * 4.0f), out[1] = weight(cs * 2.0f), out[2] = weight(cs * 1.0f);
        return;
    }
    s64 k = 0;
    if (quadrant) {
        for (s64 d = r; d >= 1; --d) out[k++] = weight((cs * f32(d)) * f32(d));
        for (s64 dy = r - 1; dy >= 1; --dy) {
            s64 xm = r - 1;
            while (xm >= 1 && xm * xm + dy * dy > r * r) --xm;
            for (s64 dx = xm; dx >= 1; --dx) out[k++] = weight(cs * f32(dx * dx + dy * dy));
        }
        return;
    }
    for (s64 dy = r; dy >= -r; --dy)
        for (s64 dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r) out[k++] = weight(cs * f32(dx * dx + dy * dy));
}

// A request whose pSpec or buffer size the query refuses is refused (Row).
template <class Chk, class Z>
inline StatusCode init(s32 kind, Z roi, s32 radius, s32 dt, s32 ch, s32 method, f32 valSq,
                       f32 posSq, void* pSpec) {
    constexpr bool wide = sizeof(roi.width) == 8;
    if (StatusCode st = query_args<Chk>({pSpec}, roi.width, roi.height, radius, kind, dt, ch, method,
                                        {clamp64(spec_bytes(radius, dt, ch, wide)),
                                         clamp64(buffer_bytes(roi.width, roi.height, radius, dt, ch))}))
        return st;
    u8* block = static_cast<u8*>(pSpec);
    const u8 o = u8(8 - (reinterpret_cast<std::uintptr_t>(block) & 7));
    block[0] = o;
    u8* s = block + o;
    const u32 id = kId, none = 0;
    const s32 head[3] = {kKind, kDistance, dt};
    std::memcpy(s, &none, 4);  // the identifier is stamped when the tables are complete
    std::memcpy(s + 4, head, 12);
    u8* tab;
    if (wide) {
        const s64 c64 = ch, r64 = radius;
        std::memcpy(s + 16, &c64, 8);
        std::memcpy(s + 24, &r64, 8);
        std::memcpy(s + 32, &valSq, 4);
        std::memcpy(s + 36, &posSq, 4);
        tab = s + 40;
    } else {
        std::memcpy(s + 16, &ch, 4);
        std::memcpy(s + 20, &radius, 4);
        std::memcpy(s + 24, &valSq, 4);
        std::memcpy(s + 28, &posSq, 4);
        tab = s + 32;
    }
    Any32f* P = reinterpret_cast<Any32f*>(tab);
    const f32 cv = -1.0f / (valSq + valSq);
    const f32 cs = -1.0f / (posSq + posSq);
    if (dt == DataType32f) {
        P[0] = cv;
        space_weights(cs, radius, ch == 3 && radius >= 3, P + 1);
        std::memcpy(s, &id, 4);
        return StatusOk;
    }
    const int n = 256 * ch;
    int i = 0;
    for (; i < n; ++i) {
        const f32 e = weight(cv * f32(s64(i) * i));
        if (e < kTableCut) break;
        P[i] = e;
    }
    for (; i < n; ++i) P[i] = 0.0f;
    space_weights(cs, radius, false, P + n);
    if (radius == 1) {
        const f32 w1 = P[n];
        bool cut = false;
        for (int j = 0; j < n; ++j) {
            const f32 e = cut ? 0.0f : P[j] * w1;
            cut = cut || e < kTableCut;
            P[j] = cut ? 0.0f : e;
        }
    }
    std::memcpy(s, &id, 4);
    return StatusOk;
}

// --- Kernels -----------------------------------------------------------------------------------

// The non-finite quotient lanes take the centre.
#ifdef ZOT_EMULATED_AVX512
// The portable build: a lane whose exponent bits are all set (the lanes of the classes 0x99,
// NaN and infinite) found by one integer compare, in place of the emulated classification and
// its mask.
inline __m256 finite_or(__m256 q, __m256 c) {
    const __m256i expo = _mm256_set1_epi32(0x7F800000);
    return _mm256_blendv_ps(
        q, c, _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(q), expo), expo)));
}
inline __m512 finite_or(__m512 q, __m512 c) {
    return zot_emu::join<__m512>(finite_or(zot_emu::half<__m256>(q, 0), zot_emu::half<__m256>(c, 0)),
                                 finite_or(zot_emu::half<__m256>(q, 1), zot_emu::half<__m256>(c, 1)));
}
#else
inline __m512 finite_or(__m512 q, __m512 c) {
    return _mm512_mask_blend_ps(_mm512_fpclass_ps_mask(q, 0x99), q, c);
}
inline __m256 finite_or(__m256 q, __m256 c) {
    return _mm256_mask_blend_ps(_mm256_fpclass_ps_mask(q, 0x99), q, c);
}
#endif

// A table of 256 floats held in sixteen registers as two planes of 16-bit halves (low and high),
// read at the indices of two vectors at once: the indices narrowed to words (per 128-bit lane
// four of the first vector, then four of the second), each plane read by two-table word permutes
// (64 entries each) chosen by the index bits 6 and 7, and the halves joined again, which puts
// each vector's weights back in its own lane order. The same entries a gather would read. Cut:
// indices from 256 on read +0.
template <bool Cut>
struct Table256 {
#ifdef ZOT_EMULATED_AVX512
    // Without AVX-512 a two-table word permute is a long AVX2 sequence (eight of them a read):
    // the entries are gathered, eight at a time, at the indices the word narrowing gives (clamped
    // to 0 .. 65535, then their low 8 bits; Cut: +0 from 256 on).
    const float* t;
    explicit Table256(const float* p) : t(p) {}
    __m256 look(__m256i a) const {
        const __m256i zero = _mm256_setzero_si256(), pos = _mm256_max_epi32(a, zero);
        if constexpr (Cut) {
            const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(256), a);
            const __m256i w = _mm256_castps_si256(_mm256_i32gather_ps(t, _mm256_and_si256(pos, in), 4));
            return _mm256_castsi256_ps(_mm256_and_si256(w, in));
        } else {
            const __m256i i = _mm256_and_si256(_mm256_min_epi32(pos, _mm256_set1_epi32(65535)), _mm256_set1_epi32(255));
            return _mm256_i32gather_ps(t, i, 4);
        }
    }
    void operator()(__m512i a, __m512i b, __m512& ta, __m512& tb) const {
        ta = zot_emu::join<__m512>(look(zot_emu::half<__m256i>(a, 0)), look(zot_emu::half<__m256i>(a, 1)));
        tb = zot_emu::join<__m512>(look(zot_emu::half<__m256i>(b, 0)), look(zot_emu::half<__m256i>(b, 1)));
    }
    __m512 operator()(__m512i a) const {
        return zot_emu::join<__m512>(look(zot_emu::half<__m256i>(a, 0)), look(zot_emu::half<__m256i>(a, 1)));
    }
#else
    __m512i lo[4][2], hi[4][2];
    explicit Table256(const float* p) {
        for (int k = 0; k < 4; ++k)
            for (int h = 0; h < 2; ++h) {
                const float* q = p + 64 * k + 32 * h;
                const __m512i a = _mm512_loadu_si512(q), b = _mm512_loadu_si512(q + 16);
                lo[k][h] = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(a)),
                                              _mm512_cvtepi32_epi16(b), 1);
                hi[k][h] = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(_mm512_srli_epi32(a, 16))),
                                              _mm512_cvtepi32_epi16(_mm512_srli_epi32(b, 16)), 1);
            }
    }
    // The weights at the dword indices a and b (0 .. 65535).
    void operator()(__m512i a, __m512i b, __m512& ta, __m512& tb) const {
        const __m512i i = _mm512_packus_epi32(a, b);
        const __mmask32 b6 = _mm512_test_epi16_mask(i, _mm512_set1_epi16(64));
        const __mmask32 b7 = _mm512_test_epi16_mask(i, _mm512_set1_epi16(128));
        auto plane = [&](const __m512i (&t)[4][2]) {
            __m512i q[4];
            for (int k = 0; k < 4; ++k) q[k] = _mm512_permutex2var_epi16(t[k][0], i, t[k][1]);
            return _mm512_mask_blend_epi16(b7, _mm512_mask_blend_epi16(b6, q[0], q[1]),
                                           _mm512_mask_blend_epi16(b6, q[2], q[3]));
        };
        __m512i L = plane(lo), H = plane(hi);
        if (Cut) {
            const __mmask32 in = _mm512_cmplt_epu16_mask(i, _mm512_set1_epi16(256));
            L = _mm512_maskz_mov_epi16(in, L), H = _mm512_maskz_mov_epi16(in, H);
        }
        ta = _mm512_castsi512_ps(_mm512_unpacklo_epi16(L, H));
        tb = _mm512_castsi512_ps(_mm512_unpackhi_epi16(L, H));
    }
    __m512 operator()(__m512i a) const {
        __m512 ta, tb;
        (*this)(a, a, ta, tb);
        return ta;
    }
#endif
};

template <class T, int CH, int RC>
struct Kernel;

template <class T, int CH>
struct KernelBase {
    using Elem = T;
    static constexpr int C = CH;
    static constexpr bool A = false;
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::None;  // the destination must not overlap the source
    const u8* tables;                        // the specification's weight tables, any alignment
    int r;
    bool strips = false;  // the region runs on border strips (not on one bordered copy)

    static bool on_strips(ImageSize roi, const Geometry& g) { return roi.width > g.mw && roi.height > g.mh; }
    // The 32f scratch rows: one row of south weights ((8 W + 70) bytes rounded down to 64), or
    // five (20 W bytes, rounded up to 64) for radius 2 on strips, whose work buffer has the room.
    static s64 rows_bytes(bool five, ImageSize roi, const Geometry& g) {
        return five && on_strips(roi, g) ? (20 * s64(roi.width) + 63) & ~s64(63)
                                         : (8 * s64(roi.width) + 70) & ~s64(63);
    }

    f32 p(s64 i) const {
        f32 v;
        std::memcpy(&v, tables + 4 * i, 4);
        return v;
    }
    // The disc of radius rr in its order (rows dy = -rr .. rr, columns dx = -rr .. rr, the offsets
    // with dx^2 + dy^2 <= rr^2), the space weights from slot k on, one a position: centre() at the
    // centre (its slot skipped, it weighs 1), at(dy, dx, s) elsewhere.
    template <class Centre, class At>
    void disc(int rr, s64 k, Centre centre, At at) const {
        for (int dy = -rr; dy <= rr; ++dy)
            for (int dx = -rr; dx <= rr; ++dx) {
                if (s64(dx) * dx + s64(dy) * dy > s64(rr) * rr) continue;
                const f32 sk = p(k++);
                if (dx == 0 && dy == 0) centre();
                else at(dy, dx, sk);
            }
    }
    // The driver's areas: one strip at a time, or the bordered copy of a small region.
    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        const s64 W = roi.width, H = roi.height, r = g.ax, P = s64(CH) * s64(sizeof(T));
        FilterLayout l{};
        if (!on_strips(roi, g))
            l.savedBytes = (W + 2 * r) * (H + 2 * r) * P;
        else
            l.stripBytes = up32(3 * r * (std::max(W, H) + 2 * r) * P);
        return l;
    }
};
#ifdef ZOT_EMULATED_AVX512
// The portable build's 8u radius-2 rows for C channels: eight pixels a step on the processor's own
// registers, the same weights, sums and order as the sixteen-lane kernels; the last step of a row
// of fewer than eight too (its bytes read and written in pieces, the lanes past the row 0 as the
// masked loads give). Every weight is the table's entry at the distance (the sum of the channels'
// absolute differences). The region goes in bands of up to kBand columns; within a band the weight
// between two rows is the south weight of the upper pixel and the north weight of the lower one
// (the same distance), so the north, north-west, north-east and distance-2 north weights are those
// of the rows above: rows of south (S), south-east (SE, two by row parity), south-west (SW) and
// distance-2 south (SS, two by row parity) weights. The first row of a band, and the first and
// last columns where a neighbour falls outside it, look their weights up.
// Pol gives the channel count C, chans() (the channels of eight pixels from their 8 C bytes, in
// two vectors), the sums of each group of four neighbours (sums4, sums2, sums1: distance 2,
// diagonals, distance 1), out() (the results as output bytes), west_direct() (a west weight looked
// up rather than taken from the east weights) and last() (the steps that end a row).

// A neighbour of eight pixels: its channels' values and its weight.
template <int C>
struct Nb8 {
    __m256 v[C];
    __m256 t;
};
template <class Pol>
struct Rows8R2 {
    static constexpr int C = Pol::C, kBand = 1024, kRow = kBand + 48;
    using Nb = Nb8<C>;
    // n < 32 bytes from `from` to `to`, in pieces of 16, 8, 4, 2 and 1.
    static inline __attribute__((always_inline)) void pieces(u8* to, const u8* from, size_t n) {
        size_t o = 0;
        if (n & 16) std::memcpy(to, from, 16), o = 16;
        if (n & 8) std::memcpy(to + o, from + o, 8), o += 8;
        if (n & 4) std::memcpy(to + o, from + o, 4), o += 4;
        if (n & 2) std::memcpy(to + o, from + o, 2), o += 2;
        if (n & 1) to[o] = from[o];
    }
    // n bytes from q (0 past them), or the whole 8 C.
    template <bool kTail>
    static inline __attribute__((always_inline)) void get(const u8* q, size_t n, __m128i& k0, __m128i& k1) {
        if constexpr (kTail && C == 1) {
            // (fewer than eight bytes: gathered in a register)
            u64 v = 0;
            size_t o = 0;
            if (n & 4) {
                u32 t;
                std::memcpy(&t, q, 4);
                v = t, o = 4;
            }
            if (n & 2) {
                u16 t;
                std::memcpy(&t, q + o, 2);
                v |= u64(t) << (8 * o), o += 2;
            }
            if (n & 1) v |= u64(q[o]) << (8 * o);
            k0 = _mm_cvtsi64_si128(s64(v)), k1 = _mm_setzero_si128();
        } else if constexpr (kTail) {
            alignas(16) u8 t[32] = {};
            pieces(t, q, n);
            k0 = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
            k1 = _mm_load_si128(reinterpret_cast<const __m128i*>(t + 16));
        } else if constexpr (C == 1) {
            k0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), k1 = _mm_setzero_si128();
        } else {
            k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            k1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + 16));
        }
    }
    template <bool kTail>
    static inline __attribute__((always_inline)) void put(u8* p, size_t n, __m128i k0, __m128i k1) {
        if constexpr (kTail && C == 1) {
            u64 b8 = u64(_mm_cvtsi128_si64(k0));
            if (n & 4) {
                const u32 v = u32(b8);
                std::memcpy(p, &v, 4);
                b8 >>= 32, p += 4;
            }
            if (n & 2) {
                const u16 v = u16(b8);
                std::memcpy(p, &v, 2);
                b8 >>= 16, p += 2;
            }
            if (n & 1) *p = u8(b8);
        } else if constexpr (kTail) {
            alignas(16) u8 t[32];
            _mm_store_si128(reinterpret_cast<__m128i*>(t), k0);
            _mm_store_si128(reinterpret_cast<__m128i*>(t + 16), k1);
            pieces(p, t, n);
        } else if constexpr (C == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), k0);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), k0);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), k1);
        }
    }

    static void run(const Pol& pol, const float* P, const u8* src, s64 ws, u8* dst, s64 ds, int W, int H) {
        alignas(32) f32 rows[6][kRow];
        f32* const rS = rows[0] + 8;
        f32* const rSW = rows[1] + 8;
        // (a last band of at least eight columns where the region has them)
        for (int b0 = 0, bw = 0; b0 < W; b0 += bw) {
            bw = W - b0 < kBand + 8 ? W - b0 : kBand;
            for (int y = 0; y < H; ++y) {
                const u8* s = row_at(src, ws, y) + C * s64(b0);
                u8* d = row_at(dst, ds, y) + C * s64(b0);
                f32* const rSE = rows[2 + (y & 1)] + 8;
                const f32* const pSE = rows[2 + ((y + 1) & 1)] + 8;
                f32* const rSS = rows[4 + (y & 1)] + 8;
                const bool up = y > 0, up2 = y > 1;
                __m256 pe1 = _mm256_setzero_ps(), pe2 = pe1;
                const auto step = [&](int x, auto tail, bool direct = false) __attribute__((always_inline)) {
                    constexpr bool kTail = decltype(tail)::value;
                    const size_t left = size_t(std::max(0, bw - x)), n = C * left;
                    auto chans = [&](const u8* q, __m256i* ch) __attribute__((always_inline)) {
                        __m128i k0, k1;
                        get<kTail>(q, n, k0, k1);
                        pol.chans(k0, k1, ch);
                    };
                    __m256i ci[C];
                    chans(s + C * x, ci);
                    __m256 c[C];
                    for (int k = 0; k < C; ++k) c[k] = _mm256_cvtepi32_ps(ci[k]);
                    // The neighbour at (dy, dx), its weight kept from a row above (w) when `kept`.
                    auto nb = [&](int dy, int dx, bool kept = false, const f32* w = nullptr) __attribute__((always_inline)) {
                        __m256i q[C];
                        chans(row_at(s, ws, dy) + C * (x + dx), q);
                        Nb r;
                        for (int k = 0; k < C; ++k) r.v[k] = _mm256_cvtepi32_ps(q[k]);
                        if (kept) {
                            r.t = _mm256_loadu_ps(w);
                        } else {
                            __m256i dd = _mm256_abs_epi32(_mm256_sub_epi32(q[0], ci[0]));
                            for (int k = 1; k < C; ++k)
                                dd = _mm256_add_epi32(dd, _mm256_abs_epi32(_mm256_sub_epi32(q[k], ci[k])));
                            r.t = _mm256_i32gather_ps(P, dd, 4);
                        }
                        return r;
                    };
                    // A west neighbour at distance k: its weight is the east weight of the pixel k to the left.
                    auto west = [&](int k, __m256 eastCur, __m256 eastPrev) __attribute__((always_inline)) {
                        if (x == 0 || Pol::west_direct(b0 + x, direct)) return nb(0, -k);
                        __m256i q[C];
                        chans(s + C * (x - k), q);
                        Nb r;
                        for (int j = 0; j < C; ++j) r.v[j] = _mm256_cvtepi32_ps(q[j]);
                        const __m256i cur = _mm256_castps_si256(eastCur);
                        const __m256i mid = _mm256_permute2x128_si256(_mm256_castps_si256(eastPrev), cur, 0x21);
                        r.t = _mm256_castsi256_ps(k == 1 ? _mm256_alignr_epi8(cur, mid, 12) : _mm256_alignr_epi8(cur, mid, 8));
                        return r;
                    };
                    typename Pol::Sums sum;
                    // This row's south weights for the rows below (after the reads of the row above's).
                    {
                        const Nb EE = nb(0, 2), SS = nb(2, 0), NN = nb(-2, 0, up2, rSS + x);
                        const Nb WW = west(2, EE.t, pe2);
                        pe2 = EE.t;
                        pol.sums4(sum, SS, EE, NN, WW);
                        _mm256_storeu_ps(rSS + x, SS.t);
                    }
                    {
                        const Nb SE = nb(1, 1), SW = nb(1, -1);
                        const Nb NW = nb(-1, -1, up && x > 0 && !kTail, pSE + x - 1);
                        const Nb NE = nb(-1, 1, up && x + 8 < bw, rSW + x + 1);
                        pol.sums2(sum, SE, SW, NW, NE);
                        _mm256_storeu_ps(rSE + x, SE.t);
                        _mm256_storeu_ps(rSW + x, SW.t);
                    }
                    {
                        const Nb E = nb(0, 1), S = nb(1, 0), N = nb(-1, 0, up, rS + x);
                        const Nb Wp = west(1, E.t, pe1);
                        pe1 = E.t;
                        _mm256_storeu_ps(rS + x, S.t);
                        pol.sums1(sum, S, E, N, Wp);
                    }
                    __m128i o0, o1;
                    pol.out(sum, c, o0, o1);
                    put<kTail>(d + C * x, n, o0, o1);
                };
                int x = 0;
                for (; x + 8 <= bw; x += 8) step(x, std::false_type{});
                Pol::last(step, x, bw);
            }
        }
    }
};
// The eight results' low eight bits (the caller's rounding mode), in the low eight bytes.
inline __m128i bilat_bytes8(__m256 q) {
    const __m256i lo8 = _mm256_shuffle_epi8(_mm256_cvtps_epi32(q), _mm256_set1_epi32(0x0C080400));
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(lo8, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0)));
}
#endif

// 8u, one channel: sixteen pixels a step, the value weights read from the table at |v - c|.
//   R1 (the table includes w(1)): N = fma(t(1,0), v(1,0), fma(t(0,1), v(0,1), fma(t(0,-1),
//     v(0,-1), fma(t(-1,0), v(-1,0), c)))); D = (((1 + t(-1,0)) + t(0,-1)) + t(0,1)) + t(1,0).
//   R2: A4 = fma(t(2,0), v(2,0), fma(t(0,2), v(0,2), fma(t(-2,0), v(-2,0), t(0,-2) v(0,-2))));
//     A2 = fma(t(-1,-1), ., fma(t(1,-1), ., fma(t(1,1), ., t(-1,1) v(-1,1))));
//     A1 = fma(t(1,0), ., fma(t(0,1), ., fma(t(-1,0), ., t(0,-1) v(0,-1))));
//     S4 = t(2,0) + (t(0,2) + (t(-2,0) + t(0,-2))); S2 = (t(-1,-1) + t(-1,1)) + (t(1,-1) + t(1,1));
//     S1 = t(1,0) + (t(0,1) + (t(-1,0) + t(0,-1)));
//     N = fma(s1, A1, fma(s2, A2, fma(s4, A4, c))); D = fma(s1, S1, fma(s2, S2, fma(s4, S4, 1))).
//   Com: over the disc rows dy = -r .. r, columns dx = -r .. r, the k-th position with the k-th
//     space weight s: D = fma(s, t, D), N = fma(t s, v, N); the centre with weight 1.
// (dy, dx): row and column offsets.
template <int RC>
struct Kernel<u8, 1, RC> : KernelBase<u8, 1> {
#ifdef ZOT_EMULATED_AVX512
    // Radius 2 in the portable build (Rows8R2): the sums in the order above; a last step of six
    // or seven is followed by one of none (nothing read or written): the lanes past the row are
    // then of the same kinds (and values) as in the sixteen-lane step that ends the row in the
    // other form, which a step of at most five has already, so the exception flags are the same
    // (that step's west weights looked up where it starts the row).
    struct R2 {
        static constexpr int C = 1;
        using Nb = Nb8<1>;
        __m256 s4, s2, s1;
        struct Sums {
            __m256 A4, S4, A2, S2, A1, S1;
        };
        static inline __attribute__((always_inline)) void chans(__m128i k0, __m128i, __m256i* ch) {
            ch[0] = _mm256_cvtepu8_epi32(k0);
        }
        inline __attribute__((always_inline)) void sums4(Sums& u, const Nb& S, const Nb& E, const Nb& N, const Nb& W) const {
            u.A4 = _mm256_fmadd_ps(S.t, S.v[0], _mm256_fmadd_ps(E.t, E.v[0], _mm256_fmadd_ps(N.t, N.v[0], _mm256_mul_ps(W.t, W.v[0]))));
            u.S4 = _mm256_add_ps(S.t, _mm256_add_ps(E.t, _mm256_add_ps(N.t, W.t)));
        }
        inline __attribute__((always_inline)) void sums2(Sums& u, const Nb& SE, const Nb& SW, const Nb& NW, const Nb& NE) const {
            u.A2 = _mm256_fmadd_ps(NW.t, NW.v[0], _mm256_fmadd_ps(SW.t, SW.v[0], _mm256_fmadd_ps(SE.t, SE.v[0], _mm256_mul_ps(NE.t, NE.v[0]))));
            u.S2 = _mm256_add_ps(_mm256_add_ps(NW.t, NE.t), _mm256_add_ps(SW.t, SE.t));
        }
        inline __attribute__((always_inline)) void sums1(Sums& u, const Nb& S, const Nb& E, const Nb& N, const Nb& W) const {
            u.A1 = _mm256_fmadd_ps(S.t, S.v[0], _mm256_fmadd_ps(E.t, E.v[0], _mm256_fmadd_ps(N.t, N.v[0], _mm256_mul_ps(W.t, W.v[0]))));
            u.S1 = _mm256_add_ps(S.t, _mm256_add_ps(E.t, _mm256_add_ps(N.t, W.t)));
        }
        inline __attribute__((always_inline)) void out(const Sums& u, const __m256* c, __m128i& o0, __m128i& o1) const {
            const __m256 N = _mm256_fmadd_ps(s1, u.A1, _mm256_fmadd_ps(s2, u.A2, _mm256_fmadd_ps(s4, u.A4, c[0])));
            const __m256 D = _mm256_fmadd_ps(s1, u.S1, _mm256_fmadd_ps(s2, u.S2, _mm256_fmadd_ps(s4, u.S4, _mm256_set1_ps(1.0f))));
            o0 = bilat_bytes8(finite_or(_mm256_div_ps(N, D), c[0])), o1 = _mm_setzero_si128();
        }
        static bool west_direct(int, bool direct) { return direct; }
        template <class Step>
        static inline __attribute__((always_inline)) void last(const Step& step, int x, int bw) {
            if (x < bw) {
                step(x, std::true_type{});
                if (bw - x >= 6) step(x + 8, std::true_type{}, x == 0);
            }
        }
    };
#endif
    void out(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry&, void*) const {
        const int rr = this->r;
        const u8* src = row_at(win, ws, rr) + rr;
        const Table256<false> tab(reinterpret_cast<const float*>(this->tables));
        const int n = 256;
        const __m512 one = _mm512_set1_ps(1.0f);
#ifdef ZOT_EMULATED_AVX512
        if constexpr (RC == 2) {
            // The portable build: groups of eight on the processor's own registers, the same
            // weights, sums and order.
            const R2 pol{_mm256_set1_ps(this->p(n)), _mm256_set1_ps(this->p(n + 1)), _mm256_set1_ps(this->p(n + 2))};
            Rows8R2<R2>::run(pol, tab.t, src, ws, dst, ds, W, H);
            return;
        }
#endif
        for (int y = 0; y < H; ++y) {
            const u8* s = row_at(src, ws, y);
            u8* d = row_at(dst, ds, y);
            // The east weights of the previous group: the weight between two pixels of a row is
            // the east weight of the left one and the west weight of the right one.
            __m512 prevE1 = _mm512_setzero_ps(), prevE2 = prevE1;
            int x0 = 0;
            for (int x = x0; x < W; x += 16) {
                const __mmask16 m = first_n<16>(W - x);
                const __m512i ci = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, s + x));
                const __m512 c = _mm512_cvtepi32_ps(ci);
                // Value and weight of the neighbour at (dy, dx).
                auto ld = [&](int dy, int dx, __m512i& di) {
                    const __m512i vi =
                        _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, row_at(s, ws, dy) + x + dx));
                    di = _mm512_abs_epi32(_mm512_sub_epi32(vi, ci));
                    return _mm512_cvtepi32_ps(vi);
                };
                auto nb = [&](int dy, int dx, __m512& t) {
                    __m512i di;
                    const __m512 v = ld(dy, dx, di);
                    t = tab(di);
                    return v;
                };
                // Two neighbours at once: values v0, v1 and weights t0, t1.
                auto nb2 = [&](int dy0, int dx0, int dy1, int dx1, __m512& v0, __m512& v1, __m512& t0, __m512& t1) {
                    __m512i d0, d1;
                    v0 = ld(dy0, dx0, d0), v1 = ld(dy1, dx1, d1);
                    tab(d0, d1, t0, t1);
                };
                // A west neighbour at distance k: its weight from the east weights.
                auto west = [&](int k, __m512 eastCur, __m512 eastPrev, __m512& t) {
                    const __m512 v = _mm512_cvtepi32_ps(
                        _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, s + x - k)));
                    if (x == 0) {
                        nb(0, -k, t);
                    } else {
                        t = _mm512_castsi512_ps(k == 1 ? _mm512_alignr_epi32(_mm512_castps_si512(eastCur),
                                                                             _mm512_castps_si512(eastPrev), 15)
                                                       : _mm512_alignr_epi32(_mm512_castps_si512(eastCur),
                                                                             _mm512_castps_si512(eastPrev), 14));
                    }
                    return v;
                };
                __m512 N, D;
                if constexpr (RC == 1) {
                    __m512 tn, tw, te, ts, ve, vn;
                    nb2(0, 1, -1, 0, ve, vn, te, tn);
                    const __m512 vw = west(1, te, prevE1, tw), vs = nb(1, 0, ts);
                    prevE1 = te;
                    N = _mm512_fmadd_ps(ts, vs, _mm512_fmadd_ps(te, ve, _mm512_fmadd_ps(
                                                     tw, vw, _mm512_fmadd_ps(tn, vn, c))));
                    D = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(_mm512_add_ps(one, tn), tw), te), ts);
                } else if constexpr (RC == 2) {
                    const __m512 s4 = _mm512_set1_ps(this->p(n)), s2 = _mm512_set1_ps(this->p(n + 1)),
                                 s1 = _mm512_set1_ps(this->p(n + 2));
                    __m512 a, b, e, f, vE, vS, vN, vnw, tnw;
                    // distance 2
                    nb2(0, 2, 2, 0, vE, vS, b, a);
                    nb2(-2, 0, -1, -1, vN, vnw, e, tnw);
                    const __m512 vW = west(2, b, prevE2, f);
                    prevE2 = b;
                    const __m512 A4 = _mm512_fmadd_ps(a, vS, _mm512_fmadd_ps(b, vE, _mm512_fmadd_ps(
                                                          e, vN, _mm512_mul_ps(f, vW))));
                    const __m512 S4 = _mm512_add_ps(a, _mm512_add_ps(b, _mm512_add_ps(e, f)));
                    // diagonals
                    __m512 tsw, tse, tne, vsw, vse, vne, te, ve;
                    nb2(1, -1, 1, 1, vsw, vse, tsw, tse);
                    nb2(-1, 1, 0, 1, vne, ve, tne, te);
                    const __m512 A2 = _mm512_fmadd_ps(tnw, vnw, _mm512_fmadd_ps(tsw, vsw, _mm512_fmadd_ps(
                                                          tse, vse, _mm512_mul_ps(tne, vne))));
                    const __m512 S2 = _mm512_add_ps(_mm512_add_ps(tnw, tne), _mm512_add_ps(tsw, tse));
                    // distance 1
                    __m512 ts, tn, tw, vs, vn;
                    nb2(1, 0, -1, 0, vs, vn, ts, tn);
                    const __m512 vw = west(1, te, prevE1, tw);
                    prevE1 = te;
                    const __m512 A1 = _mm512_fmadd_ps(ts, vs, _mm512_fmadd_ps(te, ve, _mm512_fmadd_ps(
                                                          tn, vn, _mm512_mul_ps(tw, vw))));
                    const __m512 S1 = _mm512_add_ps(ts, _mm512_add_ps(te, _mm512_add_ps(tn, tw)));
                    N = _mm512_fmadd_ps(s1, A1, _mm512_fmadd_ps(s2, A2, _mm512_fmadd_ps(s4, A4, c)));
                    D = _mm512_fmadd_ps(s1, S1, _mm512_fmadd_ps(s2, S2, _mm512_fmadd_ps(s4, S4, one)));
                } else {
                    N = _mm512_setzero_ps(), D = N;
                    this->disc(
                        rr, n,
                        [&] {
                            D = _mm512_fmadd_ps(one, one, D);
                            N = _mm512_fmadd_ps(one, c, N);
                        },
                        [&](int dy, int dx, f32 sk) {
                            __m512 t;
                            const __m512 v = nb(dy, dx, t);
                            const __m512 sv = _mm512_set1_ps(sk);
                            D = _mm512_fmadd_ps(sv, t, D);
                            N = _mm512_fmadd_ps(_mm512_mul_ps(t, sv), v, N);
                        });
                }
                const __m512 q = finite_or(_mm512_div_ps(N, D), c);
                // The caller's rounding mode, the low eight bits.
                _mm_mask_storeu_epi8(d + x, m, _mm512_cvtepi32_epi8(_mm512_cvtps_epi32(q)));
            }
        }
    }
};

// Sixteen three-byte pixels as three vectors of their channels (32-bit lanes), and back: element
// 3i + c of the 48 bytes is lane i of channel c.
// The portable build inlines the planes' loads and stores (out of line, their channel vectors
// went through memory at each of a step's thirteen loads).
#ifdef ZOT_EMULATED_AVX512
#define ZOT_BILAT_PLANES inline __attribute__((always_inline))
#else
#define ZOT_BILAT_PLANES
#endif
struct Planes3 {
    __m512i lo1[3], hi1[3];  // deinterleave: from (bytes 0-15, 16-31), then with bytes 32-47
    __m512i lo2[3], hi2[3];  // interleave: from (channels 0, 1), then with channel 2
#ifdef ZOT_EMULATED_AVX512
    __m128i pick[3][3];  // channel c's bytes of chunk k at their pixels (others 0x80: zero)
    __m128i put[3][3];   // chunk k's bytes of channel c at their places (others zero)
#endif
    Planes3() {
#ifdef ZOT_EMULATED_AVX512
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) {
                alignas(16) s8 t[16];
                for (int i = 0; i < 16; ++i) {
                    const int j = 3 * i + c;
                    t[i] = j / 16 == k ? s8(j % 16) : s8(-128);
                }
                pick[c][k] = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
                for (int i = 0; i < 16; ++i) {
                    const int e = 16 * k + i;
                    t[i] = e % 3 == c ? s8(e / 3) : s8(-128);
                }
                put[k][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
            }
#endif
        alignas(64) s32 a[3][16], b[3][16], c[3][16], d[3][16];
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 16; ++i) {
                const int j = 3 * i + ch;
                a[ch][i] = j < 32 ? j : 0;
                b[ch][i] = j < 32 ? i : 16 + (j - 32);
                // Output chunk ch, byte i: element j = 16 ch + i, channel j % 3, pixel j / 3.
                const int e = 16 * ch + i, pc = e % 3, px = e / 3;
                c[ch][i] = pc == 0 ? px : pc == 1 ? 16 + px : i;
                d[ch][i] = pc == 2 ? 16 + px : i;
            }
        for (int ch = 0; ch < 3; ++ch) {
            lo1[ch] = _mm512_load_si512(a[ch]), hi1[ch] = _mm512_load_si512(b[ch]);
            lo2[ch] = _mm512_load_si512(c[ch]), hi2[ch] = _mm512_load_si512(d[ch]);
        }
    }
    // n <= 16 pixels at p: bytes beyond 3n are not read and their lanes are 0.
    ZOT_BILAT_PLANES void load(const u8* p, __mmask64 m, __m512i* ch) const {
#ifdef ZOT_EMULATED_AVX512
        // The portable build's element permutes go lane by lane: each channel's 16 bytes are
        // picked from the three 16-byte chunks by byte shuffles, then widened by halves.
        __m128i k[3];
        if (m == (__mmask64(1) << 48) - 1) {
            for (int i = 0; i < 3; ++i) k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        } else {
            alignas(16) u8 t[48] = {};
            std::memcpy(t, p, size_t(__builtin_popcountll(m)));
            for (int i = 0; i < 3; ++i) k[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(t + 16 * i));
        }
        for (int c = 0; c < 3; ++c) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(k[0], pick[c][0]), _mm_shuffle_epi8(k[1], pick[c][1])),
                                           _mm_shuffle_epi8(k[2], pick[c][2]));
            ch[c] = zot_emu::join<__m512i>(_mm256_cvtepu8_epi32(v), _mm256_cvtepu8_epi32(_mm_unpackhi_epi64(v, v)));
        }
        return;
#endif
        const __m512i b = _mm512_maskz_loadu_epi8(m, p);
        const __m512i v0 = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(b));
        const __m512i v1 = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(b, 1));
        const __m512i v2 = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(b, 2));
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(v0, lo1[c], v1), hi1[c], v2);
    }
    ZOT_BILAT_PLANES void store(u8* p, s64 n, const __m512i* ch) const {
#ifdef ZOT_EMULATED_AVX512
        // The low bytes of each channel's lanes (masked to 0 .. 255, so the saturating packs
        // keep them), spread to their pixels in the three chunks by byte shuffles.
        __m128i b[3];
        for (int c = 0; c < 3; ++c) {
            const __m256i lo = _mm256_and_si256(zot_emu::half<__m256i>(ch[c], 0), _mm256_set1_epi32(255));
            const __m256i hi = _mm256_and_si256(zot_emu::half<__m256i>(ch[c], 1), _mm256_set1_epi32(255));
            const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
            b[c] = _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
        }
        alignas(16) u8 t[48];
        for (int k = 0; k < 3; ++k) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b[0], put[k][0]), _mm_shuffle_epi8(b[1], put[k][1])),
                                           _mm_shuffle_epi8(b[2], put[k][2]));
            if (n == 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), v);
            else _mm_store_si128(reinterpret_cast<__m128i*>(t + 16 * k), v);
        }
        if (n != 16) std::memcpy(p, t, size_t(3 * n));
        return;
#endif
        for (int k = 0; k < 3; ++k) {
            const s64 left = 3 * n - 16 * k;
            if (left <= 0) break;
            const __m512i t = _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(ch[0], lo2[k], ch[1]), hi2[k], ch[2]);
            _mm_mask_storeu_epi8(p + 16 * k, first_n<16>(left), _mm512_cvtepi32_epi8(t));
        }
    }
};

// 8u, three channels, sixteen pixels a step; e_X = P[d(X, C)], d the sum of the absolute channel
// differences, X_c channel c of pixel X (N, S, W, E at distance 1; NW, NE, SW, SE; NN, SS, WW, EE).
//   R1: den = ((1 + e_E) + (e_S + e_N)) + e_W; num_c = fma(e_W, W_c, fma(e_S, S_c, C_c)) +
//     fma(e_N, N_c, E_c e_E).
//   R2: A1_c = fma(e_N, N_c, fma(e_S, S_c, fma(e_W, W_c, E_c e_E))); A2_c the same over SE, SW,
//     NW, NE; A4_c over SS, EE, NN, WW; V1 = e_S + (e_N + (e_W + e_E)), V2, V4 likewise;
//     num_c = fma(A1_c, s1, fma(A4_c, s4, fma(A2_c, s2, C_c))); den = 1 + fma(V2, s2, fma(V4, s4,
//     V1 s1)).
//   Com: the disc in the order of the 8u one-channel kernel: den = fma(s, e, den), w = e s,
//     num_c = fma(w, X_c, num_c); the centre with weight 1.
template <int RC>
struct Kernel<u8, 3, RC> : KernelBase<u8, 3> {
#ifdef ZOT_EMULATED_AVX512
    // Radius 2 in the portable build (Rows8R2): the sums in the order above; every weight is the
    // table's entry at the distance (from 256 on they are +0 when the registers' table reads +0
    // there). West weights are looked up at a band's start and in the first sixteen columns, as
    // the sixteen-lane step there does. An odd count of steps whose last has six pixels or more is
    // followed by one of none (nothing read or written): the lanes past the row are then of the
    // same kinds (and values) as in the sixteen-lane steps of the other form, which a last step of
    // at most five has already, so the exception flags are the same.
    struct R2 {
        static constexpr int C = 3;
        using Nb = Nb8<3>;
        // 24 bytes as channels: pick[h][c] takes channel c's bytes of pixels 0 .. 7 from bytes
        // 16 h .. 16 h + 15; put[h][k] places channel k's bytes (k = 0, 1 from the low and high
        // eight bytes of one vector, 2 from another) at output bytes 16 h ...
        struct Bytes3 {
            __m128i pick[2][3], put[2][3];
            Bytes3() {
                alignas(16) s8 t[16];
                for (int h = 0; h < 2; ++h)
                    for (int c = 0; c < 3; ++c) {
                        for (int i = 0; i < 16; ++i) {
                            const int j = 3 * i + c;
                            t[i] = i < 8 && j / 16 == h ? s8(j % 16) : s8(-128);
                        }
                        pick[h][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
                        for (int i = 0; i < 16; ++i) {
                            const int o = 16 * h + i, ch = o % 3, px = o / 3;
                            const bool here = o < 24 && (c == 2 ? ch == 2 : ch < 2);
                            t[i] = here ? s8(c == 2 ? px : 8 * ch + px) : s8(-128);
                        }
                        put[h][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
                    }
            }
        };
        const Bytes3& bx;
        __m256 s4, s2, s1;
        struct Sums {
            __m256 A1[3], A2[3], A4[3], V1, V2, V4;
        };
        inline __attribute__((always_inline)) void chans(__m128i k0, __m128i k1, __m256i* ch) const {
            for (int c = 0; c < 3; ++c)
                ch[c] = _mm256_cvtepu8_epi32(_mm_or_si128(_mm_shuffle_epi8(k0, bx.pick[0][c]), _mm_shuffle_epi8(k1, bx.pick[1][c])));
        }
        static inline __attribute__((always_inline)) void four(__m256* A, __m256& V, const Nb& a, const Nb& b, const Nb& c, const Nb& d) {
            V = _mm256_add_ps(a.t, _mm256_add_ps(b.t, _mm256_add_ps(c.t, d.t)));
            for (int k = 0; k < 3; ++k)
                A[k] = _mm256_fmadd_ps(a.t, a.v[k], _mm256_fmadd_ps(b.t, b.v[k], _mm256_fmadd_ps(c.t, c.v[k], _mm256_mul_ps(d.v[k], d.t))));
        }
        inline __attribute__((always_inline)) void sums4(Sums& u, const Nb& S, const Nb& E, const Nb& N, const Nb& W) const {
            four(u.A4, u.V4, S, E, N, W);
        }
        inline __attribute__((always_inline)) void sums2(Sums& u, const Nb& SE, const Nb& SW, const Nb& NW, const Nb& NE) const {
            four(u.A2, u.V2, SE, SW, NW, NE);
        }
        inline __attribute__((always_inline)) void sums1(Sums& u, const Nb& S, const Nb& E, const Nb& N, const Nb& W) const {
            u.V1 = _mm256_add_ps(S.t, _mm256_add_ps(N.t, _mm256_add_ps(W.t, E.t)));
            for (int k = 0; k < 3; ++k)
                u.A1[k] = _mm256_fmadd_ps(N.t, N.v[k], _mm256_fmadd_ps(S.t, S.v[k], _mm256_fmadd_ps(W.t, W.v[k], _mm256_mul_ps(E.v[k], E.t))));
        }
        inline __attribute__((always_inline)) void out(const Sums& u, const __m256* c, __m128i& o0, __m128i& o1) const {
            const __m256 den = _mm256_add_ps(_mm256_set1_ps(1.0f),
                                             _mm256_fmadd_ps(u.V2, s2, _mm256_fmadd_ps(u.V4, s4, _mm256_mul_ps(u.V1, s1))));
            u64 b[3];
            for (int k = 0; k < 3; ++k) {
                const __m256 num = _mm256_fmadd_ps(u.A1[k], s1, _mm256_fmadd_ps(u.A4[k], s4, _mm256_fmadd_ps(u.A2[k], s2, c[k])));
                b[k] = u64(_mm_cvtsi128_si64(bilat_bytes8(finite_or(_mm256_div_ps(num, den), c[k]))));
            }
            const __m128i X = _mm_set_epi64x(s64(b[1]), s64(b[0])), Y = _mm_cvtsi64_si128(s64(b[2]));
            o0 = _mm_or_si128(_mm_shuffle_epi8(X, bx.put[0][0]), _mm_shuffle_epi8(Y, bx.put[0][2]));
            o1 = _mm_or_si128(_mm_shuffle_epi8(X, bx.put[1][0]), _mm_shuffle_epi8(Y, bx.put[1][2]));
        }
        static bool west_direct(int col, bool) { return col < 16; }
        template <class Step>
        static inline __attribute__((always_inline)) void last(const Step& step, int x, int bw) {
            if (x < bw) step(x, std::true_type{}), x += 8;
            if ((x & 8) && (bw % 8 == 0 || bw % 8 >= 6)) step(x, std::true_type{});
        }
    };
#endif
    // When the value weights from 256 on are all +0 (a narrow value variance cuts the table there),
    // the first 256 are held in registers and the rest read as +0; else every weight is gathered.
    void out(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry& g, void* scr) const {
#ifdef ZOT_EMULATED_AVX512
        if constexpr (RC == 2) {
            const int rr = this->r;
            static const typename R2::Bytes3 bx;
            const int n = 768;
            const R2 pol{bx, _mm256_set1_ps(this->p(n)), _mm256_set1_ps(this->p(n + 1)), _mm256_set1_ps(this->p(n + 2))};
            Rows8R2<R2>::run(pol, reinterpret_cast<const float*>(this->tables), row_at(win, ws, rr) + 3 * rr, ws,
                             row_at(dst, ds, 0), ds, W, H);
            return;
        }
#endif
        bool low = true;
        for (int i = 256; i < 768 && low; ++i) {
            u32 b;
            std::memcpy(&b, this->tables + 4 * i, 4);
            low = b == 0;
        }
        if (low) body<true>(win, ws, dst, ds, W, H, g, scr);
        else body<false>(win, ws, dst, ds, W, H, g, scr);
    }
    template <bool Reg>
    void body(const u8* win, s64 ws, u8* dst, s64 ds, int W, int H, const Geometry&, void*) const {
        static const Planes3 pl;
        const int rr = this->r;
        const u8* src = row_at(win, ws, rr) + 3 * rr;
        const Table256<true> tab(reinterpret_cast<const float*>(this->tables));
        const int n = 768;
        const __m512 s4 = _mm512_set1_ps(RC == 2 ? this->p(n) : 0.0f),
                     s2 = _mm512_set1_ps(RC == 2 ? this->p(n + 1) : 0.0f),
                     s1 = _mm512_set1_ps(RC == 2 ? this->p(n + 2) : 0.0f);
        const __m512 one = _mm512_set1_ps(1.0f);
        struct Px {
            __m512 v[3];
            __m512 e;
            __m512i d;  // the distance, the index of e
        };
        const float* P = reinterpret_cast<const float*>(this->tables);
        // The weights of two neighbours at once, or of one.
        const auto look = [&](Px& a, Px& b) {
            if constexpr (Reg) {
                tab(a.d, b.d, a.e, b.e);
            } else {
                a.e = _mm512_i32gather_ps(a.d, P, 4);
                b.e = _mm512_i32gather_ps(b.d, P, 4);
            }
        };
        const auto look1 = [&](Px& a) {
            if constexpr (Reg) a.e = tab(a.d);
            else a.e = _mm512_i32gather_ps(a.d, P, 4);
        };
        for (int y = 0; y < H; ++y) {
            const u8* s = row_at(src, ws, y);
            u8* d = row_at(dst, ds, y);
            __m512 prevE1 = _mm512_setzero_ps(), prevE2 = prevE1;  // as in the one-channel kernel
            for (int x = 0; x < W; x += 16) {
                const s64 left = std::min(16, W - x);
                const __mmask64 mb = first_n<64>(3 * left);
                __m512i ci[3];
                pl.load(s + 3 * x, mb, ci);
                __m512 Cc[3];
                for (int c = 0; c < 3; ++c) Cc[c] = _mm512_cvtepi32_ps(ci[c]);
                auto px = [&](int dy, int dx) {
                    __m512i q[3];
                    pl.load(row_at(s, ws, dy) + 3 * (x + dx), mb, q);
                    __m512i dd = _mm512_abs_epi32(_mm512_sub_epi32(q[0], ci[0]));
                    dd = _mm512_add_epi32(dd, _mm512_abs_epi32(_mm512_sub_epi32(q[1], ci[1])));
                    dd = _mm512_add_epi32(dd, _mm512_abs_epi32(_mm512_sub_epi32(q[2], ci[2])));
                    Px r;
                    for (int c = 0; c < 3; ++c) r.v[c] = _mm512_cvtepi32_ps(q[c]);
                    r.d = dd;
                    return r;
                };
                // The west neighbour at distance k, its weight from the east weights.
                auto west = [&](int k, __m512 eastCur, __m512 eastPrev) {
                    if (x == 0) {
                        Px r = px(0, -k);
                        look1(r);
                        return r;
                    }
                    __m512i q[3];
                    pl.load(s + 3 * (x - k), mb, q);
                    Px r;
                    for (int c = 0; c < 3; ++c) r.v[c] = _mm512_cvtepi32_ps(q[c]);
                    const __m512i a = _mm512_castps_si512(eastCur), b = _mm512_castps_si512(eastPrev);
                    r.e = _mm512_castsi512_ps(k == 1 ? _mm512_alignr_epi32(a, b, 15) : _mm512_alignr_epi32(a, b, 14));
                    return r;
                };
                const auto fma = [](__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); };
                const auto add = [](__m512 a, __m512 b) { return _mm512_add_ps(a, b); };
                const auto mul = [](__m512 a, __m512 b) { return _mm512_mul_ps(a, b); };
                __m512 num[3], den;
                if constexpr (RC == 1) {
                    Px E = px(0, 1), N = px(-1, 0), S = px(1, 0);
                    look(E, N), look1(S);
                    const Px Wp = west(1, E.e, prevE1);
                    prevE1 = E.e;
                    den = add(add(add(one, E.e), add(S.e, N.e)), Wp.e);
                    for (int c = 0; c < 3; ++c)
                        num[c] = add(fma(Wp.e, Wp.v[c], fma(S.e, S.v[c], Cc[c])), fma(N.e, N.v[c], mul(E.v[c], E.e)));
                } else if constexpr (RC == 2) {
                    Px E = px(0, 1), EE = px(0, 2), N = px(-1, 0), S = px(1, 0);
                    look(E, EE), look(N, S);
                    const Px Wp = west(1, E.e, prevE1);
                    Px NW = px(-1, -1), NE = px(-1, 1), SW = px(1, -1), SE = px(1, 1);
                    look(NW, NE), look(SW, SE);
                    Px NN = px(-2, 0), SS = px(2, 0);
                    look(NN, SS);
                    const Px WW = west(2, EE.e, prevE2);
                    prevE1 = E.e, prevE2 = EE.e;
                    const __m512 V1 = add(S.e, add(N.e, add(Wp.e, E.e)));
                    const __m512 V2 = add(SE.e, add(SW.e, add(NW.e, NE.e)));
                    const __m512 V4 = add(SS.e, add(EE.e, add(NN.e, WW.e)));
                    den = add(one, fma(V2, s2, fma(V4, s4, mul(V1, s1))));
                    for (int c = 0; c < 3; ++c) {
                        const __m512 A1 = fma(N.e, N.v[c], fma(S.e, S.v[c], fma(Wp.e, Wp.v[c], mul(E.v[c], E.e))));
                        const __m512 A2 = fma(SE.e, SE.v[c], fma(SW.e, SW.v[c], fma(NW.e, NW.v[c], mul(NE.v[c], NE.e))));
                        const __m512 A4 = fma(SS.e, SS.v[c], fma(EE.e, EE.v[c], fma(NN.e, NN.v[c], mul(WW.v[c], WW.e))));
                        num[c] = fma(A1, s1, fma(A4, s4, fma(A2, s2, Cc[c])));
                    }
                } else {
                    den = _mm512_setzero_ps(), num[0] = num[1] = num[2] = den;
                    this->disc(
                        rr, n,
                        [&] {
                            den = fma(one, one, den);
                            for (int c = 0; c < 3; ++c) num[c] = fma(one, Cc[c], num[c]);
                        },
                        [&](int dy, int dx, f32 s) {
                            const __m512 sk = _mm512_set1_ps(s);
                            Px X = px(dy, dx);
                            look1(X);
                            den = fma(sk, X.e, den);
                            const __m512 w = mul(X.e, sk);
                            for (int c = 0; c < 3; ++c) num[c] = fma(w, X.v[c], num[c]);
                        });
                }
                __m512i out[3];
                for (int c = 0; c < 3; ++c)
                    out[c] = _mm512_cvtps_epi32(finite_or(_mm512_div_ps(num[c], den), Cc[c]));
                pl.store(d + 3 * x, left, out);
            }
        }
    }
};

// |a - b| as the larger of a - b and b - a: the same for (a, b) and (b, a) in every rounding mode,
// so a weight shared between two pixels is the one either of them would compute (in the default
// mode it is |a - b| bit for bit); a NaN operand gives a NaN.
inline __m256 absdiff(__m256 a, __m256 b) { return _mm256_max_ps(_mm256_sub_ps(a, b), _mm256_sub_ps(b, a)); }

// The value weight of a difference (one channel) or distance (three), eight lanes: t = (d d) c_v,
// e = exp(t) when t > -25, else 0 (the exponential then gets +0).
inline __m256 value_weight(__m256 d, __m256 cv) {
    const __m256 t = _mm256_mul_ps(_mm256_mul_ps(d, d), cv);
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: the compare's lanes as a vector, the same selections by AND, in place
    // of the emulated mask register)
    const __m256 ok = _mm256_cmp_ps(t, _mm256_set1_ps(kCut), _CMP_GT_OQ);
    return _mm256_and_ps(vm::expf8(_mm256_and_ps(t, ok)), ok);
#else
    const __mmask8 ok = _mm256_cmp_ps_mask(t, _mm256_set1_ps(kCut), _CMP_GT_OQ);
    const __m256 e = vm::expf8(_mm256_maskz_mov_ps(ok, t));
    return _mm256_maskz_mov_ps(ok, e);
#endif
}

// 32f, one channel: eight pixels a step; e(dy, dx) the value weight of v(dy, dx) - c.
//   R1: A = fma(e(1,0), v(1,0), fma(e(0,1), v(0,1), fma(e(-1,0), v(-1,0), e(0,-1) v(0,-1))));
//     W = ((e(0,-1) + e(-1,0)) + e(0,1)) + e(1,0); out = fma(A, s1, c) / fma(W, s1, 1).
//   R2: A1, W1 as A, W of R1; A4 = fma(e(2,0), ., fma(e(-2,0), ., fma(e(0,2), ., e(0,-2) v(0,-2))));
//     W4 = ((e(0,2) + e(0,-2)) + e(-2,0)) + e(2,0); A2 = fma(e(1,1), ., fma(e(1,-1), ., fma(e(-1,1),
//     ., e(-1,-1) v(-1,-1)))); W2 = ((e(-1,1) + e(-1,-1)) + e(1,-1)) + e(1,1);
//     out = (fma(A2, s2, fma(A4, s4, s1 A1)) + c) / (fma(W2, s2, fma(W4, s4, s1 W1)) + 1).
//   Com: the disc as for 8u: W = fma(e, s, W), A = fma(e s, v, A); the centre with weight 1;
//     out = A / W.
template <int RC>
struct Kernel<f32, 1, RC> : KernelBase<f32, 1> {
    // Radius 1 and 2: the scratch area ((8 W + 70) bytes rounded down to 64) holds the row of the
    // south weights, which are the north weights of the next row. Radius 2 on strips (whose work
    // buffer has room for 20 W bytes) also keeps the weights of the row below to the south-east
    // and south-west (the north-west and north-east ones of the next row) and, for two rows, those
    // at distance 2 to the south (the north ones two rows on).
    static constexpr bool kRows5 = RC == 2;
    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        FilterLayout l = KernelBase<f32, 1>::layout(roi, g);
        if (RC < 3) l.scratchBytes = rows_bytes(kRows5, roi, g), l.scratchFirst = true;
        return l;
    }
    void out(const f32* win, s64 ws, f32* dst, s64 ds, int W, int H, const Geometry&, void* scratch) const {
        const int rr = this->r;
        const f32* src = row_at(win, ws, rr) + rr;
        const __m256 cv = _mm256_set1_ps(this->p(0));
        const __m256 one = _mm256_set1_ps(1.0f);
        f32* south = static_cast<f32*>(scratch);
        for (int y = 0; y < H; ++y) {
            const f32* s = row_at(src, ws, y);
            f32* d = row_at(dst, ds, y);
            // The weight between two pixels of a row is the east weight of the left one and the
            // west weight of the right one; between two rows the south weight of the upper one and
            // the north weight of the lower one (the difference's square is the same).
            __m256 prevE1 = _mm256_setzero_ps(), prevE2 = prevE1, prevSE = prevE1;
            // The rows of south-east, south-west and (row parity) distance-2 south weights.
            f32* const se = south + W, *const sw = se + W, *const ss = sw + W + (y & 1) * s64(W);
            const bool rows = kRows5 && this->strips;
            for (int x = 0; x < W; x += 8) {
                const __mmask8 m = first_n<8>(W - x);
                const __m256 c = _mm256_maskz_loadu_ps(m, s + x);
                auto nb = [&](int dy, int dx, __m256& e) {
                    const __m256 v = _mm256_maskz_loadu_ps(m, row_at(s, ws, dy) + x + dx);
                    e = value_weight(absdiff(v, c), cv);
                    return v;
                };
                auto west = [&](int k, __m256 eastCur, __m256 eastPrev, __m256& e) {
                    const __m256 v = _mm256_maskz_loadu_ps(m, s + x - k);
                    if (x == 0) {
                        nb(0, -k, e);
                    } else {
                        const __m256i a = _mm256_castps_si256(eastCur), b = _mm256_castps_si256(eastPrev);
                        e = _mm256_castsi256_ps(k == 1 ? _mm256_alignr_epi32(a, b, 7) : _mm256_alignr_epi32(a, b, 6));
                    }
                    return v;
                };
                auto north = [&](__m256& e) {
                    const __m256 v = _mm256_maskz_loadu_ps(m, row_at(s, ws, -1) + x);
                    if (y == 0) nb(-1, 0, e);
                    else e = _mm256_maskz_loadu_ps(m, south + x);
                    return v;
                };
                __m256 q;
                if constexpr (RC == 1) {
                    const __m256 s1 = _mm256_set1_ps(this->p(1));
                    __m256 ew, en, ee, es;
                    const __m256 ve = nb(0, 1, ee), vs = nb(1, 0, es);
                    const __m256 vw = west(1, ee, prevE1, ew), vn = north(en);
                    prevE1 = ee;
                    _mm256_mask_storeu_ps(south + x, m, es);
                    const __m256 A = _mm256_fmadd_ps(es, vs, _mm256_fmadd_ps(ee, ve, _mm256_fmadd_ps(
                                                         en, vn, _mm256_mul_ps(ew, vw))));
                    const __m256 Wt = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(ew, en), ee), es);
                    q = _mm256_div_ps(_mm256_fmadd_ps(A, s1, c), _mm256_fmadd_ps(Wt, s1, one));
                } else if constexpr (RC == 2) {
                    const __m256 s4 = _mm256_set1_ps(this->p(1)), s2 = _mm256_set1_ps(this->p(2)),
                                 s1 = _mm256_set1_ps(this->p(3));
                    __m256 ew, en, ee, es;
                    const __m256 ve = nb(0, 1, ee), vs = nb(1, 0, es);
                    const __m256 vw = west(1, ee, prevE1, ew), vn = north(en);
                    prevE1 = ee;
                    _mm256_mask_storeu_ps(south + x, m, es);
                    const __m256 A1 = _mm256_fmadd_ps(es, vs, _mm256_fmadd_ps(ee, ve, _mm256_fmadd_ps(
                                                          en, vn, _mm256_mul_ps(ew, vw))));
                    const __m256 W1 = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(ew, en), ee), es);
                    __m256 eww, enn, eee, ess;
                    const __m256 vee = nb(0, 2, eee);
                    const __m256 vww = west(2, eee, prevE2, eww), vss = nb(2, 0, ess);
                    __m256 vnn;
                    if (rows && y >= 2) vnn = _mm256_maskz_loadu_ps(m, row_at(s, ws, -2) + x), enn = _mm256_maskz_loadu_ps(m, ss + x);
                    else vnn = nb(-2, 0, enn);
                    prevE2 = eee;
                    const __m256 A4 = _mm256_fmadd_ps(ess, vss, _mm256_fmadd_ps(enn, vnn, _mm256_fmadd_ps(
                                                          eee, vee, _mm256_mul_ps(eww, vww))));
                    const __m256 W4 = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(eee, eww), enn), ess);
                    __m256 enw, ene, esw, ese, vnw, vne;
                    const __m256 vsw = nb(1, -1, esw), vse = nb(1, 1, ese);
                    if (rows && y > 0) {
                        // North-west: the previous row's south-east weights one column left.
                        const __m256 L = _mm256_maskz_loadu_ps(m, se + x);
                        vnw = _mm256_maskz_loadu_ps(m, row_at(s, ws, -1) + x - 1);
                        if (x > 0)
                            enw = _mm256_castsi256_ps(_mm256_alignr_epi32(_mm256_castps_si256(L), _mm256_castps_si256(prevSE), 7));
                        else
                            nb(-1, -1, enw);
                        prevSE = L;
                        // North-east: the previous row's south-west weights one column right.
                        vne = _mm256_maskz_loadu_ps(m, row_at(s, ws, -1) + x + 1);
                        if (x + 8 < W) ene = _mm256_loadu_ps(sw + x + 1);
                        else nb(-1, 1, ene);
                    } else {
                        vnw = nb(-1, -1, enw), vne = nb(-1, 1, ene);
                    }
                    if (rows) {
                        _mm256_mask_storeu_ps(se + x, m, ese);
                        _mm256_mask_storeu_ps(sw + x, m, esw);
                        _mm256_mask_storeu_ps(ss + x, m, ess);
                    }
                    const __m256 A2 = _mm256_fmadd_ps(ese, vse, _mm256_fmadd_ps(esw, vsw, _mm256_fmadd_ps(
                                                          ene, vne, _mm256_mul_ps(enw, vnw))));
                    const __m256 W2 = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(ene, enw), esw), ese);
                    const __m256 num = _mm256_add_ps(
                        _mm256_fmadd_ps(A2, s2, _mm256_fmadd_ps(A4, s4, _mm256_mul_ps(s1, A1))), c);
                    const __m256 den = _mm256_add_ps(
                        _mm256_fmadd_ps(W2, s2, _mm256_fmadd_ps(W4, s4, _mm256_mul_ps(s1, W1))), one);
                    q = _mm256_div_ps(num, den);
                } else {
                    __m256 A = _mm256_setzero_ps(), Wt = A;
                    this->disc(
                        rr, 1,
                        [&] {
                            Wt = _mm256_fmadd_ps(one, one, Wt);
                            A = _mm256_fmadd_ps(one, c, A);
                        },
                        [&](int dy, int dx, f32 sk) {
                            __m256 e;
                            const __m256 v = nb(dy, dx, e);
                            const __m256 sv = _mm256_set1_ps(sk);
                            Wt = _mm256_fmadd_ps(e, sv, Wt);
                            A = _mm256_fmadd_ps(_mm256_mul_ps(e, sv), v, A);
                        });
                    q = _mm256_div_ps(A, Wt);
                }
                _mm256_mask_storeu_ps(d + x, m, finite_or(q, c));
            }
        }
    }
};

// Eight three-float pixels as three vectors of their channels, and back (element 3i + c of the
// 24 floats is lane i of channel c).
struct Planes3f {
    __m256i lo1[3], hi1[3], lo2[3], hi2[3];
    Planes3f() {
        alignas(32) s32 a[3][8], b[3][8], c[3][8], d[3][8];
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 8; ++i) {
                const int j = 3 * i + ch;
                a[ch][i] = j < 16 ? j : 0;
                b[ch][i] = j < 16 ? i : 8 + (j - 16);
                const int e = 8 * ch + i, pc = e % 3, px = e / 3;
                c[ch][i] = pc == 0 ? px : pc == 1 ? 8 + px : i;
                d[ch][i] = pc == 2 ? 8 + px : i;
            }
        for (int ch = 0; ch < 3; ++ch) {
            lo1[ch] = _mm256_load_si256(reinterpret_cast<const __m256i*>(a[ch]));
            hi1[ch] = _mm256_load_si256(reinterpret_cast<const __m256i*>(b[ch]));
            lo2[ch] = _mm256_load_si256(reinterpret_cast<const __m256i*>(c[ch]));
            hi2[ch] = _mm256_load_si256(reinterpret_cast<const __m256i*>(d[ch]));
        }
    }
    // n <= 8 pixels at p: floats beyond 3n are not read and their lanes are 0.
    void load(const f32* p, s64 n, __m256* ch) const {
        __m256 v[3];
        for (int k = 0; k < 3; ++k) v[k] = _mm256_maskz_loadu_ps(first_lanes<8>(3 * n - 8 * k), p + 8 * k);
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm256_permutex2var_ps(_mm256_permutex2var_ps(v[0], lo1[c], v[1]), hi1[c], v[2]);
    }
    void store(f32* p, s64 n, const __m256* ch) const {
        for (int k = 0; k < 3; ++k) {
            const s64 left = 3 * n - 8 * k;
            if (left <= 0) break;
            const __m256 t = _mm256_permutex2var_ps(_mm256_permutex2var_ps(ch[0], lo2[k], ch[1]), hi2[k], ch[2]);
            _mm256_mask_storeu_ps(p + 8 * k, first_n<8>(left), t);
        }
    }
};

// 32f, three channels, eight pixels a step: groups of four neighbours with one space weight; the
// value weight of q against p from d = (|q0 - p0| + |q1 - p1|) + |q2 - p2|, W = e s. Positions
// are (column, row) offsets.
//   R1: lanes (-1,0), (1,0), (0,-1), (0,1): den = 1 + ((W0 + W1) + (W2 + W3));
//     num_c = fma(W0, q0, fma(W2, q2, p)) + fma(W1, q1, W3 q3).
//   R2: groups A (s4): (-2,0), (2,0), (0,-2), (0,2); B (s2): (-1,-1), (1,-1), (-1,1), (1,1);
//     C (s1): the R1 lanes. S_i = fma(eC_i, s1, fma(eB_i, s2, W_Ai)); den = 1 + ((S0 + S1) +
//     (S2 + S3)); N_A = fma(W_A0, A0, W_A1 A1) + fma(W_A2, A2, W_A3 A3); N_B = fma(W_B0, B0,
//     fma(W_B2, B2, N_A)) + fma(W_B1, B1, W_B3 B3); num = fma(W_C0, C0, fma(W_C2, C2, N_B)) +
//     fma(W_C1, C1, fma(W_C3, C3, p)).
//   Com, in the quadrant order: axis groups d = r .. 1: (0,-d), (-d,0), (d,0), (0,d); then
//     (dx, dy) for dy = r - 1 .. 1, dx = xmax(dy) .. 1: (-dx,-dy), (dx,-dy), (-dx,dy), (dx,dy).
//     S_i = fma(e_i, s, S_i); N_c = fma(W0, q0, fma(W1, q1, fma(W2, q2, W3 q3))) + N_c;
//     den = 1 + ((S0 + S1) + (S2 + S3)); num = p + N.
template <int RC>
struct Kernel<f32, 3, RC> : KernelBase<f32, 3> {
    // Radius 1 and 2: the scratch area holds the row of south weights; radius 2 on strips also
    // the rows of the one-channel kernel (south-east, south-west, distance-2 south).
    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        FilterLayout l = KernelBase<f32, 3>::layout(roi, g);
        if (RC < 3) l.scratchBytes = rows_bytes(RC == 2, roi, g), l.scratchFirst = true;
        return l;
    }
    void out(const f32* win, s64 ws, f32* dst, s64 ds, int W, int H, const Geometry&, void* scratch) const {
        static const Planes3f pl;
        f32* south = static_cast<f32*>(scratch);
        const int rr = this->r;
        const f32* src = row_at(win, ws, rr) + 3 * rr;
        const __m256 cv = _mm256_set1_ps(this->p(0));
        struct Group {
            int k;
            int o[4][2];
        };
        // The groups in their order: space-weight index and four (column, row) offsets.
        auto each_group = [rr](auto&& f) {
            if constexpr (RC == 1) {
                f(0, Group{1, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}});
            } else if constexpr (RC == 2) {
                f(0, Group{1, {{-2, 0}, {2, 0}, {0, -2}, {0, 2}}});
                f(1, Group{2, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}});
                f(2, Group{3, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}});
            } else {
                int k = 1;
                for (int dd = rr; dd >= 1; --dd, ++k) f(k, Group{k, {{0, -dd}, {-dd, 0}, {dd, 0}, {0, dd}}});
                for (int dy = rr - 1; dy >= 1; --dy) {
                    int xm = rr - 1;
                    while (xm >= 1 && s64(xm) * xm + s64(dy) * dy > s64(rr) * rr) --xm;
                    for (int dx = xm; dx >= 1; --dx, ++k)
                        f(k, Group{k, {{-dx, -dy}, {dx, -dy}, {-dx, dy}, {dx, dy}}});
                }
            }
        };
        const auto fma = [](__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); };
        const auto add = [](__m256 a, __m256 b) { return _mm256_add_ps(a, b); };
        const auto mul = [](__m256 a, __m256 b) { return _mm256_mul_ps(a, b); };
        const __m256 one = _mm256_set1_ps(1.0f);
        __m256 ring[RC < 3 ? 2 * RC + 1 : 1][3][3];
        // The planes of the pixels dx columns from the current eight (|dx| <= 2).
        const auto shifted = [](const __m256 (&R)[3][3], int dx, __m256* q) {
            for (int c = 0; c < 3; ++c) {
                const __m256i a = _mm256_castps_si256(R[0][c]), b = _mm256_castps_si256(R[1][c]),
                              f = _mm256_castps_si256(R[2][c]);
                __m256i v;
                switch (dx) {
                    case -2: v = _mm256_alignr_epi32(b, a, 6); break;
                    case -1: v = _mm256_alignr_epi32(b, a, 7); break;
                    case 1: v = _mm256_alignr_epi32(f, b, 1); break;
                    case 2: v = _mm256_alignr_epi32(f, b, 2); break;
                    default: v = b; break;
                }
                q[c] = _mm256_castsi256_ps(v);
            }
        };
        for (int y = 0; y < H; ++y) {
            const f32* srow = row_at(src, ws, y);
            f32* drow = row_at(dst, ds, y);
            // The weight between two pixels of a row is the east weight of the left one and the
            // west weight of the right one; between two rows the south weight of the upper one and
            // the north weight of the lower one.
            __m256 prevE[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
            __m256 prevSE = _mm256_setzero_ps();
            f32* const se = south + W, *const sw = se + W, *const ss = sw + W + (y & 1) * s64(W);
            const bool rows = RC == 2 && this->strips;
            for (int x = 0; x < W; x += 8) {
                const s64 n = std::min(8, W - x);
                const __mmask8 m = first_n<8>(n);
                // Radius 1 and 2: the channels of each window row dy = -RC .. RC at the pixels
                // x - 8 .. x + 15 held in registers (previous, current, next eight), each row read
                // once a step; a neighbour's planes are their lanes shifted by its column offset.
                // Lanes past the row's last column are 0 and feed only lanes that are not stored.
                if constexpr (RC < 3) {
                    _Pragma("GCC unroll 5") for (int dy = -RC; dy <= RC; ++dy) {
                        __m256(&R)[3][3] = ring[dy + RC];
                        const f32* row = row_at(srow, ws, dy);
                        if (x == 0) {
                            __m256 v[3];
                            pl.load(row - 3 * RC, RC, v);
                            const __m256 z = _mm256_setzero_ps();
                            for (int c = 0; c < 3; ++c)
                                R[0][c] = _mm256_castsi256_ps(
                                    _mm256_alignr_epi32(_mm256_castps_si256(v[c]), _mm256_castps_si256(z), RC));
                            pl.load(row, std::min<s64>(8, W + RC), R[1]);
                        } else {
                            for (int c = 0; c < 3; ++c) R[0][c] = R[1][c], R[1][c] = R[2][c];
                        }
                        pl.load(row + 3 * (x + 8), std::max<s64>(0, std::min<s64>(8, W + RC - (x + 8))), R[2]);
                    }
                }
                __m256 p[3];
                if constexpr (RC < 3)
                    for (int c = 0; c < 3; ++c) p[c] = ring[RC][1][c];
                else
                    pl.load(srow + 3 * x, n, p);
                __m256 S[4], N[3], WA[4], NA[3], out[3];
                for (int i = 0; i < 4; ++i) S[i] = WA[i] = _mm256_setzero_ps();
                for (int c = 0; c < 3; ++c) N[c] = NA[c] = _mm256_setzero_ps();
                each_group([&](int g, const Group& G) __attribute__((always_inline)) {
                    const __m256 sk = _mm256_set1_ps(this->p(G.k));
                    __m256 q[4][3], e[4], Wq[4];
                    // Lane 0 west (-k, 0) and lane 1 east (k, 0) in the R1 and R2 groups A and C;
                    // lanes 2 and 3 north and south at distance 1 in R1 and group C.
                    const int k = RC < 3 && G.o[0][1] == 0 ? -G.o[0][0] : 0;
                    const bool ns = RC < 3 && G.o[2][0] == 0 && G.o[2][1] == -1;
                    _Pragma("GCC unroll 4") for (int i = 0; i < 4; ++i) {
                        if constexpr (RC < 3)
                            shifted(ring[G.o[i][1] + RC], G.o[i][0], q[i]);
                        else
                            pl.load(row_at(srow, ws, G.o[i][1]) + 3 * (x + G.o[i][0]), n, q[i]);
                        if ((i == 0 && k > 0 && x > 0) || (i == 2 && ns && y > 0)) continue;
                        // Radius 2 on strips: (0,-2), (-1,-1) and (1,-1) from the rows above.
                        if (rows && ((g == 0 && i == 2 && y >= 2) || (g == 1 && i == 0 && y > 0 && x > 0) ||
                                     (g == 1 && i == 1 && y > 0 && x + 8 < W)))
                            continue;
                        const __m256 dist = add(add(absdiff(q[i][0], p[0]), absdiff(q[i][1], p[1])), absdiff(q[i][2], p[2]));
                        e[i] = value_weight(dist, cv);
                    }
                    if (ns) {
                        if (y > 0) e[2] = _mm256_maskz_loadu_ps(m, south + x);
                        _mm256_mask_storeu_ps(south + x, m, e[3]);
                    }
                    if (k > 0) {
                        if (x > 0) {
                            const __m256i a = _mm256_castps_si256(e[1]), b = _mm256_castps_si256(prevE[k]);
                            e[0] = _mm256_castsi256_ps(k == 1 ? _mm256_alignr_epi32(a, b, 7) : _mm256_alignr_epi32(a, b, 6));
                        }
                        prevE[k] = e[1];
                    }
                    if (rows && g == 0) {
                        if (y >= 2) e[2] = _mm256_maskz_loadu_ps(m, ss + x);
                        _mm256_mask_storeu_ps(ss + x, m, e[3]);
                    } else if (rows && g == 1) {
                        if (y > 0) {
                            const __m256 L = _mm256_maskz_loadu_ps(m, se + x);
                            if (x > 0)
                                e[0] = _mm256_castsi256_ps(
                                    _mm256_alignr_epi32(_mm256_castps_si256(L), _mm256_castps_si256(prevSE), 7));
                            prevSE = L;
                            if (x + 8 < W) e[1] = _mm256_loadu_ps(sw + x + 1);
                        }
                        _mm256_mask_storeu_ps(se + x, m, e[3]);
                        _mm256_mask_storeu_ps(sw + x, m, e[2]);
                    }
                    for (int i = 0; i < 4; ++i) Wq[i] = mul(e[i], sk);
                    if constexpr (RC == 1) {
                        const __m256 den = add(one, add(add(Wq[0], Wq[1]), add(Wq[2], Wq[3])));
                        for (int c = 0; c < 3; ++c) {
                            const __m256 num = add(fma(Wq[0], q[0][c], fma(Wq[2], q[2][c], p[c])),
                                                   fma(Wq[1], q[1][c], mul(Wq[3], q[3][c])));
                            out[c] = finite_or(_mm256_div_ps(num, den), p[c]);
                        }
                    } else if constexpr (RC == 2) {
                        if (g == 0) {
                            for (int i = 0; i < 4; ++i) WA[i] = Wq[i];
                            for (int c = 0; c < 3; ++c)
                                NA[c] = add(fma(Wq[0], q[0][c], mul(Wq[1], q[1][c])), fma(Wq[2], q[2][c], mul(Wq[3], q[3][c])));
                        } else if (g == 1) {
                            for (int i = 0; i < 4; ++i) S[i] = fma(e[i], sk, WA[i]);
                            for (int c = 0; c < 3; ++c)
                                NA[c] = add(fma(Wq[0], q[0][c], fma(Wq[2], q[2][c], NA[c])),
                                            fma(Wq[1], q[1][c], mul(Wq[3], q[3][c])));
                        } else {
                            for (int i = 0; i < 4; ++i) S[i] = fma(e[i], sk, S[i]);
                            const __m256 den = add(one, add(add(S[0], S[1]), add(S[2], S[3])));
                            for (int c = 0; c < 3; ++c) {
                                const __m256 num = add(fma(Wq[0], q[0][c], fma(Wq[2], q[2][c], NA[c])),
                                                       fma(Wq[1], q[1][c], fma(Wq[3], q[3][c], p[c])));
                                out[c] = finite_or(_mm256_div_ps(num, den), p[c]);
                            }
                        }
                    } else {
                        for (int i = 0; i < 4; ++i) S[i] = fma(e[i], sk, S[i]);
                        for (int c = 0; c < 3; ++c)
                            N[c] = add(fma(Wq[0], q[0][c], fma(Wq[1], q[1][c], fma(Wq[2], q[2][c], mul(Wq[3], q[3][c])))),
                                       N[c]);
                    }
                });
                if constexpr (RC >= 3) {
                    const __m256 den = add(one, add(add(S[0], S[1]), add(S[2], S[3])));
                    for (int c = 0; c < 3; ++c) out[c] = finite_or(_mm256_div_ps(add(p[c], N[c]), den), p[c]);
                }
                pl.store(drow + 3 * x, n, out);
            }
        }
    }
};

// --- Entries -----------------------------------------------------------------------------------

template <class T, int CH, int RC>
inline StatusCode run(const T* src, s64 ss, T* dst, s64 ds, ImageSize roi, BorderType border,
                      const T* vals, const Header& h, u8* buf) {
    const int r = int(h.radius);
    const Geometry g = Geometry::centred(ImageSize{2 * r + 1, 2 * r + 1});
    Kernel<T, CH, RC> k{{h.tables, r}};
    k.strips = Kernel<T, CH, RC>::on_strips(roi, g);
    return filt::BorderedDriver<Kernel<T, CH, RC>>::filter(src, ss, dst, ds, roi, g, border, vals, buf, k);
}

// The checks: the pointers, the region, the border word and the contents of pSpec
// (Values: one built for the other argument list, or whose radius is below 1, is refused, -17) in
// the order Chk states them (the family table's); then the buffer the radius of pSpec
// needs (-232) and the radius class.
template <class T, int CH, class Chk, class I, class Z>
inline StatusCode filter(const T* pSrc, I srcStep, T* pDst, I dstStep, Z roi, BorderType border,
                         const T* pBorderValue, const void* pSpec, u8* pBuffer) {
    constexpr bool wide = sizeof(I) == 8;
    constexpr int dt = filt::kDataTypeOf<T>;
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, pSpec, pBuffer};
    a.sizes = {roi.width, roi.height};
    a.border = filt::border_word_ok(border);
    const auto built = [pSpec] {
        const Header b = read_header<wide>(pSpec);
        return b.word0 != ((u64(kKind) << 32) | kId) || b.word8 != ((u64(dt) << 32) | u64(kDistance)) ||
                       b.channels != CH || b.radius < 1 || b.radius > 0x3FFFFFFF
                   ? StatusSpecMismatch
                   : StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    const Header h = read_header<wide>(pSpec);
    if (buffer_bytes(roi.width, roi.height, h.radius, dt, CH) > kMax31) return StatusSizeOverflow;
    const ImageSize sz{int(roi.width), int(roi.height)};
    static constexpr T zeros[3] = {};
    const T* vals = pBorderValue ? pBorderValue : zeros;
    switch (std::min<s64>(h.radius, 3)) {
        case 1: return run<T, CH, 1>(pSrc, srcStep, pDst, dstStep, sz, border, vals, h, pBuffer);
        case 2: return run<T, CH, 2>(pSrc, srcStep, pDst, dstStep, sz, border, vals, h, pBuffer);
        default: return run<T, CH, 3>(pSrc, srcStep, pDst, dstStep, sz, border, vals, h, pBuffer);
    }
}

}  // namespace zot::bilat
