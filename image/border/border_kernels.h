// The border builders' engine: one template over the element size, the channel count and the
// alpha rule, shared by the constant, replicate, mirror and wrap builders, their in-place forms and
// their 64-bit forms.
//
// A destination W x H holds the source w x h at column `left`, row `top`. Every destination row
// of the middle band gets its source row (out of place: copied; in place: already there) and then
// its left and right parts, read from the source row (in place: the placed row). The rows above
// and below the band are then whole-row copies of band rows (constant: whole-row fills). Every
// count, offset and length is a signed 64-bit value whatever the width of the entry's arguments,
// so the 32-bit entries form row offsets in pointer width and the 64-bit entries copy rows of any
// length whole.
//
// AC4 layouts never store the alpha element: every store is masked by a constant lane mask.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::border {

using byte = unsigned char;

struct Geo {
    s64 w, h, W, H, top, left;
    s64 right() const { return W - left - w; }
    s64 bottom() const { return H - top - h; }
};

// Pixel layout: ES bytes per element, CH elements per pixel; AC4 leaves the last element alone.
template <int ES, int CH, bool AC4>
struct Px {
    static constexpr bool own = false;  // see OwnPx
    static constexpr int P = ES * CH;
    static constexpr int NW = AC4 ? 3 * ES : P;  // bytes written per pixel
    static constexpr bool masked = AC4;
    static constexpr u64 make_mask() {
        u64 m = 0;
        for (int i = 0; i < 64; ++i)
            if (!AC4 || i % P < 3 * ES) m |= u64(1) << i;
        return m;
    }
    static constexpr u64 AM = make_mask();  // byte lanes that may be stored, from a pixel start
    static_assert(!AC4 || 64 % P == 0, "AC4 pixels tile a vector");
};

// The layout as the builders' own entries take it in the portable build: their long rows and
// short mirrored sides take the moves marked for them below. A type of its own, so that the
// bordered filters' strips (Px) keep their forms and their compiled code.
template <int ES, int CH, bool AC4>
struct OwnPx : Px<ES, CH, AC4> {
    static constexpr bool own = true;
};
// The builders' entries take it for 8u pixels of three and four channels, and for the mirror of
// 8u pixels of one channel (its narrow sides): timed in turns, the 32f and the other one-channel
// entries' own compiled forms took 1.03-1.05 of the shared ones' time at 256x256.
// In the AVX-512 build they take it for pixels of 3, 6 and 12 bytes, whose short runs of one
// pixel are one masked store there (fill_pixel); the bordered filters' strips keep their forms.
template <int ES, int CH, bool AC4, bool Mirror = false>
using EntryPx = std::conditional_t<(kEmulated && ES == 1 && (CH >= 3 || Mirror)) || (!kEmulated && 64 % (ES * CH) != 0 && ES * CH < 16),
                                   OwnPx<ES, CH, AC4>, Px<ES, CH, AC4>>;

inline __mmask64 head_mask(s64 n) { return _bzhi_u64(~u64(0), unsigned(n)); }  // n in 0..64

inline u64 rotr_mask(u64 m, s64 by) {
    const unsigned r = unsigned(by) & 63u;
    return r == 0 ? m : (m >> r) | (m << (64u - r));
}

template <bool Masked>
inline void store64(byte* d, __m512i v, u64 m) {
    if constexpr (Masked)
        _mm512_mask_storeu_epi8(d, m, v);
    else
        _mm512_storeu_si512(d, v);
}

// Copies n >= 32 bytes (ranges apart) by 32-byte registers: the processor's own (the portable
// build's 64-byte values go through the stack on their way to the stores), four a step once the
// destination is on a 32-byte boundary, the last move ending at the run's end (it may write again
// bytes already copied).
inline void vector_move(byte* d, const byte* s, s64 n) {
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
    if (n > 128) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
        const s64 a = 32 - s64(reinterpret_cast<std::uintptr_t>(d) & 31);
        d += a;
        s += a;
        n -= a;
        for (; n >= 128; d += 128, s += 128, n -= 128) {
            const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
            const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
            const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 64));
            const __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 96));
            _mm256_store_si256(reinterpret_cast<__m256i*>(d), v0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(d + 32), v1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(d + 64), v2);
            _mm256_store_si256(reinterpret_cast<__m256i*>(d + 96), v3);
        }
    }
    for (; n > 32; d += 32, s += 32, n -= 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), last);
}

