// Specification blocks of the resize methods (one ResizeSpec family for every method, the 4:2:0
// and 4:2:2 resizes, the filtered 8u resize) and of the warps (one WarpSpec family for the affine,
// perspective and quadrangle initialisers), and the work buffers of the geometry and volume
// functions.
//
// Every executor runs one tile at the destination's top-left corner on fixed, generous source
// images, so a tile of one configuration is a valid call on every block the executor may use; the
// accept lists say exactly that.
#include <cmath>
#include <type_traits>

#include "core/spec_blocks/harness.h"

namespace zt::spec {
namespace {

// This is 32768 bytes, and the tile executors hand it over without asking the matching buffer size
// query. A larger tile or a longer kernel has to be checked against this figure before it is
// added.
constexpr std::size_t kWork = 1 << 15;  // work buffer of the executors that take one

// The last branch is a catch-all: a type other than the first four is reported as DataType64f. A
// new pixel type therefore needs its own branch, or its executors will be matched against the 64f
// blocks.
template <class T>
constexpr DataTypeCode kDt = std::is_same_v<T, zot8u>    ? DataType8u
                             : std::is_same_v<T, zot16u> ? DataType16u
                             : std::is_same_v<T, zot16s> ? DataType16s
                             : std::is_same_v<T, zot32f> ? DataType32f
                                                         : DataType64f;

// A source image of w x h pixels of c channels with values spread over the type's range.
template <class T>
const T* source(int elems) {
    // There is one buffer per pixel type, shared by the callers of that type and never shrunk. A
    // larger request may reallocate it, so a pointer from an earlier call with the same T must not
    // be kept across a call that asks for more elements.
    static std::vector<T> v;
    if (int(v.size()) < elems) {
        v.resize(elems);
        // The value depends on the index alone, so growing the buffer rewrites the old elements
        // with the same values and a tile reads the same pixels whatever ran before it. The
        // results lie in 0..199 and fit all the pixel types: index 0 gives 11, index 1 gives 48,
        // and index 6 gives 233 % 200 = 33.
        for (int i = 0; i < elems; ++i) v[i] = T((i * 37 + 11) % 200);
    }
    return v.data();
}

// The accept lists are built with this. The result is ascending and holds positions in a family's
// local list of good configurations, which match positions in Family::good only because the rows
// are pushed in the same order.
std::vector<int> indices_where(int n, const std::function<bool(int)>& pred) {
    std::vector<int> r;
    for (int i = 0; i < n; ++i)
        if (pred(i)) r.push_back(i);
    return r;
}

// ===== Resize specifications =====================================================================

enum RM { RNearest, RLinear, RCubic, RLanczos, RSuper, RAaLinear, RAaCubic, RAaLanczos };
// The table is indexed by RM, so its order must follow the enum. The antialiasing kinds repeat the
// codes 2, 6 and 16 of the plain methods; what tells them apart in a size query is the separate
// antialiasing flag that rquery passes.
constexpr int kRInterp[] = {1, 2, 6, 16, 8, 2, 6, 16};
constexpr const char* kRName[] = {"Nearest", "Linear", "Cubic", "Lanczos", "Super",
                                  "AntialiasingLinear", "AntialiasingCubic",
                                  "AntialiasingLanczos"};
// This depends on the antialiasing enumerators standing last in RM. A plain method added after
// RAaLinear would be treated as antialiasing in the queries and in the accept lists.
bool is_aa(RM m) { return m >= RAaLinear; }

// One request for a resize specification, filled by position in the tables below, so the member
// order is part of how those tables read. The lobe count reaches only the Lanczos initialisers,
// and the size query does not see it.
struct RCfg {
    RM m;
    bool wide;
    DataTypeCode dt;  // 0: the 32-bit antialiasing initialisers, which take no type
    ImageSize src, dst;
    zot32u lobes = 2;
};

// A code without a case still gets a printable name, because the rows with deliberately wrong type
// codes have to be named too.
const char* dt_name(DataTypeCode dt) {
    switch (dt) {
        case DataType8u: return "8u";
        case DataType16u: return "16u";
        case DataType16s: return "16s";
        case DataType32f: return "32f";
        case DataType64f: return "64f";
        default: return "any";
    }
}

// The name is what tells rows apart. For example, the _L Lanczos request for 8u from 12x10 to 6x5
// with 3 lobes becomes "zotiResizeLanczosInit_L 8u 12x10->6x5 lobes 3"; the lobe count is left out
// for methods that ignore it.
std::string rname(const RCfg& c) {
    return std::string("zotiResize") + kRName[c.m] + "Init" + (c.wide ? "_L" : "") + " " +
           dt_name(c.dt) + " " + std::to_string(c.src.width) + "x" + std::to_string(c.src.height) +
           "->" + std::to_string(c.dst.width) + "x" + std::to_string(c.dst.height) +
           (c.m == RLanczos || c.m == RAaLanczos ? " lobes " + std::to_string(c.lobes) : "");
}

ImageSizeL wide(ImageSize s) { return {s.width, s.height}; }

// The size query of the request; *spec and *init receive the sizes.
StatusCode rquery(const RCfg& c, std::int64_t* spec, std::int64_t* init) {
    // The plain and antialiasing methods share interpolation codes, so this flag is what selects
    // the antialiasing size.
    const int aa = is_aa(c.m) ? 1 : 0;
    if (c.wide) {
        // Both sizes start at zero so that a query which fails without writing leaves the caller
        // with 0 and not with an indeterminate value. The 32-bit path below does the same.
        zot64s s = 0, i = 0;
        const StatusCode st =
            zotiResizeGetSize_L(wide(c.src), wide(c.dst), c.dt, kRInterp[c.m], aa, &s, &i);
        *spec = s, *init = i;
        return st;
    }
    // The 32-bit queries carry the type in their name, not as an argument, so a wrong type code
    // cannot be tried through them; the rows that expect StatusBadDataType use the _L form.
    int s = 0, i = 0;
    StatusCode st;
    switch (c.dt) {
        case DataType16u: st = zotiResizeGetSize_16u(c.src, c.dst, kRInterp[c.m], aa, &s, &i); break;
        case DataType16s: st = zotiResizeGetSize_16s(c.src, c.dst, kRInterp[c.m], aa, &s, &i); break;
        case DataType32f: st = zotiResizeGetSize_32f(c.src, c.dst, kRInterp[c.m], aa, &s, &i); break;
        case DataType64f: st = zotiResizeGetSize_64f(c.src, c.dst, kRInterp[c.m], aa, &s, &i); break;
        // The default also serves the 32-bit antialiasing configurations, whose type is 0: their
        // blocks are sized by the 8u query.
        default: st = zotiResizeGetSize_8u(c.src, c.dst, kRInterp[c.m], aa, &s, &i);
    }
    *spec = s, *init = i;
    return st;
}

// The initialiser of the request (32-bit forms by the type's name).
StatusCode rinit(const RCfg& c, ResizeSpec* s, zot8u* ib) {
    const ImageSize a = c.src, b = c.dst;
    // Both forms of the cubic initialisers get the same pair of parameters, so rows that differ
    // only in form ask for the same kernel.
    const zot32f B = 0.0f, C = 0.5f;
    if (c.wide) {
        const ImageSizeL al = wide(a), bl = wide(b);
        // Each enumerator returns here, so a wide request does not reach the 32-bit switch below.
        // Nearest, linear and super-sampling take no init buffer, which is why a null init buffer
        // row makes sense only for the other methods.
        switch (c.m) {
            case RNearest: return zotiResizeNearestInit_L(al, bl, c.dt, s);
            case RLinear: return zotiResizeLinearInit_L(al, bl, c.dt, s);
            case RCubic: return zotiResizeCubicInit_L(al, bl, c.dt, B, C, s, ib);
            case RLanczos: return zotiResizeLanczosInit_L(al, bl, c.dt, c.lobes, s, ib);
            case RSuper: return zotiResizeSuperInit_L(al, bl, c.dt, s);
            case RAaLinear: return zotiResizeAntialiasingLinearInit_L(al, bl, c.dt, s, ib);
            case RAaCubic: return zotiResizeAntialiasingCubicInit_L(al, bl, c.dt, B, C, s, ib);
            case RAaLanczos:
                return zotiResizeAntialiasingLanczosInit_L(al, bl, c.dt, c.lobes, s, ib);
        }
    }
// The expansion is a whole switch in which each path returns, so the cases that use it need no
// break and cannot fall into the next one. A type without its own case goes to the _8u
// initialiser.
#define ZT_BY_TYPE(stem, ...)                                                         \
    switch (c.dt) {                                                                 \
        case DataType16u: return stem##_16u(__VA_ARGS__);                           \
        case DataType16s: return stem##_16s(__VA_ARGS__);                           \
        case DataType32f: return stem##_32f(__VA_ARGS__);                           \
        default: return stem##_8u(__VA_ARGS__);                                     \
    }
    switch (c.m) {
        case RNearest: ZT_BY_TYPE(zotiResizeNearestInit, a, b, s)
        case RLinear:
            // This test has to come before the macro, whose default would send a 64f request to
            // the 8u initialiser. Linear is the one method here with a 64f initialiser.
            if (c.dt == DataType64f) return zotiResizeLinearInit_64f(a, b, s);
            ZT_BY_TYPE(zotiResizeLinearInit, a, b, s)
        case RCubic: ZT_BY_TYPE(zotiResizeCubicInit, a, b, B, C, s, ib)
        case RLanczos: ZT_BY_TYPE(zotiResizeLanczosInit, a, b, c.lobes, s, ib)
        case RSuper: ZT_BY_TYPE(zotiResizeSuperInit, a, b, s)
        case RAaLinear: return zotiResizeAntialiasingLinearInit(a, b, s, ib);
        // The 32-bit antialiasing initialisers have no typed variants, so c.dt plays no part in
        // these three cases.
        case RAaCubic: return zotiResizeAntialiasingCubicInit(a, b, B, C, s, ib);
        case RAaLanczos: return zotiResizeAntialiasingLanczosInit(a, b, c.lobes, s, ib);
    }
#undef ZT_BY_TYPE
    // Reached only when c.m is none of the enumerators. The value is negative, so it cannot pass
    // for the status 0 that good rows expect.
    return -1;
}

// An Init row for the request; `nullSpec` and `nullInit` pass null pointers instead.
Init rrow(const RCfg& c, StatusCode want, bool withQuery, bool nullSpec = false,
          bool nullInit = false, bool may_write = false) {
    // The function stays empty for a row without a size query. Such rows fail for reasons rquery
    // has no argument for, namely a null pointer or the lobe count, so their query would not
    // return the wanted status.
    std::function<StatusCode(std::size_t*)> q;
    if (withQuery)
        q = [c](std::size_t* bytes) {
            // The configuration is captured by value because the row outlives this call and the
            // caller's temporary.
            std::int64_t s = 0, i = 0;
            const StatusCode st = rquery(c, &s, &i);
            *bytes = std::size_t(s);
            return st;
        };
    std::string name = rname(c);
    if (nullSpec) name += " (null spec)";
    if (nullInit) name += " (null init buffer)";
    return init(name, want, q,
                [c, nullSpec, nullInit](std::uint8_t* mem) {
                    // The init buffer is sized by a second query, made when the row runs. A failed
                    // query, or a method that needs no init buffer, falls back to 4096 bytes, so a
                    // bad row still passes a valid buffer and can fail only for the reason it was
                    // written for.
                    std::int64_t s = 0, i = 0;
                    if (rquery(c, &s, &i) < 0 || i <= 0) i = 4096;
                    // The scratch memory starts filled with a non-zero pattern, so an initialiser
                    // that counted on cleared memory would not find it here.
                    std::vector<zot8u> ib(std::size_t(i), 0xA5);
                    // Only the pointer under test is replaced by null; the other argument stays
                    // usable, which ties the expected StatusNullPointer to one cause.
                    return rinit(c, nullSpec ? nullptr : reinterpret_cast<ResizeSpec*>(mem),
                                 nullInit ? nullptr : ib.data());
                },
                may_write);
}

// One tile at the destination's corner: 6 x 5 pixels from a 64 x 64 source, border replicate.
template <class T, int C, bool W, bool Bordered, auto F>
StatusCode rtile(std::uint8_t* mem, Sink& out) {
    // The 64 x 64 source is larger than the 12x10 and 8x8 sources the good blocks are built for,
    // and 6 x 5 is the whole destination of the reductions and a corner of the 11x9 enlargement.
    // Growing the tile past 6 x 5 would leave the destination of the reduction blocks.
    constexpr int SW = 64, SH = 64, DW = 6, DH = 5;
    const T* src = source<T>(SW * SH * C);
    // The destination and the work buffer both come from the sink, so what an executor writes
    // lands in memory the harness handed out and not in locals.
    T* dst = out.of<T>(DW * DH * C);
    zot8u* buf = out.bytes(kWork);
    const auto* spec = reinterpret_cast<const ResizeSpec*>(mem);
    // Strides are in bytes without padding: for 16u with 3 channels the source row is 64 * 3 * 2 =
    // 384 bytes and the destination row 6 * 3 * 2 = 36.
    const int ss = SW * C * int(sizeof(T)), ds = DW * C * int(sizeof(T));
    // There are four zero values, enough for the largest channel count. The bordered executors
    // need the argument even though the border mode passed is replicate.
    const T bv[4] = {};
    // The _L executors take other point and size types, and the nearest and super-sampling ones
    // have no border arguments. The unused calls must be discarded at compile time, since they do
    // not match the signature of F.
    if constexpr (W) {
        const ImagePointL o{0, 0};
        const ImageSizeL z{DW, DH};
        if constexpr (Bordered) return F(src, ss, dst, ds, o, z, BorderReplicate, bv, spec, buf);
        else return F(src, ss, dst, ds, o, z, spec, buf);
    } else {
        const ImagePoint o{0, 0};
        const ImageSize z{DW, DH};
        if constexpr (Bordered) return F(src, ss, dst, ds, o, z, BorderReplicate, bv, spec, buf);
        else return F(src, ss, dst, ds, o, z, spec, buf);
    }
}

// One resize executor with the properties r_accepts needs to decide which blocks it may be given.
// The run member hides the pixel type and channel count, which exist only as template arguments of
// rtile.
struct RExecDef {
    std::string name;
    RM m;  // the method class (any antialiasing kind for the antialiasing executors)
    bool wide;
    DataTypeCode dt;
    std::function<StatusCode(std::uint8_t*, Sink&)> run;
};

// Each use adds two entries, the 32-bit form and the _L form. The type is given twice, as T for
// the C++ type and as t for the name, and the two must agree: zot16u with 16u and 3 channels on
// zotiResizeCubic gives zotiResizeCubic_16u_C3R and the same name with _L.
#define ZT_RESIZE_EXEC(vec, M, stem, T, t, c, bordered)                                       \
    vec.push_back({#stem "_" #t "_C" #c "R", M, false, kDt<T>,                               \
                   &rtile<T, c, false, bordered, stem##_##t##_C##c##R>});                   \
    vec.push_back({#stem "_" #t "_C" #c "R_L", M, true, kDt<T>,                              \
                   &rtile<T, c, true, bordered, stem##_##t##_C##c##R_L>});
// One, three and four channels in both forms make six entries per pixel type.
#define ZT_RESIZE_CH(vec, M, stem, T, t, bordered) \
    ZT_RESIZE_EXEC(vec, M, stem, T, t, 1, bordered) \
    ZT_RESIZE_EXEC(vec, M, stem, T, t, 3, bordered) \
    ZT_RESIZE_EXEC(vec, M, stem, T, t, 4, bordered)
// Four pixel types make 24 entries per method. The 64f type is left out and added by hand for the
// linear method, which has it.
#define ZT_RESIZE_TYPES(vec, M, stem, bordered)               \
    ZT_RESIZE_CH(vec, M, stem, zot8u, 8u, bordered)           \
    ZT_RESIZE_CH(vec, M, stem, zot16u, 16u, bordered)         \
    ZT_RESIZE_CH(vec, M, stem, zot16s, 16s, bordered)         \
    ZT_RESIZE_CH(vec, M, stem, zot32f, 32f, bordered)

// Six methods of 24 entries and the six 64f linear ones give 150 executors. The antialiasing
// executors are listed once, under RAaLinear, because one executor serves the linear, cubic and
// Lanczos kinds.
std::vector<RExecDef> resize_execs() {
    std::vector<RExecDef> v;
    // The last argument says whether the executor takes a border mode and border values. It is
    // false for nearest and super-sampling and must match the real signature, or the instantiation
    // of rtile does not compile.
    ZT_RESIZE_TYPES(v, RNearest, zotiResizeNearest, false)
    ZT_RESIZE_TYPES(v, RLinear, zotiResizeLinear, true)
    ZT_RESIZE_CH(v, RLinear, zotiResizeLinear, zot64f, 64f, true)
    ZT_RESIZE_TYPES(v, RCubic, zotiResizeCubic, true)
    ZT_RESIZE_TYPES(v, RLanczos, zotiResizeLanczos, true)
    ZT_RESIZE_TYPES(v, RSuper, zotiResizeSuper, false)
    ZT_RESIZE_TYPES(v, RAaLinear, zotiResizeAntialiasing, true)
    return v;
}

// The weight tables a linear block holds by the type it was built for: fixed point for 8u,
// double for 64f, float for the others.
int linear_tables(DataTypeCode dt) { return dt == DataType8u ? 0 : dt == DataType64f ? 2 : 1; }

// An executor takes the blocks of its form and method class whatever type built them: the
// antialiasing initialisers build one block for every type, and so do the nearest, super-sampling,
// cubic and Lanczos ones. Linear blocks differ by their weight tables.
bool r_accepts(const RExecDef& e, const RCfg& c) {
    // The two forms never share blocks, and antialiasing blocks never go to plain executors or the
    // other way round.
    if (e.wide != c.wide || is_aa(e.m) != is_aa(c.m)) return false;
    if (is_aa(e.m)) return true;
    // For the linear method the table kind has to match as well. A 16u executor takes a block
    // built for 32f, as both map to 1, but not one built for 8u (0) or 64f (2).
    return e.m == c.m && (e.m != RLinear || linear_tables(e.dt) == linear_tables(c.dt));
}

// The configurations in good are turned into rows one for one, and the executors then refer to
// them by index. Nothing may be pushed to f.good outside that loop, or the accept lists would
// point at the wrong blocks.
Family resize_family() {
    Family f;
    f.name = "ResizeSpec";
    f.block_bytes = 8192;
    // The reduction halves both sides exactly, while the enlargement from 8x8 to 11x9 has a ratio
    // that is not a whole number in either direction.
    const ImageSize A{12, 10}, a{6, 5};   // reduction
    const ImageSize E{8, 8}, e{11, 9};    // enlargement
    const DataTypeCode types[] = {DataType8u, DataType16u, DataType16s, DataType32f};
    std::vector<RCfg> good;
    // The 32-bit pass adds 4 * 5 + 2 = 22 configurations and the _L pass 4 * (5 + 3) + 2 = 34.
    // With the 11 added below the loop there are 67 good rows.
    for (bool w : {false, true}) {
        for (DataTypeCode dt : types) {
            for (RM m : {RNearest, RLinear, RCubic, RLanczos, RSuper}) good.push_back({m, w, dt, A, a});
            // Only the _L antialiasing initialisers take a type. In the 32-bit form the four types
            // would give the same request four times, so those kinds are added once below with
            // type 0. The 3 is the lobe count, which only the Lanczos kind reads.
            for (RM m : {RAaLinear, RAaCubic, RAaLanczos})
                if (w) good.push_back({m, w, dt, A, a, 3});
        }
        good.push_back({RLinear, w, DataType64f, A, a});
        good.push_back({RLinear, w, DataType64f, E, e});
    }
    // Super-sampling is missing from the enlargements because it only reduces; the swapped sizes
    // are among the bad rows.
    for (RM m : {RNearest, RLinear, RCubic, RLanczos}) good.push_back({m, false, DataType8u, E, e, 3});
    for (RM m : {RNearest, RLinear, RCubic}) good.push_back({m, true, DataType32f, E, e});
    for (RM m : {RAaLinear, RAaCubic, RAaLanczos}) good.push_back({m, false, 0, A, a});
    good.push_back({RAaLanczos, false, 0, E, e, 3});
    // Good rows expect status 0 and carry their size query.
    for (const RCfg& c : good) f.good.push_back(rrow(c, 0, true));

    // The narrow sources are one pixel below a kernel's width: linear needs 2 samples, cubic 4,
    // and Lanczos with 3 lobes 6.
    const ImageSize neg{-3, 5}, narrow1{1, 10}, narrow3{3, 10}, narrow5{5, 10};
    // The width 0x20000000 is 536870912. It still fits an int, so the rows that use it expect
    // StatusSizeOverflow and not StatusBadSize.
    const ImageSize huge{0x20000000, 10};
    // The flag that allows a failing initialiser to write is not offered here, so these rows keep
    // its default of false.
    auto bad = [&](RCfg c, StatusCode want, bool q, bool ns = false, bool ni = false) {
        f.bad.push_back(rrow(c, want, q, ns, ni));
    };
    bad({RNearest, false, DataType8u, A, a}, StatusNullPointer, false, true);
    bad({RNearest, false, DataType16u, A, neg}, StatusBadSize, true);
    bad({RLinear, false, DataType32f, narrow1, a}, StatusBadSize, true);
    bad({RLinear, false, DataType64f, neg, a}, StatusBadSize, true);
    bad({RLinear, false, DataType64f, A, a}, StatusNullPointer, false, true);
    bad({RCubic, false, DataType16s, A, a}, StatusNullPointer, false, false, true);
    bad({RCubic, false, DataType8u, narrow3, a}, StatusBadSize, true);
    // Good rows use 2 and 3 lobes. The query has no lobe argument and could not report the wrong
    // count, so this row goes without it.
    bad({RLanczos, false, DataType8u, A, a, 4}, StatusUnsupportedMode, false);
    // A width of 5 is enough for the 4 samples of a 2-lobe kernel but not for the 6 samples of 3
    // lobes. Only the initialiser knows the count, hence no query.
    bad({RLanczos, false, DataType32f, narrow5, a, 3}, StatusBadSize, false);
    bad({RLanczos, false, DataType16u, A, a}, StatusNullPointer, false, false, true);
    // The reduction sizes are swapped here, which asks super-sampling for an enlargement from 6x5
    // to 12x10.
    bad({RSuper, false, DataType16u, a, A}, StatusBadSize, true);
    bad({RSuper, false, DataType16s, A, a}, StatusNullPointer, false, true);
    bad({RNearest, true, 3, A, a}, StatusBadDataType, true);
    bad({RNearest, true, DataType8u, neg, a}, StatusBadSize, true);
    bad({RLinear, true, DataType16u, huge, a}, StatusSizeOverflow, true);
    bad({RSuper, true, DataType32f, huge, a}, StatusSizeOverflow, true);
    // The 64f type is valid for the linear method in the _L form, so this row and the next check
    // that the refusal depends on the method and not on the type code alone.
    bad({RSuper, true, DataType64f, A, a}, StatusBadDataType, true);
    bad({RCubic, true, DataType64f, A, a}, StatusBadDataType, true);
    bad({RCubic, true, DataType8u, narrow3, a}, StatusBadSize, true);
    bad({RLanczos, true, DataType16s, A, a, 1}, StatusUnsupportedMode, false);
    bad({RLanczos, true, DataType8u, narrow5, a, 3}, StatusBadSize, false);
    bad({RLanczos, true, DataType8u, A, a}, StatusNullPointer, false, true);
    bad({RAaLinear, false, 0, A, a}, StatusNullPointer, false, true);
    bad({RAaLinear, false, 0, A, a}, StatusNullPointer, false, false, true);
    bad({RAaCubic, false, 0, neg, a}, StatusBadSize, true);
    bad({RAaLanczos, false, 0, A, a, 5}, StatusUnsupportedMode, false);
    // A source shorter than the kernel is refused by the size query only: the antialiasing
    // initialisers take it (every tap then comes from the edges); no row for it here.
    bad({RAaLinear, true, 2, A, a}, StatusBadDataType, true);
    bad({RAaLanczos, true, DataType8u, huge, a}, StatusSizeOverflow, true);
    bad({RAaCubic, true, DataType32f, A, a}, StatusNullPointer, false, false, true);

    // The vector returned by resize_execs lives until the loop ends. Names and callables are
    // copied into f.execs, so nothing there refers back to it.
    for (RExecDef& d : resize_execs()) {
        Exec x;
        x.name = d.name;
        x.accepts = indices_where(int(good.size()), [&](int i) { return r_accepts(d, good[i]); });
        x.run = d.run;
        f.execs.push_back(std::move(x));
    }
    // The queries that read a specification: the 32-bit forms take every 32-bit specification
    // (the 64f forms only those of the 64f initialisers), the _L forms every _L one.
    auto q = [&](std::string name, int form, std::function<StatusCode(const ResizeSpec*, Sink&)> run) {
        f.execs.push_back({std::move(name), indices_where(int(good.size()), [&](int i) {
                               const RCfg& c = good[i];
                               // The conditional binds last, so the type test applies only to the
                               // 32-bit forms. The antialiasing blocks of type 0 count for form 0
                               // and not for form 1.
                               return form == 2 ? c.wide : !c.wide && (form == 0 || c.dt == DataType64f);
                           }),
                           [run](std::uint8_t* mem, Sink& out) {
                               // The callable is captured by value because the executor is used
                               // after this helper has returned.
                               return run(reinterpret_cast<const ResizeSpec*>(mem), out);
                           }});
    };
    // The query writes its answer straight into sink memory, as a tile does with its pixels. The 6
    // x 5 tile is the one rtile runs.
    q("zotiResizeGetBufferSize_8u", 0, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBufferSize_8u(s, {6, 5}, 3, o.of<int>(1));
    });
    q("zotiResizeGetBufferSize_16u", 0, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBufferSize_16u(s, {6, 5}, 1, o.of<int>(1));
    });
    q("zotiResizeGetBufferSize_64f", 1, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBufferSize_64f(s, {6, 5}, 4, o.of<int>(1));
    });
    q("zotiResizeGetBufferSize_L", 2, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBufferSize_L(s, {6, 5}, 3, o.of<zot64s>(1));
    });
    q("zotiResizeGetBorderSize_16s", 0, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBorderSize_16s(s, o.of<BorderWidths>(1));
    });
    q("zotiResizeGetBorderSize_64f", 1, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBorderSize_64f(s, o.of<BorderWidths>(1));
    });
    q("zotiResizeGetBorderSize_L", 2, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetBorderSize_L(s, o.of<BorderWidths>(1));
    });
    // An offset of one pixel in each direction is used, since the offset {0, 0} would say little
    // about the scale stored in the block.
    q("zotiResizeGetSrcOffset_32f", 0, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetSrcOffset_32f(s, {1, 1}, o.of<ImagePoint>(1));
    });
    q("zotiResizeGetSrcOffset_64f", 1, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetSrcOffset_64f(s, {1, 1}, o.of<ImagePoint>(1));
    });
    q("zotiResizeGetSrcOffset_L", 2, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetSrcOffset_L(s, {1, 1}, o.of<ImagePointL>(1));
    });
    // The tile starts at the corner and has the size rtile uses, so it lies inside the destination
    // of each good block. Two results are written, the origin first and then the size.
    q("zotiResizeGetSrcRoi_8u", 0, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetSrcRoi_8u(s, {0, 0}, {6, 5}, o.of<ImagePoint>(1), o.of<ImageSize>(1));
    });
    q("zotiResizeGetSrcRoi_64f", 1, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetSrcRoi_64f(s, {0, 0}, {6, 5}, o.of<ImagePoint>(1), o.of<ImageSize>(1));
    });
    q("zotiResizeGetSrcRoi_L", 2, [](const ResizeSpec* s, Sink& o) {
        return zotiResizeGetSrcRoi_L(s, {0, 0}, {6, 5}, o.of<ImagePointL>(1), o.of<ImageSizeL>(1));
    });
    return f;
}

