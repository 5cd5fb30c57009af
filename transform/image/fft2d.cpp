#include "transform/image/fft2d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "transform/image/seal.h"

namespace zot::xform {

namespace {

s64 round64(s64 v) { return (v + 63) & ~s64(63); }

struct Sizes {
    int spec = 0, init = 0, work = 0;
};

StatusCode query(int order, int flag, int hint, bool real, Sizes* s) {
    return real ? fft::fft_get_size_r(order, flag, hint, &s->spec, &s->init, &s->work)
                : fft::fft_get_size_c(order, flag, hint, &s->spec, &s->init, &s->work);
}

// The sizes of the kind: the one-dimensional queries in the order the initialiser builds the
// specifications, then the totals in 64 bits. With `forInit`, a one-dimensional specification
// that needs the initialisation buffer refuses a null one (-8) right after its own query, as
// its initialiser would.
StatusCode sizes(int ox, int oy, int flag, int hint, bool real, const u8* initBuf, bool forInit,
                 s64* spec, s64* init, s64* work, Sizes* x, Sizes* y, Sizes* cy) {
    auto ask = [&](int order, bool r, Sizes* sz) -> StatusCode {
        ZOT_TRY(query(order, flag, hint, r, sz));
        if (forInit && sz->init > 0 && !initBuf) return StatusNullPointer;
        return StatusOk;
    };
    ZOT_TRY(ask(ox, real, x));
    if (oy != ox) ZOT_TRY(ask(oy, real, y));
    else *y = Sizes{0, 0, x->work};
    const s64 W = s64(1) << ox, H = s64(1) << oy;
    if (!real) {
        *spec = round64(x->spec) + round64(y->spec) + 128;
        *init = round64(x->init) + round64(y->init);
        *work = round64(std::max<s64>(x->work, y->work + 64 * H));
        return StatusOk;
    }
    ZOT_TRY(ask(oy, false, cy));
    *spec = round64(x->spec) + round64(y->spec) + round64(cy->spec) + 128;
    *init = round64(x->init) + round64(y->init) + round64(cy->init);
    *work = round64(std::max({x->work + 16 * W, y->work + 16 * H, cy->work + 64 * H}));
    return StatusOk;
}

// The reported sizes (each non-zero one with 64 bytes of slack); -232 when one does not fit in
// 31 bits.
StatusCode reported(s64* spec, s64* init, s64* work) {
    for (s64* v : {spec, init, work})
        if (*v > 0) *v += 64;
    if (!fits31(*spec) || !fits31(*init) || !fits31(*work)) return StatusSizeOverflow;
    return StatusOk;
}

bool fft1Valid(const fft::FftSpec1D* s, std::uint32_t id, int order) {
    return s && s->id == id && s->order == order;
}

}  // namespace

bool FftFamily::valid(const Spec& s) {
    if (!holds_seal(s, offsetof(Spec, reserved))) return false;
    if (s.id == kComplexId)
        return fft1Valid(s.rowComplex, fft::kIdComplex, s.orderX) &&
               (s.orderX == s.orderY ? !s.colComplex
                                     : fft1Valid(s.colComplex, fft::kIdComplex, s.orderY));
    return fft1Valid(s.rowReal, fft::kIdReal, s.orderX) &&
           (s.orderX == s.orderY ? !s.colReal : fft1Valid(s.colReal, fft::kIdReal, s.orderY)) &&
           fft1Valid(s.colComplex, fft::kIdComplex, s.orderY);
}

StatusCode fftGetSize2DChecked(int ox, int oy, int flag, int hint, int* pSpec, int* pInit, int* pWork,
                               bool real) {
    s64 spec, init, work;
    Sizes x, y, cy;
    ZOT_TRY(sizes(ox, oy, flag, hint, real, nullptr, false, &spec, &init, &work, &x, &y, &cy));
    ZOT_TRY(reported(&spec, &init, &work));
    *pSpec = static_cast<int>(spec);
    *pInit = static_cast<int>(init);
    *pWork = static_cast<int>(work);
    return StatusOk;
}

StatusCode fftInit2DChecked(int ox, int oy, int flag, int hint, u8* pSpecMem, u8* pInitBuf, bool real) {
    // Every refusal of the size query, and a missing initialisation buffer, before the block is
    // touched: a request the query refuses writes nothing.
    s64 specBytes, initBytes, work;
    Sizes x, y, cy;
    ZOT_TRY(sizes(ox, oy, flag, hint, real, pInitBuf, true, &specBytes, &initBytes, &work, &x, &y,
                  &cy));
    ZOT_TRY(reported(&specBytes, &initBytes, &work));
    auto* S = reinterpret_cast<FftSpec2D*>(fft::align64(pSpecMem));
    std::memset(S, 0, 128);
    S->orderX = ox;
    S->orderY = oy;
    S->hint = hint;
    u8* next = reinterpret_cast<u8*>(S) + 128;
    // Builds one one-dimensional specification at the next position and moves the position on.
    auto build = [&](int order, bool r, fft::FftSpec1D** field, const Sizes& sz) -> StatusCode {
        ZOT_TRY(r ? fft::fft_init_r(field, order, flag, hint, next, pInitBuf)
                  : fft::fft_init_c(field, order, flag, hint, next, pInitBuf));
        next = fft::align64(next + sz.spec);
        return StatusOk;
    };
    const s64 W = s64(1) << ox, H = s64(1) << oy;
    if (!real) {
        ZOT_TRY(build(ox, false, &S->rowComplex, x));
        if (oy != ox) ZOT_TRY(build(oy, false, &S->colComplex, y));
        else y = x;
        work = std::max<s64>(x.work, y.work + 64 * H);
    } else {
        ZOT_TRY(build(ox, true, &S->rowReal, x));
        if (oy != ox) ZOT_TRY(build(oy, true, &S->colReal, y));
        else y = x;
        ZOT_TRY(build(oy, false, &S->colComplex, cy));
        work = std::max({x.work + 16 * W, y.work + 16 * H, cy.work + 64 * H});
    }
    S->workSize = static_cast<std::int32_t>(work);
    S->id = real ? FftFamily::kRealId : FftFamily::kComplexId;
    S->reserved = static_cast<std::int32_t>(seal_of(*S, offsetof(FftSpec2D, reserved)));
    return StatusOk;
}

}  // namespace zot::xform