// Long unmasked runs: the string move, which writes whole cache lines without reading them first
// and beats a vector loop once a run is a few kilobytes long.
constexpr s64 kStringMoveMin = 1536;
// The head and the last vector are stored apart so that the string move starts on a 64-byte
// boundary of the destination, where it runs fastest. The portable build moves runs shorter than
// kVectorMoveMax by vector_move instead: timed in turns, the string move took 1.05-1.15 of its
// time on one-channel 8u mirror borders of 1920x1080 and mirrors of 1920-byte rows, while on
// rows of 7680 bytes (four-channel 8u and 32f mirrors of 1920x1080) the vector moves were the
// slower.
constexpr s64 kVectorMoveMax = 4096;
// The builders' own entries in the portable build move runs up to kOwnVectorMoveMax by
// vector_move: timed in turns on 1920x1080 sources with a 5-pixel frame, the string move took 1.10
// of its time on 32f rows (7,720 bytes) and 1.15-1.19 on three-channel 8u rows (5,790). The
// bordered filters' strips keep the string move from kVectorMoveMax: with vector moves there, the
// 8u 5x5 rank filters at 1920x1080 took 1.16 of the time.
constexpr s64 kOwnVectorMoveMax = 256 * 1024;
inline void string_move(byte* d, const byte* s, s64 n) {
#if ZOT_EMULATED_AVX512
    if (n < kVectorMoveMax) {
        vector_move(d, s, n);
        return;
    }
#endif
    const __m512i head = _mm512_loadu_si512(s), tail = _mm512_loadu_si512(s + n - 64);
    const s64 a = 64 - s64(reinterpret_cast<std::uintptr_t>(d) & 63);
    byte* dd = d + a;
    const byte* sa = s + a;
    std::size_t c = std::size_t(n - a - 64);
    asm volatile("rep movsb" : "+D"(dd), "+S"(sa), "+c"(c) : : "memory");
    _mm512_storeu_si512(d, head);
    _mm512_storeu_si512(d + n - 64, tail);
}

#if ZOT_EMULATED_AVX512
// The entries' long runs (see kOwnVectorMoveMax), out of line: the short runs' moves of the
// callers stay inline as in the strips' builders.
[[gnu::noinline]] inline void own_long_move(byte* d, const byte* s, s64 n) {
    if (n <= kOwnVectorMoveMax) vector_move(d, s, n);
    else string_move(d, s, n);
}
#else
// The AVX-512 build's entries move a long run by one string move over all its bytes, without the
// aligning head and tail: timed in turns on 1920x1080 three-channel 8u frames (rows of 5,760 bytes
// into rows 15 bytes past the frame's), one string move per row took 0.96 of the time of the
// aligned form, and whole mirrored frames 0.97. The bordered filters' strips keep string_move.
inline void own_long_move(byte* d, const byte* s, s64 n) {
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}
#endif

// Copies n bytes from s to d (ranges apart). Masked layouts store only the lanes of AM, taken
// from the first byte copied, which must start a pixel.
template <class X>
inline void copy_bytes(byte* d, const byte* s, s64 n) {
    constexpr bool M = X::masked;
    if constexpr (!M) {
        if (n >= kStringMoveMin) {
            if constexpr (X::own) {
                own_long_move(d, s, n);
                return;
            }
            string_move(d, s, n);
            return;
        }
    }
    if (n <= 64) {
        if constexpr (!M) {
            // Short runs: two overlapping moves of the largest width that fits.
            if (n >= 32) {
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
                const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), a);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), b);
                return;
            }
            if (n >= 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), b);
                return;
            }
            if (n >= 8) {
                std::uint64_t a, b;
                std::memcpy(&a, s, 8);
                std::memcpy(&b, s + n - 8, 8);
                std::memcpy(d, &a, 8);
                std::memcpy(d + n - 8, &b, 8);
                return;
            }
            if (n >= 4) {
                std::uint32_t a, b;
                std::memcpy(&a, s, 4);
                std::memcpy(&b, s + n - 4, 4);
                std::memcpy(d, &a, 4);
                std::memcpy(d + n - 4, &b, 4);
                return;
            }
            for (s64 i = 0; i < n; ++i) d[i] = s[i];
            return;
        }
        const __mmask64 k = head_mask(n);
        const __m512i v = _mm512_maskz_loadu_epi8(k, s);
        _mm512_mask_storeu_epi8(d, k & X::AM, v);
        return;
    }
#if ZOT_EMULATED_AVX512
    // The portable build moves the longer unmasked runs by 32-byte registers.
    if constexpr (!M) {
        vector_move(d, s, n);
        return;
    }
#endif
    u64 am = X::AM;
    if (n > 256) {
        // One unaligned vector, then stores aligned to 64 bytes.
        store64<M>(d, _mm512_loadu_si512(s), am);
        const s64 a = 64 - s64(reinterpret_cast<std::uintptr_t>(d) & 63);
        d += a;
        s += a;
        n -= a;
        if constexpr (M) am = rotr_mask(am, a);
        while (n >= 256) {
            const __m512i v0 = _mm512_loadu_si512(s);
            const __m512i v1 = _mm512_loadu_si512(s + 64);
            const __m512i v2 = _mm512_loadu_si512(s + 128);
            const __m512i v3 = _mm512_loadu_si512(s + 192);
            store64<M>(d, v0, am);
            store64<M>(d + 64, v1, am);
            store64<M>(d + 128, v2, am);
            store64<M>(d + 192, v3, am);
            d += 256;
            s += 256;
            n -= 256;
        }
    }
    if constexpr (!M) {
        // The rest by whole vectors, the last one ending at the end of the run (it may reach back
        // over bytes already copied: the run is longer than 64 bytes).
        if (n <= 0) return;
        const __m512i last = _mm512_loadu_si512(s + n - 64);
        while (n > 64) {
            _mm512_storeu_si512(d, _mm512_loadu_si512(s));
            d += 64;
            s += 64;
            n -= 64;
        }
        _mm512_storeu_si512(d + n - 64, last);
        return;
    }
    while (n >= 64) {
        store64<M>(d, _mm512_loadu_si512(s), am);
        d += 64;
        s += 64;
        n -= 64;
    }
    if (n > 0) {
        const __mmask64 k = head_mask(n);
        _mm512_mask_storeu_epi8(d, k & am, _mm512_maskz_loadu_epi8(k, s));
    }
}

