// Volume resize: a region of a one-channel volume (8u, 16u, 32f; one block with a row and a plane
// step, or an array of plane pointers with one row step) scaled by a factor and moved by a shift
// along each axis into the box of a destination region that the image of the source region
// covers; the query of the destination cuboid of a source cuboid; the work-buffer query.
//
// Geometry, per axis in double: a = fma(x, factor, shift), b = fma(x + clipped size, factor,
// shift); the box runs from trunc(max(a, dst.x) + 0.4999999999) to trunc(min(b, dst.x + dst.size)
// + 0.5000000001) (exclusive). Destination coordinate X maps to the source position
// fma(X + 0.5, 1 / factor, -shift / factor - 0.5) (linear and cubic; source voxel c sits at c);
// nearest takes trunc(fma(X + 0.5, scale, offset) - 1e-10) (planes: one fma with offset - 1e-10).
// Taps beyond the source volume take its edge voxel along every axis; every voxel of the box,
// next to a face or not, is formed by the passes of volume/resize/resize_passes.h: each source plane a
// slice needs is resized in plane into a cached plane of the work buffer (rows through a ring of
// filtered rows, each source row filtered once while the destination rows advance), and the
// slice is the depth blend of two (linear) or four (cubic) cached planes, each source plane
// resized once while the slices advance. Nearest copies a slice, or a row, whose source plane, or
// row, repeats the previous one's. Cubic weights: the four kernels of the planar builder (4
// Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, C = 3/10); the cubic pass runs with
// flush-to-zero and the underflow mask on and puts them and the underflow flag back.
//
// Steps count whole elements (the byte step shifted right arithmetically by 0, 1 or 2); addresses
// are formed in 64 bits. Checks, in order, before anything is read or written: pointers (-8; the
// plane arrays, not their entries), sizes and region offsets (-6), a factor not above 0 or not a
// number (-23), the method (-22), a destination region ending beyond 31 bits (-232), a source
// region offset beyond the volume (40), an empty box (1), a work layout beyond 31 bits (-232).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "geometry/resize/cubic.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "volume/remap/voxel.h"
#include "volume/resize/resize_passes.h"
#include "zotip/types.h"

namespace zot::vresize {

using vremap::accepted;
using vremap::bad_cuboid;
using vremap::elems;

// --- Checks and geometry -----------------------------------------------------------------------

// One axis of a call: the source length, the box and the mapping of a destination coordinate.
struct Axis {
    s32 n;            // source length (whole volume)
    s32 begin, size;  // the box: first destination coordinate, count
    f64 scale, offset;
};

struct Geometry {
    Axis ax[3];
};

// The box along one axis; false when it is empty (nothing is written then).
inline bool box_axis(s32 n, s32 x, s32 len, s32 dx, s32 dlen, f64 f, f64 t, Axis* a) {
    const f64 cw = f64(std::min<s64>(len, s64(n) - x));
    const f64 lo = std::fma(f64(x), f, t), hi = std::fma(f64(x) + cw, f, t);
    const f64 b = std::trunc(std::max(lo, f64(dx)) + 0.4999999999);
    const f64 e = std::trunc(std::min(hi, f64(s64(dx) + dlen)) + 0.5000000001);
    if (!(b < e)) return false;
    a->n = n;
    a->begin = s32(b);
    a->size = s32(e - b);
    a->scale = 1.0 / f;
    a->offset = -t / f;
    return true;
}

// Factors not above 0 or not numbers are refused.
inline bool factors_ok(const f64 (&f)[3]) { return f[0] > 0.0 && f[1] > 0.0 && f[2] > 0.0; }

// The checks and the box; 0 when the pipeline runs.
template <class Chk>
inline StatusCode prelude(const void* pSrc, VolumeSize sv, const void* pDst, int interpolation,
                          const void* pBuffer, VolumeCuboid sr, VolumeCuboid dr, const f64 (&f)[3],
                          const f64 (&t)[3], Geometry* g) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst};
    a.buffer = {pBuffer};
    a.sizes = {sv.width, sv.height, sv.depth, sr.width, sr.height, sr.depth, dr.width, dr.height, dr.depth};
    a.offsets = {sr.x, sr.y, sr.z, dr.x, dr.y, dr.z};
    a.factor = factors_ok(f);
    a.interpolation = accepted(interpolation);
    if (const StatusCode st = Chk::run(a)) return st;
    if (!fits31(s64(dr.x) + dr.width) || !fits31(s64(dr.y) + dr.height) ||
        !fits31(s64(dr.z) + dr.depth))
        return StatusSizeOverflow;
    if (sr.x >= sv.width || sr.y >= sv.height || sr.z >= sv.depth) return StatusVolumeRoiOutside;
    const bool any = box_axis(sv.width, sr.x, sr.width, dr.x, dr.width, f[0], t[0], &g->ax[0]) &&
                     box_axis(sv.height, sr.y, sr.height, dr.y, dr.height, f[1], t[1], &g->ax[1]) &&
                     box_axis(sv.depth, sr.z, sr.depth, dr.z, dr.depth, f[2], t[2], &g->ax[2]);
    return any ? StatusOk : StatusNothingDone;
}

