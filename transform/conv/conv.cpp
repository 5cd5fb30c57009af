// Two-dimensional convolution of two images of one element type (8u, 16s, 32f; one, three or four
// interleaved channels), full or valid, directly or through the two-dimensional real FFT.
//
// The entry checks its arguments, chooses which source is the kernel, sizes the destination,
// chooses a method code from the image and kernel areas and fills a Plan that one worker reads:
//   1 full direct, 2 full FFT, 3 valid direct (kernel at once), 4 valid direct (row by row),
//   5 valid FFT.
// The size query makes the same decisions and reports the pieces of the work buffer the method
// uses, plus 64 bytes of slack.
//
// Results of the integer paths are sums (8u: exact integers, in 64 bits where they can pass
// 2^31; 16s: the exact products added in single precision) times the float scale 1 / divisor,
// rounded to nearest and saturated, for every kernel size (1x1 included) and image width:
//   full direct                     sum x scale, to nearest (the current rounding mode)
//   valid, 8u one channel, code 3,  integer sums; a divisor recovered from the scale: a positive
//   kernel >= 3 wide, dst >= 16     power of two by a shift with ties to even, else sum x (1 / d)
//   valid, other integer direct     row sums accumulated in floats, x scale, to nearest
//   FFT                             tile result x scale, to nearest with ties to even
// (the current mode being to nearest with ties to even unless the caller has changed it).
// 32f: the direct sums are formed in single precision in a fixed order (the kernel rows, then the
// kernel columns, ascending); the valid one-channel code-3 path gives the general filter's sums
// with the flipped kernel (fused multiply-adds in that order, from +0), formed here for kernels of
// up to 16 taps and by the general filter beyond.
//
// The valid direct workers keep the sums of a block of outputs in registers through the whole
// kernel (integer sums in exact 32-bit or 16-bit lanes, see "Vector valid sums"), prefetch the
// source row the next output row adds, and write large 32f destinations with streaming stores;
// every element gets the scalar rule's bytes wherever its block or tail falls.
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/rules.h"

ZOT_USE(zotiFFTGetSize_R_32f);
ZOT_USE(zotiFFTInit_R_32f);
ZOT_USE(zotiFFTFwd_RToPack_32f_C1R);
ZOT_USE(zotiFFTFwd_RToPack_32f_C3R);
ZOT_USE(zotiFFTFwd_RToPack_32f_C4R);
ZOT_USE(zotiFFTInv_PackToR_32f_C1R);
ZOT_USE(zotiFFTInv_PackToR_32f_C3R);
ZOT_USE(zotiFFTInv_PackToR_32f_C4R);
ZOT_USE(zotiMulPack_32f_C1R);
ZOT_USE(zotiMulPack_32f_C3R);
ZOT_USE(zotiMulPack_32f_C4R);
ZOT_USE(zotiFilterBorderGetSize);
ZOT_USE(zotiFilterBorderInit_32f);
ZOT_USE(zotiFilterBorder_16s_C1R);
ZOT_USE(zotiFilterBorder_32f_C1R);

