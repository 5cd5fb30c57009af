// Masked copies and fills: a pixel is written where its byte in the 8u mask image is non-zero
// (1 to 255 alike), all its channels, or channels 0 to 2 in the AC4 forms; every other byte of the
// destination keeps its value and is never written.
//
// A row is worked 64 mask bytes at a time. Pixels go in groups of as many whole pixels as fit in 64
// bytes (21 of 3 bytes, 10 of 6, 5 of 12, ...); a group's byte mask is its selection bits spread to
// the pixel's bytes (a bit-deposit, then a multiply by the pixel's byte mask, the fields never
// overlapping), and the group is moved with one masked load and one masked store, so unselected
// pixels, alpha, and bytes past the row are neither read nor written. The 16u forms are the 16s
// forms; the one-channel 32-bit forms are four-byte pixels as the four-channel 8u forms.
#include <immintrin.h>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "vector/rows/copyset.h"

namespace zot::copy {
namespace {

// Bits 0, P, 2P, ... of the G = 64 / P pixels of one group.
template <int P>
constexpr u64 spread() {
    u64 v = 0;
    for (int i = 0; i < 64 / P; ++i) v |= u64(1) << (i * P);
    return v;
}

// Copies (src non-null) or fills (with `value`) the selected pixels of n pixels of P bytes;
// `own` is the byte mask of the bytes of one pixel that are written.
template <int P>
void masked_row(const u8* s, __m512i value, u8* d, const u8* m, s64 n, u64 own) {
    constexpr int G = 64 / P;
    constexpr u64 group_bits = G == 64 ? ~u64(0) : (u64(1) << G) - 1;
    for (s64 x = 0; x < n; x += 64) {
        const s64 cnt = n - x < 64 ? n - x : 64;
        if constexpr (kEmulated && P % 4 == 0) {
            // The portable build stores whole double words by masked moves, which wait long on
            // lines not yet in the cache: the destination lines two chunks ahead are asked for
            // first (a prefetch reads or writes nothing the caller can see).
            for (int l = 0; l < P; ++l) _mm_prefetch(reinterpret_cast<const char*>(d + std::size_t(x + 128) * P + 64 * l), _MM_HINT_T0);
        }
        const __m512i mb = _mm512_maskz_loadu_epi8(rows::bytes_mask(std::size_t(cnt)), m + x);
        const u64 k = _mm512_test_epi8_mask(mb, mb);
        if (!k) continue;
        for (int g = 0; g * G < cnt; ++g) {
            const u64 bits = (k >> (g * G)) & group_bits;
            if (!bits) continue;
            const std::size_t off = std::size_t(x + s64(g) * G) * P;
            // Whole pixels of 2, 4 or 8 bytes are lanes of their own size: the selection bits are
            // the lane mask.
            if constexpr (P == 2 || P == 4 || P == 8) {
                if (own == (u64(1) << P) - 1) {
                    if constexpr (P == 2) _mm512_mask_storeu_epi16(d + off, __mmask32(bits), s ? _mm512_maskz_loadu_epi16(__mmask32(bits), s + off) : value);
                    if constexpr (P == 4) _mm512_mask_storeu_epi32(d + off, __mmask16(bits), s ? _mm512_maskz_loadu_epi32(__mmask16(bits), s + off) : value);
                    if constexpr (P == 8) _mm512_mask_storeu_epi64(d + off, __mmask8(bits), s ? _mm512_maskz_loadu_epi64(__mmask8(bits), s + off) : value);
                    continue;
                }
            }
            const u64 bm = _pdep_u64(bits, spread<P>()) * own;
            // Pixels of whole double words (12 and 16 bytes, their fourth channel kept or not):
            // the portable build stores them as double words, its byte stores taking runs
            // of bytes one run at a time.
            if constexpr (kEmulated && P % 4 == 0 && P > 8) {
                constexpr u64 dwords = 0x1111111111111111ull;
                if ((bm & dwords) * 0xF == bm) {
                    const __mmask16 dm = __mmask16(_pext_u64(bm, dwords));
                    _mm512_mask_storeu_epi32(d + off, dm, s ? _mm512_maskz_loadu_epi32(dm, s + off) : value);
                    continue;
                }
            }
            const __m512i v = s ? _mm512_maskz_loadu_epi8(bm, s + off) : value;
            _mm512_mask_storeu_epi8(d + off, bm, v);
        }
    }
}

template <int P>
void masked_image(const u8* s, int ss, const __m512i value, u8* d, int ds, ImageSize r, const u8* m, int ms, u64 own) {
    s64 w = r.width, h = r.height;
    // A region whose rows lie back to back in source, destination and mask is one row.
    if (ds == w * P && ms == w && (!s || ss == w * P)) {
        w *= h;
        h = 1;
    }
    for (s64 y = 0; y < h; ++y)
        masked_row<P>(s ? row_at(s, ss, y) : nullptr, value, row_at(d, ds, y), row_at(m, ms, y), w, own);
}

// Channels per pixel C; with Alpha the fourth element is never written. Chk, in every entry
// below: the argument checks in their order (engine::Checks, as the family table states them).
template <class T, int C, bool Alpha, class Chk>
StatusCode copy_masked(const T* s, int ss, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, d, m}, {}})) return st;
    constexpr int P = C * int(sizeof(T));
    constexpr u64 own = (u64(1) << (Alpha ? P - int(sizeof(T)) : P)) - 1;
    masked_image<P>(reinterpret_cast<const u8*>(s), ss, _mm512_setzero_si512(), reinterpret_cast<u8*>(d), ds, r, m, ms, own);
    return StatusOk;
}

template <class T, int C, bool Alpha, class Chk>
StatusCode set_masked_px(const T* v, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {v, d, m}, {}})) return st;
    constexpr int P = C * int(sizeof(T));
    constexpr u64 own = (u64(1) << (Alpha ? P - int(sizeof(T)) : P)) - 1;
    T px[4] = {};
    for (int c = 0; c < (Alpha ? 3 : C); ++c) px[c] = v[c];
    const rows::Pattern pat = rows::make_pattern(px, P);
    masked_image<P>(nullptr, 0, _mm512_loadu_si512(pat.bytes), reinterpret_cast<u8*>(d), ds, r, m, ms, own);
    return StatusOk;
}

template <class T, int C, bool Alpha, class Chk>
StatusCode set_masked(const T* v, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    return set_masked_px<T, C, Alpha, Chk>(v, d, ds, r, m, ms);
}

template <class T, class Chk>
StatusCode set_masked(T v, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    return set_masked_px<T, 1, false, Chk>(&v, d, ds, r, m, ms);
}

}  // namespace
}  // namespace zot::copy

using zot::copy::copy_masked;
using zot::copy::set_masked;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_masked.inc"
