// Masked copies and fills: only the pixels whose mask byte is non-zero are written (channels 0 to 2
// in the AC4 forms); every other byte keeps its value.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using zt::fill_bits;

// Mask styles: random with about half selected, all zero, all non-zero (mixed values), sparse,
// and short runs (one to three selected pixels, then one or two unselected: lone pixels next to
// pairs and triples in every phase).
enum class MaskKind { half, none, all, sparse, short_runs };

template <class Rng>
void fill_mask(zt::Image<zot8u>& m, MaskKind k, Rng& rng) {
    int run = 0, gap = 0;  // short runs: pixels left in the current run and in the gap after it
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            const unsigned r = unsigned(rng());
            zot8u v = 0;
            if (k == MaskKind::half) v = (r & 1) ? zot8u(1 + (r >> 8) % 255) : 0;
            if (k == MaskKind::all) v = zot8u(1 + (r >> 8) % 255);
            if (k == MaskKind::sparse) v = (r % 13 == 0) ? 128 : 0;
            if (k == MaskKind::short_runs) {
                if (run == 0 && gap == 0) {
                    run = 1 + int(r % 3);
                    gap = 1 + int((r >> 4) % 2);
                }
                if (run > 0) {
                    v = zot8u(1 + (r >> 8) % 255);
                    --run;
                } else {
                    --gap;
                }
            }
            m.at(x, y) = v;
        }
}

// A masked operation on C-element pixels: `src` is null for the fills, which write `value`.
template <class T>
struct MaskedCase {
    std::function<StatusCode(const T* src, int ss, const T* value, T* d, int ds, ImageSize r, const zot8u* m, int ms)> fn;
    int channels, written;  // written: channels 0 .. written - 1
    bool fill;
};

template <class T>
void check_masked(const MaskedCase<T>& f, int w, int h, int mis, MaskKind mk, std::mt19937_64& rng) {
    zt::Layout ls, ld, lm;
    ls.misalign = (mis * 3) % 64;
    ld.misalign = mis;
    lm.misalign = (mis * 7) % 64;
    zt::Image<T> src(w, h, f.channels, ls), dst(w, h, f.channels, ld);
    zt::Image<zot8u> mask(w, h, 1, lm);
    fill_bits(src, rng);
    fill_bits(dst, rng);
    fill_mask(mask, mk, rng);
    T value[4];
    for (int c = 0; c < 4; ++c) value[c] = src.at(0, 0, c % f.channels);
    const auto before = dst.pixels();
    ASSERT_EQ(f.fn(src.ptr(), src.step(), value, dst.ptr(), dst.step(), {w, h}, mask.ptr(), mask.step()), StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.channels; ++c) {
                const bool wr = mask.at(x, y) != 0 && c < f.written;
                const T want = !wr ? before[(std::size_t(y) * w + x) * f.channels + c] : f.fill ? value[c] : src.at(x, y, c);
                ASSERT_EQ(std::memcmp(&dst.at(x, y, c), &want, sizeof(T)), 0)
                    << "w=" << w << " h=" << h << " mis=" << mis << " x=" << x << " y=" << y << " c=" << c;
            }
    ASSERT_TRUE(dst.guards_intact()) << "w=" << w << " mis=" << mis;
}

template <class T>
void sweep(const MaskedCase<T>& f) {
    auto rng = zt::seeded_rng("masked");
    for (int w = 1; w <= 129; ++w) check_masked(f, w, 2, 0, MaskKind::half, rng);
    for (MaskKind mk : {MaskKind::none, MaskKind::all, MaskKind::sparse})
        for (int w : {1, 5, 16, 17, 21, 22, 32, 33, 64, 65, 200}) check_masked(f, w, 3, 1, mk, rng);
    for (int mis = 1; mis < 64; mis += 5)
        for (int w : {3, 11, 40, 80}) check_masked(f, w, 2, mis, MaskKind::half, rng);
    // Rows that a copy works in several blocks (of 384 or 512 small pixels), ending on either
    // side of a block's edge.
    for (int w : {383, 385, 511, 512, 513, 1100}) check_masked(f, w, 2, 3, MaskKind::half, rng);
    // Short runs across the edges of 64-pixel chunks and their 16-pixel quarters: eight rows
    // each, so that the runs fall in many phases.
    for (int w : {15, 16, 17, 63, 64, 65, 127, 128, 129, 130}) check_masked(f, w, 8, 2, MaskKind::short_runs, rng);
}

