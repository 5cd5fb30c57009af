// Adaptive box and Gaussian thresholds against references that read the window over a source
// extended by the border rule (replicate or constant, or memory around the region on the sides the
// border word declares valid): box by the exact comparison s > S / A - delta with A delta the
// single-precision product; Gaussian by the single-precision rows-first orders, and against the
// weighted mean in double wherever the margin exceeds the rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

struct Geo {
    int W, H, m;
    unsigned border;
};

// The source memory: the region with r pixels of readable memory on every side, the last byte
// of that frame right before an inaccessible page.
struct Frame {
    // W and H give the region and r the margin around it. Coordinates passed to get() are relative
    // to the region, so x may run from -r to W - 1 + r, which is as far as a window of side 2r + 1
    // reaches.
    int W, H, r;
    zt::Image<zot8u> img;
    Frame(int W_, int H_, int r_) : W(W_), H(H_), r(r_), img(W_ + 2 * r_, H_ + 2 * r_) {}
    zot8u* region() { return img.row(r) + r; }
    int step() const { return img.step(); }
    zot8u get(long x, long y) const { return img.at(int(x + r), int(y + r)); }
};

// The window value at (x, y), which may lie outside the region.
long src_at(const Frame& f, long x, long y, unsigned border, zot8u value) {
    // Bits 0x10, 0x20, 0x40 and 0x80 make the memory above, below, left and right of the region
    // readable, which widens the limits by r on that side. Beyond the limits a low nibble of 6
    // gives the constant and any other value clamps to the nearest readable pixel. With border
    // 0x41, W = 5 and r = 3, x may run from -3 to 4: x = -2 is read from memory, x = 6 becomes 4.
    const bool all = (border & 0xF0) == 0xF0;
    const long lx = (all || (border & 0x40)) ? -f.r : 0, hx = (all || (border & 0x80)) ? f.W - 1 + f.r : f.W - 1;
    const long ly = (all || (border & 0x10)) ? -f.r : 0, hy = (all || (border & 0x20)) ? f.H - 1 + f.r : f.H - 1;
    if (x < lx || x > hx || y < ly || y > hy) {
        // The constant applies as soon as one coordinate is outside its limits, even when the
        // other lies on a readable side.
        if ((border & 0x0F) == 6) return value;
        x = std::min(std::max(x, lx), hx);
        y = std::min(std::max(y, ly), hy);
    }
    return f.get(x, y);
}

std::vector<zot8u> box_reference(const Frame& f, int m, float delta, zot8u hi, zot8u lo,
                                 unsigned border, zot8u value) {
    const int r = m / 2;
    const long A = long(m) * m;
    // Both sides of the rule are multiplied by A, so there is no division and the only rounding to
    // single precision is in this product. A flat area of 200 with m = 3 and delta 0.01 compares
    // 1800 with 1800 - 0.09 and gives hi. A NaN delta makes the comparison false and gives lo.
    const float P = float(A) * delta;  // A delta as one single-precision product
    std::vector<zot8u> out(size_t(f.W) * f.H);
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            int64_t S = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) S += src_at(f, x + i, y + j, border, value);
            const long double s = f.get(x, y);
            out[size_t(y) * f.W + x] = (A * s > (long double)S - (long double)P) ? hi : lo;
        }
    return out;
}

// The taps of a specification block: after the offset byte and a 32-byte header.
std::vector<float> spec_taps(const std::vector<unsigned char>& block, int m) {
    std::vector<float> t(static_cast<size_t>(m));
    // Copied with memcpy because make_spec leaves the structure misaligned, so the taps cannot be
    // read through a float pointer.
    std::memcpy(t.data(), block.data() + block[0] + 32, 4 * size_t(m));
    return t;
}

