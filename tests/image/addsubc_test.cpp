// Adding and subtracting a constant, what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for it: every 8u element and constant pair at the scale factors that bound each
// class, 16-bit limits at every factor between the classes, signed zeros and non-finite floats,
// the in-place zero constant that writes nothing, and the piecewise path of the 64-bit forms with
// negative steps. The reference scales the exact sum or difference in int64 (ties to even) and
// saturates it; floats are one sum in double rounded to float, which for two floats is the
// correctly rounded single-precision sum.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/fpregs.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;

// --- References --------------------------------------------------------------------------------

// v * 2^-sf rounded to nearest with ties to even, saturated to [lo, hi]; |v| < 2^20.
i64 ref_scaled(i64 v, int sf, i64 lo, i64 hi) {
    i64 q;
    if (sf >= 40) {
        q = 0;
    } else if (sf > 0) {
        const i64 d = i64(1) << sf;
        q = v / d;
        i64 r = v % d;
        if (r < 0) {
            r += d;
            --q;
        }
        if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    } else if (sf <= -40) {
        q = v > 0 ? hi : v < 0 ? lo : 0;
    } else {
        q = v * (i64(1) << -sf);
    }
    return q < lo ? lo : q > hi ? hi : q;
}

template <class T>
T ref_int(bool sub, T s, T c, int sf) {
    const i64 v = sub ? i64(s) - i64(c) : i64(s) + i64(c);
    return T(ref_scaled(v, sf, i64(std::numeric_limits<T>::min()), i64(std::numeric_limits<T>::max())));
}
inline float ref_f32(bool sub, float s, float c) {
    return float(sub ? double(s) - double(c) : double(s) + double(c));
}

template <class T>
bool same(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a) && std::isnan(b)) return true;
        std::uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        return x == y;
    } else {
        return a == b;
    }
}

// The scale factors that bound every class of every integer type (zero fill, rounding, plain,
// left shift, saturation by sign) and the extremes; 32f takes none.
template <class T>
std::vector<int> factors() {
    if constexpr (std::is_floating_point_v<T>) return {0};
    else return {INT_MIN, -1000, -17, -16, -15, -14, -9, -8, -7, -2, -1, 0, 1, 2, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 1000, INT_MAX};
}

// --- Every 8u pair -----------------------------------------------------------------------------

// Each constant over a row holding every source byte, one-channel forms out of place and in place,
// at every factor of the table.
TEST(AddSubC, Every8uPairAtEveryClassLimit) {
    zt::Image<zot8u> src(256, 1), dst(256, 1), io(256, 1);
    for (int b = 0; b < 256; ++b) src.at(b, 0) = zot8u(b);
    for (bool sub : {false, true})
        for (int sf : factors<zot8u>())
            for (int c = 0; c < 256; ++c) {
                const zot8u k = zot8u(c);
                const ImageSize r{256, 1};
                io.set_pixels(src.pixels());
                const StatusCode a = sub ? zotiSubC_8u_C1RSfs(src.ptr(), src.step(), k, dst.ptr(), dst.step(), r, sf)
                                         : zotiAddC_8u_C1RSfs(src.ptr(), src.step(), k, dst.ptr(), dst.step(), r, sf);
                const StatusCode b = sub ? zotiSubC_8u_C1IRSfs(k, io.ptr(), io.step(), r, sf)
                                         : zotiAddC_8u_C1IRSfs(k, io.ptr(), io.step(), r, sf);
                ASSERT_EQ(a, StatusOk);
                ASSERT_EQ(b, StatusOk);
                for (int s = 0; s < 256; ++s) {
                    const zot8u want = ref_int<zot8u>(sub, zot8u(s), k, sf);
                    ASSERT_EQ(dst.at(s, 0), want) << (sub ? "sub " : "add ") << s << " c " << c << " sf " << sf;
                    ASSERT_EQ(io.at(s, 0), want) << "in place " << (sub ? "sub " : "add ") << s << " c " << c << " sf " << sf;
                }
            }
}

// --- 16-bit limits -------------------------------------------------------------------------------

