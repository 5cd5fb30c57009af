// Magnitude, phase and polar conversion of complex images, row by row over the one-dimensional
// rows (a C3 row is 3 W independent elements), and the magnitude and phase of packed real
// spectra. One channel: each row of the result straight from the packed rows, every element
// through the row primitive's formula. Three channels: each row of the extended spectrum
// assembled in the caller's work row, then one call of the row primitive over its 3 W elements.
#include "core/impl.h"
#include "transform/spectra/pack.h"
#include "vector/kernels/magnitude.h"
#include "vector/rows/roots.h"
#include "vector/rows/rows1d.h"
#include "vector/vecmath/frame.h"
#include "vector/vecmath/vecmath.h"

namespace zot::spectra {

enum class Polar { Magnitude, Phase };

namespace {
inline StatusCode row_call(Polar op, const Complex32fc* s, f32* d, int n) {
    return op == Polar::Magnitude ? rows::zotsMagnitude_32fc(s, d, n)
                                  : rows::zotsPhase_32fc(s, d, n);
}
// Elements of a row, 64-bit; a row beyond 31 bits is refused.
inline bool row_len(ImageSize size, int C, int* n) {
    const s64 v = s64(size.width) * C;
    *n = int(v);
    return fits31(v);
}
}  // namespace

template <Polar Op, int C>
StatusCode polar(const Complex32fc* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roiSize) {
    if (!pSrc || !pDst) return StatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int n;
    if (!row_len(roiSize, C, &n)) return StatusSizeOverflow;
    StatusCode first = StatusOk;
    for (s64 y = 0; y < roiSize.height; ++y) {
        const StatusCode st = row_call(Op, row_at(pSrc, srcStep, y), row_at(pDst, dstStep, y), n);
        if (first == StatusOk) first = st;
    }
    return first;
}

template <int C>
StatusCode polar_to_cart(const f32* pSrcMagn, const f32* pSrcPhase, int srcStep, ImageSize roiSize,
                         Complex32fc* pDst, int dstStep) {
    if (!pSrcMagn || !pSrcPhase || !pDst) return StatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int n;
    if (!row_len(roiSize, C, &n)) return StatusSizeOverflow;
    StatusCode first = StatusOk;
    for (s64 y = 0; y < roiSize.height; ++y) {
        const StatusCode st = rows::zotsPolarToCart_32fc(
            row_at(pSrcMagn, srcStep, y), row_at(pSrcPhase, srcStep, y), row_at(pDst, dstStep, y), n);
        if (first == StatusOk) first = st;
    }
    return first;
}

namespace {
// The row primitives' formulas over runs of pairs inside their floating-point frames: run(p, d, n)
// gives d[k] for pair k, conj(p, d, dc, n) that and dc[n-1-k] for the conjugate of pair k as well.
// The magnitude's root rule gives both in one pass. The phase's arctangent walk gives the first;
// the conjugates' phases follow from them by mirror_results (sign bits flipped at every lane but
// those atan2_conj_flips leaves), one row later, while the pairs and results are in the first
// level of cache.
struct MagnitudeRuns {
    rows::FloatRootEnv env;
    static constexpr bool kMirrorPass = false;
    void run(const f32* p, f32* d, s64 n) const { kern::magn_root_pairs(p, d, n); }
    void conj(const f32* p, f32* d, f32* dc, s64 n) const { kern::magn_root_pairs_both(p, d, dc, n); }
};
struct PhaseRuns {
    vm::FpFrame frame;
    static constexpr bool kMirrorPass = true;
    void run(const f32* p, f32* d, s64 n) const { zotsAtan2PairsInFrame_32f(p, d, n, false); }
    void conj(const f32* p, f32* d, f32*, s64 n) const { run(p, d, n); }
    static __mmask16 flips(__m512 re, __m512 im) { return atan2_conj_flips(re, im); }
};

// One channel. Row u of the extended spectrum holds the pairs of packed row u as they stand at
// v = 1 .. pairs and the conjugates of the pairs of row (H-u) mod H in reverse order at
// v = W-pairs .. W-1, so each packed row's pairs give the first part of their own row of the
// result and the second part of the mirror row. The real columns' entries (v = 0 and, for even
// W, v = W/2) of 16 rows are gathered into one run, so that their scattered values pass through
// memory once per 16 rows.
template <class Runs>
void polar_pack_c1(const Runs& runs, const f32* src, s64 srcStep, f32* dst, s64 dstStep, const PackShape& s) {
    const s64 w = s.w, h = s.h, pairs = s.pairs();
    const int per_row = s.right_real() && w > 1 ? 2 : 1;
    auto conj_part = [&](s64 u) { return row_at(dst, dstStep, (h - u) % h) + (w - pairs); };
    auto mirror = [&](s64 u) {
        if constexpr (Runs::kMirrorPass)
            mirror_results<true>(row_at(src, srcStep, u) + 1, row_at(dst, dstStep, u) + 1, conj_part(u), pairs,
                                 Runs::flips);
    };
    for (s64 u0 = 0; u0 < h; u0 += 16) {
        const s64 rows = h - u0 < 16 ? h - u0 : 16;
        if (pairs > 0)
            for (s64 u = u0; u < u0 + rows; ++u) {
                runs.conj(row_at(src, srcStep, u) + 1, row_at(dst, dstStep, u) + 1, conj_part(u), pairs);
                if (u > 0) mirror(u - 1);
            }
        Complex32fc rc[32];
        f32 r[32];
        for (s64 k = 0; k < rows; ++k) {
            rc[per_row * k] = real_entry<1>(src, srcStep, s, u0 + k, 0, 0);
            if (per_row == 2) rc[2 * k + 1] = real_entry<1>(src, srcStep, s, u0 + k, w - 1, 0);
        }
        runs.run(&rc[0].re, r, per_row * rows);
        for (s64 k = 0; k < rows; ++k) {
            f32* out = row_at(dst, dstStep, u0 + k);
            store_any(out, r[per_row * k]);
            if (per_row == 2) store_any(out + w / 2, r[2 * k + 1]);
        }
    }
    if (pairs > 0) mirror(h - 1);
}
}  // namespace

template <Polar Op, int C>
StatusCode polar_pack(const f32* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roiSize,
                      u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int n;
    if (!row_len(roiSize, C, &n)) return StatusSizeOverflow;
    const PackShape s{roiSize.width, roiSize.height};
    if constexpr (C == 1) {
        if (Op == Polar::Magnitude)
            polar_pack_c1(MagnitudeRuns{}, pSrc, srcStep, pDst, dstStep, s);
        else
            polar_pack_c1(PhaseRuns{}, pSrc, srcStep, pDst, dstStep, s);
        return StatusOk;
    }
    // The work row from the buffer's first 64-byte boundary.
    auto* work = reinterpret_cast<Complex32fc*>(pBuffer + ((-reinterpret_cast<std::uintptr_t>(pBuffer)) & 63));
    for (s64 u = 0; u < s.h; ++u) {
        extend_row<C>(pSrc, srcStep, s, u, work);
        row_call(Op, work, row_at(pDst, dstStep, u), n);
    }
    return StatusOk;
}

// 8 W C + 64 bytes: one extended row and the alignment slack.
StatusCode polar_pack_buffer_size(int numChannels, ImageSize roiSize, int* pBufferSize) {
    if (!pBufferSize) return StatusNullPointer;
    if (roiSize.width < 1) return StatusBadSize;
    if (numChannels != 1 && numChannels != 3) return StatusBadChannelCount;
    const s64 bytes = 8 * s64(roiSize.width) * numChannels + 64;
    if (!fits31(bytes)) return StatusSizeOverflow;
    *pBufferSize = int(bytes);
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_polar.inc"
