// Dot products of two images: per channel, the sum over the region of the products of the two
// images' elements, as a double.
//
// 8u, 16u and 16s: the region is cut into blocks of at most K pixels (K the largest count of
// products of the type's largest magnitude whose sum fits the type's block accumulator: 33025 for
// 8u, 2147549185 for 16u, 8590458904 for 16s), bands of R = min(h, max(1, K / w)) full rows, each
// band cut from the left into blocks of min(w, max(1, K / R)) pixels. Each block's sum is formed
// exactly (the lanes are summed in 128 bits, so no block overflows, also a 16s block of more than
// 2^33 products of -32768 by -32768), converted to double once in the caller's rounding mode, and
// the block sums are added in block order. 8u images of one and three channels whose sums cannot
// pass 2^53 take larger blocks (see dot_block_pixels), which gives the same bits.
//
// 32f, 32s and 32u: the products go by fused multiply-add into double lanes chosen by the column
// (each channel its own lanes), rows from the top, each row from the left; the lanes are combined in
// a fixed order at the end (see FloatDotOp).
//
// AC4: the three colour channels, pixel after pixel in row order, one fused multiply-add per
// product onto the channel's running double. Integer images whose sums cannot pass 2^53 take the
// exact block path instead, which gives the same bits (every partial sum is an exact integer).
#pragma once

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "image/engine/entry_frames.h"
#include "image/stats/reduce.h"
#include "simd/first_operand.h"
#include "zotip/types.h"

namespace zot::stats {

// The block limit K of an integer type.
template <class T>
constexpr s64 kDotBlock = std::is_same_v<T, u8> ? 33025 : std::is_same_v<T, u16> ? 2147549185ll : 8590458904ll;
// The largest magnitude of one product.
template <class T>
constexpr s64 kDotProduct = std::is_same_v<T, u8> ? 65025 : std::is_same_v<T, u16> ? 4294836225ll : 1073741824ll;

// The bytes of the two images from which the 8u walks ask for their lines ahead (see
// IntDotOp::fetch): about the second-level cache of one core.
constexpr s64 kDotFetchBytes = s64(1) << 20;
// The same for the 16-bit walk of one channel (see Int16DotOp::fetch), a quarter more: two square
// images with the requests against without, 512 x 512 1.08 of the time, 560 x 560 1.00, 600 x 600
// 0.94, 1920 x 1080 0.80.
constexpr s64 kDot16FetchBytes = 5 * kDotFetchBytes / 4;
// How far ahead of the one-channel walk the lines are asked for: sixteen registers.
constexpr s64 kDotFetchAhead = 1024;

// An exact 128-bit integer converted to double with one rounding in the current mode.
inline double exact_to_double(__int128 v) {
    if (v >= INT64_MIN && v <= INT64_MAX) return double(s64(v));
    // Keep 62 bits (floor) and fold the dropped bits into the lowest kept one: the kept value then
    // lies strictly between the same two rounding points as v, whatever the mode.
    const unsigned __int128 mag = v < 0 ? -(unsigned __int128)v : (unsigned __int128)v;
    int s = 0;
    while ((mag >> s) >= ((unsigned __int128)1 << 62)) ++s;
    const __int128 low = v & ((((__int128)1) << s) - 1);
    const s64 t = s64(v >> s) | (low != 0 ? 1 : 0);
    return std::ldexp(double(t), s);
}

// Exact sums of the products of 8u, 16u or 16s elements, per register lane; a block's lanes are
// added by channel (the lane's element index modulo C) in 128 bits. No lane overflows within a
// block: its elements are all of one block, whose sum fits the type's accumulator.
template <class T, int C>
struct IntDotOp {
    static constexpr int E = kPixelLanes<T, C>;
    static constexpr int kAcc = 4;
    // A plain vector type, not __m512i: stores to a type that may alias anything keep the
    // compiler from holding the lanes in registers across the row loop.
    using Acc = long long __attribute__((vector_size(64)));
    Acc acc[kAcc];
    double total[C] = {};

    IntDotOp() { clear(); }
    void clear() {
        acc[0] = acc[1] = acc[2] = acc[3] = Acc{};  // constant indices: the lanes stay in registers
    }
    void fold(MaskT<T>, Vec<T> a, Vec<T> b, s64) {
        if constexpr (sizeof(T) == 1 && C == 4) {  // byte j of each 32-bit lane: channel j
            channel4<0>(a, b);
            channel4<1>(a, b);
            channel4<2>(a, b);
            channel4<3>(a, b);
        } else if constexpr (sizeof(T) == 2) {  // each half widened to 32-bit lanes; even and odd
                                                // elements multiplied apart
            half(0, _mm512_castsi512_si256(a), _mm512_castsi512_si256(b));
            half(2, _mm512_extracti64x4_epi64(a, 1), _mm512_extracti64x4_epi64(b, 1));
        }
    }
    // 8u, one and three channels: whole rows of whole registers (see run).
    static constexpr bool kRun = sizeof(T) == 1 && (C == 1 || C == 3);
    s64 run(const T* p, const T* q, s64 n) {
        if constexpr (C == 1) return run1(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(q), n);
        else return run3(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(q), n);
    }
    // Whether the walk asks for lines ahead of it early (set by the caller: images of
    // kDotFetchBytes or more together). From the outer cache the hardware's fetching of two
    // streams falls behind the walk and the requests pay (1920x1080, one channel: 40 us without,
    // 33 eight registers ahead, 32 sixteen ahead; three channels: 122 us without, 102 eight
    // ahead, 102 sixteen); from the second-level cache they only cost (256x256, one channel: 0.56 us without,
    // 0.77 eight ahead; three channels, both images' lines 256 to 2048 bytes ahead or one image's
    // 512 or 1024 ahead: 1.00-1.17 of the time, its steps being bound by their shuffles). The
    // portable build asks for none: without them its 32-byte steps take less time, from the
    // second-level cache and from the last.
    bool fetch = false;
    // One channel: the even and odd bytes as 16-bit lanes (no widening) into acc[0] and acc[1].
    s64 run1(const char* a, const char* b, s64 n) {
        const __m512i lo = _mm512_set1_epi16(0x00FF);
        __m512i s0 = _mm512_setzero_si512(), s1 = _mm512_setzero_si512();
        auto add = [&](__m512i va, __m512i vb) {
            s0 = _mm512_add_epi32(s0, _mm512_madd_epi16(_mm512_and_si512(va, lo), _mm512_and_si512(vb, lo)));
            s1 = _mm512_add_epi32(s1, _mm512_madd_epi16(_mm512_srli_epi16(va, 8), _mm512_srli_epi16(vb, 8)));
        };
        s64 x = 0;
        if constexpr (kEmulated) {
            // The portable build holds the four 256-bit sums in registers of their own (its
            // 512-bit values went through the stack at every step); the lanes' totals are the same
            // exact integers, summed by channel at the block's end.
            const __m256i lo8 = _mm256_set1_epi16(0x00FF);
            __m256i t0 = _mm256_setzero_si256(), t1 = t0, t2 = t0, t3 = t0;
            for (; x + 64 <= n; x += 64) {
                const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
                const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
                const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x + 32));
                const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x + 32));
                t0 = _mm256_add_epi32(t0, _mm256_madd_epi16(_mm256_and_si256(a0, lo8), _mm256_and_si256(b0, lo8)));
                t1 = _mm256_add_epi32(t1, _mm256_madd_epi16(_mm256_srli_epi16(a0, 8), _mm256_srli_epi16(b0, 8)));
                t2 = _mm256_add_epi32(t2, _mm256_madd_epi16(_mm256_and_si256(a1, lo8), _mm256_and_si256(b1, lo8)));
                t3 = _mm256_add_epi32(t3, _mm256_madd_epi16(_mm256_srli_epi16(a1, 8), _mm256_srli_epi16(b1, 8)));
            }
            s0 = _mm512_inserti64x4(_mm512_castsi256_si512(t0), t2, 1);
            s1 = _mm512_inserti64x4(_mm512_castsi256_si512(t1), t3, 1);
        } else {
            // The loop compiled once with the line requests and once without.
            const auto steps = [&](auto with_fetch) __attribute__((always_inline)) {
                for (; x + 64 <= n; x += 64) {
                    if constexpr (decltype(with_fetch)::value) {
                        _mm_prefetch(a + x + kDotFetchAhead, _MM_HINT_T0);
                        _mm_prefetch(b + x + kDotFetchAhead, _MM_HINT_T0);
                    }
                    add(_mm512_loadu_si512(a + x), _mm512_loadu_si512(b + x));
                }
            };
            if (fetch) steps(std::true_type{});
            else steps(std::false_type{});
        }
        if (x < n) {
            const __mmask64 k = first_n<64>(n - x);
            add(_mm512_maskz_loadu_epi8(k, a + x), _mm512_maskz_loadu_epi8(k, b + x));
        }
        acc[0] = _mm512_add_epi32(acc[0], s0);
        acc[1] = _mm512_add_epi32(acc[1], s1);
        return n;
    }
