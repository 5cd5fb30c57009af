// Absolute value, square and square root of images: one element-wise operation per family and
// type on the engine, the same register rules as the one-dimensional rows (vector/kernels/steps.h,
// vector/rows/roots.h), and one entry frame for every layout, in place and out of place.
//
// The frame: a null pointer (source, then destination) gives -8; a width or height below 1 -6; a
// step below 1 -14 (source, then destination); a row of width x channels elements whose bytes do
// not fit in 31 bits -232; nothing is written on failure. Rows are addressed by their byte steps
// whatever the steps' remainders, contiguous images are walked as one row, the AC4 forms never
// write (or read) alpha, and in place is the source that is also the destination.
//
// Results: 16s magnitude with -32768 giving 32767, float magnitude with the sign bit cleared;
// integer squares x * x and roots sqrt(x) scaled by 2^-sf, rounded to nearest with ties to even
// and saturated (every scale factor accepted); float squares x * x; float roots under masked
// exceptions with the caller's control state restored. The 16s and 32f roots return the warning
// StatusSqrtNegative (3) once the whole region is done when some element of a colour channel was
// below 0 (16s gives 0 there, 32f a NaN; -0.0 and NaN do not count).
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "core/impl.h"
#include "image/arith/arith.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "vector/kernels/steps.h"
#include "vector/rows/roots.h"

namespace zot::arith {

// --- Operations ----------------------------------------------------------------------------------

// Operations that never warn.
struct NoWarning {
    StatusCode status() const { return StatusOk; }
};

template <class T>
struct AbsOp;
template <>
struct AbsOp<s16> : NoWarning {
    using Dst = s16;
    static constexpr int kBlock = 32;
    __m512i operator()(__mmask32 m, const s16* p) const { return kern::abs_sat16(_mm512_maskz_loadu_epi16(m, p)); }
};
template <>
struct AbsOp<f32> : NoWarning {
    using Dst = f32;
    static constexpr int kBlock = 16;
    __m512 operator()(__mmask16 m, const f32* p) const { return kern::abs_f32(_mm512_maskz_loadu_ps(m, p)); }
};

// Integer squares of one scale-factor class, 32 elements a step.
template <class T, kern::Cls C>
struct SqrOp : NoWarning {
    using Dst = T;
    static constexpr int kBlock = 32;
    std::conditional_t<sizeof(T) == 1, kern::Sqr8<C>, kern::Sqr16<T, C>> sq;
    explicit SqrOp(int sf) : sq(sf) {}
    auto operator()(__mmask32 m, const T* p) const {
        if constexpr (sizeof(T) == 1) return sq(_mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p)));
        else return sq(_mm512_maskz_loadu_epi16(m, p));
    }
};
struct SqrF32Op : NoWarning {
    using Dst = f32;
    static constexpr int kBlock = 16;
    __m512 operator()(__mmask16 m, const f32* p) const {
        const __m512 x = _mm512_maskz_loadu_ps(m, p);
        return _mm512_mul_ps(x, x);
    }
};

// Every result 0: the scale factors above which no square survives the scaling.
template <class T>
struct ZeroOp : Fill<T>, NoWarning {
    ZeroOp() : Fill<T>{splat<T>(T(0))} {}
};

