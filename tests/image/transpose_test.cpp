// Transpose: every type and layout against an index-mapping reference, out of place (also through
// negative steps), in place on square regions, the equal-pointer forms, the order of the checks and
// the streaming tiling of large aligned images under both answers of the cache query.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

template <class T>
using Oop = StatusCode (*)(const T*, int, T*, int, ImageSize);
template <class T>
using Ip = StatusCode (*)(T*, int, ImageSize);

template <class T>
struct Form {
    const char* name;
    int ch;
    Oop<T> oop;
    Ip<T> ip;
};

#define FORMS(t)                                                 \
    {{"C1", 1, zotiTranspose_##t##_C1R, zotiTranspose_##t##_C1IR}, \
     {"C3", 3, zotiTranspose_##t##_C3R, zotiTranspose_##t##_C3IR}, \
     {"C4", 4, zotiTranspose_##t##_C4R, zotiTranspose_##t##_C4IR}}

const std::vector<Form<zot8u>> k8u = FORMS(8u);
const std::vector<Form<zot16u>> k16u = FORMS(16u);
const std::vector<Form<zot16s>> k16s = FORMS(16s);
const std::vector<Form<zot32s>> k32s = FORMS(32s);
const std::vector<Form<zot32f>> k32f = FORMS(32f);

// dst (h wide, w high) from src (w wide, h high): dst(x, y) = src(y, x).
template <class T>
std::vector<T> reference(const std::vector<T>& src, int w, int h, int ch) {
    std::vector<T> out(src.size());
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            for (int c = 0; c < ch; ++c)
                out[(std::size_t(y) * h + x) * ch + c] = src[(std::size_t(x) * w + y) * ch + c];
    return out;
}

using zt::fill_bits;
using zt::same_bits;

const int kSizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 70};

// Sizes around the edges of the whole register tiles (16, 32 and 64 source rows or columns) and
// of the bands of source columns walked side by side (32, 64 and 128).
const int kEdgeSizes[] = {1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 96, 127, 128, 129, 130};

// One out-of-place case: pad is the bytes after each row (odd pads give steps that are no multiple
// of the pixel size).
template <class T, class Rng>
void one_case(const Form<T>& f, int w, int h, int pad, Rng& rng) {
    SCOPED_TRACE(testing::Message() << f.name << " " << w << "x" << h);
    zt::Layout ls, ld;
    ls.misalign = (w % 4) * int(sizeof(T));
    ld.misalign = (h % 3) * int(sizeof(T));
    ls.right_pad = ld.right_pad = pad;
    zt::Image<T> src(w, h, f.ch, ls), dst(h, w, f.ch, ld);
    fill_bits(src, rng);
    const auto sp = src.pixels();
    const auto want = reference(sp, w, h, f.ch);
    ASSERT_EQ(StatusOk, f.oop(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}));
    ASSERT_TRUE(same_bits(dst.pixels(), want));
    ASSERT_TRUE(dst.guards_intact());
    ASSERT_TRUE(same_bits(src.pixels(), sp));
    // Through negative steps: the source read bottom-up, the destination written
    // bottom-up, is the transpose of the image turned upside down.
    if (w % 7 == 1 || h % 7 == 1) {
        zt::Image<T> d2(h, w, f.ch);
        ASSERT_EQ(StatusOk, f.oop(src.row(h - 1), -src.step(), d2.row(w - 1), -d2.step(), {w, h}));
        std::vector<T> flipped(sp.size());
        const std::size_t rl = std::size_t(w) * f.ch;
        for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * rl], &sp[(h - 1 - y) * rl], rl * sizeof(T));
        auto r = reference(flipped, w, h, f.ch);
        std::vector<T> got = d2.pixels(), back(got.size());
        const std::size_t dl = std::size_t(h) * f.ch;
        for (int y = 0; y < w; ++y) std::memcpy(&back[y * dl], &got[(w - 1 - y) * dl], dl * sizeof(T));
        ASSERT_TRUE(same_bits(back, r));
        ASSERT_TRUE(d2.guards_intact());
    }
}

