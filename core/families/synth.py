"""Rows of include/zotip/synth.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# Test images, noise and windows: each name one call of a template of synth/.
WINDOW = "synth/window.h"
WIN_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer"
WIN_IR = "$T* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer"


# The checks of the windows: pointers (the buffer included), the size, the steps, the buffer's size;
# of the query: the pointer, the size, the data type, the buffer's size.
WIN_CHECKS = "Pointers Size Steps Row"


def window_rows(stem, win, sep):
    tpl = "<zot::synth::Win::%s, %s, $T, $CHECKS>($args)" % (win, sep)
    return [row(stem, "C1R", WIN_R, "zot::synth::window" + tpl, WINDOW, checks=WIN_CHECKS),
            row(stem, "C1IR", WIN_IR, "zot::synth::window_i" + tpl, WINDOW, checks=WIN_CHECKS),
            row(stem + "GetBufferSize", "", "DataTypeCode dataType, ImageSize roiSize, int* pBufferSize",
                "zot::synth::buffer_size<$CHECKS>($args)", WINDOW, checks="Pointers Size DataType Row")]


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
              "zot::synth::jaehne<$T, $CH, $AC4, $CHECKS>($args)", JAEHNE,
              checks="Pointers Steps Size Row")),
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
              "zot::synth::ramp<$T, $CH, $AC4, $CHECKS>($args)", RAMP,
              checks="Pointers Steps Size Row Mode")),
]
NOISE = "synth/noise.h"


def noise_checks(tail):
    """The checks of the noise entries: C3IR and C4IR a width below 1 first."""
    return ("Width " if tail in ("C3IR", "C4IR") else "") + "Pointers Size Steps Row"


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
          *rows_by_checks("zotiAddRandUniform", "C1IR C3IR C4IR AC4IR",
                          "$T* pSrcDst, int srcDstStep, ImageSize roiSize, $T low, $T high, unsigned int* pSeed",
                          "zot::synth::add_noise<zot::synth::Noise::Uniform, $T, $CH, $AC4, $CHECKS>($args)",
                          NOISE, noise_checks),
          *rows_by_checks("zotiAddRandGauss", "C1IR C3IR C4IR AC4IR",
                          "$T* pSrcDst, int srcDstStep, ImageSize roiSize, $T mean, $T stdDev, unsigned int* pSeed",
                          "zot::synth::add_noise<zot::synth::Noise::Gauss, $T, $CH, $AC4, $CHECKS>($args)",
                          NOISE, noise_checks)),
]
