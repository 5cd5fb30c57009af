// Magnitudes and squares: exact integer results for every scale factor against integer
// references, the float magnitude within its bound, the complex floating squares bit for bit.
#include "kernels_support.h"

namespace {

using kt::Cplx16s;
using kt::Cplx64f;

// sqrt(re^2 + im^2) * 2^-sf rounded to nearest even, saturated to 32767, by integer square roots.
zot16s ref_magn(int re, int im, int sf) {
    // Each square is taken in long long because (-32768, -32768) sums to 2^31, one more than an
    // int holds. The 128-bit type leaves room for the shifts below: at sf = -40 the sum moves up
    // 80 bits and still fits.
    const unsigned __int128 s = (unsigned __int128)((long long)re * re + (long long)im * im);
    auto isqrt = [](unsigned __int128 v) {
        // The double root is just a starting guess, since v can have more bits than a double
        // keeps. The two loops then step r down and up until r^2 <= v < (r + 1)^2, so the result
        // is the exact floor whatever the rounding of the guess.
        unsigned __int128 r = (unsigned __int128)std::sqrt(double(v));
        while (r * r > v) --r;
        while ((r + 1) * (r + 1) <= v) ++r;
        return r;
    };
    unsigned __int128 q;
    if (sf <= 0) {
        // For sf <= 0 the factor goes under the root, as sqrt(s) * 2^-sf = sqrt(s * 4^-sf), so no
        // fraction bits are lost before rounding. With (1, 1) and sf = -14, v = 2 * 2^28 =
        // 536870912, q = 23170 and the remainder 22012 is not above q, so 23170 stands.
        const unsigned __int128 v = s << (2 * -sf);
        q = isqrt(v);
        if (v - q * q > q) ++q;  // no ties: v > q^2 + q means sqrt(v) > q + 1/2
    } else {
        // Shifting the floored root gives the floor of sqrt(s) / 2^sf, because dropping a fraction
        // first cannot change a floor by a whole power of two. What was dropped still matters for
        // rounding, so the next step goes back to s itself.
        q = isqrt(s) >> sf;
        // Compares sqrt(s) / 2^sf with q + 1/2 after squaring and clearing fractions, which keeps
        // it in integers. The product binds tighter than the shift, so the whole (2q + 1)^2 is
        // shifted. For (0, 5) at sf = 1, q = 2 and both sides are 100: a tie, and even q stays 2.
        // For (0, 7), q = 3 and both sides are 196, so odd q goes up to 4.
        const unsigned __int128 lhs = 4 * s, rhs = (2 * q + 1) * (2 * q + 1) << (2 * sf);
        if (lhs > rhs || (lhs == rhs && (q & 1))) ++q;
    }
    // A magnitude is not negative, so the upper limit is the one clamp needed.
    return zot16s(q > 32767 ? 32767 : q);
}

TEST(Magnitude, HandWorkedValues) {
    // The rows cover ties at sf = 1, saturation, and the vanishing point of the largest input:
    // (-32768, -32768) has magnitude 46340.95, which gives 0.707 and so 1 at sf = 16, but 0.354
    // and so 0 at sf = 17. The far factors -40 and 40 lie outside the range swept by the next
    // test.
    struct C {
        int re, im, sf, want;
    } cases[] = {{3, 4, 0, 5},           {3, 4, -1, 10},          {3, 4, 2, 1},           {3, 4, 1, 2},
                 {0, 1, 1, 0},           {0, 3, 1, 2},            {0, 5, 1, 2},           {0, 7, 1, 4},
                 {1, 1, 0, 1},           {1, 1, 1, 1},            {1, 1, -14, 23170},     {-32768, -32768, 0, 32767},
                 {-32768, -32768, -5, 32767}, {-32768, -32768, 1, 23170}, {-32768, -32768, 15, 1}, {32767, 32767, 0, 32767},
                 {32767, 32767, 1, 23170}, {-32768, 0, 0, 32767}, {-32768, 0, 15, 1},    {0, 30000, 0, 30000},
                 {0, 0, -14, 0},         {0, 0, 15, 0},           {-32768, -32768, 16, 1}, {-32768, -32768, 17, 0},
                 {1, 0, -15, 32767},     {0, 0, -20, 0},          {1, 0, -40, 32767},     {5, 5, 40, 0}};
    for (const C& c : cases) {
        const Cplx16s x{zot16s(c.re), zot16s(c.im)};
        const zot16s re = zot16s(c.re), im = zot16s(c.im);
        // No expected value is negative, so an output the kernel failed to write shows up as -1.
        zot16s a = -1, b = -1;
        zot::kern::magnitude_cplx_sfs(&x, &a, 1, c.sf);
        zot::kern::magnitude_sfs(&re, &im, &b, 1, c.sf);
        EXPECT_EQ(a, c.want) << c.re << "," << c.im << " sf " << c.sf;
        EXPECT_EQ(b, c.want) << c.re << "," << c.im << " sf " << c.sf;
        // The reference is held to the same hand-worked values, since the tests below rely on it
        // alone.
        EXPECT_EQ(ref_magn(c.re, c.im, c.sf), c.want);
    }
}

// Every real part with imaginary parts that make perfect squares, their neighbours and the
// limits, at every scale factor: ties and near-ties of the correction.
TEST(Magnitude, IntegerExactEveryScaleFactor) {
    std::vector<zot16s> re(65536), im(65536), o(65536);
    std::vector<Cplx16s> c(65536);
    std::vector<zot16s> oc(65536);
    // The real parts run through all 65536 values of the type once, so the position in the array
    // also varies the lane in which each value lands.
    for (int i = 0; i < 65536; ++i) re[i] = zot16s(i - 32768);
    for (int sf = -15; sf <= 17; ++sf) {
        for (int v : {0, 1, 2, -32768, 32767, 12345}) {
            std::fill(im.begin(), im.end(), zot16s(v));
            zot::kern::magnitude_sfs(re.data(), im.data(), o.data(), 65536, sf);
            // The parts are swapped for the complex kernel. The magnitude is symmetric in them, so
            // one expected value serves both calls while the complex kernel sees the full range in
            // its imaginary part.
            for (int i = 0; i < 65536; ++i) c[i] = {im[i], re[i]};
            zot::kern::magnitude_cplx_sfs(c.data(), oc.data(), 65536, sf);
            for (int i = 0; i < 65536; ++i) {
                const zot16s want = ref_magn(re[i], v, sf);
                ASSERT_EQ(o[i], want) << re[i] << "," << v << " sf " << sf;
                ASSERT_EQ(oc[i], want) << v << "," << re[i] << " sf " << sf;
            }
        }
    }
}

TEST(Magnitude, IntegerEveryCountAndOffset) {
    auto rng = zt::seeded_rng("magn16");
    for (int sf : {-14, -3, 0, 1, 6, 15}) {
        // An element size of 2 makes the sweep use 16 start offsets for each count from 0 to 129.
        // The pair pa, pb never coincides, because 5p + 3 and p differ modulo 16 for every p.
        kt::sweep(2, [&](int n, int pa, int pb) {
            auto a = kt::run<zot16s>(n, pa);
            auto b = kt::run<zot16s>(n, pb);
            // Shifting by 5 gives the output an offset different from both inputs, so a kernel
            // cannot pass by aligning one pointer and assuming the others follow.
            auto o = kt::run<zot16s>(n, (pa + 5) % 16);
            auto c = kt::run<Cplx16s>(n, pb);
            auto oc = kt::run<zot16s>(n, pa);
            a->fill_random(rng);
            b->fill_random(rng);
            for (int i = 0; i < n; ++i) c->ptr()[i] = {a->ptr()[i], b->ptr()[i]};
            zot::kern::magnitude_sfs(a->ptr(), b->ptr(), o->ptr(), n, sf);
            zot::kern::magnitude_cplx_sfs(c->ptr(), oc->ptr(), n, sf);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(o->ptr()[i], ref_magn(a->ptr()[i], b->ptr()[i], sf));
                // The planar result has just been matched to the reference, so equality with it
                // also proves the complex one.
                ASSERT_EQ(oc->ptr()[i], o->ptr()[i]);
            }
            ASSERT_TRUE(o->guards_intact() && oc->guards_intact());
        });
    }
}

