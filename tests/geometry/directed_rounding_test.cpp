// Floating-point constants of the geometry and volume families in every rounding mode.
// - The Lagrange cubic of the 32f volume resize: each step of the weights follows the caller's
//   mode, while the quotients in them (1/6, 11/6) are the values rounded to nearest in every mode.
//   An impulse source makes each destination voxel one weight, which the reference forms in long
//   double, each step rounded in the mode by the conversion to double.
// - The Lanczos table, built once per process: the same whatever the mode of the first call.
// - The 32f cubic and Catmull-Rom weights of the image remap: every product and sum as written,
//   each rounded in the caller's mode, with the constant coefficients rounded to nearest.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/fpregs.h"
#include "zotip.h"

namespace {

using LD = long double;

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

struct Mode {
    const char* name;
    int fe;
};
const Mode kModes[] = {{"nearest", FE_TONEAREST}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD},
                       {"toward zero", FE_TOWARDZERO}};

// The caller's rounding mode for one scope (MXCSR and the x87 control word alike).
struct RoundingMode {
    int saved;
    explicit RoundingMode(int fe) : saved(std::fegetround()) { std::fesetround(fe); }
    ~RoundingMode() { std::fesetround(saved); }
};

class DirectedRounding : public zt::FpStateTest {};

// --- Volume resize -------------------------------------------------------------------------------

// The quotients rounded to nearest: formed before any mode is set (the tests run to nearest).
const double kSixth = double(1.0L / 6), kElevenSixths = double(11.0L / 6);

// fma(x, y, z) rounded to double in the current mode. Exact in long double for the operands below:
// y has at most four significant bits and the sum spans fewer than 64 bits.
double fmad(double x, double y, double z) { return double(LD(x) * LD(y) + LD(z)); }

// The Lagrange kernel at distance a (0 <= a < 2) in double by its fused chains, rounded to float:
//   a < 1: ((a/2 - 1) a - 1/2) a + 1;  1 <= a < 2: ((-a/6 + 1) a - 11/6) a + 1.
float lagrange(double a) {
    const double v = a < 1.0 ? fmad(fmad(fmad(0.5, a, -1.0), a, -0.5), a, 1.0)
                             : fmad(fmad(fmad(-kSixth, a, 1.0), a, -kElevenSixths), a, 1.0);
    return float(v);
}

// An 8 x 8 x 8 source with 1 at (4, 4, 4), factor 1, shifts (-t, 0, 0): the position of column X
// is X + t, rows and planes sit on the voxels (weights 0, 1, 0, 0), so voxel (X, 4, 4) for
// X = 2 ... 5 is the weight of tap j = 5 - X at distance |j - 1 - t|.
TEST_F(DirectedRounding, VolumeResizeLagrange32fWeightsFollowTheModeWithQuotientsToNearest) {
    const VolumeCuboid roi{0, 0, 0, 8, 8, 8};
    int size = 0;
    ASSERT_EQ(zotrResizeGetBufSize(1, InterpCubic, &size, roi, roi), StatusOk);
    std::vector<zot8u> buf(size_t(size) + 64);
    std::vector<float> src(512, 0.0f);
    src[4 * 64 + 4 * 8 + 4] = 1.0f;
    const double ts[] = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875};
    for (const Mode& m : kModes)
        for (const double t : ts) {
            std::vector<float> dst(512, -7.0f);
            StatusCode st;
            {
                RoundingMode r(m.fe);
                st = zotrResize_32f_C1V(src.data(), {8, 8, 8}, 32, 256, roi, dst.data(), 32, 256, roi, 1.0, 1.0,
                                        1.0, -t, 0.0, 0.0, InterpCubic, buf.data());
            }
            ASSERT_EQ(st, StatusOk) << m.name;
            for (int X = 2; X <= 5; ++X) {
                const int j = 5 - X;
                float want;
                {
                    RoundingMode r(m.fe);
                    want = lagrange(std::fabs(j - 1 - t));
                }
                const float got = dst[4 * 64 + 4 * 8 + X];
                EXPECT_EQ(bits(got), bits(want)) << m.name << " t=" << t << " tap " << j << ": " << got << " want " << want;
            }
        }
}

// --- Image remap: the 32f cubic and Catmull-Rom weights ------------------------------------------

// x rounded to float in the mode fe, from the float nearest to x (the test runs to nearest).
float round_to(double x, int fe) {
    const float f = float(x);
    const double d = f;
    if (fe == FE_UPWARD && d < x) return std::nextafter(f, INFINITY);
    if (fe == FE_DOWNWARD && d > x) return std::nextafter(f, -INFINITY);
    if (fe == FE_TOWARDZERO && std::fabs(d) > std::fabs(x)) return std::nextafter(f, 0.0f);
    return f;
}