template <class T, std::size_t N = sizeof(kSizes) / sizeof(kSizes[0])>
void differential(const std::vector<Form<T>>& forms, const char* what, const int (&sizes)[N] = kSizes,
                  int pad = zt::Layout{}.right_pad) {
    auto rng = zt::seeded_rng(what);
    for (const auto& f : forms)
        for (int w : sizes)
            for (int h : sizes) {
                SCOPED_TRACE(what);
                one_case(f, w, h, pad, rng);
                if (testing::Test::HasFatalFailure()) return;
            }
}

TEST(Transpose, OutOfPlaceMatchesTheReference) {
    differential(k8u, "8u");
    differential(k16u, "16u");
    differential(k16s, "16s");
    differential(k32s, "32s");
    differential(k32f, "32f");
}

// Whole tiles, the whole 64-byte stores of the three-element tiles (every row but the last row
// of tiles) and the band edges, with the padding after each row guarded: a store past a piece
// that no later tile overwrites shows in the guards.
TEST(Transpose, TileAndBandEdges) {
    differential(k8u, "8u edges", kEdgeSizes, 7);
    differential(k16u, "16u edges", kEdgeSizes, 5);
    differential(k32f, "32f edges", kEdgeSizes, 12);
}

// Six-byte pixels (16-bit three-channel) take tiles of 8 source rows and 16 columns in bands of 64
// columns (128 for destination rows longer than 4 KB): heights either side of one and three tile rows (the rows whose destination stores stop
// at their own 48 bytes), widths either side of the tile and the band, odd steps (3 bytes of
// padding: no multiple of the pixel size nor of 2) and misaligned rows. The portable build's tiles
// are 4 rows by 8 columns in bands of 32 and store 8 bytes into the piece of the tile below when at
// least two rows follow them: heights 9 and 10 put one and two rows after the last whole tile row.
TEST(Transpose, SixBytePixelTileEdges) {
    const int ws[] = {1, 15, 16, 17, 31, 63, 64, 65, 79, 80, 81, 129};
    const int hs[] = {7, 8, 9, 10, 11, 23, 24, 25, 26};
    auto rng = zt::seeded_rng("six-byte tiles");
    for (int w : ws)
        for (int h : hs) {
            one_case(k16u[1], w, h, 3, rng);
            one_case(k16s[1], h, w, 3, rng);
            if (HasFatalFailure()) return;
        }
    // Destination rows longer than 4 KB (more than 682 pixels) take bands of 128 columns.
    const int wide[] = {63, 65, 127, 128, 129, 130};
    for (int w : wide)
        for (int h : {682, 683, 689}) {
            one_case(k16u[1], w, h, 3, rng);
            if (HasFatalFailure()) return;
        }
}

// Three-byte pixels in images up to 256 rows high (at least 34 columns wide) take tiles of 16
// rows by 16 columns whose source loads reach 4 bytes before and after the tile, except at the
// edges of the 64-column bands and where fewer than two columns follow the tile (there the tile
// reads its own first and last 32 bytes only). Widths put a tile's end on a band edge, one or two
// columns before the row's end, a last band of 18 to 22 columns (the row's last byte abutting the
// inaccessible page on the last row when the height is a whole number of tiles);
// heights either side of one and two tile rows (whose stores stop at their own 48 bytes) and of
// 256 rows; odd padding and misaligned rows.
// The portable build's tiles are 8 rows high and store 8 bytes into the piece of the tile below
// when at least three rows follow them: heights 9, 10, 18 and 26 put one or two rows after the
// last whole tile row (its pieces stored exactly), 11 and 19 three (the 8 bytes land in the 9 of
// the rows below).
TEST(Transpose, ThreeBytePixelWindowTiles) {
    const int ws[] = {33, 34, 35, 48, 49, 50, 63, 64, 65, 66, 80, 81, 82, 85, 86, 97, 113, 127, 128, 129, 145, 149, 150, 193};
    const int hs[] = {9, 10, 11, 16, 17, 18, 19, 26, 31, 32, 33, 48, 64, 255, 256, 257};
    auto rng = zt::seeded_rng("three-byte windows");
    for (int w : ws)
        for (int h : hs) {
            one_case(k8u[1], w, h, 3, rng);
            if (HasFatalFailure()) return;
        }
}

