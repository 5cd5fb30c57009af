// The portable build's complex plans whose stages above the sub-problems run one per lane are
// all of radix 3, 4 or 5 on rows of 8k values (1000, 1080, 1920 and others; see pf_c_whole_rows in
// methods.h): the sub-problems by pf_lanes as pf_c runs them, then pf_c's stage loop on eight
// columns at a time, each block of eight read and written whole by plain loads and stores,
// without the lane masks the loop builds for every block of a row of any length; between two
// stages the blocks stay split as the lanes hold them, without the shuffles into and out of
// interleaved values. Each stage keeps the NaN pf_c keeps where two meet: radix 3 and 5 by their
// stated forms, radix 4 as compiled here from the stage loop's source, which takes the loop's
// sources.
#include "transform/dft/methods.h"

#ifdef ZOT_EMULATED_AVX512

#include <algorithm>
#include <cstring>

#include "simd/lanes.h"
#include "transform/dft/butterfly.h"
#include "transform/dft/lanes_out.h"
#include "transform/dft/tables.h"
#include "transform/fft/transpose.h"

namespace zot::dft {

namespace {

// (the lane operations and pf_lanes of methods.cpp, the same source)
#include "transform/dft/sublanes.inc"

// Eight columns in the lane order of the stage loop: lane 4j + i holds column 2j + i for i < 2,
// column 2j + 2 + i above (the in-lane shuffles'), and back. Between two of these stages the
// work rows hold each block of eight columns split, as the lanes hold them: their eight real
// parts, then their eight imaginary parts (`Split`); every block starts 8k values into a row.
template <bool Split>
inline bf::CV8 load8_whole(const C32* p) {
    const float* f = &p->re;
    const __m256 a = _mm256_loadu_ps(f), b = _mm256_loadu_ps(f + 8);
    if (Split) {
        // (held in registers, as the shuffles leave the interleaved blocks' parts: taken into
        // the sums as memory operands, the radix-4 sums took other first sources)
        __m256 re = a, im = b;
        asm("" : "+x"(re), "+x"(im));
        return {re, im};
    }
    return {_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD)};
}
typedef float Floats8 __attribute__((vector_size(32), aligned(1)));
template <bool Split>
inline void store8_whole(C32* p, bf::CV8 v) {
    float* f = &p->re;
    *reinterpret_cast<Floats8*>(f) = Split ? v.re : _mm256_unpacklo_ps(v.re, v.im);
    *reinterpret_cast<Floats8*>(f + 8) = Split ? v.im : _mm256_unpackhi_ps(v.re, v.im);
}

// One stage: its rows read split or interleaved (In), written split or interleaved (Out).
template <bool Inv, int F, bool In, bool Out>
void stage_whole(std::int64_t groups, const C32* tmp, std::int64_t len, C32* out, std::int64_t m,
                 const PrimeFactStage& st) {
    bf::CV8 v[F], vp[F];
    for (std::int64_t g = 0; g < groups; ++g) {
        const C32* in = tmp + g * len;
        C32* o = out + g * len;
        for (std::int64_t t = 0; t < m; t += 8) {
            v[0] = load8_whole<In>(in + t);
            if constexpr (F != 4) {
                // (radix 3 and 5 by the stated sources of their stage loop, see
                // bf::stage_radix_stated: compiled here from the plain forms, radix 5's sums took
                // other first sources)
                for (int r = 1; r < F; ++r) {
                    v[r] = load8_whole<In>(in + r * m + t);
                    bf::stage_twiddle_stated<Inv, F>(v[r], load8_whole<false>(st.twiddles + r * m + t), r);
                }
                bf::stage_radix_stated<Inv, F>(v);
            } else {
                for (int r = 1; r < F; ++r)
                    v[r] = bf::twiddle<Inv>(load8_whole<In>(in + r * m + t), load8_whole<false>(st.twiddles + r * m + t));
                bf::butterfly<Inv, F>(F, st.factorTable, v, vp, true);
            }
            for (int r = 0; r < F; ++r) store8_whole<Out>(o + r * m + t, v[r]);
        }
    }
}

template <bool Inv, bool In, bool Out>
void stage_of(const PrimeFactStage& st, const C32* tmp, C32* out) {
    const std::int64_t m = st.subLength, len = std::int64_t(st.factor) * m, groups = st.stride;
    if (st.factor == 3) stage_whole<Inv, 3, In, Out>(groups, tmp, len, out, m, st);
    else if (st.factor == 4) stage_whole<Inv, 4, In, Out>(groups, tmp, len, out, m, st);
    else stage_whole<Inv, 5, In, Out>(groups, tmp, len, out, m, st);
}

}  // namespace

template <bool Inv>
bool pf_c_whole_rows(const DftSpec1D* s, const C32* src, C32* dst, std::uint8_t* work) {
    // (plans of fewer than 256 values stay with pf_c: 120, 160 and 200 took 1.03-1.10 of its time
    // here)
    const int S = s->lastStage;
    if (std::int64_t(s->stages[0].factor) * s->stages[0].subLength < 256) return false;
    // (pf_c's choice: the first stage b with rows shorter than 16 values runs its sub-problems
    // one per lane when there are at least 4 of them of at most 256 values)
    int b = 0;
    while (b <= S && s->stages[b].subLength >= 16) ++b;
    if (b == 0 || b > S || s->stages[b].stride < 4 ||
        std::int64_t(s->stages[b].factor) * s->stages[b].subLength > 256)
        return false;
    for (int i = 0; i < b; ++i) {
        const std::uint32_t f = s->stages[i].factor;
        if ((f != 3 && f != 4 && f != 5) || s->stages[i].subLength % 8 != 0) return false;
    }
    C32* tmp = (src != dst) ? dst : reinterpret_cast<C32*>(work);
    alignas(64) bf::CV8 buf[256];
    // (called by its address, out of line as in pf_c: inlined here, its sums took other first
    // sources)
    static void (*const volatile lanes)(const DftSpec1D*, const C32*, C32*, int, bf::CV8*) = pf_lanes<Inv, bf::CV8>;
    lanes(s, src, tmp, b, buf);
    // (the first stage reads the sub-problems' interleaved values, the last writes the
    // destination's; the work rows between them hold split blocks)
    for (int i = b - 1; i >= 0; --i) {
        const bool in = i < b - 1, out = i > 0;
        C32* o = i == 0 ? dst : tmp;
        if (in && out) stage_of<Inv, true, true>(s->stages[i], tmp, o);
        else if (in) stage_of<Inv, true, false>(s->stages[i], tmp, o);
        else if (out) stage_of<Inv, false, true>(s->stages[i], tmp, o);
        else stage_of<Inv, false, false>(s->stages[i], tmp, o);
    }
    return true;
}
template bool pf_c_whole_rows<false>(const DftSpec1D*, const C32*, C32*, std::uint8_t*);
template bool pf_c_whole_rows<true>(const DftSpec1D*, const C32*, C32*, std::uint8_t*);

}  // namespace zot::dft

#endif
