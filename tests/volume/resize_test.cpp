// The volume resize against a per-voxel reference that states the mapping and the interpolation:
//   box, per axis with factor f, shift t, source region x, size n (clipped to the volume) and
//     destination region dx, dn: from trunc(max(fma(x, f, t), dx) + 0.4999999999) to
//     trunc(min(fma(x + n, f, t), dx + dn) + 0.5000000001), exclusive; voxels outside it keep
//     their contents;
//   destination coordinate X maps to p = fma(X + 0.5, 1 / f, -t / f - 0.5);
//   nearest: the voxel at trunc(fma(X + 0.5, 1 / f, -t / f) - 1e-10) along x and y, trunc(fma(Z +
//     0.5, 1 / f, -t / f - 1e-10)) along z, limited to the volume, copied bit for bit;
//   linear: taps i = floor(p), i + 1, each limited to 0 .. n - 1, fraction u = float(p - i);
//     16u, 32f: along x fma(u, b - a, a), along y fma(1 - u, a, u b), along z the same, in single
//     precision, 16u truncated and saturated; 8u: w = trunc(fma(p - i, 16384, 1e-7)), along x
//     (a (16384 - w) + b w + 128) >> 8, along y (r0 (16384 - w) + r1 w + 8192) >> 14, along z
//     (c0 (16384 - w) + c1 w + 2^19) >> 20, saturated;
//   cubic: i = floor(p) limited to -1 .. n - 1, taps i - 1 .. i + 2 each limited to 0 .. n - 1,
//     weights k(|t|) for t = -1 - u, t + 1, t + 2, t + 3 (single precision), k in double by the
//     kernel of the method (4 Lagrange, 5 B-spline, 6 Catmull-Rom, 7 B = 1/2, C = 3/10) rounded to
//     single precision; along x (w0 s0 + w1 s1) + (w2 s2 + w3 s3), along y and z fma(w0, r0, w1
//     r1) + fma(w2, r2, w3 r3); 8u and 16u truncated and saturated.
// Every voxel of the box follows that one formula, next to a face or not. A 32f linear result is
// also held against the exact trilinear blend in double. Volumes lie in guarded mappings, planes
// and rows in either order, with steps that are not whole elements; the work buffer is exactly
// as large as the query reports and ends at an inaccessible page.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>
#include <xmmintrin.h>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = long long;

// --- Volumes: plane c is a band of H rows of one guarded image, bands and rows in either order --

template <class T>
struct Vol {
    int W, H, D;
    bool revPlanes, upRows;
    zt::Image<T> im;
    std::vector<T*> ptrs;
    Vol(int w, int h, int d, bool rp = false, bool ur = false, zt::Layout lay = {})
        : W(w), H(h), D(d), revPlanes(rp), upRows(ur), im(w, h * d, 1, lay) {
        for (int c = 0; c < D; ++c) ptrs.push_back(row_ptr(0, c));
    }
    T* row_ptr(int b, int c) {
        const int band = revPlanes ? D - 1 - c : c;
        return im.row(band * H + (upRows ? H - 1 - b : b));
    }
    T& at(int a, int b, int c) { return row_ptr(b, c)[a]; }
    T* base() { return row_ptr(0, 0); }
    int step() const { return upRows ? -im.step() : im.step(); }
    int plane_step() const { return (revPlanes ? -1 : 1) * H * im.step(); }
    template <class R>
    void fill(R& rng) {
        for (int c = 0; c < D; ++c)
            for (int b = 0; b < H; ++b)
                for (int a = 0; a < W; ++a) at(a, b, c) = zt::random_value<T>(rng, -1000.0, 1000.0);
    }
    std::vector<T> all() {
        std::vector<T> v;
        for (int c = 0; c < D; ++c)
            for (int b = 0; b < H; ++b)
                for (int a = 0; a < W; ++a) v.push_back(at(a, b, c));
        return v;
    }
};

// A step that is not a whole number of elements: the remainder is dropped.
template <class T>
int odd(int step) {
    return sizeof(T) == 1 ? step : step + int(sizeof(T)) - 1;
}

// --- The reference ---------------------------------------------------------------------------

struct Axis {
    int n, begin = 0, end = 0;
    double scale, offset;
};

bool box_axis(int n, int x, int len, int dx, int dlen, double f, double t, Axis* a) {
    const double cw = double(std::min<i64>(len, i64(n) - x));
    const double lo = std::fma(double(x), f, t), hi = std::fma(double(x) + cw, f, t);
    const double b = std::trunc(std::max(lo, double(dx)) + 0.4999999999);
    const double e = std::trunc(std::min(hi, double(i64(dx) + dlen)) + 0.5000000001);
    a->n = n;
    a->scale = 1.0 / f;
    a->offset = -t / f;
    if (!(b < e)) return false;
    a->begin = int(b);
    a->end = int(e);
    return true;
}

