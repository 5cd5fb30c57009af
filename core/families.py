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
  ret     the result type of the few names that return something else than a status
  and any named column, e.g. kind="Mirror", read as the placeholder $kind: a per-name choice
          is a column with a name and a value (kind="Wrap", nt="Bytes", border="BorderFirst"),
          never a bare true or false; a yes-or-no template argument is one of the named values
          of core/choices.h (zot::choice::Inverse, zot::choice::Max, ...)

A stem whose listed names are built by two families in turn lists the later family's names in
PENDING (at the end of this file) until that family adds its rows.

Placeholders, from the parsed name:
  $T  the element type (zot8u, ...); $S and $D the source and destination types of a two-type name
  $I  the integer of steps, lengths and offsets: int, or zot64s in the _L form
  $Z  the region size: ImageSize, or ImageSizeL in the _L form; $PT a point: ImagePoint, or
      ImagePointL in the _L form; $WIDE true for the _L form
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


def row(stem, tails, args, call, unit, types=None, ret=None, **columns):
    """tails "" covers the names without a tail (zotiLUT_Init_8u, zotiLUT_GetSize); ret is the
    result type of the few names that return something else than a status (args "void": none)."""
    return dict(stem=stem, tails=tails.split() or [""], args=args, call=call, unit=unit,
                types=types.split() if types else None, columns=columns, ret=ret)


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

# Exponential and logarithm: the unary frame, the operations of image/arith/explog.cpp.
EXPLOG_UNIT = "image/arith/explog.cpp"


def EXPLOG_ROWS(family):
    r = "zot::arith::unary<zot::arith::%s<$T>, $CH, $AC4>($args)"
    i = "zot::arith::unary_i<zot::arith::%s<$T>, $CH, $AC4>($args)"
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
# Comparisons into a one-channel 8u mask: two images, or an image and one constant per channel
# (C1 by value, C3 and C4 an array of 3 or 4, AC4 of 3), by an operation code or within a
# tolerance.
CMP_UNIT = "image/compare/compare.h"
CMP_TWO = ("const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, zot8u* pDst, int dstStep, "
           "ImageSize roiSize")
CMP_ONE = "const $T* pSrc, int srcStep, %s, zot8u* pDst, int dstStep, ImageSize roiSize"
CMP_ONE_ARGS = "(pSrc, srcStep, %s, pDst, dstStep, roiSize, %s)"


def compare_c_rows(stem, fn, last_arg, last):
    return [row(stem, tails, CMP_ONE % value + last_arg,
                "zot::cmp::%s%s" % (fn, CMP_ONE_ARGS % (ptr, last)), CMP_UNIT)
            for tails, value, ptr in (("C1R", "$T value", "&value"),
                                      ("C3R C4R", "const $T value[$CH]", "value"),
                                      ("AC4R", "const $T value[3]", "value"))]

# Thresholds: out of place (source, destination) and in place; thresholds and values by value
# (C1) or as arrays of one element per thresholded channel (C3, AC4: 3; C4: 4).
THR_UNIT = "image/threshold/threshold.h"
THR_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize"
THR_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize"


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
        tpl = "<$T, $CH, $AC4, zot::thr::Var::%s>" % var
        rows.append(row(stem, " ".join(t + "R" for t in tails.split()), THR_R + ", " + params,
                        "zot::thr::threshold%s(pSrc, srcStep, pDst, dstStep, roiSize, %s)" % (tpl, tail),
                        THR_UNIT))
        rows.append(row(stem, " ".join(t + "IR" for t in tails.split()), THR_IR + ", " + params,
                        "zot::thr::threshold_i%s(pSrcDst, srcDstStep, roiSize, %s)" % (tpl, tail),
                        THR_UNIT))
    return rows


def threshold2_rows(stem):
    names = ("thresholdLT", "valueLT", "thresholdGT", "valueGT")
    rows = []
    for tails, by_value in (("C1", True), ("C3 AC4", False)):
        params = ", ".join(("$T %s" if by_value else "const $T %s[3]") % x for x in names)
        ptrs = ", ".join(("&" if by_value else "") + x for x in names)
        rows.append(row(stem, " ".join(t + "R" for t in tails.split()), THR_R + ", " + params,
                        "zot::thr::threshold2<$T, $CH, $AC4>(pSrc, srcStep, pDst, dstStep, roiSize, %s)"
                        % ptrs, THR_UNIT))
        rows.append(row(stem, " ".join(t + "IR" for t in tails.split()), THR_IR + ", " + params,
                        "zot::thr::threshold2_i<$T, $CH, $AC4>(pSrcDst, srcDstStep, roiSize, %s)"
                        % ptrs, THR_UNIT))
    return rows


THR_3 = (("C1", True), ("C3", False), ("AC4", False))
THR_4 = (("C1", True), ("C3 C4", False), ("AC4", False))

# Mirrors: 16s and 32f move as the bit patterns of 16u and 32s (column bits).
MIRROR = "image/orientation/mirror.cpp"
MIRROR_R = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, "
            "MirrorAxis flip")
MIRROR_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip"


def mirror_rows():
    r, ir = "C1R C3R C4R AC4R", "C1IR C3IR C4IR AC4IR"
    rows = [row("zotiMirror", r, MIRROR_R, "mirror<$T, $LAYOUT>($args)", MIRROR, types="8u 16u 32s"),
            row("zotiMirror", ir, MIRROR_IR, "mirror_ip<$T, $LAYOUT>($args)", MIRROR,
                types="8u 16u 32s")]
    for typ, bits in (("16s", "zot16u"), ("32f", "zot32s")):
        rows += [row("zotiMirror", r, MIRROR_R,
                     "mirror<$bits, $LAYOUT>(reinterpret_cast<const $bits*>(pSrc), srcStep, "
                     "reinterpret_cast<$bits*>(pDst), dstStep, roiSize, flip)", MIRROR, types=typ,
                     bits=bits),
                 row("zotiMirror", ir, MIRROR_IR,
                     "mirror_ip<$bits, $LAYOUT>(reinterpret_cast<$bits*>(pSrcDst), srcDstStep, "
                     "roiSize, flip)", MIRROR, types=typ, bits=bits)]
    return rows


# --- core.h: the version record and the allocators ----------------------------------------------
MALLOC = "core/malloc.cpp"
BOX = "filter/box/box.cpp"
DERIV_SIZES = "filter/deriv/sizes.cpp"
DERIV_QUERY = ("ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, "
               "int numChannels, int* pBufferSize")
BOX_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, "
            "ImageSize maskSize, BorderType border, const $T* pBorderValue, zot8u* pBuffer")
BOX_CALL = "zot::box::filter<$T, $CH, $AC4, zot::choice::$border, zot::choice::$mask1>($args)"


def box_row(source, types, tails, border, mask1="Filtered"):
    """The bordered box filter entries of one source file (the kernels of a type compile slowly,
    so the entries stand in several files): border says whether the border word is tested before
    the pointers (BorderFirst) or after the mask (BorderLast); mask1 whether a 1x1 mask is the copy
    of the layout (UnitCopy) or filtered like any other (Filtered)."""
    return row("zotiFilterBoxBorder", tails, BOX_ARGS, BOX_CALL, "filter/box/%s.cpp" % source,
               types=types, border=border, mask1=mask1)


GROUPS = [
    group("core.h", "The library's constant version record; the same pointer on every call.",
          row("zotiGetLibVersion", "", "void", "&s_libVer", "core/version.cpp",
              ret="const LibraryVersion*")),
    group("core.h",
          "Images whose rows are padded to a multiple of 64 bytes. The step is written through "
          "pStep; the result is null on failure. Free with zotiFree.",
          row("zotiMalloc", "C1 C2 C3 C4 AC4", "int width, int height, int* pStep",
              "alloc32<$T, $CH>($args)", MALLOC, ret="$T*"),
          row("zotiMalloc", "C1_L C2_L C3_L C4_L AC4_L", "zot64s width, zot64s height, zot64s* pStep",
              "alloc64<$T, $CH>($args)", MALLOC, ret="$T*")),
    group("core.h", "Gives back an image of the allocators above; null is passed on as it is.",
          row("zotiFree", "", "void* ptr", "zotFree(ptr)", MALLOC, ret="void")),

    # --- filter_box.h -----------------------------------------------------------------------------
    group("filter_box.h",
          "Box filter: the mean of a maskSize window around every pixel. Pixels outside the region "
          "come from memory on the sides the border word declares valid, elsewhere from a "
          "replicated, mirrored or constant border built in the caller's work buffer (size from "
          "zotiFilterBoxBorderGetBufferSize). A destination equal to the source is filtered in "
          "place.",
          row("zotiFilterBoxBorderGetBufferSize", "",
              "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, "
              "int* pBufferSize", "zot::box::get_buffer_size($args)", BOX),
          box_row("box_8u", "8u", "C1R", "BorderLast"),
          box_row("box_8u_cn", "8u", "C3R C4R", "BorderFirst"),
          box_row("box_8u_cn", "8u", "AC4R", "BorderLast"),
          box_row("box_16u", "16u", "C1R C3R C4R", "BorderFirst"),
          box_row("box_16u", "16u", "AC4R", "BorderLast"),
          box_row("box_16s", "16s", "C1R C3R C4R AC4R", "BorderFirst"),
          box_row("box_32f", "32f", "C1R C3R C4R", "BorderLast", "UnitCopy"),
          box_row("box_32f", "32f", "AC4R", "BorderFirst")),
    group("filter_box.h",
          "Unbordered 64f box filter: pSrc is the pixel under the anchor of output pixel (0, 0); "
          "the memory around the region must hold every pixel the windows cover.",
          row("zotiFilterBox", "C1R",
              "const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, "
              "ImageSize maskSize, ImagePoint anchor", "zot::box::box64f($args)",
              "filter/box/box64f.cpp")),

    # --- filter_fixed.h, filter_general.h, stats.h, warp.h: queries --------------------------------
    group("filter_fixed.h",
          "Work-buffer sizes of the derivative filters with borders, one query per operator, each "
          "serving its 8u-to-16s (types 1, 7), 16s (7, 7) and 32f (13, 13) forms; one channel.",
          *[row("zotiFilter%sBorderGetBufferSize" % op, "", DERIV_QUERY,
                "zot::deriv::query<zot::deriv::Q::%s>($args)" % kind, DERIV_SIZES)
            for op, kind in (("SobelVert", "Sobel"), ("SobelHoriz", "Sobel"),
                             ("SobelNegVert", "SobelOther"), ("SobelHorizSecond", "SobelOther"),
                             ("SobelVertSecond", "SobelOther"), ("PrewittHoriz", "ThreeOnly"),
                             ("PrewittVert", "ThreeOnly"), ("ScharrHorizMask", "ThreeOnly"),
                             ("ScharrVertMask", "ThreeOnly"), ("RobertsDown", "Roberts"),
                             ("RobertsUp", "Roberts"))]),
    group("filter_general.h",
          "The bytes of the specification (pSpecSize) and of the work buffer (pBufferSize) for a "
          "kernel, a destination region, a data type (8u, 16u, 16s, 32f), a tap type (16s: integer "
          "taps with a divisor; 32f: float taps) and 1 to 4 channels. A size that does not fit in "
          "31 bits is refused with -232 (the buffer size is then 0).",
          row("zotiFilterBorderGetSize", "",
              "ImageSize kernelSize, ImageSize dstRoiSize, DataTypeCode dataType, "
              "DataTypeCode kernelType, int numChannels, int* pSpecSize, int* pBufferSize",
              "zot::fgen::get_size($args)", "filter/general/spec.h")),
    group("filter_general.h",
          "HintPrecise asks integer-tap specifications of 8u and one-channel 16s data for the exact "
          "path (every integer path is exact, so results do not change); every other hint clears "
          "the request. offset is added to every result after division and rounding (8u and 16u "
          "specifications only; an offset other than 0 for 16s or 32f data is refused with -9999).",
          row("zotiFilterBorderSetMode", "", "AccuracyHint hint, int offset, FilterBorderSpec* pSpec",
              "zot::fgen::set_mode($args)", "filter/general/spec.h")),
    group("stats.h",
          "The work buffer of zotiQualityIndex in bytes: with W the width rounded up to 16, 8 W + 64 "
          "for one channel (channel code 1), for three (3) or three with alpha (9) 27 W + 64 (8u), "
          "30 W + 64 (16u) or 24 W + 64 (32f). A null pointer -8, a width or height below 1 -6, a "
          "data type other than 1, 5, 13 -12, another channel code -47, a size that does not fit "
          "in 31 bits -232.",
          row("zotiQualityIndexGetBufferSize", "",
              "DataTypeCode srcType, ChannelCode channel, ImageSize roiSize, int* pBufferSize",
              "zot::stats::quality_index_buffer_size($args)", "image/stats/quality.h")),
    group("stats.h",
          "The work buffer of zotiSAD: always 0 bytes. A null pointer -8, a width or height below 1 "
          "-6, a data type other than 8u, 16u, 16s, 32f -12, a channel count other than 1 or a "
          "shape other than 0x10000 -9999.",
          row("zotiSADGetBufferSize", "",
              "ImageSize srcRoiSize, ImageSize tplRoiSize, DataTypeCode dataType, int numChannels, "
              "AlgorithmWord algType, int* pBufferSize",
              "zot::stats::sad_buffer_size($args)", "image/stats/sad.h")),
    group("warp.h",
          "The rectangle x = y = -2^30, width = height = 2^31 - 1 that the warp initialisers accept "
          "as an unbounded source region.",
          row("zotiWarpGetRectInfinite", "", "void", "zot::geom::rect_infinite()",
              "geometry/bilinear/transform.h", ret="ImageRect")),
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
              "set_masked<$T, $CH, $AC4>($args)", "image/copy/masked.cpp")),

    # --- orientation.h ----------------------------------------------------------------------------
    group("orientation.h",
          "Mirror about the horizontal axis (0), the vertical axis (1), both (2), the main diagonal "
          "(3) or the anti-diagonal (4). roiSize is the size of both regions for axes 0, 1 and 2; "
          "for axes 3 and 4 (one-channel 8u, 16u, 16s, 32s and 32f forms) it is the destination's "
          "size, and the source region is roiSize.height pixels wide and roiSize.width rows high.",
          *mirror_rows()),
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
    # --- logic.h: comparisons ---------------------------------------------------------------------
    group("logic.h",
          "Comparison of two images: a mask byte of 255 where pSrc1 op pSrc2 holds in every "
          "compared channel (C3 three, C4 four, AC4 the first three) and 0 elsewhere; 8u and 16u "
          "compare unsigned, 16s signed, 32f ordered (NaN compares false, +0 equals -0). An "
          "operation code outside 0 ... 4 (below 0 or above 4) is refused: StatusUnsupportedMode "
          "(-9999), nothing written.",
          row("zotiCompare", "C1R C3R C4R AC4R", CMP_TWO + ", CompareOp zotCmpOp",
              "zot::cmp::compare<$T, $CH, $AC4>($args)", CMP_UNIT)),
    group("logic.h",
          "Comparison of an image with one constant per colour channel, read as pSrc op value, "
          "with the mask and the orders of the comparison of two images; an operation code outside "
          "0 ... 4 is refused with StatusUnsupportedMode (-9999), nothing written.",
          *compare_c_rows("zotiCompareC", "compare_c<$T, $CH, $AC4>", ", CompareOp zotCmpOp",
                          "zotCmpOp")),
    group("logic.h",
          "Equality within a tolerance: 255 where |a - b| <= eps in every compared channel "
          "(equal values always pass; NaN fails), 0 elsewhere. A negative eps returns "
          "StatusBadEpsilon.",
          row("zotiCompareEqualEps", "C1R C3R C4R AC4R", CMP_TWO + ", zot32f eps",
              "zot::cmp::equal_eps<$CH, $AC4>($args)", CMP_UNIT),
          *compare_c_rows("zotiCompareEqualEpsC", "equal_eps_c<$CH, $AC4>", ", zot32f eps",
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
              "zot::thr::otsu($args)", "image/threshold/otsu.cpp")),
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
          "saturate and a NaN product gives 0. Any other mode value rounds every step (the constant, "
          "the product, the integer result) as the caller's rounding control says, which the call "
          "leaves unchanged.",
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

# Depth conversions: every name one call of a template of image/convert/convert.cpp. A form's
# choices are columns: steps="Checked" refuses steps below 1 (steps="Any" does not), nt names the
# engine's rule for non-temporal stores; the three- and four-channel forms marked "Rows" run the
# one-channel conversion over width x channels.
CONVERT = "image/convert/convert.cpp"
CVT = "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize roiSize"
CVT_ARGS = "pSrc, srcStep, pDst, dstStep, roiSize"
CVT_PLAIN = "plain<$S, $D, $CH, $AC4>(" + CVT_ARGS + ", Steps::$steps, Nt::$nt)"
CVT_ROWS = "plain_rows<$CH, Nt::$nt>(" + CVT_ARGS + ")"

# (pairs, steps, rule of C1R, rule of C3R and C4R or "Rows"); AC4R never streams.
CVT_PLAIN_PAIRS = (
    ("8u16u 8u16s 8u32f 16u32f", "Checked", "Bytes", "Rows"),
    ("8u32s", "Checked", "Lines5", "Rows"),
    ("16u8u 16s8u", "Checked", "Never", "Rows"),
    ("8s32s 8s32f 16s32f", "Checked", "Bytes", "Bytes"),
    ("32s8u 32s8s", "Checked", "Never", "Never"),
    ("16u32s 16s32s", "Any", "Bytes1M", "Never"),
)


def convert_rows():
    rows = []
    for pairs, steps, nt1, nt34 in CVT_PLAIN_PAIRS:
        rows.append(row("zotiConvert", "C1R", CVT, CVT_PLAIN, CONVERT, types=pairs, steps=steps, nt=nt1))
        if nt34 == "Rows":
            rows.append(row("zotiConvert", "C3R C4R", CVT, CVT_ROWS, CONVERT, types=pairs, nt=nt1))
        else:
            rows.append(row("zotiConvert", "C3R C4R", CVT, CVT_PLAIN, CONVERT, types=pairs,
                            steps=steps, nt=nt34))
        rows.append(row("zotiConvert", "AC4R", CVT, CVT_PLAIN, CONVERT, types=pairs, steps=steps,
                        nt="Never"))
    for pairs, steps, nt in (("8s64f", "Checked", "Never"), ("16u32u 32u32f", "Any", "Never"),
                             ("32s32f", "Any", "Lines8")):
        rows.append(row("zotiConvert", "C1R", CVT, CVT_PLAIN, CONVERT, types=pairs, steps=steps, nt=nt))
    rows.append(row("zotiConvert", "C1R", CVT, "s8_s16(" + CVT_ARGS + ")", CONVERT, types="8s16s"))
    rows.append(row("zotiConvert", "C1Rs", CVT, CVT_PLAIN, CONVERT, steps="Any", nt="Never"))
    # Float to integer under a rounding mode.
    rnd = CVT + ", RoundMode roundMode"
    rows.append(row("zotiConvert", "C1R AC4R", rnd, "f32_round<$D, $CH, $AC4>($args)", CONVERT,
                    types="32f8u 32f8s 32f16u 32f16s"))
    rows.append(row("zotiConvert", "C3R C4R", rnd, "f32_round<$D, $CH, $AC4>($args)", CONVERT,
                    types="32f8s 32f16s"))
    rows.append(row("zotiConvert", "C3R C4R", rnd, "round_rows<$CH, $D>($args)", CONVERT,
                    types="32f8u 32f16u"))
    # Scale factors: float and double, 32f to 32u, the integer pairs.
    sfs = rnd + ", int scaleFactor"
    rows.append(row("zotiConvert", "C1RSfs", sfs, "float_sfs($args)", CONVERT,
                    types="32f8u 32f8s 32f16u 32f16s 32f32s 64f8u 64f8s 64f16u 64f16s"))
    rows.append(row("zotiConvert", "C1RSfs", sfs, "f32_32u($args)", CONVERT, types="32f32u"))
    rows.append(row("zotiConvert", "C1IRSfs",
                    "$D* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor",
                    "f32_32u(reinterpret_cast<const $S*>(pSrcDst), srcDstStep, pSrcDst, srcDstStep, "
                    "roiSize, roundMode, scaleFactor)", CONVERT))
    rows.append(row("zotiConvert", "C1RSfs", sfs, "s16_s8($args)", CONVERT, types="16s8s"))
    for pairs, nt in (("16u8s 32s16u 32u8u 32u8s 32u16u 32u16s 32u32s", "None"),
                      ("8u8s 16u16s", "SameWidth"), ("32s16s", "Signed32")):
        rows.append(row("zotiConvert", "C1RSfs", sfs, "int_sfs($args, SfsNt::$nt)", CONVERT,
                        types=pairs, nt=nt))
    return rows


