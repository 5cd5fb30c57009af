// Channel reordering (SwapChannels) and the duplication of a one-channel image into every channel
// of a three- or four-channel image (Dup).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "core/impl.h"
#include "image/orientation/orientation_kernels.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "vector/rows/copyset.h"

#include <algorithm>
#include <optional>

namespace zot::orient {
namespace {

// What destination channel k of a pixel receives: source channel src[k] (0 <= src[k] < Ns), the
// fill value, or nothing (the channel keeps its bytes: AC4 alpha, C3C4 order values above 3).
struct Order {
    int src[4] = {-1, -1, -1, -1};
    bool fill[4] = {false, false, false, false};
    bool keep[4] = {false, false, false, false};
};


// Whether a call of w x h pixels of Ns source and Nd destination bytes writes with non-temporal
// stores: the engine's Planar rule over the bytes read and written (every byte read once and
// written once, as in the splits and joins of planes). Measured at 1920x1080 as times the peer's
// time, timed in turns with it: ordinary stores against non-temporal ones, 1.4-1.5 against
// 0.7-0.8 for 8u C3 swaps, 1.4 against 0.9 for four-channel duplication, 1.0-1.1 against 0.5-0.65
// for 8u C4 and C3C4 swaps.
inline bool streams(s64 w, s64 h, int Ns, int Nd) { return engine::streams(engine::Stream::Planar, w * h, w, Ns, Nd); }

// The 8u swaps that change the channel count or reorder three channels stream only once their
// traffic reaches the largest cache (the engine's Bytes rule): timed in turns at 1920x1080 with a
// 32 MiB cache, ordinary stores take 0.7-0.75 of the time of non-temporal ones for C3C4 and C3
// swaps, 0.85-1.0 for C4C3, in the portable build; in the AVX-512 build, as times the peer's
// time, 0.85-0.9 against 1.35-1.4 for C3C4, 0.6 against 0.8 for C3 and 0.7 against 0.9 for C4C3,
// and from 640x480 to 2560x1440 (25.8 MB) the same or less. The four-channel 8u swaps that write
// every channel stream once their traffic reaches half the largest cache (the BytesHalf rule, in
// swap): with a 32 MiB cache, ordinary stores take 0.8-0.9 of the time of non-temporal ones from
// 640x480 to 1920x1080 (16.6 MB) and 1.5 times it at 2560x1440 (29.5 MB), where the destination
// crowds the source out (AVX-512 build, as times the peer's time: 0.9-1.0 against 1.25-1.3 up to
// 1920x1080, 1.1 against 1.0 at 2560x1440). In place they never stream: a streaming store of a
// line just read takes it out of the cache, and ordinary stores took 0.26-0.29 of the time from
// 1920x1080 to 2560x1440 and 0.63 at 3840x2160 (AVX-512 build: 0.29, and 0.72 at 3840x2160).
template <int e, int Ns, int Nd>
inline bool swap_streams(s64 w, s64 h) {
    if (e == 1 && (Ns == 3 || Nd == 3)) return engine::streams(engine::Stream::Bytes, w * h, w, Ns, Nd);
    return streams(w, h, Ns * e, Nd * e);
}

// The portable build's duplications stream only once their traffic reaches the largest cache (the
// Bytes rule): timed in turns with a 32 MiB cache from 640x480 to 2560x1440, ordinary stores take
// 0.4-0.6 of the time of non-temporal ones for three and four channels.
inline bool dup_streams(s64 w, s64 h, int Nd) {
#if ZOT_EMULATED_AVX512
    return engine::streams(engine::Stream::Bytes, w * h, w, 1, Nd);
#else
    return streams(w, h, 1, Nd);
#endif
}

// One kernel per element size and channel counts: each vector step turns K whole source pixels
// into K destination pixels with one lane permutation (16- and 32-bit elements) or with a dword
// spread, an in-lane byte shuffle and a dword gather (bytes), then blends the fill value and
// stores with a mask that leaves kept channels and the bytes past the row unwritten; three-channel
// rows go first in blocks of V pixels, three whole vectors in and out through one fixed
// permutation. Steps that write whole vectors store them non-temporally when the caller asks (nt).
// Every step reads all of its pixels before it writes any of them, so the source may be the
// destination.
template <int e, int Ns, int Nd>
struct Swap {
    static constexpr int V = 64 / e;                                   // lanes of a vector
    static constexpr int K = e == 1 ? 16 : V / (Ns > Nd ? Ns : Nd);  // pixels per step
    __m512i idx, idx_in, idx_out, fillv;
    u64 fill_lanes = 0, keep_lanes = 0;  // lane masks over one step's destination
    __mmask64 ld_full;
    u64 st_full;
    bool st_whole;  // a whole step writes every byte of its vector: plain stores

