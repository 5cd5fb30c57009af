// Scaled integer products against an exact 64-bit reference, every scale factor from below the
// bound class to above the zero fill, vectors and constants.
#include <climits>

#include "rows1d_support.h"

namespace {

using namespace rt;

template <class T>
T ref_mul(long long p, int sf) {
    long long v;
    if (sf > 0) {
        // No product reaches 2^32, so from 62 on the result is 0, and the shift stays clear of the
        // sign bit.
        if (sf >= 62) v = 0;
        else v = round_even_q(p, 1ll << sf);
    } else if (sf < 0) {
        // Zero must be caught before the saturating case, as it stays 0 at any scale. Past 30 any
        // other product exceeds every element type; up to 30, p * 2^30 still fits in 64 bits.
        if (p == 0) v = 0;
        else if (-sf > 30) v = p > 0 ? LLONG_MAX : LLONG_MIN;
        else v = p * (1ll << -sf);
    } else {
        v = p;
    }
    const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(v < lo ? lo : v > hi ? hi : v);
}

TEST(RowsMul, HandWorkedValues) {
    // 255 * 255 = 65025 is 0.99 of 2^16 and rounds to 1, but 0.496 of 2^17 and rounds to 0. 3/2,
    // 5/2 and 7/2 are ties that go to 2, 2 and 4.
    struct C8 {
        unsigned char a, b;
        int sf;
        unsigned char want;
    } c8[] = {{255, 255, 16, 1}, {255, 255, 17, 0}, {3, 1, 1, 2}, {5, 1, 1, 2}, {7, 1, 1, 4},
              {1, 1, -7, 128},  {1, 1, -8, 255},   {0, 200, -8, 0}};
    for (const C8& c : c8) {
        unsigned char o;
        ASSERT_EQ(mul_sfs<zot8u>(&c.a, &c.b, &o, 1, c.sf), StatusOk);
        EXPECT_EQ(o, c.want) << int(c.a) << "x" << int(c.b) << " sf " << c.sf;
    }
    // The largest product, 2^30, is an exact half at sf 31 and goes to even 0. At sf -15, -1 lands
    // exactly on -32768 while 1 is one past 32767 and saturates.
    struct C16 {
        short a, b;
        int sf;
        short want;
    } c16[] = {{-32768, -32768, 30, 1}, {-32768, -32768, 31, 0}, {-1, 1, 1, 0}, {-3, 1, 1, -2},
               {-1, 1, -15, -32768},   {1, 1, -15, 32767},      {1, 1, -16, 32767}, {-1, 1, -16, -32768}};
    for (const C16& c : c16) {
        short o;
        ASSERT_EQ(mul_sfs<zot16s>(&c.a, &c.b, &o, 1, c.sf), StatusOk);
        EXPECT_EQ(o, c.want) << c.a << "x" << c.b << " sf " << c.sf;
    }
    // These products straddle half of 2^32: 46341 squared is 2147488281, just above 2147483648,
    // and gives 1; 32768 * 65535 is just below and gives 0.
    struct CU {
        unsigned short a, b;
        int sf;
        unsigned short want;
    } cu[] = {{65535, 65535, 32, 1}, {32768, 65535, 32, 0}, {46341, 46341, 32, 1}, {3, 1, 1, 2}, {5, 1, 1, 2}};
    for (const CU& c : cu) {
        unsigned short o;
        ASSERT_EQ(mul_sfs<zot16u>(&c.a, &c.b, &o, 1, c.sf), StatusOk);
        EXPECT_EQ(o, c.want) << c.a << "x" << c.b << " sf " << c.sf;
    }
    short s[3] = {5, -5, 0}, o[3];
    mulc_sfs_kernel<zot16s>(s, -3, o, 3, -20);
    EXPECT_EQ(o[0], -32768);
    EXPECT_EQ(o[1], 32767);
    EXPECT_EQ(o[2], 0);
    mulc_sfs_kernel<zot16s>(s, 2, o, 3, 1);
    EXPECT_EQ(o[0], 5);
    EXPECT_EQ(o[1], -5);
    unsigned char z = 0;
    EXPECT_EQ(mul_sfs<zot8u>(&z, nullptr, &z, 1, 0), StatusNullPointer);
    EXPECT_EQ(mul_sfs<zot8u>(&z, &z, &z, 0, 0), StatusBadSize);
}

template <class T>
void sweep(const char* name, double lo, double hi, int lsf, int hsf) {
    auto rng = zt::seeded_rng(name);
    const int n = 300;
    auto a = random_vec<T>(n, rng, lo, hi), b = random_vec<T>(n, rng, lo, hi);
    // The extreme products lo * lo and hi * hi and a zero operand are planted up front; a run of
    // length 1 sees only the first.
    a[0] = T(lo), b[0] = T(lo), a[1] = T(hi), b[1] = T(hi), a[2] = 0;
    for (int sf = lsf; sf <= hsf; ++sf) {
        for (int len : {1, 7, 8, 9, 63, 300}) {
            Guarded<T> d(len, 1), c(len, 3);
            // The in-place form overwrites its second operand, so each length starts from a new
            // copy of b.
            std::vector<T> ip(b.begin(), b.begin() + len);
            if constexpr (sizeof(T) == 1) {
                ASSERT_EQ(mul_sfs<zot8u>(a.data(), b.data(), d.data(), len, sf), StatusOk);
                ASSERT_EQ(mul_sfs_inplace<zot8u>(a.data(), ip.data(), len, sf), StatusOk);
                // The constant carries a bit above the element width, which the kernel must
                // ignore, as the reference uses plain b[5]. The index is valid for short lengths
                // too because b keeps all its elements.
                mulc_sfs_kernel<zot8u>(a.data(), 0x100 | b[5], c.data(), len, sf);
            } else if constexpr (std::is_same_v<T, unsigned short>) {
                ASSERT_EQ(mul_sfs<zot16u>(a.data(), b.data(), d.data(), len, sf), StatusOk);
                ASSERT_EQ(mul_sfs_inplace<zot16u>(a.data(), ip.data(), len, sf), StatusOk);
                mulc_sfs_kernel<zot16u>(a.data(), 0x10000 | b[5], c.data(), len, sf);
            } else {
                ASSERT_EQ(mul_sfs<zot16s>(a.data(), b.data(), d.data(), len, sf), StatusOk);
                ASSERT_EQ(mul_sfs_inplace<zot16s>(a.data(), ip.data(), len, sf), StatusOk);
                // The cast to unsigned short stops a negative b[5] from sign-extending over the
                // extra high bits.
                mulc_sfs_kernel<zot16s>(a.data(), 0x70000 | (unsigned short)b[5], c.data(), len, sf);
            }
            for (int i = 0; i < len; ++i) {
                // The product is widened first, since 65535 * 65535 overflows int.
                const T want = ref_mul<T>((long long)a[i] * b[i], sf);
                ASSERT_EQ(d[i], want) << name << " sf " << sf << " " << a[i] << "x" << b[i];
                ASSERT_EQ(ip[i], want);
                ASSERT_EQ(c[i], ref_mul<T>((long long)a[i] * b[5], sf)) << name << " const sf " << sf;
            }
            ASSERT_TRUE(d.guards_intact() && c.guards_intact());
        }
    }
}

TEST(RowsMul, EveryScaleFactorAgainstExactProducts) {
    // Each range runs past both ends: all products round to 0 from sf 17, 31 and 33 respectively,
    // and at the low end every nonzero product saturates.
    sweep<unsigned char>("rows-mul8u", 0, 255, -10, 19);
    sweep<short>("rows-mul16s", -32768, 32767, -18, 33);
    sweep<unsigned short>("rows-mul16u", 0, 65535, -18, 35);
}

}  // namespace