TEST(Magnitude, FloatSpecialSumsAndBound) {
    const float nan = std::nanf("");
    // 0x1p-63f squares to 2^-126, the smallest normal float, while 0x1p-70f squares to 2^-140,
    // which is subnormal. Its sum 2^-139 has the root sqrt(2) * 2^-70, so a path that flushed
    // subnormals to zero would fail the fifth check.
    const Complex32fc sp[6] = {{0, 0}, {nan, 1}, {0x1p-63f, 0}, {3e19f, 3e19f}, {0x1p-70f, 0x1p-70f}, {-3, 4}};
    float o[6];
    zot::kern::magnitude_cplx(sp, o, 6);
    // Comparing bits demands positive zero; a plain comparison would also accept -0.
    EXPECT_EQ(kt::fbits(o[0]), 0u);
    EXPECT_TRUE(std::isnan(o[1]));
    EXPECT_EQ(o[2], 0x1p-63f);  // a sum of exactly 2^-126 takes the correctly rounded root
    EXPECT_EQ(o[3], INFINITY);  // the sum overflows
    EXPECT_EQ(o[4], float(std::sqrt(2.0) * 0x1p-70));
    EXPECT_NEAR(o[5], 5.0f, 2e-6f);

    auto rng = zt::seeded_rng("magn32");
    std::uniform_real_distribution<float> u(-1000.0f, 1000.0f);
    std::int64_t worst = 0;
    kt::sweep(8, [&](int n, int pa, int pb) {
        auto s = kt::run<Complex32fc>(n, pa);
        auto d = kt::run<float>(n, pb);
        for (int i = 0; i < n; ++i) s->ptr()[i] = {u(rng), u(rng)};
        // Plants a zero sum among ordinary neighbours, so the zero case is met inside a vector and
        // not just in a run of its own.
        if (n > 5) s->ptr()[n / 2] = {0, 0};
        zot::kern::magnitude_cplx(s->ptr(), d->ptr(), n);
        for (int i = 0; i < n; ++i) {
            const double re = s->ptr()[i].re, im = s->ptr()[i].im;
            // The product of two floats is exact in double, so each square is rounded once to
            // float, and then the float sum is rounded. The expected value is the root of that
            // rounded sum, which leaves the kernel's root step as the error being measured.
            const float sum = float(re * re) + float(im * im);
            const float want = float(std::sqrt(double(sum)));
            worst = std::max(worst, kt::ulps(d->ptr()[i], want));
            // The bound in units in the last place would let a tiny subnormal pass for zero, so
            // zero is required exactly.
            if (sum == 0.0f) {
                ASSERT_EQ(d->ptr()[i], 0.0f);
            }
        }
        ASSERT_TRUE(d->guards_intact());
    });
    // One Newton step on the 14-bit estimate: within 2 units in the last place of the root of the
    // rounded sum.
    EXPECT_LE(worst, 2);
}

