// Border builders: every exported form against a naive reference written from the fill rules
// (constant, clamp, reflect without repeating the edge, periodic wrap), the order of the argument
// checks, the continuation of equal pointers as the in-place form, alpha left alone, guard bytes.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/names.h"
#include "zotip.h"

namespace {

using s64 = long long;

enum class K { Const, Replicate, Mirror, Wrap };

// --- Reference ------------------------------------------------------------------------------------

// Source index of position s on an axis of n pixels; -1 for the constant outside the image.
s64 ref_index(K k, s64 s, s64 n) {
    switch (k) {
        case K::Const:
            return (s < 0 || s >= n) ? -1 : s;
        case K::Replicate:
            return s < 0 ? 0 : (s >= n ? n - 1 : s);
        case K::Mirror:
            // Bounce between the two edges, the edge pixel itself not repeated.
            if (n == 1) return 0;
            while (s < 0 || s >= n) {
                if (s < 0) s = -s;
                if (s >= n) s = 2 * (n - 1) - s;
            }
            return s;
        case K::Wrap:
            while (s < 0) s += n;
            while (s >= n) s -= n;
            return s;
    }
    return -1;
}

struct Geo {
    s64 w, h, W, H, t, l;
};

// Expected destination bytes: old destination (for alpha and nothing else), source, value.
std::vector<unsigned char> reference(K k, const Geo& g, int es, int ch, bool ac4,
                                     const std::vector<unsigned char>& src,
                                     const std::vector<unsigned char>& old_dst,
                                     const unsigned char* value) {
    std::vector<unsigned char> out = old_dst;
    const s64 P = s64(es) * ch;
    for (s64 Y = 0; Y < g.H; ++Y)
        for (s64 X = 0; X < g.W; ++X) {
            const s64 sx = ref_index(k, X - g.l, g.w), sy = ref_index(k, Y - g.t, g.h);
            for (int c = 0; c < ch; ++c) {
                if (ac4 && c == 3) continue;
                for (int b = 0; b < es; ++b) {
                    unsigned char v = (sx < 0 || sy < 0) ? value[c * es + b]
                                                         : src[size_t((sy * g.w + sx) * P + c * es + b)];
                    out[size_t((Y * g.W + X) * P + c * es + b)] = v;
                }
            }
        }
    return out;
}

// --- The forms of one type and layout, behind one call shape ---------------------------------------

struct Args {
    const void* src;
    s64 ss;
    s64 w, h;
    void* dst;
    s64 ds;
    s64 W, H, t, l;
    const void* value;
};
using Call = std::function<StatusCode(const Args&)>;

struct Set {
    std::string name;
    K kind;
    int es, ch;
    bool ac4;
    Call r, ir, rl, irl;  // empty where the form does not exist
};

ImageSize sz(s64 w, s64 h) { return ImageSize{int(w), int(h)}; }
ImageSizeL szl(s64 w, s64 h) { return ImageSizeL{w, h}; }

template <class T>
Set make_set(const char* name, K kind, int ch, bool ac4,
             StatusCode (*r)(const T*, int, ImageSize, T*, int, ImageSize, int, int),
             StatusCode (*ir)(T*, int, ImageSize, ImageSize, int, int),
             StatusCode (*rl)(const T*, zot64s, ImageSizeL, T*, zot64s, ImageSizeL, zot64s, zot64s),
             StatusCode (*irl)(T*, zot64s, ImageSizeL, ImageSizeL, zot64s, zot64s)) {
    Set s{name, kind, int(sizeof(T)), ch, ac4, {}, {}, {}, {}};
    s.r = [r](const Args& a) {
        return r((const T*)a.src, int(a.ss), sz(a.w, a.h), (T*)a.dst, int(a.ds), sz(a.W, a.H), int(a.t), int(a.l));
    };
    s.ir = [ir](const Args& a) { return ir((T*)a.dst, int(a.ds), sz(a.w, a.h), sz(a.W, a.H), int(a.t), int(a.l)); };
    s.rl = [rl](const Args& a) {
        return rl((const T*)a.src, a.ss, szl(a.w, a.h), (T*)a.dst, a.ds, szl(a.W, a.H), a.t, a.l);
    };
    s.irl = [irl](const Args& a) { return irl((T*)a.dst, a.ds, szl(a.w, a.h), szl(a.W, a.H), a.t, a.l); };
    return s;
}

// Constant forms: C1 takes the value by value, the others a pointer.
template <class T, class V>
Set make_const(const char* name, int ch, bool ac4,
               StatusCode (*r)(const T*, int, ImageSize, T*, int, ImageSize, int, int, V),
               StatusCode (*rl)(const T*, zot64s, ImageSizeL, T*, zot64s, ImageSizeL, zot64s, zot64s, V),
               StatusCode (*irl)(T*, zot64s, ImageSizeL, ImageSizeL, zot64s, zot64s, V)) {
    auto val = [](const void* v) -> V {
        if constexpr (std::is_pointer_v<V>)
            return (V)v;
        else {
            T x;
            std::memcpy(&x, v, sizeof x);
            return x;
        }
    };
    Set s{name, K::Const, int(sizeof(T)), ch, ac4, {}, {}, {}, {}};
    s.r = [r, val](const Args& a) {
        return r((const T*)a.src, int(a.ss), sz(a.w, a.h), (T*)a.dst, int(a.ds), sz(a.W, a.H), int(a.t), int(a.l),
                 val(a.value));
    };
    s.rl = [rl, val](const Args& a) {
        return rl((const T*)a.src, a.ss, szl(a.w, a.h), (T*)a.dst, a.ds, szl(a.W, a.H), a.t, a.l, val(a.value));
    };
    s.irl = [irl, val](const Args& a) {
        return irl((T*)a.dst, a.ds, szl(a.w, a.h), szl(a.W, a.H), a.t, a.l, val(a.value));
    };
    return s;
}

#define ZT_SET(kind, T, L, ch, ac4)                                                                  \
    make_set<zot##T>(#kind "_" #T "_" #L, K::kind, ch, ac4, zotiCopy##kind##Border_##T##_##L##R,    \
                     zotiCopy##kind##Border_##T##_##L##IR, zotiCopy##kind##Border_##T##_##L##R_L, \
                     zotiCopy##kind##Border_##T##_##L##IR_L)
#define ZT_CONST(T, L, ch, ac4)                                                                       \
    make_const<zot##T>("Const_" #T "_" #L, ch, ac4, zotiCopyConstBorder_##T##_##L##R,                \
                       zotiCopyConstBorder_##T##_##L##R_L, zotiCopyConstBorder_##T##_##L##IR_L)
#define ZT_TYPES(M, ...) M(8u, __VA_ARGS__), M(16u, __VA_ARGS__), M(16s, __VA_ARGS__), M(32s, __VA_ARGS__), M(32f, __VA_ARGS__)
#define ZT_REP(T, L, ch, ac4) ZT_SET(Replicate, T, L, ch, ac4)
#define ZT_MIR(T, L, ch, ac4) ZT_SET(Mirror, T, L, ch, ac4)

const std::vector<Set>& all_sets() {
    static const std::vector<Set> sets = {
        ZT_TYPES(ZT_CONST, C1, 1, false), ZT_TYPES(ZT_CONST, C3, 3, false),
        ZT_TYPES(ZT_CONST, C4, 4, false), ZT_TYPES(ZT_CONST, AC4, 4, true),
        ZT_TYPES(ZT_REP, C1, 1, false),   ZT_TYPES(ZT_REP, C3, 3, false),
        ZT_TYPES(ZT_REP, C4, 4, false),   ZT_TYPES(ZT_REP, AC4, 4, true),
        ZT_TYPES(ZT_MIR, C1, 1, false),   ZT_TYPES(ZT_MIR, C3, 3, false),
        ZT_TYPES(ZT_MIR, C4, 4, false),   ZT_SET(Wrap, 32s, C1, 1, false),
        ZT_SET(Wrap, 32f, C1, 1, false),
    };
    return sets;
}

enum class Form { R, IR, RL, IRL };
const char* form_name(Form f) {
    static const char* n[] = {"R", "IR", "R_L", "IR_L"};
    return n[int(f)];
}
const Call& call_of(const Set& s, Form f) {
    return f == Form::R ? s.r : f == Form::IR ? s.ir : f == Form::RL ? s.rl : s.irl;
}

// A guarded image of raw bytes: pixels of es*ch bytes, rows w pixels.
struct Raw {
    zt::Image<unsigned char> img;
    int P;
    Raw(s64 w, s64 h, int P_, zt::Layout lay = {}) : img(int(w * P_), int(h), 1, lay), P(P_) {}
    unsigned char* at(s64 x, s64 y) { return img.row(int(y)) + x * P; }
    std::vector<unsigned char> bytes() const { return img.pixels(); }
};

template <class Rng>
void fill_bytes(Raw& r, Rng& rng) {
    std::uniform_int_distribution<int> d(0, 255);
    for (int y = 0; y < r.img.height(); ++y)
        for (int x = 0; x < r.img.width(); ++x) r.img.row(y)[x] = (unsigned char)d(rng);
}

// Runs one form on one geometry and compares with the reference; returns false on a mismatch.
template <class Rng>
bool check_one(const Set& s, Form f, const Geo& g, Rng& rng, int misalign, std::string* why) {
    const int P = s.es * s.ch;
    const zt::Layout lay = zt::misaligned(misalign);
    Raw dst(g.W, g.H, P, lay);
    fill_bytes(dst, rng);
    unsigned char value[16];
    for (auto& b : value) b = (unsigned char)rng();
    std::vector<unsigned char> srcbytes(size_t(g.w * g.h * P));
    StatusCode st;
    const bool inplace = f == Form::IR || f == Form::IRL;
    std::vector<unsigned char> before;
    if (inplace) {
        before = dst.bytes();
        for (s64 y = 0; y < g.h; ++y)
            std::memcpy(&srcbytes[size_t(y * g.w * P)], dst.at(g.l, g.t + y), size_t(g.w * P));
        Args a{nullptr, 0, g.w, g.h, dst.at(g.l, g.t), dst.img.step(), g.W, g.H, g.t, g.l, value};
        st = call_of(s, f)(a);
    } else {
        Raw src(g.w, g.h, P, lay);
        fill_bytes(src, rng);
        srcbytes = src.bytes();
        before = dst.bytes();
        Args a{src.img.ptr(), src.img.step(), g.w, g.h, dst.img.ptr(), dst.img.step(), g.W, g.H, g.t, g.l, value};
        st = call_of(s, f)(a);
        if (src.bytes() != srcbytes) {
            *why = "source changed";
            return false;
        }
    }
    if (st != StatusOk) {
        *why = "status " + std::to_string(st);
        return false;
    }
    if (!dst.img.guards_intact()) {
        *why = "guard bytes changed";
        return false;
    }
    const auto want = reference(s.kind, g, s.es, s.ch, s.ac4, srcbytes, before, value);
    const auto got = dst.bytes();
    if (got != want) {
        size_t i = 0;
        while (got[i] == want[i]) ++i;
        const s64 X = s64(i) / P % g.W, Y = s64(i) / P / g.W;
        *why = "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") byte " + std::to_string(i % P) +
               ": got " + std::to_string(got[i]) + " want " + std::to_string(want[i]);
        return false;
    }
    return true;
}

