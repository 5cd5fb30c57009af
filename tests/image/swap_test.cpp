// Channel reordering and duplication: every form against the pixel rule, with kept channels and
// AC4 alpha untouched, in-place forms, contiguous rows, the four check sequences and the bit
// patterns of 16s and 32f values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "support/image.h"
#include "simd/rules.h"
#include "zotip.h"

namespace {

using Call = std::function<StatusCode(const void*, int, void*, int, ImageSize, const int*)>;

struct Form {
    const char* name;
    int e;      // element bytes
    int ns;     // source channels
    int nd;     // destination channels
    int kind;   // 0 plain, 1 AC4 (alpha kept), 2 C3C4 (3 = fill, above 3 = keep)
    Call call;
    unsigned fill = 0;  // the fill value's bits (C3C4)
};

template <class T, class F>
Call plain(F f) {
    return [f](const void* s, int ss, void* d, int ds, ImageSize r, const int* o) {
        return f(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, o);
    };
}
template <class T, class F>
Call with_fill(F f, T v) {
    return [f, v](const void* s, int ss, void* d, int ds, ImageSize r, const int* o) {
        return f(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, o, v);
    };
}

std::vector<Form> forms() {
    const zot32f nan_fill = zot::bits<zot32f>(0x7FA00001u);  // a signalling NaN with a payload
    return {
        {"8u_C3R", 1, 3, 3, 0, plain<zot8u>(zotiSwapChannels_8u_C3R)},
        {"8u_C4R", 1, 4, 4, 0, plain<zot8u>(zotiSwapChannels_8u_C4R)},
        {"8u_AC4R", 1, 4, 4, 1, plain<zot8u>(zotiSwapChannels_8u_AC4R)},
        {"8u_C3C4R", 1, 3, 4, 2, with_fill<zot8u>(zotiSwapChannels_8u_C3C4R, zot8u(0xC7)), 0xC7},
        {"8u_C4C3R", 1, 4, 3, 0, plain<zot8u>(zotiSwapChannels_8u_C4C3R)},
        {"16u_C3R", 2, 3, 3, 0, plain<zot16u>(zotiSwapChannels_16u_C3R)},
        {"16u_C4R", 2, 4, 4, 0, plain<zot16u>(zotiSwapChannels_16u_C4R)},
        {"16u_AC4R", 2, 4, 4, 1, plain<zot16u>(zotiSwapChannels_16u_AC4R)},
        {"16u_C3C4R", 2, 3, 4, 2, with_fill<zot16u>(zotiSwapChannels_16u_C3C4R, zot16u(0xBEEF)), 0xBEEF},
        {"16u_C4C3R", 2, 4, 3, 0, plain<zot16u>(zotiSwapChannels_16u_C4C3R)},
        {"16s_C3R", 2, 3, 3, 0, plain<zot16s>(zotiSwapChannels_16s_C3R)},
        {"16s_C4R", 2, 4, 4, 0, plain<zot16s>(zotiSwapChannels_16s_C4R)},
        {"16s_AC4R", 2, 4, 4, 1, plain<zot16s>(zotiSwapChannels_16s_AC4R)},
        {"16s_C3C4R", 2, 3, 4, 2, with_fill<zot16s>(zotiSwapChannels_16s_C3C4R, zot16s(-2)), 0xFFFE},
        {"16s_C4C3R", 2, 4, 3, 0, plain<zot16s>(zotiSwapChannels_16s_C4C3R)},
        {"32s_C3R", 4, 3, 3, 0, plain<zot32s>(zotiSwapChannels_32s_C3R)},
        {"32s_C4R", 4, 4, 4, 0, plain<zot32s>(zotiSwapChannels_32s_C4R)},
        {"32s_AC4R", 4, 4, 4, 1, plain<zot32s>(zotiSwapChannels_32s_AC4R)},
        {"32s_C3C4R", 4, 3, 4, 2, with_fill<zot32s>(zotiSwapChannels_32s_C3C4R, zot32s(0x80000001)), 0x80000001u},
        {"32s_C4C3R", 4, 4, 3, 0, plain<zot32s>(zotiSwapChannels_32s_C4C3R)},
        {"32f_C3R", 4, 3, 3, 0, plain<zot32f>(zotiSwapChannels_32f_C3R)},
        {"32f_C4R", 4, 4, 4, 0, plain<zot32f>(zotiSwapChannels_32f_C4R)},
        {"32f_AC4R", 4, 4, 4, 1, plain<zot32f>(zotiSwapChannels_32f_AC4R)},
        {"32f_C3C4R", 4, 3, 4, 2, with_fill<zot32f>(zotiSwapChannels_32f_C3C4R, nan_fill), 0x7FA00001u},
        {"32f_C4C3R", 4, 4, 3, 0, plain<zot32f>(zotiSwapChannels_32f_C4C3R)},
    };
}

// Orders worth running for a form: every order of three channels for the 8u C3 form, repeats,
// reversals, and for C3C4 the fill and keep values.
std::vector<std::vector<int>> orders(const Form& f, std::mt19937_64& rng) {
    std::vector<std::vector<int>> v;
    if (f.kind == 2) {
        v = {{0, 1, 2, 3}, {2, 1, 0, 3}, {2, 1, 0, 9}, {3, 3, 0, 100000}, {1, 1, 1, 1}, {4, 2, 3, 0}};
        return v;
    }
    const int n = f.kind == 1 ? 3 : f.nd;
    const int bound = f.kind == 1 ? 3 : f.ns;
    if (n == 3 && bound == 3 && f.e == 1) {
        for (int k = 0; k < 27; ++k) v.push_back({k % 3, k / 3 % 3, k / 9});
        return v;
    }
    v.push_back(n == 3 ? std::vector<int>{2, 1, 0} : std::vector<int>{3, 2, 1, 0});
    v.push_back(n == 3 ? std::vector<int>{0, 0, 0} : std::vector<int>{0, 1, 2, 3});
    for (int i = 0; i < 4; ++i) {
        std::vector<int> o(n);
        for (auto& x : o) x = int(rng() % bound);
        v.push_back(o);
    }
    return v;
}

// The destination after the call, from the source and the destination's old bytes.
std::vector<unsigned char> reference(const Form& f, const std::vector<unsigned char>& src,
                                     const std::vector<unsigned char>& old, int npix, const int* o) {
    std::vector<unsigned char> out = old;
    for (int p = 0; p < npix; ++p)
        for (int k = 0; k < f.nd; ++k) {
            unsigned char* dst = &out[(std::size_t(p) * f.nd + k) * f.e];
            if (f.kind == 1 && k == 3) continue;
            if (f.kind == 2 && o[k] > 3) continue;
            if (f.kind == 2 && o[k] == 3) {
                std::memcpy(dst, &f.fill, f.e);
                continue;
            }
            std::memcpy(dst, &src[(std::size_t(p) * f.ns + o[k]) * f.e], f.e);
        }
    return out;
}

// Rows of bytes with guards, as images of 8u "pixels" of one byte.
std::vector<unsigned char> bytes_of(const zt::Image<zot8u>& img) { return img.pixels(); }

TEST(SwapChannels, EveryFormMatchesThePixelRule) {
    auto rng = zt::seeded_rng("swap");
    for (const auto& f : forms())
        for (const auto& o : orders(f, rng))
            for (int w = 1; w <= 70; w += (f.e == 1 && f.ns == 3 && f.nd == 3 ? 1 : (w < 20 ? 1 : 3)))
                for (int h : {1, 3}) {
                    SCOPED_TRACE(testing::Message() << f.name << " order " << o[0] << o[1] << o[2]
                                                    << (o.size() > 3 ? o[3] : -1) << " " << w << "x" << h);
                    zt::Layout ls, ld;
                    ls.misalign = (w % 3) * f.e;
                    ld.misalign = (w % 2) * f.e;
                    zt::Image<zot8u> src(w * f.ns * f.e, h, 1, ls), dst(w * f.nd * f.e, h, 1, ld);
                    src.fill_random(rng);
                    dst.fill_random(rng);
                    const auto sp = bytes_of(src), old = bytes_of(dst);
                    ASSERT_EQ(StatusOk, f.call(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, o.data()));
                    ASSERT_EQ(reference(f, sp, old, w * h, o.data()), bytes_of(dst));
                    ASSERT_TRUE(dst.guards_intact());
                    ASSERT_EQ(sp, bytes_of(src));
                }
}

TEST(SwapChannels, ContiguousRowsAndNegativeSteps) {
    auto rng = zt::seeded_rng("swap contiguous");
    for (const auto& f : forms()) {
        const int w = 21, h = 5;
        const int o3[] = {2, 0, 1, 3}, o4[] = {3, 0, 2, 1};
        const int* o = f.kind != 2 && f.nd == 4 && f.ns == 4 && f.kind == 0 ? o4 : o3;
        const int sr = w * f.ns * f.e, dr = w * f.nd * f.e;
        std::vector<unsigned char> src(sr * h), a(dr * h), b(dr * h);
        for (auto& v : src) v = rng();
        for (auto& v : a) v = rng();
        b = a;
        const auto want = reference(f, src, a, w * h, o);
        ASSERT_EQ(StatusOk, f.call(src.data(), sr, a.data(), dr, {w, h}, o)) << f.name;
        EXPECT_EQ(want, a) << f.name;
        // Bottom-up: the last row first with negative steps gives the same bytes.
        ASSERT_EQ(StatusOk, f.call(src.data() + sr * (h - 1), -sr, b.data() + dr * (h - 1), -dr, {w, h}, o)) << f.name;
        EXPECT_EQ(want, b) << f.name;
    }
}

// Images of several MiB are written with non-temporal stores where a destination vector is
// 64-byte aligned; the bytes are those of the pixel rule whether the rows start on that alignment
// (offset 0) or off it, and with padded rows (a step 64 bytes longer than the row).
TEST(SwapChannels, LargeImagesStreamTheSameBytes) {
    auto rng = zt::seeded_rng("swap large");
    const int w = 1000, h = 600;
    for (const auto& f : forms())
        for (int off : {0, 4})
            for (int pad : {0, 64}) {
                SCOPED_TRACE(testing::Message() << f.name << " offset " << off << " pad " << pad);
                const int sr = w * f.ns * f.e, dr = w * f.nd * f.e + pad;
                std::vector<unsigned char> src(std::size_t(sr) * h), buf(std::size_t(dr) * h + 128);
                for (auto& v : src) v = (unsigned char)rng();
                for (auto& v : buf) v = (unsigned char)rng();
                unsigned char* d = buf.data() + ((64 - reinterpret_cast<std::uintptr_t>(buf.data()) % 64) % 64) + off;
                std::vector<unsigned char> old(d, d + std::size_t(dr) * h);
                const std::vector<int> o = f.kind == 2 ? std::vector<int>{2, 3, 0, 5} : std::vector<int>{2, 0, 1, 3};
                ASSERT_EQ(StatusOk, f.call(src.data(), sr, d, dr, {w, h}, o.data()));
                for (int y = 0; y < h; ++y) {
                    const std::vector<unsigned char> s_row(src.begin() + std::size_t(y) * sr, src.begin() + std::size_t(y + 1) * sr);
                    const std::vector<unsigned char> old_row(old.begin() + std::size_t(y) * dr, old.begin() + std::size_t(y + 1) * dr);
                    std::vector<unsigned char> want = reference(f, s_row, old_row, w, o.data());
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), d + std::size_t(y) * dr)) << "row " << y;
                }
            }
}

