// Adding and subtracting a constant, every exported form: every 8u element and constant pair at
// the scale factors that bound each class, 16-bit limits at every factor between the classes,
// every layout, in place and with 64-bit sizes over widths that cover whole and partial vector
// steps, padded, misaligned, contiguous and upward rows; alpha kept bit for bit; the argument
// checks in their order. The reference scales the exact sum or difference in int64 (ties to even)
// and saturates it; floats are one sum in double rounded to float, which for two floats is the
// correctly rounded single-precision sum.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;

// --- References --------------------------------------------------------------------------------

// v * 2^-sf rounded to nearest with ties to even, saturated to [lo, hi]; |v| < 2^20.
i64 ref_scaled(i64 v, int sf, i64 lo, i64 hi) {
    i64 q;
    if (sf >= 40) {
        q = 0;
    } else if (sf > 0) {
        const i64 d = i64(1) << sf;
        q = v / d;
        i64 r = v % d;
        if (r < 0) {
            r += d;
            --q;
        }
        if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    } else if (sf <= -40) {
        q = v > 0 ? hi : v < 0 ? lo : 0;
    } else {
        q = v * (i64(1) << -sf);
    }
    return q < lo ? lo : q > hi ? hi : q;
}

template <class T>
T ref_int(bool sub, T s, T c, int sf) {
    const i64 v = sub ? i64(s) - i64(c) : i64(s) + i64(c);
    return T(ref_scaled(v, sf, i64(std::numeric_limits<T>::min()), i64(std::numeric_limits<T>::max())));
}
inline float ref_f32(bool sub, float s, float c) {
    return float(sub ? double(s) - double(c) : double(s) + double(c));
}

template <class T>
bool same(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a) && std::isnan(b)) return true;
        std::uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        return x == y;
    } else {
        return a == b;
    }
}

// --- Every form, behind one signature per placement ------------------------------------------------

template <class T>
struct Form {
    std::string name;
    int ch;  // elements per pixel (AC4: 4)
    bool ac4, sub;
    std::function<StatusCode(const T*, int, const T*, T*, int, ImageSize, int)> r;
    std::function<StatusCode(const T*, T*, int, ImageSize, int)> ir;
    std::function<StatusCode(const T*, zot64s, const T*, T*, zot64s, ImageSizeL, int)> rl;
    std::function<StatusCode(const T*, T*, zot64s, ImageSizeL, int)> irl;
};

#define SF_Sfs , sf
#define SF_
#define FORM(op, t, L, S, ch, ac4, V)                                                                          \
    Form<zot##t>{#op "_" #t "_" #L, ch, ac4, std::string(#op) == "SubC",                                      \
                 [](const zot##t* s, int ss, const zot##t* c, zot##t* d, int ds, ImageSize r, int sf) {         \
                     (void)sf;                                                                                  \
                     return zoti##op##_##t##_##L##R##S(s, ss, V, d, ds, r SF_##S);                              \
                 },                                                                                             \
                 [](const zot##t* c, zot##t* d, int ds, ImageSize r, int sf) {                                  \
                     (void)sf;                                                                                  \
                     return zoti##op##_##t##_##L##IR##S(V, d, ds, r SF_##S);                                    \
                 },                                                                                             \
                 [](const zot##t* s, zot64s ss, const zot##t* c, zot##t* d, zot64s ds, ImageSizeL r, int sf) {  \
                     (void)sf;                                                                                  \
                     return zoti##op##_##t##_##L##R##S##_L(s, ss, V, d, ds, r SF_##S);                          \
                 },                                                                                             \
                 [](const zot##t* c, zot##t* d, zot64s ds, ImageSizeL r, int sf) {                              \
                     (void)sf;                                                                                  \
                     return zoti##op##_##t##_##L##IR##S##_L(V, d, ds, r SF_##S);                                \
                 }}
#define LAYOUTS(op, t, S) \
    FORM(op, t, C1, S, 1, false, c[0]), FORM(op, t, C3, S, 3, false, c), FORM(op, t, C4, S, 4, false, c), FORM(op, t, AC4, S, 4, true, c)

