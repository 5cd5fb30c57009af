// Image copies that keep the layout: C1R, C3R, C4R, AC4R, C3CR and C4CR of every type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

template <class T>
using CopyFn = StatusCode (*)(const T*, int, T*, int, ImageSize);

using zt::fill_bits;

// What a layout-keeping copy writes: element c of each pixel for c in [first, first + count).
struct Kind {
    int channels, first, count;
};

template <class T>
void check_copy(CopyFn<T> fn, Kind k, int w, int h, const zt::Layout& ls, const zt::Layout& ld, std::mt19937_64& rng) {
    zt::Image<T> src(w, h, k.channels, ls), dst(w, h, k.channels, ld);
    fill_bits(src, rng);
    fill_bits(dst, rng);
    const std::vector<T> before = dst.pixels();
    // One-channel forms address the chosen channel of the first pixel.
    const int off = k.count == 1 && k.channels > 1 ? k.first : 0;
    ASSERT_EQ(fn(src.ptr() + off, src.step(), dst.ptr() + off, dst.step(), {w, h}), StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < k.channels; ++c) {
                const bool owned = c >= k.first && c < k.first + k.count;
                const T want = owned ? src.at(x, y, c) : before[(std::size_t(y) * w + x) * k.channels + c];
                ASSERT_EQ(std::memcmp(&dst.at(x, y, c), &want, sizeof(T)), 0)
                    << "w=" << w << " h=" << h << " x=" << x << " y=" << y << " c=" << c;
            }
    ASSERT_TRUE(dst.guards_intact()) << "w=" << w << " mis=" << ld.misalign;
    ASSERT_TRUE(src.guards_intact());
}

template <class T>
void check_copy(CopyFn<T> fn, Kind k, int w, int h, int mis_s, int mis_d, std::mt19937_64& rng) {
    check_copy(fn, k, w, h, zt::misaligned(mis_s), zt::misaligned(mis_d), rng);
}

template <class T>
void sweep(CopyFn<T> fn, Kind k) {
    auto rng = zt::seeded_rng("copy sweep");
    for (int w = 1; w <= 129; ++w) check_copy(fn, k, w, 2, 0, 0, rng);
    for (int mis : {1, 2, 3, 5, 17, 33, 63})
        for (int w : {1, 2, 7, 16, 31, 64, 65, 100, 130, 200})
            check_copy(fn, k, w, 3, (mis * 7) % 64, mis, rng);
    // Rows of 512 bytes and more take the blocked kernels.
    for (int w : {600, 1111}) check_copy(fn, k, w / k.channels / int(sizeof(T)) + 1, 2, 3, 1, rng);
}

TEST(Copy, PlainEveryTypeAndLayout) {
    sweep<zot8u>(zotiCopy_8u_C1R, {1, 0, 1});
    sweep<zot8u>(zotiCopy_8u_C3R, {3, 0, 3});
    sweep<zot8u>(zotiCopy_8u_C4R, {4, 0, 4});
    sweep<zot16s>(zotiCopy_16s_C1R, {1, 0, 1});
    sweep<zot16s>(zotiCopy_16s_C3R, {3, 0, 3});
    sweep<zot16s>(zotiCopy_16s_C4R, {4, 0, 4});
    sweep<zot16u>(zotiCopy_16u_C1R, {1, 0, 1});
    sweep<zot16u>(zotiCopy_16u_C3R, {3, 0, 3});
    sweep<zot16u>(zotiCopy_16u_C4R, {4, 0, 4});
    sweep<zot32s>(zotiCopy_32s_C1R, {1, 0, 1});
    sweep<zot32s>(zotiCopy_32s_C3R, {3, 0, 3});
    sweep<zot32s>(zotiCopy_32s_C4R, {4, 0, 4});
    sweep<zot32f>(zotiCopy_32f_C1R, {1, 0, 1});
    sweep<zot32f>(zotiCopy_32f_C3R, {3, 0, 3});
    sweep<zot32f>(zotiCopy_32f_C4R, {4, 0, 4});
}