TEST(SwapChannels, InPlaceForms) {
    auto rng = zt::seeded_rng("swap in place");
    for (int w : {1, 5, 15, 16, 17, 33, 70})
        for (int k = 0; k < 27; ++k) {
            const int o[3] = {k % 3, k / 3 % 3, k / 9};
            zt::Image<zot8u> img(3 * w, 3);
            img.fill_random(rng);
            const auto sp = img.pixels();
            Form f{"", 1, 3, 3, 0, {}};
            const auto want = reference(f, sp, sp, w * 3, o);
            ASSERT_EQ(StatusOk, zotiSwapChannels_8u_C3IR(img.ptr(), img.step(), {w, 3}, o));
            ASSERT_EQ(want, img.pixels());
            ASSERT_TRUE(img.guards_intact());
            // The out-of-place form given one pointer and one step works in place.
            img.set_pixels(sp);
            ASSERT_EQ(StatusOk, zotiSwapChannels_8u_C3R(img.ptr(), img.step(), img.ptr(), img.step(), {w, 3}, o));
            ASSERT_EQ(want, img.pixels());
        }
    for (int w : {1, 3, 4, 5, 16, 17, 40}) {
        const int o[4] = {3, 3, 0, 1};
        zt::Image<zot8u> img(4 * w, 2);
        img.fill_random(rng);
        const auto sp = img.pixels();
        Form f{"", 1, 4, 4, 0, {}};
        ASSERT_EQ(StatusOk, zotiSwapChannels_8u_C4IR(img.ptr(), img.step(), {w, 2}, o));
        ASSERT_EQ(reference(f, sp, sp, w * 2, o), img.pixels());
        ASSERT_TRUE(img.guards_intact());
    }
    // One pointer with two steps would read rows already written.
    std::vector<zot8u> buf(512, 1);
    const int o[3] = {2, 1, 0};
    EXPECT_EQ(StatusBadStep, zotiSwapChannels_8u_C3R(buf.data(), 48, buf.data(), 96, {4, 4}, o));
    EXPECT_EQ(std::vector<zot8u>(512, 1), buf);
}

