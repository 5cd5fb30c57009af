// Integer division with a scale factor and with a rounding mode, against exact rational
// references: exhaustive 8u operand pairs, random 16-bit pairs, every scale-factor class and the
// out-of-range rules of the entries.
#include "core/fpcontrol.h"
#include "rows1d_support.h"

namespace {

using namespace rt;

// The exact scaled quotient a * 2^-sf / d rounded by mode (0 toward zero, 1 even, 2 away).
long long exact_div(long long a, long long d, int sf, int mode) {
    // The fraction stays in integers: a negative sf multiplies the numerator by 2^-sf, a positive
    // one the denominator by 2^sf, so nothing is lost before the one rounding at the end. d must
    // not be zero; callers handle that case first.
    long long num = a, den = d;
    if (sf < 0) num *= (1ll << -sf);
    else den *= (1ll << sf);
    // The sign moves to the numerator and the magnitude is rounded, which makes rounding symmetric
    // about zero: -7/2 in mode 2 gives q = 3, r = 1, then 4, and returns -4.
    if (den < 0) num = -num, den = -den;
    const bool neg = num < 0;
    const long long m = neg ? -num : num;
    long long q = m / den, r = m % den;
    // A tie rounds up only from an odd q: 5/2 stays 2, while 7/2 goes from 3 to 4. Mode 2 takes
    // both up, to 3 and 4. A mode other than 1 or 2 truncates.
    if (mode == 1) {
        if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    } else if (mode == 2) {
        if (2 * r >= den) ++q;
    }
    return neg ? -q : q;
}

template <class T>
T sat_ref(long long v) {
    // The limits are compared in 64 bits, before the narrowing cast could wrap the value.
    const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(v < lo ? lo : v > hi ? hi : v);
}

template <class T>
T zero_div_ref(long long a) {
    // 0/0 is 0; any other dividend goes to the limit on its own side.
    return a == 0 ? T(0) : a > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

TEST(RowsDiv, Div8uExhaustivePairsEveryScaleFactor) {
    std::vector<unsigned char> d(65536), a(65536), o(65536);
    // The high byte of i is the divisor and the low byte the dividend, so i = 0x0E5B is 91/14. The
    // first 256 pairs divide by zero, hence the warning expected from each call.
    for (int i = 0; i < 65536; ++i) d[i] = (unsigned char)(i >> 8), a[i] = (unsigned char)i;
    for (int sf = -17; sf <= 10; ++sf) {
        ASSERT_EQ(div_sfs<zot8u>(d.data(), a.data(), o.data(), 65536, sf), StatusDivByZeroWarning);
        for (int i = 0; i < 65536; ++i) {
            unsigned char ref;
            // The zero divisor is tested first because it overrides the scale factor. Above 8 even
            // 255/1 falls under one half (255/512); below -15 even 1/255 saturates (65536/255 =
            // 257).
            if (d[i] == 0) ref = zero_div_ref<unsigned char>(a[i]);
            else if (sf > 8) ref = 0;
            else if (sf < -15) ref = a[i] ? 255 : 0;
            else ref = sat_ref<unsigned char>(exact_div(a[i], d[i], sf, 1));
            // The estimate kernel may put an exact half on either side.
            const long long twice = d[i] ? exact_div(2ll * a[i], d[i], sf, 0) : 0;
            // The doubled quotient, truncated, is an exact half of the scaled quotient only if
            // multiplying back restores 2a and it is odd. For 91/14 at sf 0, twice is 13, 13 * 14
            // = 182, so 6.5 is a tie and a difference of 1 is accepted.
            const bool half = d[i] && sf >= -15 && sf <= 8 &&
                              exact_div(2ll * a[i], d[i], sf, 0) * d[i] * (sf >= 0 ? (1ll << sf) : 1) ==
                                  2ll * a[i] * (sf < 0 ? (1ll << -sf) : 1) && (twice & 1);
            if (half) ASSERT_LE(std::abs(o[i] - ref), 1);
            else ASSERT_EQ(o[i], ref) << "sf=" << sf << " " << int(a[i]) << "/" << int(d[i]);
        }
    }
}

TEST(RowsDiv, Div16uExactEveryClass) {
    auto rng = zt::seeded_rng("rows-div16u");
    const int n = 3000;
    auto d = random_vec<unsigned short>(n, rng, 0, 65535), a = random_vec<unsigned short>(n, rng, 0, 65535);
    // Small divisors in the first 200 pairs give large quotients, and small dividends in the next
    // 200 give small ones.
    for (int i = 0; i < 200; ++i) d[i] = (unsigned short)(d[i] % 16), a[i + 200] = (unsigned short)(a[i + 200] % 300);
    // These fixed pairs guarantee 1/0 and 0/5 whatever the generator draws, so the division
    // warning is certain.
    d[5] = 0;
    a[5] = 1;
    d[6] = 5;
    a[6] = 0;
    for (int sf = -33; sf <= 18; ++sf) {
        for (int off : {0, 1}) {
            Guarded<unsigned short> o(n, off);
            ASSERT_EQ(div_sfs<zot16u>(d.data(), a.data(), o.data(), n, sf), StatusDivByZeroWarning);
            for (int i = 0; i < n; ++i) {
                unsigned short ref;
                // The same classes for 16 bits: 65535/2^17 is below one half, and 2^32/65535 is
                // already above 65535. Ties get no allowance here.
                if (d[i] == 0) ref = zero_div_ref<unsigned short>(a[i]);
                else if (sf > 16) ref = 0;
                else if (sf < -31) ref = a[i] ? 65535 : 0;
                else ref = sat_ref<unsigned short>(exact_div(a[i], d[i], sf, 1));
                ASSERT_EQ(o[i], ref) << "sf=" << sf << " " << a[i] << "/" << d[i];
            }
            ASSERT_TRUE(o.guards_intact());
        }
    }
}

TEST(RowsDiv, Div16sTableAndOutOfRange) {
    // The divisor comes first, so {3, 7, 16, 0} is 7/3 at sf 16. -32768/-1 is 32768, one past the
    // limit, and saturates.
    struct Case {
        short d, a;
        int sf;
        short want;
    } cases[] = {
        {-1, -32768, 0, 32767}, {0, 7, 0, 32767},    {0, -7, 0, -32768},  {3, 7, 16, 0},
        {1000, 1, -31, 32767},  {1000, -1, -31, -32768}, {-1000, 1, -31, -32768}, {0, 1, -31, 32767},
        {0, 0, -31, 0},         {0, 5, 16, 32767},
    };
    for (const Case& c : cases) {
        short o;
        const StatusCode st = div_sfs<zot16s>(&c.d, &c.a, &o, 1, c.sf);
        EXPECT_EQ(o, c.want) << c.a << "/" << c.d << " sf " << c.sf;
        // The status depends on the divisor alone, so 0/0 warns too although its result is 0.
        EXPECT_EQ(st, c.d == 0 ? StatusDivByZeroWarning : StatusOk);
    }
    // 1/255 scaled by 2^16 is about 257, just enough to saturate.
    unsigned char d8 = 255, a8 = 1, o8;
    EXPECT_EQ(div_sfs<zot8u>(&d8, &a8, &o8, 1, -16), StatusOk);
    EXPECT_EQ(o8, 255);
    EXPECT_EQ(div_sfs_inplace<zot8u>(&d8, &a8, 0, 0), StatusBadSize);
    // With a null pointer and a zero length together, the pointer error is the one reported.
    EXPECT_EQ(div_sfs_inplace<zot8u>(nullptr, &a8, 0, 0), StatusNullPointer);
}

TEST(RowsDiv, DivConstant) {
    // Exact ties must go to even here: 91/14 = 6.5 gives 6, 21/14 = 1.5 gives 2, and 175/7 halved
    // is 12.5 and gives 12.
    struct Case {
        unsigned char c;
        int sf;
        unsigned char src, want;
    } cases[] = {{14, 0, 91, 6}, {14, 0, 21, 2}, {122, 0, 183, 2}, {7, 1, 175, 12}, {3, 9, 255, 0}, {3, -16, 1, 255}};
    for (const Case& c : cases) {
        unsigned char o = 77;
        EXPECT_EQ(divc_sfs<zot8u>(&c.src, c.c, &o, 1, c.sf), StatusOk);
        EXPECT_EQ(o, c.want) << int(c.src) << "/" << int(c.c);
    }
    // The preset 77 shows that a zero constant is refused before the destination is written.
    unsigned char s = 5, o = 77;
    EXPECT_EQ(divc_sfs<zot8u>(&s, 0, &o, 1, 0), StatusZeroConstant);
    EXPECT_EQ(o, 77);
    // 16u by a constant: ties to even like 8u (91 / 14 = 6.5 gives 6).
    unsigned short u = 91, uo;
    divc_sfs_kernel<zot16u>(&u, 14, &uo, 1, 0);
    EXPECT_EQ(uo, 6);
    divc_sfs_inplace_kernel<zot16u>(14, &u, 1, 0);
    EXPECT_EQ(u, 6);
    // The negative constant flips the signs, so 100 saturates low and -100 high, while 0 stays 0
    // at any scale.
    short s16[3] = {100, -100, 0}, o16[3];
    EXPECT_EQ(divc_sfs<zot16s>(s16, -3, o16, 3, -31), StatusOk);
    EXPECT_EQ(o16[0], -32768);
    EXPECT_EQ(o16[1], 32767);
    EXPECT_EQ(o16[2], 0);
    EXPECT_EQ(divc_sfs<zot16s>(s16, 3, o16, 3, 16), StatusOk);
    EXPECT_EQ(o16[0], 0);
}

TEST(RowsDivRound, ModesAgainstExactReference) {
    struct Case {
        int a, d, sf, want0, want1, want2;
    } cases8[] = {{7, 2, 0, 3, 4, 4}, {5, 2, 0, 2, 2, 3}, {5, 1, 1, 2, 2, 3}};
    for (const Case& c : cases8) {
        const unsigned char a = (unsigned char)c.a, d = (unsigned char)c.d;
        unsigned char o;
        const int want[3] = {c.want0, c.want1, c.want2};
        for (int m = 0; m < 3; ++m) {
            div_round_kernel<zot8u>(&d, &a, &o, 1, m, c.sf);
            EXPECT_EQ(o, want[m]) << c.a << "/" << c.d << " mode " << m;
        }
    }
    const short ds = 2, am5 = -5, am7 = -7;
    short o;
    // -2.5 and -3.5 are both ties; they separate truncation, ties to even and ties away on the
    // negative side.
    const int w5[3] = {-2, -2, -3}, w7[3] = {-3, -4, -4};
    for (int m = 0; m < 3; ++m) {
        div_round_kernel<zot16s>(&ds, &am5, &o, 1, m, 0);
        EXPECT_EQ(o, w5[m]);
        div_round_kernel<zot16s>(&ds, &am7, &o, 1, m, 0);
        EXPECT_EQ(o, w7[m]);
    }
    const unsigned short one = 1, big = 65535, zero = 0;
    unsigned short uo;
    // 65535/65536 is just below 1, so only truncation gives 0.
    const int w16[3] = {0, 1, 1};
    for (int m = 0; m < 3; ++m) {
        div_round_kernel<zot16u>(&one, &big, &uo, 1, m, 16);
        EXPECT_EQ(uo, w16[m]);
        EXPECT_NE(div_round_kernel<zot16u>(&zero, &big, &uo, 1, m, 0), 0);
        EXPECT_EQ(uo, 65535);
    }
    // Random operands, every mode and a spread of scale factors, including mode values above 2.
    auto rng = zt::seeded_rng("rows-divround");
    const int n = 777;
    auto d = random_vec<short>(n, rng, -300, 300), a = random_vec<short>(n, rng, -32768, 32767);
    std::vector<short> out(n);
    // Mode 7 must act as mode 2. The reference clamps it, since exact_div would truncate for a
    // mode it does not know.
    for (int mode : {0, 1, 2, 7}) {
        for (int sf : {-30, -5, -1, 0, 1, 4, 15, 16}) {
            div_round_kernel<zot16s>(d.data(), a.data(), out.data(), n, mode, sf);
            for (int i = 0; i < n; ++i) {
                const short ref = d[i] == 0 ? zero_div_ref<short>(a[i])
                                            : sat_ref<short>(exact_div(a[i], d[i], sf, mode > 2 ? 2 : mode));
                ASSERT_EQ(out[i], ref) << a[i] << "/" << d[i] << " sf " << sf << " mode " << mode;
            }
        }
    }
}

TEST(RowsDivRound, LeavesTheRoundingModeAlone) {
    const unsigned char d = 2, a = 7;
    unsigned char o;
    for (std::uint32_t rc : {std::uint32_t(kMxcsrRoundNearest), std::uint32_t(kMxcsrRoundZero)}) {
        const std::uint32_t before = ps_get_ssx();
        // The rounding field is cleared before rc is set, so bits of the earlier mode cannot mix
        // in. The check below is an EXPECT, which does not leave the test on failure, so the saved
        // register is still restored.
        zot_set_cw_ssx((before & ~kMxcsrRounding) | rc);
        for (int m = 0; m < 3; ++m) div_round_kernel<zot8u>(&d, &a, &o, 1, m, 0);
        EXPECT_EQ(ps_get_ssx() & kMxcsrRounding, rc);
        zot_set_cw_ssx(before);
    }
}

}  // namespace