GROUPS += [group("convert.h", "Depth conversion", *convert_rows())]

# Range scaling: the integer narrowing forms take an accuracy hint, the float forms the range.
SCALE = "image/convert/scale.cpp"
GROUPS += [group(
    "convert.h", "Range scaling",
    row("zotiScale", "C1R C3R C4R AC4R", CVT + ", AccuracyHint hint",
        "to8u<$S, $CH, $AC4>($args)", SCALE, types="16u8u 16s8u 32s8u"),
    row("zotiScale", "C1R C3R C4R AC4R", CVT + ", zot32f vMin, zot32f vMax",
        "f32_to8u<$CH, $AC4>($args)", SCALE, types="32f8u"),
    row("zotiScale", "C1R C3R C4R AC4R", CVT, "from8u<$D, $CH, $AC4>($args)", SCALE,
        types="8u16u 8u16s 8u32s"),
    row("zotiScale", "C1R C3R C4R AC4R", CVT + ", zot32f vMin, zot32f vMax",
        "from8u_f32<$CH, $AC4>($args)", SCALE, types="8u32f"))]

# Linear scaling with constants: every name one call of the template of image/convert/scalec.cpp.
# The column identity names what constants of the identity hand the call to, before any check:
# Kernel (no shortcut), the copy, or a conversion template with the conversion entry's choices
# (the plain conversions take steps and nt from that entry's row above).
SCALEC = "image/convert/scalec.cpp"
SCALEC_R = CVT + ", AccuracyHint hint, zot64f mVal, zot64f aVal"
SCALEC_CALL = "scalec<$S, $D, $identity>(pSrc, srcStep, pDst, dstStep, roiSize, hint, mVal, aVal)"


def convert_columns(pair, tail):
    """The columns of the conversion row that covers zotiConvert_<pair>_<tail>."""
    for r in convert_rows():
        if tail in r["tails"] and (r["types"] is None or pair in r["types"]):
            return r["columns"]
    raise SystemExit("no conversion row covers %s %s" % (pair, tail))


def scalec_rows():
    def plain(pair, tail):
        c = convert_columns(pair, tail)
        return "ToPlain<Steps::%s, Nt::%s>" % (c["steps"], c["nt"])

    identity = {}
    for pairs, kind in (
            ("8u8s 8u64f 8s64f 16u16s 16u64f 16s64f 32s64f 32f64f 64f8u 64f8s 64f16u 64f16s 64f32s "
             "64f32f", "Kernel"),
            ("8u16u 8u16s 8u32s 8u32f 8s32s 8s32f 16u8u 16u32s 16u32f 16s8u 16s32s 16s32f 32s8u "
             "32s8s 32s32f", "C1R"),
            ("8s8u 8s16u 16s16u", "C1Rs"),
            ("32f8u 32f8s 32f16u 32f16s", "ToRound"),
            ("16u8s 32s16u", "ToIntSfs<SfsNt::None>"), ("32s16s", "ToIntSfs<SfsNt::Signed32>"),
            ("32f32s", "ToFloatSfs"), ("16s8s", "To16s8s"), ("8s16s", "To8s16s")):
        for pair in pairs.split():
            identity.setdefault(kind if kind not in ("C1R", "C1Rs") else plain(pair, kind), []).append(pair)
    rows = [row("zotiScaleC", "C1R", SCALEC_R, SCALEC_CALL, SCALEC, types=" ".join(pairs), identity=kind)
            for kind, pairs in identity.items()]
    same = (("8u 8s 16u 16s 32s 32f", "ToCopy"), ("64f", "Kernel"))
    for types, kind in same:
        rows.append(row("zotiScaleC", "C1R", SCALEC_R, SCALEC_CALL, SCALEC, types=types, identity=kind))
        rows.append(row("zotiScaleC", "C1IR",
                        "$T* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal",
                        "scalec<$T, $T, $identity>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, hint, mVal, aVal)",
                        SCALEC, types=types, identity=kind))
    return rows


GROUPS += [group("convert.h", "Linear scaling with constants", *scalec_rows())]

# 1-bit rows, held in bytes, and grey images.
BIN = "image/convert/bin.cpp"
GROUPS += [group(
    "convert.h", "1-bit and grey images",
    row("zotiBinToGray", "C1R",
        "const zot8u* pSrc, int srcStep, int srcBitOffset, $D* pDst, int dstStep, ImageSize roiSize, "
        "$D value0, $D value1", "bin_to_gray($args)", BIN),
    row("zotiGrayToBin", "C1R",
        "const $S* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, "
        "$S threshold", "gray_to_bin($args)", BIN))]

# Channel reordering and duplication. A form's column seq names the order of its argument checks;
# ns is the source's elements per pixel.
CHANNELS = "image/orientation/channels.cpp"
SWAP_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, const int dstOrder[%s]"
SWAP_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize, const int dstOrder[%s]"
SWAP = "swap<$ES, $ns, $CH, $AC4>($seq, %s, roiSize, dstOrder%s)"
SWAP_ARGS_R = "pSrc, srcStep, pDst, dstStep"
SWAP_ARGS_IR = "pSrcDst, srcDstStep, pSrcDst, srcDstStep"
GROUPS += [
    group("orientation.h",
          "Channel reordering: destination channel i receives source channel dstOrder[i]. In the "
          "C3C4 forms an order value of 3 writes val and a value above 3 leaves the channel "
          "unchanged. roiSize is the size of both regions, in pixels.",
          row("zotiSwapChannels", "C3R", SWAP_R % "3", "swap_8u_c3($args)", CHANNELS, types="8u"),
          row("zotiSwapChannels", "C3R", SWAP_R % "3", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              types="16u 16s 32s 32f", seq="SeqB", ns="3"),
          row("zotiSwapChannels", "C4R", SWAP_R % "4", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              seq="SeqB", ns="4"),
          row("zotiSwapChannels", "AC4R", SWAP_R % "3", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              seq="SeqB", ns="4"),
          row("zotiSwapChannels", "C3C4R", SWAP_R % "4" + ", $T val",
              SWAP % (SWAP_ARGS_R, ", fill_of(val)"), CHANNELS, seq="SeqA", ns="3"),
          row("zotiSwapChannels", "C4C3R", SWAP_R % "3", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              seq="SeqA", ns="4"),
          row("zotiSwapChannels", "C3IR", SWAP_IR % "3", SWAP % (SWAP_ARGS_IR, ""), CHANNELS,
              seq="SeqC", ns="3"),
          row("zotiSwapChannels", "C4IR", SWAP_IR % "4", SWAP % (SWAP_ARGS_IR, ""), CHANNELS,
              seq="SeqD", ns="4")),
    group("orientation.h",
          "A one-channel image written into every channel of a three- or four-channel image. "
          "roiSize is the size of both regions, in pixels.",
          row("zotiDup", "C1C3R C1C4R", "const $T* pSrc, int srcStep, $T* pDst, int dstStep, "
              "ImageSize roiSize", "dup<$CH>($args)", CHANNELS)),
]

# --- stats.h: extrema --------------------------------------------------------------------------
EXTREMA = "image/stats/extrema.h"
EXT_SRC = "const $T* pSrc, int srcStep, ImageSize roiSize, "


def extrema_rows(stem, fn, results):
    """One row per result width: C1 one value, C3 and AC4 three, C4 four. A result is a name, or a
    (type, name) pair."""
    rows = []
    for tails, n in (("C1R", None), ("C3R AC4R", "3"), ("C4R", "4")):
        rs = [r if isinstance(r, tuple) else ("$T", r) for r in results]
        res = ", ".join(("%s* %s" % r) if n is None else ("%s %s[%s]" % (r + (n,))) for r in rs)
        rows.append(row(stem, tails, EXT_SRC + res, "zot::stats::%s<$T, $CH, $AC4>($args)" % fn, EXTREMA))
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
              "zot::stats::count_r<$T, $CH, $AC4>($args)", "image/stats/count.h"),
          row("zotiCountInRange", "C3R AC4R",
              EXT_SRC + "int counts[3], const $T lowerBound[3], const $T upperBound[3]",
              "zot::stats::count_in_range<$T, $CH, $AC4>($args)", "image/stats/count.h")),
    group("stats.h",
          "Per-pixel extrema of two images: MaxEvery gives the (first) source's element a when "
          "a > b and the other element b otherwise, MinEvery a when a < b and b otherwise; 32f "
          "equal or unordered pairs (+0 against -0, a NaN) give b. In place, b is the "
          "source-destination and is replaced. AC4 leaves alpha as it was.",
          *[row(stem, tails, args, "zot::stats::every_%s<zot::choice::%s, $T, $CH, $AC4>($args)" % (f, low), "image/stats/every.h")
            for stem, low in (("zotiMaxEvery", "GreaterWins"), ("zotiMinEvery", "LessWins"))
            for tails, args, f in (
                ("C1IR C3IR C4IR AC4IR",
                 "const $T* pSrc, int srcStep, $T* pSrcDst, int srcDstStep, ImageSize roiSize", "ir"),
                ("C1R", "const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, "
                 "int dstStep, ImageSize roiSize", "r"))]),
]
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

# Alpha compositing of two images: every name one call of a template of image/alpha/comp.h
# (8u, 16u: vector arithmetic per type) or image/alpha/comp_scalar.h (16s, 32s, 32u, 32f: the
# formula of each element, lane by lane).
COMP = "image/alpha/comp_scalar.h"
COMP_R = ("const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, int dstStep, "
          "ImageSize roiSize, AlphaType alphaType")
COMP_IR = "const $T* pSrc, int srcStep, $T* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType"
COMP_AP4R = ("const $T* const pSrc1[4], int src1Step, const $T* const pSrc2[4], int src2Step, "
             "$T* const pDst[4], int dstStep, ImageSize roiSize, AlphaType alphaType")
COMP_AP4IR = ("const $T* const pSrc[4], int srcStep, $T* const pSrcDst[4], int srcDstStep, "
              "ImageSize roiSize, AlphaType alphaType")
COMPC_R = ("const $T* pSrc1, int src1Step, %s alpha1, const $T* pSrc2, int src2Step, %s alpha2, "
           "$T* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType")
COMPC_IR = ("const $T* pSrc, int srcStep, %s alpha1, $T* pSrcDst, int srcDstStep, %s alpha2, "
            "ImageSize roiSize, AlphaType alphaType")
COMPC_AP4R = ("const $T* const pSrc1[4], int src1Step, int alpha1, const $T* const pSrc2[4], int src2Step, "
              "int alpha2, $T* const pDst[4], int dstStep, ImageSize roiSize, AlphaType alphaType")
COMPC_AP4IR = ("const $T* const pSrc[4], int srcStep, int alpha1, $T* const pSrcDst[4], int srcDstStep, "
               "int alpha2, ImageSize roiSize, AlphaType alphaType")
GROUPS += [
    group("alpha.h",
          "Alpha compositing with each pixel's alphas (AC1: the values are alphas; AC4: the fourth "
          "channel, which receives the result alpha; AP4: the fourth plane, written last): code "
          "mod 6 selects over, in, out, atop, xor or plus, codes 6 to 11 take premultiplied "
          "colours; full scale is the type's maximum (1.0 for 32f), negative 16s and 32s alphas "
          "count as 0. Checks: pointers (-8), the size (-6), the code compared unsigned (-50).",
          row("zotiAlphaComp", "AC1R", COMP_R, "zot::alpha::comp_r<$T, 1>($args)", COMP, types="8u 16u"),
          row("zotiAlphaComp", "AC4R", COMP_R, "zot::alpha::comp_r<$T, 4>($args)", COMP, types="8u 16u"),
          row("zotiAlphaComp", "AC4IR", COMP_IR, "zot::alpha::comp_ir<$T, 4>($args)", COMP, types="8u 16u"),
          row("zotiAlphaComp", "AC1R", COMP_R, "zot::alpha::comp_lanes_r<$T, 1>($args)", COMP,
              types="16s 32u 32s 32f"),
          row("zotiAlphaComp", "AC4R", COMP_R, "zot::alpha::comp_lanes_r<$T, 4>($args)", COMP,
              types="16s 32u 32s 32f"),
          row("zotiAlphaComp", "AC4IR", COMP_IR, "zot::alpha::comp_lanes_ir<$T, 4>($args)", COMP,
              types="16s 32u 32s 32f"),
          row("zotiAlphaComp", "AP4R", COMP_AP4R, "zot::alpha::comp_ap4_r<$T>($args)", COMP),
          row("zotiAlphaComp", "AP4IR", COMP_AP4IR, "zot::alpha::comp_ap4_ir<$T>($args)", COMP)),
    group("alpha.h",
          "Alpha compositing with one constant alpha per source (8u, 16u: the argument's low 8 or "
          "16 bits): C1, C3 and C4 composite every channel, AC4 leaves the destination's fourth "
          "channel as it was, AP4 composites planes 0 to 2 and leaves plane 3 alone.",
          row("zotiAlphaCompC", "C1R C3R C4R AC4R", COMPC_R % ("int", "int"),
              "zot::alpha::compc_r<$T, $CH, $AC4>($args)", COMP, types="8u 16u"),
          row("zotiAlphaCompC", "C1IR C3IR C4IR AC4IR", COMPC_IR % ("int", "int"),
              "zot::alpha::compc_ir<$T, $CH, $AC4>($args)", COMP, types="8u 16u"),
          row("zotiAlphaCompC", "C1R", COMPC_R % ("$T", "$T"), "zot::alpha::compc_lanes_r<$T>($args)", COMP,
              types="16s 32u 32s 32f"),
          row("zotiAlphaCompC", "C1IR", COMPC_IR % ("$T", "$T"), "zot::alpha::compc_lanes_ir<$T>($args)", COMP,
              types="16s 32u 32s 32f"),
          row("zotiAlphaCompC", "AP4R", COMPC_AP4R, "zot::alpha::compc_ap4_r<$T>($args)", COMP),
          row("zotiAlphaCompC", "AP4IR", COMPC_AP4IR, "zot::alpha::compc_ap4_ir<$T>($args)", COMP)),
]
# Derivative filters with borders: each name one call of a template of filter/deriv/.
DERIV_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, MaskCode mask, "
              "BorderType borderType, $T borderValue, zot8u* pBuffer")


def deriv_row(stem, op3, op5, types):
    return row(stem, "C1R", DERIV_ARGS, "zot::deriv::filter<%s, %s>($args)" % (op3, op5),
               "filter/deriv/deriv.h", types=types)
# Fixed-kernel border filters: sharpen, Laplace and high-pass, on the bordered-filter driver.
FIXED = "filter/fixed/fixed.h"
FIXED_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, MaskCode mask, "
              "BorderType borderType, %s, zot8u* pBuffer")



def fixed_rows(stem, op):
    return [row(stem, "C1R", FIXED_ARGS % "$T borderValue",
                "zot::fixed::filter_c1<zot::fixed::Op::%s, $T>($args)" % op, FIXED),
            row(stem, "C3R AC4R", FIXED_ARGS % "const $T borderValue[3]",
                "zot::fixed::filter_cn<zot::fixed::Op::%s, $T, $CH, $AC4>($args)" % op, FIXED),
            row(stem, "C4R", FIXED_ARGS % "const $T borderValue[4]",
                "zot::fixed::filter_cn<zot::fixed::Op::%s, $T, $CH, $AC4>($args)" % op, FIXED)]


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
                "zot::deriv::roberts<zot::choice::%s>($args)" % d, "filter/deriv/roberts.h", types="16s 32f")
            for d in ("Down", "Up")]),
]

# Look-up tables: the size query, one initialiser per element type, the executors.
LUT = "image/lut/lut.cpp"
GROUPS += [
    group("histogram.h",
          "Look-up tables. zotiLUT_GetSize gives the bytes of a specification for an interpolation "
          "(1 nearest, 2 linear, 6 cubic), a data type and a channel code (1, 3, 4, or 9: four "
          "channels, alpha kept); sizes that do not fit in 31 bits are refused with -232. The "
          "initialisers build it from per-channel levels and values: a value v with level k <= v < "
          "level k+1 maps to value k (nearest), the line or the cubic through the neighbouring "
          "points (integer types: rounded to nearest, halves upward, and saturated); values outside "
          "the levels map to themselves. A cubic whose four points hold two equal levels is "
          "refused with -106. A failed call writes nothing.",
          row("zotiLUT_GetSize", "",
              "InterpolationCode interpolation, DataTypeCode dataType, ChannelCode channel, ImageSize roiSize, "
              "const int nLevels[], int* pSpecSize", "zot::lut::get_size($args)", LUT),
          row("zotiLUT_Init", "",
              "InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, "
              "const $L* const pValues[], const $L* const pLevels[], const int nLevels[], LutSpec* pSpec",
              "zot::lut::init<$T>($args)", LUT, types="8u 16u 16s", L="zot32s"),
          row("zotiLUT_Init", "",
              "InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, "
              "const $L* const pValues[], const $L* const pLevels[], const int nLevels[], LutSpec* pSpec",
              "zot::lut::init<$T>($args)", LUT, types="32f", L="zot32f"),
          row("zotiLUT", "C1R C3R C4R AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec",
              "zot::lut::lut_r<$T, $CH, $AC4>($args)", LUT),
          row("zotiLUT", "C1IR C3IR C4IR AC4IR",
              "$T* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec",
              "zot::lut::lut_ir<$T, $CH, $AC4>($args)", LUT)),
]

# Histograms: the specification's size query, initialisers and read-back, and the executors.
HIST = "image/hist/hist.cpp"
GROUPS += [
    group("histogram.h",
          "Histograms. A channel with n levels has n - 1 bins; bin b counts the values v with "
          "level[b] <= v < level[b+1]. zotiHistogramGetBufferSize gives the specification's bytes "
          "(80 + 4 x the sum of the level counts; -232 when that does not fit in 31 bits) and the "
          "work buffer's; the initialisers take given levels (integer types: rounded up to "
          "integers) or evenly spaced ones (warning 48 when an integer step is below 1). The "
          "executors refuse (-5) a specification of another data type or with fewer channels; "
          "integer images count every value in the work buffer and sum each bin's counters, "
          "whatever the region size; 32f images need no buffer.",
          row("zotiHistogramGetBufferSize", "",
              "DataTypeCode dataType, ImageSize roiSize, const int nLevels[], int numChannels, int uniform, "
              "int* pSpecSize, int* pBufferSize", "zot::hist::get_buffer_size($args)", HIST),
          row("zotiHistogramInit", "",
              "DataTypeCode dataType, const zot32f* const pLevels[], const int nLevels[], int numChannels, "
              "HistogramSpec* pSpec", "zot::hist::init($args)", HIST),
          row("zotiHistogramUniformInit", "",
              "DataTypeCode dataType, const zot32f lowerLevel[], const zot32f upperLevel[], const int nLevels[], "
              "int numChannels, HistogramSpec* pSpec", "zot::hist::uniform_init($args)", HIST),
          row("zotiHistogramGetLevels", "", "const HistogramSpec* pSpec, zot32f* const pLevels[]",
              "zot::hist::get_levels($args)", HIST),
          row("zotiHistogram", "C1R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, int* pHist, const HistogramSpec* pSpec, "
              "zot8u* pBuffer", "zot::hist::histogram_c1<$T>($args)", HIST),
          row("zotiHistogram", "C3R C4R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, int* const pHist[$CH], "
              "const HistogramSpec* pSpec, zot8u* pBuffer", "zot::hist::histogram<$T, $CH>($args)", HIST)),
]

