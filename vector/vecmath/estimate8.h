// The portable build's reciprocal and reciprocal-square-root estimates of eight lanes, the same
// bits as the emulation's eight-lane forms (zot_emu::rcp14_8, zot_emu::rsqrt14_8) under the same
// contract, in fewer operations: the piece index and the 10 bits t read straight from the input's
// bits (the square root's table reordered so that the exponent's low bit, not the parity of the
// unbiased exponent, heads the index), the pieces read by eight scalar loads instead of a gather,
// and the result's exponent and sign formed by one subtraction from the input's. Integer
// operations only: MXCSR does not enter. Both were checked against the emulation's forms on every
// input of their contract.
#pragma once

#if ZOT_EMULATED_AVX512

#include <immintrin.h>

#include <cstdint>

namespace zot::est8 {

struct Pieces { alignas(64) std::uint32_t v[64]; };
// Piece i of the square root's table for i = the input's bits 18 ... 23 (the biased exponent's low
// bit over the top 5 fraction bits): the emulation's piece i ^ 32, whose index starts with the
// parity of the unbiased exponent.
constexpr Pieces rsqrt_by_bits() {
    Pieces p{};
    for (int i = 0; i < 64; ++i) p.v[i] = zot_emu::kRsqrt14Packed.v[i ^ 32];
    return p;
}
inline constexpr Pieces kRsqrtByBits = rsqrt_by_bits();

#define ZOT_EST8 inline __attribute__((always_inline))
// Entries idx of a 64-entry table: the indices out as four 64-bit pairs, eight scalar loads, the
// vector built by inserts (the integer units and load ports, idle in these kernels, do the work of
// the gather instruction, which took about 11 cycles of the vector units per eight lanes).
ZOT_EST8 __m256i lookup(const std::uint32_t* t, __m256i idx) {
    const __m128i l = _mm256_castsi256_si128(idx), h = _mm256_extracti128_si256(idx, 1);
    const std::uint64_t a = std::uint64_t(_mm_cvtsi128_si64(l)), b = std::uint64_t(_mm_extract_epi64(l, 1));
    const std::uint64_t c = std::uint64_t(_mm_cvtsi128_si64(h)), d = std::uint64_t(_mm_extract_epi64(h, 1));
    __m128i lo = _mm_cvtsi32_si128(static_cast<int>(t[std::uint32_t(a)]));
    __m128i hi = _mm_cvtsi32_si128(static_cast<int>(t[std::uint32_t(c)]));
    lo = _mm_insert_epi32(lo, static_cast<int>(t[a >> 32]), 1);
    hi = _mm_insert_epi32(hi, static_cast<int>(t[c >> 32]), 1);
    lo = _mm_insert_epi32(lo, static_cast<int>(t[std::uint32_t(b)]), 2);
    hi = _mm_insert_epi32(hi, static_cast<int>(t[std::uint32_t(d)]), 2);
    lo = _mm_insert_epi32(lo, static_cast<int>(t[b >> 32]), 3);
    hi = _mm_insert_epi32(hi, static_cast<int>(t[d >> 32]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
// The same for the eight floats at p, the indices their bits s ... s + 5 read from memory in the
// integer units (no trip of the indices out of a vector register).
template <int S>
ZOT_EST8 __m256i lookup_at(const std::uint32_t* t, const float* p) {
    auto entry = [&](int i) __attribute__((always_inline)) {
        std::uint32_t u;
        __builtin_memcpy(&u, p + i, 4);
        return static_cast<int>(t[(u >> S) & 63]);
    };
    __m128i lo = _mm_cvtsi32_si128(entry(0)), hi = _mm_cvtsi32_si128(entry(4));
    lo = _mm_insert_epi32(lo, entry(1), 1);
    hi = _mm_insert_epi32(hi, entry(5), 1);
    lo = _mm_insert_epi32(lo, entry(2), 2);
    hi = _mm_insert_epi32(hi, entry(6), 2);
    lo = _mm_insert_epi32(lo, entry(3), 3);
    hi = _mm_insert_epi32(hi, entry(7), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
// The constants of the forms below, read from memory: as immediates, the compiler rebuilt each one
// inside the kernels' loops (a move to a vector register and a broadcast) once the loop had used up
// the vector registers, which cost more than the estimate's arithmetic.
struct alignas(32) Consts {
    std::int32_t t8[8], one[8], low10[8], frac[8], signexp[8], bit23[8], low24[8], rcp_e[8], rsqrt_k[8], rsqrt_e[8], low6[8];
};
#define ZOT_EST8_ALL(v) {v, v, v, v, v, v, v, v}
inline constexpr Consts kConsts = {
    ZOT_EST8_ALL(0x1FF8), ZOT_EST8_ALL(1), ZOT_EST8_ALL(1023), ZOT_EST8_ALL(0x7FFF80),
    ZOT_EST8_ALL(static_cast<int>(0xFF800000u)), ZOT_EST8_ALL(0x800000), ZOT_EST8_ALL(0xFFFFFF),
    ZOT_EST8_ALL(253 << 23), ZOT_EST8_ALL(127 << 23), ZOT_EST8_ALL(126 << 23), ZOT_EST8_ALL(63),
};
#undef ZOT_EST8_ALL
// The constants where the compiler cannot see their values.
ZOT_EST8 const Consts& consts() {
    const Consts* p = &kConsts;
    __asm__("" : "+r"(p));
    return *p;
}
ZOT_EST8 __m256i get(const std::int32_t (&v)[8]) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(v)); }
// ((A - B t) >> 9) << 7 within the 23 fraction bits, from the packed piece pc = A << 3 | B and
// t8 = 8 t + 1: pc - B t8 = 8 (A - B t) (B t8 below 2^23: one multiply-add of the low 16-bit
// halves, the high halves of t8 zero), and A a multiple of 128 lets one shift and mask do the rest.
ZOT_EST8 __m256i frac(const Consts& c, __m256i pc, __m256i t8) {
    const __m256i v = _mm256_sub_epi32(pc, _mm256_madd_epi16(_mm256_and_si256(pc, get(c.low10)), t8));
    return _mm256_and_si256(_mm256_srli_epi32(v, 5), get(c.frac));
}
// 8 t + 1 for the 10 bits t at bits s + 3 ... s + 12 of b.
template <int S>
ZOT_EST8 __m256i t8_of(const Consts& c, __m256i b) {
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(b, S), get(c.t8)), get(c.one));
}

// Eight positive normal lanes (1 + f) 2^e, e = 2k + odd: the estimate (R 2^-17) 2^-k, 2^-k for an
// even power of two. floor(e / 2) 2^23 is the input's bits less those of 1, shifted down by one
// with the sign kept, above bit 23.
ZOT_EST8 __m256 rsqrt_of(__m256 x, __m256i pc) {
    const Consts& c = consts();
    const __m256i b = _mm256_castps_si256(x);
    const __m256i k = _mm256_and_si256(_mm256_srai_epi32(_mm256_sub_epi32(b, get(c.rsqrt_k)), 1), get(c.signexp));
    const __m256i se = _mm256_sub_epi32(get(c.rsqrt_e), k);
    const __m256i est = _mm256_or_si256(se, frac(c, pc, t8_of<5>(c, b)));
    // f = 0 with an odd biased exponent (an even e): 2^-k, the bits of se plus one in the exponent
    const __m256i exact = _mm256_cmpeq_epi32(_mm256_and_si256(b, get(c.low24)), get(c.bit23));
    return _mm256_castsi256_ps(_mm256_blendv_epi8(est, _mm256_add_epi32(se, get(c.bit23)), exact));
}
ZOT_EST8 __m256 rsqrt(__m256 x) {
    const __m256i idx = _mm256_and_si256(_mm256_srli_epi32(_mm256_castps_si256(x), 18), get(consts().low6));
    return rsqrt_of(x, lookup(kRsqrtByBits.v, idx));
}
// The same, the pieces chosen by the floats at p: at every lane whose estimate counts, bits 18 ...
// 23 of the float at p are those of x.
ZOT_EST8 __m256 rsqrt(__m256 x, const float* p) { return rsqrt_of(x, lookup_at<18>(kRsqrtByBits.v, p)); }

// Eight normal lanes of magnitude below 2^126, (1 + f) 2^e: the estimate R 2^(-17 - e) with the
// input's sign, 2^-e for a power of two. (253 << 23) less the sign and exponent bits gives the
// sign and 253 - the biased exponent: subtracting the sign bit flips it.
ZOT_EST8 __m256 rcp_of(__m256 x, __m256i pc) {
    const Consts& c = consts();
    const __m256i b = _mm256_castps_si256(x);
    const __m256i se = _mm256_sub_epi32(get(c.rcp_e), _mm256_and_si256(b, get(c.signexp)));
    const __m256i est = _mm256_or_si256(se, frac(c, pc, t8_of<4>(c, b)));
    // a power of two (f = 0): the bits of se plus one in the exponent
    const __m256i exact = _mm256_cmpeq_epi32(_mm256_slli_epi32(b, 9), _mm256_setzero_si256());
    return _mm256_castsi256_ps(_mm256_blendv_epi8(est, _mm256_add_epi32(se, get(c.bit23)), exact));
}
ZOT_EST8 __m256 rcp(__m256 x) {
    const __m256i idx = _mm256_and_si256(_mm256_srli_epi32(_mm256_castps_si256(x), 17), get(consts().low6));
    return rcp_of(x, lookup(zot_emu::kRcp14Packed.v, idx));
}
// The same, the pieces chosen by bits 17 ... 22 of the floats at p, those of x at every lane.
ZOT_EST8 __m256 rcp(__m256 x, const float* p) { return rcp_of(x, lookup_at<17>(zot_emu::kRcp14Packed.v, p)); }
#undef ZOT_EST8

}  // namespace zot::est8

#endif
