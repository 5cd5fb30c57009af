"""Rows of include/zotip/histogram.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Look-up tables: the size query, one initialiser per element type, the executors.
LUT = "image/lut/lut.cpp"
# The checks of the look-ups: pointers (the specification's too), the steps, the size; then the
# specification's kind and layout (-5).
LUT_CHECKS = "Pointers Steps Size"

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
              "const int nLevels[], int* pSpecSize", "zot::lut::get_size<$CHECKS>($args)", LUT,
              checks="Mode Pointers Size"),
          row("zotiLUT_Init", "",
              "InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, "
              "const $L* const pValues[], const $L* const pLevels[], const int nLevels[], LutSpec* pSpec",
              "zot::lut::init<$T, $CHECKS>($args)", LUT, types="8u 16u 16s", L="zot32s", checks="Mode Size Pointers"),
          row("zotiLUT_Init", "",
              "InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, "
              "const $L* const pValues[], const $L* const pLevels[], const int nLevels[], LutSpec* pSpec",
              "zot::lut::init<$T, $CHECKS>($args)", LUT, types="32f", L="zot32f", checks="Mode Size Pointers"),
          row("zotiLUT", "C1R C3R C4R AC4R",
              "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec",
              "zot::lut::lut_r<$T, $CH, $AC4, $CHECKS>($args)", LUT, checks=LUT_CHECKS),
          row("zotiLUT", "C1IR C3IR C4IR AC4IR",
              "$T* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec",
              "zot::lut::lut_ir<$T, $CH, $AC4, $CHECKS>($args)", LUT, checks=LUT_CHECKS)),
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
              "int* pSpecSize, int* pBufferSize", "zot::hist::get_buffer_size<$CHECKS>($args)", HIST,
              checks="Pointers Size Channels Values"),
          row("zotiHistogramInit", "",
              "DataTypeCode dataType, const zot32f* const pLevels[], const int nLevels[], int numChannels, "
              "HistogramSpec* pSpec", "zot::hist::init<$CHECKS>($args)", HIST, checks="DataType Pointers Channels"),
          row("zotiHistogramUniformInit", "",
              "DataTypeCode dataType, const zot32f lowerLevel[], const zot32f upperLevel[], const int nLevels[], "
              "int numChannels, HistogramSpec* pSpec", "zot::hist::uniform_init<$CHECKS>($args)", HIST,
              checks="DataType Pointers Channels"),
          row("zotiHistogramGetLevels", "", "const HistogramSpec* pSpec, zot32f* const pLevels[]",
              "zot::hist::get_levels<$CHECKS>($args)", HIST, checks="Pointers"),
          row("zotiHistogram", "C1R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, int* pHist, const HistogramSpec* pSpec, "
              "zot8u* pBuffer", "zot::hist::histogram_c1<$T, $CHECKS>($args)", HIST, checks="Pointers Size"),
          row("zotiHistogram", "C3R C4R",
              "const $T* pSrc, int srcStep, ImageSize roiSize, int* const pHist[$CH], "
              "const HistogramSpec* pSpec, zot8u* pBuffer", "zot::hist::histogram<$T, $CH, $CHECKS>($args)", HIST,
              checks="Pointers Size")),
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
          row("zotiLUTPalette", "C1R", PAL % "const $D* pTable", "zot::lut::palette_c1<$S, $D, $ES, $CHECKS>($args)",
              PALETTE, checks="Pointers Size"),
          row("zotiLUTPalette", "C3R AC4R", PAL % "const $T* const pTable[3]",
              "zot::lut::palette_cn<$T, $CH, $AC4, $CHECKS>($args)", PALETTE, checks="Pointers Size"),
          row("zotiLUTPalette", "C4R", PAL % "const $T* const pTable[4]",
              "zot::lut::palette_cn<$T, $CH, $AC4, $CHECKS>($args)", PALETTE, checks="Pointers Size")),
]
