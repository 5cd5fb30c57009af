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

}  // namespace zot::lut
