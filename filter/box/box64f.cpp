// Unbordered 64f box filter. The destination rows hold the row sums and the running vertical sum
// until they receive their results, so no work buffer is needed.
#include <algorithm>

#include "core/impl.h"
#include "simd/access.h"
#include "simd/rules.h"

namespace zot::box {
namespace {

// Rows lie a byte step apart whatever its remainder, so every element is read and written through
// the unaligned-safe type.
using F64 = Any<f64>;

enum class RowClass { Generic, W3, W5, Running };

// The row sums H(x) = S[x] + ... + S[x + mw - 1] of one window row, produced for x = 0, 1, 2, ...
// in order by the rule of the class. last selects the second form of the running class for the
// last window row of the call.
struct RowChain {
    const F64* S;
    int w, mw;
    bool last;
    f64 h = 0.0, run[2] = {0.0, 0.0};

    template <RowClass K>
    void start(const F64* s, int w_, int mw_, bool last_) {
        S = s;
        w = w_;
        mw = mw_;
        last = last_;
        if constexpr (K == RowClass::Generic) {
            f64 r0 = 0.0;
            if (mw == 2) {
                r0 = S[0];
            } else if (mw > 2) {
                f64 t = S[1];
                for (int k = 2; k <= mw - 2; ++k) t = t + S[k];
                r0 = S[0] + t;
            }
            h = r0;
        } else if constexpr (K == RowClass::Running) {
            for (int p = 0; p < 2 && p < w; ++p) {
                const F64* q = S + p;
                f64 r;
                int k;
                if (!last) {
                    // q0 + (q1 + q2) + (q3 + q4) + ..., the odd widths ending with q[mw - 2] alone.
                    r = q[0];
                    k = 1;
                    for (; k + 1 <= mw - 2; k += 2) r = r + (q[k] + q[k + 1]);
                    if (k == mw - 2) r = r + q[k];
                } else {
                    // q[0] .. q[mw - 3]: pairs from q0 for even widths, q0 then pairs for odd.
                    if (mw % 2 == 0) {
                        r = q[0] + q[1];
                        k = 2;
                    } else {
                        r = q[0];
                        k = 1;
                    }
                    for (; k + 1 <= mw - 3; k += 2) r = r + (q[k] + q[k + 1]);
                }
                run[p] = r;
            }
        }
    }
    template <RowClass K>
    f64 at(int x) {
        if constexpr (K == RowClass::Generic) {
            h = x == 0 ? h + S[mw - 1] : (h - S[x - 1]) + S[x - 1 + mw];
            return h;
        } else if constexpr (K == RowClass::W3) {
            return (S[x] + S[x + 1]) + S[x + 2];
        } else if constexpr (K == RowClass::W5) {
            return ((S[x] + S[x + 1]) + (S[x + 2] + S[x + 3])) + S[x + 4];
        } else {
            f64& r = run[x & 1];
            f64 v;
            if (!last) {
                v = r + S[x + mw - 1];
                if (x + 2 < w) r = ((v + S[x + mw]) - S[x + 1]) - S[x];
            } else {
                v = (S[x + mw - 2] + S[x + mw - 1]) + r;
                if (x + 2 < w) r = (v - S[x + 1]) - S[x];
            }
            return v;
        }
    }
};

// Window rows are summed a few at a time, their chains interleaved, over segments of columns;
// each segment's row sums then enter the vertical accumulation in row order.
constexpr int kRows = 4, kSeg = 256;

// The chains' state is held in locals for a segment (an even number of columns, so a segment
// starts on an even column), each running sum advancing two columns a step.
template <int NR, bool Last>
void fill_running(RowChain* ch, int x0, int n, f64 (*H)[kSeg]) {
    const int w = ch[0].w, mw = ch[0].mw;
    f64 a[NR], b[NR];
    const F64* S[NR];
    for (int i = 0; i < NR; ++i) {
        a[i] = ch[i].run[0];
        b[i] = ch[i].run[1];
        S[i] = ch[i].S;
    }
    auto step = [&](f64& r, const F64* q, int X) {
        f64 v;
        if constexpr (!Last) {
            v = r + q[X + mw - 1];
            if (X + 2 < w) r = ((v + q[X + mw]) - q[X + 1]) - q[X];
        } else {
            v = (q[X + mw - 2] + q[X + mw - 1]) + r;
            if (X + 2 < w) r = (v - q[X + 1]) - q[X];
        }
        return v;
    };
    for (int x = 0; x < n; x += 2) {
        const int X = x0 + x;
        for (int i = 0; i < NR; ++i) H[i][x] = step(a[i], S[i], X);
        if (x + 1 < n)
            for (int i = 0; i < NR; ++i) H[i][x + 1] = step(b[i], S[i], X + 1);
    }
    for (int i = 0; i < NR; ++i) {
        ch[i].run[0] = a[i];
        ch[i].run[1] = b[i];
    }
}

template <int NR>
void fill_generic(RowChain* ch, int x0, int n, f64 (*H)[kSeg]) {
    const int mw = ch[0].mw;
    f64 hs[NR];
    const F64* S[NR];
    for (int i = 0; i < NR; ++i) {
        hs[i] = ch[i].h;
        S[i] = ch[i].S;
    }
    int x = 0;
    if (x0 == 0) {
        for (int i = 0; i < NR; ++i) H[i][0] = hs[i] = hs[i] + S[i][mw - 1];
        x = 1;
    }
    for (; x < n; ++x) {
        const int X = x0 + x;
        for (int i = 0; i < NR; ++i) H[i][x] = hs[i] = (hs[i] - S[i][X - 1]) + S[i][X - 1 + mw];
    }
    for (int i = 0; i < NR; ++i) ch[i].h = hs[i];
}

template <RowClass K>
void fill(RowChain* ch, int nr, int x0, int n, f64 (*H)[kSeg]) {
    if constexpr (K == RowClass::Running) {
        if (nr == kRows)
            fill_running<kRows, false>(ch, x0, n, H);
        else
            for (int i = 0; i < nr; ++i) {
                if (ch[i].last)
                    fill_running<1, true>(ch + i, x0, n, H + i);
                else
                    fill_running<1, false>(ch + i, x0, n, H + i);
            }
    } else if constexpr (K == RowClass::Generic) {
        if (nr == kRows)
            fill_generic<kRows>(ch, x0, n, H);
        else
            for (int i = 0; i < nr; ++i) fill_generic<1>(ch + i, x0, n, H + i);
    }
}

template <RowClass K>
void box64f_rows(const F64* origin, s64 ss, F64* pDst, s64 ds, int w, int h, int mw, int mh) {
    auto S = [&](s64 r) { return row_at(origin, ss, r); };
    auto D = [&](s64 r) { return row_at(pDst, ds, r); };
    const f64 R = 1.0 / (f64(mw) * f64(mh));
    const int n = std::min(mh, h);
    const int lastRow = mh == 1 ? h - 1 : h + mh - 2;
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
    if constexpr (K == RowClass::W3 || K == RowClass::W5) {
        // Direct sums, formed where they are used.
        for (int r = 0; r <= lastRow; ++r) {
            RowChain c;
            c.start<K>(S(r), w, mw, false);
            vrow(r, 0, w, [&c](int x) { return c.at<K>(x); });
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
                vrow(r + i, x0, cnt, [hv](int x) { return hv[x]; });
            }
        }
        r += nr;
    }
}

StatusCode box64f(const f64* pSrc, int srcStep, f64* pDst, int dstStep, ImageSize roi,
                  ImageSize mask, ImagePoint anchor) {
    if (!pSrc || !pDst) return StatusNullPointer;
    const int w = roi.width, h = roi.height, mw = mask.width, mh = mask.height;
    if (w < 1 || h < 1 || mw < 1 || mh < 1) return StatusBadSize;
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

ZOT_ENTRY(zotiFilterBox_64f_C1R)(const zot64f* s, int ss, zot64f* d, int ds, ImageSize r, ImageSize m, ImagePoint a) { return zot::box::box64f(s, ss, d, ds, r, m, a); }
