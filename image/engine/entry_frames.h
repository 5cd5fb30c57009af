// The entry frames of the element-wise families on the engine: the argument checks in their
// order, the region in elements (width x channels), the scale-factor zero fill, then the walk.
// An entry is one line that names its operation, layout and check order, for example
//   { return engine::binary<Layout::C3>(AddSfs<u8>(sf), a, as, b, bs, d, ds, r); }
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "image/engine/engine.h"

namespace zot::engine {

// Interleaved layouts: one, three or four channels, or four with the fourth (alpha) kept.
enum class Layout { C1, C3, C4, AC4 };
template <Layout L>
constexpr int kChannels = L == Layout::C1 ? 1 : L == Layout::C3 ? 3 : 4;

// One argument check of an entry. A family's entries take their checks as the policy
// Checks<...>, in the order the family table states them (the column checks of core/families/,
// which the generator writes into the entry line and, for the tests, into checks.tsv).
enum class Check {
    Width,     // a width below 1 (-6), before the rest
    Size,      // a width or height below 1 (-6)
    Pointers,  // a null pointer (-8)
    Steps,     // a step below 1 (-14)
    Range,     // a value range the form refuses (-13)
    BitOffset, // a negative bit offset (-6)
    Elements,  // a row of width x channels elements beyond 31 bits (-232)
    Row,       // a row of width x channels elements of elem_bytes beyond 31 bits (-232)
    Span,      // one channel of interleaved pixels: a row of (width - 1) x channels + 1 elements
               // of elem_bytes beyond 31 bits (-232)
    Mode,      // a mode or operation argument the form refuses (the family's own status)
    Values,    // the family's constants: a null array, a value it refuses (its own statuses)
    // The filters, the queries and the remaining image families (their arguments: CheckArgsF),
    // and the geometry, volume and transform entries (CheckArgsMany below).
    Buffer,         // a null work buffer, specification or result pointer, tested apart (-8)
    StepUnit,       // a step that is not a whole number of elements (-108)
    MaskSize,       // a mask size or mask code the form refuses (-33)
    Anchor,         // an anchor outside the mask (-34)
    Border,         // a border type the form refuses (-225)
    BorderValue,    // a constant border that the call builds with no values given (-8)
    DataType,       // a data type the form refuses (-12)
    Channels,       // a channel count the form refuses (-53)
    Spec,           // the specification or state null (-8)
    Interpolation,  // an interpolation the form refuses (-22)
    Algorithm,      // an algorithm word the form refuses (-228)
    Divisor,        // a divisor of 0 (-51)
    Factor,         // a resize factor not above 0 or not a number (-23)
    Planes,         // a null plane pointer in a plane array (-8), tested once the sizes passed
    Order,          // a transform order the form refuses (-15)
    Empty,          // a size of zero width or height: nothing to do (warning 1), before Size
    // The warps (CheckArgsMany).
    Direction,      // a warp direction the form refuses (-231)
    Roi,            // a source region that is empty or starts outside its image (-57)
    Smoothing,      // edge smoothing the form refuses with its border (-9999)
    WarpKind,       // a transform kind the form refuses (-233)
    Narrow,         // a source one pixel wide or high (-6)
    Column,         // a source column of 2^30 bytes or more (-6)
    Offset,         // an offset the form refuses (-11)
    StepElements,   // a step that is not a whole number of elements (-14)
    Negative,       // a negative width or height (-6), before Empty
    EmptyTile,      // a zero width or height while none is negative: nothing to do (warning 1)
    // The resizes.
    Least,          // an extent below the least the form takes (a source shorter than its taps, -6)
    // The channel swaps.
    ZeroStep,       // a step of 0 (-14); negative steps are taken
    // The gradient vectors.
    Outputs,        // each optional output given (not null) in turn: a step below 1 (-14), a step
                    // that is not a whole number of elements (-108), then its own test
    // The general filter's queries and initialisers.
    ChannelCode,    // a channel count or code the form refuses with its own status (-47)
    // The filtered resize.
    Images,         // image by image: its step below 1 (-14), then its width or height below 1 (-6)
};

// What the checks look at: the region, the elements per pixel and the bytes per element of the
// layout, the pointers and the steps.
struct CheckArgs {
    ImageSize r;
    s64 channels, elem_bytes;
    std::initializer_list<const void*> pointers;
    std::initializer_list<int> steps;
};
// The same for the _L forms: the region and the steps in 64 bits.
struct CheckArgsL {
    ImageSizeL r;
    s64 channels, elem_bytes;
    std::initializer_list<const void*> pointers;
    std::initializer_list<s64> steps;
};
// The forms with a bit offset or a value range (range_ok: the form's own test of its range).
struct CheckArgsX : CheckArgs {
    int bit_offset;
    bool range_ok;
};

// A few values of one kind (pointers, steps, sizes) held by value, copied from a braced list.
// The lists are fixed per entry; one longer than kMost is a fault of the entry's row and stops
// at its first call instead of dropping a check.
template <class T>
struct Few {
    static constexpr int kMost = 16;
    T v[kMost] = {};
    int n = 0;
    Few() = default;
    Few(std::initializer_list<T> l) {
        if (l.size() > std::size_t(kMost)) __builtin_trap();
        for (const T& x : l) v[n++] = x;
    }
    const T* begin() const { return v; }
    const T* end() const { return v + n; }
};
// A step and the bytes of the elements its rows hold.
struct StepOf {
    s64 step, unit;
};
// An output the caller may leave out (null: not computed), its step and the bytes of its
// elements, and the outcome of the form's own test of the argument that goes with it (the norm
// of a magnitude), answered after its step.
struct OutputOf {
    const void* p;
    s64 step, unit;
    StatusCode own = StatusOk;
};
// The arguments of the checks of the filters, the queries and the remaining image families: the
// region, the image pointers and steps as in CheckArgs, the pointers tested apart (Buffer), the
// steps that must be whole elements (StepUnit), the optional outputs (Outputs), and the family's
// own tests of its mask, anchor, border and query arguments (true: accepted). values: the border
// values a constant border the call builds needs (builds true).
struct CheckArgsF {
    explicit CheckArgsF(ImageSize roi = {0, 0}) : r(roi) {}
    ImageSize r;
    s64 channels = 1, elem_bytes = 1;
    Few<const void*> pointers, buffers;
    Few<int> steps;
    Few<StepOf> units;
    Few<OutputOf> outputs;
    bool mask_ok = true, anchor_ok = true, border_ok = true, type_ok = true, channels_ok = true;
    bool builds = false;
    const void* values = nullptr;
};

// The N plane pointers of a planar image as one pointer for the Pointers check: null when the
// array or one of its planes is.
template <int N, class P>
inline const void* planes(P p) {
    if (!p) return nullptr;
    for (int k = 0; k < N; ++k)
        if (!p[k]) return nullptr;
    return p;
}

// The family's own check at the place of Mode or Values: a callable returning the status; a
// form without one passes NoCheck.
struct NoCheck {
    StatusCode operator()() const { return StatusOk; }
};

template <Check K, class A, class M, class V>
inline StatusCode check_one(const A& a, const M& mode, const V& values) {
    static_assert(!std::is_same_v<A, CheckArgsL> || (K != Check::Elements && K != Check::Row && K != Check::Span),
                  "the _L forms size their rows in 64 bits themselves");
    if constexpr (K == Check::Width) {
        return a.r.width < 1 ? StatusBadSize : StatusOk;
    } else if constexpr (K == Check::Size) {
        return a.r.width < 1 || a.r.height < 1 ? StatusBadSize : StatusOk;
    } else if constexpr (K == Check::Pointers) {
        for (const void* p : a.pointers)
            if (!p) return StatusNullPointer;
        return StatusOk;
    } else if constexpr (K == Check::Steps) {
        for (const auto s : a.steps)
            if (s < 1) return StatusBadStep;
        return StatusOk;
    } else if constexpr (K == Check::Range) {
        return a.range_ok ? StatusOk : StatusBadScaleRange;
    } else if constexpr (K == Check::BitOffset) {
        return a.bit_offset < 0 ? StatusBadSize : StatusOk;
    } else if constexpr (K == Check::Elements) {
        return fits31(s64(a.r.width) * a.channels) ? StatusOk : StatusSizeOverflow;
    } else if constexpr (K == Check::Row) {
        return fits31(s64(a.r.width) * a.channels * a.elem_bytes) ? StatusOk : StatusSizeOverflow;
    } else if constexpr (K == Check::Span) {
        return fits31((s64(a.r.width - 1) * a.channels + 1) * a.elem_bytes) ? StatusOk : StatusSizeOverflow;
    } else if constexpr (K == Check::Mode) {
        return mode();
    } else if constexpr (K == Check::Values) {
        return values();
    } else if constexpr (K == Check::Buffer) {
        for (const void* p : a.buffers)
            if (!p) return StatusNullPointer;
        return StatusOk;
    } else if constexpr (K == Check::StepUnit) {
        for (const StepOf& s : a.units)
            if (s.step % s.unit) return StatusStepNotMultiple;
        return StatusOk;
    } else if constexpr (K == Check::MaskSize) {
        return a.mask_ok ? StatusOk : StatusBadMaskSize;
    } else if constexpr (K == Check::Anchor) {
        return a.anchor_ok ? StatusOk : StatusBadAnchor;
    } else if constexpr (K == Check::Border) {
        return a.border_ok ? StatusOk : StatusBadBorder;
    } else if constexpr (K == Check::BorderValue) {
        return a.builds && !a.values ? StatusNullPointer : StatusOk;
    } else if constexpr (K == Check::DataType) {
        return a.type_ok ? StatusOk : StatusBadDataType;
    } else if constexpr (K == Check::ZeroStep) {
        for (const auto s : a.steps)
            if (s == 0) return StatusBadStep;
        return StatusOk;
    } else if constexpr (K == Check::Outputs) {
        for (const OutputOf& o : a.outputs) {
            if (!o.p) continue;
            if (o.step < 1) return StatusBadStep;
            if (o.step % o.unit) return StatusStepNotMultiple;
            if (o.own != StatusOk) return o.own;
        }
        return StatusOk;
    } else {
        static_assert(K == Check::Channels);
        return a.channels_ok ? StatusOk : StatusBadChannelCount;
    }
}

// --- The entries with several images, regions or buffers (geometry, volume, transform) ---------
// Their checks read lists: Size every extent (widths, heights, depths) below 1 or offset below 0,
// and every length of pixel pairs (a subsampled chroma axis) below 2 (-6), Negative, Empty and
// EmptyTile the same extents (Empty also a zero pair length), Least every extent below its least
// (-6), Pointers every pointer, Steps every step below 1 (-14), StepElements every step with the
// bytes of its elements, Row every length in bytes (a row, a work area) beyond 31 bits and every
// length of a table of 4-byte entries (an index table) whose bytes pass 31 bits (-232), Images
// every image's step and then its extents, image by image; the other kinds as Check states them. A form sets the lists it has and the outcome of its own tests (the
// others stay empty or true); BorderValue refuses a null `values` when the call `builds` a
// constant border; Offset reads its bound and Planes the plane arrays only when their turn comes
// (planes(planes_of): false when one it reads is null). The order, the family table's checks
// column, says which of them a form makes.
// An extent and the least the form takes of it.
struct AtLeast {
    s64 extent, least;
};
// An image's step and region, checked together (Images).
struct ImageOf {
    s64 step, width, height;
};
struct CheckArgsMany {
    Few<s64> sizes, offsets, pairs;
    Few<const void*> pointers;
    Few<s64> steps, rows, tables;
    Few<AtLeast> least;
    Few<StepOf> units;
    Few<ImageOf> images;
    Few<const void*> buffer, spec;
    bool interpolation = true, channels = true, algorithm = true, divisor = true, factor = true;
    bool order = true, data_type = true;
    bool border = true, direction = true, roi = true, smoothing = true, warp_kind = true;
    bool narrow = true, column = true;
    bool mask = true, channel_code = true;
    // Offset: an origin below 0 or, given a bound, not inside it (read only when its turn comes)
    ImagePoint origin{0, 0};
    const ImageSize* bound = nullptr;
    bool builds = false;
    const void* values = nullptr;
    bool (*planes)(const void*) = nullptr;
    const void* planes_of = nullptr;
};

template <Check K, class M, class V>
inline StatusCode check_one(const CheckArgsMany& a, const M& mode, const V& values) {
    const auto any_null = [](const Few<const void*>& l) {
        for (const void* p : l)
            if (!p) return true;
        return false;
    };
    if constexpr (K == Check::Size) {
        for (const s64 e : a.sizes)
            if (e < 1) return StatusBadSize;
        for (const s64 o : a.offsets)
            if (o < 0) return StatusBadSize;
        for (const s64 p : a.pairs)
            if (p < 2) return StatusBadSize;
        return StatusOk;
    } else if constexpr (K == Check::Pointers) {
        return any_null(a.pointers) ? StatusNullPointer : StatusOk;
    } else if constexpr (K == Check::Steps) {
        for (const s64 s : a.steps)
            if (s < 1) return StatusBadStep;
        return StatusOk;
    } else if constexpr (K == Check::Row) {
        for (const s64 b : a.rows)
            if (!fits31(b)) return StatusSizeOverflow;
        for (const s64 n : a.tables)  // above 0x1FFFFFFF entries
            if (n > kMax31 / 4) return StatusSizeOverflow;
        return StatusOk;
    } else if constexpr (K == Check::Buffer) {
        return any_null(a.buffer) ? StatusNullPointer : StatusOk;
    } else if constexpr (K == Check::Spec) {
        return any_null(a.spec) ? StatusNullPointer : StatusOk;
    } else if constexpr (K == Check::Interpolation) {
        return a.interpolation ? StatusOk : StatusBadInterpolation;
    } else if constexpr (K == Check::Channels) {
        return a.channels ? StatusOk : StatusBadChannelCount;
    } else if constexpr (K == Check::Algorithm) {
        return a.algorithm ? StatusOk : StatusBadAlgorithm;
    } else if constexpr (K == Check::Divisor) {
        return a.divisor ? StatusOk : StatusZeroDivisor;
    } else if constexpr (K == Check::Factor) {
        return a.factor ? StatusOk : StatusBadResizeFactor;
    } else if constexpr (K == Check::Planes) {
        return !a.planes || a.planes(a.planes_of) ? StatusOk : StatusNullPointer;
    } else if constexpr (K == Check::Order) {
        return a.order ? StatusOk : StatusBadFftOrder;
    } else if constexpr (K == Check::Empty) {
        for (const s64 e : a.sizes)
            if (e == 0) return StatusNothingDone;
        for (const s64 p : a.pairs)
            if (p == 0) return StatusNothingDone;
        return StatusOk;
    } else if constexpr (K == Check::Least) {
        for (const AtLeast& e : a.least)
            if (e.extent < e.least) return StatusBadSize;
        return StatusOk;
    } else if constexpr (K == Check::DataType) {
        return a.data_type ? StatusOk : StatusBadDataType;
    } else if constexpr (K == Check::Border) {
        return a.border ? StatusOk : StatusBadBorder;
    } else if constexpr (K == Check::BorderValue) {
        return a.builds && !a.values ? StatusNullPointer : StatusOk;
    } else if constexpr (K == Check::Direction) {
        return a.direction ? StatusOk : StatusBadDirection;
    } else if constexpr (K == Check::Roi) {
        return a.roi ? StatusOk : StatusDegenerateRect;
    } else if constexpr (K == Check::Smoothing) {
        return a.smoothing ? StatusOk : StatusUnsupportedMode;
    } else if constexpr (K == Check::WarpKind) {
        return a.warp_kind ? StatusOk : StatusBadTransformKind;
    } else if constexpr (K == Check::Narrow) {
        return a.narrow ? StatusOk : StatusBadSize;
    } else if constexpr (K == Check::Column) {
        return a.column ? StatusOk : StatusBadSize;
    } else if constexpr (K == Check::Offset) {
        const ImagePoint o = a.origin;
        const bool inside = o.x >= 0 && o.y >= 0 && (!a.bound || (o.x < a.bound->width && o.y < a.bound->height));
        return inside ? StatusOk : StatusOutOfRange;
    } else if constexpr (K == Check::StepElements) {
        for (const StepOf& s : a.units)
            if (s.step % s.unit) return StatusBadStep;
        return StatusOk;
    } else if constexpr (K == Check::Negative) {
        for (const s64 e : a.sizes)
            if (e < 0) return StatusBadSize;
        return StatusOk;
    } else if constexpr (K == Check::EmptyTile) {
        bool zero = false;
        for (const s64 e : a.sizes) {
            if (e < 0) return StatusOk;
            zero = zero || e == 0;
        }
        return zero ? StatusNothingDone : StatusOk;
    } else if constexpr (K == Check::ZeroStep) {
        for (const s64 s : a.steps)
            if (s == 0) return StatusBadStep;
        return StatusOk;
    } else if constexpr (K == Check::MaskSize) {
        return a.mask ? StatusOk : StatusBadMaskSize;
    } else if constexpr (K == Check::ChannelCode) {
        return a.channel_code ? StatusOk : StatusBadChannel;
    } else if constexpr (K == Check::Images) {
        for (const ImageOf& m : a.images) {
            if (m.step < 1) return StatusBadStep;
            if (m.width < 1 || m.height < 1) return StatusBadSize;
        }
        return StatusOk;
    } else if constexpr (K == Check::Mode) {
        return mode();
    } else if constexpr (K == Check::Values) {
        return values();
    } else {
        static_assert(K != K, "a check these entries do not make");
        return StatusOk;
    }
}

// The checks in their order; the first that fails answers. A form with its own mode or values
// check passes it as mode or values, and the order must name it (and name none it lacks). The
// arguments are CheckArgs (a braced list), CheckArgsL, CheckArgsX or CheckArgsF.
template <Check... K>
struct Checks {
    template <class A = CheckArgs, class M = NoCheck, class V = NoCheck>
    static StatusCode run(const A& a, const M& mode = {}, const V& values = {}) {
        static_assert(((K == Check::Mode) || ...) == !std::is_same_v<M, NoCheck>,
                      "the order names Mode exactly when the form has a mode check");
        static_assert(((K == Check::Values) || ...) == !std::is_same_v<V, NoCheck>,
                      "the order names Values exactly when the form has a values check");
        StatusCode st = StatusOk;
        (void)(((st = check_one<K>(a, mode, values)) != StatusOk) || ...);
        return st;
    }
};

// The order of the first checks of the frames below: pointers (-8) then size (-6), or the width
// (-6) before anything (the multi-channel forms that reduce to a one-channel form); then a row of
// more than 2^31 - 1 bytes.
enum class Order { PointersFirst, WidthFirst };

template <Layout L, Order O, class... P>
inline StatusCode check_args(ImageSize r, s64 elem_bytes, const P*... p) {
    const CheckArgs a{r, kChannels<L>, elem_bytes, {p...}, {}};
    if constexpr (O == Order::WidthFirst)
        return Checks<Check::Width, Check::Pointers, Check::Size, Check::Row>::run(a);
    else
        return Checks<Check::Pointers, Check::Size, Check::Row>::run(a);
}

template <Layout L>
inline Region region_of(ImageSize r) { return {s64(r.width) * kChannels<L>, r.height}; }

// The operation that writes zeros.
template <class D>
struct Zero {
    using Dst = D;
    static constexpr int kBlock = kLanes<D>;
    static constexpr bool kQuietZeros = true;
    Vec<D> operator()(Mask<kBlock>) const {
        if constexpr (std::is_same_v<D, f32>) return _mm512_setzero_ps();
        else if constexpr (std::is_same_v<D, f64>) return _mm512_setzero_pd();
        else return _mm512_setzero_si512();
    }
};

// The zero fill of a scale-factor class: zeros into the destination's region (alpha kept in AC4).
template <Layout L, class D>
inline void zero_fill(D* d, int ds, ImageSize r) {
    run_image(Zero<D>{}, d, ds, region_of<L>(r), L == Layout::AC4, false);
}

// Operations with a scale factor say which results it zeroes: `bool zero_fill() const` true when
// every result is 0 (the factor above the operation's zero class).
template <class Op, class = void>
struct HasZeroFill : std::false_type {};
template <class Op>
struct HasZeroFill<Op, std::void_t<decltype(std::declval<const Op&>().zero_fill())>> : std::true_type {};

template <Layout L, class Op>
inline bool filled(const Op& op, typename Op::Dst* d, int ds, ImageSize r) {
    if constexpr (HasZeroFill<Op>::value) {
        if (op.zero_fill()) {
            zero_fill<L>(d, ds, r);
            return true;
        }
    }
    return false;
}

// One source: out of place, or in place with the same pointer and step for a and d.
template <Layout L, Order O = Order::PointersFirst, class Op, class S>
inline StatusCode unary(const Op& op, const S* a, int as, typename Op::Dst* d, int ds, ImageSize r,
                        Stream nt = Stream::Never) {
    using D = typename Op::Dst;
    if (StatusCode st = check_args<L, O>(r, s64(sizeof(S) > sizeof(D) ? sizeof(S) : sizeof(D)), a, d)) return st;
    if (filled<L>(op, d, ds, r)) return StatusOk;
    const Region g = region_of<L>(r);
    const bool stream = L != Layout::AC4 && streams(nt, g.n * g.h, g.n, int(sizeof(S)), int(sizeof(D)));
    run_image(op, d, ds, g, L == Layout::AC4, stream, Src<S>{a, as});
    return StatusOk;
}

// Two sources (in place: the second source is the destination).
template <Layout L, Order O = Order::PointersFirst, class Op, class S>
inline StatusCode binary(const Op& op, const S* a, int as, const S* b, int bs, typename Op::Dst* d, int ds,
                         ImageSize r, Stream nt = Stream::Never) {
    using D = typename Op::Dst;
    if (StatusCode st = check_args<L, O>(r, s64(sizeof(S) > sizeof(D) ? sizeof(S) : sizeof(D)), a, b, d)) return st;
    if (filled<L>(op, d, ds, r)) return StatusOk;
    const Region g = region_of<L>(r);
    const bool stream = L != Layout::AC4 && streams(nt, g.n * g.h, g.n, 2 * int(sizeof(S)), int(sizeof(D)));
    run_image(op, d, ds, g, L == Layout::AC4, stream, Src<S>{a, as}, Src<S>{b, bs});
    return StatusOk;
}

// One source and a constant per channel (C1: one value; C3, AC4: three; C4: four), repeated over
// the registers of each row; the operation takes the constant's register as its second argument.
template <Layout L, Order O = Order::PointersFirst, class Op, class S>
inline StatusCode binary_const(const Op& op, const S* a, int as, const S* c, typename Op::Dst* d, int ds,
                               ImageSize r) {
    using D = typename Op::Dst;
    if (StatusCode st = check_args<L, O>(r, s64(sizeof(S) > sizeof(D) ? sizeof(S) : sizeof(D)), a, c, d)) return st;
    if (filled<L>(op, d, ds, r)) return StatusOk;
    constexpr int C = L == Layout::C1 ? 1 : L == Layout::C3 ? 3 : 4;
    S px[4] = {};
    for (int k = 0; k < (L == Layout::AC4 ? 3 : C); ++k) px[k] = c[k];
    const ChannelConst<S, C> cc(px);
    run_image(op, d, ds, region_of<L>(r), L == Layout::AC4, false, Src<S>{a, as}, Const<S, C>{&cc});
    return StatusOk;
}

}  // namespace zot::engine
