// The columns of the two-dimensional FFT, bit for bit against the one-dimensional executors: every
// row transformed by the row specification, then every column gathered, transformed by the column
// specification and put back (inverse real transforms: columns first). Columns of a complex image
// are complex; of a real packed image, column 0 and column W-1 are real sequences and the pairs
// (2j-1, 2j) complex ones, per channel (the alpha channel of AC4 untouched). Orders 1 to 10 on
// each axis (and wide images whose work buffer holds sixteen columns' work area), every flag, both
// directions, out of place at odd steps from starts off the floats' alignment and in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "transform/dft/columns.h"
#include "transform/dft/dft.h"
#include "transform/fft/fft.h"
#include "transform/image/dft2d.h"
#include "transform/image/fft2d.h"
#include "zotip.h"
#include "support/fpregs.h"
#include "support/nan_order.h"

namespace {

using zot::fft::FftSpec1D;

// A one-dimensional specification of the FFT (length 2^order) or of the DFT (any length), with
// its work buffer.
struct Spec1 {
    bool dft;
    std::vector<zot8u> mem, work;
    FftSpec1D* sp = nullptr;
    Spec1(bool isDft, int n, int flag, bool real) : dft(isDft) {
        int s = 0, i = 0, w = 0;
        if (dft) {
            EXPECT_EQ(zot::dft::get_size(real, n, flag, 0, &s, &i, &w), StatusOk);
            mem.resize(s + 64);
            std::vector<zot8u> init(i + 64);
            work.resize(w + 64);
            EXPECT_EQ(zot::dft::init(real, n, flag, 0, mem.data(), init.data()), StatusOk);
            return;
        }
        int order = 0;
        while ((1 << order) < n) ++order;
        using namespace zot::fft;
        EXPECT_EQ((real ? fft_get_size_r : fft_get_size_c)(order, flag, 0, &s, &i, &w), StatusOk);
        mem.resize(s + 64);
        std::vector<zot8u> init(i + 64);
        work.resize(w + 64);
        EXPECT_EQ((real ? fft_init_r : fft_init_c)(&sp, order, flag, 0, mem.data(), init.data()),
                  StatusOk);
    }
    void c(bool inv, std::vector<float>& v) {  // complex, in place, natural order
        auto* p = reinterpret_cast<Complex32fc*>(v.data());
        if (dft) {
            ASSERT_EQ(inv ? zot::dft::inv_c(p, p, mem.data(), work.data()) : zot::dft::fwd_c(p, p, mem.data(), work.data()),
                      StatusOk);
            return;
        }
        ASSERT_EQ(inv ? zot::fft::fft_inv_c_to_c(p, p, sp, work.data())
                      : zot::fft::fft_fwd_c_to_c(p, p, sp, work.data()),
                  StatusOk);
    }
    void r(bool inv, std::vector<float>& v) {  // real, Pack layout
        float* p = v.data();
        if (dft) {
            ASSERT_EQ(inv ? zot::dft::inv_r(p, p, mem.data(), work.data()) : zot::dft::fwd_r(p, p, mem.data(), work.data()),
                      StatusOk);
            return;
        }
        ASSERT_EQ(inv ? zot::fft::fft_inv_pack_to_r(p, p, sp, work.data())
                      : zot::fft::fft_fwd_r_to_pack(p, p, sp, work.data()),
                  StatusOk);
    }
};

// A plane of W x H floats (complex: 2W floats a row) and its rows and columns.
struct Plane {
    int W, H, fpv;  // floats per value: 2 complex, 1 real
    std::vector<float> v;
    std::vector<float> row(int y) const {
        return {v.begin() + std::size_t(y) * W * fpv, v.begin() + std::size_t(y + 1) * W * fpv};
    }
    void setRow(int y, const std::vector<float>& r) { std::copy(r.begin(), r.end(), v.begin() + std::size_t(y) * W * fpv); }
    // Column of `n` floats per value starting at float x of every row.
    std::vector<float> col(int x, int n) const {
        std::vector<float> c(std::size_t(H) * n);
        for (int y = 0; y < H; ++y)
            for (int k = 0; k < n; ++k) c[std::size_t(y) * n + k] = v[std::size_t(y) * W * fpv + x + k];
        return c;
    }
    void setCol(int x, int n, const std::vector<float>& c) {
        for (int y = 0; y < H; ++y)
            for (int k = 0; k < n; ++k) v[std::size_t(y) * W * fpv + x + k] = c[std::size_t(y) * n + k];
    }
};

// The reference transforms of one plane.
void refComplex(Plane& p, bool dft, int flag, bool inv) {
    Spec1 rs(dft, p.W, flag, false), cs(dft, p.H, flag, false);
    if (p.H == 1 || p.W > 1)
        for (int y = 0; y < p.H; ++y) {
            std::vector<float> r = p.row(y);
            rs.c(inv, r);
            p.setRow(y, r);
        }
    if (p.H > 1)
        for (int x = 0; x < p.W; ++x) {
            std::vector<float> c = p.col(2 * x, 2);
            cs.c(inv, c);
            p.setCol(2 * x, 2, c);
        }
}

void refReal(Plane& p, bool dft, int flag, bool inv) {
    Spec1 rr(dft, p.W, flag, true), cr(dft, p.H, flag, true), cc(dft, p.H, flag, false);
    auto rows = [&] {
        if (p.W == 1 && p.H > 1) return;
        for (int y = 0; y < p.H; ++y) {
            std::vector<float> r = p.row(y);
            rr.r(inv, r);
            p.setRow(y, r);
        }
    };
    auto cols = [&] {
        if (p.H == 1) return;
        for (int x = 0; x < p.W; ++x) {
            const bool real = x == 0 || (x == p.W - 1 && p.W % 2 == 0);
            std::vector<float> c = p.col(x, real ? 1 : 2);
            if (real) cr.r(inv, c);
            else cc.c(inv, c);
            p.setCol(x, real ? 1 : 2, c);
            if (!real) ++x;
        }
    };
    if (inv) {
        cols();
        rows();
    } else {
        rows();
        cols();
    }
}

// Rows of `rowBytes` at `step` bytes from `offset` into a guarded block.
struct Rows {
    std::vector<unsigned char> mem;
    int step, offset, H;
    std::size_t rb;
    Rows(std::size_t rowBytes, int h, int pad, int off) : step(int(rowBytes) + pad), offset(off), H(h), rb(rowBytes) {
        mem.assign(std::size_t(step) * h + off + 64, 0x5A);
    }
    void* base() { return mem.data() + offset; }
    void load(const std::vector<float>& v) {
        for (int r = 0; r < H; ++r) std::memcpy(mem.data() + offset + std::size_t(r) * step, reinterpret_cast<const char*>(v.data()) + r * rb, rb);
    }
    std::vector<float> rows() const {
        std::vector<float> v(rb / 4 * H);
        for (int r = 0; r < H; ++r) std::memcpy(reinterpret_cast<char*>(v.data()) + r * rb, mem.data() + offset + std::size_t(r) * step, rb);
        return v;
    }
    bool guardsIntact() const {
        for (std::size_t i = 0; i < mem.size(); ++i) {
            const std::int64_t p = std::int64_t(i) - offset;
            const bool inside = p >= 0 && p < std::int64_t(step) * H && std::size_t(p % step) < rb;
            if (!inside && mem[i] != 0x5A) return false;
        }
        return true;
    }
};

using Entry = std::function<StatusCode(const void*, int, void*, int, const zot8u*, zot8u*)>;
using EntryI = std::function<StatusCode(void*, int, const zot8u*, zot8u*)>;
using Size = std::function<StatusCode(int W, int H, int flag, int*, int*, int*)>;
using Init = std::function<StatusCode(int W, int H, int flag, zot8u*, zot8u*)>;

int log2of(int n) {
    int o = 0;
    while ((1 << o) < n) ++o;
    return o;
}

// One image kind: the DFT or the FFT, floats per pixel P, channels transformed K (0: complex),
// the specification's size query and initialiser, the entries.
struct Kind {
    const char* name;
    bool dft;
    int P, K;
    Size size;
    Init init;
    Entry fwd, inv;
    EntryI fwdI, invI;
};

#define CX(fn, S) [](const void* a, int as, void* b, int bs, const zot8u* s, zot8u* w) { \
    return fn(static_cast<const Complex32fc*>(a), as, static_cast<Complex32fc*>(b), bs, reinterpret_cast<const S*>(s), w); }
#define CXI(fn, S) [](void* a, int as, const zot8u* s, zot8u* w) { \
    return fn(static_cast<Complex32fc*>(a), as, reinterpret_cast<const S*>(s), w); }
#define RE(fn, S) [](const void* a, int as, void* b, int bs, const zot8u* s, zot8u* w) { \
    return fn(static_cast<const float*>(a), as, static_cast<float*>(b), bs, reinterpret_cast<const S*>(s), w); }
#define REI(fn, S) [](void* a, int as, const zot8u* s, zot8u* w) { \
    return fn(static_cast<float*>(a), as, reinterpret_cast<const S*>(s), w); }
#define FFT_SIZE(T) [](int W, int H, int f, int* s, int* i, int* b) { \
    return zotiFFTGetSize_##T(log2of(W), log2of(H), FftFlag(f), AccuracyHint(0), s, i, b); }
#define FFT_INIT(T) [](int W, int H, int f, zot8u* s, zot8u* i) { \
    return zotiFFTInit_##T(log2of(W), log2of(H), FftFlag(f), AccuracyHint(0), s, i); }
#define DFT_SIZE(T) [](int W, int H, int f, int* s, int* i, int* b) { \
    return zotiDFTGetSize_##T({W, H}, FftFlag(f), AccuracyHint(0), s, i, b); }
#define DFT_INIT(T) [](int W, int H, int f, zot8u* s, zot8u* i) { \
    return zotiDFTInit_##T({W, H}, FftFlag(f), AccuracyHint(0), s, i); }
