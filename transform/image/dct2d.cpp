#include "transform/image/dct2d.h"

#include <algorithm>

namespace zot::xform {

namespace {

s64 round64(s64 v) { return (v + 63) & ~s64(63); }

struct Sizes {
    int spec = 0, init = 0, work = 0;
};

StatusCode query(int n, Sizes* s) { return fft::zotsDCTFwdGetSize_32f(n, 0, &s->spec, &s->init, &s->work); }

// The eight-point records (no tables, no buffer), built once.
struct EightPoint {
    alignas(64) u8 fwdMem[160], invMem[160];
    fft::DctSpec1D *fwd = nullptr, *inv = nullptr;
    EightPoint() {
        fft::zotsDCTFwdInit_32f(&fwd, 8, 0, fwdMem, nullptr);
        fft::zotsDCTInvInit_32f(&inv, 8, 0, invMem, nullptr);
    }
};

}  // namespace

void dct8x8Block(float* b, bool inverse) {
    static const EightPoint e;
    const fft::DctSpec1D* r = inverse ? e.inv : e.fwd;
    auto one = inverse ? fft::zotsDCTInv_32f : fft::zotsDCTFwd_32f;
    for (int y = 0; y < 8; ++y) one(b + 8 * y, b + 8 * y, r, nullptr);
    float col[8];
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) col[y] = b[8 * y + x];
        one(col, col, r, nullptr);
        for (int y = 0; y < 8; ++y) b[8 * y + x] = col[y];
    }
}

StatusCode dctGetSize2D(ImageSize size, int* pSpec, int* pInit, int* pWork) {
    if (!pSpec || !pInit || !pWork) return StatusNullPointer;
    if (size.width < 1 || size.height < 1) return StatusBadSize;
    s64 spec, init, work;
    if (size.width == 8 && size.height == 8) {
        spec = 64;
        init = 0;
        work = 1024;
    } else {
        Sizes w, h;
        ZOT_TRY(query(size.width, &w));
        if (size.height != size.width) ZOT_TRY(query(size.height, &h));
        else h = Sizes{0, 0, w.work};
        spec = round64(w.spec) + round64(h.spec) + 64;
        init = round64(std::max(w.init, h.init));
        work = round64(std::max(w.work + 16 * s64(size.width), h.work + 32 * s64(size.height)));
    }
    if (spec > 0) spec += 64;
    if (init > 0) init += 64;
    if (work > 0) work += 64;
    if (!fits31(spec) || !fits31(init) || !fits31(work)) return StatusSizeOverflow;
    *pSpec = static_cast<int>(spec);
    *pInit = static_cast<int>(init);
    *pWork = static_cast<int>(work);
    return StatusOk;
}

StatusCode dctInit2D(u8* pSpecMem, ImageSize size, u8* pInitBuf, bool inverse) {
    if (!pSpecMem) return StatusNullPointer;
    if (size.width < 1 || size.height < 1) return StatusBadSize;
    auto* S = reinterpret_cast<DctSpec2D*>(fft::align64(pSpecMem));
    std::memset(S, 0, 64);
    S->id = inverse ? 32u : 31u;
    S->width = size.width;
    S->height = size.height;
    if (size.width == 8 && size.height == 8) {
        S->is8x8 = 1;
        S->workSize = 1024;
        return StatusOk;
    }
    auto build = [&](int n, u8* mem, fft::DctSpec1D** field, Sizes* sz) -> StatusCode {
        ZOT_TRY(query(n, sz));
        if (sz->init > 0 && !pInitBuf) return StatusNullPointer;
        return inverse ? fft::zotsDCTInvInit_32f(field, n, 0, mem, pInitBuf)
                       : fft::zotsDCTFwdInit_32f(field, n, 0, mem, pInitBuf);
    };
    Sizes w, h;
    u8* rowMem = reinterpret_cast<u8*>(S) + 64;
    ZOT_TRY(build(size.width, rowMem, &S->rowSpec, &w));
    if (size.height != size.width) ZOT_TRY(build(size.height, fft::align64(rowMem + w.spec), &S->colSpec, &h));
    else h = w;
    const s64 work = std::max(w.work + 16 * s64(size.width), h.work + 32 * s64(size.height));
    if (!fits31(round64(work) + 64)) return StatusSizeOverflow;
    S->workSize = static_cast<std::int32_t>(work);
    return StatusOk;
}

}  // namespace zot::xform
