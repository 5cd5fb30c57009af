// Tables a kernel builds once per process, on its first call, must not depend on that call's
// floating-point state: a call gives the same bytes and leaves the same MXCSR (control bits and
// exception flags) whatever calls came before it in the process. Each case runs in fresh child
// processes (fork), so that its first call really builds the tables; for each state S of a list
// (a directed rounding mode, flush modes):
//   child S: the call under S, the same call again, then the call under round-to-nearest, then
//            the call on data of exact results (nearest);
//   and one child for the list: the call on exact data first (nearest), the call (nearest), then
//            the call under each state S.
// Every call of one data set in one state must give the same bytes and the same MXCSR after it
// (the state set before each call has no flag up). A table built in the first caller's rounding
// or flush mode shows as other bytes; a table whose building raises a flag (precision, from a
// sine or a division) shows as a flag after the first call that a later identical call does not
// raise: the exact data are chosen so that the call itself raises none (where a call's own set-up
// raises flags, the case records the flags of its transforms apart, in its bytes).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/fpregs.h"
#include "vector/rows/rows1d.h"
#include "zotip.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Call = Bytes (*)(bool exact);  // the call on varied or on exact data

constexpr std::uint32_t kNearest = 0x1F80;               // every exception masked, no flag
constexpr std::uint32_t kZeroFlush = 0x1F80 | 0x6000 | 0x40 | 0x8000;  // toward zero, DAZ, FTZ
constexpr std::uint32_t kDown = 0x1F80 | 0x2000, kUp = 0x1F80 | 0x4000, kZero = 0x1F80 | 0x6000;
constexpr std::uint32_t kNearestFlush = 0x1F80 | 0x40 | 0x8000;  // nearest, DAZ, FTZ
constexpr std::uint32_t kFlags = 0x3F;

template <class T>
void append(Bytes& out, const T* p, std::size_t n) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n * sizeof(T));
}
// A call that failed ends its child with a failure (the cases are all valid calls).
bool g_failed = false;
void append_status(Bytes& out, StatusCode st) {
    g_failed = g_failed || st != StatusOk;
    append(out, &st, 1);
}

struct Result {
    std::uint32_t mxcsr;  // after the call
    Bytes out;
};

struct Step {
    std::uint32_t mxcsr;  // set before the call
    bool exact;           // the call on exact data
};

bool read_all(int fd, void* p, std::size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t r = read(fd, b, n);
        if (r <= 0) return false;
        b += r, n -= std::size_t(r);
    }
    return true;
}
bool write_all(int fd, const void* p, std::size_t n) {
    const auto* b = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t r = write(fd, b, n);
        if (r <= 0) return false;
        b += r, n -= std::size_t(r);
    }
    return true;
}

// The steps in a fresh process; empty when the child failed.
std::vector<Result> in_child(const std::vector<Step>& steps, Call call) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        bool ok = true;
        for (const Step& s : steps) {
            zt::raw_set_mxcsr(s.mxcsr);
            const Bytes out = call(s.exact);
            const std::uint32_t after = zt::raw_mxcsr();
            zt::raw_set_mxcsr(kNearest);
            const std::uint64_t n = out.size();
            ok = ok && write_all(fd[1], &after, sizeof after) && write_all(fd[1], &n, sizeof n) &&
                 write_all(fd[1], out.data(), out.size());
        }
        _exit(!ok ? 3 : g_failed ? 4 : 0);
    }
    close(fd[1]);
    std::vector<Result> res;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Result r{};
        std::uint64_t n = 0;
        if (!read_all(fd[0], &r.mxcsr, sizeof r.mxcsr) || !read_all(fd[0], &n, sizeof n)) break;
        r.out.resize(n);
        if (!read_all(fd[0], r.out.data(), n)) break;
        res.push_back(std::move(r));
    }
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (res.size() != steps.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return res;
}

// The first byte where a and b differ, -1 when they are equal.
long first_difference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return long(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return long(i);
    return -1;
}

struct Case {
    const char* name;
    Call call;
    bool quiet;  // the exact data raise no flag (else the call's own set-up raises precision)
};

