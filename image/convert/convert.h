// The depth conversions as internal templates: the conversion entries are one call each, and
// callers that hand a call to a conversion (the identity constants of ScaleC) call them too, so
// their checks, statuses and bytes are those of the conversion entries.
#pragma once

#include <algorithm>

#include "image/convert/convert_entry.h"

namespace zot::cvt {

// --- Exact, widening, narrowing and clamping conversions ---------------------------------------

// 8-bit and 16-bit pairs convert a destination register per step (64 bytes): widened, clamped or
// packed in 16-bit lanes; the last step is the same under its mask.
template <class S, class D>
struct Plain64 {
    using Dst = D;
    static constexpr int kBlock = int(64 / sizeof(D));
    static constexpr bool kQuietZeros = true;  // integers
    static constexpr int kWriteAhead = kWidenAheadOf<S, D>;
    __m512i operator()(Mask<kBlock> m, const S* p) const {
        const __m512i z = _mm512_setzero_si512();
        if constexpr (sizeof(S) == 1 && sizeof(D) == 2) {
            const __m512i v = widen<S>(load<S, 32>(p, m));
            return std::is_signed_v<S> && !std::is_signed_v<D> ? _mm512_max_epi16(v, z) : v;
        } else if constexpr (sizeof(S) == 1) {
            const __m512i v = load<S>(p, m);
            return std::is_signed_v<S> && !std::is_signed_v<D> ? _mm512_max_epi8(v, z) : v;
        } else if constexpr (sizeof(D) == 2) {
            const __m512i v = load<S>(p, m);
            if constexpr (std::is_signed_v<S> && !std::is_signed_v<D>) return _mm512_max_epi16(v, z);
            else if constexpr (!std::is_signed_v<S> && std::is_signed_v<D>) return _mm512_min_epu16(v, _mm512_set1_epi16(32767));
            else return v;
        } else {
#if ZOT_EMULATED_AVX512
            // The portable build's whole steps by 256-bit halves: each pack of two halves and a
            // 64-bit permute puts 32 results in order (the 512-bit pack and permute are two
            // packs, four permutes and two blends there).
            if (m == all_lanes<kBlock>()) {
                __m256i q[2];
                for (int h = 0; h < 2; ++h) {
                    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * h));
                    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * h + 16));
                    if constexpr (!std::is_signed_v<S>) {
                        const __m256i top = _mm256_set1_epi16(std::is_signed_v<D> ? 127 : 255);
                        a = _mm256_min_epu16(a, top);
                        b = _mm256_min_epu16(b, top);
                    }
                    const __m256i c = std::is_signed_v<D> ? _mm256_packs_epi16(a, b) : _mm256_packus_epi16(a, b);
                    q[h] = _mm256_permute4x64_epi64(c, 0xD8);
                }
                return zot_emu::join<__m512i>(q[0], q[1]);
            }
#endif
            __m512i a = load<S>(p, __mmask32(m)), b = load<S>(p + 32, __mmask32(m >> 32));
            if constexpr (!std::is_signed_v<S>) {
                const __m512i top = _mm512_set1_epi16(std::is_signed_v<D> ? 127 : 255);
                a = _mm512_min_epu16(a, top);
                b = _mm512_min_epu16(b, top);
            }
            const __m512i c = std::is_signed_v<D> ? _mm512_packs_epi16(a, b) : _mm512_packus_epi16(a, b);
            return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), c);
        }
    }
};

// The other pairs compute 16 elements in 32-bit lanes or the floating destination register.
template <class S, class D>
struct Plain16 {
    static constexpr bool kQuietZeros = true;  // 0 converted
    static constexpr int kWriteAhead = kWidenAheadOf<S, D>;
    Lanes<D> operator()(const S* p, __mmask16 m) const {
        if constexpr (std::is_same_v<D, f32>) {
            if constexpr (std::is_same_v<S, u32>) return _mm512_cvtepu32_ps(load_i32(p, m));
            else return _mm512_cvtepi32_ps(load_i32(p, m));
        } else if constexpr (std::is_same_v<D, f64>) {
            const __m512i v = load_i32(p, m);
            return D16{_mm512_cvtepi32_pd(_mm512_castsi512_si256(v)),
                       _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1))};
        } else {
            return load_i32(p, m);
        }
    }
