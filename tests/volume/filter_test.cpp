// The volume filter against a reference that sums each 3-D window directly, in 64- or 128-bit
// integers, over a dense copy of the source the test makes itself, and narrows by the rule of the
// method that the rule of the method choice names:
//   integer: divisor 1 saturates; 2^s: the quotient rounded to nearest, ties to even; otherwise
//            (float) sum x (1.0f / (float) divisor) in single precision, clamped and rounded;
//   float:   sum over window rows (planes first) of (float) row sum, in single precision, times
//            1.0f / (float) divisor, clamped, rounded to nearest with ties to even;
//   exact:   divisor 1 and 2^s as above; otherwise (double) sum / (double) (float) divisor,
//            clamped and rounded.
// The copies under test sit in guarded mappings (an inaccessible page right after the last byte
// the window reaches), with odd row and plane steps, negative steps and separate planes.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = long long;
using i128 = __int128;

// --- Guarded byte areas ---------------------------------------------------------------------------

constexpr unsigned char kGuard = 0xA5;

// n bytes whose last byte abuts an inaccessible page; every byte starts as the guard pattern.
class Area {
public:
    explicit Area(std::size_t n) : n_(n) {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        data_ = (n + page - 1) / page * page;
        if (data_ == 0) data_ = page;
        void* m = mmap(nullptr, data_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = static_cast<unsigned char*>(m);
        mprotect(base_ + data_, page, PROT_NONE);
        std::memset(base_, kGuard, data_);
        first_ = base_ + data_ - n;
    }
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;
    ~Area() { munmap(base_, data_ + std::size_t(sysconf(_SC_PAGESIZE))); }
    unsigned char* begin() { return first_; }
    std::size_t size() const { return n_; }

private:
    std::size_t n_, data_;
    unsigned char* base_;
    unsigned char* first_;
};

short get16(const unsigned char* p) {
    short v;
    std::memcpy(&v, p, 2);
    return v;
}
void put16(unsigned char* p, short v) { std::memcpy(p, &v, 2); }

// --- The case --------------------------------------------------------------------------------

struct Case {
    int W, H, D;
    int kw, kh, kd;
    int ax, ay, az;
    int divisor;
};

// A volume of the source reach: voxel (x, y, z) of the window coordinates, x from -ox to
// W - 1 + ax (ox = kw - 1 - ax), rows and planes likewise.
struct Dense {
    i64 ox, oy, oz, nx, ny, nz;
    std::vector<short> v;
    short at(i64 x, i64 y, i64 z) const { return v[std::size_t(((z + oz) * ny + (y + oy)) * nx + (x + ox))]; }
};

Dense dense_of(const Case& c) {
    Dense d;
    d.ox = c.kw - 1 - c.ax, d.oy = c.kh - 1 - c.ay, d.oz = c.kd - 1 - c.az;
    d.nx = i64(c.W) + c.kw - 1, d.ny = i64(c.H) + c.kh - 1, d.nz = i64(c.D) + c.kd - 1;
    d.v.resize(std::size_t(d.nx * d.ny * d.nz));
    return d;
}

enum class M { Int, Float, Exact };

// The method the rule chooses.
M method_of(const Case& c, const std::vector<int>& k) {
    bool small = true;
    i64 sum = 0;
    for (int t : k) {
        small = small && t >= -32767 && t <= 32766;
        sum += t;
    }
    const bool fixed = (c.kw == 3 && c.kh == 3 && c.kd == 3) || (c.kw == 5 && c.kh == 5 && c.kd == 5);
    if (small && sum <= 98301 && c.W >= 16 && (fixed || (c.kw >= 3 && c.kh >= 3 && c.kd >= 3))) return M::Int;
    return fixed ? M::Float : M::Exact;
}

short sat16(i128 v) { return v > 32767 ? 32767 : v < -32768 ? -32768 : short(v); }

// v / 2^s rounded to nearest, ties to even, from the floor quotient and the remainder.
i128 div_pow2_even(i128 v, int s) {
    const i128 d = i128(1) << s;
    i128 q = v / d, r = v % d;
    if (r < 0) r += d, q -= 1;
    if (2 * r > d || (2 * r == d && (q & 1))) q += 1;
    return q;
}

// Clamped to the 16s range and rounded: in the current rounding mode, or to nearest with ties to
// even whatever the mode.
short clamp_round(double f, bool tiesEven = false) {
    if (f >= 32767.0) return 32767;
    if (f <= -32768.0) return -32768;
    if (!tiesEven) return short(std::nearbyint(f));
    const double r = std::floor(f), frac = f - r;
    const bool up = frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0);
    return short(r + (up ? 1.0 : 0.0));
}

int pow2_shift(int d) {
    for (int s = 1; s <= 30; ++s)
        if (d == (1 << s)) return s;
    return 0;
}