void expect_history_free(const Case& c, const std::vector<std::uint32_t>& states = {kZeroFlush}) {
    SCOPED_TRACE(c.name);
    std::vector<Step> s2 = {{kNearest, true}, {kNearest, false}};
    for (const std::uint32_t st : states) s2.push_back({st, false});
    const std::vector<Result> b = in_child(s2, c.call);
    ASSERT_EQ(b.size(), s2.size());
    for (std::size_t k = 0; k < states.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "state " << std::hex << states[k]);
        const std::vector<Step> s1 = {{states[k], false}, {states[k], false}, {kNearest, false}, {kNearest, true}};
        const std::vector<Result> a = in_child(s1, c.call);
        ASSERT_EQ(a.size(), s1.size());
        struct Same {
            const Result& x;
            const Result& y;
            const char* what;
        };
        const Same same[] = {
            {a[1], a[0], "the state's first call in the process against the same call again"},
            {b[2 + k], a[0], "the state's call after calls to nearest against first"},
            {b[1], a[2], "nearest: after a first call on exact data against after calls in the state"},
            {b[0], a[3], "exact data: the process's first call against after calls in the state"},
        };
        for (const Same& p : same) {
            EXPECT_EQ(first_difference(p.x.out, p.y.out), -1) << "bytes, " << p.what;
            EXPECT_EQ(p.x.mxcsr, p.y.mxcsr) << std::hex << "MXCSR, " << p.what;
        }
        // Where the exact data raise no flag once the tables are built, the flag checks above see
        // every flag a table's building raises.
        // (The sanitizer build, compiled at -O1, raises the precision flag in the 32f Lanczos remap
        // on exact data in every call, first or not; the optimised build raises none. Its
        // comparisons above still hold.)
#if !defined(__SANITIZE_ADDRESS__)
        if (c.quiet) {
            EXPECT_EQ(a[3].mxcsr, kNearest) << std::hex;
        }
#endif
    }
}

// --- the families ---------------------------------------------------------------------------

// The 8u row division without a scale factor: quotients n / d of bytes rounded to nearest,
// varied ones with ties, and exact ones (n = q d) whose division raises no precision flag.
Bytes div_8u(bool exact) {
    constexpr int N = 256;
    std::vector<zot8u> d(N), n(N), q(N, 0);
    for (int i = 0; i < N; ++i) {
        d[i] = zot8u(1 + (i * 7) % 40);
        n[i] = exact ? zot8u(d[i] * (i % (255 / d[i] + 1))) : zot8u((i * 37 + 11) % 256);
    }
    Bytes out;
    append_status(out, zot::rows::div_sfs<zot8u>(d.data(), n.data(), q.data(), N, 0));
    append(out, q.data(), q.size());
    return out;
}

// 32f remap with three-lobe Lanczos on windows wholly inside a 24 x 24 source: each weight read
// from the kernel's table. Exact data: a zero source (every product and sum is +0).
Bytes remap_lanczos_32f(bool exact) {
    constexpr int S = 24, W = 8, H = 6;
    std::vector<zot32f> src(S * S), dst(W * H, 0.0f);
    for (int i = 0; i < S * S; ++i) src[i] = exact ? 0.0f : float((i * 29 + 3) % 251) / 8.0f;
    std::vector<zot32f> xm(W * H), ym(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            xm[y * W + x] = 6.0f + 1.37f * float(x) + 0.11f * float(y);
            ym[y * W + x] = 7.0f + 1.21f * float(y) + 0.07f * float(x);
        }
    Bytes out;
    append_status(out, zotiRemap_32f_C1R(src.data(), {S, S}, S * 4, {0, 0, S, S}, xm.data(), W * 4, ym.data(),
                                         W * 4, dst.data(), W * 4, {W, H}, InterpLanczos));
    append(out, dst.data(), dst.size());
    return out;
}

