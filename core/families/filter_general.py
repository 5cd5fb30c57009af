"""Rows of include/zotip/filter_general.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

GROUPS += [
    group("filter_general.h",
          "The bytes of the specification (pSpecSize) and of the work buffer (pBufferSize) for a "
          "kernel, a destination region, a data type (8u, 16u, 16s, 32f), a tap type (16s: integer "
          "taps with a divisor; 32f: float taps) and 1 to 4 channels. A size that does not fit in "
          "31 bits is refused with -232 (the buffer size is then 0).",
          row("zotiFilterBorderGetSize", "",
              "ImageSize kernelSize, ImageSize dstRoiSize, DataTypeCode dataType, "
              "DataTypeCode kernelType, int numChannels, int* pSpecSize, int* pBufferSize",
              "zot::fgen::get_size<$CHECKS>($args)", "filter/general/spec.h",
              checks="Size DataType ChannelCode Pointers")),
    group("filter_general.h",
          "HintPrecise asks integer-tap specifications of 8u and one-channel 16s data for the exact "
          "path (every integer path is exact, so results do not change); every other hint clears "
          "the request. offset is added to every result after division and rounding (8u and 16u "
          "specifications only; an offset other than 0 for 16s or 32f data is refused with -9999).",
          row("zotiFilterBorderSetMode", "", "AccuracyHint hint, int offset, FilterBorderSpec* pSpec",
              "zot::fgen::set_mode<$CHECKS>($args)", "filter/general/spec.h", checks="Spec Values")),
]

# The general filter: a caller's kernel prepared once into a specification, then applied with
# borders by the bordered-filter driver; the unbordered 64f filter convolves.
FGEN = "filter/general/general.cpp"
FGEN_SPEC = "filter/general/spec.h"

GROUPS += [
    group("filter_general.h",
          "Builds the specification from kw x kh row-major 16-bit taps and a divisor (not 0; a "
          "negative one divides exactly with its sign) for 8u, 16u or 16s data, or from 32-bit "
          "float taps for 8u, 16u, 16s or 32f data. 16u data, and 16s data with three or four "
          "channels or a kernel of one row, one column or a width below 3, get float taps (each "
          "tap over the divisor). round: a RoundMode (0 toward zero, 1 to nearest with ties to "
          "even, 2 ties away from zero), optionally with 0x10 (warning 52 where it does not apply).",
          untailed(row("zotiFilterBorderInit", "-",
                        "const zot16s* pKernel, ImageSize kernelSize, int divisor, DataTypeCode dataType, "
                        "int numChannels, RoundMode roundMode, FilterBorderSpec* pSpec",
                        "zot::fgen::init_16s<$CHECKS>($args)", FGEN_SPEC, types="16s",
                        checks="Pointers Size DataType ChannelCode Mode Divisor Row")),
          untailed(row("zotiFilterBorderInit", "-",
                       "const zot32f* pKernel, ImageSize kernelSize, DataTypeCode dataType, "
                       "int numChannels, RoundMode roundMode, FilterBorderSpec* pSpec",
                       "zot::fgen::init_32f<$CHECKS>($args)", FGEN_SPEC, types="32f",
                       checks="Pointers Size DataType ChannelCode Mode Row"))),
    group("filter_general.h",
          "The general filter: every destination pixel is the sum of the specification's taps "
          "times the window around it (a correlation: tap (r, j) of the caller's kernel meets the "
          "pixel j - (kw - 1) / 2 columns right and r - (kh - 1) / 2 rows below), over the divisor, "
          "rounded by the specification's RoundMode, plus its offset, saturated (32f: the float "
          "sum). Pixels outside the region come from memory on the sides the border word declares "
          "valid, elsewhere from a replicated, mirrored or constant border (one value a channel) "
          "built in the work buffer. -17: a specification of another data type or channel count; "
          "-14: a step shorter than a row.",
          row("zotiFilterBorder", "C1R C3R C4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "BorderType border, const $T* borderValue, const FilterBorderSpec* pSpec, zot8u* pBuffer",
              "zot::fgen::filter_border<$T, $CH, $CHECKS>($args)", FGEN,
              checks="Pointers BorderValue Values Size")),
    group("filter_general.h",
          "The unbordered 64f filter, a convolution: dst(x, y) is the sum of kernel (i, j) times "
          "src(x + anchor.x - i, y + anchor.y - j), in double precision with fused multiply-adds; "
          "every source pixel it reaches must lie in memory. The work buffer holds "
          "zotiFilterGetBufSize_64f_C1R bytes.",
          row("zotiFilter", "C1R",
              "const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, "
              "const zot64f* pKernel, ImageSize kernelSize, ImagePoint anchor, zot8u* pBuffer",
              "zot::fgen::filter_64f<$CHECKS>($args)", FGEN, checks="Pointers Size"),
          row("zotiFilterGetBufSize", "C1R", "ImageSize kernelSize, int dstRoiWidth, int* pSize",
              "zot::fgen::filter_64f_buffer<$CHECKS>($args)", FGEN, checks="Pointers Size")),
]