double kernel(int method, double a) {
    if (!(a < 2.0)) return 0.0;
    const bool nr = a < 1.0;
    switch (method) {
        case 4:
            return nr ? std::fma(std::fma(std::fma(0.5, a, -1.0), a, -0.5), a, 1.0)
                      : std::fma(std::fma(std::fma(-1.0 / 6.0, a, 1.0), a, -11.0 / 6.0), a, 1.0);
        case 5:
            return nr ? std::fma(std::fma(0.5, a, -1.0), a * a, 2.0 / 3.0)
                      : std::fma(std::fma(std::fma(-1.0 / 6.0, a, 1.0), a, -1.0), a, -(a - 4.0 / 3.0));
        case 6:
            return nr ? std::fma(std::fma(1.5, a, -2.5), a * a, 1.0)
                      : std::fma(std::fma(std::fma(-0.5, a, 2.5), a, -4.0), a, 2.0);
        default:
            return nr ? std::fma(std::fma(0.95, a, -1.7), a * a, 0.8333333333333334)
                      : std::fma(std::fma(std::fma(-0.38333333333333336, a, 2.0), a, -3.4), a,
                                 1.8666666666666667);
    }
}

i64 clampi(i64 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Per destination coordinate of one axis: taps and weights.
struct Taps {
    i64 t[4];
    float u;      // linear fraction
    int q;        // 8u linear weight
    float w[4];   // cubic weights
    double exact; // the position p
};

Taps taps_at(const Axis& a, i64 X, int method, bool planes) {
    Taps r{};
    if (method == 1) {
        const double p = planes ? std::fma(double(X) + 0.5, a.scale, a.offset - 1e-10)
                                : std::fma(double(X) + 0.5, a.scale, a.offset) - 1e-10;
        r.t[0] = clampi(i64(std::trunc(p)), 0, a.n - 1);
        return r;
    }
    const double p = std::fma(double(X) + 0.5, a.scale, a.offset - 0.5);
    const double fl = std::floor(p);
    r.exact = p;
    r.u = float(p - fl);
    r.q = int(std::trunc(std::fma(p - fl, 16384.0, 1e-7)));
    if (method == 2) {
        r.t[0] = clampi(i64(fl), 0, a.n - 1);
        r.t[1] = clampi(i64(fl) + 1, 0, a.n - 1);
        return r;
    }
    const i64 b = clampi(i64(fl), -1, a.n - 1);
    for (int k = 0; k < 4; ++k) r.t[k] = clampi(b - 1 + k, 0, a.n - 1);
    const float t0 = -1.0f - r.u;
    for (int k = 0; k < 4; ++k) r.w[k] = float(kernel(method, std::fabs(double(t0 + float(k)))));
    return r;
}

template <class T>
T to_T(float v) {
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        if (!(v >= 0.0f)) return 0;  // negative or not a number
        const double hi = double(std::numeric_limits<T>::max());
        return T(std::min(std::trunc(double(v)), hi));
    }
}

float blend(float a, float b, float u) { return std::fma(1.0f - u, a, u * b); }
float sum4(const float* w, const float* r) {
    return std::fma(w[0], r[0], w[1] * r[1]) + std::fma(w[2], r[2], w[3] * r[3]);
}

template <class T>
T ref_voxel(Vol<T>& s, const Taps& x, const Taps& y, const Taps& z, int method) {
    if (method == 1) return s.at(int(x.t[0]), int(y.t[0]), int(z.t[0]));
    if (method == 2) {
        if constexpr (std::is_same_v<T, zot8u>) {
            i64 c[2];
            for (int k = 0; k < 2; ++k) {
                i64 r[2];
                for (int j = 0; j < 2; ++j) {
                    const i64 a = s.at(int(x.t[0]), int(y.t[j]), int(z.t[k]));
                    const i64 b = s.at(int(x.t[1]), int(y.t[j]), int(z.t[k]));
                    r[j] = (a * (16384 - x.q) + b * x.q + 128) >> 8;
                }
                c[k] = (r[0] * (16384 - y.q) + r[1] * y.q + 8192) >> 14;
            }
            return T(clampi((c[0] * (16384 - z.q) + c[1] * z.q + 524288) >> 20, 0, 255));
        } else {
            float c[2];
            for (int k = 0; k < 2; ++k) {
                float r[2];
                for (int j = 0; j < 2; ++j) {
                    const float a = float(s.at(int(x.t[0]), int(y.t[j]), int(z.t[k])));
                    const float b = float(s.at(int(x.t[1]), int(y.t[j]), int(z.t[k])));
                    r[j] = std::fma(x.u, b - a, a);
                }
                c[k] = blend(r[0], r[1], y.u);
            }
            return to_T<T>(blend(c[0], c[1], z.u));
        }
    }
    float c[4];
    for (int k = 0; k < 4; ++k) {
        float r[4];
        for (int j = 0; j < 4; ++j) {
            float v[4];
            for (int i = 0; i < 4; ++i) v[i] = float(s.at(int(x.t[i]), int(y.t[j]), int(z.t[k])));
            r[j] = (x.w[0] * v[0] + x.w[1] * v[1]) + (x.w[2] * v[2] + x.w[3] * v[3]);
        }
        c[k] = sum4(y.w, r);
    }
    return to_T<T>(sum4(z.w, c));
}

// --- Calls -------------------------------------------------------------------------------------

struct Args {
    VolumeCuboid sr, dr;
    double f[3], t[3];
    int method;
};