// 8u Lanczos resize (two and three lobes), 13 x 11 to 29 x 23, with its specification made in the
// same call. Exact data: a zero source.
Bytes resize_lanczos_8u(bool exact) {
    const ImageSize ss{13, 11}, ds{29, 23};
    std::vector<zot8u> src(size_t(ss.width) * ss.height);
    for (size_t i = 0; i < src.size(); ++i) src[i] = exact ? 0 : zot8u((i * 53 + 7) % 256);
    Bytes out;
    for (const zot32u lobes : {2u, 3u}) {
        std::vector<zot8u> dst(size_t(ds.width) * ds.height, 0);
        int specSize = 0, initSize = 0, bufSize = 0;
        StatusCode st = zotiResizeGetSize_8u(ss, ds, InterpLanczos, 0, &specSize, &initSize);
        std::vector<zot8u> spec(size_t(specSize) + 64), init(size_t(initSize) + 1);
        auto* sp = reinterpret_cast<ResizeSpec*>((reinterpret_cast<std::uintptr_t>(spec.data()) + 63) & ~std::uintptr_t(63));
        if (st == StatusOk) st = zotiResizeLanczosInit_8u(ss, ds, lobes, sp, init.data());
        if (st == StatusOk) st = zotiResizeGetBufferSize_8u(sp, ds, 1, &bufSize);
        std::vector<zot8u> buf(size_t(bufSize) + 1);
        if (st == StatusOk)
            st = zotiResizeLanczos_8u_C1R(src.data(), ss.width, dst.data(), ds.width, {0, 0}, ds, BorderReplicate,
                                          nullptr, sp, buf.data());
        append_status(out, st);
        append(out, dst.data(), dst.size());
    }
    return out;
}

// 8u filtered resize at each of the built-in ratios (source : destination, the same on both
// axes) in both filters (Hann and Lanczos), the state made in the same call. Exact data: a zero
// source.
Bytes resize_filter_8u(bool exact) {
    static const int ratios[][2] = {{1, 2},  {1, 3}, {1, 4}, {1, 5}, {2, 3},  {2, 5},  {3, 4},  {3, 5},   {3, 8},
                                    {4, 5},  {4, 9}, {5, 6}, {7, 10}, {8, 9}, {8, 15}, {9, 16}, {10, 11}, {2, 1},
                                    {3, 1},  {4, 1}, {5, 1}, {3, 2}, {5, 2},  {4, 3},  {5, 3},  {8, 3},   {5, 4},
                                    {9, 4},  {6, 5}, {10, 7}, {9, 8}, {15, 8}, {16, 9}, {11, 10}};
    Bytes out;
    for (const auto& q : ratios)
        for (const ResizeFilterType type : {ResizeFilterHann, ResizeFilterLanczos}) {
            const int k = q[0] < 4 && q[1] < 4 ? 4 : 2;
            const ImageSize ss{k * q[0], k * q[0]}, ds{k * q[1], k * q[1]};
            std::vector<zot8u> src(size_t(ss.width) * ss.height), dst(size_t(ds.width) * ds.height, 0);
            for (size_t i = 0; i < src.size(); ++i) src[i] = exact ? 0 : zot8u((i * 61 + 5) % 256);
            int size = 0;
            StatusCode st = zotiResizeFilterGetSize_8u_C1R(ss, ds, type, &size);
            std::vector<zot8u> block(size_t(size) + 1);
            auto* state = reinterpret_cast<ResizeFilterState*>(block.data());
            if (st == StatusOk) st = zotiResizeFilterInit_8u_C1R(state, ss, ds, type);
            if (st == StatusOk) st = zotiResizeFilter_8u_C1R(src.data(), ss.width, ss, dst.data(), ds.width, ds, state);
            append_status(out, st);
            append(out, dst.data(), dst.size());
        }
    return out;
}

