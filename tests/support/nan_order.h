// Tests of which NaN a float result keeps where two NaNs meet. The portable build states those
// orders in its kernels; the AVX-512 build keeps the compiler's for now, so such tests skip there.
// Some of the portable release build's orders are the compiler's too (the kernels pin only the
// steps that disagreed), and the sanitizer build, compiled at -O1, orders those in other ways:
// tests that reach such steps skip there as well.
#pragma once

#include <gtest/gtest.h>

#ifndef ZOT_EMULATED_AVX512
#define ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD() \
    GTEST_SKIP() << "the AVX-512 build keeps the compiler's NaN order where two NaNs meet"
#define ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD() ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD()
#else
#define ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD() (void)0
#ifdef __SANITIZE_ADDRESS__
#define ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD() \
    GTEST_SKIP() << "NaN orders are those of the release build"
#else
#define ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD() (void)0
#endif
#endif

// Results whose NaN kept, or whose flags, follow the order of operations the optimised builds give
// a kernel's formulas (either build): the sanitizer build, compiled at -O1, orders them otherwise.
#ifdef __SANITIZE_ADDRESS__
#define ZT_ORDER_OF_THE_RELEASE_BUILDS() GTEST_SKIP() << "orders and flags are those of the release builds"
#else
#define ZT_ORDER_OF_THE_RELEASE_BUILDS() (void)0
#endif
