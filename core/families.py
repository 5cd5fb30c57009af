"""The family table: what an exported name declares and what its entry calls.

core/gen_exports.py reads this table with the name list. For every listed name that a row covers it
writes the declaration into the public header (between the generated-declaration markers of
include/zotip/<header>, under the group's comment) and the one-line entry

    ZOT_ENTRY(name)(<args>) { return <call>; }

into the entry file of the row's unit. A stem that appears here has every listed name covered by
exactly one row; its names are declared nowhere else.

A group is one comment of a public header with the rows under it; its declarations stand in the
name list's order. A row:

  stem    the stem of the names it covers
  tails   the tails it covers (C1R, C3IR_L, ...); its types are every type the list gives the stem
          with that tail, or those of `types`
  args    the C parameter list, written once, with the placeholders below
  call    the expression the entry returns: an internal template, never another entry
  unit    where the template is visible: a header (the entry file of the family includes it) or
          the one source that defines it (that source includes its entry file at its end)
  and any named column, e.g. kind="Mirror", read as the placeholder $kind: a per-name choice
          is a column with a name and a value (kind="Wrap", nt="Bytes", checks="SizeFirst"), never a
          bare true or false

Placeholders, from the parsed name:
  $T  the element type (zot8u, ...); $S and $D the source and destination types of a two-type name
  $I  the integer of steps, lengths and offsets: int, or zot64s in the _L form
  $Z  the region size: ImageSize, or ImageSizeL in the _L form
  $ES bytes per element; $CH elements per pixel of the (destination) layout: C1 1, C3 3, C4 and
      AC4 4; $PX bytes per pixel ($ES x $CH); $AC4 true for an AC4 layout; $LAYOUT the layout as
      written (C3C1, P3C3, ...)
  $args the parameter names, in order
"""

BORDER = "image/border/border_kernels.h"

# Border builders: the out-of-place and the in-place frame.
BORDER_R = ("const $T* pSrc, $I srcStep, $Z srcRoiSize, $T* pDst, $I dstStep, $Z dstRoiSize, "
            "$I topBorderHeight, $I leftBorderWidth")
BORDER_IR = ("$T* pSrcDst, $I srcDstStep, $Z srcRoiSize, $Z dstRoiSize, $I topBorderHeight, "
             "$I leftBorderWidth")
BORDER_R_CALL = "zot::border::border_r<zot::border::Kind::$kind, $ES, $CH, $AC4>($args)"
BORDER_IR_CALL = "zot::border::border_ir<zot::border::Kind::$kind, $ES, $CH, $AC4>($args)"
CONST_R_ARGS = ("pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, "
                "leftBorderWidth")
CONST_IR_ARGS = "pSrcDst, srcDstStep, srcRoiSize, dstRoiSize, topBorderHeight, leftBorderWidth"

# Copies: source, destination, region.
COPY = "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $Z roiSize"
MASK = ", const zot8u* pMask, int maskStep"
FILL = "$T* pDst, int dstStep, ImageSize roiSize"


def row(stem, tails, args, call, unit, types=None, **columns):
    return dict(stem=stem, tails=tails.split(), args=args, call=call, unit=unit,
                types=types.split() if types else None, columns=columns)


def group(header, comment, *rows):
    return dict(header=header, comment=comment, rows=list(rows))


def border_rows(stem, kind, tails_r, tails_ir):
    return [row(stem, tails_r, BORDER_R, BORDER_R_CALL, BORDER, kind=kind),
            row(stem, tails_ir, BORDER_IR, BORDER_IR_CALL, BORDER, kind=kind)]

# Add and subtract a constant: the constant stands after the source (first in place).
ARITHC = "image/arith/addsubc.cpp"
ARITHC_R = "const $T* pSrc, $I srcStep, %s, $T* pDst, $I dstStep, $Z roiSize"
ARITHC_IR = "%s, $T* pSrcDst, $I srcDstStep, $Z roiSize"
ARITHC_TPL = "<zot::arith::Kind::$kind, $T, $CH, $AC4>"


