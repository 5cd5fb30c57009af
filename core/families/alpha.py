"""Rows of include/zotip/alpha.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Premultiplication by alpha: every name one call of a template of image/alpha/premul.h.
PREMUL = "image/alpha/premul.h"
# The checks of the premultiplications: pointers (every plane of AP4), the size.
PREMUL_CHECKS = "Pointers Size"

GROUPS += [
    group("alpha.h",
          "Premultiplication by each pixel's alpha: colours times alpha divided by the full scale "
          "(255 or 65535), rounded to nearest; alpha itself is kept (AP4R copies the alpha plane).",
          row("zotiAlphaPremul", "AC4R", COPY.replace("$I", "int").replace("$Z", "ImageSize"),
              "zot::alpha::premul_ac4_r<$T, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS),
          row("zotiAlphaPremul", "AC4IR", "$T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "zot::alpha::premul_ac4_ir<$T, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS),
          row("zotiAlphaPremul", "AP4R",
              "const $T* const pSrc[4], int srcStep, $T* const pDst[4], int dstStep, ImageSize roiSize",
              "zot::alpha::premul_ap4_r<$T, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS),
          row("zotiAlphaPremul", "AP4IR", "$T* const pSrcDst[4], int srcDstStep, ImageSize roiSize",
              "zot::alpha::premul_ap4_ir<$T, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS)),
    group("alpha.h",
          "Premultiplication by a constant alpha (its low 8 or 16 bits): every value times alpha "
          "divided by the full scale, rounded to nearest; AC4 writes the constant into the fourth "
          "channel, AP4 fills the fourth plane with it, C4 scales the fourth channel too.",
          row("zotiAlphaPremulC", "C1R C3R C4R AC4R",
              "const $T* pSrc, int srcStep, int alpha, $T* pDst, int dstStep, ImageSize roiSize",
              "zot::alpha::premulc_r<$T, $CH, $AC4, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS),
          row("zotiAlphaPremulC", "C1IR C3IR C4IR AC4IR", "int alpha, $T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "zot::alpha::premulc_ir<$T, $CH, $AC4, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS),
          row("zotiAlphaPremulC", "AP4R",
              "const $T* const pSrc[4], int srcStep, int alpha, $T* const pDst[4], int dstStep, ImageSize roiSize",
              "zot::alpha::premulc_ap4_r<$T, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS),
          row("zotiAlphaPremulC", "AP4IR", "int alpha, $T* const pSrcDst[4], int srcDstStep, ImageSize roiSize",
              "zot::alpha::premulc_ap4_ir<$T, $CHECKS>($args)", PREMUL, checks=PREMUL_CHECKS)),
]

GROUPS += [
    group("alpha.h",
          "Colour-key compositing of four-channel pixels with constant alphas (their low 8 bits): "
          "where a source-1 pixel equals the key on all four channels the colours are source 2's, "
          "elsewhere the operator's (codes 0 to 5); the destination's alpha is never written.",
          row("zotiAlphaCompColorKey", "AC4R",
              "const $T* pSrc1, int src1Step, int alpha1, const $T* pSrc2, int src2Step, int alpha2, "
              "$T* pDst, int dstStep, ImageSize roiSize, const $T colorKey[4], AlphaType alphaType",
              "zot::alpha::alpha_comp_color_key<$CHECKS>($args)", "image/alpha/colorkey.h",
              checks="Pointers Size Mode")),
]

# Alpha compositing of two images: every name one call of a template of image/alpha/comp.h
# (8u, 16u: vector arithmetic per type) or image/alpha/comp_scalar.h (16s, 32s, 32u, 32f: the
# formula of each element, lane by lane).
COMP = "image/alpha/comp_scalar.h"
# The checks of the compositing: pointers (every plane of AP4), the size, the code (Mode, -50).
COMP_CHECKS = "Pointers Size Mode"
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
          *[row("zotiAlphaComp", tail, args, "zot::alpha::%s%s<$T, %d, $CHECKS>($args)" % (fn, place, ch), COMP,
                types=types, checks=COMP_CHECKS)
            for fn, types in (("comp", "8u 16u"), ("comp_lanes", "16s 32u 32s 32f"))
            for tail, args, place, ch in (("AC1R", COMP_R, "_r", 1), ("AC4R", COMP_R, "_r", 4),
                                          ("AC4IR", COMP_IR, "_ir", 4))],
          row("zotiAlphaComp", "AP4R", COMP_AP4R, "zot::alpha::comp_ap4_r<$T, $CHECKS>($args)", COMP,
              checks=COMP_CHECKS),
          row("zotiAlphaComp", "AP4IR", COMP_AP4IR, "zot::alpha::comp_ap4_ir<$T, $CHECKS>($args)", COMP,
              checks=COMP_CHECKS)),
    group("alpha.h",
          "Alpha compositing with one constant alpha per source (8u, 16u: the argument's low 8 or "
          "16 bits): C1, C3 and C4 composite every channel, AC4 leaves the destination's fourth "
          "channel as it was, AP4 composites planes 0 to 2 and leaves plane 3 alone.",
          row("zotiAlphaCompC", "C1R C3R C4R AC4R", COMPC_R % ("int", "int"),
              "zot::alpha::compc_r<$T, $CH, $AC4, $CHECKS>($args)", COMP, types="8u 16u", checks=COMP_CHECKS),
          row("zotiAlphaCompC", "C1IR C3IR C4IR AC4IR", COMPC_IR % ("int", "int"),
              "zot::alpha::compc_ir<$T, $CH, $AC4, $CHECKS>($args)", COMP, types="8u 16u", checks=COMP_CHECKS),
          row("zotiAlphaCompC", "C1R", COMPC_R % ("$T", "$T"), "zot::alpha::compc_lanes_r<$T, $CHECKS>($args)", COMP,
              types="16s 32u 32s 32f", checks=COMP_CHECKS),
          row("zotiAlphaCompC", "C1IR", COMPC_IR % ("$T", "$T"), "zot::alpha::compc_lanes_ir<$T, $CHECKS>($args)", COMP,
              types="16s 32u 32s 32f", checks=COMP_CHECKS),
          row("zotiAlphaCompC", "AP4R", COMPC_AP4R, "zot::alpha::compc_ap4_r<$T, $CHECKS>($args)", COMP,
              checks=COMP_CHECKS),
          row("zotiAlphaCompC", "AP4IR", COMPC_AP4IR, "zot::alpha::compc_ap4_ir<$T, $CHECKS>($args)", COMP,
              checks=COMP_CHECKS)),
]

# Colour-key selection: every name one call of a template of image/alpha/select_key.h.
KEY_R = ("const $T* pSrc1, int src1Step, const $T* pSrc2, int src2Step, $T* pDst, int dstStep, "
         "ImageSize roiSize, ")
KEY_CHECKS = "Pointers Size Steps"

GROUPS += [
    group("alpha.h",
          "Colour-key selection: each pixel is source 1's, except where it equals the key on every "
          "channel, where it is source 2's (16s compares bit patterns). Checks: pointers and the "
          "key pointer (-8), the size (-6), steps below 1 (-14).",
          row("zotiCompColorKey", "C1R", KEY_R + "$T colorKey",
              "zot::alpha::comp_color_key<$T, 1, $CHECKS>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, "
              "roiSize, &colorKey)", "image/alpha/select_key.h", checks=KEY_CHECKS),
          row("zotiCompColorKey", "C3R C4R", KEY_R + "const $T colorKey[$CH]",
              "zot::alpha::comp_color_key<$T, $CH, $CHECKS>($args)", "image/alpha/select_key.h",
              checks=KEY_CHECKS)),
]
