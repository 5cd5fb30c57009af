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
// Tricubic: by the tables, taps and summation orders of volume/remap/cubic.h.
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

#include "simd/rules.h"
#include "volume/remap/cubic.h"
#include "volume/remap/slice.h"
#include "volume/remap/vec.h"
#include "zotip/types.h"

namespace zot::vremap {

// --- Nearest -----------------------------------------------------------------------------------

template <class T, class L>
void nearest_row(const L& s, T* dst, const Box& b, s32 width, const f32* xs, const f32* ys,
                 const f32* zs) {
    for (s32 i = 0; i < width; ++i) {
        const f32 x = xs[i], y = ys[i], z = zs[i];
        if (!inside<f32>(x, y, z, b) || x != x || y != y || z != z) continue;
        T v;
        std::memcpy(&v, s.plane(cvt_s32(z)) + (cvt_s32(x) + s64(cvt_s32(y)) * s.rowStep), sizeof v);
        put(dst + i, v);
    }
}

// --- Trilinear ---------------------------------------------------------------------------------

template <class T, class L>
void linear_row(const L& s, T* dst, const Box& b, s32 width, const f32* xs, const f32* ys,
                const f32* zs) {
    for (s32 i = 0; i < width; ++i) {
        const f32 x = xs[i], y = ys[i], z = zs[i];
        if (!inside<f32>(x, y, z, b) || x != x || y != y || z != z) continue;
        s32 ix = cvtt_s32(x), iy = cvtt_s32(y), iz = cvtt_s32(z);
        if (ix == b.xMax) --ix;
        if (iy == b.yMax) --iy;
        if (iz == b.zMax) --iz;
        const f32 fx = x - f32(ix), fy = y - f32(iy), fz = z - f32(iz);
        const f32 gx = 1.0f - fx, gy = 1.0f - fy, gz = 1.0f - fz;
        // The stepped-back tap of a region one voxel thick at 0 is read at 0 (weight 0).
        const s64 a0 = std::max(ix, 0), a1 = s64(ix) + 1;
        const s64 b0 = std::max(iy, 0), b1 = s64(iy) + 1;
        const s64 c0 = std::max(iz, 0), c1 = s64(iz) + 1;
        f32 P[2];
        for (int k = 0; k < 2; ++k) {
            const s64 c = k ? c1 : c0;
            const f32 v00 = at<T>(s, a0, b0, c), v10 = at<T>(s, a1, b0, c);
            const f32 v01 = at<T>(s, a0, b1, c), v11 = at<T>(s, a1, b1, c);
            const f32 p = gy * v00;
            const f32 d = std::fma(gy, v10, -p);
            const f32 q = std::fma(fx, v11, gx * v01);
            const f32 r = q * fy;
            const f32 sum = p + r;
            P[k] = std::fma(fx, d, sum);
        }
        const f32 lo = gz * P[0], hi = fz * P[1];
        store_round(dst + i, lo + hi);
    }
}

// --- Tricubic ---------------------------------------------------------------------------------

template <class T, Cubic K, class L>
void cubic_row(const L& s, T* dst, const Box& b, s32 width, const f32* xs, const f32* ys,
               const f32* zs) {
    for (s32 i = 0; i < width; ++i) {
        const f32 x = xs[i], y = ys[i], z = zs[i];
        if (!inside<f32>(x, y, z, b)) continue;
        const s32 ix = cvtt_s32(x), iy = cvtt_s32(y), iz = cvtt_s32(z);
        cubic_at<T, K>(s, b, ix, iy, iz, x - f32(ix), y - f32(iy), z - f32(iz), dst + i);
    }
}

// --- Entries -----------------------------------------------------------------------------------

template <class T, class L>
using RowFn = void (*)(const L&, T*, const Box&, s32, const f32*, const f32*, const f32*);

template <class T, class L>
struct Rows {
    static RowFn<T, L> nearest() { return &nearest_row<T, L>; }
    static RowFn<T, L> linear() { return &linear_row<T, L>; }
    template <Cubic K>
    static RowFn<T, L> cubic() { return &cubic_row<T, K, L>; }
};

template <class T, class L>
inline RowFn<T, L> row_fn(int code) { return method_row<Rows<T, L>>(code); }

// The checks up to the method; 0 when they pass.
inline StatusCode check_sizes(VolumeSize s, VolumeCuboid r, VolumeSize d) {
    if (s.width < 1 || s.height < 1 || s.depth < 1 || r.x < 0 || r.width < 1 || r.y < 0 ||
        r.height < 1 || r.z < 0 || r.depth < 1 || d.width < 1 || d.height < 1 || d.depth < 1)
        return StatusBadSize;
    return StatusOk;
}

// The checks after the image hand-off; 0 when the volume path runs, with the clipped box and the
// lowered method.
template <class T>
inline StatusCode prepare(VolumeSize s, VolumeCuboid r, VolumeSize d, int code, Box* box, int* m) {
    if (!fits31(s64(s.width) * s64(sizeof(T))) || !fits31(s64(d.width) * s64(sizeof(T))) ||
        !fits31(s64(d.width) * s64(sizeof(f32))))
        return StatusSizeOverflow;
    if (r.x >= s.width || r.y >= s.height || r.z >= s.depth) return StatusVolumeRoiOutside;
    const s64 w = std::min<s64>(s64(s.width) - r.x, r.width);
    const s64 h = std::min<s64>(s64(s.height) - r.y, r.height);
    const s64 dd = std::min<s64>(s64(s.depth) - r.z, r.depth);
    *box = Box{r.x, s32(r.x + w - 1), r.y, s32(r.y + h - 1), r.z, s32(r.z + dd - 1)};
    if ((s.width < 4 || s.height < 4 || s.depth < 4) && code >= 4) code = 2;
    if (s.width < 2 || s.height < 2 || s.depth < 2) code = 1;
    *m = code;
    return StatusOk;
}

// The vector rows over a block source, when the source's reach fits
// their addressing; false, with nothing done, otherwise. mapRow(k, j, a) is row j of plane k of
// the map of axis a, dstRow(k, j) the destination row.
template <class T, class MapRow, class DstRow>
bool remap_block_vec(const Block<T>& src, const Box& box, s32 width, int m, VolumeSize dv,
                     MapRow mapRow, DstRow dstRow) {
    const vec::RowFn<T> fn = vec::row_fn<T>(m);
    const vec::Reach<T> r = vec::reach(src, box, width);
    if (!r.ok) return false;
    for (s64 k = 0; k < dv.depth; ++k)
        for (s64 j = 0; j < dv.height; ++j)
            fn(r, dstRow(k, j), box, dv.width, mapRow(k, j, 0), mapRow(k, j, 1), mapRow(k, j, 2));
    return true;
}

// What both layouts share: the checks in their order, the one-plane hand-off slice(), then the
// volume path with the clipped box and the lowered method: the vector rows over the block source
// block(&b) gives (false: none) when the source's reach fits them, else the scalar rows over src.
// mapRow(k, j, a) is row j of plane k of the map of axis a, dstRow(k, j) the destination row.
template <class T, class L, class Slice, class BlockOf, class MapRow, class DstRow>
StatusCode remap_layout(bool pointers, VolumeSize srcVolume, VolumeCuboid srcRoi, VolumeSize dstVolume,
                        int interpolation, Slice slice, const L& src, BlockOf block, MapRow mapRow,
                        DstRow dstRow) {
    if (!pointers) return StatusNullPointer;
    if (const StatusCode st = check_sizes(srcVolume, srcRoi, dstVolume)) return st;
    if (!accepted(interpolation)) return StatusBadInterpolation;
    if (srcVolume.depth == 1) return slice();
    Box box;
    int m;
    if (const StatusCode st = prepare<T>(srcVolume, srcRoi, dstVolume, interpolation, &box, &m))
        return st;
    const unsigned csr = _mm_getcsr();
    Block<T> blk;
    if (!block(&blk) || !remap_block_vec<T>(blk, box, srcVolume.width, m, dstVolume, mapRow, dstRow)) {
        const RowFn<T, L> fn = row_fn<T, L>(m);
        for (s64 k = 0; k < dstVolume.depth; ++k)
            for (s64 j = 0; j < dstVolume.height; ++j)
                fn(src, dstRow(k, j), box, dstVolume.width, mapRow(k, j, 0), mapRow(k, j, 1), mapRow(k, j, 2));
    }
    // The status flags the conversions raise are not left behind.
    _mm_setcsr(csr);
    return StatusOk;
}

template <class T>
StatusCode remap_v(const T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep,
                   VolumeCuboid srcRoi, const f32* xMap, const f32* yMap, const f32* zMap,
                   int mapStep, int mapPlaneStep, T* pDst, int dstStep, int dstPlaneStep,
                   VolumeSize dstVolume, int interpolation) {
    const Block<T> src{pSrc, srcPlaneStep, s64(srcStep >> kShift(sizeof(T)))};
    return remap_layout<T>(
        pSrc && pDst && xMap && yMap && zMap, srcVolume, srcRoi, dstVolume, interpolation,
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

template <class T>
StatusCode remap_pv(const T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi,
                    const f32* const* xMap, const f32* const* yMap, const f32* const* zMap,
                    int mapStep, T* const* pDst, int dstStep, VolumeSize dstVolume,
                    int interpolation) {
    const Planes<T> src{pSrc, s64(srcStep >> kShift(sizeof(T)))};
    return remap_layout<T>(
        pSrc && pDst && xMap && yMap && zMap, srcVolume, srcRoi, dstVolume, interpolation,
        [&] {
            return slice_remap<T>(pSrc[0], srcVolume, srcStep, srcRoi, xMap[0], yMap[0], mapStep,
                                  pDst[0], dstStep, dstVolume, interpolation);
        },
        src,
        [&](Block<T>* b) {
            // Planes at one byte step from each other are the block layout, plane for plane.
            s64 ps;
            if (!vec::even_planes(src, srcVolume.depth, &ps)) return false;
            *b = Block<T>{pSrc[0], ps, src.rowStep};
            return true;
        },
        [&](s64 k, s64 j, int a) { return row_at(a == 0 ? xMap[k] : a == 1 ? yMap[k] : zMap[k], mapStep, j); },
        [&](s64 k, s64 j) { return row_at(pDst[k], dstStep, j); });
}

}  // namespace zot::vremap
