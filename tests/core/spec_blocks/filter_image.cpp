// Blocks of histograms, look-up tables, the general and bilateral filters, the Gaussian adaptive
// threshold, histograms of oriented gradients and moments; the work buffers of the median,
// Wiener, box, fixed-kernel and derivative filters.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/spec_blocks/harness.h"
#include "filter/type_code.h"

namespace zt::spec {
namespace {

using Q = std::function<StatusCode(std::size_t*)>;

// Size queries, initialisers and executors of most families here share this region. A block is
// built for it and then run on it, so the three have to change together.
constexpr ImageSize kRoi{8, 6};

using zt::filt::type_code;
// Whatever is not one of the three integer types is named 32f, so a new element type needs its own
// branch.
template <class T>
const char* type_name() {
    return std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u"
           : std::is_same_v<T, zot16s> ? "16s" : "32f";
}

// A w x h image of c channels with values that vary over the region (and its margin).
template <class T>
std::vector<T> image(int w, int h, int c) {
    // The product is taken first and then shifted, which scatters neighbouring elements. Element 1
    // gives x = 20737779: 243 as 8u, 7779 as 16s and 0.779 as 32f. The contents depend on the
    // position alone, so each run of an executor sees the same picture. 16s covers -30000 to 29999
    // and 32f stays below 1.
    std::vector<T> v(std::size_t(w) * h * c);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const unsigned x = unsigned(i * 2654435761u >> 7);
        if constexpr (std::is_same_v<T, zot32f>) v[i] = zot32f(x % 1000) / 1000.0f;
        else if constexpr (std::is_same_v<T, zot16s>) v[i] = zot16s(int(x % 60000) - 30000);
        else if constexpr (std::is_same_v<T, zot16u>) v[i] = zot16u(x % 65536);
        else v[i] = zot8u(x % 256);
    }
    return v;
}

// A query that writes an int32 size.
Q int_query(std::function<StatusCode(int*)> q) {
    // Adapts the library's int sizes to the size_t the harness expects. A refused query reports 0
    // bytes, so a half-written size is not passed on, and the status comes back as it was.
    return [q](std::size_t* bytes) {
        int n = 0;
        const StatusCode st = q(&n);
        *bytes = st == 0 ? std::size_t(n) : 0;
        return st;
    };
}

// --- Histograms ----------------------------------------------------------------------------------

template <class T, int C>
StatusCode histogram(const zot8u* src, int step, ImageSize roi, int* const* h, const HistogramSpec* s, zot8u* b);
// The source travels as bytes and is cast back to T inside, which gives all types one signature.
// One channel needs its own macro because the library then takes a single histogram pointer, h[0],
// instead of an array of them.
#define ZT_HIST1(T, N)                                                                                \
    template <>                                                                                      \
    StatusCode histogram<T, 1>(const zot8u* src, int step, ImageSize roi, int* const* h,              \
                               const HistogramSpec* s, zot8u* b) {                                   \
        return zotiHistogram_##N##_C1R(reinterpret_cast<const T*>(src), step, roi, h[0], s, b);        \
    }
// Three and four channels pass the whole array of histogram pointers; C is pasted into the entry
// name.
#define ZT_HIST(T, N, C)                                                                             \
    template <>                                                                                      \
    StatusCode histogram<T, C>(const zot8u* src, int step, ImageSize roi, int* const* h,              \
                               const HistogramSpec* s, zot8u* b) {                                   \
        return zotiHistogram_##N##_C##C##R(reinterpret_cast<const T*>(src), step, roi, h, s, b);       \
    }
#define ZT_HIST_TYPE(T, N) ZT_HIST1(T, N) ZT_HIST(T, N, 3) ZT_HIST(T, N, 4)
// Twelve specialisations in all. The primary template has no body, so a type or channel count
// missing here shows up as a link error. They must also stand before hist_exec, which uses them.
ZT_HIST_TYPE(zot8u, 8u)
ZT_HIST_TYPE(zot16u, 16u)
ZT_HIST_TYPE(zot16s, 16s)
ZT_HIST_TYPE(zot32f, 32f)
#undef ZT_HIST_TYPE
#undef ZT_HIST
#undef ZT_HIST1

struct HistConfig {
    // One accepted request. `levels` is the count for the first channel; hist_init derives the
    // counts of the other channels from it.
    int type, channels;
    bool uniform;
    int levels;
};

// Levels that rise strictly and lie within each type's range.
std::vector<zot32f> hist_levels(int type, int n) {
    // Spreads n levels evenly from lo to hi, both included, computed in double and narrowed at the
    // end. Five levels for 8u are 0, 64, 128, 192, 256; three for 16s are -30000, 0, 30000. n must
    // be at least 2, because the divisor is n - 1.
    std::vector<zot32f> l(static_cast<std::size_t>(n));
    const double lo = type == DataType16s ? -30000 : 0, hi = type == DataType8u ? 256 : type == DataType32f ? 1 : 30000;
    for (int i = 0; i < n; ++i) l[std::size_t(i)] = zot32f(lo + (hi - lo) * i / (n - 1));
    return l;
}

// Makes the good row for one configuration, with evenly spaced bins given by their bounds or with
// explicit level tables. The configuration is captured by value because the row outlives the list
// it came from.
Init hist_init(const HistConfig& c) {
    const std::string name = std::string(c.uniform ? "uniform " : "levels ") + std::to_string(c.type) +
                             " C" + std::to_string(c.channels) + " n" + std::to_string(c.levels);
    const Q q = int_query([c](int* spec) {
        // The channels get different counts, 4, 5, 4 and 6 for levels = 4, so tables swapped
        // between channels would show. The initialiser repeats the same four numbers: if the two
        // lists drifted apart, the block would be built for a size that was never asked for.
        const int n[4] = {c.levels, c.levels + 1, c.levels, c.levels + 2};
        int buf = 0;
        return zotiHistogramGetBufferSize(c.type, kRoi, n, c.channels, c.uniform, spec, &buf);
    });
    return init(name, 0, q, [c](std::uint8_t* mem) {
        const int n[4] = {c.levels, c.levels + 1, c.levels, c.levels + 2};
        auto* spec = reinterpret_cast<HistogramSpec*>(mem);
        if (c.uniform) {
            const zot32f top = c.type == DataType32f ? 1.0f : c.type == DataType8u ? 256.0f : 3000.0f;
            // The lower bounds differ by channel: with a top of 256 they are 0, 32, 64 and 128,
            // while the upper bound is shared.
            const zot32f lo[4] = {0, top / 8, top / 4, top / 2}, hi[4] = {top, top, top, top};
            return zotiHistogramUniformInit(c.type, lo, hi, n, c.channels, spec);
        }
        // The tables live only until the initialiser returns and are gone before an executor reads
        // the block. All four are filled whatever the channel count, so no pointer in p is left
        // unset.
        std::vector<zot32f> l[4];
        const zot32f* p[4];
        for (int k = 0; k < 4; ++k) {
            l[k] = hist_levels(c.type, n[k]);
            p[k] = l[k].data();
        }
        return zotiHistogramInit(c.type, p, n, c.channels, spec);
    });
}

// Makes the executor for one type and channel count. It sees the block as plain bytes and cannot
// tell which configuration built it, so its outputs are sized for the largest one.
template <class T, int C>
Exec hist_exec(std::vector<int> accepts) {
    return Exec{std::string("Histogram_") + type_name<T>() + "_C" + std::to_string(C) + "R", std::move(accepts),
                [](std::uint8_t* mem, Sink& out) {
                    const auto src = image<T>(kRoi.width, kRoi.height, C);
                    int* h[4];
                    // Sixteen counters are enough: the configurations start from at most 6 levels
                    // and the last channel adds 2, so a channel has at most 8 levels and 7 bins.
                    // Pointers past C stay unset and are not read.
                    for (int k = 0; k < C; ++k) h[k] = out.of<int>(16);
                    // The scratch size follows the element size and channel count: 3072 bytes for
                    // 8u C3, 1048576 for 16-bit C4 and 0 for 32f. The extra byte in the next line
                    // keeps the 32f request from being empty.
                    const int bufBytes = sizeof(T) == 1 ? 1024 * C : sizeof(T) == 2 ? 262144 * C : 0;
                    zot8u* buf = out.bytes(std::size_t(bufBytes) + 1);
                    return histogram<T, C>(reinterpret_cast<const zot8u*>(src.data()),
                                           kRoi.width * C * int(sizeof(T)), kRoi, h,
                                           reinterpret_cast<const HistogramSpec*>(mem), buf);
                }};
}

// Picks, for each channel count, the positions in cfg that match the type. This works because
// histogram_family pushes its good rows in the order of cfg, so a position in one is a position in
// the other.
template <class T>
void hist_execs(std::vector<Exec>& e, const std::vector<HistConfig>& cfg) {
    auto accepts = [&](int ch) {
        std::vector<int> a;
        for (std::size_t i = 0; i < cfg.size(); ++i)
            if (cfg[i].type == type_code<T>() && cfg[i].channels == ch) a.push_back(int(i));
        return a;
    };
    e.push_back(hist_exec<T, 1>(accepts(1)));
    e.push_back(hist_exec<T, 3>(accepts(3)));
    e.push_back(hist_exec<T, 4>(accepts(4)));
}

// Twelve accepted blocks, four types by three channel counts, and executors that each take one of
// them, plus one that reads the levels back from any of them.
Family histogram_family() {
    Family f{"histogram", 512, {}, {}, {}};
    std::vector<HistConfig> cfg;
    const int types[4] = {DataType8u, DataType16u, DataType16s, DataType32f};
    for (int t = 0; t < 4; ++t)
        for (int ch : {1, 3, 4}) cfg.push_back({types[t], ch, (t + ch) % 2 == 1, 3 + (t + ch) % 4});
    for (const auto& c : cfg) f.good.push_back(hist_init(c));

    // These tables are static because the rows run after this function has returned. The lambdas
    // capture pointers by value, and a pointer to an ordinary local array would dangle by then.
    static const zot32f lv[3] = {0, 10, 20}, flat[3] = {0, 10, 10};
    static const zot32f* const lp[4] = {lv, lv, lv, lv};
    // The faults in these tables sit in the second channel: a null pointer here, then a flat pair
    // of levels, a count of 1 and an upper bound equal to the lower one. The rows using them ask
    // for three or four channels, so a check of the first channel alone would miss them.
    static const zot32f* const lnull[4] = {lv, nullptr, lv, lv};
    static const zot32f* const lflat[4] = {lv, flat, lv, lv};
    static const int n3[4] = {3, 3, 3, 3}, n1[4] = {3, 1, 3, 3}, nHuge[4] = {1 << 28, 1 << 28, 1 << 28, 3};
    static const zot32f lo[4] = {0, 0, 0, 0}, hi[4] = {10, 10, 10, 10}, hiEq[4] = {10, 0, 10, 10};
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<HistogramSpec*>(m); };
    // The scratch size is written to a local and dropped; the row wants the block size. The
    // uniform flag is fixed at 0, also for the rows that go on to the uniform initialiser.
    auto query = [](int type, const int* n, int ch) {
        return int_query([=](int* s) {
            int b;
            return zotiHistogramGetBufferSize(type, kRoi, n, ch, 0, s, &b);
        });
    };
    // Each row breaks one thing and names the status expected for it. Where the query is {}, the
    // fault lies in a pointer or in the level values, which the size query never receives.
    f.bad = {
        init("levels: data type 2", StatusBadDataType, query(2, n3, 3),
             [=](std::uint8_t* m) { return zotiHistogramInit(2, lp, n3, 3, spec(m)); }),
        init("levels: null level array", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiHistogramInit(DataType8u, nullptr, n3, 3, spec(m)); }),
        init("levels: null spec", StatusNullPointer, {},
             [=](std::uint8_t*) { return zotiHistogramInit(DataType8u, lp, n3, 3, nullptr); }),
        init("levels: two channels", StatusBadChannelCount, query(DataType16u, n3, 2),
             [=](std::uint8_t* m) { return zotiHistogramInit(DataType16u, lp, n3, 2, spec(m)); }),
        init("levels: null channel levels", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiHistogramInit(DataType32f, lnull, n3, 3, spec(m)); }),
        init("levels: one level", StatusBadHistogramLevels, query(DataType16s, n1, 3),
             [=](std::uint8_t* m) { return zotiHistogramInit(DataType16s, lp, n1, 3, spec(m)); }),
        init("levels: not rising", StatusBadRange, {},
             [=](std::uint8_t* m) { return zotiHistogramInit(DataType8u, lflat, n3, 4, spec(m)); }),
        init("uniform: data type 19", StatusBadDataType, query(19, n3, 1),
             [=](std::uint8_t* m) { return zotiHistogramUniformInit(19, lo, hi, n3, 1, spec(m)); }),
        init("uniform: null upper", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiHistogramUniformInit(DataType8u, lo, nullptr, n3, 1, spec(m)); }),
        init("uniform: five channels", StatusBadChannelCount, query(DataType32f, n3, 5),
             [=](std::uint8_t* m) { return zotiHistogramUniformInit(DataType32f, lo, hi, n3, 5, spec(m)); }),
        init("uniform: one level", StatusBadHistogramLevels, query(DataType8u, n1, 4),
             [=](std::uint8_t* m) { return zotiHistogramUniformInit(DataType8u, lo, hi, n1, 4, spec(m)); }),
        init("uniform: lower not below upper", StatusBadRange, {},
             [=](std::uint8_t* m) { return zotiHistogramUniformInit(DataType16u, lo, hiEq, n3, 3, spec(m)); }),
        // 80 + 4 x 3 x 2^28 bytes: beyond 31 bits.
        init("uniform: levels beyond 31 bits", StatusSizeOverflow, query(DataType32f, nHuge, 3),
             [=](std::uint8_t* m) { return zotiHistogramUniformInit(DataType32f, lo, hi, nHuge, 3, spec(m)); }),
    };
    hist_execs<zot8u>(f.execs, cfg);
    hist_execs<zot16u>(f.execs, cfg);
    hist_execs<zot16s>(f.execs, cfg);
    hist_execs<zot32f>(f.execs, cfg);
    // The list of all positions, for an executor that takes every block of the family.
    std::vector<int> all(cfg.size());
    for (std::size_t i = 0; i < cfg.size(); ++i) all[i] = int(i);
    f.execs.push_back(Exec{"HistogramGetLevels", all, [](std::uint8_t* mem, Sink& out) {
                               zot32f* l[4];
                               // All four pointers are set even for a one-channel block, as the
                               // executor does not know the channel count. Sixteen floats hold the
                               // 8 levels a channel can have at most.
                               for (auto& p : l) p = out.of<zot32f>(16);
                               return zotiHistogramGetLevels(reinterpret_cast<const HistogramSpec*>(mem), l);
                           }});
    return f;
}

