// The radix-4 complex FFT kernels: the unscaled transform of N = 2^p values (p from 6), a
// decimation in time over bit-reversed data built from a first pass of 2 bits and the radix-4
// and radix-8 stages of the stage plan (stagePlan in twiddle.h), over a work area
// in the split-8 layout (blocks of 8 values: their 8 real parts, then their 8 imaginary parts).
// The inverse kernels are the forward ones with every rotation conjugated; both read the same
// tables. The kernels check nothing and return nothing.
#pragma once

#include <cstdint>

#include "zotip/types.h"

namespace zot::fft {

// Natural order in and out, interleaved. The work area is the destination when it is 32-byte
// aligned and not the source, else the work buffer (8N bytes, 32-byte aligned).
template <bool Inv>
void radix4Norm(const Complex32fc* src, Complex32fc* dst, int order, const float* twiddles,
                const std::uint32_t* perm, float* work);

// Bit-reversed data in, natural order out, in place, interleaved; the work buffer (8N bytes,
// 32-byte aligned) holds the work area.
template <bool Inv>
void radix4Plain(Complex32fc* data, int order, const float* twiddles, float* work);

}  // namespace zot::fft
