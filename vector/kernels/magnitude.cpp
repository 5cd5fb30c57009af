// Magnitudes sqrt(re^2 + im^2).
//   Floats: im im + re re (products rounded, no fused multiply-add; where both parts are NaNs, the
//     imaginary part's), then one of two roots. The kernel's own: sums that are not above 2^-126,
//     NaN or infinite take the correctly rounded square root, every other sum one Newton step on
//     the reciprocal-square-root estimate, (y (-0.5)) (t - 3) with y = s r, t = r y. The rows'
//     root rule (vector/rows/roots.h) for the complex rows and image operations.
//   16-bit: the exact sum of squares s (2^31 for re = im = -32768), a Newton step scaled by
//     2^-sf, truncated and corrected with exact integer comparisons, so that the result is
//     sqrt(s) 2^-sf rounded to nearest (ties to even) and saturated to 32767 for every sf.
#include "vector/kernels/magnitude.h"

#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"
#include "vector/rows/roots.h"

namespace zot::kern {

namespace {

// im im + re re, the imaginary part's square the first operand: where both are NaN, the sum is
// the imaginary part's. One instruction written out, so that the compiler cannot swap the
// operands of the sum (it may, taking them as commutative, and it does in some copies of a loop).
inline __m512 sum_of_squares(__m512 re, __m512 im) {
    const __m512 a = _mm512_mul_ps(im, im), b = _mm512_mul_ps(re, re);
#ifdef ZOT_EMULATED_AVX512
    __m256 lo, hi;  // the same instruction on each half
    asm("vaddps %2, %1, %0" : "=x"(lo) : "x"(_mm512_castps512_ps256(a)), "x"(_mm512_castps512_ps256(b)));
    asm("vaddps %2, %1, %0" : "=x"(hi) : "x"(_mm512_extractf32x8_ps(a, 1)), "x"(_mm512_extractf32x8_ps(b, 1)));
    return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
#else
    __m512 s;
    asm("vaddps %2, %1, %0" : "=v"(s) : "v"(a), "v"(b));
    return s;
#endif
}

// The walk over n (re, im) pairs, 16 a step: two in-lane shuffles split the 32 floats into real
// and imaginary parts (lane j of the shuffled registers holds pairs 2j, 2j+1, 8+2j, 9+2j), the
// square sum and its root run lane by lane in that order, and one permutation puts the 16
// results in pair order for the store to d. The last step is the same under masks of its r
// pairs.
#if ZOT_EMULATED_AVX512
// Eight pairs at q on AVX2 instructions: the in-lane shuffles leave pairs 0, 1, 4, 5 | 2, 3, 6, 7
// in the lanes, the square sum and root run lane by lane as above, and one permutation of 64-bit
// pieces puts the results in pair order (magn16).
inline __attribute__((always_inline)) __m256 sum8(const f32* q) {
    const __m256 lo = _mm256_loadu_ps(q), hi = _mm256_loadu_ps(q + 8);
    const __m256 re = _mm256_shuffle_ps(lo, hi, 0x88), im = _mm256_shuffle_ps(lo, hi, 0xDD);
    const __m256 a = _mm256_mul_ps(im, im), b = _mm256_mul_ps(re, re);
    __m256 s;
    asm("vaddps %2, %1, %0" : "=x"(s) : "x"(a), "x"(b));
    return s;
}
// The roots of sixteen sums at p (as sum8 leaves them) as two groups of eight, both estimates
// asked for before either refinement, their pieces read by the sums' bits in memory (Words: by
// their words, for runs that leave the 256 KB table in the second-level cache).
template <bool Words, class Root>
inline __attribute__((always_inline)) void magn16(const f32* p, const Root& root, __m256& f0, __m256& f1) {
    const auto p0 = root.template estimate8<Words>(_mm256_load_ps(p), p);
    const auto p1 = root.template estimate8<Words>(_mm256_load_ps(p + 8), p + 8);
    f0 = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(root.finish8(p0)), 0xD8));
    f1 = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(root.finish8(p1)), 0xD8));
}
#endif

