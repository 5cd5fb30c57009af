// The machinery of the name-driven element-wise harness (elementwise_test.cpp and the group units
// of names/elementwise/): the name parser's record, what a name means (Model), guarded sides, the
// arguments of a call and the call shapes, the value draws, and the hooks through which each group
// unit gives its names' calls, rules and source values. Each group unit instantiates the templates
// for its own families and types only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "reference/arith.h"
#include "reference/norm.h"
#include "reference/threshold.h"
#include "support/image.h"
#include "support/rows.h"
#include "zotip.h"

namespace zn {

using i64 = long long;
using u8 = unsigned char;
using zt::Rows;

// --- The name parser -------------------------------------------------------------------------------

struct Name {
    std::string full, stem;
    std::vector<std::string> types;  // source first; one entry when both sides have one type
    std::string a, b;                // layout tokens (C1, C3, C4, AC4, P3, P4); b empty when one
    bool chan = false, mask = false, in_place = false, sfs = false, nonneg = false, wide = false;
    bool bare = false;  // no layout (a query, initialiser, read-back, state, getter, row operation): at most one type
};

int channels_of(const std::string& tok);
int bytes_of(const std::string& t);

// --- What a name means --------------------------------------------------------------------------

enum class Fam { Copy, Set, Dup, Convert, ScaleC, Scale, BinToGray, GrayToBin, Arith, Logic, LShift, RShift, Compare, Every, Reduce, Premul, Thresh, ExpLn, MulC64f, Norm, Indx, Count, Dot, AComp, Lut, Palette,
                 Hist, Sad, Block, Moments, MomentGet, MomentState, Quality, QualityBuffer, Window, DotCol, ColorKey, KeyComp, Otsu, Swap };
constexpr int KEEP = -1, VALUE = -2;

struct Model {
    Name n;
    Fam fam;
    std::string S, D;
    int es, ed, ns, nd;
    bool chan_s = false, chan_d = false;  // the pointer addresses one channel of that side
    bool planar_s = false, planar_d = false;
    bool two = false;  // a second source image (in place: the source-destination image)
    int consts = 0;    // per-channel constants: 0 none, 1 one by value, 3 or 4 by pointer
    ref::Arith arith = ref::Arith::Add;
    bool rnd = false;  // takes a rounding mode before the scale factor
    bool eps = false;  // Compare: within a tolerance, not by a relation
    bool larger = false;  // Every: MaxEvery
    char logic = '&';  // '&', '|', '^', '~'
    ref::Thr thr = ref::Thr::Clamp;  // Thresh: clamp, replace or two-sided
    int thr_side = -1;  // Thresh: 4 greater, 0 less, -1 the operation argument
    int thr_arrays = 0;  // Thresh: the threshold and value arguments (1, 2 or 4)
    ref::NormKind norm = ref::NormKind::Inf;  // Norm: the measure
    bool norm_rel = false;                    // Norm: relative to the second image
    bool acomp_c = false;                     // AComp: two constant alphas (AlphaCompC)
    std::string group;  // the ctest group: copy, convert, arith (add, subtract), muldiv, logic
    std::string order;  // the checks in order: N pointers, W width, H height, S steps, R range,
                        // B bit offset, O row size
    std::array<int, 4> map_for(int c) const;
};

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
    const void* s2 = nullptr;  // the second source of two-image forms
    i64 ss2 = 0;
    void* d = nullptr;
    i64 ds = 0;
    i64 w = 0, h = 0;
    const void* sp[4] = {};
    const void* sp2[4] = {};  // the planes of a planar second source
    void* dp[4] = {};
    void* r2 = nullptr;  // MinMax: the maxima (the minima at d); Sum, Mean, Min, Max write at d; Indx: the columns
    void* r3 = nullptr;  // Indx: the rows
    const void* m = nullptr;
    i64 ms = 0;
    const void* vals = nullptr;  // Set: the fill value(s); constant forms: the constant(s)
    const void* arr[4] = {};     // Thresh: the thresholds and values (one-channel forms: one element each)
    const double* c64 = nullptr;  // MulC64f: the constants
    int round = 1, sf = 0, hint = HintPrecise, off = 0, flags = 0, cmp = 0;
    float eps = 0.5f;
    double mv = -1.75, av = 3.5;
    float lo = -1.0f, hi = 3.0f;
    u8 bits_v[16] = {};  // BinToGray: value0, value1; GrayToBin: the threshold (element bytes)
    const void* table = nullptr;  // LUT: the specification; palettes: the table, or the array of tables
    int bits = 4;                 // palettes: the bit size
    // The look-up tables' size query and initialisers: the interpolation (1 nearest, 2 linear, 6
    // cubic); the data type at dtype, the channel code at code, the level counts at nlev, the
    // arrays of each channel's levels at lev and values at lev2, the size or the specification at d.
    int interp = 1;
    // The statistics with arguments of their own. The data type code (histograms, template sums,
    // the quality index's buffer size).
    int dtype = 0;
    // Histograms, template sums and block extrema: the channel count, the level counts, the
    // level arrays (the lower and upper levels of the uniform form), the shape word; the
    // template's or the block's size; the second destination's step and two more results (the
    // block extrema's global values at r3 and r4).
    int nch = 1, shape = 0;
    const int* nlev = nullptr;
    const void* lev = nullptr;
    const void* lev2 = nullptr;
    i64 w2 = 0, h2 = 0, ds2 = 0;
    void* r4 = nullptr;
    bool null_array = false;  // the array of the destination planes (dp) itself passed null
    // Moments, the quality index and windows: the moment orders, channel and origin (the state at
    // s, the result at d); the window's mask size and anchor; the channel code of the quality
    // index's buffer-size query; a work buffer. The column dot products take their row array at
    // s, the coefficients at vals, the row count in h and the length in w.
    int mo = 1, no = 1, channel = 0, mask = 1, anchor = 0, code = 1;
    ImagePoint origin{0, 0};
    void* buffer = nullptr;
};
using Call = std::function<StatusCode(const Args&)>;
// The status and the untyped pointers of the call shapes.
using R = StatusCode;
using VS = const void*;
using VD = void*;

