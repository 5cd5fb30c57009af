// Sum forms for the butterflies of butterfly.h whose sums state their source operands (where two
// NaNs meet, a sum keeps its first source's NaN; simd/first_operand.h), for the portable build's
// kernels to keep the NaNs the AVX-512 build's compiled kernels keep. add(a, b) is every sum but
// the transforms' leading ones, lead(a, b) those: the radix-4 transform's a0 + a2, the radix-8
// one's a0 + a4, and the first pass's a + c and b + d.
#pragma once

#include <immintrin.h>

#include "simd/first_operand.h"
#include "transform/fft/butterfly.h"

namespace zot::fft::bfly {

// Every sum from its operand written first.
struct FirstSum {
    template <class V>
    static V add(V a, V b) { return add_first(a, b); }
    template <class V>
    static V lead(V a, V b) { return add_first(a, b); }
};

// The leading sums from their later operand (a2 + a0, a4 + a0, c + a, d + b), the others from
// their operand written first.
struct LaterLeadSum {
    template <class V>
    static V add(V a, V b) { return add_first(a, b); }
    template <class V>
    static V lead(V a, V b) { return add_first(b, a); }
};

}  // namespace zot::fft::bfly
