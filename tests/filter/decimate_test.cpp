// Polyphase decimation against the tap table applied in int64 with round-half-up and clamping,
// and against ramps whose outputs follow from the taps alone; deinterlacing against the odd-row
// formula, with the edge rows stated by their own simplified forms.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

struct Ph {
    int first;
    std::vector<int> t;
};
struct Fr {
    int o, m;
    std::vector<Ph> ph;
};
// By code: 1/2, 3/5, 2/3, 7/10, 3/4.
const Fr kFr[5] = {
    {1, 2, {{-4, {2, -6, -15, 33, 114, 114, 33, -15, -6, 2}}}},
    {3, 5, {{-4, {1, -2, -18, 49, 151, 92, -10, -9, 2}}, {-2, {2, -9, -10, 92, 151, 49, -18, -2, 1}},
            {0, {1, -16, 13, 130, 130, 13, -16, 1}}}},
    {2, 3, {{-3, {2, -18, 27, 163, 102, -16, -5, 1}}, {-2, {1, -5, -16, 102, 163, 27, -18, 2}}}},
    {7, 10, {{-3, {3, -17, 25, 171, 94, -20, -1, 1}}, {-2, {1, -5, -15, 119, 160, 7, -13, 2}},
             {0, {2, -21, 46, 180, 70, -22, 1}}, {1, {2, -9, -6, 141, 141, -6, -9, 2}},
             {3, {1, -22, 70, 180, 46, -21, 2}}, {4, {2, -13, 7, 160, 119, -15, -5, 1}},
             {5, {1, -1, -20, 94, 171, 25, -17, 3}}}},
    {3, 4, {{-3, {2, -15, 22, 187, 81, -23, 2}}, {-2, {1, -4, -14, 145, 145, -14, -4, 1}},
            {0, {2, -23, 81, 187, 22, -15, 2}}}},
};

// Source memory of n positions along the axis with kBefore before and the reach after the last
// whole group: the reach ends at the last byte before an inaccessible page.
constexpr int kBefore = 4;
int reach_after(int n, const Fr& f) {  // positions past n the last whole group's taps read
    const int groups = n / f.m;
    int last = -1;
    for (int j = 0; j < groups * f.o; ++j) {
        const Ph& p = f.ph[size_t(j % f.o)];
        last = std::max(last, (j / f.o) * f.m + p.first + int(p.t.size()) - 1);
    }
    return std::max(0, last - (n - 1));
}

int64_t ref_out(const Fr& f, int j, const std::function<int(int)>& src) {
    const Ph& p = f.ph[size_t(j % f.o)];
    int64_t S = 0;
    for (size_t k = 0; k < p.t.size(); ++k) S += int64_t(p.t[k]) * src((j / f.o) * f.m + p.first + int(k));
    // S / 256 rounded to nearest, halves up; negative sums give 0.
    int64_t q = S >= 0 ? (S + 128) / 256 : -1;
    return std::min<int64_t>(std::max<int64_t>(q, 0), 255);
}