// One float operation in the mode fe: the exact double result rounded to float. Exact in double
// for the operands below (products of two floats; sums of floats within 2^-9 .. 2 of each other).
struct Ops {
    int fe;
    float mul(float a, float b) const { return round_to(double(a) * b, fe); }
    float add(float a, float b) const { return round_to(double(a) + b, fe); }
    float sub(float a, float b) const { return round_to(double(a) - b, fe); }
};

// The weight of node j (taps at offsets -1 .. 2) of the fraction u, in the written order.
// Cubic (Lagrange through -1, 0, 1, 2), the coefficients (c3, c2, c1, c0) of the nodes
// (-1/6, 1/2, -1/3, 0), (1/2, -1, -1/2, 1), (-1/2, 1/2, 1, 0), (1/6, 0, -1/6, 0):
//   u2 = u u, u3 = u u2, w = (c3 u3 + c2 u2) + (c1 u + c0), each product by its own coefficient.
float cubic_weight(const Ops& o, float u, int j) {
    const float k6 = float(1.0 / 6), k3 = float(1.0 / 3);  // to nearest
    const float c[4][4] = {{-k6, 0.5f, -k3, 0.0f}, {0.5f, -1.0f, -0.5f, 1.0f}, {-0.5f, 0.5f, 1.0f, 0.0f}, {k6, 0.0f, -k6, 0.0f}};
    const float u2 = o.mul(u, u), u3 = o.mul(u, u2);
    return o.add(o.add(o.mul(c[j][0], u3), o.mul(c[j][1], u2)), o.add(o.mul(c[j][2], u), c[j][3]));
}
// Catmull-Rom: h = t/2, q = (t - 1) h; w0 = -((t - 1) q), w1 = 1 + (3 t t - 5 t) h,
// w2 = h (1 - t (3 t - 4)), w3 = t q.
float catmull_rom_weight(const Ops& o, float t, int j) {
    const float h = o.mul(0.5f, t), a = o.sub(t, 1.0f), q = o.mul(a, h);
    switch (j) {
        case 0: return -o.mul(a, q);
        case 1: return o.add(1.0f, o.mul(o.sub(o.mul(o.mul(3.0f, t), t), o.mul(5.0f, t)), h));
        case 2: return o.mul(h, o.sub(1.0f, o.mul(t, o.sub(o.mul(3.0f, t), 4.0f))));
        default: return o.mul(t, q);
    }
}

