// The 32f running-sum box kernels: bit-exact against a scalar model of each width class, exact on
// integer data, in place equal to out of place, the selectors' routing, and reads that stay
// inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filter/box32f/box32f.h"
#include "filter/box32f_model.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using namespace zot::box32f;
namespace model = box32f_model;
using s64 = std::int64_t;

std::uint32_t bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// Whether got holds want bit for bit over W x H results (packed rows); a failure names the first
// place that differs, with the shape.
::testing::AssertionResult same_bits(const std::vector<float>& want, const std::vector<float>& got,
                                     int mw, int mh, int W, int H) {
    for (s64 i = 0; i < s64(W) * H; ++i)
        if (bits(want[std::size_t(i)]) != bits(got[std::size_t(i)]))
            return ::testing::AssertionFailure()
                   << "mw " << mw << " mh " << mh << " W " << W << " H " << H << " at " << i % W
                   << "," << i / W << ": " << want[std::size_t(i)] << " vs " << got[std::size_t(i)];
    return ::testing::AssertionSuccess();
}

// A window of (W + mw - 1) x (H + mh - 1) floats with rows `pitch` floats apart, the region
// starting ((mw - 1) / 2, (mh - 1) / 2) into it.
struct Window {
    int W, H, mw, mh, ew, eh;
    s64 pitch;
    std::vector<float> v;
    Window(int W_, int H_, int mw_, int mh_, int pad = 0)
        : W(W_), H(H_), mw(mw_), mh(mh_), ew(W_ + mw_ - 1), eh(H_ + mh_ - 1), pitch(ew + pad),
          v(std::size_t(pitch * eh), 0.0f) {}
    float* origin() { return v.data(); }
    float* region() { return v.data() + s64((mh - 1) >> 1) * pitch + ((mw - 1) >> 1); }
    int step() const { return int(pitch * 4); }
    template <class F>
    void fill(F f) {
        for (int r = 0; r < eh; ++r)
            for (int c = 0; c < ew; ++c) v[std::size_t(r * pitch + c)] = f();
    }
    std::vector<float> region_copy() {
        std::vector<float> o(s64(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) o[s64(y) * W + x] = region()[y * pitch + x];
        return o;
    }
};

// Mask widths each table entry serves (or is correct for when called directly).
std::vector<int> widths_of(int idx) {
    switch (idx) {
    case 0: return {3, 8, 17};
    case 1: return {5, 9, 13};
    case 2: return {2, 10};
    case 4: return {4, 8, 12};
    case 6: return {6, 14};
    case 16: return {16, 24, 40};
    default:
        if (idx < 16) return {idx};
        if (idx == 17) return {idx, idx + 8, idx + 16};
        return {idx - 8, idx, idx + 8, idx + 16};  // 8k + 2 .. 8k + 7 also hold for k = 1
    }
}

std::vector<int> heights_for(int mh) {
    std::vector<int> hs = {1, 2, mh - 1, mh, mh + 1, 3 * mh};
    std::vector<int> out;
    for (int h : hs)
        if (h >= 1 && std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
    return out;
}

// Direct calls of every entry of both tables, on random floats: bit for bit the scalar model.
TEST(Box32fKernels, EveryEntryMatchesTheModelBitForBit) {
    auto rng = zt::seeded_rng("Box32fKernels.Model");
    std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
    for (int idx = 0; idx < kTableSize; ++idx)
        for (int mw : widths_of(idx))
            for (int mh : {2, 3, 6})
                for (int H : heights_for(mh))
                    for (int W : {9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 40}) {
                        Window win(W, H, mw, mh, 3);
                        win.fill([&] { return d(rng); });
                        const std::vector<float> want =
                            model::filter(win.origin(), win.pitch, W, H, mw, mh, idx);
                        std::vector<float> out(s64(W) * H, -7.0f);
                        out_kernel(idx)(win.origin(), win.step(), out.data(), W * 4, {W, H}, {mw, mh});
                        std::vector<float> ring(std::size_t(std::min(mh, H)) * ((W + 7) & ~7) + 16);
                        in_kernel(idx)(win.region(), win.step(), {W, H}, {mw, mh}, ring.data());
                        const std::vector<float> in = win.region_copy();
                        ASSERT_TRUE(same_bits(want, out, mw, mh, W, H)) << "out idx " << idx;
                        ASSERT_TRUE(same_bits(want, in, mw, mh, W, H)) << "in idx " << idx;
                    }
}

// The generic kernels for every shape, including the ones only they take (narrow regions, one
// row, one-row and one-column masks), against the sliding model.
TEST(Box32fKernels, GenericKernelsMatchTheModel) {
    auto rng = zt::seeded_rng("Box32fKernels.Generic");
    std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
    for (int mw : {1, 2, 3, 4, 5, 9, 17})
        for (int mh : {1, 2, 3, 5})
            for (int H : heights_for(mh))
                for (int W : {1, 2, 3, 5, 8, 9, 20}) {
                    if (mw == 1 && mh == 1) continue;
                    Window win(W, H, mw, mh, 1);
                    win.fill([&] { return d(rng); });
                    const std::vector<float> want =
                        model::filter(win.origin(), win.pitch, W, H, mw, mh, 0);
                    std::vector<float> out(s64(W) * H);
                    generic_out(win.origin(), win.step(), out.data(), W * 4, {W, H}, {mw, mh});
                    // The exact buffer the generic kernel needs, guarded after its end.
                    const s64 need = mh == 1 ? mw : s64(std::min(mh, H)) * W;
                    std::vector<float> buf(std::size_t(need) + 8, 1234.5f);
                    generic_in(win.region(), win.step(), {W, H}, {mw, mh}, buf.data());
                    const std::vector<float> in = win.region_copy();
                    ASSERT_TRUE(same_bits(want, out, mw, mh, W, H)) << "out";
                    ASSERT_TRUE(same_bits(want, in, mw, mh, W, H)) << "in";
                    for (int g = 0; g < 8; ++g) ASSERT_EQ(1234.5f, buf[std::size_t(need) + g]);
                }
}

// Integer data whose window sums stay far below 2^24: every sum is exact, so each mean is the
// exact window sum (int64) times the path's scale, rounded once. Through the test entry, both
// forms, every mask width 1 .. 40.
TEST(Box32fEntry, ExactDataGivesTheRoundedProductOfScaleAndSum) {
    auto rng = zt::seeded_rng("Box32fEntry.Exact");
    std::uniform_int_distribution<int> d(-16, 16);
    for (int mw = 1; mw <= 40; ++mw)
        for (int mh : {1, 2, 3, 7})
            for (int H : heights_for(mh))
                for (int W = 1; W <= 17; ++W) {
                    Window win(W, H, mw, mh);  // packed rows
                    win.fill([&] { return float(d(rng)); });
                    const bool table = W > 8 && mh > 1 && H > 1 && mw > 1;
                    const float scale =
                        table ? (mw == 3   ? float(1.0 / (double(mh) * 3.0))
                                 : mw == 5 ? 0.2f / float(mh)
                                           : 1.0f / (float(mw) * float(mh)))
                              : 1.0f / (float(mw) * float(mh));
                    std::vector<float> want(s64(W) * H);
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) {
                            s64 S = 0;
                            for (int i = 0; i < mh; ++i)
                                for (int j = 0; j < mw; ++j)
                                    S += s64(win.v[std::size_t((y + i) * win.pitch + x + j)]);
                            want[s64(y) * W + x] = mw * mh == 1 ? float(S) : float(S) * scale;
                        }
                    std::vector<float> out(s64(W) * H);
                    filter_in_memory(win.region(), win.step(), out.data(), W * 4, {W, H}, {mw, mh},
                                     nullptr);
                    std::vector<float> buf(std::size_t(buffer_bytes({W, H}, {mw, mh})) / 4 + 1);
                    filter_in_memory(win.region(), win.step(), win.region(), win.step(), {W, H},
                                     {mw, mh}, buf.data() + 1);
                    const std::vector<float> in = win.region_copy();
                    ASSERT_TRUE(same_bits(want, out, mw, mh, W, H)) << "out";
                    ASSERT_TRUE(same_bits(want, in, mw, mh, W, H)) << "in";
                }
}

// On random floats the in-place form gives the out-of-place form's bits, buffer at every float
// offset mod 64 bytes and exactly as large as the size helper says (guard bytes after it stay untouched).
TEST(Box32fEntry, InPlaceEqualsOutOfPlace) {
    auto rng = zt::seeded_rng("Box32fEntry.InPlace");
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    int off = 0;
    for (int mw = 1; mw <= 40; ++mw)
        for (int mh : {1, 2, 4, 9})
            for (int H : heights_for(mh))
                for (int W : {3, 8, 9, 12, 15, 16, 17, 33}) {
                    Window win(W, H, mw, mh, 5);
                    win.fill([&] { return d(rng); });
                    std::vector<float> out(s64(W) * H);
                    filter_in_memory(win.region(), win.step(), out.data(), W * 4, {W, H}, {mw, mh},
                                     nullptr);
                    const s64 need = buffer_bytes({W, H}, {mw, mh});
                    off = (off + 20) & 60;
                    std::vector<unsigned char> buf(std::size_t(need + off + 64), 0xA5);
                    filter_in_memory(win.region(), win.step(), win.region(), win.step(), {W, H},
                                     {mw, mh}, buf.data() + off);
                    for (std::size_t g = std::size_t(off + need); g < buf.size(); ++g)
                        ASSERT_EQ(0xA5, buf[g]) << "buffer overrun mw " << mw << " W " << W;
                    const std::vector<float> in = win.region_copy();
                    ASSERT_TRUE(same_bits(out, in, mw, mh, W, H));
                }
}

// Out of place, regions whose source and destination pass 2 MiB take the 5-column kernel that
// forms its leaving row sums again (3 columns always do); the in-place form keeps them in its
// ring. Both give the same bits on random floats, tails included (width 1100 = 68 x 16 + 12).
TEST(Box32fEntry, LargeRegionsOutOfPlaceEqualInPlace) {
    auto rng = zt::seeded_rng("Box32fEntry.Large");
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    const int W = 1100, H = 260;  // 1100 x 260 x 8 bytes > 2 MiB
    for (int mw : {3, 5})
        for (int mh : {2, 3, 8}) {
            Window win(W, H, mw, mh, 3);
            win.fill([&] { return d(rng); });
            std::vector<float> out(s64(W) * H);
            filter_in_memory(win.region(), win.step(), out.data(), W * 4, {W, H}, {mw, mh}, nullptr);
            std::vector<unsigned char> buf(std::size_t(buffer_bytes({W, H}, {mw, mh})) + 64);
            filter_in_memory(win.region(), win.step(), win.region(), win.step(), {W, H}, {mw, mh},
                             buf.data());
            ASSERT_TRUE(same_bits(out, win.region_copy(), mw, mh, W, H)) << mw << "x" << mh;
        }
}

// The entry routes each shape to one kernel: its result is that kernel's, bit for bit.
TEST(Box32fEntry, SelectorsPickTheKernelOfTheShape) {
    auto rng = zt::seeded_rng("Box32fEntry.Select");
    std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
    struct Row {
        int W, H, mw, mh, idx;  // idx -1: the generic kernel
    } rows[] = {
        {9, 2, 2, 2, 2},    {8, 2, 2, 2, -1},   {100, 1, 3, 3, -1}, {20, 5, 3, 1, -1},
        {20, 5, 1, 5, -1},  {20, 5, 16, 3, 16}, {20, 5, 24, 3, 16}, {20, 5, 64, 3, 16},
        {20, 5, 8, 3, 8},   {20, 5, 9, 3, 9},   {20, 5, 17, 3, 17}, {20, 5, 25, 3, 17},
        {20, 5, 6, 3, 6},   {20, 5, 4, 3, 4},   {9, 3, 3, 3, 3},    {8, 3, 3, 3, -1},
        {20, 5, 30, 2, 22}, {20, 5, 31, 2, 23}, {20, 5, 11, 4, 11}, {20, 5, 14, 4, 14},
    };
    for (const Row& c : rows) {
        for (bool inplace : {false, true}) {
            Window win(c.W, c.H, c.mw, c.mh, 1);
            win.fill([&] { return d(rng); });
            Window copy = win;
            std::vector<float> want(s64(c.W) * c.H);
            if (!inplace) {
                if (c.idx < 0)
                    generic_out(win.origin(), win.step(), want.data(), c.W * 4, {c.W, c.H}, {c.mw, c.mh});
                else
                    out_kernel(c.idx)(win.origin(), win.step(), want.data(), c.W * 4, {c.W, c.H},
                                      {c.mw, c.mh});
            } else {
                std::vector<float> ring(std::size_t(std::min(c.mh, c.H)) * ((c.W + 7) & ~7) + 64);
                if (c.idx < 0)
                    generic_in(copy.region(), copy.step(), {c.W, c.H}, {c.mw, c.mh}, ring.data());
                else
                    in_kernel(c.idx)(copy.region(), copy.step(), {c.W, c.H}, {c.mw, c.mh}, ring.data());
                want = copy.region_copy();
            }
            std::vector<float> got(s64(c.W) * c.H);
            std::vector<unsigned char> buf(std::size_t(buffer_bytes({c.W, c.H}, {c.mw, c.mh})) + 64);
            if (inplace) {
                filter_in_memory(win.region(), win.step(), win.region(), win.step(), {c.W, c.H},
                                 {c.mw, c.mh}, buf.data() + 28);
                got = win.region_copy();
            } else {
                filter_in_memory(win.region(), win.step(), got.data(), c.W * 4, {c.W, c.H},
                                 {c.mw, c.mh}, nullptr);
            }
            for (s64 i = 0; i < s64(c.W) * c.H; ++i)
                ASSERT_EQ(bits(want[i]), bits(got[i]))
                    << c.W << "x" << c.H << " mask " << c.mw << "x" << c.mh << " in " << inplace;
        }
    }
}

// An image of float pixels laid out in bytes: row r begins r * step bytes after row 0 (any
// remainder mod 4, either sign); row a begins `mis` bytes past a 16-byte boundary (the
// allocation's alignment). Every byte that belongs to no pixel holds 0xA5.
struct ByteImage {
    int w, h;
    s64 step, org;
    std::vector<unsigned char> mem;
    ByteImage(int w_, int h_, s64 step_, int a, int mis)
        : w(w_), h(h_), step(step_), mem(std::size_t((step_ < 0 ? -step_ : step_) * h_ + 64), 0xA5) {
        const s64 top = step < 0 ? -step * (h - 1) : 0;  // offset of row 0 above the lowest row
        org = top + (((mis - top - s64(a) * step) % 16) + 16) % 16;
    }
    unsigned char* at(int c, int r) { return mem.data() + org + s64(r) * step + s64(c) * 4; }
    float* ptr(int c, int r) { return reinterpret_cast<float*>(at(c, r)); }
    float get(int c, int r) {
        float v;
        std::memcpy(&v, at(c, r), 4);
        return v;
    }
    void put(int c, int r, float v) { std::memcpy(at(c, r), &v, 4); }
    // True when every byte outside the pixels still holds 0xA5.
    bool gaps_intact() {
        std::vector<bool> pix(mem.size(), false);
        for (int r = 0; r < h; ++r)
            for (s64 b = 0; b < s64(w) * 4; ++b) pix[std::size_t(at(0, r) - mem.data() + b)] = true;
        for (std::size_t i = 0; i < mem.size(); ++i)
            if (!pix[i] && mem[i] != 0xA5) return false;
        return true;
    }
};

// Rows are whole byte steps apart whatever the step's remainder mod 4, and pointers off a 4-byte
// boundary work: on steps of 4n + 1, 4n + 2 and 4n + 3 bytes, of either sign, with bases 1 to 3
// bytes past a float boundary, both forms give the model's result on the same pixels packed into
// whole floats, for every width class, and touch no byte between rows.
TEST(Box32fEntry, OddByteStepsAndBases) {
    auto rng = zt::seeded_rng("Box32fEntry.OddSteps");
    std::uniform_real_distribution<float> d(-100.0f, 100.0f);
    int turn = 0;
    std::vector<int> mws;
    for (int mw = 1; mw <= 24; ++mw) mws.push_back(mw);
    mws.push_back(33);
    for (int mw : mws)
        for (int mh : {1, 3})
            for (int W : {5, 9, 20})
                for (int rem : {1, 2, 3})
                    for (int sign : {1, -1}) {
                        const int H = 4, ew = W + mw - 1, eh = H + mh - 1;
                        const int ax = (mw - 1) >> 1, ay = (mh - 1) >> 1;
                        const bool table = W > 8 && mh > 1 && H > 1 && mw > 1;
                        const int idx = table ? width_class(mw) : 0;
                        ++turn;
                        const int mis = 1 + turn % 3, dmis = 1 + (turn + 1) % 3;  // bytes past 4k
                        // Source steps of sign * (4 ew + rem); the destination's the other sign.
                        const s64 sstep = sign * (s64(ew) * 4 + rem);
                        const s64 dstep = -sign * (s64(W) * 4 + 1 + (rem % 3));
                        ByteImage src(ew, eh, sstep, ay, mis);  // the region's row off a float boundary
                        std::vector<float> packed(std::size_t(ew) * eh);
                        for (int r = 0; r < eh; ++r)
                            for (int c = 0; c < ew; ++c) {
                                packed[std::size_t(r) * ew + c] = d(rng);
                                src.put(c, r, packed[std::size_t(r) * ew + c]);
                            }
                        const std::vector<float> want = model::filter(packed.data(), ew, W, H, mw, mh, idx);
                        const std::string what = "mw " + std::to_string(mw) + " mh " + std::to_string(mh) +
                                                 " W " + std::to_string(W) + " step " + std::to_string(sstep);
                        // Out of place.
                        ByteImage dst(W, H, dstep, 0, dmis);
                        filter_in_memory(src.ptr(ax, ay), int(sstep), dst.ptr(0, 0), int(dstep), {W, H},
                                         {mw, mh}, nullptr);
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x)
                                ASSERT_EQ(bits(want[std::size_t(y) * W + x]), bits(dst.get(x, y)))
                                    << "out " << what << " at " << x << "," << y;
                        ASSERT_TRUE(dst.gaps_intact()) << "out " << what;
                        // In place, the buffer also off a float boundary.
                        const s64 need = buffer_bytes({W, H}, {mw, mh});
                        std::vector<unsigned char> buf(std::size_t(need + 64 + mis), 0x5A);
                        filter_in_memory(src.ptr(ax, ay), int(sstep), src.ptr(ax, ay), int(sstep), {W, H},
                                         {mw, mh}, buf.data() + mis);
                        for (std::size_t g = std::size_t(need + mis); g < buf.size(); ++g)
                            ASSERT_EQ(0x5A, buf[g]) << "buffer overrun " << what;
                        for (int r = 0; r < eh; ++r)
                            for (int c = 0; c < ew; ++c) {
                                const int y = r - ay, x = c - ax;
                                const bool in = y >= 0 && y < H && x >= 0 && x < W;
                                const float expect =
                                    in ? want[std::size_t(y) * W + x] : packed[std::size_t(r) * ew + c];
                                ASSERT_EQ(bits(expect), bits(src.get(c, r)))
                                    << "in " << what << " at " << c << "," << r;
                            }
                        ASSERT_TRUE(src.gaps_intact()) << "in " << what;
                    }
}