// --- Work buffer -------------------------------------------------------------------------------

inline s64 a16(s64 n) { return (n + 15) & ~s64(15); }
inline s64 a64(s64 n) { return (n + 63) & ~s64(63); }

// The size the query reports for a destination region of W x H x D: the tables of every method,
// then the fractions, row buffers, intermediate planes and border room of linear and cubic.
inline s64 query_size(s64 W, s64 H, s64 D, int code) {
    const s64 tables = 4 * (a16(W) + a16(H) + a16(D));
    if (code == 1) return tables + 64;
    const s64 fr = 4 * (a64(W) + a64(H) + a64(D));
    if (code == 2)
        return tables + fr + 4 * ((2 * W + 127) & ~s64(63)) + 8 * H * a64(W) +
               4 * ((8 * (W + H) + 127) & ~s64(63)) + 64;
    return tables + fr + 8 * ((4 * W + 255) & ~s64(63)) + 4 * ((4 * H + 255) & ~s64(63)) +
           4 * ((4 * D + 255) & ~s64(63)) + 16 * H * a64(W) + ((512 * (W + H) + 1020) & ~s64(255)) +
           64;
}

// The regions of one call, carved one after another from the caller's block rounded up to 16
// bytes: the index tables on 16-byte boundaries, the rest on 64-byte ones. K = 2 (linear) or 4
// (cubic) row buffers of w values and cached planes of h rows of `stride` values; nearest has the
// index tables only. For a box within a destination region the layout ends within the size the
// query reports for that region (the cached planes take the room of its intermediate planes; no
// border buffers are needed).
template <class M>
struct Work {
    static constexpr int kMaxK = 4;
    s32* idx[3];
    f32* frac[3];  // linear 16u, 32f: fractions; linear 8u: Q14 weights (pairs for columns)
    f32* wt[3];    // cubic: four weights per entry
    M* rows[kMaxK];
    M* planes[kMaxK];
    s64 stride;  // elements between rows of a cached plane
    s64 bytes;   // from the rounded start to the end of the last region
#if ZOT_EMULATED_AVX512
    const void* inner = nullptr;  // the portable build's linear rows: InnerCols<T> of the call
#endif
};

template <class M>
inline Work<M> layout(u8* block, s64 w, s64 h, s64 d, int code) {
    Work<M> k{};
    const uintptr_t up = (reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t(15);
    u8* const start = block ? reinterpret_cast<u8*>(up) : nullptr;
    s64 at = 0;
    auto take = [&](s64 n, s64 align) {
        at = (at + align - 1) / align * align;
        u8* p = start ? start + at : nullptr;
        at += n;
        return p;
    };
    const s64 len[3] = {w, h, d};
    for (int a = 0; a < 3; ++a) k.idx[a] = reinterpret_cast<s32*>(take(4 * a16(len[a]), 16));
    if (code != 1) {
        for (int a = 0; a < 3; ++a) k.frac[a] = reinterpret_cast<f32*>(take(4 * a16(len[a]), 64));
        if (code != 2)
            for (int a = 0; a < 3; ++a) k.wt[a] = reinterpret_cast<f32*>(take(16 * len[a], 64));
        const int K = code == 2 ? 2 : 4;
        constexpr s64 E = sizeof(M);
        k.stride = a64(w * E) / E;
        for (int q = 0; q < K; ++q) k.rows[q] = reinterpret_cast<M*>(take(a64(w * E), 64));
        for (int q = 0; q < K; ++q) k.planes[q] = reinterpret_cast<M*>(take(h * k.stride * E, 64));
    }
    k.bytes = at;
    return k;
}

// --- Layouts -----------------------------------------------------------------------------------

// Source planes come through the layouts of the volume remap (vremap::Block, vremap::Planes), rows
// counted in elements. Destination slices: the box origin of destination plane z.
template <class T>
struct DstBlock {
    T* base;
    s64 planeStep, rowStep;
    s64 off;  // elements from a plane's start to the box origin
    T* slice(s64 z) const {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(base) +
                                    (z * planeStep + off) * s64(sizeof(T)));
    }
};
template <class T>
struct DstPlanes {
    T* const* planes;
    s64 rowStep;
    s64 off;
    T* slice(s64 z) const {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(planes[z]) + off * s64(sizeof(T)));
    }
};

