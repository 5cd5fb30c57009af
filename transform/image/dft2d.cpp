#include "transform/image/dft2d.h"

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

StatusCode query(int n, int flag, int hint, bool real, Sizes* s) {
    return dft::get_size(real, n, flag, hint, &s->spec, &s->init, &s->work);
}

// The one-dimensional specifications of a kind, in the order they are built: row (complex or
// real, length W); complex kind, W != H: column complex; real kind: W != H column real, then
// column complex (length H).
struct Plan {
    int count = 0;
    int length[3];
    bool real[3];
    std::uint8_t* DftSpec2D::*field[3];
    Sizes sz[3];
    s64 spec = 64, init = 0, work = 0;
};

// Every one-dimensional query in order (the first failure returned), then the totals in 64
// bits: the work size without rounding or slack.
StatusCode plan(ImageSize size, int flag, int hint, bool real, Plan* p) {
    const s64 W = size.width, H = size.height;
    auto add = [&](int n, bool r, std::uint8_t* DftSpec2D::*f) -> StatusCode {
        const int i = p->count++;
        p->length[i] = n;
        p->real[i] = r;
        p->field[i] = f;
        ZOT_TRY(query(n, flag, hint, r, &p->sz[i]));
        p->spec += round64(p->sz[i].spec);
        p->init += round64(p->sz[i].init);
        return StatusOk;
    };
    if (!real) {
        ZOT_TRY(add(size.width, false, &DftSpec2D::rowComplex));
        const s64 bX = p->sz[0].work;
        s64 bY = bX;
        if (H != W) {
            ZOT_TRY(add(size.height, false, &DftSpec2D::colComplex));
            bY = p->sz[1].work;
        }
        p->work = std::max(bX, bY + 64 * H);
        return StatusOk;
    }
    ZOT_TRY(add(size.width, true, &DftSpec2D::rowReal));
    const s64 bRX = p->sz[0].work;
    s64 bRY = bRX;
    if (H != W) {
        ZOT_TRY(add(size.height, true, &DftSpec2D::colReal));
        bRY = p->sz[1].work;
    }
    ZOT_TRY(add(size.height, false, &DftSpec2D::colComplex));
    const s64 bCY = p->sz[p->count - 1].work;
    p->work = std::max({bRX + 16 * W, bRY + 16 * H, bCY + 64 * H});
    return StatusOk;
}

// The reported sizes: rounded, each non-zero one with 64 bytes of slack; false when one does
// not fit in 31 bits.
bool reported(const Plan& p, s64* spec, s64* init, s64* work) {
    *spec = p.spec + 64;
    *init = p.init > 0 ? p.init + 64 : 0;
    *work = round64(p.work) + 64;
    return fits31(*spec) && fits31(*init) && fits31(*work);
}

bool dft1Valid(const std::uint8_t* block, std::uint32_t id, s64 length) {
    return block && dft::spec_of(block)->id == id && dft::spec_of(block)->length == length;
}

}  // namespace

bool DftFamily::valid(const Spec& s) {
    if (!holds_seal(s, offsetof(Spec, reserved))) return false;
    const bool square = s.width == s.height;
    if (s.id == kComplexId)
        return dft1Valid(s.rowComplex, dft::kIdComplex, s.width) &&
               (square ? !s.colComplex : dft1Valid(s.colComplex, dft::kIdComplex, s.height));
    return dft1Valid(s.rowReal, dft::kIdReal, s.width) &&
           (square ? !s.colReal : dft1Valid(s.colReal, dft::kIdReal, s.height)) &&
           dft1Valid(s.colComplex, dft::kIdComplex, s.height);
}

StatusCode dftGetSize2DChecked(ImageSize size, int flag, int hint, int* pSpec, int* pInit, int* pWork,
                               bool real) {
    Plan p;
    ZOT_TRY(plan(size, flag, hint, real, &p));
    s64 spec, init, work;
    if (!reported(p, &spec, &init, &work)) return StatusSizeOverflow;
    *pSpec = static_cast<int>(spec);
    *pInit = static_cast<int>(init);
    *pWork = static_cast<int>(work);
    return StatusOk;
}

StatusCode dftInit2DChecked(ImageSize size, int flag, int hint, u8* pSpecMem, u8* pInitBuf, bool real) {
    // Every length and the sizes are checked before the block is touched.
    Plan p;
    ZOT_TRY(plan(size, flag, hint, real, &p));
    s64 spec, init, work;
    if (!reported(p, &spec, &init, &work)) return StatusSizeOverflow;
    u8* M = pInitBuf ? fft::align64(pInitBuf) : nullptr;
    for (int i = 0; i < p.count; ++i)
        if (p.sz[i].init > 0 && !M) return StatusNullPointer;
    auto* S = reinterpret_cast<DftSpec2D*>(fft::align64(pSpecMem));
    std::memset(static_cast<void*>(S), 0, sizeof(DftSpec2D));
    S->width = size.width;
    S->height = size.height;
    S->hint = hint;
    u8* next = reinterpret_cast<u8*>(S) + 64;
    // Initialisation areas: one after another, except that the column complex specification of
    // a square real kind reuses the start (the row's initialiser is finished with it).
    s64 initOff = 0;
    for (int i = 0; i < p.count; ++i) {
        const bool squareRealColumn = real && p.count == 2 && i == 1;
        u8* m = M ? M + (squareRealColumn ? 0 : initOff) : nullptr;
        ZOT_TRY(dft::init(p.real[i], p.length[i], flag, hint, next, m));
        S->*p.field[i] = next;
        next += round64(p.sz[i].spec);
        initOff += round64(p.sz[i].init);
    }
    S->workSize = static_cast<std::int32_t>(p.work);
    S->id = real ? DftFamily::kRealId : DftFamily::kComplexId;
    S->reserved = static_cast<std::int32_t>(seal_of(*S, offsetof(DftSpec2D, reserved)));
    return StatusOk;
}

}  // namespace zot::xform