std::string geo_str(const Geo& g) {
    return "w=" + std::to_string(g.w) + " h=" + std::to_string(g.h) + " W=" + std::to_string(g.W) +
           " H=" + std::to_string(g.H) + " t=" + std::to_string(g.t) + " l=" + std::to_string(g.l);
}

// Geometries: small sources with borders from none to several times the source, and a few wide
// rows that take the long copy paths.
template <class Rng>
std::vector<Geo> geometries(Rng& rng) {
    std::vector<Geo> v;
    auto border = [&](s64 n) {
        std::uniform_int_distribution<int> pick(0, 5);
        switch (pick(rng)) {
            case 0: return s64(0);
            case 1: return n - 1 > 0 ? n - 1 : s64(0);
            case 2: return n;
            default: return s64(std::uniform_int_distribution<int>(0, int(3 * n + 2))(rng));
        }
    };
    for (s64 w : {1, 2, 3, 4, 5, 7, 13, 20})
        for (s64 h : {1, 2, 3, 6}) {
            const s64 t = border(h), b = border(h), l = border(w), r = border(w);
            v.push_back(Geo{w, h, l + w + r, t + h + b, t, l});
        }
    v.push_back(Geo{3, 2, 3, 2, 0, 0});       // no frame
    v.push_back(Geo{4, 3, 4 + 9, 3, 0, 9});   // left only
    v.push_back(Geo{4, 3, 4, 3 + 7, 7, 0});   // top only
    for (s64 w : {63, 64, 65, 130, 300, 333}) v.push_back(Geo{w, 2, w + 5 + 70, 2 + 1 + 2, 1, 5});
    v.push_back(Geo{150, 2, 140 + 150 + 149, 2, 0, 140});  // long reversed runs
    v.push_back(Geo{97, 1, 2 * 97 + 1, 3, 1, 97});
    return v;
}

