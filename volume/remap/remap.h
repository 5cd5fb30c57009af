// Volume remap: each destination voxel (i, j, k) takes the source value at the position
// (x, y, z) = (xMap, yMap, zMap)(i, j, k), in voxels of the whole source volume, when every
// coordinate lies within the source region clipped to the volume (bounds included, compared in
// single precision); every other destination voxel keeps its contents. One entry template for
// both layouts (one block with a row and a plane step, or an array of plane pointers) and the
// three element types; one row function per method.
//
// Nearest: each coordinate rounded in the current rounding mode, the voxel copied bit for bit.
// Trilinear: base ix = trunc(x), stepped back by one on the upper bound (so a position there has
//   the fraction 1); per plane c, in single precision with fused steps marked f():
//     p = (1 - fy) v00, d = f((1 - fy) v10 - p), q = f(fx v11 + (1 - fx) v01), s = p + q fy,
//     P = f(fx d + s); result = (1 - fz) P0 + fz P1; integers rounded in the current mode and
//   saturated. A region one voxel thick on an upper bound of 0 reads voxel 0 for both taps (the
//   stepped-back tap would lie before the volume; its weight is 0).
// Tricubic: by the cubic tables of the sampling kernels and the taps and summation orders of
// volume/remap/cubic.h.
// A coordinate that is not a number counts as inside; nearest and trilinear leave that voxel as
// it was, the cubic kernels give it the taps 0, 0, 1, 2 with weights 0 on its axis.
//
// Checks, in order, before any voxel: null pointers (-8; the arrays of the plane-pointer form,
// not the plane pointers in them), sizes and region offsets (-6), the method (-22). A source of
// depth 1 goes to the image remap with the x and y maps of the first plane, whose status is
// returned. Then a source, destination or map row longer than 2^31 - 1 bytes (-232) and a region
// offset beyond the volume (warning 40, nothing done). Small sources lower the method: cubic to
// trilinear below 4 voxels on any side, anything to nearest below 2. Addresses are formed in
// 64 bits; the source row step counts whole elements (the byte step shifted right arithmetically).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "volume/remap/cubic.h"
#include "volume/remap/slice.h"
#include "volume/remap/vec.h"
#include "zotip/types.h"

namespace zot::vremap {

// --- Rows --------------------------------------------------------------------------------------

// One destination row of the method K.
template <class T, Kernel K, class L>
void row(const L& s, T* dst, const Box& b, s32 width, const f32* xs, const f32* ys, const f32* zs) {
    for (s32 i = 0; i < width; ++i) {
        const f32 x = xs[i], y = ys[i], z = zs[i];
        if constexpr (K == Kernel::Nearest) {
            if (within<f32>(x, y, z, b)) nearest_at(s, x, y, z, dst + i);
        } else if constexpr (K == Kernel::Linear) {
            if (!within<f32>(x, y, z, b)) continue;
            const LinAxis X = lin_axis(x, b.xMax), Y = lin_axis(y, b.yMax), Z = lin_axis(z, b.zMax);
            f32 P[2];
            for (int k = 0; k < 2; ++k) {
                const s64 c = k ? Z.t1 : Z.t0;
                const f32 v00 = at<T>(s, X.t0, Y.t0, c), v10 = at<T>(s, X.t1, Y.t0, c);
                const f32 v01 = at<T>(s, X.t0, Y.t1, c), v11 = at<T>(s, X.t1, Y.t1, c);
                const f32 p = Y.g * v00;
                const f32 d = std::fma(Y.g, v10, -p);
                const f32 q = std::fma(X.f, v11, X.g * v01);
                const f32 r = q * Y.f;
                const f32 sum = p + r;
                P[k] = std::fma(X.f, d, sum);
            }
            const f32 lo = Z.g * P[0], hi = Z.f * P[1];
            store_round(dst + i, lo + hi);
        } else if (inside<f32>(x, y, z, b)) {
            cubic_voxel<T, K>(s, b, x, y, z, dst + i);
        }
    }
}

// --- Entries -----------------------------------------------------------------------------------

template <class T, class L>
using RowFn = void (*)(const L&, T*, const Box&, s32, const f32*, const f32*, const f32*);

template <class T, class L>
inline RowFn<T, L> row_fn(int code) {
    return method_row(code, [](auto k) -> RowFn<T, L> { return &row<T, decltype(k)::value, L>; });
}

// The checks after the image hand-off; 0 when the volume path runs, with the clipped box and the
// lowered method.
template <class T>
inline StatusCode prepare(VolumeSize s, VolumeCuboid r, VolumeSize d, int code, Box* box, int* m) {
    if (!fits31(s64(s.width) * s64(sizeof(T))) || !fits31(s64(d.width) * s64(sizeof(T))) ||
        !fits31(s64(d.width) * s64(sizeof(f32))))
        return StatusSizeOverflow;
    if (r.x >= s.width || r.y >= s.height || r.z >= s.depth) return StatusVolumeRoiOutside;
    *box = clip(s, r);
    code = lowered(s, code);
    *m = code;
    return StatusOk;
}

// What both layouts share: the checks in their order, the one-plane hand-off slice(), then the
// volume path with the clipped box and the lowered method: the vector rows over the block source
// block(&b) gives (false: none) when the source's reach fits them, else the scalar rows over src.
// mapRow(k, j, a) is row j of plane k of the map of axis a, dstRow(k, j) the destination row.
template <class T, class Chk, class L, class Slice, class BlockOf, class MapRow, class DstRow>
StatusCode remap_layout(engine::Few<const void*> pointers, VolumeSize srcVolume, VolumeCuboid srcRoi,
                        VolumeSize dstVolume, int interpolation, Slice slice, const L& src, BlockOf block,
                        MapRow mapRow, DstRow dstRow) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    const VolumeSize &sv = srcVolume, &dv = dstVolume;
    const VolumeCuboid& sr = srcRoi;
    a.sizes = {sv.width, sv.height, sv.depth, sr.width, sr.height, sr.depth, dv.width, dv.height, dv.depth};
    a.offsets = {sr.x, sr.y, sr.z};
    a.interpolation = accepted(interpolation);
    if (const StatusCode st = Chk::run(a)) return st;
    if (srcVolume.depth == 1) return slice();
    Box box;
    int m;
    if (const StatusCode st = prepare<T>(srcVolume, srcRoi, dstVolume, interpolation, &box, &m))
        return st;
    const unsigned csr = _mm_getcsr();
    auto rows = [&](const auto& source, auto fn) {
        walk_box(0, dstVolume.depth - 1, 0, dstVolume.height - 1, [&](s64 k, s64 j) {
            fn(source, dstRow(k, j), box, dstVolume.width, mapRow(k, j, 0), mapRow(k, j, 1), mapRow(k, j, 2));
        });
    };
    Block<T> blk;
    const vec::Reach<T> r = block(&blk) ? vec::reach(blk, box, srcVolume.width) : vec::Reach<T>{};
    if (r.ok)
        rows(r, vec::row_fn<T>(m));
    else
        rows(src, row_fn<T, L>(m));
    // The status flags the conversions raise are not left behind.
    _mm_setcsr(csr);
    return StatusOk;
}

