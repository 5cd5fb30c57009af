// Copies that change the layout: one channel out of or into a multi-channel image, three channels
// to four with alpha and back, interleaved to planar and back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "support/forced_cache.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using zt::fill_bits;

template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One-image forms: source with cs channels, destination with cd channels. `want(d, s, c)` gives,
// for destination channel c, the source channel it takes (or -1: unchanged).
template <class T>
using Fn = StatusCode (*)(const T*, int, T*, int, ImageSize);

struct Form {
    int cs, cd;
    int from[4];          // source channel for each destination channel, -1 unchanged
    bool src_chan_ptr;    // the source pointer addresses channel `chan`
    bool dst_chan_ptr;
};

template <class T>
void check_form(Fn<T> fn, const Form& f, int chan, int w, int h, int ms, int md, std::mt19937_64& rng) {
    zt::Layout ls, ld;
    ls.misalign = ms;
    ld.misalign = md;
    zt::Image<T> src(w, h, f.cs, ls), dst(w, h, f.cd, ld);
    fill_bits(src, rng);
    fill_bits(dst, rng);
    const auto before = dst.pixels();
    const T* sp = src.ptr() + (f.src_chan_ptr ? chan : 0);
    T* dp = dst.ptr() + (f.dst_chan_ptr ? chan : 0);
    ASSERT_EQ(fn(sp, src.step(), dp, dst.step(), {w, h}), StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.cd; ++c) {
                int from = f.from[c];
                // Channel forms: the channel pointer's channel on the multi-channel side.
                if (f.src_chan_ptr && from >= 0) from = chan;
                if (f.dst_chan_ptr) from = c == chan ? 0 : -1;
                const T want = from >= 0 ? src.at(x, y, from) : before[(std::size_t(y) * w + x) * f.cd + c];
                ASSERT_TRUE(same(dst.at(x, y, c), want)) << "w=" << w << " x=" << x << " y=" << y << " c=" << c;
            }
    ASSERT_TRUE(dst.guards_intact()) << "w=" << w << " ms=" << ms << " md=" << md;
}

template <class T>
void sweep(Fn<T> fn, const Form& f) {
    auto rng = zt::seeded_rng("layout");
    const int chans = f.src_chan_ptr ? f.cs : f.dst_chan_ptr ? f.cd : 1;
    for (int ch = 0; ch < chans; ++ch) {
        for (int w = 1; w <= 129; w += (ch == 0 ? 1 : 7)) check_form(fn, f, ch, w, 2, 0, 0, rng);
        for (int ms : {1, 2, 5, 12})
            for (int w : {1, 15, 16, 17, 33, 48, 70}) check_form(fn, f, ch, w, 3, ms, (ms * 5) % 64, rng);
    }
}

// sweep() for each function of one layout, the element type taken from the function.
template <class... T>
void sweep_each(const Form& f, Fn<T>... fns) {
    (sweep<T>(fns, f), ...);
}

const Form kC3C1 = {3, 1, {0}, true, false};
const Form kC4C1 = {4, 1, {0}, true, false};
const Form kC1C3 = {1, 3, {0, -1, -1}, false, true};
const Form kC1C4 = {1, 4, {0, -1, -1, -1}, false, true};
const Form kC3AC4 = {3, 4, {0, 1, 2, -1}, false, false};
const Form kAC4C3 = {4, 3, {0, 1, 2}, false, false};

TEST(CopyLayout, ChannelOut) {
    sweep_each(kC3C1, zotiCopy_8u_C3C1R, zotiCopy_16s_C3C1R, zotiCopy_16u_C3C1R,
               zotiCopy_32s_C3C1R, zotiCopy_32f_C3C1R);
    sweep_each(kC4C1, zotiCopy_8u_C4C1R, zotiCopy_16s_C4C1R, zotiCopy_16u_C4C1R,
               zotiCopy_32s_C4C1R, zotiCopy_32f_C4C1R);
}