// Complex 2-D FFT forward, orders (3, 2) (the small transforms) and (8, 1) (rows of 256 from the
// fixed base table), the specification made in the same call. Exact data: a zero image.
Bytes fft_c_32fc(bool exact) {
    Bytes out;
    const int orders[][2] = {{3, 2}, {8, 1}};
    for (const auto& o : orders) {
        const int W = 1 << o[0], H = 1 << o[1];
        std::vector<Complex32fc> src(size_t(W) * H), dst(size_t(W) * H);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = exact ? Complex32fc{0.0f, 0.0f}
                           : Complex32fc{float(int(i * 13 % 17) - 8) / 8.0f, float(int(i * 7 % 11) - 5) / 4.0f};
        int s = 0, i = 0, w = 0;
        StatusCode st = zotiFFTGetSize_C_32fc(o[0], o[1], FftNoDivByAny, 0, &s, &i, &w);
        std::vector<zot8u> spec(size_t(s) + 1), init(size_t(i) + 1), work(size_t(w) + 1);
        if (st == StatusOk) st = zotiFFTInit_C_32fc(o[0], o[1], FftNoDivByAny, 0, spec.data(), i ? init.data() : nullptr);
        if (st == StatusOk)
            st = zotiFFTFwd_CToC_32fc_C1R(src.data(), W * 8, dst.data(), W * 8,
                                          reinterpret_cast<const FftSpec2D*>(spec.data()), work.data());
        append_status(out, st);
        append(out, dst.data(), dst.size());
    }
    return out;
}

// The 8u square-root lookup tables (sqrt(x) 2^k rounded to nearest): their bytes. No data, so the
// exact call is the same.
Bytes sqrt_8u_tables(bool) {
    Bytes out;
    const zot8u* const* t = zot::rows::sqrt_8u_tables();
    for (int k = 0; k < 8; ++k) append(out, t[k], 256);
    return out;
}

// Runs a call's transforms with the flags down and records what they raised in the bytes, then
// puts back the flags that were up before (a specification's set-up raises precision in every
// call from its own cosines, which would hide a flag raised once by a table's building).
template <class F>
void append_flags_of(Bytes& out, F&& transforms) {
    const std::uint32_t before = zt::raw_mxcsr();
    zt::raw_set_mxcsr(before & ~kFlags);
    transforms();
    const std::uint32_t raised = zt::raw_mxcsr() & kFlags;
    zt::raw_set_mxcsr(zt::raw_mxcsr() | (before & kFlags));
    append(out, &raised, 1);
}

// Sizes of the 2-D DFTs: their rows and columns take the butterflies of radix 3, 5, 7, 11 and 13,
// the merged radices 8 (40 = 8 x 5) and 16 (48 = 16 x 3), the direct table of the odd lengths 17
// and 23, and 53 (no factor of 50 or below).
constexpr ImageSize kDftSizes[] = {{15, 40}, {48, 7}, {11, 13}, {17, 23}, {53, 3}};

// Varied values in [-4, 4) in steps of 1/8, or zero for the exact data (every product and sum of
// the transforms is then an exact zero).
float fill_value(std::size_t i, bool exact) { return exact ? 0.0f : float(int((i * 37 + 11) % 64) - 32) / 8.0f; }

// The complex 2-D DFT: the specification made in the call, then forward and inverse.
Bytes dft_c_32fc(bool exact) {
    Bytes out;
    for (const ImageSize sz : kDftSizes) {
        const std::size_t n = std::size_t(sz.width) * sz.height;
        std::vector<Complex32fc> src(n), fwd(n), inv(n);
        for (std::size_t i = 0; i < n; ++i) src[i] = {fill_value(i, exact), fill_value(3 * i + 1, exact)};
        int ss = 0, is = 0, ws = 0;
        StatusCode st = zotiDFTGetSize_C_32fc(sz, FftNoDivByAny, HintQuick, &ss, &is, &ws);
        std::vector<zot8u> spec(size_t(ss) + 64), init(size_t(is) + 1), work(size_t(ws) + 64);
        if (st == StatusOk) st = zotiDFTInit_C_32fc(sz, FftNoDivByAny, HintQuick, spec.data(), init.data());
        const auto* sp = reinterpret_cast<const DftSpec2D*>(spec.data());
        const int step = sz.width * 8;
        append_flags_of(out, [&] {
            if (st == StatusOk) st = zotiDFTFwd_CToC_32fc_C1R(src.data(), step, fwd.data(), step, sp, work.data());
            if (st == StatusOk) st = zotiDFTInv_CToC_32fc_C1R(fwd.data(), step, inv.data(), step, sp, work.data());
        });
        append_status(out, st);
        append(out, fwd.data(), n);
        append(out, inv.data(), n);
    }
    return out;
}

