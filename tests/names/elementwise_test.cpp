// Every element-wise name that the build exports (copies, fills, channel orders,
// conversions; sums, differences,
// products and quotients of images and constants, with the normalised products and the
// rounding-mode divisions; absolute values, squares and roots; bitwise logic and shifts;
// comparisons and per-pixel extrema of two images; premultiplication by alpha and compositing by
// per-pixel or constant alphas, interleaved or planar, and by a colour key; thresholds of every kind; exponentials,
// logarithms and products with double constants; look-up tables (nearest, linear and cubic, built
// from random levels) with their size query and initialisers, and palettes; the sums, means,
// extrema and their positions, counts in a range, norms and dot products of images, the threshold
// of largest between-class variance;
// histograms with their size query, initialisers and
// read-back, sums of absolute differences against a template with their buffer query, and block
// extrema; the moments (the state, its filling, the spatial, central and normalised moments and
// the Hu invariants), the quality index of two images and its buffer size, the window sums along
// rows and columns and the weighted sums of rows; against a stated bound for floats), read from
// the build's list of built names and called through the shared library by its name: the test
// parses each name itself (stem, types, layout, flags) and derives from that alone the call and
// the pixel rule; the order of the argument checks is check_order(), which takes it from the
// family table's list of check orders (checks.tsv) for the copies, fills, duplication, channel
// orders, conversions, thresholds, exponentials, logarithms, products with double constants,
// compositing (by alphas or a colour key), look-up tables (then the table's identifier; the size
// query and the initialisers then the channel code and each channel's levels),
// histograms, template sums, block extrema and the statistics with a state, a buffer or a window
// or a threshold of its own (then the checks those families make themselves), and from the name
// for the rest.
//
// For every name: every width 1 ... 129 (each tail length of every vector width) and one mid size,
// heights 1 ... 3, rows at byte steps of any remainder (odd ones included), rows walked upward with
// negative steps where the name tests no step, bases at every offset in a cache line (sampled), the
// last row's last byte against an inaccessible page, guard bytes around every row; scale factors
// at and between the limits of their classes, every rounding mode where the name takes one,
// constants alike or per channel; the result against the rules of tests/reference/, which include
// nothing from the library; in-place forms against the same rule; AC4 alpha and unselected
// channels untouched; the sources left as they were; the warning of a zero divisor. Then the
// checks: one-fault and two-fault rows at the ends of the factor classes, the 64-bit forms also on
// their piecewise path, each failing call leaving every byte as it was, and rows of 2^31 bytes or
// more (2^63 for the 64-bit forms) refused in size only (the buffers are a few pages: a call that
// touched them would fault or change them).
//
// The names run in groups, one ctest entry per group and test; each group's calls, rules and
// source values are in a unit of its own under names/elementwise/ (hooks in names/harness.h), the
// parser and models in model.cpp, one call against the rule in run.cpp. The run is sampled with a
// printed seed (ZT_SEED replays it); ZT_TRACE names each failing call of the checks before it is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "names/harness.h"
#include "support/names.h"