#if ZOT_EMULATED_AVX512
    // 8-bit and 16-bit sources into 32f: the same on eight elements in a 256-bit register (WholeSteps).
    inline __attribute__((always_inline)) __m256 eight(const S* p) const {
        static_assert(std::is_same_v<D, f32> && std::is_integral_v<S> && sizeof(S) <= 2);
        __m256i v;
        if constexpr (sizeof(S) == 1) {
            const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            v = std::is_signed_v<S> ? _mm256_cvtepi8_epi32(x) : _mm256_cvtepu8_epi32(x);
        } else {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            v = std::is_signed_v<S> ? _mm256_cvtepi16_epi32(x) : _mm256_cvtepu16_epi32(x);
        }
        return _mm256_cvtepi32_ps(v);
    }
#endif
};

// How a form chooses non-temporal stores: a row of the engine's streaming table.
using Nt = engine::Stream;

// Every form takes its checks as Chk (see check in convert_entry.h). The three- and four-channel
// forms that convert width x channels elements as one-channel rows test the width first, then its
// element count; their bytes are those of the one-channel conversion of those rows.
template <class S, class D, int C, bool AC4, class Chk>
StatusCode plain(const S* s, int ss, D* d, int ds, ImageSize r, Nt nt_kind = Nt::Never) {
    if (StatusCode st = check<Chk, C>(s, ss, d, ds, r, std::max(sizeof(S), sizeof(D)))) return st;
    const s64 n = s64(r.width) * C;
    const Walk w = walk<S, D>(n, r.height, ss, ds);
    // The portable build streams only where the destination is float from 8-bit or 16-bit
    // integers (measured at 1920x1080: 8u to 32f one channel in 0.50 of the time, three channels
    // in 0.55, 8s 0.55, 16u and 16s 0.75); its 8-bit and 16-bit destinations took up to 1.28 times
    // as long streaming (8u to 16u and 16s, 16u to 8u).
    constexpr bool kWideToFloat = std::is_integral_v<S> && sizeof(S) <= 2 && std::is_same_v<D, f32>;
    const bool nt = (!kEmulated || kWideToFloat) && engine::streams(nt_kind, n * r.height, w.n, int(sizeof(S)), int(sizeof(D)));
    using Op = std::conditional_t<sizeof(S) <= 2 && std::is_integral_v<D> && sizeof(D) <= 2, Plain64<S, D>, Plain16<S, D>>;
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_integral_v<S> && sizeof(S) <= 2 && std::is_same_v<D, f32>) {
        run_image(s, w.ss, d, w.ds, w.n, w.h, WholeSteps<S, D, Op>{}, AC4 ? kColourLanes : __mmask16(0xFFFF), nt);
        return StatusOk;
    }
#endif
    run_image(s, w.ss, d, w.ds, w.n, w.h, Op{}, AC4 ? kColourLanes : __mmask16(0xFFFF), nt);
    return StatusOk;
}

// --- Float to integer under a rounding mode ------------------------------------------------------
// MXCSR holds the mode's rounding (toward zero for truncation and for the ties-away addition) and
// masks invalid operations for the call; the caller's control bits come back, its flags and those
// the call raised stay.

// The element operation of a rounding conversion: in the portable build, whole steps in 256-bit
// registers.
#if ZOT_EMULATED_AVX512
template <class D, Rnd R>
using F32ToIntOp = WholeSteps<f32, D, F32ToInt<D, R>>;
#else
template <class D, Rnd R>
using F32ToIntOp = F32ToInt<D, R>;
#endif