// ===== 4:2:0 resize ===============================================================================

struct Y420Cfg {
    bool lanczos;
    ImageSize src, dst;
    // The count is passed to the Lanczos initialiser only, but it is printed in the name of
    // super-sampling rows too.
    int lobes = 2;
};

Init y420_row(const Y420Cfg& c, StatusCode want, bool withQuery, bool nullSpec = false,
              bool nullInit = false, bool may_write = false) {
    auto query = [c](std::size_t* bytes) {
        int s = 0, i = 0;
        // The codes 16 and 8 are the ones kRInterp holds for Lanczos and super-sampling. The lobe
        // count is not an argument, so errors that depend on it show only in the initialiser.
        const StatusCode st = zotiResizeYUV420GetSize(c.src, c.dst, c.lanczos ? 16 : 8, 0, &s, &i);
        *bytes = std::size_t(s);
        return st;
    };
    std::function<StatusCode(std::size_t*)> q;
    if (withQuery) q = query;
    const std::string name = std::string(c.lanczos ? "zotiResizeYUV420LanczosInit" : "zotiResizeYUV420SuperInit") +
                             " " + std::to_string(c.src.width) + "x" + std::to_string(c.src.height) +
                             "->" + std::to_string(c.dst.width) + "x" + std::to_string(c.dst.height) +
                             " lobes " + std::to_string(c.lobes) + (nullSpec ? " (null spec)" : "") +
                             (nullInit ? " (null init buffer)" : "");
    return init(name, want, q,
                [c, nullSpec, nullInit](std::uint8_t* mem) {
                    int s = 0, i = 0;
                    // The init buffer is sized with the Lanczos code in both cases, as only the
                    // Lanczos initialiser takes one. If the sizes are refused, 4096 bytes keep the
                    // pointer valid for the bad rows.
                    if (zotiResizeYUV420GetSize(c.src, c.dst, 16, 0, &s, &i) < 0 || i <= 0) i = 4096;
                    std::vector<zot8u> ib(std::size_t(i), 0xA5);
                    // A null init buffer has no effect on the super-sampling branch below, which
                    // has no such argument, so that flag belongs with Lanczos rows only.
                    auto* spec = nullSpec ? nullptr : reinterpret_cast<ResizeYuv420Spec*>(mem);
                    return c.lanczos ? zotiResizeYUV420LanczosInit(c.src, c.dst, c.lobes, spec,
                                                                   nullInit ? nullptr : ib.data())
                                     : zotiResizeYUV420SuperInit(c.src, c.dst, spec);
                },
                may_write);
}

