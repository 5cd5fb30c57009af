// The portable build's direct lanes: eight float lanes on plain 256-bit instructions, for the
// vectors whose every lane a kernel admits (kernel::direct, below). A 16-lane vector of such
// values is evaluated by the kernel's one formula on two of these, instead of the emulated
// 512-bit operations and their tests on every step.
//
// The operations are those of the 16-lane type, one IEEE operation each, under a narrower
// contract that the kernel's admission test guarantees for every lane:
// - the named roundings run while MXCSR rounds to nearest and its precision flag is up, on
//   operands for which they can raise no other flag (no denormal operand, no overflow, no tiny
//   result or error), so that the one flag they could raise is up already: the round-to-nearest
//   forms are the plain instructions, the round-toward-zero fused multiply-add with a positive
//   result is the nearest one moved down by a unit where its exact error is negative (fma_rz);
// - scalef scales a normal value by a power of two that keeps it normal;
// - getexp, getmant and the reciprocal estimate see positive normal values (below 2^126 for the
//   estimate); a formula on these lanes uses no other classification.
#pragma once

#if ZOT_EMULATED_AVX512

#include <immintrin.h>

#include <cstdint>

#include "simd/formula_lanes.h"

namespace zot::vm {

struct vf8 { __m256 v; };   // 8 floats
struct vi8 { __m256i v; };  // 8 x 32-bit integers
struct mv8 { __m256 v; };   // a lane mask: all ones where set
struct vd8 { __m256d a, b; };  // 8 doubles: lanes 0-3 and 4-7 of a float vector
template <> struct Lanes<vf8> { using I = vi8; using M = mv8; using D = vd8; static constexpr int n = 8; };
template <> inline vf8 cf<vf8>(float c) { return {_mm256_set1_ps(c)}; }
template <> inline vi8 ci<vi8>(u32 c) { return {_mm256_set1_epi32(static_cast<int>(c))}; }
template <> inline vd8 cd<vd8>(double c) { return {_mm256_set1_pd(c), _mm256_set1_pd(c)}; }

#define ZOT_VM8 inline __attribute__((always_inline))
ZOT_VM8 vf8 operator+(vf8 a, vf8 b) { return {_mm256_add_ps(a.v, b.v)}; }
ZOT_VM8 vf8 operator-(vf8 a, vf8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
ZOT_VM8 vf8 operator*(vf8 a, vf8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
ZOT_VM8 vf8 fma(vf8 a, vf8 b, vf8 c) { return {_mm256_fmadd_ps(a.v, b.v, c.v)}; }
ZOT_VM8 vf8 fms(vf8 a, vf8 b, vf8 c) { return {_mm256_fmsub_ps(a.v, b.v, c.v)}; }
ZOT_VM8 vf8 fnma(vf8 a, vf8 b, vf8 c) { return {_mm256_fnmadd_ps(a.v, b.v, c.v)}; }
ZOT_VM8 vf8 fnma_rn(vf8 a, vf8 b, vf8 c) { return fnma(a, b, c); }
ZOT_VM8 vf8 fms_rn(vf8 a, vf8 b, vf8 c) { return fms(a, b, c); }
// Toward zero, for a positive result r whose addend c is within a factor of two of it: c - r is
// exact, so a*b + (c - r) rounded has the sign of the exact error (and is zero only when r is
// exact); r moves one unit down where that error is negative.
ZOT_VM8 vf8 fma_rz(vf8 a, vf8 b, vf8 c) {
    const __m256 r = _mm256_fmadd_ps(a.v, b.v, c.v);
    const __m256 e = _mm256_fmadd_ps(a.v, b.v, _mm256_sub_ps(c.v, r));
    const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(e, _mm256_setzero_ps(), _CMP_LT_OQ));
    return {_mm256_castsi256_ps(_mm256_add_epi32(_mm256_castps_si256(r), below))};
}

ZOT_VM8 vi8 bits(vf8 a) { return {_mm256_castps_si256(a.v)}; }
ZOT_VM8 vf8 asf(vi8 a) { return {_mm256_castsi256_ps(a.v)}; }
ZOT_VM8 vi8 operator&(vi8 a, vi8 b) { return {_mm256_and_si256(a.v, b.v)}; }
ZOT_VM8 vi8 operator|(vi8 a, vi8 b) { return {_mm256_or_si256(a.v, b.v)}; }
ZOT_VM8 vi8 operator+(vi8 a, vi8 b) { return {_mm256_add_epi32(a.v, b.v)}; }
ZOT_VM8 vi8 operator-(vi8 a, vi8 b) { return {_mm256_sub_epi32(a.v, b.v)}; }
ZOT_VM8 vi8 operator^(vi8 a, vi8 b) { return {_mm256_xor_si256(a.v, b.v)}; }
template <int N> ZOT_VM8 vi8 srl(vi8 a) { return {_mm256_srli_epi32(a.v, N)}; }
template <int N> ZOT_VM8 vi8 sll(vi8 a) { return {_mm256_slli_epi32(a.v, N)}; }
ZOT_VM8 vf8 xorf(vf8 a, vi8 b) { return asf(bits(a) ^ b); }
ZOT_VM8 vf8 andf(vf8 a, vi8 b) { return asf(bits(a) & b); }
ZOT_VM8 vf8 orf(vf8 a, vi8 b) { return asf(bits(a) | b); }

// Double lanes of a float formula that computes in double: widening is exact, narrowing rounds
// in the caller's mode, as the 16-lane forms do.
ZOT_VM8 vd8 widen(vf8 a) {
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(a.v)), _mm256_cvtps_pd(_mm256_extractf128_ps(a.v, 1))};
}
ZOT_VM8 vf8 narrow(vd8 a) {
    return {_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(a.a)), _mm256_cvtpd_ps(a.b), 1)};
}
ZOT_VM8 vd8 operator+(vd8 x, vd8 y) { return {_mm256_add_pd(x.a, y.a), _mm256_add_pd(x.b, y.b)}; }
ZOT_VM8 vd8 operator-(vd8 x, vd8 y) { return {_mm256_sub_pd(x.a, y.a), _mm256_sub_pd(x.b, y.b)}; }
ZOT_VM8 vd8 operator*(vd8 x, vd8 y) { return {_mm256_mul_pd(x.a, y.a), _mm256_mul_pd(x.b, y.b)}; }
ZOT_VM8 vd8 fma(vd8 x, vd8 y, vd8 z) { return {_mm256_fmadd_pd(x.a, y.a, z.a), _mm256_fmadd_pd(x.b, y.b, z.b)}; }
ZOT_VM8 vd8 fnma(vd8 x, vd8 y, vd8 z) { return {_mm256_fnmadd_pd(x.a, y.a, z.a), _mm256_fnmadd_pd(x.b, y.b, z.b)}; }
// x with its sign bit XORed with the sign bit of s
ZOT_VM8 vd8 xsign(vd8 x, vd8 s) {
    const __m256d m = _mm256_set1_pd(-0.0);
    return {_mm256_xor_pd(x.a, _mm256_and_pd(s.a, m)), _mm256_xor_pd(x.b, _mm256_and_pd(s.b, m))};
}

