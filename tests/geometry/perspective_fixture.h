// Test fixtures of the perspective kernels: maps, tiles, guarded source and destination images
// with an odd work-buffer address, span tables built from positions, and random outer spans.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/perspective_ref.h"
#include "support/image.h"

namespace zf {

using zr::Pos;

const double kMaps[][9] = {
    {0.9, 0.1, 2.0, -0.05, 1.1, 1.5, 0.0005, 0.0008, 1.0},            // mild
    {0.8, -0.6, 20.0, 0.6, 0.8, -10.0, -0.002, 0.001, 1.1},          // rotated, negative positions
    {1.0, 0.02, -3.0, 0.01, 1.0, -2.0, -0.021, 0.0, 1.0},             // horizon near column 47.6
    {1.0 / 3, 0.0, 1.0 / 7, 0.0, 1.0 / 3, 0.1, 1e-3 / 3, 1e-3 / 7, 1.0},  // inexact steps
};

struct Spans {
    int first = 0, last = -1;
    std::vector<int> t;  // pairs
    const int* at(int row) const { return t.data() + 2 * (row - first); }
    bool has(int row) const { return row >= first && row <= last; }
};

template <class T, int C>
struct Fix {
    static constexpr int P = int(sizeof(T)) * C;
    int sw, sh, dw, dh;
    zt::Image<T> src, dst;
    std::vector<T> before;
    std::vector<unsigned char> buf;
    void* work;
    Fix(int sw_, int sh_, int dw_, int dh_, std::mt19937_64& rng, zt::Layout lay = {})
        : sw(sw_), sh(sh_), dw(dw_), dh(dh_), src(sw_, sh_, C, lay), dst(dw_, dh_, C, lay) {
        src.fill_random(rng, -40000, 70000);
        dst.fill_random(rng, -40000, 70000);
        before = dst.pixels();
        buf.assign(31 + 8 * (2 * dw + 18) + 8, 0xCD);
        work = buf.data() + (32 - reinterpret_cast<uintptr_t>(buf.data()) % 32) % 32 + 8;
    }
    const T* spx(long r, long c) const { return &src.at(int(c), int(r)); }
};

template <class T>
bool same(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The inner table: per row the longest run of tile columns whose position (from a row started at
// the tile's first column) passes ok(pos), with a margin for the last bits of other groupings.
template <class Ok>
Spans inner_of(const double* c, int x0, int x1, int r0, int r1, Ok ok) {
    Spans s;
    s.first = r0;
    s.last = r1;
    for (int y = r0; y <= r1; ++y) {
        const auto p = zr::row_positions(c, y, y, x0, x1);
        int best = 0, ba = 1, bb = 0;
        for (int a = 0; a < int(p.size());) {
            if (!ok(p[a])) {
                ++a;
                continue;
            }
            int b = a;
            while (b + 1 < int(p.size()) && ok(p[b + 1])) ++b;
            if (b - a + 1 > best) best = b - a + 1, ba = a, bb = b;
            a = b + 1;
        }
        s.t.push_back(x0 + ba);
        s.t.push_back(x0 + bb);
    }
    // Trim rows without a run from both ends so that the range covers the rows that have one.
    while (s.first <= s.last && s.t[0] > s.t[1]) s.t.erase(s.t.begin(), s.t.begin() + 2), ++s.first;
    while (s.first <= s.last && s.t[s.t.size() - 2] > s.t.back()) s.t.resize(s.t.size() - 2), --s.last;
    if (s.first > s.last) s = Spans{r0, r0 - 1, {}};
    return s;
}

// Random outer spans over rows [a, b]: some past the tile, some empty, some wholly outside.
Spans random_spans(int a, int b, int x0, int x1, std::mt19937_64& rng) {
    Spans s;
    s.first = a;
    s.last = b;
    std::uniform_int_distribution<int> u(x0 - 4, x1 + 4), kind(0, 9);
    for (int y = a; y <= b; ++y) {
        int p = u(rng), q = u(rng);
        if (p > q) std::swap(p, q);
        const int k = kind(rng);
        if (k == 0) p = q + 1;                         // empty
        if (k == 1) p = x0 - 9, q = x0 - 2;            // left of the tile
        if (k == 2) p = x0 - 3, q = x1 + 3;            // wider than the tile
        s.t.push_back(p);
        s.t.push_back(q);
    }
    return s;
}

template <class T, int C>
struct Types {
    using type = T;
    static constexpr int channels = C;
};

struct Tile {
    int x0, x1, r0, r1;
};
const Tile kTiles[] = {{0, 63, 0, 47}, {5, 41, 7, 30}, {17, 17, 3, 40}, {30, 62, 46, 46}};

}  // namespace zf
