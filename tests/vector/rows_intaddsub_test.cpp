// Scaled integer sums and differences against an exact 64-bit reference, every scale-factor
// class, vectors and constants, out of place and in place.
#include "rows1d_support.h"

namespace {

using namespace rt;

// Exact expected value of v divided by 2^sf, rounded with ties to even and clamped to the range of
// T. A negative sf multiplies by 2^-sf instead. With sf 1, 3 is the tie 1.5 and gives 2, while -3
// gives -2.
template <class T>
T ref_scale(long long v, int sf) {
    // From 40 up the quotient is taken as 0: sums and differences of 8- and 16-bit elements stay
    // below 2^18, far under half of 2^40. On the negative side, a shift beyond 30 is replaced by
    // plus or minus 2^40, which is enough to saturate, and zero stays zero at every factor.
    if (sf > 0) v = sf >= 40 ? 0 : round_even_q(v, 1ll << sf);
    else if (sf < 0 && v != 0) v = -sf > 30 ? (v > 0 ? 1ll << 40 : -(1ll << 40)) : v * (1ll << -sf);
    const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(v < lo ? lo : v > hi ? hi : v);
}

TEST(RowsAddSub, HandWorkedValues) {
    struct C8 {
        bool sub;
        unsigned char a, b;
        int sf;
        unsigned char want;
    } c8[] = {{false, 1, 2, 1, 2},  {false, 2, 3, 1, 2},     {false, 3, 4, 1, 4}, {false, 255, 255, 1, 255},
              {false, 255, 255, 9, 1}, {false, 255, 255, 10, 0}, {false, 1, 0, -7, 128}, {false, 1, 1, -7, 255},
              {false, 0, 0, -8, 0},  {false, 0, 1, -8, 255},   {true, 5, 3, 0, 0},  {true, 5, 3, -20, 0},
              {true, 3, 4, -8, 255}};
    // The subtracting entry computes b - a, so 5, 3 gives -2 and clamps to 0, while 3, 4 at sf -8
    // gives 256 and clamps to 255.
    for (const C8& c : c8) {
        unsigned char o;
        ASSERT_EQ((c.sub ? sub_sfs<zot8u> : add_sfs<zot8u>)(&c.a, &c.b, &o, 1, c.sf), StatusOk);
        EXPECT_EQ(o, c.want) << c.sub << " " << int(c.a) << "," << int(c.b) << " sf " << c.sf;
    }
    struct C16 {
        short a, b;
        int sf;
        short want;
    } c16[] = {{-1, 0, 1, 0},          {-3, 0, 1, -2},    {-32768, -32768, 1, -32768}, {32767, 32767, 16, 1},
               {-32768, -32768, 16, -1}, {1, 0, 17, 0},   {1, 0, -15, 32767},          {-1, 0, -15, -32768},
               {1, 0, -16, 32767},      {-1, 0, -16, -32768}, {0, 0, -16, 0}};
    for (const C16& c : c16) {
        short o;
        ASSERT_EQ(add_sfs<zot16s>(&c.a, &c.b, &o, 1, c.sf), StatusOk);
        EXPECT_EQ(o, c.want) << c.a << "+" << c.b << " sf " << c.sf;
    }
    const short src[2] = {1, 3};
    short o[2];
    ASSERT_EQ(subc_sfs<zot16s>(src, 0x10000, o, 2, 0), StatusOk);  // low 16 bits 0: a copy
    EXPECT_EQ(o[1], 3);
    // A zero constant still goes through the scaling when sf is not 0: 1 / 2 ties down to 0 and 3
    // / 2 ties up to 2.
    ASSERT_EQ(subc_sfs<zot16s>(src, 0, o, 2, 1), StatusOk);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 2);
    const unsigned short mx = 65535, z = 0, one = 1, two = 2;
    unsigned short u;
    // The largest sum, 131070, is just under 2^17, so it rounds to 1 at sf 17 and falls just below
    // one half at sf 18.
    add_sfs<zot16u>(&mx, &mx, &u, 1, 17);
    EXPECT_EQ(u, 1);
    add_sfs<zot16u>(&mx, &mx, &u, 1, 18);
    EXPECT_EQ(u, 0);
    sub_sfs<zot16u>(&z, &mx, &u, 1, 16);
    EXPECT_EQ(u, 1);
    sub_sfs<zot16u>(&z, &mx, &u, 1, 17);
    EXPECT_EQ(u, 0);
    // A difference of 1 shifted by 15 still fits as 32768; a difference of 2 reaches 65536 and
    // saturates.
    sub_sfs<zot16u>(&z, &one, &u, 1, -15);
    EXPECT_EQ(u, 32768);
    sub_sfs<zot16u>(&z, &two, &u, 1, -15);
    EXPECT_EQ(u, 65535);
    unsigned char b8[3] = {0, 1, 200}, o8[3];
    add_bound_kernel(b8, o8, 3);
    EXPECT_EQ(o8[0], 0);
    EXPECT_EQ(o8[1], 255);
    EXPECT_EQ(add_sfs<zot8u>(b8, nullptr, o8, 1, 0), StatusNullPointer);
    EXPECT_EQ(add_sfs<zot8u>(b8, b8, o8, 0, 0), StatusBadSize);
}

