// Nearest resize: every destination pixel is the source pixel under its centre, a centre on the
// boundary of two source pixels taking the lower one, stated exactly in integers:
// x_src = ceil((2x + 1) srcW / (2 dstW)) - 1. Checked bit for bit (32f bit patterns included) over
// a table of scales, every type and channel count, whole images and tilings into tiles of varied
// sizes (each at the source offset the query reports), padded and misaligned rows, both forms;
// the checks of the entries in their order, nothing written on failure, the clipping warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/resize_tests.h"
#include "support/bits.h"
#include "support/image.h"
#include "zotip.h"

namespace {

// Each case runs the same loop: size and build a spec, ask it where a tile starts in the source,
// ask for the work buffer, resize the tile, then compare the finished plane with nearest_src. The
// tables behind Fns are indexed by channel count, f for the int form and fl for the _L form.
// ChecksInOrder leaves pixel values aside and pins the status codes of the 16u entry, including
// which one wins when two arguments are bad.
template <class T>
using Fns = zt::Entries<zt::PlainEntry<T>>;
ZT_RESIZE_FNS(Nearest, ZT_RESIZE_NO_INIT)

int64_t nearest_src(int64_t i, int64_t src, int64_t dst) {
    // Adding 2 * dst - 1 before the division turns it into a ceiling. For 4 to 2, i = 0 gives (4 +
    // 3) / 4 - 1 = 0: the centre falls exactly between pixels 0 and 1 and the lower is taken. The
    // last i gives at most src - 1, so no clamp is needed.
    return ((2 * i + 1) * src + 2 * dst - 1) / (2 * dst) - 1;
}

// Owns the bytes that p points into, so it must outlive every call using p, and a copy would still
// point into the original's memory.
struct Spec {
    std::vector<unsigned char> mem;
    ResizeSpec* p;
    Spec(int sw, int sh, int dw, int dh, bool wide) {
        long long size = 0, init = 0;
        EXPECT_EQ(zotiResizeGetSize_L({sw, sh}, {dw, dh}, 1, 1, 0, &size, &init), 0);
        // The three extra bytes let p start at an odd distance into the allocation, so the library
        // is handed a spec with no useful alignment.
        mem.resize(size_t(size) + 3);
        p = reinterpret_cast<ResizeSpec*>(mem.data() + 3);
        if (wide) EXPECT_EQ(zotiResizeNearestInit_L({sw, sh}, {dw, dh}, 1, p), 0);
        else EXPECT_EQ(zotiResizeNearestInit_8u({sw, sh}, {dw, dh}, p), 0);
    }
};

// One spec serves every element type and channel count: even the 16u and 32f runs initialise it
// through the 8u entry.
template <class T>
void run_type() {
    auto rng = zt::seeded_rng("resize nearest");
    const Fns<T> f = fns<T>();
    // Columns are source width, source height, destination width, destination height.
    const int dims[][4] = {{4, 4, 2, 2},    {2, 3, 4, 6},   {3, 2, 2, 3},   {7, 5, 7, 5},
                           {1, 1, 5, 3},    {37, 19, 16, 40}, {70, 70, 50, 50}, {5, 9, 33, 1},
                           {300, 2, 17, 2}, {13, 11, 129, 7},
                           // rows of several thousand bytes, set up in spans of columns, with
                           // repeated source rows: 3:2 (a block's bytes lie close) and 18:5
                           // (they do not)
                           {1000, 3, 700, 7}, {900, 2, 250, 5}};
    for (const auto& d : dims) {
        const int sw = d[0], sh = d[1], dw = d[2], dh = d[3];
        for (int n : {1, 3, 4}) {
            for (int mode = 0; mode < 3; ++mode) {  // whole, tiled, tiled through _L
                const bool wide = mode == 2;
                Spec spec(sw, sh, dw, dh, wide);
                zt::Image<T> src(sw, sh, n, zt::misaligned(mode == 1 ? 3 : 0));
                zt::Image<T> dst(dw, dh, n, zt::misaligned(mode == 2 ? 1 : 0));
                // Random bits may form NaNs in 32f, which is why the comparison below uses memcmp:
                // a correctly copied NaN would fail ==.
                zt::fill_bits(src, rng);
                std::vector<int> xs = mode ? zt::pieces(dw, rng) : std::vector<int>{dw};
                std::vector<int> ys = mode ? zt::pieces(dh, rng) : std::vector<int>{dh};
                int y0 = 0;
                for (int th : ys) {
                    int x0 = 0;
                    for (int tw : xs) {
                        ImagePoint so{-1, -1};
                        // The query of the form not under test is also called, with a null spec,
                        // and must answer -8. In mode 2 the offset then comes from the _L query.
                        ASSERT_EQ(zotiResizeGetSrcOffset_8u(wide ? nullptr : spec.p, {x0, y0},
                                                            &so),
                                  wide ? -8 : 0);
                        if (wide) {
                            ImagePointL sl{};
                            ASSERT_EQ(zotiResizeGetSrcOffset_L(spec.p, {x0, y0}, &sl), 0);
                            so = {int(sl.x), int(sl.y)};
                        }
                        long long bs = 0;
                        ASSERT_EQ(zotiResizeGetBufferSize_L(wide ? spec.p : nullptr, {tw, th},
                                                            unsigned(n), &bs),
                                  wide ? 0 : -8);
                        if (!wide) {
                            int b32 = 0;
                            ASSERT_EQ(zotiResizeGetBufferSize_8u(spec.p, {tw, th}, unsigned(n),
                                                                 &b32),
                                      0);
                            bs = b32;
                        }
                        // The extra byte lets the work buffer start at an odd address and keeps
                        // data() + 1 a valid pointer even when the reported size is 0.
                        std::vector<zot8u> buf(size_t(bs) + 1);
                        // The source pointer is moved to the tile's own first source pixel, while
                        // {x0, y0} still tells the entry where the tile lies in the destination.
                        // The offset is not compared directly; a wrong one shows up as wrong
                        // pixels.
                        const T* s = &src.at(so.x, so.y);
                        T* o = &dst.at(x0, y0);
                        const StatusCode st =
                            wide ? f.fl[n](s, src.step(), o, dst.step(), {x0, y0}, {tw, th},
                                           spec.p, buf.data() + 1)
                                 : f.f[n](s, src.step(), o, dst.step(), {x0, y0}, {tw, th},
                                          spec.p, buf.data() + 1);
                        ASSERT_EQ(st, 0);
                        x0 += tw;
                    }
                    y0 += th;
                }
                // Compared only after the last tile, so a tile that spoils its neighbour is caught
                // too.
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        for (int c = 0; c < n; ++c) {
                            const T want = src.at(int(nearest_src(x, sw, dw)),
                                                  int(nearest_src(y, sh, dh)), c);
                            ASSERT_EQ(std::memcmp(&dst.at(x, y, c), &want, sizeof(T)), 0)
                                << sw << "x" << sh << " -> " << dw << "x" << dh << " n " << n
                                << " mode " << mode << " at " << x << "," << y << "," << c;
                        }
                ASSERT_TRUE(dst.guards_intact());
            }
        }
    }
}

TEST(ResizeNearest, AgainstRule8u) { run_type<zot8u>(); }
TEST(ResizeNearest, AgainstRule16u) { run_type<zot16u>(); }
TEST(ResizeNearest, AgainstRule16s) { run_type<zot16s>(); }
TEST(ResizeNearest, AgainstRule32fBits) { run_type<zot32f>(); }

// Checks in order: one fault per row, two faults in a row to prove which comes first; nothing
// written on failure.
TEST(ResizeNearest, ChecksInOrder) {
    Spec spec(200, 160, 100, 80, false), wideSpec(200, 160, 100, 80, true);
    // The linear spec has the same sizes as the nearest ones, so the method is the only thing
    // wrong with it.
    std::vector<unsigned char> lin(8192);
    ResizeSpec* linSpec = reinterpret_cast<ResizeSpec*>(lin.data());
    ASSERT_EQ(zotiResizeLinearInit_16u({200, 160}, {100, 80}, linSpec), 0);
    zt::Image<zot16u> src(200, 160), dst(100, 80);
    std::vector<zot8u> buf(1 << 16);
    struct Row {
        const char* what;
        bool nullSrc;
        int step, x, y, w, h;
        int which;  // 0 nearest spec, 1 _L spec, 2 linear spec
        int status;
    };
    const int st = src.step();
    // The paired faults show null before empty, empty before spec form, form before negative size,
    // and offset before method; -17 thus arises at two separate stages. A zero width wins over a
    // negative height (0 x -5 gives 1). The warning 48 depends on the size alone: 120 exceeds the
    // width 100, but 20 columns at x = 90 are cut to 10 and still return 0.
    const Row rows[] = {
        {"null source", true, st, 0, 0, 4, 4, 0, -8},
        {"empty before null", true, st, 0, 0, 0, -5, 0, -8},
        {"empty", false, st, 0, 0, 0, -5, 0, 1},
        {"empty before spec", false, st, 0, 0, 0, 5, 1, 1},
        {"spec form", false, st, 0, 0, 4, 4, 1, -17},
        {"negative width", false, st, 0, 0, -1, 5, 0, -6},
        {"spec before size", false, st, 0, 0, -1, 5, 1, -17},
        {"odd step", false, st + 1, 0, 0, 4, 4, 0, -14},
        {"offset x at width", false, st, 100, 0, 4, 4, 0, -11},
        {"offset y negative", false, st, 0, -1, 4, 4, 0, -11},
        {"offset before method", false, st, 0, 80, 4, 4, 2, -11},
        {"method", false, st, 0, 0, 4, 4, 2, -17},
        {"clipped by size", false, st, 0, 0, 120, 10, 0, 48},
        {"clipped by offset only", false, st, 90, 0, 20, 10, 0, 0},
        {"clipped both ways", false, st, 50, 70, 101, 5, 0, 48},
        {"negative step", false, -st, 0, 0, 4, 4, 0, 0},
        {"odd negative step", false, -st - 1, 0, 0, 4, 4, 0, -14},
    };
    for (const Row& r : rows) {
        // Refilled for each row, since rows that succeed write pixels the next check would mistake
        // for damage.
        dst.fill(0x1234);
        const ResizeSpec* p = r.which == 0 ? spec.p : r.which == 1 ? wideSpec.p : linSpec;
        // A negative step walks upwards, so the pointer has to start at the last of the 160 source
        // rows.
        const zot16u* s = r.nullSrc ? nullptr : (r.step < 0 ? src.row(159) : src.ptr());
        // The clamp and modulo keep the destination pointer inside the image even when the offset
        // under test is not: x = 100 and y = -1 both become 0.
        const StatusCode got = zotiResizeNearest_16u_C1R(s, r.step, &dst.at(std::max(r.x, 0) % 100,
                                                                             std::max(r.y, 0) % 80),
                                                         dst.step(), {r.x, r.y}, {r.w, r.h}, p,
                                                         buf.data());
        EXPECT_EQ(got, r.status) << r.what;
        EXPECT_TRUE(dst.guards_intact()) << r.what;
        if (got < 0 || got == 1)
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) ASSERT_EQ(dst.at(x, y), 0x1234) << r.what;
    }
    // The _L form: the tableType test of the element type, 64-bit sizes and offsets.
    zot64s lst = src.step();
    // Cut to 32 bits this width would be 0 and return 1 for empty, so 48 proves it is handled in
    // full.
    EXPECT_EQ(zotiResizeNearest_16u_C1R_L(src.ptr(), lst, dst.ptr(), dst.step(), {0, 0},
                                          {1ll << 32, 1}, wideSpec.p, buf.data()),
              48);
    // Cut to 32 bits this offset would be 1, a valid column, and the call would succeed.
    EXPECT_EQ(zotiResizeNearest_16u_C1R_L(src.ptr(), lst, dst.ptr(), dst.step(), {(1ll << 32) + 1, 0},
                                          {1, 1}, wideSpec.p, buf.data()),
              -11);
    EXPECT_EQ(zotiResizeNearest_16u_C1R_L(src.ptr(), lst, dst.ptr(), dst.step(), {0, 0}, {1, 1},
                                          spec.p, buf.data()),
              -17);
    // A step of 6 is even but not a multiple of the four-byte element, so the 16u rule would have
    // let it through.
    EXPECT_EQ(zotiResizeNearest_32f_C1R(reinterpret_cast<const zot32f*>(src.ptr()), 6,
                                        reinterpret_cast<zot32f*>(dst.ptr()), 8, {0, 0}, {1, 1},
                                        spec.p, buf.data()),
              -14);
    // With one-byte elements odd steps are accepted.
    EXPECT_EQ(zotiResizeNearest_8u_C1R(reinterpret_cast<const zot8u*>(src.ptr()), 7,
                                       reinterpret_cast<zot8u*>(dst.ptr()), 9, {0, 0}, {1, 1},
                                       spec.p, buf.data()),
              0);
}

}  // namespace
