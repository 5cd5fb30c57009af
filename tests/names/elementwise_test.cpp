// Every element-wise, copy and conversion name that the build exports, read from the build's list
// of built names and called through the shared library by its name: the test parses each name
// itself (stem, types, layout, flags) and derives from that alone the call and the pixel rule; the
// order of the argument checks it reads from the family table's list of check orders (checks.tsv,
// the one place that order is written).
//
// For every name: every width 1 ... 129 (each tail length of every vector width) and one mid size,
// heights 1 ... 3, rows at byte steps of any remainder (odd ones included), bases at every offset
// in a cache line (sampled), the last row's last byte against an inaccessible page, guard bytes
// around every row; the result against the rules of tests/reference/, which include nothing from
// the library; in-place forms against the same rule; AC4 alpha and unselected channels untouched;
// the source left as it was. Then the checks: one-fault and two-fault rows, each failing call
// leaving every byte as it was, and rows of 2^31 bytes or more refused in size only (the buffers
// are a few pages: a call that touched them would fault or change them).
//
// The run is sampled with a printed seed (ZT_SEED replays it).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "reference/elementwise.h"
#include "support/image.h"
#include "support/names.h"
#include "support/rows.h"
#include "zotip.h"

namespace {

using i64 = long long;
using u8 = unsigned char;
using zt::Rows;

// --- The name parser -------------------------------------------------------------------------------

struct Name {
    std::string full, stem;
    std::vector<std::string> types;  // source first; one entry when both sides have one type
    std::string a, b;                // layout tokens (C1, C3, C4, AC4, P3, P4); b empty when one
    bool chan = false, mask = false, in_place = false, sfs = false, nonneg = false, wide = false;
};

std::optional<Name> parse(const std::string& full) {
    static const std::regex whole(
        "^zoti([A-Za-z]+)_([0-9a-z]+)_(AC4|C[134]|P[34])(AC4|C[134]|P[34])?(C)?(M)?(I)?R(Sfs|s)?(_L)?$");
    static const std::regex type("1u|8u|8s|16u|16s|32u|32s|32f|64f");
    std::smatch m;
    if (!std::regex_match(full, m, whole)) return std::nullopt;
    Name n;
    n.full = full;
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

int channels_of(const std::string& tok) { return tok == "AC4" ? 4 : tok[1] - '0'; }
int bytes_of(const std::string& t) {
    if (t == "1u") return 1;
    return std::stoi(t) / 8;
}

// --- What a name means --------------------------------------------------------------------------

enum class Fam { Copy, Set, Dup, Convert, ScaleC, Scale, BinToGray, GrayToBin };
constexpr int KEEP = -1, VALUE = -2;

struct Model {
    Name n;
    Fam fam;
    std::string S, D;
    int es, ed, ns, nd;
    bool chan_s = false, chan_d = false;  // the pointer addresses one channel of that side
    bool planar_s = false, planar_d = false;
    std::string order;  // the checks in order, from the family table: N pointers, W width,
                        // H height, S steps, R range, B bit offset, O row size
    std::array<int, 4> map_for(int c) const;
};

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
        if (n.a == "AC4" || n.b == "AC4") m[3] = KEEP;  // alpha of an AC4 destination
    }
    return m;
}