namespace {

using namespace zn;

// Rows 2^31 bytes apart: the third row starts 2^32 bytes after the first, so a row offset formed
// in 32 bits lands in an inaccessible page. The 64-bit forms take rows 2^33 bytes apart.
// The names run in groups (copy, convert, arith, muldiv, ...), one ctest entry per group and test.
class Names : public ::testing::TestWithParam<std::string> {
protected:
    std::vector<const Entry*> group() const {
        std::vector<const Entry*> v;
        for (const auto& e : entries())
            if (e.m.group == GetParam()) v.push_back(&e);
        return v;
    }
    std::mt19937_64 rng(const char* what) const { return zt::seeded_rng((GetParam() + " " + what).c_str()); }
};

TEST_P(Names, RowOffsetsBeyond32Bits) {
    auto rng = this->rng("far rows");
    for (const Entry* ep : group()) {
        const Entry& e = *ep;
        const i64 step = e.m.n.wide ? (1LL << 33) + 5 : 0x7FFFFFF1LL - 2 * i64(rng() % 1000);
        ASSERT_TRUE(run_one(e, Shape{1 + i64(rng() % 70), 3, step}, rng));
    }
}

TEST(EveryElementwiseName, ParsesAndIsCalled) {
    // The families the table covers, and that each built name of theirs was parsed.
    const std::regex stems(
        "^zoti(Copy|CopyManaged|Set|Dup|Convert|ScaleC|Scale|BinToGray|GrayToBin|Add|Sub|AddC|SubC|And|Or|Xor|AndC|OrC|XorC|Not|"
        "LShiftC|RShiftC|Compare|CompareC|CompareEqualEps|CompareEqualEpsC|MinEvery|MaxEvery|Mul|MulC|Div|Div_Round|DivC|MulScale|"
        "MulCScale|Abs|Sqr|Sqrt|Sum|Mean|Min|Max|MinMax|AlphaPremul|AlphaPremulC|Threshold|Threshold_GT|Threshold_LT|Threshold_Val|"
        "Threshold_GTVal|Threshold_LTVal|Threshold_LTValGTVal|Exp|Ln|MulC64f|Norm_Inf|Norm_L1|Norm_L2|NormDiff_Inf|NormDiff_L1|"
        "NormDiff_L2|NormRel_Inf|NormRel_L1|NormRel_L2|MinIndx|MaxIndx|CountInRange|DotProd|AlphaComp|AlphaCompC|LUT|LUTPalette|"
        "Histogram|SAD|BlockMinMax|Moments64f|MomentInit|MomentGetStateSize|GetSpatialMoment|GetCentralMoment|"
        "GetNormalizedSpatialMoment|GetNormalizedCentralMoment|GetHuMoments|QualityIndex|SumWindowRow|SumWindowColumn|DotProdCol|"
        "CompColorKey|AlphaCompColorKey|ComputeThreshold_Otsu|SwapChannels)_.*|"
        "^zoti(Histogram(GetBufferSize|GetLevels|Init|UniformInit)|SADGetBufferSize|QualityIndexGetBufferSize)$");
    std::vector<std::string> missed;
    int listed = 0;
    for (const std::string& name : zt::implemented_names()) {
        if (!std::regex_match(name, stems)) continue;
        ++listed;
        bool found = false;
        for (const auto& e : entries()) found = found || e.m.n.full == name;
        if (!found) missed.push_back(name);
    }
    std::string all;
    for (const auto& s : missed) all += s + " ";
    EXPECT_TRUE(missed.empty()) << "not parsed: " << all;
    EXPECT_GT(listed, 800);
    std::map<std::string, int> per_group;
    for (const auto& e : entries()) ++per_group[e.m.group];
    std::printf("[ names    ] %zu element-wise names:", entries().size());
    for (const auto& [g, k] : per_group) std::printf(" %s %d", g.c_str(), k);
    std::printf("\n");
}

TEST_P(Names, EveryWidthOddStepsMisalignedBasesGuardedRows) {
    auto rng = this->rng("every name");
    for (const Entry* ep : group()) {
        const Entry& e = *ep;
        std::vector<Shape> shapes;
        for (i64 w = 1; w <= 129; ++w) shapes.push_back({w, 1 + i64(rng() % 3)});
        shapes.push_back({333, 11});
        for (const Shape& s : shapes) {
            const auto r = run_one(e, s, rng);
            ASSERT_TRUE(r);
        }
    }
}

// --- The checks: one fault, two faults, rows of 2^31 bytes or more ----------------------------------

// The bytes one side of a call spans from its pointer in one row at width w.
i64 side_span(const Model& m, bool source, i64 w, int off) {
    const bool bits = source ? m.fam == Fam::BinToGray : m.fam == Fam::GrayToBin;
    if (bits) return (off % 8 + w + 7) / 8;
    const i64 n = source ? m.ns : m.nd, e = source ? m.es : m.ed;
    if (source ? m.planar_s : m.planar_d) return w * e;
    if (source ? m.chan_s : m.chan_d) return ((w - 1) * n + 1) * e;
    return w * n * e;
}
// What the row-size check measures: the longer row's bytes, or for the sums and differences of two
// images its elements (width x channels), which those forms refuse from 2^31 on.
i64 row_span(const Model& m, i64 w) {
    if (m.fam == Fam::Arith && m.two) return w * m.ns;
    const i64 s = m.fam == Fam::Set ? 0 : side_span(m, true, w, 0);
    return std::max(s, side_span(m, false, w, 0));
}
// The narrowest width whose row measures 2^31 or more, or 0 when no 32-bit width does.
i64 overflow_width(const Model& m) {
    if (row_span(m, 0x7FFFFFFF) < (1LL << 31)) return 0;
    i64 lo = 1, hi = 0x7FFFFFFF;
    while (lo < hi) {
        const i64 mid = (lo + hi) / 2;
        if (row_span(m, mid) >= (1LL << 31)) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

StatusCode code_of(char fault) {
    switch (fault) {
        case 'N': return StatusNullPointer;
        case 'W':
        case 'H': return StatusBadSize;
        case 'S': return StatusBadStep;
        case 'R': return StatusBadScaleRange;
        case 'B': return StatusBadSize;
        case 'K': return StatusZeroConstant;
        case 'M': return StatusBadRoundMode;
        case 'P': return StatusUnsupportedMode;
        case 'E': return StatusBadEpsilon;
        case 'V': return StatusNullPointer;
        case 'T': return StatusBadThresholdOrder;
        case 'G': return StatusBadRange;
        case 'A': return StatusBadAlphaType;
        case 'Q': return StatusBadSize;
        case 'I': return StatusBadArgument;
        case 'X': return StatusOutOfRange;
        // The statistics' letters (check_order lists them): one letter, one fault, one status.
        case 'D': return StatusBadDataType;
        case 'n': return StatusBadChannelCount;
        case 'l': return StatusBadHistogramLevels;
        case 'a': return StatusUnsupportedMode;
        case 'J': return StatusSpecMismatch;
        case 'C': return StatusBadChannel;
        case 'F': return StatusBadMaskSize;
        case 'Y': return StatusBadAnchor;
        case 'U': return StatusRowExceedsStep;
        case 'p': return StatusBadSize;
        case 'm': return StatusMomentTooSmall;
        case 'o': return StatusNullPointer;
        case 's': return StatusBadStep;
        case 'c': return StatusBadChannelOrder;
        // The look-up tables' size query and initialisers.
        case 'i': return StatusBadInterpolation;
        case 'k': return StatusBadLutLevels;
        case 'z':  // a spec or a size beyond 31 bits
        default: return StatusSizeOverflow;
    }
}

// Lower bounds (arr[0]) above the upper ones (arr[1] of the counts, arr[2] of the two-sided
// thresholds, all 0 in the valid calls): in every channel, or in the last one only.
std::vector<std::function<void(Args&)>> lower_above_upper(const Model& m) {
    static const std::array<u8, 32> ones = [] {
        std::array<u8, 32> z;
        z.fill(0x01);
        return z;
    }();
    static std::map<int, std::array<u8, 32>> last;  // per layout and element size
    const int n = m.n.a == "C1" ? 1 : 3;
    auto& z = last[n * 16 + m.es];
    z.fill(0);
    std::fill(z.begin() + (n - 1) * m.es, z.begin() + n * m.es, u8(0x01));
    return {[](Args& a) { a.arr[0] = ones.data(); }, [p = z.data()](Args& a) { a.arr[0] = p; }};
}

// The ways to put one fault of a kind into valid arguments.
std::vector<std::function<void(Args&)>> variants(const Model& m, char fault, i64 over) {
    using Set = std::vector<std::function<void(Args&)>>;
    // The faults that are the same for every name: one argument out of its range.
    static const std::map<char, Set> fixed = {
        {'W', {[](Args& a) { a.w = 0; }, [](Args& a) { a.w = -1; }}},
        {'H', {[](Args& a) { a.h = 0; }, [](Args& a) { a.h = -3; }, [](Args& a) { a.h = INT_MIN; }}},
        {'R', {[](Args& a) { a.lo = a.hi = 1.0f; }, [](Args& a) { a.lo = 2.0f, a.hi = -2.0f; }}},
        {'B', {[](Args& a) { a.off = -1; }}},
        {'P', {[](Args& a) { a.cmp = 5; }, [](Args& a) { a.cmp = -1; }}},
        {'E', {[](Args& a) { a.eps = -1.0f; }, [](Args& a) { a.eps = -1e-30f; }}},
        {'M', {[](Args& a) { a.round = 3; }, [](Args& a) { a.round = -1; }}},
        {'L', {[](Args& a) { a.w = 1LL << 62, a.h = 1; }, [](Args& a) { a.w = 1LL << 62, a.h = 2; }}},
    };
    Set v;
    if (const Hooks& hk = hooks_of(m); hk.variants) {
        v = hk.variants(m, fault);
        if (!v.empty()) return v;
    }
    if (m.fam == Fam::Thresh) {
        // Only the operation 0 (less) and 4 (greater) are taken; the fixed sides take none.
        if (fault == 'P' && m.thr_side < 0)
            for (int op : {5, -1, 1, 2, 3, INT_MIN}) v.push_back([op](Args& a) { a.cmp = op; });
        // One array null (the one-channel forms pass values).
        if (fault == 'V' && m.n.a != "C1")
            for (int i = 0; i < m.thr_arrays; ++i) v.push_back([i](Args& a) { a.arr[i] = nullptr; });
        if (fault == 'T') return lower_above_upper(m);
        if (fault == 'P' || fault == 'V') return v;
    }
    if (m.fam == Fam::Count && fault == 'G') return lower_above_upper(m);
    if (fault == 'A') {  // compared unsigned; the colour-key compositing takes codes 0 to 5 only
        if (m.fam == Fam::KeyComp) v.push_back([](Args& a) { a.cmp = 6; });
        for (int code : {12, 100, -1, INT_MIN}) v.push_back([code](Args& a) { a.cmp = code; });
        return v;
    }
    if (m.fam == Fam::Dot && fault == 'Q') {
        v.push_back([](Args& a) { a.ss = 0; });
        v.push_back([](Args& a) { a.ss2 = 0; });
        return v;
    }
    if (const auto it = fixed.find(fault); it != fixed.end()) return it->second;
    // In place, one-image forms pass no source pointer; two-image forms pass the source and the
    // source-destination image.
    const bool has_src = m.fam != Fam::Set && !(m.n.in_place && !m.two), has_src2 = m.two && !m.n.in_place;
    switch (fault) {
        case 'N':
            if (has_src && !m.planar_s) v.push_back([](Args& a) { a.s = nullptr; });
            if (has_src2 && !m.planar_s) v.push_back([](Args& a) { a.s2 = nullptr; });
            if (has_src2 && m.planar_s) v.push_back([](Args& a) { a.sp2[3] = nullptr; });
            if (m.consts > 1) v.push_back([](Args& a) { a.vals = nullptr; });
            if (!m.planar_d) v.push_back([](Args& a) { a.d = nullptr; });
            if (has_src && m.planar_s) v.push_back([](Args& a) { a.sp[1] = nullptr; });
            // The constant premultiplications test plane 3 of the source too (its alpha is unused).
            if (has_src && m.planar_s && m.fam == Fam::Premul) v.push_back([](Args& a) { a.sp[3] = nullptr; });
            if (m.planar_d) v.push_back([n = m.nd](Args& a) { a.dp[n - 1] = nullptr; });
            if (m.n.mask) v.push_back([](Args& a) { a.m = nullptr; });
            if (m.fam == Fam::Reduce && m.n.stem == "MinMax") v.push_back([](Args& a) { a.r2 = nullptr; });
            if (m.fam == Fam::MulC64f) v.push_back([](Args& a) { a.c64 = nullptr; });
            if (m.fam == Fam::Indx) v.push_back([](Args& a) { a.r2 = nullptr; }), v.push_back([](Args& a) { a.r3 = nullptr; });
            if (m.fam == Fam::Count && m.n.a != "C1") v.push_back([](Args& a) { a.arr[0] = nullptr; }), v.push_back([](Args& a) { a.arr[1] = nullptr; });
            if (m.fam == Fam::Set && !(m.n.a == "C1" || m.n.chan)) v.push_back([](Args& a) { a.vals = nullptr; });
            break;
        case 'S': {
            const bool has_dst_step = m.fam != Fam::Norm && m.fam != Fam::Count;  // these write one result a channel
            if (has_src) v.push_back([](Args& a) { a.ss = 0; });
            if (has_src2) v.push_back([](Args& a) { a.ss2 = 0; });
            if (has_dst_step) v.push_back([](Args& a) { a.ds = 0; });
            if (has_src) v.push_back([](Args& a) { a.ss = -1; });
            if (has_dst_step) v.push_back([](Args& a) { a.ds = -64; });
            if (has_src2 && !has_dst_step) v.push_back([](Args& a) { a.ss2 = -64; });
            break;
        }
        case 'O':
            v.push_back([over](Args& a) { a.w = over, a.h = 1; });
            v.push_back([over](Args& a) { a.w = over, a.h = 2; });
            // The forms that test the width first refuse a width whose element count does not
            // fit in 31 bits right after it; the others refuse every such row last.
            if (m.order[0] != 'W') v.push_back([](Args& a) { a.w = 0x7FFFFFFF, a.h = 1; });
            break;
        case 'K': {
            // Every constant 0, or only the last one.
            static const std::array<u8, 32> zeros{};
            static const std::array<u8, 32> last_zero = [] {
                std::array<u8, 32> z;
                z.fill(0x11);
                return z;
            }();
            v.push_back([](Args& a) { a.vals = zeros.data(); });
            if (m.S == "32f") {  // negative zero
                static const std::array<u8, 32> neg_zeros = [] {
                    std::array<u8, 32> z{};
                    for (int k = 0; k < 8; ++k) z[size_t(4 * k + 3)] = 0x80;
                    return z;
                }();
                v.push_back([](Args& a) { a.vals = neg_zeros.data(); });
            }
            if (m.consts > 1) {
                // A copy of the pattern with the last channel's constant cleared, kept per layout.
                static std::map<int, std::array<u8, 32>> cleared;
                auto& z = cleared[m.consts * 16 + m.es];
                z = last_zero;
                std::fill(z.begin() + (m.consts - 1) * m.es, z.begin() + m.consts * m.es, u8(0));
                v.push_back([p = z.data()](Args& a) { a.vals = p; });
            }
            break;
        }
    }
    return v;
}

TEST_P(Names, ChecksInOrderAndNothingWrittenOnFailure) {
    // One arena of a few pages holds every buffer: a failing call must leave all of it as it was,
    // and a call that reached its pixels at a width of 2^31 bytes would run off its end. (A group
    // whose valid calls write more, a look-up table's specification, asks for a larger one.)
    const auto names = group();
    const i64 bytes = names.empty() ? 0 : hooks_of(names[0]->m).arena;
    const i64 span = std::max<i64>(65536, bytes);
    Rows arena(span, 1, span, -1);
    u8* base = arena.at(0);
    auto reset = [&] {
        for (i64 i = 0; i < span; ++i) base[i] = u8(i * 7 + 3);
    };
    reset();
    int rows = 0;
    const bool trace = std::getenv("ZT_TRACE") != nullptr;  // each failing call named before it is made
    for (const Entry* ep : names) {
        const Entry& e = *ep;
        const Model& m = e.m;
        Args good;
        good.w = 3;
        good.h = 2;
        good.s = base;
        good.s2 = base + 8192;
        good.r2 = base + 20480;
        good.r3 = base + 24576;
        good.d = m.n.in_place && !m.two ? base : base + 16384;
        good.ss = good.ss2 = good.ds = 256;
        good.m = base + 32768;
        good.ms = 64;
        for (int p = 0; p < 4; ++p) {
            good.sp[p] = base + 40960 + 4096 * p;
            good.sp2[p] = base + 8192 + 1024 * p;
            good.dp[p] = base + 40960 + 4096 * p;
        }
        good.vals = base + 60000;
        good.off = 3;
        // Thresholds and values all 0: equal bounds, taken by the two-sided forms.
        static const std::array<u8, 32> zeros{};
        for (auto& p : good.arr) p = zeros.data();
        static const double ones[4] = {1.0, 1.0, 1.0, 1.0};
        good.c64 = ones;
        if (const Hooks& hk = hooks_of(m); hk.prepare) hk.prepare(m, good);
        std::string order = m.order;
        const i64 over = overflow_width(m);
        if (over == 0) order.erase(std::remove(order.begin(), order.end(), 'O'), order.end());
        // A check no argument of the name can fail (a fixed operation, constants by value) has no rows.
        order.erase(std::remove_if(order.begin(), order.end(), [&](char c) { return c != 'O' && variants(m, c, over).empty(); }), order.end());
        // The valid call succeeds (the arena's values may make a root or a division warn); so
        // does one with every step 0 (each row the first one again) in the forms that test no
        // step, at every scale factor.
        {
            Args a = good;
            ASSERT_LE(StatusOk, e.call(a)) << m.n.full;
            if (order.find_first_of("SQs") == std::string::npos) {
                a.ss = a.ss2 = a.ds = a.ms = 0;
                for (int sf : {INT_MIN, 0, INT_MAX}) {
                    a.sf = sf;
                    EXPECT_LE(StatusOk, e.call(a)) << m.n.full << ": steps 0, sf " << sf;
                }
            }
            reset();
        }
        // A group that keeps an object in the arena (an initialised or filled state) makes it again.
        if (const Hooks& hk = hooks_of(m); hk.prepare) hk.prepare(m, good);
        const auto before = arena.bytes();
        auto expect_one = [&](const Args& a, StatusCode want, const std::string& what) {
            if (trace) std::fprintf(stderr, "[ call     ] %s %s\n", m.n.full.c_str(), what.c_str());
            const StatusCode got = e.call(a);
            EXPECT_EQ(want, got) << m.n.full << ": " << what << " (checks " << order << ")";
            ++rows;
            if (arena.bytes() != before) {
                ADD_FAILURE() << m.n.full << ": " << what << " wrote into the arena";
                reset();
            }
        };
        // The 64-bit forms answer the same on their piecewise path: every step beyond 31 bits.
        // (On that path the rows go to the 32-bit form one piece at a time, with steps of their own:
        // a step fault is not seen there.)
        auto expect_fail = [&](const Args& a, StatusCode want, const std::string& what, const std::string& faults) {
            expect_one(a, want, what);
            if (!m.n.wide || faults.find('S') != std::string::npos) return;
            // The steps a fault row left valid become 2^40 (either sign); a faulty one stays.
            for (i64 big : {1LL << 40, -(1LL << 40)}) {
                Args b = a;
                for (i64* st : {&b.ss, &b.ss2, &b.ds, &b.ms})
                    if (*st >= 64) *st = big;
                expect_one(b, want, what + " with steps of " + std::to_string(big));
            }
        };
        // The scaled forms refuse before any shortcut of a factor class (the zero and the
        // saturated fills): the rows at factor 0 and at both ends.
        const std::vector<int> sfs = m.n.sfs ? std::vector<int>{0, INT_MAX, INT_MIN} : std::vector<int>{0};
        for (int sf : sfs) {
            for (size_t i = 0; i < order.size(); ++i) {
                const auto vi = variants(m, order[i], over);
                for (size_t k = 0; k < vi.size(); ++k) {
                    Args a = good;
                    a.sf = sf;
                    vi[k](a);
                    expect_fail(a, code_of(order[i]), std::string("fault ") + order[i] + std::to_string(k), std::string(1, order[i]));
                }
                // Two faults: the earlier check answers.
                for (size_t j = i + 1; j < order.size(); ++j) {
                    const auto vj = variants(m, order[j], over);
                    for (size_t k = 0; k < vi.size(); ++k) {
                        Args a = good;
                        a.sf = sf;
                        vj[k % vj.size()](a);
                        vi[k](a);
                        expect_fail(a, code_of(order[i]), std::string("faults ") + order[i] + order[j] + std::to_string(k),
                                    std::string(1, order[i]) + order[j]);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(arena.guards_intact());
    std::printf("[ checks   ] %d failing calls\n", rows);
}

INSTANTIATE_TEST_SUITE_P(Group, Names, ::testing::Values("copy", "convert", "arith", "muldiv", "logic", "compare", "alpha", "stats", "threshold", "explog", "norm", "reduce",
                                                            "alphaplanar", "lut", "hist", "sad", "moments", "quality", "window", "swap"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });


}  // namespace
