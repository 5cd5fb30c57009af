"""Rows of include/zotip/volume.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# The volume filter: a 16s volume convolved with a kernel of 32-bit taps and divided.
VOLF = "volume/filter/filter.h"
VOLF_TAIL = ("VolumeSize dstVolume, const zot32s* pKernel, VolumeSize kernelVolume, "
             "VolumePoint anchor, int divisor, zot8u* pBuffer")
# Pointers, the work buffer, the sizes, a divisor of 0 (Values, -6), the work buffer's size beyond
# 31 bits; the plane-pointer form then every plane pointer the call reads.
VOLF_CHECKS = "Pointers Buffer Size Values Row"

GROUPS += [
    group("volume.h",
          "Volume filter: dst(x, y, z) = the sum over i < kw, j < kh, k < kd of K(i, j, k) x "
          "src(x + ax - i, y + ay - j, z + az - k), K(i, j, k) the kernel element (k kh + j) kw + i "
          "and (ax, ay, az) the anchor (any value; the caller's source holds the whole window, no "
          "border is built), divided by the divisor and saturated to 16s. Integer method (taps in "
          "-32767 .. 32766, tap sum at most 98301, width at least 16, every kernel side at least 3 "
          "unless the kernel is 3x3x3 or 5x5x5): divisor 1 saturates, 2^s divides with ties to "
          "even, any other divisor multiplies the sum in single precision by 1 / (float) divisor. "
          "Float method (other 3x3x3 and 5x5x5 calls): window-row sums added in single precision, "
          "times 1 / (float) divisor, rounded with ties to even. Exact method (other kernels): "
          "divisor 1 and 2^s as above, else the double quotient by (float) divisor. Sums are "
          "exact; conversions follow the current rounding mode. Row steps are whole voxels (the "
          "byte step shifted right by one); plane steps are bytes; the planar source array is "
          "read at the planes the window reaches, negative indices included. Checks: pointers, "
          "the work buffer and (C1PV) every plane pointer read (-8, the plane pointers after the "
          "sizes), sizes below 1 or a divisor of 0 (-6), a buffer size beyond 31 bits (-232). The "
          "buffer size is 16 x (kw rounded up to even) x kh x kd + 4 x (width rounded up to 16) + "
          "64 bytes; the query checks its pointer (-8), sizes (-6), channels other than 1 (-53), "
          "a size beyond 31 bits (-232, nothing written).",
          row("zotrFilter", "C1V",
              "const $T* pSrc, int srcStep, int srcPlaneStep, $T* pDst, int dstStep, "
              "int dstPlaneStep, " + VOLF_TAIL, "zot::vol::filter_v<$CHECKS>($args)", VOLF,
              checks=VOLF_CHECKS),
          row("zotrFilter", "C1PV",
              "const $T* const* pSrc, int srcStep, $T* const* pDst, int dstStep, " + VOLF_TAIL,
              "zot::vol::filter_pv<$CHECKS>($args)", VOLF,
              checks=VOLF_CHECKS + " Planes"),
          row("zotrFilterGetBufSize", "",
              "VolumeSize dstVolume, VolumeSize kernelVolume, int nChannel, int* pSize",
              "zot::vol::buffer_size<$CHECKS>($args)", VOLF,
              checks="Pointers Size Channels Row")),
]

# The volume remap: each destination voxel from the position its three coordinate maps give.
VREMAP = "volume/remap/remap.h"
# Pointers (the plane arrays, not their entries), the sizes and region offsets, the method; the
# one-plane hand-off and the row and region checks of the volume path follow in the entry.
VREMAP_CHECKS = "Pointers Size Interpolation"

GROUPS += [
    group("volume.h",
          "Volume remap (8u, 16u, 32f; one channel): destination voxel (i, j, k) takes the source "
          "value at (xMap, yMap, zMap)(i, j, k), in voxels of the whole source volume, when each "
          "coordinate lies within the source region clipped to the volume (bounds included, "
          "compared in single precision); other voxels keep their contents. Nearest rounds in the "
          "current mode; trilinear from base trunc(x) (stepped back on the upper bound) in single "
          "precision with fused steps; tricubic (4 Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, "
          "C = 3/10) from tables of the cubic at 100 samples per unit read with linear "
          "interpolation, edge taps folded onto the region's upper bound, 8u and 16u rounded in "
          "the current mode (interior) or by + 0.5000001 and truncation (edge), saturated. Row "
          "steps of the source count whole elements. Checks: pointers (-8; the plane arrays, not "
          "their entries), sizes and offsets (-6), the method (-22); a source of depth 1 goes to "
          "the image remap of its first plane, whose status is returned; rows over 2^31 - 1 "
          "bytes (-232), a region offset beyond the volume (40, nothing done). Cubic methods "
          "become trilinear below 4 voxels on a side, any method nearest below 2.",
          row("zotrRemap", "C1V",
              "const $T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, "
              "VolumeCuboid srcRoi, const zot32f* pxMap, const zot32f* pyMap, const zot32f* pzMap, "
              "int mapStep, int mapPlaneStep, $T* pDst, int dstStep, int dstPlaneStep, "
              "VolumeSize dstVolume, int interpolation",
              "zot::vremap::remap_v<$T, $CHECKS>($args)", VREMAP, checks=VREMAP_CHECKS),
          row("zotrRemap", "C1PV",
              "const $T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, "
              "const zot32f* const* pxMap, const zot32f* const* pyMap, const zot32f* const* pzMap, "
              "int mapStep, $T* const* pDst, int dstStep, VolumeSize dstVolume, int interpolation",
              "zot::vremap::remap_pv<$T, $CHECKS>($args)", VREMAP, checks=VREMAP_CHECKS)),
]

# The volume affine warp: each destination voxel from the source position the inverse gives.
VWARP = "volume/warp/warp.h"
# Pointers (with the coefficients), the sizes and volumes of interest, a matrix without an inverse
# (Values, -56), the method; the one-plane hand-off and the checks of the volume path follow.
VWARP_CHECKS = "Pointers Size Values Interpolation"

GROUPS += [
    group("volume.h",
          "Volume affine warp (8u, 16u, 32f; one channel): coeffs map a source position to a "
          "destination position (row i: c[i][0] x + c[i][1] y + c[i][2] z + c[i][3]); each voxel "
          "of the destination volume of interest is mapped back by the inverse and, when the "
          "position lies within the source volume of interest clipped to the volume (bounds "
          "included, compared in double), takes the interpolated value; other voxels keep their "
          "contents. Positions are accumulated in double along planes, rows and columns. Nearest "
          "rounds in the current mode; trilinear and tricubic (4 Lagrange, 5 B-spline, 6 "
          "Catmull-Rom, 7 B = 1/2, C = 3/10, tables at 100 samples per unit) interpolate in single "
          "precision, 8u and 16u rounded in the current mode (cubic edge voxels half up) and "
          "saturated. Checks: pointers (-8), sizes and volumes of interest (-6), a degenerate "
          "matrix (-56), the method (-22); a source of depth 1 is then handed to the "
          "two-dimensional warp of its plane (zotiWarpBilinear of the same type, with the x and y "
          "parts of the volumes of interest and the coefficients (0, c00, c01, c03), (0, c10, "
          "c11, c13)), which checks and warps it; a volume of interest ending beyond 32 bits "
          "(-232), a source offset beyond the volume (40, nothing done), a determinant within "
          "1e-10 of 0 (-56). The buffer query checks pointers (-8), sizes and volumes of interest "
          "(-6), a channel count other than 1 (-53) and the method (-22); it writes 0 for sources "
          "of two planes or more, and sizes the buffer of a one-plane source as "
          "zotiWarpBilinearGetBufferSize (forward direction) sizes that two-dimensional warp.",
          row("zotrWarpAffine", "C1V",
              "const $T* pSrc, VolumeSize srcSize, int srcStep, int srcPlaneStep, "
              "VolumeCuboid srcVoi, $T* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstVoi, "
              "const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer",
              "zot::vwarp::warp_v<$T, $CHECKS>($args)", VWARP, checks=VWARP_CHECKS),
          row("zotrWarpAffine", "C1PV",
              "const $T* const* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi, "
              "$T* const* pDst, int dstStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, "
              "int interpolation, zot8u* pBuffer",
              "zot::vwarp::warp_pv<$T, $CHECKS>($args)", VWARP, checks=VWARP_CHECKS),
          row("zotrWarpAffineGetBufSize", "",
              "VolumeSize srcSize, const VolumeAffineCoeffs coeffs, int nChannel, int interpolation, "
              "int* pSize, VolumeCuboid srcVoi, VolumeCuboid dstVoi",
              "zot::vwarp::buffer_size<$CHECKS>($args)", VWARP,
              checks="Pointers Size Channels Interpolation")),
]

# The volume resize: a source region scaled and shifted per axis into the box of a destination
# region, slice by slice through the caller's work buffer.
VRESIZE = "volume/resize/resize.h"
VRESIZE_TAIL = ("zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, "
                "zot64f zShift, int interpolation, zot8u* pBuffer")
# Pointers, the work buffer, the sizes and region offsets, the factors, the method; a destination
# region ending beyond 31 bits, a source region beyond the volume and the work layout follow in
# the entry.
VRESIZE_CHECKS = "Pointers Buffer Size Factor Interpolation"

GROUPS += [
    group("volume.h",
          "Volume resize (8u, 16u, 32f; one channel): along each axis, with factor f and shift t, "
          "the box runs from trunc(max(x f + t, dst.x) + 0.4999999999) to trunc(min((x + clipped "
          "size) f + t, dst.x + dst.size) + 0.5000000001); destination coordinate X maps to the "
          "source position p = (X + 0.5) / f - t / f - 0.5 (nearest: trunc(p + 0.5 - 1e-10)). Taps "
          "beyond the source volume take its edge voxel, and every voxel of the box follows one "
          "formula. Linear, with fractions u: fma(u, b - a, a) along rows, fma(1 - u, a, u b) "
          "along columns and planes, in single precision (8u: 14-bit weights, 64 times the value "
          "in plane, halves rounded up); cubic (4 Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, "
          "C = 3/10) by four taps per axis in single precision, with flush-to-zero on during the "
          "pass; 8u and 16u truncated toward zero and saturated. Steps count whole elements. "
          "Checks: pointers (-8; the plane arrays, not their entries), sizes and offsets (-6), a "
          "factor not above 0 or not a number (-23), the method (-22), a destination region "
          "ending beyond 31 bits (-232), a source region offset beyond the volume (40), an empty "
          "box (1), a work layout beyond 31 bits (-232); nothing is written on any of them. The "
          "buffer query takes the destination region; the cuboid query gives the box of a source "
          "cuboid (floor, limited to 0).",
          row("zotrResize", "C1V",
              "const $T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, "
              "VolumeCuboid srcRoi, $T* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstRoi, "
              + VRESIZE_TAIL,
              "zot::vresize::resize_v<$T, $CHECKS>($args)", VRESIZE,
              checks=VRESIZE_CHECKS),
          row("zotrResize", "C1PV",
              "const $T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, "
              "$T* const* pDst, int dstStep, VolumeCuboid dstRoi, " + VRESIZE_TAIL,
              "zot::vresize::resize_pv<$T, $CHECKS>($args)", VRESIZE,
              checks=VRESIZE_CHECKS),
          row("zotrResizeGetBufSize", "",
              "int nChannel, int interpolation, int* pSize, VolumeCuboid srcRoi, "
              "VolumeCuboid dstRoi",
              "zot::vresize::get_buf_size<$CHECKS>($args)", VRESIZE,
              checks="Pointers Size Channels Interpolation"),
          row("zotrGetResizeCuboid", "",
              "VolumeCuboid srcRoi, VolumeCuboid* pDstRoi, int interpolation, zot64f xFactor, "
              "zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift",
              "zot::vresize::get_cuboid<$CHECKS>($args)", VRESIZE,
              checks="Pointers Size Factor Interpolation")),
]