#ifndef ZOT_EMULATED_AVX512
    // Three channels, 192 bytes a step: three registers r0, r1, r2 at bytes x, x + 64 and
    // x + 128 of the row (x a multiple of 192), byte j of r_k of channel (64 k + j) mod 3 =
    // (k + j) mod 3. Each register's even bytes join the odd bytes of the one before it in the
    // cycle (r1 with r0, r2 with r1, r0 with r2: one blend each), so that the bytes 2i and 2i + 1
    // of a joined register lie 63 or 129 bytes apart in the row, of one channel; unpacked with
    // zero (bytes 0-7 and 8-15 of each 16-byte lane), each such pair is a 32-bit lane of words for
    // one vpmaddwd. Two loads a register and no shuffles: every line is read once, by aligned
    // loads when the row is. Lane i of acc[j] (16-byte lane L = i / 4, pair p = i mod 4) holds
    // channel (j + L + 2p) mod 3 (see element): of r0 with r2 the low unpack is of channel
    // (L + 2p) mod 3, the high one (L + 8 + 2p) mod 3, and so on with 64 = 1 mod 3.
    s64 run3(const char* a, const char* b, s64 n) {
        // The lanes of the row in locals: the loads below may alias anything, acc included, which
        // would store acc before each of them.
        __m512i s[3];
        // Paired and joined steps first (see run3_paired), then joined steps, then the tail.
        const Steps r = fetch ? run3_paired<true>(a, b, n) : run3_paired<false>(a, b, n);
        s64 x = r.x;
        s[0] = r.s0, s[1] = r.s1, s[2] = r.s2;
        // The loop compiled once with the line requests (eight registers ahead) and once without.
        const auto steps = [&](auto with_fetch) __attribute__((always_inline)) {
            for (; x + 192 <= n; x += 192) {
                if constexpr (decltype(with_fetch)::value) ask_ahead3<192>(a + x, b + x);
                joined_loaded(s, a + x, b + x);
            }
        };
        if (fetch) steps(std::true_type{});
        else steps(std::false_type{});
        if (x < n) {  // the last bytes under masks, zero past the row
            const __mmask64 k0 = first_n<64>(n - x), k1 = first_lanes<64>(n - x - 64), k2 = first_lanes<64>(n - x - 128);
            joined(s, _mm512_maskz_loadu_epi8(k0, a + x), _mm512_maskz_loadu_epi8(k1, a + x + 64),
                   _mm512_maskz_loadu_epi8(k2, a + x + 128), _mm512_maskz_loadu_epi8(k0, b + x),
                   _mm512_maskz_loadu_epi8(k1, b + x + 64), _mm512_maskz_loadu_epi8(k2, b + x + 128));
        }
        acc[0] = _mm512_add_epi32(acc[0], s[0]);
        acc[1] = _mm512_add_epi32(acc[1], s[1]);
        acc[2] = _mm512_add_epi32(acc[2], s[2]);
        return n;
    }
    // The steps of run3 from the row's start, each of kPaired paired steps of 192 bytes and then a
    // joined one (Fetch: with the line requests of all their lines, eight registers ahead). From
    // the second-level cache the joined steps are bound by the vector units (ten instructions a
    // register of each image, every one a blend, an unpack, a product or a sum, all but the
    // products on any of the four units), the paired steps by the units that shuffle and multiply
    // (eight, four of them shuffles and two products, which three of the four units take): steps
    // of both kinds keep all the units busy. Test kernels over 256x256 rows, cycles per 64 bytes of
    // each image: 2.69 joined alone, 2.57 paired alone, 2.50 one to one, 2.44 two to one, 2.48
    // three to one; joined first and then two paired, 5 % more than two paired and then joined.
    // From the outer cache (1920x1080) the walk waits on its lines, two to one there too (one to
    // one took 3-5 % longer). A paired step takes bytes of the last register of the paired step before
    // it (see paired); the joined steps between them are of 192 bytes each, which leaves the
    // channel of every byte as it was. The steps are left to the compiler's order, which starts the
    // joined step's loads among the paired steps' shuffles: the same instructions written out in
    // assembly step after step took 1-2 % longer from the second-level cache, interleaved pair by
    // pair 7 % longer.
    static constexpr int kPaired = 2;
    // The line requests of the three-channel steps: the lines of Bytes bytes of both images from
    // a and b on, eight registers ahead.
    template <s64 Bytes>
    static __attribute__((always_inline)) void ask_ahead3(const char* a, const char* b) {
        for (int k = 0; k < int(Bytes / 64); ++k) {
            _mm_prefetch(a + 64 * k + kDotFetchAhead / 2, _MM_HINT_T0);
            _mm_prefetch(b + 64 * k + kDotFetchAhead / 2, _MM_HINT_T0);
        }
    }
    struct Steps {
        s64 x;  // the bytes taken
        __m512i s0, s1, s2;
    };
    template <bool Fetch>
    static Steps run3_paired(const char* a, const char* b, s64 n) {
        constexpr int P = kPaired;
        constexpr s64 span = 192 * (P + 1);
        s64 x = 0;
        __m512i ka = _mm512_setzero_si512(), kb = ka, s[3] = {ka, ka, ka};
        for (; x + span <= n; x += span) {
            if constexpr (Fetch) ask_ahead3<span>(a + x, b + x);
            for (int k = 0; k < P; ++k) paired(s, ka, kb, a + x + 192 * k, b + x + 192 * k);
            joined_loaded(s, a + x + 192 * P, b + x + 192 * P);
        }
        if (x > 0) {  // byte 2 of each lane of the last paired register, of channel (L + 1) mod 3
            const __mmask64 kept = 0x0004000400040004ull;
            s[1] = _mm512_add_epi32(s[1], _mm512_madd_epi16(_mm512_maskz_mov_epi8(kept, ka), _mm512_maskz_mov_epi8(kept, kb)));
        }
        return {x, s[0], s[1], s[2]};
    }
    // A paired step of run3 at x (x a multiple of 192): the registers r_k at bytes x + 64 k
    // (k = 0, 1, 2) of each image. Byte j of a 16-byte lane of r_k is of channel (k + L + j) mod 3
    // (L the lane), so the bytes of one channel lie 3 apart within the lane: each lane holds seven
    // pairs of one channel (bytes 0 and 3, 6 and 9, 12 and 15; 4 and 7, 10 and 13; 5 and 8, 11 and
    // 14) and two bytes left over, 1 and 2. Byte 1 of r_k is of the channel of byte 2 of the
    // register before it, which stays in place in the same shuffle (merged under a mask, byte 3
    // zero): lane words in pairs of one channel, two shuffles a register and no blend.
    //   A_k: pairs (0, 3) (5, 8) (4, 7) (6, 9), of channels (k + L) + (0, 2, 1, 0): into s[k];
    //   B_k: byte 1 with byte 2 of r_{k-1}, (12, 15) (11, 14) (10, 13), of channels
    //        (k + L) + (1, 0, 2, 1) = (k + 1 + L) + (0, 2, 1, 0): into s[k + 1],
    // the lane map of joined (lane i of s[j]: channel (j + L + 2p) mod 3, p = i mod 4). ka and
    // kb hold r_{-1} (zero before a row's first step, else the last paired register of the step
    // before: 64 bytes back, or 64 + 192 m back across m joined steps, of the channels of 64 bytes
    // back) and leave holding r_2. Each register loaded once, into a register, as in joined_loaded.
    static void paired(__m512i* s, __m512i& ka, __m512i& kb, const char* a, const char* b) {
        constexpr char z = char(0x80);  // a zero byte
        const __m512i ca = _mm512_broadcast_i32x4(_mm_setr_epi8(0, z, 3, z, 5, z, 8, z, 4, z, 7, z, 6, z, 9, z));
        const __m512i cb = _mm512_broadcast_i32x4(_mm_setr_epi8(1, z, z, z, 12, z, 15, z, 11, z, 14, z, 10, z, 13, z));
        const __mmask64 shuffled = ~0x0004000400040004ull;  // all bytes but 2 of each lane
        __m512i ra[3] = {_mm512_loadu_si512(a), _mm512_loadu_si512(a + 64), _mm512_loadu_si512(a + 128)};
        __m512i rb[3] = {_mm512_loadu_si512(b), _mm512_loadu_si512(b + 64), _mm512_loadu_si512(b + 128)};
        asm("" : "+v"(ra[0]), "+v"(ra[1]), "+v"(ra[2]), "+v"(rb[0]), "+v"(rb[1]), "+v"(rb[2]));
        for (int k = 0; k < 3; ++k) {
            s[k] = _mm512_add_epi32(s[k], _mm512_madd_epi16(_mm512_shuffle_epi8(ra[k], ca), _mm512_shuffle_epi8(rb[k], ca)));
            const __m512i ta = _mm512_mask_shuffle_epi8(ka, shuffled, ra[k], cb), tb = _mm512_mask_shuffle_epi8(kb, shuffled, rb[k], cb);
            s[(k + 1) % 3] = _mm512_add_epi32(s[(k + 1) % 3], _mm512_madd_epi16(ta, tb));
            ka = ra[k];
            kb = rb[k];
        }
    }
    // A joined step at x (see joined), each register loaded once, into a register: left to itself
    // the compiler read each line twice, once for each blend (twelve loads a step for six).
    static void joined_loaded(__m512i* s, const char* a, const char* b) {
        __m512i a0 = _mm512_loadu_si512(a), a1 = _mm512_loadu_si512(a + 64), a2 = _mm512_loadu_si512(a + 128),
                b0 = _mm512_loadu_si512(b), b1 = _mm512_loadu_si512(b + 64), b2 = _mm512_loadu_si512(b + 128);
        asm("" : "+v"(a0), "+v"(a1), "+v"(a2), "+v"(b0), "+v"(b1), "+v"(b2));
        joined(s, a0, a1, a2, b0, b1, b2);
    }
    // One step of run3: the registers r0, r1, r2 of the first image (a*) and of the second (b*).
    static void joined(__m512i* s, __m512i a0, __m512i a1, __m512i a2, __m512i b0, __m512i b1, __m512i b2) {
        const __mmask64 even = 0x5555555555555555ull;  // even bytes from the second operand
        const __m512i a10 = _mm512_mask_blend_epi8(even, a0, a1), b10 = _mm512_mask_blend_epi8(even, b0, b1);
        const __m512i a21 = _mm512_mask_blend_epi8(even, a1, a2), b21 = _mm512_mask_blend_epi8(even, b1, b2);
        const __m512i a02 = _mm512_mask_blend_epi8(even, a2, a0), b02 = _mm512_mask_blend_epi8(even, b2, b0);
        const __m512i z = _mm512_setzero_si512();
        auto low = [&z](__m512i u, __m512i v) {
            return _mm512_madd_epi16(_mm512_unpacklo_epi8(u, z), _mm512_unpacklo_epi8(v, z));
        };
        auto high = [&z](__m512i u, __m512i v) {
            return _mm512_madd_epi16(_mm512_unpackhi_epi8(u, z), _mm512_unpackhi_epi8(v, z));
        };
        s[1] = _mm512_add_epi32(s[1], low(a10, b10));   // r1 bytes 2p: channel (1 + L + 2p) mod 3
        s[0] = _mm512_add_epi32(s[0], high(a10, b10));  // r1 bytes 8 + 2p: (L + 2p) mod 3
        s[2] = _mm512_add_epi32(s[2], low(a21, b21));   // r2 bytes 2p: (2 + L + 2p) mod 3
        s[1] = _mm512_add_epi32(s[1], high(a21, b21));
        s[0] = _mm512_add_epi32(s[0], low(a02, b02));   // r0 bytes 2p
        s[2] = _mm512_add_epi32(s[2], high(a02, b02));  // r0 bytes 8 + 2p: (2 + L + 2p) mod 3
    }
