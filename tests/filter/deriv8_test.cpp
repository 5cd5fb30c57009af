// Derivative filters from 8u to 16s (Prewitt, Roberts, Scharr, Sobel first and second, 3x3 and
// 5x5) with borders.
//
// Every result is checked bit for bit against a 2-D correlation in 64-bit integers over the full
// mask of weights (the product of the operator's row and column weights; Roberts: the pixel minus
// its upper-left or upper-right neighbour), each tap read by the border rule stated here: a
// flagged side is read from memory; replicate takes the nearest edge pixel; mirror reflects about
// the edge pixel, clamped to the opposite edge pixel unless that side is in memory; the constant
// kind gives the border value as soon as the row or the column lies outside on a side not in
// memory (corners too, even beside a side in memory); the rule is the same at every height (a 5x5
// mask over two rows, mirrored with neither row side in memory, reads row 3 as row 0). Sums of 8-bit data never exceed 16 bits here,
// so nothing saturates.
//
// Sources lie in their own mapping with an inaccessible page right before the first byte and
// right after the last; rows follow each other with no padding, margins of the mask's reach only
// on the flagged sides; each case runs with the rows placed against either page, walked
// downward or (negative step) upward. Destinations are guarded images at every byte offset of a
// 64-byte line. The work buffer has exactly the reported size and must come back untouched.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filter/deriv_border.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using Filter = StatusCode (*)(const zot8u*, int, zot16s*, int, ImageSize, MaskCode, BorderType,
                              zot8u, zot8u*);
using Query = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);

struct Op {
    const char* name;
    Filter f;
    Query q;
    bool five;       // also 5x5
    int roberts;     // 0: separable; -1: upper-left neighbour; +1: upper-right
    int wr3[3], wc3[3], wr5[5], wc5[5];  // weights over columns (row) and over rows (column)
};

