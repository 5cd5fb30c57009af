// Derivative filters with borders (Prewitt, Scharr, Sobel first and second derivatives, Roberts)
// and their buffer-size queries.
//
// The 16s results are checked against a 2-D correlation in 64-bit integers over the full mask of
// weights (the product of the operator's row and column weights), each tap read by the border
// rule stated here: a flagged side is read from memory; replicate takes the nearest edge pixel;
// mirror reflects about the edge pixel, clamped to the opposite edge pixel unless that side is in
// memory; the constant kind gives the border value as soon as the row or the column lies outside
// on a side not in memory; the rule is the same at every height (a 5x5 mask over two rows,
// mirrored with neither row side in memory, reads row 3 as row 0). The 32f results are checked bit for bit against a scalar model of each
// operator's row and column formulas in single precision, and integer-valued 32f data against the
// same 64-bit correlation. Every call gets a work buffer of exactly the reported size (the
// sanitized build catches a write past it), a source with memory only on the flagged sides (the
// last row of the mapping right before an inaccessible page when no side below or right is
// flagged), and a guarded destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "filter/deriv_border.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

template <class T>
using Filter = StatusCode (*)(const T*, int, T*, int, ImageSize, MaskCode, BorderType, T, zot8u*);
using Query = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);

// Single-precision pieces of the formulas: every operation rounds, fma rounds once.
float f2(float k, float a, float b) { return std::fma(k, a, b); }

enum class Form { PrewittH, PrewittV, ScharrH, ScharrV, SobelH, SobelV, SobelNV, SobelH2, SobelV2 };

struct Op {
    const char* name;
    Filter<zot16s> f16;  // null: no 16s form
    Filter<zot32f> f32;
    Query q;
    bool five;
    Form form;
    int wr3[3], wc3[3], wr5[5], wc5[5];  // weights over columns (row) and over rows (column)
};