#else
    // Three channels in the portable build: the register at byte x of a row (x a multiple of 64)
    // and the one two bytes before it. In a 32-bit lane the first and the fourth byte are three
    // bytes apart, so of one channel: each register gives one 16-bit pair per lane, those bytes as
    // words (vpshufb), for one vpmaddwd. The pairs of the register at x are bytes x + 4i and x + 4i + 3, of channel
    // (x + 4i) mod 3, that is (s + i) mod 3 for step s = x / 64; those of the register at x - 2 are
    // bytes x + 4i - 2 and x + 4i + 1, of channel (s + 1 + i) mod 3. So lane i of acc[j] holds
    // channel (j + i) mod 3: step s adds its first pairs into acc[s mod 3] and its second into
    // acc[(s + 1) mod 3], and the steps s = 0 ... while 64 s - 2 < n take every byte once.
    s64 run3(const char* a, const char* b, s64 n) {
        // The lanes of the row in locals: the loads below may alias anything, acc included, which
        // would store acc before each of them.
        __m512i s[3] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
        // Step 0 (its register two bytes before the row without those two bytes), whole steps in
        // threes, then at most four steps under masks, the last for the row's last two bytes.
        const __mmask64 k0 = first_n<64>(n), k0w = first_n<64>(n + 2) & ~3ull;
        step<0>(s, _mm512_maskz_loadu_epi8(k0, a), _mm512_maskz_loadu_epi8(k0, b), _mm512_maskz_loadu_epi8(k0w, a - 2),
                _mm512_maskz_loadu_epi8(k0w, b - 2));
        s64 x = 64;
        // The whole steps' sums in six 256-bit registers of their own (512-bit values went through
        // the stack at every step), lanes 0-7 and 8-15 of each, added to s after the loop as the
        // same exact lane sums.
        if (x + 192 <= n) {
            const __m128i sel4 = _mm_setr_epi8(0, -128, 3, -128, 4, -128, 7, -128, 8, -128, 11, -128, 12, -128, 15, -128);
            const __m256i sel = _mm256_set_m128i(sel4, sel4);
            __m256i t0l = _mm256_setzero_si256(), t0h = t0l, t1l = t0l, t1h = t0l, t2l = t0l, t2h = t0l;
            auto pairs = [&sel](const char* p, const char* q) __attribute__((always_inline)) {
                return _mm256_madd_epi16(_mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), sel),
                                         _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), sel));
            };
            // One step: the register at p into (ul, uh), the one two bytes before it into (vl, vh).
            auto stepv = [&pairs](__m256i& ul, __m256i& uh, __m256i& vl, __m256i& vh, const char* p, const char* q)
                __attribute__((always_inline)) {
                ul = _mm256_add_epi32(ul, pairs(p, q));
                uh = _mm256_add_epi32(uh, pairs(p + 32, q + 32));
                vl = _mm256_add_epi32(vl, pairs(p - 2, q - 2));
                vh = _mm256_add_epi32(vh, pairs(p + 30, q + 30));
            };
            for (; x + 192 <= n; x += 192) {
                stepv(t1l, t1h, t2l, t2h, a + x, b + x);
                stepv(t2l, t2h, t0l, t0h, a + x + 64, b + x + 64);
                stepv(t0l, t0h, t1l, t1h, a + x + 128, b + x + 128);
            }
            auto join = [](__m256i l, __m256i h) { return _mm512_inserti64x4(_mm512_castsi256_si512(l), h, 1); };
            s[0] = _mm512_add_epi32(s[0], join(t0l, t0h));
            s[1] = _mm512_add_epi32(s[1], join(t1l, t1h));
            s[2] = _mm512_add_epi32(s[2], join(t2l, t2h));
        }
        tail<1>(s, a, b, x, n);
        tail<2>(s, a, b, x + 64, n);
        tail<0>(s, a, b, x + 128, n);
        tail<1>(s, a, b, x + 192, n);
        acc[0] = _mm512_add_epi32(acc[0], s[0]);
        acc[1] = _mm512_add_epi32(acc[1], s[1]);
        acc[2] = _mm512_add_epi32(acc[2], s[2]);
        return n;
    }
    // A step at byte x near the row's end under masks; at x >= n only its second register.
    template <int J>
    static void tail(__m512i* s, const char* a, const char* b, s64 x, s64 n) {
        const __mmask64 kw = first_lanes<64>(n - x + 2);
        const __m512i wa = _mm512_maskz_loadu_epi8(kw, a + x - 2), wb = _mm512_maskz_loadu_epi8(kw, b + x - 2);
        if (x < n) {
            const __mmask64 k = first_n<64>(n - x);
            step<J>(s, _mm512_maskz_loadu_epi8(k, a + x), _mm512_maskz_loadu_epi8(k, b + x), wa, wb);
        } else if (x - 2 < n) {
            s[(J + 1) % 3] = _mm512_add_epi32(s[(J + 1) % 3], _mm512_madd_epi16(words(wa), words(wb)));
        }
    }
    static __m512i words(__m512i v) {  // bytes 0 and 3 of each 32-bit lane as its two words
        const __m512i sel = _mm512_broadcast_i32x4(
            _mm_setr_epi8(0, -128, 3, -128, 4, -128, 7, -128, 8, -128, 11, -128, 12, -128, 15, -128));
        return _mm512_shuffle_epi8(v, sel);
    }
    template <int J>
    static void step(__m512i* s, __m512i va, __m512i vb, __m512i wa, __m512i wb) {
        s[J] = _mm512_add_epi32(s[J], _mm512_madd_epi16(words(va), words(vb)));
        s[(J + 1) % 3] = _mm512_add_epi32(s[(J + 1) % 3], _mm512_madd_epi16(words(wa), words(wb)));
    }
