"""Rows of include/zotip/filter_adaptive.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Adaptive thresholds of one-channel 8u images.
ADAPT = "filter/adaptive/adaptive.h"
ADAPT_R = "const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize"
ADAPT_IR = "zot8u* pSrcDst, int srcDstStep, ImageSize roiSize"
ADAPT_TAIL = ("zot32f delta, zot8u valGT, zot8u valLE, BorderType borderType, zot8u borderValue")
ADAPT_QUERY = "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels"
# Their checks: the pointers, the region, the mask (box), the border word; the queries and the
# initialiser the pointers, the region, the mask, the data type and the channel count.
ADAPT_BOX_CHECKS = "Pointers Size MaskSize Border"
ADAPT_GAUSS_CHECKS = "Pointers Size Border"
ADAPT_QUERY_CHECKS = "Pointers Size MaskSize DataType Channels"

GROUPS += [
    group("filter_adaptive.h",
          "Adaptive thresholds: a pixel becomes valGT when it is greater than the mean of its "
          "centred odd square window minus delta (box: the plain mean, decided exactly as "
          "m^2 s > S - ceil(m^2 delta), the product in single precision; Gauss: the separable "
          "weighted mean of the specification's taps in single precision, rows first), else valLE; "
          "a NaN delta gives valLE. Borders: replicate (1) or constant (6) with any in-memory "
          "sides, or 0xF0. delta > 255 fills with valGT, delta <= -255 with valLE, a 1x1 mask "
          "with valGT when delta > 0. C1R with the source equal to the destination and equal "
          "steps is the in-place form. Checks: pointers (-8), size (-6), mask (-33, box), border "
          "(-225), specification (-17, Gauss); a work buffer beyond 31 bits is refused (-232, "
          "the size queries write 0).",
          row("zotiThresholdAdaptiveBoxGetBufferSize", "", ADAPT_QUERY + ", int* pBufferSize",
              "zot::adapt::box_buffer_size<$CHECKS>($args)", ADAPT,
              checks=ADAPT_QUERY_CHECKS),
          row("zotiThresholdAdaptiveBox", "C1R",
              ADAPT_R + ", ImageSize maskSize, " + ADAPT_TAIL + ", zot8u* pBuffer",
              "zot::adapt::box_r<$CHECKS>($args)", ADAPT,
              checks=ADAPT_BOX_CHECKS),
          row("zotiThresholdAdaptiveBox", "C1IR",
              ADAPT_IR + ", ImageSize maskSize, " + ADAPT_TAIL + ", zot8u* pBuffer",
              "zot::adapt::box_ir<$CHECKS>($args)", ADAPT,
              checks=ADAPT_BOX_CHECKS),
          row("zotiThresholdAdaptiveGaussGetBufferSize", "",
              ADAPT_QUERY + ", int* pSpecSize, int* pBufferSize",
              "zot::adapt::gauss_buffer_size<$CHECKS>($args)", ADAPT,
              checks=ADAPT_QUERY_CHECKS),
          row("zotiThresholdAdaptiveGaussInit", "",
              ADAPT_QUERY + ", AdaptiveGaussSpec* pSpec, zot32f sigma",
              "zot::adapt::gauss_init<$CHECKS>($args)", ADAPT,
              checks=ADAPT_QUERY_CHECKS),
          row("zotiThresholdAdaptiveGauss", "C1R",
              ADAPT_R + ", " + ADAPT_TAIL + ", const AdaptiveGaussSpec* pSpec, zot8u* pBuffer",
              "zot::adapt::gauss_r<$CHECKS>($args)", ADAPT,
              checks=ADAPT_GAUSS_CHECKS),
          row("zotiThresholdAdaptiveGauss", "C1IR",
              ADAPT_IR + ", " + ADAPT_TAIL + ", const AdaptiveGaussSpec* pSpec, zot8u* pBuffer",
              "zot::adapt::gauss_ir<$CHECKS>($args)", ADAPT,
              checks=ADAPT_GAUSS_CHECKS)),
]

# Decimation and deinterlacing of one-channel 8u images.
DECIM = "filter/decimate/decimate.h"
DECIM_ARGS = ("const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, "
              "DecimationFraction fraction")
# Their checks: the pointers, the steps, the region, the fraction's code (Mode).
DECIM_CHECKS = "Pointers Steps Size Mode"

GROUPS += [
    group("filter_adaptive.h",
          "Polyphase decimation: Row reduces the width, Column the height, by the fraction of "
          "code 0 to 4 (1/2, 3/5, 2/3, 7/10, 3/4; reduced length floor(n / m) x o); each output is "
          "a weighted sum of 7 to 10 source pixels with integer taps in units of 1/256, +128, "
          "shifted right by 8 and clamped to 0 .. 255. No border: the taps read up to four pixels "
          "before the region and four past its last whole group from the caller's image. Checks: "
          "pointers (-8), steps below 1 (-14), size (-6), code (-212).",
          row("zotiDecimateFilterRow", "C1R", DECIM_ARGS, "zot::decim::decimate<zot::choice::Rows, $CHECKS>($args)", DECIM,
              checks=DECIM_CHECKS),
          row("zotiDecimateFilterColumn", "C1R", DECIM_ARGS, "zot::decim::decimate<zot::choice::Columns, $CHECKS>($args)",
              DECIM, checks=DECIM_CHECKS)),
    group("filter_adaptive.h",
          "Deinterlacing: even rows are copied; odd row y becomes (7 (a + b) + R(y - 3) + R(y + 3) "
          "+ d + 8) >> 4 with a, b the rows above and below and d = 8 R(y) - 4 R(y - 2) - "
          "4 R(y + 2), limited to [min(a, b), max(a, b)] where |d| < threshold, then clamped to "
          "0 .. 255; rows outside the frame are the nearest rows of the same parity. Checks: "
          "pointers (-8), width below 1 or height odd or below 8 (-6). Source and destination must "
          "not overlap.",
          row("zotiDeinterlaceFilterCAVT", "C1R",
              "const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, zot16u threshold, ImageSize roiSize",
              "zot::decim::deinterlace<$CHECKS>($args)", DECIM, checks="Pointers Width")),
]

# Wiener filter: adaptive noise reduction from local means and variances.
WIENER = "filter/wiener/wiener.h"

GROUPS += [
    group("filter_adaptive.h",
          "Wiener filter: each element becomes M + ((V - nu) / V) (s - M), M the mean of its "
          "channel over the mask window (columns x - (maskWidth - 1 - anchor.x) .. x + anchor.x, "
          "rows likewise, read from the caller's image around the region), V = max(Q - S^2 / N, "
          "nu) with S and Q the window's sum and sum of squares (exact 64-bit for 8u and 16s, "
          "double for 32f), all in double; 8u and 16s round in the current mode and saturate. The "
          "noise is a fraction of the squared range (65025, 4294836224, or for 32f the squared "
          "extent of the values read), nu = range x N x noise; a level below 2^-23 asks for an "
          "estimate from the image, written back; a nu below 2^-23 copies the source. AC4 keeps "
          "the destination's alpha. Checks: pointers (-8), size (-6), mask side below 2 (-33), "
          "anchor (-34), steps (-14), a noise outside [0, 1) or NaN (-125), C3R: an aligned "
          "buffer address of 0 (-9), sizes beyond 31 bits (-232). The buffer size is "
          "16 x ((V + 6) rounded down to 4) + 15, V = width + maskWidth for one channel, else "
          "width x channels; above 31 bits the query writes 0 and returns -232.",
          row("zotiFilterWiener", "C1R C3R C4R AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer",
              "zot::wiener::filter<$T, $CH, $AC4, $CHECKS>($args)", WIENER, types="8u 16s 32f",
              checks="Pointers Size MaskSize Anchor Steps Values"),
          row("zotiFilterWienerGetBufferSize", "",
              "ImageSize dstRoiSize, ImageSize maskSize, int channels, int* pBufferSize",
              "zot::wiener::buffer_size<$CHECKS>($args)", WIENER,
              checks="Pointers Size Channels MaskSize")),
]

# The bilateral filter: a specification with the weight tables, then the region on the bordered
# driver.
BILAT = "filter/bilateral/bilateral.h"
BILAT_QUERY = ("int filterKind, $Z roiSize, int radius, DataTypeCode dataType, int numChannels, "
               "int distMethod")
BILAT_QUERY_CHECKS = "Pointers Size MaskSize Mode DataType Channels"

GROUPS += [
    group("filter_adaptive.h",
          "Bilateral filter: each output is the weighted mean of the source pixels in the disc "
          "dx^2 + dy^2 <= r^2, a neighbour's weight its space weight exp(-(dx^2 + dy^2) / "
          "(2 posSquareSigma)) times its value weight exp(-d^2 / (2 valSquareSigma)), d the value "
          "difference (three channels: the sum of the absolute channel differences); an exponent "
          "at or below -25 gives 0, and the 8u value table is 0 from its first entry below 1e-10. "
          "The centre weighs 1; a quotient that is not finite gives the centre. Every pixel is "
          "computed by one formula of its (type, channels, radius class) in single precision; 8u "
          "results are converted in the current rounding mode. Filter kind 100, distance method "
          "2, radius >= 1; 8u or 32f, one or three channels; the _L forms take and build the "
          "64-bit specification. Borders: replicate (1), mirror (3) or constant (6) with any "
          "in-memory sides, or 0xF0; a null border value reads as zeros. The destination must not "
          "overlap the source. Checks: pointers (-8), size (-6), radius (-33), kind or method "
          "(-9999), data type (-12), channels (-53); the filters: pointers (-8), size (-6), "
          "border (-225), specification (-17, also for the other argument list's form); sizes "
          "beyond 31 bits are refused (-232, the queries write 0).",
          row("zotiFilterBilateralBorderGetBufferSize", "",
              BILAT_QUERY + ", $I* pSpecSize, $I* pBufferSize", "zot::bilat::buffer_size<$CHECKS>($args)",
              BILAT, checks=BILAT_QUERY_CHECKS),
          row("zotiFilterBilateralBorderInit", "",
              BILAT_QUERY + ", zot32f valSquareSigma, zot32f posSquareSigma, BilateralSpec* pSpec",
              "zot::bilat::init<$CHECKS>($args)", BILAT,
              checks=BILAT_QUERY_CHECKS + " Row"),
          row("zotiFilterBilateralBorder", "C1R C1R_L C3R C3R_L",
              "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $Z roiSize, BorderType borderType, "
              "const $T* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer",
              "zot::bilat::filter<$T, $CH, $CHECKS>($args)", BILAT,
              checks="Pointers Size Border Values")),
]
