// The table look-up operation of the element-wise engine, shared by the look-up-table executors
// and the palettes.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "vector/lanes.h"
#include "vector/rules.h"

namespace zot::lut {

// The table look-up of 8u, 16u and 16s on the element-wise engine: 16 elements a step, widened to
// 32-bit indices; channel c of an element adds c tables (a per-channel constant). 8u reads a copy of
// the tables widened to 32 bits; the 16-bit maps are read as pairs of entries (the 32-bit word at
// the even index), so no read leaves the map.
template <class T>
struct LookupOp {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    const void* tab;
    __m512i operator()(__mmask16 m, const T* s, const __m512i& chan) const {
        __m512i x;
        if constexpr (sizeof(T) == 1) x = _mm512_cvtepu8_epi32(load<T, 16>(s, m));
        else if constexpr (std::is_signed_v<T>)
            x = _mm512_add_epi32(_mm512_cvtepi16_epi32(load<T, 16>(s, m)), _mm512_set1_epi32(32768));
        else x = _mm512_cvtepu16_epi32(load<T, 16>(s, m));
        x = _mm512_add_epi32(x, chan);
        if constexpr (sizeof(T) == 1) return _mm512_i32gather_epi32(x, tab, 4);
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
};

}  // namespace zot::lut
