// The two-dimensional DFT of images of any width and height: its specification (complex kind 27:
// row and, for unequal sides, column complex DFTs; real kind 28: row and, for unequal sides,
// column real DFTs and the column complex DFT), size queries, initialisers and the entries on
// the transform frame, as rows of the DFT family policy.
#pragma once

#include <cstdint>

#include "transform/dft/columns.h"
#include "transform/dft/dft.h"
#include "transform/image/rows_columns.h"
#include "transform/image/short_columns.h"

// The 56-byte header at the first 64-byte boundary of the caller's block; the one-dimensional
// specification blocks follow from 64 bytes on, each at a 64-byte boundary. The initialiser
// finds every refusal before it writes, and stamps the check word and the id last.
struct DftSpec2D {
    std::uint32_t id;
    std::int32_t width, height, hint;
    std::int32_t workSize;  // without alignment slack; never 0 once built
    std::int32_t reserved;  // the check word of the built header (transform/image/seal.h)
    std::uint8_t* rowComplex;
    std::uint8_t* colComplex;
    std::uint8_t* rowReal;
    std::uint8_t* colReal;
};
static_assert(sizeof(DftSpec2D) == 56);

namespace zot::xform {

struct DftFamily {
    using Spec = DftSpec2D;
    static constexpr std::uint32_t kComplexId = 27, kRealId = 28;
    static constexpr bool kPow2 = false;
    static s64 width(const Spec& s) { return s.width; }
    static s64 height(const Spec& s) { return s.height; }
    // A header whose id matched: its check word and one-dimensional specifications are those
    // of a completed initialisation.
    static bool valid(const Spec& s);
    static const void* rowC(const Spec& s) { return s.rowComplex; }
    static const void* colC(const Spec& s) { return s.colComplex ? s.colComplex : s.rowComplex; }
    static const void* rowR(const Spec& s) { return s.rowReal; }
    static const void* colR(const Spec& s) { return s.colReal ? s.colReal : s.rowReal; }
    static s64 length(const void* sp) { return dft::spec_of(static_cast<const u8*>(sp))->length; }
    static s64 work1(const void* sp) { return dft::spec_of(static_cast<const u8*>(sp))->workBytes; }
    // Columns of a power of two above 16 values go through the nested FFT specification.
    static const fft::FftSpec1D* fftOf(const void* sp) {
        const dft::DftSpec1D* s = dft::spec_of(static_cast<const u8*>(sp));
        return s->isPowerOfTwo ? static_cast<const fft::FftSpec1D*>(s->fftSpec) : nullptr;
    }
    // Other complex columns longer than 16 values: the DFT's batched columns, except those of
    // the chirp convolution; their work area may be split anywhere between the buffer and the
    // stack (the FFT's in halves only).
    static bool anySplit(const void* sp) { return !fftOf(sp); }
    static bool batched(const void* sp) {
        return fft::batchCovers(fftOf(sp)) || dft::columnsCover(static_cast<const u8*>(sp));
    }
    static s64 batchWork(const void* sp, fft::ColumnLayout l, int lanes) {
        if (const fft::FftSpec1D* f = fftOf(sp)) return fft::batchWorkBytes(f, l, lanes);
        return dft::columnsWorkBytes(static_cast<const u8*>(sp), lanes);
    }
    template <bool Inv>
    static void columns(const void* sp, fft::ColumnLayout l, int lanes, const void* src, s64 sStep,
                        void* dst, s64 dStep, u8* w, u8* w2, s64 first) {
        auto* f = reinterpret_cast<float*>(w);
        auto* f2 = reinterpret_cast<float*>(w2);
        if (const fft::FftSpec1D* s = fftOf(sp)) {
            fft::fftColumns<Inv>(s, l, lanes, src, sStep, dst, dStep, f, f2);
            return;
        }
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: the two row chunks of more than eight columns one after the
        // other, each on eight native lanes, the work area taken in turn)
        const int chunk = fft::batchChunkLanes(l);
        if (lanes > 8 && lanes > chunk) {
            const s64 off = (chunk / l.K) * 8 * l.P;
            dft::columns<Inv>(static_cast<const u8*>(sp), l.P, l.K, chunk, src, sStep, dst, dStep, f, f2, first);
            dft::columns<Inv>(static_cast<const u8*>(sp), l.P, l.K, lanes - chunk, static_cast<const u8*>(src) + off,
                              sStep, static_cast<u8*>(dst) + off, dStep, f, f2, first);
            return;
        }
        dft::columns<Inv>(static_cast<const u8*>(sp), l.P, l.K, lanes, src, sStep, dst, dStep, f, f2,
                          first);
#else
        // (the AVX-512 build: a group of up to eight columns that can meet a NaN keeps the NaNs a
        // group of sixteen keeps, see columnGroup)
        dft::columnGroup<Inv>(static_cast<const u8*>(sp), l.P, l.K, lanes, src, sStep, dst, dStep, f, f2, first);
#endif
    }
    // Rows: short powers of two by the FFT's batched rows; complex rows of the DFT's batched
    // columns and even real rows of half such a length by the same kernel over the rows, 16 at a
    // time when sixteen lanes' work area fits the stack (or the stack and `room` bytes of the
    // buffer), else 8.
    // The fewest complex rows or columns a batched kernel takes: fewer go through the
    // one-dimensional calls, which are faster with so few lanes in use (the AVX-512 build: when
    // their parts are all below 2^32, see bodyRows and columnGroups). Real rows stay batched
    // whatever their count: a NaN's sign may come out otherwise there.
    // (the portable build: complex ones too, since where two NaNs meet the one-dimensional
    // executors, which group a row's values in their own way, may keep the other one; but a few
    // DFT rows whose parts are all below 2^32, where no NaN can come up, go through them, see
    // fewRows in rows_columns.h)
    static s64 batchFrom(const void* sp) {
#ifdef ZOT_EMULATED_AVX512
        return 1;
#else
        return dft::spec_of(static_cast<const u8*>(sp))->id == dft::kIdComplex ? 4 : 1;
#endif
    }
    // The scale a transform of one value by the spec applies, or null for a copy.
    template <bool Inv>
    static const float* unitScale(const void* sp) {
        const dft::DftSpec1D* s = dft::spec_of(static_cast<const u8*>(sp));
        return (Inv ? s->invNormalize : s->fwdNormalize) ? &s->scale : nullptr;
    }
    static bool rowBatched(const void* sp) {
        return fft::rowBatchCovers(fftOf(sp)) || dft::rowsCover(static_cast<const u8*>(sp));
    }
    static int rowLanes(const void* sp, s64 room) {
        if (fft::rowBatchCovers(fftOf(sp))) return fft::kRowBatch;
        return fftOf(sp) ? 0 : dft::rowLanes(static_cast<const u8*>(sp), room);
    }
#ifdef ZOT_EMULATED_AVX512
    // The room of a heap block that lets rows rowLanes refuses with any buffer go batched (0:
    // none, or no block needed).
    static s64 rowRoom(const void* sp) {
        const auto* b = static_cast<const u8*>(sp);
        if (fftOf(sp) || dft::rowLanes(b, 0)) return 0;
        const dft::DftSpec1D* s = dft::spec_of(b);
        // (eight lanes' area of the working length, split between the block and the stack)
        const s64 room = 64 * s64(s->id == dft::kIdReal ? s->length / 2 : s->length) + 128 - dft::kRowsArea;
        return dft::rowLanes(b, room) ? room : 0;
    }
#else
    // (the AVX-512 build) The lanes rows take with a buffer as large as any image's (0: not
    // batched), and the room of a buffer that gives them that many (0: the stack alone holds
    // their area).
    static int bodyLanes(const void* sp) { return rowLanes(sp, dft::kRowsSplit); }
    static s64 rowRoom(const void* sp) {
        const auto* b = static_cast<const u8*>(sp);
        const int lanes = bodyLanes(sp);
        if (fftOf(sp) || !lanes || dft::rowLanes(b, 0) == lanes) return 0;
        const dft::DftSpec1D* s = dft::spec_of(b);
        return (lanes == 8 ? 64 : 128) * s64(s->id == dft::kIdReal ? s->length / 2 : s->length) + 128 - dft::kRowsArea;
    }
    // rowBatch for rows whose parts the caller found all below 2^32, which rowGroup keeps on the
    // lanes given.
    template <bool Inv>
    static void rowBatchBelow32(const void* sp, int lanes, const void* src, s64 sStep, void* dst, s64 dStep, u8* buffer,
                                s64 room) {
        if (const fft::FftSpec1D* f = fftOf(sp)) fft::fftRows<Inv>(f, lanes, src, sStep, dst, dStep);
        else dft::rows<Inv>(static_cast<const u8*>(sp), lanes, src, sStep, dst, dStep, buffer, room);
    }
#endif
    template <bool Inv>
    static void rowBatch(const void* sp, int lanes, const void* src, s64 sStep, void* dst, s64 dStep,
                         u8* buffer = nullptr, s64 room = 0) {
        if (const fft::FftSpec1D* f = fftOf(sp)) fft::fftRows<Inv>(f, lanes, src, sStep, dst, dStep);
#ifdef ZOT_EMULATED_AVX512
        else dft::rows<Inv>(static_cast<const u8*>(sp), lanes, src, sStep, dst, dStep, buffer, room);
#else
        // (the AVX-512 build: a group of up to eight rows that can meet a NaN keeps the NaNs a
        // group of sixteen keeps, see rowGroup)
        else dft::rowGroup<Inv>(static_cast<const u8*>(sp), lanes, src, sStep, dst, dStep, buffer, room);
#endif
    }
    // Short complex columns eight at a time, in place from byte 0 of base's rows (see
    // short_columns); the columns done (none for other specifications).
    template <bool Inv>
    static s64 shortColumns(const void* sp, s64 count, void* base, s64 step) {
        const auto* b = static_cast<const u8*>(sp);
        const dft::DftSpec1D* s = dft::spec_of(b);
        if (s->id != dft::kIdComplex || s->length > 16) return 0;
        return short_columns<Inv>(b, count, base, step);
    }
    static StatusCode cFwd(const Complex32fc* a, Complex32fc* b, const void* sp, u8* w) {
        return dft::fwd_c(a, b, static_cast<const u8*>(sp), w);
    }
    static StatusCode cInv(const Complex32fc* a, Complex32fc* b, const void* sp, u8* w) {
        return dft::inv_c(a, b, static_cast<const u8*>(sp), w);
    }
    static StatusCode rFwd(const float* a, float* b, const void* sp, u8* w) {
        return dft::fwd_r(a, b, static_cast<const u8*>(sp), w);
    }
    static StatusCode rInv(const float* a, float* b, const void* sp, u8* w) {
        return dft::inv_r(a, b, static_cast<const u8*>(sp), w);
    }
};

// The size query and the initialiser once the arguments passed the checks below; the lengths and
// flag go on to the one-dimensional queries, whose statuses they return.
StatusCode dftGetSize2DChecked(ImageSize size, int flag, int hint, int* pSpecSize, int* pInitSize,
                               int* pWorkSize, bool real);
StatusCode dftInit2DChecked(ImageSize size, int flag, int hint, u8* pSpecMem, u8* pInitBuf, bool real);

template <class Chk>
StatusCode dftGetSize2D(ImageSize size, int flag, int hint, int* pSpecSize, int* pInitSize, int* pWorkSize,
                        bool real) {
    engine::CheckArgsMany a;
    a.pointers = {pSpecSize, pInitSize, pWorkSize};
    a.sizes = {size.width, size.height};
    if (StatusCode st = Chk::run(a)) return st;
    return dftGetSize2DChecked(size, flag, hint, pSpecSize, pInitSize, pWorkSize, real);
}
template <class Chk>
StatusCode dftInit2D(ImageSize size, int flag, int hint, u8* pSpecMem, u8* pInitBuf, bool real) {
    engine::CheckArgsMany a;
    a.spec = {pSpecMem};
    a.sizes = {size.width, size.height};
    if (StatusCode st = Chk::run(a)) return st;
    return dftInit2DChecked(size, flag, hint, pSpecMem, pInitBuf, real);
}

}  // namespace zot::xform
