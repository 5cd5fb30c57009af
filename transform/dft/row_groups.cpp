// A group of batched rows or columns on the kernel's sixteen lanes when it can meet a NaN (see
// columns.h).
// (the compiler's headers build the 512-bit unsigned maxima on an undefined vector)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <cstring>
#include <memory>
#include <new>

#include "transform/dft/columns.h"
#include "transform/fft/bitrev.h"
#include "transform/parts_below.h"

namespace zot::dft {

#ifndef ZOT_EMULATED_AVX512
// Sends a small group of rows or columns through the sixteen-lane form of the kernel when its
// parts are not all below 2^32, and otherwise passes the call on unchanged. Groups of more than 8
// lanes skip the test. rowGroup gets there by padding the group to sixteen rows in a temporary
// buffer, while columnGroup keeps its lane count and asks for the wide form through the last
// argument of columns. If a temporary buffer cannot be allocated, both fall back to the ordinary
// call.
template <bool Inv>
void rowGroup(const std::uint8_t* block, int lanes, const void* src, std::int64_t sStep, void* dst,
              std::int64_t dStep, std::uint8_t* buffer, std::int64_t room) {
    const DftSpec1D* s = spec_of(block);
    // Bytes in one row: one float per value for a real transform, two for a complex one. The test
    // below takes the row length in floats, hence rb / 4.
    const std::int64_t rb = 4 * (s->id == kIdReal ? s->length : 2 * std::int64_t(s->length));
    if (lanes > 8 || xform::rowsBelow32(src, sStep, lanes, rb / 4) || rowLanes(block, room) != 16)
        return rows<Inv>(block, lanes, src, sStep, dst, dStep, buffer, room);
    std::unique_ptr<std::uint8_t[]> heap(new (std::nothrow) std::uint8_t[16 * rb]);
    if (!heap) return rows<Inv>(block, lanes, src, sStep, dst, dStep, buffer, room);
    std::uint8_t* g = heap.get();
    for (int l = 0; l < lanes; ++l) std::memcpy(g + rb * l, static_cast<const std::uint8_t*>(src) + sStep * l, std::size_t(rb));
    // The padding rows are zero so that they bring in no NaN of their own; their results stay in g
    // and are never copied to dst.
    std::memset(g + rb * lanes, 0, std::size_t(rb * (16 - lanes)));
    rows<Inv>(block, 16, g, rb, g, rb, buffer, room);
    for (int l = 0; l < lanes; ++l) std::memcpy(static_cast<std::uint8_t*>(dst) + dStep * l, g + rb * l, std::size_t(rb));
}
template <bool Inv>
void columnGroup(const std::uint8_t* block, int P, int K, int lanes, const void* src, std::int64_t sStep, void* dst,
                 std::int64_t dStep, float* work, float* work2, std::int64_t first) {
    if (lanes <= 8) {
        const DftSpec1D* s = spec_of(block);
        if (!xform::groupBelow32(src, sStep, s->length, P, K, lanes)) {
            if (!s->primeFact) return columns<Inv>(block, P, K, lanes, src, sStep, dst, dStep, nullptr, nullptr, kSixteenLanes);
            // Sixteen lanes need workspace for sixteen, so the caller's work is not used here; the
            // extra 64 bytes leave room for align64 to move the start up.
            std::unique_ptr<std::uint8_t[]> heap(new (std::nothrow) std::uint8_t[std::size_t(columnsWorkBytes(block, 16) + 64)]);
            if (heap)
                return columns<Inv>(block, P, K, lanes, src, sStep, dst, dStep, reinterpret_cast<float*>(fft::align64(heap.get())),
                                    nullptr, kSixteenLanes);
        }
    }
    columns<Inv>(block, P, K, lanes, src, sStep, dst, dStep, work, work2, first);
}
template void columnGroup<false>(const std::uint8_t*, int, int, int, const void*, std::int64_t, void*, std::int64_t,
                                 float*, float*, std::int64_t);
template void columnGroup<true>(const std::uint8_t*, int, int, int, const void*, std::int64_t, void*, std::int64_t,
                                float*, float*, std::int64_t);
template void rowGroup<false>(const std::uint8_t*, int, const void*, std::int64_t, void*, std::int64_t, std::uint8_t*,
                              std::int64_t);
template void rowGroup<true>(const std::uint8_t*, int, const void*, std::int64_t, void*, std::int64_t, std::uint8_t*,
                             std::int64_t);
#endif

}  // namespace zot::dft