# Palettes: table[source AND (2^nBitSize - 1)] per channel.
PALETTE = "image/lut/palette.cpp"
PAL = "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize roiSize, %s, int nBitSize"
GROUPS += [
    group("histogram.h",
          "Palettes: every destination element is its channel's palette entry at the source "
          "value's low nBitSize bits (1 to 8 for 8u sources, 1 to 16 for 16u; -11 otherwise). "
          "24u destinations are pixels of three bytes, taken in order from three-byte palette "
          "entries. AC4 maps the three colour channels and never writes alpha.",
          row("zotiLUTPalette", "C1R", PAL % "const $D* pTable", "zot::lut::palette_c1<$S, $D, $ES>($args)",
              PALETTE),
          row("zotiLUTPalette", "C3R AC4R", PAL % "const $T* const pTable[3]",
              "zot::lut::palette_cn<$T, $CH, $AC4>($args)", PALETTE),
          row("zotiLUTPalette", "C4R", PAL % "const $T* const pTable[4]",
              "zot::lut::palette_cn<$T, $CH, $AC4>($args)", PALETTE)),
]

# Colour-key selection: every name one call of a template of image/alpha/select_key.h.
KEY_R = ("const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, int dstStep, "
         "ImageSize roiSize, ")
GROUPS += [
    group("alpha.h",
          "Colour-key selection: each pixel is source 1's, except where it equals the key on every "
          "channel, where it is source 2's (16s compares bit patterns). Checks: pointers and the "
          "key pointer (-8), the size (-6), steps below 1 (-14).",
          row("zotiCompColorKey", "C1R", KEY_R + "$T colorKey",
              "zot::alpha::comp_color_key<$T, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, "
              "&colorKey)", "image/alpha/select_key.h"),
          row("zotiCompColorKey", "C3R C4R", KEY_R + "const $T colorKey[$CH]",
              "zot::alpha::comp_color_key<$T, $CH>($args)", "image/alpha/select_key.h")),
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
                call = "zot::stats::%s<zot::stats::Measure::%s, $T, $CH>($args)" % (fn, m)
                args = src + result_arg(tail)
                if m == "Inf":
                    rows.append(row(stem + "_" + m, tail, args, call, NORM))
                else:
                    rows.append(row(stem + "_" + m, tail, args, call, NORM, types="8u 16u 16s"))
                    rows.append(row(stem + "_" + m, tail, args + ", AccuracyHint hint", call, NORM, types="32f"))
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
        call = "zot::stats::%s<$T, $CH>($args)" % fn
        rows.append(row(stem, tail, args, call, "image/stats/sum.h", types="8u 16u 16s"))
        rows.append(row(stem, tail, args + ", AccuracyHint hint", call, "image/stats/sum.h", types="32f"))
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
                "zot::stats::quality_index<$S, $CH, $AC4>($args)", "image/stats/quality.h")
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
          row("zotiDotProd", "C1R", DOT_SRC + "$D* pDp", "zot::stats::dot_prod<$S, $CH, $AC4>($args)", DOTPROD),
          row("zotiDotProd", "C3R AC4R", DOT_SRC + "$D pDp[3]", "zot::stats::dot_prod<$S, $CH, $AC4>($args)", DOTPROD),
          row("zotiDotProd", "C4R", DOT_SRC + "$D pDp[4]", "zot::stats::dot_prod<$S, $CH, $AC4>($args)", DOTPROD)),
]

MOMENTS = "image/stats/moments.h"


def untailed(r):
    """A row of names with a type and no layout (zotiGetHuMoments_64f)."""
# The general filter: a caller's kernel prepared once into a specification, then applied with
# borders by the bordered-filter driver; the unbordered 64f filter convolves.
FGEN = "filter/general/general.cpp"
FGEN_SPEC = "filter/general/spec.h"


def untailed(r):
    """A row for names with a type and no tail (zotiFilterBorderInit_16s)."""
    r["tails"] = [""]
    return r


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
                       "zot::stats::moment_state_size($args)", MOMENTS)),
          untailed(row("zotiMomentInit", "", "MomentState* pState, AccuracyHint hint",
                       "zot::stats::moment_init($args)", MOMENTS)),
          row("zotiMoments64f", "C1R C3R AC4R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx",
              "zot::stats::moments_fill<$T, $CH, $AC4>($args)", MOMENTS),
          untailed(row("zotiGetSpatialMoment", "", "const MomentState* pState, int mOrd, int nOrd, "
                       "int nChannel, ImagePoint roiOffset, $T* pValue",
                       "zot::stats::spatial_moment($args)", MOMENTS)),
          untailed(row("zotiGetCentralMoment", "", "const MomentState* pState, int mOrd, int nOrd, "
                       "int nChannel, $T* pValue", "zot::stats::central_moment($args)", MOMENTS)),
          untailed(row("zotiGetNormalizedSpatialMoment", "", "const MomentState* pState, int mOrd, "
                       "int nOrd, int nChannel, ImagePoint roiOffset, $T* pValue",
                       "zot::stats::normalized_spatial_moment($args)", MOMENTS)),
          untailed(row("zotiGetNormalizedCentralMoment", "", "const MomentState* pState, int mOrd, "
                       "int nOrd, int nChannel, $T* pValue",
                       "zot::stats::normalized_central_moment($args)", MOMENTS)),
          untailed(row("zotiGetHuMoments", "", "const MomentState* pState, int nChannel, $T hm[7]",
                       "zot::stats::hu_moments($args)", MOMENTS))),
]

GROUPS += [
    group("stats.h",
          "Window sums into 32f: SumWindowRow sums the pixels x - anchor ... x - anchor + maskSize - 1 "
          "of each row, SumWindowColumn the rows y - anchor ... y - anchor + maskSize - 1 of each "
          "column, channel by channel; each result is the exact sum rounded once to single "
          "precision. The source memory outside the region on the summed axis is read and must be "
          "valid; no step is tested. Checks: pointers (-8; the 16-bit three-channel column sums "
          "test the size, -6, first; the 16u row sums after the pointers), mask size below 1 "
          "(-33), anchor outside [0, maskSize) (-34); the other forms return 0 for an empty region.",
          row("zotiSumWindowRow", "C1R C3R C4R",
              "const $S* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor",
              "zot::stats::sum_window_row<$S, $CH>($args)", "image/stats/window.h"),
          row("zotiSumWindowColumn", "C1R C3R C4R",
              "const $S* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor",
              "zot::stats::sum_window_column<$S, $CH>($args)", "image/stats/window.h")),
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
          row("zotiSAD", "C1RSfs", SAD_ARGS + ", int scaleFactor", "zot::stats::sad_sfs<$S>($args)",
              "image/stats/sad.h"),
          row("zotiSAD", "C1R", SAD_ARGS, "zot::stats::sad_32f($args)", "image/stats/sad.h")),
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
              "zot::stats::block_minmax<$T>($args)", "image/stats/blockminmax.h")),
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
              "zot::stats::dot_prod_col<$T>($args)", "image/stats/dotprodcol.h")),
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

# 3x3 dilation and erosion of 64f images, the window read from memory around the region.
MORPH = "filter/morph/morph.h"
GROUPS += [
    group("filter_rank.h",
          "3x3 dilation (maximum) and erosion (minimum) of 64f images without a border: the row "
          "above and below and the column left and right of the region are read from memory. "
          "Equal or unordered operands give the later one, in the order "
          "M(row below, M(row, row above)) of M(M(left, centre), right).",
          row("zotiDilate3x3", "C1R", COPY.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::morph::morph3x3<zot::choice::Max>($args)", MORPH),
          row("zotiErode3x3", "C1R", COPY.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::morph::morph3x3<zot::choice::Min>($args)", MORPH)),
]

# Maximum and minimum filters with border, on the bordered-filter driver.
RANK = "filter/rank/rank.h"
RANK_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, "
             "BorderType borderType, %s, zot8u* pBuffer")


def rank_rows(stem, mx):
    return [row(stem, "C1R", RANK_ARGS % "$T borderValue",
                "zot::rank::filter_c1<%s, $T>($args)" % mx, RANK),
            row(stem, "C3R AC4R", RANK_ARGS % "const $T borderValue[3]",
                "zot::rank::filter_cn<%s, $T, $CH, $AC4>($args)" % mx, RANK),
            row(stem, "C4R", RANK_ARGS % "const $T borderValue[4]",
                "zot::rank::filter_cn<%s, $T, $CH, $AC4>($args)" % mx, RANK)]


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
                        "zot::fgen::init_16s($args)", FGEN_SPEC, types="16s")),
          untailed(row("zotiFilterBorderInit", "-",
                       "const zot32f* pKernel, ImageSize kernelSize, DataTypeCode dataType, "
                       "int numChannels, RoundMode roundMode, FilterBorderSpec* pSpec",
                       "zot::fgen::init_32f($args)", FGEN_SPEC, types="32f"))),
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
              "zot::fgen::filter_border<$T, $CH>($args)", FGEN)),
    group("filter_general.h",
          "The unbordered 64f filter, a convolution: dst(x, y) is the sum of kernel (i, j) times "
          "src(x + anchor.x - i, y + anchor.y - j), in double precision with fused multiply-adds; "
          "every source pixel it reaches must lie in memory. The work buffer holds "
          "zotiFilterGetBufSize_64f_C1R bytes.",
          row("zotiFilter", "C1R",
              "const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, "
              "const zot64f* pKernel, ImageSize kernelSize, ImagePoint anchor, zot8u* pBuffer",
              "zot::fgen::filter_64f($args)", FGEN),
          row("zotiFilterGetBufSize", "C1R", "ImageSize kernelSize, int dstRoiWidth, int* pSize",
              "zot::fgen::filter_64f_buffer($args)", FGEN)),
]

# Derivative filters from 8u to 16s: the stems of the derivative filters above, the same templates
# over 8u sources; the work buffer (of the fixed size the queries give) is not used.
DERIV8_ARGS = ("const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, "
               "MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer")


def deriv8_row(stem, call):
    return row(stem, "C1R", DERIV8_ARGS, call, "filter/deriv/deriv.h" if "filter<" in call
               else "filter/deriv/roberts.h", types="8u16s")


GROUPS += [
    group("filter_fixed.h",
          "Derivative filters with borders from 8u to 16s: the operators, masks and border rules "
          "of the 16s forms over an 8-bit source; every sum is exact. Only the destination step "
          "is tested (odd: -108); the work buffer must not be null and is not used.",
          *[deriv8_row("zotiFilter%sBorder" % stem, "zot::deriv::filter<%s, %s>($args)" % (op3, op5))
            for stem, op3, op5 in (
                ("PrewittHoriz", "zot::deriv::PrewittHoriz", "void"),
                ("PrewittVert", "zot::deriv::PrewittVert", "void"),
                ("ScharrHorizMask", "zot::deriv::ScharrHoriz", "void"),
                ("ScharrVertMask", "zot::deriv::ScharrVert", "void"),
                *[("Sobel" + op, "zot::deriv::Sobel<1>::" + op, "zot::deriv::Sobel<2>::" + op)
                  for op in ("Horiz", "Vert", "NegVert", "HorizSecond", "VertSecond")])],
          *[deriv8_row("zotiFilterRoberts%sBorder" % d, "zot::deriv::roberts<zot::choice::%s>($args)" % d)
            for d in ("Down", "Up")]),
]

# Median filters with borders: every name one call of a template of filter/median/median.h.
MEDIAN = "filter/median/median.h"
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
              "int* pBufferSize", "zot::median::buffer_size($args)", MEDIAN),
          row("zotiFilterMedianBorder", "C1R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, BorderType borderType, $T borderValue, zot8u* pBuffer",
              "zot::median::border_c1<$T>($args)", MEDIAN, types="8u 16u 16s 32f")),
    group("filter_rank.h",
          "Median filters with borders of three and four channels, each channel apart (AC4: the "
          "three colour channels, alpha never written); border kinds, in-memory sides and masks as "
          "for one channel, one border value a channel (three for AC4). Equal source and "
          "destination pointers are not an in-place request; no step is tested.",
          row("zotiFilterMedianBorder", "C3R C4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, BorderType borderType, const $T borderValue[$CH], zot8u* pBuffer",
              "zot::median::border_cn<$T, $CH, $AC4>($args)", MEDIAN, types="8u 16u 16s"),
          row("zotiFilterMedianBorder", "AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, BorderType borderType, const $T borderValue[3], zot8u* pBuffer",
              "zot::median::border_cn<$T, $CH, $AC4>($args)", MEDIAN, types="8u 16u 16s")),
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
          row("zotiFilterMedianCross", "C1R C3R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask",
              "zot::median::cross<$T, $CH, $AC4>($args)", MEDIAN_U, types="8u 16u 16s"),
          row("zotiFilterMedianCross", "AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask",
              "zot::median::cross<$T, $CH, $AC4>($args)", MEDIAN_U, types="8u 16u 16s"),
          row("zotiFilterMedianWeightedCenter3x3", "C1R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, int weight",
              "zot::median::weighted_center($args)", MEDIAN_U, types="8u"),
          row("zotiMedian", "P3C1R",
              "const $T* const pSrc[3], int srcStep, $T* pDst, int dstStep, ImageSize roiSize",
              "zot::median::three_planes($args)", MEDIAN_U, types="8u")),
]

# Gradient vectors and the Sobel magnitude filter: each name one call of a template of
# filter/gradient/gradient.h.
GRAD = "filter/gradient/gradient.h"
GRAD_ARGS = ("const $S* pSrc, int srcStep, $D* pGx, int gxStep, $D* pGy, int gyStep, $D* pMag, "
             "int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, "
             "NormType normType, BorderType borderType, %s, zot8u* pBuffer")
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
                "zot::grad::vector_c1<zot::grad::Family::%s, $S>($args)" % f, GRAD)
            for f in ("Prewitt", "Scharr", "Sobel")],
          *[row("zotiGradientVector" + f, "C3C1R", GRAD_ARGS % "const $S borderValue[3]",
                "zot::grad::vector_c3<zot::grad::Family::%s, $S>($args)" % f, GRAD)
            for f in ("Prewitt", "Scharr", "Sobel")],
          row("zotiGradientVectorGetBufferSize", "",
              "ImageSize roiSize, MaskCode mask, DataTypeCode dataType, int numChannels, int* pBufferSize",
              "zot::grad::vector_buffer_size($args)", GRAD)),
    group("gradient.h",
          "Sobel gradient magnitude (norm 2 or 4) of one-channel images, mask 3x3 or 5x5, borders "
          "replicate or constant with any sides in memory, or 0xF0.",
          row("zotiFilterSobel", "C1R",
              "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask, "
              "NormType normType, BorderType borderType, $S borderValue, zot8u* pBuffer",
              "zot::grad::sobel_filter<$S, $D>($args)", GRAD),
          row("zotiFilterSobelGetBufferSize", "",
              "ImageSize dstRoiSize, MaskCode mask, NormType normType, DataTypeCode srcDataType, "
              "DataTypeCode dstDataType, int numChannels, int* pBufferSize",
              "zot::grad::sobel_buffer_size($args)", GRAD)),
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
          row("zotiLBPImageMode3x3", "C1R", LBP_ARGS, "zot::lbp::image<zot::lbp::Eight3, $S, $D>($args)",
              LBP),
          row("zotiLBPImageMode5x5", "C1R", LBP_ARGS, "zot::lbp::image<zot::lbp::Eight5, $S, $D>($args)",
              LBP, types="8u 32f8u"),
          row("zotiLBPImageMode5x5", "C1R", LBP_ARGS, "zot::lbp::image<zot::lbp::Sixteen5, $S, $D>($args)",
              LBP, types="8u16u 32f16u"),
          row("zotiLBPImageHorizCorr", "C1R",
              "const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, int dstStep, "
              "ImageSize dstRoiSize, int horShift, BorderType borderType",
              "zot::lbp::horiz_corr<$T>($args)", LBP)),
]

# Adaptive thresholds of one-channel 8u images.
ADAPT = "filter/adaptive/adaptive.h"
ADAPT_R = "const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize"
ADAPT_IR = "zot8u* pSrcDst, int srcDstStep, ImageSize roiSize"
ADAPT_TAIL = ("zot32f delta, zot8u valGT, zot8u valLE, BorderType borderType, zot8u borderValue")
ADAPT_QUERY = "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels"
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
              "zot::adapt::box_buffer_size($args)", ADAPT),
          row("zotiThresholdAdaptiveBox", "C1R",
              ADAPT_R + ", ImageSize maskSize, " + ADAPT_TAIL + ", zot8u* pBuffer",
              "zot::adapt::box_r($args)", ADAPT),
          row("zotiThresholdAdaptiveBox", "C1IR",
              ADAPT_IR + ", ImageSize maskSize, " + ADAPT_TAIL + ", zot8u* pBuffer",
              "zot::adapt::box_ir($args)", ADAPT),
          row("zotiThresholdAdaptiveGaussGetBufferSize", "",
              ADAPT_QUERY + ", int* pSpecSize, int* pBufferSize",
              "zot::adapt::gauss_buffer_size($args)", ADAPT),
          row("zotiThresholdAdaptiveGaussInit", "",
              ADAPT_QUERY + ", AdaptiveGaussSpec* pSpec, zot32f sigma",
              "zot::adapt::gauss_init($args)", ADAPT),
          row("zotiThresholdAdaptiveGauss", "C1R",
              ADAPT_R + ", " + ADAPT_TAIL + ", const AdaptiveGaussSpec* pSpec, zot8u* pBuffer",
              "zot::adapt::gauss_r($args)", ADAPT),
          row("zotiThresholdAdaptiveGauss", "C1IR",
              ADAPT_IR + ", " + ADAPT_TAIL + ", const AdaptiveGaussSpec* pSpec, zot8u* pBuffer",
              "zot::adapt::gauss_ir($args)", ADAPT)),
]

# Decimation and deinterlacing of one-channel 8u images.
DECIM = "filter/decimate/decimate.h"
DECIM_ARGS = ("const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, "
              "DecimationFraction fraction")
GROUPS += [
    group("filter_adaptive.h",
          "Polyphase decimation: Row reduces the width, Column the height, by the fraction of "
          "code 0 to 4 (1/2, 3/5, 2/3, 7/10, 3/4; reduced length floor(n / m) x o); each output is "
          "a weighted sum of 7 to 10 source pixels with integer taps in units of 1/256, +128, "
          "shifted right by 8 and clamped to 0 .. 255. No border: the taps read up to four pixels "
          "before the region and four past its last whole group from the caller's image. Checks: "
          "pointers (-8), steps below 1 (-14), size (-6), code (-212).",
          row("zotiDecimateFilterRow", "C1R", DECIM_ARGS, "zot::decim::decimate<zot::choice::Rows>($args)", DECIM),
          row("zotiDecimateFilterColumn", "C1R", DECIM_ARGS, "zot::decim::decimate<zot::choice::Columns>($args)",
              DECIM)),
    group("filter_adaptive.h",
          "Deinterlacing: even rows are copied; odd row y becomes (7 (a + b) + R(y - 3) + R(y + 3) "
          "+ d + 8) >> 4 with a, b the rows above and below and d = 8 R(y) - 4 R(y - 2) - "
          "4 R(y + 2), limited to [min(a, b), max(a, b)] where |d| < threshold, then clamped to "
          "0 .. 255; rows outside the frame are the nearest rows of the same parity. Checks: "
          "pointers (-8), width below 1 or height odd or below 8 (-6). Source and destination must "
          "not overlap.",
          row("zotiDeinterlaceFilterCAVT", "C1R",
              "const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, zot16u threshold, ImageSize roiSize",
              "zot::decim::deinterlace($args)", DECIM)),
]

# Colour medians and the 32f multi-channel and 64f medians without a border: every name one
# call of a template of filter/median/color.h or filter/median/float_multi.h.
MEDIAN_C = "filter/median/color.h"
MEDIAN_F = "filter/median/float_multi.h"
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
              "zot::median::colour<$T, 3>($args)", MEDIAN_C, types="8u 16s 32f"),
          row("zotiFilterMedianColor", "AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask",
              "zot::median::colour<$T, 4>($args)", MEDIAN_C, types="8u 16s 32f")),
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
              "zot::median::float_median<$T, $CH>($args)", MEDIAN_F, types="32f"),
          row("zotiFilterMedian", "C1R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize dstRoiSize, "
              "ImageSize maskSize, ImagePoint anchor, zot8u* pBuffer",
              "zot::median::float_median<$T, 1>($args)", MEDIAN_F, types="64f"),
          row("zotiFilterMedianGetBufferSize", "",
              "ImageSize dstRoiSize, ImageSize maskSize, unsigned int numChannels, int* pBufferSize",
              "zot::median::float_buffer_size<$T>($args)", MEDIAN_F, types="32f 64f")),
]

