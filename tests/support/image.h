// Test images that catch writes outside their region and reads past their end.
//
//   zt::Image<zot8u> img(width, height, channels);          // padded rows, guard bytes
//   img.fill_random(rng);                                    // by type
//   zotiFoo_8u_C1R(img.ptr(), img.step(), ...);
//   EXPECT_TRUE(img.guards_intact());
//
// Layout: one mapping per image. Guard rows above the region, guard bytes left and right of every
// row (in the step's padding), and the last row's last byte right before an inaccessible page, so
// that reading or writing one byte past the region faults. With `tight_start` the first row's
// first byte sits right after an inaccessible page instead (no guard rows or bytes before it), so
// that reading one byte before the region faults. Everything outside the region holds a guard
// pattern that guards_intact() checks.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "zotip/types.h"

namespace zt {

constexpr unsigned char kGuard = 0xA5;

template <class T, class Rng>
T random_value(Rng& rng, double lo = -1000.0, double hi = 1000.0);

struct Layout {
    int left_guard = 32;    // bytes before each row's region
    int right_pad = 40;     // bytes after each row's region (not after the last row)
    int top_rows = 1;       // guard rows above the region
    int misalign = 0;       // extra bytes that shift the region off its natural alignment
    bool tight_end = true;  // the last byte of the region abuts the inaccessible page
    // The first byte of the region follows an inaccessible page (top_rows, left_guard and
    // misalign then place nothing before the first row; the end keeps its page, not abutting).
    bool tight_start = false;
};

template <class T>
class Image {
public:
    Image(int width, int height, int channels = 1, Layout layout = {})
        : w_(width), h_(height), ch_(channels), lay_(layout) {
        row_bytes_ = std::size_t(width) * channels * sizeof(T);
        step_ = lay_.left_guard + lay_.misalign + row_bytes_ + lay_.right_pad;
        // Round the step to the element size so that the start of every row is element-aligned
        // the same way as the first.
        step_ = (step_ + sizeof(T) - 1) / sizeof(T) * sizeof(T);
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t lead = lay_.tight_start
                                     ? 0
                                     : step_ * std::size_t(lay_.top_rows) + lay_.left_guard + lay_.misalign;
        std::size_t rows_bytes = lead + step_ * std::size_t(height - 1) + row_bytes_;
        if (!lay_.tight_end || lay_.tight_start) rows_bytes += lay_.right_pad;
        front_ = lay_.tight_start ? page : 0;
        data_bytes_ = (rows_bytes + page - 1) / page * page;
        map_bytes_ = front_ + data_bytes_ + page;
        void* m = mmap(nullptr, map_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
        base_ = static_cast<unsigned char*>(m) + front_;
        if (front_) mprotect(base_ - front_, front_, PROT_NONE);
        mprotect(base_ + data_bytes_, page, PROT_NONE);
        // Place the rows so that the region ends right before the protected page (or, with
        // tight_start, begins right after the one in front).
        start_ = lay_.tight_start ? base_ : base_ + (data_bytes_ - rows_bytes);
        std::memset(base_, kGuard, data_bytes_);
        first_ = start_ + lead;
        for (int y = 0; y < h_; ++y) std::memset(row_bytes_ptr(y), 0, row_bytes_);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { munmap(base_ - front_, map_bytes_); }

    T* ptr() { return reinterpret_cast<T*>(first_); }
    const T* ptr() const { return reinterpret_cast<const T*>(first_); }
    int step() const { return int(step_); }
    int width() const { return w_; }
    int height() const { return h_; }
    int channels() const { return ch_; }
    T* row(int y) { return reinterpret_cast<T*>(row_bytes_ptr(y)); }
    const T* row(int y) const { return reinterpret_cast<const T*>(first_ + step_ * y); }
    T& at(int x, int y, int c = 0) { return row(y)[std::size_t(x) * ch_ + c]; }
    const T& at(int x, int y, int c = 0) const { return row(y)[std::size_t(x) * ch_ + c]; }

    // True when every byte outside the region still holds the guard pattern.
    bool guards_intact() const { return first_bad_guard() < 0; }
    // Offset (from the mapping's start) of the first changed guard byte, or -1.
    long first_bad_guard() const {
        for (const unsigned char* p = base_; p < base_ + data_bytes_; ++p) {
            if (inside(p)) {
                p += row_bytes_ - 1;
                continue;
            }
            if (*p != kGuard) return long(p - base_);
        }
        return -1;
    }

    // Region contents, row after row, without padding.
    std::vector<T> pixels() const {
        std::vector<T> v(std::size_t(w_) * ch_ * h_);
        for (int y = 0; y < h_; ++y) std::memcpy(&v[std::size_t(y) * w_ * ch_], row(y), row_bytes_);
        return v;
    }
    void set_pixels(const std::vector<T>& v) {
        for (int y = 0; y < h_; ++y) std::memcpy(row(y), &v[std::size_t(y) * w_ * ch_], row_bytes_);
    }

    // Fills the region: integers over their whole range, floats over [lo, hi).
    template <class Rng>
    void fill_random(Rng& rng, double lo = -1000.0, double hi = 1000.0) {
        for (int y = 0; y < h_; ++y)
            for (std::size_t i = 0; i < std::size_t(w_) * ch_; ++i) row(y)[i] = random_value<T>(rng, lo, hi);
    }
    void fill(T v) {
        for (int y = 0; y < h_; ++y)
            for (std::size_t i = 0; i < std::size_t(w_) * ch_; ++i) row(y)[i] = v;
    }

private:
    unsigned char* row_bytes_ptr(int y) { return first_ + step_ * y; }
    bool inside(const unsigned char* p) const {
        if (p < first_) return false;
        std::size_t off = std::size_t(p - first_);
        std::size_t y = off / step_, x = off % step_;
        return y < std::size_t(h_) && x < row_bytes_;
    }

    int w_, h_, ch_;
    Layout lay_;
    std::size_t row_bytes_ = 0, step_ = 0, data_bytes_ = 0, map_bytes_ = 0, front_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* start_ = nullptr;
    unsigned char* first_ = nullptr;
};

// A random value of T: integers uniform over their range, with the limits and zero biased in;
// floats uniform over [lo, hi).
template <class T, class Rng>
T random_value(Rng& rng, double lo, double hi) {
    if constexpr (std::is_integral_v<T>) {
        std::uniform_int_distribution<int> pick(0, 15);
        int k = pick(rng);
        if (k == 0) return std::numeric_limits<T>::min();
        if (k == 1) return std::numeric_limits<T>::max();
        if (k == 2) return T(0);
        std::uniform_int_distribution<long long> d(std::numeric_limits<T>::min(),
                                                   std::numeric_limits<T>::max());
        return T(d(rng));
    } else {
        std::uniform_real_distribution<double> d(lo, hi);
        return T(d(rng));
    }
}

// Where a call sees an image: its first row and the step to the next. Upward views start at the
// last row and step back by a negative step.
template <class T>
struct View {
    T* p;
    int step;
};
template <class T>
View<T> view(Image<T>& im, bool upward) {
    if (!upward) return {im.ptr(), im.step()};
    return {im.row(im.height() - 1), -im.step()};
}

// The default layout with the region shifted `bytes` off its natural alignment; and the layouts a
// row loop must handle: padded rows, rows shifted `misalign` bytes off their alignment,
// and rows with no padding between them (the step equals the row).
inline Layout misaligned(int bytes) {
    Layout l;
    l.misalign = bytes;
    return l;
}
inline std::vector<Layout> layouts(int misalign) {
    Layout padded, misaligned = zt::misaligned(misalign), contiguous;
    contiguous.left_guard = 0;
    contiguous.right_pad = 0;
    return {padded, misaligned, contiguous};
}

// The layouts above, rows misaligned by 3 bytes, walked from the first row, and, when `upward`,
// padded rows walked from the last one.
struct RowLayout {
    Layout lay;
    bool upward;
};
inline std::vector<RowLayout> row_layouts(bool upward) {
    std::vector<RowLayout> v;
    for (const Layout& l : layouts(3)) v.push_back({l, false});
    if (upward) v.push_back({Layout{}, true});
    return v;
}

// A seeded generator whose seed is printed, so that a failure can be replayed with ZT_SEED.
inline std::mt19937_64 seeded_rng(const char* what) {
    unsigned long long seed = 0x5EEDu;
    if (const char* s = std::getenv("ZT_SEED")) seed = std::strtoull(s, nullptr, 0);
    std::printf("[ seed     ] %s: ZT_SEED=%llu\n", what, seed);
    return std::mt19937_64(seed);
}

}  // namespace zt
