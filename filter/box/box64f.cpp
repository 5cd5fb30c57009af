// Unbordered 64f box filter. The destination rows hold the row sums and the running vertical sum
// until they receive their results, so no work buffer is needed.
#include <algorithm>

#include "core/impl.h"
#include "vector/rules.h"

namespace zot::box {
namespace {

enum class RowClass { Generic, W3, W5, Running };

// Calls f(x, H(x)) for x = 0 .. w - 1 in order: the sums of S[x] .. S[x + mw - 1] by the rule of
// the class. last selects the second form of the running class for the last window row.
template <class F>
void row_sums(const f64* S, int w, int mw, RowClass cls, bool last, F&& f) {
    switch (cls) {
        case RowClass::Generic: {
            f64 r0 = 0.0;
            if (mw == 2) {
                r0 = S[0];
            } else if (mw > 2) {
                f64 t = S[1];
                for (int k = 2; k <= mw - 2; ++k) t = t + S[k];
                r0 = S[0] + t;
            }
            f64 h = r0 + S[mw - 1];
            f(0, h);
            for (int x = 0; x + 1 < w; ++x) {
                h = (h - S[x]) + S[x + mw];
                f(x + 1, h);
            }
            return;
        }
        case RowClass::W3:
            for (int x = 0; x < w; ++x) f(x, (S[x] + S[x + 1]) + S[x + 2]);
            return;
        case RowClass::W5:
            for (int x = 0; x < w; ++x)
                f(x, ((S[x] + S[x + 1]) + (S[x + 2] + S[x + 3])) + S[x + 4]);
            return;
        case RowClass::Running: {
            f64 run[2];
            for (int p = 0; p < 2 && p < w; ++p) {
                const f64* s = S + p;
                f64 r;
                if (!last) {
                    // s0 + (s1 + s2) + (s3 + s4) + ..., the odd widths ending with s[mw - 2] alone.
                    r = s[0];
                    int k = 1;
                    for (; k + 1 <= mw - 2; k += 2) r = r + (s[k] + s[k + 1]);
                    if (k == mw - 2) r = r + s[k];
                } else {
                    // s[0] .. s[mw - 3]: pairs from s0 for even widths, s0 then pairs for odd.
                    int k;
                    if (mw % 2 == 0) {
                        r = s[0] + s[1];
                        k = 2;
                    } else {
                        r = s[0];
                        k = 1;
                    }
                    for (; k + 1 <= mw - 3; k += 2) r = r + (s[k] + s[k + 1]);
                }
                run[p] = r;
            }
            for (int x = 0; x < w; ++x) {
                f64& r = run[x & 1];
                f64 h;
                if (!last) {
                    h = r + S[x + mw - 1];
                    if (x + 2 < w) r = ((h + S[x + mw]) - S[x + 1]) - S[x];
                } else {
                    h = (S[x + mw - 2] + S[x + mw - 1]) + r;
                    if (x + 2 < w) r = (h - S[x + 1]) - S[x];
                }
                f(x, h);
            }
            return;
        }
    }
}

StatusCode box64f(const f64* pSrc, int srcStep, f64* pDst, int dstStep, ImageSize roi,
                  ImageSize mask, ImagePoint anchor) {
    if (!pSrc || !pDst) return StatusNullPointer;
    const int w = roi.width, h = roi.height, mw = mask.width, mh = mask.height;
    if (w < 1 || h < 1 || mw < 1 || mh < 1) return StatusBadSize;
    if (s64(srcStep) < (s64(w) + mw - 1) * 8 || s64(dstStep) < s64(w) * 8) return StatusBadStep;
    if (anchor.x < 0 || anchor.x >= mw || anchor.y < 0 || anchor.y >= mh) return StatusBadAnchor;
    const s64 ss = srcStep >> 3, dsE = dstStep >> 3;
    const f64* origin = pSrc - (s64(anchor.y) * ss + anchor.x);
    auto S = [&](s64 r) { return origin + r * ss; };
    auto D = [&](s64 r) { return pDst + r * dsE; };
    const f64 R = 1.0 / (f64(mw) * f64(mh));
    RowClass cls = (mw <= 2 || mh == 1) ? RowClass::Generic
                   : mw == 3            ? RowClass::W3
                   : mw == 5            ? RowClass::W5
                                        : RowClass::Running;
    if (mh == 1) {
        for (int y = 0; y < h; ++y) {
            f64* d = D(y);
            row_sums(S(y), w, mw, cls, false, [&](int x, f64 v) { d[x] = R * v; });
        }
        return StatusOk;
    }
    const int n = std::min(mh, h);
    const int lastRow = h + mh - 2;
    for (int r = 0; r <= lastRow; ++r) {
        const bool last = r == lastRow;
        if (r == 0) {
            f64* d0 = D(0);
            f64* a = D(n - 1);
            row_sums(S(0), w, mw, cls, last, [&](int x, f64 v) { d0[x] = v; a[x] = v; });
        } else if (r <= n - 2) {
            f64* dr = D(r);
            f64* a = D(n - 1);
            row_sums(S(r), w, mw, cls, last, [&](int x, f64 v) { dr[x] = v; a[x] = v + a[x]; });
        } else if (r <= mh - 2) {
            f64* a = D(n - 1);
            row_sums(S(r), w, mw, cls, last, [&](int x, f64 v) { a[x] = v + a[x]; });
        } else {
            const int i = r - (mh - 1);
            if (i <= h - mh - 1) {
                f64* a = D(mh - 1 + i);
                f64* na = D(mh + i);
                f64* di = D(i);
                row_sums(S(r), w, mw, cls, last, [&](int x, f64 v) {
                    f64 t = v + a[x];
                    na[x] = t - di[x];
                    di[x] = R * t;
                    a[x] = v;
                });
            } else if (i <= h - 2) {
                f64* a = D(h - 1);
                f64* di = D(i);
                row_sums(S(r), w, mw, cls, last, [&](int x, f64 v) {
                    f64 t = v + a[x];
                    a[x] = t - di[x];
                    di[x] = R * t;
                });
            } else {
                f64* a = D(h - 1);
                row_sums(S(r), w, mw, cls, last, [&](int x, f64 v) { a[x] = R * (v + a[x]); });
            }
        }
    }
    return StatusOk;
}

}  // namespace
}  // namespace zot::box

ZOT_ENTRY(zotiFilterBox_64f_C1R)(const zot64f* s, int ss, zot64f* d, int ds, ImageSize r, ImageSize m, ImagePoint a) { return zot::box::box64f(s, ss, d, ds, r, m, a); }
