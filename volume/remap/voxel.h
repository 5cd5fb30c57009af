// What the volume resize, remap and affine warp share: the two source layouts (one block with a
// row and a plane step, or an array of plane pointers), the voxel read and write, the region
// clipped to the volume and its inside test, the edge rule of the taps (one clamp), the method
// of an interpolation code and its lowering on small sources, the nearest and trilinear axis
// rules of the remap and the warp, and the walk over the planes and rows of a destination box.
// Addresses are formed in 64 bits.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "geometry/sample/kernel.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::vremap {

// Inclusive bounds of the clipped region.
struct Box {
    s32 xMin, xMax, yMin, yMax, zMin, zMax;
};

// --- Source layouts ----------------------------------------------------------------------------

template <class T>
struct Block {
    const T* base;
    s64 planeStep;  // bytes
    s64 rowStep;    // elements
    const T* plane(s64 c) const {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(base) + c * planeStep);
    }
};

template <class T>
struct Planes {
    const T* const* planes;
    s64 rowStep;  // elements
    const T* plane(s64 c) const { return planes[c]; }
};

// A step in bytes as whole elements of T (shifted right arithmetically by 0, 1 or 2).
template <class T>
constexpr s64 elems(int step) {
    return s64(step >> (sizeof(T) == 4 ? 2 : sizeof(T) == 2 ? 1 : 0));
}

template <class T, class L>
inline f32 at(const L& s, s64 a, s64 b, s64 c) {
    T v;
    std::memcpy(&v, s.plane(c) + (a + b * s.rowStep), sizeof v);
    return f32(v);
}

template <class T>
inline void put(T* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Stores a single-precision result rounded in the current mode and saturated (8u, 16u), or as it
// is (32f).
template <class T>
inline void store_round(T* p, f32 v) {
    if constexpr (std::is_same_v<T, f32>) {
        put(p, v);
    } else {
        // The result is bounded by the element range times the weights' sum of magnitudes, far
        // inside 32 bits, so the conversion is exact before the clamp.
        put(p, sat<T>(cvt_s32(v)));
    }
}

// --- Regions and edges -------------------------------------------------------------------------

// A region with a negative offset or an empty side.
inline bool bad_cuboid(const VolumeCuboid& r) {
    return r.x < 0 || r.width < 1 || r.y < 0 || r.height < 1 || r.z < 0 || r.depth < 1;
}

// The region r clipped to the volume s (its offsets within the volume).
inline Box clip(VolumeSize s, VolumeCuboid r) {
    const s64 w = std::min<s64>(s64(s.width) - r.x, r.width);
    const s64 h = std::min<s64>(s64(s.height) - r.y, r.height);
    const s64 d = std::min<s64>(s64(s.depth) - r.z, r.depth);
    return Box{r.x, s32(r.x + w - 1), r.y, s32(r.y + h - 1), r.z, s32(r.z + d - 1)};
}

// The inside test, compared in the coordinate type C; a coordinate that is not a number makes
// no comparison true and so passes.
template <class C>
inline bool inside(C x, C y, C z, const Box& b) {
    return !(x < C(b.xMin) || x > C(b.xMax) || y < C(b.yMin) || y > C(b.yMax) || z < C(b.zMin) ||
             z > C(b.zMax));
}

// The same with ordered comparisons: a coordinate that is not a number is outside.
template <class C>
inline bool within(C x, C y, C z, const Box& b) {
    return x >= C(b.xMin) && x <= C(b.xMax) && y >= C(b.yMin) && y <= C(b.yMax) && z >= C(b.zMin) &&
           z <= C(b.zMax);
}

// The edge rule: a tap beyond 0 .. hi takes the edge (a value that is not a number stays one).
template <class V>
constexpr V edge_tap(V i, V hi) {
    return std::clamp(i, V(0), hi);
}

// --- Methods -----------------------------------------------------------------------------------

using sample::Kernel;

// The interpolation codes: 1 nearest neighbour, 2 trilinear, 4 to 7 the cubic kernels.
inline bool accepted(int code) { return code == 1 || code == 2 || (code >= 4 && code <= 7); }

// The method of a small source: cubic lowered to trilinear below 4 voxels on any side, anything
// to nearest below 2.
inline int lowered(VolumeSize s, int code) {
    if ((s.width < 4 || s.height < 4 || s.depth < 4) && code >= 4) code = 2;
    if (s.width < 2 || s.height < 2 || s.depth < 2) code = 1;
    return code;
}

template <Kernel K>
using KernelTag = std::integral_constant<Kernel, K>;

// pick(KernelTag<K>{}) for the kernel K of an accepted code (4 to 7 as cubic_of_code): the row
// function of each method, as pointers of one type.
template <class Pick>
inline auto method_row(int code, Pick pick) {
    switch (code) {
        case 1: return pick(KernelTag<Kernel::Nearest>{});
        case 2: return pick(KernelTag<Kernel::Linear>{});
        case 4: return pick(KernelTag<Kernel::Lagrange>{});
        case 5: return pick(KernelTag<Kernel::BSpline>{});
        case 6: return pick(KernelTag<Kernel::CatmullRom>{});
        default: return pick(KernelTag<Kernel::B05C03>{});
    }
}

// --- Nearest and trilinear ---------------------------------------------------------------------

// The voxel at the position (x, y, z) rounded in the current mode, copied bit for bit.
template <class T, class L, class C>
inline void nearest_at(const L& s, C x, C y, C z, T* out) {
    T v;
    std::memcpy(&v, s.plane(cvt_s32(z)) + (cvt_s32(x) + s64(cvt_s32(y)) * s.rowStep), sizeof v);
    put(out, v);
}

// One axis of a trilinear voxel at coordinate c: the base trunc(c), stepped back by one on the
// upper bound hi (so a position there has the fraction 1), its taps base and base + 1 by the
// edge rule (a region one voxel thick on an upper bound of 0 reads voxel 0 for both, the first
// with weight 0), the fraction f = f32(c) - f32(base) and g = 1 - f.
struct LinAxis {
    s64 t0, t1;
    f32 f, g;
};

template <class C>
inline LinAxis lin_axis(C c, s32 hi) {
    s32 i = cvtt_s32(c);
    if (i == hi) --i;
    const f32 f = f32(c) - f32(i);
    return LinAxis{edge_tap<s64>(i, hi), edge_tap<s64>(s64(i) + 1, hi), f, 1.0f - f};
}

// --- The walk ----------------------------------------------------------------------------------

// The destination planes z0 .. z1 in ascending order: plane(z) first (false: the plane is
// complete without its rows), then row(z, y) for the rows y0 .. y1 in ascending order.
template <class Plane, class Row>
inline void walk_box(s64 z0, s64 z1, s64 y0, s64 y1, Plane plane, Row row) {
    for (s64 z = z0; z <= z1; ++z) {
        if (!plane(z)) continue;
        for (s64 y = y0; y <= y1; ++y) row(z, y);
    }
}

template <class Row>
inline void walk_box(s64 z0, s64 z1, s64 y0, s64 y1, Row row) {
    walk_box(z0, z1, y0, y1, [](s64) { return true; }, row);
}

}  // namespace zot::vremap
