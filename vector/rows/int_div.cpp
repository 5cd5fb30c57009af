// Integer division with a scale factor and with a rounding mode.
//
// The quotients of the kernels here are the exact rounded quotients of vector/rows/div_ops.h.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cmath>

#include "vector/kernels/row_kernels.h"
#include "vector/rows/copyset.h"
#include "vector/rows/div_ops.h"
#include "vector/rows/loops.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

// Widens up to 16 elements to 32-bit lanes, zero-extended for u8 and u16 and sign-extended
// otherwise. Lanes outside k are not read from memory and come back as 0, so a short last step
// stays inside the row.
template <class T>
inline __m512i load16(const T* p, __mmask16 k) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(k, p));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(k, p));
    else return _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(k, p));
}

// The narrowing keeps the low bits and does not saturate: 256 stored as u8 would become 0. The
// quotient must therefore be clamped before it gets here. Elements outside k keep their old value.
template <class T>
inline void store16(T* p, __mmask16 k, __m512i v) {  // v is within the type's range
    if constexpr (sizeof(T) == 1) _mm_mask_storeu_epi8(p, k, _mm512_cvtepi32_epi8(v));
    else _mm256_mask_storeu_epi16(p, k, _mm512_cvtepi32_epi16(v));
}

// dst = round(a * 2^-sf / d) saturated, by the rounding mode (0 toward zero, 1 to nearest even,
// 2 half away from zero); zero divisors as the quotient rule says. Returns 1 when a divisor was
// zero.
template <class T>
int div_rows(const T* divisor, const T* dividend, T* dst, int len, int sf, int mode) {
    // The mode and scale factor are resolved once, outside the loop, and the lambda is handed the
    // matching quotient object.
    return with_quotient<T>(mode, sf, [&](const auto& q) {
        __mmask16 anyz = 0;
        walk::for_lanes<16>(len, [&](int i, __mmask16 k) {
            const __m512i d = load16(divisor + i, k);
            // Lanes past the end were loaded as 0, so the test is limited to k. With len 5 the
            // mask is 0x1F; without it lanes 5 to 15 would report zero divisors that are not in
            // the row.
            anyz |= _mm512_mask_testn_epi32_mask(k, d, d);
            // Both sources are loaded before the store, which lets dst be the dividend itself, as
            // the in-place kernels need.
            store16(dst + i, k, q(d, load16(dividend + i, k)));
        });
        return anyz ? 1 : 0;
    });
}

// Out-of-range scale factors: above the range every quotient of a non-zero divisor is 0, below
// it every non-zero quotient saturates by the signs (a zero divisor counts as positive).
template <class T>
int div_out_of_range(const T* divisor, const T* dividend, T* dst, int len, bool above) {
    int anyz = 0;
    for (int i = 0; i < len; ++i) {
        const int d = divisor[i], a = dividend[i];
        // A zero divisor is reported even when the dividend is 0 too and the result is a plain 0.
        anyz |= d == 0;
        T r;
        // The order of the cases matters: 0 / 0 gives 0, and a zero divisor saturates even above
        // the range, where other quotients vanish. Below the range, s16 -6 / 3 gives the type's
        // low limit and -6 / -3 its high one.
        if (a == 0) r = 0;
        else if (d == 0) r = a > 0 ? Limits<T>::hi : Limits<T>::lo;
        else if (above) r = 0;
        else r = ((a < 0) != (d < 0)) ? Limits<T>::lo : Limits<T>::hi;
        dst[i] = r;
    }
    return anyz;
}

// Nothing here looks for a zero constant; divc_entry turns it away before calling a kernel, and
// direct callers of the kernels must do the same.
template <class T>
int divc_rows(const T* src, T c, T* dst, int len, int sf) {
    const IntQuotient<T, Rnd::Even> q(sf);
    const __m512i d = _mm512_set1_epi32(c);
    walk::for_lanes<16>(len, [&](int i, __mmask16 k) {
        store16(dst + i, k, q(d, load16(src + i, k)));
    });
    return 0;
}

// lo and hi are the scale factors the kernel handles. For u8, 255 / 1 at sf 8 is 0.996 and rounds
// to 1, while at sf 9 it is 0.498 and rounds to 0, so hi is 8. At sf -16 even 1 / 255 scales to
// 257 and saturates, so lo is -15.
template <class T, class Kernel>
StatusCode div_entry(const T* divisor, const T* dividend, T* dst, int len, int sf, int lo, int hi, Kernel kernel) {
    if (const StatusCode bad = check_len(len, divisor, dividend, dst)) return bad;
    int z = (sf >= lo && sf <= hi) ? kernel(divisor, dividend, dst, len, sf)
                                   : div_out_of_range(divisor, dividend, dst, len, sf > hi);
    return z ? StatusDivByZeroWarning : StatusOk;
}

