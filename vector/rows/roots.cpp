// Squares, square roots, magnitudes, phases and polar conversion of vectors. The root rules of
// one register are in vector/rows/roots.h.

// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cmath>
#include <type_traits>

#include "core/fpcontrol.h"
#include "simd/stream_policy.h"
#include "vector/elementary/elementary.h"
#include "vector/kernels/row_kernels.h"
#include "vector/kernels/magnitude.h"
#include "vector/rows/copyset.h"
#include "vector/rows/loops.h"
#include "vector/rows/roots.h"
#include "vector/rows/rows1d.h"
#include "vector/vecmath/vecmath.h"

namespace zot::rows {
namespace {

// A step of a float root walk, inlined in the portable build (out of line, its registers went
// through memory at every call).
#if ZOT_EMULATED_AVX512
#define ZOT_ROOT_STEP __attribute__((always_inline))
#else
#define ZOT_ROOT_STEP
#endif

// Steps of the square-root walk a loop turn: one in the portable build, where a turn of two was
// the slower (one took 0.92 of the time on a row of 16384 floats).
#if ZOT_EMULATED_AVX512
constexpr int kRootSteps = 1;
#else
constexpr int kRootSteps = 2;
#endif

template <class T>
int int_sqrt(const T* src, T* dst, int len, int sf) {
    const IntRoot<T> root(sf);
    __mmask8 neg = 0;
    walk::for_lanes<8>(len, [&](int i, __mmask8 k) {
        __m256i v;
        if constexpr (sizeof(T) == 1) v = _mm256_cvtepu8_epi32(_mm_maskz_loadu_epi8(k, src + i));
        else if constexpr (std::is_same_v<T, u16>) v = _mm256_cvtepu16_epi32(_mm_maskz_loadu_epi16(k, src + i));
        else v = _mm256_cvtepi16_epi32(_mm_maskz_loadu_epi16(k, src + i));
        neg |= _mm256_cmpgt_epi32_mask(_mm256_setzero_si256(), v);
        __m256i r = root(v);
        if constexpr (sizeof(T) == 1) _mm_mask_storeu_epi8(dst + i, k, _mm256_cvtepi32_epi8(r));
        else _mm_mask_storeu_epi16(dst + i, k, _mm256_cvtepi32_epi16(r));
    });
    return neg != 0;
}

// sqrt(x) * 2^k rounded to nearest and saturated, for k = 0 to 7 (the negated scale factor);
// table k is meaningful for x below 256, 256, 256, 256, 256, 64, 16 and 4, larger sources
// saturate there, and the unused entries hold 255. Built once, in MXCSR's default state.
struct Sqrt8uTables {
    u8 t[8][256];
    const u8* p[8];
    Sqrt8uTables() {
        const MxcsrDefaultScope fp;
        for (int k = 0; k < 8; ++k) {
            for (int x = 0; x < 256; ++x) {
                const double r = std::nearbyint(std::ldexp(std::sqrt(double(x)), k));
                t[k][x] = u8(r > 255.0 ? 255 : int(r));
            }
            p[k] = t[k];
        }
    }
};

const Sqrt8uTables& sqrt8u_tables() {
    static const Sqrt8uTables tables;
    return tables;
}

}  // namespace

// --- Square roots ----------------------------------------------------------------------------

const u8* const* sqrt_8u_tables() { return sqrt8u_tables().p; }
void sqrt_8u_lookup_kernel(const u8* src, u8* dst, int len, const u8* table) {
    for (int i = 0; i < len; ++i) dst[i] = table[src[i]];
}
int sqrt_sfs_signed_inplace_kernel(s16* v, int len, int sf) { return int_sqrt(v, v, len, sf); }
int square_root_inplace_kernel(f32* v, int len) { return square_root_kernel(v, v, len); }
int square_root_short_kernel(const f32* src, f32* dst, int count) { return count > 0 ? square_root_kernel(src, dst, count) : 0; }

template <class T>
void sqrt_sfs_kernel(const T* src, T* dst, int len, int sf) { int_sqrt(src, dst, len, sf); }
int sqrt_sfs_signed_kernel(const s16* src, s16* dst, int len, int sf) { return int_sqrt(src, dst, len, sf); }

int square_root_kernel(const f32* src, f32* dst, int len) {
    FloatRootEnv env;
    __mmask16 neg = 0;
#if ZOT_EMULATED_AVX512
    // The walk once a form of the whole steps' estimates (by: Pick).
    auto run = [&](auto by) __attribute__((always_inline)) {
#endif
        walk::for_lanes_to<16, kRootSteps>(dst, len, [&](int i, __mmask16 k) ZOT_ROOT_STEP {
            __m512 x = _mm512_mask_loadu_ps(_mm512_set1_ps(1.0f), k, src + i);
#if ZOT_EMULATED_AVX512
            // A whole step's two groups of eight lanes stored apart (stored as one 512-bit value,
            // the result was also written to the stack at every step).
            if (k == 0xFFFF) {
                constexpr Pick By = decltype(by)::value;
                // (Words: the estimates' words taken out of the registers, p null.)
                root16_neg_to<By>(x, _mm256_loadu_ps(src + i), _mm256_loadu_ps(src + i + 8), By == Pick::Words ? nullptr : src + i,
                                  neg, [&](__m256 a, __m256 b) __attribute__((always_inline)) {
                                      _mm256_storeu_ps(dst + i, a);
                                      _mm256_storeu_ps(dst + i + 8, b);
                                  });
                return;
            }
#endif
            neg |= _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OQ);
            _mm512_mask_storeu_ps(dst + i, k, root16(x));
        });
#if ZOT_EMULATED_AVX512
    };
    // Rows shorter than kRootWordsBelow: the estimates' words taken out of the registers.
    if (len < kRootWordsBelow) run(std::integral_constant<Pick, Pick::Words>{});
    else run(std::integral_constant<Pick, Pick::Bytes>{});
#endif
    return neg != 0;
}

