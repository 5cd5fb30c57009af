// The channel-rearranging copy engine.
#include "image/copy/relayout.h"
#include "simd/lanes.h"
#include "simd/unpack.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zot::copy {
namespace {

constexpr LayoutDesc kLayouts[] = {
    // C3C1: channel pointer into three channels to one channel.
    {1, {{3, 1}}, 1, {{1, 1}}, {{{0, 0}}}},
    // C4C1
    {1, {{4, 1}}, 1, {{1, 1}}, {{{0, 0}}}},
    // C1C3: one channel into the channel the destination pointer addresses.
    {1, {{1, 1}}, 1, {{3, 1}}, {{{0, 0}, {-1, 0}, {-1, 0}}}},
    // C1C4
    {1, {{1, 1}}, 1, {{4, 1}}, {{{0, 0}, {-1, 0}, {-1, 0}, {-1, 0}}}},
    // C3AC4: alpha of the destination keeps its value.
    {1, {{3, 3}}, 1, {{4, 4}}, {{{0, 0}, {0, 1}, {0, 2}, {-1, 0}}}},
    // AC4C3: the source alpha is not used.
    {1, {{4, 4}}, 1, {{3, 3}}, {{{0, 0}, {0, 1}, {0, 2}}}},
    // C3P3
    {1, {{3, 3}}, 3, {{1, 1}, {1, 1}, {1, 1}}, {{{0, 0}}, {{0, 1}}, {{0, 2}}}},
    // C4P4
    {1, {{4, 4}}, 4, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {{{0, 0}}, {{0, 1}}, {{0, 2}}, {{0, 3}}}},
    // P3C3
    {3, {{1, 1}, {1, 1}, {1, 1}}, 1, {{3, 3}}, {{{0, 0}, {1, 0}, {2, 0}}}},
    // P4C4
    {4, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 1, {{4, 4}}, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
};

// Lane operations by element size. The permutes and blends are always inlined: in the portable
// build they are sequences of 256-bit steps, which left out of line took every operand and index
// through memory.
#define ZOT_LANE_OP static inline __attribute__((always_inline))
template <int E>
struct Lanes;

template <>
struct Lanes<4> {
    static constexpr int V = 16;
    static __m512i load(const void* p, u64 m) { return _mm512_maskz_loadu_epi32(__mmask16(m), p); }
    static __m512i load_full(const void* p) { return _mm512_loadu_si512(p); }
    static void store(void* p, u64 m, __m512i v) { _mm512_mask_storeu_epi32(p, __mmask16(m), v); }
    static void store_full(void* p, __m512i v, bool nt) { zot::store_full(p, v, nt); }
    ZOT_LANE_OP __m512i perm2(__m512i a, __m512i idx, __m512i b) { return _mm512_permutex2var_epi32(a, idx, b); }
    ZOT_LANE_OP __m512i blend(u64 k, __m512i a, __m512i b) { return _mm512_mask_blend_epi32(__mmask16(k), a, b); }
};

template <>
struct Lanes<2> {
    static constexpr int V = 32;
    static __m512i load(const void* p, u64 m) { return _mm512_maskz_loadu_epi16(__mmask32(m), p); }
    static __m512i load_full(const void* p) { return _mm512_loadu_si512(p); }
    static void store(void* p, u64 m, __m512i v) { _mm512_mask_storeu_epi16(p, __mmask32(m), v); }
    static void store_full(void* p, __m512i v, bool nt) { zot::store_full(p, v, nt); }
    ZOT_LANE_OP __m512i perm2(__m512i a, __m512i idx, __m512i b) { return _mm512_permutex2var_epi16(a, idx, b); }
    ZOT_LANE_OP __m512i blend(u64 k, __m512i a, __m512i b) { return _mm512_mask_blend_epi16(__mmask32(k), a, b); }
};

// Bytes ride in 16-bit lanes: widened on load, narrowed on store.
template <>
struct Lanes<1> {
    static constexpr int V = 32;
    static __m512i load(const void* p, u64 m) { return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(__mmask32(m), p)); }
    static __m512i load_full(const void* p) { return _mm512_cvtepu8_epi16(_mm256_loadu_si256(static_cast<const __m256i*>(p))); }
    static void store(void* p, u64 m, __m512i v) { _mm256_mask_storeu_epi8(p, __mmask32(m), _mm512_cvtepi16_epi8(v)); }
    // 32 bytes are half a line: they never stream, so that no line is left half written in a
    // write-combining buffer while the row's masked end writes its other half with ordinary stores.
    static void store_full(void* p, __m512i v, bool) { _mm256_storeu_si256(static_cast<__m256i*>(p), _mm512_cvtepi16_epi8(v)); }
    // Two groups' 16-bit lanes narrowed into one 64-byte store.
    static void store_two(void* p, __m512i lo, __m512i hi, bool nt) {
        Lanes<4>::store_full(p, _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(lo)), _mm512_cvtepi16_epi8(hi), 1), nt);
    }
    ZOT_LANE_OP __m512i perm2(__m512i a, __m512i idx, __m512i b) { return _mm512_permutex2var_epi16(a, idx, b); }
    ZOT_LANE_OP __m512i blend(u64 k, __m512i a, __m512i b) { return _mm512_mask_blend_epi16(__mmask32(k), a, b); }
};

// What one group of V pixels does, worked out once per layout and lane count.
struct Plan {
    int nsv = 0, ndv = 0;
    int sv_stream[4], sv_index[4];  // source vector -> its stream, its vector within the group
    int dv_stream[4], dv_index[4];
    alignas(64) u16 idx16[4][2][32];  // per destination vector: lanes of pairs (0, 1) and (2, 3)
    alignas(64) u32 idx32[4][2][16];
    u64 kb[4];    // lanes taken from the second pair
    u64 own[4];   // lanes the layout assigns
    bool use_b[4];
};

constexpr Plan make_plan(const LayoutDesc& L, int V) {
    Plan p{};
    int first_sv[4] = {};
    for (int s = 0; s < L.ns; ++s) {
        first_sv[s] = p.nsv;
        for (int q = 0; q < L.s[s].ch; ++q) {
            p.sv_stream[p.nsv] = s;
            p.sv_index[p.nsv] = q;
            ++p.nsv;
        }
    }
    for (int t = 0; t < L.nd; ++t)
        for (int q = 0; q < L.d[t].ch; ++q) {
            const int o = p.ndv++;
            p.dv_stream[o] = t;
            p.dv_index[o] = q;
            for (int i = 0; i < V; ++i) {
                const int e = q * V + i, px = e / L.d[t].ch, c = e % L.d[t].ch;
                const int ss = L.from[t][c][0], sc = L.from[t][c][1];
                int j = 0, lane = 0;
                if (ss >= 0) {
                    p.own[o] |= u64(1) << i;
                    const int se = px * L.s[ss].ch + sc;
                    j = first_sv[ss] + se / V;
                    lane = se % V;
                }
                const int pair = j >= 2;
                if (pair) {
                    p.kb[o] |= u64(1) << i;
                    p.use_b[o] = true;
                }
                const int v = (j & 1) * V + lane;
                if (V == 32) p.idx16[o][pair][i] = u16(v);
                else p.idx32[o][pair][i] = u32(v);
            }
        }
    return p;
}

inline u64 lanes_below(s64 n, int V) {
    if (n <= 0) return 0;
    if (n >= V) return V == 64 ? ~u64(0) : (u64(1) << V) - 1;
    return (u64(1) << n) - 1;
}

// Of the vectors of streams st[0 .. n - 1], one per channel and taken stream by stream: how many
// there are, the stream of vector j and its vector within that stream, and whether every
// stream's last pixel is whole.
constexpr int vectors_of(const StreamDesc* st, int n) {
    int v = 0;
    for (int s = 0; s < n; ++s) v += st[s].ch;
    return v;
}
struct VectorAt {
    int stream, index;
};
constexpr VectorAt vector_at(const StreamDesc* st, int n, int j) {
    for (int s = 0; s < n; ++s) {
        if (j < st[s].ch) return {s, j};
        j -= st[s].ch;
    }
    return {0, 0};
}
constexpr bool whole_tails_of(const StreamDesc* st, int n) {
    bool w = true;
    for (int s = 0; s < n; ++s) w = w && st[s].tail == st[s].ch;
    return w;
}

// The shape of a layout's group, known at compile time so that the group loop unrolls and its
// vectors stay in registers.
template <int K>
struct Shape {
    static constexpr const LayoutDesc& L = kLayouts[K];
    static constexpr int nsv() { return vectors_of(L.s, L.ns); }
    static constexpr int ndv() { return vectors_of(L.d, L.nd); }
    static constexpr bool whole_tails() { return whole_tails_of(L.s, L.ns) && whole_tails_of(L.d, L.nd); }
    // Stream and vector-within-stream of source (or destination) vector j.
    static constexpr int sv_stream(int j) { return vector_at(L.s, L.ns, j).stream; }
    static constexpr int sv_index(int j) { return vector_at(L.s, L.ns, j).index; }
    static constexpr int dv_stream(int j) { return vector_at(L.d, L.nd, j).stream; }
    static constexpr int dv_index(int j) { return vector_at(L.d, L.nd, j).index; }
};

