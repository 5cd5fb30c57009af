"""Rows of include/zotip/filter_fixed.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

DERIV_SIZES = "filter/deriv/sizes.cpp"
DERIV_QUERY = ("ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, "
               "int numChannels, int* pBufferSize")

GROUPS += [
    # --- filter_fixed.h, filter_general.h, stats.h, warp.h: queries --------------------------------
    group("filter_fixed.h",
          "Work-buffer sizes of the derivative filters with borders, one query per operator, each "
          "serving its 8u-to-16s (types 1, 7), 16s (7, 7) and 32f (13, 13) forms; one channel.",
          *[row("zotiFilter%sBorderGetBufferSize" % op, "", DERIV_QUERY,
                "zot::deriv::query<zot::deriv::Q::%s, $CHECKS>($args)" % kind, DERIV_SIZES,
                checks="Pointers Size MaskSize DataType Channels")
            for op, kind in (("SobelVert", "Sobel"), ("SobelHoriz", "Sobel"),
                             ("SobelNegVert", "SobelOther"), ("SobelHorizSecond", "SobelOther"),
                             ("SobelVertSecond", "SobelOther"), ("PrewittHoriz", "ThreeOnly"),
                             ("PrewittVert", "ThreeOnly"), ("ScharrHorizMask", "ThreeOnly"),
                             ("ScharrVertMask", "ThreeOnly"), ("RobertsDown", "Roberts"),
                             ("RobertsUp", "Roberts"))]),
]
# Derivative filters with borders: each name one call of a template of filter/deriv/.
DERIV_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, MaskCode mask, "
              "BorderType borderType, $T borderValue, zot8u* pBuffer")


# Their checks: the pointers, the region, whole-element steps, the mask code, the border word.
DERIV_CHECKS = "Pointers Size StepUnit MaskSize Border"


def deriv_row(stem, op3, op5, types):
    return row(stem, "C1R", DERIV_ARGS, "zot::deriv::filter<%s, %s, $CHECKS>($args)" % (op3, op5),
               "filter/deriv/deriv.h", types=types, checks=DERIV_CHECKS)


# Fixed-kernel border filters: sharpen, Laplace and high-pass, on the bordered-filter driver.
FIXED = "filter/fixed/fixed.h"
FIXED_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, MaskCode mask, "
              "BorderType borderType, %s, zot8u* pBuffer")


# Their checks: the pointers, the region, the mask code, the border word, the values of a constant
# border the call builds.
def fixed_rows(stem, op):
    return bordered_rows(stem, FIXED_ARGS, "zot::fixed", "zot::fixed::Op::%s" % op, FIXED,
                         "Pointers Size MaskSize Border BorderValue")


GROUPS += [
    group("filter_fixed.h",
          "Derivative filters with borders over 3x3 masks (Sobel also 5x5): Horiz smooths along "
          "the row and takes the row below minus the row above; Vert takes the left neighbour "
          "minus the right (Scharr: right minus left) and smooths down the column, with weights "
          "1, 1, 1 (Prewitt), 3, 10, 3 (Scharr), 1, 2, 1 (Sobel; 1, 4, 6, 4, 1 for 5x5). 16s sums "
          "are exact and saturated once; 32f is single precision. Pixels outside the region come "
          "from memory on the sides the border word flags, elsewhere from the replicate, mirror or "
          "constant kind; the work buffer's size comes from the operator's GetBufferSize. A "
          "destination equal to the source (with an equal step) is filtered in place.",
          deriv_row("zotiFilterPrewittHorizBorder", "zot::deriv::PrewittHoriz", "void", "16s 32f"),
          deriv_row("zotiFilterPrewittVertBorder", "zot::deriv::PrewittVert", "void", "16s 32f"),
          deriv_row("zotiFilterScharrHorizMaskBorder", "zot::deriv::ScharrHoriz", "void", "16s 32f"),
          deriv_row("zotiFilterScharrVertMaskBorder", "zot::deriv::ScharrVert", "void", "16s 32f"),
          *[deriv_row("zotiFilterSobel%sBorder" % op, "zot::deriv::Sobel<1>::" + op,
                      "zot::deriv::Sobel<2>::" + op, types)
            for op, types in (("Horiz", "16s 32f"), ("Vert", "16s 32f"), ("NegVert", "32f"),
                              ("HorizSecond", "32f"), ("VertSecond", "32f"))]),
    group("filter_fixed.h",
          "Roberts cross differences with borders: RobertsDown gives each pixel minus its "
          "upper-left neighbour, RobertsUp each pixel minus its upper-right neighbour (16s "
          "saturated, 32f single precision); mask 3x3 only; borders and in place as above.",
          *[row("zotiFilterRoberts%sBorder" % d, "C1R", DERIV_ARGS,
                "zot::deriv::roberts<zot::choice::%s, $CHECKS>($args)" % d, "filter/deriv/roberts.h",
                types="16s 32f", checks=DERIV_CHECKS)
            for d in ("Down", "Up")]),
]

GROUPS += [
    group("filter_fixed.h",
          "Sharpen filter, 3x3: (17 x centre - sum of the 3x3 window) / 8 channel by channel, "
          "integers rounded to nearest with ties to even and saturated, 32f times 0.125. Pixels "
          "outside the region come from memory on the sides the border word declares valid, "
          "elsewhere from a replicated or constant border (kinds 1 and 6, or 0xF0) built in the "
          "work buffer (size from the query). AC4 leaves the destination's alpha as it was.",
          *fixed_rows("zotiFilterSharpenBorder", "Sharpen")),
    group("filter_fixed.h",
          "High-pass filter: mask 33 gives 8 x centre - the eight neighbours, mask 55 24 x centre - "
          "the 24 others; integers saturated; borders as for the sharpen filter.",
          *fixed_rows("zotiFilterHipassBorder", "Hipass")),
    group("filter_fixed.h",
          "Laplace filter: mask 33 gives 8 x centre - the eight neighbours, mask 55 the 5x5 kernel "
          "with rows (-1 -3 -4 -3 -1), (-3 0 6 0 -3), (-4 6 20 6 -4), (-3 0 6 0 -3), "
          "(-1 -3 -4 -3 -1); integers saturated; borders as for the sharpen filter.",
          *fixed_rows("zotiFilterLaplaceBorder", "Laplace")),
]

# Derivative filters from 8u to 16s: the stems of the derivative filters above, the same templates
# over 8u sources; the work buffer (of the fixed size the queries give) is not used.
DERIV8_ARGS = ("const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, "
               "MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer")


def deriv8_row(stem, call):
    return row(stem, "C1R", DERIV8_ARGS, call, "filter/deriv/deriv.h" if "filter<" in call
               else "filter/deriv/roberts.h", types="8u16s", checks=DERIV_CHECKS)


GROUPS += [
    group("filter_fixed.h",
          "Derivative filters with borders from 8u to 16s: the operators, masks and border rules "
          "of the 16s forms over an 8-bit source; every sum is exact. Only the destination step "
          "is tested (odd: -108); the work buffer must not be null and is not used.",
          *[deriv8_row("zotiFilter%sBorder" % stem, "zot::deriv::filter<%s, %s, $CHECKS>($args)" % (op3, op5))
            for stem, op3, op5 in (
                ("PrewittHoriz", "zot::deriv::PrewittHoriz", "void"),
                ("PrewittVert", "zot::deriv::PrewittVert", "void"),
                ("ScharrHorizMask", "zot::deriv::ScharrHoriz", "void"),
                ("ScharrVertMask", "zot::deriv::ScharrVert", "void"),
                *[("Sobel" + op, "zot::deriv::Sobel<1>::" + op, "zot::deriv::Sobel<2>::" + op)
                  for op in ("Horiz", "Vert", "NegVert", "HorizSecond", "VertSecond")])],
          *[deriv8_row("zotiFilterRoberts%sBorder" % d, "zot::deriv::roberts<zot::choice::%s, $CHECKS>($args)" % d)
            for d in ("Down", "Up")]),
]

GROUPS += [
    group("filter_fixed.h",
          "Work-buffer sizes of the fixed-kernel border filters, for a region, a mask (33 or 55; the "
          "sharpen filter 33 only), the source and destination data types (equal: 8u, 16s or 32f) "
          "and 1, 3 or 4 channels (4 for AC4). A size that does not fit in 31 bits gives 0 and "
          "StatusSizeOverflow.",
          *[row("zotiFilter%sBorderGetBufferSize" % op, "", DERIV_QUERY,
                "zot::fixed::%s_query<$CHECKS>($args)" % op.lower(), "filter/fixed/fixed.h",
                checks=("Pointers Size MaskSize DataType Channels" if op == "Laplace"
                        else "MaskSize Pointers Size DataType Channels"))
            for op in ("Sharpen", "Hipass", "Laplace")]),
]
