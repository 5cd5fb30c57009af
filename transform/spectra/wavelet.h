// One level of a separable two-filter wavelet transform of 32f images, forward (analysis with
// down-sampling by two) and inverse (synthesis with up-sampling by two), one or three interleaved
// channels, with their specifications laid out in the caller's block. The caller supplies the
// border the filters reach around every region.
#pragma once

#include "simd/rules.h"

struct WaveletSpec;

namespace zot::spectra {

template <int C>
StatusCode wt_fwd_init(WaveletSpec* pSpec, const f32* pTapsLow, int lenLow, int anchorLow,
                       const f32* pTapsHigh, int lenHigh, int anchorHigh);
StatusCode wt_fwd_get_size(int numChannels, int lenLow, int anchorLow, int lenHigh,
                           int anchorHigh, int* pSpecSize, int* pBufferSize);
template <int C>
StatusCode wt_fwd(const f32* pSrc, int srcStep, f32* pDstLL, int dstStepLL, f32* pDstLH,
                  int dstStepLH, f32* pDstHL, int dstStepHL, f32* pDstHH, int dstStepHH,
                  ImageSize dstRoiSize, const WaveletSpec* pSpec, f32* pBuffer);

template <int C>
StatusCode wt_inv_init(WaveletSpec* pSpec, const f32* pTapsLow, int lenLow, int anchorLow,
                       const f32* pTapsHigh, int lenHigh, int anchorHigh);
StatusCode wt_inv_get_size(int numChannels, int lenLow, int anchorLow, int lenHigh,
                           int anchorHigh, int* pSpecSize, int* pBufferSize);
template <int C>
StatusCode wt_inv(const f32* pSrcLL, int srcStepLL, const f32* pSrcLH, int srcStepLH,
                  const f32* pSrcHL, int srcStepHL, const f32* pSrcHH, int srcStepHH,
                  ImageSize srcRoiSize, f32* pDst, int dstStep, const WaveletSpec* pSpec,
                  u8* pBuffer);

}  // namespace zot::spectra