// The order of a name's checks as the family table states it (checks.tsv), one letter a check;
// empty when the table states none. The size check tests the width and the height together, so
// after a width check that comes first it stands for the height alone; the element count that
// follows such a width check is tried with the row size (the 'O' variants below).
std::string order_of(const std::string& name) {
    static const auto orders = zt::check_orders();
    static const std::map<std::string, std::string> letter = {
        {"Width", "W"}, {"Pointers", "N"}, {"Steps", "S"}, {"Range", "R"}, {"BitOffset", "B"}, {"Row", "O"}, {"Span", "O"}};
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

std::optional<Model> model_of(const Name& n) {
    static const std::map<std::string, Fam> fams = {
        {"Copy", Fam::Copy},   {"CopyManaged", Fam::Copy}, {"Set", Fam::Set},     {"Dup", Fam::Dup},           {"Convert", Fam::Convert},
        {"ScaleC", Fam::ScaleC}, {"Scale", Fam::Scale}, {"BinToGray", Fam::BinToGray}, {"GrayToBin", Fam::GrayToBin}};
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
    m.order = order_of(n.full);
    if (m.order.empty()) return std::nullopt;  // reported by ParsesAndIsCalled
    return m;
}

// --- Guarded rows -------------------------------------------------------------------------------

// One side of a call: interleaved rows, or one set of rows per plane sharing one step.
struct Side {
    std::vector<std::unique_ptr<Rows>> planes;
    i64 w = 0, h = 0, n = 1, e = 1;  // pixels, rows, channels, element bytes
    bool planar = false;
    Side(i64 w_, i64 h_, i64 n_, i64 e_, bool planar_, i64 step, int offset, std::mt19937_64& rng)
        : w(w_), h(h_), n(n_), e(e_), planar(planar_) {
        const i64 row = planar ? w * e : w * n * e;
        for (int p = 0; p < (planar ? n : 1); ++p)
            planes.push_back(std::make_unique<Rows>(row, h, step, p == 0 ? offset : int(rng() % 65) - 1));
    }
    i64 step() const { return planes[0]->step(); }
    // Element (x, y, channel k): its address in the rows.
    u8* elem(i64 x, i64 y, i64 k) {
        if (planar) return planes[size_t(k)]->at(y) + x * e;
        return planes[0]->at(y) + (x * n + k) * e;
    }
    bool guards_intact() const {
        for (const auto& p : planes)
            if (!p->guards_intact()) return false;
        return true;
    }
    std::vector<u8> snapshot() {  // every element in order
        std::vector<u8> v;
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                for (i64 k = 0; k < n; ++k) v.insert(v.end(), elem(x, y, k), elem(x, y, k) + e);
        return v;
    }
};

// --- Calls through the shared library -----------------------------------------------------------

struct Args {
    const void* s = nullptr;
    i64 ss = 0;
    void* d = nullptr;
    i64 ds = 0;
    i64 w = 0, h = 0;
    const void* sp[4] = {};
    void* dp[4] = {};
    const void* m = nullptr;
    i64 ms = 0;
    const void* vals = nullptr;  // Set: the fill value(s), as element bytes
    int round = 1, sf = 0, hint = HintPrecise, off = 0, flags = 0;
    double mv = -1.75, av = 3.5;
    float lo = -1.0f, hi = 3.0f;
    u8 bits_v[16] = {};  // BinToGray: value0, value1; GrayToBin: the threshold (element bytes)
};
using Call = std::function<StatusCode(const Args&)>;

ImageSize size32(const Args& a) { return ImageSize{int(a.w), int(a.h)}; }

template <class F>
void with_type(const std::string& t, F&& f) {
    if (t == "8u" || t == "1u") f(zot8u{});
    else if (t == "8s") f(zot8s{});
    else if (t == "16u") f(zot16u{});
    else if (t == "16s") f(zot16s{});
    else if (t == "32u") f(zot32u{});
    else if (t == "32s") f(zot32s{});
    else if (t == "32f") f(zot32f{});
    else if (t == "64f") f(zot64f{});
    else throw std::runtime_error("type " + t);
}

template <class T>
T value_at(const void* p, int i = 0) {
    T v;
    std::memcpy(&v, static_cast<const u8*>(p) + i * sizeof(T), sizeof(T));
    return v;
}

// The shared library, found as the test is linked against it (one named reference keeps that link).
void* library() {
    static void* const h = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&zotiGetLibVersion), &info);
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    }();
    return h;
}