StatusCode call(bool pv, Vol<zot8u>& s, Vol<zot8u>& d, const Args& a, zot8u* buf, bool oddSteps) {
    const int ss = oddSteps ? odd<zot8u>(s.step()) : s.step(), ds = oddSteps ? odd<zot8u>(d.step()) : d.step();
    if (pv)
        return zotrResize_8u_C1PV(s.ptrs.data(), {s.W, s.H, s.D}, ss, a.sr, d.ptrs.data(), ds, a.dr,
                                  a.f[0], a.f[1], a.f[2], a.t[0], a.t[1], a.t[2], a.method, buf);
    return zotrResize_8u_C1V(s.base(), {s.W, s.H, s.D}, ss, s.plane_step(), a.sr, d.base(), ds,
                             d.plane_step(), a.dr, a.f[0], a.f[1], a.f[2], a.t[0], a.t[1], a.t[2],
                             a.method, buf);
}
StatusCode call(bool pv, Vol<zot16u>& s, Vol<zot16u>& d, const Args& a, zot8u* buf, bool oddSteps) {
    const int ss = oddSteps ? odd<zot16u>(s.step()) : s.step(), ds = oddSteps ? odd<zot16u>(d.step()) : d.step();
    const int sp = oddSteps ? odd<zot16u>(s.plane_step()) : s.plane_step();
    const int dp = oddSteps ? odd<zot16u>(d.plane_step()) : d.plane_step();
    if (pv)
        return zotrResize_16u_C1PV(s.ptrs.data(), {s.W, s.H, s.D}, ss, a.sr, d.ptrs.data(), ds, a.dr,
                                   a.f[0], a.f[1], a.f[2], a.t[0], a.t[1], a.t[2], a.method, buf);
    return zotrResize_16u_C1V(s.base(), {s.W, s.H, s.D}, ss, sp, a.sr, d.base(), ds, dp, a.dr,
                              a.f[0], a.f[1], a.f[2], a.t[0], a.t[1], a.t[2], a.method, buf);
}
StatusCode call(bool pv, Vol<float>& s, Vol<float>& d, const Args& a, zot8u* buf, bool oddSteps) {
    const int ss = oddSteps ? odd<float>(s.step()) : s.step(), ds = oddSteps ? odd<float>(d.step()) : d.step();
    const int sp = oddSteps ? odd<float>(s.plane_step()) : s.plane_step();
    const int dp = oddSteps ? odd<float>(d.plane_step()) : d.plane_step();
    if (pv)
        return zotrResize_32f_C1PV(s.ptrs.data(), {s.W, s.H, s.D}, ss, a.sr, d.ptrs.data(), ds, a.dr,
                                   a.f[0], a.f[1], a.f[2], a.t[0], a.t[1], a.t[2], a.method, buf);
    return zotrResize_32f_C1V(s.base(), {s.W, s.H, s.D}, ss, sp, a.sr, d.base(), ds, dp, a.dr,
                              a.f[0], a.f[1], a.f[2], a.t[0], a.t[1], a.t[2], a.method, buf);
}

// A work buffer of exactly the reported size, its last byte before an inaccessible page; or, with
// a start `mis` bytes past a 16-byte boundary, followed by 16 - mis bytes that must stay as they
// were.
struct Buffer {
    int size, mis;
    zt::Image<zot8u> im;
    explicit Buffer(int n, int m = 0) : size(n), mis(m), im(n + (m ? 16 : 0), 1, 1, zt::Layout{0, 0, 0, 0, true}) {
        for (int i = size + mis; i < im.width(); ++i) im.ptr()[i] = 0xA5;
    }
    zot8u* ptr() { return im.ptr() + mis; }
    bool tail_intact() {
        for (int i = size + mis; i < im.width(); ++i)
            if (im.ptr()[i] != 0xA5) return false;
        return true;
    }
};

int buf_size(const Args& a) {
    int size = -1;
    EXPECT_EQ(zotrResizeGetBufSize(1, a.method, &size, a.sr, a.dr), 0);
    return size;
}

// --- Geometry cases ----------------------------------------------------------------------------

struct Case {
    const char* what;
    int W, H, D;       // source volume
    VolumeCuboid sr;   // source region
    int dW, dH, dD;    // destination volume
    VolumeCuboid dr;   // destination region
    double f[3], t[3];
};

