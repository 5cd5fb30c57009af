"""Rows of include/zotip/filter_box.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

BOX = "filter/box/box.cpp"
BOX_ARGS = ("const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, "
            "ImageSize maskSize, BorderType border, const $T* pBorderValue, zot8u* pBuffer")
BOX_CALL = "zot::box::filter<$T, $CH, $AC4, $CHECKS, zot::choice::$mask1>($args)"
# The checks of the bordered box filter: the border word first (BorderFirst) or after the mask
# (BorderLast), then the border values of a constant border.
BOX_CHECKS = {"BorderFirst": "Border Pointers Steps Size MaskSize BorderValue",
              "BorderLast": "Pointers Steps Size MaskSize Border BorderValue"}


def box_row(source, types, tails, border, mask1="Filtered"):
    """The bordered box filter entries of one source file (the kernels of a type compile slowly,
    so the entries stand in several files): border says whether the border word is tested before
    the pointers (BorderFirst) or after the mask (BorderLast); mask1 whether a 1x1 mask is the copy
    of the layout (UnitCopy) or filtered like any other (Filtered)."""
    return row("zotiFilterBoxBorder", tails, BOX_ARGS, BOX_CALL, "filter/box/%s.cpp" % source,
               types=types, mask1=mask1, checks=BOX_CHECKS[border])


GROUPS += [
    # --- filter_box.h -----------------------------------------------------------------------------
    group("filter_box.h",
          "Box filter: the mean of a maskSize window around every pixel. Pixels outside the region "
          "come from memory on the sides the border word declares valid, elsewhere from a "
          "replicated, mirrored or constant border built in the caller's work buffer (size from "
          "zotiFilterBoxBorderGetBufferSize). A destination equal to the source is filtered in "
          "place.",
          row("zotiFilterBoxBorderGetBufferSize", "",
              "ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, "
              "int* pBufferSize", "zot::box::get_buffer_size<$CHECKS>($args)", BOX,
              checks="Pointers Size MaskSize DataType Channels"),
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
              "ImageSize maskSize, ImagePoint anchor", "zot::box::box64f<$CHECKS>($args)",
              "filter/box/box64f.cpp", checks="Pointers Size")),
]