// --- Look-up tables ------------------------------------------------------------------------------

template <class T>
using LutLevel = std::conditional_t<std::is_same_v<T, zot32f>, zot32f, zot32s>;

// Picks the initialiser by element type. The integer types take int tables and 32f takes float
// ones, which is what LutLevel expresses, so the arguments pass through without a cast.
template <class T>
StatusCode lut_init(int interp, int code, ImageSize roi, const LutLevel<T>* const* v, const LutLevel<T>* const* l,
                    const int* n, LutSpec* s) {
    if constexpr (std::is_same_v<T, zot8u>) return zotiLUT_Init_8u(interp, code, roi, v, l, n, s);
    else if constexpr (std::is_same_v<T, zot16u>) return zotiLUT_Init_16u(interp, code, roi, v, l, n, s);
    else if constexpr (std::is_same_v<T, zot16s>) return zotiLUT_Init_16s(interp, code, roi, v, l, n, s);
    else return zotiLUT_Init_32f(interp, code, roi, v, l, n, s);
}

// Five levels per channel over the lower part of each type's range, values in reverse order.
template <class T>
void lut_tables(std::vector<LutLevel<T>> (&v)[4], std::vector<LutLevel<T>> (&l)[4]) {
    // For 8u, channel 1 gets levels 1, 51, 101, 151, 201 and values 200, 160, 120, 80, 40. The
    // shift by c makes the channels differ. The function appends, so the vectors must be empty on
    // entry.
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 5; ++i) {
            if constexpr (std::is_same_v<T, zot32f>) {
                l[c].push_back(0.2f * i + 0.01f * c);
                v[c].push_back(1.0f - 0.2f * i);
            } else {
                const int lo = std::is_same_v<T, zot16s> ? -100 : 0;
                l[c].push_back(lo + 50 * i + c);
                v[c].push_back(200 - 40 * i);
            }
        }
    }
}

// `code` is the library's channel code, not a count: 1, 3 and 4 are plain channel counts and 9
// stands for the AC4 layout, as lut_exec maps it.
struct LutConfig {
    int type, code, interp;
};

// Makes the good row for one table. T and c.type must name the same type, since the size query
// uses T and the executors select by c.type; lut_family makes that choice.
template <class T>
Init lut_good(const LutConfig& c) {
    const std::string name = std::string(type_name<T>()) + " code " + std::to_string(c.code) + " interp " +
                             std::to_string(c.interp);
    // Static, so both lambdas can use it without a capture and it is still there when they run.
    static const int n[4] = {5, 5, 5, 5};
    return init(name, 0,
                int_query([c](int* s) { return zotiLUT_GetSize(c.interp, type_code<T>(), c.code, kRoi, n, s); }),
                [c](std::uint8_t* mem) {
                    // All four channels are filled whatever the code, so the pointer arrays below
                    // have no gap. The vectors end with this call.
                    std::vector<LutLevel<T>> v[4], l[4];
                    lut_tables<T>(v, l);
                    const LutLevel<T>* pv[4] = {v[0].data(), v[1].data(), v[2].data(), v[3].data()};
                    const LutLevel<T>* pl[4] = {l[0].data(), l[1].data(), l[2].data(), l[3].data()};
                    return lut_init<T>(c.interp, c.code, kRoi, pv, pl, n, reinterpret_cast<LutSpec*>(mem));
                });
}