// --- Squares ---------------------------------------------------------------------------------------

template <class T>
T ref_sqr(zot64s x, int sf) {
    __int128 num = __int128(x) * x, den = 1;
    // These two returns come before the shift because kt::scaled cannot shift by such amounts, and
    // negating the smallest int would overflow. Squares of the tested types stay below 2^32, so
    // beyond 100 they round to 0, and below -100 every nonzero square saturates.
    if (sf > 100) return 0;
    if (sf < -100) return x ? std::numeric_limits<T>::max() : T(0);
    kt::scaled(num, den, sf);
    return kt::sat<T>(kt::div_round_even(num, den));
}

TEST(Square, HandWorkedValues) {
    // Many rows sit in pairs on either side of a rounding or saturation edge. For 8 bits at sf =
    // 15, 221^2 / 32768 = 1.49 gives 1 and 222^2 / 32768 = 1.504 gives 2. For 16 bits signed at sf
    // = 1, 3^2 / 2 = 4.5 and 5^2 / 2 = 12.5 are ties that go to the even 4 and 12.
    struct C {
        int x, sf, want;
    } u8[] = {{15, 0, 225}, {16, 0, 255}, {3, 4, 1}, {255, 10, 64}, {221, 15, 1}, {222, 15, 2}, {181, 16, 0},
              {182, 16, 1}, {255, 17, 0}, {1, -7, 128}, {2, -7, 255}, {1, -8, 255}, {0, -8, 0}},
      u16[] = {{255, 0, 65025}, {256, 0, 65535}, {65535, 16, 65534}, {65535, 17, 32767}, {65535, 18, 16384},
               {65535, 19, 8192}, {65535, 30, 4}, {61303, 30, 3}, {61304, 30, 4}, {46340, 32, 0}, {46341, 32, 1},
               {181, -1, 65522}, {182, -1, 65535}},
      s16[] = {{3, 1, 4}, {5, 1, 12}, {7, 2, 12}, {-32768, 0, 32767}, {-32768, 30, 1}, {127, -1, 32258}, {128, -1, 32767}};
    for (const C& c : u8) {
        const zot8u x = zot8u(c.x);
        zot8u o;
        zot::kern::sqr_sfs<zot8u>(&x, &o, 1, c.sf);
        EXPECT_EQ(o, c.want) << c.x << " sf " << c.sf;
    }
    for (const C& c : u16) {
        const zot16u x = zot16u(c.x);
        zot16u o;
        zot::kern::sqr_sfs<zot16u>(&x, &o, 1, c.sf);
        EXPECT_EQ(o, c.want) << c.x << " sf " << c.sf;
    }
    for (const C& c : s16) {
        const zot16s x = zot16s(c.x);
        zot16s o;
        zot::kern::sqr_sfs<zot16s>(&x, &o, 1, c.sf);
        EXPECT_EQ(o, c.want) << c.x << " sf " << c.sf;
    }
    // The square is (re^2 - im^2, 2 re im), so (3, 4) gives (-7, 24), and at sf = 1 the real part
    // -3.5 ties to the even -4. Both parts at -32768 make an imaginary part of 2^31, which does
    // not fit in a signed 32-bit lane. The last row reaches -32768 exactly, without saturating.
    struct Z {
        int re, im, sf, wre, wim;
    } sc[] = {{3, 4, 0, -7, 24}, {3, 4, 1, -4, 12}, {3, 4, 2, -2, 6}, {1, 1, 2, 0, 0}, {-32768, -32768, 0, 0, 32767},
              {-32768, 0, 0, 32767, 0}, {-32768, -32768, 31, 0, 1}, {-32768, -32768, 32, 0, 0}, {1, 1, -16, 0, 32767},
              {-1, 1, -14, 0, -32768}};
    for (const Z& z : sc) {
        const Cplx16s x{zot16s(z.re), zot16s(z.im)};
        Cplx16s o;
        zot::kern::sqr_sfs<zot::kern::Cplx16s>(&x, &o, 1, z.sf);
        EXPECT_EQ(o.re, z.wre) << z.re << "," << z.im << " sf " << z.sf;
        EXPECT_EQ(o.im, z.wim) << z.re << "," << z.im << " sf " << z.sf;
    }
}