TEST(Decimate, RowsAndColumnsMatchTaps) {
    std::mt19937 rng(3801);
    for (int code = 0; code < 5; ++code)
        for (int n : {1, 9, 12, 17, 40, 67})
            for (int other : {1, 3, 33}) {
                const Fr& f = kFr[code];
                const int after = reach_after(n, f), dn = (n / f.m) * f.o;
                SCOPED_TRACE(testing::Message() << "code " << code << " n " << n << " other " << other);
                // Row: rows of kBefore + n + after bytes.
                {
                    zt::Image<zot8u> s(kBefore + n + after, other);
                    s.fill_random(rng, 0, 255);
                    zt::Image<zot8u> d(std::max(dn, 1), other);
                    d.fill(0x5A);
                    ASSERT_EQ(zotiDecimateFilterRow_8u_C1R(s.row(0) + kBefore, s.step(), {n, other}, d.ptr(),
                                                           d.step(), code),
                              0);
                    for (int y = 0; y < other; ++y)
                        for (int j = 0; j < std::max(dn, 1); ++j) {
                            const int want = j < dn ? int(ref_out(f, j, [&](int x) { return s.at(x + kBefore, y); }))
                                                    : 0x5A;
                            ASSERT_EQ(d.at(j, y), want) << j << "," << y;
                        }
                    EXPECT_TRUE(d.guards_intact());
                }
                // Column: kBefore + n + after rows.
                {
                    zt::Image<zot8u> s(other, kBefore + n + after);
                    s.fill_random(rng, 0, 255);
                    zt::Image<zot8u> d(other, std::max(dn, 1));
                    d.fill(0x5A);
                    ASSERT_EQ(zotiDecimateFilterColumn_8u_C1R(s.row(kBefore), s.step(), {other, n}, d.ptr(),
                                                              d.step(), code),
                              0);
                    for (int j = 0; j < std::max(dn, 1); ++j)
                        for (int x = 0; x < other; ++x) {
                            const int want = j < dn ? int(ref_out(f, j, [&](int y) { return s.at(x, y + kBefore); }))
                                                    : 0x5A;
                            ASSERT_EQ(d.at(x, j), want) << x << "," << j;
                        }
                    EXPECT_TRUE(d.guards_intact());
                }
            }
}

// Value = position + 10 from position -4 on; the first outputs of each factor.
TEST(Decimate, RampsFlatsAndSaturation) {
    const std::vector<int> ramps[5] = {{11, 13, 15, 17},
                                       {10, 12, 14, 15, 17, 19},
                                       {10, 12, 13, 15},
                                       {10, 12, 13, 15, 16, 17, 19, 20, 22, 23, 25, 26, 27, 29},
                                       {10, 12, 13, 14, 16, 17}};
    for (int code = 0; code < 5; ++code) {
        const int n = 40;
        std::vector<zot8u> row(kBefore + n + 8);
        for (size_t i = 0; i < row.size(); ++i) row[i] = zot8u(int(i) - kBefore + 10);
        std::vector<zot8u> out(64, 0);
        ASSERT_EQ(zotiDecimateFilterRow_8u_C1R(row.data() + kBefore, 64, {n, 1}, out.data(), 64, code), 0);
        for (size_t j = 0; j < ramps[code].size(); ++j) EXPECT_EQ(out[j], ramps[code][j]) << code << " " << j;
        for (int v : {0, 1, 128, 255}) {
            std::vector<zot8u> flat(kBefore + n + 8, zot8u(v)), o(64, 7);
            ASSERT_EQ(zotiDecimateFilterColumn_8u_C1R(flat.data() + kBefore, 1, {1, n}, o.data(), 1, code), 0);
            const int dn = (n / kFr[code].m) * kFr[code].o;
            for (int j = 0; j < dn; ++j) EXPECT_EQ(o[size_t(j)], v);
            EXPECT_EQ(o[size_t(dn)], 7);
        }
    }
    // 7/10 phase 1 (positions -2 .. 5): 255 under the positive taps, 0 under the negative ones.
    const int t[] = {1, -5, -15, 119, 160, 7, -13, 2};
    for (bool positive : {true, false}) {
        std::vector<zot8u> row(32, 0);
        for (int k = 0; k < 8; ++k) row[size_t(kBefore - 2 + k)] = (t[k] > 0) == positive ? 255 : 0;
        std::vector<zot8u> out(8, 9);
        ASSERT_EQ(zotiDecimateFilterRow_8u_C1R(row.data() + kBefore, 32, {10, 1}, out.data(), 8, 3), 0);
        EXPECT_EQ(out[1], positive ? 255 : 0);
    }
}