TEST(CopyLayout, ChannelIn) {
    sweep_each(kC1C3, zotiCopy_8u_C1C3R, zotiCopy_16s_C1C3R, zotiCopy_16u_C1C3R,
               zotiCopy_32s_C1C3R, zotiCopy_32f_C1C3R);
    sweep_each(kC1C4, zotiCopy_8u_C1C4R, zotiCopy_16s_C1C4R, zotiCopy_16u_C1C4R,
               zotiCopy_32s_C1C4R, zotiCopy_32f_C1C4R);
}

TEST(CopyLayout, ThreeToFourAndBack) {
    sweep_each(kC3AC4, zotiCopy_8u_C3AC4R, zotiCopy_16s_C3AC4R, zotiCopy_16u_C3AC4R,
               zotiCopy_32s_C3AC4R, zotiCopy_32f_C3AC4R);
    sweep_each(kAC4C3, zotiCopy_8u_AC4C3R, zotiCopy_16s_AC4C3R, zotiCopy_16u_AC4C3R,
               zotiCopy_32s_AC4C3R, zotiCopy_32f_AC4C3R);
}

// Contiguous images (merged into one row) give the same bytes as padded ones.
TEST(CopyLayout, ContiguousMatchesPadded) {
    auto rng = zt::seeded_rng("layout contiguous");
    const int w = 37, h = 5;
    std::vector<zot16s> src(std::size_t(w) * h * 4), a(std::size_t(w) * h * 3, 9);
    for (auto& v : src) v = zot16s(rng());
    ASSERT_EQ(zotiCopy_16s_AC4C3R(src.data(), w * 8, a.data(), w * 6, {w, h}), StatusOk);
    for (std::size_t p = 0; p < std::size_t(w) * h; ++p)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(a[p * 3 + c], src[p * 4 + c]);
    std::vector<zot8u> one(std::size_t(w) * h, 0), four(std::size_t(w) * h * 4, 0x33);
    for (auto& v : one) v = zot8u(rng());
    ASSERT_EQ(zotiCopy_8u_C1C4R(one.data(), w, four.data() + 2, w * 4, {w, h}), StatusOk);
    for (std::size_t p = 0; p < one.size(); ++p)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(four[p * 4 + c], c == 2 ? one[p] : 0x33);
}

// --- Planar ------------------------------------------------------------------------------------

template <class T, int N>
void check_planar(StatusCode (*split)(const T*, int, T* const*, int, ImageSize),
                  StatusCode (*join)(const T* const*, int, T*, int, ImageSize), int w, int h, int mis,
                  std::mt19937_64& rng, int back_mis = 0, const int* plane_shift = nullptr) {
    zt::Layout li, lp[N], lb;
    li.misalign = mis;
    lb.misalign = back_mis;
    zt::Image<T> pix(w, h, N, li), back(w, h, N, lb);
    std::vector<std::unique_ptr<zt::Image<T>>> planes;
    for (int i = 0; i < N; ++i) {
        // All planes share one step, so they share one layout (each in its own guarded mapping),
        // but for a shift of plane i's rows by plane_shift[i] bytes: the region then ends its last
        // row's padding before the protected page, that padding shorter by the shift (the step
        // the same).
        lp[i].misalign = (mis * 3) % 64;
        if (plane_shift) {
            lp[i].tight_end = false;
            lp[i].misalign += plane_shift[i];
            lp[i].right_pad += 64 - plane_shift[i];
        }
        planes.emplace_back(new zt::Image<T>(w, h, 1, lp[i]));
    }
    for (int i = 1; i < N; ++i) {
        ASSERT_EQ(planes[i]->step(), planes[0]->step());
        if (plane_shift)
            ASSERT_EQ((reinterpret_cast<std::uintptr_t>(planes[i]->ptr()) - reinterpret_cast<std::uintptr_t>(planes[0]->ptr())) % 64,
                      std::uintptr_t(plane_shift[i] - plane_shift[0] + 64) % 64);
    }
    fill_bits(pix, rng);
    fill_bits(back, rng);
    for (auto& p : planes) fill_bits(*p, rng);
    T* pp[N];
    const T* cp[N];
    for (int i = 0; i < N; ++i) cp[i] = pp[i] = planes[i]->ptr();
    ASSERT_EQ(split(pix.ptr(), pix.step(), pp, planes[0]->step(), {w, h}), StatusOk);
    for (int i = 0; i < N; ++i) {
        ASSERT_TRUE(planes[i]->guards_intact()) << "w=" << w << " plane " << i;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_TRUE(same(planes[i]->at(x, y), pix.at(x, y, i))) << "w=" << w << " x=" << x;
    }
    ASSERT_EQ(join(cp, planes[0]->step(), back.ptr(), back.step(), {w, h}), StatusOk);
    ASSERT_TRUE(back.guards_intact()) << "w=" << w;
    const auto a = pix.pixels(), b = back.pixels();
    ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0) << "w=" << w;
}

