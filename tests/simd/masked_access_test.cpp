// Masked loads and stores of every vector width and element size against the rule, byte by
// byte: a store writes the bytes of the selected elements and no other byte (canaries around and
// between them); a load gives the selected elements from memory, the source (or zero) elsewhere,
// and reads no page without a selected element (the vector placed against unmapped pages on
// either side and across the end of a mapped page). Masks: every run of the first lanes (row
// tails), every run of the last lanes, single lanes, every run of lanes anywhere and pairs of
// runs, three of every four lanes in every phase cut after every lane, random ones.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "simd/lanes.h"

namespace {

using u64 = std::uint64_t;

// One vector type's three masked accesses on raw bytes.
#define ZOT_TEST_OPS(NAME, P, V, SUF, M, W, S)                                                   \
    struct NAME {                                                                                \
        static constexpr int kBytes = W, kSize = S;                                              \
        static void loadz(unsigned char* out, u64 k, const void* p) {                            \
            const V v = P##_maskz_loadu_##SUF(M(k), p);                                          \
            std::memcpy(out, &v, W);                                                             \
        }                                                                                        \
        static void load(unsigned char* out, const unsigned char* src, u64 k, const void* p) {   \
            V s;                                                                                 \
            std::memcpy(&s, src, W);                                                             \
            const V v = P##_mask_loadu_##SUF(s, M(k), p);                                        \
            std::memcpy(out, &v, W);                                                             \
        }                                                                                        \
        static void store(void* p, u64 k, const unsigned char* a) {                              \
            V v;                                                                                 \
            std::memcpy(&v, a, W);                                                               \
            P##_mask_storeu_##SUF(p, M(k), v);                                                   \
        }                                                                                        \
    };
ZOT_TEST_OPS(Z512b, _mm512, __m512i, epi8, __mmask64, 64, 1)
ZOT_TEST_OPS(Z512w, _mm512, __m512i, epi16, __mmask32, 64, 2)
ZOT_TEST_OPS(Z512d, _mm512, __m512i, epi32, __mmask16, 64, 4)
ZOT_TEST_OPS(Z512q, _mm512, __m512i, epi64, __mmask8, 64, 8)
ZOT_TEST_OPS(Z512ps, _mm512, __m512, ps, __mmask16, 64, 4)
ZOT_TEST_OPS(Z512pd, _mm512, __m512d, pd, __mmask8, 64, 8)
ZOT_TEST_OPS(Z256b, _mm256, __m256i, epi8, __mmask32, 32, 1)
ZOT_TEST_OPS(Z256w, _mm256, __m256i, epi16, __mmask16, 32, 2)
ZOT_TEST_OPS(Z256d, _mm256, __m256i, epi32, __mmask8, 32, 4)
ZOT_TEST_OPS(Z256q, _mm256, __m256i, epi64, __mmask8, 32, 8)
ZOT_TEST_OPS(Z256ps, _mm256, __m256, ps, __mmask8, 32, 4)
ZOT_TEST_OPS(Z256pd, _mm256, __m256d, pd, __mmask8, 32, 8)
ZOT_TEST_OPS(Z128b, _mm, __m128i, epi8, __mmask16, 16, 1)
ZOT_TEST_OPS(Z128w, _mm, __m128i, epi16, __mmask8, 16, 2)
ZOT_TEST_OPS(Z128d, _mm, __m128i, epi32, __mmask8, 16, 4)
ZOT_TEST_OPS(Z128q, _mm, __m128i, epi64, __mmask8, 16, 8)
ZOT_TEST_OPS(Z128ps, _mm, __m128, ps, __mmask8, 16, 4)
ZOT_TEST_OPS(Z128pd, _mm, __m128d, pd, __mmask8, 16, 8)
#undef ZOT_TEST_OPS

// The masks of n lanes tried on every type.
std::vector<u64> masks_of(int n) {
    const u64 all = n == 64 ? ~0ull : (1ull << n) - 1;
    std::vector<u64> ks;
    for (int i = 0; i <= n; ++i) {
        const u64 first = i == 64 ? ~0ull : (1ull << i) - 1;
        ks.push_back(first);              // the first i lanes
        ks.push_back(all & ~first);       // the lanes from i on
        if (i < n) ks.push_back(1ull << i);
    }
    // Three of every four lanes (four-channel pixels without their fourth channel) in each
    // phase: lane j selected unless (j + phase) % 4 == 3; whole, and cut after every lane
    // (the first and last steps of a row).
    for (int phase = 0; phase < 4; ++phase) {
        u64 ac4 = 0;
        for (int j = 0; j < n; ++j) ac4 |= u64((j + phase) % 4 != 3) << j;
        for (int i = 1; i <= n; ++i) ks.push_back(ac4 & (i == 64 ? ~0ull : (1ull << i) - 1));
    }
    // One run of lanes [a, b) anywhere (stored by pieces that must stop at its ends), and two runs.
    auto run = [](int a, int b) { return (b == 64 ? ~0ull : (1ull << b) - 1) & ~((1ull << a) - 1); };
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b <= n; ++b) ks.push_back(run(a, b));
    std::mt19937_64 g(u64(n) * 7919);
    for (int r = 0; r < 40; ++r) {
        int c[4];
        for (int& x : c) x = int(g() % u64(n + 1));
        std::sort(c, c + 4);
        ks.push_back(run(c[0], c[1]) | run(c[2], c[3]));
    }
    for (int r = 0; r < 60; ++r) ks.push_back(g() & (r % 3 ? g() : ~0ull) & all);
    // Lanes in whole groups of g lanes (for bytes and words, whole double words: pixels of 12
    // bytes and the like), each group in or out at random.
    for (int grp : {2, 4})
        for (int r = 0; r < 30 && grp < n; ++r) {
            u64 k = 0;
            for (int i = 0; i < n; i += grp)
                if (g() & 1) k |= ((1ull << grp) - 1) << i;
            ks.push_back(k & all);
        }
    return ks;
}