template <class F, int... I>
inline __attribute__((always_inline)) void unroll_seq(F& f, std::integer_sequence<int, I...>) {
    (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
inline __attribute__((always_inline)) void unroll(F&& f) {
    unroll_seq(f, std::make_integer_sequence<int, N>{});
}

// The plan of layout K with the lane count of E-byte elements, fixed at compile time so that the
// group loop's switches fold away and its index vectors stay in registers.
template <int E, int K>
inline constexpr Plan kPlan = make_plan(kLayouts[K], Lanes<E>::V);

// The AVX-512 build's whole groups form their destination vectors with fewer permutes than the
// plan's pairs and blend where the layout allows; the loads and stores are the same, and every
// lane takes the same source element. Split and joined at 1920x1080, where they are bound by
// memory, the fewer instructions a group takes the more groups' loads are in flight at once: with
// the forms below (and each source vector loaded once, stores streamed without a test each) the
// 32-bit splits and joins of three and four planes took 0.86-0.92 of the time of the pairs and
// blend, the 16-bit four-plane split 0.89-0.95.
//
// Chained: a destination vector of three source vectors is perm2(perm2(s0, a, s1), c, s2), the
// second permute keeping the lanes of the first (index k) and taking the others from s2 (V + lane)
// as the blend's lanes did: two permutes instead of two and a blend.
struct Chain {
    alignas(64) u16 c16[4][32];
    alignas(64) u32 c32[4][16];
};
constexpr Chain make_chain(const Plan& P, int V) {
    Chain c{};
    for (int o = 0; o < P.ndv; ++o)
        for (int k = 0; k < V; ++k) {
            const bool b = (P.kb[o] >> k) & 1;
            const int v = b ? V + (V == 32 ? P.idx16[o][1][k] : int(P.idx32[o][1][k])) : k;
            if (V == 32) c.c16[o][k] = u16(v);
            else c.c32[o][k] = u32(v);
        }
    return c;
}

// Two levels: four destination vectors of four source vectors, each with half its lanes from the
// pair (s0, s1) and half from (s2, s3) (the four-channel splits and joins), are a transpose of
// pairs: t[g] = perm2(s0, l1[g], s1) and t[2 + g] = perm2(s2, l1[2 + g], s3) for g = 0, 1 hold what
// destinations 2g and 2g + 1 take from each pair, and destination o is perm2(t[o / 2], l2[o],
// t[2 + o / 2]): eight permutes instead of eight and four blends. The r-th lane a destination
// takes from a pair sits in t at (o % 2) V / 2 + r (blocked) or at 2r + o % 2 (interleaved); with
// 16-bit lanes whichever arrangement moves pairs of neighbouring lanes together at one level lets
// that level's permutes move 32-bit lanes (wide1, wide2).
struct TwoLevel {
    bool ok = false, wide1 = false, wide2 = false;
    alignas(64) u16 l1_16[4][32], l2_16[4][32];
    alignas(64) u32 l1_32[4][16], l2_32[4][16];
};
constexpr bool pairs_move_together(const u16* idx) {
    for (int p = 0; p < 32; p += 2)
        if (idx[p] % 2 || idx[p + 1] != idx[p] + 1) return false;
    return true;
}
constexpr TwoLevel make_two_level(const Plan& P, int V, bool interleaved) {
    TwoLevel t{};
    const u64 all = V == 64 ? ~u64(0) : (u64(1) << V) - 1;
    if (P.nsv != 4 || P.ndv != 4) return t;
    for (int o = 0; o < 4; ++o)
        if (P.own[o] != all || __builtin_popcountll(P.kb[o]) != V / 2) return t;
    u16 l1[4][32] = {}, l2[4][32] = {};
    for (int o = 0; o < 4; ++o) {
        int r[2] = {0, 0};
        for (int k = 0; k < V; ++k) {
            const int pair = (P.kb[o] >> k) & 1;
            const int v = V == 32 ? P.idx16[o][pair][k] : int(P.idx32[o][pair][k]);
            const int pos = interleaved ? 2 * r[pair] + o % 2 : (o % 2) * (V / 2) + r[pair];
            ++r[pair];
            l1[2 * pair + o / 2][pos] = u16(v);
            l2[o][k] = u16(pair * V + pos);
        }
    }
    t.ok = true;
    if (V == 32) {
        t.wide1 = t.wide2 = true;
        for (int m = 0; m < 4; ++m) {
            t.wide1 = t.wide1 && pairs_move_together(l1[m]);
            t.wide2 = t.wide2 && pairs_move_together(l2[m]);
        }
    }
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < V; ++k) {
            t.l1_16[m][k] = l1[m][k];
            t.l2_16[m][k] = l2[m][k];
            if (V == 16) {
                t.l1_32[m][k] = l1[m][k];
                t.l2_32[m][k] = l2[m][k];
            }
        }
    // The 32-bit form of a level whose pairs move together: lane p / 2 takes pair idx[p] / 2.
    for (int m = 0; m < 4; ++m)
        for (int p = 0; V == 32 && p < 32; p += 2) {
            if (t.wide1) t.l1_32[m][p / 2] = l1[m][p] / 2u;
            if (t.wide2) t.l2_32[m][p / 2] = l2[m][p] / 2u;
        }
    return t;
}
constexpr TwoLevel choose_two_level(const Plan& P, int V) {
    const TwoLevel b = make_two_level(P, V, false);
    if (!b.ok || V != 32 || b.wide1 || b.wide2) return b;
    const TwoLevel i = make_two_level(P, V, true);
    return i.wide1 || i.wide2 ? i : b;
}
template <int E, int K>
inline constexpr Chain kChain = make_chain(kPlan<E, K>, Lanes<E>::V);
template <int E, int K>
inline constexpr TwoLevel kTwoLevel = choose_two_level(kPlan<E, K>, Lanes<E>::V);

// Asks for the line Ahead bytes after p into the cache (the address formed as an integer: it may
// lie past the end of the row, where no pointer may point).
template <int Ahead = 1024>
inline void fetch_ahead(const void* p) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + Ahead), _MM_HINT_T0);
}

// The AVX-512 build's streamed 16-bit four-plane splits write the lines where a plane's row
// starts or ends inside a line with ordinary stores, which wait for the line to come in while
// the streamed stores queue behind them: each row first asks for those lines of the row
// kEndsAhead rows on, to be written. Timed in turns on 1920x1080 images (the copy benchmark,
// six to eight rounds each), whose planes' rows start 32 bytes into a line every other row: 0.96
// of the time (ours/peer 1.04 before, 0.99 after); rows on whole lines ask for nothing. (In the
// general loop's three-plane 16-bit splits and joins it gained 0-0.015 at 1920x1080, and the
// code it added to the row loop cost the 320x240 ones, which do not stream, up to 0.1.)
inline constexpr s64 kEndsAhead = 2;

// Asks for the first and last lines of a row of `bytes` bytes at p, to be written, where they are
// only partly the row's.
inline void fetch_row_ends(const u8* p, s64 bytes) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p), b = a + std::uintptr_t(bytes);
    if (a & 63) ask_line_to_write(a);
    if (b & 63) ask_line_to_write(b - 1);
}

// How far ahead the portable build's splits of 16- and 32-bit elements ask for their one source
// stream. With ordinary stores the source's lines must come in while three or four planes' lines
// are fetched to be written; 1 KiB ahead covered less than the memory's latency at this traffic,
// and the loads waited (1920x1080, 16-bit: 4 KiB took 0.88 of the time of 1 KiB for three planes
// and 0.89 for four in a loop of the kernel alone; 2 KiB 0.92-0.94; 6-8 KiB no better than 4).
inline constexpr int kSplitAhead = 4096;

// How far ahead the portable build's streamed four-plane joins and three-plane 32-bit joins ask
// for each plane: 1 KiB ahead the loads waited as the splits' did (4 KiB: 0.84 of the time for
// four 32-bit planes of 1920x1080 and for four 8- and 16-bit planes of 3000x2000, 0.93 for three
// 32-bit planes of 1920x1080; 8 KiB no better).
inline constexpr int kJoinAhead = 4096;

// Four-channel 8-bit splits and joins, 64 pixels a step: a byte transpose inside each 16-byte lane
// turns four pixels into one 32-bit element per channel, so that the 32-bit four-channel network
// does the rest (the portable build splits by split_c4 and joins by join_c4 below where the
// streams are apart). Returns the first pixel left for the general loop.
template <int K>
s64 run_8u_c4(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    constexpr const Plan& P = kPlan<4, K>;
    const __m512i tr = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    __m512i ia[4], ib[4];
    __mmask16 kb[4];
    for (int o = 0; o < 4; ++o) {
        kb[o] = __mmask16(P.kb[o]);
        ia[o] = _mm512_load_si512(P.idx32[o][0]);
        ib[o] = _mm512_load_si512(P.idx32[o][1]);
    }
    s64 px = 0;
    for (; px + 64 <= w; px += 64) {
        if (K == int(Relayout::P4C4) && nt)
            for (int j = 0; j < 4; ++j) fetch_ahead(sp[j] + px);
        __m512i v[4], out[4];
        for (int j = 0; j < 4; ++j)
            v[j] = K == int(Relayout::C4P4) ? _mm512_shuffle_epi8(_mm512_loadu_si512(sp[0] + px * 4 + 64 * j), tr)
                                            : _mm512_loadu_si512(sp[j] + px);
        for (int o = 0; o < 4; ++o)
            out[o] = _mm512_mask_blend_epi32(kb[o], _mm512_permutex2var_epi32(v[0], ia[o], v[1]),
                                             _mm512_permutex2var_epi32(v[2], ib[o], v[3]));
        for (int o = 0; o < 4; ++o) {
            if (K == int(Relayout::C4P4)) Lanes<4>::store_full(dp[o] + px, out[o], nt);
            else Lanes<4>::store_full(dp[0] + px * 4 + 64 * o, _mm512_shuffle_epi8(out[o], tr), nt);
        }
    }
    return px;
}

