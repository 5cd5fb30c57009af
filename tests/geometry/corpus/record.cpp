// The geometry and volume corpus: every exported resize, remap, warp, warp-geometry and volume name
// called over a fixed corpus of sizes, types, layouts, borders, methods, ratios and the four MXCSR
// rounding modes, on sources filled from fixed seeds. One line per (name, case):
//
//   <name> <case> st=<status> d=<hash of the destination region> a=<hash of the whole destination
//   buffer, the bytes around the region included>
//
// Queries hash what they write (sizes, offsets, rectangles, coefficients); initialisers record their
// status (a specification holds addresses inside its block, so its bytes are not hashed; the
// executors that read it are). Hashes are 64-bit FNV-1a over the bytes.
//
// The committed digest (tests/geometry/corpus/digest.txt) holds one line per name: its number of
// cases, how many returned 0, and a hash over its case lines. Compare the library with it (exit
// status 1 and the differing names when they differ, or when a built geometry or volume name of
// the manifest is not covered):
//
//   cmake --build build/release-v3 -j 4 --target zotiq5 geometry_corpus &&
//     build/release-v3/bin/geometry_corpus --check tests/geometry/corpus/digest.txt
//
// Without options it prints every case line (--name SUBSTRING: of the matching names only); to
// find the cases of a differing name, print them from a build of the recorded commit and from the
// current one and diff the two. Record the digest again (only when a change of bytes is intended):
//
//   build/release-v3/bin/geometry_corpus --digest > tests/geometry/corpus/digest.txt
//
// The digest was recorded with the portable optimised build (build/release-v3). Results in the
// upward and downward rounding modes depend on the code the compiler makes of a formula (it may
// move a negation through a sum, which holds only in the modes symmetric about zero: to nearest and
// toward zero), so a change to a header can move such a result by one unit in the last place.
#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "support/names.h"
#include "zotip.h"