# Histograms of oriented gradients: each name one call of a template of filter/hog/hog.h.
HOG = "filter/hog/hog.h"
HOG_ARGS = ("const $S* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, "
            "int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, %s, "
            "zot8u* pBuffer")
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
              "zot::hog::get_size($args)", HOG),
          row("zotiHOGInit", "", "const HogConfig* pConfig, HogSpec* pHOGSpec",
              "zot::hog::init($args)", HOG),
          row("zotiHOGGetBufferSize", "", "const HogSpec* pHOGSpec, ImageSize roiSize, int* pBufferSize",
              "zot::hog::buffer_size($args)", HOG),
          row("zotiHOGGetDescriptorSize", "", "const HogSpec* pHOGSpec, int* pWinDescriptorSize",
              "zot::hog::descriptor_size($args)", HOG),
          row("zotiHOG", "C1R", HOG_ARGS % "$S borderValue", "zot::hog::hog_c1<$S>($args)", HOG),
          row("zotiHOG", "C3R", HOG_ARGS % "const $S borderValue[3]", "zot::hog::hog_c3<$S>($args)",
              HOG)),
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
              "zot::wiener::filter<$T, $CH, $AC4>($args)", WIENER, types="8u 16s 32f"),
          row("zotiFilterWienerGetBufferSize", "",
              "ImageSize dstRoiSize, ImageSize maskSize, int channels, int* pBufferSize",
              "zot::wiener::buffer_size($args)", WIENER)),
]

# The bilateral filter: a specification with the weight tables, then the region on the bordered
# driver.
BILAT = "filter/bilateral/bilateral.h"
BILAT_QUERY = ("int filterKind, $Z roiSize, int radius, DataTypeCode dataType, int numChannels, "
               "int distMethod")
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
              BILAT_QUERY + ", $I* pSpecSize, $I* pBufferSize", "zot::bilat::buffer_size($args)",
              BILAT),
          row("zotiFilterBilateralBorderInit", "",
              BILAT_QUERY + ", zot32f valSquareSigma, zot32f posSquareSigma, BilateralSpec* pSpec",
              "zot::bilat::init($args)", BILAT),
          row("zotiFilterBilateralBorder", "C1R C1R_L C3R C3R_L",
              "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $Z roiSize, BorderType borderType, "
              "const $T* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer",
              "zot::bilat::filter<$T, $CH>($args)", BILAT)),
]

# The volume filter: a 16s volume convolved with a kernel of 32-bit taps and divided.
VOLF = "volume/filter/filter.h"
VOLF_TAIL = ("VolumeSize dstVolume, const zot32s* pKernel, VolumeSize kernelVolume, "
             "VolumePoint anchor, int divisor, zot8u* pBuffer")
GROUPS += [
    group("volume.h",
          "Volume filter: dst(x, y, z) = the sum over i < kw, j < kh, k < kd of K(i, j, k) x "
          "src(x + ax - i, y + ay - j, z + az - k), K(i, j, k) the kernel element (k kh + j) kw + i "
          "and (ax, ay, az) the anchor (any value; the caller's source holds the whole window, no "
          "border is built), divided by the divisor and saturated to 16s. Integer method (taps in "
          "-32767 .. 32766, tap sum at most 98301, width at least 16, every kernel side at least 3 "
          "unless the kernel is 3x3x3 or 5x5x5): divisor 1 saturates, 2^s divides with ties to "
          "even, any other divisor multiplies the sum in single precision by 1 / (float) divisor. "
          "Float method (other 3x3x3 and 5x5x5 calls): window-row sums added in single precision, "
          "times 1 / (float) divisor, rounded with ties to even. Exact method (other kernels): "
          "divisor 1 and 2^s as above, else the double quotient by (float) divisor. Sums are "
          "exact; conversions follow the current rounding mode. Row steps are whole voxels (the "
          "byte step shifted right by one); plane steps are bytes; the planar source array is "
          "read at the planes the window reaches, negative indices included. Checks: pointers, "
          "the work buffer and (C1PV) every plane pointer read (-8, the plane pointers after the "
          "sizes), sizes below 1 or a divisor of 0 (-6), a buffer size beyond 31 bits (-232). The "
          "buffer size is 16 x (kw rounded up to even) x kh x kd + 4 x (width rounded up to 16) + "
          "64 bytes; the query checks its pointer (-8), sizes (-6), channels other than 1 (-53), "
          "a size beyond 31 bits (-232, nothing written).",
          row("zotrFilter", "C1V",
              "const $T* pSrc, int srcStep, int srcPlaneStep, $T* pDst, int dstStep, "
              "int dstPlaneStep, " + VOLF_TAIL, "zot::vol::filter_v($args)", VOLF),
          row("zotrFilter", "C1PV",
              "const $T* const* pSrc, int srcStep, $T* const* pDst, int dstStep, " + VOLF_TAIL,
              "zot::vol::filter_pv($args)", VOLF),
          row("zotrFilterGetBufSize", "",
              "VolumeSize dstVolume, VolumeSize kernelVolume, int nChannel, int* pSize",
              "zot::vol::buffer_size($args)", VOLF)),
]

# Test images, noise and windows: each name one call of a template of synth/.
WINDOW = "synth/window.h"
WIN_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer"
WIN_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer"


def window_rows(stem, win, sep):
    tpl = "<zot::synth::Win::%s, %s, $T>($args)" % (win, sep)
    return [row(stem, "C1R", WIN_R, "zot::synth::window" + tpl, WINDOW),
            row(stem, "C1IR", WIN_IR, "zot::synth::window_i" + tpl, WINDOW),
            row(stem + "GetBufferSize", "", "DataTypeCode dataType, ImageSize roiSize, int* pBufferSize",
                "zot::synth::buffer_size($args)", WINDOW)]


GROUPS += [
    group("synth.h",
          "Image windows (8u, 16u, 32f; one channel): every pixel is multiplied by a weight. The "
          "work buffer, of the size the four identical queries report ((4 width rounded up to 16) "
          "+ (4 height rounded up to 16) + 64 bytes, for data type 1, 5 or 13), receives from its "
          "first 64-byte boundary the one-dimensional windows wx of the width and wy of the height "
          "(Bartlett: 2k / (n - 1) up to the middle, mirrored; Hamming: 0.54 - 0.46 cos(2 pi k / "
          "(n - 1))). Sep forms: pixel (c, r) times wy[r], then times wx[c], in single precision. "
          "Plain forms: the weight of the pixel's elliptic distance rho from the centre of the "
          "region, half-axes width / 2 and height / 2 (Bartlett: 1 - rho inside the ellipse, 0 "
          "outside; Hamming: 0.54 + 0.46 cos(pi rho), 0.08 outside), except the middle row of an "
          "odd height (wx) and the middle column of an odd width (wy). 8u and 16u results are "
          "rounded in the current rounding mode. Checks: pointers, the buffer included (-8), width "
          "or height below 3 (-6), a step below 1 (-14), a buffer size beyond 31 bits (-232).",
          *window_rows("zotiWinBartlett", "Bartlett", "zot::choice::Radial"),
          *window_rows("zotiWinBartlettSep", "Bartlett", "zot::choice::Separable"),
          *window_rows("zotiWinHamming", "Hamming", "zot::choice::Radial"),
          *window_rows("zotiWinHammingSep", "Hamming", "zot::choice::Separable")),
]

JAEHNE = "synth/jaehne.h"
RAMP = "synth/ramp.h"
GROUPS += [
    group("synth.h",
          "Jaehne test image: sin(pi d^2 / (2 height)), d the distance from the centre ((width - 1) "
          "/ 2, (height - 1) / 2), in single precision with the 21-bit sine; 8u 255 (1 + s), 16u "
          "32768 (1 + s), 16s 32768 s, rounded to nearest with ties to even and saturated; 32f "
          "(1 + s) / 2. Every element of a pixel receives the value; AC4 keeps alpha. Checks: null "
          "pointer (-8), step below 1 (-14), width or height below 1 (-6), a row beyond 31 bits "
          "(-232).",
          row("zotiImageJaehne", "C1R C3R C4R AC4R", "$T* pDst, int dstStep, ImageSize roiSize",
              "zot::synth::jaehne<$T, $CH, $AC4>($args)", JAEHNE)),
    group("synth.h",
          "Ramp test image: offset + slope t, t the column (RampAlongX), the row (RampAlongY) or "
          "their product (RampAlongXY, the wrapped 32-bit product). Rows lie the step's bytes apart, "
          "whatever its remainder in elements. Along x the rows "
          "are the running-sum slope rounded to nearest with ties to even; along y and x y the value "
          "fma(slope, t, offset) is rounded half away from zero, all saturated (8u: 255 from 254.5 "
          "up, 0 below 0). Every element of a pixel receives the value; AC4 keeps alpha. Checks: "
          "null pointer (-8), step below 1 (-14), width or height below 1 (-6), a row beyond 31 "
          "bits (-232), an axis other than the three (-21); nothing is written on failure.",
          row("zotiImageRamp", "C1R C3R C4R AC4R",
              "$T* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope",
              "zot::synth::ramp<$T, $CH, $AC4>($args)", RAMP)),
]

NOISE = "synth/noise.h"
GROUPS += [
    group("synth.h",
          "Additive noise, in place, from the generator of the caller's seed (rebuilt from *pSeed "
          "at every call: a subtract-with-borrow sequence of lags L(L(s)), L(s), s with the "
          "correction 18, plus the congruential word 69069 k + 1013904243 from 1131199209; the "
          "seed becomes the last lag word used). Values run in raster order over every channel "
          "value (AC4: colour channels; alpha is not written). Uniform: fma((high - low) "
          "2.3283064365387e-10, x, (low + high) / 2) in double, integers rounded in the current "
          "mode. Gauss: the polar method on pairs (r >= 1 or r = 0 drawn again), deviates "
          "fma(f, u sigma, mean), integers truncated. Integer sums saturate. Checks: C3IR and C4IR "
          "a width below 1 first (-6); pointers (-8), width or height below 1 (-6), step below 1 "
          "(-14), a row beyond 31 bits (-232); the image and seed are untouched on failure.",
          row("zotiAddRandUniform", "C1IR C3IR C4IR AC4IR",
              "$T* pSrcDst, int srcDstStep, ImageSize roiSize, $T low, $T high, unsigned int* pSeed",
              "zot::synth::add_noise<zot::synth::Noise::Uniform, $T, $CH, $AC4>($args)", NOISE),
          row("zotiAddRandGauss", "C1IR C3IR C4IR AC4IR",
              "$T* pSrcDst, int srcDstStep, ImageSize roiSize, $T mean, $T stdDev, unsigned int* pSeed",
              "zot::synth::add_noise<zot::synth::Noise::Gauss, $T, $CH, $AC4>($args)", NOISE)),
]

# The resize core: the specification and its queries, the nearest and linear methods. The _L
# companions carry no element type: their rows cover the untyped names.
RESIZE = "geometry/resize/resize.h"


def untyped(r):
    return dict(r, types=[""])


RESIZE_TILE = "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $PT dstOffset, $Z dstSize"
RESIZE_BORDER = ", BorderType border, const $T* pBorderValue"


def tile_rows(stem, fn, unit, border=True, types=None):
    """The tile entries of a resize method: one, three and four channels, the 32-bit and the _L
    forms, with or without a border and its value."""
    return row(stem, "C1R C3R C4R C1R_L C3R_L C4R_L",
               RESIZE_TILE + (RESIZE_BORDER if border else "") +
               ", const ResizeSpec* pSpec, zot8u* pBuffer", fn + "<$T, $CH, $WIDE>($args)", unit,
               types=types)
GROUPS += [
    group("resize.h",
          "Resize specification and queries: destination position i of a filtering method maps "
          "to the source position x = (i + 0.5) srcPeriod / dstPeriod - 0.5 (the lengths reduced "
          "by their greatest common divisor, one fused multiply-subtract in double), reading the "
          "taps floor(x) and floor(x) + 1 weighted by the fraction (8u: Q14, trunc(t 16384 + "
          "1e-7)); nearest takes trunc((i + 0.5) srcLen / dstLen - 1e-10). The specification is "
          "built at the block's first 64-byte boundary (32-bit initialisers 0x4B617389, _L "
          "0x4B61738C; each form refuses the other's with -17). A tile at (x, y) reads the "
          "source from floor(x srcPeriod / dstPeriod), floor(y ...). Checks: pointers (-8), a "
          "zero length (1) before a negative one (-6), linear sources below 2 (-6), "
          "interpolation (-22, 0 gives -9999), data type (-12), _L lengths above 0x1FFFFFFF and "
          "32-bit sizes of 0x7FFFFFFF or more (-232, nothing written), channels (-53), offsets "
          "outside the destination (-11); 48 when a tile is wider or higher than the "
          "destination.",
          row("zotiResizeGetSize", "", "ImageSize srcSize, ImageSize dstSize, "
              "InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize",
              "zot::resize::get_size32<$dt>($args)", RESIZE, types="8u 16u 16s 32f", dt="1"),
          row("zotiResizeGetSize", "", "ImageSize srcSize, ImageSize dstSize, "
              "InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize",
              "zot::resize::get_size32<$dt>($args)", RESIZE, types="64f", dt="19"),
          untyped(row("zotiResizeGetSize", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, InterpolationCode interpolation, int antialiasing, "
                      "zot64s* pSpecSize, zot64s* pInitBufSize",
                      "zot::resize::get_size_l($args)", RESIZE)),
          row("zotiResizeNearestInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Nearest, 1>($args)", RESIZE,
              types="8u 16u 16s 32f"),
          untyped(row("zotiResizeNearestInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, ResizeSpec* pSpec",
                      "zot::resize::init_l<zot::resize::Method::Nearest>($args)", RESIZE)),
          row("zotiResizeLinearInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Linear, $dt>($args)", RESIZE, types="8u",
              dt="1"),
          row("zotiResizeLinearInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Linear, $dt>($args)", RESIZE,
              types="16u 16s 32f", dt="5"),
          row("zotiResizeLinearInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Linear, $dt>($args)", RESIZE, types="64f",
              dt="19"),
          untyped(row("zotiResizeLinearInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, ResizeSpec* pSpec",
                      "zot::resize::init_l<zot::resize::Method::Linear>($args)", RESIZE)),
          row("zotiResizeGetBufferSize", "", "const ResizeSpec* pSpec, ImageSize dstSize, "
              "zot32u numChannels, int* pBufSize",
              "zot::resize::buffer_size<zot::resize::Form::$form>($args)", RESIZE,
              types="8u 16u 16s 32f", form="Short"),
          row("zotiResizeGetBufferSize", "", "const ResizeSpec* pSpec, ImageSize dstSize, "
              "zot32u numChannels, int* pBufSize",
              "zot::resize::buffer_size<zot::resize::Form::$form>($args)", RESIZE, types="64f",
              form="Double"),
          untyped(row("zotiResizeGetBufferSize", "", "const ResizeSpec* pSpec, ImageSizeL dstSize, "
                      "zot32u numChannels, zot64s* pBufSize",
                      "zot::resize::buffer_size<zot::resize::Form::Wide>($args)", RESIZE)),
          row("zotiResizeGetBorderSize", "", "const ResizeSpec* pSpec, BorderWidths* pBorderSize",
              "zot::resize::border_size<zot::resize::Form::$form>($args)", RESIZE,
              types="8u 16u 16s 32f", form="Short"),
          row("zotiResizeGetBorderSize", "", "const ResizeSpec* pSpec, BorderWidths* pBorderSize",
              "zot::resize::border_size<zot::resize::Form::$form>($args)", RESIZE, types="64f",
              form="Double"),
          untyped(row("zotiResizeGetBorderSize", "",
                      "const ResizeSpec* pSpec, BorderWidths* pBorderSize",
                      "zot::resize::border_size<zot::resize::Form::Wide>($args)", RESIZE)),
          row("zotiResizeGetSrcOffset", "", "const ResizeSpec* pSpec, ImagePoint dstOffset, "
              "ImagePoint* pSrcOffset",
              "zot::resize::src_offset<zot::resize::Form::$form>($args)", RESIZE,
              types="8u 16u 16s 32f", form="Short"),
          row("zotiResizeGetSrcOffset", "", "const ResizeSpec* pSpec, ImagePoint dstOffset, "
              "ImagePoint* pSrcOffset",
              "zot::resize::src_offset<zot::resize::Form::$form>($args)", RESIZE, types="64f",
              form="Double"),
          untyped(row("zotiResizeGetSrcOffset", "", "const ResizeSpec* pSpec, ImagePointL dstOffset, "
                      "ImagePointL* pSrcOffset",
                      "zot::resize::src_offset<zot::resize::Form::Wide>($args)", RESIZE)),
          row("zotiResizeGetSrcRoi", "", "const ResizeSpec* pSpec, ImagePoint dstRoiOffset, "
              "ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize",
              "zot::resize::src_roi<zot::resize::Form::$form>($args)", RESIZE,
              types="8u 16u 16s 32f", form="Short"),
          row("zotiResizeGetSrcRoi", "", "const ResizeSpec* pSpec, ImagePoint dstRoiOffset, "
              "ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize",
              "zot::resize::src_roi<zot::resize::Form::$form>($args)", RESIZE, types="64f",
              form="Double"),
          untyped(row("zotiResizeGetSrcRoi", "", "const ResizeSpec* pSpec, ImagePointL dstRoiOffset, "
                      "ImageSizeL dstRoiSize, ImagePointL* pSrcRoiOffset, ImageSizeL* pSrcRoiSize",
                      "zot::resize::src_roi<zot::resize::Form::Wide>($args)", RESIZE))),
    group("resize.h",
          "Nearest and linear resize of one destination tile: the source pointer at the tile's "
          "source offset, the tile cut at the destination's right and bottom edges. Nearest "
          "copies the source pixel of each position's index. Linear blends two taps per axis, a "
          "row pass then a column pass (8u: Q14 weights, the row pass 64 times the value halves "
          "up, the column pass halves up; 16u, 16s, 32f: single-precision fused multiply-adds, "
          "integers converted in the current rounding mode and saturated; 64f: double). Linear "
          "borders: 0xF0, or replicate with any in-memory sides: a replicated side's edge pixels "
          "stand for the taps beyond it (8u border pixels rounded once from the Q14 sum). "
          "Checks: border (-225, first), pointers (-8), an empty tile (1), specification (-17; "
          "also a linear specification built for another element type), a negative size (-6), "
          "steps not a multiple of the element size (-14), offset (-11), an antialiasing "
          "specification (-9999), method (-17); 48 after the work when the tile is wider or "
          "higher than the destination.",
          tile_rows("zotiResizeNearest", "zot::resize::nearest", RESIZE, border=False),
          tile_rows("zotiResizeLinear", "zot::resize::linear", RESIZE)),
]

SUPER = "geometry/resize/super.h"
GROUPS += [
    group("resize.h",
          "Super-sampling resize (reduction by area averaging): along each axis, with the lengths "
          "reduced by their greatest common divisor to periods a >= b, destination position j of a "
          "period covers the source interval [j a / b, (j + 1) a / b) and reads the pixels it "
          "touches with their overlap lengths. A pixel is s times the sum over the column taps of "
          "coverage times the vertical sum over the row taps (float, in tap order, taps of "
          "coverage 0 skipped), s = (b_x / a_x) (b_y / a_y); integers rounded in the current mode "
          "and saturated. A tile reduced on neither axis is copied. Initialisers: pointer (-8), a "
          "zero length (1), a negative length or a source shorter than the destination (-6), _L: "
          "lengths above 0x1FFFFFFF (-232) before the data type (-12). Entries: the nearest "
          "entries' checks with method 8.",
          row("zotiResizeSuperInit", "", "ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec",
              "zot::resize::init<zot::resize::Method::Super, 1>($args)", SUPER,
              types="8u 16u 16s 32f"),
          untyped(row("zotiResizeSuperInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, ResizeSpec* pSpec",
                      "zot::resize::init_l<zot::resize::Method::Super>($args)", SUPER)),
          tile_rows("zotiResizeSuper", "zot::resize::super", SUPER, border=False)),
]

