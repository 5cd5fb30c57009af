/* zotIP: depth conversion and scaling.
 *
 * Convert changes the element type of every pixel with saturation, a rounding mode (0 toward zero,
 * 1 to nearest with ties to even, any other value to nearest with ties away from zero) and, in the
 * Sfs forms, a scale factor (the result is the value times 2 to the power of minus the factor).
 * ScaleC maps every pixel through v * mVal + aVal (HintPrecise: double precision, other hints:
 * single precision). Scale maps the whole range of one type onto another. BinToGray and GrayToBin
 * convert between 1-bit rows (pixel j at bit (offset + j) mod 8, least significant bit first) and
 * grey images. */
#ifndef ZOTIP_CONVERT_H
#define ZOTIP_CONVERT_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Depth conversion */
StatusCode zotiConvert_8u8s_C1RSfs(const zot8u* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* The whole range 0 to 255 fits in the wider type, so there is no rounding mode or scale factor to
   pass and the number itself is kept: 200 stays 200. To spread the pixels over the full 16-bit
   range use zotiScale_8u16u_C1R, which takes 255 to 65535. */
StatusCode zotiConvert_8u16u_C1R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u16u_C3R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u16u_C4R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
/* The parameter list is the same as in the C4R form, and the channel layout is carried by the
   function name alone. A call to the wrong one of the two therefore compiles without complaint.
   The same holds for the other C4R and AC4R pairs here. */
StatusCode zotiConvert_8u16u_AC4R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
/* The largest source value, 255, is far below 32767, so saturation cannot occur and the upper half
   of the result's range stays unused. */
StatusCode zotiConvert_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u16s_C3R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u16s_C4R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u16s_AC4R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32s_C1R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32s_C3R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32s_C4R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32s_AC4R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
/* Single precision holds integers exactly up to 2 to the 24th, so each 8-bit value survives
   unchanged. The result runs from 0.0 to 255.0, not from 0.0 to 1.0; use zotiScale_8u32f_C1R with
   vMin 0 and vMax 1 for that. */
StatusCode zotiConvert_8u32f_C1R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32f_C3R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32f_C4R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8u32f_AC4R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
/* Signed to unsigned needs clamping at the low end: -5 becomes 0, not the 251 that a plain C cast
   would give. Values from 0 to 127 pass unchanged. */
StatusCode zotiConvert_8s8u_C1Rs(const zot8s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s16u_C1Rs(const zot8s* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
/* Signed to a wider signed type loses nothing, so -128 stays -128. This is why the name lacks the
   final s that the 8s8u, 8s16u and 8s32u forms carry, where negative input has to be clamped. */
StatusCode zotiConvert_8s16s_C1R(const zot8s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
/* A wider destination does not help negative input: -1 becomes 0, whereas a C cast would wrap it
   to 4294967295. */
StatusCode zotiConvert_8s32u_C1Rs(const zot8s* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32s_C1R(const zot8s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32s_C3R(const zot8s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32s_C4R(const zot8s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32s_AC4R(const zot8s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32f_C1R(const zot8s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32f_C3R(const zot8s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32f_C4R(const zot8s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s32f_AC4R(const zot8s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_8s64f_C1R(const zot8s* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize);
/* Large values saturate and are not scaled down: 300 becomes 255, and so does 65535. An image that
   uses the full 16-bit range would come out mostly white; zotiScale_16u8u_C1R brings such data
   into 8 bits instead. */
StatusCode zotiConvert_16u8u_C1R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u8u_C3R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u8u_C4R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u8u_AC4R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* With scaleFactor 3 each value is divided by 8. 1012 gives 126.5, which becomes 126 in mode 0,
   126 in mode 1 (the even neighbour) and 127 in the other modes. A factor of 9 brings the full
   source range down to the signed 8-bit range, while with factor 0 everything above 127 ends at
   127. */
StatusCode zotiConvert_16u8s_C1RSfs(const zot16u* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* Factor 1 halves the input so that the full unsigned range fits. 65535 gives 32767.5; mode 0 cuts
   it to 32767, and the nearest modes go to 32768, which saturation brings back to 32767. */
StatusCode zotiConvert_16u16s_C1RSfs(const zot16u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_16u32u_C1R(const zot16u* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32s_C1R(const zot16u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32s_C3R(const zot16u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32s_C4R(const zot16u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32s_AC4R(const zot16u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
/* 65535 is below 2 to the 24th, so each 16-bit value has an exact single precision form and no
   rounding mode is needed. */
StatusCode zotiConvert_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32f_C3R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32f_C4R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16u32f_AC4R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
/* Both ends can clamp here: -1 becomes 0 and 300 becomes 255. Zero stays zero, unlike in
   zotiScale_16s8u_C1R, where zero lies in the middle of the source range and lands near 127.5. */
StatusCode zotiConvert_16s8u_C1R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s8u_C3R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s8u_C4R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s8u_AC4R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Rounding toward zero and away from zero are symmetric for negative values. With scaleFactor 3,
   -1012 gives -126.5, which becomes -126 in modes 0 and 1 and -127 in the others. An arithmetic
   right shift would not match mode 0, because it rounds down to -127. */
StatusCode zotiConvert_16s8s_C1RSfs(const zot16s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* The two types have the same width but not the same range: -1 becomes 0, not 65535. Code that
   wants the bit pattern kept must reinterpret the buffer and not convert it. */
StatusCode zotiConvert_16s16u_C1Rs(const zot16s* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32u_C1Rs(const zot16s* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32s_C1R(const zot16s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32s_C3R(const zot16s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32s_C4R(const zot16s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32s_AC4R(const zot16s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32f_C3R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32f_C4R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_16s32f_AC4R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
/* Factor 24 keeps the top 8 of the 32 bits. 4294967295 then lies just under 256; mode 0 gives 255,
   and the nearest modes give 256, which saturates to 255 and does not wrap to 0. */
StatusCode zotiConvert_32u8u_C1RSfs(const zot32u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32u8s_C1RSfs(const zot32u* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* With factor 16 the input 163840 gives exactly 2.5, which becomes 2 in modes 0 and 1 and 3 in the
   other modes. 98304 gives 1.5, where mode 1 agrees with the other nearest modes on 2. */
StatusCode zotiConvert_32u16u_C1RSfs(const zot32u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32u16s_C1RSfs(const zot32u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* With factor 0 the multiplier is 1, the result is already whole and roundMode has no effect;
   values above 2147483647 saturate there. Factor 1 fits the full source range at the cost of the
   lowest bit. */
StatusCode zotiConvert_32u32s_C1RSfs(const zot32u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* Single precision has 24 significant bits, so large values can lose their low bits: 16777217 lies
   between the representable 16777216 and 16777218. There is no RoundMode parameter, so the caller
   cannot choose the neighbour. */
StatusCode zotiConvert_32u32f_C1R(const zot32u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8u_C1R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8u_C3R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8u_C4R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8u_AC4R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The clamp is at -128 and 127: 200 becomes 127 and -200 becomes -128. Unlike the 32s16u and
   32s16s forms, this one takes no scale factor, so larger data has to be reduced beforehand or
   sent through zotiScaleC_32s8s_C1R. */
StatusCode zotiConvert_32s8s_C1R(const zot32s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8s_C3R(const zot32s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8s_C4R(const zot32s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiConvert_32s8s_AC4R(const zot32s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize);
/* A positive factor shrinks the value and a negative one enlarges it, as the exponent is minus the
   factor: 100 becomes 25 with factor 2 and 400 with factor -2. Negative input ends at 0 whatever
   the factor, because scaling by a power of 2 keeps the sign. */
StatusCode zotiConvert_32s16u_C1RSfs(const zot32s* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32s16s_C1RSfs(const zot32s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32s32u_C1Rs(const zot32s* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize);
/* As in the 32u32f form, not every integer survives. Values of magnitude up to 16777216 are exact;
   beyond that the gaps between neighbouring floats grow, so converting to float and back may not
   restore the input. */
StatusCode zotiConvert_32s32f_C1R(const zot32s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
/* A fractional source is where the mode shows directly: 2.5 becomes 2, 2 and 3 in modes 0, 1 and
   2, while 3.5 becomes 3, 4 and 4. Out-of-range input clamps, so 260.7 becomes 255 and -7.2
   becomes 0. */
StatusCode zotiConvert_32f8u_C1R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
/* A negative factor suits input between 0.0 and 1.0. With scaleFactor -8 each value is multiplied
   by 256: 0.5 becomes 128, and 1.0 gives 256, which saturates to 255. */
StatusCode zotiConvert_32f8u_C1RSfs(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32f8u_C3R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f8u_C4R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f8u_AC4R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
/* For negative ties the modes mirror the positive ones: -2.5 becomes -2 in modes 0 and 1 and -3 in
   the others. Mode 0 is therefore not the same as rounding down. */
StatusCode zotiConvert_32f8s_C1R(const zot32f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f8s_C1RSfs(const zot32f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32f8s_C3R(const zot32f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f8s_C4R(const zot32f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f8s_AC4R(const zot32f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16u_C1R(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16u_C1RSfs(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32f16u_C3R(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16u_C4R(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16u_AC4R(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16s_C1R(const zot32f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16s_C1RSfs(const zot32f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_32f16s_C3R(const zot32f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16s_C4R(const zot32f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
StatusCode zotiConvert_32f16s_AC4R(const zot32f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode);
/* The unsigned maximum 4294967295 has no exact single precision form; its neighbours are
   4294967040 and 4294967296. With factor 0 an input of 4294967296.0 is out of range and saturates
   to 4294967295. */
StatusCode zotiConvert_32f32u_C1RSfs(const zot32f* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* In place conversion is possible because both element types take four bytes. The one pointer has
   the destination type, so a caller whose buffer holds zot32f values must cast it, and after the
   call the same memory has to be read as zot32u. */
StatusCode zotiConvert_32f32u_C1IRSfs(zot32u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* With factor 0 an input of 2147483648.0 is one past the maximum and saturates to 2147483647.
   Factor 1 halves it to 1073741824, which fits. */
StatusCode zotiConvert_32f32s_C1RSfs(const zot32f* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
/* The conversions from double precision are offered with a scale factor and no plain form. Pass
   scaleFactor 0 for an unscaled conversion, since 2 to the power of 0 is 1; roundMode still
   matters then, as the input may have a fraction. */
StatusCode zotiConvert_64f8u_C1RSfs(const zot64f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_64f8s_C1RSfs(const zot64f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_64f16u_C1RSfs(const zot64f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);
StatusCode zotiConvert_64f16s_C1RSfs(const zot64f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode roundMode, int scaleFactor);

/* Range scaling */
StatusCode zotiScale_8u16u_C1R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
/* The ranges span 255 and 65535 steps, and 65535 / 255 is exactly 257. A linear map thus gives
   whole numbers, 0 to 0, 1 to 257 and 255 to 65535, which fits the absence of both an accuracy
   hint and a rounding mode. */
StatusCode zotiScale_8u16u_C3R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u16u_C4R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u16u_AC4R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
/* The lowest source value goes to the lowest destination value, so black becomes -32768 and not 0,
   and 255 becomes 32767. The linear step is again 257, so 128 becomes -32768 + 128 * 257 = 128.
   Use zotiConvert_8u16s_C1R where zero must stay zero. */
StatusCode zotiScale_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u16s_C3R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u16s_C4R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u16s_AC4R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
/* The linear step is 4294967295 / 255 = 16843009, again a whole number. 0 maps to -2147483648 and
   255 to 2147483647. */
StatusCode zotiScale_8u32s_C1R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u32s_C3R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u32s_C4R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiScale_8u32s_AC4R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
/* The full range of a float is no useful target, so the caller names the interval: 0 goes to vMin
   and 255 to vMax. With vMin -1 and vMax 1, pixel 51 is a fifth of the way up and becomes -0.6. */
StatusCode zotiScale_8u32f_C1R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
StatusCode zotiScale_8u32f_C3R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
StatusCode zotiScale_8u32f_C4R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
StatusCode zotiScale_8u32f_AC4R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
/* Going down, the linear step is 1/257, so most results have a fraction: 1000 gives about 3.89,
   while 32896 gives exactly 128. The signature takes an accuracy hint here but no RoundMode.
   Compare zotiConvert_16u8u_C1R, which turns 1000 into 255. */
StatusCode zotiScale_16u8u_C1R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_16u8u_C3R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_16u8u_C4R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_16u8u_AC4R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
/* The signed minimum is the black end: -32768 maps to 0 and 32767 to 255. A source value of 0
   falls near 127.5, so data that holds just non-negative values ends up in the upper half of the
   result. */
StatusCode zotiScale_16s8u_C1R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_16s8u_C3R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_16s8u_C4R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_16s8u_AC4R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_32s8u_C1R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_32s8u_C3R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_32s8u_C4R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
StatusCode zotiScale_32s8u_AC4R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint);
/* Here the interval describes the source: vMin maps to 0 and vMax to 255. With vMin -1 and vMax 1,
   the input 0.2 lies at 0.6 of the interval and gives 153. Swapping this with the 8u32f meaning,
   where the interval describes the result, is easy because the trailing parameters look the same. */
StatusCode zotiScale_32f8u_C1R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
StatusCode zotiScale_32f8u_C3R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
StatusCode zotiScale_32f8u_C4R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);
StatusCode zotiScale_32f8u_AC4R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f vMin, zot32f vMax);

/* Linear scaling with constants */
StatusCode zotiScaleC_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* The result overwrites the input in the same buffer, so a second call works on already scaled
   pixels. The product comes before the sum: with mVal 2 and aVal 10, 20 becomes 50, not 60. */
StatusCode zotiScaleC_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* With mVal 1 and aVal -128 the range 0 to 255 moves onto -128 to 127 without loss.
   zotiScaleC_8s8u_C1R with aVal 128 moves it back. */
StatusCode zotiScaleC_8u8s_C1R(const zot8u* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8u16u_C1R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* The constants for the full range are mVal 16843009 and aVal -2147483648. That mVal is odd and
   above 2 to the 24th, so single precision cannot hold it; HintPrecise is needed for exact
   results. */
StatusCode zotiScaleC_8u32s_C1R(const zot8u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8u32f_C1R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* The wide destination does not decide the accuracy; the hint does. With mVal 0.1 and a hint other
   than HintPrecise, pixel 1 gives about 0.1000000015, which the zot64f result then stores with its
   error. */
StatusCode zotiScaleC_8u64f_C1R(const zot8u* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8s_C1R(const zot8s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* Plain negation with mVal -1 and aVal 0 sends -128 to 128, outside the type. Adding aVal -1
   avoids this: -128 becomes 127 and 127 becomes -128, so the range maps onto itself. */
StatusCode zotiScaleC_8s_C1IR(zot8s* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8s8u_C1R(const zot8s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* To fill the unsigned range use mVal 257 and aVal 32896: -128 gives 0 and 127 gives 32639 + 32896
   = 65535. */
StatusCode zotiScaleC_8s16u_C1R(const zot8s* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8s16s_C1R(const zot8s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8s32s_C1R(const zot8s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8s32f_C1R(const zot8s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_8s64f_C1R(const zot8s* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* An inverted image takes mVal -1 and aVal 65535, so 0 becomes 65535 and the reverse. All values
   involved stay below 2 to the 24th, so single precision is exact for this case. */
StatusCode zotiScaleC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u8u_C1R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u8s_C1R(const zot16u* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u16s_C1R(const zot16u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u32s_C1R(const zot16u* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16u64f_C1R(const zot16u* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s8u_C1R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s8s_C1R(const zot16s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* An aVal of 32768 with mVal 1 shifts -32768 to 0 and 32767 to 65535, so negative pixels keep
   their order. zotiConvert_16s16u_C1Rs would instead flatten them all to 0. */
StatusCode zotiScaleC_16s16u_C1R(const zot16s* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s32s_C1R(const zot16s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_16s64f_C1R(const zot16s* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* Even mVal 1 with aVal 0 need not return the input unless HintPrecise is given: 16777217 does not
   fit in single precision. Double precision has 53 significant bits and holds each 32-bit integer
   exactly. */
StatusCode zotiScaleC_32s_C1R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32s_C1IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32s8u_C1R(const zot32s* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32s8s_C1R(const zot32s* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32s16u_C1R(const zot32s* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32s16s_C1R(const zot32s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* HintPrecise can matter even though the result is single precision. With mVal 1 and aVal
   -16777216, the input 16777217 gives 1 in double precision, whereas rounding the input to single
   precision first loses that 1. */
StatusCode zotiScaleC_32s32f_C1R(const zot32s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32s64f_C1R(const zot32s* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* To match a source interval as in zotiScale_32f8u_C1R, take mVal = 255 / (vMax - vMin) and aVal =
   -vMin * mVal. For -1 to 1 both are 127.5, so -1 gives 0 and 1 gives 255. */
StatusCode zotiScaleC_32f8u_C1R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f8s_C1R(const zot32f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f16u_C1R(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f16s_C1R(const zot32f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f32s_C1R(const zot32f* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_32f64f_C1R(const zot32f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
/* Both images are double precision, yet hints other than HintPrecise compute in single precision
   and keep about 7 decimal digits. Pass HintPrecise when the extra digits must survive. */
StatusCode zotiScaleC_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f_C1IR(zot64f* pSrcDst, int srcDstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f8u_C1R(const zot64f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f8s_C1R(const zot64f* pSrc, int srcStep, zot8s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f16u_C1R(const zot64f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f16s_C1R(const zot64f* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f32s_C1R(const zot64f* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);
StatusCode zotiScaleC_64f32f_C1R(const zot64f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, zot64f mVal, zot64f aVal);

/* 1-bit and grey images */
StatusCode zotiBinToGray_1u8u_C1R(const zot8u* pSrc, int srcStep, int srcBitOffset, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u value0, zot8u value1);
/* The source stays a packed zot8u row whatever the destination type. With srcBitOffset 3, pixels 0
   to 4 sit in bits 3 to 7 of the first byte and pixel 5 is bit 0 of the next. Data with the
   leftmost pixel in the top bit, as in PBM files, needs its bits reversed within each byte first. */
StatusCode zotiBinToGray_1u16u_C1R(const zot8u* pSrc, int srcStep, int srcBitOffset, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u value0, zot16u value1);
/* The two output values have the destination's element type, so the full signed contrast of -32768
   and 32767 can be passed directly. */
StatusCode zotiBinToGray_1u16s_C1R(const zot8u* pSrc, int srcStep, int srcBitOffset, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s value0, zot16s value1);
StatusCode zotiBinToGray_1u32f_C1R(const zot8u* pSrc, int srcStep, int srcBitOffset, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f value0, zot32f value1);
/* The output width in bytes depends on the offset as well as on the pixel count. Ten pixels at
   dstBitOffset 3 occupy bits 3 to 12 and touch two bytes, and fourteen pixels touch three, so size
   each row for (offset + width + 7) / 8 bytes. */
StatusCode zotiGrayToBin_8u1u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, zot8u threshold);
StatusCode zotiGrayToBin_16u1u_C1R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, zot16u threshold);
/* The threshold is signed like the pixels, so it can lie below zero. Do not reuse a constant from
   the 16u form: 40000 does not fit in zot16s. */
StatusCode zotiGrayToBin_16s1u_C1R(const zot16s* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, zot16s threshold);
/* The threshold is on the scale of the source data: for an image between 0.0 and 1.0 a middle
   threshold is 0.5, not 128. */
StatusCode zotiGrayToBin_32f1u_C1R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, int dstBitOffset, ImageSize roiSize, zot32f threshold);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