TEST(SwapChannels, StatusSequences) {
    std::vector<zot8u> buf(1024, 0x5A);
    zot8u* s = buf.data();
    zot8u* d = buf.data() + 512;
    const auto before = buf;
    const int ok3[] = {2, 1, 0}, ok4[] = {3, 2, 1, 0}, neg3[] = {0, -1, 2}, big3[] = {0, 1, 3};
    const int neg4[] = {0, 1, 2, -1}, big4[] = {0, 1, 2, 4}, keep4[] = {2, 1, 0, 100000}, big3b[] = {0, 1, 4};
    const zot16u* s16 = reinterpret_cast<const zot16u*>(s);
    zot16u* d16 = reinterpret_cast<zot16u*>(d);
    struct Row {
        const char* what;
        StatusCode got, want;
    } rows[] = {
        // Sequence A: pointers and order array, size, steps, order values.
        {"A null order before size", zotiSwapChannels_8u_C3R(s, 64, d, 64, {0, 0}, nullptr), StatusNullPointer},
        {"A size before step", zotiSwapChannels_8u_C3R(s, 0, d, 64, {0, 2}, ok3), StatusBadSize},
        {"A step before order", zotiSwapChannels_8u_C3R(s, 64, d, 0, {2, 2}, big3), StatusBadStep},
        {"A order -1", zotiSwapChannels_8u_C3R(s, 64, d, 64, {2, 2}, neg3), StatusBadChannelOrder},
        {"A C4C3 order 4", zotiSwapChannels_8u_C4C3R(s, 64, d, 64, {2, 2}, big3b), StatusBadChannelOrder},
        {"A C3C4 negative", zotiSwapChannels_16u_C3C4R(s16, 64, d16, 64, {2, 2}, neg4, 0), StatusBadChannelOrder},
        {"A C3C4 large keeps", zotiSwapChannels_16u_C3C4R(s16, 64, d16, 64, {0, 2}, keep4, 0), StatusBadSize},
        // Sequence B: pointers, steps, size, order array, order values.
        {"B step before size", zotiSwapChannels_16u_C3R(s16, 0, d16, 64, {0, 0}, nullptr), StatusBadStep},
        {"B size before null order", zotiSwapChannels_16u_C3R(s16, 64, d16, 64, {0, 1}, nullptr), StatusBadSize},
        {"B null order", zotiSwapChannels_8u_C4R(s, 64, d, 64, {1, 1}, nullptr), StatusNullPointer},
        {"B null src first", zotiSwapChannels_8u_AC4R(nullptr, 0, d, 64, {0, 0}, nullptr), StatusNullPointer},
        {"B order 4 of four", zotiSwapChannels_8u_C4R(s, 64, d, 64, {1, 1}, big4), StatusBadChannelOrder},
        {"B AC4 order 3", zotiSwapChannels_8u_AC4R(s, 64, d, 64, {1, 1}, big3), StatusBadChannelOrder},
        {"B negative step passes", zotiSwapChannels_8u_C4R(s + 64, -64, d + 64, -64, {0, 1}, ok4), StatusBadSize},
        // Sequence C: the three-channel in-place form.
        {"C step before size", zotiSwapChannels_8u_C3IR(d, 0, {0, 0}, nullptr), StatusBadStep},
        {"C size before null order", zotiSwapChannels_8u_C3IR(d, 64, {0, 1}, nullptr), StatusBadSize},
        {"C null order", zotiSwapChannels_8u_C3IR(d, 64, {1, 1}, nullptr), StatusNullPointer},
        // Sequence D: the four-channel in-place form tests both pointers first.
        {"D null order first", zotiSwapChannels_8u_C4IR(d, 0, {0, 0}, nullptr), StatusNullPointer},
        {"D step before size", zotiSwapChannels_8u_C4IR(d, 0, {0, 0}, ok4), StatusBadStep},
        {"D size", zotiSwapChannels_8u_C4IR(d, 64, {0, 4}, ok4), StatusBadSize},
        {"D order", zotiSwapChannels_8u_C4IR(d, 64, {4, 4}, big4), StatusBadChannelOrder},
    };
    for (const auto& r : rows) EXPECT_EQ(r.want, r.got) << r.what;
    EXPECT_EQ(before, buf);  // no failing call wrote anything
    // Order value 3 names the alpha channel of a four-channel source.
    EXPECT_EQ(StatusOk, zotiSwapChannels_8u_C4C3R(s, 64, d, 64, {2, 2}, big3));
}