template <bool Lanczos>
StatusCode y420_tile(std::uint8_t* mem, Sink& out) {
    // The tile has even sides because chroma is stored at half resolution in both directions, and
    // 8 x 6 fits inside 10x8, the smallest destination among the good blocks.
    constexpr int SW = 64, SH = 64, DW = 8, DH = 6;
    const zot8u* y = source<zot8u>(SW * SH);
    // Both planes point at the same shared buffer. The two requests must stay equal in size: a
    // larger second one could reallocate the buffer and leave y dangling.
    const zot8u* uv = source<zot8u>(SW * SH);
    zot8u* dy = out.bytes(DW * DH);
    // The two chroma channels are interleaved at half width and half height, so a row takes 8
    // bytes like a luma row and there are 3 rows: 8 * 6 / 2 = 24 bytes.
    zot8u* duv = out.bytes(DW * DH / 2);
    zot8u* buf = out.bytes(kWork);
    const auto* spec = reinterpret_cast<const ResizeYuv420Spec*>(mem);
    const zot8u bv[2] = {};
    if constexpr (Lanczos)
        return zotiResizeYUV420Lanczos_8u_P2R(y, SW, uv, SW, dy, DW, duv, DW, {0, 0}, {DW, DH},
                                              BorderReplicate, bv, spec, buf);
    else
        return zotiResizeYUV420Super_8u_P2R(y, SW, uv, SW, dy, DW, duv, DW, {0, 0}, {DW, DH},
                                            spec, buf);
}

