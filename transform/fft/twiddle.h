// Twiddle tables of the power-of-two FFT. Every twiddle is copied, with a sign, from one base sine
// table of order b (entry k = sin(2 pi k / 2^b), k = 0 .. 2^b / 4): the fixed table of order 10
// (the float nearest to each sine) or a table of the transform's own order built in the
// initialisation buffer. Nothing is evaluated while a transform runs.
#pragma once

#include <cstdint>
#include <vector>

namespace zot::fft {

constexpr int kFixedBaseOrder = 10;

// The fixed base table of order 10: 257 floats sin(2 pi k / 1024), each the float nearest to the
// value, then 7 zeros; generated once on first use.
const float* fixedBaseTable();

// Builds the base table of order b (> 10) at dst: the float nearest to k step for k up to 2^b/8
// replaced by its sine, and the float nearest to (2^b/4 - k) step for the rest replaced by its
// cosine (step = 2 pi / 2^b in double). Returns the first 64-byte boundary after 2^b/4 + 1 floats.
std::uint8_t* initTabTwdBase(int order, float* dst);

// cos and sin of 2 pi t / 2^n read from a base table of order b >= n by the quadrant rule (an
// angle on a quadrant boundary belongs to the lower quadrant).
struct CosSin {
    float c, s;
};
CosSin baseCosSin(const float* base, int baseOrder, int n, std::int64_t t);

// The stage plan of the radix-4 transform of order p >= 6: the radices (4 or 8) of the stages
// after the first pass of 2 bits.
std::vector<int> stagePlan(int order);

// The stage twiddle table of order p: for the stage from span 4 to 16, rows of four values j = 0
// .. 3, cos then -sin of 2 pi m j / 16 for m = 1, 2, 3 (24 floats); for each later stage of radix
// R from span L to S = R L, L/8 groups of eight columns j, for m = 1 .. R-1 eight cos(2 pi m j /
// S) then eight -sin(2 pi m j / S). Returns the first 64-byte boundary at or after dst + 8 2^p
// bytes (2N - 8 floats are written).
std::uint8_t* initTabTwdL1(int order, const float* base, int baseOrder, float* dst);

// The recombination tables of a real transform of order n (N = 2^n, Q = N/4), entries of two
// floats with each two neighbours swapped (t = 2, 1, 4, 3, ..). Below order 19: forward entries
// t = 1 .. Q (0.5 cos(2 pi t/N) in single precision, 0.5 - 0.5 sin(2 pi t/N) in double rounded
// once), inverse entries (cos, -sin). From order 19 both tables hold 1024 fine entries W^t = (cos,
// -sin)(2 pi t/N), t = 1 .. 1024, then N/4096 coarse entries W^(1024 c) in natural order.
// Each returns the first 64-byte boundary after what it wrote.
std::uint8_t* initTabTwdRealRec(int order, const float* base, int baseOrder, float* dst);
std::uint8_t* initTabTwdCcsRec(int order, const float* base, int baseOrder, float* dst);

// Index of entry t (t >= 1) of the pair-swapped part of a recombination table.
inline std::int64_t recIndex(std::int64_t t) { return (t - 1) ^ 1; }

}  // namespace zot::fft