// A 1x1 mask copies the region bit for bit out of place (NaN payloads, negative zeros) and leaves
// it alone in place.
TEST(Box32fEntry, OneByOneMaskCopiesOrDoesNothing) {
    Window win(11, 3, 1, 1);
    const std::uint32_t pats[] = {0x7FC01234u, 0x80000000u, 0xFF800000u, 0x00000001u, 0x3F800000u};
    int k = 0;
    win.fill([&] {
        float f;
        std::memcpy(&f, &pats[k++ % 5], 4);
        return f;
    });
    std::vector<float> out(33, 0.0f);
    filter_in_memory(win.region(), win.step(), out.data(), 11 * 4, {11, 3}, {1, 1}, nullptr);
    for (int i = 0; i < 33; ++i) ASSERT_EQ(bits(win.v[i]), bits(out[i]));
    const std::vector<float> before = win.v;
    filter_in_memory(win.region(), win.step(), win.region(), win.step(), {11, 3}, {1, 1}, nullptr);
    for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(bits(before[i]), bits(win.v[i]));
}

// All ones under a 5 x 23 mask: width 5's scale 0.2f / 23 is one ulp above the float nearest
// 1/115, so the mean is 0x3F800001; the generic kernel's 1 / (5 * 23) gives 0x3F7FFFFF.
TEST(Box32fEntry, WidthFiveScale) {
    for (int W : {9, 8}) {
        Window win(W, 2, 5, 23);
        win.fill([] { return 1.0f; });
        std::vector<float> out(s64(W) * 2);
        filter_in_memory(win.region(), win.step(), out.data(), W * 4, {W, 2}, {5, 23}, nullptr);
        for (float v : out) EXPECT_EQ(W == 9 ? 0x3F800001u : 0x3F7FFFFFu, bits(v)) << W;
    }
}