// Words (the portable build's): the estimates by the sums' words, for runs whose traffic leaves
// the 256 KB table in the second-level cache.
template <class Root, bool Fence = true, bool Words = false>
inline __attribute__((always_inline)) void magn_pairs(const f32* s, f32* d, s64 n, bool far, const Root& root) {
    // Shuffled position of pair m.
    const __m512i pos = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
#if ZOT_EMULATED_AVX512
    // Whole steps one behind: a step's sums go to a small buffer and their roots are taken at the
    // next step (or before a partial step, and at the end), the estimates' pieces read by the
    // sums' bytes, which the stores have reached by then (read at once, the bytes waited for
    // the stores, and taken out of the registers they cost more than the table reads).
    alignas(32) f32 pend[2][16];
    int slot = 0;
    s64 pend_at = -1;
    bool pend_nt = false;
    auto roots = [&]() __attribute__((always_inline)) {
        if (pend_at < 0) return;
        __m256 f0, f1;
        magn16<Words>(pend[slot], root, f0, f1);
        if (pend_nt) {
            _mm256_stream_ps(d + pend_at, f0);
            _mm256_stream_ps(d + pend_at + 8, f1);
        } else {
            _mm256_storeu_ps(d + pend_at, f0);
            _mm256_storeu_ps(d + pend_at + 8, f1);
        }
        pend_at = -1;
    };
#endif
    auto step = [&](s64 i, s64 r, bool stream) __attribute__((always_inline)) {
        const f32* q = s + 2 * i;
        const bool full = r == 16;
#if ZOT_EMULATED_AVX512
        if (full) {
            f32* w = pend[slot ^ 1];
            _mm256_store_ps(w, sum8(q));
            _mm256_store_ps(w + 8, sum8(q + 16));
            roots();
            slot ^= 1;
            pend_at = i;
            pend_nt = stream;
            return;
        }
        roots();
#endif
        const __m512 lo = full ? _mm512_loadu_ps(q) : _mm512_maskz_loadu_ps(first_n<16>(2 * r), q);
        const __m512 hi = full ? _mm512_loadu_ps(q + 16)
                               : _mm512_maskz_loadu_ps(first_lanes<16>(2 * r - 16), q + 16);
        const __m512 re = _mm512_shuffle_ps(lo, hi, 0x88), im = _mm512_shuffle_ps(lo, hi, 0xDD);
        const __m512 fwd = _mm512_permutexvar_ps(pos, root(sum_of_squares(re, im)));
        if (full && stream)
            _mm512_stream_ps(d + i, fwd);
        else if (full)
            _mm512_storeu_ps(d + i, fwd);
        else
            _mm512_mask_storeu_ps(d + i, first_n<16>(r), fwd);
    };
    // Far (a run or image beyond the second-level cache): a first step up to the destination's
    // next 64-byte boundary, then the pairs 8 KiB ahead asked for at each step (a hint that never
    // faults, its address formed as an integer) and the results stored past the caches, fenced at
    // the end unless the caller fences (the portable build's after its last pending step).
    walk::for_lanes_stream<16>(n, d, 4, far, [&](s64 i, __mmask16 m, bool nt) __attribute__((always_inline)) {
        if (m == 0xFFFF) {
            if (nt) {
                const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(s + 2 * i) + 8192;
                _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(ahead + 64), _MM_HINT_T0);
            }
            step(i, 16, nt);
        } else {
            step(i, n - i, false);
        }
    }, Fence && !kEmulated);
#if ZOT_EMULATED_AVX512
    roots();
    if (Fence && far) _mm_sfence();
#endif
}

#if ZOT_EMULATED_AVX512
// The walk by the estimates' words, out of line: the callers' own walks by the bytes stay as they
// were (inlined beside it, the byte form's images over 1920x1080 took up to 1.08 of the time).
template <class Root, bool Fence = true>
__attribute__((noinline)) void magn_pairs_words(const f32* s, f32* d, s64 n, bool far, const Root& root) {
    magn_pairs<Root, Fence, true>(s, d, n, far, root);
}
#endif

// The root rule of the float rows (inlined in the portable build: out of line, its argument and
// result went through memory).
struct RowRoot {
#if ZOT_EMULATED_AVX512
    __attribute__((always_inline))
#endif
    __m512 operator()(__m512 sum) const { return rows::root16(sum); }
#if ZOT_EMULATED_AVX512
    template <bool Words>
    static inline __attribute__((always_inline)) rows::Root8Parts estimate8(__m256 sum, const f32* p) {
        return Words ? rows::root8_estimate<rows::Pick::Words>(sum, p) : rows::root8_estimate(sum, p);
    }
    static inline __attribute__((always_inline)) __m256 finish8(const rows::Root8Parts& p) { return rows::root8_finish(p); }
#endif
};

