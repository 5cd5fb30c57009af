// Histograms: the specification (levels per channel, given or evenly spaced), its size query and
// read-back, and the executors. Bin b of a channel counts the values v with level[b] <= v <
// level[b+1]. Integer images count every value first (on the statistics reduction loop) and sum
// the counters of each bin with the levels clamped to the pixel range: one exact rule for every
// region size. 32f images find each value's bin by bisection, or, for evenly spaced levels, from
// its position in steps, checked against the stored levels near a bin edge and wherever the
// position falls outside the bins.
//
// The specification, 80 + 4 x (sum of the level counts) bytes at the caller's address:
//   0 data type  4 channels  8 uniform flag  12 "hist"  16 + 4c level count  32 + 8c level address
//   64 + 4c uniform step (32f)  80 the level arrays, channel after channel (int32, or float for 32f)
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "image/lut/spec.h"
#include "image/stats/reduce.h"
#include "simd/access.h"
#include "simd/lanes.h"

namespace zot::hist {

using lut::get;
using lut::put;

constexpr u32 kHist = 0x74736968;
enum Field : std::size_t { kType = 0, kChannels = 4, kUniform = 8, kId = 12, kCount = 16, kLevels = 32, kStep = 64,
                           kData = 80 };

inline bool type_ok(int t) { return t == DataType8u || t == DataType16u || t == DataType16s || t == DataType32f; }
inline bool channels_ok(int c) { return c == 1 || c == 3 || c == 4; }

// x truncated toward zero to int32, saturated (NaN: the most negative value).
inline s32 trunc32(f64 x) {
    if (x >= 2147483648.0) return 0x7FFFFFFF;
    return cvtt_s32(x);
}

// Bytes of a specification: the header and every channel's levels.
inline s64 spec_size(const int* nLevels, int nch) {
    s64 size = kData;
    for (int c = 0; c < nch; ++c) size += 4 * s64(nLevels[c]);
    return size;
}

// Chk, here and below: the argument checks in their order (engine::Checks, as the family table
// states them); the channels' level counts are the Values check.
template <class Chk>
StatusCode get_buffer_size(int dataType, ImageSize roi, const int* nLevels, int nch, int, int* pSpecSize,
                           int* pBufferSize) {
    engine::CheckArgsF a(roi);
    a.pointers = {nLevels, pSpecSize, pBufferSize};
    a.channels_ok = channels_ok(nch);
    const auto levels_ok = [nLevels, nch] {
        for (int c = 0; c < nch; ++c)
            if (nLevels[c] < 2) return StatusBadHistogramLevels;
        return StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, levels_ok)) return st;
    const s64 size = spec_size(nLevels, nch);
    if (!fits31(size)) return StatusSizeOverflow;
    *pSpecSize = int(size);
    switch (dataType) {
        case DataType8u: *pBufferSize = 1024 * nch; return StatusOk;
        case DataType16u:
        case DataType16s: *pBufferSize = 262144 * nch; return StatusOk;
        case DataType32f: *pBufferSize = 0; return StatusOk;
        default: *pBufferSize = 0; return StatusBadDataType;
    }
}

// The header of a new specification; the identifier is cleared first and written by finish().
inline void start(HistogramSpec* spec, int dataType, int uniform, int nch) {
    put<u32>(spec, kId, 0);
    put<s32>(spec, kType, dataType);
    put<s32>(spec, kUniform, uniform);
    put<s32>(spec, kChannels, nch);
}
inline char* levels_at(HistogramSpec* spec, const int* nLevels, int c) {
    s64 off = kData;
    for (int i = 0; i < c; ++i) off += 4 * s64(nLevels[i]);
    return reinterpret_cast<char*>(spec) + off;
}
inline void finish(HistogramSpec* spec, const int* nLevels, int nch) {
    for (int c = 0; c < 4; ++c) {
        put<s32>(spec, kCount + 4 * c, c < nch ? nLevels[c] : 0);
        put<void*>(spec, kLevels + 8 * c, c < nch ? levels_at(spec, nLevels, c) : nullptr);
    }
    put<u32>(spec, kId, kHist);
}

