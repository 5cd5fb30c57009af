// One-dimensional copy, fill and zero.
#include "vector/rows/copyset.h"

#include "simd/short_copy.h"
#include "simd/stream_policy.h"
#ifdef ZOT_EMULATED_AVX512
#include "simd/emulated/gather.h"
#endif

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "zotcore.h"

namespace zot::rows {

namespace {

inline __m512i ld(const void* p) { return _mm512_loadu_si512(p); }

// The three vectors (and ownership masks) that repeat from a run position of the given phase: a
// 64-byte block of phase p is followed by one of phase (p + 64) mod period.
struct Cycle {
    __m512i v[3];
    __mmask64 k[3];
};

inline Cycle cycle_at(const Pattern& pat, const Pattern* own, std::size_t pos) {
    const int P = pat.period;
    Cycle c;
    for (int i = 0; i < 3; ++i) {
        const int ph = int((pos + 64 * std::size_t(i)) % std::size_t(P));
        c.v[i] = ld(pat.bytes + ph);
        c.k[i] = own ? _mm512_movepi8_mask(ld(own->bytes + ph)) : ~__mmask64(0);
    }
    return c;
}

inline __mmask64 own_mask(const Pattern* own, std::size_t pos) {
    if (!own) return ~__mmask64(0);
    return _mm512_movepi8_mask(ld(own->bytes + pos % std::size_t(own->period)));
}

enum class Store { plain, stream, owned };

template <Store S>
inline void put(u8* p, __m512i v, __mmask64 k) {
    if constexpr (S == Store::plain) _mm512_store_si512(p, v);
    else if constexpr (S == Store::stream) _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v);
    else _mm512_mask_storeu_epi8(p, k, v);
}

// The aligned body from p: whole cycles of three registers, then whole registers; r bytes are
// left when it returns, and the register of the cycle that comes next.
template <Store S>
inline int put_cycles(u8*& p, std::size_t& r, const Cycle& c) {
    for (; r >= 192; p += 192, r -= 192) {
        put<S>(p, c.v[0], c.k[0]);
        put<S>(p + 64, c.v[1], c.k[1]);
        put<S>(p + 128, c.v[2], c.k[2]);
    }
    int i = 0;
    for (; r >= 64; p += 64, r -= 64, ++i) put<S>(p, c.v[i], c.k[i]);
    return i;
}

// Rows of one byte value from this length on are stored by the string fill, which writes whole
// cache lines without reading them first (as the vector stores do); shorter rows by vectors.
// The rows of a region fill of more than kFillBeyondCoreCache bytes, which does not stay in a
// core's second-level cache, do so from kStringFillRows: measured on regions of 1.1 to 4 MB with
// rows of 1536 to 2048 bytes not back to back, the string fill took 0.90-0.95 of the vector
// loop's time (1920x1080: 0.91); at 1 MB and below, and on rows of 1024 bytes, it took 1.05-1.6
// times as long.
constexpr std::size_t kStringFill = 2048;
constexpr std::size_t kStringFillRows = 1536;
constexpr s64 kFillBeyondCoreCache = s64(3) << 19;

template <Store S>
void fill_impl(u8* d, std::size_t n, const Pattern& pat, const Pattern* own, std::size_t string_from = kStringFill) {
    if (n <= 64) {
        _mm512_mask_storeu_epi8(d, bytes_mask(n) & own_mask(own, 0), ld(pat.bytes));
        return;
    }
    if constexpr (S == Store::plain) {
        if (pat.period == 1 && n >= string_from) {
            // The string fill starts on a cache line: one register covers the bytes before it
            // (measured on rows of 7680 bytes whose starts step through the line: about 5% faster
            // than from the row's own start).
            const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(d)) & 63;
            _mm512_storeu_si512(d, ld(pat.bytes));
            d += a;
            n -= a;
            asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(pat.bytes[0]) : "memory");
            return;
        }
    }
    const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(d)) & 63;
    if constexpr (S != Store::owned) {
        // Head and tail as whole unaligned registers that overlap the body: every byte they write
        // is the pattern's byte for its place, as the body writes it.
        const std::size_t t = n - 64;
        if (a) _mm512_storeu_si512(d, ld(pat.bytes));
        const std::size_t P = std::size_t(pat.period);
        if ((P & (P - 1)) == 0) {
            // A period of 1, 2, 4, 8 or 16 bytes repeats within every register: one register.
            const __m512i v = ld(pat.bytes + (a & (P - 1)));
            u8* p = d + a;
            std::size_t r = n - a;
            for (; r >= 128; r -= 128, p += 128) {
                put<S>(p, v, 0);
                put<S>(p + 64, v, 0);
            }
            if (r >= 64) {
                put<S>(p, v, 0);
                r -= 64;
            }
            if (r) _mm512_storeu_si512(d + t, ld(pat.bytes + (t & (P - 1))));
            return;
        }
        const Cycle c = cycle_at(pat, own, a);
        u8* p = d + a;
        std::size_t r = n - a;
        (void)put_cycles<S>(p, r, c);  // the tail below is one whole-register store
        if (r) _mm512_storeu_si512(d + t, ld(pat.bytes + t % std::size_t(pat.period)));
        return;
    }
    if (a) _mm512_mask_storeu_epi8(d, bytes_mask(a) & own_mask(own, 0), ld(pat.bytes));
    Cycle c = cycle_at(pat, own, a);
    u8* p = d + a;
    std::size_t r = n - a;
    const int i = put_cycles<S>(p, r, c);
    if (r) _mm512_mask_storeu_epi8(p, bytes_mask(r) & c.k[i], c.v[i]);
}