template <class T, int N>
void planar_sweep(StatusCode (*split)(const T*, int, T* const*, int, ImageSize),
                  StatusCode (*join)(const T* const*, int, T*, int, ImageSize)) {
    auto rng = zt::seeded_rng("planar");
    for (int w = 1; w <= 129; ++w) check_planar<T, N>(split, join, w, 2, 0, rng);
    for (int mis : {1, 2, 4, 7, 30})
        for (int w : {1, 31, 32, 33, 64, 70}) check_planar<T, N>(split, join, w, 3, mis, rng);
    // Rows long enough that the written side is first brought to a store boundary: every offset of
    // the pixels and planes within a cache line, with a head of up to 63 pixels.
    for (int mis = 0; mis < 64; ++mis)
        for (int w : {100, 203}) check_planar<T, N>(split, join, w, 2, mis, rng);
    // The same for the joins' written side: joined pixels at every offset within a cache line,
    // rows ending within a step.
    for (int mis = 0; mis < 64; ++mis)
        for (int w : {70, 203}) check_planar<T, N>(split, join, w, 2, 0, rng, mis);
}

TEST(CopyPlanar, SplitAndJoin) {
    planar_sweep<zot8u, 3>(zotiCopy_8u_C3P3R, zotiCopy_8u_P3C3R);
    planar_sweep<zot16s, 3>(zotiCopy_16s_C3P3R, zotiCopy_16s_P3C3R);
    planar_sweep<zot16u, 3>(zotiCopy_16u_C3P3R, zotiCopy_16u_P3C3R);
    planar_sweep<zot32s, 3>(zotiCopy_32s_C3P3R, zotiCopy_32s_P3C3R);
    planar_sweep<zot32f, 3>(zotiCopy_32f_C3P3R, zotiCopy_32f_P3C3R);
    planar_sweep<zot8u, 4>(zotiCopy_8u_C4P4R, zotiCopy_8u_P4C4R);
    planar_sweep<zot16s, 4>(zotiCopy_16s_C4P4R, zotiCopy_16s_P4C4R);
    planar_sweep<zot16u, 4>(zotiCopy_16u_C4P4R, zotiCopy_16u_P4C4R);
    planar_sweep<zot32s, 4>(zotiCopy_32s_C4P4R, zotiCopy_32s_P4C4R);
    planar_sweep<zot32f, 4>(zotiCopy_32f_C4P4R, zotiCopy_32f_P4C4R);
}

