// The 8u one-channel 3x3 box mean over column strips, in a unit of its own.
#include "filter/box/strips8.h"

namespace zot::box {

void strips8_3x3(const u8* src, s64 ss, u8* dst, s64 ds, int W, int H, unsigned border, u8 value,
                 Div16 d, s32 rm, u8* buf) {
    Strips8<3, 3>(src, ss, dst, ds, W, H, border, value, d, rm, buf).run();
}

}  // namespace zot::box
