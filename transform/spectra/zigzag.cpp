// The zigzag scan of 8x8 coefficient blocks: the anti-diagonals u + v = s for s = 0 .. 14, odd s
// walked with u increasing and even s with u decreasing. The scan table is generated from that
// walk.
#include <array>
#include <utility>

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

// The portable build's form: output chunk c (words 16 c .. 16 c + 15) is the OR of a few byte
// shuffles (index 0x80 gives 0), each of one register whose four double words come from up to four
// source rows at their own places (double word k of a row is its words 2 k and 2 k + 1; every row
// sits in both 16-byte halves of its register), joined by double-word blends. A chunk needs as many
// shuffles as the most double words it takes at one place (3 to 5 here, against the 5 to 7 rows it
// draws on). Rows are placed in order, each whole into the first register with its places free,
// else double word by double word, into a register already holding the row where one has the place
// free; the forward scan then needs 16 shuffles and 8 blends, the inverse 14 and 8.
template <bool Forward>
struct BlendPick {
    static constexpr int kMax = 8;
    int groups[4]{};          // registers of each chunk
    int row[4][kMax][4]{};    // the row at each double word of a register, -1 for none
    int base[4][kMax]{};      // the register's first row
    int joins[4][kMax]{};     // the number of rows blended into it
    int join[4][kMax][3]{};   // those rows
    int imm[4][kMax][3]{};    // their double words (in both halves)
    alignas(32) u8 b[4][kMax][32]{};
    constexpr BlendPick() {
        for (int c = 0; c < 4; ++c) {
            bool need[32]{};
            for (int i = 16 * c; i < 16 * c + 16; ++i) need[kPick<Forward>.w[i] / 2] = true;
            int at[4]{}, g = 0;
            for (int j = 0; j < 32; ++j)
                if (need[j]) ++at[j % 4];
            for (int k = 0; k < 4; ++k) g = at[k] > g ? at[k] : g;
            groups[c] = g;
            for (int q = 0; q < kMax; ++q)
                for (int k = 0; k < 4; ++k) row[c][q][k] = -1;
            for (int r = 0; r < 8; ++r) {
                int whole = -1;
                for (int q = 0; q < g && whole < 0; ++q) {
                    bool free = true;
                    for (int k = 0; k < 4; ++k) free = free && !(need[4 * r + k] && row[c][q][k] >= 0);
                    if (free) whole = q;
                }
                for (int k = 0; k < 4; ++k) {
                    if (!need[4 * r + k]) continue;
                    int q = whole;
                    for (int p = 0; p < g && q < 0; ++p) {
                        bool has = false;
                        for (int m = 0; m < 4; ++m) has = has || row[c][p][m] == r;
                        if (has && row[c][p][k] < 0) q = p;
                    }
                    for (int p = 0; p < g && q < 0; ++p)
                        if (row[c][p][k] < 0) q = p;
                    row[c][q][k] = r;
                }
            }
            for (int q = 0; q < g; ++q) {
                base[c][q] = -1;
                for (int k = 0; k < 4; ++k) {
                    const int r = row[c][q][k];
                    if (r < 0 || r == base[c][q]) continue;
                    if (base[c][q] < 0) {
                        base[c][q] = r;
                        continue;
                    }
                    int m = 0;
                    while (m < joins[c][q] && join[c][q][m] != r) ++m;
                    if (m == joins[c][q]) join[c][q][joins[c][q]++] = r;
                    imm[c][q][m] |= (1 << k) | (1 << (k + 4));
                }
            }
            for (int q = 0; q < kMax; ++q)
                for (int k = 0; k < 32; ++k) b[c][q][k] = 0x80;
        }
        for (int i = 0; i < 64; ++i) {
            const int from = kPick<Forward>.w[i], c = i / 16, at = 2 * (i % 16), r = from / 8, k = (from / 2) % 4;
            int q = 0;
            while (row[c][q][k] != r) ++q;
            b[c][q][at] = u8(2 * (from % 8));
            b[c][q][at + 1] = u8(2 * (from % 8) + 1);
        }
    }
};
template <bool Forward>
constexpr BlendPick<Forward> kBlendPick{};

template <bool Forward, int C, int Q>
inline __m256i blend_pick(const __m256i* in) {
    constexpr const BlendPick<Forward>& p = kBlendPick<Forward>;
    if constexpr (Q >= p.groups[C]) {
        return _mm256_setzero_si256();
    } else {
        __m256i v = in[p.base[C][Q]];
        if constexpr (p.joins[C][Q] > 0) v = _mm256_blend_epi32(v, in[p.join[C][Q][0]], p.imm[C][Q][0]);
        if constexpr (p.joins[C][Q] > 1) v = _mm256_blend_epi32(v, in[p.join[C][Q][1]], p.imm[C][Q][1]);
        if constexpr (p.joins[C][Q] > 2) v = _mm256_blend_epi32(v, in[p.join[C][Q][2]], p.imm[C][Q][2]);
        return _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(p.b[C][Q])));
    }
}
template <bool Forward, int C, int... Q>
inline __m256i blend_chunk(const __m256i* in, std::integer_sequence<int, Q...>) {
    __m256i o = _mm256_setzero_si256();
    ((o = _mm256_or_si256(o, blend_pick<Forward, C, Q>(in))), ...);
    return o;
}
template <bool Forward, int... C>
inline void blend_store(const __m256i* in, s16* dst, std::integer_sequence<int, C...>) {
    constexpr auto kQ = std::make_integer_sequence<int, BlendPick<Forward>::kMax>();
    ((_mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 16 * C), blend_chunk<Forward, C>(in, kQ))), ...);
}

template <bool Forward>
constexpr int blend_count(bool shuffles) {
    int n = 0;
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < kBlendPick<Forward>.groups[c]; ++q) n += shuffles ? 1 : kBlendPick<Forward>.joins[c][q];
    return n;
}

template <bool Forward>
inline void zigzag8(const s16* src, s16* dst) {
    static_assert(blend_count<Forward>(true) == (Forward ? 16 : 14) && blend_count<Forward>(false) == 8);
    __m256i in[8];
    for (int r = 0; r < 8; ++r) in[r] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8 * r)));
    blend_store<Forward>(in, dst, std::make_integer_sequence<int, 4>());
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
