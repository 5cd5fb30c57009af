// Resize specification and queries: the sizes the size query reports (by their formulas), the
// initialisers' checks and what they store (the documented layout, read by a mirror of it in this
// file), the tables against the mapping stated in double and in exact rationals, the work-buffer,
// border, source-offset and source-region queries, and that nothing is written on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "zotip.h"

namespace {

// The documented layout: ten 32-bit fields, then the rows and the columns axis of 64 bytes each.
struct AxisView {
    // The field order packs without padding when pointers take 8 bytes: four 32-bit fields fill 16
    // bytes, five pointers 40 more and the two counts the last 8, 64 in total.
    int32_t srcLen, dstLen;
    uint32_t srcPeriod, dstPeriod;
    int32_t* index;
    float* w32;
    double* w64;
    int16_t* q14;
    void* reserved;
    // Edge counts of a linear axis: low is the number of positions with x < 0, high the number
    // with x >= srcLen - 1. A nearest axis is expected to hold 0 in both.
    int32_t low, high;
};
struct SpecView {
    uint32_t id, tableType, interp;
    int32_t htx, hty;
    uint32_t aa;
    int32_t bl, bt, br, bb;
    AxisView rows, cols;
};
// Ten 4-byte fields put rows at offset 40 and cols at 104, and 104 + 64 = 168. A padded or
// reordered field would make the tests read the wrong bytes, so the build stops here instead.
static_assert(sizeof(SpecView) == 168, "mirror of the documented header");

// Memory for one specification at a chosen misalignment, filled with 0xEE so that writes outside
// the specification, or after a failed call, show up.
struct Block {
    std::vector<unsigned char> mem;
    size_t shift;
    // The shift is at most 63 to reach a 64-byte boundary plus the misalignment, which is at most
    // 63 in these tests. The 128 extra bytes therefore leave at least 2 filler bytes behind the
    // specification.
    Block(size_t bytes, size_t misalign) : mem(bytes + 128, 0xEE) {
        const auto a = reinterpret_cast<uintptr_t>(mem.data());
        // The outer % 64 turns a full step of 64 into 0 when the vector already starts on a
        // boundary. A start remainder of 16 gives 48.
        shift = (64 - a % 64) % 64 + misalign;
    }
    ResizeSpec* spec() { return reinterpret_cast<ResizeSpec*>(mem.data() + shift); }
    // Finds the header from the address spec() hands out by rounding up to the next multiple of
    // 64. With misalignment 17 it lies 47 bytes further on, with 0 at spec() itself.
    const SpecView* view() const {
        const auto a = reinterpret_cast<uintptr_t>(mem.data() + shift);
        return reinterpret_cast<const SpecView*>(a + (64 - a % 64) % 64);
    }
    // Scans the whole vector, including the bytes before spec() and behind the specification, so
    // it only holds until the first successful initialisation.
    bool untouched() const {
        for (unsigned char c : mem)
            if (c != 0xEE) return false;
        return true;
    }
};

// The mapping as stated: x = (i + 0.5) r - 0.5, r the quotient of the reduced lengths, fused.
double mapped(int64_t i, int64_t src, int64_t dst) {
    // Reducing first makes the quotient depend on the ratio alone: 100 to 50 and 4 to 2 both
    // divide 2 by 1.
    const int64_t g = std::gcd(src, dst);
    // The fused form rounds once, after the subtraction. Rounding the product separately can move
    // a position across an integer and so change its floor; the 2 to 6 case in the Examples test
    // depends on this.
    return std::fma(double(i) + 0.5, double(src / g) / double(dst / g), -0.5);
}

// Initialises b.spec() with the entry that matches the table kind; type is ignored for nearest.
// The block must already have the size the query reports. A bad status is recorded without
// stopping the caller.
void make_spec(Block& b, int sw, int sh, int dw, int dh, bool linear, int type) {
    ImageSize s{sw, sh}, d{dw, dh};
    StatusCode st;
    if (!linear) st = zotiResizeNearestInit_8u(s, d, b.spec());
    else if (type == 1) st = zotiResizeLinearInit_8u(s, d, b.spec());
    else if (type == 19) st = zotiResizeLinearInit_64f(s, d, b.spec());
    else st = zotiResizeLinearInit_32f(s, d, b.spec());
    EXPECT_EQ(st, 0);
}

TEST(ResizeSize, FormulasAndChecks) {
    struct Row {
        int sw, sh, dw, dh, interp, aa, type;  // type 0: the 8u query, 19: the 64f query
        int status, spec, init;
    };
    // The specification sizes follow from destination lengths rounded up to multiples of 32.
    // Linear 100x100 to 50x50 rounds 50 to 64: 2 * 4 * (64 + 64) + 296 = 1320. The 64f query for
    // 33x1 rounds to 64 and 32: 12 * 96 + 256 = 1408. Two destination lengths of 1 << 28 would
    // need 4 * 2^29 + 296 bytes, more than an int holds, and -232 is expected.
    const Row rows[] = {
        {100, 100, 50, 50, 2, 0, 0, 0, 1320, 64},
        {1, 1, 1, 1, 1, 0, 0, 0, 552, 64},
        {4, 4, 1, 1, 6, 0, 0, 0, 1576, 320},
        {3, 4, 1, 1, 6, 0, 0, -6, 0, 0},
        {5, 5, 3, 3, 8, 0, 0, 0, 624, 64},
        {3, 3, 5, 5, 8, 0, 0, -6, 0, 0},
        {10, 10, 7, 5, 1, 1, 0, 46, 4 * (32 + 32) + 296, 64},
        {4, 4, 2, 2, 2, 1, 0, 0, 680, 576},
        {2, 2, 4, 4, 2, 1, 0, 0, 648, 576},
        {4, 4, 2, 2, 0, 0, 0, -9999, 0, 0},
        {4, 4, 2, 2, 4, 0, 0, -22, 0, 0},
        {1, 4, 2, 2, 2, 0, 0, -6, 0, 0},
        {0, -3, 2, 2, 2, 0, 0, 1, 0, 0},
        {-1, 3, 2, 2, 2, 0, 0, -6, 0, 0},
        {8, 8, 6, 6, 16, 0, 0, 0, 4 * 64 + 296 + 4 * (224 + 224), 4 * 64 + 64},
        {1 << 28, 4, 1 << 28, 1 << 28, 1, 0, 0, -232, 0, 0},
        {2, 2, 32, 32, 2, 0, 19, 0, 1024, 64},
        {2, 2, 33, 1, 2, 0, 19, 0, 1408, 64},
        {2, 2, 33, 1, 1, 0, 19, -9999, 0, 0},
        {2, 2, 33, 1, 3, 0, 19, -22, 0, 0},
        {2, 2, 33, 1, 2, 1, 19, -9999, 0, 0},
        {1, 2, 33, 1, 2, 0, 19, -6, 0, 0},
        {-1, 2, 33, 0, 2, 0, 19, 1, 0, 0},
    };
    for (const Row& r : rows) {
        // -7 is no possible size, so finding it afterwards shows that the query left the output
        // alone.
        int spec = -7, init = -7;
        // The two queries share one signature, so a single pointer serves both; rows of a type
        // other than 19 go through the 16s query.
        auto fn = r.type == 19 ? zotiResizeGetSize_64f : zotiResizeGetSize_16s;
        const StatusCode st = fn({r.sw, r.sh}, {r.dw, r.dh}, r.interp, r.aa, &spec, &init);
        EXPECT_EQ(st, r.status) << r.sw << "x" << r.sh << " interp " << r.interp;
        // A positive status other than 1, such as 46 in the table, is a warning that still
        // delivers both sizes. Status 1, for an empty image, delivers none, like the negative
        // ones.
        if (st >= 0 && st != 1) {
            EXPECT_EQ(spec, r.spec) << r.sw << "x" << r.sh << " interp " << r.interp;
            EXPECT_EQ(init, r.init);
        } else {
            EXPECT_EQ(spec, -7);  // nothing written
            EXPECT_EQ(init, -7);
        }
    }
    int s = 0;
    EXPECT_EQ(zotiResizeGetSize_8u({4, 4}, {2, 2}, 2, 0, &s, nullptr), -8);
}

TEST(ResizeSize, WideForm) {
    struct Row {
        long long sw, dw;
        int type, interp, aa, status;
        long long spec;
    };
    // The longest accepted length is 0x1FFFFFFF, which rounds up to 0x20000000 entries; one more
    // gives -232. The height is fixed at 4 in the call below and contributes the 32.
    const Row rows[] = {
        {4, 1 << 28, 1, 1, 0, 0, 4 * ((1ll << 28) + 32) + 296},
        {4, 0x20000000, 1, 1, 0, -232, 0},
        {4, 0x1FFFFFFF, 1, 1, 0, 0, 4 * (0x20000000ll + 32) + 296},
        {4, 4, 19, 6, 0, -12, 0},
        {4, 4, 19, 2, 1, -9999, 0},
        {4, 4, 19, 2, 0, 0, 12 * 64 + 256},
        {4, 4, 2, 2, 0, -12, 0},
        {4, 0x20000000, 2, 2, 0, -12, 0},  // the data type before the length
        {4, 4, 5, 3, 0, -22, 0},
    };
    for (const Row& r : rows) {
        long long spec = -7, init = -7;
        const StatusCode st =
            zotiResizeGetSize_L({r.sw, 4}, {r.dw, 4}, r.type, r.interp, r.aa, &spec, &init);
        EXPECT_EQ(st, r.status) << r.dw << " type " << r.type;
        EXPECT_EQ(spec, st == 0 ? r.spec : -7);
    }
}

TEST(ResizeInit, ChecksInOrderAndNothingWritten) {
    struct Row {
        int which;  // 0 nearest 8u, 1 linear 8u, 2 linear 64f, 3 nearest _L, 4 linear _L
        long long sw, sh, dw, dh;
        int type, status;
    };
    // A zero length wins over a negative one wherever it stands: 0x-3 gives 1, and so does a
    // destination of 0x-4. Linear needs at least 2 source pixels along both axes, while nearest
    // accepts 1x1.
    const Row rows[] = {
        {0, 0, -3, 4, 4, 1, 1},
        {0, -1, 3, 4, 4, 1, -6},
        {1, 1, 3, 4, 4, 1, -6},
        {2, 4, 1, 4, 4, 1, -6},
        {1, 4, 4, 0, -4, 1, 1},
        {3, 4, 4, 0x20000000, 4, 2, -12},  // the data type before the length
        {3, 4, 4, 0x20000000, 4, 1, -232},
        {4, 4, 4, 4, 4, 19, 0},
        {4, 4, 4, 4, 4, 2, -12},
        {4, 1, 4, 4, 4, 19, -6},
        {3, 1, 1, 1, 1, 7, 0},
        {4, 4, 0x20000000, 4, 4, 13, -232},
        {3, 4, 4, 4, 4, 19, -12},  // 64f tables only for linear
    };
    for (const Row& r : rows) {
        // A fresh block per row keeps the filler check independent of earlier successful rows.
        Block b(4096, 0);
        const ImageSize s{int(r.sw), int(r.sh)}, d{int(r.dw), int(r.dh)};
        const ImageSizeL sl{r.sw, r.sh}, dl{r.dw, r.dh};
        StatusCode st = 0;
        switch (r.which) {
            case 0: st = zotiResizeNearestInit_8u(s, d, b.spec()); break;
            case 1: st = zotiResizeLinearInit_8u(s, d, b.spec()); break;
            case 2: st = zotiResizeLinearInit_64f(s, d, b.spec()); break;
            case 3: st = zotiResizeNearestInit_L(sl, dl, r.type, b.spec()); break;
            default: st = zotiResizeLinearInit_L(sl, dl, r.type, b.spec());
        }
        EXPECT_EQ(st, r.status) << "row " << r.which << " " << r.sw << " " << r.dw;
        // Status 1 is included here: an empty image is not an error code, yet it must leave the
        // memory as it was.
        if (st != 0) EXPECT_TRUE(b.untouched());
        // Only a successful call leaves a header to read. The _L initialisers are expected to
        // store an id of their own, different from that of the int forms.
        if (st == 0) EXPECT_EQ(b.view()->id, (r.which >= 3 ? 0x4B61738Cu : 0x4B617389u));
    }
    EXPECT_EQ(zotiResizeNearestInit_32f({4, 4}, {4, 4}, nullptr), -8);
    EXPECT_EQ(zotiResizeLinearInit_L({4, 4}, {4, 4}, 1, nullptr), -8);
}

// One axis against the rule: the reduced periods, the index of every position, the fraction in
// the kind's form, the edge counts; every table inside [lo, hi).
void check_axis(const AxisView& a, int64_t src, int64_t dst, int kind, bool rowsAxis,
                uintptr_t lo, uintptr_t hi) {
    const int64_t g = std::gcd(src, dst);
    EXPECT_EQ(a.srcLen, src);
    EXPECT_EQ(a.dstLen, dst);
    EXPECT_EQ(int64_t(a.srcPeriod), src / g);
    EXPECT_EQ(int64_t(a.dstPeriod), dst / g);
    EXPECT_EQ(a.reserved, nullptr);
    // Takes the half-open range [p, p + bytes), so a table may end exactly at hi. The callers pass
    // the bytes of the dst entries in use, without any rounding up.
    auto inside = [&](const void* p, size_t bytes) {
        const auto v = reinterpret_cast<uintptr_t>(p);
        return v >= lo && v + bytes <= hi;
    };
    EXPECT_TRUE(inside(a.index, 4 * size_t(dst)));
    // The kinds are 0 nearest, 1 Q14, 2 float and 3 double. A linear axis has just the one weight
    // table of its kind and nearest has none; the other pointers must be null.
    EXPECT_EQ(a.w32 != nullptr, kind == 2);
    EXPECT_EQ(a.w64 != nullptr, kind == 3);
    EXPECT_EQ(a.q14 != nullptr, kind == 1);
    if (kind == 2) EXPECT_TRUE(inside(a.w32, 4 * size_t(dst)));
    if (kind == 3) {
        EXPECT_TRUE(inside(a.w64, 8 * size_t(dst)));
        // This is the absolute address, so it must hold for every start remainder of the block and
        // not just relative to the header.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.w64) % 64, 0u);
    }
    // The rows axis stores one 16-bit q per position, the columns axis a pair, hence 2 against 4
    // bytes.
    if (kind == 1) EXPECT_TRUE(inside(a.q14, (rowsAxis ? 2 : 4) * size_t(dst)));
    int low = 0, high = 0;
    for (int64_t i = 0; i < dst; ++i) {
        // For 4 to 2, position 0 gives (4 + 3) / 4 - 1 = 0 and position 1 gives (12 + 3) / 4 - 1 =
        // 2 in integer division. Skipping the rest of the loop body leaves low and high at 0, as
        // expected of nearest.
        if (kind == 0) {
            // The source pixel under the centre, a centre on a boundary taking the lower one:
            // ceil((2i + 1) src / (2 dst)) - 1, exact.
            const int64_t want = ((2 * i + 1) * src + 2 * dst - 1) / (2 * dst) - 1;
            ASSERT_EQ(a.index[i], want) << "nearest " << src << "->" << dst << " at " << i;
            continue;
        }
        const double x = mapped(i, src, dst);
        // Floor and not a cast, which would truncate towards zero: x = -0.25 must give index -1
        // with fraction 0.75.
        const double f = std::floor(x);
        ASSERT_EQ(a.index[i], int64_t(f)) << src << "->" << dst << " at " << i;
        // The fraction can reach 1 itself: for a tiny negative x the index is -1 and x + 1 rounds
        // to 1.
        const double t = x - f;
        if (kind == 1) {
            // The cast truncates, so the 1e-7 lifts a product lying just under an integer onto it.
            // The result runs from 0 to 16384, which fits int16_t.
            const int q = int(std::fma(t, 16384.0, 1e-7));
            if (rowsAxis) {
                EXPECT_EQ(a.q14[i], q);
            } else {
                // The pair holds the weight of pixel index[i], then that of the next one, and sums
                // to 16384; t = 0.75 is stored as 4096, 12288.
                EXPECT_EQ(a.q14[2 * i], 16384 - q);
                EXPECT_EQ(a.q14[2 * i + 1], q);
            }
        }
        if (kind == 2) EXPECT_EQ(a.w32[i], float(t));
        if (kind == 3) EXPECT_EQ(a.w64[i], t);
        low += x < 0;
        // The comparison includes equality: at x = src - 1 the right neighbour index + 1 already
        // lies outside the source, although its weight is 0. An axis of equal lengths therefore
        // counts one high position.
        high += x >= double(src - 1);
    }
    EXPECT_EQ(a.low, low);
    EXPECT_EQ(a.high, high);
}

// Every table against the mapping; the structure at the block's next 64-byte boundary; every
// table inside the block of the reported size, for start remainders of the block.
TEST(ResizeInit, TablesAndPlacement) {
    // 31, 32 and 33 straddle the step at which the reported size grows, and 64 ends exactly on
    // one. Length 1 as a source is left to nearest, since linear rejects it.
    const int lens[] = {1, 2, 3, 4, 5, 7, 8, 13, 27, 31, 32, 33, 50, 64, 70, 97};
    for (int kind = 0; kind < 4; ++kind) {  // nearest, linear 8u, linear 32f, linear 64f
        for (int sl : lens) {
            for (int dl : lens) {
                if (kind > 0 && sl < 2) continue;
                // The heights are derived from the widths: sources of 2 to 12 rows, never too
                // short for linear, and destinations of 1 to 37.
                const int sw = sl, sh = (sl * 3) % 11 + 2, dw = dl, dh = (dl * 7) % 37 + 1;
                const int interp = kind == 0 ? 1 : 2;
                int size = 0, init = 0;
                auto q = kind == 3 ? zotiResizeGetSize_64f : zotiResizeGetSize_8u;
                ASSERT_EQ(q({sw, sh}, {dw, dh}, interp, 0, &size, &init), 0);
                // The gap before the header is 0, 63, 47 and 1 bytes for these remainders. The
                // reported size has to cover that gap as well as the tables.
                for (size_t mis : {size_t(0), size_t(1), size_t(17), size_t(63)}) {
                    Block b(size_t(size), mis);
                    make_spec(b, sw, sh, dw, dh, kind > 0, kind == 1 ? 1 : kind == 3 ? 19 : 13);
                    const SpecView* v = b.view();
                    const auto lo = reinterpret_cast<uintptr_t>(b.mem.data() + b.shift);
                    const uintptr_t hi = lo + size_t(size);
                    EXPECT_EQ(reinterpret_cast<uintptr_t>(v) - lo, (64 - lo % 64) % 64);
                    EXPECT_EQ(v->interp, uint32_t(interp));
                    // The 8u linear and the nearest specifications also carry 13; only the 64f one
                    // carries 19.
                    EXPECT_EQ(v->tableType, kind == 3 ? 19u : 13u);
                    EXPECT_EQ(v->htx, kind == 0 ? 0 : 1);
                    EXPECT_EQ(v->aa, 0u);
                    EXPECT_EQ(v->bl + v->bt + v->br + v->bb, kind == 0 ? 0 : 4);
                    check_axis(v->rows, sh, dh, kind, true, lo, hi);
                    check_axis(v->cols, sw, dw, kind, false, lo, hi);
                    // Starts at the end of the reported size counted from the misaligned start,
                    // not from the aligned header.
                    for (size_t k = size_t(size); k < b.mem.size() - b.shift; ++k)
                        ASSERT_EQ(b.mem[b.shift + k], 0xEE) << "written past the block";
                }
            }
        }
    }
}

// The text's own examples: 2 to 6 (periods 1 and 3) gives a position at -2^-54 <= x < 0 whose
// fraction is 1, its Q14 pair (0, 16384); 4 to 2 halves with q 8192; 2 to 4 counts one edge each.
TEST(ResizeInit, Examples) {
    Block b(4096, 0);
    ASSERT_EQ(zotiResizeLinearInit_8u({2, 4}, {6, 2}, b.spec()), 0);
    const SpecView* v = b.view();
    // The double nearest 1/3 is low by 2^-54 / 3, so 1.5 times it is 0.5 - 2^-55. Fused, x is
    // -2^-55 and the index -1; a product rounded on its own would tie to 0.5 and give index 0.
    EXPECT_EQ(v->cols.index[1], -1);
    EXPECT_EQ(v->cols.q14[2], 0);
    EXPECT_EQ(v->cols.q14[3], 16384);
    EXPECT_EQ(v->cols.low, 2);
    EXPECT_EQ(v->rows.index[0], 0);
    EXPECT_EQ(v->rows.index[1], 2);
    EXPECT_EQ(v->rows.q14[0], 8192);
    EXPECT_EQ(v->rows.low + v->rows.high, 0);
    // The block is initialised again in place, so v still points at the header and now shows the
    // new tables.
    ASSERT_EQ(zotiResizeLinearInit_32f({2, 2}, {4, 4}, b.spec()), 0);
    EXPECT_EQ(v->cols.index[0], -1);
    EXPECT_EQ(v->cols.w32[0], 0.75f);
    EXPECT_EQ(v->cols.low, 1);
    EXPECT_EQ(v->cols.high, 1);
    ASSERT_EQ(zotiResizeNearestInit_8u({4, 3}, {2, 2}, b.spec()), 0);
    EXPECT_EQ(v->cols.index[0], 0);
    EXPECT_EQ(v->cols.index[1], 2);  // 4 to 2: exactly on 1 and 3, the lower pixels
    EXPECT_EQ(v->rows.index[1], 2);  // 3 to 2: trunc(2.25 - 1e-10)
}

// --- Queries -----------------------------------------------------------------------------------

TEST(ResizeQueries, BufferSize) {
    Block b(8192, 5);
    ASSERT_EQ(zotiResizeLinearInit_8u({100, 100}, {100, 100}, b.spec()), 0);
    int size = -7;
    EXPECT_EQ(zotiResizeGetBufferSize_8u(b.spec(), {64, 64}, 1, &size), 0);
    EXPECT_EQ(size, 1088);
    ASSERT_EQ(zotiResizeLinearInit_8u({100, 100}, {50, 50}, b.spec()), 0);
    // The 64x64 tile exceeds the 50x50 destination: 48 is a warning and the size is still written,
    // for the clipped width. Rounding 4 * 50 up to 224 gives 4 * 224 + 64 = 960, against 4 * 256 +
    // 64 = 1088 above.
    EXPECT_EQ(zotiResizeGetBufferSize_32f(b.spec(), {64, 64}, 1, &size), 48);
    EXPECT_EQ(size, 960);
    struct Row {
        int w, h;
        unsigned n;
        int status;
    };
    // An empty tile wins over a negative height and a bad channel count, and two channels are
    // refused. The output keeps its -7 in these cases.
    for (const Row& r : {Row{0, -5, 7, 1}, Row{4, 4, 2, -53}, Row{-4, 4, 1, -6}, Row{4, 0, 1, 1}}) {
        size = -7;
        EXPECT_EQ(zotiResizeGetBufferSize_16u(b.spec(), {r.w, r.h}, r.n, &size), r.status);
        EXPECT_EQ(size, -7);
    }
    long long sl = -7;
    EXPECT_EQ(zotiResizeGetBufferSize_L(b.spec(), {4, 4}, 1, &sl), -17);
    EXPECT_EQ(zotiResizeGetBufferSize_64f(b.spec(), {4, 4}, 1, &size), -17);
    EXPECT_EQ(zotiResizeGetBufferSize_8u(nullptr, {4, 4}, 1, &size), -8);
    ASSERT_EQ(zotiResizeNearestInit_L({10, 10}, {20, 30}, 1, b.spec()), 0);
    // The width 100 is clipped to the destination's 20 before sizing.
    EXPECT_EQ(zotiResizeGetBufferSize_L(b.spec(), {100, 7}, 3, &sl), 48);
    EXPECT_EQ(sl, 96 + 32 + 64);  // a32(4 * 20) + a32(4 * 7) + 64
    ASSERT_EQ(zotiResizeLinearInit_64f({100, 100}, {50, 40}, b.spec()), 0);
    EXPECT_EQ(zotiResizeGetBufferSize_64f(b.spec(), {50, 40}, 3, &size), 0);
    EXPECT_EQ(size, 4416);
    EXPECT_EQ(zotiResizeGetBufferSize_64f(b.spec(), {60, 40}, 3, &size), 48);
    EXPECT_EQ(size, 4416);
    EXPECT_EQ(zotiResizeGetBufferSize_8u(b.spec(), {50, 40}, 3, &size), 0);
    EXPECT_EQ(size, 4416);  // the 32-bit query sizes a 64f specification as such
}

TEST(ResizeQueries, BorderOffsetRegion) {
    Block b(8192, 9);
    BorderWidths bw{-1, -1, -1, -1};
    ASSERT_EQ(zotiResizeNearestInit_8u({10, 10}, {3, 3}, b.spec()), 0);
    EXPECT_EQ(zotiResizeGetBorderSize_16s(b.spec(), &bw), 0);
    EXPECT_EQ(bw.left + bw.top + bw.right + bw.bottom, 0);
    EXPECT_EQ(zotiResizeGetBorderSize_L(b.spec(), &bw), -17);
    EXPECT_EQ(zotiResizeGetBorderSize_64f(b.spec(), &bw), -17);
    ASSERT_EQ(zotiResizeLinearInit_8u({100, 70}, {50, 50}, b.spec()), 0);
    EXPECT_EQ(zotiResizeGetBorderSize_8u(b.spec(), &bw), 0);
    EXPECT_EQ(bw.left * 1000 + bw.top * 100 + bw.right * 10 + bw.bottom, 1111);
    ImagePoint p{-1, -1};
    EXPECT_EQ(zotiResizeGetSrcOffset_8u(b.spec(), {10, 20}, &p), 0);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 28);  // floor(20 x 7 / 5)
    EXPECT_EQ(zotiResizeGetSrcOffset_8u(b.spec(), {0, 45}, &p), 0);
    // Rounding of the double product decides both rows. 20 x fl(7 / 5) falls 2^-49 short of 28, a
    // tie that rounds to 28; 45 x fl(7 / 5) falls 18 x 2^-52 short of 63, more than half the
    // spacing there, and stays below.
    EXPECT_EQ(p.y, 62);  // 45 x fl(7 / 5) lies just below 63
    p = {-1, -1};
    EXPECT_EQ(zotiResizeGetSrcOffset_8u(b.spec(), {50, 0}, &p), -11);
    EXPECT_EQ(zotiResizeGetSrcOffset_8u(b.spec(), {0, -1}, &p), -11);
    EXPECT_EQ(p.x, -1);
    ImageSize sz{-1, -1};
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(b.spec(), {0, 0}, {25, 25}, &p, &sz), 0);
    // Position 24 maps to x = 48.5, so the region ends at its index 48 and holds 49 columns; the
    // right neighbour is not counted.
    EXPECT_EQ(sz.width, 49);
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(b.spec(), {25, 0}, {25, 25}, &p, &sz), 0);
    EXPECT_EQ(p.x, 50);
    // A tile that reaches the destination's last column gets the source up to its end: columns 50
    // to 99, although the last index is 98.
    EXPECT_EQ(sz.width, 50);
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(b.spec(), {0, 0}, {60, 10}, &p, &sz), 48);
    EXPECT_EQ(sz.width, 100);
    // Offset 20 plus width 40 passes the destination's 50, yet the status is 0: the warning comes
    // only when the size alone is larger than the destination.
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(b.spec(), {20, 0}, {40, 10}, &p, &sz), 0);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(sz.width, 60);
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(b.spec(), {20, 0}, {0, 10}, &p, &sz), -6);
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(b.spec(), {20, 0}, {1, 10}, nullptr, &sz), -8);
    // Enlarging 2 to 8: the first two positions have index -1; their tile reads source pixel 0.
    Block e(4096, 0);
    ASSERT_EQ(zotiResizeLinearInit_8u({2, 2}, {8, 8}, e.spec()), 0);
    for (int w = 1; w <= 3; ++w) {
        EXPECT_EQ(zotiResizeGetSrcRoi_8u(e.spec(), {0, 0}, {w, w}, &p, &sz), 0);
        EXPECT_EQ(p.x * 100 + p.y, 0);
        EXPECT_EQ(sz.width, 1) << w;  // index[0], index[1] = -1, index[2] = 0
        EXPECT_EQ(sz.height, 1) << w;
    }
    EXPECT_EQ(zotiResizeGetSrcRoi_8u(e.spec(), {0, 0}, {7, 1}, &p, &sz), 0);  // index[6] = 1
    EXPECT_EQ(sz.width, 2);
    ImagePointL pl{-1, -1};
    ImageSizeL szl{-1, -1};
    EXPECT_EQ(zotiResizeGetSrcRoi_L(b.spec(), {0, 0}, {1, 1}, &pl, &szl), -17);
    ASSERT_EQ(zotiResizeLinearInit_L({100, 70}, {50, 50}, 5, b.spec()), 0);
    EXPECT_EQ(zotiResizeGetSrcOffset_L(b.spec(), {10, 45}, &pl), 0);
    EXPECT_EQ(pl.x, 20);
    EXPECT_EQ(pl.y, 62);
    // Cut to 32 bits this offset would be 1, a valid position, so -11 shows that the full 64-bit
    // value is compared. The width of 1 << 32 below would likewise become 0.
    EXPECT_EQ(zotiResizeGetSrcOffset_L(b.spec(), {(1ll << 32) + 1, 0}, &pl), -11);
    EXPECT_EQ(zotiResizeGetSrcRoi_L(b.spec(), {0, 0}, {1ll << 32, 1}, &pl, &szl), 48);
    EXPECT_EQ(szl.width, 100);
    EXPECT_EQ(zotiResizeGetSrcOffset_32f(b.spec(), {0, 0}, &p), -17);
    ASSERT_EQ(zotiResizeLinearInit_64f({10, 10}, {4, 4}, b.spec()), 0);
    EXPECT_EQ(zotiResizeGetSrcOffset_64f(b.spec(), {3, 3}, &p), 0);
    // 3 x 2.5 = 7.5 floors to 7 on both axes; x * 100 + y checks the two in one number.
    EXPECT_EQ(p.x * 100 + p.y, 707);
    EXPECT_EQ(zotiResizeGetSrcOffset_64f(b.spec(), {4, 0}, &p), -11);
    EXPECT_EQ(zotiResizeGetSrcRoi_64f(b.spec(), {1, 1}, {2, 2}, &p, &sz), 0);
    EXPECT_EQ(p.x * 100 + p.y, 202);
    EXPECT_EQ(sz.width * 100 + sz.height, 404);
    EXPECT_EQ(zotiResizeGetSrcRoi_64f(b.spec(), {2, 2}, {2, 2}, &p, &sz), 0);
    EXPECT_EQ(p.x * 100 + p.y, 505);
    EXPECT_EQ(sz.width * 100 + sz.height, 505);
    EXPECT_EQ(zotiResizeGetBorderSize_64f(b.spec(), &bw), 0);
    EXPECT_EQ(bw.left * 1000 + bw.top * 100 + bw.right * 10 + bw.bottom, 1111);
    ASSERT_EQ(zotiResizeLinearInit_32f({10, 10}, {4, 4}, b.spec()), 0);
    EXPECT_EQ(zotiResizeGetSrcOffset_64f(b.spec(), {3, 3}, &p), -17);
    // Zeroing the block wipes the id, and a header without a known id must be refused with -17.
    std::memset(b.mem.data(), 0, b.mem.size());
    EXPECT_EQ(zotiResizeGetBorderSize_64f(b.spec(), &bw), -17);
}

}  // namespace
