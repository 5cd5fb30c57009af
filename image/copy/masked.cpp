// Masked copies and fills: a pixel is written where its byte in the 8u mask image is non-zero
// (1 to 255 alike), all its channels, or channels 0 to 2 in the AC4 forms; every other byte of the
// destination keeps its value and is never written.
//
// A row is worked 64 mask bytes at a time. Pixels go in groups of as many whole pixels as fit in 64
// bytes (21 of 3 bytes, 10 of 6, 5 of 12, ...); a group's byte mask is its selection bits spread to
// the pixel's bytes (a bit-deposit, then a multiply by the pixel's byte mask, the fields never
// overlapping), and the group is moved with one masked load and one masked store, so unselected
// pixels, alpha, and bytes past the row are neither read nor written. The 16u forms are the 16s
// forms; the one-channel 32-bit forms are four-byte pixels as the four-channel 8u forms.
#include <immintrin.h>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/bit_spread.h"
#include "vector/rows/copyset.h"

namespace zot::copy {
namespace {

// Bits 0, P, 2P, ... of the G = 64 / P pixels of one group.
template <int P>
constexpr u64 spread() {
    u64 v = 0;
    for (int i = 0; i < 64 / P; ++i) v |= u64(1) << (i * P);
    return v;
}

// Copies (src non-null) or fills (with `value`) the selected pixels of n pixels of P bytes;
// `own` is the byte mask of the bytes of one pixel that are written.
template <int P>
void masked_row(const u8* s, __m512i value, u8* d, const u8* m, s64 n, u64 own) {
    constexpr int G = 64 / P;
    constexpr u64 group_bits = G == 64 ? ~u64(0) : (u64(1) << G) - 1;
#ifdef ZOT_EMULATED_AVX512
    // own's double words (bit j for bytes 4j .. 4j + 3), or 0 when own is not made of whole ones.
    u64 own_dwords = 0;
    if constexpr (P % 4 == 0 && P > 8) {
        constexpr u64 dwords = 0x1111111111111111ull;
        if ((own & dwords) * 0xF == own)
            for (int j = 0; j < P / 4; ++j) own_dwords |= ((own >> (4 * j)) & 1) << j;
    }
#endif
    for (s64 x = 0; x < n; x += 64) {
        const s64 cnt = n - x < 64 ? n - x : 64;
        if constexpr (kEmulated && P % 4 == 0) {
            // The portable build stores whole double words by masked moves, which wait long on
            // lines not yet in the cache: the destination lines two chunks ahead are asked for
            // first (a prefetch reads or writes nothing the caller can see).
            for (int l = 0; l < P; ++l) _mm_prefetch(reinterpret_cast<const char*>(d + std::size_t(x + 128) * P + 64 * l), _MM_HINT_T0);
        }
        const __m512i mb = _mm512_maskz_loadu_epi8(rows::bytes_mask(std::size_t(cnt)), m + x);
        const u64 k = _mm512_test_epi8_mask(mb, mb);
        if (!k) continue;
        for (int g = 0; g * G < cnt; ++g) {
            const u64 bits = (k >> (g * G)) & group_bits;
            if (!bits) continue;
            const std::size_t off = std::size_t(x + s64(g) * G) * P;
            // Whole pixels of 2, 4 or 8 bytes are lanes of their own size: the selection bits are
            // the lane mask.
            if constexpr (P == 2 || P == 4 || P == 8) {
                if (own == (u64(1) << P) - 1) {
                    if constexpr (P == 2) _mm512_mask_storeu_epi16(d + off, __mmask32(bits), s ? _mm512_maskz_loadu_epi16(__mmask32(bits), s + off) : value);
                    if constexpr (P == 4) _mm512_mask_storeu_epi32(d + off, __mmask16(bits), s ? _mm512_maskz_loadu_epi32(__mmask16(bits), s + off) : value);
                    if constexpr (P == 8) _mm512_mask_storeu_epi64(d + off, __mmask8(bits), s ? _mm512_maskz_loadu_epi64(__mmask8(bits), s + off) : value);
                    continue;
                }
            }
#ifdef ZOT_EMULATED_AVX512
            // The portable build spreads the bits by table (bit-deposits are slow on some
            // processors without AVX-512); the same mask.
            const u64 bm = spread_bits<P>(bits) * own;
#else
            const u64 bm = _pdep_u64(bits, spread<P>()) * own;
#endif
            // Pixels of whole double words (12 and 16 bytes, their fourth channel kept or not):
            // the portable build stores them as double words, its byte stores taking runs
            // of bytes one run at a time.
#ifdef ZOT_EMULATED_AVX512
            if constexpr (P % 4 == 0 && P > 8) {
                // Each pixel's double words are its bytes' whole double words when those of
                // `own` are; then the double-word mask is the pixels' bits spread P / 4 apart
                // times own's double words.
                if (own_dwords) {
                    const __mmask16 dm = __mmask16(spread_bits<P / 4>(bits) * own_dwords);
                    _mm512_mask_storeu_epi32(d + off, dm, s ? _mm512_maskz_loadu_epi32(dm, s + off) : value);
                    continue;
                }
            }
#endif
            const __m512i v = s ? _mm512_maskz_loadu_epi8(bm, s + off) : value;
            _mm512_mask_storeu_epi8(d + off, bm, v);
        }
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's byte and word stores under a mask write a random mask's selected bytes
// one short run at a time, with a mispredicted branch at almost every run. Whole pixels of one and
// two bytes go another way there (and so do copies of 12- and 16-byte pixels, whose masked
// double-word moves are slow too). In each 64-pixel chunk, 64-byte pieces whose pixels are all
// selected are stored whole and pieces with none skipped, as before; a chunk of a few long runs
// is written run by run; any other chunk's selected pixels are listed, each mask byte's set bits
// looked up as up to eight offsets and the list advanced by their count. A block's list is then
// written by one load and one store a listed pixel, so that the only branch is the loop's end.
// Unselected pixels are never written.

// The offsets 0..7 of the set bits of each byte value, in increasing order, as 16-bit lanes.
struct BitOffsets {
    alignas(16) u16 v[256][8];
};
constexpr BitOffsets make_bit_offsets() {
    BitOffsets t{};
    for (int b = 0; b < 256; ++b) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            if (b >> i & 1) t.v[b][n++] = u16(i);
    }
    return t;
}
inline constexpr BitOffsets kBitOffsets = make_bit_offsets();

// Pixels listed at a time (the list's offsets are 16-bit).
constexpr s64 kListBlock = 2048;

// The selection bits of mask bytes [0, cnt) of m, cnt <= 64; bytes past cnt are not read.
inline u64 selection_bits(const u8* m, s64 cnt) {
    if (cnt == 64) {
        const __m256i z = _mm256_setzero_si256();
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + 32));
        const u64 lo = u32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, z)));
        const u64 hi = u32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, z)));
        return ~(lo | hi << 32);
    }
    const __m512i mb = _mm512_maskz_loadu_epi8(rows::bytes_mask(std::size_t(cnt)), m);
    return _mm512_test_epi8_mask(mb, mb);
}

