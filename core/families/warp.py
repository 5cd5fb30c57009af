"""Rows of include/zotip/warp.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []


def nearest_linear_inits(kind, args, call, unit, checks):
    """The nearest and linear initialisers of a warp specification (kind Affine, Quad or
    Perspective); call names the method with %s."""
    return [untyped(row("zotiWarp%s%sInit" % (kind, m), "", args, call % m + "($args)", unit,
                        checks=checks))
            for m in ("Nearest", "Linear")]


GROUPS += [
    group("warp.h",
          "The rectangle x = y = -2^30, width = height = 2^31 - 1 that the warp initialisers accept "
          "as an unbounded source region.",
          row("zotiWarpGetRectInfinite", "", "void", "zot::geom::rect_infinite()",
              "geometry/bilinear/transform.h", ret="ImageRect")),
]

# Warp geometry: quadrangles, bounds and transforms of a rectangle's pixel centres. Their checks:
# pointers, the rectangle, and for the transforms the quadrangle (Values, -58); the rotation: the
# angle (Values, -11) before the pointer.
GEOM = "geometry/bilinear/transform.h"
GEOM_KINDS = (("Affine", "const double coeffs[2][3]", "double coeffs[2][3]"),
              ("Bilinear", "const double coeffs[2][4]", "double coeffs[2][4]"),
              ("Perspective", "const double coeffs[3][3]", "double coeffs[3][3]"))


def geometry_rows():
    out = []
    for kind, cin, cout in GEOM_KINDS:
        tpl = "<zot::geom::Kind::%s, $CHECKS>($args)" % kind
        out += [untyped(row("zotiGet%sBound" % kind, "", "ImageRect srcRoi, double bound[2][2], " + cin,
                            "zot::geom::get_bound" + tpl, GEOM, checks="Pointers Size")),
                untyped(row("zotiGet%sQuad" % kind, "", "ImageRect srcRoi, double quad[4][2], " + cin,
                            "zot::geom::quad_entry" + tpl, GEOM, checks="Pointers Size")),
                untyped(row("zotiGet%sTransform" % kind, "",
                            "ImageRect srcRoi, const double quad[4][2], " + cout,
                            "zot::geom::get_transform" + tpl, GEOM, checks="Pointers Size Values"))]
    return out


GROUPS += [
    group("warp.h",
          "Warp geometry. A source rectangle stands for its pixel centres x .. x + width - 1, "
          "y .. y + height - 1; its image lists the images of the top-left, top-right, "
          "bottom-right and bottom-left corners. Affine: (c00 x + c01 y + c02, c10 x + c11 y + "
          "c12); bilinear: x' = c00 x y + c01 x + c02 y + c03 (and y' from c10 .. c13); "
          "perspective: ((c00 x + c01 y + c02) / w, (c10 x + c11 y + c12) / w), w = c20 x + c21 y + "
          "c22, never normalised. Quad and Bound: pointers (-8), a negative origin or a size "
          "below 1 (-6), a degenerate or non-convex quadrangle (-56, written all the same). "
          "Transform: pointers (-8), rectangle (-6), quadrangle degenerate (-58), a width or "
          "height of 1 (-57); affine: corners 0, 1 and 2 matched, the warning 28 when the "
          "quadrangle is not a parallelogram (relative tolerance 1e-10). Rotation: the angle in "
          "degrees reduced to [0, 360), exact at the right angles; coefficients [[cos, sin, "
          "xShift], [-sin, cos, yShift]]; a non-finite angle (-11) before the pointer (-8).",
          *geometry_rows(),
          untyped(row("zotiGetRotateShift", "", "double xCenter, double yCenter, double angle, "
                      "double* pxShift, double* pyShift", "zot::geom::get_rotate_shift<$CHECKS>($args)",
                      GEOM, checks="Pointers")),
          untyped(row("zotiGetRotateTransform", "", "double angle, double xShift, double yShift, "
                      "double coeffs[2][3]", "zot::geom::get_rotate_transform<$CHECKS>($args)", GEOM,
                      checks="Values Pointers"))),
]

# Work-buffer sizes of the bilinear warps.
BSIZE = "geometry/bilinear/size.h"

GROUPS += [
    group("warp.h",
          "Work-buffer sizes of the bilinear warps: 8 bytes per covered destination row (the span "
          "table), 8 bytes per destination column (the coordinate region) and 64 bytes of slack, "
          "as the warp with the same arguments lays them out. Checks: pointers (-8), sizes (-6), "
          "direction (-231), interpolation (-22; 6 only forward without xy terms), degenerate "
          "affine part (-56), a source ROI starting outside the image (29), a cut source ROI "
          "narrower or lower than 2 (-57, forward), a degenerate quadrangle (-56; the quadrangle "
          "query -58), a quadrangle missing the destination ROI (30); a size beyond 31 bits "
          "(-232).",
          untyped(row("zotiWarpBilinearGetBufferSize", "",
                      "ImageSize srcSize, ImageRect srcRoi, ImageRect dstRoi, WarpDirection direction, "
                      "const double coeffs[2][4], InterpolationCode interpolation, int* pBufferSize",
                      "zot::geom::warp_bilinear_buffer_size<$CHECKS>($args)", BSIZE,
                      checks="Pointers Size Direction")),
          untyped(row("zotiWarpBilinearQuadGetBufferSize", "",
                      "ImageSize srcSize, ImageRect srcRoi, const double srcQuad[4][2], ImageRect dstRoi, "
                      "const double dstQuad[4][2], InterpolationCode interpolation, int* pBufferSize",
                      "zot::geom::warp_bilinear_quad_buffer_size<$CHECKS>($args)", BSIZE,
                      checks="Pointers Size Interpolation Values"))),
]

# The inverse bilinear warp: destination pixel to source position.
BACK = "geometry/bilinear/affine.h"
# The bilinear warps' dispatchers: the coefficient pointer; the coefficients then choose the affine
# path (steps first) or the bilinear one (pointers, sizes, then steps), which make the rest.
BILINEAR_CHECKS = "Pointers"

GROUPS += [
    group("warp.h",
          "Inverse bilinear warp: the coefficients map the destination pixel (x, y) to the source "
          "position xs = c00 x y + c01 x + c02 y + c03, ys = c10 x y + c11 x + c12 y + c13 "
          "(absolute coordinates). Without an xy term (c00 and c10 both 0) the affine path writes "
          "the destination pixels of the source ROI's image; with one, every destination ROI pixel "
          "whose position lies in the source ROI cut to the image. Nearest, linear (8u in Q14) and "
          "cubic (four-point Lagrange) interpolation; a source 1 pixel wide or high is sampled by "
          "nearest, cubic below 4 by linear; bit 31 accepted and ignored. Checks: coefficients "
          "(-8); affine: steps (-14), pointers (-8), sizes (-6), interpolation (-22), degenerate "
          "linear part (-56), a source ROI starting outside (29), a degenerate quadrangle (-56), "
          "no pixel covered (30); bilinear: pointers, sizes, steps, then as affine. Buffer: "
          "zotiWarpBilinearGetBufferSize with direction 1.",
          row("zotiWarpBilinearBack", "C1R C3R C4R",
              "const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, $T* pDst, int dstStep, "
              "ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer",
              "zot::bilinear::warp_bilinear_back_entry<$T, $CH, $CHECKS>($args)", BACK,
              checks=BILINEAR_CHECKS)),
]

# The perspective warp: specification size, initialisers and the tile executors.
PERSP = "geometry/perspective/warp.h"
PERSP_TILE = ("const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, ImagePoint dstRoiOffset, "
              "$Z dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer")
# The initialisers' checks, the cubic's with its init buffer; the executors': an empty tile after a
# negative size, the record's type, interpolation, kind and channels (Values) before the steps.
PERSP_INIT_CHECKS = "Border Pointers Size Roi DataType Direction BorderValue Channels Smoothing%s Narrow Values"
PERSP_EXEC_CHECKS = "Pointers Negative Empty Values StepElements Offset"
PERSP_INIT = ("ImageSize srcSize, ImageRect srcRoi, ImageSize dstSize, DataTypeCode dataType, "
              "const double coeffs[3][3], WarpDirection direction, int numChannels")

GROUPS += [
    group("warp.h",
          "Perspective warp: destination pixel (x, y) takes the source at ((c00 x + c01 y + c02) / "
          "w, (c10 x + c11 y + c12) / w), w = c20 x + c21 y + c22, c the destination-to-source "
          "coefficients (the adjugate of the given ones for direction 0). Positions per row from "
          "start values advanced by addition and reciprocals shared by groups of columns; "
          "nearest takes trunc(p + 0.5), linear blends in single precision with fused "
          "multiply-adds, cubic weighs 4 x 4 taps by the two-parameter (B, C) cubic; integers "
          "rounded in the current mode and saturated. Borders: 0xF0 (all sides in memory), "
          "replicate, constant, transparent, with in-memory sides; a bounded source region makes "
          "a nearest or linear border transparent. Initialiser checks: border (-225), pointers "
          "(-8), sizes (-6), source region (-57), data type (-12), direction (-231), border "
          "values (-8), channels (-53), smoothing with a replicate or constant border (-9999), "
          "cubic buffer (-8), a source one pixel wide or high (-6), coefficients (-56); 48 for a "
          "clipped region, 30 when the mapped source misses the destination. Executor checks: "
          "pointers (-8), tile size (-6, 1), specification (-17), steps (-14), offset (-11), the "
          "stored status, border (-225); 48 when the tile is clipped.",
          untyped(row("zotiWarpPerspectiveGetSize", "", "ImageSize srcSize, ImageRect srcRoi, "
                      "ImageSize dstSize, DataTypeCode dataType, const double coeffs[3][3], "
                      "InterpolationCode interpolation, WarpDirection direction, BorderType borderType, "
                      "int* pSpecSize, int* pInitBufSize",
                      "zot::persp::get_size_entry<$CHECKS>($args)", PERSP,
                      checks="Border Pointers Size Roi DataType Interpolation Direction Narrow Values")),
          *nearest_linear_inits("Perspective", PERSP_INIT + ", BorderType borderType, "
                                "const zot64f* pBorderValue, int smoothEdge, WarpSpec* pSpec",
                                "zot::persp::init_entry<zot::persp::Who::%s, $CHECKS>", PERSP,
                                PERSP_INIT_CHECKS % ""),
          untyped(row("zotiWarpPerspectiveCubicInit", "", PERSP_INIT + ", zot64f valueB, "
                      "zot64f valueC, BorderType borderType, const zot64f* pBorderValue, "
                      "int smoothEdge, WarpSpec* pSpec, zot8u* pInitBuf",
                      "zot::persp::cubic_init_entry<$CHECKS>($args)", PERSP,
                      checks=PERSP_INIT_CHECKS % " Buffer")),
          row("zotiWarpPerspectiveNearest", "C1R C3R C4R", PERSP_TILE,
              "zot::persp::exec<1, $T, $CH, $CHECKS>($args)", PERSP, types="8u 16u 16s 32f",
              checks=PERSP_EXEC_CHECKS),
          row("zotiWarpPerspectiveLinear", "C1R C3R C4R", PERSP_TILE,
              "zot::persp::exec<2, $T, $CH, $CHECKS>($args)", PERSP, types="8u 16u 16s 32f",
              checks=PERSP_EXEC_CHECKS),
          row("zotiWarpPerspectiveCubic", "C1R C3R C4R", PERSP_TILE,
              "zot::persp::exec<6, $T, $CH, $CHECKS>($args)", PERSP, types="8u 16u 16s 32f",
              checks=PERSP_EXEC_CHECKS)),
]

# The affine warps and the warp specification shared with the quadrangle and perspective warps.
AFFINE_Q = "geometry/affine/transform.h"
AFFINE_X = "geometry/affine/warp.h"
AFFINE_I = "geometry/affine/init.h"
AFFINE_QI = "geometry/affine/quad_init.h"
QUAD_INIT = ("ImageSize srcSize, const double srcQuad[4][2], ImageSize dstSize, "
             "const double dstQuad[4][2], WarpKind transformKind, DataTypeCode dataType, "
             "int numChannels, BorderType borderType, const double* pBorderValue, int smoothEdge, "
             "WarpSpec* pSpec")
AFFINE_INIT = ("ImageSize srcSize, ImageSize dstSize, DataTypeCode dataType, const double coeffs[2][3], "
               "WarpDirection direction, int numChannels, BorderType borderType, "
               "const double* pBorderValue, int smoothEdge, WarpSpec* pSpec")
# The initialisers' checks (the cubic's with its init buffer between the smoothing and the source
# one pixel wide or high); the quadrangle's: Mode the border word past the data type (transparent
# or every side in memory), Values the quadrangles; the executors': an empty tile, the record's
# type, interpolation, kind and channels (Values) before a negative size.
AFFINE_INIT_CHECKS = "Border Pointers Size DataType Direction Values BorderValue Channels Smoothing%s Narrow"
QUAD_INIT_CHECKS = "Border Pointers Size DataType Mode Channels Smoothing WarpKind Column%s Narrow Values"
AFFINE_EXEC_CHECKS = "Pointers EmptyTile Values Size StepElements Offset"
AFFINE_TILE = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImagePoint dstRoiOffset, "
               "ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer")

GROUPS += [
    group("warp.h",
          "Warp queries. The source region under a destination tile: the tile's corner pixels "
          "mapped to the source (direction 0 through the inverse of the coefficients), their "
          "bounding box widened by 1e-7 and rounded outwards, clipped to the source and never "
          "smaller than one destination pixel's footprint; checks: pointers (-8), a negative "
          "offset (-11), a size below 1 (-6), a singular transform (-56), direction (-231), a "
          "region that cannot be placed in the source (-56). The work buffer of an executor "
          "tile: pointers (-8), a negative size (-6), an empty tile (1, nothing written), 64 "
          "bytes for an affine record, 512 ceil(m / 4) + 192 for a perspective one (m the "
          "smaller of the tile and destination widths), another transform kind -17, a size "
          "beyond 31 bits -232; 48 when the tile exceeds the destination.",
          untyped(row("zotiGetAffineSrcRoi", "", "ImageSize srcSize, const double coeffs[2][3], "
                      "WarpDirection direction, ImageRect dstRoi, ImageRect* pSrcRoi",
                      "zot::affine::src_roi<$CHECKS>($args)", AFFINE_Q,
                      checks="Pointers Offset Size Direction Values")),
          untyped(row("zotiWarpGetBufferSize", "", "const WarpSpec* pSpec, ImageSize dstRoiSize, "
                      "int* pBufSize", "zot::affine::buffer_size<$CHECKS>($args)", AFFINE_Q,
                      checks="Pointers Negative Empty Values"))),
    group("warp.h",
          "Affine warp executors: destination pixel (x, y) of the tile samples the source at "
          "(c00 x + c01 y + c02, c10 x + c11 y + c12), the specification's destination-to-source "
          "map, stepped along each run from one fused multiply-add; nearest takes the pixel at "
          "trunc(position + 0.5), linear the 2x2 taps interpolated vertically then horizontally "
          "in float (64f: double), integers rounded in the current rounding mode and saturated. "
          "Borders: in memory and transparent write the pixels mapping into the source only, "
          "constant fills the tile with the border value first, replicate clamps the taps. A "
          "whole-pixel shift copies. Checks: pointers (-8), an empty tile (1), a specification "
          "of another type, interpolation, kind or channel count (-17), a negative size (-6), a "
          "step not a multiple of the element (-14), an offset outside the destination (-11); "
          "the tile is clipped (48); the specification's stored status (30); its border word "
          "(-225).",
          row("zotiWarpAffineNearest", "C1R C3R C4R", AFFINE_TILE,
              "zot::affine::warp<$T, $CH, zot::affine::Interp::Nearest, $CHECKS>($args)", AFFINE_X,
              checks=AFFINE_EXEC_CHECKS),
          row("zotiWarpAffineLinear", "C1R C3R C4R", AFFINE_TILE,
              "zot::affine::warp<$T, $CH, zot::affine::Interp::Linear, $CHECKS>($args)", AFFINE_X,
              checks=AFFINE_EXEC_CHECKS)),
    group("warp.h",
          "Affine warp specification: coefficients c00 c01 c02 c10 c11 c12 map source to "
          "destination (direction 0) or destination to source (1); the record keeps the "
          "destination-to-source map and the rows and column spans of the destination that the "
          "source covers (the rectangle of pixel centres; for a constant border also the source "
          "widened by half a pixel, nearest, or one pixel, linear), at the block's address "
          "itself. A translation by whole pixels is kept as a shift. Checks: border word (-225), "
          "pointers (-8), sizes below 1 (-6), data type (-12), interpolation of the size query "
          "(-22), direction (-231), degenerate coefficients (-56: p = c00 c11, q = c01 c10, "
          "|(p - q) / p| <= 1e-10, or |q| <= 1e-10 when |p| <= 1e-200), a constant border without "
          "values (-8), channels (-53), smoothing with a replicate or constant border (-9999), a "
          "source one pixel wide or high (-6), the size query's source height of 2^30 bytes or "
          "more (-6), a degenerate or crossed outline (-56). 30 (stored, every executor call "
          "returns it) when the source misses the destination under an in-memory or transparent "
          "border.",
          untyped(row("zotiWarpAffineGetSize", "", "ImageSize srcSize, ImageSize dstSize, "
                      "DataTypeCode dataType, const double coeffs[2][3], "
                      "InterpolationCode interpolation, WarpDirection direction, BorderType borderType, "
                      "int* pSpecSize, int* pInitBufSize", "zot::affine::get_size<$CHECKS>($args)",
                      AFFINE_I, checks="Border Pointers Size DataType Interpolation Direction Values "
                      "Narrow Column")),
          *nearest_linear_inits("Affine", AFFINE_INIT, "zot::affine::init<zot::warp::k%s, $CHECKS>",
                                AFFINE_I, AFFINE_INIT_CHECKS % "")),
    group("warp.h",
          "Quadrangle warp specification: the map that takes the source quadrangle onto the "
          "destination quadrangle, affine (kind 0, from corners 0 to 2; a fourth destination "
          "corner off the affine image of the source's by more than 1e-10 relative is replaced "
          "by it, warning 28) or perspective (kind 1); the destination pixels covered are those "
          "of the source quadrangle cut to the source image. Run by the affine (kind 0) or "
          "perspective (kind 1) executors of the same interpolation. Checks: border word (-225; "
          "accepted 0x07, 0xF0, 0xF6, 0xF7), pointers (-8), sizes below 1 (-6), data type (-12, "
          "also 64f with kind 1), channels (-53), smoothing with a constant border (-9999), kind "
          "(-233), the size query's interpolation (-22), a source height of 2^30 bytes or more "
          "(-6), the cubic's init buffer (-8), a source one pixel wide or high (-6), a degenerate "
          "or crossed quadrangle (-58). 30 (stored) when no destination pixel is covered.",
          untyped(row("zotiWarpQuadGetSize", "", "ImageSize srcSize, const double srcQuad[4][2], "
                      "ImageSize dstSize, const double dstQuad[4][2], WarpKind transformKind, "
                      "DataTypeCode dataType, InterpolationCode interpolation, BorderType borderType, "
                      "int* pSpecSize, int* pInitBufSize", "zot::affine::quad_get_size<$CHECKS>($args)",
                      AFFINE_QI, checks="Border Pointers Size DataType WarpKind Interpolation Mode "
                      "Column Narrow Values")),
          *nearest_linear_inits("Quad", QUAD_INIT, "zot::affine::quad_init<zot::warp::k%s, $CHECKS>",
                                AFFINE_QI, QUAD_INIT_CHECKS % ""),
          untyped(row("zotiWarpQuadCubicInit", "", "ImageSize srcSize, const double srcQuad[4][2], "
                      "ImageSize dstSize, const double dstQuad[4][2], WarpKind transformKind, "
                      "DataTypeCode dataType, int numChannels, double valueB, double valueC, "
                      "BorderType borderType, const double* pBorderValue, int smoothEdge, "
                      "WarpSpec* pSpec, zot8u* pInitBuf", "zot::affine::quad_init_cubic<$CHECKS>($args)",
                      AFFINE_QI, checks=QUAD_INIT_CHECKS % " Buffer"))),
]

# The cubic affine warps.
GROUPS += [
    group("warp.h",
          "Cubic affine warp executors: the (B, C) cubic of the specification over the 4 x 4 taps "
          "at offsets -1 to +2 of the source position's integer part, weights "
          "w(t) = T0 t^3 + T1 t^2 + T2 t + T3 from a table evaluated in double and rounded to "
          "float (64f: double), sums in float (64f: double), integers rounded in the current "
          "rounding mode and saturated; flush-to-zero while the kernels run. Borders: in memory "
          "reads one pixel beyond every side, constant gives outside taps the border pixel, "
          "replicate clamps each tap, transparent writes the pixels mapping into the source only. "
          "Checks as the nearest and linear executors.",
          row("zotiWarpAffineCubic", "C1R C3R C4R", AFFINE_TILE,
              "zot::affine::warp<$T, $CH, zot::affine::Interp::Cubic, $CHECKS>($args)", AFFINE_X,
              checks=AFFINE_EXEC_CHECKS)),
    group("warp.h",
          "Cubic affine warp specification: as the nearest and linear initialisers, with the "
          "cubic's parameters B and C and an init buffer (-8 when null, after the smoothing "
          "check); the whole-pixel shift only when B is 0.",
          untyped(row("zotiWarpAffineCubicInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "DataTypeCode dataType, const double coeffs[2][3], WarpDirection direction, "
                      "int numChannels, double valueB, double valueC, BorderType borderType, "
                      "const double* pBorderValue, int smoothEdge, WarpSpec* pSpec, zot8u* pInitBuf",
                      "zot::affine::init_cubic<$CHECKS>($args)", AFFINE_I,
                      checks=AFFINE_INIT_CHECKS % " Buffer"))),
]

# The forward bilinear warp: source position to destination position.
FWD = "geometry/bilinear/forward.h"

GROUPS += [
    group("warp.h",
          "Forward bilinear warp: the coefficients map the source position (x, y) to the "
          "destination position x' = c00 x y + c01 x + c02 y + c03, y' = c10 x y + c11 x + c12 y + "
          "c13 (absolute coordinates). The source ROI cut to the image is mapped to a quadrangle; "
          "every destination ROI pixel it covers receives the source at the pixel's inverse-mapped "
          "position, the other pixels keep their values; bit 31 smooths the quadrangle's edges "
          "afterwards. Nearest, linear (8u in Q14) and cubic (four-point Lagrange); without an xy "
          "term (c00 and c10 both 0) the affine path, which also takes Catmull-Rom (6). A source 1 "
          "pixel wide or high is sampled by nearest, cubic below 4 by linear. Checks: coefficients "
          "(-8); affine: steps (-14), pointers (-8), sizes (-6), interpolation (-22), degenerate "
          "linear part (-56); bilinear: pointers (-8), sizes (-6), steps (-14), interpolation "
          "(-22); then a source ROI starting outside (29), a cut source ROI narrower or lower than "
          "2 (-57), a degenerate quadrangle (-56), no pixel covered (30). Buffer: "
          "zotiWarpBilinearGetBufferSize with direction 0.",
          row("zotiWarpBilinear", "C1R C3R C4R",
              "const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, $T* pDst, int dstStep, "
              "ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer",
              "zot::bilinear::warp_bilinear_entry<$T, $CH, $CHECKS>($args)", FWD,
              checks=BILINEAR_CHECKS)),
]

# The quadrangle bilinear warp: a source quadrangle onto a destination quadrangle.
QUAD = "geometry/bilinear/quad.h"

GROUPS += [
    group("warp.h",
          "Quadrangle bilinear warp: corner k of srcQuad onto corner k of dstQuad, both the images "
          "of the unit square under bilinear maps; every destination pixel inside dstQuad and "
          "dstRoi receives the source value at the point with the same parameters (absolute "
          "coordinates, pixel (i, j) at (i, j)). A destination rectangle listed top-left, "
          "top-right, bottom-right, bottom-left (its sides parallel to the axes within a relative "
          "1e-10), or a quadrangle within that tolerance of a rectangle listed clockwise from its "
          "bottom-left or top-right corner (x1 > x0, y0 > y3), is filled by evaluating the map "
          "from the rectangle onto srcQuad over the covered block, corner k onto corner k; "
          "zotiWarpBilinearQuadGetBufferSize takes the same test and sizes that block. Every other "
          "destination quadrangle is filled by inverting its map per pixel. When a "
          "corner of srcQuad lies outside srcRoi cut to the image, only the pixels whose source "
          "position lies in that rectangle are written. Nearest, linear (8u in Q14) and cubic "
          "(four-point Lagrange, written where the position lies within one pixel of the source "
          "image); a source 1 pixel wide or high is sampled by nearest, cubic below 4 by linear; "
          "bit 31 smooths the slanted edges (not for a rectangle, nor when srcQuad reaches "
          "outside). Checks: pointers (-8), sizes (-6), steps (-14), interpolation (-22), a "
          "degenerate, non-convex or non-finite quadrangle, srcQuad first (-58), srcRoi starting "
          "outside the image (29), a quadrangle missing its region or no pixel covered (30), a "
          "work buffer beyond 31 bits (-232). Buffer: zotiWarpBilinearQuadGetBufferSize.",
          row("zotiWarpBilinearQuad", "C1R C3R C4R",
              "const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const double srcQuad[4][2], "
              "$T* pDst, int dstStep, ImageRect dstRoi, const double dstQuad[4][2], "
              "InterpolationCode interpolation, zot8u* pBuffer",
              "zot::bilinear::warp_bilinear_quad<$T, $CH, $CHECKS>($args)", QUAD,
              checks="Pointers Size Steps Interpolation Values")),
]