const Case kCases[] = {
    {"up by 2, 1.5, 3", 7, 6, 5, {0, 0, 0, 7, 6, 5}, 14, 9, 15, {0, 0, 0, 14, 9, 15}, {2, 1.5, 3}, {0, 0, 0}},
    {"down by 0.5, 0.3, 0.25", 37, 23, 17, {0, 0, 0, 37, 23, 17}, 19, 7, 5, {0, 0, 0, 19, 7, 5}, {0.5, 0.3, 0.25}, {0, 0, 0}},
    {"non-integer factors, shifts, regions inside", 21, 13, 9, {3, 2, 1, 15, 9, 7}, 40, 16, 20, {2, 1, 3, 35, 14, 14}, {1.7, 0.6, 2.3}, {0.3, -1.2, 0.7}},
    {"one plane", 33, 9, 1, {0, 0, 0, 33, 9, 1}, 50, 17, 4, {0, 0, 0, 50, 17, 4}, {1.5, 1.9, 3.0}, {0, 0, 0}},
    {"one column, two rows, two planes", 1, 2, 2, {0, 0, 0, 1, 2, 2}, 3, 5, 7, {0, 0, 0, 3, 5, 7}, {3, 2.5, 3.5}, {0, 0, 0}},
    {"region past the volume, box cut by the destination region", 18, 11, 6, {10, 4, 2, 100, 100, 100}, 30, 20, 12, {3, 2, 1, 9, 11, 8}, {1.25, 1.75, 1.5}, {-2.5, 0, 0.5}},
    {"factor 1, shift 0", 19, 5, 4, {2, 1, 1, 12, 3, 3}, 19, 5, 4, {0, 0, 0, 19, 5, 4}, {1, 1, 1}, {0, 0, 0}},
    {"enlarged by 10 in plane", 10, 10, 3, {0, 0, 0, 10, 10, 3}, 100, 100, 6, {0, 0, 0, 100, 100, 6}, {10, 10, 2}, {0, 0, 0}},
    {"wide rows (gathers, spans over 64)", 150, 3, 3, {0, 0, 0, 150, 3, 3}, 70, 4, 5, {0, 0, 0, 70, 4, 5}, {0.45, 1.2, 1.6}, {0, 0, 0}},
    // Rows of 150 at 2:1: the inner columns run whole blocks on one repeating pattern of taps and
    // weights, and the blocks past the last whole one of 32 end near the row's last tap.
    {"up by 2 in rows of whole blocks", 75, 4, 3, {0, 0, 0, 75, 4, 3}, 150, 8, 6, {0, 0, 0, 150, 8, 6}, {2, 2, 2}, {0, 0, 0}},
};

const int kMethods[] = {1, 2, 4, 5, 6, 7};

template <class T>
void check_case(const Case& c, int method, bool pv, bool revPlanes, bool upRows, bool oddSteps,
                std::mt19937_64& rng) {
    SCOPED_TRACE(testing::Message() << c.what << " method " << method << (pv ? " planes" : " block")
                                    << (revPlanes ? " reversed planes" : "") << (upRows ? " rows upward" : "")
                                    << (oddSteps ? " odd steps" : ""));
    Vol<T> s(c.W, c.H, c.D, revPlanes, upRows, zt::misaligned(sizeof(T) == 1 ? 3 : 0));
    Vol<T> d(c.dW, c.dH, c.dD, !revPlanes, upRows);
    s.fill(rng);
    d.fill(rng);
    const std::vector<T> before = d.all();
    const Args a{c.sr, c.dr, {c.f[0], c.f[1], c.f[2]}, {c.t[0], c.t[1], c.t[2]}, method};
    Buffer buf(buf_size(a), int(rng() % 16));
    Axis ax[3];
    const bool any = box_axis(c.W, c.sr.x, c.sr.width, c.dr.x, c.dr.width, c.f[0], c.t[0], &ax[0]) &
                     box_axis(c.H, c.sr.y, c.sr.height, c.dr.y, c.dr.height, c.f[1], c.t[1], &ax[1]) &
                     box_axis(c.D, c.sr.z, c.sr.depth, c.dr.z, c.dr.depth, c.f[2], c.t[2], &ax[2]);
    ASSERT_TRUE(any);
    ASSERT_EQ(call(pv, s, d, a, buf.ptr(), oddSteps), 0);
    int bad = 0;
    i64 i = 0;
    for (int z = 0; z < d.D; ++z)
        for (int y = 0; y < d.H; ++y)
            for (int x = 0; x < d.W; ++x, ++i) {
                const bool in = x >= ax[0].begin && x < ax[0].end && y >= ax[1].begin &&
                                y < ax[1].end && z >= ax[2].begin && z < ax[2].end;
                T want = before[size_t(i)];
                if (in)
                    want = ref_voxel(s, taps_at(ax[0], x, method, false), taps_at(ax[1], y, method, false),
                                     taps_at(ax[2], z, method, true), method);
                const T got = d.at(x, y, z);
                if (std::memcmp(&got, &want, sizeof(T)) != 0 && bad++ < 5)
                    ADD_FAILURE() << "voxel (" << x << ", " << y << ", " << z << ")" << (in ? "" : " outside the box")
                                  << ": got " << double(got) << ", want " << double(want);
            }
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(buf.tail_intact()) << "work buffer starting " << buf.mis << " bytes past 16";
    EXPECT_TRUE(d.im.guards_intact());
    EXPECT_TRUE(s.im.guards_intact());
}

template <class T>
void sweep(const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const Case& c : kCases)
        for (int m : kMethods)
            for (int form = 0; form < 4; ++form) {
                // 0: block; 1: block, planes last to first, rows upward, odd steps;
                // 2: plane arrays in reverse order of memory; 3: plane arrays, rows upward.
                const bool pv = form >= 2;
                check_case<T>(c, m, pv, form == 1 || form == 2, form == 1 || form == 3, form == 1, rng);
            }
}