// Bytes [0, n) of s to q, 1 <= n <= 128, by pieces of 32 bytes and the short-run copy's two
// overlapping pieces (which write and read those bytes only).
inline void put_bytes(char* q, const char* s, int n) {
    if (n > 64) {
        std::memcpy(q, s, 32);
        std::memcpy(q + 32, s + 32, 32);
        q += 64;
        s += 64;
        n -= 64;
    }
    zot_emu::small_store::put_run(q, s, n);
}

// The pixels (of P = 1 or 2 bytes) of a 64-pixel chunk's runs of 4 / P or more, by double-word
// masked moves from each of the first 4 / P pixels: a double word is moved where all its pixels
// are selected (none across the chunk's end is: the bits past 63 are clear). Returns the selected
// pixels left, those of shorter runs. Copies (p non-null) load what they store by the same mask.
template <int P>
u64 whole_dwords(u64 k) {
    return P == 2 ? k & (k >> 1) : k & (k >> 1) & (k >> 2) & (k >> 3);
}
template <int P>
inline u64 put_dword_runs(char* q, const char* p, __m256i fill, u64 k) {
    constexpr int D = 4 / P;  // pixels a double word
    // Bit D * j of the lane's pixel bits picks double word j.
    const __m256i pick = P == 2 ? _mm256_setr_epi32(1 << 0, 1 << 2, 1 << 4, 1 << 6, 1 << 8, 1 << 10, 1 << 12, 1 << 14)
                                : _mm256_setr_epi32(1 << 0, 1 << 4, 1 << 8, 1 << 12, 1 << 16, 1 << 20, 1 << 24, 1 << 28);
    const u64 whole = whole_dwords<P>(k);
#pragma GCC unroll 8
    for (int i = 0; i < 2 * P * D; ++i) {
        const int at = 32 * (i / D) + P * (i % D);  // the move's first byte; its first pixel at / P
        const __m256i m = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(u32(whole >> (at / P)))), pick), pick);
        const __m256i v = p ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p + at), m) : fill;
        _mm256_maskstore_epi32(reinterpret_cast<int*>(q + at), m, v);
    }
    u64 covered = whole;
    for (int j = 1; j < D; ++j) covered |= whole << j;
    return k & ~covered;
}