inline ImageSize size32(const Args& a) { return ImageSize{int(a.w), int(a.h)}; }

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

// The forms whose arguments are leading arguments, then the destination, its step and the size,
// then the trailing arguments of the kind: St is the step type, Sz the size record.
enum class Tail { None, Sf, RoundSf, Op, Eps };

template <class T>
struct NotDeduced {
    using type = T;
};
// The trailing forms a group's calls meet: each unit instantiates only its own.
template <Tail... Ts>
struct Tails {};

template <Tail T>
auto trailing(const Args& a) {
    if constexpr (T == Tail::Sf) return std::tuple<int>(a.sf);
    else if constexpr (T == Tail::RoundSf) return std::tuple<int, int>(a.round, a.sf);
    else if constexpr (T == Tail::Op) return std::tuple<int>(a.cmp);
    else if constexpr (T == Tail::Eps) return std::tuple<float>(a.eps);
    else return std::tuple<>();
}

template <class St, class Sz, class... Lead, Tail... Ts>
Call tail_call(Tails<Ts...>, void* f, Tail tail, typename NotDeduced<std::function<std::tuple<Lead...>(const Args&)>>::type lead) {
    // The call with the trailing arguments of form T.
    Call c;
    auto with = [&](auto form) {
        constexpr Tail T = decltype(form)::value;
        c = [f, lead](const Args& a) {
            return std::apply(
                [&](Lead... l) {
                    return std::apply(
                        [&](auto... t) {
                            return reinterpret_cast<StatusCode (*)(Lead..., void*, St, Sz, decltype(t)...)>(f)(
                                l..., a.d, St(a.ds), Sz{decltype(Sz::width)(a.w), decltype(Sz::height)(a.h)}, t...);
                        },
                        trailing<T>(a));
                },
                lead(a));
        };
    };
    ((tail == Ts ? with(std::integral_constant<Tail, Ts>{}) : void()), ...);
    if (!c) throw std::runtime_error("a trailing form the group does not list");
    return c;
}

// The bytes of one constant: shift counts are unsigned 32-bit, other constants have the element type.
inline int const_bytes(const Model& m) { return m.fam == Fam::LShift || m.fam == Fam::RShift ? 4 : m.es; }