TEST(BorderBuilders, EveryFormMatchesTheReference) {
    auto rng = zt::seeded_rng("border differential");
    const auto geos = geometries(rng);
    int failures = 0;
    for (const Set& s : all_sets())
        for (Form f : {Form::R, Form::IR, Form::RL, Form::IRL}) {
            if (!call_of(s, f)) continue;
            for (size_t i = 0; i < geos.size() && failures < 20; ++i) {
                std::string why;
                const int misalign = int(i % 3);
                if (!check_one(s, f, geos[i], rng, misalign, &why)) {
                    ADD_FAILURE() << s.name << form_name(f) << " " << geo_str(geos[i]) << ": " << why;
                    ++failures;
                }
            }
        }
}

// Rows of 1.5 to 8 KiB, the lengths that go by the long moves: every layout, with the band row's
// start (the left border) at each pixel offset within 64 bytes of the destination, so that source
// and destination rows meet at every relative offset the layout allows; a right border and a row
// above and below, so that the outer rows take the same long moves from the band. The lengths are
// byte counts rounded up to whole pixels: either side of 1536 and 4096 bytes, and 7680 (a row of
// 1920 floats) and 8191, whose last 32-byte move reaches back over bytes already copied. The
// right border is 3 pixels, and also the most pixels that fit in 64 bytes and one more (the
// replicated sides beside a long row are stored pixel by pixel while both fit in 64 bytes).
TEST(BorderBuilders, LongRowsAtEveryDestinationOffset) {
    auto rng = zt::seeded_rng("border long rows");
    int failures = 0;
    for (const Set& s : all_sets()) {
        const int P = s.es * s.ch;
        for (Form f : {Form::R, Form::IR}) {
            if (!call_of(s, f)) continue;
            for (s64 bytes : {1535, 1569, 4095, 4129, 7680, 8191})
                for (s64 l = 0; l * P < 64 + P && failures < 20; ++l)
                    for (s64 r : {s64(3), s64(64 / P), s64(64 / P + 1)}) {
                        const s64 w = (bytes + P - 1) / P, h = 2;
                        const Geo g{w, h, l + w + r, h + 2, 1, l};
                        std::string why;
                        if (!check_one(s, f, g, rng, int(l % 3), &why)) {
                            ADD_FAILURE() << s.name << form_name(f) << " " << geo_str(g) << ": " << why;
                            ++failures;
                        }
                    }
        }
    }
}

