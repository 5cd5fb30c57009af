// The column transforms that write only the first rows of their destination (KeptRows,
// batch.h) or, in the portable build, write the last ones to tiles (RowsElsewhere), and take the
// last rows of their source as zeros (ZeroSourceRows) or as the conjugates of rows above them
// (MirroredSourceRows): the radix-4 kernels of batch.cpp (batch_stages.h) with those rows left
// alone, compiled in a unit of their own so that batch.cpp's kernels keep their code.
#include <immintrin.h>

#include <algorithm>

#include "transform/fft/batch.h"
#include "transform/fft/batch_stages.h"

namespace zot::fft {

namespace {

thread_local ColumnRows tRows;

}  // namespace

const ColumnRows& columnRows() { return tRows; }

KeptRows::KeptRows(std::int64_t rows) : before_(tRows.kept) { tRows.kept = rows; }
KeptRows::~KeptRows() { tRows.kept = before_; }
ZeroSourceRows::ZeroSourceRows(std::int64_t from) : before_(tRows.zeroFrom) { tRows.zeroFrom = from; }
ZeroSourceRows::~ZeroSourceRows() { tRows.zeroFrom = before_; }
MirroredSourceRows::MirroredSourceRows(std::int64_t from) : before_(tRows.mirrorFrom) {
    tRows.mirrorFrom = from;
}
MirroredSourceRows::~MirroredSourceRows() { tRows.mirrorFrom = before_; }
#ifndef ZOT_EMULATED_AVX512
namespace {
thread_local std::int64_t tRealPlaneStep = 0;
}  // namespace
RealParts::RealParts(const void* plane, std::int64_t planeStep, void* to, std::int64_t step, float threshold)
    : plane_(tRows.realPlane), to_(tRows.realTo), planeStep_(tRealPlaneStep), step_(tRows.realStep),
      done_(tRows.realDone), threshold_(tRows.realThr) {
    tRows.realPlane = static_cast<const char*>(plane);
    tRealPlaneStep = planeStep;
    tRows.realTo = static_cast<char*>(to);
    tRows.realStep = step;
    tRows.realThr = threshold;
    tRows.realDone = 0;
}
RealParts::~RealParts() {
    tRows.realPlane = plane_;
    tRows.realTo = to_;
    tRealPlaneStep = planeStep_;
    tRows.realStep = step_;
    tRows.realDone = done_;
    tRows.realThr = threshold_;
}
std::int64_t RealParts::done() const { return tRows.realDone; }
#endif
#ifdef ZOT_EMULATED_AVX512
RowsElsewhere::RowsElsewhere(std::int64_t from, const void* plane, void* tiles, std::int64_t shift,
                             std::int64_t rows)
    : from_(tRows.elsewhereFrom), shift_(tRows.shift), rows_(tRows.tileRows), plane_(tRows.plane),
      tiles_(tRows.elsewhere) {
    tRows.elsewhereFrom = from;
    tRows.plane = static_cast<const char*>(plane);
    tRows.elsewhere = static_cast<char*>(tiles);
    tRows.shift = shift;
    tRows.tileRows = rows;
}
RowsElsewhere::~RowsElsewhere() {
    tRows.elsewhereFrom = from_;
    tRows.plane = plane_;
    tRows.elsewhere = tiles_;
    tRows.shift = shift_;
    tRows.tileRows = rows_;
}
#endif

namespace {

// One group of `lanes` sequences on vectors V, as batch.cpp's run takes those of more than 64
// values (the portable build: a chunk of up to eight on 8-lane vectors).
template <class V, bool Inv, bool Real = false>
void keptGroup(const FftSpec1D* sp, int lanes, const char* src, s64 sStep, char* dst, s64 dStep,
               float* work, float* work2) {
    const RowIoTables t(ColumnLayout{1, 1}, lanes);
    const RowIo<V> io{t};
    const bool doScale = (Inv ? sp->invNormalize : sp->fwdNormalize) == 1;
#ifdef ZOT_EMULATED_AVX512
    // (RowsElsewhere: where the chunk's row 0 would be in its tile)
    if (tRows.elsewhereFrom != kAllRows) {
        const s64 c = (dst - tRows.plane) / 8 + tRows.shift;
        tRows.tileAt = reinterpret_cast<std::uintptr_t>(tRows.elsewhere) +
                       std::uintptr_t(64 * ((c / 8) * tRows.tileRows - tRows.elsewhereFrom) + 8 * (c % 8));
    }
#endif
    if (!work2)
        radixColumns<V, Inv, Work<V>, true, AnySum, AnySum, Real>(sp, sp->order, io, src, sStep, dst, dStep,
                                                                  Work<V>{work}, doScale);
    else
        radixColumns<V, Inv, Work<V, true>, true, AnySum, AnySum, Real>(
            sp, sp->order, io, src, sStep, dst, dStep, Work<V, true>{work, work2, s64(1) << (sp->order - 1)}, doScale);
}

}  // namespace

template <bool Inv>
void keptColumns(const FftSpec1D* sp, int lanes, const char* src, s64 sStep, char* dst, s64 dStep,
                 float* work, float* work2) {
#ifdef ZOT_EMULATED_AVX512
    keptGroup<__m256, Inv>(sp, std::min(8, lanes), src, sStep, dst, dStep, work, work2);
    if (lanes > 8) keptGroup<__m256, Inv>(sp, lanes - 8, src + 64, sStep, dst + 64, dStep, work, work2);
#else
    // (RealParts: the group's columns to the image where they follow the columns written there)
    if constexpr (Inv)
        if (tRows.realTo && dStep == tRealPlaneStep) {
            const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(tRows.realPlane);
            if (at % 8 == 0 && s64(at / 8) == tRows.realDone) {
                tRows.realAt = tRows.realTo + 4 * s64(at / 8);
                tRows.realLanes = lanes;
                tRows.realDone += lanes;
                if (lanes <= 8) keptGroup<__m256, Inv, true>(sp, lanes, src, sStep, dst, dStep, work, work2);
                else keptGroup<__m512, Inv, true>(sp, lanes, src, sStep, dst, dStep, work, work2);
                tRows.realAt = nullptr;
                return;
            }
        }
    if (lanes <= 8) keptGroup<__m256, Inv>(sp, lanes, src, sStep, dst, dStep, work, work2);
    else keptGroup<__m512, Inv>(sp, lanes, src, sStep, dst, dStep, work, work2);
#endif
}

template void keptColumns<false>(const FftSpec1D*, int, const char*, s64, char*, s64, float*, float*);
template void keptColumns<true>(const FftSpec1D*, int, const char*, s64, char*, s64, float*, float*);

}  // namespace zot::fft