// Copies h rows of w pixels from s to d (ranges apart), rows ss and ds bytes apart; AC4 layouts
// leave the destination's alpha. For callers inside the library that copy strips and rows.
template <int ES, int CH, bool AC4>
inline void copy_rows(const void* s, s64 ss, void* d, s64 ds, s64 w, s64 h) {
    using X = Px<ES, CH, AC4>;
    for (s64 y = 0; y < h; ++y)
        copy_bytes<X>(static_cast<byte*>(d) + y * ds, static_cast<const byte*>(s) + y * ss, w * X::P);
}

// 192 bytes of one pixel repeated from byte 0: every pixel size used here (1, 2, 3, 4, 6, 8, 12,
// 16) divides 192, so vector j of a run starting at a pixel is v[j % 3].
struct Pattern {
    __m512i v[3];
};

template <int P>
inline Pattern make_pattern(const byte* px) {
    Pattern p;
    if constexpr (P == 1) {
        p.v[0] = _mm512_set1_epi8(char(px[0]));
    } else if constexpr (P == 2) {
        std::uint16_t x;
        std::memcpy(&x, px, 2);
        p.v[0] = _mm512_set1_epi16(short(x));
    } else if constexpr (P == 4) {
        std::uint32_t x;
        std::memcpy(&x, px, 4);
        p.v[0] = _mm512_set1_epi32(int(x));
    } else if constexpr (P == 8) {
        long long x;
        std::memcpy(&x, px, 8);
        p.v[0] = _mm512_set1_epi64(x);
    } else if constexpr (P == 16) {
        p.v[0] = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(px)));
    } else {
        static_assert(192 % P == 0);
        alignas(64) byte buf[192];
        for (int i = 0; i < 192; i += P) std::memcpy(buf + i, px, P);
        p.v[0] = _mm512_load_si512(buf);
        p.v[1] = _mm512_load_si512(buf + 64);
        p.v[2] = _mm512_load_si512(buf + 128);
        return p;
    }
    p.v[1] = p.v[0];
    p.v[2] = p.v[0];
    return p;
}

#if ZOT_EMULATED_AVX512
// Writes the first n bytes (0 < n < 64) of v at d, v repeating one P-byte pixel (P divides 16)
// and n a multiple of P: two overlapping moves of the largest width that fits, in place of the
// masked store, which the portable build carries out over several instructions. Every move starts
// a pixel, so the overlapping ones write the same bytes again.
template <int P>
inline void fill_uniform_short(byte* d, __m256i y, s64 n) {
    if (n >= 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), y);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), y);
        return;
    }
    const __m128i x = _mm256_castsi256_si128(y);
    if (n >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), x);
        return;
    }
    if constexpr (P <= 8) {
        if (n >= 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), x);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 8), x);
            return;
        }
        const std::uint32_t w = std::uint32_t(_mm_cvtsi128_si32(x));
        if constexpr (P <= 4) {
            if (n >= 4) {
                std::memcpy(d, &w, 4);
                std::memcpy(d + n - 4, &w, 4);
                return;
            }
            for (s64 i = 0; i < n; ++i) d[i] = byte(w >> (8 * i));
        }
    }
}
#endif

// Writes n bytes of the pattern at d (d starts a pixel).
template <class X>
inline void fill_pattern(byte* d, const Pattern& p, s64 n) {
    constexpr bool M = X::masked;
    int j = 0;
    while (n >= 64) {
        store64<M>(d, p.v[j], X::AM);
        j = j == 2 ? 0 : j + 1;
        d += 64;
        n -= 64;
    }
#if ZOT_EMULATED_AVX512
    if constexpr (!M && 16 % X::P == 0) {
        if (n > 0) fill_uniform_short<X::P>(d, _mm512_castsi512_si256(p.v[0]), n);
        return;
    } else if constexpr (!M) {
        // Pixels of 3, 6 or 12 bytes: the rest copied from the pattern's own bytes at the phase
        // of vector j (j 64-byte vectors in; the rest, under 64 bytes, ends within the 192).
        if (n > 0) copy_bytes<X>(d, reinterpret_cast<const byte*>(p.v) + 64 * j, n);
        return;
    }
#endif
    if (n > 0) _mm512_mask_storeu_epi8(d, head_mask(n) & X::AM, p.v[j]);
}

