// Range scaling: the whole range of one type mapped linearly onto another (16u, 16s, 32s to 8u
// with an accurate and a fast path; 8u to 16u, 16s, 32s; 32f to 8u and 8u to 32f over a caller's
// range). One rule per type pair, the same in every layout. The fast 16-bit narrowing and the
// widening forms write with non-temporal stores when the bytes they touch reach the size of the
// largest cache.
#include <algorithm>
#include <cmath>

#include "image/convert/convert_entry.h"

namespace zot::cvt {
namespace {

// Accurate narrowing to 8u, rounding to nearest (the entry sets it): 16u: float(v) * (1/257) in
// single precision; 16s: the same for v + 32768; 32s: double(v) * 255 / (2^32 - 1) +
// 2^31 * 255 / (2^32 - 1), product and sum each rounded.
template <class S>
struct NarrowAcc {
    static constexpr f32 k16 = 1.0f / 257.0f;
    Lanes<u8> operator()(const S* p, __mmask16 k) const {
        __m512i v = load_i32(p, k);
        if constexpr (std::is_same_v<S, s32>) {
            constexpr f64 k32 = 255.0 / 4294967295.0;
            constexpr f64 c32 = 2147483648.0 * 255.0 / 4294967295.0;
            const __m512d kv = _mm512_set1_pd(k32), cv = _mm512_set1_pd(c32);
            const __m256i a = _mm512_cvtpd_epi32(_mm512_add_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(v)), kv), cv));
            const __m256i b = _mm512_cvtpd_epi32(_mm512_add_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1)), kv), cv));
            return join(a, b);
        } else {
            if constexpr (std::is_same_v<S, s16>) v = _mm512_add_epi32(v, _mm512_set1_epi32(32768));
            return _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(v), _mm512_set1_ps(k16)));
        }
    }
#if ZOT_EMULATED_AVX512
    // 16-bit sources: the same on eight elements in a 256-bit register (WholeSteps).
    inline __attribute__((always_inline)) __m256i eight(const S* p) const {
        static_assert(sizeof(S) == 2);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m256i v;
        if constexpr (std::is_same_v<S, s16>) v = _mm256_add_epi32(_mm256_cvtepi16_epi32(x), _mm256_set1_epi32(32768));
        else v = _mm256_cvtepu16_epi32(x);
        return _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(k16)));
    }
#endif
};

// Fast narrowing to 8u in integer arithmetic (>> rounds toward minus infinity):
// 16s: ((v - (v >> 8)) >> 8) + 128; 16u: the same for v - 32768; 32s: ((v - (v >> 8)) >> 24) + 128.
template <class S>
struct NarrowFast {
    Lanes<u8> operator()(const S* p, __mmask16 k) const {
        __m512i v = load_i32(p, k);
        if constexpr (std::is_same_v<S, u16>) v = _mm512_sub_epi32(v, _mm512_set1_epi32(32768));
        const __m512i t = _mm512_sub_epi32(v, _mm512_srai_epi32(v, 8));
        const __m512i d = std::is_same_v<S, s32> ? _mm512_srai_epi32(t, 24) : _mm512_srai_epi32(t, 8);
        return _mm512_add_epi32(d, _mm512_set1_epi32(128));
    }
#if ZOT_EMULATED_AVX512
    // 16-bit sources, the portable build's whole steps (WholeSteps): the same integers in 16-bit
    // lanes, where they fit (v or v - 32768, less its >> 8, lies within +-32640), the results
    // (0 to 255) put in bytes by the unsigned pack and a 64-bit permute; 64 elements a step.
    inline __attribute__((always_inline)) __m512i whole(const S* p) const {
        static_assert(sizeof(S) == 2);
        __m256i q[2];
        for (int h = 0; h < 2; ++h) {
            __m256i r[2];
            for (int k = 0; k < 2; ++k) {
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * h + 16 * k));
                if constexpr (std::is_same_v<S, u16>) v = _mm256_xor_si256(v, _mm256_set1_epi16(-32768));
                const __m256i t = _mm256_sub_epi16(v, _mm256_srai_epi16(v, 8));
                r[k] = _mm256_add_epi16(_mm256_srai_epi16(t, 8), _mm256_set1_epi16(128));
            }
            q[h] = _mm256_permute4x64_epi64(_mm256_packus_epi16(r[0], r[1]), 0xD8);
        }
        return zot_emu::join<__m512i>(q[0], q[1]);
    }
