// The portable build's rows of two-image integer division in single precision, on AVX2
// instructions (see div_rows in div.h), and the single-precision rows (div_rows_32f). In their
// own file: beside the engine's division steps in div.cpp they changed how the compiler laid out
// the steps of the other divisions.
#include "image/arith/div.h"

#if ZOT_EMULATED_AVX512
#include <cmath>
#include <cstring>

#include "image/engine/engine.h"
#include "vector/rows/rows1d.h"

namespace zot::arith {
namespace {

// The portable build's rows of DivImages where the quotient is taken in single precision, on
// AVX2 instructions: the quotients of IntQuotient, eight lanes at a time, 32 bytes of each
// source a step (the emulated step spilled its halves and masks to the stack); AC4 rows store
// only the colour elements. The last part of a row goes through copies.
template <class Q, bool AC4>
struct DivRows {
    using T = typename Q::Elem;
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kRow = true;
    static constexpr int kStep = int(32 / sizeof(T));  // elements a step, in groups of 8 lanes
    // 8u, and 16s rounding other than half away, leave the limits to the packs: every quotient,
    // rounded, is then within 2^30, and the packs saturate it as the clamp to T does before the
    // rounding (its bounds are integers). A zero divisor is then 2^(-15-sf), whose quotient of a
    // dividend a (the division of a 2^-sf, or of a followed by the scale) is a 2^15 exactly: 0 for
    // a zero dividend, beyond the limit by its sign for any other, as a quotient of 2^-40 is. Both
    // raise nothing (exact quotients of a power of two; the minimum and maximum of the clamp raise
    // nothing for quotients that are neither NaN nor denormal). Half away adds 1 to the truncated
    // quotient in every lane, exact while below 2^24: so 8u (below 255 2^15) but not 16s. 16u keeps
    // the clamp, since no power of two takes both a 1 and a 65535 beyond 65535 and below 2^31.
    static constexpr bool kPackLimits = sizeof(T) == 1 || (std::is_signed_v<T> && !std::is_same_v<Q, rows::IntQuotient<T, Rnd::Away>>);
    int sf;
    f32 scale;  // 2^-sf
    f32 tiny;   // a zero divisor's value
    mutable bool zero = false;
    explicit DivRows(int s)
        : sf(s), scale(s >= 0 ? 1.0f / f32(s64(1) << s) : f32(s64(1) << -s)), tiny(kPackLimits ? std::ldexp(1.0f, -15 - s) : 0x1p-40f) {}