// The rows-first orders: h the horizontal pass, then the vertical one (t[0] .. t[r]).
float gauss_threshold(const Frame& f, const float* t, int m, int x, int y, float delta,
                      unsigned border, zot8u value) {
    // Returns the weighted mean minus delta in single precision. The result is compared for
    // equality of decisions, so the order of the fused operations is part of the expectation and
    // regrouping them can flip pixels near the threshold. Only t[0] to t[r] are read, t[r] being
    // the centre, since the taps are symmetric. The mask side must be at least 3: with r = 0 the
    // centre would also count as its own pair.
    const int r = m / 2;
    auto s = [&](int i, int j) { return float(src_at(f, x + i, y + j, border, value)); };
    auto h = [&](int j) -> float {
        if (r == 1) return std::fma(t[0], s(-1, j) + s(1, j), t[1] * s(0, j));
        // Radius 2 has its own order: the inner pair first, then the centre, then the outer pair.
        // The general loop below goes from the outermost pair inwards and adds the centre last.
        if (r == 2)
            return std::fma(t[0], s(-2, j) + s(2, j), std::fma(t[2], s(0, j), t[1] * (s(-1, j) + s(1, j))));
        float a = t[0] * (s(-r, j) + s(r, j));
        for (int k = 1; k < r; ++k) a = std::fma(t[k], s(k - r, j) + s(r - k, j), a);
        return std::fma(t[r], s(0, j), a);
    };
    // For radii 1 and 2 delta enters the innermost fused operation with the centre row, so it
    // shares that rounding. For larger radii it is subtracted at the end with a rounding of its
    // own.
    if (r == 1) return std::fma(t[0], h(-1) + h(1), std::fma(t[1], h(0), -delta));
    if (r == 2) return std::fma(t[1], h(-1) + h(1), std::fma(t[0], h(-2) + h(2), std::fma(t[2], h(0), -delta)));
    float b = t[0] * (h(-r) + h(r));
    for (int k = 1; k < r; ++k) b = std::fma(t[k], h(k - r) + h(r - k), b);
    return std::fma(t[r], h(0), b) - delta;
}

std::vector<unsigned char> make_spec(int m, float sigma) {
    int specSize = 0, bufSize = 0;
    EXPECT_EQ(zotiThresholdAdaptiveGaussGetBufferSize({64, 64}, {m, m}, DataType8u, 1, &specSize, &bufSize), 0);
    // The extra byte in front lets the block be built at data() + 1 and then slid down to data().
    // The 64 by 64 region is only nominal, as the tests use the block with regions of other sizes.
    std::vector<unsigned char> block(size_t(specSize) + 1);
    // An odd block address, so that the header is not at the block's start.
    EXPECT_EQ(zotiThresholdAdaptiveGaussInit({64, 64}, {m, m}, DataType8u, 1,
                                             reinterpret_cast<AdaptiveGaussSpec*>(block.data() + 1), sigma),
              0);
    // The block moves one byte after it was built: its structure is then off its 8-byte boundary.
    block.erase(block.begin());
    return block;
}

struct Outcome {
    std::vector<zot8u> got;
    bool intact;
    StatusCode st;
};

