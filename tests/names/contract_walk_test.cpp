// Every built name walked through the rules that hold for all of them: a valid call succeeds (or
// warns) and writes nothing outside its destination regions nor reads past its source regions;
// each pointer null in turn is refused with StatusNullPointer and nothing written; a region of
// zero or negative width or height is refused with StatusBadSize (the resize and warp executors:
// an empty tile answered with StatusNothingDone) and nothing written; where the family table states
// the order of a name's checks (checks.tsv), a null pointer and an empty region together are
// refused with the status of the check it names first; a warning that means
// "nothing was done" (1, 29, 30, 40) leaves every destination as it was. A refused call leaves
// the specification and the work buffer as they were too.
//
// The calls come from the call table generated from the public declarations (call_table.h): the
// walk classifies each parameter by its type and name (pixel pointers with their steps and the
// region size, plane arrays, constants and result arrays, work buffers sized by the family's
// buffer-size query, specifications and states built by the family's size query and initialiser,
// scalars with a valid value per name) and builds guarded images for it: guard bytes around every
// row, the region's last byte against an inaccessible page. Sources of filters without a border,
// and the sides a border word declares in memory, carry the rows and columns the mask reaches
// around the region, so that a read beyond them faults; a destination's own margins must stay as
// they were. Besides the full set of cases at a 17x5 region, the valid call runs at regions of
// 1x1, 2x2, 1x6, 6x1 and 70x2, with rows off their alignment, with every border word and the 5x5
// mask for the bordered filters, with every interpolation for the remaps and bilinear warps, and
// with a map that misses the destination for the warps.
//
// A second walk runs the valid call of every plan on the same content at other placements and
// requires the same status, MXCSR flags and destination bytes, nothing written outside the rows
// and no source changed: the region's first byte 0, one element, 35 and 53 bytes past a 64-byte
// boundary (rounded to the element), steps of remainders 0, 1 and 37 modulo 64 and a 4 KiB step,
// the region an ROI inside wider rows; every byte around the rows, the work buffer and the stack
// below the caller hold garbage of the placement's own (denormal and signalling-NaN words),
// and the call's frame starts 0 to 112 bytes further down; MXCSR rounds to nearest, and in two
// placements rounds down with denormals flushed. The float sources carry special values (zeros of
// both signs, denormals, infinities, NaN, huge values). Where a pixel cannot depend on the
// region's width (kWidthDependent lists the families where it does), the family's plan also runs
// 70 pixels wide and wide enough that those pixels' last partial vector becomes whole: the pixels
// both calls write agree, the narrow call leaves the rest of the destination as it was and raises
// no flag the wide call does not.
//
// Names it cannot classify are in kSkipped with the reason per group; the run prints how many it
// covers. Each name runs in a child process, so a call that faults is reported as that name's
// fault and the walk goes on. Faults the walk still finds are in kKnownFaults with what the name
// does; a listed name that no longer fails fails the test, so the list stays true.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "names/call_table.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "support/names.h"
#include "support/stack.h"

namespace {

using zct::Arg;
using zct::Entry;
using zct::Param;

constexpr int kW = 17, kH = 5;  // the valid region
constexpr int kBorder = 2;       // the border the border copies add on every side
constexpr int kSrcW = 23, kSrcH = 7;  // the source of the resize and warp executors
constexpr int kLevels = 5;             // the levels of the histograms, per channel
constexpr int kTileX = 9, kTileY = 2;  // a warp tile: its offset in the destination (6x3 pixels)

// --- Types ----------------------------------------------------------------------------------------

enum class Num { None, I8, U8, I16, U16, I32, U32, I64, F32, F64 };

// The scalar kind of a C base type; enumerations and codes are int.
Num num_of(const std::string& b) {
    static const std::map<std::string, Num> m = {
        {"zot8u", Num::U8},    {"zot8s", Num::I8},    {"zot16u", Num::U16},  {"zot16s", Num::I16},
        {"zot32u", Num::U32},  {"zot32s", Num::I32},  {"zot64s", Num::I64},  {"zot64u", Num::I64},
        {"zot32f", Num::F32},  {"zot64f", Num::F64},  {"double", Num::F64},  {"float", Num::F32},
        {"int", Num::I32},     {"unsigned", Num::U32}, {"BorderType", Num::I32}, {"MaskCode", Num::I32},
        {"CompareOp", Num::I32}, {"RoundMode", Num::I32}, {"AccuracyHint", Num::I32},
        {"AlphaType", Num::I32}, {"MirrorAxis", Num::I32}, {"NormType", Num::I32},
        {"DataTypeCode", Num::I32}, {"InterpolationCode", Num::I32}, {"ChannelCode", Num::I32},
        {"AlgorithmWord", Num::I32}, {"RampAxis", Num::I32}, {"DecimationFraction", Num::I32},
        {"FftFlag", Num::I32},  {"WarpDirection", Num::I32}, {"WarpKind", Num::I32},
        {"ResizeFilterType", Num::I32}};
    auto it = m.find(b);
    return it == m.end() ? Num::None : it->second;
}

int bytes_of(Num n) {
    switch (n) {
        case Num::I8: case Num::U8: return 1;
        case Num::I16: case Num::U16: return 2;
        case Num::I32: case Num::U32: case Num::F32: return 4;
        case Num::I64: case Num::F64: return 8;
        default: return 0;
    }
}

// Element bytes of a pixel pointer's base type.
int elem_bytes(const std::string& b) {
    if (b == "Complex32fc" || b == "Complex32sc") return 8;
    return bytes_of(num_of(b));
}

// Writes v into the slot as the type n.
void put(Arg& a, Num n, double v) {
    std::memset(a.bytes, 0, sizeof a.bytes);
    auto store = [&](auto x) { std::memcpy(a.bytes, &x, sizeof x); };
    switch (n) {
        case Num::I8: store(static_cast<signed char>(v)); break;
        case Num::U8: store(static_cast<unsigned char>(v)); break;
        case Num::I16: store(static_cast<short>(v)); break;
        case Num::U16: store(static_cast<unsigned short>(v)); break;
        case Num::I32: store(static_cast<int>(v)); break;
        case Num::U32: store(static_cast<unsigned>(v)); break;
        case Num::I64: store(static_cast<long long>(v)); break;
        case Num::F32: store(static_cast<float>(v)); break;
        case Num::F64: store(v); break;
        case Num::None: break;
    }
}
// Writes v as an element of type n at p.
void put_elem(unsigned char* p, Num n, double v) {
    Arg a;
    put(a, n, v);
    std::memcpy(p, a.bytes, size_t(bytes_of(n)));
}
template <class T>
void put_ptr(Arg& a, T* p) {
    std::memset(a.bytes, 0, sizeof a.bytes);
    std::memcpy(a.bytes, &p, sizeof p);
}

int data_type_code(const std::string& t) {
    if (t == "8u") return DataType8u;
    if (t == "16u") return DataType16u;
    if (t == "16s") return DataType16s;
    if (t == "32f") return DataType32f;
    if (t == "64f") return DataType64f;
    return 0;
}

// Reports go to the parent one line each: "C what" before a call, "F message" for a fault.
int g_report = -1;
void report(const std::string& line) {
    std::string l = line + "\n";
    ssize_t off = 0;
    while (off < ssize_t(l.size())) {
        ssize_t k = write(g_report, l.data() + off, l.size() - size_t(off));
        if (k <= 0) return;
        off += k;
    }
}

// --- Guarded memory ---------------------------------------------------------------------------------

// A guarded block of rows of any element size (zt::Image of an element of that size, so that every
// row starts aligned to its element).
struct Block {
    virtual ~Block() = default;
    // The bytes of rows [y0, y1) outside columns [x0, x1) (in bytes): the pixels around a region
    // the block holds besides it.
    std::vector<unsigned char> around(int y0, int y1, int x0, int x1, int rows, int row_bytes) {
        std::vector<unsigned char> v;
        for (int y = 0; y < rows; ++y) {
            const unsigned char* r = ptr() + std::ptrdiff_t(y) * step();
            for (int x = 0; x < row_bytes; ++x)
                if (y < y0 || y >= y1 || x < x0 || x >= x1) v.push_back(r[x]);
        }
        return v;
    }
    virtual unsigned char* ptr() = 0;
    virtual int step() const = 0;
    virtual bool guards_intact() const = 0;
    virtual std::vector<unsigned char> contents() const = 0;
};
template <class T>
struct BlockOf : Block {
    zt::Image<T> im;
    BlockOf(int elems, int rows, zt::Layout lay) : im(elems, rows, 1, lay) {}
    unsigned char* ptr() override { return reinterpret_cast<unsigned char*>(im.ptr()); }
    int step() const override { return im.step(); }
    bool guards_intact() const override { return im.guards_intact(); }
    std::vector<unsigned char> contents() const override {
        auto v = im.pixels();
        std::vector<unsigned char> b(v.size() * sizeof(T));
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    }
};
// Where a call's memory sits: the region's first byte this many bytes past a 64-byte boundary
// (rounded down to the element), the step's remainder modulo 64 (rounded up to the element; -1: a
// whole multiple of 4 KiB), and bytes of other pixels left and right of every row (the region an
// ROI of a larger image). The bytes around the rows are garbage of the placement's own seed:
// denormal and signalling-NaN words of both signs among random ones.
struct Placement {
    int offset = 0, step_rem = 0, columns = 0;
    std::uint64_t seed = 1;
    int stack_pad = 0;             // the call's frame this many bytes further down the stack
    std::uint32_t stack_word = 0;  // the word the stack below the caller holds
};
struct PlacedBlock : Block {
    std::vector<unsigned char> mem, initial;
    unsigned char* first = nullptr;
    int row_bytes = 0, rows = 0;
    std::ptrdiff_t stride = 0;
    // `lead` bytes of each row come before the region (the pixels a call may read on its left).
    PlacedBlock(int elem, int elems, int rows_, int lead, const Placement& at) : row_bytes(elems * elem), rows(rows_) {
        const std::ptrdiff_t e = elem, cols = (at.columns + e - 1) / e * e, least = 2 * cols + row_bytes;
        if (at.step_rem < 0) {
            stride = (least + 4095) / 4096 * 4096;
        } else {
            const std::ptrdiff_t rem = (at.step_rem + e - 1) / e * e % 64;
            stride = (least + 63) / 64 * 64 + rem;
            if (stride - 64 >= least) stride -= 64;
        }
        const std::ptrdiff_t off = at.offset / e * e;
        const std::ptrdiff_t total = 128 + cols + stride * rows + 128;
        mem.resize(size_t(total) + 64);
        unsigned char* base = mem.data() + (64 - reinterpret_cast<std::uintptr_t>(mem.data()) % 64) % 64;
        // the region's first byte at off past a 64-byte boundary
        std::ptrdiff_t start = 64 + cols + lead;
        start += ((off - start) % 64 + 64) % 64;
        first = base + start - lead;
        std::mt19937_64 g(at.seed ^ (std::uint64_t(row_bytes) << 20) ^ std::uint64_t(rows));
        static const std::uint32_t words[] = {0x00000001u, 0x7FA00001u, 0xFF800003u, 0x80000007u};
        for (size_t k = 0; k + 8 <= mem.size(); k += 8) {
            const std::uint64_t r = g();
            const std::uint32_t w[2] = {r % 3 ? words[(r >> 8) % 4] : std::uint32_t(r >> 32),
                                        (r >> 16) % 3 ? words[(r >> 24) % 4] : std::uint32_t(r)};
            std::memcpy(&mem[k], w, 8);
        }
        initial = mem;
    }
    unsigned char* ptr() override { return first; }
    int step() const override { return int(stride); }
    bool guards_intact() const override {
        // the bytes before the first row, between the rows and after the last one
        const unsigned char* m0 = mem.data();
        const unsigned char* i0 = initial.data();
        auto same = [&](const unsigned char* from, const unsigned char* to) {
            return to <= from || std::memcmp(from, i0 + (from - m0), size_t(to - from)) == 0;
        };
        for (int y = 0; y <= rows; ++y) {
            const unsigned char* from = y == 0 ? m0 : first + std::ptrdiff_t(y - 1) * stride + row_bytes;
            const unsigned char* to = y == rows ? m0 + mem.size() : first + std::ptrdiff_t(y) * stride;
            if (!same(from, to)) return false;
        }
        return true;
    }
    std::vector<unsigned char> contents() const override {
        std::vector<unsigned char> v;
        for (int y = 0; y < rows; ++y) v.insert(v.end(), first + y * stride, first + y * stride + row_bytes);
        return v;
    }
};
// `shift` elements off the natural alignment of the rows, when asked; or at a placement.
std::unique_ptr<Block> make_block(int elem, int elems, int rows, int shift = 0, const Placement* at = nullptr,
                                  int lead = 0) {
    if (at) return std::make_unique<PlacedBlock>(elem, elems, rows, lead, *at);
    zt::Layout lay;
    lay.misalign = shift * elem;
    switch (elem) {
        case 1: return std::make_unique<BlockOf<unsigned char>>(elems, rows, lay);
        case 2: return std::make_unique<BlockOf<unsigned short>>(elems, rows, lay);
        case 4: return std::make_unique<BlockOf<unsigned int>>(elems, rows, lay);
        default: return std::make_unique<BlockOf<unsigned long long>>(elems * (elem / 8), rows, lay);
    }
}

// --- The plan of a name's calls ---------------------------------------------------------------------

// A pixel image (or one plane): element bytes, channels, pixels per row and rows of its region
// at the valid size, and the columns and rows around the region the call may read.
struct ImageDesc {
    int elem = 1, channels = 1;
    bool dst = false, transposed = false;
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels around the region in the block
    bool src_sized = false;  // the region is the whole source of the call (p.src_w x p.src_h)
    bool writes_around = false;  // the pixels around the region are the call's to write (border copies)
    int depth = 1;  // planes of a volume held one after the other in the block
    int grow = 0;  // a destination this many pixels wider and taller than the region (border copies)
    Num num = Num::U8;
};
// A non-pixel array: constants the call reads, results it writes, or its work buffer.
struct ArrayDesc {
    Num num = Num::U8;
    int count = 1;
    bool dst = false, work = false, spec = false;
    std::vector<double> init;  // the values it holds before a call (repeated)
};

enum class Kind { Image, Planes, Step, PlaneStep, Roi, GrownRoi, Value, Array, Arrays };
struct Slot {
    Kind kind;
    int index = 0;     // image (first plane), array
    int planes = 0;    // Planes, Arrays: how many
    Num num = Num::None;
    double value = 0;  // Value
    bool wide = false; // Step, Roi: the 64-bit form
    bool rect = false; // Roi: a rectangle at (0, 0)
    int vol = 0;       // Roi, Value: 1 a volume size, 2 a cuboid at (0, 0, 0) (volumes)
    bool nullable = true;
};

// The border word and the mask side of a call, for the families that take them; the full set of
// cases runs with the first, the valid call alone with the others.
struct Variant {
    int border = BorderReplicate;
    int side = 3;
    bool full = true;
    int w = 0, h = 0;  // another valid region (0: the family's own)
    bool misses = false;  // warps: a map that carries the source outside the destination;
                          // volumes: a source region that starts beyond the source volume
    int interp = 0;       // another interpolation code (0: nearest)
    int shift = 0;        // rows this many elements off their natural alignment
    bool tile = false;    // warps: a tile of the destination at an offset, the region its size
};
// Regions smaller than a mask, one pixel wide or high, and wider than any vector; rows off their
// alignment.
std::vector<Variant> variants_of_size() {
    std::vector<Variant> v;
    for (auto [w, h] : std::initializer_list<std::pair<int, int>>{{1, 1}, {2, 2}, {1, 6}, {6, 1}, {70, 2}})
        v.push_back({BorderReplicate, 3, false, w, h});
    Variant shifted{BorderReplicate, 3, false, 33, 3};
    shifted.shift = 1;
    v.push_back(shifted);
    return v;
}
struct Plan {
    const Entry* e = nullptr;
    zt::ListedName ln;
    std::vector<ImageDesc> images;
    std::vector<ArrayDesc> arrays;
    std::vector<Slot> slots;
    std::string query;  // the buffer-size query used, if any
    int w = kW, h = kH;  // the valid region
    bool empty_ok = false;  // an empty region may succeed (writing nothing)
    Variant variant;
    bool bordered = false;  // takes a border word
    bool spec_family = false;  // its specification and work buffer come from the family's recipe
    bool resampling = false;   // a resize or warp: its sources have a size of their own
    bool sized_by_spec = false;  // a transform: no region size, the specification's
    bool volume = false;
    int src_w = kSrcW, src_h = kSrcH;  // the source of a specification's executor
    int src_d = 1, d = 1;              // volumes: the depths of the source and the destination
};

// What a family needs beyond the rules: columns and rows around the source region (filters
// without a border), a destination that is the transpose of the region.
struct Knobs {
    int mx = 0, my = 0;
    bool transposed = false;
    int w = kW, h = kH;  // the valid region, where the family needs another
};
Knobs knobs_of(const zt::ListedName& ln) {
    const std::string& stem = ln.stem;
    if (stem == "zotiTranspose" && ln.has("I")) return {0, 0, true, kH, kH};  // in place: square
    static const std::map<std::string, Knobs> m = {
        {"zotiTranspose", {0, 0, true}},
        {"zotiFilterMedianCross", {2, 2}},           // the 5x5 cross reaches two pixels
        {"zotiFilterMedianColor", {1, 1}},           // 3x3
        {"zotiFilterMedianWeightedCenter3x3", {1, 1}},
        {"zotiFilterMedian", {1, 1}},                // 3x3 mask, anchor at its centre
        {"zotiFilterBox", {1, 1}},
        {"zotiFilter", {1, 1}},
        {"zotiDilate3x3", {1, 1}},
        {"zotiErode3x3", {1, 1}},
        {"zotiFilterWiener", {1, 1}},
        {"zotiSumWindowRow", {1, 0}},
        {"zotiSumWindowColumn", {0, 1}},
        {"zotiDeinterlaceFilterCAVT", {0, 0, false, kW, 8}},  // an even height of 8 rows or more
    };
    auto it = m.find(stem);
    return it == m.end() ? Knobs{} : it->second;
}

// A valid value of a scalar parameter, by its name (and the family where names mean different
// things).
std::optional<double> scalar_value(const std::string& stem, const std::string& name) {
    static const std::regex derivative("^zotiFilter(Prewitt|Roberts|Scharr|Sobel).*GetBufferSize$");
    if (name == "dstDataType" && std::regex_match(stem, derivative)) return DataType16s;  // 8u to 16s
    static const std::map<std::string, double> by_stem = {
        {"zotiFilterMedianCross:mask", Mask5x5},
        {"zotiLBPImageMode3x3:mode", 0},
        {"zotiLBPImageMode5x5:mode", 0},
        {"zotiThreshold_LTValGTVal:thresholdLT", 10},
        {"zotiThreshold_LTValGTVal:thresholdGT", 100},
    };
    auto s = by_stem.find(stem + ":" + name);
    if (s != by_stem.end()) return s->second;
    static const std::map<std::string, double> m = {
        {"scaleFactor", 0}, {"value", 1}, {"threshold", 50}, {"thresholdLT", 10}, {"thresholdGT", 100},
        {"valueLT", 1}, {"valueGT", 2}, {"valGT", 255}, {"valLE", 0}, {"alpha", 100}, {"alpha1", 100},
        {"alpha2", 50}, {"alphaType", AlphaOpOver}, {"zotCmpOp", CompareLess}, {"cmpOp", CompareLess},
        {"eps", 0.5}, {"hint", HintPrecise}, {"rndMode", RoundHalfEven}, {"roundMode", RoundHalfEven},
        {"mVal", 2.0}, {"aVal", 1.0}, {"flip", MirrorAboutHorizontal}, {"mask", Mask3x3},
        {"border", BorderReplicate}, {"borderType", BorderReplicate}, {"borderID", BorderReplicate},
        {"borderValue", 0}, {"normType", NormKindL1}, {"colorKey", 0}, {"lowerBound", 0},
        {"upperBound", 100}, {"low", 0}, {"high", 10}, {"mean", 0}, {"stdDev", 1}, {"axis", 0},
        {"offset", 0}, {"slope", 1}, {"weight", 1}, {"maskSize", 3}, {"anchor", 1}, {"flags", 0},
        {"nBitSize", 8}, {"delta", 0}, {"horShift", 0}, {"mode", 0}, {"divisor", 1},
        {"numIter", 1}, {"levelShift", 0}, {"vMin", 0}, {"vMax", 10}, {"val", 7},
        {"topBorderHeight", kBorder}, {"leftBorderWidth", kBorder}, {"interpolation", InterpNearest},
        {"dataType", DataType8u}, {"srcDataType", DataType8u}, {"dstDataType", DataType8u}, {"srcType", DataType8u},
        {"numChannels", 1}, {"channels", 1}, {"channel", 1}, {"nChannel", 1}, {"filterKind", 100},
        {"distMethod", 2}, {"radius", 1},
    };
    auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// A bilinear map (x = c0 XY + c1 X + c2 Y + c3, y likewise) of the source into the destination,
// and two quadrangles inside the source and the destination.
const double kBilinear[8] = {0.001, 0.7, 0.05, 0.5, 0.0005, 0.02, 0.7, 0.25};
const double kSrcQuad[8] = {0, 0, 22, 0, 22, 6, 0, 6};
const double kDstQuad[8] = {1, 0, 15, 1, 16, 4, 0, 4};

// Constants of a const array parameter, by name; the array is filled with them repeated.
std::vector<double> const_values(const std::string& name, int count) {
    if (name == "coeffs" && count == 8) return {kBilinear, kBilinear + 8};
    if (name == "srcQuad") return {kSrcQuad, kSrcQuad + 8};
    if (name == "dstQuad") return {kDstQuad, kDstQuad + 8};
    if (name == "dstOrder") {
        std::vector<double> v;
        for (int k = count - 1; k >= 0; --k) v.push_back(k);
        return v;
    }
    if (name == "colorKey" || name == "lowerBound" || name == "low" || name == "mean") return {0};
    if (name == "upperBound") return {100};
    if (name == "high" || name == "stdDev") return {10};
    if (name == "thresholdLT") return {10};
    if (name == "thresholdGT") return {100};
    return {1};
}

bool is_step(const Param& p) {
    const std::string n = p.name;
    return p.depth == 0 && p.ext0 == 0 && (std::string(p.base) == "int" || std::string(p.base) == "zot64s") &&
           n.size() >= 4 && (n.find("Step") != std::string::npos || n.find("step") != std::string::npos);
}
bool is_spec(const std::string& b) {
    return b.find("Spec") != std::string::npos || b.find("State") != std::string::npos ||
           b == "HogConfig";
}

std::vector<std::string> layout_tokens(const std::string& layout) {
    std::vector<std::string> out;
    static const std::regex tok("A?[CP][0-9]");
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), tok); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}
int channels_of(const std::string& tok) { return tok.back() - '0'; }

