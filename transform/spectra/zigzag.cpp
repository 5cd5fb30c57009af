// The zigzag scan of 8x8 coefficient blocks: the anti-diagonals u + v = s for s = 0 .. 14, odd s
// walked with u increasing and even s with u decreasing. The scan table is generated from that
// walk.
#include <array>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::spectra {
namespace {

struct Scan {
    std::array<int, 64> at{};  // at[i]: natural index 8u + v of the i-th coefficient of the scan
    constexpr Scan() {
        int i = 0;
        for (int s = 0; s <= 14; ++s) {
            const int lo = s > 7 ? s - 7 : 0, hi = s < 7 ? s : 7;
            for (int k = 0; k <= hi - lo; ++k) {
                const int u = (s % 2) ? lo + k : hi - k;
                at[i++] = 8 * u + (s - u);
            }
        }
    }
};
constexpr Scan kScan{};

// The word permutations: out[i] = in[pick[i]] over the 64 words of a block, forward the scan and
// inverse its inverse.
template <bool Forward>
struct Pick {
    alignas(64) u16 w[64]{};
    constexpr Pick() {
        for (int i = 0; i < 64; ++i) {
            if (Forward) w[i] = u16(kScan.at[i]);
            else w[kScan.at[i]] = u16(i);
        }
    }
};
template <bool Forward>
constexpr Pick<Forward> kPick{};

// The portable build's form: output chunks c and c + 1 (words 8 c .. 8 c + 15) gathered by byte
// shuffles of the input chunks they draw on, each input chunk in both 16-byte halves of a
// register so that one shuffle serves both output chunks (index 0x80 gives 0 where a chunk gives
// nothing).
template <bool Forward>
struct ChunkPick {
    alignas(32) u8 b[4][8][32]{};  // [output pair][input chunk][byte]
    bool used[4][8]{};
    constexpr ChunkPick() {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 32; ++k) b[c][r][k] = 0x80;
        for (int i = 0; i < 64; ++i) {
            const int from = kPick<Forward>.w[i], c = i / 16, r = from / 8, at = 2 * (i % 16);
            b[c][r][at] = u8(2 * (from % 8));
            b[c][r][at + 1] = u8(2 * (from % 8) + 1);
            used[c][r] = true;
        }
    }
};
template <bool Forward>
constexpr ChunkPick<Forward> kChunkPick{};

template <bool Forward>
inline void zigzag8(const s16* src, s16* dst) {
    __m256i in[8];
    for (int r = 0; r < 8; ++r) in[r] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8 * r)));
    const auto& t = kChunkPick<Forward>;
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
        __m256i o = _mm256_setzero_si256();
#pragma GCC unroll 8
        for (int r = 0; r < 8; ++r)
            if (t.used[c][r])
                o = _mm256_or_si256(o, _mm256_shuffle_epi8(in[r], _mm256_load_si256(reinterpret_cast<const __m256i*>(t.b[c][r]))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 16 * c), o);
    }
}

}  // namespace

// Both halves of the block are read before either is written (the source may be the
// destination); each half of the output is one two-source word permutation by a constant table.
template <bool Forward, class Chk>
StatusCode zigzag(const s16* src, s16* dst) {
    engine::CheckArgsMany args;
    args.pointers = {src, dst};
    if (StatusCode st = Chk::run(args)) return st;
    if constexpr (kEmulated) {
        zigzag8<Forward>(src, dst);
        return StatusOk;
    }
    const __m512i a = _mm512_loadu_si512(src), b = _mm512_loadu_si512(src + 32);
    const __m512i lo = _mm512_permutex2var_epi16(a, _mm512_load_si512(kPick<Forward>.w), b);
    const __m512i hi = _mm512_permutex2var_epi16(a, _mm512_load_si512(kPick<Forward>.w + 32), b);
    _mm512_storeu_si512(dst, lo);
    _mm512_storeu_si512(dst + 32, hi);
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_zigzag.inc"