Call make_call(const Model& m) {
    void* f = dlsym(library(), m.n.full.c_str());
    if (!f) return {};
    const Name& n = m.n;
    using R = StatusCode;
    using VS = const void*;
    using VD = void*;
    switch (m.fam) {
        case Fam::Copy:
        case Fam::Dup:
            if (n.stem == "CopyManaged")  // flags: non-temporal loads (2) and stores (1)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.flags);
                };
            if (n.wide)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, i64, VD, i64, ImageSizeL)>(f)(a.s, a.ss, a.d, a.ds, ImageSizeL{a.w, a.h});
                };
            if (n.mask)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, VS, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.m, int(a.ms));
                };
            if (m.planar_d)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD const*, int, ImageSize)>(f)(a.s, int(a.ss), a.dp, int(a.ds), size32(a));
                };
            if (m.planar_s)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(const VS*, int, VD, int, ImageSize)>(f)(a.sp, int(a.ss), a.d, int(a.ds), size32(a));
                };
            break;
        case Fam::Set: {
            const bool by_value = n.a == "C1" || n.chan;
            Call c;
            with_type(m.D, [&](auto t) {
                using T = decltype(t);
                if (by_value && n.mask)
                    c = [f](const Args& a) {
                        return reinterpret_cast<R (*)(T, VD, int, ImageSize, VS, int)>(f)(value_at<T>(a.vals), a.d, int(a.ds), size32(a), a.m, int(a.ms));
                    };
                else if (by_value)
                    c = [f](const Args& a) { return reinterpret_cast<R (*)(T, VD, int, ImageSize)>(f)(value_at<T>(a.vals), a.d, int(a.ds), size32(a)); };
                else if (n.mask)
                    c = [f](const Args& a) {
                        return reinterpret_cast<R (*)(VS, VD, int, ImageSize, VS, int)>(f)(a.vals, a.d, int(a.ds), size32(a), a.m, int(a.ms));
                    };
                else
                    c = [f](const Args& a) { return reinterpret_cast<R (*)(VS, VD, int, ImageSize)>(f)(a.vals, a.d, int(a.ds), size32(a)); };
            });
            return c;
        }
        case Fam::Convert:
            if (n.sfs && n.in_place)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VD, int, ImageSize, int, int)>(f)(a.d, int(a.ds), size32(a), a.round, a.sf);
                };
            if (n.sfs)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.round, a.sf);
                };
            if (m.S == "32f" && !n.nonneg && m.D != "32f" && m.D != "64f")
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.round);
                };
            break;
        case Fam::ScaleC:
            if (n.in_place)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VD, int, ImageSize, int, double, double)>(f)(a.d, int(a.ds), size32(a), a.hint, a.mv, a.av);
                };
            return [f](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int, double, double)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.hint, a.mv, a.av);
            };
        case Fam::Scale:
            if (m.S == "32f" || m.D == "32f")
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, float, float)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.lo, a.hi);
                };
            if (m.D == "8u")
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.hint);
                };
            break;
        case Fam::BinToGray: {
            Call c;
            with_type(m.D, [&](auto t) {
                using T = decltype(t);
                c = [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, int, VD, int, ImageSize, T, T)>(f)(
                        a.s, int(a.ss), a.off, a.d, int(a.ds), size32(a), value_at<T>(a.bits_v, 0), value_at<T>(a.bits_v, 1));
                };
            });
            return c;
        }
        case Fam::GrayToBin: {
            Call c;
            with_type(m.S, [&](auto t) {
                using T = decltype(t);
                c = [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, int, ImageSize, T)>(f)(
                        a.s, int(a.ss), a.d, int(a.ds), a.off, size32(a), value_at<T>(a.bits_v, 0));
                };
            });
            return c;
        }
    }
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a)); };
}

// --- Values and the rule of each element ---------------------------------------------------------

template <class T>
constexpr bool is_float = std::is_floating_point_v<T>;

// The range a float source is drawn from for destination D: a quarter past both ends of D.
template <class D>
double span_of() {
    if constexpr (is_float<D>) return 1e6;
    else return 1.25 * std::max(-ref::lo<D>(), ref::hi<D>());
}