namespace zot::conv {
namespace {

constexpr int kValid = 0x10000;

// Per-type thresholds of the automatic method choice.
template <class T> struct Thresholds;
template <> struct Thresholds<u8> { static constexpr s64 full = 4897, k = 361, d = 121; static constexpr int code = 1; };
template <> struct Thresholds<s16> { static constexpr s64 full = 4425, k = 400, d = 144; static constexpr int code = 7; };
template <> struct Thresholds<f32> { static constexpr s64 full = 2961, k = 225, d = 144; static constexpr int code = 13; };

constexpr s64 al64(s64 n) { return (n + 63) & ~s64(63); }
// The first 64-byte boundary in the work buffer (the size query's 64 bytes of slack pay for it).
inline u8* align64(u8* p) {
    return p + ((64 - (reinterpret_cast<std::uintptr_t>(p) & 63)) & 63);
}

struct Plan {
    int iw, ih, kw, kh;      // after the role choice
    int nx, ny, tw, th;      // FFT methods
    int dw, dh;
    const u8* img;
    const u8* ker;
    u8* dst;
    u8* buf;
    s64 is, ks, ds;
    int ox, oy;
    s64 specSz, initSz, workSz;  // rounded to 64
    s64 area;
    int code;
    f32 scale;
};

// The smallest k >= 1 with 2^k not below the bound, bounded at 31 (the FFT refuses such orders).
int order_for(s64 bound) {
    int k = 1;
    while (k < 31 && (s64(1) << k) < bound) ++k;
    return k;
}

// --- Decisions shared by the entry and the size query -------------------------------------------

// Chooses roles, destination, method, orders and the buffer pieces. Returns a status (0 on
// success); the pointers of the plan are not set here.
template <class T, int C>
StatusCode decide(ImageSize a, ImageSize b, int alg, Plan* p) {
    const bool valid = (alg & 0xFF0000) == kValid;
    const int method = alg & 0xFF;
    bool swap = valid ? (a.width < b.width || a.height < b.height) : (a.width < b.width);
    const ImageSize im = swap ? b : a, kr = swap ? a : b;
    p->iw = im.width; p->ih = im.height; p->kw = kr.width; p->kh = kr.height;
    const s64 dw = valid ? s64(im.width) - kr.width + 1 : s64(im.width) + kr.width - 1;
    const s64 dh = valid ? s64(im.height) - kr.height + 1 : s64(im.height) + kr.height - 1;
    if (valid && (dw < 1 || dh < 1)) return StatusBadSize;
    if (!fits31(dw) || !fits31(dh) || !fits31(dw * C * 4)) return StatusSizeOverflow;
    p->dw = int(dw); p->dh = int(dh);
    const s64 karea = s64(kr.width) * kr.height, darea = dw * dh;
    int code;
    if (!valid) {
        code = method == 1 ? 1 : method == 2 ? 2
             : (darea >= Thresholds<T>::full && karea >= 121) ? 2 : 1;
    } else if (karea < Thresholds<T>::k) {
        code = method == 2 ? 5 : 3;
    } else {
        code = method == 1 ? 3 : method == 2 ? 5 : darea < Thresholds<T>::d ? 4 : 5;
    }
    p->code = code;
    p->specSz = p->initSz = p->workSz = 0;
    const int kw = kr.width, kh = kr.height;
    s64 area = 0;
    if (code == 2 || code == 5) {
        if (code == 2 && s64(im.width) * im.height <= 7 * karea) {
            p->ox = order_for(dw); p->oy = order_for(dh);
            p->tw = int(dw); p->th = int(dh);
            p->nx = 1 << std::min(p->ox, 30); p->ny = 1 << std::min(p->oy, 30);
        } else {
            int ox = order_for(2 * s64(kw)), oy = order_for(2 * s64(kh));
            if (ox < 8 && (s64(1) << ox) < dw) ++ox;
            if (oy < 8 && (s64(1) << oy) < dh) ++oy;
            p->ox = ox; p->oy = oy;
            p->nx = 1 << std::min(ox, 30); p->ny = 1 << std::min(oy, 30);
            p->tw = p->nx - kw + 1; p->th = p->ny - kh + 1;
        }
        int s = 0, i = 0, w = 0;
        const StatusCode st = q5_zotiFFTGetSize_R_32f(p->ox, p->oy, 2, 0, &s, &i, &w);
        if (st != StatusOk) return st;  // an order the FFT refuses
        p->specSz = al64(s); p->initSz = al64(i); p->workSz = al64(w);
        area = al64(2 * s64(C) * p->nx * p->ny * 4);
    } else if (code == 1) {
        area = std::is_same_v<T, f32> ? 0 : al64(4 * s64(C) * dw);
    } else if (C == 1 && (std::is_same_v<T, f32> || (std::is_same_v<T, s16> && code == 3))) {
        int S = 0, B = 0;
        const StatusCode st = q5_zotiFilterBorderGetSize(
            {kw, kh}, {int(dw), int(dh)}, Thresholds<T>::code, 13, 1, &S, &B);
        if (st != StatusOk) return st;
        area = (code == 3 ? al64(4 * karea) : al64(4 * dw) * dh) + S + B + 4 * s64(kw);
    } else if (C == 1 && std::is_same_v<T, u8> && code == 3) {
        area = 16 * karea + 4 * dw;
    } else {
        area = std::is_same_v<T, f32> ? 0 : al64(4 * s64(C) * dw);
    }
    p->area = area;
    if (!fits31(p->specSz + p->initSz + p->workSz + area + 64)) return StatusSizeOverflow;
    return StatusOk;
}

// --- Conversions ------------------------------------------------------------------------------

// f rounded in the current rounding mode and saturated to T.
template <class T>
inline T sat_cur(f32 f) {
    if (f >= f32(Limits<T>::hi)) return Limits<T>::hi;
    if (f <= f32(Limits<T>::lo)) return Limits<T>::lo;
    return static_cast<T>(cvt_s32(f));
}
template <class T>
inline T sat_even(f32 f) {
    if (f >= f32(Limits<T>::hi)) return Limits<T>::hi;
    if (f <= f32(Limits<T>::lo)) return Limits<T>::lo;
    return static_cast<T>(s32(round_even(f)));
}

// Rows through byte steps: their element pointers may be misaligned for T. Scalar code reads and
// writes through the unaligned-safe element type (crow, wrow); vector code hands the plain pointer
// (vrow, vwrow) to unaligned loads and stores only.
template <class T>
inline const Any<T>* crow(const u8* base, s64 step, s64 y) {
    return any_row(reinterpret_cast<const T*>(base), step, y);
}
template <class T>
inline Any<T>* wrow(u8* base, s64 step, s64 y) { return any_row(reinterpret_cast<T*>(base), step, y); }
template <class T>
inline const T* vrow(const u8* base, s64 step, s64 y) { return reinterpret_cast<const T*>(base + step * y); }
template <class T>
inline T* vwrow(u8* base, s64 step, s64 y) { return reinterpret_cast<T*>(base + step * y); }

// --- Direct full convolution (code 1) ----------------------------------------------------------
// Row pairs (image row a, kernel row b = y - a) by ascending a; within a pair by ascending kernel
// pixel j, then image pixel x. 8u: exact integer sums; 16s: each exact product rounded to float
// and added in that order; 32f: float products added in that order. Every kernel size, 1x1
// included, and every image width take the same rule: sum x scale, to nearest (the current
// rounding mode), saturated.

// The largest sum of a channel's kernel taps of an 8u kernel, in 64 bits.
template <int C>
s64 largest_tap_sum(const Plan& p) {
    s64 sum[C] = {};
    for (int r = 0; r < p.kh; ++r) {
        const Any<u8>* k = crow<u8>(p.ker, p.ks, r);
        for (int j = 0; j < p.kw; ++j)
            for (int c = 0; c < C; ++c) sum[c] += k[j * C + c];
    }
    return *std::max_element(sum, sum + C);
}

// Destination pixels [x0, x1) of row y through the accumulator row acc (C (x1 - x0) elements).
template <class T, int C, class Acc>
void full_block(const Plan& p, Acc* acc, int y, s64 x0, s64 x1) {
    const s64 n = C * (x1 - x0);
    for (s64 i = 0; i < n; ++i) acc[i] = Acc(0);
    const int a0 = std::max(0, y - p.kh + 1), a1 = std::min(y, p.ih - 1);
    for (int a = a0; a <= a1; ++a) {
        const Any<T>* s = crow<T>(p.img, p.is, a);
        const Any<T>* k = crow<T>(p.ker, p.ks, y - a);
        for (int j = 0; j < p.kw; ++j) {
            // Image pixel x meets destination pixel x + j, element (x + j - x0) C + c of acc.
            const s64 xs = std::max<s64>(0, x0 - j), xe = std::min<s64>(p.iw, x1 - j);
            for (s64 x = xs; x < xe; ++x)
                for (int c = 0; c < C; ++c) {
                    Acc& o = acc[(x + j - x0) * C + c];
                    if constexpr (std::is_same_v<T, u8>) o += Acc(s[x * C + c]) * Acc(k[j * C + c]);
                    else o += f32(s32(s[x * C + c]) * s32(k[j * C + c]));
                }
        }
    }
    Any<T>* d = wrow<T>(p.dst, p.ds, y) + x0 * C;
    for (s64 i = 0; i < n; ++i) d[i] = sat_cur<T>(f32(acc[i]) * p.scale);
}

template <class T, int C>
StatusCode full_direct(const Plan& p) {
    if constexpr (std::is_same_v<T, f32>) {
        const int n = C * p.dw;
        for (int y = 0; y < p.dh; ++y) {
            Any<f32>* d = wrow<f32>(p.dst, p.ds, y);
            for (int i = 0; i < n; ++i) d[i] = 0.0f;
            const int a0 = std::max(0, y - p.kh + 1), a1 = std::min(y, p.ih - 1);
            for (int a = a0; a <= a1; ++a) {
                const Any<f32>* s = crow<f32>(p.img, p.is, a);
                const Any<f32>* k = crow<f32>(p.ker, p.ks, y - a);
                for (int j = 0; j < p.kw; ++j) {
                    Any<f32>* o = d + j * C;
                    for (int x = 0; x < p.iw; ++x)
                        for (int c = 0; c < C; ++c) o[x * C + c] += s[x * C + c] * k[j * C + c];
                }
            }
        }
        return StatusOk;
    } else {
        // The work buffer holds one row of C dw 32-bit sums (16s: floats). 8u sums stay below 2^31
        // when 255 times a channel's tap sum does; beyond, they are formed in 64 bits, the row in
        // blocks of as many pixels as the same bytes hold.
        u8* buf = align64(p.buf);
        if constexpr (std::is_same_v<T, u8>) {
            if (255 * largest_tap_sum<C>(p) > kMax31) {
                const s64 block = std::max<s64>(1, al64(4 * s64(C) * p.dw) / (8 * C));
                for (int y = 0; y < p.dh; ++y)
                    for (s64 x0 = 0; x0 < p.dw; x0 += block)
                        full_block<u8, C>(p, reinterpret_cast<s64*>(buf), y, x0, std::min<s64>(p.dw, x0 + block));
                return StatusOk;
            }
        }
        using Acc = std::conditional_t<std::is_same_v<T, u8>, s32, f32>;
        for (int y = 0; y < p.dh; ++y) full_block<T, C>(p, reinterpret_cast<Acc*>(buf), y, 0, p.dw);
        return StatusOk;
    }
}

// --- Direct valid convolution ------------------------------------------------------------------
// D(x, y) = sum over t < kh, i < kw of image(x + i, y + t) x kernel(kw - 1 - i, kh - 1 - t).

// Integer row-kernel loop: each kernel row's exact integer sum is added to a float accumulator;
// the last row's sum is added and the total scaled and rounded in the current mode. The scalar
// form, with 64-bit row sums: kernels whose row sums could leave 32 bits, or whose taps do not fit
// the vector form's table.
template <class T, int C>
StatusCode valid_rows_wide(const Plan& p, bool evenAtEnd) {
    const int n = C * p.dw;
    f32* acc = reinterpret_cast<f32*>(align64(p.buf));
    for (int y = 0; y < p.dh; ++y) {
        for (int i = 0; i < n; ++i) acc[i] = 0.0f;
        Any<T>* d = wrow<T>(p.dst, p.ds, y);
        for (int t = 0; t < p.kh; ++t) {
            const Any<T>* s = crow<T>(p.img, p.is, y + t);
            const Any<T>* k = crow<T>(p.ker, p.ks, p.kh - 1 - t);
            const bool last = t == p.kh - 1;
            for (int x = 0; x < p.dw; ++x)
                for (int c = 0; c < C; ++c) {
                    s64 sum = 0;
                    for (int i = 0; i < p.kw; ++i)
                        sum += s64(s[(x + i) * C + c]) * k[(p.kw - 1 - i) * C + c];
                    const int e = x * C + c;
                    if (!last) { acc[e] += f32(sum); continue; }
                    const f32 v = (acc[e] + f32(sum)) * p.scale;
                    d[e] = evenAtEnd ? sat_even<T>(v) : sat_cur<T>(v);
                }
        }
    }
    return StatusOk;
}

// --- Vector valid sums ----------------------------------------------------------------------
// Output element e of a row (pixel e / C, channel e mod C) meets element e + i C of the window's
// source row t with tap i of that row. A block of L registers of N elements holds its sums in
// registers through all the kernel rows; the taps of a register are per lane, one table entry per
// tap and lane phase (three channels: a register starting at element N v has phase v mod 3, and
// a block of three registers keeps the phases fixed).
//
// The integer sums take one of three forms, all giving the scalar rule's floats:
//   Rows:  each kernel row's exact sum in 32-bit lanes, converted and added to the float sum;
//   Whole: when the sum of |taps| times the largest element magnitude is at most 2^24, every row
//          sum and every partial float sum is an exact integer, so the exact sum over the whole
//          kernel in 32-bit lanes, converted once, is the same float;
//   Short: 8u with the sum of the taps times 255 below 2^16: the same exact sum, its products and
//          sums in 16-bit lanes.
// 32f takes Rows (products added to the sum) or Fused (fused multiply-adds, the general filter's
// sums).
enum class Sum { Rows, Whole, Short, Fused };

constexpr int kTapVecs = 256;  // table entries on the stack (16 KB)

// 16 elements of T: 32-bit integer lanes (8u zero-, 16s sign-extended) or floats.
template <class T>
inline auto load16(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, f32>) return load<f32>(p, m);
    else if constexpr (std::is_same_v<T, u8>) return widen4<u8>(load<u8, 16>(p, m));
    else return widen<s16>(load<s16, 16>(p, m));
}

// The per-lane taps of kernel rows [t0, t1) (window rows, counted from the top): entry
// ((t - t0) kw + i) KC + ph, lane j, is tap i of window row t for channel (N ph + j) mod C.
// 32-bit integer taps sit in the low 16 bits with zero above, for the 16-bit multiply-add.
// Each entry comes from one masked load of its kernel pixel's C elements, spread over the lanes
// by a permute: the pixel's bytes only, wherever it sits in the row (an element loop here is
// widened by the compiler into full-register loads that reach before the kernel row).
template <class T, int C, int N = 16>
struct TapTable {
    static constexpr int KC = C == 3 ? 3 : 1;
    using Tap = std::conditional_t<std::is_same_v<T, f32>, f32, std::conditional_t<N == 16, s32, s16>>;
    static_assert(N == 16 || std::is_same_v<T, u8>, "16-bit taps are for 8u kernels");
    alignas(64) Tap v[kTapVecs][N];
    void fill(const Plan& p, int t0, int t1) {
        // The permute of phase ph: lane j takes element (N ph + j) mod C.
        __m512i lane[KC];
        for (int ph = 0; ph < KC; ++ph) {
            alignas(64) std::conditional_t<N == 16, s32, s16> e[N];
            for (int j = 0; j < N; ++j) e[j] = s16((N * ph + j) % C);
            lane[ph] = _mm512_load_si512(e);
        }
        int q = 0;
        for (int t = t0; t < t1; ++t) {
            const T* k = vrow<T>(p.ker, p.ks, p.kh - 1 - t);
            for (int i = 0; i < p.kw; ++i) {
                const T* px = k + s64(p.kw - 1 - i) * C;
                for (int ph = 0; ph < KC; ++ph, ++q) {
                    if constexpr (std::is_same_v<T, f32>) {
                        _mm512_store_ps(v[q], _mm512_permutexvar_ps(lane[ph], load<f32>(px, first_lanes<16>(C))));
                    } else if constexpr (N == 32) {
                        const __m512i w = _mm512_cvtepu8_epi16(load<u8, 32>(px, first_lanes<32>(C)));
                        _mm512_store_si512(v[q], _mm512_permutexvar_epi16(lane[ph], w));
                    } else {
                        // The element's 16 bits, zero above (8u and 16s alike).
                        __m512i w;
                        if constexpr (std::is_same_v<T, u8>) w = _mm512_cvtepu8_epi32(load<u8, 16>(px, first_lanes<16>(C)));
                        else w = _mm512_cvtepu16_epi32(load<s16, 16>(px, first_lanes<16>(C)));
                        _mm512_store_si512(v[q], _mm512_permutexvar_epi32(lane[ph], w));
                    }
                }
            }
        }
    }
};

// Calls f(si, q) for the taps of kernel rows [t0, t1) of output row y in the tap table's order:
// si the image elements under the tap from element e0, q the tap's first table entry.
template <class T, int C, int KC, class F>
__attribute__((always_inline)) inline void each_tap(const Plan& p, int y, int t0, int t1, s64 e0, F&& f) {
    int q = 0;
    for (int t = t0; t < t1; ++t) {
        const T* s = vrow<T>(p.img, p.is, y + t) + e0;
        for (int i = 0; i < p.kw; ++i, q += KC) f(s + s64(i) * C, q);
    }
}

#ifdef ZOT_EMULATED_AVX512
// The 32 bytes from p as two 16-byte halves: plain loads, or the lanes of m by a masked load.
template <bool Masked>
__attribute__((always_inline)) inline void byte_halves(const u8* p, Mask<32> m, __m128i (&b)[2]) {
    if constexpr (Masked) {
        const __m256i raw = load<u8, 32>(p, m);
        b[0] = _mm256_castsi256_si128(raw);
        b[1] = _mm256_extracti128_si256(raw, 1);
    } else {
        b[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        b[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    }
}

// The portable build's Short sums of a block (8u, 16-bit lanes), the same products and sums as
// block_sums gives them, each 512-bit sum as two 256-bit halves in registers of their own (as
// 512-bit values they went through the stack at every tap), the source bytes of each half
// widened from a 16-byte load: plain loads for a whole block, else the masked loads split.
template <int C, int L, bool Masked>
__attribute__((always_inline)) inline void block_sums_short_halves(const Plan& p, const TapTable<u8, C, 32>& tab,
                                                                   int y, int t0, int t1, s64 e0,
                                                                   const Mask<32> (&m)[L], __m512i (&isum)[L]) {
    constexpr int KC = TapTable<u8, C, 32>::KC;
    __m256i h[L][2];
    for (int v = 0; v < L; ++v) h[v][0] = h[v][1] = _mm256_setzero_si256();
    each_tap<u8, C, KC>(p, y, t0, t1, e0, [&](const u8* si, int q) __attribute__((always_inline)) {
#pragma GCC unroll 4
        for (int v = 0; v < L; ++v) {
            __m128i b[2];
            byte_halves<Masked>(si + 32 * v, m[v], b);
            const __m256i* k = reinterpret_cast<const __m256i*>(tab.v[q + v % KC]);
            for (int j = 0; j < 2; ++j)
                h[v][j] = _mm256_add_epi16(h[v][j], _mm256_mullo_epi16(_mm256_cvtepu8_epi16(b[j]), _mm256_load_si256(k + j)));
        }
    });
    for (int v = 0; v < L; ++v) isum[v] = zot_emu::join<__m512i>(h[v][0], h[v][1]);
}
#endif

// The valid sums of one output row over kernel rows [t0, t1) for the elements [e0, e0 + L N)
// (lanes at or past n masked off). 32f: each product added in turn to the float sum `acc`; Rows:
// each row's exact sum converted and added to `acc`; Whole and Short: the exact sum into `isum`.
template <class T, int C, int L, Sum S, int N>
__attribute__((always_inline)) inline void block_sums(const Plan& p, const TapTable<T, C, N>& tab,
                                                      int y, int t0, int t1, s64 e0, s64 n,
                                                      __m512 (&acc)[L], __m512i (&isum)[L]) {
    constexpr int KC = TapTable<T, C, N>::KC;
    Mask<N> m[L];
    for (int v = 0; v < L; ++v) m[v] = first_lanes<N>(n - e0 - N * v);
#ifdef ZOT_EMULATED_AVX512
    if constexpr (S == Sum::Short) {
        if (n - e0 >= N * L) block_sums_short_halves<C, L, false>(p, tab, y, t0, t1, e0, m, isum);
        else block_sums_short_halves<C, L, true>(p, tab, y, t0, t1, e0, m, isum);
        return;
    }
#endif
    if constexpr (S != Sum::Rows)
        for (int v = 0; v < L; ++v) isum[v] = _mm512_setzero_si512();
    int q = 0;
    for (int t = t0; t < t1; ++t) {
        const T* s = vrow<T>(p.img, p.is, y + t) + e0;
        if constexpr (std::is_same_v<T, f32>) {
            for (int i = 0; i < p.kw; ++i, q += KC) {
                const T* si = s + s64(i) * C;
#pragma GCC unroll 4
                for (int v = 0; v < L; ++v) {
                    const __m512 x = load16(si + N * v, m[v]), k = _mm512_load_ps(tab.v[q + v % KC]);
                    if constexpr (S == Sum::Fused) acc[v] = _mm512_fmadd_ps(x, k, acc[v]);
                    else acc[v] = _mm512_add_ps(_mm512_mul_ps(x, k), acc[v]);
                }
            }
        } else if constexpr (S == Sum::Short) {
            for (int i = 0; i < p.kw; ++i, q += KC) {
                const T* si = s + s64(i) * C;
#pragma GCC unroll 4
                for (int v = 0; v < L; ++v) {
                    const __m512i x = _mm512_cvtepu8_epi16(load<u8, 32>(si + N * v, m[v]));
                    isum[v] = _mm512_add_epi16(isum[v], _mm512_mullo_epi16(x, _mm512_load_si512(tab.v[q + v % KC])));
                }
            }
        } else {
            __m512i sum[L];
            for (int v = 0; v < L; ++v) sum[v] = S == Sum::Whole ? isum[v] : _mm512_setzero_si512();
            for (int i = 0; i < p.kw; ++i, q += KC) {
                const T* si = s + s64(i) * C;
#pragma GCC unroll 4
                for (int v = 0; v < L; ++v)
                    sum[v] = _mm512_add_epi32(sum[v], _mm512_madd_epi16(load16(si + N * v, m[v]),
                                                                        _mm512_load_si512(tab.v[q + v % KC])));
            }
            for (int v = 0; v < L; ++v) {
                if constexpr (S == Sum::Whole) isum[v] = sum[v];
                else acc[v] = _mm512_add_ps(acc[v], _mm512_cvtepi32_ps(sum[v]));
            }
        }
    }
}

// The portable build's 32f sums of a block, the same products in the same order as block_sums
// gives them, over 256-bit halves held in registers of their own: loaded whole, or (Masked, the
// row's last block) under the lane masks mk, lanes past the row read as zero.
template <int C, int L, Sum S, bool Masked>
__attribute__((always_inline)) inline void block_sums_f32_halves(const Plan& p, const TapTable<f32, C>& tab, int y,
                                                                 int t0, int t1, s64 e0, const __m256i (&mk)[2 * L],
                                                                 __m256 (&acc)[2 * L]) {
    constexpr int KC = TapTable<f32, C>::KC;
    each_tap<f32, C, KC>(p, y, t0, t1, e0, [&](const f32* si, int q) __attribute__((always_inline)) {
#pragma GCC unroll 8
        for (int v = 0; v < 2 * L; ++v) {
            const __m256 x = Masked ? _mm256_maskload_ps(si + 8 * v, mk[v]) : _mm256_loadu_ps(si + 8 * v);
            // One channel: the entry's lanes are one tap, its high half the same as its low one.
            const __m256 k = _mm256_load_ps(tab.v[q + (v / 2) % KC] + (C == 1 ? 0 : 8 * (v % 2)));
            if constexpr (S == Sum::Fused) acc[v] = _mm256_fmadd_ps(x, k, acc[v]);
            else acc[v] = _mm256_add_ps(_mm256_mul_ps(x, k), acc[v]);
        }
    });
}

// 16 float results x scale, rounded (in the current mode, or to nearest even) and saturated to T
// as sat_cur / sat_even do, in 32-bit lanes.
template <class T>
inline __m512i scaled(__m512 f, __m512 scale, bool even) {
    f = _mm512_mul_ps(f, scale);
    f = _mm512_min_ps(_mm512_max_ps(f, _mm512_set1_ps(f32(Limits<T>::lo))), _mm512_set1_ps(f32(Limits<T>::hi)));
    if (even) f = _mm512_roundscale_ps(f, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm512_cvtps_epi32(f);
}

// Stores K registers of 16 results (32-bit lanes within T's range) at d, the first `room`
// elements only: whole 64-byte registers where they fit.
template <class T, int K>
inline void store_results(T* d, s64 room, const __m512i (&r)[K]) {
    constexpr int G = 64 / (16 * int(sizeof(T)));  // result registers per stored register
    for (int g = 0; g < K; g += G) {
        const s64 left = std::min<s64>(room - 16 * g, 16 * std::min(G, K - g));
        if (left <= 0) return;
        if constexpr (std::is_same_v<T, u8>) {
            const __m128i a = _mm512_cvtepi32_epi8(r[g]);
            const __m128i b = g + 1 < K ? _mm512_cvtepi32_epi8(r[g + 1]) : _mm_setzero_si128();
            const __m128i c = g + 2 < K ? _mm512_cvtepi32_epi8(r[g + 2]) : _mm_setzero_si128();
            const __m128i e = g + 3 < K ? _mm512_cvtepi32_epi8(r[g + 3]) : _mm_setzero_si128();
            const __m256i lo = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
            const __m256i hi = _mm256_inserti128_si256(_mm256_castsi128_si256(c), e, 1);
            const __m512i z = _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
            if (left == 64) _mm512_storeu_si512(d + 16 * g, z);
            else store<u8>(d + 16 * g, first_lanes<64>(left), z);
        } else {
            const __m256i a = _mm512_cvtepi32_epi16(r[g]);
            const __m256i b = g + 1 < K ? _mm512_cvtepi32_epi16(r[g + 1]) : _mm256_setzero_si256();
            const __m512i z = _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
            if (left == 32) _mm512_storeu_si512(d + 16 * g, z);
            else store<s16>(d + 16 * g, first_lanes<32>(left), z);
        }
    }
}

// Rows: partial sums to the float row, or the last group's results; Whole and Short: results.
template <class T, int L, Sum S, int B>
__attribute__((always_inline)) inline void finish_block(const Plan& p, f32* keep, T* d, s64 e, s64 n,
                                            int t1, const __m512 (&acc)[L],
                                            const __m512i (&isum)[L], __m512 scale,
                                            bool evenAtEnd) {
    if constexpr (S == Sum::Rows) {
        if (t1 < p.kh) {
            for (int v = 0; v < L; ++v)
                store<f32>(keep + e + 16 * v, first_lanes<16>(n - e - 16 * v), acc[v]);
            return;
        }
    }
    constexpr int K = B / 16;
    __m512i r[K];
    for (int v = 0; v < L; ++v) {
        if constexpr (S == Sum::Short) {
            r[2 * v] = scaled<T>(_mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(isum[v]))), scale, evenAtEnd);
            r[2 * v + 1] = scaled<T>(_mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(isum[v], 1))), scale, evenAtEnd);
        } else if constexpr (S == Sum::Whole) {
            r[v] = scaled<T>(_mm512_cvtepi32_ps(isum[v]), scale, evenAtEnd);
        } else {
            r[v] = scaled<T>(acc[v], scale, evenAtEnd);
        }
    }
    store_results<T, K>(d + e, n - e, r);
}

