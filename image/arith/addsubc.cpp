// Add and subtract a constant: every element of an image plus or minus the constant of its
// channel (the constant is always the subtrahend). Integer forms scale the exact sum or difference
// by 2^-sf, rounded to nearest with ties to even, and saturate it to the element type; 32f forms
// compute one single-precision addition or subtraction in the caller's floating-point state.
//
// The scale factor is reduced once per call to its class (image/arith/arith.h), the class of the
// two-image form of the same operation; each class is one operation on the element-wise engine,
// and where every non-zero result is a limit and every exact result is positive (a sum of
// unsigned elements and non-zero constants) the destination is filled with the maximum. The
// constants of a pixel go in as the engine's per-channel constant. AC4 forms never read or write
// alpha. Forms with 64-bit sizes run the 32-bit form through the engine's one wrapper.
#include <type_traits>

#include "core/impl.h"
#include "image/arith/arith.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"

namespace zot::arith {

// --- Operations ----------------------------------------------------------------------------------

using engine::Const;
using engine::Region;
using engine::Src;

// Element plus or minus constant in single precision; lanes outside the mask raise nothing.
template <Op2 O>
struct ConstF32 {
    using Dst = f32;
    static constexpr int kBlock = 16;
    // The AVX-512 build's masked sums raise nothing in the lanes past the row; the portable
    // build's compute them (0 + c flushed to zero under FTZ raises underflow).
    static constexpr bool kQuietZeros = !kEmulated;
    __m512 operator()(__mmask16 m, const f32* s, const __m512& c) const {
        const __m512 x = _mm512_maskz_loadu_ps(m, s);
        return O == Add ? _mm512_maskz_add_ps(m, x, c) : _mm512_maskz_sub_ps(m, x, c);
    }
};

// --- The call --------------------------------------------------------------------------------------

// One call on the engine: C elements per pixel (4 for AC4, whose alpha has no constant and is never
// stored), `src` the source (in place: the destination itself). Out of place, and for the fills,
// calls whose traffic reaches the largest cache write with non-temporal stores (three-channel
// constants never do; the engine keeps their phase).
template <Op2 O, class T, int C, bool AC4>
void apply(const T* value, const Src<T>& src, bool in_place, T* d, s64 ds, Region g, int sf) {
    constexpr int colours = AC4 ? 3 : C;
    constexpr int es = int(sizeof(T));
    T v[4] = {};
    for (int k = 0; k < colours; ++k) v[k] = value[k];
    const ChannelConst<T, C> pattern(v);
    const Const<T, C> c{&pattern};
    const bool nt = !in_place && engine::streams(engine::Stream::Bytes, g.n * g.h, g.n, es, es);
    if constexpr (std::is_same_v<T, f32>) {
        // Sums keep the element's NaN where two meet, in every step of every form in both builds,
        // as the two-image sums keep their first operand's (the compiler takes the sum as
        // commutative: the AVX-512 build's streamed steps had kept the constant's, its other steps
        // the element's, the portable build the constant's).
        if constexpr (O == Add) return engine::run_image(ConstPinnedF32<Pinned::Add, false>{}, d, ds, g, AC4, nt, src, c);
        engine::run_image(ConstF32<O>{}, d, ds, g, AC4, nt, src, c);
    } else {
        const auto fill = [&](T x) {
            const bool fnt = engine::streams(engine::Stream::Bytes, g.n * g.h, g.n, 0, es);
            engine::run_image(Fill<T>{splat<T>(x)}, d, ds, g, AC4, fnt);
        };
        constexpr SfRange range = range2<T, O>();
        const SfChoice choice = sf_choice<T>(sf, range);
        if (limits_only<T>(choice, range)) {
            bool positive = O == Add && !std::is_signed_v<T>;  // every sum of a non-zero constant
            for (int k = 0; k < colours; ++k) positive = positive && v[k] != 0;
            if (positive) return fill(Limits<T>::hi);
        }
        with_class(choice, [&](auto cls, int k) {
            if constexpr (cls.value == SfClass::Zero) fill(T(0));
#if ZOT_EMULATED_AVX512
            else if constexpr (std::is_same_v<T, s16> && cls.value != SfClass::Plain)
                engine::run_image(ScaledStep16s<O, cls.value>(k), d, ds, g, AC4, nt, c, src);
#endif
            else engine::run_image(ScaledStep<T, O, cls.value>(k), d, ds, g, AC4, nt, c, src);  // element minus constant
        });
    }
}

// --- Entries ---------------------------------------------------------------------------------------
// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry: the pointers of source, constants and destination, the size, a row beyond 31 bits).
// Steps and scale factors are not tested.

template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode constant_r(const T* s, int ss, const T* value, T* d, int ds, ImageSize r, int sf) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, value, d}, {}})) return st;
    const Region g{s64(r.width) * C, r.height};
    apply<O, T, C, AC4>(value, Src<T>{s, ss}, false, d, ds, g, sf);
    return StatusOk;
}

// In place: the image is source and destination. One-channel integer forms with a zero constant
// at factor 0 leave the image untouched.
template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode constant_ir(const T* value, T* d, int ds, ImageSize r, int sf) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {value, d}, {}})) return st;
    const Region g{s64(r.width) * C, r.height};
    if constexpr (C == 1 && std::is_integral_v<T>) {
        if (sf == 0 && value[0] == 0) return StatusOk;
    }
    apply<O, T, C, AC4>(value, Src<T>{d, ds}, true, d, ds, g, sf);
    return StatusOk;
}

// 64-bit sizes and steps: Chk (the pointers and the size, in 64 bits) first, then the engine's
// wrapper runs the 32-bit form, with the same checks, on the whole image or on pieces of it.
template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode constant_r(const T* s, s64 ss, const T* value, T* d, s64 ds, ImageSizeL r, int sf) {
    if (StatusCode st = Chk::run(engine::CheckArgsL{r, C, s64(sizeof(T)), {s, value, d}, {}})) return st;
    const s64 steps = magnitude(ss) > magnitude(ds) ? magnitude(ss) : magnitude(ds);
    return engine::wide(r, C * s64(sizeof(T)), steps, [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        return constant_r<O, T, C, AC4, Chk>(row_at(s, ss, y) + x * C, one_row ? 0 : int(ss), value,
                                        row_at(d, ds, y) + x * C, one_row ? 0 : int(ds), ImageSize{int(w), int(h)}, sf);
    });
}

template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode constant_ir(const T* value, T* d, s64 ds, ImageSizeL r, int sf) {
    if (StatusCode st = Chk::run(engine::CheckArgsL{r, C, s64(sizeof(T)), {value, d}, {}})) return st;
    return engine::wide(r, C * s64(sizeof(T)), magnitude(ds), [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        return constant_ir<O, T, C, AC4, Chk>(value, row_at(d, ds, y) + x * C, one_row ? 0 : int(ds), ImageSize{int(w), int(h)}, sf);
    });
}

}  // namespace zot::arith

// The entries, one line per name, generated from core/families.py.
#include "entries/image_arith_addsubc.inc"
