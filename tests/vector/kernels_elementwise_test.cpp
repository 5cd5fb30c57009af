// Complex parts, saturating absolute values, reversal and element-wise extrema: every count from 0
// to 129 at every start offset, in place and out of place, nothing written outside the run.
#include "kernels_support.h"

namespace {

using kt::Cplx16s;
using kt::Cplx64f;

template <class T>
void fill(zt::Image<T>& img, std::mt19937_64& rng) {
    img.fill_random(rng, -1.0e6, 1.0e6);
}

// Negating -32768 gives 32768, which 16 bits cannot hold, so the first element expects 32767. The
// same value in a real part must pass through untouched, as the third element shows.
TEST(ComplexParts, ConjugateValues) {
    const Cplx16s in[4] = {{5, -32768}, {0, 32767}, {-32768, 0}, {-7, 1}};
    const Cplx16s want[4] = {{5, 32767}, {0, -32767}, {-32768, 0}, {-7, -1}};
    Cplx16s out[4], io[4];
    std::memcpy(io, in, sizeof io);
    zot::kern::conj<zot::kern::Cplx16s>(in, out, 4);
    zot::kern::conj_inplace<zot::kern::Cplx16s>(io, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].re, want[i].re);
        EXPECT_EQ(out[i].im, want[i].im);
        EXPECT_EQ(io[i].im, want[i].im);
    }
    // These results are compared as bits, because 0.0 equals -0.0 and a NaN never equals itself
    // under floating-point comparison.
    const Complex32fc f[2] = {{1.0f, 0.0f}, {2.0f, kt::bits_of<float>(0x7FC01234u)}};
    Complex32fc g[2];
    zot::kern::conj<Complex32fc>(f, g, 2);
    EXPECT_EQ(kt::fbits(g[0].re), kt::fbits(1.0f));
    EXPECT_EQ(kt::fbits(g[0].im), 0x80000000u);         // -0
    EXPECT_EQ(kt::fbits(g[1].im), 0xFFC01234u);         // the NaN keeps its payload, sign flipped
}