def const_rows(stem, kind):
    """Every form of one constant operation: one-channel forms take the constant by value,
    the others a pointer to one constant per colour channel; the integer forms take a scale
    factor, and the 32f forms compute without one."""
    rows = []
    for sfs, sf_arg, sf in (("Sfs", ", int scaleFactor", "scaleFactor"), ("", "", "0")):
        def tails(layouts, place):
            return " ".join(l + place + sfs + w for l in layouts.split() for w in ("", "_L"))
        for layouts, value, ptr in (("C1", "$T value", "&value"),
                                    ("C3 C4", "const $T value[$CH]", "value"),
                                    ("AC4", "const $T value[3]", "value")):
            rows.append(row(stem, tails(layouts, "R"), ARITHC_R % value + sf_arg,
                            "zot::arith::constant_r" + ARITHC_TPL +
                            "(pSrc, srcStep, %s, pDst, dstStep, roiSize, %s)" % (ptr, sf),
                            ARITHC, kind=kind))
            rows.append(row(stem, tails(layouts, "IR"), ARITHC_IR % value + sf_arg,
                            "zot::arith::constant_ir" + ARITHC_TPL +
                            "(%s, pSrcDst, srcDstStep, roiSize, %s)" % (ptr, sf),
                            ARITHC, kind=kind))
    return rows


# Sums and differences of two images: out of place, in place; the scale factor of the Sfs forms.
ADDSUB = "image/arith/addsub.h"
TWO_R = ("const $T* pSrc1, $I src1Step, const $T* pSrc2, $I src2Step, $T* pDst, $I dstStep, "
         "$Z roiSize")
TWO_IR = "const $T* pSrc, $I srcStep, $T* pSrcDst, $I srcDstStep, $Z roiSize"


def addsub_rows(stem, op):
    """zotiAdd or zotiSub in every layout: R, IR, R_L, IR_L; Sfs for the integers, not for 32f."""
    def call(fn):
        return "zot::arith::%s<zot::arith::Op2::%s, $T, $CH, $AC4>($args)" % (fn, op)
    rows = []
    for sfs in ("Sfs", ""):
        args = SFS if sfs else ""
        for tail, fn, frame in (("R{}", "binary", TWO_R), ("IR{}", "binary_i", TWO_IR),
                                ("R{}_L", "binary_l", TWO_R), ("IR{}_L", "binary_il", TWO_IR)):
            tails = " ".join(lay + tail.format(sfs) for lay in ("C1", "C3", "C4", "AC4"))
            rows.append(row(stem, tails, frame + args, call(fn), ADDSUB))
    return rows

# Absolute value, square and square root: source, destination, region (and the scale factor).
UNARY_UNIT = "image/arith/unary.h"
UNARY = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize"
UNARY_I = "$T* pSrcDst, int srcDstStep, ImageSize roiSize"
SFS = ", int scaleFactor"


def unary_rows(stem, family, tails_r, tails_ir, sfs=False):
    extra = SFS if sfs else ""
    return [row(stem, tails_r, UNARY + extra,
                "zot::arith::unary<zot::arith::%s<$T>, $CH, $AC4>($args)" % family, UNARY_UNIT),
            row(stem, tails_ir, UNARY_I + extra,
                "zot::arith::unary_i<zot::arith::%s<$T>, $CH, $AC4>($args)" % family, UNARY_UNIT)]

# Exponential and logarithm: the unary frame, the operations of image/arith/explog.cpp.
EXPLOG_UNIT = "image/arith/explog.cpp"


def EXPLOG_ROWS(family):
    r = "zot::arith::unary<zot::arith::%s<$T>, $CH, false>($args)"
    i = "zot::arith::unary_i<zot::arith::%s<$T>, $CH, false>($args)"
    return [("C1RSfs C3RSfs", UNARY + SFS, r, family), ("C1IRSfs C3IRSfs", UNARY_I + SFS, i, family),
            ("C1R C3R", UNARY, r, family), ("C1IR C3IR", UNARY_I, i, family)]


