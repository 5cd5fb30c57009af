// Mirror about the five axes: every type and layout against an index-mapping reference, in place
// and out of place, with guard bytes, misaligned rows, AC4 alpha untouched, the order of the
// checks, overlapping regions refused and both answers of the cache query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/orientation/orientation_kernels.h"
#include "support/bits.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

template <class T>
using Oop = StatusCode (*)(const T*, int, T*, int, ImageSize, MirrorAxis);
template <class T>
using Ip = StatusCode (*)(T*, int, ImageSize, MirrorAxis);

template <class T>
struct Form {
    const char* name;
    int ch;
    bool alpha;
    Oop<T> oop;
    Ip<T> ip;
};

#define FORMS(t)                                                                     \
    {{"C1", 1, false, zotiMirror_##t##_C1R, zotiMirror_##t##_C1IR},                  \
     {"C3", 3, false, zotiMirror_##t##_C3R, zotiMirror_##t##_C3IR},                  \
     {"C4", 4, false, zotiMirror_##t##_C4R, zotiMirror_##t##_C4IR},                  \
     {"AC4", 4, true, zotiMirror_##t##_AC4R, zotiMirror_##t##_AC4IR}}

const std::vector<Form<zot8u>> k8u = FORMS(8u);
const std::vector<Form<zot16u>> k16u = FORMS(16u);
const std::vector<Form<zot16s>> k16s = FORMS(16s);
const std::vector<Form<zot32s>> k32s = FORMS(32s);
const std::vector<Form<zot32f>> k32f = FORMS(32f);

// dst(x, y) from src by the axis; pixels as raw bytes. AC4 keeps the old destination alpha.
template <class T>
std::vector<T> reference(const std::vector<T>& src, const std::vector<T>& old_dst, int w, int h,
                         int ch, bool alpha, int axis) {
    std::vector<T> out = old_dst;
    const int dw = w, dh = h;  // for axes 3 and 4 the source is h wide and w high
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            int sx = x, sy = y;
            if (axis == 0) sy = h - 1 - y;
            if (axis == 1) sx = w - 1 - x;
            if (axis == 2) sx = w - 1 - x, sy = h - 1 - y;
            if (axis == 3) sx = y, sy = x;  // source is h wide
            if (axis == 4) sx = h - 1 - y, sy = w - 1 - x;
            const int sw = axis >= 3 ? h : w;
            for (int c = 0; c < ch; ++c) {
                if (alpha && c == 3) continue;
                out[(std::size_t(y) * dw + x) * ch + c] = src[(std::size_t(sy) * sw + sx) * ch + c];
            }
        }
    return out;
}

using zt::fill_bits;
using zt::same_bits;

template <class T>
void differential(const std::vector<Form<T>>& forms, const std::vector<int>& widths, const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const auto& f : forms)
        for (int axis = 0; axis <= 2; ++axis)
            for (int w : widths)
                for (int h : {1, 2, 3, 6}) {
                    SCOPED_TRACE(testing::Message() << what << " " << f.name << " axis " << axis << " " << w << "x" << h);
                    zt::Layout ls, ld;
                    ls.misalign = (w % 3) * int(sizeof(T));
                    ld.misalign = (w % 5 == 1) ? 1 * int(sizeof(T)) : 0;
                    zt::Image<T> src(w, h, f.ch, ls), dst(w, h, f.ch, ld);
                    fill_bits(src, rng);
                    fill_bits(dst, rng);
                    const auto sp = src.pixels(), old = dst.pixels();
                    const auto want = reference(sp, old, w, h, f.ch, f.alpha, axis);
                    ASSERT_EQ(StatusOk, f.oop(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, axis));
                    ASSERT_TRUE(same_bits(dst.pixels(), want));
                    ASSERT_TRUE(same_bits(src.pixels(), sp));
                    ASSERT_TRUE(dst.guards_intact());
                    // In place, and the out-of-place call with one pointer and one step.
                    const auto want_ip = reference(sp, sp, w, h, f.ch, f.alpha, axis);
                    ASSERT_EQ(StatusOk, f.ip(src.ptr(), src.step(), {w, h}, axis));
                    ASSERT_TRUE(same_bits(src.pixels(), want_ip));
                    ASSERT_TRUE(src.guards_intact());
                    src.set_pixels(sp);
                    ASSERT_EQ(StatusOk, f.oop(src.ptr(), src.step(), src.ptr(), src.step(), {w, h}, axis));
                    ASSERT_TRUE(same_bits(src.pixels(), want_ip));
                }
}

std::vector<int> all_widths() {
    std::vector<int> v;
    for (int w = 1; w <= 70; ++w) v.push_back(w);
    v.push_back(129);
    return v;
}

TEST(Mirror, AxesZeroToTwoMatchTheReference) {
    differential(k8u, all_widths(), "8u");
    differential(k16u, all_widths(), "16u");
    differential(k32s, all_widths(), "32s");
    // The 16s and 32f forms move the same bits (NaN payloads and -0.0 included).
    differential(k16s, {1, 7, 33, 64, 65}, "16s");
    differential(k32f, {1, 5, 16, 17, 40}, "32f");
}

// Destinations whose rows start on 32-byte boundaries, which the portable build moves by other
// loops: rows of 32 to 4095 bytes and of 4 KiB and more, one row, two and five, against the
// reference (each destination row from its own source row, none short or shifted).
template <class T>
void aligned_rows(const std::vector<Form<T>>& forms, const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const auto& f : forms)
        for (int bytes : {32, 96, 1000, 4064, 4096, 4800})
            for (int h : {1, 2, 5})
                for (int axis = 0; axis <= 2; ++axis) {
                    const int px = int(sizeof(T)) * f.ch, w = std::max(1, bytes / px), rowb = w * px;
                    SCOPED_TRACE(testing::Message() << what << " " << f.name << " axis " << axis << " " << w << "x" << h);
                    zt::Layout ld;
                    ld.tight_start = true;  // the first row on a page boundary
                    ld.tight_end = false;
                    ld.left_guard = 0;
                    ld.right_pad = (32 - rowb % 32) % 32 + 32;  // a step of whole 32-byte units
                    zt::Image<T> src(w, h, f.ch), dst(w, h, f.ch, ld);
                    ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(dst.ptr()) % 32);
                    ASSERT_EQ(0, dst.step() % 32);
                    fill_bits(src, rng);
                    fill_bits(dst, rng);
                    const auto want = reference(src.pixels(), dst.pixels(), w, h, f.ch, f.alpha, axis);
                    ASSERT_EQ(StatusOk, f.oop(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, axis));
                    ASSERT_TRUE(same_bits(dst.pixels(), want));
                    ASSERT_TRUE(dst.guards_intact());
                }
}

TEST(Mirror, DestinationRowsOnThirtyTwoByteBoundaries) {
    aligned_rows(k8u, "8u aligned");
    aligned_rows(k16u, "16u aligned");
    aligned_rows(k32f, "32f aligned");
}

template <class T>
void diagonal(Oop<T> fn, const char* what) {
    auto rng = zt::seeded_rng(what);
    for (int axis : {3, 4})
        for (int w : {1, 2, 3, 5, 15, 16, 17, 31, 33, 64, 65, 70})
            for (int h : {1, 2, 3, 8, 15, 16, 17, 40}) {
                SCOPED_TRACE(testing::Message() << what << " axis " << axis << " dst " << w << "x" << h);
                zt::Image<T> src(h, w), dst(w, h);  // the source is h wide and w high
                fill_bits(src, rng);
                fill_bits(dst, rng);
                const auto want = reference(src.pixels(), dst.pixels(), w, h, 1, false, axis);
                ASSERT_EQ(StatusOk, fn(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, axis));
                ASSERT_TRUE(same_bits(dst.pixels(), want));
                ASSERT_TRUE(dst.guards_intact());
            }
}

TEST(Mirror, DiagonalAxesOfTheOneChannelForms) {
    diagonal<zot8u>(zotiMirror_8u_C1R, "8u");
    diagonal<zot16u>(zotiMirror_16u_C1R, "16u");
    diagonal<zot16s>(zotiMirror_16s_C1R, "16s");
    diagonal<zot32s>(zotiMirror_32s_C1R, "32s");
    diagonal<zot32f>(zotiMirror_32f_C1R, "32f");
}

TEST(Mirror, AntiDiagonalOfATwoByThreeSource) {
    // Source 2 wide, 3 high: (a b) (c d) (e f); destination 3 x 2: (f d b) (e c a).
    const zot8u src[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    zot8u dst[6] = {};
    ASSERT_EQ(StatusOk, zotiMirror_8u_C1R(src, 2, dst, 3, {3, 2}, MirrorAboutAntiDiagonal));
    EXPECT_EQ(0, std::memcmp(dst, "fdbeca", 6));
}

TEST(Mirror, EightBitFourChannelIsTheThirtyTwoBitOneChannelMirror) {
    auto rng = zt::seeded_rng("8u C4 as 32s");
    zt::Image<zot8u> src(37, 5, 4), a(37, 5, 4), b(37, 5, 4);
    fill_bits(src, rng);
    for (int axis = 0; axis <= 2; ++axis) {
        ASSERT_EQ(StatusOk, zotiMirror_8u_C4R(src.ptr(), src.step(), a.ptr(), a.step(), {37, 5}, axis));
        ASSERT_EQ(StatusOk, zotiMirror_32s_C1R(reinterpret_cast<const zot32s*>(src.ptr()), src.step(),
                                               reinterpret_cast<zot32s*>(b.ptr()), b.step(), {37, 5}, axis));
        EXPECT_TRUE(same_bits(a.pixels(), b.pixels()));
    }
}

// Destination rows that meet (a step shorter than the row, 0 and negative among them; the source
// apart) keep, in each byte, the row written last. The rule: about axes 0 to 2 the source's rows
// go from the first down, source row y whole to destination row y (axis 1) or h - 1 - y (axes 0
// and 2); about the diagonals the destination's rows go from the first down, each whole. The
// expected buffer replays that order on a copy of the destination's bytes with the reference's
// index map (AC4 alpha never written); with a step of 0, for instance, the one row left about
// axis 0 is source row h - 1, about axis 1 source row h - 1 reversed.
template <class T>
void meeting_rows(const std::vector<Form<T>>& forms, const char* what) {
    auto rng = zt::seeded_rng(what);
    const std::int64_t e = sizeof(T);
    for (const auto& f : forms)
        for (int axis = 0; axis <= (f.ch == 1 ? 4 : 2); ++axis)
            for (int w : {3, 37, 100})
                for (int h : {2, 5}) {
                    const std::int64_t px = e * f.ch, rowb = w * px;
                    // (about the diagonals the source is h pixels wide and w rows high)
                    const std::int64_t sw = axis >= 3 ? h : w, sh = axis >= 3 ? w : h, sstep = sw * px + 8;
                    for (std::int64_t ds : {std::int64_t(0), e, px, rowb / 2 / e * e, rowb - e, -px, -(rowb / 2 / e * e)}) {
                        if (axis >= 3 && ds <= 0) continue;  // the diagonals take positive steps
                        SCOPED_TRACE(testing::Message() << what << " " << f.name << " axis " << axis << " " << w << "x" << h
                                                        << " dst step " << ds);
                        std::vector<unsigned char> src(std::size_t(sstep * sh)), buf(std::size_t(2 * rowb * h + 4 * 64));
                        for (auto& b : src) b = static_cast<unsigned char>(rng());
                        for (auto& b : buf) b = static_cast<unsigned char>(rng());
                        const std::int64_t ad = ds < 0 ? -ds : ds;
                        const std::int64_t d0 = 64 + (ds < 0 ? ad * (h - 1) : 0);  // destination row 0
                        std::vector<unsigned char> want = buf;
                        // Pixel x of destination row y from source pixel (sx, sy), by the reference's map.
                        const auto put_row = [&](int y) {
                            for (int x = 0; x < w; ++x) {
                                int sx = x, sy = y;
                                if (axis == 0) sy = h - 1 - y;
                                if (axis == 1) sx = w - 1 - x;
                                if (axis == 2) sx = w - 1 - x, sy = h - 1 - y;
                                if (axis == 3) sx = y, sy = x;
                                if (axis == 4) sx = h - 1 - y, sy = w - 1 - x;
                                for (int c = 0; c < f.ch; ++c) {
                                    if (f.alpha && c == 3) continue;
                                    std::memcpy(&want[std::size_t(d0 + y * ds + x * px + c * e)],
                                                &src[std::size_t(sy * sstep + sx * px + c * e)], std::size_t(e));
                                }
                            }
                        };
                        for (int k = 0; k < h; ++k) put_row(axis >= 3 || axis == 1 ? k : h - 1 - k);  // source row k first
                        ASSERT_EQ(StatusOk, f.oop(reinterpret_cast<const T*>(src.data()), int(sstep),
                                                  reinterpret_cast<T*>(&buf[std::size_t(d0)]), int(ds), {w, h}, axis));
                        ASSERT_TRUE(buf == want);
                    }
                }
}

TEST(Mirror, DestinationRowsThatMeet) {
    meeting_rows(k8u, "8u meet");
    meeting_rows(k16u, "16u meet");
    meeting_rows(k32f, "32f meet");
}

// One bad argument per row; rows with two faults show which check comes first. Nothing is
// written on failure.
TEST(Mirror, StatusOrder) {
    zot8u buf[4096];
    std::memset(buf, 0x5A, sizeof buf);
    zot8u* s = buf;
    zot8u* d = buf + 2048;
    struct Row {
        const char* what;
        bool c1;  // the one-channel form (else C3)
        const zot8u* src;
        int ss;
        zot8u* dst;
        int ds;
        ImageSize roi;
        int axis;
        StatusCode want;
    } rows[] = {
        {"null src", true, nullptr, 64, d, 64, {8, 8}, 1, StatusNullPointer},
        {"null dst", false, s, 64, nullptr, 64, {8, 8}, 1, StatusNullPointer},
        {"null before size", true, nullptr, 64, d, 64, {0, 8}, 1, StatusNullPointer},
        {"null before axis", false, s, 64, nullptr, 64, {8, 8}, 7, StatusNullPointer},
        {"width 0", true, s, 64, d, 64, {0, 8}, 0, StatusBadSize},
        {"height -1", false, s, 64, d, 64, {8, -1}, 2, StatusBadSize},
        {"size before axis", true, s, 64, d, 64, {0, 8}, 5, StatusBadSize},
        {"axis 5", true, s, 64, d, 64, {8, 8}, 5, StatusBadAxis},
        {"axis -1", false, s, 64, d, 64, {8, 8}, -1, StatusBadAxis},
        {"axis 3 on C3", false, s, 64, d, 64, {8, 8}, 3, StatusBadAxis},
        {"axis 4 on C3", false, s, 64, d, 64, {8, 8}, 4, StatusBadAxis},
        {"axis 3 null", true, s, 64, nullptr, 64, {8, 8}, 3, StatusNullPointer},
        {"axis 3 step 0 before size", true, s, 0, d, 64, {0, 0}, 3, StatusBadStep},
        {"axis 4 negative step", true, s, 64, d, -64, {8, 8}, 4, StatusBadStep},
        {"axis 3 size", true, s, 64, d, 64, {8, 0}, 3, StatusBadSize},
        {"axis 3 same region", true, s, 64, s, 64, {8, 8}, 3, StatusUnsupportedMode},
        {"axis 4 overlap", true, s, 64, s + 4, 64, {8, 8}, 4, StatusUnsupportedMode},
        {"axes 0-2 overlap", true, s, 64, s + 64, 64, {8, 8}, 0, StatusBadArgument},
        {"same pointer, other step", false, s, 64, s, 128, {8, 8}, 1, StatusBadArgument},
        {"axis checked before overlap", true, s, 64, s + 64, 64, {8, 8}, 9, StatusBadAxis},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        StatusCode st = r.c1 ? zotiMirror_8u_C1R(r.src, r.ss, r.dst, r.ds, r.roi, r.axis)
                             : zotiMirror_8u_C3R(r.src, r.ss, r.dst, r.ds, r.roi, r.axis);
        EXPECT_EQ(r.want, st);
        for (zot8u v : buf) ASSERT_EQ(0x5A, v);
    }
    // Step tests of the diagonal axes by element size.
    const zot16u* s16 = reinterpret_cast<const zot16u*>(s);
    zot16u* d16 = reinterpret_cast<zot16u*>(d);
    EXPECT_EQ(StatusBadStep, zotiMirror_16u_C1R(s16, 63, d16, 64, {4, 4}, 3));
    EXPECT_EQ(StatusBadStep, zotiMirror_32s_C1R(reinterpret_cast<const zot32s*>(s), 64,
                                                reinterpret_cast<zot32s*>(d), 6, {4, 4}, 4));
    // The in-place forms accept axes 0 to 2 only.
    EXPECT_EQ(StatusNullPointer, zotiMirror_8u_C1IR(nullptr, 64, {0, 0}, 9));
    EXPECT_EQ(StatusBadSize, zotiMirror_8u_C1IR(d, 64, {0, 4}, 9));
    EXPECT_EQ(StatusBadAxis, zotiMirror_8u_C1IR(d, 64, {4, 4}, 3));
    EXPECT_EQ(StatusBadAxis, zotiMirror_32f_AC4IR(reinterpret_cast<zot32f*>(d), 64, {2, 2}, 4));
    // The four-channel 8u form refuses the diagonal axes.
    EXPECT_EQ(StatusBadAxis, zotiMirror_8u_C4R(s, 64, d, 64, {4, 4}, 3));
    for (zot8u v : buf) ASSERT_EQ(0x5A, v);
}

// Regions that share bytes although no corner of either lies in a row of the other: rows of 16
// bytes at 0, 64 and 128 against rows at 32, 64 and 96.
TEST(Mirror, CrossingRegionsAreRefused) {
    std::vector<zot8u> buf(256);
    for (int i = 0; i < 256; ++i) buf[i] = zot8u(i);
    const auto before = buf;
    EXPECT_EQ(StatusBadArgument, zotiMirror_8u_C1R(buf.data(), 64, buf.data() + 32, 32, {16, 3}, 1));
    EXPECT_EQ(StatusBadArgument, zotiMirror_8u_C1R(buf.data() + 32, 32, buf.data(), 64, {16, 3}, 2));
    EXPECT_EQ(before, buf);
    // Interleaved rows that share no byte are fine.
    EXPECT_EQ(StatusOk, zotiMirror_8u_C1R(buf.data(), 64, buf.data() + 16, 64, {16, 3}, 0));
    // Diagonal axes: a 16-wide, 3-high destination across a 3-wide, 16-high source.
    std::vector<zot8u> big(2048, 7);
    const auto big_before = big;
    EXPECT_EQ(StatusUnsupportedMode, zotiMirror_8u_C1R(big.data(), 64, big.data() + 66, 512, {16, 3}, 3));
    EXPECT_EQ(big_before, big);
}

// The four-channel forms stream large images when the cache query says so; the bytes are the same
// with a failing query, a tiny cache and a huge one.
TEST(Mirror, StreamingStoresGiveTheSameBytes) {
    auto rng = zt::seeded_rng("mirror streaming");
    const int w = 300, h = 120;  // 2 * 16 * w * h bytes is above 1 MiB
    zt::Image<zot32s> src(w, h, 4);
    fill_bits(src, rng);
    for (int axis = 0; axis <= 2; ++axis) {
        std::vector<std::vector<zot32s>> got;
        for (auto force : {std::pair<int, int>{-1, 0}, {0, 4096}, {0, 0x7FFFFFFF}}) {
            zotcoreForceCacheSize(force.first, force.second);
            zt::Image<zot32s> dst(w, h, 4);
            ASSERT_EQ(StatusOk, zotiMirror_32s_C4R(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, axis));
            ASSERT_TRUE(dst.guards_intact());
            got.push_back(dst.pixels());
        }
        zotcoreResetForcing();
        EXPECT_TRUE(same_bits(got[0], got[1]));
        EXPECT_TRUE(same_bits(got[0], got[2]));
        EXPECT_TRUE(same_bits(got[0], reference(src.pixels(), got[0], w, h, 4, false, axis)));
    }
}

// The row kernels with and without streaming stores, at every destination alignment.
TEST(Mirror, RowKernelsStreamingMatchesOrdinaryStores) {
    using namespace zot::orient;
    auto rng = zt::seeded_rng("row kernels");
    std::vector<byte> src(1200), a(1400), b(1400);
    for (auto& v : src) v = byte(rng());
    const PixelRev<2, 1> pr2;
    const PixelRev<16, 1> pr16;
    for (int off = 0; off < 64; off += 2)
        for (int w : {1, 31, 32, 33, 100, 300}) {
            std::fill(a.begin(), a.end(), 0xEE);
            std::fill(b.begin(), b.end(), 0xEE);
            flip_copy_row(pr2, src.data(), a.data() + off, w, ~__mmask64(0), false);
            flip_copy_row(pr2, src.data(), b.data() + off, w, ~__mmask64(0), true);
            _mm_sfence();
            ASSERT_EQ(a, b) << off << " " << w;
            for (int x = 0; x < w; ++x) ASSERT_EQ(0, std::memcmp(&a[off + 2 * x], &src[2 * (w - 1 - x)], 2));
            if (w <= 70) {
                std::fill(a.begin(), a.end(), 0xEE);
                std::fill(b.begin(), b.end(), 0xEE);
                flip_copy_row(pr16, src.data(), a.data() + off, w, ~__mmask64(0), false);
                flip_copy_row(pr16, src.data(), b.data() + off, w, ~__mmask64(0), true);
                copy_row(src.data(), a.data() + off + 16 * w, 100 + off, ~__mmask64(0), false);
                copy_row(src.data(), b.data() + off + 16 * w, 100 + off, ~__mmask64(0), true);
                _mm_sfence();
                ASSERT_EQ(a, b) << off << " " << w;
            }
        }
}

// The exact overlap test against marking bytes, for steps of either sign, zero included, and rows
// that overlap each other.
TEST(Mirror, OverlapTestAgreesWithMarkedBytes) {
    using zot::orient::Span;
    auto rng = zt::seeded_rng("overlap");
    auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    for (int n = 0; n < 20000; ++n) {
        Span a{pick(200, 300), pick(-40, 40), pick(1, 5), pick(1, 20)};
        Span b{pick(200, 300), pick(-40, 40), pick(1, 5), pick(1, 20)};
        std::vector<bool> mark(1024, false);
        for (int r = 0; r < a.rows; ++r)
            for (int i = 0; i < a.len; ++i) mark[a.p + r * a.step + i] = true;
        bool want = false;
        for (int r = 0; r < b.rows; ++r)
            for (int i = 0; i < b.len; ++i) want = want || mark[b.p + r * b.step + i];
        ASSERT_EQ(want, zot::orient::overlaps(a, b)) << a.p << " " << a.step << " " << a.rows << " " << a.len << " / "
                                                   << b.p << " " << b.step << " " << b.rows << " " << b.len;
    }
}

}  // namespace