// The sources fc, sc and dc sit at offset pa and stay unchanged through one sweep step. Split runs
// feed the building stage, so each later comparison goes straight back to the sources and covers
// the round trip.
TEST(ComplexParts, EveryCountAndOffset) {
    auto rng = zt::seeded_rng("cplx");
    kt::sweep(8, [&](int n, int pa, int pb) {
        auto fc = kt::run<Complex32fc>(n, pa);
        auto sc = kt::run<Cplx16s>(n, pa);
        auto dc = kt::run<Cplx64f>(n, pa);
        for (int i = 0; i < n; ++i) {
            // Whole numbers plus a half or a quarter are exact in float, and neither part can be
            // zero.
            fc->ptr()[i] = {float(rng() % 2001) - 1000.5f, float(rng() % 2001) - 1000.25f};
            sc->ptr()[i] = {zot16s(rng()), zot16s(rng())};
            // A random draw would rarely hit -32768, so indexes 2, 7, 12 and so on get it, which
            // puts the saturating case at varying positions within a vector and in the tail.
            if (i % 5 == 2) sc->ptr()[i].im = -32768;
            dc->ptr()[i] = {double(rng() % 100000) * 0.37, double(rng() % 100000) * -0.11};
        }
        // Conjugation out of place and in place.
        auto fo = kt::run<Complex32fc>(n, pb);
        auto so = kt::run<Cplx16s>(n, pb);
        zot::kern::conj<Complex32fc>(fc->ptr(), fo->ptr(), n);
        zot::kern::conj<zot::kern::Cplx16s>(sc->ptr(), so->ptr(), n);
        for (int i = 0; i < n; ++i) {
            // A fatal assertion returns from the enclosing function, here only the lambda, which
            // must therefore return void.
            ASSERT_EQ(kt::fbits(fo->ptr()[i].re), kt::fbits(fc->ptr()[i].re));
            // The XOR flips just the sign bit, so any other changed bit in the imaginary part
            // fails.
            ASSERT_EQ(kt::fbits(fo->ptr()[i].im), kt::fbits(fc->ptr()[i].im) ^ 0x80000000u);
            ASSERT_EQ(so->ptr()[i].re, sc->ptr()[i].re);
            // Widened to int, so that the negation in the next line cannot overflow 16 bits.
            const int im = sc->ptr()[i].im;
            ASSERT_EQ(so->ptr()[i].im, im == -32768 ? 32767 : -im);
        }
        ASSERT_TRUE(fo->guards_intact() && so->guards_intact());
        auto fi = kt::run<Complex32fc>(n, pb);
        auto si = kt::run<Cplx16s>(n, pb);
        // An empty run skips memcpy, since a null pointer is not allowed there even for zero
        // bytes.
        if (n) std::memcpy(fi->ptr(), fc->ptr(), n * sizeof(Complex32fc));
        if (n) std::memcpy(si->ptr(), sc->ptr(), n * sizeof(Cplx16s));
        zot::kern::conj_inplace<Complex32fc>(fi->ptr(), n);
        zot::kern::conj_inplace<zot::kern::Cplx16s>(si->ptr(), n);
        // fo was already checked element by element, so equal bytes prove the in-place result as
        // well, signs included.
        ASSERT_EQ(0, n ? std::memcmp(fi->ptr(), fo->ptr(), n * sizeof(Complex32fc)) : 0);
        ASSERT_EQ(0, n ? std::memcmp(si->ptr(), so->ptr(), n * sizeof(Cplx16s)) : 0);
        ASSERT_TRUE(fi->guards_intact() && si->guards_intact());

        // Splitting.
        auto fr = kt::run<float>(n, pb), fim = kt::run<float>(n, (pb + 1) % 16);
        // The imaginary destinations are shifted against the real ones and wrap at 16: with pb at
        // 14, sim starts at offset 1 while sr starts at 14.
        auto sr = kt::run<zot16s>(n, pb), sim = kt::run<zot16s>(n, (pb + 3) % 16);
        auto dr = kt::run<double>(n, pb);
        zot::kern::real_part<Complex32fc, zot32f>(fc->ptr(), fr->ptr(), n);
        zot::kern::imag_part<Complex32fc, zot32f>(fc->ptr(), fim->ptr(), n);
        zot::kern::real_part<zot::kern::Cplx16s, zot16s>(sc->ptr(), sr->ptr(), n);
        zot::kern::imag_part<zot::kern::Cplx16s, zot16s>(sc->ptr(), sim->ptr(), n);
        zot::kern::real_part<zot::kern::Cplx64f, zot64f>(dc->ptr(), dr->ptr(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(fr->ptr()[i], fc->ptr()[i].re);
            ASSERT_EQ(fim->ptr()[i], fc->ptr()[i].im);
            ASSERT_EQ(sr->ptr()[i], sc->ptr()[i].re);
            ASSERT_EQ(sim->ptr()[i], sc->ptr()[i].im);
            ASSERT_EQ(dr->ptr()[i], dc->ptr()[i].re);
        }
        ASSERT_TRUE(fr->guards_intact() && fim->guards_intact() && sr->guards_intact() && sim->guards_intact() &&
                    dr->guards_intact());

        // Building.
        auto dd = kt::run<Cplx64f>(n, pb);
        auto s2 = kt::run<Cplx16s>(n, pb), sre = kt::run<Cplx16s>(n, pa), sio = kt::run<Cplx16s>(n, pb);
        auto di = kt::run<double>(n, pa);
        // The 64-bit imaginary parts are filled by hand, while dr comes from real_part above. This
        // puts the two inputs of the join at offsets pa and pb.
        for (int i = 0; i < n; ++i) di->ptr()[i] = dc->ptr()[i].im;
        zot::kern::real_to_cplx<zot64f, zot::kern::Cplx64f>(dr->ptr(), di->ptr(), dd->ptr(), n);
        zot::kern::real_to_cplx<zot16s, zot::kern::Cplx16s>(sr->ptr(), sim->ptr(), s2->ptr(), n);
        // With only one part supplied, the kernel must write zeros into the other one instead of
        // skipping it, which the checks on sre.im and sio.re below demand.
        zot::kern::real_to_cplx_re<zot16s, zot::kern::Cplx16s>(sr->ptr(), sre->ptr(), n);
        zot::kern::real_to_cplx_im<zot16s, zot::kern::Cplx16s>(sim->ptr(), sio->ptr(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(dd->ptr()[i].re, dc->ptr()[i].re);
            ASSERT_EQ(dd->ptr()[i].im, dc->ptr()[i].im);
            ASSERT_EQ(s2->ptr()[i].re, sc->ptr()[i].re);
            ASSERT_EQ(s2->ptr()[i].im, sc->ptr()[i].im);
            ASSERT_EQ(sre->ptr()[i].re, sc->ptr()[i].re);
            ASSERT_EQ(sre->ptr()[i].im, 0);
            ASSERT_EQ(sio->ptr()[i].re, 0);
            ASSERT_EQ(sio->ptr()[i].im, sc->ptr()[i].im);
        }
        ASSERT_TRUE(dd->guards_intact() && s2->guards_intact() && sre->guards_intact() && sio->guards_intact());
    });
}

// Long 64-bit runs are written with streaming stores: the same values, nothing outside the run.
TEST(ComplexParts, StreamedLongRuns) {
    // Both counts, 174771 and 174847, are odd, so a loop that takes two elements at a time always
    // leaves one over.
    for (int n : {174762 + 8 + 1, 174762 + 8 + 77}) {
        for (int pad : {0, 1}) {
            auto src = kt::run<Cplx64f>(n, pad);
            // Multiples of 0.5 and 0.25 this small are exact in double, so the comparisons below
            // need no tolerance.
            for (int i = 0; i < n; ++i) src->ptr()[i] = {i * 0.5, -i * 0.25};
            // The imaginary input takes the opposite offset to the real one, so the two never
            // start equally aligned when they are joined.
            auto re = kt::run<double>(n, pad), im = kt::run<double>(n, 1 - pad);
            zot::kern::real_part<zot::kern::Cplx64f, zot64f>(src->ptr(), re->ptr(), n);
            for (int i = 0; i < n; ++i) im->ptr()[i] = -i * 0.25;
            auto back = kt::run<Cplx64f>(n, 1 - pad);
            zot::kern::real_to_cplx<zot64f, zot::kern::Cplx64f>(re->ptr(), im->ptr(), back->ptr(), n);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(re->ptr()[i], i * 0.5);
                ASSERT_EQ(back->ptr()[i].re, i * 0.5);
                ASSERT_EQ(back->ptr()[i].im, -i * 0.25);
            }
            EXPECT_TRUE(re->guards_intact() && back->guards_intact());
        }
    }
}

TEST(AbsFlip, AbsoluteValuesSaturate) {
    // Both -32768 and -32767 end at 32767, the first by saturation and the second exactly.
    const zot16s a[5] = {-32768, -32767, -1, 0, 32767};
    const zot16s wa[5] = {32767, 32767, 1, 0, 32767};
    zot16s o[5], io[5];
    std::memcpy(io, a, sizeof io);
    zot::kern::absolute<zot16s>(a, o, 5);
    // Source and destination are the same pointer, so the kernel must read each element before it
    // overwrites it.
    zot::kern::absolute<zot16s>(io, io, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(o[i], wa[i]);
    EXPECT_EQ(0, std::memcmp(o, io, sizeof o));
    // The lowest value is built by subtraction because 2147483648 does not fit an int literal.
    const zot32s b[3] = {-2147483647 - 1, -5, 2147483647};
    zot32s ob[3];
    zot::kern::absolute<zot32s>(b, ob, 3);
    EXPECT_EQ(ob[0], 2147483647);
    EXPECT_EQ(ob[1], 5);
    EXPECT_EQ(ob[2], 2147483647);

    auto rng = zt::seeded_rng("abs");
    kt::sweep(2, [&](int n, int pa, int pb) {
        auto s = kt::run<zot16s>(n, pa);
        auto d = kt::run<zot16s>(n, pb);
        auto s32 = kt::run<zot32s>(n, pa);
        auto d32 = kt::run<zot32s>(n, pb);
        s->fill_random(rng);
        s32->fill_random(rng);
        zot::kern::absolute<zot16s>(s->ptr(), d->ptr(), n);
        zot::kern::absolute<zot32s>(s32->ptr(), d32->ptr(), n);
        for (int i = 0; i < n; ++i) {
            // The absolute value is taken in int, where 32768 is representable, and only then
            // saturated to 32767. The 32-bit check does the same through 64 bits.
            ASSERT_EQ(d->ptr()[i], kt::sat<zot16s>(std::abs(int(s->ptr()[i]))));
            ASSERT_EQ(d32->ptr()[i], kt::sat<zot32s>(std::llabs(zot64s(s32->ptr()[i]))));
        }
        ASSERT_TRUE(d->guards_intact() && d32->guards_intact());
    });
}

// Checks a reversal kernel out of place and in place against the same source. A null flip leaves
// out the first half, for types tested only in place.
template <class T, class Out, class In>
void check_flip(Out flip, In flip_in_place, std::mt19937_64& rng) {
    kt::sweep(sizeof(T) == 1 ? 1 : sizeof(T), [&](int n, int pa, int pb) {
        auto s = kt::run<T>(n, pa);
        // Values run from 1 to 251, so they fit a byte, are exact in float, and an element left at
        // zero cannot pass.
        for (int i = 0; i < n; ++i) s->ptr()[i] = T(rng() % 251 + 1);
        if (flip) {
            auto d = kt::run<T>(n, pb);
            flip(s->ptr(), d->ptr(), n);
            for (int i = 0; i < n; ++i) ASSERT_EQ(d->ptr()[i], s->ptr()[n - 1 - i]) << n;
            ASSERT_TRUE(d->guards_intact()) << n;
        }
        auto io = kt::run<T>(n, pb);
        // The in-place kernel works on a copy, because s is still needed as the reference.
        if (n) std::memcpy(io->ptr(), s->ptr(), n * sizeof(T));
        flip_in_place(io->ptr(), n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(io->ptr()[i], s->ptr()[n - 1 - i]) << n;
        ASSERT_TRUE(io->guards_intact()) << n;
    });
}

TEST(AbsFlip, ReversalAtEveryCountAndOffset) {
    auto rng = zt::seeded_rng("flip");
    // The calls share one generator, so reordering them changes the data each type sees.
    check_flip<zot8u>(zot::kern::reverse<zot8u>, zot::kern::reverse_inplace<zot8u>, rng);
    check_flip<zot16u>(zot::kern::reverse<zot16u>, zot::kern::reverse_inplace<zot16u>, rng);
    // The cast gives Out a callable pointer type. A bare nullptr would be deduced as
    // std::nullptr_t, and the call to flip would not compile.
    check_flip<zot32f>(static_cast<void (*)(const zot32f*, zot32f*, int)>(nullptr), zot::kern::reverse_inplace<zot32f>, rng);
    // Runs longer than two vectors, the middle element of an odd run stays.
    for (int n : {255, 256, 257, 1001}) {
        std::vector<zot16u> v(n), w(n);
        // All values are distinct, so any misplaced element shows. For 1001, index 500 must still
        // hold 500.
        for (int i = 0; i < n; ++i) v[i] = zot16u(i);
        // This must come before the in-place call, which overwrites v.
        zot::kern::reverse<zot16u>(v.data(), w.data(), n);
        zot::kern::reverse_inplace<zot16u>(v.data(), n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(v[i], n - 1 - i);
        EXPECT_EQ(v, w);
    }
}

// The second operand of these kernels is both input and result. Hence a and b start with equal
// contents, one for the minimum and one for the maximum.
template <class T>
void check_extrema(void (*mn)(const T*, T*, int), void (*mx)(const T*, T*, int), std::mt19937_64& rng) {
    kt::sweep(sizeof(T), [&](int n, int pa, int pb) {
        auto s = kt::run<T>(n, pa);
        auto a = kt::run<T>(n, pb), b = kt::run<T>(n, pb);
        s->fill_random(rng);
        a->fill_random(rng);
        if (n) std::memcpy(b->ptr(), a->ptr(), n * sizeof(T));
        // The old contents are saved because both runs are overwritten before the comparison needs
        // them.
        const std::vector<T> before = kt::values(*a);
        mn(s->ptr(), a->ptr(), n);
        mx(s->ptr(), b->ptr(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(a->ptr()[i], std::min(s->ptr()[i], before[i]));
            ASSERT_EQ(b->ptr()[i], std::max(s->ptr()[i], before[i]));
        }
        ASSERT_TRUE(a->guards_intact() && b->guards_intact());
        // The same run as both operands stays as it is.
        mn(a->ptr(), a->ptr(), n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(a->ptr()[i], std::min(s->ptr()[i], before[i]));
    });
}

TEST(Extrema, EveryCountAndOffset) {
    // The pairs cover the lowest value against zero, a tie, and opposite signs.
    const zot16s x[3] = {-32768, 5, 7};
    zot16s lo[3] = {0, 5, -7}, hi[3] = {0, 5, -7};
    zot::kern::min_every_inplace<zot16s>(x, lo, 3);
    zot::kern::max_every_inplace<zot16s>(x, hi, 3);
    EXPECT_EQ(lo[0], -32768);
    EXPECT_EQ(lo[2], -7);
    EXPECT_EQ(hi[0], 0);
    EXPECT_EQ(hi[2], 7);
    // Read as signed, 65535 would be -1 and both results would swap, so this pair proves the
    // comparison is unsigned.
    const zot16u u = 65535;
    zot16u ul = 1, uh = 1;
    zot::kern::min_every_inplace<zot16u>(&u, &ul, 1);
    zot::kern::max_every_inplace<zot16u>(&u, &uh, 1);
    EXPECT_EQ(ul, 1);
    EXPECT_EQ(uh, 65535);

    auto rng = zt::seeded_rng("extrema");
    check_extrema<zot16s>(zot::kern::min_every_inplace<zot16s>, zot::kern::max_every_inplace<zot16s>, rng);
    check_extrema<zot16u>(zot::kern::min_every_inplace<zot16u>, zot::kern::max_every_inplace<zot16u>, rng);
    check_extrema<zot8u>(zot::kern::min_every_inplace<zot8u>, zot::kern::max_every_inplace<zot8u>, rng);
}

TEST(Elementwise, NegativeCountsWriteNothing) {
    // The operands differ, so a stray element from the minimum or the absolute value would replace
    // the first 9 with 1.
    zot16s a[4] = {1, 2, 3, 4}, b[4] = {9, 9, 9, 9};
    zot::kern::min_every_inplace<zot16s>(a, b, -1);
    zot::kern::max_every_inplace<zot8u>(reinterpret_cast<zot8u*>(a), reinterpret_cast<zot8u*>(b), -3);
    zot::kern::absolute<zot16s>(a, b, 0);
    zot::kern::reverse_inplace<zot16u>(reinterpret_cast<zot16u*>(b), -2);
    zot::kern::conj<zot::kern::Cplx16s>(reinterpret_cast<Cplx16s*>(a), reinterpret_cast<Cplx16s*>(b), 0);
    for (zot16s v : b) EXPECT_EQ(v, 9);
}

}  // namespace
