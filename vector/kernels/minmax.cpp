// Element-wise minimum and maximum of two runs, in place: srcdst[k] = min or max of src[k] and
// srcdst[k], signed for 16s and unsigned for 8u and 16u.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

#ifdef ZOT_EMULATED_AVX512
// The portable build's whole 64-byte groups on 32-byte registers, inline (the group step of the
// walk below was called once per 64 bytes): each group reads both halves of both runs before it
// writes, as a 64-byte step does. Returns the number of elements done.
template <class T, bool Max>
inline int every_groups(const T* src, T* srcdst, int len) {
    constexpr int L = 64 / sizeof(T);
    const auto op = [](__m256i a, __m256i b) {
        if constexpr (sizeof(T) == 1) return Max ? _mm256_max_epu8(a, b) : _mm256_min_epu8(a, b);
        else if constexpr (std::is_signed_v<T>) return Max ? _mm256_max_epi16(a, b) : _mm256_min_epi16(a, b);
        else return Max ? _mm256_max_epu16(a, b) : _mm256_min_epu16(a, b);
    };
    int i = 0;
    for (; i + L <= len; i += L) {
        const auto* s = reinterpret_cast<const __m256i*>(src + i);
        auto* d = reinterpret_cast<__m256i*>(srcdst + i);
        const __m256i a0 = _mm256_loadu_si256(s), a1 = _mm256_loadu_si256(s + 1);
        const __m256i b0 = _mm256_loadu_si256(d), b1 = _mm256_loadu_si256(d + 1);
        _mm256_storeu_si256(d, op(a0, b0));
        _mm256_storeu_si256(d + 1, op(a1, b1));
    }
    return i;
}
#endif

template <class T, bool Max>
void min_max_every(const T* src, T* srcdst, int len) {
    if (len < 1) return;
    constexpr int L = 64 / sizeof(T);
#ifdef ZOT_EMULATED_AVX512
    {
        const int done = every_groups<T, Max>(src, srcdst, len);
        if (done == len) return;
        src += done;
        srcdst += done;
        len -= done;
    }
#endif
    walk::for_lanes<L>(len, [&](s64 i, Mask<L> m) {
        if constexpr (sizeof(T) == 1) {
            const __m512i a = _mm512_maskz_loadu_epi8(m, src + i), b = _mm512_maskz_loadu_epi8(m, srcdst + i);
            _mm512_mask_storeu_epi8(srcdst + i, m, Max ? _mm512_max_epu8(a, b) : _mm512_min_epu8(a, b));
        } else {
            const __m512i a = _mm512_maskz_loadu_epi16(m, src + i), b = _mm512_maskz_loadu_epi16(m, srcdst + i);
            __m512i v;
            if constexpr (std::is_signed_v<T>) v = Max ? _mm512_max_epi16(a, b) : _mm512_min_epi16(a, b);
            else v = Max ? _mm512_max_epu16(a, b) : _mm512_min_epu16(a, b);
            _mm512_mask_storeu_epi16(srcdst + i, m, v);
        }
    });
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <class T>
void zot::kern::min_every_inplace(const T* src, T* srcdst, int len) { min_max_every<T, false>(src, srcdst, len); }
template <class T>
void zot::kern::max_every_inplace(const T* src, T* srcdst, int len) { min_max_every<T, true>(src, srcdst, len); }

// Explicit instantiations.
template void zot::kern::min_every_inplace<zot16s>(const zot16s* src, zot16s* srcdst, int len);
template void zot::kern::min_every_inplace<zot8u>(const zot8u* src, zot8u* srcdst, int len);
template void zot::kern::min_every_inplace<zot16u>(const zot16u* src, zot16u* srcdst, int len);
template void zot::kern::max_every_inplace<zot16s>(const zot16s* src, zot16s* srcdst, int len);
template void zot::kern::max_every_inplace<zot8u>(const zot8u* src, zot8u* srcdst, int len);
template void zot::kern::max_every_inplace<zot16u>(const zot16u* src, zot16u* srcdst, int len);
