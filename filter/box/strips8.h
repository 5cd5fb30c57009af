// The 8u one-channel 3x3 and 5x5 box means over column strips (the whole call in one pass, borders
// formed in registers), included only by the two units that instantiate them.
#pragma once

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "filter/box/box_kernels.h"

namespace zot::box {

#ifdef ZOT_EMULATED_AVX512
// The portable build has no sums of absolute differences of byte quadruplets nor a rounding
// high multiply of 512 bits (both are element loops there): the strips' horizontal sums come from
// pairwise byte sums of 256-bit rows, the even columns' apart from the odd ones', and the 3-high
// means from the 256-bit multiply, each 256-bit half apart (the same 16-bit sums and means, column
// by column).
namespace emu8 {
// Two 256-bit registers: the 16-bit sums of the 5-high walk, whose ring of rows held as 512-bit
// values went through memory at every step.
struct Y2 {
    __m256i h[2];
};
inline __attribute__((always_inline)) void put(__m512i& v, const __m256i* h) { v = zot_emu::join<__m512i>(h[0], h[1]); }
inline __attribute__((always_inline)) void put(Y2& v, const __m256i* h) { v = Y2{{h[0], h[1]}}; }
// The strips' sums from pairwise byte sums (vpmaddubsw, a multiply rather than a shuffle) of
// three 32-byte rows for each half of the strip: m's half (columns from 32h - 2), the source at
// column 32h and p's half (from 32h + 2). Word j of a is column 32h + 2j, of b column 32h + 2j + 1
// (weights (1, 1) take a pair; a word's first byte is its low byte, its second the high one):
//   5 wide: a = pair(m, 2j - 2) + pair(2j) + first(p, 2j + 2), b = second(m, 2j - 1) + pair(2j) + pair(p, 2j + 2);
//   3 wide: a = second(m, 2j - 1) + pair(2j), b = pair(2j) + first(p, 2j + 2).
// The means go back to column order by a shift and an or (they fit in a byte). a and b are
// 512-bit values or pairs of 256-bit registers.
template <int N, class Out>
inline __attribute__((always_inline)) void pair_sums(__m512i m, const u8* q, __m512i p, Out& a, Out& b) {
    // The single bytes by a mask (first) and a shift (second): off the multiplier, which the
    // pairs and the means keep busy.
    const __m256i one = _mm256_set1_epi8(1), low = _mm256_set1_epi16(0x00FF);
    __m256i e[2], f[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i mh = zot_emu::half<__m256i>(m, h), ph = zot_emu::half<__m256i>(p, h);
        const __m256i c = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * h)), one);
        const __m256i firstp = _mm256_and_si256(ph, low), secondm = _mm256_srli_epi16(mh, 8);
        if constexpr (N == 5) {
            // The pairs of m and p split into their bytes: t, the sum of the four columns 2j - 1
            // to 2j + 2 shared by a and b, takes the first of m for a and the second of p for b.
            const __m256i t = _mm256_add_epi16(_mm256_add_epi16(secondm, c), firstp);
            e[h] = _mm256_add_epi16(t, _mm256_and_si256(mh, low));
            f[h] = _mm256_add_epi16(t, _mm256_srli_epi16(ph, 8));
        } else {
            e[h] = _mm256_add_epi16(secondm, c);
            f[h] = _mm256_add_epi16(c, firstp);
        }
    }
    put(a, e);
    put(b, f);
}
}  // namespace emu8
#endif

#ifndef ZOT_EMULATED_AVX512
// One output row of a strip of the 5x5 walk from the bytes m at x0 - 2 and p at x0 + 2 of its
// entering row: the leaving row's sums ra, rb are taken from the running sums va, vb, the entering
// row's sums (four bytes from x - 2 by vdbpsadbw and the byte at x + 2) take their registers and
// join the running sums, and the means (the high products by mul, shifted by kShift5 where Sh)
// come back in column order; m and p are spent. Stated as instructions so that the ring stays in
// its registers: from the same steps in intrinsics the compiler kept two of the ring registers of
// a walk of two strips on the stack and copied ring registers every row (measured at 256x256, as
// times the walks of one strip: two strips a walk 1.1 in intrinsics, 0.93 so). The shift is an
// immediate: its count in a register, one of the 32 that the ring, the running sums and the
// constants of such a walk fill, put a register of the ring on the stack.
template <bool Sh>
inline __attribute__((always_inline)) __m512i step5(__m512i m, __m512i p, __m512i& ra, __m512i& rb,
                                                    __m512i& va, __m512i& vb, __m512i mul,
                                                    __m512i zero) {
    __asm__("vpsubw %[ra], %[va], %[va]\n\t"
            "vpsubw %[rb], %[vb], %[vb]\n\t"
            "vdbpsadbw $0x94, %[m], %[z], %[ra]\n\t"
            "vdbpsadbw $0xE9, %[p], %[z], %[rb]\n\t"
            "vpunpcklbw %[z], %[p], %[m]\n\t"
            "vpunpckhbw %[z], %[p], %[p]\n\t"
            "vpaddw %[m], %[ra], %[ra]\n\t"
            "vpaddw %[p], %[rb], %[rb]\n\t"
            "vpaddw %[ra], %[va], %[va]\n\t"
            "vpaddw %[rb], %[vb], %[vb]\n\t"
            "vpmulhuw %[mul], %[va], %[m]\n\t"
            "vpmulhuw %[mul], %[vb], %[p]\n\t"
            : [ra] "+v"(ra), [rb] "+v"(rb), [va] "+v"(va), [vb] "+v"(vb), [m] "+v"(m), [p] "+v"(p)
            : [z] "v"(zero), [mul] "v"(mul));
    if constexpr (Sh) {
        m = _mm512_srli_epi16(m, kShift5);
        p = _mm512_srli_epi16(p, kShift5);
    }
    return _mm512_packus_epi16(m, p);
}
#endif

