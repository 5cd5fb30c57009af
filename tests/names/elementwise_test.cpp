// Every element-wise name that the build exports (copies, fills, conversions; sums, differences,
// products and quotients of images and constants, with the normalised products and the
// rounding-mode divisions; absolute values, squares and roots; bitwise logic and shifts;
// comparisons and per-pixel extrema of two images; premultiplication by alpha and compositing by
// per-pixel or constant alphas; thresholds of every kind; exponentials, logarithms and products
// with double constants; and the sums, means, extrema and their positions, counts in a range,
// norms and dot products of images, against a stated bound for floats), read from the build's list of built names and
// called through the shared library by its name: the test parses each name itself (stem, types,
// layout, flags) and derives from that alone the call and the pixel rule; the order of the
// argument checks is check_order(), which takes it from the family table's list of check orders
// (checks.tsv) for the copies, fills, duplication, conversions, thresholds, exponentials,
// logarithms, products with double constants and compositing, and from the name for the rest.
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
// source values are in a unit of its own under names/elementwise/ (hooks in names/harness.h). The run is sampled with a printed
// seed (ZT_SEED replays it); ZT_TRACE names each failing call of the checks before it is made.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "names/harness.h"
#include "reference/arith.h"
#include "reference/convert.h"
#include "reference/explog.h"
#include "reference/threshold.h"
#include "support/by_name.h"
#include "support/image.h"
#include "support/names.h"
#include "support/rows.h"
#include "zotip.h"

namespace zn {

std::optional<Name> parse(const std::string& listed) {
    // The stems with an underscore: Div_Round parses as DivRound, Threshold_GTVal as ThresholdGTVal.
    static const std::regex joined_stem("^zoti(Div|Threshold|Norm|NormDiff|NormRel)_(Round|GT|LT|Val|GTVal|LTVal|LTValGTVal|Inf|L1|L2)_");
    const std::string full = std::regex_replace(listed, joined_stem, "zoti$1$2_");
    static const std::regex whole(
        "^zoti([A-Za-z][A-Za-z0-9]*)_([0-9a-z]+)_(AC4|AC1|C[134]|P[34])(AC4|C[134]|P[34])?(C)?(M)?(I)?R(Sfs|s)?(_L)?$");
    static const std::regex type("1u|8u|8s|16u|16s|32u|32s|32f|64f");
    std::smatch m;
    if (!std::regex_match(full, m, whole)) return std::nullopt;
    Name n;
    n.full = listed;
    n.stem = m[1];
    const std::string t = m[2];
    std::string joined;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), type); it != std::sregex_iterator(); ++it) {
        n.types.push_back(it->str());
        joined += it->str();
    }
    if (joined != t || n.types.empty() || n.types.size() > 2) return std::nullopt;
    n.a = m[3];
    n.b = m[4];
    n.chan = m[5].matched;
    n.mask = m[6].matched;
    n.in_place = m[7].matched;
    n.sfs = m[8] == "Sfs";
    n.nonneg = m[8] == "s";
    n.wide = m[9].matched;
    return n;
}

int channels_of(const std::string& tok) { return tok == "AC4" ? 4 : tok == "AC1" ? 1 : tok[1] - '0'; }
int bytes_of(const std::string& t) {
    if (t == "1u") return 1;
    return std::stoi(t) / 8;
}

// Destination channel k takes source channel map[k], keeps its value (KEEP) or takes the fill
// value (VALUE); c is the channel the pointers address in the one-channel forms.
std::array<int, 4> Model::map_for(int c) const {
    std::array<int, 4> m{KEEP, KEEP, KEEP, KEEP};
    const bool set = fam == Fam::Set;
    if (n.chan) {  // C3CR, C4CR: one channel of both images
        m[c] = set ? VALUE : c;
    } else if (!n.b.empty() && fam == Fam::Copy && n.a == "C1" && n.b != "C1") {  // C1C3R, C1C4R
        m[c] = 0;
    } else if (!n.b.empty() && fam == Fam::Copy && n.b == "C1") {  // C3C1R, C4C1R
        m[0] = c;
    } else if (fam == Fam::Dup) {
        for (int k = 0; k < nd; ++k) m[k] = 0;
    } else {
        for (int k = 0; k < nd && k < ns; ++k) m[k] = set ? VALUE : k;
        // Alpha of an AC4 destination, except where premultiplying writes it (the source's alpha,
        // or the constant).
        if ((n.a == "AC4" || n.b == "AC4") && fam != Fam::Premul && !(fam == Fam::AComp && !acomp_c)) m[3] = KEEP;
    }
    return m;
}

// The order of a name's checks as the family table states it (checks.tsv), one letter a check;
// empty when the table states none. The size check tests the width and the height together, so
// after a width check that comes first it stands for the height alone; the element count that
// follows such a width check is tried with the row size (the 'O' variants below).
std::string table_order(const std::string& name) {
    static const auto orders = zt::check_orders();
    static const std::map<std::string, std::string> letter = {
        {"Width", "W"}, {"Pointers", "N"}, {"Steps", "S"}, {"Range", "R"}, {"BitOffset", "B"}, {"Row", "O"}, {"Span", "O"},
        {"Values", "V"}, {"Mode", "P"}};
    const auto it = orders.find(name);
    if (it == orders.end()) return "";
    std::string order;
    for (const std::string& c : it->second) {
        if (c == "Size") order += order.find('W') == std::string::npos ? "WH" : "H";
        else if (c == "Elements" && order == "W") continue;
        else if (letter.count(c)) order += letter.at(c);
        else return "";  // a check this test does not know
    }
    return order;
}