#define COMPLEX_KIND(F, S, isDft) {#F " complex", isDft, 2, 0, F##_SIZE(C_32fc), F##_INIT(C_32fc), \
    CX(zoti##F##Fwd_CToC_32fc_C1R, S), CX(zoti##F##Inv_CToC_32fc_C1R, S), CXI(zoti##F##Fwd_CToC_32fc_C1IR, S), \
    CXI(zoti##F##Inv_CToC_32fc_C1IR, S)}
#define REAL_KIND(F, S, isDft, C, P, K) {#F " " #C, isDft, P, K, F##_SIZE(R_32f), F##_INIT(R_32f), \
    RE(zoti##F##Fwd_RToPack_32f_##C##R, S), RE(zoti##F##Inv_PackToR_32f_##C##R, S), \
    REI(zoti##F##Fwd_RToPack_32f_##C##IR, S), REI(zoti##F##Inv_PackToR_32f_##C##IR, S)}
#define KINDS(F, S, isDft) COMPLEX_KIND(F, S, isDft), REAL_KIND(F, S, isDft, C1, 1, 1), \
    REAL_KIND(F, S, isDft, C3, 3, 3), REAL_KIND(F, S, isDft, C4, 4, 4), REAL_KIND(F, S, isDft, AC4, 4, 3)

const Kind kFft[] = {KINDS(FFT, FftSpec2D, false)};
const Kind kDft[] = {KINDS(DFT, DftSpec2D, true)};

// The reference of an image of the kind (P floats a pixel; dst holds what the destination held
// before, for the channels that are not transformed).
std::vector<float> reference(const Kind& k, const std::vector<float>& src, const std::vector<float>& dst, int W,
                             int H, int flag, bool inv) {
    if (k.K == 0) {
        Plane p{W, H, 2, src};
        refComplex(p, k.dft, flag, inv);
        return p.v;
    }
    std::vector<float> out = dst;
    for (int c = 0; c < k.K; ++c) {
        Plane p{W, H, 1, std::vector<float>(std::size_t(W) * H)};
        for (std::size_t i = 0; i < p.v.size(); ++i) p.v[i] = src[i * k.P + c];
        refReal(p, k.dft, flag, inv);
        for (std::size_t i = 0; i < p.v.size(); ++i) out[i * k.P + c] = p.v[i];
    }
    return out;
}

void checkKind(const Kind& k, int W, int H, const std::vector<int>& flags, std::mt19937& rng) {
    const std::size_t floats = std::size_t(W) * H * k.P, rb = std::size_t(W) * k.P * 4;
    std::uniform_real_distribution<float> u(-1, 1);
    for (int flag : flags) {
        int s = 0, i = 0, w = 0;
        ASSERT_EQ(k.size(W, H, flag, &s, &i, &w), StatusOk);
        std::vector<zot8u> spec(s + 1), init(i + 1), work(w + 1);
        ASSERT_EQ(k.init(W, H, flag, spec.data() + 1, init.data() + 1), StatusOk);
        for (bool inv : {false, true}) {
            const std::string what = std::string(k.name) + " " + std::to_string(W) + "x" + std::to_string(H) +
                                     " flag " + std::to_string(flag) + (inv ? " inverse" : " forward");
            std::vector<float> src(floats), old(floats);
            for (float& v : src) v = u(rng);
            for (float& v : old) v = u(rng);
            // Out of place, odd steps, starts off the floats' alignment.
            Rows a(rb, H, 3, 1), b(rb, H, 5, 2);
            a.load(src);
            b.load(old);
            ASSERT_EQ((inv ? k.inv : k.fwd)(a.base(), a.step, b.base(), b.step, spec.data() + 1, work.data() + 1), StatusOk)
                << what;
            const std::vector<float> want = reference(k, src, old, W, H, flag, inv);
            const std::vector<float> got = b.rows();
            EXPECT_EQ(std::memcmp(got.data(), want.data(), floats * 4), 0) << what << " out of place";
            EXPECT_TRUE(a.rows() == src && a.guardsIntact() && b.guardsIntact()) << what;
            // In place: aligned rows for flags 2 and 8, odd ones for 1 and 4.
            const bool odd = flag == 1 || flag == 4;
            Rows c(rb, H, odd ? 7 : 64, odd ? 3 : 0);
            c.load(src);
            ASSERT_EQ((inv ? k.invI : k.fwdI)(c.base(), c.step, spec.data() + 1, work.data() + 1), StatusOk) << what;
            const std::vector<float> wantI = reference(k, src, src, W, H, flag, inv);
            const std::vector<float> gotI = c.rows();
            EXPECT_EQ(std::memcmp(gotI.data(), wantI.data(), floats * 4), 0) << what << " in place";
            EXPECT_TRUE(c.guardsIntact()) << what;
        }
    }
}

// Orders 1 to 10 on each axis with at most 2^12 pixels; every flag.
TEST(Fft2dColumns, EqualTheOneDimensionalTransformsBitForBit) {
    std::mt19937 rng(2718);
    for (const Kind& k : kFft)
        for (int ox = 1; ox <= 10; ++ox)
            for (int oy = 1; oy <= 10 && ox + oy <= 12; ++oy) {
                checkKind(k, 1 << ox, 1 << oy, {1, 2, 4, 8}, rng);
                if (testing::Test::HasFailure()) return;
            }
}

// An image wide enough for the work buffer to hold sixteen columns' work area at a column order
// of the radix-4 kernels (narrower ones take eight columns at a time), and rows or columns of one
// value.
TEST(Fft2dColumns, WideImagesAndSingleRowsOrColumns) {
    std::mt19937 rng(31415);
    checkKind(kFft[0], 2048, 128, {2}, rng);
    for (const Kind& k : kFft) {
        if (k.K) checkKind(k, 1024, 128, {1}, rng);
        checkKind(k, 1, 32, {4}, rng);
        checkKind(k, 32, 1, {4}, rng);
        checkKind(k, 1, 1, {8}, rng);
    }
}

// The DFT's columns of a power of two above 16 (through the FFT) and of other heights, under
// widths odd and even.
TEST(Dft2dColumns, EqualTheOneDimensionalTransformsBitForBit) {
    std::mt19937 rng(1618);
    const int sizes[][2] = {{1, 32}, {3, 32}, {5, 64}, {17, 128}, {30, 256}, {64, 32}, {7, 1024}, {33, 16}, {9, 48}};
    for (const Kind& k : kDft)
        for (const auto& z : sizes) {
            checkKind(k, z[0], z[1], {1, 2, 4, 8}, rng);
            if (testing::Test::HasFailure()) return;
        }
}

}  // namespace

// Column orders whose sixteen-column work area exceeds the reported work buffer: order 9 (the
// area in a stack block) and order 10 (split between the buffer and a stack block), for complex
// columns and the packed pairs of one and of three channels.
namespace {
TEST(Fft2dColumns, SixteenColumnsBeyondTheWorkBuffer) {
    std::mt19937 rng(1729);
    checkKind(kFft[0], 32, 512, {2}, rng);
    checkKind(kFft[0], 32, 1024, {1}, rng);
    checkKind(kFft[1], 64, 1024, {4}, rng);
    checkKind(kFft[2], 16, 1024, {2}, rng);
}
}  // namespace

// The DFT's columns of heights that are not powers of two, batched over the columns: heights of
// the prime-factor plans (factors 2, 3, 4, 5, 6, 7, 11, 13, odd factors by the direct table in
// rows of lengths that are and are not multiples of 4), of the direct method (primes 17 to 47)
// and of the chirp convolution (53, 127: not batched), under widths that give groups of 1 to 16
// columns; heights whose sixteen-column work area lies on the stack (250), is split in halves
// between the buffer and the stack (600) or split between them at a value (1080; its packed
// pairs eight at a time from the buffer).
namespace {
TEST(Dft2dColumns, HeightsNotPowersOfTwoBitForBit) {
    std::mt19937 rng(5772);
    const int heights[] = {18, 20, 21, 35, 38, 49, 63, 105, 121, 148, 150, 169, 17, 19, 23, 47, 53, 127, 250};
    const int widths[] = {1, 3, 9, 17, 33};
    for (const Kind& k : kDft)
        for (int h : heights)
            for (int w : widths) {
                checkKind(k, w, h, {h % 2 ? 1 : 2, h % 3 ? 4 : 8}, rng);
                if (testing::Test::HasFailure()) return;
            }
    // Widths of batched rows: complex rows of the heights above; even real rows whose half
    // length is of the direct method (19) or of the prime-factor plan (20, 50, 125, 500; 513
    // exceeds the rows' work area).
    const int rowSizes[][2] = {{38, 20}, {40, 21}, {100, 35}, {250, 18}, {1000, 17}, {1026, 5}, {1920, 9}};
    for (const Kind& k : kDft)
        for (const auto& z : rowSizes) {
            checkKind(k, z[0], z[1], {z[0] % 4 ? 1 : 2, 8}, rng);
            if (testing::Test::HasFailure()) return;
        }
    for (const Kind& k : kDft) {
        checkKind(k, 17, 600, {1}, rng);
        checkKind(k, 18, 1080, {8}, rng);
        if (testing::Test::HasFailure()) return;
    }
}
}  // namespace

// Rows whose lanes' work area exceeds the stack area: split between a buffer of the fewest bytes
// that take them and the stack (complex rows eight at a time, the half rows of real ones
// sixteen), every group size, out of place at odd steps and in place, against the
// one-dimensional transform of each row.
namespace {
// The directed roundings are checked in the portable release build only (see the next test).
#if defined(ZOT_EMULATED_AVX512) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kDirectedRoundings = true;
#else
constexpr bool kDirectedRoundings = false;
#endif
// A float of exponent field below `fields`, any significand and sign.
float random_part(std::mt19937& rng, std::uint32_t fields) {
    const std::uint32_t b = (rng() % fields) << 23 | (rng() & 0x807FFFFFu);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
// Short columns of 5 to 16 values in groups of eight beside leftover columns (complex widths 13
// and 16, real widths 20 and 33: their 9 and 16 column pairs), against the one-dimensional
// executors in the four rounding modes and with flushing (the real kind in round to nearest,
// with and without flushing: in the directed roundings its frame keeps other bits than the
// executors' from the start), values and MXCSR flags (rows of 16 values or fewer, whose row
// pass is those executors' in both): parts of any exponent below
// 2^6, and the same with one part of 2^40 in column 9 (complex) or float column 19 (real), so
// that at widths 16 and 33 a group of eight goes column by column beside one that goes eight at
// a time (at 13 and 20 that part lies among the leftover columns).
//   The directed roundings are checked in the portable release build only: there the eight-column
// kernels take each twiddle product in the form the release build's one-dimensional executors are
// compiled to (the compiler may fold a negated product by -s into a product by s, which differs
// only in those roundings); other builds fold otherwise.
TEST(Dft2dColumns, ShortHeightsInEveryRoundingMode) {
    constexpr bool kDirected = kDirectedRoundings;
    std::mt19937 rng(6060);
    auto part = [&] { return random_part(rng, 133); };
    for (int kind = 0; kind < 2; ++kind) {
        const Kind& k = kDft[kind];
        for (int H = 5; H <= 16; ++H)
            for (int W : {kind ? 20 : 13, kind ? 33 : 16}) {
                const std::size_t floats = std::size_t(W) * H * k.P, rb = std::size_t(W) * k.P * 4;
                int sb = 0, ib = 0, wb = 0;
                ASSERT_EQ(k.size(W, H, 8, &sb, &ib, &wb), StatusOk);
                std::vector<zot8u> spec(sb), init(ib + 1), work(wb);
                ASSERT_EQ(k.init(W, H, 8, spec.data(), init.data()), StatusOk);
                for (int fill = 0; fill < 2; ++fill)
                    for (std::uint32_t mode : {0x1F80u, 0x9FC0u, 0x3F80u, 0x5F80u, 0x7F80u, 0xBFC0u}) {
                        if ((kind || !kDirected) && (mode & 0x6000)) continue;
                        std::vector<float> src(floats);
                        for (float& v : src) v = part();
                        if (fill) src[std::size_t(W) * k.P * (H / 2) + (kind ? 19 : 18)] = 1099511627776.0f;
                        for (bool inv : {false, true}) {
                            const std::string what = std::string(k.name) + " " + std::to_string(W) + "x" + std::to_string(H) +
                                                     " fill " + std::to_string(fill) + " mode " + std::to_string(mode) +
                                                     (inv ? " inverse" : " forward");
                            std::vector<float> want;
                            std::uint32_t wantFlags, gotFlags;
                            {
                                zt::CallerMxcsr m(mode);
                                want = reference(k, src, src, W, H, 8, inv);
                                wantFlags = zt::raw_mxcsr() & 0x3F;
                            }
                            Rows c(rb, H, 7, 3);
                            c.load(src);
                            StatusCode st;
                            {
                                zt::CallerMxcsr m(mode);
                                st = (inv ? k.invI : k.fwdI)(c.base(), c.step, spec.data(), work.data());
                                gotFlags = zt::raw_mxcsr() & 0x3F;
                            }
                            ASSERT_EQ(st, StatusOk) << what;
                            const std::vector<float> got = c.rows();
                            EXPECT_EQ(std::memcmp(got.data(), want.data(), floats * 4), 0) << what;
                            EXPECT_EQ(gotFlags, wantFlags) << what;
                            EXPECT_TRUE(c.guardsIntact()) << what;
                        }
                    }
            }
    }
}

// Complex images of at most 64 rows of 700 to 2,048 values whose parts are all below 2^32 take
// every row through the one-dimensional call (the portable build; others, such as those of 360
// values here, and taller images, go in groups of eight through the batched kernel, which gives
// the same bits for such parts). Each image, out of place and in place, against its rows and then
// its columns transformed one by one through the one-dimensional calls, values and MXCSR flags,
// guard bytes and source: heights 8 (one whole group), 12 and 16 (a group and some rows, two
// groups), 64 and 65 (the tallest such image, and one past it: the groups and the last row);
// with one part of 2^32 in the middle row too (all the rows then go through the batched kernel).
// The parts' exponents reach the denormals, so the flags include underflow and denormal
// operands. The directed roundings in the portable release build only (as the short columns'
// test above).
TEST(Dft2dRows, ShortImagesRowByRow) {
    constexpr bool kDirected = kDirectedRoundings;
    std::mt19937 rng(4141);
    auto part = [&] { return random_part(rng, 159); };
    const Kind& k = kDft[0];
    for (int W : {360, 720, 1080, 1920})
        for (int H : {8, 12, 16, 64, 65}) {
            if (H > 16 && (W == 360 || W == 1080)) continue;
            const std::size_t floats = std::size_t(2) * W * H, rb = std::size_t(8) * W;
            int sb = 0, ib = 0, wb = 0;
            ASSERT_EQ(k.size(W, H, 8, &sb, &ib, &wb), StatusOk);
            std::vector<zot8u> spec(sb), init(ib + 1), work(wb);
            ASSERT_EQ(k.init(W, H, 8, spec.data(), init.data()), StatusOk);
            // (the one-dimensional specifications built in round to nearest, as the image's:
            // their tables are rounded in the caller's mode)
            Spec1 rowSpec(true, W, 8, false), colSpec(true, H, 8, false);
            for (int fill = 0; fill < 2; ++fill)
                for (std::uint32_t mode : {0x1F80u, 0x9FC0u, 0x3F80u, 0x5F80u, 0x7F80u, 0xBFC0u}) {
                    if (!kDirected && (mode & 0x6000)) continue;
                    std::vector<float> src(floats);
                    for (float& v : src) v = part();
                    if (fill) src[rb / 4 * (H / 2) + 2 * W / 3] = 4294967296.0f;
                    for (int how = 0; how < 4; ++how) {
                        const bool inv = how & 1, inPlace = how & 2;
                        const std::string what = std::to_string(W) + "x" + std::to_string(H) + " fill " + std::to_string(fill) +
                                                 " mode " + std::to_string(mode) + (inv ? " inverse" : " forward") +
                                                 (inPlace ? " in place" : "");
                        Plane want{W, H, 2, src};
                        std::uint32_t wantFlags, gotFlags;
                        {
                            zt::CallerMxcsr m(mode);
                            for (int y = 0; y < H; ++y) {
                                std::vector<float> r = want.row(y);
                                rowSpec.c(inv, r);
                                want.setRow(y, r);
                            }
                            for (int x = 0; x < W; ++x) {
                                std::vector<float> c = want.col(2 * x, 2);
                                colSpec.c(inv, c);
                                want.setCol(2 * x, 2, c);
                            }
                            wantFlags = zt::raw_mxcsr() & 0x3F;
                        }
                        Rows a(rb, H, 8, 4), c(rb, H, 24, 12);
                        a.load(src);
                        StatusCode st;
                        {
                            zt::CallerMxcsr m(mode);
                            st = inPlace ? (inv ? k.invI : k.fwdI)(a.base(), a.step, spec.data(), work.data())
                                         : (inv ? k.inv : k.fwd)(a.base(), a.step, c.base(), c.step, spec.data(), work.data());
                            gotFlags = zt::raw_mxcsr() & 0x3F;
                        }
                        ASSERT_EQ(st, StatusOk) << what;
                        const Rows& out = inPlace ? a : c;
                        EXPECT_EQ(std::memcmp(out.rows().data(), want.v.data(), floats * 4), 0) << what;
                        EXPECT_EQ(gotFlags, wantFlags) << what;
                        EXPECT_TRUE(out.guardsIntact()) << what;
                        if (!inPlace) {
                            EXPECT_EQ(std::memcmp(a.rows().data(), src.data(), floats * 4), 0) << what << " source";
                        }
                    }
                }
        }
}

// A short complex image with two NaNs of distinct payloads in one row (portable release build):
// its rows take the batched kernel, as a taller image's do, so that every row keeps the NaNs it
// keeps there (the one-dimensional call may keep the other one where two meet); the columns then
// carry them on. The image of 12 rows against the batched kernel's rows (a group of eight, then
// one of four) and its columns transformed one by one through the one-dimensional calls, with the
// NaN row in the first group and in the last four rows.
TEST(Dft2dRows, ShortImageWithANaNRowAsInTheBatch) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> u(-1, 1);
    const Kind& k = kDft[0];
    const int H = 12;
    std::vector<zot8u> room(zot::dft::kRowsSplit + 64);
    for (int W : {1080, 1920})
        for (bool inv : {false, true}) {
            const std::size_t floats = std::size_t(2) * W * H, rb = std::size_t(8) * W;
            int sb = 0, ib = 0, wb = 0;
            ASSERT_EQ(k.size(W, H, 8, &sb, &ib, &wb), StatusOk);
            std::vector<zot8u> spec(sb), init(ib + 1), work(wb);
            ASSERT_EQ(k.init(W, H, 8, spec.data(), init.data()), StatusOk);
            Spec1 rowSpec(true, W, 8, false), colSpec(true, H, 8, false);
            auto rows = inv ? zot::dft::rows<true> : zot::dft::rows<false>;
            for (int nanRow : {3, 10})
                for (int pair = 0; pair < 12; ++pair) {
                    std::vector<float> src(floats);
                    for (float& v : src) v = u(rng);
                    for (int q = 0; q < 2; ++q) {
                        const int e = q ? 1 + pair * 37 % (W - 1) : pair;   // two values of the row
                        for (int part = 0; part < 2; ++part) {
                            const std::uint32_t b = 0x7FC00000u | std::uint32_t(0x1000 * (pair + 1) + 0x100 * q + part);
                            std::memcpy(&src[std::size_t(2) * W * nanRow + 2 * e + part], &b, 4);
                        }
                    }
                    Plane want{W, H, 2, std::vector<float>(floats)};
                    rows(rowSpec.mem.data(), 8, src.data(), rb, want.v.data(), rb, zot::fft::align64(room.data()), zot::dft::kRowsSplit);
                    rows(rowSpec.mem.data(), 4, &src[8 * rb / 4], rb, &want.v[8 * rb / 4], rb, zot::fft::align64(room.data()),
                         zot::dft::kRowsSplit);
                    for (int x = 0; x < W; ++x) {
                        std::vector<float> c = want.col(2 * x, 2);
                        colSpec.c(inv, c);
                        want.setCol(2 * x, 2, c);
                    }
                    Rows a(rb, H, 8, 4), c(rb, H, 24, 12);
                    a.load(src);
                    ASSERT_EQ((inv ? k.inv : k.fwd)(a.base(), a.step, c.base(), c.step, spec.data(), work.data()), StatusOk);
                    EXPECT_EQ(std::memcmp(c.rows().data(), want.v.data(), floats * 4), 0)
                        << W << (inv ? " inverse" : " forward") << " NaN row " << nanRow << " pair " << pair;
                }
        }
}

TEST(Dft2dRows, WorkAreaSplitWithTheBuffer) {
    std::mt19937 rng(4669);
    std::uniform_real_distribution<float> u(-1, 1);
    struct Case {
        bool real;
        int n, lanes, flag;
    };
    const Case cases[] = {{false, 1920, 8, 2}, {false, 1920, 3, 8}, {false, 1080, 8, 4},
                          {true, 1920, 16, 1}, {true, 1920, 11, 4}, {true, 2160, 16, 8}};
    for (const Case& c : cases) {
        Spec1 s(true, c.n, c.flag, c.real);
        const std::int64_t L = c.real ? c.n / 2 : c.n, lanesArea = c.real ? 128 : 64;
        const std::int64_t room = (lanesArea * L + 128 - zot::dft::kRowsArea + 63) / 64 * 64;
        ASSERT_EQ(zot::dft::rowLanes(s.mem.data(), room), c.real ? 16 : 8) << c.n;
        EXPECT_EQ(zot::dft::rowLanes(s.mem.data(), room - 64), c.real ? 8 : 0) << c.n;
        std::vector<zot8u> buffer(room + 64);
        auto* B = reinterpret_cast<zot8u*>((reinterpret_cast<std::uintptr_t>(buffer.data()) + 63) & ~std::uintptr_t(63));
        const std::size_t rb = std::size_t(c.n) * (c.real ? 4 : 8), floats = rb / 4 * c.lanes;
        for (bool inv : {false, true}) {
            const std::string what = std::to_string(c.n) + (c.real ? " real" : " complex") + " lanes " +
                                     std::to_string(c.lanes) + (inv ? " inverse" : " forward");
            std::vector<float> src(floats), want(floats);
            for (float& v : src) v = u(rng);
            for (int r = 0; r < c.lanes; ++r) {
                std::vector<float> row(src.begin() + r * rb / 4, src.begin() + (r + 1) * rb / 4);
                if (c.real) s.r(inv, row);
                else s.c(inv, row);
                std::copy(row.begin(), row.end(), want.begin() + r * rb / 4);
            }
            auto run = inv ? zot::dft::rows<true> : zot::dft::rows<false>;
            Rows a(rb, c.lanes, 3, 1), b(rb, c.lanes, 5, 2), d(rb, c.lanes, 64, 0);
            a.load(src);
            run(s.mem.data(), c.lanes, a.base(), a.step, b.base(), b.step, B, room);
            EXPECT_EQ(std::memcmp(b.rows().data(), want.data(), floats * 4), 0) << what << " out of place";
            EXPECT_TRUE(a.rows() == src && a.guardsIntact() && b.guardsIntact()) << what;
            d.load(src);
            run(s.mem.data(), c.lanes, d.base(), d.step, d.base(), d.step, B, room);
            EXPECT_EQ(std::memcmp(d.rows().data(), want.data(), floats * 4), 0) << what << " in place";
            EXPECT_TRUE(d.guardsIntact()) << what;
        }
    }
}
}  // namespace

// Column groups of pixel layouts whose eight lanes span two row chunks (three channels of three
// or four floats: six columns a chunk), seven and eight columns a call, against the
// one-dimensional transform of each column; the floats of other columns untouched.
namespace {
TEST(Dft2dColumns, EightLanesOverTwoChunks) {
    std::mt19937 rng(1414);
    std::uniform_real_distribution<float> u(-1, 1);
    const int layouts[][2] = {{3, 3}, {4, 3}};
    for (const auto& pk : layouts)
        for (int lanes : {7, 8})
            for (bool inv : {false, true}) {
                const int P = pk[0], K = pk[1], H = 35, W = 6;   // pixels a row: three pixel pairs
                Spec1 s(true, H, 4, false);
                const std::size_t rowFloats = std::size_t(W) * P + 1;
                std::vector<float> img(rowFloats * H), want;
                for (float& v : img) v = u(rng);
                want = img;
                for (int e = 0; e < lanes; ++e) {
                    const std::size_t re = (e / K) * 2 * P + e % K, im = re + P;
                    std::vector<float> col(2 * H);
                    for (int y = 0; y < H; ++y) col[2 * y] = img[y * rowFloats + re], col[2 * y + 1] = img[y * rowFloats + im];
                    s.c(inv, col);
                    for (int y = 0; y < H; ++y) want[y * rowFloats + re] = col[2 * y], want[y * rowFloats + im] = col[2 * y + 1];
                }
                std::vector<zot8u> work(zot::dft::columnsWorkBytes(s.mem.data(), lanes) + 64);
                auto* w = reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(work.data()) + 63) & ~std::uintptr_t(63));
                const std::int64_t step = 4 * std::int64_t(rowFloats);
                (inv ? zot::dft::columns<true> : zot::dft::columns<false>)(s.mem.data(), P, K, lanes, img.data(), step,
                                                                        img.data(), step, w, nullptr, 0);
                EXPECT_EQ(std::memcmp(img.data(), want.data(), img.size() * 4), 0)
                    << "P " << P << " K " << K << " lanes " << lanes << (inv ? " inverse" : " forward");
            }
}
}  // namespace

// Rows of n values through the rows kernel on eight lanes, a row for each pair of values v1, v2
// holding the quiet NaN of payload nan_payload(v) in both parts of each (the other values 0.25):
// every output float k whose winner win(inv, v1, v2, k / 2) is not -1 carries that value's payload.
namespace {
struct NanPair {
    int v1, v2;
};
std::uint32_t nan_payload(int v) { return std::uint32_t(0x1000 + 0x111 * v); }
void expect_row_nans(int n, const std::vector<NanPair>& pairs, const std::function<int(bool, int, int, int)>& win) {
    const int lanes = 8;
    for (bool inv : {false, true}) {
        Spec1 s(true, n, 8, false);
        const std::vector<float> src(std::size_t(2 * n) * lanes, 0.25f);
        for (std::size_t p0 = 0; p0 < pairs.size(); p0 += lanes) {
            const int cnt = int(std::min<std::size_t>(lanes, pairs.size() - p0));
            std::vector<float> in(src);
            for (int l = 0; l < cnt; ++l)
                for (int v : {pairs[p0 + l].v1, pairs[p0 + l].v2}) {
                    const std::uint32_t bits = 0x7FC00000u | nan_payload(v);
                    std::memcpy(&in[std::size_t(2 * n) * l + 2 * v], &bits, 4);
                    std::memcpy(&in[std::size_t(2 * n) * l + 2 * v + 1], &bits, 4);
                }
            Rows a(8 * n, lanes, 8, 0), b(8 * n, lanes, 8, 0);
            a.load(in);
            (inv ? zot::dft::rows<true> : zot::dft::rows<false>)(s.mem.data(), lanes, a.base(), a.step, b.base(),
                                                                b.step, nullptr, 0);
            const std::vector<float> out = b.rows();
            for (int l = 0; l < cnt; ++l) {
                const NanPair& q = pairs[p0 + l];
                for (int k = 0; k < 2 * n; ++k) {
                    const int w = win(inv, q.v1, q.v2, k / 2);
                    if (w < 0) continue;
                    std::uint32_t bits;
                    std::memcpy(&bits, &out[std::size_t(2 * n) * l + k], 4);
                    EXPECT_EQ(bits & 0x3FFFFFu, nan_payload(w)) << n << (inv ? " inverse" : " forward") << " NaNs at "
                                                                << q.v1 << ", " << q.v2 << ": float " << k;
                }
            }
        }
    }
}
}  // namespace

// Where two NaNs meet in the radix-5 columns of the rows (portable build, eight lanes): length 25
// is the innermost transforms of five values x[e + 5k], e = 0 .. 4, then one radix-5 pass whose
// row e is transform e. A NaN of payload p_e in both parts of x[e] (e = e1, e2) makes every
// output of transform e carry p_e, so output 5r + t of the pass tells which of the two rows won:
// output 0 of each column sums (u1 + u4) + (u2 + u3) before u0; outputs 1 .. 4 start from
// R = a_1 c + (a_2 c' + u0) (a_k = u_k + u_(5-k)), where a fused multiply-add keeps a multiplicand's
// NaN before its addend's: every output the first of rows 1 4 2 3 0 that holds one. Two NaNs in
// one innermost transform, at x[e + 5k] (k = k1, k2), meet in its column of the same sums: each of
// its outputs keeps the first of values k = 1 4 2 3 0 that holds one, and the pass carries it to
// every output (the other rows finite). (The other build's choices are the compiler's.)
namespace {
TEST(Dft2dRows, Radix5PassKeepsTheStatedNaN) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    const int order[5] = {1, 4, 2, 3, 0};
    // the first of rows (or values) i and j in the order above
    auto first = [&](int i, int j) {
        for (int r : order)
            if (r == i || r == j) return r;
        return -1;
    };
    // NaNs in two innermost transforms (values e1, e2 below 5), or two in transform e at values
    // e + 5 k1 and e + 5 k2
    std::vector<NanPair> pairs;
    for (int e1 = 0; e1 < 5; ++e1)
        for (int e2 = 0; e2 < 5; ++e2)
            if (e1 != e2) pairs.push_back({e1, e2});
    for (int e = 0; e < 5; ++e)
        for (int k1 = 0; k1 < 5; ++k1)
            for (int k2 = 0; k2 < 5; ++k2)
                if (k1 != k2) pairs.push_back({e + 5 * k1, e + 5 * k2});
    expect_row_nans(25, pairs, [&](bool, int v1, int v2, int) {
        return v1 % 5 != v2 % 5 ? first(v1, v2) : v1 % 5 + 5 * first(v1 / 5, v2 / 5);
    });
}
}  // namespace

