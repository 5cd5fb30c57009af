// The row interpolators give the same bytes wherever the images sit. Every remap method, with and
// without the smooth-edge flag, of every type and layout, runs three times on the same pixels and
// maps: from 64-byte aligned rows; from odd base addresses with odd byte steps (source, destination
// and both maps, so that no element of 16, 32 or 64 bits is aligned for its type); and the same
// with a source whose rows lie so far apart that byte offsets to them do not fit in 31 bits (every
// row then takes the per-pixel loop). The Catmull-Rom rows of the affine warp likewise, aligned
// and odd. The destinations must agree byte for byte, and under the sanitized build every element
// access is checked for alignment.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/warp/rows.h"
#include "remap_entries.h"
#include "zotip.h"

namespace {

using u8 = unsigned char;

// Anonymous memory reserved without backing: only the pages a test writes or reads are used.
struct Arena {
    u8* p = nullptr;
    std::size_t len = 0;
    explicit Arena(std::size_t n) : len(n) {
        void* m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        p = m == MAP_FAILED ? nullptr : static_cast<u8*>(m);
    }
    ~Arena() {
        if (p) munmap(p, len);
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
};

// An image of `rows` rows of `rowBytes` bytes, `step` bytes apart, starting `shift` bytes past a
// page boundary of its arena.
struct Placed {
    Arena a;
    u8* base;
    int step;
    int rowBytes, rows;
    Placed(int rowBytes_, int rows_, int step_, int shift)
        : a(std::size_t(step_) * std::size_t(rows_ - 1) + std::size_t(rowBytes_) + std::size_t(shift)),
          base(a.p + shift), step(step_), rowBytes(rowBytes_), rows(rows_) {}
    u8* row(int y) { return base + std::size_t(step) * std::size_t(y); }
    void put(const std::vector<u8>& packed) {
        for (int y = 0; y < rows; ++y) std::memcpy(row(y), packed.data() + std::size_t(y) * rowBytes, rowBytes);
    }
    std::vector<u8> get() {
        std::vector<u8> out(std::size_t(rowBytes) * rows);
        for (int y = 0; y < rows; ++y) std::memcpy(out.data() + std::size_t(y) * rowBytes, row(y), rowBytes);
        return out;
    }
};

// Where the four images of one call sit: the shift of each base and the padding after each row
// (source, destination, x map, y map), and a source step of its own when not zero.
struct Where {
    const char* name;
    int shift[4], pad[4];
    int srcStep;
};
// 469762051 * 5 rows is past 2^31: no 31-bit offset reaches the source's last row.
const Where kWhere[] = {
    {"aligned", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"odd", {1, 3, 5, 7}, {3, 1, 7, 5}, 0},
    {"odd, far rows", {1, 3, 5, 7}, {3, 1, 7, 5}, 469762051},
};


template <class T>
std::vector<u8> random_bytes(std::mt19937& rng, std::size_t n) {
    std::vector<u8> out(n * sizeof(T));
    for (std::size_t i = 0; i < n; ++i) {
        T v;
        if constexpr (std::is_integral_v<T>)
            v = T(std::uniform_int_distribution<long>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max())(rng));
        else
            v = T(std::uniform_real_distribution<double>(-1000, 1000)(rng));
        std::memcpy(out.data() + i * sizeof(T), &v, sizeof(T));
    }
    return out;
}

// Positions over the region and a pixel beyond it (the smooth band), with a few not a number.
template <class C>
std::vector<u8> positions(std::mt19937& rng, int lo, int hi, std::size_t n) {
    std::vector<u8> out(n * sizeof(C));
    std::uniform_real_distribution<double> u(lo - 1.5, hi + 1.5);
    for (std::size_t i = 0; i < n; ++i) {
        C v = C(u(rng));
        if (i % 17 == 5) v = std::numeric_limits<C>::quiet_NaN();
        if (i % 13 == 2) v = C(std::floor(double(v)));  // on a pixel centre
        std::memcpy(out.data() + i * sizeof(C), &v, sizeof(C));
    }
    return out;
}

constexpr int kSw = 9, kSh = 6, kDw = 21, kDh = 3;

template <class T, int E>
void every_placement(RemapFn<T> f, ImageRect roi, int interp, unsigned seed) {
    using C = Map<T>;
    std::mt19937 rng(seed);
    const int px = E * int(sizeof(T));
    const auto src = random_bytes<T>(rng, std::size_t(kSw) * kSh * E);
    const auto dst0 = random_bytes<T>(rng, std::size_t(kDw) * kDh * E);
    const int x1 = std::min(roi.x + roi.width, kSw) - 1, y1 = std::min(roi.y + roi.height, kSh) - 1;
    const auto mx = positions<C>(rng, roi.x, x1, std::size_t(kDw) * kDh);
    const auto my = positions<C>(rng, roi.y, y1, std::size_t(kDw) * kDh);
    std::vector<u8> first;
    for (const Where& w : kWhere) {
        SCOPED_TRACE(testing::Message() << w.name << ", method " << (interp & 0xFF)
                                        << ((interp & InterpSmoothEdge) ? " smooth" : "") << ", region " << roi.x
                                        << "," << roi.y << " " << roi.width << "x" << roi.height << ", seed " << seed);
        const int srcRow = kSw * px, dstRow = kDw * px, mapRow = kDw * int(sizeof(C));
        Placed s(srcRow, kSh, w.srcStep ? w.srcStep : srcRow + w.pad[0] + (w.pad[0] ? 0 : (64 - srcRow % 64) % 64),
                 w.shift[0]);
        Placed d(dstRow, kDh, dstRow + w.pad[1] + (w.pad[1] ? 0 : (64 - dstRow % 64) % 64), w.shift[1]);
        Placed a(mapRow, kDh, mapRow + w.pad[2] + (w.pad[2] ? 0 : (64 - mapRow % 64) % 64), w.shift[2]);
        Placed b(mapRow, kDh, mapRow + w.pad[3] + (w.pad[3] ? 0 : (64 - mapRow % 64) % 64), w.shift[3]);
        ASSERT_TRUE(s.a.p && d.a.p && a.a.p && b.a.p);
        s.put(src);
        d.put(dst0);
        a.put(mx);
        b.put(my);
        ASSERT_EQ(f(reinterpret_cast<const T*>(s.base), {kSw, kSh}, s.step, roi, reinterpret_cast<const C*>(a.base),
                    a.step, reinterpret_cast<const C*>(b.base), b.step, reinterpret_cast<T*>(d.base), d.step,
                    {kDw, kDh}, interp),
                  StatusOk);
        const auto got = d.get();
        if (first.empty()) {
            first = got;
            continue;
        }
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], first[i]) << "byte " << i % dstRow << " of row " << i / dstRow << " (pixel "
                                        << (i % dstRow) / px << ")";
    }
}