# Bitwise logic and shifts: two images, an image and a constant (shifts: unsigned counts), the
# complement; out of place and in place, 32-bit sizes only.
BITWISE = "image/logic/bitwise.cpp"
SHIFT = "image/logic/shift.cpp"
LOGIC_C_R = "const $T* pSrc, int srcStep, %s, $T* pDst, int dstStep, ImageSize roiSize"
LOGIC_C_IR = "%s, $T* pSrcDst, int srcDstStep, ImageSize roiSize"
LOGIC_VALUES = (("C1", "%s value", "&value"), ("C3 C4", "const %s value[$CH]", "value"),
                ("AC4", "const %s value[3]", "value"))


def logic_two_rows(stem, op):
    call = "zot::logic::%s<zot::logic::Bit::" + op + ", $T, $CH, $AC4>($args)"
    return [row(stem, "C1R C3R C4R AC4R", TWO_R.replace("$I", "int").replace("$Z", "ImageSize"),
                call % "binary", BITWISE),
            row(stem, "C1IR C3IR C4IR AC4IR", TWO_IR.replace("$I", "int").replace("$Z", "ImageSize"),
                call % "binary_i", BITWISE)]


def logic_const_rows(stem, tpl, unit, value_type):
    """The constant forms of one operation: one-channel forms take the value by value, the others
    a pointer to one value per colour channel."""
    rows = []
    for layouts, value, ptr in LOGIC_VALUES:
        v = value % value_type
        rows.append(row(stem, " ".join(l + "R" for l in layouts.split()), LOGIC_C_R % v,
                        "zot::logic::%s_r%s(pSrc, srcStep, %s, pDst, dstStep, roiSize)" % (tpl[0], tpl[1], ptr),
                        unit))
        rows.append(row(stem, " ".join(l + "IR" for l in layouts.split()), LOGIC_C_IR % v,
                        "zot::logic::%s_ir%s(%s, pSrcDst, srcDstStep, roiSize)" % (tpl[0], tpl[1], ptr),
                        unit))
    return rows


def bitc_rows(stem, op):
    return logic_const_rows(stem, ("constant", "<zot::logic::Bit::%s, $T, $CH, $AC4>" % op), BITWISE, "$T")


def shift_rows(stem, d):
    return logic_const_rows(stem, ("shift", "<zot::logic::Dir::%s, $T, $CH, $AC4>" % d), SHIFT, "zot32u")