namespace {

using u64 = std::uint64_t;

// ---------------------------------------------------------------------------------------------
// Output, name lookup and coverage.

std::vector<std::string> g_lines;
// Names go in whether or not they resolved, so main's coverage check asks only whether a name was
// called for. A name the library lacks still counts as covered there, but sym leaves a "lookup"
// line with status -1 for it, and that line changes the name's digest.
std::set<std::string> g_used;

// Each byte is folded into the running state, so the result depends on the order of the bytes as
// well as on their values, and adding two blocks one after the other equals adding their
// concatenation. Hashing nothing leaves the start value.
struct Hash {
    u64 h = 1469598103934665603ull;
    void add(const void* p, std::size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the bytes of the object itself, so its type counts too: the same number held in an
    // int and in a 64-bit integer gives two different hashes. A pointer passed here would hash an
    // address, which changes from run to run.
    template <class V>
    void val(const V& v) { add(&v, sizeof v); }
};

// The hash of the bytes of the values, in order.
template <class... V>
u64 hash_of(const V&... v) {
    // The fold over the comma operator runs left to right, so swapping two arguments changes the
    // hash. Parameters are references, so an array argument keeps its type and is hashed whole: a
    // double[2][3] adds 48 bytes, not a decayed pointer.
    Hash h;
    (h.val(v), ...);
    return h.h;
}

// Other code parses this layout again. digest_lines takes the name up to the first space and looks
// for " st=0 ", and key_of cuts the line at " st=". So a name must hold no space and a case text
// must not contain " st=". The tail needs at most 53 characters, which fits the buffer.
void line(const std::string& name, const std::string& cas, int st, u64 d, u64 a = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " st=%d d=%016llx a=%016llx", st, (unsigned long long)d,
                  (unsigned long long)a);
    g_lines.push_back(name + " " + cas + buf);
}

// The library is linked through one direct reference, so that the names resolve at run time.
StatusCode (*volatile g_keep)(ImageSize, ImageSize, ResizeSpec*) = &zotiResizeNearestInit_8u;

// F is trusted as given: nothing checks that the pointer type matches the exported function, so
// each caller must spell out the exact signature. The result may be null, and the callers test for
// that before calling through it.
template <class F>
F sym(const std::string& name) {
    void* p = dlsym(RTLD_DEFAULT, name.c_str());
    // insert reports true only the first time a name is seen, so a missing name leaves one lookup
    // line however often it is asked for. warp_exec looks its names up again on each call, and a
    // second line would be reported by main as a case recorded twice.
    if (g_used.insert(name).second && !p) line(name, "lookup", -1, 0);
    return reinterpret_cast<F>(p);
}

// The attribute lets the compiler check the arguments against the format string, here with the
// format as parameter 1 and the values from parameter 2 on. It has to sit on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    // Text beyond 255 characters is cut off by vsnprintf without any sign. Two long case texts
    // that differ only past that point would then become equal, and main would report them as a
    // case recorded twice.
    char buf[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// The four MXCSR rounding modes: nearest, down, up, toward zero.
const char* const kModeName[4] = {"rn", "rd", "ru", "rz"};
// Runs f under one rounding mode and puts the caller's MXCSR back before returning, so the hashing
// and formatting that follow are not affected by the mode. The restore is a plain statement after
// the call, so it would be skipped if f threw.
template <class F>
int in_mode(int mode, F f) {
    unsigned saved;
    __asm__ volatile("stmxcsr %0" : "=m"(saved));
    // The rounding control is bits 13 and 14 of MXCSR, hence the mask 0x6000, and its codes 0 to 3
    // are in the order of kModeName. With the usual 0x1F80 and mode 2 this gives 0x1F80 | 0x4000 =
    // 0x5F80. The exception masks and the other control bits stay as they were.
    unsigned m = (saved & ~0x6000u) | (unsigned(mode) << 13);
    __asm__ volatile("ldmxcsr %0" : : "m"(m));
    int st = f();
    // Loading the saved word also drops the sticky exception flags that f raised, since they live
    // in the same register.
    __asm__ volatile("ldmxcsr %0" : : "m"(saved));
    return st;
}

// ---------------------------------------------------------------------------------------------
// Types, random values, images.

struct Rng {
    // This is the splitmix64 generator: a counter stepped by an odd constant and then mixed. It is
    // written out here rather than taken from the standard distributions, whose output may differ
    // between library implementations, so a seed gives the same corpus anywhere. The recorded
    // digest rests on these exact constants.
    u64 s;
    explicit Rng(u64 seed) : s(seed) {}
    u64 next() {
        u64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits and scales by 2^-53, which a double holds exactly. The result lies in
    // [0, 1): the largest value is 1 - 2^-53, so 1 itself is not reached.
    double unit() { return double(next() >> 11) * 0x1p-53; }
};

// The primary template has no body, so only the five types below can be used. The strings are
// spliced into exported names by the callers, so they must match the spelling of those names
// letter for letter, besides marking the type in the case texts.
template <class T> constexpr const char* tname();
template <> constexpr const char* tname<zot8u>() { return "8u"; }
template <> constexpr const char* tname<zot16u>() { return "16u"; }
template <> constexpr const char* tname<zot16s>() { return "16s"; }
template <> constexpr const char* tname<zot32f>() { return "32f"; }
template <> constexpr const char* tname<zot64f>() { return "64f"; }
// The same five types as codes, for the functions that take the data type as an argument instead
// of carrying it in their name. A type added here needs its tname as well, because the templates
// below use both.
template <class T> constexpr DataTypeCode tcode();
template <> constexpr DataTypeCode tcode<zot8u>() { return DataType8u; }
template <> constexpr DataTypeCode tcode<zot16u>() { return DataType16u; }
template <> constexpr DataTypeCode tcode<zot16s>() { return DataType16s; }
template <> constexpr DataTypeCode tcode<zot32f>() { return DataType32f; }
template <> constexpr DataTypeCode tcode<zot64f>() { return DataType64f; }

// Values over the whole range of integers (a quarter of them at the limits); floats in -64 .. 320
// in steps of 1/8 with a few large ones.
template <class T>
T rnd(Rng& r) {
    // One draw supplies both the choice of the kind of value (low bits) and the value itself (bits
    // 20, 32 or 40 upward), so each element uses exactly one step of the generator. Changing that
    // would shift each later element and so change the recorded hashes.
    const u64 v = r.next();
    if constexpr (std::is_floating_point_v<T>) {
        // One float in 32 is large: v >> 40 has 24 bits, so the difference lies in -8388608 ..
        // 8388607, and times 16 it reaches about 1.3e8 either way. Those are 24-bit integers times
        // a power of two, so a 32f holds them exactly. No NaN or infinity arises.
        if ((v & 31) == 0) return T(double(int64_t(v >> 40) - (1 << 23)) * 16.0);
        // The remainder is 0 .. 3072, less 512 gives -512 .. 2560, and over 8 gives -64 .. 320.
        // Eighths are exact in single precision, so the fill does not depend on the rounding mode.
        return T(double(int64_t((v >> 20) % 3073) - 512) / 8.0);
    } else {
        // Of the eight values of the low three bits, 0 picks the maximum and 1 the minimum, which
        // for unsigned types is 0. This makes sums saturate often enough for clamping mistakes to
        // show. The other six keep the low bits of v >> 32, which do not overlap the selector.
        const int lim = v & 7;
        if (lim == 0) return std::numeric_limits<T>::max();
        if (lim == 1) return std::numeric_limits<T>::min();
        return T(v >> 32);
    }
}

// Source tiles called with in-memory borders read pixels here, so they must hold defined values,
// and destination tiles that reach past the image land here. A write outside the region but inside
// the margin shows up in the a= hash while d= stays the same.
constexpr int kMargin = 16;  // pixels (and rows) around every image region

// An image of w x h pixels of ch channels in a buffer with kMargin pixels on every side, every byte
// given from a seed; the region starts at ptr().
template <class T>
struct Img {
    // The step is counted in bytes and rounded up to a multiple of 64 after 24 spare bytes. For 13
    // pixels of 8u C1: 13 + 32 + 24 = 69, plus 63 is 132, which rounds down to 128. It is
    // therefore also a multiple of sizeof(T) for the five element types.
    int w, h, ch, step;
    std::vector<unsigned char> mem;
    Img(int w_, int h_, int ch_, u64 seed) : w(w_), h(h_), ch(ch_) {
        step = int(((std::size_t(w) + 2 * kMargin) * ch * sizeof(T) + 24 + 63) / 64 * 64);
        mem.resize(std::size_t(step) * (h + 2 * kMargin) + 64);
        Rng r(seed);
        T* p = reinterpret_cast<T*>(mem.data());
        // The buffer size is a multiple of 64, so this loop sets the last byte too, including the
        // row padding. all() hashes these bytes, so none may be left to chance.
        for (std::size_t i = 0; i < mem.size() / sizeof(T); ++i) p[i] = rnd<T>(r);
    }
    // Valid for x from -16 to w + 15 and y from -16 to h + 15. Adding the margin before the cast
    // to size_t keeps small negative coordinates from wrapping around. x counts pixels of ch
    // channels, so at(x, y)[k] is channel k.
    T* at(int x, int y) {
        return reinterpret_cast<T*>(mem.data() + std::size_t(y + kMargin) * step +
                                    std::size_t(x + kMargin) * ch * sizeof(T));
    }
    T* ptr() { return at(0, 0); }
    // Hashes row by row so that margin and padding stay out. Pixels the executor skipped still
    // hold the seeded fill and are part of the result, so a case that wrongly writes or leaves a
    // pixel changes this value.
    u64 region() {
        Hash hs;
        for (int y = 0; y < h; ++y) hs.add(at(0, y), std::size_t(w) * ch * sizeof(T));
        return hs.h;
    }
    u64 all() {
        Hash hs;
        hs.add(mem.data(), mem.size());
        return hs.h;
    }
};

// The status is recorded together with both hashes even when it is an error. For a call that fails
// without writing, the hashes are those of the seeded fill, so a later version that starts to
// write before failing would be noticed.
template <class T>
void line_img(const std::string& name, const std::string& cas, int st, Img<T>& d) {
    line(name, cas, st, d.region(), d.all());
}

std::string sz(int w, int h) { return fmt("%dx%d", w, h); }

struct SizePair {
    int sw, sh, dw, dh;
};

// ---------------------------------------------------------------------------------------------
// Resize with a specification (nearest, linear, cubic, Lanczos, super-sampling, antialiasing).

enum Method { MNearest, MLinear, MCubic, MLanczos, MSuper, MAaLinear, MAaCubic, MAaLanczos };
// Indexed by Method, like kMethodInterp below, so the order of the enumerators must match both
// tables. The three antialiased methods share one executor name; they differ only in the
// initialiser that built the specification.
const char* const kMethodStem[] = {"Nearest", "Linear", "Cubic", "Lanczos", "Super",
                                   "Antialiasing", "Antialiasing", "Antialiasing"};
const InterpolationCode kMethodInterp[] = {InterpNearest, InterpLinear, InterpCatmullRom, InterpLanczos,
                                           InterpSuper, InterpLinear, InterpCatmullRom, InterpLanczos};
// Nearest and super-sampling executors take no border type and no border value. resize_method uses
// this both to choose the call signature and to decide whether to loop over borders, so the two
// must agree.
bool bordered(Method m) { return m != MNearest && m != MSuper; }
// Relies on the three antialiased enumerators being the last ones; a method added after them would
// count as antialiased.
bool antialiased(Method m) { return m >= MAaLinear; }

// Only some fields matter to a method: b and c for the cubic ones, lobes for the Lanczos ones. The
// text goes into the case name, so it has to differ between the entries for one method, or main
// reports repeated cases.
struct MethodParam {
    float b = 0, c = 0;
    unsigned lobes = 0;
    std::string text;
};
// The cubic pairs include the Catmull-Rom (0, 1/2), Mitchell-Netravali (1/3, 1/3) and B-spline (1,
// 0) kernels. Methods without a parameter still get one entry, so the loop over parameters runs
// once for them.
std::vector<MethodParam> params_of(Method m) {
    if (m == MCubic || m == MAaCubic)
        return {{0.f, 0.5f, 0, "bc=0,1/2"}, {1.f / 3, 1.f / 3, 0, "bc=1/3,1/3"}, {1.f, 0.f, 0, "bc=1,0"},
                {0.f, 1.f, 0, "bc=0,1"}};
    if (m == MLanczos || m == MAaLanczos) return {{0, 0, 2, "lobes=2"}, {0, 0, 3, "lobes=3"}};
    return {{0, 0, 0, "-"}};
}

// The pairs cover enlarging, reducing, equal sizes and mixtures: 21x30 to 40x12 widens and
// flattens at once. A ratio that a method refuses is not wasted, because its status is recorded
// before the pair is dropped.
const std::vector<SizePair> kResizeSizes = {
    {13, 9, 29, 17}, {37, 23, 11, 7}, {16, 16, 16, 16}, {21, 30, 40, 12}, {6, 5, 4, 9}, {64, 7, 21, 6}};
// Besides pure replication and the fully in-memory border, two words mix them with opposite sides
// in memory, so each of the four sides is met both ways. In-memory sides read the seeded margin of
// the source image.
const std::vector<BorderType> kResizeBorders = {BorderReplicate, BorderAllInMemory,
                                                BorderReplicate | BorderTopInMemory | BorderLeftInMemory,
                                                BorderReplicate | BorderBottomInMemory | BorderRightInMemory,
                                                BorderConstant};

// The 32-bit and the _L forms of one method and type: the functions, resolved by name.
template <class T, bool L>
struct ResizeForm {
    using Sz = std::conditional_t<L, ImageSizeL, ImageSize>;
    using Pt = std::conditional_t<L, ImagePointL, ImagePoint>;
    using Stp = std::conditional_t<L, zot64s, int>;
    using Cnt = std::conditional_t<L, zot64s, int>;
    // The two forms name the type differently. For 8u, q("GetSize") gives zotiResizeGetSize_8u in
    // the 32-bit form and zotiResizeGetSize_L in the other, which takes the type as an argument
    // where it needs it.
    static std::string q(const char* stem) {
        return L ? std::string("zotiResize") + stem + "_L" : std::string("zotiResize") + stem + "_" + tname<T>();
    }
    // Executors carry the type in both forms: zotiResizeLinear_8u_C3R and
    // zotiResizeLinear_8u_C3R_L. The antialiased methods all become zotiResizeAntialiasing_8u_C3R
    // here.
    static std::string x(Method m, int ch) {
        return std::string("zotiResize") + kMethodStem[m] + "_" + tname<T>() + "_C" + std::to_string(ch) +
               "R" + (L ? "_L" : "");
    }
    // The antialiasing initialisers carry no type in their name in either form, for example
    // zotiResizeAntialiasingCubicInit, while the others follow q. Since the 32-bit antialiasing
    // call also has no type argument, its name and arguments are the same for each T and only the
    // case text tells them apart.
    static std::string init_name(Method m) {
        static const char* const stem[] = {"NearestInit", "LinearInit", "CubicInit", "LanczosInit",
                                           "SuperInit", "AntialiasingLinearInit", "AntialiasingCubicInit",
                                           "AntialiasingLanczosInit"};
        if (antialiased(m)) return std::string("zotiResize") + stem[m] + (L ? "_L" : "");
        return q(stem[m]);
    }
};

// Runs one method through its whole sequence: size query, initialiser, border query, then per
// channel count and tile the buffer, offset and region queries and the executor. Each step needs
// the result of the earlier ones, so a negative status is recorded and ends that branch only.
template <class T, bool L>
void resize_method(Method m) {
    using F = ResizeForm<T, L>;
    using Sz = typename F::Sz;
    using Pt = typename F::Pt;
    using Stp = typename F::Stp;
    using Cnt = typename F::Cnt;
    const DataTypeCode dt = tcode<T>();
    const std::string gsName = F::q("GetSize"), bsName = F::q("GetBufferSize"), brName = F::q("GetBorderSize"),
                      soName = F::q("GetSrcOffset"), srName = F::q("GetSrcRoi"), inName = F::init_name(m);
    // The two forms of the size query differ in their arguments, not just in integer width, so
    // there are two pointers and one of them stays null. The if constexpr matters: sym also marks
    // a name as used, so looking up both would record names of the wrong form.
    StatusCode (*getSize32)(ImageSize, ImageSize, InterpolationCode, int, int*, int*) = nullptr;
    StatusCode (*getSizeL)(ImageSizeL, ImageSizeL, DataTypeCode, InterpolationCode, int, zot64s*, zot64s*) =
        nullptr;
    if constexpr (L) getSizeL = sym<decltype(getSizeL)>(gsName);
    else getSize32 = sym<decltype(getSize32)>(gsName);
    auto getBuf = sym<StatusCode (*)(const ResizeSpec*, Sz, zot32u, Cnt*)>(bsName);
    auto getBorder = sym<StatusCode (*)(const ResizeSpec*, BorderWidths*)>(brName);
    auto getOff = sym<StatusCode (*)(const ResizeSpec*, Pt, Pt*)>(soName);
    auto getRoi = sym<StatusCode (*)(const ResizeSpec*, Pt, Sz, Pt*, Sz*)>(srName);
    using XB = StatusCode (*)(const T*, Stp, T*, Stp, Pt, Sz, BorderType, const T*, const ResizeSpec*, zot8u*);
    using XN = StatusCode (*)(const T*, Stp, T*, Stp, Pt, Sz, const ResizeSpec*, zot8u*);
    // Indexed directly by channel count, so slots 0 and 2 stay null. The pointers are kept untyped
    // because the signature depends on bordered(m) and is chosen by a cast at the call.
    void* exec[5] = {};
    for (int ch : {1, 3, 4}) exec[ch] = sym<void*>(F::x(m, ch));
    void* init = sym<void*>(inName);
    // Gives up on the method when a query or the initialiser is missing; sym has already recorded
    // which one. A missing executor does not stop the others, since the channel loop skips an
    // empty slot by itself.
    if (!getBuf || !getBorder || !getOff || !getRoi || !init || (!getSize32 && !getSizeL)) return;

    // Numbers the size pairs from 1 to seed the source images: 1000 + 10 * pairNo + ch differs for
    // each pair and channel count, since ch is below 10.
    int pairNo = 0;
    for (const SizePair& p : kResizeSizes) {
        ++pairNo;
        const Sz ss{p.sw, p.sh}, ds{p.dw, p.dh};
        for (const MethodParam& mp : params_of(m)) {
            const std::string base = fmt("%s->%s %s", sz(p.sw, p.sh).c_str(), sz(p.dw, p.dh).c_str(), mp.text.c_str());
            // Size query.
            long long specSize = 0, initSize = 0;
            StatusCode st;
            if constexpr (L) {
                zot64s a = 0, b = 0;
                st = getSizeL(ss, ds, dt, kMethodInterp[m], antialiased(m), &a, &b);
                // Both forms end in long long before hashing, so equal sizes give equal hashes in
                // the 32-bit and the _L lines. The buffer size further down is hashed in its own
                // type and does not compare that way.
                specSize = a, initSize = b;
            } else {
                int a = 0, b = 0;
                st = getSize32(ImageSize{p.sw, p.sh}, ImageSize{p.dw, p.dh}, kMethodInterp[m], antialiased(m), &a, &b);
                specSize = a, initSize = b;
            }
            {
                // Recorded before the status is tested, so refused combinations are part of the
                // corpus too. The sizes start at 0, which keeps the hash defined when the query
                // fails without writing them.
                line(gsName, fmt("%s i=%d aa=%d %s", base.c_str(), kMethodInterp[m], int(antialiased(m)), tname<T>()), st, hash_of(specSize, initSize));
            }
            // Here and below only negative statuses stop a branch. Positive ones are warnings,
            // after which the outputs are still used.
            if (st < 0) continue;
            // The 64 extra bytes also keep data() from being null when a query reports 0 bytes, as
            // a null work buffer would be a different case from an empty one. The vectors are
            // zeroed, so a block that is only partly initialised reads the same in each run.
            std::vector<unsigned char> specMem(std::size_t(specSize) + 64), initMem(std::size_t(initSize) + 64);
            ResizeSpec* spec = reinterpret_cast<ResizeSpec*>(specMem.data());
            zot8u* ib = initMem.data();
            // Initialiser.
            if constexpr (L) {
                // The switch groups methods by initialiser signature, and each cast must match the
                // exported function exactly. The cubic parameters are zot32f passed by value: a
                // cast naming double would hand over the wrong bits. Antialiased linear takes a
                // work buffer although plain linear does not.
                switch (m) {
                case MNearest: case MLinear: case MSuper:
                    st = reinterpret_cast<StatusCode (*)(ImageSizeL, ImageSizeL, DataTypeCode, ResizeSpec*)>(init)(ss, ds, dt, spec);
                    break;
                case MCubic: case MAaCubic:
                    st = reinterpret_cast<StatusCode (*)(ImageSizeL, ImageSizeL, DataTypeCode, zot32f, zot32f, ResizeSpec*, zot8u*)>(init)(ss, ds, dt, mp.b, mp.c, spec, ib);
                    break;
                case MLanczos: case MAaLanczos:
                    st = reinterpret_cast<StatusCode (*)(ImageSizeL, ImageSizeL, DataTypeCode, zot32u, ResizeSpec*, zot8u*)>(init)(ss, ds, dt, mp.lobes, spec, ib);
                    break;
                case MAaLinear:
                    st = reinterpret_cast<StatusCode (*)(ImageSizeL, ImageSizeL, DataTypeCode, ResizeSpec*, zot8u*)>(init)(ss, ds, dt, spec, ib);
                    break;
                }
            } else {
                const ImageSize s{p.sw, p.sh}, d{p.dw, p.dh};
                // The same four groups as in the _L branch, without the data type argument, which
                // the 32-bit names carry instead or do not need.
                switch (m) {
                case MNearest: case MLinear: case MSuper:
                    st = reinterpret_cast<StatusCode (*)(ImageSize, ImageSize, ResizeSpec*)>(init)(s, d, spec);
                    break;
                case MCubic: case MAaCubic:
                    st = reinterpret_cast<StatusCode (*)(ImageSize, ImageSize, zot32f, zot32f, ResizeSpec*, zot8u*)>(init)(s, d, mp.b, mp.c, spec, ib);
                    break;
                case MLanczos: case MAaLanczos:
                    st = reinterpret_cast<StatusCode (*)(ImageSize, ImageSize, zot32u, ResizeSpec*, zot8u*)>(init)(s, d, mp.lobes, spec, ib);
                    break;
                case MAaLinear:
                    st = reinterpret_cast<StatusCode (*)(ImageSize, ImageSize, ResizeSpec*, zot8u*)>(init)(s, d, spec, ib);
                    break;
                }
            }
            line(inName, fmt("%s %s", base.c_str(), tname<T>()), st, 0);
            if (st < 0) continue;
            {
                // The fields start at -1 so that one the library leaves unwritten has a known
                // value and shows in the hash. The offset and region queries below are prepared
                // the same way.
                BorderWidths bw{-1, -1, -1, -1};
                st = getBorder(spec, &bw);
                line(brName, fmt("%s %s %s", kMethodStem[m], base.c_str(), tname<T>()), st, hash_of(bw));
            }
            // Tiles: the whole destination, a part, one reaching past the destination.
            const Pt offs[3] = {{0, 0}, {p.dw / 2, p.dh / 3}, {1, 1}};
            // For 13x9 to 29x17 the tiles are 29x17 at (0, 0), 15x12 at (14, 5), which ends
            // exactly at the right and bottom edges, and 29x17 at (1, 1), which would cover one
            // column and one row too many. Anything written there falls in the margin and so into
            // the a= hash.
            const Sz sizes[3] = {{p.dw, p.dh}, {p.dw - p.dw / 2, p.dh - p.dh / 3}, {p.dw, p.dh}};
            for (int ch : {1, 3, 4}) {
                if (!exec[ch]) continue;
                Img<T> src(p.sw, p.sh, ch, 1000 + pairNo * 10 + ch);
                T bv[4];
                // One fixed seed for the border value, so it is the same for each size pair and
                // tile. All four elements are filled even for fewer channels.
                Rng r(77);
                for (T& v : bv) v = rnd<T>(r);
                for (int t = 0; t < 3; ++t) {
                    const std::string tc = fmt("%s tile=%d", base.c_str(), t);
                    Cnt bufSize = 0;
                    st = getBuf(spec, sizes[t], zot32u(ch), &bufSize);
                    {
                        line(bsName, fmt("%s %s c=%d %s", kMethodStem[m], tc.c_str(), ch, tname<T>()), st, hash_of(bufSize));
                    }
                    if (st < 0) continue;
                    Pt so{-1, -1};
                    st = getOff(spec, offs[t], &so);
                    // Neither query takes a channel count, so recording them for C1 alone keeps
                    // the case names unique. The offset itself is still needed for each channel
                    // count, and so it is computed outside the condition.
                    if (ch == 1) {
                        line(soName, fmt("%s %s %s", kMethodStem[m], tc.c_str(), tname<T>()), st, hash_of(so));
                        Pt ro{-1, -1};
                        Sz rs{-1, -1};
                        StatusCode st2 = getRoi(spec, offs[t], sizes[t], &ro, &rs);
                        line(srName, fmt("%s %s %s", kMethodStem[m], tc.c_str(), tname<T>()), st2, hash_of(ro, rs));
                    }
                    if (st < 0) continue;
                    std::vector<unsigned char> buf(std::size_t(bufSize) + 64);
                    // The resize executors expect the source pointer already moved to the tile's
                    // first source pixel, unlike the warp executors below. Hence the offset query
                    // must have succeeded before this line.
                    const T* sp = src.at(int(so.x), int(so.y));
                    const std::vector<BorderType> borders =
                        bordered(m) ? kResizeBorders : std::vector<BorderType>{0};
                    // Methods without a border argument run once with a placeholder of 0, which
                    // appears in their case text as b=0x0.
                    for (BorderType b : borders) {
                        for (int mode = 0; mode < 4; ++mode) {
                            // A new destination for each call: otherwise pixels skipped in one
                            // mode would show the result of the mode before, and the lines would
                            // depend on the order of the loops.
                            Img<T> dst(p.dw, p.dh, ch, 5000 + t);
                            T* dp = dst.at(int(offs[t].x), int(offs[t].y));
                            // Only the call itself runs under the changed mode; the pointers were
                            // computed before it, and the case text and hashes follow after the
                            // restore.
                            st = in_mode(mode, [&] {
                                if (bordered(m))
                                    return reinterpret_cast<XB>(exec[ch])(sp, src.step, dp, dst.step, offs[t], sizes[t], b, bv, spec, buf.data());
                                return reinterpret_cast<XN>(exec[ch])(sp, src.step, dp, dst.step, offs[t], sizes[t], spec, buf.data());
                            });
                            line_img(F::x(m, ch), fmt("%s b=0x%x %s", tc.c_str(), b, kModeName[mode]), st, dst);
                        }
                    }
                }
            }
        }
    }
}

// With withAll false only the linear method runs. That is how 64f is covered, so its nearest,
// cubic and other names are not even looked up, which would leave lookup lines for names that
// resize_all does not expect.
template <class T>
void resize_type(bool withAll) {
    for (Method m : {MNearest, MLinear, MCubic, MLanczos, MSuper, MAaLinear, MAaCubic, MAaLanczos}) {
        if (!withAll && m != MLinear) continue;
        resize_method<T, false>(m);
        resize_method<T, true>(m);
    }
}

void resize_all() {
    resize_type<zot8u>(true);
    resize_type<zot16u>(true);
    resize_type<zot16s>(true);
    resize_type<zot32f>(true);
    resize_type<zot64f>(false);
}

// ---------------------------------------------------------------------------------------------
// 4:2:2 with a specification, 4:2:0 two-plane, the 4:2:2 rectangle resize, the filtered resize.

// The queries of a 4:2:2 or 4:2:0 specification: its border widths, and per tile the work-buffer
// size, the source offset and the source region, each recorded under its name (prefix + query).
// tile() gives the buffer size and the source offset, false when the executor cannot run.
template <class S>
struct ChromaQueries {
    // The name of the buffer query is a field of its own because the two families spell it
    // differently, GetBufSize for 4:2:2 and GetBufferSize for 4:2:0. The other query names follow
    // from the prefix.
    std::string prefix, bufQuery;
    StatusCode (*border)(const S*, BorderWidths*);
    StatusCode (*bufSize)(const S*, ImageSize, int*);
    StatusCode (*off)(const S*, ImagePoint, ImagePoint*);
    StatusCode (*roi)(const S*, ImagePoint, ImageSize, ImagePoint*, ImageSize*);

    // Has to be checked before record_border or tile, which call through the pointers without a
    // test.
    bool resolved() const { return border && bufSize && off && roi; }
    void record_border(const S* spec, const std::string& base) const {
        BorderWidths bw{-1, -1, -1, -1};
        const StatusCode st = border(spec, &bw);
        line(prefix + "GetBorderSize", base, st, hash_of(bw));
    }
    // Makes all three queries even when the first fails, so that each status is recorded. The
    // source region is recorded only: its status does not enter the result, because the executor
    // needs just the buffer and the offset.
    bool tile(const S* spec, const std::string& tc, ImagePoint o, ImageSize z, int* bs, ImagePoint* so) const {
        *bs = 0;
        *so = {-1, -1};
        const StatusCode st = bufSize(spec, z, bs);
        line(prefix + bufQuery, tc, st, hash_of(*bs));
        ImagePoint ro{-1, -1};
        ImageSize rs{-1, -1};
        const StatusCode sto = off(spec, o, so);
        line(prefix + "GetSrcOffset", tc, sto, hash_of(*so));
        const StatusCode str = roi(spec, o, z, &ro, &rs);
        line(prefix + "GetSrcRoi", tc, str, hash_of(ro, rs));
        return st >= 0 && sto >= 0;
    }
};

// The 4:2:2 images are two-channel ones, with chroma shared by pairs of pixels, so widths and
// offsets are mostly even. The last size pair is odd on purpose, 9x5 to 7x4; whatever the library
// answers is what gets recorded.
void resize_yuv422() {
    auto getSize = sym<StatusCode (*)(ImageSize, ImageSize, InterpolationCode, int, int*, int*)>("zotiResizeYUV422GetSize");
    auto initN = sym<StatusCode (*)(ImageSize, ImageSize, ResizeYuv422Spec*)>("zotiResizeYUV422NearestInit");
    auto initL = sym<StatusCode (*)(ImageSize, ImageSize, ResizeYuv422Spec*)>("zotiResizeYUV422LinearInit");
    const ChromaQueries<ResizeYuv422Spec> q{"zotiResizeYUV422", "GetBufSize",
                              sym<StatusCode (*)(const ResizeYuv422Spec*, BorderWidths*)>("zotiResizeYUV422GetBorderSize"),
                              sym<StatusCode (*)(const ResizeYuv422Spec*, ImageSize, int*)>("zotiResizeYUV422GetBufSize"),
                              sym<StatusCode (*)(const ResizeYuv422Spec*, ImagePoint, ImagePoint*)>("zotiResizeYUV422GetSrcOffset"),
                              sym<StatusCode (*)(const ResizeYuv422Spec*, ImagePoint, ImageSize, ImagePoint*, ImageSize*)>("zotiResizeYUV422GetSrcRoi")};
    auto xn = sym<StatusCode (*)(const zot8u*, int, zot8u*, int, ImagePoint, ImageSize, const ResizeYuv422Spec*, zot8u*)>("zotiResizeYUV422Nearest_8u_C2R");
    auto xl = sym<StatusCode (*)(const zot8u*, int, zot8u*, int, ImagePoint, ImageSize, BorderType, const zot8u*, const ResizeYuv422Spec*, zot8u*)>("zotiResizeYUV422Linear_8u_C2R");
    // One missing function drops the whole family, leaving the lookup line and no cases, so the
    // digest of each of its names changes or vanishes.
    if (!getSize || !initN || !initL || !q.resolved() || !xn || !xl) return;
    const std::vector<SizePair> sizes = {{14, 9, 30, 17}, {38, 23, 12, 7}, {16, 16, 16, 16}, {22, 30, 40, 12}, {2, 3, 6, 2}, {9, 5, 7, 4}};
    int no = 0;
    for (const SizePair& p : sizes) {
        ++no;
        for (int lin = 0; lin < 2; ++lin) {
            const std::string base = fmt("%s->%s %s", sz(p.sw, p.sh).c_str(), sz(p.dw, p.dh).c_str(), lin ? "linear" : "nearest");
            int ss = 0, is = 0;
            StatusCode st = getSize({p.sw, p.sh}, {p.dw, p.dh}, lin ? InterpLinear : InterpNearest, 0, &ss, &is);
            line("zotiResizeYUV422GetSize", base, st, hash_of(ss, is));
            if (st < 0) continue;
            std::vector<unsigned char> sm(std::size_t(ss) + 64);
            auto* spec = reinterpret_cast<ResizeYuv422Spec*>(sm.data());
            st = (lin ? initL : initN)({p.sw, p.sh}, {p.dw, p.dh}, spec);
            line(lin ? "zotiResizeYUV422LinearInit" : "zotiResizeYUV422NearestInit", base, st, 0);
            if (st < 0) continue;
            q.record_border(spec, base);
            Img<zot8u> src(p.sw, p.sh, 2, 300 + no);
            // 2 * (dw / 4) rounds down to an even column, keeping the pair of pixels together: for
            // a width of 30 the second tile starts at 14 and is 16 wide. The third tile starts at
            // the odd column 1 and is one column narrower, so it still ends at the right edge.
            const ImagePoint offs[3] = {{0, 0}, {2 * (p.dw / 4), p.dh / 3}, {1, 0}};
            const ImageSize tsz[3] = {{p.dw, p.dh}, {p.dw - 2 * (p.dw / 4), p.dh - p.dh / 3}, {p.dw - 1, p.dh}};
            for (int t = 0; t < 3; ++t) {
                const std::string tc = fmt("%s tile=%d", base.c_str(), t);
                int bs;
                ImagePoint so;
                // bs and so are filled by the call and may be used only after it returned true.
                if (!q.tile(spec, tc, offs[t], tsz[t], &bs, &so)) continue;
                std::vector<unsigned char> buf(std::size_t(bs) + 64);
                const zot8u bv[2] = {17, 200};
                // The nearest executor has no border arguments, so it runs once with the
                // placeholder 0 and ignores b and bv.
                for (BorderType b : lin ? std::vector<BorderType>{BorderReplicate, BorderAllInMemory, BorderConstant}
                                        : std::vector<BorderType>{0}) {
                    for (int mode = 0; mode < 4; ++mode) {
                        Img<zot8u> dst(p.dw, p.dh, 2, 600 + t);
                        zot8u* dp = dst.at(offs[t].x, offs[t].y);
                        const zot8u* sp = src.at(so.x, so.y);
                        st = in_mode(mode, [&] {
                            return lin ? xl(sp, src.step, dp, dst.step, offs[t], tsz[t], b, bv, spec, buf.data())
                                       : xn(sp, src.step, dp, dst.step, offs[t], tsz[t], spec, buf.data());
                        });
                        line_img(lin ? "zotiResizeYUV422Linear_8u_C2R" : "zotiResizeYUV422Nearest_8u_C2R",
                                 fmt("%s b=0x%x %s", tc.c_str(), b, kModeName[mode]), st, dst);
                    }
                }
            }
        }
    }
}

// The source and the destination are two images each, full-size luma and half-size two-channel
// chroma, passed as two pointers with two steps. One specification and one work buffer serve both
// planes.
void resize_yuv420() {
    auto getSize = sym<StatusCode (*)(ImageSize, ImageSize, InterpolationCode, int, int*, int*)>("zotiResizeYUV420GetSize");
    auto initL = sym<StatusCode (*)(ImageSize, ImageSize, int, ResizeYuv420Spec*, zot8u*)>("zotiResizeYUV420LanczosInit");
    auto initS = sym<StatusCode (*)(ImageSize, ImageSize, ResizeYuv420Spec*)>("zotiResizeYUV420SuperInit");
    const ChromaQueries<ResizeYuv420Spec> q{"zotiResizeYUV420", "GetBufferSize",
                              sym<StatusCode (*)(const ResizeYuv420Spec*, BorderWidths*)>("zotiResizeYUV420GetBorderSize"),
                              sym<StatusCode (*)(const ResizeYuv420Spec*, ImageSize, int*)>("zotiResizeYUV420GetBufferSize"),
                              sym<StatusCode (*)(const ResizeYuv420Spec*, ImagePoint, ImagePoint*)>("zotiResizeYUV420GetSrcOffset"),
                              sym<StatusCode (*)(const ResizeYuv420Spec*, ImagePoint, ImageSize, ImagePoint*, ImageSize*)>("zotiResizeYUV420GetSrcRoi")};
    auto xl = sym<StatusCode (*)(const zot8u*, int, const zot8u*, int, zot8u*, int, zot8u*, int, ImagePoint, ImageSize, BorderType, const zot8u*, const ResizeYuv420Spec*, zot8u*)>("zotiResizeYUV420Lanczos_8u_P2R");
    auto xs = sym<StatusCode (*)(const zot8u*, int, const zot8u*, int, zot8u*, int, zot8u*, int, ImagePoint, ImageSize, const ResizeYuv420Spec*, zot8u*)>("zotiResizeYUV420Super_8u_P2R");
    if (!getSize || !initL || !initS || !q.resolved() || !xl || !xs) return;
    const std::vector<SizePair> sizes = {{14, 10, 30, 18}, {40, 24, 12, 8}, {16, 16, 16, 16}, {24, 30, 40, 12}, {13, 11, 7, 5}, {64, 12, 22, 6}};
    int no = 0;
    for (const SizePair& p : sizes) {
        ++no;
        // The number of lobes goes to the initialiser only. The size query has no argument for it,
        // so the two Lanczos kinds ask the same question under different case texts.
        for (int kind = 0; kind < 3; ++kind) {  // Lanczos 2, Lanczos 3, super-sampling
            const bool super = kind == 2;
            const std::string base = fmt("%s->%s %s", sz(p.sw, p.sh).c_str(), sz(p.dw, p.dh).c_str(),
                                         super ? "super" : kind ? "lanczos3" : "lanczos2");
            int ss = 0, is = 0;
            StatusCode st = getSize({p.sw, p.sh}, {p.dw, p.dh}, super ? InterpSuper : InterpLanczos, 0, &ss, &is);
            line("zotiResizeYUV420GetSize", base, st, hash_of(ss, is));
            if (st < 0) continue;
            std::vector<unsigned char> sm(std::size_t(ss) + 64), im(std::size_t(is) + 64);
            auto* spec = reinterpret_cast<ResizeYuv420Spec*>(sm.data());
            st = super ? initS({p.sw, p.sh}, {p.dw, p.dh}, spec) : initL({p.sw, p.sh}, {p.dw, p.dh}, kind ? 3 : 2, spec, im.data());
            line(super ? "zotiResizeYUV420SuperInit" : "zotiResizeYUV420LanczosInit", base, st, 0);
            if (st < 0) continue;
            q.record_border(spec, base);
            // Half sizes round down for the source and up for the destination: 13x11 gives a 6x5
            // chroma source, while a 7x5 destination gets 4x3. The seeds 400 + no and 450 + no
            // keep the two planes different.
            Img<zot8u> sy(p.sw, p.sh, 1, 400 + no), suv(p.sw / 2, p.sh / 2, 2, 450 + no);
            // For 30x18 the second tile starts at (14, 8), both even so that the chroma origin (7,
            // 4) is exact. The third starts at (1, 2) with the full size, so its chroma origin is
            // (0, 1) by integer division and the tile reaches past the right and bottom edges into
            // the margin.
            const ImagePoint offs[3] = {{0, 0}, {2 * (p.dw / 4), 2 * (p.dh / 4)}, {1, 2}};
            const ImageSize tsz[3] = {{p.dw, p.dh}, {p.dw - 2 * (p.dw / 4), p.dh - 2 * (p.dh / 4)}, {p.dw, p.dh}};
            for (int t = 0; t < 3; ++t) {
                const std::string tc = fmt("%s tile=%d", base.c_str(), t);
                int bs;
                ImagePoint so;
                if (!q.tile(spec, tc, offs[t], tsz[t], &bs, &so)) continue;
                std::vector<unsigned char> buf(std::size_t(bs) + 64);
                const zot8u bv[3] = {17, 200, 90};
                for (BorderType b : super ? std::vector<BorderType>{0}
                                          : std::vector<BorderType>{BorderReplicate, BorderAllInMemory, BorderConstant}) {
                    for (int mode = 0; mode < 4; ++mode) {
                        Img<zot8u> dy(p.dw, p.dh, 1, 700 + t), duv((p.dw + 1) / 2, (p.dh + 1) / 2, 2, 750 + t);
                        zot8u* dyp = dy.at(offs[t].x, offs[t].y);
                        zot8u* duvp = duv.at(offs[t].x / 2, offs[t].y / 2);
                        const zot8u* syp = sy.at(so.x, so.y);
                        // The offset query answers in luma pixels, so the chroma pointer moves by
                        // half of it in each direction.
                        const zot8u* suvp = suv.at(so.x / 2, so.y / 2);
                        st = in_mode(mode, [&] {
                            return super ? xs(syp, sy.step, suvp, suv.step, dyp, dy.step, duvp, duv.step, offs[t], tsz[t], spec, buf.data())
                                         : xl(syp, sy.step, suvp, suv.step, dyp, dy.step, duvp, duv.step, offs[t], tsz[t], b, bv, spec, buf.data());
                        });
                        // Two planes go into one line: hd combines the region hashes and ha the
                        // whole-buffer hashes, luma first. A difference in either plane changes
                        // the value but does not say which plane it came from.
                        Hash hd, ha;
                        hd.val(dy.region());
                        hd.val(duv.region());
                        ha.val(dy.all());
                        ha.val(duv.all());
                        line(super ? "zotiResizeYUV420Super_8u_P2R" : "zotiResizeYUV420Lanczos_8u_P2R",
                             fmt("%s b=0x%x %s", tc.c_str(), b, kModeName[mode]), st, hd.h, ha.h);
                    }
                }
            }
        }
    }
}

// This form works without a specification: the source pointer stays at the image origin and the
// rectangle selects the part to resize. The buffer query sees only the rectangle, the destination
// size and the method.
void resize_ycbcr422() {
    auto getBuf = sym<StatusCode (*)(ImageRect, ImageSize, InterpolationCode, int*)>("zotiResizeYCbCr422GetBufSize");
    auto x = sym<StatusCode (*)(const zot8u*, ImageSize, int, ImageRect, zot8u*, int, ImageSize, InterpolationCode, zot8u*)>("zotiResizeYCbCr422_8u_C2R");
    if (!getBuf || !x) return;
    struct Case {
        ImageSize s;
        ImageRect r;
        ImageSize d;
    };
    // The rectangles include one that overruns its image, 40x20 from (4, 2) in 32x9, one with an
    // odd first column, and one at column 14 of a 12-wide image, which selects nothing inside it.
    // They record the clipping and the status for an empty intersection.
    const std::vector<Case> cases = {{{20, 14}, {0, 0, 20, 14}, {36, 25}}, {{20, 14}, {2, 1, 14, 11}, {8, 5}},
                                     {{32, 9}, {4, 2, 40, 20}, {16, 16}}, {{20, 14}, {3, 1, 10, 9}, {12, 7}},
                                     {{16, 16}, {0, 0, 16, 16}, {16, 16}}, {{12, 6}, {0, 0, 12, 6}, {5, 9}},
                                     {{12, 6}, {14, 0, 4, 4}, {6, 6}}};
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        Img<zot8u> src(c.s.width, c.s.height, 2, 800 + no);
        for (InterpolationCode ip : {InterpNearest, InterpLinear, InterpCubic, InterpCatmullRom, InterpLanczos}) {
            const std::string base = fmt("%s roi=%d,%d,%d,%d ->%s i=%d", sz(c.s.width, c.s.height).c_str(), c.r.x, c.r.y,
                                         c.r.width, c.r.height, sz(c.d.width, c.d.height).c_str(), ip);
            int bs = 0;
            StatusCode st = getBuf(c.r, c.d, ip, &bs);
            line("zotiResizeYCbCr422GetBufSize", base, st, hash_of(bs));
            if (st < 0) continue;
            std::vector<unsigned char> buf(std::size_t(bs) + 64);
            for (int mode = 0; mode < 4; ++mode) {
                // One destination seed for all cases is enough, as the hashes are compared only
                // with the recorded ones and not with each other.
                Img<zot8u> dst(c.d.width, c.d.height, 2, 850);
                st = in_mode(mode, [&] { return x(src.ptr(), c.s, src.step, c.r, dst.ptr(), dst.step, c.d, ip, buf.data()); });
                line_img("zotiResizeYCbCr422_8u_C2R", fmt("%s %s", base.c_str(), kModeName[mode]), st, dst);
            }
        }
    }
}

// The only family here that runs without in_mode, so its executor uses the rounding mode the
// program started with. The state is passed non-const, and a new one is built for each case, so no
// result depends on an earlier call.
void resize_filter() {
    auto getSize = sym<StatusCode (*)(ImageSize, ImageSize, ResizeFilterType, int*)>("zotiResizeFilterGetSize_8u_C1R");
    auto init = sym<StatusCode (*)(ResizeFilterState*, ImageSize, ImageSize, ResizeFilterType)>("zotiResizeFilterInit_8u_C1R");
    auto x = sym<StatusCode (*)(const zot8u*, int, ImageSize, zot8u*, int, ImageSize, ResizeFilterState*)>("zotiResizeFilter_8u_C1R");
    if (!getSize || !init || !x) return;
    // Ratios on both sides of 1, some simple such as 40x30 to 30x20, and extremes such as 3x2 to
    // 1x1. Pairs refused by the size query still leave their status.
    const std::vector<SizePair> sizes = {{40, 30, 30, 20}, {30, 20, 45, 40}, {16, 16, 16, 16}, {33, 17, 11, 9},
                                         {64, 48, 48, 36}, {20, 18, 30, 18}, {9, 7, 29, 3}, {3, 2, 1, 1}};
    int no = 0;
    for (const SizePair& p : sizes) {
        ++no;
        Img<zot8u> src(p.sw, p.sh, 1, 900 + no);
        for (ResizeFilterType ft : {ResizeFilterHann, ResizeFilterLanczos}) {
            const std::string base = fmt("%s->%s type=%d", sz(p.sw, p.sh).c_str(), sz(p.dw, p.dh).c_str(), ft);
            int ss = 0;
            StatusCode st = getSize({p.sw, p.sh}, {p.dw, p.dh}, ft, &ss);
            line("zotiResizeFilterGetSize_8u_C1R", base, st, hash_of(ss));
            if (st < 0) continue;
            std::vector<unsigned char> sm(std::size_t(ss) + 64);
            auto* state = reinterpret_cast<ResizeFilterState*>(sm.data());
            st = init(state, {p.sw, p.sh}, {p.dw, p.dh}, ft);
            line("zotiResizeFilterInit_8u_C1R", base, st, 0);
            if (st < 0) continue;
            Img<zot8u> dst(p.dw, p.dh, 1, 950);
            st = x(src.ptr(), src.step, {p.sw, p.sh}, dst.ptr(), dst.step, {p.dw, p.dh}, state);
            line_img("zotiResizeFilter_8u_C1R", base, st, dst);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Remap.

template <class T>
void remap_type() {
    using M = std::conditional_t<std::is_same_v<T, double>, double, float>;
    using X = StatusCode (*)(const T*, ImageSize, int, ImageRect, const M*, int, const M*, int, T*, int, ImageSize, int);
    struct Lay {
        const char* name;
        int ch;
    };
    // AC4R uses four-channel images like C4R. If an executor leaves a channel alone, its seeded
    // bytes stay in the region and are hashed, so both layouts can share one code path.
    const Lay lays[] = {{"C1R", 1}, {"C3R", 3}, {"C4R", 4}, {"AC4R", 4}};
    struct Case {
        ImageSize s;
        ImageRect r;
    };
    // Images one column wide and 3x3 leave too few pixels for the wider kernels, which brings out
    // their edge handling. The last rectangle starts at column 20 of a 17-wide image, so no source
    // pixel lies in it.
    const std::vector<Case> cases = {{{17, 13}, {0, 0, 17, 13}}, {{17, 13}, {2, 1, 12, 9}}, {{1, 5}, {0, 0, 1, 5}},
                                     {{3, 3}, {0, 0, 3, 3}}, {{5, 7}, {0, 0, 5, 7}}, {{17, 13}, {20, 0, 4, 4}}};
    const int dw = 19, dh = 11;
    for (const Lay& lay : lays) {
        const std::string name = fmt("zotiRemap_%s_%s", tname<T>(), lay.name);
        auto x = sym<X>(name);
        if (!x) continue;
        int no = 0;
        for (const Case& c : cases) {
            ++no;
            Img<T> src(c.s.width, c.s.height, lay.ch, 1100 + no);
            // Maps: a rotation and scale with some random positions, some beyond the image by up to two pixels.
            Img<M> mx(dw, dh, 1, 0), my(dw, dh, 1, 0);
            // Seeded by the case number only, so the four layouts of one type see the same
            // positions for a given case.
            Rng r(1200 + no);
            for (int j = 0; j < dh; ++j)
                for (int i = 0; i < dw; ++i) {
                    double u = double(i) / (dw - 1), v = double(j) / (dh - 1);
                    // For the 17x13 image the first map entry is (-2, -1.7) and the last, with u =
                    // v = 1, is (1.1 * 20 - 2, 0.85 * 16 - 1.7) = (20, 11.9). So the maps run from
                    // before the first pixel to past the last column, and positions outside the
                    // rectangle are exercised.
                    double px = (0.9 * u + 0.2 * v) * (c.s.width + 3) - 2, py = (-0.15 * u + 1.0 * v) * (c.s.height + 3) - 1.7;
                    // About one position in eight is replaced by a random one, breaking the smooth
                    // run from pixel to pixel. The number of draws varies with the outcome, so
                    // adding or removing one here moves all later positions.
                    if ((r.next() & 7) == 0) px = r.unit() * (c.s.width + 4) - 2, py = r.unit() * (c.s.height + 4) - 2;
                    // About one x in sixteen is made whole, where the horizontal interpolation
                    // fraction is exactly 0.
                    if ((r.next() & 15) == 0) px = std::floor(px);
                    mx.at(i, j)[0] = M(px);
                    my.at(i, j)[0] = M(py);
                }
            for (int ip : {1, 2, 4, 6, 16}) {
                for (int smooth = 0; smooth < 2; ++smooth) {
                    // Smoothing is asked for by the top bit of the code, which makes the int
                    // negative. That is why the case text prints it as unsigned: 0x80000001 for
                    // code 1.
                    const int code = ip | (smooth ? int(0x80000000u) : 0);
                    for (int mode = 0; mode < 4; ++mode) {
                        Img<T> dst(dw, dh, lay.ch, 1300);
                        StatusCode st = in_mode(mode, [&] {
                            return x(src.ptr(), c.s, src.step, c.r, mx.ptr(), mx.step, my.ptr(), my.step, dst.ptr(), dst.step, {dw, dh}, code);
                        });
                        line_img(name, fmt("%s roi=%d,%d,%d,%d i=0x%x %s", sz(c.s.width, c.s.height).c_str(), c.r.x, c.r.y,
                                           c.r.width, c.r.height, unsigned(code), kModeName[mode]),
                                 st, dst);
                    }
                }
            }
        }
    }
}

// The maps are double for 64f and float for the four other types, as chosen by M in remap_type.
void remap_all() {
    remap_type<zot8u>();
    remap_type<zot16u>();
    remap_type<zot16s>();
    remap_type<zot32f>();
    remap_type<zot64f>();
}

// ---------------------------------------------------------------------------------------------
// Bilinear warps: forward, back, quadrangle.

template <class T>
void warp_bilinear_type() {
    using X = StatusCode (*)(const T*, ImageSize, int, ImageRect, T*, int, ImageRect, const double[2][4], InterpolationCode, T*);
    using XQ = StatusCode (*)(const T*, ImageSize, int, ImageRect, const double[4][2], T*, int, ImageRect, const double[4][2], InterpolationCode, T*);
    // The queries take no type or channel count. One of them serves the forward and back forms
    // through the direction argument, the other serves the quadrangle form.
    auto getBuf = sym<StatusCode (*)(ImageSize, ImageRect, ImageRect, WarpDirection, const double[2][4], InterpolationCode, int*)>("zotiWarpBilinearGetBufferSize");
    auto getBufQ = sym<StatusCode (*)(ImageSize, ImageRect, const double[4][2], ImageRect, const double[4][2], InterpolationCode, int*)>("zotiWarpBilinearQuadGetBufferSize");
    if (!getBuf || !getBufQ) return;
    const ImageSize ss{24, 18};
    const int dw = 30, dh = 24;
    // The third rectangle, 40x40 from (1, 1), reaches beyond the 24x18 source, so it has to be
    // clipped.
    const ImageRect srcRois[] = {{0, 0, 24, 18}, {3, 2, 15, 12}, {1, 1, 40, 40}};
    const ImageRect dstRois[] = {{0, 0, 30, 24}, {4, 3, 20, 15}};
    // Forward maps (source to destination) and back maps (destination to source): with xy terms and affine.
    const double fwd[3][2][4] = {{{0.004, 1.1, 0.15, 1.5}, {-0.003, 0.1, 1.05, 0.7}},
                                 {{0, 1.2, 0.1, 0.25}, {0, -0.12, 1.1, 1.5}},
                                 {{0.01, 0.7, -0.2, 6}, {0.008, 0.3, 0.8, 2}}};
    const double back[3][2][4] = {{{0.003, 0.8, 0.1, -1.2}, {-0.002, -0.05, 0.75, 0.4}},
                                  {{0, 0.8, -0.1, 0.5}, {0, 0.08, 0.9, -1.25}},
                                  {{-0.006, 1.3, 0.2, -4}, {0.005, -0.25, 1.2, -3}}};
    // The third quadrangle has corners outside the image, (-3, 2) and (26, 19), while the second
    // is exactly the 24x18 rectangle from (0, 0) to (23, 17).
    const double srcQuads[3][4][2] = {{{1, 1}, {22, 2}, {21, 16}, {2, 15}}, {{0, 0}, {23, 0}, {23, 17}, {0, 17}},
                                      {{-3, 2}, {20, 1}, {26, 19}, {4, 14}}};
    const double dstQuads[3][4][2] = {{{2, 3}, {27, 1}, {28, 22}, {1, 20}}, {{4, 4}, {25, 4}, {25, 20}, {4, 20}},
                                      {{0, 0}, {29, 2}, {20, 23}, {5, 18}}};
    // The last three are codes 1, 2 and 4 with the top bit set, the same smoothing flag as in
    // remap_type; code 6 runs only without it.
    const InterpolationCode ips[] = {1, 2, 4, 6, int(0x80000001u), int(0x80000002u), int(0x80000004u)};
    for (int ch : {1, 3, 4}) {
        const std::string lay = fmt("C%dR", ch);
        const std::string nf = fmt("zotiWarpBilinear_%s_%s", tname<T>(), lay.c_str()),
                          nb = fmt("zotiWarpBilinearBack_%s_%s", tname<T>(), lay.c_str()),
                          nq = fmt("zotiWarpBilinearQuad_%s_%s", tname<T>(), lay.c_str());
        auto xf = sym<X>(nf);
        auto xb = sym<X>(nb);
        auto xq = sym<XQ>(nq);
        Img<T> src(ss.width, ss.height, ch, 1400 + ch);
        for (const ImageRect& sr : srcRois)
            for (const ImageRect& dr : dstRois)
                for (InterpolationCode ip : ips)
                    for (int k = 0; k < 3; ++k) {
                        const std::string base = fmt("sroi=%d,%d,%d,%d droi=%d,%d,%d,%d i=0x%x k=%d", sr.x, sr.y, sr.width,
                                                     sr.height, dr.x, dr.y, dr.width, dr.height, unsigned(ip), k);
                        // dir selects the executor, the coefficient table and the name together. A
                        // back executor with forward coefficients would still run but record a
                        // different geometry, so the three choices must stay in step.
                        for (int dir = 0; dir < 2; ++dir) {
                            X x = dir ? xb : xf;
                            const double(*c)[4] = dir ? back[k] : fwd[k];
                            int bs = 0;
                            StatusCode st = getBuf(ss, sr, dr, dir ? WarpBackward : WarpForward, c, ip, &bs);
                            // The query does not depend on channels, so only the C1 pass records
                            // it, although each pass calls it to size its own buffer.
                            if (ch == 1) {
                                line("zotiWarpBilinearGetBufferSize", fmt("%s dir=%d %s", base.c_str(), dir, tname<T>()), st, hash_of(bs));
                            }
                            if (!x || st < 0) continue;
                            // The query answers in bytes while the executor takes a T pointer,
                            // hence the byte vector and the cast at the call.
                            std::vector<unsigned char> buf(std::size_t(bs) + 64);
                            for (int mode = 0; mode < 4; ++mode) {
                                Img<T> dst(dw, dh, ch, 1450);
                                st = in_mode(mode, [&] { return x(src.ptr(), ss, src.step, sr, dst.ptr(), dst.step, dr, c, ip, reinterpret_cast<T*>(buf.data())); });
                                line_img(dir ? nb : nf, fmt("%s %s", base.c_str(), kModeName[mode]), st, dst);
                            }
                        }
                        // The quadrangle form: quadrangle pair k.
                        int bs = 0;
                        StatusCode st = getBufQ(ss, sr, srcQuads[k], dr, dstQuads[k], ip, &bs);
                        if (ch == 1) {
                            line("zotiWarpBilinearQuadGetBufferSize", fmt("%s %s", base.c_str(), tname<T>()), st, hash_of(bs));
                        }
                        // This continue skips only the quadrangle calls of the current k, since
                        // the forward and back cases come before it in the loop body.
                        if (!xq || st < 0) continue;
                        std::vector<unsigned char> buf(std::size_t(bs) + 64);
                        for (int mode = 0; mode < 4; ++mode) {
                            Img<T> dst(dw, dh, ch, 1460);
                            st = in_mode(mode, [&] { return xq(src.ptr(), ss, src.step, sr, srcQuads[k], dst.ptr(), dst.step, dr, dstQuads[k], ip, reinterpret_cast<T*>(buf.data())); });
                            line_img(nq, fmt("%s %s", base.c_str(), kModeName[mode]), st, dst);
                        }
                    }
    }
}

void warp_bilinear_all() {
    warp_bilinear_type<zot8u>();
    warp_bilinear_type<zot16u>();
    warp_bilinear_type<zot32f>();
}

// ---------------------------------------------------------------------------------------------
// Affine, quadrangle and perspective warps with a specification.

enum WInterp { WNearest, WLinear, WCubic };
const char* const kWStem[] = {"Nearest", "Linear", "Cubic"};
// The size query gets the Catmull-Rom code for each cubic, whatever B and C the initialiser is
// given later; it has no arguments for them.
const InterpolationCode kWInterp[] = {InterpNearest, InterpLinear, InterpCatmullRom};
// Plain borders come first, then constant and transparent ones combined with all sides or with top
// and left in memory. In the combined ones the in-memory sides read the seeded margin around the
// source.
const std::vector<BorderType> kWarpBorders = {BorderAllInMemory, BorderReplicate, BorderConstant, BorderTransparent,
                                              BorderConstant | BorderAllInMemory, BorderTransparent | BorderAllInMemory,
                                              BorderTransparent | BorderTopInMemory | BorderLeftInMemory};
struct BC {
    double b, c;
};
// The Catmull-Rom, B-spline and Mitchell-Netravali pairs. The case text gives only the index (bc=0
// to 2), so the order must stay fixed for recorded cases to keep their meaning.
const BC kWarpBC[] = {{0, 0.5}, {1, 0}, {1.0 / 3, 1.0 / 3}};

// Runs the executors of one specification over tiles and modes; kind names the family
// ("Affine", "Perspective").
template <class T>
void warp_exec(const std::string& kind, WInterp wi, int ch, WarpSpec* spec, Img<T>& src, int dw, int dh, const std::string& base) {
    // warp_exec is called once per specification, so these names are looked up many times; sym
    // records a failed lookup only the first time.
    auto getBuf = sym<StatusCode (*)(const WarpSpec*, ImageSize, int*)>("zotiWarpGetBufferSize");
    const std::string name = fmt("zotiWarp%s%s_%s_C%dR", kind.c_str(), kWStem[wi], tname<T>(), ch);
    auto x = sym<StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const WarpSpec*, zot8u*)>(name);
    if (!x || !getBuf) return;
    // On the 27x19 destination the tiles are 27x19 at (0, 0), 18x10 at (9, 9), ending at the
    // edges, and 27x19 at (2, 1), which overruns by two columns and one row and should be clipped
    // or land in the margin.
    const ImagePoint offs[3] = {{0, 0}, {dw / 3, dh / 2}, {2, 1}};
    const ImageSize tsz[3] = {{dw, dh}, {dw - dw / 3, dh - dh / 2}, {dw, dh}};
    for (int t = 0; t < 3; ++t) {
        int bs = 0;
        StatusCode st = getBuf(spec, tsz[t], &bs);
        // This name is shared by all warp families, so kind and method are part of the case text.
        // Affine quadrangles run as kind "Affine" too and stay distinct because their base text
        // starts with "quad".
        line("zotiWarpGetBufferSize", fmt("%s %s %s tile=%d c=%d %s", kind.c_str(), kWStem[wi], base.c_str(), t, ch, tname<T>()), st, hash_of(bs));
        if (st < 0) continue;
        std::vector<unsigned char> buf(std::size_t(bs) + 64);
        for (int mode = 0; mode < 4; ++mode) {
            Img<T> dst(dw, dh, ch, 1500 + t);
            // The source pointer is the image origin for each tile, and only the destination
            // pointer moves. The tile offset is passed as well, as the executor needs it to find
            // which source pixels belong to the tile.
            st = in_mode(mode, [&] { return x(src.ptr(), src.step, dst.at(offs[t].x, offs[t].y), dst.step, offs[t], tsz[t], spec, buf.data()); });
            line_img(name, fmt("%s tile=%d %s", base.c_str(), t, kModeName[mode]), st, dst);
        }
    }
}

// One warp specification of a family ("Affine", "Quad", "Perspective"): the size query (recorded
// when asked), the initialiser, then the executors of kind exec on it. size(&spec, &init) and
// init(spec, initBuf) make the calls.
template <class T, class Size, class Init>
void warp_spec_case(const char* family, const char* exec, WInterp wi, int ch, const std::string& base, bool recordSize,
                    Img<T>& src, int dw, int dh, Size size, Init init) {
    // Both callables are used before this function returns, so the callers may capture their loop
    // variables by reference.
    int specSize = 0, initSize = 0;
    StatusCode st = size(&specSize, &initSize);
    // The size query takes neither the channel count nor smoothing nor B and C, so the callers ask
    // for its line only on the first of those combinations. The text lacks the channel count, so
    // recording it for each would repeat a case.
    if (recordSize)
        line(fmt("zotiWarp%sGetSize", family), fmt("%s i=%d %s", base.c_str(), kWInterp[wi], tname<T>()), st, hash_of(specSize, initSize));
    if (st < 0) return;
    std::vector<unsigned char> sm(std::size_t(specSize) + 64), im(std::size_t(initSize) + 64);
    auto* spec = reinterpret_cast<WarpSpec*>(sm.data());
    st = init(spec, im.data());
    line(fmt("zotiWarp%s%sInit", family, kWStem[wi]), fmt("%s c=%d %s", base.c_str(), ch, tname<T>()), st, 0);
    if (st < 0) return;
    // Every executor call of a specification with a stored status returns it.
    warp_exec<T>(exec, wi, ch, spec, src, dw, dh, base);
}

// One type makes 4 maps * 2 directions * 7 borders * 2 smoothings * 5 methods (the cubic counts
// three times) = 560 specifications per channel count, each then run on up to 3 tiles in 4 modes.
// A new value in one of these loops multiplies the run time.
template <class T>
void warp_affine_type() {
    auto getSize = sym<StatusCode (*)(ImageSize, ImageSize, DataTypeCode, const double[2][3], InterpolationCode, WarpDirection, BorderType, int*, int*)>("zotiWarpAffineGetSize");
    auto initN = sym<StatusCode (*)(ImageSize, ImageSize, DataTypeCode, const double[2][3], WarpDirection, int, BorderType, const double*, int, WarpSpec*)>("zotiWarpAffineNearestInit");
    auto initL = sym<StatusCode (*)(ImageSize, ImageSize, DataTypeCode, const double[2][3], WarpDirection, int, BorderType, const double*, int, WarpSpec*)>("zotiWarpAffineLinearInit");
    auto initC = sym<StatusCode (*)(ImageSize, ImageSize, DataTypeCode, const double[2][3], WarpDirection, int, double, double, BorderType, const double*, int, WarpSpec*, zot8u*)>("zotiWarpAffineCubicInit");
    if (!getSize || !initN || !initL || !initC) return;
    const ImageSize ss{23, 17};
    const int dw = 27, dh = 19;
    const double coeffs[4][2][3] = {{{0.9, 0.3, 1.5}, {-0.25, 1.05, 3.25}},   // rotation and scale
                                    {{1, 0, 3}, {0, 1, -2}},                   // whole-pixel shift
                                    {{1.6, -0.4, -4}, {0.2, 1.3, -6}},         // shear, enlarging
                                    {{0.5, 0.1, 30}, {-0.1, 0.6, 2}}};         // missing most of the destination
    // 12.5 lies halfway between two integers, so its conversion depends on the rounding rule, and
    // 1000 is beyond 8u, so it must saturate there. The fourth value is reached only by C4.
    const double bv[4] = {12.5, 200, 77, 1000};
    for (int ch : {1, 3, 4}) {
        Img<T> src(ss.width, ss.height, ch, 1600 + ch);
        for (int k = 0; k < 4; ++k)
            for (int dir = 0; dir < 2; ++dir)
                for (BorderType b : kWarpBorders)
                    for (int smooth = 0; smooth < 2; ++smooth)
                        for (WInterp wi : {WNearest, WLinear, WCubic}) {
                            // Only the cubic initialiser takes B and C, so the others run once.
                            const int nbc = wi == WCubic ? 3 : 1;
                            for (int q = 0; q < nbc; ++q) {
                                const std::string base = fmt("k=%d dir=%d b=0x%x smooth=%d%s", k, dir, b, smooth,
                                                             wi == WCubic ? fmt(" bc=%d", q).c_str() : "");
                                warp_spec_case<T>(
                                    "Affine", "Affine", wi, ch, base, ch == 1 && smooth == 0 && q == 0, src, dw, dh,
                                    [&](int* a, int* i) { return getSize(ss, {dw, dh}, tcode<T>(), coeffs[k], kWInterp[wi], dir, b, a, i); },
                                    [&](WarpSpec* spec, zot8u* ib) {
                                        // The cubic initialiser has B, C and a work buffer besides
                                        // the arguments shared by the nearest and linear ones,
                                        // whose signatures are the same and so allow one call
                                        // through a conditional.
                                        if (wi == WCubic)
                                            return initC(ss, {dw, dh}, tcode<T>(), coeffs[k], dir, ch, kWarpBC[q].b, kWarpBC[q].c, b, bv, smooth, spec, ib);
                                        return (wi == WNearest ? initN : initL)(ss, {dw, dh}, tcode<T>(), coeffs[k], dir, ch, b, bv, smooth, spec);
                                    });
                            }
                        }
    }
}

template <class T>
void warp_quad_type() {
    auto getSize = sym<StatusCode (*)(ImageSize, const double[4][2], ImageSize, const double[4][2], WarpKind, DataTypeCode, InterpolationCode, BorderType, int*, int*)>("zotiWarpQuadGetSize");
    auto initN = sym<StatusCode (*)(ImageSize, const double[4][2], ImageSize, const double[4][2], WarpKind, DataTypeCode, int, BorderType, const double*, int, WarpSpec*)>("zotiWarpQuadNearestInit");
    auto initL = sym<StatusCode (*)(ImageSize, const double[4][2], ImageSize, const double[4][2], WarpKind, DataTypeCode, int, BorderType, const double*, int, WarpSpec*)>("zotiWarpQuadLinearInit");
    auto initC = sym<StatusCode (*)(ImageSize, const double[4][2], ImageSize, const double[4][2], WarpKind, DataTypeCode, int, double, double, BorderType, const double*, int, WarpSpec*, zot8u*)>("zotiWarpQuadCubicInit");
    if (!getSize || !initN || !initL || !initC) return;
    const ImageSize ss{23, 17};
    const int dw = 27, dh = 19;
    // The third source quadrangle leaves the 23x17 image on several sides, for example at (-4, 3)
    // and (26, 19), so parts of the destination quadrangle have no source pixel.
    const double srcQ[3][4][2] = {{{1, 1}, {21, 2}, {20, 15}, {2, 14}}, {{0, 0}, {22, 0}, {22, 16}, {0, 16}}, {{-4, 3}, {18, -2}, {26, 19}, {3, 12}}};
    const double dstQ[3][4][2] = {{{2, 3}, {24, 1}, {25, 17}, {1, 16}}, {{3, 2}, {23, 4}, {20, 18}, {5, 14}}, {{0, 0}, {26, 0}, {26, 18}, {0, 18}}};
    // 250, 65535 and -7 go beyond the range of one or more integer types, so the constant border
    // has to saturate at both ends.
    const double bv[4] = {3, 250, 65535, -7};
    // kind is passed on as the WarpKind argument: 0 runs the affine executors on the specification
    // and 1 the perspective ones.
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 1 && std::is_same_v<T, zot64f>) {
            // Perspective quadrangles refuse 64f: the status only.
            int a = 0, b = 0;
            StatusCode st = getSize(ss, srcQ[0], {dw, dh}, dstQ[0], kind, tcode<T>(), InterpLinear, BorderTransparent, &a, &b);
            // Records 0 instead of a hash of the two sizes, and the continue then leaves out the
            // initialisers and executors for this kind.
            line("zotiWarpQuadGetSize", fmt("kind=1 %s", tname<T>()), st, 0);
            continue;
        }
        for (int ch : {1, 3, 4}) {
            Img<T> src(ss.width, ss.height, ch, 1700 + ch);
            for (int k = 0; k < 3; ++k)
                for (BorderType b : std::vector<BorderType>{BorderTransparent, BorderAllInMemory, BorderConstant | BorderAllInMemory, BorderTransparent | BorderAllInMemory, BorderReplicate})
                    for (int smooth = 0; smooth < 2; ++smooth)
                        for (WInterp wi : {WNearest, WLinear, WCubic}) {
                            // The word "quad" keeps these texts apart from those of
                            // warp_affine_type and warp_perspective_type, which record under the
                            // same executor names.
                            const std::string base = fmt("quad k=%d kind=%d b=0x%x smooth=%d", k, kind, b, smooth);
                            warp_spec_case<T>(
                                "Quad", kind ? "Perspective" : "Affine", wi, ch, base, ch == 1 && smooth == 0, src, dw, dh,
                                [&](int* a, int* i) { return getSize(ss, srcQ[k], {dw, dh}, dstQ[k], kind, tcode<T>(), kWInterp[wi], b, a, i); },
                                [&](WarpSpec* spec, zot8u* ib) {
                                    if (wi == WCubic)
                                        return initC(ss, srcQ[k], {dw, dh}, dstQ[k], kind, tcode<T>(), ch, 0.5, 0.25, b, bv, smooth, spec, ib);
                                    return (wi == WNearest ? initN : initL)(ss, srcQ[k], {dw, dh}, dstQ[k], kind, tcode<T>(), ch, b, bv, smooth, spec);
                                });
                        }
        }
    }
}

template <class T>
void warp_perspective_type() {
    auto getSize = sym<StatusCode (*)(ImageSize, ImageRect, ImageSize, DataTypeCode, const double[3][3], InterpolationCode, WarpDirection, BorderType, int*, int*)>("zotiWarpPerspectiveGetSize");
    auto initN = sym<StatusCode (*)(ImageSize, ImageRect, ImageSize, DataTypeCode, const double[3][3], WarpDirection, int, BorderType, const double*, int, WarpSpec*)>("zotiWarpPerspectiveNearestInit");
    auto initL = sym<StatusCode (*)(ImageSize, ImageRect, ImageSize, DataTypeCode, const double[3][3], WarpDirection, int, BorderType, const double*, int, WarpSpec*)>("zotiWarpPerspectiveLinearInit");
    auto initC = sym<StatusCode (*)(ImageSize, ImageRect, ImageSize, DataTypeCode, const double[3][3], WarpDirection, int, double, double, BorderType, const double*, int, WarpSpec*, zot8u*)>("zotiWarpPerspectiveCubicInit");
    if (!getSize || !initN || !initL || !initC) return;
    const ImageSize ss{23, 17};
    const int dw = 27, dh = 19;
    const ImageRect rois[] = {{0, 0, 23, 17}, {3, 2, 14, 11}};
    // The denominators stay positive over both images: the second map is lowest at destination
    // (26, 0), with 1.1 - 0.26 = 0.84. The third has last row 0, 0, 1 and is a whole-pixel shift
    // by (2, 1) given in perspective form.
    const double coeffs[3][3][3] = {{{0.95, 0.2, 1.5}, {-0.1, 1.02, 0.75}, {0.004, -0.003, 1}},
                                    {{1.2, -0.1, -2}, {0.15, 0.9, 1}, {-0.01, 0.012, 1.1}},
                                    {{1, 0, 2}, {0, 1, 1}, {0, 0, 1}}};
    const double bv[4] = {9, 180, 4000, -3.5};
    for (int ch : {1, 3, 4}) {
        Img<T> src(ss.width, ss.height, ch, 1800 + ch);
        for (const ImageRect& sr : rois)
            for (int k = 0; k < 3; ++k)
                for (int dir = 0; dir < 2; ++dir)
                    for (BorderType b : kWarpBorders)
                        for (int smooth = 0; smooth < 2; ++smooth)
                            for (WInterp wi : {WNearest, WLinear, WCubic}) {
                                const int nbc = wi == WCubic ? 3 : 1;
                                for (int q = 0; q < nbc; ++q) {
                                    // The source rectangle is part of the text here because this
                                    // family takes one, unlike the affine calls.
                                    const std::string base = fmt("roi=%d,%d,%d,%d k=%d dir=%d b=0x%x smooth=%d%s", sr.x, sr.y, sr.width, sr.height, k, dir, b,
                                                                 smooth, wi == WCubic ? fmt(" bc=%d", q).c_str() : "");
                                    warp_spec_case<T>(
                                        "Perspective", "Perspective", wi, ch, base, ch == 1 && smooth == 0 && q == 0, src, dw, dh,
                                        [&](int* a, int* i) { return getSize(ss, sr, {dw, dh}, tcode<T>(), coeffs[k], kWInterp[wi], dir, b, a, i); },
                                        [&](WarpSpec* spec, zot8u* ib) {
                                            if (wi == WCubic)
                                                return initC(ss, sr, {dw, dh}, tcode<T>(), coeffs[k], dir, ch, kWarpBC[q].b, kWarpBC[q].c, b, bv, smooth, spec, ib);
                                            return (wi == WNearest ? initN : initL)(ss, sr, {dw, dh}, tcode<T>(), coeffs[k], dir, ch, b, bv, smooth, spec);
                                        });
                                }
                            }
    }
}

// The perspective family is called for four types only. 64f still goes through warp_quad_type,
// where the affine kind runs in full.
void warp_spec_all() {
    warp_affine_type<zot8u>();
    warp_affine_type<zot16u>();
    warp_affine_type<zot16s>();
    warp_affine_type<zot32f>();
    warp_affine_type<zot64f>();
    warp_quad_type<zot8u>();
    warp_quad_type<zot16u>();
    warp_quad_type<zot16s>();
    warp_quad_type<zot32f>();
    warp_quad_type<zot64f>();
    warp_perspective_type<zot8u>();
    warp_perspective_type<zot16u>();
    warp_perspective_type<zot16s>();
    warp_perspective_type<zot32f>();
}

// ---------------------------------------------------------------------------------------------
// Warp geometry queries.

// The bound and the quadrangle of a rectangle under one set of coefficients.
template <class C>
void bound_and_quad(const char* kind, StatusCode (*bound)(ImageRect, double[2][2], C),
                    StatusCode (*quad)(ImageRect, double[4][2], C), ImageRect r, C c, const std::string& cas) {
    // The outputs start at zero, so a refused call that writes nothing gives the same hash each
    // time. The names built from kind must be those the caller looked up, or the lines would land
    // under a name that the coverage check has not seen.
    double b[2][2] = {}, q[4][2] = {};
    StatusCode st = bound(r, b, c);
    line(std::string("zotiGet") + kind + "Bound", cas, st, hash_of(b));
    st = quad(r, q, c);
    line(std::string("zotiGet") + kind + "Quad", cas, st, hash_of(q));
}

void warp_geometry() {
    // Besides an ordinary rectangle there are one a single row high, one a single column wide, one
    // with a negative origin and one larger than the 23x17 image used by the source region query.
    const ImageRect rects[] = {{0, 0, 23, 17}, {3, 2, 10, 1}, {5, 4, 1, 9}, {-1, 0, 4, 4}, {2, 3, 40, 30}};
    // The third map is singular, 1 * 4 - 2 * 2 = 0, so it can be applied to a rectangle but not
    // inverted.
    const double aff[3][2][3] = {{{0.9, 0.3, 1.5}, {-0.25, 1.05, 3.25}}, {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 0}, {2, 4, 1}}};
    const double bil[3][2][4] = {{{0.004, 1.1, 0.15, 1.5}, {-0.003, 0.1, 1.05, 0.7}}, {{0, 1, 0, 0}, {0, 0, 1, 0}},
                                 {{0.1, -1, 0.3, 2}, {0.2, 0.5, -1, 3}}};
    // The third map's denominator 0.1x + 0.1y - 1 is zero where x + y = 10, a line that crosses
    // the first rectangle: it is -1 at (0, 0) and 2.8 at (22, 16).
    const double per[3][3][3] = {{{0.95, 0.2, 1.5}, {-0.1, 1.02, 0.75}, {0.004, -0.003, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                 {{1, 0, 0}, {0, 1, 0}, {0.1, 0.1, -1}}};
    // The second is an axis-aligned square and the fourth crosses itself, as its corners go (0,
    // 0), (10, 10), (10, 0), (0, 10). The transform queries have to give a stable status and
    // output for both.
    const double quads[4][4][2] = {{{1, 1}, {21, 2}, {20, 15}, {2, 14}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                   {{0, 0}, {10, 0}, {12, 9}, {1, 10}}, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}};
    auto aB = sym<StatusCode (*)(ImageRect, double[2][2], const double[2][3])>("zotiGetAffineBound");
    auto aQ = sym<StatusCode (*)(ImageRect, double[4][2], const double[2][3])>("zotiGetAffineQuad");
    auto aT = sym<StatusCode (*)(ImageRect, const double[4][2], double[2][3])>("zotiGetAffineTransform");
    auto aS = sym<StatusCode (*)(ImageSize, const double[2][3], WarpDirection, ImageRect, ImageRect*)>("zotiGetAffineSrcRoi");
    auto bB = sym<StatusCode (*)(ImageRect, double[2][2], const double[2][4])>("zotiGetBilinearBound");
    auto bQ = sym<StatusCode (*)(ImageRect, double[4][2], const double[2][4])>("zotiGetBilinearQuad");
    auto bT = sym<StatusCode (*)(ImageRect, const double[4][2], double[2][4])>("zotiGetBilinearTransform");
    auto pB = sym<StatusCode (*)(ImageRect, double[2][2], const double[3][3])>("zotiGetPerspectiveBound");
    auto pQ = sym<StatusCode (*)(ImageRect, double[4][2], const double[3][3])>("zotiGetPerspectiveQuad");
    auto pT = sym<StatusCode (*)(ImageRect, const double[4][2], double[3][3])>("zotiGetPerspectiveTransform");
    auto rS = sym<StatusCode (*)(double, double, double, double*, double*)>("zotiGetRotateShift");
    auto rT = sym<StatusCode (*)(double, double, double, double[2][3])>("zotiGetRotateTransform");
    auto inf = sym<ImageRect (*)(void)>("zotiWarpGetRectInfinite");
    // All thirteen functions are needed, so one missing name drops the cases of the whole group.
    if (!aB || !aQ || !aT || !aS || !bB || !bQ || !bT || !pB || !pQ || !pT || !rS || !rT || !inf) return;
    for (const ImageRect& r : rects) {
        const std::string rc = fmt("r=%d,%d,%d,%d", r.x, r.y, r.width, r.height);
        for (int k = 0; k < 3; ++k) {
            const std::string cas = fmt("%s k=%d", rc.c_str(), k);
            bound_and_quad("Affine", aB, aQ, r, aff[k], cas);
            bound_and_quad("Bilinear", bB, bQ, r, bil[k], cas);
            bound_and_quad("Perspective", pB, pQ, r, per[k], cas);
        }
        for (int k = 0; k < 4; ++k) {
            double a[2][3] = {}, bl[2][4] = {}, p[3][3] = {};
            const std::string cas = fmt("%s q=%d", rc.c_str(), k);
            StatusCode st = aT(r, quads[k], a);
            line("zotiGetAffineTransform", cas, st, hash_of(a));
            st = bT(r, quads[k], bl);
            line("zotiGetBilinearTransform", cas, st, hash_of(bl));
            st = pT(r, quads[k], p);
            line("zotiGetPerspectiveTransform", cas, st, hash_of(p));
        }
        for (int k = 0; k < 3; ++k)
            for (int dir = 0; dir < 2; ++dir) {
                // Starts at -1 so that an output left alone on failure is told apart from a region
                // of zero size.
                ImageRect out{-1, -1, -1, -1};
                StatusCode s = aS({23, 17}, aff[k], dir, r, &out);
                line("zotiGetAffineSrcRoi", fmt("%s k=%d dir=%d", rc.c_str(), k, dir), s, hash_of(out));
            }
    }
    // Multiples of 90 test whether sine and cosine come out exact, 725.5 is more than two turns,
    // and 1e300 needs a reduction of a huge argument. The outputs are hashed as bits, so for NaN
    // the sign and payload of the result count too.
    for (double ang : std::vector<double>{0.0, 30.0, 90.0, 180.0, 270.0, -45.0, 725.5, 1e300, double(NAN)}) {
        double xs = 0, ys = 0, c[2][3] = {};
        StatusCode st = rS(11.5, -3.25, ang, &xs, &ys);
        line("zotiGetRotateShift", fmt("a=%g", ang), st, hash_of(xs, ys));
        // The angle comes first here and last in the shift query above. Both are plain doubles, so
        // the compiler would not notice a mix-up.
        st = rT(ang, 1.5, -2.5, c);
        line("zotiGetRotateTransform", fmt("a=%g", ang), st, hash_of(c));
    }
    // The function returns the rectangle itself and has no status, so 0 is recorded in its place.
    ImageRect r = inf();
    line("zotiWarpGetRectInfinite", "-", 0, hash_of(r));
}

// ---------------------------------------------------------------------------------------------
// Volumes: plane c of a volume is rows c H .. c H + H - 1 of one image.

template <class T>
struct Vol {
    // The margin surrounds the whole stack of planes and not each plane: row -1 of plane c is the
    // last row of plane c - 1. A write past the end of an inner plane therefore lands in the next
    // one and changes the d= hash, not only a=.
    int W, H, D;
    Img<T> im;
    std::vector<T*> planes;
    Vol(int w, int h, int d, u64 seed) : W(w), H(h), D(d), im(w, h * d, 1, seed) {
        // im is declared before planes and so is already built here. The pointers refer to im's
        // buffer, so they hold only while this object keeps it.
        for (int c = 0; c < D; ++c) planes.push_back(im.at(0, c * H));
    }
    T* base() { return im.ptr(); }
    int step() const { return im.step; }
    // In bytes, as the block form expects. For 9x8 planes of 32f the row step is 192 and the plane
    // step 192 * 8 = 1536.
    int plane_step() const { return im.step * H; }
};

const int kVolInterps[] = {1, 2, 4, 5, 6, 7};

// One volume call in each rounding mode, on volumes in one block (nv) and as plane arrays (np),
// each into a fresh destination of size ds: call(planar, dst) makes the call.
template <class T, class Call>
void volume_modes(const std::string& nv, const std::string& np, const std::string& base, VolumeSize ds, u64 seed,
                  Call call) {
    // Both forms get destinations of the same size, layout and seed. If they compute the same
    // voxels, their lines carry the same hashes under two names, so a difference between the forms
    // can be read straight from the output.
    for (int mode = 0; mode < 4; ++mode)
        for (int planar = 0; planar < 2; ++planar) {
            Vol<T> dst(ds.width, ds.height, ds.depth, seed);
            const StatusCode st = in_mode(mode, [&] { return call(planar, dst); });
            line_img(planar ? np : nv, fmt("%s %s", base.c_str(), kModeName[mode]), st, dst.im);
        }
}

template <class T>
void volume_remap_type() {
    const std::string nv = fmt("zotrRemap_%s_C1V", tname<T>()), np = fmt("zotrRemap_%s_C1PV", tname<T>());
    auto xv = sym<StatusCode (*)(const T*, VolumeSize, int, int, VolumeCuboid, const zot32f*, const zot32f*, const zot32f*, int, int, T*, int, int, VolumeSize, int)>(nv);
    auto xp = sym<StatusCode (*)(const T* const*, VolumeSize, int, VolumeCuboid, const zot32f* const*, const zot32f* const*, const zot32f* const*, int, T* const*, int, VolumeSize, int)>(np);
    if (!xv || !xp) return;
    struct Case {
        VolumeSize s;
        VolumeCuboid r;
    };
    // A volume of depth 1 and one of width 1 leave a direction without a second sample to
    // interpolate with, and the cuboid at x = 10 starts outside a 9-wide volume.
    const std::vector<Case> cases = {{{9, 8, 7}, {0, 0, 0, 9, 8, 7}}, {{9, 8, 7}, {1, 2, 1, 6, 5, 5}}, {{9, 8, 1}, {0, 0, 0, 9, 8, 1}},
                                     {{3, 5, 6}, {0, 0, 0, 3, 5, 6}}, {{9, 8, 7}, {10, 0, 0, 2, 2, 2}}, {{1, 4, 4}, {0, 0, 0, 1, 4, 4}}};
    const VolumeSize ds{7, 6, 5};
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        Vol<T> src(c.s.width, c.s.height, c.s.depth, 2000 + no);
        // The seed 0 fill is overwritten for each voxel below; only the margins keep it. The three
        // maps have equal dimensions, so the calls may pass the steps of mx for all of them.
        Vol<zot32f> mx(ds.width, ds.height, ds.depth, 0), my(ds.width, ds.height, ds.depth, 0), mz(ds.width, ds.height, ds.depth, 0);
        Rng r(2100 + no);
        for (int k = 0; k < ds.depth; ++k)
            for (int j = 0; j < ds.height; ++j)
                for (int i = 0; i < ds.width; ++i) {
                    // step() is in bytes and the plane pointers are float pointers, so the row
                    // offset is divided by the element size. The step is a multiple of 64, so
                    // nothing is lost.
                    const std::size_t at = std::size_t(j) * mx.step() / sizeof(float) + i;
                    // For a width of 9 this gives positions from -1 up to 9.5, against a last
                    // column of 8, so both sides are overrun. y and z follow the same rule with
                    // their own sizes.
                    mx.planes[k][at] = float(r.unit() * (c.s.width + 1.5) - 1);
                    my.planes[k][at] = float(r.unit() * (c.s.height + 1.5) - 1);
                    // One z in four is a whole plane number from 0 to depth - 1, where the
                    // interpolation between planes has fraction 0. The test draws before either
                    // arm does, so each voxel uses four draws.
                    mz.planes[k][at] = float((r.next() & 3) == 0 ? std::floor(r.unit() * c.s.depth) : r.unit() * (c.s.depth + 1.5) - 1);
                }
        std::vector<const zot32f*> px(mx.planes.begin(), mx.planes.end()), py(my.planes.begin(), my.planes.end()), pz(mz.planes.begin(), mz.planes.end());
        std::vector<const T*> sp(src.planes.begin(), src.planes.end());
        for (int ip : kVolInterps)
            volume_modes<T>(nv, np, fmt("%dx%dx%d roi=%d,%d,%d,%d,%d,%d i=%d", c.s.width, c.s.height, c.s.depth, c.r.x, c.r.y, c.r.z,
                                        c.r.width, c.r.height, c.r.depth, ip),
                            ds, 2200, [&](int planar, Vol<T>& dst) {
                                if (planar)
                                    return xp(sp.data(), c.s, src.step(), c.r, px.data(), py.data(), pz.data(), mx.step(), dst.planes.data(), dst.step(), ds, ip);
                                return xv(src.base(), c.s, src.step(), src.plane_step(), c.r, mx.base(), my.base(), mz.base(), mx.step(), mx.plane_step(),
                                          dst.base(), dst.step(), dst.plane_step(), ds, ip);
                            });
    }
}

template <class T>
void volume_resize_type() {
    const std::string nv = fmt("zotrResize_%s_C1V", tname<T>()), np = fmt("zotrResize_%s_C1PV", tname<T>());
    auto xv = sym<StatusCode (*)(const T*, VolumeSize, int, int, VolumeCuboid, T*, int, int, VolumeCuboid, double, double, double, double, double, double, int, zot8u*)>(nv);
    auto xp = sym<StatusCode (*)(const T* const*, VolumeSize, int, VolumeCuboid, T* const*, int, VolumeCuboid, double, double, double, double, double, double, int, zot8u*)>(np);
    auto getBuf = sym<StatusCode (*)(int, int, int*, VolumeCuboid, VolumeCuboid)>("zotrResizeGetBufSize");
    auto cuboid = sym<StatusCode (*)(VolumeCuboid, VolumeCuboid*, int, double, double, double, double, double, double)>("zotrGetResizeCuboid");
    if (!xv || !xp || !getBuf || !cuboid) return;
    // f holds the scale factors and t the shifts for x, y and z, passed to both the cuboid query
    // and the resize.
    struct Case {
        VolumeSize s;
        VolumeCuboid r;
        double f[3], t[3];
    };
    const std::vector<Case> cases = {{{9, 8, 7}, {0, 0, 0, 9, 8, 7}, {1.7, 0.6, 1.3}, {0.5, -1, 0.25}},
                                     {{9, 8, 7}, {1, 2, 1, 6, 5, 5}, {0.5, 0.5, 0.5}, {0, 0, 0}},
                                     {{6, 5, 4}, {0, 0, 0, 6, 5, 4}, {2, 2, 1}, {0, 0, 0}},
                                     {{9, 8, 7}, {0, 0, 0, 9, 8, 7}, {0.77, 1.25, 0.9}, {2.5, -3, 1}},
                                     {{2, 3, 3}, {0, 0, 0, 2, 3, 3}, {3, 2, 2.5}, {0, 0, 0}}};
    const VolumeSize ds{12, 10, 9};
    const VolumeCuboid dRois[] = {{0, 0, 0, 12, 10, 9}, {2, 1, 1, 7, 6, 5}};
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        Vol<T> src(c.s.width, c.s.height, c.s.depth, 2300 + no);
        std::vector<const T*> sp(src.planes.begin(), src.planes.end());
        for (const VolumeCuboid& dr : dRois)
            for (int ip : kVolInterps) {
                const std::string base = fmt("%dx%dx%d roi=%d,%d,%d,%d,%d,%d droi=%d,%d,%d,%d,%d,%d f=%g,%g,%g t=%g,%g,%g i=%d", c.s.width, c.s.height,
                                             c.s.depth, c.r.x, c.r.y, c.r.z, c.r.width, c.r.height, c.r.depth, dr.x, dr.y, dr.z, dr.width, dr.height,
                                             dr.depth, c.f[0], c.f[1], c.f[2], c.t[0], c.t[1], c.t[2], ip);
                VolumeCuboid box{-1, -1, -1, -1, -1, -1};
                StatusCode st = cuboid(c.r, &box, ip, c.f[0], c.f[1], c.f[2], c.t[0], c.t[1], c.t[2]);
                // Neither query takes a data type, but this function runs once per type, so the
                // type is added to the text to keep the cases distinct. The cuboid's status is
                // recorded and does not stop the resize.
                line("zotrGetResizeCuboid", fmt("%s %s", base.c_str(), tname<T>()), st, hash_of(box));
                int bs = 0;
                st = getBuf(1, ip, &bs, c.r, dr);
                line("zotrResizeGetBufSize", fmt("%s %s", base.c_str(), tname<T>()), st, hash_of(bs));
                if (st < 0) continue;
                // One work buffer serves the 4 modes and both forms of a case. An executor that
                // read bytes left by the previous call would make its lines depend on this order.
                std::vector<unsigned char> buf(std::size_t(bs) + 64);
                volume_modes<T>(nv, np, base, ds, 2400, [&](int planar, Vol<T>& dst) {
                    if (planar)
                        return xp(sp.data(), c.s, src.step(), c.r, dst.planes.data(), dst.step(), dr, c.f[0], c.f[1], c.f[2], c.t[0], c.t[1], c.t[2], ip, buf.data());
                    return xv(src.base(), c.s, src.step(), src.plane_step(), c.r, dst.base(), dst.step(), dst.plane_step(), dr, c.f[0], c.f[1], c.f[2],
                              c.t[0], c.t[1], c.t[2], ip, buf.data());
                });
            }
    }
}

template <class T>
void volume_warp_type() {
    const std::string nv = fmt("zotrWarpAffine_%s_C1V", tname<T>()), np = fmt("zotrWarpAffine_%s_C1PV", tname<T>());
    auto xv = sym<StatusCode (*)(const T*, VolumeSize, int, int, VolumeCuboid, T*, int, int, VolumeCuboid, const VolumeAffineCoeffs, int, zot8u*)>(nv);
    auto xp = sym<StatusCode (*)(const T* const*, VolumeSize, int, VolumeCuboid, T* const*, int, VolumeCuboid, const VolumeAffineCoeffs, int, zot8u*)>(np);
    auto getBuf = sym<StatusCode (*)(VolumeSize, const VolumeAffineCoeffs, int, int, int*, VolumeCuboid, VolumeCuboid)>("zotrWarpAffineGetBufSize");
    if (!xv || !xp || !getBuf) return;
    struct Case {
        VolumeSize s;
        VolumeCuboid r;
    };
    // The same shapes as for the volume remap, apart from the one of width 1.
    const std::vector<Case> cases = {{{9, 8, 7}, {0, 0, 0, 9, 8, 7}}, {{9, 8, 7}, {1, 2, 1, 6, 5, 5}}, {{9, 8, 1}, {0, 0, 0, 9, 8, 1}},
                                     {{3, 5, 6}, {0, 0, 0, 3, 5, 6}}, {{9, 8, 7}, {10, 0, 0, 2, 2, 2}}};
    // A general map, a shift by whole voxels (1, -1, 2) and a second general map with stronger
    // shear.
    const VolumeAffineCoeffs coeffs[3] = {{{1.1, 0.1, -0.05, 0.5}, {-0.1, 0.95, 0.08, 1}, {0.03, -0.02, 1.2, -0.5}},
                                          {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 2}},
                                          {{0.7, 0.3, 0, 2}, {0.2, 1.4, 0.1, -1.5}, {0, 0.1, 0.8, 1}}};
    const VolumeSize ds{11, 9, 8};
    const VolumeCuboid dRois[] = {{0, 0, 0, 11, 9, 8}, {2, 1, 1, 6, 6, 5}};
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        Vol<T> src(c.s.width, c.s.height, c.s.depth, 2500 + no);
        std::vector<const T*> sp(src.planes.begin(), src.planes.end());
        for (int k = 0; k < 3; ++k)
            for (const VolumeCuboid& dr : dRois)
                for (int ip : kVolInterps) {
                    const std::string base = fmt("%dx%dx%d roi=%d,%d,%d,%d,%d,%d droi=%d,%d,%d,%d,%d,%d k=%d i=%d", c.s.width, c.s.height, c.s.depth,
                                                 c.r.x, c.r.y, c.r.z, c.r.width, c.r.height, c.r.depth, dr.x, dr.y, dr.z, dr.width, dr.height,
                                                 dr.depth, k, ip);
                    int bs = 0;
                    StatusCode st = getBuf(c.s, coeffs[k], 1, ip, &bs, c.r, dr);
                    line("zotrWarpAffineGetBufSize", fmt("%s %s", base.c_str(), tname<T>()), st, hash_of(bs));
                    if (st < 0) continue;
                    std::vector<unsigned char> buf(std::size_t(bs) + 64);
                    volume_modes<T>(nv, np, base, ds, 2600, [&](int planar, Vol<T>& dst) {
                        if (planar) return xp(sp.data(), c.s, src.step(), c.r, dst.planes.data(), dst.step(), dr, coeffs[k], ip, buf.data());
                        return xv(src.base(), c.s, src.step(), src.plane_step(), c.r, dst.base(), dst.step(), dst.plane_step(), dr, coeffs[k], ip,
                                  buf.data());
                    });
                }
    }
}

