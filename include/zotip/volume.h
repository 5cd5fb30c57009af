#ifndef ZOTIP_VOLUME_H
#define ZOTIP_VOLUME_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A point of a volume: column, row and plane, passed by value (the anchor of a volume kernel). */
typedef struct { int x, y, z; } VolumePoint;

/* The matrix of a volume affine warp, row-major: destination coordinate i (x, y, z) =
   c[i][0] x + c[i][1] y + c[i][2] z + c[i][3] for the source position (x, y, z). */
typedef zot64f VolumeAffineCoeffs[3][4];

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Volume filter: dst(x, y, z) = the sum over i < kw, j < kh, k < kd of K(i, j, k) x src(x + ax - i,
   y + ay - j, z + az - k), K(i, j, k) the kernel element (k kh + j) kw + i and (ax, ay, az) the
   anchor (any value; the caller's source holds the whole window, no border is built), divided by
   the divisor and saturated to 16s. Integer method (taps in -32767 .. 32766, tap sum at most 98301,
   width at least 16, every kernel side at least 3 unless the kernel is 3x3x3 or 5x5x5): divisor 1
   saturates, 2^s divides with ties to even, any other divisor multiplies the sum in single
   precision by 1 / (float) divisor. Float method (other 3x3x3 and 5x5x5 calls): window-row sums
   added in single precision, times 1 / (float) divisor, rounded with ties to even. Exact method
   (other kernels): divisor 1 and 2^s as above, else the double quotient by (float) divisor. Sums
   are exact; conversions follow the current rounding mode. Row steps are whole voxels (the byte
   step shifted right by one); plane steps are bytes; the planar source array is read at the planes
   the window reaches, negative indices included. Checks: pointers, the work buffer and (C1PV) every
   plane pointer read (-8, the plane pointers after the sizes), sizes below 1 or a divisor of 0
   (-6), a buffer size beyond 31 bits (-232). The buffer size is 16 x (kw rounded up to even) x kh x
   kd + 4 x (width rounded up to 16) + 64 bytes; the query checks its pointer (-8), sizes (-6),
   channels other than 1 (-53), a size beyond 31 bits (-232, nothing written). */
StatusCode zotrFilterGetBufSize(VolumeSize dstVolume, VolumeSize kernelVolume, int nChannel, int* pSize);
StatusCode zotrFilter_16s_C1V(const zot16s* pSrc, int srcStep, int srcPlaneStep, zot16s* pDst, int dstStep, int dstPlaneStep, VolumeSize dstVolume, const zot32s* pKernel, VolumeSize kernelVolume, VolumePoint anchor, int divisor, zot8u* pBuffer);
StatusCode zotrFilter_16s_C1PV(const zot16s* const* pSrc, int srcStep, zot16s* const* pDst, int dstStep, VolumeSize dstVolume, const zot32s* pKernel, VolumeSize kernelVolume, VolumePoint anchor, int divisor, zot8u* pBuffer);

/* Volume remap (8u, 16u, 32f; one channel): destination voxel (i, j, k) takes the source value at
   (xMap, yMap, zMap)(i, j, k), in voxels of the whole source volume, when each coordinate lies
   within the source region clipped to the volume (bounds included, compared in single precision);
   other voxels keep their contents. Nearest rounds in the current mode; trilinear from base
   trunc(x) (stepped back on the upper bound) in single precision with fused steps; tricubic (4
   Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, C = 3/10) from tables of the cubic at 100 samples
   per unit read with linear interpolation, edge taps folded onto the region's upper bound, 8u and
   16u rounded in the current mode (interior) or by + 0.5000001 and truncation (edge), saturated.
   Row steps of the source count whole elements. Checks: pointers (-8; the plane arrays, not their
   entries), sizes and offsets (-6), the method (-22); a source of depth 1 goes to the image remap
   of its first plane, whose status is returned; rows over 2^31 - 1 bytes (-232), a region offset
   beyond the volume (40, nothing done). Cubic methods become trilinear below 4 voxels on a side,
   any method nearest below 2. */
StatusCode zotrRemap_8u_C1V(const zot8u* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, VolumeCuboid srcRoi, const zot32f* pxMap, const zot32f* pyMap, const zot32f* pzMap, int mapStep, int mapPlaneStep, zot8u* pDst, int dstStep, int dstPlaneStep, VolumeSize dstVolume, int interpolation);
StatusCode zotrRemap_8u_C1PV(const zot8u* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, const zot32f* const* pxMap, const zot32f* const* pyMap, const zot32f* const* pzMap, int mapStep, zot8u* const* pDst, int dstStep, VolumeSize dstVolume, int interpolation);
StatusCode zotrRemap_16u_C1V(const zot16u* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, VolumeCuboid srcRoi, const zot32f* pxMap, const zot32f* pyMap, const zot32f* pzMap, int mapStep, int mapPlaneStep, zot16u* pDst, int dstStep, int dstPlaneStep, VolumeSize dstVolume, int interpolation);
StatusCode zotrRemap_16u_C1PV(const zot16u* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, const zot32f* const* pxMap, const zot32f* const* pyMap, const zot32f* const* pzMap, int mapStep, zot16u* const* pDst, int dstStep, VolumeSize dstVolume, int interpolation);
StatusCode zotrRemap_32f_C1V(const zot32f* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, VolumeCuboid srcRoi, const zot32f* pxMap, const zot32f* pyMap, const zot32f* pzMap, int mapStep, int mapPlaneStep, zot32f* pDst, int dstStep, int dstPlaneStep, VolumeSize dstVolume, int interpolation);
StatusCode zotrRemap_32f_C1PV(const zot32f* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, const zot32f* const* pxMap, const zot32f* const* pyMap, const zot32f* const* pzMap, int mapStep, zot32f* const* pDst, int dstStep, VolumeSize dstVolume, int interpolation);

/* Volume affine warp (8u, 16u, 32f; one channel): coeffs map a source position to a destination
   position (row i: c[i][0] x + c[i][1] y + c[i][2] z + c[i][3]); each voxel of the destination
   volume of interest is mapped back by the inverse and, when the position lies within the source
   volume of interest clipped to the volume (bounds included, compared in double), takes the
   interpolated value; other voxels keep their contents. Positions are accumulated in double along
   planes, rows and columns. Nearest rounds in the current mode; trilinear and tricubic (4 Lagrange,
   5 B-spline, 6 Catmull-Rom, 7 B = 1/2, C = 3/10, tables at 100 samples per unit) interpolate in
   single precision, 8u and 16u rounded in the current mode (cubic edge voxels half up) and
   saturated. Checks: pointers (-8), sizes and volumes of interest (-6), a degenerate matrix (-56),
   the method (-22); a source of depth 1 is then handed to the two-dimensional warp of its plane
   (zotiWarpBilinear of the same type, with the x and y parts of the volumes of interest and the
   coefficients (0, c00, c01, c03), (0, c10, c11, c13)), which checks and warps it; a volume of
   interest ending beyond 32 bits (-232), a source offset beyond the volume (40, nothing done), a
   determinant within 1e-10 of 0 (-56). The buffer query checks pointers (-8), sizes and volumes of
   interest (-6), a channel count other than 1 (-53) and the method (-22); it writes 0 for sources
   of two planes or more, and sizes the buffer of a one-plane source as
   zotiWarpBilinearGetBufferSize (forward direction) sizes that two-dimensional warp. */
StatusCode zotrWarpAffineGetBufSize(VolumeSize srcSize, const VolumeAffineCoeffs coeffs, int nChannel, int interpolation, int* pSize, VolumeCuboid srcVoi, VolumeCuboid dstVoi);
StatusCode zotrWarpAffine_8u_C1V(const zot8u* pSrc, VolumeSize srcSize, int srcStep, int srcPlaneStep, VolumeCuboid srcVoi, zot8u* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer);
StatusCode zotrWarpAffine_8u_C1PV(const zot8u* const* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi, zot8u* const* pDst, int dstStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer);
StatusCode zotrWarpAffine_16u_C1V(const zot16u* pSrc, VolumeSize srcSize, int srcStep, int srcPlaneStep, VolumeCuboid srcVoi, zot16u* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer);
StatusCode zotrWarpAffine_16u_C1PV(const zot16u* const* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi, zot16u* const* pDst, int dstStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer);
StatusCode zotrWarpAffine_32f_C1V(const zot32f* pSrc, VolumeSize srcSize, int srcStep, int srcPlaneStep, VolumeCuboid srcVoi, zot32f* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer);
StatusCode zotrWarpAffine_32f_C1PV(const zot32f* const* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi, zot32f* const* pDst, int dstStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer);

/* Volume resize (8u, 16u, 32f; one channel): along each axis, with factor f and shift t, the box
   runs from trunc(max(x f + t, dst.x) + 0.4999999999) to trunc(min((x + clipped size) f + t, dst.x
   + dst.size) + 0.5000000001); destination coordinate X maps to the source position p = (X + 0.5) /
   f - t / f - 0.5 (nearest: trunc(p + 0.5 - 1e-10)). Taps beyond the source volume take its edge
   voxel, and every voxel of the box follows one formula. Linear, with fractions u: fma(u, b - a, a)
   along rows, fma(1 - u, a, u b) along columns and planes, in single precision (8u: 14-bit weights,
   64 times the value in plane, halves rounded up); cubic (4 Lagrange, 5 B-spline, 6 Catmull-Rom, 7
   B = 1/2, C = 3/10) by four taps per axis in single precision, with flush-to-zero on during the
   pass; 8u and 16u truncated toward zero and saturated. Steps count whole elements. Checks:
   pointers (-8; the plane arrays, not their entries), sizes and offsets (-6), a factor not above 0
   or not a number (-23), the method (-22), a destination region ending beyond 31 bits (-232), a
   source region offset beyond the volume (40), an empty box (1), a work layout beyond 31 bits
   (-232); nothing is written on any of them. The buffer query takes the destination region; the
   cuboid query gives the box of a source cuboid (floor, limited to 0). */
StatusCode zotrGetResizeCuboid(VolumeCuboid srcRoi, VolumeCuboid* pDstRoi, int interpolation, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift);
StatusCode zotrResizeGetBufSize(int nChannel, int interpolation, int* pSize, VolumeCuboid srcRoi, VolumeCuboid dstRoi);
StatusCode zotrResize_8u_C1V(const zot8u* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, VolumeCuboid srcRoi, zot8u* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstRoi, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift, int interpolation, zot8u* pBuffer);
StatusCode zotrResize_8u_C1PV(const zot8u* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, zot8u* const* pDst, int dstStep, VolumeCuboid dstRoi, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift, int interpolation, zot8u* pBuffer);
StatusCode zotrResize_16u_C1V(const zot16u* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, VolumeCuboid srcRoi, zot16u* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstRoi, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift, int interpolation, zot8u* pBuffer);
StatusCode zotrResize_16u_C1PV(const zot16u* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, zot16u* const* pDst, int dstStep, VolumeCuboid dstRoi, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift, int interpolation, zot8u* pBuffer);
StatusCode zotrResize_32f_C1V(const zot32f* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, VolumeCuboid srcRoi, zot32f* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstRoi, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift, int interpolation, zot8u* pBuffer);
StatusCode zotrResize_32f_C1PV(const zot32f* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, zot32f* const* pDst, int dstStep, VolumeCuboid dstRoi, zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift, int interpolation, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