# The cubic resize: the two-parameter (B, C) cubic tabulated per axis and its tile entries.
CUBIC = "geometry/resize/cubic.h"
GROUPS += [
    group("resize.h",
          "Cubic resize: four taps per axis (source index - 1 .. index + 2) weighted by the "
          "two-parameter cubic in B and C at the tap distances, each weight evaluated in double "
          "and rounded to single precision; a row pass then a column pass in single precision "
          "with fused multiply-adds, integers converted in the current rounding mode and "
          "saturated, 32f stored as computed. Border: 0xF0, or replicate with any in-memory "
          "sides (a tap beyond a replicated side takes the edge pixel). Initialiser checks: "
          "pointers (-8), a zero length (1), a negative length or a source below 4 (-6), _L data "
          "type (-12) and lengths above 0x1FFFFFFF (-232). Entry checks as the linear resize's, "
          "with the cubic method required (-17).",
          row("zotiResizeCubicInit", "", "ImageSize srcSize, ImageSize dstSize, zot32f valueB, "
              "zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf",
              "zot::resize::cubic_init($args)", CUBIC, types="8u 16u 16s 32f"),
          untyped(row("zotiResizeCubicInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, "
                      "zot8u* pInitBuf", "zot::resize::cubic_init_l($args)", CUBIC)),
          tile_rows("zotiResizeCubic", "zot::resize::cubic", CUBIC, types="8u 16u 16s 32f")),
]

# The antialiasing resize: kernels stretched by the reduction ratio, tabulated per axis.
ANTIALIAS = "geometry/resize/antialias.h"
GROUPS += [
    group("resize.h",
          "Antialiasing resize: per axis a triangle, (B, C) cubic or two- or three-lobe Lanczos "
          "kernel K of radius R, on a reduced axis stretched to K(a scale) with scale = dst / src "
          "and ceil(R src / dst) taps on each side (else R), each position's weights normalised "
          "by a 14-bit reciprocal estimate and one Newton-Raphson step. Every destination element "
          "by one formula: per source row of the window the column taps summed by fused "
          "multiply-adds in tap order, then the rows likewise (two taps: v0 + w1 (v1 - v0)); "
          "integers rounded in the current mode and saturated. A tap beyond a side not declared "
          "in memory takes the edge pixel (border 0xF0, or replicate with any in-memory flags). "
          "Initialisers: pointers (-8), a zero length (1), a negative one (-6), lobes other than "
          "2 or 3 (-9999), _L: data type (-12), lengths above 0x1FFFFFFF (-232). Entries: border "
          "(-225), pointers (-8), an empty tile (1), the form's identifying value (-17), a "
          "negative size (-6), steps (-14), offset (-11), a specification of another method "
          "(-9999); 48 when the tile is wider or higher than the destination.",
          untyped(row("zotiResizeAntialiasingLinearInit", "", "$Z srcSize, $Z dstSize$LTYPE, "
                      "ResizeSpec* pSpec, zot8u* pInitBuf",
                      "zot::resize::aa::linear_init($args)", ANTIALIAS)),
          untyped(row("zotiResizeAntialiasingCubicInit", "", "$Z srcSize, $Z dstSize$LTYPE, "
                      "zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf",
                      "zot::resize::aa::cubic_init($args)", ANTIALIAS)),
          untyped(row("zotiResizeAntialiasingLanczosInit", "", "$Z srcSize, $Z dstSize$LTYPE, "
                      "zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf",
                      "zot::resize::aa::lanczos_init($args)", ANTIALIAS)),
          tile_rows("zotiResizeAntialiasing", "zot::resize::aa::resize", ANTIALIAS, types="8u 16u 16s 32f")),
]

# The two-dimensional FFT and DCT of images on the transform frame (rows, then columns through
# gathered vectors of the work buffer).
FFT2D = "transform/image/fft2d.h"
DCT2D = "transform/image/dct2d.h"
FFT2D_SIZE = ("int orderX, int orderY, FftFlag flag, AccuracyHint hint, int* pSpecSize, "
              "int* pSpecBufferSize, int* pBufferSize")
FFT2D_INIT = "int orderX, int orderY, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit"
FFT2D_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer"
FFT2D_IR = "$T* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer"
DCT2D_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer"


def fft2d_real_rows(stem, inv):
    call = "zot::xform::fftR%s<" + inv + ", %s>($args)"
    return [row(stem, "C1R C3R C4R", FFT2D_R, call % ("", "$CH, $CH"), FFT2D),
            row(stem, "AC4R", FFT2D_R, call % ("", "4, 3"), FFT2D),
            row(stem, "C1IR C3IR C4IR", FFT2D_IR, call % ("_I", "$CH, $CH"), FFT2D),
            row(stem, "AC4IR", FFT2D_IR, call % ("_I", "4, 3"), FFT2D)]
# The packed-spectrum operations, the 8x8 cosine transforms and the wavelets.
DCT8 = "transform/spectra/dct8x8.cpp"
DCT8_BLK = "zot::spectra::block<zot::spectra::Blk::%s, $T>($args)"
DCT8_BLK_I = "zot::spectra::block_i<zot::spectra::Blk::%s, $T>($args)"


def dct8_rows(stem, kind, types="16s"):
    return [row(stem, "C1", "const $T* pSrc, $T* pDst", DCT8_BLK % kind, DCT8, types=types),
            row(stem, "C1I", "$T* pSrcDst", DCT8_BLK_I % kind, DCT8, types=types)]


GROUPS += [
    group("transform.h",
          "Two-dimensional FFT of images of 2^orderX columns by 2^orderY rows: every row by the "
          "one-dimensional FFT, then every column (inverse real forms: columns first). Complex "
          "images give their full spectrum; real images their spectrum in the packed layout: "
          "column 0 (and column W-1) the Pack layout of a real column spectrum, columns 2j-1, 2j "
          "the real and imaginary parts of F(r, j). Each pass scales by its own length under the "
          "flag (1 forward 1/N, 2 inverse 1/N, 4 both 1/sqrt(N), 8 none). Multi-channel forms "
          "transform each channel on its own; AC4 neither reads nor writes alpha. The "
          "specification lies at the first 64-byte boundary of the caller's block (complex 25, "
          "real 26). Size queries: pointers (-8), then the one-dimensional queries (order -15, "
          "flag -16; complex orders 0..28, real rows 0..29 and columns 0..28); sizes beyond 31 bits "
          "-232. Init: orders outside 0..30 (-15), block (-8), then the one-dimensional statuses "
          "(-8 without the initialisation buffer from order 11) and -232, all before the block is "
          "written. Transforms: specification (-8), its kind or a block no initialiser completed "
          "(-17), image pointers (-8), a step below 1 (-14), work buffer (-8).",
          row("zotiFFTGetSize_C", "", FFT2D_SIZE, "zot::xform::fftGetSize2D($args, zot::choice::Complex)", FFT2D),
          row("zotiFFTGetSize_R", "", FFT2D_SIZE, "zot::xform::fftGetSize2D($args, zot::choice::Real)", FFT2D),
          row("zotiFFTInit_C", "", FFT2D_INIT, "zot::xform::fftInit2D($args, zot::choice::Complex)", FFT2D),
          row("zotiFFTInit_R", "", FFT2D_INIT, "zot::xform::fftInit2D($args, zot::choice::Real)", FFT2D),
          row("zotiFFTFwd_CToC", "C1R", FFT2D_R, "zot::xform::fftC<zot::choice::Forward>($args)", FFT2D),
          row("zotiFFTFwd_CToC", "C1IR", FFT2D_IR, "zot::xform::fftC_I<zot::choice::Forward>($args)", FFT2D),
          row("zotiFFTInv_CToC", "C1R", FFT2D_R, "zot::xform::fftC<zot::choice::Inverse>($args)", FFT2D),
          row("zotiFFTInv_CToC", "C1IR", FFT2D_IR, "zot::xform::fftC_I<zot::choice::Inverse>($args)", FFT2D),
          *fft2d_real_rows("zotiFFTFwd_RToPack", "zot::choice::Forward"),
          *fft2d_real_rows("zotiFFTInv_PackToR", "zot::choice::Inverse")),
    group("transform.h",
          "Two-dimensional orthonormal DCT of 32f images (forward type II, inverse type III) of the "
          "size fixed in the specification (forward 31, inverse 32), rows then columns with the "
          "one-dimensional DCT; each channel on its own, AC4 alpha neither read nor written. Size "
          "queries: pointers (-8), a side below 1 (-6), the one-dimensional limits (-6); sizes "
          "beyond 31 bits -232. Init: block (-8), a side below 1 (-6), the one-dimensional "
          "statuses, a missing initialisation buffer that a length needs (-8), -232, all before the "
          "block is written. Transforms: specification (-8; the inverse four-channel forms also a "
          "null work buffer here), its direction or a block no initialiser completed (-17), image "
          "pointers (-8), a step below 1 (-14), work buffer (-8).",
          row("zotiDCTFwdGetSize", "", "ImageSize roiSize, int* pSpecSize, int* pInitSize, "
              "int* pBufferSize", "zot::xform::dctGetSize2D($args)", DCT2D),
          row("zotiDCTInvGetSize", "", "ImageSize roiSize, int* pSpecSize, int* pInitSize, "
              "int* pBufferSize", "zot::xform::dctGetSize2D($args)", DCT2D),
          row("zotiDCTFwdInit", "", "zot8u* pSpec, ImageSize roiSize, zot8u* pMemInit",
              "zot::xform::dctInit2D($args, zot::choice::Forward)", DCT2D),
          row("zotiDCTInvInit", "", "zot8u* pSpec, ImageSize roiSize, zot8u* pMemInit",
              "zot::xform::dctInit2D($args, zot::choice::Inverse)", DCT2D),
          row("zotiDCTFwd", "C1R C3R C4R", DCT2D_R, "zot::xform::dct2d<zot::choice::Forward, $CH, $CH>($args)", DCT2D),
          row("zotiDCTFwd", "AC4R", DCT2D_R, "zot::xform::dct2d<zot::choice::Forward, 4, 3>($args)", DCT2D),
          row("zotiDCTInv", "C1R C3R C4R", DCT2D_R, "zot::xform::dct2d<zot::choice::Inverse, $CH, $CH>($args)", DCT2D),
          row("zotiDCTInv", "AC4R", DCT2D_R, "zot::xform::dct2d<zot::choice::Inverse, 4, 3>($args)", DCT2D)),
]

GROUPS += [
    group("transform.h",
          "8x8 cosine transforms of contiguous 64-element blocks in row order, element (u, v) "
          "vertical frequency u, horizontal v, orthonormal scaling. 32f: a butterfly per row then "
          "per column (inverse: scaled first) in single precision with fused multiply-adds, the "
          "normalising factors s(u) s(v) / 8 applied once. 16s: 16-bit fixed point, saturating "
          "sums, 32-bit row sums, the inverse's outputs in [-512, 511] (A10: [-1024, 1023]). "
          "_2x2/_4x4: the inverse of the top-left corner alone; To2x2/To4x4: the means of the 4x4 "
          "or 2x2 cells of the inverse (in place over the start of the block). R forms: blocks of "
          "eight rows a byte step apart; LS adds a 16-bit level shift, Clip clamps to the low "
          "bytes of the bounds. Checks: pointers (-8), then a step below 1 (-14).",
          *dct8_rows("zotiDCT8x8Fwd", "Fwd32", "32f"),
          *dct8_rows("zotiDCT8x8Fwd", "Fwd16"),
          row("zotiDCT8x8Fwd", "C1R", "const $S* pSrc, int srcStep, zot16s* pDst",
              "zot::spectra::fwd_r<$S>($args)", DCT8),
          row("zotiDCT8x8FwdLS", "C1R", "const zot8u* pSrc, int srcStep, zot16s* pDst, "
              "int levelShift", "zot::spectra::fwd_ls($args)", DCT8),
          *dct8_rows("zotiDCT8x8Inv", "Inv32", "32f"),
          *dct8_rows("zotiDCT8x8Inv", "Inv16"),
          row("zotiDCT8x8Inv", "C1R", "const zot16s* pSrc, $D* pDst, int dstStep",
              "zot::spectra::inv_r<$D>($args)", DCT8),
          *dct8_rows("zotiDCT8x8Inv_2x2", "Inv2x2"),
          *dct8_rows("zotiDCT8x8Inv_4x4", "Inv4x4"),
          *dct8_rows("zotiDCT8x8Inv_A10", "InvA10"),
          row("zotiDCT8x8InvLSClip", "C1R", "const zot16s* pSrc, zot8u* pDst, int dstStep, "
              "int levelShift, int clipMin, int clipMax", "zot::spectra::inv_ls_clip($args)",
              DCT8),
          *dct8_rows("zotiDCT8x8To2x2Inv", "To2x2"),
          *dct8_rows("zotiDCT8x8To4x4Inv", "To4x4")),
]

ZIGZAG = "transform/spectra/zigzag.cpp"
GROUPS += [
    group("transform.h",
          "Zigzag scan of an 8x8 block of 64 coefficients: the anti-diagonals u + v = 0 .. 14 in "
          "turn, odd ones walked with the row index increasing, even ones decreasing (0, 1, 8, 16, "
          "9, 2, ...). Fwd: destination i = source at the i-th scan position; Inv: the inverse "
          "permutation. Checks: pointers (-8).",
          row("zotiZigzagFwd8x8", "C1", "const $T* pSrc, $T* pDst",
              "zot::spectra::zigzag<zot::choice::ScanForward>($args)", ZIGZAG),
          row("zotiZigzagInv8x8", "C1", "const $T* pSrc, $T* pDst",
              "zot::spectra::zigzag<zot::choice::ScanInverse>($args)", ZIGZAG)),
]

MULPACK = "transform/spectra/mulpack.cpp"
GROUPS += [
    group("transform.h",
          "Multiplication of packed real spectra: real-only entries (row 0 and, for even height, "
          "the last row of the real columns) multiplied as reals, every other position as the "
          "complex product, plainly (MulPack) or by the conjugate of the second source "
          "(MulPackConj; in place: source times the conjugate of the source-destination), each "
          "part from two single-precision products and one sum. AC4: alpha not written. A "
          "destination equal to a source with the same step is computed in place. Checks: "
          "pointers (-8), steps below 1 (-14), size (-6).",
          row("zotiMulPack", "C1R C3R C4R AC4R", TWO_R,
              "zot::spectra::mulpack_r<zot::choice::Plain, $CH, $AC4>($args)", MULPACK),
          row("zotiMulPack", "C1IR C3IR C4IR AC4IR", TWO_IR,
              "zot::spectra::mulpack_ir<zot::choice::Plain, $CH, $AC4>($args)", MULPACK),
          row("zotiMulPackConj", "C1R C3R C4R AC4R", TWO_R,
              "zot::spectra::mulpack_r<zot::choice::Conjugate, $CH, $AC4>($args)", MULPACK),
          row("zotiMulPackConj", "C1IR C3IR C4IR AC4IR", TWO_IR,
              "zot::spectra::mulpack_ir<zot::choice::Conjugate, $CH, $AC4>($args)", MULPACK)),
]

POLAR = "transform/spectra/polar.cpp"
POLAR_R = "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize roiSize"
PACKPOLAR = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer"
GROUPS += [
    group("transform.h",
          "Magnitude sqrt(re^2 + im^2) and phase atan2(im, re) of complex images, and complex "
          "images from magnitude and phase (one step for both sources), row by row over the "
          "one-dimensional rows (C3: 3 W elements a row). Checks: pointers (-8), size (-6), steps "
          "below 1 (-14).",
          row("zotiMagnitude", "C1R C3R", POLAR_R,
              "zot::spectra::polar<zot::spectra::Polar::Magnitude, $CH>($args)", POLAR),
          row("zotiPhase", "C1R C3R", POLAR_R,
              "zot::spectra::polar<zot::spectra::Polar::Phase, $CH>($args)", POLAR),
          row("zotiPolarToCart", "C1R C3R", "const zot32f* pSrcMagn, const zot32f* pSrcPhase, "
              "int srcStep, ImageSize roiSize, $T* pDst, int dstStep",
              "zot::spectra::polar_to_cart<$CH>($args)", POLAR)),
    group("transform.h",
          "Magnitude and phase of every element of the full spectrum held in a packed real "
          "spectrum (the mirrored half as the conjugates of the stored one, real-only entries "
          "with imaginary part +0), each row of the extended spectrum assembled in the work "
          "buffer from its first 64-byte boundary. Buffer size: 8 W C + 64 bytes. Checks: "
          "pointers (-8), size (-6), steps (-14); the size query: pointer (-8), width (-6), "
          "channels not 1 or 3 (-53).",
          row("zotiMagnitudePack", "C1R C3R", PACKPOLAR,
              "zot::spectra::polar_pack<zot::spectra::Polar::Magnitude, $CH>($args)", POLAR),
          row("zotiMagnitudePackGetBufferSize", "", "int numChannels, ImageSize roiSize, "
              "int* pBufferSize", "zot::spectra::polar_pack_buffer_size($args)", POLAR),
          row("zotiPhasePack", "C1R C3R", PACKPOLAR,
              "zot::spectra::polar_pack<zot::spectra::Polar::Phase, $CH>($args)", POLAR),
          row("zotiPhasePackGetBufferSize", "", "int numChannels, ImageSize roiSize, "
              "int* pBufferSize", "zot::spectra::polar_pack_buffer_size($args)", POLAR)),
]

EXTEND = "transform/spectra/extend.cpp"
GROUPS += [
    group("transform.h",
          "Conversion between a packed real spectrum and the extended W x H complex spectrum: "
          "stored pairs and real-only entries (imaginary part +0) copied, mirrored positions as "
          "the partner's real part and sign-flipped imaginary part; packing reads the stored half "
          "alone. Checks: pointers (-8), size (-6), steps below 1 (-14).",
          row("zotiCplxExtendToPack", "C1R C3R", "const $S* pSrc, int srcStep, ImageSize roiSize, "
              "$D* pDst, int dstStep", "zot::spectra::extend_to_pack<$CH>($args)", EXTEND),
          row("zotiPackToCplxExtend", "C1R", "const $S* pSrc, ImageSize roiSize, int srcStep, "
              "$D* pDst, int dstStep", "zot::spectra::pack_to_extend($args)", EXTEND)),
]

WAVELET = "transform/spectra/wavelet.cpp"
WT_SIZE = ("int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, "
           "int* pSpecSize, int* pBufferSize")
WT_INIT = ("WaveletSpec* pSpec, const zot32f* pTapsLow, int lenLow, int anchorLow, "
           "const zot32f* pTapsHigh, int lenHigh, int anchorHigh")
GROUPS += [
    group("transform.h",
          "One level of a separable two-filter wavelet transform of 32f images. Forward: CL_Y(u) "
          "= sum_m low[m] S(2Y + aL - m, u) (high-pass likewise), then LL(X, Y) = sum_m low[m] "
          "CL_Y(2X + aL - m), HL with the high-pass taps along the row, LH and HH from the "
          "high-pass column results; the caller supplies max(len - anchor - 1) source pixels "
          "left of and above the region and max(anchor) - 1 right of and below it. Inverse: each "
          "sub-band up-sampled by two and filtered along both axes (y[n] = sum_m taps[m] u[n + a "
          "- m]), the four results summed. Single precision throughout. Size queries: pointers "
          "(-8), channels (-53), lengths below 2 (-6), anchors outside the filter (-34); "
          "initialisers: pointers (-8), lengths (-6), anchors (-34); transforms: specification "
          "and buffer (-8), identity and records (-17), images (-8), size (-6), steps (-14).",
          row("zotiWTFwd", "C1R C3R", "const $T* pSrc, int srcStep, $T* pDstLL, int dstStepLL, "
              "$T* pDstLH, int dstStepLH, $T* pDstHL, int dstStepHL, $T* pDstHH, int dstStepHH, "
              "ImageSize dstRoiSize, const WaveletSpec* pSpec, zot32f* pBuffer",
              "zot::spectra::wt_fwd<$CH>($args)", WAVELET),
          row("zotiWTFwdGetSize", "", WT_SIZE, "zot::spectra::wt_fwd_get_size($args)", WAVELET),
          row("zotiWTFwdInit", "C1R C3R", WT_INIT, "zot::spectra::wt_fwd_init<$CH>($args)", WAVELET),
          row("zotiWTInv", "C1R C3R", "const $T* pSrcLL, int srcStepLL, const $T* pSrcLH, "
              "int srcStepLH, const $T* pSrcHL, int srcStepHL, const $T* pSrcHH, int srcStepHH, "
              "ImageSize srcRoiSize, $T* pDst, int dstStep, const WaveletSpec* pSpec, "
              "zot8u* pBuffer", "zot::spectra::wt_inv<$CH>($args)", WAVELET),
          row("zotiWTInvGetSize", "", WT_SIZE, "zot::spectra::wt_inv_get_size($args)", WAVELET),
          row("zotiWTInvInit", "C1R C3R", WT_INIT, "zot::spectra::wt_inv_init<$CH>($args)", WAVELET)),
]