#endif
};

// A narrowing as run: in the portable build, 16-bit sources as whole steps in 256-bit registers.
template <template <class> class Op, class S>
inline auto narrowing() {
#if ZOT_EMULATED_AVX512
    if constexpr (sizeof(S) == 2) return WholeSteps<S, u8, Op<S>>{};
    else return Op<S>{};
#else
    return Op<S>{};
#endif
}

// 32f to 8u: y = factor * x + offset in one fused multiply-add, converted in the caller's
// rounding mode; y of 2^31 or more gives 255, NaN and values below the range 0.
struct FloatTo8u {
    f32 factor, offset;
    Lanes<u8> operator()(const f32* p, __mmask16 k) const {
        const __m512 y = _mm512_fmadd_ps(_mm512_set1_ps(factor), load_f32(p, k), _mm512_set1_ps(offset));
        __m512i c = _mm512_cvtps_epi32(y);
        c = _mm512_mask_mov_epi32(c, _mm512_cmp_ps_mask(y, _mm512_set1_ps(2147483648.0f), _CMP_GE_OQ), _mm512_set1_epi32(255));
        return c;
    }
#if ZOT_EMULATED_AVX512
    // The same on eight elements in a 256-bit register for WholeSteps, whose signed packs saturate
    // the lanes: a lane at 2^31 and above, converted to 0x80000000, is flipped by its compare's
    // ones to 0x7FFFFFFF, which packs to 255 as 255 does (the portable build's compare into a mask
    // and masked move take several times as long; an exclusive or runs on every vector unit, a
    // blend on half of them).
    inline __attribute__((always_inline)) __m256i eight(const f32* p) const {
        const __m256 y = _mm256_fmadd_ps(_mm256_set1_ps(factor), _mm256_loadu_ps(p), _mm256_set1_ps(offset));
        const __m256 big = _mm256_cmp_ps(y, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ);
        return _mm256_xor_si256(_mm256_cvtps_epi32(y), _mm256_castps_si256(big));
    }
#endif
};


// Widening from 8u: 16u v * 257; 16s v * 257 - 32768; 32s the byte repeated in all four bytes with
// the top bit inverted; 32f (float(v) * factor) + vMin, each operation rounded.
template <class D>
struct Widen8u {
    f32 factor = 0.0f, vmin = 0.0f;
    Lanes<D> operator()(const u8* p, __mmask16 k) const {
        const __m512i v = load_i32(p, k);
        if constexpr (std::is_same_v<D, f32>) {
            return _mm512_add_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(v), _mm512_set1_ps(factor)), _mm512_set1_ps(vmin));
        } else if constexpr (std::is_same_v<D, s32>) {
            return _mm512_xor_si512(_mm512_mullo_epi32(v, _mm512_set1_epi32(0x01010101)), _mm512_set1_epi32(int(0x80000000u)));
        } else {
            const __m512i w = _mm512_mullo_epi32(v, _mm512_set1_epi32(257));
            if constexpr (std::is_same_v<D, s16>) return _mm512_sub_epi32(w, _mm512_set1_epi32(32768));
            else return w;
        }
    }
#if ZOT_EMULATED_AVX512
    // The same on eight elements in a 256-bit register (WholeSteps).
    inline __attribute__((always_inline)) auto eight(const u8* p) const {
        const __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        if constexpr (std::is_same_v<D, f32>) {
            return _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(factor)), _mm256_set1_ps(vmin));
        } else if constexpr (std::is_same_v<D, s32>) {
            return _mm256_xor_si256(_mm256_mullo_epi32(v, _mm256_set1_epi32(0x01010101)), _mm256_set1_epi32(int(0x80000000u)));
        } else {
            const __m256i w = _mm256_mullo_epi32(v, _mm256_set1_epi32(257));
            if constexpr (std::is_same_v<D, s16>) return _mm256_sub_epi32(w, _mm256_set1_epi32(32768));
            else return w;
        }
    }