// Where two NaNs meet in the innermost transforms and stage columns of the other radices (portable
// build, eight lanes), whose sums take the sources the AVX-512 build's sixteen-lane kernels take.
// A row holds the NaN of payload p_v in both parts of value v for two values v1, v2; where only
// one NaN reaches a column, all its outputs carry it, so every output float names the value whose
// NaN won (`win` below; -1: the two parts may keep different ones, not checked).
//  - 22 = 11 x 2: transforms e = 0 .. 10 of x[e] and x[e + 11], each at place e mod 8 of its
//    block of eight, then one radix-11 pass whose row e is transform e, the sum at column 0 and
//    x[e] - x[e + 11] (x[e]'s NaN) at column 1: output 2r + t carries the sum's NaN (t = 0) or
//    x[e]'s. The sum keeps x[e]'s NaN at places 0 and 3, x[e + 11]'s at places 2 and 4 to 7 (at
//    place 1 one of each part).
//  - 28 = 7 x 4: transforms of four values x[e + 7k] carry a NaN of theirs to all their outputs,
//    row e of one radix-7 pass; NaNs of two transforms meet there. The total (a_1 + a_2) + a_3
//    with a_k = u_k + u_(7-k) (u_k's NaN first) and R_m = u_0 + sum c a_k (fused from k = 3 down,
//    a_1's product last: a multiplicand's NaN before the addend's) keep the first of rows
//    1 6 2 5 3 4 0 that holds one, the total + u_0 and R_m +- T_m the first term's: every output.
//  - 21 = 3 x 7: transforms of seven values x[e + 3k], then one radix-3 pass that carries output t
//    of transform e to outputs 7r + t; two NaNs in one transform meet in its column: output 0 and
//    R_m keep the first of values k = 1 6 2 5 3 4 0, S_m (d_2's product, then d_1's and d_3's
//    fused; d_k = u_k - u_(7-k), u_k's NaN first) the first of 3 4 1 6 2 5, and T_m = -i S_m its
//    NaN in both parts. Outputs m = 1, 3 take T_m + R_m (T_m's NaN where it has one) forward and
//    R_m - T_m inverse, outputs 7 - m the other one; output 2 (5 inverse) takes T_m first in its
//    imaginary part only (not checked).
//  - 24 = 3 x 8: transforms of eight values x[e + 3k], then one radix-3 pass that carries output t
//    of transform e to outputs 8r + t. NaNs at values k = 0 and 4 meet in the even values' radix 4
//    only, whose u_0 + u_4 keeps u_4's NaN and u_0 - u_4 u_0's: outputs t = 0, 2, 4, 6 carry
//    value 4's, the others value 0's; at values 1 and 5 they meet in the odd values' radix 4,
//    whose u_1 + u_5 keeps u_1's, as its difference does: every output value 1's.
//  - 28 again, two NaNs in one radix-4 transform of values u_k = x[e + 7k] (outputs t, carried by
//    the radix-7 pass to outputs 4r + t): a = u_2 + u_0, c = u_1 + u_3, Y_0 = c + a, Y_2 = a - c,
//    b = u_0 - u_2, d = u_1 - u_3, Y_1 = rot(d) + b, Y_3 = b - rot(d) (rot a sign change of a
//    part of d, its payload kept): outputs 0 and 1 carry the NaN of u_1 or u_3 where they hold
//    one, outputs 2 and 3 that of u_0 or u_2; a and c keep u_2's and u_1's, b and d u_0's and u_1's.
//  - 24 again, NaNs in two transforms e1, e2 (all their outputs), rows of its radix-3 stage: its
//    column t takes output t of transforms 0, 1, 2 to outputs 8r + t. Y_0 = u_0 + a (a = u_1 + u_2)
//    keeps the first of rows 0 1 2 that holds one; Y_1 and Y_2 (R + i s d and R - i s d, the
//    product of d = u_1 - u_2 a multiplicand, R = a c + u_0) the first of 1 2 0.
//  - 96 = 3 x 4 x 8: radix-8 transforms e = g + 3r of values x[e + 12k]; those of one g are the
//    rows r of its radix-4 stage (every sum from its first term: a = u_0 + u_2, c = u_1 + u_3,
//    Y_0 = a + c, Y_1 = b + rot(d)), whose outputs the radix-3 stage carries alone: every output
//    keeps the first of rows 0 2 1 3 that holds one.
// (The other build's choices are the compiler's.)
namespace {
TEST(Dft2dRows, OtherRadicesKeepTheStatedNaN) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    // the first of i and j in `order`
    auto first = [](std::initializer_list<int> order, int i, int j) {
        for (int r : order)
            if (r == i || r == j) return r;
        return -1;
    };
    struct Case {
        int n;
        std::vector<NanPair> pairs;
        std::function<int(bool inv, int v1, int v2, int k)> win;   // k: the output value
    };
    std::vector<Case> cases;
    {
        Case c{22, {}, nullptr};
        for (int e = 0; e < 11; ++e) c.pairs.push_back({e, e + 11});
        c.win = [](bool, int v1, int v2, int k) {
            const int place = v1 % 8;
            if (k % 2) return v1;
            return place == 1 ? -1 : place == 0 || place == 3 ? v1 : v2;
        };
        cases.push_back(c);
    }
    {
        Case c{28, {}, nullptr};
        for (int r1 = 0; r1 < 7; ++r1)
            for (int r2 = 0; r2 < 7; ++r2)
                if (r1 != r2) c.pairs.push_back({r1, r2 + 7 * (r1 % 4)});   // rows r1, r2 at values k = 0 .. 3
        c.win = [&](bool, int v1, int v2, int) {
            const int w = first({1, 6, 2, 5, 3, 4, 0}, v1 % 7, v2 % 7);
            return w == v1 % 7 ? v1 : v2;
        };
        cases.push_back(c);
    }
    {
        Case c{21, {}, nullptr};
        for (int e = 0; e < 3; ++e)
            for (int k1 = 0; k1 < 7; ++k1)
                for (int k2 = k1 + 1; k2 < 7; ++k2) c.pairs.push_back({e + 3 * k1, e + 3 * k2});
        c.win = [&](bool inv, int v1, int v2, int k) {
            const int e = v1 % 3, k1 = v1 / 3, k2 = v2 / 3, t = k % 7;
            const int r = first({1, 6, 2, 5, 3, 4, 0}, k1, k2), s = first({3, 4, 1, 6, 2, 5}, k1, k2);
            int w = r;
            if (t == 2 || t == 5) return -1;
            if (t != 0 && ((t == 1 || t == 3) != inv) && s >= 0) w = s;
            return e + 3 * w;
        };
        cases.push_back(c);
    }
    {
        Case c{24, {}, nullptr};
        for (int e = 0; e < 3; ++e) c.pairs.push_back({e, e + 12}), c.pairs.push_back({e + 3, e + 15});
        c.win = [](bool, int v1, int v2, int k) { return v1 < 3 && k % 2 == 0 ? v2 : v1; };
        cases.push_back(c);
    }
    {
        // two NaNs in one radix-4 transform of 28, at values k1, k2 of x[e + 7k]
        Case c{28, {}, nullptr};
        for (int e = 0; e < 7; ++e)
            for (int k1 = 0; k1 < 4; ++k1)
                for (int k2 = k1 + 1; k2 < 4; ++k2) c.pairs.push_back({e + 7 * k1, e + 7 * k2});
        c.win = [](bool, int v1, int v2, int k) {
            const int e = v1 % 7, k1 = v1 / 7, k2 = v2 / 7, t = k % 4;
            const bool odd1 = k1 % 2, odd2 = k2 % 2;
            int w;
            if (odd1 && odd2) w = 1;                            // c and d keep u_1's
            else if (!odd1 && !odd2) w = t % 2 == 0 ? 2 : 0;   // a keeps u_2's, b u_0's
            else w = (t < 2) == odd1 ? k1 : k2;                 // Y_0, Y_1 from c, d; Y_2, Y_3 from a, b
            return e + 7 * w;
        };
        cases.push_back(c);
    }
    {
        // two NaNs in two radix-8 transforms of 24 (values x[e + 3k]) meeting in its radix-3 stage
        Case c{24, {}, nullptr};
        for (int e1 = 0; e1 < 3; ++e1)
            for (int e2 = 0; e2 < 3; ++e2)
                if (e1 != e2) c.pairs.push_back({e1 + 3 * (e2 + 1), e2 + 3 * (2 * e1 + 1)});
        c.win = [&](bool, int v1, int v2, int k) {
            const int w = k < 8 ? first({0, 1, 2}, v1 % 3, v2 % 3) : first({1, 2, 0}, v1 % 3, v2 % 3);
            return w == v1 % 3 ? v1 : v2;
        };
        cases.push_back(c);
    }
    {
        // two NaNs in two radix-8 transforms of 96 = 3 x 4 x 8 meeting in its radix-4 stage
        Case c{96, {}, nullptr};
        for (int g = 0; g < 3; ++g)
            for (int r1 = 0; r1 < 4; ++r1)
                for (int r2 = 0; r2 < 4; ++r2)
                    if (r1 != r2) c.pairs.push_back({g + 3 * r1 + 12 * r2, g + 3 * r2 + 12 * ((r1 + 5) % 8)});
        c.win = [&](bool, int v1, int v2, int) {
            const int w = first({0, 2, 1, 3}, v1 % 12 / 3, v2 % 12 / 3);
            return w == v1 % 12 / 3 ? v1 : v2;
        };
        cases.push_back(c);
    }
    for (const Case& c : cases) expect_row_nans(c.n, c.pairs, c.win);
}
}  // namespace

