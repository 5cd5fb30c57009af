// Unbordered 64f box filter. The destination rows hold the row sums and the running vertical sum
// until they receive their results, so no work buffer is needed.
#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "filter/window/window.h"
#include "simd/access.h"
#include "simd/first_operand.h"
#include "simd/rules.h"

namespace zot::box {
namespace {

// Rows lie a byte step apart whatever its remainder, so every element is read and written through
// the unaligned-safe type.
using F64 = Any<f64>;

// The row sums of a window row come from the sliding-window core's double-precision row chains
// (filter/window/window.h), in the order of additions of each width class.
using window::fill;
using window::kRows;
using window::kSeg;
using window::RowChain;
using window::RowClass;

// The sums, differences and products keep the left operand first as written (a NaN result then
// carries that operand's payload and sign). The portable build also takes them four columns a vector
// and one for the remaining columns.
inline f64 add(f64 a, f64 b) { return a + b; }
inline f64 sub(f64 a, f64 b) { return a - b; }
inline f64 mul(f64 a, f64 b) { return a * b; }
#ifdef ZOT_EMULATED_AVX512
inline __m256d add(__m256d a, __m256d b) { return add_first(a, b); }
inline __m256d sub(__m256d a, __m256d b) { return sub_first(a, b); }
inline __m256d mul(f64 a, __m256d b) { return mul_first(_mm256_set1_pd(a), b); }
inline __m128d add(__m128d a, __m128d b) { return add_first(a, b); }
inline __m128d sub(__m128d a, __m128d b) { return sub_first(a, b); }
inline __m128d mul(f64 a, __m128d b) { return mul_first(_mm_set_sd(a), b); }
#endif

template <RowClass K>
void box64f_rows(const F64* origin, s64 ss, F64* pDst, s64 ds, int w, int h, int mw, int mh) {
    auto S = [&](s64 r) { return row_at(origin, ss, r); };
    auto D = [&](s64 r) { return row_at(pDst, ds, r); };
    const f64 R = 1.0 / (f64(mw) * f64(mh));
    const int n = std::min(mh, h);
    const int lastRow = mh == 1 ? h - 1 : h + mh - 2;
#ifdef ZOT_EMULATED_AVX512
    // Row r's sums hv[x] (columns x0 .. x0 + cnt - 1) enter the vertical accumulation, four
    // columns a vector and the rest one by one, each column's operations its own. A row's sum is
    // added to the running sum with the row's sum first for the direct widths, with the running
    // sum first for the others (the order of their four-column steps): the same in the last
    // columns of a row as in those steps.
    constexpr bool runFirst = K == RowClass::Generic || K == RowClass::Running;
    auto acc = [](auto v, auto s) {
        if constexpr (runFirst) return add(s, v);
        else return add(v, s);
    };
    auto vrow = [&](int r, int x0, int cnt, const f64* hv) {
        auto each = [cnt, hv](auto body) {
            int x = 0;
            for (; x + 4 <= cnt; x += 4)
                body(x, [](const F64* q) { return _mm256_loadu_pd(reinterpret_cast<const f64*>(q)); },
                     _mm256_loadu_pd(hv + x), [](F64* q, __m256d v) { _mm256_storeu_pd(reinterpret_cast<f64*>(q), v); });
            for (; x < cnt; ++x)
                body(x, [](const F64* q) { return _mm_castsi128_pd(_mm_loadu_si64(q)); },
                     _mm_load_sd(hv + x), [](F64* q, __m128d v) { _mm_storeu_si64(q, _mm_castpd_si128(v)); });
        };
        if (mh == 1) {
            F64* d = D(r) + x0;
            each([&](int x, auto, auto v, auto st) { st(d + x, mul(R, v)); });
        } else if (r == 0) {
            F64* d0 = D(0) + x0;
            F64* a = D(n - 1) + x0;
            each([&](int x, auto, auto v, auto st) {
                st(d0 + x, v);
                st(a + x, v);
            });
        } else if (r <= n - 2) {
            F64* dr = D(r) + x0;
            F64* a = D(n - 1) + x0;
            each([&](int x, auto ld, auto v, auto st) {
                st(dr + x, v);
                st(a + x, acc(v, ld(a + x)));
            });
        } else if (r <= mh - 2) {
            F64* a = D(n - 1) + x0;
            each([&](int x, auto ld, auto v, auto st) { st(a + x, acc(v, ld(a + x))); });
        } else {
            const int i = r - (mh - 1);
            if (i <= h - mh - 1) {
                F64* a = D(mh - 1 + i) + x0;
                F64* na = D(mh + i) + x0;
                F64* di = D(i) + x0;
                each([&](int x, auto ld, auto v, auto st) {
                    const auto t = acc(v, ld(a + x));
                    st(na + x, sub(t, ld(di + x)));
                    st(di + x, mul(R, t));
                    st(a + x, v);
                });
            } else if (i <= h - 2) {
                F64* a = D(h - 1) + x0;
                F64* di = D(i) + x0;
                each([&](int x, auto ld, auto v, auto st) {
                    const auto t = acc(v, ld(a + x));
                    st(a + x, sub(t, ld(di + x)));
                    st(di + x, mul(R, t));
                });
            } else {
                F64* a = D(h - 1) + x0;
                each([&](int x, auto ld, auto v, auto st) { st(a + x, mul(R, acc(v, ld(a + x)))); });
            }
        }
    };
#else
    // Row r's sums hv(x) (columns x0 .. x0 + cnt - 1) enter the vertical accumulation.
    auto vrow = [&](int r, int x0, int cnt, auto hv) {
        if (mh == 1) {
            F64* d = D(r) + x0;
            for (int x = 0; x < cnt; ++x) d[x] = R * hv(x);
        } else if (r == 0) {
            F64* d0 = D(0) + x0;
            F64* a = D(n - 1) + x0;
            for (int x = 0; x < cnt; ++x) {
                d0[x] = hv(x);
                a[x] = hv(x);
            }
        } else if (r <= n - 2) {
            F64* dr = D(r) + x0;
            F64* a = D(n - 1) + x0;
            for (int x = 0; x < cnt; ++x) {
                dr[x] = hv(x);
                a[x] = hv(x) + a[x];
            }
        } else if (r <= mh - 2) {
            F64* a = D(n - 1) + x0;
            for (int x = 0; x < cnt; ++x) a[x] = hv(x) + a[x];
        } else {
            const int i = r - (mh - 1);
            if (i <= h - mh - 1) {
                F64* a = D(mh - 1 + i) + x0;
                F64* na = D(mh + i) + x0;
                F64* di = D(i) + x0;
                for (int x = 0; x < cnt; ++x) {
                    const f64 t = hv(x) + a[x];
                    na[x] = t - di[x];
                    di[x] = R * t;
                    a[x] = hv(x);
                }
            } else if (i <= h - 2) {
                F64* a = D(h - 1) + x0;
                F64* di = D(i) + x0;
                for (int x = 0; x < cnt; ++x) {
                    const f64 t = hv(x) + a[x];
                    a[x] = t - di[x];
                    di[x] = R * t;
                }
            } else {
                F64* a = D(h - 1) + x0;
                for (int x = 0; x < cnt; ++x) a[x] = R * (hv(x) + a[x]);
            }
        }
    };
#endif
    if constexpr (K == RowClass::W3 || K == RowClass::W5) {
        // Direct sums, formed where they are used.
        for (int r = 0; r <= lastRow; ++r) {
#ifdef ZOT_EMULATED_AVX512
            // A segment's sums into a buffer, four columns a vector, then the vertical step. The
            // two pairs of a width of five are added the earlier pair first in every row (where
            // NaNs meet, a row's sum keeps its leftmost NaN, as a width of three does); the rows
            // that only add to the running sum and the last h - 1 rows had added the later pair
            // first, as their scalar steps were compiled (only a NaN's sign and payload can tell).
            alignas(32) f64 Hs[kSeg];
            const Any<f64>* q = S(r);
            auto L = [q](int x) { return _mm256_loadu_pd(reinterpret_cast<const f64*>(q + x)); };
            for (int x0 = 0; x0 < w; x0 += kSeg) {
                const int cnt = std::min(kSeg, w - x0);
                int x = 0;
                auto sum = [](auto ld, int X) {
                    if constexpr (K == RowClass::W3) {
                        return add(add(ld(X), ld(X + 1)), ld(X + 2));
                    } else {
                        const auto p01 = add(ld(X), ld(X + 1)), p23 = add(ld(X + 2), ld(X + 3));
                        return add(add(p01, p23), ld(X + 4));
                    }
                };
                for (; x + 4 <= cnt; x += 4) _mm256_store_pd(Hs + x, sum(L, x0 + x));
                for (; x < cnt; ++x) Hs[x] = _mm_cvtsd_f64(sum([q](int X) { return _mm_castsi128_pd(_mm_loadu_si64(q + X)); }, x0 + x));
                vrow(r, x0, cnt, Hs);
            }
#else
            RowChain c;
            c.start<K>(S(r), w, mw, false);
            vrow(r, 0, w, [&c](int x) { return c.at<K>(x); });
#endif
        }
        return;
    }
    alignas(64) f64 H[kRows][kSeg];
    RowChain ch[kRows];
    for (int r = 0; r <= lastRow;) {
        // The last window row (second form of the running class) is summed alone.
        const int nr = r == lastRow ? 1 : std::min(kRows, lastRow - r);
        for (int i = 0; i < nr; ++i) ch[i].start<K>(S(r + i), w, mw, r + i == lastRow && mh > 1);
        for (int x0 = 0; x0 < w; x0 += kSeg) {
            const int cnt = std::min(kSeg, w - x0);
            fill<K>(ch, nr, x0, cnt, H);
            for (int i = 0; i < nr; ++i) {
                const f64* hv = H[i];
#ifdef ZOT_EMULATED_AVX512
                vrow(r + i, x0, cnt, hv);
#else
                vrow(r + i, x0, cnt, [hv](int x) { return hv[x]; });
#endif
            }
        }
        r += nr;
    }
}

// Chk: the checks of the pointers and the region (engine::Checks, as the family table states them);
// then the mask (-6), the steps against the rows they must hold (-14) and the anchor (-34).
template <class Chk>
StatusCode box64f(const f64* pSrc, int srcStep, f64* pDst, int dstStep, ImageSize roi,
                  ImageSize mask, ImagePoint anchor) {
    if (StatusCode st = Chk::run({roi, 1, 8, {pSrc, pDst}, {}})) return st;
    const int w = roi.width, h = roi.height, mw = mask.width, mh = mask.height;
    if (mw < 1 || mh < 1) return StatusBadSize;
    if (s64(srcStep) < (s64(w) + mw - 1) * 8 || s64(dstStep) < s64(w) * 8) return StatusBadStep;
    if (anchor.x < 0 || anchor.x >= mw || anchor.y < 0 || anchor.y >= mh) return StatusBadAnchor;
    // Rows are addressed by the byte steps; the window origin is anchor.y rows up and anchor.x
    // elements left of the source pointer.
    const s64 ss = srcStep, ds = dstStep;
    const F64* origin = any_row(pSrc, ss, -s64(anchor.y)) - anchor.x;
    F64* dst = any_row(pDst, ds, 0);
    if (mw <= 2 || mh == 1)
        box64f_rows<RowClass::Generic>(origin, ss, dst, ds, w, h, mw, mh);
    else if (mw == 3)
        box64f_rows<RowClass::W3>(origin, ss, dst, ds, w, h, mw, mh);
    else if (mw == 5)
        box64f_rows<RowClass::W5>(origin, ss, dst, ds, w, h, mw, mh);
    else
        box64f_rows<RowClass::Running>(origin, ss, dst, ds, w, h, mw, mh);
    return StatusOk;
}

}  // namespace
}  // namespace zot::box

// The entry, generated from core/families.py.
#include "entries/filter_box_box64f.inc"