template <class T>
std::vector<Form<T>> forms();
template <>
std::vector<Form<zot8u>> forms() { return {LAYOUTS(AddC, 8u, Sfs), LAYOUTS(SubC, 8u, Sfs)}; }
template <>
std::vector<Form<zot16u>> forms() { return {LAYOUTS(AddC, 16u, Sfs), LAYOUTS(SubC, 16u, Sfs)}; }
template <>
std::vector<Form<zot16s>> forms() { return {LAYOUTS(AddC, 16s, Sfs), LAYOUTS(SubC, 16s, Sfs)}; }
template <>
std::vector<Form<zot32f>> forms() { return {LAYOUTS(AddC, 32f, ), LAYOUTS(SubC, 32f, )}; }

// The scale factors that bound every class of every integer type (zero fill, rounding, plain,
// left shift, saturation by sign) and the extremes; 32f takes none.
template <class T>
std::vector<int> factors() {
    if constexpr (std::is_floating_point_v<T>) return {0};
    else return {INT_MIN, -1000, -17, -16, -15, -14, -9, -8, -7, -2, -1, 0, 1, 2, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 1000, INT_MAX};
}

// --- Every 8u pair -----------------------------------------------------------------------------

// Each constant over a row holding every source byte, one-channel forms out of place and in place,
// at every factor of the table.
TEST(AddSubC, Every8uPairAtEveryClassLimit) {
    zt::Image<zot8u> src(256, 1), dst(256, 1), io(256, 1);
    for (int b = 0; b < 256; ++b) src.at(b, 0) = zot8u(b);
    for (bool sub : {false, true})
        for (int sf : factors<zot8u>())
            for (int c = 0; c < 256; ++c) {
                const zot8u k = zot8u(c);
                const ImageSize r{256, 1};
                io.set_pixels(src.pixels());
                const StatusCode a = sub ? zotiSubC_8u_C1RSfs(src.ptr(), src.step(), k, dst.ptr(), dst.step(), r, sf)
                                         : zotiAddC_8u_C1RSfs(src.ptr(), src.step(), k, dst.ptr(), dst.step(), r, sf);
                const StatusCode b = sub ? zotiSubC_8u_C1IRSfs(k, io.ptr(), io.step(), r, sf)
                                         : zotiAddC_8u_C1IRSfs(k, io.ptr(), io.step(), r, sf);
                ASSERT_EQ(a, StatusOk);
                ASSERT_EQ(b, StatusOk);
                for (int s = 0; s < 256; ++s) {
                    const zot8u want = ref_int<zot8u>(sub, zot8u(s), k, sf);
                    ASSERT_EQ(dst.at(s, 0), want) << (sub ? "sub " : "add ") << s << " c " << c << " sf " << sf;
                    ASSERT_EQ(io.at(s, 0), want) << "in place " << (sub ? "sub " : "add ") << s << " c " << c << " sf " << sf;
                }
            }
}

// --- 16-bit limits -------------------------------------------------------------------------------

// Every pair of values around the limits, ties and powers of two, at every factor from -20 to 20.
template <class T>
void check_limits16() {
    std::vector<i64> edges = {0, 1, 2, 3, 5, 6, 7, 16383, 16384, 16385, 32766, 32767};
    if (std::is_signed_v<T>) {
        for (i64 v : {-1, -2, -3, -5, -6, -16384, -16385, -32767, -32768}) edges.push_back(v);
    } else {
        for (i64 v : {32768, 32769, 49152, 65534, 65535}) edges.push_back(v);
    }
    const int n = int(edges.size());
    zt::Image<T> src(n, 1), dst(n, 1);
    for (int i = 0; i < n; ++i) src.at(i, 0) = T(edges[std::size_t(i)]);
    for (bool sub : {false, true})
        for (int sf = -20; sf <= 20; ++sf)
            for (i64 c : edges) {
                const T k = T(c);
                const StatusCode st = sub ? (std::is_signed_v<T> ? zotiSubC_16s_C1RSfs((const zot16s*)src.ptr(), src.step(), zot16s(k), (zot16s*)dst.ptr(), dst.step(), {n, 1}, sf)
                                                                 : zotiSubC_16u_C1RSfs((const zot16u*)src.ptr(), src.step(), zot16u(k), (zot16u*)dst.ptr(), dst.step(), {n, 1}, sf))
                                          : (std::is_signed_v<T> ? zotiAddC_16s_C1RSfs((const zot16s*)src.ptr(), src.step(), zot16s(k), (zot16s*)dst.ptr(), dst.step(), {n, 1}, sf)
                                                                 : zotiAddC_16u_C1RSfs((const zot16u*)src.ptr(), src.step(), zot16u(k), (zot16u*)dst.ptr(), dst.step(), {n, 1}, sf));
                ASSERT_EQ(st, StatusOk);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(i64(dst.at(i, 0)), i64(ref_int<T>(sub, src.at(i, 0), k, sf)))
                        << (sub ? "sub " : "add ") << i64(src.at(i, 0)) << " c " << c << " sf " << sf;
            }
}