template <class T>
StatusCode sqrt_sfs(const T* src, T* dst, int len, int sf) { return checked(sqrt_sfs_kernel<T>, src, dst, len, sf); }
template <class T>
StatusCode sqrt_sfs_inplace(T* v, int len, int sf) { return sqrt_sfs<T>(v, v, len, sf); }
template <> StatusCode sqrt_sfs<s16>(const s16* src, s16* dst, int len, int sf) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    return sqrt_sfs_signed_kernel(src, dst, len, sf) ? StatusSqrtNegative : StatusOk;
}
StatusCode square_root(const f32* src, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    return square_root_kernel(src, dst, len) ? StatusSqrtNegative : StatusOk;
}
StatusCode square_root_inplace(f32* v, int len) { return square_root(v, v, len); }

// --- Squares ---------------------------------------------------------------------------------

template <> void sqr_sfs_kernel<s16>(const s16* src, s16* dst, int len, int sf) {
    if (sf >= -14 && sf <= 30) {
        zot::kern::sqr_sfs<zot16s>(src, dst, len, sf);
    } else if (sf > 30) {
        zero_run(dst, s64(len) * 2);
    } else {
        walk::for_lanes<32>(len, [&](s64 i, __mmask32 k) {
            __mmask32 nz = _mm512_mask_test_epi16_mask(k, _mm512_maskz_loadu_epi16(k, src + i),
                                                       _mm512_set1_epi16(-1));
            _mm512_mask_storeu_epi16(dst + i, k, _mm512_maskz_mov_epi16(nz, _mm512_set1_epi16(32767)));
        });
    }
}

template <class T>
StatusCode sqr_sfs(const T* src, T* dst, int len, int sf) { return checked(zot::kern::sqr_sfs<T>, src, dst, len, sf); }
template <class T>
StatusCode sqr_sfs_inplace(T* v, int len, int sf) { return sqr_sfs<T>(v, v, len, sf); }
template <> StatusCode sqr_sfs<s16>(const s16* src, s16* dst, int len, int sf) { return checked(sqr_sfs_kernel<s16>, src, dst, len, sf); }

void sqr_kernel(const f32* src, f32* dst, int len, int nt, int prefetch) {
    (void)prefetch;
    // Streamed: a masked first step up to the destination's next 64-byte boundary, the whole
    // steps past the caches, the rest masked.
    walk::for_lanes_stream<16>(len, dst, 4, nt && src != dst, [&](s64 i, __mmask16 k, bool stream) {
        __m512 x = _mm512_maskz_loadu_ps(k, src + i);
        if (stream) _mm512_stream_ps(dst + i, _mm512_mul_ps(x, x));
        else _mm512_mask_storeu_ps(dst + i, k, _mm512_mul_ps(x, x));
    });
}
StatusCode sqr_inplace(f32* v, int len) {
    if (const StatusCode bad = check_len(len, v)) return bad;
    sqr_kernel(v, v, len, 0, 0);
    return StatusOk;
}

// --- Magnitudes ------------------------------------------------------------------------------

StatusCode magnitude_sfs(const s16* re, const s16* im, s16* dst, int len, int sf) {
    if (const StatusCode bad = check_len(len, re, im, dst)) return bad;
    if (sf >= -14 && sf <= 15) {
        zot::kern::magnitude_sfs(re, im, dst, len, sf);
    } else if (sf > 16) {
        zero_run(dst, s64(len) * 2);
    } else {
        for (int i = 0; i < len; ++i) {
            const u32 p = u32(s32(re[i]) * re[i]) + u32(s32(im[i]) * im[i]);
            // sf 16: the root of p halved 16 times rounds to 1 above 2^30 (2^30 itself is a tie).
            dst[i] = sf == 16 ? s16(p > (1u << 30)) : s16(p != 0 ? 32767 : 0);
        }
    }
    return StatusOk;
}

StatusCode magnitude(const f32* re, const f32* im, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, re, im, dst)) return bad;
    FloatRootEnv env;