// The initialisers' checks: the data type, the pointers, the channel count; then each channel's
// levels.
template <class Chk>
inline StatusCode init_checks(int dataType, engine::Few<const void*> p, int nch) {
    engine::CheckArgsF a(ImageSize{1, 1});
    a.pointers = p;
    a.type_ok = type_ok(dataType);
    a.channels_ok = channels_ok(nch);
    return Chk::run(a);
}

template <class Chk>
StatusCode init(int dataType, const f32* const* pLevels, const int* nLevels, int nch, HistogramSpec* pSpec) {
    if (StatusCode st = init_checks<Chk>(dataType, {pLevels, nLevels, pSpec}, nch)) return st;
    for (int c = 0; c < nch; ++c) {
        if (!pLevels[c]) return StatusNullPointer;
        if (nLevels[c] < 2) return StatusBadHistogramLevels;
        for (int i = 0; i + 1 < nLevels[c]; ++i)
            if (pLevels[c][i] >= pLevels[c][i + 1]) return StatusBadRange;
    }
    if (!fits31(spec_size(nLevels, nch))) return StatusSizeOverflow;  // as the size query
    start(pSpec, dataType, 0, nch);
    for (int c = 0; c < nch; ++c) {
        char* at = levels_at(pSpec, nLevels, c);
        for (int i = 0; i < nLevels[c]; ++i) {
            const f32 x = pLevels[c][i];
            if (dataType == DataType32f) {
                put<f32>(at, 4 * std::size_t(i), x);
                continue;
            }
            // The least integer not below x.
            const s32 t = trunc32(x);
            put<s32>(at, 4 * std::size_t(i), x > f32(t) && t != 0x7FFFFFFF ? t + 1 : t);
        }
    }
    finish(pSpec, nLevels, nch);
    return StatusOk;
}

template <class Chk>
StatusCode uniform_init(int dataType, const f32* lower, const f32* upper, const int* nLevels, int nch,
                        HistogramSpec* pSpec) {
    if (StatusCode st = init_checks<Chk>(dataType, {lower, upper, nLevels, pSpec}, nch)) return st;
    for (int c = 0; c < nch; ++c) {
        if (nLevels[c] < 2) return StatusBadHistogramLevels;
        if (lower[c] >= upper[c]) return StatusBadRange;
    }
    if (!fits31(spec_size(nLevels, nch))) return StatusSizeOverflow;  // as the size query
    start(pSpec, dataType, 1, nch);
    StatusCode st = StatusOk;
    for (int c = 0; c < nch; ++c) {
        const int n = nLevels[c];
        const f64 L = lower[c], U = upper[c], s = (U - L) / f64(n - 1);
        char* at = levels_at(pSpec, nLevels, c);
        for (int i = 0; i < n; ++i) {
            const f64 x = i == 0 ? L : i == n - 1 ? U : std::fma(f64(i), s, L);
            if (dataType == DataType32f) put<f32>(at, 4 * std::size_t(i), f32(x));
            else put<s32>(at, 4 * std::size_t(i), trunc32(x));
        }
        if (dataType == DataType32f) put<f32>(pSpec, kStep + 4 * c, f32(s));
        else if (s < 1.0) st = StatusDstRoiClipped;
    }
    finish(pSpec, nLevels, nch);
    return st;
}

// A specification an initialiser completed at this address: the identifier, a type, channel
// count and uniform flag it writes, and at least two levels in each channel.
inline bool spec_valid(const HistogramSpec* spec) {
    if (get<u32>(spec, kId) != kHist) return false;
    const int nch = get<s32>(spec, kChannels);
    const int uniform = get<s32>(spec, kUniform);
    if (!type_ok(get<s32>(spec, kType)) || !channels_ok(nch) || (uniform != 0 && uniform != 1)) return false;
    // Each channel's levels where the initialiser placed them, in the block itself (compared as
    // integers: no address is formed outside the block).
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(spec) + kData;
    for (int c = 0; c < nch; ++c) {
        const int n = get<s32>(spec, kCount + 4 * c);
        if (n < 2 || reinterpret_cast<std::uintptr_t>(get<const void*>(spec, kLevels + 8 * c)) != at) return false;
        at += 4 * std::uintptr_t(n);
    }
    return true;
}