void volume_filter() {
    auto xv = sym<StatusCode (*)(const zot16s*, int, int, zot16s*, int, int, VolumeSize, const zot32s*, VolumeSize, VolumePoint, int, zot16s*)>("zotrFilter_16s_C1V");
    auto xp = sym<StatusCode (*)(const zot16s* const*, int, zot16s* const*, int, VolumeSize, const zot32s*, VolumeSize, VolumePoint, int, zot16s*)>("zotrFilter_16s_C1PV");
    auto getBuf = sym<StatusCode (*)(VolumeSize, VolumeSize, int, int*)>("zotrFilterGetBufSize");
    if (!xv || !xp || !getBuf) return;
    // d is the destination size, k the kernel size and a the anchor within the kernel. tapRange
    // bounds the random taps, so each tap lies in -tapRange .. tapRange.
    struct Case {
        VolumeSize d, k;
        VolumePoint a;
        int divisor;
        int tapRange;
    };
    const std::vector<Case> cases = {{{18, 7, 5}, {3, 3, 3}, {1, 1, 1}, 1, 3},     {{18, 7, 5}, {3, 3, 3}, {1, 1, 1}, 27, 40},
                                     {{20, 6, 4}, {5, 5, 5}, {2, 2, 2}, 8, 9},     {{9, 6, 4}, {5, 5, 5}, {4, 0, 2}, 125, 30},
                                     {{17, 5, 4}, {3, 4, 3}, {0, 3, 1}, 7, 200},   {{16, 5, 3}, {4, 3, 5}, {2, 1, 2}, 1, 2},
                                     {{11, 4, 3}, {2, 2, 2}, {1, 1, 1}, 3, 1000},  {{16, 4, 3}, {3, 3, 3}, {1, 1, 1}, 16, 32766}};
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        // The source holds the destination and the window's reach on every side (at most 5 voxels).
        const int pad = 5;
        // For the 18x7x5 case the source is 28x17x15. The filter takes no source size or border
        // type, so it reads the voxels around the destination's footprint directly, and they have
        // to exist.
        Vol<zot16s> src(c.d.width + 2 * pad, c.d.height + 2 * pad, c.d.depth + 2 * pad, 2700 + no);
        std::vector<zot32s> k(std::size_t(c.k.width) * c.k.height * c.k.depth);
        Rng r(2800 + no);
        // With tapRange 3 the remainder is 0 .. 6 and the tap -3 .. 3. The larger ranges, up to
        // 32766, give sums far beyond 16 bits, so the division and the saturation at the end are
        // both exercised.
        for (zot32s& v : k) v = int(r.next() % (2 * c.tapRange + 1)) - c.tapRange;
        const std::string base = fmt("d=%dx%dx%d k=%dx%dx%d a=%d,%d,%d div=%d taps=%d", c.d.width, c.d.height, c.d.depth, c.k.width, c.k.height,
                                     c.k.depth, c.a.x, c.a.y, c.a.z, c.divisor, c.tapRange);
        int bs = 0;
        StatusCode st = getBuf(c.d, c.k, 1, &bs);
        line("zotrFilterGetBufSize", base, st, hash_of(bs));
        if (st < 0) continue;
        // The query answers in bytes and the buffer holds 16-bit values, hence the division by 2;
        // the 64 extra elements also cover an odd size.
        std::vector<zot16s> buf(std::size_t(bs) / 2 + 64);
        // Plane z of the stack starts at row z * H, so this is voxel (5, 5, 5): for H = 17 it lies
        // in row 5 + 5 * 17 = 90.
        const zot16s* s0 = src.im.at(pad, pad + pad * src.H);
        std::vector<const zot16s*> sp;
        // Holds each plane of the source, also those before the first destination plane. The call
        // passes sp.data() + pad, so the filter can index down to plane -5 without leaving the
        // array.
        for (int z = 0; z < src.D; ++z) sp.push_back(src.im.at(pad, pad + z * src.H));
        volume_modes<zot16s>("zotrFilter_16s_C1V", "zotrFilter_16s_C1PV", base, c.d, 2900, [&](int planar, Vol<zot16s>& dst) {
            if (planar) return xp(sp.data() + pad, src.step(), dst.planes.data(), dst.step(), c.d, k.data(), c.k, c.a, c.divisor, buf.data());
            return xv(s0, src.step(), src.plane_step(), dst.base(), dst.step(), dst.plane_step(), c.d, k.data(), c.k, c.a, c.divisor, buf.data());
        });
    }
}

