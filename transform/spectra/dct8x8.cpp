// The 8x8 cosine transforms. 32f: the whole block in eight 8-lane vectors, transposed before each
// butterfly pass so that one pass transforms all rows (or columns) at once. 16s: 16-bit fixed
// point, every saturation, truncation and rounding of the integer transform as its rule states;
// the row tables are generated from their cosine rule.
#include "transform/spectra/dct8x8.h"

#include <cmath>
#include <cstring>

#include "core/fpcontrol.h"
#include "core/impl.h"

namespace zot::spectra {
namespace {

// Turns 8x8 blocks into cosine coefficients and back by two one-dimensional passes, each butterfly
// leaving out one cosine factor per output. The float path restores those factors with a scale
// table, after the butterflies going forward and before them going back. The 16-bit path folds
// them into its row tables, which kM picks by row, so it runs columns before rows going forward
// and rows before columns going back. The kernels work on 64 packed values and read their whole
// input before writing, so source and destination may be the same block. The entry templates near
// the end check the arguments, gather or scatter stepped rows, and call one kernel.
constexpr double kPi = 3.14159265358979323846;

// --- 32f --------------------------------------------------------------------------------------

// The transform's constants, made when the library is compiled.
struct Consts32 {
    // Tangents of pi/16, 2 pi/16 and 3 pi/16, and cos(pi/4). A rotation is computed as a + b tan,
    // which is the true value divided by the cosine; scale holds the missing cosines.
    f32 t1, t2, t3, c4;
    f32 scale[4][8];  // rows u = 0..3; row u >= 4 uses row 8 - u (4 uses 0)
};

const Consts32& consts32() {
    ZOT_STATIC_TABLE(const Consts32 c, [] {
        Consts32 r{};
        r.t1 = static_cast<f32>(std::tan(kPi / 16));
        r.t2 = static_cast<f32>(std::tan(2 * kPi / 16));
        r.t3 = static_cast<f32>(std::tan(3 * kPi / 16));
        r.c4 = static_cast<f32>(std::cos(4 * kPi / 16));
        auto s = [](int k) {
            // Outputs k and 8 - k lack the same cosine, so 5 folds onto 3. At k = 4 the formula
            // gives sqrt(2) cos(pi/4) = 1, the value of k = 0, which is why table row 0 can serve
            // row 4.
            k = k > 4 ? 8 - k : k;
            return (k == 0 || k == 4) ? 1.0 : std::sqrt(2.0) * std::cos(k * kPi / 16);
        };
        // The division by 8 makes the transform orthonormal, so both directions share this table.
        // A block of constant 10 leaves the two forward passes with 640 in its corner and is
        // stored as 80.
        for (int u = 0; u < 4; ++u)
            for (int v = 0; v < 8; ++v) r.scale[u][v] = static_cast<f32>(s(u) * s(v) / 8);
        return r;
    });
    return c;
}

using V = __m256;
inline V add(V a, V b) { return _mm256_add_ps(a, b); }
inline V sub(V a, V b) { return _mm256_sub_ps(a, b); }
inline V mul(V a, V b) { return _mm256_mul_ps(a, b); }
inline V fma(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }    // a*b + c
inline V fms(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }    // a*b - c
inline V fnma(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }  // c - a*b

// In-register transpose of eight rows of eight floats.
inline void transpose(V r[8]) {
    V t[8], s[8];
    // Interleaves neighbouring rows: t[0] holds r00 r10 r01 r11 in its low half and the same for
    // columns 4 and 5 in its high half, since these instructions work within 128-bit halves.
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        const int b = 4 * i;
        // Joins two pairs of rows: s[0] now has column 0 of the upper four rows in its low half
        // and column 4 in its high half.
        s[b + 0] = _mm256_shuffle_ps(t[b + 0], t[b + 2], 0x44);
        s[b + 1] = _mm256_shuffle_ps(t[b + 0], t[b + 2], 0xEE);
        s[b + 2] = _mm256_shuffle_ps(t[b + 1], t[b + 3], 0x44);
        s[b + 3] = _mm256_shuffle_ps(t[b + 1], t[b + 3], 0xEE);
    }
    for (int i = 0; i < 4; ++i) {
        // Low halves make columns 0 to 3 and high halves columns 4 to 7, which is the only step
        // that crosses the 128-bit halves.
        r[i] = _mm256_permute2f128_ps(s[i], s[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(s[i], s[i + 4], 0x31);
    }
}

struct K32 {
    V t1, t2, t3, c4;
};

// One eight-point pass per lane, in place. Outputs come out divided by their cosine: x[1] is P + Q
// tan(pi/16), that is (P cos + Q sin) / cos(pi/16), so they mean nothing until scale_row has been
// applied for both directions of the block.
inline void fwd_butterfly(V x[8], const K32& k) {
    const V t0 = add(x[0], x[7]), t7 = sub(x[0], x[7]), t1 = add(x[1], x[6]),
            t6 = sub(x[1], x[6]), t2 = add(x[2], x[5]), t5 = sub(x[2], x[5]),
            t3 = add(x[3], x[4]), t4 = sub(x[3], x[4]);
    const V a = add(t0, t3), b = sub(t0, t3), c = add(t1, t2), d = sub(t1, t2);
    x[0] = add(a, c);
    x[4] = sub(a, c);
    x[2] = fma(d, k.t2, b);
    x[6] = fms(b, k.t2, d);
    // The middle odd differences are turned by 45 degrees first; after that each odd output needs
    // a single tangent product.
    const V g = mul(add(t6, t5), k.c4), h = mul(sub(t6, t5), k.c4);
    const V P = add(t7, g), M = sub(t7, g), Q = add(t4, h), N = sub(t4, h);
    x[1] = fma(Q, k.t1, P);
    x[7] = fms(P, k.t1, Q);
    x[5] = fma(M, k.t3, N);
    x[3] = fnma(N, k.t3, M);
}

// Runs the forward steps backwards on coefficients that have already been scaled. The odd inputs
// are paired 1 with 7 and 3 with 5, the even ones 0 with 4 and 2 with 6, and the mirrored outputs
// i and 7 - i are the sum and difference of the same two terms.
inline void inv_butterfly(V X[8], const K32& k) {
    const V a = fnma(X[3], k.t3, X[5]), b = fms(X[1], k.t1, X[7]), c = fma(X[5], k.t3, X[3]),
            d = fma(X[7], k.t1, X[1]);
    const V p = add(a, b), q = sub(b, a), r = sub(d, c);
    const V g = add(r, q), h = sub(r, q), o = add(c, d);
    const V e0 = add(X[0], X[4]), e1 = sub(X[0], X[4]), m = fma(X[6], k.t2, X[2]),
            n = fms(X[2], k.t2, X[6]);
    const V w0 = add(e0, m), w1 = add(e1, n), w2 = sub(e1, n), w3 = sub(e0, m);
    X[0] = add(w0, o);
    X[7] = sub(w0, o);
    X[3] = add(w3, p);
    X[4] = sub(w3, p);
    // These four outputs fuse the cos(pi/4) product into the sum, so it is rounded once; splitting
    // it into a product and an addition could change the low bits.
    X[1] = fma(k.c4, g, w1);
    X[6] = fnma(k.c4, g, w1);
    X[2] = fma(k.c4, h, w2);
    X[5] = fnma(k.c4, h, w2);
}

inline K32 k32() {
    const Consts32& c = consts32();
    return {_mm256_set1_ps(c.t1), _mm256_set1_ps(c.t2), _mm256_set1_ps(c.t3),
            _mm256_set1_ps(c.c4)};
}

inline V scale_row(int u) {
    const int t = u > 4 ? 8 - u : (u == 4 ? 0 : u);
    return _mm256_loadu_ps(consts32().scale[t]);
}

}  // namespace

void dct8x8_fwd_32f(const f32* src, f32* dst) {
    const K32 k = k32();
    V r[8];
    for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(src + 8 * i);
    // After this transpose a vector holds one column, so the butterfly combines values along each
    // row. The second transpose puts rows back in the vectors for the pass down the columns, and
    // leaves the result in row order for the store.
    transpose(r);
    fwd_butterfly(r, k);
    transpose(r);
    fwd_butterfly(r, k);
    for (int u = 0; u < 8; ++u) _mm256_storeu_ps(dst + 8 * u, mul(r[u], scale_row(u)));
}

void dct8x8_inv_32f(const f32* src, f32* dst) {
    const K32 k = k32();
    V r[8];
    // The scale must go in before the first butterfly, because the tangent forms there expect
    // inputs that already carry their cosines.
    for (int u = 0; u < 8; ++u) r[u] = mul(_mm256_loadu_ps(src + 8 * u), scale_row(u));
    transpose(r);
    inv_butterfly(r, k);
    transpose(r);
    inv_butterfly(r, k);
    for (int i = 0; i < 8; ++i) _mm256_storeu_ps(dst + 8 * i, r[i]);
}

// --- 16s --------------------------------------------------------------------------------------

namespace {

using i32 = std::int32_t;
using u32w = std::uint32_t;

// Factors for mulhi, in units of 1/65536: 13036 is tan(pi/16) and 27146 is tan(pi/8). The negative
// ones are the true factor less 65536, too large for 16 bits, so the code adds the operand back:
// mulhi(x, -21746) + x is x times 43790/65536, about 0.668 = tan(3 pi/16). 23170 is half of
// cos(pi/4).
constexpr s16 kTg1 = 13036, kTg2 = 27146, kTg3 = -21746, kCos4 = -19195, kOcos4 = 23170;

inline s16 s16of(i32 v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : static_cast<s16>(v)); }
inline s16 sa(s16 a, s16 b) { return s16of(i32(a) + b); }                 // saturated sum
inline s16 ss(s16 a, s16 b) { return s16of(i32(a) - b); }                 // saturated difference
// Shifts the bit pattern without saturating, so high bits drop out: 5000 shifted by 3 gives
// -25536, not 32767.
inline s16 shl(s16 x, int n) { return static_cast<s16>(static_cast<u16>(static_cast<u16>(x) << n)); }
// The high half of the product, rounded towards minus infinity: mulhi(-1, 13036) is -1, not 0.
inline s16 mulhi(s16 a, s16 b) { return static_cast<s16>((i32(a) * i32(b)) >> 16); }
inline s16 or1(s16 x) { return static_cast<s16>(x | 1); }
// Sums of products wrap as 32-bit two's complement.
inline i32 wadd(i32 a, i32 b) { return static_cast<i32>(static_cast<u32w>(a) + static_cast<u32w>(b)); }
inline i32 wsub(i32 a, i32 b) { return static_cast<i32>(static_cast<u32w>(a) - static_cast<u32w>(b)); }
inline i32 wmul(i32 a, i32 b) { return static_cast<i32>(static_cast<u32w>(a) * static_cast<u32w>(b)); }

// The row table for row u, numbered by the cosine cos(m pi/16) which the column pass leaves out
// for that row. Rows u and 8 - u share one, and row 0 takes m = 4 because cos(pi/4) is also its
// normalising factor.
constexpr int kM[8] = {4, 1, 2, 3, 4, 3, 2, 1};
// Added to the row sums before their shift. Row 0 also carries the rounding of the column pass:
// 65536 >> 11 is 32, half of the 64 which the final shift by 6 divides by, and row 0 reaches every
// output of a column.
constexpr i32 kRound[8] = {65536, 2901, 2260, 1704, 1024, 455, 512, 373};
// For a row shift of 12 and a column shift of 5: 65536 >> 12 is 16, again half of the final
// divisor 32.
constexpr i32 kRoundA10[8] = {65536, 5802, 4520, 3408, 2048, 910, 1024, 746};
// A zero here and in kRound4 also marks a row to be skipped by reduced_rows, so a row that is
// needed must keep a nonzero entry.
constexpr i32 kRound2[8] = {67072, 5802, 0, 3408, 0, 910, 0, 746};
constexpr i32 kRound4[8] = {66560, 5802, 4520, 3408, 0, 910, 1024, 746};

// W[m-1][k][n] = round(2^15 cos(m pi/16) C(k) cos((2n+1) k pi/16)), n = 0..3;
// V2[m-1][j][k] over the column cells of four, V4[m-1][j][k] over the cells of two.
// Made when the library is compiled.
struct Tables16 {
    i32 w[4][8][4];
    i32 v2[4][2][8];
    i32 v4[4][4][8];
};

const Tables16& tables16() {
    ZOT_STATIC_TABLE(const Tables16 t, [] {
        Tables16 r{};
        auto base = [](int m, int k) {
            return 32768.0 * std::cos(m * kPi / 16) * (k == 0 ? std::cos(kPi / 4) : 1.0);
        };
        auto basis = [](int k, int x) { return std::cos((2 * x + 1) * k * kPi / 16); };
        for (int m = 1; m <= 4; ++m)
            for (int k = 0; k < 8; ++k) {
                for (int n = 0; n < 4; ++n)
                    r.w[m - 1][k][n] = static_cast<i32>(std::lround(base(m, k) * basis(k, n)));
                for (int cells = 2; cells <= 4; cells += 2) {
                    const int len = 8 / cells;
                    for (int j = 0; j < cells; ++j) {
                        double mean = 0;
                        for (int x = j * len; x < (j + 1) * len; ++x) mean += basis(k, x);
                        // mean holds a sum until it is divided here. Averaging the basis over a
                        // cell lets one sum of products give the average of the outputs in that
                        // cell, without computing them singly.
                        const i32 v = static_cast<i32>(std::lround(base(m, k) * mean / len));
                        if (cells == 2) r.v2[m - 1][j][k] = v;
                        else r.v4[m - 1][j][k] = v;
                    }
                }
            }
        return r;
    });
    return t;
}

// The 16-bit steps on eight lanes at once: a lane is a column (column passes) of the block.
struct V8 {
    __m128i v;
};
inline V8 sa(V8 a, V8 b) { return {_mm_adds_epi16(a.v, b.v)}; }
inline V8 ss(V8 a, V8 b) { return {_mm_subs_epi16(a.v, b.v)}; }
inline V8 shl(V8 x, int n) { return {_mm_sll_epi16(x.v, _mm_cvtsi32_si128(n))}; }
inline V8 mulhi(V8 a, s16 c) { return {_mm_mulhi_epi16(a.v, _mm_set1_epi16(c))}; }
inline V8 or1(V8 x) { return {_mm_or_si128(x.v, _mm_set1_epi16(1))}; }
inline V8 sra(V8 x, int n) { return {_mm_sra_epi16(x.v, _mm_cvtsi32_si128(n))}; }
inline s16 sra(s16 x, int n) { return static_cast<s16>(x >> n); }

// Forward column pass on x0..x7 (rows 0..7), in place: the rule of the integer transform.
template <class T>
void fwd_column_pass(T x[8]) {
    const T t0 = sa(x[0], x[7]), t7 = ss(x[0], x[7]), t1 = sa(x[1], x[6]), t6 = ss(x[1], x[6]),
            t2 = sa(x[2], x[5]), t5 = ss(x[2], x[5]), t3 = sa(x[3], x[4]), t4 = ss(x[3], x[4]);
    // Three bits of fraction are gained by a wrapping shift, so the sums must lie in -4096..4095.
    // Samples within -255..255 give at most 510 and then 4080. The 5 and 6 terms are shifted by 4
    // because kOcos4 is only half of cos(pi/4).
    const T a0 = shl(t0, 3), a1 = shl(t1, 3), a2 = shl(t2, 3), a3 = shl(t3, 3), a4 = shl(t4, 3),
            a7 = shl(t7, 3), b5 = shl(t5, 4), b6 = shl(t6, 4);
    const T p = sa(a0, a3), q = ss(a0, a3), r = sa(a1, a2), s = ss(a1, a2);
    x[0] = sa(p, r);
    x[4] = ss(p, r);
    // mulhi rounds down, and or1 then sets the lowest bit. It is applied to outputs 1, 2 and 6 and
    // to g but not to the others; moving it, or regrouping the saturated sums, changes the
    // resulting bits.
    x[2] = or1(sa(q, mulhi(s, kTg2)));
    x[6] = or1(ss(mulhi(q, kTg2), s));
    const T h = mulhi(ss(b6, b5), kOcos4);
    const T g = or1(mulhi(sa(b6, b5), kOcos4));
    const T N = ss(a4, h), Q = sa(a4, h), P = sa(a7, g), M = ss(a7, g);
    x[1] = or1(sa(P, mulhi(Q, kTg1)));
    x[7] = ss(mulhi(P, kTg1), Q);
    // mulhi(M, kTg3) + M is M tan(3 pi/16). The inner sum comes first so that saturation happens
    // at this point.
    x[5] = sa(sa(mulhi(M, kTg3), M), N);
    x[3] = ss(M, sa(mulhi(N, kTg3), N));
}

// The odd half of the inverse column pass, shared by the full and the reduced inverses.
template <class T>
struct Odd {
    T p17, m17, p35, m35;
};
// Pairs coefficient 1 with 7 and 3 with 5, each pair giving a sum and a difference with one
// tangent. The inputs must come from row tables that already include the cosines.
template <class T>
inline Odd<T> odd_terms(T v1, T v3, T v5, T v7) {
    return {sa(v1, mulhi(v7, kTg1)), ss(mulhi(v1, kTg1), v7), sa(sa(mulhi(v5, kTg3), v5), v3),
            ss(v5, sa(mulhi(v3, kTg3), v3))};
}

// Inverse column pass on V0..V7 (rows 0..7), in place, outputs shifted right by `shift`.
template <class T>
void inv_column_pass(T V[8], int shift) {
    const Odd<T> o = odd_terms(V[1], V[3], V[5], V[7]);
    const T t7 = sa(o.p17, o.p35), b3 = ss(o.p17, o.p35), t4 = sa(o.m17, o.m35),
            b4 = ss(o.m17, o.m35);
    // pc and qc are cos(pi/4) times p and q, made by multiplying with the negative constant and
    // adding the operand back.
    const T p = ss(b3, b4), q = sa(b3, b4);
    const T pc = sa(mulhi(p, kCos4), p), qc = sa(mulhi(q, kCos4), q);
    const T p26 = sa(V[2], mulhi(V[6], kTg2)), m26 = ss(mulhi(V[2], kTg2), V[6]);
    const T p04 = sa(V[0], V[4]), m04 = ss(V[0], V[4]);
    const T e0 = sa(p04, p26), e3 = ss(p04, p26), e1 = sa(m04, m26), e2 = ss(m04, m26);
    const T y[8] = {sa(e0, t7), sa(e1, qc), sa(e2, pc), sa(e3, t4),
                    ss(e3, t4), ss(e2, pc), ss(e1, qc), ss(e0, t7)};
    // Saturation comes before the shift, so a shift of 6 limits results to -512..511 and a shift
    // of 5 to -1024..1023.
    for (int i = 0; i < 8; ++i) V[i] = sra(y[i], shift);
}

inline void load_rows(const s16* b, V8 x[8]) {
    for (int i = 0; i < 8; ++i) x[i].v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * i));
}
inline void store_rows(const V8 x[8], s16* b) {
    for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 8 * i), x[i].v);
}

