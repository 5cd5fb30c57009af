// The two-dimensional FFT of images of 2^orderX columns by 2^orderY rows: its specification
// (complex kind 25: row and, for unequal orders, column complex FFTs; real kind 26: row and, for
// unequal orders, column real FFTs and the column complex FFT), size queries, initialisers and
// the entries on the transform frame.
#pragma once

#include <cstdint>

#include "transform/fft/fft.h"
#include "transform/image/rows_columns.h"

// The specification header at the first 64-byte boundary of the caller's block; the
// one-dimensional specifications follow from 128 bytes on, each at a 64-byte boundary. The
// initialiser finds every refusal before it writes, and stamps the check word and the id last.
struct FftSpec2D {
    std::uint32_t id;
    std::int32_t orderX, orderY, hint;
    std::int32_t workSize;  // without alignment slack; never 0 once built
    std::int32_t reserved;  // the check word of the built header (transform/image/seal.h)
    zot::fft::FftSpec1D* rowComplex;
    zot::fft::FftSpec1D* colComplex;
    zot::fft::FftSpec1D* rowReal;
    zot::fft::FftSpec1D* colReal;
};

namespace zot::xform {

struct FftFamily {
    using Spec = FftSpec2D;
    using Spec1 = fft::FftSpec1D;
    static constexpr std::uint32_t kComplexId = 25, kRealId = 26;
    static constexpr bool kPow2 = true;
    static s64 width(const Spec& s) { return s64(1) << s.orderX; }
    static s64 height(const Spec& s) { return s64(1) << s.orderY; }
    // A header whose id matched: its check word and one-dimensional specifications are those
    // of a completed initialisation.
    static bool valid(const Spec& s);
    static const void* rowC(const Spec& s) { return s.rowComplex; }
    static const void* colC(const Spec& s) { return s.colComplex ? s.colComplex : s.rowComplex; }
    static const void* rowR(const Spec& s) { return s.rowReal; }
    static const void* colR(const Spec& s) { return s.colReal ? s.colReal : s.rowReal; }
    static s64 work1(const void* sp) { return static_cast<const Spec1*>(sp)->workBytes; }
    static bool batched(const void* sp) { return fft::batchCovers(static_cast<const Spec1*>(sp)); }
    static bool anySplit(const void*) { return false; }   // the area split in halves only
    static s64 batchWork(const void* sp, fft::ColumnLayout l, int lanes) {
        return fft::batchWorkBytes(static_cast<const Spec1*>(sp), l, lanes);
    }
    template <bool Inv>
    static void columns(const void* sp, fft::ColumnLayout l, int lanes, const void* src, s64 sStep,
                        void* dst, s64 dStep, u8* w, u8* w2, s64 /*first: the half*/) {
        fft::fftColumns<Inv>(static_cast<const Spec1*>(sp), l, lanes, src, sStep, dst, dStep,
                             reinterpret_cast<float*>(w), reinterpret_cast<float*>(w2));
    }
    static constexpr s64 batchFrom(const void*) { return 1; }   // the batched kernels take any count
    template <bool Inv>
    static const float* unitScale(const void*) { return nullptr; }   // (sides of one: shortcuts)
    static bool rowBatched(const void* sp) { return fft::rowBatchCovers(static_cast<const Spec1*>(sp)); }
    static int rowLanes(const void* sp, s64 /*room*/) { return rowBatched(sp) ? fft::kRowBatch : 0; }
#ifdef ZOT_EMULATED_AVX512
    static s64 rowRoom(const void*) { return 0; }
#endif
    template <bool Inv>
    static void rowBatch(const void* sp, int lanes, const void* src, s64 sStep, void* dst, s64 dStep,
                         u8* /*buffer*/ = nullptr, s64 /*room*/ = 0) {
        fft::fftRows<Inv>(static_cast<const Spec1*>(sp), lanes, src, sStep, dst, dStep);
    }
    static StatusCode cFwd(const Complex32fc* a, Complex32fc* b, const void* sp, u8* w) {
        return fft::fft_fwd_c_to_c(a, b, static_cast<const Spec1*>(sp), w);
    }
    static StatusCode cInv(const Complex32fc* a, Complex32fc* b, const void* sp, u8* w) {
        return fft::fft_inv_c_to_c(a, b, static_cast<const Spec1*>(sp), w);
    }
    static StatusCode rFwd(const float* a, float* b, const void* sp, u8* w) {
        return fft::fft_fwd_r_to_pack(a, b, static_cast<const Spec1*>(sp), w);
    }
    static StatusCode rInv(const float* a, float* b, const void* sp, u8* w) {
        return fft::fft_inv_pack_to_r(a, b, static_cast<const Spec1*>(sp), w);
    }
};

// The size query and the initialiser once the arguments passed the checks below; the orders and
// flag go on to the one-dimensional queries, whose statuses they return.
StatusCode fftGetSize2DChecked(int orderX, int orderY, int flag, int hint, int* pSpecSize, int* pInitSize,
                               int* pWorkSize, bool real);
StatusCode fftInit2DChecked(int orderX, int orderY, int flag, int hint, u8* pSpecMem, u8* pInitBuf, bool real);

template <class Chk>
StatusCode fftGetSize2D(int orderX, int orderY, int flag, int hint, int* pSpecSize, int* pInitSize,
                        int* pWorkSize, bool real) {
    engine::CheckArgsMany a;
    a.pointers = {pSpecSize, pInitSize, pWorkSize};
    if (StatusCode st = Chk::run(a)) return st;
    return fftGetSize2DChecked(orderX, orderY, flag, hint, pSpecSize, pInitSize, pWorkSize, real);
}
// The initialiser: orders outside 0 .. 30 before the specification's memory.
template <class Chk>
StatusCode fftInit2D(int orderX, int orderY, int flag, int hint, u8* pSpecMem, u8* pInitBuf, bool real) {
    engine::CheckArgsMany a;
    a.order = static_cast<unsigned>(orderX) <= 30 && static_cast<unsigned>(orderY) <= 30;
    a.spec = {pSpecMem};
    if (StatusCode st = Chk::run(a)) return st;
    return fftInit2DChecked(orderX, orderY, flag, hint, pSpecMem, pInitBuf, real);
}

}  // namespace zot::xform