// Runs from kStringMove bytes on go by string moves. The rows of a region copy whose read and
// written bytes exceed a core's second-level cache (kBeyondCoreCache) do so from kStringMoveRows:
// such rows come from the last-level cache or memory, where the string move keeps up better than
// the vector loop (measured on 320x240 images of 2560- and 3840-byte rows, 1.2 and 1.8 MB of
// traffic: 0.93-0.97 of the vector loop's time, in both builds). Copies held in the second-level
// cache keep the vector loop below 4 KiB, which takes 0.8-0.9 of the string move's time there.
constexpr std::size_t kStringMove = 4096;
constexpr std::size_t kStringMoveRows = 2048;
constexpr s64 kBeyondCoreCache = s64(1) << 20;

// Long runs held in the cache go by string moves, except when the destination's offset in its
// 4 KiB page lies 1 to 159 bytes above the source's, where they are slow. Equal offsets are fine
// for the string move and faster than the vector loop. The rows of a region copy whose read and
// written bytes reach half the largest cache come from memory, where the string move suits a
// destination 64 or 128 bytes above the source too (the same offset in the cache line): timed in
// turns on 16u C4 images with padded rows, it took 0.81-0.85 of the vector loop's time there at
// 1920x1080 and 0.92-0.93 at 1280x1024; at 96 and 152 bytes it took 0.98-1.05, and at 640x480
// (5 MB of traffic, held in the last-level cache) 1.00-1.07 at every one of those offsets.
inline bool string_move_suits(const u8* s, const u8* d) {
    return u32(u32(reinterpret_cast<std::uintptr_t>(d) & 4095) - u32(reinterpret_cast<std::uintptr_t>(s) & 4095)) - 1u >= 159u;
}
inline bool string_move_suits(const u8* s, const u8* d, bool from_memory) {
    return string_move_suits(s, d) || (from_memory && (reinterpret_cast<std::uintptr_t>(d) - reinterpret_cast<std::uintptr_t>(s)) % 64 == 0);
}