template <class Chk>
StatusCode get_levels(const HistogramSpec* pSpec, f32* const* pLevels) {
    if (StatusCode st = Chk::run({ImageSize{1, 1}, 1, 1, {pSpec, pLevels}, {}})) return st;
    if (!spec_valid(pSpec)) return StatusBadArgument;
    const int nch = get<s32>(pSpec, kChannels), type = get<s32>(pSpec, kType);
    for (int c = 0; c < nch; ++c)
        if (!pLevels[c]) return StatusNullPointer;
    for (int c = 0; c < nch; ++c) {
        const char* at = get<const char*>(pSpec, kLevels + 8 * c);
        for (int i = 0, n = get<s32>(pSpec, kCount + 4 * c); i < n; ++i)
            pLevels[c][i] = type == DataType32f ? get<f32>(at, 4 * std::size_t(i)) : f32(get<s32>(at, 4 * std::size_t(i)));
    }
    return StatusOk;
}

// --- Counting ------------------------------------------------------------------------------------

template <class T>
constexpr int kTypeCode = std::is_same_v<T, u8> ? DataType8u : std::is_same_v<T, u16> ? DataType16u
                          : std::is_same_v<T, s16> ? DataType16s : DataType32f;

// Counts every value of an integer image into per-channel counter tables of R = 2^bits entries:
// K copies for each channel (consecutive pixels take turns), so that repeated values do not wait on
// each other's increments; table (copy x C + channel) x R. 8u counts into 16-bit counters (half the
// lines of 32-bit ones: 1920x1080 random bytes, one channel, 0.94 of the time) that move into the
// 32-bit totals, the copies of a channel added, before any can pass 65535: at the latest after
// 65535 values, all of which one counter may hold.
template <class T, int C, int K>
struct ValueCount {
    static constexpr int E = stats::kPixelLanes<T, C>;
    static constexpr s64 R = s64(1) << (8 * sizeof(T));
    static constexpr bool kSmall = sizeof(T) == 1;
    static constexpr s64 kRoom = 65535;  // values between two moves of the 16-bit counters
    using Cnt = typename std::conditional_t<kSmall, AnyOf<u16>, AnyOf<u32>>::type;
    Cnt* tab;
    u32* totals = nullptr;  // 8u: C x 256 totals
    s64 since = 0;          // 8u: values counted since the last move
    static u32 index(T x) {
        if constexpr (std::is_signed_v<T>) return u32(s32(x) + 32768);
        else return u32(x);
    }
    // 8u: the counters into the totals, each channel's copies added, and cleared.
    void move() {
        if constexpr (kSmall) {
            for (int c = 0; c < C; ++c)
                for (int v = 0; v < 256; ++v) {
                    u32 s = 0;
                    for (int k = 0; k < K; ++k) s += tab[(k * C + c) * 256 + v];
                    totals[c * 256 + v] += s;
                }
            std::memset(tab, 0, sizeof(u16) * K * C * 256);
            since = 0;
        }
    }
    // Room for m more values (m <= kRoom).
    void reserve(s64 m) {
        if constexpr (kSmall) {
            if (since + m > kRoom) move();
            since += m;
        }
    }
    void add(const T* e, int n) {
        for (int i = 0; i < n; ++i) ++tab[s64((i / C) % K * C + i % C) * R + index(e[i])];
    }
    void fold(MaskT<T> k, Vec<T> v) {
        alignas(64) T e[kLanes<T>];
        store_full(e, v);
        const int n = int(_mm_popcnt_u64(u64(k)));
        reserve(n);
        add(e, n);
    }
    // 8u: the whole groups of P 64-bit words of each row read straight from the row (the rest of
    // the row comes to fold), the bytes of each word taken by shifts, byte j of word i of a group
    // into table slot(i, j) = (8 i + j) mod S of the S = 3 copies of one channel or the C tables of
    // three or four, one after the other: a group of three words holds 24 bytes, eight whole pixels
    // of three channels; a word two pixels of four. One channel, 1920x1080, times with three
    // copies against two: 1.00 for random bytes, 0.89 for four values at random, 0.92 for one
    // value throughout (the increments of one counter wait on each other; in a test kernel four
    // copies took 1.06, 0.81 and 0.93 of the time of two).
    static constexpr int S = C == 1 ? K : C;
    static constexpr bool kRun = sizeof(T) == 1 && (C == 1 ? K == 3 : K == 1);
    static constexpr int P = S == 3 ? 3 : 1;
    static constexpr int slot(int i, int j) { return (8 * i + j) % S; }
    template <int I, int... J>
    __attribute__((always_inline)) void word(const T* p, std::integer_sequence<int, J...>) {
        const u64 v = load_u<u64>(p + 8 * I);
        ((++tab[slot(I, J) * R + ((v >> (8 * J)) & 255)]), ...);
    }
    template <int... I>
    __attribute__((always_inline)) void group(const T* p, std::integer_sequence<int, I...>) {
        (word<I>(p, std::make_integer_sequence<int, 8>{}), ...);
    }
    s64 run(const T* p, s64 n) {
        constexpr s64 G = 8 * P;  // bytes of a group
        const s64 groups = n / G;
        for (s64 g = 0; g < groups;) {
            const s64 m = std::min(groups - g, kRoom / G);  // groups up to the next move at most
            reserve(G * m);
            for (const s64 e = g + m; g < e; ++g) group(p + G * g, std::make_integer_sequence<int, P>{});
        }
        return groups * G;
    }
    void fold4(Vec<T> a, Vec<T> b, Vec<T> c, Vec<T> d) {
        alignas(64) T e[4][kLanes<T>];
        store_full(e[0], a);
        store_full(e[1], b);
        store_full(e[2], c);
        store_full(e[3], d);
        reserve(4 * E);
        for (int r = 0; r < 4; ++r) add(e[r], E);
    }
    bool done() const { return false; }
};

