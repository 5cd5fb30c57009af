"""Rows of include/zotip/resize.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# The resize core: the specification and its queries, the nearest and linear methods. The _L
# companions carry no element type: their rows cover the untyped names.
RESIZE = "geometry/resize/resize.h"

RESIZE_TILE = "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $PT dstOffset, $Z dstSize"
RESIZE_BORDER = ", BorderType border, const $T* pBorderValue"


def spec_query_rows(stem, args, fn, checks):
    """A query of the resize specification in its three forms: 8u, 16u, 16s and 32f (Short), 64f
    (Double), and the untyped _L form (Wide); checks: its argument checks, Values the
    specification's identifying value."""
    call = "zot::resize::%s<zot::resize::Form::$form, $CHECKS>($args)" % fn
    return [row(stem, "", args, call, RESIZE, types="8u 16u 16s 32f", form="Short", checks=checks),
            row(stem, "", args, call, RESIZE, types="64f", form="Double", checks=checks),
            untyped(row(stem, "", args, call, RESIZE, form="Wide", checks=checks))]


def init_rows(stem, params, fn, unit, checks, checks_l):
    """The initialisers of a resize method: the typed 32-bit forms, and the untyped _L form that
    takes the data type; params are the method's own parameters, fn the 32-bit template (the _L
    one is fn_l), checks and checks_l their argument checks."""
    tail = params + ", ResizeSpec* pSpec, zot8u* pInitBuf"
    return [row(stem, "", "ImageSize srcSize, ImageSize dstSize, " + tail, fn + "<$CHECKS>($args)",
                unit, types="8u 16u 16s 32f", checks=checks),
            untyped(row(stem, "", "ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, " +
                        tail, fn + "_l<$CHECKS>($args)", unit, checks=checks_l))]


# The tile entries' argument checks: the border word (the methods that take one), the pointers, an
# empty tile, the spec's identifying value, a negative size, steps of whole elements.
TILE_CHECKS = "Pointers Empty Values Size StepElements"


def tile_rows(stem, fn, unit, border=True, types=None):
    """The tile entries of a resize method: one, three and four channels, the 32-bit and the _L
    forms, with or without a border and its value."""
    return row(stem, "C1R C3R C4R C1R_L C3R_L C4R_L",
               RESIZE_TILE + (RESIZE_BORDER if border else "") +
               ", const ResizeSpec* pSpec, zot8u* pBuffer", fn + "<$T, $CH, $WIDE, $CHECKS>($args)",
               unit, types=types, checks=("Border " if border else "") + TILE_CHECKS)