// --- 8u masks of 3x3 and 5x5: column strips, borders formed in registers -------------------------
//
// Out of place, one channel, round-to-nearest, regions at least 64 + MW pixels wide and more than
// MH rows high: the whole call, borders included, in one pass. The rows are cut into bands of
// kBand rows and each band into strips of 64 output columns (the last strip ends at the region's
// right edge and may overlap the one before it: both write the same bytes). A strip is walked
// down its band (two strips side by side in one walk, four in the 3-high walks of regions up to
// kFour wide: their sums are independent, and one row pointer, prefetch address and loop serve
// them all; a strip 64 columns left of the next takes its p from its m and the next strip's m):
//   - horizontal sums first, per input row, in 16-bit lanes, from the 64 bytes m at x0 - 2 and
//     the 64 bytes p at x0 + 2. Within each 16-byte lane L of the strip, vector a holds the
//     columns 16 L + 0..7 and vector b the columns 16 L + 8..15 (the order of the unpacking
//     instructions). vdbpsadbw against zero gives the sums of four bytes from any of the first
//     twelve bytes of a lane: a = the four from column x - 2 (m's lane bytes 0..7), b = the four
//     from x - 2 (p's lane bytes 4..11); then
//       3 wide: a -= unpacklo(m) (column x - 2), b -= unpackhi(m);
//       5 wide: a += unpacklo(p) (column x + 2), b += unpackhi(p);
//   - vertical sums: 5 high, running sums of the horizontal sums, the window rows' horizontal
//     sums kept in a ring of registers (the loop is unrolled by MH, so the ring does not move;
//     the leaving row is subtracted before the entering row is summed into its registers),
//     the division's bias carried in the running sums from the start; 3 high, two output rows
//     at a time from the sum of their two shared rows (three additions for two rows), four rows
//     a pass so that the sums carried to the next pass stay in their registers;
//   - the means, 5 high by div16, 3 high by vpmulhrsw with round_mul's multiplier (no bias), and
//     one unsigned pack of a and b, which puts the 64 results back in column order: one store.
// Rows above and below the region come from the border rule as row pointers (a constant row is
// the value written across the work buffer); the two columns left of the first strip and right
// of the last come from masked loads (m of the first strip, p of the last) whose missing bytes
// are the value (constant) or are taken by an in-lane shuffle from the bytes of the same load
// that were read (mirror, replicate). Each row prefetches the source line that the walk reaches
// kAhead rows later (the line right of the strip, which the strip before has not read; the strip
// at a formed left edge also the line of its own columns and the one its load at column -2 reaches
// into, as no strip of the band has read them before it), and, 5 high, the destination line it
// stores kAhead rows later (a prefetch for reading: one for writing measured no different): a walk
// stores a line of a new row each row, and without it each of those stores waits for its line to
// be read (measured at 1920x1080, as times a memcpy of the
// source: 3x3 1.5 -> 1.05, 5x5 2.3-4.1 -> 1.4-1.8; the left edge strip's two lines, 256x256 5x5:
// 3.5 -> 3.3). The 3-high walks were slower with the destination's lines than without them (as
// times a memcpy, 3x3: 1920x1080 1.48 -> 1.39, 1280x720 1.74 -> 1.64, 640x480 2.50 -> 2.22,
// 1024x128 2.25 -> 2.12, 256x256 2.40 both ways).
template <int MW, int MH>
struct Strips8 {
    static_assert(MW == 3 || MW == 5, "two loads four bytes apart cover masks 3 and 5 wide");
    static constexpr int AY = (MH - 1) / 2, RY = MH - 1 - AY;
    static constexpr int kInner = 0, kLeft = 1, kRight = 2;  // strip kinds
    // Rows of a band: each strip's walk of a band starts with MH - 1 extra rows, and the lines a
    // walk reads and writes (three a row) stay in the first-level cache for the next strip. Rows
    // 1920 bytes apart fall into half of the cache's sets; over bands of 128 rows the 5-high walk's
    // source and destination lines overflowed the sets they share whenever the destination lay
    // 64 bytes off a multiple of 128 from the source (measured at 1920x1080, as times a memcpy:
    // 2.5 against 1.4 for the other placements; bands of 64 rows: 1.4 and 1.05; the same time at
    // 256x256).
    static constexpr int kBand = 64;
    static constexpr int kAhead = 8;
    static constexpr int kFour = 1024;
#ifdef ZOT_EMULATED_AVX512
    // One: two strips' sums in pairs of 256-bit registers overflowed the sixteen registers.
    static constexpr int kPer = 1;
#else
    // Strips walked together (5 high: at 256x256, 0.93 of the time of one strip a walk; the same
    // at 1920x1080).
    static constexpr int kPer = 2;
#endif

    // What a strip's walk keeps in registers.
    struct Consts {
        __m512i bias, mul, cvec;
        __m512i rmul;            // round_mul's multiplier (3 high)
        __m128i shr;             // the division's shift
        __m512i fillL, fillR;    // shuffle indices of the bytes left of column 0, right of W - 1
        __mmask64 maskL, maskR;  // bytes of the loads at -2 and W - 62 read from memory
        __mmask64 fixL, fixR;    // bytes of those loads taken by the shuffle
#ifdef ZOT_EMULATED_AVX512
        // The portable build's edges where no column beyond the region is in memory: the two
        // bytes left of column 0 (right of W - 1) shuffled from the 32 bytes at column 0 (at
        // W - 32) by edgeL (edgeR) and or-ed with cL (cR), the constant's bytes.
        bool ownL, ownR;
        __m256i edgeL, edgeR, cL, cR;
#endif
    };

