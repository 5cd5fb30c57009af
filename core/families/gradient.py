"""Rows of include/zotip/gradient.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Gradient vectors and the Sobel magnitude filter: each name one call of a template of
# filter/gradient/gradient.h.
GRAD = "filter/gradient/gradient.h"
GRAD_ARGS = ("const $S* pSrc, int srcStep, $D* pGx, int gxStep, $D* pGy, int gyStep, $D* pMag, "
             "int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, "
             "NormType normType, BorderType borderType, %s, zot8u* pBuffer")
# The border word, the source, its step, the work buffer, each output given (its step, then the
# magnitude's norm), the region (the three-channel forms: then their border values), the mask;
# the work size follows.
GRAD_CHECKS = "Border Pointers Steps StepUnit Buffer Outputs Size MaskSize"
GRAD_CHECKS_C3 = "Border Pointers Steps StepUnit Buffer Outputs Size BorderValue MaskSize"

GROUPS += [
    group("gradient.h",
          "Gradient vectors of one-channel images (C3C1R: of the channel whose squared magnitude "
          "is strictly greatest, the first on ties; the border values one per channel, never "
          "null): gx and gy under the Prewitt or Scharr 3x3 "
          "masks or the Sobel 3x3 or 5x5 masks (gy the lower rows minus the upper rows; gx the "
          "left columns minus the right ones, Scharr the right column minus the left one), the "
          "magnitude |gx| + |gy| (norm 2) or sqrt(gx^2 + gy^2) (norm 4) and the angle atan2(gy, "
          "gx) in radians; any output may be null and is then not computed. 8u sources give exact "
          "16s components, 16-bit sources exact float ones, 32f sources single precision. The "
          "border word (replicate, mirror or constant with any sides in memory, or 0xF0) is "
          "checked first, then the pointers and steps; the work buffer's size comes from "
          "zotiGradientVectorGetBufferSize.",
          *[row("zotiGradientVector" + f, "C1R", GRAD_ARGS % "$S borderValue",
                "zot::grad::vector_c1<zot::grad::Family::%s, $S, $CHECKS>($args)" % f, GRAD,
                checks=GRAD_CHECKS)
            for f in ("Prewitt", "Scharr", "Sobel")],
          *[row("zotiGradientVector" + f, "C3C1R", GRAD_ARGS % "const $S borderValue[3]",
                "zot::grad::vector_c3<zot::grad::Family::%s, $S, $CHECKS>($args)" % f, GRAD,
                checks=GRAD_CHECKS_C3)
            for f in ("Prewitt", "Scharr", "Sobel")],
          row("zotiGradientVectorGetBufferSize", "",
              "ImageSize roiSize, MaskCode mask, DataTypeCode dataType, int numChannels, int* pBufferSize",
              "zot::grad::vector_buffer_size<$CHECKS>($args)", GRAD,
              checks="Pointers Size MaskSize DataType Channels")),
    group("gradient.h",
          "Sobel gradient magnitude (norm 2 or 4) of one-channel images, mask 3x3 or 5x5, borders "
          "replicate or constant with any sides in memory, or 0xF0.",
          row("zotiFilterSobel", "C1R",
              "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask, "
              "NormType normType, BorderType borderType, $S borderValue, zot8u* pBuffer",
              "zot::grad::sobel_filter<$S, $D, $CHECKS>($args)", GRAD,
              checks="Pointers Size StepUnit MaskSize Mode Border Steps"),
          row("zotiFilterSobelGetBufferSize", "",
              "ImageSize dstRoiSize, MaskCode mask, NormType normType, DataTypeCode srcDataType, "
              "DataTypeCode dstDataType, int numChannels, int* pBufferSize",
              "zot::grad::sobel_buffer_size<$CHECKS>($args)", GRAD,
              checks="MaskSize Mode DataType Channels Pointers Size")),
]

# Local binary patterns and their horizontal correlation: each name one call of a template of
# filter/lbp/lbp.h.
LBP = "filter/lbp/lbp.h"
LBP_ARGS = ("const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize dstRoiSize, int mode, "
            "BorderType borderType")

GROUPS += [
    group("gradient.h",
          "Local binary patterns: each pixel's code has one bit per neighbour of its 3x3 window "
          "(eight neighbours) or 5x5 window (eight, or sixteen for 16u codes), set when the "
          "neighbour is greater than or equal to the centre (a NaN sets none); the mode's low two "
          "bits order the bits. Neighbours beyond a side not flagged in memory repeat the region's "
          "edge row or column; the border kind is ignored. Checks: pointers (-8), size (-6).",
          row("zotiLBPImageMode3x3", "C1R", LBP_ARGS, "zot::lbp::image<zot::lbp::Eight3, $CHECKS>($args)",
              LBP, checks="Pointers Size"),
          row("zotiLBPImageMode5x5", "C1R", LBP_ARGS, "zot::lbp::image<zot::lbp::Eight5, $CHECKS>($args)",
              LBP, types="8u 32f8u", checks="Pointers Size"),
          row("zotiLBPImageMode5x5", "C1R", LBP_ARGS, "zot::lbp::image<zot::lbp::Sixteen5, $CHECKS>($args)",
              LBP, types="8u16u 32f16u", checks="Pointers Size"),
          row("zotiLBPImageHorizCorr", "C1R",
              "const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, int dstStep, "
              "ImageSize dstRoiSize, int horShift, BorderType borderType",
              "zot::lbp::horiz_corr<$T, $CHECKS>($args)", LBP, checks="Pointers Size")),
]

# Histograms of oriented gradients: each name one call of a template of filter/hog/hog.h.
HOG = "filter/hog/hog.h"
HOG_ARGS = ("const $S* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, "
            "int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, %s, "
            "zot8u* pBuffer")
# The pointers, the specification's contents (Values), the step; the checks that read its window
# and those after them stay in the entry.
HOG_CHECKS = "Pointers Values Steps StepUnit"

GROUPS += [
    group("gradient.h",
          "Histograms of oriented gradients. zotiHOGGetSize validates a HogConfig (-8 for a null "
          "result, then a null configuration; -9999 for the cell side, block side, block step "
          "(also when not positive), bin count, sigma and clipping level, in this order, NaN "
          "refused; -6 for a window off the block grid; -232 when a descriptor would not fit in "
          "31 bits, writing 0) and reports 16 blockSide^2 + 72 bytes; zotiHOGInit builds the "
          "specification at the block's start. The buffer query reports 12 width height bytes "
          "(-232 and 0 beyond 31 bits), the descriptor query 4 bytes a value. zotiHOG trims the "
          "region to the block grid, forms centred differences (right minus left, lower minus "
          "upper; C3R: the channel of strictly greatest squared magnitude, the first on ties), "
          "a rational-arctangent orientation over a half turn shared linearly between the two "
          "nearest bins (a NaN orientation votes 0 into bins 0 and 1), spreads each share over "
          "the cells by the block weights, normalises each block by L2, clips and normalises "
          "again, and writes one descriptor for each position whose window lies in the trimmed "
          "region, packed; other positions are skipped. Borders replicate, mirror or constant "
          "with any sides in memory, or 0xF0. Checks: pointers (-8), specification (-17), step "
          "(-14, -108), size (-6), positions (-5, then -8 for a null array of several), border "
          "(-225), a work buffer beyond 31 bits (-232).",
          row("zotiHOGGetSize", "", "const HogConfig* pConfig, int* pHOGSpecSize",
              "zot::hog::get_size<$CHECKS>($args)", HOG, checks="Pointers"),
          row("zotiHOGInit", "", "const HogConfig* pConfig, HogSpec* pHOGSpec",
              "zot::hog::init<$CHECKS>($args)", HOG, checks="Pointers"),
          row("zotiHOGGetBufferSize", "", "const HogSpec* pHOGSpec, ImageSize roiSize, int* pBufferSize",
              "zot::hog::buffer_size<$CHECKS>($args)", HOG,
              checks="Pointers Values"),
          row("zotiHOGGetDescriptorSize", "", "const HogSpec* pHOGSpec, int* pWinDescriptorSize",
              "zot::hog::descriptor_size<$CHECKS>($args)", HOG,
              checks="Pointers Values"),
          row("zotiHOG", "C1R", HOG_ARGS % "$S borderValue", "zot::hog::hog_c1<$S, $CHECKS>($args)", HOG,
              checks=HOG_CHECKS),
          row("zotiHOG", "C3R", HOG_ARGS % "const $S borderValue[3]", "zot::hog::hog_c3<$S, $CHECKS>($args)",
              HOG, checks=HOG_CHECKS)),
]
