// Scaled integer sums, differences and products on the element-wise engine: the exact result,
// scaled by 2^-sf with ties to even and saturated. One operation per element type and arithmetic
// serves every scale-factor class: the factor is clamped to the span of the operation's classes
// (the rules' clamp_sf over its exact result range), beyond which no result changes, and the
// entries write zeros at once above the zero class.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include "simd/row_walk.h"
#include "vector/rows/copyset.h"
#include "vector/rows/loops.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

// The arithmetic: a + b, b - a (second minus first), a - b, a * b; a constant enters as b.
enum class Arith { Add, SubRev, Sub, Mul };

template <Arith A, class T>
constexpr SfRange range_for() {
    return A == Arith::Add ? add_range<T>() : A == Arith::Mul ? mul_range<T>() : sub_range<T>();
}

// One step of 16 elements in 32-bit lanes, or of 8 in 64-bit lanes for the 16u product (up to
// 2^32 - 2^17 + 1, beyond 32-bit signed lanes). Every exact result of the other operations fits
// 32-bit lanes with room for the rounding bias at every factor up to the zero class plus one
// (the largest, 2^30 at 31 for the 16s product, reaches 2^31 - 1); left shifts first limit the
// value to the span that cannot overflow, beyond which the result saturates anyway.
template <Arith A, class T>
struct ScaledOp {
    static constexpr bool k64 = A == Arith::Mul && std::is_same_v<T, u16>;
    static constexpr int W = k64 ? 64 : 32;
    using Dst = T;
    static constexpr int kBlock = k64 ? 8 : 16;
    static constexpr bool kQuietZeros = true;  // integers
    static constexpr bool kWide32 = !k64;

    int sf;
    RoundShift<W, Rnd::Even> rs;
    __m512i lo, hi, vc;
    __m128i cl;
    ScaledOp(int f, T c) : sf(clamp_sf<T>(f, range_for<A, T>())), rs(sf > 0 ? sf : 0), cl(_mm_cvtsi32_si128(sf < 0 ? -sf : 0)) {
        const s64 lim = s64(1) << (31 - (sf < 0 ? -sf : 0));
        lo = _mm512_set1_epi32(int(-lim));
        hi = _mm512_set1_epi32(int(lim - 1));
        vc = k64 ? _mm512_set1_epi64(s64(c)) : _mm512_set1_epi32(int(c));
    }
    __m512i wide(Mask<kBlock> m, const T* p) const {
        if constexpr (k64) return widen4<T>(load<T, 8>(p, m));
        else if constexpr (sizeof(T) == 1) return widen4<T>(load<T, 16>(p, m));
        else return widen<T>(load<T, 16>(p, m));
    }
    __m512i arith(__m512i x, __m512i y) const {
        if constexpr (k64) return _mm512_mul_epu32(x, y);
        else if constexpr (A == Arith::Add) return _mm512_add_epi32(x, y);
        else if constexpr (A == Arith::SubRev) return _mm512_sub_epi32(y, x);
        else if constexpr (A == Arith::Sub) return _mm512_sub_epi32(x, y);
        else return _mm512_mullo_epi32(x, y);
    }
    auto finish(__m512i v) const {
        if (sf > 0) v = rs(v);
        else if (sf < 0) {
            if constexpr (k64) v = _mm512_sll_epi64(v, cl);
            else v = _mm512_sll_epi32(_mm512_min_epi32(_mm512_max_epi32(v, lo), hi), cl);
        }
        if constexpr (k64) return narrow_sat<T, 64>(v);
        else return v;
    }
    auto operator()(Mask<kBlock> m, const T* a, const T* b) const { return finish(arith(wide(m, a), wide(m, b))); }
    auto operator()(Mask<kBlock> m, const T* a) const { return finish(arith(wide(m, a), vc)); }
};

template <class T>
void mul_rows(const T* a, const T* b, T* dst, int len, int sf) {
    walk::run_row(ScaledOp<Arith::Mul, T>(sf, T(0)), dst, len, false, false, a, b);
}

template <class T>
void mulc_rows(const T* src, T c, T* dst, int len, int sf) {
    walk::run_row(ScaledOp<Arith::Mul, T>(sf, c), dst, len, false, false, src);
}