#if ZOT_EMULATED_AVX512
// 32 bytes of one P-byte pixel repeated (P divides 16).
template <int P>
inline __m256i repeat32(const byte* px) {
    if constexpr (P == 1) {
        return _mm256_set1_epi8(char(px[0]));
    } else if constexpr (P == 2) {
        std::uint16_t x;
        std::memcpy(&x, px, 2);
        return _mm256_set1_epi16(short(x));
    } else if constexpr (P == 4) {
        std::uint32_t x;
        std::memcpy(&x, px, 4);
        return _mm256_set1_epi32(int(x));
    } else if constexpr (P == 8) {
        long long x;
        std::memcpy(&x, px, 8);
        return _mm256_set1_epi64x(x);
    } else {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px)));
    }
}
#endif

// The byte shuffle that repeats a P-byte pixel (P < 16) held at the start of each 16-byte lane:
// byte i takes byte i mod P.
template <int P>
struct RepeatPixel {
    alignas(64) char b[64];
    constexpr RepeatPixel() : b() {
        for (int i = 0; i < 64; ++i) b[i] = char(i % P);
    }
};
template <int P>
alignas(64) inline constexpr RepeatPixel<P> kRepeatPixel{};

// Writes n copies of the pixel at px (which may be a pixel of the same row) at d.
template <class X>
inline void fill_pixel(byte* d, const byte* px, s64 n) {
#if ZOT_EMULATED_AVX512
    // Short runs without the 192-byte pattern, which the portable build builds in memory.
    if constexpr (!X::masked && 16 % X::P == 0) {
        if (n * X::P < 64) {
            if (n > 0) fill_uniform_short<X::P>(d, repeat32<X::P>(px), n * X::P);
            return;
        }
    }
#endif
    if constexpr (64 % X::P != 0) {
        if (n * X::P <= 64) {
            if constexpr (!kEmulated && X::own && X::P < 16) {
                // The AVX-512 build's entries: one masked store, the pixel's bytes read once into
                // every 16-byte lane and repeated by a byte shuffle inside the lanes (byte i takes
                // byte i mod P). Pixel by pixel, the five-pixel sides of three-channel 8u frames
                // took 1.06-1.1 of the whole frame's time at 256x256.
                const __m512i lanes = _mm512_broadcast_i32x4(_mm_maskz_loadu_epi8(__mmask16(head_mask(X::P)), px));
                _mm512_mask_storeu_epi8(d, head_mask(n * X::P), _mm512_shuffle_epi8(lanes, _mm512_load_si512(kRepeatPixel<X::P>.b)));
                return;
            }
            byte pix[X::P];
            std::memcpy(pix, px, X::P);
            for (s64 k = 0; k < n; ++k) std::memcpy(d + k * X::P, pix, X::NW);
            return;
        }
    }
    fill_pattern<X>(d, make_pattern<X::P>(px), n * X::P);
}

// Byte shuffle that reverses the order of the P-byte pixels within each 16-byte lane.
template <int P>
struct LaneReverse {
    alignas(64) char b[64];
    constexpr LaneReverse() : b() {
        for (int i = 0; i < 64; ++i) b[i] = char((16 / P - 1 - (i % 16) / P) * P + i % P);
    }
};
template <int P>
alignas(64) inline constexpr LaneReverse<P> kLaneReverse{};

// Reverses the order of the P-byte pixels of a 16-byte vector (P divides 16).
template <int P>
inline __m128i reverse_lane(__m128i v) {
    if constexpr (P < 16) v = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneReverse<P>.b)));
    return v;
}

// Reverses the order of the P-byte pixels of a 64-byte vector: within each lane, then the lanes.
template <int P>
inline __m512i reverse_vector(__m512i v) {
    if constexpr (P < 16) v = _mm512_shuffle_epi8(v, _mm512_load_si512(kLaneReverse<P>.b));
    return _mm512_maskz_permutexvar_epi64(0xFF, _mm512_set_epi64(1, 0, 3, 2, 5, 4, 7, 6), v);
}

// d[k] = s[-k] for n pixels: s addresses the first pixel read, the others precede it.
template <class X>
inline void reverse_pixels(byte* d, const byte* s, s64 n) {
    if constexpr (16 % X::P == 0 && !X::masked) {
        // The bytes that end with pixel s, loaded as the top lanes of a vector (the lanes below
        // are not read), reversed, stored from d: one 16-byte vector for short runs, else 64
        // bytes at a time.
        std::uintptr_t end = reinterpret_cast<std::uintptr_t>(s) + X::P;
        s64 left = n * X::P;
        if (left <= 16) {
            if (left == 0) return;
            if constexpr (kEmulated) {
                // Pixel by pixel: the emulated masked 16-byte load and store take longer than
                // the up to 16 moves.
                for (s64 k = 0; k < n; ++k) std::memcpy(d + k * X::P, s - k * X::P, X::P);
                return;
            }
            const __mmask16 k = __mmask16(0xFFFFu << (16 - left));
            const __m128i v = _mm_maskz_loadu_epi8(k, reinterpret_cast<const void*>(end - 16));
            _mm_mask_storeu_epi8(d, __mmask16(_bzhi_u32(0xFFFFu, unsigned(left))), reverse_lane<X::P>(v));
            return;
        }
#if ZOT_EMULATED_AVX512
        // Whole 32- or 16-byte vectors, without masked loads and stores: the vector that ends
        // with pixel s goes to d, the one that starts the run goes to the end of d, and longer runs
        // take the vectors between (overlapping stores write the same bytes again).
        {
            const byte* e = reinterpret_cast<const byte*>(end);
            const byte* b = e - left;
            if (left >= 32) {
                const auto rev = [](const byte* q) {
                    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
                    if constexpr (X::P < 16)
                        v = _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneReverse<X::P>.b)));
                    return _mm256_permute4x64_epi64(v, 0x4E);
                };
                const __m256i first = rev(b);
                for (s64 o = 0; o + 32 < left; o += 32)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + o), rev(e - o - 32));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + left - 32), first);
                return;
            }
            const __m128i first = reverse_lane<X::P>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                             reverse_lane<X::P>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e - 16))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + left - 16), first);
            return;
        }