    const u8* src;
    s64 ss;
    u8* dst;
    s64 ds;
    int W, H, kind;
    int rlo, rhi;   // rows readable in memory: [rlo, rhi)
    int clo, chi;   // columns readable in memory: [clo, chi)
    const u8* crow; // the constant row, column 0
    bool shifted;
    Consts k;

    Strips8(const u8* s, s64 ss_, u8* d, s64 ds_, int W_, int H_, unsigned border, u8 value,
            Div16 dv, s32 rmul, u8* buf)
        : src(s), ss(ss_), dst(d), ds(ds_), W(W_), H(H_),
          kind(filt::border_kind(BorderType(border))) {
        const bool all = filt::all_in_memory(BorderType(border));
        constexpr int AX = (MW - 1) / 2;
        rlo = (all || (border & BorderTopInMemory)) ? -AY : 0;
        rhi = (all || (border & BorderBottomInMemory)) ? H + RY : H;
        clo = (all || (border & BorderLeftInMemory)) ? -AX : 0;
        chi = (all || (border & BorderRightInMemory)) ? W + AX : W;
        crow = buf + 2;
        if (kind == BorderConstant && (rlo == 0 || rhi == H)) std::memset(buf, value, size_t(W) + 4);
        shifted = dv.shift != 0;
        k.bias = _mm512_set1_epi16(short(dv.bias));
        k.mul = _mm512_set1_epi16(short(dv.mul));
        k.cvec = _mm512_set1_epi8(char(value));
        k.shr = _mm_cvtsi32_si128(dv.shift);
        k.rmul = _mm512_set1_epi16(short(rmul));
        const bool mirror = kind == BorderReflect, constant = kind == BorderConstant;
        // Left strip (x0 = 0): byte i < 2 of the load at -2 is column i - 2, which mirrors to
        // 2 - i (byte 4 - i) and replicates 0 (byte 2); bytes of columns from clo on are read.
        alignas(64) u8 idx[64] = {};
        for (int i = 0; i < 2; ++i) idx[i] = u8(mirror ? 4 - i : 2);
        k.fillL = _mm512_load_si512(idx);
        k.maskL = ~__mmask64(0) << (2 + clo);
        k.fixL = constant ? 0 : ~k.maskL & 3;
        // Right strip (x0 = W - 64): byte i >= 62 of the load at x0 + 2 is column 63 + c of the
        // strip (c = i - 61, byte i), which mirrors to 63 - c (byte 122 - i) and replicates 63
        // (byte 61), all in the top 16 bytes; bytes of columns before chi are read.
        std::memset(idx, 0, sizeof idx);
        for (int i = 62; i < 64; ++i) idx[i] = u8((mirror ? 122 - i : 61) - 48);
        k.fillR = _mm512_load_si512(idx);
        k.maskR = ~__mmask64(0) >> (2 - (chi - W));
        k.fixR = constant ? 0 : ~k.maskR & (__mmask64(3) << 62);
#ifdef ZOT_EMULATED_AVX512
        k.ownL = clo == 0;
        k.ownR = chi == W;
        alignas(32) u8 e[4][32];
        std::memset(e, 0, sizeof e);
        std::memset(e[0], 0x80, 32);
        std::memset(e[1], 0x80, 32);
        for (int i = 0; i < 2; ++i) {
            // Column i - 2 mirrors to 2 - i and replicates 0; column W + i mirrors to W - 2 - i and
            // replicates W - 1 (byte 31 of the 32 at W - 32).
            if (!constant) e[0][i] = u8(mirror ? 2 - i : 0);
            if (!constant) e[1][30 + i] = u8((mirror ? 30 - i : 31) - 16);
            if (constant) e[2][i] = e[3][30 + i] = value;
        }
        k.edgeL = _mm256_load_si256(reinterpret_cast<const __m256i*>(e[0]));
        k.edgeR = _mm256_load_si256(reinterpret_cast<const __m256i*>(e[1]));
        k.cL = _mm256_load_si256(reinterpret_cast<const __m256i*>(e[2]));
        k.cR = _mm256_load_si256(reinterpret_cast<const __m256i*>(e[3]));
#endif
    }

    // Input row r (region rows; -AY <= r < H + RY) by the border rule outside memory.
    const u8* row(int r) const {
        if (r < rlo || r >= rhi) {
            if (kind == BorderConstant) return crow;
            r = kind == BorderReplicate ? (r < 0 ? 0 : H - 1) : (r < 0 ? -r : 2 * (H - 1) - r);
        }
        return row_at(src, ss, r);
    }

