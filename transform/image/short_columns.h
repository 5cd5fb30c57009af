// The short complex columns of the 2-D DFT.
#pragma once

#include <cstdint>

#include "zotip/types.h"

namespace zot::xform {

// Complex columns of a complex specification of 2 to 16 values in groups of eight, as
// dft::small_columns8 takes them (the same arguments, bits, flags and columns done), those of 5,
// 9, 10 and 12 values by a kernel whose column values stay in registers (short_columns.cpp).
template <bool Inv>
std::int64_t short_columns(const std::uint8_t* block, std::int64_t count, void* base, std::int64_t step);

}  // namespace zot::xform