#endif
        if (left <= 32) {
            const __mmask32 k = __mmask32(0xFFFFFFFFu << (32 - left));
            __m256i v = _mm256_maskz_loadu_epi8(k, reinterpret_cast<const void*>(end - 32));
            if constexpr (X::P < 16)
                v = _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneReverse<X::P>.b)));
            v = _mm256_permute4x64_epi64(v, 0x4E);
            _mm256_mask_storeu_epi8(d, __mmask32(_bzhi_u32(0xFFFFFFFFu, unsigned(left))), v);
            return;
        }
        while (left > 0) {
            const s64 m = left < 64 ? left : 64;
            const __mmask64 k = ~u64(0) << (64 - m);
            const __m512i v = _mm512_maskz_loadu_epi8(k, reinterpret_cast<const void*>(end - 64));
            _mm512_mask_storeu_epi8(d, head_mask(m), reverse_vector<X::P>(v));
            d += m;
            end -= std::uintptr_t(m);
            left -= m;
        }
    } else {
        for (s64 k = 0; k < n; ++k) std::memcpy(d + k * X::P, s - k * X::P, X::NW);
    }
}

#if ZOT_EMULATED_AVX512
// Shuffles of a 16-byte vector for a mirrored side of n pixels of P bytes, (n + 1) * P <= 16,
// over a row of 16 bytes or more. Left side: the vector holds the row's first 16 bytes and is
// stored at the side's start; byte j takes pixel n - j / P for the side (the edge not repeated),
// then the row's own bytes from its first. Right side: the vector holds the row's last 16 bytes
// and is stored to end at the side's end; the row's own last bytes, then pixel w - 2 - k for the
// side's pixel k.
template <int P>
struct SideShuffles {
    alignas(16) char left[16][16];
    alignas(16) char right[16][16];
    constexpr SideShuffles() : left(), right() {
        for (int n = 1; (n + 1) * P <= 16; ++n) {
            const int L = n * P;
            for (int j = 0; j < 16; ++j) {
                left[n][j] = char(j < L ? (n - j / P) * P + j % P : j - L);
                const int k = j - (16 - L);
                right[n][j] = char(k < 0 ? L + j : 16 - 2 * P - (k / P) * P + k % P);
            }
        }
    }
};
template <int P>
alignas(16) inline constexpr SideShuffles<P> kSideShuffles{};
#endif

inline s64 mod_pos(s64 a, s64 n) {
    s64 r = a % n;
    return r < 0 ? r + n : r;
}

// Mirror index without repeating the edge: period 2n - 2; n = 1 gives 0.
inline s64 reflect(s64 s, s64 n) {
    if (n == 1) return 0;
    const s64 t = mod_pos(s, 2 * n - 2);
    return t < n ? t : 2 * n - 2 - t;
}

// --- The four kinds: the left and right parts of a band row, and the rows outside the band -----

template <class X>
struct ConstKind {
    Pattern pat;
    explicit ConstKind(const byte* px) : pat(make_pattern<X::P>(px)) {}
    void sides(byte* d, byte* mid, const byte* rd, const Geo& g) const {
        fill_pattern<X>(d, pat, g.left * X::P);
        fill_pattern<X>(mid + g.w * X::P, pat, g.right() * X::P);
    }
    void outer(byte* D, s64 ds, s64 y, const Geo& g) const {
        fill_pattern<X>(D + y * ds, pat, g.W * X::P);
    }
};

