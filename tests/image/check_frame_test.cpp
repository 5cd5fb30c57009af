// The argument checks of the entries with several images, regions or buffers: each kind refuses
// what it names with its status and passes the rest, the first failing check of an order answers,
// the bounds of the lengths and extents (an empty tile beside a negative one, an origin against its
// bound), and the checks that read memory (the contents of a pSpec structure, the plane pointers) run
// only when their turn comes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/engine/entry_frames.h"

namespace {

using zot::engine::Check;
using zot::engine::CheckArgsMany;
using zot::engine::Checks;
using zot::engine::NoCheck;

// One fault per row: the arguments with it, and the status the kind answers.
struct Row {
    const char* what;
    std::function<int(const CheckArgsMany&)> run;
    std::function<void(CheckArgsMany*)> fault;
    int status;
};

template <Check K>
int run_one(const CheckArgsMany& a) {
    return Checks<K>::run(a);
}

TEST(CheckFrame, EachKindRefusesWhatItNames) {
    const std::int64_t big = std::int64_t(1) << 31;  // one past the largest 31-bit length
    const std::vector<Row> rows = {
        {"width 0", run_one<Check::Size>, [](CheckArgsMany* a) { a->sizes = {5, 0}; }, -6},
        {"depth -1", run_one<Check::Size>, [](CheckArgsMany* a) { a->sizes = {5, 4, -1}; }, -6},
        {"offset -1", run_one<Check::Size>, [](CheckArgsMany* a) { a->offsets = {0, -1}; }, -6},
        {"null pointer", run_one<Check::Pointers>, [](CheckArgsMany* a) { a->pointers = {a, nullptr}; }, -8},
        {"step 0", run_one<Check::Steps>, [](CheckArgsMany* a) { a->steps = {16, 0}; }, -14},
        {"step -16", run_one<Check::Steps>, [](CheckArgsMany* a) { a->steps = {-16}; }, -14},
        {"step 0 among negative ones", run_one<Check::ZeroStep>, [](CheckArgsMany* a) { a->steps = {-16, 0}; }, -14},
        {"row of 2^31 bytes", run_one<Check::Row>, [big](CheckArgsMany* a) { a->rows = {64, big}; }, -232},
        {"negative length", run_one<Check::Row>, [](CheckArgsMany* a) { a->rows = {-1}; }, -232},
        {"null work buffer", run_one<Check::Buffer>, [](CheckArgsMany* a) { a->buffer = {nullptr}; }, -8},
        {"null specification", run_one<Check::Spec>, [](CheckArgsMany* a) { a->spec = {nullptr}; }, -8},
        {"interpolation", run_one<Check::Interpolation>, [](CheckArgsMany* a) { a->interpolation = false; }, -22},
        {"channels", run_one<Check::Channels>, [](CheckArgsMany* a) { a->channels = false; }, -53},
        {"algorithm", run_one<Check::Algorithm>, [](CheckArgsMany* a) { a->algorithm = false; }, -228},
        {"divisor", run_one<Check::Divisor>, [](CheckArgsMany* a) { a->divisor = false; }, -51},
        {"factor", run_one<Check::Factor>, [](CheckArgsMany* a) { a->factor = false; }, -23},
        {"order", run_one<Check::Order>, [](CheckArgsMany* a) { a->order = false; }, -15},
        {"data type", run_one<Check::DataType>, [](CheckArgsMany* a) { a->data_type = false; }, -12},
        {"zero height: nothing to do", run_one<Check::Empty>, [](CheckArgsMany* a) { a->sizes = {3, 0}; }, 1},
        {"border", run_one<Check::Border>, [](CheckArgsMany* a) { a->border = false; }, -225},
        {"constant border without values", run_one<Check::BorderValue>,
         [](CheckArgsMany* a) { a->values = nullptr; }, -8},
        {"direction", run_one<Check::Direction>, [](CheckArgsMany* a) { a->direction = false; }, -231},
        {"source region", run_one<Check::Roi>, [](CheckArgsMany* a) { a->roi = false; }, -57},
        {"smoothing", run_one<Check::Smoothing>, [](CheckArgsMany* a) { a->smoothing = false; }, -9999},
        {"transform kind", run_one<Check::WarpKind>, [](CheckArgsMany* a) { a->warp_kind = false; }, -233},
        {"source one pixel wide", run_one<Check::Narrow>, [](CheckArgsMany* a) { a->narrow = false; }, -6},
        {"source column of 2^30 bytes", run_one<Check::Column>, [](CheckArgsMany* a) { a->column = false; }, -6},
        {"origin x -1", run_one<Check::Offset>, [](CheckArgsMany* a) { a->origin = {-1, 0}; }, -11},
        {"origin y -1", run_one<Check::Offset>, [](CheckArgsMany* a) { a->origin = {0, -1}; }, -11},
        {"step of 3 bytes, 2-byte elements", run_one<Check::StepElements>,
         [](CheckArgsMany* a) { a->units = {{8, 2}, {3, 2}}; }, -14},
        {"step of -2 bytes, 4-byte elements", run_one<Check::StepElements>,
         [](CheckArgsMany* a) { a->units = {{-2, 4}}; }, -14},
        {"height -1", run_one<Check::Negative>, [](CheckArgsMany* a) { a->sizes = {5, -1}; }, -6},
        {"zero width: an empty tile", run_one<Check::EmptyTile>, [](CheckArgsMany* a) { a->sizes = {0, 7}; }, 1},
        // the widths of pixel pairs: one pixel is too short, none is nothing to do
        {"pair length 1", run_one<Check::Size>, [](CheckArgsMany* a) { a->pairs = {4, 1}; }, -6},
        {"pair length 0: nothing to do", run_one<Check::Empty>, [](CheckArgsMany* a) { a->pairs = {2, 0}; }, 1},
        // 4-byte entries: 2^29 of them are 2^31 bytes, one past the largest 31-bit length
        {"index table of 2^29 entries", run_one<Check::Row>,
         [](CheckArgsMany* a) { a->tables = {4, std::int64_t(1) << 29}; }, -232},
        {"extent one below its least", run_one<Check::Least>, [](CheckArgsMany* a) { a->least = {{7, 7}, {3, 4}}; }, -6},
        {"mask", run_one<Check::MaskSize>, [](CheckArgsMany* a) { a->mask = false; }, -33},
        {"channel code", run_one<Check::ChannelCode>, [](CheckArgsMany* a) { a->channel_code = false; }, -47},
        {"second image's step 0", run_one<Check::Images>, [](CheckArgsMany* a) { a->images = {{16, 4, 4}, {0, 4, 4}}; }, -14},
        {"first image's step -8", run_one<Check::Images>, [](CheckArgsMany* a) { a->images = {{-8, 4, 4}}; }, -14},
        {"second image's height 0", run_one<Check::Images>, [](CheckArgsMany* a) { a->images = {{16, 4, 4}, {16, 4, 0}}; }, -6},
        {"first image's width -1", run_one<Check::Images>, [](CheckArgsMany* a) { a->images = {{16, -1, 4}}; }, -6},
    };
    for (const Row& r : rows) {
        CheckArgsMany good;
        // a valid call of every kind: sizes, offsets, pointers, steps and lengths within their bounds
        good.sizes = {1, 7};
        good.offsets = {0, 3};
        good.pointers = {&good};
        good.steps = {1};
        good.rows = {0, big - 1};
        good.buffer = {&good};
        good.spec = {&good};
        good.pairs = {2, 9};
        good.tables = {(std::int64_t(1) << 29) - 1};  // the largest table whose bytes fit 31 bits
        good.least = {{4, 4}, {9, 2}};
        good.units = {{0, 2}, {-8, 4}, {7, 1}};  // whole elements, whatever the sign
        good.images = {{1, 1, 1}, {64, 7, 3}};  // the least step and extents, and more
        good.builds = true;  // a constant border, with its values
        good.values = &good;
        EXPECT_EQ(r.run(good), 0) << r.what << ": the valid arguments";
        CheckArgsMany bad = good;
        r.fault(&bad);
        EXPECT_EQ(r.run(bad), r.status) << r.what;
    }
}

// ZeroStep takes negative steps (rows walked upward); Steps refuses them.
TEST(CheckFrame, ZeroStepTakesNegativeSteps) {
    CheckArgsMany a;
    a.steps = {-1, -64, 1};
    EXPECT_EQ((Checks<Check::ZeroStep>::run(a)), 0);
    EXPECT_EQ((Checks<Check::ZeroStep, Check::Steps>::run(a)), -14);
    zot::engine::CheckArgsF f(ImageSize{2, 2});
    f.steps = {-3, 5};
    EXPECT_EQ((Checks<Check::ZeroStep>::run(f)), 0);
    f.steps = {-3, 0};
    EXPECT_EQ((Checks<Check::ZeroStep>::run(f)), -14);
}

// Outputs takes the outputs given one after another, each its step (below 1, then not whole
// elements) and then its own test; an output left out (null) is not looked at.
TEST(CheckFrame, OutputsOneAfterAnother) {
    using zot::engine::OutputOf;
    int o = 0;
    struct Case {
        const char* what;
        std::vector<OutputOf> outs;
        int status;
    } cases[] = {
        {"whole steps", {{&o, 8, 4}, {&o, 6, 2}, {&o, 4, 4}}, 0},
        {"left out: its step and test not looked at", {{nullptr, 0, 4, -5}, {nullptr, 3, 2}}, 0},
        {"step 0", {{&o, 8, 4}, {&o, 0, 4}}, -14},
        {"step -8", {{&o, -8, 4}}, -14},
        {"step of 6 bytes, 4-byte elements", {{&o, 6, 4}}, -108},
        {"a part element before a later step 0", {{&o, 6, 4}, {&o, 0, 4}}, -108},
        {"a step 0 before the later step's part element", {{&o, 0, 4}, {&o, 6, 4}}, -14},
        {"its own test after its step", {{&o, 0, 4, -5}}, -14},
        {"its own test", {{&o, 8, 4, -5}}, -5},
        {"its own test before a later step 0", {{&o, 8, 4}, {&o, 8, 4, -5}, {&o, 0, 4}}, -5},
    };
    for (const Case& k : cases) {
        zot::engine::CheckArgsF a(ImageSize{2, 2});
        for (const OutputOf& x : k.outs) a.outputs.v[a.outputs.n++] = x;
        EXPECT_EQ((Checks<Check::Outputs>::run(a)), k.status) << k.what;
    }
}

// Images answers image by image: a first image's bad size before a second image's bad step,
// which Steps then Size over the same lengths would answer the other way round.
TEST(CheckFrame, ImagesAnswerInTurn) {
    struct Case {
        std::int64_t s1, w1, h1, s2, w2, h2;
        int status;
    } cases[] = {
        {24, 0, 4, 0, 4, 4, -6},    // first size, then second step
        {0, 0, 4, 0, 4, 4, -14},    // a step before the size of its own image
        {24, 8, 4, -1, 0, 4, -14},  // the second image's step before its size
        {24, 8, 4, 40, 0, 4, -6},
        {24, 8, 4, 40, 4, 4, 0},
    };
    for (const Case& k : cases) {
        CheckArgsMany a;
        a.images = {{k.s1, k.w1, k.h1}, {k.s2, k.w2, k.h2}};
        EXPECT_EQ((Checks<Check::Images>::run(a)), k.status) << k.s1 << " " << k.w1 << "x" << k.h1 << ", " << k.s2;
    }
}

TEST(CheckFrame, EmptyIsNotANegativeSize) {
    CheckArgsMany a;
    a.sizes = {4, -1};
    EXPECT_EQ((Checks<Check::Empty>::run(a)), 0);
    EXPECT_EQ((Checks<Check::Empty, Check::Size>::run(a)), -6);
    a.sizes = {0, -1};  // a zero length answers before the negative one
    EXPECT_EQ((Checks<Check::Empty, Check::Size>::run(a)), 1);
    // a pair length of one pixel is too short, not empty; the extents' least is not Size's
    a.sizes = {4};
    a.pairs = {1};
    EXPECT_EQ((Checks<Check::Empty>::run(a)), 0);
    EXPECT_EQ((Checks<Check::Empty, Check::Size>::run(a)), -6);
    a.pairs = {2};
    a.least = {{4, 8}};
    EXPECT_EQ((Checks<Check::Empty, Check::Size>::run(a)), 0);
    EXPECT_EQ((Checks<Check::Empty, Check::Size, Check::Least>::run(a)), -6);
}

// The warp executors' tile: an empty tile answers before a negative size is refused, but only
// while no extent is negative; the other order refuses the negative size first.
TEST(CheckFrame, AnEmptyTileIsNotANegativeOne) {
    struct Case {
        std::int64_t w, h;
        int tile_first, negative_first;  // EmptyTile then Size; Negative then Empty
    } cases[] = {
        {0, 5, 1, 1}, {5, 0, 1, 1}, {0, 0, 1, 1}, {0, -1, -6, -6}, {-1, 0, -6, -6}, {-1, 5, -6, -6}, {3, 4, 0, 0},
    };
    for (const Case& k : cases) {
        CheckArgsMany a;
        a.sizes = {k.w, k.h};
        EXPECT_EQ((Checks<Check::EmptyTile, Check::Size>::run(a)), k.tile_first) << k.w << " x " << k.h;
        EXPECT_EQ((Checks<Check::Negative, Check::Empty>::run(a)), k.negative_first) << k.w << " x " << k.h;
    }
}

// An origin inside its bound passes; on or past its last column or row it is refused.
TEST(CheckFrame, OffsetIsInsideItsBound) {
    const ImageSize bound{5, 3};
    CheckArgsMany a;
    a.bound = &bound;
    const ImagePoint inside[] = {{0, 0}, {4, 2}}, outside[] = {{5, 0}, {0, 3}, {-1, 2}, {4, -1}};
    for (const ImagePoint o : inside) {
        a.origin = o;
        EXPECT_EQ((Checks<Check::Offset>::run(a)), 0) << o.x << ", " << o.y;
    }
    for (const ImagePoint o : outside) {
        a.origin = o;
        EXPECT_EQ((Checks<Check::Offset>::run(a)), -11) << o.x << ", " << o.y;
    }
    // without a bound only a negative origin is refused
    a.bound = nullptr;
    a.origin = {1 << 30, 1 << 30};
    EXPECT_EQ((Checks<Check::Offset>::run(a)), 0);
}

TEST(CheckFrame, TheFirstFailingCheckOfTheOrderAnswers) {
    CheckArgsMany a;
    a.pointers = {nullptr};
    a.sizes = {0};
    a.steps = {0};
    a.interpolation = false;
    EXPECT_EQ((Checks<Check::Pointers, Check::Size, Check::Steps>::run(a)), -8);
    EXPECT_EQ((Checks<Check::Size, Check::Pointers, Check::Steps>::run(a)), -6);
    EXPECT_EQ((Checks<Check::Steps, Check::Size, Check::Pointers>::run(a)), -14);
    EXPECT_EQ((Checks<Check::Interpolation, Check::Steps>::run(a)), -22);
    // a check the order does not name is not made
    EXPECT_EQ((Checks<Check::Row, Check::Channels>::run(a)), 0);
}

TEST(CheckFrame, ChecksThatReadMemoryWaitForTheirTurn) {
    int reads = 0;
    const auto contents = [&reads] {
        ++reads;
        return -17;
    };
    CheckArgsMany a;
    a.spec = {nullptr};
    EXPECT_EQ((Checks<Check::Spec, Check::Values>::run(a, NoCheck{}, contents)), -8);
    EXPECT_EQ(reads, 0) << "the specification's contents read behind a null pointer";
    a.spec = {&a};
    EXPECT_EQ((Checks<Check::Spec, Check::Values>::run(a, NoCheck{}, contents)), -17);
    EXPECT_EQ(reads, 1);

    static int plane_reads;
    plane_reads = 0;
    const int* planes[3] = {&plane_reads, nullptr, &plane_reads};
    a.planes = [](const void* p) {
        ++plane_reads;
        const int* const* q = static_cast<const int* const*>(p);
        return q[0] && q[1] && q[2];
    };
    a.planes_of = planes;
    a.sizes = {-1};
    EXPECT_EQ((Checks<Check::Size, Check::Planes>::run(a)), -6);
    EXPECT_EQ(plane_reads, 0) << "plane pointers read before the sizes passed";
    a.sizes = {3};
    EXPECT_EQ((Checks<Check::Size, Check::Planes>::run(a)), -8);
    EXPECT_EQ(plane_reads, 1);
    planes[1] = &plane_reads;
    EXPECT_EQ((Checks<Check::Size, Check::Planes>::run(a)), 0);
}

}  // namespace
