// Complex parts: conjugation (sign flip of float imaginary parts, saturated negation of 16-bit
// ones), splitting complex runs into real or imaginary parts and building them from real runs.
// The 64-bit float split and combine stream their stores above about 4 MiB of output.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

// Runs longer than these (in complex elements) write with non-temporal stores.
constexpr s64 kStreamReal64 = 174762 + 8;
// Both limits stand for about 4 MiB of input and output together: 131072 elements read 2 MiB from
// the two sources and write 2 MiB, while 174762 elements of the real part read 16 bytes and write
// 8 each.
constexpr s64 kStreamCplx64 = 131072 + 4;

// Works on the run as 2 * len floats, widened to 64 bits before doubling so that a large len
// cannot overflow. src may equal dst, since a step loads its elements before storing them at the
// same indices.
void conj_32fc(const Complex32fc* src, Complex32fc* dst, int len) {
    if (len < 1) return;
    const f32* s = &src->re;
    f32* d = &dst->re;
    // The top bit of each 64-bit lane is the sign of the upper float, the imaginary part. This
    // holds as long as a step starts at an even float index. The flip is purely bitwise, so +0
    // becomes -0.
    const __m512i sign = _mm512_set1_epi64((long long)0x8000000000000000ull);
    walk::for_lanes<16>(s64(len) * 2, [&](s64 i, __mmask16 m) {
        const __m512i x = _mm512_maskz_loadu_epi32(m, s + i);
        _mm512_mask_storeu_epi32(d + i, m, _mm512_xor_si512(x, sign));
    });
}

void conj_16sc(const Cplx16s* src, Cplx16s* dst, int len) {
    if (len < 1) return;
    const s16* s = &src->re;
    s16* d = &dst->re;
    walk::for_lanes<32>(s64(len) * 2, [&](s64 i, __mmask32 m) {
        const __m512i x = _mm512_maskz_loadu_epi16(m, s + i);
        // The mask selects the odd lanes, the imaginary parts, and the even lanes pass x through.
        // The saturating 0 - x turns -32768 into 32767 instead of wrapping back to -32768.
        const __m512i y = _mm512_mask_subs_epi16(x, 0xAAAAAAAAu, _mm512_setzero_si512(), x);
        _mm512_mask_storeu_epi16(d + i, m, y);
    });
}

// The real (Which = 0) or imaginary (Which = 1) parts of float complex elements.
template <int Which>
void split_32fc(const Complex32fc* src, f32* dst, int len) {
    if (len < 1) return;
    const f32* s = &src->re;
    // Indices 0 to 15 address a and 16 to 31 address b, so result lanes 0 to 7 come from a and 8
    // to 15 from b. Which = 1 moves each index on to the imaginary float.
    const __m512i idx = _mm512_set_epi32(30 + Which, 28 + Which, 26 + Which, 24 + Which, 22 + Which, 20 + Which,
                                         18 + Which, 16 + Which, 14 + Which, 12 + Which, 10 + Which, 8 + Which,
                                         6 + Which, 4 + Which, 2 + Which, Which);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const s64 r = len - i;
        // One output vector consumes two input vectors. With r = 5 only ten floats are left, all
        // within a; the address for b is then past the end, and its mask must be empty to keep it
        // from being read.
        const __m512 a = _mm512_maskz_loadu_ps(pair_half<16>(m, r, 0), s + 2 * i);
        const __m512 b = _mm512_maskz_loadu_ps(pair_half<16>(m, r, 1), s + 2 * i + 16);
        _mm512_mask_storeu_ps(dst + i, m, _mm512_permutex2var_ps(a, idx, b));
    });
}

template <int Which>
void split_16sc(const Cplx16s* src, s16* dst, int len) {
    if (len < 1) return;
    // Each element is handled as one 32-bit word with the real part in the low half: re = -2, im =
    // 3 is 0x0003FFFE.
    const std::uint32_t* s = reinterpret_cast<const std::uint32_t*>(src);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        __m512i x = _mm512_maskz_loadu_epi32(m, s + i);
        if constexpr (Which == 1) x = _mm512_srli_epi32(x, 16);
        // The narrowing keeps the low 16 bits without saturation. It thereby drops the imaginary
        // half when Which = 0, and a logical shift suffices for Which = 1, because the bits above
        // the low half are discarded.
        _mm512_mask_cvtepi32_storeu_epi16(dst + i, m, x);
    });
}

void real_64fc(const Cplx64f* src, f64* dst, int len) {
    if (len < 1) return;
    const f64* s = &src->re;
    const __m512i idx = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
    walk::for_lanes_stream<8>(len, dst, 8, len > kStreamReal64, [&](s64 i, __mmask8 m, bool nt) {
        const s64 r = len - i;
        const __m512d a = _mm512_maskz_loadu_pd(pair_half<8>(m, r, 0), s + 2 * i);
        const __m512d b = _mm512_maskz_loadu_pd(pair_half<8>(m, r, 1), s + 2 * i + 8);
        const __m512d v = _mm512_permutex2var_pd(a, idx, b);
        // The streaming store ignores m and needs a 64-byte aligned address, so nt may be set only
        // for a full step at an aligned dst + i.
        if (nt) _mm512_stream_pd(dst + i, v);
        else _mm512_mask_storeu_pd(dst + i, m, v);
    });
}