// A source value: integers over their whole range (limits and 0 biased in); floats as quarters
// (every rounding tie) across the destination's range, wide values beyond it, and edges.
template <class S, class D>
S draw(std::mt19937_64& rng, Fam fam) {
    if constexpr (!is_float<S>) {
        return zt::random_value<S>(rng);
    } else {
        if (fam == Fam::Scale) return S(std::uniform_real_distribution<double>(-2.0, 4.0)(rng));
        const double span = std::min(span_of<D>(), 4194304.0);
        const int k = int(rng() % 8);
        if (k < 5 || fam == Fam::ScaleC)
            return S(double(i64(std::uniform_real_distribution<double>(-4 * span, 4 * span)(rng))) / 4);
        if (k < 7) return S(std::uniform_real_distribution<double>(-span_of<D>(), span_of<D>())(rng));
        const double edges[] = {0.0, -0.0, 0.5, -0.5, 1.5, -2.5, ref::lo<std::conditional_t<is_float<D>, int, D>>() - 0.5,
                                ref::hi<std::conditional_t<is_float<D>, int, D>>() + 0.5, 1e30, -1e30};
        return S(edges[rng() % 10]);
    }
}

// Checks one destination element against the rule; `why` gets the values when it fails.
using Check = std::function<bool(const u8* src, const u8* got, std::string* why)>;

template <class S, class D>
Check typed_check(const Model& m, const Args& a) {
    const Fam fam = m.fam;
    const bool sfs = m.n.sfs;
    const int round = a.round, sf = a.sf, hint = a.hint;
    const double mv = a.mv, av = a.av;
    const float lo = a.lo, hi = a.hi;
    return [=](const u8* sp, const u8* gp, std::string* why) {
        const S x = value_at<S>(sp);
        const D got = value_at<D>(gp);
        auto fail = [&](double want) {
            *why = "source " + std::to_string(double(x)) + " want " + std::to_string(want) + " got " + std::to_string(double(got));
            return false;
        };
        auto exact = [&](D want) {
            if (std::memcmp(&want, &got, sizeof(D)) == 0) return true;
            return fail(double(want));
        };
        switch (fam) {
            case Fam::Convert:
                if (sfs) return exact(ref::convert_sfs<S, D>(x, round, sf));
                if constexpr (is_float<S> && !is_float<D>) return exact(ref::convert_round<S, D>(x, round));
                else return exact(ref::convert<S, D>(x));
            case Fam::ScaleC:
                return exact(ref::scale_const<S, D>(x, mv, av));
            case Fam::Scale:
                if constexpr (std::is_same_v<S, zot8u> && is_float<D>) {
                    const double want = ref::range_from_8u(x, lo, hi);
                    if (std::fabs(double(got) - want) <= 4 * std::ldexp(std::max(std::fabs(lo), std::fabs(hi)), -24)) return true;
                    return fail(want);
                } else if constexpr (std::is_same_v<S, zot8u> && !is_float<D>) {
                    return exact(ref::scale_widen<D>(x));
                } else if constexpr (is_float<S> && std::is_same_v<D, zot8u>) {
                    // Nearest to the real value, saturated; single precision may move a value
                    // within 2^-16 of a half to the other side.
                    const double r = std::min(255.0, std::max(0.0, ref::range_to_8u(x, lo, hi)));
                    if (std::fabs(double(got) - r) <= 0.5 + 1.0 / 65536) return true;
                    return fail(r);
                } else if constexpr (std::is_same_v<D, zot8u> && !is_float<S>) {
                    const zot8u want = ref::scale_narrow<S>(x);
                    if (hint == HintPrecise) return exact(want);
                    if (std::abs(int(got) - int(want)) <= 1) return true;  // the fast path: within one
                    return fail(want);
                }
                return fail(0);
            default:
                return exact(value_at<D>(sp));  // copies move bit patterns
        }
    };
}