// Regions of more than 2 MiB moved stream where that also reaches half the largest cache (in the
// portable build's splits the whole of it), as under the small cache of the next test; rows of
// 1000 pixels end within a step, and misaligned starts need a head before the written side reaches
// a line boundary.
TEST(CopyPlanar, StreamedRowsWithHeadsAndTails) {
    auto rng = zt::seeded_rng("planar streamed");
    for (int mis : {0, 5, 33}) {
        check_planar<zot8u, 3>(zotiCopy_8u_C3P3R, zotiCopy_8u_P3C3R, 1000, 400, mis, rng);
        check_planar<zot8u, 4>(zotiCopy_8u_C4P4R, zotiCopy_8u_P4C4R, 1000, 300, mis, rng);
        check_planar<zot16u, 4>(zotiCopy_16u_C4P4R, zotiCopy_16u_P4C4R, 1000, 150, mis, rng);
        check_planar<zot16u, 3>(zotiCopy_16u_C3P3R, zotiCopy_16u_P3C3R, 1000, 200, mis, rng);
        check_planar<zot32f, 4>(zotiCopy_32f_C4P4R, zotiCopy_32f_P4C4R, 1000, 100, mis, rng);
    }
}

// With a small cache reported, every planar form above 2 MiB moved streams (also in the portable
// build, which otherwise keeps ordinary stores while the traffic is under the largest cache, for
// joins under half of it): the rows' heads before the written side's line boundary (the source
// and the joined pixels at several offsets within a line, so heads of many lengths) and their ends
// within a kernel step (widths 1000 and 1021, and 1100, where the AVX-512 build's 16-bit
// four-plane splits take both ends element by element) must give the same bytes as the plain
// rule, element for element, guards intact.
TEST(CopyPlanar, StreamedHeadsAndEndsUnderASmallCache) {
    auto rng = zt::seeded_rng("planar small cache");
    const zt::ForcedCache small_cache(1 << 20);
    for (int w : {1000, 1021, 1100})
        for (int m : {0, 1, 7, 33, 62}) {
            const int mis = (m * 5) % 64;
            check_planar<zot8u, 3>(zotiCopy_8u_C3P3R, zotiCopy_8u_P3C3R, w, 360, mis, rng, m);
            check_planar<zot16u, 3>(zotiCopy_16u_C3P3R, zotiCopy_16u_P3C3R, w, 180, mis, rng, m);
            check_planar<zot32f, 3>(zotiCopy_32f_C3P3R, zotiCopy_32f_P3C3R, w, 90, mis, rng, m);
            check_planar<zot8u, 4>(zotiCopy_8u_C4P4R, zotiCopy_8u_P4C4R, w, 270, mis, rng, m);
            check_planar<zot16u, 4>(zotiCopy_16u_C4P4R, zotiCopy_16u_P4C4R, w, 135, mis, rng, m);
            check_planar<zot32f, 4>(zotiCopy_32f_C4P4R, zotiCopy_32f_P4C4R, w, 70, mis, rng, m);
        }
}

// Streamed splits and joins (more than 2 MiB moved, under a small cache) whose planes' rows start
// at different offsets within a cache line: rows of 1024 pixels on line boundaries on the
// interleaved side; one plane or two shifted by whole elements off the boundary the others keep,
// so that streamed stores of whole lines may go only where every written row is on a boundary.
// Every element must be the source's, guards intact.
TEST(CopyPlanar, StreamedPlanesOnDifferentLineOffsets) {
    auto rng = zt::seeded_rng("planar plane offsets");
    const zt::ForcedCache small_cache(1 << 20);
    for (const auto& sh : {std::array<int, 4>{0, 0, 0, 0}, std::array<int, 4>{0, 32, 0, 0}, std::array<int, 4>{0, 0, 16, 48},
                           std::array<int, 4>{0, 0, 0, 8}, std::array<int, 4>{4, 0, 0, 0}}) {
        check_planar<zot32f, 3>(zotiCopy_32f_C3P3R, zotiCopy_32f_P3C3R, 1024, 100, 0, rng, 0, sh.data());
        check_planar<zot32f, 4>(zotiCopy_32f_C4P4R, zotiCopy_32f_P4C4R, 1024, 70, 0, rng, 0, sh.data());
        check_planar<zot16u, 3>(zotiCopy_16u_C3P3R, zotiCopy_16u_P3C3R, 1024, 180, 0, rng, 0, sh.data());
        check_planar<zot16u, 4>(zotiCopy_16u_C4P4R, zotiCopy_16u_P4C4R, 1024, 135, 0, rng, 0, sh.data());
    }
}

