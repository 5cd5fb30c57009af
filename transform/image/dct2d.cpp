#include "transform/image/dct2d.h"

#include <algorithm>
#include <cstddef>

#include "transform/image/seal.h"
#include "transform/spectra/dct8x8.h"

namespace zot::xform {

namespace {

s64 round64(s64 v) { return (v + 63) & ~s64(63); }

struct Sizes {
    int spec = 0, init = 0, work = 0;
};

StatusCode query(int n, Sizes* s) { return fft::dct_fwd_get_size(n, 0, &s->spec, &s->init, &s->work); }

bool dct1Valid(const fft::DctSpec1D* r, std::int32_t id, std::int32_t length) {
    return r && r->id == id && r->length == length;
}

}  // namespace

void dct8x8Block(float* b, bool inverse) {
    if (inverse) spectra::dct8x8_inv_32f(b, b);
    else spectra::dct8x8_fwd_32f(b, b);
}

bool dctValid(const DctSpec2D& s, bool inverse) {
    if (!holds_seal(s, offsetof(DctSpec2D, reserved))) return false;
    if (s.width < 1 || s.height < 1) return false;
    if (s.is8x8) return s.width == 8 && s.height == 8 && !s.rowSpec && !s.colSpec;
    const std::int32_t id = inverse ? fft::kIdDctInv : fft::kIdDctFwd;
    return dct1Valid(s.rowSpec, id, s.width) &&
           (s.width == s.height ? !s.colSpec : dct1Valid(s.colSpec, id, s.height));
}

namespace {

// The sizes of a request (pointers aside): a side below 1 (-6), the one-dimensional queries of
// the width and, when it differs, the height; with `initBuf` given, a length that needs the
// initialisation buffer refuses a null one (-8) right after its query; then the totals with
// their slack, -232 when one does not fit in 31 bits.
StatusCode sizes(ImageSize size, bool forInit, const u8* initBuf, s64* spec, s64* init, s64* work,
                 Sizes* w, Sizes* h) {
    if (size.width < 1 || size.height < 1) return StatusBadSize;
    if (size.width == 8 && size.height == 8) {
        *spec = 64;
        *init = 0;
        *work = 1024;
    } else {
        auto ask = [&](int n, Sizes* sz) -> StatusCode {
            ZOT_TRY(query(n, sz));
            if (forInit && sz->init > 0 && !initBuf) return StatusNullPointer;
            return StatusOk;
        };
        ZOT_TRY(ask(size.width, w));
        if (size.height != size.width) ZOT_TRY(ask(size.height, h));
        else *h = Sizes{0, 0, w->work};
        *spec = round64(w->spec) + round64(h->spec) + 64;
        *init = round64(std::max(w->init, h->init));
        *work = round64(std::max(w->work + 16 * s64(size.width), h->work + 32 * s64(size.height)));
    }
    for (s64* v : {spec, init, work})
        if (*v > 0) *v += 64;
    if (!fits31(*spec) || !fits31(*init) || !fits31(*work)) return StatusSizeOverflow;
    return StatusOk;
}

}  // namespace

StatusCode dctGetSize2DChecked(ImageSize size, int* pSpec, int* pInit, int* pWork) {
    s64 spec, init, work;
    Sizes w, h;
    ZOT_TRY(sizes(size, false, nullptr, &spec, &init, &work, &w, &h));
    *pSpec = static_cast<int>(spec);
    *pInit = static_cast<int>(init);
    *pWork = static_cast<int>(work);
    return StatusOk;
}

StatusCode dctInit2DChecked(u8* pSpecMem, ImageSize size, u8* pInitBuf, bool inverse) {
    // Every refusal of the size query, and a missing initialisation buffer, before the block is
    // touched: a request the query refuses writes nothing.
    s64 specBytes, initBytes, work;
    Sizes w, h;
    ZOT_TRY(sizes(size, true, pInitBuf, &specBytes, &initBytes, &work, &w, &h));
    auto* S = reinterpret_cast<DctSpec2D*>(fft::align64(pSpecMem));
    std::memset(S, 0, 64);
    S->width = size.width;
    S->height = size.height;
    if (size.width == 8 && size.height == 8) {
        S->is8x8 = 1;
        S->workSize = 1024;
    } else {
        auto build = [&](int n, u8* mem, fft::DctSpec1D** field) -> StatusCode {
            return inverse ? fft::dct_inv_init(field, n, 0, mem, pInitBuf)
                           : fft::dct_fwd_init(field, n, 0, mem, pInitBuf);
        };
        u8* rowMem = reinterpret_cast<u8*>(S) + 64;
        ZOT_TRY(build(size.width, rowMem, &S->rowSpec));
        if (size.height != size.width)
            ZOT_TRY(build(size.height, fft::align64(rowMem + w.spec), &S->colSpec));
        S->workSize = static_cast<std::int32_t>(
            std::max(w.work + 16 * s64(size.width), h.work + 32 * s64(size.height)));
    }
    S->id = inverse ? 32u : 31u;
    S->reserved = static_cast<std::int32_t>(seal_of(*S, offsetof(DctSpec2D, reserved)));
    return StatusOk;
}

}  // namespace zot::xform
