// Float magnitudes of runs of (re, im) pairs, for the rows and image operations that share them.
//   Root rule: im im + re re (products and sum rounded, no fused multiply-add; where both are NaN,
//   the imaginary part's), then the float root of the one-dimensional rows (vector/rows/roots.h).
// The caller holds the floating-point frame of the root rule (rows::FloatRootEnv); n >= 0. With
// far set, the results are stored past the caches: for runs or images of kMagnFarPairs pairs or
// more (1 MiB read) whose results are not read back at once. magn_root_rows is the same for one
// row of an image whose caller fences once after the last row's far stores.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "zotip/types.h"

namespace zot::kern {

constexpr std::int64_t kMagnFarPairs = 1 << 17;

#if ZOT_EMULATED_AVX512
// words: the root estimates read by the sums' words (for runs whose traffic leaves a 256 KB table
// in the second-level cache).
void magn_root_pairs(const zot32f* pairs, zot32f* dst, std::int64_t n, bool far = false, bool words = false);
#else
void magn_root_pairs(const zot32f* pairs, zot32f* dst, std::int64_t n, bool far = false);
#endif
void magn_root_rows(const zot32f* pairs, zot32f* dst, std::int64_t n, bool far);

// The lanes where the root-rule magnitude of a conjugate (re, -im) is not that of (re, im): (-im)^2
// is im^2 bit for bit unless im is a NaN, whose square, sum and root then carry it with its sign
// bit flipped (a NaN imaginary part is the one the sum keeps). Elsewhere the two are equal.
inline __mmask16 magn_conj_flips(__m512 /*re*/, __m512 im) { return _mm512_cmp_ps_mask(im, im, _CMP_UNORD_Q); }

}  // namespace zot::kern