GROUPS += [
    group("resize.h",
          "Resize specification and queries: destination position i of a filtering method maps "
          "to the source position x = (i + 0.5) srcPeriod / dstPeriod - 0.5 (the lengths reduced "
          "by their greatest common divisor, one fused multiply-subtract in double), reading the "
          "taps floor(x) and floor(x) + 1 weighted by the fraction (8u: Q14, trunc(t 16384 + "
          "1e-7)); nearest takes trunc((i + 0.5) srcLen / dstLen - 1e-10). The specification is "
          "built at the block's first 64-byte boundary (32-bit initialisers 0x4B617389, _L "
          "0x4B61738C; each form refuses the other's with -17). A tile at (x, y) reads the "
          "source from floor(x srcPeriod / dstPeriod), floor(y ...). Checks: pointers (-8), a "
          "zero length (1) before a negative one (-6), linear sources below 2 (-6), "
          "interpolation (-22, 0 gives -9999), data type (-12), _L lengths above 0x1FFFFFFF and "
          "32-bit sizes of 0x7FFFFFFF or more (-232, nothing written), channels (-53), offsets "
          "outside the destination (-11); 48 when a tile is wider or higher than the "
          "destination.",
          row("zotiResizeGetSize", "", "ImageSize srcSize, ImageSize dstSize, "
              "InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize",
              "zot::resize::get_size32<$dt, $CHECKS>($args)", RESIZE, types="8u 16u 16s 32f", dt="1",
              checks="Pointers Empty Size Interpolation"),
          row("zotiResizeGetSize", "", "ImageSize srcSize, ImageSize dstSize, "
              "InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize",
              "zot::resize::get_size32<$dt, $CHECKS>($args)", RESIZE, types="64f", dt="19",
              checks="Pointers Empty Size Interpolation"),
          untyped(row("zotiResizeGetSize", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, InterpolationCode interpolation, int antialiasing, "
                      "zot64s* pSpecSize, zot64s* pInitBufSize",
                      "zot::resize::get_size_l<$CHECKS>($args)", RESIZE,
                      checks="Pointers Empty Size Interpolation DataType")),
          row("zotiResizeNearestInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Nearest, 1, $CHECKS>($args)", RESIZE,
              types="8u 16u 16s 32f", checks="Pointers Empty Size"),
          untyped(row("zotiResizeNearestInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, ResizeSpec* pSpec",
                      "zot::resize::init_l<zot::resize::Method::Nearest, $CHECKS>($args)", RESIZE,
                      checks="Pointers Empty Size DataType Row")),
          row("zotiResizeLinearInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Linear, $dt, $CHECKS>($args)", RESIZE,
              types="8u", dt="1", checks="Pointers Empty Size Least"),
          row("zotiResizeLinearInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Linear, $dt, $CHECKS>($args)", RESIZE,
              types="16u 16s 32f", dt="5", checks="Pointers Empty Size Least"),
          row("zotiResizeLinearInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Linear, $dt, $CHECKS>($args)", RESIZE,
              types="64f", dt="19", checks="Pointers Empty Size Least"),
          untyped(row("zotiResizeLinearInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, ResizeSpec* pSpec",
                      "zot::resize::init_l<zot::resize::Method::Linear, $CHECKS>($args)", RESIZE,
                      checks="Pointers Empty Size Least DataType Row")),
          *spec_query_rows("zotiResizeGetBufferSize",
                           "const ResizeSpec* pSpec, $Z dstSize, zot32u numChannels, $I* pBufSize",
                           "buffer_size", "Pointers Empty Values Channels Size"),
          *spec_query_rows("zotiResizeGetBorderSize",
                           "const ResizeSpec* pSpec, BorderWidths* pBorderSize", "border_size",
                           "Pointers Values"),
          *spec_query_rows("zotiResizeGetSrcOffset",
                           "const ResizeSpec* pSpec, $PT dstOffset, $PT* pSrcOffset", "src_offset",
                           "Pointers Values"),
          *spec_query_rows("zotiResizeGetSrcRoi",
                           "const ResizeSpec* pSpec, $PT dstRoiOffset, $Z dstRoiSize, "
                           "$PT* pSrcRoiOffset, $Z* pSrcRoiSize", "src_roi", "Pointers Size Values")),
    group("resize.h",
          "Nearest and linear resize of one destination tile: the source pointer at the tile's "
          "source offset, the tile cut at the destination's right and bottom edges. Nearest "
          "copies the source pixel of each position's index. Linear blends two taps per axis, a "
          "row pass then a column pass (8u: Q14 weights, the row pass 64 times the value halves "
          "up, the column pass halves up; 16u, 16s, 32f: single-precision fused multiply-adds, "
          "integers converted in the current rounding mode and saturated; 64f: double). Linear "
          "borders: 0xF0, or replicate with any in-memory sides: a replicated side's edge pixels "
          "stand for the taps beyond it (8u border pixels rounded once from the Q14 sum). "
          "Checks: border (-225, first), pointers (-8), an empty tile (1), specification (-17; "
          "also a linear specification built for another element type), a negative size (-6), "
          "steps not a multiple of the element size (-14), offset (-11), an antialiasing "
          "specification (-9999), method (-17); 48 after the work when the tile is wider or "
          "higher than the destination.",
          tile_rows("zotiResizeNearest", "zot::resize::nearest", RESIZE, border=False),
          tile_rows("zotiResizeLinear", "zot::resize::linear", RESIZE)),
]
SUPER = "geometry/resize/super.h"

GROUPS += [
    group("resize.h",
          "Super-sampling resize (reduction by area averaging): along each axis, with the lengths "
          "reduced by their greatest common divisor to periods a >= b, destination position j of a "
          "period covers the source interval [j a / b, (j + 1) a / b) and reads the pixels it "
          "touches with their overlap lengths. A pixel is s times the sum over the column taps of "
          "coverage times the vertical sum over the row taps (float, in tap order, taps of "
          "coverage 0 skipped), s = (b_x / a_x) (b_y / a_y); integers rounded in the current mode "
          "and saturated. A tile reduced on neither axis is copied. Initialisers: pointer (-8), a "
          "zero length (1), a negative length or a source shorter than the destination (-6), _L: "
          "lengths above 0x1FFFFFFF (-232) before the data type (-12). Entries: the nearest "
          "entries' checks with method 8.",
          row("zotiResizeSuperInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Super, 1, $CHECKS>($args)", SUPER,
              types="8u 16u 16s 32f", checks="Pointers Empty Size Least"),
          untyped(row("zotiResizeSuperInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, ResizeSpec* pSpec",
                      "zot::resize::init_l<zot::resize::Method::Super, $CHECKS>($args)", SUPER,
                      checks="Pointers Empty Size Least Row DataType")),
          tile_rows("zotiResizeSuper", "zot::resize::super", SUPER, border=False)),
]