template <class X>
struct ReplicateKind {
    explicit ReplicateKind(const Geo&) {}
    void sides(byte* d, byte* mid, const byte* rd, const Geo& g) const {
        if constexpr (!kEmulated && X::own && X::P < 16 && 64 % X::P != 0) {
            // Sides beside rows long enough for the string move: pixel by pixel (after the
            // string move, fill_pixel's one masked store waited on it).
            if (g.w * X::P >= kStringMoveMin && g.left * X::P <= 64 && g.right() * X::P <= 64) {
                side_pixels(d, rd, g.left);
                side_pixels(mid + g.w * X::P, rd + (g.w - 1) * X::P, g.right());
                return;
            }
        }
        if (g.left > 0) fill_pixel<X>(d, rd, g.left);
        if (g.right() > 0) fill_pixel<X>(mid + g.w * X::P, rd + (g.w - 1) * X::P, g.right());
    }
    static void side_pixels(byte* d, const byte* px, s64 n) {
        byte pix[X::P];
        std::memcpy(pix, px, X::P);
        for (s64 k = 0; k < n; ++k) std::memcpy(d + k * X::P, pix, X::NW);
    }
    void outer(byte* D, s64 ds, s64 y, const Geo& g) const {
        const s64 r = g.top + (y < g.top ? 0 : g.h - 1);
        copy_bytes<X>(D + y * ds, D + r * ds, g.W * X::P);
    }
};

template <class X>
struct MirrorKind {
    // Phases of the left and right parts: one division per axis per call.
    s64 per, tl, tr;
    explicit MirrorKind(const Geo& g)
        : per(2 * g.w - 2),
          tl(g.w > 1 ? mod_pos(-g.left, 2 * g.w - 2) : 0),
          tr(g.w > 2 ? g.w : 0) {}
    // n pixels at d taking the reflected pixels of row `mid` from phase t on.
    void run(byte* d, const byte* mid, s64 w, s64 t, s64 n) const {
        if (n <= 0) return;
        if (w == 1) {
            fill_pixel<X>(d, mid, n);
            return;
        }
        while (n > 0) {
            s64 len;
            if (t < w) {
                len = w - t < n ? w - t : n;
                copy_bytes<X>(d, mid + t * X::P, len * X::P);
            } else {
                len = per - t < n ? per - t : n;
                reverse_pixels<X>(d, mid + (per - t) * X::P, len);
            }
            d += len * X::P;
            n -= len;
            t += len;
            if (t >= per) t -= per;
        }
    }
    void sides(byte* d, byte* mid, const byte* rd, const Geo& g) const {
        const s64 right = g.right();
        if (g.left < g.w && right < g.w) {
            // Borders narrower than the row: one reversed run each side.
            reverse_pixels<X>(d, rd + g.left * X::P, g.left);
            reverse_pixels<X>(mid + g.w * X::P, rd + (g.w - 2) * X::P, right);
            return;
        }
        run(d, rd, g.w, tl, g.left);
        run(mid + g.w * X::P, rd, g.w, tr, right);
    }
    void outer(byte* D, s64 ds, s64 y, const Geo& g) const {
        const s64 r = g.top + reflect(y - g.top, g.h);
        copy_bytes<X>(D + y * ds, D + r * ds, g.W * X::P);
    }
};

#if ZOT_EMULATED_AVX512
// The entries' mirror (OwnPx): where both sides are narrower than the row, a side and the pixel it
// reflects about fit in 16 bytes (the pixel less than 16 bytes) and the row holds 16 bytes or
// more, each side is one 16-byte load, shuffle and store, in place of moves pixel by pixel. The
// stores also write row bytes beside the side, with the values they hold. Whether a call's rows
// take it is found once, in the constructor.
template <class X>
struct OwnMirrorKind : MirrorKind<X> {
    bool narrow = false;
    explicit OwnMirrorKind(const Geo& g) : MirrorKind<X>(g) {
        if constexpr (X::P < 16 && 16 % X::P == 0) {
            const s64 right = g.right();
            narrow = g.left < g.w && right < g.w && g.w * X::P >= 16 && (g.left + 1) * X::P <= 16 &&
                     (right + 1) * X::P <= 16;
        }
    }
    [[gnu::always_inline]] void sides(byte* d, byte* mid, const byte* rd, const Geo& g) const {
        if constexpr (X::P < 16 && 16 % X::P == 0) {
            if (narrow) {
                const auto& t = kSideShuffles<X::P>;
                const s64 right = g.right(), e = g.w * X::P;
                if (g.left > 0) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rd));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                                     _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(t.left[g.left]))));
                }
                if (right > 0) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rd + e - 16));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + e + right * X::P - 16),
                                     _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(t.right[right]))));
                }
                return;
            }
        }
        // MirrorKind's sides, inline here: called out of line, 32f mirror borders of 256x256 took
        // 1.10 of the time.
        const s64 right = g.right();
        if (g.left < g.w && right < g.w) {
            reverse_pixels<X>(d, rd + g.left * X::P, g.left);
            reverse_pixels<X>(mid + g.w * X::P, rd + (g.w - 2) * X::P, right);
            return;
        }
        this->run(d, rd, g.w, this->tl, g.left);
        this->run(mid + g.w * X::P, rd, g.w, this->tr, right);
    }
};
#endif