// Rows of kFetchRow to kStringMoveRows bytes of a region copy that reads and writes more than
// kFetchAbove bytes (well beyond a core's second-level cache) and at most kFetchBelow (so that it
// stays in the last-level cache) ask for their source kFetchAhead bytes ahead, counted on through
// the next row's source (no line outside the rows is asked for, whatever the step): the
// hardware's prefetch alone left the vector loop's loads waiting on the last-level cache. Timed
// in turns on 8-bit images with rows 16 bytes apart: 1920x1080 took 0.92-0.97 of the time
// without in the AVX-512 build and 0.83-0.86 in the portable one; rows of 512 to 2000 bytes at
// 2.5 to 8 MB 0.86-0.96 and 0.83-0.88 (1 KiB ahead did less than 1.5 KiB, 2 KiB no more). At
// 1.2 MB the copies took 1.06-1.15 times as long, at 1.8 MB 1.02 (AVX-512) and 0.93 (portable);
// at 12 and 16 MB, and on rows of 3840 to 7680 bytes, 1.02-1.1.
constexpr s64 kFetchAhead = 1536;
constexpr std::size_t kFetchRow = 512;
constexpr s64 kFetchAbove = s64(2) << 20;
constexpr s64 kFetchBelow = s64(8) << 20;

// Asks for the line at byte `at` of a row that ends at `end` (or at at - end of the row after it,
// which starts at `next`); the addresses are integers, as they may lie past the image.
inline void fetch_row_ahead(std::uintptr_t at, std::uintptr_t end, std::uintptr_t next) {
    _mm_prefetch(reinterpret_cast<const char*>(at < end ? at : at - end + next), _MM_HINT_T0);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build moves runs by 32-byte registers of its own: its 512-bit registers are pairs
// kept in memory, so every emulated load went to the stack and back, and a row end's masked move
// was a call.
inline __m256i ld32(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void st32(u8* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// A run of more than 64 bytes that lies apart from its source (or is it): the head up to the
// destination's next 64-byte boundary, the aligned body four registers a step, and the tail as
// the run's last 64 bytes over bytes that the body moves too (the same values). With `NT` the
// body is streamed and the head and tail move only the bytes outside it.
template <bool NT, bool Fetch = false>
void copy_apart(const u8* s, u8* d, std::size_t n, std::size_t string_from, std::uintptr_t next = 0) {
    u8* const end = d + n;
    const u8* const send = s + n;
    const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(d)) & 63;
    if (a) {
        if constexpr (NT) {
            copy_short(s, d, a);
        } else {
            const __m256i h0 = ld32(s), h1 = ld32(s + 32);
            st32(d, h0);
            st32(d + 32, h1);
        }
        s += a;
        d += a;
        n -= a;
    }
    if (!NT && !Fetch && n >= string_from && string_move_suits(s, d)) {  // (rows that fetch are shorter)
        asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
        return;
    }
    auto put = [](u8* p, __m256i v) {
        if constexpr (NT) _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
        else _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
    };
    [[maybe_unused]] const std::uintptr_t se = reinterpret_cast<std::uintptr_t>(send);
    for (; n >= 128; s += 128, d += 128, n -= 128) {
        if constexpr (Fetch)
            for (int i = 0; i < 128; i += 64) fetch_row_ahead(reinterpret_cast<std::uintptr_t>(s) + kFetchAhead + i, se, next);
        const __m256i v0 = ld32(s), v1 = ld32(s + 32), v2 = ld32(s + 64), v3 = ld32(s + 96);
        put(d, v0);
        put(d + 32, v1);
        put(d + 64, v2);
        put(d + 96, v3);
    }
    if (n >= 64) {
        const __m256i v0 = ld32(s), v1 = ld32(s + 32);
        put(d, v0);
        put(d + 32, v1);
        s += 64;
        d += 64;
        n -= 64;
    }
    if (n) {
        if constexpr (NT) {
            copy_short(s, d, n);
        } else {
            const __m256i t0 = ld32(send - 64), t1 = ld32(send - 32);
            st32(end - 64, t0);
            st32(end - 32, t1);
        }
    }
}

// Copies runs of at most 64 bytes and runs that lie apart from their source (or are it); false
// for the others, which take the general path.
template <bool NT, bool Fetch = false>
inline bool copy_fast(const u8* s, u8* d, std::size_t n, std::size_t string_from = kStringMove, std::uintptr_t next = 0) {
    if (n <= 64) {
        copy_short(s, d, n);
        return true;
    }
    const std::uintptr_t su = reinterpret_cast<std::uintptr_t>(s), du = reinterpret_cast<std::uintptr_t>(d);
    if (su != du && (du - su < n || su - du < n)) return false;
    copy_apart<NT, Fetch>(s, d, n, string_from, next);
    return true;
}
#endif

// Runs from string_from bytes on go by the string move where it suits (never streamed). Kept out
// of line: the AVX-512 build's row loop calls it for each row, as copy_bytes does. With Fetch the
// vector loop asks for the source kFetchAhead bytes ahead through the row that starts at `next`.
template <bool NT, bool Fetch = false>
__attribute__((noinline)) void copy_impl(const u8* s, u8* d, std::size_t n, std::size_t string_from = kStringMove,
                                         bool from_memory = false, std::uintptr_t next = 0) {
    if (n <= 64) {
        const __mmask64 m = bytes_mask(n);
        _mm512_mask_storeu_epi8(d, m, _mm512_maskz_loadu_epi8(m, s));
        return;
    }
    // (The portable build moves runs of at most 64 bytes and runs that lie apart by copy_fast
    // before it comes here.)
    const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(d)) & 63;
    if (a) {
        const __mmask64 m = bytes_mask(a);
        _mm512_mask_storeu_epi8(d, m, _mm512_maskz_loadu_epi8(m, s));
        s += a;
        d += a;
        n -= a;
    }
    constexpr Store S = NT ? Store::stream : Store::plain;
    // (The portable build's rows never ask from_memory: its copies keep their choice.)
    // (Rows that fetch ahead are shorter than any string move.)
    if (!NT && !Fetch && n >= string_from && (kEmulated ? string_move_suits(s, d) : string_move_suits(s, d, from_memory))) {
        asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
        return;
    }
    [[maybe_unused]] const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(s) + n;
    while (n >= 256) {
        if constexpr (Fetch)
            for (int i = 0; i < 256; i += 64) fetch_row_ahead(reinterpret_cast<std::uintptr_t>(s) + kFetchAhead + i, end, next);
        const __m512i v0 = ld(s), v1 = ld(s + 64), v2 = ld(s + 128), v3 = ld(s + 192);
        put<S>(d, v0, 0);
        put<S>(d + 64, v1, 0);
        put<S>(d + 128, v2, 0);
        put<S>(d + 192, v3, 0);
        s += 256;
        d += 256;
        n -= 256;
    }
    while (n >= 64) {
        if constexpr (Fetch) fetch_row_ahead(reinterpret_cast<std::uintptr_t>(s) + kFetchAhead, end, next);
        put<S>(d, ld(s), 0);
        s += 64;
        d += 64;
        n -= 64;
    }
    if (n) {
        const __mmask64 m = bytes_mask(n);
        _mm512_mask_storeu_epi8(d, m, _mm512_maskz_loadu_epi8(m, s));
    }
}

constexpr s64 kSmallCopy = 32768;
constexpr s64 kChunk = 0x7FFFFFE0;

template <class E>
void set_run(E v, E* dst, s64 n) {
    const s64 bytes = n * s64(sizeof(E));
    E px[16 / sizeof(E)];
    for (auto& e : px) e = v;
    const Pattern pat = make_pattern(px, int(sizeof(E)));
    const bool aligned = (reinterpret_cast<std::uintptr_t>(dst) % sizeof(E)) == 0;
    const bool nt = aligned && (sizeof(E) == 8 ? walk::streams(walk::Stream::SetRun64, n, n, 8, 8)
                                               : walk::streams(walk::Stream::SetRun, bytes, bytes, 1, 1));
    fill_bytes(dst, std::size_t(bytes), pat, nt);
    if (nt) stream_fence();
}

}  // namespace