// The reference result of every destination voxel, x fastest, then y, then z.
std::vector<short> reference(const Case& c, const std::vector<int>& k, const Dense& src, M m) {
    std::vector<short> out;
    const int s = pow2_shift(c.divisor);
    const float recip = 1.0f / float(c.divisor);
    for (int z = 0; z < c.D; ++z)
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                i128 sum = 0;
                float facc = 0.0f;
                // Planes of the window in order, rows within a plane, columns within a row; the tap
                // of window column c of window row (p, r) is K(kw - 1 - c, kh - 1 - r, kd - 1 - p).
                for (int p = 0; p < c.kd; ++p)
                    for (int r = 0; r < c.kh; ++r) {
                        i128 rs = 0;
                        for (int q = 0; q < c.kw; ++q) {
                            const int i = c.kw - 1 - q, j = c.kh - 1 - r, kk = c.kd - 1 - p;
                            const i64 t = k[std::size_t((i64(kk) * c.kh + j) * c.kw + i)];
                            rs += i128(t) * src.at(i64(x) + c.ax - i, i64(y) + c.ay - j, i64(z) + c.az - kk);
                        }
                        sum += rs;
                        facc += float(double(rs));
                    }
                short v;
                if (m == M::Float) {
                    const float a = facc * recip;
                    v = clamp_round(double(a), true);
                } else if (c.divisor == 1) {
                    v = sat16(sum);
                } else if (s) {
                    v = sat16(div_pow2_even(sum, s));
                } else if (m == M::Int) {
                    const float p = float(double(sum)) * recip;
                    v = clamp_round(double(p));
                } else {
                    v = clamp_round(double(sum) / double(float(c.divisor)));
                }
                out.push_back(v);
            }
    return out;
}

// --- The layouts under test ------------------------------------------------------------------

// A source and a destination in the block layout: row steps in bytes (the voxels lie at the step
// shifted right by one, in whole voxels), plane steps in bytes, either sign.
struct Block {
    int srcRow, srcPlane, dstRow, dstPlane;
};

// Byte offsets of a box of voxels: 2x + y rowStep + z planeStep for x, y, z in the ranges.
struct Span {
    i64 lo, hi;  // first and last byte
};
Span span_of(i64 x0, i64 x1, i64 y0, i64 y1, i64 z0, i64 z1, i64 rs, i64 ps) {
    i64 lo = INT64_MAX, hi = INT64_MIN;
    for (i64 y : {y0, y1})
        for (i64 z : {z0, z1}) {
            lo = std::min(lo, 2 * x0 + y * rs + z * ps);
            hi = std::max(hi, 2 * x1 + y * rs + z * ps + 1);
        }
    return {lo, hi};
}

struct Outcome {
    int status;
    std::vector<short> got;
    bool guards;
};

Outcome run_block(const Case& c, const std::vector<int>& k, const Dense& src, const Block& b,
                  std::vector<unsigned char>& buf) {
    const i64 rs = i64(b.srcRow >> 1) * 2, rd = i64(b.dstRow >> 1) * 2;
    const Span ss = span_of(-src.ox, c.W - 1 + c.ax, -src.oy, c.H - 1 + c.ay, -src.oz, c.D - 1 + c.az, rs, b.srcPlane);
    const Span ds = span_of(0, c.W - 1, 0, c.H - 1, 0, c.D - 1, rd, b.dstPlane);
    Area sa(std::size_t(ss.hi - ss.lo + 1)), da(std::size_t(ds.hi - ds.lo + 1));
    unsigned char* s0 = sa.begin() - ss.lo;
    unsigned char* d0 = da.begin() - ds.lo;
    for (i64 z = -src.oz; z < c.D + c.az; ++z)
        for (i64 y = -src.oy; y < c.H + c.ay; ++y)
            for (i64 x = -src.ox; x < c.W + c.ax; ++x) put16(s0 + 2 * x + y * rs + z * b.srcPlane, src.at(x, y, z));
    const std::vector<unsigned char> before(da.begin(), da.begin() + da.size());
    Outcome o;
    o.status = zotrFilter_16s_C1V(reinterpret_cast<const short*>(s0), b.srcRow, b.srcPlane,
                                  reinterpret_cast<short*>(d0), b.dstRow, b.dstPlane,
                                  {c.W, c.H, c.D}, k.data(), {c.kw, c.kh, c.kd}, {c.ax, c.ay, c.az},
                                  c.divisor, buf.data());
    // Everything of the destination area outside the region keeps its bytes.
    std::vector<unsigned char> after(da.begin(), da.begin() + da.size());
    for (int z = 0; z < c.D; ++z)
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                const i64 off = 2 * i64(x) + y * rd + z * i64(b.dstPlane) - ds.lo;
                o.got.push_back(get16(d0 + off + ds.lo));
                after[std::size_t(off)] = before[std::size_t(off)];
                after[std::size_t(off) + 1] = before[std::size_t(off) + 1];
            }
    o.guards = after == before;
    return o;
}