template <class D, int C, bool AC4, class Chk>
StatusCode f32_round(const f32* s, int ss, D* d, int ds, ImageSize r, int mode) {
    if (StatusCode st = check<Chk, C>(s, ss, d, ds, r, sizeof(f32))) return st;
    const s64 n = s64(r.width) * C;
    const Walk w = walk<f32, D>(n, r.height, ss, ds);
    const __mmask16 keep = AC4 ? kColourLanes : __mmask16(0xFFFF);
    const Rnd rnd = rnd_of(mode);
    MxcsrScope scope(rc_for(rnd), kRcMask);
    switch (rnd) {
        case Rnd::Zero: run_image(s, w.ss, d, w.ds, w.n, w.h, F32ToIntOp<D, Rnd::Zero>{}, keep); break;
        case Rnd::Even: run_image(s, w.ss, d, w.ds, w.n, w.h, F32ToIntOp<D, Rnd::Even>{}, keep); break;
        default: run_image(s, w.ss, d, w.ds, w.n, w.h, F32ToIntOp<D, Rnd::Away>{}, keep); break;
    }
    return StatusOk;
}

// --- Float and double with a scale factor ----------------------------------------------------------

template <class Chk, class S, class D>
StatusCode float_sfs(const S* s, int ss, D* d, int ds, ImageSize r, int mode, int sf) {
    if (StatusCode st = check<Chk>(s, ss, d, ds, r, sizeof(S))) return st;
    const Walk w = walk<S, D>(r.width, r.height, ss, ds);
    using Sc = std::conditional_t<std::is_same_v<S, f32>, ScaleF32, ScaleF64>;
    const Sc sc(sf);
    const Rnd rnd = rnd_of(mode);
    MxcsrScope scope(rc_for(rnd), kRcMask);
    if constexpr (std::is_same_v<S, f32>) {
        switch (rnd) {
            case Rnd::Zero: run_image(s, w.ss, d, w.ds, w.n, w.h, F32Sfs<D, Rnd::Zero>{sc}); break;
            case Rnd::Even: run_image(s, w.ss, d, w.ds, w.n, w.h, F32Sfs<D, Rnd::Even>{sc}); break;
            default: run_image(s, w.ss, d, w.ds, w.n, w.h, F32Sfs<D, Rnd::Away>{sc}); break;
        }
    } else {
        switch (rnd) {
            case Rnd::Zero: run_image(s, w.ss, d, w.ds, w.n, w.h, F64Sfs<D, Rnd::Zero>{sc}); break;
            case Rnd::Even: run_image(s, w.ss, d, w.ds, w.n, w.h, F64Sfs<D, Rnd::Even>{sc}); break;
            default: run_image(s, w.ss, d, w.ds, w.n, w.h, F64Sfs<D, Rnd::Away>{sc}); break;
        }
    }
    return StatusOk;
}

// 32f to 32u: w = v * 2^-sf exact in double precision; v <= 0 gives 0, w of 2^32 or more
// 4294967295, otherwise w rounded by the mode. NaN gives 4294967295, except in mode 0 with a
// scale factor from -159 to 128 other than 0, where it gives 0.
template <Rnd R>
struct To32u {
    static constexpr bool kQuietZeros = true;  // 0 times powers of two, converted
    ScaleF64 sc;
    std::uint32_t nan_value;
    __m256i half(__m512d x) const {
        const __mmask8 nan = _mm512_cmp_pd_mask(x, x, _CMP_UNORD_Q);
        const __mmask8 pos = _mm512_cmp_pd_mask(x, _mm512_setzero_pd(), _CMP_GT_OQ);
        const __m512d w = sc.apply(x);
        const __mmask8 big = _mm512_cmp_pd_mask(w, _mm512_set1_pd(4294967296.0), _CMP_GE_OQ);
        __m512d q;
        if constexpr (R == Rnd::Zero) q = _mm512_roundscale_pd(w, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        else if constexpr (R == Rnd::Even) q = _mm512_roundscale_pd(w, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        else q = _mm512_roundscale_pd(_mm512_add_pd(w, _mm512_set1_pd(0.5)), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        q = _mm512_min_pd(_mm512_max_pd(q, _mm512_setzero_pd()), _mm512_set1_pd(4294967295.0));
        __m256i v = _mm512_cvttpd_epu32(q);
        v = _mm256_maskz_mov_epi32(pos, v);
        v = _mm256_mask_mov_epi32(v, big, _mm256_set1_epi32(-1));
        return _mm256_mask_mov_epi32(v, nan, _mm256_set1_epi32(int(nan_value)));
    }
    Raw operator()(const f32* p, __mmask16 m) const {
        const __m512 v = load_f32(p, m);
        return Raw{join(half(_mm512_cvtps_pd(_mm512_castps512_ps256(v))),
                    half(_mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1)))))};
    }
};