// Two images, an image and constants, or one image: out of place or in place.
template <class TS, class St, class Sz>
Call operation_call_of(const Model& m, void* f) {
    const bool ip = m.n.in_place;
    const Tail sf = m.rnd ? Tail::RoundSf : m.n.sfs ? Tail::Sf : m.fam != Fam::Compare ? Tail::None : m.eps ? Tail::Eps : Tail::Op;
    if (m.two && ip) return tail_call<St, Sz, VS, St>(TS{}, f, sf, [](const Args& a) { return std::tuple<VS, St>(a.s, St(a.ss)); });
    if (m.two)
        return tail_call<St, Sz, VS, St, VS, St>(TS{}, f, sf, [](const Args& a) { return std::tuple<VS, St, VS, St>(a.s, St(a.ss), a.s2, St(a.ss2)); });
    if (m.consts > 1) {
        if (ip) return tail_call<St, Sz, VS>(TS{}, f, sf, [](const Args& a) { return std::tuple<VS>(a.vals); });
        return tail_call<St, Sz, VS, St, VS>(TS{}, f, sf, [](const Args& a) { return std::tuple<VS, St, VS>(a.s, St(a.ss), a.vals); });
    }
    if (m.consts == 1) {
        Call c;
        // Shift counts are unsigned 32-bit; other constants have the element type.
        with_type(m.fam == Fam::LShift || m.fam == Fam::RShift ? std::string("32u") : m.S, [&](auto t) {
            using T = decltype(t);
            if (ip) c = tail_call<St, Sz, T>(TS{}, f, sf, [](const Args& a) { return std::tuple<T>(value_at<T>(a.vals)); });
            else c = tail_call<St, Sz, VS, St, T>(TS{}, f, sf, [](const Args& a) { return std::tuple<VS, St, T>(a.s, St(a.ss), value_at<T>(a.vals)); });
        });
        return c;
    }
    if (ip) return tail_call<St, Sz>(TS{}, f, sf, [](const Args&) { return std::tuple<>(); });
    return tail_call<St, Sz, VS, St>(TS{}, f, sf, [](const Args& a) { return std::tuple<VS, St>(a.s, St(a.ss)); });
}

// The 32-bit forms, and the 64-bit forms where the group has them (Wide).
template <class TS, bool Wide = false>
Call operation_call(const Model& m, void* f) {
    if constexpr (Wide)
        if (m.n.wide) return operation_call_of<TS, i64, ImageSizeL>(m, f);
    if (m.n.wide) throw std::runtime_error("a 64-bit form the group does not list");
    return operation_call_of<TS, int, ImageSize>(m, f);
}