template <class X>
struct WrapKind {
    s64 tl;
    explicit WrapKind(const Geo& g) : tl(mod_pos(-g.left, g.w)) {}
    static void run(byte* d, const byte* mid, s64 w, s64 t, s64 n) {
        while (n > 0) {
            const s64 len = w - t < n ? w - t : n;
            copy_bytes<X>(d, mid + t * X::P, len * X::P);
            d += len * X::P;
            n -= len;
            t = 0;
        }
    }
    void sides(byte* d, byte* mid, const byte* rd, const Geo& g) const {
        run(d, rd, g.w, tl, g.left);
        run(mid + g.w * X::P, rd, g.w, 0, g.right());
    }
    void outer(byte* D, s64 ds, s64 y, const Geo& g) const {
        const s64 r = g.top + mod_pos(y - g.top, g.h);
        copy_bytes<X>(D + y * ds, D + r * ds, g.W * X::P);
    }
};

// Builds the frame. src null: in place (the band rows already hold the source). The left and
// right parts of a band row read the source row (out of place) or the placed row (in place).
template <class X, class K>
void build(const byte* src, s64 ss, byte* D, s64 ds, const Geo& g, const K& k) {
    byte* band = D + g.top * ds;
    for (s64 i = 0; i < g.h; ++i) {
        byte* d = band + i * ds;
        byte* mid = d + g.left * X::P;
        if (src) {
            const byte* s = src + i * ss;
            copy_bytes<X>(mid, s, g.w * X::P);
            k.sides(d, mid, s, g);
        } else {
            k.sides(d, mid, mid, g);
        }
    }
    for (s64 y = 0; y < g.top; ++y) k.outer(D, ds, y, g);
    for (s64 y = g.top + g.h; y < g.H; ++y) k.outer(D, ds, y, g);
}

// --- Entry checks ---------------------------------------------------------------------------------

template <class Sz, class B>
inline bool bad_size(const Sz& sr, const Sz& dr, B top, B left) {
    const s64 w = sr.width, h = sr.height, W = dr.width, H = dr.height, t = top, l = left;
    return w < 1 || h < 1 || W < 1 || H < 1 || t < 0 || l < 0 || W - w < l || H - h < t;
}

// The 32-bit forms refuse a destination row of 2^31 bytes or more (the source row is no longer);
// the _L forms take rows of any 64-bit size.
template <class X, class Sz>
inline bool row_too_long(const Sz& dr) {
    if constexpr (std::is_same_v<Sz, ImageSize>) return !fits31(s64(dr.width) * X::P);
    else return false;
}

template <class Sz, class B>
inline Geo geo(const Sz& sr, const Sz& dr, B top, B left) {
    return Geo{s64(sr.width), s64(sr.height), s64(dr.width), s64(dr.height), s64(top), s64(left)};
}

template <class X>
inline byte* frame_origin(void* p, s64 step, const Geo& g) {
    return static_cast<byte*>(p) - g.top * step - g.left * X::P;
}

enum class Kind { Replicate, Mirror, Wrap };

template <Kind KD, class X>
struct KindOf;
template <class X>
struct KindOf<Kind::Replicate, X> {
    using type = ReplicateKind<X>;
};
template <class X>
struct KindOf<Kind::Mirror, X> {
#if ZOT_EMULATED_AVX512
    using type = std::conditional_t<X::own, OwnMirrorKind<X>, MirrorKind<X>>;
#else
    using type = MirrorKind<X>;
#endif
};
template <class X>
struct KindOf<Kind::Wrap, X> {
    using type = WrapKind<X>;
};

#if ZOT_EMULATED_AVX512
// The one-channel entries of 4-byte elements keep the shared layout; in the portable build, frames
// whose rows reach kVectorMoveMax bytes (where the shared layout's runs go by the string move) are
// built in the entries' own, so that a 1920x1080 32f frame's rows go by vector moves. Those builds
// are compiled in a unit of their own (image/border/long_rows.cpp), so that the entries' units keep
// their code for shorter rows. src null: in place, as for build.
template <int ES, int CH, bool AC4>
inline constexpr bool kLongRowsOwn = ES == 4 && CH == 1 && !AC4;
template <Kind KD>
ZOT_HIDDEN void build_long4(const byte* src, s64 ss, byte* D, s64 ds, const Geo& g);
ZOT_HIDDEN void build_long4_const(const byte* src, s64 ss, byte* D, s64 ds, const Geo& g, const void* value);
#endif

// Chk, the entries' checks of the pointers and the steps (engine::Checks, as the family table
// states them), over 32-bit or, for the _L forms, 64-bit steps; then the sizes and the rows.
template <class Chk, class Sz, class... St>
inline StatusCode frame_checks(Sz r, std::initializer_list<const void*> p, St... steps) {
    if constexpr (std::is_same_v<Sz, ImageSizeL>) return Chk::run(engine::CheckArgsL{r, 1, 1, p, {s64(steps)...}});
    else return Chk::run(engine::CheckArgs{r, 1, 1, p, {int(steps)...}});
}

