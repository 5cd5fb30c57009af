// The portable build's reciprocal and reciprocal-square-root estimates of eight lanes, the same
// bits as the emulation's eight-lane forms (zot_emu::rcp14_8, zot_emu::rsqrt14_8) under the same
// contract, in fewer operations. Integer operations only: MXCSR does not enter. Both were checked
// against the emulation's forms on every input of their contract.
//
// Where the time goes on the processors this build runs on: the 256-bit shifts, the 16-bit
// multiply-add and the byte blend each take two cycles of a single unit, the plain integer
// operations and the scalar loads and inserts a fraction of one. So the forms below read each
// lane's piece by its float's third byte (a scalar load of that byte is the index; the tables
// have 256 entries, each piece four or two times), halve the exponent with the 16-bit rounding
// average, take the product's bits down by a byte shuffle, and fix the powers of two by plain
// masks: one shift and one multiply-add per eight lanes, no blend.
#pragma once

#if ZOT_EMULATED_AVX512

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace zot::est8 {

// A piece (A, B) of the emulation's tables (A a multiple of 128 below 2^26, B below 2^10) as
// 64 A + B - 2^15 B, modulo 2^32: B stays in the low 10 bits, and with m = (64 t + 1) - 2^15,
// the signed 16-bit multiplier the low half of a lane can hold for every 10-bit t,
// piece - B m = 64 (A - B t), which lies in [0, 2^32).
constexpr std::uint32_t repack(std::uint32_t packed) {
    const std::uint32_t a8 = packed & ~1023u, b = packed & 1023u;  // the packed form is A << 3 | B
    return (a8 << 3) + b - (b << 15);
}
struct Bytes { alignas(64) std::uint32_t v[256]; };
// The square root's piece for byte 2 = the input's bits 16 ... 23: bits 18 ... 23 are the biased
// exponent's low bit over the top 5 fraction bits, the emulation's index with its first bit (the
// parity of the unbiased exponent) flipped.
constexpr Bytes rsqrt_by_byte() {
    Bytes p{};
    for (int i = 0; i < 256; ++i) p.v[i] = repack(zot_emu::kRsqrt14Packed.v[(i >> 2) ^ 32]);
    return p;
}
// The reciprocal's piece for byte 2: its bits 1 ... 6 are the top 6 fraction bits.
constexpr Bytes rcp_by_byte() {
    Bytes p{};
    for (int i = 0; i < 256; ++i) p.v[i] = repack(zot_emu::kRcp14Packed.v[(i >> 1) & 63]);
    return p;
}
inline constexpr Bytes kRsqrtByByte = rsqrt_by_byte(), kRcpByByte = rcp_by_byte();
// The same pieces once each, by the six bits of the input that choose them (bits 18 ... 23 for
// the square root's, 17 ... 22 for the reciprocal's): eight registers of eight pieces.
struct Pieces { alignas(64) std::uint32_t v[64]; };
constexpr Pieces rsqrt_by_bits() {
    Pieces p{};
    for (int i = 0; i < 64; ++i) p.v[i] = repack(zot_emu::kRsqrt14Packed.v[i ^ 32]);
    return p;
}
constexpr Pieces rcp_by_bits() {
    Pieces p{};
    for (int i = 0; i < 64; ++i) p.v[i] = repack(zot_emu::kRcp14Packed.v[i]);
    return p;
}
inline constexpr Pieces kRsqrtByBits = rsqrt_by_bits(), kRcpByBits = rcp_by_bits();
// The square root's whole estimate for the word w = the input's bits 8 ... 23 (its 16-bit word at
// byte 1: the biased exponent's low bit over the top 15 fraction bits, the emulation's 16-bit index
// with its first bit flipped): the fraction over the biased exponent the estimate has where the
// input's E >> 1 is 0 (189 - (E >> 1) for an odd biased exponent E, 190 - (E >> 1) for an even
// one), so that subtracting (E >> 1) << 23 gives the estimate. 256 KB, for runs that leave it in
// the second-level cache: one scalar load a lane instead of the piece's product and the
// exponent's halving.
struct Words { alignas(64) std::uint32_t v[65536]; };
constexpr Words rsqrt_by_word() {
    Words w{};
    for (int i = 0; i < 65536; ++i) {
        const int j = i ^ 0x8000;
        const zot_emu::Rcp14Piece& pc = zot_emu::kRsqrt14Pieces[j >> 10];
        const std::uint32_t r = std::uint32_t(pc.a - pc.b * (j & 1023)) >> 9;
        w.v[i] = (std::uint32_t(i >> 15 ? 189 : 190) << 23) | ((r << 7) & 0x7FFFFFu);
    }
    return w;
}
inline constexpr Words kRsqrtByWord = rsqrt_by_word();

#define ZOT_EST8 inline __attribute__((always_inline))
// The constants of the forms below, read from memory: as immediates, the compiler rebuilt each one
// inside the kernels' loops (a move to a vector register and a broadcast) once the loop had used up
// the vector registers, which cost more than the estimate's arithmetic.
struct alignas(32) Consts {
    std::int32_t low10[8], mmask[8], mflip[8], frac[8], rs_u[8], expo[8], low24[8], bit23[8], rcp_e[8], signexp[8], low23[8],
        fix_rs[8], fix_rcp[8];
    std::int8_t down[32], third[32], words[32];
};
#define ZOT_EST8_ALL(v) {v, v, v, v, v, v, v, v}
#define ZOT_EST8_DOWN 1, 2, 3, -1, 5, 6, 7, -1, 9, 10, 11, -1, 13, 14, 15, -1
#define ZOT_EST8_THIRD 2, 6, 10, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
#define ZOT_EST8_WORDS 1, 2, 5, 6, 9, 10, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1
inline constexpr Consts kConsts = {
    ZOT_EST8_ALL(1023), ZOT_EST8_ALL(0xFFC0), ZOT_EST8_ALL(0x8001), ZOT_EST8_ALL(0x7FFF80),
    ZOT_EST8_ALL(static_cast<int>((380u * 128 + 126) << 16)), ZOT_EST8_ALL(0x7F800000), ZOT_EST8_ALL(0xFFFFFF),
    ZOT_EST8_ALL(0x800000), ZOT_EST8_ALL(253 << 23), ZOT_EST8_ALL(static_cast<int>(0xFF800000u)), ZOT_EST8_ALL(0x7FFFFF),
    ZOT_EST8_ALL(0x300), ZOT_EST8_ALL(0x200), {ZOT_EST8_DOWN, ZOT_EST8_DOWN}, {ZOT_EST8_THIRD, ZOT_EST8_THIRD}, {ZOT_EST8_WORDS, ZOT_EST8_WORDS},
};
#undef ZOT_EST8_ALL
#undef ZOT_EST8_DOWN
#undef ZOT_EST8_THIRD
#undef ZOT_EST8_WORDS
// The constants where the compiler cannot see their values.
ZOT_EST8 const Consts& consts() {
    const Consts* p = &kConsts;
    __asm__("" : "+r"(p));
    return *p;
}
template <class T>
ZOT_EST8 __m256i get(const T (&v)[32 / sizeof(T)]) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(v)); }
// Entries of a table for eight indices, lane l's idx(l): eight scalar loads, the vector built by
// inserts (the integer units and load ports, idle in these kernels, do the work of the gather
// instruction, which took about 11 cycles of the vector units per eight lanes).
template <class Index>
ZOT_EST8 __m256i gather8(const std::uint32_t* t, Index idx) {
    __m128i lo = _mm_cvtsi32_si128(static_cast<int>(t[idx(0)])), hi = _mm_cvtsi32_si128(static_cast<int>(t[idx(4)]));
    lo = _mm_insert_epi32(lo, static_cast<int>(t[idx(1)]), 1);
    hi = _mm_insert_epi32(hi, static_cast<int>(t[idx(5)]), 1);
    lo = _mm_insert_epi32(lo, static_cast<int>(t[idx(2)]), 2);
    hi = _mm_insert_epi32(hi, static_cast<int>(t[idx(6)]), 2);
    lo = _mm_insert_epi32(lo, static_cast<int>(t[idx(3)]), 3);
    hi = _mm_insert_epi32(hi, static_cast<int>(t[idx(7)]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
// Entries of a byte table for the eight bytes of k (lane l's in bits 8 l ... 8 l + 7).
ZOT_EST8 __m256i lookup8(const std::uint32_t* t, std::uint64_t k) {
    return gather8(t, [k](int l) __attribute__((always_inline)) { return (k >> (8 * l)) & 255; });
}
// By byte 2 of each lane of x: one byte shuffle gathers them, one 64-bit move takes them out.
ZOT_EST8 __m256i lookup(const std::uint32_t* t, __m256 x) {
    const __m256i g = _mm256_shuffle_epi8(_mm256_castps_si256(x), get(consts().third));
    const __m128i k = _mm_unpacklo_epi32(_mm256_castsi256_si128(g), _mm256_extracti128_si256(g, 1));
    return lookup8(t, std::uint64_t(_mm_cvtsi128_si64(k)));
}
// By byte 2 of each of the eight floats at p, read from memory (each byte load is the index), or
// with W = 2 by their 16-bit words at byte 1 (bits 8 ... 23).
template <int W = 1>
ZOT_EST8 __m256i lookup_at(const std::uint32_t* t, const float* p) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(p);
    return gather8(t, [c](int l) __attribute__((always_inline)) -> std::uint32_t {
        if constexpr (W == 1) {
            return c[4 * l + 2];
        } else {
            std::uint16_t w;
            std::memcpy(&w, c + 4 * l + 1, 2);
            return w;
        }
    });
}
// By the words (bits 8 ... 23) of each lane of x: one byte shuffle gathers them, two 64-bit moves
// take them out.
ZOT_EST8 __m256i lookup_words(const std::uint32_t* t, __m256 x) {
    const __m256i g = _mm256_shuffle_epi8(_mm256_castps_si256(x), get(consts().words));
    const std::uint64_t a = std::uint64_t(_mm_cvtsi128_si64(_mm256_castsi256_si128(g)));
    const std::uint64_t b = std::uint64_t(_mm_cvtsi128_si64(_mm256_extracti128_si256(g, 1)));
    return gather8(t, [a, b](int l) __attribute__((always_inline)) { return ((l < 4 ? a : b) >> (16 * (l & 3))) & 0xFFFF; });
}
// Entries of a 64-entry table t by bits S ... S + 5 of each lane of b, on the vector units alone:
// the lane's bits S ... S + 2 pick its entry in each of the table's eight registers (the permute
// reads the low three bits of the shifted lane), bits S + 3, S + 4 and S + 5, shifted to the sign
// bit, then choose among the eight by three rounds of blends. The scalar loads and inserts above
// leave the vector units free for a kernel's own arithmetic; this form takes no load port and no
// integer register, which pays where the kernel's other work sits on those (the square roots'
// and the arc tangents' rows), and not where it does not (the magnitudes', the reversed
// divisions': measured).
template <int S>
ZOT_EST8 __m256i lookup_permuted(const std::uint32_t* t, __m256 x) {
    const __m256i b = _mm256_castps_si256(x);
    const __m256i idx = _mm256_srli_epi32(b, S);
    const __m256i* r = reinterpret_cast<const __m256i*>(t);
    const __m256 s3 = _mm256_castsi256_ps(_mm256_slli_epi32(b, 28 - S));
    const __m256 s4 = _mm256_castsi256_ps(_mm256_slli_epi32(b, 27 - S));
    const __m256 s5 = _mm256_castsi256_ps(_mm256_slli_epi32(b, 26 - S));
    auto in = [&](int g) __attribute__((always_inline)) {
        return _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(_mm256_load_si256(r + g), idx));
    };
    const __m256 w0 = _mm256_blendv_ps(in(0), in(1), s3), w1 = _mm256_blendv_ps(in(2), in(3), s3);
    const __m256 w2 = _mm256_blendv_ps(in(4), in(5), s3), w3 = _mm256_blendv_ps(in(6), in(7), s3);
    const __m256 u0 = _mm256_blendv_ps(w0, w1, s4), u1 = _mm256_blendv_ps(w2, w3, s4);
    return _mm256_castps_si256(_mm256_blendv_ps(u0, u1, s5));
}
// ((A - B t) >> 9) << 7 within the 23 fraction bits, from the repacked piece pc and the input b
// whose bits S + 6 ... S + 15 are t: the multiplier's low half is 64 t + 1 with its top bit
// flipped (the high halves of B are zero, so the multiplier's high half does not count); the
// product's difference 64 (A - B t) holds the result in bits 15 ... 31, which the byte shuffle
// takes down by 8.
template <int S>
ZOT_EST8 __m256i frac(const Consts& c, __m256i pc, __m256i b) {
    const __m256i m = _mm256_xor_si256(_mm256_and_si256(_mm256_srli_epi32(b, S), get(c.mmask)), get(c.mflip));
    const __m256i v = _mm256_sub_epi32(pc, _mm256_madd_epi16(_mm256_and_si256(pc, get(c.low10)), m));
    return _mm256_and_si256(_mm256_shuffle_epi8(v, get(c.down)), get(c.frac));
}
// Sign and exponent se with the fraction f, se one exponent up at the exact lanes: there the
// lane's piece is the first one and t = 0, so f is fix below 2^23 (0x300 for the square root's,
// 0x200 for the reciprocal's), and adding fix to se | f carries into the exponent.
ZOT_EST8 __m256 join(__m256i se, __m256i f, __m256i exact, __m256i fix) {
    return _mm256_castsi256_ps(_mm256_add_epi32(_mm256_or_si256(se, f), _mm256_and_si256(exact, fix)));
}

// Eight positive normal lanes (1 + f) 2^e, e = 2k + odd, biased exponent E = e + 127: the
// estimate (R 2^-17) 2^-k, 2^-k for an even power of two. Its biased exponent 126 - k is
// floor((380 - E) / 2), formed in the high 16-bit halves: u = 380 * 128 + 126 - (128 E + the top
// 7 fraction bits) makes u + 1 lie in (380 - E) 128 + [0, 127], which the rounding average with
// zero halves.
ZOT_EST8 __m256 rsqrt_of(__m256 x, __m256i pc) {
    const Consts& c = consts();
    const __m256i b = _mm256_castps_si256(x);
    const __m256i u = _mm256_sub_epi16(get(c.rs_u), b);
    const __m256i se = _mm256_and_si256(_mm256_avg_epu16(u, _mm256_setzero_si256()), get(c.expo));
    // f = 0 with an odd biased exponent (an even e)
    const __m256i exact = _mm256_cmpeq_epi32(_mm256_and_si256(b, get(c.low24)), get(c.bit23));
    return join(se, frac<2>(c, pc, b), exact, get(c.fix_rs));
}
ZOT_EST8 __m256 rsqrt(__m256 x) { return rsqrt_of(x, lookup(kRsqrtByByte.v, x)); }
// The same, the pieces chosen by the floats at p: at every lane, bits 18 ... 23 of the float at p
// are those of x.
ZOT_EST8 __m256 rsqrt(__m256 x, const float* p) { return rsqrt_of(x, lookup_at(kRsqrtByByte.v, p)); }
// The same, the pieces chosen by permutes.
ZOT_EST8 __m256 rsqrt_permuted(__m256 x) { return rsqrt_of(x, lookup_permuted<18>(kRsqrtByBits.v, x)); }
// The same from the whole estimates of kRsqrtByWord: the entry less (E >> 1) << 23, the powers of
// 4 one up as in join. With p, read by the words of the floats at p (at every lane, bits 8 ... 23
// of the float at p are those of x); without, by x's words taken out of the register.
ZOT_EST8 __m256 rsqrt_words(__m256 x, const float* p) {
    const Consts& c = consts();
    const __m256i w = p ? lookup_at<2>(kRsqrtByWord.v, p) : lookup_words(kRsqrtByWord.v, x);
    const __m256i b = _mm256_castps_si256(x);
    const __m256i y = _mm256_sub_epi32(w, _mm256_and_si256(_mm256_srli_epi32(b, 1), get(c.expo)));
    const __m256i exact = _mm256_cmpeq_epi32(_mm256_and_si256(b, get(c.low24)), get(c.bit23));
    return _mm256_castsi256_ps(_mm256_add_epi32(y, _mm256_and_si256(exact, get(c.fix_rs))));
}

// Eight normal lanes of magnitude below 2^126, (1 + f) 2^e: the estimate R 2^(-17 - e) with the
// input's sign, 2^-e for a power of two. (253 << 23) less the sign and exponent bits gives the
// sign and 253 - the biased exponent: subtracting the sign bit flips it.
ZOT_EST8 __m256 rcp_of(__m256 x, __m256i pc) {
    const Consts& c = consts();
    const __m256i b = _mm256_castps_si256(x);
    const __m256i se = _mm256_sub_epi32(get(c.rcp_e), _mm256_and_si256(b, get(c.signexp)));
    const __m256i exact = _mm256_cmpeq_epi32(_mm256_and_si256(b, get(c.low23)), _mm256_setzero_si256());
    return join(se, frac<1>(c, pc, b), exact, get(c.fix_rcp));
}
ZOT_EST8 __m256 rcp(__m256 x) { return rcp_of(x, lookup(kRcpByByte.v, x)); }
// The same, the pieces chosen by the floats at p: at every lane, bits 17 ... 22 of the float at p
// are those of x.
ZOT_EST8 __m256 rcp(__m256 x, const float* p) { return rcp_of(x, lookup_at(kRcpByByte.v, p)); }
// The same, the pieces chosen by permutes.
ZOT_EST8 __m256 rcp_permuted(__m256 x) { return rcp_of(x, lookup_permuted<17>(kRcpByBits.v, x)); }
#undef ZOT_EST8

}  // namespace zot::est8

#endif