TEST(Copy, AlphaKeepingLeavesAlpha) {
    sweep<zot8u>(zotiCopy_8u_AC4R, {4, 0, 3});
    sweep<zot16s>(zotiCopy_16s_AC4R, {4, 0, 3});
    sweep<zot16u>(zotiCopy_16u_AC4R, {4, 0, 3});
    sweep<zot32s>(zotiCopy_32s_AC4R, {4, 0, 3});
    sweep<zot32f>(zotiCopy_32f_AC4R, {4, 0, 3});
}

TEST(Copy, OneChannelOfSameLayout) {
    for (int ch = 0; ch < 4; ++ch) {
        if (ch < 3) {
            sweep<zot8u>(zotiCopy_8u_C3CR, {3, ch, 1});
            sweep<zot16u>(zotiCopy_16u_C3CR, {3, ch, 1});
            sweep<zot32f>(zotiCopy_32f_C3CR, {3, ch, 1});
        }
        sweep<zot8u>(zotiCopy_8u_C4CR, {4, ch, 1});
        sweep<zot16s>(zotiCopy_16s_C4CR, {4, ch, 1});
        sweep<zot32s>(zotiCopy_32s_C4CR, {4, ch, 1});
    }
    auto rng = zt::seeded_rng("channel");
    check_copy<zot16s>(zotiCopy_16s_C3CR, {3, 1, 1}, 77, 3, 2, 0, rng);
    check_copy<zot32s>(zotiCopy_32s_C3CR, {3, 2, 1}, 77, 3, 4, 8, rng);
    check_copy<zot32f>(zotiCopy_32f_C4CR, {4, 3, 1}, 77, 3, 4, 8, rng);
    check_copy<zot16u>(zotiCopy_16u_C4CR, {4, 2, 1}, 77, 3, 4, 8, rng);
}

// One channel into another channel of the same image: the two regions share bytes, so each row's
// copied elements go under masks of the channel's bytes (8u), or of 16-bit or 32-bit lanes where
// the channel is whole lanes (16u, 32f). Channel `to` of every pixel takes channel `from`'s old
// value; every other element keeps its own.
template <class T>
void into_other_channel(CopyFn<T> fn, int channels, std::mt19937_64& rng) {
    for (const zt::Layout& lay : zt::layouts(3))
        for (int w : {1, 2, 5, 16, 17, 33, 64, 100, 257, 700})
            for (int from = 0; from < channels; ++from) {
                const int to = (from + 1 + w % (channels - 1)) % channels, h = 3;
                zt::Image<T> im(w, h, channels, lay);
                fill_bits(im, rng);
                const std::vector<T> before = im.pixels();
                ASSERT_EQ(fn(im.ptr() + from, im.step(), im.ptr() + to, im.step(), {w, h}), StatusOk);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < channels; ++c) {
                            const std::size_t px = (std::size_t(y) * w + x) * channels;
                            const T want = before[px + (c == to ? from : c)];
                            ASSERT_EQ(std::memcmp(&im.at(x, y, c), &want, sizeof(T)), 0)
                                << "C" << channels << " from " << from << " to " << to << " w=" << w << " x=" << x
                                << " y=" << y << " c=" << c;
                        }
                ASSERT_TRUE(im.guards_intact()) << "w=" << w;
            }
}

TEST(Copy, OneChannelIntoAnotherOfTheSameImage) {
    auto rng = zt::seeded_rng("channel into channel");
    into_other_channel<zot8u>(zotiCopy_8u_C3CR, 3, rng);
    into_other_channel<zot8u>(zotiCopy_8u_C4CR, 4, rng);
    into_other_channel<zot16u>(zotiCopy_16u_C3CR, 3, rng);
    into_other_channel<zot16u>(zotiCopy_16u_C4CR, 4, rng);
    into_other_channel<zot32f>(zotiCopy_32f_C3CR, 3, rng);
    into_other_channel<zot32f>(zotiCopy_32f_C4CR, 4, rng);
}

