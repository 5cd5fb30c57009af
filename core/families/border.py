"""Rows of include/zotip/border.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

BORDER = "image/border/border_kernels.h"

# Border builders: the out-of-place and the in-place frame.
BORDER_R = ("const $T* pSrc, $I srcStep, $Z srcRoiSize, $T* pDst, $I dstStep, $Z dstRoiSize, "
            "$I topBorderHeight, $I leftBorderWidth")
BORDER_IR = ("$T* pSrcDst, $I srcDstStep, $Z srcRoiSize, $Z dstRoiSize, $I topBorderHeight, "
             "$I leftBorderWidth")
BORDER_R_CALL = "zot::border::border_r<zot::border::Kind::$kind, $ES, $CH, $AC4, $CHECKS>($args)"
BORDER_IR_CALL = "zot::border::border_ir<zot::border::Kind::$kind, $ES, $CH, $AC4, $CHECKS>($args)"
# The checks of every builder: the pointers (the in-place constant forms: with the value), the
# steps; then the sizes, the out-of-place constant forms' value, a row beyond 31 bits.
BORDER_CHECKS = "Pointers Steps"
CONST_R_ARGS = ("pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, "
                "leftBorderWidth")
CONST_IR_ARGS = "pSrcDst, srcDstStep, srcRoiSize, dstRoiSize, topBorderHeight, leftBorderWidth"


def border_rows(stem, kind, tails_r, tails_ir):
    return [row(stem, tails_r, BORDER_R, BORDER_R_CALL, BORDER, kind=kind, checks=BORDER_CHECKS),
            row(stem, tails_ir, BORDER_IR, BORDER_IR_CALL, BORDER, kind=kind, checks=BORDER_CHECKS)]


GROUPS += [
    # --- border.h ---------------------------------------------------------------------------------
    group("border.h",
          "Constant border: the border pixels take the value (C3, C4: pValue holds 3 or 4 "
          "elements; AC4: 3, alpha is left as it was).",
          row("zotiCopyConstBorder", "C1R C1R_L", BORDER_R + ", $T value",
              "zot::border::const_r<$ES, $CH, $AC4, $CHECKS>(" + CONST_R_ARGS + ", &value)", BORDER,
              checks=BORDER_CHECKS),
          row("zotiCopyConstBorder", "C1IR_L", BORDER_IR + ", $T value",
              "zot::border::const_ir<$ES, $CH, $AC4, $CHECKS>(" + CONST_IR_ARGS + ", &value)", BORDER,
              checks=BORDER_CHECKS),
          row("zotiCopyConstBorder", "C3R C3R_L C4R C4R_L AC4R AC4R_L",
              BORDER_R + ", const $T* pValue",
              "zot::border::const_r<$ES, $CH, $AC4, $CHECKS>($args)", BORDER, checks=BORDER_CHECKS),
          row("zotiCopyConstBorder", "C3IR_L C4IR_L AC4IR_L", BORDER_IR + ", const $T* pValue",
              "zot::border::const_ir<$ES, $CH, $AC4, $CHECKS>($args)", BORDER, checks=BORDER_CHECKS)),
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
]