#endif
    template <int J>
    void channel4(__m512i a, __m512i b) {
        const __m512i lo = _mm512_set1_epi32(0xFF);
        const __m512i x = J == 3 ? _mm512_srli_epi32(a, 24) : _mm512_and_si512(_mm512_srli_epi32(a, 8 * J), lo);
        const __m512i y = J == 3 ? _mm512_srli_epi32(b, 24) : _mm512_and_si512(_mm512_srli_epi32(b, 8 * J), lo);
        acc[J] = _mm512_add_epi32(acc[J], _mm512_madd_epi16(x, y));
    }
    // Sixteen 16-bit elements: 64-bit lane i of acc[j] gets element 2i (even), of acc[j + 1]
    // element 2i + 1 (odd), as exact 64-bit products.
    void half(int j, __m256i a, __m256i b) {
        const __m512i x = widen<T>(a), y = widen<T>(b);
        if constexpr (std::is_signed_v<T>) {
            acc[j] = _mm512_add_epi64(acc[j], _mm512_mul_epi32(x, y));
            acc[j + 1] = _mm512_add_epi64(acc[j + 1], _mm512_mul_epi32(_mm512_srai_epi64(x, 32), _mm512_srai_epi64(y, 32)));
        } else {
            acc[j] = _mm512_add_epi64(acc[j], _mm512_mul_epu32(x, y));
            acc[j + 1] = _mm512_add_epi64(acc[j + 1], _mm512_mul_epu32(_mm512_srli_epi64(x, 32), _mm512_srli_epi64(y, 32)));
        }
    }
    bool done() const { return false; }
    // The element index (within a register) of lane i of accumulator j.
    static int element(int j, int i) {
        if constexpr (sizeof(T) == 1 && C == 1) return 0;  // one channel
#ifdef ZOT_EMULATED_AVX512
        else if constexpr (kRun) return j + i;
#else
        else if constexpr (kRun) return j + i / 4 + 2 * (i % 4);
#endif
        else if constexpr (sizeof(T) == 1) return 4 * i + j;
        else return (j >> 1) * 16 + 2 * i + (j & 1);
    }
    void end_block() {
        // 8u lanes are summed in 64 bits (128-bit sums went through the stack lane by lane in the
        // portable build, 0.3 microseconds a block): each lane is a sum of products of one block,
        // below 2^31 (see dot_block_pixels), so 64 lanes fit. The same exact sums. The rows of one
        // and three channels leave the accumulators after their first C == 1 ? 2 : 3 at zero.
        using Sum = std::conditional_t<sizeof(T) == 1, s64, __int128>;
        constexpr int used = kRun ? (C == 1 ? 2 : 3) : kAcc;
        Sum s[C] = {};
        // Copies by constant index through an empty asm: the running lanes keep their registers
        // during the walk instead of living in the arrays below.
        Acc lanes[kAcc] = {acc[0], acc[1], acc[2], acc[3]};
#ifdef ZOT_EMULATED_AVX512
        for (Acc& x : lanes) asm("" : "+m"(x));
#else
        for (Acc& x : lanes) asm("" : "+v"(x));
#endif
        for (int j = 0; j < used; ++j) {
            if constexpr (sizeof(T) == 1) {
                alignas(64) s32 v[16];
                _mm512_store_si512(reinterpret_cast<void*>(v), __m512i(lanes[j]));
                for (int i = 0; i < 16; ++i) s[element(j, i) % C] += v[i];
            } else {
                alignas(64) s64 v[8];
                _mm512_store_si512(reinterpret_cast<void*>(v), __m512i(lanes[j]));
                for (int i = 0; i < 8; ++i) {
                    if constexpr (std::is_signed_v<T>) s[element(j, i) % C] += v[i];
                    else s[element(j, i) % C] += u64(v[i]);
                }
            }
        }
        for (int c = 0; c < C; ++c) total[c] += exact_to_double(s[c]);
        clear();
    }
};