// Runs one form over a frame: out of place into a separate frame, or in place on a copy.
// The work buffer starts bufShift bytes past a 64-byte boundary and ends at the queried size.
Outcome run(Frame& f, int m, float delta, zot8u hi, zot8u lo, unsigned border, zot8u value, bool inplace,
        bool gauss, const std::vector<unsigned char>* spec, int bufShift = 0) {
    int bufSize = 0;
    // The box query also sizes the buffer for the Gaussian forms; BufferSizesAndChecks holds both
    // queries to the same formula.
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({f.W, f.H}, {m, m}, DataType8u, 1, &bufSize), 0);
    std::vector<zot8u> store(static_cast<size_t>(bufSize) + 128);
    // Rounding up to a 64-byte boundary takes at most 63 bytes and the callers shift by at most 63
    // more, which the 128 spare bytes cover.
    zot8u* const base = store.data() + (64 - uintptr_t(store.data()) % 64) % 64 + bufShift;
    struct {
        zot8u* p;
        zot8u* data() const { return p; }
    } buf{base};
    Frame d(f.W, f.H, f.r);
    // In-place runs work on a copy because the references read f after the call and need the
    // original pixels. Out of place the destination starts as 0x5A, a value the tests use neither
    // as hi nor as lo, so a pixel that was not written cannot match the reference.
    for (int y = 0; y < f.H + 2 * f.r; ++y)
        for (int x = 0; x < f.W + 2 * f.r; ++x) d.img.at(x, y) = inplace ? f.img.at(x, y) : zot8u(0x5A);
    const std::vector<zot8u> before = d.img.pixels();
    const auto* sp = spec ? reinterpret_cast<const AdaptiveGaussSpec*>(spec->data()) : nullptr;
    StatusCode st;
    if (inplace)
        st = gauss ? zotiThresholdAdaptiveGauss_8u_C1IR(d.region(), d.step(), {f.W, f.H}, delta, hi, lo,
                                                         BorderType(border), value, sp, buf.data())
                   : zotiThresholdAdaptiveBox_8u_C1IR(d.region(), d.step(), {f.W, f.H}, {m, m}, delta, hi,
                                                       lo, BorderType(border), value, buf.data());
    else
        st = gauss ? zotiThresholdAdaptiveGauss_8u_C1R(f.region(), f.step(), d.region(), d.step(), {f.W, f.H},
                                                        delta, hi, lo, BorderType(border), value, sp,
                                                        buf.data())
                   : zotiThresholdAdaptiveBox_8u_C1R(f.region(), f.step(), d.region(), d.step(), {f.W, f.H},
                                                      {m, m}, delta, hi, lo, BorderType(border), value,
                                                      buf.data());
    // Region pixels are collected row by row, in the order box_reference uses. A changed pixel in
    // the margin clears intact, which catches writes beyond the region even where the border word
    // allows reading there.
    Outcome res{{}, true, st};
    const std::vector<zot8u> after = d.img.pixels();
    const int FW = f.W + 2 * f.r;
    for (int y = 0; y < f.H + 2 * f.r; ++y)
        for (int x = 0; x < FW; ++x) {
            const bool in = x >= f.r && x < f.r + f.W && y >= f.r && y < f.r + f.H;
            if (in)
                res.got.push_back(after[size_t(y) * FW + x]);
            else if (after[size_t(y) * FW + x] != before[size_t(y) * FW + x])
                res.intact = false;
        }
    return res;
}

// Covers plain replicate (1) and constant (6), all four sides readable, one readable side at a
// time (0x11 above, 0x26 below, 0x41 left, 0x86 right) and three sides at once (0x71 all but the
// right, 0xB6 all but the left).
const unsigned kBorders[] = {1, 6, 0xF0, 0xF1, 0xF6, 0x11, 0x26, 0x41, 0x86, 0x71, 0xB6};
// The 1x1 and 5x100 entries have a mask wider than the region, and 7x7 has one exactly as large.
// Widths 31, 32 and 33 sit around a 32-pixel block.
const Geo kSizes[] = {{1, 1, 3, 0}, {5, 100, 7, 0}, {31, 9, 3, 0}, {32, 10, 5, 0}, {33, 17, 7, 0},
                      {65, 3, 3, 0}, {100, 40, 11, 0}, {47, 29, 13, 0}, {7, 7, 7, 0}, {20, 31, 9, 0}};
const float kDeltas[] = {0.0f, 0.01f, -0.01f, 3.5f, -7.25f, 254.5f, -254.0f};

TEST(ThresholdAdaptive, BoxMatchesExactRule) {
    std::mt19937 rng(2601);
    int i = 0;
    for (const Geo& g : kSizes)
        for (unsigned border : kBorders)
            for (bool inplace : {false, true}) {
                // Each size makes 22 runs and 22 % 7 = 1, so a given border and placement meets
                // the next delta at the next size; the ten sizes therefore take each such pair
                // through all seven deltas. The modulus must follow the length of kDeltas.
                const float delta = kDeltas[i++ % 7];
                Frame f(g.W, g.H, g.m / 2);
                // Narrow values, so that windows often sit near their threshold.
                for (int y = 0; y < g.H + 2 * f.r; ++y)
                    for (int x = 0; x < g.W + 2 * f.r; ++x) f.img.at(x, y) = zot8u(100 + rng() % 8);
                // The constant is drawn from 98 to 109, just around the pixels' 100 to 107, so
                // windows that reach into a constant border stay near the threshold too.
                const zot8u value = zot8u(98 + rng() % 12);
                const Outcome res = run(f, g.m, delta, 200, 7, border, value, inplace, false, nullptr);
                SCOPED_TRACE(testing::Message() << g.W << "x" << g.H << " m " << g.m << " border 0x"
                                                << std::hex << border << std::dec << " delta " << delta
                                                << (inplace ? " in place" : ""));
                ASSERT_EQ(res.st, 0);
                EXPECT_TRUE(res.intact);
                EXPECT_EQ(res.got, box_reference(f, g.m, delta, 200, 7, border, value));
            }
}