const Entry* find_entry(const std::string& name) {
    static const std::map<std::string, const Entry*> by_name = [] {
        std::map<std::string, const Entry*> m;
        for (size_t i = 0; i < zct::kEntryCount; ++i) m[zct::kEntries[i].name] = &zct::kEntries[i];
        return m;
    }();
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
}

// The buffer-size query of a family, found by its name: the stem followed by GetBufferSize or
// GetBufSize (with a type suffix or without); the gradient vectors share one query, and so do the
// two directions of the bilinear warp.
const Entry* buffer_query(const std::string& stem, const std::string& type) {
    std::string base = stem;
    static const std::regex grad("^zotiGradientVector(Prewitt|Scharr|Sobel)$");
    if (std::regex_match(stem, grad)) base = "zotiGradientVector";
    if (stem == "zotiWarpBilinearBack") base = "zotiWarpBilinear";  // the query's direction tells them apart
    for (const char* q : {"GetBufferSize", "GetBufSize"}) {
        for (const std::string& tail : {std::string(), "_" + type}) {
            if (const Entry* e = find_entry(base + q + tail)) return e;
        }
    }
    return nullptr;
}

// The stems whose executors take a specification the walk can build.
const std::regex kResizeStem("^zotiResize(Nearest|Linear|Cubic|Lanczos|Super|Antialiasing)$");
const std::regex kWarpStem("^zotiWarp(Affine|Perspective)(Nearest|Linear|Cubic)$");
bool resamples(const zt::ListedName& ln) {
    return std::regex_match(ln.stem, kResizeStem) || std::regex_match(ln.stem, kWarpStem);
}
// The two-dimensional transforms: their region is the one their specification was built for.
const std::regex kTransformStem("^zoti(FFT|DFT)(Fwd|Inv)_(RToPack|PackToR|CToC)$|^zotiDCT(Fwd|Inv)$");
bool has_recipe(const zt::ListedName& ln) {
    return resamples(ln) || std::regex_match(ln.stem, kTransformStem) || ln.stem == "zotiFilterBorder" || ln.stem == "zotiMoments64f" ||
           ln.stem == "zotiHistogram" || ln.stem == "zotiLUT";
}

// --- Classification -------------------------------------------------------------------------------

std::vector<Variant> variants_of_bordered() {
    std::vector<Variant> v;
    const std::initializer_list<int> words = {BorderReplicate, BorderReflect, BorderConstant,
                                              BorderReplicate | BorderTopInMemory,
                                              BorderReplicate | BorderBottomInMemory,
                                              BorderReplicate | BorderLeftInMemory,
                                              BorderReplicate | BorderRightInMemory, BorderAllInMemory};
    for (int side : {3, 5})
        for (int b : words) v.push_back({b, side, side == 3 && b == BorderReplicate});
    // regions no larger than the mask, and one pixel high or wide
    for (auto [w, h] : std::initializer_list<std::pair<int, int>>{{1, 1}, {2, 2}, {6, 1}, {1, 6}, {4, 3}})
        for (int b : words) v.push_back({b, 5, false, w, h});
    return v;
}

