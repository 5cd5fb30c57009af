// The prime-factor plan: factorisation of a length into small factors, their canonical order,
// the stage records, the group table and the tables the plan keeps in the specification.
//
// Factorisation of n: 4s while n is a multiple of 4; a remaining factor 2 goes first; then odd
// trial divisors d = 3, 5, .. up to 49 while d*d <= rest (a 3 merges with a lone leading 2 into
// 6); the rest is the last factor and must not exceed 50 (150 when n is a multiple of 4). No
// divisor found, or a divisor above 50 needed: the length does not factor.
// Canonical order: a leading 2 or 4 followed by a 4 merges into 8 or 16 (not after a 6); then a
// leading 2, 4, 6, 8 or 16 changes places with the last factor.
// Stage i combines f_i rows of m_i = n / (f_0 .. f_i) values; l_i = f_0 .. f_(i-1). The last
// factor q is the length of the innermost transforms and has no stage of its own.
#pragma once

#include <cstdint>

#include "transform/dft/dft.h"

namespace zot::dft {

// Puts the factor list of a header (stages[k].factor, lastStage) in canonical order and fills
// the records; sets workBytes (room for two whole buffers when realOddPF is set); returns the
// spec bytes the tables need (each a multiple of 64).
std::int64_t plan_records(DftSpec1D* s, int n_plan);

// Builds the tables behind `*cursor` (advanced past them) from a base table of `baseLen`.
void plan_tables(DftSpec1D* s, int n_plan, const C32* base, int baseLen, std::uint8_t** cursor);

// Writes the factor list of `n` into the header's records; false when n does not factor.
bool plan_factors(DftSpec1D* s, int n, bool realOdd);

}  // namespace zot::dft
