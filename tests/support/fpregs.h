// Raw access to MXCSR and the x87 control and status words for the tests, independent of the
// library's own routines, and a fixture that gives every test the caller's state back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace zt {

inline std::uint32_t raw_mxcsr() {
    std::uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}
inline void raw_set_mxcsr(std::uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }
inline std::uint32_t raw_cw() {
    std::uint16_t v;
    __asm__ volatile("fnstcw %0" : "=m"(v) : : "memory");
    return v;
}
inline void raw_set_cw(std::uint32_t v) {
    std::uint16_t w = static_cast<std::uint16_t>(v);
    __asm__ volatile("fldcw %0" : : "m"(w) : "memory");
}
inline std::uint32_t raw_sw() {
    std::uint16_t v;
    __asm__ volatile("fnstsw %0" : "=m"(v) : : "memory");
    return v;
}
inline void raw_clex() { __asm__ volatile("fnclex" : : : "memory"); }

// The caller's MXCSR for one scope: sets v (rounding mode, exception masks, flush bits) and gives
// the previous value back at the end of the scope.
struct CallerMxcsr {
    std::uint32_t saved;
    explicit CallerMxcsr(std::uint32_t v) : saved(raw_mxcsr()) { raw_set_mxcsr(v); }
    CallerMxcsr(const CallerMxcsr&) = delete;
    CallerMxcsr& operator=(const CallerMxcsr&) = delete;
    ~CallerMxcsr() { raw_set_mxcsr(saved); }
};

// Saves MXCSR and the x87 control word before each test and restores them after it, with no x87
// flag pending on either side.
class FpStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        mxcsr_ = raw_mxcsr();
        cw_ = raw_cw();
        raw_clex();
    }
    void TearDown() override {
        raw_clex();
        raw_set_cw(cw_);
        raw_set_mxcsr(mxcsr_);
    }
    std::uint32_t mxcsr_ = 0, cw_ = 0;
};

}  // namespace zt
