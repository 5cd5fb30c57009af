"""Rows of include/zotip/orientation.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Mirrors: 16s and 32f move as the bit patterns of 16u and 32s (column bits).
MIRROR = "image/orientation/mirror.cpp"
MIRROR_R = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, "
            "MirrorAxis flip")
MIRROR_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip"


# The checks of the mirrors about axes 0, 1 and 2: the pointers, the region, the axis, a row beyond
# 31 bits (the one-channel diagonal axes 3 and 4 check as the transposes do: pointers, steps, whole
# elements, the region).
MIRROR_CHECKS = "Pointers Size Mode Row"


def mirror_rows():
    r, ir = "C1R C3R C4R AC4R", "C1IR C3IR C4IR AC4IR"
    rows = [row("zotiMirror", r, MIRROR_R, "mirror<$T, $LAYOUT, $CHECKS>($args)", MIRROR, types="8u 16u 32s",
                checks=MIRROR_CHECKS),
            row("zotiMirror", ir, MIRROR_IR, "mirror_ip<$T, $LAYOUT, $CHECKS>($args)", MIRROR,
                types="8u 16u 32s", checks=MIRROR_CHECKS)]
    for typ, bits in (("16s", "zot16u"), ("32f", "zot32s")):
        rows += [row("zotiMirror", r, MIRROR_R,
                     "mirror<$bits, $LAYOUT, $CHECKS>(reinterpret_cast<const $bits*>(pSrc), srcStep, "
                     "reinterpret_cast<$bits*>(pDst), dstStep, roiSize, flip)", MIRROR, types=typ,
                     bits=bits, checks=MIRROR_CHECKS),
                 row("zotiMirror", ir, MIRROR_IR,
                     "mirror_ip<$bits, $LAYOUT, $CHECKS>(reinterpret_cast<$bits*>(pSrcDst), srcDstStep, "
                     "roiSize, flip)", MIRROR, types=typ, bits=bits, checks=MIRROR_CHECKS)]
    return rows


GROUPS += [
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
          row("zotiTranspose", "C1R C3R C4R", COPY, "transpose<$PX, $CHECKS>($args)",
              "image/orientation/transpose.cpp", checks="Pointers Size"),
          row("zotiTranspose", "C1IR C3IR C4IR", "$T* pSrcDst, int srcDstStep, ImageSize roiSize",
              "transpose_ip<$PX, $CHECKS>($args)", "image/orientation/transpose.cpp",
              checks="Pointers Size")),
]

# Channel reordering and duplication. The checks of SwapChannels: the image pointers, the order
# array's pointer (Buffer), a step of 0, the size, the order (Values), the longer row; the forms
# differ in where the order's pointer and the steps stand. ns is the source's elements per pixel.
CHANNELS = "image/orientation/channels.cpp"
SWAP_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, const int dstOrder[%s]"
SWAP_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize, const int dstOrder[%s]"
SWAP = "swap<$ES, $ns, $CH, $AC4, $CHECKS>(%s, roiSize, dstOrder%s)"
SWAP_ARGS_R = "pSrc, srcStep, pDst, dstStep"
SWAP_ARGS_IR = "pSrcDst, srcDstStep, pSrcDst, srcDstStep"
SWAP_A = "Pointers Buffer Size ZeroStep Values Row"  # every pointer, then the size, then the steps
SWAP_B = "Pointers ZeroStep Size Buffer Values Row"  # the order's pointer after the size
SWAP_D = "Pointers Buffer ZeroStep Size Values Row"  # every pointer, then the step, then the size

GROUPS += [
    group("orientation.h",
          "Channel reordering: destination channel i receives source channel dstOrder[i]. In the "
          "C3C4 forms an order value of 3 writes val and a value above 3 leaves the channel "
          "unchanged. roiSize is the size of both regions, in pixels.",
          row("zotiSwapChannels", "C3R", SWAP_R % "3", "swap<1, 3, 3, false, $CHECKS, true>($args)", CHANNELS,
              types="8u", checks=SWAP_A),
          row("zotiSwapChannels", "C3R", SWAP_R % "3", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              types="16u 16s 32s 32f", ns="3", checks=SWAP_B),
          row("zotiSwapChannels", "C4R", SWAP_R % "4", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              ns="4", checks=SWAP_B),
          row("zotiSwapChannels", "AC4R", SWAP_R % "3", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              ns="4", checks=SWAP_B),
          row("zotiSwapChannels", "C3C4R", SWAP_R % "4" + ", $T val",
              SWAP % (SWAP_ARGS_R, ", fill_of(val)"), CHANNELS, ns="3", checks=SWAP_A),
          row("zotiSwapChannels", "C4C3R", SWAP_R % "3", SWAP % (SWAP_ARGS_R, ""), CHANNELS,
              ns="4", checks=SWAP_A),
          row("zotiSwapChannels", "C3IR", SWAP_IR % "3", SWAP % (SWAP_ARGS_IR, ""), CHANNELS,
              ns="3", checks=SWAP_B),
          row("zotiSwapChannels", "C4IR", SWAP_IR % "4", SWAP % (SWAP_ARGS_IR, ""), CHANNELS,
              ns="4", checks=SWAP_D)),
    group("orientation.h",
          "A one-channel image written into every channel of a three- or four-channel image. "
          "roiSize is the size of both regions, in pixels.",
          row("zotiDup", "C1C3R C1C4R", "const $T* pSrc, int srcStep, $T* pDst, int dstStep, "
              "ImageSize roiSize", "dup<$CH, $CHECKS>($args)", CHANNELS, checks="Pointers Size Row")),
]