// Where two NaNs meet in the recombination of real rows (the portable build's sums take the sources
// the AVX-512 build's sixteen-lane rows take), with z = the half-length transform of the pairs
// z_m = x_2m + i x_(2m+1) (h values) and the Pack layout (X_0, Re X_1, Im X_1, .., X_h). A NaN
// that reaches only value 0 of a transform of h values stays in its part in every output (value 0
// enters every sum untwiddled), so:
//  - forward, NaNs in x_0 and x_1: every Z_k is (x_0's, x_1's); X_0 = Re Z_0 + Im Z_0 keeps x_0's
//    for the prime-factor plans and x_1's for the direct method, X_h = Re Z_0 - Im Z_0 x_0's;
//    D = Z_k - conj Z_(h-k) holds both, X_k = conj Z_(h-k) - i T D (Z's NaN) and
//    X_(h-k) = conj(Z_k + i T D) (Z_k's, for both methods): every real part x_0's, every
//    imaginary part x_1's.
//  - inverse, NaNs in X_0 and X_h: Z_0 = (X_h + X_0, X_0 - X_h): every real part of the output
//    pairs X_h's, every imaginary part X_0's.
//  - inverse, NaNs in Re X_k and Re X_(h-k): S = X_k + conj X_(h-k) and D = X_k - conj X_(h-k)
//    keep X_k's in their real parts, so Q = i conj(T) D keeps it in both and Z_k = Q + S,
//    Z_(h-k) = conj(S - Q) keep it everywhere: so does every output.
namespace {
TEST(Dft2dRows, RealRecombinationKeepsTheStatedNaN) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    auto payload = [](int f) { return std::uint32_t(0x2400 + 0x53 * f); };
    // a row's two NaNs at floats a, b; expected(f): the input float whose NaN output float f keeps
    struct Row {
        int a, b;
        std::function<int(int)> expected;
    };
    const int lanes = 16;
    for (int n : {34, 94, 36, 50}) {   // halves 17, 47 (direct method), 18, 25 (prime-factor plans)
        const int h = n / 2;
        const bool direct = h == 17 || h == 47;
        Spec1 s(true, n, 8, true);
        for (bool inv : {false, true}) {
            std::vector<Row> rows;
            if (!inv) {
                rows.push_back({0, 1, [&](int f) { return f == 0 ? (direct ? 1 : 0) : f == n - 1 ? 0 : (f + 1) % 2; }});
            } else {
                rows.push_back({0, n - 1, [&](int f) { return f % 2 ? 0 : n - 1; }});
                for (int k = 1; 2 * k < h; ++k) rows.push_back({2 * k - 1, 2 * (h - k) - 1, [k](int) { return 2 * k - 1; }});
            }
            for (std::size_t r0 = 0; r0 < rows.size(); r0 += lanes) {
                const int cnt = int(std::min<std::size_t>(lanes, rows.size() - r0));
                std::vector<float> in(std::size_t(n) * lanes);
                for (std::size_t i = 0; i < in.size(); ++i) in[i] = float(int(i % 13) - 6) / 8;
                for (int l = 0; l < cnt; ++l)
                    for (int f : {rows[r0 + l].a, rows[r0 + l].b}) {
                        const std::uint32_t bits = 0x7FC00000u | payload(f);
                        std::memcpy(&in[std::size_t(n) * l + f], &bits, 4);
                    }
                Rows a(4 * n, lanes, 8, 0), b(4 * n, lanes, 8, 0);
                a.load(in);
                (inv ? zot::dft::rows<true> : zot::dft::rows<false>)(s.mem.data(), lanes, a.base(), a.step, b.base(),
                                                                    b.step, nullptr, 0);
                const std::vector<float> out = b.rows();
                for (int l = 0; l < cnt; ++l)
                    for (int f = 0; f < n; ++f) {
                        std::uint32_t bits;
                        std::memcpy(&bits, &out[std::size_t(n) * l + f], 4);
                        EXPECT_EQ(bits & 0x7FFFFFFFu, 0x7FC00000u | payload(rows[r0 + l].expected(f)))
                            << n << (inv ? " inverse" : " forward") << " NaNs at floats " << rows[r0 + l].a << ", "
                            << rows[r0 + l].b << ": output float " << f;
                    }
            }
        }
    }
}
}  // namespace

// Where two NaNs meet in a row or column of the DFT: a row keeps the NaN it keeps in the body of a
// tall image, a group of sixteen rows, whether it sits in a partial group or in either half of a
// group, or is a real image's one row; in the portable build also a complex image's one row, and
// a column of an image one value wide keeps the NaN of a group of eight columns (the column
// pass's chunk). Each row holds NaNs whose payloads name their value and part at two of its
// positions; the pairs run over every position pair of short lengths. Lengths of the direct
// method (17, 47; real 34, 94: halves 17, 47) and of the prime-factor plan (25, 30, 60, 120, and
// 1200 whose work area a short image's buffer and the stack cannot hold; real 50, 2400), and
// (21, 24, 26; real 44, 66: halves 22, 33) with factors 7, 8, 13, 11 and 2 whose eight-lane
// sums the AVX-512 build's compiler orders otherwise than the sixteen-lane ones. (The AVX-512
// build's columns, and its one-dimensional calls of images of one to three complex rows or one
// value wide, keep the compiler's orders.)
namespace {
// A two-dimensional DFT specification of W x H (flag 8) with its work buffer.
struct Spec2 {
    std::vector<zot8u> spec, init, work;
    bool real;
    Spec2(int W, int H, bool real) : real(real) {
        int sb = 0, ib = 0, wb = 0;
        EXPECT_EQ((real ? zotiDFTGetSize_R_32f : zotiDFTGetSize_C_32fc)({W, H}, 8, 0, &sb, &ib, &wb), StatusOk);
        spec.resize(sb), init.resize(ib + 1), work.resize(wb);
        EXPECT_EQ((real ? zotiDFTInit_R_32f : zotiDFTInit_C_32fc)({W, H}, 8, 0, spec.data(), init.data()), StatusOk);
    }
    const DftSpec2D* sp() const { return reinterpret_cast<const DftSpec2D*>(spec.data()); }
    // The transform of the image at src to dst (real: RToPack / PackToR; complex: CToC).
    StatusCode run(bool inv, const void* src, int srcStep, void* dst, int dstStep) {
        if (real)
            return (inv ? zotiDFTInv_PackToR_32f_C1R : zotiDFTFwd_RToPack_32f_C1R)(static_cast<const float*>(src), srcStep,
                                                                                   static_cast<float*>(dst), dstStep, sp(), work.data());
        return (inv ? zotiDFTInv_CToC_32fc_C1R : zotiDFTFwd_CToC_32fc_C1R)(static_cast<const Complex32fc*>(src), srcStep,
                                                                           static_cast<Complex32fc*>(dst), dstStep, sp(), work.data());
    }
};

TEST(Dft2dRows, NaNOfARowAsInTheBody) {
#ifdef ZOT_EMULATED_AVX512
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    constexpr bool kAllRoutes = true;
#else
    // (a group of rows that can meet a NaN takes the body's sixteen-lane kernel whatever the
    // compiler's orders, so the sanitizer build checks it too)
    constexpr bool kAllRoutes = false;
#endif
    struct Case {
        int n;
        bool real;
    };
    const Case cases[] = {{17, false}, {21, false}, {24, false}, {25, false}, {26, false}, {30, false},
                          {47, false}, {60, false}, {120, false}, {1200, false}, {34, true}, {44, true},
                          {50, true}, {66, true}, {94, true}, {2400, true}};
    std::mt19937 rng(3232);
    std::uniform_real_distribution<float> u(-1, 1);
    auto nanOf = [](std::uint32_t id, bool neg) {
        const std::uint32_t b = (neg ? 0x80000000u : 0u) | 0x7FC00000u | id;
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    };
    for (const Case& c : cases)
        for (bool inv : {false, true}) {
            const int n = c.n, rf = c.real ? n : 2 * n, values = c.real ? n : n;
            Spec1 s(true, n, 8, c.real);
            // rows of two NaNs: every value pair of the first 12 positions, and some further on
            std::vector<std::vector<float>> rows;
            for (int a = 0; a < values; ++a)
                for (int b = a + 1; b < values; ++b) {
                    if ((a >= 12 && (a + b) % 7) || (n > 200 && (a >= 4 || b % 37))) continue;
                    std::vector<float> r(rf);
                    for (float& v : r) v = u(rng);
                    for (int e : {a, b}) {
                        const std::uint32_t id = std::uint32_t(rows.size() * 512 + e * 2);
                        if (c.real) r[e] = nanOf(id, e & 1);
                        else r[2 * e] = nanOf(id, e & 1), r[2 * e + 1] = nanOf(id + 1, b & 1);
                    }
                    rows.push_back(r);
                }
            while (rows.size() % 16) rows.push_back(rows[rows.size() % 16]);
#ifdef ZOT_EMULATED_AVX512
            auto run = inv ? zot::dft::rows<true> : zot::dft::rows<false>;
#else
            // (the calls the image passes make of the rows kernel)
            auto run = inv ? zot::dft::rowGroup<true> : zot::dft::rowGroup<false>;
#endif
            // (a buffer as a tall image's holds the work area of the lengths above 1024 values)
            std::vector<zot8u> room(zot::dft::kRowsSplit + 64);
            auto batch = [&](std::size_t r0, int lanes, int first) {   // rows r0.. in lanes first..
                std::vector<float> in(std::size_t(rf) * 16), out(in.size());
                for (int l = 0; l < lanes; ++l)
                    std::copy(rows[r0 + l].begin(), rows[r0 + l].end(), in.begin() + std::size_t(rf) * (first + l));
                run(s.mem.data(), first + lanes, in.data(), 4 * rf, out.data(), 4 * rf, zot::fft::align64(room.data()),
                    zot::dft::kRowsSplit);
                return out;
            };
            const std::string what = std::to_string(n) + (c.real ? " real" : " complex") + (inv ? " inverse" : " forward");
            for (std::size_t r0 = 0; r0 < rows.size(); r0 += 16) {
                const std::vector<float> body = batch(r0, 16, 0);
                auto same = [&](const float* got, std::size_t r, const std::string& how) {
                    EXPECT_EQ(std::memcmp(got, &body[std::size_t(rf) * (r - r0)], 4 * rf), 0) << what << " row " << r << " " << how;
                };
                // the other half of the group: rows r0 + 8 .. in lanes 0 .., rows r0 .. in lanes 8 ..
                const std::vector<float> hi = batch(r0 + 8, 8, 0), lo = batch(r0, 8, 8);
                for (int l = 0; l < 8; ++l) {
                    same(&hi[std::size_t(rf) * l], r0 + 8 + l, "in the first half");
                    same(&lo[std::size_t(rf) * (8 + l)], r0 + l, "in the second half");
                }
                for (int lanes : {1, 3, 5, 9, 13}) {
                    const std::vector<float> part = batch(r0, lanes, 0);
                    for (int l = 0; l < lanes; ++l) same(&part[std::size_t(rf) * l], r0 + l, "in a group of " + std::to_string(lanes));
                }
                // the image of one row, out of place from an odd address
                for (int l = 0; l < 16 && (kAllRoutes || c.real); l += 5) {
                    std::vector<float> buf(std::size_t(rf) + 3);
                    std::copy(rows[r0 + l].begin(), rows[r0 + l].end(), buf.begin() + 1);
                    std::vector<float> dst(std::size_t(rf) + 3);
                    Spec2 one(n, 1, c.real);
                    ASSERT_EQ(one.run(inv, buf.data() + 1, 4 * rf, dst.data() + 2, 4 * rf), StatusOk);
                    same(dst.data() + 2, r0 + l, "as an image's one row");
                }
                if (!kAllRoutes) continue;
                if (c.real) {
                    // the same sequences as the column of an image one value wide (edge columns
                    // whose area the stack holds go through the batched rows kernel)
                    Spec2 tall(1, n, true);
                    for (int l = 0; l < 16 && zot::dft::rowsCover(s.mem.data()); l += 3) {
                        std::vector<float> col(rows[r0 + l]);
                        ASSERT_EQ((inv ? zotiDFTInv_PackToR_32f_C1IR : zotiDFTFwd_RToPack_32f_C1IR)(
                                      col.data(), 4, tall.sp(), tall.work.data()),
                                  StatusOk);
                        same(col.data(), r0 + l, "as an image's one column");
                    }
                    continue;
                }
                // the same sequences as columns: a group of eight, and an image one value wide
                std::vector<float> img(std::size_t(rf) * 8);
                for (int l = 0; l < 8; ++l)
                    for (int y = 0; y < n; ++y)
                        img[std::size_t(16) * y + 2 * l] = rows[r0 + l][2 * y], img[std::size_t(16) * y + 2 * l + 1] = rows[r0 + l][2 * y + 1];
                std::vector<zot8u> cw(zot::dft::columnsWorkBytes(s.mem.data(), 8) + 64);
                auto* w = reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(cw.data()) + 63) & ~std::uintptr_t(63));
                (inv ? zot::dft::columns<true> : zot::dft::columns<false>)(s.mem.data(), 1, 1, 8, img.data(), 64, img.data(), 64, w, nullptr, 0);
                Spec2 tall(1, n, false);
                for (int l = 0; l < 8; l += 3) {
                    std::vector<float> col(rows[r0 + l]);
                    ASSERT_EQ((inv ? zotiDFTInv_CToC_32fc_C1IR : zotiDFTFwd_CToC_32fc_C1IR)(
                                  reinterpret_cast<Complex32fc*>(col.data()), 8, tall.sp(), tall.work.data()),
                              StatusOk);
                    for (int y = 0; y < n; ++y)
                        EXPECT_EQ(std::memcmp(&col[2 * y], &img[std::size_t(16) * y + 2 * l], 8), 0)
                            << what << " column " << r0 + l << " value " << y << " as an image's one column";
                }
            }
        }
}

