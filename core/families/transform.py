"""Rows of include/zotip/transform.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# The two-dimensional FFT and DCT of images on the transform frame (rows, then columns through
# gathered vectors of the work buffer).
FFT2D = "transform/image/fft2d.h"
DCT2D = "transform/image/dct2d.h"
FFT2D_SIZE = ("int orderX, int orderY, FftFlag flag, AccuracyHint hint, int* pSpecSize, "
              "int* pSpecBufferSize, int* pBufferSize")
FFT2D_INIT = "int orderX, int orderY, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit"
DCT2D_R = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer"


def DCT2D_INV_CHECKS(tail):
    """The inverse four-channel forms test the work buffer with the specification."""
    return "Spec Buffer Values Pointers Steps" if tail.startswith(("C4", "AC4")) else SPECTRUM2D_CHECKS


# The specification, its contents (Values: the identifying value and a completed initialisation,
# -17), the images, the steps, the work buffer.
SPECTRUM2D_CHECKS = "Spec Values Pointers Steps Buffer"


def spectrum2d_rows(kind, unit, size_args, init_args, size_checks, init_checks):
    """Every name of a two-dimensional transform of images (kind FFT or DFT): the size queries and
    initialisers of complex (_C) and real (_R) data, the complex transforms, and the real ones
    into and from the packed layout (AC4: three channels of four transformed). size_checks,
    init_checks: the argument checks of the queries and the initialisers, which then hand the
    lengths and the flag on to the one-dimensional queries."""
    fn = "zot::xform::" + kind.lower()
    spec = "const %sSpec2D* pSpec, zot8u* pBuffer" % kind.capitalize()
    r = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, " + spec
    ir = "$T* pSrcDst, int srcDstStep, " + spec
    stem = "zoti" + kind
    rows = [row(stem + "GetSize_" + d, "", size_args, fn + "GetSize2D<$CHECKS>($args, zot::choice::%s)" % c,
                unit, checks=size_checks) for d, c in (("C", "Complex"), ("R", "Real"))]
    rows += [row(stem + "Init_" + d, "", init_args, fn + "Init2D<$CHECKS>($args, zot::choice::%s)" % c, unit,
                 checks=init_checks) for d, c in (("C", "Complex"), ("R", "Real"))]
    entry = "zot::xform::transform%%s<zot::xform::%sFamily, " % kind.capitalize()
    for d, c in (("Fwd", "Forward"), ("Inv", "Inverse")):
        rows += [row(stem + d + "_CToC", "C1R", r, entry % "C" + "zot::choice::%s, $CHECKS>($args)" % c, unit,
                     checks=SPECTRUM2D_CHECKS),
                 row(stem + d + "_CToC", "C1IR", ir, entry % "C_I" + "zot::choice::%s, $CHECKS>($args)" % c, unit,
                     checks=SPECTRUM2D_CHECKS)]
    for name, c in (("Fwd_RToPack", "Forward"), ("Inv_PackToR", "Inverse")):
        call = entry % "R%s" + "zot::choice::" + c + ", %s, $CHECKS>($args)"
        rows += [row(stem + name, "C1R C3R C4R", r, call % ("", "$CH, $CH"), unit, checks=SPECTRUM2D_CHECKS),
                 row(stem + name, "AC4R", r, call % ("", "4, 3"), unit, checks=SPECTRUM2D_CHECKS),
                 row(stem + name, "C1IR C3IR C4IR", ir, call % ("_I", "$CH, $CH"), unit,
                     checks=SPECTRUM2D_CHECKS),
                 row(stem + name, "AC4IR", ir, call % ("_I", "4, 3"), unit, checks=SPECTRUM2D_CHECKS)]
    return rows


# The packed-spectrum operations, the 8x8 cosine transforms and the wavelets.
DCT8 = "transform/spectra/dct8x8.cpp"
DCT8_BLK = "zot::spectra::block<zot::spectra::Blk::%s, $T, $CHECKS>($args)"
DCT8_BLK_I = "zot::spectra::block_i<zot::spectra::Blk::%s, $T, $CHECKS>($args)"


def dct8_rows(stem, kind, types="16s"):
    return [row(stem, "C1", "const $T* pSrc, $T* pDst", DCT8_BLK % kind, DCT8, types=types, checks="Pointers"),
            row(stem, "C1I", "$T* pSrcDst", DCT8_BLK_I % kind, DCT8, types=types, checks="Pointers")]


GROUPS += [
    group("transform.h",
          "Two-dimensional FFT of images of 2^orderX columns by 2^orderY rows: every row by the "
          "one-dimensional FFT, then every column (inverse real forms: columns first). Complex "
          "images give their full spectrum; real images their spectrum in the packed layout: "
          "column 0 (and column W-1) the Pack layout of a real column spectrum, columns 2j-1, 2j "
          "the real and imaginary parts of F(r, j). Each pass scales by its own length under the "
          "flag (1 forward 1/N, 2 inverse 1/N, 4 both 1/sqrt(N), 8 none). Multi-channel forms "
          "transform each channel on its own; AC4 neither reads nor writes alpha. The "
          "specification lies at the first 64-byte boundary of the caller's block (complex 25, "
          "real 26). Size queries: pointers (-8), then the one-dimensional queries (order -15, "
          "flag -16; complex orders 0..28, real rows 0..29 and columns 0..28); sizes beyond 31 bits "
          "-232. Init: orders outside 0..30 (-15), block (-8), then the one-dimensional statuses "
          "(-8 without the initialisation buffer from order 11) and -232, all before the block is "
          "written. Transforms: specification (-8), its kind or a block no initialiser completed "
          "(-17), image pointers (-8), a step below 1 (-14), work buffer (-8).",
          *spectrum2d_rows("FFT", FFT2D, FFT2D_SIZE, FFT2D_INIT, "Pointers", "Order Spec")),
    group("transform.h",
          "Two-dimensional orthonormal DCT of 32f images (forward type II, inverse type III) of the "
          "size fixed in the specification (forward 31, inverse 32), rows then columns with the "
          "one-dimensional DCT; each channel on its own, AC4 alpha neither read nor written. Size "
          "queries: pointers (-8), a side below 1 (-6), the one-dimensional limits (-6); sizes "
          "beyond 31 bits -232. Init: block (-8), a side below 1 (-6), the one-dimensional "
          "statuses, a missing initialisation buffer that a length needs (-8), -232, all before the "
          "block is written. Transforms: specification (-8; the inverse four-channel forms also a "
          "null work buffer here), its direction or a block no initialiser completed (-17), image "
          "pointers (-8), a step below 1 (-14), work buffer (-8).",
          row("zotiDCTFwdGetSize", "", "ImageSize roiSize, int* pSpecSize, int* pInitSize, "
              "int* pBufferSize", "zot::xform::dctGetSize2D<$CHECKS>($args)", DCT2D, checks="Pointers"),
          row("zotiDCTInvGetSize", "", "ImageSize roiSize, int* pSpecSize, int* pInitSize, "
              "int* pBufferSize", "zot::xform::dctGetSize2D<$CHECKS>($args)", DCT2D, checks="Pointers"),
          row("zotiDCTFwdInit", "", "zot8u* pSpec, ImageSize roiSize, zot8u* pMemInit",
              "zot::xform::dctInit2D<$CHECKS>($args, zot::choice::Forward)", DCT2D, checks="Spec"),
          row("zotiDCTInvInit", "", "zot8u* pSpec, ImageSize roiSize, zot8u* pMemInit",
              "zot::xform::dctInit2D<$CHECKS>($args, zot::choice::Inverse)", DCT2D, checks="Spec"),
          row("zotiDCTFwd", "C1R C3R C4R", DCT2D_R,
              "zot::xform::dct2d<zot::choice::Forward, $CH, $CH, $CHECKS>($args)", DCT2D, checks=SPECTRUM2D_CHECKS),
          row("zotiDCTFwd", "AC4R", DCT2D_R, "zot::xform::dct2d<zot::choice::Forward, 4, 3, $CHECKS>($args)",
              DCT2D, checks=SPECTRUM2D_CHECKS),
          *rows_by_checks("zotiDCTInv", "C1R C3R C4R", DCT2D_R,
                          "zot::xform::dct2d<zot::choice::Inverse, $CH, $CH, $CHECKS>($args)", DCT2D,
                          DCT2D_INV_CHECKS),
          row("zotiDCTInv", "AC4R", DCT2D_R, "zot::xform::dct2d<zot::choice::Inverse, 4, 3, $CHECKS>($args)",
              DCT2D, checks=DCT2D_INV_CHECKS("AC4R"))),
]

GROUPS += [
    group("transform.h",
          "8x8 cosine transforms of contiguous 64-element blocks in row order, element (u, v) "
          "vertical frequency u, horizontal v, orthonormal scaling. 32f: a butterfly per row then "
          "per column (inverse: scaled first) in single precision with fused multiply-adds, the "
          "normalising factors s(u) s(v) / 8 applied once. 16s: 16-bit fixed point, saturating "
          "sums, 32-bit row sums, the inverse's outputs in [-512, 511] (A10: [-1024, 1023]). "
          "_2x2/_4x4: the inverse of the top-left corner alone; To2x2/To4x4: the means of the 4x4 "
          "or 2x2 cells of the inverse (in place over the start of the block). R forms: blocks of "
          "eight rows a byte step apart; LS adds a 16-bit level shift, Clip clamps to the low "
          "bytes of the bounds. Checks: pointers (-8), then a step below 1 (-14).",
          *dct8_rows("zotiDCT8x8Fwd", "Fwd32", "32f"),
          *dct8_rows("zotiDCT8x8Fwd", "Fwd16"),
          row("zotiDCT8x8Fwd", "C1R", "const $S* pSrc, int srcStep, zot16s* pDst",
              "zot::spectra::fwd_r<$S, $CHECKS>($args)", DCT8, checks="Pointers Steps"),
          row("zotiDCT8x8FwdLS", "C1R", "const zot8u* pSrc, int srcStep, zot16s* pDst, "
              "int levelShift", "zot::spectra::fwd_ls<$CHECKS>($args)", DCT8, checks="Pointers Steps"),
          *dct8_rows("zotiDCT8x8Inv", "Inv32", "32f"),
          *dct8_rows("zotiDCT8x8Inv", "Inv16"),
          row("zotiDCT8x8Inv", "C1R", "const zot16s* pSrc, $D* pDst, int dstStep",
              "zot::spectra::inv_r<$D, $CHECKS>($args)", DCT8, checks="Pointers Steps"),
          *dct8_rows("zotiDCT8x8Inv_2x2", "Inv2x2"),
          *dct8_rows("zotiDCT8x8Inv_4x4", "Inv4x4"),
          *dct8_rows("zotiDCT8x8Inv_A10", "InvA10"),
          row("zotiDCT8x8InvLSClip", "C1R", "const zot16s* pSrc, zot8u* pDst, int dstStep, "
              "int levelShift, int clipMin, int clipMax", "zot::spectra::inv_ls_clip<$CHECKS>($args)",
              DCT8, checks="Pointers Steps"),
          *dct8_rows("zotiDCT8x8To2x2Inv", "To2x2"),
          *dct8_rows("zotiDCT8x8To4x4Inv", "To4x4")),
]
ZIGZAG = "transform/spectra/zigzag.cpp"

GROUPS += [
    group("transform.h",
          "Zigzag scan of an 8x8 block of 64 coefficients: the anti-diagonals u + v = 0 .. 14 in "
          "turn, odd ones walked with the row index increasing, even ones decreasing (0, 1, 8, 16, "
          "9, 2, ...). Fwd: destination i = source at the i-th scan position; Inv: the inverse "
          "permutation. Checks: pointers (-8).",
          row("zotiZigzagFwd8x8", "C1", "const $T* pSrc, $T* pDst",
              "zot::spectra::zigzag<zot::choice::ScanForward, $CHECKS>($args)", ZIGZAG, checks="Pointers"),
          row("zotiZigzagInv8x8", "C1", "const $T* pSrc, $T* pDst",
              "zot::spectra::zigzag<zot::choice::ScanInverse, $CHECKS>($args)", ZIGZAG, checks="Pointers")),
]
MULPACK = "transform/spectra/mulpack.cpp"
MULPACK_CHECKS = "Pointers Steps Size"

GROUPS += [
    group("transform.h",
          "Multiplication of packed real spectra: real-only entries (row 0 and, for even height, "
          "the last row of the real columns) multiplied as reals, every other position as the "
          "complex product, plainly (MulPack) or by the conjugate of the second source "
          "(MulPackConj; in place: source times the conjugate of the source-destination), each "
          "part from two single-precision products and one sum. AC4: alpha not written. A "
          "destination equal to a source with the same step is computed in place. Checks: "
          "pointers (-8), steps below 1 (-14), size (-6).",
          row("zotiMulPack", "C1R C3R C4R AC4R", TWO_R,
              "zot::spectra::mulpack_r<zot::choice::Plain, $CH, $AC4, $CHECKS>($args)", MULPACK,
              checks=MULPACK_CHECKS),
          row("zotiMulPack", "C1IR C3IR C4IR AC4IR", TWO_IR,
              "zot::spectra::mulpack_ir<zot::choice::Plain, $CH, $AC4, $CHECKS>($args)", MULPACK,
              checks=MULPACK_CHECKS),
          row("zotiMulPackConj", "C1R C3R C4R AC4R", TWO_R,
              "zot::spectra::mulpack_r<zot::choice::Conjugate, $CH, $AC4, $CHECKS>($args)", MULPACK,
              checks=MULPACK_CHECKS),
          row("zotiMulPackConj", "C1IR C3IR C4IR AC4IR", TWO_IR,
              "zot::spectra::mulpack_ir<zot::choice::Conjugate, $CH, $AC4, $CHECKS>($args)", MULPACK,
              checks=MULPACK_CHECKS)),
]
POLAR = "transform/spectra/polar.cpp"
POLAR_R = "const $S* pSrc, int srcStep, $D* pDst, int dstStep, ImageSize roiSize"
PACKPOLAR = "const $T* pSrc, int srcStep, $T* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer"
# Pointers, the size, the steps, a row of width x channels elements beyond 31 bits; the packed forms
# test the work buffer with the pointers; the size query its pointer, the width, the channels and
# the size beyond 31 bits.
POLAR_CHECKS = "Pointers Size Steps Row"

GROUPS += [
    group("transform.h",
          "Magnitude sqrt(re^2 + im^2) and phase atan2(im, re) of complex images, and complex "
          "images from magnitude and phase (one step for both sources), row by row over the "
          "one-dimensional rows (C3: 3 W elements a row). Checks: pointers (-8), size (-6), steps "
          "below 1 (-14).",
          row("zotiMagnitude", "C1R C3R", POLAR_R,
              "zot::spectra::polar<zot::spectra::Polar::Magnitude, $CH, $CHECKS>($args)", POLAR,
              checks=POLAR_CHECKS),
          row("zotiPhase", "C1R C3R", POLAR_R,
              "zot::spectra::polar<zot::spectra::Polar::Phase, $CH, $CHECKS>($args)", POLAR,
              checks=POLAR_CHECKS),
          row("zotiPolarToCart", "C1R C3R", "const zot32f* pSrcMagn, const zot32f* pSrcPhase, "
              "int srcStep, ImageSize roiSize, $T* pDst, int dstStep",
              "zot::spectra::polar_to_cart<$CH, $CHECKS>($args)", POLAR, checks=POLAR_CHECKS)),
    group("transform.h",
          "Magnitude and phase of every element of the full spectrum held in a packed real "
          "spectrum (the mirrored half as the conjugates of the stored one, real-only entries "
          "with imaginary part +0), each row of the extended spectrum assembled in the work "
          "buffer from its first 64-byte boundary. Buffer size: 8 W C + 64 bytes. Checks: "
          "pointers (-8), size (-6), steps (-14); the size query: pointer (-8), width (-6), "
          "channels not 1 or 3 (-53).",
          row("zotiMagnitudePack", "C1R C3R", PACKPOLAR,
              "zot::spectra::polar_pack<zot::spectra::Polar::Magnitude, $CH, $CHECKS>($args)", POLAR,
              checks="Pointers Buffer Size Steps Row"),
          row("zotiMagnitudePackGetBufferSize", "", "int numChannels, ImageSize roiSize, "
              "int* pBufferSize", "zot::spectra::polar_pack_buffer_size<$CHECKS>($args)", POLAR,
              checks="Pointers Size Channels Row"),
          row("zotiPhasePack", "C1R C3R", PACKPOLAR,
              "zot::spectra::polar_pack<zot::spectra::Polar::Phase, $CH, $CHECKS>($args)", POLAR,
              checks="Pointers Buffer Size Steps Row"),
          row("zotiPhasePackGetBufferSize", "", "int numChannels, ImageSize roiSize, "
              "int* pBufferSize", "zot::spectra::polar_pack_buffer_size<$CHECKS>($args)", POLAR,
              checks="Pointers Size Channels Row")),
]
EXTEND = "transform/spectra/extend.cpp"

GROUPS += [
    group("transform.h",
          "Conversion between a packed real spectrum and the extended W x H complex spectrum: "
          "stored pairs and real-only entries (imaginary part +0) copied, mirrored positions as "
          "the partner's real part and sign-flipped imaginary part; packing reads the stored half "
          "alone. Checks: pointers (-8), size (-6), steps below 1 (-14).",
          row("zotiCplxExtendToPack", "C1R C3R", "const $S* pSrc, int srcStep, ImageSize roiSize, "
              "$D* pDst, int dstStep", "zot::spectra::extend_to_pack<$CH, $CHECKS>($args)", EXTEND,
              checks="Pointers Size Steps"),
          row("zotiPackToCplxExtend", "C1R", "const $S* pSrc, ImageSize roiSize, int srcStep, "
              "$D* pDst, int dstStep", "zot::spectra::pack_to_extend<$CHECKS>($args)", EXTEND,
              checks="Pointers Size Steps")),
]
WAVELET = "transform/spectra/wavelet.cpp"
# The size queries: pointers, channels, the filters' lengths and anchors (Values); the
# initialisers: pointers, the filters; the transforms: the specification and the buffer, its
# contents (Values), the images (the one-channel forward transform with the specification), the
# size, the steps.
WT_SIZE_CHECKS = "Pointers Channels Values"
WT_INIT_CHECKS = "Pointers Values"
WT_XFORM_CHECKS = "Spec Buffer Values Pointers Size Steps"


def WT_FWD_CHECKS(tail):
    return "Spec Buffer Pointers Values Size Steps" if tail == "C1R" else WT_XFORM_CHECKS
WT_SIZE = ("int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, "
           "int* pSpecSize, int* pBufferSize")
WT_INIT = ("WaveletSpec* pSpec, const zot32f* pTapsLow, int lenLow, int anchorLow, "
           "const zot32f* pTapsHigh, int lenHigh, int anchorHigh")

GROUPS += [
    group("transform.h",
          "One level of a separable two-filter wavelet transform of 32f images. Forward: CL_Y(u) "
          "= sum_m low[m] S(2Y + aL - m, u) (high-pass likewise), then LL(X, Y) = sum_m low[m] "
          "CL_Y(2X + aL - m), HL with the high-pass taps along the row, LH and HH from the "
          "high-pass column results; the caller supplies max(len - anchor - 1) source pixels "
          "left of and above the region and max(anchor) - 1 right of and below it. Inverse: each "
          "sub-band up-sampled by two and filtered along both axes (y[n] = sum_m taps[m] u[n + a "
          "- m]), the four results summed. Single precision throughout. Size queries: pointers "
          "(-8), channels (-53), lengths below 2 (-6), anchors outside the filter (-34); "
          "initialisers: pointers (-8), lengths (-6), anchors (-34); transforms: specification "
          "and buffer (-8), identity and records (-17), images (-8), size (-6), steps (-14).",
          *rows_by_checks("zotiWTFwd", "C1R C3R", "const $T* pSrc, int srcStep, $T* pDstLL, int dstStepLL, "
                          "$T* pDstLH, int dstStepLH, $T* pDstHL, int dstStepHL, $T* pDstHH, int dstStepHH, "
                          "ImageSize dstRoiSize, const WaveletSpec* pSpec, zot32f* pBuffer",
                          "zot::spectra::wt_fwd<$CH, $CHECKS>($args)", WAVELET, WT_FWD_CHECKS),
          row("zotiWTFwdGetSize", "", WT_SIZE, "zot::spectra::wt_fwd_get_size<$CHECKS>($args)", WAVELET,
              checks=WT_SIZE_CHECKS),
          row("zotiWTFwdInit", "C1R C3R", WT_INIT, "zot::spectra::wt_fwd_init<$CH, $CHECKS>($args)", WAVELET,
              checks=WT_INIT_CHECKS),
          row("zotiWTInv", "C1R C3R", "const $T* pSrcLL, int srcStepLL, const $T* pSrcLH, "
              "int srcStepLH, const $T* pSrcHL, int srcStepHL, const $T* pSrcHH, int srcStepHH, "
              "ImageSize srcRoiSize, $T* pDst, int dstStep, const WaveletSpec* pSpec, "
              "zot8u* pBuffer", "zot::spectra::wt_inv<$CH, $CHECKS>($args)", WAVELET,
              checks=WT_XFORM_CHECKS),
          row("zotiWTInvGetSize", "", WT_SIZE, "zot::spectra::wt_inv_get_size<$CHECKS>($args)", WAVELET,
              checks=WT_SIZE_CHECKS),
          row("zotiWTInvInit", "C1R C3R", WT_INIT, "zot::spectra::wt_inv_init<$CH, $CHECKS>($args)", WAVELET,
              checks=WT_INIT_CHECKS)),
]
CONV = "transform/conv/conv.cpp"
CONV_ARGS = ("const $T* pSrc1, int src1Step, ImageSize src1Size, const $T* pSrc2, int src2Step, "
             "ImageSize src2Size, $T* pDst, int dstStep, %sAlgorithmWord algType, zot8u* pBuffer")

GROUPS += [
    group("transform.h",
          "Two-dimensional convolution of two images of one type, every channel separately: the "
          "full result (W + w - 1) x (H + h - 1) (algorithm bits 16-23 zero) or the valid one "
          "(W - w + 1) x (H - h + 1) (0x10000); method byte 0 automatic (by image and kernel "
          "areas), 1 direct, 2 through the real FFT. 8u and 16s: the sums times the float 1 / "
          "divisor, rounded to nearest and saturated. The buffer size query makes the same "
          "choices. Checks: sources or destination null (-8), a size below 1 (-6), a step below "
          "1 (-14), buffer null (-8), divisor 0 (-51), method or shape (-228), an empty valid "
          "result (-6).",
          row("zotiConv", "C1R C3R C4R", CONV_ARGS % "int divisor, ",
              "zot::conv::conv<$T, $CH, $CHECKS>($args)", CONV, types="8u 16s",
              checks="Pointers Size Steps Buffer Divisor Algorithm"),
          row("zotiConv", "C1R C3R C4R", CONV_ARGS % "",
              "zot::conv::conv32f<$CH, $CHECKS>($args)", CONV, types="32f",
              checks="Pointers Size Steps Buffer Algorithm"),
          row("zotiConvGetBufferSize", "", "ImageSize src1Size, ImageSize src2Size, "
              "DataTypeCode dataType, int numChannels, AlgorithmWord algType, int* pBufferSize",
              "zot::conv::conv_get_buffer_size<$CHECKS>($args)", CONV,
              checks="Pointers Size Algorithm Channels")),
]

# The two-dimensional DFT of images of any size: rows of the DFT family on the transform frame.
DFT2D = "transform/image/dft2d.h"
DFT2D_SIZE = ("ImageSize roiSize, FftFlag flag, AccuracyHint hint, int* pSpecSize, "
              "int* pSpecBufferSize, int* pBufferSize")
DFT2D_INIT = "ImageSize roiSize, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit"


GROUPS += [
    group("transform.h",
          "Two-dimensional DFT of images of any width and height: every row by the "
          "one-dimensional DFT, then every column (inverse real forms: columns first), with the "
          "spectra and the packed layout of the FFT forms (for an odd width the last column is "
          "the imaginary half of the last pair; for an odd height a real column has no final "
          "real term). Each pass scales by its own length under the flag (1 forward 1/N, 2 "
          "inverse 1/N, 4 both 1/sqrt(N), 8 none). Multi-channel forms transform each channel on "
          "its own; AC4 neither reads nor writes alpha. The specification lies at the first "
          "64-byte boundary of the caller's block (complex 27, real 28). Size queries: pointers "
          "(-8), a side below 1 (-6), then the one-dimensional queries (flag -16, a length the "
          "one-dimensional DFT refuses -6 or -15); sizes beyond 31 bits -232. Init: block (-8), a "
          "side below 1 (-6), the one-dimensional queries, sizes beyond 31 bits (-232), a missing "
          "initialisation buffer that a length needs (-8), all before the block is written. "
          "Transforms: specification (-8), its kind or a block no initialiser completed (-17), "
          "image pointers (-8), a step below 1 (-14), work buffer (-8).",
          *spectrum2d_rows("DFT", DFT2D, DFT2D_SIZE, DFT2D_INIT, "Pointers Size", "Spec Size")),
]

# Template matching: cross-correlation and squared distance through the real FFT in tiles.
CORR = "transform/corr/corr.cpp"
CORR_ARGS = ("const $S* pSrc, int srcStep, ImageSize srcRoiSize, const $S* pTpl, int tplStep, "
             "ImageSize tplRoiSize, $D* pDst, int dstStep, %sAlgorithmWord algType, zot8u* pBuffer")
CORR_CALL = ("zot::corr::match<zot::corr::Op::%s, $S, $D, $CHECKS>(pSrc, srcStep, srcRoiSize, pTpl, "
             "tplStep, tplRoiSize, pDst, dstStep, %s, algType, pBuffer)")
CORR_SIZE = "ImageSize srcRoiSize, ImageSize tplRoiSize, AlgorithmWord algType, int* pBufferSize"
# Pointers, the sizes (a template larger than the image too), the steps, the work buffer, the
# algorithm word; the FFT size query's statuses and the work buffer's size follow in the entry.
CORR_CHECKS = "Pointers Size Steps Buffer Algorithm"


def corr_rows(stem, op):
    return [row(stem, "C1RSfs", CORR_ARGS % "int scaleFactor, ", CORR_CALL % (op, "scaleFactor"),
                CORR, checks=CORR_CHECKS),
            row(stem, "C1R", CORR_ARGS % "", CORR_CALL % (op, "0"), CORR, checks=CORR_CHECKS),
            row(stem + "GetBufferSize", "", CORR_SIZE,
                "zot::corr::buffer_size<zot::corr::Op::%s, $CHECKS>($args)" % op, CORR,
                checks="Pointers Size Algorithm")]


GROUPS += [
    group("transform.h",
          "Template matching: for every placement of the template (w x h) over the image (W x H), "
          "the cross-correlation C = sum t I or the squared distance sum (t - I)^2, the image taken "
          "as 0 outside; shapes full (W + w - 1) x (H + h - 1) (bits 16-23: 0), valid "
          "(W - w + 1) x (H - h + 1) (0x10000), same W x H, the full result shifted by w / 2 "
          "columns and h / 2 rows (0x20000). Normalisation (bits 8-15): none (0); scaled (0x100), "
          "divided by sqrt(window energy x template energy); correlation coefficient (0x200, "
          "cross-correlation only), means removed first. Windows of zero energy (below 2^-23, "
          "for the coefficient below 2^-46 times the template term) give 0 (cross-correlation) "
          "or the distance times 2^23. Computed through the two-dimensional real FFT in tiles of "
          "blocks of powers of two (the block at least twice the template, once more below 128 "
          "when the result needs it), or directly for valid correlation coefficients of 8u or "
          "32f data with a result narrower than 28 columns (narrower than 65 with a template "
          "narrower than 11 or an image narrower than 45), a template below 32512 pixels and a "
          "method byte (bits 0-7: 0 automatic, 1 direct, 2 Fourier) other than 2. 8u results: "
          "the value times 2^-scaleFactor, rounded to nearest even and saturated. Checks: "
          "pointers (-8), sizes below 1 or a template larger than the image (-6), steps below 1 "
          "(-14), buffer (-8), algorithm word (-228; bits 24-31 ignored), the FFT size query's "
          "statuses, a work buffer of 2^31 bytes or more (-232). The buffer-size queries: "
          "pointer (-8), sizes (-6), algorithm word (-228), the FFT size query (the size then "
          "0), a total of 2^31 bytes or more (-232, the total modulo 2^32 written).",
          *corr_rows("zotiCrossCorrNorm", "Cc"),
          *corr_rows("zotiSqrDistanceNorm", "Sd")),
]

# The deconvolutions: by Fourier transform and by the Lucy-Richardson iteration.
DECONV_FFT = "transform/deconv/fft.cpp"
DECONV_LR = "transform/deconv/lr.cpp"

GROUPS += [
    group("transform.h",
          "Deconvolution by Fourier transform of a region blurred by a known k x k kernel (dense, "
          "one or three interleaved channels), through the complex FFT of order (order, order), "
          "N = 2^order. The initialiser drops kernel elements of magnitude at most the threshold, "
          "transforms the kernel from the plane's top-left corner and keeps the reciprocal of its "
          "spectrum, parts below the threshold zeroed, 1 where neither part exceeds it. The "
          "executor places the region at (t, t) of the plane, t = k - 1 - (k - 1) / 2, fills the "
          "margins from the edge pixels scaled by ratios of kernel block sums, divides the "
          "spectra and writes the plane's top-left W x H corner, values of magnitude at most the "
          "threshold as 0. Size query: pointer (-8), k < 1 (-6), channels (-53), k > N (-6), the "
          "FFT size query (-15 above order 28), a layout beyond 31 bits (-232). Init: pointers "
          "(-8), k < 1 (-6), a negative or NaN threshold (-5), k > N (-6), the FFT size query, "
          "-232. Executor: pointers (-8), a specification not built by the initialiser of its "
          "channel count (-17), a side below 1 or W + k - 1 or H + k - 1 above N (-6), a step "
          "below the row (-14), a step not a multiple of 4 (-108). The specification holds "
          "addresses inside the block and scratch areas: not moved or copied, one call at a time.",
          row("zotiDeconvFFTGetSize", "", "int numChannels, int kernelSize, int FFTorder, int* pSize",
              "zot::deconv::fft_get_size<$CHECKS>($args)", DECONV_FFT,
              checks="Pointers Size Channels"),
          row("zotiDeconvFFTInit", "C1R C3R", "DeconvFftSpec* pSpec, const $T* pKernel, "
              "int kernelSize, int FFTorder, $T threshold",
              "zot::deconv::fft_init<$CH, $CHECKS>($args)", DECONV_FFT,
              checks="Pointers Size Values"),
          row("zotiDeconvFFT", "C1R C3R", "const $T* pSrc, int srcStep, $T* pDst, int dstStep, "
              "ImageSize roiSize, DeconvFftSpec* pSpec",
              "zot::deconv::fft_exec<$CH, $CHECKS>($args)", DECONV_FFT,
              checks="Pointers Values Size")),
    group("transform.h",
          "Lucy-Richardson deconvolution of a region blurred by a known k x k kernel (dense, one "
          "or three interleaved channels) on the grid of (H + k - 1) x (W + k - 1) cells that "
          "holds the region at (t, t) and its margins filled as by the FFT deconvolution. Each "
          "iteration: B = the estimate U convolved with K, R = X / B where |B| > threshold else 0, "
          "Q = R convolved with K rotated by 180 degrees, U = U Q where |U| and |Q| exceed "
          "1.17549432e-15 else 0; both filters are general filters with borders in memory. The "
          "destination gets U under the region, values of magnitude at most the threshold as 0. "
          "Size query: pointer (-8), k, Wm or Hm below 1 or k above Wm or Hm (-6), channels "
          "(-53), a layout beyond 31 bits (-232). Init: pointers (-8), sizes (-6), a negative or "
          "NaN threshold (-5), -232. Executor: pointers (-8), a state not built by the "
          "initialiser of its channel count (-17), a side below 1 or W + k - 1 above Wm or "
          "H + k - 1 above Hm (-6), a step below the row (-14), a step not a multiple of 4 "
          "(-108), iterations below 1 (-5). The state "
          "holds addresses inside the block and scratch images: not moved or copied, one call at "
          "a time.",
          row("zotiDeconvLRGetSize", "", "int numChannels, int kernelSize, ImageSize maxRoi, int* pSize",
              "zot::deconv::lr_get_size<$CHECKS>($args)", DECONV_LR,
              checks="Pointers Size Channels"),
          row("zotiDeconvLRInit", "C1R C3R", "DeconvLrSpec* pSpec, const $T* pKernel, "
              "int kernelSize, ImageSize maxRoi, $T threshold",
              "zot::deconv::lr_init<$CH, $CHECKS>($args)", DECONV_LR,
              checks="Pointers Size Values"),
          row("zotiDeconvLR", "C1R C3R", "const $T* pSrc, int srcStep, $T* pDst, int dstStep, "
              "ImageSize roiSize, int numIter, DeconvLrSpec* pSpec",
              "zot::deconv::lr_exec<$CH, $CHECKS>($args)", DECONV_LR,
              checks="Pointers Values Size")),
]