ZOT_VM8 mv8 lt(vf8 a, vf8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
ZOT_VM8 mv8 eq(vf8 a, vf8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
ZOT_VM8 vf8 sel(mv8 m, vf8 a, vf8 b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }

// Entry (idx mod 16) and (idx mod 32) of a table: permutes of its 8-entry pieces, chosen by the
// index bits 3 and 4 moved up to the sign. Each piece comes to the permute in a register: one that
// reads its table from memory issues at half the rate, and the compiler would fold the piece's
// load (or the reload of a piece kept across the loop) into it. The piece is tied to the index
// so that it stays inside the loop, and is dropped with the permute where the result is unused.
ZOT_VM8 __m256 piece(const float* t, vi8 idx) {
    __m256 v = _mm256_loadu_ps(t);
    asm("" : "+x"(v) : "x"(idx.v));
    return v;
}
ZOT_VM8 vf8 perm16(const float* t, vi8 idx) {
    const __m256 lo = _mm256_permutevar8x32_ps(piece(t, idx), idx.v);
    const __m256 hi = _mm256_permutevar8x32_ps(piece(t + 8, idx), idx.v);
    return {_mm256_blendv_ps(lo, hi, _mm256_castsi256_ps(_mm256_slli_epi32(idx.v, 28)))};
}
ZOT_VM8 vf8 perm32(const float* t, vi8 idx) {
    const __m256 b3 = _mm256_castsi256_ps(_mm256_slli_epi32(idx.v, 28));
    const __m256 lo = _mm256_blendv_ps(_mm256_permutevar8x32_ps(piece(t, idx), idx.v),
                                       _mm256_permutevar8x32_ps(piece(t + 8, idx), idx.v), b3);
    const __m256 hi = _mm256_blendv_ps(_mm256_permutevar8x32_ps(piece(t + 16, idx), idx.v),
                                       _mm256_permutevar8x32_ps(piece(t + 24, idx), idx.v), b3);
    return {_mm256_blendv_ps(lo, hi, _mm256_castsi256_ps(_mm256_slli_epi32(idx.v, 27)))};
}

// Table reads by lane: the eight indices moved to general registers two at a time (four 64-bit
// moves out of the register, which reach the loads sooner than a store of the register read back
// as eight loads), then one load a lane. On AVX2 these take fewer operations of the vector units
// than the permutes of 8-entry pieces and their blends (a permute across the register issues at
// a quarter of the rate of a shuffle within its 128-bit lanes), most of all where a lane reads
// several entries of one row.
// The field (b >> S) & M of each lane is cut out there, so that an index taken from the bits of a
// value needs no vector shift.
template <int S = 0, std::uint32_t M = ~0u>
ZOT_VM8 void lane_indices(vi8 b, std::uint32_t (&i)[8]) {
    const __m128i l = _mm256_castsi256_si128(b.v), h = _mm256_extracti128_si256(b.v, 1);
    const std::uint64_t w[4] = {std::uint64_t(_mm_cvtsi128_si64(l)), std::uint64_t(_mm_extract_epi64(l, 1)),
                                std::uint64_t(_mm_cvtsi128_si64(h)), std::uint64_t(_mm_extract_epi64(h, 1))};
    for (int q = 0; q < 4; ++q) {
        i[2 * q] = (std::uint32_t(w[q]) >> S) & M;
        i[2 * q + 1] = (std::uint32_t(w[q] >> 32) >> S) & M;
    }
}

// Entry (b >> S) & M of a table (every such index within it): one 32-bit load a lane, four lanes
// to a 128-bit register, the two registers joined.
template <int S = 0, std::uint32_t M = ~0u>
ZOT_VM8 vf8 look(const float* t, vi8 b) {
    std::uint32_t i[8];
    lane_indices<S, M>(b, i);
    auto four = [t](const std::uint32_t* j) __attribute__((always_inline)) {
        __m128 v = _mm_load_ss(t + j[0]);
        v = _mm_insert_ps(v, _mm_load_ss(t + j[1]), 0x10);
        v = _mm_insert_ps(v, _mm_load_ss(t + j[2]), 0x20);
        return _mm_insert_ps(v, _mm_load_ss(t + j[3]), 0x30);
    };
    return {_mm256_insertf128_ps(_mm256_castps128_ps256(four(i)), four(i + 4), 1)};
}

// Entries idx of two tables at once, from a table of their pairs (the first table's entry in the
// low half): one 64-bit load a lane (two lanes to a 128-bit register, as its low and high half),
// the four registers joined by two inserts and split by two shuffles, instead of the eight permutes
// and six blends of two perm32.
struct Pair32 { float a, b; };
template <const float (&A)[32], const float (&B)[32]> struct PairTable {
    alignas(64) static constexpr Pair32 t[32] = {
#define ZOT_P4(i) {A[i], B[i]}, {A[i + 1], B[i + 1]}, {A[i + 2], B[i + 2]}, {A[i + 3], B[i + 3]}
        ZOT_P4(0), ZOT_P4(4), ZOT_P4(8), ZOT_P4(12), ZOT_P4(16), ZOT_P4(20), ZOT_P4(24), ZOT_P4(28)
#undef ZOT_P4
    };
};
// The same from any table of pairs (every index (idx >> S) & M within it).
template <int S = 0, std::uint32_t M = ~0u>
ZOT_VM8 void pairs_at(const Pair32* t, vi8 idx, vf8& a, vf8& b) {
    std::uint32_t i[8];
    lane_indices<S, M>(idx, i);
    auto two = [t](std::int32_t j, std::int32_t k) __attribute__((always_inline)) {
        return _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(t + j)), reinterpret_cast<const double*>(t + k));
    };
    const __m256 y0 = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(two(i[0], i[1])), two(i[4], i[5]), 1));
    const __m256 y1 = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(two(i[2], i[3])), two(i[6], i[7]), 1));
    a.v = _mm256_shuffle_ps(y0, y1, 0x88);
    b.v = _mm256_shuffle_ps(y0, y1, 0xDD);
}
template <const float (&A)[32], const float (&B)[32], int S = 0, std::uint32_t M = ~0u>
ZOT_VM8 void pair32(vi8 idx, vf8& a, vf8& b) { pairs_at<S, M>(PairTable<A, B>::t, idx, a, b); }

