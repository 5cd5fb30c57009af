// The bordered-filter driver with a kernel class of the test's own: a weighted window sum whose
// weights differ at every mask position, so a window placed one pixel off, a strip built from the
// wrong rows or a band written twice with different values shows. Every anchor of every mask,
// regions smaller and larger than the mask, every border kind with in-memory sides, in place and
// out of place, one, three and four channels with alpha. The reference extends the source by the
// border rule and sums in 64-bit integers; the work buffer is exactly the kernel's layout, so the
// sanitized build catches a driver that writes past what its size helpers promise. The work buffer
// starts as a word no image holds: the alpha layouts' kernel, which reads the alpha of every
// window it sums (as a float kernel computes on its alpha lanes), must never meet it, so the
// strips and copies the driver builds hold whole pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "border_map.h"
#include "filter/driver/bordered.h"

namespace {

using zot::s64;
using zot::filt::Geometry;

long long weight(int i, int j) { return 1 + i + 7 * j; }

// Weighted sums, scalar: out(x, y) = sum over the window of weight(i, j) * win(x + i, y + j).
template <int C_, bool A_>
struct SumKernel {
    using Elem = std::int32_t;
    using T = Elem;
    static constexpr int C = C_;
    static constexpr bool A = A_;
    static constexpr int P = C * 4;
    static constexpr Elem kStale = 0x7F7F7F7F;  // the work buffer's bytes before the call
    static inline int stale_alpha = 0;          // alpha elements read that hold them

    static zot::filt::FilterLayout layout(ImageSize roi, const Geometry& g) {
        zot::filt::FilterLayout l;
        l.stripBytes = s64(zot::filt::strip_pixels(roi, g)) * P;
        l.scratchBytes = 0;
        const s64 ring = s64(roi.width) * roi.height * P;  // the in-place block, whole
        const s64 copy = zot::filt::inner_larger(roi, g)
                             ? 0
                             : s64(zot::filt::bordered_pixels(roi, g)) * P;
        l.savedBytes = std::max(ring, copy);
        l.extraBytes = 0;
        l.scratchFirst = false;
        return l;
    }
    static T get(const T* p, s64 step, s64 x, s64 y, int ch) {
        T v;
        std::memcpy(&v, reinterpret_cast<const char*>(p) + y * step + (x * C + ch) * 4, 4);
        return v;
    }
    static void sum_block(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H,
                          const Geometry& g) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int ch = 0; ch < C; ++ch) {
                    if (A && ch == 3) {
                        for (int j = 0; j < g.mh; ++j)
                            for (int i = 0; i < g.mw; ++i) stale_alpha += get(win, wstep, x + i, y + j, 3) == kStale;
                        continue;
                    }
                    long long s = 0;
                    for (int j = 0; j < g.mh; ++j)
                        for (int i = 0; i < g.mw; ++i) s += weight(i, j) * get(win, wstep, x + i, y + j, ch);
                    const T v = T(s);
                    std::memcpy(reinterpret_cast<char*>(dst) + y * dstep + (s64(x) * C + ch) * 4, &v, 4);
                }
    }
    static void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry& g,
                    void*) {
        if (W < 1 || H < 1) return;
        sum_block(win, wstep, dst, dstep, W, H, g);
    }
    template <class WB>
    static void in(T* img, s64 step, int W, int H, const Geometry& g, void*, void* ring, WB wb) {
        if (W < 1 || H < 1) return;
        const T* win = reinterpret_cast<const T*>(reinterpret_cast<const char*>(img) - g.ay * step) -
                       s64(g.ax) * C;
        T* r = static_cast<T*>(ring);
        const s64 pitch = s64(W) * P;
        sum_block(win, step, r, pitch, W, H, g);
        for (int y = 0; y < H; ++y)
            wb(reinterpret_cast<const T*>(reinterpret_cast<const char*>(r) + y * pitch), int(pitch),
               reinterpret_cast<T*>(reinterpret_cast<char*>(img) + y * step));
    }
};

struct Case {
    int rw, rh, mw, mh, ax, ay;
    unsigned border;
    bool inplace;
};