// Both vector entries share the type Fn and both constant entries FnC, so each pair must have
// matching signatures.
template <class T, class Fn, class FnC>
void sweep(const char* name, double lo, double hi, Fn add, Fn sub, FnC addc, FnC subc) {
    auto rng = zt::seeded_rng(name);
    const int n = 200;
    auto a = random_vec<T>(n, rng, lo, hi), b = random_vec<T>(n, rng, lo, hi);
    // Forces the sums of both range ends and a zero pair into the data; length 1 sees only the low
    // end.
    a[0] = T(lo), b[0] = T(lo), a[1] = T(hi), b[1] = T(hi), a[2] = b[2] = 0;
    const int c = int(b[7]);
    // Reaches past both limits for these types: from 18 up every result rounds to 0, and from -16
    // down every nonzero one saturates.
    for (int sf = -20; sf <= 20; ++sf) {
        for (int len : {1, 9, 200}) {
            Guarded<T> d(len, 1), e(len, 2), f(len, 3), g(len, 1);
            ASSERT_EQ(add(a.data(), b.data(), d.data(), len, sf), StatusOk);
            ASSERT_EQ(sub(a.data(), b.data(), e.data(), len, sf), StatusOk);
            addc(a.data(), c, f.data(), len, sf);
            subc(a.data(), c, g.data(), len, sf);
            for (int i = 0; i < len; ++i) {
                ASSERT_EQ(d[i], ref_scale<T>((long long)a[i] + b[i], sf)) << name << " add sf " << sf;
                // The vector form subtracts its first source from its second, whereas the constant
                // form below subtracts the constant from the source.
                ASSERT_EQ(e[i], ref_scale<T>((long long)b[i] - a[i], sf)) << name << " sub sf " << sf;
                ASSERT_EQ(f[i], ref_scale<T>((long long)a[i] + T(c), sf)) << name << " addc sf " << sf;
                ASSERT_EQ(g[i], ref_scale<T>((long long)a[i] - T(c), sf)) << name << " subc sf " << sf;
            }
            ASSERT_TRUE(d.guards_intact() && e.guards_intact() && f.guards_intact() && g.guards_intact());
        }
    }
}

TEST(RowsAddSub, EveryScaleFactorAgainstExactResults) {
    sweep<unsigned char>("rows-as8u", 0, 255, add_sfs<zot8u>, sub_sfs<zot8u>, addc_sfs_kernel<zot8u>, subc_sfs_kernel<zot8u>);
    sweep<short>("rows-as16s", -32768, 32767, add_sfs<zot16s>, sub_sfs<zot16s>, addc_sfs_kernel<zot16s>, subc_sfs_kernel<zot16s>);
    sweep<unsigned short>("rows-as16u", 0, 65535, add_sfs<zot16u>, sub_sfs<zot16u>, addc_sfs_kernel<zot16u>,
                          subc_sfs_kernel<zot16u>);
    // In place equals out of place.
    std::vector<short> a = {1, -7, 300, -32768}, b = {5, 9, -300, -1}, o(4);
    // Must run before the in-place call, which overwrites b with b - a scaled; the last element is
    // 32767 / 4, rounded to 8192.
    sub_sfs<zot16s>(a.data(), b.data(), o.data(), 4, 2);
    sub_sfs_inplace<zot16s>(a.data(), b.data(), 4, 2);
    EXPECT_EQ(o, b);
}

}  // namespace