// Where an infinity spreads: along eight-lane chains in the carried classes, only into the
// windows that hold it in the direct ones; NaN below once the partial row has lost it.
// The W x H output of the mw x mh mean over ones with an infinity at window row 2, column 5.
std::vector<float> spread_of_one_inf(int W, int H, int mw, int mh) {
    Window win(W, H, mw, mh);
    win.fill([] { return 1.0f; });
    win.v[std::size_t(2 * win.pitch + 5)] = INFINITY;
    std::vector<float> out(s64(W) * H);
    out_kernel(mw)(win.origin(), win.step(), out.data(), W * 4, {W, H}, {mw, mh});
    return out;
}

TEST(Box32fKernels, NonFiniteSpread) {
    {
        // Width 8, height 2.
        const int W = 24, H = 5;
        const std::vector<float> out = spread_of_one_inf(W, H, 8, 2);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float v = out[s64(y) * W + x];
                const bool hit = (x % 8) <= 5;
                if (y == 0 || !hit) EXPECT_TRUE(std::isfinite(v)) << x << "," << y;
                else if (x <= 5 && y <= 2) EXPECT_TRUE(std::isinf(v)) << x << "," << y;
                else EXPECT_TRUE(std::isnan(v)) << x << "," << y;
            }
    }
    {
        // Width 5, height 3.
        const int W = 12, H = 6;
        const std::vector<float> out = spread_of_one_inf(W, H, 5, 3);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float v = out[s64(y) * W + x];
                if (x < 1 || x > 5) EXPECT_TRUE(std::isfinite(v)) << x << "," << y;
                else if (y <= 2) EXPECT_TRUE(std::isinf(v)) << x << "," << y;
                else EXPECT_TRUE(std::isnan(v)) << x << "," << y;
            }
    }
}

