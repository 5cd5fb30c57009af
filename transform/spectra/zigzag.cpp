// The zigzag scan of 8x8 coefficient blocks: the anti-diagonals u + v = s for s = 0 .. 14, odd s
// walked with u increasing and even s with u decreasing. The scan table is generated from that
// walk.
#include <array>

#include "core/impl.h"
#include "vector/rules.h"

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

}  // namespace

template <bool Forward>
StatusCode zigzag(const s16* src, s16* dst) {
    if (!src || !dst) return StatusNullPointer;
    s16 out[64];
    for (int i = 0; i < 64; ++i) {
        if constexpr (Forward) out[i] = src[kScan.at[i]];
        else out[kScan.at[i]] = src[i];
    }
    for (int i = 0; i < 64; ++i) dst[i] = out[i];
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_zigzag.inc"
