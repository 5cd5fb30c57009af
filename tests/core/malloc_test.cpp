#include <gtest/gtest.h>

#include <cstdint>

#include "zotcore.h"
#include "zotip.h"

namespace {

// Allocates with the 32-bit form, records the step and the byte count asked of the core library.
struct Asked {
    bool nonNull;
    int step;
    zot64s request;
};

template <class F>
Asked ask32(F f, int w, int h) {
    int step = 12345;
    zotFree(zotMalloc(1));  // the latest request is now 1: no allocator asks for that here
    void* p = f(w, h, &step);
    zot64s after = zotcoreLastAllocRequest();
    Asked a{p != nullptr, step, after == 1 ? -1 : after};
    if (p) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        zotiFree(p);
    }
    return a;
}

TEST(Malloc, StepIsRowRoundedUpTo64AndRequestIsStepTimesHeight) {
    struct Row {
        const char* what;
        Asked got;
        int step;
        zot64s request;
    } rows[] = {
        {"8u C1 1x1", ask32(zotiMalloc_8u_C1, 1, 1), 64, 64},
        {"8u C3 100x2", ask32(zotiMalloc_8u_C3, 100, 2), 320, 640},
        {"32fc AC4 3x5", ask32(zotiMalloc_32fc_AC4, 3, 5), 128, 640},
        {"8u C4 16x1, already a multiple", ask32(zotiMalloc_8u_C4, 16, 1), 64, 64},
        {"16s C2 33x3", ask32(zotiMalloc_16s_C2, 33, 3), 192, 576},
        {"32sc C1 9x1", ask32(zotiMalloc_32sc_C1, 9, 1), 128, 128},
    };
    for (const auto& r : rows) {
        EXPECT_TRUE(r.got.nonNull) << r.what;
        EXPECT_EQ(r.got.step, r.step) << r.what;
        EXPECT_EQ(r.got.request, r.request) << r.what;
    }
}

TEST(Malloc, RefusalsAndWhatTheStepHolds) {
    // Empty sizes write 0 and ask nothing.
    Asked a = ask32(zotiMalloc_8u_C1, 0, 5);
    EXPECT_FALSE(a.nonNull);
    EXPECT_EQ(a.step, 0);
    EXPECT_EQ(a.request, -1);
    a = ask32(zotiMalloc_32f_C3, 5, -1);
    EXPECT_FALSE(a.nonNull);
    EXPECT_EQ(a.step, 0);
    // A null step pointer: null, nothing written, nothing asked.
    EXPECT_EQ(zotiMalloc_8u_C1(10, 10, nullptr), nullptr);
    EXPECT_EQ(zotiMalloc_8u_C1_L(10, 10, nullptr), nullptr);
    // The row fits in 31 bits but rounds up to 2^31: the step holds 0x80000000.
    a = ask32(zotiMalloc_8u_C1, 0x7FFFFFFF, 1);
    EXPECT_FALSE(a.nonNull);
    EXPECT_EQ(static_cast<unsigned>(a.step), 0x80000000u);
    EXPECT_EQ(a.request, -1);
    // The row itself does not fit: step 0.
    a = ask32(zotiMalloc_16u_C1, 0x40000000, 1);
    EXPECT_FALSE(a.nonNull);
    EXPECT_EQ(a.step, 0);
    // Only the byte count does not fit: the step stays written.
    a = ask32(zotiMalloc_8u_C1, 65536, 32768);
    EXPECT_FALSE(a.nonNull);
    EXPECT_EQ(a.step, 65536);
    EXPECT_EQ(a.request, -1);
}

TEST(Malloc, WideFormsUse64BitSizes) {
    zot64s step = 0;
    // 2^31 bytes are asked of zotMalloc_L; the block is virtual memory and freed untouched.
    void* p = zotiMalloc_8u_C1_L(65536, 32768, &step);
    EXPECT_EQ(step, 65536);
    EXPECT_EQ(zotcoreLastAllocRequest(), zot64s(1) << 31);
    zotiFree(p);
    p = zotiMalloc_32fc_C3_L(3, 2, &step);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(step, 128);
    EXPECT_EQ(zotcoreLastAllocRequest(), 256);
    zotiFree(p);
    step = 7;
    EXPECT_EQ(zotiMalloc_16s_AC4_L(0, 1, &step), nullptr);
    EXPECT_EQ(step, 0);
    // A row that does not fit in 63 bits.
    step = 7;
    EXPECT_EQ(zotiMalloc_32fc_C4_L(zot64s(1) << 60, 1, &step), nullptr);
    EXPECT_EQ(step, 0);
    // The step fits, the byte count does not: the step stays written.
    step = 7;
    EXPECT_EQ(zotiMalloc_8u_C1_L(zot64s(1) << 40, zot64s(1) << 40, &step), nullptr);
    EXPECT_EQ(step, zot64s(1) << 40);
    zotiFree(nullptr);
}

}  // namespace