// Mirrored sides narrower than the row, every left and right width from none to one pixel past
// 16 bytes, beside rows of 15 to 40 bytes: the widths where a side and the pixel it reflects
// about just fit in 16 bytes, and the rows just long enough to hold 16 bytes, or just too short.
// A side's pixel k holds source pixel k + 1 from the edge (the edge itself not repeated), and the
// row's own pixels next to it keep theirs.
TEST(BorderBuilders, NarrowMirroredSidesBesideShortRows) {
    auto rng = zt::seeded_rng("border narrow mirrored sides");
    int failures = 0;
    for (const Set& s : all_sets()) {
        if (s.kind != K::Mirror) continue;
        const int P = s.es * s.ch;
        for (Form f : {Form::R, Form::IR})
            for (s64 rowb : {15, 16, 17, 40}) {
                const s64 w = (rowb + P - 1) / P;
                for (s64 l = 0; l < w && l * P <= 16 + P; ++l)
                    for (s64 r = 0; r < w && r * P <= 16 + P && failures < 20; ++r) {
                        const Geo g{w, 2, l + w + r, 3, int(r % 2), l};
                        std::string why;
                        if (!check_one(s, f, g, rng, int((l + r) % 3), &why)) {
                            ADD_FAILURE() << s.name << form_name(f) << " " << geo_str(g) << " r=" << r << ": " << why;
                            ++failures;
                        }
                    }
            }
    }
}

// The table above holds every border builder the library builds, no more and no fewer: a name
// added to the list and built is tested with the others.
TEST(BorderBuilders, TableHoldsEveryBuiltName) {
    std::set<std::string> tested, built;
    for (const Set& s : all_sets()) {
        const std::string kind = s.name.substr(0, s.name.find('_'));
        const std::string rest = s.name.substr(s.name.find('_'));  // _8u_C1
        for (Form f : {Form::R, Form::IR, Form::RL, Form::IRL})
            if (call_of(s, f)) tested.insert("zotiCopy" + kind + "Border" + rest + form_name(f));
    }
    for (const auto& n : zt::listed_names())  // subsystem 5: the border builders
        if (n.built && n.subsystem == 5) built.insert(n.name);
    EXPECT_EQ(tested.size(), 208u);
    EXPECT_EQ(tested, built);
}

// --- Worked examples: the reference itself against rows given by hand ------------------------------