// AC4 is a separate flag because C is 4 for both the AC4 and the C4 layout. In the in-place forms
// the source and its step are unnamed and ignored: the destination is the image.
template <class T, int C, bool AC4, bool IP>
StatusCode lut_call(T* s, int ss, T* d, int ds, ImageSize roi, const LutSpec* p);
#define ZT_LUT(T, N)                                                                                          \
    template <> StatusCode lut_call<T, 1, false, false>(T* s, int ss, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_C1R(s, ss, d, ds, r, p); } \
    template <> StatusCode lut_call<T, 3, false, false>(T* s, int ss, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_C3R(s, ss, d, ds, r, p); } \
    template <> StatusCode lut_call<T, 4, false, false>(T* s, int ss, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_C4R(s, ss, d, ds, r, p); } \
    template <> StatusCode lut_call<T, 4, true, false>(T* s, int ss, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_AC4R(s, ss, d, ds, r, p); } \
    template <> StatusCode lut_call<T, 1, false, true>(T*, int, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_C1IR(d, ds, r, p); } \
    template <> StatusCode lut_call<T, 3, false, true>(T*, int, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_C3IR(d, ds, r, p); } \
    template <> StatusCode lut_call<T, 4, false, true>(T*, int, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_C4IR(d, ds, r, p); } \
    template <> StatusCode lut_call<T, 4, true, true>(T*, int, T* d, int ds, ImageSize r, const LutSpec* p) { return zotiLUT_##N##_AC4IR(d, ds, r, p); }
// Eight forms for each of four types. As with the histograms, a missing form fails at link time.
ZT_LUT(zot8u, 8u)
ZT_LUT(zot16u, 16u)
ZT_LUT(zot16s, 16s)
ZT_LUT(zot32f, 32f)
#undef ZT_LUT

template <class T, int C, bool AC4, bool IP>
Exec lut_exec(const std::vector<LutConfig>& cfg) {
    // Must agree with the codes in lut_family: an AC4 executor takes the blocks built with code 9
    // and not the C4 ones, although both have four channels.
    const int code = AC4 ? 9 : C;
    std::vector<int> a;
    for (std::size_t i = 0; i < cfg.size(); ++i)
        if (cfg[i].type == type_code<T>() && cfg[i].code == code) a.push_back(int(i));
    const std::string name = std::string("LUT_") + type_name<T>() + (AC4 ? "_AC4" : "_C" + std::to_string(C)) +
                             (IP ? "IR" : "R");
    return Exec{name, a, [](std::uint8_t* mem, Sink& out) {
                    // Not const, because lut_call takes a writable source pointer so that both
                    // kinds of call share one signature. For an in-place executor it only supplies
                    // the size.
                    auto src = image<T>(kRoi.width, kRoi.height, C);
                    T* d = out.of<T>(src.size());
                    // In place, the image is the sink's memory itself: any write shows.
                    const int step = kRoi.width * C * int(sizeof(T));
                    return lut_call<T, C, AC4, IP>(src.data(), step, d, step, kRoi,
                                                   reinterpret_cast<const LutSpec*>(mem));
                }};
}

// Out-of-place and in-place executors of the same layout accept the same blocks; nothing in a
// table depends on where the result goes.
template <class T>
void lut_execs(std::vector<Exec>& e, const std::vector<LutConfig>& cfg) {
    e.push_back(lut_exec<T, 1, false, false>(cfg));
    e.push_back(lut_exec<T, 3, false, false>(cfg));
    e.push_back(lut_exec<T, 4, false, false>(cfg));
    e.push_back(lut_exec<T, 4, true, false>(cfg));
    e.push_back(lut_exec<T, 1, false, true>(cfg));
    e.push_back(lut_exec<T, 3, false, true>(cfg));
    e.push_back(lut_exec<T, 4, false, true>(cfg));
    e.push_back(lut_exec<T, 4, true, true>(cfg));
}

// Eighteen accepted tables and 32 executors, eight per type. Positions in cfg and in `good` agree,
// as lut_exec relies on.
Family lut_family() {
    Family f{"look-up table", 4096, {}, {}, {}};
    std::vector<LutConfig> cfg;
    const int types[4] = {DataType8u, DataType16u, DataType16s, DataType32f};
    const int interps[3] = {1, 2, 6};
    int k = 0;
    for (int t : types)
        for (int code : {1, 3, 4, 9}) cfg.push_back({t, code, interps[k++ % 3]});
    // The cycle gives 8u with one channel only mode 1. These two rows add modes 2 and 6, so one
    // executor meets all three modes within a single type and layout.
    cfg.push_back({DataType8u, 1, 2});
    cfg.push_back({DataType8u, 1, 6});
    for (const auto& c : cfg) {
        // The type is a run-time number in cfg but a template argument of lut_good, so this chain
        // turns one into the other. The last branch takes whatever is left, which is 32f.
        if (c.type == DataType8u) f.good.push_back(lut_good<zot8u>(c));
        else if (c.type == DataType16u) f.good.push_back(lut_good<zot16u>(c));
        else if (c.type == DataType16s) f.good.push_back(lut_good<zot16s>(c));
        else f.good.push_back(lut_good<zot32f>(c));
    }
    // Static for the same reason as the histogram tables: the rows below run after this function
    // returns.
    static const zot32s v[5] = {0, 10, 20, 30, 40}, l[5] = {0, 10, 20, 30, 40}, same[5] = {0, 10, 10, 20, 30};
    static const zot32s* const pv[4] = {v, v, v, v};
    static const zot32s* const pl[4] = {l, l, l, l};
    // Again the fault is not in the first channel: the null is in the third, the repeated level in
    // the second and the single level in the fourth. The rows therefore use codes with enough
    // channels to reach it.
    static const zot32s* const pnull[4] = {v, v, nullptr, v};
    static const zot32s* const psame[4] = {l, same, l, l};
    // nHuge has its large count in the first channel, so a one-channel row is enough to pass the
    // limit.
    static const int n5[4] = {5, 5, 5, 5}, n1[4] = {5, 5, 5, 1}, nHuge[4] = {1 << 28, 5, 5, 5};
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<LutSpec*>(m); };
    auto query = [](int interp, int type, int code, ImageSize roi, const int* n) {
        return int_query([=](int* s) { return zotiLUT_GetSize(interp, type, code, roi, n, s); });
    };
    // The rows without a query break pointers or level values, which zotiLUT_GetSize does not
    // take. Repeated levels are tried with mode 6, the cubic one.
    f.bad = {
        init("interpolation 3", StatusBadInterpolation, query(3, DataType8u, 1, kRoi, n5),
             [=](std::uint8_t* m) { return zotiLUT_Init_8u(3, 1, kRoi, pv, pl, n5, spec(m)); }),
        init("empty region", StatusBadSize, query(1, DataType16u, 3, ImageSize{0, 4}, n5),
             [=](std::uint8_t* m) { return zotiLUT_Init_16u(1, 3, ImageSize{0, 4}, pv, pl, n5, spec(m)); }),
        init("null values", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiLUT_Init_16s(2, 1, kRoi, nullptr, pl, n5, spec(m)); }),
        init("null spec", StatusNullPointer, {},
             [=](std::uint8_t*) { return zotiLUT_Init_8u(2, 1, kRoi, pv, pl, n5, nullptr); }),
        init("channel code 2", StatusBadChannel, query(6, DataType16s, 2, kRoi, n5),
             [=](std::uint8_t* m) { return zotiLUT_Init_16s(6, 2, kRoi, pv, pl, n5, spec(m)); }),
        init("null channel values", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiLUT_Init_8u(1, 4, kRoi, pnull, pl, n5, spec(m)); }),
        init("one level", StatusBadLutLevels, query(1, DataType16u, 4, kRoi, n1),
             [=](std::uint8_t* m) { return zotiLUT_Init_16u(1, 4, kRoi, pv, pl, n1, spec(m)); }),
        init("cubic over two equal levels", StatusBadLutLevels, {},
             [=](std::uint8_t* m) { return zotiLUT_Init_8u(6, 3, kRoi, pv, psame, n5, spec(m)); }),
        // 32f nearest, one channel: 8 x 2^28 + 288 bytes.
        init("levels beyond 31 bits", StatusSizeOverflow, query(1, DataType32f, 1, kRoi, nHuge),
             [=](std::uint8_t* m) {
                 // The tables hold two floats while the count claims 2^28, so the row depends on
                 // the size being refused before any level is read. The size is 2147483648 + 288
                 // bytes against a limit of 2147483647.
                 static const zot32f f[2] = {0, 1};
                 static const zot32f* const pf[4] = {f, f, f, f};
                 return zotiLUT_Init_32f(1, 1, kRoi, pf, pf, nHuge, spec(m));
             }),
    };
    lut_execs<zot8u>(f.execs, cfg);
    lut_execs<zot16u>(f.execs, cfg);
    lut_execs<zot16s>(f.execs, cfg);
    lut_execs<zot32f>(f.execs, cfg);
    return f;
}

// --- General filter with borders -----------------------------------------------------------------

struct GenConfig {
    // Whether the taps are 32f or 16s. `type` is the element type of the image and is independent
    // of it, except that 16s taps are not paired with 32f images.
    bool floatTaps;
    int type, channels;
    ImageSize kernel;
};

// Includes single-row and single-column kernels and one with even sides, which has no central tap.
// general_family walks this list in turn, and gen_buffer goes through all of it.
const ImageSize kGenKernels[] = {{3, 3}, {5, 3}, {1, 3}, {3, 1}, {2, 2}};

// Makes the good row for one filter. The two tap types have separate initialisers, and the 16s one
// takes a divisor, 4 here, which the float one does not.
Init gen_good(const GenConfig& c) {
    const std::string name = std::string(c.floatTaps ? "32f taps " : "16s taps ") + std::to_string(c.type) + " C" +
                             std::to_string(c.channels) + " " + std::to_string(c.kernel.width) + "x" +
                             std::to_string(c.kernel.height);
    return init(name, 0,
                int_query([c](int* s) {
                    // Receives the work-buffer size, which this row does not need; the executor
                    // asks for it in gen_buffer.
                    int b;
                    return zotiFilterBorderGetSize(c.kernel, kRoi, c.type, c.floatTaps ? DataType32f : DataType16s,
                                                   c.channels, s, &b);
                }),
                [c](std::uint8_t* mem) {
                    const int n = c.kernel.width * c.kernel.height;
                    auto* spec = reinterpret_cast<FilterBorderSpec*>(mem);
                    if (c.floatTaps) {
                        std::vector<zot32f> k(static_cast<std::size_t>(n));
                        // The taps 1 to n over n * n add up to (n + 1) / (2n), which is 45 / 81 =
                        // 0.56 for 3x3. The sum stays below 1 for these kernels, so the result
                        // keeps within the range of the image, and no two taps are equal.
                        for (int i = 0; i < n; ++i) k[std::size_t(i)] = zot32f(i + 1) / zot32f(n * n);
                        return zotiFilterBorderInit_32f(k.data(), c.kernel, c.type, c.channels, RoundHalfEven, spec);
                    }
                    std::vector<zot16s> k(static_cast<std::size_t>(n));
                    // For 3x3 this gives -1, 0, 1, -1, 4, 1, -1, 0, 1. The sum is 4, so with the
                    // divisor 4 a flat image is unchanged. The negative taps let single results
                    // fall below zero. The 2x2 kernel is -1, 0, 5, -1, with a sum of 3.
                    for (int i = 0; i < n; ++i) k[std::size_t(i)] = zot16s(i % 3 - 1 + (i == n / 2 ? 4 : 0));
                    return zotiFilterBorderInit_16s(k.data(), c.kernel, 4, c.type, c.channels, RoundHalfAway, spec);
                });
}

// The typed front of the filter entries. The macro below fixes the border mode to replicate, so
// the border value is passed along without deciding any pixel.
template <class T, int C>
StatusCode gen_call(const T* s, int ss, T* d, int ds, ImageSize r, const T* v, const FilterBorderSpec* p, zot8u* b);
#define ZT_GEN(T, N, C)                                                                                        \
    template <> StatusCode gen_call<T, C>(const T* s, int ss, T* d, int ds, ImageSize r, const T* v,           \
                                          const FilterBorderSpec* p, zot8u* b) {                               \
        return zotiFilterBorder_##N##_C##C##R(s, ss, d, ds, r, BorderReplicate, v, p, b);                      \
    }
#define ZT_GEN_TYPE(T, N) ZT_GEN(T, N, 1) ZT_GEN(T, N, 3) ZT_GEN(T, N, 4)
ZT_GEN_TYPE(zot8u, 8u)
ZT_GEN_TYPE(zot16u, 16u)
ZT_GEN_TYPE(zot16s, 16s)
ZT_GEN_TYPE(zot32f, 32f)
#undef ZT_GEN_TYPE
#undef ZT_GEN

// The largest work buffer any kernel of the rows needs for this type and channel count.
int gen_buffer(int type, int ch) {
    // An executor gets only the bytes of a block and cannot see which kernel or tap type built it,
    // so the buffer has to suit the largest. A combination the query refuses adds nothing to the
    // maximum.
    int most = 0;
    for (ImageSize k : kGenKernels)
        for (int tap : {DataType16s, DataType32f}) {
            int s = 0, b = 0;
            if (zotiFilterBorderGetSize(k, kRoi, type, tap, ch, &s, &b) == 0) most = std::max(most, b);
        }
    return most;
}

