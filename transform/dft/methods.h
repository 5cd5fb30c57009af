// The methods of the DFT of any length, unnormalised, on a built specification: fixed-length
// kernels, the prime-factor executor, the direct kernels, the even-length real recombination and
// the chirp convolution. The executors in dft.cpp choose among them.
#pragma once

#include <cstdint>

#include "transform/dft/dft.h"

namespace zot::dft {

// Complex kernels of length 1 .. 16; `scale` (when not null) multiplies the outputs.
template <bool Inv>
void small_c(int n, const C32* src, C32* dst, const float* scale);
// Real kernels of length 1 .. 16 in the Perm layout (forward writes it, inverse reads it);
// `scale` multiplies the inputs.
void small_r_fwd(int n, const float* src, float* dst, const float* scale);
void small_r_inv(int n, const float* src, float* dst, const float* scale);

// The prime-factor plan of the specification on n_plan complex values; src may equal dst.
template <bool Inv>
void pf_c(const DftSpec1D* s, const C32* src, C32* dst, std::uint8_t* work);
void pf_r_fwd(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work);
void pf_r_inv(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work);

// Direct method of odd length n (scratch: 8 bytes per value complex, 4 real).
template <bool Inv>
void dir_c(const C32* src, C32* dst, int n, const float* table, std::uint8_t* work);
#ifdef ZOT_EMULATED_AVX512
// (the portable build's forms of the direct method, the same results; direct8.cpp)
template <bool Inv>
void dir_c_pairs(const C32* src, C32* dst, int n, const float* table, std::uint8_t* work);
void dir_r_fwd_pairs(const float* src, float* dst, int n, const float* table, std::uint8_t* work);
void dir_r_inv_pairs(const float* src, float* dst, int n, const float* table, std::uint8_t* work);
// (pf_c for the plans of at least 256 values whose stages above the sub-problems run one per lane
// are all of radix 3, 4 or 5 on rows of 8k values, those stages' columns read and written whole:
// false, nothing written, for the other plans; stage_whole.cpp)
template <bool Inv>
bool pf_c_whole_rows(const DftSpec1D* s, const C32* src, C32* dst, std::uint8_t* work);
#else
// (pf_c for the plans of the AVX-512 build whose stages above the sub-problems run one per lane
// are all of radix 3, 4 or 5, two neighbouring ones of radix 3 or of radix 4, each such pair in
// one pass: false,
// nothing written, for the other plans; stage_pairs.cpp. kSubLanes: pf_c's sub-problem pass,
// forward and inverse, which it calls)
template <bool Inv>
bool pf_c_pairs(const DftSpec1D* s, const C32* src, C32* dst, std::uint8_t* work);
namespace bf {
struct CV;
}
using SubLanes = void(const DftSpec1D*, const C32*, C32*, int, bf::CV*);
extern SubLanes* const kSubLanes[2];
#endif
void dir_r_fwd(const float* src, float* dst, int n, const float* table, std::uint8_t* work);
void dir_r_inv(const float* src, float* dst, int n, const float* table, std::uint8_t* work);

// Even-length real transforms as half-length complex ones: the tables (K = (n+3)/4 entries
// each) and the two recombinations.
C32* init_fwd_recomb(int n, const C32* base, void* memory);
C32* init_inv_recomb(int n, const C32* base, void* memory);
void recomb_fwd(float* data, int h, const C32* table);
// The forward real DFT straight to the Pack layout where a fused kernel serves the whole length
// (the complex kernel and the recombination in registers); false (nothing written) elsewhere.
bool fused_r_fwd(const DftSpec1D* s, const float* src, float* dst);
void recomb_inv(const float* src, float* dst, int h, const C32* table);

// Chirp convolution.
int conv_length(int L);
StatusCode conv_size(DftSpec1D* hdr, int L, std::int64_t* spec, std::int64_t* init,
                     std::int64_t* work);
StatusCode conv_init(DftSpec1D* s, int L, const C32* base, int baseLen, std::uint8_t** cursor,
                     std::uint8_t* initCursor);
template <bool Inv>
StatusCode conv_c(const DftSpec1D* s, const C32* src, C32* dst, int L, std::uint8_t* work);
StatusCode conv_r_fwd(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work);
StatusCode conv_r_inv(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work);

}  // namespace zot::dft