// Pointers first (-8), then the size (-6); nothing written in either case. Steps are not tested.
TEST(Copy, StatusOrder) {
    zot8u src[64], dst[64];
    std::memset(src, 1, sizeof src);
    std::memset(dst, 7, sizeof dst);
    struct Row {
        const zot8u* s;
        zot8u* d;
        ImageSize r;
        int step;
        StatusCode want;
    } rows[] = {
        {nullptr, dst, {4, 4}, 16, StatusNullPointer}, {src, nullptr, {4, 4}, 16, StatusNullPointer},
        {nullptr, dst, {0, 4}, 16, StatusNullPointer}, {src, dst, {0, 4}, 16, StatusBadSize},
        {src, dst, {4, 0}, 16, StatusBadSize},         {src, dst, {-1, 4}, 16, StatusBadSize},
        {src, dst, {4, -5}, 16, StatusBadSize},        {src, dst, {4, 4}, 0, StatusOk},
        {src, dst, {4, 4}, -16, StatusOk},
    };
    for (const Row& r : rows) {
        // A zero or negative step is followed as given: start at the last row for a negative one.
        zot8u* d = r.step < 0 && r.d ? r.d + 48 : r.d;
        const zot8u* s = r.step < 0 && r.s ? r.s + 48 : r.s;
        EXPECT_EQ(zotiCopy_8u_C1R(s, r.step, d, r.step, r.r), r.want);
        EXPECT_EQ(zotiCopy_32f_C3R(reinterpret_cast<const zot32f*>(s), r.step, reinterpret_cast<zot32f*>(d), r.step,
                                   {r.r.width / 4 + (r.r.width > 0 ? 0 : r.r.width), r.r.height}),
                  r.want == StatusOk || r.r.width >= 4 || r.want == StatusNullPointer ? r.want : StatusBadSize);
        EXPECT_EQ(zotiCopy_16u_AC4R(reinterpret_cast<const zot16u*>(s), r.step, reinterpret_cast<zot16u*>(d), r.step,
                                    {r.r.width / 2, r.r.height}),
                  r.r.width / 2 < 1 && r.want != StatusNullPointer ? StatusBadSize : r.want);
        EXPECT_EQ(zotiCopy_8u_C4CR(s, r.step, d, r.step, {r.r.width / 4, r.r.height}),
                  r.r.width / 4 < 1 && r.want != StatusNullPointer ? StatusBadSize : r.want);
        if (r.want != StatusOk)
            for (zot8u b : dst) ASSERT_EQ(b, 7);
        std::memset(dst, 7, sizeof dst);
    }
}

// Contiguous images are one run; the same image with padded steps gives the same bytes.
TEST(Copy, ContiguousMatchesPadded) {
    auto rng = zt::seeded_rng("contiguous");
    for (int w : {1, 3, 50, 200}) {
        const int h = 7, L = w * 3 * 4;
        std::vector<unsigned char> src(std::size_t(L) * h), dst(src.size(), 0x11);
        for (auto& b : src) b = (unsigned char)rng();
        ASSERT_EQ(zotiCopy_32s_C3R(reinterpret_cast<const zot32s*>(src.data()), L, reinterpret_cast<zot32s*>(dst.data()), L,
                                   {w, h}),
                  StatusOk);
        EXPECT_EQ(src, dst);
        std::vector<unsigned char> dst4(src.size(), 0x22), src4 = src;
        ASSERT_EQ(zotiCopy_8u_AC4R(src4.data(), L, dst4.data(), L, {w * 3, h}), StatusOk);
        for (std::size_t i = 0; i < src4.size(); ++i)
            ASSERT_EQ(dst4[i], i % 4 == 3 ? 0x22 : src4[i]) << i;
    }
}