// Pair weights for the 16-bit multiply-add of the row passes, per row table m:
// fwd[m][0] = (W(k, 0), W(k, 1)) for k = 0, 2, 4, 6, fwd[m][1] = (W(k, 2), W(k, 3)) for the same
// k, fwd[m][2..3] the same for k = 1, 3, 5, 7; inv[m][0] = (W(0, n), W(2, n)) for n = 0..3,
// inv[m][1] = (W(4, n), W(6, n)), inv[m][2..3] the same for the odd k.
struct Pairs16 {
    __m128i fwd[4][4], inv[4][4];
};
const Pairs16& pairs16() {
    // Built on the first call from the 32-bit tables and only read afterwards; the language makes
    // this initialisation safe across threads.
    static const Pairs16 p = [] {
        const Tables16& t = tables16();
        Pairs16 r;
        for (int m = 0; m < 4; ++m)
            for (int half = 0; half < 2; ++half)
                for (int j = 0; j < 2; ++j) {
                    alignas(16) s16 f[8], v[8];
                    for (int i = 0; i < 4; ++i) {
                        const int k = 2 * i + half;  // forward: output k, inputs n = 2j, 2j+1
                        // The narrowing loses nothing: the largest weight is 32768 cos(pi/16)^2,
                        // which rounds to 31521.
                        f[2 * i] = s16(t.w[m][k][2 * j]);
                        f[2 * i + 1] = s16(t.w[m][k][2 * j + 1]);
                        const int k0 = 4 * j + half, k1 = k0 + 2;  // inverse: output n = i
                        v[2 * i] = s16(t.w[m][k0][i]);
                        v[2 * i + 1] = s16(t.w[m][k1][i]);
                    }
                    r.fwd[m][2 * half + j] = _mm_load_si128(reinterpret_cast<const __m128i*>(f));
                    r.inv[m][2 * half + j] = _mm_load_si128(reinterpret_cast<const __m128i*>(v));
                }
        return r;
    }();
    return p;
}