Family yuv420_family() {
    Family f;
    f.name = "ResizeYuv420Spec";
    f.block_bytes = 16384;
    // The set has a reduction and an enlargement for Lanczos, with 2 and 3 lobes, and two
    // reductions for super-sampling. The last one has a factor of 4 across and 36 / 8 = 4.5 down,
    // so its two directions need different weights.
    const std::vector<Y420Cfg> good = {{true, {32, 24}, {16, 12}, 2},
                                       {true, {24, 24}, {40, 30}, 3},
                                       {false, {32, 24}, {16, 12}},
                                       {false, {40, 36}, {10, 8}}};
    for (const auto& c : good) f.good.push_back(y420_row(c, 0, true));
    f.bad.push_back(y420_row({true, {32, 24}, {16, 12}}, StatusNullPointer, false, true));
    f.bad.push_back(y420_row({true, {32, 24}, {16, 12}}, StatusNullPointer, false, false, true));
    f.bad.push_back(y420_row({true, {32, -2}, {16, 12}}, StatusBadSize, true));
    f.bad.push_back(y420_row({true, {32, 24}, {16, 12}, 4}, StatusUnsupportedMode, false));
    // The chroma plane sets the limit: a width of 6 leaves 3 chroma samples, fewer than the 4 a
    // 2-lobe kernel spans, so the query itself refuses it.
    f.bad.push_back(y420_row({true, {6, 24}, {16, 12}, 2}, StatusBadSize, true));
    // A width of 10 leaves 5 chroma samples, enough for 2 lobes but not for the 6 samples of 3
    // lobes. The query is not told the lobe count, so only the initialiser can refuse this one.
    f.bad.push_back(y420_row({true, {10, 24}, {16, 12}, 3}, StatusBadSize, false));
    f.bad.push_back(y420_row({false, {32, 24}, {16, 12}}, StatusNullPointer, false, true));
    // An enlargement is refused by super-sampling here too.
    f.bad.push_back(y420_row({false, {16, 12}, {32, 24}}, StatusBadSize, true));
    // This is no enlargement, but a width of 1 leaves no whole chroma column on either side.
    f.bad.push_back(y420_row({false, {1, 12}, {1, 6}}, StatusBadSize, true));
    f.execs.push_back({"zotiResizeYUV420Lanczos_8u_P2R",
                       indices_where(int(good.size()), [&](int i) { return good[i].lanczos; }),
                       &y420_tile<true>});
    f.execs.push_back({"zotiResizeYUV420Super_8u_P2R",
                       indices_where(int(good.size()), [&](int i) { return !good[i].lanczos; }),
                       &y420_tile<false>});
    // The queries that read a specification take every 4:2:0 one.
    const std::vector<int> all = indices_where(int(good.size()), [](int) { return true; });
    // The small cast is captured by value in the lambdas below, which outlive this function.
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<const ResizeYuv420Spec*>(m); };
    f.execs.push_back({"zotiResizeYUV420GetBufferSize", all, [spec](std::uint8_t* m, Sink& o) {
                           return zotiResizeYUV420GetBufferSize(spec(m), {8, 6}, o.of<int>(1));
                       }});
    f.execs.push_back({"zotiResizeYUV420GetBorderSize", all, [spec](std::uint8_t* m, Sink& o) {
                           return zotiResizeYUV420GetBorderSize(spec(m), o.of<BorderWidths>(1));
                       }});
    f.execs.push_back({"zotiResizeYUV420GetSrcOffset", all, [spec](std::uint8_t* m, Sink& o) {
                           // The offset is even in both directions so that it falls on a whole
                           // chroma sample.
                           return zotiResizeYUV420GetSrcOffset(spec(m), {2, 2}, o.of<ImagePoint>(1));
                       }});
    f.execs.push_back({"zotiResizeYUV420GetSrcRoi", all, [spec](std::uint8_t* m, Sink& o) {
                           return zotiResizeYUV420GetSrcRoi(spec(m), {0, 0}, {8, 6}, o.of<ImagePoint>(1),
                                                            o.of<ImageSize>(1));
                       }});
    return f;
}

// ===== 4:2:2 resize ===============================================================================

struct Y422Cfg {
    // True selects the linear method, false nearest. Neither initialiser takes an init buffer or a
    // lobe count, so the sizes complete the request.
    bool linear;
    ImageSize src, dst;
};

Init y422_row(const Y422Cfg& c, StatusCode want, bool withQuery, bool nullSpec = false) {
    std::function<StatusCode(std::size_t*)> q;
    if (withQuery)
        q = [c](std::size_t* bytes) {
            int s = 0, i = 0;
            // The init size is received because the query demands a place for it, but it goes no
            // further: the initialisers have no argument for it.
            const StatusCode st = zotiResizeYUV422GetSize(c.src, c.dst, c.linear ? 2 : 1, 0, &s, &i);
            *bytes = std::size_t(s);
            return st;
        };
    const std::string name = std::string(c.linear ? "zotiResizeYUV422LinearInit" : "zotiResizeYUV422NearestInit") +
                             " " + std::to_string(c.src.width) + "x" + std::to_string(c.src.height) +
                             "->" + std::to_string(c.dst.width) + "x" + std::to_string(c.dst.height) +
                             (nullSpec ? " (null spec)" : "");
    return init(name, want, q, [c, nullSpec](std::uint8_t* mem) {
        auto* spec = nullSpec ? nullptr : reinterpret_cast<ResizeYuv422Spec*>(mem);
        return c.linear ? zotiResizeYUV422LinearInit(c.src, c.dst, spec)
                        : zotiResizeYUV422NearestInit(c.src, c.dst, spec);
    });
}

template <bool Linear>
StatusCode y422_tile(std::uint8_t* mem, Sink& out) {
    // The width is even because two neighbouring pixels share one pair of chroma samples. The
    // height may be odd, as 4:2:2 keeps full vertical chroma resolution.
    constexpr int SW = 64, SH = 64, DW = 8, DH = 5;
    const zot8u* src = source<zot8u>(2 * SW * SH);
    // Packed 4:2:2 takes two bytes per pixel on average, so a tile of 8 x 5 pixels needs 80 bytes
    // and its rows are 16 bytes apart.
    zot8u* dst = out.bytes(2 * DW * DH);
    zot8u* buf = out.bytes(kWork);
    const auto* spec = reinterpret_cast<const ResizeYuv422Spec*>(mem);
    const zot8u bv[2] = {};
    if constexpr (Linear)
        return zotiResizeYUV422Linear_8u_C2R(src, 2 * SW, dst, 2 * DW, {0, 0}, {DW, DH},
                                             BorderReplicate, bv, spec, buf);
    else
        return zotiResizeYUV422Nearest_8u_C2R(src, 2 * SW, dst, 2 * DW, {0, 0}, {DW, DH}, spec, buf);
}

Family yuv422_family() {
    Family f;
    f.name = "ResizeYuv422Spec";
    f.block_bytes = 8192;
    const std::vector<Y422Cfg> good = {
        {true, {32, 20}, {16, 10}}, {true, {16, 8}, {40, 30}}, {false, {32, 20}, {16, 10}},
        {false, {16, 8}, {40, 30}}};
    for (const auto& c : good) f.good.push_back(y422_row(c, 0, true));
    f.bad.push_back(y422_row({true, {32, 20}, {16, 10}}, StatusNullPointer, false, true));
    f.bad.push_back(y422_row({false, {32, 20}, {16, 10}}, StatusNullPointer, false, true));
    // A width of 2 gives a single chroma sample, and the linear kernel needs two.
    f.bad.push_back(y422_row({true, {2, 20}, {16, 10}}, StatusBadSize, true));
    // A destination one pixel wide cannot hold a chroma pair.
    f.bad.push_back(y422_row({false, {32, 20}, {1, 10}}, StatusBadSize, true));
    f.bad.push_back(y422_row({false, {32, -1}, {16, 10}}, StatusBadSize, true));
    f.execs.push_back({"zotiResizeYUV422Linear_8u_C2R",
                       indices_where(int(good.size()), [&](int i) { return good[i].linear; }),
                       &y422_tile<true>});
    f.execs.push_back({"zotiResizeYUV422Nearest_8u_C2R",
                       indices_where(int(good.size()), [&](int i) { return !good[i].linear; }),
                       &y422_tile<false>});
    // The queries that read a specification take every 4:2:2 one.
    const std::vector<int> all = indices_where(int(good.size()), [](int) { return true; });
    auto spec = [](std::uint8_t* m) { return reinterpret_cast<const ResizeYuv422Spec*>(m); };
    f.execs.push_back({"zotiResizeYUV422GetBufSize", all, [spec](std::uint8_t* m, Sink& o) {
                           return zotiResizeYUV422GetBufSize(spec(m), {8, 5}, o.of<int>(1));
                       }});
    f.execs.push_back({"zotiResizeYUV422GetBorderSize", all, [spec](std::uint8_t* m, Sink& o) {
                           return zotiResizeYUV422GetBorderSize(spec(m), o.of<BorderWidths>(1));
                       }});
    f.execs.push_back({"zotiResizeYUV422GetSrcOffset", all, [spec](std::uint8_t* m, Sink& o) {
                           // The horizontal offset is even to stay on a pixel pair, while an odd
                           // line is allowed.
                           return zotiResizeYUV422GetSrcOffset(spec(m), {2, 1}, o.of<ImagePoint>(1));
                       }});
    f.execs.push_back({"zotiResizeYUV422GetSrcRoi", all, [spec](std::uint8_t* m, Sink& o) {
                           return zotiResizeYUV422GetSrcRoi(spec(m), {0, 0}, {8, 5}, o.of<ImagePoint>(1),
                                                            o.of<ImageSize>(1));
                       }});
    return f;
}

// ===== Filtered 8u resize =========================================================================

struct RfCfg {
    ImageSize src, dst;
    ResizeFilterType type;
};

// The filter state has one size and no separate init buffer, so the row needs only the null state
// as a pointer case.
Init rf_row(const RfCfg& c, StatusCode want, bool withQuery, bool nullState = false) {
    std::function<StatusCode(std::size_t*)> q;
    if (withQuery)
        q = [c](std::size_t* bytes) {
            int s = 0;
            const StatusCode st = zotiResizeFilterGetSize_8u_C1R(c.src, c.dst, c.type, &s);
            *bytes = std::size_t(s);
            return st;
        };
    const std::string name = "zotiResizeFilterInit_8u_C1R type " + std::to_string(c.type) + " " +
                             std::to_string(c.src.width) + "x" + std::to_string(c.src.height) + "->" +
                             std::to_string(c.dst.width) + "x" + std::to_string(c.dst.height) +
                             (nullState ? " (null state)" : "");
    return init(name, want, q, [c, nullState](std::uint8_t* mem) {
        return zotiResizeFilterInit_8u_C1R(
            nullState ? nullptr : reinterpret_cast<ResizeFilterState*>(mem), c.src, c.dst, c.type);
    });
}

Family resize_filter_family() {
    Family f;
    f.name = "ResizeFilterState";
    f.block_bytes = 65536;
    // The first two entries share their sizes and differ in the filter. The last one changes the
    // width only, with a vertical ratio of 1.
    const std::vector<RfCfg> good = {{{16, 12}, {8, 6}, ResizeFilterHann},
                                     {{16, 12}, {8, 6}, ResizeFilterLanczos},
                                     {{10, 10}, {20, 14}, ResizeFilterHann},
                                     {{16, 12}, {8, 12}, ResizeFilterLanczos}};
    for (const auto& c : good) f.good.push_back(rf_row(c, 0, true));
    f.bad.push_back(rf_row({{16, 12}, {8, 6}, ResizeFilterHann}, StatusNullPointer, false, true));
    f.bad.push_back(rf_row({{16, 0}, {8, 6}, ResizeFilterHann}, StatusBadSize, true));
    f.bad.push_back(rf_row({{16, 12}, {8, 6}, 2}, StatusUnsupportedMode, true));
    // The call carries both sizes: one executor per pair of sizes.
    for (const auto& sz : {good[0], good[2], good[3]}) {
        const ImageSize s = sz.src, d = sz.dst;
        f.execs.push_back(
            {"zotiResizeFilter_8u_C1R " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                 "->" + std::to_string(d.width) + "x" + std::to_string(d.height),
             indices_where(int(good.size()),
                           [&](int i) {
                               // The filter type is left out of the comparison because the call
                               // does not carry it; the executor takes blocks of either filter as
                               // long as both sizes match.
                               return good[i].src.width == s.width && good[i].src.height == s.height &&
                                      good[i].dst.width == d.width && good[i].dst.height == d.height;
                           }),
             [s, d](std::uint8_t* mem, Sink& out) {
                 // One channel of 8u without padding makes the width the stride, which is why
                 // s.width and d.width appear in the stride positions of the call.
                 const zot8u* src = source<zot8u>(s.width * s.height);
                 zot8u* dst = out.bytes(std::size_t(d.width) * d.height);
                 return zotiResizeFilter_8u_C1R(src, s.width, s, dst, d.width, d,
                                                reinterpret_cast<ResizeFilterState*>(mem));
             }});
    }
    return f;
}