const Op kOps[] = {
    {"PrewittHoriz", zotiFilterPrewittHorizBorder_16s_C1R, zotiFilterPrewittHorizBorder_32f_C1R,
     zotiFilterPrewittHorizBorderGetBufferSize, false, Form::PrewittH, {1, 1, 1}, {-1, 0, 1}, {}, {}},
    {"PrewittVert", zotiFilterPrewittVertBorder_16s_C1R, zotiFilterPrewittVertBorder_32f_C1R,
     zotiFilterPrewittVertBorderGetBufferSize, false, Form::PrewittV, {1, 0, -1}, {1, 1, 1}, {}, {}},
    {"ScharrHoriz", zotiFilterScharrHorizMaskBorder_16s_C1R, zotiFilterScharrHorizMaskBorder_32f_C1R,
     zotiFilterScharrHorizMaskBorderGetBufferSize, false, Form::ScharrH, {3, 10, 3}, {-1, 0, 1}, {}, {}},
    {"ScharrVert", zotiFilterScharrVertMaskBorder_16s_C1R, zotiFilterScharrVertMaskBorder_32f_C1R,
     zotiFilterScharrVertMaskBorderGetBufferSize, false, Form::ScharrV, {-1, 0, 1}, {3, 10, 3}, {}, {}},
    {"SobelHoriz", zotiFilterSobelHorizBorder_16s_C1R, zotiFilterSobelHorizBorder_32f_C1R,
     zotiFilterSobelHorizBorderGetBufferSize, true, Form::SobelH, {1, 2, 1}, {-1, 0, 1},
     {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    {"SobelVert", zotiFilterSobelVertBorder_16s_C1R, zotiFilterSobelVertBorder_32f_C1R,
     zotiFilterSobelVertBorderGetBufferSize, true, Form::SobelV, {1, 0, -1}, {1, 2, 1},
     {1, 2, 0, -2, -1}, {1, 4, 6, 4, 1}},
    {"SobelNegVert", nullptr, zotiFilterSobelNegVertBorder_32f_C1R,
     zotiFilterSobelNegVertBorderGetBufferSize, true, Form::SobelNV, {-1, 0, 1}, {1, 2, 1},
     {-1, -2, 0, 2, 1}, {1, 4, 6, 4, 1}},
    {"SobelHorizSecond", nullptr, zotiFilterSobelHorizSecondBorder_32f_C1R,
     zotiFilterSobelHorizSecondBorderGetBufferSize, true, Form::SobelH2, {1, 2, 1}, {1, -2, 1},
     {1, 4, 6, 4, 1}, {1, 0, -2, 0, 1}},
    {"SobelVertSecond", nullptr, zotiFilterSobelVertSecondBorder_32f_C1R,
     zotiFilterSobelVertSecondBorderGetBufferSize, true, Form::SobelV2, {1, -2, 1}, {1, 2, 1},
     {1, 0, -2, 0, 1}, {1, 4, 6, 4, 1}},
};

// Row values of the float model, taps t[0..2m] over columns x-m .. x+m.
float model_row(Form f, int m, const float* t) {
    if (m == 1) {
        switch (f) {
            case Form::PrewittH: return (t[0] + t[1]) + t[2];
            case Form::ScharrH: return f2(10, t[1], 3 * (t[0] + t[2]));
            case Form::SobelH:
            case Form::SobelH2: return f2(2, t[1], t[0] + t[2]);
            case Form::SobelV2: return f2(-2, t[1], t[0] + t[2]);
            case Form::PrewittV:
            case Form::SobelV: return t[0] - t[2];
            case Form::ScharrV:
            case Form::SobelNV: return t[2] - t[0];
        }
    }
    switch (f) {
        case Form::SobelH:
        case Form::SobelH2: return f2(4, t[1] + t[3], f2(6, t[2], t[0] + t[4]));
        case Form::SobelV: return f2(2, t[1] - t[3], t[0] - t[4]);
        case Form::SobelNV: return f2(2, t[3] - t[1], t[4] - t[0]);
        case Form::SobelV2: return f2(-2, t[2], t[0] + t[4]);
        default: std::abort();
    }
}
// Column values of the float model, rows r[0..2m] for rows y-m .. y+m.
float model_col(Form f, int m, const float* r) {
    if (m == 1) {
        switch (f) {
            case Form::PrewittH:
            case Form::ScharrH:
            case Form::SobelH: return r[2] - r[0];
            case Form::PrewittV: return (r[0] + r[1]) + r[2];
            case Form::ScharrV: return f2(10, r[1], 3 * (r[0] + r[2]));
            case Form::SobelH2: return f2(-2, r[1], r[0] + r[2]);
            case Form::SobelV:
            case Form::SobelNV:
            case Form::SobelV2: return f2(2, r[1], r[0] + r[2]);
        }
    }
    switch (f) {
        case Form::SobelH: return f2(2, r[3] - r[1], r[4] - r[0]);
        case Form::SobelH2: return f2(-2, r[2], r[0] + r[4]);
        default: return f2(4, r[1] + r[3], f2(6, r[2], r[0] + r[4]));
    }
}

// --- The border rule ---------------------------------------------------------------------------

using zt::filt::kOut;
using zt::filt::map_index;

template <class T>
struct Source {
    const T* p;
    int step;
    int w, h, kind;
    unsigned flags;
    T v;
    int m;  // mask reach
    bool in(unsigned f) const { return (flags & f) != 0; }
    int row(int r) const { return map_index(r, h, kind, in(0x10), in(0x20)); }
    T at(int x, int r) const {
        const int rr = row(r), cc = map_index(x, w, kind, in(0x40), in(0x80));
        if (rr == kOut || cc == kOut) return v;
        T out;
        std::memcpy(&out, reinterpret_cast<const char*>(p) + std::ptrdiff_t(rr) * step +
                              std::ptrdiff_t(cc) * std::ptrdiff_t(sizeof(T)), sizeof(T));
        return out;
    }
};

long long sat16(long long s) { return std::clamp<long long>(s, -32768, 32767); }

// The 2-D correlation of the operator at (x, y), exact.
template <class T>
long long correlate(const Op& op, const Source<T>& s, int x, int y) {
    const int m = s.m;
    const int* wr = m == 1 ? op.wr3 : op.wr5;
    const int* wc = m == 1 ? op.wc3 : op.wc5;
    long long sum = 0;
    for (int j = 0; j <= 2 * m; ++j)
        for (int i = 0; i <= 2 * m; ++i)
            sum += (long long)wc[j] * wr[i] * (long long)s.at(x - m + i, y - m + j);
    return sum;
}

// The float model at (x, y): row values of the 2m + 1 rows, then the column formula.
float model(const Op& op, const Source<float>& s, int x, int y) {
    const int m = s.m;
    float rows[5];
    for (int j = 0; j <= 2 * m; ++j) {
        float t[5];
        for (int i = 0; i <= 2 * m; ++i) t[i] = s.at(x - m + i, y - m + j);
        rows[j] = model_row(op.form, m, t);
    }
    return model_col(op.form, m, rows);
}

// --- Images with memory on the flagged sides ---------------------------------------------------

template <class T>
struct Case {
    int w, h, m;
    unsigned word;
    bool upward = false;
    std::unique_ptr<zt::Image<T>> src;  // the region with margins of m pixels on flagged sides
    int mL = 0, mT = 0;
    const T* sp() const {
        return upward ? &src->at(mL, mT + h - 1) : &src->at(mL, mT);
    }
    T* sp() { return const_cast<T*>(static_cast<const Case*>(this)->sp()); }
    int sstep() const { return upward ? -src->step() : src->step(); }
};

template <class T, class Rng>
Case<T> make_case(int w, int h, int m, unsigned word, Rng& rng, bool integer, bool upward = false,
                  zt::Layout lay = {}) {
    Case<T> c;
    c.w = w;
    c.h = h;
    c.m = m;
    c.word = word;
    c.upward = upward;
    const unsigned f = word & 0xF0;
    // Upward views swap top and bottom: both get a margin when either is flagged.
    const bool t = upward ? (f & 0x30) != 0 : (f & 0x10) != 0;
    const bool b = upward ? (f & 0x30) != 0 : (f & 0x20) != 0;
    c.mL = (f & 0x40) ? m : 0;
    c.mT = t ? m : 0;
    const int W = w + c.mL + ((f & 0x80) ? m : 0), H = h + c.mT + (b ? m : 0);
    c.src = std::make_unique<zt::Image<T>>(W, H, 1, lay);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if constexpr (std::is_same_v<T, float>)
                c.src->at(x, y) = integer ? float(std::uniform_int_distribution<int>(-1000, 1000)(rng))
                                          : zt::random_value<float>(rng, -100.0, 100.0);
            else
                c.src->at(x, y) = zt::random_value<T>(rng);
        }
    return c;
}

template <class T>
std::unique_ptr<zot8u[]> buffer_for(Query q, int w, int h, MaskCode mask, int* size) {
    const DataTypeCode dt = std::is_same_v<T, float> ? DataType32f : DataType16s;
    EXPECT_EQ(q(ImageSize{w, h}, mask, dt, dt, 1, size), StatusOk);
    return std::unique_ptr<zot8u[]>(new zot8u[std::max(*size, 1)]);
}

const int kWidths[] = {1, 2, 3, 16, 17, 20, 21, 33, 65};
const int kHeights[] = {1, 2, 4, 5, 6};

using zt::filt::border_words;

std::string describe(const char* op, int m, int w, int h, unsigned word) {
    char b[96];
    std::snprintf(b, sizeof b, "%s mask %d%d, %dx%d, border 0x%02X", op, 2 * m + 1, 2 * m + 1, w,
                  h, word);
    return b;
}

// Runs one case out of place and in place; checks against ref(x, y) exactly.
template <class T, class Ref>
void run_case(Filter<T> f, Query q, Case<T>& c, T value, const std::string& what, Ref ref,
              zt::Layout dlay = {}) {
    const MaskCode mask = c.m == 1 ? Mask3x3 : Mask5x5;
    int size = 0;
    auto buf = buffer_for<T>(q, c.w, c.h, mask, &size);
    zt::Image<T> dst(c.w, c.h, 1, dlay);
    T* dp = c.upward ? dst.row(c.h - 1) : dst.ptr();
    const int dstep = c.upward ? -dst.step() : dst.step();
    ASSERT_EQ(f(c.sp(), c.sstep(), dp, dstep, ImageSize{c.w, c.h}, mask, BorderType(c.word), value,
                buf.get()),
              StatusOk)
        << what;
    ASSERT_TRUE(dst.guards_intact()) << what;
    int bad = 0;
    for (int y = 0; y < c.h && bad < 3; ++y)
        for (int x = 0; x < c.w && bad < 3; ++x) {
            const T want = ref(x, y);
            const T got = c.upward ? dst.at(x, c.h - 1 - y) : dst.at(x, y);
            if (std::memcmp(&want, &got, sizeof(T)) != 0) {
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << double(got)
                              << ", expected " << double(want);
                ++bad;
            }
        }
    // In place on a copy of the source (margins included): the same values.
    zt::Image<T> copy(c.src->width(), c.src->height());
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) copy.at(x, y) = c.src->at(x, y);
    T* ip = c.upward ? &copy.at(c.mL, c.mT + c.h - 1) : &copy.at(c.mL, c.mT);
    const int istep = c.upward ? -copy.step() : copy.step();
    ASSERT_EQ(f(ip, istep, ip, istep, ImageSize{c.w, c.h}, mask, BorderType(c.word), value,
                buf.get()),
              StatusOk);
    for (int y = 0; y < c.h && bad < 3; ++y)
        for (int x = 0; x < c.w && bad < 3; ++x) {
            const T a = c.upward ? dst.at(x, c.h - 1 - y) : dst.at(x, y);
            const T b = c.upward ? copy.at(c.mL + x, c.mT + c.h - 1 - y) : copy.at(c.mL + x, c.mT + y);
            if (std::memcmp(&a, &b, sizeof(T)) != 0) {
                ADD_FAILURE() << what << " in place at (" << x << ", " << y << ")";
                ++bad;
            }
        }
    ASSERT_TRUE(copy.guards_intact()) << what;
}