// The pixels around a source region a call may read: the family's own (filters without a border),
// or, on the sides the border word declares in memory, the mask's reach.
void source_margins(ImageDesc& d, const Knobs& kn, const Variant& v, int reach) {
    d.left = d.right = kn.mx;
    d.top = d.bottom = kn.my;
    if (v.border & BorderTopInMemory) d.top = reach;
    if (v.border & BorderBottomInMemory) d.bottom = reach;
    if (v.border & BorderLeftInMemory) d.left = reach;
    if (v.border & BorderRightInMemory) d.right = reach;
}

// The compiled form of a pattern of the lists below, built once.
const std::regex& compiled(const std::string& pattern) {
    static std::map<std::string, std::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}
bool listed_in(const std::vector<std::string>& patterns, const std::string& what) {
    for (const auto& p : patterns)
        if (std::regex_match(what, compiled(p))) return true;
    return false;
}

// Pointers a name may be given as null (name:parameter): the gradient vectors produce only the
// outputs they are given; the 32f three- and four-channel medians read no work buffer with the
// masks that have a kernel of their own (3x3 here); the 32f histograms need no work buffer; the
// volume affine warp uses its buffer only to hand a volume one plane deep to the bilinear warp.
const std::vector<std::string> kOptional = {
    "zotiGradientVector(Prewitt|Scharr|Sobel)_.*:(pGx|pGy|pMag|pAngle)",
    "zotiFilterMedian_32f_C[34]R:pBuffer",
    "zotiHistogram_32f_C[134]R:pBuffer",
    "zotrWarpAffine_.*:pBuffer",
};

// The errors that still write (name:status): the quality index sets its result to NaN when it is
// undefined; the three-channel Wiener filters zero part of their work buffer before they test its
// alignment.
const std::vector<std::string> kErrorsThatWrite = {
    "zotiQualityIndex_.*:-210",
    "zotiFilterWiener_.*_C3R:-9",
};

// Names that test the width of their region but not its height: the buffer queries of the packed
// spectrum's magnitude and phase (their buffer holds one row).
const std::vector<std::string> kHeightNotTested = {
    "zoti(Magnitude|Phase)PackGetBufferSize_32f",
};

// Names whose empty or negative region is a success that writes nothing: the 8u and 16s row window
// sums and the column window sums other than the three-channel 16-bit ones test no size.
const std::vector<std::string> kEmptyRegionSucceeds = {
    "zotiSumWindowRow_(8u|16s)32f_C[134]R",
    "zotiSumWindowColumn_(8u32f_C[134]|16[su]32f_C[14])R",
};

struct Classified {
    std::optional<Plan> plan;
    std::string why;  // why not, when there is no plan
};

Classified classify(const Entry& e, const zt::ListedName& ln, const Variant& v = {}) {
    Classified out;
    if (!e.call) return {std::nullopt, "returns no status code"};
    Plan p;
    p.e = &e;
    p.ln = ln;
    const Param* ps = &zct::kParams[e.first_param];
    const int n = e.param_count;
    const auto toks = layout_tokens(ln.layout);
    const bool in_place = ln.has("I");
    const Knobs kn = knobs_of(ln);
    p.w = v.w ? v.w : kn.w;
    p.h = v.h ? v.h : kn.h;
    if (v.w && kn.transposed && in_place) p.h = p.w;
    p.empty_ok = listed_in(kEmptyRegionSucceeds, ln.name);
    int chans = 1;
    for (const auto& t : toks) chans = std::max(chans, channels_of(t));
    bool border_copy = false;  // a source region and a destination grown by kBorder on every side
    for (int i = 0; i < n; ++i)
        if (std::string(ps[i].name) == "topBorderHeight") border_copy = true;
    // the mask's reach: its side, or the size the stem names
    int reach = v.side / 2;
    if (ln.stem.size() > 3 && ln.stem.compare(ln.stem.size() - 3, 3, "5x5") == 0) reach = 2;
    else if (ln.stem.size() > 3 && ln.stem.compare(ln.stem.size() - 3, 3, "3x3") == 0) reach = 1;
    if (ln.stem == "zotiLBPImageHorizCorr") reach = 2;  // a 5x5 window (the shift is 0 here)
    p.variant = v;
    p.bordered = false;
    for (int i = 0; i < n; ++i)
        if (std::string(ps[i].base) == "BorderType") p.bordered = true;
    const bool bordered = p.bordered;
    // an image (or `planes` planes of one) and the slot of its pointer; the slot of its step
    auto push_image = [&](const ImageDesc& d, int planes) {
        Slot s{planes ? Kind::Planes : Kind::Image};
        s.index = int(p.images.size());
        s.planes = planes;
        for (int k = 0; k < std::max(1, planes); ++k) p.images.push_back(d);
        p.slots.push_back(s);
        return s.index;
    };
    auto push_step = [&](int index, const Param& step) {
        Slot st{Kind::Step};
        st.index = index;
        st.wide = std::string(step.base) == "zot64s";
        p.slots.push_back(st);
    };
    int rois = 0;
    for (int i = 0; i < n; ++i) {
        const Param& q = ps[i];
        const std::string base = q.base, name = q.name;
        bool step_follows = i + 1 < n && is_step(ps[i + 1]);
        // a source given with its whole size between the pointer and the step
        const bool sized_source = q.depth == 1 && q.is_const && i + 2 < n && std::string(ps[i + 1].name) == "srcSize" &&
                                  is_step(ps[i + 2]);
        if (is_spec(base)) {
            if (!has_recipe(ln) || q.depth != 1) return {std::nullopt, "needs a specification or state (" + base + ")"};
            ArrayDesc a;
            a.count = -1;  // built by the family's recipe
            a.spec = true;
            a.dst = !q.is_const;  // a state the call updates
            p.resampling = resamples(ln);
            Slot s{Kind::Array};
            s.index = int(p.arrays.size());
            p.arrays.push_back(a);
            p.slots.push_back(s);
            p.spec_family = true;
            continue;
        }
        if ((base == "ImagePoint" || base == "ImagePointL") && q.depth == 0 &&
            (name == "dstOffset" || name == "dstRoiOffset")) {
            Slot s{Kind::Value};
            s.index = -3;  // the point (0, 0)
            s.wide = base == "ImagePointL";
            p.slots.push_back(s);
            continue;
        }
        if (base == "ImageSize" || base == "ImageSizeL") {
            if (q.depth != 0) return {std::nullopt, "writes a size record"};
            if (border_copy && name == "dstRoiSize") {
                Slot s{Kind::GrownRoi};
                s.wide = base == "ImageSizeL";
                p.slots.push_back(s);
                continue;
            }
            if (name == "roiSize" || name == "dstRoiSize" || (border_copy && name == "srcRoiSize") ||
                (name == "dstSize" && has_recipe(ln))) {
                Slot s{Kind::Roi};
                s.wide = base == "ImageSizeL";
                p.slots.push_back(s);
                ++rois;
                continue;
            }
            if (name == "maskSize") {
                Slot s{Kind::Value};
                s.num = Num::None;
                s.value = v.side;
                s.index = -1;  // a 3x3 size record
                p.slots.push_back(s);
                continue;
            }
            return {std::nullopt, "a size other than the region (" + name + ")"};
        }
        if (base == "ImagePoint" && name == "anchor" && q.depth == 0) {
            Slot s{Kind::Value};
            s.index = -2;  // the point (1, 1)
            p.slots.push_back(s);
            continue;
        }
        if (q.depth == 2 || (q.depth == 1 && q.ext0 != 0 && q.ext0 != -1 && elem_bytes(base) > 0 && step_follows)) {
            // an array of plane pointers followed by the planes' step
            if (!step_follows || q.ext0 <= 0) return {std::nullopt, "pointer arrays without a step"};
            if (toks.empty()) return {std::nullopt, "planes without a layout"};
            const bool dst = !q.is_const;
            ImageDesc d;
            d.elem = elem_bytes(base);
            d.num = num_of(base);
            d.dst = dst;
            if (!dst) source_margins(d, kn, v, reach);
            push_step(push_image(d, q.ext0), ps[i + 1]);
            ++i;
            continue;
        }
        if (sized_source) {
            if (elem_bytes(base) == 0 || toks.empty()) return {std::nullopt, "pixels of type " + base};
            ImageDesc d;
            d.elem = elem_bytes(base);
            d.num = num_of(base);
            d.channels = channels_of(toks.front());
            d.src_sized = true;
            const int index = push_image(d, 0);
            Slot sz{Kind::Value};
            sz.index = -4;  // the source size
            p.slots.push_back(sz);
            push_step(index, ps[i + 2]);
            i += 2;
            continue;
        }
        if (base == "ImageRect" && q.depth == 0 && (name == "srcRoi" || name == "dstRoi")) {
            Slot s{name == "dstRoi" ? Kind::Roi : Kind::Value};
            s.index = -5;  // a rectangle at (0, 0): the whole source, or the region
            s.rect = true;
            p.slots.push_back(s);
            if (name == "dstRoi") ++rois;
            continue;
        }
        if (q.depth == 1 && step_follows) {
            if (elem_bytes(base) == 0) return {std::nullopt, "pixels of type " + base};
            if (toks.empty()) return {std::nullopt, "pixels without a layout"};
            if (ln.src == "1u" || ln.dst == "1u") return {std::nullopt, "bit images"};
            ImageDesc d;
            d.elem = elem_bytes(base);
            d.num = num_of(base);
            d.dst = !q.is_const;
            const std::string& tok = (q.is_const || in_place) ? toks.front() : toks.back();
            if (tok == "AP4" || tok == "AC1") return {std::nullopt, "layout " + tok};
            if (tok[0] == 'P') return {std::nullopt, "planes passed one by one"};
            d.channels = channels_of(tok);
            if (d.dst && ln.stem.rfind("zotiCompare", 0) == 0) d.channels = 1;  // one 8u mask value a pixel
            if (d.dst && ln.dst == "24u") d.channels *= 3;  // three bytes a pixel
            if (q.is_const || in_place) source_margins(d, kn, v, reach);
            if (d.dst) d.transposed = kn.transposed;
            if (border_copy && in_place)  // the source block inside the destination
                d.left = d.top = d.right = d.bottom = kBorder, d.writes_around = true;
            else if (border_copy && d.dst) d.grow = 2 * kBorder;
            push_step(push_image(d, 0), ps[i + 1]);
            ++i;
            continue;
        }
        if (q.depth == 1 || q.ext0 != 0) {
            const Num nm = num_of(base);
            if (q.ext1 != 0 && !(q.is_const && (name == "coeffs" || name == "srcQuad" || name == "dstQuad")))
                return {std::nullopt, "two-dimensional arrays (" + name + ")"};
            if (base == "zot8u" && (name == "pSpec" || name == "pMemInit" || name == "pInitBuf"))
                return {std::nullopt, "a specification block sized by its query (" + name + ")"};
            if (name == "pBuffer") {
                ArrayDesc a;
                a.num = Num::U8;
                a.count = -1;  // from the size query
                a.work = true;
                a.dst = true;
                Slot s{Kind::Array};
                s.index = int(p.arrays.size());
                p.arrays.push_back(a);
                p.slots.push_back(s);
                continue;
            }
            if (nm == Num::None) return {std::nullopt, "pointer to " + base};
            if (name == "pHist") {
                // the bins of each channel (the walk's histograms have five levels)
                ArrayDesc a;
                a.num = Num::I32;
                a.count = kLevels - 1;
                a.dst = true;
                a.init = {0};
                Slot s{Kind::Array};
                s.index = int(p.arrays.size());
                if (q.ext0 > 0) {
                    s.kind = Kind::Arrays;
                    s.planes = q.ext0;
                }
                for (int k = 0; k < std::max(1, s.planes); ++k) p.arrays.push_back(a);
                p.slots.push_back(s);
                continue;
            }
            if (name == "pTable") {
                // palettes: 2^nBitSize entries (of three bytes for the 24u forms), one per channel
                ArrayDesc a;
                a.num = nm;
                a.count = (1 << 8) * (ln.dst == "24u" ? 3 : 1);
                a.init = {3};
                Slot s{Kind::Array};
                s.index = int(p.arrays.size());
                if (q.depth == 1 && q.ext0 > 0) {
                    s.kind = Kind::Arrays;
                    s.planes = q.ext0;
                }
                for (int k = 0; k < std::max(1, s.planes); ++k) p.arrays.push_back(a);
                p.slots.push_back(s);
                continue;
            }
            if (q.depth == 1 && q.ext0 != 0) return {std::nullopt, "arrays of pointers (" + name + ")"};
            ArrayDesc a;
            a.num = nm;
            Slot s{Kind::Array};
            s.index = int(p.arrays.size());
            const bool border_value = name == "pBorderValue" || name == "borderValue";
            if (q.is_const) {
                if (border_value) {
                    a.count = 4;
                    a.init = {0};
                    s.nullable = false;  // a replicated border reads no border value
                } else if (name == "pValue") {
                    a.count = chans;
                    a.init = {1};
                } else if (q.ext0 > 0) {
                    a.count = q.ext0 * std::max(1, q.ext1);
                    a.init = const_values(name, a.count);
                } else {
                    return {std::nullopt, "constants of unknown count (" + name + ")"};
                }
            } else {
                if (q.ext0 > 0) a.count = q.ext0;
                else if (q.ext0 == 0) a.count = chans;  // one result per channel
                else return {std::nullopt, "results of unknown count (" + name + ")"};
                a.dst = true;
                a.init = {name == "pSeed" ? 12345.0 : name == "pNoise" ? 0.5 : 0.0};
            }
            p.arrays.push_back(a);
            p.slots.push_back(s);
            continue;
        }
        // a scalar
        const Num nm = num_of(base);
        if (nm == Num::None) return {std::nullopt, "scalar of type " + base + " (" + name + ")"};
        auto val = scalar_value(ln.stem, name);
        if (!val) return {std::nullopt, "scalar without a known valid value (" + name + ")"};
        Slot s{Kind::Value};
        s.num = nm;
        s.value = *val;
        if (base == "BorderType") s.value = v.border;
        if (name == "interpolation" && v.interp) s.value = v.interp;
        if (base == "MaskCode" && bordered) s.value = v.side == 5 ? Mask5x5 : Mask3x3;
        p.slots.push_back(s);
    }
    const bool transform = std::regex_match(ln.stem, kTransformStem);
    if (transform && ln.stem.rfind("zotiFFT", 0) == 0 && !v.w) p.w = 16, p.h = 4;  // orders 4 and 2
    if (rois != (transform ? 0 : 1)) return {std::nullopt, rois == 0 ? "no region size" : "two region sizes"};
    p.sized_by_spec = transform;
    if (p.images.empty()) {
        // a size query: its results are the destinations
        bool results = false;
        for (const ArrayDesc& a : p.arrays) results = results || (a.dst && !a.work);
        if (!results) return {std::nullopt, "no pixel images"};
    }
    for (size_t i = 0; i < p.slots.size(); ++i)
        if (listed_in(kOptional, ln.name + ":" + ps[i].name)) p.slots[i].nullable = false;
    out.plan = std::move(p);
    return out;
}