// The valid direct sums of every type and channel count, the same element by element as the
// scalar forms: 32f products added in the order of the kernel rows, then the columns; integer
// sums by the form S. Kernels of more taps than the table holds run in groups of kernel rows
// (32f and Rows only), the partial sums kept in the destination row (32f) or the work buffer's
// float row.
template <class T, int C, Sum S>
void valid_vec(const Plan& p, bool evenAtEnd) {
    constexpr int N = S == Sum::Short ? 32 : 16;
    constexpr int KC = TapTable<T, C, N>::KC;
    constexpr int L = C == 3 ? 3 : 64 / N;
    constexpr int B = N * L;
    const s64 n = s64(C) * p.dw;
    const int rowsPer = std::min(p.kh, kTapVecs / (p.kw * KC));
    const bool grouped = rowsPer < p.kh;
    TapTable<T, C, N> tb;
    if (!grouped) tb.fill(p, 0, p.kh);
    f32* part = std::is_same_v<T, f32> ? nullptr : reinterpret_cast<f32*>(align64(p.buf));
    const __m512 scale = _mm512_set1_ps(p.scale);
    // A 32f destination larger than the caches is written with streaming stores from the first
    // 64-byte boundary of each row (when its elements sit on 4-byte boundaries). The portable
    // build asks the rule of the element-wise maps (read plus written bytes against the largest
    // cache) in place of the fixed 4 MiB: with a 32 MiB cache, 1920x1080 3x3 (16.6 MB read and
    // written) took 0.76 of the time with ordinary stores, its destination then staying in the
    // cache for the next call.
    const bool stream = std::is_same_v<T, f32> && !grouped &&
                        (kEmulated ? engine::streams(engine::Stream::Bytes, s64(C) * p.dw * p.dh, s64(C) * p.dw, 4, 4)
                                   : s64(C) * p.dw * 4 * p.dh >= (s64(1) << 22));
    // The portable build's fused 32f rows end on a whole block where the destination's rows lie
    // apart from the image's (a block then reads no output) and no tap is a NaN. Each product
    // is added to the sum it is the destination of, so a lane's NaN is the sum's, else the
    // source's, in the whole and the masked blocks alike (a NaN tap meeting a NaN source would
    // be chosen by the form the compiler picked). Every row's masked block has lanes of the
    // one tap past the row: the flags of the taps on zeros are those of the first masked block.
    bool apart = false, masked = false;
    if constexpr (kEmulated && S == Sum::Fused) {
        bool nan_tap = false;
        for (int t = 0; t < p.kh; ++t)
            for (int i = 0; i < p.kw; ++i) {
                u32 b;
                std::memcpy(&b, p.ker + p.ks * t + 4 * s64(i), 4);
                nan_tap = nan_tap || (b & 0x7FFFFFFFu) > 0x7F800000u;
            }
        apart = C == 1 && !grouped && !nan_tap && rows_apart(p.img, p.is, p.ih, s64(C) * p.iw * 4, p.dst, p.ds, p.dh, n * 4);
    }
    for (int y = 0; y < p.dh; ++y) {
        T* d = vwrow<T>(p.dst, p.ds, y);
        f32* keep = std::is_same_v<T, f32> ? reinterpret_cast<f32*>(d) : part;
        // The elements before the first streamed block: a whole number of pixels (the blocks'
        // taps start on a pixel) that ends on a 64-byte boundary; none such, nothing streamed.
        s64 head = n;
        if (stream) {
            const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(d);
            for (s64 h = 0; h < 16 * C; h += C)
                if ((a + 4 * h) % 64 == 0) { head = std::min(n, h); break; }
        }
        for (int t0 = 0; t0 < p.kh; t0 += rowsPer) {
            const int t1 = std::min(p.kh, t0 + rowsPer);
            if (grouped) tb.fill(p, t0, t1);
            for (s64 e = 0; e < n;) {
                const s64 lim = e < head ? head : n;
                if constexpr (kEmulated && std::is_same_v<T, f32>) {
                    // A row's last part, short of a block, where the row holds a whole block and
                    // the destination lies apart from the image: the whole block that ends with
                    // the row, plain loads and stores (the outputs before the part that it covers
                    // again get the same values, from the same products in the same order). The
                    // first such part of a call takes the masked block, whose lanes past the row
                    // raise the flags of the taps on zeros; the later ones' masked lanes would
                    // raise no other flags (the same lanes' taps, see `apart`).
                    if (e + B > lim && lim >= B && apart && masked) {
                        e = lim - B;
                        const __m256i none[2 * L] = {};
                        __m256 h[2 * L];
                        for (int v = 0; v < 2 * L; ++v) h[v] = _mm256_setzero_ps();
                        block_sums_f32_halves<C, L, S, false>(p, tb, y, 0, p.kh, e, none, h);
                        for (int v = 0; v < 2 * L; ++v) _mm256_storeu_ps(keep + e + 8 * v, h[v]);
                        e = lim;
                        continue;
                    }
                    // Lane masks of the halves (all lanes inside the row for a whole block).
                    __m256i mk[2 * L];
                    const bool whole = e + B <= lim;
                    for (int v = 0; v < 2 * L; ++v)
                        mk[v] = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(std::min<s64>(8, std::max<s64>(0, lim - e - 8 * v)))),
                                                   _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                    __m256 h[2 * L];
                    for (int v = 0; v < 2 * L; ++v)
                        h[v] = t0 == 0 ? _mm256_setzero_ps()
                               : whole ? _mm256_loadu_ps(keep + e + 8 * v)
                                       : _mm256_maskload_ps(keep + e + 8 * v, mk[v]);
                    if (y + t1 < p.ih) {
                        const char* nx = reinterpret_cast<const char*>(vrow<T>(p.img, p.is, y + t1) + e);
                        for (int c = 0; c < int(B * sizeof(T)); c += 64) _mm_prefetch(nx + 1024 + c, _MM_HINT_T0);
                    }
                    if (whole) {
                        block_sums_f32_halves<C, L, S, false>(p, tb, y, t0, t1, e, mk, h);
                        for (int v = 0; v < 2 * L; ++v) {
                            if (e >= head) _mm256_stream_ps(keep + e + 8 * v, h[v]);
                            else _mm256_storeu_ps(keep + e + 8 * v, h[v]);
                        }
                    } else {
                        block_sums_f32_halves<C, L, S, true>(p, tb, y, t0, t1, e, mk, h);
                        for (int v = 0; v < 2 * L; ++v) _mm256_maskstore_ps(keep + e + 8 * v, mk[v], h[v]);
                        masked = true;
                    }
                    e = std::min(e + B, lim);
                    continue;
                }
                __m512 acc[L];
                __m512i isum[L];
                if constexpr (S == Sum::Rows || S == Sum::Fused)
                    for (int v = 0; v < L; ++v)
                        acc[v] = t0 == 0 ? _mm512_setzero_ps()
                                         : load<f32>(keep + e + 16 * v, first_lanes<16>(lim - e - 16 * v));
                // The row the next output row adds, ahead of the hardware's prefetch.
                if (y + t1 < p.ih) {
                    const char* nx = reinterpret_cast<const char*>(vrow<T>(p.img, p.is, y + t1) + e);
                    for (int c = 0; c < int(B * sizeof(T)); c += 64) _mm_prefetch(nx + 1024 + c, _MM_HINT_T0);
                }
                block_sums<T, C, L, S, N>(p, tb, y, t0, t1, e, lim, acc, isum);
                if constexpr (std::is_same_v<T, f32>) {
                    for (int v = 0; v < L; ++v) {
                        const s64 o = e + 16 * v;
                        if (e >= head && o + 16 <= lim) _mm512_stream_ps(keep + o, acc[v]);
                        else store<f32>(keep + o, first_lanes<16>(lim - o), acc[v]);
                    }
                } else {
                    finish_block<T, L, S, B>(p, keep, d, e, lim, t1, acc, isum, scale, evenAtEnd);
                }
                e = std::min(e + B, lim);
            }
        }
    }
    if (stream) _mm_sfence();
}