// ===== Warp specifications ========================================================================

enum WK { WAffine, WPersp, WQuadAffine, WQuadPersp };
constexpr int kWInterp[] = {1, 2, 6};  // nearest, linear, cubic

// One request for a warp block. The first members are filled by position in the tables below, up
// to the border in the quadrangle ones, so a new member must not be put between them.
struct WCfg {
    WK k;
    int interp;
    DataTypeCode dt;
    int ch;
    ImageSize src{16, 16}, dst{16, 16};
    int border = BorderConstant;
    int direction = 0;
    int smooth = 0;
    // The affine calls use the first two rows and the perspective ones all three. The determinant
    // of the upper left 2 x 2 part is 0.9 * 0.95 + 0.2 * 0.15 = 0.885, so the default map can be
    // inverted.
    double coeffs[3][3] = {{0.9, 0.2, 0.5}, {-0.15, 0.95, 1.0}, {0.001, 0.002, 1.0}};
    // Only the perspective query and initialisers receive this rectangle.
    ImageRect roi = zotiWarpGetRectInfinite();
    // Each flag makes winit pass null for one argument. For the quadrangle kinds nullCoeffs stands
    // for the source quadrangle, as they have no coefficient matrix.
    bool nullSpec = false, nullInit = false, nullValue = false, nullCoeffs = false;
    // The default is a parallelogram: opposite corners add up to (15, 15) both ways, so an affine
    // map reaches all four corners. A true perspective case has to move a corner.
    double dstQuad[4][2] = {{1, 1}, {13, 2}, {14, 14}, {2, 13}};
    int kind = -1;  // the quadrangle initialisers' transform kind when set
};

std::string wname(const WCfg& c) {
    // The stems are indexed by WK. Both quadrangle kinds share one stem, so the kind is added as a
    // word after the function name.
    static const char* stems[] = {"zotiWarpAffine", "zotiWarpPerspective", "zotiWarpQuad", "zotiWarpQuad"};
    // This is indexed by the interpolation code itself, with empty strings at the codes that are
    // not used. Codes must stay within 0..6.
    static const char* methods[] = {"", "Nearest", "Linear", "", "", "", "Cubic"};
    std::string n = std::string(stems[c.k]) + methods[c.interp] + "Init" +
                    (c.k == WQuadAffine ? " affine" : c.k == WQuadPersp ? " perspective" : "") + " " +
                    dt_name(c.dt) + " C" + std::to_string(c.ch) + " border " + std::to_string(c.border);
    if (c.nullSpec) n += " (null spec)";
    if (c.nullInit) n += " (null init buffer)";
    if (c.nullValue) n += " (null border value)";
    if (c.nullCoeffs) n += " (null coefficients)";
    return n;
}

// These are the corner pixels of the default 16 x 16 source, listed in order around it.
const double kSrcQuad[4][2] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};

// An explicit kind wins, which lets a bad row pass a kind that neither enumerator gives. For
// WAffine and WPersp the function answers WarpKindPerspective, so a caller that asks about blocks
// of any origin must test for WAffine first.
int wkind(const WCfg& c) {
    if (c.kind >= 0) return c.kind;
    return c.k == WQuadAffine ? WarpKindAffine : WarpKindPerspective;
}

StatusCode wquery(const WCfg& c, int* spec, int* initb) {
    // The affine functions take a 2 x 3 matrix, so the top two rows are copied out of the 3 x 3
    // one. This is the forward or backward map as c.direction says.
    double aff[2][3] = {{c.coeffs[0][0], c.coeffs[0][1], c.coeffs[0][2]},
                        {c.coeffs[1][0], c.coeffs[1][1], c.coeffs[1][2]}};
    switch (c.k) {
        case WAffine:
            return zotiWarpAffineGetSize(c.src, c.dst, c.dt, aff, c.interp, c.direction, c.border,
                                         spec, initb);
        case WPersp:
            return zotiWarpPerspectiveGetSize(c.src, c.roi, c.dst, c.dt, c.coeffs, c.interp,
                                              c.direction, c.border, spec, initb);
        // Both quadrangle kinds come here. Their query takes neither a direction nor a rectangle
        // of interest.
        default:
            return zotiWarpQuadGetSize(c.src, kSrcQuad, c.dst, c.dstQuad, wkind(c), c.dt, c.interp,
                                       c.border, spec, initb);
    }
}

StatusCode winit(const WCfg& c, WarpSpec* s, zot8u* ib) {
    double aff[2][3] = {{c.coeffs[0][0], c.coeffs[0][1], c.coeffs[0][2]},
                        {c.coeffs[1][0], c.coeffs[1][1], c.coeffs[1][2]}};
    // Four values cover the largest channel count. They are distinct, so channels swapped in a
    // constant border would show.
    const double values[4] = {10, 20, 30, 40};
    const double* bv = c.nullValue ? nullptr : values;
    const double B = 0.0, C = 0.5;
    // The parameters themselves are overwritten, so the flag takes effect in each of the nine
    // calls below.
    if (c.nullSpec) s = nullptr;
    if (c.nullInit) ib = nullptr;
    switch (c.k) {
        case WAffine: {
            // A pointer to rows of three is needed here because an array could not be made null.
            const double(*co)[3] = c.nullCoeffs ? nullptr : aff;
            if (c.interp == 1)
                return zotiWarpAffineNearestInit(c.src, c.dst, c.dt, co, c.direction, c.ch, c.border, bv,
                                                 c.smooth, s);
            if (c.interp == 2)
                return zotiWarpAffineLinearInit(c.src, c.dst, c.dt, co, c.direction, c.ch, c.border, bv,
                                                c.smooth, s);
            // Any code other than 1 and 2 ends in the cubic call, the only method of the three
            // that takes an init buffer.
            return zotiWarpAffineCubicInit(c.src, c.dst, c.dt, co, c.direction, c.ch, B, C, c.border, bv,
                                           c.smooth, s, ib);
        }
        case WPersp: {
            const double(*co)[3] = c.nullCoeffs ? nullptr : c.coeffs;
            if (c.interp == 1)
                return zotiWarpPerspectiveNearestInit(c.src, c.roi, c.dst, c.dt, co, c.direction, c.ch,
                                                      c.border, bv, c.smooth, s);
            if (c.interp == 2)
                return zotiWarpPerspectiveLinearInit(c.src, c.roi, c.dst, c.dt, co, c.direction, c.ch,
                                                     c.border, bv, c.smooth, s);
            return zotiWarpPerspectiveCubicInit(c.src, c.roi, c.dst, c.dt, co, c.direction, c.ch, B, C,
                                                c.border, bv, c.smooth, s, ib);
        }
        default: {
            // Only the source quadrangle can become null; the destination one is always passed as
            // it is.
            const double(*sq)[2] = c.nullCoeffs ? nullptr : kSrcQuad;
            if (c.interp == 1)
                return zotiWarpQuadNearestInit(c.src, sq, c.dst, c.dstQuad, wkind(c), c.dt, c.ch,
                                               c.border, bv, c.smooth, s);
            if (c.interp == 2)
                return zotiWarpQuadLinearInit(c.src, sq, c.dst, c.dstQuad, wkind(c), c.dt, c.ch,
                                              c.border, bv, c.smooth, s);
            return zotiWarpQuadCubicInit(c.src, sq, c.dst, c.dstQuad, wkind(c), c.dt, c.ch, B, C,
                                         c.border, bv, c.smooth, s, ib);
        }
    }
}

Init wrow(const WCfg& c, StatusCode want, bool withQuery, bool may_write = false) {
    // Rows without a query are those whose fault wquery cannot see: null pointers, the channel
    // count and the smoothing flag are not passed to it.
    std::function<StatusCode(std::size_t*)> q;
    if (withQuery)
        q = [c](std::size_t* bytes) {
            int s = 0, i = 0;
            const StatusCode st = wquery(c, &s, &i);
            *bytes = std::size_t(s);
            return st;
        };
    return init(wname(c), want, q,
                [c](std::uint8_t* mem) {
                    // The init buffer has a fixed size here and the size reported by wquery is not
                    // consulted. A configuration with a larger demand needs a larger figure.
                    std::vector<zot8u> ib(4096, 0xA5);
                    return winit(c, reinterpret_cast<WarpSpec*>(mem), ib.data());
                },
                may_write);
}

// One 12 x 12 tile at the destination's corner from a 16 x 16 source inside a frame of four
// pixels, which a border held in memory reads.
template <class T, int C, auto F>
StatusCode wtile(std::uint8_t* mem, Sink& out) {
    // The allocation is 24 x 24 pixels with the source origin at (4, 4), an offset of 100 pixels.
    // The good row with a 20 x 12 source also fits, since 4 + 20 is exactly the width of 24.
    constexpr int M = 4, PW = 16 + 2 * M, PH = 16 + 2 * M, DW = 12, DH = 12;
    const T* src = source<T>(PW * PH * C) + (M * PW + M) * C;
    T* dst = out.of<T>(DW * DH * C);
    zot8u* buf = out.bytes(kWork);
    // The source stride is that of the framed image and not of the source alone: 24 * 3 = 72 bytes
    // for 8u with 3 channels.
    return F(src, PW * C * int(sizeof(T)), dst, DW * C * int(sizeof(T)), {0, 0}, {DW, DH},
             reinterpret_cast<const WarpSpec*>(mem), buf);
}

// One warp executor with what w_accepts compares. Unlike the resize ones it needs the channel
// count, because a warp block is built for a given count.
struct WExecDef {
    std::string name;
    bool perspective;
    int interp;
    DataTypeCode dt;
    int ch;
    std::function<StatusCode(std::uint8_t*, Sink&)> run;
};