Check make_check(const Model& m, const Args& a) {
    Check c;
    with_type(m.S, [&](auto s) {
        with_type(m.D, [&](auto d) { c = typed_check<decltype(s), decltype(d)>(m, a); });
    });
    return c;
}

// Draws the source elements of a side (and of a fill value) for the model.
void fill_source(const Model& m, Side& side, std::mt19937_64& rng) {
    with_type(m.S, [&](auto s) {
        with_type(m.D, [&](auto d) {
            using S = decltype(s);
            using D = decltype(d);
            for (i64 y = 0; y < side.h; ++y)
                for (i64 x = 0; x < side.w; ++x)
                    for (i64 k = 0; k < side.n; ++k) {
                        const S v = draw<S, D>(rng, m.fam);
                        std::memcpy(side.elem(x, y, k), &v, sizeof(S));
                    }
        });
    });
}
void fill_bytes(Side& side, std::mt19937_64& rng) {
    for (i64 y = 0; y < side.h; ++y)
        for (i64 x = 0; x < side.w; ++x)
            for (i64 k = 0; k < side.n; ++k)
                for (i64 b = 0; b < side.e; ++b) side.elem(x, y, k)[b] = u8(rng());
}

// --- The table of built names ---------------------------------------------------------------------

struct Entry {
    Model m;
    Call call;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = [] {
        std::vector<Entry> v;
        for (const std::string& name : zt::implemented_names()) {
            const auto n = parse(name);
            if (!n) continue;
            const auto m = model_of(*n);
            if (!m) continue;
            Entry e{*m, make_call(*m)};
            if (e.call) v.push_back(std::move(e));
        }
        return v;
    }();
    return all;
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

// --- One call against the rule --------------------------------------------------------------------

struct Shape {
    i64 w, h;
    i64 step = 0;  // when not 0, the step of every side (rows far apart)
};

// Runs one call of e at the shape with random layout and arguments; false with a message when a
// byte differs from the rule or a guard changed.
::testing::AssertionResult run_one(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    const bool bits_s = m.fam == Fam::BinToGray, bits_d = m.fam == Fam::GrayToBin;
    const int c = (m.chan_s || m.chan_d) ? int(rng() % (m.chan_s ? m.ns : m.nd)) : 0;
    Args a;
    a.w = w;
    a.h = h;
    a.off = int(rng() % 20);
    a.round = std::array<int, 4>{0, 1, 2, -5}[rng() % 4];
    a.sf = int(rng() % 9) - 3;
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
    if (m.fam == Fam::Copy || m.fam == Fam::Dup || bits_s) fill_bytes(src, rng);
    else fill_source(m, src, rng);
    fill_bytes(dst, rng);
    std::unique_ptr<Side> mask;
    if (m.n.mask) {
        mask = std::make_unique<Side>(w, h, 1, 1, false, sh.step ? sh.step + 1 : pick_step(w, rng), int(rng() % 65) - 1, rng);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) *mask->elem(x, y, 0) = rng() % 3 ? u8(rng() % 2 ? 0 : 1 + rng() % 255) : 0;
        a.m = mask->elem(0, 0, 0);
        a.ms = mask->step();
    }
    u8 vals[4 * 8];
    for (auto& b : vals) b = u8(rng());
    a.vals = vals;
    for (auto& b : a.bits_v) b = u8(rng());
    if (bits_d && m.S == "32f") {
        const float t = float(int(rng() % 200) - 100) / 4;
        std::memcpy(a.bits_v, &t, 4);
    }
    // In-place forms work on the source rows.
    Side& out = m.n.in_place ? src : dst;
    const auto src0 = src.snapshot(), dst0 = out.snapshot();
    a.s = src.elem(0, 0, m.chan_s ? c : 0);
    a.ss = src.step();
    a.d = out.elem(0, 0, m.chan_d ? c : 0);
    a.ds = out.step();
    for (int p = 0; p < 4; ++p) {
        if (m.planar_s && p < m.ns) a.sp[p] = src.elem(0, 0, p);
        if (m.planar_d && p < m.nd) a.dp[p] = dst.elem(0, 0, p);
    }
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " steps " << a.ss << "/" << a.ds << " bases %64 "
        << (reinterpret_cast<std::uintptr_t>(a.s) % 64) << "/" << (reinterpret_cast<std::uintptr_t>(a.d) % 64);
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !dst.guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (!m.n.in_place && src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    // The rule, element by element, against the source as it was.
    auto src_elem = [&](i64 x, i64 y, i64 k) { return &src0[size_t(((y * src.w + x) * src.n + k) * src.e)]; };
    auto old_elem = [&](i64 x, i64 y, i64 k) { return &dst0[size_t(((y * out.w + x) * out.n + k) * out.e)]; };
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
    const Check check = make_check(m, a);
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
                else ok = check(src_elem(x, y, from), got, &why);
                if (!ok) return ::testing::AssertionFailure() << ctx.str() << " channel " << c << ": element (" << x << ", " << y << ", " << k << ") " << why;
            }
        }
    return ::testing::AssertionSuccess();
}