#ifndef ZOT_EMULATED_AVX512
// The AVX-512 build's streamed four-channel 16-bit splits, 32 pixels a step (the general loop's
// groups): the group's four source vectors are read, each once, before any plane is written.
// Permutes of the vector pairs (0, 1) and (2, 3) put channels 0 and 1 (and 2 and 3) of each
// pair's 16 pixels into the halves of one register; a plane's 64 bytes are the matching halves of
// the two pairs, joined by a 256-bit insert (planes 0 and 2) or a 128-bit lane shuffle (planes 1
// and 3): eight permutes of which four stay inside 128-bit lanes, where the general loop's two
// levels take eight two-register permutes. Returns the first pixel after the whole groups.
struct Split16C4Index {
    alignas(64) u16 lo[32], hi[32];  // channels 0, 1 / 2, 3 of pixels 0-15 of a vector pair
};
constexpr Split16C4Index split16_c4_index() {
    Split16C4Index x{};
    for (int k = 0; k < 32; ++k) {
        const int c = k / 16, p = k % 16;  // word k: channel c of the pair's pixel p
        x.lo[k] = u16(p / 8 * 32 + 4 * (p % 8) + c);
        x.hi[k] = u16(p / 8 * 32 + 4 * (p % 8) + c + 2);
    }
    return x;
}
inline constexpr Split16C4Index kSplit16C4 = split16_c4_index();

inline s64 split_16u_c4(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    const __m512i lo = _mm512_load_si512(kSplit16C4.lo), hi = _mm512_load_si512(kSplit16C4.hi);
    u8* const d0 = dp[0];
    u8* const d1 = dp[1];
    u8* const d2 = dp[2];
    u8* const d3 = dp[3];
    const u8* const s = sp[0];
    // A load the compiler cannot fold into the permutes (folded, each vector was read twice).
    const auto load = [](const u8* p) __attribute__((always_inline)) {
        __m512i r;
        asm("vmovdqu64 %1, %0" : "=v"(r) : "m"(*reinterpret_cast<const __m512i*>(p)));
        return r;
    };
    const auto steps = [&](auto streamed) __attribute__((always_inline)) {
        constexpr bool stream_all = decltype(streamed)::value;
        s64 px = 0;
        for (; px + 32 <= w; px += 32) {
            const u8* q = s + px * 8;
            const __m512i v0 = load(q), v1 = load(q + 64), v2 = load(q + 128), v3 = load(q + 192);
            const __m512i a = _mm512_permutex2var_epi16(v0, lo, v1), b = _mm512_permutex2var_epi16(v0, hi, v1);
            const __m512i e = _mm512_permutex2var_epi16(v2, lo, v3), f = _mm512_permutex2var_epi16(v2, hi, v3);
            const auto put = [&](u8* at, __m512i v) __attribute__((always_inline)) {
                if constexpr (stream_all) stream_full(at, v);
                else store_full(at, v, nt);
            };
            // Planes 0 and 1 are stored before planes 2 and 3 are formed (in a loop of the kernel
            // alone on 1920x1080 images, with all four formed first it took 1.04-1.1 of the time).
            put(d0 + px * 2, _mm512_inserti64x4(a, _mm512_castsi512_si256(e), 1));
            put(d1 + px * 2, _mm512_shuffle_i64x2(a, e, 0xEE));
            put(d2 + px * 2, _mm512_inserti64x4(b, _mm512_castsi512_si256(f), 1));
            put(d3 + px * 2, _mm512_shuffle_i64x2(b, f, 0xEE));
        }
        return px;
    };
    // Streamed rows whose four planes all start on a 64-byte boundary stream every store without
    // testing its address, as the general loop's do.
    const bool aligned = nt && ((reinterpret_cast<std::uintptr_t>(d0) | reinterpret_cast<std::uintptr_t>(d1) |
                                 reinterpret_cast<std::uintptr_t>(d2) | reinterpret_cast<std::uintptr_t>(d3)) & 63) == 0;
    return aligned ? steps(std::true_type{}) : steps(std::false_type{});
}

// The n pixels (0 to 31) of a row from x: the group's forms over the source elements of those
// pixels (masked loads), stored under the mask of n lanes.
inline void split_16u_c4_pixels(const u8* s, u8* const* dp, s64 x, s64 n) {
    if (n <= 0) return;
    const __m512i lo = _mm512_load_si512(kSplit16C4.lo), hi = _mm512_load_si512(kSplit16C4.hi);
    const u8* q = s + x * 8;
    __m512i v[4];
    for (int j = 0; j < 4; ++j) v[j] = _mm512_maskz_loadu_epi16(__mmask32(lanes_below(4 * n - 32 * j, 32)), q + 64 * j);
    const __m512i a = _mm512_permutex2var_epi16(v[0], lo, v[1]), b = _mm512_permutex2var_epi16(v[0], hi, v[1]);
    const __m512i e = _mm512_permutex2var_epi16(v[2], lo, v[3]), f = _mm512_permutex2var_epi16(v[2], hi, v[3]);
    const __mmask32 m = __mmask32(lanes_below(n, 32));
    _mm512_mask_storeu_epi16(dp[0] + x * 2, m, _mm512_inserti64x4(a, _mm512_castsi512_si256(e), 1));
    _mm512_mask_storeu_epi16(dp[1] + x * 2, m, _mm512_shuffle_i64x2(a, e, 0xEE));
    _mm512_mask_storeu_epi16(dp[2] + x * 2, m, _mm512_inserti64x4(b, _mm512_castsi512_si256(f), 1));
    _mm512_mask_storeu_epi16(dp[3] + x * 2, m, _mm512_shuffle_i64x2(b, f, 0xEE));
}

// The same pixels element by element (the loop kept scalar).
inline void split_16u_c4_elements(const u8* s, u8* const* dp, s64 x, s64 n) {
    for (s64 end = x + n; x < end; ++x) {
        u16 px[4];
        std::memcpy(px, s + x * 8, 8);
        for (int c = 0; c < 4; ++c) std::memcpy(dp[c] + x * 2, &px[c], 2);
        asm("" : "+r"(x));
    }
}

// Rows from this width on take their ends element by element: measured streamed, on 1920x1080
// images the masked ends took 1.04 of the whole split's time, on rows of 48 to 500 pixels the
// elementwise ends 1.1-1.4 (masked stores into lines not in the cache wait for them; the
// elementwise ones do not).
constexpr s64 kElementEnds = 1024;

// Streamed four-channel 16-bit splits of regions whose streams share no byte (so that the order
// of the reads and writes does not matter): each row's pixels before plane 0's 64-byte boundary
// and those after its last whole group by split_16u_c4_pixels or _elements, the groups between by
// split_16u_c4. Measured against the general loop's rows (which take both ends by its masked
// steps): 1920x1080 images 0.90-0.95 of the time in a loop of the call alone (ours/peer in the
// copy benchmark 1.05-1.08 before, 1.02-1.07 after), rows of 100 pixels 0.72, of 500 0.92-0.97.
inline void split_16u_c4_rows(const u8* src, s64 ss, void* const* dst, s64 ds, s64 w, s64 h, bool nt) {
    for (s64 y = 0; y < h; ++y) {
        const u8* s = row_at(src, ss, y);
        u8* dp[4];
        for (int c = 0; c < 4; ++c) dp[c] = row_at(static_cast<u8*>(dst[c]), ds, y);
        if (nt && y + kEndsAhead < h)
            for (int c = 0; c < 4; ++c) fetch_row_ends(row_at(static_cast<const u8*>(dst[c]), ds, y + kEndsAhead), 2 * w);
        const s64 a = s64(reinterpret_cast<std::uintptr_t>(dp[0]) & 63);
        s64 head = a % 2 ? 0 : (64 - a) % 64 / 2;
        if (head + 32 > w) head = 0;
        const auto ends = w >= kElementEnds ? split_16u_c4_elements : split_16u_c4_pixels;
        ends(s, dp, 0, head);
        u8* const body[4] = {dp[0] + head * 2, dp[1] + head * 2, dp[2] + head * 2, dp[3] + head * 2};
        const u8* const sb[1] = {s + head * 8};
        const s64 px = head + split_16u_c4(sb, body, w - head, nt);
        if (px < w) ends(s, dp, px, w - px);
    }
}
#endif

// Three-plane 8-bit joins, 64 pixels a step: the bytes of each 16-byte lane of the three planes
// (16 pixels) fill three 16-byte pieces of the pixels by byte shuffles inside the lane, and lane
// shuffles put the twelve pieces in order, so that each step writes three whole 64-byte stores.
// Returns the first pixel left for the general loop.
inline s64 join_8u_c3(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    // Piece j of a lane (bytes 16j .. 16j + 15 of its 48 pixel bytes), plane c: byte t takes the
    // plane's byte (16j + t) / 3 when (16j + t) % 3 == c, else zero.
    alignas(64) static constexpr auto kPick = [] {
        std::array<std::array<std::array<u8, 64>, 3>, 3> m{};
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                for (int t = 0; t < 64; ++t) {
                    const int e = 16 * j + t % 16;
                    m[j][c][t] = e % 3 == c ? u8(e / 3) : u8(0x80);
                }
        return m;
    }();
    __m512i pick[3][3];
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c) pick[j][c] = _mm512_load_si512(kPick[j][c].data());
    s64 px = 0;
    for (; px + 64 <= w; px += 64) {
        if (nt)
            for (int c = 0; c < 3; ++c) fetch_ahead(sp[c] + px);
        const __m512i r = _mm512_loadu_si512(sp[0] + px), g = _mm512_loadu_si512(sp[1] + px),
                      b = _mm512_loadu_si512(sp[2] + px);
        // a[j], lane q: piece 3q + j of the 192 bytes.
        __m512i a[3];
        for (int j = 0; j < 3; ++j)
            a[j] = _mm512_or_si512(_mm512_or_si512(_mm512_shuffle_epi8(r, pick[j][0]), _mm512_shuffle_epi8(g, pick[j][1])),
                                   _mm512_shuffle_epi8(b, pick[j][2]));
        // Pieces 0-3: a0.0 a1.0 a2.0 a0.1; 4-7: a1.1 a2.1 a0.2 a1.2; 8-11: a2.2 a0.3 a1.3 a2.3 (lanes
        // 0 and 2 from one shuffle, lanes 1 and 3 merged in by a second).
        const __m512i o0 = _mm512_mask_shuffle_i64x2(_mm512_shuffle_i64x2(a[0], a[2], 0x00), 0xCC, a[1], a[0], 0x40);
        const __m512i o1 = _mm512_mask_shuffle_i64x2(_mm512_shuffle_i64x2(a[1], a[0], 0x21), 0xCC, a[2], a[1], 0x84);
        const __m512i o2 = _mm512_mask_shuffle_i64x2(_mm512_shuffle_i64x2(a[2], a[1], 0x32), 0xCC, a[0], a[2], 0xCC);
        Lanes<4>::store_full(dp[0] + px * 3, o0, nt);
        Lanes<4>::store_full(dp[0] + px * 3 + 64, o1, nt);
        Lanes<4>::store_full(dp[0] + px * 3 + 128, o2, nt);
    }
    return px;
}

