// Template matching, convolution and deconvolution: the deconvolution states (by Fourier transform
// and by the Lucy-Richardson iteration, one and three channels) as one family, so that every
// executor meets the blocks of the others; template matching and convolution as work-buffer calls.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <type_traits>
#include <algorithm>
#include <string>
#include <vector>

#include "core/spec_blocks/harness.h"
#include "transform/conv_call.h"

namespace zt::spec {
namespace {

// --- Deconvolution ------------------------------------------------------------------------------

constexpr int kW = 5, kH = 5;  // the region every executor restores

// Source pixels: positive values, as a blurred image would hold.
const float* source() {
    // Built once and kept for the whole run, so the pointer handed out stays valid. The vector has
    // 5 x 5 x 3 = 75 floats: the three-channel executors read them all, the one-channel ones the
    // first 25. The values lie between 1.0 and 3.5; element 1, for instance, is 1 + 7/4 = 2.75.
    static const std::vector<float> s = [] {
        std::vector<float> v(std::size_t(kW) * kH * 3);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + float((i * 7) % 11) / 4.0f;
        return v;
    }();
    return s.data();
}

// A positive kernel of sum about 1 per channel, k x k, C interleaved channels.
const float* kernel(int k, int C) {
    // Kernels are cached by side and channel count. Nodes of a std::map do not move when others
    // are inserted and a filled vector is never resized, so a pointer returned earlier survives
    // later requests.
    static std::map<std::pair<int, int>, std::vector<float>> store;
    std::vector<float>& v = store[{k, C}];
    if (v.empty()) {
        v.resize(std::size_t(k) * k * C);
        // For k = 3 and C = 1 the numerators 1, 2, 3, 4, 5, 1, 2, 3, 4 add up to 25 over a divisor
        // of 27, a sum of about 0.93.
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = (1.0f + float(i % 5)) / float(3 * k * k);
    }
    return v.data();
}

// The harness deals in raw bytes, so the block is cast to the state type here. Any channel count
// other than 1 goes to the three-channel entry; the rows pass 1 and 3.
StatusCode fft_init(std::uint8_t* m, int C, const float* ker, int k, int order, float thr) {
    auto* s = reinterpret_cast<DeconvFftSpec*>(m);
    return C == 1 ? zotiDeconvFFTInit_32f_C1R(s, ker, k, order, thr)
                  : zotiDeconvFFTInit_32f_C3R(s, ker, k, order, thr);
}
StatusCode lr_init(std::uint8_t* m, int C, const float* ker, int k, ImageSize mx, float thr) {
    auto* s = reinterpret_cast<DeconvLrSpec*>(m);
    return C == 1 ? zotiDeconvLRInit_32f_C1R(s, ker, k, mx, thr) : zotiDeconvLRInit_32f_C3R(s, ker, k, mx, thr);
}

// A row of the table: the size query for the request (when it has one) and the initialiser.
Init deconv_row(std::string name, StatusCode want, bool query, std::function<StatusCode(int*)> q,
                std::function<StatusCode(std::uint8_t*)> run) {
    // Stays empty when the row has no query, which tells init that there is no size to ask for.
    // Rows use this for null pointers and bad thresholds: the size queries take neither, so they
    // cannot see the fault.
    std::function<StatusCode(std::size_t*)> sized;
    if (query)
        sized = [q](std::size_t* bytes) {
            // The library writes an int and the harness wants a size_t. A refused query reports 0
            // bytes, whatever it left in n, and its status is passed on unchanged.
            int n = 0;
            const StatusCode st = q(&n);
            *bytes = st == 0 ? std::size_t(n) : 0;
            return st;
        };
    return init(std::move(name), want, sized, std::move(run));
}

// The one status `want` stands for both the size query and the initialiser, so a row with a query
// must be refused by both for the same reason. Clearing `ker` or `spec` swaps that one pointer for
// null and leaves the rest of the request valid.
Init fft_row(std::string name, StatusCode want, int C, int k, int order, float thr, bool ker = true,
             bool spec = true, bool query = true) {
    return deconv_row(
        std::move(name), want, query, [=](int* n) { return zotiDeconvFFTGetSize_32f(C, k, order, n); },
        [=](std::uint8_t* m) {
            // A side of 0 still gets a real 1 x 1 kernel, so the row with side 0 is refused for
            // its size and not for a null pointer.
            return fft_init(spec ? m : nullptr, C, ker ? kernel(std::max(k, 1), C) : nullptr, k, order, thr);
        });
}

// Same shape as fft_row, with the largest region in place of the transform order.
Init lr_row(std::string name, StatusCode want, int C, int k, ImageSize mx, float thr, bool ker = true,
            bool spec = true, bool query = true) {
    return deconv_row(
        std::move(name), want, query, [=](int* n) { return zotiDeconvLRGetSize_32f(C, k, mx, n); },
        [=](std::uint8_t* m) {
            return lr_init(spec ? m : nullptr, C, ker ? kernel(std::max(k, 1), C) : nullptr, k, mx, thr);
        });
}

// Channel count and method are template parameters, so the lambda captures nothing and the calls
// are chosen at compile time. `accepts` holds positions in Family::good whose blocks this executor
// must take.
template <int C, bool LR>
Exec deconv_exec(std::string name, std::vector<int> accepts) {
    return Exec{std::move(name), std::move(accepts), [](std::uint8_t* m, Sink& out) -> StatusCode {
                    float* dst = out.of<float>(std::size_t(kW) * kH * C);
                    // Steps are in bytes, 4 per float: 20 for one channel and 60 for three. Source
                    // and destination rows are packed, so both use the same step.
                    const int step = 4 * C * kW;
                    if constexpr (LR) {
                        auto* s = reinterpret_cast<DeconvLrSpec*>(m);
                        return C == 1 ? zotiDeconvLR_32f_C1R(source(), step, dst, step, {kW, kH}, 2, s)
                                      : zotiDeconvLR_32f_C3R(source(), step, dst, step, {kW, kH}, 2, s);
                    } else {
                        auto* s = reinterpret_cast<DeconvFftSpec*>(m);
                        return C == 1 ? zotiDeconvFFT_32f_C1R(source(), step, dst, step, {kW, kH}, s)
                                      : zotiDeconvFFT_32f_C3R(source(), step, dst, step, {kW, kH}, s);
                    }
                }};
}

// Gives 0 for a refused request, so that a failure simply drops out of the maximum taken in
// deconv_rows.
std::size_t fft_bytes(int C, int k, int order) {
    int n = 0;
    return zotiDeconvFFTGetSize_32f(C, k, order, &n) == 0 ? std::size_t(n) : 0;
}
std::size_t lr_bytes(int C, int k, ImageSize mx) {
    int n = 0;
    return zotiDeconvLRGetSize_32f(C, k, mx, &n) == 0 ? std::size_t(n) : 0;
}

// Builds the single family both methods share. The order of `good` is part of the contract: the
// executors name their blocks by position, so a row inserted in the middle shifts the numbers in
// every accepts list after it.
std::vector<Family> deconv_rows() {
    Family f;
    f.name = "deconvolution (FFT, Lucy-Richardson)";
    const ImageSize m98{9, 8}, m88{8, 8};
    f.good = {
        fft_row("FFT C1 k3 order 4", 0, 1, 3, 4, 0.001f),  // 0
        fft_row("FFT C1 k2 order 3", 0, 1, 2, 3, 0.0f),    // 1
        fft_row("FFT C3 k3 order 4", 0, 3, 3, 4, 0.001f),  // 2
        lr_row("LR C1 k3 9x8", 0, 1, 3, m98, 0.001f),       // 3
        lr_row("LR C1 k2 8x8", 0, 1, 2, m88, 0.0f),         // 4
        lr_row("LR C3 k3 8x8", 0, 3, 3, m88, 0.001f),       // 5
    };
    // A NaN compares false with everything, so a check written as "threshold < 0" would let it
    // through. The NaN rows pin down that it is refused like a negative threshold.
    const float nan = std::nanf("");
    for (int C : {1, 3}) {
        const std::string c = " C" + std::to_string(C);
        f.bad.push_back(fft_row("FFT null kernel" + c, -8, C, 3, 4, 0.0f, false, true, false));
        f.bad.push_back(fft_row("FFT null spec" + c, -8, C, 3, 4, 0.0f, true, false, false));
        f.bad.push_back(fft_row("FFT kernel side 0" + c, -6, C, 0, 4, 0.0f));
        // Order 4 gives a transform side of 2^4 = 16, and 17 is the first kernel side above it.
        f.bad.push_back(fft_row("FFT kernel side above N" + c, -6, C, 17, 4, 0.0f));
        f.bad.push_back(fft_row("FFT negative order" + c, -6, C, 3, -1, 0.0f));
        f.bad.push_back(fft_row("FFT order 29" + c, -15, C, 3, 29, 0.0f));
        // Three channels are expected to cross the 31-bit limit one order earlier than one
        // channel, hence 13 against 14.
        f.bad.push_back(fft_row("FFT layout past 31 bits" + c, -232, C, 3, C == 1 ? 14 : 13, 0.0f));
        f.bad.push_back(fft_row("FFT negative threshold" + c, -5, C, 3, 4, -0.5f, true, true, false));
        f.bad.push_back(fft_row("FFT NaN threshold" + c, -5, C, 3, 4, nan, true, true, false));
        f.bad.push_back(lr_row("LR null kernel" + c, -8, C, 3, m88, 0.0f, false, true, false));
        f.bad.push_back(lr_row("LR null state" + c, -8, C, 3, m88, 0.0f, true, false, false));
        f.bad.push_back(lr_row("LR kernel side 0" + c, -6, C, 0, m88, 0.0f));
        // The region is 9 wide and 8 high, so a kernel of side 9 fits the width and fails on the
        // height alone.
        f.bad.push_back(lr_row("LR kernel above the height" + c, -6, C, 9, {9, 8}, 0.0f));
        f.bad.push_back(lr_row("LR empty maximum region" + c, -6, C, 3, {0, 8}, 0.0f));
        // 16000 x 16000 is 2.56e8 pixels, or 1.02e9 bytes for one float plane; three such planes
        // already pass 2^31.
        f.bad.push_back(lr_row("LR layout past 31 bits" + c, -232, C, 3, {16000, 16000}, 0.0f));
        f.bad.push_back(lr_row("LR negative threshold" + c, -5, C, 3, m88, -1e-9f, true, true, false));
        f.bad.push_back(lr_row("LR NaN threshold" + c, -5, C, 3, m88, nan, true, true, false));
    }
    // The block must hold the largest state among the good rows, so the bigger request of each
    // method and channel count is asked for its size. A new good row with a larger kernel, order
    // or region has to be added here as well.
    f.block_bytes = std::max({fft_bytes(1, 3, 4), fft_bytes(3, 3, 4), lr_bytes(1, 3, m98), lr_bytes(3, 3, m88)});
    f.execs = {
        deconv_exec<1, false>("zotiDeconvFFT_32f_C1R", {0, 1}),
        deconv_exec<3, false>("zotiDeconvFFT_32f_C3R", {2}),
        deconv_exec<1, true>("zotiDeconvLR_32f_C1R", {3, 4}),
        deconv_exec<3, true>("zotiDeconvLR_32f_C3R", {5}),
    };
    return {f};
}

static Register deconv_reg(&deconv_rows);

// --- Work-buffer calls ----------------------------------------------------------------------

// Pixels of any element type from a fixed byte pattern (small 16-bit values, floats in [0, 4)).
template <class T>
const T* pixels(std::size_t n) {
    // One vector per element type, grown on demand and then refilled. Growing may move the
    // storage, so pointers from a smaller earlier request must not be kept; callers ask twice with
    // the same n, and the second call then changes nothing.
    static std::vector<T> v;
    if (v.size() < n) {
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The second term breaks the short cycle: i * 37 alone repeats after 256 elements, the
            // sum only after 2048. Element 8, for example, is (296 + 11) mod 256 = 51.
            const unsigned u = unsigned(i * 37 + (i >> 3) * 11) % 256;
            if constexpr (std::is_same_v<T, float>) v[i] = float(u) / 64.0f;
            else if constexpr (std::is_same_v<T, zot16s>) v[i] = zot16s(int(u) - 128);
            else if constexpr (std::is_same_v<T, zot16u>) v[i] = zot16u(u * 3);
            else v[i] = T(u);
        }
    }
    return v.data();
}

// Template matching: an image and a template of T, results of D.
enum class Match { Cc, Sd };

// Runs one matching call on packed images. The destination is a.width + t.width by a.height +
// t.height, one more per axis than the largest possible overlap result, so the same allocation
// serves each of the shapes.
template <Match M, class T, class D>
StatusCode match_call(ImageSize a, ImageSize t, int alg, std::uint8_t* buf, Sink& out) {
    const std::size_t rw = std::size_t(a.width + t.width), rh = std::size_t(a.height + t.height);
    D* dst = out.of<D>(rw * rh);
    // Both pointers come from one buffer that holds image and template sizes added, plus 8. The
    // template starts at element 3, which the 8 spare elements cover; without the offset the 9x7
    // by 9x7 case would match an image with itself.
    const std::size_t n = std::size_t(a.width) * a.height + std::size_t(t.width) * t.height + 8;
    const T* src = pixels<T>(n);
    const T* tpl = pixels<T>(n) + 3;
    const int ss = int(sizeof(T)) * a.width, ts = int(sizeof(T)) * t.width, ds = int(sizeof(D) * rw);
    if constexpr (std::is_same_v<T, zot8u> && std::is_same_v<D, zot8u>) {
        return M == Match::Cc ? zotiCrossCorrNorm_8u_C1RSfs(src, ss, a, tpl, ts, t, dst, ds, -6, alg, buf)
                              : zotiSqrDistanceNorm_8u_C1RSfs(src, ss, a, tpl, ts, t, dst, ds, -2, alg, buf);
    } else if constexpr (std::is_same_v<T, zot8u>) {
        return M == Match::Cc ? zotiCrossCorrNorm_8u32f_C1R(src, ss, a, tpl, ts, t, dst, ds, alg, buf)
                              : zotiSqrDistanceNorm_8u32f_C1R(src, ss, a, tpl, ts, t, dst, ds, alg, buf);
    } else if constexpr (std::is_same_v<T, zot16u>) {
        return M == Match::Cc ? zotiCrossCorrNorm_16u32f_C1R(src, ss, a, tpl, ts, t, dst, ds, alg, buf)
                              : zotiSqrDistanceNorm_16u32f_C1R(src, ss, a, tpl, ts, t, dst, ds, alg, buf);
    } else {
        return M == Match::Cc ? zotiCrossCorrNorm_32f_C1R(src, ss, a, tpl, ts, t, dst, ds, alg, buf)
                              : zotiSqrDistanceNorm_32f_C1R(src, ss, a, tpl, ts, t, dst, ds, alg, buf);
    }
}

// Appends the product of cases, shapes, norms and methods for one type pair: 3 x 3 x 3 x 2 = 54
// calls for correlation and 36 for the distance, which skips one norm.
template <Match M, class T, class D>
void add_match(std::vector<WorkCall>& w, const char* type) {
    struct Case { ImageSize a, t; };
    // A template much smaller than the image (several tiles), one as large as the image, and one
    // for the direct correlation-coefficient path (a small valid result).
    const Case cases[] = {{{40, 23}, {5, 4}}, {{9, 7}, {9, 7}}, {{20, 12}, {6, 5}}};
    const int shapes[] = {0, 0x10000, 0x20000};
    const int norms[] = {0, 0x100, 0x200};
    for (const Case& c : cases)
        for (int shape : shapes)
            for (int norm : norms) {
                if (M == Match::Sd && norm == 0x200) continue;
                for (int method : {0, 2}) {
                    // The three choices occupy separate bits, so they combine by OR: 0x20000,
                    // 0x100 and 2 give 0x20102.
                    const int alg = shape | norm | method;
                    const ImageSize a = c.a, t = c.t;
                    char name[160];
                    std::snprintf(name, sizeof name, "%s%s %dx%d by %dx%d alg 0x%X",
                                  M == Match::Cc ? "zotiCrossCorrNorm_" : "zotiSqrDistanceNorm_", type, a.width,
                                  a.height, t.width, t.height, alg);
                    w.push_back(WorkCall{
                        name,
                        [a, t, alg](std::size_t* bytes) {
                            int n = 0;
                            const StatusCode st = M == Match::Cc ? zotiCrossCorrNormGetBufferSize(a, t, alg, &n)
                                                                 : zotiSqrDistanceNormGetBufferSize(a, t, alg, &n);
                            *bytes = std::size_t(n);
                            return st;
                        },
                        [a, t, alg](std::uint8_t* buf, Sink& out) { return match_call<M, T, D>(a, t, alg, buf, out); }});
                }
            }
}

// Convolution of C-channel images of T.
template <class T, int C>
StatusCode conv_call(ImageSize a, ImageSize b, int divisor, int alg, std::uint8_t* buf, Sink& out) {
    // As in match_call, the destination exceeds the full result by one per axis. The kernel starts
    // 5 whole pixels in, so its channels stay aligned, and the 8 spare pixels in n cover that
    // offset.
    const std::size_t dw = std::size_t(a.width + b.width), dh = std::size_t(a.height + b.height);
    T* dst = out.of<T>(dw * dh * C);
    const std::size_t n = (std::size_t(a.width) * a.height + std::size_t(b.width) * b.height + 8) * C;
    const T* s1 = pixels<T>(n);
    const T* s2 = pixels<T>(n) + 5 * C;
    const int st1 = int(sizeof(T)) * C * a.width, st2 = int(sizeof(T)) * C * b.width, ds = int(sizeof(T) * C * dw);
    // The qualification matters: the plain name would find the function template being defined
    // here, which hides the one in zt.
    return zt::conv_call<T>(s1, st1, a, s2, st2, b, dst, ds, divisor, alg, buf, C);
}

// `code` is the library's type code for T and goes only to the size query, so the pair given in
// work_rows must agree. The divisor goes only to the call, since the buffer size does not depend
// on it.
template <class T, int C>
void add_conv(std::vector<WorkCall>& w, const char* type, int code) {
    struct Case { ImageSize a, b; int alg, divisor; const char* what; };
    // The labels show how `alg` is read: bit 0x10000 asks for the valid result, and 2 in the low
    // bits for the transform. A valid result of 24x9 by 4x3 is 21x7.
    const Case cases[] = {
        {{9, 6}, {3, 2}, 1, 7, "full direct"},
        {{3, 4}, {2, 3}, 1, 3, "full direct, narrow image"},
        {{7, 5}, {1, 1}, 1, 3, "full direct, 1x1 kernel"},
        {{30, 20}, {5, 4}, 2, 9, "full FFT (tiles)"},
        {{12, 10}, {11, 11}, 2, 50, "full FFT (one block)"},
        {{24, 9}, {4, 3}, 0x10001, 5, "valid direct, kernel at once"},
        {{25, 25}, {20, 20}, 0x10000, 300, "valid direct, row by row"},
        {{30, 18}, {6, 5}, 0x10002, 17, "valid FFT"},
        // 8u one channel: a kernel whose sums need 64 bits (taps summing to 8.6e6).
        {{275, 260}, {260, 260}, 0x10001, 1 << 24, "valid direct, sums past 2^31"},
    };
    for (const Case& c : cases) {
        // The large case is recognised by its width of 275, so changing that width means changing
        // this test too. With 8u data 8.6e6 x 255 is about 2.2e9, just past 2^31; the other types
        // and channel counts skip it.
        if (c.a.width == 275 && !(std::is_same_v<T, zot8u> && C == 1)) continue;
        const ImageSize a = c.a, b = c.b;
        const int alg = c.alg, div = c.divisor;
        w.push_back(WorkCall{
            std::string("zotiConv_") + type + "_C" + std::to_string(C) + "R " + c.what,
            [a, b, alg, code](std::size_t* bytes) {
                int n = 0;
                const StatusCode st = zotiConvGetBufferSize(a, b, code, C, alg, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [a, b, alg, div](std::uint8_t* buf, Sink& out) { return conv_call<T, C>(a, b, div, alg, buf, out); }});
    }
}

// Gathers 4 x 54 correlation, 4 x 36 distance and 9 + 8 x 8 = 73 convolution calls.
std::vector<WorkCall> work_rows() {
    std::vector<WorkCall> w;
    add_match<Match::Cc, zot8u, zot8u>(w, "8u_C1RSfs");
    add_match<Match::Cc, zot8u, zot32f>(w, "8u32f_C1R");
    add_match<Match::Cc, zot16u, zot32f>(w, "16u32f_C1R");
    add_match<Match::Cc, zot32f, zot32f>(w, "32f_C1R");
    add_match<Match::Sd, zot8u, zot8u>(w, "8u_C1RSfs");
    add_match<Match::Sd, zot8u, zot32f>(w, "8u32f_C1R");
    add_match<Match::Sd, zot16u, zot32f>(w, "16u32f_C1R");
    add_match<Match::Sd, zot32f, zot32f>(w, "32f_C1R");
    add_conv<zot8u, 1>(w, "8u", 1);
    add_conv<zot8u, 3>(w, "8u", 1);
    add_conv<zot8u, 4>(w, "8u", 1);
    add_conv<zot16s, 1>(w, "16s", 7);
    add_conv<zot16s, 3>(w, "16s", 7);
    add_conv<zot16s, 4>(w, "16s", 7);
    add_conv<zot32f, 1>(w, "32f", 13);
    add_conv<zot32f, 3>(w, "32f", 13);
    add_conv<zot32f, 4>(w, "32f", 13);
    return w;
}

static Register work_reg(&work_rows);

}  // namespace
}  // namespace zt::spec
