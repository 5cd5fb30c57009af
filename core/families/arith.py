"""Rows of include/zotip/arith.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Add and subtract a constant: the constant stands after the source (first in place).
ARITHC = "image/arith/addsubc.cpp"
ARITHC_R = "const $T* pSrc, $I srcStep, %s, $T* pDst, $I dstStep, $Z roiSize"
ARITHC_IR = "%s, $T* pSrcDst, $I srcDstStep, $Z roiSize"
ARITHC_TPL = "<zot::arith::Op2::$kind, $T, $CH, $AC4, $CHECKS>"
# Their checks: the pointers (source, constants, destination), the size, a row beyond 31 bits;
# the _L forms run the 32-bit form on pieces that fit after the engine's wrapper tested the size.
ARITHC_CHECKS = {"": "Pointers Size Row", "_L": "Pointers Size"}


def const_rows(stem, kind):
    """Every form of one constant operation: one-channel forms take the constant by value,
    the others a pointer to one constant per colour channel; the integer forms take a scale
    factor, and the 32f forms compute without one."""
    rows = []
    for sfs, sf_arg, sf in (("Sfs", ", int scaleFactor", "scaleFactor"), ("", "", "0")):
        for layouts, value, ptr in (("C1", "$T value", "&value"),
                                    ("C3 C4", "const $T value[$CH]", "value"),
                                    ("AC4", "const $T value[3]", "value")):
            for place, frame, call in (
                    ("R", ARITHC_R, "constant_r(pSrc, srcStep, %s, pDst, dstStep, roiSize, %s)"),
                    ("IR", ARITHC_IR, "constant_ir(%s, pSrcDst, srcDstStep, roiSize, %s)")):
                fn, rest = call.split("(", 1)
                for w, checks in ARITHC_CHECKS.items():
                    rows.append(row(stem, " ".join(l + place + sfs + w for l in layouts.split()),
                                    frame % value + sf_arg,
                                    "zot::arith::" + fn + ARITHC_TPL + "(" + rest % (ptr, sf),
                                    ARITHC, kind=kind, checks=checks))
    return rows


# Sums and differences of two images: out of place, in place; the scale factor of the Sfs forms.
ADDSUB = "image/arith/addsub.h"


# The checks of the sums and differences: pointers, the size, a row of width x channels elements
# beyond 31 bits; the three- and four-channel forms test the width first, 16u the whole size. The
# _L forms: the engine's wrapper tests the size, then runs the 32-bit form on pieces that fit.
ADDSUB_CHECKS = "Pointers Size Elements"
ADDSUB_CHECKS_C34 = {"16u": "Size Pointers Elements", "": "Width Pointers Size Elements"}
ADDSUB_CHECKS_L = "Size Pointers"


def addsub_rows(stem, op):
    """zotiAdd or zotiSub in every layout: R, IR, R_L, IR_L; Sfs for the integers, not for 32f."""
    def call(fn):
        return "zot::arith::%s<zot::arith::Op2::%s, $T, $CH, $AC4, $CHECKS>($args)" % (fn, op)
    rows = []
    for sfs, types in (("Sfs", ("8u", "16u", "16s")), ("", ("32f",))):
        args = SFS if sfs else ""
        for tail, fn, frame in (("R{}", "binary", TWO_R), ("IR{}", "binary_i", TWO_IR),
                                ("R{}_L", "binary_l", TWO_R), ("IR{}_L", "binary_il", TWO_IR)):
            for lay in ("C1", "C3", "C4", "AC4"):
                t = lay + tail.format(sfs)
                if lay in ("C1", "AC4") or t.endswith("_L"):
                    rows.append(row(stem, t, frame + args, call(fn), ADDSUB,
                                    checks=ADDSUB_CHECKS_L if t.endswith("_L") else ADDSUB_CHECKS))
                    continue
                for ty, checks in ADDSUB_CHECKS_C34.items():
                    these = [x for x in types if x == ty or (not ty and x not in ADDSUB_CHECKS_C34)]
                    if these:
                        rows.append(row(stem, t, frame + args, call(fn), ADDSUB, types=" ".join(these),
                                        checks=checks))
    return rows


# Absolute value, square and square root: source, destination, region (and the scale factor).
UNARY_UNIT = "image/arith/unary.h"
UNARY = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize"
UNARY_I = "$T* pSrcDst, int srcDstStep, ImageSize roiSize"
SFS = ", int scaleFactor"


# The checks of the one-source operations: pointers, the size, the steps, a row beyond 31 bits.
UNARY_CHECKS = "Pointers Size Steps Row"


def unary_rows(stem, family, tails_r, tails_ir, sfs=False):
    extra = SFS if sfs else ""
    return [row(stem, tails_r, UNARY + extra,
                "zot::arith::unary<zot::arith::%s<$T>, $CH, $AC4, $CHECKS>($args)" % family,
                UNARY_UNIT, checks=UNARY_CHECKS),
            row(stem, tails_ir, UNARY_I + extra,
                "zot::arith::unary_i<zot::arith::%s<$T>, $CH, $AC4, $CHECKS>($args)" % family,
                UNARY_UNIT, checks=UNARY_CHECKS)]


# Exponential and logarithm: the unary frame, the operations of image/arith/explog.cpp.
EXPLOG_UNIT = "image/arith/explog.cpp"


def EXPLOG_ROWS(family):
    r = "zot::arith::unary<zot::arith::%s<$T>, $CH, $AC4, $CHECKS>($args)"
    i = "zot::arith::unary_i<zot::arith::%s<$T>, $CH, $AC4, $CHECKS>($args)"
    return [("C1RSfs C3RSfs", UNARY + SFS, r, family), ("C1IRSfs C3IRSfs", UNARY_I + SFS, i, family),
            ("C1R C3R", UNARY, r, family), ("C1IR C3IR", UNARY_I, i, family)]


GROUPS += [
    # --- arith.h: sums and differences of two images ---------------------------------------------
    group("arith.h",
          "Sums of two images: pDst = pSrc1 + pSrc2 (in place pSrcDst + pSrc). Integer forms scale "
          "the exact sum by 2^-scaleFactor, rounded to nearest with ties to even, and saturate; "
          "AC4 leaves alpha as it was.",
          *addsub_rows("zotiAdd", "Add")),
    group("arith.h",
          "Differences of two images: pDst = pSrc2 - pSrc1 (in place pSrcDst - pSrc), scaled and "
          "saturated as the sums.",
          *addsub_rows("zotiSub", "Sub")),
    # --- arith.h: absolute value, square and square root ---------------------------------------
    group("arith.h",
          "Absolute value of every channel value: 16s saturates (-32768 gives 32767), 32f clears "
          "the sign bit. AC4 leaves alpha as it was.",
          *unary_rows("zotiAbs", "Abs", "C1R C3R C4R AC4R", "C1IR C3IR C4IR AC4IR")),
    group("arith.h",
          "Square of every channel value: integer forms scale the exact square by 2^-scaleFactor, "
          "rounded to nearest with ties to even and saturated; 32f in single precision. AC4 leaves "
          "alpha as it was.",
          *unary_rows("zotiSqr", "Sqr", "C1RSfs C3RSfs C4RSfs AC4RSfs",
                      "C1IRSfs C3IRSfs C4IRSfs AC4IRSfs", sfs=True),
          *unary_rows("zotiSqr", "Sqr", "C1R C3R C4R AC4R", "C1IR C3IR C4IR AC4IR")),
    group("arith.h",
          "Square root of every channel value: integer forms scale the root by 2^-scaleFactor, "
          "rounded to nearest with ties to even and saturated; 32f in single precision. The 16s "
          "and 32f forms return the warning StatusSqrtNegative after the whole region when a "
          "colour value was below 0 (16s gives 0 there, 32f a NaN). AC4 leaves alpha as it was.",
          *unary_rows("zotiSqrt", "Sqrt", "C1RSfs C3RSfs AC4RSfs", "C1IRSfs C3IRSfs AC4IRSfs",
                      sfs=True),
          *unary_rows("zotiSqrt", "Sqrt", "C1R C3R AC4R", "C1IR C3IR C4IR AC4IR")),
    # --- arith.h: add and subtract a constant -----------------------------------------------------
    group("arith.h",
          "Add a constant: every element plus the constant of its channel (C3, C4: value holds 3 "
          "or 4 elements; AC4: 3, alpha is left as it was). Integer forms scale the exact sum by "
          "2^-scaleFactor, rounded to nearest with ties to even, and saturate it.",
          *const_rows("zotiAddC", "Add")),
    group("arith.h",
          "Subtract a constant: every element minus the constant of its channel, with the layouts "
          "and the scale factor of the additions.",
          *const_rows("zotiSubC", "Sub")),
]

# Division: two images (the first source holds the divisors), an image by constants, and the
# division with a rounding mode.
DIV_R = ("const $T* pSrc1, $I src1Step, const $T* pSrc2, $I src2Step, $T* pDst, $I dstStep, "
         "$Z roiSize")
DIV_IR = "const $T* pSrc, $I srcStep, $T* pSrcDst, $I srcDstStep, $Z roiSize"
DIV = "image/arith/div.cpp"


def div_tails(pattern, layouts, long=True):
    return " ".join(t for l in layouts.split() for t in
                    ([pattern % l, pattern % l + "_L"] if long else [pattern % l]))


# The checks of the divisions: pointers, the size, a row beyond 31 bits, the steps; the 16u Div
# forms test no step, and their three- and four-channel forms test the size first; Div_Round's
# rounding mode (Mode) and DivC's zero constant (Values) last. The _L forms: the engine's wrapper
# tests the size, then runs the 32-bit form on pieces with the checks of the _L row.
def div_checks(ty, tail, kind="div"):
    steps = "" if ty == "16u" and kind != "round" else " Steps"
    own = {"div": "", "round": " Mode", "divc": " Values"}[kind]
    if tail.endswith("_L"):
        return "Size Pointers" + steps + own
    size_first = kind == "div" and ty == "16u" and tail[:2] in ("C3", "C4")
    return ("Size Pointers" if size_first else "Pointers Size") + " Row" + steps + own


def div_rows(stem, tails, args, call, types, kind="div"):
    """The rows of one division form, one for each type and run of tails that check alike."""
    return [r for ty in types.split() for r in
            rows_by_checks(stem, tails, args, call, DIV, lambda t, ty=ty: div_checks(ty, t, kind), types=ty)]


def divc_rows(sfs):
    tail = "%sRSfs" if sfs else "%sR"
    itail = "%sIRSfs" if sfs else "%sIR"
    sf, sfa = (SFS, ", scaleFactor") if sfs else ("", "")
    types = "8u 16u 16s" if sfs else "32f"
    r = "const $T* pSrc, $I srcStep, %s, $T* pDst, $I dstStep, $Z roiSize" + sf
    ir = "%s, $T* pSrcDst, $I srcDstStep, $Z roiSize" + sf
    call_r = ("zot::arith::divc_r<$T, $CH, $AC4, $CHECKS>(pSrc, srcStep, %s, pDst, dstStep, roiSize"
              + sfa + ")")
    call_ir = "zot::arith::divc_ir<$T, $CH, $AC4, $CHECKS>(%s, pSrcDst, srcDstStep, roiSize" + sfa + ")"
    out = []
    for layouts, decl, arg in (("C1", "$T value", "&value"), ("C3 C4", "const $T value[$CH]", "value"),
                               ("AC4", "const $T value[3]", "value")):
        out += div_rows("zotiDivC", div_tails(tail, layouts), r % decl, call_r % arg, types, "divc")
        out += div_rows("zotiDivC", div_tails(itail, layouts), ir % decl, call_ir % arg, types, "divc")
    return out


GROUPS += [
    group("arith.h",
          "Division of two images: dst = src2 / src1, the first source holding the divisors (in "
          "place: the image divided by the source). Integer quotients are scaled by "
          "2^-scaleFactor, rounded to nearest with ties to even and saturated. A zero divisor "
          "gives 0 for a zero dividend and otherwise the limit by the dividend's sign (32f: an "
          "infinity, or the NaN 0x7FBFFFFF for a zero or NaN dividend), and the call returns "
          "StatusDivByZeroWarning after writing every element. AC4 forms leave alpha as it was.",
          *div_rows("zotiDiv", div_tails("%sRSfs", "C1 C3 C4 AC4"), DIV_R + SFS,
                    "zot::arith::div_r<$T, $CH, $AC4, $CHECKS>($args)", "8u 16u 16s"),
          *div_rows("zotiDiv", div_tails("%sIRSfs", "C1 C3 C4 AC4"), DIV_IR + SFS,
                    "zot::arith::div_ir<$T, $CH, $AC4, $CHECKS>($args)", "8u 16u 16s"),
          *div_rows("zotiDiv", div_tails("%sR", "C1 C3 C4 AC4"), DIV_R,
                    "zot::arith::div_r<$T, $CH, $AC4, $CHECKS>($args)", "32f"),
          *div_rows("zotiDiv", div_tails("%sIR", "C1 C3 C4 AC4"), DIV_IR,
                    "zot::arith::div_ir<$T, $CH, $AC4, $CHECKS>($args)", "32f")),
    group("arith.h",
          "Division with a rounding mode: as zotiDiv, the scaled quotient rounded toward zero "
          "(rndMode 0), to nearest with ties to even (1) or to nearest with ties away from zero "
          "(2); other modes are refused with StatusBadRoundMode.",
          *div_rows("zotiDiv_Round", div_tails("%sRSfs", "C1 C3 C4 AC4", False),
                    DIV_R + ", RoundMode rndMode" + SFS,
                    "zot::arith::div_round_r<$T, $CH, $AC4, $CHECKS>($args)", "8u 16u 16s", "round"),
          *div_rows("zotiDiv_Round", div_tails("%sIRSfs", "C1 C3 C4 AC4", False),
                    DIV_IR + ", RoundMode rndMode" + SFS,
                    "zot::arith::div_round_ir<$T, $CH, $AC4, $CHECKS>($args)", "8u 16u 16s", "round")),
    group("arith.h",
          "Division by constants, one per channel (AC4: three; alpha is left as it was): "
          "dst = src / value. A zero constant in any channel is refused with StatusZeroConstant. "
          "Integer quotients are scaled by 2^-scaleFactor, rounded to nearest with ties to even "
          "and saturated; 32f results are src times the reciprocal of the constant, rounded to "
          "single precision.",
          *divc_rows(True), *divc_rows(False)),
    # --- arith.h: exponential and logarithm --------------------------------------------------
    group("arith.h",
          "Exponential of every channel value: integer forms give e^x * 2^-scaleFactor rounded to "
          "nearest with halves upward and saturated (every scale factor accepted); 32f gives the "
          "single-precision exponential and returns the first overflow (StatusResultOverflow) or "
          "underflow (StatusResultUnderflow) warning that any row reported.",
          *[row("zotiExp", tails, args, call % fam, EXPLOG_UNIT, checks=UNARY_CHECKS)
            for tails, args, call, fam in EXPLOG_ROWS("Exp")]),
    group("arith.h",
          "Natural logarithm of every channel value: integer forms give ln(x) * 2^-scaleFactor "
          "rounded to nearest and saturated (every scale factor accepted); 0 gives 0 (16s: a value "
          "of 0 or below gives -32768); 32f gives the single-precision logarithm (0: -infinity, "
          "below 0: NaN). The status is the first warning that any row reported: StatusLnZero for "
          "a zero, StatusLnNegative for a negative value.",
          *[row("zotiLn", tails, args, call % fam, EXPLOG_UNIT, checks=UNARY_CHECKS)
            for tails, args, call, fam in EXPLOG_ROWS("Ln")]),
]

# Multiply families: every name one call of a template of image/arith/mul.h.
MUL = "image/arith/mul.h"
MUL_R = "const $T* pSrc1, $I src1Step, const $T* pSrc2, $I src2Step, $T* pDst, $I dstStep, $Z roiSize"
MUL_IR = "const $T* pSrc, $I srcStep, $T* pSrcDst, $I srcDstStep, $Z roiSize"
MULC_R1 = "const $T* pSrc, $I srcStep, $T value, $T* pDst, $I dstStep, $Z roiSize"
MULC_IR1 = "$T value, $T* pSrcDst, $I srcDstStep, $Z roiSize"
MULC_RN = "const $T* pSrc, $I srcStep, const $T value[$N], $T* pDst, $I dstStep, $Z roiSize"
MULC_IRN = "const $T value[$N], $T* pSrcDst, $I srcDstStep, $Z roiSize"
SF = ", int scaleFactor"
MULT = "<$T, $CH, $AC4, $CHECKS>($args)"


def mul_checks(tail):
    """The checks of the products: pointers, the size, a row beyond 31 bits; Mul's three- and
    four-channel forms test the width first. The _L forms: the engine's wrapper tests the size,
    then runs the 32-bit form on pieces that fit."""
    if tail.endswith("_L"):
        return "Size Pointers"
    return ("Width " if tail[:2] in ("C3", "C4") else "") + "Pointers Size Row"


def mulc_checks(tail):
    return "Size Pointers" if tail.endswith("_L") else "Pointers Size Row"


def mul_rows(stem, fn, r_args, ir_args, sfs, tails_r, tails_ir, n=None):
    """The R and IR rows of a multiply stem, 32-bit and _L forms; sfs appends the scale factor."""
    rows = []
    checks = mul_checks if fn == "mul" else mulc_checks
    for wide in ("", "_L"):
        for tails, args, f in ((tails_r, r_args, fn + "_r"), (tails_ir, ir_args, fn + "_ir")):
            t = " ".join(x + ("Sfs" if sfs else "") + wide for x in tails.split())
            a = args.replace("$N", n) if n else args
            rows += rows_by_checks(stem, t, a + (SF if sfs else ""),
                                   "zot::arith::" + f + ("_l" if wide else "") + MULT, MUL, checks,
                                   types="32f" if not sfs else "8u 16u 16s")
    return rows


# MulScale's three- and four-channel forms test the size first; then, and in MulCScale, the
# pointers, the steps, the size (where not first), a row beyond 31 bits.
def mulscale_checks(tail):
    if tail[:2] in ("C3", "C4"):
        return "Size Pointers Steps Row"
    return "Pointers Steps Size Row"


def mulscale_rows(stem, fn, args_r, args_ir, tails_r, tails_ir, n=None):
    """The R and IR rows of MulScale or MulCScale (32-bit sizes only)."""
    checks = mulscale_checks if stem == "zotiMulScale" else (lambda tail: "Pointers Steps Size Row")
    fix = (lambda a: a.replace("$N", n) if n else a)
    narrow = (lambda a: fix(a).replace("$I", "int").replace("$Z", "ImageSize"))
    return [*rows_by_checks(stem, tails_r, narrow(args_r), "zot::arith::%s_r" % fn + MULT, MUL,
                            checks),
            *rows_by_checks(stem, tails_ir, narrow(args_ir), "zot::arith::%s_ir" % fn + MULT, MUL,
                            checks)]


GROUPS += [
    group("arith.h",
          "Products of two images: integer forms scale the exact product by 2^-scaleFactor, round "
          "to nearest with ties to even and saturate; 32f stores the single-precision product. "
          "In place, the second image is replaced by the product. AC4 leaves alpha as it was.",
          *mul_rows("zotiMul", "mul", MUL_R, MUL_IR, True, "C1R C3R C4R AC4R", "C1IR C3IR C4IR AC4IR"),
          *mul_rows("zotiMul", "mul", MUL_R, MUL_IR, False, "C1R C3R C4R AC4R", "C1IR C3IR C4IR AC4IR")),
    group("arith.h",
          "Products with a constant per channel (C3 and AC4 take three values, C4 four), scaled, "
          "rounded and saturated as the products of two images.",
          *mul_rows("zotiMulC", "mulc", MULC_R1, MULC_IR1, True, "C1R", "C1IR"),
          *mul_rows("zotiMulC", "mulc", MULC_RN, MULC_IRN, True, "C3R AC4R", "C3IR AC4IR", "3"),
          *mul_rows("zotiMulC", "mulc", MULC_RN, MULC_IRN, True, "C4R", "C4IR", "4"),
          *mul_rows("zotiMulC", "mulc", MULC_R1, MULC_IR1, False, "C1R", "C1IR"),
          *mul_rows("zotiMulC", "mulc", MULC_RN, MULC_IRN, False, "C3R AC4R", "C3IR AC4IR", "3"),
          *mul_rows("zotiMulC", "mulc", MULC_RN, MULC_IRN, False, "C4R", "C4IR", "4")),
    group("arith.h",
          "Products normalised by the type's largest value M (255 or 65535): floor(a * b / M), "
          "so M times a value gives the value. Steps below 1 are refused.",
          *mulscale_rows("zotiMulScale", "mulscale", MUL_R, MUL_IR, "C1R C3R C4R AC4R",
                         "C1IR C3IR C4IR AC4IR"),
          *mulscale_rows("zotiMulCScale", "mulcscale", MULC_R1, MULC_IR1, "C1R", "C1IR"),
          *mulscale_rows("zotiMulCScale", "mulcscale", MULC_RN, MULC_IRN, "C3R AC4R", "C3IR AC4IR", "3"),
          *mulscale_rows("zotiMulCScale", "mulcscale", MULC_RN, MULC_IRN, "C4R", "C4IR", "4")),
    group("arith.h",
          "Products with a double constant per channel, stored in the source's type: hint 2 "
          "multiplies in double precision, any other hint in single precision with the constant "
          "rounded to float; rndMode 0 rounds toward zero, 1 to nearest with ties to even, 2 rounds "
          "the double product to nearest with ties away from zero (any hint); integer results "
          "saturate and a NaN product gives 0. Any other mode value rounds every step (the constant, "
          "the product, the integer result) as the caller's rounding control says, which the call "
          "leaves unchanged.",
          row("zotiMulC64f", "C1R C3R C4R",
              "const $T* pSrc, int srcStep, const zot64f value[$CH], $T* pDst, int dstStep, "
              "ImageSize roiSize, AccuracyHint hint, RoundMode rndMode",
              "zot::arith::mulc64f_r<$T, $CH, $CHECKS>($args)", MUL, checks="Pointers Size Row"),
          row("zotiMulC64f", "C1IR C3IR C4IR",
              "$T* pSrcDst, int srcDstStep, const zot64f value[$CH], ImageSize roiSize, "
              "AccuracyHint hint, RoundMode rndMode",
              "zot::arith::mulc64f_ir<$T, $CH, $CHECKS>($args)", MUL, checks="Pointers Size Row")),
]
