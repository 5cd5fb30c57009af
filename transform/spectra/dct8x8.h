// The 8x8 cosine transforms of block coders: 32f blocks (single-precision butterflies with fused
// multiply-adds and one multiplication by a scale table) and 16s blocks (16-bit fixed point with
// the exact rounding and saturation of the block coders' integer transform), the reduced inverses,
// and the entry forms with a row step, level shift and clipping.
#pragma once

#include "image/engine/entry_frames.h"
#include "simd/rules.h"

namespace zot::spectra {

// Kernels: read all 64 inputs before storing, so src == dst is exact. No checks.
void dct8x8_fwd_32f(const f32* src, f32* dst);
void dct8x8_inv_32f(const f32* src, f32* dst);
void dct8x8_fwd_16s(const s16* src, s16* dst);

// The inverse family of the 16s transform.
enum class Inv16 { Full, Corner2, Corner4, A10 };
template <Inv16 K>
void dct8x8_inv_16s(const s16* src, s16* dst);
void dct8x8_to2x2_16s(const s16* src, s16* dst);
void dct8x8_to4x4_16s(const s16* src, s16* dst);

// Entries; Chk: their argument checks (the pointers, and the step of the forms with one).
enum class Blk { Fwd32, Inv32, Fwd16, Inv16, Inv2x2, Inv4x4, InvA10, To2x2, To4x4 };
template <Blk K, class T, class Chk>
StatusCode block(const T* src, T* dst);
template <Blk K, class T, class Chk>
StatusCode block_i(T* srcdst) { return block<K, T, Chk>(srcdst, srcdst); }

template <class T, class Chk>
StatusCode fwd_r(const T* src, int srcStep, s16* dst);
template <class Chk>
StatusCode fwd_ls(const u8* src, int srcStep, s16* dst, int levelShift);
template <class T, class Chk>
StatusCode inv_r(const s16* src, T* dst, int dstStep);
template <class Chk>
StatusCode inv_ls_clip(const s16* src, u8* dst, int dstStep, int levelShift, int clipMin,
                       int clipMax);

}  // namespace zot::spectra
