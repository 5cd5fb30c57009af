// Named values of the yes-or-no template arguments that the generated entries pass, so that an
// entry line says what it chooses (core/families.py names them in its columns).
#pragma once

namespace zot::choice {

// The bordered box filter: the border word is tested before the pointers, or after the mask.
inline constexpr bool BorderFirst = false, BorderLast = true;
// The bordered box filter: a 1x1 mask is the copy of the layout, or filtered like any other.
inline constexpr bool Filtered = false, UnitCopy = true;

}  // namespace zot::choice
