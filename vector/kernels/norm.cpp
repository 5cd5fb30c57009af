// Norms of a run or of the difference of two runs: the infinity norm, the L1 norm and the sum of
// squares (the L2 norm without its root).
//
// Floating sums stay in the element's precision. Element i always adds into lane i mod L of
// accumulator (i / L) mod 4 (L = 16 floats or 8 doubles), whatever the alignment; the
// accumulators are then added pairwise, (0 + 1) + (2 + 3), and their lanes by halving. The
// infinity norm keeps a lane's running value unless it is greater than the new one, so a NaN lasts
// until its lane meets the next element. For a difference, a - b is rounded first.
// The 16-bit norms are exact (the L1 sums modulo 2^32).
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

// Kind is a compile-time choice of the per-element term and of how terms gather: Inf takes
// absolute values and keeps the greatest, L1 adds absolute values, L2 adds squares. The floating
// norms share one loop, written against Vec for register width and against AddOp or MaxOp for the
// final fold, while the 16-bit norms have integer loops of their own. The public templates at the
// end only pick the loop and its parameters.
enum class Kind { Inf, L1, L2 };

// Left undefined, so an element type without a specialization fails to compile.
template <class T>
struct Vec;
template <>
struct Vec<f32> {
    using V = __m512;
    static constexpr int L = 16;
    static V zero() { return _mm512_setzero_ps(); }
    // Lanes outside m become +0 and their memory is not touched, so a run may end right before an
    // unreadable page.
    static V load(__mmask16 m, const f32* p) { return _mm512_maskz_loadu_ps(m, p); }
    static V sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V add(V a, V b) { return _mm512_add_ps(a, b); }
    static V mul(V a, V b) { return _mm512_mul_ps(a, b); }
    // The operand order matters: the instruction yields b when either operand is a NaN, so a NaN
    // in a is dropped and one in b is kept.
    static V max(V a, V b) { return _mm512_max_ps(a, b); }
    // Lanes outside m keep a. A plain maximum with their +0 would erase a NaN held there.
    static V mask_max(V a, __mmask16 m, V b) { return _mm512_mask_max_ps(a, m, a, b); }
    static V abs(V a) { return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7FFFFFFF))); }
    // Lanes folded by halving: 16 -> 8 -> 4, then (0 op 2) op (1 op 3) as in the 4-lane sums.
    template <class Op>
    static f32 fold(V v, Op op) {
        // With 16 lanes, h[j] = v[j] op v[j + 8], then q[j] = h[j] op h[j + 4]. The lower half is
        // the first operand throughout, which decides whether a NaN survives under MaxOp.
        const __m256 h = op(_mm512_castps512_ps256(v), _mm512_extractf32x8_ps(v, 1));
        const __m128 q = op(_mm256_castps256_ps128(h), _mm256_extractf128_ps(h, 1));
        const __m128 p = op(q, _mm_movehl_ps(q, q));  // (0 op 2), (1 op 3)
        return _mm_cvtss_f32(op(p, _mm_shuffle_ps(p, p, 1)));
    }
};
template <>
struct Vec<f64> {
    using V = __m512d;
    static constexpr int L = 8;
    static V zero() { return _mm512_setzero_pd(); }
    static V load(__mmask8 m, const f64* p) { return _mm512_maskz_loadu_pd(m, p); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V max(V a, V b) { return _mm512_max_pd(a, b); }
    static V mask_max(V a, __mmask8 m, V b) { return _mm512_mask_max_pd(a, m, a, b); }
    static V abs(V a) {
        return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll)));
    }
    template <class Op>
    static f64 fold(V v, Op op) {
        const __m256d h = op(_mm512_castpd512_pd256(v), _mm512_extractf64x4_pd(v, 1));
        const __m128d q = op(_mm256_castpd256_pd128(h), _mm256_extractf128_pd(h, 1));
        return _mm_cvtsd_f64(op(q, _mm_unpackhi_pd(q, q)));
    }
};

struct AddOp {
    __m256 operator()(__m256 a, __m256 b) const { return _mm256_add_ps(a, b); }
    __m128 operator()(__m128 a, __m128 b) const { return _mm_add_ps(a, b); }
    __m256d operator()(__m256d a, __m256d b) const { return _mm256_add_pd(a, b); }
    __m128d operator()(__m128d a, __m128d b) const { return _mm_add_pd(a, b); }
};
struct MaxOp {  // a where a is greater, else b
    __m256 operator()(__m256 a, __m256 b) const { return _mm256_max_ps(a, b); }
    __m128 operator()(__m128 a, __m128 b) const { return _mm_max_ps(a, b); }
    __m256d operator()(__m256d a, __m256d b) const { return _mm256_max_pd(a, b); }
    __m128d operator()(__m128d a, __m128d b) const { return _mm_max_pd(a, b); }
};

