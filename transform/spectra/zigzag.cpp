// The zigzag scan of 8x8 coefficient blocks: the anti-diagonals u + v = s for s = 0 .. 14, odd s
// walked with u increasing and even s with u decreasing. The scan table is generated from that
// walk.
#include <array>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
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

}  // namespace

// Both halves of the block are read before either is written (the source may be the
// destination); each half of the output is one two-source word permutation by a constant table.
template <bool Forward, class Chk>
StatusCode zigzag(const s16* src, s16* dst) {
    engine::CheckArgsMany args;
    args.pointers = {src, dst};
    if (StatusCode st = Chk::run(args)) return st;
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