// A row of 2^31 bytes or more (on the longer side) is refused with -232 before any byte is read
// or written: the buffers are one small guarded image, so a call that ran would fault or change
// it. The refusal comes after every other check.
TEST(SwapChannels, RowsOf2To31BytesAreRefusedBeforeAnyByte) {
    zt::Image<zot8u> buf(256, 2);
    buf.fill(0x3C);
    const auto before = buf.pixels();
    const int o[4] = {2, 1, 0, 3}, bad[4] = {-1, 9, 9, 9};
    for (const auto& f : forms()) {
        SCOPED_TRACE(f.name);
        const std::int64_t px = std::int64_t(f.e) * (f.ns > f.nd ? f.ns : f.nd);  // bytes per pixel
        const int over = int(0x7FFFFFFFLL / px) + 1;  // one pixel more than the widest row that fits
        for (int h : {1, 3})
            EXPECT_EQ(StatusSizeOverflow, f.call(buf.ptr(), 64, buf.ptr() + 64, 64, {over, h}, o)) << over;
        EXPECT_EQ(StatusSizeOverflow, f.call(buf.ptr(), 64, buf.ptr() + 64, 64, {0x7FFFFFFF, 1}, o));
        // Two faults: every other check comes first.
        EXPECT_EQ(StatusNullPointer, f.call(nullptr, 64, buf.ptr(), 64, {over, 1}, o));
        EXPECT_EQ(StatusBadStep, f.call(buf.ptr(), 0, buf.ptr() + 64, 64, {over, 1}, o));
        EXPECT_EQ(StatusBadChannelOrder, f.call(buf.ptr(), 64, buf.ptr() + 64, 64, {over, 1}, bad));
        EXPECT_EQ(before, buf.pixels());
        ASSERT_TRUE(buf.guards_intact());
    }
    EXPECT_EQ(StatusSizeOverflow, zotiSwapChannels_8u_C3IR(buf.ptr(), 64, {0x2AAAAAAB, 1}, o));
    EXPECT_EQ(StatusSizeOverflow, zotiSwapChannels_8u_C4IR(buf.ptr(), 64, {0x20000000, 1}, o));
    EXPECT_EQ(StatusSizeOverflow, zotiSwapChannels_8u_C3R(buf.ptr(), 64, buf.ptr(), 64, {0x2AAAAAAB, 1}, o));
    for (int nd : {3, 4}) {
        auto dup = nd == 3 ? zotiDup_8u_C1C3R : zotiDup_8u_C1C4R;
        const int over = int(0x7FFFFFFFLL / nd) + 1;
        EXPECT_EQ(StatusSizeOverflow, dup(buf.ptr(), 64, buf.ptr() + 64, 64, {over, 1})) << nd;
        EXPECT_EQ(StatusSizeOverflow, dup(buf.ptr(), 64, buf.ptr() + 64, 64, {0x7FFFFFFF, 2})) << nd;
        EXPECT_EQ(StatusNullPointer, dup(buf.ptr(), 64, nullptr, 64, {over, 1})) << nd;
        EXPECT_EQ(StatusBadSize, dup(buf.ptr(), 64, buf.ptr() + 64, 64, {over, 0})) << nd;
    }
    EXPECT_EQ(before, buf.pixels());
    EXPECT_TRUE(buf.guards_intact());
}

