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
ARITHC_TPL = "<zot::arith::Op2::$kind, $T, $CH, $AC4>"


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
]