// The shuffle control must be a compile-time constant, hence one case per pair. Repeating a pair
// lets one multiply-add form its share of four sums.
inline __m128i pair_at(__m128i x, int j) {  // the 32-bit pair j of x in every lane pair
    switch (j) {
        case 0: return _mm_shuffle_epi32(x, 0x00);
        case 1: return _mm_shuffle_epi32(x, 0x55);
        case 2: return _mm_shuffle_epi32(x, 0xAA);
        default: return _mm_shuffle_epi32(x, 0xFF);
    }
}

// Forward row pass: s_n, d_n of the row, the four even and four odd sums of products (32-bit,
// wrapping), rounded by 2^19, shifted by 20 and saturated.
void fwd_rows(s16 b[64]) {
    const Pairs16& P = pairs16();
    const __m128i rev = _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    const __m128i rnd = _mm_set1_epi32(1 << 19);
    for (int u = 0; u < 8; ++u) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * u));
        // The row reversed, so that lane n of s and d is c[n] plus or minus c[7 - n]; only lanes 0
        // to 3 are used further on.
        const __m128i cr = _mm_shuffle_epi8(c, rev);
        const __m128i s = _mm_adds_epi16(c, cr), d = _mm_subs_epi16(c, cr);  // lanes 0..3
        const __m128i* w = P.fwd[kM[u] - 1];
        __m128i ev = _mm_add_epi32(_mm_madd_epi16(pair_at(s, 0), w[0]), _mm_madd_epi16(pair_at(s, 1), w[1]));
        __m128i od = _mm_add_epi32(_mm_madd_epi16(pair_at(d, 0), w[2]), _mm_madd_epi16(pair_at(d, 1), w[3]));
        // The column pass scaled by 8 and the weights by 2^15, so a shift by 20 leaves the 1/4 of
        // the 8x8 transform. For a block of ones, row 0 has s = 128, the sum is 4 * 128 * 16384 =
        // 8 * 2^20, and the output is 8.
        ev = _mm_srai_epi32(_mm_add_epi32(ev, rnd), 20);
        od = _mm_srai_epi32(_mm_add_epi32(od, rnd), 20);
        // Interleaving restores the order 0, 1, 2, .. from the even and odd outputs, and the pack
        // saturates to 16 bits.
        const __m128i out = _mm_packs_epi32(_mm_unpacklo_epi32(ev, od), _mm_unpackhi_epi32(ev, od));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 8 * u), out);
    }
}