// Long rows and wide columns: many whole blocks of outputs and every tail length near a block.
TEST(Decimate, LongRowsAndWideColumns) {
    std::mt19937 rng(3803);
    for (int code = 0; code < 5; ++code)
        for (int n : {160, 333})
            for (int other : {63, 64, 97}) {
                const Fr& f = kFr[code];
                const int after = reach_after(n, f), dn = (n / f.m) * f.o;
                SCOPED_TRACE(testing::Message() << "code " << code << " n " << n << " other " << other);
                zt::Image<zot8u> r(kBefore + n + after, 2);
                r.fill_random(rng, 0, 255);
                zt::Image<zot8u> rd(dn, 2);
                ASSERT_EQ(zotiDecimateFilterRow_8u_C1R(r.row(0) + kBefore, r.step(), {n, 2}, rd.ptr(), rd.step(), code), 0);
                for (int y = 0; y < 2; ++y)
                    for (int j = 0; j < dn; ++j)
                        ASSERT_EQ(rd.at(j, y), ref_out(f, j, [&](int x) { return r.at(x + kBefore, y); })) << j;
                EXPECT_TRUE(rd.guards_intact());
                zt::Image<zot8u> c(other, kBefore + n + after);
                c.fill_random(rng, 0, 255);
                zt::Image<zot8u> cd(other, dn);
                ASSERT_EQ(zotiDecimateFilterColumn_8u_C1R(c.row(kBefore), c.step(), {other, n}, cd.ptr(), cd.step(), code), 0);
                for (int j = 0; j < dn; ++j)
                    for (int x = 0; x < other; ++x)
                        ASSERT_EQ(cd.at(x, j), ref_out(f, j, [&](int y) { return c.at(x, y + kBefore); })) << x << "," << j;
                EXPECT_TRUE(cd.guards_intact());
            }
}

// The taps read four positions before the region (1/2, 3/5) or three (2/3, 7/10, 3/4), and up to
// m n + 2 (2 n + 3 for 1/2) for n whole groups: nothing beyond. The source memory is exactly that
// reach: its last byte abuts an inaccessible page (guarded images), and in a second run its first
// byte follows one. Every length from 1 to 130 along the shrunk axis, both filters, results
// against the taps.
int before_of(int code) { return code <= 1 ? 4 : 3; }
int after_of(int n, int code) {  // positions past the region that the contract lets the taps read
    const Fr& f = kFr[code];
    const int groups = n / f.m;
    if (groups == 0) return 0;
    const int last = code == 0 ? 2 * groups + 3 : f.m * groups + 2;
    return std::max(0, last - (n - 1));
}

// A one-row or one-column source that starts right after an inaccessible page.
struct PageBefore {
    std::size_t page = std::size_t(sysconf(_SC_PAGESIZE)), bytes;
    unsigned char* map;
    explicit PageBefore(std::size_t need) : bytes((need + page - 1) / page * page + page) {
        map = static_cast<unsigned char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(map, page, PROT_NONE);
    }
    ~PageBefore() { munmap(map, bytes); }
    unsigned char* first() const { return map + page; }
};