// Integer roots: 16 elements a step in 32-bit lanes, two groups of 8 doubles.
template <class T>
struct SqrtOp {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    rows::IntRoot<T> root;
    mutable __mmask16 neg = 0;  // lanes that met a negative element
    template <class O>
    void merge(const O& o) const { neg |= o.neg; }
    explicit SqrtOp(int sf) : root(sf) {}
    __m512i operator()(__mmask16 m, const T* p) const {
        __m512i v;
        if constexpr (sizeof(T) == 1) v = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p));
        else if constexpr (std::is_signed_v<T>) v = _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p));
        else v = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p));
        if constexpr (std::is_signed_v<T>) neg |= _mm512_movepi32_mask(v);
        const __m256i lo = root(_mm512_castsi512_si256(v)), hi = root(_mm512_extracti64x4_epi64(v, 1));
        return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
    }
    StatusCode status() const { return neg ? StatusSqrtNegative : StatusOk; }
};
struct SqrtF32Op {
    using Dst = f32;
    static constexpr int kBlock = 16;
    mutable __mmask16 neg = 0;
    template <class O>
    void merge(const O& o) const { neg |= o.neg; }
    // Inlined into the row walk in the portable build (the compiler left it out of line, its
    // argument and result through memory).
#if ZOT_EMULATED_AVX512
    __attribute__((always_inline))
#endif
    __m512 operator()(__mmask16 m, const f32* p) const {
        const __m512 x = _mm512_mask_loadu_ps(_mm512_set1_ps(1.0f), m, p);
#if ZOT_EMULATED_AVX512
        if (m == 0xFFFF) return rows::root16_neg<rows::Pick::Words>(x, p, neg);
#endif
        neg |= _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OQ);
        return rows::root16(x);
    }
    StatusCode status() const { return neg ? StatusSqrtNegative : StatusOk; }
};

// --- Families: the operation of one call ---------------------------------------------------------
// with(run, args...) builds the call's operation from the entry's trailing arguments (the scale
// factor) and returns run(op).

template <class T>
struct Abs {
    template <class Run>
    static StatusCode with(Run&& run) { return run(AbsOp<T>{}); }
};

template <class T>
struct Sqr {
    template <class Run>
    static StatusCode with(Run&& run) {
        static_assert(std::is_same_v<T, f32>);
        return run(SqrF32Op{});
    }
    // The class is chosen once per call from the range of the squares (image/arith/arith.h);
    // above the last scale factor with a non-zero result the destination is filled with 0.
    template <class Run>
    static StatusCode with(Run&& run, int sf) {
        return with_class(sf_choice<T>(sf, sqr_range<T>()), [&](auto c, int k) {
            constexpr SfClass C = c.value;
            if constexpr (C == SfClass::Zero) return run(ZeroOp<T>{});
            else if constexpr (C == SfClass::Pos) return run(SqrOp<T, kern::Cls::Down>(k));
            else if constexpr (C == SfClass::Neg) return run(SqrOp<T, kern::Cls::Up>(-k));
            else return run(SqrOp<T, kern::Cls::None>(0));
        });
    }
};

template <class T>
struct Sqrt {
    template <class Run>
    static StatusCode with(Run&& run) {
        static_assert(std::is_same_v<T, f32>);
        const rows::FloatRootEnv env;
        return run(SqrtF32Op{});
    }
    template <class Run>
    static StatusCode with(Run&& run, int sf) { return run(SqrtOp<T>(sf)); }
};

// --- Entry frame -------------------------------------------------------------------------------

// Out of place: (source, step, destination, step, region[, scale factor]). Chk: the argument
// checks in their order (engine::Checks, as the family table states them for the entry).
template <class Fam, int C, bool AC4, class Chk, class T, class... P>
StatusCode unary(const T* s, int ss, T* d, int ds, ImageSize r, P... p) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, d}, {ss, ds}})) return st;
    const s64 n = s64(r.width) * C;
    const bool nt = !AC4 && s != d &&
                    engine::streams(engine::Stream::BytesHalf, n * r.height, n, int(sizeof(T)), int(sizeof(T)));
    return Fam::with(
        [&](const auto& op) {
            engine::run_image(op, d, ds, engine::Region{n, r.height}, AC4, nt, engine::Src<T>{s, ss});
            return op.status();
        },
        p...);
}

// In place: (source-destination, step, region[, scale factor]).
template <class Fam, int C, bool AC4, class Chk, class T, class... P>
StatusCode unary_i(T* sd, int step, ImageSize r, P... p) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {sd}, {step}})) return st;
    const s64 n = s64(r.width) * C;
    return Fam::with(
        [&](const auto& op) {
            engine::run_image(op, sd, step, engine::Region{n, r.height}, AC4, false, engine::Src<T>{sd, step});
            return op.status();
        },
        p...);
}

}  // namespace zot::arith
