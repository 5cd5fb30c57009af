// Add and subtract a constant: every element of an image plus or minus the constant of its
// channel (the constant is always the subtrahend). Integer forms scale the exact sum or difference
// by 2^-sf, rounded to nearest with ties to even, and saturate it to the element type; 32f forms
// compute one single-precision addition or subtraction in the caller's floating-point state.
//
// The scale factor is reduced once per call to the class that the exact result range of the
// operation gives it (vector/rules.h): zero fill above the range, saturation by sign at and below
// the factor where every non-zero result reaches a limit, a left shift, the plain saturating
// operation, or the rounding shift. Each class is one operation on the element-wise engine; the
// constants of a pixel go in as the engine's per-channel constant. AC4 forms never read or write
// alpha. Forms with 64-bit sizes run the 32-bit form through the engine's one wrapper.
#include <type_traits>

#include "core/impl.h"
#include "image/engine/engine.h"

namespace zot::arith {

using engine::Const;
using engine::Region;
using engine::Src;

enum class Kind { Add, Sub };

// The exact results of element plus or minus constant: the ranges of the two-image operations.
template <Kind K, class T>
constexpr SfRange const_range() { return K == Kind::Add ? add_range<T>() : sub_range<T>(); }

// --- Operations ----------------------------------------------------------------------------------

enum class Cls { Plain, Round, Shift, Bound, Zero };

// The class of a scale factor for an operation and type, from the exact result range.
template <Kind K, class T>
constexpr Cls class_of(int sf) {
    constexpr int top = zero_above<T>(const_range<K, T>()), bot = sat_at<T>(const_range<K, T>());
    return sf > top ? Cls::Zero : sf <= bot ? Cls::Bound : sf < 0 ? Cls::Shift : sf == 0 ? Cls::Plain : Cls::Round;
}

// The saturating sum or difference in the element's own lanes: the plain result, whose sign is
// the sign of the exact result (0 for the negative results of an unsigned type).
template <Kind K, class T>
inline __m512i sat_op(__m512i a, __m512i b) {
    if constexpr (sizeof(T) == 1) return K == Kind::Add ? _mm512_adds_epu8(a, b) : _mm512_subs_epu8(a, b);
    else if constexpr (std::is_signed_v<T>) return K == Kind::Add ? _mm512_adds_epi16(a, b) : _mm512_subs_epi16(a, b);
    else return K == Kind::Add ? _mm512_adds_epu16(a, b) : _mm512_subs_epu16(a, b);
}

// f applied to the two halves of a register widened to lanes of twice the element's width, the
// results narrowed with saturation back to the element's type, in element order.
template <class T, class F>
inline __m512i widened(F f, __m512i a, __m512i b) {
    constexpr int W = 16 * int(sizeof(T));
    const __m256i lo = narrow_sat<T, W>(f(widen<T>(_mm512_castsi512_si256(a)), widen<T>(_mm512_castsi512_si256(b))));
    const __m256i hi = narrow_sat<T, W>(f(widen<T>(_mm512_extracti64x4_epi64(a, 1)), widen<T>(_mm512_extracti64x4_epi64(b, 1))));
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

// One class of the integer operation on a register of elements and the register of its constants.
//   Plain: the saturating operation.
//   Bound: the type's maximum where the exact result is positive, its minimum where negative, 0
//          where it is 0; the plain result has that sign.
//   Shift: the plain result shifted left by n = -sf and saturated: where the exact result
//          saturates, so does its left shift, and the shift of a plain result fits the wide lanes.
//   Round: the exact result in wide lanes, the rounding shift by sf, saturated.
template <Kind K, class T, Cls C>
struct ConstSfs {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr int W = 16 * int(sizeof(T));
    RoundShift<W, Rnd::Even> rs;
    __m128i n;
    explicit ConstSfs(int sf) : rs(C == Cls::Round ? sf : 0), n(_mm_cvtsi32_si128(C == Cls::Shift ? -sf : 0)) {}

    __m512i operator()(Mask<kBlock> m, const T* s, const __m512i& c) const {
        const __m512i x = load<T>(s, m);
        if constexpr (C == Cls::Plain) {
            return sat_op<K, T>(x, c);
        } else if constexpr (C == Cls::Bound) {
            const __m512i p = sat_op<K, T>(x, c);
            if constexpr (std::is_signed_v<T>) {
                const __m512i z = _mm512_setzero_si512();
                const __m512i hi = _mm512_maskz_mov_epi16(_mm512_cmpgt_epi16_mask(p, z), splat<T>(Limits<T>::hi));
                return _mm512_mask_mov_epi16(hi, _mm512_cmplt_epi16_mask(p, z), splat<T>(Limits<T>::lo));
            } else if constexpr (sizeof(T) == 1) {
                return _mm512_maskz_mov_epi8(_mm512_test_epi8_mask(p, p), splat<T>(Limits<T>::hi));
            } else {
                return _mm512_maskz_mov_epi16(_mm512_test_epi16_mask(p, p), splat<T>(Limits<T>::hi));
            }
        } else if constexpr (C == Cls::Shift) {
            const __m512i p = sat_op<K, T>(x, c);
            return widened<T>([&](__m512i v, __m512i) { return W == 16 ? _mm512_sll_epi16(v, n) : _mm512_sll_epi32(v, n); }, p, p);
        } else {
            static_assert(C == Cls::Round);
            return widened<T>([&](__m512i a, __m512i b) { return rs(K == Kind::Add ? rs.add(a, b) : rs.sub(a, b)); }, x, c);
        }
    }
};

// Element plus or minus constant in single precision; lanes outside the mask raise nothing.
template <Kind K>
struct ConstF32 {
    using Dst = f32;
    static constexpr int kBlock = 16;
    __m512 operator()(__mmask16 m, const f32* s, const __m512& c) const {
        const __m512 x = _mm512_maskz_loadu_ps(m, s);
        return K == Kind::Add ? _mm512_maskz_add_ps(m, x, c) : _mm512_maskz_sub_ps(m, x, c);
    }
};

// Every element one value: the zero fill, and the maximum where every exact result is positive.
template <class T>
struct Fill {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    Vec<T> v;
    Vec<T> operator()(Mask<kBlock>) const { return v; }
};

// --- The call --------------------------------------------------------------------------------------

// One call on the engine: C elements per pixel (4 for AC4, whose alpha has no constant and is never
// stored), `src` the source (in place: the destination itself). Out of place, and for the fills,
// calls whose traffic reaches the largest cache write with non-temporal stores (three-channel
// constants never do; the engine keeps their phase).
template <Kind K, class T, int C, bool AC4>
void apply(const T* value, const Src<T>& src, bool in_place, T* d, s64 ds, Region g, int sf) {
    constexpr int colours = AC4 ? 3 : C;
    constexpr int es = int(sizeof(T));
    T v[4] = {};
    for (int k = 0; k < colours; ++k) v[k] = value[k];
    const ChannelConst<T, C> pattern(v);
    const Const<T, C> c{&pattern};
    const bool nt = !in_place && engine::streams(engine::Stream::Bytes, g.n * g.h, g.n, es, es);
    if constexpr (std::is_same_v<T, f32>) {
        engine::run_image(ConstF32<K>{}, d, ds, g, AC4, nt, src, c);
    } else {
        const auto fill = [&](T x) {
            const bool fnt = engine::streams(engine::Stream::Bytes, g.n * g.h, g.n, 0, es);
            engine::run_image(Fill<T>{splat<T>(x)}, d, ds, g, AC4, fnt);
        };
        switch (class_of<K, T>(sf)) {
            case Cls::Zero: return fill(T(0));
            case Cls::Bound: {
                bool positive = K == Kind::Add && !std::is_signed_v<T>;  // every sum of a non-zero constant
                for (int k = 0; k < colours; ++k) positive = positive && v[k] != 0;
                if (positive) return fill(Limits<T>::hi);
                return engine::run_image(ConstSfs<K, T, Cls::Bound>(sf), d, ds, g, AC4, nt, src, c);
            }
            case Cls::Shift: return engine::run_image(ConstSfs<K, T, Cls::Shift>(sf), d, ds, g, AC4, nt, src, c);
            case Cls::Plain: return engine::run_image(ConstSfs<K, T, Cls::Plain>(sf), d, ds, g, AC4, nt, src, c);
            case Cls::Round: return engine::run_image(ConstSfs<K, T, Cls::Round>(sf), d, ds, g, AC4, nt, src, c);
        }
    }
}

// The region as elements per row and rows; false when a row's bytes do not fit in 31 bits.
template <class T, int C>
inline bool region_of(ImageSize r, Region* g) {
    *g = Region{s64(r.width) * C, r.height};
    return fits31(g->n * s64(sizeof(T)));
}

// --- Entries ---------------------------------------------------------------------------------------
// The checks, in order: a null pointer (source, constants, destination) -8, a width or height
// below 1 -6, a row beyond 31 bits -232. Steps and scale factors are not tested.

template <Kind K, class T, int C, bool AC4>
StatusCode constant_r(const T* s, int ss, const T* value, T* d, int ds, ImageSize r, int sf) {
    if (!s || !value || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    Region g;
    if (!region_of<T, C>(r, &g)) return StatusSizeOverflow;
    apply<K, T, C, AC4>(value, Src<T>{s, ss}, false, d, ds, g, sf);
    return StatusOk;
}

// In place: the image is source and destination. One-channel integer forms with a zero constant
// at factor 0 leave the image untouched.
template <Kind K, class T, int C, bool AC4>
StatusCode constant_ir(const T* value, T* d, int ds, ImageSize r, int sf) {
    if (!value || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    Region g;
    if (!region_of<T, C>(r, &g)) return StatusSizeOverflow;
    if constexpr (C == 1 && std::is_integral_v<T>) {
        if (sf == 0 && value[0] == 0) return StatusOk;
    }
    apply<K, T, C, AC4>(value, Src<T>{d, ds}, true, d, ds, g, sf);
    return StatusOk;
}

// 64-bit sizes and steps: the pointers are tested as in the 32-bit form, then the engine's wrapper
// tests the sizes and runs the 32-bit form on the whole image or on pieces of it.
inline s64 magnitude(s64 v) { return v < 0 ? (v == INT64_MIN ? INT64_MAX : -v) : v; }

template <Kind K, class T, int C, bool AC4>
StatusCode constant_r(const T* s, s64 ss, const T* value, T* d, s64 ds, ImageSizeL r, int sf) {
    if (!s || !value || !d) return StatusNullPointer;
    const s64 steps = magnitude(ss) > magnitude(ds) ? magnitude(ss) : magnitude(ds);
    return engine::wide(r, C * s64(sizeof(T)), steps, [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        return constant_r<K, T, C, AC4>(row_at(s, ss, y) + x * C, one_row ? 0 : int(ss), value,
                                        row_at(d, ds, y) + x * C, one_row ? 0 : int(ds), ImageSize{int(w), int(h)}, sf);
    });
}

template <Kind K, class T, int C, bool AC4>
StatusCode constant_ir(const T* value, T* d, s64 ds, ImageSizeL r, int sf) {
    if (!value || !d) return StatusNullPointer;
    return engine::wide(r, C * s64(sizeof(T)), magnitude(ds), [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        return constant_ir<K, T, C, AC4>(value, row_at(d, ds, y) + x * C, one_row ? 0 : int(ds), ImageSize{int(w), int(h)}, sf);
    });
}

}  // namespace zot::arith

// The entries, one line per name, generated from core/families.py.
#include "entries/image_arith_addsubc.inc"