    Swap(const Order& o, u32 fill) {
        if constexpr (e == 1) {
            // Bytes: lane l holds source pixels 4l .. 4l + 3 and, after the shuffle, their
            // destination bytes.
            idx = vector_of<byte>([&](int i) {
                const int b = i & 15, p = b / Nd, k = b % Nd;
                if (p >= 4 || o.src[k] < 0) return 0x80;
                return p * Ns + o.src[k];
            });
            idx_in = vector_of<u32>([](int i) { return Ns == 3 ? (i / 4) * 3 + (i % 4 < 3 ? i % 4 : 0) : i; });
            idx_out = vector_of<u32>([](int i) { return Nd == 3 ? (i < 12 ? (i / 3) * 4 + i % 3 : 0) : i; });
            for (int j = 0; j < 64; ++j) {
                const int b = j % 16, p = b / Nd, k = b % Nd;
                if (p < 4 && o.fill[k]) fill_lanes |= 1ULL << j;
            }
            fillv = _mm512_set1_epi8(char(fill));
        } else {
            auto lane = [&](int i) {
                const int q = i / Nd, k = i % Nd;
                return (i < K * Nd && o.src[k] >= 0) ? q * Ns + o.src[k] : 0;
            };
            if constexpr (e == 2) {
                idx = vector_of<u16>(lane);
                fillv = _mm512_set1_epi16(short(fill));
            } else {
                idx = vector_of<u32>(lane);
                fillv = _mm512_set1_epi32(int(fill));
            }
            for (int i = 0; i < K * Nd; ++i)
                if (o.fill[i % Nd]) fill_lanes |= 1ULL << i;
        }
        for (int i = 0; i < K * Nd; ++i)
            if (o.keep[i % Nd]) keep_lanes |= 1ULL << i;
        ld_full = range_mask(0, s64(K) * Ns * e);
        st_full = lanes(K) & ~keep_lanes;
        st_whole = K * Nd == V && keep_lanes == 0;
        if constexpr (Ns == 3 && Nd == 3) {
            int src[3] = {o.src[0], o.src[1], o.src[2]};
            perm3.emplace([src](int g) { return 3 * (g / 3) + src[g % 3]; });
        }
        if constexpr (kEmulated && Ns == 4 && Nd == 3) perm3.emplace(o.src);
        if constexpr (kEmulated && Ns == 3 && Nd == 4) perm3.emplace(o, fill);
    }
    using Drop4 = orient::Drop4<e>;
    // The portable build's three-to-four-channel steps of orders that keep no channel: 96 source
    // bytes (32 / e pixels) a step, each 16-byte lane of the four destination registers loaded
    // from the 12 source bytes of its pixels (the last lane from 4 bytes before them, so that no
    // load passes the step), shuffled into place and merged with the fill value's bytes.
    struct Grow3 {
        __m256i ctl, ctl_last, fillv;
        Grow3(const Order& o, u32 fill) {
            alignas(32) byte c[2][32], f[32];
            for (int t = 0; t < 32; ++t) {
                const int b = t % 16, q = b / (4 * e), k = b / e % 4, off = t >= 16 ? 4 : 0;
                const int at = (3 * q + o.src[k]) * e + b % e;
                c[0][t] = o.src[k] >= 0 ? byte(at) : byte(0x80);
                c[1][t] = o.src[k] >= 0 ? byte(at + off) : byte(0x80);
                f[t] = o.fill[k] ? byte(fill >> (8 * (b % e))) : byte(0);
            }
            ctl = _mm256_load_si256(reinterpret_cast<const __m256i*>(c[0]));
            ctl_last = _mm256_load_si256(reinterpret_cast<const __m256i*>(c[1]));
            fillv = _mm256_load_si256(reinterpret_cast<const __m256i*>(f));
        }
        inline __attribute__((always_inline)) void step(const byte* s, byte* d, bool nt) const {
            for (int k = 0; k < 4; ++k) {
                const byte* p = s + 24 * k;
                const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(k < 3 ? p + 12 : p + 8),
                                                      reinterpret_cast<const __m128i*>(p));
                store_full(d + 32 * k, _mm256_or_si256(_mm256_shuffle_epi8(v, k < 3 ? ctl : ctl_last), fillv), nt);
            }
        }
        // Whole steps of a row whose destination lies apart from its source, from pixel x of w;
        // returns the first pixel left. The store kind is a template argument, the controls are
        // copied in before the loop, and each step loads its four registers before it stores any
        // (where the row meets its source, step keeps each load after the store before it). With
        // the kind and alignment tested at each store, the controls read back from the stack
        // after each store (a byte store may alias them) and each load behind the store before
        // it, 8u rows of 256x256 took 1.11-1.16 times as long.
        template <bool nt>
        s64 apart(const byte* s, byte* d, s64 x, s64 w) const {
            const __m256i c = ctl, cl = ctl_last, f = fillv;
            for (; x + 32 / e <= w; x += 32 / e) {
                const byte* p = s + x * 3 * e;
                byte* q = d + x * 4 * e;
                __m256i v[4];
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(k < 3 ? p + 24 * k + 12 : p + 24 * k + 8),
                                               reinterpret_cast<const __m128i*>(p + 24 * k));
                for (int k = 0; k < 4; ++k) store_full(q + 32 * k, _mm256_or_si256(_mm256_shuffle_epi8(v[k], k < 3 ? c : cl), f), nt);
            }
            return x;
        }
    };
    // The fixed permutation of the three-channel blocks; the portable build moves the bytes
    // inside the pixels by in-lane shuffles (Local3) and takes the steps of Drop4 and Grow3.
    std::optional<std::conditional_t<kEmulated, std::conditional_t<Ns == 4, Drop4, std::conditional_t<Nd == 4, Grow3, Local3<e>>>, Perm3<e>>>
        perm3;