// The planar layout: every plane in its own guarded area, the source plane array exactly as long
// as the planes the window reaches, passed at the entry of the plane that meets destination plane 0.
Outcome run_planar(const Case& c, const std::vector<int>& k, const Dense& src, int srcRow, int dstRow,
                   std::vector<unsigned char>& buf) {
    const i64 rs = i64(srcRow >> 1) * 2, rd = i64(dstRow >> 1) * 2;
    std::vector<std::unique_ptr<Area>> sp, dp;
    std::vector<const short*> sarr;
    std::vector<short*> darr;
    const Span ss = span_of(-src.ox, c.W - 1 + c.ax, -src.oy, c.H - 1 + c.ay, 0, 0, rs, 0);
    const Span ds = span_of(0, c.W - 1, 0, c.H - 1, 0, 0, rd, 0);
    for (i64 z = -src.oz; z < c.D + c.az; ++z) {
        sp.push_back(std::make_unique<Area>(std::size_t(ss.hi - ss.lo + 1)));
        unsigned char* p0 = sp.back()->begin() - ss.lo;
        for (i64 y = -src.oy; y < c.H + c.ay; ++y)
            for (i64 x = -src.ox; x < c.W + c.ax; ++x) put16(p0 + 2 * x + y * rs, src.at(x, y, z));
        sarr.push_back(reinterpret_cast<const short*>(p0));
    }
    std::vector<std::vector<unsigned char>> before;
    for (int z = 0; z < c.D; ++z) {
        dp.push_back(std::make_unique<Area>(std::size_t(ds.hi - ds.lo + 1)));
        darr.push_back(reinterpret_cast<short*>(dp.back()->begin() - ds.lo));
        before.emplace_back(dp.back()->begin(), dp.back()->begin() + dp.back()->size());
    }
    Outcome o;
    // A work buffer at an odd address, exactly as long as the query says.
    o.status = zotrFilter_16s_C1PV(sarr.data() + src.oz, srcRow, darr.data(), dstRow, {c.W, c.H, c.D},
                                   k.data(), {c.kw, c.kh, c.kd}, {c.ax, c.ay, c.az}, c.divisor, buf.data() + 1);
    o.guards = true;
    std::vector<std::vector<short>> planes(std::size_t(c.D));
    for (int z = 0; z < c.D; ++z) {
        std::vector<unsigned char> after(dp[z]->begin(), dp[z]->begin() + dp[z]->size());
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                const i64 off = 2 * i64(x) + y * rd - ds.lo;
                o.got.push_back(get16(dp[z]->begin() + off));
                after[std::size_t(off)] = before[z][std::size_t(off)];
                after[std::size_t(off) + 1] = before[z][std::size_t(off) + 1];
            }
        o.guards = o.guards && after == before[z];
    }
    return o;
}

std::vector<unsigned char> buffer_for(const Case& c) {
    int size = 0;
    EXPECT_EQ(zotrFilterGetBufSize({c.W, c.H, c.D}, {c.kw, c.kh, c.kd}, 1, &size), 0);
    return std::vector<unsigned char>(std::size_t(size), 0xCD);
}

std::string describe(const Case& c) {
    char s[200];
    std::snprintf(s, sizeof s, "W%d H%d D%d kernel %dx%dx%d anchor (%d,%d,%d) divisor %d", c.W, c.H, c.D,
                  c.kw, c.kh, c.kd, c.ax, c.ay, c.az, c.divisor);
    return s;
}

// Runs a case in the block layout (several step forms) and in the planar layout; each result must
// equal the reference and nothing outside the region may change.
void check_case(const Case& c, const std::vector<int>& k, const Dense& src, const std::string& what) {
    const std::vector<short> want = reference(c, k, src, method_of(c, k));
    const int row = 2 * (c.W + c.kw - 1);
    const i64 rows = i64(c.H) + c.kh - 1;
    // Row steps with odd remainders (the low bit is dropped), padded rows, and upward layouts.
    const int drow = 2 * c.W;
    // A plane step clears the rows that the step shifted right by one places.
    auto plane = [](int rowStep, i64 nrows, int extra, int sign) {
        return int(sign * (std::abs(i64(rowStep >> 1)) * 2 * nrows + extra));
    };
    const std::vector<Block> blocks = {
        {row, plane(row, rows, 0, 1), drow, plane(drow, c.H, 0, 1)},
        {row + 7, plane(row + 7, rows, 3, 1), drow + 5, plane(drow + 5, c.H, 1, 1)},
        {-(row + 3), plane(-(row + 3), rows, 1, -1), -(drow + 1), plane(-(drow + 1), c.H, 3, -1)},
        {row + 33, plane(row + 33, rows, 5, -1), drow + 32, plane(drow + 32, c.H, 7, 1)},
    };
    for (const Block& b : blocks) {
        std::vector<unsigned char> buf = buffer_for(c);
        const Outcome o = run_block(c, k, src, b, buf);
        ASSERT_EQ(o.status, 0) << what << " " << describe(c);
        EXPECT_TRUE(o.guards) << what << " " << describe(c) << " steps " << b.srcRow << "/" << b.srcPlane;
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(o.got[i], want[i]) << what << " " << describe(c) << " steps " << b.srcRow << "/"
                                         << b.srcPlane << " voxel " << i % c.W << "," << i / c.W % c.H
                                         << "," << i / (i64(c.W) * c.H);
    }
    for (int extra : {0, 9}) {
        std::vector<unsigned char> buf = buffer_for(c);
        buf.insert(buf.begin(), 0xCD);
        const Outcome o = run_planar(c, k, src, row + extra, drow + extra, buf);
        ASSERT_EQ(o.status, 0) << what << " planar " << describe(c);
        EXPECT_TRUE(o.guards) << what << " planar " << describe(c);
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(o.got[i], want[i]) << what << " planar " << describe(c) << " voxel " << i;
    }
}