// Horiz: below minus above; Vert: left minus right (Scharr and NegVert: right minus left).
const Op kOps[] = {
    {"PrewittHoriz", zotiFilterPrewittHorizBorder_8u16s_C1R, zotiFilterPrewittHorizBorderGetBufferSize,
     false, 0, {1, 1, 1}, {-1, 0, 1}, {}, {}},
    {"PrewittVert", zotiFilterPrewittVertBorder_8u16s_C1R, zotiFilterPrewittVertBorderGetBufferSize,
     false, 0, {1, 0, -1}, {1, 1, 1}, {}, {}},
    {"ScharrHoriz", zotiFilterScharrHorizMaskBorder_8u16s_C1R, zotiFilterScharrHorizMaskBorderGetBufferSize,
     false, 0, {3, 10, 3}, {-1, 0, 1}, {}, {}},
    {"ScharrVert", zotiFilterScharrVertMaskBorder_8u16s_C1R, zotiFilterScharrVertMaskBorderGetBufferSize,
     false, 0, {-1, 0, 1}, {3, 10, 3}, {}, {}},
    {"SobelHoriz", zotiFilterSobelHorizBorder_8u16s_C1R, zotiFilterSobelHorizBorderGetBufferSize, true, 0,
     {1, 2, 1}, {-1, 0, 1}, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    {"SobelVert", zotiFilterSobelVertBorder_8u16s_C1R, zotiFilterSobelVertBorderGetBufferSize, true, 0,
     {1, 0, -1}, {1, 2, 1}, {1, 2, 0, -2, -1}, {1, 4, 6, 4, 1}},
    {"SobelNegVert", zotiFilterSobelNegVertBorder_8u16s_C1R, zotiFilterSobelNegVertBorderGetBufferSize,
     true, 0, {-1, 0, 1}, {1, 2, 1}, {-1, -2, 0, 2, 1}, {1, 4, 6, 4, 1}},
    {"SobelHorizSecond", zotiFilterSobelHorizSecondBorder_8u16s_C1R,
     zotiFilterSobelHorizSecondBorderGetBufferSize, true, 0, {1, 2, 1}, {1, -2, 1}, {1, 4, 6, 4, 1},
     {1, 0, -2, 0, 1}},
    {"SobelVertSecond", zotiFilterSobelVertSecondBorder_8u16s_C1R,
     zotiFilterSobelVertSecondBorderGetBufferSize, true, 0, {1, -2, 1}, {1, 2, 1}, {1, 0, -2, 0, 1},
     {1, 4, 6, 4, 1}},
    {"RobertsDown", zotiFilterRobertsDownBorder_8u16s_C1R, zotiFilterRobertsDownBorderGetBufferSize,
     false, -1, {}, {}, {}, {}},
    {"RobertsUp", zotiFilterRobertsUpBorder_8u16s_C1R, zotiFilterRobertsUpBorderGetBufferSize, false,
     +1, {}, {}, {}, {}},
};

// --- The border rule ---------------------------------------------------------------------------

using zt::filt::kOut;
using zt::filt::map_index;

// A source in a mapping of its own: an inaccessible page before and after, rows of
// W = w + margins bytes back to back, placed against the front or the back page.
struct Source {
    int w, h, m, kind;
    unsigned flags;
    zot8u v;
    int mL, mR, mT, mB, W, H;
    bool upward;
    unsigned char* map = nullptr;
    size_t mapBytes = 0;
    unsigned char* data = nullptr;  // memory row 0

    Source(int w_, int h_, int m_, unsigned word, zot8u v_, bool atFront, bool up, std::mt19937_64& rng)
        : w(w_), h(h_), m(m_), kind(int(word & 0xF)), flags(word & 0xF0), v(v_), upward(up) {
        mL = in(0x40) ? m : 0;
        mR = in(0x80) ? m : 0;
        mT = in(0x10) ? m : 0;
        mB = in(0x20) ? m : 0;
        W = w + mL + mR;
        H = h + mT + mB;
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t bytes = size_t(W) * H;
        const size_t dataPages = (bytes + page - 1) / page;
        mapBytes = (dataPages + 2) * page;
        void* p = mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        map = static_cast<unsigned char*>(p);
        mprotect(map, page, PROT_NONE);
        mprotect(map + page * (dataPages + 1), page, PROT_NONE);
        data = atFront ? map + page : map + page * (dataPages + 1) - bytes;
        std::uniform_int_distribution<int> d(0, 255);
        for (size_t i = 0; i < bytes; ++i) data[i] = zot8u(d(rng));
    }
    ~Source() { munmap(map, mapBytes); }
    Source(const Source&) = delete;

    bool in(unsigned f) const { return (flags & f) != 0; }
    // The memory row of region row r (-mT <= r < h + mB).
    int mem_row(int r) const { return upward ? H - 1 - (r + mT) : r + mT; }
    const zot8u* ptr() const { return data + size_t(mem_row(0)) * W + mL; }
    int step() const { return upward ? -W : W; }

    int row(int r) const { return map_index(r, h, kind, in(0x10), in(0x20)); }
    long long at(int x, int r) const {
        const int rr = row(r), cc = map_index(x, w, kind, in(0x40), in(0x80));
        if (rr == kOut || cc == kOut) return v;
        return data[size_t(mem_row(rr)) * W + size_t(mL + cc)];
    }
};

long long reference(const Op& op, const Source& s, int x, int y) {
    if (op.roberts) return s.at(x, y) - s.at(x + op.roberts, y - 1);
    const int m = s.m;
    const int* wr = m == 1 ? op.wr3 : op.wr5;
    const int* wc = m == 1 ? op.wc3 : op.wc5;
    long long sum = 0;
    for (int j = 0; j <= 2 * m; ++j)
        for (int i = 0; i <= 2 * m; ++i) sum += (long long)wc[j] * wr[i] * s.at(x - m + i, y - m + j);
    return std::clamp<long long>(sum, -32768, 32767);
}

std::vector<zot8u> buffer_for(const Op& op, int w, int h, MaskCode mask) {
    int size = -1;
    EXPECT_EQ(op.q(ImageSize{w, h}, mask, DataType8u, DataType16s, 1, &size), StatusOk);
    EXPECT_EQ(size, op.roberts ? 64 : 32) << op.name;
    return std::vector<zot8u>(size_t(std::max(size, 1)), 0x5A);
}

// One call; every pixel against the reference, the guards and the buffer intact.
void run_case(const Op& op, const Source& s, int dstOffset, const std::string& what) {
    const MaskCode mask = s.m == 1 ? Mask3x3 : Mask5x5;
    std::vector<zot8u> buf = buffer_for(op, s.w, s.h, mask);
    const std::vector<zot8u> before = buf;
    zt::Image<zot16s> dst(s.w, s.h, 1, zt::misaligned(dstOffset));
    ASSERT_EQ(op.f(s.ptr(), s.step(), dst.ptr(), dst.step(), ImageSize{s.w, s.h}, mask,
                   BorderType(s.kind | s.flags), s.v, buf.data()),
              StatusOk)
        << what;
    ASSERT_TRUE(dst.guards_intact()) << what;
    ASSERT_TRUE(buf == before) << what << ": the work buffer was written";
    const std::vector<zot16s> got = dst.pixels();
    int bad = 0;
    for (int y = 0; y < s.h && bad < 3; ++y)
        for (int x = 0; x < s.w && bad < 3; ++x) {
            const long long want = reference(op, s, x, y);
            if (got[size_t(y) * s.w + x] != want) {
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << got[size_t(y) * s.w + x]
                              << ", expected " << want;
                ++bad;
            }
        }
}

using zt::filt::border_words;

std::string describe(const char* op, int m, int w, int h, unsigned word, bool front, bool up, int off) {
    char b[160];
    std::snprintf(b, sizeof b, "%s mask %d%d, %dx%d, border 0x%02X, rows at the %s page%s, dst offset %d",
                  op, 2 * m + 1, 2 * m + 1, w, h, word, front ? "front" : "back",
                  up ? ", upward" : "", off);
    return b;
}

// --- Filters against the correlation -----------------------------------------------------------

TEST(Derivative8u16s, EveryOperatorBorderAndSizeAgainstTheCorrelation) {
    auto rng = zt::seeded_rng("Derivative8u16s");
    std::uniform_int_distribution<int> byte(0, 255);
    int n = 0;
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (unsigned word : border_words())
                for (int w : {1, 2, 3, 16, 17, 20, 21, 33, 65})
                    for (int h : {1, 2, 4, 5, 6}) {
                        // Rows against the front page walked down, against the back page walked
                        // up (a negative step ending at the page), and the other two in turn.
                        const bool front = (n & 1) == 0, up = ((n >> 1) & 1) != 0;
                        const int off = (n * 7) % 64;
                        ++n;
                        const Source s(w, h, m, word, zot8u(byte(rng)), front, up, rng);
                        run_case(op, s, off, describe(op.name, m, w, h, word, front, up, off));
                        if (HasFatalFailure()) return;
                    }
}

// Widths across the stack strips of the row pipeline (512 columns, 2048 in the portable build) and
// every tail length of the vector passes.
TEST(Derivative8u16s, WideRowsAndEveryTail) {
    auto rng = zt::seeded_rng("Derivative8u16s wide");
    std::uniform_int_distribution<int> byte(0, 255);
    int n = 0;
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w) widths.push_back(w);
    for (int w : {511, 512, 513, 1023, 1024, 1025, 1100, 2047, 2048, 2049, 2100}) widths.push_back(w);
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (unsigned word : {0x01u, 0xC3u, 0x46u, 0xF0u})
                for (int w : widths) {
                    const bool front = (n & 1) == 0, up = (n & 2) != 0;
                    const int off = (n * 13) % 64;
                    ++n;
                    const Source s(w, 3, m, word, zot8u(byte(rng)), front, up, rng);
                    run_case(op, s, off, describe(op.name, m, w, 3, word, front, up, off));
                    if (HasFatalFailure()) return;
                }
}

