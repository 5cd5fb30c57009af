// The two-dimensional orthonormal DCT of 32f images (forward type II, inverse type III), rows
// then columns with the one-dimensional DCT; each channel of a C3, C4 or AC4 image transformed on
// its own, the alpha of AC4 neither read nor written. The specification (31 forward, 32 inverse)
// fixes the size; an 8x8 specification holds no one-dimensional specification and runs the 8x8
// block kernels of the block transforms, so its results are those of the 8x8 entries. The
// initialiser finds every refusal before it writes, and stamps the check word and the id last.
#pragma once

#include <cstdint>
#include <cstring>

#include "transform/fft/dct.h"
#include "transform/image/rows_columns.h"

struct DctSpec2D {
    std::uint32_t id;
    std::int32_t width, height;
    std::int32_t workSize;
    std::uint32_t is8x8;
    std::int32_t reserved;  // the check word of the built header (transform/image/seal.h)
    zot::fft::DctSpec1D* rowSpec;
    zot::fft::DctSpec1D* colSpec;  // null for 8x8 and for equal sides
};

namespace zot::xform {

// The size query and the initialiser once their pointers passed the checks below (the size and the
// one-dimensional queries follow).
StatusCode dctGetSize2DChecked(ImageSize size, int* pSpecSize, int* pInitSize, int* pWorkSize);
StatusCode dctInit2DChecked(u8* pSpecMem, ImageSize size, u8* pInitBuf, bool inverse);

template <class Chk>
StatusCode dctGetSize2D(ImageSize size, int* pSpecSize, int* pInitSize, int* pWorkSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpecSize, pInitSize, pWorkSize};
    if (StatusCode st = Chk::run(a)) return st;
    return dctGetSize2DChecked(size, pSpecSize, pInitSize, pWorkSize);
}
template <class Chk>
StatusCode dctInit2D(u8* pSpecMem, ImageSize size, u8* pInitBuf, bool inverse) {
    engine::CheckArgsMany a;
    a.spec = {pSpecMem};
    if (StatusCode st = Chk::run(a)) return st;
    return dctInit2DChecked(pSpecMem, size, pInitBuf, inverse);
}
// The 8x8 block kernel in place (the one of the 8x8 entries).
void dct8x8Block(float* block, bool inverse);
// A header whose id matched: its check word and one-dimensional specifications are those of a
// completed initialisation in that direction.
bool dctValid(const DctSpec2D& s, bool inverse);

template <bool Inv, int P, int K, class Chk>
StatusCode dct2d(const float* pSrc, int srcStep, float* pDst, int dstStep, const DctSpec2D* pSpec,
                 u8* pBuffer) {
    const DctSpec2D* sp = reinterpret_cast<const DctSpec2D*>(fft::align64(const_cast<DctSpec2D*>(pSpec)));
    engine::CheckArgsMany a;
    a.spec = {sp};
    a.pointers = {pSrc, pDst};
    a.steps = {srcStep, dstStep};
    a.buffer = {pBuffer};
    // the specification's contents, read once it is there
    const auto built = [&] {
        return sp->id != (Inv ? 32u : 31u) || !dctValid(*sp, Inv) ? StatusSpecMismatch : StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    float* B = reinterpret_cast<float*>(fft::align64(pBuffer));
    const s64 W = sp->width, H = sp->height;
    if (sp->is8x8) {
        s64 off[8];
        for (int k = 0; k < K; ++k) {
            for (int x = 0; x < 8; ++x) off[x] = 4 * (P * x + k);
            for (s64 y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) B[64 * k + 8 * y + x] = load_u<float>(bytes(pSrc, srcStep * y + off[x]));
        }
        for (int k = 0; k < K; ++k) dct8x8Block(B + 64 * k, Inv);
        for (int k = 0; k < K; ++k)
            for (s64 y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) store_u<float>(bytes(pDst, dstStep * y + 4 * (P * x + k)), B[64 * k + 8 * y + x]);
        return StatusOk;
    }
    const fft::DctSpec1D* R = sp->rowSpec;
    const fft::DctSpec1D* C = sp->colSpec ? sp->colSpec : sp->rowSpec;
    auto call = [](const float* s, float* d, const fft::DctSpec1D* r, float* w) {
        return Inv ? fft::dct_inv(s, d, r, reinterpret_cast<u8*>(w))
                   : fft::dct_fwd(s, d, r, reinterpret_cast<u8*>(w));
    };
    // Columns (pixel columns x .. x + n - 1, channel k) through n K arrays of H floats at B.
    auto columns = [&](const float* s, s64 sStep, s64 x, int n) -> StatusCode {
        s64 off[32];
        for (int c = 0; c < n; ++c)
            for (int k = 0; k < K; ++k) off[c * K + k] = 4 * (P * (x + c) + k);
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: eight whole one-channel columns by transposes of eight rows)
        if (P == 1 && K == 1 && n == 8) {
            gather8f(bytes(s, 4 * x), sStep, H, B);
            for (int e = 0; e < 8; ++e) ZOT_TRY(call(B + e * H, B + e * H, C, B + 8 * H));
            scatter8f(bytes(pDst, 4 * x), dstStep, H, B);
            return StatusOk;
        }
#endif
        gather(s, sStep, H, off, n * K, B);
        for (int e = 0; e < n * K; ++e) ZOT_TRY(call(B + e * H, B + e * H, C, B + n * K * H));
        scatter(pDst, dstStep, H, off, n * K, B);
        return StatusOk;
    };
    if (P == 1) {
        auto rows = [&](s64 n) {
            auto call1 = [&](const float* s, float* d, const void*, u8* w) {
                return call(s, d, R, reinterpret_cast<float*>(w));
            };
            return rowPass(pSrc, srcStep, pDst, dstStep, n, W, call1, R, s64(R->workBytes),
                           reinterpret_cast<u8*>(B), (s64(sp->workSize) + 63) & ~s64(63));
        };
        if (H == 1) return rows(1);
        if (W == 1) {
            if (srcStep == 4 && dstStep == 4 && rowsAligned(pSrc, 4, 1) && rowsAligned(pDst, 4, 1))
                return call(pSrc, pDst, C, B);
            return columns(pSrc, srcStep, 0, 1);
        }
        ZOT_TRY(rows(H));
        s64 x = 0;
        if (W >= 128 && H >= 128)
            for (; x + 8 <= W; x += 8) ZOT_TRY(columns(pDst, dstStep, x, 8));
        for (; x + 4 <= W; x += 4) ZOT_TRY(columns(pDst, dstStep, x, 4));
        for (; x < W; ++x) ZOT_TRY(columns(pDst, dstStep, x, 1));
        return StatusOk;
    }
    if (W == 1) return columns(pSrc, srcStep, 0, 1);
    for (s64 r = 0; r < H; ++r) {
        splitRow<P, K>(bytes(pSrc, srcStep * r), W, B);
        for (int k = 0; k < K; ++k) ZOT_TRY(call(B + k * W, B + k * W, R, B + K * W));
        mergeRow<P, K>(B, W, bytes(pDst, dstStep * r));
    }
    if (H == 1) return StatusOk;
    for (s64 x = 0; x < W; ++x) ZOT_TRY(columns(pDst, dstStep, x, 1));
    return StatusOk;
}

}  // namespace zot::xform