    static u64 lanes(int c) { return c * Nd >= 64 ? ~0ULL : ((1ULL << (c * Nd)) - 1); }

    // Four-channel pixels of 8-bit or 16-bit elements that keep the fourth element only: the
    // portable build stores each pixel's first three by engine::store_colour.
    bool colour_only() const {
        if constexpr (kEmulated && Nd == 4 && e <= 2) return keep_lanes == (lanes(K) & 0x8888888888888888ull);
        else return false;
    }

    // K pixels (the masks of a whole step) or c < K pixels from s to d.
    template <bool Whole = false>
    inline void step(const byte* s, byte* d, __mmask64 ld, u64 st, bool nt = false) const {
        // Whole: the 64 bytes at s lie in the row, so the load needs no mask, and when the step
        // writes all 64 bytes at d neither does the store.
        __m512i v = Whole ? _mm512_loadu_si512(s) : _mm512_maskz_loadu_epi8(ld, s);
        const bool plain = Whole && st_whole;
        if constexpr (e == 1) {
            if constexpr (Ns == 3) v = _mm512_permutexvar_epi32(idx_in, v);
            v = _mm512_shuffle_epi8(v, idx);
            if (fill_lanes) v = _mm512_mask_mov_epi8(v, fill_lanes, fillv);
            if constexpr (Nd == 3) v = _mm512_permutexvar_epi32(idx_out, v);
            if (plain) store_full(d, v, nt);
            else if (colour_only()) engine::store_colour<1>(d, v, __builtin_popcountll(st) / 3);
            else _mm512_mask_storeu_epi8(d, st, v);
        } else if constexpr (e == 2) {
            v = _mm512_permutexvar_epi16(idx, v);
            if (fill_lanes) v = _mm512_mask_mov_epi16(v, __mmask32(fill_lanes), fillv);
            if (plain) store_full(d, v, nt);
            else if (colour_only()) engine::store_colour<2>(d, v, __builtin_popcountll(st) / 3);
            else _mm512_mask_storeu_epi16(d, __mmask32(st), v);
        } else {
            v = _mm512_permutexvar_epi32(idx, v);
            if (fill_lanes) v = _mm512_mask_mov_epi32(v, __mmask16(fill_lanes), fillv);
            if (plain) store_full(d, v, nt);
            else _mm512_mask_storeu_epi32(d, __mmask16(st), v);
        }
    }

