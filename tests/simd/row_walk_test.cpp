// The lane walks of simd/row_walk.h against their rule, written here as a list of groups: each
// call's first element, its lane count (the mask must be the first lanes) and whether it streams;
// and the element-wise row against a three-channel constant, element by element.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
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

// --- A row against a three-channel constant -----------------------------------------------------

// Each element plus the constant of its channel (element index mod 3), wrapping in T: the
// registers of the constant take turns along the row (a register of L lanes holds the channels
// from (r L) mod 3 on), so an element given another register's constant gets another channel's.
template <class T>
struct PlusChannel {
    using Dst = T;
    static constexpr int kBlock = zot::kLanes<T>;
    static constexpr bool kQuietZeros = true;
    __m512i operator()(zot::Mask<kBlock> m, const T* s, const __m512i& c) const {
        const __m512i x = zot::load<T>(s, m);
        if constexpr (sizeof(T) == 1) return _mm512_add_epi8(x, c);
        else if constexpr (sizeof(T) == 2) return _mm512_add_epi16(x, c);
        else return _mm512_add_epi32(x, c);
    }
};

template <class T>
void check_channel_row(std::int64_t n, bool in_place) {
    using U = std::make_unsigned_t<T>;
    constexpr std::int64_t kGuard = 80;
    const T c[3] = {T(3), T(50), T(101)};
    const zot::ChannelConst<T, 3> k(c);
    std::vector<T> src(std::size_t(n + kGuard)), dst(std::size_t(n + kGuard), T(0x5A));
    for (std::int64_t i = 0; i < n + kGuard; ++i) src[std::size_t(i)] = T(i * 7919 + 13);
    const std::vector<T> before = src;
    T* d = in_place ? src.data() : dst.data();
    zot::walk::run_row(PlusChannel<T>{}, d, n, false, false, static_cast<const T*>(src.data()), zot::walk::Const<T, 3>{&k});
    const std::int64_t mod = std::int64_t(1) << (8 * sizeof(T));
    for (std::int64_t i = 0; i < n + kGuard; ++i) {
        // Inside the row: (source + c[i mod 3]) mod 2^bits; past it, what was there.
        const std::int64_t want = i < n ? (std::int64_t(U(before[std::size_t(i)])) + std::int64_t(U(c[i % 3]))) % mod
                                        : std::int64_t(U(in_place ? before[std::size_t(i)] : T(0x5A)));
        ASSERT_EQ(std::int64_t(U(d[i])), want) << sizeof(T) << "-byte elements, n " << n << (in_place ? " in place" : "")
                                               << ", element " << i;
    }
}

TEST(RowWalk, ThreeChannelConstantAlongTheRow) {
    // Lengths in registers of L lanes: within the first cycle of three registers, whole cycles,
    // and cycles followed by one or two whole registers and a part.
    for (bool in_place : {false, true})
        for (std::int64_t r : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20})
            for (std::int64_t extra : {-1, 0, 1, 5}) {
                if (r * 16 + extra < 1) continue;
                check_channel_row<std::uint8_t>(r * 64 + extra, in_place);
                check_channel_row<std::uint16_t>(r * 32 + extra, in_place);
                check_channel_row<std::int32_t>(r * 16 + extra, in_place);
            }
}

}  // namespace