template <class T>
MaskedCase<T> copy(StatusCode (*fn)(const T*, int, T*, int, ImageSize, const zot8u*, int), int ch, int written) {
    return {[fn](const T* s, int ss, const T*, T* d, int ds, ImageSize r, const zot8u* m, int ms) { return fn(s, ss, d, ds, r, m, ms); },
            ch, written, false};
}
template <class T>
MaskedCase<T> set1(StatusCode (*fn)(T, T*, int, ImageSize, const zot8u*, int)) {
    return {[fn](const T*, int, const T* v, T* d, int ds, ImageSize r, const zot8u* m, int ms) { return fn(*v, d, ds, r, m, ms); },
            1, 1, true};
}
template <class T>
MaskedCase<T> setn(StatusCode (*fn)(const T*, T*, int, ImageSize, const zot8u*, int), int ch, int written) {
    return {[fn](const T*, int, const T* v, T* d, int ds, ImageSize r, const zot8u* m, int ms) { return fn(v, d, ds, r, m, ms); },
            ch, written, true};
}

TEST(CopyMasked, EveryTypeAndLayout) {
    sweep(copy<zot8u>(zotiCopy_8u_C1MR, 1, 1));
    sweep(copy<zot8u>(zotiCopy_8u_C3MR, 3, 3));
    sweep(copy<zot8u>(zotiCopy_8u_C4MR, 4, 4));
    sweep(copy<zot8u>(zotiCopy_8u_AC4MR, 4, 3));
    sweep(copy<zot16s>(zotiCopy_16s_C1MR, 1, 1));
    sweep(copy<zot16s>(zotiCopy_16s_C3MR, 3, 3));
    sweep(copy<zot16s>(zotiCopy_16s_C4MR, 4, 4));
    sweep(copy<zot16s>(zotiCopy_16s_AC4MR, 4, 3));
    sweep(copy<zot16u>(zotiCopy_16u_C1MR, 1, 1));
    sweep(copy<zot16u>(zotiCopy_16u_C3MR, 3, 3));
    sweep(copy<zot16u>(zotiCopy_16u_C4MR, 4, 4));
    sweep(copy<zot16u>(zotiCopy_16u_AC4MR, 4, 3));
    sweep(copy<zot32s>(zotiCopy_32s_C1MR, 1, 1));
    sweep(copy<zot32s>(zotiCopy_32s_C3MR, 3, 3));
    sweep(copy<zot32s>(zotiCopy_32s_C4MR, 4, 4));
    sweep(copy<zot32s>(zotiCopy_32s_AC4MR, 4, 3));
    sweep(copy<zot32f>(zotiCopy_32f_C1MR, 1, 1));
    sweep(copy<zot32f>(zotiCopy_32f_C3MR, 3, 3));
    sweep(copy<zot32f>(zotiCopy_32f_C4MR, 4, 4));
    sweep(copy<zot32f>(zotiCopy_32f_AC4MR, 4, 3));
}

TEST(SetMasked, EveryTypeAndLayout) {
    sweep(set1<zot8u>(zotiSet_8u_C1MR));
    sweep(setn<zot8u>(zotiSet_8u_C3MR, 3, 3));
    sweep(setn<zot8u>(zotiSet_8u_C4MR, 4, 4));
    sweep(setn<zot8u>(zotiSet_8u_AC4MR, 4, 3));
    sweep(set1<zot16s>(zotiSet_16s_C1MR));
    sweep(setn<zot16s>(zotiSet_16s_C3MR, 3, 3));
    sweep(setn<zot16s>(zotiSet_16s_C4MR, 4, 4));
    sweep(setn<zot16s>(zotiSet_16s_AC4MR, 4, 3));
    sweep(set1<zot16u>(zotiSet_16u_C1MR));
    sweep(setn<zot16u>(zotiSet_16u_C3MR, 3, 3));
    sweep(setn<zot16u>(zotiSet_16u_C4MR, 4, 4));
    sweep(setn<zot16u>(zotiSet_16u_AC4MR, 4, 3));
    sweep(set1<zot32s>(zotiSet_32s_C1MR));
    sweep(setn<zot32s>(zotiSet_32s_C3MR, 3, 3));
    sweep(setn<zot32s>(zotiSet_32s_C4MR, 4, 4));
    sweep(setn<zot32s>(zotiSet_32s_AC4MR, 4, 3));
    sweep(set1<zot32f>(zotiSet_32f_C1MR));
    sweep(setn<zot32f>(zotiSet_32f_C3MR, 3, 3));
    sweep(setn<zot32f>(zotiSet_32f_C4MR, 4, 4));
    sweep(setn<zot32f>(zotiSet_32f_AC4MR, 4, 3));
}