// One-channel 16-bit products as the halves of each 32-bit product (vpmullw and vpmulhw or
// vpmulhuw), each half's word pairs summed by vpmaddwd against ones: an unsigned half biased to a
// signed word (w ^ 0x8000 is w - 32768 as a signed word), the bias (65536 per 32-bit lane and
// step) given back at the block's end. The 32-bit lanes move into 64-bit lanes every 32768 steps,
// before their magnitude can pass 2^31. A block's sum is the same exact integer as the lanes of
// IntDotOp give.
template <class T>
struct Int16DotOp {
    static constexpr bool kSigned = std::is_signed_v<T>;
    __m512i lo, hi, lo64, hi64;
    int steps;
    s64 folds;
    double total[1] = {};

    Int16DotOp() { clear(); }
    void clear() {
        lo = hi = lo64 = hi64 = _mm512_setzero_si512();
        steps = 0;
        folds = 0;
    }
    void fold(MaskT<T>, Vec<T> a, Vec<T> b, s64) {
        add(lo, hi, a, b);
        ++folds;
        if (++steps == 32768) spill();
    }
    // One register of each image into the 32-bit lanes l (low halves) and h (high halves).
    static __attribute__((always_inline)) void add(__m512i& l, __m512i& h, __m512i a, __m512i b) {
#ifndef ZOT_EMULATED_AVX512
        // Each register in a register of its own through an empty asm: left to itself the compiler
        // read the first image's register twice, once for each product, and the walk waited on
        // its loads.
        asm("" : "+v"(a), "+v"(b));
#endif
        const __m512i ones = _mm512_set1_epi16(1), bias = _mm512_set1_epi16(short(0x8000));
        const __m512i pl = _mm512_mullo_epi16(a, b);
        const __m512i ph = kSigned ? _mm512_mulhi_epi16(a, b) : _mm512_mulhi_epu16(a, b);
        l = _mm512_add_epi32(l, _mm512_madd_epi16(_mm512_xor_si512(pl, bias), ones));
        h = _mm512_add_epi32(h, _mm512_madd_epi16(kSigned ? ph : _mm512_xor_si512(ph, bias), ones));
    }
    // Whether the walk asks for lines ahead of it (set by the caller: images of kDot16FetchBytes
    // or more together; see IntDotOp::fetch).
    bool fetch = false;
#ifndef ZOT_EMULATED_AVX512
    // A row's whole registers with the sums in registers of their own, the same steps as fold;
    // with fetch the lines kDotFetchAhead bytes ahead of both images asked for at each step.
    static constexpr bool kRun = true;
    s64 run(const T* a, const T* b, s64 n) {
        constexpr s64 ahead = kDotFetchAhead / s64(sizeof(T));
        __m512i l = lo, h = hi;
        s64 x = 0;
        while (x + 32 <= n) {
            // Steps up to the next move into the 64-bit lanes.
            const s64 k = std::min<s64>((n - x) / 32, 32768 - steps);
            const s64 e = x + 32 * k;
            const auto loop = [&](auto with_fetch) __attribute__((always_inline)) {
                for (; x < e; x += 32) {
                    if constexpr (decltype(with_fetch)::value) {
                        _mm_prefetch(reinterpret_cast<const char*>(a + x + ahead), _MM_HINT_T0);
                        _mm_prefetch(reinterpret_cast<const char*>(b + x + ahead), _MM_HINT_T0);
                    }
                    add(l, h, _mm512_loadu_si512(a + x), _mm512_loadu_si512(b + x));
                }
            };
            if (fetch) loop(std::true_type{});
            else loop(std::false_type{});
            steps += int(k);
            folds += k;
            if (steps == 32768) {
                lo = l;
                hi = h;
                spill();
                l = h = _mm512_setzero_si512();
            }
        }
        lo = l;
        hi = h;
        return x;
    }
#endif
#ifdef ZOT_EMULATED_AVX512
    // The portable build: a row's whole registers with the four 256-bit sums in registers of their
    // own (the members went through the stack at every step), as the same exact lane sums.
    static constexpr bool kRun = true;
    s64 run(const T* a, const T* b, s64 n) {
        const __m256i ones = _mm256_set1_epi16(1), bias = _mm256_set1_epi16(short(0x8000));
        __m256i l0 = zot_emu::half<__m256i>(lo, 0), l1 = zot_emu::half<__m256i>(lo, 1);
        __m256i h0 = zot_emu::half<__m256i>(hi, 0), h1 = zot_emu::half<__m256i>(hi, 1);
        auto add = [&](__m256i& l, __m256i& h, const T* p, const T* q) __attribute__((always_inline)) {
            const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
            const __m256i pl = _mm256_mullo_epi16(va, vb);
            const __m256i ph = kSigned ? _mm256_mulhi_epi16(va, vb) : _mm256_mulhi_epu16(va, vb);
            l = _mm256_add_epi32(l, _mm256_madd_epi16(_mm256_xor_si256(pl, bias), ones));
            h = _mm256_add_epi32(h, _mm256_madd_epi16(kSigned ? ph : _mm256_xor_si256(ph, bias), ones));
        };
        s64 x = 0;
        while (x + 32 <= n) {
            // Steps up to the next move into the 64-bit lanes.
            const s64 k = std::min<s64>((n - x) / 32, 32768 - steps);
            for (s64 e = x + 32 * k; x < e; x += 32) {
                add(l0, h0, a + x, b + x);
                add(l1, h1, a + x + 16, b + x + 16);
            }
            steps += int(k);
            folds += k;
            if (steps == 32768) {
                lo = zot_emu::join<__m512i>(l0, l1);
                hi = zot_emu::join<__m512i>(h0, h1);
                spill();
                l0 = l1 = h0 = h1 = _mm256_setzero_si256();
            }
        }
        lo = zot_emu::join<__m512i>(l0, l1);
        hi = zot_emu::join<__m512i>(h0, h1);
        return x;
    }
#endif
    void spill() {
        auto wide = [](__m512i acc, __m512i v) {
            acc = _mm512_add_epi64(acc, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(v)));
            return _mm512_add_epi64(acc, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(v, 1)));
        };
        lo64 = wide(lo64, lo);
        hi64 = wide(hi64, hi);
        lo = hi = _mm512_setzero_si512();
        steps = 0;
    }
    bool done() const { return false; }
    void end_block() {
        spill();
        alignas(64) s64 l[8], u[8];
        _mm512_store_si512(reinterpret_cast<void*>(l), lo64);
        _mm512_store_si512(reinterpret_cast<void*>(u), hi64);
        __int128 sl = 0, sh = 0;
        for (int i = 0; i < 8; ++i) sl += l[i], sh += u[i];
        const __int128 back = (__int128)folds * 16 * 65536;  // the bias of every lane and step
        sl += back;
        if (!kSigned) sh += back;
        total[0] += exact_to_double(sl + sh * 65536);
        clear();
    }
};