Pattern make_pattern(const void* pixel, int period) {
    Pattern p;
    p.period = period;
    const u8* b = static_cast<const u8*>(pixel);
    // Byte i is b[i mod period]: the pixel, then the filled part doubled until all 128 bytes are.
    std::memcpy(p.bytes, b, std::size_t(period));
    for (int len = period; len < int(sizeof p.bytes); len *= 2)
        std::memcpy(p.bytes + len, p.bytes, std::size_t(std::min(len, int(sizeof p.bytes) - len)));
    return p;
}

Pattern make_own(int period, int first, int count) {
    Pattern p;
    p.period = period;
    for (int i = 0; i < int(sizeof p.bytes); ++i) {
        const int j = i % period;
        p.bytes[i] = (j >= first && j < first + count) ? 0xFF : 0x00;
    }
    return p;
}

void copy_bytes(const void* src, void* dst, std::size_t n, bool nt) {
#ifdef ZOT_EMULATED_AVX512
    if (nt ? copy_fast<true>(static_cast<const u8*>(src), static_cast<u8*>(dst), n)
           : copy_fast<false>(static_cast<const u8*>(src), static_cast<u8*>(dst), n))
        return;
#endif
    if (nt) copy_impl<true>(static_cast<const u8*>(src), static_cast<u8*>(dst), n);
    else copy_impl<false>(static_cast<const u8*>(src), static_cast<u8*>(dst), n);
}

