// What a name of the element-wise harness means: the name parser, the model of a name (family,
// types, layout, operation) with the order of its checks, and the table of built names with the
// call each group unit gives.
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "names/harness.h"
#include "support/by_name.h"
#include "support/names.h"

namespace zn {


std::optional<Name> parse(const std::string& listed) {
    // The stems with an underscore: Div_Round parses as DivRound, Threshold_GTVal as ThresholdGTVal,
    // ComputeThreshold_Otsu as ComputeThresholdOtsu, LUT_GetSize as LUTGetSize, LUT_Init_8u as
    // LUTInit_8u.
    static const std::regex joined_stem(
        "^zoti(Div|Threshold|Norm|NormDiff|NormRel|ComputeThreshold|LUT)_(Round|GT|LT|Val|GTVal|LTVal|LTValGTVal|Inf|L1|L2|Otsu|"
        "GetSize|Init)(_|$)");
    const std::string full = std::regex_replace(listed, joined_stem, "zoti$1$2$3");
    static const std::regex whole(
        "^zoti([A-Za-z][A-Za-z0-9]*)_([0-9a-z]+)_(AC4|AC1|AP4|C[134]|P[34])(AC4|C[134]|P[34])?(C)?(M)?(I)?R(Sfs|s)?(_L)?$");
    static const std::regex type("1u|8u|8s|16u|16s|24u|32u|32s|32f|64f");
    // The statistics' queries, initialisers, read-backs, states and getters, the look-up tables'
    // and the column dot products: a stem, at most one type and no layout (zotiHistogramInit,
    // zotiSADGetBufferSize, zotiQualityIndexGetBufferSize, zotiGetHuMoments_64f, zotiLUT_Init_16s,
    // zotiDotProdCol_32f_L2).
    static const std::regex bare("^zoti([A-Za-z][A-Za-z0-9]*)(?:_(8u|16u|16s|32f|64f))?(?:_L2)?$");
    std::smatch m;
    if (!std::regex_match(full, m, whole)) {
        if (!std::regex_match(full, m, bare)) return std::nullopt;
        Name n;
        n.full = listed;
        n.stem = m[1];
        if (m[2].matched) n.types.push_back(m[2]);
        n.bare = true;
        return n;
    }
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

int channels_of(const std::string& tok) { return tok.empty() ? 1 : tok == "AC4" || tok == "AP4" ? 4 : tok == "AC1" ? 1 : tok[1] - '0'; }
int bytes_of(const std::string& t) {
    if (t == "1u" || t.empty()) return 1;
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
        if ((n.a == "AC4" || n.a == "AP4" || n.b == "AC4") && fam != Fam::Premul && !(fam == Fam::AComp && !acomp_c)) m[3] = KEEP;
    }
    return m;
}

// The order of a name's checks as the family table states it (checks.tsv), one letter a check;
// empty when the table states none; own gives a family's letters for words it reads its own way.
// The size check tests the width and the height together, so
// after a width check that comes first it stands for the height alone; the element count that
// follows such a width check is tried with the row size (the 'O' variants below).
std::string table_order(const std::string& name, const std::map<std::string, std::string>& own = {}) {
    static const auto orders = zt::check_orders();
    static const std::map<std::string, std::string> letter = {
        {"Width", "W"}, {"Pointers", "N"}, {"Steps", "S"}, {"Range", "R"}, {"BitOffset", "B"}, {"Row", "O"}, {"Span", "O"},
        {"Values", "V"}, {"Mode", "P"}, {"DataType", "D"}, {"Channels", "n"}, {"MaskSize", "F"}, {"Anchor", "Y"}};
    const auto it = orders.find(name);
    if (it == orders.end()) return "";
    std::string order;
    for (const std::string& c : it->second) {
        if (c == "Size") order += order.find('W') == std::string::npos ? "WH" : "H";
        else if (c == "Elements" && order == "W") continue;
        else if (own.count(c)) order += own.at(c);
        else if (letter.count(c)) order += letter.at(c);
        else return "";  // a check this test does not know
    }
    return order;
}

// The checks of a name in their order: N pointers, W width, H height, S steps, R range, B bit
// offset, O row size (a row of 2^31 bytes or more), L a 64-bit row size beyond 63 bits; for the
// statistics (one letter one fault, see code_of) D a data type, n a channel count, l a level
// count, G a level order, I a spec (histograms: not built there, another type or channel count;
// template sums: a negative scale factor), V a null level pointer, output or row among the rows,
// z a spec or size beyond 31 bits, a results sharing a byte with an input, J a state never
// initialised, p a moment order outside the ten, C a channel, m an m00 too small, U a row longer
// than the step, F a mask size, Y an anchor; for the channel orders o a null order array, s a step
// of 0 (negative steps are taken), c an order value refused; for the look-up tables' size query and
// initialisers i an interpolation refused, k a level count below 2 or a cubic with no solution.
// Derived from the name alone, in this one function, so that a per-name table of the checks can
// take its place.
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
        case Fam::ColorKey:
        case Fam::KeyComp:
            // These families' rows in the family table state their check order (checks.tsv); the
            // test takes it from there, so the table is the one place it is written. A name of
            // these families without one fails the test (empty order).
            if (m.fam == Fam::Thresh && m.thr == ref::Thr::Both) {  // the arrays, then their order
                std::string order = table_order(n.full);
                const size_t v = order.find('V');
                return v == std::string::npos ? "" : order.insert(v + 1, "T");
            }
            if (m.fam == Fam::AComp || m.fam == Fam::KeyComp) {  // the mode is the alpha code, refused above 11 (colour keys: 5)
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
        case Fam::Swap:  // the order array's pointer, a step of 0, an order value refused
            return table_order(n.full, {{"Buffer", "o"}, {"ZeroStep", "s"}, {"Values", "c"}});
        case Fam::Otsu:  // then a step shorter than the row
            return table_order(n.full).empty() ? "" : table_order(n.full) + "S";
        case Fam::Lut: {
            // The executors then test the specification's identifier (I). The size query and the
            // initialisers test the interpolation (i) where the table has its Mode check; then the
            // channel code (C); the size query each mapped channel's level count (k), the data type
            // (D); the initialisers each mapped channel's value and level pointers (V), its count
            // and a cubic's windows (k); then both a specification beyond 31 bits (z).
            const std::string t = table_order(n.full, {{"Mode", "i"}});
            if (t.empty()) return "";
            if (!n.bare) return t + "I";
            return t + (n.stem == "LUTGetSize" ? "CkDz" : "CVkz");
        }
        case Fam::Palette:  // then the table array (several channels), the bit size, the steps
            return n.a == "C1" ? "NWHXS" : "NWHVXS";
        case Fam::Count:  // then a lower bound above its upper one
            return "NSWHG";
        case Fam::Dot:  // a step of 0 is refused as a bad size, a negative one taken
            return "NWHQ";
        case Fam::Premul:  // (no step test, no row-size refusal)
            return "NWH";
        case Fam::Reduce:  // no step test; the sums and means refuse a row of 2^31 bytes or more
            return (n.stem == "Sum" || n.stem == "Mean") ? "NWHO" : "NWH";
        // The statistics below: the table's checks, then the ones the family makes itself.
        case Fam::Moments:  // a state not initialised, the step, the size, a row longer than the step
            return table_order(n.full).empty() ? "" : table_order(n.full) + "JSWHU";
        case Fam::MomentGet: {  // the state, the order pair, the channel, m00 (but the spatial moments)
            const std::string t = table_order(n.full);
            if (t.empty()) return "";
            const bool spatial = n.stem == "GetSpatialMoment", hu = n.stem == "GetHuMoments";
            return t + "J" + (hu ? "" : "p") + "C" + (spatial ? "" : "m");
        }
        case Fam::MomentState:
        case Fam::Quality:
            return table_order(n.full);
        case Fam::QualityBuffer:  // then the channel code, a size beyond 31 bits
            return table_order(n.full).empty() ? "" : table_order(n.full) + "Cz";
        case Fam::Window:  // then a destination row of 2^31 bytes or more
            return table_order(n.full).empty() ? "" : table_order(n.full) + "O";
        case Fam::DotCol:  // then the length and the row count, a null row among the first ones
            return table_order(n.full).empty() ? "" : table_order(n.full) + "WHV";
        case Fam::Hist: {
            // After the table's checks: the executors test the step (shorter than the row), then
            // the spec (I: not built at its address, another type or channel count); the size
            // query refuses a level count below 2 (l), a spec beyond 31 bits (z),
            // then the data type (D); the given-level initialiser tests each channel's level
            // pointer (V), count (l) and order (G), the uniform one each channel's count and
            // bounds, then the size; the read-back the spec, then each output pointer.
            std::string t = table_order(n.full);
            if (t.empty()) return "";
            if (!n.bare) return t + "SI";
            if (n.stem == "HistogramGetBufferSize") {
                std::replace(t.begin(), t.end(), 'V', 'l');
                return t + "zD";
            }
            if (n.stem == "HistogramInit") return t + "VlG";
            if (n.stem == "HistogramUniformInit") return t + "lGz";
            return t + "IV";
        }
        case Fam::Sad: {
            // After the pointers: the steps, every size of the source and the template, the shape,
            // a destination sharing a byte with an input (a), a negative scale factor (I).
            const std::string t = table_order(n.full);
            if (t.empty() || n.bare) return t;
            return t + "SWHPa" + (n.sfs ? "I" : "");
        }
        case Fam::Block:  // after the source and the arrays (not both null): the sizes, the steps
            return table_order(n.full).empty() ? "" : table_order(n.full) + "WHS";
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
        {"AlphaComp", Fam::AComp}, {"AlphaCompC", Fam::AComp}, {"LUT", Fam::Lut}, {"LUTGetSize", Fam::Lut}, {"LUTInit", Fam::Lut}, {"LUTPalette", Fam::Palette},
        {"Histogram", Fam::Hist}, {"HistogramGetBufferSize", Fam::Hist}, {"HistogramGetLevels", Fam::Hist},
        {"HistogramInit", Fam::Hist}, {"HistogramUniformInit", Fam::Hist}, {"SAD", Fam::Sad}, {"SADGetBufferSize", Fam::Sad},
        {"BlockMinMax", Fam::Block},
        {"Moments64f", Fam::Moments}, {"MomentInit", Fam::MomentState}, {"MomentGetStateSize", Fam::MomentState},
        {"GetSpatialMoment", Fam::MomentGet}, {"GetCentralMoment", Fam::MomentGet}, {"GetNormalizedSpatialMoment", Fam::MomentGet},
        {"GetNormalizedCentralMoment", Fam::MomentGet}, {"GetHuMoments", Fam::MomentGet}, {"QualityIndex", Fam::Quality},
        {"QualityIndexGetBufferSize", Fam::QualityBuffer}, {"SumWindowRow", Fam::Window}, {"SumWindowColumn", Fam::Window},
        {"DotProdCol", Fam::DotCol}, {"CompColorKey", Fam::ColorKey}, {"AlphaCompColorKey", Fam::KeyComp},
        {"ComputeThresholdOtsu", Fam::Otsu}, {"SwapChannels", Fam::Swap}};
    auto f = fams.find(n.stem);
    if (f == fams.end()) return std::nullopt;
    Model m;
    m.n = n;
    m.fam = f->second;
    // A name without a layout has one channel; without a type, elements of one byte.
    m.S = n.types.empty() ? "" : n.types[0];
    m.D = n.types.size() > 1 ? n.types[1] : m.S;
    m.es = bytes_of(m.S);
    m.ed = bytes_of(m.D);
    m.ns = channels_of(n.a);
    m.nd = n.b.empty() ? m.ns : channels_of(n.b);
    if (!n.bare && (n.a[0] == 'P' || n.a == "AP4")) m.planar_s = true;
    if ((!n.b.empty() && n.b[0] == 'P') || (n.b.empty() && n.a == "AP4")) m.planar_d = true;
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
    // Colour keys: two images and the key, one element a channel (C1: by value; AC4: the alpha too).
    if (m.fam == Fam::ColorKey || m.fam == Fam::KeyComp) m.two = true, m.consts = m.fam == Fam::KeyComp ? 4 : m.ns;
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
    // The quality index writes one result a channel: its row-size check measures the sources.
    if (m.fam == Fam::Quality) m.nd = m.ns, m.ed = m.es;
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
        case Fam::Reduce:
        case Fam::Otsu: m.group = "stats"; break;
        case Fam::Swap: m.group = "swap"; break;
        case Fam::Premul: m.group = n.a == "AP4" ? "alphaplanar" : "alpha"; break;
        case Fam::Thresh: m.group = "threshold"; break;
        case Fam::ExpLn: m.group = "explog"; break;
        case Fam::MulC64f: m.group = "muldiv"; break;
        case Fam::Norm: m.group = "norm"; break;
        case Fam::Indx:
        case Fam::Count:
        case Fam::Dot: m.group = "reduce"; break;
        case Fam::AComp: m.group = n.a == "AP4" ? "alphaplanar" : "alpha"; break;
        case Fam::ColorKey:
        case Fam::KeyComp: m.group = "alpha"; break;
        case Fam::Lut:
        case Fam::Palette: m.group = "lut"; break;
        case Fam::Hist: m.group = "hist"; break;
        case Fam::Sad:
        case Fam::Block: m.group = "sad"; break;
        case Fam::Moments:
        case Fam::MomentGet:
        case Fam::MomentState: m.group = "moments"; break;
        case Fam::Quality:
        case Fam::QualityBuffer: m.group = "quality"; break;
        case Fam::Window:
        case Fam::DotCol: m.group = "window"; break;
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


// The unit that serves a group.
const Hooks& hooks_of(const Model& m) {
    static const std::map<std::string, const Hooks*> by_group = {
        {"copy", &copy_hooks},     {"convert", &convert_hooks}, {"arith", &arith_hooks},         {"muldiv", &arith_hooks},
        {"alphaplanar", &alpha_hooks}, {"lut", &lut_hooks}, {"logic", &logic_hooks},   {"compare", &compare_hooks}, {"alpha", &alpha_hooks},         {"stats", &stats_hooks},
        {"threshold", &threshold_hooks}, {"explog", &explog_hooks}, {"norm", &norm_hooks}, {"reduce", &reduce_hooks},
        {"hist", &hist_hooks}, {"sad", &sad_hooks}, {"moments", &moments_hooks}, {"quality", &quality_hooks}, {"window", &window_hooks},
        {"swap", &swap_hooks}};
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

}  // namespace zn