// Every input at every scale factor class, and beyond the classes.
TEST(Square, IntegerExhaustive) {
    std::vector<zot8u> a8(256), o8(256);
    for (int i = 0; i < 256; ++i) a8[i] = zot8u(i);
    // The range runs past both ends for 8 bits: from sf = 17 up even 255^2 = 65025 rounds to 0,
    // and from sf = -8 down every nonzero input saturates.
    for (int sf = -12; sf <= 20; ++sf) {
        zot::kern::sqr_sfs<zot8u>(a8.data(), o8.data(), 256, sf);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(o8[i], ref_sqr<zot8u>(i, sf)) << i << " sf " << sf;
    }
    std::vector<zot16u> a16(65536), o16(65536);
    std::vector<zot16s> s16(65536), p16(65536);
    for (int i = 0; i < 65536; ++i) {
        a16[i] = zot16u(i);
        s16[i] = zot16s(i - 32768);
    }
    // The ends of the int range check that a kernel neither negates nor shifts by a raw sf. At -15
    // a signed input of 1 already saturates while the unsigned one still gives 32768, so the two
    // types change class at different factors.
    for (int sf : {-2147483647 - 1, -40, -17, -16, -15, -14, -13, -8, -7, -2, -1, 0, 1, 2, 3, 4, 5, 9, 10, 15, 16, 17,
                   18, 19, 20, 25, 29, 30, 31, 32, 33, 34, 60, 2147483647}) {
        zot::kern::sqr_sfs<zot16u>(a16.data(), o16.data(), 65536, sf);
        zot::kern::sqr_sfs<zot16s>(s16.data(), p16.data(), 65536, sf);
        for (int i = 0; i < 65536; ++i) {
            ASSERT_EQ(o16[i], ref_sqr<zot16u>(i, sf)) << i << " sf " << sf;
            ASSERT_EQ(p16[i], ref_sqr<zot16s>(i - 32768, sf)) << i - 32768 << " sf " << sf;
        }
    }
}