# The cubic resize: the two-parameter (B, C) cubic tabulated per axis and its tile entries.
CUBIC = "geometry/resize/cubic.h"

GROUPS += [
    group("resize.h",
          "Cubic resize: four taps per axis (source index - 1 .. index + 2) weighted by the "
          "two-parameter cubic in B and C at the tap distances, each weight evaluated in double "
          "and rounded to single precision; a row pass then a column pass in single precision "
          "with fused multiply-adds, integers converted in the current rounding mode and "
          "saturated, 32f stored as computed. Border: 0xF0, or replicate with any in-memory "
          "sides (a tap beyond a replicated side takes the edge pixel). Initialiser checks: "
          "pointers (-8), a zero length (1), a negative length or a source below 4 (-6), _L data "
          "type (-12) and lengths above 0x1FFFFFFF (-232). Entry checks as the linear resize's, "
          "with the cubic method required (-17).",
          *init_rows("zotiResizeCubicInit", "zot32f valueB, zot32f valueC", "zot::resize::cubic_init",
                     CUBIC, "Pointers Empty Size Least", "Pointers Empty Size Least DataType Row"),
          tile_rows("zotiResizeCubic", "zot::resize::cubic", CUBIC, types="8u 16u 16s 32f")),
]

# The antialiasing resize: kernels stretched by the reduction ratio, tabulated per axis.
ANTIALIAS = "geometry/resize/antialias.h"


def aa_init_rows(stem, params, fn, checks):
    """An initialiser of the antialiasing resize, its untyped 32-bit and _L forms (one template
    overloaded on the sizes); checks: the 32-bit form's argument checks, which the _L form follows
    with its data type and lengths."""
    r = untyped(row(stem, "", "$Z srcSize, $Z dstSize$LTYPE, " + params +
                    "ResizeSpec* pSpec, zot8u* pInitBuf",
                    "zot::resize::aa::%s<$CHECKS>($args)" % fn, ANTIALIAS))
    return [form(dict(r, columns=dict(checks=checks)), False),
            form(dict(r, columns=dict(checks=checks + " DataType Row")), True)]

GROUPS += [
    group("resize.h",
          "Antialiasing resize: per axis a triangle, (B, C) cubic or two- or three-lobe Lanczos "
          "kernel K of radius R, on a reduced axis stretched to K(a scale) with scale = dst / src "
          "and ceil(R src / dst) taps on each side (else R), each position's weights normalised "
          "by a 14-bit reciprocal estimate and one Newton-Raphson step. Every destination element "
          "by one formula: per source row of the window the column taps summed by fused "
          "multiply-adds in tap order, then the rows likewise (two taps: v0 + w1 (v1 - v0)); "
          "integers rounded in the current mode and saturated. A tap beyond a side not declared "
          "in memory takes the edge pixel (border 0xF0, or replicate with any in-memory flags). "
          "Initialisers: pointers (-8), a zero length (1), a negative one (-6), lobes other than "
          "2 or 3 (-9999), _L: data type (-12), lengths above 0x1FFFFFFF (-232). Entries: border "
          "(-225), pointers (-8), an empty tile (1), the form's identifying value (-17), a "
          "negative size (-6), steps (-14), offset (-11), a specification of another method "
          "(-9999); 48 when the tile is wider or higher than the destination.",
          *aa_init_rows("zotiResizeAntialiasingLinearInit", "", "linear_init", "Pointers Empty Size"),
          *aa_init_rows("zotiResizeAntialiasingCubicInit", "zot32f valueB, zot32f valueC, ",
                        "cubic_init", "Pointers Empty Size"),
          *aa_init_rows("zotiResizeAntialiasingLanczosInit", "zot32u numLobes, ", "lanczos_init",
                        "Pointers Empty Size Mode"),
          tile_rows("zotiResizeAntialiasing", "zot::resize::aa::resize", ANTIALIAS, types="8u 16u 16s 32f")),
]