// The checks of a name in their order: N pointers, W width, H height, S steps, R range, B bit
// offset, O row size (a row of 2^31 bytes or more), L a 64-bit row size beyond 63 bits. Derived from the name alone, in this one
// function, so that a per-name table of the checks can take its place.
std::string check_order(const Model& m) {
    const Name& n = m.n;
    const bool c34 = n.a == "C3" || n.a == "C4";
    std::string order;  // Z: width and height together
    switch (m.fam) {
        case Fam::Copy:
        case Fam::Set:
        case Fam::Dup:
        case Fam::Convert:
        case Fam::ScaleC:
        case Fam::Scale:
        case Fam::BinToGray:
        case Fam::GrayToBin:
        case Fam::Thresh:
        case Fam::ExpLn:
        case Fam::MulC64f:
        case Fam::AComp:
            // These families' rows in the family table state their check order (checks.tsv); the
            // test takes it from there, so the table is the one place it is written. A name of
            // these families without one fails the test (empty order).
            if (m.fam == Fam::Thresh && m.thr == ref::Thr::Both) {  // the arrays, then their order
                std::string order = table_order(n.full);
                const size_t v = order.find('V');
                return v == std::string::npos ? "" : order.insert(v + 1, "T");
            }
            if (m.fam == Fam::AComp) {  // the mode is the alpha code, refused above 11
                std::string order = table_order(n.full);
                std::replace(order.begin(), order.end(), 'P', 'A');
                return order;
            }
            return table_order(n.full);
        default:
            break;
    }
    switch (m.fam) {
        default:  // the families above
            break;
        case Fam::Arith: {
            const std::string& st = n.stem;
            const bool u16 = m.S == "16u";
            if (st == "Add" || st == "Sub" || st == "Mul") {
                // No step test. The two-image C3 and C4 forms test the width (Add and Sub of 16u
                // the height too) and forward to the one-channel form over width x channels; the
                // forms with 64-bit sizes test the size first.
                if (n.wide) order = "WHLN";
                else if (c34) order = (u16 && st != "Mul") ? "WHN" : "WNH";
                else order = "NZ";
            } else if (st == "MulScale") {
                order = c34 ? "WHNS" : "NSZ";
            } else if (st == "MulCScale") {
                order = "NSZ";
            } else if (st == "Div") {
                // 16u tests no step, its C3 and C4 forms the size before the pointers.
                // The row size is tested right after the size.
                if (n.wide) order = u16 ? "WHLN" : "WHLNS";
                else if (u16) order = c34 ? "WHNO" : "NZO";
                else order = "NZOS";
            } else if (st == "Abs" || st == "Sqr" || st == "Sqrt") {
                order = "NZS";
            } else if (st == "DivRound") {
                order = "NZOSM";
            } else if (st == "DivC") {
                if (n.wide) order = u16 ? "WHLNK" : "WHLNSK";
                else order = u16 ? "NZOK" : "NZOSK";
            } else {  // AddC, SubC, MulC: no step test; MulC with 64-bit sizes tests the size first
                order = !n.wide ? "NZ" : st == "MulC" ? "WHLN" : "NZL";
            }
            // A 64-bit row of one-byte pixels cannot reach 2^63 bytes.
            if (m.ns * m.es == 1) order.erase(std::remove(order.begin(), order.end(), 'L'), order.end());
            break;
        }
        case Fam::Logic:
        case Fam::LShift:
        case Fam::RShift:
            order = "NSZ";
            break;
        case Fam::Compare:
            // Then the relation (a code above 4 is refused as unsupported) or the tolerance.
            order = m.eps ? "NSZOE" : "NSZOP";
            break;
        case Fam::Every:
            order = "NZSO";
            break;
        case Fam::Norm:  // the 16u forms test the steps before the size; rows of 2^31 bytes are refused
            return m.S == "16u" ? "NSWHO" : "NWHSO";
        case Fam::Indx:  // no step test
            return "NWH";
        case Fam::Count:  // then a lower bound above its upper one
            return "NSWHG";
        case Fam::Dot:  // a step of 0 is refused as a bad size, a negative one taken
            return "NWHQ";
        case Fam::Premul:  // (no step test, no row-size refusal)
            return "NWH";
        case Fam::Reduce:  // no step test; the sums and means refuse a row of 2^31 bytes or more
            return (n.stem == "Sum" || n.stem == "Mean") ? "NWHO" : "NWH";
    }
    if (!n.wide && order.find('O') == std::string::npos) order += "O";
    // The size check (Z) tests the width and the height together; the forms that test the size first
    // test only the width first (they run the one-channel form over width x channels, which tests
    // the height in its place).
    const size_t z = order.find('Z');
    if (z == std::string::npos) return order;
    order.replace(z, 1, z == 0 ? "W" : "WH");
    if (z == 0) order.insert(order.find('N') + 1, "H");
    return order;
}