bool nothing_done(StatusCode s) {
    return s == StatusNothingDone || s == StatusRoiNoIntersection || s == StatusQuadMissesImage ||
           s == StatusVolumeRoiOutside;
}

// --- Specifications of the resize and warp executors ---------------------------------------------

// A value for a helper call's parameter, found by the parameter's name.
struct Val {
    enum { Num, Ptr, Pair, Rect, Volume, Cuboid } kind = Num;
    double d = 0;
    const void* p = nullptr;
    long long a = 0, b = 0, c = 0, e = 0;  // Pair: (a, b); Rect: (a, b, c, e)
};
Val num(double d) { Val v; v.d = d; return v; }
Val ptr(const void* p) { Val v; v.kind = Val::Ptr; v.p = p; return v; }
Val pair(long long a, long long b) { Val v; v.kind = Val::Pair; v.a = a; v.b = b; return v; }
Val rect(long long x, long long y, long long w, long long h) {
    Val v; v.kind = Val::Rect; v.a = x; v.b = y; v.c = w; v.e = h; return v;
}

// Calls a built name with every parameter taken from vals by its name; false (with why) when the
// name is not built or a parameter has no value.
bool call_named(const std::string& name, const std::map<std::string, Val>& vals, StatusCode* status,
                std::string* why) {
    const Entry* e = find_entry(name);
    if (!e || !e->call) {
        *why = name + " is not built";
        return false;
    }
    const Param* ps = &zct::kParams[e->first_param];
    std::vector<Arg> args(size_t(e->param_count));
    for (int i = 0; i < e->param_count; ++i) {
        auto it = vals.find(ps[i].name);
        if (it == vals.end()) {
            *why = name + ": no value for " + ps[i].name;
            return false;
        }
        const Val& v = it->second;
        const std::string b = ps[i].base;
        Arg& a = args[size_t(i)];
        std::memset(a.bytes, 0, sizeof a.bytes);
        const bool wide = b == "ImageSizeL" || b == "ImagePointL";
        if (v.kind == Val::Ptr) {
            put_ptr(a, v.p);
        } else if (v.kind == Val::Pair && wide) {
            const long long x[2] = {v.a, v.b};
            std::memcpy(a.bytes, x, sizeof x);
        } else if (v.kind == Val::Pair) {
            const int x[2] = {int(v.a), int(v.b)};
            std::memcpy(a.bytes, x, sizeof x);
        } else if (v.kind == Val::Volume) {
            const int x[3] = {int(v.b), int(v.c), int(v.e)};
            std::memcpy(a.bytes, x, sizeof x);
        } else if (v.kind == Val::Cuboid) {
            const int x[6] = {int(v.a), 0, 0, int(v.b), int(v.c), int(v.e)};
            std::memcpy(a.bytes, x, sizeof x);
        } else if (v.kind == Val::Rect) {
            const int x[4] = {int(v.a), int(v.b), int(v.c), int(v.e)};
            std::memcpy(a.bytes, x, sizeof x);
        } else {
            put(a, num_of(b), v.d);
        }
    }
    *status = e->call(args.data());
    return true;
}

// The values and levels of every channel of a look-up table, and the per-channel pointers to them.
template <class T>
struct LutTables {
    T value_rows[4][kLevels], level_rows[4][kLevels];
    const T* values[4];
    const T* levels[4];
    LutTables() {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < kLevels; ++k) {
                value_rows[c][k] = T(k + 1);
                level_rows[c][k] = T(-100 + 100 * k);
            }
            values[c] = value_rows[c];
            levels[c] = level_rows[c];
        }
    }
};

struct Recipe {
    std::unique_ptr<Block> spec;
    long long buffer = -1;
    BorderWidths border{0, 0, 0, 0};  // the source pixels around the region a resize reads
    std::string why;  // what failed, when the specification could not be built
};

// Builds the specification (or state) of an executor in a guarded block, by the family's size query
// and initialiser (a resize specification holds addresses inside itself, so every block is built
// where the calls read it), and its work buffer's size.
Recipe build_spec(const Plan& p, const Placement* at = nullptr) {
    Recipe r;
    const zt::ListedName& ln = p.ln;
    const bool wide = ln.has("L");
    const std::string t = ln.src;
    int chans = 1;
    for (const auto& tk : layout_tokens(ln.layout)) chans = std::max(chans, channels_of(tk));
    long long spec_size = 0, init_size = 0, buf_size = 0;
    std::vector<unsigned char> init_buf;
    static const double border_values[4] = {0, 0, 0, 0};
    // forward maps of the source onto the destination; the second lies far outside it
    const double shift = p.variant.misses ? 10000.0 : 0.5;
    const double coeffs[9] = {0.8, 0.05, shift, 0.02, 0.7, 0.25, 0, 0, 1};
    // a tile's specification covers the whole destination
    const int full_w = p.variant.tile ? kW : p.w, full_h = p.variant.tile ? kH : p.h;
    std::map<std::string, Val> v = {
        {"srcSize", pair(p.src_w, p.src_h)}, {"dstSize", pair(full_w, full_h)}, {"dstRoiSize", pair(p.w, p.h)},
        {"srcRoi", rect(0, 0, p.src_w, p.src_h)}, {"dataType", num(data_type_code(t))},
        {"numChannels", num(chans)}, {"valueB", num(0)}, {"valueC", num(0.5)}, {"numLobes", num(3)},
        {"pSpecSize", ptr(&spec_size)}, {"pInitBufSize", ptr(&init_size)}, {"pBufSize", ptr(&buf_size)},
        {"coeffs", ptr(coeffs)}, {"direction", num(WarpForward)}, {"borderType", num(p.variant.border)},
        {"pBorderValue", ptr(border_values)}, {"smoothEdge", num(0)}};
    std::smatch m;
    std::string get_size, init, buffer, border_size, spec_name = "pSpec";
    const std::vector<float> taps(size_t(p.variant.side * p.variant.side), 1.0f / float(p.variant.side * p.variant.side));
    static const int levels[4] = {kLevels, kLevels, kLevels, kLevels};
    static const float lower[4] = {0, 0, 0, 0}, upper[4] = {256, 256, 256, 256};
    static const LutTables<zot32s> lut_i;
    static const LutTables<zot32f> lut_f;
    StatusCode s = 0;
    if (std::regex_match(ln.stem, m, kResizeStem)) {
        const std::string kind = m[1];
        const std::map<std::string, int> interp = {{"Nearest", InterpNearest}, {"Linear", InterpLinear},
                                                   {"Cubic", InterpCatmullRom}, {"Lanczos", InterpLanczos},
                                                   {"Super", InterpSuper}, {"Antialiasing", InterpLinear}};
        v["interpolation"] = num(interp.at(kind));
        v["antialiasing"] = num(kind == "Antialiasing" ? 1 : 0);
        get_size = wide ? "zotiResizeGetSize_L" : "zotiResizeGetSize_" + t;
        init = kind == "Antialiasing" ? "zotiResizeAntialiasingLinearInit" + std::string(wide ? "_L" : "")
                                      : "zotiResize" + kind + "Init" + (wide ? "_L" : "_" + t);
        buffer = wide ? "zotiResizeGetBufferSize_L" : "zotiResizeGetBufferSize_" + t;
        border_size = wide ? "zotiResizeGetBorderSize_L" : "zotiResizeGetBorderSize_" + t;
    } else if (ln.stem == "zotiFilterBorder") {
        // a mean over the mask, with float taps
        v["kernelSize"] = pair(p.variant.side, p.variant.side);
        v["kernelType"] = num(DataType32f);
        v["pBufferSize"] = ptr(&buf_size);
        v["pKernel"] = ptr(taps.data());
        v["roundMode"] = num(RoundHalfEven);
        get_size = "zotiFilterBorderGetSize";
        init = "zotiFilterBorderInit_32f";
    } else if (ln.stem == "zotiMoments64f") {
        v["hint"] = num(HintPrecise);
        v["pSize"] = ptr(&spec_size);
        get_size = "zotiMomentGetStateSize_64f";
        init = "zotiMomentInit_64f";
        spec_name = "pState";
    } else if (ln.stem == "zotiHistogram") {
        v["nLevels"] = ptr(levels);
        v["uniform"] = num(1);
        v["lowerLevel"] = ptr(lower);
        v["upperLevel"] = ptr(upper);
        v["pBufferSize"] = ptr(&buf_size);
        v["roiSize"] = pair(p.w, p.h);
        get_size = "zotiHistogramGetBufferSize";
        init = "zotiHistogramUniformInit";
    } else if (ln.stem == "zotiLUT") {
        // five levels a channel, nearest: values 1 ... 5 from -100, 0, 100, 200 and 300 on
        v["interpolation"] = num(InterpNearest);
        v["channel"] = num(ln.layout == "AC4" ? 9 : chans);
        v["roiSize"] = pair(p.w, p.h);
        v["nLevels"] = ptr(levels);
        const bool f = t == "32f";
        v["pValues"] = ptr(f ? static_cast<const void*>(lut_f.values) : lut_i.values);
        v["pLevels"] = ptr(f ? static_cast<const void*>(lut_f.levels) : lut_i.levels);
        get_size = "zotiLUT_GetSize";
        init = "zotiLUT_Init_" + t;
    } else if (std::regex_match(ln.stem, m, kTransformStem)) {
        const std::string family = m[1].matched ? std::string(m[1]) : "DCT";
        const std::string kind = m[3].matched ? std::string(m[3]) : "";
        const std::string dir = m[2].matched ? std::string(m[2]) : std::string(m[4]);
        const std::string suffix = family == "DCT" ? "_32f" : kind == "CToC" ? "_C_32fc" : "_R_32f";
        int ox = 0, oy = 0;
        while ((1 << ox) < p.w) ++ox;
        while ((1 << oy) < p.h) ++oy;
        if (family == "FFT" && ((1 << ox) != p.w || (1 << oy) != p.h)) {
            r.why = "the FFT wants power-of-two sides";
            return r;
        }
        v["orderX"] = num(ox);
        v["orderY"] = num(oy);
        v["roiSize"] = pair(p.w, p.h);
        v["flag"] = num(FftDivInvByN);
        v["hint"] = num(HintPrecise);
        v["pSpecBufferSize"] = ptr(&init_size);
        v["pInitSize"] = ptr(&init_size);
        v["pBufferSize"] = ptr(&buf_size);
        get_size = family == "DCT" ? "zotiDCT" + dir + "GetSize" + suffix : "zoti" + family + "GetSize" + suffix;
        init = family == "DCT" ? "zotiDCT" + dir + "Init" + suffix : "zoti" + family + "Init" + suffix;
        v["pMemInit"] = ptr(nullptr);  // set once the block is allocated
    } else if (std::regex_match(ln.stem, m, kWarpStem)) {
        const std::string kind = m[1], in = m[2];
        v["interpolation"] = num(in == "Nearest" ? InterpNearest : in == "Linear" ? InterpLinear : InterpCatmullRom);
        get_size = "zotiWarp" + kind + "GetSize";
        init = "zotiWarp" + kind + in + "Init";
        buffer = "zotiWarpGetBufferSize";
    }
    if (!call_named(get_size, v, &s, &r.why)) return r;
    if (s < 0) {
        r.why = get_size + " returned " + std::to_string(s);
        return r;
    }
    // a specification is bytes: it starts at the placement's offset itself, odd or not
    r.spec = make_block(1, int(std::max(1LL, spec_size)), 1, 0, at);
    init_buf.assign(size_t(std::max(1LL, init_size)), 0);
    v[spec_name] = ptr(r.spec->ptr());
    v["pInitBuf"] = ptr(init_buf.data());
    v["pMemInit"] = ptr(init_buf.data());
    if (!call_named(init, v, &s, &r.why)) return r;
    if (s < 0) {
        r.why = init + " returned " + std::to_string(s);
        return r;
    }
    if (buffer.empty()) {
        r.buffer = buf_size;
        return r;
    }
    if (!call_named(buffer, v, &s, &r.why)) return r;
    if (s < 0 || (s > 0 && !nothing_done(s))) {
        r.why = buffer + " returned " + std::to_string(s);
        return r;
    }
    r.buffer = buf_size;
    if (!border_size.empty()) {
        v["pBorderSize"] = ptr(&r.border);
        if (!call_named(border_size, v, &s, &r.why)) return r;
        if (s < 0) r.why = border_size + " returned " + std::to_string(s);
    }
    return r;
}


