// Bit-level helpers shared by the scalar elementary kernels.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zot::elem {

inline std::uint64_t u64_of(double d) { std::uint64_t u; std::memcpy(&u, &d, 8); return u; }
inline double f64_of(std::uint64_t u) { double d; std::memcpy(&d, &u, 8); return d; }
inline std::uint32_t u32_of(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
inline float f32_of(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
// Upper 16 bits of the pattern with the sign cleared.
inline std::uint32_t e16_of(double d) { return static_cast<std::uint32_t>(u64_of(d) >> 48) & 0x7FFF; }

// One fused multiply-add: a*b + c with a single rounding.
inline double fmadd(double a, double b, double c) { return std::fma(a, b, c); }

// Hides a value from the compiler so that an operation on it happens at run time, in the current
// rounding mode and with its flags (0*inf, max*max and the like are otherwise folded).
inline double opaque(double v) { __asm__ volatile("" : "+x"(v)); return v; }
inline float opaque(float v) { __asm__ volatile("" : "+x"(v)); return v; }

}  // namespace zot::elem