    // The output rows of one band in the strips of kinds Side... at xs[0], xs[1], ... walked
    // together (their work is independent, one row pointer serves them all): rows[i] is input
    // row i of the band (column 0), outs[j] strip j's first output, n the band's rows, ss the
    // source step. Sh: whether the 5-high means shift (by kShift5; the portable build by
    // kc.shr). Adj: strips 64 columns apart, each but the last taking the bytes right of its
    // columns from its own and the next strip's loads.
    template <bool Sh, bool Adj, int... Side>
    static void walk(const Consts& kc, const u8* const* rows, const s64* xs, u8* const* outs,
                     s64 ds, int n, s64 ss) {
        constexpr int S = sizeof...(Side);
        constexpr int kSide[S] = {Side...};
        // Copies in registers: the stores through u8* could otherwise change them.
        const __m512i mul = kc.mul, cvec = kc.cvec, zero = _mm512_setzero_si512();
#ifdef ZOT_EMULATED_AVX512
        const __m128i shr = kc.shr;
#endif
        const __m512i fillL = kc.fillL, fillR = kc.fillR;
        const __mmask64 maskL = kc.maskL, maskR = kc.maskR, fixL = kc.fixL, fixR = kc.fixR;
        s64 x[S];
        u8* out[S];
        unroll<S>([&](auto I) __attribute__((always_inline)) {
            // Adjacent strips: the second strip's columns and outputs 64 on from the first's
            // (offsets in the instructions rather than registers of their own).
            x[I] = Adj ? xs[0] + 64 * I : xs[I];
            out[I] = Adj ? outs[0] + 64 * I : outs[I];
        });
#ifndef ZOT_EMULATED_AVX512
        // The sums of one strip's row from its bytes m at x0 - 2 and p at x0 + 2: quadruplets of
        // the lane's dwords (0, 1 | 1, 2) and (1, 2 | 2, 3).
        auto sums = [&](__m512i m, __m512i p, __m512i& a, __m512i& b) __attribute__((always_inline)) {
            a = _mm512_dbsad_epu8(zero, m, 0x94);
            b = _mm512_dbsad_epu8(zero, p, 0xE9);
            if constexpr (MW == 3) {
                a = _mm512_sub_epi16(a, _mm512_unpacklo_epi8(m, zero));
                b = _mm512_sub_epi16(b, _mm512_unpackhi_epi8(m, zero));
            } else {
                a = _mm512_add_epi16(a, _mm512_unpacklo_epi8(p, zero));
                b = _mm512_add_epi16(b, _mm512_unpackhi_epi8(p, zero));
            }
        };
#endif
        // The bytes m at x0 - 2 and p at x0 + 2 of input row r in strip I; the edge strips' bytes
        // beyond the region by masked loads and the border's in-lane shuffle.
        auto loads = [&](auto I, const u8* q, __m512i& m, __m512i& p) __attribute__((always_inline)) {
            constexpr int side = kSide[decltype(I)::value];
            if constexpr (side == kLeft) {
                m = _mm512_mask_loadu_epi8(cvec, maskL, q - 2);
                m = _mm512_mask_shuffle_epi8(m, fixL, m, fillL);
            } else {
                m = _mm512_loadu_si512(q - 2);
            }
            if constexpr (side == kRight) {
                p = _mm512_mask_loadu_epi8(cvec, maskR, q + 2);
                p = _mm512_mask_shuffle_epi8(p, fixR, p, fillR);
            } else {
                p = _mm512_loadu_si512(q + 2);
            }
        };
        // Horizontal sums of one input row r in strip I (q its column 0): a columns 16 L + 0..7,
        // b columns 16 L + 8..15 of each 16-byte lane L.
        auto hsum = [&](auto I, const u8* r, auto& a, auto& b) __attribute__((always_inline)) {
            const u8* q = r + x[I];
            __m512i m, p;
#ifdef ZOT_EMULATED_AVX512
            constexpr int side = kSide[decltype(I)::value];
            // The edge strips' loads from the columns of the region and in-lane steps (the
            // emulated masked loads and shuffles went through memory).
            if constexpr (side == kLeft) {
                if (kc.ownL) {
                    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
                    __m256i m0 = _mm256_alignr_epi8(l, _mm256_permute2x128_si256(l, l, 0x08), 14);  // columns -2 ... 29
                    m0 = _mm256_or_si256(_mm256_or_si256(m0, _mm256_shuffle_epi8(l, kc.edgeL)), kc.cL);
                    m = zot_emu::join<__m512i>(m0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 30)));
                    p = _mm512_loadu_si512(q + 2);
                    (void)zero;
                    emu8::pair_sums<MW>(m, q, p, a, b);
                    return;
                }
            }
            if constexpr (side == kRight) {
                if (kc.ownR) {
                    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
                    __m256i p1 = _mm256_alignr_epi8(_mm256_permute2x128_si256(r, r, 0x81), r, 2);  // columns 34 ... 65
                    p1 = _mm256_or_si256(_mm256_or_si256(p1, _mm256_shuffle_epi8(r, kc.edgeR)), kc.cR);
                    m = _mm512_loadu_si512(q - 2);
                    p = zot_emu::join<__m512i>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 2)), p1);
                    (void)zero;
                    emu8::pair_sums<MW>(m, q, p, a, b);
                    return;
                }
            }
#endif
            loads(I, q, m, p);
#ifdef ZOT_EMULATED_AVX512
            // a: the even columns, b: the odd ones.
            (void)zero;
            emu8::pair_sums<MW>(m, q, p, a, b);
#else
            sums(m, p, a, b);
#endif
        };
