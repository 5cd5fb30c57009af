// Image fills: C1R, C3R, C4R, AC4R, C3CR and C4CR of every type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using zt::fill_bits;

// A fill of `channels`-element pixels that writes value[c - first] into channels [first, first + count).
template <class T>
struct FillCase {
    std::function<StatusCode(const T* v, T* d, int step, ImageSize r)> fn;
    int channels, first, count;
};

template <class T>
void check_fill(const FillCase<T>& f, int w, int h, int mis, std::mt19937_64& rng, const T* value) {
    zt::Layout lay;
    lay.misalign = mis;
    zt::Image<T> dst(w, h, f.channels, lay);
    fill_bits(dst, rng);
    const std::vector<T> before = dst.pixels();
    const int off = f.count == 1 && f.channels > 1 ? f.first : 0;
    ASSERT_EQ(f.fn(value, dst.ptr() + off, dst.step(), {w, h}), StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.channels; ++c) {
                const bool owned = c >= f.first && c < f.first + f.count;
                const T want = owned ? value[c - f.first] : before[(std::size_t(y) * w + x) * f.channels + c];
                ASSERT_EQ(std::memcmp(&dst.at(x, y, c), &want, sizeof(T)), 0)
                    << "w=" << w << " h=" << h << " mis=" << mis << " x=" << x << " y=" << y << " c=" << c;
            }
    ASSERT_TRUE(dst.guards_intact()) << "w=" << w << " mis=" << mis;
}

template <class T>
void sweep(const FillCase<T>& f) {
    auto rng = zt::seeded_rng("fill sweep");
    T value[4];
    for (auto& v : value) {
        unsigned char b[sizeof(T)];
        for (auto& x : b) x = (unsigned char)rng();
        std::memcpy(&v, b, sizeof(T));
    }
    for (int w = 1; w <= 129; ++w) check_fill(f, w, 2, 0, rng, value);
    // Every start address modulo 64 (odd ones for 16-bit and 32-bit elements too).
    for (int mis = 1; mis < 64; mis += 3)
        for (int w : {1, 3, 4, 5, 21, 22, 64, 65, 200}) check_fill(f, w, 3, mis, rng, value);
    // Rows of up to 256 bytes are filled by whole registers from both ends, the same for every row:
    // byte lengths around 128, 192 and 256 at several starts, over several rows.
    for (int w : {43, 63, 64, 65, 96, 127, 128, 129, 130, 191, 192, 193, 255, 256, 257})
        for (int mis : {0, 5, 32, 63}) check_fill(f, w, 4, mis, rng, value);
    // Long rows: one-byte values from 2048 bytes on take the string fill, at any start.
    for (int w : {1000, 2047, 2048, 2049, 4133}) check_fill(f, w, 2, w % 64, rng, value);
}

template <class T>
FillCase<T> one(StatusCode (*fn)(T, T*, int, ImageSize)) {
    return {[fn](const T* v, T* d, int s, ImageSize r) { return fn(*v, d, s, r); }, 1, 0, 1};
}
template <class T>
FillCase<T> many(StatusCode (*fn)(const T*, T*, int, ImageSize), int channels, int count) {
    return {[fn](const T* v, T* d, int s, ImageSize r) { return fn(v, d, s, r); }, channels, 0, count};
}
template <class T>
FillCase<T> chan(StatusCode (*fn)(T, T*, int, ImageSize), int channels, int ch) {
    return {[fn](const T* v, T* d, int s, ImageSize r) { return fn(*v, d, s, r); }, channels, ch, 1};
}

TEST(Set, OneValue) {
    sweep(one(zotiSet_8u_C1R));
    sweep(one(zotiSet_16s_C1R));
    sweep(one(zotiSet_16u_C1R));
    sweep(one(zotiSet_32s_C1R));
    sweep(one(zotiSet_32f_C1R));
}

TEST(Set, ValuePerChannel) {
    sweep(many(zotiSet_8u_C3R, 3, 3));
    sweep(many(zotiSet_16s_C3R, 3, 3));
    sweep(many(zotiSet_16u_C3R, 3, 3));
    sweep(many(zotiSet_32s_C3R, 3, 3));
    sweep(many(zotiSet_32f_C3R, 3, 3));
    sweep(many(zotiSet_8u_C4R, 4, 4));
    sweep(many(zotiSet_16s_C4R, 4, 4));
    sweep(many(zotiSet_16u_C4R, 4, 4));
    sweep(many(zotiSet_32s_C4R, 4, 4));
    sweep(many(zotiSet_32f_C4R, 4, 4));
}

TEST(Set, AlphaKeeping) {
    sweep(many(zotiSet_8u_AC4R, 4, 3));
    sweep(many(zotiSet_16s_AC4R, 4, 3));
    sweep(many(zotiSet_16u_AC4R, 4, 3));
    sweep(many(zotiSet_32s_AC4R, 4, 3));
    sweep(many(zotiSet_32f_AC4R, 4, 3));
}

