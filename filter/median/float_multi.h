// Medians without a border of 32f three- and four-channel images and of 64f one-channel images,
// any odd mask placed by an anchor: destination pixel (x, y) takes, per channel (C4: all four),
// the ((N >> 1) + 1)-th smallest of the N = mw x mh values of columns x - anchor.x to
// x - anchor.x + mw - 1 and the matching rows, read from the memory around the region. Floats
// are ordered by their keys (-NaN < -inf < -0 < +0 < +inf < +NaN), so a result never depends on
// the mask's path. Rows are addressed in whole elements (a step divided by the element size,
// rounded down). The squares of 3 and 5 select from sorted columns and the lines of 3 and 5 by
// forgetful selection unrolled, with no buffer; other windows of up to kVectorMax values are
// selected in registers by forgetful selection, larger ones gather their keys into the caller's
// work buffer.
#pragma once
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filter/median/median.h"

namespace zot::median {

// The masks with a kernel of their own in the contract (3x3, 5x5 and the lines of 3 and 5), which
// need no work buffer; 1x1 is a copy.
inline bool float_fixed_mask(int mw, int mh) {
    return (mw == mh && (mw == 3 || mw == 5)) || (mh == 1 && (mw == 3 || mw == 5)) ||
           (mw == 1 && (mh == 3 || mh == 5));
}

// The copy (1x1) runs with no buffer: it must be selected in registers.
static_assert(kVectorMax >= 1, "a window of one value is selected without a buffer");

// Work-buffer bytes: 32f 4 x mw x mh, 64f (136 x mw x mh + 208) rounded down to 16.
template <class T>
inline s64 float_buffer_bytes(int mw, int mh) {
    const s64 n = s64(mw) * mh;
    return sizeof(T) == 4 ? 4 * n : (136 * n + 208) & ~s64(15);
}

template <class T>
StatusCode float_buffer_size(ImageSize roi, ImageSize mask, unsigned ch, int* p) {
    if (!p) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (mask.width < 1 || mask.height < 1 || !(mask.width & 1) || !(mask.height & 1))
        return StatusBadMaskSize;
    if (ch != 1 && ch != 3 && ch != 4) return StatusBadChannelCount;
    const s64 total = float_buffer_bytes<T>(mask.width, mask.height);
    if (!fits31(total)) {
        *p = 0;
        return StatusSizeOverflow;
    }
    *p = int(total);
    return StatusOk;
}

// One output row by gathering keys into a buffer that holds only n - 1 of them (a 32f buffer of
// exactly 4n bytes at an address that is not a multiple of 4): the last window value v is kept
// apart, and with s the n - 1 others in order, the k-th smallest of all (k = n >> 1, 1 <= k <=
// n - 2) is max(s[k - 1], min(v, s[k])).
template <class T, int C>
void gather_row_short(const Rows& r, T* out, int W, const Geometry& g, void* keysArea) {
    using KT = Keys<T>;
    using Key = typename KT::K;
    const int mw = g.mw, mh = g.mh, n = mw * mh, k = n >> 1;
    Key* keys = static_cast<Key*>(keysArea);
    for (int c = 0; c < C; ++c)
        for (int x = 0; x < W; ++x) {
            int t = 0;
            Key last = 0;
            for (int j = 0; j < mh; ++j) {
                const filt::Any<T>* p = reinterpret_cast<const filt::Any<T>*>(r.row(j)) + s64(x) * C + c;
                for (int i = 0; i < mw; ++i) {
                    const Key kv = KT::key(T(p[s64(i) * C]));
                    if (t < n - 1) keys[t++] = kv;
                    else last = kv;
                }
            }
            std::nth_element(keys, keys + k, keys + n - 1);
            const Key below = *std::max_element(keys, keys + k);
            const Key med = std::max(below, std::min(last, keys[k]));
            reinterpret_cast<filt::Any<T>*>(out)[s64(x) * C + c] = KT::value(med);
        }
}

// Keys back to values in two steps: k ^ (~(k >> sign) | sign bit), one ternary logic.
template <class T>
inline __m512i key_value(__m512i k) {
    if constexpr (sizeof(T) == 4)
        return _mm512_ternarylogic_epi32(k, _mm512_srai_epi32(k, 31), _mm512_set1_epi32(int(0x80000000u)), 0x4B);
    else
        return _mm512_ternarylogic_epi64(k, _mm512_srai_epi64(k, 63), _mm512_set1_epi64(s64(0x8000000000000000ull)), 0x4B);
}

// Candidate sets by min/max steps on keys, each value kept or dropped as a whole (equal keys are
// equal values, so which of equal values goes does not matter).
template <class KT>
struct Drop {
    // v[0..m-1] -> v[0..m-2] without its least value: the least so far is carried, the others kept.
    template <int M>
    static void min(__m512i* v) {
        __m512i c = v[0];
        for (int i = 1; i < M; ++i) {
            const __m512i lo = KT::min(c, v[i]);
            v[i - 1] = KT::max(c, v[i]);
            c = lo;
        }
    }
    template <int M>
    static void max(__m512i* v) {
        __m512i c = v[0];
        for (int i = 1; i < M; ++i) {
            const __m512i hi = KT::max(c, v[i]);
            v[i - 1] = KT::min(c, v[i]);
            c = hi;
        }
    }
    // v[0..m-1] -> v[0..m-3] without its least and its greatest value: pairs ordered, the least of
    // the lows carried out (an odd value last, its survivor joining the highs), then the greatest
    // of the highs.
    template <int M>
    static void extremes(__m512i* v) {
        constexpr int P = M / 2;
        __m512i lo[P], hi[P + 1], keep[M];
        for (int i = 0; i < P; ++i) {
            lo[i] = KT::min(v[2 * i], v[2 * i + 1]);
            hi[i] = KT::max(v[2 * i], v[2 * i + 1]);
        }
        int t = 0, h = P;
        __m512i c = lo[0];
        for (int i = 1; i < P; ++i) {
            keep[t++] = KT::max(c, lo[i]);
            c = KT::min(c, lo[i]);
        }
        if constexpr (M % 2) hi[h++] = KT::max(c, v[M - 1]);
        c = hi[0];
        for (int i = 1; i < h; ++i) {
            keep[t++] = KT::min(c, hi[i]);
            c = KT::max(c, hi[i]);
        }
        for (int i = 0; i < M - 2; ++i) v[i] = keep[i];
    }
    // extremes<M> for a count known only when running: the kept values are written over places
    // already read (the highs moved out first).
    static void extremes(__m512i* v, int m) {
        const int p = m / 2;
        __m512i hi[kVectorMax / 4 + 2];
        int t = 0, h = 0;
        for (int i = 0; i < p; ++i) {
            const __m512i a = v[2 * i], b = v[2 * i + 1];
            v[2 * i] = KT::min(a, b);
            hi[h++] = KT::max(a, b);
        }
        __m512i c = v[0];
        for (int i = 1; i < p; ++i) {
            const __m512i l = v[2 * i];
            v[t++] = KT::max(c, l);
            c = KT::min(c, l);
        }
        if (m % 2) hi[h++] = KT::max(c, v[m - 1]);
        c = hi[0];
        for (int i = 1; i < h; ++i) {
            v[t++] = KT::min(c, hi[i]);
            c = KT::max(c, hi[i]);
        }
    }
    // The median of the M values of v and the U of rest (M = U + 3): while values are left, the
    // least and the greatest of v lie on either side of the median of all (each has at most U
    // values outside v beyond it), so both go and the next value comes in; then the median of 3.
    template <int M, int U>
    static __m512i median(__m512i* v, const __m512i* rest) {
        static_assert(M == U + 3, "forgetful selection keeps three more values than are left");
        if constexpr (U == 0) {
            return KT::max(KT::min(v[0], v[1]), KT::min(KT::max(v[0], v[1]), v[2]));
        } else {
            extremes<M>(v);
            v[M - 2] = rest[0];
            return median<M - 1, U - 1>(v, rest + 1);
        }
    }
};

// The lines of 3 and 5 (MW x MH) with the window size known when compiled: forgetful selection
// on registers, unrolled.
template <class T, int C, int MW, int MH>
void fixed_row(const Rows& r, T* out, int W, s64) {
    using E = Engine<T, C, false>;
    using KT = Keys<T>;
    constexpr int L = E::L, ES = E::ES, N = MW * MH;
    const s64 n = s64(W) * C;
    for (s64 x = 0; x < n; x += L) {
        const u64 m = n - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(n - x));
        __m512i v[N];
        for (int j = 0; j < MH; ++j) {
            const u8* p = r.row(j) + x * ES;
            for (int i = 0; i < MW; ++i) v[j * MW + i] = KT::key(KT::load(p + s64(i) * C * ES, m));
        }
        KT::store(out + x, m, key_value<T>(Drop<KT>::template median<N / 2 + 2, N / 2 - 1>(v, v + N / 2 + 2)));
    }
}