std::optional<Model> model_of(const Name& n) {
    static const std::map<std::string, Fam> fams = {
        {"Copy", Fam::Copy},     {"CopyManaged", Fam::Copy}, {"Set", Fam::Set},        {"Dup", Fam::Dup},
        {"Convert", Fam::Convert}, {"ScaleC", Fam::ScaleC},  {"Scale", Fam::Scale},    {"BinToGray", Fam::BinToGray},
        {"GrayToBin", Fam::GrayToBin}, {"Add", Fam::Arith},  {"Sub", Fam::Arith},      {"AddC", Fam::Arith},
        {"SubC", Fam::Arith},    {"Mul", Fam::Arith},        {"MulC", Fam::Arith},     {"Div", Fam::Arith},
        {"DivRound", Fam::Arith}, {"DivC", Fam::Arith},      {"MulScale", Fam::Arith}, {"MulCScale", Fam::Arith},
        {"Abs", Fam::Arith},     {"Sqr", Fam::Arith},        {"Sqrt", Fam::Arith},    {"And", Fam::Logic},        {"Or", Fam::Logic},       {"Xor", Fam::Logic},
        {"AndC", Fam::Logic},    {"OrC", Fam::Logic},        {"XorC", Fam::Logic},     {"Not", Fam::Logic},
        {"LShiftC", Fam::LShift}, {"RShiftC", Fam::RShift}, {"Compare", Fam::Compare}, {"CompareC", Fam::Compare},
        {"CompareEqualEps", Fam::Compare}, {"CompareEqualEpsC", Fam::Compare}, {"MinEvery", Fam::Every}, {"MaxEvery", Fam::Every},
        {"AlphaPremul", Fam::Premul}, {"AlphaPremulC", Fam::Premul},
        {"Sum", Fam::Reduce}, {"Mean", Fam::Reduce}, {"Min", Fam::Reduce}, {"Max", Fam::Reduce}, {"MinMax", Fam::Reduce},
        {"Threshold", Fam::Thresh}, {"ThresholdGT", Fam::Thresh}, {"ThresholdLT", Fam::Thresh}, {"ThresholdVal", Fam::Thresh},
        {"ThresholdGTVal", Fam::Thresh}, {"ThresholdLTVal", Fam::Thresh}, {"ThresholdLTValGTVal", Fam::Thresh},
        {"Exp", Fam::ExpLn}, {"Ln", Fam::ExpLn}, {"MulC64f", Fam::MulC64f},
        {"NormInf", Fam::Norm}, {"NormL1", Fam::Norm}, {"NormL2", Fam::Norm}, {"NormDiffInf", Fam::Norm}, {"NormDiffL1", Fam::Norm},
        {"NormDiffL2", Fam::Norm}, {"NormRelInf", Fam::Norm}, {"NormRelL1", Fam::Norm}, {"NormRelL2", Fam::Norm},
        {"MinIndx", Fam::Indx}, {"MaxIndx", Fam::Indx}, {"CountInRange", Fam::Count}, {"DotProd", Fam::Dot},
        {"AlphaComp", Fam::AComp}, {"AlphaCompC", Fam::AComp}};
    auto f = fams.find(n.stem);
    if (f == fams.end()) return std::nullopt;
    Model m;
    m.n = n;
    m.fam = f->second;
    m.S = n.types[0];
    m.D = n.types.size() > 1 ? n.types[1] : n.types[0];
    m.es = bytes_of(m.S);
    m.ed = bytes_of(m.D);
    m.ns = channels_of(n.a);
    m.nd = n.b.empty() ? m.ns : channels_of(n.b);
    if (n.a[0] == 'P') m.planar_s = true;
    if (!n.b.empty() && n.b[0] == 'P') m.planar_d = true;
    if (n.chan) m.chan_s = m.chan_d = true;
    if (m.fam == Fam::Copy && !n.b.empty() && n.a == "C1" && n.b != "C1") m.chan_d = true;
    if (m.fam == Fam::Copy && n.b == "C1") m.chan_s = true;
    if (m.fam == Fam::Set) m.chan_s = false;
    const bool with_const = (n.stem.back() == 'C' && n.stem != "ScaleC") || n.stem == "MulCScale";
    if (m.fam == Fam::Arith || m.fam == Fam::Logic || m.fam == Fam::LShift || m.fam == Fam::RShift || m.fam == Fam::Compare ||
        m.fam == Fam::Every) {
        m.two = !with_const && n.stem != "Not" && n.stem != "Abs" && n.stem != "Sqr" && n.stem != "Sqrt";
        if (with_const) m.consts = n.a == "C1" ? 1 : n.a == "C4" ? 4 : 3;
    }
    if (m.fam == Fam::Premul && with_const) m.consts = 1;  // one alpha by value for every layout
    if (m.fam == Fam::Arith) {
        static const std::map<std::string, ref::Arith> ops = {
            {"Add", ref::Arith::Add},       {"Sub", ref::Arith::Sub},   {"AddC", ref::Arith::AddC},         {"SubC", ref::Arith::SubC},
            {"Mul", ref::Arith::Mul},       {"MulC", ref::Arith::MulC}, {"Div", ref::Arith::Div},           {"DivRound", ref::Arith::Div},
            {"DivC", ref::Arith::DivC},     {"MulScale", ref::Arith::MulScale}, {"MulCScale", ref::Arith::MulCScale},
            {"Abs", ref::Arith::Abs},       {"Sqr", ref::Arith::Sqr},   {"Sqrt", ref::Arith::Sqrt}};
        m.arith = ops.at(n.stem);
        m.rnd = n.stem == "DivRound";
    }
    if (m.fam == Fam::Compare) {  // one 8u channel: 255 where the relation holds in every channel
        m.eps = n.stem.find("Eps") != std::string::npos;
        m.D = "8u", m.ed = 1, m.nd = 1;
    }
    m.larger = n.stem == "MaxEvery";
    if (m.fam == Fam::Dot) m.two = true, m.D = "64f", m.ed = 8;  // one double a channel
    if (m.fam == Fam::AComp) m.two = true, m.acomp_c = n.stem == "AlphaCompC";
    if (m.fam == Fam::Norm) {
        const std::string k = n.stem.substr(n.stem.size() - 2);
        m.norm = k == "L1" ? ref::NormKind::L1 : k == "L2" ? ref::NormKind::L2 : ref::NormKind::Inf;
        m.two = n.stem.rfind("NormDiff", 0) == 0 || n.stem.rfind("NormRel", 0) == 0;
        m.norm_rel = n.stem.rfind("NormRel", 0) == 0;
    }
    if (m.fam == Fam::Thresh) {
        const std::string q = n.stem.substr(9);  // after "Threshold"
        m.thr = q == "LTValGTVal" ? ref::Thr::Both : q.find("Val") != std::string::npos ? ref::Thr::Value : ref::Thr::Clamp;
        m.thr_side = q.rfind("GT", 0) == 0 ? 4 : q.rfind("LT", 0) == 0 ? 0 : -1;
        m.thr_arrays = m.thr == ref::Thr::Both ? 4 : m.thr == ref::Thr::Value ? 2 : 1;
    }
    if (m.fam == Fam::Logic) m.logic = n.stem == "Not" ? '~' : n.stem[0] == 'A' ? '&' : n.stem[0] == 'O' ? '|' : '^';
    switch (m.fam) {
        case Fam::Copy:
        case Fam::Set:
        case Fam::Dup: m.group = "copy"; break;
        case Fam::Arith: m.group = (n.stem.rfind("Mul", 0) == 0 || n.stem.rfind("Div", 0) == 0) ? "muldiv" : "arith"; break;
        case Fam::Logic:
        case Fam::LShift:
        case Fam::RShift: m.group = "logic"; break;
        case Fam::Compare:
        case Fam::Every: m.group = "compare"; break;
        case Fam::Reduce: m.group = "stats"; break;
        case Fam::Premul: m.group = "alpha"; break;
        case Fam::Thresh: m.group = "threshold"; break;
        case Fam::ExpLn: m.group = "explog"; break;
        case Fam::MulC64f: m.group = "muldiv"; break;
        case Fam::Norm: m.group = "norm"; break;
        case Fam::Indx:
        case Fam::Count:
        case Fam::Dot: m.group = "reduce"; break;
        case Fam::AComp: m.group = "alpha"; break;
        default: m.group = "convert"; break;
    }
    m.order = check_order(m);
    if (m.order.empty()) return std::nullopt;  // reported by ParsesAndIsCalled
    return m;
}