# The Lanczos resize: two or three lobes tabulated per axis, on the cubic resize's tap driver.
LANCZOS = "geometry/resize/lanczos.h"

GROUPS += [
    group("resize.h",
          "Lanczos resize: 2L taps per axis (source index - L + 1 .. index + L, L = 2 or 3 lobes) "
          "weighted by sinc(d) sinc(d / L) at the tap distances, read from a table with linear "
          "interpolation and scaled to sum 1 in single precision; a row pass then a column pass, "
          "each the tap-order chain of single-precision fused multiply-adds, integers converted "
          "in the current rounding mode and saturated, 32f stored as computed. Border: 0xF0, or "
          "replicate with any in-memory sides. Initialiser checks: pointers (-8), a zero length "
          "(1), a negative length (-6), lobes other than 2 and 3 (-9999), _L data type (-12), a "
          "source below twice the lobes (-6), _L lengths above 0x1FFFFFFF (-232); nothing written "
          "on failure. Entry checks as the cubic resize's, with the Lanczos method required (-17).",
          *init_rows("zotiResizeLanczosInit", "zot32u numLobes", "zot::resize::lanczos_init", LANCZOS,
                     "Pointers Empty Size Mode Least", "Pointers Empty Size Mode DataType Least Row"),
          tile_rows("zotiResizeLanczos", "zot::resize::lanczos", LANCZOS, types="8u 16u 16s 32f")),
]

# The filtered resize: per-phase integer weights of two windowed sincs in a state that also holds
# the executor's work area.
FILTERED = "geometry/resize/filtered.h"

GROUPS += [
    group("resize.h",
          "Filtered resize of one-channel 8u images: per axis the lengths reduced to sR:dR by "
          "their greatest common divisor, destination phase i of each period reading 2r + 1 "
          "source pixels (r = 3 when enlarging, trunc(3 sR / dR) when reducing) with integer "
          "weights of a three-lobe sinc windowed by 0.5 + 0.5 cos(x / 3) (type 0) or of the "
          "three-lobe Lanczos kernel (type 1), stretched by the ratio when reducing, in units of "
          "512 with a sum correction (the horizontal pass of 34 common ratios in units of 256). "
          "Rows first, then columns; an axis of ratio 1:1 is not filtered; edges replicated; "
          "each sum rounded half up, shifted and clamped to 0..255. Size query: sizes (-6), type "
          "(-9999), pointer (-8), a size that does not fit 31 bits (-232). Initialiser: pointer "
          "(-8), sizes (-6), type (-9999). Executor: pointers (-8), source step (-14), source size "
          "(-6), destination step (-14), destination size (-6), state (-17), sizes other than "
          "the state's (-6).",
          row("zotiResizeFilterGetSize", "C1R", "ImageSize srcSize, ImageSize dstSize, "
              "ResizeFilterType filter, int* pSize", "zot::resize::filter_get_size<$CHECKS>($args)",
              FILTERED, types="8u", checks="Size Mode Pointers"),
          row("zotiResizeFilterInit", "C1R", "ResizeFilterState* pState, ImageSize srcSize, "
              "ImageSize dstSize, ResizeFilterType filter", "zot::resize::filter_init<$CHECKS>($args)",
              FILTERED, types="8u", checks="Pointers Size Mode"),
          row("zotiResizeFilter", "C1R", "const zot8u* pSrc, int srcStep, ImageSize srcSize, "
              "zot8u* pDst, int dstStep, ImageSize dstSize, ResizeFilterState* pState",
              "zot::resize::filter_resize<$CHECKS>($args)", FILTERED, types="8u",
              checks="Pointers Images Values")),
]