// The pixels of a block. 8u, one and three channels, whose channels' sums stay at or below 2^53
// (65025 w h <= 2^53) and whose rows follow one another in both images: every block sum and
// every partial sum of the block sums is an exact integer that double holds, so the result is the
// exact sum converted without rounding whatever the blocks, and the blocks are as large as the
// lanes allow. Such a block is one row (a band of whole rows, or a part of one row), which the
// walks of one and three channels spread over 32 and 48 lanes alike: one product a lane for every
// 32 and 48 bytes, and at most five more at the row's ends. Blocks of 16 K and 8 K pixels thus
// leave each lane at most K / 2 + 5 products, which fit. (Rows apart start the lanes again at
// each row: a row of a few bytes puts all its products into its first lanes.) Otherwise K.
template <class T, int C>
inline s64 dot_block_pixels(s64 w, s64 h, bool rows_follow) {
    if constexpr (sizeof(T) == 1 && (C == 1 || C == 3)) {
        if (rows_follow && (__int128)kDotProduct<T> * w * h <= ((__int128)1 << 53)) return kDotBlock<T> * (C == 1 ? 16 : 8);
    }
    return kDotBlock<T>;
}

// The block walk of the integer types: bands from the top, blocks from the left in each band.
// Always inlined into its entry, as the row walk is: left to the compiler's budget for the unit
// (all the dot products' entries), a walk out of line keeps its operation's lanes in memory (16u:
// 2.5 times the time).
template <class T, int C, class Op>
__attribute__((always_inline)) inline void dot_blocks(const T* a, s64 sa, const T* b, s64 sb, s64 w, s64 h, Op& op) {
    // Rows that follow one another in both images: a band of whole rows is one row.
    const bool follow = sa == w * C * s64(sizeof(T)) && sb == sa;
    const s64 K = dot_block_pixels<T, C>(w, h, follow);
    const s64 R = std::min(h, std::max<s64>(1, K / w));
    const s64 W = std::min(w, std::max<s64>(1, K / R));
    const bool joined = W == w && follow;
    for (s64 y0 = 0; y0 < h; y0 += R) {
        const s64 rh = std::min(R, h - y0);
        for (s64 x0 = 0; x0 < w; x0 += W) {  // one walk for both forms: the op's state stays in registers
            const s64 bw = joined ? w * rh : std::min(W, w - x0), bh = joined ? 1 : rh;
            reduce_rows2<T, C>(row_at(a, sa, y0) + x0 * C, sa, row_at(b, sb, y0) + x0 * C, sb, bw, bh, op);
            op.end_block();
        }
    }
}