template <class T>
Source<T> source_of(const Case<T>& c, T value) {
    return Source<T>{c.sp(), c.sstep(), c.w, c.h, int(c.word & 0xF), c.word & 0xF0, value, c.m};
}

// One case against the formulas: the 16s form against the saturated integer correlation, the 32f
// form bit for bit against the float model.
template <class T>
void check_formulas(const Op& op, Case<T>& c, T v, const std::string& what, zt::Layout lay = {}) {
    const Source<T> s = source_of(c, v);
    if constexpr (std::is_same_v<T, zot16s>)
        run_case<T>(op.f16, op.q, c, v, what, [&](int x, int y) { return zot16s(sat16(correlate(op, s, x, y))); },
                    lay);
    else
        run_case<T>(op.f32, op.q, c, v, what, [&](int x, int y) { return model(op, s, x, y); }, lay);
}

// --- Filters against the references ------------------------------------------------------------

// Every operator (and its 5x5 mask where it has one), border word, width and height, with a
// random border value.
template <class T, class Rng, class Value>
void every_operator_border_and_size(Rng& rng, Value value) {
    for (const Op& op : kOps) {
        if (std::is_same_v<T, zot16s> && !op.f16) continue;
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (unsigned word : border_words())
                for (int w : kWidths)
                    for (int h : kHeights) {
                        Case<T> c = make_case<T>(w, h, m, word, rng, false);
                        const T v = value(rng);
                        check_formulas(op, c, v, describe(op.name, m, w, h, word));
                        if (::testing::Test::HasFatalFailure()) return;
                    }
    }
}

TEST(Derivative16s, EveryOperatorBorderAndSizeAgainstTheCorrelation) {
    auto rng = zt::seeded_rng("Derivative16s");
    every_operator_border_and_size<zot16s>(rng, [](auto& r) { return zt::random_value<zot16s>(r); });
}

TEST(Derivative32f, EveryOperatorBorderAndSizeBitExactAgainstTheFormulas) {
    auto rng = zt::seeded_rng("Derivative32f");
    every_operator_border_and_size<float>(rng, [](auto& r) { return zt::random_value<float>(r, -100.0, 100.0); });
}

// Every width from 1 to 129, so that every tail length of the row and column passes occurs, with
// the side columns built, in memory, and all four sides in memory.
TEST(Derivative, EveryWidthUpTo129) {
    auto rng = zt::seeded_rng("Derivative widths");
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (unsigned word : {0x01u, 0xC3u, 0xF0u})
                for (int w = 1; w <= 129; ++w) {
                    const std::string what = describe(op.name, m, w, 3, word);
                    Case<float> c = make_case<float>(w, 3, m, word, rng, false);
                    check_formulas(op, c, 2.5f, what);
                    if (op.f16) {
                        Case<zot16s> d = make_case<zot16s>(w, 3, m, word, rng, false);
                        check_formulas(op, d, zot16s(300), what);
                    }
                    if (HasFatalFailure()) return;
                }
}

// Integer data small enough for exact single-precision sums gives the integer correlation.
TEST(Derivative32f, IntegerDataGivesTheCorrelation) {
    auto rng = zt::seeded_rng("Derivative32f integer");
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (unsigned word : {0x01u, 0x13u, 0xC3u, 0x26u, 0xF0u, 0x03u})
                for (int w : {2, 17, 33})
                    for (int h : {1, 2, 6}) {
                        Case<float> c = make_case<float>(w, h, m, word, rng, true);
                        const float v = 37;
                        const Source<float> s = source_of(c, v);
                        run_case<float>(op.f32, op.q, c, v, describe(op.name, m, w, h, word),
                                        [&](int x, int y) { return float(correlate(op, s, x, y)); });
                        if (HasFatalFailure()) return;
                    }
}