template <class Chk>
StatusCode f32_32u(const f32* s, int ss, u32* d, int ds, ImageSize r, int mode, int sf) {
    if (StatusCode st = check<Chk>(s, ss, d, ds, r, sizeof(f32))) return st;
    const int k = sf > kF32SfLimit ? kF32SfLimit : sf < -kF32SfLimit ? -kF32SfLimit : sf;
    const ScaleF64 sc(k);
    const std::uint32_t nan_value = (mode == 0 && sf != 0 && sf >= -159 && sf <= 128) ? 0u : 0xFFFFFFFFu;
    switch (rnd_of(mode)) {
        case Rnd::Zero: run_image(s, ss, d, ds, r.width, r.height, To32u<Rnd::Zero>{sc, nan_value}); break;
        case Rnd::Even: run_image(s, ss, d, ds, r.width, r.height, To32u<Rnd::Even>{sc, nan_value}); break;
        default: run_image(s, ss, d, ds, r.width, r.height, To32u<Rnd::Away>{sc, nan_value}); break;
    }
    return StatusOk;
}

// --- Integer conversions with a scale factor (IntSfs) --------------------------------------------

// Non-temporal stores (the engine's Lines6Sfs rule) of the 32s to 16s conversion at factors up to
// its zero class, and of 16u to 16s and 8u to 8s at factors from 1 to their zero class.
enum class SfsNt { None, Signed32, SameWidth };

template <class Chk, class S, class D>
StatusCode int_sfs(const S* s, int ss, D* d, int ds, ImageSize r, int mode, int sf, SfsNt policy = SfsNt::None) {
    if (StatusCode st = check<Chk>(s, ss, d, ds, r, sizeof(S))) return st;
    const Walk w = walk<S, D>(r.width, r.height, ss, ds);
    constexpr int top = zero_above<D>(range_of<S>());
    const bool ask = (policy == SfsNt::Signed32 && sf <= top) || (policy == SfsNt::SameWidth && sf >= 1 && sf <= top);
    const bool nt = ask && engine::streams(engine::Stream::Lines6Sfs, s64(r.width) * r.height, w.n, int(sizeof(S)), int(sizeof(D)));
    switch (rnd_of(mode)) {
        case Rnd::Zero: run_image(s, w.ss, d, w.ds, w.n, w.h, IntSfs<S, D, Rnd::Zero>(sf), 0xFFFF, nt); break;
        case Rnd::Even: run_image(s, w.ss, d, w.ds, w.n, w.h, IntSfs<S, D, Rnd::Even>(sf), 0xFFFF, nt); break;
        default: run_image(s, w.ss, d, w.ds, w.n, w.h, IntSfs<S, D, Rnd::Away>(sf), 0xFFFF, nt); break;
    }
    return StatusOk;
}

// 16s to 8s runs the one-dimensional conversion once for a contiguous image or once per row.
template <class Chk>
StatusCode s16_s8(const s16* s, int ss, s8* d, int ds, ImageSize r, int mode, int sf) {
    if (StatusCode st = check<Chk>(s, ss, d, ds, r, sizeof(s16))) return st;
    const Walk w = walk<s16, s8>(r.width, r.height, ss, ds);
    for (s64 y = 0; y < w.h; ++y) vs::Convert_16s8s_Sfs(row_at(s, w.ss, y), row_at(d, w.ds, y), int(w.n), mode, sf);
    return StatusOk;
}

// 8s to 16s runs the one-dimensional sign extension the same way.
template <class Chk>
StatusCode s8_s16(const s8* s, int ss, s16* d, int ds, ImageSize r) {
    if (StatusCode st = check<Chk>(s, ss, d, ds, r, sizeof(s16))) return st;
    const Walk w = walk<s8, s16>(r.width, r.height, ss, ds);
    for (s64 y = 0; y < w.h; ++y) vs::Convert_8s16s(row_at(s, w.ss, y), row_at(d, w.ds, y), int(w.n));
    return StatusOk;
}

}  // namespace zot::cvt