#ifndef ZOT_EMULATED_AVX512
        // Every strip's bytes m and p of input row r. Two adjacent strips: the first strip's bytes
        // from column x0 + 2 (its p) are bytes 4 .. 63 of its m and the first four of the second
        // strip's m (at x0 + 62), so one load fewer a row.
        auto row_loads = [&](const u8* r, __m512i* m, __m512i* p) __attribute__((always_inline)) {
            if constexpr (Adj) {
                static_assert(S >= 2 && kSide[0] != kRight && kSide[S - 1] != kLeft, "adjacent strips");
                const u8* q = r + x[0];  // strip i at q + 64 i
                if constexpr (kSide[0] == kLeft) {
                    m[0] = _mm512_mask_loadu_epi8(cvec, maskL, q - 2);
                    m[0] = _mm512_mask_shuffle_epi8(m[0], fixL, m[0], fillL);
                } else {
                    m[0] = _mm512_loadu_si512(q - 2);
                }
                unroll<S - 1>([&](auto I) __attribute__((always_inline)) {
                    static_assert(I + 1 == S - 1 || kSide[I + 1] == kInner, "inner strips between");
                    m[I + 1] = _mm512_loadu_si512(q + 64 * (I + 1) - 2);
                });
                if constexpr (kSide[S - 1] == kRight) {
                    p[S - 1] = _mm512_mask_loadu_epi8(cvec, maskR, q + 64 * (S - 1) + 2);
                    p[S - 1] = _mm512_mask_shuffle_epi8(p[S - 1], fixR, p[S - 1], fillR);
                } else {
                    p[S - 1] = _mm512_loadu_si512(q + 64 * (S - 1) + 2);
                }
                unroll<S - 1>([&](auto I) __attribute__((always_inline)) {
                    p[I] = _mm512_alignr_epi32(m[I + 1], m[I], 1);
                });
            } else {
                unroll<S>([&](auto I) __attribute__((always_inline)) { loads(I, r + x[I], m[I], p[I]); });
            }
        };
        // Every strip's sums of input row r.
        auto hsum_all = [&](const u8* r, auto& a, auto& b) __attribute__((always_inline)) {
            __m512i m[S], p[S];
            row_loads(r, m, p);
            unroll<S>([&](auto I) __attribute__((always_inline)) { sums(m[I], p[I], a[I], b[I]); });
        };
#endif
        // A prefetch never faults, wherever it points; the address is formed as an integer.
        auto ahead = [&](const u8* r, int y) __attribute__((always_inline)) {
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(r) +
                                                           x[I] + 64 + kAhead * ss),
                             _MM_HINT_T0);
                if constexpr (kSide[decltype(I)::value] == kLeft) {
                    // The left edge strip's own columns and the bytes left of them.
                    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(r) +
                                                               x[I] - 2 + kAhead * ss),
                                 _MM_HINT_T0);
                    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(r) +
                                                               x[I] + kAhead * ss),
                                 _MM_HINT_T0);
                }
                if constexpr (MH == 5)
                    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(out[I]) +
                                                               (y + kAhead) * ds),
                                 _MM_HINT_T0);
            });
        };
#ifndef ZOT_EMULATED_AVX512
        using V = __m512i[S];
#endif
        if constexpr (MH == 3) {
            const __m512i rmul = kc.rmul;
#ifdef ZOT_EMULATED_AVX512
            // The sums as pairs of 256-bit registers (emu8::Y2), each step on both halves.
            using R = emu8::Y2;
            using V3 = R[S];
            auto add = [](R x, const R& v) __attribute__((always_inline)) {
                for (int h = 0; h < 2; ++h) x.h[h] = _mm256_add_epi16(x.h[h], v.h[h]);
                return x;
            };
            const __m256i rmul2 = zot_emu::half<__m256i>(rmul, 0);
            // The means are at most 255: the high byte of every 16-bit mean is zero.
            auto put = [&](auto I, int y, const R& sa, const R& sb) __attribute__((always_inline)) {
                u8* o = row_at(out[I], ds, y);
                for (int h = 0; h < 2; ++h)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32 * h),
                                        _mm256_or_si256(_mm256_mulhrs_epi16(sa.h[h], rmul2),
                                                        _mm256_slli_epi16(_mm256_mulhrs_epi16(sb.h[h], rmul2), 8)));
            };
#else
            using R = __m512i;
            using V3 = V;
            auto add = [](R x, R v) __attribute__((always_inline)) { return _mm512_add_epi16(x, v); };
            // The means are at most 255: the pack is exact.
            auto put = [&](auto I, int y, __m512i sa, __m512i sb) __attribute__((always_inline)) {
                _mm512_storeu_si512(row_at(out[I], ds, y),
                                    _mm512_packus_epi16(_mm512_mulhrs_epi16(sa, rmul),
                                                        _mm512_mulhrs_epi16(sb, rmul)));
            };
#endif
            // Before the rows y .. y + 3: h0, h1 the horizontal sums of input rows y, y + 1.
            // Four rows a pass, so that the sums of the next pass land in the registers of h0
            // and h1 without moves.
            V3 h0a, h0b, h1a, h1b;
#ifdef ZOT_EMULATED_AVX512
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                hsum(I, rows[0], h0a[I], h0b[I]);
                hsum(I, rows[1], h1a[I], h1b[I]);
            });
#else
            hsum_all(rows[0], h0a, h0b);
            hsum_all(rows[1], h1a, h1b);