template <class Ops>
void check_stores() {
    constexpr int W = Ops::kBytes, S = Ops::kSize, n = W / S;
    unsigned char val[64], buf[64 + 2 * 64];
    for (int b = 0; b < W; ++b) val[b] = static_cast<unsigned char>(b * 29 + 7);  // never 0xA5
    for (const u64 k : masks_of(n)) {
        for (int off : {0, 1, 4, 13}) {
            std::memset(buf, 0xA5, sizeof buf);
            Ops::store(buf + 64 + off, k, val);
            for (int b = 0; b < int(sizeof buf); ++b) {
                const int rel = b - 64 - off;
                // Byte rel belongs to lane rel / S: written when that lane is selected.
                const bool in = rel >= 0 && rel < W && (k >> (rel / S) & 1);
                ASSERT_EQ(buf[b], in ? val[rel] : 0xA5)
                    << "bytes " << W << " size " << S << " mask " << std::hex << k << std::dec << " off " << off << " byte " << rel;
            }
        }
    }
}

// Two mapped pages between unmapped ones; memory byte at offset x of the first mapped page is
// pattern(x).
struct Pages {
    long page = sysconf(_SC_PAGESIZE);
    unsigned char* base = nullptr;
    Pages() {
        void* m = mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return;
        base = static_cast<unsigned char*>(m);
        for (long x = 0; x < 2 * page; ++x) base[page + x] = pattern(x);
        mprotect(base, page, PROT_NONE);
        mprotect(base + 3 * page, page, PROT_NONE);
    }
    ~Pages() {
        if (base) munmap(base, 4 * page);
    }
    static unsigned char pattern(long x) { return static_cast<unsigned char>(x * 13 + (x >> 8) + 1); }
    const unsigned char* at(long x) const { return base + page + x; }
};

template <class Ops>
void check_loads(const Pages& pg) {
    constexpr int W = Ops::kBytes, S = Ops::kSize, n = W / S;
    unsigned char src[64], got[64], gotz[64];
    for (int b = 0; b < W; ++b) src[b] = static_cast<unsigned char>(0xC3 ^ b);
    for (const u64 k : masks_of(n)) {
        if (k == 0) continue;
        const int lo = S * __builtin_ctzll(k), hi = S * (64 - __builtin_clzll(k));  // selected bytes [lo, hi)
        // Vector starts x (offset from the first mapped page) that keep [x + lo, x + hi) mapped:
        // the selected bytes against the lower and the upper unmapped page, and across the end
        // of the first page at every split.
        std::vector<long> starts = {-lo, 2 * pg.page - hi};
        for (int d = 1; d < W; ++d) starts.push_back(pg.page - d);
        for (const long x : starts) {
            if (x + lo < 0 || x + hi > 2 * pg.page) continue;
            Ops::load(got, src, k, pg.at(x));
            Ops::loadz(gotz, k, pg.at(x));
            for (int b = 0; b < W; ++b) {
                const bool in = k >> (b / S) & 1;
                const unsigned char mem = in ? Pages::pattern(x + b) : 0;
                ASSERT_EQ(got[b], in ? mem : src[b]) << "bytes " << W << " size " << S << " mask " << std::hex << k << std::dec << " at " << x << " byte " << b;
                ASSERT_EQ(gotz[b], in ? mem : 0) << "zeroing, bytes " << W << " size " << S << " mask " << std::hex << k << std::dec << " at " << x << " byte " << b;
            }
        }
    }
}

template <class... Ops>
void check_all(const Pages& pg) {
    (check_stores<Ops>(), ...);
    (check_loads<Ops>(pg), ...);
}

TEST(MaskedAccess, EveryWidthElementAndMask) {
    const Pages pg;
    ASSERT_NE(pg.base, nullptr);
    check_all<Z512b, Z512w, Z512d, Z512q, Z512ps, Z512pd, Z256b, Z256w, Z256d, Z256q, Z256ps, Z256pd,
              Z128b, Z128w, Z128d, Z128q, Z128ps, Z128pd>(pg);
}

}  // namespace
