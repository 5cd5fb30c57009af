// The portable build's interleaved column transforms of 64 values (one chunk of up to eight
// sequences): the radix-2 kernel of batch.cpp's smallColumns, its first pass of two stages
// reading the source rows in bit-reversed order straight into registers and its last pass
// writing the destination rows from registers, where smallColumns copied the rows to a
// bit-reversed block, ran the three passes over it and copied the block to the rows. The
// stages, twiddles and operand orders are smallColumns'; the table and the passes are written
// here again, as batch.cpp's kernels are compiled at the inliner's limits and keep their code.
#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "transform/fft/batch.h"
#include "transform/fft/batch_stages.h"
#include "transform/fft/bitrev.h"
#include "simd/first_operand.h"

namespace zot::fft {

#ifdef ZOT_EMULATED_AVX512
namespace {

using V = __m256;
using C = Cx<V>;

inline V vneg8(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }

// exp(-2 pi i k / 64) as (cos, sin), k < 32, and the same with the sines negated (the forward
// butterflies' factors): batch.cpp's SmallTwiddles.
struct Twiddles64 {
    CosSin w[32], f[32];
    Twiddles64() {
        for (int k = 0; k < 32; ++k) {
            w[k] = baseCosSin(fixedBaseTable(), kFixedBaseOrder, 6, k);
            f[k] = {w[k].c, -w[k].s};
        }
    }
};

// Where two NaNs meet in a sum a + t of a butterfly (a its upper value, t the twiddled lower
// one), the first source's NaN is kept; each stage's sums take smallStageAFirst's order, as
// batch.cpp's smallStages states it, so that every column keeps the NaNs it keeps there.
inline C butterflySum(bool aFirstHere, C a, V tr, V ti) {
    if (aFirstHere) return {add_first(a.r, tr), add_first(a.i, ti)};
    return {add_first(tr, a.r), add_first(ti, a.i)};
}

// R stages from span Half of N values (the stage of span Half the B-th), the 2^R values of each
// group in registers: in(k) gives position k, out(k, v) takes it.
template <int R, int N, int Half, int Shift, int B, class In, class Out>
[[gnu::always_inline]] inline void pass(const CosSin* w, In in, Out out) {
    constexpr int M = 1 << R;
    const auto group = [&](int g, int j) {
        C v[M];
#pragma GCC unroll 8
        for (int m = 0; m < M; ++m) v[m] = in(g + j + m * Half);
#pragma GCC unroll 3
        for (int r = 0; r < R; ++r) {
            const int d = 1 << r;
            const bool af = smallStageAFirst(6, B + r);
#pragma GCC unroll 8
            for (int m = 0; m < M; ++m) {
                if (m & d) continue;
                const CosSin cs = w[(j + (m & (d - 1)) * Half) << (Shift - r)];
                const V c = vset(cs.c, V{}), s = vset(cs.s, V{});
                C& A = v[m];
                C& Bv = v[m + d];
                const V tr = vfmadd(c, Bv.r, vneg8(vmul(s, Bv.i)));
                const V ti = vfmadd(c, Bv.i, vmul(s, Bv.r));
                const C a = A;
                A = butterflySum(af, a, tr, ti);
                Bv = {vsub(a.r, tr), vsub(a.i, ti)};
            }
        }
#pragma GCC unroll 8
        for (int m = 0; m < M; ++m) out(g + j + m * Half, v[m]);
    };
    for (int g = 0; g < N; g += M * Half)
        for (int j = 0; j < Half; ++j) group(g, j);
}

// The three passes of two stages of 64 values, the first reading with `first`, the last
// writing with `last`, the block x between them.
template <class First, class Last>
[[gnu::always_inline]] inline void passes64(const CosSin* w, C* x, First first, Last last) {
    const auto mem = [x](int k) { return x[k]; };
    const auto keep = [x](int k, C v) { x[k] = v; };
    pass<2, 64, 1, 5, 0>(w, first, keep);
    pass<2, 64, 4, 3, 2>(w, mem, keep);
    pass<2, 64, 16, 1, 4>(w, mem, last);
}

// (Whole: eight sequences, the rows' 64 bytes read and written by plain loads and stores as
// RowIo takes a whole chunk, with no test of its mask at each row)
template <bool Inv, bool Whole>
[[gnu::noinline]] void columns64(const RowIo<V>& io, const char* src, s64 sStep, char* dst, s64 dStep,
                                 bool doScale, float scale, const CosSin* w) {
    alignas(32) C x[64];
    const V vs = vset(scale, V{});
    const auto first = [&](int k) {
        const char* row = src + sStep * rev6(k);
        C v;
        if constexpr (Whole) {
            const float* p = reinterpret_cast<const float*>(row);
            const V a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
            v = {_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD)};
        } else {
            io.load(row, &v);
        }
        return v;
    };
    const auto last = [&](int k, C y) {
        if (doScale) y = {vmul(y.r, vs), vmul(y.i, vs)};
        char* row = dst + dStep * k;
        if constexpr (Whole) {
            float* p = reinterpret_cast<float*>(row);
            _mm256_storeu_ps(p, _mm256_unpacklo_ps(y.r, y.i));
            _mm256_storeu_ps(p + 8, _mm256_unpackhi_ps(y.r, y.i));
        } else {
            io.store(row, y);
        }
    };
    passes64(w, x, first, last);
}

}  // namespace

template <bool Inv>
void smallColumnsDirect(const FftSpec1D* sp, int lanes, const char* src, s64 sStep, char* dst,
                        s64 dStep) {
    static const Twiddles64 tw;
    const RowIoTables t(RowIoTables::Interleaved{}, lanes);
    const RowIo<V> io{t};
    const bool doScale = (Inv ? sp->invNormalize : sp->fwdNormalize) == 1;
    const CosSin* w = Inv ? tw.w : tw.f;
    if (lanes == 8) columns64<Inv, true>(io, src, sStep, dst, dStep, doScale, sp->scale, w);
    else columns64<Inv, false>(io, src, sStep, dst, dStep, doScale, sp->scale, w);
}

template void smallColumnsDirect<false>(const FftSpec1D*, int, const char*, s64, char*, s64);
template void smallColumnsDirect<true>(const FftSpec1D*, int, const char*, s64, char*, s64);
#endif

}  // namespace zot::fft