#define ZT_WARP_EXEC(vec, persp, I, stem, T, t, c) \
    vec.push_back({#stem "_" #t "_C" #c "R", persp, I, kDt<T>, c, &wtile<T, c, stem##_##t##_C##c##R>});
#define ZT_WARP_CH(vec, persp, I, stem, T, t) \
    ZT_WARP_EXEC(vec, persp, I, stem, T, t, 1) \
    ZT_WARP_EXEC(vec, persp, I, stem, T, t, 3) \
    ZT_WARP_EXEC(vec, persp, I, stem, T, t, 4)
#define ZT_WARP_TYPES(vec, persp, I, stem)            \
    ZT_WARP_CH(vec, persp, I, stem, zot8u, 8u)        \
    ZT_WARP_CH(vec, persp, I, stem, zot16u, 16u)      \
    ZT_WARP_CH(vec, persp, I, stem, zot16s, 16s)      \
    ZT_WARP_CH(vec, persp, I, stem, zot32f, 32f)

// Six stems of 12 entries and three affine ones of 3 more for 64f give 81 executors. The
// perspective stems have no 64f entries, in line with the good list and with the bad rows that
// refuse that type.
std::vector<WExecDef> warp_execs() {
    std::vector<WExecDef> v;
    ZT_WARP_TYPES(v, false, 1, zotiWarpAffineNearest)
    ZT_WARP_CH(v, false, 1, zotiWarpAffineNearest, zot64f, 64f)
    ZT_WARP_TYPES(v, false, 2, zotiWarpAffineLinear)
    ZT_WARP_CH(v, false, 2, zotiWarpAffineLinear, zot64f, 64f)
    ZT_WARP_TYPES(v, false, 6, zotiWarpAffineCubic)
    ZT_WARP_CH(v, false, 6, zotiWarpAffineCubic, zot64f, 64f)
    ZT_WARP_TYPES(v, true, 1, zotiWarpPerspectiveNearest)
    ZT_WARP_TYPES(v, true, 2, zotiWarpPerspectiveLinear)
    ZT_WARP_TYPES(v, true, 6, zotiWarpPerspectiveCubic)
    return v;
}

// The perspective executors hand a block of the affine kind to the affine executor of the same
// method, type and channel count; the affine executors take only that kind.
bool w_accepts(const WExecDef& e, const WCfg& c) {
    // Unlike the resize blocks, a warp block is tied to its type and channel count, so all three
    // must match before the kind is looked at.
    if (e.interp != c.interp || e.dt != c.dt || e.ch != c.ch) return false;
    // WAffine has to be tested by itself because wkind reports it as perspective. A block from
    // WQuadAffine passes through the second test.
    const bool affineKind = c.k == WAffine || wkind(c) == WarpKindAffine;
    return e.perspective || affineKind;
}

Family warp_family() {
    Family f;
    f.name = "WarpSpec";
    f.block_bytes = 16384;
    std::vector<WCfg> good;
    const DataTypeCode types[] = {DataType8u, DataType16u, DataType16s, DataType32f, DataType64f};
    // The loops give 3 * 5 * 3 = 45 affine and 3 * 4 * 3 = 36 perspective rows, so each executor
    // has at least one block of its own method, type and channel count.
    for (int interp : kWInterp)
        for (DataTypeCode dt : types)
            for (int ch : {1, 3, 4}) {
                good.push_back({WAffine, interp, dt, ch});
                if (dt != DataType64f) good.push_back({WPersp, interp, dt, ch});
            }
    {
        // This row uses the other direction with source and destination of different shapes, so
        // swapped sizes would not go unnoticed.
        WCfg c{WAffine, 2, DataType8u, 3};
        c.src = {20, 12}, c.dst = {14, 18}, c.border = BorderTransparent, c.direction = 1;
        good.push_back(c);
        WCfg r{WAffine, 1, DataType16u, 1};  // a rotation by 90 degrees onto the destination
        // The matrix sends (x, y) to (15 - y, x): (0, 0) goes to (15, 0) and (15, 0) to (15, 15).
        // The 16 x 16 grid lands exactly on itself and no sample falls between pixels.
        r.coeffs[0][0] = 0, r.coeffs[0][1] = -1, r.coeffs[0][2] = 15;
        r.coeffs[1][0] = 1, r.coeffs[1][1] = 0, r.coeffs[1][2] = 0;
        r.border = BorderReplicate;
        good.push_back(r);
        WCfg p{WPersp, 2, DataType32f, 4};
        p.roi = {0, 0, 16, 16}, p.border = BorderTransparent;
        good.push_back(p);
    }
    {
        WCfg q{WQuadAffine, 1, DataType8u, 1};
        // The border has to be set because the default, a constant border, is refused by the
        // quadrangle initialisers.
        q.border = BorderTransparent;
        good.push_back(q);
        // The earlier row was copied into the list, so q can be changed and used again.
        q.interp = 6, q.dt = DataType64f, q.ch = 3;
        good.push_back(q);
        WCfg p{WQuadPersp, 2, DataType32f, 3};
        p.border = BorderTransparent;
        // Moving the third corner to (13, 15) breaks the default parallelogram: opposite corners
        // now add up to (14, 16) and (15, 15), so the map is no longer affine.
        p.dstQuad[2][0] = 13, p.dstQuad[2][1] = 15;
        good.push_back(p);
        p.interp = 6, p.dt = DataType16s, p.ch = 4, p.border = 0xF0;
        good.push_back(p);
    }
    for (const WCfg& c : good) f.good.push_back(wrow(c, 0, true));

    // The last flag is for an initialiser that finds the fault only after it has started writing
    // to the block; it stays false for requests refused up front.
    auto bad = [&](WCfg c, StatusCode want, bool q, bool may_write = false) {
        f.bad.push_back(wrow(c, want, q, may_write));
    };
    // The determinant is 1 * 4 - 2 * 2 = 0, so the matrix has no inverse in either its affine or
    // its perspective reading.
    const double degenerate[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 1}};
    // The base is taken by value and changed as a copy, so each bad row departs from a valid
    // request only by what its lambda sets.
    auto with = [](WCfg c, auto change) {
        change(c);
        return c;
    };
    // The three bases cover nearest, linear and cubic with different types and channel counts. The
    // rows for the perspective and quadrangle kinds below follow the same pattern.
    const WCfg an{WAffine, 1, DataType8u, 1}, al{WAffine, 2, DataType32f, 3},
        ac{WAffine, 6, DataType16u, 4};
    bad(with(an, [](WCfg& c) { c.border = 3; }), StatusBadBorder, true);
    bad(with(al, [](WCfg& c) { c.nullSpec = true; }), StatusNullPointer, false);
    bad(with(al, [](WCfg& c) { c.nullCoeffs = true; }), StatusNullPointer, false);
    bad(with(ac, [](WCfg& c) { c.dt = 2; }), StatusBadDataType, true);
    bad(with(an, [](WCfg& c) { c.direction = 2; }), StatusBadDirection, true);
    bad(with(al, [&](WCfg& c) { std::memcpy(c.coeffs, degenerate, sizeof degenerate); }),
        StatusDegenerateCoeffs, true);
    bad(with(an, [](WCfg& c) { c.ch = 2; }), StatusBadChannelCount, false);
    // The base keeps the default constant border, the mode that needs the values, so the null
    // pointer matters.
    bad(with(al, [](WCfg& c) { c.nullValue = true; }), StatusNullPointer, false);
    bad(with(ac, [](WCfg& c) { c.nullInit = true; }), StatusNullPointer, false);
    bad(with(an, [](WCfg& c) { c.smooth = 1; }), StatusUnsupportedMode, false);
    bad(with(al, [](WCfg& c) { c.src = {1, 16}; }), StatusBadSize, true);
    bad(with(ac, [](WCfg& c) { c.dst = {16, 0}; }), StatusBadSize, true);

    const WCfg pn{WPersp, 1, DataType8u, 1}, pl{WPersp, 2, DataType16s, 3},
        pc{WPersp, 6, DataType32f, 4};
    bad(with(pn, [](WCfg& c) { c.border = 300; }), StatusBadBorder, true);
    bad(with(pl, [](WCfg& c) { c.nullSpec = true; }), StatusNullPointer, false);
    bad(with(pl, [](WCfg& c) { c.roi = {-1, 0, 8, 8}; }), StatusDegenerateRect, true);
    bad(with(pc, [](WCfg& c) { c.dt = DataType64f; }), StatusBadDataType, true);
    bad(with(pn, [](WCfg& c) { c.ch = 5; }), StatusBadChannelCount, false);
    bad(with(pc, [](WCfg& c) { c.nullInit = true; }), StatusNullPointer, false);
    bad(with(pl, [&](WCfg& c) { std::memcpy(c.coeffs, degenerate, sizeof degenerate); }),
        StatusDegenerateCoeffs, true);
    bad(with(pn, [](WCfg& c) { c.src = {16, 1}; }), StatusBadSize, true);
    // The horizon crosses the source: refused after the initialiser has begun its tables.
    bad(with(pl, [](WCfg& c) {
            c.border = BorderTransparent;
            // The denominator becomes 1 - 0.1 * x, which is zero at x = 10, inside the 0..15
            // columns of the source.
            c.coeffs[2][0] = -0.1, c.coeffs[2][1] = 0.0;
        }),
        StatusDegenerateCoeffs, true, true);

    // The sizes are spelled out only to reach the border member by position.
    const WCfg qn{WQuadAffine, 1, DataType8u, 1, {16, 16}, {16, 16}, BorderTransparent},
        ql{WQuadPersp, 2, DataType32f, 3, {16, 16}, {16, 16}, BorderTransparent},
        qc{WQuadAffine, 6, DataType16u, 4, {16, 16}, {16, 16}, BorderTransparent};
    // A replicated border is refused for the affine kind here and a constant one for the
    // perspective kind in the next row.
    bad(with(qn, [](WCfg& c) { c.border = BorderReplicate; }), StatusBadBorder, true);
    bad(with(ql, [](WCfg& c) { c.border = BorderConstant; }), StatusBadBorder, true);
    bad(with(ql, [](WCfg& c) { c.nullCoeffs = true; }), StatusNullPointer, false);
    bad(with(qn, [](WCfg& c) { c.nullSpec = true; }), StatusNullPointer, false);
    bad(with(ql, [](WCfg& c) { c.dt = DataType64f; }), StatusBadDataType, true);
    bad(with(qn, [](WCfg& c) { c.ch = 0; }), StatusBadChannelCount, false);
    // The value goes through wkind unchanged because it is not negative, and reaches both the
    // query and the initialiser.
    bad(with(qn, [](WCfg& c) { c.kind = 2; }), StatusBadTransformKind, true);
    bad(with(qc, [](WCfg& c) { c.nullInit = true; }), StatusNullPointer, false);
    bad(with(ql, [](WCfg& c) { c.src = {1, 16}; }), StatusBadSize, true);
    bad(with(qn, [](WCfg& c) {  // three corners on one line
            // The first three corners satisfy x = y, so the quadrangle collapses into a triangle.
            const double d[4][2] = {{1, 1}, {7, 7}, {13, 13}, {2, 13}};
            std::memcpy(c.dstQuad, d, sizeof d);
        }),
        StatusDegenerateQuad, true);

    for (WExecDef& d : warp_execs()) {
        Exec x;
        x.name = d.name;
        x.accepts = indices_where(int(good.size()), [&](int i) { return w_accepts(d, good[i]); });
        x.run = d.run;
        f.execs.push_back(std::move(x));
    }
    // The buffer size query depends on neither type nor method in its signature, so it accepts all
    // blocks, with the same 12 x 12 tile as wtile.
    f.execs.push_back({"zotiWarpGetBufferSize", indices_where(int(good.size()), [](int) { return true; }),
                       [](std::uint8_t* m, Sink& o) {
                           return zotiWarpGetBufferSize(reinterpret_cast<const WarpSpec*>(m), {12, 12},
                                                        o.of<int>(1));
                       }});
    return f;
}

std::vector<Family> make_families() {
    std::vector<Family> v;
    v.push_back(resize_family());
    v.push_back(yuv420_family());
    v.push_back(yuv422_family());
    v.push_back(resize_filter_family());
    v.push_back(warp_family());
    return v;
}

// The constructor of this static object hands over the function during static initialisation;
// nothing here calls make_families directly.
static Register reg_families(&make_families);

// ===== Work buffers ===============================================================================

const double kBilinear[2][4] = {{0.002, 0.9, 0.1, 1.0}, {0.001, 0.05, 0.95, 0.5}};
// These coefficients are used for the Back functions and the other set for the forward ones; the
// Back template argument of bilinear_call picks between them.
const double kBilinearBack[2][4] = {{0.002, 1.05, -0.1, -0.8}, {0.001, -0.05, 1.02, -0.4}};
const double kQuadSrc[4][2] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};
// Opposite corners add up to (14, 15) and (16, 15), so this is no parallelogram and the bilinear
// map has a real cross term.
const double kQuadDst[4][2] = {{1, 1}, {14, 2}, {13, 14}, {2, 13}};