// Inverse row pass: a_n = even sums + R(u), b_n = odd sums; v_n = (a_n + b_n) >> shift and
// v_(7-n) = (a_n - b_n) >> shift, saturated.
void inv_rows(s16 b[64], const i32 round[8], int shift) {
    const Pairs16& P = pairs16();
    // (X0, X2, X4, X6, X1, X3, X5, X7): even then odd coefficients.
    const __m128i evod = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    const __m128i sh = _mm_cvtsi32_si128(shift);
    for (int u = 0; u < 8; ++u) {
        const __m128i X = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * u)), evod);
        const __m128i* w = P.inv[kM[u] - 1];
        const __m128i a = _mm_add_epi32(
            _mm_add_epi32(_mm_madd_epi16(pair_at(X, 0), w[0]), _mm_madd_epi16(pair_at(X, 1), w[1])),
            _mm_set1_epi32(round[u]));
        const __m128i o =
            _mm_add_epi32(_mm_madd_epi16(pair_at(X, 2), w[2]), _mm_madd_epi16(pair_at(X, 3), w[3]));
        const __m128i lo = _mm_sra_epi32(_mm_add_epi32(a, o), sh);
        // The differences come out for n = 0..3 but belong to outputs 7..4, so the lanes are
        // reversed before packing.
        const __m128i hi = _mm_shuffle_epi32(_mm_sra_epi32(_mm_sub_epi32(a, o), sh), 0x1B);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 8 * u), _mm_packs_epi32(lo, hi));
    }
}

