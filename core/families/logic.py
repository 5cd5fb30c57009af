"""Rows of include/zotip/logic.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Bitwise logic and shifts: two images, an image and a constant (shifts: unsigned counts), the
# complement; out of place and in place, 32-bit sizes only.
BITWISE = "image/logic/bitwise.cpp"
SHIFT = "image/logic/shift.cpp"
LOGIC_C_R = "const $T* pSrc, int srcStep, %s, $T* pDst, int dstStep, ImageSize roiSize"
LOGIC_C_IR = "%s, $T* pSrcDst, int srcDstStep, ImageSize roiSize"
LOGIC_VALUES = (("C1", "%s value", "&value"), ("C3 C4", "const %s value[$CH]", "value"),
                ("AC4", "const %s value[3]", "value"))


# The checks of the bitwise and shift families: pointers, the steps, the size, a row beyond 31
# bits.
LOGIC_CHECKS = "Pointers Steps Size Row"


def logic_two_rows(stem, op):
    call = "zot::logic::%s<zot::logic::Bit::" + op + ", $T, $CH, $AC4, $CHECKS>($args)"
    return [row(stem, "C1R C3R C4R AC4R", TWO_R.replace("$I", "int").replace("$Z", "ImageSize"),
                call % "binary", BITWISE, checks=LOGIC_CHECKS),
            row(stem, "C1IR C3IR C4IR AC4IR", TWO_IR.replace("$I", "int").replace("$Z", "ImageSize"),
                call % "binary_i", BITWISE, checks=LOGIC_CHECKS)]


def logic_const_rows(stem, tpl, unit, value_type):
    """The constant forms of one operation: one-channel forms take the value by value, the others
    a pointer to one value per colour channel."""
    rows = []
    for layouts, value, ptr in LOGIC_VALUES:
        v = value % value_type
        rows.append(row(stem, " ".join(l + "R" for l in layouts.split()), LOGIC_C_R % v,
                        "zot::logic::%s_r%s(pSrc, srcStep, %s, pDst, dstStep, roiSize)" % (tpl[0], tpl[1], ptr),
                        unit, checks=LOGIC_CHECKS))
        rows.append(row(stem, " ".join(l + "IR" for l in layouts.split()), LOGIC_C_IR % v,
                        "zot::logic::%s_ir%s(%s, pSrcDst, srcDstStep, roiSize)" % (tpl[0], tpl[1], ptr),
                        unit, checks=LOGIC_CHECKS))
    return rows


def bitc_rows(stem, op):
    return logic_const_rows(stem, ("constant", "<zot::logic::Bit::%s, $T, $CH, $AC4, $CHECKS>" % op),
                            BITWISE, "$T")


def shift_rows(stem, d):
    return logic_const_rows(stem, ("shift", "<zot::logic::Dir::%s, $T, $CH, $AC4, $CHECKS>" % d),
                            SHIFT, "zot32u")


# Comparisons into a one-channel 8u mask: two images, or an image and one constant per channel
# (C1 by value, C3 and C4 an array of 3 or 4, AC4 of 3), by an operation code or within a
# tolerance.
CMP_UNIT = "image/compare/compare.h"
CMP_TWO = ("const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, zot8u* pDst, int dstStep, "
           "ImageSize roiSize")
CMP_ONE = "const $T* pSrc, int srcStep, %s, zot8u* pDst, int dstStep, ImageSize roiSize"
CMP_ONE_ARGS = "(pSrc, srcStep, %s, pDst, dstStep, roiSize, %s)"


# The checks of the comparisons: pointers, the steps, the size, a source row beyond 31 bits.
CMP_CHECKS = "Pointers Steps Size Row"


def compare_c_rows(stem, fn, last_arg, last):
    return [row(stem, tails, CMP_ONE % value + last_arg,
                "zot::cmp::%s%s" % (fn, CMP_ONE_ARGS % (ptr, last)), CMP_UNIT, checks=CMP_CHECKS)
            for tails, value, ptr in (("C1R", "$T value", "&value"),
                                      ("C3R C4R", "const $T value[$CH]", "value"),
                                      ("AC4R", "const $T value[3]", "value"))]


# Thresholds: out of place (source, destination) and in place; thresholds and values by value
# (C1) or as arrays of one element per thresholded channel (C3, AC4: 3; C4: 4).
THR_UNIT = "image/threshold/threshold.h"
THR_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize"
THR_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize"


# The checks of the thresholds: pointers, the size, the steps, a row beyond 31 bits, then the
# thresholds and values (Values) and the operation (Mode); the multi-channel forms that replace
# test the operation first.
THR_CHECKS = "Pointers Size Steps Row Values Mode"
THR_CHECKS_MODE_FIRST = "Mode Pointers Size Steps Row Values"
THR2_CHECKS = "Pointers Size Steps Row Values"


def threshold_rows(stem, var, names, op, layouts):
    """One-sided thresholds: names are the threshold and value parameters (value omitted for the
    clamping variants); op is the operation argument's name or the fixed side."""
    rows = []
    for tails, by_value in layouts:
        n = "3" if tails == "AC4" else "$CH"
        params = ", ".join(("$T %s" if by_value else "const $T %s[" + n + "]") % x for x in names)
        if op == "zotCmpOp":
            params += ", CompareOp zotCmpOp"
        ptrs = [("&" if by_value else "") + x for x in names] + (["nullptr"] if len(names) == 1 else [])
        tail = ", ".join(ptrs + [op])
        tpl = "<$T, $CH, $AC4, zot::thr::Var::%s, $CHECKS>" % var
        checks = THR_CHECKS_MODE_FIRST if var == "Value" and not by_value else THR_CHECKS
        rows.append(row(stem, " ".join(t + "R" for t in tails.split()), THR_R + ", " + params,
                        "zot::thr::threshold%s(pSrc, srcStep, pDst, dstStep, roiSize, %s)" % (tpl, tail),
                        THR_UNIT, checks=checks))
        rows.append(row(stem, " ".join(t + "IR" for t in tails.split()), THR_IR + ", " + params,
                        "zot::thr::threshold_i%s(pSrcDst, srcDstStep, roiSize, %s)" % (tpl, tail),
                        THR_UNIT, checks=checks))
    return rows