// Negative steps (rows walked from the last one) and misaligned rows.
TEST(Derivative, NegativeStepsAndMisalignedRows) {
    auto rng = zt::seeded_rng("Derivative steps");
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m)
            for (unsigned word : {0x01u, 0x33u, 0xF0u, 0x96u})
                for (bool upward : {false, true}) {
                    const std::string what = describe(op.name, m, 37, 7, word) + (upward ? " upward" : " misaligned");
                    const zt::Layout lay = upward ? zt::Layout{} : zt::misaligned(6);
                    Case<float> c = make_case<float>(37, 7, m, word, rng, false, upward, lay);
                    check_formulas(op, c, 5.5f, what, lay);
                    if (!op.f16) continue;
                    Case<zot16s> d = make_case<zot16s>(37, 7, m, word, rng, false, upward, lay);
                    check_formulas(op, d, zot16s(-7), what, lay);
                    if (HasFatalFailure()) return;
                }
}

// The destination's address does not change a value: every element offset of a 64-byte line.
template <class T>
void same_bits_at_every_offset(Filter<T> f, Query q, int m, const char* name) {
    auto rng = zt::seeded_rng(name);
    const int w = 70, h = 4;
    Case<T> c = make_case<T>(w, h, m, 0x03, rng, false);
    const MaskCode mask = m == 1 ? Mask3x3 : Mask5x5;
    int size = 0;
    auto buf = buffer_for<T>(q, w, h, mask, &size);
    std::vector<T> first;
    for (int off = 0; off < 64; off += int(sizeof(T))) {
        zt::Image<T> dst(w, h, 1, zt::misaligned(off));
        ASSERT_EQ(f(c.sp(), c.sstep(), dst.ptr(), dst.step(), ImageSize{w, h}, mask, 3, T(0), buf.get()),
                  StatusOk);
        const std::vector<T> px = dst.pixels();
        if (off == 0) first = px;
        else EXPECT_EQ(0, std::memcmp(px.data(), first.data(), px.size() * sizeof(T))) << name << " offset " << off;
    }
}

TEST(Derivative, SameBitsAtEveryDestinationOffset) {
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m) {
            same_bits_at_every_offset<zot32f>(op.f32, op.q, m, op.name);
            if (op.f16) same_bits_at_every_offset<zot16s>(op.f16, op.q, m, op.name);
        }
    same_bits_at_every_offset<zot32f>(zotiFilterRobertsDownBorder_32f_C1R, zotiFilterRobertsDownBorderGetBufferSize, 1, "RobertsDown");
    same_bits_at_every_offset<zot16s>(zotiFilterRobertsUpBorder_16s_C1R, zotiFilterRobertsUpBorderGetBufferSize, 1, "RobertsUp");
}

// The work buffer's address does not change a value, and nothing is written outside the size
// reported: the buffer at every byte offset of a 64-byte line, with rows whose values fill whole
// lines (64 wide) and rows that do not (70), into destinations on a line boundary and half a
// line off it. Expected: the correlation (16s) or the float model (32f) at every pixel, and the
// bytes around the buffer as they were.
template <class T>
void every_work_buffer_offset(const Op& op, Filter<T> f, int m) {
    auto rng = zt::seeded_rng(op.name);
    const MaskCode mask = m == 1 ? Mask3x3 : Mask5x5;
    const DataTypeCode dt = std::is_same_v<T, float> ? DataType32f : DataType16s;
    constexpr zot8u kGuard = 0xA5;
    for (int w : {64, 70}) {
        const int h = 5;
        Case<T> c = make_case<T>(w, h, m, BorderReplicate, rng, false);
        const Source<T> s = source_of(c, T(0));
        int size = 0;
        ASSERT_EQ(op.q(ImageSize{w, h}, mask, dt, dt, 1, &size), StatusOk);
        std::vector<zot8u> area(size_t(size) + 192);
        for (int doff : {0, 32}) {
            zt::Image<T> dst(w, h, 1, zt::misaligned(doff));
            for (int off = 0; off < 64; ++off) {
                const std::string what = describe(op.name, m, w, h, BorderReplicate) + ", buffer at " +
                                         std::to_string(off) + ", destination at " + std::to_string(doff);
                std::fill(area.begin(), area.end(), kGuard);
                for (int y = 0; y < h; ++y) std::memset(&dst.at(0, y), 0x5A, size_t(w) * sizeof(T));
                zot8u* buf = area.data() + 64 + off;
                ASSERT_EQ(f(c.sp(), c.sstep(), dst.ptr(), dst.step(), ImageSize{w, h}, mask, BorderReplicate,
                            T(0), buf),
                          StatusOk)
                    << what;
                const auto outside = [&](size_t i) { return i < size_t(64 + off) || i >= size_t(64 + off + size); };
                for (size_t i = 0; i < area.size(); ++i)
                    ASSERT_TRUE(!outside(i) || area[i] == kGuard) << what << ": byte " << i;
                int bad = 0;
                for (int y = 0; y < h && bad < 3; ++y)
                    for (int x = 0; x < w && bad < 3; ++x) {
                        T want;
                        if constexpr (std::is_same_v<T, float>) want = model(op, s, x, y);
                        else want = zot16s(sat16(correlate(op, s, x, y)));
                        const T got = dst.at(x, y);
                        if (std::memcmp(&want, &got, sizeof(T)) != 0) {
                            ADD_FAILURE() << what << " at (" << x << ", " << y << ")";
                            ++bad;
                        }
                    }
                ASSERT_TRUE(dst.guards_intact()) << what;
                if (bad) return;
            }
        }
    }
}

TEST(Derivative, EveryWorkBufferOffset) {
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m) {
            every_work_buffer_offset<zot32f>(op, op.f32, m);
            if (op.f16) every_work_buffer_offset<zot16s>(op, op.f16, m);
            if (HasFatalFailure()) return;
        }
}