// Rows of 2 to 4 KiB in copies that read and write more than 1 MiB are moved by string moves
// after the destination's head; at 1 MiB and below by the vector loop. Every row is the source
// row, whatever the path, with misaligned rows on either side and the guards around each row
// untouched.
TEST(Copy, RowsOfTwoToFourKiBAroundOneMiBOfTraffic) {
    auto rng = zt::seeded_rng("string rows");
    struct Case {
        int row_bytes, h;
    } cases[] = {
        {2048, 256},  // exactly 1 MiB read and written
        {2048, 257},  // just above
        {2047, 300},  // one byte short of the rows that qualify
        {2049, 300}, {3072, 200}, {4095, 140}, {4096, 140},
        {2560, 8},  // a small copy
    };
    for (const Case& c : cases)
        for (int mis : {0, 5, 63}) {
            check_copy<zot8u>(zotiCopy_8u_C1R, {1, 0, 1}, c.row_bytes, c.h, mis, (mis * 3 + 1) % 64, rng);
            check_copy<zot32f>(zotiCopy_32f_C3R, {3, 0, 3}, (c.row_bytes + 11) / 12, c.h, (mis * 5) % 64, mis, rng);
        }
}

// Rows of 512 to 2047 bytes in copies that read and write more than 2 MiB and at most 8 MiB ask
// for their source ahead of the vector loop, on through the next row's source. Every row is the
// source row and nothing around the rows is written: at both bounds of the traffic, at the
// shortest and longest such rows, and with rows far apart (a step of the row and 5000 bytes,
// where the rows' ends are far from the next rows' starts).
TEST(Copy, RowsThatFetchTheirSourceAhead) {
    auto rng = zt::seeded_rng("fetch rows");
    struct Case {
        int row_bytes, h;
    } cases[] = {
        {512, 2048},   // exactly 2 MiB read and written: no fetching
        {512, 2049},   // just above
        {2047, 2049},  // just below 8 MiB
        {2048, 1500},  // rows that take the string move
        {1000, 1500}, {1920, 1080}, {777, 2800},
    };
    for (const Case& c : cases)
        for (int mis : {0, 5, 63}) {
            check_copy<zot8u>(zotiCopy_8u_C1R, {1, 0, 1}, c.row_bytes, c.h, mis, (mis * 3 + 1) % 64, rng);
            check_copy<zot16u>(zotiCopy_16u_C4R, {4, 0, 4}, c.row_bytes / 8, c.h, (mis * 5) % 64, mis, rng);
        }
    zt::Layout wide;
    wide.right_pad = 5000;
    for (const Case& c : {Case{600, 2000}, Case{1920, 1080}})
        for (int mis : {0, 17}) {
            zt::Layout ld = wide;
            ld.misalign = mis;
            check_copy<zot8u>(zotiCopy_8u_C1R, {1, 0, 1}, c.row_bytes, c.h, wide, ld, rng);
            check_copy<zot8u>(zotiCopy_8u_C1R, {1, 0, 1}, c.row_bytes, c.h, zt::misaligned(mis), wide, rng);
        }
}

// The same rows where both images have one step, a multiple of 64 bytes: the string moves' head
// and fitness are then alike for every row. Each image's rows start `shift` bytes into a line
// (the last row's padding shorter by as much, so the step stays), the destination 0-63 bytes
// above or below the source within a page, where the string move suits and where it does not.
TEST(Copy, RowsOnWholeLineStepsAtSeveralOffsets) {
    auto rng = zt::seeded_rng("line-step rows");
    const auto layout = [](int row_bytes, int shift) {
        zt::Layout l;
        l.tight_end = false;
        l.misalign = shift;
        l.right_pad = (row_bytes + 32 + 64 + 63) / 64 * 64 - 32 - row_bytes - shift;
        return l;
    };
    for (int row_bytes : {2048, 3000, 4100}) {
        const int h = (1 << 20) / (2 * row_bytes) + 2;  // just over 1 MiB read and written
        for (int ss : {0, 1, 40, 63})
            for (int ds : {0, 1, 40, 63}) {
                const zt::Layout ls = layout(row_bytes, ss), ld = layout(row_bytes, ds);
                check_copy<zot8u>(zotiCopy_8u_C1R, {1, 0, 1}, row_bytes, h, ls, ld, rng);
                zt::Image<zot8u> probe(row_bytes, 1, 1, ld);
                ASSERT_EQ(probe.step() % 64, 0);
            }
    }
}