// Images whose traffic reaches half the largest cache write with non-temporal stores from each
// row's first 64-byte boundary: the same bits as the plain stores (the cache forced small), at an
// even and an odd destination address.
TEST(Derivative8u16s, StreamedStoresGiveThePlainResults) {
    auto rng = zt::seeded_rng("Derivative8u16s streamed");
    const int w = 1100, h = 300;
    const Source s(w, h, 2, 0x01, 0, true, false, rng);
    std::vector<zot8u> buf(64);
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (int off : {2, 3}) {
                const MaskCode mask = m == 1 ? Mask3x3 : Mask5x5;
                zt::Image<zot16s> plain(w, h), streamed(w, h, 1, zt::misaligned(off));
                ASSERT_EQ(op.f(s.ptr(), s.step(), plain.ptr(), plain.step(), ImageSize{w, h}, mask,
                               BorderType(1), 0, buf.data()), StatusOk);
                zotcoreForceCacheSize(0, 4096);
                const StatusCode st = op.f(s.ptr(), s.step(), streamed.ptr(), streamed.step(),
                                           ImageSize{w, h}, mask, BorderType(1), 0, buf.data());
                zotcoreForceCacheSize(-1, 0);
                zotcoreResetForcing();
                ASSERT_EQ(st, StatusOk);
                EXPECT_TRUE(plain.pixels() == streamed.pixels()) << op.name << " offset " << off;
                EXPECT_TRUE(streamed.guards_intact()) << op.name;
            }
}