// A 10 x 8 source with one tap p at (j, r), all else 0, and one destination pixel mapped to
// (1.3f, 1.3f): the window starts at column and row 0 (both kernels) and the fraction is 0.3f on
// both axes (1.3f - 1 is exact), so the pixel is (p w_j) w_r, each product rounded in the mode,
// for the nodes j across and r down. p = 1 gives the weights themselves; p = 0.1f inexact
// products, which tell a product of the negated first Catmull-Rom weight from the negation of a
// product. The 32f cubic's last weight at 0.3f upward was -0.045499995 before (the compiler had
// formed (1/6) u^3 as the negated product (-1/6) u^3 of the first node and subtracted it);
// written, -0.045499992. Two source steps: the packed rows, and rows 0x13000000 bytes apart, whose
// last row lies beyond 2^31 bytes from the first (a source the sixteen-pixel form does not take,
// mapped without backing store: only the tap's page is written); the weights are the same.
TEST_F(DirectedRounding, Remap32fCubicWeightsFollowTheWrittenOrderInEveryMode) {
    const int w = 10, h = 8;
    const float pos = 1.3f, frac = pos - 1.0f;
    struct Kernel {
        const char* name;
        int code;
        float (*weight)(const Ops&, float, int);
    };
    const Kernel kernels[] = {{"cubic", InterpCubic, cubic_weight}, {"Catmull-Rom", InterpCatmullRom, catmull_rom_weight}};
    constexpr int kFarStep = 0x13000000;  // 7 kFarStep > 2^31
    const size_t farBytes = size_t(kFarStep) * h;
    void* far = mmap(nullptr, farBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(far, MAP_FAILED);
    for (const int step : {w * 4, kFarStep}) {
        std::vector<float> packed;
        if (step == w * 4) packed.assign(size_t(w) * h, 0.0f);
        char* base = step == w * 4 ? reinterpret_cast<char*>(packed.data()) : static_cast<char*>(far);
        for (const Kernel& k : kernels)
            for (const Mode& m : kModes)
                for (const float p : {1.0f, 0.1f})
                    for (int r = 0; r < 4; ++r)
                        for (int j = 0; j < 4; ++j) {
                            float* tap = reinterpret_cast<float*>(base + size_t(r) * step) + j;
                            *tap = p;
                            float dst = -7.0f;
                            StatusCode st;
                            {
                                RoundingMode rm(m.fe);
                                st = zotiRemap_32f_C1R(reinterpret_cast<const float*>(base), {w, h}, step, {0, 0, w, h},
                                                       &pos, 4, &pos, 4, &dst, 4, {1, 1}, k.code);
                            }
                            *tap = 0.0f;
                            ASSERT_EQ(st, StatusOk) << k.name << " " << m.name << " step " << step;
                            const Ops o{m.fe};
                            const float want = o.mul(o.mul(p, k.weight(o, frac, j)), k.weight(o, frac, r));
                            EXPECT_EQ(bits(dst), bits(want)) << k.name << " " << m.name << " step " << step << " p=" << p
                                                             << " nodes " << j << ", " << r << ": " << dst << " want "
                                                             << want;
                        }
    }
    munmap(far, farBytes);
}

// --- The Lanczos table ---------------------------------------------------------------------------

// A 32f Lanczos resize (lobes 2 and 3, 13 x 11 to 29 x 23) to nearest, in a fresh process whose
// first Lanczos call ran in `first` (the table is built once per process, on that call).
std::vector<float> lanczos_after_first_call(int first, int lobes) {
    const ImageSize ss{13, 11}, ds{29, 23};
    std::vector<float> src(size_t(ss.width) * ss.height), dst(size_t(ds.width) * ds.height, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) src[i] = float((i * 37) % 101) / 7.0f - 5.0f;
    auto run = [&]() -> StatusCode {
        int specSize = 0, initSize = 0, bufSize = 0;
        if (StatusCode st = zotiResizeGetSize_32f(ss, ds, InterpLanczos, 0, &specSize, &initSize)) return st;
        void* spec = std::aligned_alloc(64, (size_t(specSize) + 63) / 64 * 64);
        std::vector<zot8u> init(size_t(initSize) + 1);
        StatusCode st = zotiResizeLanczosInit_32f(ss, ds, zot32u(lobes), static_cast<ResizeSpec*>(spec), init.data());
        if (st == StatusOk) st = zotiResizeGetBufferSize_32f(static_cast<ResizeSpec*>(spec), ds, 1, &bufSize);
        std::vector<zot8u> buf(size_t(bufSize) + 1);
        if (st == StatusOk)
            st = zotiResizeLanczos_32f_C1R(src.data(), ss.width * 4, dst.data(), ds.width * 4, {0, 0}, ds,
                                           BorderReplicate, nullptr, static_cast<ResizeSpec*>(spec), buf.data());
        std::free(spec);
        return st;
    };
    int fd[2];
    if (pipe(fd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        {
            RoundingMode r(first);
            if (run() != StatusOk) _exit(2);
        }
        const bool ok = run() == StatusOk &&
                        write(fd[1], dst.data(), dst.size() * 4) == ssize_t(dst.size() * 4);
        _exit(ok ? 0 : 3);
    }
    close(fd[1]);
    std::vector<float> out(dst.size());
    size_t got = 0;
    while (got < out.size() * 4) {
        const ssize_t n = read(fd[0], reinterpret_cast<char*>(out.data()) + got, out.size() * 4 - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != out.size() * 4 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

// The table does not depend on the rounding mode of the process's first call: a resize to nearest
// after a first call in each directed mode equals the one after a first call to nearest.
TEST_F(DirectedRounding, LanczosTableDoesNotDependOnTheFirstCallersMode) {
    for (const int lobes : {2, 3}) {
        const std::vector<float> base = lanczos_after_first_call(FE_TONEAREST, lobes);
        ASSERT_FALSE(base.empty()) << lobes;
        for (const Mode& m : kModes) {
            const std::vector<float> v = lanczos_after_first_call(m.fe, lobes);
            ASSERT_EQ(v.size(), base.size()) << m.name;
            int differ = 0;
            for (size_t i = 0; i < v.size(); ++i) differ += bits(v[i]) != bits(base[i]);
            EXPECT_EQ(differ, 0) << lobes << " lobes, first call " << m.name;
        }
    }
}

}  // namespace