// A fill's value: its 64-byte pattern three times (read from any offset below 64).
struct FillPattern {
    alignas(64) char bytes[192];
};

// Bytes [0, n) of s to q, n >= 1, by pieces of 64 bytes and put_bytes for the last 1 to 128.
inline void put_long(char* q, const char* s, int n) {
    for (; n > 128; n -= 64, q += 64, s += 64) {
        std::memcpy(q, s, 32);
        std::memcpy(q + 32, s + 32, 32);
    }
    put_bytes(q, s, n);
}

// Where a copy's list for a block starts in its room (in entries, below 2048), d and m the
// block's first destination and mask bytes. A load waits on a store still in flight to the same
// place in another 4 KiB page, and the list (with the selection bits before it) is written while
// the mask is read and read while the destination is written: at a fixed place it lay at the
// mask's or the destination's place in the page for some rows and images, and a copy of 320x240
// words then took up to three times as long (and once slowed, stayed slow for later calls). It
// goes in the middle of the wider of the two stretches of the page between those places. (Fills
// keep the room's start: measured, the middle was slower for them and the start never slow.)
inline u32 list_place(std::uintptr_t room, std::uintptr_t d, std::uintptr_t m) {
    const u32 a = u32(d & 4095), b = u32(m & 4095);
    const u32 lo = a < b ? a : b, gap = (a < b ? b - a : a - b);
    const u32 mid = gap >= 2048 ? lo + gap / 2 + 2048 : lo + gap / 2;
    return ((mid + 2048 - u32(room & 4095)) & 4095) / 2 & ~u32(7);
}