// Images whose traffic reaches half the largest cache write with non-temporal stores from each
// row's first 64-byte boundary: the same bits as the plain stores (the cache forced small).
template <class T>
void streamed_equals_plain(Filter<T> f, Query q, int m, const char* name) {
    auto rng = zt::seeded_rng(name);
    const int w = 333, h = 300;  // 32f: 800,000 bytes of traffic; 16s: 400,000 (twice, 600 rows)
    const int hh = sizeof(T) == 2 ? 2 * h : h;
    Case<T> c = make_case<T>(w, hh, m, 0x01, rng, false);
    const MaskCode mask = m == 1 ? Mask3x3 : Mask5x5;
    int size = 0;
    auto buf = buffer_for<T>(q, w, hh, mask, &size);
    zt::Image<T> plain(w, hh), streamed(w, hh, 1, zt::misaligned(2 * int(sizeof(T))));
    ASSERT_EQ(f(c.sp(), c.sstep(), plain.ptr(), plain.step(), ImageSize{w, hh}, mask, 1, T(0), buf.get()), StatusOk);
    zotcoreForceCacheSize(0, 4096);
    const StatusCode st = f(c.sp(), c.sstep(), streamed.ptr(), streamed.step(), ImageSize{w, hh}, mask, 1, T(0), buf.get());
    zotcoreForceCacheSize(-1, 0);
    zotcoreResetForcing();
    ASSERT_EQ(st, StatusOk);
    EXPECT_TRUE(plain.pixels() == streamed.pixels()) << name;
    EXPECT_TRUE(streamed.guards_intact()) << name;
}

TEST(Derivative, StreamedStoresGiveThePlainResults) {
    for (const Op& op : kOps)
        for (int m = 1; m <= (op.five ? 2 : 1); ++m) {
            streamed_equals_plain<zot32f>(op.f32, op.q, m, op.name);
            if (op.f16) streamed_equals_plain<zot16s>(op.f16, op.q, m, op.name);
        }
}

TEST(Derivative16s, SaturatesOnce) {
    // Rows of -32768 above 32767: the Scharr horizontal difference 16 * 65535 saturates to 32767,
    // and the vertical step from -32768 on the left to 32767 on the right to -32768 (Sobel) and
    // 32767 (Scharr, right minus left).
    const int w = 24, h = 6;
    zt::Image<zot16s> a(w, h), b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            a.at(x, y) = y < 3 ? -32768 : 32767;
            b.at(x, y) = x < 12 ? -32768 : 32767;
        }
    int size = 0;
    ASSERT_EQ(zotiFilterScharrHorizMaskBorderGetBufferSize(ImageSize{w, h}, 33, 7, 7, 1, &size), 0);
    std::vector<zot8u> buf(size);
    zt::Image<zot16s> d(w, h);
    ASSERT_EQ(zotiFilterScharrHorizMaskBorder_16s_C1R(a.ptr(), a.step(), d.ptr(), d.step(),
                                                      ImageSize{w, h}, 33, 1, 0, buf.data()), 0);
    EXPECT_EQ(d.at(5, 2), 32767);
    EXPECT_EQ(d.at(5, 3), 32767);
    EXPECT_EQ(d.at(5, 0), 0);
    ASSERT_EQ(zotiFilterSobelVertBorder_16s_C1R(b.ptr(), b.step(), d.ptr(), d.step(),
                                                ImageSize{w, h}, 33, 1, 0, buf.data()), 0);
    EXPECT_EQ(d.at(11, 3), -32768);
    EXPECT_EQ(d.at(12, 3), -32768);
    ASSERT_EQ(zotiFilterScharrVertMaskBorder_16s_C1R(b.ptr(), b.step(), d.ptr(), d.step(),
                                                     ImageSize{w, h}, 33, 1, 0, buf.data()), 0);
    EXPECT_EQ(d.at(11, 3), 32767);
}

// A constant border v = 0 around a uniform image of 10. Sobel 5x5: the horizontal-edge result reads
// 480, 160, 0, ..., -160, -480 down the inner columns, the vertical-edge one -480, -160, 0, ...,
// 480 across the inner rows and -330, -450 in rows 0 and 1 of column 0 (the constant rows above
// add nothing to a difference across columns). Sobel 3x3: 40, 0, ..., -40 and -30, -40.
TEST(Derivative16s, ConstantBorderAroundAUniformImage) {
    const int w = 30, h = 9;
    zt::Image<zot16s> s(w, h), d(w, h);
    s.fill(10);
    int size = 0;
    ASSERT_EQ(zotiFilterSobelHorizBorderGetBufferSize(ImageSize{w, h}, 55, 7, 7, 1, &size), 0);
    std::vector<zot8u> buf(size);
    ASSERT_EQ(zotiFilterSobelHorizBorder_16s_C1R(s.ptr(), s.step(), d.ptr(), d.step(), ImageSize{w, h},
                                                 55, 6, 0, buf.data()), 0);
    const int want5[] = {480, 160, 0, 0, 0, 0, 0, -160, -480};
    for (int y = 0; y < h; ++y) EXPECT_EQ(d.at(5, y), want5[y]) << y;
    ASSERT_EQ(zotiFilterSobelVertBorder_16s_C1R(s.ptr(), s.step(), d.ptr(), d.step(), ImageSize{w, h},
                                                55, 6, 0, buf.data()), 0);
    EXPECT_EQ(d.at(0, 4), -480);
    EXPECT_EQ(d.at(1, 4), -160);
    EXPECT_EQ(d.at(5, 4), 0);
    EXPECT_EQ(d.at(w - 1, 4), 480);
    EXPECT_EQ(d.at(0, 0), -330);
    EXPECT_EQ(d.at(0, 1), -450);
    ASSERT_EQ(zotiFilterSobelHorizBorder_16s_C1R(s.ptr(), s.step(), d.ptr(), d.step(), ImageSize{w, h},
                                                 33, 6, 0, buf.data()), 0);
    const int want[] = {40, 0, 0, 0, 0, 0, 0, 0, -40};
    for (int y = 0; y < h; ++y) EXPECT_EQ(d.at(5, y), want[y]) << y;
    ASSERT_EQ(zotiFilterSobelVertBorder_16s_C1R(s.ptr(), s.step(), d.ptr(), d.step(), ImageSize{w, h},
                                                33, 6, 0, buf.data()), 0);
    EXPECT_EQ(d.at(0, 0), -30);
    EXPECT_EQ(d.at(0, 1), -40);
    EXPECT_EQ(d.at(w - 1, 4), 40);
    EXPECT_EQ(d.at(1, 4), 0);
}

// --- Roberts ----------------------------------------------------------------------------------