void fill_bytes(Side& side, std::mt19937_64& rng) {
    for (i64 y = 0; y < side.h; ++y)
        for (i64 x = 0; x < side.w; ++x)
            for (i64 k = 0; k < side.n; ++k)
                for (i64 b = 0; b < side.e; ++b) side.elem(x, y, k)[b] = u8(rng());
}

// A step for rows of `row` bytes: tight, an odd or other small padding, or a larger one.
i64 pick_step(i64 row, std::mt19937_64& rng) {
    switch (rng() % 4) {
        case 0: return row;
        case 1: return row + 1 + 2 * i64(rng() % 4);  // odd padding
        case 2: return row + i64(rng() % 8);
        default: return row + i64(rng() % 130);
    }
}

}  // namespace zn

namespace {

using namespace zn;

// The unit that serves a group.
const Hooks& hooks_of(const Model& m) {
    static const std::map<std::string, const Hooks*> by_group = {
        {"copy", &copy_hooks},     {"convert", &convert_hooks}, {"arith", &arith_hooks},         {"muldiv", &arith_hooks},
        {"logic", &logic_hooks},   {"compare", &compare_hooks}, {"alpha", &alpha_hooks},         {"stats", &stats_hooks},
        {"threshold", &threshold_hooks}, {"explog", &explog_hooks}, {"norm", &norm_hooks}, {"reduce", &reduce_hooks}};
    return *by_group.at(m.group);
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = [] {
        std::vector<Entry> v;
        for (const std::string& name : zt::implemented_names()) {
            const auto n = parse(name);
            if (!n) continue;
            const auto m = model_of(*n);
            if (!m) continue;
            void* f = zt::by_name<void*>(m->n.full);
            if (!f) continue;
            Entry e{*m, hooks_of(*m).call(*m, f)};
            if (e.call) v.push_back(std::move(e));
        }
        return v;
    }();
    return all;
}

// The scale factor of a call: for integer arithmetic, a factor at or next to a class limit of the
// type (the shifts that still round, that fill with zeros, the saturated left shifts and the sign
// or non-zero fills beyond them) or any factor in between; otherwise a small one.
int pick_sf(const Model& m, std::mt19937_64& rng) {
    if (m.fam == Fam::ExpLn) {  // the ends of the tabulated and saturating factors
        static const std::vector<int> c = {INT_MIN, -100, -17, -16, -15, -14, -8, -7, -6, -3, -2, -1, 0,
                                           1,       2,    3,   4,   5,   8,   9,  16, 17, 20, 100, INT_MAX};
        return rng() % 2 ? c[rng() % c.size()] : int(rng() % 41) - 20;
    }
    if (m.fam != Fam::Arith) return int(rng() % 9) - 3;
    static const std::vector<int> c8 = {INT_MIN, -100, -9, -8, -7, -1, 0, 1, 2, 7, 8, 9, 10, 100, INT_MAX};
    static const std::vector<int> c16 = {INT_MIN, -100, -33, -32, -31, -30, -29, -17, -16, -15, -14, -1,
                                         0,       1,    2,   15,  16,  17,  18,  30,  31,  32,  33,  100, INT_MAX};
    const auto& c = m.es == 1 ? c8 : c16;
    if (rng() % 3) return c[rng() % c.size()];
    return int(rng() % 41) - 20;
}

// The constants of a call, per channel: values of the element type biased to the limits and 0, at
// times all equal (the forms that run the one-channel kernel then) or all 0; shift counts below
// the element's width, at it or beyond it, at times all equal.
void fill_constants(const Model& m, u8* vals, std::mt19937_64& rng) {
    const int kind = int(rng() % 4);
    if (m.fam == Fam::LShift || m.fam == Fam::RShift) {
        const zot32u bits = zot32u(8 * m.es);
        for (int k = 0; k < 4; ++k) {
            // Around the width, 15 to 17 and 31 to 33, counts whose low 8 or 16 bits are small, the
            // unsigned extremes.
            const zot32u pick[] = {zot32u(rng() % bits), zot32u(rng() % bits), zot32u(rng() % bits), bits - 1, bits, bits + 1,
                                   15, 16, 17, 31, 32, 33, 0x103u, 0x10000u, 0x10003u, 0x80000000u, 0xFFFFFFFFu, 0, zot32u(rng() % 40)};
            zot32u c = pick[rng() % (sizeof pick / sizeof pick[0])];
            if (kind == 0 && k > 0) std::memcpy(&c, vals, 4);
            std::memcpy(vals + 4 * k, &c, 4);
        }
        return;
    }
    const bool divisor = m.fam == Fam::Arith && m.arith == ref::Arith::DivC;  // 0 is refused
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (int k = 0; k < 4; ++k) {
            T c = draw<T, T>(rng, m);
            if (kind == 0 && k > 0) std::memcpy(&c, vals, sizeof(T));
            if (kind == 1) c = T(0);
            if (divisor && c == T(0)) c = T(1 + rng() % 3);
            std::memcpy(vals + sizeof(T) * k, &c, sizeof(T));
        }
    });
}

