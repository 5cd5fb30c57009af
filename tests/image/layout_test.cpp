// Row addressing in the mirrors, transposes and border builders, every built name read from the
// build's list: a call on rows at odd byte steps, bases at any offset in a cache line and the last
// row against an inaccessible page, and a call on rows 2^31 bytes apart (the third beyond 2^32,
// in sparse mappings), give the bytes of the same call on packed rows, and write nothing outside
// their rows. A row address is the base plus y times the step in bytes, whatever the remainder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "support/names.h"
#include "support/rows.h"
#include "zotip.h"

namespace {

using i64 = long long;
using u8 = unsigned char;
using zt::Rows;

struct Form {
    std::string name, stem;
    int e, n, P;  // element bytes, channels, pixel bytes
    bool in_place, wide;
    void* fp;
};

std::vector<Form> forms() {
    static const std::regex re(
        "^zoti(Mirror|Transpose|CopyConstBorder|CopyReplicateBorder|CopyMirrorBorder|CopyWrapBorder)_(8u|16u|16s|32s|32f)_(C1|C3|C4|AC4)(I)?R(_L)?$");
    std::vector<Form> v;
    for (const std::string& name : zt::implemented_names()) {
        std::smatch m;
        if (!std::regex_match(name, m, re)) continue;
        const std::string t = m[2], l = m[3];
        const int e = std::stoi(t) / 8, n = l == "AC4" ? 4 : l[1] - '0';
        v.push_back({name, m[1], e, n, e * n, m[4].matched, m[5].matched, zt::by_name<void*>(name)});
    }
    return v;
}

// An image of w x h pixels of P bytes on Rows: packed (step = row, 64-aligned first byte), at an
// odd or padded step with any base offset, or at a step near 2^31.
enum class Lay { Packed, Odd, Far };
struct Img {
    std::unique_ptr<Rows> r;
    i64 w, h, P;
    Img(i64 w_, i64 h_, i64 P_, Lay lay, int step_unit, std::mt19937_64& rng) : w(w_), h(h_), P(P_) {
        const i64 row = w * P;
        i64 step = row;
        int off = 0;
        if (lay == Lay::Odd) {
            step = row + 1 + 2 * i64(rng() % 40);
            off = int(rng() % 65) - 1;
        } else if (lay == Lay::Far) {
            step = 0x7FFFFF01LL - 2 * i64(rng() % 100);
            off = int(rng() % 64);
        }
        step = (step + step_unit - 1) / step_unit * step_unit;  // the diagonal mirrors take whole elements
        r = std::make_unique<Rows>(row, h, step, off);
    }
    u8* at(i64 x, i64 y) { return r->at(y) + x * P; }
    i64 step() const { return r->step(); }
    std::vector<u8> pixels() {
        std::vector<u8> v;
        for (i64 y = 0; y < h; ++y) v.insert(v.end(), r->at(y), r->at(y) + w * P);
        return v;
    }
    void set(const std::vector<u8>& v) {
        for (i64 y = 0; y < h; ++y) std::memcpy(r->at(y), &v[size_t(y * w * P)], size_t(w * P));
    }
};

using R = StatusCode;
using V = void*;

// One call of the form on images laid out as `lay`; returns the destination pixels (for in-place
// forms the image itself) and checks the guards.
struct Geometry {
    i64 w, h, W, H, t, l;  // region, destination frame and border offsets (borders)
    int axis;
};

::testing::AssertionResult call(const Form& f, const Geometry& g, Lay lay, const std::vector<u8>& src_px,
                                const std::vector<u8>& dst_px, std::mt19937_64& rng, std::vector<u8>* out) {
    const int unit = (f.stem == "Mirror" && g.axis >= 3) ? f.e : 1;
    const bool border = f.stem.find("Border") != std::string::npos;
    const bool transposed = f.stem == "Transpose" || (f.stem == "Mirror" && g.axis >= 3);
    // Source: w x h (transposed mirror: h x w for the destination's w x h); destination: w x h,
    // h x w (transpose) or the frame W x H (borders).
    const i64 sw = f.stem == "Mirror" && g.axis >= 3 ? g.h : g.w, sh = f.stem == "Mirror" && g.axis >= 3 ? g.w : g.h;
    const i64 dw = border ? g.W : (f.stem == "Transpose" ? g.h : g.w), dh = border ? g.H : (f.stem == "Transpose" ? g.w : g.h);
    (void)transposed;
    Img src(sw, sh, f.P, lay, unit, rng);
    Img dst(dw, dh, f.P, lay, unit, rng);
    src.set(src_px);
    dst.set(dst_px);
    const u8 value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    StatusCode st = StatusOk;
    const ImageSize r32{int(g.w), int(g.h)}, f32{int(g.W), int(g.H)};
    const ImageSizeL rL{g.w, g.h}, fL{g.W, g.H};
    void* fp = f.fp;
    if (f.stem == "Mirror") {
        if (f.in_place) st = reinterpret_cast<R (*)(V, int, ImageSize, int)>(fp)(dst.at(0, 0), int(dst.step()), r32, g.axis);
        else st = reinterpret_cast<R (*)(V, int, V, int, ImageSize, int)>(fp)(src.at(0, 0), int(src.step()), dst.at(0, 0), int(dst.step()), r32, g.axis);
    } else if (f.stem == "Transpose") {
        if (f.in_place) st = reinterpret_cast<R (*)(V, int, ImageSize)>(fp)(dst.at(0, 0), int(dst.step()), r32);
        else st = reinterpret_cast<R (*)(V, int, V, int, ImageSize)>(fp)(src.at(0, 0), int(src.step()), dst.at(0, 0), int(dst.step()), r32);
    } else {
        const bool cst = f.stem == "CopyConstBorder", by_value = cst && f.n == 1, flt = f.name.find("32f") != std::string::npos;
        u8* p = dst.at(g.l, g.t);  // in place: the region inside the frame
        if (f.wide) {
            using RL = R (*)(V, i64, ImageSizeL, V, i64, ImageSizeL, i64, i64);
            using IL = R (*)(V, i64, ImageSizeL, ImageSizeL, i64, i64);
            if (f.in_place) {
                if (!cst) st = reinterpret_cast<IL>(fp)(p, dst.step(), rL, fL, g.t, g.l);
                else if (!by_value) st = reinterpret_cast<R (*)(V, i64, ImageSizeL, ImageSizeL, i64, i64, const void*)>(fp)(p, dst.step(), rL, fL, g.t, g.l, value);
                else if (flt) st = reinterpret_cast<R (*)(V, i64, ImageSizeL, ImageSizeL, i64, i64, float)>(fp)(p, dst.step(), rL, fL, g.t, g.l, 2.5f);
                else st = reinterpret_cast<R (*)(V, i64, ImageSizeL, ImageSizeL, i64, i64, int)>(fp)(p, dst.step(), rL, fL, g.t, g.l, 0x61);
            } else {
                if (!cst) st = reinterpret_cast<RL>(fp)(src.at(0, 0), src.step(), rL, dst.at(0, 0), dst.step(), fL, g.t, g.l);
                else if (!by_value) st = reinterpret_cast<R (*)(V, i64, ImageSizeL, V, i64, ImageSizeL, i64, i64, const void*)>(fp)(src.at(0, 0), src.step(), rL, dst.at(0, 0), dst.step(), fL, g.t, g.l, value);
                else if (flt) st = reinterpret_cast<R (*)(V, i64, ImageSizeL, V, i64, ImageSizeL, i64, i64, float)>(fp)(src.at(0, 0), src.step(), rL, dst.at(0, 0), dst.step(), fL, g.t, g.l, 2.5f);
                else st = reinterpret_cast<R (*)(V, i64, ImageSizeL, V, i64, ImageSizeL, i64, i64, int)>(fp)(src.at(0, 0), src.step(), rL, dst.at(0, 0), dst.step(), fL, g.t, g.l, 0x61);
            }
        } else {
            const int ss = int(src.step()), ds = int(dst.step()), t = int(g.t), l = int(g.l);
            if (f.in_place) {
                if (!cst) st = reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int)>(fp)(p, ds, r32, f32, t, l);
                else if (!by_value) st = reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int, const void*)>(fp)(p, ds, r32, f32, t, l, value);
                else if (flt) st = reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int, float)>(fp)(p, ds, r32, f32, t, l, 2.5f);
                else st = reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int, int)>(fp)(p, ds, r32, f32, t, l, 0x61);
            } else {
                if (!cst) st = reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int)>(fp)(src.at(0, 0), ss, r32, dst.at(0, 0), ds, f32, t, l);
                else if (!by_value) st = reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int, const void*)>(fp)(src.at(0, 0), ss, r32, dst.at(0, 0), ds, f32, t, l, value);
                else if (flt) st = reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int, float)>(fp)(src.at(0, 0), ss, r32, dst.at(0, 0), ds, f32, t, l, 2.5f);
                else st = reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int, int)>(fp)(src.at(0, 0), ss, r32, dst.at(0, 0), ds, f32, t, l, 0x61);
            }
        }
    }
    if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
    if (!src.r->guards_intact() || !dst.r->guards_intact()) return ::testing::AssertionFailure() << "a guard byte changed";
    if (!f.in_place && src.pixels() != src_px) return ::testing::AssertionFailure() << "the source changed";
    *out = dst.pixels();
    return ::testing::AssertionSuccess();
}