TEST(ThresholdAdaptive, GaussMatchesRowsFirstOrder) {
    std::mt19937 rng(2602);
    int i = 0;
    for (const Geo& g : kSizes) {
        const auto spec = make_spec(g.m, (i & 1) ? 0.0f : 1.3f);
        const std::vector<float> taps = spec_taps(spec, g.m);
        const float* t = taps.data();
        for (unsigned border : kBorders)
            for (bool inplace : {false, true}) {
                const float delta = kDeltas[i++ % 7];
                Frame f(g.W, g.H, g.m / 2);
                // About two thirds of the pixels are 120 and the rest are arbitrary bytes, which
                // mixes nearly flat windows with strong contrast.
                for (int y = 0; y < g.H + 2 * f.r; ++y)
                    for (int x = 0; x < g.W + 2 * f.r; ++x) f.img.at(x, y) = zot8u(rng() % 3 ? 120 : rng());
                const zot8u value = zot8u(rng());
                const Outcome res = run(f, g.m, delta, 255, 0, border, value, inplace, true, &spec);
                SCOPED_TRACE(testing::Message() << g.W << "x" << g.H << " m " << g.m << " border 0x"
                                                << std::hex << border << std::dec << " delta " << delta
                                                << (inplace ? " in place" : ""));
                ASSERT_EQ(res.st, 0);
                EXPECT_TRUE(res.intact);
                // Mismatches are counted rather than checked one by one, so a broken kernel gives
                // one failure per run instead of one per pixel.
                int bad = 0, far = 0;
                const int r = g.m / 2;
                for (int y = 0; y < g.H; ++y)
                    for (int x = 0; x < g.W; ++x) {
                        const float T = gauss_threshold(f, t, g.m, x, y, delta, border, value);
                        const zot8u want = float(f.get(x, y)) > T ? 255 : 0;
                        if (res.got[size_t(y) * g.W + x] != want) ++bad;
                        // The weighted mean in double decides where the margin is clear.
                        double mean = 0;
                        for (int b = -r; b <= r; ++b)
                            for (int a = -r; a <= r; ++a)
                                mean += double(t[a + r]) * t[b + r] * src_at(f, x + a, y + b, border, value);
                        const double margin = double(f.get(x, y)) - (mean - delta);
                        // Compares the single-precision reference, not the library's output, with
                        // the ideal mean. Together with bad == 0 it ties the output to the true
                        // weighted mean, and it keeps an error in gauss_threshold from hiding
                        // behind a kernel with the same error. Margins up to 1e-3 are left out
                        // because rounding may decide them.
                        if (std::fabs(margin) > 1e-3 && (margin > 0) != (want == 255)) ++far;
                    }
                EXPECT_EQ(bad, 0);
                EXPECT_EQ(far, 0);
            }
    }
}