// Row r of a plane, the row step counted in elements.
template <class T>
inline T* row_of(T* plane, s64 rowStep, s64 r) {
    return row_at(plane, rowStep * s64(sizeof(T)), r);
}

// --- Tables ------------------------------------------------------------------------------------

// Nearest: the truncated positions, limited to the source.
inline void nearest_table(const Axis& a, bool planes, s32* idx) {
    for (s64 i = 0; i < a.size; ++i) {
        const f64 X = f64(s64(a.begin) + i) + 0.5;
        const f64 p = planes ? std::fma(X, a.scale, a.offset - 1e-10)
                             : std::fma(X, a.scale, a.offset) - 1e-10;
        const f64 c = vremap::edge_tap(std::trunc(p), f64(a.n - 1));
        idx[i] = s32(c);
    }
}

// Linear and cubic: the floor of each position (limited to -1 .. n - 1, which leaves every
// limited tap as it is) and its fraction in f32, or (8u linear) its Q14 weight.
template <class W>
inline void filter_table(const Axis& a, s32* idx, W put) {
    const f64 off = a.offset - 0.5;
    for (s64 i = 0; i < a.size; ++i) {
        const f64 s = std::fma(f64(s64(a.begin) + i) + 0.5, a.scale, off);
        const f64 fl = std::floor(s);
        idx[i] = s32(std::clamp(fl, -1.0, f64(a.n - 1)));
        put(i, s, fl);
    }
}

// --- Rings -------------------------------------------------------------------------------------

// K buffers tagged with the source row (or plane) they hold; find() gives the buffer of a tap,
// filling a buffer that no tap of the current step uses when none holds it.
template <int K>
struct Ring {
    s64 tag[K];
    bool full[K] = {};
    template <class Fill>
    void find(const s64 (&need)[K], int (&slot)[K], Fill fill) {
        for (int k = 0; k < K; ++k) {
            int s = -1;
            for (int q = 0; q < K && s < 0; ++q)
                if (full[q] && tag[q] == need[k]) s = q;
            if (s < 0) {
                for (int q = 0; q < K && s < 0; ++q) {
                    bool used = false;
                    for (int u = 0; u < K; ++u) used |= full[q] && tag[q] == need[u];
                    if (!used) s = q;
                }
                fill(s, need[k]);
                tag[s] = need[k];
                full[s] = true;
            }
            slot[k] = s;
        }
    }
};

// The K taps around index i of an axis of n samples, each limited to 0 .. n - 1.
template <int K>
inline void taps(s64 i, s64 n, s64 (&t)[K]) {
    for (int k = 0; k < K; ++k) t[k] = vremap::edge_tap<s64>(i - (K / 2 - 1) + k, n - 1);
}

// --- Passes ------------------------------------------------------------------------------------