TEST(AddSubC, Limits16sAtEveryFactor) { check_limits16<zot16s>(); }
TEST(AddSubC, Limits16uAtEveryFactor) { check_limits16<zot16u>(); }

// --- Every form over shapes and row layouts ------------------------------------------------------

struct Shape {
    int w, h;
};

// Row layouts: padded rows, a misaligned first row, contiguous rows (which the engine may fold), and
// padded rows walked upward from the last one with a negative step.
using zt::RowLayout;
using zt::View;
using zt::view;
std::vector<RowLayout> row_layouts() { return zt::row_layouts(true); }

template <class T>
void plant_alpha(zt::Image<T>& im, std::mt19937_64& rng) {
    if constexpr (std::is_floating_point_v<T>) {
        // Negative zero and a signalling NaN, which an arithmetic pass over alpha would change.
        const std::uint32_t pats[3] = {0x80000000u, 0x7F800001u, 0xFFBFFFFFu};
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (rng() % 2) std::memcpy(&im.at(x, y, 3), &pats[rng() % 3], 4);
    } else {
        (void)im;
        (void)rng;
    }
}

// Every element against the reference; alpha of AC4 bit for bit as before.
template <class T>
void expect_result(const Form<T>& f, const std::vector<T>& src, const std::vector<T>& before, const std::vector<T>& got,
                   const T* c, int sf, const char* how, Shape sh) {
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int e = int(i % std::size_t(f.ch));
        T want;
        if (f.ac4 && e == 3) want = before[i];
        else if constexpr (std::is_floating_point_v<T>) want = ref_f32(f.sub, src[i], c[e]);
        else want = ref_int<T>(f.sub, src[i], c[e], sf);
        ASSERT_TRUE(same(got[i], want)) << f.name << " " << how << " w " << sh.w << " h " << sh.h << " sf " << sf
                                        << " element " << i << ": " << double(got[i]) << " want " << double(want);
    }
}

template <class T>
void sweep_forms() {
    auto rng = zt::seeded_rng("addsubc forms");
    const std::vector<Shape> shapes = {{1, 1}, {2, 3}, {5, 2}, {11, 1}, {16, 2}, {17, 3}, {21, 1},
                                       {22, 2}, {33, 2}, {64, 1}, {65, 2}, {100, 3}};
    for (const Form<T>& f : forms<T>())
        for (const RowLayout& rl : row_layouts())
            for (Shape sh : shapes) {
                zt::Image<T> s(sh.w, sh.h, f.ch, rl.lay), d(sh.w, sh.h, f.ch, rl.lay), io(sh.w, sh.h, f.ch, rl.lay),
                    dl(sh.w, sh.h, f.ch, rl.lay), iol(sh.w, sh.h, f.ch, rl.lay);
                for (int sf : factors<T>()) {
                    T c[4];
                    for (T& k : c) k = zt::random_value<T>(rng);
                    s.fill_random(rng);
                    d.fill_random(rng);
                    io.set_pixels(s.pixels());
                    if (f.ac4) {
                        plant_alpha(d, rng);
                        plant_alpha(io, rng);
                    }
                    dl.set_pixels(d.pixels());
                    iol.set_pixels(io.pixels());
                    const auto sv = s.pixels(), dv = d.pixels(), iov = io.pixels();
                    const ImageSize r{sh.w, sh.h};
                    const ImageSizeL rL{sh.w, sh.h};
                    const View<T> vs = view(s, rl.upward), vd = view(d, rl.upward), vio = view(io, rl.upward),
                                  vdl = view(dl, rl.upward), viol = view(iol, rl.upward);
                    ASSERT_EQ(f.r(vs.p, vs.step, c, vd.p, vd.step, r, sf), StatusOk) << f.name;
                    ASSERT_EQ(f.ir(c, vio.p, vio.step, r, sf), StatusOk) << f.name;
                    ASSERT_EQ(f.rl(vs.p, vs.step, c, vdl.p, vdl.step, rL, sf), StatusOk) << f.name;
                    ASSERT_EQ(f.irl(c, viol.p, viol.step, rL, sf), StatusOk) << f.name;
                    expect_result(f, sv, dv, d.pixels(), c, sf, "R", sh);
                    expect_result(f, sv, iov, io.pixels(), c, sf, "IR", sh);
                    expect_result(f, sv, dv, dl.pixels(), c, sf, "R_L", sh);
                    expect_result(f, sv, iov, iol.pixels(), c, sf, "IR_L", sh);
                    ASSERT_TRUE(d.guards_intact() && io.guards_intact() && dl.guards_intact() && iol.guards_intact())
                        << f.name << " w " << sh.w << " h " << sh.h << " sf " << sf;
                    ASSERT_EQ(s.pixels(), sv) << f.name << ": the source changed";
                }
            }
}

