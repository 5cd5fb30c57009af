"""Rows of include/zotip/copy.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# The checks of every copy and fill: pointers, the size, a row beyond 31 bits (the _L forms: no
# such row).
CHECKS = "Pointers Size Row"
CHECKS_L = "Pointers Size"
# One channel of interleaved pixels (C3CR, C4CR): the row from the first pixel's channel to the
# last pixel's.
CHECKS_CHANNEL = "Pointers Size Span"

MASK = ", const zot8u* pMask, int maskStep"
FILL = "$T* pDst, int dstStep, ImageSize roiSize"

GROUPS += [
    # --- copy.h -----------------------------------------------------------------------------------
    group("copy.h",
          "Copies of the region of interest, byte for byte (values move as bit patterns).",
          row("zotiCopy", "C1R C3R C4R", COPY, "copy<$T, $CH, $CHECKS>($args)", "image/copy/copy.cpp",
              checks=CHECKS),
          row("zotiCopy", "AC4R", COPY, "copy_ac4<$T, $CHECKS>($args)", "image/copy/copy.cpp",
              checks=CHECKS)),
    group("copy.h", "Copies with 64-bit steps and sizes.",
          row("zotiCopy", "C1R_L C3R_L C4R_L", COPY, "copy_l<$T, $CH, $CHECKS>($args)",
              "image/copy/wide.cpp", checks=CHECKS_L),
          row("zotiCopy", "AC4R_L", COPY, "copy_ac4_l<$T, $CHECKS>($args)", "image/copy/wide.cpp",
              checks=CHECKS_L)),
    group("copy.h",
          "One channel: pointers to three- or four-channel images address the chosen channel of "
          "the first pixel. C3AC4R and AC4C3R convert between packed three-channel and "
          "four-channel pixels; the destination's alpha is left as it was.",
          row("zotiCopy", "C3CR C4CR", COPY, "copy_channel<$T, $CH, $CHECKS>($args)",
              "image/copy/copy.cpp", checks=CHECKS_CHANNEL),
          row("zotiCopy", "C3C1R C4C1R C1C3R C1C4R C3AC4R AC4C3R", COPY,
              "relay<$T, Relayout::$LAYOUT, $CHECKS>($args)", "image/copy/channels.cpp", checks=CHECKS)),
    group("copy.h", "Planar: one pointer per plane, one step shared by all planes.",
          row("zotiCopy", "C3P3R C4P4R",
              "const $T* pSrc, int srcStep, $T* const pDst[$CH], int dstStep, ImageSize roiSize",
              "split<$T, $CH, $CHECKS>($args)", "image/copy/planar.cpp", checks=CHECKS),
          row("zotiCopy", "P3C3R P4C4R",
              "const $T* const pSrc[$CH], int srcStep, $T* pDst, int dstStep, ImageSize roiSize",
              "join<$T, $CH, $CHECKS>($args)", "image/copy/planar.cpp", checks=CHECKS)),
    group("copy.h",
          "Masked: a pixel is copied where its byte in the 8u mask is non-zero; others keep their "
          "values.",
          row("zotiCopy", "C1MR C3MR C4MR AC4MR", COPY + MASK, "copy_masked<$T, $CH, $AC4, $CHECKS>($args)",
              "image/copy/masked.cpp", checks=CHECKS)),
    group("copy.h",
          "Flags: 1 writes with non-temporal stores, 2 reads with streaming loads; other bits are "
          "ignored.",
          row("zotiCopyManaged", "C1R", COPY + ", int flags", "copy_managed<$CHECKS>($args)",
              "image/copy/wide.cpp", checks=CHECKS)),
    group("copy.h",
          "Fills of the region of interest; values are written as bit patterns. AC4R leaves alpha "
          "as it was, C3CR and C4CR write only the channel that the pointer addresses.",
          row("zotiSet", "C1R", "$T value, " + FILL, "set<$T, $CHECKS>($args)", "image/copy/set.cpp",
              checks=CHECKS),
          row("zotiSet", "C3R C4R", "const $T value[$CH], " + FILL, "set_pixels<$T, $CH, $CHECKS>($args)",
              "image/copy/set.cpp", checks=CHECKS),
          row("zotiSet", "AC4R", "const $T value[3], " + FILL, "set_ac4<$T, $CHECKS>($args)",
              "image/copy/set.cpp", checks=CHECKS),
          row("zotiSet", "C3CR C4CR", "$T value, " + FILL, "set_channel<$T, $CH, $CHECKS>($args)",
              "image/copy/set.cpp", checks=CHECKS_CHANNEL)),
    group("copy.h", "Masked fills: only pixels whose mask byte is non-zero are written.",
          row("zotiSet", "C1MR", "$T value, " + FILL + MASK, "set_masked<$T, $CHECKS>($args)",
              "image/copy/masked.cpp", checks=CHECKS),
          row("zotiSet", "C3MR C4MR", "const $T value[$CH], " + FILL + MASK,
              "set_masked<$T, $CH, $AC4, $CHECKS>($args)", "image/copy/masked.cpp", checks=CHECKS),
          row("zotiSet", "AC4MR", "const $T value[3], " + FILL + MASK,
              "set_masked<$T, $CH, $AC4, $CHECKS>($args)", "image/copy/masked.cpp", checks=CHECKS)),
]
