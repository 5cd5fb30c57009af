// The work buffer of the two-dimensional FFT and DFT: a call given exactly the reported work size
// (from a start off the 64-byte boundary, so that all of its slack goes to alignment) writes the
// same bytes as a call given a buffer far larger, and takes no block from the heap. The heap is
// watched by counting the global operator new of this executable, whose nothrow forms can be
// made to refuse every block.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "zotip.h"

namespace {
std::atomic<long> gNews{0};
std::atomic<bool> gRefuse{false};

void* counted(std::size_t n) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* countedOrRefused(std::size_t n) {
    if (gRefuse.load(std::memory_order_relaxed)) {
        gNews.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    return counted(n);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedOrRefused(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedOrRefused(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

int log2of(int n) {
    int o = 0;
    while ((1 << o) < n) ++o;
    return o;
}

// One transform kind: floats per pixel (2: complex), its size query and initialiser, and its
// out-of-place forward and inverse entries on untyped rows.
using Entry = std::function<StatusCode(const void*, int, void*, int, const zot8u*, zot8u*)>;
struct Kind {
    const char* name;
    bool dft;
    int P;
    Entry fwd, inv;
};

#define FFT_C(D) [](const void* a, int as, void* b, int bs, const zot8u* s, zot8u* w) {                   \
    return zotiFFT##D##_CToC_32fc_C1R(static_cast<const Complex32fc*>(a), as, static_cast<Complex32fc*>(b), \
                                      bs, reinterpret_cast<const FftSpec2D*>(s), w); }
#define FFT_R(D, L, C) [](const void* a, int as, void* b, int bs, const zot8u* s, zot8u* w) {     \
    return zotiFFT##D##_##L##_32f_##C##R(static_cast<const float*>(a), as, static_cast<float*>(b), bs, \
                                         reinterpret_cast<const FftSpec2D*>(s), w); }
#define DFT_C(D) [](const void* a, int as, void* b, int bs, const zot8u* s, zot8u* w) {                   \
    return zotiDFT##D##_CToC_32fc_C1R(static_cast<const Complex32fc*>(a), as, static_cast<Complex32fc*>(b), \
                                      bs, reinterpret_cast<const DftSpec2D*>(s), w); }
#define DFT_R(D, L, C) [](const void* a, int as, void* b, int bs, const zot8u* s, zot8u* w) {     \
    return zotiDFT##D##_##L##_32f_##C##R(static_cast<const float*>(a), as, static_cast<float*>(b), bs, \
                                         reinterpret_cast<const DftSpec2D*>(s), w); }
#define REAL(F, C, P) {#F " " #C, F##_DFT, P, F##_R(Fwd, RToPack, C), F##_R(Inv, PackToR, C)}
#define FFT_DFT false
#define DFT_DFT true

const Kind kKinds[] = {
    {"FFT complex", false, 2, FFT_C(Fwd), FFT_C(Inv)}, REAL(FFT, C1, 1), REAL(FFT, C3, 3),
    REAL(FFT, C4, 4), REAL(FFT, AC4, 4),
    {"DFT complex", true, 2, DFT_C(Fwd), DFT_C(Inv)}, REAL(DFT, C1, 1), REAL(DFT, C3, 3),
};

struct Built {
    std::vector<zot8u> spec;
    int work = 0;
};

Built build(const Kind& k, int W, int H, int flag) {
    Built b;
    int s = 0, i = 0;
    const bool complex = k.P == 2;
    StatusCode st;
    if (k.dft)
        st = complex ? zotiDFTGetSize_C_32fc({W, H}, FftFlag(flag), AccuracyHint(0), &s, &i, &b.work)
                     : zotiDFTGetSize_R_32f({W, H}, FftFlag(flag), AccuracyHint(0), &s, &i, &b.work);
    else
        st = complex ? zotiFFTGetSize_C_32fc(log2of(W), log2of(H), FftFlag(flag), AccuracyHint(0), &s, &i, &b.work)
                     : zotiFFTGetSize_R_32f(log2of(W), log2of(H), FftFlag(flag), AccuracyHint(0), &s, &i, &b.work);
    EXPECT_EQ(st, StatusOk);
    b.spec.resize(std::size_t(s));
    std::vector<zot8u> init(std::size_t(i) + 1);
    if (k.dft)
        st = complex ? zotiDFTInit_C_32fc({W, H}, FftFlag(flag), AccuracyHint(0), b.spec.data(), init.data())
                     : zotiDFTInit_R_32f({W, H}, FftFlag(flag), AccuracyHint(0), b.spec.data(), init.data());
    else
        st = complex ? zotiFFTInit_C_32fc(log2of(W), log2of(H), FftFlag(flag), AccuracyHint(0), b.spec.data(), init.data())
                     : zotiFFTInit_R_32f(log2of(W), log2of(H), FftFlag(flag), AccuracyHint(0), b.spec.data(), init.data());
    EXPECT_EQ(st, StatusOk);
    return b;
}