// Rows 2^31 bytes apart: the third row starts 2^32 bytes after the first, so a row offset formed
// in 32 bits lands in an inaccessible page. The 64-bit forms take rows 2^33 bytes apart.
TEST(EveryElementwiseName, RowOffsetsBeyond32Bits) {
    auto rng = zt::seeded_rng("far rows");
    for (const auto& e : entries()) {
        const i64 step = e.m.n.wide ? (1LL << 33) + 5 : 0x7FFFFFF1LL - 2 * i64(rng() % 1000);
        ASSERT_TRUE(run_one(e, Shape{1 + i64(rng() % 70), 3, step}, rng));
    }
}

TEST(EveryElementwiseName, ParsesAndIsCalled) {
    // The families the table covers, and that each built name of theirs was parsed.
    const std::regex stems("^zoti(Copy|CopyManaged|Set|Dup|Convert|ScaleC|Scale|BinToGray|GrayToBin)_.*");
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
    EXPECT_GT(listed, 300);
    std::printf("[ names    ] %zu element-wise, copy and conversion names\n", entries().size());
}

TEST(EveryElementwiseName, EveryWidthOddStepsMisalignedBasesGuardedRows) {
    auto rng = zt::seeded_rng("every name");
    for (const auto& e : entries()) {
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
i64 row_span(const Model& m, i64 w) {
    const i64 s = m.fam == Fam::Set ? 0 : side_span(m, true, w, 0);
    return std::max(s, side_span(m, false, w, 0));
}
// The narrowest width whose longer row spans 2^31 bytes or more, or 0 when no 32-bit width does.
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
        default: return StatusSizeOverflow;
    }
}

// The ways to put one fault of a kind into valid arguments.
std::vector<std::function<void(Args&)>> variants(const Model& m, char fault, i64 over) {
    std::vector<std::function<void(Args&)>> v;
    const bool has_src = m.fam != Fam::Set && !m.n.in_place;
    switch (fault) {
        case 'N':
            if (has_src && !m.planar_s) v.push_back([](Args& a) { a.s = nullptr; });
            if (!m.planar_d) v.push_back([](Args& a) { a.d = nullptr; });
            if (m.planar_s) v.push_back([](Args& a) { a.sp[1] = nullptr; });
            if (m.planar_d) v.push_back([n = m.nd](Args& a) { a.dp[n - 1] = nullptr; });
            if (m.n.mask) v.push_back([](Args& a) { a.m = nullptr; });
            if (m.fam == Fam::Set && !(m.n.a == "C1" || m.n.chan)) v.push_back([](Args& a) { a.vals = nullptr; });
            break;
        case 'W':
            v.push_back([](Args& a) { a.w = 0; });
            v.push_back([](Args& a) { a.w = -1; });
            break;
        case 'H':
            v.push_back([](Args& a) { a.h = 0; });
            v.push_back([](Args& a) { a.h = -3; });
            break;
        case 'S':
            if (has_src) v.push_back([](Args& a) { a.ss = 0; });
            v.push_back([](Args& a) { a.ds = 0; });
            if (has_src) v.push_back([](Args& a) { a.ss = -1; });
            v.push_back([](Args& a) { a.ds = -64; });
            break;
        case 'R':
            v.push_back([](Args& a) { a.lo = a.hi = 1.0f; });
            v.push_back([](Args& a) { a.lo = 2.0f, a.hi = -2.0f; });
            break;
        case 'B':
            v.push_back([](Args& a) { a.off = -1; });
            break;
        case 'O':
            v.push_back([over](Args& a) { a.w = over, a.h = 1; });
            v.push_back([over](Args& a) { a.w = over, a.h = 2; });
            // The forms that test the width first refuse a width whose element count does not
            // fit in 31 bits right after it; the others refuse every such row last.
            if (m.order[0] != 'W') v.push_back([](Args& a) { a.w = 0x7FFFFFFF, a.h = 1; });
            break;
    }
    return v;
}

