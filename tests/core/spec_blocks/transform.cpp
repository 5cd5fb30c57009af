// The transforms' blocks: the two-dimensional FFT and DFT (complex and real kinds in one family,
// so that each kind's executors meet the other kind's blocks), the two-dimensional DCT (forward
// and inverse, the 8x8 specification among them), the one-level wavelet transforms (forward and
// inverse, one and three channels), and as work-buffer calls the packed-spectrum magnitude and
// phase and every transform above with its work buffer.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/spec_blocks/harness.h"

namespace zt::spec {
namespace {

using u8 = std::uint8_t;

// An executor over a specification and a work buffer; images come from the sink, sized for the
// largest configuration of the family (rows one such width apart).
using Run = std::function<StatusCode(u8* spec, u8* buffer, Sink& out)>;

struct Dims {
    long w = 1, h = 1;    // pixels
    std::size_t work = 64;  // bytes of work buffer
};

template <class T, class Spec>
Run out_of_place(StatusCode (*f)(const T*, int, T*, int, const Spec*, u8*), int per, Dims d) {
    return [=](u8* spec, u8* buffer, Sink& out) {
        const std::size_t n = std::size_t(per) * d.w * d.h;
        const int step = int(sizeof(T) * per * d.w);
        const T* src = out.of<T>(n);
        T* dst = out.of<T>(n);
        return f(src, step, dst, step, reinterpret_cast<const Spec*>(spec), buffer);
    };
}
template <class T, class Spec>
Run in_place(StatusCode (*f)(T*, int, const Spec*, u8*), int per, Dims d) {
    return [=](u8* spec, u8* buffer, Sink& out) {
        T* img = out.of<T>(std::size_t(per) * d.w * d.h);
        return f(img, int(sizeof(T) * per * d.w), reinterpret_cast<const Spec*>(spec), buffer);
    };
}

// One initialisation request of a family of image transforms: sides (orders for the FFT), kind
// (FFT and DFT: 0 complex, 1 real; DCT: 0 forward, 1 inverse), flag, whether an initialisation
// buffer is passed, the status wanted, and whether the family's size query asks the same request
// (not for a null block or a missing initialisation buffer, which the query does not see).
struct Req {
    std::string name;
    int w, h, kind;
    int flag = 8;
    bool initBuf = true;
    StatusCode want = 0;
    bool nullSpec = false;
    bool queried = true;
};

// The sizes of a request from the family's query: spec, init and work bytes.
struct Sizes {
    StatusCode st;
    int spec = 0, init = 0, work = 0;
};

// A named executor of one kind.
struct KindExec {
    std::string name;
    int kind;
    Run run;
};

// Builds the family of an API (query, init, pixel sides, executors) from its requests, and the
// work-buffer calls of every good request with every executor of its kind.
template <class Api>
void image_family(const std::string& name, const std::vector<Req>& reqs, std::vector<Family>& fams,
                  std::vector<WorkCall>& calls) {
    Family f;
    f.name = name;
    f.block_bytes = 1 << 16;
    Dims d;
    std::vector<Req> good;
    for (const Req& r : reqs) {
        if (r.want != 0) continue;
        good.push_back(r);
        const Sizes s = Api::query(r);
        d.w = std::max(d.w, Api::width(r));
        d.h = std::max(d.h, Api::height(r));
        d.work = std::max(d.work, std::size_t(s.work));
    }
    auto make_init = [](const Req& r) {
        Init in;
        in.name = r.name;
        in.want = r.want;
        if (r.queried)
            in.query = [r](std::size_t* bytes) {
                const Sizes s = Api::query(r);
                if (s.st == 0) *bytes = std::size_t(s.spec);
                return s.st;
            };
        in.run = [r](u8* mem) {
            const Sizes s = Api::query(r);
            // A refused request still gets a buffer, so that a build it should not start has
            // somewhere to go.
            std::vector<u8> ib(s.st == 0 ? std::size_t(s.init) + 1 : std::size_t(1) << 16);
            return Api::init(r, r.nullSpec ? nullptr : mem, r.initBuf ? ib.data() : nullptr);
        };
        return in;
    };
    for (const Req& r : reqs) (r.want == 0 ? f.good : f.bad).push_back(make_init(r));
    for (const KindExec& e : Api::execs(d)) {
        std::vector<int> accepts;
        for (std::size_t i = 0; i < good.size(); ++i)
            if (good[i].kind == e.kind) accepts.push_back(int(i));
        const std::size_t work = d.work;
        Run run = e.run;
        f.execs.push_back(Exec{e.name, accepts, [run, work](u8* mem, Sink& out) {
                                   return run(mem, out.bytes(work), out);
                               }});
        for (const Req& r : good) {
            if (r.kind != e.kind) continue;
            calls.push_back(WorkCall{
                name + " / " + e.name + " on " + r.name,
                [r](std::size_t* bytes) {
                    const Sizes s = Api::query(r);
                    *bytes = std::size_t(s.work);
                    return s.st;
                },
                [r, run](u8* buffer, Sink& out) {
                    const Sizes s = Api::query(r);
                    std::vector<u8> spec(std::size_t(s.spec) + 64), ib(std::size_t(s.init) + 1);
                    // An odd start: the specification and the buffer are rounded up by the callee.
                    if (StatusCode st = Api::init(r, spec.data() + 1, ib.data())) return st;
                    return run(spec.data() + 1, buffer, out);
                }});
        }
    }
    fams.push_back(std::move(f));
}

// Executors by their exported names, looked up in the library (every name of these forms is
// built).
template <class F>
F entry(const std::string& name) {
    void* f = dlsym(RTLD_DEFAULT, name.c_str());
    if (!f) throw std::runtime_error("no entry " + name);
    return reinterpret_cast<F>(f);
}
template <class T, class Spec>
using OutOfPlace = StatusCode (*)(const T*, int, T*, int, const Spec*, u8*);
template <class T, class Spec>
using InPlace = StatusCode (*)(T*, int, const Spec*, u8*);

struct Layout {
    const char* name;
    int per;  // floats a pixel
};
const Layout kLayouts[] = {{"C1", 1}, {"C3", 3}, {"C4", 4}, {"AC4", 4}};

// The executors of the FFT or the DFT of images (stem "FFT" or "DFT"): complex kind 0, real 1.
template <class Spec>
std::vector<KindExec> fourier_execs(const std::string& stem, Dims d) {
    std::vector<KindExec> e;
    for (const char* dir : {"Fwd_CToC", "Inv_CToC"}) {
        const std::string n = "zoti" + stem + dir + "_32fc_C1";
        e.push_back({std::string(dir) + "_C1R", 0,
                     out_of_place(entry<OutOfPlace<Complex32fc, Spec>>(n + "R"), 1, d)});
        e.push_back({std::string(dir) + "_C1IR", 0,
                     in_place(entry<InPlace<Complex32fc, Spec>>(n + "IR"), 1, d)});
    }
    for (const char* dir : {"Fwd_RToPack", "Inv_PackToR"})
        for (const Layout& l : kLayouts) {
            const std::string n = "zoti" + stem + dir + "_32f_" + l.name;
            e.push_back({std::string(dir) + "_" + l.name + "R", 1,
                         out_of_place(entry<OutOfPlace<float, Spec>>(n + "R"), l.per, d)});
            e.push_back({std::string(dir) + "_" + l.name + "IR", 1,
                         in_place(entry<InPlace<float, Spec>>(n + "IR"), l.per, d)});
        }
    return e;
}

// --- Two-dimensional FFT ---

struct FftApi {
    static Sizes query(const Req& r) {
        Sizes s;
        s.st = (r.kind ? zotiFFTGetSize_R_32f : zotiFFTGetSize_C_32fc)(r.w, r.h, r.flag, 0, &s.spec,
                                                                       &s.init, &s.work);
        return s;
    }
    static StatusCode init(const Req& r, u8* spec, u8* ib) {
        return (r.kind ? zotiFFTInit_R_32f : zotiFFTInit_C_32fc)(r.w, r.h, r.flag, 0, spec, ib);
    }
    static long width(const Req& r) { return 1L << r.w; }
    static long height(const Req& r) { return 1L << r.h; }
    static std::vector<KindExec> execs(Dims d) { return fourier_execs<FftSpec2D>("FFT", d); }
};

std::vector<Req> fft_requests() {
    return {
        // Good: complex (kind 0) and real (kind 1), square and not, orders from 11 (tables from
        // the initialisation buffer), each flag.
        {"C 2x3 flag 1", 2, 3, 0, 1},
        {"C 3x3", 3, 3, 0, 8},
        {"C 0x0 flag 4", 0, 0, 0, 4},
        {"C 11x1 flag 2", 11, 1, 0, 2},
        {"R 2x3 flag 2", 2, 3, 1, 2},
        {"R 3x3 flag 4", 3, 3, 1, 4},
        {"R 0x0", 0, 0, 1, 8},
        {"R 11x2 flag 1", 11, 2, 1, 1},
        // Refused: the query's statuses, then what only the initialiser sees.
        {"C order -1", -1, 2, 0, 8, true, StatusBadFftOrder},
        {"C order 31", 2, 31, 0, 8, true, StatusBadFftOrder},
        {"C order 29", 29, 2, 0, 8, true, StatusBadFftOrder},
        {"C flag 3", 2, 3, 0, 3, true, StatusBadFftFlag},
        {"C 25x3 beyond 31 bits", 3, 25, 0, 8, true, StatusSizeOverflow},
        {"R 0x29", 0, 29, 1, 8, true, StatusBadFftOrder},
        {"R 29x29", 29, 29, 1, 8, true, StatusBadFftOrder},
        {"R 29x3 beyond 31 bits", 29, 3, 1, 8, true, StatusSizeOverflow},
        {"R 27x0 beyond 31 bits", 27, 0, 1, 8, true, StatusSizeOverflow},
        {"R flag 0", 4, 4, 1, 0, true, StatusBadFftFlag},
        {"R order -2", 3, -2, 1, 8, true, StatusBadFftOrder},
        {"C null block", 2, 3, 0, 8, true, StatusNullPointer, true, false},
        {"R null block", 2, 3, 1, 8, true, StatusNullPointer, true, false},
        {"C 11x1 without init buffer", 11, 1, 0, 8, false, StatusNullPointer, false, false},
        {"C 2x12 without init buffer", 2, 12, 0, 8, false, StatusNullPointer, false, false},
        {"R 12x2 without init buffer", 12, 2, 1, 8, false, StatusNullPointer, false, false},
        {"R 2x11 without init buffer", 2, 11, 1, 8, false, StatusNullPointer, false, false},
    };
}

// --- Two-dimensional DFT ---

struct DftApi {
    static Sizes query(const Req& r) {
        Sizes s;
        s.st = (r.kind ? zotiDFTGetSize_R_32f : zotiDFTGetSize_C_32fc)(ImageSize{r.w, r.h}, r.flag, 0,
                                                                       &s.spec, &s.init, &s.work);
        return s;
    }
    static StatusCode init(const Req& r, u8* spec, u8* ib) {
        return (r.kind ? zotiDFTInit_R_32f : zotiDFTInit_C_32fc)(ImageSize{r.w, r.h}, r.flag, 0, spec,
                                                                 ib);
    }
    static long width(const Req& r) { return r.w; }
    static long height(const Req& r) { return r.h; }
    static std::vector<KindExec> execs(Dims d) { return fourier_execs<DftSpec2D>("DFT", d); }
};

std::vector<Req> dft_requests() {
    return {
        // Good: small kernels, the direct and prime-factor methods, the chirp convolution, a
        // nested power-of-two FFT that needs the initialisation buffer.
        {"C 1x1", 1, 1, 0, 8},
        {"C 5x3 flag 1", 5, 3, 0, 1},
        {"C 17x2 flag 4", 17, 2, 0, 4},
        {"C 53x4", 53, 4, 0, 8},
        {"C 6x6 flag 2", 6, 6, 0, 2},
        {"R 7x5 flag 2", 7, 5, 1, 2},
        {"R 6x6", 6, 6, 1, 8},
        {"R 2048x1 flag 1", 2048, 1, 1, 1},
        {"R 30x3 flag 4", 30, 3, 1, 4},
        // Refused.
        {"C width 0", 0, 3, 0, 8, true, StatusBadSize},
        {"R height -1", 4, -1, 1, 8, true, StatusBadSize},
        {"C flag 5", 4, 4, 0, 5, true, StatusBadFftFlag},
        {"R flag 16", 4, 3, 1, 16, true, StatusBadFftFlag},
        {"C width 0x8000001", 0x8000001, 1, 0, 8, true, StatusBadSize},
        {"C 1 x 2^25 beyond 31 bits", 1, 1 << 25, 0, 8, true, StatusSizeOverflow},
        {"R 2^28 x 1 beyond 31 bits", 1 << 28, 1, 1, 8, true, StatusSizeOverflow},
        {"C null block", 5, 3, 0, 8, true, StatusNullPointer, true, false},
        {"R null block", 5, 3, 1, 8, true, StatusNullPointer, true, false},
        {"C 19x3 without init buffer", 19, 3, 0, 8, false, StatusNullPointer, false, false},
        {"R 4096x2 without init buffer", 4096, 2, 1, 8, false, StatusNullPointer, false, false},
        {"R 5x53 without init buffer", 5, 53, 1, 8, false, StatusNullPointer, false, false},
    };
}

// --- Two-dimensional DCT (kind 0 forward, 1 inverse; the flag is not used) ---

struct DctApi {
    static Sizes query(const Req& r) {
        Sizes s;
        s.st = (r.kind ? zotiDCTInvGetSize_32f : zotiDCTFwdGetSize_32f)(ImageSize{r.w, r.h}, &s.spec,
                                                                       &s.init, &s.work);
        return s;
    }
    static StatusCode init(const Req& r, u8* spec, u8* ib) {
        return (r.kind ? zotiDCTInvInit_32f : zotiDCTFwdInit_32f)(spec, ImageSize{r.w, r.h}, ib);
    }
    static long width(const Req& r) { return r.w; }
    static long height(const Req& r) { return r.h; }
    static std::vector<KindExec> execs(Dims d) {
        std::vector<KindExec> e;
        for (int kind = 0; kind < 2; ++kind)
            for (const Layout& l : kLayouts) {
                const std::string dir = kind ? "Inv" : "Fwd";
                const auto f = entry<OutOfPlace<float, DctSpec2D>>("zotiDCT" + dir + "_32f_" + l.name + "R");
                e.push_back({dir + "_" + l.name + "R", kind, out_of_place(f, l.per, d)});
            }
        return e;
    }
};

std::vector<Req> dct_requests() {
    return {
        // Good: the 8x8 specification, the direct, FFT and convolution methods (40 without an
        // initialisation buffer, 1025 with one), 2048 through an FFT that needs one.
        {"Fwd 8x8", 8, 8, 0},
        {"Fwd 5x3", 5, 3, 0},
        {"Fwd 40x16", 40, 16, 0},
        {"Fwd 2048x1", 2048, 1, 0},
        {"Fwd 1x1", 1, 1, 0},
        {"Inv 8x8", 8, 8, 1},
        {"Inv 9x8", 9, 8, 1},
        {"Inv 2048x1", 2048, 1, 1},
        {"Inv 16x16", 16, 16, 1},
        {"Inv 1025x2", 1025, 2, 1},
        // Refused.
        {"Fwd width 0", 0, 8, 0, 8, true, StatusBadSize},
        {"Inv height -2", 8, -2, 1, 8, true, StatusBadSize},
        {"Fwd width 2^25 + 1", (1 << 25) + 1, 1, 0, 8, true, StatusBadSize},
        {"Inv height 2^28", 2, 1 << 28, 1, 8, true, StatusBadSize},
        {"Fwd 2^27 x 1 beyond 31 bits", 1 << 27, 1, 0, 8, true, StatusSizeOverflow},
        {"Fwd null block", 5, 3, 0, 8, true, StatusNullPointer, true, false},
        {"Inv null block 8x8", 8, 8, 1, 8, true, StatusNullPointer, true, false},
        {"Fwd 2048x1 without init buffer", 2048, 1, 0, 8, false, StatusNullPointer, false, false},
        {"Inv 2048x1 without init buffer", 2048, 1, 1, 8, false, StatusNullPointer, false, false},
        {"Fwd 1025x2 without init buffer", 1025, 2, 0, 8, false, StatusNullPointer, false, false},
        {"Inv 3x1025 without init buffer", 3, 1025, 1, 8, false, StatusNullPointer, false, false},
    };
}

// --- One-level wavelet transforms ---

// A wavelet request: inverse or forward, channels, the two filters; a null block or null taps.
struct WtReq {
    std::string name;
    bool inverse;
    int channels;
    int lenLow, aLow, lenHigh, aHigh;
    StatusCode want = 0;
    bool nullSpec = false, nullTaps = false;
};

const float kTaps[6] = {0.25f, -0.5f, 0.75f, 0.5f, -0.25f, 0.125f};
constexpr int kWtW = 5, kWtH = 3, kWtMargin = 8;  // region of the sub-bands, border pixels

Sizes wt_query(const WtReq& r) {
    Sizes s;
    s.st = (r.inverse ? zotiWTInvGetSize_32f : zotiWTFwdGetSize_32f)(r.channels, r.lenLow, r.aLow,
                                                                     r.lenHigh, r.aHigh, &s.spec,
                                                                     &s.work);
    return s;
}

StatusCode wt_init(const WtReq& r, u8* mem) {
    auto* spec = r.nullSpec ? nullptr : reinterpret_cast<WaveletSpec*>(mem);
    const float* lo = kTaps;
    const float* hi = r.nullTaps ? nullptr : kTaps + 1;
    auto f = r.inverse ? (r.channels == 1 ? zotiWTInvInit_32f_C1R : zotiWTInvInit_32f_C3R)
                       : (r.channels == 1 ? zotiWTFwdInit_32f_C1R : zotiWTFwdInit_32f_C3R);
    return f(spec, lo, r.lenLow, r.aLow, hi, r.lenHigh, r.aHigh);
}

// An image of w x h pixels of C floats with kWtMargin pixels on every side, from the sink; the
// pointer to its region and the row step.
struct Bordered {
    float* at;
    int step;
};
Bordered bordered(Sink& out, int C, long w, long h) {
    const long W = w + 2 * kWtMargin, H = h + 2 * kWtMargin;
    float* base = out.of<float>(std::size_t(C) * W * H);
    const int step = int(4 * C * W);
    return {base + C * (W * kWtMargin + kWtMargin), step};
}

Run wt_exec(bool inverse, int C) {
    return [=](u8* spec, u8* buffer, Sink& out) {
        const auto* s = reinterpret_cast<const WaveletSpec*>(spec);
        auto* fbuf = reinterpret_cast<float*>(buffer);
        Bordered band[4];
        for (Bordered& b : band) b = bordered(out, C, kWtW, kWtH);
        const Bordered full = bordered(out, C, 2 * kWtW, 2 * kWtH);
        const ImageSize roi{kWtW, kWtH};
        if (!inverse) {
            auto f = C == 1 ? zotiWTFwd_32f_C1R : zotiWTFwd_32f_C3R;
            return f(full.at, full.step, band[0].at, band[0].step, band[1].at, band[1].step,
                     band[2].at, band[2].step, band[3].at, band[3].step, roi, s, fbuf);
        }
        auto f = C == 1 ? zotiWTInv_32f_C1R : zotiWTInv_32f_C3R;
        return f(band[0].at, band[0].step, band[1].at, band[1].step, band[2].at, band[2].step,
                 band[3].at, band[3].step, roi, full.at, full.step, s, buffer);
    };
}

void wavelet_family(std::vector<Family>& fams, std::vector<WorkCall>& calls) {
    const std::vector<WtReq> reqs = {
        {"Fwd C1 2/1 2/1", false, 1, 2, 1, 2, 1},
        {"Fwd C1 4/1 3/2", false, 1, 4, 1, 3, 2},
        {"Fwd C3 2/0 5/4", false, 3, 2, 0, 5, 4},
        {"Inv C1 2/1 2/0", true, 1, 2, 1, 2, 0},
        {"Inv C1 6/3 4/1", true, 1, 6, 3, 4, 1},
        {"Inv C3 3/1 2/1", true, 3, 3, 1, 2, 1},
        {"Fwd C1 null block", false, 1, 2, 1, 2, 1, StatusNullPointer, true},
        {"Inv C3 null taps", true, 3, 2, 1, 2, 1, StatusNullPointer, false, true},
        {"Fwd C1 low length 1", false, 1, 1, 0, 2, 1, StatusBadSize},
        {"Inv C1 high length 0", true, 1, 2, 1, 0, 0, StatusBadSize},
        {"Fwd C3 anchor -1", false, 3, 2, -1, 2, 1, StatusBadAnchor},
        {"Inv C3 anchor = length", true, 3, 3, 1, 2, 2, StatusBadAnchor},
        {"Fwd C1 length before anchor", false, 1, 1, 5, 2, 1, StatusBadSize},
    };
    Family f;
    f.name = "wavelet";
    f.block_bytes = 4096;
    std::size_t work = 64;
    std::vector<WtReq> good;
    for (const WtReq& r : reqs) {
        if (r.want == 0) {
            good.push_back(r);
            work = std::max(work, std::size_t(wt_query(r).work));
        }
        Init in;
        in.name = r.name;
        in.want = r.want;
        if (!r.nullSpec && !r.nullTaps)
            in.query = [r](std::size_t* bytes) {
                const Sizes s = wt_query(r);
                if (s.st == 0) *bytes = std::size_t(s.spec);
                return s.st;
            };
        in.run = [r](u8* mem) { return wt_init(r, mem); };
        (r.want == 0 ? f.good : f.bad).push_back(std::move(in));
    }
    for (int inverse = 0; inverse < 2; ++inverse)
        for (int C : {1, 3}) {
            const std::string name = std::string(inverse ? "WTInv" : "WTFwd") + "_C" + std::to_string(C) + "R";
            const Run run = wt_exec(inverse, C);
            std::vector<int> accepts;
            for (std::size_t i = 0; i < good.size(); ++i)
                if (good[i].inverse == bool(inverse) && good[i].channels == C) {
                    accepts.push_back(int(i));
                    const WtReq r = good[i];
                    calls.push_back(WorkCall{
                        name + " on " + r.name,
                        [r](std::size_t* bytes) {
                            const Sizes s = wt_query(r);
                            *bytes = std::size_t(s.work);
                            return s.st;
                        },
                        [r, run](u8* buffer, Sink& out) {
                            std::vector<u8> spec(std::size_t(wt_query(r).spec));
                            if (StatusCode st = wt_init(r, spec.data())) return st;
                            return run(spec.data(), buffer, out);
                        }});
                }
            f.execs.push_back(Exec{name, accepts, [run, work](u8* mem, Sink& out) {
                                       return run(mem, out.bytes(work), out);
                                   }});
        }
    fams.push_back(std::move(f));
}

// --- Magnitude and phase of packed spectra (a work buffer, no specification) ---

void packed_polar(std::vector<WorkCall>& calls) {
    using F = StatusCode (*)(const float*, int, float*, int, ImageSize, u8*);
    using Q = StatusCode (*)(int, ImageSize, int*);
    struct Row {
        const char* name;
        F f;
        Q q;
        int C;
    };
    const Row rows[] = {
        {"MagnitudePack_C1R", zotiMagnitudePack_32f_C1R, zotiMagnitudePackGetBufferSize_32f, 1},
        {"MagnitudePack_C3R", zotiMagnitudePack_32f_C3R, zotiMagnitudePackGetBufferSize_32f, 3},
        {"PhasePack_C1R", zotiPhasePack_32f_C1R, zotiPhasePackGetBufferSize_32f, 1},
        {"PhasePack_C3R", zotiPhasePack_32f_C3R, zotiPhasePackGetBufferSize_32f, 3},
    };
    for (const Row& row : rows)
        for (ImageSize roi : {ImageSize{1, 1}, ImageSize{6, 5}, ImageSize{7, 4}, ImageSize{33, 2}}) {
            const Row r = row;
            calls.push_back(WorkCall{
                std::string(r.name) + " " + std::to_string(roi.width) + "x" + std::to_string(roi.height),
                [r, roi](std::size_t* bytes) {
                    int n = 0;
                    const StatusCode st = r.q(r.C, roi, &n);
                    *bytes = std::size_t(n);
                    return st;
                },
                [r, roi](u8* buffer, Sink& out) {
                    const std::size_t n = std::size_t(r.C) * roi.width * roi.height;
                    std::vector<float> src(n);
                    for (std::size_t i = 0; i < n; ++i) src[i] = float(int(i * 37 % 19) - 9) * 0.25f;
                    float* dst = out.of<float>(n);
                    const int step = 4 * r.C * roi.width;
                    return r.f(src.data(), step, dst, step, roi, buffer);
                }});
        }
}

std::vector<Family> family_rows();
std::vector<WorkCall> work_rows();

struct Rows {
    std::vector<Family> fams;
    std::vector<WorkCall> calls;
    Rows() {
        image_family<FftApi>("FFT 2-D", fft_requests(), fams, calls);
        image_family<DftApi>("DFT 2-D", dft_requests(), fams, calls);
        image_family<DctApi>("DCT 2-D", dct_requests(), fams, calls);
        wavelet_family(fams, calls);
        packed_polar(calls);
    }
};

std::vector<Family> family_rows() { return Rows().fams; }
std::vector<WorkCall> work_rows() { return Rows().calls; }

static Register reg_families(&family_rows);
static Register reg_calls(&work_rows);

}  // namespace
}  // namespace zt::spec
