"""Rows of include/zotip/filter_rank.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# 3x3 dilation and erosion of 64f images, the window read from memory around the region.
MORPH = "filter/morph/morph.h"

GROUPS += [
    group("filter_rank.h",
          "3x3 dilation (maximum) and erosion (minimum) of 64f images without a border: the row "
          "above and below and the column left and right of the region are read from memory. "
          "Equal or unordered operands give the later one, in the order "
          "M(row below, M(row, row above)) of M(M(left, centre), right).",
          row("zotiDilate3x3", "C1R", COPY.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::morph::morph3x3<zot::choice::Max, $CHECKS>($args)", MORPH, checks="Pointers Steps Size"),
          row("zotiErode3x3", "C1R", COPY.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::morph::morph3x3<zot::choice::Min, $CHECKS>($args)", MORPH, checks="Pointers Steps Size")),
]

# Maximum and minimum filters with border, on the bordered-filter driver.
RANK = "filter/rank/rank.h"
RANK_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, "
             "BorderType borderType, %s, zot8u* pBuffer")


# Their checks: the pointers, the region, the mask, the border word, the values of a constant border.
def rank_rows(stem, mx):
    return bordered_rows(stem, RANK_ARGS, "zot::rank", mx, RANK, "Pointers Size MaskSize Border BorderValue")


GROUPS += [
    group("filter_rank.h",
          "Maximum filter with border: each pixel becomes, channel by channel, the maximum of the "
          "maskSize window whose anchor is ((width - 1) / 2, (height - 1) / 2). Pixels outside the "
          "region come from memory on the sides the border word declares valid, elsewhere from a "
          "replicated, mirrored or constant border (kinds 1, 3, 6, or 0xF0) built in the work "
          "buffer (size from zotiFilterMaxBorderGetBufferSize). 32f: r > e ? r : e from the "
          "window's first pixel, left to right, then the rows from the top. A 1x1 mask copies. "
          "AC4 leaves the destination's alpha as it was.",
          *rank_rows("zotiFilterMaxBorder", "zot::choice::Max")),
    group("filter_rank.h",
          "Minimum filter with border: as the maximum filter with the minimum (32f: r < e ? r : e); "
          "zotiFilterMinBorderGetBufferSize gives the same size.",
          *rank_rows("zotiFilterMinBorder", "zot::choice::Min")),
]

# Median filters with borders: every name one call of a template of filter/median/median.h.
MEDIAN = "filter/median/median.h"
# Their checks: the pointers, the region, whole-element steps (one channel of 16u, 16s, 32f), an odd
# mask, the border word, the values of a constant border (three and four channels).
MEDIAN_CHECKS = "Pointers Size MaskSize Border"
MEDIAN_CHECKS_WIDE = "Pointers Size StepUnit MaskSize Border"
MEDIAN_CHECKS_CN = "Pointers Size MaskSize Border BorderValue"

GROUPS += [
    group("filter_rank.h",
          "Median filters with borders: each pixel becomes the ((N >> 1) + 1)-th smallest of the N "
          "values of the odd mw x mh window centred on it (16s by signed value; 32f by the order "
          "of its bits: -NaN < -inf < -0 < +0 < +inf < +NaN). Pixels outside the region come from "
          "memory on the sides the border word flags (a mask one pixel wide or high needs none on "
          "the other axis), elsewhere from the replicate (1) or constant (6) kind; 0xF0 reads every "
          "side from memory. A destination equal to the source (with an equal step) is filtered "
          "in place. zotiFilterMedianBorderGetBufferSize gives the work buffer's bytes (-232 and 0 "
          "written when they do not fit in 31 bits).",
          row("zotiFilterMedianBorderGetBufferSize", "",
              "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, "
              "int* pBufferSize", "zot::median::buffer_size<$CHECKS>($args)", MEDIAN,
              checks="Pointers Size MaskSize Channels DataType"),
          *[row("zotiFilterMedianBorder", "C1R",
                "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
                "ImageSize maskSize, BorderType borderType, $T borderValue, zot8u* pBuffer",
                "zot::median::border_c1<$T, $CHECKS>($args)", MEDIAN, types=types, checks=checks)
            for types, checks in (("8u", MEDIAN_CHECKS), ("16u 16s 32f", MEDIAN_CHECKS_WIDE))]),
    group("filter_rank.h",
          "Median filters with borders of three and four channels, each channel apart (AC4: the "
          "three colour channels, alpha never written); border kinds, in-memory sides and masks as "
          "for one channel, one border value a channel (three for AC4). Equal source and "
          "destination pointers are not an in-place request; no step is tested.",
          row("zotiFilterMedianBorder", "C3R C4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, BorderType borderType, const $T borderValue[$CH], zot8u* pBuffer",
              "zot::median::border_cn<$T, $CH, $AC4, $CHECKS>($args)", MEDIAN, types="8u 16u 16s",
              checks=MEDIAN_CHECKS_CN),
          row("zotiFilterMedianBorder", "AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, BorderType borderType, const $T borderValue[3], zot8u* pBuffer",
              "zot::median::border_cn<$T, $CH, $AC4, $CHECKS>($args)", MEDIAN, types="8u 16u 16s",
              checks=MEDIAN_CHECKS_CN)),
]

# Medians without a border: every name one call of a template of filter/median/unbordered.h.
MEDIAN_U = "filter/median/unbordered.h"

GROUPS += [
    group("filter_rank.h",
          "Medians without a border (the neighbours around the region are read from memory): the "
          "cross of a 3x3 or 5x5 square (its centre row and column, 5 or 9 values) per channel, "
          "AC4 leaving alpha; the 3x3 median whose centre counts weight times (an even weight is "
          "lowered by one and warned with 39; 9 or more copies the source); the median of three "
          "8u planes. Checks: pointers (-8), the size (-6), steps below 1 (-14; not for the planes), "
          "then the mask code (-33) or the weight (-211 when <= 0).",
          row("zotiFilterMedianCross", "C1R C3R AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask",
              "zot::median::cross<$T, $CH, $AC4, $CHECKS>($args)", MEDIAN_U, types="8u 16u 16s",
              checks="Pointers Size Steps MaskSize"),
          row("zotiFilterMedianWeightedCenter3x3", "C1R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, int weight",
              "zot::median::weighted_center<$CHECKS>($args)", MEDIAN_U, types="8u",
              checks="Pointers Size Steps Values"),
          row("zotiMedian", "P3C1R",
              "const $T* const pSrc[3], int srcStep, $T* pDst, int dstStep, ImageSize roiSize",
              "zot::median::three_planes<$CHECKS>($args)", MEDIAN_U, types="8u",
              checks="Pointers Size Buffer")),
]

# Colour medians and the 32f multi-channel and 64f medians without a border: every name one
# call of a template of filter/median/color.h or filter/median/float_multi.h.
MEDIAN_C = "filter/median/color.h"
MEDIAN_F = "filter/median/float_multi.h"
MEDIAN_F_CHECKS = "Pointers Size Steps MaskSize Anchor"

GROUPS += [
    group("filter_rank.h",
          "Colour (vector) medians without a border: each pixel takes the colour of the pixel of "
          "its 3x3 (mask 33) or 5x5 (mask 55) window whose sum of distances to the other window "
          "pixels is least (distance: the sum of the absolute differences of the three colour "
          "channels; 32f sums in single precision per pixel in window order; the first least sum "
          "in row-major order wins, a NaN sum never does). AC4 neither reads nor writes alpha. "
          "Checks: pointers (-8), the size (-6), steps below 1 (-14), the mask code (-33).",
          row("zotiFilterMedianColor", "C3R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask",
              "zot::median::colour<$T, 3, $CHECKS>($args)", MEDIAN_C, types="8u 16s 32f",
              checks="Pointers Size Steps MaskSize"),
          row("zotiFilterMedianColor", "AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask",
              "zot::median::colour<$T, 4, $CHECKS>($args)", MEDIAN_C, types="8u 16s 32f",
              checks="Pointers Size Steps MaskSize")),
    group("filter_rank.h",
          "Medians without a border of 32f three- and four-channel images (C4: all four channels) "
          "and of 64f images: each element becomes the ((N >> 1) + 1)-th smallest of its channel's "
          "N values over the odd mw x mh window whose cell (anchor.x, anchor.y) lies on it, read "
          "from the memory around the region, floats by the order of their bits (-NaN < -inf < -0 "
          "< +0 < +inf < +NaN); rows are addressed by the step rounded down to whole elements. "
          "Checks: pointers (-8; 64f also the buffer), the size (-6), steps below 1 (-14), the "
          "mask (-33), the anchor (-34); 32f then a source step shorter than the window row (-14) "
          "and, for masks other than 1x1, 3x3, 5x5 and the lines of 3 and 5, a null buffer (-8). "
          "zotiFilterMedianGetBufferSize gives 4 x mw x mh (32f) or (136 x mw x mh + 208) rounded "
          "down to 16 (64f) bytes for 1, 3 or 4 channels (-232 and 0 written when they do not fit "
          "in 31 bits).",
          row("zotiFilterMedian", "C3R C4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, ImagePoint anchor, zot8u* pBuffer",
              "zot::median::float_median<$T, $CH, $CHECKS>($args)", MEDIAN_F, types="32f",
              checks=MEDIAN_F_CHECKS),
          row("zotiFilterMedian", "C1R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, ImagePoint anchor, zot8u* pBuffer",
              "zot::median::float_median<$T, 1, $CHECKS>($args)", MEDIAN_F, types="64f",
              checks=MEDIAN_F_CHECKS),
          row("zotiFilterMedianGetBufferSize", "",
              "ImageSize dstRoiSize, ImageSize maskSize, unsigned int numChannels, int* pBufferSize",
              "zot::median::float_buffer_size<$T, $CHECKS>($args)", MEDIAN_F, types="32f 64f",
              checks="Pointers Size MaskSize Channels")),
]

GROUPS += [
    group("filter_rank.h",
          "Work-buffer size of the maximum and minimum filters with border (the two queries give "
          "the same size), for a region, a mask, a data type (8u, 16u, 16s, 32f) and 1, 3 or 4 "
          "channels (4 for AC4). A size that does not fit in 31 bits gives 0 and "
          "StatusSizeOverflow.",
          *[row("zotiFilter%sBorderGetBufferSize" % op, "",
                "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, "
                "int* pBufferSize", "zot::rank::query<$CHECKS>($args)", RANK,
                checks="Pointers Size MaskSize Channels DataType") for op in ("Max", "Min")]),
]