template <class T, class S, class D>
void nearest_pass(const S& src, const D& dst, const Geometry& g, const Work<T>& k) {
    const Axis &X = g.ax[0], &Y = g.ax[1], &Z = g.ax[2];
    nearest_table(X, false, k.idx[0]);
    nearest_table(Y, false, k.idx[1]);
    nearest_table(Z, true, k.idx[2]);
    const s64 bytes = s64(X.size) * s64(sizeof(T));
    static const s32 zero = 0;
    T* d = nullptr;
    const T* plane = nullptr;
    vremap::walk_box(
        0, Z.size - 1, 0, Y.size - 1,
        [&](s64 z) {
            d = dst.slice(Z.begin + z);
            if (z > 0 && k.idx[2][z] == k.idx[2][z - 1]) {
                const T* p = dst.slice(Z.begin + z - 1);
                for (s64 j = 0; j < Y.size; ++j)
                    std::memmove(row_of(d, dst.rowStep, j), row_of(p, dst.rowStep, j), size_t(bytes));
                return false;
            }
            plane = src.plane(k.idx[2][z]);
            return true;
        },
        [&](s64, s64 j) {
            T* dr = row_of(d, dst.rowStep, j);
            if (j > 0 && k.idx[1][j] == k.idx[1][j - 1])
                std::memmove(dr, row_of(d, dst.rowStep, j - 1), size_t(bytes));
            else
                resize::planar::nearest<T>(row_of(plane, src.rowStep, k.idx[1][j]), dr, 0, X.size, 1,
                                           &zero, k.idx[0]);
        });
}

// The intermediate element of a pass: linear 8u 64 times the value in 16 bits, else f32.
template <class T, int K>
using Inter = std::conditional_t<K == 2, Mid<T>, f32>;

// One source plane resized in plane into a cached plane: K = 2 linear, 4 cubic.
template <class T, int K, class S>
void plane_pass(const S& src, s64 n, const Geometry& g, const Work<Inter<T, K>>& k,
                Inter<T, K>* out) {
    const Axis &X = g.ax[0], &Y = g.ax[1];
    const T* plane = src.plane(n);
    Ring<K> ring;
    const s32 w = X.size;
    for (s64 j = 0; j < Y.size; ++j) {
        s64 need[K];
        taps<K>(k.idx[1][j], Y.n, need);
        int slot[K];
        ring.find(need, slot, [&](int s, s64 r) {
            const T* row = row_of(plane, src.rowStep, r);
            if constexpr (K == 2) {
#if ZOT_EMULATED_AVX512
                if (k.inner)
                    return row_linear<T>(row, X.n, w, k.idx[0], reinterpret_cast<const LinW<T>*>(k.frac[0]),
                                         k.rows[s], *static_cast<const InnerCols<T>*>(k.inner));
#endif
                row_linear<T>(row, X.n, w, k.idx[0], reinterpret_cast<const LinW<T>*>(k.frac[0]),
                              k.rows[s]);
            } else {
                row_cubic<T>(row, X.n, w, k.idx[0], k.wt[0], k.rows[s]);
            }
        });
        Inter<T, K>* d = out + j * k.stride;
        if constexpr (K == 2) {
            col_linear<T>(d, w, k.rows[slot[0]], k.rows[slot[1]],
                          reinterpret_cast<const LinW<T>*>(k.frac[1])[j]);
        } else {
            const f32* const r[4] = {k.rows[slot[0]], k.rows[slot[1]], k.rows[slot[2]],
                                     k.rows[slot[3]]};
            col_cubic(d, w, k.wt[1] + 4 * j, r);
        }
    }
}

// Every slice from the K cached planes of its depth taps.
template <class T, int K, class S, class D>
void filter_pass(const S& src, const D& dst, const Geometry& g, const Work<Inter<T, K>>& k) {
    const Axis &Y = g.ax[1], &Z = g.ax[2];
    Ring<K> ring;
    int slot[K];
    T* d = nullptr;
    vremap::walk_box(
        0, Z.size - 1, 0, Y.size - 1,
        [&](s64 z) {
            s64 need[K];
            taps<K>(k.idx[2][z], Z.n, need);
            ring.find(need, slot, [&](int s, s64 n) { plane_pass<T, K>(src, n, g, k, k.planes[s]); });
            d = dst.slice(Z.begin + z);
            return true;
        },
        [&](s64 z, s64 j) {
            T* dr = row_of(d, dst.rowStep, j);
            const s64 o = j * k.stride;
            if constexpr (K == 2) {
                depth_linear<T>(dr, g.ax[0].size, k.planes[slot[0]] + o, k.planes[slot[1]] + o,
                                reinterpret_cast<const LinW<T>*>(k.frac[2])[z]);
            } else {
                const f32* const p[4] = {k.planes[slot[0]] + o, k.planes[slot[1]] + o,
                                         k.planes[slot[2]] + o, k.planes[slot[3]] + o};
                depth_cubic<T>(dr, g.ax[0].size, p, k.wt[2] + 4 * z);
            }
        });
}