// 32f: the bin of each value of channel c (or none), by bisection or from its position in steps.
template <int C>
struct BinCount {
    static constexpr int E = stats::kPixelLanes<f32, C>;
    const Any<f32>* lv[4];
    int n[4];
    bool uniform;
    f32 inv[4], base[4];
    u32* hist[4];
    static int bisect(const Any<f32>* l, int n, f32 v) {
        int b = 0, cnt = n - 1;
        while (cnt > 1) {
            const int h = cnt / 2;
            if (l[b + h] > v) cnt = h;
            else {
                b += h;
                cnt -= h;
            }
        }
        return b;
    }
    void one(int c, f32 v) {
        const Any<f32>* l = lv[c];
        const int m = n[c];
        if (!(l[0] <= v && v < l[m - 1])) return;
        if (!uniform) {
            ++hist[c][bisect(l, m, v)];
            return;
        }
        const f32 t = std::fma(inv[c], v, -base[c]);
        const s32 k = cvtt_s32(t);
        if (k < 0 || k > m - 2) {  // the position left the bins: the levels decide
            ++hist[c][bisect(l, m, v)];
            return;
        }
        const f32 f = std::fabs(t - f32(k));
        if (f < 0.001f || f > 0.999f) {
            for (int b = k - 1 < 0 ? 0 : k - 1, e = k + 1 > m - 2 ? m - 2 : k + 1; b <= e; ++b)
                if (l[b] <= v && v < l[b + 1]) {
                    ++hist[c][b];
                    return;
                }
            return;
        }
        ++hist[c][k];
    }
    void add(const f32* e, int cnt) {
        for (int i = 0; i < cnt; ++i) one(i % C, e[i]);
    }
    void fold(__mmask16 k, __m512 v) {
        alignas(64) f32 e[16];
        _mm512_store_ps(e, v);
        add(e, int(_mm_popcnt_u64(u64(k))));
    }
    void fold4(__m512 a, __m512 b, __m512 c, __m512 d) {
        fold(__mmask16(E == 16 ? 0xFFFF : (1u << E) - 1), a);
        fold(__mmask16(E == 16 ? 0xFFFF : (1u << E) - 1), b);
        fold(__mmask16(E == 16 ? 0xFFFF : (1u << E) - 1), c);
        fold(__mmask16(E == 16 ? 0xFFFF : (1u << E) - 1), d);
    }
    bool done() const { return false; }
};