def chroma_queries(kind, unit):
    """The queries the 4:2:2 and 4:2:0 resize specifications share: the specification's size, the
    border, the source offset and the source region of a tile."""
    spec = "const ResizeYuv%sSpec* pSpec, " % kind
    fn = "zot::resize::yuv%s_%%s<$CHECKS>($args)" % kind
    return [untyped(row("zotiResizeYUV%sGetSize" % kind, "", "ImageSize srcSize, ImageSize dstSize, "
                        "InterpolationCode interpolation, int antialiasing, int* pSpecSize, "
                        "int* pInitBufSize", fn % "get_size", unit,
                        checks="Pointers Empty Size Interpolation Mode Least")),
            untyped(row("zotiResizeYUV%sGetBorderSize" % kind, "", spec + "BorderWidths* pBorderSize",
                        fn % "border_size", unit, checks="Pointers Values")),
            untyped(row("zotiResizeYUV%sGetSrcOffset" % kind, "",
                        spec + "ImagePoint dstOffset, ImagePoint* pSrcOffset", fn % "src_offset",
                        unit, checks="Pointers Values")),
            untyped(row("zotiResizeYUV%sGetSrcRoi" % kind, "",
                        spec + "ImagePoint dstOffset, ImageSize dstSize, ImagePoint* pSrcOffset, "
                        "ImageSize* pSrcSize", fn % "src_roi", unit, checks="Pointers Values"))]


# The 4:2:2 resize with a specification: nearest and linear of interleaved Y0 U Y1 V images.
YUV422 = "geometry/resize/yuv422.h"
YUV422_TILE = ("const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, "
               "ImageSize dstSize")

GROUPS += [
    group("resize.h",
          "4:2:2 resize of interleaved Y0 U Y1 V images (luma per pixel, chroma per pixel pair): "
          "per axis linear t = (i + 0.5) S / D - 0.5 (one fused multiply-add in double), floor(t) "
          "and the weight t - floor(t); nearest trunc((i + 0.5) S / D - 1e-10); chroma pair k "
          "takes the evaluation of index k in pairs. A tile at an even x, its width rounded down "
          "to even; the source pointer at the source offset. Linear: each source row filtered "
          "along the row, then the two rows blended (single-precision fused multiply-adds), "
          "rounded in the current mode and saturated; border exactly 1 (edges replicated, "
          "chroma to whole pairs) or 0xF0. Executors: an empty tile (1) and a width below 2 (-6) "
          "before the pointers (-8), specification (-17), offset (-11), odd offset (-227), "
          "border (-225), a nearest specification given to the linear executor (-17); 48 for an "
          "odd or oversized tile.",
          *chroma_queries("422", YUV422),
          untyped(row("zotiResizeYUV422LinearInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "ResizeYuv422Spec* pSpec",
                      "zot::resize::yuv422_init<zot::choice::Linear, $CHECKS>($args)", YUV422,
                      checks="Pointers Empty Size Least")),
          untyped(row("zotiResizeYUV422NearestInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "ResizeYuv422Spec* pSpec",
                      "zot::resize::yuv422_init<zot::choice::Nearest, $CHECKS>($args)", YUV422,
                      checks="Pointers Empty Size")),
          untyped(row("zotiResizeYUV422GetBufSize", "", "const ResizeYuv422Spec* pSpec, "
                      "ImageSize dstSize, int* pBufSize",
                      "zot::resize::yuv422_buf_size<$CHECKS>($args)", YUV422,
                      checks="Pointers Empty Values Size")),
          row("zotiResizeYUV422Linear", "C2R", YUV422_TILE + ", BorderType border, "
              "const zot8u* pBorderValue, const ResizeYuv422Spec* pSpec, zot8u* pBuffer",
              "zot::resize::yuv422_linear<$CHECKS>($args)", YUV422, types="8u",
              checks="Empty Size Pointers Values"),
          row("zotiResizeYUV422Nearest", "C2R", YUV422_TILE + ", const ResizeYuv422Spec* pSpec, "
              "zot8u* pBuffer", "zot::resize::yuv422_nearest<$CHECKS>($args)", YUV422, types="8u",
              checks="Empty Size Pointers Values")),
]

# The 4:2:0 resize of two-plane images (luma plane, chroma plane of U, V pairs at half size).
YUV420 = "geometry/resize/yuv420.h"
YUV420_PLANES = ("const zot8u* pSrcY, int srcYStep, const zot8u* pSrcUV, int srcUVStep, "
                 "zot8u* pDstY, int dstYStep, zot8u* pDstUV, int dstUVStep, ImagePoint dstOffset, "
                 "ImageSize dstSize")

