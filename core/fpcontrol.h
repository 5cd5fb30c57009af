// Reading and setting the floating-point control state: the SSE control and status register
// (MXCSR) and the x87 control and status words. Kernels change MXCSR only through these routines.
#pragma once

#include <cstdint>

#include "simd/visibility.h"

// MXCSR bits.
enum : std::uint32_t {
    kMxcsrFlags = 0x3F,          // invalid, denormal, zero divide, overflow, underflow, precision
    kMxcsrInvalid = 0x1,
    kMxcsrDaz = 0x40,
    kMxcsrMasks = 0x1F80,
    kMxcsrRounding = 0x6000,     // 0 nearest, 0x2000 down, 0x4000 up, 0x6000 toward zero
    kMxcsrRoundNearest = 0x0000,
    kMxcsrRoundDown = 0x2000,
    kMxcsrRoundUp = 0x4000,
    kMxcsrRoundZero = 0x6000,
    kMxcsrFtz = 0x8000,
    kMxcsrDefault = 0x1F80,
};

extern "C" ZOT_HIDDEN std::uint32_t ps_get_ssx(void);
// Writes (previous & ~mask) | (value & mask), always; returns the previous MXCSR.
extern "C" ZOT_HIDDEN std::uint32_t ps_set_ssx(std::uint32_t value, std::uint32_t mask);
// Sets the rounding bits (0, 0x2000, 0x4000 or 0x6000) unless they are already in place.
extern "C" ZOT_HIDDEN std::uint32_t zot_set_rc_ssx(std::uint32_t rounding);
extern "C" ZOT_HIDDEN void zot_set_cw_ssx(std::uint32_t value);
extern "C" ZOT_HIDDEN std::uint32_t zot_clear_ssx(void);
extern "C" ZOT_HIDDEN int zot_tst_daz_ssx(void);

extern "C" ZOT_HIDDEN std::uint32_t ps_get_cw_fpu(void);
extern "C" ZOT_HIDDEN std::uint32_t ps_set_cw_fpu(std::uint32_t value, std::uint32_t mask);
extern "C" ZOT_HIDDEN std::uint32_t zot_set_rcpc_fpu(std::uint32_t value, std::uint32_t mask);
extern "C" ZOT_HIDDEN void zot_set_cw_fpu(std::uint32_t value);
extern "C" ZOT_HIDDEN std::uint32_t ps_get_sw_fpu(void);
extern "C" ZOT_HIDDEN std::uint32_t ps_clear_fpu(void);
extern "C" ZOT_HIDDEN std::uint32_t zot_control87(std::uint32_t value, std::uint32_t mask);
extern "C" ZOT_HIDDEN std::uint32_t zot_status87(void);
extern "C" ZOT_HIDDEN std::uint32_t zot_clear87(void);

extern "C" ZOT_HIDDEN int zot_isnan(double v);
extern "C" ZOT_HIDDEN int zot_finite(double v);

namespace zot {

// Sets MXCSR bits for the life of a scope. On exit the caller's control bits come back exactly and
// its exception flags are kept, together with any flag the work inside the scope raised.
class MxcsrScope {
public:
    MxcsrScope(std::uint32_t value, std::uint32_t mask) : saved_(ps_set_ssx(value, mask)) {}
    ~MxcsrScope() {
        std::uint32_t now = ps_get_ssx();
        zot_set_cw_ssx((saved_ & ~kMxcsrFlags) | ((saved_ | now) & kMxcsrFlags));
    }
    MxcsrScope(const MxcsrScope&) = delete;
    MxcsrScope& operator=(const MxcsrScope&) = delete;
    std::uint32_t saved() const { return saved_; }

private:
    std::uint32_t saved_;
};

// Runs the work of a scope in MXCSR's default state (rounding to nearest, every exception masked,
// no DAZ or FTZ, no flag up) and on exit gives the caller its MXCSR back exactly, dropping the
// flags the work raised. Tables built once, on a kernel's first call, are built inside one: what
// they hold does not depend on the state of the call that happened to come first, and that call
// leaves the flags any later one does.
class MxcsrDefaultScope {
public:
    MxcsrDefaultScope() : saved_(ps_set_ssx(kMxcsrDefault, 0xFFFFu)) {}
    ~MxcsrDefaultScope() { zot_set_cw_ssx(saved_); }
    MxcsrDefaultScope(const MxcsrDefaultScope&) = delete;
    MxcsrDefaultScope& operator=(const MxcsrDefaultScope&) = delete;

private:
    std::uint32_t saved_;
};

template <class F>
auto built_in_default_state(F make) -> decltype(make()) {
    const MxcsrDefaultScope fp;
    return make();
}

}  // namespace zot

// A function-local static table that a constant expression builds (loops, arithmetic and the libm
// calls the compiler evaluates, rounding to nearest), declared as
//     ZOT_STATIC_TABLE(const T t, [] { ... });
// GCC must evaluate the builder: the table is a constant of the object file, with no work and no
// flag at run time whatever state the first caller has, and a builder it cannot evaluate stops
// the build. Another compiler builds the table at first use in MXCSR's default state.
#if defined(__GNUC__) && !defined(__clang__)
#define ZOT_STATIC_TABLE(decl, ...) static __constinit decl = (__VA_ARGS__)()
#else
#define ZOT_STATIC_TABLE(decl, ...) static decl = ::zot::built_in_default_state(__VA_ARGS__)
#endif
