// The radix-4 column kernels' passes over the work area (the first pass, the stages and their
// sequence), shared by batch.cpp and keptrows.cpp. Each unit compiles its own copy (the
// anonymous namespace), as batch.cpp compiled them when they were its own.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "transform/fft/butterfly.h"
#include "transform/fft/rowio.h"
#include "transform/fft/twiddle.h"

namespace zot::fft {

// The rows of this thread's column transforms of Kept = true (only the portable build has
// them): the last stage writes those below `kept` (see KeptRows in batch.h), the first pass
// takes those from `zeroFrom` on as zeros (ZeroSourceRows), and those from `mirrorFrom` on as
// the conjugates of rows N - r (MirroredSourceRows). The last stage writes the rows from
// `elsewhereFrom` on to the tiles at `elsewhere` (RowsElsewhere), row k of the chunk being
// transformed at byte 64 k past `tileAt`.
constexpr std::int64_t kAllRows = INT64_MAX;  // (no guard alive)
struct ColumnRows {
    std::int64_t kept = kAllRows, zeroFrom = kAllRows, mirrorFrom = kAllRows;
    std::int64_t elsewhereFrom = kAllRows, shift = 0, tileRows = 0;
    const char* plane = nullptr;
    char* elsewhere = nullptr;
    std::uintptr_t tileAt = 0;  // (where row 0 of the chunk being transformed would be)
#ifndef ZOT_EMULATED_AVX512
    // (RealParts: the image the kept rows' real parts go to, its step, the plane whose column 0
    // is the image's, the threshold, and the columns from 0 written so; realAt: where the group
    // being transformed writes its row 0, null when it writes the plane)
    char* realTo = nullptr;
    std::int64_t realStep = 0, realDone = 0;
    const char* realPlane = nullptr;
    float realThr = 0.0f;
    char* realAt = nullptr;
    int realLanes = 0;
#endif
};
const ColumnRows& columnRows();

#ifdef ZOT_EMULATED_AVX512

// Whether the sums a + t of stage s of the radix-2 kernel of 2^p values (p <= 6) keep a's NaN
// where two meet, as the AVX-512 build's do: its passes of three stages (stages 0 and 3 on, the
// last pass the rest) keep t's in their first stage, whose a the compiler reads from memory as
// the sum's second source, and a's in the others; a pass of one stage keeps a's.
constexpr bool smallStageAFirst(int p, int s) {
    const int start = s - s % 3;
    return s != start || p - start == 1;
}

// The transform of eight interleaved sequences of 128 values (a whole chunk), as batch.cpp's
// run takes them, the work area at work (columns128.cpp).
template <bool Inv>
void columns128Direct(const FftSpec1D* sp, const char* src, std::int64_t sStep, char* dst,
                      std::int64_t dStep, float* work);

// The transform of `lanes` (1 .. 8) interleaved sequences of 64 values, as batch.cpp's
// smallColumns runs them, with no copy of the rows between the source and the stages
// (small_columns.cpp).
template <bool Inv>
void smallColumnsDirect(const FftSpec1D* sp, int lanes, const char* src, std::int64_t sStep,
                        char* dst, std::int64_t dStep);
#endif

namespace {

using namespace bfly;
using s64 = std::int64_t;

constexpr s64 kAhead = 16;  // rows read ahead by the first pass

template <class V>
constexpr int lanesOf() { return int(sizeof(V) / sizeof(float)); }

// The work area: position k at float 2Lk (its L real parts, then its L imaginary parts) of w, or,
// split, positions from N/2 = half at the same place of a second area hi. Passed by value, so that
// the stores to the area (byte copies) cannot be taken to change its pointers.
template <class V, bool Split = false>
struct Work {
    static constexpr bool kSplit = Split;
    float* w;
    float* hi = nullptr;
    s64 half = 0;
    float* re(s64 k) const {
        if constexpr (Split) return k < half ? w + 2 * lanesOf<V>() * k : hi + 2 * lanesOf<V>() * (k - half);
        return w + 2 * lanesOf<V>() * k;
    }
    Cx<V> get(s64 k) const {
        Cx<V> v;
        __builtin_memcpy(&v.r, re(k), sizeof(V));
        __builtin_memcpy(&v.i, re(k) + lanesOf<V>(), sizeof(V));
        return v;
    }
    void put(s64 k, Cx<V> v) const {
        __builtin_memcpy(re(k), &v.r, sizeof(V));
        __builtin_memcpy(re(k) + lanesOf<V>(), &v.i, sizeof(V));
    }
};

// The first pass: the 4-point transforms of x(j), x(j + N/4), x(j + N/2), x(j + 3N/4) to
// positions 4 rev(j) .. 4 rev(j) + 3, their sums in the form Sum (butterfly.h; lead for x(j) +
// x(j + N/2) and x(j + N/4) + x(j + 3N/4)).
template <class V, bool Inv, class Wk, class Sum = AnySum>
void firstPass(const RowIo<V>& io, const char* src, s64 sStep, s64 n, const std::uint32_t* perm,
               const Wk w) {
    const s64 q = n / 4;
    for (s64 j = 0; j < q; ++j) {
        if (j + kAhead < q)
            for (int m = 0; m < 4; ++m) {
                io.prefetch(src + sStep * (j + kAhead + m * q));
#ifdef ZOT_EMULATED_AVX512
                // (the portable build's 8-lane chunks: also the row's next line, where the next
                // chunk of interleaved columns starts. Rows a power of two of lines apart fall
                // into a few sets of the second-level cache, which keeps none of a tall column's
                // lines until that chunk reads them; asked for with this row's, they come with
                // its page walk. The 16-lane kernels are left as they were compiled.)
                if constexpr (sizeof(V) == 32)
                    _mm_prefetch(src + sStep * (j + kAhead + m * q) + 64, _MM_HINT_T1);
#endif
            }
        Cx<V> a, b, c, d;
        io.load(src + sStep * j, &a);
        io.load(src + sStep * (j + q), &b);
        io.load(src + sStep * (j + 2 * q), &c);
        io.load(src + sStep * (j + 3 * q), &d);
        const Cx<V> s0 = lead<Sum>(a, c), d0 = sub(a, c), s1 = lead<Sum>(b, d), d1 = sub(b, d);
        const Cx<V> m = {Sum::add(d0.r, d1.i), vsub(d0.i, d1.r)};
        const Cx<V> pl = {vsub(d0.r, d1.i), Sum::add(d0.i, d1.r)};
        const s64 g4 = 4 * s64(perm[j] >> 1);
        w.put(g4, add<Sum>(s0, s1));
        w.put(g4 + 1, Inv ? pl : m);
        w.put(g4 + 2, sub(s0, s1));
        w.put(g4 + 3, Inv ? m : pl);
    }
}

inline __m256 vxor(__m256 a, __m256 b) { return _mm256_xor_ps(a, b); }
inline __m512 vxor(__m512 a, __m512 b) { return _mm512_xor_ps(a, b); }

// The first pass of a column transform whose source rows from columnRows().zeroFrom on are
// zeros (ZeroSourceRows): those rows neither read nor prefetched, their values a zero vector
// held in a register the compiler cannot see through, so that each sum with one is taken as
// with a loaded zero. Rows r from columnRows().mirrorFrom on (MirroredSourceRows) are read from
// row N - r with the imaginary parts' signs flipped: the bits a conjugated copy would hold.
// (firstPass's loop written again: batch.cpp's kernels were compiled in another shape when
// firstPass took the rows' test.)
template <class V, bool Inv, class Wk, bool Real = false>
void firstPassZeros(const RowIo<V>& io, const char* src, s64 sStep, s64 n, const std::uint32_t* perm,
                    const Wk w) {
    const s64 q = n / 4, z = columnRows().zeroFrom, mf = columnRows().mirrorFrom;
    V zero = V{};
    __asm__("" : "+x"(zero));
    const V sign = vset(-0.0f, V{});
    // (the row a position is read from: its own, or for a mirrored one row N - r)
    const auto from = [&](s64 r) { return r >= mf ? n - r : r; };
    const auto in = [&](s64 r, Cx<V>* v) {
        if (r >= z) {
            *v = {zero, zero};
        } else if (r >= mf) {
            io.load(src + sStep * (n - r), v);
            v->i = vxor(v->i, sign);
        } else {
            io.load(src + sStep * r, v);
        }
    };
#ifndef ZOT_EMULATED_AVX512
    // (Real, see RealParts: the lines of the image's rows the last stage writes asked for here,
    // three rows a position, so that its stores find them in the cache)
    const char* realAt = columnRows().realAt;
    const s64 realRows = std::min<s64>(columnRows().kept, n), realStep = columnRows().realStep;
    const s64 realLast = 4 * s64(columnRows().realLanes) - 1;
#endif
    for (s64 j = 0; j < q; ++j) {
#ifndef ZOT_EMULATED_AVX512
        if constexpr (Real)
            for (s64 r = 3 * j; r < std::min(3 * j + 3, realRows); ++r) {
                _mm_prefetch(realAt + realStep * r, _MM_HINT_T0);
                _mm_prefetch(realAt + realStep * r + realLast, _MM_HINT_T0);
            }
#endif
        if (j + kAhead < q)
            for (int m = 0; m < 4; ++m)
                if (j + kAhead + m * q < z) {
                    const char* row = src + sStep * from(j + kAhead + m * q);
                    io.prefetch(row);
#ifdef ZOT_EMULATED_AVX512
                    // (and its next line, as firstPass asks for it; an instruction of its own,
                    // since the intrinsic here changed the order in which the compiler took the
                    // pass's sums, and so which NaN each keeps)
                    __asm__ volatile("prefetcht1 64(%0)" : : "r"(row));
#endif
                }
        Cx<V> a, b, c, d;
        in(j, &a);
        in(j + q, &b);
        in(j + 2 * q, &c);
        in(j + 3 * q, &d);
        const Cx<V> s0 = add(a, c), d0 = sub(a, c), s1 = add(b, d), d1 = sub(b, d);
        const Cx<V> m = {vadd(d0.r, d1.i), vsub(d0.i, d1.r)};
        const Cx<V> pl = {vsub(d0.r, d1.i), vadd(d0.i, d1.r)};
        const s64 g4 = 4 * s64(perm[j] >> 1);
        w.put(g4, add(s0, s1));
        w.put(g4 + 1, Inv ? pl : m);
        w.put(g4 + 2, sub(s0, s1));
        w.put(g4 + 3, Inv ? m : pl);
    }
}

#ifndef ZOT_EMULATED_AVX512
// (RealParts) The real parts of the first `lanes` columns of a row to the floats at d, each of
// magnitude at most thr (and each NaN) written as 0.
inline void realRow(char* d, __m512 re, int lanes, float thr) {
    const __mmask16 m = __mmask16(_bzhi_u32(0xFFFFu, unsigned(lanes)));
    const __m512 mag = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(re), _mm512_set1_epi32(0x7FFFFFFF)));
    const __mmask16 keep = _mm512_mask_cmp_ps_mask(m, mag, _mm512_set1_ps(thr), _CMP_GT_OQ);
    // (a whole row of the group by a plain store, the last columns of a narrower group under
    // their mask)
    if (lanes == 16) _mm512_storeu_ps(d, _mm512_maskz_mov_ps(keep, re));
    else _mm512_mask_storeu_ps(d, m, _mm512_maskz_mov_ps(keep, re));
}
inline void realRow(char* d, __m256 re, int lanes, float thr) {
    const __mmask8 m = __mmask8(_bzhi_u32(0xFFu, unsigned(lanes)));
    const __m256 mag = _mm256_castsi256_ps(_mm256_and_si256(_mm256_castps_si256(re), _mm256_set1_epi32(0x7FFFFFFF)));
    const __mmask8 keep = _mm256_mask_cmp_ps_mask(m, mag, _mm256_set1_ps(thr), _CMP_GT_OQ);
    _mm256_mask_storeu_ps(d, m, _mm256_maskz_mov_ps(keep, re));
}
#endif