// The portable build's three-plane joins of E-byte elements (E = 1, 2), 64 / E pixels a step in
// 32-byte registers. Within a 16-byte lane (N = 16 / E elements of each plane), element 3i + c of
// the lane's 48 pixel bytes holds plane c's element of pixel i: element (3i + c) % N of one of
// three 16-byte pieces. As 3 is odd, i -> (3i + c) % N takes each of the N places once, so one
// byte shuffle per plane puts every element at its place within whichever piece holds it, two
// byte blends per piece gather the planes, and 128-bit lane permutes put the pieces in order:
// three shuffles, six blends and three permutes per 96 bytes, where shuffling each plane into
// each piece took nine shuffles and six ors (shuffles and permutes share one port; so written, the
// joins of 320x240 took 1.17 (8-bit) and 1.07 (16-bit) times as long). The emulated 128-bit block
// shuffles of join_8u_c3 pass their blocks through memory, and the general loop's word permutes of
// three planes take several AVX2 steps each. Returns the first pixel left for the general loop.
// The kernel starts on a 64-byte boundary so that its loop's placement does not move with the
// code before it (an 8-bit join of 320x240 took 1.05-1.08 times as long at one placement as at
// another). As in the three-channel splits below, the store kind is a template argument and the
// pointers are copied in before the loop, so that the loop neither tests the kind at each store
// nor reads the pointers back after each store (a byte store may alias them). The four-plane
// kernels keep their form: so written, the 16-bit split of 1920x1080 took 1.02-1.06 of the time,
// and the joins, which then read two of the planes' registers twice, 1.08-1.09 at 320x240.
template <int E, bool nt>
[[gnu::aligned(64)]] s64 join_c3(const u8* const* planes, u8* const* pixels, s64 w) {
    static_assert(E == 1 || E == 2);
    const u8* const sp[3] = {planes[0], planes[1], planes[2]};
    u8* const d = pixels[0];
    constexpr int N = 16 / E;  // elements of a lane
    // Plane c, byte t of a lane (element k = t / E, byte b of it): byte b of the plane's element
    // i with (3i + c) % N == k.
    alignas(32) static constexpr auto kPlace = [] {
        std::array<std::array<u8, 32>, 3> m{};
        for (int c = 0; c < 3; ++c)
            for (int t = 0; t < 32; ++t) {
                const int k = (t % 16) / E, b = (t % 16) % E;
                int i = 0;
                while ((3 * i + c) % N != k) ++i;
                m[c][t] = u8(E * i + b);
            }
        return m;
    }();
    // Piece j, planes c = 1 and 2: byte t is all ones where it belongs to the plane, that is where
    // element e = (16j + t % 16) / E of the lane's pixel elements has e % 3 == c; the other bytes
    // keep plane 0's.
    alignas(32) static constexpr auto kFrom = [] {
        std::array<std::array<std::array<u8, 32>, 2>, 3> m{};
        for (int j = 0; j < 3; ++j)
            for (int c = 1; c < 3; ++c)
                for (int t = 0; t < 32; ++t) m[j][c - 1][t] = ((16 * j + t % 16) / E) % 3 == c ? u8(0xFF) : u8(0);
        return m;
    }();
    __m256i place[3], from[3][2];
    for (int c = 0; c < 3; ++c) place[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPlace[c].data()));
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 2; ++c) from[j][c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kFrom[j][c].data()));
    constexpr s64 V = 32 / E;  // pixels of a register
    s64 px = 0;
    for (; px + 2 * V <= w; px += 2 * V) {
        // Streamed, each plane is asked for kJoinAhead bytes ahead (the 8-bit joins asked 1 KiB
        // ahead, the 16-bit ones nothing, where without it they took 0.93-0.96 of the time; 4 KiB
        // ahead, 8- and 16-bit joins of 3000x2000 take 0.95 and 0.9 of the time, of 1920x1080 and
        // 2600x1200 the same).
        if (nt)
            for (int c = 0; c < 3; ++c) fetch_ahead<kJoinAhead>(sp[c] + px * E);
        for (int h = 0; h < 2; ++h) {
            const s64 at = px + V * h;
            __m256i v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp[c] + at * E)), place[c]);
            // a[j], lane q: piece 3q + j of the 96 bytes.
            __m256i a[3];
            for (int j = 0; j < 3; ++j) a[j] = _mm256_blendv_epi8(_mm256_blendv_epi8(v[0], v[1], from[j][0]), v[2], from[j][1]);
            u8* o = d + at * 3 * E;
            store_full(o, _mm256_permute2x128_si256(a[0], a[1], 0x20), nt);
            store_full(o + 32, _mm256_permute2x128_si256(a[2], a[0], 0x30), nt);
            store_full(o + 64, _mm256_permute2x128_si256(a[1], a[2], 0x31), nt);
        }
    }
    return px;
}

// The portable build's three-channel splits of E-byte elements (E = 1, 2), 32 / E pixels a half
// step in 32-byte registers: 128-bit lane permutes gather the pixels' 16-byte pieces so that lane
// q of three registers holds pixels 16 / E q .. 16 / E q + 16 / E - 1, and byte shuffles inside
// the lanes pick each plane's elements (the general loop's word permutes of three sources take
// several AVX2 steps each). 8-bit splits take two halves a step, so that each plane's 64 bytes are
// written by two stores back to back (streamed half-line stores cost more); 16-bit ones one, and
// ask for the source kSplitAhead bytes ahead. Returns the first pixel left for the general loop.
template <int E, bool nt>
s64 split_c3(const u8* const* pixels, u8* const* planes, s64 w) {
    static_assert(E == 1 || E == 2);
    const u8* const src = pixels[0];
    u8* const dp[3] = {planes[0], planes[1], planes[2]};
    // Plane c, piece j of a lane's 48 bytes: byte t of the plane's lane takes byte b of element
    // e = t / E of the plane, at pixel byte (3 e + c) E + b, when that lies in piece j, else zero.
    alignas(32) static constexpr auto kPick = [] {
        std::array<std::array<std::array<u8, 32>, 3>, 3> m{};
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                for (int t = 0; t < 32; ++t) {
                    const int e = (t % 16) / E, b = (t % 16) % E, at = (3 * e + c) * E + b;
                    m[j][c][t] = at / 16 == j ? u8(at % 16) : u8(0x80);
                }
        return m;
    }();
    __m256i pick[3][3];
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c) pick[j][c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPick[j][c].data()));
    constexpr s64 V = 32 / E;        // pixels of a plane register
    constexpr int H = E == 1 ? 2 : 1;  // halves a step
    s64 px = 0;
    for (; px + H * V <= w; px += H * V) {
        __m256i out[H][3];
        for (int h = 0; h < H; ++h) {
            const u8* s = src + (px + h * V) * 3 * E;
            if constexpr (E == 2) {
                fetch_ahead<kSplitAhead>(s);
                fetch_ahead<kSplitAhead>(s + 64);
            }
            const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
            const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
            const __m256i x2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 64));
            // a[j], lane q: piece 3q + j of the 96 bytes.
            const __m256i a[3] = {_mm256_permute2x128_si256(x0, x1, 0x30), _mm256_permute2x128_si256(x0, x2, 0x21),
                                  _mm256_permute2x128_si256(x1, x2, 0x30)};
            for (int c = 0; c < 3; ++c)
                out[h][c] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a[0], pick[0][c]), _mm256_shuffle_epi8(a[1], pick[1][c])),
                                            _mm256_shuffle_epi8(a[2], pick[2][c]));
        }
        for (int c = 0; c < 3; ++c)
            for (int h = 0; h < H; ++h) store_full(dp[c] + (px + h * V) * E, out[h][c], nt);
    }
    return px;
}

// The portable build's three-channel splits of 32-bit elements, 16 pixels a step, 8 a half: two
// blends per plane gather from the three 32-byte pieces of the 24 pixel elements the lanes that
// hold the plane's elements (plane c's element of pixel p lies at lane (3p + c) % 8 of piece
// (3p + c) / 8), and one permute puts them in order; each plane's 64 bytes are written by two
// stores back to back, and the source is asked for kSplitAhead bytes ahead (the general loop
// there, whose two-register permutes are long sequences, asks for it 1 KiB ahead). Returns the
// first pixel left for the general loop.
// Plane c of the three-channel 32-bit split takes lane l from piece j when 8j + l = c (mod 3):
// the lanes it takes from piece j.
constexpr int split3_lanes(int c, int j) {
    int m = 0;
    for (int l = 0; l < 8; ++l)
        if ((8 * j + l) % 3 == c) m |= 1 << l;
    return m;
}

