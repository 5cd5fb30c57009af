// Source positions: the sixteen-position steps of a perspective pair run and of a remap row hand
// out, lane by lane, the position of each pixel (a pair's row coordinate first, a map's values as
// stored, NaN payloads included), zero in the lanes past the run, and read nothing past its end
// (each run ends right before an inaccessible page).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "geometry/sample/positions.h"
#include "support/bits.h"
#include "support/image.h"

namespace {

namespace sample = zot::sample;


TEST(SamplePositions, PairRunStepsHandOutEveryPairOnce) {
    for (int n = 1; n <= 49; ++n) {
        zt::Image<double> run(2 * n, 1);
        double* pr = run.ptr();
        for (int k = 0; k < n; ++k) pr[2 * k] = 3.0 * k + 0.5, pr[2 * k + 1] = -7.0 * k - 0.25;
        pr[2 * (n - 1) + 1] = __builtin_nan("0x5");  // the last column's x, a NaN with a payload
        int seen = 0;
        sample::PairRun{pr}.each16(n, [&](long i, __mmask16 m, const sample::Pairs16& q) {
            const int live = n - int(i) < 16 ? n - int(i) : 16;
            EXPECT_EQ(unsigned(m), (1u << live) - 1) << n << " " << i;
            alignas(64) double x[16], y[16];
            _mm512_store_pd(x, q.xa), _mm512_store_pd(x + 8, q.xb);
            _mm512_store_pd(y, q.ya), _mm512_store_pd(y + 8, q.yb);
            for (int j = 0; j < 16; ++j) {
                const bool in = j < live;
                EXPECT_EQ(zt::bits_of(y[j]), in ? zt::bits_of(pr[2 * (i + j)]) : 0u) << n << " " << i + j;
                EXPECT_EQ(zt::bits_of(x[j]), in ? zt::bits_of(pr[2 * (i + j) + 1]) : 0u) << n << " " << i + j;
            }
            seen += live;
        });
        EXPECT_EQ(seen, n);
        EXPECT_TRUE(run.guards_intact());
    }
}

TEST(SamplePositions, MapRowStepsHandOutTheMapValues) {
    for (int n = 1; n <= 49; ++n) {
        zt::Image<float> xs(n, 1), ys(n, 1);
        for (int i = 0; i < n; ++i) xs.ptr()[i] = 1.5f * i - 3.0f, ys.ptr()[i] = 2.0f - 0.75f * i;
        ys.ptr()[n - 1] = -__builtin_nanf("0x7");
        const sample::MapRow<float> row{xs.ptr(), ys.ptr()};
        int seen = 0;
        row.each16(n, [&](long i, __mmask16 m, __m512 x, __m512 y) {
            const int live = n - int(i) < 16 ? n - int(i) : 16;
            EXPECT_EQ(unsigned(m), (1u << live) - 1) << n << " " << i;
            alignas(64) float xv[16], yv[16];
            _mm512_store_ps(xv, x), _mm512_store_ps(yv, y);
            for (int j = 0; j < 16; ++j) {
                const bool in = j < live;
                EXPECT_EQ(zt::bits_of(xv[j]), in ? zt::bits_of(xs.ptr()[i + j]) : 0u) << n << " " << i + j;
                EXPECT_EQ(zt::bits_of(yv[j]), in ? zt::bits_of(ys.ptr()[i + j]) : 0u) << n << " " << i + j;
            }
            seen += live;
        });
        EXPECT_EQ(seen, n);
    }
}

}  // namespace