// A stage of radix R from span L to S = R L: sub-block s of each group (offset t = rev(s))
// multiplied by the twiddle of row t and position j, then the R-point transform. The twiddles of
// the stage from span 4 are rows of 4 cos and 4 -sin values; of the later stages, groups of
// eight positions with R - 1 rows of 8 cos and 8 -sin values each. The last stage writes row
// m L + j of dst (scaled when asked) instead of the work area. The butterflies' sums in the form
// Sum.
template <class V, bool Inv, int R, class Wk, bool Kept = false, class Sum = AnySum, bool Real = false>
void stage(const Wk w, s64 n, s64 L, const float* tw, const RowIo<V>* io, char* dst,
           s64 dStep, bool doScale, float scale) {
    static const int rev8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static const int rev4[4] = {0, 2, 1, 3};
    const s64 S = R * L;
    const V vs = vset(scale, V{});
    s64 kept = 0, tileFrom = kAllRows;
    std::uintptr_t tileAt = 0;
#ifndef ZOT_EMULATED_AVX512
    // (Real: the last stage of a group that RealParts sends to the image)
    char* realAt = nullptr;
    s64 realStep = 0;
    float realThr = 0.0f;
    int lanes = 0;
    if constexpr (Real) {
        realAt = columnRows().realAt;
        realStep = columnRows().realStep;
        realThr = columnRows().realThr;
        lanes = columnRows().realLanes;
    }
#endif
    if constexpr (Kept) {
        kept = io ? columnRows().kept : 0;
        // (RowsElsewhere: from row tileFrom on, row k at byte 64 k of tileAt)
        tileFrom = io ? columnRows().elsewhereFrom : kAllRows;
        tileAt = columnRows().tileAt;
    }
    for (s64 base = 0; base < n; base += S)
        for (s64 j = 0; j < L; ++j) {
            const float* t8 = L == 4 ? tw + j : tw + (j >> 3) * (R - 1) * 16 + (j & 7);
            const int rowFloats = L == 4 ? 8 : 16, sinOff = L == 4 ? 4 : 8;
            Cx<V> a[R];
            for (int s = 0; s < R; ++s) {
                const int t = R == 8 ? rev8[s] : rev4[s];
                Cx<V> v = w.get(base + s * L + j);
                if (t) {
                    const float* e = t8 + rowFloats * (t - 1);
                    v = twiddle<Inv>(v, vset(e[0], V{}), vset(e[sinOff], V{}));
                }
                a[t] = v;
            }
            Cx<V> y[R];
            if constexpr (R == 4) dft4<Inv, Sum>(a[0], a[1], a[2], a[3], y);
            else dft8<Inv, Sum>(a, y);
#ifdef ZOT_EMULATED_AVX512
            // (the portable build: the stages to the work area apart, their R stores unrolled;
            // the loop over both kinds kept its values on the stack)
            if (!io) {
#pragma GCC unroll 8
                for (int m = 0; m < R; ++m) w.put(base + m * L + j, y[m]);
                continue;
            }
#endif
            for (int m = 0; m < R; ++m) {
                const s64 k = base + m * L + j;
                if (!io) {
                    w.put(k, y[m]);
                    continue;
                }
                if constexpr (Kept)
                    if (k >= kept) {
#ifndef ZOT_EMULATED_AVX512
                        // (the AVX-512 build: the rows left out still scaled, their products
                        // held live, so that they raise the flags a pass that stores them
                        // raises)
                        if (doScale)
                            for (int r = m; r < R; ++r) {
                                V pr = vmul(y[r].r, vs), pi = vmul(y[r].i, vs);
                                __asm__ volatile("" : : "v"(pr), "v"(pi));
                            }
#endif
                        break;  // (the rows of one j go down)
                    }
                Cx<V> o = y[m];
                if (doScale) o = {vmul(o.r, vs), vmul(o.i, vs)};
#ifndef ZOT_EMULATED_AVX512
                if constexpr (Real) {
                    // (the imaginary parts held live, for the flags their operations raise
                    // where a pass stores them)
                    __asm__ volatile("" : : "v"(o.i));
                    realRow(realAt + realStep * k, o.r, lanes, realThr);
                    continue;
                }
#endif
                if constexpr (Kept)
                    if (k >= tileFrom) {
                        io->store(reinterpret_cast<char*>(tileAt + std::uintptr_t(64 * k)), o);
                        continue;
                    }
                io->store(dst + dStep * k, o);
            }
        }
}