// Short images: a row with two NaNs of distinct payloads (every pair among its first eight values,
// both parts of each) as row k of an image of h rows whose other rows are zero, out of place at an
// odd step. The image's row 0 is then the row's own transform (the columns' first output is the
// sum of the column, the row's value plus zeros; a real inverse's row 0 is the DC row), and it
// must carry the bits the row has in a tall image, that of the rows kernel on sixteen lanes (on
// eight in the portable build) with a buffer that holds their area: images of one to three complex
// rows, which their parts could send through the one-dimensional calls, and images of rows above
// 512 values whose own buffer holds too little of that area (720, 1080 and 2000 complex values;
// real 1920 and 2400 values, 960 and 1200 complex ones).
TEST(Dft2dRows, NaNOfAShortImageAsInATallOne) {
#ifdef ZOT_EMULATED_AVX512
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
#endif
    struct Case {
        int n;
        bool real;
    };
    const Case cases[] = {{21, false}, {24, false}, {26, false}, {60, false}, {720, false}, {1080, false},
                          {2000, false}, {1920, true}, {2400, true}};
    std::mt19937 rng(5858);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<zot8u> room(zot::dft::kRowsSplit + 64);
    for (const Case& c : cases)
        for (bool inv : {false, true}) {
            const int n = c.n, rf = c.real ? n : 2 * n;
            Spec1 s(true, n, 8, c.real);
#ifdef ZOT_EMULATED_AVX512
            auto run = inv ? zot::dft::rows<true> : zot::dft::rows<false>;
#else
            auto run = inv ? zot::dft::rowGroup<true> : zot::dft::rowGroup<false>;
#endif
            // 16 rows, one for each of 16 NaN pairs: the values a < b < 8, both parts of each; in
            // rows above 512 values, where so few NaNs seldom meet, 40 NaNs across the row (float
            // 131 r + 977 i of row r, modulo the row's floats, for i < 40)
            std::vector<float> rows;
            for (int a = 0, r = 0; r < 16; ++a)
                for (int b = a + 1; b < 8 && r < 16; ++b, ++r) {
                    std::vector<float> row(rf);
                    for (float& v : row) v = u(rng);
                    auto nan = [&](int f, int id) {
                        const std::uint32_t q = (f & 1 ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(r << 8 | id);
                        std::memcpy(&row[f], &q, 4);
                    };
                    if (n > 512)
                        for (int i = 0; i < 40; ++i) nan((131 * r + 977 * i) % rf, i);
                    else
                        for (int e : {a, b})
                            for (int part = 0; part < (c.real ? 1 : 2); ++part) nan(c.real ? e : 2 * e + part, e << 1 | part);
                    rows.insert(rows.end(), row.begin(), row.end());
                }
            std::vector<float> body(rows.size());
            run(s.mem.data(), 16, rows.data(), 4 * rf, body.data(), 4 * rf, zot::fft::align64(room.data()), zot::dft::kRowsSplit);
            for (int h : {1, 2, 3, 5}) {
                if (h == 5 && n < 512) continue;
                Spec2 img(n, h, c.real);
                for (int k : {0, h - 1}) {
                    if (c.real && inv && k) continue;
                    for (int r = 0; r < 16; r += 3) {
                        Rows a(std::size_t(4) * rf, h, 12, 4), d(std::size_t(4) * rf, h, 4, 8);
                        std::vector<float> src(std::size_t(rf) * h, 0.0f);
                        std::copy(rows.begin() + std::size_t(rf) * r, rows.begin() + std::size_t(rf) * (r + 1), src.begin() + std::size_t(rf) * k);
                        a.load(src);
                        ASSERT_EQ(img.run(inv, a.base(), a.step, d.base(), d.step), StatusOk);
                        EXPECT_EQ(std::memcmp(d.rows().data(), &body[std::size_t(rf) * r], 4 * rf), 0)
                            << n << (c.real ? " real" : " complex") << (inv ? " inverse" : " forward") << " row " << r << " as row " << k
                            << " of " << h;
                    }
                }
            }
        }
}

// The same for columns: a column of n values with two NaNs (complex: both parts of two values),
// the only non-zero column of an image of w columns, so that the row pass leaves it in every
// column (the rows' first output is the sum of the row). Column 0 of the output must hold the
// bits it has in an image of six columns, whose columns all go through the batched kernel:
// images of one to three complex columns, and real images one pixel wide against the edge
// column of an image four pixels wide.
TEST(Dft2dColumns, NaNOfANarrowImageAsInAWiderOne) {
#ifdef ZOT_EMULATED_AVX512
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
#endif
    struct Case {
        int n;
        bool real;
    };
    const Case cases[] = {{21, false}, {24, false}, {26, false}, {60, false}, {120, false}, {34, true}, {44, true}, {66, true}};
    std::mt19937 rng(5959);
    std::uniform_real_distribution<float> u(-1, 1);
    for (const Case& c : cases)
        for (bool inv : {false, true}) {
            const int n = c.n, parts = c.real ? 1 : 2;
            // the output's column 0 of an image w wide with col in column 0 (both directions start
            // with the rows but for the real inverse, whose column 0 holds col as the rows' DC)
            auto column0 = [&](int w, const std::vector<float>& col) {
                const int rf = c.real ? w : 2 * w;
                Spec2 img(w, n, c.real);
                Rows a(std::size_t(4) * rf, n, 8, 4), d(std::size_t(4) * rf, n, 4, 12);
                std::vector<float> src(std::size_t(rf) * n, 0.0f);
                for (int y = 0; y < n; ++y)
                    for (int p = 0; p < parts; ++p) src[std::size_t(rf) * y + p] = col[parts * y + p];
                a.load(src);
                EXPECT_EQ(img.run(inv, a.base(), a.step, d.base(), d.step), StatusOk);
                const std::vector<float> out = d.rows();
                std::vector<float> got(std::size_t(parts) * n);
                for (int y = 0; y < n; ++y)
                    for (int p = 0; p < parts; ++p) got[parts * y + p] = out[std::size_t(rf) * y + p];
                return got;
            };
            for (int a = 0; a < 6; ++a)
                for (int b = a + 1; b < 6; b += 2) {
                    std::vector<float> col(std::size_t(parts) * n);
                    for (float& v : col) v = u(rng);
                    for (int e : {a, b})
                        for (int p = 0; p < parts; ++p) {
                            const std::uint32_t q = (e & 1 ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(a << 12 | b << 8 | e << 1 | p);
                            std::memcpy(&col[parts * e + p], &q, 4);
                        }
                    const std::vector<float> want = column0(c.real ? 4 : 6, col);
                    for (int w : {1, 2, 3}) {
                        if (c.real && w > 1) break;
                        EXPECT_EQ(std::memcmp(column0(w, col).data(), want.data(), 4 * want.size()), 0)
                            << n << (c.real ? " real" : " complex") << (inv ? " inverse" : " forward") << " NaNs at " << a << ", "
                            << b << ", image " << w << " wide";
                    }
                }
        }
}
}  // namespace

namespace {
// count floats of magnitude below 2^40, four of them (of either sign) replaced by denormals at
// random places
std::vector<float> partsAbove32(std::size_t count, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<float> in(count);
    for (float& v : in) v = u(rng) * 1099511627776.0f;   // 2^40
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t bits = 0x00000100u * std::uint32_t(k + 1) | (k & 1 ? 0x80000000u : 0u);
        std::memcpy(&in[rng() % in.size()], &bits, 4);
    }
    return in;
}
}  // namespace

#ifndef ZOT_EMULATED_AVX512
// (AVX-512 build) A group of up to eight rows whose parts reach 2^32, but with no infinity or NaN,
// takes the sixteen-lane kernel (rowGroup) and keeps the bits and flags the eight-lane kernel
// (rows) gives it, in the four roundings, with and without flushing: the two forms take the same
// operations on each lane, only the order of a sum's sources differs. Parts up to 2^40 (the
// largest output of a length-120 transform stays below 2^48, far from an overflow), a few of
// them denormal; the two flags words are compared whole. Lengths of the direct method (21), the
// prime-factor plan (24, 120) and real rows (44, 66), scaled forward and inverse.
TEST(Dft2dRows, PartsAbove32KeepTheEightLaneBits) {
    std::mt19937 rng(5757);
    struct Case {
        int n;
        bool real;
    };
    for (const Case c : {Case{21, false}, Case{24, false}, Case{120, false}, Case{44, true}, Case{66, true}})
        for (bool inv : {false, true}) {
            Spec1 s(true, c.n, inv ? 2 : 1, c.real);
            const int rf = c.real ? c.n : 2 * c.n;
            for (int lanes : {1, 5, 8})
                for (std::uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u, 0x8040u}) {
                    const std::vector<float> in = partsAbove32(std::size_t(rf) * 8, rng);
                    auto call = [&](bool group, std::uint32_t* flags) {
                        std::vector<float> out(in.size(), 7.f);
                        zt::CallerMxcsr m(0x1F80u | mode);
                        if (group)
                            (inv ? zot::dft::rowGroup<true> : zot::dft::rowGroup<false>)(s.mem.data(), lanes, in.data(), 4 * rf, out.data(), 4 * rf, nullptr, 0);
                        else
                            (inv ? zot::dft::rows<true> : zot::dft::rows<false>)(s.mem.data(), lanes, in.data(), 4 * rf, out.data(), 4 * rf, nullptr, 0);
                        *flags = zt::raw_mxcsr() & 0x3Fu;
                        return out;
                    };
                    std::uint32_t f16 = 0, f8 = 0;
                    const std::vector<float> a = call(true, &f16), b = call(false, &f8);
                    EXPECT_EQ(std::memcmp(a.data(), b.data(), 4 * a.size()), 0)
                        << c.n << (c.real ? " real" : " complex") << (inv ? " inverse" : " forward") << " lanes " << lanes << " mode " << mode;
                    EXPECT_EQ(f16, f8) << c.n << (inv ? " inverse" : " forward") << " lanes " << lanes << " mode " << mode;
                }
        }
}
#endif

// Where two NaNs meet in the DFT's batched columns: a column in a group of up to eight (a narrow
// image, or a wide image's last group) keeps the bits it has in a whole group (sixteen lanes;
// twelve for three channels), by the calls the image passes make of the column kernel. Layouts
// of one complex value a pixel and of the real images' channel pairs (three and four channels,
// and four with three taken); each of the body's columns holds two NaNs whose payloads name the
// column, the round and the value, at values that move with the round (in the last rounds one
// column of the first eight alone, so that a group meets no NaN but that column's); the direct method's
// lengths (18 .. 44) and the prime-factor plan's (120, 299 = 13 x 23). Groups of 1, 3, 5, 8
// and 11 columns at the first and the last places a group can start in the body.
TEST(Dft2dColumns, NaNOfAColumnAsInTheBody) {
#ifdef ZOT_EMULATED_AVX512
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
#endif
    struct Case {
        int n, P, K;
    };
    const Case cases[] = {{18, 1, 1}, {21, 1, 1}, {22, 1, 1}, {26, 1, 1}, {44, 1, 1}, {120, 1, 1}, {299, 1, 1},
                          {22, 3, 3}, {26, 4, 4}, {44, 4, 3}, {120, 4, 4}};
    std::mt19937 rng(5858);
    std::uniform_real_distribution<float> u(-1, 1);
    for (const Case c : cases)
        for (bool inv : {false, true}) {
            Spec1 s(true, c.n, inv ? 2 : 1, false);
            const int most = c.P == 1 ? 16 : 4 * c.K;
            const int rf = 2 * c.P * ((most + c.K - 1) / c.K) + 5;   // floats a row, a few past the body
            // column e's parts in row y
            auto at = [&](int y, int e, int im) { return std::size_t(rf) * y + 2 * c.P * (e / c.K) + e % c.K + c.P * im; };
            std::vector<zot8u> w(zot::dft::columnsWorkBytes(s.mem.data(), 16) + 64);
            zot8u* area = zot::fft::align64(w.data());
            for (int round = 0; round < 14; ++round) {
                std::vector<float> img(std::size_t(rf) * c.n);
                for (float& v : img) v = u(rng);
                for (int e = 0; e < most; ++e) {
                    if (round >= 6 && e != round - 6) continue;   // (rounds 6 on: column round - 6 alone)
                    const int a = (3 * e + 7 * round) % c.n, b = (a + 1 + (5 * e + round) % (c.n - 1)) % c.n;
                    for (int k : {a, b}) {
                        const std::uint32_t bits = ((e + k) & 1 ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(e << 16 | round << 12 | k);
                        std::memcpy(&img[at(k, e, (e + round + k) % 3 == 0)], &bits, 4);
                        if ((e + k) % 4 == 1) std::memcpy(&img[at(k, e, 1)], &bits, 4);
                    }
                }
                auto group = [&](int e0, int lanes) {   // columns e0 .. in place on a copy
                    std::vector<float> out(img);
                    float* g = out.data() + 2 * c.P * (e0 / c.K);
                    (inv ? zot::xform::DftFamily::columns<true> : zot::xform::DftFamily::columns<false>)(
                        s.mem.data(), zot::fft::ColumnLayout{c.P, c.K}, lanes, g, 4 * rf, g, 4 * rf, area, nullptr, 0);
                    return out;
                };
                const std::vector<float> body = group(0, most);
                for (int lanes : {1, 3, 5, 8, 11})
                    for (int e0 : {0, (most - lanes) / c.K * c.K}) {
                        const std::vector<float> part = group(e0, lanes);
                        for (int e = e0; e < e0 + lanes; ++e)
                            for (int y = 0; y < c.n; ++y)
                                for (int im : {0, 1})
                                    ASSERT_EQ(std::memcmp(&part[at(y, e, im)], &body[at(y, e, im)], 4), 0)
                                        << c.n << " layout " << c.P << "," << c.K << (inv ? " inverse" : " forward") << " round " << round
                                        << ": column " << e << " in a group of " << lanes << " from " << e0 << ", value " << y << (im ? " imaginary" : " real");
                    }
            }
        }
}

// The same through the image entries: rows y1 and y2 of the source all NaN, of payloads p1 and p2.
// The row pass carries each to every value of its row (the only NaN there), so every complex
// column of the column pass holds p1 at y1 and p2 at y2 and nothing else that is not finite:
// each output keeps p1 or p2 as the column kernel's order says, the same in every column of every
// image of that height. Complex images forward and inverse, real images (every layout) forward,
// against column 0 of a complex image 32 wide (the DFT's: 40), a group of sixteen: widths
// of one group of up to eight columns (or channel pairs), one column included, and of groups of
// sixteen and a last one of up to eight. `kinds`: the family's complex, C1, C3, C4 and AC4 kinds.
void expectBodysPayloads(const Kind* kinds, int H, std::initializer_list<int> widths) {
    const std::uint32_t p1 = 0x1234, p2 = 0x2345;
    const int y1 = 1 % H, y2 = (H / 2 + 1) % H == y1 ? 0 : (H / 2 + 1) % H;
    const bool fft = !kinds[0].dft;
    for (bool inv : {false, true}) {
        // the output of an image of kind k, W pixels a row
        auto image = [&](const Kind& k, int W) {
            std::vector<zot8u> sb, ib, wb;
            int s = 0, i = 0, w = 0;
            EXPECT_EQ(k.size(W, H, 2, &s, &i, &w), StatusOk);
            sb.resize(s + 64), ib.resize(i + 1), wb.resize(w + 64);
            zot8u* sp = zot::fft::align64(sb.data());
            EXPECT_EQ(k.init(W, H, 2, sp, ib.data()), StatusOk);
            const int rf = k.P * W;
            std::vector<float> src(std::size_t(rf) * H), dst(src.size());
            for (std::size_t q = 0; q < src.size(); ++q) src[q] = float(int(q * 7919 % 2001) - 1000) / 3.0f;
            for (int x = 0; x < rf; ++x) {
                const std::uint32_t a = 0x7FC00000u | p1, b = 0x7FC00000u | p2;
                std::memcpy(&src[std::size_t(rf) * y1 + x], &a, 4);
                std::memcpy(&src[std::size_t(rf) * y2 + x], &b, 4);
            }
            EXPECT_EQ((inv ? k.inv : k.fwd)(src.data(), 4 * rf, dst.data(), 4 * rf, sp, zot::fft::align64(wb.data())), StatusOk);
            return dst;
        };
        // which of p1 (1), p2 (2) or neither (0) each part of a column keeps, parts at floats fr, fr + d of the rows
        auto pattern = [&](const std::vector<float>& o, int rf, int fr, int d) {
            std::vector<int> got;
            for (int y = 0; y < H; ++y)
                for (int q : {fr, fr + d}) {
                    std::uint32_t v;
                    std::memcpy(&v, &o[std::size_t(rf) * y + q], 4);
                    got.push_back((v & 0x3FFFFFu) == p1 ? 1 : (v & 0x3FFFFFu) == p2 ? 2 : 0);
                }
            return got;
        };
        const int wide = fft ? 32 : 40;
        const std::vector<int> body = pattern(image(kinds[0], wide), 2 * wide, 0, 1);
        ASSERT_EQ(std::count(body.begin(), body.end(), 0), 0);
        for (int kind = 0; kind < 5; ++kind) {
            const Kind& k = kinds[kind];
            const bool real = k.K > 0;
            if (real && inv) continue;   // (the real inverse takes its columns first)
            for (int W : widths) {
                const int cols = real ? k.K * ((W - 1) / 2) : W;
                const std::vector<float> o = image(k, W);
                const int rf = k.P * W;
                for (int e = 0; e < cols; ++e) {
                    // complex column e: pixel e; or channel e % K of the pair of pixels 2 (e / K) + 1, 2 (e / K) + 2
                    const int fr = real ? k.P * (1 + 2 * (e / k.K)) + e % k.K : 2 * e;
                    EXPECT_EQ(pattern(o, rf, fr, real ? k.P : 1), body)
                        << k.name << ", " << H << " rows" << (inv ? " inverse" : " forward") << ", width " << W << ": column " << e;
                }
            }
        }
    }
}

// The DFT's own kernels, and (64 values and more) the FFT's, which the DFT takes for a power of two.
TEST(Dft2dColumns, NaNRowsKeepTheBodysPayloadsInEveryColumn) {
#ifdef ZOT_EMULATED_AVX512
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
#endif
    for (int H : {21, 22, 26, 44, 52, 120, 299, 64, 128, 2048}) expectBodysPayloads(kDft, H, {1, 2, 3, 4, 6, 8, 9, 13, 17, 24, 39});
}
// The FFT's kernels: of up to 64 values (one kernel on 8 and 16 lanes), of 128 to 1,024 (the
// 8-lane kernel of a group of one chunk sums otherwise than the 16-lane one) and more (the
// 16-lane groups of a narrow tall image, see tallColumns); two values and more than 1,024 on
// one column (the one-dimensional call keeps other NaNs).
TEST(Fft2dColumns, NaNRowsKeepTheBodysPayloadsInEveryColumn) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    for (int H : {2, 16, 64, 128, 1024, 2048}) expectBodysPayloads(kFft, H, {1, 2, 4, 8, 16, 64});
}