// The pointers (every channel's histogram among them; 32f takes no buffer), the region.
template <class T, int C, class Chk>
StatusCode histogram(const T* pSrc, int srcStep, ImageSize roi, int* const* pHist, const HistogramSpec* pSpec,
                     u8* pBuffer) {
    constexpr bool kF = std::is_same_v<T, f32>;
    const void* buffer = kF ? static_cast<const void*>(pSrc) : pBuffer;
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {pSrc, engine::planes<C>(pHist), pSpec, buffer}, {}}))
        return st;
    if (s64(srcStep) < s64(roi.width) * C * s64(sizeof(T))) return StatusBadStep;
    // A specification of another type or channel count does not describe the image.
    if (!spec_valid(pSpec) || get<s32>(pSpec, kType) != kTypeCode<T> || get<s32>(pSpec, kChannels) != C)
        return StatusBadArgument;
    const Any<f32>* lvf[4];
    const Any<s32>* lvi[4];
    int n[4];
    for (int c = 0; c < C; ++c) {
        n[c] = get<s32>(pSpec, kCount + 4 * c);
        lvf[c] = get<const Any<f32>*>(pSpec, kLevels + 8 * c);
        lvi[c] = get<const Any<s32>*>(pSpec, kLevels + 8 * c);
        std::memset(pHist[c], 0, std::size_t(n[c] - 1) * 4);
    }
    if constexpr (kF) {
        BinCount<C> op;
        int most = 0;
        for (int c = 0; c < C; ++c) {
            op.lv[c] = lvf[c];
            op.n[c] = n[c];
            op.hist[c] = reinterpret_cast<u32*>(pHist[c]);
            most = n[c] > most ? n[c] : most;
            const f32 step = get<f32>(pSpec, kStep + 4 * c);
            op.inv[c] = 1.0f / step;
            op.base[c] = lvf[c][0] * op.inv[c];
        }
        op.uniform = get<s32>(pSpec, kUniform) == 1 && most >= 4;
        stats::reduce_rows<f32, C>(pSrc, srcStep, roi.width, roi.height, op);
    } else {
        constexpr s64 R = s64(1) << (8 * sizeof(T));
        constexpr s64 MIN = Limits<T>::lo;
        Any<u32>* counters = reinterpret_cast<Any<u32>*>(pBuffer);
        if constexpr (sizeof(T) == 1) {
            // The 16-bit counters (three copies of the one-channel table) and the totals on the
            // stack, the totals copied into the work buffer.
            constexpr int K = C == 1 ? 3 : 1;
            alignas(64) u16 local[K * C * 256];
            alignas(64) u32 totals[C * 256];
            std::memset(local, 0, sizeof(local));
            std::memset(totals, 0, sizeof(totals));
            ValueCount<T, C, K> op{local, totals};
            // Rows that follow one another are one row (the counts do not depend on the order).
            const s64 w = roi.width, h = roi.height;
            if (s64(srcStep) == w * C) stats::reduce_rows<T, C>(pSrc, srcStep * h, w * h, 1, op);
            else stats::reduce_rows<T, C>(pSrc, srcStep, w, h, op);
            op.move();
            for (int i = 0; i < C * 256; ++i) counters[i] = totals[i];
        } else {
            std::memset(pBuffer, 0, std::size_t(R) * C * 4);
            ValueCount<T, C, 1> op{counters};
            stats::reduce_rows<T, C>(pSrc, srcStep, roi.width, roi.height, op);
        }
        for (int c = 0; c < C; ++c) {
            const Any<u32>* tab = counters + c * R;
            auto clamp = [](s32 x) { return s64(x) < MIN ? s64(0) : s64(x) > MIN + R ? R : s64(x) - MIN; };
            for (int b = 0; b + 1 < n[c]; ++b) {
                const s64 lo = clamp(lvi[c][b]), hi = clamp(lvi[c][b + 1]);
                u32 s = 0;
                for (s64 v = lo; v < hi; ++v) s += tab[v];
                pHist[c][b] = int(s);
            }
        }
    }
    return StatusOk;
}

template <class T, class Chk>
StatusCode histogram_c1(const T* pSrc, int srcStep, ImageSize roi, int* pHist, const HistogramSpec* pSpec,
                        u8* pBuffer) {
    int* const h[1] = {pHist};
    return histogram<T, 1, Chk>(pSrc, srcStep, roi, pHist ? h : nullptr, pSpec, pBuffer);
}

}  // namespace zot::hist

#include "entries/image_hist_hist.inc"