// Splits and joins whose written streams meet a read stream or each other, all in one buffer:
// the rule is that rows go from the first down, each in groups of 64 pixels of 8-bit elements, 32
// of 16-bit and 16 of 32-bit ones from the row's start (the written side on 64-byte boundaries,
// the widths whole groups), and a group reads every element it takes before it writes any, the
// planes in order. The expected buffer replays that rule on a copy of the bytes. Cases: a plane
// (or the joined pixels) starting inside the read row ahead of the reads and behind them, planes
// that meet each other, and joined pixels over two planes.
struct MeetForm {
    const char* name;
    int e, n;
    bool split;
    StatusCode (*split_fn)(const void*, int, void* const*, int, ImageSize);
    StatusCode (*join_fn)(const void* const*, int, void*, int, ImageSize);
};
#define MEET_SPLIT(T, TY, N)                                                                       \
    MeetForm{#TY " C" #N "P" #N, int(sizeof(T)), N, true,                                            \
             [](const void* s, int ss, void* const* d, int ds, ImageSize r) {                     \
                 return zotiCopy_##TY##_C##N##P##N##R(static_cast<const T*>(s), ss, reinterpret_cast<T* const*>(d), ds, r); \
             },                                                                                  \
             nullptr}
#define MEET_JOIN(T, TY, N)                                                                        \
    MeetForm{#TY " P" #N "C" #N, int(sizeof(T)), N, false, nullptr,                                  \
             [](const void* const* s, int ss, void* d, int ds, ImageSize r) {                     \
                 return zotiCopy_##TY##_P##N##C##N##R(reinterpret_cast<const T* const*>(s), ss, static_cast<T*>(d), ds, r); \
             }}