// Sums above 2^-126 and below infinity (as bit patterns: 0x00800001 to 0x7F7FFFFF) take one Newton
// step on the reciprocal-square-root estimate; zero, subnormal, 2^-126 itself, infinity and NaN
// the exact root.
struct NewtonRoot {
#if ZOT_EMULATED_AVX512
    // Eight lanes on AVX2 instructions, the same operations in the same order; the estimate that
    // of eight positive normal lanes (the exact lanes have that of 3). In two parts, as the rows'
    // root: the estimates of a step's two groups are asked for before either refinement.
    struct Parts {
        __m256 sum, x, rs, ok;
        bool all;
    };
    // p: the eight sums in memory; Words: the estimates read by their words (est8::rsqrt_words).
    template <bool Words = false>
    static inline __attribute__((always_inline)) Parts estimate8(__m256 sum, const f32* p = nullptr) {
        const __m256 three = _mm256_set1_ps(3.0f);
        const __m256i off = _mm256_sub_epi32(_mm256_castps_si256(sum), _mm256_set1_epi32(0x00800001));
        const __m256i lim = _mm256_set1_epi32(0x7F800000 - 0x00800001 - 1);
        const __m256 ok = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_min_epu32(off, lim), off));
        const bool all = _mm256_movemask_ps(ok) == 0xFF;
        const __m256 x = all ? sum : _mm256_blendv_ps(three, sum, ok);
        return {sum, x, p && all ? (Words ? est8::rsqrt_words(x, p) : est8::rsqrt(x, p)) : est8::rsqrt(x), ok, all};
    }
    static inline __attribute__((always_inline)) __m256 finish8(const Parts& p) {
        const __m256 three = _mm256_set1_ps(3.0f), mhalf = _mm256_set1_ps(-0.5f);
        const __m256 y = _mm256_mul_ps(p.x, p.rs);
        const __m256 t = _mm256_mul_ps(p.rs, y);
        const __m256 res = _mm256_mul_ps(_mm256_mul_ps(y, mhalf), _mm256_sub_ps(t, three));
        return p.all ? res : _mm256_blendv_ps(_mm256_sqrt_ps(p.sum), res, p.ok);
    }
    inline __attribute__((always_inline)) __m512 operator()(__m512 sum) const {
        const Parts lo = estimate8(zot_emu::half<__m256>(sum, 0)), hi = estimate8(zot_emu::half<__m256>(sum, 1));
        return zot_emu::join<__m512>(finish8(lo), finish8(hi));
    }
#else
    __m512 operator()(__m512 sum) const {
        const __m512 three = _mm512_set1_ps(3.0f), mhalf = _mm512_set1_ps(-0.5f);
        const __m512i off = _mm512_sub_epi32(_mm512_castps_si512(sum), _mm512_set1_epi32(0x00800001));
        const __mmask16 exact = _mm512_cmpge_epu32_mask(off, _mm512_set1_epi32(0x7F800000 - 0x00800001));
        const __m512 x = _mm512_mask_mov_ps(sum, exact, three);  // keeps those lanes free of exceptions
        const __m512 rs = _mm512_rsqrt14_ps(x);
        const __m512 y = _mm512_mul_ps(x, rs);
        const __m512 t = _mm512_mul_ps(rs, y);
        __m512 res = _mm512_mul_ps(_mm512_mul_ps(y, mhalf), _mm512_sub_ps(t, three));
        if (exact) res = _mm512_mask_sqrt_ps(res, exact, sum);
        return res;
    }
#endif
};

void magn_32fc(const Complex32fc* src, f32* dst, int len) {
    if (len < 1) return;
#if ZOT_EMULATED_AVX512
    if (len < kMagnFarPairs) return magn_pairs_words(&src->re, dst, len, false, NewtonRoot{});
#endif
    magn_pairs(&src->re, dst, len, len >= kMagnFarPairs, NewtonRoot{});
}

