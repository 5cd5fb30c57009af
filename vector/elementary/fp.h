// Bit-level helpers shared by the scalar elementary kernels.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zot::elem {

constexpr std::uint64_t u64_of(double d) { return __builtin_bit_cast(std::uint64_t, d); }
constexpr double f64_of(std::uint64_t u) { return __builtin_bit_cast(double, u); }
constexpr std::uint32_t u32_of(float f) { return __builtin_bit_cast(std::uint32_t, f); }
constexpr float f32_of(std::uint32_t u) { return __builtin_bit_cast(float, u); }
// Upper 16 bits of the pattern with the sign cleared.
constexpr std::uint32_t e16_of(double d) { return static_cast<std::uint32_t>(u64_of(d) >> 48) & 0x7FFF; }

// One fused multiply-add: a*b + c with a single rounding.
inline double fmadd(double a, double b, double c) { return std::fma(a, b, c); }

// Hides a value from the compiler so that an operation on it happens at run time, in the current
// rounding mode and with its flags (0*inf, max*max and the like are otherwise folded).
inline double opaque(double v) { __asm__ volatile("" : "+x"(v)); return v; }
inline float opaque(float v) { __asm__ volatile("" : "+x"(v)); return v; }

}  // namespace zot::elem