// The double lanes of 32f, 32s and 32u, registers of E elements (16; 12 for three channels):
//   32f C1: columns below m = 16 * floor(w / 16) into L[x mod 16], the others into R[x mod 8];
//   32f C3: below m = 8 * floor(w / 8) into X[x mod 8], the others into Y[x mod 4];
//   32f C4: below m = 4 * floor(w / 4) into X[x mod 4], the others into Y[x mod 2];
//   32s, 32u: L[x mod 8] (C1), L[x mod 4] (C3), L[x mod 2] (C4).
// A lane is an element of a group of double registers, numbered by pixel times C plus channel.
template <class T, int C>
struct FloatDotOp {
    static constexpr bool kFloat = std::is_same_v<T, f32>;
    static constexpr int E = C == 3 ? 12 : 16;
    s64 m;             // first element of the remainder columns (32f)
    // The main lanes (32f C3: m0, m1, m2 lanes 0-7, 8-15, 16-23 of the 24; m3 unused) and the
    // remainder lanes. A plain vector type, not __m512d: stores to a type that may alias
    // anything keep the compiler from holding the lanes in registers across the row loop.
    using Acc = double __attribute__((vector_size(64)));
    Acc m0, m1, m2, m3, r0, r1;

    explicit FloatDotOp(s64 w) {
        const s64 g = !kFloat ? 0 : C == 1 ? 16 : C == 3 ? 8 : 4;
        m = g ? w / g * g * C : w * C;
        m0 = m1 = m2 = m3 = r0 = r1 = Acc{};
    }
    static __m512d to_pd(__m256i v) {
        if constexpr (kFloat) return _mm512_cvtps_pd(_mm256_castsi256_ps(v));
        else if constexpr (std::is_signed_v<T>) return _mm512_cvtepi32_pd(v);
        else return _mm512_cvtepu32_pd(v);
    }
    static __m512i bits(Vec<T> v) {
        if constexpr (kFloat) return _mm512_castps_si512(v);
        else return v;
    }
    static void fma(Acc& acc, __mmask8 k, __m512d a, __m512d b) {
#ifdef ZOT_EMULATED_AVX512
        if constexpr (kFloat) {  // every column in the run's order: the second image's NaN, then the first's, then the sum's
            const __m512d c = __m512d(acc);
            auto half = [&](int i) {
                return fmadd213_first(zot_emu::half<__m256d>(b, i), zot_emu::half<__m256d>(a, i), zot_emu::half<__m256d>(c, i));
            };
            acc = Acc(zot_emu::select<double>(k, zot_emu::join<__m512d>(half(0), half(1)), c));
            return;
        }
#endif
        acc = Acc(_mm512_mask3_fmadd_pd(a, b, __m512d(acc), k));
    }
    void fold(MaskT<T> k, Vec<T> va, Vec<T> vb, s64 x) {
        const __m512i ia = bits(va), ib = bits(vb);
        const __m512d al = to_pd(_mm512_castsi512_si256(ia)), ah = to_pd(_mm512_extracti64x4_epi64(ia, 1));
        const __m512d bl = to_pd(_mm512_castsi512_si256(ib)), bh = to_pd(_mm512_extracti64x4_epi64(ib, 1));
        const __mmask8 kl = __mmask8(k), kh = __mmask8(unsigned(k) >> 8);
        if (x >= m || kRun) {  // the remainder lanes of 32f: two registers of twelve (C3) or one
            if constexpr (C == 3) {
                fma(r0, kl, al, bl);
                fma(r1, kh, ah, bh);
            } else {
                fma(r0, kl, al, bl);
                fma(r0, kh, ah, bh);
            }
            return;
        }
        if constexpr (C == 3) {  // 32s, 32u (32f C1 and C3 take their main columns in a run)
            fma(m0, kl, al, bl);
            fma(m1, kh, ah, bh);
        } else if constexpr (kFloat) {
            fma(m0, kl, al, bl);
            fma(m1, kh, ah, bh);
        } else {
            fma(m0, kl, al, bl);
            fma(m0, kh, ah, bh);
        }
    }
    bool done() const { return false; }
    // 32f C1 and C3: the columns before m straight from the rows, eight floats converted a step
    // (from memory, no extraction of register halves): C1 element e into lane e mod 16 (m0 lanes
    // 0-7, m1 8-15), C3 element e into lane e mod 24 (m0 lanes 0-7, m1 8-15, m2 16-23), each lane
    // adding its elements from the left as the rule orders them.
    static constexpr bool kRun = kFloat && (C == 1 || C == 3);
#ifdef ZOT_EMULATED_AVX512
    // The portable build: the lanes in 256-bit registers of their own during the row (the 512-bit
    // members went through the stack at every step), four floats a step into the same lanes in the
    // same order, each fused multiply-add in the order fma states.
    s64 run(const T* p, const T* q, s64) {
        constexpr int N = C == 1 ? 4 : 6;
        __m256d s[N];
        const Acc* src[3] = {&m0, &m1, &m2};
        for (int j = 0; j < N; ++j) s[j] = zot_emu::half<__m256d>(__m512d(*src[j / 2]), j % 2);
        for (s64 x = 0; x < m; x += 4 * N)
            for (int j = 0; j < N; ++j) {
                const __m256d a = _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(p + x + 4 * j)));
                const __m256d b = _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(q + x + 4 * j)));
                s[j] = fmadd213_first(b, a, s[j]);
            }
        m0 = Acc(zot_emu::join<__m512d>(s[0], s[1]));
        m1 = Acc(zot_emu::join<__m512d>(s[2], s[3]));
        if constexpr (C == 3) m2 = Acc(zot_emu::join<__m512d>(s[4], s[5]));
        return m;
    }