inline void load_block(const s16* src, s16 b[64]) { std::memcpy(b, src, 128); }

}  // namespace

void dct8x8_fwd_16s(const s16* src, s16* dst) {
    alignas(16) s16 b[64];
    V8 x[8];
    load_rows(src, x);
    // Columns go first because the row weights hold the cosines this pass leaves out; the
    // intermediate block is not a usable result by itself.
    fwd_column_pass(x);
    store_rows(x, b);
    fwd_rows(b);
    std::memcpy(dst, b, 128);
}

template <Inv16 K>
void dct8x8_inv_16s(const s16* src, s16* dst) {
    alignas(16) s16 b[64] = {};
    // Only the top left 2x2 or 4x4 coefficients are read and the rest stay zero. The zero rows
    // still go through inv_rows, since their rounding terms count: row 1 yields 2901 >> 11 = 1 in
    // each place, just as in the full form.
    if constexpr (K == Inv16::Corner2 || K == Inv16::Corner4) {
        const int n = K == Inv16::Corner2 ? 2 : 4;
        for (int u = 0; u < n; ++u) std::memcpy(b + 8 * u, src + 8 * u, 2 * n);
    } else {
        load_block(src, b);
    }
    // Both forms shift by 17 in total. This one keeps the intermediate values at half the size,
    // leaving one more bit before the pack saturates. A lone corner coefficient of 8 gives (131072
    // + 65536) >> 12 = 48, then 48 >> 5 = 1; the other form gives 96 >> 6 = 1.
    if constexpr (K == Inv16::A10) inv_rows(b, kRoundA10, 12);
    else inv_rows(b, kRound, 11);
    V8 x[8];
    load_rows(b, x);
    inv_column_pass(x, K == Inv16::A10 ? 5 : 6);
    store_rows(x, dst);
}
template void dct8x8_inv_16s<Inv16::Full>(const s16*, s16*);
template void dct8x8_inv_16s<Inv16::Corner2>(const s16*, s16*);
template void dct8x8_inv_16s<Inv16::Corner4>(const s16*, s16*);
template void dct8x8_inv_16s<Inv16::A10>(const s16*, s16*);