TEST(VolumeResize, EveryVoxelByTheReference_8u) { sweep<zot8u>("resize 8u"); }
TEST(VolumeResize, EveryVoxelByTheReference_16u) { sweep<zot16u>("resize 16u"); }
TEST(VolumeResize, EveryVoxelByTheReference_32f) { sweep<float>("resize 32f"); }

// A 32f linear result is the trilinear blend of the limited taps up to single-precision rounding.
TEST(VolumeResize, LinearIsTheTrilinearBlend_32f) {
    auto rng = zt::seeded_rng("trilinear");
    const Case& c = kCases[2];
    Vol<float> s(c.W, c.H, c.D), d(c.dW, c.dH, c.dD);
    s.fill(rng);
    const Args a{c.sr, c.dr, {c.f[0], c.f[1], c.f[2]}, {c.t[0], c.t[1], c.t[2]}, 2};
    Buffer buf(buf_size(a));
    ASSERT_EQ(call(false, s, d, a, buf.ptr(), false), 0);
    Axis ax[3];
    box_axis(c.W, c.sr.x, c.sr.width, c.dr.x, c.dr.width, c.f[0], c.t[0], &ax[0]);
    box_axis(c.H, c.sr.y, c.sr.height, c.dr.y, c.dr.height, c.f[1], c.t[1], &ax[1]);
    box_axis(c.D, c.sr.z, c.sr.depth, c.dr.z, c.dr.depth, c.f[2], c.t[2], &ax[2]);
    for (int z = ax[2].begin; z < ax[2].end; ++z)
        for (int y = ax[1].begin; y < ax[1].end; ++y)
            for (int x = ax[0].begin; x < ax[0].end; ++x) {
                const Axis* A = ax;
                double v = 0, mag = 0;
                const int X[3] = {x, y, z};
                double fr[3];
                i64 t0[3], t1[3];
                for (int k = 0; k < 3; ++k) {
                    const double p = (X[k] + 0.5) * A[k].scale + A[k].offset - 0.5;
                    const double fl = std::floor(p);
                    fr[k] = p - fl;
                    t0[k] = clampi(i64(fl), 0, A[k].n - 1);
                    t1[k] = clampi(i64(fl) + 1, 0, A[k].n - 1);
                }
                for (int k = 0; k < 8; ++k) {
                    const double w = (k & 1 ? fr[0] : 1 - fr[0]) * (k & 2 ? fr[1] : 1 - fr[1]) *
                                     (k & 4 ? fr[2] : 1 - fr[2]);
                    const double sv = s.at(int(k & 1 ? t1[0] : t0[0]), int(k & 2 ? t1[1] : t0[1]),
                                           int(k & 4 ? t1[2] : t0[2]));
                    v += w * sv;
                    mag += std::fabs(sv);
                }
                EXPECT_NEAR(d.at(x, y, z), v, 1e-6 * mag + 1e-30) << x << " " << y << " " << z;
            }
}

// One formula for every voxel, faces included: a uniform 16u volume of 59076 resized with a
// depth fraction of 0.31742963 (fractions 0 in plane) blends to 59075.996 in single precision and
// stores 59075 in every voxel of the box, the first and last columns, rows and slices too.
TEST(VolumeResize, UniformVolumeOneValueFacesIncluded_16u) {
    const float u = float(0.31742963);
    const float v = std::fma(1.0f - u, 59076.0f, u * 59076.0f);
    ASSERT_EQ(int(v), 59075);
    for (int pv = 0; pv < 2; ++pv) {
        Vol<zot16u> s(9, 7, 6), d(9, 7, 6);
        for (int z = 0; z < 6; ++z)
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) s.at(x, y, z) = 59076;
        const Args a{{0, 0, 0, 9, 7, 6}, {0, 0, 0, 9, 7, 6}, {1, 1, 1}, {0, 0, -0.31742963}, 2};
        Buffer buf(buf_size(a));
        ASSERT_EQ(call(pv == 1, s, d, a, buf.ptr(), false), 0);
        for (int z = 0; z < 6; ++z)
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) ASSERT_EQ(d.at(x, y, z), 59075) << x << " " << y << " " << z;
    }
}

// Nearest with factor 2 in depth: the slices come in equal pairs; factor 1 copies the region.
TEST(VolumeResize, NearestPairsAndIdentity) {
    auto rng = zt::seeded_rng("nearest");
    Vol<zot16u> s(11, 6, 4), d(11, 6, 8);
    s.fill(rng);
    const Args a{{0, 0, 0, 11, 6, 4}, {0, 0, 0, 11, 6, 8}, {1, 1, 2}, {0, 0, 0}, 1};
    Buffer buf(buf_size(a));
    // An odd destination step (403 bytes for 16u voxels) is used as 201 elements.
    ASSERT_EQ(call(false, s, d, a, buf.ptr(), true), 0);
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) ASSERT_EQ(d.at(x, y, z), s.at(x, y, z / 2));
    EXPECT_TRUE(d.im.guards_intact());
}