TEST(Square, ComplexIntegerAgainstExact) {
    auto rng = zt::seeded_rng("sqr16sc");
    std::vector<Cplx16s> x(4096), o(4096);
    for (int sf = -18; sf <= 34; ++sf) {
        for (int i = 0; i < 4096; ++i) {
            x[i] = {zot16s(rng()), zot16s(rng())};
            // Shifting by a random amount makes small real parts common; plain random values would
            // rarely give small squares.
            if (i % 7 == 0) x[i].re = zot16s(x[i].re >> (rng() % 16));
            // Forces the extremes at every eleventh element: an imaginary result of 2^31 when both
            // parts are -32768, or a real result of 2^30 when the imaginary part is 0.
            if (i % 11 == 0) x[i] = {-32768, zot16s(i % 3 ? -32768 : 0)};
        }
        zot::kern::sqr_sfs<zot::kern::Cplx16s>(x.data(), o.data(), 4096, sf);
        for (int i = 0; i < 4096; ++i) {
            const zot64s a = x[i].re, b = x[i].im;
            // Each part has its own denominator because kt::scaled changes it in place; a shared
            // one would be scaled twice for sf > 0.
            __int128 re = a * a - b * b, im = 2 * a * b, d1 = 1, d2 = 1;
            kt::scaled(re, d1, sf);
            kt::scaled(im, d2, sf);
            ASSERT_EQ(o[i].re, kt::sat<zot16s>(kt::div_round_even(re, d1))) << a << "," << b << " sf " << sf;
            ASSERT_EQ(o[i].im, kt::sat<zot16s>(kt::div_round_even(im, d2))) << a << "," << b << " sf " << sf;
        }
    }
}