namespace {
// Row pass of the reduced inverses: g[u][j] for the rows the form reads.
template <int Cells>
void reduced_rows(const s16* src, const i32 round[8], s16 g[8][Cells]) {
    const Tables16& t = tables16();
    for (int u = 0; u < 8; ++u) {
        for (int j = 0; j < Cells; ++j) g[u][j] = 0;
        // The vertical averages cancel these rows: 2, 4 and 6 for two cells, 4 for four. Their
        // entries stay at the zero set above.
        if (round[u] == 0) continue;  // rows the form does not read
        for (int j = 0; j < Cells; ++j) {
            const i32* v = Cells == 2 ? t.v2[kM[u] - 1][j] : t.v4[kM[u] - 1][j];
            i32 acc = round[u];
            for (int k = 0; k < 8; ++k) {
                s16 x;
                std::memcpy(&x, src + 8 * u + k, 2);
                acc = wadd(acc, wmul(v[k], x));
            }
            // The sum wraps in 32 bits, and only the shifted value is saturated.
            g[u][j] = s16of(acc >> 12);
        }
    }
}
}  // namespace

void dct8x8_to2x2_16s(const s16* src, s16* dst) {
    s16 g[8][2];
    reduced_rows<2>(src, kRound2, g);
    s16 out[4];
    for (int j = 0; j < 2; ++j) {
        const s16 r0 = g[0][j];
        const Odd<s16> o = odd_terms(g[1][j], g[3][j], g[5][j], g[7][j]);
        const s16 b = ss(o.p17, o.p35);
        const s16 bc = sa(mulhi(b, kCos4), b);
        const s16 t4 = sa(o.m17, o.m35), t7 = sa(o.p17, o.p35);
        // Four outputs of the inverse column pass are added up: the even parts reduce to 4 r0,
        // rows 2, 4 and 6 cancelling. It is done by saturated doublings, so the grouping matters.
        const s16 e = sa(sa(r0, r0), sa(r0, r0));
        // The two cos(pi/4) terms of the full pass, p and q, add up to twice b, hence bc is taken
        // twice.
        const s16 od = sa(sa(t4, t7), sa(bc, bc));
        // Shifts of 12 and 7 make 19, the full inverse's 17 plus 2 for averaging four rows. A
        // corner coefficient of 8 gives r0 = 48, e = 192 and an output of 1.
        out[j] = static_cast<s16>(sa(e, od) >> 7);
        out[2 + j] = static_cast<s16>(ss(e, od) >> 7);
    }
    std::memcpy(dst, out, sizeof out);
}

