// Row-sum methods of the 32f box kernels, the two kernel tables, the selectors and the test entry.
//
// Four methods, each with one fixed grouping of its additions in every column, tail and phase:
//   direct (widths 3, 5, 7, 9, 11, 13, 15): every row sum added up from its own mw values;
//   carried (8k + r from 8): eight lane chains, a carried sum C of the first mw - 8 columns of each
//     window, R = C + the 8 entering columns, next C = R - the 8 leaving columns;
//   narrow (4q + 2, 4q, 4q + 1): four lane chains carried a group of four columns at a time;
//   sliding (generic): one running sum p along the row, one column at a time.
// Each method hands its row sums to the window core's running vertical sums (the order RowsFirst).

// GCC 12 reports the undefined upper halves inside the shuffle intrinsics as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "filter/box32f/box32f.h"

#include <array>
#include <cstdint>
#include <utility>

#include "core/impl.h"
#include "filter/box/box_kernels.h"
#include "filter/window/window.h"
#include "simd/access.h"

ZOT_USE(zotiCopy_32f_C1R);

namespace zot::box32f {
#ifdef ZOT_EMULATED_AVX512
// The portable build's whole steps of the direct row sums of width 3 (whole_steps.cpp), from the
// row's start to the column returned: each step of sixteen columns by its two halves of eight,
// summed and handed to a copy of the sink on its own, with every addition's sources in the order
// the steps of sixteen (sum(Cols) and the sink) are compiled to here. The same operations lane for
// lane, without the 512-bit row sum and the sink's values going through the stack between the
// additions and the stores, nor the sink's pointers being read again after every store. In a unit
// of its own: this unit's inlining stands at its growth limit, so code added to it moves the
// compiler's register and operand choices in the other kernels (and with them which NaN a sum of
// two keeps). Width 5 keeps its steps here, as its call moved the NaNs of its other steps.
s64 direct3_whole_steps(const f32* s, int W, s64 e, const window::Sink& sink);
#endif
namespace {

using window::lanes;
using window::Sink;

// Sixteen floats from s + i, lanes at or beyond column e read nothing and hold 0.
inline __m512 load_to(const f32* s, s64 i, s64 e) {
    return _mm512_maskz_loadu_ps(lanes(e - i), s + i);
}
// Lane l of the result is lane l + J of the 32-float concatenation lo, hi.
template <int J>
inline __m512 shift(__m512 lo, __m512 hi) {
    if constexpr (J == 0) return lo;
    else if constexpr (J == 16) return hi;
    else
        return _mm512_castsi512_ps(
            _mm512_alignr_epi32(_mm512_castps_si512(hi), _mm512_castps_si512(lo), J));
}

// A whole step's columns in memory from p: the shifted views are unaligned loads (the portable
// build's lane shift of two registers is a permutation sequence left out of line).
struct Cols {
    const f32* p;
};
template <int J>
__attribute__((always_inline)) inline __m512 shift(Cols lo, Cols) {
    return _mm512_loadu_ps(lo.p + J);
}

inline __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }

// Eight (four) floats from s + i; lanes at or beyond column e read nothing and hold 0. An end of
// kWhole marks runs known to lie inside the window.
constexpr s64 kWhole = INT64_MAX / 2;
inline __m256 load8(const f32* s, s64 i, s64 e) {
    return i + 8 <= e ? _mm256_loadu_ps(s + i) : _mm256_maskz_loadu_ps(__mmask8(lanes(e - i)), s + i);
}
inline __m128 load4(const f32* s, s64 i, s64 e) {
    return i + 4 <= e ? _mm_loadu_ps(s + i) : _mm_maskz_loadu_ps(__mmask8(lanes(e - i)), s + i);
}

// --- Direct row sums, sixteen columns a step -----------------------------------------------------

template <int MW>
struct Direct {
    static constexpr int kGroup = 1;
    template <int G>
    void rows(const f32* const* ss, int W, const Sink* sinks) const {
        const f32* s = ss[0];
        const s64 e = s64(W) + MW - 1;
        __m512 lo = load_to(s, 0, e);
        s64 x = 0;
#ifdef ZOT_EMULATED_AVX512
        if constexpr (MW == 3) x = direct3_whole_steps(s, W, e, sinks[0]);
#endif
        if constexpr (kEmulated) {
            for (; x + 16 <= W && x + 32 <= e; x += 16) sinks[0](x, 16, sum(Cols{s + x}, Cols{s + x + 16}));
            if (x > 0) lo = _mm512_loadu_ps(s + x);
        }
        for (; x + 16 <= W && x + 32 <= e; x += 16) {
            const __m512 hi = _mm512_loadu_ps(s + x + 16);
            sinks[0](x, 16, sum(lo, hi));
            lo = hi;
        }
        for (; x < W; x += 16) {
            const __m512 hi = load_to(s, x + 16, e);
            sinks[0](x, int(std::min<s64>(16, W - x)), sum(lo, hi));
            lo = hi;
        }
    }
    // Sum of the values at offsets O .. O + 2 (11), O .. O + 4 (13), O .. O + 6 (15).
    template <int O, class A>
    static __m512 group(A lo, A hi) {
        auto v = [&](auto j) { return shift<O + decltype(j)::value>(lo, hi); };
        using I0 = std::integral_constant<int, 0>;
        using I1 = std::integral_constant<int, 1>;
        using I2 = std::integral_constant<int, 2>;
        using I3 = std::integral_constant<int, 3>;
        using I4 = std::integral_constant<int, 4>;
        using I5 = std::integral_constant<int, 5>;
        using I6 = std::integral_constant<int, 6>;
        if constexpr (MW == 11) return add(add(v(I0{}), v(I1{})), v(I2{}));
        else if constexpr (MW == 13)
            return add(add(add(v(I0{}), v(I4{})), v(I1{})), add(v(I2{}), v(I3{})));
        else
            return add(add(add(v(I0{}), v(I4{})), add(v(I1{}), v(I5{}))),
                       add(add(v(I2{}), v(I6{})), v(I3{})));
    }
    // Lane l of the result is the row sum of columns l .. l + MW - 1 of lo, hi (two registers, or
    // the columns in memory).
    template <class A>
    static __m512 sum(A lo, A hi) {
        const __m512 s0 = shift<0>(lo, hi), s1 = shift<1>(lo, hi), s2 = shift<2>(lo, hi);
        if constexpr (MW == 3) return add(add(s1, s2), s0);
        else {
            const __m512 s3 = shift<3>(lo, hi), s4 = shift<4>(lo, hi);
            if constexpr (MW == 5) return add(add(add(s1, s4), add(s2, s3)), s0);
            else {
                const __m512 s5 = shift<5>(lo, hi), s6 = shift<6>(lo, hi);
                if constexpr (MW == 7) return add(add(add(s0, s1), add(s5, s6)), add(add(s2, s4), s3));
                else {
                    const __m512 s7 = shift<7>(lo, hi);
                    if constexpr (MW == 9) {
                        const __m512 s8 = shift<8>(lo, hi);
                        return add(add(add(add(s1, s5), add(s6, s8)), add(add(s2, s4), add(s3, s7))),
                                   s0);
                    } else if constexpr (MW == 11) {
                        return add(add(add(s5, s6), add(s7, add(s3, add(s4, group<0>(lo, hi))))),
                                   group<8>(lo, hi));
                    } else if constexpr (MW == 13) {
                        return add(add(add(s5, s6), add(s7, group<0>(lo, hi))), group<8>(lo, hi));
                    } else {
                        static_assert(MW == 15);
                        return add(add(s7, group<0>(lo, hi)), group<8>(lo, hi));
                    }
                }
            }
        }
    }
};

template <int MW>
float direct_scale(int mh) {
    if constexpr (MW == 3) return float(1.0 / (double(mh) * 3.0));
    else if constexpr (MW == 5) return 0.2f / float(mh);
    else return 1.0f / (float(MW) * float(mh));
}

// --- Carried row sums, eight lane chains ---------------------------------------------------------

// The eight runs of eight values that start at s + i + d, d = 0 .. 7 (the shifted views of a
// block), loaded directly.
struct Runs8 {
    __m256 v[8];
    Runs8(const f32* s, s64 i, s64 e) {
        for (int d = 0; d < 8; ++d) v[d] = load8(s, i + d, e);
    }
    // The same runs shifted out of two loaded vectors (values i .. i + 15).
    Runs8(__m256 lo, __m256 hi) {
        v[0] = lo;
        v[1] = align<1>(lo, hi);
        v[2] = align<2>(lo, hi);
        v[3] = align<3>(lo, hi);
        v[4] = align<4>(lo, hi);
        v[5] = align<5>(lo, hi);
        v[6] = align<6>(lo, hi);
        v[7] = align<7>(lo, hi);
    }
    template <int J>
    static __m256 align(__m256 lo, __m256 hi) {
        return _mm256_castsi256_ps(
            _mm256_alignr_epi32(_mm256_castps_si256(hi), _mm256_castps_si256(lo), J));
    }
    __m256 operator[](int d) const { return v[d]; }
};

// R = mw & 7. The start of a row gives C the first mw - 8 columns of the windows of columns 0 .. 7.
// Two window rows run side by side, each with its own chains.
template <int R>
struct Carried {
    static constexpr int kGroup = 2;
    int mw;
    static __m256 rowsum(__m256 c, const Runs8& E) {
        if constexpr (R == 0)
            return add(add(add(add(E[1], E[5]), add(E[6], E[7])), add(add(E[3], E[4]), E[2])),
                       add(c, E[0]));
        else if constexpr (R == 1)
            return add(add(add(add(E[0], E[7]), add(E[4], E[5])), add(add(E[6], E[2]), add(E[3], E[1]))),
                       c);
        else if constexpr (R == 2)
            return add(c, add(E[7], add(add(E[1], add(E[0], E[2])),
                                        add(E[5], add(E[6], add(E[3], E[4]))))));
        else if constexpr (R == 4)
            return add(c, add(add(E[5], add(E[6], E[7])), add(add(E[2], E[3]), add(E[1], add(E[0], E[4])))));
        else if constexpr (R == 6)
            return add(c, add(add(E[3], add(E[4], E[5])), add(add(E[6], E[7]), add(E[1], add(E[0], E[2])))));
        else if constexpr (R == 3)
            return add(add(add(add(add(add(E[2], E[3]), E[5]), E[4]), add(add(E[0], E[1]), E[7])), E[6]),
                       c);
        else if constexpr (R == 5)
            return add(add(add(add(add(add(E[0], E[1]), E[3]), E[2]), add(E[7], E[6])), add(E[5], E[4])),
                       c);
        else
            return add(add(add(add(c, E[1]), E[0]), add(E[5], E[6])),
                       add(add(E[4], E[3]), add(E[7], E[2])));
    }
    static __m256 remainder(__m256 c, const Runs8& D) {
        if constexpr (R == 0) return c;
        else if constexpr (R == 1) return add(c, D[0]);
        else if constexpr (R == 2) return add(c, add(D[0], D[1]));
        else if constexpr (R == 4) return add(add(D[0], D[1]), add(D[2], add(D[3], c)));
        else if constexpr (R == 6) return add(add(D[1], add(D[0], D[4])), add(add(D[3], c), add(D[2], D[5])));
        else if constexpr (R == 3) return add(add(c, D[2]), add(D[1], D[0]));
        else if constexpr (R == 5) return add(add(add(c, D[3]), D[2]), add(add(D[4], D[0]), D[1]));
        else return add(add(add(c, D[3]), add(D[2], D[6])), add(add(D[5], D[0]), add(D[4], D[1])));
    }
    __m256 start(const f32* s, s64 e) const {
        const int k = mw >> 3;
        __m256 c = _mm256_setzero_ps();
        for (int b = 0; b + 1 < k; ++b) {
            const Runs8 B(s, 8 * b, e);
            c = add(add(c, B[0]), add(add(add(B[1], B[5]), add(B[6], B[7])), add(add(B[3], B[4]), B[2])));
        }
        if constexpr (R != 0) c = remainder(c, Runs8(s, 8 * (k - 1), e));
        return c;
    }
    // One block of one row: its row sums to the sink, the carried sum for the next block.
    template <bool Whole>
    __attribute__((always_inline)) void block(const f32* s, s64 x, int n, s64 e, __m256& c,
                                              const Sink& sink) const {
        const __m256 r = rowsum(c, Runs8(s, x + mw - 8, Whole ? kWhole : e));
        sink(x, n, r);
        // Leaving runs by shuffles, entering ones by loads: the two share the work between the
        // shuffle and the load ports.
        const Runs8 L = Whole ? Runs8(_mm256_loadu_ps(s + x), _mm256_loadu_ps(s + x + 8))
                              : Runs8(s, x, e);
        c = sub(sub(sub(sub(r, L[1]), add(L[5], L[6])), add(add(L[7], L[3]), add(L[4], L[2]))), L[0]);
    }
    template <int G>
    void rows(const f32* const* s, int W, const Sink* sinks) const {
        const s64 e = s64(W) + mw - 1;
        // Two rows side by side keep two independent chains in flight; the carried sums stay in
        // registers (locals whose address is never taken).
        __m256 c0 = start(s[0], e), c1 = G > 1 ? start(s[G - 1], e) : c0;
        s64 x = 0;
        for (; x + 8 <= W && x + 15 < e; x += 8) {
            block<true>(s[0], x, 8, e, c0, sinks[0]);
            if constexpr (G > 1) block<true>(s[1], x, 8, e, c1, sinks[1]);
        }
        for (; x < W; x += 8) {
            const int n = int(std::min<s64>(8, W - x));
            block<false>(s[0], x, n, e, c0, sinks[0]);
            if constexpr (G > 1) block<false>(s[1], x, n, e, c1, sinks[1]);
        }
    }
};

// --- Narrow row sums, four lane chains -----------------------------------------------------------

struct Runs4 {
    __m128 v[4];
    Runs4(const f32* s, s64 i, s64 e, int count) {
        for (int d = 0; d < count; ++d) v[d] = load4(s, i + d, e);
    }
    // The same runs shifted out of two loaded vectors (values i .. i + 7).
    Runs4(__m128 lo, __m128 hi) {
        v[0] = lo;
        v[1] = align<1>(lo, hi);
        v[2] = align<2>(lo, hi);
        v[3] = align<3>(lo, hi);
    }
    template <int J>
    static __m128 align(__m128 lo, __m128 hi) {
        return _mm_castsi128_ps(_mm_alignr_epi32(_mm_castps_si128(hi), _mm_castps_si128(lo), J));
    }
    __m128 operator[](int d) const { return v[d]; }
};

// R = mw & 3: 2 (4q + 2), 0 (4q), 1 (4q + 1). q4 = mw & ~3 columns start the carried vector.
template <int R>
struct Narrow {
    static constexpr int kGroup = 4;
    int mw;
    __m128 start(const f32* s, s64 e) const {
        const int q = mw >> 2;
        __m128 b = _mm_setzero_ps();
        for (int c = 0; c < q; ++c) {
            const Runs4 V(s, 4 * c, e, 4);
            const __m128 blk = add(add(V[0], V[1]), add(V[2], V[3]));
            b = c == 0 ? blk : add(b, blk);
        }
        return b;
    }
    // One group of four columns of one row: its row sums to the sink, the carried vector on.
    template <bool Whole>
    __attribute__((always_inline)) void group(const f32* s, s64 x, int n, s64 e_, __m128& b,
                                              const Sink& sink) const {
        const s64 e = Whole ? kWhole : e_;
        const Runs4 L = Whole ? Runs4(_mm_loadu_ps(s + x), _mm_loadu_ps(s + x + 4)) : Runs4(s, x, e, 4);
        if constexpr (R == 2) {
            const Runs4 N(s, x + mw - 2, e, 4);
            const __m128 h = add(b, add(N[0], N[1]));
            sink(x, n, h);
            if (mw >= 4) b = sub(sub(sub(sub(add(add(h, N[2]), N[3]), L[0]), L[1]), L[2]), L[3]);
        } else if constexpr (R == 1) {
            const Runs4 N(s, x + mw - 1, e, 4);
            const __m128 h = add(b, N[0]);
            sink(x, n, h);
            b = add(sub(sub(h, add(L[0], L[1])), add(L[2], L[3])), add(add(N[1], N[2]), N[3]));
        } else {
            sink(x, n, b);
            const Runs4 N(s, x + mw, e, 4);
            b = sub(add(b, add(add(N[0], N[1]), add(N[2], N[3]))), add(add(L[0], L[1]), add(L[2], L[3])));
        }
    }
    template <int G>
    void rows(const f32* const* s, int W, const Sink* sinks) const {
        const s64 e = s64(W) + mw - 1;
        // Up to four rows side by side: four independent chains, their carried vectors in
        // registers (locals whose address is never taken).
        __m128 b0 = start(s[0], e), b1 = b0, b2 = b0, b3 = b0;
        if constexpr (G > 1) b1 = start(s[1], e);
        if constexpr (G > 2) b2 = start(s[2], e);
        if constexpr (G > 3) b3 = start(s[3], e);
        s64 x = 0;
        // Groups whose loads all lie inside the window (the last value read is x + mw + 6).
        for (; x + 4 <= W && x + mw + 6 < e; x += 4) {
            group<true>(s[0], x, 4, e, b0, sinks[0]);
            if constexpr (G > 1) group<true>(s[1], x, 4, e, b1, sinks[1]);
            if constexpr (G > 2) group<true>(s[2], x, 4, e, b2, sinks[2]);
            if constexpr (G > 3) group<true>(s[3], x, 4, e, b3, sinks[3]);
        }
        for (; x < W; x += 4) {
            const int n = int(std::min<s64>(4, W - x));
            group<false>(s[0], x, n, e, b0, sinks[0]);
            if constexpr (G > 1) group<false>(s[1], x, n, e, b1, sinks[1]);
            if constexpr (G > 2) group<false>(s[2], x, n, e, b2, sinks[2]);
            if constexpr (G > 3) group<false>(s[3], x, n, e, b3, sinks[3]);
        }
    }
};

// --- Sliding row sums (generic kernels) ----------------------------------------------------------

struct Sliding {
    static constexpr int kGroup = 4;
    int mw;
    // p = s[0] + (s[1] + ... + s[mw - 2]), the bracket summed left to right.
    static f32 start(const f32* s, int mw) {
        if (mw < 3) return load_u(s);
        f32 b = load_u(s + 1);
        for (int j = 2; j <= mw - 2; ++j) b += load_u(s + j);
        return load_u(s) + b;
    }
    template <int G>
    void rows(const f32* const* s, int W, const Sink* sinks) const {
        if (mw == 1) {
            for (s64 x = 0; x < W; x += 16)
                for (int g = 0; g < G; ++g)
                    sinks[g](x, int(std::min<s64>(16, W - x)), _mm512_maskz_loadu_ps(lanes(W - x), s[g] + x));
            return;
        }
        alignas(64) f32 h[G][16];
        f32 p[G];
        for (int g = 0; g < G; ++g) p[g] = start(s[g], mw);
        for (s64 x0 = 0; x0 < W; x0 += 16) {
            const int n = int(std::min<s64>(16, W - x0));
            for (int i = 0; i < n; ++i) {
                const s64 x = x0 + i;
                for (int g = 0; g < G; ++g) {
                    h[g][i] = p[g] + load_u(s[g] + x + mw - 1);
                    p[g] = h[g][i] - load_u(s[g] + x);
                }
            }
            for (int g = 0; g < G; ++g) sinks[g](x0, n, _mm512_maskz_load_ps(lanes(n), h[g]));
        }
    }
};

// In place: the window centred on each pixel, anchor rounded up and left.
template <class M>
void frame_in(const M& k, f32* img, int st, ImageSize roi, ImageSize m, f32* ring, s64 L, f32 scale) {
    const box::Geometry g = box::Geometry::centred(m);
    window::rows_first_in(k, img, st, roi, m.height, g.ax, g.ay, g.ry, ring, L, scale);
}

float area_scale(ImageSize m) { return 1.0f / (float(m.width) * float(m.height)); }

// --- Kernels of the tables -----------------------------------------------------------------------

constexpr s64 ring_row8(int W) { return (s64(W) + 7) & ~s64(7); }
constexpr s64 ring_row4(int W) { return (s64(W) + 3) & ~s64(3); }

// Out of place, the direct row sums of a window row depend on nothing but its values, so the
// row sums that leave the vertical sum can be formed again from their window row instead of being
// kept: the running sum P is then the only row kept, in the destination row output next. Window
// row r adds its row sums h to P (r < mh - 1: P = h first, then P + h); from r = mh - 1 on, output
// row y = r - mh + 1 gets S = P + h times the scale and the next row P = S - (row sums of window
// row y): the frame's operations in their order (rows_first_out), with two stores a step instead
// of three and a second row-sum pass. That pays for three columns, and for five once the source
// and destination outgrow a 2 MiB cache (below that the second pass costs more than the store);
// not in the portable build, whose emulated lane shifts make the second pass cost more than the
// store.
constexpr s64 kCachedBytes = s64(1) << 21;
constexpr bool kFormAgain = !kEmulated;

template <int MW>
void direct_formed_again(const f32* s, int ss, f32* d, int ds, ImageSize roi, ImageSize m) {
    using O = window::Ops<__m512>;
    const int W = roi.width, H = roi.height, mh = m.height;
    const f32 scale = direct_scale<MW>(mh);
    const s64 e = s64(W) + MW - 1;
    for (s64 r = 0; r < s64(H) + mh - 1; ++r) {
        const s64 y = r - (mh - 1);
        const f32* a = row_at(s, ss, r);
        const f32* b = row_at(s, ss, std::max<s64>(y, 0));  // the window row that leaves
        f32* p = row_at(d, ds, std::max<s64>(y, 0));
        f32* const pn = y >= 0 && y + 1 < H ? row_at(d, ds, y + 1) : nullptr;
        __m512 alo = load_to(a, 0, e), blo = load_to(b, 0, e);
        for (s64 x = 0; x < W; x += 16) {
            const int n = int(std::min<s64>(16, W - x));
            const bool whole = x + 32 <= e;
            const __m512 ahi = whole ? _mm512_loadu_ps(a + x + 16) : load_to(a, x + 16, e);
            const __m512 h = Direct<MW>::sum(alo, ahi);
            alo = ahi;
            if (r == 0) {
                O::st(p + x, n, h);
            } else if (y < 0) {
                O::st(p + x, n, O::add(O::ld(p + x, n), h));
            } else {
                const __m512 S = O::add(O::ld(p + x, n), h);
                O::st(p + x, n, O::mul(S, scale));
                if (pn) {
                    const __m512 bhi = whole ? _mm512_loadu_ps(b + x + 16) : load_to(b, x + 16, e);
                    O::st(pn + x, n, O::sub(S, Direct<MW>::sum(blo, bhi)));
                    blo = bhi;
                }
            }
        }
    }
}

template <int MW>
void direct_out(const f32* s, int ss, f32* d, int ds, ImageSize roi, ImageSize m) {
    if (kFormAgain && (MW == 3 || (MW == 5 && s64(roi.width) * roi.height * 8 > kCachedBytes)))
        return direct_formed_again<MW>(s, ss, d, ds, roi, m);
    window::rows_first_out(Direct<MW>{}, s, ss, d, ds, roi, m.height, direct_scale<MW>(m.height));
}
template <int MW>
void direct_in(f32* img, int st, ImageSize roi, ImageSize m, f32* buf) {
    frame_in(Direct<MW>{}, img, st, roi, m, buf, ring_row8(roi.width), direct_scale<MW>(m.height));
}
template <int R>
void carried_out(const f32* s, int ss, f32* d, int ds, ImageSize roi, ImageSize m) {
    window::rows_first_out(Carried<R>{m.width}, s, ss, d, ds, roi, m.height, area_scale(m));
}
template <int R>
void carried_in(f32* img, int st, ImageSize roi, ImageSize m, f32* buf) {
    frame_in(Carried<R>{m.width}, img, st, roi, m, buf, ring_row8(roi.width), area_scale(m));
}
template <int R>
void narrow_out(const f32* s, int ss, f32* d, int ds, ImageSize roi, ImageSize m) {
    window::rows_first_out(Narrow<R>{m.width}, s, ss, d, ds, roi, m.height, area_scale(m));
}
template <int R>
void narrow_in(f32* img, int st, ImageSize roi, ImageSize m, f32* buf) {
    frame_in(Narrow<R>{m.width}, img, st, roi, m, buf, ring_row4(roi.width), area_scale(m));
}

// The kernel of width class I: the generic kernel at 0; the narrow ones at 1 (4q + 1), 2 and 6
// (4q + 2) and 4 (4q); the direct ones at the odd classes below 16; the carried ones, by mw & 7,
// at every other class (8 and 16 for multiples of 8, 10, 12, 14, 17 .. 23).
template <int I>
constexpr OutKernel out_of() {
    if constexpr (I == 0) return generic_out;
    else if constexpr (I == 1 || I == 2 || I == 4 || I == 6) return narrow_out<I & 3>;
    else if constexpr (I < 16 && (I & 1)) return direct_out<I>;
    else return carried_out<I & 7>;
}
template <int I>
constexpr InKernel in_of() {
    if constexpr (I == 0) return generic_in;
    else if constexpr (I == 1 || I == 2 || I == 4 || I == 6) return narrow_in<I & 3>;
    else if constexpr (I < 16 && (I & 1)) return direct_in<I>;
    else return carried_in<I & 7>;
}
template <int... I>
constexpr std::array<OutKernel, kTableSize> out_table(std::integer_sequence<int, I...>) {
    return {out_of<I>()...};
}
template <int... I>
constexpr std::array<InKernel, kTableSize> in_table(std::integer_sequence<int, I...>) {
    return {in_of<I>()...};
}
constexpr auto kOut = out_table(std::make_integer_sequence<int, kTableSize>{});
constexpr auto kIn = in_table(std::make_integer_sequence<int, kTableSize>{});

bool table_shape(ImageSize roi, ImageSize m) {
    return roi.width > 8 && m.height > 1 && roi.height > 1 && m.width > 1;
}

}  // namespace