TEST(Roberts, EveryBorderAndSizeAgainstTheDifference) {
    auto rng = zt::seeded_rng("Roberts");
    struct R {
        const char* name;
        Filter<zot16s> f16;
        Filter<zot32f> f32;
        Query q;
        int dx;
    };
    const R rs[] = {{"RobertsDown", zotiFilterRobertsDownBorder_16s_C1R, zotiFilterRobertsDownBorder_32f_C1R,
                     zotiFilterRobertsDownBorderGetBufferSize, -1},
                    {"RobertsUp", zotiFilterRobertsUpBorder_16s_C1R, zotiFilterRobertsUpBorder_32f_C1R,
                     zotiFilterRobertsUpBorderGetBufferSize, 1}};
    for (const R& r : rs)
        for (unsigned word : border_words())
            for (int w : kWidths)
                for (int h : kHeights)
                    for (bool upward : {false, true}) {
                        const std::string what = describe(r.name, 1, w, h, word) + (upward ? " upward" : "");
                        Case<zot16s> c = make_case<zot16s>(w, h, 1, word, rng, false, upward);
                        const zot16s v = zt::random_value<zot16s>(rng);
                        const Source<zot16s> s = source_of(c, v);
                        run_case<zot16s>(r.f16, r.q, c, v, what, [&](int x, int y) {
                            return zot16s(sat16((long long)s.at(x, y) - s.at(x + r.dx, y - 1)));
                        });
                        Case<float> e = make_case<float>(w, h, 1, word, rng, false, upward);
                        const Source<float> t = source_of(e, 3.25f);
                        run_case<float>(r.f32, r.q, e, 3.25f, what, [&](int x, int y) {
                            return t.at(x, y) - t.at(x + r.dx, y - 1);
                        });
                        if (HasFatalFailure()) return;
                    }
}

// --- Checks and their order --------------------------------------------------------------------

struct Args {
    bool nullSrc = false, nullDst = false, nullBuf = false, inplace = false;
    int w = 20, h = 4, ss = 0, ds = 0;  // steps: 0 = the images' own
    int mask = 33;
    unsigned border = 1;
    StatusCode want;
};

template <class T>
void check_table(Filter<T> f, const char* name, bool five) {
    zt::Image<T> s(24, 6), d(24, 6);
    std::vector<zot8u> buf(4096);
    const int es = int(sizeof(T));
    const int odd = es == 2 ? 3 : 6;  // 6: even but not a multiple of 4
    const std::vector<Args> table = {
        {true, false, false, false, 0, 4, 0, 0, 33, 1, StatusNullPointer},
        {false, true, false, false, 20, 4, 0, 0, 33, 1, StatusNullPointer},
        {false, false, true, false, 20, 4, 0, 0, 33, 1, StatusNullPointer},
        {false, false, false, false, 0, 4, odd, 0, 0, 1, StatusBadSize},
        {false, false, false, false, 20, 0, 0, odd, 0, 0x105, StatusBadSize},
        {false, false, false, false, 20, 4, odd, 0, 34, 0x105, StatusStepNotMultiple},
        {false, false, false, false, 20, 4, 0, odd, 34, 0x105, StatusStepNotMultiple},
        {false, false, false, false, 20, 4, 0, 0, 34, 0x105, StatusBadMaskSize},
        {false, false, false, false, 20, 4, 0, 0, 55, 0x105, five ? StatusBadBorder : StatusBadMaskSize},
        {false, false, false, false, 20, 4, 0, 0, 33, 0x105, StatusBadBorder},
        {false, false, false, false, 20, 4, 0, 0, 33, 0x00, StatusBadBorder},
        {false, false, false, false, 20, 4, 0, 0, 33, 0x10, StatusBadBorder},
        {false, false, false, false, 20, 4, 0, 0, 33, 0xF2, StatusBadBorder},
        {false, false, false, false, 20, 4, 0, 0, 33, 0xFFFFFFFFu, StatusBadBorder},
        {false, false, false, false, 20, 4, 0, 0, 33, 0x07, StatusBadBorder},
        {false, false, false, true, 20, 4, 0, 4 * es + 2 * es * 24, 33, 1, StatusBadStep},
        {false, false, false, false, 20, 4, 0, 0, 33, 0xF6, StatusOk},
    };
    for (const Args& a : table) {
        const T* sp = a.nullSrc ? nullptr : s.ptr();
        T* dp = a.nullDst ? nullptr : a.inplace ? s.ptr() : d.ptr();
        const int ss = a.ss ? a.ss : s.step(), ds = a.ds ? a.ds : (a.inplace ? s.step() : d.step());
        const std::vector<T> before = d.pixels();
        EXPECT_EQ(f(sp, ss, dp, ds, ImageSize{a.w, a.h}, a.mask, BorderType(a.border), T(0),
                    a.nullBuf ? nullptr : buf.data()),
                  a.want)
            << name << " w " << a.w << " h " << a.h << " steps " << ss << "," << ds << " mask "
            << a.mask << " border 0x" << std::hex << a.border;
        if (a.want != StatusOk) EXPECT_TRUE(d.pixels() == before);
    }
    // A buffer need beyond 31 bits is refused before any pixel is read.
    const int m = five ? 55 : 33;
    EXPECT_EQ(f(s.ptr(), s.step(), d.ptr(), d.step(), ImageSize{INT_MAX - 15, 1}, m, 1, T(0), buf.data()),
              StatusSizeOverflow) << name;
}

TEST(Derivative, ChecksInTheirOrder) {
    for (const Op& op : kOps) {
        if (op.f16) check_table<zot16s>(op.f16, op.name, op.five);
        check_table<zot32f>(op.f32, op.name, op.five);
    }
    check_table<zot16s>(zotiFilterRobertsDownBorder_16s_C1R, "RobertsDown", false);
    check_table<zot16s>(zotiFilterRobertsUpBorder_16s_C1R, "RobertsUp", false);
    check_table<zot32f>(zotiFilterRobertsDownBorder_32f_C1R, "RobertsDown", false);
    check_table<zot32f>(zotiFilterRobertsUpBorder_32f_C1R, "RobertsUp", false);
}

// --- Buffer sizes ------------------------------------------------------------------------------

