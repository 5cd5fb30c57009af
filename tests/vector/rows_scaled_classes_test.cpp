// The scaled sum, difference and product rows over every scale-factor class: every 8u x 8u pair,
// and every 16-bit value against a set of second operands biased to the limits, at every factor
// from below the saturating class to above the zero class. The reference rounds the exact int64
// result by 2^sf to nearest with ties to even (floor and remainder) and clamps it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "vector/rows/rows1d.h"

namespace {

using i64 = std::int64_t;

// lo and hi are the limits of the destination type. The clamp comes last, after rounding, so a
// value that rounds up past hi still ends at hi.
i64 ref(i64 v, int sf, i64 lo, i64 hi) {
    i64 q;
    // A factor of zero or below multiplies by 2^-sf. Stopping at 40 loses nothing, since any
    // nonzero value times 2^40 is already past 16-bit limits, and 128 bits hold the product: a
    // 16-bit product stays below 2^32, so the result stays below 2^72.
    if (sf <= 0) {
        const int s = -sf > 40 ? 40 : -sf;
        const __int128 p = __int128(v) * (__int128(1) << s);
        return p < lo ? lo : p > hi ? hi : i64(p);
    }
    // The operands here give magnitudes of at most 2^32, less than half of 2^41, so the quotient
    // rounds to 0. Leaving early also keeps the 64-bit shift below in range.
    if (sf > 40) return 0 < lo ? lo : 0;
    const i64 d = i64(1) << sf;
    q = v / d;
    i64 r = v % d;
    // C++ division truncates toward zero, so a negative remainder is moved up to make q the floor.
    // For v = -3 and sf = 1, q = -1 and r = -1 become q = -2 and r = 1, a tie that stays at the
    // even -2.
    if (r < 0) { r += d; --q; }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q < lo ? lo : q > hi ? hi : q;
}

TEST(ScaledRows, EveryEightBitPairAtEveryFactor) {
    std::vector<zot::u8> a(65536), b(65536), d(65536);
    // The index holds the pair: its low byte is the first operand and its high byte the second, so
    // i = 0x0203 gives a = 3 and b = 2.
    for (int i = 0; i < 65536; ++i) {
        a[i] = zot::u8(i & 255);
        b[i] = zot::u8(i >> 8);
    }
    // The largest product, 65025, still rounds to 1 at factor 16 but to 0 from 17 on, so 19 lies
    // beyond the last nonzero result.
    for (int sf = -10; sf <= 19; ++sf) {
        ASSERT_EQ(zot::rows::add_sfs<zot8u>(a.data(), b.data(), d.data(), 65536, sf), StatusOk);
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], ref(i64(a[i]) + b[i], sf, 0, 255)) << "add sf " << sf << " i " << i;
        ASSERT_EQ(zot::rows::sub_sfs<zot8u>(a.data(), b.data(), d.data(), 65536, sf), StatusOk);
        // The difference is second operand minus first: a = 3 and b = 5 give 2 at factor 0, while
        // a = 5 and b = 3 clamp to 0.
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], ref(i64(b[i]) - a[i], sf, 0, 255)) << "sub sf " << sf << " i " << i;
        ASSERT_EQ(zot::rows::mul_sfs<zot8u>(a.data(), b.data(), d.data(), 65536, sf), StatusOk);
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], ref(i64(a[i]) * b[i], sf, 0, 255)) << "mul sf " << sf << " i " << i;
        for (int c : {0, 1, 127, 255}) {
            zot::rows::addc_sfs_kernel<zot8u>(a.data(), c, d.data(), 65536, sf);
            for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], ref(i64(a[i]) + c, sf, 0, 255)) << "addc sf " << sf;
            zot::rows::subc_sfs_kernel<zot8u>(a.data(), c, d.data(), 65536, sf);
            for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], ref(i64(a[i]) - c, sf, 0, 255)) << "subc sf " << sf;
        }
    }
}