// Entries (b >> S) & M (below 16) of up to four tables at once, from a table of their rows (zeros after
// the last table): one 128-bit load a lane, lanes l and l + 4 joined in one register, the four
// registers transposed by eight shuffles within their 128-bit lanes; v[k] is table k's entry.
struct Row4 { float c[4]; };
template <const float (&... C)[16]> struct RowTable {
    static_assert(sizeof...(C) <= 4);
    struct Rows { Row4 r[16]; };
    static constexpr Rows build() {
        Rows x{};
        for (int i = 0; i < 16; ++i) {
            int k = 0;
            ((x.r[i].c[k++] = C[i]), ...);
        }
        return x;
    }
    alignas(64) static constexpr Rows t = build();
};
template <int S, std::uint32_t M, const float (&... C)[16]>
ZOT_VM8 void rows16(vi8 b, vf8 (&v)[4]) {
    const Row4* t = RowTable<C...>::t.r;
    std::uint32_t i[8];
    lane_indices<S, M>(b, i);
    auto two = [t](std::uint32_t j, std::uint32_t k) __attribute__((always_inline)) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(t[j].c)), _mm_load_ps(t[k].c), 1);
    };
    const __m256 r0 = two(i[0], i[4]), r1 = two(i[1], i[5]), r2 = two(i[2], i[6]), r3 = two(i[3], i[7]);
    const __m256d l01 = _mm256_castps_pd(_mm256_unpacklo_ps(r0, r1)), h01 = _mm256_castps_pd(_mm256_unpackhi_ps(r0, r1));
    const __m256d l23 = _mm256_castps_pd(_mm256_unpacklo_ps(r2, r3)), h23 = _mm256_castps_pd(_mm256_unpackhi_ps(r2, r3));
    v[0].v = _mm256_castpd_ps(_mm256_unpacklo_pd(l01, l23));
    v[1].v = _mm256_castpd_ps(_mm256_unpackhi_pd(l01, l23));
    v[2].v = _mm256_castpd_ps(_mm256_unpacklo_pd(h01, h23));
    v[3].v = _mm256_castpd_ps(_mm256_unpackhi_pd(h01, h23));
}