// Squares of 3 and 5, NR (1 or 2) output rows at a time from the M + NR - 1 source rows at base +
// j * pitch: each source column of M is sorted once for the M outputs of a row that share it (in
// blocks of BE elements of a row), rank row r holding the r-th smallest of every column; two
// output rows sort the M - 1 rows they share once and insert the row above or below into them.
// Then a value of rank c within rank row r has at least (r + 1)(c + 1) values of the window at or
// below it and (M - r)(M - c) at or above it, so only those with both counts at most (N + 1) / 2
// can be the median, and as many values lie surely below them as surely above. 3x3: the median
// of the largest low, the median middle and the smallest high. 5x5: thirteen candidates (the two
// largest of rank row 0, the three largest of row 1, the middle three of row 2, the three smallest
// of row 3, the two smallest of row 4), whose median is the window's. Exact for the keys' total
// order. The rows entering the next NR output rows and the next destination rows are prefetched.
template <class T, int C, int M, int NR>
void square_rows(const u8* base, s64 pitch, T* out, s64 dstep, int W) {
    using E = Engine<T, C, false>;
    using KT = Keys<T>;
    using Key = typename KT::K;
    constexpr int L = E::L, ES = E::ES, BE = (NR == 2 ? 16 : 32) * L,
                  PAD = ((M - 1) * C + L - 1) / L * L + 2 * L;  // rows of whole registers
    alignas(64) Key col[NR][M][BE + PAD];
    auto cx = [](__m512i& a, __m512i& b) {
        const __m512i lo = KT::min(a, b);
        b = KT::max(a, b);
        a = lo;
    };
    auto med3 = [](__m512i a, __m512i b, __m512i c) {
        return KT::max(KT::min(a, b), KT::min(KT::max(a, b), c));
    };
    const u8* rp[M + 3];
    for (int j = 0; j < M + 3; ++j) rp[j] = base + s64(j) * pitch;
    const s64 n = s64(W) * C;
    for (s64 x0 = 0; x0 < n; x0 += BE) {
        const s64 cnt = std::min<s64>(BE, n - x0), scnt = cnt + (M - 1) * C;
        // Columns up to one register past the last one read, zero keys beyond the source.
        for (s64 t = 0; t < scnt + L; t += L) {
            const u64 m = t >= scnt ? 0 : scnt - t >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(scnt - t));
            const s64 off = (x0 + t) * ES;
            __m512i v[M + 1];
            for (int j = 0; j < M + NR - 1; ++j) v[j] = KT::key(KT::load(rp[j] + off, m));
            for (int k = 0; k < NR; ++k)
                _mm_prefetch(reinterpret_cast<const char*>(rp[M + NR - 1 + k] + off), _MM_HINT_T0);
            // The M - 1 shared rows (1 .. M - 1 for two outputs, 0 .. M - 2 for one) sorted.
            __m512i* s = v + (NR == 2);
            if constexpr (M == 3) {
                cx(s[0], s[1]);
            } else {
                cx(s[0], s[1]);
                cx(s[2], s[3]);
                cx(s[0], s[2]);
                cx(s[1], s[3]);
                cx(s[1], s[2]);
            }
            // Inserting a into the sorted s: place i takes min(s[i], max(s[i - 1], a)).
            auto insert = [&](__m512i a, Key (*dst)[BE + PAD]) {
                for (int i = 0; i < M - 1; ++i) {
                    _mm512_store_si512(dst[i] + t, KT::min(s[i], a));
                    a = KT::max(s[i], a);
                }
                _mm512_store_si512(dst[M - 1] + t, a);
            };
            if constexpr (NR == 2) {
                insert(v[0], col[0]);
                insert(v[M], col[1]);
            } else {
                insert(v[M - 1], col[0]);
            }
        }
        for (int k = 0; k < NR; ++k) {
            T* o = row_at(out, dstep, k);
            for (s64 x = 0; x < cnt; x += L) {
                const u64 m = cnt - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(cnt - x));
                auto at = [x, &col, k](int rr, int d) { return _mm512_loadu_si512(col[k][rr] + x + d * C); };
                __m512i res;
                if constexpr (M == 3) {
                    const __m512i low = KT::max(KT::max(at(0, 0), at(0, 1)), at(0, 2));
                    const __m512i high = KT::min(KT::min(at(2, 0), at(2, 1)), at(2, 2));
                    res = med3(low, med3(at(1, 0), at(1, 1), at(1, 2)), high);
                } else {
                    using D = Drop<KT>;
                    __m512i c[13], v[5];
                    int t = 0;
                    auto load = [&](int rr) {
                        for (int d = 0; d < 5; ++d) v[d] = at(rr, d);
                    };
                    // Rank row 0: the two largest (the greatest carried, then the greatest of the rest).
                    load(0);
                    {
                        __m512i g = v[0], rest[4];
                        for (int d = 1; d < 5; ++d) {
                            rest[d - 1] = KT::min(g, v[d]);
                            g = KT::max(g, v[d]);
                        }
                        c[t++] = g;
                        c[t++] = KT::max(KT::max(rest[0], rest[1]), KT::max(rest[2], rest[3]));
                    }
                    load(1);  // the three largest
                    D::template min<5>(v);
                    D::template min<4>(v);
                    for (int q = 0; q < 3; ++q) c[t++] = v[q];
                    load(2);  // the middle three
                    D::template extremes<5>(v);
                    for (int q = 0; q < 3; ++q) c[t++] = v[q];
                    load(3);  // the three smallest
                    D::template max<5>(v);
                    D::template max<4>(v);
                    for (int q = 0; q < 3; ++q) c[t++] = v[q];
                    load(4);  // the two smallest
                    {
                        __m512i l = v[0], rest[4];
                        for (int d = 1; d < 5; ++d) {
                            rest[d - 1] = KT::max(l, v[d]);
                            l = KT::min(l, v[d]);
                        }
                        c[t++] = l;
                        c[t++] = KT::min(KT::min(rest[0], rest[1]), KT::min(rest[2], rest[3]));
                    }
                    res = D::template median<8, 5>(c, c + 8);
                }
                KT::store(o + x0 + x, m, key_value<T>(res));
                _mm_prefetch(reinterpret_cast<const char*>(o + x0 + x) + NR * dstep, _MM_HINT_ET0);
            }
        }
    }
}

