// Image windows against the textbook formulas in double:
//   one-dimensional Bartlett w[k] = 2k / (n - 1) up to the middle, mirrored; Hamming
//   w[k] = 0.54 - 0.46 cos(2 pi k / (n - 1));
//   separable weight wy[r] wx[c]; radial weight of rho = sqrt((x / a)^2 + (y / b)^2),
//   x = a - min(c, W - 1 - c), y = b - min(r, H - 1 - r), a = W / 2, b = H / 2: Bartlett 1 - rho
//   inside the ellipse (rho < 1) and 0 outside, Hamming 0.54 + 0.46 cos(pi rho) inside and 0.08
//   outside (both continuous at rho = 1); the middle row of an odd height takes wx, the middle
//   column of an odd width wy.
// Integer results are the rounded product; the float weights carry a few single-precision
// roundings, so a product may sit within 1e-6 of its value on either side of a rounding boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double win1d(bool hamming, int n, int k) {
    if (hamming) return 0.54 - 0.46 * std::cos(2.0 * kPi * k / (n - 1));
    const int m = k <= (n - 1) / 2 ? k : n - 1 - k;
    return 2.0 * m / (n - 1);
}

double weight(bool hamming, bool sep, int W, int H, int c, int r) {
    if (sep) return win1d(hamming, W, c) * win1d(hamming, H, r);
    if (H % 2 && r == H / 2) return win1d(hamming, W, c);
    if (W % 2 && c == W / 2) return win1d(hamming, H, r);
    const double a = W / 2.0, b = H / 2.0;
    const double x = a - std::min(c, W - 1 - c), y = b - std::min(r, H - 1 - r);
    const double rho = std::sqrt((x / a) * (x / a) + (y / b) * (y / b));
    if (hamming) return rho < 1 ? 0.54 + 0.46 * std::cos(kPi * rho) : 0.08;
    return rho < 1 ? 1 - rho : 0.0;
}

struct Kind {
    bool hamming, sep;
};