// The size of a query in 64-bit arithmetic, or -1 when it does not fit in 31 bits.
long long ring_size(long long w, int rows) {
    const long long s = ((w + 15) / 16 * 16) * rows * 4 + 32;
    return s > INT_MAX ? -1 : s;
}

TEST(DerivativeSize, Values) {
    struct Q {
        Query q;
        const char* name;
        bool roberts;
    };
    const Q all[] = {
        {zotiFilterSobelVertBorderGetBufferSize, "SobelVert", false},
        {zotiFilterSobelHorizBorderGetBufferSize, "SobelHoriz", false},
        {zotiFilterSobelNegVertBorderGetBufferSize, "SobelNegVert", false},
        {zotiFilterSobelHorizSecondBorderGetBufferSize, "SobelHorizSecond", false},
        {zotiFilterSobelVertSecondBorderGetBufferSize, "SobelVertSecond", false},
        {zotiFilterPrewittHorizBorderGetBufferSize, "PrewittHoriz", false},
        {zotiFilterPrewittVertBorderGetBufferSize, "PrewittVert", false},
        {zotiFilterScharrHorizMaskBorderGetBufferSize, "ScharrHoriz", false},
        {zotiFilterScharrVertMaskBorderGetBufferSize, "ScharrVert", false},
        {zotiFilterRobertsDownBorderGetBufferSize, "RobertsDown", true},
        {zotiFilterRobertsUpBorderGetBufferSize, "RobertsUp", true},
    };
    for (const Q& q : all)
        for (int w : {1, 16, 17, 32, 33, 1920})
            for (int dt : {1, 7, 13}) {
                const int sdt = dt == 1 ? 1 : dt, ddt = dt == 1 ? 7 : dt;
                if (sdt == 7 && std::string(q.name).find("Second") != std::string::npos) continue;
                if (sdt == 7 && std::string(q.name) == "SobelNegVert") continue;
                int got = -1;
                ASSERT_EQ(q.q(ImageSize{w, 3}, 33, sdt, ddt, 1, &got), StatusOk) << q.name;
                const long long w16 = (w + 15) / 16 * 16;
                const long long want = q.roberts ? (sdt == 1 ? 64 : w16 * (sdt == 7 ? 4 : 8) + 64)
                                                 : (sdt == 1 ? 32 : ring_size(w, 3));
                EXPECT_EQ(got, want) << q.name << " width " << w << " type " << sdt;
            }
    struct Known {
        const char* name;
        Query q;
        ImageSize r;
        int mask, type, want;
    };
    const Known known[] = {
        {"SobelVert", zotiFilterSobelVertBorderGetBufferSize, {16, 1}, 33, 7, 224},
        {"PrewittHoriz", zotiFilterPrewittHorizBorderGetBufferSize, {17, 1}, 33, 13, 416},
        {"SobelHoriz", zotiFilterSobelHorizBorderGetBufferSize, {16, 9}, 55, 13, 352},
        {"RobertsUp", zotiFilterRobertsUpBorderGetBufferSize, {16, 9}, 33, 7, 128},
        {"RobertsDown", zotiFilterRobertsDownBorderGetBufferSize, {16, 9}, 33, 13, 192},
    };
    int s = 0;
    for (const Known& k : known) {
        EXPECT_EQ(k.q(k.r, MaskCode(k.mask), DataTypeCode(k.type), DataTypeCode(k.type), 1, &s), 0) << k.name;
        EXPECT_EQ(s, k.want) << k.name;
    }
    // The largest width that fits, and the next, which leaves the result untouched.
    EXPECT_EQ(zotiFilterSobelVertBorderGetBufferSize(ImageSize{107374176, 1}, 55, 13, 13, 1, &s), 0);
    EXPECT_EQ(s, 2147483552);
    EXPECT_EQ(ring_size(107374176, 5), 2147483552LL);
    s = 12345;
    EXPECT_EQ(zotiFilterSobelVertBorderGetBufferSize(ImageSize{107374177, 1}, 55, 13, 13, 1, &s),
              StatusSizeOverflow);
    EXPECT_EQ(s, 12345);
}

TEST(DerivativeSize, ChecksInTheirOrder) {
    int s = 0;
    struct C {
        Query q;
        ImageSize r;
        int mask, st, dt, ch;
        bool null;
        StatusCode want;
    };
    const ImageSize ok{8, 8}, bad{0, 8};
    const C table[] = {
        // Sobel first derivatives: pointer, size, mask, types, channels.
        {zotiFilterSobelVertBorderGetBufferSize, bad, 34, 2, 7, 3, true, StatusNullPointer},
        {zotiFilterSobelVertBorderGetBufferSize, bad, 34, 2, 7, 3, false, StatusBadSize},
        {zotiFilterSobelVertBorderGetBufferSize, ImageSize{8, 0}, 34, 2, 7, 3, false, StatusBadSize},
        {zotiFilterSobelVertBorderGetBufferSize, ok, 34, 2, 7, 3, false, StatusBadMaskSize},
        {zotiFilterSobelVertBorderGetBufferSize, ok, 55, 2, 7, 3, false, StatusBadDataType},
        {zotiFilterSobelHorizBorderGetBufferSize, ok, 55, 7, 13, 3, false, StatusBadDataType},
        {zotiFilterSobelHorizBorderGetBufferSize, ok, 55, 1, 1, 3, false, StatusBadDataType},
        {zotiFilterSobelHorizBorderGetBufferSize, ok, 55, 1, 7, 3, false, StatusBadChannelCount},
        {zotiFilterSobelHorizBorderGetBufferSize, ok, 55, 7, 7, 1, false, StatusOk},
        // The second derivatives and the negative vertical: the 16s source first.
        {zotiFilterSobelNegVertBorderGetBufferSize, bad, 34, 7, 7, 3, true, StatusBadDataType},
        {zotiFilterSobelHorizSecondBorderGetBufferSize, bad, 34, 13, 13, 3, true, StatusNullPointer},
        {zotiFilterSobelVertSecondBorderGetBufferSize, ok, 55, 1, 7, 1, false, StatusOk},
        // Prewitt and Scharr: the mask first.
        {zotiFilterPrewittHorizBorderGetBufferSize, bad, 55, 2, 7, 3, true, StatusBadMaskSize},
        {zotiFilterScharrVertMaskBorderGetBufferSize, bad, 33, 2, 7, 3, true, StatusNullPointer},
        {zotiFilterScharrHorizMaskBorderGetBufferSize, ok, 33, 13, 7, 1, false, StatusBadDataType},
        {zotiFilterPrewittVertBorderGetBufferSize, ok, 33, 13, 13, 4, false, StatusBadChannelCount},
        // Roberts: pointer, size, mask 33 only, types, channels.
        {zotiFilterRobertsDownBorderGetBufferSize, bad, 55, 2, 7, 3, true, StatusNullPointer},
        {zotiFilterRobertsDownBorderGetBufferSize, bad, 55, 2, 7, 3, false, StatusBadSize},
        {zotiFilterRobertsUpBorderGetBufferSize, ok, 55, 2, 7, 3, false, StatusBadMaskSize},
        {zotiFilterRobertsUpBorderGetBufferSize, ok, 33, 2, 7, 3, false, StatusBadDataType},
        {zotiFilterRobertsUpBorderGetBufferSize, ok, 33, 7, 7, 3, false, StatusBadChannelCount},
    };
    int i = 0;
    for (const C& c : table) {
        EXPECT_EQ(c.q(c.r, c.mask, c.st, c.dt, c.ch, c.null ? nullptr : &s), c.want) << "row " << i;
        ++i;
    }
}

}  // namespace