// Widths and heights around the kernels' register blocks (16 and 32 pixels), every mask side the
// kernels treat apart (up to 11 for the box's 16-bit form, radii 1 to 7 and beyond for the
// Gaussian), work buffers on and off a 64-byte boundary, in and out of place.
TEST(ThresholdAdaptive, BlockEdges) {
    std::mt19937 rng(2603);
    const int widths[] = {1, 12, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 97};
    const int masks[] = {3, 5, 7, 9, 11, 13, 15, 17};
    const unsigned borders[] = {1, 6, 0xF0, 0x41};
    int i = 0;
    for (int W : widths)
        for (int m : masks) {
            // Heights run from 1 to 23 and are often smaller than the mask; W = 16 with m = 5
            // gives 117 % 23 = 2 and so H = 3.
            const int H = 1 + (W * 7 + m) % 23;
            const unsigned border = borders[i % 4];
            const bool inplace = (i & 1) != 0;
            // 13 and 64 have no common factor, so the first 64 of the 104 runs already take the
            // buffer through each offset from 0 to 63; run 5 gives 65 % 64 = 1.
            const int shift = (i * 13) % 64;
            const float delta = kDeltas[i % 7];
            ++i;
            Frame f(W, H, m / 2);
            // Three quarters of the pixels lie in 100 to 107, close to their box mean, and a
            // quarter may be any byte.
            for (int y = 0; y < H + 2 * f.r; ++y)
                for (int x = 0; x < W + 2 * f.r; ++x) f.img.at(x, y) = zot8u(rng() % 4 ? 100 + rng() % 8 : rng());
            const zot8u value = zot8u(98 + rng() % 12);
            SCOPED_TRACE(testing::Message() << W << "x" << H << " m " << m << " border 0x" << std::hex << border
                                            << std::dec << " delta " << delta << " shift " << shift
                                            << (inplace ? " in place" : ""));
            const Outcome box = run(f, m, delta, 200, 7, border, value, inplace, false, nullptr, shift);
            ASSERT_EQ(box.st, 0);
            EXPECT_TRUE(box.intact);
            EXPECT_EQ(box.got, box_reference(f, m, delta, 200, 7, border, value));

            const auto spec = make_spec(m, (i & 2) ? 0.0f : 1.7f);
            const std::vector<float> taps = spec_taps(spec, m);
            // Uses the same frame, border, delta and buffer shift as the box run. That is possible
            // because run() leaves f unchanged, even for the in-place form.
            const Outcome g = run(f, m, delta, 255, 0, border, value, inplace, true, &spec, shift);
            ASSERT_EQ(g.st, 0);
            EXPECT_TRUE(g.intact);
            int bad = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const float T = gauss_threshold(f, taps.data(), m, x, y, delta, border, value);
                    if (g.got[size_t(y) * W + x] != (float(f.get(x, y)) > T ? 255 : 0)) ++bad;
                }
            EXPECT_EQ(bad, 0);
        }
}

// Flat areas: s equals its box mean; delta 0 gives the lower value, 0.01 with a 3x3 mask makes
// c = ceil(0.09) = 1 and the upper value, -0.01 makes c = 0 and the lower value.
TEST(ThresholdAdaptive, FlatTies) {
    struct T {
        int m;
        float delta;
        zot8u want;
    } cases[] = {{3, 0.0f, 7}, {3, 0.01f, 200}, {3, -0.01f, 7}, {5, 0.0f, 7}, {13, 0.0f, 7},
                 {13, 0.01f, 200}, {11, -254.0f, 7}, {3, std::nanf(""), 7}, {1, 0.5f, 200},
                 {1, 0.0f, 7}, {1, -0.5f, 7}, {3, 300.0f, 200}, {3, -255.0f, 7}, {3, 255.0f, 200}};
    for (const T& c : cases)
        for (int W : {5, 40})
            for (bool inplace : {false, true}) {
                Frame f(W, 6, c.m / 2);
                f.img.fill(200);
                const Outcome res = run(f, c.m, c.delta, 200, 7, 1, 0, inplace, false, nullptr);
                ASSERT_EQ(res.st, 0);
                EXPECT_EQ(res.got, std::vector<zot8u>(size_t(W) * 6, c.want))
                    << "m " << c.m << " delta " << c.delta << " W " << W;
            }
}

