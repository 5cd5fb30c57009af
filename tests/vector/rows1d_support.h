// Guarded vectors for the one-dimensional row tests: the elements sit at a chosen element offset
// from a 64-byte boundary, with marked guard bytes on both sides.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/image.h"
#include "vector/rows/rows1d.h"

namespace rt {

using namespace zot::rows;

template <class T>
class Guarded {
public:
    Guarded(int n, int offset) : n_(n), store_(std::size_t(n) * sizeof(T) + 256 + 64) {
        std::memset(store_.data(), 0xA5, store_.size());
        auto base = reinterpret_cast<std::uintptr_t>(store_.data());
        std::uintptr_t start = ((base + 63) & ~std::uintptr_t(63)) + 128 + std::uintptr_t(offset) * sizeof(T);
        p_ = reinterpret_cast<T*>(start);
    }
    T* data() { return p_; }
    T& operator[](int i) { return p_[i]; }
    int size() const { return n_; }
    bool guards_intact() const {
        auto* b = reinterpret_cast<const unsigned char*>(p_);
        const unsigned char* lo = store_.data();
        const unsigned char* hi = store_.data() + store_.size();
        for (const unsigned char* q = lo; q < b; ++q)
            if (*q != 0xA5) return false;
        for (const unsigned char* q = b + std::size_t(n_) * sizeof(T); q < hi; ++q)
            if (*q != 0xA5) return false;
        return true;
    }
    void set(const std::vector<T>& v) { std::memcpy(p_, v.data(), v.size() * sizeof(T)); }

private:
    int n_;
    std::vector<unsigned char> store_;
    T* p_;
};

inline std::uint32_t fb(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float bf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Nearest integer of a rational num / den (den > 0), ties to even, in exact integer arithmetic.
inline long long round_even_q(long long num, long long den) {
    long long q = num / den, r = num % den;
    if (r < 0) r += den, q -= 1;  // floor division
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

template <class T>
std::vector<T> random_vec(int n, std::mt19937_64& rng, double lo, double hi) {
    std::vector<T> v(n);
    if constexpr (std::is_floating_point_v<T>) {
        std::uniform_real_distribution<double> d(lo, hi);
        for (auto& x : v) x = T(d(rng));
    } else {
        std::uniform_int_distribution<long long> d((long long)lo, (long long)hi);
        for (auto& x : v) x = T(d(rng));
    }
    return v;
}

}  // namespace rt