# Remap through two coordinate maps (32f maps, 64f maps for 64f), every method and the smooth-edge
# flag, one entry template over type and layout.
REMAP = "geometry/remap/remap.h"
REMAP_ARGS = ("const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const $map* xMap, "
              "int xMapStep, const $map* yMap, int yMapStep, $T* pDst, int dstStep, "
              "ImageSize dstRoiSize, int interpolation")
GROUPS += [
    group("remap.h",
          "Remap: destination pixel (c, r) takes the source value at (xMap, yMap)(c, r), a "
          "position in the whole source image (pixel centres at integers), when it lies in the "
          "source region clipped to the image; other pixels keep their values, AC4 alpha is "
          "never written. Methods 1 nearest (halves up), 2 linear, 4 cubic (Lagrange), 6 "
          "Catmull-Rom, 16 three-lobe Lanczos; bit 31 blends the one-pixel band around the "
          "region into the destination. Small sources lower the method (16 to 4 below 6, 4 and "
          "6 to 2 below 4, any to 1 at 1). Checks: pointers (-8), sizes (-6), method (-22), "
          "steps (-14), rows over 2^31 - 1 bytes (-232), region beyond the image (29).",
          row("zotiRemap", "C1R C3R C4R AC4R", REMAP_ARGS,
              "zot::remap::remap<$T, $CH, $AC4>($args)", REMAP, types="8u 16u 16s 32f",
              map="zot32f"),
          row("zotiRemap", "C1R C3R C4R AC4R", REMAP_ARGS,
              "zot::remap::remap<$T, $CH, $AC4>($args)", REMAP, types="64f", map="zot64f")),
]

# The Lanczos resize: two or three lobes tabulated per axis, on the cubic resize's tap driver.
LANCZOS = "geometry/resize/lanczos.h"
GROUPS += [
    group("resize.h",
          "Lanczos resize: 2L taps per axis (source index - L + 1 .. index + L, L = 2 or 3 lobes) "
          "weighted by sinc(d) sinc(d / L) at the tap distances, read from a table with linear "
          "interpolation and scaled to sum 1 in single precision; a row pass then a column pass, "
          "each the tap-order chain of single-precision fused multiply-adds, integers converted "
          "in the current rounding mode and saturated, 32f stored as computed. Border: 0xF0, or "
          "replicate with any in-memory sides. Initialiser checks: pointers (-8), a zero length "
          "(1), a negative length (-6), lobes other than 2 and 3 (-9999), _L data type (-12), a "
          "source below twice the lobes (-6), _L lengths above 0x1FFFFFFF (-232); nothing written "
          "on failure. Entry checks as the cubic resize's, with the Lanczos method required (-17).",
          row("zotiResizeLanczosInit", "", "ImageSize srcSize, ImageSize dstSize, zot32u numLobes, "
              "ResizeSpec* pSpec, zot8u* pInitBuf",
              "zot::resize::lanczos_init($args)", LANCZOS, types="8u 16u 16s 32f"),
          untyped(row("zotiResizeLanczosInit", "", "ImageSizeL srcSize, ImageSizeL dstSize, "
                      "DataTypeCode dataType, zot32u numLobes, ResizeSpec* pSpec, "
                      "zot8u* pInitBuf", "zot::resize::lanczos_init_l($args)", LANCZOS)),
          tile_rows("zotiResizeLanczos", "zot::resize::lanczos", LANCZOS, types="8u 16u 16s 32f")),
]

# The filtered resize: per-phase integer weights of two windowed sincs in a state that also holds
# the executor's work area.
FILTERED = "geometry/resize/filtered.h"
GROUPS += [
    group("resize.h",
          "Filtered resize of one-channel 8u images: per axis the lengths reduced to sR:dR by "
          "their greatest common divisor, destination phase i of each period reading 2r + 1 "
          "source pixels (r = 3 when enlarging, trunc(3 sR / dR) when reducing) with integer "
          "weights of a three-lobe sinc windowed by 0.5 + 0.5 cos(x / 3) (type 0) or of the "
          "three-lobe Lanczos kernel (type 1), stretched by the ratio when reducing, in units of "
          "512 with a sum correction (the horizontal pass of 34 common ratios in units of 256). "
          "Rows first, then columns; an axis of ratio 1:1 is not filtered; edges replicated; "
          "each sum rounded half up, shifted and clamped to 0..255. Size query: sizes (-6), type "
          "(-9999), pointer (-8), a size that does not fit 31 bits (-232). Initialiser: pointer "
          "(-8), sizes (-6), type (-9999). Executor: pointers (-8), source step (-14), source size "
          "(-6), destination step (-14), destination size (-6), state (-17), sizes other than "
          "the state's (-6).",
          row("zotiResizeFilterGetSize", "C1R", "ImageSize srcSize, ImageSize dstSize, "
              "ResizeFilterType filter, int* pSize", "zot::resize::filter_get_size($args)",
              FILTERED, types="8u"),
          row("zotiResizeFilterInit", "C1R", "ResizeFilterState* pState, ImageSize srcSize, "
              "ImageSize dstSize, ResizeFilterType filter", "zot::resize::filter_init($args)",
              FILTERED, types="8u"),
          row("zotiResizeFilter", "C1R", "const zot8u* pSrc, int srcStep, ImageSize srcSize, "
              "zot8u* pDst, int dstStep, ImageSize dstSize, ResizeFilterState* pState",
              "zot::resize::filter_resize($args)", FILTERED, types="8u")),
]

# The 4:2:2 resize with a specification: nearest and linear of interleaved Y0 U Y1 V images.
YUV422 = "geometry/resize/yuv422.h"
YUV422_TILE = ("const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, "
               "ImageSize dstSize")