// (PassSum, StageSum: the sums' forms of the first pass and of the stages)
// (Real: the kept rows' real parts to the image of RealParts, the AVX-512 build's kept columns
// alone)
template <class V, bool Inv, class Wk, bool Kept = false, class PassSum = AnySum, class StageSum = AnySum,
          bool Real = false>
void radixColumns(const FftSpec1D* sp, int p, const RowIo<V>& io, const char* src, s64 sStep,
                  char* dst, s64 dStep, const Wk w, bool doScale) {
    const s64 n = s64(1) << p;
    if constexpr (Kept) firstPassZeros<V, Inv, Wk, Real>(io, src, sStep, n, sp->bitRevTable, w);
    else firstPass<V, Inv, Wk, PassSum>(io, src, sStep, n, sp->bitRevTable, w);
    const float* tw = sp->radix4Twiddles;
    s64 span = 4;
    for (int b = 2; b < p;) {
        const int radix = nextRadix(p, b);
        b += radix == 8 ? 3 : 2;
        const RowIo<V>* out = b == p ? &io : nullptr;
        auto pass = [&](const auto& area, s64 len) {
            using A = std::decay_t<decltype(area)>;
            if constexpr (Real)
                if (out) {
                    if (radix == 4) stage<V, Inv, 4, A, Kept, StageSum, true>(area, len, span, tw, out, dst, dStep, doScale, sp->scale);
                    else stage<V, Inv, 8, A, Kept, StageSum, true>(area, len, span, tw, out, dst, dStep, doScale, sp->scale);
                    return;
                }
            if (radix == 4) stage<V, Inv, 4, A, Kept, StageSum>(area, len, span, tw, out, dst, dStep, doScale, sp->scale);
            else stage<V, Inv, 8, A, Kept, StageSum>(area, len, span, tw, out, dst, dStep, doScale, sp->scale);
        };
        // A split area: the stages before the last (blocks of at most N/2 positions) on each half.
        if constexpr (Wk::kSplit) {
            if (!out) {
                pass(Work<V>{w.w}, n / 2);
                pass(Work<V>{w.hi}, n / 2);
            } else {
                pass(w, n);
            }
        } else {
            pass(w, n);
        }
        tw += span == 4 ? 24 : (radix == 4 ? 6 : 14) * span;
        span *= radix;
    }
}

}  // namespace

}  // namespace zot::fft
