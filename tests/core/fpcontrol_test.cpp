#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "core/fpcontrol.h"
#include "support/fpregs.h"

namespace {

volatile long double sink;

using zt::raw_clex;
using zt::raw_cw;
using zt::raw_mxcsr;
using zt::raw_set_cw;
using zt::raw_set_mxcsr;
using zt::raw_sw;

double from_bits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Every test leaves MXCSR and the x87 control word as it found them, with no x87 flag pending.
class FpControl : public zt::FpStateTest {
protected:
    void SetUp() override {
        zt::FpStateTest::SetUp();
        raw_set_mxcsr(kMxcsrDefault);
    }
};

// ---- MXCSR ------------------------------------------------------------------------------------

TEST_F(FpControl, SetSsxMergesValueUnderMaskAndReturnsPrevious) {
    struct Row {
        std::uint32_t start, value, mask, after;
    } rows[] = {
        {0x1F80, 0x8800, 0x8800, 0x9F80},          // flush-to-zero and underflow mask
        {0x9F90, 0x1780, 0x8810, 0x1780},          // restore with 0x8810 also drops the underflow flag
        {0x1F80, 0x2000, 0x6000, 0x3F80},          // rounding down
        {0x7FA5, 0x1234, 0x0000, 0x7FA5},          // mask 0: unchanged
        {0x1FBF, 0x0000, 0x003F, 0x1F80},          // clear the flags only
        {0x1F80, 0xFFFF3F80u, 0xFFFFFFFFu, 0x3F80},  // reserved bits are dropped, no fault
    };
    for (const Row& r : rows) {
        raw_set_mxcsr(r.start);
        EXPECT_EQ(ps_set_ssx(r.value, r.mask), r.start) << std::hex << r.value << "/" << r.mask;
        EXPECT_EQ(raw_mxcsr(), r.after) << std::hex << r.value << "/" << r.mask;
        EXPECT_EQ(ps_get_ssx(), r.after);
    }
}

TEST_F(FpControl, WholeValueLoadsKeepOnlyValidBits) {
    const std::uint32_t valid = zot_tst_daz_ssx() ? 0xFFFFu : 0xFFBFu;
    raw_set_mxcsr(0x1F80);
    std::uint32_t prev = ps_set_ssx(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(prev, 0x1F80u);
    EXPECT_EQ(raw_mxcsr(), valid);
    zot_set_cw_ssx(0x1F80);
    EXPECT_EQ(raw_mxcsr(), 0x1F80u);
    zot_set_cw_ssx(0xABCD0000u | 0x3F80u);
    EXPECT_EQ(raw_mxcsr(), 0x3F80u);
    zot_set_cw_ssx(0x80000000u | kMxcsrDaz | 0x1F80u);
    EXPECT_EQ(raw_mxcsr(), (kMxcsrDaz | 0x1F80u) & valid);
}

TEST_F(FpControl, DazSupportMatchesTheRegisterBehaviour) {
    int daz = zot_tst_daz_ssx();
    ASSERT_TRUE(daz == 0 || daz == 1);
    EXPECT_EQ(zot_tst_daz_ssx(), daz);
    ps_set_ssx(kMxcsrDaz, kMxcsrDaz);
    EXPECT_EQ((raw_mxcsr() & kMxcsrDaz) != 0, daz == 1);
    // With denormals-are-zero a subnormal operand reads as zero.
    volatile float tiny = 1e-40f;
    volatile float one = 1.0f;
    float r = tiny * one;
    if (daz) {
        EXPECT_EQ(r, 0.0f);
    }
    raw_set_mxcsr(0x1F80);
    r = tiny * one;
    EXPECT_EQ(r, 1e-40f);
}

TEST_F(FpControl, SetRoundingSkipsWhenInPlaceAndOtherwiseReplacesOnlyRounding) {
    raw_set_mxcsr(0x7F80 | 0x21);  // toward zero, precision and invalid flags
    EXPECT_EQ(zot_set_rc_ssx(0x6000), 0x7FA1u);
    EXPECT_EQ(raw_mxcsr(), 0x7FA1u);
    EXPECT_EQ(zot_set_rc_ssx(0x0000), 0x7FA1u);
    EXPECT_EQ(raw_mxcsr(), 0x1FA1u);
    const std::uint32_t modes[] = {0x2000, 0x4000, 0x6000, 0x0000};
    for (std::uint32_t m : modes) {
        std::uint32_t before = raw_mxcsr();
        EXPECT_EQ(zot_set_rc_ssx(m), before);
        EXPECT_EQ(raw_mxcsr(), (before & ~0x6000u) | m);
    }
    // The conversions' pattern: restore only when the rounding differed.
    raw_set_mxcsr(0x9F80);
    std::uint32_t prev = zot_set_rc_ssx(0x6000);
    volatile float x = 2.75f;
    EXPECT_EQ(_mm_cvtss_si32(_mm_set_ss(x)), 2);  // toward zero
    if ((prev & 0x6000) != 0x6000) zot_set_cw_ssx(prev);
    EXPECT_EQ(raw_mxcsr(), 0x9F80u);
}

TEST_F(FpControl, ClearSsxReturnsPreviousAndLeavesDefault) {
    const std::uint32_t starts[] = {0x1F80, 0x1FBF, 0xFF80 & ~kMxcsrDaz, 0x603F};
    for (std::uint32_t s : starts) {
        raw_set_mxcsr(s);
        EXPECT_EQ(zot_clear_ssx(), s);
        EXPECT_EQ(raw_mxcsr(), 0x1F80u);
    }
}

TEST_F(FpControl, MxcsrScopeRestoresControlAndAccumulatesFlags) {
    raw_set_mxcsr(0x1F80 | 0x20);  // the caller has the precision flag set
    {
        zot::MxcsrScope s(0x8800 | 0x2000, 0x8800 | 0x6000 | 0x3F);  // also clears the flags
        EXPECT_EQ(s.saved(), 0x1FA0u);
        EXPECT_EQ(raw_mxcsr(), 0x9F80u | 0x2000u);
        volatile float one = 1.0f, zero = 0.0f;
        volatile float q = one / zero;  // masked zero divide
        (void)q;
        EXPECT_NE(raw_mxcsr() & 0x4, 0u);
    }
    EXPECT_EQ(raw_mxcsr(), 0x1F80u | 0x20u | 0x4u);

    raw_set_mxcsr(0x1F80);
    {
        zot::MxcsrScope s(0x8000, 0x8000);
        volatile float tiny = 1e-30f;
        volatile float p = tiny * tiny;  // underflows, flushed to zero
        EXPECT_EQ(p, 0.0f);
    }
    EXPECT_EQ(raw_mxcsr() & ~0x3Fu, 0x1F80u);
    EXPECT_NE(raw_mxcsr() & 0x10, 0u);
}

// The default-state scope: inside, exactly 0x1F80 (nearest, all masked, no DAZ/FTZ, no flag)
// whatever the caller held (toward zero with DAZ, FTZ and its invalid flag up; the zero divide
// unmasked, which the work then raises without a trap); after, the caller's whole MXCSR exactly,
// its own flags kept and the work's (zero divide, underflow, precision) dropped.
TEST_F(FpControl, MxcsrDefaultScopeWorksInTheDefaultStateAndRestoresTheCallerExactly) {
    const std::uint32_t callers[] = {0x1F80, 0x1F80 | 0x6000 | 0x40 | 0x8000 | 0x1, 0x1F80 & ~0x200u};
    for (const std::uint32_t caller : callers) {
        raw_set_mxcsr(caller);
        {
            const zot::MxcsrDefaultScope s;
            EXPECT_EQ(raw_mxcsr(), 0x1F80u) << std::hex << caller;
            volatile float one = 1.0f, zero = 0.0f, three = 3.0f, tiny = 1e-20f;
            volatile float q = one / zero, t = one / three, u = tiny * tiny;
            const std::uint32_t raised = raw_mxcsr() & 0x3Fu;  // before u is read (a denormal operand)
            EXPECT_EQ(raised, 0x4u | 0x20u | 0x10u) << std::hex << caller;
            EXPECT_EQ(t, 0x1.555556p-2f);  // 1/3 rounded to nearest (toward zero: 0x1.555554p-2)
            EXPECT_GT(u, 0.0f);            // about 1e-40, a denormal: not flushed to zero
            (void)q;
        }
        EXPECT_EQ(raw_mxcsr(), caller) << std::hex;
        raw_set_mxcsr(0x1F80);
    }
}

// ---- x87 ----------------------------------------------------------------------------------------

TEST_F(FpControl, X87ControlWordSetAndRounding) {
    raw_set_cw(0x27F);
    EXPECT_EQ(ps_get_cw_fpu(), 0x27Fu);
    EXPECT_EQ(ps_set_cw_fpu(0x300, 0x300), 0x27Fu);  // 64-bit precision
    EXPECT_EQ(raw_cw(), 0x37Fu);
    EXPECT_EQ(ps_set_cw_fpu(0x27F, 0xF3F), 0x37Fu);  // restore
    EXPECT_EQ(raw_cw(), 0x27Fu);
    EXPECT_EQ(ps_set_cw_fpu(0xFFFF, 0), 0x27Fu);
    EXPECT_EQ(raw_cw(), 0x27Fu);

    // Rounding and precision: skip when in place, else OR the value in.
    EXPECT_EQ(zot_set_rcpc_fpu(0x200, 0x300), 0x27Fu);
    EXPECT_EQ(raw_cw(), 0x27Fu);
    EXPECT_EQ(zot_set_rcpc_fpu(0xC00, 0xF00), 0x27Fu);
    EXPECT_EQ(raw_cw(), 0xC7Fu);
    zot_set_cw_fpu(0x37F);
    EXPECT_EQ(raw_cw(), 0x37Fu);
}

TEST_F(FpControl, Control87ConvertsBothWays) {
    struct Row {
        std::uint32_t start_cw, value, mask, result, cw_after;
    } rows[] = {
        // Bit 6 reads as 1 whatever is loaded, so it is left out of the comparison.
        // 24-bit precision, rounding down, all masked
        {0x043F, 0, 0, 0x80000 | 0x1F | 0x100 | 0x20000, 0x043F},
        {0x037F, 0, 0, 0x80000 | 0x1F, 0x033F},              // default word, 64-bit
        {0x027F, 0, 0, 0x80000 | 0x1F | 0x10000, 0x023F},    // 53-bit
        {0x017F, 0, 0, 0x80000 | 0x1F, 0x033F},              // reserved precision reads as 64-bit
        {0x137F, 0, 0, 0x80000 | 0x1F | 0x40000, 0x133F},    // infinity control
        {0xE37F, 0, 0, 0x80000 | 0x1F, 0x033F},              // bits 13-15 dropped
        {0x037F, 0x300, 0x300, 0x80000 | 0x1F | 0x300, 0x0F3F},  // toward zero
        {0x037F, 0x200, 0x300, 0x80000 | 0x1F | 0x200, 0x0B3F},  // up
        {0x037F, 0x30000, 0x30000, 0x80000 | 0x1F | 0x30000, 0x003F},  // 0x30000 is 24-bit
        {0x037F, 0x10000, 0x30000, 0x80000 | 0x1F | 0x10000, 0x023F},
        {0x003F, 0, 0x30000, 0x80000 | 0x1F, 0x033F},
        {0x037F, 0x40000, 0x40000, 0x80000 | 0x1F | 0x40000, 0x133F},
        {0x037F, 0, 0x8, 0x80000 | 0x17, 0x033B},            // unmask zero divide
        {0x037F, 0, 0x80000, 0x1F, 0x033D},                  // unmask denormal
        {0x037F, 0, 0x1, 0x80000 | 0x1E, 0x031F},            // unmask inexact
        {0x0340, 0x1F | 0x80000, 0x1F | 0x80000, 0x80000 | 0x1F, 0x033F},  // mask all
    };
    for (const Row& r : rows) {
        raw_clex();
        raw_set_cw(r.start_cw);
        std::uint32_t got = zot_control87(r.value, r.mask);
        std::uint32_t cw = raw_cw() & ~0x40u;
        raw_set_cw(0x37F);
        EXPECT_EQ(got, r.result) << std::hex << "cw " << r.start_cw << " new " << r.value << " mask " << r.mask;
        EXPECT_EQ(cw, r.cw_after) << std::hex << "cw " << r.start_cw << " new " << r.value << " mask " << r.mask;
    }
}

// Each x87 operation raises the flag named; the portable form reports it in its own bit.
TEST_F(FpControl, X87StatusFlagsInPortableForm) {
    raw_set_cw(0x37F);
    volatile long double zero = 0.0L, one = 1.0L, big = LDBL_MAX, small = LDBL_MIN;
    volatile double subnormal = from_bits(1);
    struct Row {
        const char* what;
        using Op = void (*)(volatile long double*, volatile long double*, volatile double*);
        Op op;
        std::uint32_t x87, portable;
    };
    const Row rows[] = {
        {"zero divide", [](auto* a, auto* b, auto*) { sink = *a / *b; }, 0x4, 0x8},
        {"invalid", [](auto*, auto* b, auto*) { sink = *b / *b; }, 0x1, 0x10},
        {"denormal", [](auto*, auto*, auto* d) { sink = static_cast<long double>(*d); }, 0x2, 0x80000},
        {"inexact", [](auto* a, auto*, auto*) { sink = *a / 3.0L; }, 0x20, 0x1},
    };
    for (const Row& r : rows) {
        raw_clex();
        r.op(&one, &zero, &subnormal);
        EXPECT_NE(raw_sw() & r.x87, 0u) << r.what;
        EXPECT_NE(zot_status87() & r.portable, 0u) << r.what;
        EXPECT_EQ(zot_status87() & ~(r.portable | 0x1u), 0u) << r.what;
    }
    raw_clex();
    sink = big * big;
    EXPECT_EQ(zot_status87(), 0x4u | 0x1u);  // overflow, inexact
    raw_clex();
    sink = small * small;
    EXPECT_EQ(zot_status87(), 0x2u | 0x1u);  // underflow, inexact

    // Clearing: the flags before clearing are returned, none remain.
    raw_clex();
    sink = one / zero;
    EXPECT_EQ(zot_clear87(), 0x8u);
    EXPECT_EQ(zot_status87(), 0u);
    sink = one / zero;
    std::uint32_t sw = ps_get_sw_fpu();
    EXPECT_NE(sw & 0x4, 0u);
    EXPECT_EQ(sw >> 16, 0u);
    EXPECT_EQ(ps_clear_fpu(), sw);
    EXPECT_EQ(ps_get_sw_fpu() & 0x3F, 0u);
}

// ---- classification -------------------------------------------------------------------------

TEST(FpClassify, IsNanAndFinite) {
    struct Row {
        std::uint64_t bits;
        int nan, finite;
    } rows[] = {
        {0x7FF0000000000000ull, 0, 0},  // +inf
        {0xFFF0000000000000ull, 0, 0},  // -inf
        {0x7FF8000000000000ull, 1, 0},  // quiet NaN
        {0xFFF8000000000000ull, 1, 0},  // NaN with the sign set
        {0x7FF0000000000001ull, 1, 0},  // signalling NaN, lowest fraction bit
        {0xFFFFFFFFFFFFFFFFull, 1, 0},
        {0x0000000000000001ull, 0, 1},  // smallest subnormal
        {0x8000000000000000ull, 0, 1},  // -0
        {0x0000000000000000ull, 0, 1},
        {0x7FEFFFFFFFFFFFFFull, 0, 1},  // largest finite
        {0xBFF0000000000000ull, 0, 1},  // -1
    };
    for (const Row& r : rows) {
        double v = from_bits(r.bits);
        EXPECT_EQ(zot_isnan(v), r.nan) << std::hex << r.bits;
        EXPECT_EQ(zot_finite(v), r.finite) << std::hex << r.bits;
    }
}

}  // namespace