#ifndef ZOT_EMULATED_AVX512
// (AVX-512 build) A group of up to eight columns whose parts reach 2^32, but with no infinity or
// NaN, takes the sixteen-lane kernel in place (columnGroup) and keeps the bits and flags the
// eight-lane kernel (columns) gives it, in the four roundings, with and without flushing: the two
// forms take the same operations on each lane, only the order of a sum's sources differs, and the
// sixteen-lane form's other lanes hold zeros, which raise no flag. Parts up to 2^40 (a length-120
// transform's outputs stay below 2^48), a few of them denormal; the floats around the group's
// (the alpha channel of four floats with three taken, the rest of the row) are left as they were.
// The direct method (21) and the prime-factor plan (24, 120), scaled forward and inverse.
TEST(Dft2dColumns, PartsAbove32KeepTheEightLaneBits) {
    std::mt19937 rng(5959);
    struct Case {
        int n, P, K;
    };
    for (const Case c : {Case{21, 1, 1}, Case{24, 1, 1}, Case{120, 1, 1}, Case{24, 4, 3}, Case{21, 3, 3}})
        for (bool inv : {false, true}) {
            Spec1 s(true, c.n, inv ? 2 : 1, false);
            const int rf = 2 * c.P * 8 + 3;
            std::vector<zot8u> w(zot::dft::columnsWorkBytes(s.mem.data(), 16) + 64);
            float* area = reinterpret_cast<float*>(zot::fft::align64(w.data()));
            for (int lanes : {1, 5, 8})
                for (std::uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u, 0x8040u}) {
                    const std::vector<float> in = partsAbove32(std::size_t(rf) * c.n, rng);
                    auto call = [&](bool group, std::uint32_t* flags) {
                        std::vector<float> out(in.size(), 7.f);
                        zt::CallerMxcsr m(0x1F80u | mode);
                        if (group)
                            (inv ? zot::dft::columnGroup<true> : zot::dft::columnGroup<false>)(s.mem.data(), c.P, c.K, lanes, in.data(), 4 * rf,
                                                                                              out.data(), 4 * rf, area, nullptr, 0);
                        else
                            (inv ? zot::dft::columns<true> : zot::dft::columns<false>)(s.mem.data(), c.P, c.K, lanes, in.data(), 4 * rf,
                                                                                      out.data(), 4 * rf, area, nullptr, 0);
                        *flags = zt::raw_mxcsr() & 0x3Fu;
                        return out;
                    };
                    std::uint32_t f16 = 0, f8 = 0;
                    const std::vector<float> a = call(true, &f16), b = call(false, &f8);
                    const std::string what = std::to_string(c.n) + " layout " + std::to_string(c.P) + "," + std::to_string(c.K) +
                                             (inv ? " inverse" : " forward") + " lanes " + std::to_string(lanes) + " mode " + std::to_string(mode);
                    EXPECT_EQ(std::memcmp(a.data(), b.data(), 4 * a.size()), 0) << what;
                    EXPECT_EQ(f16, f8) << what;
                }
        }
}
#endif

// A tall image's columns where NaNs meet keep the bits of a wide image's groups
// whatever the room of the work buffer (which the image's width and kind decide): columns of more
// than 1,024 values through columnGroups with two chunks' area in the buffer, split between the
// buffer and the stack, and with one chunk's area only, which a narrow tall image's reported
// buffer gives. Lengths 2,200 (8 x 25 x 11, the DFT's kernels) and 2,048 (the DFT's nested FFT,
// and the FFT family's own specification), whose one- and two-chunk forms order some sums
// differently. Each column holds NaNs in both parts of two of its values (one near its start, one
// past its middle), their payloads naming the column, position and part; outputs and flags equal
// those of the first room, whose groups are those of a wide image. And finite parts above 2^32:
// the groups of one chunk give the bits and flags of the groups of two.
TEST(Dft2dColumns, TallColumnsKeepTheNaNsWhateverTheRoom) {
    struct Case {
        int P, K, count;
    };
    std::mt19937 rng(6060);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int kind = 0; kind < 3; ++kind)
        for (const Case c : {Case{1, 1, 17}, Case{1, 1, 24}, Case{4, 3, 9}, Case{3, 3, 13}, Case{4, 4, 16}})
            for (bool inv : {false, true}) {
                const int n = kind == 0 ? 2200 : 2048;   // 0: DFT 2200, 1: DFT 2048, 2: FFT 2048
                Spec1 s(kind < 2, n, inv ? 2 : 1, false);
                const void* col = kind < 2 ? static_cast<const void*>(s.mem.data()) : s.sp;
                const zot::fft::ColumnLayout l{c.P, c.K};
                const int rf = 2 * c.P * ((c.count + c.K - 1) / c.K) + 3;
                auto at = [&](int y, int e, int im) { return std::size_t(rf) * y + 2 * c.P * (e / c.K) + e % c.K + c.P * im; };
                std::vector<float> img(std::size_t(rf) * n);
                for (float& v : img) v = u(rng);
                for (int e = 0; e < c.count; ++e) {
                    const int a = 1 + e % 5, b = n / 2 + 1 + e % 3;
                    for (int k : {a, b})
                        for (int im : {0, 1}) {
                            const std::uint32_t bits = ((e + k) & 1 ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(e << 14 | k << 1 | im);
                            std::memcpy(&img[at(k, e, im)], &bits, 4);
                        }
                }
                const zot::s64 need = kind < 2 ? zot::xform::DftFamily::batchWork(col, l, 16) : zot::xform::FftFamily::batchWork(col, l, 16);
                ASSERT_GT(need, 2 * zot::xform::kStackWork);
                auto run = [&](zot::s64 room, std::uint32_t* flags) {
                    std::vector<float> out(img);
                    std::vector<zot8u> w(std::size_t(room) + 64);
                    zot8u* B = zot::fft::align64(w.data());
                    zt::CallerMxcsr m(0x1F80u);
                    using namespace zot::xform;
                    const bool done = kind < 2 ? (inv ? columnGroups<DftFamily, true> : columnGroups<DftFamily, false>)(
                                                     col, l, c.count, out.data(), 4 * rf, out.data(), 4 * rf, B, room)
                                               : (inv ? columnGroups<FftFamily, true> : columnGroups<FftFamily, false>)(
                                                     col, l, c.count, out.data(), 4 * rf, out.data(), 4 * rf, B, room);
                    EXPECT_TRUE(done);
                    *flags = zt::raw_mxcsr() & 0x3Fu;
                    return out;
                };
                std::uint32_t f0 = 0;
                const std::vector<float> body = run(need, &f0);
                int nans = 0;
                for (float v : body) nans += v != v;
                ASSERT_GT(nans, 0);
                for (zot::s64 room : {need - 60032, need / 2}) {
                    std::uint32_t f = 0;
                    const std::vector<float> o = run(room, &f);
                    EXPECT_EQ(std::memcmp(o.data(), body.data(), 4 * o.size()), 0)
                        << (kind == 2 ? "FFT " : "DFT ") << n << ", layout " << c.P << "," << c.K << ", " << c.count << " columns"
                        << (inv ? " inverse" : " forward") << ", room " << room;
                    EXPECT_EQ(f, f0) << "room " << room;
                }
                // Parts up to 2^40 with no infinity or NaN (a few denormal), in the four roundings and
                // with flushing: the groups of one chunk (the route of a short buffer otherwise) give
                // the bits and flags of the groups of two that a short buffer now takes.
                for (std::uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u, 0x8040u}) {
                    img = partsAbove32(std::size_t(rf) * n, rng);
                    std::uint32_t f2 = 0, f1 = 0;
                    const std::vector<float> two = [&] {
                        std::vector<float> out(img);
                        std::vector<zot8u> w(std::size_t(need) + 64);
                        zt::CallerMxcsr m(0x1F80u | mode);
                        using namespace zot::xform;
                        (kind < 2 ? (inv ? columnGroups<DftFamily, true> : columnGroups<DftFamily, false>)
                                  : (inv ? columnGroups<FftFamily, true> : columnGroups<FftFamily, false>))(
                            col, l, c.count, out.data(), 4 * rf, out.data(), 4 * rf, zot::fft::align64(w.data()), need / 2);
                        f2 = zt::raw_mxcsr() & 0x3Fu;
                        return out;
                    }();
                    std::vector<float> one(img);
                    {
                        std::vector<zot8u> w(std::size_t(need / 2) + 64);
                        zt::CallerMxcsr m(0x1F80u | mode);
                        using namespace zot::xform;
                        const int chunk = zot::fft::batchChunkLanes(l);
                        (kind < 2 ? (inv ? runColumnGroups<DftFamily, true> : runColumnGroups<DftFamily, false>)
                                  : (inv ? runColumnGroups<FftFamily, true> : runColumnGroups<FftFamily, false>))(
                            col, l, chunk, c.count, one.data(), 4 * rf, one.data(), 4 * rf, zot::fft::align64(w.data()), nullptr, 0);
                        f1 = zt::raw_mxcsr() & 0x3Fu;
                    }
                    EXPECT_EQ(std::memcmp(one.data(), two.data(), 4 * one.size()), 0) << "finite parts, mode " << mode << ", length " << n;
                    EXPECT_EQ(f1, f2) << "finite parts, mode " << mode << ", length " << n;
                }
            }
}

// Where two NaNs meet in a column of the FFT (portable build): the column of an image one value
// wide keeps the NaN of the same column in the body of an image 2^10 wide (its groups of sixteen
// columns, whose work area is split at order 10). Each column holds NaNs whose payloads name the
// column and position at two of its values. (The other build's order is still the compiler's.)
namespace {
// A two-dimensional FFT specification of orders ox, oy (flag 8) with its work buffer; at() the
// aligned specification the passes read.
struct FftSpec2 {
    std::vector<zot8u> spec, work;
    FftSpec2(int ox, int oy, bool real) {
        int sb = 0, ib = 0, wb = 0;
        EXPECT_EQ((real ? zotiFFTGetSize_R_32f : zotiFFTGetSize_C_32fc)(ox, oy, 8, 0, &sb, &ib, &wb), StatusOk);
        std::vector<zot8u> init(ib + 1);
        spec.resize(sb), work.resize(wb);
        EXPECT_EQ((real ? zotiFFTInit_R_32f : zotiFFTInit_C_32fc)(ox, oy, 8, 0, spec.data(), init.data()), StatusOk);
    }
    const FftSpec2D* sp() const { return reinterpret_cast<const FftSpec2D*>(spec.data()); }
    const FftSpec2D* at() { return reinterpret_cast<const FftSpec2D*>(zot::fft::align64(spec.data())); }
};

// A lone row whose parts are all below 2^32 (taken through the one-dimensional call), the same
// with a part of 2^32 - 256, the largest float below the bound, and with a part of 2^32 (taken
// through the batched kernel): the image's row as the batched rows kernel gives it in lane 0 of a
// group, values and MXCSR flags, in the four rounding modes with and without flushing; complex
// sequences also as the column of an image one value wide, against the batched columns kernel.
// The parts' exponents reach the denormals, so the flags include underflow and denormal
// operands; no NaN can come up from such parts, so the bits do not rest on the order of two NaNs.
TEST(Dft2dRows, LoneRowOrColumnOfSmallPartsAsInTheBatch) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    struct Case {
        int n;
        bool real;
    };
    const Case cases[] = {{17, false}, {45, false}, {60, false}, {250, false}, {1200, false},
                          {1920, false}, {34, true}, {100, true}, {1080, true}, {2400, true}};
    std::mt19937 rng(3939);
    // a float of exponent field below 159 (magnitude below 2^32), any significand and sign
    auto part = [&] { return random_part(rng, 159); };
    std::vector<zot8u> room(zot::dft::kRowsSplit + 64);
    for (const Case& c : cases)
        for (bool inv : {false, true}) {
            const int n = c.n, rf = c.real ? n : 2 * n;
            Spec1 s(true, n, 8, c.real);
            Spec2 one(n, 1, c.real), tall(1, n, c.real);
            for (int fill = 0; fill < 3; ++fill) {
                std::vector<float> row(rf);
                for (float& v : row) v = part();
                if (fill == 1) row[rf / 3] = 4294967040.0f, row[rf - 1] = -4294967040.0f;
                if (fill == 2) row[rf / 2] = 4294967296.0f;
                for (std::uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u, 0xBFC0u, 0xDFC0u, 0xFFC0u}) {
                    std::vector<float> batch(std::size_t(rf) * 8);
                    std::uint32_t batchFlags, imageFlags;
                    {
                        zt::CallerMxcsr m(mode);
                        (inv ? zot::dft::rows<true> : zot::dft::rows<false>)(s.mem.data(), 1, row.data(), 4 * rf, batch.data(), 4 * rf,
                                                                             zot::fft::align64(room.data()), zot::dft::kRowsSplit);
                        batchFlags = zt::raw_mxcsr() & 0x3F;
                    }
                    // out of place from and to addresses off the floats' alignment
                    std::vector<char> src(4 * std::size_t(rf) + 8), dst(4 * std::size_t(rf) + 8);
                    std::memcpy(src.data() + 1, row.data(), 4 * std::size_t(rf));
                    StatusCode st;
                    {
                        zt::CallerMxcsr m(mode);
                        st = one.run(inv, src.data() + 1, 4 * rf, dst.data() + 3, 4 * rf);
                        imageFlags = zt::raw_mxcsr() & 0x3F;
                    }
                    const std::string what = std::to_string(n) + (c.real ? " real" : " complex") + (inv ? " inverse" : " forward") +
                                             " fill " + std::to_string(fill) + " mode " + std::to_string(mode);
                    ASSERT_EQ(st, StatusOk) << what;
                    EXPECT_EQ(std::memcmp(dst.data() + 3, batch.data(), 4 * std::size_t(rf)), 0) << what;
                    EXPECT_EQ(imageFlags, batchFlags) << what;
                    if (c.real) continue;
                    // the column: in place at a step of 12 bytes from an odd address
                    std::vector<char> col(12 * std::size_t(n) + 8);
                    for (int y = 0; y < n; ++y) std::memcpy(col.data() + 1 + 12 * y, &row[2 * y], 8);
                    std::vector<float> lane(2 * std::size_t(n));
                    {
                        zt::CallerMxcsr m(mode);
                        (inv ? zot::dft::columns<true> : zot::dft::columns<false>)(s.mem.data(), 1, 1, 1, row.data(), 8, lane.data(), 8,
                                                                                   reinterpret_cast<float*>(zot::fft::align64(room.data())), nullptr, 0);
                        batchFlags = zt::raw_mxcsr() & 0x3F;
                    }
                    {
                        zt::CallerMxcsr m(mode);
                        st = (inv ? zotiDFTInv_CToC_32fc_C1IR : zotiDFTFwd_CToC_32fc_C1IR)(reinterpret_cast<Complex32fc*>(col.data() + 1), 12,
                                                                                           tall.sp(), tall.work.data());
                        imageFlags = zt::raw_mxcsr() & 0x3F;
                    }
                    ASSERT_EQ(st, StatusOk) << what << " column";
                    for (int y = 0; y < n; ++y)
                        EXPECT_EQ(std::memcmp(col.data() + 1 + 12 * y, &lane[2 * y], 8), 0) << what << " column value " << y;
                    EXPECT_EQ(imageFlags, batchFlags) << what << " column";
                }
            }
        }
}

template <bool Inv>
void fftColumnsBody(const FftSpec2D* sp, float* img, std::int64_t step, int count, std::vector<zot8u>& work) {
    using zot::xform::FftFamily;
    const std::int64_t room = (std::int64_t(sp->workSize) + 63) & ~std::int64_t(63);
    ASSERT_TRUE((zot::xform::columnGroups<FftFamily, Inv>(FftFamily::colC(*sp), zot::fft::ColumnLayout{1, 1}, count, img,
                                                          step, img, step, zot::fft::align64(work.data()), room)));
}

// The column of an image one value wide, NaNs in it, has the bits of the same column among sixteen
// through the column pass (a wide image's group), in both builds: where two NaNs meet, the
// one-dimensional transform keeps other NaNs at some lengths.
// 2 to 2,048 values, two NaNs of either sign in each of sixteen columns (a part or both parts of
// a value), each column an image of its own and column l of a plane of sixteen random columns.
TEST(Fft2dColumns, NaNOfAColumnAsInAGroupOfSixteen) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    std::mt19937 rng(3233);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int order : {1, 2, 5, 8, 10, 11})
        for (bool inv : {false, true}) {
            const int n = 1 << order, cols = 16;
            FftSpec2 one(0, order, false);
            for (int l = 0; l < cols; ++l) {
                std::vector<float> col(2 * n);
                for (float& v : col) v = u(rng);
                for (int q = 0; q < 2; ++q) {
                    const int y = (l * 7 + q * (n / 2 + 1)) % n;
                    const std::uint32_t b = (q ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(l * 4096 + y * 2 + q);
                    std::memcpy(&col[2 * y + (l & 1)], &b, 4);
                    if (l % 3 == 0) std::memcpy(&col[2 * y + 1 - (l & 1)], &b, 4);
                }
                std::vector<float> plane(std::size_t(2 * cols) * n);
                for (float& v : plane) v = u(rng);
                for (int y = 0; y < n; ++y) std::memcpy(&plane[std::size_t(2 * cols) * y + 2 * l], &col[2 * y], 8);
                (inv ? fftColumnsBody<true> : fftColumnsBody<false>)(one.at(), plane.data(), 8 * cols, cols, one.work);
                ASSERT_EQ((inv ? zotiFFTInv_CToC_32fc_C1IR : zotiFFTFwd_CToC_32fc_C1IR)(
                              reinterpret_cast<Complex32fc*>(col.data()), 8, one.sp(), one.work.data()),
                          StatusOk);
                for (int y = 0; y < n; ++y)
                    EXPECT_EQ(std::memcmp(&col[2 * y], &plane[std::size_t(2 * cols) * y + 2 * l], 8), 0)
                        << "order " << order << (inv ? " inverse" : " forward") << " column " << l << " value " << y;
            }
        }
}