void real_to_cplx_64f(const f64* re, const f64* im, Cplx64f* dst, int len) {
    if (len < 1) return;
    f64* d = &dst->re;
    // Index 8 and up selects b, so v0 becomes a0 b0 a1 b1 up to a3 b3, and v1 continues with a4 b4
    // up to a7 b7.
    const __m512i lo = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0);
    const __m512i hi = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
    walk::for_lanes_stream<8>(len, d, 16, len > kStreamCplx64, [&](s64 i, __mmask8 m, bool nt) {
        const s64 r = len - i;
        const __m512d a = _mm512_maskz_loadu_pd(m, re + i);
        const __m512d b = _mm512_maskz_loadu_pd(m, im + i);
        const __m512d v0 = _mm512_permutex2var_pd(a, lo, b), v1 = _mm512_permutex2var_pd(a, hi, b);
        // If d + 2 * i is 64-byte aligned, so is the second address, one whole vector further.
        // Both stores write all eight lanes, so this branch needs a full step.
        if (nt) {
            _mm512_stream_pd(d + 2 * i, v0);
            _mm512_stream_pd(d + 2 * i + 8, v1);
        } else {
            // The r remaining elements make 2r doubles spread over both halves; r = 3 needs six
            // lanes of v0 and none of v1.
            _mm512_mask_storeu_pd(d + 2 * i, pair_half<8>(m, r, 0), v0);
            _mm512_mask_storeu_pd(d + 2 * i + 8, pair_half<8>(m, r, 1), v1);
        }
    });
}

// Which sources a 16-bit complex build reads: both, the real parts only or the imaginary only.
enum class Build { Both, Re, Im };

// The source that B leaves out is never touched, so its pointer may be null; its half of each
// output word is written as zero.
template <Build B>
void build_16sc(const s16* re, const s16* im, Cplx16s* dst, int len) {
    if (len < 1) return;
    std::uint32_t* d = reinterpret_cast<std::uint32_t*>(dst);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        __m512i v = _mm512_setzero_si512();
        // Zero extension matters: a sign-extended negative real part would fill the upper half
        // with ones and spoil the imaginary part. re = -2, im = 3 gives 0x0000FFFE | 0x00030000 =
        // 0x0003FFFE.
        if constexpr (B != Build::Im) v = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, re + i));
        if constexpr (B != Build::Re)
            v = _mm512_or_si512(v, _mm512_slli_epi32(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, im + i)), 16));
        _mm512_mask_storeu_epi32(d + i, m, v);
    });
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

// The in-place forms pass one pointer as source and destination, so the conjugation kernels must
// keep loading a step before storing it.
template <> void zot::kern::conj_inplace<Complex32fc>(Complex32fc* srcdst, int len) { conj_32fc(srcdst, srcdst, len); }
template <> void zot::kern::conj<Complex32fc>(const Complex32fc* src, Complex32fc* dst, int len) { conj_32fc(src, dst, len); }
template <> void zot::kern::conj_inplace<zot::kern::Cplx16s>(Cplx16s* srcdst, int len) { conj_16sc(srcdst, srcdst, len); }
template <> void zot::kern::conj<zot::kern::Cplx16s>(const Cplx16s* src, Cplx16s* dst, int len) { conj_16sc(src, dst, len); }
template <> void zot::kern::real_part<zot::kern::Cplx64f, zot64f>(const Cplx64f* src, zot64f* dst, int len) { real_64fc(src, dst, len); }
template <> void zot::kern::real_to_cplx<zot64f, zot::kern::Cplx64f>(const zot64f* re, const zot64f* im, Cplx64f* dst, int len) { real_to_cplx_64f(re, im, dst, len); }
template <> void zot::kern::real_part<Complex32fc, zot32f>(const Complex32fc* src, zot32f* dst, int len) { split_32fc<0>(src, dst, len); }
template <> void zot::kern::imag_part<Complex32fc, zot32f>(const Complex32fc* src, zot32f* dst, int len) { split_32fc<1>(src, dst, len); }
template <> void zot::kern::real_part<zot::kern::Cplx16s, zot16s>(const Cplx16s* src, zot16s* dst, int len) { split_16sc<0>(src, dst, len); }
template <> void zot::kern::imag_part<zot::kern::Cplx16s, zot16s>(const Cplx16s* src, zot16s* dst, int len) { split_16sc<1>(src, dst, len); }
template <> void zot::kern::real_to_cplx<zot16s, zot::kern::Cplx16s>(const zot16s* re, const zot16s* im, Cplx16s* dst, int len) { build_16sc<Build::Both>(re, im, dst, len); }
template <> void zot::kern::real_to_cplx_re<zot16s, zot::kern::Cplx16s>(const zot16s* re, Cplx16s* dst, int len) { build_16sc<Build::Re>(re, nullptr, dst, len); }
template <> void zot::kern::real_to_cplx_im<zot16s, zot::kern::Cplx16s>(const zot16s* im, Cplx16s* dst, int len) { build_16sc<Build::Im>(nullptr, im, dst, len); }