// The rounded, saturated magnitudes of 16 (re, im) words.
struct MagnInt {
    int sf;
    __m512 h;
    __m128i shl2, shl2sf;
    explicit MagnInt(int s) {
        sf = s < -15 ? -15 : s > 17 ? 17 : s;
        h = _mm512_set1_ps(sf >= 0 ? pow2f(-(sf + 1)) : pow2f(-sf - 1));
        shl2 = _mm_cvtsi32_si128(sf < 0 ? -2 * sf : 0);
        shl2sf = _mm_cvtsi64_si128(sf > 0 ? 2 * sf : 0);
    }
    __m512i operator()(__m512i w) const {
        const __m512i s = _mm512_madd_epi16(w, w);  // unsigned: 2^31 for re = im = -32768
        const __m512 xs = _mm512_cvtepu32_ps(s);
        const __mmask16 z = _mm512_cmpeq_epi32_mask(s, _mm512_setzero_si512());
        const __m512 x = _mm512_mask_mov_ps(xs, z, _mm512_set1_ps(3.0f));
        const __m512 r = _mm512_rsqrt14_ps(x);
        const __m512 xr = _mm512_mul_ps(xs, r);
        const __m512 m = _mm512_mul_ps(xr, _mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(3.0f), _mm512_mul_ps(r, xr)), h));
        const __m512i q = _mm512_cvttps_epi32(m);
        const __m512i top = _mm512_set1_epi32(32767);
        if (sf <= 0) {
            // sqrt(s 4^n) > q + 1/2 exactly when s 4^n > q^2 + q (no ties); where the shift
            // overflows, q is already 32767.
            const __m512i qq = _mm512_min_epi32(q, top);
            const __m512i lim = _mm512_add_epi32(_mm512_mullo_epi32(qq, qq), qq);
            const __mmask16 up = _mm512_cmpgt_epu32_mask(_mm512_sll_epi32(s, shl2), lim);
            return _mm512_min_epi32(_mm512_mask_add_epi32(qq, up, qq, _mm512_set1_epi32(1)), top);
        }
        // sqrt(s) 2^-sf > q + 1/2 exactly when 4 s > (2q + 1)^2 4^sf; ties go to the even q.
        const __m512i u = _mm512_add_epi32(_mm512_add_epi32(q, q), _mm512_set1_epi32(1));
        const __m512i uu = _mm512_mullo_epi32(u, u);  // below 2^32
        auto half = [&](__m256i s8, __m256i uu8, __m256i q8) {
            const __m512i lhs = _mm512_slli_epi64(_mm512_cvtepu32_epi64(s8), 2);
            const __m512i rhs = _mm512_sll_epi64(_mm512_cvtepu32_epi64(uu8), shl2sf);
            const __mmask8 odd = _mm512_test_epi64_mask(_mm512_cvtepu32_epi64(q8), _mm512_set1_epi64(1));
            return __mmask8(_mm512_cmpgt_epu64_mask(lhs, rhs) | (_mm512_cmpeq_epu64_mask(lhs, rhs) & odd));
        };
        const __mmask16 up = __mmask16(
            half(_mm512_castsi512_si256(s), _mm512_castsi512_si256(uu), _mm512_castsi512_si256(q)) |
            (unsigned(half(_mm512_extracti64x4_epi64(s, 1), _mm512_extracti64x4_epi64(uu, 1),
                           _mm512_extracti64x4_epi64(q, 1)))
             << 8));
        return _mm512_min_epi32(_mm512_mask_add_epi32(q, up, q, _mm512_set1_epi32(1)), top);
    }
};

void magn_16sc(const Cplx16s* src, s16* dst, int len, int sf) {
    if (len < 1) return;
    const MagnInt op(sf);
    const auto* w = reinterpret_cast<const std::uint32_t*>(src);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        _mm512_mask_cvtepi32_storeu_epi16(dst + i, m, op(_mm512_maskz_loadu_epi32(m, w + i)));
    });
}

void magn_16s(const s16* re, const s16* im, s16* dst, int len, int sf) {
    if (len < 1) return;
    const MagnInt op(sf);
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        const __m512i a = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, re + i));
        const __m512i b = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, im + i));
        _mm512_mask_cvtepi32_storeu_epi16(dst + i, m, op(_mm512_or_si512(a, _mm512_slli_epi32(b, 16))));
    });
}

}  // namespace

#if ZOT_EMULATED_AVX512
void magn_root_pairs(const f32* pairs, f32* dst, s64 n, bool far, bool words) {
    if (words) return magn_pairs_words(pairs, dst, n, far, RowRoot{});
    magn_pairs(pairs, dst, n, far, RowRoot{});
}
#else
void magn_root_pairs(const f32* pairs, f32* dst, s64 n, bool far) { magn_pairs(pairs, dst, n, far, RowRoot{}); }
#endif
void magn_root_rows(const f32* pairs, f32* dst, s64 n, bool far) {
#if ZOT_EMULATED_AVX512
    if (!far) return magn_pairs_words<RowRoot, false>(pairs, dst, n, far, RowRoot{});
#endif
    magn_pairs<RowRoot, false>(pairs, dst, n, far, RowRoot{});
}

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

void zot::kern::magnitude_cplx(const Complex32fc* src, zot32f* dst, int len) { magn_32fc(src, dst, len); }
void zot::kern::magnitude_cplx_sfs(const Cplx16s* src, zot16s* dst, int len, int sf) { magn_16sc(src, dst, len, sf); }
void zot::kern::magnitude_sfs(const zot16s* re, const zot16s* im, zot16s* dst, int len, int sf) { magn_16s(re, im, dst, len, sf); }
