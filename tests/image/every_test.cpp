// Per-pixel extrema of two images, what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: calls that write with non-temporal stores. A cache forced to 4 KiB makes
// every call here whose three images are distinct stream; rows 4 to 60 bytes past a 64-byte line
// start with masked steps of their own before the streamed body. The result must not depend on
// it: MaxEvery gives a when a > b and b otherwise, MinEvery a when a < b and b otherwise, so for
// floats an equal or unordered pair (+0 against -0, a NaN in either place) gives b's bits. The
// bytes between rows are never written. In place (and with the destination one of the sources),
// where the calls keep ordinary stores, the results are the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "zotcore.h"
#include "zotip.h"

namespace {

using u32 = std::uint32_t;

float f_of(u32 u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The pairs the float rule separates, as bit patterns: two NaNs of distinct payloads (b's kept),
// a NaN on either side, signed zeros both ways, equal values, infinities, denormals, and ordered
// pairs in both directions.
const u32 kPairs[][2] = {
    {0x7FC0AAAAu, 0x7FC0BBBBu}, {0x7FC0AAAAu, 0x3F800000u}, {0x3F800000u, 0xFFC0BBBBu},
    {0x00000000u, 0x80000000u}, {0x80000000u, 0x00000000u}, {0x40490FDBu, 0x40490FDBu},
    {0x7F800000u, 0xFF800000u}, {0xFF800000u, 0x7F800000u}, {0x00000001u, 0x80000001u},
    {0x00400000u, 0x00000003u}, {0xC2F60000u, 0x42F60000u}, {0x42F60000u, 0xC2F60000u},
    {0x3F800001u, 0x3F800000u}, {0x7F7FFFFFu, 0x7F800000u},
};
constexpr int kPairCount = int(sizeof kPairs / sizeof kPairs[0]);

// The rule in double (exact for every value here; a NaN compares false, so b).
u32 expected(u32 a, u32 b, bool low) {
    const double x = double(f_of(a)), y = double(f_of(b));
    return (low ? x < y : x > y) ? a : b;
}

// An image of w x h floats with rows `step` bytes apart, its first row `off` bytes past a 64-byte
// line, every byte outside the rows 0xEE.
struct Plane {
    std::vector<unsigned char> buf;
    unsigned char* base;
    int step;
    Plane(int w, int h, int off) : buf(std::size_t(4 * w + 64) * h + 256, 0xEE), step(4 * w + 64) {
        base = buf.data() + (64 - reinterpret_cast<std::uintptr_t>(buf.data()) % 64) % 64 + off;
    }
    float* row(int y) { return reinterpret_cast<float*>(base + std::size_t(y) * step); }
    u32 at(int x, int y) {
        u32 u;
        std::memcpy(&u, base + std::size_t(y) * step + 4 * x, 4);
        return u;
    }
    bool gaps_untouched(int w, int h) {
        for (std::size_t i = 0; i < buf.size(); ++i) {
            const std::ptrdiff_t o = reinterpret_cast<const unsigned char*>(buf.data()) + i - base;
            const bool inside = o >= 0 && o / step < h && o % step < 4 * w;
            if (!inside && buf[i] != 0xEE) return false;
        }
        return true;
    }
};

using F32R = StatusCode (*)(const zot32f*, int, const zot32f*, int, zot32f*, int, ImageSize);
using F32I = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize);
const struct {
    const char* name;
    bool low;
    F32R r;
    F32I ir;
} kForms[] = {{"MinEvery", true, zotiMinEvery_32f_C1R, zotiMinEvery_32f_C1IR},
              {"MaxEvery", false, zotiMaxEvery_32f_C1R, zotiMaxEvery_32f_C1IR}};

// Element (x, y) of a takes the first value of pair (x + 3y) mod kPairCount, of b the second.
void fill_pairs(Plane& a, Plane& b, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u32* p = kPairs[(x + 3 * y) % kPairCount];
            a.row(y)[x] = f_of(p[0]);
            b.row(y)[x] = f_of(p[1]);
        }
}

TEST(Every, StreamedFloatRowsKeepTheRuleAtEveryElement) {
    const int w = 301, h = 150;  // 19 whole steps and a masked one per row; 530 KiB of traffic, above
                                 // the 512 KiB up to which no call streams
    for (const auto& f : kForms)
        for (int force : {0, 1})
            for (int off : {0, 4, 20, 60}) {
                Plane a(w, h, off), b(w, h, off), d(w, h, off);
                fill_pairs(a, b, w, h);
                if (force) zotcoreForceCacheSize(0, 4096);
                const StatusCode st = f.r(a.row(0), a.step, b.row(0), b.step, d.row(0), d.step, {w, h});
                zotcoreResetForcing();
                ASSERT_EQ(st, StatusOk);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const u32* p = kPairs[(x + 3 * y) % kPairCount];
                        ASSERT_EQ(d.at(x, y), expected(p[0], p[1], f.low))
                            << f.name << " forced " << force << " offset " << off << " at " << x << ", " << y;
                    }
                EXPECT_TRUE(d.gaps_untouched(w, h)) << f.name << " forced " << force << " offset " << off;
            }
}