// Copies that the reported cache puts beyond it (a cache forced to 4 KiB; 1.1 MiB read and
// written, too little to stream) choose between the string move and the vector loop by where the
// destination lies in its page against the source: here 0 to 200 bytes above it or 64 below, on
// one whole-line step for both (the rows' choice made once) and on steps that differ (made per
// row). Every row must be its source row and the bytes between rows untouched (0xA5).
TEST(Copy, RowsFromMemoryAtSeveralPageDistances) {
    auto rng = zt::seeded_rng("page distance rows");
    const int row_bytes = 3000, h = 200;
    for (int dist : {0, 8, 63, 64, 96, 128, 152, 160, 200, -64})
        for (int dstep : {3008, 3072}) {
            const int sstep = 3072;
            std::vector<unsigned char> sbuf(std::size_t(sstep) * h + 8192), dbuf(std::size_t(dstep) * h + 8192, 0xA5);
            const auto page = [](std::vector<unsigned char>& v, int off) {
                return v.data() + (4096 - reinterpret_cast<std::uintptr_t>(v.data()) % 4096) % 4096 + off;
            };
            unsigned char* s = page(sbuf, 512);
            unsigned char* d = page(dbuf, 512 + dist);
            for (auto& b : sbuf) b = (unsigned char)rng();
            zotcoreForceCacheSize(0, 4096);
            const StatusCode st = zotiCopy_8u_C1R(s, sstep, d, dstep, {row_bytes, h});
            zotcoreResetForcing();
            ASSERT_EQ(st, StatusOk);
            for (std::size_t i = 0; i < dbuf.size(); ++i) {
                const std::ptrdiff_t o = dbuf.data() + i - d;
                const bool inside = o >= 0 && o / dstep < h && o % dstep < row_bytes;
                const unsigned char want = inside ? s[std::size_t(o / dstep) * sstep + std::size_t(o % dstep)] : 0xA5;
                ASSERT_EQ(dbuf[i], want) << "distance " << dist << " step " << dstep << " byte " << o;
            }
        }
}

// A copy onto itself leaves the image unchanged.
TEST(Copy, OntoItself) {
    auto rng = zt::seeded_rng("self");
    for (int w : {1, 33, 700}) {
        zt::Image<zot32f> img(w, 3, 4);
        fill_bits(img, rng);
        const auto before = img.pixels();
        ASSERT_EQ(zotiCopy_32f_C4R(img.ptr(), img.step(), img.ptr(), img.step(), {w, 3}), StatusOk);
        ASSERT_EQ(zotiCopy_32f_AC4R(img.ptr(), img.step(), img.ptr(), img.step(), {w, 3}), StatusOk);
        const auto after = img.pixels();
        EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * 4), 0);
    }
}

// A row of up to 64 bytes whose destination overlaps its source is read whole before any byte is
// written: the result is the source row as it was before the call, wherever the rows meet. Rows
// that only touch (the destination starting or ending exactly at the source's edge) are plain
// copies at every length. Expected bytes come from a copy of the buffer taken before the call.
TEST(Copy, ShortRowsOverTheirSourceAndTouchingRows) {
    auto rng = zt::seeded_rng("overlap");
    std::vector<unsigned char> buf(1024);
    auto check = [&](int n, int shift) {
        for (auto& b : buf) b = (unsigned char)rng();
        const std::vector<unsigned char> before = buf;
        const int s = 400 + (n & 7);
        ASSERT_EQ(zotiCopy_8u_C1R(buf.data() + s, n, buf.data() + s + shift, n, {n, 1}), StatusOk);
        for (int i = 0; i < int(buf.size()); ++i) {
            const int j = i - s - shift;  // index in the destination row
            const unsigned char want = j >= 0 && j < n ? before[std::size_t(s + j)] : before[std::size_t(i)];
            ASSERT_EQ(buf[std::size_t(i)], want) << "n=" << n << " shift=" << shift << " byte " << i;
        }
    };
    for (int n = 1; n <= 64; ++n)
        for (int shift = -n; shift <= n; ++shift) check(n, shift);
    for (int n : {65, 100, 128, 129, 255, 300}) {
        check(n, n);
        check(n, -n);
    }
}