// Accepts the blocks of both tap types for its image type and channel count: the tap type is a
// property of the block, not of the entry.
template <class T, int C>
Exec gen_exec(const std::vector<GenConfig>& cfg) {
    std::vector<int> a;
    for (std::size_t i = 0; i < cfg.size(); ++i)
        if (cfg[i].type == type_code<T>() && cfg[i].channels == C) a.push_back(int(i));
    return Exec{std::string("FilterBorder_") + type_name<T>() + "_C" + std::to_string(C) + "R", a,
                [](std::uint8_t* mem, Sink& out) {
                    const auto src = image<T>(kRoi.width, kRoi.height, C);
                    T* d = out.of<T>(src.size());
                    zot8u* buf = out.bytes(std::size_t(gen_buffer(type_code<T>(), C)));
                    // Four zeros, enough for the widest layout.
                    const T value[4] = {};
                    const int step = kRoi.width * C * int(sizeof(T));
                    return gen_call<T, C>(src.data(), step, d, step, kRoi, value,
                                          reinterpret_cast<const FilterBorderSpec*>(mem), buf);
                }};
}

template <class T>
void gen_execs(std::vector<Exec>& e, const std::vector<GenConfig>& cfg) {
    e.push_back(gen_exec<T, 1>(cfg));
    e.push_back(gen_exec<T, 3>(cfg));
    e.push_back(gen_exec<T, 4>(cfg));
}

// 21 accepted filters: two tap types for the three integer image types and float taps alone for
// 32f, each with three channel counts.
Family general_family() {
    Family f{"general filter", 4096, {}, {}, {}};
    std::vector<GenConfig> cfg;
    const int types[4] = {DataType8u, DataType16u, DataType16s, DataType32f};
    int k = 0;
    for (int t : types)
        for (int ch : {1, 3, 4})
            for (bool ft : {false, true}) {
                // 16s taps over a 32f image are a refused request, as the row "16s: data type 32f"
                // below states. The skip comes before k++, so it does not use up a kernel.
                if (!ft && t == DataType32f) continue;
                cfg.push_back({ft, t, ch, kGenKernels[k++ % 5]});
            }
    for (const auto& c : cfg) f.good.push_back(gen_good(c));
    // Kernels for the refused rows; static because those rows run later. The integer taps add up
    // to 16, the divisor most of the rows pass.
    static const zot16s k16[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    static const zot32f k32[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<FilterBorderSpec*>(m); };
    auto query = [](ImageSize ks, int type, int tap, int ch) {
        return int_query([=](int* s) {
            int b;
            return zotiFilterBorderGetSize(ks, kRoi, type, tap, ch, s, &b);
        });
    };
    // A local that the lambdas copy, unlike the arrays above, which they reach through static
    // storage.
    const ImageSize k3{3, 3};
    // The 16s and 32f initialisers are separate entries, so most faults appear once for each.
    // Divisor 0 has only a 16s row, since the float initialiser has no divisor.
    f.bad = {
        init("16s: null kernel", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiFilterBorderInit_16s(nullptr, k3, 16, DataType8u, 1, 0, spec(m)); }),
        init("16s: null spec", StatusNullPointer, {},
             [=](std::uint8_t*) { return zotiFilterBorderInit_16s(k16, k3, 16, DataType8u, 1, 0, nullptr); }),
        init("16s: kernel 0 wide", StatusBadSize, query(ImageSize{0, 3}, DataType8u, DataType16s, 1),
             [=](std::uint8_t* m) {
                 return zotiFilterBorderInit_16s(k16, ImageSize{0, 3}, 16, DataType8u, 1, 0, spec(m));
             }),
        init("16s: data type 32f", StatusBadDataType, {},
             [=](std::uint8_t* m) { return zotiFilterBorderInit_16s(k16, k3, 16, DataType32f, 1, 0, spec(m)); }),
        init("16s: data type 2", StatusBadDataType, query(k3, 2, DataType16s, 1),
             [=](std::uint8_t* m) { return zotiFilterBorderInit_16s(k16, k3, 16, 2, 1, 0, spec(m)); }),
        init("16s: five channels", StatusBadChannel, query(k3, DataType16s, DataType16s, 5),
             [=](std::uint8_t* m) { return zotiFilterBorderInit_16s(k16, k3, 16, DataType16s, 5, 0, spec(m)); }),
        init("16s: rounding mode 3", StatusBadRoundMode, {},
             [=](std::uint8_t* m) { return zotiFilterBorderInit_16s(k16, k3, 16, DataType16u, 3, 3, spec(m)); }),
        init("16s: kernel beyond 31 bits", StatusSizeOverflow, query(ImageSize{40000, 40000}, DataType8u, DataType16s, 1),
             [=](std::uint8_t* m) {
                 // The kernel is declared as 1.6e9 taps, 3.2e9 bytes in 16s, but k16 holds nine.
                 // The row relies on the size being refused before the taps are read.
                 return zotiFilterBorderInit_16s(k16, ImageSize{40000, 40000}, 16, DataType8u, 1, 0, spec(m));
             }),
        init("32f: kernel beyond 31 bits", StatusSizeOverflow, query(ImageSize{30000, 30000}, DataType32f, DataType32f, 1),
             [=](std::uint8_t* m) {
                 // 9e8 taps of 4 bytes make 3.6e9 bytes, past the limit by taps alone.
                 return zotiFilterBorderInit_32f(k32, ImageSize{30000, 30000}, DataType32f, 1, 0, spec(m));
             }),
        init("16s: divisor 0", StatusZeroDivisor, {},
             [=](std::uint8_t* m) { return zotiFilterBorderInit_16s(k16, k3, 0, DataType8u, 4, 1, spec(m)); }),
        init("32f: null kernel", StatusNullPointer, {},
             [=](std::uint8_t* m) { return zotiFilterBorderInit_32f(nullptr, k3, DataType32f, 1, 0, spec(m)); }),
        init("32f: kernel 0 high", StatusBadSize, query(ImageSize{3, 0}, DataType32f, DataType32f, 1),
             [=](std::uint8_t* m) {
                 return zotiFilterBorderInit_32f(k32, ImageSize{3, 0}, DataType32f, 1, 0, spec(m));
             }),
        init("32f: data type 19", StatusBadDataType, query(k3, 19, DataType32f, 3),
             [=](std::uint8_t* m) { return zotiFilterBorderInit_32f(k32, k3, 19, 3, 0, spec(m)); }),
        init("32f: no channels", StatusBadChannel, query(k3, DataType8u, DataType32f, 0),
             [=](std::uint8_t* m) { return zotiFilterBorderInit_32f(k32, k3, DataType8u, 0, 0, spec(m)); }),
        init("32f: rounding mode 5", StatusBadRoundMode, {},
             [=](std::uint8_t* m) { return zotiFilterBorderInit_32f(k32, k3, DataType16s, 3, 5, spec(m)); }),
    };
    gen_execs<zot8u>(f.execs, cfg);
    gen_execs<zot16u>(f.execs, cfg);
    gen_execs<zot16s>(f.execs, cfg);
    gen_execs<zot32f>(f.execs, cfg);
    std::vector<int> all(cfg.size());
    for (std::size_t i = 0; i < cfg.size(); ++i) all[i] = int(i);
    // Takes every block of the family. Nothing goes to the sink: the entry works on the block
    // itself, through a pointer that is not const.
    f.execs.push_back(Exec{"FilterBorderSetMode", all, [](std::uint8_t* mem, Sink&) {
                               return zotiFilterBorderSetMode(HintQuick, 0, reinterpret_cast<FilterBorderSpec*>(mem));
                           }});
    return f;
}

// --- Bilateral filter ----------------------------------------------------------------------------

struct BilConfig {
    // Selects the _L entries, which take 64-bit sizes. Blocks from the two kinds are kept apart in
    // the accepts lists even when the type, channel count and radius would fit.
    bool wide;
    int type, channels, radius;
};

// Query and initialiser must come from the same kind of entry and get the same arguments. The 100
// and 2 they share are the kind and method the good rows use; other values of both appear in the
// refused rows.
Init bil_good(const BilConfig& c) {
    const std::string name = std::string(c.wide ? "_L " : "") + std::to_string(c.type) + " C" +
                             std::to_string(c.channels) + " radius " + std::to_string(c.radius);
    // The _L query writes 64-bit sizes, so int_query does not fit and the conversion is repeated
    // here, with the same rule of 0 bytes on refusal.
    Q q = c.wide ? Q([c](std::size_t* bytes) {
        zot64s s = 0, b = 0;
        const StatusCode st = zotiFilterBilateralBorderGetBufferSize_L(
            100, ImageSizeL{kRoi.width, kRoi.height}, c.radius, c.type, c.channels, 2, &s, &b);
        *bytes = st == 0 ? std::size_t(s) : 0;
        return st;
    })
                 : int_query([c](int* s) {
                       int b;
                       return zotiFilterBilateralBorderGetBufferSize(100, kRoi, c.radius, c.type, c.channels, 2, s, &b);
                   });
    return init(name, 0, q, [c](std::uint8_t* mem) {
        auto* spec = reinterpret_cast<BilateralSpec*>(mem);
        if (c.wide)
            return zotiFilterBilateralBorderInit_L(100, ImageSizeL{kRoi.width, kRoi.height}, c.radius, c.type,
                                                   c.channels, 2, 400.0f, 4.0f, spec);
        return zotiFilterBilateralBorderInit(100, kRoi, c.radius, c.type, c.channels, 2, 400.0f, 4.0f, spec);
    });
}

