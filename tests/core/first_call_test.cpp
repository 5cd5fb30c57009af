// Tables a kernel builds once per process, on its first call, must not depend on that call's
// floating-point state: a call gives the same bytes and leaves the same MXCSR (control bits and
// exception flags) whatever calls came before it in the process. Each case runs in fresh child
// processes (fork), so that its first call really builds the tables:
//   child 1: a call under rounding toward zero with DAZ and FTZ, the same call again, then the
//            call under round-to-nearest, then the call on data of exact results (nearest);
//   child 2: the call on exact data first (nearest), the call (nearest), the call toward zero.
// Every call of one data set in one state must give the same bytes and the same MXCSR after it
// (the state set before each call has no flag up). A table built in the first caller's rounding
// or flush mode shows as other bytes; a table whose building raises a flag (precision, from a
// sine or a division) shows as a flag after the first call that a later identical call does not
// raise: the exact data are chosen so that the call itself raises none.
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

void expect_history_free(const Case& c) {
    SCOPED_TRACE(c.name);
    const std::vector<Step> s1 = {{kZeroFlush, false}, {kZeroFlush, false}, {kNearest, false}, {kNearest, true}};
    const std::vector<Step> s2 = {{kNearest, true}, {kNearest, false}, {kZeroFlush, false}};
    const std::vector<Result> a = in_child(s1, c.call), b = in_child(s2, c.call);
    ASSERT_EQ(a.size(), s1.size());
    ASSERT_EQ(b.size(), s2.size());
    struct Same {
        const Result& x;
        const Result& y;
        const char* what;
    };
    const Same same[] = {
        {a[1], a[0], "toward zero: the process's first call against the same call again"},
        {b[2], a[0], "toward zero: after calls to nearest against first"},
        {b[1], a[2], "nearest: after a first call on exact data against after calls toward zero"},
        {b[0], a[3], "exact data: the process's first call against after calls toward zero"},
    };
    for (const Same& p : same) {
        EXPECT_EQ(first_difference(p.x.out, p.y.out), -1) << "bytes, " << p.what;
        EXPECT_EQ(p.x.mxcsr, p.y.mxcsr) << std::hex << "MXCSR, " << p.what;
    }
    // Where the exact data raise no flag once the tables are built, the flag checks above see
    // every flag a table's building raises.
    // (The sanitizer build, compiled at -O1, raises the precision flag in the 32f Lanczos remap on
    // exact data in every call, first or not; the optimised build raises none. Its comparisons
    // above still hold.)
#if !defined(__SANITIZE_ADDRESS__)
    if (c.quiet) {
        EXPECT_EQ(a[3].mxcsr, kNearest) << std::hex;
    }
#endif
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

}  // namespace