    // nt: whole vectors on their 64-byte alignment written with non-temporal stores (the caller
    // fences).
    void run(const byte* s, s64 ss, byte* d, s64 ds, s64 w, s64 h, bool nt) const {
        if (ss == w * Ns * e && ds == w * Nd * e) {  // contiguous rows: one long row
            w *= h;
            h = 1;
        }
        constexpr s64 SB = s64(K) * Ns * e, DB = s64(K) * Nd * e;
        for (s64 y = 0; y < h; ++y) {
            const byte* sr = row_at(s, ss, y);
            byte* dr = row_at(d, ds, y);
            s64 x = 0;
            if constexpr (Ns == 3 && Nd == 3) {
                // Blocks of V pixels: three vectors in, three out, one fixed permutation (a copy
                // of it, which the stores cannot alias: its vectors and masks stay in registers).
                const auto p3 = *perm3;
                for (; x + V <= w; x += V) {
                    const byte* sp = sr + x * 3 * e;
                    byte* dp = dr + x * 3 * e;
                    if constexpr (kEmulated) {
                        p3.apply(sp, dp, nt);
                    } else {
                        __m512i in[3] = {_mm512_loadu_si512(sp), _mm512_loadu_si512(sp + 64), _mm512_loadu_si512(sp + 128)};
                        __m512i out[3];
                        p3.apply(in, out);
                        store_full(dp, out[0], nt);
                        store_full(dp + 64, out[1], nt);
                        store_full(dp + 128, out[2], nt);
                    }
                }
            }
            if constexpr (kEmulated && Ns == 3 && Nd == 4) {
                if (keep_lanes == 0) {
                    const Grow3 q = *perm3;
                    const auto u = [](const byte* p) { return reinterpret_cast<std::uintptr_t>(p); };
                    if (u(dr) + w * 4 * e <= u(sr) || u(sr) + w * 3 * e <= u(dr)) x = nt ? q.apart<true>(sr, dr, x, w) : q.apart<false>(sr, dr, x, w);
                    for (; x + 32 / e <= w; x += 32 / e) q.step(sr + x * 3 * e, dr + x * 4 * e, nt);
                }
            }
            if constexpr (kEmulated && Ns == 4 && Nd == 3) {
                const Drop4 q = *perm3;
                for (; x + 32 / e <= w; x += 32 / e) q.step(sr + x * 4 * e, dr + x * 3 * e, nt);
            }
            if constexpr (kEmulated && Ns == 4 && Nd == 4 && e <= 2) {
                if (colour_only()) {
                    // The portable build's alpha-kept rows: whole steps (64 bytes in, 64 out,
                    // no fill) inline, by the step's lane move and the engine's colour store.
                    const __m512i ix = idx;
                    for (; x + K <= w; x += K) {
                        const __m512i v = _mm512_loadu_si512(sr + x * 4 * e);
                        engine::store_colour<e>(dr + x * 4 * e, e == 1 ? _mm512_shuffle_epi8(v, ix) : _mm512_permutexvar_epi16(ix, v));
                    }
                }
            }
            if constexpr (kEmulated && Ns == 4 && Nd == 4 && e == 1) {
                const auto u = [](const byte* p) { return reinterpret_cast<std::uintptr_t>(p); };
                const s64 n = w * 4;
                if (keep_lanes == 0 && fill_lanes == 0 && (sr == dr || u(dr) + n <= u(sr) || u(sr) + n <= u(dr))) {
                    // The portable build's rows of four 8-bit channels that keep none, when the
                    // row is written in place or apart from its source: the step's in-lane byte
                    // shuffle on 32-byte quarters, 128 bytes read before any of them is written
                    // (stores between the loads held them up when the destination lay a multiple
                    // of 4 KiB from the source).
                    const __m256i ctl = _mm512_castsi512_si256(idx);
                    const auto sh = [ctl](const byte* p) {
                        return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), ctl);
                    };
                    for (; x + 2 * K <= w; x += 2 * K) {
                        const byte* sp = sr + x * 4;
                        byte* dp = dr + x * 4;
                        const __m256i a = sh(sp), b = sh(sp + 32), c = sh(sp + 64), f = sh(sp + 96);
                        store_full(dp, a, nt);
                        store_full(dp + 32, b, nt);
                        store_full(dp + 64, c, nt);
                        store_full(dp + 96, f, nt);
                    }
                }
            }
            if constexpr (kEmulated && Ns == 4 && Nd == 4 && e == 4) {
                if (keep_lanes == 0) {
                    // The portable build's rows of four 32-bit channels that keep none: each
                    // pixel's channels moved inside its 16-byte lane by one in-lane permute (the
                    // lane permute of the step takes several AVX2 steps), the fill blended in,
                    // 64 bytes a step read before they are written, as the steps below.
                    const __m256i ctl = _mm512_castsi512_si256(idx);  // lane i: pixel * 4 + channel
                    const __m256 fv = _mm256_castsi256_ps(_mm512_castsi512_si256(fillv));
                    const __m256 fm = _mm256_castsi256_ps(_mm256_setr_epi32(
                        -int(fill_lanes & 1), -int(fill_lanes >> 1 & 1), -int(fill_lanes >> 2 & 1), -int(fill_lanes >> 3 & 1),
                        -int(fill_lanes >> 4 & 1), -int(fill_lanes >> 5 & 1), -int(fill_lanes >> 6 & 1), -int(fill_lanes >> 7 & 1)));
                    // The halves are stored one by one, streamed when the step's 64 bytes are
                    // aligned (joined into one emulated register they went through the stack).
                    const bool fills = fill_lanes != 0;
                    for (; x + K <= w; x += K) {
                        const byte* sp = sr + x * 16;
                        byte* dp = dr + x * 16;
                        __m256 a = _mm256_permutevar_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(sp)), ctl);
                        __m256 b = _mm256_permutevar_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(sp + 32)), ctl);
                        if (fills) {
                            a = _mm256_blendv_ps(a, fv, fm);
                            b = _mm256_blendv_ps(b, fv, fm);
                        }
                        const bool st = nt && (reinterpret_cast<std::uintptr_t>(dp) & 63) == 0;
                        store_full(dp, _mm256_castps_si256(a), st);
                        store_full(dp + 32, _mm256_castps_si256(b), st);
                    }
                }
            }
            if constexpr (!kEmulated && e == 1 && Ns == 4 && Nd == 3) {
                if (keep_lanes == 0 && fill_lanes == 0) {
                    // Four-to-three-channel bytes in blocks of four steps (64 pixels): the four
                    // steps' 48 bytes joined into three whole vectors, which stream where the
                    // call streams; step by step each 48-byte store was masked, never streamed,
                    // and every destination line was read before it was written (1920x1080: 1.3
                    // times a memcpy of the destination's bytes).
                    const __m512i ix = idx, io = idx_out, tail = _mm512_set_epi64(13, 12, 11, 10, 9, 8, 5, 4);
                    for (; x + 4 * K <= w; x += 4 * K) {
                        const byte* sp = sr + x * 4;
                        byte* dp = dr + x * 3;
                        __m512i c[4];
                        for (int k = 0; k < 4; ++k)
                            c[k] = _mm512_permutexvar_epi32(io, _mm512_shuffle_epi8(_mm512_loadu_si512(sp + 64 * k), ix));
                        store_full(dp, _mm512_inserti32x4(c[0], _mm512_castsi512_si128(c[1]), 3), nt);
                        store_full(dp + 64, _mm512_shuffle_i64x2(c[1], c[2], 0x49), nt);
                        store_full(dp + 128, _mm512_permutex2var_epi64(c[2], tail, c[3]), nt);
                    }
                }
            }
            for (; (x + 4 * K) * Ns * e + 64 - SB <= w * Ns * e; x += 4 * K) {
                const byte* sp = sr + x * Ns * e;
                byte* dp = dr + x * Nd * e;
                step<true>(sp, dp, ld_full, st_full, nt);
                step<true>(sp + SB, dp + DB, ld_full, st_full, nt);
                step<true>(sp + 2 * SB, dp + 2 * DB, ld_full, st_full, nt);
                step<true>(sp + 3 * SB, dp + 3 * DB, ld_full, st_full, nt);
            }
            for (; x + K <= w; x += K) step(sr + x * Ns * e, dr + x * Nd * e, ld_full, st_full);
            if (x < w) {
                const int c = int(w - x);
                step(sr + x * Ns * e, dr + x * Nd * e, range_mask(0, s64(c) * Ns * e), lanes(c) & ~keep_lanes);
            }
        }
    }
};

