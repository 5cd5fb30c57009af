// Template matching: normalised cross-correlation and squared distance of a template against every
// placement over an image, full, valid or same shape, with no, scaled or (cross-correlation only)
// correlation-coefficient normalisation; 8u, 16u or 32f data, 32f results, or 8u results scaled
// by 2^-scaleFactor.
//
// The entry checks its arguments and fills a Plan (result, block and tile sizes, the pieces of the
// caller's work buffer); the buffer-size query makes the same plan. The worker computes the
// result by overlap-save tiling through the two-dimensional real FFT: the template, zero-filled to
// an fftW x fftH block, is transformed and conjugated once; every tile of tileW x tileH results
// takes the image block under it, zero-filled, computes the normalisation terms of its windows
// from it, transforms it, multiplies it by the template spectrum and transforms it back, so that
// the corner of the block holds the tile's correlations; these are combined with the terms and
// copied or converted into the result. Small valid correlation-coefficient requests of 32f or 8u
// data are computed directly (transform/corr/direct.h).
//
// Work buffer, from its first 64-byte boundary (the query's 64 bytes of slack pay for it): FFT
// specification, FFT initialisation area, FFT work area (also the double rows of the running
// sums), denominators (tileW floats a row), template spectrum and tile (fftW floats a row each).
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "transform/corr/direct.h"
#include "transform/corr/norm.h"
#include "simd/rules.h"

ZOT_USE(zotiFFTGetSize_R_32f);
ZOT_USE(zotiFFTInit_R_32f);
ZOT_USE(zotiFFTFwd_RToPack_32f_C1R);
ZOT_USE(zotiFFTInv_PackToR_32f_C1R);
ZOT_USE(zotiMulPack_32f_C1R);
ZOT_USE(zotiCopy_32f_C1R);
ZOT_USE(zotiSet_32f_C1R);
ZOT_USE(zotiConvert_8u32f_C1R);
ZOT_USE(zotiConvert_16u32f_C1R);
ZOT_USE(zotiConvert_32f8u_C1R);
ZOT_USE(zotiConvert_32f8u_C1RSfs);
ZOT_USE(zotiNorm_L2_32f_C1R);
ZOT_USE(zotiMean_32f_C1R);
ZOT_USE(zotiSubC_32f_C1R);
ZOT_USE(zotiAdd_32f_C1R);
ZOT_USE(zotiAddC_32f_C1R);
ZOT_USE(zotiThreshold_LTVal_32f_C1R);