// --- Volumes -------------------------------------------------------------------------------------

constexpr int kVolW = 7, kVolH = 3, kVolD = 2;     // the destination volume
constexpr int kVolSrcW = 9, kVolSrcH = 4, kVolSrcD = 3;  // the source volume
// An affine map of the source volume into the destination (rows x, y, z: three factors and a shift).
const double kVolumeAffine[12] = {0.7, 0.02, 0, 0.2, 0.01, 0.7, 0, 0.1, 0, 0, 0.6, 0.05};

// The remap, affine warp and resize of volumes: volumes in one block (planes one after the other,
// a plane step apart) or as arrays of plane pointers, whole source and destination cuboids; the
// destination's width and height are the region the size cases vary.
Classified classify_volume(const Entry& e, const zt::ListedName& ln, const Variant& v) {
    static const std::regex stem("^zotr(Remap|WarpAffine|Resize)$");
    if (!std::regex_match(ln.stem, stem)) return {std::nullopt, "volumes other than remap, affine warp and resize"};
    Plan p;
    p.e = &e;
    p.ln = ln;
    p.variant = v;
    p.w = v.w ? v.w : kVolW;
    p.h = v.h ? v.h : kVolH;
    p.d = kVolD;
    p.src_w = kVolSrcW, p.src_h = kVolSrcH, p.src_d = kVolSrcD;
    p.volume = true;
    const Param* ps = &zct::kParams[e.first_param];
    const auto toks = layout_tokens(ln.layout);
    const int chans = toks.empty() ? 1 : channels_of(toks.front());
    int last_image = -1, map_image = -1;
    for (int i = 0; i < e.param_count; ++i) {
        const Param& q = ps[i];
        const std::string base = q.base, name = q.name;
        const bool map = name == "pxMap" || name == "pyMap" || name == "pzMap";
        if (name == "pSrc" || name == "pDst" || map) {
            ImageDesc d;
            d.elem = elem_bytes(base);
            d.num = num_of(base);
            d.channels = map ? 1 : chans;
            d.dst = !q.is_const;
            d.src_sized = name == "pSrc";
            const int planes = q.depth == 2 ? (d.src_sized ? p.src_d : p.d) : 0;
            if (!planes) d.depth = d.src_sized ? p.src_d : p.d;
            Slot s{planes ? Kind::Planes : Kind::Image};
            s.index = int(p.images.size());
            s.planes = planes;
            for (int k = 0; k < std::max(1, planes); ++k) p.images.push_back(d);
            p.slots.push_back(s);
            last_image = s.index;
            if (map && map_image < 0) map_image = s.index;
            continue;
        }
        if (name == "srcStep" || name == "dstStep" || name == "mapStep" || name == "srcPlaneStep" ||
            name == "dstPlaneStep" || name == "mapPlaneStep") {
            Slot s{name.find("Plane") != std::string::npos ? Kind::PlaneStep : Kind::Step};
            s.index = name[0] == 'm' ? map_image : last_image;
            p.slots.push_back(s);
            continue;
        }
        Slot s{Kind::Value};
        if (base == "VolumeSize") {
            if (name == "dstVolume") {
                s.kind = Kind::Roi;
                s.vol = 1;
            } else {
                s.index = -6;
            }
        } else if (base == "VolumeCuboid") {
            if (name == "dstRoi" || name == "dstVoi") {
                s.kind = Kind::Roi;
                s.vol = 2;
            } else {
                s.index = -7;
            }
        } else if (name == "coeffs") {
            ArrayDesc a;
            a.num = Num::F64;
            a.count = 12;
            a.init = {kVolumeAffine, kVolumeAffine + 12};
            s.kind = Kind::Array;
            s.index = int(p.arrays.size());
            p.arrays.push_back(a);
        } else if (name == "pBuffer") {
            ArrayDesc a;
            a.count = -1;
            a.work = a.dst = true;
            s.kind = Kind::Array;
            s.index = int(p.arrays.size());
            p.arrays.push_back(a);
        } else if (name == "interpolation") {
            s.num = Num::I32;
            s.value = v.interp ? v.interp : InterpNearest;
        } else if (name == "xFactor" || name == "yFactor" || name == "zFactor") {
            s.num = Num::F64;
            s.value = name[0] == 'x' ? double(kVolW) / kVolSrcW : name[0] == 'y' ? double(kVolH) / kVolSrcH
                                                                                  : double(kVolD) / kVolSrcD;
        } else if (name == "xShift" || name == "yShift" || name == "zShift") {
            s.num = Num::F64;
            s.value = 0;
        } else {
            return {std::nullopt, "volume parameter " + name};
        }
        p.slots.push_back(s);
    }
    for (size_t i = 0; i < p.slots.size(); ++i)
        if (listed_in(kOptional, ln.name + ":" + ps[i].name)) p.slots[i].nullable = false;
    return {std::move(p), ""};
}

// The work buffer of a volume warp or resize, from its query.
long long volume_buffer(const Plan& p) {
    const std::string q = p.ln.stem == "zotrResize" ? "zotrResizeGetBufSize" : "zotrWarpAffineGetBufSize";
    const auto toks = layout_tokens(p.ln.layout);
    long long size = 0;
    std::map<std::string, Val> v = {
        {"nChannel", num(toks.empty() ? 1 : channels_of(toks.front()))},
        {"interpolation", num(p.variant.interp ? p.variant.interp : InterpNearest)}, {"pSize", ptr(&size)},
        {"coeffs", ptr(kVolumeAffine)}};
    const auto put_cuboid = [&](const char* name, int x, int w, int h, int d) {
        Val c;
        c.kind = Val::Cuboid;
        c.a = x, c.b = w, c.c = h, c.e = d;
        v[name] = c;
    };
    put_cuboid("srcRoi", 0, p.src_w, p.src_h, p.src_d);
    put_cuboid("srcVoi", 0, p.src_w, p.src_h, p.src_d);
    put_cuboid("dstRoi", 0, p.w, p.h, p.d);
    put_cuboid("dstVoi", 0, p.w, p.h, p.d);
    Val sz;
    sz.kind = Val::Volume;
    sz.b = p.src_w, sz.c = p.src_h, sz.e = p.src_d;
    v["srcSize"] = sz;
    StatusCode s = 0;
    std::string why;
    if (!call_named(q, v, &s, &why) || s < 0) return -1;
    return size;
}

// --- Running a plan ---------------------------------------------------------------------------------

struct Memory {
    std::vector<std::unique_ptr<Block>> images, arrays;
    std::vector<unsigned char*> planes;  // per Planes slot: the array of plane pointers (up to 4)
    std::vector<std::vector<unsigned char*>> plane_arrays;
};


// The pixels of an image's region and its rows: the call's region, its transpose, grown by the
// border copies' borders, or the source size of a specification's executor.
int region_w(const Plan& p, const ImageDesc& d) {
    if (p.volume) return d.src_sized ? p.src_w : p.w;
    if ((p.resampling && !d.dst) || d.src_sized) return p.src_w;
    return (d.transposed ? p.h : p.w) + d.grow;
}
int region_h(const Plan& p, const ImageDesc& d) {
    if (p.volume) return d.src_sized ? p.src_h : p.h;
    if ((p.resampling && !d.dst) || d.src_sized) return p.src_h;
    return (d.transposed ? p.w : p.h) + d.grow;
}

// The buffer size from the family's query, at the valid region; -1 when there is no usable query.
long long query_buffer(Plan& p) {
    const Entry* q = buffer_query(p.ln.stem, p.ln.src);
    if (!q || !q->call) return -1;
    const auto toks = layout_tokens(p.ln.layout);
    const int ch = toks.empty() ? 1 : channels_of(toks.front());
    long long size = 0;
    const double mask = p.variant.side == 5 ? Mask5x5 : Mask3x3;
    std::map<std::string, Val> v = {
        {"roiSize", pair(p.w, p.h)}, {"dstRoiSize", pair(p.w, p.h)}, {"maskSize", pair(p.variant.side, p.variant.side)},
        {"pBufferSize", ptr(&size)}, {"pSize", ptr(&size)}, {"pBufSize", ptr(&size)},
        {"dataType", num(data_type_code(p.ln.src))}, {"srcDataType", num(data_type_code(p.ln.src))},
        {"srcType", num(data_type_code(p.ln.src))}, {"dstDataType", num(data_type_code(p.ln.dst))},
        {"numChannels", num(ch)}, {"channels", num(ch)}, {"channel", num(ch)}, {"nChannel", num(ch)},
        {"mask", num(mask)}, {"border", num(p.variant.border)}, {"borderType", num(p.variant.border)},
        {"srcSize", pair(p.src_w, p.src_h)}, {"srcRoi", rect(0, 0, p.src_w, p.src_h)},
        {"dstRoi", rect(0, 0, p.w, p.h)}, {"coeffs", ptr(kBilinear)}, {"srcQuad", ptr(kSrcQuad)},
        {"dstQuad", ptr(kDstQuad)}, {"direction", num(p.ln.stem == "zotiWarpBilinearBack" ? 1 : 0)},
        {"interpolation", num(p.variant.interp ? p.variant.interp : InterpNearest)}};
    const Param* ps = &zct::kParams[q->first_param];
    for (int i = 0; i < q->param_count; ++i) {
        const std::string n = ps[i].name;
        if (!v.count(n) && ps[i].depth == 0 && scalar_value(p.ln.stem, n)) v[n] = num(*scalar_value(p.ln.stem, n));
    }
    StatusCode s = 0;
    std::string why;
    if (!call_named(q->name, v, &s, &why) || s < 0) return -1;
    p.query = q->name;
    return size;
}

bool allocate(Plan& p, Memory& m, std::mt19937_64& rng, const Placement* at = nullptr) {
    Recipe r;
    if (p.spec_family) {
        r = build_spec(p, at);
        if (!r.why.empty() || !r.spec) {
            // another region or border may be one the family does not serve
            if (p.variant.full) report("F specification: " + (r.why.empty() ? std::string("not built") : r.why));
            return false;
        }
        // the sides the border word declares in memory hold what a resize reads there
        const int b = p.variant.border;
        for (ImageDesc& d : p.images) {
            if (d.dst || !p.resampling) continue;
            if (b & BorderTopInMemory) d.top = r.border.top;
            if (b & BorderBottomInMemory) d.bottom = r.border.bottom;
            if (b & BorderLeftInMemory) d.left = r.border.left;
            if (b & BorderRightInMemory) d.right = r.border.right;
        }
    }
    for (const ImageDesc& d : p.images) {
        const int w = region_w(p, d), h = region_h(p, d);
        m.images.push_back(make_block(d.elem, (w + d.left + d.right) * d.channels, (h + d.top + d.bottom) * d.depth,
                                      p.variant.shift, at, d.left * d.channels * d.elem));
    }
    for (ArrayDesc& a : p.arrays) {
        if (a.spec) {
            m.arrays.push_back(std::move(r.spec));
            continue;
        }
        if (a.work && a.count < 0 && p.spec_family) a.count = int(std::max(1LL, r.buffer));
        if (a.work && a.count < 0 && p.volume) {
            const long long q = volume_buffer(p);
            if (q < 0) {
                if (p.variant.full) report("F the buffer query refused the volumes");
                return false;
            }
            a.count = int(std::max(1LL, q));
        }
        if (a.work && a.count < 0) {
            const long long q = query_buffer(p);
            a.count = q < 0 ? (1 << 18) : int(std::max(1LL, q));
        }
        // an array at the placement's offset rounded to its element (a work buffer's element is a
        // byte: any offset)
        m.arrays.push_back(make_block(std::max(1, bytes_of(a.num)), a.count, 1, 0, at));
    }
    (void)rng;
    return true;
}