GROUPS += [
    group("resize.h",
          "4:2:2 resize of interleaved Y0 U Y1 V images (luma per pixel, chroma per pixel pair): "
          "per axis linear t = (i + 0.5) S / D - 0.5 (one fused multiply-add in double), floor(t) "
          "and the weight t - floor(t); nearest trunc((i + 0.5) S / D - 1e-10); chroma pair k "
          "takes the evaluation of index k in pairs. A tile at an even x, its width rounded down "
          "to even; the source pointer at the source offset. Linear: each source row filtered "
          "along the row, then the two rows blended (single-precision fused multiply-adds), "
          "rounded in the current mode and saturated; border exactly 1 (edges replicated, "
          "chroma to whole pairs) or 0xF0. Executors: an empty tile (1) and a width below 2 (-6) "
          "before the pointers (-8), specification (-17), offset (-11), odd offset (-227), "
          "border (-225), a nearest specification given to the linear executor (-17); 48 for an "
          "odd or oversized tile.",
          untyped(row("zotiResizeYUV422GetSize", "", "ImageSize srcSize, ImageSize dstSize, "
                      "InterpolationCode interpolation, int antialiasing, int* pSpecSize, "
                      "int* pInitBufSize", "zot::resize::yuv422_get_size($args)", YUV422)),
          untyped(row("zotiResizeYUV422LinearInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "ResizeYuv422Spec* pSpec", "zot::resize::yuv422_init<zot::choice::Linear>($args)", YUV422)),
          untyped(row("zotiResizeYUV422NearestInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "ResizeYuv422Spec* pSpec", "zot::resize::yuv422_init<zot::choice::Nearest>($args)", YUV422)),
          untyped(row("zotiResizeYUV422GetBufSize", "", "const ResizeYuv422Spec* pSpec, "
                      "ImageSize dstSize, int* pBufSize", "zot::resize::yuv422_buf_size($args)",
                      YUV422)),
          untyped(row("zotiResizeYUV422GetBorderSize", "", "const ResizeYuv422Spec* pSpec, "
                      "BorderWidths* pBorderSize", "zot::resize::yuv422_border_size($args)",
                      YUV422)),
          untyped(row("zotiResizeYUV422GetSrcOffset", "", "const ResizeYuv422Spec* pSpec, "
                      "ImagePoint dstOffset, ImagePoint* pSrcOffset",
                      "zot::resize::yuv422_src_offset($args)", YUV422)),
          untyped(row("zotiResizeYUV422GetSrcRoi", "", "const ResizeYuv422Spec* pSpec, "
                      "ImagePoint dstOffset, ImageSize dstSize, ImagePoint* pSrcOffset, "
                      "ImageSize* pSrcSize", "zot::resize::yuv422_src_roi($args)", YUV422)),
          row("zotiResizeYUV422Linear", "C2R", YUV422_TILE + ", BorderType border, "
              "const zot8u* pBorderValue, const ResizeYuv422Spec* pSpec, zot8u* pBuffer",
              "zot::resize::yuv422_linear($args)", YUV422, types="8u"),
          row("zotiResizeYUV422Nearest", "C2R", YUV422_TILE + ", const ResizeYuv422Spec* pSpec, "
              "zot8u* pBuffer", "zot::resize::yuv422_nearest($args)", YUV422, types="8u")),
]

# Warp geometry: quadrangles, bounds and transforms of a rectangle's pixel centres.
GEOM = "geometry/bilinear/transform.h"
GEOM_KINDS = (("Affine", "const double coeffs[2][3]", "double coeffs[2][3]"),
              ("Bilinear", "const double coeffs[2][4]", "double coeffs[2][4]"),
              ("Perspective", "const double coeffs[3][3]", "double coeffs[3][3]"))


def geometry_rows():
    out = []
    for kind, cin, cout in GEOM_KINDS:
        tpl = "<zot::geom::Kind::%s>($args)" % kind
        out += [untyped(row("zotiGet%sBound" % kind, "", "ImageRect srcRoi, double bound[2][2], " + cin,
                            "zot::geom::get_bound" + tpl, GEOM)),
                untyped(row("zotiGet%sQuad" % kind, "", "ImageRect srcRoi, double quad[4][2], " + cin,
                            "zot::geom::get_quad" + tpl, GEOM)),
                untyped(row("zotiGet%sTransform" % kind, "",
                            "ImageRect srcRoi, const double quad[4][2], " + cout,
                            "zot::geom::get_transform" + tpl, GEOM))]
    return out


GROUPS += [
    group("warp.h",
          "Warp geometry. A source rectangle stands for its pixel centres x .. x + width - 1, "
          "y .. y + height - 1; its image lists the images of the top-left, top-right, "
          "bottom-right and bottom-left corners. Affine: (c00 x + c01 y + c02, c10 x + c11 y + "
          "c12); bilinear: x' = c00 x y + c01 x + c02 y + c03 (and y' from c10 .. c13); "
          "perspective: ((c00 x + c01 y + c02) / w, (c10 x + c11 y + c12) / w), w = c20 x + c21 y + "
          "c22, never normalised. Quad and Bound: pointers (-8), a negative origin or a size "
          "below 1 (-6), a degenerate or non-convex quadrangle (-56, written all the same). "
          "Transform: pointers (-8), rectangle (-6), quadrangle degenerate (-58), a width or "
          "height of 1 (-57); affine: corners 0, 1 and 2 matched, the warning 28 when the "
          "quadrangle is not a parallelogram (relative tolerance 1e-10). Rotation: the angle in "
          "degrees reduced to [0, 360), exact at the right angles; coefficients [[cos, sin, "
          "xShift], [-sin, cos, yShift]]; a non-finite angle (-11) before the pointer (-8).",
          *geometry_rows(),
          untyped(row("zotiGetRotateShift", "", "double xCenter, double yCenter, double angle, "
                      "double* pxShift, double* pyShift", "zot::geom::get_rotate_shift($args)",
                      GEOM)),
          untyped(row("zotiGetRotateTransform", "", "double angle, double xShift, double yShift, "
                      "double coeffs[2][3]", "zot::geom::get_rotate_transform($args)", GEOM))),
]

# Work-buffer sizes of the bilinear warps.
BSIZE = "geometry/bilinear/size.h"
GROUPS += [
    group("warp.h",
          "Work-buffer sizes of the bilinear warps: 8 bytes per covered destination row (the span "
          "table), 8 bytes per destination column (the coordinate region) and 64 bytes of slack, "
          "as the warp with the same arguments lays them out. Checks: pointers (-8), sizes (-6), "
          "direction (-231), interpolation (-22; 6 only forward without xy terms), degenerate "
          "affine part (-56), a source ROI starting outside the image (29), a cut source ROI "
          "narrower or lower than 2 (-57, forward), a degenerate quadrangle (-56; the quadrangle "
          "query -58), a quadrangle missing the destination ROI (30); a size beyond 31 bits "
          "(-232).",
          untyped(row("zotiWarpBilinearGetBufferSize", "",
                      "ImageSize srcSize, ImageRect srcRoi, ImageRect dstRoi, WarpDirection direction, "
                      "const double coeffs[2][4], InterpolationCode interpolation, int* pBufferSize",
                      "zot::geom::warp_bilinear_buffer_size($args)", BSIZE)),
          untyped(row("zotiWarpBilinearQuadGetBufferSize", "",
                      "ImageSize srcSize, ImageRect srcRoi, const double srcQuad[4][2], ImageRect dstRoi, "
                      "const double dstQuad[4][2], InterpolationCode interpolation, int* pBufferSize",
                      "zot::geom::warp_bilinear_quad_buffer_size($args)", BSIZE))),
]

# The inverse bilinear warp: destination pixel to source position.
BACK = "geometry/bilinear/affine.h"
GROUPS += [
    group("warp.h",
          "Inverse bilinear warp: the coefficients map the destination pixel (x, y) to the source "
          "position xs = c00 x y + c01 x + c02 y + c03, ys = c10 x y + c11 x + c12 y + c13 "
          "(absolute coordinates). Without an xy term (c00 and c10 both 0) the affine path writes "
          "the destination pixels of the source ROI's image; with one, every destination ROI pixel "
          "whose position lies in the source ROI cut to the image. Nearest, linear (8u in Q14) and "
          "cubic (four-point Lagrange) interpolation; a source 1 pixel wide or high is sampled by "
          "nearest, cubic below 4 by linear; bit 31 accepted and ignored. Checks: coefficients "
          "(-8); affine: steps (-14), pointers (-8), sizes (-6), interpolation (-22), degenerate "
          "linear part (-56), a source ROI starting outside (29), a degenerate quadrangle (-56), "
          "no pixel covered (30); bilinear: pointers, sizes, steps, then as affine. Buffer: "
          "zotiWarpBilinearGetBufferSize with direction 1.",
          row("zotiWarpBilinearBack", "C1R C3R C4R",
              "const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, $T* pDst, int dstStep, "
              "ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer",
              "zot::bilinear::warp_bilinear_back_entry<$T, $CH>($args)", BACK)),
]

# The 4:2:0 resize of two-plane images (luma plane, chroma plane of U, V pairs at half size).
YUV420 = "geometry/resize/yuv420.h"
YUV420_PLANES = ("const zot8u* pSrcY, int srcYStep, const zot8u* pSrcUV, int srcUVStep, "
                 "zot8u* pDstY, int dstYStep, zot8u* pDstUV, int dstUVStep, ImagePoint dstOffset, "
                 "ImageSize dstSize")
GROUPS += [
    group("resize.h",
          "4:2:0 resize of two-plane images: a luma plane and a chroma plane of half the width and "
          "height holding U, V byte pairs, both resized with the same tables (the resize "
          "specification's layout, identifying value 0x4B61738A, built for the sizes rounded down "
          "to even), the chroma plane as two channels at half the tile's offset and size. Lanczos "
          "(two or three lobes; border exactly 1, edge samples replicated, or 0xF0) and "
          "super-sampling (area average, reduction only). Tile offsets and sizes in luma pixels, "
          "offsets even; the luma source pointer at the source-offset query's value (even), the "
          "chroma pointer at half of it. Executors: an empty tile (1) and one below 2 (-6) before "
          "the pointers (-8), specification (-17, also for the other method's), offset (-11), "
          "odd offset (-227), border (-225); 48 for an odd or oversized size. Sizes of 0x7FFFFFFF "
          "or more give -232 with nothing written.",
          untyped(row("zotiResizeYUV420GetSize", "", "ImageSize srcSize, ImageSize dstSize, "
                      "InterpolationCode interpolation, int antialiasing, int* pSpecSize, "
                      "int* pInitBufSize", "zot::resize::yuv420_get_size($args)", YUV420)),
          untyped(row("zotiResizeYUV420LanczosInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "int numLobes, ResizeYuv420Spec* pSpec, zot8u* pInitBuf",
                      "zot::resize::yuv420_lanczos_init($args)", YUV420)),
          untyped(row("zotiResizeYUV420SuperInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "ResizeYuv420Spec* pSpec", "zot::resize::yuv420_super_init($args)", YUV420)),
          untyped(row("zotiResizeYUV420GetBorderSize", "", "const ResizeYuv420Spec* pSpec, "
                      "BorderWidths* pBorderSize", "zot::resize::yuv420_border_size($args)",
                      YUV420)),
          untyped(row("zotiResizeYUV420GetBufferSize", "", "const ResizeYuv420Spec* pSpec, "
                      "ImageSize dstSize, int* pBufferSize",
                      "zot::resize::yuv420_buffer_size($args)", YUV420)),
          untyped(row("zotiResizeYUV420GetSrcOffset", "", "const ResizeYuv420Spec* pSpec, "
                      "ImagePoint dstOffset, ImagePoint* pSrcOffset",
                      "zot::resize::yuv420_src_offset($args)", YUV420)),
          untyped(row("zotiResizeYUV420GetSrcRoi", "", "const ResizeYuv420Spec* pSpec, "
                      "ImagePoint dstOffset, ImageSize dstSize, ImagePoint* pSrcOffset, "
                      "ImageSize* pSrcSize", "zot::resize::yuv420_src_roi($args)", YUV420)),
          row("zotiResizeYUV420Lanczos", "P2R", YUV420_PLANES + ", BorderType border, "
              "const zot8u* pBorderValue, const ResizeYuv420Spec* pSpec, zot8u* pBuffer",
              "zot::resize::yuv420_lanczos($args)", YUV420, types="8u"),
          row("zotiResizeYUV420Super", "P2R", YUV420_PLANES + ", const ResizeYuv420Spec* pSpec, "
              "zot8u* pBuffer", "zot::resize::yuv420_super($args)", YUV420, types="8u")),
]

CONV = "transform/conv/conv.cpp"
CONV_ARGS = ("const $T* pSrc1, int src1Step, ImageSize src1Size, const $T* pSrc2, int src2Step, "
             "ImageSize src2Size, $T* pDst, int dstStep, %sAlgorithmWord algType, zot8u* pBuffer")
GROUPS += [
    group("transform.h",
          "Two-dimensional convolution of two images of one type, every channel separately: the "
          "full result (W + w - 1) x (H + h - 1) (algorithm bits 16-23 zero) or the valid one "
          "(W - w + 1) x (H - h + 1) (0x10000); method byte 0 automatic (by image and kernel "
          "areas), 1 direct, 2 through the real FFT. 8u and 16s: the sums times the float 1 / "
          "divisor, rounded to nearest and saturated. The buffer size query makes the same "
          "choices. Checks: sources or destination null (-8), a size below 1 (-6), a step below "
          "1 (-14), buffer null (-8), divisor 0 (-51), method or shape (-228), an empty valid "
          "result (-6).",
          row("zotiConv", "C1R C3R C4R", CONV_ARGS % "int divisor, ",
              "zot::conv::conv<$T, $CH>($args)", CONV, types="8u 16s"),
          row("zotiConv", "C1R C3R C4R", CONV_ARGS % "",
              "zot::conv::conv32f<$CH>($args)", CONV, types="32f"),
          row("zotiConvGetBufferSize", "", "ImageSize src1Size, ImageSize src2Size, "
              "DataTypeCode dataType, int numChannels, AlgorithmWord algType, int* pBufferSize",
              "zot::conv::conv_get_buffer_size($args)", CONV)),
]

# The volume remap: each destination voxel from the position its three coordinate maps give.
VREMAP = "volume/remap/remap.h"
GROUPS += [
    group("volume.h",
          "Volume remap (8u, 16u, 32f; one channel): destination voxel (i, j, k) takes the source "
          "value at (xMap, yMap, zMap)(i, j, k), in voxels of the whole source volume, when each "
          "coordinate lies within the source region clipped to the volume (bounds included, "
          "compared in single precision); other voxels keep their contents. Nearest rounds in the "
          "current mode; trilinear from base trunc(x) (stepped back on the upper bound) in single "
          "precision with fused steps; tricubic (4 Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, "
          "C = 3/10) from tables of the cubic at 100 samples per unit read with linear "
          "interpolation, edge taps folded onto the region's upper bound, 8u and 16u rounded in "
          "the current mode (interior) or by + 0.5000001 and truncation (edge), saturated. Row "
          "steps of the source count whole elements. Checks: pointers (-8; the plane arrays, not "
          "their entries), sizes and offsets (-6), the method (-22); a source of depth 1 goes to "
          "the image remap of its first plane, whose status is returned; rows over 2^31 - 1 "
          "bytes (-232), a region offset beyond the volume (40, nothing done). Cubic methods "
          "become trilinear below 4 voxels on a side, any method nearest below 2.",
          row("zotrRemap", "C1V",
              "const $T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, "
              "VolumeCuboid srcRoi, const zot32f* pxMap, const zot32f* pyMap, const zot32f* pzMap, "
              "int mapStep, int mapPlaneStep, $T* pDst, int dstStep, int dstPlaneStep, "
              "VolumeSize dstVolume, int interpolation",
              "zot::vremap::remap_v<$T>($args)", VREMAP),
          row("zotrRemap", "C1PV",
              "const $T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, "
              "const zot32f* const* pxMap, const zot32f* const* pyMap, const zot32f* const* pzMap, "
              "int mapStep, $T* const* pDst, int dstStep, VolumeSize dstVolume, int interpolation",
              "zot::vremap::remap_pv<$T>($args)", VREMAP)),
]

# The volume affine warp: each destination voxel from the source position the inverse gives.
VWARP = "volume/warp/warp.h"
GROUPS += [
    group("volume.h",
          "Volume affine warp (8u, 16u, 32f; one channel): coeffs map a source position to a "
          "destination position (row i: c[i][0] x + c[i][1] y + c[i][2] z + c[i][3]); each voxel "
          "of the destination volume of interest is mapped back by the inverse and, when the "
          "position lies within the source volume of interest clipped to the volume (bounds "
          "included, compared in double), takes the interpolated value; other voxels keep their "
          "contents. Positions are accumulated in double along planes, rows and columns. Nearest "
          "rounds in the current mode; trilinear and tricubic (4 Lagrange, 5 B-spline, 6 "
          "Catmull-Rom, 7 B = 1/2, C = 3/10, tables at 100 samples per unit) interpolate in single "
          "precision, 8u and 16u rounded in the current mode (cubic edge voxels half up) and "
          "saturated. Checks: pointers (-8), sizes and volumes of interest (-6), a degenerate "
          "matrix (-56), the method (-22); a source of depth 1 is then handed to the "
          "two-dimensional warp of its plane (zotiWarpBilinear of the same type, with the x and y "
          "parts of the volumes of interest and the coefficients (0, c00, c01, c03), (0, c10, "
          "c11, c13)), which checks and warps it; a volume of interest ending beyond 32 bits "
          "(-232), a source offset beyond the volume (40, nothing done), a determinant within "
          "1e-10 of 0 (-56). The buffer query checks pointers (-8), sizes and volumes of interest "
          "(-6), a channel count other than 1 (-53) and the method (-22); it writes 0 for sources "
          "of two planes or more, and sizes the buffer of a one-plane source as "
          "zotiWarpBilinearGetBufferSize (forward direction) sizes that two-dimensional warp.",
          row("zotrWarpAffine", "C1V",
              "const $T* pSrc, VolumeSize srcSize, int srcStep, int srcPlaneStep, "
              "VolumeCuboid srcVoi, $T* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstVoi, "
              "const VolumeAffineCoeffs coeffs, int interpolation, zot8u* pBuffer",
              "zot::vwarp::warp_v<$T>($args)", VWARP),
          row("zotrWarpAffine", "C1PV",
              "const $T* const* pSrc, VolumeSize srcSize, int srcStep, VolumeCuboid srcVoi, "
              "$T* const* pDst, int dstStep, VolumeCuboid dstVoi, const VolumeAffineCoeffs coeffs, "
              "int interpolation, zot8u* pBuffer",
              "zot::vwarp::warp_pv<$T>($args)", VWARP),
          row("zotrWarpAffineGetBufSize", "",
              "VolumeSize srcSize, const VolumeAffineCoeffs coeffs, int nChannel, int interpolation, "
              "int* pSize, VolumeCuboid srcVoi, VolumeCuboid dstVoi",
              "zot::vwarp::buffer_size($args)", VWARP)),
]

# The perspective warp: specification size, initialisers and the tile executors.
PERSP = "geometry/perspective/warp.h"
PERSP_TILE = ("const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, ImagePoint dstRoiOffset, "
              "$Z dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer")
PERSP_INIT = ("ImageSize srcSize, ImageRect srcRoi, ImageSize dstSize, DataTypeCode dataType, "
              "const double coeffs[3][3], WarpDirection direction, int numChannels")
GROUPS += [
    group("warp.h",
          "Perspective warp: destination pixel (x, y) takes the source at ((c00 x + c01 y + c02) / "
          "w, (c10 x + c11 y + c12) / w), w = c20 x + c21 y + c22, c the destination-to-source "
          "coefficients (the adjugate of the given ones for direction 0). Positions per row from "
          "start values advanced by addition and reciprocals shared by groups of columns; "
          "nearest takes trunc(p + 0.5), linear blends in single precision with fused "
          "multiply-adds, cubic weighs 4 x 4 taps by the two-parameter (B, C) cubic; integers "
          "rounded in the current mode and saturated. Borders: 0xF0 (all sides in memory), "
          "replicate, constant, transparent, with in-memory sides; a bounded source region makes "
          "a nearest or linear border transparent. Initialiser checks: border (-225), pointers "
          "(-8), sizes (-6), source region (-57), data type (-12), direction (-231), border "
          "values (-8), channels (-53), smoothing with a replicate or constant border (-9999), "
          "cubic buffer (-8), a source one pixel wide or high (-6), coefficients (-56); 48 for a "
          "clipped region, 30 when the mapped source misses the destination. Executor checks: "
          "pointers (-8), tile size (-6, 1), specification (-17), steps (-14), offset (-11), the "
          "stored status, border (-225); 48 when the tile is clipped.",
          untyped(row("zotiWarpPerspectiveGetSize", "", "ImageSize srcSize, ImageRect srcRoi, "
                      "ImageSize dstSize, DataTypeCode dataType, const double coeffs[3][3], "
                      "InterpolationCode interpolation, WarpDirection direction, BorderType borderType, "
                      "int* pSpecSize, int* pInitBufSize",
                      "zot::persp::get_size_entry($args)", PERSP)),
          untyped(row("zotiWarpPerspectiveNearestInit", "", PERSP_INIT + ", BorderType borderType, "
                      "const zot64f* pBorderValue, int smoothEdge, WarpSpec* pSpec",
                      "zot::persp::init_entry<zot::persp::Who::Nearest>($args)", PERSP)),
          untyped(row("zotiWarpPerspectiveLinearInit", "", PERSP_INIT + ", BorderType borderType, "
                      "const zot64f* pBorderValue, int smoothEdge, WarpSpec* pSpec",
                      "zot::persp::init_entry<zot::persp::Who::Linear>($args)", PERSP)),
          untyped(row("zotiWarpPerspectiveCubicInit", "", PERSP_INIT + ", zot64f valueB, "
                      "zot64f valueC, BorderType borderType, const zot64f* pBorderValue, "
                      "int smoothEdge, WarpSpec* pSpec, zot8u* pInitBuf",
                      "zot::persp::cubic_init_entry($args)", PERSP)),
          row("zotiWarpPerspectiveNearest", "C1R C3R C4R", PERSP_TILE,
              "zot::persp::exec<1, $T, $CH>($args)", PERSP, types="8u 16u 16s 32f"),
          row("zotiWarpPerspectiveLinear", "C1R C3R C4R", PERSP_TILE,
              "zot::persp::exec<2, $T, $CH>($args)", PERSP, types="8u 16u 16s 32f"),
          row("zotiWarpPerspectiveCubic", "C1R C3R C4R", PERSP_TILE,
              "zot::persp::exec<6, $T, $CH>($args)", PERSP, types="8u 16u 16s 32f")),
]

# The affine warps and the warp specification shared with the quadrangle and perspective warps.
AFFINE_Q = "geometry/affine/transform.h"
AFFINE_X = "geometry/affine/warp.h"
AFFINE_I = "geometry/affine/init.h"
AFFINE_QI = "geometry/affine/quad_init.h"
QUAD_INIT = ("ImageSize srcSize, const double srcQuad[4][2], ImageSize dstSize, "
             "const double dstQuad[4][2], WarpKind transformKind, DataTypeCode dataType, "
             "int numChannels, BorderType borderType, const double* pBorderValue, int smoothEdge, "
             "WarpSpec* pSpec")
AFFINE_INIT = ("ImageSize srcSize, ImageSize dstSize, DataTypeCode dataType, const double coeffs[2][3], "
               "WarpDirection direction, int numChannels, BorderType borderType, "
               "const double* pBorderValue, int smoothEdge, WarpSpec* pSpec")
AFFINE_TILE = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImagePoint dstRoiOffset, "
               "ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer")
GROUPS += [
    group("warp.h",
          "Warp queries. The source region under a destination tile: the tile's corner pixels "
          "mapped to the source (direction 0 through the inverse of the coefficients), their "
          "bounding box widened by 1e-7 and rounded outwards, clipped to the source and never "
          "smaller than one destination pixel's footprint; checks: pointers (-8), a negative "
          "offset (-11), a size below 1 (-6), a singular transform (-56), direction (-231), a "
          "region that cannot be placed in the source (-56). The work buffer of an executor "
          "tile: pointers (-8), a negative size (-6), an empty tile (1, nothing written), 64 "
          "bytes for an affine record, 512 ceil(m / 4) + 192 for a perspective one (m the "
          "smaller of the tile and destination widths), another transform kind -17, a size "
          "beyond 31 bits -232; 48 when the tile exceeds the destination.",
          untyped(row("zotiGetAffineSrcRoi", "", "ImageSize srcSize, const double coeffs[2][3], "
                      "WarpDirection direction, ImageRect dstRoi, ImageRect* pSrcRoi",
                      "zot::affine::src_roi($args)", AFFINE_Q)),
          untyped(row("zotiWarpGetBufferSize", "", "const WarpSpec* pSpec, ImageSize dstRoiSize, "
                      "int* pBufSize", "zot::affine::buffer_size($args)", AFFINE_Q))),
    group("warp.h",
          "Affine warp executors: destination pixel (x, y) of the tile samples the source at "
          "(c00 x + c01 y + c02, c10 x + c11 y + c12), the specification's destination-to-source "
          "map, stepped along each run from one fused multiply-add; nearest takes the pixel at "
          "trunc(position + 0.5), linear the 2x2 taps interpolated vertically then horizontally "
          "in float (64f: double), integers rounded in the current rounding mode and saturated. "
          "Borders: in memory and transparent write the pixels mapping into the source only, "
          "constant fills the tile with the border value first, replicate clamps the taps. A "
          "whole-pixel shift copies. Checks: pointers (-8), an empty tile (1), a specification "
          "of another type, interpolation, kind or channel count (-17), a negative size (-6), a "
          "step not a multiple of the element (-14), an offset outside the destination (-11); "
          "the tile is clipped (48); the specification's stored status (30); its border word "
          "(-225).",
          row("zotiWarpAffineNearest", "C1R C3R C4R", AFFINE_TILE,
              "zot::affine::warp<$T, $CH, zot::affine::Interp::Nearest>($args)", AFFINE_X),
          row("zotiWarpAffineLinear", "C1R C3R C4R", AFFINE_TILE,
              "zot::affine::warp<$T, $CH, zot::affine::Interp::Linear>($args)", AFFINE_X)),
    group("warp.h",
          "Affine warp specification: coefficients c00 c01 c02 c10 c11 c12 map source to "
          "destination (direction 0) or destination to source (1); the record keeps the "
          "destination-to-source map and the rows and column spans of the destination that the "
          "source covers (the rectangle of pixel centres; for a constant border also the source "
          "widened by half a pixel, nearest, or one pixel, linear), at the block's address "
          "itself. A translation by whole pixels is kept as a shift. Checks: border word (-225), "
          "pointers (-8), sizes below 1 (-6), data type (-12), interpolation of the size query "
          "(-22), direction (-231), degenerate coefficients (-56: p = c00 c11, q = c01 c10, "
          "|(p - q) / p| <= 1e-10, or |q| <= 1e-10 when |p| <= 1e-200), a constant border without "
          "values (-8), channels (-53), smoothing with a replicate or constant border (-9999), a "
          "source one pixel wide or high (-6), the size query's source height of 2^30 bytes or "
          "more (-6), a degenerate or crossed outline (-56). 30 (stored, every executor call "
          "returns it) when the source misses the destination under an in-memory or transparent "
          "border.",
          untyped(row("zotiWarpAffineGetSize", "", "ImageSize srcSize, ImageSize dstSize, "
                      "DataTypeCode dataType, const double coeffs[2][3], "
                      "InterpolationCode interpolation, WarpDirection direction, BorderType borderType, "
                      "int* pSpecSize, int* pInitBufSize", "zot::affine::get_size($args)", AFFINE_I)),
          untyped(row("zotiWarpAffineNearestInit", "", AFFINE_INIT,
                      "zot::affine::init<zot::warp::kNearest>($args)", AFFINE_I)),
          untyped(row("zotiWarpAffineLinearInit", "", AFFINE_INIT,
                      "zot::affine::init<zot::warp::kLinear>($args)", AFFINE_I))),
    group("warp.h",
          "Quadrangle warp specification: the map that takes the source quadrangle onto the "
          "destination quadrangle, affine (kind 0, from corners 0 to 2; a fourth destination "
          "corner off the affine image of the source's by more than 1e-10 relative is replaced "
          "by it, warning 28) or perspective (kind 1); the destination pixels covered are those "
          "of the source quadrangle cut to the source image. Run by the affine (kind 0) or "
          "perspective (kind 1) executors of the same interpolation. Checks: border word (-225; "
          "accepted 0x07, 0xF0, 0xF6, 0xF7), pointers (-8), sizes below 1 (-6), data type (-12, "
          "also 64f with kind 1), channels (-53), smoothing with a constant border (-9999), kind "
          "(-233), the size query's interpolation (-22), a source height of 2^30 bytes or more "
          "(-6), the cubic's init buffer (-8), a source one pixel wide or high (-6), a degenerate "
          "or crossed quadrangle (-58). 30 (stored) when no destination pixel is covered.",
          untyped(row("zotiWarpQuadGetSize", "", "ImageSize srcSize, const double srcQuad[4][2], "
                      "ImageSize dstSize, const double dstQuad[4][2], WarpKind transformKind, "
                      "DataTypeCode dataType, InterpolationCode interpolation, BorderType borderType, "
                      "int* pSpecSize, int* pInitBufSize", "zot::affine::quad_get_size($args)", AFFINE_QI)),
          untyped(row("zotiWarpQuadNearestInit", "", QUAD_INIT,
                      "zot::affine::quad_init<zot::warp::kNearest>($args)", AFFINE_QI)),
          untyped(row("zotiWarpQuadLinearInit", "", QUAD_INIT,
                      "zot::affine::quad_init<zot::warp::kLinear>($args)", AFFINE_QI)),
          untyped(row("zotiWarpQuadCubicInit", "", "ImageSize srcSize, const double srcQuad[4][2], "
                      "ImageSize dstSize, const double dstQuad[4][2], WarpKind transformKind, "
                      "DataTypeCode dataType, int numChannels, double valueB, double valueC, "
                      "BorderType borderType, const double* pBorderValue, int smoothEdge, "
                      "WarpSpec* pSpec, zot8u* pInitBuf", "zot::affine::quad_init_cubic($args)",
                      AFFINE_QI))),
]

# The cubic affine warps.
GROUPS += [
    group("warp.h",
          "Cubic affine warp executors: the (B, C) cubic of the specification over the 4 x 4 taps "
          "at offsets -1 to +2 of the source position's integer part, weights "
          "w(t) = T0 t^3 + T1 t^2 + T2 t + T3 from a table evaluated in double and rounded to "
          "float (64f: double), sums in float (64f: double), integers rounded in the current "
          "rounding mode and saturated; flush-to-zero while the kernels run. Borders: in memory "
          "reads one pixel beyond every side, constant gives outside taps the border pixel, "
          "replicate clamps each tap, transparent writes the pixels mapping into the source only. "
          "Checks as the nearest and linear executors.",
          row("zotiWarpAffineCubic", "C1R C3R C4R", AFFINE_TILE,
              "zot::affine::warp<$T, $CH, zot::affine::Interp::Cubic>($args)", AFFINE_X)),
    group("warp.h",
          "Cubic affine warp specification: as the nearest and linear initialisers, with the "
          "cubic's parameters B and C and an init buffer (-8 when null, after the smoothing "
          "check); the whole-pixel shift only when B is 0.",
          untyped(row("zotiWarpAffineCubicInit", "", "ImageSize srcSize, ImageSize dstSize, "
                      "DataTypeCode dataType, const double coeffs[2][3], WarpDirection direction, "
                      "int numChannels, double valueB, double valueC, BorderType borderType, "
                      "const double* pBorderValue, int smoothEdge, WarpSpec* pSpec, zot8u* pInitBuf",
                      "zot::affine::init_cubic($args)", AFFINE_I))),
]

# The two-dimensional DFT of images of any size: rows of the DFT family on the transform frame.
DFT2D = "transform/image/dft2d.h"
DFT2D_SIZE = ("ImageSize roiSize, FftFlag flag, AccuracyHint hint, int* pSpecSize, "
              "int* pSpecBufferSize, int* pBufferSize")
DFT2D_INIT = "ImageSize roiSize, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit"
DFT2D_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer"
DFT2D_IR = "$T* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer"


def dft2d_real_rows(stem, inv):
    call = "zot::xform::dftR%s<" + inv + ", %s>($args)"
    return [row(stem, "C1R C3R C4R", DFT2D_R, call % ("", "$CH, $CH"), DFT2D),
            row(stem, "AC4R", DFT2D_R, call % ("", "4, 3"), DFT2D),
            row(stem, "C1IR C3IR C4IR", DFT2D_IR, call % ("_I", "$CH, $CH"), DFT2D),
            row(stem, "AC4IR", DFT2D_IR, call % ("_I", "4, 3"), DFT2D)]


GROUPS += [
    group("transform.h",
          "Two-dimensional DFT of images of any width and height: every row by the "
          "one-dimensional DFT, then every column (inverse real forms: columns first), with the "
          "spectra and the packed layout of the FFT forms (for an odd width the last column is "
          "the imaginary half of the last pair; for an odd height a real column has no final "
          "real term). Each pass scales by its own length under the flag (1 forward 1/N, 2 "
          "inverse 1/N, 4 both 1/sqrt(N), 8 none). Multi-channel forms transform each channel on "
          "its own; AC4 neither reads nor writes alpha. The specification lies at the first "
          "64-byte boundary of the caller's block (complex 27, real 28). Size queries: pointers "
          "(-8), a side below 1 (-6), then the one-dimensional queries (flag -16, a length the "
          "one-dimensional DFT refuses -6 or -15); sizes beyond 31 bits -232. Init: block (-8), a "
          "side below 1 (-6), the one-dimensional queries, sizes beyond 31 bits (-232), a missing "
          "initialisation buffer that a length needs (-8), all before the block is written. "
          "Transforms: specification (-8), its kind or a block no initialiser completed (-17), "
          "image pointers (-8), a step below 1 (-14), work buffer (-8).",
          row("zotiDFTGetSize_C", "", DFT2D_SIZE, "zot::xform::dftGetSize2D($args, zot::choice::Complex)", DFT2D),
          row("zotiDFTGetSize_R", "", DFT2D_SIZE, "zot::xform::dftGetSize2D($args, zot::choice::Real)", DFT2D),
          row("zotiDFTInit_C", "", DFT2D_INIT, "zot::xform::dftInit2D($args, zot::choice::Complex)", DFT2D),
          row("zotiDFTInit_R", "", DFT2D_INIT, "zot::xform::dftInit2D($args, zot::choice::Real)", DFT2D),
          row("zotiDFTFwd_CToC", "C1R", DFT2D_R, "zot::xform::dftC<zot::choice::Forward>($args)", DFT2D),
          row("zotiDFTFwd_CToC", "C1IR", DFT2D_IR, "zot::xform::dftC_I<zot::choice::Forward>($args)", DFT2D),
          row("zotiDFTInv_CToC", "C1R", DFT2D_R, "zot::xform::dftC<zot::choice::Inverse>($args)", DFT2D),
          row("zotiDFTInv_CToC", "C1IR", DFT2D_IR, "zot::xform::dftC_I<zot::choice::Inverse>($args)", DFT2D),
          *dft2d_real_rows("zotiDFTFwd_RToPack", "zot::choice::Forward"),
          *dft2d_real_rows("zotiDFTInv_PackToR", "zot::choice::Inverse")),
]

# The forward bilinear warp: source position to destination position.
FWD = "geometry/bilinear/forward.h"
GROUPS += [
    group("warp.h",
          "Forward bilinear warp: the coefficients map the source position (x, y) to the "
          "destination position x' = c00 x y + c01 x + c02 y + c03, y' = c10 x y + c11 x + c12 y + "
          "c13 (absolute coordinates). The source ROI cut to the image is mapped to a quadrangle; "
          "every destination ROI pixel it covers receives the source at the pixel's inverse-mapped "
          "position, the other pixels keep their values; bit 31 smooths the quadrangle's edges "
          "afterwards. Nearest, linear (8u in Q14) and cubic (four-point Lagrange); without an xy "
          "term (c00 and c10 both 0) the affine path, which also takes Catmull-Rom (6). A source 1 "
          "pixel wide or high is sampled by nearest, cubic below 4 by linear. Checks: coefficients "
          "(-8); affine: steps (-14), pointers (-8), sizes (-6), interpolation (-22), degenerate "
          "linear part (-56); bilinear: pointers (-8), sizes (-6), steps (-14), interpolation "
          "(-22); then a source ROI starting outside (29), a cut source ROI narrower or lower than "
          "2 (-57), a degenerate quadrangle (-56), no pixel covered (30). Buffer: "
          "zotiWarpBilinearGetBufferSize with direction 0.",
          row("zotiWarpBilinear", "C1R C3R C4R",
              "const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, $T* pDst, int dstStep, "
              "ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer",
              "zot::bilinear::warp_bilinear_entry<$T, $CH>($args)", FWD)),
]

# The quadrangle bilinear warp: a source quadrangle onto a destination quadrangle.
QUAD = "geometry/bilinear/quad.h"
GROUPS += [
    group("warp.h",
          "Quadrangle bilinear warp: corner k of srcQuad onto corner k of dstQuad, both the images "
          "of the unit square under bilinear maps; every destination pixel inside dstQuad and "
          "dstRoi receives the source value at the point with the same parameters (absolute "
          "coordinates, pixel (i, j) at (i, j)). A destination rectangle listed top-left, "
          "top-right, bottom-right, bottom-left (its sides parallel to the axes within a relative "
          "1e-10), or a quadrangle within that tolerance of a rectangle listed clockwise from its "
          "bottom-left or top-right corner (x1 > x0, y0 > y3), is filled by evaluating the map "
          "from the rectangle onto srcQuad over the covered block, corner k onto corner k; "
          "zotiWarpBilinearQuadGetBufferSize takes the same test and sizes that block. Every other "
          "destination quadrangle is filled by inverting its map per pixel. When a "
          "corner of srcQuad lies outside srcRoi cut to the image, only the pixels whose source "
          "position lies in that rectangle are written. Nearest, linear (8u in Q14) and cubic "
          "(four-point Lagrange, written where the position lies within one pixel of the source "
          "image); a source 1 pixel wide or high is sampled by nearest, cubic below 4 by linear; "
          "bit 31 smooths the slanted edges (not for a rectangle, nor when srcQuad reaches "
          "outside). Checks: pointers (-8), sizes (-6), steps (-14), interpolation (-22), a "
          "degenerate, non-convex or non-finite quadrangle, srcQuad first (-58), srcRoi starting "
          "outside the image (29), a quadrangle missing its region or no pixel covered (30), a "
          "work buffer beyond 31 bits (-232). Buffer: zotiWarpBilinearQuadGetBufferSize.",
          row("zotiWarpBilinearQuad", "C1R C3R C4R",
              "const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const double srcQuad[4][2], "
              "$T* pDst, int dstStep, ImageRect dstRoi, const double dstQuad[4][2], "
              "InterpolationCode interpolation, zot8u* pBuffer",
              "zot::bilinear::warp_bilinear_quad<$T, $CH>($args)", QUAD)),
]

# Template matching: cross-correlation and squared distance through the real FFT in tiles.
CORR = "transform/corr/corr.cpp"
CORR_ARGS = ("const $S* pSrc, int srcStep, ImageSize srcRoiSize, const $S* pTpl, int tplStep, "
             "ImageSize tplRoiSize, $D* pDst, int dstStep, %sAlgorithmWord algType, zot8u* pBuffer")
CORR_CALL = ("zot::corr::match<zot::corr::Op::%s, $S, $D>(pSrc, srcStep, srcRoiSize, pTpl, "
             "tplStep, tplRoiSize, pDst, dstStep, %s, algType, pBuffer)")
CORR_SIZE = "ImageSize srcRoiSize, ImageSize tplRoiSize, AlgorithmWord algType, int* pBufferSize"


def corr_rows(stem, op):
    return [row(stem, "C1RSfs", CORR_ARGS % "int scaleFactor, ", CORR_CALL % (op, "scaleFactor"),
                CORR),
            row(stem, "C1R", CORR_ARGS % "", CORR_CALL % (op, "0"), CORR),
            row(stem + "GetBufferSize", "", CORR_SIZE,
                "zot::corr::buffer_size<zot::corr::Op::%s>($args)" % op, CORR)]


GROUPS += [
    group("transform.h",
          "Template matching: for every placement of the template (w x h) over the image (W x H), "
          "the cross-correlation C = sum t I or the squared distance sum (t - I)^2, the image taken "
          "as 0 outside; shapes full (W + w - 1) x (H + h - 1) (bits 16-23: 0), valid "
          "(W - w + 1) x (H - h + 1) (0x10000), same W x H, the full result shifted by w / 2 "
          "columns and h / 2 rows (0x20000). Normalisation (bits 8-15): none (0); scaled (0x100), "
          "divided by sqrt(window energy x template energy); correlation coefficient (0x200, "
          "cross-correlation only), means removed first. Windows of zero energy (below 2^-23, "
          "for the coefficient below 2^-46 times the template term) give 0 (cross-correlation) "
          "or the distance times 2^23. Computed through the two-dimensional real FFT in tiles of "
          "blocks of powers of two (the block at least twice the template, once more below 128 "
          "when the result needs it), or directly for valid correlation coefficients of 8u or "
          "32f data with a result narrower than 28 columns (narrower than 65 with a template "
          "narrower than 11 or an image narrower than 45), a template below 32512 pixels and a "
          "method byte (bits 0-7: 0 automatic, 1 direct, 2 Fourier) other than 2. 8u results: "
          "the value times 2^-scaleFactor, rounded to nearest even and saturated. Checks: "
          "pointers (-8), sizes below 1 or a template larger than the image (-6), steps below 1 "
          "(-14), buffer (-8), algorithm word (-228; bits 24-31 ignored), the FFT size query's "
          "statuses, a work buffer of 2^31 bytes or more (-232). The buffer-size queries: "
          "pointer (-8), sizes (-6), algorithm word (-228), the FFT size query (the size then "
          "0), a total of 2^31 bytes or more (-232, the total modulo 2^32 written).",
          *corr_rows("zotiCrossCorrNorm", "Cc"),
          *corr_rows("zotiSqrDistanceNorm", "Sd")),
]

# The deconvolutions: by Fourier transform and by the Lucy-Richardson iteration.
DECONV_FFT = "transform/deconv/fft.cpp"
DECONV_LR = "transform/deconv/lr.cpp"
GROUPS += [
    group("transform.h",
          "Deconvolution by Fourier transform of a region blurred by a known k x k kernel (dense, "
          "one or three interleaved channels), through the complex FFT of order (order, order), "
          "N = 2^order. The initialiser drops kernel elements of magnitude at most the threshold, "
          "transforms the kernel from the plane's top-left corner and keeps the reciprocal of its "
          "spectrum, parts below the threshold zeroed, 1 where neither part exceeds it. The "
          "executor places the region at (t, t) of the plane, t = k - 1 - (k - 1) / 2, fills the "
          "margins from the edge pixels scaled by ratios of kernel block sums, divides the "
          "spectra and writes the plane's top-left W x H corner, values of magnitude at most the "
          "threshold as 0. Size query: pointer (-8), k < 1 (-6), channels (-53), k > N (-6), the "
          "FFT size query (-15 above order 28), a layout beyond 31 bits (-232). Init: pointers "
          "(-8), k < 1 (-6), a negative or NaN threshold (-5), k > N (-6), the FFT size query, "
          "-232. Executor: pointers (-8), a specification not built by the initialiser of its "
          "channel count (-17), a side below 1 or W + k - 1 or H + k - 1 above N (-6), a step "
          "below the row (-14), a step not a multiple of 4 (-108). The specification holds "
          "addresses inside the block and scratch areas: not moved or copied, one call at a time.",
          row("zotiDeconvFFTGetSize", "", "int numChannels, int kernelSize, int FFTorder, int* pSize",
              "zot::deconv::fft_get_size($args)", DECONV_FFT),
          row("zotiDeconvFFTInit", "C1R C3R", "DeconvFftSpec* pSpec, const $T* pKernel, "
              "int kernelSize, int FFTorder, $T threshold",
              "zot::deconv::fft_init<$CH>($args)", DECONV_FFT),
          row("zotiDeconvFFT", "C1R C3R", "const $T* pSrc, int srcStep, $T* pDst, int dstStep, "
              "ImageSize roiSize, DeconvFftSpec* pSpec",
              "zot::deconv::fft_exec<$CH>($args)", DECONV_FFT)),
    group("transform.h",
          "Lucy-Richardson deconvolution of a region blurred by a known k x k kernel (dense, one "
          "or three interleaved channels) on the grid of (H + k - 1) x (W + k - 1) cells that "
          "holds the region at (t, t) and its margins filled as by the FFT deconvolution. Each "
          "iteration: B = the estimate U convolved with K, R = X / B where |B| > threshold else 0, "
          "Q = R convolved with K rotated by 180 degrees, U = U Q where |U| and |Q| exceed "
          "1.17549432e-15 else 0; both filters are general filters with borders in memory. The "
          "destination gets U under the region, values of magnitude at most the threshold as 0. "
          "Size query: pointer (-8), k, Wm or Hm below 1 or k above Wm or Hm (-6), channels "
          "(-53), a layout beyond 31 bits (-232). Init: pointers (-8), sizes (-6), a negative or "
          "NaN threshold (-5), -232. Executor: pointers (-8), a state not built by the "
          "initialiser of its channel count (-17), a side below 1 or W + k - 1 above Wm or "
          "H + k - 1 above Hm (-6), a step below the row (-14), a step not a multiple of 4 "
          "(-108), iterations below 1 (-5). The state "
          "holds addresses inside the block and scratch images: not moved or copied, one call at "
          "a time.",
          row("zotiDeconvLRGetSize", "", "int numChannels, int kernelSize, ImageSize maxRoi, int* pSize",
              "zot::deconv::lr_get_size($args)", DECONV_LR),
          row("zotiDeconvLRInit", "C1R C3R", "DeconvLrSpec* pSpec, const $T* pKernel, "
              "int kernelSize, ImageSize maxRoi, $T threshold",
              "zot::deconv::lr_init<$CH>($args)", DECONV_LR),
          row("zotiDeconvLR", "C1R C3R", "const $T* pSrc, int srcStep, $T* pDst, int dstStep, "
              "ImageSize roiSize, int numIter, DeconvLrSpec* pSpec",
              "zot::deconv::lr_exec<$CH>($args)", DECONV_LR)),
]

# The volume resize: a source region scaled and shifted per axis into the box of a destination
# region, slice by slice through the caller's work buffer.
VRESIZE = "volume/resize/resize.h"
VRESIZE_TAIL = ("zot64f xFactor, zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, "
                "zot64f zShift, int interpolation, zot8u* pBuffer")
GROUPS += [
    group("volume.h",
          "Volume resize (8u, 16u, 32f; one channel): along each axis, with factor f and shift t, "
          "the box runs from trunc(max(x f + t, dst.x) + 0.4999999999) to trunc(min((x + clipped "
          "size) f + t, dst.x + dst.size) + 0.5000000001); destination coordinate X maps to the "
          "source position p = (X + 0.5) / f - t / f - 0.5 (nearest: trunc(p + 0.5 - 1e-10)). Taps "
          "beyond the source volume take its edge voxel, and every voxel of the box follows one "
          "formula. Linear, with fractions u: fma(u, b - a, a) along rows, fma(1 - u, a, u b) "
          "along columns and planes, in single precision (8u: 14-bit weights, 64 times the value "
          "in plane, halves rounded up); cubic (4 Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, "
          "C = 3/10) by four taps per axis in single precision, with flush-to-zero on during the "
          "pass; 8u and 16u truncated toward zero and saturated. Steps count whole elements. "
          "Checks: pointers (-8; the plane arrays, not their entries), sizes and offsets (-6), a "
          "factor not above 0 or not a number (-23), the method (-22), a destination region "
          "ending beyond 31 bits (-232), a source region offset beyond the volume (40), an empty "
          "box (1), a work layout beyond 31 bits (-232); nothing is written on any of them. The "
          "buffer query takes the destination region; the cuboid query gives the box of a source "
          "cuboid (floor, limited to 0).",
          row("zotrResize", "C1V",
              "const $T* pSrc, VolumeSize srcVolume, int srcStep, int srcPlaneStep, "
              "VolumeCuboid srcRoi, $T* pDst, int dstStep, int dstPlaneStep, VolumeCuboid dstRoi, "
              + VRESIZE_TAIL,
              "zot::vresize::resize_v<$T>($args)", VRESIZE),
          row("zotrResize", "C1PV",
              "const $T* const* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid srcRoi, "
              "$T* const* pDst, int dstStep, VolumeCuboid dstRoi, " + VRESIZE_TAIL,
              "zot::vresize::resize_pv<$T>($args)", VRESIZE),
          row("zotrResizeGetBufSize", "",
              "int nChannel, int interpolation, int* pSize, VolumeCuboid srcRoi, "
              "VolumeCuboid dstRoi",
              "zot::vresize::get_buf_size($args)", VRESIZE),
          row("zotrGetResizeCuboid", "",
              "VolumeCuboid srcRoi, VolumeCuboid* pDstRoi, int interpolation, zot64f xFactor, "
              "zot64f yFactor, zot64f zFactor, zot64f xShift, zot64f yShift, zot64f zShift",
              "zot::vresize::get_cuboid($args)", VRESIZE)),
]

# The 4:2:2 resize of a source rectangle onto a whole destination, without a specification.
YCC422 = "geometry/resize/ycc422.h"
GROUPS += [
    group("resize.h",
          "4:2:2 resize of a rectangle of an interleaved Y0 U Y1 V image onto the whole "
          "destination (luma per pixel, chroma per pixel pair), its tables rebuilt in the "
          "caller's work buffer: nearest (1), linear (2), Lagrange cubic (4), Catmull-Rom (6), "
          "three-lobe Lanczos (16). The rectangle is clipped at the right and bottom; every "
          "source position is limited to the image (chroma to the whole pairs). Nearest: "
          "trunc(S / D (i + 0.5) - 1e-10) per axis. Others: positions (i + 0.5) S / D + origin - "
          "0.5 (the x origin and the width rounded down to even), every sample filtered along "
          "its source rows, then down, in single precision, rounded in the current mode and "
          "saturated. Only 2 floor(dW / 2) columns are written. Checks: pointers (-8), a width "
          "below 2 or a height below 1 (-6), interpolation (-22), sizes beyond 31 bits (-232), "
          "a rectangle that misses the image (29); 35 after the work for an odd x, source "
          "width, clipped width or destination width. Buffer size: sizes (-6), interpolation "
          "(-22), pointer (-8), beyond 31 bits (-232); 35 for an odd x, width or destination "
          "width.",
          row("zotiResizeYCbCr422", "C2R", "const zot8u* pSrc, ImageSize srcSize, int srcStep, "
              "ImageRect srcRoi, zot8u* pDst, int dstStep, ImageSize dstSize, "
              "InterpolationCode interpolation, zot8u* pBuffer",
              "zot::resize::ycc::resize($args)", YCC422, types="8u"),
          untyped(row("zotiResizeYCbCr422GetBufSize", "", "ImageRect srcRoi, ImageSize dstSize, "
                      "InterpolationCode interpolation, int* pBufSize",
                      "zot::resize::ycc::buf_size($args)", YCC422))),
]

GROUPS += [
    group("filter_fixed.h",
          "Work-buffer sizes of the fixed-kernel border filters, for a region, a mask (33 or 55; the "
          "sharpen filter 33 only), the source and destination data types (equal: 8u, 16s or 32f) "
          "and 1, 3 or 4 channels (4 for AC4). A size that does not fit in 31 bits gives 0 and "
          "StatusSizeOverflow.",
          *[row("zotiFilter%sBorderGetBufferSize" % op, "", DERIV_QUERY,
                "zot::fixed::%s_query($args)" % op.lower(), "filter/fixed/fixed.h")
            for op in ("Sharpen", "Hipass", "Laplace")]),
    group("filter_rank.h",
          "Work-buffer size of the maximum and minimum filters with border (the two queries give "
          "the same size), for a region, a mask, a data type (8u, 16u, 16s, 32f) and 1, 3 or 4 "
          "channels (4 for AC4). A size that does not fit in 31 bits gives 0 and "
          "StatusSizeOverflow.",
          *[row("zotiFilter%sBorderGetBufferSize" % op, "",
                "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, "
                "int* pBufferSize", "zot::rank::query($args)", RANK) for op in ("Max", "Min")]),
]

# Stems and sources whose entries compile slowly: at most this many names per compiled part, so
# that no part holds up the build (entries calling the same instantiation stay in one part).
UNIT_NAMES = {
    "zotiFilterMedian": 1,
    "zotiFilterMedianBorder": 1,
    "zotiAlphaComp": 4,
    "zotiAlphaCompC": 14,
    "zotiCompare": 4,
    "zotiCompareC": 4,
    "zotiGradientVectorSobel": 3,
    "zotiGradientVectorScharr": 4,
    "zotiGradientVectorPrewitt": 4,
    "zotiResizeLinear": 5,
    "zotiResizeAntialiasing": 6,
    "zotiResizeSuper": 8,
    "zotiResizeLanczos": 8,
    "zotiRemap": 5,
    "zotiWarpBilinear": 3,
    "zotiWarpBilinearBack": 3,
    "zotiWarpBilinearQuad": 3,
    "zotiWarpAffineNearest": 8,
    "zotiWarpAffineLinear": 8,
    "zotiWarpAffineCubic": 5,
    "zotiWarpPerspectiveNearest": 6,
    "zotiSub": 22,
    "zotiSqr": 16,
    "zotiMulC64f": 8,
    "filter/general/general.cpp": 1,
    "image/convert/scalec.cpp": 6,
    "image/convert/convert.cpp": 20,
    "image/arith/addsubc.cpp": 24,
}