// Images of every kind with column lengths the batched column kernels take at sixteen columns
// (heights 128 to 1024) and at one (narrow images), and short rows; rows aligned to their
// floats (step a multiple of 64) and rows from an odd start at an odd step (long rows of a low
// image through an aligned copy of the row).
TEST(Fft2dBuffer, TheReportedSizeGivesTheSameBytesWithoutTheHeap) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> u(-1, 1);
    struct Case {
        int W, H;
        bool odd;
    };
    const Case fftCases[] = {{128, 128, false}, {256, 256, false}, {64, 512, true},  {128, 128, true},
                             {32, 1024, false}, {2, 256, false},   {1024, 128, false}, {16, 16, true}, {1024, 16, true}};
    const Case dftCases[] = {{200, 256, false}, {48, 128, true}, {256, 64, false}};
    for (const Kind& k : kKinds)
        for (const Case& c : k.dft ? std::vector<Case>(std::begin(dftCases), std::end(dftCases))
                                   : std::vector<Case>(std::begin(fftCases), std::end(fftCases))) {
            for (int flag : {2, 4})
                for (bool inv : {false, true}) {
                    const std::string what = std::string(k.name) + " " + std::to_string(c.W) + "x" +
                                             std::to_string(c.H) + (c.odd ? " odd" : "") + " flag " +
                                             std::to_string(flag) + (inv ? " inverse" : " forward");
                    Built b = build(k, c.W, c.H, flag);
                    const std::size_t rb = std::size_t(c.W) * k.P * 4;
                    const int step = int(c.odd ? rb + 13 : (rb + 127) / 64 * 64);
                    const std::size_t off = c.odd ? 3 : 0, bytes = std::size_t(step) * c.H + off;
                    std::vector<float> srcF((bytes + 3) / 4 + 16);
                    for (float& v : srcF) v = u(rng);
                    auto* src = reinterpret_cast<zot8u*>(srcF.data()) + off;
                    std::vector<float> d1(srcF.size(), 7.0f), d2(srcF.size(), 7.0f);
                    auto* dst1 = reinterpret_cast<zot8u*>(d1.data()) + off;
                    auto* dst2 = reinterpret_cast<zot8u*>(d2.data()) + off;
                    std::vector<zot8u> big(std::size_t(b.work) + (1 << 22));
                    // Exactly the reported size, from one byte past a 64-byte boundary, with
                    // guard bytes on both sides.
                    std::vector<zot8u> least(std::size_t(b.work) + 192, 0xA5);
                    zot8u* minimal = least.data() + (64 - reinterpret_cast<std::uintptr_t>(least.data()) % 64) % 64 + 65;
                    const Entry& run = inv ? k.inv : k.fwd;
                    ASSERT_EQ(run(src, step, dst1, step, b.spec.data(), big.data()), StatusOk) << what;
                    const long before = gNews.load();
                    ASSERT_EQ(run(src, step, dst2, step, b.spec.data(), minimal), StatusOk) << what;
                    EXPECT_EQ(gNews.load() - before, 0) << what << ": heap blocks taken";
                    bool guards = true;
                    for (zot8u* g = least.data(); g < minimal; ++g) guards &= *g == 0xA5;
                    for (zot8u* g = minimal + b.work; g < least.data() + least.size(); ++g) guards &= *g == 0xA5;
                    EXPECT_TRUE(guards) << what << ": written outside the work buffer";
                    EXPECT_EQ(std::memcmp(d1.data(), d2.data(), d1.size() * 4), 0) << what;
                    if (testing::Test::HasFailure()) return;
                }
        }
}