// Copies (s0 non-null) or fills (with `fill`, P = 1 or 2 only) the selected pixels of h rows of
// n pixels of P bytes, the first W bytes of each pixel written (all of them, or all but the
// fourth channel); source, destination and mask share no byte. Pixels of 3 to 16 bytes are
// copies only.
template <int P, int W, bool Copy>
void listed_rows_of(const u8* s0, int ss, const FillPattern& fill, u8* d0, int ds, const u8* m0, int ms, s64 n, s64 h) {
    static_assert(P <= 16 && (W == P || W == P / 4 * 3));
    // A piece: the fewest whole pixels that fill whole 64-byte lines (64 bytes, or 192 for
    // 12-byte pixels), stored whole when all its pixels are selected.
    constexpr int G = (P % 3 == 0 ? 192 : 64) / P;
    constexpr int kPieceBytes = G * P;
    constexpr u64 piece = G == 64 ? ~u64(0) : (u64(1) << G) - 1;
    constexpr int kBitsRoom = kListBlock / 64 * 4;  // room for the selection bits, in list entries
    alignas(64) u16 room[kBitsRoom + kListBlock + 8 + 2048];
    u64 fill_ks[kListBlock / 64];  // a fill's selection bits (measured: a fill is no faster with them in the room)
    u16 px;  // a fill's pixel
    std::memcpy(&px, fill.bytes, 2);
    bool after_empty = true;  // the last block had no selected pixel (or there was none)
    // A copy of pixels of one to three bytes works in blocks whose destination bytes take 1152
    // bytes or less, and their list 1024 or less, so that the list finds room in the page apart
    // from the destination stores still in flight and the mask.
    constexpr s64 block = Copy && P <= 2 ? 512 : Copy && P == 3 ? 384 : kListBlock;
    // Byte runs are stored run by run in a destination that stays in the cache (measured, the
    // double-word moves were slower there for chunks of a few runs); in a larger one, which the
    // runs' stores wait on, by the moves.
    const bool large = n * h * P > (s64(1) << 19);
    for (s64 y = 0; y < h; ++y) {
        const u8* const s = Copy ? row_at(s0, ss, y) : nullptr;
        u8* const d = row_at(d0, ds, y);
        const u8* const m = row_at(m0, ms, y);
        for (s64 x0 = 0; x0 < n; x0 += block) {
            const s64 end = n - x0 < block ? n : x0 + block;
            // A copy's selection bits go just before its list, in the same stretch.
            u16* const list = room + kBitsRoom + (Copy ? list_place(reinterpret_cast<std::uintptr_t>(room + kBitsRoom),
                                                                 reinterpret_cast<std::uintptr_t>(d + std::size_t(x0) * P),
                                                                 reinterpret_cast<std::uintptr_t>(m + x0))
                                                      : 0);
            u64* const ks = Copy ? reinterpret_cast<u64*>(list) - kListBlock / 64 : fill_ks;
            // The block's selection bits first, and their count.
            const int whole = int((end - x0) / 64), chunks = int((end - x0 + 63) / 64);
            if (whole == chunks && after_empty) {
                // A block without a selected pixel is passed over by one test. Only after an empty
                // block: the test was a tenth of a dense mask's time, read again by the selection.
                __m256i any = _mm256_setzero_si256();
                for (int c = 0; c < 2 * whole; ++c)
                    any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + x0 + 32 * c)));
                if (_mm256_testz_si256(any, any)) continue;
            }
            int selected = 0;
            for (int c = 0; c < whole; ++c) {
                ks[c] = selection_bits(m + x0 + 64 * c, 64);
                selected += __builtin_popcountll(ks[c]);
            }
            if (whole < chunks) {
                ks[whole] = selection_bits(m + x0 + 64 * whole, end - x0 - 64 * whole);
                selected += __builtin_popcountll(ks[whole]);
            }
            after_empty = selected == 0;
            if (!selected) continue;
            // Blocks of at most six selected pixels a chunk on average list the first eight of a
            // chunk one by one, the rest (rarely any) by the offset table.
            const bool sparse = selected <= 6 * chunks;
            // Whole double words are looked for in blocks of more than a third of their words
            // or a fifth of their bytes selected.
            const bool dwords = P <= 2 && W == P && (P == 2 ? 3 : 5) * selected > 64 * chunks;
            // Dense blocks (whole double words looked for) and the others are listed by two
            // instances of the one chunk walk.
            const auto walk = [&](auto dense) {
                constexpr bool Dense = decltype(dense)::value;
                int len = 0;
                for (int c = 0; c < chunks; ++c) {
                    u64 k = ks[c];
                    if (!k) continue;
                    const s64 x = x0 + 64 * c;
                    char* const q = reinterpret_cast<char*>(d + std::size_t(x) * P);
                    const char* const p = s ? reinterpret_cast<const char*>(s + std::size_t(x) * P) : nullptr;
                    for (int g = 0; W == P && g < 64 / G; ++g) {
                        if (((k >> (g * G)) & piece) != piece) continue;
                        // A whole piece (of a whole chunk only: the bits past the row are clear).
                        if constexpr (P <= 2) {
                            const char* const from = p ? p + 64 * g : fill.bytes;
                            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
                            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
                            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 64 * g), a);
                            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 64 * g + 32), b);
                        } else {
#pragma GCC unroll 8
                            for (int i = 0; i < kPieceBytes; i += 32)
                                _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + kPieceBytes * g + i),
                                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kPieceBytes * g + i)));
                        }
                        k &= ~(piece << (g * G));
                    }
                    if (!k) continue;
                    const int runs = __builtin_popcountll(k & ~(k << 1));
                    const bool long_runs = W == P && 4 * runs <= __builtin_popcountll(k);
                    bool rest = false;  // k: what the double-word moves left, a few short runs
                    if constexpr (P <= 2 && W == P) {
                        // Words in chunks of eight pairs or more, bytes in chunks of few long runs:
                        // the moves wait less on lines not yet in the cache than the runs' stores.
                        if (Dense && (P == 2 ? __builtin_popcountll(k & (k >> 1)) >= 8 : long_runs && (large || runs >= 5))) {
                            k = put_dword_runs<P>(q, p, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fill.bytes)), k);
                            if (!k) continue;
                            rest = true;
                        }
                    }
                    if (long_runs && !rest) {
                        // Few long runs: each written at once.
                        while (k) {
                            const int o = __builtin_ctzll(k);
                            const int run = __builtin_ctzll(~(k >> o));
                            if constexpr (P <= 2) put_bytes(q + o * P, p ? p + o * P : fill.bytes + (o * P) % 64, run * P);
                            else put_long(q + o * P, p + o * P, run * P);
                            k &= k + (k & (~k + 1));
                        }
                        continue;
                    }
                    const int at = 64 * c;
                    if (sparse || (Dense && rest && __builtin_popcountll(k) <= 4)) {
                        // Eight entries written whatever the count (those past it are not used).
                        const int cnt = __builtin_popcountll(k);
#pragma GCC unroll 8
                        for (int i = 0; i < 8; ++i) {
                            list[len + i] = u16(at + __builtin_ctzll(k | u64(1) << 63));
                            k &= k - 1;
                        }
                        len += cnt < 8 ? cnt : 8;
                        if (!k) continue;
                    }
                    const __m128i base = _mm_set1_epi16(short(at));