TEST(Decimate, ReadsOnlyTheTapsReach) {
    std::mt19937 rng(3804);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int code = 0; code < 5; ++code)
        for (int n = 1; n <= 130; ++n) {
            const Fr& f = kFr[code];
            const int before = before_of(code), after = after_of(n, code), dn = (n / f.m) * f.o;
            const int len = before + n + after;
            SCOPED_TRACE(testing::Message() << "code " << code << " n " << n);
            for (int other : {1, 2, 37}) {
                // Rows: the row's bytes end at the page (last row) or rows of other lengths.
                zt::Image<zot8u> r(len, other);
                r.fill_random(rng, 0, 255);
                zt::Image<zot8u> rd(std::max(dn, 1), other);
                rd.fill(0x5A);
                ASSERT_EQ(zotiDecimateFilterRow_8u_C1R(r.row(0) + before, r.step(), {n, other}, rd.ptr(), rd.step(),
                                                       code),
                          StatusOk);
                for (int y = 0; y < other; ++y)
                    for (int j = 0; j < std::max(dn, 1); ++j)
                        ASSERT_EQ(rd.at(j, y), j < dn ? ref_out(f, j, [&](int x) { return r.at(x + before, y); }) : 0x5A)
                            << "row output " << j << ", " << y << " width " << other;
                // Columns: the last source row ends at the page.
                zt::Image<zot8u> c(other, len);
                c.fill_random(rng, 0, 255);
                zt::Image<zot8u> cd(other, std::max(dn, 1));
                cd.fill(0x5A);
                ASSERT_EQ(zotiDecimateFilterColumn_8u_C1R(c.row(before), c.step(), {other, n}, cd.ptr(), cd.step(),
                                                          code),
                          StatusOk);
                for (int j = 0; j < std::max(dn, 1); ++j)
                    for (int x = 0; x < other; ++x)
                        ASSERT_EQ(cd.at(x, j), j < dn ? ref_out(f, j, [&](int y) { return c.at(x, y + before); }) : 0x5A)
                            << "column output " << x << ", " << j << " width " << other;
            }
            // The first byte the taps may read follows an inaccessible page: one row of len bytes,
            // and columns of 5 pixels whose first tap row starts the memory.
            PageBefore pr{std::size_t(len)};
            for (int i = 0; i < len; ++i) pr.first()[i] = zot8u(byte(rng));
            std::vector<zot8u> out(std::size_t(std::max(dn, 1)) * 5, 0x5A);
            ASSERT_EQ(zotiDecimateFilterRow_8u_C1R(pr.first() + before, len, {n, 1}, out.data(), std::max(dn, 1), code),
                      StatusOk);
            for (int j = 0; j < dn; ++j)
                ASSERT_EQ(out[std::size_t(j)], ref_out(f, j, [&](int x) { return int(pr.first()[x + before]); })) << j;
            PageBefore pc{std::size_t(len) * 5};
            for (int i = 0; i < len * 5; ++i) pc.first()[i] = zot8u(byte(rng));
            ASSERT_EQ(zotiDecimateFilterColumn_8u_C1R(pc.first() + 5 * before, 5, {5, n}, out.data(), 5, code), StatusOk);
            for (int j = 0; j < dn; ++j)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(out[std::size_t(j) * 5 + std::size_t(x)],
                              ref_out(f, j, [&](int y) { return int(pc.first()[(y + before) * 5 + x]); }))
                        << x << ", " << j;
        }
}

TEST(Decimate, Checks) {
    zot8u s[64] = {}, d[64] = {};
    EXPECT_EQ(zotiDecimateFilterRow_8u_C1R(nullptr, 1, {1, 1}, d, 1, 9), -8);
    EXPECT_EQ(zotiDecimateFilterColumn_8u_C1R(s + 8, 1, {1, 1}, nullptr, 1, 9), -8);
    EXPECT_EQ(zotiDecimateFilterRow_8u_C1R(s + 8, 0, {0, 1}, d, 1, 0), -14);
    EXPECT_EQ(zotiDecimateFilterRow_8u_C1R(s + 8, 1, {1, 1}, d, 0, 0), -14);
    EXPECT_EQ(zotiDecimateFilterColumn_8u_C1R(s + 8, 1, {0, 1}, d, 1, 9), -6);
    EXPECT_EQ(zotiDecimateFilterColumn_8u_C1R(s + 8, 1, {1, -1}, d, 1, 9), -6);
    for (int code : {-1, 5, 1 << 30}) EXPECT_EQ(zotiDecimateFilterRow_8u_C1R(s + 8, 1, {1, 1}, d, 1, code), -212);
    // Shorter than one group: nothing read or written.
    d[0] = 77;
    EXPECT_EQ(zotiDecimateFilterRow_8u_C1R(s + 8, 1, {1, 1}, d, 1, 0), 0);
    EXPECT_EQ(zotiDecimateFilterRow_8u_C1R(s + 8, 16, {9, 1}, d, 16, 3), 0);
    EXPECT_EQ(d[0], 77);
}

// --- Deinterlacing ---------------------------------------------------------------------------