// The real 2-D DFT (packed spectra): the specification made in the call, forward and inverse.
Bytes dft_r_32f(bool exact) {
    Bytes out;
    for (const ImageSize sz : kDftSizes) {
        const std::size_t n = std::size_t(sz.width) * sz.height;
        std::vector<zot32f> src(n), fwd(n), inv(n);
        for (std::size_t i = 0; i < n; ++i) src[i] = fill_value(i, exact);
        int ss = 0, is = 0, ws = 0;
        StatusCode st = zotiDFTGetSize_R_32f(sz, FftNoDivByAny, HintQuick, &ss, &is, &ws);
        std::vector<zot8u> spec(size_t(ss) + 64), init(size_t(is) + 1), work(size_t(ws) + 64);
        if (st == StatusOk) st = zotiDFTInit_R_32f(sz, FftNoDivByAny, HintQuick, spec.data(), init.data());
        const auto* sp = reinterpret_cast<const DftSpec2D*>(spec.data());
        const int step = sz.width * 4;
        append_flags_of(out, [&] {
            if (st == StatusOk) st = zotiDFTFwd_RToPack_32f_C1R(src.data(), step, fwd.data(), step, sp, work.data());
            if (st == StatusOk) st = zotiDFTInv_PackToR_32f_C1R(fwd.data(), step, inv.data(), step, sp, work.data());
        });
        append_status(out, st);
        append(out, fwd.data(), n);
        append(out, inv.data(), n);
    }
    return out;
}

// The 32f 2-D DCT at sides of 8, 12, 15 and 7: the specifications made in the call, forward
// then inverse.
Bytes dct_32f(bool exact) {
    Bytes out;
    for (const ImageSize sz : {ImageSize{8, 8}, ImageSize{12, 15}, ImageSize{7, 12}}) {
        const std::size_t n = std::size_t(sz.width) * sz.height;
        std::vector<zot32f> src(n), fwd(n), inv(n);
        for (std::size_t i = 0; i < n; ++i) src[i] = fill_value(i, exact);
        int fs = 0, fi = 0, fb = 0, is = 0, ii = 0, ib = 0;
        StatusCode st = zotiDCTFwdGetSize_32f(sz, &fs, &fi, &fb);
        if (st == StatusOk) st = zotiDCTInvGetSize_32f(sz, &is, &ii, &ib);
        std::vector<zot8u> fspec(size_t(fs) + 64), finit(size_t(fi) + 1), ispec(size_t(is) + 64),
            iinit(size_t(ii) + 1), work(size_t(std::max(fb, ib)) + 64);
        if (st == StatusOk) st = zotiDCTFwdInit_32f(fspec.data(), sz, finit.data());
        if (st == StatusOk) st = zotiDCTInvInit_32f(ispec.data(), sz, iinit.data());
        const int step = sz.width * 4;
        append_flags_of(out, [&] {
            if (st == StatusOk)
                st = zotiDCTFwd_32f_C1R(src.data(), step, fwd.data(), step,
                                        reinterpret_cast<const DctSpec2D*>(fspec.data()), work.data());
            if (st == StatusOk)
                st = zotiDCTInv_32f_C1R(fwd.data(), step, inv.data(), step,
                                        reinterpret_cast<const DctSpec2D*>(ispec.data()), work.data());
        });
        append_status(out, st);
        append(out, fwd.data(), n);
        append(out, inv.data(), n);
    }
    return out;
}