TEST(AddSubC, EveryForm8u) { sweep_forms<zot8u>(); }
TEST(AddSubC, EveryForm16u) { sweep_forms<zot16u>(); }
TEST(AddSubC, EveryForm16s) { sweep_forms<zot16s>(); }
TEST(AddSubC, EveryForm32f) { sweep_forms<zot32f>(); }

// --- Floating point: signed zeros and non-finite values --------------------------------------------

TEST(AddSubC, FloatZerosAndNonFinite) {
    const float inf = INFINITY, nan = NAN;
    const float px[] = {0.0f, -0.0f, 1.0f, inf, -inf, nan, 1e-45f, -3.5f};
    const float cs[] = {0.0f, -0.0f, 1.0f, inf, -inf, nan, 3.4e38f};
    const int n = int(sizeof px / sizeof px[0]);
    zt::Image<zot32f> s(n, 1), d(n, 1);
    for (int i = 0; i < n; ++i) s.at(i, 0) = px[i];
    for (bool sub : {false, true})
        for (float c : cs) {
            ASSERT_EQ(sub ? zotiSubC_32f_C1R(s.ptr(), s.step(), c, d.ptr(), d.step(), {n, 1})
                          : zotiAddC_32f_C1R(s.ptr(), s.step(), c, d.ptr(), d.step(), {n, 1}),
                      StatusOk);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(same(d.at(i, 0), ref_f32(sub, px[i], c))) << (sub ? "sub " : "add ") << px[i] << " c " << c;
        }
}

// --- One-channel integer forms with a zero constant at factor 0 write nothing in place -------------