void volume_all() {
    volume_remap_type<zot8u>();
    volume_remap_type<zot16u>();
    volume_remap_type<zot32f>();
    volume_resize_type<zot8u>();
    volume_resize_type<zot16u>();
    volume_resize_type<zot32f>();
    volume_warp_type<zot8u>();
    volume_warp_type<zot16u>();
    volume_warp_type<zot32f>();
    volume_filter();
}

// The subsystems of the name list that hold the geometry and volume names.
bool geometry_subsystem(int s) {
    // These are subsystem numbers of the name list. Names in a subsystem not listed here are not
    // checked for coverage, so a new geometry subsystem has to be added by hand.
    for (int g : {43, 44, 45, 46, 49, 53, 54, 63, 64})
        if (s == g) return true;
    return false;
}

// Name and case text without the results. main uses it to see whether a case occurs twice, even
// when the two runs gave different hashes.
std::string key_of(const std::string& l) { return l.substr(0, l.find(" st=")); }

}  // namespace

// One line per name: its case count, how many returned 0, and a hash over its case lines in order.
std::vector<std::string> digest_lines() {
    // Ordered maps, so the digest comes out sorted by name whatever order the families ran in.
    // Within a name the hash follows the order of recording, so reordering the corpus loops
    // changes it even when each result is the same.
    std::map<std::string, std::pair<int, int>> counts;
    std::map<std::string, Hash> hashes;
    for (const std::string& l : g_lines) {
        const std::string n = l.substr(0, l.find(' '));
        auto& c = counts[n];
        ++c.first;
        // Counts exact successes only: a positive warning raises cases but not ok.
        if (l.find(" st=0 ") != std::string::npos) ++c.second;
        // The extra byte is the string's terminating zero, which separates the lines: without it,
        // moving characters from the end of one line to the start of the next would not change the
        // hash.
        hashes[n].add(l.data(), l.size() + 1);
    }
    std::vector<std::string> out;
    for (const auto& [n, c] : counts)
        out.push_back(n + fmt(" cases=%d ok=%d hash=%016llx", c.first, c.second, (unsigned long long)hashes[n].h));
    return out;
}