inline s64 split_32_c3(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    // Element p of plane c lies at lane (3p + c) % 8.
    alignas(32) static constexpr auto kAt = [] {
        std::array<std::array<int, 8>, 3> m{};
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 8; ++p) m[c][p] = (3 * p + c) % 8;
        return m;
    }();
    const __m256i at[3] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(kAt[0].data())),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(kAt[1].data())),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(kAt[2].data()))};
    s64 px = 0;
    for (; px + 16 <= w; px += 16) {
        const u8* s = sp[0] + px * 12;
        for (int b = 0; b < 3 * 64; b += 64) fetch_ahead<kSplitAhead>(s + b);
        __m256i out[2][3];
        for (int h = 0; h < 2; ++h) {
            __m256i o[3];
            for (int j = 0; j < 3; ++j) o[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 96 * h + 32 * j));
            unroll<3>([&](auto c) {
                constexpr int m1 = split3_lanes(c, 1), m2 = split3_lanes(c, 2);
                out[h][c] = _mm256_permutevar8x32_epi32(_mm256_blend_epi32(_mm256_blend_epi32(o[0], o[1], m1), o[2], m2), at[c]);
            });
        }
        for (int c = 0; c < 3; ++c)
            for (int h = 0; h < 2; ++h) store_full(dp[c] + (px + 8 * h) * 4, out[h][c], nt);
    }
    return px;
}

// The portable build's four-channel splits of E-byte elements, 64 / E pixels a step, half of them
// a half step: each 16-byte lane loaded with one 16-byte group of the pixels (group j and group
// j + 4 of the half's eight in register j), the group's elements put in channel order inside the
// lane by a byte shuffle (8- and 16-bit elements: a 32-bit element per channel), a 4 x 4
// transpose of the 32-bit elements by unpacks inside the lanes, each plane's 64 bytes written by
// two stores back to back; 16- and 32-bit splits ask for the source kSplitAhead bytes ahead (the
// general loop there, whose two-register permutes are long sequences, asks for it 1 KiB ahead).
// Returns the first pixel left for the general loop.
template <int E>
s64 split_c4(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    // Byte t of a lane in channel order, dword c = (t % 16) / 4 for channel c: byte k = t % E of
    // the channel's element i = (t % 4) / E, which lies at byte (4 i + c) E + k of the group.
    alignas(32) static constexpr auto kOrder = [] {
        std::array<u8, 32> m{};
        for (int t = 0; t < 32; ++t) {
            const int b = t % 16, c = b / 4, i = (b % 4) / E, k = b % E;
            m[t] = u8((4 * i + c) * E + k);
        }
        return m;
    }();
    const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kOrder.data()));
    constexpr s64 V = 32 / E;  // pixels of a plane register
    s64 px = 0;
    for (; px + 2 * V <= w; px += 2 * V) {
        const u8* s = sp[0] + px * 4 * E;
        if constexpr (E > 1)
            for (int b = 0; b < 4 * 64; b += 64) fetch_ahead<kSplitAhead>(s + b);
        __m256i out[2][4];
        for (int h = 0; h < 2; ++h) {
            const u8* q = s + 128 * h;
            __m256i g[4];  // lane 0 group j, lane 1 group j + 4
            for (int j = 0; j < 4; ++j) {
                g[j] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q + 16 * j + 64), reinterpret_cast<const __m128i*>(q + 16 * j));
                if constexpr (E < 4) g[j] = _mm256_shuffle_epi8(g[j], order);
            }
            const __m256i t0 = _mm256_unpacklo_epi32(g[0], g[1]), t1 = _mm256_unpackhi_epi32(g[0], g[1]);
            const __m256i t2 = _mm256_unpacklo_epi32(g[2], g[3]), t3 = _mm256_unpackhi_epi32(g[2], g[3]);
            out[h][0] = _mm256_unpacklo_epi64(t0, t2);
            out[h][1] = _mm256_unpackhi_epi64(t0, t2);
            out[h][2] = _mm256_unpacklo_epi64(t1, t3);
            out[h][3] = _mm256_unpackhi_epi64(t1, t3);
        }
        for (int c = 0; c < 4; ++c)
            for (int h = 0; h < 2; ++h) store_full(dp[c] + (px + V * h) * E, out[h][c], nt);
    }
    return px;
}

// Whether no destination stream's bytes meet those of a source stream or of another destination
// stream, over the whole region (each stream: its pointer, the side's step, and the bytes of a row
// of its elements).
inline bool streams_apart(const LayoutDesc& L, int E, const void* const* src, s64 ss, void* const* dst, s64 ds, s64 w,
                          s64 h) {
    struct Range {
        std::uintptr_t lo, hi;
    };
    const auto range = [&](const void* p, s64 step, s64 len) {
        const s64 last = (h - 1) * step;
        const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(p);
        return Range{b + std::uintptr_t(last < 0 ? last : 0), b + std::uintptr_t(last > 0 ? last : 0) + std::uintptr_t(len)};
    };
    const auto meet = [](Range a, Range b) { return a.lo < b.hi && b.lo < a.hi; };
    for (int t = 0; t < L.nd; ++t) {
        const Range d = range(dst[t], ds, w * L.d[t].ch * E);
        for (int s = 0; s < L.ns; ++s)
            if (meet(d, range(src[s], ss, w * L.s[s].ch * E))) return false;
        for (int u = 0; u < t; ++u)
            if (meet(d, range(dst[u], ds, w * L.d[u].ch * E))) return false;
    }
    return true;
}

// Whether in some row y a destination stream's bytes meet those of a source stream or of another
// destination stream in row y (each stream's row y: its pointer plus y steps of its side). The
// offset of one stream's row y from another's moves by the difference of their steps from row to
// row; the rows are taken to meet when the offsets of rows 0 and h - 1 bound any offset at which
// they would. Rows that meet only other rows leave the bytes of every row independent of the
// order of that row's reads and writes (every row is done before the next).
inline bool rows_meet_within(const LayoutDesc& L, int E, const void* const* src, s64 ss, void* const* dst, s64 ds,
                             s64 w, s64 h) {
    // Row y of b lies at offset o + y (sb - sa) from row y of a; they meet where -lb < offset < la.
    const auto meet = [h](const void* a, s64 sa, s64 la, const void* b, s64 sb, s64 lb) {
        const s64 o = s64(reinterpret_cast<std::uintptr_t>(b) - reinterpret_cast<std::uintptr_t>(a));
        const s64 last = o + (h - 1) * (sb - sa);
        return std::min(o, last) < la && std::max(o, last) > -lb;
    };
    for (int t = 0; t < L.nd; ++t) {
        const s64 ld = w * L.d[t].ch * E;
        for (int s = 0; s < L.ns; ++s)
            if (meet(src[s], ss, w * L.s[s].ch * E, dst[t], ds, ld)) return true;
        for (int u = 0; u < t; ++u)
            if (meet(dst[u], ds, w * L.d[u].ch * E, dst[t], ds, ld)) return true;
    }
    return false;
}

// The portable build's four-plane joins of E-byte elements (E = 1, 2, 4), 64 / E pixels a step,
// 32 / E a half step: a 4 x 4 transpose by unpacks inside the 128-bit lanes (elements of planes 0
// and 1, and of 2 and 3, interleaved into pairs, the pairs into pixels: four pixels of each
// 16-byte lane a register), and lane permutes putting the pixels in order (the general loop's
// two-register permutes are long sequences there). Streamed, each plane is asked for kJoinAhead
// bytes ahead, 64 bytes of it a step. Returns the first pixel left for the general loop.
template <int E>
s64 join_c4(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    static_assert(E == 1 || E == 2 || E == 4);
    constexpr s64 V = 32 / E;  // pixels of a plane register
    s64 px = 0;
    for (; px + 2 * V <= w; px += 2 * V) {
        if (nt)
            for (int j = 0; j < 4; ++j) fetch_ahead<kJoinAhead>(sp[j] + px * E);
        for (int h = 0; h < 2; ++h) {
            const s64 at = px + V * h;
            __m256i v[4];
            for (int j = 0; j < 4; ++j) v[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp[j] + at * E));
            const __m256i ab0 = unpack_lo<E>(v[0], v[1]), ab1 = unpack_hi<E>(v[0], v[1]);
            const __m256i cd0 = unpack_lo<E>(v[2], v[3]), cd1 = unpack_hi<E>(v[2], v[3]);
            // p0 .. p3 hold in order, 4 / E pixels a lane, the pixels of the planes' low lanes in
            // their low lanes and those of the high lanes in their high lanes (8-bit: p0 pixels
            // 0-3 and 16-19 of the half; 32-bit: pixels 0 and 4).
            const __m256i p0 = unpack_lo<2 * E>(ab0, cd0), p1 = unpack_hi<2 * E>(ab0, cd0);
            const __m256i p2 = unpack_lo<2 * E>(ab1, cd1), p3 = unpack_hi<2 * E>(ab1, cd1);
            u8* d = dp[0] + at * 4 * E;
            store_full(d, _mm256_permute2x128_si256(p0, p1, 0x20), nt);
            store_full(d + 32, _mm256_permute2x128_si256(p2, p3, 0x20), nt);
            store_full(d + 64, _mm256_permute2x128_si256(p0, p1, 0x31), nt);
            store_full(d + 96, _mm256_permute2x128_si256(p2, p3, 0x31), nt);
        }
    }
    return px;
}