// A contiguous image (one row inside the kernels) gives the same bytes as padded rows, and a copy
// onto itself changes nothing.
TEST(CopyMasked, ContiguousAndOntoItself) {
    auto rng = zt::seeded_rng("masked contiguous");
    const int w = 45, h = 6;
    std::vector<zot16s> src(std::size_t(w) * h * 3), a(src.size(), 5);
    std::vector<zot8u> m(std::size_t(w) * h);
    for (auto& v : src) v = zot16s(rng());
    for (auto& v : m) v = zot8u(rng() % 3);
    ASSERT_EQ(zotiCopy_16s_C3MR(src.data(), w * 6, a.data(), w * 6, {w, h}, m.data(), w), StatusOk);
    for (std::size_t p = 0; p < m.size(); ++p)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(a[p * 3 + c], m[p] ? src[p * 3 + c] : 5);
    const auto keep = a;
    ASSERT_EQ(zotiCopy_16s_C3MR(a.data(), w * 6, a.data(), w * 6, {w, h}, m.data(), w), StatusOk);
    EXPECT_EQ(a, keep);
}

// A destination row that runs from writable memory onto a read-only page (or from a read-only
// page onto writable memory), with every pixel on the read-only page unselected: writing any of
// their bytes, even with the value it holds, faults. The pixels on the writable side are selected
// at random (about half, or seven in eight) or all, so that chunks of every kind meet the page
// edge; their bytes must be the source's (or the value's; in the AC4 forms all but the fourth
// channel's) and every other byte as it was.
// Widths around 32 and 64 pixels and around 2048.
struct PageEdgeCase {
    const char* name;
    int pixel;  // bytes
    std::function<StatusCode(const zot8u* s, const zot8u* v, zot8u* d, int w, const zot8u* m)> fn;
    int written = 0;  // bytes of a selected pixel written (0: all; the AC4 forms keep their fourth channel)
};