template <class T, int C>
StatusCode valid_rows(const Plan& p, bool evenAtEnd) {
    // The bounds of the forms: the largest row sum and whole-kernel sum of |taps| of a channel.
    const s64 top = std::is_same_v<T, u8> ? 255 : 32768;
    s64 row = 0, whole[C] = {};
    for (int t = 0; t < p.kh; ++t) {
        const Any<T>* k = crow<T>(p.ker, p.ks, t);
        for (int c = 0; c < C; ++c) {
            s64 a = 0;
            for (int i = 0; i < p.kw; ++i) a += std::abs(s64(k[s64(i) * C + c]));
            row = std::max(row, a);
            whole[c] += a;
        }
    }
    const s64 all = *std::max_element(whole, whole + C);
    constexpr int KC = TapTable<T, C>::KC;
    if (row * top > kMax31 || s64(p.kw) * KC > kTapVecs) return valid_rows_wide<T, C>(p, evenAtEnd);
    if (s64(p.kw) * p.kh * KC <= kTapVecs) {
        if constexpr (std::is_same_v<T, u8>) {
            if (all * top < 65536) {
                valid_vec<T, C, Sum::Short>(p, evenAtEnd);
                return StatusOk;
            }
        }
        if (all * top <= (s64(1) << 24)) {
            valid_vec<T, C, Sum::Whole>(p, evenAtEnd);
            return StatusOk;
        }
    }
    valid_vec<T, C, Sum::Rows>(p, evenAtEnd);
    return StatusOk;
}

