// Valid direct convolution, element by element against the rule of its path, over destination
// widths around the register widths, kernels 1 to 9 wide and high, byte steps of any remainder and
// data ranges that reach every form of the sums (small sums, sums up to 2^24, larger row sums,
// row sums beyond 32 bits). D(x, y) meets image pixel (x + i, y + t) with kernel pixel
// (kw - 1 - i, kh - 1 - t), window rows t and columns i ascending.
//   32f one channel, kernel at once:   fused multiply-adds in that order, from +0;
//   32f otherwise:                     each product rounded, then added in that order, from +0;
//   8u one channel, kernel >= 3 wide,  exact sum S; a positive power-of-two divisor d rounds S / d
//   destination >= 16 wide:            to nearest even, other divisors S x (1 / d) in float;
//   other 8u and 16s:                  each window row's exact sum rounded to float and added in
//                                      order, the total x (1 / divisor) in float;
// integer results rounded to nearest (ties to even) and saturated. Results compare bit for bit;
// nothing outside the destination's rows is written and nothing past the sources is read.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/forced_cache.h"
#include "support/image.h"
#include "transform/conv_call.h"
#include "zotip.h"

namespace {

constexpr unsigned char kPattern = 0x5A;

// Rows of `rowBytes` at a byte step `step` from `offset` bytes into a mapping whose last row ends
// right before an inaccessible page; every byte outside the rows holds a pattern.
class Rows {
public:
    Rows(std::size_t rowBytes, int h, std::size_t step, int offset) : rb_(rowBytes), h_(h), step_(step) {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t used = offset + step * (h - 1) + rowBytes;
        data_ = (used + page - 1) / page * page;
        map_ = data_ + page;
        void* m = mmap(nullptr, map_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
        base_ = static_cast<unsigned char*>(m);
        mprotect(base_ + data_, page, PROT_NONE);
        std::memset(base_, kPattern, data_);
        first_ = base_ + data_ - used + offset;
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows() { munmap(base_, map_); }
    unsigned char* row(int y) { return first_ + step_ * y; }
    int step() const { return int(step_); }
    template <class T>
    T get(int y, std::size_t i) const {
        T v;
        std::memcpy(&v, first_ + step_ * y + i * sizeof(T), sizeof(T));
        return v;
    }
    template <class T>
    void set(int y, std::size_t i, T v) { std::memcpy(row(y) + i * sizeof(T), &v, sizeof(T)); }
    bool outside_intact() const {
        for (const unsigned char* p = base_; p < base_ + data_; ++p) {
            const std::ptrdiff_t off = p - first_;
            if (off >= 0 && std::size_t(off) / step_ < std::size_t(h_) && std::size_t(off) % step_ < rb_) continue;
            if (*p != kPattern) return false;
        }
        return true;
    }

private:
    std::size_t rb_;
    int h_;
    std::size_t step_, data_ = 0, map_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* first_ = nullptr;
};

template <class T> constexpr int kType = std::is_same_v<T, zot8u> ? 1 : std::is_same_v<T, zot16s> ? 7 : 13;

template <class T>
StatusCode call(const void* a, int as, ImageSize az, const void* b, int bs, ImageSize bz, void* d,
                int ds, int div, int alg, zot8u* buf, int C) {
    return zt::conv_call<T>(static_cast<const T*>(a), as, az, static_cast<const T*>(b), bs, bz, static_cast<T*>(d), ds,
                            div, alg, buf, C);
}

struct Case {
    int C, kw, kh, dw, dh;
    int lo, hi;      // integer data range (32f: uniform over [-1, 1))
    int klo = 0, khi = -1;  // the kernel's range, when not the data's
    int div;
    int method;      // 1 direct; 0 automatic (large kernels on small destinations: row by row)
    int pad[3];      // bytes after the rows of image, kernel, destination
    int off[3];      // bytes the first row sits off the mapping's alignment
};

double clampT(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// The expected destination of a case by the rule of its path.
template <class T>
std::vector<T> expected(const Case& c, const Rows& img, const Rows& ker) {
    const int C = c.C, kw = c.kw, kh = c.kh;
    const double lo = std::is_same_v<T, zot8u> ? 0 : -32768, hi = std::is_same_v<T, zot8u> ? 255 : 32767;
    const bool code3 = c.method == 1;
    const bool filter8u = std::is_same_v<T, zot8u> && C == 1 && code3 && kw >= 3 && c.dw >= 16;
    const float s = 1.0f / float(c.div);
    std::vector<T> out(std::size_t(c.dw) * C * c.dh);
    for (int y = 0; y < c.dh; ++y)
        for (int e = 0; e < c.dw * C; ++e) {
            auto I = [&](int t, int i) { return img.get<T>(y + t, std::size_t(e) + std::size_t(i) * C); };
            auto K = [&](int t, int i) {
                return ker.get<T>(kh - 1 - t, std::size_t(kw - 1 - i) * C + e % C);
            };
            T& o = out[std::size_t(y) * c.dw * C + e];
            if constexpr (std::is_same_v<T, zot32f>) {
                float acc = 0.0f;
                for (int t = 0; t < kh; ++t)
                    for (int i = 0; i < kw; ++i) {
                        if (C == 1 && code3) {
                            acc = std::fmaf(I(t, i), K(t, i), acc);
                        } else {
                            const float p = I(t, i) * K(t, i);
                            acc = acc + p;
                        }
                    }
                o = acc;
            } else if (filter8u) {
                std::int64_t S = 0;
                for (int t = 0; t < kh; ++t)
                    for (int i = 0; i < kw; ++i) S += std::int64_t(I(t, i)) * K(t, i);
                const int d = c.div;
                if (d > 0 && (d & (d - 1)) == 0) {
                    std::int64_t q = S / d, r = S % d;  // S >= 0
                    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
                    o = T(clampT(double(q), lo, hi));
                } else {
                    o = T(clampT(std::nearbyint(double(float(S) * (1.0f / float(d)))), lo, hi));
                }
            } else {
                float acc = 0.0f;
                for (int t = 0; t < kh; ++t) {
                    std::int64_t S = 0;
                    for (int i = 0; i < kw; ++i) S += std::int64_t(I(t, i)) * K(t, i);
                    acc = acc + float(S);
                }
                o = T(clampT(std::nearbyint(double(acc * s)), lo, hi));
            }
        }
    return out;
}

template <class T>
void run(const Case& c, std::mt19937_64& rng) {
    SCOPED_TRACE("C" + std::to_string(c.C) + " kernel " + std::to_string(c.kw) + "x" +
                 std::to_string(c.kh) + " dst " + std::to_string(c.dw) + "x" + std::to_string(c.dh) +
                 " range " + std::to_string(c.lo) + ".." + std::to_string(c.hi) + " div " +
                 std::to_string(c.div) + " method " + std::to_string(c.method) + " pads " +
                 std::to_string(c.pad[0]) + "/" + std::to_string(c.pad[1]) + "/" + std::to_string(c.pad[2]) +
                 " offsets " + std::to_string(c.off[0]) + "/" + std::to_string(c.off[1]) + "/" +
                 std::to_string(c.off[2]));
    const int C = c.C, iw = c.dw + c.kw - 1, ih = c.dh + c.kh - 1;
    const std::size_t E = sizeof(T);
    Rows img(std::size_t(iw) * C * E, ih, std::size_t(iw) * C * E + c.pad[0], c.off[0]);
    Rows ker(std::size_t(c.kw) * C * E, c.kh, std::size_t(c.kw) * C * E + c.pad[1], c.off[1]);
    Rows dst(std::size_t(c.dw) * C * E, c.dh, std::size_t(c.dw) * C * E + c.pad[2], c.off[2]);
    std::uniform_int_distribution<int> pick(c.lo, c.hi);
    std::uniform_real_distribution<float> pickf(-1.0f, 1.0f);
    auto fill = [&](Rows& r, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (std::size_t i = 0; i < std::size_t(w) * C; ++i) {
                if constexpr (std::is_same_v<T, zot32f>) r.set<T>(y, i, pickf(rng));
                else r.set<T>(y, i, T(pick(rng)));
            }
    };
    fill(img, iw, ih);
    if (c.klo <= c.khi) pick = std::uniform_int_distribution<int>(c.klo, c.khi);
    fill(ker, c.kw, c.kh);
    const int alg = 0x10000 | c.method;
    int size = -1;
    ASSERT_EQ(zotiConvGetBufferSize({iw, ih}, {c.kw, c.kh}, kType<T>, C, alg, &size), StatusOk);
    zt::Image<zot8u> buf(size, 1, 1, zt::misaligned(3));
    ASSERT_EQ(call<T>(img.row(0), img.step(), {iw, ih}, ker.row(0), ker.step(), {c.kw, c.kh},
                      dst.row(0), dst.step(), c.div, alg, buf.ptr(), C), StatusOk);
    EXPECT_TRUE(dst.outside_intact());
    const std::vector<T> want = expected<T>(c, img, ker);
    int bad = 0;
    for (int y = 0; y < c.dh && bad < 5; ++y)
        for (int e = 0; e < c.dw * C && bad < 5; ++e) {
            const T got = dst.get<T>(y, std::size_t(e)), w = want[std::size_t(y) * c.dw * C + e];
            if (std::memcmp(&got, &w, sizeof(T)) != 0) {
                ADD_FAILURE() << "at (" << e / C << ", " << y << ") channel " << e % C << ": got "
                              << double(got) << ", want " << double(w);
                ++bad;
            }
        }
}

// Kernels 1..9 by 1..9 over destination widths around 16 and 32 elements and their multiples,
// each with random pads, offsets and heights.
template <class T>
std::vector<Case> sweep(std::mt19937_64& rng, int lo, int hi) {
    std::vector<Case> v;
    const int pads[] = {0, 1, 3, 6, 64};
    const int divs[] = {1, 2, 3, 4, 7, 16, 255, -2};
    std::uniform_int_distribution<int> p5(0, 4), d7(0, 7), off(0, 3), h(1, 3);
    for (int C : {1, 3, 4})
        for (int kw = 1; kw <= 9; ++kw)
            for (int kh = 1; kh <= 9; ++kh)
                for (int dw : {1, 5, 15, 16, 17, 22, 31, 32, 33, 48, 63, 65, 97}) {
                    if ((kw + kh + dw) % 3 != 0 && dw != 16 && dw != 17) continue;  // a third of the grid
                    // 16s one channel, kernel at once, is the general filter, not summed here.
                    if (std::is_same_v<T, zot16s> && C == 1) continue;
                    Case c{C, kw, kh, dw, h(rng), lo, hi, 0, -1, divs[d7(rng)], 1,
                           {pads[p5(rng)], pads[p5(rng)], pads[p5(rng)]}, {off(rng), off(rng), off(rng)}};
                    v.push_back(c);
                }
    return v;
}

// Kernels beyond the tap table and row sums beyond 2^24 or 32 bits, kernel at once and row by row.
template <class T>
std::vector<Case> large(int lo, int hi, int div) {
    std::vector<Case> v;
    for (int C : {1, 3, 4}) {
        if (!(std::is_same_v<T, zot16s> && C == 1)) {
            v.push_back({C, 17, 17, 20, 2, lo, hi, 0, -1, div, 1, {3, 1, 5}, {1, 2, 3}});
            v.push_back({C, 90, 2, 18, 2, lo, hi, 0, -1, div, 1, {0, 0, 0}, {0, 0, 0}});
            v.push_back({C, 3, 40, 33, 2, lo, hi, 0, -1, -div, 1, {1, 1, 1}, {3, 0, 1}});
        }
        // Kernel area >= 400, destination area < 121: row by row whatever the type.
        v.push_back({C, 21, 20, 5, 4, lo, hi, 0, -1, div, 0, {2, 0, 6}, {1, 0, 2}});
    }
    return v;
}

TEST(ConvPaths, Valid8u) {
    auto rng = zt::seeded_rng("conv paths 8u");
    for (const Case& c : sweep<zot8u>(rng, 0, 3)) run<zot8u>(c, rng);      // 16-bit sums
    for (const Case& c : sweep<zot8u>(rng, 0, 255)) run<zot8u>(c, rng);    // 32-bit sums
    for (const Case& c : large<zot8u>(240, 255, 100000)) run<zot8u>(c, rng);  // sums past 2^24
    // Kernels whose taps sum to just over 65535 / 255 on bright data: sums past 16 bits.
    for (int C : {1, 3, 4})
        run<zot8u>({C, 3, 3, C == 1 ? 15 : 40, 3, 200, 255, 30, 57, 400, 1, {0, 0, 0}, {0, 0, 0}}, rng);
}

TEST(ConvPaths, Valid16s) {
    auto rng = zt::seeded_rng("conv paths 16s");
    for (const Case& c : sweep<zot16s>(rng, -4, 4)) run<zot16s>(c, rng);           // sums within 2^24
    for (const Case& c : sweep<zot16s>(rng, -3000, 3000)) run<zot16s>(c, rng);     // row by row
    for (const Case& c : sweep<zot16s>(rng, -32768, 32767)) run<zot16s>(c, rng);   // 64-bit rows
    for (const Case& c : large<zot16s>(-32768, 32767, 1 << 20)) run<zot16s>(c, rng);
    for (const Case& c : large<zot16s>(-20, 20, 7)) run<zot16s>(c, rng);
    // Sums of |taps| past 2^24 / 32768 on large data of one sign: partial sums beyond 2^24, whose float
    // roundings the total keeps.
    for (int C : {3, 4})
        for (int k : {3, 4, 5})
            run<zot16s>({C, k, k, 64, 8, 20000, 32767, 100, 300, 4096 * k, 1, {2, 0, 2}, {0, 1, 0}}, rng);
}

TEST(ConvPaths, Valid32f) {
    auto rng = zt::seeded_rng("conv paths 32f");
    for (const Case& c : sweep<zot32f>(rng, 0, 0)) run<zot32f>(c, rng);
    for (const Case& c : large<zot32f>(0, 0, 1)) run<zot32f>(c, rng);
}

// Destinations of more than 4 MB, whose rows are written from a 64-byte boundary on: row starts
// on every 4-byte remainder of 64 (three channels always find a whole pixel that reaches a
// boundary, four only from a 16-byte remainder) and off the floats' alignment. A cache of 1 MiB
// is reported, as the portable build streams only where the bytes read and written reach the
// largest cache.
TEST(ConvPaths, Valid32fLargeDestination) {
    auto rng = zt::seeded_rng("conv paths 32f large");
    const zt::ForcedCache small_cache(1 << 20);
    for (int off : {0, 4, 8, 12, 16, 2}) {
        run<zot32f>({3, 3, 3, 1100, 340, 0, 0, 0, -1, 1, 1, {0, 0, off == 2 ? 1 : 4}, {0, 0, off}}, rng);
        run<zot32f>({4, 3, 2, 1100, 256, 0, 0, 0, -1, 1, 1, {0, 0, 8}, {0, 0, off}}, rng);
    }
}

}  // namespace
