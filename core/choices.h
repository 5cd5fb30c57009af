// Named values of the yes-or-no template arguments that the generated entries pass, so that an
// entry line says what it chooses (core/families.py names them in its columns and calls).
#pragma once

namespace zot::choice {

// The bordered box filter: a 1x1 mask is the copy of the layout, or filtered like any other.
inline constexpr bool Filtered = false, UnitCopy = true;
// Rank filters, dilation and erosion: the maximum or the minimum of the window.
inline constexpr bool Max = true, Min = false;
// Per-pixel extrema of two images: the lesser or the greater element is taken.
inline constexpr bool LessWins = true, GreaterWins = false;
// The Roberts cross: the upper-right (Up) or the upper-left (Down) neighbour.
inline constexpr bool Up = true, Down = false;
// Polyphase decimation along the rows (the width) or the columns (the height).
inline constexpr bool Rows = true, Columns = false;
// Windows: separable (rows times columns) or radial.
inline constexpr bool Separable = true, Radial = false;
// Transforms: the forward or the inverse direction.
inline constexpr bool Inverse = true, Forward = false;
// Transform size queries and initialisers: real or complex data.
inline constexpr bool Real = true, Complex = false;
// The zigzag scan: into scan order, or back.
inline constexpr bool ScanForward = true, ScanInverse = false;
// Products of packed spectra: by the conjugate of the second source, or plain.
inline constexpr bool Conjugate = true, Plain = false;
// The 4:2:2 resize specification: linear or nearest.
inline constexpr bool Linear = true, Nearest = false;

}  // namespace zot::choice