int main(int argc, char** argv) {
    const char* check = nullptr;
    const char* only = nullptr;
    bool digest = false;
    // An option that needs a value but comes last, such as a bare --check, fails the i + 1 test
    // and falls through to the usage message with exit status 2. When several options are given,
    // --digest wins over --check, and --name affects only the plain listing.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0 && i + 1 < argc) check = argv[++i];
        else if (std::strcmp(argv[i], "--digest") == 0) digest = true;
        else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--digest | --check digest.txt | --name SUBSTRING]\n", argv[0]);
            return 2;
        }
    }
    // The whole corpus runs in each mode, also with --name, which only filters the output. Names
    // shared by several families, such as zotiWarpGetBufferSize, collect their lines across these
    // calls, so the order of the calls is part of their hash.
    resize_all();
    resize_yuv422();
    resize_yuv420();
    resize_ycbcr422();
    resize_filter();
    remap_all();
    warp_bilinear_all();
    warp_spec_all();
    warp_geometry();
    volume_all();

    // Coverage: every built name of the geometry and volume subsystems is called, every case once.
    int names = 0, missing = 0;
    for (const zt::ListedName& n : zt::listed_names()) {
        // Names listed but not built are passed over, since they cannot be expected to resolve.
        if (!geometry_subsystem(n.subsystem) || !n.built) continue;
        ++names;
        if (!g_used.count(n.name)) {
            std::fprintf(stderr, "not covered: %s\n", n.name.c_str());
            ++missing;
        }
    }
    {
        // A repeated key would make it impossible to tell which of two lines a difference belongs
        // to, so repeats are counted with the uncovered names and also lead to exit status 1.
        std::set<std::string> keys;
        for (const std::string& l : g_lines)
            if (!keys.insert(key_of(l)).second) {
                std::fprintf(stderr, "case recorded twice: %s\n", l.c_str());
                ++missing;
            }
    }
    const std::vector<std::string> now = digest_lines();
    // Goes to stderr, so that redirecting stdout with --digest gives a file with nothing but the
    // digest.
    std::fprintf(stderr, "%d names of the manifest (%d not covered), %zu names called, %zu cases\n", names, missing,
                 now.size(), g_lines.size());

    if (digest) {
        std::printf("# geometry_corpus --digest: %zu names, %zu cases\n", now.size(), g_lines.size());
        for (const std::string& l : now) std::printf("%s\n", l.c_str());
        // The digest has already been written when this returns 1, so a failure status here does
        // not mean that the output file is empty.
        return missing ? 1 : 0;
    }
    if (!check) {
        // The substring is looked for in the name alone, not in the case text, so --name 8u
        // selects by function and not by a type mentioned in a query's case.
        for (const std::string& l : g_lines)
            if (!only || l.substr(0, l.find(' ')).find(only) != std::string::npos) std::printf("%s\n", l.c_str());
        return missing ? 1 : 0;
    }
    // If the file cannot be opened, want stays empty: each current name is then printed as new and
    // the exit status is 1.
    std::ifstream in(check);
    std::map<std::string, std::string> want;
    // Lines starting with # are skipped, which covers the heading that --digest prints. The whole
    // line is stored under its name, so the case count, the ok count and the hash are compared in
    // one step.
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') want[l.substr(0, l.find(' '))] = l;
    int differ = 0, absent = 0, added = 0;
    std::set<std::string> seen;
    for (const std::string& l : now) {
        const std::string n = l.substr(0, l.find(' '));
        seen.insert(n);
        auto it = want.find(n);
        if (it == want.end()) {
            ++added;
            std::printf("new name: %s\n", l.c_str());
        } else if (it->second != l) {
            ++differ;
            std::printf("was: %s\nnow: %s\n", it->second.c_str(), l.c_str());
        }
    }
    for (const auto& [n, l] : want)
        if (!seen.count(n)) {
            ++absent;
            std::printf("absent now: %s\n", l.c_str());
        }
    std::printf("%zu names recorded, %zu now: %d differ, %d absent, %d new; %zu cases\n", want.size(), now.size(), differ,
                absent, added, g_lines.size());
    return (differ || absent || added || missing || want.empty()) ? 1 : 0;
}