OutKernel out_kernel(int idx) { return kOut[idx]; }
InKernel in_kernel(int idx) { return kIn[idx]; }

void generic_out(const f32* src, int ss, f32* dst, int ds, ImageSize roi, ImageSize m) {
    const int W = roi.width, H = roi.height;
    if (m.height == 1) {
        if (m.width == 1) return;
        // Each row on its own: the destination row receives scale x its row sums.
        const f32 scale = area_scale(m);
        for (int r = 0; r < H; ++r) {
            const f32* s = row_at(src, ss, r);
            const Sink k{window::Mean, nullptr, nullptr, nullptr, row_at(dst, ds, r), nullptr, scale};
            Sliding{m.width}.rows<1>(&s, W, &k);
        }
        return;
    }
    window::rows_first_out(Sliding{m.width}, src, ss, dst, ds, roi, m.height, area_scale(m));
}

void generic_in(f32* img, int st, ImageSize roi, ImageSize m, f32* buf) {
    const int W = roi.width, H = roi.height, mw = m.width;
    if (m.height == 1) {
        if (mw == 1) return;
        // The values that leave a window come from a ring of the last mw source values, since the
        // image columns to the left already hold their means.
        const f32 scale = area_scale(m);
        const s64 ax = box::Geometry::centred(m).ax;
        for (int r = 0; r < H; ++r) {
            f32* o = row_at(img, st, r);
            const f32* s = o - ax;
            f32 p = Sliding::start(s, mw);
            for (int c = 0; c <= mw - 2; ++c) store_u(buf + c, load_u(s + c));
            for (s64 x = 0; x < W; ++x) {
                const f32 v = load_u(s + x + mw - 1);
                const f32 h = p + v;
                store_u(buf + (x + mw - 1) % mw, v);
                store_u(o + x, scale * h);
                p = h - load_u(buf + x % mw);
            }
        }
        return;
    }
    frame_in(Sliding{mw}, img, st, roi, m, buf, W, area_scale(m));
}