TEST(Masked, UnselectedPixelsOnReadOnlyPage) {
    const long page = sysconf(_SC_PAGESIZE);
    const auto step = [](int w, int px) { return w * px; };
    const std::vector<PageEdgeCase> cases = {
        {"Copy_8u_C1MR", 1, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) { return zotiCopy_8u_C1MR(s, w, d, w, {w, 1}, m, w); }},
        {"Set_8u_C1MR", 1, [&](const zot8u*, const zot8u* v, zot8u* d, int w, const zot8u* m) { return zotiSet_8u_C1MR(*v, d, w, {w, 1}, m, w); }},
        {"Copy_16u_C1MR", 2, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_16u_C1MR(reinterpret_cast<const zot16u*>(s), step(w, 2), reinterpret_cast<zot16u*>(d), step(w, 2), {w, 1}, m, w); }},
        {"Set_16u_C1MR", 2, [&](const zot8u*, const zot8u* v, zot8u* d, int w, const zot8u* m) {
             zot16u x;
             std::memcpy(&x, v, 2);
             return zotiSet_16u_C1MR(x, reinterpret_cast<zot16u*>(d), step(w, 2), {w, 1}, m, w); }},
        {"Copy_8u_C3MR", 3, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) { return zotiCopy_8u_C3MR(s, step(w, 3), d, step(w, 3), {w, 1}, m, w); }},
        {"Copy_16u_C3MR", 6, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_16u_C3MR(reinterpret_cast<const zot16u*>(s), step(w, 6), reinterpret_cast<zot16u*>(d), step(w, 6), {w, 1}, m, w); }},
        {"Copy_32f_C3MR", 12, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_32f_C3MR(reinterpret_cast<const zot32f*>(s), step(w, 12), reinterpret_cast<zot32f*>(d), step(w, 12), {w, 1}, m, w); }},
        {"Copy_32f_C4MR", 16, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_32f_C4MR(reinterpret_cast<const zot32f*>(s), step(w, 16), reinterpret_cast<zot32f*>(d), step(w, 16), {w, 1}, m, w); }},
        {"Copy_8u_C4MR", 4, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) { return zotiCopy_8u_C4MR(s, step(w, 4), d, step(w, 4), {w, 1}, m, w); }},
        {"Copy_8u_AC4MR", 4, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) { return zotiCopy_8u_AC4MR(s, step(w, 4), d, step(w, 4), {w, 1}, m, w); }, 3},
        {"Copy_16u_C4MR", 8, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_16u_C4MR(reinterpret_cast<const zot16u*>(s), step(w, 8), reinterpret_cast<zot16u*>(d), step(w, 8), {w, 1}, m, w); }},
        {"Copy_16u_AC4MR", 8, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_16u_AC4MR(reinterpret_cast<const zot16u*>(s), step(w, 8), reinterpret_cast<zot16u*>(d), step(w, 8), {w, 1}, m, w); }, 6},
        {"Copy_32f_C1MR", 4, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_32f_C1MR(reinterpret_cast<const zot32f*>(s), step(w, 4), reinterpret_cast<zot32f*>(d), step(w, 4), {w, 1}, m, w); }},
        {"Copy_32f_AC4MR", 16, [&](const zot8u* s, const zot8u*, zot8u* d, int w, const zot8u* m) {
             return zotiCopy_32f_AC4MR(reinterpret_cast<const zot32f*>(s), step(w, 16), reinterpret_cast<zot32f*>(d), step(w, 16), {w, 1}, m, w); }, 12},
    };
    auto rng = zt::seeded_rng("masked read-only page");
    for (const PageEdgeCase& c : cases)
        for (int w : {1, 2, 31, 32, 33, 63, 64, 65, 95, 127, 128, 129, 200, 2047, 2048, 2049, 2111})
            for (int split : {0, 1, w / 3, w / 2, w - 1, w})
                for (int style = 0; style < 6; ++style) {
                    // style: 0-2 writable pixels first, 3-5 read-only ones first; within each,
                    // about half, seven in eight or all of the writable pixels selected.
                    const bool writable_first = style < 3;
                    const int lane = style % 3;
                    const std::size_t bytes = std::size_t(w) * c.pixel;
                    const std::size_t pages = (bytes + page - 1) / page + 1;
                    const std::size_t len = 2 * pages * page;
                    void* map = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    ASSERT_NE(map, MAP_FAILED);
                    zot8u* const base = static_cast<zot8u*>(map);
                    zot8u* const edge = base + pages * page;  // the read-only side ends or starts here
                    for (std::size_t i = 0; i < len; ++i) base[i] = zot8u(rng());
                    // `split` pixels on the first side of the edge.
                    zot8u* const d = edge - std::size_t(split) * c.pixel;
                    std::vector<zot8u> src(bytes), m(static_cast<std::size_t>(w));
                    for (auto& b : src) b = zot8u(rng());
                    for (int x = 0; x < w; ++x) {
                        const bool writable = (x < split) == writable_first;
                        const unsigned r = unsigned(rng());
                        const bool on = lane == 0 ? (r & 1) != 0 : lane == 1 ? (r & 7) != 0 : true;
                        m[std::size_t(x)] = writable && on ? zot8u(1 + (r >> 8) % 255) : 0;
                    }
                    const std::vector<zot8u> before(d, d + bytes);
                    const zot8u value[6] = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
                    zot8u* const ro = writable_first ? edge : base;
                    ASSERT_EQ(mprotect(ro, pages * page, PROT_READ), 0);
                    const StatusCode st = c.fn(src.data(), value, d, w, m.data());
                    ASSERT_EQ(mprotect(ro, pages * page, PROT_READ | PROT_WRITE), 0);
                    ASSERT_EQ(st, StatusOk) << c.name;
                    const bool fill = std::strncmp(c.name, "Set", 3) == 0;
                    for (std::size_t i = 0; i < bytes; ++i) {
                        const std::size_t x = i / std::size_t(c.pixel);
                        const bool kept = !m[x] || (c.written && int(i % std::size_t(c.pixel)) >= c.written);
                        const zot8u want = kept ? before[i] : fill ? value[i % std::size_t(c.pixel)] : src[i];
                        ASSERT_EQ(d[i], want) << c.name << " w=" << w << " split=" << split << " style=" << style << " byte " << i;
                    }
                    munmap(map, len);
                }
}