TEST(BorderBuilders, HandWorkedRows) {
    struct Row {
        K kind;
        std::vector<int> src;
        s64 l, r;
        std::vector<int> want;
    };
    const Row rows[] = {
        {K::Mirror, {1, 2, 3}, 5, 5, {2, 1, 2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2}},
        {K::Mirror, {1, 2}, 3, 3, {2, 1, 2, 1, 2, 1, 2, 1}},
        {K::Mirror, {1, 2, 3, 4}, 7, 7, {2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3}},
        {K::Mirror, {9}, 3, 2, {9, 9, 9, 9, 9, 9}},
        {K::Wrap, {1, 2, 3}, 7, 2, {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}},
        {K::Replicate, {1, 2, 3}, 1, 3, {1, 1, 2, 3, 3, 3, 3}},
    };
    for (const Row& row : rows) {
        const s64 w = s64(row.src.size()), W = row.l + w + row.r;
        zt::Image<zot32s> src(int(w), 1), dst(int(W), 1);
        for (s64 x = 0; x < w; ++x) src.at(int(x), 0) = row.src[size_t(x)];
        StatusCode st = row.kind == K::Mirror ? zotiCopyMirrorBorder_32s_C1R(src.ptr(), src.step(), {int(w), 1}, dst.ptr(), dst.step(), {int(W), 1}, 0, int(row.l))
                        : row.kind == K::Wrap ? zotiCopyWrapBorder_32s_C1R(src.ptr(), src.step(), {int(w), 1}, dst.ptr(), dst.step(), {int(W), 1}, 0, int(row.l))
                                              : zotiCopyReplicateBorder_32s_C1R(src.ptr(), src.step(), {int(w), 1}, dst.ptr(), dst.step(), {int(W), 1}, 0, int(row.l));
        ASSERT_EQ(st, StatusOk);
        std::vector<int> got(dst.row(0), dst.row(0) + W);
        EXPECT_EQ(got, row.want);
    }
    // Replicate 3 x 2 into 6 x 5 at row 2, column 1.
    zt::Image<zot8u> src(3, 2), dst(6, 5);
    const zot8u sv[] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) src.at(i % 3, i / 3) = sv[i];
    ASSERT_EQ(zotiCopyReplicateBorder_8u_C1R(src.ptr(), src.step(), {3, 2}, dst.ptr(), dst.step(), {6, 5}, 2, 1), StatusOk);
    const std::vector<zot8u> r1 = {1, 1, 2, 3, 3, 3}, r2 = {4, 4, 5, 6, 6, 6};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(std::vector<zot8u>(dst.row(y), dst.row(y) + 6), y < 3 ? r1 : r2) << y;
    // Wrap rows: t = 5, h = 2, rows A B give B A B A B A B.
    zt::Image<zot32s> ws(1, 2), wd(1, 7);
    ws.at(0, 0) = 10;
    ws.at(0, 1) = 20;
    ASSERT_EQ(zotiCopyWrapBorder_32s_C1R(ws.ptr(), ws.step(), {1, 2}, wd.ptr(), wd.step(), {1, 7}, 5, 0), StatusOk);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(wd.at(0, y), y % 2 ? 10 : 20) << y;
}

// --- Argument checks --------------------------------------------------------------------------------