// Makes an executor that accepts a block only if it came from the matching kind of initialiser, so
// an _L block is foreign to the plain entry and the other way round.
template <class T, int C, bool Wide>
Exec bil_exec(const std::vector<BilConfig>& cfg) {
    std::vector<int> a;
    for (std::size_t i = 0; i < cfg.size(); ++i)
        if (cfg[i].wide == Wide && cfg[i].type == type_code<T>() && cfg[i].channels == C) a.push_back(int(i));
    return Exec{std::string("FilterBilateralBorder_") + type_name<T>() + "_C" + std::to_string(C) + "R" +
                    (Wide ? "_L" : ""),
                a, [](std::uint8_t* mem, Sink& out) {
                    const auto src = image<T>(kRoi.width, kRoi.height, C);
                    T* d = out.of<T>(src.size());
                    int most = 0;
                    // The radius is hidden in the block, so the buffer is sized for the largest of
                    // 1 to 3, the radii the configurations use. A configuration with radius 4
                    // would need this loop extended. The _L executors size their buffer by the
                    // same int query.
                    for (int r = 1; r <= 3; ++r) {
                        int s = 0, b = 0;
                        zotiFilterBilateralBorderGetBufferSize(100, kRoi, r, type_code<T>(), C, 2, &s, &b);
                        most = std::max(most, b);
                    }
                    zot8u* buf = out.bytes(std::size_t(most));
                    const T value[3] = {};
                    const int step = kRoi.width * C * int(sizeof(T));
                    const auto* spec = reinterpret_cast<const BilateralSpec*>(mem);
                    // The wide branch looks only at the channel count and always calls an 8u
                    // entry, so the template compiles with Wide set for zot8u only.
                    if constexpr (Wide) {
                        const ImageSizeL roi{kRoi.width, kRoi.height};
                        if constexpr (C == 1)
                            return zotiFilterBilateralBorder_8u_C1R_L(src.data(), step, d, step, roi, BorderReplicate,
                                                                      value, spec, buf);
                        else
                            return zotiFilterBilateralBorder_8u_C3R_L(src.data(), step, d, step, roi, BorderReplicate,
                                                                      value, spec, buf);
                    } else if constexpr (std::is_same_v<T, zot8u> && C == 1) {
                        return zotiFilterBilateralBorder_8u_C1R(src.data(), step, d, step, kRoi, BorderReplicate,
                                                                value, spec, buf);
                    } else if constexpr (std::is_same_v<T, zot8u>) {
                        return zotiFilterBilateralBorder_8u_C3R(src.data(), step, d, step, kRoi, BorderReplicate,
                                                                value, spec, buf);
                    } else if constexpr (C == 1) {
                        return zotiFilterBilateralBorder_32f_C1R(src.data(), step, d, step, kRoi, BorderReplicate,
                                                                 value, spec, buf);
                    } else {
                        return zotiFilterBilateralBorder_32f_C3R(src.data(), step, d, step, kRoi, BorderReplicate,
                                                                 value, spec, buf);
                    }
                }};
}

// Eight accepted blocks and six executors. The last configuration, _L with 32f, is on no accepts
// list: its initialiser must succeed, yet every executor treats the block as foreign.
Family bilateral_family() {
    Family f{"bilateral filter", 8192, {}, {}, {}};
    // The positions matter to bil_exec, which selects from this list by kind, type and channels.
    // Radii 1, 2 and 3 all occur.
    const std::vector<BilConfig> cfg = {
        {false, DataType8u, 1, 1}, {false, DataType8u, 3, 2},  {false, DataType32f, 1, 3},
        {false, DataType32f, 3, 1}, {false, DataType8u, 1, 3}, {true, DataType8u, 1, 2},
        {true, DataType8u, 3, 3},  {true, DataType32f, 1, 1},
    };
    for (const auto& c : cfg) f.good.push_back(bil_good(c));
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<BilateralSpec*>(m); };
    auto query = [](int kind, ImageSize roi, int r, int type, int ch, int method) {
        return int_query([=](int* s) {
            int b;
            return zotiFilterBilateralBorderGetBufferSize(kind, roi, r, type, ch, method, s, &b);
        });
    };
    // For refused rows only: the byte count is left unwritten, since just the status counts there.
    // A good row must use the query in bil_good instead.
    auto query_l = [](int kind, ImageSizeL roi, int r, int type, int ch, int method) {
        return Q([=](std::size_t*) {
            zot64s s, b;
            return zotiFilterBilateralBorderGetBufferSize_L(kind, roi, r, type, ch, method, &s, &b);
        });
    };
    const ImageSizeL roiL{kRoi.width, kRoi.height};
    // Rows come for both kinds of entry, as each has its own initialiser. Only the two null spec
    // rows lack a query, because the query has no spec argument to refuse.
    f.bad = {
        init("null spec", StatusNullPointer, {},
             [=](std::uint8_t*) { return zotiFilterBilateralBorderInit(100, kRoi, 1, 1, 1, 2, 1, 1, nullptr); }),
        init("empty region", StatusBadSize, query(100, ImageSize{4, 0}, 1, 1, 1, 2),
             [=](std::uint8_t* m) {
                 return zotiFilterBilateralBorderInit(100, ImageSize{4, 0}, 1, 1, 1, 2, 1, 1, spec(m));
             }),
        init("radius 0", StatusBadMaskSize, query(100, kRoi, 0, 13, 3, 2),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit(100, kRoi, 0, 13, 3, 2, 1, 1, spec(m)); }),
        init("kind 99", StatusUnsupportedMode, query(99, kRoi, 1, 1, 3, 2),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit(99, kRoi, 1, 1, 3, 2, 1, 1, spec(m)); }),
        init("method 1", StatusUnsupportedMode, query(100, kRoi, 2, 13, 1, 1),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit(100, kRoi, 2, 13, 1, 1, 1, 1, spec(m)); }),
        init("data type 16u", StatusBadDataType, query(100, kRoi, 2, DataType16u, 1, 2),
             [=](std::uint8_t* m) {
                 return zotiFilterBilateralBorderInit(100, kRoi, 2, DataType16u, 1, 2, 1, 1, spec(m));
             }),
        init("four channels", StatusBadChannelCount, query(100, kRoi, 2, 1, 4, 2),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit(100, kRoi, 2, 1, 4, 2, 1, 1, spec(m)); }),
        init("_L: null spec", StatusNullPointer, {},
             [=](std::uint8_t*) { return zotiFilterBilateralBorderInit_L(100, roiL, 1, 1, 1, 2, 1, 1, nullptr); }),
        init("_L: empty region", StatusBadSize, query_l(100, ImageSizeL{0, 4}, 1, 1, 1, 2),
             [=](std::uint8_t* m) {
                 return zotiFilterBilateralBorderInit_L(100, ImageSizeL{0, 4}, 1, 1, 1, 2, 1, 1, spec(m));
             }),
        init("_L: radius -1", StatusBadMaskSize, query_l(100, roiL, -1, 1, 1, 2),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit_L(100, roiL, -1, 1, 1, 2, 1, 1, spec(m)); }),
        init("_L: method 3", StatusUnsupportedMode, query_l(100, roiL, 1, 1, 3, 3),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit_L(100, roiL, 1, 1, 3, 3, 1, 1, spec(m)); }),
        init("_L: data type 16s", StatusBadDataType, query_l(100, roiL, 1, DataType16s, 3, 2),
             [=](std::uint8_t* m) {
                 return zotiFilterBilateralBorderInit_L(100, roiL, 1, DataType16s, 3, 2, 1, 1, spec(m));
             }),
        init("_L: buffer beyond 31 bits", StatusSizeOverflow, query_l(100, ImageSizeL{zot64s(1) << 40, 4}, 1, 1, 1, 2),
             [=](std::uint8_t* m) {
                 // A width of 2^40 can only be expressed in the 64-bit size. The row states that
                 // the _L entries still refuse a buffer past 31 bits, although they report sizes
                 // in 64.
                 return zotiFilterBilateralBorderInit_L(100, ImageSizeL{zot64s(1) << 40, 4}, 1, 1, 1, 2, 1, 1, spec(m));
             }),
        init("buffer beyond 31 bits", StatusSizeOverflow, query(100, ImageSize{1 << 30, 1 << 30}, 2, 13, 3, 2),
             [=](std::uint8_t* m) {
                 // The region has 2^60 pixels, so any buffer that grows with it passes the limit,
                 // even if each side fits an int.
                 return zotiFilterBilateralBorderInit(100, ImageSize{1 << 30, 1 << 30}, 2, 13, 3, 2, 1, 1, spec(m));
             }),
        init("_L: two channels", StatusBadChannelCount, query_l(100, roiL, 1, 1, 2, 2),
             [=](std::uint8_t* m) { return zotiFilterBilateralBorderInit_L(100, roiL, 1, 1, 2, 2, 1, 1, spec(m)); }),
    };
    f.execs = {bil_exec<zot8u, 1, false>(cfg), bil_exec<zot8u, 3, false>(cfg), bil_exec<zot32f, 1, false>(cfg),
               bil_exec<zot32f, 3, false>(cfg), bil_exec<zot8u, 1, true>(cfg), bil_exec<zot8u, 3, true>(cfg)};
    return f;
}

// --- Gaussian adaptive threshold -----------------------------------------------------------------