// Divisions: about a quarter of the divisor and dividend pairs made exact ties of the quotient
// times 2^-sf (m + 1/2 for an odd m, either sign), where the rounding modes differ.
void plant_ties(const Model& m, int sf, Side& divisors, Side& dividends, std::mt19937_64& rng) {
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        if constexpr (!is_float<T>) {
            const int s = std::clamp(sf, -6, 8);
            for (i64 y = 0; y < divisors.h; ++y)
                for (i64 x = 0; x < divisors.w; ++x)
                    for (i64 k = 0; k < divisors.n; ++k) {
                        if (rng() % 4) continue;
                        // dividend / divisor * 2^-s = odd / 2: divisor e (times 2^(1-s) when s < 1),
                        // dividend odd * e (times 2^(s-1) when s >= 1).
                        const i64 e = 1 + i64(rng() % 40), odd = 2 * i64(rng() % 61) + 1;
                        const i64 d = s >= 1 ? e : e << (1 - s), n = s >= 1 ? (odd * e) << (s - 1) : odd * e;
                        if (n > i64(ref::hi<T>()) || d > i64(ref::hi<T>())) continue;
                        const bool neg_n = std::is_signed_v<T> && rng() % 2, neg_d = std::is_signed_v<T> && rng() % 2;
                        const T dv = T(neg_d ? -d : d), nv = T(neg_n ? -n : n);
                        std::memcpy(divisors.elem(x, y, k), &dv, sizeof(T));
                        std::memcpy(dividends.elem(x, y, k), &nv, sizeof(T));
                    }
        }
    });
}