template <class Rng>
short random_voxel(Rng& rng) {
    const int pick = int(rng() % 8);
    if (pick == 0) return 32767;
    if (pick == 1) return -32768;
    return short(std::uniform_int_distribution<int>(-32768, 32767)(rng));
}

template <class Rng>
Dense random_source(const Case& c, Rng& rng) {
    Dense d = dense_of(c);
    for (short& v : d.v) v = random_voxel(rng);
    return d;
}

template <class Rng>
std::vector<int> random_kernel(const Case& c, Rng& rng, int lo, int hi) {
    std::vector<int> k(std::size_t(c.kw) * c.kh * c.kd);
    for (int& t : k) t = std::uniform_int_distribution<int>(lo, hi)(rng);
    return k;
}

// --- Tests -----------------------------------------------------------------------------------

// Kernel sizes (the two fixed ones, general ones of every width class, widths below 3), anchors
// inside, on the edges and outside the kernel, widths that leave every tail length of the
// 32-output blocks, depth 1, regions smaller than the kernel, every divisor class.
TEST(VolumeFilter, MatchesDirectWindowSums) {
    auto rng = zt::seeded_rng("volume filter sums");
    struct K {
        int kw, kh, kd;
    };
    const K kernels[] = {{3, 3, 3}, {5, 5, 5}, {3, 4, 3}, {4, 3, 3}, {6, 3, 4}, {7, 3, 3}, {8, 3, 3},
                         {9, 3, 3}, {11, 3, 3}, {2, 3, 3}, {1, 1, 1}, {3, 1, 3}, {5, 5, 1}, {1, 3, 5}};
    const int widths[] = {1, 5, 15, 16, 17, 31, 32, 33, 47, 64, 71};
    // 16777217 and -100000007 are not single-precision values: the exact method divides by the
    // divisor rounded to single precision.
    const int divisors[] = {1, 2, 4, 32, 3, 10, 30, -1, -3, 7, 65536, 1 << 30, INT32_MIN, 16777217, -100000007};
    int n = 0;
    for (const K& kk : kernels)
        for (int W : widths) {
            const int H = 1 + n % 3, D = 1 + (n / 3) % 3;
            const int anchors[][3] = {{(kk.kw - 1) / 2, (kk.kh - 1) / 2, (kk.kd - 1) / 2},
                                      {0, kk.kh - 1, 0},
                                      {kk.kw - 1, 0, kk.kd - 1},
                                      {-1, kk.kh, 1},
                                      {kk.kw, -1, -2}};
            const auto& a = anchors[n % 5];
            const Case c{W, H, D, kk.kw, kk.kh, kk.kd, a[0], a[1], a[2], divisors[n % 15]};
            const Dense src = random_source(c, rng);
            // Small taps (the integer method), then taps a tap sum and the 16-bit range allow
            // through no more (the float or exact method).
            check_case(c, random_kernel(c, rng, -40, 60), src, "small taps");
            check_case(c, random_kernel(c, rng, -3000, 3640), src, "medium taps");
            check_case(c, random_kernel(c, rng, -2000000000, 2000000000), src, "wide taps");
            ++n;
        }
}