// The 8u one-channel valid filter: exact integer sums, then a rounding shift for a positive
// power-of-two divisor or a float factor 1 / d. Refuses (false) kernels below 3 wide and
// destinations below 16 wide.
//
// The sums take two taps at a time in the 16-bit multiply-add: source bytes widened to 16-bit
// words, the word pair of 32-bit lane m being source bytes 2m and 2m + 1 from the load's start,
// meet the pair (tap 2q, tap 2q + 1) of a kernel row. Loading from x + 2q gives the even outputs
// x + 2m, from x + 2q + 1 the odd ones; an odd kernel width pads its last pair with a zero tap.
// Products and pair sums fit 17 bits; the sums are 32-bit (wrapping as the unsigned sums do).
// Two output rows share every source load.
namespace f8u {

template <int R, int NB, bool Masked>
__attribute__((always_inline)) inline void sums(const u8* src, s64 step, int kh, int np,
                                                const s32* taps, s64 room, __m512i (&acc)[R][NB][2]) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build: the sums in 256-bit registers, each half of a 512-bit sum from the 16
    // source bytes it widens (as 512-bit values the sums of two blocks and rows went through the
    // stack at every tap).
    using K = __m256i;
    __m256i a[R][NB][2][2];
    for (int r = 0; r < R; ++r)
        for (int b = 0; b < NB; ++b)
            for (int h = 0; h < 2; ++h) a[r][b][h][0] = a[r][b][h][1] = _mm256_setzero_si256();
    const auto tap = [](s32 v) { return _mm256_set1_epi32(v); };
#else
    using K = __m512i;
    for (int r = 0; r < R; ++r)
        for (int b = 0; b < NB; ++b) acc[r][b][0] = acc[r][b][1] = _mm512_setzero_si512();
    const auto tap = [](s32 v) { return _mm512_set1_epi32(v); };
#endif
    for (int t = 0; t < kh + R - 1; ++t) {
        const u8* s = src + step * t;
        const bool use0 = t < kh, use1 = R == 2 && t > 0;
        for (int q = 0; q < np; ++q) {
            const K k0 = tap(use0 ? taps[s64(t) * np + q] : 0);
            const K k1 = tap(use1 ? taps[s64(t - 1) * np + q] : 0);
#pragma GCC unroll 4
            for (int b = 0; b < NB; ++b)
#pragma GCC unroll 2
                for (int h = 0; h < 2; ++h) {
                    const s64 o = 32 * b + 2 * q + h;
#ifdef ZOT_EMULATED_AVX512
                    __m128i bh[2];
                    byte_halves<Masked>(s + o, Masked ? first_lanes<32>(room - o) : Mask<32>(0), bh);
                    const __m256i w[2] = {_mm256_cvtepu8_epi16(bh[0]), _mm256_cvtepu8_epi16(bh[1])};
                    for (int i = 0; i < 2; ++i) {
                        if (use0) a[0][b][h][i] = _mm256_add_epi32(a[0][b][h][i], _mm256_madd_epi16(w[i], k0));
                        if (R == 2 && use1)
                            a[R - 1][b][h][i] = _mm256_add_epi32(a[R - 1][b][h][i], _mm256_madd_epi16(w[i], k1));
                    }
#else
                    const __m256i raw = Masked ? load<u8, 32>(s + o, first_lanes<32>(room - o))
                                               : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + o));
                    const __m512i w = _mm512_cvtepu8_epi16(raw);
                    if (use0) acc[0][b][h] = _mm512_add_epi32(acc[0][b][h], _mm512_madd_epi16(w, k0));
                    if (R == 2 && use1)
                        acc[R - 1][b][h] = _mm512_add_epi32(acc[R - 1][b][h], _mm512_madd_epi16(w, k1));
#endif
                }
        }
    }