// The portable build's three-plane joins of 32-bit elements, 16 pixels a step: each plane's eight
// elements are permuted once so that every one lies at a lane it takes in one of the three
// 32-byte pieces of the 24 pixel elements (plane c's element of pixel p goes to lane (3p + c) % 8
// of piece (3p + c) / 8), and two blends per piece gather the planes (the general loop's
// two-register permutes are long sequences there). Streamed, each plane is asked for kJoinAhead
// bytes ahead, 64 bytes of it a step. Returns the first pixel left for the general loop.
inline s64 join_32_c3(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    // Plane c's lane l takes its element p with (3p + c) % 8 == l.
    alignas(32) static constexpr auto kFrom = [] {
        std::array<std::array<int, 8>, 3> m{};
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 8; ++p) m[c][(3 * p + c) % 8] = p;
        return m;
    }();
    const __m256i from[3] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(kFrom[0].data())),
                             _mm256_load_si256(reinterpret_cast<const __m256i*>(kFrom[1].data())),
                             _mm256_load_si256(reinterpret_cast<const __m256i*>(kFrom[2].data()))};
    s64 px = 0;
    for (; px + 16 <= w; px += 16) {
        if (nt)
            for (int c = 0; c < 3; ++c) fetch_ahead<kJoinAhead>(sp[c] + px * 4);
        for (int h = 0; h < 2; ++h) {
            const s64 at = px + 8 * h;
            __m256i v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp[c] + at * 4)), from[c]);
            // Piece j, lane l holds element 8j + l of the pixels: plane (8j + l) % 3. Plane 0 lies
            // at lanes 0 3 6 of piece 0, 1 4 7 of piece 1, 2 5 of piece 2; planes 1 and 2 one and
            // two lanes on.
            const __m256i o0 = _mm256_blend_epi32(_mm256_blend_epi32(v[0], v[1], 0x92), v[2], 0x24);
            const __m256i o1 = _mm256_blend_epi32(_mm256_blend_epi32(v[0], v[1], 0x24), v[2], 0x49);
            const __m256i o2 = _mm256_blend_epi32(_mm256_blend_epi32(v[0], v[1], 0x49), v[2], 0x92);
            u8* d = dp[0] + at * 12;
            store_full(d, o0, nt);
            store_full(d + 32, o1, nt);
            store_full(d + 64, o2, nt);
        }
    }
    return px;
}

// The portable build's kernel of a planar layout K of E-byte elements, and its step in pixels.
template <int E, int K>
inline constexpr s64 kPlanarStep = K == int(Relayout::C4P4) ? 64 / E
                                   : K == int(Relayout::C3P3) ? (E == 1 ? 64 : 16)
                                   : K == int(Relayout::P3C3) ? (E == 4 ? 16 : 64 / E)
                                   : K == int(Relayout::P4C4) ? 64 / E
                                                              : 0;
template <int E, int K>
inline s64 planar_steps(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    if constexpr (K == int(Relayout::C4P4)) return split_c4<E>(sp, dp, w, nt);
    else if constexpr (K == int(Relayout::C3P3) && E <= 2) return nt ? split_c3<E, true>(sp, dp, w) : split_c3<E, false>(sp, dp, w);
    else if constexpr (K == int(Relayout::C3P3)) return split_32_c3(sp, dp, w, nt);
    else if constexpr (K == int(Relayout::P3C3) && E <= 2) return nt ? join_c3<E, true>(sp, dp, w) : join_c3<E, false>(sp, dp, w);
    else if constexpr (K == int(Relayout::P3C3)) return join_32_c3(sp, dp, w, nt);
    else if constexpr (K == int(Relayout::P4C4)) return join_c4<E>(sp, dp, w, nt);
    else return 0;
}

// Copies bytes [off, off + bytes) of a kernel step's output buffer to q, by loads that each lie
// within one of the kernel's 32-byte stores there (a load that spans two cannot take its bytes
// from the stores in flight, and waits until every older store, streamed ones too, has left);
// the 64-byte lines that lie wholly within the copy are streamed, as the row's steps stream
// theirs (ordinary stores there wait for the line to come in first).
inline void from_buffer(u8* q, const u8* b, s64 off, s64 bytes) {
    const s64 end = off + bytes;
    const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(q), hi = lo + std::uintptr_t(bytes);
    for (; off < end && off % 8; ++off) *q++ = b[off];
    for (; off + 8 <= end && off % 32; off += 8, q += 8) std::memcpy(q, b + off, 8);
    for (; off + 32 <= end; off += 32, q += 32) {
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(b + off));
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(q), line = at & ~std::uintptr_t(63);
        if (at % 32 == 0 && line >= lo && line + 64 <= hi) _mm256_stream_si256(reinterpret_cast<__m256i*>(q), v);
        else _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), v);
    }
    for (; off + 8 <= end; off += 8, q += 8) std::memcpy(q, b + off, 8);
    for (; off < end; ++off) *q++ = b[off];
}

// The portable build's streamed planar rows: the n pixels (fewer than a kernel step) from pixel x
// of a row of rw pixels at rs and rd, the head before the written side's 64-byte boundary or the
// pixels after the row's last whole step, go through one kernel step whose output is a buffer on
// the stack (the masked steps of the general loop that they replace took about a fifth of the
// time of a 1920x1080 8-bit join with rows not back to back). A row of at least one step reads
// the step's pixels in place, from x or from the row's last step; a shorter one reads them from
// a buffer they are copied into. Only for regions whose streams are apart: every source byte is
// read before any is written. Copied into a buffer and out of one by their bytes, with ordinary
// stores, the ends of the rows took a third of the time of a 1920x1080 16-bit three-plane join
// whose every other row starts off the line (1.5 times the time of the form here).
template <int E, int K>
void step_via_buffer(const u8* const* rs, u8* const* rd, s64 x, s64 n, s64 rw) {
    constexpr const LayoutDesc& L = kLayouts[K];
    constexpr s64 S = kPlanarStep<E, K>;
    constexpr int kMaxCh = 4;
    alignas(64) u8 out[4][S * kMaxCh * E];
    const u8* bs[4];
    u8* bd[4];
    for (int t = 0; t < L.nd; ++t) bd[t] = out[t];
    if (rw >= S) {
        const s64 a = std::min(x, rw - S);  // the step's first pixel
        for (int s = 0; s < L.ns; ++s) bs[s] = rs[s] + a * L.s[s].ch * E;
        planar_steps<E, K>(bs, bd, S, false);
        for (int t = 0; t < L.nd; ++t) from_buffer(rd[t] + x * L.d[t].ch * E, out[t], (x - a) * L.d[t].ch * E, n * L.d[t].ch * E);
        return;
    }
    alignas(64) u8 in[4][S * kMaxCh * E] = {};
    for (int s = 0; s < L.ns; ++s) {
        std::memcpy(in[s], rs[s] + x * L.s[s].ch * E, size_t(n * L.s[s].ch * E));
        bs[s] = in[s];
    }
    planar_steps<E, K>(bs, bd, S, false);
    for (int t = 0; t < L.nd; ++t) std::memcpy(rd[t] + x * L.d[t].ch * E, out[t], size_t(n * L.d[t].ch * E));
}

// The index vector of a plan's destination vector o over its pair of sources (0 or 1).
template <int E>
inline __attribute__((always_inline)) __m512i plan_index(const Plan& P, int o, int pair) {
    if constexpr (E == 4) return _mm512_load_si512(P.idx32[o][pair]);
    else return _mm512_load_si512(P.idx16[o][pair]);
}

// The pixels of `unit` bytes from offset a within a 64-byte line to the first pixel that starts on
// a line boundary: the least h with (a + h unit) % 64 == 0, or 64 when no pixel does. With g the
// largest power of two dividing unit (at most 64), there is one when g divides a, and then h is
// (64 - a) / g times the inverse of the odd unit / g, modulo 64 / g (the inverse by two Newton
// steps from unit / g itself, which is its own inverse modulo 8). Counted pixel by pixel, the
// heads of the short rows of a 320x240 8-bit join took a fifth of its time.
constexpr int pixels_to_line(unsigned a, int unit) {
    const unsigned low = unsigned(unit & -unit), g = low >= 64 ? 64 : low;
    if (a % g) return 64;
    const unsigned m = 64 / g, u = unsigned(unit) / g;
    unsigned x = u;
    x *= 2 - u * x;
    x *= 2 - u * x;
    return int(((64 - a) / g % m) * x % m);
}

