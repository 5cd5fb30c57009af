// The one-dimensional DFT of any length on single-precision data: the specification, its size
// query and initialiser, and the four executors (complex forward and inverse, real to the Pack
// layout and back). Nothing here is exported; the two-dimensional DFT calls these by name.
//
// Life cycle: get_size (spec, init and work bytes, each with 64 bytes of alignment slack when not
// zero), caller allocation, init (the specification lives at the first 64-byte boundary of the
// caller's block and points into it, so the block is never moved), then any number of executor
// calls with a work buffer of the reported size, used from its first 64-byte boundary.
//
// Methods by working length L (N for complex and odd real data, N/2 for even real data):
//   N <= 16 (or even real N with L <= 16)  fixed-length kernels
//   N > 16 a power of two                  nested power-of-two transform
//   L made of small factors               prime-factor plan of mixed-radix stages
//   17 <= L <= 50 otherwise                direct method (symmetric pairs)
//   51 <= L <= 0x3ffffff otherwise         chirp convolution through a nested DFT of length M
#pragma once

#include <cstddef>
#include <cstdint>

#include "zotip/types.h"

namespace zot::dft {

using C32 = Complex32fc;

enum : std::uint32_t { kIdComplex = 13, kIdReal = 15 };
constexpr int kHeaderBytes = 768;
constexpr int kMaxStages = 20;
constexpr int kMaxLength = 0x7ffffff;   // largest N that is not a power of two
constexpr int kMaxConv = 0x3ffffff;     // largest working length of the chirp convolution

// One stage of the prime-factor plan: it combines `factor` rows of `subLength` values; the rows
// of a sub-problem of this level lie `stride` elements apart in the input.
struct PrimeFactStage {
    std::uint32_t factor;
    std::uint32_t subLength;
    std::uint32_t stride;
    std::uint32_t groupCount;
    const float* factorTable;   // direct table of an odd factor of at least 15, else null
    const C32* twiddles;        // W(r,t) = exp(-2 pi i r t / (factor*subLength)) at r*subLength + t
};
static_assert(sizeof(PrimeFactStage) == 32);

struct DftSpec1D {
    std::uint32_t id;
    std::int32_t length;
    std::uint32_t fwdNormalize;
    std::uint32_t invNormalize;
    float scale;
    std::int32_t hint;
    std::int32_t workBytes;
    std::uint32_t isPowerOfTwo;
    std::uint32_t realOddPF;
    std::int32_t convLength;
    const float* directTable;
    const C32* fwdRecombTable;
    const C32* invRecombTable;
    const C32* chirp;
    const C32* kernelSpectrum;
    void* fftSpec;
    DftSpec1D* convSpec;
    std::uint32_t primeFact;
    std::int32_t lastStage;
    const std::int32_t* groupBase;
    std::uint64_t reserved;
    PrimeFactStage stages[kMaxStages];
    std::uint64_t tail;
};
static_assert(sizeof(DftSpec1D) == kHeaderBytes);
static_assert(offsetof(DftSpec1D, stages) == 120);

// Size queries and initialisers (flag: 1 forward / N, 2 inverse / N, 4 both / sqrt(N), 8 none).
StatusCode get_size(bool real, int n, int flag, int hint, int* specBytes, int* initBytes,
                    int* workBytes);
StatusCode init(bool real, int n, int flag, int hint, std::uint8_t* specBlock,
                std::uint8_t* initBuffer);

// Executors: (source, destination, specification block as given to init, work buffer).
StatusCode fwd_c(const C32* src, C32* dst, const std::uint8_t* specBlock, std::uint8_t* work);
StatusCode inv_c(const C32* src, C32* dst, const std::uint8_t* specBlock, std::uint8_t* work);
StatusCode fwd_r(const float* src, float* dst, const std::uint8_t* specBlock, std::uint8_t* work);
StatusCode inv_r(const float* src, float* dst, const std::uint8_t* specBlock, std::uint8_t* work);

// The specification inside a block (its first 64-byte boundary).
inline DftSpec1D* spec_of(std::uint8_t* block) {
    auto a = (reinterpret_cast<std::uintptr_t>(block) + 63) & ~std::uintptr_t(63);
    return reinterpret_cast<DftSpec1D*>(a);
}
inline const DftSpec1D* spec_of(const std::uint8_t* block) {
    return spec_of(const_cast<std::uint8_t*>(block));
}

// The factor list of a prime-factor plan of length n (before the canonical order), or 0 when n
// does not factor into small factors. Exposed for the tests of the method choice.
int factor(int n, int* factors);
// The canonical order of a factor list in place; returns the new count.
int canonical(int* factors, int count);

}  // namespace zot::dft