// One row per bad argument; rows with two faults prove the order. Each row is run on every form it
// applies to; nothing may be written on failure.
TEST(BorderBuilders, StatusOrder) {
    struct Bad {
        const char* what;
        bool src_null, dst_null, value_null;
        s64 ss, ds, w, h, W, H, t, l;
        StatusCode out_of_place;  // R and R_L with distinct pointers
        StatusCode in_place;      // IR and IR_L
        StatusCode const_oop;     // constant R, R_L (value pointer tested last)
        StatusCode const_ip;      // constant IR_L (value pointer tested first)
    };
    constexpr StatusCode N = StatusNullPointer, S = StatusBadStep, Z = StatusBadSize, O = StatusOk;
    const Bad rows[] = {
        {"valid", false, false, false, 8, 8, 3, 2, 6, 5, 2, 1, O, O, O, O},
        {"src null", true, false, false, 8, 8, 3, 2, 6, 5, 2, 1, N, O, N, O},
        {"dst null", false, true, false, 8, 8, 3, 2, 6, 5, 2, 1, N, N, N, N},
        {"src null, src step 0", true, false, false, 0, 8, 3, 2, 6, 5, 2, 1, N, O, N, O},
        {"src step 0", false, false, false, 0, 8, 3, 2, 6, 5, 2, 1, S, O, S, O},
        {"dst step 0", false, false, false, 8, 0, 3, 2, 6, 5, 2, 1, S, S, S, S},
        {"dst step -1, width 0", false, false, false, 8, -1, 0, 2, 6, 5, 2, 1, S, S, S, S},
        {"src step 0, dst too small", false, false, false, 0, 8, 3, 2, 3, 5, 2, 1, S, Z, S, Z},
        {"width 0", false, false, false, 8, 8, 0, 2, 6, 5, 2, 1, Z, Z, Z, Z},
        {"height 0", false, false, false, 8, 8, 3, 0, 6, 5, 2, 1, Z, Z, Z, Z},
        {"dst width 0", false, false, false, 8, 8, 3, 2, 0, 5, 0, 0, Z, Z, Z, Z},
        {"dst height 0", false, false, false, 8, 8, 3, 2, 6, 0, 0, 1, Z, Z, Z, Z},
        {"top -1", false, false, false, 8, 8, 3, 2, 6, 5, -1, 1, Z, Z, Z, Z},
        {"left -1", false, false, false, 8, 8, 3, 2, 6, 5, 2, -1, Z, Z, Z, Z},
        {"W = l + w - 1", false, false, false, 8, 8, 3, 2, 3, 5, 2, 1, Z, Z, Z, Z},
        {"H = t + h - 1", false, false, false, 8, 8, 3, 2, 6, 3, 2, 1, Z, Z, Z, Z},
        {"W = l + w, H = t + h", false, false, false, 8, 8, 3, 2, 4, 4, 2, 1, O, O, O, O},
        {"steps of one byte pass", false, false, false, 1, 1, 3, 2, 6, 5, 2, 1, O, O, O, O},
        {"left INT_MAX, w 1", false, false, false, 8, 8, 1, 2, 6, 5, 2, INT_MAX, Z, Z, Z, Z},
        {"value null", false, false, true, 8, 8, 3, 2, 6, 5, 2, 1, O, O, N, N},
        {"value null, bad size", false, false, true, 8, 8, 3, 2, 2, 5, 2, 1, Z, Z, Z, N},
        {"value null, bad step", false, false, true, 8, 0, 3, 2, 6, 5, 2, 1, S, S, S, N},
    };
    // Buffers large enough for every valid row: the destination 6 x 5 pixels of up to 16 bytes,
    // region at (1, 2) for the in-place forms; steps are scaled to the pixel size.
    for (const Set& s : all_sets()) {
        const int P = s.es * s.ch;
        for (const Bad& b : rows)
            for (Form f : {Form::R, Form::IR, Form::RL, Form::IRL}) {
                const Call& c = call_of(s, f);
                if (!c) continue;
                const bool ip = f == Form::IR || f == Form::IRL;
                // Only the constant's pointer forms (C3, C4, AC4) can be given a null value.
                const bool layout_has_value = s.kind == K::Const && s.ch > 1;
                const StatusCode want = layout_has_value ? (ip ? b.const_ip : b.const_oop) : (ip ? b.in_place : b.out_of_place);
                std::vector<unsigned char> srcbuf(64 * 16, 7), dstbuf(64 * 16 * 8, 9);
                const auto keep = dstbuf;
                const unsigned char value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
                const s64 step_unit = 16 * P;  // a step of "8" in the table means a covering step
                auto scale = [&](s64 st) { return st == 8 ? step_unit : st; };
                Args a{b.src_null ? nullptr : srcbuf.data(), scale(b.ss), b.w, b.h,
                       b.dst_null ? nullptr : dstbuf.data() + (ip ? 2 * step_unit + P : 0), scale(b.ds),
                       b.W, b.H, b.t, b.l, (b.value_null && layout_has_value) ? nullptr : value};
                const StatusCode got = c(a);
                EXPECT_EQ(got, want) << s.name << form_name(f) << ": " << b.what;
                if (want != StatusOk) {
                    EXPECT_TRUE(dstbuf == keep) << s.name << form_name(f) << ": " << b.what << " wrote";
                }
            }
    }
}

TEST(BorderBuilders, StatusOrder64BitSizes) {
    std::vector<zot8u> src(64, 1), dst(64 * 64, 2);
    const zot8u v3[3] = {1, 2, 3};
    // Sums that would wrap in 64 bits are still refused.
    EXPECT_EQ(zotiCopyReplicateBorder_8u_C1R_L(src.data(), 8, {1, 1}, dst.data(), 64, {8, 8}, 0, LLONG_MAX), StatusBadSize);
    EXPECT_EQ(zotiCopyMirrorBorder_8u_C1R_L(src.data(), 8, {1, 1}, dst.data(), 64, {8, 8}, LLONG_MAX, 0), StatusBadSize);
    EXPECT_EQ(zotiCopyWrapBorder_32s_C1IR_L((zot32s*)dst.data(), 64, {1, 1}, {LLONG_MAX, 1}, 0, LLONG_MAX), StatusBadSize);
    EXPECT_EQ(zotiCopyConstBorder_8u_C3R_L(src.data(), 8, {1, 1}, dst.data(), 64, {8, 8}, -1, 0, v3), StatusBadSize);
    EXPECT_EQ(zotiCopyConstBorder_8u_C3IR_L(dst.data() + 64, 64, {1, 1}, {8, 8}, 0, -1, v3), StatusBadSize);
    // Widths beyond 32 bits are not cut down: 2^32 + 1 is not 1.
    EXPECT_EQ(zotiCopyReplicateBorder_8u_C1R_L(src.data(), 8, {(1LL << 32) + 1, 1}, dst.data(), 64, {1, 1}, 0, 0), StatusBadSize);
    EXPECT_EQ(zotiCopyMirrorBorder_8u_C1IR_L(dst.data(), 64, {1, (1LL << 32) + 1}, {1, 1}, 0, 0), StatusBadSize);
}