void copy_rows(const void* src, s64 srcStep, void* dst, s64 dstStep, std::size_t n, s64 height, bool nt) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    const bool beyond = s64(n) >= kBeyondCoreCache || 2 * s64(n) * height > kBeyondCoreCache;  // no overflow
    const std::size_t from = beyond ? kStringMoveRows : kStringMove;
    if (!nt && n >= kFetchRow && n < kStringMoveRows && 2 * s64(n) * height > kFetchAbove &&
        2 * s64(n) * height <= kFetchBelow) {  // no overflow
        // Rows that ask for their source ahead (too short for the string move).
        for (s64 y = 0; y < height; ++y) {
            const u8* sr = row_at(s, srcStep, y);
            u8* dr = row_at(d, dstStep, y);
            const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(sr) + std::uintptr_t(srcStep);
#ifdef ZOT_EMULATED_AVX512
            if (!copy_fast<false, true>(sr, dr, n, from, next)) copy_impl<false>(sr, dr, n, from);
#else
            copy_impl<false, true>(sr, dr, n, 0, false, next);
#endif
        }
        return;
    }
#ifndef ZOT_EMULATED_AVX512
    // From memory: the streaming rules' BytesHalf measure (read plus written bytes against half
    // the largest cache), asked only for rows that may take the string move.
    const bool far = !nt && beyond && n >= from && walk::streams(walk::Stream::BytesHalf, s64(n) * height, s64(n), 1, 1);
    // Rows that copy_impl would each move by a head up to the destination's 64-byte boundary and
    // one string move: with one step on both sides, a multiple of 64, every row has the head of
    // the first and the same source-to-destination offset in its page, so the choice is made once
    // and the rows are moved here (per row, the call and its tests took 1.03 of the time of a
    // 320x240 32f C3 copy).
    if (!nt && n > 64 && srcStep == dstStep && dstStep % 64 == 0) {
        const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(d)) & 63;
        if (n - a >= from && string_move_suits(s + a, d + a, far)) {
            const __mmask64 m = bytes_mask(a);
            for (s64 y = 0; y < height; ++y) {
                const u8* sr = row_at(s, srcStep, y);
                u8* dr = row_at(d, dstStep, y);
                if (a) _mm512_mask_storeu_epi8(dr, m, _mm512_maskz_loadu_epi8(m, sr));
                sr += a;
                dr += a;
                std::size_t k = n - a;
                asm volatile("rep movsb" : "+D"(dr), "+S"(sr), "+c"(k) : : "memory");
            }
            return;
        }
    }
