// The one-dimensional orthonormal DCT of 32-bit floats, of any length N >= 1 (internal; the
// two-dimensional DCT is its caller):
//   forward (type II):  y[k] = c(k) sum_n x[n] cos(pi (2n+1) k / 2N)
//   inverse (type III): x[n] = sum_k c(k) y[k] cos(pi (2n+1) k / 2N)
// with c(0) = 1/sqrt(N), c(k) = sqrt(2)/sqrt(N). The method follows the length: straight-line
// kernels for N = 1, 2, 4, 8; a direct sum over a cosine table for the other lengths below 36;
// a real FFT of length N for powers of two from 16; a chirp convolution over a power-of-two
// complex FFT for the other lengths from 36. The record follows the 64-byte rule; tables and the
// nested FFT record live in its block.
#pragma once

#include <cstdint>

#include "transform/fft/fft.h"
#include "zotip/types.h"

namespace zot::fft {

enum : std::int32_t { kIdDctFwd = 21, kIdDctInv = 22 };

struct DctSpec1D {
    std::int32_t id;         // 21 forward, 22 inverse; 0 until the initialiser has finished
    std::int32_t length;
    std::int32_t hint;       // stored only
    std::int32_t workBytes;  // without alignment slack
    float scaleDc;           // 1/sqrt(N); 0 for the small kernels
    float scaleAc;           // sqrt(2)/sqrt(N)
    std::int32_t isSmall, isFft, isConv, convLength;
    float* cosTable;
    Complex32fc* mulTable;
    Complex32fc* splitTable;
    Complex32fc* chirpTable;
    Complex32fc* kernelSpectrum;
    FftSpec1D* fftSpec;
};
static_assert(sizeof(DctSpec1D) <= 96, "the record is cleared as 96 bytes");

// Size query (both directions report the same): N < 1 (-6) before the pointers (-8); a power of
// two of 2^28 or more, or another length above 0x1ffffff (-6); the nested FFT query's status.
StatusCode dct_fwd_get_size(int len, int hint, int* pSpecSize, int* pInitSize,
                            int* pWorkSize);
StatusCode dct_inv_get_size(int len, int hint, int* pSpecSize, int* pInitSize,
                            int* pWorkSize);

// Initialisers: N < 1 (-6), ppSpec or specMemory null (-8); the record is then cleared and
// stamped only at the end, so a later failure (a length beyond the limits, -6; a nested FFT
// status such as -8 for a missing initialisation buffer) leaves id 0.
StatusCode dct_fwd_init(DctSpec1D** ppSpec, int len, int hint, std::uint8_t* pSpecMem,
                        std::uint8_t* pInitBuf);
StatusCode dct_inv_init(DctSpec1D** ppSpec, int len, int hint, std::uint8_t* pSpecMem,
                        std::uint8_t* pInitBuf);

// Executors: record, src or dst null (-8, the record first), id (-17), a null buffer while the
// record needs one (-8). src may be dst. The buffer is moved up to its 64-byte boundary.
StatusCode dct_fwd(const float* pSrc, float* pDst, const DctSpec1D* spec,
                   std::uint8_t* pBuffer);
StatusCode dct_inv(const float* pSrc, float* pDst, const DctSpec1D* spec,
                   std::uint8_t* pBuffer);

}  // namespace zot::fft
