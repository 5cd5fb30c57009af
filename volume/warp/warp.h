// Volume affine warp: the caller's 3 x 4 matrix c maps a source position to a destination
// position (destination coordinate i = c[i][0] x + c[i][1] y + c[i][2] z + c[i][3]); every voxel
// of the destination volume of interest is mapped back by the inverse and, where that position
// lies within the source volume of interest clipped to the volume (bounds included, compared in
// double), takes the interpolated source value; every other voxel keeps its contents.
//
// Positions: the first row of a plane from fma(r02, z, fma(r01, y, r03)) (the block form with
// trilinear interpolation fuses the plane term first), the next rows by adding the second
// column, the row's first voxel by fma(r00, x, row base), the next voxels by adding the first
// column, all in double.
// Nearest: the position rounded in the current mode, the voxel copied bit for bit.
// Trilinear: base trunc(x) stepped back by one on the upper bound; fractions f32(x) - f32(i);
//   along x X = fma(fx, B, (1 - fx) A), along y Y = fma(1 - fy, Xlo, fy Xhi), along z
//   fz Yhi + (1 - fz) Ylo, single precision; integers rounded in the current mode and saturated.
//   A region one voxel thick on an upper bound of 0 reads voxel 0 for both taps.
// Tricubic: the cubic tables of the sampling kernels, the taps and summation orders of
//   volume/remap/cubic.h, fractions f32(x) - f32(i); a coordinate that is not a number passes
//   the inside test with zero weights.
//
// Checks, in order: pointers (-8), source size, source and destination volumes of interest
// (-6), the degeneracy tests of the matrix (-56), the method (-22); a source of depth 1 goes to
// the image warp; a volume of interest whose end does not fit in 32 bits (-232); an offset of the
// source volume of interest beyond the volume (40, nothing done); the determinant within 1e-10 of
// 0 (-56). Small sources lower the method: cubic to trilinear below 4 voxels on a side, anything
// to nearest below 2. Addresses are formed in 64 bits; the source row step counts whole elements.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "volume/remap/cubic.h"
#include "volume/warp/vec.h"
#include "zotip/types.h"

ZOT_USE(zotiWarpBilinear_8u_C1R);
ZOT_USE(zotiWarpBilinear_16u_C1R);
ZOT_USE(zotiWarpBilinear_32f_C1R);
ZOT_USE(zotiWarpBilinearGetBufferSize);