// The exported functions of one pixel type, out of place and in place, by kind.
template <class T>
struct Fns;
#define ZT_WIN_FNS(T, t)                                                                                 \
    template <>                                                                                          \
    struct Fns<T> {                                                                                      \
        using R = StatusCode (*)(const T*, int, T*, int, ImageSize, zot8u*);                              \
        using IR = StatusCode (*)(T*, int, ImageSize, zot8u*);                                           \
        static R r(Kind k) {                                                                             \
            return k.hamming ? (k.sep ? zotiWinHammingSep_##t##_C1R : zotiWinHamming_##t##_C1R)          \
                             : (k.sep ? zotiWinBartlettSep_##t##_C1R : zotiWinBartlett_##t##_C1R);       \
        }                                                                                                \
        static IR ir(Kind k) {                                                                           \
            return k.hamming ? (k.sep ? zotiWinHammingSep_##t##_C1IR : zotiWinHamming_##t##_C1IR)        \
                             : (k.sep ? zotiWinBartlettSep_##t##_C1IR : zotiWinBartlett_##t##_C1IR);     \
        }                                                                                                \
    };
ZT_WIN_FNS(zot8u, 8u)
ZT_WIN_FNS(zot16u, 16u)
ZT_WIN_FNS(zot32f, 32f)
#undef ZT_WIN_FNS

const Kind kKinds[] = {{false, false}, {false, true}, {true, false}, {true, true}};

std::string name(Kind k) { return std::string(k.hamming ? "Hamming" : "Bartlett") + (k.sep ? "Sep" : ""); }

int query(ImageSize r) {
    int n = -1;
    EXPECT_EQ(zotiWinBartlettGetBufferSize(13, r, &n), StatusOk);
    return n;
}

// A buffer of exactly the reported size whose start is one byte past a 64-byte boundary, with a
// guard pattern after it.
struct Buffer {
    std::vector<zot8u> mem;
    zot8u* p;
    int size;
    explicit Buffer(ImageSize r) : size(query(r)) {
        mem.assign(size + 256, 0xA5);
        auto a = reinterpret_cast<std::uintptr_t>(mem.data());
        p = mem.data() + (65 - a % 64) % 64;  // p mod 64 = 1
    }
    bool tail_intact() const {
        for (const zot8u* q = p + size; q < mem.data() + mem.size(); ++q)
            if (*q != 0xA5) return false;
        return true;
    }
};

template <class T>
void check_against_reference(Kind k, int W, int H, std::mt19937_64& rng) {
    zt::Image<T> src(W, H), dst(W, H, 1, zt::misaligned(3));
    if constexpr (std::is_floating_point_v<T>) src.fill_random(rng, -1000.0, 1000.0);
    else src.fill_random(rng);
    Buffer buf({W, H});
    ASSERT_EQ(Fns<T>::r(k)(src.ptr(), src.step(), dst.ptr(), dst.step(), {W, H}, buf.p), StatusOk);
    EXPECT_TRUE(dst.guards_intact());
    EXPECT_TRUE(buf.tail_intact());
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const double p = double(src.at(c, r));
            const double w = weight(k.hamming, k.sep, W, H, c, r);
            const double want = p * w, got = double(dst.at(c, r));
            SCOPED_TRACE(name(k) + " " + std::to_string(W) + "x" + std::to_string(H) + " at (" +
                         std::to_string(c) + ", " + std::to_string(r) + ")");
            if constexpr (std::is_floating_point_v<T>) {
                ASSERT_NEAR(got, want, 1e-6 * std::fabs(p) + 1e-30);
            } else {
                const double lo = std::nearbyint(want - 1e-6 * p), hi = std::nearbyint(want + 1e-6 * p);
                ASSERT_TRUE(got >= lo && got <= hi) << "got " << got << " want " << want;
            }
        }
    // In place gives the pixels of the out-of-place call.
    zt::Image<T> img(W, H);
    img.set_pixels(src.pixels());
    ASSERT_EQ(Fns<T>::ir(k)(img.ptr(), img.step(), {W, H}, buf.p), StatusOk);
    EXPECT_EQ(std::memcmp(img.pixels().data(), dst.pixels().data(), sizeof(T) * W * H), 0);
    EXPECT_TRUE(img.guards_intact());
}

TEST(Window, MatchesTheTextbookWeights) {
    auto rng = zt::seeded_rng("window");
    // Rows of up to 4100 pixels: half rows past 1024 and 2048 columns.
    const ImageSize sizes[] = {{3, 3},   {4, 3},   {3, 4},    {5, 5},    {6, 4},   {7, 5},
                               {8, 8},   {17, 9},  {31, 33},  {32, 32},  {33, 18}, {40, 3},
                               {3, 40},  {129, 7}, {70, 71},  {2049, 3}, {2112, 4}, {4101, 5}};
    for (Kind k : kKinds)
        for (ImageSize s : sizes) {
            check_against_reference<zot8u>(k, s.width, s.height, rng);
            check_against_reference<zot16u>(k, s.width, s.height, rng);
            check_against_reference<zot32f>(k, s.width, s.height, rng);
        }
}

// Weights that follow from the single-precision geometry, and 8u results of a region of 200.
TEST(Window, RadialWeightsOfSmallRegions) {
    struct Case {
        bool hamming;
        int W, H;
        std::vector<int> out;  // 8u results of a region of 200, row after row
    } cases[] = {
        {false, 5, 5, {0, 0, 0, 0, 0, 0, 30, 100, 30, 0, 0, 100, 200, 100, 0, 0, 30, 100, 30, 0, 0, 0, 0, 0, 0}},
        {true, 5, 5, {16, 16, 16, 16, 16, 16, 26, 108, 26, 16, 16, 108, 200, 108, 16, 16, 26, 108, 26, 16,
                      16, 16, 16, 16, 16}},
        {false, 3, 3, {0, 0, 0, 0, 200, 0, 0, 0, 0}},
        {true, 3, 3, {16, 16, 16, 16, 200, 16, 16, 16, 16}},
        {false, 4, 3, {0, 0, 0, 0, 0, 133, 133, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        zt::Image<zot8u> img(c.W, c.H);
        img.fill(200);
        Buffer buf({c.W, c.H});
        const Kind k{c.hamming, false};
        ASSERT_EQ(Fns<zot8u>::ir(k)(img.ptr(), img.step(), {c.W, c.H}, buf.p), StatusOk);
        const auto px = img.pixels();
        EXPECT_EQ(std::vector<int>(px.begin(), px.end()), c.out) << name(k) << " " << c.W << "x" << c.H;
    }
    // 32f weights: the diagonal neighbour of a 5x5 Bartlett centre, and the Hamming corner outside
    // the ellipse, 0.54 - 0.46 C(0) with the cosine's C(0) one unit below 1, beside the end value
    // of the middle column, the float nearest 0.08.
    zt::Image<zot32f> one(5, 5);
    one.fill(1.0f);
    Buffer buf({5, 5});
    ASSERT_EQ(zotiWinBartlett_32f_C1IR(one.ptr(), one.step(), {5, 5}, buf.p), StatusOk);
    EXPECT_NEAR(one.at(1, 1), 1.0 - std::sqrt(0.72), 2e-7);
    EXPECT_EQ(one.at(2, 1), 0.5f);
    one.fill(1.0f);
    ASSERT_EQ(zotiWinHamming_32f_C1IR(one.ptr(), one.step(), {5, 5}, buf.p), StatusOk);
    EXPECT_EQ(one.at(0, 0), float(0.54f - 0.46f * std::nextafter(1.0f, 0.0f)));
    EXPECT_EQ(one.at(2, 0), 0.08f);
    EXPECT_NE(one.at(0, 0), one.at(2, 0));
    // Rows of regions without a middle column (6x4) and with one (7x5), through ones.
    struct Rows {
        bool hamming;
        int W, H, r;
        std::vector<double> w;
    } rows[] = {
        {false, 6, 4, 1, {0, 0.1666666, 0.3990748, 0.3990748, 0.1666666, 0}},
        {true, 6, 4, 1, {0.08000004, 0.1416283, 0.3965812, 0.3965812, 0.1416283, 0.08000004}},
        {true, 6, 4, 0, {0.08000004, 0.08000004, 0.08000004, 0.08000004, 0.08000004, 0.08000004}},
        {false, 7, 5, 1, {0, 0.06715268, 0.2626578, 0.5, 0.2626578, 0.06715268, 0}},
        {false, 7, 5, 2, {0, 0.3333333, 0.6666667, 1, 0.6666667, 0.3333333, 0}},
    };
    for (const Rows& c : rows) {
        zt::Image<zot32f> im(c.W, c.H);
        im.fill(1.0f);
        Buffer b({c.W, c.H});
        ASSERT_EQ(Fns<zot32f>::ir({c.hamming, false})(im.ptr(), im.step(), {c.W, c.H}, b.p), StatusOk);
        for (int x = 0; x < c.W; ++x) {
            EXPECT_NEAR(im.at(x, c.r), c.w[x], 1.5e-7) << c.W << "x" << c.H << " row " << c.r << " col " << x;
            EXPECT_EQ(im.at(x, c.r), im.at(x, c.H - 1 - c.r));
        }
    }
    // A 32f pixel outside the ellipse keeps its sign through the zero weight; a NaN stays NaN.
    zt::Image<zot32f> s(6, 4);
    s.fill(-3.0f);
    s.at(0, 1) = std::nanf("");
    ASSERT_EQ(zotiWinBartlett_32f_C1IR(s.ptr(), s.step(), {6, 4}, buf.p), StatusOk);
    EXPECT_TRUE(std::signbit(s.at(0, 0)) && s.at(0, 0) == 0.0f);
    EXPECT_TRUE(std::isnan(s.at(0, 1)));
}

TEST(Window, SeparableTiesRoundToEven) {
    // Row 2 of a 5x5 Bartlett region has wy = 1, column 1 wx = 0.5: 1, 3, 5 become 0, 2, 2.
    const int in[] = {1, 3, 5}, out[] = {0, 2, 2};
    for (int i = 0; i < 3; ++i) {
        zt::Image<zot8u> img(5, 5);
        img.at(1, 2) = zot8u(in[i]);
        Buffer buf({5, 5});
        ASSERT_EQ(zotiWinBartlettSep_8u_C1IR(img.ptr(), img.step(), {5, 5}, buf.p), StatusOk);
        EXPECT_EQ(img.at(1, 2), out[i]);
    }
}

TEST(Window, StatusesInOrderAndNothingWritten) {
    zt::Image<zot32f> src(8, 8), dst(8, 8);
    Buffer buf({8, 8});
    struct Row {
        const char* what;
        bool null_src, null_dst, null_buf;
        ImageSize size;
        int ss, ds;
        StatusCode want;
    } rows[] = {
        {"null source", true, false, false, {8, 8}, 64, 64, StatusNullPointer},
        {"null destination", false, true, false, {8, 8}, 64, 64, StatusNullPointer},
        {"null buffer before a bad size", false, false, true, {2, 8}, 64, 64, StatusNullPointer},
        {"width 2", false, false, false, {2, 8}, 64, 64, StatusBadSize},
        {"height 2 before a bad step", false, false, false, {8, 2}, 0, 64, StatusBadSize},
        {"negative width", false, false, false, {-3, 8}, 64, 64, StatusBadSize},
        {"source step 0", false, false, false, {8, 8}, 0, -1, StatusBadStep},
        {"destination step 0", false, false, false, {8, 8}, 64, 0, StatusBadStep},
        {"a step shorter than the row", false, false, false, {3, 3}, 4, 4, StatusOk},
    };
    for (Kind k : kKinds)
        for (const Row& r : rows) {
            const int ss = r.ss == 64 ? src.step() : r.ss, ds = r.ds == 64 ? dst.step() : r.ds;
            const auto before = dst.pixels();
            const StatusCode st = Fns<zot32f>::r(k)(r.null_src ? nullptr : src.ptr(), ss,
                                                    r.null_dst ? nullptr : dst.ptr(), ds, r.size,
                                                    r.null_buf ? nullptr : buf.p);
            EXPECT_EQ(st, r.want) << name(k) << ": " << r.what;
            if (r.want != StatusOk) EXPECT_EQ(dst.pixels(), before) << name(k) << ": " << r.what;
            const StatusCode sti = Fns<zot32f>::ir(k)(r.null_dst ? nullptr : dst.ptr(), ds, r.size,
                                                      r.null_buf ? nullptr : buf.p);
            if (!r.null_src) EXPECT_EQ(sti, r.want) << name(k) << " in place: " << r.what;
        }
    EXPECT_TRUE(dst.guards_intact());
}

TEST(Window, BufferSizeQueries) {
    using Q = StatusCode (*)(DataTypeCode, ImageSize, int*);
    const Q qs[] = {zotiWinBartlettGetBufferSize, zotiWinBartlettSepGetBufferSize, zotiWinHammingGetBufferSize,
                    zotiWinHammingSepGetBufferSize};
    auto pad = [](long long b) { return (b + 15) / 16 * 16; };
    for (Q q : qs) {
        for (int type : {1, 5, 13})
            for (ImageSize s : {ImageSize{3, 3}, ImageSize{640, 480}, ImageSize{5, 7}, ImageSize{1001, 3}}) {
                int n = -1;
                ASSERT_EQ(q(type, s, &n), StatusOk);
                EXPECT_EQ(n, pad(4LL * s.width) + pad(4LL * s.height) + 64);
            }
        int n = 96;
        EXPECT_EQ(q(1, {3, 3}, &n), StatusOk);
        EXPECT_EQ(n, 96);
        n = -7;
        EXPECT_EQ(q(7, {3, 3}, &n), StatusBadDataType);
        EXPECT_EQ(n, -7);
        EXPECT_EQ(q(7, {2, 3}, &n), StatusBadSize);
        EXPECT_EQ(q(7, {2, 2}, nullptr), StatusNullPointer);
        EXPECT_EQ(q(1, {0x20000000, 3}, &n), StatusSizeOverflow);
        EXPECT_EQ(n, -7);
    }
    int a = 0;
    ASSERT_EQ(zotiWinBartlettGetBufferSize(1, {640, 480}, &a), StatusOk);
    EXPECT_EQ(a, 4544);
}

// The 5x5 separable windows: Bartlett 0, 0.5, 1, 0.5, 0 and Hamming 0.08, 0.54, 1, 0.54, 0.08,
// seen through a 32f region of ones.
TEST(Window, SeparableWindowsOfFive) {
    const double bart[] = {0, 0.5, 1, 0.5, 0}, hamm[] = {0.08, 0.54, 1, 0.54, 0.08};
    for (bool h : {false, true}) {
        zt::Image<zot32f> img(5, 5);
        img.fill(1.0f);
        Buffer buf({5, 5});
        ASSERT_EQ(Fns<zot32f>::ir({h, true})(img.ptr(), img.step(), {5, 5}, buf.p), StatusOk);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const double* w = h ? hamm : bart;
                EXPECT_NEAR(img.at(c, r), w[r] * w[c], 1e-7) << c << ", " << r;
            }
    }
}

}  // namespace

namespace {

TEST(Window, OddByteSteps) {
    // 16u rows 2 W + 1 bytes apart hold the results of the same rows with a whole-element step.
    const int W = 21, H = 9, row = 2 * W, step = row + 1;
    std::vector<unsigned char> odd(std::size_t(step) * H + 8), even(std::size_t(row) * H), src(std::size_t(row) * H);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = (unsigned char)(i * 37 + 11);
    for (int y = 0; y < H; ++y) std::memcpy(odd.data() + 1 + std::size_t(y) * step, src.data() + std::size_t(y) * row, row);
    even = src;
    Buffer buf({W, H});
    for (Kind k : kKinds) {
        std::vector<unsigned char> o = odd, e = even;
        ASSERT_EQ(Fns<zot16u>::ir(k)(reinterpret_cast<zot16u*>(o.data() + 1), step, {W, H}, buf.p), StatusOk);
        ASSERT_EQ(Fns<zot16u>::ir(k)(reinterpret_cast<zot16u*>(e.data()), row, {W, H}, buf.p), StatusOk);
        for (int y = 0; y < H; ++y)
            EXPECT_EQ(std::memcmp(o.data() + 1 + std::size_t(y) * step, e.data() + std::size_t(y) * row, row), 0) << name(k);
    }
}

}  // namespace

#include "support/fpregs.h"

namespace {

// The integer forms convert in the caller's rounding mode and leave it as it was: the tie
// 3 x 0.5 = 1.5 of the 5x5 separable Bartlett window becomes 1 when rounding toward zero and 2
// rounding up.
TEST(Window, ConvertsInTheCurrentRoundingMode) {
    const std::uint32_t saved = zt::raw_mxcsr();
    const struct {
        std::uint32_t rc;
        int want;
    } modes[] = {{0x0000, 2}, {0x6000, 1}, {0x4000, 2}, {0x2000, 1}};  // nearest, zero, up, down
    for (const auto& m : modes) {
        zt::Image<zot8u> img(5, 5);
        img.at(1, 2) = 3;
        Buffer buf({5, 5});
        zt::raw_set_mxcsr((saved & ~0x6000u) | m.rc);
        const StatusCode st = zotiWinBartlettSep_8u_C1IR(img.ptr(), img.step(), {5, 5}, buf.p);
        const std::uint32_t after = zt::raw_mxcsr();
        zt::raw_set_mxcsr(saved);
        ASSERT_EQ(st, StatusOk);
        EXPECT_EQ(img.at(1, 2), m.want) << std::hex << m.rc;
        EXPECT_EQ(after & 0x6000u, m.rc);
    }
}

}  // namespace
