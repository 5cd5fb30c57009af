// Element-wise minimum and maximum of two runs, in place: srcdst[k] = min or max of src[k] and
// srcdst[k], signed for 16s and unsigned for 8u and 16u.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

template <class T, bool Max>
void min_max_every(const T* src, T* srcdst, int len) {
    if (len < 1) return;
    constexpr int L = 64 / sizeof(T);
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