// Other windows of at most kVectorMax values, in registers: forgetful selection (the first
// n / 2 + 2 values of the window, then the least and the greatest dropped before each next one).
template <class T, int C>
void forget_row(const Rows& r, T* out, int W, const Geometry& g) {
    using KT = Keys<T>;
    constexpr int ES = int(sizeof(T)), L = 64 / ES;
    const int mw = g.mw, mh = g.mh, n = mw * mh, m0 = n / 2 + 2;
    const u8* at[kVectorMax];
    for (int j = 0, t = 0; j < mh; ++j)
        for (int i = 0; i < mw; ++i) at[t++] = r.row(j) + s64(i) * C * ES;
    const s64 e = s64(W) * C;
    for (s64 x = 0; x < e; x += L) {
        const u64 m = e - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(e - x));
        auto key = [&](int t) { return KT::key(KT::load(at[t] + x * ES, m)); };
        __m512i res;
        if (n == 1) {
            res = key(0);
        } else {
            __m512i v[kVectorMax / 2 + 2];
            for (int t = 0; t < m0; ++t) v[t] = key(t);
            for (int t = m0, c = m0; t < n; ++t, --c) {
                Drop<KT>::extremes(v, c);
                v[c - 2] = key(t);
            }
            res = KT::max(KT::min(v[0], v[1]), KT::min(KT::max(v[0], v[1]), v[2]));
        }
        KT::store(out + x, m, key_value<T>(res));
    }
}