// b is read only when Diff is set, so the plain norms pass a null pointer for it. With len below
// 1, *out is left as it was.
template <class T, Kind K, bool Diff>
void norm_float(const T* a, const T* b, int len, T* out) {
    if (len < 1) return;
    using W = Vec<T>;
    using V = typename W::V;
    constexpr int L = W::L;
    // Zero is neutral for every kind, since the terms are absolute values or squares and never
    // negative.
    V acc[4] = {W::zero(), W::zero(), W::zero(), W::zero()};
    auto term = [&](s64 i, Mask<L> m) {
        V x = W::load(m, a + i);
        if constexpr (Diff) x = W::sub(x, W::load(m, b + i));
        if constexpr (K == Kind::L2) return W::mul(x, x);
        else return W::abs(x);
    };
    // u names the accumulator, and the caller must pass u = (i / L) mod 4 to keep the fixed lane
    // assignment on which the rounding of the sums depends.
    auto take = [&](int u, s64 i, Mask<L> m) {
        if constexpr (K == Kind::Inf) acc[u] = W::mask_max(acc[u], m, term(i, m));
        else acc[u] = W::add(acc[u], term(i, m));  // lanes outside the run add +0
    };
    // Widened to 64 bits so that i + 4 * L cannot overflow when len is close to the largest int.
    const s64 n = len;
    s64 i = 0;
    for (; i + 4 * L <= n; i += 4 * L)
        for (int u = 0; u < 4; ++u) take(u, i + u * L, Mask<L>(~0ull));
    // Fewer than 4 * L elements remain, so u stays below 4. For 100 floats, the loop above takes
    // 64, then accumulators 0 and 1 take 16 each and accumulator 2 takes the last 4 in its lanes 0
    // to 3.
    for (int u = 0; i < n; i += L, ++u) take(u, i, first_lanes<L>(n - i));
    // For Inf a NaN outlives this reduction only if it sits in the second operand at each step or
    // meets another NaN: one in lane 15 of float accumulator 3 reaches *out, while one in lane 0
    // of accumulator 0 gives way to the number it meets.
    if constexpr (K == Kind::Inf)
        *out = W::fold(W::max(W::max(acc[0], acc[1]), W::max(acc[2], acc[3])), MaxOp{});
    else
        *out = W::fold(W::add(W::add(acc[0], acc[1]), W::add(acc[2], acc[3])), AddOp{});
}

// |x| of signed 16-bit lanes as unsigned 16-bit values (32768 for -32768), or |a - b| (up to
// 65535) for a difference.
template <bool Diff>
inline __m512i abs16(__mmask32 m, const s16* a, const s16* b, s64 i) {
    const __m512i x = _mm512_maskz_loadu_epi16(m, a + i);
    if constexpr (!Diff) {
        return _mm512_abs_epi16(x);
    } else {
        // Flipping the top bit maps signed order onto unsigned order and leaves differences
        // unchanged. One of the two saturating subtractions is then zero and the other is the
        // distance, so OR joins them: a = -32768 and b = 32767 give u = 0, v = 65535 and the
        // result 65535.
        const __m512i flip = _mm512_set1_epi16(-32768);
        const __m512i u = _mm512_xor_si512(x, flip), v = _mm512_xor_si512(_mm512_maskz_loadu_epi16(m, b + i), flip);
        return _mm512_or_si512(_mm512_subs_epu16(u, v), _mm512_subs_epu16(v, u));
    }
}

template <bool Diff>
void norm_inf_16s(const s16* a, const s16* b, int len, s32* out) {
    if (len < 1) return;
    __m512i mx = _mm512_setzero_si512();
    // The comparison must be unsigned, because magnitudes from 32768 up would be negative as
    // signed lanes. Masked-off lanes are 0 and cannot win.
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) { mx = _mm512_max_epu16(mx, abs16<Diff>(m, a, b, i)); });
    // Splits each 32-bit word into its two 16-bit values, so the reduction runs on 32-bit lanes.
    // The result is at most 65535 and fits s32.
    const __m512i lo = _mm512_and_si512(mx, _mm512_set1_epi32(0xFFFF));
    *out = s32(_mm512_reduce_max_epu32(_mm512_max_epu32(lo, _mm512_srli_epi32(mx, 16))));
}

template <bool Diff>
void norm_l1_16s(const s16* a, const s16* b, int len, u32* out) {
    if (len < 1) return;
    __m512i acc = _mm512_setzero_si512();
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    walk::for_lanes<32>(len, [&](s64 i, __mmask32 m) {
        const __m512i v = abs16<Diff>(m, a, b, i);
        // The even and odd 16-bit values are zero-extended and added to the same 32-bit lane. A
        // lane may wrap without harm, as the total is modulo 2^32 anyway: 65537 differences of
        // 65535 give exactly 2^32 - 1, and one more wraps.
        acc = _mm512_add_epi32(acc, _mm512_add_epi32(_mm512_and_si512(v, low), _mm512_srli_epi32(v, 16)));
    });
    alignas(64) u32 lanes[16];
    _mm512_store_si512(lanes, acc);
    u32 total = 0;  // modulo 2^32
    for (u32 v : lanes) total += v;
    *out = total;
}