// In place, and out of place into one of the sources: the same bits as into an image of its own.
TEST(Every, InPlaceAndAliasedUnderAForcedSmallCache) {
    const int w = 77, h = 3;
    for (const auto& f : kForms)
        for (int form = 0; form < 3; ++form) {
            Plane a(w, h, 20), b(w, h, 20);
            fill_pairs(a, b, w, h);
            zotcoreForceCacheSize(0, 4096);
            StatusCode st;
            Plane& out = form == 2 ? a : b;
            if (form == 0) st = f.ir(a.row(0), a.step, b.row(0), b.step, {w, h});
            else st = f.r(a.row(0), a.step, b.row(0), b.step, out.row(0), out.step, {w, h});
            zotcoreResetForcing();
            ASSERT_EQ(st, StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const u32* p = kPairs[(x + 3 * y) % kPairCount];
                    ASSERT_EQ(out.at(x, y), expected(p[0], p[1], f.low)) << f.name << " form " << form << " at " << x << ", " << y;
                }
        }
}

// Integer images stream the same way: 8u and 16u one-channel forms against the rule in int64,
// every pair of a 0..255 (8u) or spread 16-bit (16u) grid, rows 37 bytes past a line (36 for
// 16u); 576 KiB of traffic.
template <class T>
void integer_streamed(StatusCode (*fn)(const T*, int, const T*, int, T*, int, ImageSize), bool low, const char* name) {
    const int w = 256, h = 768 / int(sizeof(T)), step = w * int(sizeof(T)) + 64;
    std::vector<unsigned char> A(std::size_t(step) * h + 128), B(A.size()), D(A.size(), 0xEE);
    const auto at = [](std::vector<unsigned char>& v) { return v.data() + (64 - reinterpret_cast<std::uintptr_t>(v.data()) % 64) % 64 + 37 - 37 % sizeof(T); };
    const auto val = [](int i) { return std::int64_t(sizeof(T) == 1 ? i : i * 257 - (i & 1)); };  // 0..65534 for 16u
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const T va = T(val(x)), vb = T(val(y % 256));
            std::memcpy(at(A) + std::size_t(y) * step + x * sizeof(T), &va, sizeof(T));
            std::memcpy(at(B) + std::size_t(y) * step + x * sizeof(T), &vb, sizeof(T));
        }
    zotcoreForceCacheSize(0, 4096);
    const StatusCode st = fn(reinterpret_cast<const T*>(at(A)), step, reinterpret_cast<const T*>(at(B)), step,
                             reinterpret_cast<T*>(at(D)), step, {w, h});
    zotcoreResetForcing();
    ASSERT_EQ(st, StatusOk);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            T got;
            std::memcpy(&got, at(D) + std::size_t(y) * step + x * sizeof(T), sizeof(T));
            const std::int64_t a = val(x), b = val(y % 256);
            ASSERT_EQ(std::int64_t(got), low ? (a < b ? a : b) : (a > b ? a : b)) << name << " at " << x << ", " << y;
        }
        if (y + 1 < h) {  // the gap after the row
            for (int k = w * int(sizeof(T)); k < step; ++k) ASSERT_EQ(at(D)[std::size_t(y) * step + k], 0xEE) << name << " row " << y;
        }
    }
}

TEST(Every, StreamedIntegerRows) {
    integer_streamed<zot8u>(zotiMinEvery_8u_C1R, true, "MinEvery_8u");
    integer_streamed<zot8u>(zotiMaxEvery_8u_C1R, false, "MaxEvery_8u");
    integer_streamed<zot16u>(zotiMinEvery_16u_C1R, true, "MinEvery_16u");
    integer_streamed<zot16u>(zotiMaxEvery_16u_C1R, false, "MaxEvery_16u");
}

}  // namespace