// Fills sources and destinations: integers with any bytes, floats with values in [0.5, 10); and the
// work buffer with any bytes, unless `work` is false.
void fill(Plan& p, Memory& m, std::mt19937_64& rng, bool work = true) {
    for (size_t i = 0; i < p.images.size(); ++i) {
        const ImageDesc& d = p.images[i];
        Block& b = *m.images[i];
        const int w = region_w(p, d), h = region_h(p, d);
        const int row = (w + d.left + d.right) * d.channels * d.elem;
        std::uniform_real_distribution<double> f(0.5, 10.0);
        for (int y = 0; y < (h + d.top + d.bottom) * d.depth; ++y) {
            unsigned char* r = b.ptr() + std::ptrdiff_t(y) * b.step();
            if (d.num == Num::F32 || d.num == Num::F64 || d.elem == 8) {
                const Num n = d.num == Num::F64 ? Num::F64 : Num::F32;
                const int eb = bytes_of(n);
                for (int k = 0; k + eb <= row; k += eb) put_elem(r + k, n, f(rng));
            } else {
                for (int k = 0; k < row; ++k) r[k] = static_cast<unsigned char>(rng());
            }
        }
    }
    for (size_t i = 0; i < p.arrays.size(); ++i) {
        const ArrayDesc& a = p.arrays[i];
        unsigned char* b = m.arrays[i]->ptr();
        if (a.spec) continue;
        if (a.work) {
            for (int k = 0; work && k < a.count; ++k) b[k] = static_cast<unsigned char>(rng());
            continue;
        }
        for (int k = 0; k < a.count; ++k)
            put_elem(b + size_t(k) * size_t(bytes_of(a.num)), a.num, a.init[size_t(k) % a.init.size()]);
    }
}