// The method boundaries: each case below sits on one side of a rule of the method choice, with
// data where the two methods give different voxels (checked), so taking the wrong one shows.
TEST(VolumeFilter, MethodChoiceBoundaries) {
    auto rng = zt::seeded_rng("volume filter methods");
    struct Row {
        const char* what;
        int W, kw, kh, kd;
        int special;  // a tap forced to this value, or a tap sum, see below
        int mode;     // 0: one tap = special; 1: the taps sum to special
        M want;
        int divisor;
    };
    const Row rows[] = {
        {"tap 32767", 40, 3, 3, 3, 32767, 0, M::Float, 100003},
        {"tap -32768", 40, 3, 3, 3, -32768, 0, M::Float, 100003},
        {"tap 32766", 40, 3, 3, 3, 32766, 0, M::Int, 100003},
        {"tap -32767", 40, 3, 3, 3, -32767, 0, M::Int, 100003},
        {"tap sum 98302", 40, 3, 3, 3, 98302, 1, M::Float, 100003},
        {"tap sum 98301", 40, 3, 3, 3, 98301, 1, M::Int, 100003},
        {"5x5x5 tap sum 98302", 16, 5, 5, 5, 98302, 1, M::Float, 100003},
        {"5x5x5 tap sum 98301", 16, 5, 5, 5, 98301, 1, M::Int, 100003},
        {"width 15", 15, 3, 3, 3, 98301, 1, M::Float, 100003},
        {"width 16", 16, 3, 3, 3, 98301, 1, M::Int, 100003},
        {"general tap 32767", 20, 4, 3, 3, 32767, 0, M::Exact, 100003},
        {"general tap sum 98301", 20, 4, 3, 3, 98301, 1, M::Int, 100003},
        {"general width 15", 15, 4, 3, 3, 98301, 1, M::Exact, 100003},
        {"kw 2", 40, 2, 3, 3, 98301, 1, M::Exact, 100003},
        {"kh 2", 40, 3, 2, 3, 98301, 1, M::Exact, 100003},
        {"kd 2", 40, 3, 3, 2, 98301, 1, M::Exact, 100003},
    };
    for (const Row& r : rows) {
        const Case c{r.W, 4, 4, r.kw, r.kh, r.kd, 1, 1, 1, r.divisor};
        std::vector<int> k;
        Dense src;
        bool differs = false;
        for (int attempt = 0; attempt < 50 && !differs; ++attempt) {
            src = random_source(c, rng);
            if (r.mode == 0) {
                k = random_kernel(c, rng, -3000, 3000);
                k[k.size() / 2] = r.special;
            } else {
                // Non-negative 16-bit taps summing to the value: an even share each, then random
                // amounts moved between taps.
                const int n = c.kw * c.kh * c.kd;
                k.assign(std::size_t(n), 0);
                for (int i = 0; i < n; ++i) k[std::size_t(i)] = r.special / n + (i < r.special % n ? 1 : 0);
                for (int m = 0; m < 4 * n; ++m) {
                    const std::size_t i = rng() % n, j = rng() % n;
                    const int t = std::min<int>(int(rng() % 2000), std::min(k[i], 32766 - k[j]));
                    k[i] -= t, k[j] += t;
                }
            }
            ASSERT_EQ(method_of(c, k), r.want) << r.what;
            const auto a = reference(c, k, src, r.want);
            for (M other : {M::Int, M::Float, M::Exact})
                if (other != r.want && (other != M::Float || r.kw * r.kh * r.kd == 27 || r.kw * r.kh * r.kd == 125))
                    differs = differs || reference(c, k, src, other) != a;
        }
        ASSERT_TRUE(differs) << r.what << ": no data found where the methods differ";
        check_case(c, k, src, r.what);
    }
}

