// The table look-up operation of the element-wise engine, shared by the look-up-table executors
// and the palettes.
#pragma once

#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "simd/byte_table.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::lut {

// The look-up of the 16-bit maps on the element-wise engine: 16 elements a step, widened to
// 32-bit indices; channel c of an element adds c maps (a per-channel constant). A map is read as
// pairs of entries (the 32-bit word at the even index), so no read leaves it.
template <class T>
struct LookupOp {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    const void* tab;
    __m512i operator()(__mmask16 m, const T* s, const __m512i& chan) const {
        static_assert(sizeof(T) == 2);
        __m512i x;
        if constexpr (std::is_signed_v<T>)
            x = _mm512_add_epi32(_mm512_cvtepi16_epi32(load<T, 16>(s, m)), _mm512_set1_epi32(32768));
        else x = _mm512_cvtepu16_epi32(load<T, 16>(s, m));
        x = _mm512_add_epi32(x, chan);
        const __m512i w = _mm512_i32gather_epi32(_mm512_srli_epi32(x, 1), tab, 4);
        const __m512i odd = _mm512_slli_epi32(_mm512_and_si512(x, _mm512_set1_epi32(1)), 4);
        if constexpr (std::is_signed_v<T>)
            return _mm512_srai_epi32(_mm512_sllv_epi32(w, _mm512_sub_epi32(_mm512_set1_epi32(16), odd)), 16);
        else return _mm512_and_si512(_mm512_srlv_epi32(w, odd), _mm512_set1_epi32(0xFFFF));
    }
};

// The look-up of one 256-byte table for 8u elements, 64 a step without gathers: the table as 16
// rows of 16 bytes, each broadcast to the four 128-bit lanes; an element takes the byte at its low
// four bits from the row its high four bits name.
struct Lookup8Op {
    using Dst = u8;
    static constexpr int kBlock = 64;
#ifdef ZOT_EMULATED_AVX512
    // The portable build walks whole rows on 256-bit steps of the byte table (32 elements a step);
    // the last partial step goes through a 32-byte buffer.
    static constexpr bool kRow = true;
    ByteTable256 tab;
    explicit Lookup8Op(const u8* table) : tab(table) {}
    void row(u8* d, s64 n, const u8* s) const {
        s64 i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), tab(x));
        }
        if (i < n) {
            alignas(32) u8 buf[32] = {};
            std::memcpy(buf, s + i, std::size_t(n - i));
            _mm256_store_si256(reinterpret_cast<__m256i*>(buf), tab(_mm256_load_si256(reinterpret_cast<const __m256i*>(buf))));
            std::memcpy(d + i, buf, std::size_t(n - i));
        }
    }
#else
    __m512i row[16];
    explicit Lookup8Op(const u8* table) {
        for (int r = 0; r < 16; ++r)
            row[r] = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * r)));
    }
    __m512i operator()(__mmask64 m, const u8* s) const {
        const __m512i x = _mm512_maskz_loadu_epi8(m, s);
        const __m512i lo = _mm512_and_si512(x, _mm512_set1_epi8(0x0F));
        const __m512i hi = _mm512_and_si512(_mm512_srli_epi16(x, 4), _mm512_set1_epi8(0x0F));
        __m512i r = _mm512_shuffle_epi8(row[0], lo);
        for (int k = 1; k < 16; ++k)
            r = _mm512_mask_shuffle_epi8(r, _mm512_cmpeq_epi8_mask(hi, _mm512_set1_epi8(char(k))), row[k], lo);
        return r;
    }
#endif
};

// The look-up of three or four 256-byte tables (one per channel, back to back) for 8u elements of
// interleaved pixels, 32 a step without gathers: element x of channel c reads byte x + 256 c of
// the tables, taken as words: G groups of 64 words, each group two registers picked from by a word
// permutation, the group chosen by the bits of the word index above 6, the byte by the index's
// lowest bit. The per-channel constant holds 256 c for each element.
template <int G>
struct LookupTablesOp {
    using Dst = u8;
    static constexpr int kBlock = 32;
    __m512i reg[2 * G];
    explicit LookupTablesOp(const u8* tables) {
        for (int r = 0; r < 2 * G; ++r) reg[r] = _mm512_loadu_si512(tables + 64 * r);
    }
    __m256i operator()(__mmask32 m, const u8* s, const __m512i& chan) const {
        const __m512i e = _mm512_add_epi16(_mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, s)), chan);
        const __m512i w = _mm512_srli_epi16(e, 1);
        __m512i p[G];
        for (int g = 0; g < G; ++g) p[g] = _mm512_permutex2var_epi16(reg[2 * g], w, reg[2 * g + 1]);
        const __mmask32 b6 = _mm512_test_epi16_mask(w, _mm512_set1_epi16(64));
        const __mmask32 b7 = _mm512_test_epi16_mask(w, _mm512_set1_epi16(128));
        const __mmask32 b8 = _mm512_test_epi16_mask(w, _mm512_set1_epi16(256));
        const __m512i q0 = _mm512_mask_blend_epi16(b6, p[0], p[1]), q1 = _mm512_mask_blend_epi16(b6, p[2], p[3]);
        __m512i q2 = _mm512_mask_blend_epi16(b6, p[4], p[5]);
        __m512i r = _mm512_mask_blend_epi16(b7, q0, q1);
        if constexpr (G == 8) q2 = _mm512_mask_blend_epi16(b7, q2, _mm512_mask_blend_epi16(b6, p[6], p[7]));
        r = _mm512_mask_blend_epi16(b8, r, q2);
        const __m512i odd = _mm512_slli_epi16(_mm512_and_si512(e, _mm512_set1_epi16(1)), 3);
        return _mm512_cvtepi16_epi8(_mm512_srlv_epi16(r, odd));
    }
};

}  // namespace zot::lut
