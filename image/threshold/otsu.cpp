// Otsu's threshold of an 8u image: the histogram of the region, then the between-class variance
// at every split in increasing order, each statistic one double-precision operation with its own
// rounding (the class mean's update and the mean difference are fused multiply-adds).
#include <cmath>
#include <cstdint>

#include "image/engine/entry_frames.h"
#include "image/threshold/threshold.h"

namespace zot::thr {

// The value that splits the region's values into the classes of largest between-class variance,
// in double precision with the bounds 2^-23 and 1 - 2^-23 on the class weights evaluated; 0 for
// an image whose values are all one. Chk: the argument checks in their order (engine::Checks, as
// the family table states them); then a step shorter than the row.
template <class Chk>
StatusCode otsu(const u8* s, int ss, ImageSize r, u8* t) {
    if (StatusCode st = Chk::run({r, 1, 1, {s, t}, {}})) return st;
    if (ss < r.width) return StatusBadStep;
    // Four interleaved partial histograms keep repeated values from serialising on one counter.
    std::uint32_t part[4][256] = {};
    for (s64 y = 0; y < r.height; ++y) {
        const u8* p = row_at(s, s64(ss), y);
        int x = 0;
        for (; x + 4 <= r.width; x += 4) {
            ++part[0][p[x]];
            ++part[1][p[x + 1]];
            ++part[2][p[x + 2]];
            ++part[3][p[x + 3]];
        }
        for (; x < r.width; ++x) ++part[0][p[x]];
    }
    double h[256], n = 0.0, sum = 0.0;
    for (int i = 0; i < 256; ++i) {
        h[i] = double(part[0][i]) + double(part[1][i]) + double(part[2][i]) + double(part[3][i]);
        n += h[i];
        sum += (i + 0.5) * h[i];
    }
    const double eps = 1.1920928955078125e-07, one_eps = 1.0 - eps;
    const double inv = 1.0 / n, mean_t = sum * inv;
    double w0 = 0.0, mu = 0.0, best = 0.0, split = 0.0;
    for (int i = 0; i < 256; ++i) {
        const double p = inv * h[i];
        w0 = w0 + p;
        const double w1 = 1.0 - w0;
        if (std::fmin(w0, w1) < eps || std::fmax(w0, w1) > one_eps) continue;
        mu = std::fma(i + 0.5, p, mu);
        const double ws = w0 + w1, mt = mean_t * w0;
        const double d = std::fma(ws, mu, -mt);
        const double dd = d * d, ww = w0 * w1;
        const double sigma = dd / ww;
        if (sigma > best) {
            split = i + 0.5;
            best = sigma;
        }
    }
    *t = u8(int(split));
    return StatusOk;
}

}  // namespace zot::thr

#include "entries/image_threshold_otsu.inc"