// Four-byte pixels whose destination rows are longer than 4 KB take bands of their own: heights
// on either side of 1024 pixels, widths around the bands' edges (16, 32 and 64 columns).
TEST(Transpose, TallFourBytePixels) {
    const int ws[] = {1, 17, 32, 63, 64, 65, 97};
    const int hs[] = {1023, 1024, 1025, 1040};
    auto rng = zt::seeded_rng("tall");
    for (int w : ws)
        for (int h : hs) {
            one_case(k32f[0], w, h, 12, rng);  // 32f C1
            one_case(k8u[2], w, h, 7, rng);    // 8u C4
            if (HasFatalFailure()) return;
        }
}

// The layout whose rows are step bytes apart for rows of row_bytes bytes; abut: no guard before
// each row, so that rows as long as the step abut.
zt::Layout stepped(int step, int row_bytes, int misalign, bool abut = false) {
    zt::Layout l;
    if (abut) l.left_guard = 0;
    l.misalign = misalign;
    l.right_pad = step - l.left_guard - misalign - row_bytes;
    return l;
}

// One case with given source and destination steps; the destination is also written bottom-up
// (its first row at the top of the image's last row, the step negated), which puts source column
// x into the destination's row w - 1 - x. abut: rows without a guard before them (see stepped),
// the destination's rows not misaligned.
template <class T, class Rng>
void stepped_case(const Form<T>& f, int w, int h, int ss, int ds, Rng& rng, bool abut = false) {
    SCOPED_TRACE(testing::Message() << f.name << " " << w << "x" << h << " steps " << ss << " " << ds);
    const int P = f.ch * int(sizeof(T));
    zt::Image<T> src(w, h, f.ch, stepped(ss, w * P, 0, abut)),
        dst(h, w, f.ch, stepped(ds, h * P, abut ? 0 : (w % 3) * int(sizeof(T)), abut));
    ASSERT_EQ(ss, src.step());
    ASSERT_EQ(ds, dst.step());
    fill_bits(src, rng);
    const auto sp = src.pixels();
    const auto want = reference(sp, w, h, f.ch);
    ASSERT_EQ(StatusOk, f.oop(src.ptr(), ss, dst.ptr(), ds, {w, h}));
    ASSERT_TRUE(same_bits(dst.pixels(), want));
    ASSERT_TRUE(dst.guards_intact());
    ASSERT_TRUE(same_bits(src.pixels(), sp));
    zt::Image<T> up(h, w, f.ch, stepped(ds, h * P, 0, abut));
    ASSERT_EQ(StatusOk, f.oop(src.ptr(), ss, up.row(w - 1), -ds, {w, h}));
    std::vector<T> got = up.pixels(), back(got.size());
    const std::size_t dl = std::size_t(h) * f.ch;
    for (int y = 0; y < w; ++y) std::memcpy(&back[y * dl], &got[(w - 1 - y) * dl], dl * sizeof(T));
    ASSERT_TRUE(same_bits(back, want));
    ASSERT_TRUE(up.guards_intact());
}