using NanTag = std::int64_t;  // a NaN's bits, or -1 for a number
struct NanParts {
    NanTag r, i;
};
NanTag nanTag(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return v != v ? NanTag(b) : -1;
}

// Every pair of the 2n parts of an n-value column, `cols` columns a call through the columns
// kernel of `sp` (cols interleaved columns of n values), both directions: each column holds its
// two NaNs, of either sign, with payloads that name the column and the part, among random values.
// Every output part must keep the NaN that reference(in, inv) follows through the stages, and
// some column must come out with both NaNs, or the test would not see which one a sum kept.
// extra(inv, img, want, pairs) sees each call's image and the expected tags before the kernel.
template <class Reference, class Extra>
void nanPairsThroughColumns(FftSpec2& sp, int n, int cols, unsigned seed, Reference reference, Extra extra) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    for (bool inv : {false, true}) {
        std::vector<std::vector<NanParts>> want;
        std::vector<std::pair<int, int>> at;  // each column's two NaN parts
        std::vector<float> img(2 * cols * n);
        int pairs = 0, mixed = 0;
        for (int p = 0; p < 2 * n; ++p)
            for (int q = p + 1; q < 2 * n; ++q) {
                const int l = pairs % cols;
                std::vector<NanParts> in(n, NanParts{-1, -1});
                for (int y = 0; y < n; ++y) {
                    img[2 * cols * y + 2 * l] = u(rng);
                    img[2 * cols * y + 2 * l + 1] = u(rng);
                }
                for (int e : {p, q}) {
                    const std::uint32_t bits = ((e + pairs) & 1 ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(l * 256 + e);
                    std::memcpy(&img[2 * cols * (e / 2) + 2 * l + e % 2], &bits, 4);
                    (e % 2 ? in[e / 2].i : in[e / 2].r) = bits;
                }
                want.push_back(reference(in, inv));
                at.emplace_back(p, q);
                ++pairs;
                if (l < cols - 1) continue;
                extra(inv, img, want, pairs);
                std::vector<float> body(img);
                if (inv) fftColumnsBody<true>(sp.at(), body.data(), 8 * cols, cols, sp.work);
                else fftColumnsBody<false>(sp.at(), body.data(), 8 * cols, cols, sp.work);
                for (int c = 0; c < cols; ++c) {
                    const std::vector<NanParts>& w = want[want.size() - cols + c];
                    const auto [ep, eq] = at[at.size() - cols + c];
                    bool a = false, b = false;
                    for (int y = 0; y < n; ++y) {
                        const NanTag gr = nanTag(body[2 * cols * y + 2 * c]), gi = nanTag(body[2 * cols * y + 2 * c + 1]);
                        ASSERT_TRUE(gr == w[y].r && gi == w[y].i)
                            << (inv ? "inverse" : "forward") << " pair " << pairs - cols + c << " value " << y << ": "
                            << std::hex << gr << " " << gi << " against " << w[y].r << " " << w[y].i;
                        for (NanTag g : {gr, gi}) {
                            a |= g >= 0 && (g & 0xFF) == ep;
                            b |= g >= 0 && (g & 0xFF) == eq;
                        }
                    }
                    mixed += a && b;
                }
            }
        EXPECT_GT(mixed, 0) << (inv ? "inverse" : "forward") << ": no column kept both NaNs";
    }
}

// Where two NaNs meet in a column of 64 values (both release builds): the radix-2 stages' sums
// a + t (a the butterfly's upper value, t its lower one times the twiddle) keep t's NaN at spans
// 1 and 8, the first stage of each run of three, and a's at spans 2, 4, 16 and 32; the
// differences a - t keep a's. The reference follows each part's NaN through
// the stages of the definition below: t's real part is c Br - s Bi, a NaN Br first, then Bi's with
// its sign flipped (the product's negation); t's imaginary part c Bi + s Br, Bi's first. Each
// column holds two NaNs of either sign whose payloads name the column and the part: every pair of
// the 128 parts, eight columns a call through the columns kernel. (The column of an image one
// value wide takes the one-dimensional kernel, see OneColumnKeepsTheNaNOfTheTwiddledValue.)
TEST(Fft2dColumns, SixtyFourValuesKeepTheStatedNaN) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    using Val = NanParts;
    const auto either = [](NanTag first, NanTag second) { return first >= 0 ? first : second; };
    const auto flip = [](NanTag p) { return p >= 0 ? p ^ 0x80000000 : p; };
    // The NaN bits of every output part of the column's transform (the same rule both ways).
    const auto reference = [&](const std::vector<Val>& in, bool) {
        std::vector<Val> x(64);
        for (int k = 0; k < 64; ++k) {
            int r = 0;
            for (int b = 0; b < 6; ++b) r |= ((k >> b) & 1) << (5 - b);
            x[k] = in[r];
        }
        for (int span = 1; span < 64; span *= 2)
            for (int i = 0; i < 64; ++i) {
                if (i & span) continue;
                const Val a = x[i], B = x[i + span];
                const Val t = {either(B.r, flip(B.i)), either(B.i, B.r)};
                const bool aFirst = span != 1 && span != 8;
                x[i] = aFirst ? Val{either(a.r, t.r), either(a.i, t.i)} : Val{either(t.r, a.r), either(t.i, a.i)};
                x[i + span] = {either(a.r, t.r), either(a.i, t.i)};
            }
        return x;
    };
    FftSpec2 wide(3, 6, false);
    nanPairsThroughColumns(wide, 64, 8, 6464, reference,
                           [](bool, const std::vector<float>&, const std::vector<std::vector<Val>>&, int) {});
}

// Where two NaNs meet in the one-dimensional transform of a column, 2 to 64 values (both release
// builds): the radix-2 kernel, whose sums a + t keep t's NaN in every stage (a the butterfly's
// upper value, t its lower one B times the twiddle) and whose differences a - t keep a's. t's
// real part is c B.r - s B.i and its imaginary part c B.i + s B.r, each keeping the NaN of its B
// part first: the product's negation folded into the fused operation leaves the NaN's sign as it
// was. Every pair of the 2n parts of a column carries two NaNs of either sign whose payloads name
// the pair and the part. (The batched columns kernel, which the column of an image one value
// wide takes where a NaN can come up, keeps a's NaN in some sums; see
// NaNOfAColumnAsInAGroupOfSixteen.)
TEST(Fft2dColumns, OneColumnKeepsTheNaNOfTheTwiddledValue) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const auto either = [](NanTag first, NanTag second) { return first >= 0 ? first : second; };
    std::mt19937 rng(6565);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int order = 1; order <= 6; ++order) {
        const int n = 1 << order;
        Spec1 line(false, n, 8, false);
        for (bool inv : {false, true}) {
            int pairs = 0, mixed = 0;
            for (int p = 0; p < 2 * n; ++p)
                for (int q = p + 1; q < 2 * n; ++q, ++pairs) {
                    std::vector<float> col(2 * n), out(2 * n);
                    std::vector<NanParts> x(n, NanParts{-1, -1});
                    for (float& v : col) v = u(rng);
                    for (int e : {p, q}) {
                        const std::uint32_t bits = ((e + pairs) & 1 ? 0xFFC00000u : 0x7FC00000u) | std::uint32_t(pairs % 4096 * 256 + e);
                        std::memcpy(&col[e], &bits, 4);
                        int r = 0;  // the position of value e / 2 after the bit reversal
                        for (int b = 0; b < order; ++b) r |= ((e / 2 >> b) & 1) << (order - 1 - b);
                        (e % 2 ? x[r].i : x[r].r) = bits;
                    }
                    for (int span = 1; span < n; span *= 2)
                        for (int i = 0; i < n; ++i) {
                            if (i & span) continue;
                            const NanParts a = x[i], B = x[i + span];
                            const NanParts t = {either(B.r, B.i), either(B.i, B.r)};
                            x[i] = {either(t.r, a.r), either(t.i, a.i)};
                            x[i + span] = {either(a.r, t.r), either(a.i, t.i)};
                        }
                    out = col;
                    line.c(inv, out);
                    bool a = false, b = false;
                    for (int y = 0; y < n; ++y) {
                        const NanTag gr = nanTag(out[2 * y]), gi = nanTag(out[2 * y + 1]);
                        ASSERT_TRUE(gr == x[y].r && gi == x[y].i)
                            << n << " values " << (inv ? "inverse" : "forward") << ", NaNs at parts " << p << " and " << q
                            << ", value " << y << ": " << std::hex << gr << " " << gi << " against " << x[y].r << " " << x[y].i;
                        for (NanTag g : {gr, gi}) {
                            a |= g >= 0 && (g & 0xFF) == p;
                            b |= g >= 0 && (g & 0xFF) == q;
                        }
                    }
                    mixed += a && b;
                }
            EXPECT_GT(mixed, 0) << n << " values " << (inv ? "inverse" : "forward") << ": no column kept both NaNs";
        }
    }
}

// Where two NaNs meet in a column of 128 values (both release builds): the first pass of radix 4
// over x(j), x(j + 32), x(j + 64), x(j + 96) = a, b, c, d, the stage of radix 4 from span 4 and
// the stage of radix 8 from span 16. A sum keeps its first source's NaN in the order stated here;
// a difference keeps its left operand's, and no NaN's sign changes. First pass: s0 = a + c, s1 =
// b + d, then s0 + s1 and d0 -+ i d1 from d0. Twiddles: c x.r -+ s x.i keeps x.r's NaN first,
// c x.i +- s x.r x.i's (a product's operand before the addend). Radix 4 (a0 .. a3 by twiddle
// row): s0 = a2 + a0, s1 = a1 + a3, then as the first pass. Radix 8: u0 = a4 + a0, u1 = a1 + a5,
// u2 = a2 + a6, u3 = a3 + a7; v = a_t - a_(t+4); the even half the 4-point transform of u with
// s0 = u0 + u2, the odd half that of v0, b1, b2 = -+i v2, b3, b1 and b3 made from v1.r +- v1.i
// and v3's parts (the forward b3.r from v3.i - v3.r), with s0 and d0 the sums and differences of
// v0 and v2's swapped parts, v0's part first in a sum. Each column holds two NaNs of either sign
// whose payloads name the column and the part, every pair of the 256 parts, sixteen columns a
// call (two whole chunks of eight in the portable build, sixteen lanes in the other).
TEST(Fft2dColumns, HundredTwentyEightValuesKeepTheStatedNaN) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    using Val = NanParts;
    const auto either = [](NanTag first, NanTag second) { return first >= 0 ? first : second; };
    const auto both = [&](Val first, Val second) { return Val{either(first.r, second.r), either(first.i, second.i)}; };
    const auto rev = [](int k, int bits) {
        int r = 0;
        for (int b = 0; b < bits; ++b) r |= ((k >> b) & 1) << (bits - 1 - b);
        return r;
    };
    // (the twiddle product's NaN; the sums d0 -+ i d1 of both 4-point transforms keep d0's)
    const auto tw = [&](Val x) { return Val{either(x.r, x.i), either(x.i, x.r)}; };
    const auto odd4 = [&](Val d0, Val d1) { return Val{either(d0.r, d1.i), either(d0.i, d1.r)}; };
    // The NaN bits of every output part of the column's transform.
    const auto reference = [&](const std::vector<Val>& in, bool inv) {
        std::vector<Val> x(128);
        for (int j = 0; j < 32; ++j) {
            const Val a = in[j], b = in[j + 32], c = in[j + 64], d = in[j + 96];
            const Val s0 = both(a, c), d0 = both(a, c);
            const Val s1 = both(b, d), d1 = both(b, d);
            const int g = 4 * rev(j, 5);
            x[g] = x[g + 2] = both(s0, s1);
            x[g + 1] = x[g + 3] = odd4(d0, d1);
        }
        for (int base = 0; base < 128; base += 16)
            for (int j = 0; j < 4; ++j) {
                Val a[4];
                for (int s = 0; s < 4; ++s) {
                    const int t = rev(s, 2);
                    a[t] = t ? tw(x[base + 4 * s + j]) : x[base + 4 * s + j];
                }
                const Val s0 = both(a[2], a[0]), d0 = both(a[0], a[2]), s1 = both(a[1], a[3]), d1 = both(a[1], a[3]);
                x[base + j] = x[base + 8 + j] = both(s0, s1);
                x[base + 4 + j] = x[base + 12 + j] = odd4(d0, d1);
            }
        std::vector<Val> y(128);
        for (int j = 0; j < 16; ++j) {
            Val a[8];
            for (int s = 0; s < 8; ++s) {
                const int t = rev(s, 3);
                a[t] = t ? tw(x[16 * s + j]) : x[16 * s + j];
            }
            const Val u0 = both(a[4], a[0]), u1 = both(a[1], a[5]), u2 = both(a[2], a[6]);
            const Val u3 = both(a[3], a[7]);
            Val v[4];
            for (int t = 0; t < 4; ++t) v[t] = both(a[t], a[t + 4]);
            const NanTag p1 = either(v[1].r, v[1].i), p3 = either(v[3].r, v[3].i);
            const Val b1 = {p1, p1}, b3 = {inv ? p3 : either(v[3].i, v[3].r), p3};
            // (v0 +- i v2, whichever sign: v0's part first in each sum and difference)
            const Val os0 = {either(v[0].r, v[2].i), either(v[0].i, v[2].r)}, od0 = os0, o1 = both(b1, b3);
            const Val e0 = both(both(u0, u2), both(u1, u3)), e1 = odd4(both(u0, u2), both(u1, u3));
            const Val o0 = both(os0, o1), oo = odd4(od0, o1);
            // (output m: the even half's m / 2-th for even m, the odd half's for odd m; the sums
            // and differences of each half's s0 and s1 keep the same NaN)
            for (int m = 0; m < 8; ++m) y[16 * m + j] = m % 2 ? (m % 4 == 1 ? o0 : oo) : (m % 4 == 0 ? e0 : e1);
        }
        return y;
    };
    FftSpec2 wide(4, 7, false);
    nanPairsThroughColumns(wide, 128, 16, 128128, reference,
                           [](bool, const std::vector<float>&, const std::vector<std::vector<Val>>&, int) {});
}
}  // namespace