// Pointers first (destination, mask, source or value array: -8), then the size (-6); nothing
// written. The one-channel 32-bit fills report like the C1 fills.
TEST(Masked, StatusOrder) {
    zot8u buf[64], msk[16];
    std::memset(msk, 1, sizeof msk);
    const zot8u v3[3] = {1, 2, 3};
    std::memset(buf, 7, sizeof buf);
    EXPECT_EQ(zotiCopy_8u_C1MR(buf, 4, buf, 4, {4, 4}, nullptr, 4), StatusNullPointer);
    EXPECT_EQ(zotiCopy_8u_C1MR(nullptr, 4, buf, 4, {0, 4}, msk, 4), StatusNullPointer);
    EXPECT_EQ(zotiCopy_16u_C4MR(reinterpret_cast<zot16u*>(buf), 32, nullptr, 32, {4, 4}, msk, 4), StatusNullPointer);
    EXPECT_EQ(zotiCopy_32f_AC4MR(reinterpret_cast<zot32f*>(buf), 16, reinterpret_cast<zot32f*>(buf), 16, {0, 1}, msk, 1), StatusBadSize);
    EXPECT_EQ(zotiSet_8u_C3MR(nullptr, buf, 12, {4, 4}, msk, 4), StatusNullPointer);
    EXPECT_EQ(zotiSet_8u_AC4MR(v3, buf, 16, {4, 4}, nullptr, 4), StatusNullPointer);
    EXPECT_EQ(zotiSet_8u_AC4MR(v3, buf, 16, {4, 0}, nullptr, 4), StatusNullPointer);
    EXPECT_EQ(zotiSet_32f_C1MR(1.0f, nullptr, 16, {0, 0}, msk, 4), StatusNullPointer);
    EXPECT_EQ(zotiSet_32s_C1MR(1, reinterpret_cast<zot32s*>(buf), 16, {4, -1}, msk, 4), StatusBadSize);
    EXPECT_EQ(zotiSet_16s_C4MR(reinterpret_cast<const zot16s*>(v3), reinterpret_cast<zot16s*>(buf), 32, {0, 2}, msk, 4), StatusBadSize);
    for (zot8u b : buf) ASSERT_EQ(b, 7);
}

// The value's bit pattern is written: NaN payloads and -0.0; 16u 65535 is 16s -1.
TEST(SetMasked, BitPatterns) {
    const zot8u m[5] = {1, 0, 255, 128, 0};
    for (zot32u b : {0x80000000u, 0x7FC00001u}) {
        zot32f f;
        std::memcpy(&f, &b, 4);
        zot32f d[5] = {};
        ASSERT_EQ(zotiSet_32f_C1MR(f, d, 20, {5, 1}, m, 5), StatusOk);
        for (int i = 0; i < 5; ++i) {
            zot32u got;
            std::memcpy(&got, &d[i], 4);
            EXPECT_EQ(got, m[i] ? b : 0u);
        }
    }
    zot16u du[5] = {};
    zot16s ds[5] = {};
    ASSERT_EQ(zotiSet_16u_C1MR(65535, du, 10, {5, 1}, m, 5), StatusOk);
    ASSERT_EQ(zotiSet_16s_C1MR(-1, ds, 10, {5, 1}, m, 5), StatusOk);
    EXPECT_EQ(std::memcmp(du, ds, sizeof du), 0);
}

}  // namespace