#endif
    for (s64 y = 0; y < height; ++y) {
        const u8* sr = row_at(s, srcStep, y);
        u8* dr = row_at(d, dstStep, y);
#ifdef ZOT_EMULATED_AVX512
        if (nt ? copy_fast<true>(sr, dr, n) : copy_fast<false>(sr, dr, n, from)) continue;
#endif
        if (nt) copy_impl<true>(sr, dr, n);
#ifdef ZOT_EMULATED_AVX512
        else copy_impl<false>(sr, dr, n, from);
#else
        else copy_impl<false>(sr, dr, n, from, far);
#endif
    }
}

void fill_bytes(void* dst, std::size_t n, const Pattern& pat, bool nt) {
    if (nt) fill_impl<Store::stream>(static_cast<u8*>(dst), n, pat, nullptr);
    else fill_impl<Store::plain>(static_cast<u8*>(dst), n, pat, nullptr);
}

// Rows of up to this many bytes are filled by whole unaligned registers from the row's start and
// one ending at its end, with the registers worked out once for every row of the image: for such
// rows the setup of the aligned body costs more than the line splits it saves.
constexpr std::size_t kShortRow = 256;

void fill_rows(void* dst, s64 step, std::size_t n, s64 height, const Pattern& pat, bool nt) {
    u8* d = static_cast<u8*>(dst);
    if (nt || n <= 64) {
        for (s64 y = 0; y < height; ++y) fill_bytes(row_at(d, step, y), n, pat, nt);
        return;
    }
    if (n > kShortRow) {
        const bool beyond = s64(n) > kFillBeyondCoreCache || s64(n) * height > kFillBeyondCoreCache;  // no overflow
        const std::size_t from = beyond ? kStringFillRows : kStringFill;
        for (s64 y = 0; y < height; ++y) fill_impl<Store::plain>(row_at(d, step, y), n, pat, nullptr, from);
        return;
    }
    // Every row starts at phase 0: the register at byte o of a row is the pattern from o mod
    // period, the same for every row.
    const std::size_t P = std::size_t(pat.period), t = n - 64;
    const __m512i v0 = ld(pat.bytes), v1 = ld(pat.bytes + 64 % P), v2 = ld(pat.bytes + 128 % P),
                  vt = ld(pat.bytes + t % P);
    for (s64 y = 0; y < height; ++y) {
        u8* p = row_at(d, step, y);
        _mm512_storeu_si512(p, v0);
        if (n > 128) _mm512_storeu_si512(p + 64, v1);
        if (n > 192) _mm512_storeu_si512(p + 128, v2);
        _mm512_storeu_si512(p + t, vt);
    }
}

void fill_bytes_owned(void* dst, std::size_t n, const Pattern& pat, const Pattern& own) {
    fill_impl<Store::owned>(static_cast<u8*>(dst), n, pat, &own);
}

// Bytes ahead of an owned copy's position that both runs are asked for (measured on one channel
// of 1920x1080 four-channel 32-bit images, where the copy is bound by memory, and of 320x240 ones,
// held in the largest cache: 2 KiB beats 0.5 and 1 KiB on both).
constexpr std::size_t kOwnedAhead = 2048;

