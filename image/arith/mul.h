// The multiply families: image times image (Mul), image times a constant per channel (MulC), the
// products normalised by the type's largest value (MulScale, MulCScale) and the products with
// double constants (MulC64f), with the 64-bit-size forms of Mul and MulC. Each entry checks its
// arguments in its order and runs one operation of image/arith/mul_ops.h on the element-wise engine;
// AC4 forms never write alpha; an in-place form is the out-of-place one with the destination equal
// to the (second) source.
#pragma once

#include <type_traits>

#include "image/arith/arith.h"
#include "image/arith/mul_ops.h"
#include "image/engine/apart.h"
#include "image/engine/entry_frames.h"

namespace zot::arith {

using engine::Const;
using engine::ConstSpan;
using engine::Region;
using engine::Src;

template <int CH, bool AC4>
constexpr int kConstCh = AC4 ? 4 : CH;  // channels of the constant pattern (AC4: alpha 0, unused)

template <class T, int CH>
inline Region region(ImageSize r) { return {s64(r.width) * CH, r.height}; }

template <class K>
inline auto const_ptr(const K& c) {
    if constexpr (std::is_pointer_v<K>) return c;
    else return &c;
}

// The per-channel constants in a pattern of CC channels; AC4 gives alpha the value 0.
template <class V, int CC, class T>
inline ChannelConst<V, CC> pattern(const T* c, int n) {
    V v[4] = {};
    for (int k = 0; k < n; ++k) v[k] = V(c[k]);
    return ChannelConst<V, CC>(v);
}

// --- Scaled integer products: one operation per class of the clamped scale factor ----------------

template <class T, bool AC4, class B>
void mul_sfs(const T* a, int as, const B& b, T* d, int ds, Region g, int sf) {
    const int k = clamp_sf<T>(sf, mul_range<T>());
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, u16>) {
        if (k > 0 && k < 16) return engine::run_image(MulSfsU16Low(k), d, ds, g, AC4, false, Src<T>{a, as}, b);
    }
#endif
    if (k > zero_above<T>(mul_range<T>())) engine::run_image(MulSfs<T, Cls::Zero>(k), d, ds, g, AC4, false, Src<T>{a, as}, b);
    else if (k > 0) engine::run_image(MulSfs<T, Cls::Pos>(k), d, ds, g, AC4, false, Src<T>{a, as}, b);
    else if (k == 0) engine::run_image(MulSfs<T, Cls::Plain>(0), d, ds, g, AC4, false, Src<T>{a, as}, b);
    else engine::run_image(MulSfs<T, Cls::Neg>(k), d, ds, g, AC4, false, Src<T>{a, as}, b);
}

// --- Mul ----------------------------------------------------------------------------------------

// Chk, in every entry below: the argument checks in their order (engine::Checks, as the family
// table states them for the entry).
template <class T, int CH, bool AC4, class Chk>
StatusCode mul_r(const T* a, int as, const T* b, int bs, T* d, int ds, ImageSize r, int sf = 0) {
    if (StatusCode st = Chk::run({r, CH, s64(sizeof(T)), {a, b, d}, {}})) return st;
#if ZOT_EMULATED_AVX512
    // The portable build's products of float images keep the first image's NaN where two meet, in
    // every step (the compiler takes the product as commutative and chose anew for each half of
    // each walk it compiled).
    if constexpr (std::is_same_v<T, f32>)
        engine::run_image(MulPinnedF<0>{}, d, ds, region<T, CH>(r), AC4, false, Src<T>{a, as}, Src<T>{b, bs});
    else
#endif
    if constexpr (std::is_same_v<T, f32> && !kEmulated && !AC4) {
        // Products of float images stream as the sums do (the engine's BytesHalf rule); the
        // portable build keeps its plain walks, whose NaN orders the pinned step would not keep.
        const Region g = region<T, CH>(r);
        const Src<T> sa{a, as}, sb{b, bs};
        const bool nt = engine::streams(engine::Stream::BytesHalf, g.n * g.h, g.n, 2 * int(sizeof(T)), int(sizeof(T))) &&
                        engine::sources_apart(d, ds, g, sa, sb);
        engine::run_image(MulPinnedF<1>{}, d, ds, g, false, nt, sa, sb);
    } else if constexpr (std::is_same_v<T, f32>) engine::run_image(MulF{}, d, ds, region<T, CH>(r), AC4, false, Src<T>{a, as}, Src<T>{b, bs});
    else mul_sfs<T, AC4>(a, as, Src<T>{b, bs}, d, ds, region<T, CH>(r), sf);
    return StatusOk;
}
template <class T, int CH, bool AC4, class Chk>
StatusCode mul_ir(const T* s, int ss, T* sd, int sds, ImageSize r, int sf = 0) {
    return mul_r<T, CH, AC4, Chk>(s, ss, sd, sds, sd, sds, r, sf);
}