// Sums beyond 32 bits: large positive and negative taps that pass the method rules, products of
// wide taps, a divisor of -1 on a sum of -2^31, a shift on sums near 2^31, and a kernel whose
// bound passes 2^63. Each must give the saturated or divided exact sum, never a wrapped one.
TEST(VolumeFilter, LargeSumsAreExact) {
    auto rng = zt::seeded_rng("volume filter large sums");
    // Integer method, alternating taps of +-32766 (tap sum small), voxels at the limits.
    {
        const Case c{40, 2, 2, 3, 3, 3, 1, 1, 1, 3};
        std::vector<int> k(27);
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = i % 2 ? -32766 : 32766;
        Dense src = dense_of(c);
        for (std::size_t i = 0; i < src.v.size(); ++i) src.v[i] = (i / 1 + i / 7) % 2 ? 32767 : -32768;
        for (int d : {1, 3, -1, 65536, 1 << 20})
            check_case({40, 2, 2, 3, 3, 3, 1, 1, 1, d}, k, src, "alternating taps");
        // A general kernel of 36 taps of 2730 (tap sum 98280): sums up to +-3.2e9.
        for (int d : {1, 7, 1 << 16, 100003}) {
            const Case g{40, 2, 2, 4, 3, 3, 1, 1, 1, d};
            Dense gs = dense_of(g);
            for (short& v : gs.v) v = rng() % 4 ? -32768 : 32767;
            check_case(g, std::vector<int>(36, 2730), gs, "general kernel, sums beyond 32 bits");
        }
    }
    // Three taps of 32766 (tap sum 98298): a window of -32768 sums to -3221028864.
    {
        std::vector<int> k(27, 0);
        k[0] = k[13] = k[26] = 32766;
        for (int d : {-1, 1, 2, 3, 1 << 16}) {
            const Case c{33, 1, 3, 3, 3, 3, 1, 1, 1, d};
            Dense src = dense_of(c);
            for (short& v : src.v) v = -32768;
            check_case(c, k, src, "sum below -2^31");
            for (short& v : src.v) v = random_voxel(rng) < 0 ? -32768 : 32767;
            check_case(c, k, src, "sums near +-2^31");
        }
    }
    // The largest sums of 32-bit lanes: taps of |sum| 65535 on voxels of -32768 give
    // -2147450880, which 2^16 divides to -32767.5 (ties to even: -32768).
    for (int d : {2, 1 << 16, 3, 1}) {
        std::vector<int> k(3 * 3 * 3, 0);
        k[0] = 32766, k[1] = 32766, k[2] = 3;
        const Case c{20, 1, 1, 3, 3, 3, 1, 1, 1, d};
        Dense src = dense_of(c);
        for (short& v : src.v) v = -32768;
        check_case(c, k, src, "32-bit sums near -2^31");
        for (short& v : src.v) v = random_voxel(rng);
        check_case(c, k, src, "32-bit sums, random voxels");
    }
    // Float and exact methods with taps whose products pass 32 bits.
    for (int d : {1, 3, 1 << 10, -7}) {
        std::vector<int> k3(27);
        for (int& t : k3) t = (rng() % 2 ? 1 : -1) * int(100000 + rng() % 2000000000);
        Case c{20, 2, 2, 3, 3, 3, 1, 1, 1, d};
        check_case(c, k3, random_source(c, rng), "float method, wide taps");
        Case e{20, 2, 2, 2, 2, 2, 0, 0, 0, d};
        std::vector<int> k2(8, INT32_MIN);
        Dense src = dense_of(e);
        for (short& v : src.v) v = -32768;
        check_case(e, k2, src, "exact method, 2^46 products");
    }
    // A kernel of 131073 taps of -2^31 on voxels of -32768: the sum is 131073 x 2^46 > 2^63.
    {
        const int kw = 131073;
        const Case c{2, 1, 1, kw, 1, 1, 0, 0, 0, 1};
        std::vector<int> k(kw, INT32_MIN);
        for (int d : {1, -1, 1 << 30, INT32_MIN, 3}) {
            Case cd = c;
            cd.divisor = d;
            Dense src = dense_of(cd);
            for (short& v : src.v) v = -32768;
            check_case(cd, k, src, "sum beyond 2^63");
            for (short& v : src.v) v = 32767;
            check_case(cd, k, src, "sum below -2^63");
            // Taps that cancel: the bound passes 2^63 while the sum is small.
            std::vector<int> kc(kw);
            for (int i = 0; i < kw; ++i) kc[std::size_t(i)] = i % 2 ? INT32_MIN : INT32_MAX;
            for (short& v : src.v) v = 1;
            check_case(cd, kc, src, "cancelling wide kernel");
        }
    }
}

// The text's small examples: a 1x1x1 kernel copies; divisor 4 rounds 6, 10, -6, -10 to 2, 2, -2,
// -2 in every method; divisors 10 and 30 through the reciprocal and through the double quotient.
TEST(VolumeFilter, NarrowingExamples) {
    struct Row {
        const char* what;
        int W, kw, kh, kd;
        int divisor;
        std::vector<int> sums;  // voxels, each meeting the centre tap alone
        std::vector<short> want;
        int tap = 1;            // the centre tap
    };
    const std::vector<Row> rows = {
        {"copy", 3, 1, 1, 1, 1, {5, -32768, 32767}, {5, -32768, 32767}},
        {"divisor 4, float", 4, 3, 3, 3, 4, {6, 10, -6, -10}, {2, 2, -2, -2}},
        {"divisor 4, integer", 16, 3, 3, 3, 4, {6, 10, -6, -10}, {2, 2, -2, -2}},
        {"divisor 4, exact", 4, 1, 1, 1, 4, {6, 10, -6, -10}, {2, 2, -2, -2}},
        {"divisor 10, integer", 16, 3, 3, 3, 10, {25, 35, 15}, {2, 4, 2}},
        {"divisor 30, integer", 16, 3, 3, 3, 30, {75}, {3}},
        {"divisor 30, exact", 16, 1, 1, 1, 30, {75}, {2}},
        {"divisor 3, integer", 16, 3, 3, 3, 3, {4, 5, -5}, {1, 2, -2}},
        {"divisor -3, integer", 16, 3, 3, 3, -3, {4}, {-1}},
        {"divisor -1, integer", 16, 3, 3, 3, -1, {-32768}, {32767}},
        {"shift 1, integer", 16, 3, 3, 3, 2, {1, 3, 5, 7, -1, -3}, {0, 2, 2, 4, 0, -2}},
        {"shift 2, integer", 16, 3, 3, 3, 4, {2, 6, 10}, {0, 2, 2}},
        {"saturation", 16, 3, 3, 3, 1, {32767, -32768, 12345}, {32767, -32768, 12345}},
        // 1792 x 32768 = 3.5 x 2^24: the divisor 2^24 + 1 becomes 2^24 in single precision, so the
        // quotient is a tie, rounded to even (4), not 3.4999998 (3).
        {"divisor 2^24 + 1, exact", 3, 1, 1, 1, 16777217, {1792, -1792, 1280}, {4, -4, 2}, 32768},
    };
    for (const Row& r : rows) {
        const Case c{r.W, 1, 1, r.kw, r.kh, r.kd, r.kw / 2, r.kh / 2, r.kd / 2, r.divisor};
        std::vector<int> k(std::size_t(r.kw) * r.kh * r.kd, 0);
        k[k.size() / 2] = r.tap;
        Dense src = dense_of(c);
        for (std::size_t i = 0; i < r.sums.size(); ++i) src.v[std::size_t(((src.oz) * src.ny + src.oy) * src.nx + src.ox + i)] = short(r.sums[i]);
        std::vector<unsigned char> buf = buffer_for(c);
        const Outcome o = run_block(c, k, src, {2 * int(src.nx), int(2 * src.nx * src.ny), 2 * r.W, 2 * r.W}, buf);
        ASSERT_EQ(o.status, 0) << r.what;
        for (std::size_t i = 0; i < r.want.size(); ++i) EXPECT_EQ(o.got[i], r.want[i]) << r.what << " sum " << r.sums[i];
        check_case(c, k, src, r.what);
    }
}