// Factors 1 and shifts 0 reproduce the source region with nearest, linear and Catmull-Rom, the
// voxels next to the faces included.
template <class T>
void identity(const char* what) {
    auto rng = zt::seeded_rng(what);
    for (int m : {1, 2, 6}) {
        SCOPED_TRACE(m);
        Vol<T> s(23, 6, 5), d(23, 6, 5);
        s.fill(rng);
        const Args a{{1, 2, 1, 20, 3, 4}, {0, 0, 0, 23, 6, 5}, {1, 1, 1}, {0, 0, 0}, m};
        Buffer buf(buf_size(a));
        ASSERT_EQ(call(m == 2, s, d, a, buf.ptr(), false), 0);
        for (int z = 0; z < 5; ++z)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 23; ++x) {
                    const bool in = x >= 1 && x < 21 && y >= 2 && y < 5 && z >= 1;
                    ASSERT_EQ(d.at(x, y, z), in ? s.at(x, y, z) : T(0)) << x << " " << y << " " << z;
                }
    }
}
TEST(VolumeResize, FactorOneReproducesTheRegion) {
    identity<zot8u>("identity 8u");
    identity<zot16u>("identity 16u");
    identity<float>("identity 32f");
}

// Results are truncated whatever the rounding mode: a blend of 2 and 3 at 0.75 stores 2.
TEST(VolumeResize, TruncationInAnyRoundingMode) {
    const unsigned csr = _mm_getcsr();
    for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
        Vol<zot16u> s(2, 1, 1), d(4, 1, 1);
        s.at(0, 0, 0) = 2;
        s.at(1, 0, 0) = 3;
        const Args a{{0, 0, 0, 2, 1, 1}, {0, 0, 0, 4, 1, 1}, {2, 1, 1}, {0, 0, 0}, 2};
        Buffer buf(buf_size(a));
        _mm_setcsr((csr & ~0x6000u) | mode);
        const StatusCode st = call(false, s, d, a, buf.ptr(), false);
        _mm_setcsr(csr);
        ASSERT_EQ(st, 0);
        // Column 1 maps to 0.25 (2.25), column 2 to 0.75 (2.75).
        EXPECT_EQ(d.at(1, 0, 0), 2) << mode;
        EXPECT_EQ(d.at(2, 0, 0), 2) << mode;
    }
}

// The cubic pass turns flush-to-zero and the underflow mask on and puts them and the underflow
// flag back; the rounding mode and other flags are left alone.
TEST(VolumeResize, CubicRestoresTheControlBits) {
    auto rng = zt::seeded_rng("csr");
    const unsigned csr = _mm_getcsr();
    for (unsigned start : {0x1F80u, 0x9F80u, 0x1F90u, 0x3F80u}) {
        Vol<float> s(8, 8, 8), d(12, 12, 12);
        s.fill(rng);
        const Args a{{0, 0, 0, 8, 8, 8}, {0, 0, 0, 12, 12, 12}, {1.5, 1.5, 1.5}, {0, 0, 0}, 6};
        Buffer buf(buf_size(a));
        _mm_setcsr(start);
        const StatusCode st = call(false, s, d, a, buf.ptr(), false);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(csr);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(after & 0xE810u, start & 0xE810u) << std::hex << start;
    }
}

// The plane-pointer forms read only the entries their slices need: source planes 3 to 5 (linear),
// 3 and 4 (nearest), 2 to 6 (cubic) of ten for a region of planes 3 and 4 at factor 1, and write
// only destination entries 3 and 4; every other entry is null. The result equals the block form's.
TEST(VolumeResize, PlanePointersReadOnlyTheEntriesNeeded_8u) {
    auto rng = zt::seeded_rng("entries");
    for (int m : kMethods) {
        SCOPED_TRACE(m);
        Vol<zot8u> s(12, 9, 10), d(12, 9, 10), e(12, 9, 10);
        s.fill(rng);
        d.fill(rng);
        for (int z = 0; z < 10; ++z)
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x) e.at(x, y, z) = d.at(x, y, z);
        const int lo = m == 1 ? 3 : m == 2 ? 3 : 2, hi = m == 1 ? 4 : m == 2 ? 5 : 6;
        std::vector<const zot8u*> src(10, nullptr);
        std::vector<zot8u*> dst(10, nullptr);
        for (int z = lo; z <= hi; ++z) src[size_t(z)] = s.ptrs[size_t(z)];
        for (int z = 3; z <= 4; ++z) dst[size_t(z)] = d.ptrs[size_t(z)];
        const Args a{{0, 0, 3, 12, 9, 2}, {0, 0, 0, 12, 9, 10}, {1, 1, 1}, {0, 0, 0}, m};
        Buffer buf(buf_size(a));
        ASSERT_EQ(zotrResize_8u_C1PV(src.data(), {12, 9, 10}, s.step(), a.sr, dst.data(), d.step(), a.dr, 1, 1, 1,
                                     0, 0, 0, m, buf.ptr()),
                  0);
        ASSERT_EQ(call(false, s, e, a, buf.ptr(), false), 0);
        EXPECT_TRUE(d.all() == e.all());
    }
}

// --- Statuses ----------------------------------------------------------------------------------