// a 2^floor(b), a normal and the result normal: the exponent field moved by floor(b).
ZOT_VM8 vf8 scalef(vf8 a, vf8 b) {
    const __m256i n = _mm256_cvttps_epi32(_mm256_round_ps(b.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    return {_mm256_castsi256_ps(_mm256_add_epi32(_mm256_castps_si256(a.v), _mm256_slli_epi32(n, 23)))};
}
// Positive normal values: the exponent as a float, the significand in [0.75, 1.5).
ZOT_VM8 vf8 getexp(vf8 a) {
    return {_mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(a.v), 23), _mm256_set1_epi32(127)))};
}
ZOT_VM8 vf8 getmant_p75(vf8 a) {
    const __m256i b = _mm256_castps_si256(a.v), frac = _mm256_and_si256(b, _mm256_set1_epi32(0x007FFFFF));
    // 2^0 for fractions below one half, 2^-1 from there on (the fraction's top bit added twice
    // is one unit of the exponent field)
    const __m256i top = _mm256_and_si256(frac, _mm256_set1_epi32(0x00400000));
    const __m256i e = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(0x3F800000), top), top);
    return {_mm256_castsi256_ps(_mm256_or_si256(frac, e))};
}
ZOT_VM8 vf8 rcp14(vf8 a) { return {zot_emu::rcp14_8(a.v)}; }
#undef ZOT_VM8