int clamp255(int64_t v) { return int(std::min<int64_t>(std::max<int64_t>(v, 0), 255)); }
int64_t floor16(int64_t v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); }

// Odd row y, column x, of an h-row frame R.
int deint_ref(const std::function<int64_t(int)>& R, int y, int h, int64_t thr) {
    int64_t a, b, d, p;
    if (y == 1) {
        a = R(0), b = R(2), d = 4 * (R(1) - R(3));
        p = floor16(7 * (R(0) + R(2)) + R(0) + R(4) + d + 8);
    } else if (y == h - 3) {
        a = R(h - 4), b = R(h - 2), d = 8 * R(h - 3) - 4 * R(h - 5) - 4 * R(h - 1);
        p = floor16(7 * (a + b) + R(h - 6) + R(h - 2) + d + 8);
    } else if (y == h - 1) {
        a = b = R(h - 2), d = 4 * (R(h - 1) - R(h - 3));
        p = floor16(15 * R(h - 2) + R(h - 4) + d + 8);
    } else {
        a = R(y - 1), b = R(y + 1), d = 8 * R(y) - 4 * R(y - 2) - 4 * R(y + 2);
        p = floor16(7 * (a + b) + R(y - 3) + R(y + 3) + d + 8);
    }
    if ((d < 0 ? -d : d) < thr) p = std::max(std::min(p, std::max(a, b)), std::min(a, b));
    return clamp255(p);
}

TEST(Deinterlace, MatchesFormulaAndEdgeRows) {
    std::mt19937 rng(3802);
    for (int h : {8, 10, 16})
        for (int w : {1, 31, 32, 33, 63, 64, 65, 70, 129})
            for (int thr : {0, 1, 100, 1020, 1021, 2040, 2041, 40000})
                for (int pattern = 0; pattern < 3; ++pattern) {
                    zt::Image<zot8u> s(w, h), d(w, h);
                    if (pattern == 0) s.fill_random(rng, 0, 255);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            if (pattern == 1) s.at(x, y) = (y & 1) ? 255 : 0;
                            if (pattern == 2) s.at(x, y) = (rng() & 1) ? 255 : 0;  // extremes
                        }
                    ASSERT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), zot16u(thr),
                                                               {w, h}),
                              0);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const int want =
                                (y & 1) ? deint_ref([&](int k) { return int64_t(s.at(x, k)); }, y, h, thr) : s.at(x, y);
                            ASSERT_EQ(d.at(x, y), want) << "h " << h << " w " << w << " thr " << thr << " at "
                                                        << x << "," << y;
                            if (pattern == 1 && (y & 1)) ASSERT_EQ(d.at(x, y), 0);
                        }
                    EXPECT_TRUE(d.guards_intact());
                }
}

// Frames of every even height from 14 to 64: the odd rows between the first and the last two go
// by bands of rows sharing their sums, the last band of a frame ending where the rows clamped at
// the bottom begin, so each height lays the bands out differently. Pattern 1 keeps |d| small
// (fields of near-flat rows with a little noise), so the limit takes most pixels; thresholds 4
// and 5 sit on both sides of |d| = 4 (d is a multiple of 4); 65535 lies above every |d| as 2041
// does, but above the range of a signed word too, so every pixel is limited there as well.
// Expected values: deint_ref.
TEST(Deinterlace, TallFramesEveryHeight) {
    std::mt19937 rng(1187);
    zt::Layout first_page;
    first_page.tight_start = true;
    for (int h = 14; h <= 64; h += 2)
        for (int w : {33, 64, 97})
            for (int pattern = 0; pattern < 2; ++pattern) {
                zt::Image<zot8u> s(w, h, 1, h % 4 ? zt::Layout{} : first_page), d(w, h);
                if (pattern == 0) s.fill_random(rng, 0, 255);
                for (int y = 0; y < h && pattern == 1; ++y)
                    for (int x = 0; x < w; ++x) s.at(x, y) = zot8u(((y & 1) ? 90 : 160) + y + int(rng() % 5));
                for (int thr : {0, 4, 5, 40, 2041, 65535}) {
                    ASSERT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), zot16u(thr),
                                                               {w, h}),
                              0);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const int want = (y & 1) ? deint_ref([&](int k) { return int64_t(s.at(x, k)); }, y, h, thr)
                                                     : s.at(x, y);
                            ASSERT_EQ(d.at(x, y), want) << "h " << h << " w " << w << " thr " << thr << " pattern "
                                                        << pattern << " at " << x << "," << y;
                        }
                    EXPECT_TRUE(d.guards_intact());
                }
            }
}

