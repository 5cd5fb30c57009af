// 1-bit images and grey images. Pixel j of a 1-bit row is bit (o + j) mod 8, least significant
// first, of byte (o + j) / 8 from the row start, o being the bit offset modulo 8. Rows are done in
// chunks of up to 32 pixels whose bits sit in one 64-bit window of the 1-bit row; only the bytes
// the row covers are read, and GrayToBin rewrites only the bits of its pixels.
#include <cstring>

#include "image/convert/convert_entry.h"

namespace zot::cvt {
namespace {

inline std::uint64_t read_bytes(const u8* p, s64 nb) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, std::size_t(nb));
    return v;
}

// 32 grey pixels selected by the lanes of a mask.
template <class T>
inline void put_select(T* d, std::uint32_t sel, std::uint32_t keep, T v0, T v1) {
    if constexpr (sizeof(T) == 1) {
        const __m256i r = _mm256_mask_blend_epi8(sel, _mm256_set1_epi8(char(v0)), _mm256_set1_epi8(char(v1)));
        _mm256_mask_storeu_epi8(d, keep, r);
    } else if constexpr (sizeof(T) == 2) {
        const __m512i r = _mm512_mask_blend_epi16(sel, _mm512_set1_epi16(short(v0)), _mm512_set1_epi16(short(v1)));
        _mm512_mask_storeu_epi16(d, keep, r);
    } else {
        const __m512i a = _mm512_set1_epi32(bits<s32>(v0)), b = _mm512_set1_epi32(bits<s32>(v1));
        _mm512_mask_storeu_epi32(d, __mmask16(keep), _mm512_mask_blend_epi32(__mmask16(sel), a, b));
        _mm512_mask_storeu_epi32(d + 16, __mmask16(keep >> 16), _mm512_mask_blend_epi32(__mmask16(sel >> 16), a, b));
    }
}

// The checks of a form (Chk), its rows sized by the grey type.
template <class T, class Chk>
StatusCode check_bits(const void* s, int ss, const void* d, int ds, ImageSize r, int offset) {
    return Chk::run(engine::CheckArgsX{{r, 1, s64(sizeof(T)), {s, d}, {ss, ds}}, offset, true});
}

template <class Chk, class T>
StatusCode bin_to_gray(const u8* s, int ss, int offset, T* d, int ds, ImageSize r, T v0, T v1) {
    if (StatusCode st = check_bits<T, Chk>(s, ss, d, ds, r, offset)) return st;
    const s64 o = offset & 7;
    for (s64 y = 0; y < r.height; ++y) {
        const u8* srow = row_at(s, ss, y);
        T* drow = row_at(d, ds, y);
        for (s64 j = 0; j < r.width; j += 32) {
            const s64 k = r.width - j < 32 ? r.width - j : 32;
            const s64 p = o + j, shift = p & 7;
            const std::uint64_t w = read_bytes(srow + (p >> 3), (shift + k + 7) >> 3) >> shift;
            const std::uint32_t keep = k == 32 ? 0xFFFFFFFFu : (1u << k) - 1;
            put_select<T>(drow + j, std::uint32_t(w) & keep, keep, v0, v1);
        }
    }
    return StatusOk;
}

// Pixels greater than the threshold: unsigned for 8u and 16u, signed for 16s, an ordered float
// comparison for 32f (NaN pixels and a NaN threshold give 0).
template <class T>
inline std::uint32_t greater(const T* p, std::uint32_t keep, T t) {
    if constexpr (std::is_same_v<T, u8>) return _mm256_mask_cmpgt_epu8_mask(keep, _mm256_maskz_loadu_epi8(keep, p), _mm256_set1_epi8(char(t)));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_mask_cmpgt_epu16_mask(keep, _mm512_maskz_loadu_epi16(keep, p), _mm512_set1_epi16(short(t)));
    else if constexpr (std::is_same_v<T, s16>) return _mm512_mask_cmpgt_epi16_mask(keep, _mm512_maskz_loadu_epi16(keep, p), _mm512_set1_epi16(t));
    else {
        const __m512 tv = _mm512_set1_ps(t);
        const std::uint32_t lo = _mm512_mask_cmp_ps_mask(__mmask16(keep), _mm512_maskz_loadu_ps(__mmask16(keep), p), tv, _CMP_GT_OQ);
        const std::uint32_t hi = _mm512_mask_cmp_ps_mask(__mmask16(keep >> 16), _mm512_maskz_loadu_ps(__mmask16(keep >> 16), p + 16), tv, _CMP_GT_OQ);
        return lo | (hi << 16);
    }
}

template <class Chk, class T>
StatusCode gray_to_bin(const T* s, int ss, u8* d, int ds, int offset, ImageSize r, T t) {
    if (StatusCode st = check_bits<T, Chk>(s, ss, d, ds, r, offset)) return st;
    const s64 o = offset & 7;
    for (s64 y = 0; y < r.height; ++y) {
        const T* srow = row_at(s, ss, y);
        u8* drow = row_at(d, ds, y);
        for (s64 j = 0; j < r.width; j += 32) {
            const s64 k = r.width - j < 32 ? r.width - j : 32;
            const s64 p = o + j, shift = p & 7, nb = (shift + k + 7) >> 3;
            const std::uint32_t keep = k == 32 ? 0xFFFFFFFFu : (1u << k) - 1;
            const std::uint64_t bitsv = std::uint64_t(greater<T>(srow + j, keep, t)) << shift;
            const std::uint64_t field = std::uint64_t(keep) << shift;
            std::uint64_t w = (shift == 0 && (k & 7) == 0) ? 0 : read_bytes(drow + (p >> 3), nb);
            w = (w & ~field) | bitsv;
            std::memcpy(drow + (p >> 3), &w, std::size_t(nb));
        }
    }
    return StatusOk;
}

}  // namespace
}  // namespace zot::cvt

using namespace zot;
using namespace zot::cvt;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_convert_bin.inc"