// The two halves of a 16-lane vector and back.
inline vf8 half8(vf x, int i) { return {zot_emu::half<__m256>(x.v, i)}; }
inline vf join8(vf8 lo, vf8 hi) { return {zot_emu::join<__m512>(lo.v, hi.v)}; }

// A constant the compiler keeps as a value of the loop (in a register, or spilled and read back
// as a memory operand) instead of building it anew at each use from a general register and a
// broadcast, which takes the permute unit that the table look-ups need.
inline __attribute__((always_inline)) __m256i k8(u32 c) {
    __m256i v = _mm256_set1_epi32(static_cast<int>(c));
    asm("" : "+x"(v));
    return v;
}

// MXCSR, as the walk's frame records it, rounds to nearest with its precision flag up.
inline bool nearest_precise() {
    const zot_emu::RunState& s = zot_emu::run_state;
    return s.on && (s.csr & 0x6020u) == 0x0020u;
}
// Every lane's magnitude, as bits, zero or within [lo, hi] (0 < lo <= hi < 2^31).
inline bool lanes_within(vf x, u32 lo, u32 hi) {
    // The smaller, as unsigned, of m - lo and m + (hi - lo) is m - lo within [lo, hi], hi - lo at
    // zero, and above hi - lo elsewhere (m - lo wraps below lo, m + (hi - lo) does not); it is
    // below 2^31, so a signed comparison settles it.
    __m256i off = _mm256_setzero_si256();
    for (int i = 0; i < 2; ++i) {
        const __m256i m = _mm256_and_si256(_mm256_castps_si256(half8(x, i).v), k8(0x7FFFFFFFu));
        const __m256i v = _mm256_min_epu32(_mm256_sub_epi32(m, k8(lo)), _mm256_add_epi32(m, k8(hi - lo)));
        off = _mm256_or_si256(off, _mm256_cmpgt_epi32(v, k8(hi - lo)));
    }
    return _mm256_testz_si256(off, off);
}
// Every lane's magnitude, as bits, at most hi (below the infinities: no NaN).
inline bool magnitudes_at_most(vf x, u32 hi) {
    __m256i off = _mm256_setzero_si256();
    for (int i = 0; i < 2; ++i) {
        const __m256i m = _mm256_and_si256(_mm256_castps_si256(half8(x, i).v), _mm256_set1_epi32(0x7FFFFFFF));
        off = _mm256_or_si256(off, _mm256_cmpgt_epi32(m, _mm256_set1_epi32(static_cast<int>(hi))));
    }
    return _mm256_testz_si256(off, off);
}
// Every lane positive and its bits within [lo, hi] (no zero, no sign): the larger of the halves'
// bits less lo, as unsigned, at most hi - lo.
inline bool positive_within(vf x, u32 lo, u32 hi) {
    const __m256i d = _mm256_max_epu32(_mm256_sub_epi32(_mm256_castps_si256(half8(x, 0).v), k8(lo)),
                                       _mm256_sub_epi32(_mm256_castps_si256(half8(x, 1).v), k8(lo)));
    const __m256i in = _mm256_cmpeq_epi32(_mm256_max_epu32(d, k8(hi - lo)), k8(hi - lo));
    return _mm256_testc_si256(in, _mm256_cmpeq_epi32(in, in));
}

}  // namespace zot::vm

#endif