Family adaptive_family() {
    // Three accepted blocks, for masks of side 1, 3 and 5, and two executors that accept all
    // three.
    Family f{"adaptive Gaussian threshold", 512, {}, {}, {}};
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<AdaptiveGaussSpec*>(m); };
    // As elsewhere, the query yields two sizes and the row keeps the first, the block size.
    auto query = [](ImageSize roi, ImageSize mask, int type, int ch) {
        return int_query([=](int* s) {
            int b;
            return zotiThresholdAdaptiveGaussGetBufferSize(roi, mask, type, ch, s, &b);
        });
    };
    for (int m : {1, 3, 5}) {
        const ImageSize mask{m, m};
        f.good.push_back(init("mask " + std::to_string(m), 0, query(kRoi, mask, 1, 1), [=](std::uint8_t* b) {
            // The last argument is 0 for the mask of 3 and 1.5 for the others, so the initialiser
            // meets both a zero and a positive value.
            return zotiThresholdAdaptiveGaussInit(kRoi, mask, 1, 1, spec(b), m == 3 ? 0.0f : 1.5f);
        }));
    }
    const ImageSize m3{3, 3};
    // Mask faults come in two kinds with one status: an even side and sides that differ. The 3 by
    // 5 mask has two odd sides, so only a comparison of width and height can refuse it.
    f.bad = {
        init("null spec", StatusNullPointer, {},
             [=](std::uint8_t*) { return zotiThresholdAdaptiveGaussInit(kRoi, m3, 1, 1, nullptr, 1); }),
        init("empty region", StatusBadSize, query(ImageSize{0, 0}, m3, 1, 1),
             [=](std::uint8_t* b) { return zotiThresholdAdaptiveGaussInit(ImageSize{0, 0}, m3, 1, 1, spec(b), 1); }),
        init("even mask", StatusBadMaskSize, query(kRoi, ImageSize{4, 4}, 1, 1),
             [=](std::uint8_t* b) { return zotiThresholdAdaptiveGaussInit(kRoi, ImageSize{4, 4}, 1, 1, spec(b), 1); }),
        init("mask not square", StatusBadMaskSize, query(kRoi, ImageSize{3, 5}, 1, 1),
             [=](std::uint8_t* b) { return zotiThresholdAdaptiveGaussInit(kRoi, ImageSize{3, 5}, 1, 1, spec(b), 1); }),
        init("data type 16u", StatusBadDataType, query(kRoi, m3, DataType16u, 1),
             [=](std::uint8_t* b) { return zotiThresholdAdaptiveGaussInit(kRoi, m3, DataType16u, 1, spec(b), 1); }),
        init("three channels", StatusBadChannelCount, query(kRoi, m3, 1, 3),
             [=](std::uint8_t* b) { return zotiThresholdAdaptiveGaussInit(kRoi, m3, 1, 3, spec(b), 1); }),
        init("buffer beyond 31 bits", StatusSizeOverflow, query(ImageSize{1 << 30, 1 << 30}, m3, 1, 1),
             [=](std::uint8_t* b) {
                 return zotiThresholdAdaptiveGaussInit(ImageSize{1 << 30, 1 << 30}, m3, 1, 1, spec(b), 1);
             }),
        // The largest odd mask with the largest region: products past 2^63 in the size.
        init("largest mask and region", StatusSizeOverflow,
             query(ImageSize{0x7FFFFFFF, 0x7FFFFFFF}, ImageSize{0x7FFFFFFF, 0x7FFFFFFF}, 1, 1),
             [=](std::uint8_t* b) {
                 return zotiThresholdAdaptiveGaussInit(ImageSize{0x7FFFFFFF, 0x7FFFFFFF},
                                                       ImageSize{0x7FFFFFFF, 0x7FFFFFFF}, 1, 1, spec(b), 1);
             }),
    };
    // Both forms accept blocks 0, 1 and 2, because the block does not record whether the result
    // goes back into the source.
    for (bool inPlace : {false, true}) {
        f.execs.push_back(Exec{inPlace ? "ThresholdAdaptiveGauss_8u_C1IR" : "ThresholdAdaptiveGauss_8u_C1R",
                               {0, 1, 2}, [inPlace](std::uint8_t* mem, Sink& out) {
                                   const auto src = image<zot8u>(kRoi.width, kRoi.height, 1);
                                   zot8u* d = out.of<zot8u>(src.size());
                                   int s = 0, b = 0;
                                   // Sized for the 5x5 mask, the largest of the three: the
                                   // executor cannot tell which mask its block was built for.
                                   zotiThresholdAdaptiveGaussGetBufferSize(kRoi, ImageSize{5, 5}, 1, 1, &s, &b);
                                   zot8u* buf = out.bytes(std::size_t(b));
                                   const auto* sp = reinterpret_cast<const AdaptiveGaussSpec*>(mem);
                                   // The image is then the sink's own memory, and src serves only
                                   // to give its size. The step equals the width because an 8u
                                   // pixel of one channel is one byte.
                                   if (inPlace) {
                                       return zotiThresholdAdaptiveGauss_8u_C1IR(d, kRoi.width, kRoi, 2.0f, 255, 0,
                                                                                 BorderReplicate, 0, sp, buf);
                                   }
                                   return zotiThresholdAdaptiveGauss_8u_C1R(src.data(), kRoi.width, d, kRoi.width,
                                                                            kRoi, 2.0f, 255, 0, BorderReplicate, 0,
                                                                            sp, buf);
                               }});
    }
    return f;
}

// --- Histograms of oriented gradients ------------------------------------------------------------

constexpr ImageSize kHogRoi{24, 20};

// Three accepted layouts, refused ones derived from the first, and executors for four types with
// one and three channels plus the two size getters.
Family hog_family() {
    Family f{"HOG", 8192, {}, {}, {}};
    // Window positions of a block per axis are (window - block) / step + 1. The first layout has 3
    // x 3 blocks of 4 cells with 9 bins, 324 values; the second has 3 x 5 x 16 = 240 and the third
    // 2 x 1 x 64 = 128.
    const std::vector<HogConfig> cfg = {
        {0, 4, 8, 4, 9, 4.0f, 0.2f, {16, 16}},
        {1, 2, 4, 2, 4, 1.0f, 0.5f, {8, 12}},
        {0, 8, 16, 8, 16, 8.0f, 0.3f, {24, 16}},
    };
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<HogSpec*>(m); };
    for (std::size_t i = 0; i < cfg.size(); ++i) {
        // Copied so that the lambdas hold the configuration themselves. They pass its address to
        // the library, and a pointer into cfg would dangle once this function returns.
        const HogConfig c = cfg[i];
        f.good.push_back(init("config " + std::to_string(i), 0,
                              int_query([c](int* s) { return zotiHOGGetSize(&c, s); }),
                              [=](std::uint8_t* m) { return zotiHOGInit(&c, spec(m)); }));
    }
    // Adds a refused row in which the size query and the initialiser must both give the same
    // status. The configuration is taken by value, so the caller can go on changing its own copy.
    auto bad = [&](std::string name, StatusCode want, HogConfig c) {
        f.bad.push_back(init(name, want, int_query([c](int* s) { return zotiHOGGetSize(&c, s); }),
                             [=](std::uint8_t* m) { return zotiHOGInit(&c, spec(m)); }));
    };
    const HogConfig g = cfg[0];
    HogConfig c = g;
    // Three fields change together so that the block stays two cells wide and the step one cell;
    // the cell side is then the only fault. The rows below go back to g first, so their changes do
    // not pile up.
    c.cellSide = 1, c.blockSide = 2, c.blockStep = 1;
    bad("cell side 1", StatusUnsupportedMode, c);
    c = g, c.blockSide = 12;
    bad("block of three cells", StatusUnsupportedMode, c);
    // With step 6 the window is off the grid as well, since 16 - 8 is no multiple of 6. The row
    // expects StatusUnsupportedMode, so the step has to be judged before the window.
    c = g, c.blockStep = 6;
    bad("step not a multiple of the cell", StatusUnsupportedMode, c);
    // One more than the 16 bins of the third accepted layout.
    c = g, c.binCount = 17;
    bad("17 bins", StatusUnsupportedMode, c);
    c = g, c.weightSigma = 0.0f;
    bad("sigma 0", StatusUnsupportedMode, c);
    c = g, c.clipLevel = -1.0f;
    bad("negative threshold", StatusUnsupportedMode, c);
    // 18 - 8 = 10 is not a multiple of the step 4, so the last block would not end at the window's
    // edge.
    c = g, c.windowSize = ImageSize{18, 16};
    bad("window off the step grid", StatusBadSize, c);
    // The height of 4 is less than the block side of 8, while the width is fine.
    c = g, c.windowSize = ImageSize{16, 4};
    bad("window lower than a block", StatusBadSize, c);
    // (2^30 - 2)^2 block positions of 64 values: past 2^63.
    c = HogConfig{0, 2, 4, 2, 16, 1.0f, 0.5f, {0x7FFFFFFE, 0x7FFFFFFE}};
    bad("descriptor beyond 63 bits", StatusSizeOverflow, c);
    // 2^30 - 1 positions of 8 values, 2^35 bytes.
    c = HogConfig{0, 2, 4, 2, 2, 1.0f, 0.5f, {0x7FFFFFFE, 4}};
    bad("descriptor beyond 31 bits", StatusSizeOverflow, c);
    // This null pointer row does have a query, because the configuration is an argument of the
    // size query too. The spec in the next row is not, so that row has none.
    f.bad.push_back(init("null configuration", StatusNullPointer,
                         int_query([](int* s) { return zotiHOGGetSize(nullptr, s); }),
                         [=](std::uint8_t* m) { return zotiHOGInit(nullptr, spec(m)); }));
    // The lambda captures g by value and passes the address of its own copy.
    f.bad.push_back(init("null spec", StatusNullPointer, {}, [=](std::uint8_t*) { return zotiHOGInit(&g, nullptr); }));

    const std::vector<int> all = {0, 1, 2};
    // Adds one executor. `call` is the typed library call, stored by value; this wrapper gives it
    // the descriptor memory, the buffer and the window positions.
    auto hog = [&](std::string name, auto call) {
        f.execs.push_back(Exec{name, all, [call](std::uint8_t* mem, Sink& out) {
                                   // Two windows of the largest layout need 2 x 324 = 648 floats,
                                   // so 4096 leaves ample room for a new layout.
                                   zot32f* d = out.of<zot32f>(4096);
                                   // The same 12 bytes per pixel as the HOG work row below, 12 x
                                   // 24 x 20 = 5760 in all.
                                   zot8u* buf = out.bytes(std::size_t(12) * kHogRoi.width * kHogRoi.height);
                                   // The third layout has a window 24 wide, so from (4, 4) it
                                   // reaches column 28 of an image 24 wide. The border mode is
                                   // thereby put to use as well.
                                   const ImagePoint at[2] = {{0, 0}, {4, 4}};
                                   return call(at, d, reinterpret_cast<const HogSpec*>(mem), buf);
                               }});
    };
// Defines the executors of one type. They are separate lambdas because the one-channel entry takes
// the border value as a scalar and the three-channel entry takes an array.
#define ZT_HOG(N, T)                                                                                         \
    hog("HOG_" #N "_C1R", [](const ImagePoint* at, zot32f* d, const HogSpec* s, zot8u* b) {                  \
        const auto src = image<T>(kHogRoi.width, kHogRoi.height, 1);                                         \
        return zotiHOG_##N##_C1R(src.data(), kHogRoi.width * int(sizeof(T)), kHogRoi, at, 2, d, s,           \
                                 BorderReplicate, T(0), b);                                                  \
    });                                                                                                      \
    hog("HOG_" #N "_C3R", [](const ImagePoint* at, zot32f* d, const HogSpec* s, zot8u* b) {                  \
        const auto src = image<T>(kHogRoi.width, kHogRoi.height, 3);                                         \
        const T v[3] = {};                                                                                   \
        return zotiHOG_##N##_C3R(src.data(), 3 * kHogRoi.width * int(sizeof(T)), kHogRoi, at, 2, d, s,       \
                                 BorderReplicate, v, b);                                                     \
    });
    ZT_HOG(8u32f, zot8u)
    ZT_HOG(16u32f, zot16u)
    ZT_HOG(16s32f, zot16s)
    ZT_HOG(32f, zot32f)