TEST(Set, ChannelOfInterest) {
    for (int ch = 0; ch < 3; ++ch) {
        sweep(chan(zotiSet_8u_C3CR, 3, ch));
        sweep(chan(zotiSet_16s_C3CR, 3, ch));
        sweep(chan(zotiSet_32f_C3CR, 3, ch));
    }
    for (int ch = 0; ch < 4; ++ch) {
        sweep(chan(zotiSet_8u_C4CR, 4, ch));
        sweep(chan(zotiSet_16u_C4CR, 4, ch));
        sweep(chan(zotiSet_32s_C4CR, 4, ch));
    }
    sweep(chan(zotiSet_16u_C3CR, 3, 1));
    sweep(chan(zotiSet_32s_C3CR, 3, 2));
    sweep(chan(zotiSet_16s_C4CR, 4, 3));
    sweep(chan(zotiSet_32f_C4CR, 4, 1));
}

// The destination (and the value array) first (-8), then the size (-6); nothing written.
TEST(Set, StatusOrder) {
    zot8u buf[128];  // the 16s C4CR rows: 4 rows 32 bytes apart, 8 bytes each
    const zot8u v3[3] = {1, 2, 3};
    struct Row {
        bool null_dst, null_val;
        ImageSize r;
        StatusCode want;
    } rows[] = {
        {true, false, {4, 4}, StatusNullPointer}, {false, true, {4, 4}, StatusNullPointer},
        {true, false, {0, 0}, StatusNullPointer}, {false, true, {0, 4}, StatusNullPointer},
        {false, false, {0, 4}, StatusBadSize},    {false, false, {4, 0}, StatusBadSize},
        {false, false, {-3, 4}, StatusBadSize},   {false, false, {4, 4}, StatusOk},
    };
    for (const Row& r : rows) {
        std::memset(buf, 7, sizeof buf);
        zot8u* d = r.null_dst ? nullptr : buf;
        EXPECT_EQ(zotiSet_8u_C3R(r.null_val ? nullptr : v3, d, 16, {r.r.width / 4 + (r.r.width <= 0 ? r.r.width : 0), r.r.height}), r.want);
        EXPECT_EQ(zotiSet_8u_AC4R(r.null_val ? nullptr : v3, d, 16, {r.r.width / 4 + (r.r.width <= 0 ? r.r.width : 0), r.r.height}), r.want);
        EXPECT_EQ(zotiSet_32s_C4R(r.null_val ? nullptr : reinterpret_cast<const zot32s*>(buf), reinterpret_cast<zot32s*>(d), 16,
                                  {r.r.width / 4 + (r.r.width <= 0 ? r.r.width : 0), r.r.height}),
                  r.want);
        if (!r.null_val) {
            EXPECT_EQ(zotiSet_8u_C1R(9, d, 16, r.r), r.want);
            EXPECT_EQ(zotiSet_16s_C4CR(9, reinterpret_cast<zot16s*>(d), 32, {r.r.width / 4 + (r.r.width <= 0 ? r.r.width : 0), r.r.height}), r.want);
        }
        if (r.want != StatusOk)
            for (zot8u b : buf) ASSERT_EQ(b, 7);
    }
}

// Values are bit patterns: -0.0 and NaN payloads are stored unchanged; 16u and 16s, 32s and 32f
// with the same bits give the same image.
TEST(Set, BitPatterns) {
    for (zot32u bitsv : {0x80000000u, 0x7FC00001u, 0xFFBADBADu}) {
        zot32f fv;
        std::memcpy(&fv, &bitsv, 4);
        zot32f a[20];
        zot32s b[20];
        ASSERT_EQ(zotiSet_32f_C1R(fv, a, 80, {19, 1}), StatusOk);
        ASSERT_EQ(zotiSet_32s_C1R(zot32s(bitsv), b, 80, {19, 1}), StatusOk);
        EXPECT_EQ(std::memcmp(a, b, 19 * 4), 0);
        zot32u got;
        std::memcpy(&got, &a[18], 4);
        EXPECT_EQ(got, bitsv);
    }
    const zot16u u3[3] = {65535, 1, 40000};
    const zot16s s3[3] = {-1, 1, zot16s(40000 - 65536)};
    zot16u du[3 * 9];
    zot16s ds[3 * 9];
    ASSERT_EQ(zotiSet_16u_C3R(u3, du, 54, {9, 1}), StatusOk);
    ASSERT_EQ(zotiSet_16s_C3R(s3, ds, 54, {9, 1}), StatusOk);
    EXPECT_EQ(std::memcmp(du, ds, sizeof du), 0);
}

