"""Rows of include/zotip/convert.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Depth conversions: every name one call of a template of image/convert/convert.cpp. A form's
# choices are columns: checks the order of its argument checks (the forms whose checks hold Steps
# refuse steps below 1: steps="Checked", the others steps="Any"), nt names the engine's rule for
# non-temporal stores; the three- and four-channel forms marked "Rows" run the one-channel
# conversion over width x channels and test the width before anything else.
CONVERT = "image/convert/convert.cpp"
CVT = "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize roiSize"
CVT_ARGS = "pSrc, srcStep, pDst, dstStep, roiSize"
CVT_PLAIN = "plain<$S, $D, $CH, $AC4>(" + CVT_ARGS + ", Steps::$steps, Nt::$nt)"
CVT_ROWS = "plain_rows<$CH, Nt::$nt>(" + CVT_ARGS + ")"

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
    """A conversion row; the plain conversions take whether they test the steps from checks."""
    return row("zotiConvert", tails, args, call, CONVERT, types=types, checks=checks,
               steps="Checked" if "Steps" in checks.split() else "Any", **columns)


def convert_rows():
    rows = []
    for pairs, checks, nt1, nt34 in CVT_PLAIN_PAIRS:
        rows.append(cvt("C1R", CVT_PLAIN, checks, pairs, nt=nt1))
        if nt34 == "Rows":
            rows.append(cvt("C3R C4R", CVT_ROWS, OVER_ROWS, pairs, nt=nt1))
        else:
            rows.append(cvt("C3R C4R", CVT_PLAIN, checks, pairs, nt=nt34))
        rows.append(cvt("AC4R", CVT_PLAIN, checks, pairs, nt="Never"))
    for pairs, checks, nt in (("8s64f", STEPS, "Never"), ("16u32u 32u32f", NO_STEPS, "Never"),
                              ("32s32f", NO_STEPS, "Lines8")):
        rows.append(cvt("C1R", CVT_PLAIN, checks, pairs, nt=nt))
    rows.append(cvt("C1R", "s8_s16(" + CVT_ARGS + ")", NO_STEPS, "8s16s"))
    rows.append(cvt("C1Rs", CVT_PLAIN, NO_STEPS, nt="Never"))
    # Float to integer under a rounding mode.
    rnd = CVT + ", RoundMode roundMode"
    rows.append(cvt("C1R AC4R", "f32_round<$D, $CH, $AC4>($args)", STEPS,
                    "32f8u 32f8s 32f16u 32f16s", rnd))
    rows.append(cvt("C3R C4R", "f32_round<$D, $CH, $AC4>($args)", STEPS, "32f8s 32f16s", rnd))
    rows.append(cvt("C3R C4R", "round_rows<$CH, $D>($args)", OVER_ROWS, "32f8u 32f16u", rnd))
    # Scale factors: float and double, 32f to 32u, the integer pairs; no step is tested.
    sfs = rnd + ", int scaleFactor"
    rows.append(cvt("C1RSfs", "float_sfs($args)", NO_STEPS,
                    "32f8u 32f8s 32f16u 32f16s 32f32s 64f8u 64f8s 64f16u 64f16s", sfs))
    rows.append(cvt("C1RSfs", "f32_32u($args)", NO_STEPS, "32f32u", sfs))
    rows.append(cvt("C1IRSfs",
                    "f32_32u(reinterpret_cast<const $S*>(pSrcDst), srcDstStep, pSrcDst, srcDstStep, "
                    "roiSize, roundMode, scaleFactor)", NO_STEPS,
                    args="$D* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode roundMode, "
                    "int scaleFactor"))
    rows.append(cvt("C1RSfs", "s16_s8($args)", NO_STEPS, "16s8s", sfs))
    for pairs, nt in (("16u8s 32s16u 32u8u 32u8s 32u16u 32u16s 32u32s", "None"),
                      ("8u8s 16u16s", "SameWidth"), ("32s16s", "Signed32")):
        rows.append(cvt("C1RSfs", "int_sfs($args, SfsNt::$nt)", NO_STEPS, pairs, sfs, nt=nt))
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
            "to8u<$S, $CH, $AC4>($args)", SCALE, types="16u8u 16s8u 32s8u", checks=STEPS),
        row("zotiScale", "C1R C3R C4R AC4R", CVT + ", zot32f vMin, zot32f vMax",
            "f32_to8u<$CH, $AC4>($args)", SCALE, types="32f8u", checks="Range " + STEPS),
        row("zotiScale", "C1R C3R C4R AC4R", CVT, "from8u<$D, $CH, $AC4>($args)", SCALE,
            types="8u16u 8u16s 8u32s", checks=STEPS),
        row("zotiScale", "C1R C3R C4R AC4R", CVT + ", zot32f vMin, zot32f vMax",
            "from8u_f32<$CH, $AC4>($args)", SCALE, types="8u32f", checks="Range " + STEPS)),
]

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
    rows = [row("zotiScaleC", "C1R", SCALEC_R, SCALEC_CALL, SCALEC, types=" ".join(pairs), identity=kind,
                checks=STEPS) for kind, pairs in identity.items()]
    same = (("8u 8s 16u 16s 32s 32f", "ToCopy"), ("64f", "Kernel"))
    for types, kind in same:
        rows.append(row("zotiScaleC", "C1R", SCALEC_R, SCALEC_CALL, SCALEC, types=types, identity=kind,
                        checks=STEPS))
        rows.append(row("zotiScaleC", "C1IR",
                        "$T* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal",
                        "scalec<$T, $T, $identity>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, hint, mVal, aVal)",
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
            "$D value0, $D value1", "bin_to_gray($args)", BIN, checks="Pointers Size Steps BitOffset Row"),
        row("zotiGrayToBin", "C1R",
            "const $S* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, "
            "$S threshold", "gray_to_bin($args)", BIN, checks="Pointers Size Steps BitOffset Row")),
]