// The arguments of a call at region (w, h); `null_slot` (>= 0) passes that pointer as null,
// `null_plane` (>= 0) only that plane of a plane array.
std::vector<Arg> arguments(const Plan& p, Memory& m, int w, int h, int null_slot, int null_plane) {
    std::vector<Arg> args(p.slots.size());
    m.plane_arrays.assign(p.slots.size(), {});
    size_t ai = 0;
    for (size_t i = 0; i < p.slots.size(); ++i, ++ai) {
        const Slot& s = p.slots[i];
        Arg& a = args[ai];
        const bool null = int(i) == null_slot && null_plane < 0;
        switch (s.kind) {
            case Kind::Image: {
                const ImageDesc& d = p.images[size_t(s.index)];
                Block& b = *m.images[size_t(s.index)];
                unsigned char* ptr = b.ptr() + std::ptrdiff_t(d.top) * b.step() + d.left * d.channels * d.elem;
                put_ptr(a, null ? nullptr : ptr);
                break;
            }
            case Kind::Planes: {
                auto& arr = m.plane_arrays[i];
                for (int k = 0; k < s.planes; ++k) {
                    const ImageDesc& d = p.images[size_t(s.index + k)];
                    Block& b = *m.images[size_t(s.index + k)];
                    unsigned char* ptr = b.ptr() + std::ptrdiff_t(d.top) * b.step() + d.left * d.elem;
                    arr.push_back(int(i) == null_slot && k == null_plane ? nullptr : ptr);
                }
                put_ptr(a, null ? nullptr : arr.data());
                break;
            }
            case Kind::Step: {
                const long long st = m.images[size_t(s.index)]->step();
                put(a, s.wide ? Num::I64 : Num::I32, double(st));
                break;
            }
            case Kind::PlaneStep: {  // the planes of a volume follow one another
                const long long st = m.images[size_t(s.index)]->step();
                put(a, Num::I32, double(st * region_h(p, p.images[size_t(s.index)])));
                break;
            }
            case Kind::Roi:
                if (s.vol == 1) {
                    VolumeSize r{w, h, p.d};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.vol == 2) {
                    VolumeCuboid r{0, 0, 0, w, h, p.d};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.rect) {
                    ImageRect r{0, 0, w, h};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.wide) {
                    ImageSizeL r{w, h};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else {
                    ImageSize r{w, h};
                    std::memcpy(a.bytes, &r, sizeof r);
                }
                break;
            case Kind::GrownRoi: {
                const int g = 2 * kBorder;
                if (s.wide) {
                    ImageSizeL r{p.w + g, p.h + g};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else {
                    ImageSize r{p.w + g, p.h + g};
                    std::memcpy(a.bytes, &r, sizeof r);
                }
                break;
            }
            case Kind::Arrays: {
                auto& arr = m.plane_arrays[i];
                for (int k = 0; k < s.planes; ++k) arr.push_back(m.arrays[size_t(s.index + k)]->ptr());
                put_ptr(a, null ? nullptr : arr.data());
                break;
            }
            case Kind::Value:
                if (s.index == -1) {
                    ImageSize r{int(s.value), int(s.value)};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.index == -2) {
                    ImagePoint pt{1, 1};
                    std::memcpy(a.bytes, &pt, sizeof pt);
                } else if (s.index == -6) {
                    VolumeSize r{p.src_w, p.src_h, p.src_d};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.index == -7) {
                    VolumeCuboid r{p.variant.misses ? p.src_w + 5 : 0, 0, 0, p.src_w, p.src_h, p.src_d};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.index == -4) {
                    ImageSize r{p.src_w, p.src_h};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.index == -5) {
                    ImageRect r{0, 0, p.src_w, p.src_h};
                    std::memcpy(a.bytes, &r, sizeof r);
                } else if (s.index == -3) {
                    std::memset(a.bytes, 0, sizeof a.bytes);  // ImagePoint or ImagePointL (0, 0)
                    if (p.variant.tile) {
                        const ImagePoint at{kTileX, kTileY};
                        std::memcpy(a.bytes, &at, sizeof at);
                    }
                } else {
                    put(a, s.num, s.value);
                }
                break;
            case Kind::Array:
                put_ptr(a, null ? nullptr : m.arrays[size_t(s.index)]->ptr());
                break;
        }
    }
    return args;
}

// Everything a call may not change: the contents of every destination (images, result arrays and
// the work buffer), of every source, and every guard.
struct Snapshot {
    std::vector<std::vector<unsigned char>> dst, src, around;  // around: a destination's margins
};
Snapshot take(const Plan& p, Memory& m) {
    Snapshot s;
    for (size_t i = 0; i < p.images.size(); ++i) {
        const ImageDesc& d = p.images[i];
        (d.dst ? s.dst : s.src).push_back(m.images[i]->contents());
        if (d.dst && !d.writes_around && (d.left || d.top || d.right || d.bottom)) {
            const int w = p.w, h = p.h, px = d.channels * d.elem;
            s.around.push_back(m.images[i]->around(d.top, d.top + h, d.left * px, (d.left + w) * px,
                                                   h + d.top + d.bottom, (w + d.left + d.right) * px));
        }
    }
    for (size_t i = 0; i < p.arrays.size(); ++i)
        (p.arrays[i].dst ? s.dst : s.src).push_back(m.arrays[i]->contents());
    return s;
}
bool guards_intact(const Memory& m) {
    for (const auto& b : m.images)
        if (!b->guards_intact()) return false;
    for (const auto& b : m.arrays)
        if (!b->guards_intact()) return false;
    return true;
}


// Runs the cases of one plan; each fault is reported as a line.
void run(Plan p) {
    std::mt19937_64 rng(std::hash<std::string>{}(p.ln.name));
    Memory m;
    if (!allocate(p, m, rng)) return;
    // expect: 0 success or a warning, 1 an error, 2 an error or success, writing nothing either way
    // when the region is empty, 3 the warning want_exact (StatusNothingDone when 0), 4 an error or
    // a warning that nothing was done
    auto one = [&](const std::string& what, int w, int h, int null_slot, int null_plane,
                   StatusCode want_exact, int expect) {
        const bool must_fail = expect == 1;
        fill(p, m, rng);
        const Snapshot before = take(p, m);
        auto args = arguments(p, m, w, h, null_slot, null_plane);
        report("C " + what);
        const StatusCode s = p.e->call(args.data());
        const Snapshot after = take(p, m);
        char buf[300];
        if (std::getenv("ZT_WALK_VERBOSE")) {
            std::snprintf(buf, sizeof buf, "N %s %s: %d", p.ln.name.c_str(), what.c_str(), s);
            report(buf);
        }
        if (!guards_intact(m) || after.around != before.around) report("F " + what + ": wrote outside a region");
        if (after.src != before.src) report("F " + what + ": changed a source");
        if (must_fail && s >= 0) {
            std::snprintf(buf, sizeof buf, "F %s: status %d, not an error", what.c_str(), s);
            report(buf);
        }
        const StatusCode warning = want_exact > 0 ? want_exact : StatusNothingDone;
        if (expect == 3 && s != warning) {
            std::snprintf(buf, sizeof buf, "F %s: status %d, not %d", what.c_str(), s, warning);
            report(buf);
        }
        if (expect == 4 && s >= 0 && !nothing_done(s)) {
            std::snprintf(buf, sizeof buf, "F %s: status %d, neither an error nor nothing done", what.c_str(), s);
            report(buf);
        }
        if (expect == 0 && s < 0) {
            std::snprintf(buf, sizeof buf, "F %s: status %d", what.c_str(), s);
            report(buf);
        }
        if (want_exact != 0 && s < 0 && s != want_exact) {
            std::snprintf(buf, sizeof buf, "F %s: status %d, not %d", what.c_str(), s, want_exact);
            report(buf);
        }
        const bool writes_on_error = s < 0 && listed_in(kErrorsThatWrite, p.ln.name + ":" + std::to_string(s));
        if (((s < 0 && !writes_on_error) || nothing_done(s) || (expect == 2 && (w < 1 || h < 1))) &&
            after.dst != before.dst) {
            std::snprintf(buf, sizeof buf, "F %s: status %d and a destination written", what.c_str(), s);
            report(buf);
        }
    };
    const int W = p.w, H = p.h;
    if (!p.variant.full && p.volume && p.variant.misses) {
        one("a source region beyond the source volume", W, H, -1, -1, StatusVolumeRoiOutside, 3);
        return;
    }
    if (!p.variant.full) {
        // another border word or mask: a family may refuse it, but writes nothing then
        char label[128];
        std::snprintf(label, sizeof label, "%dx%d, border 0x%X, mask %dx%d, interpolation %d%s%s: valid call", W,
                      H, unsigned(p.variant.border), p.variant.side, p.variant.side, p.variant.interp,
                      p.variant.misses ? ", a map that misses the destination" : "",
                      p.variant.shift ? ", rows off their alignment" : p.variant.tile ? ", a tile at an offset" : "");
        one(label, W, H, -1, -1, 0, 2);
        return;
    }
    one("valid call", W, H, -1, -1, 0, 0);
    for (size_t i = 0; i < p.slots.size(); ++i) {
        const Slot& s = p.slots[i];
        const bool ptr = s.kind == Kind::Image || s.kind == Kind::Planes || s.kind == Kind::Array ||
                         s.kind == Kind::Arrays;
        if (!ptr || !s.nullable) continue;
        const std::string pname = zct::kParams[p.e->first_param + int(i)].name;
        one("null " + pname, W, H, int(i), -1, StatusNullPointer, 1);
        // the plane-pointer volumes test their arrays, not the planes in them
        for (int k = 0; s.kind == Kind::Planes && !p.volume && k < s.planes; ++k)
            one("null plane " + std::to_string(k) + " of " + pname, W, H, int(i), k, StatusNullPointer, 1);
    }
    if (p.sized_by_spec) return;  // no region size to refuse
    // Where the family table states the order of the checks (checks.tsv), a null pointer and an
    // empty region together give the status of the check it names first: a width of 0 fails the
    // width or the size check, a height of 0 the size check only.
    static const auto orders = zt::check_orders();
    if (const auto it = orders.find(p.ln.name); it != orders.end()) {
        const auto at = [&](const char* c) {
            const auto k = std::find(it->second.begin(), it->second.end(), c);
            return k == it->second.end() ? it->second.size() : size_t(k - it->second.begin());
        };
        const size_t ptrs = at("Pointers"), size = at("Size"), width = std::min(at("Width"), size);
        for (size_t i = 0; i < p.slots.size() && ptrs < it->second.size(); ++i) {
            const Slot& s = p.slots[i];
            if (s.kind != Kind::Image || !s.nullable) continue;
            const std::string pname = zct::kParams[p.e->first_param + int(i)].name;
            one("null " + pname + " and width 0", 0, H, int(i), -1,
                ptrs < width ? StatusNullPointer : StatusBadSize, 1);
            if (size < it->second.size())
                one("null " + pname + " and height 0", W, 0, int(i), -1,
                    ptrs < size ? StatusNullPointer : StatusBadSize, 1);
            break;
        }
    }
    if (p.volume) {  // an empty destination box is refused or answered with nothing done
        one("width 0", 0, H, -1, -1, 0, 4);
        one("height 0", W, 0, -1, -1, 0, 4);
        one("width -1", -1, H, -1, -1, 0, 4);
        one("height -1", W, -1, -1, -1, 0, 4);
        return;
    }
    // the resize and warp executors answer an empty tile with StatusNothingDone
    const int empty = p.empty_ok ? 2 : p.resampling ? 3 : 1;
    // a refused region size is StatusBadSize
    one("width 0", 0, H, -1, -1, StatusBadSize, empty);
    const bool height_untested = listed_in(kHeightNotTested, p.ln.name);
    one("height 0", W, 0, -1, -1, StatusBadSize, height_untested ? 0 : empty);
    one("width -1", -1, H, -1, -1, StatusBadSize, p.empty_ok ? 2 : 1);
    one("height -1", W, -1, -1, -1, StatusBadSize, height_untested ? 0 : p.empty_ok ? 2 : 1);
}

// --- The lists ------------------------------------------------------------------------------------

// Names the walk does not call (regular expressions over the name), and why. A name the walk cannot
// classify that no row here names fails the test, and so does a row whose names it now classifies.
const std::vector<std::pair<std::string, std::string>> kSkipped = {
    {"zotiGetLibVersion|zotiMalloc_.*|zotiFree|zotiWarpGetRectInfinite", "return no status code"},
    {"zotiAlphaComp_.*_AC1R", "one channel with its alpha in a second image"},
    {"zotiBinToGray_.*|zotiGrayToBin_.*", "bit images (rows of bits at a bit offset)"},
    {"zotiDecimateFilter(Row|Column)_.*", "a destination the decimation fraction sizes"},
    {"zotiThresholdAdaptiveGauss(Init)?(_.*)?", "needs its Gaussian specification"},
    {"zotiFilterBilateralBorder(Init)?(_.*)?", "needs its specification (sigmas by name)"},
    {"zotiFilterBorder(GetSize|SetMode|Init_.*)|zotiFilter(_64f_C1R|GetBufSize_64f_C1R)",
     "general filter queries and initialisers: a kernel of any size (run by the executors' walk)"},
    {"zotiHOG.*", "HOG: a configuration record and a location list"},
    {"zotiLUT_(GetSize|Init_.*)", "look-up table query and initialisers: levels and values per channel (run by the executors' walk)"},
    {"zotiHistogram(GetBufferSize|GetLevels|Init|UniformInit)", "histogram queries and initialisers: levels per channel (run by the executors' walk)"},
    {"zotiResize(GetBorderSize|GetBufferSize|GetSize|GetSrcOffset|GetSrcRoi)_.*|zotiResize[A-Za-z]*Init(_.*)?",
     "resize queries and initialisers: a source and a destination size (run by the executors' walk)"},
    {"zotiResizeFilter.*", "filtered resize: its state"},
    {"zotiResizeYUV42[02].*|zotiResizeYCbCr422.*", "4:2:0 and 4:2:2 resizes: two-plane and interleaved pairs"},
    {"zotiSAD(GetBufferSize)?(_.*)?|zotiCrossCorrNorm.*|zotiSqrDistanceNorm.*|zotiConv(GetBufferSize|_.*)",
     "an image and a template (or two images) of their own sizes"},
    {"zotiGet[A-Za-z]*Moment[s]?_64f|zotiMoment(GetStateSize|Init)_64f", "moment getters and the state's query and initialiser: a state, no pixels"},
    {"zotiBlockMinMax_.*", "a destination of blocks"},
    {"zotiDotProdCol_.*", "rows given as an array of row pointers"},
    {"zotiFFT(GetSize|Init)_.*|zotiDFT(GetSize|Init)_.*|zotiDCT(Fwd|Inv)Init_32f",
     "transform queries and initialisers: orders and specification blocks (run by the executors' walk)"},
    {"zotiDCT8x8.*|zotiZigzag.*", "fixed 8x8 blocks"},
    {"zotiPolarToCart_.*|zotiPackToCplxExtend_.*", "planes or a region after the pointers in another order"},
    {"zotiWT(Fwd|Inv).*", "wavelets: their specification and subbands of half size"},
    {"zotiDeconv.*", "deconvolution: a kernel and its specification"},
    {"zotr(Filter|FilterGetBufSize|WarpAffineGetBufSize|ResizeGetBufSize|GetResizeCuboid)(_.*)?",
     "volume filter (a kernel volume), volume queries (run by the executors' walk)"},
    {"zotiGet(Affine|Bilinear|Perspective)(Bound|Quad|Transform)|zotiGetRotate(Shift|Transform)|zotiGetAffineSrcRoi",
     "warp geometry: rectangles and coefficients, no pixels"},
    {"zotiWarp(Affine|Perspective|Quad)[A-Za-z]*(GetSize|Init)|zotiWarp(Bilinear|BilinearQuad)?GetBufferSize",
     "warp queries and initialisers (run by the executors' walk)"},
};

// Names the walk finds at fault (a regular expression over the name) and what they do.
const std::vector<std::pair<std::string, std::string>> kKnownFaults = {
};

int skip_row_of(const std::string& name) {
    for (size_t k = 0; k < kSkipped.size(); ++k)
        if (std::regex_match(name, compiled(kSkipped[k].first))) return int(k);
    return -1;
}

// Every plan of every built name the walk classifies: the full set of cases at the valid region,
// then the valid call at the other sizes, borders, masks and interpolations; and what it could not
// classify.
struct Walk {
    std::vector<Plan> plans;
    int skipped = 0, covered = 0;
    std::vector<int> skip_uses = std::vector<int>(kSkipped.size(), 0);
    std::vector<std::string> unlisted;        // not classified and in no skip row
    std::vector<std::string> undeclared;      // built but not in names.tsv
    std::vector<std::string> now_classified;  // classified, yet in a skip row
};
Walk classify_all() {
    Walk out;
    std::map<std::string, zt::ListedName> listed;
    for (const auto& ln : zt::listed_names()) listed[ln.name] = ln;
    auto& plans = out.plans;
    int& skipped = out.skipped;
    int& covered = out.covered;
    auto& skip_uses = out.skip_uses;
    auto& unlisted = out.unlisted;
    for (size_t i = 0; i < zct::kEntryCount; ++i) {
        const Entry& e = zct::kEntries[i];
        auto it = listed.find(e.name);
        if (it == listed.end()) {
            out.undeclared.push_back(e.name);
            continue;
        }
        const bool volume = it->second.name.rfind("zotr", 0) == 0;
        Classified c = volume ? classify_volume(e, it->second, {}) : classify(e, it->second);
        const int skip_row = skip_row_of(e.name);
        if (c.plan) {
            if (skip_row >= 0) out.now_classified.push_back(std::string(e.name) + " is classified now: drop it from the skip row " +
                                                            kSkipped[size_t(skip_row)].first);
            const bool bordered = c.plan->bordered;
            plans.push_back(std::move(*c.plan));
            std::vector<Variant> more = volume ? std::vector<Variant>{} : variants_of_size();
            if (volume) {
                Variant beyond{BorderReplicate, 3, false};
                beyond.misses = true;
                more.push_back(beyond);
                Variant linear{BorderReplicate, 3, false};
                linear.interp = InterpLinear;
                more.push_back(linear);
            }
            if (std::regex_match(it->second.stem, kWarpStem))
                for (int b : {BorderConstant, BorderTransparent}) more.push_back({b, 3, false});
            if (it->second.stem == "zotiRemap" || it->second.stem.rfind("zotiWarpBilinear", 0) == 0)
                for (int in : {InterpLinear, InterpCubic, InterpCatmullRom, InterpLanczos}) {
                    Variant iv{BorderReplicate, 3, false};
                    iv.interp = in;
                    more.push_back(iv);
                }
            if (std::regex_match(it->second.stem, kWarpStem)) {
                Variant tile{BorderReplicate, 3, false, kW - kTileX - 2, kH - kTileY};
                tile.tile = true;
                more.push_back(tile);
                Variant miss{BorderTransparent, 3, false};
                miss.misses = true;
                more.push_back(miss);
            }
            if (bordered)
                for (const Variant& v : variants_of_bordered())
                    if (!v.full) more.push_back(v);
            for (const Variant& v : more) {
                Classified cv = volume ? classify_volume(e, it->second, v) : classify(e, it->second, v);
                if (cv.plan) plans.push_back(std::move(*cv.plan));
            }
            ++covered;
            continue;
        }
        ++skipped;
        if (skip_row < 0) unlisted.push_back(it->second.stem + ": " + c.why + " (" + e.name + ")");
        else ++skip_uses[size_t(skip_row)];
    }
    return out;
}

using Faults = std::map<std::string, std::vector<std::string>>;

// One child runs the plans in order through `runner` and reports each; when a call faults, a new
// child goes on with the next plan. The faults by name.
Faults run_in_children(const std::vector<Plan>& plans, void (*runner)(Plan)) {
    Faults faults;
    size_t next = 0;
    while (next < plans.size()) {
        int fd[2];
        if (pipe(fd) != 0) {
            ADD_FAILURE() << "pipe failed";
            return faults;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return faults;
        }
        if (pid == 0) {
            close(fd[0]);
            g_report = fd[1];
            for (size_t j = next; j < plans.size(); ++j) {
                report("B " + std::to_string(j));
                alarm(20);
                runner(plans[j]);
                report("E " + std::to_string(j));
            }
            _exit(0);
        }
        close(fd[1]);
        FILE* in = fdopen(fd[0], "r");
        char line[4096];
        long cur = -1;
        std::string last_case;
        while (std::fgets(line, sizeof line, in)) {
            std::string l(line);
            if (!l.empty() && l.back() == '\n') l.pop_back();
            if (l.size() < 2) continue;
            const std::string rest = l.substr(2);
            switch (l[0]) {
                case 'B': cur = std::stol(rest); last_case.clear(); break;
                case 'E': cur = -1; break;
                case 'C': last_case = rest; break;
                case 'N': std::printf("%s\n", rest.c_str()); break;
                case 'F': faults[plans[size_t(cur)].ln.name].push_back(rest); break;
            }
        }
        std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        if (cur >= 0) {
            const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                        : "exit " + std::to_string(WEXITSTATUS(status));
            faults[plans[size_t(cur)].ln.name].push_back(last_case + ": stopped by " + how);
            next = size_t(cur) + 1;
        } else {
            next = plans.size();
        }
    }
    return faults;
}

// Every fault of a name no row of `known` names fails the test, and so does a row that names no
// name at fault. Returns how many names at fault the rows name.
int check_faults(const Faults& faults, const std::vector<std::pair<std::string, std::string>>& known) {
    std::vector<bool> used(known.size(), false);
    int listed = 0;
    for (const auto& [name, list] : faults) {
        bool listed_fault = false;
        for (size_t k = 0; k < known.size(); ++k) {
            if (std::regex_match(name, compiled(known[k].first))) {
                used[k] = true;
                listed_fault = true;
            }
        }
        if (listed_fault) {
            ++listed;
            continue;
        }
        std::string all;
        for (const auto& f : list) all += "\n    " + f;
        ADD_FAILURE() << name << ":" << all;
    }
    for (size_t k = 0; k < known.size(); ++k)
        if (!used[k]) ADD_FAILURE() << "known fault " << known[k].first << " no longer fails: remove it";
    return listed;
}

TEST(ContractWalk, EveryNameThroughStatusAndWriteRules) {
    ASSERT_FALSE(zt::listed_names().empty());
    const Walk walk = classify_all();
    const auto& plans = walk.plans;
    for (const auto& n : walk.undeclared) ADD_FAILURE() << n << " is declared but not in names.tsv";
    for (const auto& n : walk.now_classified) ADD_FAILURE() << n;
    std::set<std::string> seen_unlisted;
    for (const auto& u : walk.unlisted) {
        const std::string fam = u.substr(0, u.find(':'));
        if (seen_unlisted.insert(fam).second) ADD_FAILURE() << "not classified and not in the skip list: " << u;
    }
    const auto& skip_uses = walk.skip_uses;
    const int covered = walk.covered, skipped = walk.skipped;
    for (size_t k = 0; k < kSkipped.size(); ++k) {
        if (!skip_uses[k]) ADD_FAILURE() << "the skip row " << kSkipped[k].first << " names no skipped name";
        std::printf("[ skipped  ] %3d %s\n", skip_uses[k], kSkipped[k].second.c_str());
    }
    std::printf("[ walk     ] %d names covered (%zu plans), %d skipped (%zu rows of reasons), of %zu built\n",
                covered, plans.size(), skipped, kSkipped.size(), zct::kEntryCount);

    const int known = check_faults(run_in_children(plans, run), kKnownFaults);
    std::printf("[ walk     ] %d names with known faults\n", known);
}


// --- The same pixels at other placements --------------------------------------------------------------

// The caller's MXCSR: every exception masked and no flag set, rounding to nearest; or rounding down
// with denormal results flushed and denormal operands read as zero.
constexpr std::uint32_t kNearest = 0x1F80, kDownFlushed = 0x1F80 | 0x2000 | 0x8040;
struct Placed {
    Placement at;
    std::uint32_t mxcsr;
    bool variants;  // run for the other sizes, borders, masks and interpolations too (not only the
                    // valid region's plan)
    const char* what;
};
// Offsets and step remainders are rounded to each block's element, so 8u rows sit at odd bytes and
// wider elements at their own multiples; the results of one MXCSR are compared with the first
// placement of that MXCSR.
const Placed kPlacements[] = {
    {{0, 0, 0, 11, 0, 0x00000000u}, kNearest, true, "aligned rows, step 0 mod 64, stack of zeros"},
    {{1, 1, 0, 12, 16, 0x00000001u}, kNearest, true, "one element off, step 1 mod 64, stack of denormals, frame 16 bytes down"},
    {{35, -1, 0, 13, 96, 0x7FA00001u}, kNearest, false, "35 bytes off, 4 KiB step, stack of signalling NaNs, frame 96 bytes down"},
    {{53, 37, 24, 14, 112, 0xFF800003u}, kNearest, true,
     "53 bytes off, step 37 mod 64, an ROI 24 bytes into wider rows, stack of negative signalling NaNs, frame 112 bytes down"},
    {{0, 0, 0, 15, 0, 0x00000000u}, kDownFlushed, false, "round down and flushed: aligned rows, stack of zeros"},
    {{53, 37, 24, 16, 112, 0x00000001u}, kDownFlushed, false,
     "round down and flushed: 53 bytes off, step 37 mod 64, in wider rows, stack of denormals, frame 112 bytes down"},
};

// The content of a plan's memory, the same wherever it sits: fill's values with one element in
// eight of every float image a special value, and the work buffer the placement's own garbage.
void fill_placed(Plan& p, Memory& m, const Placement& at) {
    std::mt19937_64 rng(std::hash<std::string>{}(p.ln.name));
    fill(p, m, rng, false);
    static const double specials[] = {0.0, -0.0, 1e-310, -3e-39, 1e-30, -1e30, 1e300, -INFINITY, INFINITY, NAN, -7.5, 2.5};
    for (size_t i = 0; i < p.images.size(); ++i) {
        const ImageDesc& d = p.images[i];
        if (!(d.num == Num::F32 || d.num == Num::F64 || d.elem == 8)) continue;
        const Num n = d.num == Num::F64 || d.elem == 8 ? Num::F64 : Num::F32;
        const int eb = bytes_of(n);
        Block& b = *m.images[i];
        const int row = (region_w(p, d) + d.left + d.right) * d.channels * d.elem;
        for (int y = 0; y < (region_h(p, d) + d.top + d.bottom) * d.depth; ++y)
            for (int k = 0; k + eb <= row; k += eb)
                if (rng() % 8 == 0) put_elem(b.ptr() + std::ptrdiff_t(y) * b.step() + k, n, specials[rng() % 12]);
    }
    std::mt19937_64 garbage(at.seed);
    for (size_t i = 0; i < p.arrays.size(); ++i) {
        if (!p.arrays[i].work) continue;
        unsigned char* b = m.arrays[i]->ptr();
        for (int k = 0; k < p.arrays[i].count; k += 8) {
            const std::uint64_t g = garbage();
            std::memcpy(b + k, &g, size_t(std::min(8, p.arrays[i].count - k)));
        }
    }
}

// What a call gave: its status, the MXCSR flags after it, every destination's bytes (images in
// full, result arrays; not the work buffer nor a state, which may hold addresses), and what it
// broke (a byte written outside a region, a source changed).
struct Outcome {
    StatusCode status = 0;
    std::uint32_t flags = 0;
    std::vector<std::vector<unsigned char>> out;
    std::string broke;
};
Outcome call_placed(const Plan& p, Memory& m, const Placed& pl, int w, int h) {
    const Snapshot before = take(p, m);
    auto args = arguments(p, m, w, h, -1, -1);
    Outcome o;
    std::uint32_t after_mx = 0;
    zt::at_stack_offset(pl.at.stack_pad, [&] {
        zt::dirty_stack(pl.at.stack_word);
        zt::raw_set_mxcsr(pl.mxcsr);
        o.status = p.e->call(args.data());
        after_mx = zt::raw_mxcsr();
    });
    zt::raw_set_mxcsr(kNearest);
    o.flags = after_mx & 0x3F;
    if (!guards_intact(m)) o.broke = "wrote outside its rows";
    if (take(p, m).src != before.src) o.broke += o.broke.empty() ? "changed a source" : ", changed a source";
    for (size_t i = 0; i < p.images.size(); ++i)
        if (p.images[i].dst) o.out.push_back(m.images[i]->contents());
    for (size_t i = 0; i < p.arrays.size(); ++i)
        if (p.arrays[i].dst && !p.arrays[i].work && !p.arrays[i].spec) o.out.push_back(m.arrays[i]->contents());
    return o;
}

// The first difference of two outcomes, or empty.
std::string differs(const Outcome& a, const Outcome& b) {
    char buf[200];
    if (a.status != b.status) {
        std::snprintf(buf, sizeof buf, "status %d, not %d", b.status, a.status);
        return buf;
    }
    if (a.flags != b.flags) {
        std::snprintf(buf, sizeof buf, "MXCSR flags 0x%02X, not 0x%02X", b.flags, a.flags);
        return buf;
    }
    for (size_t i = 0; i < a.out.size() && i < b.out.size(); ++i)
        for (size_t k = 0; k < a.out[i].size() && k < b.out[i].size(); ++k)
            if (a.out[i][k] != b.out[i][k]) {
                std::snprintf(buf, sizeof buf, "destination %zu byte %zu is 0x%02X, not 0x%02X", i, k, b.out[i][k], a.out[i][k]);
                return buf;
            }
    return "";
}

// The valid call of a plan at every placement: the same status, flags and destination bytes as at
// the first placement of its MXCSR, nothing written outside the rows, no source changed.
void run_placed(Plan p0) {
    std::optional<Outcome> first[2];
    for (const Placed& pl : kPlacements) {
        if (!p0.variant.full && !pl.variants) continue;
        Plan p = p0;
        Memory m;
        std::mt19937_64 rng(0);
        if (!allocate(p, m, rng, &pl.at)) return;  // the first walk reports a refused specification
        fill_placed(p, m, pl.at);
        report(std::string("C ") + pl.what);
        const Outcome o = call_placed(p, m, pl, p.w, p.h);
        char size[64];
        std::snprintf(size, sizeof size, "%dx%d, variant border 0x%X mask %d interpolation %d: ", p.w, p.h,
                      unsigned(p.variant.border), p.variant.side, p.variant.interp);
        if (!o.broke.empty()) report("F " + std::string(size) + pl.what + ": " + o.broke);
        auto& ref = first[pl.mxcsr == kNearest ? 0 : 1];
        if (!ref) {
            ref = o;
            continue;
        }
        const std::string d = differs(*ref, o);
        if (!d.empty()) report("F " + std::string(size) + pl.what + ": " + d);
    }
}

// The bytes of a destination image's rows that a call at w x h writes (its region), as a mask over
// the image's contents.
std::vector<bool> region_mask(const Plan& p, const ImageDesc& d, int w, int h) {
    const int px = d.channels * d.elem;
    const int row = (region_w(p, d) + d.left + d.right) * px, rows = region_h(p, d) + d.top + d.bottom;
    const int cols = d.transposed ? h : w, lines = d.transposed ? w : h;
    std::vector<bool> in(size_t(row) * size_t(rows) * size_t(d.depth), false);
    for (int z = 0; z < d.depth; ++z)
        for (int y = d.top; y < d.top + lines; ++y)
            for (int x = d.left * px; x < (d.left + cols) * px; ++x) in[(size_t(z) * rows + size_t(y)) * size_t(row) + size_t(x)] = true;
    return in;
}

// The same content called at a narrower region: every pixel the narrow call writes is the wide
// call's, the rest of the destination stays as it was, and the narrow call raises no flag the wide
// one does not (its pixels are a part of the wide call's).
constexpr int kNarrow = 70;  // the narrow call's width
void run_widths(Plan p) {
    Memory m;
    std::mt19937_64 rng(0);
    const Placed& pl = kPlacements[3];  // in wider rows, a column offset
    if (!allocate(p, m, rng, &pl.at)) return;
    const int narrow = kNarrow;
    fill_placed(p, m, pl.at);
    const Snapshot before = take(p, m);
    report("C " + std::to_string(narrow) + " wide");
    const Outcome a = call_placed(p, m, pl, narrow, p.h);
    fill_placed(p, m, pl.at);
    report("C " + std::to_string(p.w) + " wide");
    const Outcome b = call_placed(p, m, pl, p.w, p.h);
    char buf[300];
    const std::string at = std::to_string(narrow) + " and " + std::to_string(p.w) + " wide, " + std::to_string(p.h) + " high: ";
    if (!a.broke.empty() || !b.broke.empty()) report("F " + at + a.broke + " " + b.broke);
    // (the wide call's own pixels may warn where the narrow call's do not)
    if (a.status < 0 || b.status < 0) {
        std::snprintf(buf, sizeof buf, "F %sstatus %d and %d", at.c_str(), a.status, b.status);
        report(buf);
        return;
    }
    if (a.flags & ~b.flags) {
        std::snprintf(buf, sizeof buf, "F %sthe narrow call raised MXCSR flags 0x%02X, the wide one 0x%02X", at.c_str(), a.flags, b.flags);
        report(buf);
    }
    size_t di = 0;
    for (size_t i = 0; i < p.images.size(); ++i) {
        const ImageDesc& d = p.images[i];
        if (!d.dst) continue;
        const std::vector<bool> in = region_mask(p, d, narrow, p.h);
        const auto& na = a.out[di], wi = b.out[di], was = before.dst[di];
        ++di;
        for (size_t k = 0; k < na.size(); ++k) {
            const unsigned char want = in[k] ? wi[k] : was[k];
            if (na[k] != want) {
                std::snprintf(buf, sizeof buf, "F %sdestination %zu byte %zu (%s) is 0x%02X, not 0x%02X", at.c_str(), i, k,
                              in[k] ? "in both regions" : "outside the narrow region", na[k], want);
                report(buf);
                break;
            }
        }
    }
}

// Families whose pixels depend on the region's width by their rule (the pixels at the narrow and
// the wide call's right edge, or every pixel), and why.
const std::vector<std::pair<std::string, std::string>> kWidthDependent = {
    {"zoti(MulPack|MulPackConj|MagnitudePack|PhasePack|CplxExtendToPack)_.*",
     "packed spectra: the meaning of the last columns follows the width"},
    {"zotiImageJaehne_.*", "the Jaehne image: a function of the position relative to the region's size"},
    {"zotiWin(Bartlett|Hamming)(Sep)?_.*", "windows: weights relative to the region's width"},
    {"zotiTranspose_.*IR", "in-place transposes: the region is square"},
};

// Names whose results depend on where their pixels sit, and what they do.
const std::vector<std::pair<std::string, std::string>> kPlacementFaults = {
};

TEST(ContractWalk, SamePixelsGiveTheSameBytesWhereverTheySit) {
    Walk walk = classify_all();
    ASSERT_FALSE(walk.plans.empty());
    // Every plan at every placement.
    const Faults placed = run_in_children(walk.plans, run_placed);
    // The widths: the family's plan at its valid height, wide enough that a pixel of the narrow
    // call's last partial vector lies in a whole vector of the wide call (at 64-byte vectors), the
    // border (if any) on the right in memory. The narrow call has 70 columns.
    std::vector<Plan> wide;
    std::map<std::string, int> why_not;
    std::vector<int> dependent_uses(kWidthDependent.size(), 0);
    for (const Plan& p : walk.plans) {
        if (!p.variant.full) continue;
        std::string why;
        bool results = false, borders = false, images = false;
        int px = 64;
        for (const ImageDesc& d : p.images) {
            px = std::min(px, d.channels * d.elem);
            images = images || d.dst;
            borders = borders || (d.dst && (d.grow || d.writes_around));
        }
        for (const ArrayDesc& a : p.arrays) results = results || (a.dst && !a.work && !a.spec);
        int row = -1;
        for (size_t k = 0; k < kWidthDependent.size(); ++k)
            if (std::regex_match(p.ln.name, compiled(kWidthDependent[k].first))) row = int(k);
        if (row >= 0) ++dependent_uses[size_t(row)], why = kWidthDependent[size_t(row)].second;
        else if (p.volume) why = "volumes: the destination box is the call's size";
        else if (p.sized_by_spec) why = "transforms: the region is the specification's";
        else if (results) why = "results over the whole region (statistics, norms, sums)";
        else if (!images) why = "no destination image";
        else if (borders) why = "border copies: the border follows the region's edges";
        if (!why.empty()) {
            ++why_not[why];
            continue;
        }
        const int w = kNarrow + (64 + px - 1) / px;
        Variant v{p.bordered ? BorderReplicate | BorderRightInMemory : BorderReplicate, 3, false, w, p.h};
        Classified c = classify(*p.e, p.ln, v);
        if (c.plan) wide.push_back(std::move(*c.plan));
    }
    const Faults widths = run_in_children(wide, run_widths);
    for (size_t k = 0; k < kWidthDependent.size(); ++k)
        if (!dependent_uses[k]) ADD_FAILURE() << "the width row " << kWidthDependent[k].first << " names no plan";
    for (const auto& [why, n] : why_not) std::printf("[ widths   ] %4d not compared: %s\n", n, why.c_str());
    size_t full = 0, for_variants = 0;
    for (const Plan& p : walk.plans) full += p.variant.full;
    for (const Placed& pl : kPlacements) for_variants += pl.variants;
    std::printf("[ placed   ] %zu plans of the valid region at %zu placements, %zu other plans at %zu; %zu plans at two widths\n",
                full, std::size(kPlacements), walk.plans.size() - full, for_variants, wide.size());
    Faults all = placed;
    for (const auto& [name, list] : widths)
        for (const auto& f : list) all[name].push_back("widths: " + f);
    const int known = check_faults(all, kPlacementFaults);
    std::printf("[ placed   ] %d names with known faults\n", known);
}

}  // namespace