#endif
            // Rows y, y + 1 from input rows y .. y + 3: h2 the sums of y + 2, h3 those of y + 3.
            // Row y is stored before input row y + 3 is read.
            auto pair = [&](int y, const V3& g0a, const V3& g0b, const V3& g1a, const V3& g1b, V3& h2a,
                            V3& h2b, V3& h3a, V3& h3b) __attribute__((always_inline)) {
                const u8* r2 = rows[y + 2];
                const u8* r3 = rows[y + 3];
                V3 qa, qb;
                ahead(r2, y);
#ifdef ZOT_EMULATED_AVX512
                unroll<S>([&](auto I) __attribute__((always_inline)) {
                    hsum(I, r2, h2a[I], h2b[I]);
#else
                // Both strips' sums first: the second strip's load serves the first.
                hsum_all(r2, h2a, h2b);
                unroll<S>([&](auto I) __attribute__((always_inline)) {
#endif
                    qa[I] = add(g1a[I], h2a[I]);
                    qb[I] = add(g1b[I], h2b[I]);
                    put(I, y, add(qa[I], g0a[I]), add(qb[I], g0b[I]));
                });
                ahead(r3, y + 1);
#ifdef ZOT_EMULATED_AVX512
                unroll<S>([&](auto I) __attribute__((always_inline)) {
                    hsum(I, r3, h3a[I], h3b[I]);
#else
                hsum_all(r3, h3a, h3b);
                unroll<S>([&](auto I) __attribute__((always_inline)) {
#endif
                    put(I, y + 1, add(qa[I], h3a[I]), add(qb[I], h3b[I]));
                });
            };
            int y = 0;
            for (; y + 4 <= n; y += 4) {
                V3 h2a, h2b, h3a, h3b;
                pair(y, h0a, h0b, h1a, h1b, h2a, h2b, h3a, h3b);
                pair(y + 2, h2a, h2b, h3a, h3b, h0a, h0b, h1a, h1b);
            }
            if (y + 2 <= n) {
                V3 h2a, h2b, h3a, h3b;
                pair(y, h0a, h0b, h1a, h1b, h2a, h2b, h3a, h3b);
                unroll<S>([&](auto I) __attribute__((always_inline)) {
                    h0a[I] = h2a[I];
                    h0b[I] = h2b[I];
                    h1a[I] = h3a[I];
                    h1b[I] = h3b[I];
                });
                y += 2;
            }
#ifdef ZOT_EMULATED_AVX512
            if (y < n)
                unroll<S>([&](auto I) __attribute__((always_inline)) {
                    R h2a, h2b;
                    hsum(I, rows[y + 2], h2a, h2b);
                    put(I, y, add(add(h0a[I], h1a[I]), h2a),
                        add(add(h0b[I], h1b[I]), h2b));
                });
#else
            if (y < n) {
                V3 h2a, h2b;
                hsum_all(rows[y + 2], h2a, h2b);
                unroll<S>([&](auto I) __attribute__((always_inline)) {
                    put(I, y, add(add(h0a[I], h1a[I]), h2a[I]), add(add(h0b[I], h1b[I]), h2b[I]));
                });
            }
#endif
            return;
        }
#ifdef ZOT_EMULATED_AVX512
        // The portable build's ring and running sums as pairs of 256-bit registers (emu8::Y2),
        // each step on both halves; the steps are those of the form below.
        using R = emu8::Y2;
        auto add = [](R x, const R& v) __attribute__((always_inline)) {
            for (int h = 0; h < 2; ++h) x.h[h] = _mm256_add_epi16(x.h[h], v.h[h]);
            return x;
        };
        auto sub = [](R x, const R& v) __attribute__((always_inline)) {
            for (int h = 0; h < 2; ++h) x.h[h] = _mm256_sub_epi16(x.h[h], v.h[h]);
            return x;
        };
        const __m256i mul2 = zot_emu::half<__m256i>(mul, 0);
        auto mulhi = [&](R v) __attribute__((always_inline)) {
            for (int h = 0; h < 2; ++h) v.h[h] = _mm256_mulhi_epu16(v.h[h], mul2);
            return v;
        };
        auto srl = [&](R v) __attribute__((always_inline)) {
            for (int h = 0; h < 2; ++h) v.h[h] = _mm256_srl_epi16(v.h[h], shr);
            return v;
        };
        const R bias{{zot_emu::half<__m256i>(kc.bias, 0), zot_emu::half<__m256i>(kc.bias, 1)}};
        const R none{{_mm256_setzero_si256(), _mm256_setzero_si256()}};
        // The means are at most 255: the high byte of every 16-bit mean is zero.
        auto store = [&](u8* o, const R& a, const R& b) __attribute__((always_inline)) {
            for (int h = 0; h < 2; ++h)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32 * h), _mm256_or_si256(a.h[h], _mm256_slli_epi16(b.h[h], 8)));
        };
        using VR = R[S];
        // The ring does not fit the sixteen 256-bit registers: it is kept in memory, each row's
        // sums stored once and read once (as registers, the compiler kept two copies of each).
        // The pointer is opaque to the compiler, which would otherwise take the slots for
        // registers again.
        alignas(32) __m256i ring[MH * S * 4];
        __m256i* rg = ring;
        asm("" : "+r"(rg));
        auto at = [&](int s, int i, int k) __attribute__((always_inline)) { return rg + (s * S + i) * 4 + k; };
        auto ld = [&](int s, int i) __attribute__((always_inline)) {
            return R{{_mm256_load_si256(at(s, i, 0)), _mm256_load_si256(at(s, i, 1))}};
        };
        auto st = [&](int s, int i, const R& v) __attribute__((always_inline)) {
            _mm256_store_si256(at(s, i, 0), v.h[0]);
            _mm256_store_si256(at(s, i, 1), v.h[1]);
        };
        auto ldb = [&](int s, int i) __attribute__((always_inline)) {
            return R{{_mm256_load_si256(at(s, i, 2)), _mm256_load_si256(at(s, i, 3))}};
        };
        auto stb = [&](int s, int i, const R& v) __attribute__((always_inline)) {
            _mm256_store_si256(at(s, i, 2), v.h[0]);
            _mm256_store_si256(at(s, i, 3), v.h[1]);
        };
        VR va, vb;
        unroll<S>([&](auto I) __attribute__((always_inline)) {
            va[I] = vb[I] = bias;
            st(MH - 1, I, none);
            stb(MH - 1, I, none);
        });
        unroll<MH - 1>([&](auto J) __attribute__((always_inline)) {
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                R na, nb;
                hsum(I, rows[J], na, nb);
                st(J, I, na);
                stb(J, I, nb);
                va[I] = add(va[I], na);
                vb[I] = add(vb[I], nb);
            });
        });
        // Output row y takes input row y + MH - 1 into ring slot s: the leaving row is taken
        // from the running sums first, and the entering row's sums replace it in its slot
        // (the 16-bit sums wrap back to the same values).
        auto emit = [&](int y, auto s) __attribute__((always_inline)) {
            const u8* r = rows[y + MH - 1];
            ahead(r, y);
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                va[I] = sub(va[I], ld(s, I));
                vb[I] = sub(vb[I], ldb(s, I));
                R na, nb;
                hsum(I, r, na, nb);
                st(s, I, na);
                stb(s, I, nb);
                va[I] = add(va[I], na);
                vb[I] = add(vb[I], nb);
                R ma = mulhi(va[I]), mb = mulhi(vb[I]);
                if (Sh) {
                    ma = srl(ma);
                    mb = srl(mb);
                }
                store(row_at(out[I], ds, y), ma, mb);
            });
        };
        int y = 0;
        for (; y + MH <= n; y += MH)
            unroll<MH>([&](auto J) __attribute__((always_inline)) {
                emit(y + J, std::integral_constant<int, (decltype(J)::value + MH - 1) % MH>{});
            });
        unroll<MH - 1>([&](auto J) __attribute__((always_inline)) {
            if (y + J < n)
                emit(y + J, std::integral_constant<int, (decltype(J)::value + MH - 1) % MH>{});
        });