// Steps that are multiples of 1, 2 and 4 KiB put every destination row into one of a few cache
// sets; the three-element transposes then go through staging blocks of 16 source columns and 256,
// 128 or 64 rows (3-, 6- and 12-byte pixels; at 1 KiB the 3- and 6-byte pixels only; 12-byte
// pixels at 4 KiB in the AVX-512 build through blocks of 32 columns, walked a row of tiles at a
// time), copied out row by row. Where the source steps are whole KiB as well, the portable build transposes blocks of
// whole lines of each row (128 bytes for 1- and 2-byte pixels, 256 for 4-byte, 192 for 3-byte
// pixels, 192 bytes of 128 rows for 6-byte pixels) through tight blocks; the AVX-512 build the
// same (3-byte pixels in blocks of 192 bytes of 64 rows, each transposed from its tight copy
// straight into the destination; 6-byte pixels in blocks of 384 bytes of 64 rows, or of 192 bytes
// of 128 rows read in place, a row of tiles at a time, where the destination rows are whole 4 KiB
// apart: widths of 32 and 64 pixels fill one and two such blocks, 33 and 65 start one more; 4-byte
// pixels there in blocks of 256 bytes of 128 rows, copied in and transposed 64 rows at a time).
// The blocks of 1-byte
// pixels in the AVX-512 build (64 bytes) and of 2-byte pixels in both builds are 256 source rows
// tall. Sizes on either side of those blocks and of the tiles inside them, source steps of both
// kinds, against the index-mapping reference.
template <class T>
void stepped_forms(const Form<T>& f, const char* what) {
    auto rng = zt::seeded_rng(what);
    const int ws[] = {1, 2, 15, 16, 17, 32, 33, 47, 64, 65, 127, 128, 129};
    const int hs[] = {1, 16, 17, 63, 64, 65, 127, 128, 129, 255, 256, 257};
    const int P = f.ch * int(sizeof(T));
    for (int w : ws)
        for (int h : hs)
            for (int k : {1024, 2048, 4096}) {
                const int need = h * P + 64, ds = (need + k - 1) / k * k;
                const int ss_tight = (w * P + 32 + 15) / 16 * 16, ss_page = (w * P + 32 + 4095) / 4096 * 4096;
                stepped_case(f, w, h, ss_tight, ds, rng);
                stepped_case(f, w, h, ss_page, ds + 64, rng);  // a line past the multiple: not staged
                stepped_case(f, w, h, ss_page, ds, rng);
                if (testing::Test::HasFatalFailure()) return;
            }
}

// Regions of more than one block each way, rows a whole 4 or 2 KiB apart on both sides: 3-byte
// pixels at 300 (four whole blocks of 64 and a partial one of 44, tiled as the whole ones; 129: a
// block of a single row or column); 1- and
// 2-byte pixels 300 high (a block of 256 source rows and a partial one of 44) and 300 wide (four
// or more blocks of 64 columns and a partial one); 6-byte pixels in the portable build's blocks of
// 128 rows of 32 columns; 8-byte pixels in blocks of 64 rows of 32 columns; 4-byte pixels in the
// AVX-512 build's blocks of 128 rows taken 64 at a time where the destination steps are 4 KiB (300
// high: two whole blocks and one of 44 rows, 64 of the first block's rows and 44 of the last's in
// its first copy; 129 high: a block of a single row), the square blocks of 64 rows at 2 KiB.
template <class T>
void block_edges(const Form<T>& f, const char* what) {
    auto rng = zt::seeded_rng(what);
    const int P = f.ch * int(sizeof(T));
    for (auto [w, h] : {std::pair{300, 300}, {300, 129}, {129, 300}, {300, 64}, {300, 257}, {65, 256}})
        for (int k : {2048, 4096}) {
            stepped_case(f, w, h, (w * P + 4095) / 4096 * 4096, (h * P + 64 + k - 1) / k * k, rng);
            if (testing::Test::HasFatalFailure()) return;
        }
}

TEST(Transpose, DestinationStepsOfWholeKibibytes) {
    stepped_forms(k8u[1], "8u C3 steps");
    block_edges(k8u[1], "8u C3 two blocks");
    block_edges(k8u[0], "8u C1 two blocks");
    block_edges(k16u[0], "16u C1 two blocks");
    block_edges(k32f[0], "32f C1 two blocks");
    stepped_forms(k16u[1], "16u C3 steps");
    block_edges(k16u[1], "16u C3 two blocks");
    stepped_forms(k16s[1], "16s C3 steps");
    stepped_forms(k32s[1], "32s C3 steps");
    stepped_forms(k32f[1], "32f C3 steps");
    stepped_forms(k8u[0], "8u C1 steps");
    stepped_forms(k8u[2], "8u C4 steps");
    stepped_forms(k16u[0], "16u C1 steps");
    stepped_forms(k32f[0], "32f C1 steps");
    stepped_forms(k32f[2], "32f C4 steps");
    // Eight-byte pixels: the half-line tiles of 8 rows by 16 columns where the destination rows
    // fall into four sets or more (1 KiB), the lane tiles where they fall into one or two (4 and
    // 2 KiB; see EightBytePixelsInFewCacheSets); in the AVX-512 build, where the source rows are
    // whole 4 KiB apart as well, tight blocks of 64 source rows of 32 pixels.
    stepped_forms(k16u[2], "16u C4 steps");
    block_edges(k16u[2], "16u C4 two blocks");
}