TEST(ThresholdAdaptive, GaussSpec) {
    struct T {
        int m;
        float sigma, stored;
        std::vector<double> taps;
    } cases[] = {{3, 0.0f, 0.8f, {0.2390, 0.5220, 0.2390}},
                 {5, -1.0f, 1.1f, {0.0708, 0.2445, 0.3695, 0.2445, 0.0708}},
                 // 0.3 t + 0.8 with t = (m - 1) / 2 - 1, the single-precision constants, one rounding
                 {7, 0.0f, float(2.0 * double(0.3f) + double(0.8f)), {}},
                 {15, -3.0f, float(6.0 * double(0.3f) + double(0.8f)), {}},
                 {9, 2.5f, 2.5f, {}}};
    for (const T& c : cases) {
        // Eight consecutive start addresses cover each remainder modulo 8, whatever the alignment
        // of the vector itself.
        for (int shift = 0; shift < 8; ++shift) {
            std::vector<unsigned char> block(size_t(4 * c.m + 40 + 8), 0xEE);
            unsigned char* p = block.data() + shift;
            ASSERT_EQ(zotiThresholdAdaptiveGaussInit({10, 10}, {c.m, c.m}, DataType8u, 1,
                                                     reinterpret_cast<AdaptiveGaussSpec*>(p), c.sigma),
                      0);
            // The first byte holds the distance to the next 8-byte boundary. It ranges from 1 to 8
            // and cannot be 0, because that byte itself lies before the structure: an address with
            // remainder 3 gives 5, an aligned one gives 8. This is why the block needs 4m + 40
            // bytes, namely up to 8 before the header, 32 for the header and 4m for the taps.
            const int d = p[0];
            EXPECT_EQ((uintptr_t(p) + d) % 8, 0u);
            EXPECT_TRUE(d >= 1 && d <= 8);
            uint32_t id;
            std::memcpy(&id, p + d, 4);
            EXPECT_EQ(id, 0x4B61738Eu);
            float sigma;
            std::memcpy(&sigma, p + d + 16, 4);
            EXPECT_EQ(sigma, c.stored);
            // Only the block is written.
            for (size_t i = size_t(shift) + 4 * c.m + 40; i < block.size(); ++i) EXPECT_EQ(block[i], 0xEE);
            const float* t = reinterpret_cast<const float*>(p + d + 32);
            double sum = 0;
            for (int k = -(c.m / 2); k <= c.m / 2; ++k) sum += std::exp(-double(k) * k / (2.0 * c.stored * c.stored));
            for (int k = 0; k < c.m; ++k) {
                const double x = k - c.m / 2;
                // The expected tap is the Gaussian at the distance from the centre, divided by the
                // sum over the window. The tolerance of 2e-7 allows for single precision; the 5e-5
                // on the next check is half a unit in the fourth decimal of the listed values.
                EXPECT_NEAR(t[k], std::exp(-x * x / (2.0 * c.stored * c.stored)) / sum, 2e-7);
                if (!c.taps.empty()) EXPECT_NEAR(t[k], c.taps[size_t(k)], 5e-5);
            }
        }
    }
}

// The specification holds its taps after the header: a block moved after it was built works.
TEST(ThresholdAdaptive, MovedSpecAndMismatch) {
    auto spec = make_spec(5, 0.0f);
    std::vector<unsigned char> moved(spec.size() + 16);
    // Rounding up to 8 and adding 3 gives q the remainder 3, so d1 is 5. Alignment takes at most 7
    // bytes, and 7 + 3 + 5 less a d0 of at least 1 stays within the 16 spare bytes.
    unsigned char* q = moved.data() + (8 - uintptr_t(moved.data()) % 8) % 8 + 3;  // other remainder
    // Re-place the structure at the new block's own offset.
    const int d0 = spec[0], d1 = int(8 - uintptr_t(q) % 8);
    q[0] = zot8u(d1);
    // The old offset byte and its padding are not copied, since q[0] replaces them. Header and
    // taps move as one piece, so their distance of 32 bytes is kept.
    std::memcpy(q + d1, spec.data() + d0, spec.size() - d0);
    Frame f(40, 12, 2);
    std::mt19937 rng(7);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 44; ++x) f.img.at(x, y) = zot8u(rng());
    // Far more than needed: the formula in BufferSizesAndChecks gives 544 + 1344 = 1888 bytes for
    // a 40x12 region and a mask of 5.
    std::vector<zot8u> buf(1 << 16);
    zt::Image<zot8u> a(40, 12), b(40, 12);
    ASSERT_EQ(zotiThresholdAdaptiveGauss_8u_C1R(f.region(), f.step(), a.ptr(), a.step(), {40, 12}, 1.0f, 9, 3,
                                                BorderReplicate,
                                                0, reinterpret_cast<const AdaptiveGaussSpec*>(spec.data()),
                                                buf.data()),
              0);
    ASSERT_EQ(zotiThresholdAdaptiveGauss_8u_C1R(f.region(), f.step(), b.ptr(), b.step(), {40, 12}, 1.0f, 9, 3,
                                                BorderReplicate, 0, reinterpret_cast<const AdaptiveGaussSpec*>(q),
                                                buf.data()),
              0);
    EXPECT_EQ(a.pixels(), b.pixels());
    // Mismatches: identifier, data type, channels, even mask, null taps pointer.
    for (int field : {0, 4, 8, 12, 24}) {
        // Starts from the valid block each time, so exactly one header field is wrong per run and
        // each check is shown to refuse by itself. Fields 0, 4 and 8 get one flipped bit, 12 gets
        // an even mask side and 24 is zeroed.
        std::vector<unsigned char> bad = spec;
        unsigned char* h = bad.data() + bad[0];
        if (field == 12) {
            const int32_t even = 4;
            std::memcpy(h + 12, &even, 4);
        } else if (field == 24) {
            std::memset(h + 24, 0, 8);
        } else {
            h[field] ^= 1;
        }
        EXPECT_EQ(zotiThresholdAdaptiveGauss_8u_C1R(f.region(), f.step(), a.ptr(), a.step(), {40, 12}, 1.0f, 9,
                                                    3, BorderReplicate, 0,
                                                    reinterpret_cast<const AdaptiveGaussSpec*>(bad.data()),
                                                    buf.data()),
                  StatusSpecMismatch)
            << field;
    }
}