// Thresholds on both sides of |d| = 128 and |d| = 512 (d is a multiple of 4), where a fast form
// of the comparison could lose |d|'s magnitude to saturated bytes: the odd rows lie near 128 with
// noise of +/-24 or +/-100, so |d| = 4 |2 o(i) - o(i - 1) - o(i + 1)| spreads over 0 .. 400 or
// 0 .. 1600 and every frame has pixels with |d| just below and just at each threshold (checked);
// the even rows are random, so the limit changes most pixels it takes. Expected values: deint_ref.
TEST(Deinterlace, ThresholdsAtByteBounds) {
    std::mt19937 rng(5081);
    for (int noise : {24, 100}) {
        const int w = 300, h = 40;
        zt::Image<zot8u> s(w, h), d(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.at(x, y) = zot8u((y & 1) ? 128 - noise + int(rng() % (2 * noise + 1)) : int(rng() % 256));
        for (int thr : {124, 125, 127, 128, 129, 132, 504, 505, 508, 509, 512, 513}) {
            ASSERT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), zot16u(thr), {w, h}), 0);
            int below = 0, at = 0;
            for (int y = 1; y < h; y += 2)
                for (int x = 0; x < w; ++x) {
                    auto R = [&](int k) { return int64_t(s.at(x, k)); };
                    if (y >= 3 && y + 4 < h) {
                        const int64_t dd = 8 * R(y) - 4 * R(y - 2) - 4 * R(y + 2), m = dd < 0 ? -dd : dd;
                        below += m < thr && m + 4 >= thr;
                        at += m >= thr && m < thr + 4;
                    }
                    ASSERT_EQ(d.at(x, y), deint_ref(R, y, h, thr)) << "noise " << noise << " thr " << thr << " at " << x
                                                                   << "," << y;
                }
            if ((noise == 24) == (thr < 200)) {
                EXPECT_GT(below, 0) << thr;
                EXPECT_GT(at, 0) << thr;
            }
            EXPECT_TRUE(d.guards_intact());
        }
    }
}

// Frames of more than 1 MiB of source and destination bytes, whose bands the AVX-512 build writes
// with the even rows' whole registers by non-temporal stores where every destination row starts
// on a 64-byte boundary (a partial last register by an ordinary masked store), by ordinary stores
// otherwise. Destinations: packed rows of 1024 bytes (every register whole), rows of 1000 in steps
// of 1024 (a partial last register) and in steps of 1025 (rows off the boundary). Expected values:
// each even row the source's, each odd row deint_ref, the guards intact.
TEST(Deinterlace, LargeFramesEveryLayout) {
    std::mt19937 rng(7207);
    struct Case {
        int w, h, pad;
    };
    for (const Case& c : {Case{1024, 520, 0}, Case{1000, 528, 24}, Case{1000, 528, 25}}) {
        zt::Layout lay;
        lay.tight_start = true;
        lay.left_guard = 0;
        lay.right_pad = c.pad;
        zt::Image<zot8u> s(c.w, c.h), d(c.w, c.h, 1, lay);
        s.fill_random(rng, 0, 255);
        ASSERT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), 40, {c.w, c.h}), 0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int want = (y & 1) ? deint_ref([&](int k) { return int64_t(s.at(x, k)); }, y, c.h, 40) : s.at(x, y);
                ASSERT_EQ(d.at(x, y), want) << c.w << "x" << c.h << " step " << d.step() << " at " << x << "," << y;
            }
        EXPECT_TRUE(d.guards_intact());
    }
}