// The sum is exact for every int length: a squared difference is below 2^32 and there are fewer
// than 2^31 of them, so the total stays below 2^63.
void norm_diff_l2_16s(const s16* a, const s16* b, int len, zot64s* out) {
    if (len < 1) return;
    __m512i acc = _mm512_setzero_si512();
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        // Widening comes before the subtraction because a difference can reach 65535 in size,
        // beyond 16 signed bits.
        const __m512i x = _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, a + i));
        const __m512i y = _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, b + i));
        const __m512i d = _mm512_sub_epi32(x, y);
        // _mm512_mul_epi32 multiplies only the signed low half of each 64-bit lane, so the odd
        // elements are shifted down for a second product. The logical shift is enough, since the
        // upper half is ignored. The products are 64 bits wide because 65535^2 = 4294836225 does
        // not fit a signed 32-bit lane.
        const __m512i h = _mm512_srli_epi64(d, 32);
        acc = _mm512_add_epi64(acc, _mm512_add_epi64(_mm512_mul_epi32(d, d), _mm512_mul_epi32(h, h)));
    });
    alignas(64) zot64s lanes[8];
    _mm512_store_si512(lanes, acc);
    zot64s total = 0;
    for (zot64s v : lanes) total += v;
    *out = total;
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> void zot::kern::norm_inf<zot16s, zot32s>(const zot16s* src, int len, zot32s* norm) { norm_inf_16s<false>(src, nullptr, len, norm); }
template <> void zot::kern::norm_l1<zot16s, zot32u>(const zot16s* src, int len, zot32u* norm) { norm_l1_16s<false>(src, nullptr, len, norm); }
template <> void zot::kern::norm_diff_inf<zot16s, zot32s>(const zot16s* a, const zot16s* b, int len, zot32s* norm) { norm_inf_16s<true>(a, b, len, norm); }
template <> void zot::kern::norm_diff_l1<zot16s, zot32u>(const zot16s* a, const zot16s* b, int len, zot32u* norm) { norm_l1_16s<true>(a, b, len, norm); }
template <> void zot::kern::norm_diff_l2<zot16s, zot64s>(const zot16s* a, const zot16s* b, int len, zot64s* norm) { norm_diff_l2_16s(a, b, len, norm); }
// The loop writes its result through a pointer to S, so this template compiles only where D is the
// same type as S. The 16-bit sources, whose results are wider, use the specializations above.
template <class S, class D>
void zot::kern::norm_inf(const S* src, int len, D* norm) { norm_float<S, Kind::Inf, false>(src, nullptr, len, norm); }
template <class S, class D>
void zot::kern::norm_l1(const S* src, int len, D* norm) { norm_float<S, Kind::L1, false>(src, nullptr, len, norm); }
template <class S, class D>
void zot::kern::norm_l2(const S* src, int len, D* norm) { norm_float<S, Kind::L2, false>(src, nullptr, len, norm); }
template <class S, class D>
void zot::kern::norm_diff_inf(const S* a, const S* b, int len, D* norm) { norm_float<S, Kind::Inf, true>(a, b, len, norm); }
template <class S, class D>
void zot::kern::norm_diff_l1(const S* a, const S* b, int len, D* norm) { norm_float<S, Kind::L1, true>(a, b, len, norm); }
template <class S, class D>
void zot::kern::norm_diff_l2(const S* a, const S* b, int len, D* norm) { norm_float<S, Kind::L2, true>(a, b, len, norm); }

// Explicit instantiations.
template void zot::kern::norm_inf<zot32f, zot32f>(const zot32f* src, int len, zot32f* norm);
// row_kernels.h declares these instantiations extern, so users of that header link against the
// ones emitted here. A further element type needs a line in both places and a Vec specialization.
template void zot::kern::norm_inf<zot64f, zot64f>(const zot64f* src, int len, zot64f* norm);
template void zot::kern::norm_l1<zot32f, zot32f>(const zot32f* src, int len, zot32f* norm);
template void zot::kern::norm_l1<zot64f, zot64f>(const zot64f* src, int len, zot64f* norm);
template void zot::kern::norm_l2<zot32f, zot32f>(const zot32f* src, int len, zot32f* norm);
template void zot::kern::norm_l2<zot64f, zot64f>(const zot64f* src, int len, zot64f* norm);
template void zot::kern::norm_diff_inf<zot32f, zot32f>(const zot32f* a, const zot32f* b, int len, zot32f* norm);
template void zot::kern::norm_diff_inf<zot64f, zot64f>(const zot64f* a, const zot64f* b, int len, zot64f* norm);
template void zot::kern::norm_diff_l1<zot32f, zot32f>(const zot32f* a, const zot32f* b, int len, zot32f* norm);
template void zot::kern::norm_diff_l1<zot64f, zot64f>(const zot64f* a, const zot64f* b, int len, zot64f* norm);
template void zot::kern::norm_diff_l2<zot32f, zot32f>(const zot32f* a, const zot32f* b, int len, zot32f* norm);
template void zot::kern::norm_diff_l2<zot64f, zot64f>(const zot64f* a, const zot64f* b, int len, zot64f* norm);
