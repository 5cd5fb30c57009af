// Affine transform utilities: the inverse, the whole-pixel shift record, the axis-aligned test,
// the source region under a tile and the work-buffer query, with worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/affine/transform.h"
#include "zotip.h"

namespace {

using zot::affine::check_resize_call;
using zot::affine::inverse;
using zot::affine::rotate_transform;

TEST(AffineTransform, Inverse) {
    const double c[6] = {2, 0, 4, 0, 0.5, 1};
    double inv[6] = {};
    ASSERT_TRUE(inverse(c, inv));
    const double want[6] = {0.5, 0, -2, 0, 2, -2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(inv[i], want[i]) << i;
    // A random well-conditioned transform: the inverse composed with it is the identity.
    const double r[6] = {0.83, -0.41, 17.5, 0.37, 1.21, -3.25};
    ASSERT_TRUE(inverse(r, inv));
    for (double x : {0.0, 13.0, -7.5}) {
        for (double y : {0.0, 5.0, 101.25}) {
            const double u = r[0] * x + r[1] * y + r[2], v = r[3] * x + r[4] * y + r[5];
            EXPECT_NEAR(inv[0] * u + inv[1] * v + inv[2], x, 1e-12);
            EXPECT_NEAR(inv[3] * u + inv[4] * v + inv[5], y, 1e-12);
        }
    }
    // Determinant 1e-16 is singular and leaves the output alone; 3e-16 is not.
    double keep[6] = {9, 9, 9, 9, 9, 9};
    const double s1[6] = {1e-8, 0, 0, 0, 1e-8, 0};
    EXPECT_FALSE(inverse(s1, keep));
    for (double k : keep) EXPECT_EQ(k, 9);
    const double s3[6] = {3e-8, 0, 0, 0, 1e-8, 0};
    EXPECT_TRUE(inverse(s3, keep));
}

TEST(AffineTransform, WholePixelShift) {
    const double c[6] = {1, 0, 5, 0, 1, -3};
    zot::warp::RotateSpec r;
    std::memset(&r, 0x5A, sizeof r);
    ASSERT_EQ(rotate_transform(c, 0, {0, 0}, {99, 79}, {0, 0}, {49, 49}, &r, 7), 1);
    const int want[16] = {5, 0, 49, 49, 0, 360, 1, 0, 0, 1, 5, -3, -5, 3, 99, 79};
    EXPECT_EQ(std::memcmp(&r, want, sizeof want), 0);
    ASSERT_EQ(rotate_transform(c, 1, {0, 0}, {99, 79}, {0, 0}, {49, 49}, &r, 7), 1);
    EXPECT_EQ(r.tx, -5);
    EXPECT_EQ(r.ty, 3);
    // Not a whole-pixel shift.
    const double half[6] = {1, 0, 0.5, 0, 1, 0}, scale[6] = {1.0000001, 0, 0, 0, 1, 0},
                 rot[6] = {0, -1, 0, 1, 0, 0}, big[6] = {1, 0, 3e9, 0, 1, 0};
    double nan[6] = {1, 0, 0, 0, 1, 0};
    nan[2] = std::nan("");
    for (const double* t : {half, scale, rot, big, static_cast<const double*>(nan)})
        EXPECT_EQ(rotate_transform(t, 0, {0, 0}, {99, 79}, {0, 0}, {49, 49}, nullptr, 7), 0);
    // A shift that moves the source out of the destination.
    const double far[6] = {1, 0, 200, 0, 1, 0};
    EXPECT_EQ(rotate_transform(far, 0, {0, 0}, {99, 79}, {0, 0}, {49, 49}, &r, 7), -1);
    for (int word : {6, 1, 0x17, 0xF0}) {
        EXPECT_EQ(rotate_transform(far, 0, {0, 0}, {99, 79}, {0, 0}, {49, 49}, &r, word), 1) << word;
        EXPECT_GT(r.left, r.right);
    }
}

TEST(AffineTransform, AxisAlignedTest) {
    struct Case {
        int type, interp;
        double c00, c01, c11;
        int want;
    } cases[] = {
        {13, 2, 2, 0, 1, 1},      {13, 2, 2, 0, 0.999, 0}, {5, 2, 1, 0, 1, 1},
        {1, 2, 1e300, 0, 1e300, 0}, {19, 2, 5, 0, 5, 0},    {5, 6, -0.7, 0, -0.7, 1},
        {5, 6, 0.6, 0, 0.6, 0},   {19, 6, 5, 0, 5, 0},     {13, 1, 5, 0, 5, 0},
        {13, 2, 2, 1e-30, 2, 0},  {1, 6, 0.6666666666666666, 0, 1, 1},
    };
    for (const Case& k : cases) {
        const double c[6] = {k.c00, k.c01, 0, 0, k.c11, 0};
        EXPECT_EQ(check_resize_call(k.type, c, k.interp), k.want) << k.type << " " << k.interp;
    }
    const double inf[6] = {std::numeric_limits<double>::infinity(), 0, 0, 0,
                           std::numeric_limits<double>::infinity(), 0};
    EXPECT_EQ(check_resize_call(1, inf, 1), 1);
}

TEST(AffineSrcRoi, WorkedCases) {
    const double id[2][3] = {{1, 0, 0}, {0, 1, 0}};
    ImageRect r{};
    ASSERT_EQ(zotiGetAffineSrcRoi({100, 100}, id, 0, {10, 20, 30, 40}, &r), 0);
    EXPECT_EQ(r.x, 9);
    EXPECT_EQ(r.y, 19);
    EXPECT_EQ(r.width, 32);
    EXPECT_EQ(r.height, 42);
    // A tile wholly right of the source: a footprint-wide region at the right edge.
    ASSERT_EQ(zotiGetAffineSrcRoi({100, 100}, id, 0, {300, 20, 30, 40}, &r), 0);
    EXPECT_EQ(r.x, 98);
    EXPECT_EQ(r.width, 2);
    // Mapped beyond the 32-bit range: the region at the right edge all the same (one column wide:
    // at 3e9 the widening by 1e-7 is below half a unit in the last place, so a pixel's footprint
    // spans ceil(3e9 + 1) - 3e9 - 1e-7, truncated, plus one column).
    const double far[2][3] = {{1, 0, 3e9}, {0, 1, 0}};
    ASSERT_EQ(zotiGetAffineSrcRoi({100, 100}, far, 1, {10, 20, 30, 40}, &r), 0);
    EXPECT_EQ(r.x, 99);
    EXPECT_EQ(r.width, 1);
    // Scaling by 2 (source to destination): destination 0..19 reads source 0..9.5.
    const double s2[2][3] = {{2, 0, 0}, {0, 2, 0}};
    ASSERT_EQ(zotiGetAffineSrcRoi({100, 100}, s2, 0, {0, 0, 20, 20}, &r), 0);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, 11);  // ceil(9.5 + 1e-7) + 1 columns from 0
    // The same map given destination to source.
    const double h[2][3] = {{0.5, 0, 0}, {0, 0.5, 0}};
    ImageRect r2{};
    ASSERT_EQ(zotiGetAffineSrcRoi({100, 100}, h, 1, {0, 0, 20, 20}, &r2), 0);
    EXPECT_EQ(std::memcmp(&r, &r2, sizeof r), 0);
}

TEST(AffineSrcRoi, Statuses) {
    const double id[2][3] = {{1, 0, 0}, {0, 1, 0}}, sing[2][3] = {{1, 2, 0}, {2, 4, 0}};
    struct Case {
        const double (*c)[3];
        int dir;
        ImageRect roi;
        bool out;
        int want;
    } cases[] = {
        {nullptr, 0, {0, 0, 1, 1}, true, -8}, {id, 0, {0, 0, 1, 1}, false, -8},
        {nullptr, 0, {-1, 0, 0, 0}, true, -8},  // pointers before the offset
        {id, 0, {-1, 0, 1, 1}, true, -11},    {id, 0, {0, -1, 0, 0}, true, -11},
        {id, 0, {0, 0, 0, 1}, true, -6},      {id, 0, {0, 0, 1, 0}, true, -6},
        {sing, 0, {0, 0, 1, 1}, true, -56},   {sing, 1, {0, 0, 1, 1}, true, -56},
        {id, 2, {0, 0, 1, 1}, true, -231},    {sing, 2, {0, 0, 1, 1}, true, -231},
    };
    for (const Case& k : cases) {
        ImageRect r{7, 7, 7, 7};
        EXPECT_EQ(zotiGetAffineSrcRoi({10, 10}, k.c, k.dir, k.roi, k.out ? &r : nullptr), k.want);
        EXPECT_EQ(r.x + r.y + r.width + r.height, 28) << "nothing written on failure";
    }
}

TEST(WarpBufferSize, Kinds) {
    WarpSpec s{};
    zot::warp::stamp(&s);  // a completed record
    s.dstSize = {100, 50};
    s.transformKind = 1;
    int size = 0;
    for (auto [w, want, st] : {std::tuple{1, 704, 0}, {4, 704, 0}, {5, 1216, 0}, {300, 12992, 48}}) {
        EXPECT_EQ(zotiWarpGetBufferSize(&s, {w, 10}, &size), st);
        EXPECT_EQ(size, want) << w;
    }
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {10, 51}, &size), 48);
    s.transformKind = 0;
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {300, 10}, &size), 48);
    EXPECT_EQ(size, 64);
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {10, 10}, &size), 0);
    s.transformKind = 2;
    size = 0;
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {10, 10}, &size), -17);
    EXPECT_EQ(size, 64);
    // Checks in order; nothing written for an empty tile.
    size = 5;
    EXPECT_EQ(zotiWarpGetBufferSize(nullptr, {-1, 0}, &size), -8);
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {-1, 0}, nullptr), -8);
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {-1, 0}, &size), -6);
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {0, -1}, &size), -6);
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {0, 5}, &size), 1);
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {5, 0}, &size), 1);
    EXPECT_EQ(size, 5);
    // A perspective size beyond 31 bits.
    s.transformKind = 1;
    s.dstSize = {0x7FFFFFFF, 1};
    EXPECT_EQ(zotiWarpGetBufferSize(&s, {20000000, 1}, &size), -232);
}

}  // namespace
