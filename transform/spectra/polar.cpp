// Magnitude, phase and polar conversion of complex images, row by row over the one-dimensional
// rows (a C3 row is 3 W independent elements), and the magnitude and phase of packed real
// spectra under one floating-point frame for the image, every element through the row primitive's
// formula. One channel: each row of the result straight from the packed rows. Three channels:
// each row of the extended spectrum assembled in the caller's work row, then one run of the
// formula over its 3 W elements.
#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/stream_policy.h"
#include "transform/spectra/pack.h"
#include "vector/kernels/magnitude.h"
#include "vector/rows/roots.h"
#include "vector/rows/rows1d.h"
#include "vector/vecmath/vm_walk.h"
#include "vector/vecmath/vecmath.h"

namespace zot::spectra {

enum class Polar { Magnitude, Phase };

namespace {
// The checks of an image of C-element pixels: its pointers, the size, the steps, and a row of
// more than 2^31 - 1 elements.
template <class Chk>
inline StatusCode checked(std::initializer_list<const void*> pointers, const void* buffer, ImageSize size,
                          int C, int srcStep, int dstStep) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    a.buffer = {buffer};
    a.sizes = {size.width, size.height};
    a.steps = {srcStep, dstStep};
    a.rows = {s64(size.width) * C};
    return Chk::run(a);
}
}  // namespace

template <Polar Op, int C, class Chk>
StatusCode polar(const Complex32fc* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roiSize) {
    if (StatusCode st = checked<Chk>({pSrc, pDst}, nullptr, roiSize, C, srcStep, dstStep)) return st;
    const int n = roiSize.width * C;
    if constexpr (Op == Polar::Magnitude) {
        // The rows' magnitudes under one frame; an image of the far run's size streams its rows,
        // fenced once after the last.
        rows::FloatRootEnv env;
        const bool far = s64(n) * roiSize.height >= kern::kMagnFarPairs;
        for (s64 y = 0; y < roiSize.height; ++y)
            kern::magn_root_rows(&row_at(pSrc, srcStep, y)->re, row_at(pDst, dstStep, y), n, far);
        if (far) _mm_sfence();
        return StatusOk;
    } else {
        // The rows' phases under one frame (a frame per row took a fifth of the time of a 256x256
        // image); the phase raises no status of its own. An image whose traffic reaches half the
        // largest cache stores its rows past the caches, fenced once after the last.
        vm::FpFrame frame;
        const bool far = walk::streams(walk::Stream::BytesHalf, s64(n) * roiSize.height, n, 8, 4);
        for (s64 y = 0; y < roiSize.height; ++y)
            atan2_pairs_in_frame(&row_at(pSrc, srcStep, y)->re, row_at(pDst, dstStep, y), n, far);
        if (far) _mm_sfence();
        return StatusOk;
    }
}

template <int C, class Chk>
StatusCode polar_to_cart(const f32* pSrcMagn, const f32* pSrcPhase, int srcStep, ImageSize roiSize,
                         Complex32fc* pDst, int dstStep) {
    if (StatusCode st = checked<Chk>({pSrcMagn, pSrcPhase, pDst}, nullptr, roiSize, C, srcStep, dstStep))
        return st;
    const int n = roiSize.width * C;
    StatusCode first = StatusOk;
    for (s64 y = 0; y < roiSize.height; ++y) {
        const StatusCode st = rows::polar_to_cart(
            row_at(pSrcMagn, srcStep, y), row_at(pSrcPhase, srcStep, y), row_at(pDst, dstStep, y), n);
        if (first == StatusOk) first = st;
    }
    return first;
}