// Windows whose last row ends right before an inaccessible page, for every width mod 8, at every
// byte offset mod 64, with packed and negative steps: nothing outside the window is read and
// nothing outside the region written.
TEST(Box32fKernels, ReadsOnlyTheWindow) {
    auto rng = zt::seeded_rng("Box32fKernels.Guard");
    const int reps[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    int mis = 0;
    for (int mw : reps)
        for (int W = 9; W <= 17; ++W) {
            const int mh = 3, H = 4;
            const int idx = width_class(mw);
            const int ew = W + mw - 1, eh = H + mh - 1;
            zt::Layout lay;
            lay.misalign = (mis = (mis + 4) & 63);
            lay.right_pad = (W & 1) ? 0 : 12;  // packed rows on odd widths
            lay.left_guard = (W & 1) ? 0 : 32;
            zt::Image<float> win(ew, eh, 1, lay);
            win.fill_random(rng, -10.0, 10.0);
            std::vector<float> flat = win.pixels();
            for (bool negative : {false, true}) {
                // A negative step walks the image bottom-up: window row r is image row eh-1-r.
                const float* org = negative ? win.row(eh - 1) : win.ptr();
                const int st = negative ? -win.step() : win.step();
                std::vector<float> rows(flat.size());
                for (int r = 0; r < eh; ++r)
                    std::memcpy(&rows[std::size_t(r) * ew],
                                &flat[std::size_t(negative ? eh - 1 - r : r) * ew], std::size_t(ew) * 4);
                const std::vector<float> want = model::filter(rows.data(), ew, W, H, mw, mh, idx);
                zt::Image<float> dst(W, H);
                out_kernel(idx)(org, st, negative ? dst.row(H - 1) : dst.ptr(),
                                negative ? -dst.step() : dst.step(), {W, H}, {mw, mh});
                ASSERT_TRUE(dst.guards_intact()) << mw << " " << W;
                ASSERT_TRUE(win.guards_intact()) << mw << " " << W;
                std::vector<float> got = dst.pixels();
                if (negative)
                    for (int y = 0; y < H / 2; ++y)
                        for (int x = 0; x < W; ++x)
                            std::swap(got[std::size_t(y) * W + x], got[std::size_t(H - 1 - y) * W + x]);
                for (std::size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(bits(want[i]), bits(got[i])) << mw << " " << W << " neg " << negative;
            }
            // In place over the same image, both step signs: only the region changes.
            for (bool negative : {false, true}) {
                win.set_pixels(flat);
                const int ay = (mh - 1) >> 1, ax = (mw - 1) >> 1;
                auto image_row = [&](int r) { return negative ? eh - 1 - r : r; };  // of window row r
                std::vector<float> rows(flat.size());
                for (int r = 0; r < eh; ++r)
                    std::memcpy(&rows[std::size_t(r) * ew], &flat[std::size_t(image_row(r)) * ew],
                                std::size_t(ew) * 4);
                std::vector<float> ring(std::size_t(mh) * ((W + 7) & ~7));
                in_kernel(idx)(win.row(image_row(ay)) + ax, negative ? -win.step() : win.step(), {W, H},
                               {mw, mh}, ring.data());
                ASSERT_TRUE(win.guards_intact());
                const std::vector<float> want = model::filter(rows.data(), ew, W, H, mw, mh, idx);
                for (int r = 0; r < eh; ++r)
                    for (int c = 0; c < ew; ++c) {
                        const int y = r - ay, x = c - ax;
                        const bool in = y >= 0 && y < H && x >= 0 && x < W;
                        const float expect = in ? want[std::size_t(y) * W + x] : rows[std::size_t(r) * ew + c];
                        ASSERT_EQ(bits(expect), bits(win.row(image_row(r))[c]))
                            << mw << " " << W << " " << c << "," << r << " neg " << negative;
                    }
            }
        }
}

// On integer data the bordered box filter (its border taken from memory) is an oracle: the two
// agree wherever their scales do (every width but 5 at heights where 0.2f / mh is one ulp off).
TEST(Box32fEntry, AgreesWithTheBorderedFilterOnExactData) {
    auto rng = zt::seeded_rng("Box32fEntry.Oracle");
    std::uniform_int_distribution<int> d(0, 50);
    for (int mw : {2, 3, 4, 6, 7, 8, 9, 12, 13, 16, 19, 24, 33})
        for (int mh : {2, 3, 8})
            for (int W : {9, 16, 21}) {
                const int H = 2 * mh + 1;
                Window win(W, H, mw, mh, 4);
                win.fill([&] { return float(d(rng)); });
                std::vector<float> ours(s64(W) * H), theirs(s64(W) * H);
                filter_in_memory(win.region(), win.step(), ours.data(), W * 4, {W, H}, {mw, mh}, nullptr);
                int size = 0;
                ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({W, H}, {mw, mh}, DataType32f, 1, &size));
                std::vector<zot8u> buf(std::size_t(size) + 64);
                ASSERT_EQ(StatusOk, zotiFilterBoxBorder_32f_C1R(win.region(), win.step(), theirs.data(),
                                                                W * 4, {W, H}, {mw, mh}, BorderType(0xF0),
                                                                nullptr, buf.data()));
                for (s64 i = 0; i < s64(W) * H; ++i)
                    ASSERT_EQ(bits(theirs[i]), bits(ours[i])) << mw << "x" << mh << " W " << W << " at " << i;
            }
}

}  // namespace