GROUPS += [
    group("resize.h",
          "4:2:0 resize of two-plane images: a luma plane and a chroma plane of half the width and "
          "height holding U, V byte pairs, both resized with the same tables (the resize "
          "specification's layout, identifying value 0x4B61738A, built for the sizes rounded down "
          "to even), the chroma plane as two channels at half the tile's offset and size. Lanczos "
          "(two or three lobes; border exactly 1, edge samples replicated, or 0xF0) and "
          "super-sampling (area average, reduction only). Tile offsets and sizes in luma pixels, "
          "offsets even; the luma source pointer at the source-offset query's value (even), the "
          "chroma pointer at half of it. Executors: an empty tile (1) and one below 2 (-6) before "
          "the pointers (-8), specification (-17, also for the other method's), offset (-11), "
          "odd offset (-227), border (-225); 48 for an odd or oversized size. Sizes of 0x7FFFFFFF "
          "or more give -232 with nothing written.",
          *chroma_queries("420", YUV420),
          untyped(row("zotiResizeYUV420LanczosInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "int numLobes, ResizeYuv420Spec* pSpec, zot8u* pInitBuf",
                      "zot::resize::yuv420_lanczos_init<$CHECKS>($args)", YUV420,
                      checks="Pointers Empty Size Mode Least")),
          untyped(row("zotiResizeYUV420SuperInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "ResizeYuv420Spec* pSpec", "zot::resize::yuv420_super_init<$CHECKS>($args)",
                      YUV420, checks="Pointers Empty Size Least")),
          untyped(row("zotiResizeYUV420GetBufferSize", "", "const ResizeYuv420Spec* pSpec, "
                      "ImageSize dstSize, int* pBufferSize",
                      "zot::resize::yuv420_buffer_size<$CHECKS>($args)", YUV420,
                      checks="Pointers Empty Values Size")),
          row("zotiResizeYUV420Lanczos", "P2R", YUV420_PLANES + ", BorderType border, "
              "const zot8u* pBorderValue, const ResizeYuv420Spec* pSpec, zot8u* pBuffer",
              "zot::resize::yuv420_lanczos<$CHECKS>($args)", YUV420, types="8u",
              checks="Empty Size Pointers Values"),
          row("zotiResizeYUV420Super", "P2R", YUV420_PLANES + ", const ResizeYuv420Spec* pSpec, "
              "zot8u* pBuffer", "zot::resize::yuv420_super<$CHECKS>($args)", YUV420, types="8u",
              checks="Empty Size Pointers Values")),
]

# The 4:2:2 resize of a source rectangle onto a whole destination, without a specification.
YCC422 = "geometry/resize/ycc422.h"

GROUPS += [
    group("resize.h",
          "4:2:2 resize of a rectangle of an interleaved Y0 U Y1 V image onto the whole "
          "destination (luma per pixel, chroma per pixel pair), its tables rebuilt in the "
          "caller's work buffer: nearest (1), linear (2), Lagrange cubic (4), Catmull-Rom (6), "
          "three-lobe Lanczos (16). The rectangle is clipped at the right and bottom; every "
          "source position is limited to the image (chroma to the whole pairs). Nearest: "
          "trunc(S / D (i + 0.5) - 1e-10) per axis. Others: positions (i + 0.5) S / D + origin - "
          "0.5 (the x origin and the width rounded down to even), every sample filtered along "
          "its source rows, then down, in single precision, rounded in the current mode and "
          "saturated. Only 2 floor(dW / 2) columns are written. Checks: pointers (-8), a width "
          "below 2 or a height below 1 (-6), interpolation (-22), sizes beyond 31 bits (-232), "
          "a rectangle that misses the image (29); 35 after the work for an odd x, source "
          "width, clipped width or destination width. Buffer size: sizes (-6), interpolation "
          "(-22), pointer (-8), beyond 31 bits (-232); 35 for an odd x, width or destination "
          "width.",
          row("zotiResizeYCbCr422", "C2R", "const zot8u* pSrc, ImageSize srcSize, int srcStep, "
              "ImageRect srcRoi, zot8u* pDst, int dstStep, ImageSize dstSize, "
              "InterpolationCode interpolation, zot8u* pBuffer",
              "zot::resize::ycc::resize<$CHECKS>($args)", YCC422, types="8u",
              checks="Pointers Size Interpolation Row"),
          untyped(row("zotiResizeYCbCr422GetBufSize", "", "ImageRect srcRoi, ImageSize dstSize, "
                      "InterpolationCode interpolation, int* pBufSize",
                      "zot::resize::ycc::buf_size<$CHECKS>($args)", YCC422,
                      checks="Size Interpolation Pointers Row"))),
]