// Sums and differences: Op 0 a + b, 1 b - a, 2 a - b; a null b takes the constant c.
template <int Op, class T>
void addsub_rows(const T* a, const T* b, T c, T* dst, int len, int sf) {
    constexpr Arith A = Op == 0 ? Arith::Add : Op == 1 ? Arith::SubRev : Arith::Sub;
    const ScaledOp<A, T> op(sf, c);
    if (b) walk::run_row(op, dst, len, false, false, a, b);
    else walk::run_row(op, dst, len, false, false, a);
}

template <int Op, class T>
constexpr SfRange addsub_range() { return Op == 0 ? add_range<T>() : sub_range<T>(); }

StatusCode zero16u(u16* d, int n) { return zero_vector<s16>(reinterpret_cast<s16*>(d), n); }
StatusCode zero_of(u8* d, int n) { return zero_vector<u8>(d, n); }
StatusCode zero_of(s16* d, int n) { return zero_vector<s16>(d, n); }
StatusCode zero_of(u16* d, int n) { return zero16u(d, n); }

// Above the zero class of the operation's range every result is 0: the row is zeroed at once.
template <int Op, class T>
StatusCode addsub_entry(const T* a, const T* b, T* dst, int len, int sf) {
    if (const StatusCode bad = check_len(len, a, b, dst)) return bad;
    if (sf > zero_above<T>(addsub_range<Op, T>())) return zero_of(dst, len);
    addsub_rows<Op>(a, b, T(0), dst, len, sf);
    return StatusOk;
}

template <class T>
StatusCode mul_entry(const T* a, const T* b, T* dst, int len, int sf) {
    if (const StatusCode bad = check_len(len, a, b, dst)) return bad;
    if (sf > zero_above<T>(mul_range<T>())) return zero_of(dst, len);
    mul_rows(a, b, dst, len, sf);
    return StatusOk;
}

}  // namespace

// Constants are 32-bit: 8u uses the low 8 bits, 16u the low 16, 16s the low 16 sign-extended.
template <class T>
void mul_sfs_kernel(const T* a, const T* b, T* dst, int len, int sf) { mul_rows(a, b, dst, len, sf); }
template <class T>
void mulc_sfs_kernel(const T* src, int c, T* dst, int len, int sf) { mulc_rows(src, T(c), dst, len, sf); }
template <> void mulc_sfs_inplace_kernel<u16>(int c, u16* srcdst, int len, int sf) { mulc_rows(srcdst, u16(c), srcdst, len, sf); }

template <class T>
StatusCode mul_sfs(const T* a, const T* b, T* dst, int len, int sf) { return mul_entry(a, b, dst, len, sf); }
template <class T>
StatusCode mul_sfs_inplace(const T* src, T* srcdst, int len, int sf) { return mul_sfs<T>(src, srcdst, srcdst, len, sf); }

// --- Sums and differences ------------------------------------------------------------------------

template <class T>
void add_sfs_kernel(const T* a, const T* b, T* dst, int len, int sf) { addsub_rows<0>(a, b, T(0), dst, len, sf); }
template <class T>
void sub_sfs_kernel(const T* a, const T* b, T* dst, int len, int sf) { addsub_rows<1>(a, b, T(0), dst, len, sf); }
template <class T>
void addc_sfs_kernel(const T* src, int c, T* dst, int len, int sf) { addsub_rows<0>(src, (const T*)nullptr, T(c), dst, len, sf); }
template <class T>
void subc_sfs_kernel(const T* src, int c, T* dst, int len, int sf) { addsub_rows<2>(src, (const T*)nullptr, T(c), dst, len, sf); }
template <> void add_sfs_inplace_kernel<u16>(const u16* src, u16* srcdst, int len, int sf) { add_sfs_kernel<u16>(src, srcdst, srcdst, len, sf); }
template <> void sub_sfs_inplace_kernel<u16>(const u16* src, u16* srcdst, int len, int sf) { sub_sfs_kernel<u16>(src, srcdst, srcdst, len, sf); }
template <> void addc_sfs_inplace_kernel<u16>(int c, u16* srcdst, int len, int sf) { addc_sfs_kernel<u16>(srcdst, c, srcdst, len, sf); }
template <> void subc_sfs_inplace_kernel<u16>(int c, u16* srcdst, int len, int sf) { subc_sfs_kernel<u16>(srcdst, c, srcdst, len, sf); }
void add_bound_kernel(const u8* src, u8* dst, int len) { addsub_rows<0>(src, (const u8*)nullptr, u8(0), dst, len, -16); }

