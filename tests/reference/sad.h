// The rules of the template sums and the block extrema, in wide arithmetic (int64, double) and
// nothing else; this header includes nothing from the library.
//
// The sum of absolute differences at position (x, y) of a source against a template of tw x th is
// the sum over i < tw, j < th of |S(x + i, y + j) - T(i, j)|, at every position where the template
// lies wholly inside the source: (w - tw + 1) x (h - th + 1) results. Integer forms take the exact
// sum divided by 2^sf rounded to nearest with ties to even, 0 for a factor of 32 or more, at most
// 0x7FFFFFFF. The 32f form adds each single-precision |S - T| to a single-precision sum that starts
// at 0, template rows from the top and each row from the left.
//
// Block extrema: the image is cut into blocks of bw x bh from the top left, the last column and
// row of blocks partial; block (r, c) covers columns c bw ... min(w, (c + 1) bw) - 1 and rows
// r bh ... min(h, (r + 1) bh) - 1.
#pragma once

#include <cmath>

namespace ref {

// An exact integer sum scaled by 2^-sf, rounded to nearest, ties to even; saturated.
inline long long sad_scaled(long long sum, int sf) {
    if (sf >= 32) return 0;
    long long q = sum;
    if (sf > 0) {
        const long long unit = 1LL << sf, rem = sum % unit, half = unit / 2;
        q = sum / unit;
        if (rem > half || (rem == half && (q & 1))) ++q;
    }
    return q > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : q;
}

// The 32f sum from the template's elements in order: f(i, j) gives |S - T| of template element
// (i, j) in single precision.
template <class F>
float sad_float(long long tw, long long th, F&& f) {
    float acc = 0.0f;
    for (long long j = 0; j < th; ++j)
        for (long long i = 0; i < tw; ++i) acc = acc + f(i, j);
    return acc;
}

// The blocks across n pixels in blocks of b, and the end of block k.
inline long long blocks_of(long long n, long long b) { return (n + b - 1) / b; }
inline long long block_end(long long n, long long b, long long k) { return (k + 1) * b < n ? (k + 1) * b : n; }

}  // namespace ref