// Every pair of values around the limits, ties and powers of two, at every factor from -20 to 20.
template <class T>
void check_limits16() {
    std::vector<i64> edges = {0, 1, 2, 3, 5, 6, 7, 16383, 16384, 16385, 32766, 32767};
    if (std::is_signed_v<T>) {
        for (i64 v : {-1, -2, -3, -5, -6, -16384, -16385, -32767, -32768}) edges.push_back(v);
    } else {
        for (i64 v : {32768, 32769, 49152, 65534, 65535}) edges.push_back(v);
    }
    const int n = int(edges.size());
    zt::Image<T> src(n, 1), dst(n, 1);
    for (int i = 0; i < n; ++i) src.at(i, 0) = T(edges[std::size_t(i)]);
    for (bool sub : {false, true})
        for (int sf = -20; sf <= 20; ++sf)
            for (i64 c : edges) {
                const T k = T(c);
                const StatusCode st = sub ? (std::is_signed_v<T> ? zotiSubC_16s_C1RSfs((const zot16s*)src.ptr(), src.step(), zot16s(k), (zot16s*)dst.ptr(), dst.step(), {n, 1}, sf)
                                                                 : zotiSubC_16u_C1RSfs((const zot16u*)src.ptr(), src.step(), zot16u(k), (zot16u*)dst.ptr(), dst.step(), {n, 1}, sf))
                                          : (std::is_signed_v<T> ? zotiAddC_16s_C1RSfs((const zot16s*)src.ptr(), src.step(), zot16s(k), (zot16s*)dst.ptr(), dst.step(), {n, 1}, sf)
                                                                 : zotiAddC_16u_C1RSfs((const zot16u*)src.ptr(), src.step(), zot16u(k), (zot16u*)dst.ptr(), dst.step(), {n, 1}, sf));
                ASSERT_EQ(st, StatusOk);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(i64(dst.at(i, 0)), i64(ref_int<T>(sub, src.at(i, 0), k, sf)))
                        << (sub ? "sub " : "add ") << i64(src.at(i, 0)) << " c " << c << " sf " << sf;
            }
}

TEST(AddSubC, Limits16sAtEveryFactor) { check_limits16<zot16s>(); }
TEST(AddSubC, Limits16uAtEveryFactor) { check_limits16<zot16u>(); }

// --- Floating point: signed zeros and non-finite values --------------------------------------------

TEST(AddSubC, FloatZerosAndNonFinite) {
    const float inf = INFINITY, nan = NAN;
    const float px[] = {0.0f, -0.0f, 1.0f, inf, -inf, nan, 1e-45f, -3.5f};
    const float cs[] = {0.0f, -0.0f, 1.0f, inf, -inf, nan, 3.4e38f};
    const int n = int(sizeof px / sizeof px[0]);
    zt::Image<zot32f> s(n, 1), d(n, 1);
    for (int i = 0; i < n; ++i) s.at(i, 0) = px[i];
    for (bool sub : {false, true})
        for (float c : cs) {
            ASSERT_EQ(sub ? zotiSubC_32f_C1R(s.ptr(), s.step(), c, d.ptr(), d.step(), {n, 1})
                          : zotiAddC_32f_C1R(s.ptr(), s.step(), c, d.ptr(), d.step(), {n, 1}),
                      StatusOk);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(same(d.at(i, 0), ref_f32(sub, px[i], c))) << (sub ? "sub " : "add ") << px[i] << " c " << c;
        }
}