TEST(CopyPlanar, StreamsThatMeet) {
    const MeetForm forms[] = {MEET_SPLIT(zot8u, 8u, 3),  MEET_SPLIT(zot8u, 8u, 4),  MEET_SPLIT(zot16u, 16u, 3),
                              MEET_SPLIT(zot16u, 16u, 4), MEET_SPLIT(zot32f, 32f, 3), MEET_SPLIT(zot32f, 32f, 4),
                              MEET_JOIN(zot8u, 8u, 3),   MEET_JOIN(zot8u, 8u, 4),   MEET_JOIN(zot16u, 16u, 3),
                              MEET_JOIN(zot16u, 16u, 4),  MEET_JOIN(zot32f, 32f, 3),  MEET_JOIN(zot32f, 32f, 4)};
    auto rng = zt::seeded_rng("planar meet");
    for (const MeetForm& f : forms)
        for (int groups : {2, 3})
            for (int place = 0; place < 4; ++place) {
                SCOPED_TRACE(testing::Message() << f.name << " groups " << groups << " place " << place);
                const std::int64_t e = f.e, n = f.n, g = 64 / e, w = g * groups, h = 2;
                // Bytes of a pixel on the read and written side of one stream; the steps (the
                // written one whole 64-byte units).
                const std::int64_t rpx = f.split ? n * e : e, wpx = f.split ? e : n * e;
                const std::int64_t rs = w * rpx + 24, ws = (w * wpx + 63) / 64 * 64 + 64;
                const std::int64_t far = 1 << 16;
                std::int64_t rd[4], wr[4];  // byte offsets of the read and written streams
                const int nr = f.split ? 1 : int(n), nw = f.split ? int(n) : 1;
                for (int i = 0; i < 4; ++i) {
                    rd[i] = far / 2 + i * (h * rs + 128) + 8;  // apart
                    wr[i] = 2 * far + i * (h * ws + 128);      // apart, on 64-byte boundaries
                }
                if (place == 0) rd[0] = 2 * far - 40 * e, wr[0] = 2 * far;           // written ahead of the reads
                if (place == 1) rd[0] = 2 * far + 72 * e, wr[0] = 2 * far;           // written behind the reads
                if (place == 2 && f.split) wr[1] = wr[0] + 32, wr[2] = wr[0] + 96;  // planes that meet
                if (place == 2 && !f.split) rd[0] = 2 * far + 16 * e, rd[1] = 2 * far + 192 + 8 * e;
                if (place == 3) rd[nr - 1] = wr[nw - 1] + 64;                       // last written over last read
                std::vector<unsigned char> mem(std::size_t(3 * far + 8 * h * (rs + ws)) + 4096);
                for (auto& b : mem) b = static_cast<unsigned char>(rng());
                // The buffer's offset 0 on a 64-byte boundary.
                const std::size_t base = (64 - reinterpret_cast<std::uintptr_t>(mem.data()) % 64) % 64;
                std::vector<unsigned char> want(mem.begin() + std::ptrdiff_t(base), mem.end());
                // The rule, group by group.
                for (std::int64_t y = 0; y < h; ++y)
                    for (std::int64_t x0 = 0; x0 < w; x0 += g) {
                        std::vector<unsigned char> v(std::size_t(g * n * e));  // the group's elements, pixel-major
                        for (std::int64_t p = 0; p < g; ++p)
                            for (std::int64_t c = 0; c < n; ++c) {
                                const std::int64_t at = f.split ? rd[0] + y * rs + ((x0 + p) * n + c) * e : rd[c] + y * rs + (x0 + p) * e;
                                std::memcpy(&v[std::size_t((p * n + c) * e)], &want[std::size_t(at)], std::size_t(e));
                            }
                        for (std::int64_t c = 0; c < n; ++c)
                            for (std::int64_t p = 0; p < g; ++p) {
                                const std::int64_t at = f.split ? wr[c] + y * ws + (x0 + p) * e : wr[0] + y * ws + ((x0 + p) * n + c) * e;
                                std::memcpy(&want[std::size_t(at)], &v[std::size_t((p * n + c) * e)], std::size_t(e));
                            }
                    }
                unsigned char* m = mem.data() + base;
                void* wp[4];
                const void* rp[4];
                for (int i = 0; i < 4; ++i) wp[i] = m + wr[i], rp[i] = m + rd[i];
                const StatusCode st = f.split ? f.split_fn(rp[0], int(rs), wp, int(ws), {int(w), int(h)})
                                              : f.join_fn(rp, int(rs), wp[0], int(ws), {int(w), int(h)});
                ASSERT_EQ(st, StatusOk);
                ASSERT_EQ(std::memcmp(m, want.data(), want.size()), 0);
            }
}