namespace zot::vwarp {

using vremap::Block;
using vremap::Box;
using vremap::Kernel;
using vremap::Planes;
using vremap::accepted;
using vremap::bad_cuboid;
using vremap::elems;

// --- The matrix --------------------------------------------------------------------------------

// True when the matrix is refused before anything else: its three diagonal entries all within
// 1e-100 of 0, or rows 1 and 2 of its linear part dependent by the three minor tests.
inline bool degenerate(const f64* c) {
    auto C = [c](int i, int j) { return c[4 * i + j]; };
    if (std::fabs(C(0, 0)) <= 1e-100 && std::fabs(C(1, 1)) <= 1e-100 && std::fabs(C(2, 2)) <= 1e-100)
        return true;
    // Minors of rows 1 and 2: columns (1, 2), (0, 2), (0, 1).
    const int cols[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (const auto& k : cols) {
        const f64 p = C(1, k[0]) * C(2, k[1]);
        bool small;
        if (std::fabs(p) > 1e-200)
            small = std::fabs(std::fma(-C(1, k[1]), C(2, k[0]), p) / p) <= 1e-10;
        else
            small = std::fabs(C(1, k[1]) * C(2, k[0])) <= 1e-10;
        if (!small) return false;
    }
    return true;
}

// a b - c d: the first product exact, the second rounded, one rounding at the end.
inline f64 dm(f64 a, f64 b, f64 c, f64 d) { return std::fma(a, b, -(c * d)); }

// The inverse (destination to source); false, with nothing written, when the determinant lies
// strictly within 1e-10 of 0.
inline bool inverse(const f64* c, f64* r) {
    auto C = [c](int i, int j) { return c[4 * i + j]; };
    const f64 c00 = C(0, 0), c01 = C(0, 1), c02 = C(0, 2), c03 = C(0, 3);
    const f64 c10 = C(1, 0), c11 = C(1, 1), c12 = C(1, 2), c13 = C(1, 3);
    const f64 c20 = C(2, 0), c21 = C(2, 1), c22 = C(2, 2), c23 = C(2, 3);
    const f64 C00 = dm(c11, c22, c12, c21), M01 = dm(c10, c22, c12, c20), C02 = dm(c10, c21, c11, c20);
    const f64 det = std::fma(c02, C02, std::fma(c00, C00, -(c01 * M01)));
    if (det > -1e-10 && det < 1e-10) return false;
    const f64 k = 1.0 / det;
    r[0] = k * C00;
    r[1] = -(k * dm(c01, c22, c02, c21));
    r[2] = k * dm(c01, c12, c02, c11);
    r[4] = -(k * M01);
    r[5] = k * dm(c00, c22, c02, c20);
    r[6] = -(k * dm(c00, c12, c02, c10));
    r[8] = k * C02;
    r[9] = -(k * dm(c00, c21, c01, c20));
    r[10] = k * dm(c00, c11, c01, c10);
    const f64 X = dm(c02, c23, c03, c22), Y = dm(c02, c13, c03, c12), Z = dm(c12, c23, c13, c22);
    const f64 U = dm(c01, c13, c03, c11), V = dm(c11, c23, c13, c21), W = dm(c01, c23, c03, c21);
    r[3] = std::fma(k, c11 * X, -(k * std::fma(c21, Y, c01 * Z)));
    r[7] = std::fma(k, std::fma(c20, Y, c00 * Z), -(k * (c10 * X)));
    r[11] = -(k * std::fma(c20, U, std::fma(c00, V, -(c10 * W))));
    return true;
}

// --- Row kernels -------------------------------------------------------------------------------

// One destination row of the method K.
template <class T, Kernel K, class L>
void row(const L& s, T* dst, const Box& b, const Row& r) {
    f64 x = r.px, y = r.py, z = r.pz;
    for (s64 c = r.x0; c <= r.x1; ++c, x += r.dx, y += r.dy, z += r.dz) {
        if constexpr (K == Kernel::Nearest) {
            if (vremap::within<f64>(x, y, z, b)) vremap::nearest_at(s, x, y, z, dst + c);
        } else if constexpr (K == Kernel::Linear) {
            if (!vremap::within<f64>(x, y, z, b)) continue;
            using vremap::LinAxis;
            const LinAxis X = vremap::lin_axis(x, b.xMax), Y = vremap::lin_axis(y, b.yMax),
                          Z = vremap::lin_axis(z, b.zMax);
            f32 V[2];
            for (int q = 0; q < 2; ++q) {
                const s64 pl = q ? Z.t1 : Z.t0;
                f32 U[2];
                for (int w = 0; w < 2; ++w) {
                    const s64 rw = w ? Y.t1 : Y.t0;
                    const f32 A = vremap::at<T>(s, X.t0, rw, pl), B = vremap::at<T>(s, X.t1, rw, pl);
                    const f32 p = X.g * A;
                    U[w] = std::fma(X.f, B, p);
                }
                const f32 qv = Y.f * U[1];
                V[q] = std::fma(Y.g, U[0], qv);
            }
            const f32 hi = Z.f * V[1], lo = Z.g * V[0];
            vremap::store_round(dst + c, hi + lo);
        } else if (vremap::inside<f64>(x, y, z, b)) {
            vremap::cubic_voxel<T, K>(s, b, x, y, z, dst + c);
        }
    }
}

template <class T, class L>
using RowFn = void (*)(const L&, T*, const Box&, const Row&);

template <class T, class L>
inline RowFn<T, L> row_fn(int code) {
    return vremap::method_row(code, [](auto k) -> RowFn<T, L> { return &row<T, decltype(k)::value, L>; });
}

// --- The walk ----------------------------------------------------------------------------------

// Visits the planes and rows of the destination box in ascending order; rowAt(z, y) is the
// address of column 0 of destination row y of plane z. `swapped` fuses the plane term of the
// first plane base before the row term.
template <class RowAt, class Fn>
void walk_rows(const f64* r, const Box& db, bool swapped, RowAt rowAt, Fn fn) {
    const f64 y0 = db.yMin, z0 = db.zMin, x0 = db.xMin;
    f64 B[3], R[3];
    for (int a = 0; a < 3; ++a)
        B[a] = swapped ? std::fma(r[4 * a + 1], y0, std::fma(r[4 * a + 2], z0, r[4 * a + 3]))
                       : std::fma(r[4 * a + 2], z0, std::fma(r[4 * a + 1], y0, r[4 * a + 3]));
    vremap::walk_box(
        db.zMin, db.zMax, db.yMin, db.yMax,
        [&](s64 z) {
            for (int a = 0; a < 3; ++a) {
                if (z > db.zMin) B[a] += r[4 * a + 2];
                R[a] = B[a];
            }
            return true;
        },
        [&](s64 z, s64 y) {
            const Row row{db.xMin, db.xMax, std::fma(r[0], x0, R[0]), std::fma(r[4], x0, R[1]),
                          std::fma(r[8], x0, R[2]), r[0], r[4], r[8]};
            fn(rowAt(z, y), row);
            for (int a = 0; a < 3; ++a) R[a] += r[4 * a + 1];
        });
}

template <class T, class L, class RowAt>
void walk(const L& s, const f64* r, const Box& sb, const Box& db, int code, bool swapped, RowAt rowAt) {
    const RowFn<T, L> fn = row_fn<T, L>(code);
    walk_rows(r, db, swapped, rowAt, [&](T* dst, const Row& row) { fn(s, dst, sb, row); });
}

// The walk with the vector rows over a block source, when the source's
// reach fits their addressing; false, with nothing done, otherwise.
template <class T, class RowAt>
bool walk_vec(const Block<T>& s, s32 width, const f64* r, const Box& sb, const Box& db, int code,
              bool swapped, RowAt rowAt) {
    const vec::RowFn<T> fn = vec::row_fn<T>(code);
    const vremap::vec::Reach<T> reach = vremap::vec::reach(s, sb, width);
    if (!reach.ok) return false;
    const vec::Source<T> src(reach, sb);
    walk_rows(r, db, swapped, rowAt, [&](T* dst, const Row& row) { fn(src, dst, row); });
    return true;
}

// --- Entries -----------------------------------------------------------------------------------

// The checks up to the method; 0 when they pass.
// The sizes and volumes of interest of a call for the argument checks.
inline void check_sizes(engine::CheckArgsMany* a, VolumeSize s, VolumeCuboid sv, VolumeCuboid dv) {
    a->sizes = {s.width, s.height, s.depth, sv.width, sv.height, sv.depth, dv.width, dv.height, dv.depth};
    a->offsets = {sv.x, sv.y, sv.z, dv.x, dv.y, dv.z};
}

// The checks after the image hand-off, the bounds, the lowered method and the inverse.
inline StatusCode prepare(VolumeSize s, VolumeCuboid sv, VolumeCuboid dv, const f64* c, int code,
                          Box* sb, Box* db, int* m, f64* inv) {
    if (!fits31(s64(dv.x) + dv.width - 1) || !fits31(s64(dv.y) + dv.height - 1) ||
        !fits31(s64(dv.z) + dv.depth - 1))
        return StatusSizeOverflow;
    if (sv.x >= s.width || sv.y >= s.height || sv.z >= s.depth) return StatusVolumeRoiOutside;
    *sb = vremap::clip(s, sv);
    *db = Box{dv.x, s32(s64(dv.x) + dv.width - 1), dv.y, s32(s64(dv.y) + dv.height - 1), dv.z,
              s32(s64(dv.z) + dv.depth - 1)};
    code = vremap::lowered(s, code);
    *m = code;
    if (!inverse(c, inv)) return StatusDegenerateCoeffs;
    return StatusOk;
}

// A source of depth 1 is one image at z = 0: the image warp of its first plane, with the x and y
// rows of the matrix as coefficients without xy terms (the z column and the z row are not read),
// the source image of the volume's width and height, the source and destination volumes of
// interest as rectangles (not cut), and the caller's steps, interpolation and buffer.
struct Slice {
    ImageSize srcSize;
    ImageRect srcRoi, dstRoi;
    f64 coeffs[2][4];
};

inline Slice slice_of(VolumeSize srcSize, VolumeCuboid srcVoi, VolumeCuboid dstVoi, const f64* c) {
    return Slice{ImageSize{srcSize.width, srcSize.height},
                 ImageRect{srcVoi.x, srcVoi.y, srcVoi.width, srcVoi.height},
                 ImageRect{dstVoi.x, dstVoi.y, dstVoi.width, dstVoi.height},
                 {{0.0, c[0], c[1], c[3]}, {0.0, c[4], c[5], c[7]}}};
}

template <class T>
inline StatusCode slice_warp(const T* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi, T* pDst,
                             int dstStep, VolumeCuboid dstVoi, const f64* coeffs, int interpolation,
                             u8* pBuffer) {
    const Slice a = slice_of(srcSize, srcVoi, dstVoi, coeffs);
    if constexpr (std::is_same_v<T, u8>) {
        return q5_zotiWarpBilinear_8u_C1R(pSrc, a.srcSize, srcStep, a.srcRoi, pDst, dstStep, a.dstRoi, a.coeffs,
                                          interpolation, pBuffer);
    } else if constexpr (std::is_same_v<T, u16>) {
        return q5_zotiWarpBilinear_16u_C1R(pSrc, a.srcSize, srcStep, a.srcRoi, pDst, dstStep, a.dstRoi, a.coeffs,
                                           interpolation, pBuffer);
    } else {
        return q5_zotiWarpBilinear_32f_C1R(pSrc, a.srcSize, srcStep, a.srcRoi, pDst, dstStep, a.dstRoi, a.coeffs,
                                           interpolation, pBuffer);
    }
}

// What both layouts share: the checks in their order, the one-plane hand-off slice(coeffs), then
// the walk with the bounds, the lowered method and the inverse: the vector rows over the block
// source block(&b) gives (false: none) when the source's reach fits them, else the scalar rows
// over src. rowAt(z, y) is the address of column 0 of destination row y of plane z; `swapped`
// (for the method m) as in walk_rows.
template <class T, class Chk, class L, class Slice, class BlockOf, class Swapped, class RowAt>
StatusCode warp_layout(engine::Few<const void*> pointers, VolumeSize srcSize, VolumeCuboid srcVoi,
                       VolumeCuboid dstVoi, const f64 (*pCoeffs)[4], int interpolation, Slice slice,
                       const L& src, BlockOf block, Swapped swapped, RowAt rowAt) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    check_sizes(&a, srcSize, srcVoi, dstVoi);
    a.interpolation = accepted(interpolation);
    // the coefficients: a matrix without an inverse is refused
    const auto coeffs_ok = [&] { return degenerate(pCoeffs[0]) ? StatusDegenerateCoeffs : StatusOk; };
    if (const StatusCode st = Chk::run(a, engine::NoCheck{}, coeffs_ok)) return st;
    const f64* coeffs = pCoeffs[0];
    if (srcSize.depth == 1) return slice(coeffs);
    Box sb, db;
    int m;
    f64 inv[12];
    if (const StatusCode st = prepare(srcSize, srcVoi, dstVoi, coeffs, interpolation, &sb, &db, &m, inv))
        return st;
    const unsigned csr = _mm_getcsr();
    Block<T> blk;
    if (!block(&blk) || !walk_vec<T>(blk, srcSize.width, inv, sb, db, m, swapped(m), rowAt))
        walk<T>(src, inv, sb, db, m, swapped(m), rowAt);
    // The status flags the conversions raise are not left behind.
    _mm_setcsr(csr);
    return StatusOk;
}

template <class T, class Chk>
StatusCode warp_v(const T* pSrc, VolumeSize srcSize, int srcStep, int srcPlaneStep,
                  VolumeCuboid srcVoi, T* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstVoi,
                  const f64 (*pCoeffs)[4], int interpolation, u8* pBuffer) {
    const Block<T> src{pSrc, srcPlaneStep, elems<T>(srcStep)};
    return warp_layout<T, Chk>(
        {pSrc, pDst, pCoeffs}, srcSize, srcVoi, dstVoi, pCoeffs, interpolation,
        [&](const f64* coeffs) {
            return slice_warp<T>(pSrc, srcSize, srcStep, srcVoi, pDst, dstStep, dstVoi, coeffs,
                                 interpolation, pBuffer);
        },
        src, [&](Block<T>* b) { return *b = src, true; }, [](int m) { return m == 2; },
        [&](s64 z, s64 y) { return row_at(row_at(pDst, dstPlaneStep, z), dstStep, y); });
}

template <class T, class Chk>
StatusCode warp_pv(const T* const* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi,
                   T* const* pDst, int dstStep, VolumeCuboid dstVoi, const f64 (*pCoeffs)[4],
                   int interpolation, u8* pBuffer) {
    const Planes<T> src{pSrc, elems<T>(srcStep)};
    return warp_layout<T, Chk>(
        {pSrc, pDst, pCoeffs}, srcSize, srcVoi, dstVoi, pCoeffs, interpolation,
        [&](const f64* coeffs) {
            return slice_warp<T>(pSrc[0], srcSize, srcStep, srcVoi, pDst[0], dstStep, dstVoi, coeffs,
                                 interpolation, pBuffer);
        },
        src,
        [&](Block<T>* b) { return vremap::vec::as_block(src, srcSize.depth, b); },
        [](int) { return false; }, [&](s64 z, s64 y) { return row_at(pDst[z], dstStep, y); });
}

// The work buffer: 0 for a source of two planes or more; for a one-plane source the size the
// image warp it goes to needs.
template <class Chk>
inline StatusCode buffer_size(VolumeSize srcSize, const f64 (*coeffs)[4], int nChannel,
                              int interpolation, int* pSize, VolumeCuboid srcVoi, VolumeCuboid dstVoi) {
    engine::CheckArgsMany c;
    c.pointers = {pSize, coeffs};
    check_sizes(&c, srcSize, srcVoi, dstVoi);
    c.channels = nChannel == 1;
    c.interpolation = accepted(interpolation);
    if (const StatusCode st = Chk::run(c)) return st;
    if (srcSize.depth != 1) {
        *pSize = 0;
        return StatusOk;
    }
    // A one-plane source: the image warp's query (direction 0) for the slice the warp hands on.
    const Slice a = slice_of(srcSize, srcVoi, dstVoi, coeffs[0]);
    return q5_zotiWarpBilinearGetBufferSize(a.srcSize, a.srcRoi, a.dstRoi, 0, a.coeffs, interpolation, pSize);
}

}  // namespace zot::vwarp