#if ZOT_EMULATED_AVX512
    // The walk once a form of the whole steps' estimates (by: Pick).
    auto run = [&](auto by) __attribute__((always_inline)) {
#endif
        walk::for_lanes_to<16, 2>(dst, len, [&](int i, __mmask16 k) ZOT_ROOT_STEP {
#if ZOT_EMULATED_AVX512
            // A whole step as two groups of eight plain lanes, the same operations.
            if (k == 0xFFFF) {
                const __m256 a0 = _mm256_loadu_ps(re + i), b0 = _mm256_loadu_ps(im + i);
                const __m256 a1 = _mm256_loadu_ps(re + i + 8), b1 = _mm256_loadu_ps(im + i + 8);
                const Root8Parts lo = root8_estimate<decltype(by)::value>(_mm256_fmadd_ps(a0, a0, _mm256_mul_ps(b0, b0)));
                const Root8Parts hi = root8_estimate<decltype(by)::value>(_mm256_fmadd_ps(a1, a1, _mm256_mul_ps(b1, b1)));
                _mm256_storeu_ps(dst + i, root8_finish(lo));
                _mm256_storeu_ps(dst + i + 8, root8_finish(hi));
                return;
            }
#endif
            __m512 a = _mm512_maskz_loadu_ps(k, re + i), b = _mm512_maskz_loadu_ps(k, im + i);
            __m512 p = _mm512_fmadd_ps(a, a, _mm512_mul_ps(b, b));
            _mm512_mask_storeu_ps(dst + i, k, root16(p));
        });
#if ZOT_EMULATED_AVX512
    };
    // Rows shorter than kRootWordsBelow: the estimates' words taken out of the sums (0.91 of the
    // time over 16384 floats).
    if (len < kRootWordsBelow) run(std::integral_constant<Pick, Pick::Words>{});
    else run(std::integral_constant<Pick, Pick::Bytes>{});
#endif
    return StatusOk;
}

StatusCode magnitude_cplx(const Complex32fc* src, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    FloatRootEnv env;
#if ZOT_EMULATED_AVX512
    const bool far = len >= kern::kMagnFarPairs;
    kern::magn_root_pairs(reinterpret_cast<const f32*>(src), dst, len, far, !far);
#else
    kern::magn_root_pairs(reinterpret_cast<const f32*>(src), dst, len, len >= kern::kMagnFarPairs);
#endif
    return StatusOk;
}

// --- Phase and polar conversion ---------------------------------------------------------------

// atan2(imaginary, real) of every element, read straight from the pairs; a run whose traffic
// reaches half the largest cache stores its results past the caches.
StatusCode phase_cplx(const Complex32fc* src, f32* dst, int len) {
    if (const StatusCode bad = check_len(len, src, dst)) return bad;
    zot::atan2_pairs_a21(reinterpret_cast<const f32*>(src), dst, len,
                         walk::streams(walk::Stream::BytesHalf, len, len, 8, 4));
    return StatusOk;
}

StatusCode polar_to_cart(const f32* magn, const f32* phase, Complex32fc* dst, int len) {
    if (const StatusCode bad = check_len(len, dst, magn, phase)) return bad;
    // Whole 64-byte lines: where the parts split into steps stays the same whatever the stack.
    alignas(64) f32 sn[128], cs[128];
    for (int i = 0; i < len; i += 128) {
        const int n = len - i < 128 ? len - i : 128;
        zot::sincos_a21(phase + i, sn, cs, n);
        mul_inplace<f32>(magn + i, sn, n);
        mul_inplace<f32>(magn + i, cs, n);
        real_to_cplx(cs, sn, dst + i, n);
    }
    return StatusOk;
}

// Explicit instantiations.
template void sqrt_sfs_kernel<u8>(const u8* src, u8* dst, int len, int sf);
template void sqrt_sfs_kernel<u16>(const u16* src, u16* dst, int len, int sf);
template StatusCode sqrt_sfs<u8>(const u8* src, u8* dst, int len, int sf);
template StatusCode sqrt_sfs<u16>(const u16* src, u16* dst, int len, int sf);
template StatusCode sqrt_sfs_inplace<u8>(u8* srcdst, int len, int sf);
template StatusCode sqrt_sfs_inplace<u16>(u16* srcdst, int len, int sf);
template StatusCode sqrt_sfs_inplace<s16>(s16* srcdst, int len, int sf);
template StatusCode sqr_sfs<u8>(const u8* src, u8* dst, int len, int sf);
template StatusCode sqr_sfs<u16>(const u16* src, u16* dst, int len, int sf);
template StatusCode sqr_sfs_inplace<u8>(u8* srcdst, int len, int sf);
template StatusCode sqr_sfs_inplace<u16>(u16* srcdst, int len, int sf);
template StatusCode sqr_sfs_inplace<s16>(s16* srcdst, int len, int sf);

}  // namespace zot::rows