template <class T>
void linear_tables(const Geometry& g, const Work<Mid<T>>& k) {
    for (int a = 0; a < 3; ++a) {
        if constexpr (std::is_same_v<T, u8>) {
            s16* q = reinterpret_cast<s16*>(k.frac[a]);
            const bool pairs = a == 0;
            filter_table(g.ax[a], k.idx[a], [&](s64 i, f64 s, f64 fl) {
                const s16 w = s16(cvtt_s32(std::fma(s - fl, 16384.0, 1e-7)));
                if (pairs) {
                    q[2 * i] = s16(16384 - w);
                    q[2 * i + 1] = w;
                } else {
                    q[i] = w;
                }
            });
        } else {
            f32* fr = k.frac[a];
            filter_table(g.ax[a], k.idx[a], [&](s64 i, f64 s, f64 fl) { fr[i] = f32(s - fl); });
        }
    }
}

template <class T, class S, class D>
void cubic_pass(const S& src, const D& dst, const Geometry& g, const Work<f32>& k, int code) {
    for (int a = 0; a < 3; ++a) {
        f32* fr = k.frac[a];
        filter_table(g.ax[a], k.idx[a], [&](s64 i, f64 s, f64 fl) { fr[i] = f32(s - fl); });
    }
    const resize::UnderflowScope scope;
    const auto kind = sample::cubic_of_code(code);
    for (int a = 0; a < 3; ++a)
        resize::planar::cubic_weights(kind, k.frac[a], g.ax[a].size, k.wt[a]);
    filter_pass<T, 4>(src, dst, g, k);
}

template <class T, class S, class D>
StatusCode run(const S& src, const D& dst, const Geometry& g, int code, u8* buffer) {
    const s64 w = g.ax[0].size, h = g.ax[1].size, d = g.ax[2].size;
    if (code == 1) {
        nearest_pass<T>(src, dst, g, layout<T>(buffer, w, h, d, code));
    } else if (code == 2) {
#if ZOT_EMULATED_AVX512
        Work<Mid<T>> k = layout<Mid<T>>(buffer, w, h, d, code);
        linear_tables<T>(g, k);
        const InnerCols<T> cols(g.ax[0].n, g.ax[0].size, k.idx[0], reinterpret_cast<const LinW<T>*>(k.frac[0]));
        k.inner = &cols;
#else
        const Work<Mid<T>> k = layout<Mid<T>>(buffer, w, h, d, code);
        linear_tables<T>(g, k);
#endif
        filter_pass<T, 2>(src, dst, g, k);
    } else {
        cubic_pass<T>(src, dst, g, layout<f32>(buffer, w, h, d, code), code);
    }
    return StatusOk;
}

// --- Entries -----------------------------------------------------------------------------------

// The checks after the prelude that need the box: the work layout within 31 bits.
template <class T>
inline StatusCode layout_fits(const Geometry& g, int code) {
    const s64 w = g.ax[0].size, h = g.ax[1].size, d = g.ax[2].size;
    const s64 bytes = code == 1   ? layout<T>(nullptr, w, h, d, code).bytes
                      : code == 2 ? layout<Mid<T>>(nullptr, w, h, d, code).bytes
                                  : layout<f32>(nullptr, w, h, d, code).bytes;
    return fits31(bytes + 15) ? StatusOk : StatusSizeOverflow;
}

template <class T, class Chk>
StatusCode resize_v(const T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep,
                    VolumeCuboid srcRoi, T* pDst, int dstStep, int dstPlaneStep,
                    VolumeCuboid dstRoi, f64 xFactor, f64 yFactor, f64 zFactor, f64 xShift,
                    f64 yShift, f64 zShift, int interpolation, zot8u* pBuffer) {
    Geometry g;
    if (const StatusCode st = prelude<Chk>(pSrc, srcVolume, pDst, interpolation, pBuffer, srcRoi, dstRoi,
                                      {xFactor, yFactor, zFactor}, {xShift, yShift, zShift}, &g))
        return st;
    if (const StatusCode st = layout_fits<T>(g, interpolation)) return st;
    const vremap::Block<T> src{pSrc, elems<T>(srcPlaneStep) * s64(sizeof(T)), elems<T>(srcStep)};
    const s64 drow = elems<T>(dstStep);
    const DstBlock<T> dst{pDst, elems<T>(dstPlaneStep), drow,
                          s64(g.ax[1].begin) * drow + g.ax[0].begin};
    return run<T>(src, dst, g, interpolation, pBuffer);
}