// Where two NaNs meet in a real row of the FFT of up to 128 values (portable build): a row keeps
// the NaN it keeps in lanes 0-7 of a group of sixteen rows, in lanes 8-15 of a group as well, in a
// partial group, as an image's one row (out of place from an odd address, and in place), and from
// 32 values as the one row of a DFT image; as an image's one column it keeps the NaN of the
// one-dimensional transform, as in the AVX-512 build. Each row holds two NaNs of either
// sign whose payloads name the row and the value: every pair of values up to 32 values, and some
// pairs further on. The two meet in the butterflies and in the recombination, so that a row's
// outputs carry the one or the other; some rows must carry both, or the row would not show which
// one a sum kept. (The other build's order is still the compiler's.)
namespace {
TEST(Fft2dRows, NaNOfARowAsInTheBody) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    std::mt19937 rng(3334);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int order = 1; order <= 7; ++order)
        for (bool inv : {false, true}) {
            const int n = 1 << order;
            Spec1 s(false, n, 8, true);
            ASSERT_TRUE(zot::fft::rowBatchCovers(s.sp));
            std::vector<std::vector<float>> rows;
            for (int a = 0; a < n; ++a)
                for (int b = a + 1; b < n; ++b) {
                    if (n > 32 && a >= 6 && (a + b) % 11) continue;
                    std::vector<float> r(n);
                    for (float& v : r) v = u(rng);
                    for (int e : {a, b}) {
                        const std::uint32_t bits = ((e + b) & 1 ? 0xFFC00000u : 0x7FC00000u) |
                                                   std::uint32_t(rows.size() * 256 + e);
                        std::memcpy(&r[e], &bits, 4);
                    }
                    rows.push_back(r);
                }
            for (const std::size_t made = rows.size(); rows.size() % 16;) rows.push_back(rows[rows.size() % made]);
            // rows r0 + l in lanes at[l] of a call of `lanes` rows
            auto batch = [&](std::size_t r0, int lanes, const int* at) {
                std::vector<float> in(std::size_t(n) * 16), out(in.size());
                for (int l = 0; l < lanes; ++l) std::copy(rows[r0 + l].begin(), rows[r0 + l].end(), in.begin() + std::size_t(n) * at[l]);
                (inv ? zot::fft::fftRows<true> : zot::fft::fftRows<false>)(s.sp, lanes, in.data(), 4 * n, out.data(), 4 * n);
                return out;
            };
            static const int natural[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
            static const int swapped[16] = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
            FftSpec2 oneRow(order, 0, true), oneCol(0, order, true);
            const std::string what = "order " + std::to_string(order) + (inv ? " inverse" : " forward");
            int mixed = 0;
            for (std::size_t r0 = 0; r0 < rows.size(); r0 += 16) {
                // the body: rows r0 .. r0 + 7 in lanes 0-7 of a group, then rows r0 + 8 .. r0 + 15
                const std::vector<float> a = batch(r0, 16, natural), b = batch(r0, 16, swapped);
                std::vector<float> body(a.size());
                std::copy(a.begin(), a.begin() + 8 * n, body.begin());
                std::copy(b.begin(), b.begin() + 8 * n, body.begin() + 8 * n);
                auto same = [&](const float* got, int l, const std::string& how) {
                    EXPECT_EQ(std::memcmp(got, &body[std::size_t(n) * l], 4 * n), 0) << what << " row " << r0 + l << " " << how;
                };
                for (int l = 0; l < 16; ++l) {
                    std::uint32_t first, other = 0;
                    std::memcpy(&first, &body[std::size_t(n) * l], 4);
                    for (int k = 1; k < n && !other; ++k) {
                        std::uint32_t bits;
                        std::memcpy(&bits, &body[std::size_t(n) * l + k], 4);
                        if ((bits & 0xFFu) != (first & 0xFFu)) other = bits;
                    }
                    mixed += other != 0;
                    same(&(l < 8 ? b : a)[std::size_t(n) * (l < 8 ? l + 8 : l)], l, "in lanes 8-15");
                }
                for (int lanes : {1, 3, 5, 9, 13}) {
                    const std::vector<float> part = batch(r0, lanes, natural);
                    for (int l = 0; l < lanes; ++l) same(&part[std::size_t(n) * l], l, "in a group of " + std::to_string(lanes));
                }
                for (int l = 0; l < 16; l += 5) {
                    std::vector<float> buf(std::size_t(n) + 3), dst(std::size_t(n) + 3);
                    std::copy(rows[r0 + l].begin(), rows[r0 + l].end(), buf.begin() + 1);
                    ASSERT_EQ((inv ? zotiFFTInv_PackToR_32f_C1R : zotiFFTFwd_RToPack_32f_C1R)(buf.data() + 1, 4 * n, dst.data() + 2, 4 * n,
                                                                                            oneRow.sp(), oneRow.work.data()),
                              StatusOk);
                    same(dst.data() + 2, l, "as an image's one row");
                    ASSERT_EQ((inv ? zotiFFTInv_PackToR_32f_C1IR : zotiFFTFwd_RToPack_32f_C1IR)(buf.data() + 1, 4 * n, oneRow.sp(), oneRow.work.data()),
                              StatusOk);
                    same(buf.data() + 1, l, "as an image's one row, in place");
                    std::vector<float> col(rows[r0 + l]);
                    ASSERT_EQ((inv ? zotiFFTInv_PackToR_32f_C1IR : zotiFFTFwd_RToPack_32f_C1IR)(col.data(), 4, oneCol.sp(), oneCol.work.data()),
                              StatusOk);
                    std::vector<float> line(rows[r0 + l]);
                    s.r(inv, line);
                    EXPECT_EQ(std::memcmp(col.data(), line.data(), 4 * n), 0)
                        << what << " row " << r0 + l << " as an image's one column, against the one-dimensional transform";
                    if (n < 32) continue;
                    // the DFT of these lengths runs its real rows through the same kernel
                    Spec2 dftRow(n, 1, true);
                    ASSERT_EQ(dftRow.run(inv, rows[r0 + l].data(), 4 * n, dst.data() + 2, 4 * n), StatusOk);
                    same(dst.data() + 2, l, "as a DFT image's one row");
                }
                if (testing::Test::HasFailure()) return;
            }
            if (n >= 4) {
                EXPECT_GT(mixed, 0) << what << ": no row kept both NaNs";
            }
        }
}

// Where two NaNs meet in the recombination of a real row of 32, 64 and 128 values (forward, both
// release builds): NaN P in value 0 and Q in value 1, the other values numbers, an image's one
// row. The half-length complex transform of the pairs (x(2i), x(2i + 1)) has P and Q in pair 0
// only, the first value of every butterfly it meets, so that every output z(k) is (P, Q). The
// recombination (h = n / 2, k = 1 .. h / 2, zk = z(k), zm = z(h - k)): X(0) = (a + b, a - b) of
// (a, b) = z(0); dr = zk.r - zm.r, di = zk.i + zm.i; pr = ar dr - ai di and pi = ar di + ai dr,
// each keeping its product's operand dr or di first; X(k) = (zm.r + pr, pi - zm.i) and X(h - k) =
// (zk.r - pr, -(zk.i - pi)). A sum keeps a's, pr's and pi's NaN, a difference its left operand's,
// and a negation flips the sign: X(0) = (P, P), X(k) = (P, Q) below h / 2, X(k) = (P, -Q) from
// h / 2 on. The Pack row: X(0).r, then X(k).r, X(k).i for k = 1 .. h - 1, then X(0).i.
TEST(Fft2dRows, RealRecombinationKeepsTheStatedNaN) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const std::uint32_t P = 0x7FC00011u, Q = 0xFFC00022u;
    for (int order = 5; order <= 7; ++order) {
        const int n = 1 << order, h = n / 2;
        FftSpec2 oneRow(order, 0, true);
        std::vector<float> src(n), dst(n);
        for (int i = 0; i < n; ++i) src[i] = float(i % 5) - 2;
        std::memcpy(&src[0], &P, 4);
        std::memcpy(&src[1], &Q, 4);
        std::vector<std::uint32_t> want(n);
        want[0] = want[n - 1] = P;
        for (int k = 1; k < h; ++k) {
            want[2 * k - 1] = P;
            want[2 * k] = k < h / 2 ? Q : Q ^ 0x80000000u;
        }
        ASSERT_EQ(zotiFFTFwd_RToPack_32f_C1R(src.data(), 4 * n, dst.data(), 4 * n, oneRow.sp(), oneRow.work.data()), StatusOk);
        for (int i = 0; i < n; ++i) {
            std::uint32_t got;
            std::memcpy(&got, &dst[i], 4);
            EXPECT_EQ(got, want[i]) << n << " values, output " << i;
        }
    }
}
}  // namespace

// Where two NaNs first meet in the complex FFT of a column (both release builds), the sum keeps
// the NaN its formula names (a + b keeps a's; a - b keeps a's; no sign changes). Column 0 of a W x
// H image holds the NaN P (positive) at x(p) and Q (negative) at x(q), in the same part, every
// other value finite; the rows' transforms carry each to column 0's bin as it was, and output part
// X(k) of that column must hold the one named. W = 16 takes the batched column kernel on 16 lanes
// (in the portable build two chunks of 8, or the whole-chunk kernel at 128 values), and so do
// W = 1 and W = 2, whose columns can meet a NaN (the 8-lane kernel, which a group of one chunk
// takes where no NaN can come up, orders some sums otherwise); the one-dimensional kernel, which
// the column of W = 1 takes where no NaN can come up, is checked on that column. The sums:
//  - first pass of radix 4 at N = 256, a = x(j), c = x(j + N/2): x(5) and x(133) meet first in
//    s0 = a + c (the one-dimensional kernel and 16 lanes, P) or c + a (8 lanes, Q); every path to
//    X(0) goes through s0 (y0 = s0 + s1), the other sums there being with finite values.
//  - the stage of radix 8 from span 16 at N = 128, whose inputs a_t are the 16-point transforms of
//    x(8i + t): x(0) and x(2) meet first there, in v0 -+ i v2 (v_t = a_t - a_(t+4)); forward X(16)
//    (output y1 of j = 0) has the real part (v0.r + v2.i) + (finite), inverse X(112) (y7) the
//    same: v0's NaN, P, in every kernel. x(0) and x(4) meet in u0, X(0) = (u0 + u2) + (u1 + u3):
//    u0 = a0 + a4 (one-dimensional, P), a4 + a0 (batched, Q). The imaginary parts of x(3) and
//    x(7) meet in u3.i = a3.i + a7.i, X(0).im keeping P.
//  - the first pass at N = 128 over 16 lanes: imaginary parts of x(5) and x(69) in s0.i = a.i +
//    c.i, X(0).im keeping P.
namespace {
TEST(Fft2dColumns, FirstMeetingOfTwoNaNsKeepsTheNamedOne) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    struct Case {
        int W, H, p, q;
        bool imag;
        int kFwd, kInv;  // the output value checked, forward and inverse
        bool keepsP;     // the image's (the batched kernel's on 16 lanes)
        bool lineKeepsP; // the one-dimensional kernel's, for W = 1
    };
    const Case cases[] = {
        {1, 256, 5, 133, false, 0, 0, true, true},    {2, 256, 5, 133, false, 0, 0, true, false},
        {16, 256, 5, 133, true, 0, 0, true, false},   {16, 128, 5, 69, true, 0, 0, true, false},
        {1, 128, 0, 2, false, 16, 112, true, true},   {2, 128, 0, 2, false, 16, 112, true, false},
        {16, 128, 0, 2, false, 16, 112, true, false}, {1, 128, 0, 4, false, 0, 0, false, true},
        {2, 128, 0, 4, false, 0, 0, false, false},    {16, 128, 0, 4, false, 0, 0, false, false},
        {2, 128, 3, 7, true, 0, 0, true, false},      {16, 128, 3, 7, true, 0, 0, true, false},
    };
    const std::uint32_t P = 0x7FC0A00Au, Q = 0xFFC0B00Bu;
    std::mt19937 rng(5454);
    std::uniform_real_distribution<float> u(-1, 1);
    for (const Case& c : cases)
        for (bool inv : {false, true}) {
            int ox = 0, oy = 0;
            while ((1 << ox) < c.W) ++ox;
            while ((1 << oy) < c.H) ++oy;
            FftSpec2 s(ox, oy, false);
            const int rowFloats = 2 * c.W;
            std::vector<float> img(std::size_t(rowFloats) * c.H), out(img.size());
            for (float& v : img) v = u(rng);
            std::memcpy(&img[std::size_t(rowFloats) * c.p + c.imag], &P, 4);
            std::memcpy(&img[std::size_t(rowFloats) * c.q + c.imag], &Q, 4);
            ASSERT_EQ((inv ? zotiFFTInv_CToC_32fc_C1R : zotiFFTFwd_CToC_32fc_C1R)(
                          reinterpret_cast<const Complex32fc*>(img.data()), 4 * rowFloats,
                          reinterpret_cast<Complex32fc*>(out.data()), 4 * rowFloats, s.sp(), s.work.data()),
                      StatusOk);
            const int k = inv ? c.kInv : c.kFwd;
            std::uint32_t got;
            std::memcpy(&got, &out[std::size_t(rowFloats) * k + c.imag], 4);
            EXPECT_EQ(got, c.keepsP ? P : Q) << c.W << " x " << c.H << (inv ? " inverse" : " forward") << ", NaNs at "
                                             << c.p << " and " << c.q << (c.imag ? " (imaginary)" : " (real)") << ", value "
                                             << k << std::hex << ": " << got;
            if (c.W != 1) continue;
            Spec1 line(false, c.H, 8, false);
            line.c(inv, img);
            std::memcpy(&got, &img[std::size_t(rowFloats) * k + c.imag], 4);
            EXPECT_EQ(got, c.lineKeepsP ? P : Q) << "one-dimensional " << c.H << (inv ? " inverse" : " forward") << ", NaNs at "
                                                 << c.p << " and " << c.q << (c.imag ? " (imaginary)" : " (real)") << ", value "
                                                 << k << std::hex << ": " << got;
        }
}

// The inverse real recombination, where two NaNs meet in Z(k) = S + P (one-dimensional inverse of
// a column of 32 values in the Pack layout, an image one pixel wide: h = 16, then the radix-2
// kernel of 16 values). With X(1) = (A, +inf), X(15) = (0, +inf), every other value finite:
// S = X(1) + conj X(15) = (A + 0, inf - inf) = (A, N), N the default NaN (0xFFC00000); D = X(1) -
// conj X(15) = (A, inf + inf) = (A, inf); P = i W D keeps A in both parts (a NaN times a finite
// twiddle, plus or minus an infinity). Z(1) = S + P keeps S's NaN in each part: (A, N), where S's
// later operand first would keep (A, A); Z(15) = conj(S - P) = (A, -N). The kernel of 16 takes
// each NaN part to the same part of every output (a twiddled value whose parts are both NaN keeps
// each part's, as the fused products keep their multiplied operand's NaN on this processor), so
// that x(2m) = A and x(2m + 1) is N or -N: where Z(1)'s and Z(15)'s imaginary parts meet, the
// kernel's own order decides the sign.
TEST(Fft2dColumns, InverseRealRecombinationKeepsTheSumsFirstNaN) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int H = 32;
    const std::uint32_t A = 0x7FC0A00Au, inf = 0x7F800000u, N = 0xFFC00000u;
    FftSpec2 s(0, 5, true);
    std::vector<float> col(H), out(H);
    for (int i = 0; i < H; ++i) col[i] = float(i % 7) - 3;
    std::memcpy(&col[1], &A, 4);       // Re X(1)
    std::memcpy(&col[2], &inf, 4);     // Im X(1)
    col[29] = 0;                       // Re X(15)
    std::memcpy(&col[30], &inf, 4);    // Im X(15)
    ASSERT_EQ(zotiFFTInv_PackToR_32f_C1R(col.data(), 4, out.data(), 4, s.sp(), s.work.data()), StatusOk);
    for (int i = 0; i < H; ++i) {
        std::uint32_t got;
        std::memcpy(&got, &out[i], 4);
        EXPECT_EQ(i % 2 ? got & 0x7FFFFFFFu : got, i % 2 ? N & 0x7FFFFFFFu : A) << "output " << i << std::hex << ": " << got;
    }
}

// The same meeting in every column of a wide image whose rows start 8, 16 or 56 bytes past a
// 64-byte boundary, at a step of whole 64-byte lines (the portable build takes the columns before
// the rows' first boundary as a group of their own): the imaginary parts of x(5) and x(69) of a
// 128-value column meet first in s0.i = a.i + c.i of the first pass, which keeps a's NaN, P, in a
// pass of groups of sixteen columns. Rows 5 and 69 hold P and Q in column 0, the row transforms
// carry each to every bin of its row, so every column has P at x(5) and Q at x(69), and X(0).im
// must be P in the columns before the boundary (0 .. 7 - offset / 8) as after it.
TEST(Fft2dColumns, ColumnsBeforeTheRowsFirstLineKeepTheWidePassNaN) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int W = 256, H = 128, rowFloats = 2 * W;
    const std::uint32_t P = 0x7FC0A00Au, Q = 0xFFC0B00Bu;
    FftSpec2 s(8, 7, false);
    std::mt19937 rng(5555);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<float> img(std::size_t(rowFloats) * H);
    for (float& v : img) v = u(rng);
    std::memcpy(&img[std::size_t(rowFloats) * 5 + 1], &P, 4);
    std::memcpy(&img[std::size_t(rowFloats) * 69 + 1], &Q, 4);
    std::vector<float> room(img.size() + 32);
    for (int offset : {8, 16, 56})
        for (bool inv : {false, true}) {
            // rows at `offset` bytes past a 64-byte boundary, 4 * rowFloats bytes apart
            float* out = reinterpret_cast<float*>(reinterpret_cast<char*>(zot::fft::align64(room.data())) + offset);
            ASSERT_EQ((inv ? zotiFFTInv_CToC_32fc_C1R : zotiFFTFwd_CToC_32fc_C1R)(
                          reinterpret_cast<const Complex32fc*>(img.data()), 4 * rowFloats,
                          reinterpret_cast<Complex32fc*>(out), 4 * rowFloats, s.sp(), s.work.data()),
                      StatusOk);
            for (int col : {0, 8 - offset / 8 - 1, 8 - offset / 8, 17, W - 1}) {
                std::uint32_t got;
                std::memcpy(&got, &out[2 * col + 1], 4);
                EXPECT_EQ(got, P) << "rows at " << offset << " bytes past a line" << (inv ? ", inverse" : ", forward")
                                  << ", column " << col << std::hex << ": " << got;
            }
        }
}
}  // namespace
