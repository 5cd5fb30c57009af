// The 8u one-channel 5x5 box mean over column strips, in a unit of its own.
#include "filter/box/strips8.h"

namespace zot::box {

void strips8_5x5(const u8* src, s64 ss, u8* dst, s64 ds, int W, int H, unsigned border, u8 value,
                 Div16 d, u8* buf) {
    Strips8<5, 5>(src, ss, dst, ds, W, H, border, value, d, 0, buf).run();
}

}  // namespace zot::box