// Bounded orders are compared unsigned, so a negative value fails; the C3C4 orders fail only
// when negative.
template <int Ns, int Nd, bool Alpha>
bool order_ok(const int* o) {
    if constexpr (Ns == 3 && Nd == 4) {
        for (int k = 0; k < 4; ++k)
            if (o[k] < 0) return false;
    } else {
        constexpr int n = Alpha ? 3 : Nd;
        constexpr u32 bound = Alpha ? 2 : Ns - 1;
        for (int k = 0; k < n; ++k)
            if (u32(o[k]) > bound) return false;
    }
    return true;
}

template <int Ns, int Nd, bool Alpha>
Order make_order(const int* o) {
    Order r;
    if constexpr (Ns == 3 && Nd == 4) {
        for (int k = 0; k < 4; ++k) {
            if (o[k] <= 2) r.src[k] = o[k];
            else if (o[k] == 3) r.fill[k] = true;
            else r.keep[k] = true;
        }
    } else {
        for (int k = 0; k < (Alpha ? 3 : Nd); ++k) r.src[k] = o[k];
        if (Alpha) r.keep[3] = true;
    }
    return r;
}

// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry): the image pointers, the order array's pointer (Buffer, tested apart), a step of 0
// (negative steps are taken), the size, the order's values (Values), the longer of the two rows
// in 64 bits (a row of 2^31 bytes or more is refused before any byte is read or written). Pair:
// the three-channel 8u form, which works in place when it is given one pointer twice with one
// step, and refuses one pointer with two steps among the order's values.
template <int e, int Ns, int Nd, bool Alpha, class Chk, bool Pair = false>
StatusCode swap(const void* s, int ss, void* d, int ds, ImageSize roi, const int* o, u32 fill = 0) {
    engine::CheckArgsF a(roi);
    a.channels = Ns > Nd ? Ns : Nd;
    a.elem_bytes = e;
    a.pointers = {s, d};
    a.buffers = {o};
    a.steps = {ss, ds};
    const auto order = [&] {
        if (!order_ok<Ns, Nd, Alpha>(o)) return StatusBadChannelOrder;
        return Pair && s == d && ss != ds ? StatusBadStep : StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, order)) return st;
    const Swap<e, Ns, Nd> k(make_order<Ns, Nd, Alpha>(o), fill);
    bool nt = swap_streams<e, Ns, Nd>(roi.width, roi.height);
    if constexpr (e == 1 && Ns == 4 && Nd == 4 && !Alpha)
        nt = s != d && engine::streams(engine::Stream::BytesHalf, s64(roi.width) * roi.height, roi.width, Ns, Nd);
    k.run(cb(s), ss, wb(d), ds, roi.width, roi.height, nt);
    if (nt) rows::stream_fence();
    return StatusOk;
}

