// The volume filter: a one-channel volume of 16s voxels convolved with a kw x kh x kd kernel of
// 32-bit integer taps, divided by an integer divisor, rounded and saturated to 16 bits.
//
//   dst(x, y, z) = narrow( sum over i < kw, j < kh, k < kd of
//                          K(i, j, k) x src(x + ax - i, y + ay - j, z + az - k) ),
//
// K(i, j, k) the kernel element (k kh + j) kw + i and (ax, ay, az) the anchor (any value). No
// border is built: the caller's source reaches kw - 1 - ax columns left of the region and ax
// right of it (rows and planes likewise). Row steps count whole voxels (the byte step shifted
// right by one); the plane steps of the block layout stay in bytes; the plane array of the planar
// layout is read at the indices the window reaches, negative ones included.
//
// Three methods, chosen once a call, narrow differently:
//   integer (taps in -32767 .. 32766, tap sum at most 98301, width at least 16, and for kernels
//            other than 3x3x3 and 5x5x5 every side at least 3): the exact window sum; divisor 1
//            saturates, 2^s divides by 2^s with ties to even, any other divisor multiplies the
//            sum converted to single precision by the single-precision 1 / divisor;
//   float   (3x3x3 and 5x5x5 otherwise): each window row's exact sum converted to single
//            precision and added to a float accumulator, planes then rows in window order; times
//            the single-precision 1 / divisor, clamped, rounded to nearest with ties to even;
//   exact   (every other kernel): the exact window sum; divisor 1 saturates, 2^s divides with
//            ties to even, any other divisor divides in double by the divisor converted to
//            single precision, then converts.
// Sums are exact (32-bit lanes where the sum of |taps| x 32768 stays below 2^31, else 64-bit, and
// 128-bit for kernels whose bound passes 2^63); conversions and products follow the current
// rounding mode; every narrowing saturates correctly whatever the magnitude.
#pragma once

#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "zotip/types.h"
#include "zotip/volume.h"

namespace zot::vol {

// The work-buffer size: 16 x (kw rounded up to even) x kh x kd + 4 x (width rounded up to 16) + 64
// bytes, in 64-bit arithmetic; negative when it does not fit in 31 bits.
s64 buffer_bytes(VolumeSize roi, VolumeSize ks);

// The filter of arguments that passed the checks.
void filter_v_checked(const s16* src, int srcStep, int srcPlaneStep, s16* dst, int dstStep, int dstPlaneStep,
                      VolumeSize roi, const s32* kernel, VolumeSize ks, VolumePoint anchor, int divisor, u8* buf);
void filter_pv_checked(const s16* const* src, int srcStep, s16* const* dst, int dstStep, VolumeSize roi,
                       const s32* kernel, VolumeSize ks, VolumePoint anchor, int divisor, u8* buf);

// The plane pointers of a planar call; planes_present is true when every one the call reads is
// set: source planes -(kd - 1 - az) .. D - 1 + az, destination planes 0 .. D - 1.
struct PlanesOf {
    const s16* const* src;
    s16* const* dst;
    VolumeSize roi, ks;
    VolumePoint anchor;
};
bool planes_present(const void* call);

// The checks every form makes: the pointers, the work buffer, the sizes, a divisor of 0 (-6 with
// the sizes), the work buffer's size beyond 31 bits; the planar form then its plane pointers.
inline engine::CheckArgsMany filter_args(engine::Few<const void*> pointers, engine::Few<const void*> buffer,
                                         VolumeSize roi, VolumeSize ks) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    a.buffer = buffer;
    a.sizes = {roi.width, roi.height, roi.depth, ks.width, ks.height, ks.depth};
    a.rows = {buffer_bytes(roi, ks)};
    return a;
}
inline auto divisor_of(int divisor) {
    return [divisor] { return divisor == 0 ? StatusBadSize : StatusOk; };
}

template <class Chk>
StatusCode buffer_size(VolumeSize roi, VolumeSize ks, int channels, int* size) {
    engine::CheckArgsMany a = filter_args({size}, {}, roi, ks);
    a.channels = channels == 1;
    if (const StatusCode st = Chk::run(a)) return st;
    *size = int(buffer_bytes(roi, ks));
    return StatusOk;
}

template <class Chk>
StatusCode filter_v(const s16* src, int srcStep, int srcPlaneStep, s16* dst, int dstStep, int dstPlaneStep,
                    VolumeSize roi, const s32* kernel, VolumeSize ks, VolumePoint anchor, int divisor, u8* buf) {
    const engine::CheckArgsMany a = filter_args({src, dst, kernel}, {buf}, roi, ks);
    if (const StatusCode st = Chk::run(a, engine::NoCheck{}, divisor_of(divisor))) return st;
    filter_v_checked(src, srcStep, srcPlaneStep, dst, dstStep, dstPlaneStep, roi, kernel, ks, anchor, divisor, buf);
    return StatusOk;
}

template <class Chk>
StatusCode filter_pv(const s16* const* src, int srcStep, s16* const* dst, int dstStep, VolumeSize roi,
                     const s32* kernel, VolumeSize ks, VolumePoint anchor, int divisor, u8* buf) {
    engine::CheckArgsMany a = filter_args({src, dst, kernel}, {buf}, roi, ks);
    const PlanesOf planes{src, dst, roi, ks, anchor};
    a.planes = &planes_present;
    a.planes_of = &planes;
    if (const StatusCode st = Chk::run(a, engine::NoCheck{}, divisor_of(divisor))) return st;
    filter_pv_checked(src, srcStep, dst, dstStep, roi, kernel, ks, anchor, divisor, buf);
    return StatusOk;
}

}  // namespace zot::vol