TEST(VolumeResize, StatusesInOrderNothingWritten) {
    auto rng = zt::seeded_rng("statuses");
    Vol<float> s(6, 5, 4), d(8, 8, 8);
    s.fill(rng);
    d.fill(rng);
    const std::vector<float> before = d.all();
    const VolumeCuboid sr{0, 0, 0, 6, 5, 4}, dr{0, 0, 0, 8, 8, 8};
    std::vector<zot8u> buffer(1 << 20);
    zot8u* b = buffer.data();
    struct K {
        const char* what;
        StatusCode want;
        bool nullSrc, nullDst, nullBuf;
        VolumeSize sv;
        VolumeCuboid sr, dr;
        double f[3], t[3];
        int method;
    };
    const VolumeSize sv{6, 5, 4};
    const K cases[] = {
        {"null source", -8, true, false, false, sv, sr, dr, {1, 1, 1}, {0, 0, 0}, 1},
        {"null buffer before sizes", -8, false, false, true, {0, 5, 4}, sr, dr, {1, 1, 1}, {0, 0, 0}, 1},
        {"null destination", -8, false, true, false, sv, sr, dr, {1, 1, 1}, {0, 0, 0}, 2},
        {"volume depth 0", -6, false, false, false, {6, 5, 0}, sr, dr, {1, 1, 1}, {0, 0, 0}, 1},
        {"source region x below 0", -6, false, false, false, sv, {-1, 0, 0, 6, 5, 4}, dr, {1, 1, 1}, {0, 0, 0}, 1},
        {"destination region depth 0, factor 0", -6, false, false, false, sv, sr, {0, 0, 0, 8, 8, 0}, {0, 1, 1}, {0, 0, 0}, 1},
        {"factor 0", -23, false, false, false, sv, sr, dr, {1, 0, 1}, {0, 0, 0}, 3},
        {"factor negative", -23, false, false, false, sv, sr, dr, {1, 1, -2}, {0, 0, 0}, 1},
        {"factor not a number", -23, false, false, false, sv, sr, dr, {std::nan(""), 1, 1}, {0, 0, 0}, 1},
        {"method 3", -22, false, false, false, sv, sr, dr, {1, 1, 1}, {0, 0, 0}, 3},
        {"method 8, region beyond 31 bits", -22, false, false, false, sv, sr, {0, 0, 2147483000, 8, 8, 1000}, {1, 1, 1}, {0, 0, 0}, 8},
        {"destination region ending beyond 31 bits", -232, false, false, false, sv, {6, 0, 0, 6, 5, 4}, {2147483000, 0, 0, 1000, 8, 8}, {1, 1, 1}, {0, 0, 0}, 1},
        {"source x at the width", 40, false, false, false, sv, {6, 0, 0, 6, 5, 4}, dr, {1, 1, 1}, {0, 0, 0}, 2},
        {"source z at the depth", 40, false, false, false, sv, {0, 0, 4, 6, 5, 4}, dr, {1, 1, 1}, {0, 0, 0}, 2},
        {"destination region beyond the image", 1, false, false, false, sv, sr, {7, 0, 0, 1, 8, 8}, {1, 1, 1}, {0, 0, 0}, 2},
        {"shift not a number", 1, false, false, false, sv, sr, dr, {1, 1, 1}, {0, std::nan(""), 0}, 4},
        {"image too small to cover a centre", 1, false, false, false, sv, {0, 0, 0, 1, 5, 4}, dr, {0.2, 1, 1}, {0, 0, 0}, 1},
    };
    for (const K& k : cases) {
        for (int pv = 0; pv < 2; ++pv) {
            SCOPED_TRACE(testing::Message() << k.what << (pv ? " planes" : " block"));
            const float* sp = k.nullSrc ? nullptr : s.base();
            float* dp = k.nullDst ? nullptr : d.base();
            zot8u* bp = k.nullBuf ? nullptr : b;
            StatusCode st;
            if (pv)
                st = zotrResize_32f_C1PV(k.nullSrc ? nullptr : s.ptrs.data(), k.sv, s.step(), k.sr,
                                         k.nullDst ? nullptr : d.ptrs.data(), d.step(), k.dr, k.f[0],
                                         k.f[1], k.f[2], k.t[0], k.t[1], k.t[2], k.method, bp);
            else
                st = zotrResize_32f_C1V(sp, k.sv, s.step(), s.plane_step(), k.sr, dp, d.step(),
                                        d.plane_step(), k.dr, k.f[0], k.f[1], k.f[2], k.t[0], k.t[1],
                                        k.t[2], k.method, bp);
            EXPECT_EQ(st, k.want);
            EXPECT_TRUE(d.all() == before);
        }
    }
    // x one less than the width is accepted: a region of width 100 at x = 5 acts as width 1.
    const VolumeCuboid last{5, 0, 0, 100, 5, 4};
    EXPECT_EQ(zotrResize_32f_C1V(s.base(), sv, s.step(), s.plane_step(), last, d.base(), d.step(),
                                 d.plane_step(), dr, 1, 1, 1, 0, 0, 0, 1, b),
              0);
    EXPECT_EQ(d.at(5, 0, 0), s.at(5, 0, 0));
    EXPECT_EQ(d.at(4, 0, 0), before[4]);
    EXPECT_EQ(d.at(6, 0, 0), before[6]);
}

// --- Queries -----------------------------------------------------------------------------------

i64 a16(i64 n) { return (n + 15) / 16 * 16; }
i64 a64(i64 n) { return (n + 63) / 64 * 64; }
i64 down64(i64 n) { return n / 64 * 64; }