template <class T, class Chk>
StatusCode resize_pv(const T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi,
                     T* const* pDst, int dstStep, VolumeCuboid dstRoi, f64 xFactor, f64 yFactor,
                     f64 zFactor, f64 xShift, f64 yShift, f64 zShift, int interpolation,
                     zot8u* pBuffer) {
    Geometry g;
    if (const StatusCode st = prelude<Chk>(pSrc, srcVolume, pDst, interpolation, pBuffer, srcRoi, dstRoi,
                                      {xFactor, yFactor, zFactor}, {xShift, yShift, zShift}, &g))
        return st;
    if (const StatusCode st = layout_fits<T>(g, interpolation)) return st;
    const vremap::Planes<T> src{pSrc, elems<T>(srcStep)};
    const s64 drow = elems<T>(dstStep);
    const DstPlanes<T> dst{pDst, drow, s64(g.ax[1].begin) * drow + g.ax[0].begin};
    return run<T>(src, dst, g, interpolation, pBuffer);
}

// The work-buffer size for a destination region (the source region plays no part).
template <class Chk>
inline StatusCode get_buf_size(int nChannel, int interpolation, int* pSize, VolumeCuboid srcRoi,
                               VolumeCuboid dstRoi) {
    engine::CheckArgsMany a;
    a.pointers = {pSize};
    a.sizes = {srcRoi.width, srcRoi.height, srcRoi.depth, dstRoi.width, dstRoi.height, dstRoi.depth};
    a.offsets = {srcRoi.x, srcRoi.y, srcRoi.z, dstRoi.x, dstRoi.y, dstRoi.z};
    a.channels = nChannel == 1;
    a.interpolation = accepted(interpolation);
    if (const StatusCode st = Chk::run(a)) return st;
    const s64 size = query_size(dstRoi.width, dstRoi.height, dstRoi.depth, interpolation);
    if (!fits31(size)) return StatusSizeOverflow;
    *pSize = s32(size);
    return StatusOk;
}

// The destination cuboid of a source cuboid: per axis start = max(0, floor(fma(x, f, t) +
// 0.4999999999)), end = max(0, floor(fma(x + size, f, t) + 0.5000000001)).
template <class Chk>
inline StatusCode get_cuboid(VolumeCuboid src, VolumeCuboid* pDst, int interpolation, f64 xFactor,
                             f64 yFactor, f64 zFactor, f64 xShift, f64 yShift, f64 zShift) {
    const f64 f[3] = {xFactor, yFactor, zFactor}, t[3] = {xShift, yShift, zShift};
    engine::CheckArgsMany a;
    a.pointers = {pDst};
    a.sizes = {src.width, src.height, src.depth};
    a.offsets = {src.x, src.y, src.z};
    a.factor = factors_ok(f);
    a.interpolation = accepted(interpolation);
    if (const StatusCode st = Chk::run(a)) return st;
    const s64 o[3] = {src.x, src.y, src.z}, n[3] = {src.width, src.height, src.depth};
    f64 b[3], e[3];
    bool empty = false;
    for (int a = 0; a < 3; ++a) {
        const f64 lo = std::floor(std::fma(f64(o[a]), f[a], t[a]) + 0.4999999999);
        const f64 hi = std::floor(std::fma(f64(o[a] + n[a]), f[a], t[a]) + 0.5000000001);
        b[a] = lo > 0.0 ? lo : 0.0;  // a start that is not a number counts as 0
        e[a] = hi > 0.0 ? hi : 0.0;
        empty |= !(b[a] < e[a]);
    }
    if (empty) return StatusNothingDone;
    for (int a = 0; a < 3; ++a)
        if (!(e[a] <= f64(kMax31))) return StatusSizeOverflow;
    *pDst = VolumeCuboid{s32(b[0]),        s32(b[1]),        s32(b[2]),
                         s32(e[0] - b[0]), s32(e[1] - b[1]), s32(e[2] - b[2])};
    return StatusOk;
}

}  // namespace zot::vresize