// An odd step makes rows start at even and odd addresses in turn; every row gets the same
// elements and the bytes between rows keep their values.
TEST(Set, OddStepAlternatesRowAlignment) {
    for (int w : {1, 5, 31, 144, 145, 300}) {
        const int step = w * 6 + 7, h = 5;
        std::vector<unsigned char> buf(std::size_t(step) * h + 16, 0x5A);
        const zot16s v3[3] = {0x0102, -2, 0x7F80};
        ASSERT_EQ(zotiSet_16s_C3R(v3, reinterpret_cast<zot16s*>(buf.data() + 1), step, {w, h}), StatusOk);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < step; ++i) {
                const unsigned char got = buf[1 + std::size_t(y) * step + i];
                if (i < w * 6) {
                    zot16s e = v3[(i / 2) % 3];
                    ASSERT_EQ(got, reinterpret_cast<const unsigned char*>(&e)[i % 2]) << w << " " << y << " " << i;
                } else if (y + 1 < h) {
                    ASSERT_EQ(got, 0x5A);
                }
            }
    }
}

// Long one-byte rows take the string fill, which starts on a cache line: with an odd step, 64 rows
// start at every offset within a line; every row is the value and the bytes between rows keep theirs.
TEST(Set, LongRowsAtEveryLineOffset) {
    for (int w : {2048, 2049, 2111, 2112, 4133}) {
        const int step = w + (w % 2 ? 32 : 33), h = 64;
        std::vector<unsigned char> buf(std::size_t(step) * h + 64, 0x5A);
        unsigned char* d = buf.data() + 7;
        ASSERT_EQ(zotiSet_8u_C1R(0xA7, d, step, {w, h}), StatusOk);
        for (std::size_t i = 0; i < buf.size(); ++i) {
            const std::int64_t at = std::int64_t(i) - 7;
            const bool inside = at >= 0 && at / step < h && at % step < w;
            ASSERT_EQ(buf[i], inside ? 0xA7 : 0x5A) << "w=" << w << " byte " << at;
        }
    }
}

// Large fills ask for the cache size and may stream; gapless images are one row. The bytes are the
// same whatever the core library answers.
TEST(Set, CacheAnswersGiveSameBytes) {
    struct Case {
        int w, h, pad, ch, elem;
    } cases[] = {{1100, 6000, 0, 1, 1},   // 8u C1, gapless, above 6 MiB
                 {700, 1000, 48, 4, 4},   // 32s C4 row by row, above 512 KiB
                 {1000, 1100, 32, 3, 2},  // 16s C3 above 6 MiB
                 {1100, 1000, 0, 4, 2}};  // 16s C4 gapless
    for (const Case& c : cases) {
        const int L = c.w * c.ch * c.elem, step = L + c.pad;
        std::vector<unsigned char> ref;
        const zot32s v32[4] = {1, -2, 0x7FC00001, 4};
        const zot16s v16[4] = {-1, 2, -3, 4};
        for (auto force : {std::pair{1, 0}, std::pair{0, 1 << 20}, std::pair{0, 0}, std::pair{0, 1 << 30}}) {
            zotcoreForceCacheSize(force.first, force.second);
            std::vector<unsigned char> buf(std::size_t(step) * c.h + 64, 0x5A);
            unsigned char* d = buf.data() + (c.elem == 1 ? 3 : 8);
            StatusCode st = -1;
            if (c.elem == 1) st = zotiSet_8u_C1R(0xC3, d, step, {c.w, c.h});
            else if (c.elem == 4) st = zotiSet_32s_C4R(v32, reinterpret_cast<zot32s*>(d), step, {c.w, c.h});
            else if (c.ch == 3) st = zotiSet_16s_C3R(v16, reinterpret_cast<zot16s*>(d), step, {c.w, c.h});
            else st = zotiSet_16s_C4R(v16, reinterpret_cast<zot16s*>(d), step, {c.w, c.h});
            ASSERT_EQ(st, StatusOk);
            if (ref.empty()) ref = buf;
            EXPECT_TRUE(buf == ref) << "status " << force.first << " size " << force.second;
        }
        zotcoreResetForcing();
        // Spot-check the contents against the pixel value and the padding against the guard.
        const unsigned char* d = ref.data() + (c.elem == 1 ? 3 : 8);
        const unsigned char* px = c.elem == 1 ? nullptr : c.elem == 4 ? reinterpret_cast<const unsigned char*>(v32)
                                                                       : reinterpret_cast<const unsigned char*>(v16);
        const int P = c.ch * c.elem;
        for (int y = 0; y < c.h; y += 97) {
            for (int i = 0; i < L; ++i) ASSERT_EQ(d[std::size_t(y) * step + i], px ? px[i % P] : 0xC3) << y << " " << i;
            for (int i = L; i < step && y + 1 < c.h; ++i) ASSERT_EQ(d[std::size_t(y) * step + i], 0x5A);
        }
    }
}

}  // namespace