// Forms of one image out of place (source, step, destination, step, size) or in place (image,
// step, size), then the trailing arguments that trail takes from the call's arguments.
template <class... Tr>
Call image_call(void* f, bool in_place, typename NotDeduced<std::function<std::tuple<Tr...>(const Args&)>>::type trail) {
    if (in_place)
        return [f, trail](const Args& a) {
            return std::apply([&](Tr... t) { return reinterpret_cast<R (*)(void*, int, ImageSize, Tr...)>(f)(a.d, int(a.ds), size32(a), t...); },
                              trail(a));
        };
    return [f, trail](const Args& a) {
        return std::apply(
            [&](Tr... t) { return reinterpret_cast<R (*)(const void*, int, void*, int, ImageSize, Tr...)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), t...); },
            trail(a));
    };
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
S draw(std::mt19937_64& rng, const Model& m) {
    const Fam fam = m.fam;
    const bool unary = fam == Fam::Arith && (m.arith == ref::Arith::Abs || m.arith == ref::Arith::Sqr || m.arith == ref::Arith::Sqrt);
    if constexpr (is_float<S>)
        if (fam == Fam::Norm) return S(double(std::uniform_int_distribution<int>(-4000, 4000)(rng)) / 4);  // no overflow, no NaN
    if (fam == Fam::Indx && rng() % 2) return S(10 + 5 * int(rng() % 7));  // ties across rows and columns
    if (fam == Fam::AComp) {  // colours and alphas in [0, full scale], the ends biased in
        const double f = is_float<S> ? 1.0 : double(std::numeric_limits<S>::max());
        const int k = int(rng() % 8);
        if (k == 0) return S(0);
        if (k == 1) return S(f);
        if constexpr (is_float<S>) return S(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        else return S(std::uniform_real_distribution<double>(0.0, f)(rng));
    }
    if (fam == Fam::ExpLn) {  // mostly where the results do not saturate
        if constexpr (!is_float<S>) {
            if (rng() % 2) return S(std::is_signed_v<S> ? int(rng() % 61) - 30 : int(rng() % 30));
            return zt::random_value<S>(rng);
        } else {
            const S odd[] = {S(0), -S(0), S(1), -S(1), std::numeric_limits<S>::quiet_NaN(), std::numeric_limits<S>::infinity(),
                             -std::numeric_limits<S>::infinity(), S(1e-45), S(88.7f), S(-87.3f), S(-103.9f), S(89.0f)};
            if (rng() % 4 == 0) return odd[rng() % 12];
            if (m.n.stem == "Exp") return S(std::uniform_real_distribution<double>(-110.0, 95.0)(rng));
            return S(std::pow(10.0, std::uniform_real_distribution<double>(-40.0, 38.0)(rng)));
        }
    }
    if constexpr (!is_float<S>) {
        // Arithmetic: a quarter of the values next to the limits, 0, +-1, +-2 and the square root
        // of the range, so that every pair of such values meets in the products and quotients.
        if (fam == Fam::Arith && rng() % 4 == 0) {
            const double l = ref::lo<S>(), u = ref::hi<S>(), r = std::ldexp(1.0, 4 * int(sizeof(S)));
            const double edges[] = {l, l + 1, -r, -2, -1, 0, 1, 2, r - 1, r, u - 1, u};
            double v = edges[rng() % 12];
            return S(std::min(u, std::max(l, v)));
        }
        return zt::random_value<S>(rng);
    } else {
        if (fam == Fam::Scale) return S(std::uniform_real_distribution<double>(-2.0, 4.0)(rng));
        // Extrema and the unary forms: signed zeros, NaN (with payloads, both signs), infinities,
        // denormals and values whose square overflows among the values.
        if (unary && rng() % 3 == 0) {
            const std::uint32_t bits[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00001u, 0xFFC00002u,
                                          0x000116C2u, 0x800116C2u, 0x60AD78ECu, 0xE0AD78ECu, 0x40800000u, 0xC0800000u};
            if constexpr (sizeof(S) == 4) {
                S v;
                std::memcpy(&v, &bits[rng() % 12], 4);
                return v;
            }
        }
        if ((fam == Fam::Every || fam == Fam::Thresh || fam == Fam::Count) && rng() % 3 == 0) {
            const S odd[] = {S(0), -S(0), std::numeric_limits<S>::quiet_NaN(), std::numeric_limits<S>::infinity(),
                             -std::numeric_limits<S>::infinity(), S(1)};
            return odd[rng() % 6];
        }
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

// Checks one destination element of channel k against the rule, given the element of the source
// and, for two-image forms, of the second operand; `why` gets the values when it fails.
using Check = std::function<bool(const u8* src, const u8* second, int k, const u8* got, std::string* why)>;

// Calls f(S{}, D{}) for the model's source and destination types, over the pairs a group has:
// SameType (the destination type is the source's), ToType<D> (one destination type) or AnyTypes.
struct SameType {};
template <class D>
struct ToType {};
struct AnyTypes {};

template <class F>
void with_types(SameType, const Model& m, F&& f) {
    if (m.D != m.S) throw std::runtime_error("types " + m.S + " " + m.D);
    with_type(m.S, [&](auto s) { f(s, s); });
}
template <class D, class F>
void with_types(ToType<D>, const Model& m, F&& f) {
    with_type(m.S, [&](auto s) { f(s, D{}); });
}
template <class F>
void with_types(AnyTypes, const Model& m, F&& f) {
    with_type(m.S, [&](auto s) { with_type(m.D, [&](auto d) { f(s, d); }); });
}

// The rule of a call over the pairs a group has: make(S{}, D{}) gives the Check of the model's types.
template <class Pairs, class Make>
Check check_over(Pairs p, const Model& m, Make&& make) {
    Check c;
    with_types(p, m, [&](auto s, auto d) { c = make(s, d); });
    return c;
}

// Draws the source elements of a side for the model.
template <class S, class D>
void fill_typed(const Model& m, Side& side, std::mt19937_64& rng) {
    for (i64 y = 0; y < side.h; ++y)
        for (i64 x = 0; x < side.w; ++x)
            for (i64 k = 0; k < side.n; ++k) {
                const S v = draw<S, D>(rng, m);
                std::memcpy(side.elem(x, y, k), &v, sizeof(S));
            }
}
template <class Pairs>
void fill_source(Pairs p, const Model& m, Side& side, std::mt19937_64& rng) {
    with_types(p, m, [&](auto s, auto d) { fill_typed<decltype(s), decltype(d)>(m, side, rng); });
}

// The fill hook of a group whose sources are drawn over the pairs Pairs.
template <class Pairs>
void fill_of(const Model& m, Side& side, std::mt19937_64& rng) {
    fill_source(Pairs{}, m, side, rng);
}

// One destination element against its rule: the source value, the result, and the text of a
// failure.
template <class S, class D>
struct Elem {
    S x;
    D got;
    std::string* why;
    Elem(const u8* sp, const u8* gp, std::string* w) : x(value_at<S>(sp)), got(value_at<D>(gp)), why(w) {}
    bool fail(double want) const {
        *why = "source " + std::to_string(double(x)) + " want " + std::to_string(want) + " got " + std::to_string(double(got));
        return false;
    }
    // Bit for bit; a NaN matches any NaN unless nan_bits asks for the same bits.
    bool exact(D want, bool nan_bits = false) const {
        if (std::memcmp(&want, &got, sizeof(D)) == 0) return true;
        if constexpr (is_float<D>)
            if (!nan_bits && std::isnan(want) && std::isnan(got)) return true;
        return fail(double(want));
    }
};

// The constants of a call (one by value, or one a channel by pointer) and the second operand of an
// element: the second image's element, or the constant of channel k.
struct Operands {
    std::array<u8, 32> consts{};
    int nconst = 0;
    bool two = false;
    Operands(const Model& m, const Args& a) : nconst(m.consts), two(m.two) {
        // (A constant array by pointer ends at an inaccessible page: only its own bytes are read.)
        if (a.vals) std::memcpy(consts.data(), a.vals, m.consts > 1 ? size_t(m.consts * const_bytes(m)) : consts.size());
    }
    template <class T>
    T at(const u8* second, int k) const {
        if (two) return value_at<T>(second);
        return value_at<T>(consts.data(), nconst == 1 ? 0 : k);
    }
};

// --- The table of built names ---------------------------------------------------------------------

struct Entry {
    Model m;
    Call call;
};

struct Shape {
    i64 w, h;
    i64 step = 0;  // when not 0, the step of every side (rows far apart)
};

// A step for rows of `row` bytes: tight, an odd or other small padding, or a larger one.
i64 pick_step(i64 row, std::mt19937_64& rng);
void fill_bytes(Side& side, std::mt19937_64& rng);

// What a group unit gives for its names: the call of a name (f its address), the rule of each
// element of a call with arguments a, and the source values; or a run of its own for the groups
// whose results are not images (statistics, norms).
struct Hooks {
    Call (*call)(const Model& m, void* f);
    Check (*check)(const Model& m, const Args& a);
    void (*fill)(const Model& m, Side& side, std::mt19937_64& rng);
    ::testing::AssertionResult (*run)(const Entry& e, Shape sh, std::mt19937_64& rng);
    // Optional: the valid arguments of the checks made valid for the group's own arguments, and
    // the ways to put one fault of a kind the group knows into them (empty: the common ways).
    void (*prepare)(const Model& m, Args& good);
    std::vector<std::function<void(Args&)>> (*variants)(const Model& m, char fault);
    // Optional: the bytes of the checks' arena where a valid call of the group writes more than
    // its 64 KiB (0: 64 KiB).
    long long arena = 0;
};

// The unit that serves the model's group.
const Hooks& hooks_of(const Model& m);

// What a listed name means; nothing when the harness does not know the name's family.
std::optional<Name> parse(const std::string& listed);
std::optional<Model> model_of(const Name& n);
// Every built name the harness knows, with its call.
const std::vector<Entry>& entries();
// One call of e at the shape with random layout and arguments; a failure names the call and the
// first element or guard byte that differs from the rule.
::testing::AssertionResult run_one(const Entry& e, Shape sh, std::mt19937_64& rng);

// One per unit of names/elementwise/.
extern const Hooks copy_hooks, convert_hooks, arith_hooks, logic_hooks, compare_hooks, alpha_hooks, threshold_hooks, explog_hooks,
    stats_hooks, norm_hooks, reduce_hooks, lut_hooks, hist_hooks, sad_hooks, moments_hooks, quality_hooks, window_hooks, swap_hooks;

}  // namespace zn