#if ZOT_EMULATED_AVX512
// The portable build's three-channel duplication steps (dup): 32 source bytes to 96.
// Destination register j covers source bytes (32 j) / 3 .. (32 j + 31) / 3: 0-10, 10-21, 21-31.
// Streaming images are written by 32-byte non-temporal stores where the destination is aligned
// to 32 bytes (ordinary ones took 1.45 times as long at 1920x1080).
struct Dup3 {
    __m256i ctl[3];
    Dup3() {
        for (int j = 0; j < 3; ++j) {
            alignas(32) byte c[32];
            for (int i = 0; i < 32; ++i) {
                const int base = j == 0 ? 0 : j == 2 ? 16 : (i < 16 ? 0 : 16);
                c[i] = byte((32 * j + i) / 3 - base);
            }
            ctl[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
        }
    }
    inline __attribute__((always_inline)) void step(const byte* s, byte* d, bool nt) const {
        const __m256i lo = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        const __m256i hi = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        store_full(d, _mm256_shuffle_epi8(lo, ctl[0]), nt);
        store_full(d + 32, _mm256_shuffle_epi8(v, ctl[1]), nt);
        store_full(d + 64, _mm256_shuffle_epi8(hi, ctl[2]), nt);
    }
};
#endif

// Dup: every source byte into all Nd bytes of the destination pixel; 16 pixels a step, and for
// three channels blocks of 64 pixels whose three whole destination vectors are each one dword
// permutation and one in-lane byte shuffle of the 64 source bytes. Large images are written with
// non-temporal stores (streams). Chk: the argument checks in their order (engine::Checks, as the
// family table states them for the entry); the row is the destination's.
template <int Nd, class Chk>
StatusCode dup(const zot8u* s, int ss, zot8u* d, int ds, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, Nd, 1, {s, d}, {}})) return st;
    const __m512i ctl = vector_of<byte>([](int i) { return i / Nd; });
    // Block vector j, lane l starts at destination byte o = 64 j + 16 l: its source bytes begin
    // at o / 3, and its lane holds the four source dwords from (o / 3) / 4 on.
    __m512i idx3[3], ctl3[3];
    for (int j = 0; j < 3; ++j) {
        auto first = [j](int l) { return ((64 * j + 16 * l) / 3) / 4; };
        idx3[j] = vector_of<u32>([&](int i) { return std::min(15, first(i / 4) + i % 4); });
        ctl3[j] = vector_of<byte>([&](int i) { return (64 * j + i) / 3 - 4 * first(i / 16); });
    }
    const s64 w = roi.width;
    const bool nt = dup_streams(w, roi.height, Nd);
    for (s64 y = 0; y < roi.height; ++y) {
        const byte* sr = row_at(s, ss, y);
        byte* dr = row_at(d, ds, y);
        s64 x = 0;
#if ZOT_EMULATED_AVX512
        if constexpr (Nd == 3) {
            // The portable build: 32 pixels a step, three 32-byte destination registers each
            // one in-lane byte shuffle of source bytes 0-15 (both lanes), 0-31, or 16-31 (both
            // lanes); the 64-pixel block's dword permutations take several AVX2 steps each.
            const Dup3 q;
            for (; x + 32 <= w; x += 32) q.step(sr + x, dr + 3 * x, nt);
        }
#endif
        if constexpr (Nd == 3)
            for (; x + 64 <= w; x += 64) {
                const __m512i v = _mm512_loadu_si512(sr + x);
                for (int j = 0; j < 3; ++j)
                    store_full(dr + 3 * x + 64 * j, _mm512_shuffle_epi8(_mm512_permutexvar_epi32(idx3[j], v), ctl3[j]), nt);
            }
        for (; x + 16 <= w; x += 16) {
            const __m512i v = _mm512_shuffle_epi8(
                _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sr + x))), ctl);