// Destination rows that meet each other (steps below the width, 0 and negative) or the source
// (the destination inside the source's buffer): the rule is that odd rows y = 1, 3, .. go in
// order, each in steps of 64 columns from the first; a step reads the columns of the source rows
// it takes, then writes row 0 (at y = 1 only), row y + 1 (a copy of the source's, where y + 1 < h)
// and then row y (deint_ref over the values read). The expected buffer replays that rule on a copy
// of the bytes; widths of two and three steps, the last one short.
TEST(Deinterlace, RowsThatMeet) {
    std::mt19937 rng(6151);
    struct Case {
        int w, h;
        std::int64_t ds;  // destination step
        bool inside;      // destination inside the source's buffer (at 2 source rows and 3 bytes on)
    };
    const Case cases[] = {{100, 8, 0, false},  {100, 8, 1, false},   {130, 12, 40, false}, {130, 8, 129, false},
                          {100, 10, -50, false}, {100, 8, 135, true}, {130, 12, 100, true}, {100, 8, -90, true}};
    for (const Case& c : cases)
        for (int thr : {0, 40, 2041}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " dst step " << c.ds << (c.inside ? " inside" : "")
                                            << " thr " << thr);
            const std::int64_t ss = c.w + 35, ad = c.ds < 0 ? -c.ds : c.ds;
            std::vector<unsigned char> mem(std::size_t(8 * ss * c.h + 2 * ad * c.h + 4096));
            for (auto& b : mem) b = static_cast<unsigned char>(rng());
            const std::int64_t src = 64 + ad * c.h;
            const std::int64_t dst = (c.inside ? src + 2 * ss + 3 : src + 3 * ss * c.h) + (c.ds < 0 ? ad * (c.h - 1) : 0);
            std::vector<unsigned char> want = mem;
            for (int y = 1; y < c.h; y += 2)
                for (int x0 = 0; x0 < c.w; x0 += 64) {
                    const int n = std::min(64, c.w - x0);
                    // The step's reads: the source's columns as they stand before its writes.
                    std::vector<std::int64_t> col(std::size_t(c.h) * n);
                    for (int k = 0; k < c.h; ++k)
                        for (int i = 0; i < n; ++i) col[std::size_t(k) * n + i] = want[std::size_t(src + k * ss + x0 + i)];
                    const auto put = [&](int row, const std::function<int(int)>& v) {
                        for (int i = 0; i < n; ++i) want[std::size_t(dst + row * c.ds + x0 + i)] = static_cast<unsigned char>(v(i));
                    };
                    if (y == 1) put(0, [&](int i) { return int(col[i]); });
                    if (y + 1 < c.h) put(y + 1, [&](int i) { return int(col[std::size_t(y + 1) * n + i]); });
                    put(y, [&](int i) { return deint_ref([&](int k) { return col[std::size_t(k) * n + i]; }, y, c.h, thr); });
                }
            ASSERT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(&mem[std::size_t(src)], int(ss), &mem[std::size_t(dst)], int(c.ds),
                                                       zot16u(thr), {c.w, c.h}),
                      0);
            ASSERT_TRUE(mem == want);
        }
}

TEST(Deinterlace, Checks) {
    zot8u s[64] = {}, d[64] = {};
    EXPECT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(nullptr, 1, d, 1, 0, {0, 6}), -8);
    EXPECT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(s, 1, nullptr, 1, 0, {1, 8}), -8);
    for (ImageSize r : {ImageSize{1, 6}, ImageSize{1, 9}, ImageSize{1, -2}, ImageSize{0, 8}})
        EXPECT_EQ(zotiDeinterlaceFilterCAVT_8u_C1R(s, 1, d, 1, 0, r), -6) << r.width << "x" << r.height;
    for (zot8u v : d) EXPECT_EQ(v, 0);
}

}  // namespace