// The portable build's splits and joins with ordinary stores of rows of at least one kernel step
// whose written streams meet neither the read ones nor each other take no masked steps: the head
// up to the written side's 64-byte boundary (as in run) is covered by whole steps from the row's
// start, and the row's end by one whole step that ends there; the pixels those steps take twice
// are written twice with the same values. Streamed ones keep run's masked ends: ordinary stores
// into the lines that the streamed stores write took twice the time at 1920x1080. Returns false,
// having done nothing, when the region does not qualify.
template <int E, int K>
__attribute__((noinline)) bool whole_step_rows(const void* const* src, s64 ss, void* const* dst, s64 ds, s64 w, s64 h) {
    constexpr const LayoutDesc& L = kLayouts[K];
    constexpr s64 S = kPlanarStep<E, K>;
    constexpr int align = 64;
    constexpr int unit = K == int(Relayout::C3P3) || K == int(Relayout::C4P4) ? E : L.d[0].ch * E;  // bytes per pixel written
    if (w < S || !streams_apart(L, E, src, ss, dst, ds, w, h)) return false;
    const u8* row_s[4];
    u8* row_d[4];
    const u8* sp[4];
    u8* dp[4];
    const auto at = [&](s64 px) {
        for (int s = 0; s < L.ns; ++s) sp[s] = row_s[s] + px * L.s[s].ch * E;
        for (int t = 0; t < L.nd; ++t) dp[t] = row_d[t] + px * L.d[t].ch * E;
    };
    for (s64 y = 0; y < h; ++y) {
        for (int s = 0; s < L.ns; ++s) row_s[s] = row_at(static_cast<const u8*>(src[s]), ss, y);
        for (int t = 0; t < L.nd; ++t) row_d[t] = row_at(static_cast<u8*>(dst[t]), ds, y);
        const unsigned a = unsigned(reinterpret_cast<std::uintptr_t>(row_d[0]) & (align - 1));
        s64 head = pixels_to_line(a, unit);
        if (head == align) head = 0;  // no pixel of the row starts on the boundary
        if (head > 0) {
            const s64 cover = (head + S - 1) / S * S;
            at(0);
            if (cover <= w) planar_steps<E, K>(sp, dp, cover, false);
            else head = 0;
        }
        at(head);
        const s64 px = head + planar_steps<E, K>(sp, dp, w - head, false);
        if (px < w) {
            at(w - S);
            planar_steps<E, K>(sp, dp, S, false);
        }
    }
    return true;
}

// The steps of a row that both builds take before the general loop (the portable build's planar
// kernels aside, above): the 8-bit four-channel splits and joins and three-plane joins, 64 pixels
// a step, each step's loads before its stores. Returns the first pixel left for the general loop.
template <int E, int K>
inline s64 shared_steps(const u8* const* sp, u8* const* dp, s64 w, bool nt) {
    if constexpr (E == 1 && (K == int(Relayout::C4P4) || K == int(Relayout::P4C4))) return run_8u_c4<K>(sp, dp, w, nt);
    else if constexpr (E == 1 && K == int(Relayout::P3C3)) return join_8u_c3(sp, dp, w, nt);
    else return 0;
}

// Each kind's walk starts on a 64-byte line: its inner loops' speed at 1920x1080 moved by a tenth
// with where the library placed them.
template <int E, int K>
__attribute__((aligned(64))) void run(const void* const* src, s64 ss, void* const* dst, s64 ds, s64 w, s64 h, bool nt) {
    if constexpr (kEmulated && kPlanarStep<E, K> > 0)
        if (!nt && whole_step_rows<E, K>(src, ss, dst, ds, w, h)) return;
    using Ln = Lanes<E>;
    using Sh = Shape<K>;
    constexpr const LayoutDesc& L = kLayouts[K];
    constexpr int V = Ln::V, NS = Sh::nsv(), ND = Sh::ndv();
    constexpr u64 all = (u64(1) << V) - 1;
    constexpr const Plan& P = kPlan<E, K>;
    __m512i ia[ND], ib[ND];
    constexpr const u64* kb = P.kb;
    constexpr const u64* own = P.own;
    constexpr const bool* use_b = P.use_b;
    for (int o = 0; o < ND; ++o) {
        ia[o] = plan_index<E>(P, o, 0);
        ib[o] = plan_index<E>(P, o, 1);
    }
    // The whole groups' fewer permutes (kChain, kTwoLevel): the AVX-512 build's, whose permutes
    // are single instructions.
    constexpr const TwoLevel& W = kTwoLevel<E, K>;
    constexpr bool is_planar = K == int(Relayout::C3P3) || K == int(Relayout::C4P4) || K == int(Relayout::P3C3) ||
                               K == int(Relayout::P4C4);
    constexpr bool two = !kEmulated && W.ok;
    constexpr bool chained = !kEmulated && !two && NS == 3 && is_planar;  // (the channel layouts keep their form)
    // (Empty where unused, so that the portable build's loop is as it was.)
    struct None {};
    std::conditional_t<chained, std::array<__m512i, ND>, None> ic;
    std::conditional_t<two, std::array<__m512i, 4>, None> l1, l2;
    if constexpr (chained)
        for (int o = 0; o < ND; ++o)
            ic[o] = E == 4 ? _mm512_load_si512(kChain<E, K>.c32[o]) : _mm512_load_si512(kChain<E, K>.c16[o]);
    if constexpr (two)
        for (int m = 0; m < 4; ++m) {
            l1[m] = E == 4 || W.wide1 ? _mm512_load_si512(W.l1_32[m]) : _mm512_load_si512(W.l1_16[m]);
            l2[m] = E == 4 || W.wide2 ? _mm512_load_si512(W.l2_32[m]) : _mm512_load_si512(W.l2_16[m]);
        }
    // A partial group: pixels [px, end) of a row, with masks that stop every load and store at
    // the end (the row's end, or the end of a row's head).
    const u8* sp[4];
    u8* dp[4];
    auto partial = [&](s64 px, s64 end) {
        __m512i sv[4];
        unroll<NS>([&](auto j) {
            constexpr int s = Sh::sv_stream(j), q = Sh::sv_index(j);
            const s64 e = px * L.s[s].ch + q * V;
            const s64 len = (end - 1) * L.s[s].ch + L.s[s].tail;
            sv[j] = Ln::load(sp[s] + e * E, lanes_below(len - e, V));
        });
        unroll<ND>([&](auto o) {
            constexpr int t = Sh::dv_stream(o), q = Sh::dv_index(o);
            __m512i v = Ln::perm2(sv[0], ia[o], sv[NS > 1 ? 1 : 0]);
            if constexpr (use_b[o]) v = Ln::blend(kb[o], v, Ln::perm2(sv[NS > 2 ? 2 : 0], ib[o], sv[NS > 3 ? 3 : 0]));
            const s64 e = px * L.d[t].ch + q * V;
            const s64 len = (end - 1) * L.d[t].ch + L.d[t].tail;
            Ln::store(dp[t] + e * E, own[o] & lanes_below(len - e, V), v);
        });
    };
    // Planar layouts first bring the side they write to a 64-byte boundary, so that no whole store
    // straddles two cache lines (the 32-byte stores of 8-bit pixels that the general loop writes
    // after the three-plane join's steps stay on 32-byte boundaries).
    constexpr bool planar = K == int(Relayout::C3P3) || K == int(Relayout::C4P4) || K == int(Relayout::P3C3) ||
                            K == int(Relayout::P4C4);
    constexpr bool to_planes = K == int(Relayout::C3P3) || K == int(Relayout::C4P4);
    constexpr int unit = to_planes ? E : L.d[0].ch * E;  // bytes per pixel on the written side
    // 8-bit splits into three planes take two groups a step, so that each plane gets whole 64-byte
    // stores (a group of 32 pixels gives each plane 32 bytes).
    constexpr bool pairs = E == 1 && K == int(Relayout::C3P3);
    constexpr int align = 64;
    // The portable build's streamed planar kernels take a row's head and end in stack buffers. Its
    // planar kernels read and write a row in another order than the AVX-512 build's steps: they
    // run only where no row's streams meet (kernels); elsewhere both builds take shared_steps and
    // the general loop.
    bool buffered = false, kernels = false;
    if constexpr (kEmulated && kPlanarStep<E, K> > 0) {
        buffered = nt && streams_apart(L, E, src, ss, dst, ds, w, h);
        kernels = buffered || !rows_meet_within(L, E, src, ss, dst, ds, w, h);
    }
#ifndef ZOT_EMULATED_AVX512
    // The AVX-512 build's streamed 16-bit four-plane splits whose streams are apart: rows of their
    // own (split_16u_c4_rows).
    if constexpr (E == 2 && K == int(Relayout::C4P4)) {
        if (nt && streams_apart(L, E, src, ss, dst, ds, w, h)) {
            split_16u_c4_rows(static_cast<const u8*>(src[0]), ss, dst, ds, w, h, nt);
            return;
        }
    }
#endif
    for (s64 y = 0; y < h; ++y) {
        for (int s = 0; s < L.ns; ++s) sp[s] = row_at(static_cast<const u8*>(src[s]), ss, y);
        for (int t = 0; t < L.nd; ++t) dp[t] = row_at(static_cast<u8*>(dst[t]), ds, y);
        s64 rw = w;
        if constexpr (planar) {
            const unsigned a = unsigned(reinterpret_cast<std::uintptr_t>(dp[0]) & (align - 1));
            int head = 0;
            while (head < align && (a + unsigned(head * unit)) % align) ++head;
            if (head < align && head > 0 && head + 2 * V < rw) {
                if constexpr (kEmulated && kPlanarStep<E, K> > 0) {
                    if (buffered && head < kPlanarStep<E, K>) step_via_buffer<E, K>(sp, dp, 0, head, rw);
                    else
                        for (s64 px = 0; px < head; px += V) partial(px, head);
                } else {
                    for (s64 px = 0; px < head; px += V) partial(px, head);
                }
                for (int s = 0; s < L.ns; ++s) sp[s] += s64(head) * L.s[s].ch * E;
                for (int t = 0; t < L.nd; ++t) dp[t] += s64(head) * L.d[t].ch * E;
                rw -= head;
            }
        }
        // Whole groups: every load and store full. How the loads are issued was measured on
        // 1920x1080 images, where splits and joins are bound by memory: splits of 8-bit elements
        // load the next group before this one is stored (so that no load waits behind a store
        // whose address only looks alike), three-plane ones two groups at a time (each plane's
        // 32-byte halves of a line written as one store: streamed half-line stores took 1.2-1.5
        // times as long); splits of 16- and 32-bit elements load in order, and in the portable
        // build ask for the source 1 KiB ahead, which the hardware's prefetch does not reach in
        // time with three or four store streams open (the AVX-512 build's groups, with fewer
        // permutes, keep more loads in flight and take the same time or less without); joins, with three or four source streams, load in
        // order; with ordinary stores they prefetch nothing (each prefetch costs them more than it
        // brings), streamed they ask for each plane 1 KiB ahead (2-8 % less time at 1920x1080;
        // the 8-bit joins do so in their own steps above, 64 bytes of each plane a step).
        constexpr bool load_ahead = !planar || (to_planes && E == 1);
        constexpr bool prefetch = to_planes && E > 1 && kEmulated;
        constexpr bool join_fetch = planar && !to_planes && E > 1;
        // A row whose last pixel is whole on every stream ends with a whole group when its width
        // allows; one that ends on a channel pointer's element leaves its last group to the masks
        // (the elements after that one are not the row's).
        constexpr s64 end_slack = Sh::whole_tails() ? -1 : 0;
        s64 px = 0;
        if constexpr (kEmulated && kPlanarStep<E, K> > 0) {
            if (!kernels) {
                px = shared_steps<E, K>(sp, dp, rw, nt);
            } else if (px = planar_steps<E, K>(sp, dp, rw, nt); buffered && px < rw && rw - px < kPlanarStep<E, K>) {
                step_via_buffer<E, K>(sp, dp, px, rw - px, rw);
                continue;
            }
        } else {
            px = shared_steps<E, K>(sp, dp, rw, nt);
        }
        if (px + V + end_slack < rw) {
            __m512i sv[4];
            auto load = [&](s64 at) {
                unroll<NS>([&](auto j) {
                    constexpr int s = Sh::sv_stream(j), q = Sh::sv_index(j);
                    const u8* p = sp[s] + (at * L.s[s].ch + q * V) * E;
                    // The AVX-512 build reads each source vector of 16- and 32-bit elements once,
                    // by a load the compiler cannot fold: folded into the permutes, every vector
                    // was read once for each destination vector (three times for three planes),
                    // and the splits of 1920x1080 took 1.1 times as long.
                    if constexpr (!kEmulated && planar && E > 1) {
                        __m512i r;
                        asm("vmovdqu64 %1, %0" : "=v"(r) : "m"(*reinterpret_cast<const __m512i*>(p)));
                        sv[j] = r;
                    } else {
                        sv[j] = Ln::load_full(p);
                    }
                });
            };
            // Destination vector o of the group in sv. The portable build reads the indices from
            // the plan where it uses them, so that each is a constant whose decoding into its AVX2
            // steps folds at compile time (taken from the registers set up above, they were read
            // back from the stack and decoded again for every group).
            auto mix = [&](auto o) {
                const auto index = [&](int pair) {
                    if constexpr (kEmulated) return plan_index<E>(P, o, pair);
                    else return pair ? ib[o] : ia[o];
                };
                __m512i v = Ln::perm2(sv[0], index(0), sv[NS > 1 ? 1 : 0]);
                if constexpr (use_b[o] && chained) v = Ln::perm2(v, ic[o], sv[2]);
                else if constexpr (use_b[o]) v = Ln::blend(kb[o], v, Ln::perm2(sv[NS > 2 ? 2 : 0], index(1), sv[NS > 3 ? 3 : 0]));
                return v;
            };
            // Every destination vector of the group in sv.
            auto mix_all = [&](auto& out) __attribute__((always_inline)) {
                if constexpr (!two) {
                    unroll<ND>([&](auto o) { out[o] = mix(o); });
                } else {
                    const auto perm = [](__m512i a, __m512i i, __m512i b, bool wide) __attribute__((always_inline)) {
                        return wide ? _mm512_permutex2var_epi32(a, i, b) : Ln::perm2(a, i, b);
                    };
                    __m512i t[4];
                    for (int m = 0; m < 4; ++m) t[m] = perm(sv[m < 2 ? 0 : 2], l1[m], sv[m < 2 ? 1 : 3], W.wide1);
                    for (int o = 0; o < 4; ++o) out[o] = perm(t[o / 2], l2[o], t[2 + o / 2], W.wide2);
                }
            };
            if constexpr (pairs) {
                for (; px + 2 * V + end_slack < rw; px += 2 * V) {
                    __m512i lo[ND], hi[ND];
                    load(px);
                    mix_all(lo);
                    load(px + V);
                    mix_all(hi);
                    unroll<ND>([&](auto o) { Ln::store_two(dp[Sh::dv_stream(o)] + px, lo[o], hi[o], nt); });
                }
            }
            if constexpr (load_ahead)
                if (px + V + end_slack < rw) load(px);
            if constexpr (!load_ahead) {
                // One group at px, loaded in order, its stores streamed without testing their
                // addresses (stream_all) or as store_full decides.
                const auto group = [&](s64 px, auto streamed) __attribute__((always_inline)) {
                    constexpr bool stream_all = decltype(streamed)::value;
                    if constexpr (prefetch)
                        for (int b = 0; b < NS * 64; b += 64) fetch_ahead(sp[0] + px * L.s[0].ch * E + b);
                    if constexpr (join_fetch)
                        if (nt)
                            for (int s = 0; s < L.ns; ++s) fetch_ahead(sp[s] + px * E);
                    load(px);
                    __m512i out[ND];
                    mix_all(out);
                    unroll<ND>([&](auto o) {
                        constexpr int t = Sh::dv_stream(o), q = Sh::dv_index(o);
                        u8* a = dp[t] + (px * L.d[t].ch + q * V) * E;
                        if constexpr (own[o] != all) Ln::store(a, own[o], out[o]);
                        else if constexpr (stream_all) stream_full(a, out[o]);
                        else Ln::store_full(a, out[o], nt);
                    });
                };
                // The AVX-512 build's streamed 16- and 32-bit planar groups test once for the row
                // whether every destination vector lies on a 64-byte boundary, and then stream each
                // store without testing its address (tested at each store, the 32-bit splits of
                // 1920x1080 took 1.1 times as long).
                bool aligned = false;
                if constexpr (!kEmulated && planar && E > 1) {
                    aligned = nt;
                    unroll<ND>([&](auto o) {
                        constexpr int t = Sh::dv_stream(o), q = Sh::dv_index(o);
                        aligned = aligned && reinterpret_cast<std::uintptr_t>(dp[t] + (px * L.d[t].ch + q * V) * E) % 64 == 0;
                    });
                }
                if (aligned)
                    for (; px + V + end_slack < rw; px += V) group(px, std::true_type{});
                else
                    for (; px + V + end_slack < rw; px += V) group(px, std::false_type{});
            } else {
                // The layouts that load a group ahead keep the plain loop: through the lambda, the
                // vectors loaded ahead lived on the stack (four 32-bit channels to three took 1.2
                // times as long at 1920x1080).
                for (; px + V + end_slack < rw; px += V) {
                    __m512i out[ND];
                    if constexpr (two) mix_all(out);
                    else unroll<ND>([&](auto o) { out[o] = mix(o); });
                    if (px + 2 * V + end_slack < rw) load(px + V);
                    unroll<ND>([&](auto o) {
                        constexpr int t = Sh::dv_stream(o), q = Sh::dv_index(o);
                        u8* a = dp[t] + (px * L.d[t].ch + q * V) * E;
                        if constexpr (own[o] == all) Ln::store_full(a, out[o], nt);
                        else Ln::store(a, own[o], out[o]);
                    });
                }
            }
        }
        // The pixels left after the whole groups, with row-end masks.
        if (px < rw) partial(px, rw);
    }
}