// Where the element and the constant are both NaN, the float sum keeps the element's at every
// element (rows of every width up to 40 are in nan_order_test): at any row alignment (rows 4, 20
// and 60 bytes past a 64-byte line have masked head steps of their own), out of place with
// streamed stores (a cache forced to 4 KiB makes the large call stream) and in place. AC4 forms
// leave alpha as it was (the destination's sentinel out of place, the element in place).
TEST(AddSubC, FloatSumKeepsTheElementsNaNAtEveryElement) {
    const zot32u ne = 0x7FC0AAAAu, nc = 0x7FC0BBBBu, sentinel = 0x3F800000u;  // 1.0f
    const auto as_float = [](zot32u u) { float f; std::memcpy(&f, &u, 4); return f; };
    const float cv[4] = {as_float(nc), as_float(nc), as_float(nc), as_float(nc)};
    using R = std::function<StatusCode(const zot32f*, int, zot32f*, int, ImageSize)>;
    using IR = std::function<StatusCode(zot32f*, int, ImageSize)>;
    const struct { const char* name; int ch; bool alpha; R r; IR ir; } forms[] = {
        {"C1", 1, false, [&](const zot32f* s, int ss, zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_C1R(s, ss, cv[0], d, ds, z); },
         [&](zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_C1IR(cv[0], d, ds, z); }},
        {"C3", 3, false, [&](const zot32f* s, int ss, zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_C3R(s, ss, cv, d, ds, z); },
         [&](zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_C3IR(cv, d, ds, z); }},
        {"C4", 4, false, [&](const zot32f* s, int ss, zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_C4R(s, ss, cv, d, ds, z); },
         [&](zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_C4IR(cv, d, ds, z); }},
        {"AC4", 4, true, [&](const zot32f* s, int ss, zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_AC4R(s, ss, cv, d, ds, z); },
         [&](zot32f* d, int ds, ImageSize z) { return zotiAddC_32f_AC4IR(cv, d, ds, z); }},
    };
    // Widths in pixels: rows within one to three 16-lane steps of one channel, and 1104 pixels by
    // 64 rows (over 256 KiB), which streams under the forced cache.
    const struct { int w, h; } sizes[] = {{5, 3}, {17, 2}, {47, 2}, {1104, 64}};
    for (const auto& f : forms)
        for (const auto& z : sizes)
            for (int in_place : {0, 1})
                for (int force : {0, 1})
                    for (int off : {0, 4, 20, 60})
                        for (int pad : {0, 64}) {  // bytes past a row: contiguous rows run as one
                            const int step = 4 * z.w * f.ch + pad;  // bytes
                            std::vector<zot32f> s(std::size_t(step) * z.h / 4 + 64, as_float(ne)), d(s.size(), as_float(sentinel));
                            const auto at = [off](std::vector<zot32f>& v) {
                                return reinterpret_cast<zot32f*>(reinterpret_cast<char*>(v.data()) + (64 - reinterpret_cast<std::uintptr_t>(v.data()) % 64) % 64 + off);
                            };
                            if (force) zotcoreForceCacheSize(0, 4096);
                            const StatusCode st = in_place ? f.ir(at(s), step, {z.w, z.h}) : f.r(at(s), step, at(d), step, {z.w, z.h});
                            zotcoreResetForcing();
                            ASSERT_EQ(st, StatusOk);
                            const char* base = reinterpret_cast<const char*>(in_place ? at(s) : at(d));
                            for (int y = 0; y < z.h; ++y)
                                for (int x = 0; x < z.w * f.ch; ++x) {
                                    zot32u u;
                                    std::memcpy(&u, base + std::size_t(y) * step + 4 * x, 4);
                                    const bool alpha = f.alpha && x % 4 == 3;
                                    ASSERT_EQ(u, alpha && !in_place ? sentinel : ne)
                                        << f.name << (in_place ? "IR" : "R") << " " << z.w << "x" << z.h << " forced " << force
                                        << " offset " << off << " pad " << pad << " at " << x << ", " << y;
                                }
                        }
}

