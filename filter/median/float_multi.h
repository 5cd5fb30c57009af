// Medians without a border of 32f three- and four-channel images and of 64f one-channel images,
// any odd mask placed by an anchor: destination pixel (x, y) takes, per channel (C4: all four),
// the ((N >> 1) + 1)-th smallest of the N = mw x mh values of columns x - anchor.x to
// x - anchor.x + mw - 1 and the matching rows, read from the memory around the region. Floats
// are ordered by their keys (-NaN < -inf < -0 < +0 < +inf < +NaN), so a result never depends on
// the mask's path. Rows are addressed in whole elements (a step divided by the element size,
// rounded down). Windows of up to kVectorMax values are selected in registers; larger ones
// gather their keys into the caller's work buffer.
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

// The fixed masks and the copy run with no buffer: their windows must be selected in registers.
static_assert(kVectorMax >= 25, "windows of up to 25 values are selected without a buffer");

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

// The fixed masks (MW x MH of at most 25 values) with the window size known when compiled, so that
// the rank engine's selection runs on registers: the engine's register path, unrolled.
template <class T, int C, int MW, int MH>
void fixed_row(const Rows& r, T* out, int W) {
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
        KT::store(out + x, m, KT::value(E::select(v, N)));
    }
}

// 3x3: each source column of three is sorted once for the three outputs that share it (low,
// middle, high; in blocks of 32 registers of a row), and each output is the median of the largest
// low, the median middle and the smallest high of its three columns, exact for the keys' total
// order.
template <class T, int C>
void square3_row(const Rows& r, T* out, int W) {
    using E = Engine<T, C, false>;
    using KT = Keys<T>;
    using Key = typename KT::K;
    constexpr int L = E::L, ES = E::ES, BE = 32 * L, PAD = 2 * C + 2 * L;
    alignas(64) Key lo[BE + PAD], mi[BE + PAD], hi[BE + PAD];
    auto med3 = [](__m512i a, __m512i b, __m512i c) {
        return KT::max(KT::min(a, b), KT::min(KT::max(a, b), c));
    };
    const s64 n = s64(W) * C;
    for (s64 x0 = 0; x0 < n; x0 += BE) {
        const s64 cnt = std::min<s64>(BE, n - x0), scnt = cnt + 2 * C;
        // Columns up to one register past the last one read, zero keys beyond the source.
        for (s64 t = 0; t < scnt + L; t += L) {
            const u64 m = t >= scnt ? 0 : scnt - t >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(scnt - t));
            const s64 off = (x0 + t) * ES;
            const __m512i a = KT::key(KT::load(r.row(0) + off, m)), b = KT::key(KT::load(r.row(1) + off, m)),
                          c = KT::key(KT::load(r.row(2) + off, m));
            const __m512i l = KT::min(a, b), h = KT::max(a, b), mc = KT::max(l, c);
            _mm512_store_si512(lo + t, KT::min(l, c));
            _mm512_store_si512(mi + t, KT::min(mc, h));
            _mm512_store_si512(hi + t, KT::max(mc, h));
        }
        for (s64 x = 0; x < cnt; x += L) {
            const u64 m = cnt - x >= L ? ~0ull >> (64 - L) : _bzhi_u64(~0ull, unsigned(cnt - x));
            auto at = [x](const Key* a, int d) { return _mm512_loadu_si512(a + x + d * C); };
            const __m512i low = KT::max(KT::max(at(lo, 0), at(lo, 1)), at(lo, 2));
            const __m512i high = KT::min(KT::min(at(hi, 0), at(hi, 1)), at(hi, 2));
            const __m512i mid = med3(at(mi, 0), at(mi, 1), at(mi, 2));
            KT::store(out + x0 + x, m, KT::value(med3(low, mid, high)));
        }
    }
}

template <class T, int C>
using FixedRow = void (*)(const Rows&, T*, int);

template <class T, int C>
FixedRow<T, C> fixed_row_of(int mw, int mh) {
    if (mw == 3 && mh == 3) return square3_row<T, C>;
    if (mw == 5 && mh == 5) return fixed_row<T, C, 5, 5>;
    if (mw == 3 && mh == 1) return fixed_row<T, C, 3, 1>;
    if (mw == 5 && mh == 1) return fixed_row<T, C, 5, 1>;
    if (mw == 1 && mh == 3) return fixed_row<T, C, 1, 3>;
    if (mw == 1 && mh == 5) return fixed_row<T, C, 1, 5>;
    return nullptr;
}

// 32f C3/C4 (kStepCheck: the source step must hold the window row, the buffer is needed only
// off the fixed masks) and 64f C1 (the buffer always needed, no step comparison).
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
    for (int y = 0; y < roi.height; ++y) {
        const Rows r{reinterpret_cast<const u8*>(row_at(src, sstep, s64(y) - anchor.y)) - s64(anchor.x) * C * ES,
                     sstep, 0, 0};
        T* out = row_at(dst, dstep, y);
        if (fixed)
            fixed(r, out, roi.width);
        else if (n <= kVectorMax || room)
            Engine<T, C, false>::row(r, out, roi.width, g, keys);
        else
            gather_row_short<T, C>(r, out, roi.width, g, keys);
    }
    return StatusOk;
}

}  // namespace zot::median