def threshold2_rows(stem):
    names = ("thresholdLT", "valueLT", "thresholdGT", "valueGT")
    rows = []
    for tails, by_value in (("C1", True), ("C3 AC4", False)):
        params = ", ".join(("$T %s" if by_value else "const $T %s[3]") % x for x in names)
        ptrs = ", ".join(("&" if by_value else "") + x for x in names)
        rows.append(row(stem, " ".join(t + "R" for t in tails.split()), THR_R + ", " + params,
                        "zot::thr::threshold2<$T, $CH, $AC4, $CHECKS>(pSrc, srcStep, pDst, dstStep, roiSize, %s)"
                        % ptrs, THR_UNIT, checks=THR2_CHECKS))
        rows.append(row(stem, " ".join(t + "IR" for t in tails.split()), THR_IR + ", " + params,
                        "zot::thr::threshold2_i<$T, $CH, $AC4, $CHECKS>(pSrcDst, srcDstStep, roiSize, %s)"
                        % ptrs, THR_UNIT, checks=THR2_CHECKS))
    return rows


THR_3 = (("C1", True), ("C3", False), ("AC4", False))
THR_4 = (("C1", True), ("C3 C4", False), ("AC4", False))

GROUPS += [
    # --- logic.h: bitwise logic and shifts ----------------------------------------------------------
    group("logic.h",
          "Bitwise and of two images: pDst = pSrc1 & pSrc2 (in place pSrcDst = pSrc & pSrcDst). AC4 "
          "leaves alpha as it was.",
          *logic_two_rows("zotiAnd", "And")),
    group("logic.h", "Bitwise or of two images, with the layouts of the and.",
          *logic_two_rows("zotiOr", "Or")),
    group("logic.h", "Bitwise exclusive or of two images, with the layouts of the and.",
          *logic_two_rows("zotiXor", "Xor")),
    group("logic.h",
          "Bitwise and with a constant: channel k of every pixel & value[k] (C1: value; AC4: 3 "
          "values, alpha is left as it was).",
          *bitc_rows("zotiAndC", "And")),
    group("logic.h", "Bitwise or with a constant, with the layouts of the and.",
          *bitc_rows("zotiOrC", "Or")),
    group("logic.h",
          "Bitwise exclusive or with a constant, with the layouts of the and. In place only when the "
          "source is the destination with the same step.",
          *bitc_rows("zotiXorC", "Xor")),
    group("logic.h", "Bitwise complement of every colour byte; AC4 leaves alpha as it was.",
          row("zotiNot", "C1R C3R C4R AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize",
              "zot::logic::not_r<$CH, $AC4, $CHECKS>($args)", BITWISE, checks=LOGIC_CHECKS),
          row("zotiNot", "C1IR C3IR C4IR AC4IR", "$T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "zot::logic::not_ir<$CH, $AC4, $CHECKS>($args)", BITWISE, checks=LOGIC_CHECKS)),
    group("logic.h",
          "Left shift of channel k of every pixel by value[k] bits (C1: value), the low bits of "
          "x * 2^count: 0 from the element's width on. AC4 leaves alpha as it was.",
          *shift_rows("zotiLShiftC", "Left")),
    group("logic.h",
          "Right shift of channel k of every pixel by value[k] bits (C1: value): 8u and 16u "
          "logical (0 from the width on), 16s and 32s arithmetic, floor(x / 2^count) (the sign, -1 "
          "or 0, from the width minus one on). AC4 leaves alpha as it was.",
          *shift_rows("zotiRShiftC", "Right")),
    # --- logic.h: comparisons ---------------------------------------------------------------------
    group("logic.h",
          "Comparison of two images: a mask byte of 255 where pSrc1 op pSrc2 holds in every "
          "compared channel (C3 three, C4 four, AC4 the first three) and 0 elsewhere; 8u and 16u "
          "compare unsigned, 16s signed, 32f ordered (NaN compares false, +0 equals -0). An "
          "operation code outside 0 ... 4 (below 0 or above 4) is refused: StatusUnsupportedMode "
          "(-9999), nothing written.",
          row("zotiCompare", "C1R C3R C4R AC4R", CMP_TWO + ", CompareOp zotCmpOp",
              "zot::cmp::compare<$T, $CH, $AC4, $CHECKS>($args)", CMP_UNIT, checks=CMP_CHECKS)),
    group("logic.h",
          "Comparison of an image with one constant per colour channel, read as pSrc op value, "
          "with the mask and the orders of the comparison of two images; an operation code outside "
          "0 ... 4 is refused with StatusUnsupportedMode (-9999), nothing written.",
          *compare_c_rows("zotiCompareC", "compare_c<$T, $CH, $AC4, $CHECKS>", ", CompareOp zotCmpOp",
                          "zotCmpOp")),
    group("logic.h",
          "Equality within a tolerance: 255 where |a - b| <= eps in every compared channel "
          "(equal values always pass; NaN fails), 0 elsewhere. A negative eps returns "
          "StatusBadEpsilon.",
          row("zotiCompareEqualEps", "C1R C3R C4R AC4R", CMP_TWO + ", zot32f eps",
              "zot::cmp::equal_eps<$CH, $AC4, $CHECKS>($args)", CMP_UNIT, checks=CMP_CHECKS),
          *compare_c_rows("zotiCompareEqualEpsC", "equal_eps_c<$CH, $AC4, $CHECKS>", ", zot32f eps",
                          "eps")),
    # --- logic.h: thresholds ----------------------------------------------------------------------
    group("logic.h",
          "Thresholds that clamp: with CompareGreater (GT) a channel value above its threshold "
          "becomes the threshold, with CompareLess (LT) one below it; other operations return "
          "StatusUnsupportedMode. Comparisons are strict; 32f ones are ordered, so NaN is copied. "
          "AC4 leaves alpha as it was.",
          *threshold_rows("zotiThreshold", "Clamp", ("threshold",), "zotCmpOp", THR_3),
          *threshold_rows("zotiThreshold_GT", "Clamp", ("threshold",), "CompareGreater", THR_3),
          *threshold_rows("zotiThreshold_LT", "Clamp", ("threshold",), "CompareLess", THR_3)),
    group("logic.h",
          "Thresholds that replace: a channel value above (GTVal, CompareGreater) or below (LTVal, "
          "CompareLess) its threshold becomes the channel's value; other values are copied.",
          *threshold_rows("zotiThreshold_Val", "Value", ("threshold", "value"), "zotCmpOp", THR_3),
          *threshold_rows("zotiThreshold_GTVal", "Value", ("threshold", "value"), "CompareGreater",
                          THR_4),
          *threshold_rows("zotiThreshold_LTVal", "Value", ("threshold", "value"), "CompareLess",
                          THR_4)),
    group("logic.h",
          "Two-sided thresholds: a channel value above its upper threshold becomes the upper "
          "value; otherwise one below its lower threshold (32f: not at or above it, so NaN too) "
          "the lower value. An upper threshold below the lower one, or a NaN threshold, returns "
          "StatusBadThresholdOrder.",
          *threshold2_rows("zotiThreshold_LTValGTVal")),
    group("logic.h",
          "Otsu's threshold: the value that splits the image's values into the two classes of "
          "largest between-class variance (0 for an image of one value).",
          row("zotiComputeThreshold_Otsu", "C1R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, $T* pThreshold",
              "zot::thr::otsu<$CHECKS>($args)", "image/threshold/otsu.cpp", checks="Pointers Size")),
]