namespace {
// The row primitives' formulas over runs of pairs inside their floating-point frames: run(p, d, n)
// gives d[k] for pair k. The results of the conjugates follow from those of the pairs by
// mirror_results (in reverse order, sign bits flipped at the lanes flips picks: every lane but
// those atan2_conj_flips leaves for the phase, the NaN imaginary parts for the magnitude), one
// row later, while the pairs and results are in the first level of cache. Every store of both
// passes walks upward: the magnitudes with a row's conjugates stored downward while its pairs'
// results went upward took 1.7 times as long at 1920x1080.
struct MagnitudeRuns {
    rows::FloatRootEnv env;
    static constexpr bool kFlipsAll = false;
#if ZOT_EMULATED_AVX512
    bool words;  // the estimates by their words: images of fewer than rows::kRootWordsBelow elements
    void run(const f32* p, f32* d, s64 n) const { kern::magn_root_pairs(p, d, n, false, words); }
#else
    void run(const f32* p, f32* d, s64 n) const { kern::magn_root_pairs(p, d, n); }
#endif
    static __mmask16 flips(__m512 re, __m512 im) { return kern::magn_conj_flips(re, im); }
};
struct PhaseRuns {
    vm::FpFrame frame;
    static constexpr bool kFlipsAll = true;
    void run(const f32* p, f32* d, s64 n) const { atan2_pairs_in_frame(p, d, n); }
    static __mmask16 flips(__m512 re, __m512 im) { return atan2_conj_flips(re, im); }
};

// dc[n-1-k] for the conjugate of pair k from p and its result d[k], k < n (pairs, d and dc apart);
// far: dc stored past the caches.
template <class Runs>
void mirror(const f32* p, const f32* d, f32* dc, s64 n, bool far = false) {
    mirror_results<Runs::kFlipsAll>(p, d, dc, n, Runs::flips, far);
}

// d[k] for pair k and dc[n-1-k] for its conjugate, k < n (pairs, d and dc apart).
template <class Runs>
void pairs_and_conj(const Runs& runs, const f32* p, f32* d, f32* dc, s64 n) {
    runs.run(p, d, n);
    mirror<Runs>(p, d, dc, n);
}

// Destinations of this many elements (4 MiB) or more stream their mirror rows.
constexpr s64 kFarPixels = s64(1) << 20;

// One channel. Row u of the extended spectrum holds the pairs of packed row u as they stand at
// v = 1 .. pairs and the conjugates of the pairs of row (H-u) mod H in reverse order at
// v = W-pairs .. W-1, so each packed row's pairs give the first part of their own row of the
// result and the second part of the mirror row. A real column (v = 0 from packed column 0, and
// for even W v = W/2 from packed column W-1) is the packed spectrum of length H of that column:
// its real entries at u = 0 and (even H) u = H/2, the pairs of rows 2u-1, 2u at u = 1 .. reals
// and their conjugates at u = H-reals .. H-1; its pairs are gathered 64 at a time and go
// through the same runs, their results scattered down the column.
template <class Runs>
void polar_pack_c1(const Runs& runs, const f32* src, s64 srcStep, f32* dst, s64 dstStep, const PackShape& s) {
    const s64 w = s.w, h = s.h, pairs = s.pairs();
    auto conj_part = [&](s64 u) { return row_at(dst, dstStep, (h - u) % h) + (w - pairs); };
    // The mirror rows' results are never read back: beyond kFarPixels they are stored past the
    // caches (0.75 of the time at 1920x1080), the first parts of the rows as usual, the mirror
    // pass reading them at once.
    const bool far = w * h >= kFarPixels;
    auto mirror_row = [&](s64 u) {
        mirror<Runs>(row_at(src, srcStep, u) + 1, row_at(dst, dstStep, u) + 1, conj_part(u), pairs, far);
    };
    if (pairs > 0) {
        for (s64 u = 0; u < h; ++u) {
            runs.run(row_at(src, srcStep, u) + 1, row_at(dst, dstStep, u) + 1, pairs);
            if (u > 0) mirror_row(u - 1);
        }
        mirror_row(h - 1);
        if (far) _mm_sfence();
    }
    auto at = [&](s64 r, s64 c) { return load_u(row_at(src, srcStep, r) + c); };
    auto put = [&](s64 r, s64 c, f32 x) { store_u(row_at(dst, dstStep, r) + c, x); };
    const int real_cols = s.right_real() && w > 1 ? 2 : 1;
    for (int i = 0; i < real_cols; ++i) {
        const s64 c = i == 0 ? 0 : w - 1, v = i == 0 ? 0 : w / 2;
        // The real-only entries.
        const Complex32fc e[2] = {{at(0, c), 0.0f}, {s.bottom_real() ? at(h - 1, c) : 0.0f, 0.0f}};
        f32 r[2];
        runs.run(&e[0].re, r, s.bottom_real() ? 2 : 1);
        put(0, v, r[0]);
        if (s.bottom_real()) put(h / 2, v, r[1]);
        // The pairs of rows 2u-1, 2u for u = a .. a+n-1.
        constexpr s64 kChunk = 64;
        f32 col[2 * kChunk], rf[kChunk], rc[kChunk];
        for (s64 a = 1; a <= s.reals(); a += kChunk) {
            const s64 n = s.reals() - a + 1 < kChunk ? s.reals() - a + 1 : kChunk;
            for (s64 k = 0; k < n; ++k) {
                col[2 * k] = at(2 * (a + k) - 1, c);
                col[2 * k + 1] = at(2 * (a + k), c);
            }
            pairs_and_conj(runs, col, rf, rc, n);
            for (s64 k = 0; k < n; ++k) {
                put(a + k, v, rf[k]);
                put(h - (a + k), v, rc[n - 1 - k]);
            }
        }
    }
}
}  // namespace

template <Polar Op, int C, class Chk>
StatusCode polar_pack(const f32* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roiSize,
                      u8* pBuffer) {
    if (StatusCode st = checked<Chk>({pSrc, pDst}, pBuffer, roiSize, C, srcStep, dstStep)) return st;
    const int n = roiSize.width * C;
    const PackShape s{roiSize.width, roiSize.height};
    auto by_op = [&](auto&& runs) {
        if constexpr (C == 1) {
            polar_pack_c1(runs, pSrc, srcStep, pDst, dstStep, s);
        } else {
            // The work row from the buffer's first 64-byte boundary.
            auto* work =
                reinterpret_cast<Complex32fc*>(pBuffer + ((-reinterpret_cast<std::uintptr_t>(pBuffer)) & 63));
            for (s64 u = 0; u < s.h; ++u) {
                extend_row<C>(pSrc, srcStep, s, u, work);
                runs.run(&work->re, row_at(pDst, dstStep, u), n);
            }
        }
    };
#if ZOT_EMULATED_AVX512
    if (Op == Polar::Magnitude)
        by_op(MagnitudeRuns{{}, s64(n) * s.h < rows::kRootWordsBelow});
#else
    if (Op == Polar::Magnitude)
        by_op(MagnitudeRuns{});
#endif
    else
        by_op(PhaseRuns{});
    return StatusOk;
}

// 8 W C + 64 bytes: one extended row and the alignment slack.
template <class Chk>
StatusCode polar_pack_buffer_size(int numChannels, ImageSize roiSize, int* pBufferSize) {
    const s64 bytes = 8 * s64(roiSize.width) * numChannels + 64;
    engine::CheckArgsMany a;
    a.pointers = {pBufferSize};
    a.sizes = {roiSize.width};
    a.channels = numChannels == 1 || numChannels == 3;
    a.rows = {bytes};
    if (StatusCode st = Chk::run(a)) return st;
    *pBufferSize = int(bytes);
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_polar.inc"
