// The lane walks of simd/row_walk.h against their rule, written here as a list of groups: each
// call's first element, its lane count (the mask must be the first lanes) and whether it streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "simd/row_walk.h"

namespace {

struct Group {
    std::int64_t first, count;
    bool stream;
    bool operator==(const Group& o) const { return first == o.first && count == o.count && stream == o.stream; }
};

std::ostream& operator<<(std::ostream& os, const Group& g) {
    return os << "{" << g.first << ", " << g.count << (g.stream ? ", stream}" : "}");
}

// The number of lanes of a mask that holds the first lanes only, or -1.
template <class M>
std::int64_t first_lanes_of(M m) {
    const unsigned long long v = (unsigned long long)m;
    const std::int64_t c = __builtin_popcountll(v);
    const unsigned long long want = c >= 64 ? ~0ull : (1ull << c) - 1;
    return v == want ? c : -1;
}

// The rule: groups of L from `from` on, the last one shorter.
void plain_groups(std::int64_t from, std::int64_t n, int L, std::vector<Group>& out) {
    for (std::int64_t i = from; i < n; i += L) out.push_back({i, i + L <= n ? L : n - i, false});
}

// Streamed walk: when nt and the destination (`bytes` a step of the walk) reaches a 64-byte
// boundary after a whole number of elements, groups of at most L up to that boundary (or the
// end), then every whole group streamed, then the rest; otherwise the plain groups.
std::vector<Group> stream_rule(std::int64_t n, std::uint64_t addr, std::int64_t bytes, bool nt, int L) {
    std::vector<Group> g;
    const std::int64_t head_bytes = std::int64_t((64 - addr % 64) % 64);
    if (!nt || head_bytes % bytes != 0) {
        plain_groups(0, n, L, g);
        return g;
    }
    const std::int64_t head = head_bytes / bytes < n ? head_bytes / bytes : n;
    std::int64_t i = 0;
    for (; i < head; i += L) g.push_back({i, head - i < L ? head - i : L, false});
    i = head;
    for (; i + L <= n; i += L) g.push_back({i, L, true});
    if (i < n) g.push_back({i, n - i, false});
    return g;
}

template <int L>
void check_stream(std::int64_t n, std::uint64_t addr, std::int64_t bytes, bool nt) {
    std::vector<Group> got;
    bool shaped = true;
    zot::walk::for_lanes_stream<L>(n, reinterpret_cast<const void*>(addr), bytes, nt,
                                   [&](zot::s64 i, zot::Mask<L> m, bool s) {
                                       const std::int64_t c = first_lanes_of(m);
                                       shaped &= c > 0;
                                       got.push_back({i, c, s});
                                   });
    EXPECT_TRUE(shaped) << "n " << n << " addr " << addr;
    EXPECT_EQ(got, stream_rule(n, addr, bytes, nt, L)) << "n " << n << " addr % 64 " << addr % 64 << " bytes " << bytes
                                                     << " nt " << nt;
    // Streamed groups write whole, aligned 64-byte lines.
    for (const Group& g : got) {
        if (g.stream) EXPECT_EQ((addr + std::uint64_t(g.first * bytes)) % 64, 0u);
    }
}

const std::int64_t kLengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 100, 257};

TEST(RowWalk, ForLanesVisitsGroupsInOrderWithTheLastMasked) {
    for (std::int64_t n : kLengths) {
        std::vector<Group> want, got1, got4;
        plain_groups(0, n, 16, want);
        zot::walk::for_lanes<16>(n, [&](zot::s64 i, __mmask16 m) { got1.push_back({i, first_lanes_of(m), false}); });
        zot::walk::for_lanes<16, 4>(n, [&](zot::s64 i, __mmask16 m) { got4.push_back({i, first_lanes_of(m), false}); });
        EXPECT_EQ(got1, want) << "n " << n;
        EXPECT_EQ(got4, want) << "n " << n << " (four groups a turn)";
    }
}

TEST(RowWalk, ForLanesToAlignsTheStoresOfLongRuns) {
    // Elements of 4 bytes (16 lanes): runs of four groups or more from an address aligned to the
    // element start with a group up to the next 64-byte boundary.
    for (std::int64_t n : kLengths)
        for (std::uint64_t off = 0; off < 64; ++off) {
            const std::uint64_t addr = 0x10000 + off;
            std::vector<Group> want, got;
            const std::int64_t head = (off % 4 == 0 && n >= 64) ? std::int64_t((64 - off) % 64) / 4 : 0;
            if (head) want.push_back({0, head, false});
            for (std::int64_t i = head; i < n; i += 16) want.push_back({i, i + 16 <= n ? 16 : n - i, false});
            zot::walk::for_lanes_to<16>(reinterpret_cast<const void*>(addr), n,
                                        [&](zot::s64 i, __mmask16 m) { got.push_back({i, first_lanes_of(m), false}); });
            EXPECT_EQ(got, want) << "n " << n << " off " << off;
        }
}

TEST(RowWalk, ForLanesStreamHeadBodyAndTail) {
    // Destinations of 4-byte floats (16 lanes), 8-byte doubles (8 lanes) and 16-byte complex
    // doubles walked 8 at a time, at every offset in a line, streamed or not.
    for (bool nt : {false, true})
        for (std::int64_t n : kLengths)
            for (std::uint64_t off = 0; off < 64; ++off) {
                const std::uint64_t addr = 0x20000 + off;
                check_stream<16>(n, addr, 4, nt);
                check_stream<8>(n, addr, 8, nt);
                check_stream<8>(n, addr, 16, nt);
            }
}

}  // namespace