// Equal pointers: replicate and mirror continue as the in-place form before any test (the source
// step is not looked at); wrap makes all its tests first.
TEST(BorderBuilders, EqualPointersContinueInPlace) {
    auto rng = zt::seeded_rng("border equal pointers");
    for (const Set& s : all_sets()) {
        if (s.kind == K::Const) continue;
        const int P = s.es * s.ch;
        for (Form f : {Form::R, Form::RL}) {
            Raw img(5, 4, P);
            fill_bytes(img, rng);
            const auto before = img.bytes();
            std::vector<unsigned char> srcb(size_t(3 * 2 * P));
            for (int y = 0; y < 2; ++y) std::memcpy(&srcb[size_t(y * 3 * P)], img.at(1, 1 + y), size_t(3 * P));
            void* p = img.at(1, 1);
            Args a{p, 0, 3, 2, p, img.img.step(), 5, 4, 1, 1, nullptr};
            const StatusCode st = call_of(s, f)(a);
            if (s.kind == K::Wrap) {
                EXPECT_EQ(st, StatusBadStep) << s.name << form_name(f);
                EXPECT_TRUE(img.bytes() == before);
                a.ss = 1;
                ASSERT_EQ(call_of(s, f)(a), StatusOk) << s.name << form_name(f);
            } else {
                ASSERT_EQ(st, StatusOk) << s.name << form_name(f);
            }
            const auto want = reference(s.kind, Geo{3, 2, 5, 4, 1, 1}, s.es, s.ch, s.ac4, srcb, before, nullptr);
            EXPECT_TRUE(img.bytes() == want) << s.name << form_name(f);
            EXPECT_TRUE(img.img.guards_intact());
            // Two null pointers reach the in-place test.
            Args n{nullptr, 0, 3, 2, nullptr, 8, 5, 4, 1, 1, nullptr};
            EXPECT_EQ(call_of(s, f)(n), StatusNullPointer);
        }
    }
}

// Bit patterns pass unchanged: a NaN with a payload and a negative zero as the constant, the
// 16u and 16s forms give the same bytes.
TEST(BorderBuilders, ValuesAreBitPatterns) {
    const zot32f nan_payload = [] {
        std::uint32_t u = 0x7FA12345u;  // signalling NaN with a payload
        zot32f f;
        std::memcpy(&f, &u, 4);
        return f;
    }();
    zt::Image<zot32f> src(2, 1), dst(5, 1);
    src.at(0, 0) = -0.0f;
    src.at(1, 0) = nan_payload;
    ASSERT_EQ(zotiCopyConstBorder_32f_C1R(src.ptr(), src.step(), {2, 1}, dst.ptr(), dst.step(), {5, 1}, 0, 1, nan_payload), StatusOk);
    const std::uint32_t want[5] = {0x7FA12345u, 0x80000000u, 0x7FA12345u, 0x7FA12345u, 0x7FA12345u};
    for (int x = 0; x < 5; ++x) {
        std::uint32_t u;
        std::memcpy(&u, &dst.at(x, 0), 4);
        EXPECT_EQ(u, want[x]) << x;
    }
    zt::Image<zot16u> su(2, 2), du(6, 3);
    zt::Image<zot16s> ds(6, 3);
    su.fill(0xFFFF);
    ASSERT_EQ(zotiCopyConstBorder_16u_C1R(su.ptr(), su.step(), {2, 2}, du.ptr(), du.step(), {6, 3}, 1, 2, 65535), StatusOk);
    ASSERT_EQ(zotiCopyConstBorder_16s_C1R((const zot16s*)su.ptr(), su.step(), {2, 2}, ds.ptr(), ds.step(), {6, 3}, 1, 2, -1), StatusOk);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(du.row(y), ds.row(y), 12), 0);
}