template <class T, int C>
using FixedRow = void (*)(const Rows&, T*, int, s64);

template <class T, int C>
FixedRow<T, C> fixed_row_of(int mw, int mh) {
    if (mw == 3 && mh == 1) return fixed_row<T, C, 3, 1>;
    if (mw == 5 && mh == 1) return fixed_row<T, C, 5, 1>;
    if (mw == 1 && mh == 3) return fixed_row<T, C, 1, 3>;
    if (mw == 1 && mh == 5) return fixed_row<T, C, 1, 5>;
    return nullptr;
}

// 32f C3/C4 (the source step must hold the window row; the buffer is needed only off the fixed
// masks and the copy) and 64f C1 (the buffer always needed, no step comparison).
template <class T, int C>
StatusCode float_median(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                        ImagePoint anchor, u8* buf) {
    constexpr bool k32 = sizeof(T) == 4;
    constexpr s64 ES = s64(sizeof(T));
    if (!src || !dst || (!k32 && !buf)) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (ss < 1 || ds < 1) return StatusBadStep;
    const int mw = mask.width, mh = mask.height;
    if (mw < 1 || mh < 1 || !(mw & 1) || !(mh & 1)) return StatusBadMaskSize;
    if (anchor.x < 0 || anchor.x >= mw || anchor.y < 0 || anchor.y >= mh) return StatusBadAnchor;
    const bool generic = !float_fixed_mask(mw, mh) && !(mw == 1 && mh == 1);
    if constexpr (k32) {
        if (s64(ss) < (s64(roi.width) + mw - 1) * C * ES) return StatusBadStep;
        if (generic && !buf) return StatusNullPointer;
    }
    if (generic && !fits31(float_buffer_bytes<T>(mw, mh))) return StatusSizeOverflow;
    const s64 sstep = ss / ES * ES, dstep = ds / ES * ES;
    const Geometry g(mask, anchor);
    using Key = typename Keys<T>::K;
    const s64 n = s64(mw) * mh;
    // The keys' area: the buffer from its first Key boundary.
    u8* keys = buf ? buf + ((-reinterpret_cast<std::uintptr_t>(buf)) & (sizeof(Key) - 1)) : nullptr;
    const bool room = buf && (buf + float_buffer_bytes<T>(mw, mh) - keys) / s64(sizeof(Key)) >= n;
    const FixedRow<T, C> fixed = fixed_row_of<T, C>(mw, mh);
    if (mw == mh && (mw == 3 || mw == 5)) {
        const auto one = mw == 3 ? square_rows<T, C, 3, 1> : square_rows<T, C, 5, 1>;
        const auto two = mw == 3 ? square_rows<T, C, 3, 2> : square_rows<T, C, 5, 2>;
        for (int y = 0; y < roi.height; y += 2) {
            const u8* base = reinterpret_cast<const u8*>(row_at(src, sstep, s64(y) - anchor.y)) - s64(anchor.x) * C * ES;
            (y + 1 < roi.height ? two : one)(base, sstep, row_at(dst, dstep, y), dstep, roi.width);
        }
        return StatusOk;
    }
    for (int y = 0; y < roi.height; ++y) {
        const Rows r{reinterpret_cast<const u8*>(row_at(src, sstep, s64(y) - anchor.y)) - s64(anchor.x) * C * ES,
                     sstep, 0, 0};
        T* out = row_at(dst, dstep, y);
        if (fixed)
            fixed(r, out, roi.width, dstep);
        else if (n <= kVectorMax)
            forget_row<T, C>(r, out, roi.width, g);
        else if (room)
            Engine<T, C, false>::row(r, out, roi.width, g, keys);
        else
            gather_row_short<T, C>(r, out, roi.width, g, keys);
    }
    return StatusOk;
}

}  // namespace zot::median