#else
        V ra[MH], rb[MH];
        V va, vb;
        unroll<S>([&](auto I) __attribute__((always_inline)) {
            va[I] = vb[I] = kc.bias;
            ra[MH - 1][I] = rb[MH - 1][I] = _mm512_setzero_si512();
        });
        unroll<MH - 1>([&](auto J) __attribute__((always_inline)) {
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                hsum(I, rows[J], ra[J][I], rb[J][I]);
                va[I] = _mm512_add_epi16(va[I], ra[J][I]);
                vb[I] = _mm512_add_epi16(vb[I], rb[J][I]);
            });
        });
        // Output row y takes input row y + MH - 1 (r) into ring slot s: the leaving row is taken
        // from the running sums first, so that the entering row's sums replace it in its
        // registers (the 16-bit sums wrap back to the same values). out[I] is strip I's output
        // row y: one address that moves a row each row, opaque to the compiler, and the strips'
        // fixed offsets from it. Given the rows as row_at(out[I], ds, y), the compiler kept an
        // address for each row of a pass and each strip, and spilled them and the pass count
        // (five rows of two adjacent strips, one of them at the right edge: 249 instructions,
        // 236 so).
        s64 od[S];
        unroll<S>([&](auto I) __attribute__((always_inline)) { od[I] = out[I] - out[0]; });
        auto emit = [&](const u8* r, auto s) __attribute__((always_inline)) {
            ahead(r, 0);
            __m512i m[S], p[S];
            row_loads(r, m, p);
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                // Values in and out (given the arrays' elements, the compiler kept the arrays in
                // memory).
                __m512i a = ra[s][I], b = rb[s][I], sa = va[I], sb = vb[I];
                const __m512i o = step5<Sh>(m[I], p[I], a, b, sa, sb, mul, zero);
                ra[s][I] = a;
                rb[s][I] = b;
                va[I] = sa;
                vb[I] = sb;
                _mm512_storeu_si512(out[I], o);
            });
            // Through a local: an operand captured by reference kept the ring on the stack.
            std::uintptr_t next = reinterpret_cast<std::uintptr_t>(out[0]) + ds;
            asm("" : "+r"(next));
            unroll<S>([&](auto I) __attribute__((always_inline)) {
                out[I] = reinterpret_cast<u8*>(next + od[I]);
            });
        };
        // MH rows a pass while they fill one (until strip 0's address reaches the row after
        // them), then the rows left.
        const u8* const* rp = rows + (MH - 1);
        const std::uintptr_t full =
            reinterpret_cast<std::uintptr_t>(out[0]) + std::uintptr_t(s64(n - n % MH) * ds);
        for (; reinterpret_cast<std::uintptr_t>(out[0]) != full; rp += MH)
            unroll<MH>([&](auto J) __attribute__((always_inline)) {
                emit(rp[J], std::integral_constant<int, (decltype(J)::value + MH - 1) % MH>{});
            });
        const int left = n % MH;
        unroll<MH - 1>([&](auto J) __attribute__((always_inline)) {
            if (J < left)
                emit(rp[J], std::integral_constant<int, (decltype(J)::value + MH - 1) % MH>{});
        });