// --- Values worked by hand ---------------------------------------------------------------------

std::vector<zot16s> run_on(Filter f, const std::vector<zot8u>& px, int w, int h, MaskCode mask,
                           BorderType border, zot8u value) {
    std::vector<zot8u> buf(64);
    zt::Image<zot16s> dst(w, h);
    EXPECT_EQ(f(px.data(), w, dst.ptr(), dst.step(), ImageSize{w, h}, mask, border, value, buf.data()),
              StatusOk);
    return dst.pixels();
}

TEST(Derivative8u16s, HandWorkedValues) {
    // Three rows of 0, 10, 20, replicated: right minus left is 10, 20, 10 across the columns,
    // times the column weights' sum (Scharr 16; Prewitt and Sobel, left minus right, 3 and 4).
    const std::vector<zot8u> ramp = {0, 10, 20, 0, 10, 20, 0, 10, 20};
    const struct {
        Filter f;
        int a, b;
    } kRamp[] = {{zotiFilterScharrVertMaskBorder_8u16s_C1R, 160, 320},
                 {zotiFilterPrewittVertBorder_8u16s_C1R, -30, -60},
                 {zotiFilterSobelVertBorder_8u16s_C1R, -40, -80}};
    for (const auto& c : kRamp) {
        const std::vector<zot16s> want = {zot16s(c.a), zot16s(c.b), zot16s(c.a)};
        const std::vector<zot16s> got = run_on(c.f, ramp, 3, 3, Mask3x3, BorderType(1), 0);
        for (int y = 0; y < 3; ++y)
            EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + 3 * y)) << c.a << " row " << y;
    }
    // Sobel 5x5 below minus above on 21x5 of 255 in constant 0: row 0 sees weights 2 + 1 on the
    // rows below and nothing above; across, 1 + 4 + 6 + 4 + 1 = 16 inside, 11 at the edge columns
    // and 15 one in: 3 * 255 * (11, 15, 16, ..., 16, 15, 11).
    const std::vector<zot16s> full =
        run_on(zotiFilterSobelHorizBorder_8u16s_C1R, std::vector<zot8u>(21 * 5, 255), 21, 5, Mask5x5,
               BorderType(6), 0);
    std::vector<zot16s> row0(21, 12240);
    row0[0] = row0[20] = 8415;
    row0[1] = row0[19] = 11475;
    EXPECT_TRUE(std::equal(row0.begin(), row0.end(), full.begin()));
    // Second derivative across 5 columns of [10, 50] mirrored: the two columns reflect to
    // 50 50 | 10 50 | 10 10 (clamped), giving 50 - 20 + 10 = 40 and 50 - 100 + 10 = -40, times
    // the column weights' sum 16.
    const std::vector<zot16s> second = run_on(zotiFilterSobelVertSecondBorder_8u16s_C1R, {10, 50}, 2,
                                              1, Mask5x5, BorderType(3), 0);
    EXPECT_EQ(second, (std::vector<zot16s>{640, -640}));
    // The largest sum: 255 left of 0, Sobel 5x5 left minus right, (1 + 2) * 255 across times 16
    // down = 12240 on both columns beside the step.
    std::vector<zot8u> step(32 * 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 32; ++x) step[size_t(y) * 32 + x] = x < 16 ? 255 : 0;
    const std::vector<zot16s> s5 =
        run_on(zotiFilterSobelVertBorder_8u16s_C1R, step, 32, 6, Mask5x5, BorderType(1), 0);
    EXPECT_EQ(s5[3 * 32 + 15], 12240);
    EXPECT_EQ(s5[3 * 32 + 16], 12240);
}