// AC4 and C3 values are three elements: the constant's pointer may end right before an
// inaccessible page.
TEST(BorderBuilders, ThreeElementValuesReadThreeElements) {
    zt::Image<zot32f> value(3, 1);
    value.at(0, 0) = 1.f;
    value.at(1, 0) = 2.f;
    value.at(2, 0) = 3.f;
    zt::Image<zot32f> src(1, 1, 4), dst(2, 1, 4);
    src.fill(9.f);
    dst.fill(-1.f);
    ASSERT_EQ(zotiCopyConstBorder_32f_AC4R(src.ptr(), src.step(), {1, 1}, dst.ptr(), dst.step(), {2, 1}, 0, 1, value.ptr()), StatusOk);
    const zot32f want[8] = {1, 2, 3, -1, 9, 9, 9, -1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dst.row(0)[i], want[i]) << i;
    zt::Image<zot8u> v8(3, 1), s8(1, 1, 4), d8(1, 2, 4);
    v8.fill(5);
    ASSERT_EQ(zotiCopyConstBorder_8u_AC4IR_L(d8.row(1), d8.step(), {1, 1}, {1, 2}, 1, 0, v8.ptr()), StatusOk);
    EXPECT_EQ(d8.row(0)[2], 5);
    EXPECT_EQ(d8.row(0)[3], 0);
    // C3 in every form: three elements read, a fourth would fault.
    zt::Image<zot16s> v16(3, 1), s16(1, 1, 3), d16(2, 1, 3), i16(1, 2, 3);
    v16.at(0, 0) = -1;
    v16.at(1, 0) = 2;
    v16.at(2, 0) = -3;
    s16.fill(7);
    const zot16s want16[6] = {-1, 2, -3, 7, 7, 7};
    ASSERT_EQ(zotiCopyConstBorder_16s_C3R(s16.ptr(), s16.step(), {1, 1}, d16.ptr(), d16.step(), {2, 1}, 0, 1, v16.ptr()), StatusOk);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d16.row(0)[i], want16[i]) << i;
    d16.fill(0);
    ASSERT_EQ(zotiCopyConstBorder_16u_C3R_L(reinterpret_cast<const zot16u*>(s16.ptr()), s16.step(), {1, 1},
                                            reinterpret_cast<zot16u*>(d16.ptr()), d16.step(), {2, 1}, 0, 1,
                                            reinterpret_cast<const zot16u*>(v16.ptr())), StatusOk);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d16.row(0)[i], want16[i]) << i;
    i16.fill(7);
    ASSERT_EQ(zotiCopyConstBorder_16s_C3IR_L(i16.row(1), i16.step(), {1, 1}, {1, 2}, 1, 0, v16.ptr()), StatusOk);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i16.row(0)[i], want16[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i16.row(1)[i], 7) << i;
}

// Row offsets beyond 2^31 bytes: sparse mappings, only a few pages touched.
TEST(BorderBuilders, RowOffsetsInPointerWidth) {
    const size_t map = size_t(9) << 30;
    void* m = mmap(nullptr, map, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) GTEST_SKIP() << "no address space";
    auto* base = static_cast<unsigned char*>(m);
    // 32-bit forms: step 2^30, three rows above the source: the top row is 3 * 2^30 bytes above.
    {
        const int step = 1 << 30;
        unsigned char* p = base + size_t(3) * step + 1;  // region at row 3, column 1
        p[0] = 7;
        p[1] = 8;
        ASSERT_EQ(zotiCopyReplicateBorder_8u_C1IR(p, step, {2, 1}, {4, 5}, 3, 1), StatusOk);
        for (int y = 0; y < 5; ++y) {
            const unsigned char* r = base + size_t(y) * step;
            EXPECT_EQ(r[0], 7);
            EXPECT_EQ(r[1], 7);
            EXPECT_EQ(r[2], 8);
            EXPECT_EQ(r[3], 8);
        }
        ASSERT_EQ(zotiCopyMirrorBorder_8u_C1IR(p, step, {2, 1}, {4, 5}, 3, 1), StatusOk);
        for (int y = 0; y < 5; ++y) EXPECT_EQ(base[size_t(y) * step], 8);
    }
    // 64-bit forms: a step above 2^32.
    {
        const zot64s step = (zot64s(1) << 32) + 64;
        std::vector<zot32f> src = {1.5f, 2.5f};
        zot32f* d = reinterpret_cast<zot32f*>(base);
        ASSERT_EQ(zotiCopyWrapBorder_32f_C1R_L(src.data(), 8, {2, 1}, d, step, {5, 2}, 1, 1), StatusOk);
        for (int y = 0; y < 2; ++y) {
            const zot32f* r = reinterpret_cast<const zot32f*>(base + size_t(y) * size_t(step));
            EXPECT_EQ(r[0], 2.5f);
            EXPECT_EQ(r[1], 1.5f);
            EXPECT_EQ(r[4], 2.5f);
        }
        const zot32f v[4] = {9, 8, 7, 6}, px[4] = {1, 2, 3, 4};
        zot32f* d1 = reinterpret_cast<zot32f*>(base + size_t(step));
        d[3] = 42.f;
        d1[3] = 43.f;
        ASSERT_EQ(zotiCopyConstBorder_32f_AC4R_L(px, 16, {1, 1}, d, step, {1, 2}, 1, 0, v), StatusOk);
        EXPECT_EQ(d[0], 9.f);
        EXPECT_EQ(d[2], 7.f);
        EXPECT_EQ(d[3], 42.f);  // alpha untouched
        EXPECT_EQ(d1[0], 1.f);
        EXPECT_EQ(d1[2], 3.f);
        EXPECT_EQ(d1[3], 43.f);
    }
    munmap(m, map);
}

}  // namespace