#ifdef ZOT_EMULATED_AVX512
    for (int r = 0; r < R; ++r)
        for (int b = 0; b < NB; ++b)
            for (int h = 0; h < 2; ++h) acc[r][b][h] = zot_emu::join<__m512i>(a[r][b][h][0], a[r][b][h][1]);
#endif
}

struct Finish {
    int shift;
    __m512 factor;
    RoundShift<32, Rnd::Even, true> rs;
    __attribute__((always_inline)) __m512i operator()(__m512i v) const {
        if (shift > 0) {
            v = rs(v);
            return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(255));
        }
        __m512 f = _mm512_mul_ps(_mm512_cvtepi32_ps(v), factor);
        f = _mm512_min_ps(_mm512_max_ps(f, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
        return _mm512_cvtps_epi32(f);
    }
    // Even and odd outputs of 32 pixels, interleaved back and stored under the first `room` lanes.
    __attribute__((always_inline)) void store(u8* d, s64 room, __m512i even, __m512i odd) const {
        const __m512i w = _mm512_or_si512((*this)(even), _mm512_slli_epi32((*this)(odd), 16));
        zot::store<u8>(d, first_lanes<32>(room), _mm512_cvtepi16_epi8(w));
    }
};

template <int R>
void rows(const Plan& p, const s32* taps, int np, const Finish& fin, int y) {
#ifdef ZOT_EMULATED_AVX512
    constexpr int NB = 1;  // two rows of one block: the sixteen 256-bit registers
#else
    constexpr int NB = 2;
#endif
    const u8* src = vrow<u8>(p.img, p.is, y);
    const s64 iw = p.iw;
    for (s64 x = 0; x < p.dw; x += 32 * NB) {
        __m512i acc[R][NB][2];
        // Loads reach byte 32 NB + 2 np - 2 past x (the zero-padded tap of an odd width included).
        if (x + 32 * NB + 2 * np - 1 <= iw)
            sums<R, NB, false>(src + x, p.is, p.kh, np, taps, iw - x, acc);
        else
            sums<R, NB, true>(src + x, p.is, p.kh, np, taps, iw - x, acc);
        for (int r = 0; r < R; ++r) {
            u8* d = vwrow<u8>(p.dst, p.ds, y + r) + x;
            for (int b = 0; b < NB; ++b)
                fin.store(d + 32 * b, p.dw - x - 32 * b, acc[r][b][0], acc[r][b][1]);
        }
    }
}

}  // namespace f8u

