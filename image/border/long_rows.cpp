// The portable build's long-row frames of the one-channel border builders of 4-byte elements (see
// build_long4 in border_kernels.h): the entries' own layout, in a unit of their own.
#include "image/border/border_kernels.h"

#if ZOT_EMULATED_AVX512
namespace zot::border {

using LongPx = OwnPx<4, 1, false>;

template <Kind KD>
void build_long4(const byte* src, s64 ss, byte* D, s64 ds, const Geo& g) {
    build<LongPx>(src, ss, D, ds, g, typename KindOf<KD, LongPx>::type(g));
}

template void build_long4<Kind::Replicate>(const byte*, s64, byte*, s64, const Geo&);
template void build_long4<Kind::Mirror>(const byte*, s64, byte*, s64, const Geo&);
template void build_long4<Kind::Wrap>(const byte*, s64, byte*, s64, const Geo&);

void build_long4_const(const byte* src, s64 ss, byte* D, s64 ds, const Geo& g, const void* value) {
    build<LongPx>(src, ss, D, ds, g, const_kind<LongPx, 4, 1, false>(value));
}

}  // namespace zot::border
#endif