TEST(Square, EveryCountOffsetAndInPlace) {
    auto rng = zt::seeded_rng("sqr");
    kt::sweep(2, [&](int n, int pa, int pb) {
        // The factor cycles through -2 to 2 with the count, so left shifts, no shift and right
        // shifts are all met without another loop.
        const int sf = n % 5 - 2;
        auto a = kt::run<zot8u>(n, pa);
        auto b = kt::run<zot16u>(n, pa);
        auto c = kt::run<zot16s>(n, pa);
        auto z = kt::run<Cplx16s>(n, pb);
        auto f = kt::run<Complex32fc>(n, pb);
        auto g = kt::run<Cplx64f>(n, pb);
        a->fill_random(rng);
        b->fill_random(rng);
        c->fill_random(rng);
        for (int i = 0; i < n; ++i) {
            z->ptr()[i] = {zot16s(rng()), zot16s(rng())};
            // Dividing by 7 and 3 yields values with long fractions, so the products really round
            // and the order of operations shows in the last bits.
            f->ptr()[i] = {float(int(rng() % 2000) - 1000) / 7.0f, float(int(rng() % 2000) - 1000) / 3.0f};
            g->ptr()[i] = {double(int(rng() % 2000) - 1000) / 7.0, double(int(rng() % 2000) - 1000) / 3.0};
        }
        auto ao = kt::run<zot8u>(n, pb);
        auto bo = kt::run<zot16u>(n, pb);
        auto co = kt::run<zot16s>(n, pb);
        auto zo = kt::run<Cplx16s>(n, pa);
        auto fo = kt::run<Complex32fc>(n, pa);
        auto go = kt::run<Cplx64f>(n, pa);
        zot::kern::sqr_sfs<zot8u>(a->ptr(), ao->ptr(), n, sf);
        zot::kern::sqr_sfs<zot16u>(b->ptr(), bo->ptr(), n, sf);
        zot::kern::sqr_sfs<zot16s>(c->ptr(), co->ptr(), n, sf);
        zot::kern::sqr_sfs<zot::kern::Cplx16s>(z->ptr(), zo->ptr(), n, sf);
        zot::kern::sqr<Complex32fc>(f->ptr(), fo->ptr(), n);
        zot::kern::sqr<zot::kern::Cplx64f>(g->ptr(), go->ptr(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(ao->ptr()[i], ref_sqr<zot8u>(a->ptr()[i], sf));
            ASSERT_EQ(bo->ptr()[i], ref_sqr<zot16u>(b->ptr()[i], sf));
            ASSERT_EQ(co->ptr()[i], ref_sqr<zot16s>(c->ptr()[i], sf));
            const zot64s zr = z->ptr()[i].re, zi = z->ptr()[i].im;
            __int128 re = zr * zr - zi * zi, im = 2 * zr * zi, d1 = 1, d2 = 1;
            kt::scaled(re, d1, sf);
            kt::scaled(im, d2, sf);
            ASSERT_EQ(zo->ptr()[i].re, kt::sat<zot16s>(kt::div_round_even(re, d1)));
            ASSERT_EQ(zo->ptr()[i].im, kt::sat<zot16s>(kt::div_round_even(im, d2)));
            // Products rounded on their own, then the difference; the doubled rounded product.
            const float fr = f->ptr()[i].re, fi = f->ptr()[i].im;
            const float frr = fr * fr, fii = fi * fi, fp = fr * fi;
            // Bits are compared because a fused multiply-subtract would skip the rounding of one
            // product and could change the last bit.
            ASSERT_EQ(kt::fbits(fo->ptr()[i].re), kt::fbits(frr - fii));
            ASSERT_EQ(kt::fbits(fo->ptr()[i].im), kt::fbits(fp + fp));
            const double gr = g->ptr()[i].re, gi = g->ptr()[i].im;
            const double grr = gr * gr, gii = gi * gi, gp = gr * gi;
            ASSERT_EQ(kt::dbits(go->ptr()[i].re), kt::dbits(grr - gii));
            ASSERT_EQ(kt::dbits(go->ptr()[i].im), kt::dbits(gp + gp));
        }
        ASSERT_TRUE(ao->guards_intact() && bo->guards_intact() && co->guards_intact() && zo->guards_intact() &&
                    fo->guards_intact() && go->guards_intact());
        // In place gives the same bytes.
        zot::kern::sqr_sfs<zot16u>(b->ptr(), b->ptr(), n, sf);
        // The in-place calls overwrite their sources, so they must come after the reference loop
        // above, which still reads them.
        zot::kern::sqr_sfs<zot::kern::Cplx16s>(z->ptr(), z->ptr(), n, sf);
        zot::kern::sqr<Complex32fc>(f->ptr(), f->ptr(), n);
        ASSERT_EQ(kt::values(*b), kt::values(*bo));
        // An empty run has no bytes to compare, and its pointers need not be valid for memcmp.
        if (n) {
            ASSERT_EQ(0, std::memcmp(z->ptr(), zo->ptr(), n * sizeof(Cplx16s)));
            ASSERT_EQ(0, std::memcmp(f->ptr(), fo->ptr(), n * sizeof(Complex32fc)));
        }
    });
}

}  // namespace