template <class T>
StatusCode add_sfs(const T* a, const T* b, T* dst, int len, int sf) { return addsub_entry<0>(a, b, dst, len, sf); }
template <class T>
StatusCode sub_sfs(const T* a, const T* b, T* dst, int len, int sf) { return addsub_entry<1>(a, b, dst, len, sf); }
template <class T>
StatusCode add_sfs_inplace(const T* s, T* sd, int len, int sf) { return add_sfs<T>(s, sd, sd, len, sf); }
template <class T>
StatusCode sub_sfs_inplace(const T* s, T* sd, int len, int sf) { return sub_sfs<T>(s, sd, sd, len, sf); }

template <> StatusCode subc_sfs<s16>(const s16* src, int c, s16* dst, int len, int sf) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    if (sf == 0 && s16(c) == 0) return copy_vector<s16>(src, dst, len);
    if (sf > zero_above<s16>(sub_range<s16>())) return zero_vector<s16>(dst, len);
    subc_sfs_kernel<s16>(src, c, dst, len, sf);
    return StatusOk;
}

// The element types of the scaled products, sums and differences.
template void mul_sfs_kernel<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template void mul_sfs_kernel<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
template void mul_sfs_kernel<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template void mulc_sfs_kernel<u8>(const u8* src, int c, u8* dst, int len, int sf);
template void mulc_sfs_kernel<s16>(const s16* src, int c, s16* dst, int len, int sf);
template void mulc_sfs_kernel<u16>(const u16* src, int c, u16* dst, int len, int sf);
template StatusCode mul_sfs<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template StatusCode mul_sfs<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
template StatusCode mul_sfs<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template StatusCode mul_sfs_inplace<u8>(const u8* src, u8* srcdst, int len, int sf);
template StatusCode mul_sfs_inplace<s16>(const s16* src, s16* srcdst, int len, int sf);
template StatusCode mul_sfs_inplace<u16>(const u16* src, u16* srcdst, int len, int sf);
template void add_sfs_kernel<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template void add_sfs_kernel<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
template void add_sfs_kernel<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template void sub_sfs_kernel<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template void sub_sfs_kernel<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
template void sub_sfs_kernel<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template void addc_sfs_kernel<u8>(const u8* src, int c, u8* dst, int len, int sf);
template void addc_sfs_kernel<s16>(const s16* src, int c, s16* dst, int len, int sf);
template void addc_sfs_kernel<u16>(const u16* src, int c, u16* dst, int len, int sf);
template void subc_sfs_kernel<u8>(const u8* src, int c, u8* dst, int len, int sf);
template void subc_sfs_kernel<s16>(const s16* src, int c, s16* dst, int len, int sf);
template void subc_sfs_kernel<u16>(const u16* src, int c, u16* dst, int len, int sf);
template StatusCode add_sfs<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template StatusCode add_sfs<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
template StatusCode add_sfs<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template StatusCode sub_sfs<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template StatusCode sub_sfs<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
template StatusCode sub_sfs<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template StatusCode add_sfs_inplace<u8>(const u8* src, u8* srcdst, int len, int sf);
template StatusCode add_sfs_inplace<s16>(const s16* src, s16* srcdst, int len, int sf);
template StatusCode add_sfs_inplace<u16>(const u16* src, u16* srcdst, int len, int sf);
template StatusCode sub_sfs_inplace<u8>(const u8* src, u8* srcdst, int len, int sf);
template StatusCode sub_sfs_inplace<s16>(const s16* src, s16* srcdst, int len, int sf);
template StatusCode sub_sfs_inplace<u16>(const u16* src, u16* srcdst, int len, int sf);

}  // namespace zot::rows