TEST(RowAddressing, OddStepsMisalignedBasesAndFarRowsGiveThePackedBytes) {
    auto rng = zt::seeded_rng("row addressing");
    const auto all = forms();
    ASSERT_GT(all.size(), 250u);
    int calls = 0;
    for (const Form& f : all) {
        ASSERT_NE(f.fp, nullptr) << f.name;
        const bool border = f.stem.find("Border") != std::string::npos;
        std::vector<int> axes{0};
        if (f.stem == "Mirror") axes = f.in_place || f.n != 1 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1, 2, 3, 4};
        if (f.stem == "Mirror" && f.n == 4 && f.e == 1 && !f.in_place) axes = {0, 1, 2};
        for (int axis : axes)
            for (int k = 0; k < 4; ++k) {
                Geometry g{};
                g.axis = axis;
                g.w = 1 + i64(rng() % 40);
                g.h = 1 + i64(rng() % 5);
                if (f.stem == "Transpose" && f.in_place) g.h = g.w;
                if (border) {
                    g.t = i64(rng() % 3);
                    g.l = i64(rng() % 4);
                    g.W = g.w + g.l + i64(rng() % 4);
                    g.H = g.h + g.t + i64(rng() % 3);
                }
                const i64 sw = f.stem == "Mirror" && axis >= 3 ? g.h : g.w, sh = f.stem == "Mirror" && axis >= 3 ? g.w : g.h;
                const i64 dw = border ? g.W : (f.stem == "Transpose" ? g.h : g.w), dh = border ? g.H : (f.stem == "Transpose" ? g.w : g.h);
                std::vector<u8> sp(size_t(sw * sh * f.P)), dp(size_t(dw * dh * f.P));
                for (auto& b : sp) b = u8(rng());
                for (auto& b : dp) b = u8(rng());
                std::vector<u8> packed, odd, far;
                SCOPED_TRACE(testing::Message() << f.name << " axis " << axis << " " << g.w << "x" << g.h << " frame " << g.W << "x" << g.H);
                ASSERT_TRUE(call(f, g, Lay::Packed, sp, dp, rng, &packed));
                ASSERT_TRUE(call(f, g, Lay::Odd, sp, dp, rng, &odd));
                ASSERT_EQ(packed, odd) << "odd steps";
                // Rows 2^31 bytes apart: three rows at most, so the third starts beyond 2^32.
                if (dh <= 3 && sh <= 3 && k == 0) {
                    ASSERT_TRUE(call(f, g, Lay::Far, sp, dp, rng, &far));
                    ASSERT_EQ(packed, far) << "rows 2^31 bytes apart";
                }
                calls += 3;
            }
    }
    std::printf("[ calls    ] %d\n", calls);
}

}  // namespace