template <int C, bool A>
std::string run(const Case& c, std::uint64_t& seed) {
    using K = SumKernel<C, A>;
    using T = std::int32_t;
    const Geometry g(ImageSize{c.mw, c.mh}, ImagePoint{c.ax, c.ay});
    const int M = 6;  // memory around the region, wider than every reach
    const int bw = c.rw + 2 * M, bh = c.rh + 2 * M;
    const long step = long(bw) * C * 4 + 12;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return T((seed >> 33) % 1000);
    };
    std::vector<T> img(std::size_t(step / 4) * bh);
    for (auto& v : img) v = next();
    const std::vector<T> before = img;
    const long dstep = long(c.rw) * C * 4 + 8;
    std::vector<T> out(std::size_t(dstep / 4) * c.rh);
    for (auto& v : out) v = next();
    const std::vector<T> outBefore = out;
    T vals[4] = {next(), next(), next(), next()};
    const zot::filt::FilterLayout L = K::layout({c.rw, c.rh}, g);
    std::vector<zot::u8> buf(std::size_t(zot::filt::layout_total(L)), 0x7F);
    K::stale_alpha = 0;
    auto at = [&](std::vector<T>& v, long s, int x, int y) { return &v[std::size_t(y * (s / 4) + x * C)]; };
    T* src = at(img, step, M, M);
    T* dst = c.inplace ? src : out.data();
    const StatusCode st = zot::filt::BorderedDriver<K>::filter(
        src, step, dst, c.inplace ? step : dstep, {c.rw, c.rh}, g, BorderType(c.border), vals,
        buf.data());
    if (st != StatusOk) return "status " + std::to_string(st);
    if (K::stale_alpha) return std::to_string(K::stale_alpha) + " alpha elements read from the work buffer's old bytes";

    const zt::filt::BorderMap bm{c.border, c.rw, c.rh, g.ax, g.ay, g.rx, g.ry};
    auto orig = [&](long x, long y, int ch) -> long long {
        return before[std::size_t((y + M) * (step / 4) + (x + M) * C + ch)];
    };
    auto value = [&](long x, long y, int ch) -> long long { return bm.source(x, y) ? orig(x, y, ch) : vals[ch]; };
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x)
            for (int ch = 0; ch < C; ++ch) {
                const long long got = c.inplace ? *(at(img, step, M + x, M + y) + ch)
                                                : *(at(out, dstep, x, y) + ch);
                long long want;
                if (A && ch == 3) {
                    want = c.inplace ? orig(x, y, 3) : *(at(const_cast<std::vector<T>&>(outBefore), dstep, x, y) + 3);
                } else {
                    want = 0;
                    for (int j = 0; j < c.mh; ++j)
                        for (int i = 0; i < c.mw; ++i)
                            want += weight(i, j) * value(x - g.ax + i, y - g.ay + j, ch);
                    want = T(want);
                }
                if (got != want)
                    return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") ch " +
                           std::to_string(ch) + ": got " + std::to_string(got) + " want " +
                           std::to_string(want);
            }
    // Nothing outside the region (in place: its frame; out of place: the step padding and the
    // source) is written.
    for (int y = 0; y < bh; ++y)
        for (long e = 0; e < step / 4; ++e) {
            const long x = e / C;
            const bool inRegion = !(y < M || y >= M + c.rh || x < M || x >= M + c.rw) && e < long(bw) * C;
            if ((!c.inplace || !inRegion) && img[std::size_t(y * (step / 4) + e)] != before[std::size_t(y * (step / 4) + e)])
                return "source written at row " + std::to_string(y - M);
        }
    if (!c.inplace)
        for (int y = 0; y < c.rh; ++y)
            for (long e = long(c.rw) * C; e < dstep / 4; ++e)
                if (out[std::size_t(y * (dstep / 4) + e)] != outBefore[std::size_t(y * (dstep / 4) + e)])
                    return "destination padding written at row " + std::to_string(y);
    return "";
}

template <int C, bool A>
void sweep(const char* name) {
    const int masks[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 3}, {3, 2}, {4, 3}, {2, 5}, {5, 4}};
    const int regions[][2] = {{1, 1}, {2, 3}, {4, 4}, {6, 5}, {11, 9}, {17, 12}};
    const unsigned borders[] = {0x01, 0x03, 0x06, 0xF0, 0x31, 0xC6, 0x53, 0xA3, 0x96, 0x71, 0xE3, 0x76};
    std::uint64_t seed = 12345;
    int failures = 0;
    for (auto& m : masks)
        for (int ay = 0; ay < m[1]; ++ay)
            for (int ax = 0; ax < m[0]; ++ax)
                for (auto& r : regions)
                    for (unsigned b : borders)
                        for (bool inplace : {false, true}) {
                            const Case c{r[0], r[1], m[0], m[1], ax, ay, b, inplace};
                            const std::string why = run<C, A>(c, seed);
                            if (!why.empty()) {
                                ADD_FAILURE() << name << " region " << c.rw << "x" << c.rh << " mask "
                                              << c.mw << "x" << c.mh << " anchor " << c.ax << ","
                                              << c.ay << " border 0x" << std::hex << c.border
                                              << std::dec << (c.inplace ? " in place" : "")
                                              << ": " << why;
                                if (++failures > 12) return;
                            }
                        }
}

TEST(BorderedDriver, EveryAnchorBorderAndOrder) {
    sweep<1, false>("C1");
    sweep<3, false>("C3");
    sweep<4, true>("AC4");
}

}  // namespace