// Runs one call of e at the shape with random layout and arguments; false with a message when a
// byte differs from the rule or a guard changed.
::testing::AssertionResult run_one(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const Hooks& hooks = hooks_of(m);
    if (hooks.run) return hooks.run(e, sh, rng);
    const i64 w = sh.w, h = sh.h;
    const bool bits_s = m.fam == Fam::BinToGray, bits_d = m.fam == Fam::GrayToBin;
    const int c = (m.chan_s || m.chan_d) ? int(rng() % (m.chan_s ? m.ns : m.nd)) : 0;
    Args a;
    a.w = w;
    a.h = h;
    a.off = int(rng() % 20);
    a.round = std::array<int, 4>{0, 1, 2, -5}[rng() % 4];
    a.sf = pick_sf(m, rng);
    if (m.rnd) a.round = int(rng() % 3);
    a.cmp = int(rng() % 5);
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float tol[] = {0.0f, -0.0f, 0.25f, 1.0f, 1000.0f, 1e-45f, 3.4e38f, inf, std::numeric_limits<float>::quiet_NaN(), float(rng() % 64) / 8};
        a.eps = tol[rng() % 10];
    }
    a.flags = int(rng() % 8);
    if (m.fam == Fam::ScaleC) {
        const double ms[] = {-1.75, 0.5, 3.0}, as[] = {3.5, -0.25, 1000.0};
        a.mv = ms[rng() % 3];
        a.av = as[rng() % 3];
        // The single-precision path gives the exact result for sources of 16 bits or fewer.
        a.hint = (m.es <= 2 && m.S != "1u" && rng() % 2) ? HintQuick : HintPrecise;
    }
    if (m.fam == Fam::Scale) a.hint = rng() % 2 ? HintPrecise : HintQuick;
    const i64 bit_row = (a.off % 8 + w + 7) / 8;
    const i64 srow = bits_s ? bit_row : (m.planar_s ? w * m.es : w * m.ns * m.es);
    const i64 drow = bits_d ? bit_row : (m.planar_d ? w * m.ed : w * m.nd * m.ed);
    const int off_s = int(rng() % 65) - 1, off_d = int(rng() % 65) - 1;
    Side src(bits_s ? bit_row : w, h, bits_s ? 1 : m.ns, m.es, m.planar_s, sh.step ? sh.step : pick_step(srow, rng), off_s, rng);
    Side dst(bits_d ? bit_row : w, h, bits_d ? 1 : m.nd, m.ed, m.planar_d, sh.step ? sh.step + 2 : pick_step(drow, rng), off_d, rng);
    // The second source of the two-image forms out of place; in place the destination holds it.
    std::unique_ptr<Side> src2;
    if (m.two && !m.n.in_place)
        src2 = std::make_unique<Side>(w, h, m.ns, m.es, false, sh.step ? sh.step + 3 : pick_step(srow, rng), int(rng() % 65) - 1, rng);
    if (m.fam == Fam::Copy || m.fam == Fam::Dup || bits_s) fill_bytes(src, rng);
    else hooks.fill(m, src, rng);
    if (src2) hooks.fill(m, *src2, rng);
    if (m.two && m.n.in_place) hooks.fill(m, dst, rng);
    else fill_bytes(dst, rng);
    if (m.fam == Fam::Arith && m.arith == ref::Arith::Div) plant_ties(m, a.sf, src, src2 ? *src2 : dst, rng);
    if (m.n.in_place && m.n.a == "AC4" && !(m.fam == Fam::AComp && !m.acomp_c)) {  // alpha as any bits (NaN patterns, negative zero): kept
        Side& io = m.two ? dst : src;
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                for (i64 b = 0; b < io.e; ++b) io.elem(x, y, 3)[b] = u8(rng());
    }
    std::unique_ptr<Side> mask;
    if (m.n.mask) {
        mask = std::make_unique<Side>(w, h, 1, 1, false, sh.step ? sh.step + 1 : pick_step(w, rng), int(rng() % 65) - 1, rng);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) *mask->elem(x, y, 0) = rng() % 3 ? u8(rng() % 2 ? 0 : 1 + rng() % 255) : 0;
        a.m = mask->elem(0, 0, 0);
        a.ms = mask->step();
    }
    // Constants by pointer end right before an inaccessible page: a read of one more faults.
    u8 vals_buf[4 * 8];
    std::unique_ptr<Rows> const_row;
    if (m.consts > 1) const_row = std::make_unique<Rows>(m.consts * const_bytes(m), 1, m.consts * const_bytes(m), -1);
    for (auto& b : vals_buf) b = u8(rng());
    if (m.consts) fill_constants(m, vals_buf, rng);
    if (const_row) std::memcpy(const_row->at(0), vals_buf, size_t(m.consts * const_bytes(m)));
    const u8* vals = const_row ? const_row->at(0) : vals_buf;
    a.vals = vals;
    // Comparisons and extrema: half the elements equal to the other operand, so that relations
    // hold in every channel of a pixel often.
    if (m.fam == Fam::Compare || m.fam == Fam::Every) {
        Side* other = src2 ? src2.get() : (m.two ? &dst : nullptr);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                for (i64 k = 0; k < m.ns; ++k)
                    if (rng() % 2) {
                        if (other) std::memcpy(src.elem(x, y, k), other->elem(x, y, k), size_t(m.es));
                        else if (m.consts) std::memcpy(src.elem(x, y, k), vals + (m.consts == 1 ? 0 : k % m.consts) * m.es, size_t(m.es));
                    }
    }
    // Thresholds and values: arrays that end right before an inaccessible page (one element each
    // by value); two-sided thresholds in order (equal at times); a third of the colour elements
    // equal to a threshold or value of their channel.
    // MulC64f: the constants of the channels in an array that ends before an inaccessible page;
    // halves, thirds, large and small magnitudes of both signs; any hint and rounding mode.
    std::unique_ptr<Rows> c64_row;
    if (m.fam == Fam::MulC64f) {
        c64_row = std::make_unique<Rows>(8 * m.ns, 1, 8 * m.ns, -1);
        const double picks[] = {0.5, 1.5, 2.5, -0.5, -2.5, 1.0, -1.0, 0.0, 1.0 / 3.0, 0.1, 0.3, 1e12, -1e12, 1e-3, 255.0 / 7, 65536.5};
        for (int k = 0; k < m.ns; ++k) {
            const double c = rng() % 2 ? picks[rng() % 16] : std::uniform_real_distribution<double>(-300.0, 300.0)(rng);
            std::memcpy(c64_row->at(0) + 8 * k, &c, 8);
        }
        a.c64 = reinterpret_cast<const double*>(c64_row->at(0));
        a.hint = std::array<int, 4>{HintQuick, HintPrecise, HintPrecise, 7}[rng() % 4];
        a.round = std::array<int, 5>{0, 1, 2, 3, -1}[rng() % 5];
    }
    // Compositing: any alpha code; AlphaCompC's two alphas (8u and 16u as int).
    std::array<u8, 16> alpha_buf{};
    if (m.fam == Fam::AComp) {
        a.cmp = int(rng() % 12);
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            const T a1 = draw<T, T>(rng, m), a2 = draw<T, T>(rng, m);
            if (m.S == "8u" || m.S == "16u") {
                const int i1 = int(a1), i2 = int(a2);
                std::memcpy(alpha_buf.data(), &i1, 4), std::memcpy(alpha_buf.data() + 8, &i2, 4);
            } else {
                std::memcpy(alpha_buf.data(), &a1, sizeof(T)), std::memcpy(alpha_buf.data() + 8, &a2, sizeof(T));
            }
        });
        a.arr[0] = alpha_buf.data(), a.arr[1] = alpha_buf.data() + 8;
    }
    std::vector<std::unique_ptr<Rows>> thr_rows;
    if (m.fam == Fam::Thresh) {
        const int nthr = m.n.a == "C1" ? 1 : m.n.a == "C4" ? 4 : 3;
        if (m.thr_side < 0) a.cmp = rng() % 2 ? CompareGreater : CompareLess;
        for (int i = 0; i < m.thr_arrays; ++i) {
            thr_rows.push_back(std::make_unique<Rows>(nthr * m.es, 1, nthr * m.es, -1));
            a.arr[i] = thr_rows.back()->at(0);
        }
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (int k = 0; k < nthr; ++k) {
                T c[4];
                for (T& v : c) v = draw<T, T>(rng, m);
                if (m.thr == ref::Thr::Both) {
                    for (int i : {0, 2})
                        while (c[i] != c[i]) c[i] = draw<T, T>(rng, m);  // (a NaN bound is refused)
                    if (rng() % 4 == 0) c[2] = c[0];
                    if (!ref::thresholds_in_order(c[0], c[2])) std::swap(c[0], c[2]);
                }
                for (int i = 0; i < m.thr_arrays; ++i) std::memcpy(thr_rows[size_t(i)]->at(0) + k * m.es, &c[i], sizeof(T));
            }
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (int k = 0; k < nthr; ++k)
                        if (rng() % 3 == 0)
                            std::memcpy(src.elem(x, y, k), thr_rows[rng() % thr_rows.size()]->at(0) + k * m.es, sizeof(T));
        });
    }
    for (auto& b : a.bits_v) b = u8(rng());
    if (bits_d && m.S == "32f") {
        const float t = float(int(rng() % 200) - 100) / 4;
        std::memcpy(a.bits_v, &t, 4);
    }
    // In-place forms of one image work on the source rows; of two images on the destination rows,
    // which hold the second operand.
    const bool on_src = m.n.in_place && !m.two;
    Side& out = on_src ? src : dst;
    const auto src0 = src.snapshot(), dst0 = out.snapshot();
    const auto src20 = src2 ? src2->snapshot() : std::vector<u8>();
    a.s = src.elem(0, 0, m.chan_s ? c : 0);
    a.ss = src.step();
    if (src2) a.s2 = src2->elem(0, 0, 0), a.ss2 = src2->step();
    a.d = out.elem(0, 0, m.chan_d ? c : 0);
    a.ds = out.step();
    for (int p = 0; p < 4; ++p) {
        if (m.planar_s && p < m.ns) a.sp[p] = src.elem(0, 0, p);
        if (m.planar_d && p < m.nd) a.dp[p] = dst.elem(0, 0, p);
    }
    // The forms that test no step also walk their rows upward: every pointer at the last row and
    // every step negated, so that memory row r of the destination still comes from memory row r
    // of the sources.
    const bool upward = m.order.find('S') == std::string::npos && h > 1 && rng() % 4 == 0;
    if (upward) {
        auto last = [h](const void* p, i64 step) { return static_cast<const u8*>(p) + (h - 1) * step; };
        a.s = last(a.s, a.ss), a.ss = -a.ss;
        if (a.s2) a.s2 = last(a.s2, a.ss2), a.ss2 = -a.ss2;
        a.d = const_cast<u8*>(last(a.d, a.ds)), a.ds = -a.ds;
        if (a.m) a.m = last(a.m, a.ms), a.ms = -a.ms;
        for (int p = 0; p < 4; ++p) {
            if (a.sp[p]) a.sp[p] = last(a.sp[p], src.step());
            if (a.dp[p]) a.dp[p] = const_cast<u8*>(last(a.dp[p], dst.step()));
        }
    }
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << (upward ? " upward" : "") << " sf " << a.sf << " steps " << a.ss << "/" << a.ds << " bases %64 "
        << (reinterpret_cast<std::uintptr_t>(a.s) % 64) << "/" << (reinterpret_cast<std::uintptr_t>(a.d) % 64);
    // A zero divisor of a colour element makes the division warn (every element still written).
    StatusCode want_st = StatusOk;
    // A negative colour element makes the signed and float roots warn.
    if (m.fam == Fam::Arith && m.arith == ref::Arith::Sqrt && (m.S == "16s" || m.S == "32f"))
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (i64 k = 0; k < (m.n.a == "AC4" ? 3 : m.ns); ++k)
                        if (value_at<T>(&src0[size_t(((y * w + x) * m.ns + k) * m.es)]) < T(0)) want_st = StatusSqrtNegative;
        });
    if (m.fam == Fam::Arith && m.arith == ref::Arith::Div)
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (i64 k = 0; k < (m.n.a == "AC4" ? 3 : m.ns); ++k)
                        if (value_at<T>(&src0[size_t(((y * w + x) * m.ns + k) * m.es)]) == T(0)) want_st = StatusDivByZeroWarning;
        });
    // The exponentials and logarithms warn with the first row that warns: a logarithm of 0 or
    // of a negative element (16s: the row's first non-positive element decides, 32f: its last),
    // a float exponential that overflows or underflows (the row's last such element).
    if (m.fam == Fam::ExpLn)
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            const bool ln = m.n.stem == "Ln";
            for (i64 y = 0; y < h && want_st == StatusOk; ++y)
                for (i64 i = 0; i < w * m.ns; ++i) {
                    const T v = value_at<T>(&src0[size_t((y * w * m.ns + i) * m.es)]);
                    if (ln && (is_float<T> || want_st == StatusOk) && v <= T(0)) want_st = v == T(0) ? StatusLnZero : StatusLnNegative;
                    if constexpr (is_float<T>)
                        if (!ln && std::isfinite(v)) {
                            const long double e = ref::exp_exact(v);
                            if (e > (long double)std::numeric_limits<float>::max()) want_st = StatusResultOverflow;
                            else if (e < (long double)std::numeric_limits<float>::min()) want_st = StatusResultUnderflow;
                        }
                }
        });
    static const bool trace = std::getenv("ZT_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "[ call     ] %s\n", ctx.str().c_str());
    const StatusCode st = e.call(a);
    if (st != want_st) return ::testing::AssertionFailure() << ctx.str() << ": status " << st << ", not " << want_st;
    if (!src.guards_intact() || !dst.guards_intact() || (src2 && !src2->guards_intact()))
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (!on_src && src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    if (src2 && src2->snapshot() != src20) return ::testing::AssertionFailure() << ctx.str() << ": the second source changed";
    // The rule, element by element, against the source as it was.
    auto src_elem = [&](i64 x, i64 y, i64 k) { return &src0[size_t(((y * src.w + x) * src.n + k) * src.e)]; };
    auto old_elem = [&](i64 x, i64 y, i64 k) { return &dst0[size_t(((y * out.w + x) * out.n + k) * out.e)]; };
    auto second_elem = [&](i64 x, i64 y, i64 k) -> const u8* {
        if (!m.two) return nullptr;
        if (!src2) return old_elem(x, y, k);
        return &src20[size_t(((y * src2->w + x) * src2->n + k) * src2->e)];
    };
    if (bits_s || bits_d) {
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) {
                const int byte = ref::bit_byte(a.off, x), bit = ref::bit_index(a.off, x);
                if (bits_s) {
                    const bool one = (src_elem(byte, y, 0)[0] >> bit) & 1;
                    if (std::memcmp(dst.elem(x, y, 0), a.bits_v + (one ? m.ed : 0), size_t(m.ed)) != 0)
                        return ::testing::AssertionFailure() << ctx.str() << " offset " << a.off << ": pixel " << x << "," << y;
                }
            }
        if (bits_d) {
            std::vector<u8> want(dst0);
            with_type(m.S, [&](auto t) {
                using T = decltype(t);
                const T thr = value_at<T>(a.bits_v);
                for (i64 y = 0; y < h; ++y)
                    for (i64 x = 0; x < w; ++x) {
                        const int byte = ref::bit_byte(a.off, x), bit = ref::bit_index(a.off, x);
                        u8& b = want[size_t(y * bit_row + byte)];
                        const bool one = ref::gray_bit<T>(value_at<T>(src_elem(x, y, 0)), thr);
                        b = u8(one ? (b | (1 << bit)) : (b & ~(1 << bit)));
                    }
            });
            if (dst.snapshot() != want) return ::testing::AssertionFailure() << ctx.str() << " offset " << a.off << ": bits differ";
        }
        return ::testing::AssertionSuccess();
    }
    const auto map = m.map_for(c);
    const Check check = hooks.check(m, a);
    std::string why;
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x) {
            const bool on = !mask || *mask->elem(x, y, 0) != 0;
            for (i64 k = 0; k < out.n; ++k) {
                const u8* got = out.elem(x, y, k);
                const int from = on ? map[size_t(k)] : KEEP;
                bool ok;
                if (from == KEEP) ok = std::memcmp(got, old_elem(x, y, k), size_t(out.e)) == 0, why = "changed a kept element";
                else if (from == VALUE) ok = std::memcmp(got, vals + (m.n.chan || m.n.a == "C1" ? 0 : k) * m.ed, size_t(m.ed)) == 0, why = "not the fill value";
                else ok = check(src_elem(x, y, from), second_elem(x, y, from), int(k), got, &why);
                if (!ok) return ::testing::AssertionFailure() << ctx.str() << " channel " << c << ": element (" << x << ", " << y << ", " << k << ") " << why;
            }
        }
    return ::testing::AssertionSuccess();
}