#endif
    }

    // rows[i] = row(r0 + i) for i < m: the rows in memory, ss bytes apart, eight a store.
    void fill(const u8** rows, int r0, int m) const {
        const int ilo = std::clamp(rlo - r0, 0, m), ihi = std::clamp(rhi - r0, ilo, m);
        for (int i = 0; i < ilo; ++i) rows[i] = row(r0 + i);
        if (ilo < ihi) {
            const auto first = reinterpret_cast<std::uintptr_t>(row_at(src, ss, r0 + ilo));
            const __m512i step8 = _mm512_set1_epi64(8 * ss);
            __m512i p = _mm512_add_epi64(
                _mm512_set1_epi64(static_cast<long long>(first)),
                _mm512_mullo_epi64(_mm512_set1_epi64(ss), _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7)));
            for (int i = ilo; i < ihi; i += 8) {
                const int left = ihi - i;
                const __mmask8 live = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
                _mm512_mask_storeu_epi64(rows + i, live, p);
                p = _mm512_add_epi64(p, step8);
            }
        }
        for (int i = ihi; i < m; ++i) rows[i] = row(r0 + i);
    }

    template <bool Sh>
    void bands() const {
        const u8* rows[kBand + MH - 1];
        // The strips: the first at 0, then one every 64 columns while interior (reading columns
        // x0 - 2 .. x0 + 65 from memory: columns from 64 on are never left of clo <= 0), the
        // last at W - 64; one at W - 66 covers the columns between them that no interior strip
        // reached. `inner` strips at 64, ..., 64 mid.
        auto inner = [&](s64 x0) { return x0 - 2 >= clo && x0 + 66 <= chi; };
        const s64 mid = std::max<s64>(0, std::min<s64>(W / 64 - 1, (s64(chi) - 66) / 64));
        const s64 after = 64 * (mid + 1);  // the first column no strip at 0 .. 64 mid reaches
        const s64 count = 1 + mid + (after < W ? 1 + (after < W - 64) : 0);
        auto strip = [&](s64 i, s64& x, int& kd) {
            if (i == 0) {
                x = 0;
                kd = inner(0) ? kInner : kLeft;
            } else if (i <= mid || i + 1 < count) {
                x = i <= mid ? 64 * i : W - 66;
                kd = kInner;
            } else {
                x = W - 64;
                kd = inner(W - 64) ? kInner : kRight;
            }
        };
        for (int y0 = 0; y0 < H; y0 += kBand) {
            const int n = std::min(H - y0, kBand);
            fill(rows, y0 - AY, n + MH - 1);
            u8* out = row_at(dst, ds, y0);
            // Two strips a walk (the last alone when their count is odd); the portable build, one.
            for (s64 i = 0; i < count; i += kPer) {
                // Four strips of the 3-high walks of the AVX-512 build, else two.
#ifdef ZOT_EMULATED_AVX512
                constexpr int kGroup = 2;
#else
                constexpr int kGroup = MH == 3 ? 4 : 2;
#endif
                s64 xs[kGroup];
                int kd[kGroup];
                u8* outs[kGroup];
                strip(i, xs[0], kd[0]);
                outs[0] = out + xs[0];
#ifndef ZOT_EMULATED_AVX512
                // 3 high: four adjacent strips a walk where they are (inner but for the first and
                // the last) in regions up to kFour wide, else two. Four strips share each row's
                // pointer, prefetch offsets and loop, and three of their loads right of a strip
                // (measured as times a memcpy of the source, 3x3: 256x256 2.9 -> 2.5, 1024x128
                // 4.0 -> 3.1; wider regions walked four strips at a time were slower, 1920x1080
                // 1.45 -> 1.6).
                if constexpr (MH == 3) {
                  if (W <= kFour && i + 4 <= count) {
                    bool four = true;
                    for (int j = 1; j < 4; ++j) {
                        strip(i + j, xs[j], kd[j]);
                        four = four && xs[j] == xs[0] + 64 * j && (j == 3 || kd[j] == kInner);
                    }
                    if (four && kd[3] != kLeft) {
                        if (kd[0] == kLeft && kd[3] == kRight)
                            walk<Sh, true, kLeft, kInner, kInner, kRight>(k, rows, xs, outs, ds, n, ss);
                        else if (kd[0] == kLeft)
                            walk<Sh, true, kLeft, kInner, kInner, kInner>(k, rows, xs, outs, ds, n, ss);
                        else if (kd[3] == kRight)
                            walk<Sh, true, kInner, kInner, kInner, kRight>(k, rows, xs, outs, ds, n, ss);
                        else
                            walk<Sh, true, kInner, kInner, kInner, kInner>(k, rows, xs, outs, ds, n, ss);
                        i += 4 - kPer;
                        continue;
                    }
                  }
                }
#endif
                if (kPer == 1 || i + 1 == count) {
                    if (kd[0] == kInner) walk<Sh, false, kInner>(k, rows, xs, outs, ds, n, ss);
                    else if (kd[0] == kLeft) walk<Sh, false, kLeft>(k, rows, xs, outs, ds, n, ss);
                    else walk<Sh, false, kRight>(k, rows, xs, outs, ds, n, ss);
                    continue;
                }
                strip(i + 1, xs[1], kd[1]);
                outs[1] = out + xs[1];
                // Strips 64 columns apart share a load (the last strip, at W - 64 or W - 66,
                // may lie closer to the one before).
                auto pair = [&](auto A) __attribute__((always_inline)) {
                    constexpr bool Adj = decltype(A)::value;
                    if (kd[0] == kLeft && kd[1] == kRight)
                        walk<Sh, Adj, kLeft, kRight>(k, rows, xs, outs, ds, n, ss);
                    else if (kd[0] == kLeft)
                        walk<Sh, Adj, kLeft, kInner>(k, rows, xs, outs, ds, n, ss);
                    else if (kd[1] == kRight)
                        walk<Sh, Adj, kInner, kRight>(k, rows, xs, outs, ds, n, ss);
                    else
                        walk<Sh, Adj, kInner, kInner>(k, rows, xs, outs, ds, n, ss);
                };
                if (xs[1] == xs[0] + 64) pair(std::true_type{});
                else pair(std::false_type{});
            }
        }
    }
    void run() const {
        // The division's shift serves the 5-high means only: 3 high has one form (compiled once).
        if constexpr (MH == 5) {
            if (shifted) return bands<true>();
        }
        bands<false>();
    }
};

}  // namespace zot::box