// In-place replicate, mirror and wrap: the frame around the region at p.
template <Kind KD, int ES, int CH, bool AC4, class Chk, class St, class Sz, class B>
StatusCode border_ir(void* p, St step, Sz sr, Sz dr, B top, B left) {
    using X = EntryPx<ES, CH, AC4, KD == Kind::Mirror>;
    if (StatusCode st = frame_checks<Chk>(sr, {p}, step)) return st;
    if (bad_size(sr, dr, top, left)) return StatusBadSize;
    if (row_too_long<X>(dr)) return StatusSizeOverflow;
    const Geo g = geo(sr, dr, top, left);
#if ZOT_EMULATED_AVX512
    if constexpr (kLongRowsOwn<ES, CH, AC4>) {
        if (g.W * X::P >= kVectorMoveMax) {
            build_long4<KD>(nullptr, 0, frame_origin<X>(p, step, g), s64(step), g);
            return StatusOk;
        }
    }
#endif
    build<X>(nullptr, 0, frame_origin<X>(p, step, g), s64(step), g, typename KindOf<KD, X>::type(g));
    return StatusOk;
}

// Out-of-place replicate, mirror and wrap. Equal pointers are an in-place request: replicate and
// mirror recognise it before any test (the source step is not looked at), wrap after its tests.
// The in-place request takes the same checks, over its one pointer and step.
template <Kind KD, int ES, int CH, bool AC4, class Chk, class St, class Sz, class B>
StatusCode border_r(const void* s, St ss, Sz sr, void* d, St ds, Sz dr, B top, B left) {
    using X = EntryPx<ES, CH, AC4, KD == Kind::Mirror>;
    if constexpr (KD != Kind::Wrap) {
        if (s == d) return border_ir<KD, ES, CH, AC4, Chk>(d, ds, sr, dr, top, left);
    }
    if (StatusCode st = frame_checks<Chk>(sr, {s, d}, ss, ds)) return st;
    if (bad_size(sr, dr, top, left)) return StatusBadSize;
    if constexpr (KD == Kind::Wrap) {
        if (s == d) return border_ir<KD, ES, CH, AC4, Chk>(d, ds, sr, dr, top, left);
    }
    if (row_too_long<X>(dr)) return StatusSizeOverflow;
    const Geo g = geo(sr, dr, top, left);
#if ZOT_EMULATED_AVX512
    if constexpr (kLongRowsOwn<ES, CH, AC4>) {
        if (g.W * X::P >= kVectorMoveMax) {
            build_long4<KD>(static_cast<const byte*>(s), s64(ss), static_cast<byte*>(d), s64(ds), g);
            return StatusOk;
        }
    }
#endif
    build<X>(static_cast<const byte*>(s), s64(ss), static_cast<byte*>(d), s64(ds), g,
             typename KindOf<KD, X>::type(g));
    return StatusOk;
}

// The constant's pixel: C1 one element, C3 three, C4 four, AC4 three (alpha lanes never stored).
template <class X, int ES, int CH, bool AC4>
inline ConstKind<X> const_kind(const void* value) {
    byte px[16] = {};
    std::memcpy(px, value, size_t(AC4 ? 3 : CH) * ES);
    return ConstKind<X>(px);
}

// Out-of-place constant border: the value pointer (C3, C4, AC4) is tested after the sizes.
template <int ES, int CH, bool AC4, class Chk, class St, class Sz, class B>
StatusCode const_r(const void* s, St ss, Sz sr, void* d, St ds, Sz dr, B top, B left, const void* value) {
    using X = EntryPx<ES, CH, AC4>;
    if (StatusCode st = frame_checks<Chk>(sr, {s, d}, ss, ds)) return st;
    if (bad_size(sr, dr, top, left)) return StatusBadSize;
    if (!value) return StatusNullPointer;
    if (row_too_long<X>(dr)) return StatusSizeOverflow;
    const Geo g = geo(sr, dr, top, left);
#if ZOT_EMULATED_AVX512
    if constexpr (kLongRowsOwn<ES, CH, AC4>) {
        if (g.W * X::P >= kVectorMoveMax) {
            build_long4_const(static_cast<const byte*>(s), s64(ss), static_cast<byte*>(d), s64(ds), g, value);
            return StatusOk;
        }
    }
#endif
    build<X>(static_cast<const byte*>(s), s64(ss), static_cast<byte*>(d), s64(ds), g,
             const_kind<X, ES, CH, AC4>(value));
    return StatusOk;
}

// In-place constant border: both pointers are tested first.
template <int ES, int CH, bool AC4, class Chk, class St, class Sz, class B>
StatusCode const_ir(void* p, St step, Sz sr, Sz dr, B top, B left, const void* value) {
    using X = EntryPx<ES, CH, AC4>;
    if (StatusCode st = frame_checks<Chk>(sr, {p, value}, step)) return st;
    if (bad_size(sr, dr, top, left)) return StatusBadSize;
    if (row_too_long<X>(dr)) return StatusSizeOverflow;
    const Geo g = geo(sr, dr, top, left);
#if ZOT_EMULATED_AVX512
    if constexpr (kLongRowsOwn<ES, CH, AC4>) {
        if (g.W * X::P >= kVectorMoveMax) {
            build_long4_const(nullptr, 0, frame_origin<X>(p, step, g), s64(step), g, value);
            return StatusOk;
        }
    }
#endif
    build<X>(nullptr, 0, frame_origin<X>(p, step, g), s64(step), g, const_kind<X, ES, CH, AC4>(value));
    return StatusOk;
}

}  // namespace zot::border