// Every 16-bit value of the first operand against second operands 0, +-1, the limits and random.
template <class T>
std::vector<i64> partners(std::mt19937_64& rng) {
    std::vector<i64> p = {0, 1, 2, 255, i64(std::numeric_limits<T>::max()), i64(std::numeric_limits<T>::max()) - 1,
                          i64(std::numeric_limits<T>::min())};
    if (std::is_signed_v<T>) p.insert(p.end(), {-1, -2, i64(std::numeric_limits<T>::min()) + 1});
    // The cast keeps the low 16 bits of the draw, so the widened value lies in T's range.
    for (int i = 0; i < 6; ++i) p.push_back(i64(T(rng())));
    return p;
}

// Fills b with one partner at a time, so the same sweep serves calls that take a row and calls
// that take b[0] as a constant. The reference lambda must return the exact, unscaled result.
template <class T, class Bin, class Ref>
void sweep16(Bin bin, Ref reference, int lo_sf, int hi_sf, const char* what) {
    std::mt19937_64 rng(5);
    const i64 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    std::vector<T> a(65536), b(65536), d(65536);
    for (int i = 0; i < 65536; ++i) a[i] = T(lo + i);
    for (i64 p : partners<T>(rng)) {
        for (auto& e : b) e = T(p);
        for (int sf = lo_sf; sf <= hi_sf; ++sf) {
            bin(a.data(), b.data(), d.data(), sf);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(i64(d[i]), ref(reference(i64(a[i]), p), sf, lo, hi)) << what << " a " << a[i] << " b " << p << " sf " << sf;
        }
    }
}

TEST(ScaledRows, EverySixteenBitValueAtEveryFactor) {
    using namespace zot::rows;
    sweep16<zot::s16>([](auto* a, auto* b, auto* d, int sf) { add_sfs<zot16s>(a, b, d, 65536, sf); },
                      [](i64 x, i64 y) { return x + y; }, -17, 18, "add16s");
    sweep16<zot::s16>([](auto* a, auto* b, auto* d, int sf) { sub_sfs<zot16s>(a, b, d, 65536, sf); },
                      [](i64 x, i64 y) { return y - x; }, -17, 18, "sub16s");
    // The largest product is 2^30, from -32768 squared. At factor 31 it is a tie between 0 and 1
    // and goes to the even 0, so the sweep ends one past that.
    sweep16<zot::s16>([](auto* a, auto* b, auto* d, int sf) { mul_sfs<zot16s>(a, b, d, 65536, sf); },
                      [](i64 x, i64 y) { return x * y; }, -17, 32, "mul16s");
    sweep16<zot::u16>([](auto* a, auto* b, auto* d, int sf) { add_sfs<zot16u>(a, b, d, 65536, sf); },
                      [](i64 x, i64 y) { return x + y; }, -17, 19, "add16u");
    sweep16<zot::u16>([](auto* a, auto* b, auto* d, int sf) { sub_sfs<zot16u>(a, b, d, 65536, sf); },
                      [](i64 x, i64 y) { return y - x; }, -17, 18, "sub16u");
    sweep16<zot::u16>([](auto* a, auto* b, auto* d, int sf) { mul_sfs<zot16u>(a, b, d, 65536, sf); },
                      [](i64 x, i64 y) { return x * y; }, -17, 34, "mul16u");
    sweep16<zot::s16>([](auto* a, auto* b, auto* d, int sf) { mulc_sfs_kernel<zot16s>(a, b[0], d, 65536, sf); },
                      [](i64 x, i64 y) { return x * y; }, -17, 32, "mulc16s");
    sweep16<zot::u16>([](auto* a, auto* b, auto* d, int sf) { mulc_sfs_kernel<zot16u>(a, b[0], d, 65536, sf); },
                      [](i64 x, i64 y) { return x * y; }, -17, 34, "mulc16u");
    // The constant is subtracted from the row, so the reference is x - y here, against y - x for
    // the two-row difference.
    sweep16<zot::s16>([](auto* a, auto* b, auto* d, int sf) { subc_sfs<zot16s>(a, b[0], d, 65536, sf); },
                      [](i64 x, i64 y) { return x - y; }, -17, 18, "subc16s");
}

}  // namespace