// The body of an owned copy from off on, in steps of 64 bytes under the cycle's masks, moving
// elements of G bytes: a mask made of whole G-byte groups moves the same bytes as G-byte lanes
// (byte-masked stores are several times slower than element-masked ones on some cores).
template <int G>
inline void copy_owned_body(const u8* s, u8* d, std::size_t n, std::size_t off, const Cycle& c) {
    using M = std::conditional_t<G == 4, __mmask16, std::conditional_t<G == 2, __mmask32, __mmask64>>;
    M k[3];
#ifdef ZOT_EMULATED_AVX512
    // The portable build gathers the lane bits by shifts (bit-extracts are slow on some processors
    // without AVX-512).
    for (int i = 0; i < 3; ++i) {
        if constexpr (G == 1) k[i] = M(c.k[i]);
        else k[i] = M(zot_emu::gather_every<G>(c.k[i]));
    }
#else
    constexpr u64 lanes = G == 4 ? 0x1111111111111111ull : G == 2 ? 0x5555555555555555ull : ~0ull;
    for (int i = 0; i < 3; ++i) k[i] = M(G == 1 ? c.k[i] : _pext_u64(c.k[i], lanes));
#endif
    auto move = [&](std::size_t o, M m) {
        if constexpr (G == 4) _mm512_mask_storeu_epi32(d + o, m, _mm512_maskz_loadu_epi32(m, s + o));
        else if constexpr (G == 2) _mm512_mask_storeu_epi16(d + o, m, _mm512_maskz_loadu_epi16(m, s + o));
        else _mm512_mask_storeu_epi8(d + o, m, _mm512_maskz_loadu_epi8(m, s + o));
    };
    // Both runs are asked for kOwnedAhead bytes ahead, a line for every line moved: with the lines
    // already in the cache the masked stores do not wait on their line, which they do otherwise
    // at several times the cost of a plain store.
    auto ahead = [&](std::size_t o) {
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(s) + o + kOwnedAhead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(d) + o + kOwnedAhead), _MM_HINT_T0);
    };
    while (n - off >= 192) {
        ahead(off);
        ahead(off + 64);
        ahead(off + 128);
        move(off, k[0]);
        move(off + 64, k[1]);
        move(off + 128, k[2]);
        off += 192;
    }
    int i = 0;
    while (n - off >= 64) {
        ahead(off);
        move(off, k[i++]);
        off += 64;
    }
    if (n > off) _mm512_mask_storeu_epi8(d + off, bytes_mask(n - off) & c.k[i], _mm512_maskz_loadu_epi8(bytes_mask(n - off) & c.k[i], s + off));
}

// Whether every mask of the cycle is made of whole groups of G bytes (bit runs aligned to G).
template <int G>
inline bool whole_groups(const Cycle& c) {
    constexpr u64 lanes = G == 4 ? 0x1111111111111111ull : 0x5555555555555555ull;
    constexpr u64 ones = G == 4 ? 0xF : 0x3;
    for (int i = 0; i < 3; ++i) {
#ifdef ZOT_EMULATED_AVX512
        // The deposit of the extract is the mask's bits at the lanes' places (bit-extracts and
        // deposits are slow on some processors without AVX-512).
        if ((c.k[i] & lanes) * ones != c.k[i]) return false;
#else
        if (_pdep_u64(_pext_u64(c.k[i], lanes), lanes) * ones != c.k[i]) return false;
#endif
    }
    return true;
}

void copy_bytes_owned(const void* src, void* dst, std::size_t n, const Pattern& own) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    // Only owned bytes are read as well as written, so a run that ends on a channel reads nothing
    // past it.
    auto move = [&](std::size_t off, __mmask64 k) {
        _mm512_mask_storeu_epi8(d + off, k, _mm512_maskz_loadu_epi8(k, s + off));
    };
    if (n <= 64) {
        move(0, bytes_mask(n) & own_mask(&own, 0));
        return;
    }
    const std::size_t a = std::size_t(-reinterpret_cast<std::uintptr_t>(d)) & 63;
    if (a) move(0, bytes_mask(a) & own_mask(&own, 0));
    const Cycle c = cycle_at(own, &own, a);
    if (whole_groups<4>(c)) copy_owned_body<4>(s, d, n, a, c);
    else if (whole_groups<2>(c)) copy_owned_body<2>(s, d, n, a, c);
    else copy_owned_body<1>(s, d, n, a, c);
}

void copy_run(const void* src, void* dst, s64 n) {
    if (walk::streams(walk::Stream::CopyRun, n, n, 1, 1)) {
        copy_bytes(src, dst, std::size_t(n), true);
        stream_fence();
        return;
    }
    copy_bytes(src, dst, std::size_t(n), false);
}

