"""Rows of include/zotip/remap.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Remap through two coordinate maps (32f maps, 64f maps for 64f), every method and the smooth-edge
# flag, one entry template over type and layout.
REMAP = "geometry/remap/remap.h"
REMAP_ARGS = ("const $T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const $map* xMap, "
              "int xMapStep, const $map* yMap, int yMapStep, $T* pDst, int dstStep, "
              "ImageSize dstRoiSize, int interpolation")
# Pointers, the sizes and region origin, the method, the steps, rows of the source, the destination
# and the maps beyond 31 bits; then, in the entry, a region origin beyond the image (warning 29).
REMAP_CHECKS = "Pointers Size Interpolation Steps Row"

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
              "zot::remap::remap<$T, $CH, $AC4, $CHECKS>($args)", REMAP, types="8u 16u 16s 32f",
              map="zot32f", checks=REMAP_CHECKS),
          row("zotiRemap", "C1R C3R C4R AC4R", REMAP_ARGS,
              "zot::remap::remap<$T, $CH, $AC4, $CHECKS>($args)", REMAP, types="64f", map="zot64f",
              checks=REMAP_CHECKS)),
]