#undef ZT_HOG
    f.execs.push_back(Exec{"HOGGetDescriptorSize", all, [](std::uint8_t* mem, Sink& out) {
                               return zotiHOGGetDescriptorSize(reinterpret_cast<const HogSpec*>(mem), out.of<int>(1));
                           }});
    f.execs.push_back(Exec{"HOGGetBufferSize", all, [](std::uint8_t* mem, Sink& out) {
                               // Passes the region because the buffer depends on the image as well
                               // as on the layout; the descriptor size above depends on the block
                               // alone.
                               return zotiHOGGetBufferSize(reinterpret_cast<const HogSpec*>(mem), kHogRoi,
                                                           out.of<int>(1));
                           }});
    return f;
}

// --- Moments -------------------------------------------------------------------------------------

Family moment_family() {
    // Two accepted states, one per hint. The state is both input and result here: measuring fills
    // it and the getters read it.
    Family f{"moments", 400, {}, {}, {}};
    auto state = [](std::uint8_t* m) { return reinterpret_cast<MomentState*>(m); };
    for (int hint : {HintQuick, HintPrecise})
        f.good.push_back(init("hint " + std::to_string(hint), 0,
                              int_query([hint](int* s) { return zotiMomentGetStateSize_64f(hint, s); }),
                              [=](std::uint8_t* m) { return zotiMomentInit_64f(state(m), hint); }));
    f.bad.push_back(init("null state", StatusNullPointer, {},
                         [](std::uint8_t*) { return zotiMomentInit_64f(nullptr, HintQuick); }));
    const std::vector<int> all = {0, 1};
// No output goes to the sink, which is why it is unnamed: the moments end up in the state. The
// `ch` argument has to match the layout name, and AC4 images hold 4 channels in memory.
#define ZT_MOM(N, T, C, ch)                                                                                      \
    f.execs.push_back(Exec{"Moments64f_" #N "_" #C, all, [](std::uint8_t* mem, Sink&) {                         \
                               const auto src = image<T>(kRoi.width, kRoi.height, ch);                          \
                               return zotiMoments64f_##N##_##C(src.data(), kRoi.width * ch * int(sizeof(T)),    \
                                                               kRoi, reinterpret_cast<MomentState*>(mem));      \
                           }});
    ZT_MOM(8u, zot8u, C1R, 1)
    ZT_MOM(8u, zot8u, C3R, 3)
    ZT_MOM(8u, zot8u, AC4R, 4)
    ZT_MOM(16u, zot16u, C1R, 1)
    ZT_MOM(16u, zot16u, C3R, 3)
    ZT_MOM(16u, zot16u, AC4R, 4)
    ZT_MOM(32f, zot32f, C1R, 1)
    ZT_MOM(32f, zot32f, C3R, 3)
    ZT_MOM(32f, zot32f, AC4R, 4)
#undef ZT_MOM
    // The getters read a state that holds moments: a one-channel image is measured first (on a
    // refused state that call is refused as well and the getter sees the state unchanged).
    auto getter = [&](std::string name, auto get) {
        // Measuring and reading happen in one executor, so it does not depend on another having
        // run before it. The status of the measuring call is dropped on purpose: the getter's
        // status is the result.
        f.execs.push_back(Exec{name, all, [get](std::uint8_t* mem, Sink& out) {
                                   const auto src = image<zot8u>(kRoi.width, kRoi.height, 1);
                                   zotiMoments64f_8u_C1R(src.data(), kRoi.width, kRoi,
                                                         reinterpret_cast<MomentState*>(mem));
                                   // Seven doubles, for the seven Hu moments. The getters for a
                                   // single moment share the same allocation.
                                   return get(reinterpret_cast<const MomentState*>(mem), out.of<zot64f>(7));
                               }});
    };
    // The spatial getters take an offset for the region's origin. The central ones take none, as
    // moments about the centroid do not change when the region is shifted.
    getter("GetSpatialMoment_64f", [](const MomentState* s, zot64f* v) {
        return zotiGetSpatialMoment_64f(s, 1, 1, 0, ImagePoint{2, 3}, v);
    });
    getter("GetCentralMoment_64f", [](const MomentState* s, zot64f* v) { return zotiGetCentralMoment_64f(s, 2, 0, 0, v); });
    getter("GetNormalizedSpatialMoment_64f", [](const MomentState* s, zot64f* v) {
        return zotiGetNormalizedSpatialMoment_64f(s, 0, 2, 0, ImagePoint{1, 1}, v);
    });
    getter("GetNormalizedCentralMoment_64f", [](const MomentState* s, zot64f* v) {
        return zotiGetNormalizedCentralMoment_64f(s, 1, 2, 0, v);
    });
    getter("GetHuMoments_64f", [](const MomentState* s, zot64f* v) { return zotiGetHuMoments_64f(s, 0, v); });
    return f;
}

// The families stay separate lists: positions in an accepts list count within one family, not
// across them.
std::vector<Family> make_rows() {
    return {histogram_family(), lut_family(), general_family(), bilateral_family(),
            adaptive_family(),  hog_family(), moment_family()};
}

static Register reg(&make_rows);

// --- Work buffers --------------------------------------------------------------------------------

// A source with a margin of `m` pixels on every side and a destination in the sink.
template <class S, class D, int C, class Call>
WorkCall work(std::string name, Q query, int margin, Call call) {
    // Everything but the query and the call is common to the rows, so it sits here. The lambda
    // owns copies of both values; the image is built for each run and lives until the call
    // returns.
    return WorkCall{std::move(name), std::move(query), [margin, call](std::uint8_t* buf, Sink& out) {
                        // The image is larger than the region by the margin on each side. Margin 2
                        // gives 12 x 10 pixels and margin 4 gives 16 x 14, around the 8 x 6
                        // region.
                        const int W = kRoi.width + 2 * margin, H = kRoi.height + 2 * margin;
                        const auto src = image<S>(W, H, C);
                        const int ss = W * C * int(sizeof(S));
                        // Points at the region's first pixel, past `margin` rows and columns: (2 *
                        // 12 + 2) * 1 = 26 elements for margin 2 and one channel, (4 * 16 + 4) * 3
                        // = 204 for margin 4 and three.
                        const S* s = src.data() + (std::size_t(margin) * W + margin) * C;
                        D* d = out.of<D>(std::size_t(kRoi.width) * kRoi.height * C);
                        // The source step covers the full row with its margin, the destination
                        // step only the region. Mixing them up would go unnoticed in the rows
                        // whose margin is 0 and whose types are equal.
                        return call(s, ss, d, kRoi.width * C * int(sizeof(D)), buf);
                    }};
}