// Eight-byte pixels whose destination rows fall into one or two first-level cache sets (whole 4 or
// 2 KiB apart) and whose source rows do not (so that no tight blocks are taken) go through the lane
// tiles of 8 x 8 pixels in bands of two tiles, walked two rows of tiles down at a time: widths and
// heights on either side of a tile (8), of a band and of two rows of tiles (16) and of two bands
// (32), each pixel against the index-mapping reference and the row padding guarded. Then the tight
// rows of 256 pixels, 2048 bytes apart on both sides, abutting (no guard between the rows; a store
// past a row lands in the next row, which the reference checks), whole and cut by the last band
// and the last two rows of tiles.
template <class T>
void few_sets(const Form<T>& f, const char* what) {
    auto rng = zt::seeded_rng(what);
    const int sizes[] = {1, 7, 8, 9, 15, 16, 17, 24, 25, 31, 33, 40};
    for (int w : sizes)
        for (int h : sizes)
            for (int ds : {2048, 4096}) {
                stepped_case(f, w, h, w * 8 + 40, ds, rng);
                if (testing::Test::HasFatalFailure()) return;
            }
    for (auto [w, h] : {std::pair{256, 256}, {250, 256}, {256, 250}, {249, 247}, {9, 256}, {256, 9}}) {
        stepped_case(f, w, h, 2048, 2048, rng, true);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(Transpose, EightBytePixelsInFewCacheSets) {
    few_sets(k16u[2], "16u C4 in few sets");
}

template <class T>
void square(const std::vector<Form<T>>& forms, const char* what) {
    auto rng = zt::seeded_rng(what);
    std::vector<int> ns;
    for (int n = 1; n <= 70; ++n) ns.push_back(n);
    ns.push_back(129);
    for (const auto& f : forms)
        for (int n : ns) {
            SCOPED_TRACE(testing::Message() << what << " " << f.name << " N = " << n);
            zt::Image<T> img(n, n, f.ch);
            fill_bits(img, rng);
            const auto sp = img.pixels();
            const auto want = reference(sp, n, n, f.ch);
            ASSERT_EQ(StatusOk, f.ip(img.ptr(), img.step(), {n, n}));
            ASSERT_TRUE(same_bits(img.pixels(), want));
            ASSERT_TRUE(img.guards_intact());
            // The out-of-place form with one pointer and one step is the in-place form.
            img.set_pixels(sp);
            ASSERT_EQ(StatusOk, f.oop(img.ptr(), img.step(), img.ptr(), img.step(), {n, n}));
            ASSERT_TRUE(same_bits(img.pixels(), want));
        }
}

TEST(Transpose, InPlaceSquares) {
    square(k8u, "8u");
    square(k16u, "16u");
    square(k16s, "16s");
    square(k32s, "32s");
    square(k32f, "32f");
}

TEST(Transpose, EightBitFourChannelIsTheThirtyTwoBitOneChannelTranspose) {
    auto rng = zt::seeded_rng("8u C4 as 32s");
    zt::Image<zot8u> src(23, 41, 4), a(41, 23, 4), b(41, 23, 4);
    fill_bits(src, rng);
    ASSERT_EQ(StatusOk, zotiTranspose_8u_C4R(src.ptr(), src.step(), a.ptr(), a.step(), {23, 41}));
    ASSERT_EQ(StatusOk, zotiTranspose_32s_C1R(reinterpret_cast<const zot32s*>(src.ptr()), src.step(),
                                              reinterpret_cast<zot32s*>(b.ptr()), b.step(), {23, 41}));
    EXPECT_TRUE(same_bits(a.pixels(), b.pixels()));
}

TEST(Transpose, StatusOrder) {
    std::vector<zot8u> buf(4096, 0x5A);
    zot8u* s = buf.data();
    zot8u* d = buf.data() + 2048;
    const auto before = buf;
    struct Row {
        const char* what;
        int ch;
        const zot8u* src;
        int ss;
        zot8u* dst;
        int ds;
        ImageSize roi;
        StatusCode want;
    } rows[] = {
        {"null src", 1, nullptr, 64, d, 64, {4, 4}, StatusNullPointer},
        {"null dst", 3, s, 64, nullptr, 64, {4, 4}, StatusNullPointer},
        {"both null, one channel", 1, nullptr, 64, nullptr, 32, {4, 4}, StatusNullPointer},
        {"both null, three channels", 3, nullptr, 64, nullptr, 64, {4, 4}, StatusNullPointer},
        {"null before size", 4, nullptr, 64, d, 64, {0, 0}, StatusNullPointer},
        {"width 0", 1, s, 64, d, 64, {0, 4}, StatusBadSize},
        {"height -3", 3, s, 64, d, 64, {4, -3}, StatusBadSize},
        {"same pointer, not square", 1, s, 64, s, 64, {4, 5}, StatusBadSize},
        {"same pointer, other step", 1, s, 64, s, 32, {4, 4}, StatusBadStep},
        {"same pointer, other step, C3", 3, s, 64, s, 128, {4, 4}, StatusBadStep},
        {"same pointer, other step, C4", 4, s, 64, s, 128, {4, 4}, StatusBadStep},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        StatusCode st = r.ch == 1   ? zotiTranspose_8u_C1R(r.src, r.ss, r.dst, r.ds, r.roi)
                        : r.ch == 3 ? zotiTranspose_8u_C3R(r.src, r.ss, r.dst, r.ds, r.roi)
                                    : zotiTranspose_16u_C4R(reinterpret_cast<const zot16u*>(r.src), r.ss,
                                                            reinterpret_cast<zot16u*>(r.dst), r.ds, r.roi);
        EXPECT_EQ(r.want, st);
        ASSERT_EQ(before, buf);
    }
    EXPECT_EQ(StatusNullPointer, zotiTranspose_32f_C3IR(nullptr, 64, {0, 0}));
    EXPECT_EQ(StatusBadSize, zotiTranspose_32f_C3IR(reinterpret_cast<zot32f*>(d), 64, {4, 3}));
    EXPECT_EQ(StatusBadSize, zotiTranspose_8u_C1IR(d, 64, {0, 0}));
    ASSERT_EQ(before, buf);
}

// A 64-byte aligned buffer of rows x step bytes.
struct Aligned {
    unsigned char* p;
    explicit Aligned(std::size_t n) : p(static_cast<unsigned char*>(std::aligned_alloc(64, (n + 63) / 64 * 64))) {}
    ~Aligned() { std::free(p); }
};

// dpad: the destination step is h * P + dpad bytes (-1: the next multiple of 64, plus 64) and
// its rows start doff bytes into the buffer, so that rows may lie off the 64-byte lines.
template <class T>
void streaming_case(Oop<T> fn, int ch, int w, int h, int dpad = -1, int doff = 0) {
    SCOPED_TRACE(testing::Message() << "channels " << ch << " " << w << "x" << h << " pad " << dpad << " offset " << doff);
    auto rng = zt::seeded_rng("transpose streaming");
    const int P = ch * int(sizeof(T));
    const int ss = (w * P + 63) / 64 * 64 + 64, ds = dpad < 0 ? (h * P + 63) / 64 * 64 + 64 : h * P + dpad;
    Aligned src(std::size_t(ss) * h);
    for (std::size_t i = 0; i < std::size_t(ss) * h; ++i) src.p[i] = rng();
    std::vector<T> sp(std::size_t(w) * h * ch);
    for (int y = 0; y < h; ++y) std::memcpy(&sp[std::size_t(y) * w * ch], src.p + std::size_t(y) * ss, std::size_t(w) * P);
    const auto want = reference(sp, w, h, ch);
    for (auto force : {std::pair<int, int>{0, 1}, {0, INT_MAX}, {-1, 0}}) {
        zotcoreForceCacheSize(force.first, force.second);
        const std::size_t n = std::size_t(ds) * w + std::size_t(doff) + 64;
        Aligned buf(n);
        std::memset(buf.p, 0xA5, n);
        unsigned char* dp = buf.p + doff;
        ASSERT_EQ(StatusOk, fn(reinterpret_cast<const T*>(src.p), ss, reinterpret_cast<T*>(dp), ds, {w, h}));
        for (int b = 0; b < doff; ++b) ASSERT_EQ(0xA5, buf.p[b]);
        for (std::size_t b = std::size_t(ds) * w + doff; b < n; ++b) ASSERT_EQ(0xA5, buf.p[b]);
        std::vector<T> got(want.size());
        for (int y = 0; y < w; ++y) {
            std::memcpy(&got[std::size_t(y) * h * ch], dp + std::size_t(y) * ds, std::size_t(h) * P);
            for (int b = h * P; b < ds; ++b) ASSERT_EQ(0xA5, dp[std::size_t(y) * ds + b]);
        }
        EXPECT_TRUE(same_bits(got, want)) << "forced " << force.first << " " << force.second;
    }
    zotcoreResetForcing();
}

TEST(Transpose, StreamingTilesGiveTheBlockWalkResult) {
    streaming_case<zot16u>(zotiTranspose_16u_C4R, 4, 392, 8);
    streaming_case<zot16u>(zotiTranspose_16u_C4R, 4, 392, 72);
    streaming_case<zot32s>(zotiTranspose_32s_C3R, 3, 260, 80);
    streaming_case<zot32f>(zotiTranspose_32f_C3R, 3, 264, 16);
    streaming_case<zot32s>(zotiTranspose_32s_C4R, 4, 320, 128);
    streaming_case<zot32s>(zotiTranspose_32s_C4R, 4, 260, 68);
    streaming_case<zot32s>(zotiTranspose_32s_C3R, 3, 260, 20);  // height not a multiple of 16
}

// Sources of 1 MiB or more take the walk with prefetches or, in the AVX-512 build while the bytes
// read and written fit in half the largest cache, the walk without them: a cache of one byte and a
// failed query take the first, one of INT_MAX bytes the second, and each gives the reference's
// bytes (2-, 3- and 4-byte pixels, sources of 1.03 to 1.07 MiB).
TEST(Transpose, LargeSourcesGiveTheSameBytesWithAndWithoutPrefetches) {
    streaming_case<zot16u>(zotiTranspose_16u_C1R, 1, 1030, 520);
    streaming_case<zot8u>(zotiTranspose_8u_C3R, 3, 610, 580);
    streaming_case<zot8u>(zotiTranspose_8u_C4R, 4, 520, 516);
}

// Twelve-byte pixels whose destination rows lie off the 64-byte lines (steps 32 bytes past a
// multiple of 64, as tight rows of an even height not a multiple of 16 give, odd pads, starts off
// a line): every destination line is written once, from the first line boundary of its tile's
// piece to the first after it, with pixels of the next tile's rows; widths and heights around
// the 64-pixel tiles and the four-column groups.
TEST(Transpose, StreamedTwelveBytePixelsOffTheLines) {
    const struct { int w, h, dpad, doff; } cases[] = {
        {264, 1080 / 8, 0, 0},  // tight rows: 1620 bytes, 20 past a line
        {260, 72, 32, 0},       {261, 65, 32, 16}, {263, 130, 4, 4},  {300, 63, 52, 60},
        {264, 1, 0, 0},         {257, 129, 8, 32}, {262, 17, 12, 12},
    };
    for (const auto& c : cases) {
        streaming_case<zot32f>(zotiTranspose_32f_C3R, 3, c.w, c.h, c.dpad, c.doff);
        streaming_case<zot32s>(zotiTranspose_32s_C3R, 3, c.w, c.h, c.dpad, c.doff);
    }
}

}  // namespace