// The image lies in a read-only page: any store faults.
TEST(AddSubC, InPlaceZeroConstantWritesNothing) {
    const long page = sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, std::size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    std::memset(m, 7, std::size_t(page));
    ASSERT_EQ(mprotect(m, std::size_t(page), PROT_READ), 0);
    const ImageSize r{64, 4};
    EXPECT_EQ(zotiAddC_8u_C1IRSfs(0, static_cast<zot8u*>(m), 64, r, 0), StatusOk);
    EXPECT_EQ(zotiSubC_8u_C1IRSfs(0, static_cast<zot8u*>(m), 64, r, 0), StatusOk);
    EXPECT_EQ(zotiAddC_16u_C1IRSfs(0, static_cast<zot16u*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiSubC_16u_C1IRSfs(0, static_cast<zot16u*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiAddC_16s_C1IRSfs(0, static_cast<zot16s*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiSubC_16s_C1IRSfs(0, static_cast<zot16s*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiAddC_8u_C1IRSfs_L(0, static_cast<zot8u*>(m), 64, ImageSizeL{64, 4}, 0), StatusOk);
    munmap(m, std::size_t(page));
}

// --- Argument checks ------------------------------------------------------------------------------

// Pointers first (a null one is reported even with an empty region), then the size; no scale
// factor and no step is refused; a row beyond 31 bits is refused before any pixel; the forms with
// 64-bit sizes answer as their 32-bit forms, whatever their steps.
template <class T>
void check_statuses() {
    for (const Form<T>& f : forms<T>()) {
        zt::Image<T> a(4, 2, f.ch), b(4, 2, f.ch);
        const T c[4] = {};
        T* p = a.ptr();
        const int st = a.step();
        SCOPED_TRACE(f.name);
        for (ImageSize r : {ImageSize{4, 2}, ImageSize{0, 2}, ImageSize{4, 0}, ImageSize{-1, -1}}) {
            EXPECT_EQ(f.r(nullptr, st, c, p, st, r, 0), StatusNullPointer);
            EXPECT_EQ(f.r(p, st, c, nullptr, st, r, 0), StatusNullPointer);
            EXPECT_EQ(f.ir(c, nullptr, st, r, 0), StatusNullPointer);
            const ImageSizeL rl{r.width, r.height};
            EXPECT_EQ(f.rl(nullptr, st, c, p, st, rl, 0), StatusNullPointer);
            EXPECT_EQ(f.irl(c, nullptr, zot64s(1) << 40, rl, 0), StatusNullPointer);
            // A one-channel constant is passed by value: only the images can be null.
            if (f.ch > 1) {
                EXPECT_EQ(f.r(p, st, nullptr, b.ptr(), st, r, 0), StatusNullPointer);
                EXPECT_EQ(f.ir(nullptr, p, st, r, 0), StatusNullPointer);
                EXPECT_EQ(f.rl(p, zot64s(1) << 40, nullptr, b.ptr(), st, rl, 0), StatusNullPointer);
            }
        }
        for (ImageSize r : {ImageSize{0, 2}, ImageSize{4, 0}, ImageSize{-5, 1}, ImageSize{1, INT_MIN}}) {
            EXPECT_EQ(f.r(p, st, c, b.ptr(), st, r, 0), StatusBadSize);
            EXPECT_EQ(f.ir(c, p, st, r, 0), StatusBadSize);
            const ImageSizeL rl{r.width, r.height};
            for (zot64s big : {zot64s(st), zot64s(1) << 40, -(zot64s(1) << 40)}) {
                EXPECT_EQ(f.rl(p, big, c, b.ptr(), st, rl, 0), StatusBadSize) << big;
                EXPECT_EQ(f.irl(c, p, big, rl, 0), StatusBadSize) << big;
            }
        }
        // Rows of 2^31 bytes or more: refused, nothing touched (the images are far smaller).
        // (One-byte pixels cannot reach it with a 32-bit width, nor overflow 63 bits.)
        const zot64s px = zot64s(f.ch) * zot64s(sizeof(T));
        if (px > 1) {
            const int wide = int(((zot64s(1) << 31) + px - 1) / px);
            EXPECT_EQ(f.r(p, st, c, b.ptr(), st, ImageSize{wide, 1}, 0), StatusSizeOverflow);
            EXPECT_EQ(f.ir(c, p, st, ImageSize{wide, 1}, 0), StatusSizeOverflow);
            EXPECT_EQ(f.rl(p, st, c, b.ptr(), st, ImageSizeL{zot64s(1) << 62, 1}, 0), StatusSizeOverflow);
        }
        // Every factor is accepted; a zero step repeats the first row.
        for (int sf : {INT_MIN, INT_MAX}) EXPECT_EQ(f.r(p, st, c, b.ptr(), st, ImageSize{4, 2}, sf), StatusOk);
        EXPECT_EQ(f.r(p, 0, c, b.ptr(), 0, ImageSize{4, 2}, 1), StatusOk);
        EXPECT_TRUE(a.guards_intact() && b.guards_intact());
    }
}

TEST(AddSubC, Statuses8u) { check_statuses<zot8u>(); }
TEST(AddSubC, Statuses16u) { check_statuses<zot16u>(); }
TEST(AddSubC, Statuses16s) { check_statuses<zot16s>(); }
TEST(AddSubC, Statuses32f) { check_statuses<zot32f>(); }

// A step beyond 31 bits sends the 64-bit form to one-row pieces; a one-row image gives the same
// result as the 32-bit form.
TEST(AddSubC, WideStepsRunOneRowPieces) {
    auto rng = zt::seeded_rng("addsubc wide");
    for (int w : {1, 37, 300}) {
        zt::Image<zot16s> s(w, 1, 3), d(w, 1, 3), e(w, 1, 3);
        s.fill_random(rng);
        const zot16s c[3] = {-7, 12000, 32767};
        for (int sf : {-3, 0, 1, 5}) {
            ASSERT_EQ(zotiSubC_16s_C3RSfs(s.ptr(), s.step(), c, d.ptr(), d.step(), {w, 1}, sf), StatusOk);
            ASSERT_EQ(zotiSubC_16s_C3RSfs_L(s.ptr(), zot64s(1) << 35, c, e.ptr(), -(zot64s(1) << 36), {w, 1}, sf), StatusOk);
            ASSERT_EQ(d.pixels(), e.pixels()) << w << " sf " << sf;
            const auto sv = s.pixels();
            for (std::size_t i = 0; i < sv.size(); ++i) ASSERT_EQ(e.pixels()[i], ref_int<zot16s>(true, sv[i], c[i % 3], sf));
        }
    }
}

}  // namespace