// Lists the calls that need a work buffer. In each row the size query and the call must name the
// same region, mask, type and channel count; otherwise the buffer given is not the one the call
// was measured for.
std::vector<WorkCall> make_work() {
    const ImageSize m3{3, 3}, m5{5, 5};
    std::vector<WorkCall> w;
    w.push_back(work<zot8u, zot8u, 1>(
        "FilterMedianBorder_8u_C1R 5x5",
        int_query([=](int* n) { return zotiFilterMedianBorderGetBufferSize(kRoi, m5, DataType8u, 1, n); }), 0,
        [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            return zotiFilterMedianBorder_8u_C1R(s, ss, d, ds, kRoi, m5, BorderReplicate, 0, b);
        }));
    // Three channels with a constant border, so the border value is an array with a different
    // entry per channel.
    w.push_back(work<zot16u, zot16u, 3>(
        "FilterMedianBorder_16u_C3R 3x3",
        int_query([=](int* n) { return zotiFilterMedianBorderGetBufferSize(kRoi, m3, DataType16u, 3, n); }), 0,
        [=](const zot16u* s, int ss, zot16u* d, int ds, zot8u* b) {
            const zot16u v[3] = {1, 2, 3};
            return zotiFilterMedianBorder_16u_C3R(s, ss, d, ds, kRoi, m3, BorderConstant, v, b);
        }));
    // These Wiener entries take no border mode and read neighbours around the region, hence a
    // margin. A 3x3 mask anchored at (1, 1) reaches 1 pixel out, within the margin of 2.
    w.push_back(work<zot8u, zot8u, 1>(
        "FilterWiener_8u_C1R 3x3",
        int_query([=](int* n) { return zotiFilterWienerGetBufferSize(kRoi, m3, 1, n); }), 2,
        [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            zot32f noise[1] = {0.01f};
            return zotiFilterWiener_8u_C1R(s, ss, d, ds, kRoi, m3, ImagePoint{1, 1}, noise, b);
        }));
    w.push_back(work<zot32f, zot32f, 3>(
        "FilterWiener_32f_C3R 5x3",
        int_query([=](int* n) { return zotiFilterWienerGetBufferSize(kRoi, ImageSize{5, 3}, 3, n); }), 4,
        [=](const zot32f* s, int ss, zot32f* d, int ds, zot8u* b) {
            // An array for three channels, not const. The row above passes 0.01, so the pair
            // covers noise that is given and noise that is not.
            zot32f noise[3] = {0, 0, 0};  // estimated from the image
            return zotiFilterWiener_32f_C3R(s, ss, d, ds, kRoi, ImageSize{5, 3}, ImagePoint{2, 1}, noise, b);
        }));
    w.push_back(work<zot8u, zot8u, 1>(
        "FilterBoxBorder_8u_C1R 5x3",
        int_query([=](int* n) { return zotiFilterBoxBorderGetBufferSize(kRoi, ImageSize{5, 3}, DataType8u, 1, n); }),
        0, [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            const zot8u v = 7;
            // The border value is passed by pointer, and its 7 has no say under the reflecting
            // mode.
            return zotiFilterBoxBorder_8u_C1R(s, ss, d, ds, kRoi, ImageSize{5, 3}, BorderReflect, &v, b);
        }));
    w.push_back(work<zot8u, zot16s, 1>(
        "FilterSobelHorizBorder_8u16s_C1R 5x5",
        int_query([=](int* n) {
            // Source and destination types differ, and the query takes both. The destination step
            // is therefore 16 bytes against 8 for the source.
            return zotiFilterSobelHorizBorderGetBufferSize(kRoi, Mask5x5, DataType8u, DataType16s, 1, n);
        }),
        0, [=](const zot8u* s, int ss, zot16s* d, int ds, zot8u* b) {
            return zotiFilterSobelHorizBorder_8u16s_C1R(s, ss, d, ds, kRoi, Mask5x5, BorderReplicate, 0, b);
        }));
    w.push_back(work<zot8u, zot8u, 1>(
        "FilterLaplaceBorder_8u_C1R 3x3",
        int_query([=](int* n) {
            return zotiFilterLaplaceBorderGetBufferSize(kRoi, Mask3x3, DataType8u, DataType8u, 1, n);
        }),
        0, [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            return zotiFilterLaplaceBorder_8u_C1R(s, ss, d, ds, kRoi, Mask3x3, BorderConstant, 9, b);
        }));
    w.push_back(work<zot8u, zot8u, 1>(
        "FilterMaxBorder_8u_C1R 3x5",
        int_query([=](int* n) { return zotiFilterMaxBorderGetBufferSize(kRoi, ImageSize{3, 5}, DataType8u, 1, n); }),
        0, [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            return zotiFilterMaxBorder_8u_C1R(s, ss, d, ds, kRoi, ImageSize{3, 5}, BorderReplicate, 0, b);
        }));
    w.push_back(work<zot8u, zot8u, 1>(
        "ThresholdAdaptiveBox_8u_C1R 5x5",
        int_query([=](int* n) { return zotiThresholdAdaptiveBoxGetBufferSize(kRoi, m5, DataType8u, 1, n); }), 0,
        [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            return zotiThresholdAdaptiveBox_8u_C1R(s, ss, d, ds, kRoi, m5, 1.5f, 200, 10, BorderReplicate, 0, b);
        }));
    // The work buffers of the block families: a block built inside the call, the buffer given.
    w.push_back(work<zot8u, zot8u, 3>(
        "FilterBorder_8u_C3R 3x3 integer taps",
        int_query([=](int* n) {
            // The family rows keep the first of the two sizes. Here it is the other way round: the
            // block size is dropped, and the buffer size goes to n.
            int s;
            return zotiFilterBorderGetSize(m3, kRoi, DataType8u, DataType16s, 3, &s, n);
        }),
        0, [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            static const zot16s k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
            // The same request as in this row's query, repeated for the block size; bufBytes is
            // not used again. The block lives in a local vector, so it is built afresh for each
            // run and outlasts the filter call.
            int specBytes, bufBytes;
            zotiFilterBorderGetSize(m3, kRoi, DataType8u, DataType16s, 3, &specBytes, &bufBytes);
            std::vector<zot8u> spec(static_cast<std::size_t>(specBytes));
            auto* sp = reinterpret_cast<FilterBorderSpec*>(spec.data());
            // A failed initialiser ends the row with its own status, so the filter never runs on
            // an unbuilt block.
            if (StatusCode st = zotiFilterBorderInit_16s(k, m3, 16, DataType8u, 3, RoundHalfAway, sp)) return st;
            const zot8u v[3] = {1, 2, 3};
            return zotiFilterBorder_8u_C3R(s, ss, d, ds, kRoi, BorderConstant, v, sp, b);
        }));
    w.push_back(work<zot32f, zot32f, 1>(
        "FilterBorder_32f_C1R 5x3",
        int_query([=](int* n) {
            int s;
            return zotiFilterBorderGetSize(ImageSize{5, 3}, kRoi, DataType32f, DataType32f, 1, &s, n);
        }),
        0, [=](const zot32f* s, int ss, zot32f* d, int ds, zot8u* b) {
            // The taps 1 to 15 have no symmetry, so a kernel applied mirrored or turned by 90
            // degrees would change the result. They add up to 120 and are not scaled down, which a
            // 32f destination can hold.
            static const zot32f k[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
            int specBytes, bufBytes;
            zotiFilterBorderGetSize(ImageSize{5, 3}, kRoi, DataType32f, DataType32f, 1, &specBytes, &bufBytes);
            std::vector<zot8u> spec(static_cast<std::size_t>(specBytes));
            auto* sp = reinterpret_cast<FilterBorderSpec*>(spec.data());
            if (StatusCode st = zotiFilterBorderInit_32f(k, ImageSize{5, 3}, DataType32f, 1, RoundHalfEven, sp)) return st;
            // The border value may be left null here, as a reflected border takes its pixels from
            // the image.
            return zotiFilterBorder_32f_C1R(s, ss, d, ds, kRoi, BorderReflect, nullptr, sp, b);
        }));
    // The smallest and the largest radius the bilateral rows above use, as the buffer may grow
    // with it.
    for (int radius : {1, 3}) {
        w.push_back(work<zot32f, zot32f, 1>(
            "FilterBilateralBorder_32f_C1R radius " + std::to_string(radius),
            int_query([=](int* n) {
                int s;
                return zotiFilterBilateralBorderGetBufferSize(100, kRoi, radius, DataType32f, 1, 2, &s, n);
            }),
            0, [=](const zot32f* s, int ss, zot32f* d, int ds, zot8u* b) {
                int specBytes, bufBytes;
                // Repeats the query for the block size; the buffer itself comes from the harness,
                // sized by the query above.
                zotiFilterBilateralBorderGetBufferSize(100, kRoi, radius, DataType32f, 1, 2, &specBytes, &bufBytes);
                std::vector<zot8u> spec(static_cast<std::size_t>(specBytes));
                auto* sp = reinterpret_cast<BilateralSpec*>(spec.data());
                if (StatusCode st = zotiFilterBilateralBorderInit(100, kRoi, radius, DataType32f, 1, 2, 0.1f, 4.0f, sp))
                    return st;
                return zotiFilterBilateralBorder_32f_C1R(s, ss, d, ds, kRoi, BorderReplicate, nullptr, sp, b);
            }));
    }
    w.push_back(work<zot8u, zot8u, 1>(
        "ThresholdAdaptiveGauss_8u_C1R 5x5",
        int_query([=](int* n) {
            int s;
            return zotiThresholdAdaptiveGaussGetBufferSize(kRoi, m5, DataType8u, 1, &s, n);
        }),
        0, [=](const zot8u* s, int ss, zot8u* d, int ds, zot8u* b) {
            // Unlike the executors of the adaptive family, which allow for any of three masks,
            // this call knows its mask and sizes the block exactly.
            int specBytes, bufBytes;
            zotiThresholdAdaptiveGaussGetBufferSize(kRoi, m5, DataType8u, 1, &specBytes, &bufBytes);
            std::vector<zot8u> spec(static_cast<std::size_t>(specBytes));
            auto* sp = reinterpret_cast<AdaptiveGaussSpec*>(spec.data());
            if (StatusCode st = zotiThresholdAdaptiveGaussInit(kRoi, m5, DataType8u, 1, sp, 1.2f)) return st;
            // Uses a negative offset and a constant border of 40, where the family's executors use
            // a positive one and a replicated border.
            return zotiThresholdAdaptiveGauss_8u_C1R(s, ss, d, ds, kRoi, -1.0f, 250, 5, BorderConstant, 40, sp, b);
        }));
    // Written out instead of going through work(), which is tied to the 8 x 6 region and to an
    // image as result. The size comes from the formula of 12 bytes per pixel, not from a library
    // query.
    w.push_back(WorkCall{"HOG_16s32f_C3R",
                         [](std::size_t* bytes) { *bytes = std::size_t(12) * kHogRoi.width * kHogRoi.height; return 0; },
                         [](std::uint8_t* b, Sink& out) {
                             // Gives 3 x 2 blocks of 4 cells with 6 bins, 144 values per window
                             // and 432 for the three windows, well inside the 4096 floats below.
                             const HogConfig c{1, 4, 8, 4, 6, 3.0f, 0.25f, {16, 12}};
                             int specBytes = 0;
                             if (StatusCode st = zotiHOGGetSize(&c, &specBytes)) return st;
                             std::vector<zot8u> spec(static_cast<std::size_t>(specBytes));
                             auto* sp = reinterpret_cast<HogSpec*>(spec.data());
                             if (StatusCode st = zotiHOGInit(&c, sp)) return st;
                             const auto src = image<zot16s>(kHogRoi.width, kHogRoi.height, 3);
                             const zot16s v[3] = {5, 6, 7};
                             // The positions (8, 4) and (4, 8) place the 16 x 12 window against
                             // the right edge, 8 + 16 = 24, and against the bottom edge, 8 + 12 =
                             // 20.
                             const ImagePoint at[3] = {{0, 0}, {8, 4}, {4, 8}};
                             // The step is 6 bytes per pixel, three channels of 16 bits.
                             return zotiHOG_16s32f_C3R(src.data(), 6 * kHogRoi.width, kHogRoi, at, 3,
                                                       out.of<zot32f>(4096), sp, BorderConstant, v, b);
                         }});
    w.push_back(WorkCall{"Histogram_16s_C3R",
                         [](std::size_t* bytes) {
                             int s, b;
                             // Level counts, one more than the number of bins in each channel. The
                             // same three numbers return in the call below and must stay equal.
                             const int n[3] = {5, 9, 17};
                             const StatusCode st = zotiHistogramGetBufferSize(DataType16s, kRoi, n, 3, 1, &s, &b);
                             *bytes = std::size_t(b);
                             return st;
                         },
                         [](std::uint8_t* b, Sink& out) {
                             const int n[3] = {5, 9, 17};
                             int specBytes, bufBytes;
                             zotiHistogramGetBufferSize(DataType16s, kRoi, n, 3, 1, &specBytes, &bufBytes);
                             std::vector<zot8u> spec(static_cast<std::size_t>(specBytes));
                             auto* sp = reinterpret_cast<HistogramSpec*>(spec.data());
                             // The bins are 15000, 25 and 312.5 wide. The image spans -30000 to
                             // 29999, so in the second and third channels many pixels fall outside
                             // the range and must not be counted in any bin.
                             const zot32f lo[3] = {-30000, -100, 0}, hi[3] = {30000, 100, 5000};
                             if (StatusCode st = zotiHistogramUniformInit(DataType16s, lo, hi, n, 3, sp)) return st;
                             const auto src = image<zot16s>(kRoi.width, kRoi.height, 3);
                             // Exactly 4, 8 and 16 counters, one fewer than the levels, with
                             // nothing spare: a changed count in n needs the same change here.
                             int* h[3] = {out.of<int>(4), out.of<int>(8), out.of<int>(16)};
                             return zotiHistogram_16s_C3R(src.data(), 6 * kRoi.width, kRoi, h, sp, b);
                         }});
    return w;
}

// Registers the work-buffer calls apart from the families above, as they have no block shared
// between rows.
static Register reg_work(&make_work);

}  // namespace
}  // namespace zt::spec