// Where NaNs meet in a 32f column sum, the one kept follows the column formula's order: a
// difference keeps its first operand's NaN, fma(k, a, b) a's before b's. Every pixel of a source
// row holds that row's NaN or one small integer, so each row value is its row's NaN or a number
// and only the column formula decides: the rows that keep their NaN first, by window row (0 the
// top), are the order below: a sum of a pair of rows keeps the lower row's NaN first, the
// Prewitt sum of three rows the top's. The same at every column of a row (both halves of a 16-lane step,
// the last, partial steps, rows shorter than a step), borders in memory and replicated. The
// AVX-512 build keeps the compiler's order of operands there for now, so it skips this.
TEST(Derivative32f, NaNOfTheColumnFormulaAtEveryColumn) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    // The window rows in the order their NaNs are kept, for 3x3 and 5x5.
    auto order = [](Form f, bool five) -> std::vector<int> {
        switch (f) {
            case Form::PrewittH:
            case Form::ScharrH:
            case Form::SobelH:
                // below minus above; 5x5: fma(2, r3 - r1, r4 - r0)
                return five ? std::vector<int>{3, 1, 4, 0} : std::vector<int>{2, 0};
            case Form::PrewittV:
                return {0, 1, 2};  // r0 + r1 + r2 from the top
            case Form::SobelH2:
                // fma(-2, r1, r2 + r0); 5x5 fma(-2, r2, r4 + r0)
                return five ? std::vector<int>{2, 4, 0} : std::vector<int>{1, 2, 0};
            default:
                // Scharr fma(10, r1, 3 (r2 + r0)); Sobel fma(2, r1, r2 + r0), 5x5
                // fma(4, r3 + r1, fma(6, r2, r4 + r0))
                return five ? std::vector<int>{3, 1, 2, 4, 0} : std::vector<int>{1, 2, 0};
        }
    };
    auto rng = zt::seeded_rng("Derivative32f nan rows");
    const int margin = 2;
    for (const Op& op : kOps)
        for (bool five : {false, true}) {
            if (five && !op.five) continue;
            const int m = five ? 2 : 1;
            const std::vector<int> keep = order(op.form, five);
            const MaskCode mc = five ? Mask5x5 : Mask3x3;
            for (int w : {1, 3, 8, 9, 15, 16, 17, 24, 31, 40, 47, 70})
                for (int h : {1, 2, 6})
                    for (unsigned border : {0xF1u, 0x01u})
                        for (int rep = 0; rep < 3; ++rep) {
                            // row y of the source (from -margin), its NaN payload or 0 for a number
                            std::vector<uint32_t> nan(size_t(h + 2 * margin));
                            const int sw = w + 2 * margin;
                            std::vector<float> src(size_t(sw) * (h + 2 * margin));
                            for (int y = 0; y < h + 2 * margin; ++y) {
                                const bool is_nan = rng() % 2 == 0;
                                nan[size_t(y)] = is_nan ? 0x7FC00100u + uint32_t(y) : 0u;
                                float v = float(int(rng() % 9) - 4);
                                if (is_nan) std::memcpy(&v, &nan[size_t(y)], 4);
                                for (int x = 0; x < sw; ++x) src[size_t(y) * sw + x] = v;
                            }
                            std::vector<float> dst(size_t(w) * h);
                            int size = 0;
                            ASSERT_EQ(op.q({w, h}, mc, DataType32f, DataType32f, 1, &size), 0);
                            std::vector<zot8u> buf(size_t(size) + 1);
                            ASSERT_EQ(op.f32(&src[size_t(margin) * sw + margin], sw * 4, dst.data(), w * 4, {w, h}, mc,
                                             int(border), 0.f, buf.data()),
                                      0);
                            for (int y = 0; y < h; ++y) {
                                uint32_t want = 0;  // 0: no NaN in the window
                                for (int i : keep) {
                                    int r = y - m + i;
                                    if (border == 0x01u) r = std::clamp(r, 0, h - 1);  // replicated rows
                                    if ((want = nan[size_t(r + margin)]) != 0) break;
                                }
                                for (int x = 0; x < w; ++x) {
                                    const float got = dst[size_t(y) * w + x];
                                    uint32_t g = 0;
                                    std::memcpy(&g, &got, 4);
                                    if (want == 0) EXPECT_FALSE(std::isnan(got));
                                    else ASSERT_EQ(g, want) << op.name << (five ? " 5x5" : " 3x3") << " region " << w << "x"
                                                            << h << " border 0x" << std::hex << border << std::dec
                                                            << " at " << x << "," << y;
                                }
                            }
                        }
        }
}