TEST(SwapChannels, FloatBitsPassUnchanged) {
    const zot32f vals[6] = {-0.0f, zot::bits<zot32f>(0x7F800001u), zot::bits<zot32f>(0xFFC12345u), 1.5f,
                            zot::bits<zot32f>(0x00000001u), INFINITY};
    zot32f out[6];
    const int o[3] = {2, 1, 0};
    ASSERT_EQ(StatusOk, zotiSwapChannels_32f_C3R(vals, 12, out, 12, {1, 2}, o));
    const unsigned want[6] = {zot::bits<unsigned>(vals[2]), zot::bits<unsigned>(vals[1]), zot::bits<unsigned>(vals[0]),
                              zot::bits<unsigned>(vals[5]), zot::bits<unsigned>(vals[4]), zot::bits<unsigned>(vals[3])};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], zot::bits<unsigned>(out[i])) << i;
}

TEST(Dup, EveryByteIntoEveryChannel) {
    auto rng = zt::seeded_rng("dup");
    for (int nd : {3, 4})
        for (int w = 1; w <= 129; ++w)
            for (int off : {0, 1, 4, 13})
                for (int h : {1, 3}) {
                    SCOPED_TRACE(testing::Message() << "C1C" << nd << " " << w << "x" << h << " offset " << off);
                    zt::Layout ld;
                    ld.misalign = off;
                    zt::Image<zot8u> src(w, h), dst(w * nd, h, 1, ld);
                    src.fill_random(rng);
                    ASSERT_EQ(StatusOk, nd == 3 ? zotiDup_8u_C1C3R(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h})
                                                : zotiDup_8u_C1C4R(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w * nd; ++x) ASSERT_EQ(src.row(y)[x / nd], dst.row(y)[x]);
                    ASSERT_TRUE(dst.guards_intact());
                }
    // Images of several MiB stream their stores where a destination vector is 64-byte aligned:
    // rows on that alignment, off it, and padded.
    const int w = 1000, h = 700;
    for (int nd : {3, 4})
        for (int off : {0, 4})
            for (int pad : {0, 64}) {
                SCOPED_TRACE(testing::Message() << "C1C" << nd << " offset " << off << " pad " << pad);
                const int dr = w * nd + pad;
                std::vector<zot8u> src(std::size_t(w) * h), buf(std::size_t(dr) * h + 128, 0x5A);
                for (auto& v : src) v = zot8u(rng());
                zot8u* d = buf.data() + ((64 - reinterpret_cast<std::uintptr_t>(buf.data()) % 64) % 64) + off;
                ASSERT_EQ(StatusOk, nd == 3 ? zotiDup_8u_C1C3R(src.data(), w, d, dr, {w, h})
                                            : zotiDup_8u_C1C4R(src.data(), w, d, dr, {w, h}));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < dr; ++x)
                        ASSERT_EQ(x < w * nd ? src[std::size_t(y) * w + x / nd] : zot8u(0x5A), d[std::size_t(y) * dr + x])
                            << x << "," << y;
            }
    zot8u b[16] = {};
    EXPECT_EQ(StatusNullPointer, zotiDup_8u_C1C3R(nullptr, 1, b, 3, {0, 0}));
    EXPECT_EQ(StatusNullPointer, zotiDup_8u_C1C4R(b, 1, nullptr, 4, {1, 1}));
    EXPECT_EQ(StatusBadSize, zotiDup_8u_C1C3R(b, 1, b + 4, 3, {0, 1}));
    EXPECT_EQ(StatusBadSize, zotiDup_8u_C1C4R(b, 1, b + 4, 4, {1, -1}));
    // A step of 0 reads the same row again.
    const zot8u row[2] = {7, 9};
    zot8u out[16];
    ASSERT_EQ(StatusOk, zotiDup_8u_C1C4R(row, 0, out, 8, {2, 2}));
    EXPECT_EQ(0, std::memcmp(out, "\7\7\7\7\11\11\11\11\7\7\7\7\11\11\11\11", 16));
}

}  // namespace
