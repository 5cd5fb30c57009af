// Channel reordering and duplication beyond what the name-driven harness runs (every form at every
// width, step and order against its rule, and the check sequences, are there): images large enough
// to be streamed, the three-channel form given one pointer (in place, or refused with two steps),
// rows of 2^31 bytes refused after every other check, and the bit patterns of 32f values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "support/forced_cache.h"
#include "support/image.h"
#include "simd/rules.h"
#include "zotcore.h"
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

// Images of several MiB are written with non-temporal stores where a destination vector is
// 64-byte aligned; the bytes are those of the pixel rule whether the rows start on that alignment
// (offset 0) or off it, and with padded rows (a step 64 bytes longer than the row). A cache of
// 1 MiB is reported, as the portable build's 8u swaps stream only from a share of the largest
// cache on. The C3C4 forms take an order that keeps a channel and one that keeps none (with the
// fill value in the last channel), whose rows go by steps of their own.
TEST(SwapChannels, LargeImagesStreamTheSameBytes) {
    auto rng = zt::seeded_rng("swap large");
    const zt::ForcedCache small_cache(1 << 20);
    const int w = 1000, h = 600;
    for (const auto& f : forms())
        for (const std::vector<int>& o : f.kind == 2 ? std::vector<std::vector<int>>{{2, 3, 0, 5}, {2, 1, 0, 3}}
                                                     : std::vector<std::vector<int>>{{2, 0, 1, 3}})
            for (int off : {0, 4})
                for (int pad : {0, 64}) {
                    SCOPED_TRACE(testing::Message() << f.name << " order " << o[0] << o[1] << o[2] << o[3] << " offset " << off
                                                    << " pad " << pad);
                    const int sr = w * f.ns * f.e, dr = w * f.nd * f.e + pad;
                    std::vector<unsigned char> src(std::size_t(sr) * h), buf(std::size_t(dr) * h + 128);
                    for (auto& v : src) v = (unsigned char)rng();
                    for (auto& v : buf) v = (unsigned char)rng();
                    unsigned char* d = buf.data() + ((64 - reinterpret_cast<std::uintptr_t>(buf.data()) % 64) % 64) + off;
                    std::vector<unsigned char> old(d, d + std::size_t(dr) * h);
                    ASSERT_EQ(StatusOk, f.call(src.data(), sr, d, dr, {w, h}, o.data()));
                    for (int y = 0; y < h; ++y) {
                        const auto s0 = src.begin() + std::size_t(y) * sr, old0 = old.begin() + std::size_t(y) * dr;
                        const std::vector<unsigned char> s_row(s0, s0 + sr), old_row(old0, old0 + dr);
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
    // rows on that alignment, off it, and padded. A cache of 1 MiB is reported, as the portable
    // build streams only from the size of the largest cache on.
    {
        const zt::ForcedCache small_cache(1 << 20);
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