// --- MulC ---------------------------------------------------------------------------------------

// An in-place one-channel integer call with the constant 1 and scale factor 0 leaves the image as
// it is.
template <class T, int CH, bool AC4, class Chk>
StatusCode mulc_do(const T* s, int ss, const T* c, T* d, int ds, ImageSize r, int sf, bool in_place) {
    if (StatusCode st = Chk::run({r, CH, s64(sizeof(T)), {s, d, c}, {}})) return st;
    constexpr int CC = kConstCh<CH, AC4>;
    const int n = AC4 ? 3 : CH;
    if constexpr (std::is_same_v<T, f32>) {
        const ChannelConst<f32, CC> cc = pattern<f32, CC>(c, n);
        // Every form states the order, the constant's NaN where two meet, in both builds: the
        // compiler takes the product as commutative and chose the order anew for each walk (the
        // AVX-512 build's three-channel rows kept the element's, the portable build's rows of three
        // channels had in the low half of a step, and four-channel rows in the last, masked step).
        engine::run_image(ConstPinnedF32<Pinned::Mul, true>{}, d, ds, region<T, CH>(r), AC4, false, Src<T>{s, ss},
                          Const<f32, CC>{&cc});
    } else {
        if (CH == 1 && in_place && c[0] == T(1) && sf == 0) return StatusOk;
        const ChannelConst<T, CC> cc = pattern<T, CC>(c, n);
        mul_sfs<T, AC4>(s, ss, Const<T, CC>{&cc}, d, ds, region<T, CH>(r), sf);
    }
    return StatusOk;
}
template <class T, int CH, bool AC4, class Chk, class K>
StatusCode mulc_r(const T* s, int ss, K c, T* d, int ds, ImageSize r, int sf = 0) {
    return mulc_do<T, CH, AC4, Chk>(s, ss, const_ptr(c), d, ds, r, sf, false);
}
template <class T, int CH, bool AC4, class Chk, class K>
StatusCode mulc_ir(K c, T* sd, int sds, ImageSize r, int sf = 0) {
    return mulc_do<T, CH, AC4, Chk>(sd, sds, const_ptr(c), sd, sds, r, sf, true);
}

// --- 64-bit sizes -------------------------------------------------------------------------------
// One call of the 32-bit form when it fits, else the 32-bit form on pieces (engine::wide): the
// size is checked first, the first error stops the walk, the first warning of any piece is kept.

template <class T, int CH>
inline T* piece_at(T* p, s64 step, s64 x, s64 y) { return p ? row_at(p, step, y) + x * CH : p; }
inline int piece_step(s64 step, bool one_row) { return one_row ? 0 : int(step); }

