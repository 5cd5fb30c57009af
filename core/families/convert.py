"""Rows of include/zotip/convert.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Depth conversions: every name one call of a template of image/convert/convert.cpp. A form's
# choices are columns: checks the order of its argument checks (the template's policy $CHECKS),
# nt names the engine's rule for non-temporal stores; the three- and four-channel forms marked
# "Rows" convert width x channels elements as one-channel rows and test the width before anything
# else.
CONVERT = "image/convert/convert.cpp"
CVT = "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize roiSize"
CVT_ARGS = "pSrc, srcStep, pDst, dstStep, roiSize"
CVT_PLAIN = "plain<$S, $D, $CH, $AC4, $CHECKS>(" + CVT_ARGS + ", Nt::$nt)"

# The check orders of the conversions: pointers, the size, the steps (STEPS only), a row beyond
# 31 bits; the forms over width x channels test the width first, then its element count.
STEPS = "Pointers Size Steps Row"
NO_STEPS = "Pointers Size Row"
OVER_ROWS = "Width Elements Pointers Size Steps Row"

# (pairs, checks, rule of C1R, rule of C3R and C4R or "Rows"); AC4R never streams.
CVT_PLAIN_PAIRS = (
    ("8u16u 8u16s 8u32f 16u32f", STEPS, "Bytes", "Rows"),
    ("8u32s", STEPS, "Lines5", "Rows"),
    ("16u8u 16s8u", STEPS, "Never", "Rows"),
    ("8s32s 8s32f 16s32f", STEPS, "Bytes", "Bytes"),
    ("32s8u 32s8s", STEPS, "Never", "Never"),
    ("16u32s 16s32s", NO_STEPS, "Bytes1M", "Never"),
)


def cvt(tails, call, checks, types=None, args=CVT, **columns):
    return row("zotiConvert", tails, args, call, CONVERT, types=types, checks=checks, **columns)


def convert_rows():
    rows = []
    for pairs, checks, nt1, nt34 in CVT_PLAIN_PAIRS:
        rows.append(cvt("C1R", CVT_PLAIN, checks, pairs, nt=nt1))
        if nt34 == "Rows":
            rows.append(cvt("C3R C4R", CVT_PLAIN, OVER_ROWS, pairs, nt=nt1))
        else:
            rows.append(cvt("C3R C4R", CVT_PLAIN, checks, pairs, nt=nt34))
        rows.append(cvt("AC4R", CVT_PLAIN, checks, pairs, nt="Never"))
    for pairs, checks, nt in (("8s64f", STEPS, "Never"), ("16u32u 32u32f", NO_STEPS, "Never"),
                              ("32s32f", NO_STEPS, "Lines8")):
        rows.append(cvt("C1R", CVT_PLAIN, checks, pairs, nt=nt))
    rows.append(cvt("C1R", "s8_s16<$CHECKS>(" + CVT_ARGS + ")", NO_STEPS, "8s16s"))
    rows.append(cvt("C1Rs", CVT_PLAIN, NO_STEPS, nt="Never"))
    # Float to integer under a rounding mode.
    rnd = CVT + ", RoundMode roundMode"
    rows.append(cvt("C1R AC4R", "f32_round<$D, $CH, $AC4, $CHECKS>($args)", STEPS,
                    "32f8u 32f8s 32f16u 32f16s", rnd))
    rows.append(cvt("C3R C4R", "f32_round<$D, $CH, $AC4, $CHECKS>($args)", STEPS, "32f8s 32f16s", rnd))
    rows.append(cvt("C3R C4R", "f32_round<$D, $CH, $AC4, $CHECKS>($args)", OVER_ROWS, "32f8u 32f16u", rnd))
    # Scale factors: float and double, 32f to 32u, the integer pairs; no step is tested.
    sfs = rnd + ", int scaleFactor"
    rows.append(cvt("C1RSfs", "float_sfs<$CHECKS>($args)", NO_STEPS,
                    "32f8u 32f8s 32f16u 32f16s 32f32s 64f8u 64f8s 64f16u 64f16s", sfs))
    rows.append(cvt("C1RSfs", "f32_32u<$CHECKS>($args)", NO_STEPS, "32f32u", sfs))
    rows.append(cvt("C1IRSfs",
                    "f32_32u<$CHECKS>(reinterpret_cast<const $S*>(pSrcDst), srcDstStep, pSrcDst, srcDstStep, "
                    "roiSize, roundMode, scaleFactor)", NO_STEPS,
                    args="$D* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode roundMode, "
                    "int scaleFactor"))
    rows.append(cvt("C1RSfs", "s16_s8<$CHECKS>($args)", NO_STEPS, "16s8s", sfs))
    for pairs, nt in (("16u8s 32s16u 32u8u 32u8s 32u16u 32u16s 32u32s", "None"),
                      ("8u8s 16u16s", "SameWidth"), ("32s16s", "Signed32")):
        rows.append(cvt("C1RSfs", "int_sfs<$CHECKS>($args, SfsNt::$nt)", NO_STEPS, pairs, sfs, nt=nt))
    return rows


GROUPS += [
    group("convert.h", "Depth conversion", *convert_rows()),
]

# Range scaling: the integer narrowing forms take an accuracy hint, the float forms the range.
SCALE = "image/convert/scale.cpp"

# The float forms test their range (vMin below vMax, both finite) first.
GROUPS += [
    group(
        "convert.h", "Range scaling",
        row("zotiScale", "C1R C3R C4R AC4R", CVT + ", AccuracyHint hint",
            "to8u<$S, $CH, $AC4, $CHECKS>($args)", SCALE, types="16u8u 16s8u 32s8u", checks=STEPS),
        row("zotiScale", "C1R C3R C4R AC4R", CVT + ", zot32f vMin, zot32f vMax",
            "f32_to8u<$CH, $AC4, $CHECKS>($args)", SCALE, types="32f8u", checks="Range " + STEPS),
        row("zotiScale", "C1R C3R C4R AC4R", CVT, "from8u<$D, $CH, $AC4, $CHECKS>($args)", SCALE,
            types="8u16u 8u16s 8u32s", checks=STEPS),
        row("zotiScale", "C1R C3R C4R AC4R", CVT + ", zot32f vMin, zot32f vMax",
            "from8u_f32<$CH, $AC4, $CHECKS>($args)", SCALE, types="8u32f", checks="Range " + STEPS)),
]

# Linear scaling with constants: every name one call of the template of image/convert/scalec.cpp.
# The column identity names what constants of the identity hand the call to, before any check:
# Kernel (no shortcut), the copy, or a conversion template with the conversion entry's choices
# (its checks, and nt for the plain conversions, from that entry's row above).
SCALEC = "image/convert/scalec.cpp"
SCALEC_R = CVT + ", AccuracyHint hint, zot64f mVal, zot64f aVal"
SCALEC_CALL = "scalec<$S, $D, $identity, $CHECKS>(pSrc, srcStep, pDst, dstStep, roiSize, hint, mVal, aVal)"


def convert_columns(pair, tail):
    """The columns of the conversion row that covers zotiConvert_<pair>_<tail>."""
    for r in convert_rows():
        if tail in r["tails"] and (r["types"] is None or pair in r["types"]):
            return r["columns"]
    raise SystemExit("no conversion row covers %s %s" % (pair, tail))


def scalec_rows():
    def to(kind, pair, tail):
        """The identity's conversion template with the checks (and nt) of its entry's row."""
        if kind == "Kernel":
            return kind
        c = convert_columns(pair, tail)
        checks = checks_type(c["checks"])
        if kind == "ToPlain":
            return "ToPlain<%s, Nt::%s>" % (checks, c["nt"])
        return kind.replace(">", ", %s>" % checks) if ">" in kind else "%s<%s>" % (kind, checks)

    identity = {}
    for pairs, kind, tail in (
            ("8u8s 8u64f 8s64f 16u16s 16u64f 16s64f 32s64f 32f64f 64f8u 64f8s 64f16u 64f16s 64f32s "
             "64f32f", "Kernel", None),
            ("8u16u 8u16s 8u32s 8u32f 8s32s 8s32f 16u8u 16u32s 16u32f 16s8u 16s32s 16s32f 32s8u "
             "32s8s 32s32f", "ToPlain", "C1R"),
            ("8s8u 8s16u 16s16u", "ToPlain", "C1Rs"),
            ("32f8u 32f8s 32f16u 32f16s", "ToRound", "C1R"),
            ("16u8s 32s16u", "ToIntSfs<SfsNt::None>", "C1RSfs"),
            ("32s16s", "ToIntSfs<SfsNt::Signed32>", "C1RSfs"),
            ("32f32s", "ToFloatSfs", "C1RSfs"), ("16s8s", "To16s8s", "C1RSfs"), ("8s16s", "To8s16s", "C1R")):
        for pair in pairs.split():
            identity.setdefault(to(kind, pair, tail), []).append(pair)
    rows = [row("zotiScaleC", "C1R", SCALEC_R, SCALEC_CALL, SCALEC, types=" ".join(pairs), identity=kind,
                checks=STEPS) for kind, pairs in identity.items()]
    same = (("8u 8s 16u 16s 32s 32f", "ToCopy"), ("64f", "Kernel"))
    for types, kind in same:
        rows.append(row("zotiScaleC", "C1R", SCALEC_R, SCALEC_CALL, SCALEC, types=types, identity=kind,
                        checks=STEPS))
        rows.append(row("zotiScaleC", "C1IR",
                        "$T* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal",
                        "scalec<$T, $T, $identity, $CHECKS>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, hint, mVal, aVal)",
                        SCALEC, types=types, identity=kind, checks=STEPS))
    return rows


GROUPS += [
    group("convert.h", "Linear scaling with constants", *scalec_rows()),
]

# 1-bit rows, held in bytes, and grey images.
BIN = "image/convert/bin.cpp"

# The bit offset is tested after the steps.
GROUPS += [
    group(
        "convert.h", "1-bit and grey images",
        row("zotiBinToGray", "C1R",
            "const zot8u* pSrc, int srcStep, int srcBitOffset, $D* pDst, int dstStep, ImageSize roiSize, "
            "$D value0, $D value1", "bin_to_gray<$CHECKS>($args)", BIN, checks="Pointers Size Steps BitOffset Row"),
        row("zotiGrayToBin", "C1R",
            "const $S* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, "
            "$S threshold", "gray_to_bin<$CHECKS>($args)", BIN, checks="Pointers Size Steps BitOffset Row")),
]
