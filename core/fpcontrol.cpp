// The SSE control register (MXCSR) and the x87 control and status words, read and set with the
// processor's own instructions. Every routine touches exactly the bits it names, in the order given:
// a routine that reads and writes reads first and returns what it read.
#include "core/fpcontrol.h"

#include <cstring>

namespace {

inline std::uint32_t stmxcsr() {
    std::uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}

inline void ldmxcsr(std::uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

inline std::uint32_t fnstcw() {
    std::uint16_t v;
    __asm__ volatile("fnstcw %0" : "=m"(v) : : "memory");
    return v;
}

inline void fldcw(std::uint32_t v) {
    std::uint16_t w = static_cast<std::uint16_t>(v);
    __asm__ volatile("fldcw %0" : : "m"(w) : "memory");
}

inline std::uint32_t fnstsw() {
    std::uint16_t v;
    __asm__ volatile("fnstsw %0" : "=m"(v) : : "memory");
    return v;
}

inline void fnclex() { __asm__ volatile("fnclex" : : : "memory"); }
inline void fwait() { __asm__ volatile("fwait" : : : "memory"); }

// Bits MXCSR accepts on this processor: the low 16, without DAZ where the processor lacks it.
// Loading any other bit faults, so the routines that load a caller's whole value keep only these.
std::uint32_t mxcsr_valid_bits() {
    static const std::uint32_t valid = zot_tst_daz_ssx() ? 0xFFFFu : (0xFFFFu & ~kMxcsrDaz);
    return valid;
}

// Portable control and status words <-> x87 words. The six exception bits map the same way in the
// control word (masks) and the status word (flags).
struct BitPair {
    std::uint32_t portable, x87;
};
constexpr BitPair kExceptionBits[] = {
    {0x1, 0x20},      // inexact
    {0x2, 0x10},      // underflow
    {0x4, 0x8},       // overflow
    {0x8, 0x4},       // zero divide
    {0x10, 0x1},      // invalid
    {0x80000, 0x2},   // denormal
};

std::uint32_t exceptions_to_portable(std::uint32_t x87) {
    std::uint32_t p = 0;
    for (const BitPair& b : kExceptionBits)
        if (x87 & b.x87) p |= b.portable;
    return p;
}

std::uint32_t control_to_portable(std::uint32_t cw) {
    std::uint32_t p = exceptions_to_portable(cw);
    p |= (cw & 0xC00) >> 2;  // rounding
    switch (cw & 0x300) {    // precision; the reserved 0x100 reads as 64-bit
        case 0x000: p |= 0x20000; break;
        case 0x200: p |= 0x10000; break;
        default: break;
    }
    if (cw & 0x1000) p |= 0x40000;  // infinity control
    return p;
}

std::uint32_t portable_to_control(std::uint32_t p) {
    std::uint32_t cw = 0;
    for (const BitPair& b : kExceptionBits)
        if (p & b.portable) cw |= b.x87;
    cw |= (p & 0x300) << 2;
    switch (p & 0x30000) {
        case 0x00000: cw |= 0x300; break;  // 64-bit
        case 0x10000: cw |= 0x200; break;  // 53-bit
        default: break;                    // 0x20000 and 0x30000: 24-bit
    }
    if (p & 0x40000) cw |= 0x1000;
    return cw;
}

std::uint64_t bits_of(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

}  // namespace

// ---- MXCSR ------------------------------------------------------------------------------------

extern "C" ZOT_HIDDEN std::uint32_t ps_get_ssx(void) { return stmxcsr(); }

extern "C" ZOT_HIDDEN std::uint32_t ps_set_ssx(std::uint32_t value, std::uint32_t mask) {
    std::uint32_t prev = stmxcsr();
    ldmxcsr(((prev & ~mask) | (value & mask)) & mxcsr_valid_bits());
    return prev;
}

extern "C" ZOT_HIDDEN std::uint32_t zot_set_rc_ssx(std::uint32_t rounding) {
    std::uint32_t prev = stmxcsr();
    if ((prev & kMxcsrRounding) != rounding)
        ldmxcsr(((prev & ~kMxcsrRounding) | rounding) & mxcsr_valid_bits());
    return prev;
}

extern "C" ZOT_HIDDEN void zot_set_cw_ssx(std::uint32_t value) { ldmxcsr(value & mxcsr_valid_bits()); }

extern "C" ZOT_HIDDEN std::uint32_t zot_clear_ssx(void) {
    std::uint32_t prev = stmxcsr();
    ldmxcsr(kMxcsrDefault);
    return prev;
}

extern "C" ZOT_HIDDEN int zot_tst_daz_ssx(void) {
    alignas(16) unsigned char area[512];
    std::memset(area, 0, sizeof area);
    __asm__ volatile("fxsave %0" : "=m"(area) : : "memory");
    std::uint32_t mxcsr_mask;
    std::memcpy(&mxcsr_mask, area + 28, sizeof mxcsr_mask);
    if (mxcsr_mask == 0) return 0;  // the processor's default mask, which lacks DAZ
    return (mxcsr_mask & kMxcsrDaz) ? 1 : 0;
}

// ---- x87 ----------------------------------------------------------------------------------------

extern "C" ZOT_HIDDEN std::uint32_t ps_get_cw_fpu(void) { return fnstcw(); }

extern "C" ZOT_HIDDEN std::uint32_t ps_set_cw_fpu(std::uint32_t value, std::uint32_t mask) {
    std::uint32_t prev = fnstcw();
    fldcw((prev & ~mask) | (value & mask));
    return prev;
}

extern "C" ZOT_HIDDEN std::uint32_t zot_set_rcpc_fpu(std::uint32_t value, std::uint32_t mask) {
    fwait();
    std::uint32_t prev = fnstcw();
    if ((prev & mask) != value) fldcw((prev & ~mask) | value);
    return prev;
}

extern "C" ZOT_HIDDEN void zot_set_cw_fpu(std::uint32_t value) { fldcw(value); }

extern "C" ZOT_HIDDEN std::uint32_t ps_get_sw_fpu(void) { return fnstsw(); }

extern "C" ZOT_HIDDEN std::uint32_t ps_clear_fpu(void) {
    std::uint32_t sw = fnstsw();
    fnclex();
    return sw;
}

extern "C" ZOT_HIDDEN std::uint32_t zot_control87(std::uint32_t value, std::uint32_t mask) {
    fwait();
    std::uint32_t cur = control_to_portable(fnstcw());
    std::uint32_t result = (value & mask) | (cur & ~mask);
    fldcw(portable_to_control(result));
    return result;
}

extern "C" ZOT_HIDDEN std::uint32_t zot_status87(void) {
    fwait();
    return exceptions_to_portable(fnstsw());
}

extern "C" ZOT_HIDDEN std::uint32_t zot_clear87(void) {
    std::uint32_t sw = fnstsw();
    fnclex();
    return exceptions_to_portable(sw);
}

// ---- classification -------------------------------------------------------------------------

extern "C" ZOT_HIDDEN int zot_isnan(double v) {
    std::uint64_t u = bits_of(v);
    return ((u >> 52) & 0x7FF) == 0x7FF && (u & 0xFFFFFFFFFFFFFull) != 0;
}

extern "C" ZOT_HIDDEN int zot_finite(double v) { return ((bits_of(v) >> 52) & 0x7FF) != 0x7FF; }