#if ZOT_EMULATED_AVX512
            // The portable build: by 256-bit halves, each streamed on its own where it is aligned
            // to 32 bytes (a 64-byte streaming store asks for 64-byte alignment, which rows need
            // not keep).
            if constexpr (Nd == 4) {
                store_full(dr + x * Nd, zot_emu::half<__m256i>(v, 0), nt);
                store_full(dr + x * Nd + 32, zot_emu::half<__m256i>(v, 1), nt);
                continue;
            }
#endif
            if constexpr (Nd == 4) store_full(dr + x * Nd, v, nt);
            else _mm512_mask_storeu_epi8(dr + x * Nd, range_mask(0, 16 * Nd), v);
        }
        if (x < w) {
            const s64 c = w - x;
            const __m512i v = _mm512_broadcast_i32x4(_mm_maskz_loadu_epi8(__mmask16(range_mask(0, c)), sr + x));
            _mm512_mask_storeu_epi8(dr + x * Nd, range_mask(0, c * Nd), _mm512_shuffle_epi8(v, ctl));
        }
    }
    if (nt) rows::stream_fence();
    return StatusOk;
}

}  // namespace
}  // namespace zot::orient

using zot::orient::dup;
using zot::orient::swap;

// The fill value of the C3C4 forms: the bit pattern of val, zero-extended to 32 bits.
template <class T>
zot32u fill_of(T v) {
    using U = std::conditional_t<sizeof(T) == 1, zot8u, std::conditional_t<sizeof(T) == 2, zot16u, zot32u>>;
    return zot::bits<U>(v);
}

// The entries, one line per name, generated from core/families.py.
#include "entries/image_orientation_channels.inc"
