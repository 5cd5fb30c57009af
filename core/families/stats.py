"""Rows of include/zotip/stats.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

GROUPS += [
    group("stats.h",
          "The work buffer of zotiQualityIndex in bytes: with W the width rounded up to 16, 8 W + 64 "
          "for one channel (channel code 1), for three (3) or three with alpha (9) 27 W + 64 (8u), "
          "30 W + 64 (16u) or 24 W + 64 (32f). A null pointer -8, a width or height below 1 -6, a "
          "data type other than 1, 5, 13 -12, another channel code -47, a size that does not fit "
          "in 31 bits -232.",
          row("zotiQualityIndexGetBufferSize", "",
              "DataTypeCode srcType, ChannelCode channel, ImageSize roiSize, int* pBufferSize",
              "zot::stats::quality_index_buffer_size<$CHECKS>($args)", "image/stats/quality.h",
              checks="Pointers Size DataType")),
    group("stats.h",
          "The work buffer of zotiSAD: always 0 bytes. A null pointer -8, a width or height below 1 "
          "-6, a data type other than 8u, 16u, 16s, 32f -12, a channel count other than 1 or a "
          "shape other than 0x10000 -9999.",
          row("zotiSADGetBufferSize", "",
              "ImageSize srcRoiSize, ImageSize tplRoiSize, DataTypeCode dataType, int numChannels, "
              "AlgorithmWord algType, int* pBufferSize",
              "zot::stats::sad_buffer_size<$CHECKS>($args)", "image/stats/sad.h",
              checks="Pointers Size DataType Mode")),
]

# --- stats.h: extrema --------------------------------------------------------------------------
EXTREMA = "image/stats/extrema.h"
EXT_SRC = "const $T* pSrc, int srcStep, ImageSize roiSize, "


# The checks of the counts in a range: the pointers, the steps, the region, the bounds' order.
COUNT_CHECKS = "Pointers Steps Size Values"
# The checks of the norms: the pointers, the region, the steps (16u: the steps first), a row beyond
# 31 bits.
NORM_CHECKS = "Pointers Size Steps Row"
NORM_CHECKS_16U = "Pointers Steps Size Row"


def extrema_rows(stem, fn, results):
    """One row per result width: C1 one value, C3 and AC4 three, C4 four. A result is a name, or a
    (type, name) pair."""
    rows = []
    for tails, n in (("C1R", None), ("C3R AC4R", "3"), ("C4R", "4")):
        rs = [r if isinstance(r, tuple) else ("$T", r) for r in results]
        res = ", ".join(("%s* %s" % r) if n is None else ("%s %s[%s]" % (r + (n,))) for r in rs)
        rows.append(row(stem, tails, EXT_SRC + res, "zot::stats::%s<$T, $CH, $AC4, $CHECKS>($args)" % fn, EXTREMA,
                        checks="Pointers Size"))
    return rows


GROUPS += [
    group("stats.h",
          "The least (Min), the greatest (Max) or both (MinMax) value of each channel of the region, "
          "in the pixel type (AC4: the three colour channels; three elements are written). "
          "The step is not examined. 32f: Min and Max take an incoming NaN, MinMax ignores NaN "
          "values except a NaN first pixel, which gives NaN.",
          *extrema_rows("zotiMin", "min_r", ["pMin"]),
          *extrema_rows("zotiMax", "max_r", ["pMax"]),
          *extrema_rows("zotiMinMax", "minmax_r", ["pMin", "pMax"])),
    group("stats.h",
          "The least (MinIndx) or greatest (MaxIndx) value of each channel with its first position "
          "in row order: the lowest row that holds it, then the lowest column in that row (AC4: the "
          "three colour channels; three entries of each array are written). The step is not "
          "examined. 32f: +0 and -0 are one value; with NaN values the results are unspecified.",
          *extrema_rows("zotiMinIndx", "minindx_r", ["pMin", ("int", "pIndexX"), ("int", "pIndexY")]),
          *extrema_rows("zotiMaxIndx", "maxindx_r", ["pMax", ("int", "pIndexX"), ("int", "pIndexY")])),
    group("stats.h",
          "The number of pixels of each channel with lowerBound <= value <= upperBound, modulo 2^32 "
          "(C3 and AC4: three counts and three bounds of each kind; alpha is not counted). 32f: a "
          "NaN pixel never counts, a NaN lower bound excludes nothing, a NaN upper bound counts "
          "nothing. A lower bound above its upper bound is refused with -7.",
          row("zotiCountInRange", "C1R",
              EXT_SRC + "int* counts, $T lowerBound, $T upperBound",
              "zot::stats::count_r<$T, $CH, $AC4, $CHECKS>($args)", "image/stats/count.h",
              checks=COUNT_CHECKS),
          row("zotiCountInRange", "C3R AC4R",
              EXT_SRC + "int counts[3], const $T lowerBound[3], const $T upperBound[3]",
              "zot::stats::count_in_range<$T, $CH, $AC4, $CHECKS>($args)", "image/stats/count.h",
              checks=COUNT_CHECKS)),
    group("stats.h",
          "Per-pixel extrema of two images: MaxEvery gives the (first) source's element a when "
          "a > b and the other element b otherwise, MinEvery a when a < b and b otherwise; 32f "
          "equal or unordered pairs (+0 against -0, a NaN) give b. In place, b is the "
          "source-destination and is replaced. AC4 leaves alpha as it was.",
          *[row(stem, tails, args,
                "zot::stats::every_%s<zot::choice::%s, $T, $CH, $AC4, $CHECKS>($args)" % (f, low),
                "image/stats/every.h", checks="Pointers Size Steps Row")
            for stem, low in (("zotiMaxEvery", "GreaterWins"), ("zotiMinEvery", "LessWins"))
            for tails, args, f in (
                ("C1IR C3IR C4IR AC4IR",
                 "const $T* pSrc, int srcStep, $T* pSrcDst, int srcDstStep, ImageSize roiSize", "ir"),
                ("C1R", "const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, "
                 "int dstStep, ImageSize roiSize", "r"))]),
]

# --- stats.h: norms, sums and means ------------------------------------------------------------
NORM = "image/stats/norm.h"


def result_arg(tail, name="pValue", t="zot64f"):
    n = {"C1R": None, "C3R": "3", "C4R": "4", "AC4R": "3"}[tail]
    return "%s* %s" % (t, name) if n is None else "%s %s[%s]" % (t, name, n)


def norm_rows():
    rows = []
    one = "const $T* pSrc, int srcStep, ImageSize roiSize, "
    two = "const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, ImageSize roiSize, "
    for stem, src, fn in (("zotiNorm", one, "norm"), ("zotiNormDiff", two, "norm_diff"),
                          ("zotiNormRel", two, "norm_rel")):
        for m in ("Inf", "L1", "L2"):
            for tail in ("C1R", "C3R", "C4R"):
                call = "zot::stats::%s<zot::stats::Measure::%s, $T, $CH, $CHECKS>($args)" % (fn, m)
                args = src + result_arg(tail)
                for types in ("8u", "16u", "16s", "32f"):
                    rows.append(row(stem + "_" + m, tail, args + (", AccuracyHint hint" if types == "32f" and m != "Inf"
                                                                  else ""), call, NORM, types=types,
                                    checks=NORM_CHECKS_16U if types == "16u" else NORM_CHECKS))
    return rows


GROUPS += [
    group("stats.h",
          "Norms of each channel as doubles: Norm of the image, NormDiff of the difference of the first "
          "and the second image, NormRel of the difference over the norm of the second (the "
          "reference). Inf is the largest magnitude (16s: -32768 counts as 32768), L1 the sum of "
          "magnitudes, L2 the root of the sum of squares; integer sums are exact. 32f L1 and L2: hint "
          "2 sums in double precision, every other hint in single precision. NormRel: a zero "
          "reference (32f: below 2.2250738585072014e-308) gives NaN when the difference's norm is "
          "zero too and +infinity otherwise, with the warning 6; a NaN reference gives NaN. Checks: "
          "pointers (-8), size (-6), steps below 1 (-14), 16u the steps before the size.",
          *norm_rows()),
]


def sum_rows(stem, fn, name):
    rows = []
    for tail in ("C1R", "C3R", "C4R"):
        args = "const $T* pSrc, int srcStep, ImageSize roiSize, " + result_arg(tail, name)
        call = "zot::stats::%s<$T, $CH, $CHECKS>($args)" % fn
        rows.append(row(stem, tail, args, call, "image/stats/sum.h", types="8u 16u 16s", checks="Pointers Size Row"))
        rows.append(row(stem, tail, args + ", AccuracyHint hint", call, "image/stats/sum.h", types="32f",
                        checks="Pointers Size Row"))
    return rows


GROUPS += [
    group("stats.h",
          "The sum (Sum) or the mean (Mean) of each channel as doubles; integer sums are exact. 32f: "
          "hint 2 sums in double precision, every other hint in single precision except on regions "
          "at most 16 pixels wide (three channels: 13), summed in double. The mean divides the sum by "
          "the pixel count (three and four channels: multiplies by its reciprocal). The step is not "
          "examined; Mean tests its result pointer first.",
          *sum_rows("zotiSum", "sum", "pSum"),
          *sum_rows("zotiMean", "mean", "pMean")),
]

GROUPS += [
    group("stats.h",
          "The quality index of each channel of two images, Q = 4 s12 m1 m2 / ((s11 + s22)(m1^2 + "
          "m2^2)) in single precision, m the channel means, s12 the sum of the products of the "
          "deviations from the means and s11, s22 the sums of their squares (AC4: the three colour "
          "channels). A denominator below 2^-23 gives NaN (0xFFC00000) and -210, every channel "
          "written. The work buffer (size from zotiQualityIndexGetBufferSize) must not be null.",
          *[row("zotiQualityIndex", tail,
                "const $S* pSrc1, int src1Step, const $S* pSrc2, int src2Step, ImageSize roiSize, "
                + result_arg(tail, "pQualityIndex", "zot32f") + ", zot8u* pBuffer",
                "zot::stats::quality_index<$S, $CH, $AC4, $CHECKS>($args)", "image/stats/quality.h",
                checks="Pointers Size Steps Row")
            for tail in ("C1R", "C3R", "AC4R")]),
]

# --- stats.h: dot products, block extrema, moments ----------------------------------------------
DOTPROD = "image/stats/dotprod.h"
DOT_SRC = "const $S* pSrc1, int src1Step, const $S* pSrc2, int src2Step, ImageSize roiSize, "

GROUPS += [
    group("stats.h",
          "The dot product of two images per channel, as a double (C3 and AC4: three values, C4: "
          "four; AC4 leaves the fourth element as it was). 8u, 16u, 16s: exact block sums added in "
          "block order; 32-bit types: fused multiply-adds into lanes by column, combined in a fixed "
          "order; AC4: one fused multiply-add per product in row order. A step of 0 is refused "
          "with -6; a negative step walks upward.",
          row("zotiDotProd", "C1R", DOT_SRC + "$D* pDp", "zot::stats::dot_prod<$S, $CH, $AC4, $CHECKS>($args)", DOTPROD,
              checks="Pointers"),
          row("zotiDotProd", "C3R AC4R", DOT_SRC + "$D pDp[3]", "zot::stats::dot_prod<$S, $CH, $AC4, $CHECKS>($args)",
              DOTPROD, checks="Pointers"),
          row("zotiDotProd", "C4R", DOT_SRC + "$D pDp[4]", "zot::stats::dot_prod<$S, $CH, $AC4, $CHECKS>($args)", DOTPROD,
              checks="Pointers")),
]
MOMENTS = "image/stats/moments.h"

GROUPS += [
    group("stats.h",
          "Moments: the state (400 bytes at the caller's address) is sized, initialised, then filled "
          "with the ten raw moments m(p,q) = sum x^p y^q I(x,y), p + q <= 3, of each channel (C3 and "
          "AC4: three), x and y from the region's first pixel. The getters give, for one channel, "
          "the moment of order (p, q) about an origin, the central moment, their normalised forms "
          "(times m00^-((p+q)/2+1)) and the seven Hu invariants; an order pair outside the ten "
          "(a negative order or p + q > 3) is refused with -6, |m00| <= 2^-52 with -20 (the spatial "
          "moment excepted); nothing is written on failure.",
          untailed(row("zotiMomentGetStateSize", "", "AccuracyHint hint, int* pSize",
                       "zot::stats::moment_state_size<$CHECKS>($args)", MOMENTS, checks="Pointers")),
          untailed(row("zotiMomentInit", "", "MomentState* pState, AccuracyHint hint",
                       "zot::stats::moment_init<$CHECKS>($args)", MOMENTS, checks="Pointers")),
          row("zotiMoments64f", "C1R C3R AC4R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx",
              "zot::stats::moments_fill<$T, $CH, $AC4, $CHECKS>($args)", MOMENTS, checks="Pointers"),
          untailed(row("zotiGetSpatialMoment", "", "const MomentState* pState, int mOrd, int nOrd, "
                       "int nChannel, ImagePoint roiOffset, $T* pValue",
                       "zot::stats::spatial_moment<$CHECKS>($args)", MOMENTS,
                       checks="Pointers")),
          untailed(row("zotiGetCentralMoment", "", "const MomentState* pState, int mOrd, int nOrd, "
                       "int nChannel, $T* pValue", "zot::stats::central_moment<$CHECKS>($args)", MOMENTS,
                       checks="Pointers")),
          untailed(row("zotiGetNormalizedSpatialMoment", "", "const MomentState* pState, int mOrd, "
                       "int nOrd, int nChannel, ImagePoint roiOffset, $T* pValue",
                       "zot::stats::normalized_spatial_moment<$CHECKS>($args)", MOMENTS,
                       checks="Pointers")),
          untailed(row("zotiGetNormalizedCentralMoment", "", "const MomentState* pState, int mOrd, "
                       "int nOrd, int nChannel, $T* pValue",
                       "zot::stats::normalized_central_moment<$CHECKS>($args)", MOMENTS,
                       checks="Pointers")),
          untailed(row("zotiGetHuMoments", "", "const MomentState* pState, int nChannel, $T hm[7]",
                       "zot::stats::hu_moments<$CHECKS>($args)", MOMENTS,
                       checks="Pointers"))),
]

WINDOW = "image/stats/window.h"
WINDOW_ARGS = ("const $S* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, "
               "int anchor")
WINDOW_CHECKS = "Pointers MaskSize Anchor"
# axis, tails, types, checks
WINDOW_ROWS = [("Row", "C1R C3R C4R", "8u32f 16s32f", WINDOW_CHECKS),
               ("Row", "C1R C3R C4R", "16u32f", "Pointers Size MaskSize Anchor"),
               ("Column", "C1R C4R", None, WINDOW_CHECKS),
               ("Column", "C3R", "8u32f", WINDOW_CHECKS),
               ("Column", "C3R", "16u32f 16s32f", "Size " + WINDOW_CHECKS)]

GROUPS += [
    group("stats.h",
          "Window sums into 32f: SumWindowRow sums the pixels x - anchor ... x - anchor + maskSize - 1 "
          "of each row, SumWindowColumn the rows y - anchor ... y - anchor + maskSize - 1 of each "
          "column, channel by channel; each result is the exact sum rounded once to single "
          "precision. The source memory outside the region on the summed axis is read and must be "
          "valid; no step is tested. Checks: pointers (-8; the 16-bit three-channel column sums "
          "test the size, -6, first; the 16u row sums after the pointers), mask size below 1 "
          "(-33), anchor outside [0, maskSize) (-34); the other forms return 0 for an empty region.",
          *[row("zotiSumWindow" + axis, tails, WINDOW_ARGS,
                "zot::stats::sum_window_%s<$S, $CH, $CHECKS>($args)" % axis.lower(), WINDOW, types=types,
                checks=checks) for axis, tails, types, checks in WINDOW_ROWS]),
]
SAD_ARGS = ("const $S* pSrc, int srcStep, ImageSize srcRoiSize, const $S* pTpl, int tplStep, "
            "ImageSize tplRoiSize, $D* pDst, int dstStep, AlgorithmWord algType")

GROUPS += [
    group("stats.h",
          "Sum of absolute differences of the template against every position where it lies wholly "
          "inside the source (algType 0x10000, the valid shape): (srcWidth - tplWidth + 1) x "
          "(srcHeight - tplHeight + 1) results. Integer forms: the exact sum divided by "
          "2^scaleFactor, rounded to nearest with ties to even (32 or more gives 0), saturated to "
          "0x7FFFFFFF; 32f: single-precision sums in template row order. A destination sharing a "
          "byte with the source or the template is refused with -9999; a template larger than the "
          "source writes nothing. No work buffer is read (zotiSADGetBufferSize reports 0).",
          row("zotiSAD", "C1RSfs", SAD_ARGS + ", int scaleFactor", "zot::stats::sad_sfs<$S, $CHECKS>($args)",
              "image/stats/sad.h", checks="Pointers"),
          row("zotiSAD", "C1R", SAD_ARGS, "zot::stats::sad_32f<$CHECKS>($args)", "image/stats/sad.h",
              checks="Pointers")),
]

GROUPS += [
    group("stats.h",
          "Block extrema of a one-channel image: element c of row r of the minimum (maximum) array "
          "is the least (greatest) pixel of block (r, c), blocks of blockSize from the top left, the "
          "last ones partial; the image's extremes go through the non-null global pointers (also "
          "when the matching array is null). Either array may be null, not both. 32f: a running "
          "value stays only when strictly better.",
          row("zotiBlockMinMax", "C1R",
              "const $T* pSrc, int srcStep, ImageSize srcSize, $T* pDstMin, int dstMinStep, "
              "$T* pDstMax, int dstMaxStep, ImageSize blockSize, $T* pDstGlobalMin, $T* pDstGlobalMax",
              "zot::stats::block_minmax<$T, $CHECKS>($args)", "image/stats/blockminmax.h", checks="Pointers")),
]

GROUPS += [
    group("stats.h",
          "Weighted sum of nRows rows: pDst[i] = the sum of pCoeffs[r] times row r's element i, in "
          "the rows' type. One row: a coefficient of 1 copies it, 0 writes +0; two rows: "
          "fma(row1, c1, c0 * row0); three or more: fma(c2, row2, fma(c0, row0, c1 * row1)), then "
          "each further three rows fused onto the sum, the last one or two one by one; every "
          "element in the same order.",
          row("zotiDotProdCol", "L2",
              "const $T* const* ppSrcRow, const $T* pCoeffs, int nRows, $T* pDst, int len",
              "zot::stats::dot_prod_col<$T, $CHECKS>($args)", "image/stats/dotprodcol.h", checks="Pointers")),
]