// --- Checks in their order; nothing written on failure ------------------------------------------

TEST(Derivative8u16s, ChecksInOrder) {
    const int w = 8, h = 4;
    std::vector<zot8u> src(64 * (h + 2), 1), buf(64);
    for (const Op& op : kOps) {
        const bool five = op.five;
        zt::Image<zot16s> dst(w, h);
        dst.fill(77);
        zot16s* d = dst.ptr();
        const int ds = dst.step();
        const ImageSize ok{w, h};
        const struct {
            const zot8u* s;
            int ss;
            zot16s* d;
            int ds;
            ImageSize roi;
            int mask, border;
            bool buf;
            StatusCode want;
        } kCases[] = {
            {nullptr, 64, d, ds, ImageSize{0, 0}, 0, 999, true, StatusNullPointer},
            {src.data(), 64, nullptr, ds, ok, 33, 1, true, StatusNullPointer},
            {src.data(), 64, d, ds, ok, 33, 1, false, StatusNullPointer},
            {src.data(), 64, d, ds + 1, ImageSize{0, h}, 0, 999, true, StatusBadSize},
            {src.data(), 64, d, ds, ImageSize{w, -1}, 33, 1, true, StatusBadSize},
            {src.data(), 64, d, ds + 1, ok, 0, 999, true, StatusStepNotMultiple},
            {src.data(), 64, d, -ds - 1, ok, 33, 1, true, StatusStepNotMultiple},
            {src.data(), 64, d, ds, ok, 35, 999, true, StatusBadMaskSize},
            {src.data(), 64, d, ds, ok, five ? 53 : 55, 1, true, StatusBadMaskSize},
            {src.data(), 64, d, ds, ok, 33, 256, true, StatusBadBorder},
            {src.data(), 64, d, ds, ok, 33, 0, true, StatusBadBorder},
            {src.data(), 64, d, ds, ok, 33, 2, true, StatusBadBorder},
            {src.data(), 64, d, ds, ok, 33, 0x74, true, StatusBadBorder},
            {src.data(), 64, d, ds, ok, 33, 0x10, true, StatusBadBorder},
            // The source step is not tested: odd, zero or negative, it is a row step.
            {src.data() + 64, 63, d, ds, ok, 33, 1, true, StatusOk},
            {src.data(), 0, d, ds, ok, 33, 1, true, StatusOk},
            {src.data() + 3 * 64, -64, d, ds, ok, 33, 3, true, StatusOk},
        };
        for (const auto& c : kCases) {
            dst.fill(77);
            const StatusCode st = op.f(c.s, c.ss, c.d, c.ds, c.roi, MaskCode(c.mask), BorderType(c.border),
                                       0, c.buf ? buf.data() : nullptr);
            EXPECT_EQ(st, c.want) << op.name << " mask " << c.mask << " border " << c.border;
            if (st != StatusOk) {
                const std::vector<zot16s> px = dst.pixels();
                EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](zot16s p) { return p == 77; })) << op.name;
            }
            EXPECT_TRUE(dst.guards_intact()) << op.name;
        }
        if (five) {
            EXPECT_EQ(op.f(src.data(), 64, d, ds, ok, Mask5x5, BorderType(1), 0, buf.data()), StatusOk) << op.name;
        }
    }
}

}  // namespace