#pragma GCC unroll 8
                    for (int j = 0; j < 8; ++j) {
                        const unsigned b = unsigned(k >> (8 * j)) & 255;
                        const __m128i o = _mm_load_si128(reinterpret_cast<const __m128i*>(kBitOffsets.v[b]));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(list + len), _mm_add_epi16(o, _mm_add_epi16(base, _mm_set1_epi16(short(8 * j)))));
                        len += __builtin_popcount(b);
                    }
                }
                return len;
            };
            const int len = dwords ? walk(std::true_type()) : walk(std::false_type());
            u8* const db = d + std::size_t(x0) * P;
            if (s) {
                const u8* const sb = s + std::size_t(x0) * P;
#pragma GCC unroll 4
                for (int i = 0; i < len; ++i) std::memcpy(db + std::size_t(list[i]) * P, sb + std::size_t(list[i]) * P, W);
            } else if constexpr (P <= 2) {
#pragma GCC unroll 4
                for (int i = 0; i < len; ++i) std::memcpy(db + std::size_t(list[i]) * P, &px, P);
            }
        }
    }
}

template <int P, int W = P>
void listed_rows(const u8* s0, int ss, const FillPattern& fill, u8* d0, int ds, const u8* m0, int ms, s64 n, s64 h) {
    if (s0) listed_rows_of<P, W, true>(s0, ss, fill, d0, ds, m0, ms, n, h);
    else if constexpr (P <= 2) listed_rows_of<P, W, false>(s0, ss, fill, d0, ds, m0, ms, n, h);
}
#endif