// Rows 2^31 bytes apart: the third row starts 2^32 bytes after the first, so a row offset formed
// in 32 bits lands in an inaccessible page. The 64-bit forms take rows 2^33 bytes apart.
// The names run in groups (copy, convert, arith, muldiv, logic), one ctest entry per group and test.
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
        "NormDiff_L2|NormRel_Inf|NormRel_L1|NormRel_L2|MinIndx|MaxIndx|CountInRange|DotProd|AlphaComp|AlphaCompC)_(?!.*AP4).*");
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
    if (fault == 'A') {  // compared unsigned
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
            if (has_src2) v.push_back([](Args& a) { a.s2 = nullptr; });
            if (m.consts > 1) v.push_back([](Args& a) { a.vals = nullptr; });
            if (!m.planar_d) v.push_back([](Args& a) { a.d = nullptr; });
            if (m.planar_s) v.push_back([](Args& a) { a.sp[1] = nullptr; });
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
    // and a call that reached its pixels at a width of 2^31 bytes would run off its end.
    Rows arena(65536, 1, 65536, -1);
    u8* base = arena.at(0);
    for (i64 i = 0; i < 65536; ++i) base[i] = u8(i * 7 + 3);
    int rows = 0;
    const bool trace = std::getenv("ZT_TRACE") != nullptr;  // each failing call named before it is made
    for (const Entry* ep : group()) {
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
            good.dp[p] = base + 40960 + 4096 * p;
        }
        good.vals = base + 60000;
        good.off = 3;
        // Thresholds and values all 0: equal bounds, taken by the two-sided forms.
        static const std::array<u8, 32> zeros{};
        for (auto& p : good.arr) p = zeros.data();
        static const double ones[4] = {1.0, 1.0, 1.0, 1.0};
        good.c64 = ones;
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
            if (order.find('S') == std::string::npos && order.find('Q') == std::string::npos) {
                a.ss = a.ss2 = a.ds = a.ms = 0;
                for (int sf : {INT_MIN, 0, INT_MAX}) {
                    a.sf = sf;
                    EXPECT_LE(StatusOk, e.call(a)) << m.n.full << ": steps 0, sf " << sf;
                }
            }
            for (i64 i = 0; i < 65536; ++i) base[i] = u8(i * 7 + 3);
        }
        const auto before = arena.bytes();
        auto expect_one = [&](const Args& a, StatusCode want, const std::string& what) {
            if (trace) std::fprintf(stderr, "[ call     ] %s %s\n", m.n.full.c_str(), what.c_str());
            const StatusCode got = e.call(a);
            EXPECT_EQ(want, got) << m.n.full << ": " << what << " (checks " << order << ")";
            ++rows;
            if (arena.bytes() != before) {
                ADD_FAILURE() << m.n.full << ": " << what << " wrote into the arena";
                for (i64 i = 0; i < 65536; ++i) base[i] = u8(i * 7 + 3);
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

INSTANTIATE_TEST_SUITE_P(Group, Names, ::testing::Values("copy", "convert", "arith", "muldiv", "logic", "compare", "alpha", "stats", "threshold", "explog", "norm", "reduce"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