bool valid_filter_8u(const Plan& p) {
    if (p.kw < 3 || p.dw < 16) return false;
    const f64 r = 1.0 / f64(p.scale);
    const f64 dd = p.scale > 0 ? r + 0.5 : r - 0.5;
    int shift = 0;
    f32 factor = 1.0f;
    if (dd >= 2147483648.0 || dd <= -2147483649.0) {
        factor = p.scale;  // no 32-bit divisor: the scale itself
    } else {
        const s32 d = cvtt_s32(dd);
        if (d > 0 && (d & (d - 1)) == 0) shift = __builtin_ctz(u32(d));
        else factor = 1.0f / f32(d);
    }
    // Kernels whose sums could pass the 32-bit lanes: each sum exact in 64 bits, finished alike.
    if (255 * largest_tap_sum<1>(p) > kMax31) {
        for (int y = 0; y < p.dh; ++y) {
            Any<u8>* d = wrow<u8>(p.dst, p.ds, y);
            for (int x = 0; x < p.dw; ++x) {
                s64 v = 0;
                for (int t = 0; t < p.kh; ++t) {
                    const Any<u8>* s = crow<u8>(p.img, p.is, y + t) + x;
                    const Any<u8>* k = crow<u8>(p.ker, p.ks, p.kh - 1 - t);
                    for (int i = 0; i < p.kw; ++i) v += s64(s[i]) * k[p.kw - 1 - i];
                }
                if (shift > 0) {
                    const s64 q = (v + (s64(1) << (shift - 1)) - 1 + ((v >> shift) & 1)) >> shift;
                    d[x] = u8(std::min<s64>(q, 255));
                } else {
                    d[x] = u8(cvt_s32(std::min(std::max(f32(v) * factor, 0.0f), 255.0f)));
                }
            }
        }
        return true;
    }
    // The tap pairs of every window row, low word first, in the work buffer.
    const int np = (p.kw + 1) / 2;
    s32* taps = reinterpret_cast<s32*>(align64(p.buf));
    for (int t = 0; t < p.kh; ++t) {
        const Any<u8>* k = crow<u8>(p.ker, p.ks, p.kh - 1 - t);
        for (int q = 0; q < np; ++q) {
            const int i = 2 * q;
            const u32 lo = k[p.kw - 1 - i], hi = i + 1 < p.kw ? k[p.kw - 2 - i] : 0;
            taps[s64(t) * np + q] = s32(lo | (hi << 16));
        }
    }
    const f8u::Finish fin{shift, _mm512_set1_ps(factor), RoundShift<32, Rnd::Even, true>(shift)};
    int y = 0;
    for (; y + 1 < p.dh; y += 2) f8u::rows<2>(p, taps, np, fin, y);
    if (y < p.dh) f8u::rows<1>(p, taps, np, fin, y);
    return true;
}

// 32f valid sums in single precision: kernel rows from the last to the first (image rows
// ascending), within a row image pixels ascending.
// Kernels wider than the tap table holds run the scalar form.
template <int C>
StatusCode valid_32f(const Plan& p) {
    if (s64(p.kw) * TapTable<f32, C>::KC <= kTapVecs) {
        valid_vec<f32, C, Sum::Rows>(p, false);
        return StatusOk;
    }
    const int n = C * p.dw;
    for (int y = 0; y < p.dh; ++y) {
        Any<f32>* d = wrow<f32>(p.dst, p.ds, y);
        for (int e = 0; e < n; ++e) d[e] = 0.0f;
        for (int t = 0; t < p.kh; ++t) {
            const Any<f32>* s = crow<f32>(p.img, p.is, y + t);
            const Any<f32>* k = crow<f32>(p.ker, p.ks, p.kh - 1 - t);
            for (int i = 0; i < p.kw; ++i)
                for (int c = 0; c < C; ++c) {
                    const f32 kv = k[(p.kw - 1 - i) * C + c];
                    const f32* si = s + s64(i) * C + c;
                    for (int x = 0; x < p.dw; ++x) d[x * C + c] += si[x * C] * kv;
                }
        }
    }
    return StatusOk;
}

// The general filter with border on the flipped kernel (taps K / divisor for 16s), all borders in
// memory: 32f and 16s one channel, code 3.
template <class T>
StatusCode valid_general(const Plan& p) {
    u8* base = align64(p.buf);
    f32* taps = reinterpret_cast<f32*>(base);
    const s64 n = s64(p.kw) * p.kh;
    s64 q = 0;
    for (int r = 0; r < p.kh; ++r) {
        const Any<T>* k = crow<T>(p.ker, p.ks, r);
        for (int j = 0; j < p.kw; ++j, ++q) {
            f32 v = f32(k[j]);
            if constexpr (std::is_same_v<T, s16>) v = v * p.scale;
            std::memcpy(taps + (n - 1 - q), &v, 4);  // the whole array reversed
        }
    }
    int S = 0, B = 0;
    (void)q5_zotiFilterBorderGetSize({p.kw, p.kh}, {p.dw, p.dh}, Thresholds<T>::code, 13, 1, &S, &B);
    auto* spec = reinterpret_cast<FilterBorderSpec*>(base + 4 * n);
    (void)q5_zotiFilterBorderInit_32f(taps, {p.kw, p.kh}, Thresholds<T>::code, 1, 1, spec);
    const T* src = vrow<T>(p.img, p.is, (p.kh - 1) / 2) + (p.kw - 1) / 2;
    const T zero = T(0);
    if constexpr (std::is_same_v<T, s16>)
        return q5_zotiFilterBorder_16s_C1R(src, int(p.is), reinterpret_cast<T*>(p.dst), int(p.ds),
                                           {p.dw, p.dh}, 0xF0, &zero, spec, base + 4 * n + S);
    else
        return q5_zotiFilterBorder_32f_C1R(src, int(p.is), reinterpret_cast<T*>(p.dst), int(p.ds),
                                           {p.dw, p.dh}, 0xF0, &zero, spec, base + 4 * n + S);
}

// --- FFT workers (codes 2 and 5) ---------------------------------------------------------------

template <int C>
struct Fft;
template <> struct Fft<1> {
    static constexpr auto fwd = q5_zotiFFTFwd_RToPack_32f_C1R;
    static constexpr auto inv = q5_zotiFFTInv_PackToR_32f_C1R;
    static constexpr auto mul = q5_zotiMulPack_32f_C1R;
};
template <> struct Fft<3> {
    static constexpr auto fwd = q5_zotiFFTFwd_RToPack_32f_C3R;
    static constexpr auto inv = q5_zotiFFTInv_PackToR_32f_C3R;
    static constexpr auto mul = q5_zotiMulPack_32f_C3R;
};
template <> struct Fft<4> {
    static constexpr auto fwd = q5_zotiFFTFwd_RToPack_32f_C4R;
    static constexpr auto inv = q5_zotiFFTInv_PackToR_32f_C4R;
    static constexpr auto mul = q5_zotiMulPack_32f_C4R;
};

// Places the w x h block at (x0, y0) of a source into the top-left corner of an Nx x Ny float
// area (pitch C x Nx floats) and zeroes the rest.
template <class T, int C>
void load(const u8* src, s64 step, int x0, int y0, int w, int h, f32* area, int nx, int ny) {
    std::memset(area, 0, sizeof(f32) * size_t(C) * nx * ny);
    for (int y = 0; y < h; ++y) {
        const Any<T>* s = crow<T>(src, step, y0 + y) + s64(x0) * C;
        f32* d = area + s64(y) * C * nx;
        for (int i = 0; i < w * C; ++i) d[i] = f32(s[i]);
    }
}

