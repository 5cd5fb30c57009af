// Batched columns of the complex DFT (see columns.h).
#include "transform/dft/columns.h"

#include <immintrin.h>

#include <algorithm>
#include <utility>

#include "transform/dft/butterfly.h"
#include "transform/fft/rowio.h"
#include "transform/fft/transpose.h"
#include "simd/lanes.h"

namespace zot::dft {

using bf::CV;
using bf::CV8;

namespace {

// A 16-lane pair of vectors to the lane type (the eight-lane type keeps the low half), and
// back with zeros above.
inline CV narrow(CV v, CV) { return v; }
inline CV8 narrow(CV v, CV8) { return {_mm512_castps512_ps256(v.re), _mm512_castps512_ps256(v.im)}; }
inline CV zwiden(CV v) { return v; }
inline CV zwiden(CV8 v) { return {_mm512_zextps256_ps512(v.re), _mm512_zextps256_ps512(v.im)}; }

template <class V> constexpr int kLanes = 16;
template <> constexpr int kLanes<CV8> = 8;

// The work area: value k's real parts, then its imaginary parts, at 2 kLanes k floats from
// `lo` for k < cut, from `hi` (the second part) above.
template <class V>
struct Area {
    float* lo;
    float* hi;
    std::int64_t cut;
    float* at(std::int64_t k) const { return k < cut ? lo + 2 * kLanes<V> * k : hi + 2 * kLanes<V> * (k - cut); }
    V get(std::int64_t k) const;
    void put(std::int64_t k, V v) const;
};
template <> inline CV Area<CV>::get(std::int64_t k) const {
    const float* p = at(k);
    return {_mm512_load_ps(p), _mm512_load_ps(p + 16)};
}
template <> inline void Area<CV>::put(std::int64_t k, CV v) const {
    float* p = at(k);
    _mm512_store_ps(p, v.re);
    _mm512_store_ps(p + 16, v.im);
}
template <> inline CV8 Area<CV8>::get(std::int64_t k) const {
    const float* p = at(k);
    return {_mm256_load_ps(p), _mm256_load_ps(p + 8)};
}
template <> inline void Area<CV8>::put(std::int64_t k, CV8 v) const {
    float* p = at(k);
    _mm256_store_ps(p, v.re);
    _mm256_store_ps(p + 8, v.im);
}

// The columns of a layout (rows = 0: a row's values by the FFT's batched-column row reads and
// writes), or `rows` rows whose value y sits at byte 8y of the row (src's rows sStep bytes
// apart, dst's dStep), moved a block of up to 8 values of every row at a time by masked loads
// and stores of the rows and the 16 x 16 transpose.
struct Io {
    fft::RowIoTables io;   // the columns' row reads and writes
    const char* src;
    std::int64_t sStep;
    char* dst;
    std::int64_t dStep;
    bool norm;
    float scale;
    int rows = 0;
    const C32* recomb = nullptr;   // rows mode: real rows (forward), the recombination table
    bool ahead = false;            // rows mode: the inputs prefetched (rows of 8 KB or more)
};

template <class V>
inline V loadRow(const Io& c, std::int64_t y) {
    const char* row = c.src + c.sStep * y;
    fft::Cx<bf::lane_t<V>> v;
    if constexpr (kLanes<V> == 16) fft::RowIo<__m512>{c.io}.load(row, &v);
    else if (c.io.m[1]) fft::RowIo<__m256, true>{c.io}.load(row, &v);
    else fft::RowIo<__m256>{c.io}.load(row, &v);
    return {v.r, v.i};
}
template <class V>
inline void storeRow(const Io& c, std::int64_t y, V v) {
    if (c.norm) v = bf::cmul(c.scale, v);
    char* row = c.dst + c.dStep * y;
    const fft::Cx<bf::lane_t<V>> x{v.re, v.im};
    if constexpr (kLanes<V> == 16) fft::RowIo<__m512>{c.io}.store(row, x);
    else if (c.io.m[1]) fft::RowIo<__m256, true>{c.io}.store(row, x);
    else fft::RowIo<__m256>{c.io}.store(row, x);
}

// Rows mode: values y0 .. y0 + cnt - 1 (cnt <= 8) of every row to v[0 .. cnt-1], and back (scaled
// as storeRow scales); the general forms move the 2 cnt floats from byte `at` of every row, those
// of mask m.
template <class V>
inline void loadBlock(const Io& c, std::int64_t at, __mmask16 m, int cnt, V* v) {
    __m512 r[16];
#ifdef ZOT_EMULATED_AVX512
    fft::loadRows16(c.rows, m, [&](int l) { return c.src + c.sStep * l + at; }, r);
#else
    for (int l = 0; l < 16; ++l)
        r[l] = l < c.rows ? _mm512_maskz_loadu_ps(m, c.src + c.sStep * l + at) : _mm512_setzero_ps();
#endif
    fft::transpose16(r);
    for (int j = 0; j < cnt; ++j) v[j] = narrow(CV{r[2 * j], r[2 * j + 1]}, V{});
}
#ifdef ZOT_EMULATED_AVX512
// The portable build's eight rows on native lanes: each row's eight complex values as four and
// four doubles, transposed four by four (row l of value j at lane l), the real and imaginary
// parts then parted by the in-lane shuffles and their pairs of lanes put back in order.
inline void transpose4(const __m256d* a, __m256d* t) {
    const __m256d t0 = _mm256_unpacklo_pd(a[0], a[1]), t1 = _mm256_unpackhi_pd(a[0], a[1]);
    const __m256d t2 = _mm256_unpacklo_pd(a[2], a[3]), t3 = _mm256_unpackhi_pd(a[2], a[3]);
    t[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    t[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    t[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    t[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}
inline void loadBlock(const Io& c, std::int64_t at, __mmask16 m, int cnt, CV8* v) {
    const __m256i lo = zot_emu::lane_mask<float>(m & 0xFF), hi = zot_emu::lane_mask<float>(m >> 8);
    const bool whole = m == 0xFFFF;
    __m256d a[2][2][4];   // [values 0-3, 4-7][rows 0-3, 4-7][row]
    for (int l = 0; l < 8; ++l) {
        const float* p = reinterpret_cast<const float*>(c.src + c.sStep * (l < c.rows ? l : 0) + at);
        __m256 x = _mm256_setzero_ps(), y = _mm256_setzero_ps();
        if (l < c.rows) {
            x = whole ? _mm256_loadu_ps(p) : _mm256_maskload_ps(p, lo);
            y = whole ? _mm256_loadu_ps(p + 8) : _mm256_maskload_ps(p + 8, hi);
        }
        a[0][l / 4][l % 4] = _mm256_castps_pd(x);
        a[1][l / 4][l % 4] = _mm256_castps_pd(y);
    }
    __m256d t[2][2][4];   // [values 0-3, 4-7][rows 0-3, 4-7][value]
    for (int h = 0; h < 2; ++h)
        for (int g = 0; g < 2; ++g) transpose4(a[h][g], t[h][g]);
    for (int j = 0; j < cnt; ++j) {
        const __m256 r03 = _mm256_castpd_ps(t[j / 4][0][j % 4]), r47 = _mm256_castpd_ps(t[j / 4][1][j % 4]);
        auto part = [](__m256 x) { return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(x), 0xD8)); };
        v[j] = {part(_mm256_shuffle_ps(r03, r47, 0x88)), part(_mm256_shuffle_ps(r03, r47, 0xDD))};
    }
}
#endif
template <class V>
inline void loadBlock(const Io& c, std::int64_t y0, int cnt, V* v) {
    loadBlock(c, 8 * y0, first_n<16>(2 * cnt), cnt, v);
}
template <class V>
inline void storeBlock(const Io& c, std::int64_t at, __mmask16 m, int cnt, const V* v) {
    __m512 r[16];
    for (int j = 0; j < 8; ++j) {
        const CV w = j < cnt ? zwiden(c.norm ? bf::cmul(c.scale, v[j]) : v[j]) : CV{_mm512_setzero_ps(), _mm512_setzero_ps()};
        r[2 * j] = w.re;
        r[2 * j + 1] = w.im;
    }
    fft::transpose16(r);
#ifdef ZOT_EMULATED_AVX512
    fft::storeRows16(r, c.rows, m, [&](int l) { return c.dst + c.dStep * l + at; });
#else
    for (int l = 0; l < c.rows; ++l) _mm512_mask_storeu_ps(c.dst + c.dStep * l + at, m, r[l]);
#endif
}
#ifdef ZOT_EMULATED_AVX512
inline void storeBlock(const Io& c, std::int64_t at, __mmask16 m, int cnt, const CV8* v) {
    __m256d t[2][2][4];   // [values 0-3, 4-7][group][value]
    for (int j = 0; j < 8; ++j) {
        const CV8 w = j < cnt ? (c.norm ? bf::cmul(c.scale, v[j]) : v[j]) : CV8{_mm256_setzero_ps(), _mm256_setzero_ps()};
        // (the in-lane unpacks pair rows 0 1 4 5 and rows 2 3 6 7, the groups transposed
        // together; row l of the group g = (l >> 1) & 1 is its row i = (l & 1) | ((l >> 1) & 2))
        t[j / 4][0][j % 4] = _mm256_castps_pd(_mm256_unpacklo_ps(w.re, w.im));
        t[j / 4][1][j % 4] = _mm256_castps_pd(_mm256_unpackhi_ps(w.re, w.im));
    }
    __m256d a[2][2][4];   // [values 0-3, 4-7][group][row of the group]
    for (int h = 0; h < 2; ++h)
        for (int g = 0; g < 2; ++g) transpose4(t[h][g], a[h][g]);
    const __m256i lo = zot_emu::lane_mask<float>(m & 0xFF), hi = zot_emu::lane_mask<float>(m >> 8);
    for (int l = 0; l < c.rows; ++l) {
        float* p = reinterpret_cast<float*>(c.dst + c.dStep * l + at);
        const int g = (l >> 1) & 1, i = (l & 1) | ((l >> 1) & 2);
        const __m256 x = _mm256_castpd_ps(a[0][g][i]), y = _mm256_castpd_ps(a[1][g][i]);
        if (m == 0xFFFF) {
            _mm256_storeu_ps(p, x);
            _mm256_storeu_ps(p + 8, y);
        } else {
            _mm256_maskstore_ps(p, lo, x);
            _mm256_maskstore_ps(p + 8, hi, y);
        }
    }
}
#endif
template <class V>
inline void storeBlock(const Io& c, std::int64_t y0, int cnt, const V* v) {
    storeBlock(c, 8 * y0, first_n<16>(2 * cnt), cnt, v);
}

// a + b with a (bFirst: b) as the first source where two NaNs meet, as the AVX-512 build's
// compiled sixteen-lane rows take them there (its plain sums, in the compiler's order); the
// portable build states them, on eight lanes and on sixteen by halves.
template <class L>
inline L aFirst(L a, L b) {
#ifdef ZOT_EMULATED_AVX512
    return add_first(a, b);
#else
    return bf::vadd(a, b);
#endif
}
template <class L>
inline L bFirst(L a, L b) {
#ifdef ZOT_EMULATED_AVX512
    return add_first(b, a);
#else
    return bf::vadd(a, b);
#endif
}

// Rows mode, the h values of the transform (get, put: in place) to the rows: as they are; or,
// for real rows of 2h floats, recombined as the one-dimensional executor does it (Z_0 to
// X_0 = Re + Im and X_h = Re - Im; for 1 <= k < h/2, D = Z_k - conj(Z_(h-k)), P = i (T_k D)
// with the products rounded before their sum, X_k = conj(Z_(h-k)) - P, X_(h-k) = conj(Z_k + P);
// X_(h/2) = conj(Z_(h/2))), scaled, in the Pack layout: X_0, then the pairs of X_1 ..
// X_(h-1), then X_h; value k > 0 at float 2k - 1.
// (Direct: the direct method's rows, whose recombination the AVX-512 build compiles inlined, with
// Im P from the product of Re D and X_0 from Im Z_0; the prime-factor plans' from the products
// and parts as written)
template <class V, bool Direct = false, class Get, class Put>
void rowsOut(const Io& c, std::int64_t h, Get get, Put put) {
    if (!c.recomb) {
        for (std::int64_t y0 = 0; y0 < h; y0 += 8) {
            const int cnt = static_cast<int>(std::min<std::int64_t>(8, h - y0));
            V v[8];
            for (int j = 0; j < cnt; ++j) v[j] = get(y0 + j);
            storeBlock(c, y0, cnt, v);
        }
        return;
    }
    using bf::vadd;
    using bf::vmul;
    using bf::vneg;
    using bf::vsub;
    const V z0 = get(0);
    for (std::int64_t k = 1; 2 * k < h; ++k) {
        const V zk = get(k), zm = get(h - k);
        const V zc{zm.re, vneg(zm.im)};
        const V d = bf::sub(zk, zc);
        const C32 t = c.recomb[k - 1];
        const auto tr = bf::splat<bf::lane_t<V>>(t.re), ti = bf::splat<bf::lane_t<V>>(t.im);
        const auto pr = vsub(vmul(tr, d.re), vmul(ti, d.im));
        const auto pi = Direct ? bFirst(vmul(tr, d.im), vmul(ti, d.re)) : aFirst(vmul(tr, d.im), vmul(ti, d.re));
        const V p{vneg(pi), pr};
        put(k, bf::sub(zc, p));
        const V e{aFirst(zk.re, p.re), aFirst(zk.im, p.im)};
        put(h - k, V{e.re, vneg(e.im)});
    }
    if (h % 2 == 0) {
        const V m = get(h / 2);
        put(h / 2, V{m.re, vneg(m.im)});
    }
    const auto zero = bf::splat<bf::lane_t<V>>(0.f);
    const V first{zero, Direct ? bFirst(z0.re, z0.im) : aFirst(z0.re, z0.im)}, last{vsub(z0.re, z0.im), zero};
    const std::int64_t floats = 2 * h;
    for (std::int64_t y0 = 0; y0 <= h; y0 += 8) {
        const int cnt = static_cast<int>(std::min<std::int64_t>(8, h + 1 - y0));
        V v[8];
        for (int j = 0; j < cnt; ++j) v[j] = y0 + j == 0 ? first : y0 + j == h ? last : get(y0 + j);
        // floats 2 y0 - 1 .. of the row: the one before the row and those past it masked off
        __mmask16 m = first_n<16>(std::min<std::int64_t>(2 * cnt, floats + 1 - 2 * y0));
        if (y0 == 0) m = static_cast<__mmask16>(m & ~1u);
        storeBlock(c, 8 * y0 - 4, m, cnt, v);
    }
}

using bf::butterfly;
using bf::kSlots;
constexpr std::int64_t kAhead = 8;   // transforms whose rows the column mode prefetches ahead

#ifdef ZOT_EMULATED_AVX512
// (the portable build: innermost transforms of radix 2, 3, 4, 5, 8, 16 and of the lengths without
// a loop of their own on eight native lanes by columns whose sums state their first sources as the
// AVX-512 build's compiled sixteen-lane innermost transforms take them: radix 5 by
// bf::radix5_stated; radix 2 in the order of the transform's place j in its block of eight in
// rows mode (its loop unrolled there, each place compiled on its own; the column mode's one order
// at 8); radix 3 as inlined (rows mode, and the inverse's column mode) or out of line; radix 4 in
// the orders of its rows mode and its column mode; radix 8, 16 and the others by the stated
// radices of bf::lanes)
template <int Q, class V>
constexpr bool kStatedInner = std::is_same_v<V, CV8>;
// (radix 4, both directions: in rows mode a = v_2 + v_0 and the sums a + c, b + rot(d) from
// their second terms, c = v_1 + v_3; in column mode every sum from its first term)
constexpr unsigned char kInner4[2][4] = {{3, 0, 3, 3}, {0, 0, 0, 0}};   // [column mode][site]
constexpr unsigned char kInner2[9] = {0, 1, 3, 0, 3, 3, 3, 3, 0};
// (radix 3: inlined in rows mode and in the inverse's column mode, a_1 + u_0 there; the forward
// column mode's out-of-line column u_0 + a_1)
constexpr unsigned char kInner3[2][2][2] = {{{0, 3}, {0, 0}}, {{0, 3}, {0, 3}}};   // [Inv][column mode]
template <bool Inv, int Q>
inline __attribute__((always_inline)) void innerStated(int q, const float* table, CV8* u, CV8* pairs, int j) {
    using bf::lanes::At;
    if constexpr (Q == 5) bf::radix5_stated<Inv>(u);
    else if constexpr (Q == 3) bf::lanes::odd<Inv, 3>(u, kInner3[Inv][j == 8]);
    else if constexpr (Q == 2) bf::lanes::radix2<Inv>(u, kInner2[j]);
    else if constexpr (Q == 4) bf::lanes::radix4<Inv>(u, u[0], u[1], u[2], u[3], kInner4[j == 8]);
    else if constexpr (Q == 8) bf::lanes::radix8<Inv>(u, bf::lanes::kRadix8[Inv]);
    else if constexpr (Q == 16) bf::lanes::radix16<Inv>(u, bf::lanes::kRadix16[Inv]);
    else if (j < 8) bf::lanes::column<Inv, At::rows>(q, table, u, pairs, false);
    else bf::lanes::column<Inv, At::columns>(q, table, u, pairs, false);
}
// (radix 2: the unrolled places of a block, fn(std::integral_constant<int, j>{}) for j = 0 .. 7;
// the other radices take one order at every place, j = 0)
template <class Fn, std::size_t... J>
inline __attribute__((always_inline)) void eachPlace(Fn&& fn, std::index_sequence<J...>) {
    (fn(std::integral_constant<int, int(J)>{}), ...);
}
#endif

// The innermost transforms of length q (= Q when not 0) read rows e + k n/q (e = sum r_i l_i,
// r_0 fastest) and write slots sum r_i m_i of the area; in rows mode eight transforms at a time,
// their inputs first moved to their own output slots.
template <bool Inv, int Q, class V>
void innermost(const DftSpec1D* s, const Io& c, Area<V> A) {
    const int S = s->lastStage;
    const std::int64_t n = std::int64_t(s->stages[0].factor) * s->stages[0].subLength;
    const int q = Q ? Q : static_cast<int>(s->stages[S + 1].factor);
    const float* qtable = s->stages[S + 1].factorTable;
    const std::int64_t step = n / q;
    V u[kSlots<Q>], pairs[kSlots<Q>];
    std::int64_t digit[kMaxStages] = {};
    std::int64_t at = 0;
    auto next = [&] {
        for (int i = 0; i <= S; ++i) {
            at += s->stages[i].subLength;
            if (++digit[i] < s->stages[i].factor) break;
            digit[i] = 0;
            at -= std::int64_t(s->stages[i].factor) * s->stages[i].subLength;
        }
    };
    if (c.rows) {
        std::int64_t ats[8];
        V blk[8];
        for (std::int64_t e0 = 0; e0 < step; e0 += 8) {
            const int cnt = static_cast<int>(std::min<std::int64_t>(8, step - e0));
            for (int j = 0; j < cnt; ++j, next()) ats[j] = at;
            for (int k = 0; k < q; ++k) {
                if (c.ahead && e0 + 2 * kAhead < step)
                    for (int l = 0; l < c.rows; ++l)
                        _mm_prefetch(c.src + c.sStep * l + 8 * (e0 + 2 * kAhead + k * step), _MM_HINT_T0);
                loadBlock(c, e0 + k * step, cnt, blk);
                for (int j = 0; j < cnt; ++j) A.put(ats[j] + k, blk[j]);
            }
#ifdef ZOT_EMULATED_AVX512
            if constexpr (kStatedInner<Q, V> && Q == 2) {
                eachPlace(
                    [&](auto J) __attribute__((always_inline)) {
                        constexpr int j = decltype(J)::value;
                        if (j >= cnt) return;
                        for (int k = 0; k < q; ++k) u[k] = A.get(ats[j] + k);
                        innerStated<Inv, Q>(q, qtable, u, pairs, j);
                        for (int k = 0; k < q; ++k) A.put(ats[j] + k, u[k]);
                    },
                    std::make_index_sequence<8>{});
                continue;
            }
#endif
            for (int j = 0; j < cnt; ++j) {
                for (int k = 0; k < q; ++k) u[k] = A.get(ats[j] + k);
#ifdef ZOT_EMULATED_AVX512
                if constexpr (kStatedInner<Q, V>) innerStated<Inv, Q>(q, qtable, u, pairs, 0);
                else
#endif
                    butterfly<Inv, Q>(q, qtable, u, pairs, false);
                for (int k = 0; k < q; ++k) A.put(ats[j] + k, u[k]);
            }
        }
        return;
    }
    for (std::int64_t e = 0; e < step; ++e, next()) {
        if (e + kAhead < step)
            for (int k = 0; k < q; ++k) c.io.prefetch(c.src + c.sStep * (e + kAhead + k * step));
        for (int k = 0; k < q; ++k) u[k] = loadRow<V>(c, e + k * step);
#ifdef ZOT_EMULATED_AVX512
        if constexpr (kStatedInner<Q, V>) innerStated<Inv, Q>(q, qtable, u, pairs, 8);
        else
#endif
            butterfly<Inv, Q>(q, qtable, u, pairs, false);
        for (int k = 0; k < q; ++k) A.put(at + k, u[k]);
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's radix-5 pass on an area of one part: each column's values straight from
// their slots and back to them, or to the destination rows (ToRows; the general pass, with that
// choice inside its loop, took the outputs through the stack on their way), by the radix-5
// column whose sums state their first sources (bf::radix5_stated).
template <bool Inv, bool ToRows>
__attribute__((flatten)) void stage5Pass(const PrimeFactStage& st, std::int64_t n, const Io& c, float* area) {
    const std::int64_t m = st.subLength, len = 5 * m, groups = n / len;
    for (std::int64_t g = 0; g < groups; ++g) {
        float* base = area + 16 * g * len;
        for (std::int64_t t = 0; t < m; ++t) {
            float* p[5];
            for (int r = 0; r < 5; ++r) p[r] = base + 16 * (r * m + t);
            CV8 u[5];
            for (int r = 0; r < 5; ++r) u[r] = {_mm256_load_ps(p[r]), _mm256_load_ps(p[r] + 8)};
            for (int r = 1; r < 5; ++r) {
                const C32 w = st.twiddles[r * m + t];
                u[r] = bf::twiddle_stated<Inv>(u[r], bf::csplat<CV8>(w.re, w.im));
            }
            bf::radix5_stated<Inv>(u);
            for (int r = 0; r < 5; ++r) {
                if (ToRows) {
                    storeRow(c, g * len + r * m + t, u[r]);
                } else {
                    _mm256_store_ps(p[r], u[r].re);
                    _mm256_store_ps(p[r] + 8, u[r].im);
                }
            }
        }
    }
}
#endif

#ifdef ZOT_EMULATED_AVX512
// (the portable build's stages without a loop of their own on eight native lanes: the twiddle
// products and columns stated as the AVX-512 build's sixteen-lane stage loop takes them)
template <int F, class V> constexpr bool kStatedStage = F == 0 && std::is_same_v<V, CV8>;
// (and its stages of factor 2, 3 and 4 on eight native lanes, the twiddles as those and the
// columns with the sources the AVX-512 build's stage loops of those factors take: radix 2 a + b,
// radix 3 as bf::radix3_stated with Y_0 = u_0 + a, radix 4 every sum from its first term)
template <int F, class V> constexpr bool kStatedFixed = (F == 2 || F == 3 || F == 4) && std::is_same_v<V, CV8>;
constexpr unsigned char kStage4[4] = {0, 0, 0, 0};
template <bool Inv, int F>
inline __attribute__((always_inline)) void fixedStated(CV8* u) {
    if constexpr (F == 2) bf::lanes::radix2<Inv>(u, 0);
    else if constexpr (F == 3) bf::radix3_stated<Inv, 0>(u);
    else bf::lanes::radix4<Inv>(u, u[0], u[1], u[2], u[3], kStage4);
}
#endif

// Stage i of the plan in place on the area (F: its factor, or 0): each column t of each group
// the radix butterfly over the twiddled rows; stage 0 of the column mode writes the
// destination rows instead.
template <bool Inv, int F, class V>
void stagePass(const PrimeFactStage& st, std::int64_t n, const Io& c, Area<V> A, bool toRows) {
    const int f = F ? F : static_cast<int>(st.factor);
    const std::int64_t m = st.subLength, len = f * m, groups = n / len;
    const bool single = m % 4 == 0;
    V u[kSlots<F>], pairs[kSlots<F>];
    for (std::int64_t g = 0; g < groups; ++g) {
        const std::int64_t base = g * len;
        for (std::int64_t t = 0; t < m; ++t) {
            u[0] = A.get(base + t);
            for (int r = 1; r < f; ++r) {
                const C32 w = st.twiddles[r * m + t];
#ifdef ZOT_EMULATED_AVX512
                if constexpr (kStatedStage<F, V> || kStatedFixed<F, V>) {
                    u[r] = bf::twiddle_stated<Inv>(A.get(base + r * m + t), bf::csplat<V>(w.re, w.im));
                    continue;
                }
#endif
                u[r] = bf::twiddle<Inv>(A.get(base + r * m + t), bf::csplat<V>(w.re, w.im));
            }
#ifdef ZOT_EMULATED_AVX512
            if constexpr (kStatedStage<F, V>)
                bf::lanes::column<Inv, bf::lanes::At::stage>(f, st.factorTable, u, pairs, single);
            else if constexpr (kStatedFixed<F, V>)
                fixedStated<Inv, F>(u);
            else
#endif
                butterfly<Inv, F>(f, st.factorTable, u, pairs, single);
            if (toRows) {
                for (int r = 0; r < f; ++r) storeRow(c, base + r * m + t, u[r]);
            } else {
                for (int r = 0; r < f; ++r) A.put(base + r * m + t, u[r]);
            }
        }
    }
}

// The prime-factor plan on the columns: the innermost transforms, then the stages s .. 0 in
// place on the area; the area's values go to the destination rows (rows mode: a block of 8
// values at a time after the last stage).
template <bool Inv, class V>
void pfColumns(const DftSpec1D* s, const Io& c, Area<V> A) {
    const int S = s->lastStage;
    const std::int64_t n = std::int64_t(s->stages[0].factor) * s->stages[0].subLength;
    switch (s->stages[S + 1].factor) {
    case 2: innermost<Inv, 2>(s, c, A); break;
    case 3: innermost<Inv, 3>(s, c, A); break;
    case 4: innermost<Inv, 4>(s, c, A); break;
    case 5: innermost<Inv, 5>(s, c, A); break;
    case 8: innermost<Inv, 8>(s, c, A); break;
    case 16: innermost<Inv, 16>(s, c, A); break;
    default: innermost<Inv, 0>(s, c, A); break;
    }
    for (int i = S; i >= 0; --i) {
        const PrimeFactStage& st = s->stages[i];
        const bool toRows = i == 0 && !c.rows;
        switch (st.factor) {
        case 2: stagePass<Inv, 2>(st, n, c, A, toRows); break;
        case 3: stagePass<Inv, 3>(st, n, c, A, toRows); break;
        case 4: stagePass<Inv, 4>(st, n, c, A, toRows); break;
        case 5:
#ifdef ZOT_EMULATED_AVX512
            if (std::is_same_v<V, CV8> && A.cut >= n) {
                (toRows ? stage5Pass<Inv, true> : stage5Pass<Inv, false>)(st, n, c, A.lo);
                break;
            }
#endif
            stagePass<Inv, 5>(st, n, c, A, toRows);
            break;
        default: stagePass<Inv, 0>(st, n, c, A, toRows); break;
        }
    }
    if (c.rows)
        rowsOut<V>(c, n, [&](std::int64_t k) { return A.get(k); }, [&](std::int64_t k, V v) { A.put(k, v); });
}

// The direct method on the columns (length 17 .. 50), the values held in registers and stack.
template <bool Inv, class V>
void directColumns(const DftSpec1D* s, const Io& c, int n) {
    V x[56], pairs[50];
    if (c.rows) {
        for (int k = 0; k < n; k += 8) loadBlock(c, k, std::min(8, n - k), x + k);
    } else {
        for (int k = 0; k < n; ++k) x[k] = loadRow<V>(c, k);
    }
#ifdef ZOT_EMULATED_AVX512
    // (the sums whose sources can both be NaN in the AVX-512 build's order)
    bf::generic<Inv, V, bf::ColumnSums>(n, s->directTable, x, pairs);
#else
    bf::generic<Inv>(n, s->directTable, x, pairs);
#endif
    if (c.rows) {
        rowsOut<V, true>(c, n, [&](std::int64_t k) { return x[k]; }, [&](std::int64_t k, V v) { x[k] = v; });
    } else {
        for (int k = 0; k < n; ++k) storeRow(c, k, x[k]);
    }
}

// The area of n values at work (its first `first` bytes, the rest at work2 when given).
template <class V>
Area<V> areaOf(std::int64_t n, float* work, float* work2, std::int64_t first) {
    return {work, work2, work2 ? std::min<std::int64_t>(n, first / (8 * kLanes<V>)) : n};
}

// The complex transform of length n (the specification's, or half of it for a real one).
template <bool Inv, class V>
void run(const DftSpec1D* s, int n, const Io& c, float* work, float* work2, std::int64_t first) {
    if (!s->primeFact) return directColumns<Inv, V>(s, c, n);
    pfColumns<Inv, V>(s, c, areaOf<V>(n, work, work2, first));
}

// Rows mode, real rows of 2h floats in the Pack layout (inverse): read a block at a time (value
// k > 0 from float 2k - 1, X_0 from float 0, X_h from the last) into the area, recombined there
// as the one-dimensional executor does it (S = X_k + conj(X_(h-k)), D = X_k - conj(X_(h-k)),
// Q = i (conj(T_k) D) with the products rounded before their sum, Z_k = S + Q,
// Z_(h-k) = conj(S - Q); Z_(h/2) = (2 Re, -(2 Im)) of X_(h/2); Z_0 = (X_0 + X_h, X_0 - X_h)),
// and the h values written to the destination rows, unscaled.
template <class V>
void rowsIn(const Io& c, std::int64_t h, Area<V> A, const C32* table) {
    using bf::vadd;
    using bf::vmul;
    using bf::vneg;
    using bf::vsub;
    using L = bf::lane_t<V>;
    const std::int64_t floats = 2 * h;
    L x0 = bf::splat<L>(0.f), xh = x0;
    for (std::int64_t y0 = 0; y0 <= h; y0 += 8) {
        const int cnt = static_cast<int>(std::min<std::int64_t>(8, h + 1 - y0));
        __mmask16 m = first_n<16>(std::min<std::int64_t>(2 * cnt, floats + 1 - 2 * y0));
        if (y0 == 0) m = static_cast<__mmask16>(m & ~1u);
        V v[8];
        loadBlock(c, 8 * y0 - 4, m, cnt, v);
        for (int j = 0; j < cnt; ++j) {
            const std::int64_t k = y0 + j;
            if (k == 0) x0 = v[j].im;
            else if (k == h) xh = v[j].re;
            else A.put(k, v[j]);
        }
    }
    for (std::int64_t k = 1; 2 * k < h; ++k) {
        const V xk = A.get(k), xm = A.get(h - k);
        const V xc{xm.re, vneg(xm.im)};
        const V s{aFirst(xk.re, xc.re), bFirst(xk.im, xc.im)}, d = bf::sub(xk, xc);
        const C32 t = table[k - 1];
        const L ar = bf::splat<L>(t.re), ai = bf::splat<L>(-t.im);
        const L qr = vsub(vmul(ar, d.re), vmul(ai, d.im)), qi = bFirst(vmul(ar, d.im), vmul(ai, d.re));
        const V q{vneg(qi), qr};
        A.put(k, V{bFirst(s.re, q.re), bFirst(s.im, q.im)});
        const V e = bf::sub(s, q);
        A.put(h - k, V{e.re, vneg(e.im)});
    }
    if (h % 2 == 0) {
        const V mid = A.get(h / 2);
        const L two = bf::splat<L>(2.f);
        A.put(h / 2, V{vmul(two, mid.re), vneg(vmul(two, mid.im))});
    }
    A.put(0, V{bFirst(x0, xh), vsub(x0, xh)});
    rowsOut<V>(c, h, [&](std::int64_t k) { return A.get(k); }, [&](std::int64_t k, V v) { A.put(k, v); });
}

}  // namespace

bool columnsCover(const std::uint8_t* block) {
    const DftSpec1D* s = spec_of(block);
    return s->id == kIdComplex && s->length > 16 && !s->isPowerOfTwo &&
           (s->primeFact || s->length <= 50);
}

std::int64_t columnsWorkBytes(const std::uint8_t* block, int lanes) {
    const DftSpec1D* s = spec_of(block);
    if (!s->primeFact) return 0;
    return std::int64_t(lanes <= 8 ? 64 : 128) * s->length;
}

template <bool Inv>
void columns(const std::uint8_t* block, int P, int K, int lanes, const void* src,
             std::int64_t sStep, void* dst, std::int64_t dStep, float* work, float* work2,
             std::int64_t first) {
    const DftSpec1D* s = spec_of(block);
    const bool norm = Inv ? s->invNormalize : s->fwdNormalize;
    const Io c{fft::RowIoTables(fft::ColumnLayout{P, K}, lanes), static_cast<const char*>(src), sStep, static_cast<char*>(dst),
               dStep, norm && s->scale != 1.0f, s->scale};
#ifdef ZOT_EMULATED_AVX512
    if (lanes <= 8) run<Inv, CV8>(s, s->length, c, work, work2, first);
#else
    if (lanes <= 8 && first != kSixteenLanes) run<Inv, CV8>(s, s->length, c, work, work2, first);
#endif
    else run<Inv, CV>(s, s->length, c, work, work2, first);
}
// Rows through the columns' kernel, value y of row r in lane r, the area on the stack or split
// between the caller's buffer and the stack.
// Real rows of an even length n through the complex transform of n/2 values on the pairs of
// floats, with the per-row steps of the one-dimensional executor around it on an aligned copy
// of each row (in the stack area, free before and after the transform): forward, the
// recombination, the scale and the move to the Pack layout after it; inverse, the move to the
// Perm layout and the recombination before it.
namespace {
bool realRows(const DftSpec1D* s) {
    const int L = s->length / 2;
    return s->id == kIdReal && s->length % 2 == 0 && L > 16 && !s->isPowerOfTwo &&
           (s->primeFact || L <= 50);
}
}  // namespace

int rowLanes(const std::uint8_t* block, std::int64_t room) {
    const DftSpec1D* s = spec_of(block);
    const bool real = s->id == kIdReal;
    if (real ? !realRows(s) : !columnsCover(block)) return 0;
    if (!s->primeFact) return 16;
    const std::int64_t L = real ? s->length / 2 : s->length;
    for (int lanes : {16, 8}) {
        const std::int64_t need = (lanes == 8 ? 64 : 128) * L;
        if (need <= kRowsArea || (need <= kRowsSplit && need + 128 <= room + kRowsArea)) return lanes;
    }
    return 0;
}

bool rowsCover(const std::uint8_t* block) { return rowLanes(block, 0) == 16; }

template <bool Inv>
void rows(const std::uint8_t* block, int lanes, const void* src, std::int64_t sStep, void* dst,
          std::int64_t dStep, std::uint8_t* buffer, std::int64_t room) {
    const DftSpec1D* s = spec_of(block);
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: the prime-factor plans eight rows at a time, on native lanes with
    // the columns inlined; each group's rows read before they are written, as the caller's are)
    if (lanes > 8 && s->primeFact) {
        rows<Inv>(block, 8, src, sStep, dst, dStep, buffer, room);
        rows<Inv>(block, lanes - 8, static_cast<const char*>(src) + 8 * sStep, sStep,
                  static_cast<char*>(dst) + 8 * dStep, dStep, buffer, room);
        return;
    }
#endif
    const bool norm = Inv ? s->invNormalize : s->fwdNormalize;
    const bool real = s->id == kIdReal;
    const int n = s->length, L = real ? n / 2 : n;
    alignas(64) float area[kRowsArea / 4];
    const bool scaleHere = norm && s->scale != 1.0f;
    const std::int64_t need = s->primeFact ? (lanes <= 8 ? 64 : 128) * std::int64_t(L) : 0;
    const bool split = need > kRowsArea;
    // inverse real rows: recombined into the destination first, transformed from there
    const bool recombIn = real && Inv;
    const Io c{fft::RowIoTables(fft::ColumnLayout{1, 1}, lanes), static_cast<const char*>(recombIn ? dst : src),
               recombIn ? dStep : sStep, static_cast<char*>(dst), dStep, scaleHere, s->scale, lanes,
               real && !Inv ? s->fwdRecombTable : nullptr, n * (real ? 4 : 8) >= 8192};
    float* lo = split ? reinterpret_cast<float*>(buffer) : area;
    float* hi = split ? area : nullptr;
    auto go = [&](auto lane) {
        using V = decltype(lane);
        if (recombIn) {
            Io in = c;
            in.src = static_cast<const char*>(src);
            in.sStep = sStep;
            in.norm = false;
            rowsIn<V>(in, L, s->primeFact ? areaOf<V>(L, lo, hi, split ? room : 0) : Area<V>{area, nullptr, L},
                      s->invRecombTable);
        }
        run<Inv, V>(s, L, c, lo, hi, split ? room : 0);
    };
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: the direct method's rows on sixteen lanes whatever their count, as a
    // whole group of sixteen takes them; where two NaNs meet, its eight-lane sums keep others)
    if (lanes <= 8 && s->primeFact) go(CV8{});
#else
    if (lanes <= 8) go(CV8{});
#endif
    else go(CV{});
}
template void rows<false>(const std::uint8_t*, int, const void*, std::int64_t, void*, std::int64_t,
                          std::uint8_t*, std::int64_t);
template void rows<true>(const std::uint8_t*, int, const void*, std::int64_t, void*, std::int64_t,
                         std::uint8_t*, std::int64_t);

template void columns<false>(const std::uint8_t*, int, int, int, const void*, std::int64_t, void*,
                             std::int64_t, float*, float*, std::int64_t);
template void columns<true>(const std::uint8_t*, int, int, int, const void*, std::int64_t, void*,
                            std::int64_t, float*, float*, std::int64_t);

}  // namespace zot::dft