template <class T, int C, auto F, bool Back>
WorkCall bilinear_call(const char* name, int interp) {
    const ImageSize src{16, 16};
    const ImageRect roi{0, 0, 16, 16}, droi{0, 0, 16, 16};
    // The lambdas below keep a reference to this array after the function has returned. That works
    // because the arrays are namespace constants; a local array would dangle.
    const auto& co = Back ? kBilinearBack : kBilinear;
    return {std::string(name) + " interpolation " + std::to_string(interp),
            [=, &co](std::size_t* bytes) {
                // The size query and the run below must describe the same request, since the run
                // works in a buffer of the size reported here. Any change to the sizes, rectangles
                // or interpolation has to reach both.
                int n = 0;
                const StatusCode st =
                    zotiWarpBilinearGetBufferSize(src, roi, droi, Back ? 1 : 0, co, interp, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [=, &co](std::uint8_t* buf, Sink& out) {
                const T* s = source<T>(16 * 16 * C);
                T* d = out.of<T>(16 * 16 * C);
                return F(s, src, 16 * C * int(sizeof(T)), roi, d, 16 * C * int(sizeof(T)), droi, co,
                         interp, buf);
            }};
}

template <class T, int C, auto F>
WorkCall bilinear_quad_call(const char* name, int interp) {
    const ImageSize src{16, 16};
    const ImageRect roi{0, 0, 16, 16}, droi{0, 0, 16, 16};
    return {std::string(name) + " interpolation " + std::to_string(interp),
            [=](std::size_t* bytes) {
                int n = 0;
                const StatusCode st = zotiWarpBilinearQuadGetBufferSize(src, roi, kQuadSrc, droi,
                                                                        kQuadDst, interp, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [=](std::uint8_t* buf, Sink& out) {
                const T* s = source<T>(16 * 16 * C);
                T* d = out.of<T>(16 * 16 * C);
                // The quadrangles take the place of coefficients and are passed in the same
                // pairing as in the query, each after its own rectangle.
                return F(s, src, 16 * C * int(sizeof(T)), roi, kQuadSrc, d, 16 * C * int(sizeof(T)),
                         droi, kQuadDst, interp, buf);
            }};
}

// Volumes of 10 x 9 x 6 voxels held in one block (V) or as plane arrays (PV).
constexpr int VW = 10, VH = 9, VD = 6;

template <class T>
struct Planes {
    // The pointers lead into one contiguous block and own nothing. The arrays need to live only
    // until the executor returns, so they are locals of the run.
    std::vector<const T*> src;
    std::vector<T*> dst;
};

template <class T, bool Planar, auto F>
WorkCall vresize_call(const char* name, int interp) {
    // The destination of 14 x 7 x 9 voxels enlarges two axes and reduces the third, matching the
    // factors 1.4 = 14 / 10, 0.8 (close to 7 / 9) and 1.5 = 9 / 6 passed below.
    const VolumeCuboid sroi{0, 0, 0, VW, VH, VD}, droi{0, 0, 0, 14, 7, 9};
    return {std::string(name) + " interpolation " + std::to_string(interp),
            [=](std::size_t* bytes) {
                int n = 0;
                const StatusCode st = zotrResizeGetBufSize(1, interp, &n, sroi, droi);
                *bytes = std::size_t(n);
                return st;
            },
            [=](std::uint8_t* buf, Sink& out) {
                const T* s = source<T>(VW * VH * VD);
                T* d = out.of<T>(14 * 7 * 9);
                const int ss = VW * int(sizeof(T)), ds = 14 * int(sizeof(T));
                // The planar form takes arrays of plane pointers, while the other takes a plane
                // stride in its place, so one of the two calls has to be discarded at compile
                // time.
                if constexpr (Planar) {
                    Planes<T> p;
                    // Source planes lie 10 * 9 = 90 elements apart and destination planes 14 * 7 =
                    // 98.
                    for (int z = 0; z < VD; ++z) p.src.push_back(s + z * VW * VH);
                    for (int z = 0; z < 9; ++z) p.dst.push_back(d + z * 14 * 7);
                    return F(p.src.data(), {VW, VH, VD}, ss, sroi, p.dst.data(), ds, droi, 1.4,
                             0.8, 1.5, 0.0, 0.0, 0.0, interp, buf);
                } else {
                    return F(s, {VW, VH, VD}, ss, ss * VH, sroi, d, ds, ds * 7, droi, 1.4, 0.8, 1.5,
                             0.0, 0.0, 0.0, interp, buf);
                }
            }};
}

template <class T, bool Planar, auto F>
WorkCall vwarp_call(const char* name, int interp, int depth) {
    const VolumeSize vs{VW, VH, depth};
    const VolumeCuboid sroi{0, 0, 0, VW, VH, depth}, droi{0, 0, 0, VW, VH, depth};
    return {std::string(name) + " interpolation " + std::to_string(interp) + " depth " +
                std::to_string(depth),
            [=](std::size_t* bytes) {
                // The same coefficients are written again in the run below and the two must stay
                // equal, because the buffer is sized for this map. With one plane the z factor is
                // 1.0 in place of 0.9.
                const VolumeAffineCoeffs co = {{0.95, 0.1, 0.0, 0.3}, {-0.05, 1.02, 0.0, 0.2},
                                               {0.0, 0.0, depth == 1 ? 1.0 : 0.9, 0.1}};
                int n = 0;
                const StatusCode st = zotrWarpAffineGetBufSize(vs, co, 1, interp, &n, sroi, droi);
                *bytes = std::size_t(n);
                return st;
            },
            [=](std::uint8_t* buf, Sink& out) {
                const VolumeAffineCoeffs co = {{0.95, 0.1, 0.0, 0.3}, {-0.05, 1.02, 0.0, 0.2},
                                               {0.0, 0.0, depth == 1 ? 1.0 : 0.9, 0.1}};
                const T* s = source<T>(VW * VH * depth);
                T* d = out.of<T>(VW * VH * depth);
                const int st = VW * int(sizeof(T));
                // Source and destination have the same shape here, so one row stride serves both.
                if constexpr (Planar) {
                    Planes<T> p;
                    for (int z = 0; z < depth; ++z) p.src.push_back(s + z * VW * VH);
                    for (int z = 0; z < depth; ++z) p.dst.push_back(d + z * VW * VH);
                    return F(p.src.data(), vs, st, sroi, p.dst.data(), st, droi, co, interp, buf);
                } else {
                    return F(s, vs, st, st * VH, sroi, d, st, st * VH, droi, co, interp, buf);
                }
            }};
}

template <bool Planar>
WorkCall vfilter_call(const char* name, VolumeSize k) {
    // The source holds the kernel's neighbourhood around every destination voxel: the destination
    // starts at the anchor inside a larger source volume.
    const VolumeSize dv{8, 6, 4};
    // Halving rounds down: a kernel of 3 x 2 x 4 gets the anchor (1, 1, 2), so even sizes reach
    // further on one side than on the other.
    const VolumePoint anchor{k.width / 2, k.height / 2, k.depth / 2};
    // A neighbourhood needs destination + kernel - 1 samples per axis, so this leaves one to
    // spare: 8 + 3 = 11 columns where 10 are read.
    const int SW = dv.width + k.width, SH = dv.height + k.height, SD = dv.depth + k.depth;
    return {std::string(name) + " kernel " + std::to_string(k.width) + "x" +
                std::to_string(k.height) + "x" + std::to_string(k.depth),
            [=](std::size_t* bytes) {
                int n = 0;
                const StatusCode st = zotrFilterGetBufSize(dv, k, 1, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [=](std::uint8_t* buf, Sink& out) {
                std::vector<zot32s> kernel(std::size_t(k.width) * k.height * k.depth);
                // The weights cycle through -1, 0, 1, 2, 3, so the kernel has both signs and is
                // not symmetric.
                for (std::size_t i = 0; i < kernel.size(); ++i) kernel[i] = zot32s(i % 5) - 1;
                const zot16s* s = source<zot16s>(SW * SH * SD);
                zot16s* d = out.of<zot16s>(std::size_t(dv.width) * dv.height * dv.depth);
                // This is the source voxel under the destination's first one. For a 3 x 3 x 3
                // kernel the row length is 11 and the plane height 9, so the offset is (1 * 9 + 1)
                // * 11 + 1 = 111 elements.
                const zot16s* origin = s + (anchor.z * SH + anchor.y) * SW + anchor.x;
                // The factor 2 is the size of a 16s voxel in bytes.
                const int ss = SW * 2, ds = dv.width * 2;
                if constexpr (Planar) {
                    // Every source plane, the array entered at the destination's first plane.
                    Planes<zot16s> p;
                    // Entry z points into plane z at the anchor's row and column, so entry
                    // anchor.z equals origin.
                    for (int z = 0; z < SD; ++z)
                        p.src.push_back(origin + (z - anchor.z) * SW * SH);
                    for (int z = 0; z < dv.depth; ++z) p.dst.push_back(d + z * dv.width * dv.height);
                    // Entering the array at anchor.z lets the filter reach the planes before the
                    // destination through negative indices, which stay inside p.src.
                    return zotrFilter_16s_C1PV(p.src.data() + anchor.z, ss, p.dst.data(), ds, dv,
                                               kernel.data(), k, anchor, 3, buf);
                } else {
                    return zotrFilter_16s_C1V(origin, ss, ss * SH, d, ds, ds * dv.height, dv,
                                              kernel.data(), k, anchor, 3, buf);
                }
            }};
}

WorkCall ycbcr422_call(int interp) {
    const ImageSize src{24, 10}, dst{14, 13};
    const ImageRect roi{2, 1, 20, 8};
    return {"zotiResizeYCbCr422_8u_C2R interpolation " + std::to_string(interp),
            [=](std::size_t* bytes) {
                int n = 0;
                const StatusCode st = zotiResizeYCbCr422GetBufSize(roi, dst, interp, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [=](std::uint8_t* buf, Sink& out) {
                const zot8u* s = source<zot8u>(2 * src.width * src.height);
                zot8u* d = out.bytes(2 * dst.width * dst.height);
                // The pointer is to the start of the whole image; the rectangle is applied by the
                // function and not added to the pointer here.
                return zotiResizeYCbCr422_8u_C2R(s, src, 2 * src.width, roi, d, 2 * dst.width, dst,
                                                 interp, buf);
            }};
}

// Executors with a specification, through the buffer size their query reports for the tile.
template <class T, int C, bool Bordered, auto F>
WorkCall resize_buffer_call(const char* name, RCfg c) {
    // The block has to outlive this function and be seen by both lambdas below. They share it
    // through the pointer, so copying the WorkCall does not copy the specification.
    struct Held {
        std::vector<std::uint8_t> mem;
        ResizeSpec* spec() { return reinterpret_cast<ResizeSpec*>(mem.data()); }
    };
    auto held = std::make_shared<Held>();
    std::int64_t s = 0, i = 0;
    // The statuses of the query and the initialiser are not looked at, so c must be a valid
    // configuration. It must also be a 32-bit one, because the buffer query and the executors used
    // below are of that form.
    rquery(c, &s, &i);
    held->mem.assign(std::size_t(s), 0);
    // The fallback of 64 bytes gives a valid pointer when the method needs no init buffer.
    std::vector<zot8u> ib(std::size_t(i > 0 ? i : 64));
    rinit(c, held->spec(), ib.data());
    constexpr int SW = 64, DW = 6, DH = 5;
    return {std::string(name) + " on " + rname(c),
            [held](std::size_t* bytes) {
                int n = 0;
                // Only 64f has to use its own query. The 8u one serves the other types, as the
                // 32-bit forms read any 32-bit block and the channel count is given separately.
                const StatusCode st =
                    std::is_same_v<T, zot64f>
                        ? zotiResizeGetBufferSize_64f(held->spec(), {DW, DH}, C, &n)
                        : zotiResizeGetBufferSize_8u(held->spec(), {DW, DH}, C, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [held](std::uint8_t* buf, Sink& out) {
                const T* src = source<T>(SW * SW * C);
                T* dst = out.of<T>(DW * DH * C);
                const T bv[4] = {};
                const int ss = SW * C * int(sizeof(T)), ds = DW * C * int(sizeof(T));
                // Bordered must match the signature of F, as in rtile.
                if constexpr (Bordered)
                    return F(src, ss, dst, ds, {0, 0}, {DW, DH}, BorderReplicate, bv, held->spec(),
                             buf);
                else
                    return F(src, ss, dst, ds, {0, 0}, {DW, DH}, held->spec(), buf);
            }};
}

template <class T, int C, auto F>
WorkCall warp_buffer_call(const char* name, WCfg c) {
    // The block is built once, while the list is made, and shared by the query and the run. As
    // with the resizes, c must be valid because neither status is looked at.
    auto mem = std::make_shared<std::vector<std::uint8_t>>();
    int s = 0, i = 0;
    wquery(c, &s, &i);
    mem->assign(std::size_t(s), 0);
    std::vector<zot8u> ib(std::size_t(i > 0 ? i : 64));
    winit(c, reinterpret_cast<WarpSpec*>(mem->data()), ib.data());
    return {std::string(name) + " on " + wname(c),
            [mem](std::size_t* bytes) {
                int n = 0;
                const StatusCode st =
                    zotiWarpGetBufferSize(reinterpret_cast<const WarpSpec*>(mem->data()), {12, 12}, &n);
                *bytes = std::size_t(n);
                return st;
            },
            [mem](std::uint8_t* buf, Sink& out) {
                // The source has no frame around it, unlike in wtile, so a border mode that reads
                // pixels outside the 16 x 16 image cannot be used with this helper.
                const T* src = source<T>(16 * 16 * C);
                T* dst = out.of<T>(12 * 12 * C);
                return F(src, 16 * C * int(sizeof(T)), dst, 12 * C * int(sizeof(T)), {0, 0}, {12, 12},
                         reinterpret_cast<const WarpSpec*>(mem->data()), buf);
            }};
}

// In each entry the template arguments, the executor and the printed name repeat the same type and
// channel count. The compiler ties the first two together, but nothing checks the name.
std::vector<WorkCall> make_work_calls() {
    std::vector<WorkCall> v;
    for (int interp : {1, 2, 4}) {
        v.push_back(bilinear_call<zot8u, 1, zotiWarpBilinear_8u_C1R, false>("zotiWarpBilinear_8u_C1R", interp));
        v.push_back(bilinear_call<zot32f, 3, zotiWarpBilinearBack_32f_C3R, true>("zotiWarpBilinearBack_32f_C3R", interp));
        v.push_back(bilinear_quad_call<zot16u, 4, zotiWarpBilinearQuad_16u_C4R>("zotiWarpBilinearQuad_16u_C4R", interp));
    }
    // These three add other type and channel pairs with a single interpolation each, where the
    // loop above covers the codes 1, 2 and 4 for one pair per function.
    v.push_back(bilinear_call<zot16u, 3, zotiWarpBilinear_16u_C3R, false>("zotiWarpBilinear_16u_C3R", 2));
    v.push_back(bilinear_call<zot8u, 4, zotiWarpBilinearBack_8u_C4R, true>("zotiWarpBilinearBack_8u_C4R", 4));
    v.push_back(bilinear_quad_call<zot32f, 1, zotiWarpBilinearQuad_32f_C1R>("zotiWarpBilinearQuad_32f_C1R", 2));
    for (int interp : {1, 2, 4, 5, 6, 7}) {
        v.push_back(vresize_call<zot8u, false, zotrResize_8u_C1V>("zotrResize_8u_C1V", interp));
        v.push_back(vwarp_call<zot32f, false, zotrWarpAffine_32f_C1V>("zotrWarpAffine_32f_C1V", interp, VD));
    }
    v.push_back(vresize_call<zot16u, true, zotrResize_16u_C1PV>("zotrResize_16u_C1PV", 2));
    v.push_back(vresize_call<zot32f, true, zotrResize_32f_C1PV>("zotrResize_32f_C1PV", 6));
    v.push_back(vwarp_call<zot8u, true, zotrWarpAffine_8u_C1PV>("zotrWarpAffine_8u_C1PV", 2, VD));
    v.push_back(vwarp_call<zot16u, false, zotrWarpAffine_16u_C1V>("zotrWarpAffine_16u_C1V", 2, 3));
    // One plane: the image warp's buffer.
    for (int interp : {1, 2, 4, 6}) v.push_back(vwarp_call<zot8u, false, zotrWarpAffine_8u_C1V>("zotrWarpAffine_8u_C1V", interp, 1));
    v.push_back(vwarp_call<zot16u, true, zotrWarpAffine_16u_C1PV>("zotrWarpAffine_16u_C1PV", 4, 1));
    // The last kernel has two even sides and three different lengths, so swapped axes would change
    // its result.
    for (VolumeSize k : {VolumeSize{3, 3, 3}, VolumeSize{5, 5, 5}, VolumeSize{3, 2, 4}}) {
        v.push_back(vfilter_call<false>("zotrFilter_16s_C1V", k));
        v.push_back(vfilter_call<true>("zotrFilter_16s_C1PV", k));
    }
    for (int interp : {1, 2, 4, 6, 16}) v.push_back(ycbcr422_call(interp));

    // The sizes are the reduction and the enlargement of resize_family. Each entry below pairs an
    // executor with a block that r_accepts would also allow.
    const ImageSize A{12, 10}, a{6, 5}, E{8, 8}, e{11, 9};
    v.push_back(resize_buffer_call<zot8u, 3, false, zotiResizeNearest_8u_C3R>(
        "zotiResizeNearest_8u_C3R", {RNearest, false, DataType8u, A, a}));
    v.push_back(resize_buffer_call<zot8u, 1, true, zotiResizeLinear_8u_C1R>(
        "zotiResizeLinear_8u_C1R", {RLinear, false, DataType8u, E, e}));
    v.push_back(resize_buffer_call<zot64f, 4, true, zotiResizeLinear_64f_C4R>(
        "zotiResizeLinear_64f_C4R", {RLinear, false, DataType64f, A, a}));
    v.push_back(resize_buffer_call<zot16s, 3, true, zotiResizeCubic_16s_C3R>(
        "zotiResizeCubic_16s_C3R", {RCubic, false, DataType16s, E, e}));
    v.push_back(resize_buffer_call<zot32f, 1, true, zotiResizeLanczos_32f_C1R>(
        "zotiResizeLanczos_32f_C1R", {RLanczos, false, DataType32f, A, a, 3}));
    v.push_back(resize_buffer_call<zot16u, 4, false, zotiResizeSuper_16u_C4R>(
        "zotiResizeSuper_16u_C4R", {RSuper, false, DataType16u, A, a}));
    // One antialiasing executor runs here on a cubic block and another on a Lanczos one; the type
    // is 0 because the 32-bit antialiasing initialisers take none.
    v.push_back(resize_buffer_call<zot8u, 3, true, zotiResizeAntialiasing_8u_C3R>(
        "zotiResizeAntialiasing_8u_C3R", {RAaCubic, false, 0, A, a}));
    v.push_back(resize_buffer_call<zot32f, 1, true, zotiResizeAntialiasing_32f_C1R>(
        "zotiResizeAntialiasing_32f_C1R", {RAaLanczos, false, 0, E, e, 3}));

    // A warp block must match its executor in method, type and channel count, so the values in
    // WCfg repeat those in the function name. The remaining members keep their defaults, including
    // the constant border.
    v.push_back(warp_buffer_call<zot8u, 3, zotiWarpAffineLinear_8u_C3R>(
        "zotiWarpAffineLinear_8u_C3R", WCfg{WAffine, 2, DataType8u, 3}));
    v.push_back(warp_buffer_call<zot32f, 1, zotiWarpAffineCubic_32f_C1R>(
        "zotiWarpAffineCubic_32f_C1R", WCfg{WAffine, 6, DataType32f, 1}));
    v.push_back(warp_buffer_call<zot16u, 4, zotiWarpPerspectiveLinear_16u_C4R>(
        "zotiWarpPerspectiveLinear_16u_C4R", WCfg{WPersp, 2, DataType16u, 4}));
    v.push_back(warp_buffer_call<zot16s, 1, zotiWarpPerspectiveCubic_16s_C1R>(
        "zotiWarpPerspectiveCubic_16s_C1R", WCfg{WPersp, 6, DataType16s, 1}));
    v.push_back(warp_buffer_call<zot8u, 1, zotiWarpPerspectiveNearest_8u_C1R>(
        "zotiWarpPerspectiveNearest_8u_C1R", WCfg{WPersp, 1, DataType8u, 1}));
    return v;
}

static Register reg_work(&make_work_calls);

}  // namespace
}  // namespace zt::spec