template <class T, int CH, bool AC4, class Chk>
StatusCode mul_r_l(const T* a, s64 as, const T* b, s64 bs, T* d, s64 ds, ImageSizeL r, int sf = 0) {
    return engine::wide(r, CH * s64(sizeof(T)), engine::max_step_abs(as, bs, ds), [&](s64 x, s64 y, s64 w, s64 h, bool one) {
        return mul_r<T, CH, AC4, Chk>(piece_at<const T, CH>(a, as, x, y), piece_step(as, one), piece_at<const T, CH>(b, bs, x, y),
                                 piece_step(bs, one), piece_at<T, CH>(d, ds, x, y), piece_step(ds, one), ImageSize{int(w), int(h)}, sf);
    });
}
template <class T, int CH, bool AC4, class Chk>
StatusCode mul_ir_l(const T* s, s64 ss, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    return mul_r_l<T, CH, AC4, Chk>(s, ss, sd, sds, sd, sds, r, sf);
}
template <class T, int CH, bool AC4, class Chk, class K>
StatusCode mulc_r_l(const T* s, s64 ss, K c, T* d, s64 ds, ImageSizeL r, int sf = 0) {
    return engine::wide(r, CH * s64(sizeof(T)), engine::max_step_abs(ss, ds), [&](s64 x, s64 y, s64 w, s64 h, bool one) {
        return mulc_do<T, CH, AC4, Chk>(piece_at<const T, CH>(s, ss, x, y), piece_step(ss, one), const_ptr(c),
                                   piece_at<T, CH>(d, ds, x, y), piece_step(ds, one), ImageSize{int(w), int(h)}, sf, false);
    });
}
template <class T, int CH, bool AC4, class Chk, class K>
StatusCode mulc_ir_l(K c, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    return engine::wide(r, CH * s64(sizeof(T)), engine::max_step_abs(sds), [&](s64 x, s64 y, s64 w, s64 h, bool one) {
        T* p = piece_at<T, CH>(sd, sds, x, y);
        return mulc_do<T, CH, AC4, Chk>(p, piece_step(sds, one), const_ptr(c), p, piece_step(sds, one), ImageSize{int(w), int(h)}, sf, true);
    });
}

// --- MulScale, MulCScale ------------------------------------------------------------------------

template <class T, int CH, bool AC4, class Chk>
StatusCode mulscale_r(const T* a, int as, const T* b, int bs, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, CH, s64(sizeof(T)), {a, b, d}, {as, bs, ds}})) return st;
    engine::run_image(MulFull<T>{}, d, ds, region<T, CH>(r), AC4, false, Src<T>{a, as}, Src<T>{b, bs});
    return StatusOk;
}
template <class T, int CH, bool AC4, class Chk>
StatusCode mulscale_ir(const T* s, int ss, T* sd, int sds, ImageSize r) {
    return mulscale_r<T, CH, AC4, Chk>(s, ss, sd, sds, sd, sds, r);
}

template <class T, int CH, bool AC4, class Chk, class K>
StatusCode mulcscale_r(const T* s, int ss, K cv, T* d, int ds, ImageSize r) {
    const T* c = const_ptr(cv);
    if (StatusCode st = Chk::run({r, CH, s64(sizeof(T)), {s, d, c}, {ss, ds}})) return st;
    constexpr int CC = kConstCh<CH, AC4>;
    const ChannelConst<T, CC> cc = pattern<T, CC>(c, AC4 ? 3 : CH);
    engine::run_image(MulFull<T>{}, d, ds, region<T, CH>(r), AC4, false, Src<T>{s, ss}, Const<T, CC>{&cc});
    return StatusOk;
}
template <class T, int CH, bool AC4, class Chk, class K>
StatusCode mulcscale_ir(K c, T* sd, int sds, ImageSize r) {
    return mulcscale_r<T, CH, AC4, Chk>(sd, sds, c, sd, sds, r);
}

// --- MulC64f ------------------------------------------------------------------------------------

// The constant narrowed to single precision by the rounding of mode 0 (toward zero), 1 (nearest)
// or kCallerMode (the caller's).
template <int M>
inline f32 narrow_const(f64 c) {
    return _mm_cvtss_f32(_mm_cvt_roundsd_ss(_mm_setzero_ps(), _mm_set_sd(c), kRound<M>));
}

#if ZOT_EMULATED_AVX512
// The portable build's plain products of mode M (0 or 1): run() when MXCSR masks every exception,
// with MXCSR's rounding set to M's for the call where it differs, and then MXCSR given back as it
// was found (the rounding, and the flags the products raised cleared again); false, with nothing
// run, otherwise.
template <int M, class F>
inline bool plain_products(const F& run) {
    const unsigned csr = zot_emu::csr_read();
    if ((csr & 0x1F80u) != 0x1F80u) return false;
    const unsigned want = (csr & ~0x6000u) | (M == 0 ? 0x6000u : 0u);
    if (want != csr) zot_emu::csr_write(want);
    run();
    if (zot_emu::csr_read() != csr) zot_emu::csr_write(csr);
    return true;
}
#endif