#else
    s64 run(const T* p, const T* q, s64) {
        if constexpr (C == 1) {
            for (s64 x = 0; x < m; x += 16) {
                fma8(m0, p + x, q + x);
                fma8(m1, p + x + 8, q + x + 8);
            }
        } else {
            for (s64 x = 0; x < m; x += 24) {
                fma8(m0, p + x, q + x);
                fma8(m1, p + x + 8, q + x + 8);
                fma8(m2, p + x + 16, q + x + 16);
            }
        }
        return m;
    }
    static void fma8(Acc& acc, const T* a, const T* b) {
        const __m512d x = _mm512_cvtps_pd(_mm256_loadu_ps(reinterpret_cast<const float*>(a)));
        const __m512d y = _mm512_cvtps_pd(_mm256_loadu_ps(reinterpret_cast<const float*>(b)));
        acc = Acc(_mm512_fmadd_pd(x, y, __m512d(acc)));
    }
#endif
    void finish(double* out) const {
        // The lanes leave their registers only here: copies through an empty asm keep the
        // compiler from giving the running lanes these arrays as their home during the walk.
        alignas(64) double M[32], Q[16];
        Acc v[6] = {m0, m1, m2, m3, r0, r1};
#ifdef ZOT_EMULATED_AVX512
        for (Acc& x : v) asm("" : "+m"(x));
#else
        for (Acc& x : v) asm("" : "+v"(x));
#endif
        _mm512_store_pd(M, __m512d(v[0]));
        _mm512_store_pd(M + 8, __m512d(v[1]));
        _mm512_store_pd(M + 16, __m512d(v[2]));
        _mm512_store_pd(M + 24, __m512d(v[3]));
        _mm512_store_pd(Q, __m512d(v[4]));
        _mm512_store_pd(Q + 8, __m512d(v[5]));
        for (int c = 0; c < C; ++c) {
            auto L = [&](int j) { return M[C * j + c]; };
            auto Y = [&](int j) { return Q[C * j + c]; };
            double r;
            // Each sum of the order above keeps its left operand's NaN where two meet, in both
            // builds (the compiler takes a sum's operands as commutative and swapped some).
            if constexpr (kFloat && C == 1) {
                double t[4];
                for (int k = 0; k < 4; ++k)
                    t[k] = add_first(add_first(add_first(add_first(L(k), L(k + 8)), Y(k)), add_first(L(k + 4), L(k + 12))), Y(k + 4));
                r = add_first(add_first(t[0], t[2]), add_first(t[1], t[3]));
            } else if constexpr (kFloat && C == 3) {
                double g[4];
                for (int j = 0; j < 4; ++j) g[j] = add_first(add_first(L(j), Y(j)), L(j + 4));
                r = add_first(add_first(g[0], g[2]), add_first(g[1], g[3]));
            } else if constexpr (kFloat) {
                r = add_first(add_first(add_first(add_first(L(0), L(2)), Y(0)), add_first(L(1), L(3))), Y(1));
            } else if constexpr (C == 1) {
                r = ((L(0) + L(4)) + (L(2) + L(6))) + ((L(1) + L(5)) + (L(3) + L(7)));
            } else if constexpr (C == 3) {
                r = (L(0) + L(2)) + (L(1) + L(3));
            } else {
                r = L(0) + L(1);
            }
            out[c] = r;
        }
    }
};

template <class T>
inline T load_one(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}


// The entry of every form: a null pointer -8; a width or height below 1, or a step of 0, -6.
// Chk: the argument checks before the region's (engine::Checks, as the family table states them).
template <class T, int C, bool AC4, class Chk>
inline StatusCode dot_prod(const T* a, int sa, const T* b, int sb, ImageSize roi, f64* out) {
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {a, b, out}, {}})) return st;
    if (roi.width < 1 || roi.height < 1 || sa == 0 || sb == 0) return StatusBadSize;
    const s64 w = roi.width, h = roi.height;
    constexpr bool kInt = sizeof(T) <= 2;
    if constexpr (AC4) {
        if constexpr (kInt) {
            if ((__int128)kDotProduct<T> * w * h <= ((__int128)1 << 53) &&
                std::fegetround() != FE_DOWNWARD) {
                IntDotOp<T, 4> op;
                dot_blocks<T, 4>(a, sa, b, sb, w, h, op);
                for (int c = 0; c < 3; ++c) out[c] = op.total[c];
                return StatusOk;
            }
        }
        double r[3] = {0.0, 0.0, 0.0};
        for (s64 y = 0; y < h; ++y) {
            const char* p = reinterpret_cast<const char*>(row_at(a, s64(sa), y));
            const char* q = reinterpret_cast<const char*>(row_at(b, s64(sb), y));
            for (s64 x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const s64 o = (x * 4 + c) * s64(sizeof(T));
#ifdef ZOT_EMULATED_AVX512
                    // (the portable build: where NaNs meet, the third channel keeps the first
                    // image's, then the second's, then the running sum's, as the compiler's
                    // products of the first two channels do; its own had taken the second image's
                    // first)
                    if constexpr (std::is_same_v<T, f32>) {
                        if (c == 2) {
                            r[2] = fmadd231_first(r[2], double(load_one<T>(p + o)), double(load_one<T>(q + o)));
                            continue;
                        }
                    }
#endif
                    r[c] = std::fma(double(load_one<T>(p + o)), double(load_one<T>(q + o)), r[c]);
                }
        }
        for (int c = 0; c < 3; ++c) out[c] = r[c];
        return StatusOk;
    } else if constexpr (kInt && sizeof(T) == 2 && C == 1) {
        Int16DotOp<T> op;
        op.fetch = w * h >= kDot16FetchBytes / (2 * s64(sizeof(T)));
        dot_blocks<T, C>(a, s64(sa), b, s64(sb), w, h, op);
        out[0] = op.total[0];
        return StatusOk;
    } else if constexpr (kInt) {
        IntDotOp<T, C> op;
        op.fetch = w * h >= kDotFetchBytes / (2 * C * s64(sizeof(T)));
        dot_blocks<T, C>(a, s64(sa), b, s64(sb), w, h, op);
        for (int c = 0; c < C; ++c) out[c] = op.total[c];
        return StatusOk;
    } else {
        FloatDotOp<T, C> op(w);
        reduce_rows2<T, C, FloatDotOp<T, C>::E>(a, s64(sa), b, s64(sb), w, h, op);
        op.finish(out);
        return StatusOk;
    }
}

}  // namespace zot::stats