namespace zot::corr {

enum class Op { Cc, Sd };  // cross-correlation, squared distance

namespace {

constexpr int kScaled = 0x100, kCoefficient = 0x200;
constexpr int kFull = 0, kValid = 0x10000, kSame = 0x20000;
constexpr f32 kThr46 = 1.42108547152020037174e-14f;  // 2^-46

constexpr s64 al64(s64 n) { return (n + 63) & ~s64(63); }
inline u8* align64(u8* p) {
    return p + ((64 - (reinterpret_cast<std::uintptr_t>(p) & 63)) & 63);
}

template <class T> constexpr int kTypeCode = 13;
template <> constexpr int kTypeCode<u8> = 1;
template <> constexpr int kTypeCode<u16> = 5;

struct Plan {
    int alg = 0, srcType = 0, dstType = 0;
    int W = 0, H = 0, tw = 0, th = 0;
    int orderX = 0, orderY = 0;
    s64 fftW = 0, fftH = 0, resW = 0, resH = 0, tileW = 0, tileH = 0;
    s64 specSz = 0, initSz = 0, workSz = 0, denomSz = 0, spectrumSz = 0;
    s64 total() const { return specSz + initSz + workSz + denomSz + spectrumSz + 64; }
};

template <Op O>
StatusCode check_algorithm(int alg) {
    const int norm = alg & 0xFF00, shape = alg & 0xFF0000;
    if ((alg & 0xFF) > 2) return StatusBadAlgorithm;
    if (shape != kFull && shape != kValid && shape != kSame) return StatusBadAlgorithm;
    if (norm != 0 && norm != kScaled && (O == Op::Sd || norm != kCoefficient))
        return StatusBadAlgorithm;
    return StatusOk;
}

// The smallest k >= 1 with 2^k >= n.
int order_of(s64 n) {
    int k = 1;
    while (k < 62 && (s64(1) << k) < n) ++k;
    return k;
}

// Fills the sizes of the plan from its algorithm word and sizes. All sizes in 64 bits; a result
// side beyond 31 bits is refused (-232).
template <Op O>
StatusCode make_plan(Plan* p) {
    const int shape = p->alg & 0xFF0000, norm = p->alg & 0xFF00;
    const s64 W = p->W, H = p->H, tw = p->tw, th = p->th;
    if (shape == kFull) { p->resW = W + tw - 1; p->resH = H + th - 1; }
    else if (shape == kValid) { p->resW = W - tw + 1; p->resH = H - th + 1; }
    else if (shape == kSame) { p->resW = W; p->resH = H; }
    else return StatusBadAlgorithm;
    if (!fits31(p->resW) || !fits31(p->resH)) return StatusSizeOverflow;
    // At least twice the template, once more below 128 when the result needs it.
    int ox = order_of(2 * tw), oy = order_of(2 * th);
    if (ox < 7 && (s64(1) << ox) < p->resW) ++ox;
    if (oy < 7 && (s64(1) << oy) < p->resH) ++oy;
    // A valid cross-correlation with the template as large as the image: a block just holding
    // the image. (Products of sizes in 64 bits: the image can only be as small as the template
    // when the two are equal.)
    if (O == Op::Cc && shape == kValid && W * H <= tw * th) {
        ox = order_of(W);
        oy = order_of(H);
        if (ox < 7) ++ox;
        if (oy < 7) ++oy;
    }
    int spec = 0, init = 0, work = 0;
    const StatusCode st = q5_zotiFFTGetSize_R_32f(ox, oy, FftDivInvByN, HintQuick, &spec, &init,
                                                   &work);
    if (st != StatusOk) return st;
    p->orderX = ox;
    p->orderY = oy;
    p->fftW = s64(1) << ox;
    p->fftH = s64(1) << oy;
    p->specSz = spec;
    p->initSz = init;
    p->workSz = work;
    p->tileW = p->fftW - tw + 1;
    p->tileH = p->fftH - th + 1;
    if (shape == kFull && p->resW <= p->fftW && p->resH <= p->fftH) {  // one block, no wrap
        p->tileW = p->resW;
        p->tileH = p->resH;
    }
    // Double rows of the running sums in the work area; a tile of denominators or energies.
    const s64 rows = O == Op::Sd ? 1 : norm == kScaled ? 1 : norm == kCoefficient ? 2 : 0;
    p->workSz = std::max(p->workSz, 8 * rows * p->tileW);
    p->denomSz = rows ? al64(4 * p->tileW * p->tileH) : 0;
    p->spectrumSz = 2 * al64(4 * p->fftW * p->fftH);
    return StatusOk;
}

// --- Zero-filled blocks --------------------------------------------------------------------------

// The w x h region at src, converted to 32f, into a block at column sx, row sy (row step bytes).
inline void move_region(const f32* s, int step, f32* d, int dStep, ImageSize r) {
    (void)q5_zotiCopy_32f_C1R(s, step, d, dStep, r);
}
inline void move_region(const u16* s, int step, f32* d, int dStep, ImageSize r) {
    (void)q5_zotiConvert_16u32f_C1R(s, step, d, dStep, r);
}
inline void move_region(const u8* s, int step, f32* d, int dStep, ImageSize r) {
    (void)q5_zotiConvert_8u32f_C1R(s, step, d, dStep, r);
}

// Block bw x bh (rows contiguous) with the region's top-left w' x h' pixels at (sx, sy), clipped
// at the block's right and bottom edges, and 0.0 everywhere else (0 <= sx < bw, 0 <= sy < bh).
template <class S>
void fill_block(const S* src, int step, ImageSize region, f32* B, s64 bw, s64 bh, s64 sx,
                s64 sy) {
    const s64 w = std::min<s64>(region.width, bw - sx), h = std::min<s64>(region.height, bh - sy);
    const int bstep = int(4 * bw);
    if (sy > 0) std::memset(B, 0, size_t(4 * bw * sy));
    if (sx > 0) (void)q5_zotiSet_32f_C1R(0.0f, B + sy * bw, bstep, {int(sx), int(bh - sy)});
    move_region(src, step, B + sy * bw + sx, bstep, {int(w), int(h)});
    if (bw - sx - w > 0)
        (void)q5_zotiSet_32f_C1R(0.0f, B + sy * bw + sx + w, bstep, {int(bw - sx - w), int(h)});
    if (h < bh - sy) std::memset(B + (sy + h) * bw, 0, size_t(4 * bw * (bh - sy - h)));
}

// Conjugates a packed real spectrum of a W x H block (powers of two) in place: the imaginary
// parts of the real columns (rows 2, 4, .. of columns 0 and W - 1) and of the complex column
// pairs (columns 2, 4, .. W - 2 of every row) change sign.
void conjugate(f32* P, s64 W, s64 H) {
    if (H > 2)
        for (s64 r = 2; r <= 2 * ((H - 1) / 2); r += 2) {
            P[r * W] = -P[r * W];
            if (W % 2 == 0) P[r * W + W - 1] = -P[r * W + W - 1];
        }
    if (W > 2)
        for (s64 r = 0; r < H; ++r)
            for (s64 c = 2; c <= 2 * ((W - 1) / 2); c += 2) P[r * W + c] = -P[r * W + c];
}

// The scale value 2^sf of an 8u result by exponent arithmetic (sf held within -126 .. 127, where
// the pattern is the power of two).
f32 scale_value(int sf) {
    sf = std::clamp(sf, -126, 127);
    const u32 bits = sf > 0 ? 0x3F800000u + (u32(sf) << 23) : 0x3F800000u - (u32(-sf) << 23);
    f32 s;
    std::memcpy(&s, &bits, 4);
    return s;
}

// --- The worker ------------------------------------------------------------------------------

template <Op O, class S, class D>
StatusCode worker(const S* img, int imgStep, const S* tpl, int tplStep, D* dst, int dstStep,
                  int sf, const Plan& p, u8* buffer) {
    const int norm = p.alg & 0xFF00, shape = p.alg & 0xFF0000, method = p.alg & 0xFF;
    const f32 s = std::is_same_v<D, u8> ? scale_value(sf) : 1.0f;
    const ImageSize tsz{p.tw, p.th};
    if constexpr (O == Op::Cc && !std::is_same_v<S, u16>) {
        if (shape == kValid && norm == kCoefficient && method != AlgorithmFourier &&
            (p.resW <= 27 || (p.resW <= 64 && (p.tw <= 10 || p.W <= 44))) &&
            s64(p.tw) * p.th < 32512)
            return direct_coefficient(img, imgStep, {p.W, p.H}, tpl, tplStep, tsz, dst, dstStep,
                                      s);
    }
    auto failed = [](StatusCode st) { return O == Op::Cc ? st < 0 : st != StatusOk; };
    const s64 ax = shape == kFull ? p.tw - 1 : shape == kSame ? p.tw / 2 : 0;
    const s64 ay = shape == kFull ? p.th - 1 : shape == kSame ? p.th / 2 : 0;
    const bool clipped = shape == kFull && p.resW <= p.fftW && p.resH <= p.fftH;
    // The pieces of the work buffer.
    u8* spec = align64(buffer);
    u8* init = spec + p.specSz;
    u8* work = init + p.initSz;
    f32* N = reinterpret_cast<f32*>(work + p.workSz);
    f32* T = reinterpret_cast<f32*>(reinterpret_cast<u8*>(N) + p.denomSz);
    f32* B = T + p.fftW * p.fftH;
    auto* fs = reinterpret_cast<const FftSpec2D*>(spec);
    auto* rows = reinterpret_cast<f64*>(work);
    const int bstep = int(4 * p.fftW), nstep = int(4 * p.tileW);
    const ImageSize block{int(p.fftW), int(p.fftH)};

    StatusCode st = q5_zotiFFTInit_R_32f(p.orderX, p.orderY, FftDivInvByN, HintQuick, spec, init);
    if (failed(st)) return st;
    fill_block(tpl, tplStep, tsz, T, p.fftW, p.fftH, 0, 0);
    // Template statistics over its tw x th corner of T.
    f64 n = 0.0;
    f32 thr = 0.0f, nS = 0.0f, eT = 0.0f;
    if (O == Op::Sd || norm != 0) {
        (void)q5_zotiNorm_L2_32f_C1R(T, bstep, tsz, &n, HintPrecise);
        nS = f32(std::max(n, f64(kThr23))) * s;
    }
    if (O == Op::Sd) {
        eT = f32(n * n);
    } else if (norm == kScaled) {
        thr = kThr23;
    } else if (norm == kCoefficient) {
        f64 m = 0.0;
        (void)q5_zotiMean_32f_C1R(T, bstep, tsz, &m, HintPrecise);
        (void)q5_zotiSubC_32f_C1R(T, bstep, f32(m), T, bstep, tsz);
        thr = kThr46;
        const f32 v = f32(std::fma(-(m * (f64(p.tw) * f64(p.th))), m, n * n));
        eT = (s * s) * (v > kThr46 ? v : kThr46);
    }
    st = q5_zotiFFTFwd_RToPack_32f_C1R(T, bstep, T, bstep, fs, work);
    if (failed(st)) return st;
    conjugate(T, p.fftW, p.fftH);

    for (s64 ty = 0; ty < p.resH; ty += p.tileH)
        for (s64 tx = 0; tx < p.resW; tx += p.tileW) {
            const int rw = int(std::min(p.tileW, p.resW - tx));
            const int rh = int(std::min(p.tileH, p.resH - ty));
            const ImageSize rsz{rw, rh};
            // B(u, v) = I(tx - ax + u, ty - ay + v), zero outside the image.
            if (shape == kValid) {
                const ImageSize r{int(std::min<s64>(p.fftW, p.W - tx)),
                                  int(std::min<s64>(p.fftH, p.H - ty))};
                fill_block(row_at(img, imgStep, ty) + tx, imgStep, r, B, p.fftW, p.fftH, 0, 0);
            } else {
                const s64 cx = tx == 0 ? 0 : tx - ax, sx = tx == 0 ? ax : 0;
                const s64 cy = ty == 0 ? 0 : ty - ay, sy = ty == 0 ? ay : 0;
                const s64 cw = std::min({p.W + ax - tx, s64(p.W), p.fftW});
                const s64 ch = std::min({p.H + ay - ty, s64(p.H), p.fftH});
                fill_block(row_at(img, imgStep, cy) + cx, imgStep, {int(cw), int(ch)}, B, p.fftW,
                           p.fftH, sx, sy);
            }
            // Normalisation terms of the tile's windows from the untransformed block.
            if (O == Op::Sd) {
                if (clipped) energies<true>(B, p.fftW, tsz, N, p.tileW, rsz, rows);
                else energies<false>(B, p.fftW, tsz, N, p.tileW, rsz, rows);
            } else if (norm == kScaled) {
                if (clipped)
                    scaled_denominators<true>(B, p.fftW, tsz, N, p.tileW, rsz, rows, thr, nS);
                else
                    scaled_denominators<false>(B, p.fftW, tsz, N, p.tileW, rsz, rows, thr, nS);
            } else if (norm == kCoefficient) {
                if (clipped)
                    coefficient_denominators<true>(B, p.fftW, tsz, N, p.tileW, rsz, rows, p.tileW,
                                                   thr, eT);
                else
                    coefficient_denominators<false>(B, p.fftW, tsz, N, p.tileW, rsz, rows,
                                                    p.tileW, thr, eT);
            }
            st = q5_zotiFFTFwd_RToPack_32f_C1R(B, bstep, B, bstep, fs, work);
            if (failed(st)) return st;
            (void)q5_zotiMulPack_32f_C1R(T, bstep, B, bstep, B, bstep, block);
            st = q5_zotiFFTInv_PackToR_32f_C1R(B, bstep, B, bstep, fs, work);
            if (failed(st)) return st;
            // Combination on the rw x rh corner.
            if (O == Op::Cc) {
                if (norm != 0) divide<false>(N, nstep, B, bstep, rw, rh);
            } else {
                (void)q5_zotiMulC_32f_C1R(B, bstep, -2.0f, B, bstep, rsz);
                (void)q5_zotiAdd_32f_C1R(N, nstep, B, bstep, B, bstep, rsz);
                (void)q5_zotiAddC_32f_C1R(B, bstep, eT, B, bstep, rsz);
                if (norm == kScaled) {
                    (void)q5_zotiThreshold_LTVal_32f_C1R(N, nstep, N, nstep, rsz, kThr23, 0.0f);
                    (void)q5_zotiSqrt_32f_C1R(N, nstep, N, nstep, rsz);
                    (void)q5_zotiMulC_32f_C1R(N, nstep, nS, N, nstep, rsz);
                    divide<true>(N, nstep, B, bstep, rw, rh);
                }
            }
            D* out = row_at(dst, dstStep, ty) + tx;
            if constexpr (std::is_same_v<D, f32>)
                (void)q5_zotiCopy_32f_C1R(B, bstep, out, dstStep, rsz);
            else if (norm == 0)
                (void)q5_zotiConvert_32f8u_C1RSfs(B, bstep, out, dstStep, rsz, RoundHalfEven, sf);
            else
                (void)q5_zotiConvert_32f8u_C1R(B, bstep, out, dstStep, rsz, RoundHalfEven);
        }
    return st;
}

}  // namespace

// --- Entries ---------------------------------------------------------------------------------

// The sizes for the argument checks: the image, the template, and the template within the image
// (W - w + 1 and H - h + 1 at least 1).
inline void sizes_of(engine::CheckArgsMany* a, ImageSize img, ImageSize tpl) {
    a->sizes = {img.width, img.height, tpl.width, tpl.height, s64(img.width) - tpl.width + 1,
                s64(img.height) - tpl.height + 1};
}

template <Op O, class S, class D, class Chk>
StatusCode match(const S* pSrc, int srcStep, ImageSize srcSize, const S* pTpl, int tplStep,
                 ImageSize tplSize, D* pDst, int dstStep, int scaleFactor, AlgorithmWord algType,
                 u8* pBuffer) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pTpl, pDst};
    sizes_of(&a, srcSize, tplSize);
    a.steps = {srcStep, tplStep, dstStep};
    a.buffer = {pBuffer};
    a.algorithm = check_algorithm<O>(algType) == StatusOk;
    if (StatusCode st = Chk::run(a)) return st;
    Plan p;
    p.alg = algType;
    p.srcType = kTypeCode<S>;
    p.dstType = kTypeCode<D>;
    p.W = srcSize.width;
    p.H = srcSize.height;
    p.tw = tplSize.width;
    p.th = tplSize.height;
    if (StatusCode st = make_plan<O>(&p)) return st;
    if (!fits31(p.total())) return StatusSizeOverflow;
    return worker<O, S, D>(pSrc, srcStep, pTpl, tplStep, pDst, dstStep,
                           std::is_same_v<D, u8> ? scaleFactor : 0, p, pBuffer);
}

template <Op O, class Chk>
StatusCode buffer_size(ImageSize srcSize, ImageSize tplSize, AlgorithmWord algType,
                       int* pBufferSize) {
    engine::CheckArgsMany a;
    a.pointers = {pBufferSize};
    sizes_of(&a, srcSize, tplSize);
    a.algorithm = check_algorithm<O>(algType) == StatusOk;
    if (StatusCode st = Chk::run(a)) return st;
    Plan p;
    p.alg = algType;
    p.W = srcSize.width;
    p.H = srcSize.height;
    p.tw = tplSize.width;
    p.th = tplSize.height;
    if (StatusCode st = make_plan<O>(&p)) {
        *pBufferSize = 0;
        return st;
    }
    const s64 total = p.total();
    *pBufferSize = int(u32(u64(total)));  // the total modulo 2^32 when it does not fit
    return fits31(total) ? StatusOk : StatusSizeOverflow;
}

}  // namespace zot::corr

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_corr_corr.inc"