void dct8x8_to4x4_16s(const s16* src, s16* dst) {
    s16 g[8][4];
    reduced_rows<4>(src, kRound4, g);
    s16 out[16];
    for (int j = 0; j < 4; ++j) {
        const s16 r0 = g[0][j], r2 = g[2][j], r6 = g[6][j];
        const Odd<s16> o = odd_terms(g[1][j], g[3][j], g[5][j], g[7][j]);
        const s16 b3 = ss(o.p17, o.p35), t7 = sa(o.p17, o.p35), b4 = ss(o.m17, o.m35),
                  t4 = sa(o.m17, o.m35);
        const s16 p = ss(b3, b4), q = sa(b3, b4);
        const s16 pc = sa(mulhi(p, kCos4), p), qc = sa(mulhi(q, kCos4), q);
        const s16 p26 = sa(r2, mulhi(r6, kTg2)), m26 = ss(mulhi(r2, kTg2), r6);
        // A stands for the even parts of output rows 0 and 1 added together, B for those of rows 2
        // and 3. Row 4 cancels within each pair, and the p26 and m26 terms change sign from A to
        // B.
        const s16 A = sa(sa(r0, r0), sa(p26, m26)), B = ss(sa(r0, r0), sa(p26, m26));
        const s16 C = sa(qc, t7), D = sa(t4, pc);
        // Averaging two rows needs one more bit than the full inverse: 12 + 6 = 18 against 17. The
        // lower half of the result mirrors the upper with the odd part subtracted.
        out[0 * 4 + j] = static_cast<s16>(sa(A, C) >> 6);
        out[1 * 4 + j] = static_cast<s16>(sa(B, D) >> 6);
        out[2 * 4 + j] = static_cast<s16>(ss(B, D) >> 6);
        out[3 * 4 + j] = static_cast<s16>(ss(A, C) >> 6);
    }
    std::memcpy(dst, out, sizeof out);
}

// --- Entries ----------------------------------------------------------------------------------

// The block's pointers and, for the forms with one, the row step.
template <class Chk>
StatusCode checked(const void* src, const void* dst, int step = 1) {
    engine::CheckArgsMany a;
    a.pointers = {src, dst};
    // Forms without a step argument pass the default of 1 here.
    a.steps = {step};
    return Chk::run(a);
}