// Rounds a non-negative size up to a multiple of 32: 0 stays 0, 1 becomes 32 and 33 becomes 64.
long a32(long v) { return (v + 31) / 32 * 32; }

TEST(ThresholdAdaptive, BufferSizesAndChecks) {
    struct T {
        int W, H, m;
    } cases[] = {{1, 1, 1}, {5, 100, 7}, {100, 5, 7}, {7, 7, 7}, {640, 480, 3}, {33, 1000, 31}};
    for (const T& c : cases) {
        const long W = c.W, H = c.H, m = c.m, r = m / 2;
        const long B = a32(a32(W + m - 1) * m + a32(4 * W) * (m + 1) + 8 * m);
        // The first form applies when the mask exceeds the region in either direction; equality,
        // as in 7x7 with 7, takes the second. For 5x100 with m = 7, A is 11 * 106 = 1166 rounded
        // to 1184 and B is 224 + 256 + 56 = 536 rounded to 544, 1728 bytes in all. With m = 1 the
        // radius is 0, so A vanishes and 1x1 needs only B = 128.
        const long A = (m > W || m > H) ? a32((W + m - 1) * (H + m - 1))
                                        : a32((std::max(W, H) + m - 1) * 3 * r) + 2 * a32(r * W) + 2 * a32(r * H);
        int size = -1, spec = -1, size2 = -1;
        EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({c.W, c.H}, {c.m, c.m}, DataType8u, 1, &size), 0);
        EXPECT_EQ(size, A + B);
        EXPECT_EQ(zotiThresholdAdaptiveGaussGetBufferSize({c.W, c.H}, {c.m, c.m}, DataType8u, 1, &spec, &size2), 0);
        EXPECT_EQ(size2, A + B);
        EXPECT_EQ(spec, 4 * c.m + 40);
    }
    // Beyond 31 bits: 0 and -232; the executor refuses before writing.
    int size = 7;
    // A mask of 50001 squared is about 2.5e9, above the int limit of 2147483647. The size starts
    // at 7 so that the 0 must really be stored by the failing call.
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({1000, 1000}, {50001, 50001}, DataType8u, 1, &size), -232);
    EXPECT_EQ(size, 0);
    zot8u px = 33, bufb = 0;
    // The work buffer here is a single byte, so the refusal has to come before the buffer or the
    // pixel is touched.
    EXPECT_EQ(zotiThresholdAdaptiveBox_8u_C1IR(&px, 1, {1, 1}, {50001, 50001}, 0.0f, 1, 2, BorderReplicate, 0, &bufb),
              -232);
    EXPECT_EQ(px, 33);

    // The orders of the checks.
    zot8u s[4] = {}, d[4] = {}, buf[4096];
    // A row also carries the faults of later checks, so its status shows which check comes first:
    // null pointers (-8), then the region (-6), the mask (-33) and the border (-225). Masks fail
    // for being even, not square or zero. The last rows have a good mask and vary only the border
    // word.
    struct E {
        const zot8u *src;
        zot8u* dst;
        zot8u* b;
        ImageSize roi, mask;
        unsigned border;
        StatusCode want;
    } errs[] = {
        {nullptr, d, buf, {0, 0}, {4, 4}, 3, -8},  {s, nullptr, buf, {0, 0}, {4, 4}, 3, -8},
        {s, d, nullptr, {0, 0}, {4, 4}, 3, -8},    {s, d, buf, {0, 1}, {4, 4}, 3, -6},
        {s, d, buf, {1, 1}, {4, 4}, 3, -33},       {s, d, buf, {1, 1}, {3, 5}, 3, -33},
        {s, d, buf, {1, 1}, {0, 0}, 3, -33},       {s, d, buf, {1, 1}, {3, 3}, 3, -225},
        {s, d, buf, {1, 1}, {3, 3}, 0x70, -225},   {s, d, buf, {1, 1}, {3, 3}, 256, -225},
        {s, d, buf, {1, 1}, {3, 3}, 0x12, -225},
    };
    for (const E& e : errs)
        EXPECT_EQ(zotiThresholdAdaptiveBox_8u_C1R(e.src, 1, e.dst, 1, e.roi, e.mask, 0.0f, 1, 2, BorderType(e.border),
                                                  0, e.b),
                  e.want)
            << e.roi.width << " " << e.mask.width << " " << e.border;
    const auto spec = make_spec(3, 0.0f);
    const auto* sp = reinterpret_cast<const AdaptiveGaussSpec*>(spec.data());
    // The Gaussian executors follow the same order: a null specification gives -8, an empty region
    // wins over the bad border 3, and with a good region that border gives -225.
    EXPECT_EQ(zotiThresholdAdaptiveGauss_8u_C1R(s, 1, d, 1, {1, 1}, 0.0f, 1, 2, BorderReplicate, 0, nullptr, buf), -8);
    EXPECT_EQ(zotiThresholdAdaptiveGauss_8u_C1R(s, 1, d, 1, {0, 1}, 0.0f, 1, 2, BorderType(3), 0, sp, buf), -6);
    EXPECT_EQ(zotiThresholdAdaptiveGauss_8u_C1IR(d, 1, {1, 1}, 0.0f, 1, 2, BorderType(3), 0, sp, buf), -225);
    int sz;
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({1, 1}, {3, 3}, DataType8u, 1, nullptr), -8);
    // Each call down to the channel check corrects the fault reported by the one before and leaves
    // the later ones in place, which fixes the order as region, mask, data type (-12) and channels
    // (-53).
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({1, 0}, {4, 4}, DataType16u, 3, &sz), -6);
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({1, 1}, {4, 4}, DataType16u, 3, &sz), -33);
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({1, 1}, {3, 3}, DataType16u, 3, &sz), -12);
    EXPECT_EQ(zotiThresholdAdaptiveBoxGetBufferSize({1, 1}, {3, 3}, DataType8u, 3, &sz), -53);
    // The two outputs are nulled in turn, since the Gaussian query must refuse when either is
    // missing.
    EXPECT_EQ(zotiThresholdAdaptiveGaussGetBufferSize({1, 1}, {3, 3}, DataType8u, 1, nullptr, &sz), -8);
    EXPECT_EQ(zotiThresholdAdaptiveGaussGetBufferSize({1, 1}, {3, 3}, DataType8u, 1, &sz, nullptr), -8);
    EXPECT_EQ(zotiThresholdAdaptiveGaussInit({1, 1}, {3, 3}, DataType8u, 1, nullptr, 0.0f), -8);
    EXPECT_EQ(zotiThresholdAdaptiveGaussInit({1, 1}, {2, 2}, DataType8u, 1,
                                             reinterpret_cast<AdaptiveGaussSpec*>(buf), 0.0f),
              -33);
    // C1R with the source as destination and equal steps is the in-place form (its statuses too).
    EXPECT_EQ(zotiThresholdAdaptiveBox_8u_C1R(d, 1, d, 1, {1, 1}, {3, 3}, 0.0f, 1, 2, BorderReplicate, 0, nullptr), -8);
}

}  // namespace
