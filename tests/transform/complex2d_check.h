// Runs one complex two-dimensional transform out of place and then in place on a copy of the
// interleaved source, and holds each result to the expected spectrum F (row-major H x W, already
// scaled) within `bound`. With `samePlaces` the in-place result must also equal the out-of-place
// one byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace zt {

// call(inPlace, src, srcStep, dst, dstStep) -> StatusCode; in place, src is null and dst the image.
template <class Call>
void check_complex_2d(const Image<float>& src, Image<float>& dst, int W, int H,
                      const std::vector<std::complex<double>>& F, double bound, const std::string& what,
                      bool samePlaces, Call call) {
    std::vector<float> outOfPlace;
    for (int inPlace = 0; inPlace < 2; ++inPlace) {
        Image<float> work(2 * W, H);
        work.set_pixels(src.pixels());
        Image<float>& out = inPlace ? work : dst;
        auto* ps = reinterpret_cast<const Complex32fc*>(work.ptr());
        auto* pd = reinterpret_cast<Complex32fc*>(out.ptr());
        ASSERT_EQ(call(inPlace != 0, inPlace ? nullptr : ps, work.step(), pd, out.step()), StatusOk) << what;
        double worst = 0;
        for (int u = 0; u < H; ++u)
            for (int v = 0; v < W; ++v)
                worst = std::max(worst,
                                 std::abs(std::complex<double>(out.at(2 * v, u), out.at(2 * v + 1, u)) - F[u * W + v]));
        EXPECT_LE(worst, bound) << what << " in place " << inPlace;
        EXPECT_TRUE(out.guards_intact());
        if (!samePlaces) continue;
        if (!inPlace) outOfPlace = out.pixels();
        else EXPECT_EQ(0, std::memcmp(outOfPlace.data(), out.pixels().data(), 4 * outOfPlace.size())) << what;
    }
}

}  // namespace zt