// Under flush-to-zero without denormals-are-zero, with the denormal constant c = 2^-145 and the
// elements -c (sums) or c (differences), every stored result is exactly 0: the operands raise
// denormal and nothing else, at every width and channel count, out of place and in place. A lane
// past the row's end computed as 0 + c would be flushed to zero and raise underflow and
// precision (0x30) besides the denormal flag (0x02).
TEST(AddSubC, FloatDenormalConstantUnderFlushToZeroRaisesDenormalAlone) {
    zot32f c;
    const zot32u cu = 0x00000010u;  // 16 x 2^-149 = 2^-145
    std::memcpy(&c, &cu, 4);
    const zot32f cv[4] = {c, c, c, c};
    for (int sub : {0, 1})
        for (int ch : {1, 3, 4})
            for (int in_place : {0, 1})
                for (int w = 1; w <= 40; ++w) {
                    const int h = 2, step = 4 * ch * w;
                    std::vector<zot32f> s(std::size_t(ch) * w * h, sub ? c : -c), d(s.size(), 7.0f);
                    if (in_place) d = s;
                    StatusCode st;
                    unsigned flags;
                    {
                        zt::CallerMxcsr caller(0x1F80u | 0x8000u);  // FTZ, every exception masked
                        const ImageSize z{w, h};
                        if (sub) {
                            if (ch == 1) st = in_place ? zotiSubC_32f_C1IR(c, d.data(), step, z) : zotiSubC_32f_C1R(s.data(), step, c, d.data(), step, z);
                            else if (ch == 3) st = in_place ? zotiSubC_32f_C3IR(cv, d.data(), step, z) : zotiSubC_32f_C3R(s.data(), step, cv, d.data(), step, z);
                            else st = in_place ? zotiSubC_32f_C4IR(cv, d.data(), step, z) : zotiSubC_32f_C4R(s.data(), step, cv, d.data(), step, z);
                        } else {
                            if (ch == 1) st = in_place ? zotiAddC_32f_C1IR(c, d.data(), step, z) : zotiAddC_32f_C1R(s.data(), step, c, d.data(), step, z);
                            else if (ch == 3) st = in_place ? zotiAddC_32f_C3IR(cv, d.data(), step, z) : zotiAddC_32f_C3R(s.data(), step, cv, d.data(), step, z);
                            else st = in_place ? zotiAddC_32f_C4IR(cv, d.data(), step, z) : zotiAddC_32f_C4R(s.data(), step, cv, d.data(), step, z);
                        }
                        flags = zt::raw_mxcsr() & 0x3Fu;
                    }
                    ASSERT_EQ(st, StatusOk);
                    EXPECT_EQ(flags, 0x02u) << (sub ? "SubC" : "AddC") << " C" << ch << (in_place ? " in place " : " ") << w;
                    for (std::size_t i = 0; i < d.size(); ++i) ASSERT_EQ(d[i], 0.0f) << (sub ? "SubC" : "AddC") << " C" << ch << " " << w << " " << i;
                }
}

// --- One-channel integer forms with a zero constant at factor 0 write nothing in place -------------

// The image lies in a read-only page: any store faults.
TEST(AddSubC, InPlaceZeroConstantWritesNothing) {
    const long page = sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, std::size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    std::memset(m, 7, std::size_t(page));
    ASSERT_EQ(mprotect(m, std::size_t(page), PROT_READ), 0);
    const ImageSize r{64, 4};
    EXPECT_EQ(zotiAddC_8u_C1IRSfs(0, static_cast<zot8u*>(m), 64, r, 0), StatusOk);
    EXPECT_EQ(zotiSubC_8u_C1IRSfs(0, static_cast<zot8u*>(m), 64, r, 0), StatusOk);
    EXPECT_EQ(zotiAddC_16u_C1IRSfs(0, static_cast<zot16u*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiSubC_16u_C1IRSfs(0, static_cast<zot16u*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiAddC_16s_C1IRSfs(0, static_cast<zot16s*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiSubC_16s_C1IRSfs(0, static_cast<zot16s*>(m), 128, r, 0), StatusOk);
    EXPECT_EQ(zotiAddC_8u_C1IRSfs_L(0, static_cast<zot8u*>(m), 64, ImageSizeL{64, 4}, 0), StatusOk);
    munmap(m, std::size_t(page));
}

// A step beyond 31 bits sends the 64-bit form to one-row pieces; a one-row image gives the same
// result as the 32-bit form.
TEST(AddSubC, WideStepsRunOneRowPieces) {
    auto rng = zt::seeded_rng("addsubc wide");
    for (int w : {1, 37, 300}) {
        zt::Image<zot16s> s(w, 1, 3), d(w, 1, 3), e(w, 1, 3);
        s.fill_random(rng);
        const zot16s c[3] = {-7, 12000, 32767};
        for (int sf : {-3, 0, 1, 5}) {
            ASSERT_EQ(zotiSubC_16s_C3RSfs(s.ptr(), s.step(), c, d.ptr(), d.step(), {w, 1}, sf), StatusOk);
            ASSERT_EQ(zotiSubC_16s_C3RSfs_L(s.ptr(), zot64s(1) << 35, c, e.ptr(), -(zot64s(1) << 36), {w, 1}, sf), StatusOk);
            ASSERT_EQ(d.pixels(), e.pixels()) << w << " sf " << sf;
            const auto sv = s.pixels();
            for (std::size_t i = 0; i < sv.size(); ++i) ASSERT_EQ(e.pixels()[i], ref_int<zot16s>(true, sv[i], c[i % 3], sf));
        }
    }
}

}  // namespace