// A DFT call with bad arguments returns the status of the first of them in the order of the checks
// (specification null -8, a block no initialiser completed -17, an image null -8, a step below 1
// -14, the work buffer null -8) and takes no block from the heap, for images whose valid calls may
// take one: rows of 3000 complex values in an image of five rows (whose batched rows' work area the
// buffer does not hold in the portable build) and rows of 30000 values from an odd start (staged
// through a block that neither the buffer nor the stack holds).
TEST(Fft2dBuffer, BadArgumentsReturnTheirStatusBeforeAnyHeapBlock) {
    struct Shape {
        int W, H;
        bool odd;
    };
    const Shape shapes[] = {{3000, 5, false}, {30000, 2, true}};
    // The bad arguments of a call (a zeroed block in place of the specification; a source step of
    // 0, a destination step of -1) and the status of the first in the checks' order.
    struct Bad {
        const char* what;
        bool specNull, specZero, srcNull, dstNull, srcStep0, dstStepNeg, bufNull;
        StatusCode want;
    };
    const Bad bads[] = {
        {"spec null", true, false, false, false, false, false, true, StatusNullPointer},
        {"spec zeroed", false, true, true, false, false, false, true, StatusSpecMismatch},
        {"source null", false, false, true, false, true, false, true, StatusNullPointer},
        {"destination null", false, false, false, true, false, true, false, StatusNullPointer},
        {"source step 0", false, false, false, false, true, false, true, StatusBadStep},
        {"destination step -1", false, false, false, false, false, true, false, StatusBadStep},
        {"buffer null", false, false, false, false, false, false, true, StatusNullPointer},
    };
    for (const Kind& k : kKinds) {
        if (!k.dft) continue;
        for (const Shape& sh : shapes) {
            Built b = build(k, sh.W, sh.H, 2);
            std::vector<zot8u> zeroed(b.spec.size(), 0);
            const int step = sh.W * k.P * 4 + (sh.odd ? 13 : 0);
            std::vector<float> srcF(std::size_t(step) * (sh.H + 1) / 4 + 16, 0.5f), dstF(srcF.size());
            zot8u* src = reinterpret_cast<zot8u*>(srcF.data()) + (sh.odd ? 3 : 0);
            zot8u* dst = reinterpret_cast<zot8u*>(dstF.data()) + (sh.odd ? 3 : 0);
            std::vector<zot8u> buf(std::size_t(b.work));
            for (const Bad& bad : bads)
                for (bool inv : {false, true}) {
                    const Entry& run = inv ? k.inv : k.fwd;
                    const std::string what = std::string(k.name) + " " + std::to_string(sh.W) + "x" +
                                             std::to_string(sh.H) + (inv ? " inverse, " : " forward, ") + bad.what;
                    const long before = gNews.load();
                    const StatusCode st =
                        run(bad.srcNull ? nullptr : src, bad.srcStep0 ? 0 : step, bad.dstNull ? nullptr : dst,
                            bad.dstStepNeg ? -1 : step,
                            bad.specNull ? nullptr : bad.specZero ? zeroed.data() : b.spec.data(),
                            bad.bufNull ? nullptr : buf.data());
                    EXPECT_EQ(st, bad.want) << what;
                    EXPECT_EQ(gNews.load() - before, 0) << what << ": heap blocks taken";
                }
            // Nor does a valid complex call whose destination rows overlap the source's one row
            // further on (its rows go one by one, without the batched rows' work area).
            if (k.P == 2 && !sh.odd) {
                const long before = gNews.load();
                EXPECT_EQ(k.fwd(src, step, src + step, step, b.spec.data(), buf.data()), StatusOk);
                EXPECT_EQ(gNews.load() - before, 0) << k.name << " " << sh.W << "x" << sh.H << " overlapping rows";
            }
        }
    }
}

// A call that fails writes nothing: with every heap block refused, rows from an odd start at an
// odd step too long for the stack to stage them (complex rows go through a block) return -8
// before any destination byte is written; the real kinds, whose staged rows the work buffer
// holds whatever the pass (the inverse stages its rows after the column passes), take no block
// and succeed.
TEST(Fft2dBuffer, ARefusedHeapBlockWritesNothing) {
    for (const Kind& k : kKinds) {
        const int W = k.dft ? 30000 : 32768, H = 2;
        Built b = build(k, W, H, 2);
        const int step = W * k.P * 4 + 13;
        std::vector<float> srcF(std::size_t(step) * H / 4 + 16);
        for (std::size_t i = 0; i < srcF.size(); ++i) srcF[i] = float(int(i * 37 % 101) - 50) / 8;
        auto* src = reinterpret_cast<zot8u*>(srcF.data()) + 3;
        std::vector<zot8u> buf(std::size_t(b.work));
        for (bool inv : {false, true}) {
            const std::string what = std::string(k.name) + (inv ? " inverse" : " forward");
            std::vector<zot8u> dst(std::size_t(step) * H + 64, 0x5A);
            const long before = gNews.load();
            gRefuse = true;
            const StatusCode st = (inv ? k.inv : k.fwd)(src, step, dst.data() + 3, step, b.spec.data(), buf.data());
            gRefuse = false;
            const long asked = gNews.load() - before;
            if (k.P == 2) {
                EXPECT_EQ(st, StatusNullPointer) << what;
                EXPECT_EQ(asked, 1) << what << ": heap blocks asked for";
            } else {
                EXPECT_EQ(st, StatusOk) << what;
                EXPECT_EQ(asked, 0) << what << ": heap blocks asked for";
            }
            if (st != StatusOk) {
                std::size_t written = 0;
                for (zot8u v : dst) written += v != 0x5A;
                EXPECT_EQ(written, 0u) << what << ": destination bytes written by a failing call";
            }
        }
    }
}

}  // namespace