// The image or plane array first, then each plane in channel order (-8), then the size (-6).
TEST(CopyPlanar, StatusOrder) {
    zot8u buf[3][64], pix[256];
    zot8u* good[3] = {buf[0], buf[1], buf[2]};
    zot8u* holes[3][3] = {{nullptr, buf[1], buf[2]}, {buf[0], nullptr, buf[2]}, {buf[0], buf[1], nullptr}};
    EXPECT_EQ(zotiCopy_8u_C3P3R(nullptr, 12, good, 4, {4, 4}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_8u_C3P3R(pix, 12, nullptr, 4, {4, 4}), StatusNullPointer);
    for (auto& h : holes) EXPECT_EQ(zotiCopy_8u_C3P3R(pix, 12, h, 4, {0, 4}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_8u_C3P3R(pix, 12, good, 4, {0, 4}), StatusBadSize);
    EXPECT_EQ(zotiCopy_8u_C3P3R(pix, 12, good, 4, {4, -1}), StatusBadSize);
    const zot16u* cg[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(zotiCopy_16u_P4C4R(cg, 8, reinterpret_cast<zot16u*>(pix), 32, {4, 4}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_16u_P4C4R(nullptr, 8, reinterpret_cast<zot16u*>(pix), 32, {4, 4}), StatusNullPointer);
    const zot32f* cf[3] = {reinterpret_cast<zot32f*>(buf[0]), reinterpret_cast<zot32f*>(buf[1]), reinterpret_cast<zot32f*>(buf[2])};
    EXPECT_EQ(zotiCopy_32f_P3C3R(cf, 16, nullptr, 48, {4, 4}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_32f_P3C3R(cf, 16, reinterpret_cast<zot32f*>(pix), 48, {4, 0}), StatusBadSize);
    // Channel and layout forms: pointers, then size.
    EXPECT_EQ(zotiCopy_8u_C3C1R(nullptr, 3, pix, 1, {0, 0}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_16s_C1C4R(reinterpret_cast<zot16s*>(pix), 2, nullptr, 8, {1, 1}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_32s_AC4C3R(reinterpret_cast<zot32s*>(pix), 16, reinterpret_cast<zot32s*>(buf[0]), 12, {1, 0}), StatusBadSize);
}

// Large splits and joins stream (more than 2 MiB moved); the bytes are the same whatever the core
// library answers for the cache size.
TEST(CopyPlanar, CacheAnswersGiveSameBytes) {
    auto rng = zt::seeded_rng("planar cache");
    const int w = 1024, h = 260;  // 8u: 0x41000 pixels... x 4 channels; 32-bit: 4 MB each way
    std::vector<zot32s> pix(std::size_t(w) * h * 4);
    for (auto& v : pix) v = zot32s(rng());
    std::vector<zot32s> ref;
    for (auto force : {std::pair{1, 0}, std::pair{0, 1 << 16}, std::pair{0, 0}}) {
        zotcoreForceCacheSize(force.first, force.second);
        std::vector<zot32s> planes(std::size_t(w) * h * 4 + 64, 0);
        zot32s* pp[4];
        for (int i = 0; i < 4; ++i) pp[i] = planes.data() + 16 + std::size_t(i) * w * h;
        ASSERT_EQ(zotiCopy_32s_C4P4R(pix.data(), w * 16, pp, w * 4, {w, h}), StatusOk);
        std::vector<zot32s> back(pix.size(), 1);
        const zot32s* cp[4] = {pp[0], pp[1], pp[2], pp[3]};
        ASSERT_EQ(zotiCopy_32s_P4C4R(cp, w * 4, back.data(), w * 16, {w, h}), StatusOk);
        EXPECT_TRUE(back == pix);
        // 8u: a merged split of more than 0xC0000 pixels with planes of equal alignment.
        const int w8 = 1024, h8 = 800;
        std::vector<zot8u> p8(std::size_t(w8) * h8 * 3), q8(std::size_t(w8) * h8 * 3 + 192, 0), b8(p8.size(), 0);
        for (std::size_t i = 0; i < p8.size(); ++i) p8[i] = zot8u(i * 7 + (i >> 9));
        zot8u* q[3] = {q8.data() + 64, q8.data() + 64 + std::size_t(w8) * h8, q8.data() + 64 + 2 * std::size_t(w8) * h8};
        ASSERT_EQ(zotiCopy_8u_C3P3R(p8.data(), w8 * 3, q, w8, {w8, h8}), StatusOk);
        const zot8u* cq[3] = {q[0], q[1], q[2]};
        ASSERT_EQ(zotiCopy_8u_P3C3R(cq, w8, b8.data(), w8 * 3, {w8, h8}), StatusOk);
        EXPECT_TRUE(b8 == p8);
        if (ref.empty()) ref = planes;
        EXPECT_TRUE(planes == ref);
    }
    zotcoreResetForcing();
}

}  // namespace