TEST(EveryElementwiseName, ChecksInOrderAndNothingWrittenOnFailure) {
    // One arena of a few pages holds every buffer: a failing call must leave all of it as it was,
    // and a call that reached its pixels at a width of 2^31 bytes would run off its end.
    Rows arena(65536, 1, 65536, -1);
    u8* base = arena.at(0);
    for (i64 i = 0; i < 65536; ++i) base[i] = u8(i * 7 + 3);
    int rows = 0;
    for (const auto& e : entries()) {
        const Model& m = e.m;
        Args good;
        good.w = 3;
        good.h = 2;
        good.s = base;
        good.d = m.n.in_place ? base : base + 16384;
        good.ss = good.ds = 256;
        good.m = base + 32768;
        good.ms = 64;
        for (int p = 0; p < 4; ++p) {
            good.sp[p] = base + 40960 + 4096 * p;
            good.dp[p] = base + 40960 + 4096 * p;
        }
        good.vals = base + 60000;
        good.off = 3;
        std::string order = m.order;
        const i64 over = overflow_width(m);
        if (over == 0 && order.back() == 'O') order.pop_back();
        // The valid call succeeds.
        {
            Args a = good;
            ASSERT_EQ(StatusOk, e.call(a)) << m.n.full;
            for (i64 i = 0; i < 65536; ++i) base[i] = u8(i * 7 + 3);
        }
        const auto before = arena.bytes();
        auto expect_fail = [&](const Args& a, StatusCode want, const std::string& what) {
            const StatusCode got = e.call(a);
            EXPECT_EQ(want, got) << m.n.full << ": " << what << " (checks " << order << ")";
            ++rows;
            if (arena.bytes() != before) {
                ADD_FAILURE() << m.n.full << ": " << what << " wrote into the arena";
                for (i64 i = 0; i < 65536; ++i) base[i] = u8(i * 7 + 3);
            }
        };
        for (size_t i = 0; i < order.size(); ++i) {
            const auto vi = variants(m, order[i], over);
            for (size_t k = 0; k < vi.size(); ++k) {
                Args a = good;
                vi[k](a);
                expect_fail(a, code_of(order[i]), std::string("fault ") + order[i] + std::to_string(k));
            }
            // Two faults: the earlier check answers.
            for (size_t j = i + 1; j < order.size(); ++j) {
                const auto vj = variants(m, order[j], over);
                for (size_t k = 0; k < vi.size(); ++k) {
                    Args a = good;
                    vj[k % vj.size()](a);
                    vi[k](a);
                    expect_fail(a, code_of(order[i]), std::string("faults ") + order[i] + order[j] + std::to_string(k));
                }
            }
        }
    }
    EXPECT_TRUE(arena.guards_intact());
    std::printf("[ checks   ] %d failing calls\n", rows);
}

}  // namespace