template <class T, int C>
StatusCode fft_worker(const Plan& p) {
    u8* spec = p.buf;
    StatusCode st = q5_zotiFFTInit_R_32f(p.ox, p.oy, 2, 0, spec, spec + p.specSz);
    if (st != StatusOk) return st;
    const auto* S = reinterpret_cast<const FftSpec2D*>(spec);
    u8* work = spec + p.specSz + p.initSz;
    f32* kspec = reinterpret_cast<f32*>(work + p.workSz);
    f32* tile = kspec + s64(C) * p.nx * p.ny;
    const int pitch = 4 * C * p.nx;
    const ImageSize nsz{p.nx, p.ny};
    load<T, C>(p.ker, p.ks, 0, 0, p.kw, p.kh, kspec, p.nx, p.ny);
    st = Fft<C>::fwd(kspec, pitch, kspec, pitch, S, work);
    if (st < 0) return st;
    const bool valid = p.code == 5;
    for (int y0 = 0; y0 < p.dh; y0 += p.th)
        for (int x0 = 0; x0 < p.dw; x0 += p.tw) {
            int xoff, yoff, bw, bh;
            if (valid) {
                xoff = p.kw - 1; yoff = p.kh - 1;
                bw = std::min(p.kw + p.tw - 1, p.iw - x0);
                bh = std::min(p.kh + p.th - 1, p.ih - y0);
                load<T, C>(p.img, p.is, x0, y0, bw, bh, tile, p.nx, p.ny);
            } else {
                xoff = x0 == 0 ? 0 : p.kw - 1; yoff = y0 == 0 ? 0 : p.kh - 1;
                bw = std::min({p.tw + xoff, p.iw - x0 + xoff, p.iw});
                bh = std::min({p.th + yoff, p.ih - y0 + yoff, p.ih});
                load<T, C>(p.img, p.is, x0 - xoff, y0 - yoff, bw, bh, tile, p.nx, p.ny);
            }
            st = Fft<C>::fwd(tile, pitch, tile, pitch, S, work);
            if (st < 0) return st;
            (void)Fft<C>::mul(kspec, pitch, tile, pitch, tile, pitch, nsz);
            st = Fft<C>::inv(tile, pitch, tile, pitch, S, work);
            if (st < 0) return st;
            const int cw = std::min(p.tw, p.dw - x0), ch = std::min(p.th, p.dh - y0);
            for (int y = 0; y < ch; ++y) {
                const f32* s = tile + s64(yoff + y) * C * p.nx + s64(xoff) * C;
                Any<T>* d = wrow<T>(p.dst, p.ds, y0 + y) + s64(x0) * C;
                for (int i = 0; i < cw * C; ++i) {
                    if constexpr (std::is_same_v<T, f32>) d[i] = s[i];
                    else d[i] = sat_even<T>(s[i] * p.scale);
                }
            }
        }
    return st;
}

template <class T, int C>
StatusCode run(const Plan& p) {
    switch (p.code) {
    case 1: return full_direct<T, C>(p);
    case 2: case 5: return fft_worker<T, C>(p);
    default: break;
    }
    if constexpr (std::is_same_v<T, f32>) {
        // Small kernels are bound by memory: the local loop, with its prefetch and streaming
        // stores; larger ones by the arithmetic, where the general filter's row pairs are faster.
        if (C == 1 && p.code == 3 && s64(p.kw) * p.kh <= 16) {
            valid_vec<f32, 1, Sum::Fused>(p, false);
            return StatusOk;
        }
        if (C == 1 && p.code == 3) return valid_general<f32>(p);
        return valid_32f<C>(p);
    } else {
        if constexpr (C == 1) {
            if (std::is_same_v<T, s16> && p.code == 3) return valid_general<s16>(p);
            if (std::is_same_v<T, u8> && p.code == 3 && valid_filter_8u(p)) return StatusOk;
            // 16s code 4 scales and converts with ties to even after the whole sum.
            return valid_rows<T, 1>(p, std::is_same_v<T, s16>);
        }
        return valid_rows<T, C>(p, false);
    }
}

}  // namespace

// A method byte of 0, 1 or 2 (the buffer query tests it apart from the shape); the shape full
// (0) or valid.
inline bool method_ok(int algType) { return (algType & 0xFF) <= 2; }
inline bool shape_ok(int algType) {
    const int shape = algType & 0xFF0000;
    return shape == 0 || shape == kValid;
}

template <class T, int C, class Chk>
StatusCode conv(const T* pSrc1, int src1Step, ImageSize src1Size, const T* pSrc2, int src2Step,
                ImageSize src2Size, T* pDst, int dstStep, int divisor, AlgorithmWord algType,
                u8* pBuffer) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc1, pSrc2, pDst};
    a.sizes = {src1Size.width, src1Size.height, src2Size.width, src2Size.height};
    a.steps = {src1Step, src2Step, dstStep};
    a.buffer = {pBuffer};
    a.divisor = divisor != 0;
    a.algorithm = method_ok(algType) && shape_ok(algType);
    if (StatusCode st = Chk::run(a)) return st;
    const int shape = algType & 0xFF0000;
    Plan p{};
    const StatusCode st = decide<T, C>(src1Size, src2Size, algType, &p);
    if (st != StatusOk) return st;
    const bool swap = shape == kValid ? (src1Size.width < src2Size.width ||
                                         src1Size.height < src2Size.height)
                                      : src1Size.width < src2Size.width;
    p.img = reinterpret_cast<const u8*>(swap ? pSrc2 : pSrc1);
    p.ker = reinterpret_cast<const u8*>(swap ? pSrc1 : pSrc2);
    p.is = swap ? src2Step : src1Step;
    p.ks = swap ? src1Step : src2Step;
    p.dst = reinterpret_cast<u8*>(pDst);
    p.ds = dstStep;
    p.buf = pBuffer;
    p.scale = 1.0f / f32(divisor);
    return run<T, C>(p);
}

template <int C, class Chk>
StatusCode conv32f(const f32* pSrc1, int src1Step, ImageSize src1Size, const f32* pSrc2,
                   int src2Step, ImageSize src2Size, f32* pDst, int dstStep, AlgorithmWord algType,
                   u8* pBuffer) {
    return conv<f32, C, Chk>(pSrc1, src1Step, src1Size, pSrc2, src2Step, src2Size, pDst, dstStep, 1,
                        algType, pBuffer);
}

template <class T, int C>
StatusCode size_of(ImageSize a, ImageSize b, int alg, int* pBufferSize) {
    Plan p{};
    const StatusCode st = decide<T, C>(a, b, alg, &p);
    if (st != StatusOk) { *pBufferSize = 0; return st; }
    *pBufferSize = int(p.specSz + p.initSz + p.workSz + p.area + 64);
    return StatusOk;
}

template <class T>
StatusCode size_of_ch(ImageSize a, ImageSize b, int ch, int alg, int* r) {
    return ch == 1 ? size_of<T, 1>(a, b, alg, r) : ch == 3 ? size_of<T, 3>(a, b, alg, r)
                                                           : size_of<T, 4>(a, b, alg, r);
}

template <class Chk>
StatusCode conv_get_buffer_size(ImageSize src1Size, ImageSize src2Size, DataTypeCode dataType,
                                int numChannels, AlgorithmWord algType, int* pBufferSize) {
    engine::CheckArgsMany a;
    a.pointers = {pBufferSize};
    a.sizes = {src1Size.width, src1Size.height, src2Size.width, src2Size.height};
    a.algorithm = method_ok(algType);
    a.channels = numChannels == 1 || numChannels == 3 || numChannels == 4;
    if (StatusCode st = Chk::run(a)) return st;
    // a shape the query refuses: the size 0
    if (!shape_ok(algType)) { *pBufferSize = 0; return StatusBadAlgorithm; }
    switch (dataType) {
    case 1: return size_of_ch<u8>(src1Size, src2Size, numChannels, algType, pBufferSize);
    case 7: return size_of_ch<s16>(src1Size, src2Size, numChannels, algType, pBufferSize);
    case 13: return size_of_ch<f32>(src1Size, src2Size, numChannels, algType, pBufferSize);
    default: *pBufferSize = 0; return StatusBadDataType;
    }
}

}  // namespace zot::conv

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_conv_conv.inc"