template <class T, class Chk>
StatusCode remap_v(const T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep,
                   VolumeCuboid srcRoi, const f32* xMap, const f32* yMap, const f32* zMap,
                   int mapStep, int mapPlaneStep, T* pDst, int dstStep, int dstPlaneStep,
                   VolumeSize dstVolume, int interpolation) {
    const Block<T> src{pSrc, srcPlaneStep, elems<T>(srcStep)};
    return remap_layout<T, Chk>(
        {pSrc, pDst, xMap, yMap, zMap}, srcVolume, srcRoi, dstVolume, interpolation,
        [&] {
            return slice_remap<T>(pSrc, srcVolume, srcStep, srcRoi, xMap, yMap, mapStep, pDst, dstStep,
                                  dstVolume, interpolation);
        },
        src, [&](Block<T>* b) { return *b = src, true; },
        [&](s64 k, s64 j, int a) {
            return row_at(row_at(a == 0 ? xMap : a == 1 ? yMap : zMap, mapPlaneStep, k), mapStep, j);
        },
        [&](s64 k, s64 j) { return row_at(row_at(pDst, dstPlaneStep, k), dstStep, j); });
}

template <class T, class Chk>
StatusCode remap_pv(const T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi,
                    const f32* const* xMap, const f32* const* yMap, const f32* const* zMap,
                    int mapStep, T* const* pDst, int dstStep, VolumeSize dstVolume,
                    int interpolation) {
    const Planes<T> src{pSrc, elems<T>(srcStep)};
    return remap_layout<T, Chk>(
        {pSrc, pDst, xMap, yMap, zMap}, srcVolume, srcRoi, dstVolume, interpolation,
        [&] {
            return slice_remap<T>(pSrc[0], srcVolume, srcStep, srcRoi, xMap[0], yMap[0], mapStep,
                                  pDst[0], dstStep, dstVolume, interpolation);
        },
        src,
        [&](Block<T>* b) { return vec::as_block(src, srcVolume.depth, b); },
        [&](s64 k, s64 j, int a) { return row_at(a == 0 ? xMap[k] : a == 1 ? yMap[k] : zMap[k], mapStep, j); },
        [&](s64 k, s64 j) { return row_at(pDst[k], dstStep, j); });
}

}  // namespace zot::vremap
