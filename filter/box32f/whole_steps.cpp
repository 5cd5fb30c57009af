// The portable build's whole steps of the 32f box's direct row sums of width 3, in a unit of their
// own (see direct3_whole_steps in kernels.cpp).
#ifdef ZOT_EMULATED_AVX512
#include "filter/window/window.h"
#include "simd/first_operand.h"

namespace zot::box32f {
namespace {
// The sink's operations on eight whole lanes, its sums' first source the partial sum's (P + h).
struct Pinned8 : window::Ops<__m256> {
    static __m256 add(__m256 a, __m256 b) { return add_first(a, b); }
};
// The row sums of the eight columns from p: (s2 + s1) + s0 for sj the columns from p + j, each
// addition's first source stated (where two NaNs meet, its NaN is kept).
__attribute__((always_inline)) inline __m256 sum8(const f32* p) {
    return add_first(add_first(_mm256_loadu_ps(p + 2), _mm256_loadu_ps(p + 1)), _mm256_loadu_ps(p));
}
}  // namespace

s64 direct3_whole_steps(const f32* s, int W, s64 e, const window::Sink& sink) {
    const window::Sink k = sink;  // a local whose address is never taken: its pointers stay in registers
    s64 x = 0;
    for (; x + 16 <= W && x + 32 <= e; x += 16) {
        k.template operator()<__m256, Pinned8>(x, 8, sum8(s + x));
        k.template operator()<__m256, Pinned8>(x + 8, 8, sum8(s + x + 8));
    }
    return x;
}
}  // namespace zot::box32f
#endif
