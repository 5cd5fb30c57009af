// The one-dimensional power-of-two FFT of single-precision data: complex transforms of 2^0 to 2^28
// values and real transforms of 2^0 to 2^29 values whose spectra are held in the Pack or the Perm
// layout. Internal: the two-dimensional transforms, the DFT of any length, the DCT and the
// FFT-based convolution call these entries by name.
//
// Life cycle: a size query reports the bytes of the specification block, of the initialisation
// buffer (scratch for the initialiser only) and of the work buffer (each non-zero size holds 64
// bytes of slack); the initialiser builds an FftSpec1D at the first 64-byte boundary of the
// caller's block and stores its address; the executors read it and use the work buffer from its
// first 64-byte boundary. A built specification is only read: any number of threads may run
// transforms on it, each with its own work buffer and destination.
//
// Transforms: forward X[k] = s sum_n x[n] exp(-2 pi i nk/N), inverse x[n] = s sum_k X[k]
// exp(+2 pi i nk/N), natural order in and out, source and destination may be the same array.
// The flag chooses s: 1 forward 1/N (inverse 1), 2 inverse 1/N, 4 both 1/sqrt(N), 8 none; for a
// real specification N is the count of real values.
//
// Real spectra of N floats (X[N-k] = conj X[k], X[0] and X[N/2] real):
//   Pack: X[0], Re X[1], Im X[1], .., Re X[N/2-1], Im X[N/2-1], X[N/2]
//   Perm: X[0], X[N/2], Re X[1], Im X[1], .., Re X[N/2-1], Im X[N/2-1]
// For N = 1 and 2 both are X[0] (, X[1]). The inverse forms read a spectrum as Hermitian: the
// imaginary parts of X[0] and X[N/2] have no place and count as zero.
#pragma once

#include <cstdint>

#include "zotip/types.h"

namespace zot::fft {

enum : std::uint32_t { kIdComplex = 4, kIdReal = 6 };

// The specification header (144 bytes) at the first 64-byte boundary of the caller's block; its
// tables follow it in the same block, so it is never moved or copied after the initialiser.
struct FftSpec1D {
    std::uint32_t id;            // 4 complex, 6 real; stamped when the tables are complete
    std::int32_t order;          // log2 of the length (real: of the count of real values)
    std::uint32_t fwdNormalize;  // 1: forward results are multiplied by scale
    std::uint32_t invNormalize;  // 1: inverse results are multiplied by scale
    float scale;                 // 1/N or 1/sqrt(N); 0 when neither direction scales
    std::int32_t hint;           // stored, never read
    std::int32_t workBytes;      // work-buffer bytes without the slack; 0: no buffer needed
    std::int32_t reserved;
    std::uint32_t* bitRevTable;  // at S + 144 from complex order 7 (real order 8)
    float* radix4Twiddles;       // stage twiddle table (large orders: of the inner sub-transform)
    float* fwdRecombTable;       // real orders from 5
    float* invRecombTable;
    float* outerTwiddles[2];     // large orders: the half-circle table of the outer passes
    std::uint8_t pad[144 - 80];
};
static_assert(sizeof(FftSpec1D) == 144, "the header is 144 bytes");

// Size queries: order (negative or above 30: -15), the three outputs (-8), the flag (-16), order
// above 28 complex / 29 real (-15). Nothing is written on failure.
StatusCode fft_get_size_c(int order, int flag, int hint, int* pSpecSize, int* pInitSize,
                          int* pWorkSize);
StatusCode fft_get_size_r(int order, int flag, int hint, int* pSpecSize, int* pInitSize,
                          int* pWorkSize);

// Initialisers: ppSpec (-8), order (-15), pSpecMem (-8), flag (-16), a null init buffer from
// order 11 (-8); nothing is written on failure, and the id is stamped last. *ppSpec is written
// on success.
StatusCode fft_init_c(FftSpec1D** ppSpec, int order, int flag, int hint,
                      std::uint8_t* pSpecMem, std::uint8_t* pInitBuf);
StatusCode fft_init_r(FftSpec1D** ppSpec, int order, int flag, int hint,
                      std::uint8_t* pSpecMem, std::uint8_t* pInitBuf);

// Work-buffer size of a built specification: workBytes + 64, or 0. pSize or spec null (-8), a
// specification of the other kind (-17).
StatusCode fft_buf_size_c(const FftSpec1D* spec, int* pSize);
StatusCode fft_buf_size_r(const FftSpec1D* spec, int* pSize);

// Executors: spec null (-8), id (-17), src then dst null (-8), a null buffer while the
// specification needs one (-8); then the transform, and 0.
StatusCode fft_fwd_c_to_c(const Complex32fc* pSrc, Complex32fc* pDst, const FftSpec1D* spec,
                          std::uint8_t* pBuffer);
StatusCode fft_inv_c_to_c(const Complex32fc* pSrc, Complex32fc* pDst, const FftSpec1D* spec,
                          std::uint8_t* pBuffer);
StatusCode fft_fwd_r_to_pack(const float* pSrc, float* pDst, const FftSpec1D* spec,
                             std::uint8_t* pBuffer);
StatusCode fft_fwd_r_to_perm(const float* pSrc, float* pDst, const FftSpec1D* spec,
                             std::uint8_t* pBuffer);
StatusCode fft_inv_pack_to_r(const float* pSrc, float* pDst, const FftSpec1D* spec,
                             std::uint8_t* pBuffer);
StatusCode fft_inv_perm_to_r(const float* pSrc, float* pDst, const FftSpec1D* spec,
                             std::uint8_t* pBuffer);

}  // namespace zot::fft