GROUPS = [
    # --- border.h ---------------------------------------------------------------------------------
    group("border.h",
          "Constant border: the border pixels take the value (C3, C4: pValue holds 3 or 4 "
          "elements; AC4: 3, alpha is left as it was).",
          row("zotiCopyConstBorder", "C1R C1R_L", BORDER_R + ", $T value",
              "zot::border::const_r<$ES, $CH, $AC4>(" + CONST_R_ARGS + ", &value)", BORDER),
          row("zotiCopyConstBorder", "C1IR_L", BORDER_IR + ", $T value",
              "zot::border::const_ir<$ES, $CH, $AC4>(" + CONST_IR_ARGS + ", &value)", BORDER),
          row("zotiCopyConstBorder", "C3R C3R_L C4R C4R_L AC4R AC4R_L",
              BORDER_R + ", const $T* pValue",
              "zot::border::const_r<$ES, $CH, $AC4>($args)", BORDER),
          row("zotiCopyConstBorder", "C3IR_L C4IR_L AC4IR_L", BORDER_IR + ", const $T* pValue",
              "zot::border::const_ir<$ES, $CH, $AC4>($args)", BORDER)),
    group("border.h",
          "Mirror border: reflection about the edge pixels, the edge itself not repeated.",
          *border_rows("zotiCopyMirrorBorder", "Mirror", "C1R C1R_L C3R C3R_L C4R C4R_L",
                        "C1IR C1IR_L C3IR C3IR_L C4IR C4IR_L")),
    group("border.h",
          "Replicate border: every border pixel takes the nearest edge pixel (AC4: alpha is left "
          "as it was).",
          *border_rows("zotiCopyReplicateBorder", "Replicate",
                        "C1R C1R_L C3R C3R_L C4R C4R_L AC4R AC4R_L",
                        "C1IR C1IR_L C3IR C3IR_L C4IR C4IR_L AC4IR AC4IR_L")),
    group("border.h", "Wrap border: the source region repeats periodically in both directions.",
          *border_rows("zotiCopyWrapBorder", "Wrap", "C1R C1R_L", "C1IR C1IR_L")),

    # --- copy.h -----------------------------------------------------------------------------------
    group("copy.h",
          "Copies of the region of interest, byte for byte (values move as bit patterns).",
          row("zotiCopy", "C1R C3R C4R", COPY, "copy<$T, $CH>($args)", "image/copy/copy.cpp"),
          row("zotiCopy", "AC4R", COPY, "copy_ac4<$T>($args)", "image/copy/copy.cpp")),
    group("copy.h", "Copies with 64-bit steps and sizes.",
          row("zotiCopy", "C1R_L C3R_L C4R_L", COPY, "copy_l<$T, $CH>($args)",
              "image/copy/wide.cpp"),
          row("zotiCopy", "AC4R_L", COPY, "copy_ac4_l<$T>($args)", "image/copy/wide.cpp")),
    group("copy.h",
          "One channel: pointers to three- or four-channel images address the chosen channel of "
          "the first pixel. C3AC4R and AC4C3R convert between packed three-channel and "
          "four-channel pixels; the destination's alpha is left as it was.",
          row("zotiCopy", "C3CR C4CR", COPY, "copy_channel<$T, $CH>($args)", "image/copy/copy.cpp"),
          row("zotiCopy", "C3C1R C4C1R C1C3R C1C4R C3AC4R AC4C3R", COPY,
              "relay<$T, Relayout::$LAYOUT>($args)", "image/copy/channels.cpp")),
    group("copy.h", "Planar: one pointer per plane, one step shared by all planes.",
          row("zotiCopy", "C3P3R C4P4R",
              "const $T* pSrc, int srcStep, $T* const pDst[$CH], int dstStep, ImageSize roiSize",
              "split<$T, $CH>($args)", "image/copy/planar.cpp"),
          row("zotiCopy", "P3C3R P4C4R",
              "const $T* const pSrc[$CH], int srcStep, $T* pDst, int dstStep, ImageSize roiSize",
              "join<$T, $CH>($args)", "image/copy/planar.cpp")),
    group("copy.h",
          "Masked: a pixel is copied where its byte in the 8u mask is non-zero; others keep their "
          "values.",
          row("zotiCopy", "C1MR C3MR C4MR AC4MR", COPY + MASK, "copy_masked<$T, $CH, $AC4>($args)",
              "image/copy/masked.cpp")),
    group("copy.h",
          "Flags: 1 writes with non-temporal stores, 2 reads with streaming loads; other bits are "
          "ignored.",
          row("zotiCopyManaged", "C1R", COPY + ", int flags", "zot::copy::copy_managed($args)",
              "image/copy/wide.cpp")),
    group("copy.h",
          "Fills of the region of interest; values are written as bit patterns. AC4R leaves alpha "
          "as it was, C3CR and C4CR write only the channel that the pointer addresses.",
          row("zotiSet", "C1R", "$T value, " + FILL, "set<$T>($args)", "image/copy/set.cpp"),
          row("zotiSet", "C3R C4R", "const $T value[$CH], " + FILL, "set_pixels<$T, $CH>($args)",
              "image/copy/set.cpp"),
          row("zotiSet", "AC4R", "const $T value[3], " + FILL, "set_ac4<$T>($args)",
              "image/copy/set.cpp"),
          row("zotiSet", "C3CR C4CR", "$T value, " + FILL, "set_channel<$T, $CH>($args)",
              "image/copy/set.cpp")),
    group("copy.h", "Masked fills: only pixels whose mask byte is non-zero are written.",
          row("zotiSet", "C1MR", "$T value, " + FILL + MASK, "set_masked<$T>($args)",
              "image/copy/masked.cpp"),
          row("zotiSet", "C3MR C4MR", "const $T value[$CH], " + FILL + MASK,
              "set_masked<$T, $CH>($args)", "image/copy/masked.cpp"),
          row("zotiSet", "AC4MR", "const $T value[3], " + FILL + MASK,
              "set_masked<$T, 4, true>($args)", "image/copy/masked.cpp")),

    # --- orientation.h ----------------------------------------------------------------------------
    group("orientation.h",
          "Transpose: destination pixel (x, y) = source pixel (y, x). roiSize is the source's size; "
          "the destination region is roiSize.height pixels wide and roiSize.width rows high (the "
          "opposite of the mirror about axis 3 or 4, whose roiSize is the destination's).",
          row("zotiTranspose", "C1R C3R C4R", COPY, "transpose<$PX>($args)",
              "image/orientation/transpose.cpp"),
          row("zotiTranspose", "C1IR C3IR C4IR", "$T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "transpose_ip<$PX>($args)", "image/orientation/transpose.cpp")),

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
              "zot::logic::not_r<$CH, $AC4>($args)", BITWISE),
          row("zotiNot", "C1IR C3IR C4IR AC4IR", "$T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "zot::logic::not_ir<$CH, $AC4>($args)", BITWISE)),
    group("logic.h",
          "Left shift of channel k of every pixel by value[k] bits (C1: value), the low bits of "
          "x * 2^count: 0 from the element's width on. AC4 leaves alpha as it was.",
          *shift_rows("zotiLShiftC", "Left")),
    group("logic.h",
          "Right shift of channel k of every pixel by value[k] bits (C1: value): 8u and 16u "
          "logical (0 from the width on), 16s and 32s arithmetic, floor(x / 2^count) (the sign, -1 "
          "or 0, from the width minus one on). AC4 leaves alpha as it was.",
          *shift_rows("zotiRShiftC", "Right")),
]

# Division: two images (the first source holds the divisors), an image by constants, and the
# division with a rounding mode.
DIV_R = ("const $T* pSrc1, $I src1Step, const $T* pSrc2, $I src2Step, $T* pDst, $I dstStep, "
         "$Z roiSize")
DIV_IR = "const $T* pSrc, $I srcStep, $T* pSrcDst, $I srcDstStep, $Z roiSize"
DIV = "image/arith/div.cpp"
SFS = ", int scaleFactor"


def div_tails(pattern, layouts, long=True):
    return " ".join(t for l in layouts.split() for t in
                    ([pattern % l, pattern % l + "_L"] if long else [pattern % l]))


def divc_rows(sfs):
    tail = "%sRSfs" if sfs else "%sR"
    itail = "%sIRSfs" if sfs else "%sIR"
    sf, sfa = (SFS, ", scaleFactor") if sfs else ("", "")
    types = "8u 16u 16s" if sfs else "32f"
    r = "const $T* pSrc, $I srcStep, %s, $T* pDst, $I dstStep, $Z roiSize" + sf
    ir = "%s, $T* pSrcDst, $I srcDstStep, $Z roiSize" + sf
    call_r = "zot::arith::divc_r<$T, $CH, $AC4>(pSrc, srcStep, %s, pDst, dstStep, roiSize" + sfa + ")"
    call_ir = "zot::arith::divc_ir<$T, $CH, $AC4>(%s, pSrcDst, srcDstStep, roiSize" + sfa + ")"
    out = []
    for layouts, decl, arg in (("C1", "$T value", "&value"), ("C3 C4", "const $T value[$CH]", "value"),
                               ("AC4", "const $T value[3]", "value")):
        out.append(row("zotiDivC", div_tails(tail, layouts), r % decl, call_r % arg, DIV, types=types))
        out.append(row("zotiDivC", div_tails(itail, layouts), ir % decl, call_ir % arg, DIV, types=types))
    return out


GROUPS += [
    group("arith.h",
          "Division of two images: dst = src2 / src1, the first source holding the divisors (in "
          "place: the image divided by the source). Integer quotients are scaled by "
          "2^-scaleFactor, rounded to nearest with ties to even and saturated. A zero divisor "
          "gives 0 for a zero dividend and otherwise the limit by the dividend's sign (32f: an "
          "infinity, or the NaN 0x7FBFFFFF for a zero or NaN dividend), and the call returns "
          "StatusDivByZeroWarning after writing every element. AC4 forms leave alpha as it was.",
          row("zotiDiv", div_tails("%sRSfs", "C1 C3 C4 AC4"), DIV_R + SFS,
              "zot::arith::div_r<$T, $CH, $AC4>($args)", DIV, types="8u 16u 16s"),
          row("zotiDiv", div_tails("%sIRSfs", "C1 C3 C4 AC4"), DIV_IR + SFS,
              "zot::arith::div_ir<$T, $CH, $AC4>($args)", DIV, types="8u 16u 16s"),
          row("zotiDiv", div_tails("%sR", "C1 C3 C4 AC4"), DIV_R,
              "zot::arith::div_r<$T, $CH, $AC4>($args)", DIV, types="32f"),
          row("zotiDiv", div_tails("%sIR", "C1 C3 C4 AC4"), DIV_IR,
              "zot::arith::div_ir<$T, $CH, $AC4>($args)", DIV, types="32f")),
    group("arith.h",
          "Division with a rounding mode: as zotiDiv, the scaled quotient rounded toward zero "
          "(rndMode 0), to nearest with ties to even (1) or to nearest with ties away from zero "
          "(2); other modes are refused with StatusBadRoundMode.",
          row("zotiDiv_Round", div_tails("%sRSfs", "C1 C3 C4 AC4", False),
              DIV_R + ", RoundMode rndMode" + SFS, "zot::arith::div_round_r<$T, $CH, $AC4>($args)", DIV),
          row("zotiDiv_Round", div_tails("%sIRSfs", "C1 C3 C4 AC4", False),
              DIV_IR + ", RoundMode rndMode" + SFS, "zot::arith::div_round_ir<$T, $CH, $AC4>($args)",
              DIV)),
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
          *[row("zotiExp", tails, args, call % fam, EXPLOG_UNIT)
            for tails, args, call, fam in EXPLOG_ROWS("Exp")]),
    group("arith.h",
          "Natural logarithm of every channel value: integer forms give ln(x) * 2^-scaleFactor "
          "rounded to nearest and saturated (every scale factor accepted); 0 gives 0 (16s: a value "
          "of 0 or below gives -32768); 32f gives the single-precision logarithm (0: -infinity, "
          "below 0: NaN). The status is the first warning that any row reported: StatusLnZero for "
          "a zero, StatusLnNegative for a negative value.",
          *[row("zotiLn", tails, args, call % fam, EXPLOG_UNIT)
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
MULT = "<$T, $CH, $AC4>($args)"


def mul_rows(stem, fn, r_args, ir_args, sfs, tails_r, tails_ir, n=None):
    """The R and IR rows of a multiply stem, 32-bit and _L forms; sfs appends the scale factor."""
    rows = []
    for wide in ("", "_L"):
        for tails, args, f in ((tails_r, r_args, fn + "_r"), (tails_ir, ir_args, fn + "_ir")):
            t = " ".join(x + ("Sfs" if sfs else "") + wide for x in tails.split())
            a = args.replace("$N", n) if n else args
            rows.append(row(stem, t, a + (SF if sfs else ""), "zot::arith::" + f + ("_l" if wide else "") + MULT,
                            MUL, types="32f" if not sfs else "8u 16u 16s"))
    return rows


MUL_GROUPS = [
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
          row("zotiMulScale", "C1R C3R C4R AC4R", MUL_R.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulscale_r" + MULT, MUL),
          row("zotiMulScale", "C1IR C3IR C4IR AC4IR", MUL_IR.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulscale_ir" + MULT, MUL),
          row("zotiMulCScale", "C1R", MULC_R1.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulcscale_r" + MULT, MUL),
          row("zotiMulCScale", "C1IR", MULC_IR1.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulcscale_ir" + MULT, MUL),
          row("zotiMulCScale", "C3R AC4R", MULC_RN.replace("$N", "3").replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulcscale_r" + MULT, MUL),
          row("zotiMulCScale", "C3IR AC4IR", MULC_IRN.replace("$N", "3").replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulcscale_ir" + MULT, MUL),
          row("zotiMulCScale", "C4R", MULC_RN.replace("$N", "4").replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulcscale_r" + MULT, MUL),
          row("zotiMulCScale", "C4IR", MULC_IRN.replace("$N", "4").replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::arith::mulcscale_ir" + MULT, MUL)),
    group("arith.h",
          "Products with a double constant per channel, stored in the source's type: hint 2 "
          "multiplies in double precision, any other hint in single precision with the constant "
          "rounded to float; rndMode 0 rounds toward zero, 1 to nearest with ties to even, 2 rounds "
          "the double product to nearest with ties away from zero (any hint); integer results "
          "saturate and a NaN product gives 0. Other modes are refused with -213.",
          row("zotiMulC64f", "C1R C3R C4R",
              "const $T* pSrc, int srcStep, const zot64f value[$CH], $T* pDst, int dstStep, "
              "ImageSize roiSize, AccuracyHint hint, RoundMode rndMode",
              "zot::arith::mulc64f_r<$T, $CH>($args)", MUL),
          row("zotiMulC64f", "C1IR C3IR C4IR",
              "$T* pSrcDst, int srcDstStep, const zot64f value[$CH], ImageSize roiSize, "
              "AccuracyHint hint, RoundMode rndMode",
              "zot::arith::mulc64f_ir<$T, $CH>($args)", MUL)),
]

GROUPS += MUL_GROUPS

# Premultiplication by alpha: every name one call of a template of image/alpha/premul.h.
PREMUL = "image/alpha/premul.h"
GROUPS += [
    group("alpha.h",
          "Premultiplication by each pixel's alpha: colours times alpha divided by the full scale "
          "(255 or 65535), rounded to nearest; alpha itself is kept (AP4R copies the alpha plane).",
          row("zotiAlphaPremul", "AC4R", COPY.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::alpha::premul_ac4_r<$T>($args)", PREMUL),
          row("zotiAlphaPremul", "AC4IR", "$T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "zot::alpha::premul_ac4_ir<$T>($args)", PREMUL),
          row("zotiAlphaPremul", "AP4R",
              "const $T* const pSrc[4], int srcStep, $T* const pDst[4], int dstStep, ImageSize roiSize",
              "zot::alpha::premul_ap4_r<$T>($args)", PREMUL),
          row("zotiAlphaPremul", "AP4IR", "$T* const pSrcDst[4], int srcDstStep, ImageSize roiSize",
              "zot::alpha::premul_ap4_ir<$T>($args)", PREMUL)),
    group("alpha.h",
          "Premultiplication by a constant alpha (its low 8 or 16 bits): every value times alpha "
          "divided by the full scale, rounded to nearest; AC4 writes the constant into the fourth "
          "channel, AP4 fills the fourth plane with it, C4 scales the fourth channel too.",
          row("zotiAlphaPremulC", "C1R C3R C4R AC4R",
              "const $T* pSrc, int srcStep, int alpha, $T* pDst, int dstStep, ImageSize roiSize",
              "zot::alpha::premulc_r<$T, $CH, $AC4>($args)", PREMUL),
          row("zotiAlphaPremulC", "C1IR C3IR C4IR AC4IR", "int alpha, $T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "zot::alpha::premulc_ir<$T, $CH, $AC4>($args)", PREMUL),
          row("zotiAlphaPremulC", "AP4R",
              "const $T* const pSrc[4], int srcStep, int alpha, $T* const pDst[4], int dstStep, ImageSize roiSize",
              "zot::alpha::premulc_ap4_r<$T>($args)", PREMUL),
          row("zotiAlphaPremulC", "AP4IR", "int alpha, $T* const pSrcDst[4], int srcDstStep, ImageSize roiSize",
              "zot::alpha::premulc_ap4_ir<$T>($args)", PREMUL)),
]

GROUPS += [
    group("alpha.h",
          "Colour-key compositing of four-channel pixels with constant alphas (their low 8 bits): "
          "where a source-1 pixel equals the key on all four channels the colours are source 2's, "
          "elsewhere the operator's (codes 0 to 5); the destination's alpha is never written.",
          row("zotiAlphaCompColorKey", "AC4R",
              "const $T* pSrc1, int src1Step, int alpha1, const $T* pSrc2, int src2Step, int alpha2, "
              "$T* pDst, int dstStep, ImageSize roiSize, const $T colorKey[4], AlphaType alphaType",
              "zot::alpha::alpha_comp_color_key($args)", "image/alpha/colorkey.h")),
]