template <int E>
void dispatch(Relayout kind, const void* const* src, s64 ss, void* const* dst, s64 ds, s64 w, s64 h, bool nt) {
    switch (kind) {
        case Relayout::C3C1: return run<E, 0>(src, ss, dst, ds, w, h, nt);
        case Relayout::C4C1: return run<E, 1>(src, ss, dst, ds, w, h, nt);
        case Relayout::C1C3: return run<E, 2>(src, ss, dst, ds, w, h, nt);
        case Relayout::C1C4: return run<E, 3>(src, ss, dst, ds, w, h, nt);
        case Relayout::C3AC4: return run<E, 4>(src, ss, dst, ds, w, h, nt);
        case Relayout::AC4C3: return run<E, 5>(src, ss, dst, ds, w, h, nt);
        case Relayout::C3P3: return run<E, 6>(src, ss, dst, ds, w, h, nt);
        case Relayout::C4P4: return run<E, 7>(src, ss, dst, ds, w, h, nt);
        case Relayout::P3C3: return run<E, 8>(src, ss, dst, ds, w, h, nt);
        case Relayout::P4C4: return run<E, 9>(src, ss, dst, ds, w, h, nt);
    }
}

}  // namespace

void relayout(Relayout kind, int elem, const void* const* src, s64 srcStep, void* const* dst,
              s64 dstStep, s64 width, s64 height, bool nt) {
    const LayoutDesc& L = kLayouts[int(kind)];
    // A region whose rows lie back to back on every stream is one row.
    bool tight = height > 1;
    for (int s = 0; s < L.ns; ++s) tight = tight && srcStep == width * L.s[s].ch * elem;
    for (int t = 0; t < L.nd; ++t) tight = tight && dstStep == width * L.d[t].ch * elem;
    if (tight) {
        width *= height;
        height = 1;
    }
    switch (elem) {
        case 1: dispatch<1>(kind, src, srcStep, dst, dstStep, width, height, nt); break;
        case 2: dispatch<2>(kind, src, srcStep, dst, dstStep, width, height, nt); break;
        default: dispatch<4>(kind, src, srcStep, dst, dstStep, width, height, nt); break;
    }
}

}  // namespace zot::copy