template <class T, int CH, int M, bool Acc>
void mulc64f_run(const T* s, int ss, const f64* c, T* d, int ds, ImageSize r) {
    if constexpr (Acc) {
        const ChannelConst<f64, CH> cc = pattern<f64, CH>(c, CH);
#if ZOT_EMULATED_AVX512
        if constexpr (sizeof(T) == 2 && (M == 0 || M == 1)) {
            // Subnormal constants keep the named rounding's path, and the flags it leaves (told by
            // their bits: a comparison with a NaN would raise a flag of its own).
            bool normal = true;
            for (int k = 0; k < CH; ++k) {
                const u64 b = bits<u64>(c[k]) & 0x7FFFFFFFFFFFFFFFull;
                normal &= b == 0 || b >= 0x0010000000000000ull;
            }
            if (normal && plain_products<M>([&] {
                    engine::run_image(MulDPlain<T, M>{}, d, ds, region<T, CH>(r), false, false, Src<T>{s, ss}, ConstSpan<f64, CH>{&cc});
                }))
                return;
        }
#endif
        engine::run_image(MulD<T, M, true>{}, d, ds, region<T, CH>(r), false, false, Src<T>{s, ss}, ConstSpan<f64, CH>{&cc});
    } else {
        f32 cf[4] = {};
        for (int k = 0; k < CH; ++k) cf[k] = narrow_const<M>(c[k]);
        const ChannelConst<f32, CH> cc(cf);
#if ZOT_EMULATED_AVX512
        if constexpr (std::is_integral_v<T> && sizeof(T) <= 2 && (M == 0 || M == 1)) {
            // Float constants zero or normal and finite (told by their bits); below 2^22 (8-bit T)
            // or 2^14 every product lies within 2^30 and needs no clamp before the packs.
            bool plain = true, small = true;
            for (int k = 0; k < CH; ++k) {
                const u32 b = bits<u32>(cf[k]) & 0x7FFFFFFFu;
                plain &= b == 0 || (b >= 0x00800000u && b < 0x7F800000u);
                small &= b < (sizeof(T) == 1 ? 0x4A800000u : 0x46800000u);
            }
            const auto run = [&](auto op) {
                engine::run_image(op, d, ds, region<T, CH>(r), false, false, Src<T>{s, ss}, ConstSpan<f32, CH>{&cc});
            };
            if (plain && plain_products<M>([&] {
                    if (small) run(MulFPlain<T, M, false>{});
                    else run(MulFPlain<T, M, true>{});
                }))
                return;
        }
#endif
        engine::run_image(MulD<T, M, false>{}, d, ds, region<T, CH>(r), false, false, Src<T>{s, ss}, ConstSpan<f32, CH>{&cc});
    }
}

template <class T, int CH, bool Acc>
void mulc64f_mode(const T* s, int ss, const f64* c, T* d, int ds, ImageSize r, int mode) {
    if (mode == 0) mulc64f_run<T, CH, 0, Acc>(s, ss, c, d, ds, r);
    else if (mode == 1) mulc64f_run<T, CH, 1, Acc>(s, ss, c, d, ds, r);
    else mulc64f_run<T, CH, kCallerMode, Acc>(s, ss, c, d, ds, r);
}

// AccuracyHint 2 (and mode 2, whatever the hint) multiplies in double precision; a mode other
// than 0, 1 and 2 rounds as the caller's rounding control says.
template <class T, int CH, class Chk>
StatusCode mulc64f_r(const T* s, int ss, const f64* c, T* d, int ds, ImageSize r, int hint, int mode) {
    if (StatusCode st = Chk::run({r, CH, s64(sizeof(T)), {s, d, c}, {}})) return st;
    if (mode == 2) mulc64f_run<T, CH, 2, true>(s, ss, c, d, ds, r);
    else if (hint == HintPrecise) mulc64f_mode<T, CH, true>(s, ss, c, d, ds, r, mode);
    else mulc64f_mode<T, CH, false>(s, ss, c, d, ds, r, mode);
    return StatusOk;
}
template <class T, int CH, class Chk>
StatusCode mulc64f_ir(T* sd, int sds, const f64* c, ImageSize r, int hint, int mode) {
    return mulc64f_r<T, CH, Chk>(sd, sds, c, sd, sds, r, hint, mode);
}

}  // namespace zot::arith