// NaN payloads and negative zeros are copied bit for bit.
TEST(Copy, FloatBitPatterns) {
    const zot32u pats[] = {0x7FC00001u, 0xFFBADBADu, 0x80000000u, 0x7F800001u, 0x00000001u};
    zot32f src[5], dst[5] = {};
    std::memcpy(src, pats, sizeof src);
    ASSERT_EQ(zotiCopy_32f_C1R(src, 20, dst, 20, {5, 1}), StatusOk);
    EXPECT_EQ(std::memcmp(src, dst, sizeof src), 0);
}

// Large copies ask the core library for the cache size and may stream; the bytes are the same
// whatever it answers.
TEST(Copy, CacheAnswersGiveSameBytes) {
    auto rng = zt::seeded_rng("cache");
    // 3.3 MB with padded rows (row engine), 4.3 MB contiguous (one run).
    struct Case {
        int w, h, pad;
    } cases[] = {{210, 1000, 64}, {256, 1050, 0}};
    for (const Case& c : cases) {
        const int L = c.w * 16, step = L + c.pad;
        std::vector<unsigned char> src(std::size_t(step) * c.h + 64);
        for (auto& b : src) b = (unsigned char)rng();
        std::vector<unsigned char> ref;
        for (auto force : {std::pair{1, 0}, std::pair{0, 1 << 20}, std::pair{0, 0}, std::pair{0, 1 << 30}}) {
            zotcoreForceCacheSize(force.first, force.second);
            std::vector<unsigned char> dst(src.size(), 0x5A);
            // Misaligned destination so that head and tail pieces occur in every row.
            ASSERT_EQ(zotiCopy_32s_C4R(reinterpret_cast<const zot32s*>(src.data() + 4), step,
                                       reinterpret_cast<zot32s*>(dst.data() + 20), step, {c.w, c.h}),
                      StatusOk);
            if (ref.empty()) ref = dst;
            EXPECT_EQ(dst, ref) << "status " << force.first << " size " << force.second;
        }
        zotcoreResetForcing();
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(std::memcmp(&ref[std::size_t(y) * step + 20], &src[std::size_t(y) * step + 4], L), 0);
    }
}

}  // namespace

namespace {

// A row of 2^31 bytes or more cannot be addressed with 32-bit steps: refused after the pointer
// and size checks, before anything is touched.
TEST(Copy, RowsOf2To31BytesAreRefused) {
    zot32f buf[16] = {};
    const ImageSize big{0x08000000, 1};  // 16 bytes a pixel: exactly 2^31 bytes
    EXPECT_EQ(zotiCopy_32f_C4R(buf, 0, buf, 0, big), StatusSizeOverflow);
    EXPECT_EQ(zotiCopy_32s_AC4R(reinterpret_cast<zot32s*>(buf), 0, reinterpret_cast<zot32s*>(buf), 0, big), StatusSizeOverflow);
    EXPECT_EQ(zotiCopy_32f_C4C1R(buf, 0, buf, 0, big), StatusSizeOverflow);
    EXPECT_EQ(zotiCopy_32f_C4MR(buf, 0, buf, 0, big, reinterpret_cast<zot8u*>(buf), 0), StatusSizeOverflow);
    EXPECT_EQ(zotiSet_32f_C4R(buf, buf, 0, big), StatusSizeOverflow);
    EXPECT_EQ(zotiCopy_8u_C1R(nullptr, 0, reinterpret_cast<zot8u*>(buf), 0, big), StatusNullPointer);
    for (zot32f v : buf) ASSERT_EQ(v, 0.0f);
}

}  // namespace