template <class T>
void every_layout(const Entries<T>& e, ImageRect roi, int interp, unsigned seed) {
    every_placement<T, 1>(e.c1, roi, interp, seed);
    every_placement<T, 3>(e.c3, roi, interp, seed + 1);
    every_placement<T, 4>(e.c4, roi, interp, seed + 2);
    every_placement<T, 4>(e.ac4, roi, interp, seed + 3);
}

class RemapPlacement : public testing::TestWithParam<int> {};

TEST_P(RemapPlacement, SameBytesWhereverTheImagesSit) {
    const int interp = GetParam();
    // The whole source, a region inside it, and a one-column region at column 0 (a linear window
    // that pairs the column with itself).
    const ImageRect rois[] = {{0, 0, kSw, kSh}, {2, 1, 5, 4}, {0, 0, 1, kSh}};
    unsigned seed = 7000 + unsigned(interp & 0xFF) * 64 + ((interp & InterpSmoothEdge) ? 32 : 0);
    for (const ImageRect& roi : rois) {
        every_layout(ZT_REMAP(8u), roi, interp, seed += 4);
        every_layout(ZT_REMAP(16u), roi, interp, seed += 4);
        every_layout(ZT_REMAP(16s), roi, interp, seed += 4);
        every_layout(ZT_REMAP(32f), roi, interp, seed += 4);
        every_layout(ZT_REMAP(64f), roi, interp, seed += 4);
    }
}

INSTANTIATE_TEST_SUITE_P(AllMethods, RemapPlacement,
                         testing::Values(1, 2, 4, 6, 16, int(0x80000001u), int(0x80000002u), int(0x80000004u),
                                         int(0x80000006u), int(0x80000010u)));

// The Catmull-Rom rows of the affine warp over spans of a 12 x 5 destination: a map that turns
// and shears, so that windows inside the 9 x 6 source and clamped windows at its edges both occur.
template <class T, int E>
void affine_cr_placements(unsigned seed) {
    std::mt19937 rng(seed);
    const int px = E * int(sizeof(T)), dw = 12, dh = 5;
    const auto src = random_bytes<T>(rng, std::size_t(kSw) * kSh * E);
    const auto dst0 = random_bytes<T>(rng, std::size_t(dw) * dh * E);
    const double c[6] = {0.61, 0.23, -1.3, -0.17, 1.07, -0.6};
    const zot::warp::RowSpan spans[dh] = {{0, 11}, {3, 2}, {1, 10}, {4, 4}, {0, 11}};
    std::vector<u8> first;
    for (int odd = 0; odd < 2; ++odd) {
        SCOPED_TRACE(testing::Message() << (odd ? "odd" : "aligned") << ", seed " << seed);
        Placed s(kSw * px, kSh, kSw * px + (odd ? 3 : 64 - kSw * px % 64), odd ? 1 : 0);
        Placed d(dw * px, dh, dw * px + (odd ? 5 : 64 - dw * px % 64), odd ? 3 : 0);
        ASSERT_TRUE(s.a.p && d.a.p);
        s.put(src);
        d.put(dst0);
        zot::warp::affine_cr_rows<T, E>(reinterpret_cast<const T*>(s.base), reinterpret_cast<T*>(d.base), s.step,
                                         d.step, 0, dh - 1, spans, c, kSw - 1, kSh - 1);
        const auto got = d.get();
        if (first.empty()) {
            first = got;
            continue;
        }
        ASSERT_EQ(got, first);
    }
}

TEST(AffineCatmullRomPlacement, SameBytesWhereverTheImagesSit) {
    unsigned seed = 9100;
    affine_cr_placements<zot8u, 1>(++seed);
    affine_cr_placements<zot8u, 3>(++seed);
    affine_cr_placements<zot8u, 4>(++seed);
    affine_cr_placements<zot16u, 1>(++seed);
    affine_cr_placements<zot16u, 3>(++seed);
    affine_cr_placements<zot16u, 4>(++seed);
    affine_cr_placements<zot16s, 1>(++seed);
    affine_cr_placements<zot16s, 3>(++seed);
    affine_cr_placements<zot16s, 4>(++seed);
    affine_cr_placements<zot32f, 1>(++seed);
    affine_cr_placements<zot32f, 3>(++seed);
    affine_cr_placements<zot32f, 4>(++seed);
    affine_cr_placements<zot64f, 1>(++seed);
    affine_cr_placements<zot64f, 3>(++seed);
    affine_cr_placements<zot64f, 4>(++seed);
}

}  // namespace