void select_out(const f32* src, int ss, f32* dst, int ds, ImageSize roi, ImageSize m) {
    if (table_shape(roi, m)) return kOut[width_class(m.width)](src, ss, dst, ds, roi, m);
    if (m.width == 1 && m.height == 1) {
        (void)q5_zotiCopy_32f_C1R(src, ss, dst, ds, roi);
        return;
    }
    generic_out(src, ss, dst, ds, roi, m);
}

void select_in(f32* img, int st, ImageSize roi, ImageSize m, void* buf) {
    if (table_shape(roi, m)) {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(buf);
        f32* aligned = reinterpret_cast<f32*>(a + ((0 - a) & 63));
        return kIn[width_class(m.width)](img, st, roi, m, aligned);
    }
    if (m.width == 1 && m.height == 1) return;
    generic_in(img, st, roi, m, static_cast<f32*>(buf));
}

void filter_in_memory(const f32* src, int ss, f32* dst, int ds, ImageSize roi, ImageSize m,
                      void* buf) {
    if (src == dst) return select_in(dst, ds, roi, m, buf);
    const box::Geometry g = box::Geometry::centred(m);
    const f32* win = row_at(src, ss, -s64(g.ay)) - s64(g.ax);
    select_out(win, ss, dst, ds, roi, m);
}

s64 buffer_bytes(ImageSize roi, ImageSize m) {
    const s64 W = roi.width, K = std::min(m.height, roi.height);
    if (table_shape(roi, m)) {
        const int idx = width_class(m.width);
        const s64 L = (idx == 2 || idx == 4 || idx == 6) ? ring_row4(roi.width) : ring_row8(roi.width);
        return K * L * 4 + 63;
    }
    if (m.width == 1 && m.height == 1) return 0;
    if (m.height == 1) return s64(m.width) * 4;
    return K * W * 4;
}

}  // namespace zot::box32f