template <Blk K, class T, class Chk>
StatusCode block(const T* src, T* dst) {
    // A nonzero status is returned at once, before the block is read or written.
    if (StatusCode st = checked<Chk>(src, dst)) return st;
    if constexpr (K == Blk::Fwd32) dct8x8_fwd_32f(src, dst);
    else if constexpr (K == Blk::Inv32) dct8x8_inv_32f(src, dst);
    else if constexpr (K == Blk::Fwd16) dct8x8_fwd_16s(src, dst);
    else if constexpr (K == Blk::Inv16) dct8x8_inv_16s<Inv16::Full>(src, dst);
    else if constexpr (K == Blk::Inv2x2) dct8x8_inv_16s<Inv16::Corner2>(src, dst);
    else if constexpr (K == Blk::Inv4x4) dct8x8_inv_16s<Inv16::Corner4>(src, dst);
    else if constexpr (K == Blk::InvA10) dct8x8_inv_16s<Inv16::A10>(src, dst);
    else if constexpr (K == Blk::To2x2) dct8x8_to2x2_16s(src, dst);
    else dct8x8_to4x4_16s(src, dst);
    return StatusOk;
}

template <class T, class Chk>
StatusCode fwd_r(const T* src, int srcStep, s16* dst) {
    if (StatusCode st = checked<Chk>(src, dst, srcStep)) return st;
    // The kernel takes packed rows only, so the stepped source is widened or copied into a local
    // block first.
    s16 b[64];
    for (int i = 0; i < 8; ++i) {
        T row[8];
        std::memcpy(row, row_at(src, srcStep, i), sizeof row);
        for (int j = 0; j < 8; ++j) b[8 * i + j] = static_cast<s16>(row[j]);
    }
    dct8x8_fwd_16s(b, dst);
    return StatusOk;
}

template <class Chk>
StatusCode fwd_ls(const u8* src, int srcStep, s16* dst, int levelShift) {
    if (StatusCode st = checked<Chk>(src, dst, srcStep)) return st;
    // The shift is added modulo 65536, so negative ones work unsigned: -128 becomes 65408, and a
    // sample of 200 gives 65608, which wraps to 72.
    const u16 l = static_cast<u16>(levelShift);
    s16 b[64];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            b[8 * i + j] = static_cast<s16>(static_cast<u16>(row_at(src, srcStep, i)[j] + l));
    dct8x8_fwd_16s(b, dst);
    return StatusOk;
}

template <class T, class Chk>
StatusCode inv_r(const s16* src, T* dst, int dstStep) {
    if (StatusCode st = checked<Chk>(src, dst, dstStep)) return st;
    s16 b[64];
    // The result goes to a local block because the kernel writes packed rows, while the
    // destination has its own step and perhaps a narrower type.
    dct8x8_inv_16s<Inv16::Full>(src, b);
    for (int i = 0; i < 8; ++i) {
        T row[8];
        for (int j = 0; j < 8; ++j) {
            const s16 v = b[8 * i + j];
            // Bytes are clamped, -5 to 0 and 300 to 255; 16-bit output keeps the kernel's value as
            // it is.
            if constexpr (std::is_same_v<T, u8>)
                row[j] = static_cast<u8>(v < 0 ? 0 : (v > 255 ? 255 : v));
            else
                row[j] = v;
        }
        std::memcpy(row_at(dst, dstStep, i), row, sizeof row);
    }
    return StatusOk;
}

template <class Chk>
StatusCode inv_ls_clip(const s16* src, u8* dst, int dstStep, int levelShift, int clipMin,
                       int clipMax) {
    if (StatusCode st = checked<Chk>(src, dst, dstStep)) return st;
    alignas(16) s16 b[64];
    dct8x8_inv_16s<Inv16::Full>(src, b);
    const u16 l = static_cast<u16>(levelShift);
    const u8 lo = static_cast<u8>(clipMin), hi = static_cast<u8>(clipMax);
    // Bounds of 0 and 255 add nothing to the clamp to a byte, so the two comparisons are skipped
    // for them.
    const bool clip = !(lo == 0 && hi == 255);
    for (int i = 0; i < 8; ++i) {
        u8* row = row_at(dst, dstStep, i);
        for (int j = 0; j < 8; ++j) {
            // The level shift is added in 16 bits before clamping: -100 with a shift of 128 gives
            // 28, where clamping first would have given 128.
            const s16 t = static_cast<s16>(static_cast<u16>(static_cast<u16>(b[8 * i + j]) + l));
            u8 u = static_cast<u8>(t < 0 ? 0 : (t > 255 ? 255 : t));
            if (clip) {
                // The lower bound is applied first, so if lo exceeds hi the output is hi.
                u = u < lo ? lo : u;
                u = u > hi ? hi : u;
            }
            row[j] = u;
        }
    }
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_dct8x8.inc"