#endif
};

// The widening operation: in the portable build, run as whole steps in 256-bit registers.
template <class D>
inline auto widen_op(const Widen8u<D>& w) {
#if ZOT_EMULATED_AVX512
    return WholeSteps<u8, D, Widen8u<D>>{w};
#else
    return w;
#endif
}

// Bounds of the float forms: finite, and vMax - vMin above 0.
inline bool bad_range(f32 lo, f32 hi) { return !std::isfinite(lo) || !std::isfinite(hi) || !(hi - lo > 0.0f); }

// The checks of a form (Chk; the float forms' Range: the bounds above).
template <class S, class D, int C, class Chk>
StatusCode scale_checks(const S* s, int ss, D* d, int ds, ImageSize r, bool range_ok = true) {
    return Chk::run(engine::CheckArgsX{{r, C, s64(std::max(sizeof(S), sizeof(D))), {s, d}, {ss, ds}}, 0, range_ok});
}

// The rows of a form whose checks passed.
template <class S, class D, int C, bool AC4, class Op>
StatusCode scale_walk(const S* s, int ss, D* d, int ds, ImageSize r, const Op& op, bool stream) {
    const s64 n = s64(r.width) * C;
    const bool nt = !AC4 && stream && engine::streams(engine::Stream::Bytes, n * r.height, n, int(sizeof(S)), int(sizeof(D)));
    const Walk w = walk<S, D>(n, r.height, ss, ds);
    run_image(s, w.ss, d, w.ds, w.n, w.h, op, AC4 ? kColourLanes : __mmask16(0xFFFF), nt);
    return StatusOk;
}

template <class S, int C, bool AC4, class Chk>
StatusCode to8u(const S* s, int ss, u8* d, int ds, ImageSize r, int hint) {
    if (StatusCode st = scale_checks<S, u8, C, Chk>(s, ss, d, ds, r)) return st;
    if (hint == HintPrecise) {
        MxcsrScope scope(kMxcsrRoundNearest, kMxcsrRounding);
        return scale_walk<S, u8, C, AC4>(s, ss, d, ds, r, narrowing<NarrowAcc, S>(), false);
    }
    return scale_walk<S, u8, C, AC4>(s, ss, d, ds, r, narrowing<NarrowFast, S>(), !std::is_same_v<S, s32>);
}

template <int C, bool AC4, class Chk>
StatusCode f32_to8u(const f32* s, int ss, u8* d, int ds, ImageSize r, f32 lo, f32 hi) {
    if (StatusCode st = scale_checks<f32, u8, C, Chk>(s, ss, d, ds, r, !bad_range(lo, hi))) return st;
    const f32 factor = 255.0f / (hi - lo);
    const f32 offset = -(factor * lo);
#if ZOT_EMULATED_AVX512
    return scale_walk<f32, u8, C, AC4>(s, ss, d, ds, r, WholeSteps<f32, u8, FloatTo8u>{FloatTo8u{factor, offset}}, false);
#else
    return scale_walk<f32, u8, C, AC4>(s, ss, d, ds, r, FloatTo8u{factor, offset}, false);
#endif
}

template <class D, int C, bool AC4, class Chk>
StatusCode from8u(const u8* s, int ss, D* d, int ds, ImageSize r) {
    if (StatusCode st = scale_checks<u8, D, C, Chk>(s, ss, d, ds, r)) return st;
    return scale_walk<u8, D, C, AC4>(s, ss, d, ds, r, widen_op(Widen8u<D>{}), true);
}

template <int C, bool AC4, class Chk>
StatusCode from8u_f32(const u8* s, int ss, f32* d, int ds, ImageSize r, f32 lo, f32 hi) {
    if (StatusCode st = scale_checks<u8, f32, C, Chk>(s, ss, d, ds, r, !bad_range(lo, hi))) return st;
    return scale_walk<u8, f32, C, AC4>(s, ss, d, ds, r, widen_op(Widen8u<f32>{(hi - lo) / 255.0f, lo}), true);
}

}  // namespace
}  // namespace zot::cvt

using namespace zot;
using namespace zot::cvt;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_convert_scale.inc"