// The 8x8 cosine transforms: 32f forward and inverse; 16s forward, inverse and the reduced
// inverses (their row tables), from bytes and to bytes. Exact data: zero blocks.
Bytes dct8x8(bool exact) {
    Bytes out;
    zot32f f[64], F[64], g[64];
    zot16s a[64], A[64], r[64];
    zot8u b[64], q[64];
    for (int i = 0; i < 64; ++i) {
        f[i] = exact ? 0.0f : float(int((i * 29 + 5) % 255) - 128) / 4.0f;
        b[i] = exact ? 0 : zot8u((i * 53 + 17) % 256);
        a[i] = exact ? 0 : zot16s(int((i * 97 + 31) % 511) - 255);
    }
    append_status(out, zotiDCT8x8Fwd_32f_C1(f, F));
    append_status(out, zotiDCT8x8Inv_32f_C1(F, g));
    append(out, F, 64);
    append(out, g, 64);
    append_status(out, zotiDCT8x8Fwd_16s_C1(a, A));
    append(out, A, 64);
    using Inv16 = StatusCode (*)(const zot16s*, zot16s*);
    for (const Inv16 inv : {Inv16(zotiDCT8x8Inv_16s_C1), Inv16(zotiDCT8x8Inv_2x2_16s_C1),
                            Inv16(zotiDCT8x8Inv_4x4_16s_C1), Inv16(zotiDCT8x8Inv_A10_16s_C1),
                            Inv16(zotiDCT8x8To2x2Inv_16s_C1), Inv16(zotiDCT8x8To4x4Inv_16s_C1)}) {
        std::memset(r, 0, sizeof r);
        append_status(out, inv(A, r));
        append(out, r, 64);
    }
    append_status(out, zotiDCT8x8Fwd_8u16s_C1R(b, 8, A));
    append(out, A, 64);
    append_status(out, zotiDCT8x8Inv_16s8u_C1R(A, q, 8));
    append(out, q, 64);
    return out;
}

// The 8u box filter at masks whose means take the first-use constants of their areas (the 3x3
// and 5x5 forms among them: areas 9, 25, 6, 15 and 49). Exact data: a zero image.
Bytes box_8u(bool exact) {
    constexpr int W = 19, H = 13;
    std::vector<zot8u> src(W * H), dst(W * H);
    for (int i = 0; i < W * H; ++i) src[i] = exact ? 0 : zot8u((i * 71 + 3) % 256);
    Bytes out;
    for (const ImageSize m : {ImageSize{3, 3}, ImageSize{5, 5}, ImageSize{2, 3}, ImageSize{3, 5}, ImageSize{7, 7}}) {
        int size = 0;
        StatusCode st = zotiFilterBoxBorderGetBufferSize({W, H}, m, DataType8u, 1, &size);
        std::vector<zot8u> buf(size_t(size) + 1);
        if (st == StatusOk)
            st = zotiFilterBoxBorder_8u_C1R(src.data(), W, dst.data(), W, {W, H}, m, BorderReplicate, nullptr,
                                            buf.data());
        append_status(out, st);
        append(out, dst.data(), dst.size());
    }
    return out;
}

TEST(FirstCall, TablesDoNotDependOnTheFirstCallersState) {
    const Case cases[] = {
        {"div 8u", div_8u, true},
        {"remap Lanczos 32f", remap_lanczos_32f, true},
        {"resize Lanczos 8u", resize_lanczos_8u, false},
        {"resize filter 8u", resize_filter_8u, false},
        {"FFT 32fc", fft_c_32fc, true},
        {"sqrt 8u tables", sqrt_8u_tables, true},
    };
    for (const Case& c : cases) expect_history_free(c);
}

// The transforms' constants (the DFT's radix roots, the 8x8 cosine transforms' constants and row
// tables) and the box filter's constants, each first call under a directed rounding mode or the
// flush modes.
TEST(FirstCall, TransformTablesDoNotDependOnTheFirstCallersState) {
    const Case cases[] = {
        {"DFT 32fc", dft_c_32fc, false},
        {"DFT 32f", dft_r_32f, false},
        {"DCT 32f", dct_32f, false},
        {"DCT 8x8", dct8x8, true},
        {"box 8u", box_8u, false},
    };
    for (const Case& c : cases) expect_history_free(c, {kDown, kUp, kZero, kNearestFlush, kZeroFlush});
}

}  // namespace