template <int P>
void masked_image(const u8* s, int ss, const __m512i value, u8* d, int ds, ImageSize r, const u8* m, int ms, u64 own) {
    s64 w = r.width, h = r.height;
    // A region whose rows lie back to back in source, destination and mask is one row.
    if (ds == w * P && ms == w && (!s || ss == w * P)) {
        w *= h;
        h = 1;
    }
#ifdef ZOT_EMULATED_AVX512
    if constexpr (P == 1 || P == 2) {
        // Listed pixels are written after the block's mask is read and in another order than
        // the chunk walk's: only for regions that share no byte.
        if (own == (u64(1) << P) - 1 && rows_apart(d, ds, h, w * P, m, ms, h, w) && (!s || rows_apart(d, ds, h, w * P, s, ss, h, w * P))) {
            FillPattern fill;
            _mm512_storeu_si512(fill.bytes, value);
            std::memcpy(fill.bytes + 64, fill.bytes, 64);
            std::memcpy(fill.bytes + 128, fill.bytes, 64);
            listed_rows<P>(s, ss, fill, d, ds, m, ms, w, h);
            return;
        }
    }
    if constexpr (P > 2) {
        // Copies of larger pixels, all their bytes or all but the fourth channel's (the chunk
        // walk's byte stores go run by run, and its masked double- and quad-word moves issue
        // slowly and wait on lines not yet in the cache): the same listing, copies only.
        if (s && rows_apart(d, ds, h, w * P, m, ms, h, w) && rows_apart(d, ds, h, w * P, s, ss, h, w * P)) {
            if (own == (u64(1) << P) - 1) return listed_rows<P>(s, ss, FillPattern{}, d, ds, m, ms, w, h);
            // The AC4 forms' pixels (4, 8 or 16 bytes): three of their four elements.
            if constexpr (P == 4 || P == 8 || P == 16)
                if (own == (u64(1) << (P / 4 * 3)) - 1) return listed_rows<P, P / 4 * 3>(s, ss, FillPattern{}, d, ds, m, ms, w, h);
        }
    }
#endif
    for (s64 y = 0; y < h; ++y)
        masked_row<P>(s ? row_at(s, ss, y) : nullptr, value, row_at(d, ds, y), row_at(m, ms, y), w, own);
}

// Channels per pixel C; with Alpha the fourth element is never written. Chk, in every entry
// below: the argument checks in their order (engine::Checks, as the family table states them).
template <class T, int C, bool Alpha, class Chk>
StatusCode copy_masked(const T* s, int ss, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, d, m}, {}})) return st;
    constexpr int P = C * int(sizeof(T));
    constexpr u64 own = (u64(1) << (Alpha ? P - int(sizeof(T)) : P)) - 1;
    masked_image<P>(reinterpret_cast<const u8*>(s), ss, _mm512_setzero_si512(), reinterpret_cast<u8*>(d), ds, r, m, ms, own);
    return StatusOk;
}

template <class T, int C, bool Alpha, class Chk>
StatusCode set_masked_px(const T* v, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {v, d, m}, {}})) return st;
    constexpr int P = C * int(sizeof(T));
    constexpr u64 own = (u64(1) << (Alpha ? P - int(sizeof(T)) : P)) - 1;
    T px[4] = {};
    for (int c = 0; c < (Alpha ? 3 : C); ++c) px[c] = v[c];
    const rows::Pattern pat = rows::make_pattern(px, P);
    masked_image<P>(nullptr, 0, _mm512_loadu_si512(pat.bytes), reinterpret_cast<u8*>(d), ds, r, m, ms, own);
    return StatusOk;
}

template <class T, int C, bool Alpha, class Chk>
StatusCode set_masked(const T* v, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    return set_masked_px<T, C, Alpha, Chk>(v, d, ds, r, m, ms);
}

template <class T, class Chk>
StatusCode set_masked(T v, T* d, int ds, ImageSize r, const zot8u* m, int ms) {
    return set_masked_px<T, 1, false, Chk>(&v, d, ds, r, m, ms);
}

}  // namespace
}  // namespace zot::copy

using zot::copy::copy_masked;
using zot::copy::set_masked;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_masked.inc"