// The check order of both filter entries; nothing is written on failure.
TEST(VolumeFilter, ChecksInOrder) {
    std::vector<short> src(64 * 8 * 8, 1), dst(16 * 4 * 4, 7);
    const std::vector<short> dst0 = dst;
    std::vector<int> k(27, 1);
    std::vector<unsigned char> buf(4096);
    const short* s = src.data() + 64 * 8 + 64 + 2;
    const short* sarr[8];
    short* darr[4];
    for (int z = 0; z < 8; ++z) sarr[z] = src.data() + z * 64 * 8 + 64 + 2;
    for (int z = 0; z < 4; ++z) darr[z] = dst.data() + z * 64;
    const VolumeSize roi{16, 4, 4}, ks{3, 3, 3};
    const VolumePoint a{1, 1, 1};
    struct Row {
        const char* what;
        const short* s;
        short* d;
        const int* k;
        unsigned char* b;
        VolumeSize roi, ks;
        int divisor;
        int want;
    };
    short* d = dst.data();
    const int* kp = k.data();
    unsigned char* b = buf.data();
    const Row rows[] = {
        {"null source", nullptr, d, kp, b, roi, ks, 1, -8},
        {"null destination", s, nullptr, kp, b, roi, ks, 1, -8},
        {"null kernel", s, d, nullptr, b, roi, ks, 1, -8},
        {"null buffer", s, d, kp, nullptr, roi, ks, 1, -8},
        {"null kernel before width 0", s, d, nullptr, b, {0, 4, 4}, ks, 1, -8},
        {"null kernel before divisor 0", s, d, nullptr, b, roi, ks, 0, -8},
        {"width 0", s, d, kp, b, {0, 4, 4}, ks, 1, -6},
        {"height 0", s, d, kp, b, {16, 0, 4}, ks, 1, -6},
        {"depth -1", s, d, kp, b, {16, 4, -1}, ks, 1, -6},
        {"kernel width 0", s, d, kp, b, roi, {0, 3, 3}, 1, -6},
        {"kernel height 0", s, d, kp, b, roi, {3, 0, 3}, 1, -6},
        {"kernel depth 0", s, d, kp, b, roi, {3, 3, 0}, 1, -6},
        {"divisor 0", s, d, kp, b, roi, ks, 0, -6},
        {"divisor 0 before size overflow", s, d, kp, b, roi, {1 << 14, 1 << 14, 1}, 0, -6},
        {"buffer beyond 31 bits", s, d, kp, b, roi, {1 << 14, 1 << 14, 1}, 1, -232},
        {"width beyond 31 bits of buffer", s, d, kp, b, {0x7FFFFFF0, 1, 1}, ks, 1, -232},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(zotrFilter_16s_C1V(r.s, 128, 1024, r.d, 32, 128, r.roi, r.k, r.ks, a, r.divisor, r.b), r.want) << r.what;
        const short* const* sa = r.s ? sarr + 1 : nullptr;
        short* const* da = r.d ? darr : nullptr;
        EXPECT_EQ(zotrFilter_16s_C1PV(sa, 128, da, 32, r.roi, r.k, r.ks, a, r.divisor, r.b), r.want) << r.what;
        EXPECT_EQ(dst, dst0) << r.what;
    }
    // Planar: a null plane pointer among those read is refused after the sizes.
    for (int which : {0, 5, 7}) {
        const short* saved = sarr[which];
        sarr[which] = nullptr;
        EXPECT_EQ(zotrFilter_16s_C1PV(sarr + 1, 128, darr, 32, roi, k.data(), ks, a, 1, b), which == 7 ? 0 : -8) << which;
        EXPECT_EQ(zotrFilter_16s_C1PV(sarr + 1, 128, darr, 32, {0, 4, 4}, k.data(), ks, a, 1, b), -6);
        sarr[which] = saved;
    }
    dst = dst0;
    darr[3] = nullptr;
    EXPECT_EQ(zotrFilter_16s_C1PV(sarr + 1, 128, darr, 32, roi, k.data(), ks, a, 1, b), -8);
    EXPECT_EQ(dst, dst0);
}