void set_run_8u(u8 v, u8* dst, s64 n) { set_run<u8>(v, dst, n); }
void set_run_16u(u16 v, u16* dst, s64 n) { set_run<u16>(v, dst, n); }
void set_run_32s(u32 v, u32* dst, s64 n) { set_run<u32>(v, dst, n); }
void set_run_64s(u64 v, u64* dst, s64 n) { set_run<u64>(v, dst, n); }

void zero_run(void* dst, s64 nbytes) {
    const u8 z[1] = {0};
    fill_bytes(dst, std::size_t(nbytes), make_pattern(z, 1), false);
}

// --- Checking entries --------------------------------------------------------------------------

template <> StatusCode copy_vector<u8>(const u8* src, u8* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (len < kSmallCopy) copy_bytes(src, dst, std::size_t(len), false);
    else copy_run(src, dst, len);
    return StatusOk;
}

namespace {
// Very long typed copies go through the byte copy in chunks of 2^31 - 32 bytes.
template <class E>
StatusCode copy_typed(const E* src, E* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    const u8* s = reinterpret_cast<const u8*>(src);
    u8* d = reinterpret_cast<u8*>(dst);
    s64 bytes = s64(len) * s64(sizeof(E));
    while (bytes > zot::kMax31) {
        copy_vector<u8>(s, d, int(kChunk));
        s += kChunk;
        d += kChunk;
        bytes -= kChunk;
    }
    copy_vector<u8>(s, d, int(bytes));
    return StatusOk;
}

template <class E>
StatusCode zero_typed(E* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    zero_run(dst, s64(len) * s64(sizeof(E)));
    return StatusOk;
}
}  // namespace

template <class T>
StatusCode copy_vector(const T* src, T* dst, int len) { return copy_typed(src, dst, len); }

template <> StatusCode set_vector<u8>(u8 val, u8* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    set_run_8u(val, dst, len);
    return StatusOk;
}
template <> StatusCode set_vector<s16>(s16 val, s16* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    set_run_16u(u16(val), reinterpret_cast<u16*>(dst), len);
    return StatusOk;
}
template <> StatusCode set_vector<s32>(s32 val, s32* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    set_run_32s(u32(val), reinterpret_cast<u32*>(dst), len);
    return StatusOk;
}
template <> StatusCode set_vector<f32>(f32 val, f32* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    set_run_32s(bits<u32>(val), reinterpret_cast<u32*>(dst), len);
    return StatusOk;
}
template <> StatusCode set_vector<f64>(f64 val, f64* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    set_run_64s(bits<u64>(val), reinterpret_cast<u64*>(dst), len);
    return StatusOk;
}
template <> StatusCode set_vector<Complex32fc>(Complex32fc val, Complex32fc* dst, int len) {
    if (!dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    const u64 v = u64(bits<u32>(val.re)) | (u64(bits<u32>(val.im)) << 32);
    set_run_64s(v, reinterpret_cast<u64*>(dst), len);
    return StatusOk;
}

template <class T>
StatusCode zero_vector(T* dst, int len) { return zero_typed(dst, len); }

// Explicit instantiations.
template StatusCode copy_vector<s16>(const s16* src, s16* dst, int len);
template StatusCode copy_vector<s32>(const s32* src, s32* dst, int len);
template StatusCode copy_vector<f32>(const f32* src, f32* dst, int len);
template StatusCode copy_vector<f64>(const f64* src, f64* dst, int len);
template StatusCode zero_vector<u8>(u8* dst, int len);
template StatusCode zero_vector<s16>(s16* dst, int len);
template StatusCode zero_vector<s32>(s32* dst, int len);
template StatusCode zero_vector<f32>(f32* dst, int len);
template StatusCode zero_vector<Complex32fc>(Complex32fc* dst, int len);
template StatusCode zero_vector<f64>(f64* dst, int len);

}  // namespace zot::rows