    static __attribute__((always_inline)) __m256i lanes8(const T* p) {
        if constexpr (std::is_same_v<T, u8>) return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        else if constexpr (std::is_same_v<T, u16>) return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        else return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    // The quotients of eight divisors d and dividends a as IntQuotient takes them: a zero divisor
    // is `tiny`, the quotient scaled, then rounded by Q's to_int (16u: limited by Q's clamp first).
    // Below a scale factor of 0 the dividend is scaled first, by an integer shift (a 2^-sf is
    // below 2^23, and the rounded quotient of a 2^-sf is the rounded quotient of a times 2^-sf,
    // with the same flags); at 0 there is nothing to scale. Sc: the scale factor's sign.
    template <int Sc>
    __attribute__((always_inline)) __m256i quot8(__m256i d, __m256i a, __m256i& z) const {
        const __m256i dz = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
        z = _mm256_or_si256(z, dz);
        // Unsigned divisors are +0 or 1 and more, so a zero one is the larger of it and `tiny` (a
        // maximum of a zero and a normal number raises nothing).
        const __m256 D = std::is_unsigned_v<T> ? _mm256_max_ps(_mm256_cvtepi32_ps(d), _mm256_set1_ps(tiny))
                                               : _mm256_or_ps(_mm256_cvtepi32_ps(d), _mm256_and_ps(_mm256_castsi256_ps(dz), _mm256_set1_ps(tiny)));
        __m256 q;
        if constexpr (Sc < 0) q = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sll_epi32(a, _mm_cvtsi32_si128(-sf))), D);
        else if constexpr (Sc == 0) q = _mm256_div_ps(_mm256_cvtepi32_ps(a), D);
        else q = _mm256_mul_ps(_mm256_div_ps(_mm256_cvtepi32_ps(a), D), _mm256_set1_ps(scale));
        if constexpr (kPackLimits) return Q::to_int(q);
        else return Q::to_int(Q::clamp(q));
    }
    // The quotients of one step of kStep elements from divisors dv and dividends nv, in order.
    // AC4: the alpha lanes divide 0 by 1 (exact, so no flag is raised and no zero noted).
    template <int Sc>
    __attribute__((always_inline)) __m256i step(const T* dv, const T* nv, __m256i& z) const {
        const __m256i colour = _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0), one = _mm256_set1_epi32(1);
        __m256i w[kStep / 8];
        for (int g = 0; g < kStep / 8; ++g) {
            __m256i d = lanes8(dv + 8 * g), a = lanes8(nv + 8 * g);
            if constexpr (AC4) {
                d = _mm256_or_si256(_mm256_and_si256(d, colour), _mm256_andnot_si256(colour, one));
                a = _mm256_and_si256(a, colour);
            }
            w[g] = quot8<Sc>(d, a, z);
        }
        if constexpr (sizeof(T) == 1) {
            // The 4-byte groups hold elements 0-3 of w[0] ... w[3], then 4-7 of each: put back in order.
            const __m256i p = _mm256_packus_epi16(_mm256_packs_epi32(w[0], w[1]), _mm256_packs_epi32(w[2], w[3]));
            return _mm256_permutevar8x32_epi32(p, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        } else {
            const __m256i p = std::is_signed_v<T> ? _mm256_packs_epi32(w[0], w[1]) : _mm256_packus_epi32(w[0], w[1]);
            return _mm256_permute4x64_epi64(p, 0xD8);
        }
    }
    // A row's last n < S elements through copies whose unused divisors are 1 and dividends 0:
    // put(bd, bn) runs the steps on the copies and stores their first n quotients.
    template <int S, class Put>
    __attribute__((always_inline)) void last(const T* dv, const T* nv, s64 n, __m256i& z, Put put) const {
        T bd[S], bn[S] = {};
        for (int k = 0; k < S; ++k) bd[k] = T(1);
        std::memcpy(bd, dv, size_t(n) * sizeof(T));
        std::memcpy(bn, nv, size_t(n) * sizeof(T));
        put(bd, bn);
    }
    void row(T* d, s64 n, const T* dv, const T* nv) const {
        if (sf < 0) rows<-1>(d, n, dv, nv);
        else if (sf == 0) rows<0>(d, n, dv, nv);
        else rows<1>(d, n, dv, nv);
    }
    template <int Sc>
    void rows(T* d, s64 n, const T* dv, const T* nv) const {
        __m256i z = _mm256_setzero_si256();
        s64 i = 0;
        if constexpr (AC4) {
            // 64 bytes a step, the colour of its pixels stored by the engine's colour stores.
            constexpr int S = 2 * kStep, E = int(sizeof(T));
            for (; i + S <= n; i += S) {
                const __m256i lo = step<Sc>(dv + i, nv + i, z), hi = step<Sc>(dv + i + kStep, nv + i + kStep, z);
                engine::store_colour<E>(d + i, zot_emu::join<__m512i>(lo, hi));
            }
            if (i < n)
                last<S>(dv + i, nv + i, n - i, z, [&](const T* bd, const T* bn) {
                    const __m256i lo = step<Sc>(bd, bn, z), hi = step<Sc>(bd + kStep, bn + kStep, z);
                    engine::store_colour<E>(d + i, zot_emu::join<__m512i>(lo, hi), int((n - i) / 4));
                });
        } else {
            for (; i + kStep <= n; i += kStep)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), step<Sc>(dv + i, nv + i, z));
            if (i < n)
                last<kStep>(dv + i, nv + i, n - i, z, [&](const T* bd, const T* bn) {
                    T bo[kStep];
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bo), step<Sc>(bd, bn, z));
                    std::memcpy(d + i, bo, size_t(n - i) * sizeof(T));
                });
        }
        if (!_mm256_testz_si256(z, z)) zero = true;
    }
};
}  // namespace

template <class T>
int div_rows(const T* dv, s64 dvs, const T* nv, s64 nvs, T* d, s64 ds, s64 n, s64 h, bool ac4, int mode, int sf) {
    return rows::with_quotient<T>(mode, sf, [&](const auto& q) -> int {
        if (!q.single) return -1;
        const auto run = [&](const auto& rows) {
            engine::run_image(rows, d, ds, engine::Region{n, h}, false, false, engine::Src<T>{dv, dvs},
                              engine::Src<T>{nv, nvs});
            return int(rows.zero);
        };
        using Q = std::decay_t<decltype(q)>;
        return ac4 ? run(DivRows<Q, true>(q.sf)) : run(DivRows<Q, false>(q.sf));
    });
}

int div_rows_32f(const f32* dv, s64 dvs, const f32* nv, s64 nvs, f32* d, s64 ds, s64 n, s64 h) {
    const auto meets = [&](const f32* p, s64 step) {
        return !(p == d && step == ds) && !rows_apart(p, step, h, n * 4, d, ds, h, n * 4);
    };
    // A destination over a source other than in place: the engine's walk (which reads and writes
    // its steps in its own order).
    if (meets(dv, dvs) || meets(nv, nvs)) return -1;
    // Rows lying end to end are one run.
    const s64 bytes = n * s64(sizeof(f32));
    if (h > 1 && dvs == bytes && nvs == bytes && ds == bytes && n * h < kMax31) {
        n *= h;
        h = 1;
    }
    int zero = 0;
    for (s64 y = 0; y < h; ++y)
        zero |= rows::div_kernel(row_at(dv, dvs, y), row_at(nv, nvs, y), row_at(d, ds, y), int(n));
    return zero;
}

#define ZOT_DIV_ROWS(T) template int div_rows<T>(const T*, s64, const T*, s64, T*, s64, s64, s64, bool, int, int);
ZOT_DIV_ROWS(u8)
ZOT_DIV_ROWS(u16)
ZOT_DIV_ROWS(s16)
#undef ZOT_DIV_ROWS

}  // namespace zot::arith
#endif