// The buffer-size query: its value, its checks in order, 64-bit arithmetic.
TEST(VolumeFilter, BufferSize) {
    auto size_of = [](VolumeSize r, VolumeSize k) -> i64 {
        const i64 kwe = (i64(k.width) + 1) / 2 * 2, we = (i64(r.width) + 15) / 16 * 16;
        return 16 * kwe * k.height * k.depth + 4 * we + 64;
    };
    struct Row {
        VolumeSize r, k;
    };
    const Row rows[] = {{{17, 1, 1}, {3, 3, 3}}, {{100, 5, 5}, {5, 5, 5}}, {{1, 1, 1}, {1, 1, 1}},
                        {{16, 9, 9}, {4, 7, 2}}, {{1000, 1, 1}, {1, 1, 1000}}, {{33, 2, 2}, {8, 1, 1}}};
    for (const Row& r : rows) {
        int got = -1;
        ASSERT_EQ(zotrFilterGetBufSize(r.r, r.k, 1, &got), 0);
        EXPECT_EQ(got, size_of(r.r, r.k));
    }
    int got = -1;
    ASSERT_EQ(zotrFilterGetBufSize({17, 1, 1}, {3, 3, 3}, 1, &got), 0);
    EXPECT_EQ(got, 768);
    ASSERT_EQ(zotrFilterGetBufSize({100, 1, 1}, {5, 5, 5}, 1, &got), 0);
    EXPECT_EQ(got, 2912);
    ASSERT_EQ(zotrFilterGetBufSize({1, 1, 1}, {1, 1, 1}, 1, &got), 0);
    EXPECT_EQ(got, 160);
    struct Bad {
        const char* what;
        VolumeSize r, k;
        int ch;
        bool nullOut;
        int want;
    };
    const Bad bad[] = {
        {"null result", {0, 1, 1}, {3, 3, 3}, 3, true, -8},
        {"width 0, 3 channels", {0, 1, 1}, {3, 3, 3}, 3, false, -6},
        {"height 0", {4, 0, 1}, {3, 3, 3}, 1, false, -6},
        {"depth 0", {4, 1, 0}, {3, 3, 3}, 1, false, -6},
        {"kernel sides", {4, 1, 1}, {3, 0, 3}, 1, false, -6},
        {"kernel depth", {4, 1, 1}, {3, 3, -2}, 1, false, -6},
        {"3 channels", {4, 1, 1}, {3, 3, 3}, 3, false, -53},
        {"0 channels", {4, 1, 1}, {3, 3, 3}, 0, false, -53},
        {"channels before overflow", {4, 1, 1}, {1 << 20, 1 << 20, 1 << 20}, 2, false, -53},
        {"2^31 bytes", {4, 1, 1}, {1 << 11, 1 << 11, 1 << 5}, 1, false, -232},
        {"huge kernel", {4, 1, 1}, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 1, false, -232},
        {"wide region", {0x7FFFFFFF, 1, 1}, {1, 1, 1}, 1, false, -232},
    };
    for (const Bad& b : bad) {
        int out = 12345;
        EXPECT_EQ(zotrFilterGetBufSize(b.r, b.k, b.ch, b.nullOut ? nullptr : &out), b.want) << b.what;
        EXPECT_EQ(out, 12345) << b.what;
    }
    // The largest size that fits 31 bits is reported.
    ASSERT_EQ(zotrFilterGetBufSize({16, 1, 1}, {2, 1, (0x7FFFFFFF - 64 - 64) / 32}, 1, &got), 0);
    EXPECT_EQ(got, size_of({16, 1, 1}, {2, 1, (0x7FFFFFFF - 64 - 64) / 32}));
}

// The float and exact methods convert in the current rounding mode (the float method's final
// rounding to an integer stays ties to even); under rounding upward the results follow.
TEST(VolumeFilter, CurrentRoundingMode) {
    auto rng = zt::seeded_rng("volume filter rounding mode");
    // Results inside the 16s range with fractions, so that every conversion shows its rounding.
    const Case e{20, 2, 2, 2, 3, 3, 1, 1, 1, 100003};
    const Dense src = random_source(e, rng);
    const std::vector<int> k = random_kernel(e, rng, -3000, 3000);
    const Case f{15, 2, 2, 3, 3, 3, 1, 1, 1, 100003};
    const Dense srcf = random_source(f, rng);
    const std::vector<int> kf = random_kernel(f, rng, -3000, 3000);
    const Case i{20, 2, 2, 3, 3, 3, 1, 1, 1, 100003};
    const std::vector<int> ki = random_kernel(i, rng, -3000, 3000);
    const Dense srci = random_source(i, rng);
    for (int mode : {FE_UPWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        check_case(e, k, src, "exact method, rounding mode");
        check_case(f, kf, srcf, "float method, rounding mode");
        check_case(i, ki, srci, "integer method, rounding mode");
        std::fesetround(FE_TONEAREST);
    }
}

}  // namespace