template <class T, class Kernel, class Zero>
StatusCode divc_entry(const T* src, T c, T* dst, int len, int sf, int lo, int hi, Kernel kernel, Zero zero) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    // Unlike a zero inside a divisor row, which gives a warning after the row is written, a zero
    // constant returns with dst untouched.
    if (c == 0) return StatusZeroConstant;
    if (sf > hi) {
        zero(dst, len);
    } else if (sf >= lo) {
        kernel(src, c, dst, len, sf);
    } else {
        // c is non-zero here, so only a zero source needs its own case; the rest saturate by
        // comparing signs.
        for (int i = 0; i < len; ++i)
            dst[i] = src[i] == 0 ? T(0) : ((src[i] < 0) != (c < 0)) ? Limits<T>::lo : Limits<T>::hi;
    }
    return StatusOk;
}

}  // namespace

template <> int div_sfs_kernel<u16>(const u16* divisor, const u16* dividend, u16* dst, int len, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, 1);
}
template <> int div_sfs_inplace_kernel<u16>(const u16* divisor, u16* srcdst, int len, int sf) {
    // srcdst is the dividend, so each element is replaced by itself over the divisor.
    return div_rows(divisor, srcdst, srcdst, len, sf, 1);
}
template <class T>
void divc_sfs_kernel(const T* src, T c, T* dst, int len, int sf) { divc_rows(src, c, dst, len, sf); }
template <> void divc_sfs_inplace_kernel<u16>(u16 c, u16* srcdst, int len, int sf) { divc_rows(srcdst, c, srcdst, len, sf); }

template <> StatusCode div_sfs<u8>(const u8* divisor, const u8* dividend, u8* dst, int len, int sf) {
    return div_entry(divisor, dividend, dst, len, sf, -15, 8, zot::kern::div_sfs<zot8u>);
}
template <class T>
StatusCode div_sfs_inplace(const T* divisor, T* srcdst, int len, int sf) {
    if (!divisor || !srcdst) return StatusNullPointer;
    return div_sfs<T>(divisor, srcdst, srcdst, len, sf);
}
template <> StatusCode div_sfs<s16>(const s16* divisor, const s16* dividend, s16* dst, int len, int sf) {
    // At sf 16 the largest quotient, 32768, scales to exactly 0.5, and the tie goes to the even 0;
    // hence the upper limit of 15.
    return div_entry(divisor, dividend, dst, len, sf, -30, 15, zot::kern::div_sfs<zot16s>);
}
template <> StatusCode div_sfs<u16>(const u16* divisor, const u16* dividend, u16* dst, int len, int sf) {
    return div_entry(divisor, dividend, dst, len, sf, -31, 16, div_sfs_kernel<u16>);
}
template <> StatusCode divc_sfs<u8>(const u8* src, u8 c, u8* dst, int len, int sf) {
    return divc_entry(src, c, dst, len, sf, -15, 8, divc_sfs_kernel<u8>, zero_vector<u8>);
}
template <> StatusCode divc_sfs<s16>(const s16* src, s16 c, s16* dst, int len, int sf) {
    return divc_entry(src, c, dst, len, sf, -30, 15, zot::kern::divc_sfs<zot16s>, zero_vector<s16>);
}

// The rounding-mode kernels round explicitly and leave the caller's MXCSR alone.
template <> int div_round_kernel<u8>(const u8* divisor, const u8* dividend, u8* dst, int len, int mode, int sf) {
    // div_rows takes sf before mode, the reverse of this signature. Modes other than 0 and 1 fall
    // to 2, half away from zero. The scale factor is passed on without a range check.
    return div_rows(divisor, dividend, dst, len, sf, mode == 0 ? 0 : mode == 1 ? 1 : 2);
}
template <> int div_round_kernel<s16>(const s16* divisor, const s16* dividend, s16* dst, int len, int mode, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, mode == 0 ? 0 : mode == 1 ? 1 : 2);
}
template <> int div_round_kernel<u16>(const u16* divisor, const u16* dividend, u16* dst, int len, int mode, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, mode == 0 ? 0 : mode == 1 ? 1 : 2);
}

// Explicit instantiations.
template void divc_sfs_kernel<u16>(const u16* src, u16 c, u16* dst, int len, int sf);
template void divc_sfs_kernel<u8>(const u8* src, u8 c, u8* dst, int len, int sf);
// The template body lives in this source file, so the element types other files link against are
// instantiated here.
template StatusCode div_sfs_inplace<u8>(const u8* divisor, u8* srcdst, int len, int sf);
template StatusCode div_sfs_inplace<s16>(const s16* divisor, s16* srcdst, int len, int sf);
template StatusCode div_sfs_inplace<u16>(const u16* divisor, u16* srcdst, int len, int sf);

}  // namespace zot::rows
