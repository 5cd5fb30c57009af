// The batched row transforms of short lengths, bit for bit against the one-dimensional executors
// row by row: complex orders 1 to 6 and real (Pack) orders 1 to 7, every flag, both directions,
// any count of rows up to sixteen, rows at an odd step from a start off the floats' alignment,
// out of place and in place; the bytes between and around the rows are left as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "transform/fft/batch.h"
#include "transform/fft/fft.h"
#include "transform/fft/transpose.h"
#include "support/fpregs.h"

namespace {

using namespace zot::fft;

struct Spec {
    std::vector<zot8u> mem, work;
    FftSpec1D* sp = nullptr;
    Spec(int order, int flag, bool real) {
        int s = 0, i = 0, w = 0;
        EXPECT_EQ((real ? fft_get_size_r : fft_get_size_c)(order, flag, 0, &s, &i, &w), StatusOk);
        mem.resize(std::size_t(s) + 64);
        std::vector<zot8u> init(std::size_t(i) + 64);
        work.resize(std::size_t(w) + 64);
        EXPECT_EQ((real ? fft_init_r : fft_init_c)(&sp, order, flag, 0, mem.data(), init.data()),
                  StatusOk);
    }
    void one(bool inv, std::vector<float>& v) {
        float* p = v.data();
        auto* c = reinterpret_cast<Complex32fc*>(p);
        StatusCode st;
        if (sp->id == kIdComplex)
            st = inv ? fft_inv_c_to_c(c, c, sp, work.data()) : fft_fwd_c_to_c(c, c, sp, work.data());
        else
            st = inv ? fft_inv_pack_to_r(p, p, sp, work.data()) : fft_fwd_r_to_pack(p, p, sp, work.data());
        ASSERT_EQ(st, StatusOk);
    }
};

TEST(FftRows, EqualTheOneDimensionalTransformsRowByRow) {
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> u(-1, 1);
    for (bool real : {false, true})
        for (int order = 1; order <= (real ? 7 : 6); ++order)
            for (int flag : {1, 2, 4, 8}) {
                Spec s(order, flag, real);
                ASSERT_TRUE(rowBatchCovers(s.sp));
                const std::size_t floats = std::size_t(real ? 1 : 2) << order, rb = 4 * floats;
                for (int lanes : {1, 3, 11, 16})
                    for (bool inv : {false, true})
                        for (bool inPlace : {false, true}) {
                            const std::string what = std::string(real ? "real" : "complex") + " order " +
                                                     std::to_string(order) + " flag " + std::to_string(flag) +
                                                     " rows " + std::to_string(lanes) + (inv ? " inverse" : " forward") +
                                                     (inPlace ? " in place" : "");
                            const std::size_t sStep = rb + 9, dStep = inPlace ? sStep : rb + 22;
                            std::vector<zot8u> src(sStep * lanes + 16), dst(dStep * lanes + 16);
                            for (zot8u& b : src) b = zot8u(rng());
                            std::vector<std::vector<float>> rows(lanes, std::vector<float>(floats));
                            for (int l = 0; l < lanes; ++l) {
                                for (float& v : rows[l]) v = u(rng);
                                std::memcpy(src.data() + 1 + sStep * l, rows[l].data(), rb);
                            }
                            std::vector<zot8u>& out = inPlace ? src : dst;
                            std::vector<zot8u> want = inPlace ? src : std::vector<zot8u>(dst.size(), 0x3C);
                            if (!inPlace) dst = want;
                            const std::size_t dOff = inPlace ? 1 : 5;
                            for (int l = 0; l < lanes; ++l) {
                                s.one(inv, rows[l]);
                                std::memcpy(want.data() + dOff + dStep * l, rows[l].data(), rb);
                            }
                            const std::vector<zot8u> srcBefore = src;
                            if (inv) {
                                fftRows<true>(s.sp, lanes, src.data() + 1, sStep, out.data() + dOff, dStep);
                            } else {
                                fftRows<false>(s.sp, lanes, src.data() + 1, sStep, out.data() + dOff, dStep);
                            }
                            EXPECT_TRUE(out == want) << what;
                            if (!inPlace) {
                                EXPECT_TRUE(src == srcBefore) << what << ": source written";
                            }
                            if (testing::Test::HasFailure()) return;
                        }
            }
}

// A group of fewer rows than the batch's lanes reads no float past its rows: the gaps between
// the rows and the memory after the last one hold signalling NaNs (0x7F800001), which raise the
// invalid-operation flag as soon as any addition or product reads them, and the denormal flag
// is watched too. The rows hold floats of [-1, 1) and the transforms have at most 64 values, so
// no sum reaches 2^7 and no invalid operation, denormal operand or overflow can arise from them:
// IE (0x01), DE (0x02) and OE (0x08) must stay clear, whatever the count of rows.
TEST(FftRows, RowsPastTheCountAreNeverRead) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> u(-1, 1);
    const std::uint32_t snan = 0x7F800001u;
    for (int order = 1; order <= 6; ++order)
        for (int flag : {2, 8}) {
            Spec s(order, flag, false);
            const std::size_t floats = std::size_t(2) << order, sStep = 4 * floats + 12;
            for (int lanes : {1, 2, 5, 7, 9, 15})
                for (bool inv : {false, true}) {
                    std::vector<std::uint32_t> src((sStep * 16 + 256) / 4, snan);
                    for (int l = 0; l < lanes; ++l)
                        for (std::size_t k = 0; k < floats; ++k) {
                            const float v = u(rng);
                            std::memcpy(reinterpret_cast<char*>(src.data()) + sStep * l + 4 * k, &v, 4);
                        }
                    std::vector<float> dst(4 * floats * 16);
                    std::uint32_t flags;
                    {
                        zt::CallerMxcsr all(0x1F80);   // round to nearest, all masked, no flag
                        if (inv) fftRows<true>(s.sp, lanes, src.data(), sStep, dst.data(), 4 * floats);
                        else fftRows<false>(s.sp, lanes, src.data(), sStep, dst.data(), 4 * floats);
                        flags = zt::raw_mxcsr() & 0x3F;
                    }
                    EXPECT_EQ(flags & 0x0Bu, 0u) << "order " << order << " flag " << flag << " rows "
                                                  << lanes << (inv ? " inverse" : " forward")
                                                  << ": flags " << flags;
                }
        }
}

// Longer rows and other kinds are left to the one-dimensional executors.
// The transpose the batched rows move their values with (the portable build has its own form):
// float j of vector i, here 100 i + j (exact in float), must end as float i of vector j.
TEST(FftRows, TransposeMovesEveryFloatAcrossTheDiagonal) {
    float in[16][16], out[16][16];
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) in[i][j] = float(100 * i + j);
    __m512 r[16];
    for (int i = 0; i < 16; ++i) r[i] = _mm512_loadu_ps(in[i]);
    transpose16(r);
    for (int j = 0; j < 16; ++j) _mm512_storeu_ps(out[j], r[j]);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) EXPECT_EQ(out[j][i], float(100 * i + j)) << "row " << i << " float " << j;
}

TEST(FftRows, CoverOnlyShortLengths) {
    EXPECT_FALSE(rowBatchCovers(Spec(7, 2, false).sp));
    EXPECT_FALSE(rowBatchCovers(Spec(8, 2, true).sp));
    EXPECT_FALSE(rowBatchCovers(Spec(0, 2, true).sp));
    EXPECT_FALSE(rowBatchCovers(nullptr));
}

}  // namespace
