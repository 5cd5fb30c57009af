// Work-buffer sizes of the derivative filters: one query per operator, each serving its 8u to
// 16s, 16s and 32f forms. Sizes are formed in 64-bit arithmetic; one that does not fit in 31 bits
// is refused and nothing written.
#include "core/impl.h"
#include "filter/deriv/roberts.h"
#include "filter/driver/rows.h"
#include "image/engine/entry_frames.h"

namespace zot::deriv {
namespace {

enum class Q { Sobel, SobelOther, ThreeOnly, Roberts };

bool pair_ok(int st, int dt) {
    return (st == DataType8u && dt == DataType16s) || (st == DataType16s && dt == DataType16s) ||
           (st == DataType32f && dt == DataType32f);
}

// The forms a query lacks are refused first (the other Sobel operators have no 16s form, the
// 3x3-only operators no 5x5 mask); then the checks in their order (Chk, as the family table states
// them).
template <Q q, class Chk>
StatusCode query(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt, int ch, int* p) {
    if (q == Q::SobelOther && st == DataType16s) return StatusBadDataType;
    if (q == Q::ThreeOnly && mask != Mask3x3) return StatusBadMaskSize;
    engine::CheckArgsF a(roi);
    a.pointers = {p};
    a.mask_ok = mask == Mask3x3 || (q != Q::Roberts && mask == Mask5x5);
    a.type_ok = pair_ok(st, dt);
    a.channels_ok = ch == 1;
    if (StatusCode e = Chk::run(a)) return e;
    s64 size;
    if (q == Q::Roberts)
        size = st == DataType8u ? 64 : roberts_bytes(roi.width, st == DataType16s ? 2 : 4);
    else
        size = st == DataType8u ? 32 : filt::ring_bytes(roi.width, mask == Mask5x5 ? 2 : 1);
    if (!fits31(size)) return StatusSizeOverflow;
    *p = int(size);
    return StatusOk;
}

}  // namespace
}  // namespace zot::deriv

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_deriv_sizes.inc"