i64 want_size(i64 W, i64 H, i64 D, int m) {
    const i64 t = 4 * (a16(W) + a16(H) + a16(D));
    if (m == 1) return t + 64;
    const i64 fr = 4 * (a64(W) + a64(H) + a64(D));
    if (m == 2)
        return t + fr + 4 * down64(2 * W + 127) + 8 * H * a64(W) + 4 * down64(8 * (W + H) + 127) + 64;
    return t + fr + 8 * down64(4 * W + 255) + 4 * down64(4 * H + 255) + 4 * down64(4 * D + 255) +
           16 * H * a64(W) + (512 * (W + H) + 1020) / 256 * 256 + 64;
}

TEST(VolumeResize, BufferQuery) {
    const VolumeCuboid sr{0, 0, 0, 3, 3, 3};
    int size = 0;
    ASSERT_EQ(zotrResizeGetBufSize(1, 1, &size, sr, {0, 0, 0, 1, 1, 1}), 0);
    EXPECT_EQ(size, 256);
    for (int m : kMethods)
        for (VolumeCuboid dr : {VolumeCuboid{0, 0, 0, 1, 1, 1}, VolumeCuboid{5, 6, 7, 17, 65, 3},
                                VolumeCuboid{0, 0, 0, 1000, 999, 77}, VolumeCuboid{1, 1, 1, 64, 64, 64}}) {
            ASSERT_EQ(zotrResizeGetBufSize(1, m, &size, sr, dr), 0);
            EXPECT_EQ(size, want_size(dr.width, dr.height, dr.depth, m)) << m << " " << dr.width;
        }
    size = 7;
    EXPECT_EQ(zotrResizeGetBufSize(1, 2, nullptr, {-1, 0, 0, 1, 1, 1}, sr), -8);
    EXPECT_EQ(zotrResizeGetBufSize(2, 3, &size, {0, 0, 0, 1, 0, 1}, sr), -6);
    EXPECT_EQ(zotrResizeGetBufSize(2, 3, &size, sr, {0, 0, -1, 1, 1, 1}), -6);
    EXPECT_EQ(zotrResizeGetBufSize(2, 3, &size, sr, sr), -53);
    EXPECT_EQ(zotrResizeGetBufSize(1, 3, &size, sr, sr), -22);
    EXPECT_EQ(zotrResizeGetBufSize(1, 0, &size, sr, sr), -22);
    // 16 H a64(W) beyond 31 bits.
    EXPECT_EQ(zotrResizeGetBufSize(1, 4, &size, sr, {0, 0, 0, 40000, 40000, 1}), -232);
    EXPECT_EQ(zotrResizeGetBufSize(1, 1, &size, sr, {0, 0, 0, 40000, 40000, 1}), 0);
    EXPECT_EQ(size, want_size(40000, 40000, 1, 1));
}

TEST(VolumeResize, CuboidQuery) {
    struct K {
        VolumeCuboid src;
        double f[3], t[3];
        int method;
        StatusCode want;
        VolumeCuboid out;
    };
    const K cases[] = {
        {{0, 3, 5, 10, 4, 2}, {2, 1.5, 0.5}, {0, 0, 0}, 2, 0, {0, 4, 2, 20, 7, 2}},
        {{0, 0, 0, 10, 10, 10}, {1, 1, 1}, {-2, 0.5, 0}, 1, 0, {0, 0, 0, 8, 11, 10}},
        {{0, 0, 0, 1, 5, 5}, {0.1, 1, 1}, {0, 0, 0}, 4, 1, {9, 9, 9, 9, 9, 9}},
        {{0, 0, 0, 1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 3, -22, {9, 9, 9, 9, 9, 9}},
        {{0, 0, 0, 1, 1, 1}, {0, 1, 1}, {0, 0, 0}, 3, -23, {9, 9, 9, 9, 9, 9}},
        {{0, 0, 0, 1, 1, 1}, {1, 1, std::nan("")}, {0, 0, 0}, 2, -23, {9, 9, 9, 9, 9, 9}},
        {{0, 0, 0, 0, 1, 1}, {0, 1, 1}, {0, 0, 0}, 2, -6, {9, 9, 9, 9, 9, 9}},
        {{0, 0, -1, 1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 2, -6, {9, 9, 9, 9, 9, 9}},
        {{0, 0, 0, 1000, 1, 1}, {1e7, 1, 1}, {0, 0, 0}, 2, -232, {9, 9, 9, 9, 9, 9}},
    };
    for (const K& k : cases) {
        VolumeCuboid out{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(zotrGetResizeCuboid(k.src, &out, k.method, k.f[0], k.f[1], k.f[2], k.t[0], k.t[1], k.t[2]), k.want);
        EXPECT_EQ(std::memcmp(&out, &k.out, sizeof out), 0)
            << out.x << " " << out.y << " " << out.z << " " << out.width << " " << out.height << " " << out.depth;
    }
    EXPECT_EQ(zotrGetResizeCuboid({0, 0, 0, 1, 1, 1}, nullptr, 2, 1, 1, 1, 0, 0, 0), -8);
}

}  // namespace
