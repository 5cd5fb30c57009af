// Lucy-Richardson deconvolution of a region blurred by a known k x k kernel (one or three
// interleaved channels), on the extended grid of (H + k - 1) x (W + k - 1) cells: the region at
// (t, t), t = k - 1 - (k - 1) / 2, the margins filled by the border extension (border.h).
//
// The state is laid out in the caller's block: a header of 128 bytes (three channels 192) at the
// block's own address, then from D, the first 64-byte boundary at or after the end of the header:
//   one channel:    kernel A16(4 k^2), transposed kernel A16(4 k^2), extended, estimate, blur and
//                   correction images P = A16(4 (Wm + k)(Hm + k)) each, forward filter F_s,
//                   backward filter F_s, filter buffer F_b, rotated kernel 4 k^2, rotated
//                   transposed kernel 4 k^2 (kept, unused after initialisation);
//   three channels: kernel planes A16(12 k^2), transposed planes A16(12 k^2), extended images
//                   3 P, estimate, blur and correction P each (shared), filter buffer F_b, then
//                   per channel forward filter F_s, backward filter F_s, rotated kernel 4 k^2,
//                   rotated transposed kernel 4 k^2;
// F_s and F_b the general filter's sizes for a (k, k) 32f kernel over (Wm, Hm), one channel.
// Work images have a row stride of S = Wm + k floats: grid cell (r, c) is float (t + r) S + t + c
// of each (the extended image of every channel in turn at the start of its area), whose frame
// around the grid, as far as the filters reach, is cleared by each execution so that the filters
// read zeros around it.
//
// Per iteration, on every grid cell: B = the estimate U filtered by the rotated kernel (a
// convolution with K: B(r, c) = sum K(i, j) U(r + h - i, c + h - j)), R = X / B where
// |B| > threshold else 0 (X the extended image), Q = R filtered by the kernel itself (the
// adjoint of the forward step, a convolution with K rotated by 180 degrees:
// Q(r, c) = sum K(i, j) R(r - h + i, c - h + j)), and U = U Q where |U| > eps and |Q| > eps
// else 0, eps = 1.17549432e-15. The destination receives U under the region, each value of
// magnitude at most the threshold as 0 (one channel: by the last iteration's update); where it
// shares bytes with the source, it is written once the source has been read, so it may be the
// source.
//
// The header's tenth word, padding in the layout, holds the identifier of the initialiser's
// channel count, written last (cleared first). An executor checks the state right after its null
// pointers: the identifier of its own channel count, the recorded sizes (S = Wm + k, kernel width
// and height k, anchors (k - 1) / 2, k within Wm and Hm), a threshold of 0 or more, and every area
// address equal to the layout's for this block; else -17, with nothing written.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "filter/general/sums.h"
#include "transform/deconv/border.h"
#include "simd/lanes.h"
#include "simd/short_copy.h"
#include "vector/kernels/steps.h"
#include "vector/rows/copyset.h"
#include "vector/rows/rows1d.h"

ZOT_USE(zotiFilterBorderGetSize);
ZOT_USE(zotiFilterBorderInit_32f);

namespace zot::deconv {

// The header at the block's own address, which may be any byte: of alignment 1, its fields read and
// written unaligned-safely (the same layout, which has no padding).
template <int C>
struct __attribute__((packed)) LrHeader {
    s32 S, Wm, Hm, k, kw, kh, ax, ay;
    f32 threshold;
    u32 id;
    f32* kernel;
    f32* transposed;
    f32* extended;
    f32* estimate;
    f32* blur;
    f32* correction;
    FilterBorderSpec* forward[C];
    FilterBorderSpec* backward[C];
    f32* rotated[C];
    f32* rotatedT[C];
    u8* buffer;
};
static_assert(sizeof(LrHeader<1>) == 128 && sizeof(LrHeader<3>) == 192, "header sizes");

namespace {

constexpr f32 kEps = 1.17549432e-15f;
constexpr u32 kLrId = 0x7B1C4E50u;  // | the channel count
// Rows of Q and U per step of an iteration on rows of S floats: 16, fewer on long rows, so that
// what a step of the iterations under way meets of the work images stays in the second cache
// (1920 x 1080, 2 iterations: 8 rows 0.89 of the time of 16; 1280 x 720 0.97; 700 x 2000, rows
// under 3 KB, 1.10 with 8 rows, the steps' own costs then showing; 256 x 256 and 512 x 512 level).
constexpr s64 kBandBytes = s64(48) << 10;
s64 band_rows(s64 S) { return std::clamp<s64>(kBandBytes / (4 * S), 8, 16); }
constexpr int kWave = 4;   // iterations under way together
// The ratio images R of the iterations under way, each in a window of rows moving down the blur
// image's area (Window) on grids of more than kWindowedCells cells: the whole image of R went
// to memory and came back at every call, where a window of a few bands stays in the second cache.
constexpr s64 kWindowedCells = s64(1) << 19;
s64 window_rows(s64 height, s64 k) { return 3 * height + k - 1; }
s64 estimate_rows(s64 height, s64 k, s64 iters, s64 lag) { return ((iters - 1) * lag + 3) * height + 2 * k; }
// One channel's smaller grids take the windows too, in bands of kCachedRows rows, where its three
// whole work images with the source and destination would not stay in the second cache (of
// kSecondCache bytes) from one call to the next and the extended image, the caller's two images
// and the windows would: the images came back from the third cache at every call (256 x 256, 5 x 5,
// 2 iterations: 0.94 of the time with whole images; with bands of 16 rows 0.98), and each
// iteration a band behind the one before (k - 1 <= kCachedRows: for a kernel taller than a band
// the windows' moves took more time than the cache saved, 230 x 260 with 15 x 15 1.03 of the
// whole images' time).
constexpr s64 kSecondCache = s64(1) << 20;
constexpr s64 kCachedRows = 8;
bool windows_stay_cached(s64 S, s64 gh, s64 k, s64 W, s64 H, s64 iters) {
    if (k - 1 > kCachedRows) return false;
    const s64 image = 4 * S * (gh + k - 1), caller = 2 * 4 * W * H;
    const s64 windows = 4 * S * (std::min<s64>(kWave, iters) * window_rows(kCachedRows, k) +
                                 estimate_rows(kCachedRows, k, iters, 1));
    return 3 * image + caller > kSecondCache && image + caller + windows <= kSecondCache;
}

s64 a16(s64 v) { return (v + 15) & ~s64(15); }

struct LrLayout {
    s64 kern = 0, P = 0, Fs = 0, Fb = 0, total = 0;
};

StatusCode sizes_checked(int k, ImageSize maxRoi) {
    if (k < 1 || maxRoi.width < 1 || maxRoi.height < 1 || k > maxRoi.width || k > maxRoi.height)
        return StatusBadSize;
    return StatusOk;
}

// The sizes of the size query and the initialiser for the Size check: the kernel side, the
// largest region, and the room the region leaves the kernel (below 1: the kernel is larger).
engine::CheckArgsMany size_args(int k, ImageSize m) {
    engine::CheckArgsMany a;
    a.sizes = {k, m.width, m.height, s64(m.width) - k + 1, s64(m.height) - k + 1};
    return a;
}

// The filter's sizes and the whole layout's bytes in 64 bits.
StatusCode layout_of(int C, s64 k, ImageSize m, LrLayout* L) {
    int Fs = 0, Fb = 0;
    if (StatusCode st = q5_zotiFilterBorderGetSize(ImageSize{int(k), int(k)}, m, DataType32f,
                                                   DataType32f, 1, &Fs, &Fb))
        return st;
    L->Fs = Fs;
    L->Fb = Fb;
    L->kern = a16(4 * k * k * C);
    L->P = a16(4 * (s64(m.width) + k) * (s64(m.height) + k));
    L->total = (C == 1 ? 192 : 256) + 2 * L->kern + (C == 1 ? 4 : 6) * L->P + 2 * C * L->Fs + L->Fb + 8 * k * k * C;
    return fits31(L->total) ? StatusOk : StatusSizeOverflow;
}

// The area addresses of the state at `block` with this layout, into the header s (formed as
// integers: a block under test may be smaller than the layout it claims).
template <int C>
void carve(const LrLayout& L, s64 k, const void* block, LrHeader<C>* s) {
    std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(block) + sizeof(LrHeader<C>) + 63) & ~std::uintptr_t(63);
    auto take = [&p](s64 bytes) {
        const std::uintptr_t a = p;
        p += std::uintptr_t(bytes);
        return a;
    };
    s->kernel = reinterpret_cast<f32*>(take(L.kern));
    s->transposed = reinterpret_cast<f32*>(take(L.kern));
    s->extended = reinterpret_cast<f32*>(take(C * L.P));
    s->estimate = reinterpret_cast<f32*>(take(L.P));
    s->blur = reinterpret_cast<f32*>(take(L.P));
    s->correction = reinterpret_cast<f32*>(take(L.P));
    if (C == 3) s->buffer = reinterpret_cast<u8*>(take(L.Fb));
    for (int ch = 0; ch < C; ++ch) {
        s->forward[ch] = reinterpret_cast<FilterBorderSpec*>(take(L.Fs));
        s->backward[ch] = reinterpret_cast<FilterBorderSpec*>(take(L.Fs));
        if (C == 1) s->buffer = reinterpret_cast<u8*>(take(L.Fb));
        s->rotated[ch] = reinterpret_cast<f32*>(take(4 * k * k));
        s->rotatedT[ch] = reinterpret_cast<f32*>(take(4 * k * k));
    }
}

// Whether the block holds a state of C channels built by the initialiser.
template <int C>
bool lr_state_ok(const LrHeader<C>& s) {
    if (s.id != (kLrId | u32(C))) return false;
    if (sizes_checked(s.k, ImageSize{s.Wm, s.Hm}) != StatusOk || s64(s.S) != s64(s.Wm) + s.k || s.kw != s.k ||
        s.kh != s.k || s.ax != (s.k - 1) / 2 || s.ay != s.ax || !(s.threshold >= 0.0f))
        return false;
    LrLayout L;
    if (layout_of(C, s.k, ImageSize{s.Wm, s.Hm}, &L) != StatusOk) return false;
    LrHeader<C> want = s;
    carve(L, s.k, &s, &want);
    return std::memcmp(&want, &s, sizeof want) == 0;
}

// The live taps of a filter (fgen::live_taps), of its pairs of rows and of a single row, listed
// once a channel (the portable build's first, then the AVX-512 build's): the sums' blocks scanned the (k + 1) k window positions
// again at every band of every pass, as long as a band's rows took in a narrow region. The single
// row's taps also with the byte offset of each one's window element from the window's corner,
// for the rows by one list (listed_rows), taken where at most three in four of them meet both
// sums of a pair: a pair's list then has a test at every tap, which of the two sums it feeds,
// more than the loads it shares cost the one list (taps of 5x5 kernels: 9 live of which 4 shared
// 0.85 of the pair's time, 15 / 10 0.93, 21 / 16 1.00, 20 / 16 1.02, 24 / 20 1.03).
struct SparseTaps {
    fgen::LiveTap<f32> two[fgen::kMaxLive], one[fgen::kMaxLive];
    int n2 = 0, n1 = 0;
    s64 at[fgen::kMaxLive];
    bool byRows = false;
    // (the AVX-512 build: whether its sparse passes take the lists, on grids of at most
    // kListedCells cells; on larger ones, whose images come from memory, the sums' blocks with
    // their own lists took less time: 700 x 2000 0.92 of the lists' time, 1920 x 1080 0.92,
    // where 1280 x 720 took 0.98 of the blocks' time with the lists, 512 x 512 0.94)
    bool listedRows = false;
    // (ws: the bytes from a window row to the next)
    template <class TapAt>
    void list(int k, TapAt tapAt, s64 ws) {
        n2 = fgen::live_taps(k, k, true, tapAt, two);
        n1 = fgen::live_taps(k, k, false, tapAt, one);
        int shared = 0;
        for (int i = 0; i < n2; ++i) shared += two[i].f == 3;
        byRows = 4 * shared <= 3 * n1;
        for (int i = 0; i < n1; ++i) at[i] = s64(one[i].r) * ws + 4 * s64(one[i].j);
    }
};
// Whether a k x k filter's live taps fit the lists (else its sparse rows take every tap, as the
// sums' blocks do).
constexpr bool listed(s64 k) { return (k + 1) * k <= fgen::kMaxLive; }
constexpr s64 kListedCells = s64(1) << 20;
// Vectors of sums a step of the sparse passes (the portable build's: two, with three the sums of
// two rows and the emitters' notes did not fit its sixteen registers and went to memory).
constexpr int kSparseVectors = kEmulated ? 2 : fgen::kSumVectors;

#ifdef ZOT_EMULATED_AVX512

// The sums of R output rows (one or two, the second a window row below the first) over the
// listed taps, two vectors of sums a step and the row's last vectors one at a time under their
// masks, as fgen::sum_rows2 and fgen::sum_rows take them: each sum takes its live taps in the
// list's order, acc = fma(x, tap, acc) from +0. The two rows share each tap's broadcast and
// offset, so a step is the taps' multiply-adds with no test a tap (the pair's own list told, at
// every tap, which of the two sums it feeds); the second row's element is the first row's a
// window row further on.
template <int R, class Emit>
__attribute__((always_inline)) inline void listed_rows(const u8* w, s64 ws, s64 E, const SparseTaps& taps,
                                                       Emit& emit0, Emit& emit1) {
    constexpr s64 N = 16;
    s64 e = 0;
    for (; e + 2 * N <= E; e += 2 * N) {
        __m256 acc[R][4];
        for (int y = 0; y < R; ++y)
            for (int v = 0; v < 4; ++v) acc[y][v] = _mm256_setzero_ps();
        const u8* p = w + 4 * e;
        for (int i = 0; i < taps.n1; ++i) {
            const f32* q = reinterpret_cast<const f32*>(p + taps.at[i]);
            const __m256 t = _mm256_set1_ps(taps.one[i].c0);
            for (int y = 0; y < R; ++y) {
                const f32* qy = reinterpret_cast<const f32*>(reinterpret_cast<const u8*>(q) + y * ws);
                for (int v = 0; v < 4; ++v) acc[y][v] = _mm256_fmadd_ps(_mm256_loadu_ps(qy + 8 * v), t, acc[y][v]);
            }
        }
        // (written out: a loop over the two vectors, left rolled where the emit is long, held the
        // sums in memory, stored again at every tap)
        const __mmask16 all = 0xFFFF;
        emit0(e, fgen::F32Halves{acc[0][0], acc[0][1]}, all);
        if constexpr (R == 2) emit1(e, fgen::F32Halves{acc[R - 1][0], acc[R - 1][1]}, all);
        emit0(e + N, fgen::F32Halves{acc[0][2], acc[0][3]}, all);
        if constexpr (R == 2) emit1(e + N, fgen::F32Halves{acc[R - 1][2], acc[R - 1][3]}, all);
    }
    for (; e < E; e += N) {
        const __mmask16 m = E - e >= N ? __mmask16(0xFFFF) : __mmask16((1u << (E - e)) - 1);
        fgen::F32Halves acc[R];
        for (int y = 0; y < R; ++y) acc[y] = fgen::FloatAccHalves::zero();
        const u8* p = w + 4 * e;
        for (int i = 0; i < taps.n1; ++i) {
            const __m256 t = _mm256_set1_ps(taps.one[i].c0);
            for (int y = 0; y < R; ++y)
                acc[y] = fgen::FloatAccHalves::madd(
                    fgen::load_halves(reinterpret_cast<const f32*>(p + taps.at[i] + y * ws), m), t, acc[y]);
        }
        emit0(e, acc[0], m);
        if constexpr (R == 2) emit1(e, acc[R - 1], m);
    }
}

#else
// f(v) for v = 0 .. L - 1 as constants, in that order.
template <class F, int... v>
__attribute__((always_inline)) inline void each_vector(F& f, std::integer_sequence<int, v...>) {
    (f(std::integral_constant<int, v>{}), ...);
}
template <int L, class F>
__attribute__((always_inline)) inline void each_vector(F f) {
    each_vector(f, std::make_integer_sequence<int, L>{});
}
// The same with 16-lane sums, kSparseVectors vectors a step.
template <int R, class Emit>
inline void listed_rows(const u8* w, s64 ws, s64 E, const SparseTaps& taps, Emit& emit0, Emit& emit1) {
    constexpr s64 N = 16, L = kSparseVectors;
    s64 e = 0;
    for (; e + L * N <= E; e += L * N) {
        __m512 acc[R][L];
        for (int y = 0; y < R; ++y)
            for (int v = 0; v < L; ++v) acc[y][v] = _mm512_setzero_ps();
        const u8* p = w + 4 * e;
        for (int i = 0; i < taps.n1; ++i) {
            const f32* q = reinterpret_cast<const f32*>(p + taps.at[i]);
            const __m512 t = _mm512_set1_ps(taps.one[i].c0);
            for (int y = 0; y < R; ++y) {
                const f32* qy = reinterpret_cast<const f32*>(reinterpret_cast<const u8*>(q) + y * ws);
                for (int v = 0; v < L; ++v) acc[y][v] = _mm512_fmadd_ps(_mm512_loadu_ps(qy + N * v), t, acc[y][v]);
            }
        }
        // (written out, as the portable build's: a loop over the vectors, left rolled where the
        // emit is long, as the last update's writing the destination, held the sums in memory,
        // stored again at every tap)
        const __mmask16 all = 0xFFFF;
        each_vector<L>([&](auto v) __attribute__((always_inline)) {
            emit0(e + N * v, acc[0][v], all);
            if constexpr (R == 2) emit1(e + N * v, acc[R - 1][v], all);
        });
    }
    for (; e < E; e += N) {
        const __mmask16 m = E - e >= N ? __mmask16(0xFFFF) : __mmask16((1u << (E - e)) - 1);
        __m512 acc[R];
        for (int y = 0; y < R; ++y) acc[y] = _mm512_setzero_ps();
        const u8* p = w + 4 * e;
        for (int i = 0; i < taps.n1; ++i) {
            const __m512 t = _mm512_set1_ps(taps.one[i].c0);
            for (int y = 0; y < R; ++y)
                acc[y] = _mm512_fmadd_ps(_mm512_maskz_loadu_ps(m, p + taps.at[i] + y * ws), t, acc[y]);
        }
        emit0(e, acc[0], m);
        if constexpr (R == 2) emit1(e, acc[R - 1], m);
    }
}
#endif

// The rows of the filters' passes, each kind's loops taken into one function
// with the emitters (flattened): a row pair's loop left out of line received its emitters by
// address (they have a destructor), so every store of a vector could change them, and their
// pointers (and notes) were read back from memory, the notes stored again, at every vector.
// Sparse: pairs of rows from row a on then a last single row, as in fgen::sum_block, over the
// listed taps.
template <class TapAt, class MakeEmit>
__attribute__((flatten, noinline)) void sparse_rows(const f32* win, s64 S, s64 gw, s64 a, s64 b, int k,
                                                    TapAt tapAt, MakeEmit makeEmit, const SparseTaps& taps) {
    if (!listed(k)) {
        fgen::sum_block<fgen::FloatAcc, kSparseVectors, 1>(win + a * S, 4 * S, gw, int(b - a), k, k, tapAt,
                                                           [&](int y) { return makeEmit(a + y); }, true);
        return;
    }
    const s64 ws = 4 * S;
    if (taps.byRows) {
        const u8* w = reinterpret_cast<const u8*>(win + a * S);
        s64 y = a;
        for (; y + 1 < b; y += 2) {
            auto emit0 = makeEmit(y), emit1 = makeEmit(y + 1);
            listed_rows<2>(w + (y - a) * ws, ws, gw, taps, emit0, emit1);
        }
        if (y < b) {
            auto emit0 = makeEmit(y);
            listed_rows<1>(w + (y - a) * ws, ws, gw, taps, emit0, emit0);
        }
        return;
    }
    const f32* w = win + a * S;
    const int H = int(b - a);
    int y = 0;
    for (; y + 1 < H; y += 2)
        fgen::sum_rows2<fgen::FloatAcc, kSparseVectors, 1, true>(row_at(w, ws, y), ws, gw, k, k, tapAt,
                                                                 makeEmit(a + y), makeEmit(a + y + 1), taps.two, taps.n2);
    if (y < H)
        fgen::sum_rows<fgen::FloatAcc, kSparseVectors, 1, true>(row_at(w, ws, y), ws, gw, k, k, tapAt,
                                                                makeEmit(a + y), taps.one, taps.n1);
}
#ifdef ZOT_EMULATED_AVX512
// Every tap: the sums' blocks of fgen::kSumVectors vectors.
template <class TapAt, class MakeEmit>
__attribute__((flatten, noinline)) void dense_rows(const f32* win, s64 S, s64 gw, s64 a, s64 b, int k,
                                                   TapAt tapAt, MakeEmit makeEmit) {
    fgen::sum_block<fgen::FloatAcc, fgen::kSumVectors, 1>(win + a * S, 4 * S, gw, int(b - a), k, k, tapAt,
                                                          [&](int y) { return makeEmit(a + y); }, false);
}
#endif

// Rows [a, b) of a k x k filter over the grid with the general filter's sums (the window of row
// r and column c at row r and column c of win, taps tapAt(i, j) in the filter's order), each
// sum vector handed to makeEmit(r)(column, sums, mask); sparse: the zero taps passed over, for
// windows known to hold finite values only.
#ifdef ZOT_EMULATED_AVX512
template <class TapAt, class MakeEmit>
void filter_rows(const f32* win, s64 S, s64 gw, s64 a, s64 b, int k, TapAt tapAt, MakeEmit makeEmit,
                 bool sparse, const SparseTaps& taps) {
    // (the portable build's sparse passes two vectors of sums a step: with three, the sums of
    // two rows and the emitters' notes did not fit its sixteen registers and went to memory)
    if (sparse) {
        sparse_rows(win, S, gw, a, b, k, tapAt, makeEmit, taps);
        return;
    }
    dense_rows(win, S, gw, a, b, k, tapAt, makeEmit);
}
#else
template <class TapAt, class MakeEmit>
void filter_rows(const f32* win, s64 S, s64 gw, s64 a, s64 b, int k, TapAt tapAt, MakeEmit makeEmit,
                 bool sparse, const SparseTaps& taps) {
    if (sparse && taps.listedRows) {
        sparse_rows(win, S, gw, a, b, k, tapAt, makeEmit, taps);
        return;
    }
    fgen::sum_block<fgen::FloatAcc, fgen::kSumVectors, 1>(win + a * S, 4 * S, gw, int(b - a), k, k, tapAt,
                                          [&](int y) { return makeEmit(a + y); }, sparse);
}
#endif

// Finiteness in integer lanes: the largest of the magnitudes' bit patterns seen (masked-off lanes
// hold 0), above that of the largest finite float where some value was infinite or not a number.
inline __m512i widest(__m512i seen, __m512 v) {
    return _mm512_max_epu32(seen, _mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x7FFFFFFF)));
}
inline bool all_finite(__m512i seen) {
    return _mm512_cmpgt_epu32_mask(seen, _mm512_set1_epi32(0x7F7FFFFF)) == 0;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's emitters are taken into the sums' loops (left out of line, every vector of
// sums went to a call through memory and came back).
#define ZOT_LR_EMIT_INLINE __attribute__((always_inline))
// The portable build's emitters of whole vectors: the same operations on the 256-bit halves (its
// masked compares and masked arithmetic on 512 bits went through mask registers and back), a
// lane left out by a compare as +0, as the zeroing forms give it.
namespace emu {
inline __m256 abs8(__m256 x) { return _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }
inline __m256 low8(__m512 x) { return zot_emu::half<__m256>(x, 0); }
// The lanes of the mask (one run of neighbouring lanes) of the halves (lo, hi) stored to p, no
// other byte written: the masked stores of AVX2 (and so the emulated 512-bit ones) are slow
// microcoded stores, which at every row's ends cost more than the rows' other steps; the lanes
// go through a stack buffer and move by the short-run copy.
__attribute__((always_inline)) inline void store_run(f32* p, __m256 lo, __m256 hi, unsigned mask) {
    if (mask == 0) return;
    alignas(32) f32 buf[16];
    _mm256_store_ps(buf, lo);
    _mm256_store_ps(buf + 8, hi);
    const unsigned a = _tzcnt_u32(mask), b = 32 - _lzcnt_u32(mask);
    copy_short(reinterpret_cast<const u8*>(buf + a), reinterpret_cast<u8*>(p) + 4 * a, std::size_t(4 * (b - a)));
}
}  // namespace emu
#endif
// The kinds of rows of the update (lr_exec): U stored, the destination written, the
// magnitudes noted.
enum : int { kUpdateKeepsU = 1, kUpdateToDst = 2, kUpdateNotes = 4 };
// The products of a row that stores nothing (one channel's last iteration outside the region),
// formed for their flags alone: held live, so that the compiler keeps them and they raise the
// flags they raise on the other rows.
#ifdef ZOT_EMULATED_AVX512
__attribute__((always_inline)) inline void kept_for_flags(const __m256 (&n)[2]) {
    __asm__("" : : "x"(n[0]), "x"(n[1]));
}
#else
#define ZOT_LR_EMIT_INLINE
inline void kept_for_flags(__m512 n) { __asm__("" : : "v"(n)); }
#endif

// A row's emitter that notes the magnitudes its write(e, sums, mask) stores (and returns) into
// the pass's note: its own note, held apart from memory while the row runs, is merged in when
// the emitter goes (merging twice changes nothing), so no vector waits for the previous one's
// store of the note. A null pass: nothing noted.
// Notes says whether the pass is tested at every vector (kNoteIfPass) or known for the
// emitter's type: kNoteAlways (a pass given), kNoteNever.
enum : int { kNoteNever, kNoteAlways, kNoteIfPass };
template <class Write, int Notes = kNoteIfPass>
struct Noting {
    Write write;
    __m512i* pass;
#ifdef ZOT_EMULATED_AVX512
    // (the portable build's note in two 256-bit halves: a 512-bit one stayed in memory, each
    // vector's maximum waiting for the previous one's store)
    // (a whole vector of sums comes and goes as its halves, write(e, sums), in registers)
    __m256i seen_lo = _mm256_setzero_si256(), seen_hi = _mm256_setzero_si256();
    static constexpr bool kTested = Notes == kNoteIfPass;
    ZOT_LR_EMIT_INLINE void note(__m256 lo, __m256 hi) {
        if (Notes == kNoteAlways || (kTested && pass)) {
            const __m256i mag = _mm256_set1_epi32(0x7FFFFFFF);
            seen_lo = _mm256_max_epu32(seen_lo, _mm256_and_si256(_mm256_castps_si256(lo), mag));
            seen_hi = _mm256_max_epu32(seen_hi, _mm256_and_si256(_mm256_castps_si256(hi), mag));
        }
    }
    ZOT_LR_EMIT_INLINE void operator()(s64 e, __m512 sums, __mmask16 m) {
        const __m512 v = write(e, sums, m);
        note(zot_emu::half<__m256>(v, 0), zot_emu::half<__m256>(v, 1));
    }
    ZOT_LR_EMIT_INLINE void operator()(s64 e, fgen::F32Halves sums, __mmask16 m) {
        if (m != 0xFFFF) {
            // (a row's last vector of fewer than 16 sums on its halves too, where the write has
            // that form)
            if constexpr (std::is_invocable_v<Write&, s64, fgen::F32Halves, __mmask16>) {
                const fgen::F32Halves v = write(e, sums, m);
                note(v.lo, v.hi);
                return;
            } else {
                return (*this)(e, fgen::FloatAccHalves::out(sums), m);
            }
        }
        const fgen::F32Halves v = write(e, sums);
        note(v.lo, v.hi);
    }
    ~Noting() {
        if (Notes == kNoteAlways || (kTested && pass))
            *pass = _mm512_max_epu32(*pass, zot_emu::join<__m512i>(seen_lo, seen_hi));
    }
#else
    __m512i seen = _mm512_setzero_si512();
    static constexpr bool kTested = Notes == kNoteIfPass;
    ZOT_LR_EMIT_INLINE void operator()(s64 e, __m512 sums, __mmask16 m) {
        const __m512 v = write(e, sums, m);
        if (Notes == kNoteAlways || (kTested && pass)) seen = widest(seen, v);
    }
    ~Noting() {
        if (Notes == kNoteAlways || (kTested && pass)) *pass = _mm512_max_epu32(*pass, seen);
    }
#endif
};
template <class Write>
Noting<Write> noting(Write write, __m512i* pass) {
    return Noting<Write>{write, pass};
}
template <int Notes, class Write>
Noting<Write, Notes> noting_as(Write write, __m512i* pass) {
    return Noting<Write, Notes>{write, pass};
}
#ifdef ZOT_EMULATED_AVX512
// A write of three forms: whole(e, halves), part(e, halves, mask) for a last vector of fewer
// than 16 and masked(e, sums, mask); the other build's writes take the masked form alone.
template <class Whole, class Part, class Masked>
struct Writes : Whole, Part, Masked {
    using Whole::operator();
    using Part::operator();
    using Masked::operator();
};
template <class Whole, class Part, class Masked>
Writes<Whole, Part, Masked> writes(Whole w, Part p, Masked m) {
    return Writes<Whole, Part, Masked>{w, p, m};
}
#define ZOT_LR_WRITES(whole, ...) writes(whole, part, __VA_ARGS__)
#else
#define ZOT_LR_WRITES(whole, ...) __VA_ARGS__
#endif


}  // namespace

// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry): the pointers, the sizes, the channel count, the threshold (Values), and the
// executor's state, built for its channel count (Values, read once its pointer passed); the
// executor's region against the state's, its steps and the iterations follow.
template <class Chk>
StatusCode lr_get_size(int C, int k, ImageSize maxRoi, int* pSize) {
    engine::CheckArgsMany a = size_args(k, maxRoi);
    a.pointers = {pSize};
    a.channels = C == 1 || C == 3;
    if (StatusCode st = Chk::run(a)) return st;
    LrLayout L;
    if (StatusCode st = layout_of(C, k, maxRoi, &L)) return st;
    *pSize = int(L.total);
    return StatusOk;
}

template <int C, class Chk>
StatusCode lr_init(DeconvLrSpec* pState, const f32* pKernel, int k, ImageSize maxRoi, f32 thr) {
    engine::CheckArgsMany a = size_args(k, maxRoi);
    a.pointers = {pKernel, pState};
    const auto threshold = [thr] { return thr >= 0.0f ? StatusOk : StatusBadArgument; };  // negative or not a number
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, threshold)) return st;
    LrLayout L;
    if (StatusCode st = layout_of(C, k, maxRoi, &L)) return st;
    auto& s = *reinterpret_cast<LrHeader<C>*>(pState);
    const s64 kk = s64(k) * k;
    s.id = 0;
    s.S = maxRoi.width + k;
    s.Wm = maxRoi.width;
    s.Hm = maxRoi.height;
    s.k = s.kw = s.kh = k;
    s.ax = s.ay = (k - 1) / 2;
    s.threshold = thr;
    carve(L, k, &s, &s);
    for (int ch = 0; ch < C; ++ch) {
        f32* K = s.kernel + ch * kk;
        f32* KT = s.transposed + ch * kk;
        for (s64 e = 0; e < kk; ++e) K[e] = pKernel[e * C + ch];
        for (s64 i = 0; i < k; ++i)
            for (s64 j = 0; j < k; ++j) KT[i * k + j] = K[j * k + i];
    }
    // The rotated kernels follow areas of any byte size, so they may lie off their floats'
    // alignment: each is formed in the estimate image (scratch until an execution clears it),
    // the filter built from there and the bytes copied into its area.
    f32* scratch = s.estimate;
    for (int ch = 0; ch < C; ++ch) {
        // Reversed, a k x k kernel stored row after row is rotated by 180 degrees.
        rows::flip<f32>(s.kernel + ch * kk, scratch, int(kk));
        rows::flip<f32>(s.transposed + ch * kk, scratch + kk, int(kk));
        std::memcpy(s.rotated[ch], scratch, std::size_t(4 * kk));
        std::memcpy(s.rotatedT[ch], scratch + kk, std::size_t(4 * kk));
        q5_zotiFilterBorderInit_32f(scratch, ImageSize{k, k}, DataType32f, 1, 1, s.forward[ch]);
        // The backward step is the adjoint of the forward one: the filter weights the cell i rows
        // below and j columns right of its window's corner by K(i, j), the kernel as it is.
        q5_zotiFilterBorderInit_32f(s.kernel + ch * kk, ImageSize{k, k}, DataType32f, 1, 1, s.backward[ch]);
    }
    s.id = kLrId | u32(C);
    return StatusOk;
}

template <int C, class Chk>
StatusCode lr_exec(const f32* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roi, int iters,
                   DeconvLrSpec* pState) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, pState};
    a.sizes = {roi.width, roi.height};
    const auto built = [pState] { return lr_state_ok(*reinterpret_cast<LrHeader<C>*>(pState)) ? StatusOk : StatusSpecMismatch; };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    auto& s = *reinterpret_cast<LrHeader<C>*>(pState);
    const s64 W = roi.width, H = roi.height, k = s.k;
    if (W + k - 1 > s.Wm || H + k - 1 > s.Hm) return StatusBadSize;
    if (s64(srcStep) < 4 * C * W || s64(dstStep) < 4 * C * W) return StatusBadStep;
    if (srcStep % 4 || dstStep % 4) return StatusStepNotMultiple;
    if (iters < 1) return StatusBadArgument;
    const s64 S = s.S, h = (k - 1) / 2, t = k - 1 - h, gw = W + k - 1, gh = H + k - 1;
    const f32 thr = s.threshold;
    const char* src = reinterpret_cast<const char*>(pSrc);
    char* dst = reinterpret_cast<char*>(pDst);
    for (int ch = 0; ch < C; ++ch) {
        f32* X = s.extended + t * S + t;
        f32* U = s.estimate + t * S + t;
        f32* B = s.blur + t * S + t;
        // The rows of R (and of U) in a window: grid row r, column c at rows + (r - lo) S + t + c
        // (the whole image: lo = -t, never moved), whose rows hold the image's rows from lo to
        // those formed and the rows of zeros below the grid from gh up to row zeroed. B and U
        // address grid row 0 of the window in use (formed as an integer: it may lie before it).
        struct Window {
            f32* rows;
            s64 lo, zeroed;
        };
        auto origin = [S, t](const Window& w) {
            return reinterpret_cast<f32*>(reinterpret_cast<std::uintptr_t>(w.rows + t) - std::uintptr_t(4 * w.lo * S));
        };
        Window estimateRows{s.estimate, -t, gh + h};
        auto px = [&](s64 y, s64 x) { return load_u<f32>(src + y * srcStep + 4 * (x * C + ch)); };
        // The extended image X is also the first estimate (the first iteration's forward filter
        // reads it in place of U), each cell noted when it is not finite: a filter may pass over
        // zero taps only in windows of finite values, and the sums are the same there either way.
        // The region's rows are copied in as the first iteration comes to read them (copy_to),
        // the margins first.
        bool finiteU = true;
        s64 copied = 0;  // region rows in X
        auto copy_to = [&](s64 rows) {
            for (s64 y = copied; y < std::min(rows, H); ++y) {
                f32* x = X + (t + y) * S + t;
                if (C == 1) {
                    const char* r = src + y * srcStep;
                    __m512i seen = _mm512_setzero_si512();
                    s64 e0 = 0;
#ifdef ZOT_EMULATED_AVX512
                    // (the portable build's whole vectors by plain 256-bit loads and stores)
                    __m256i seen8 = _mm256_setzero_si256();
                    const __m256i mag = _mm256_set1_epi32(0x7FFFFFFF);
                    for (; e0 + 16 <= W; e0 += 16)
                        for (int i = 0; i < 2; ++i) {
                            const __m256 v = _mm256_loadu_ps(reinterpret_cast<const f32*>(r) + e0 + 8 * i);
                            _mm256_storeu_ps(x + e0 + 8 * i, v);
                            seen8 = _mm256_max_epu32(seen8, _mm256_and_si256(_mm256_castps_si256(v), mag));
                        }
                    seen = zot_emu::join<__m512i>(seen8, seen8);
#else
                    // (whole vectors by plain loads and stores: X's rows lie off the 64-byte
                    // lines, and a masked store of every vector across two lines cost about a
                    // fifth of the call at 1920x1080, where the rows come from memory)
                    for (; e0 + 16 <= W; e0 += 16) {
                        const __m512 v = _mm512_loadu_ps(r + 4 * e0);
                        _mm512_storeu_ps(x + e0, v);
                        seen = widest(seen, v);
                    }
#endif
                    for (s64 e = e0; e < W; e += 16) {
                        const __mmask16 m = first_n<16>(W - e);
                        const __m512 v = _mm512_maskz_loadu_ps(m, r + 4 * e);
                        _mm512_mask_storeu_ps(x + e, m, v);
                        seen = widest(seen, v);
                    }
                    finiteU &= all_finite(seen);
                } else {
                    for (s64 e = 0; e < W; ++e) {
                        const f32 v = px(y, e);
                        x[e] = v;
                        finiteU &= std::isfinite(v);
                    }
                }
            }
            copied = std::max(copied, std::min(rows, H));
        };
        // The kernel's prefix sums in the correction image (Q goes straight into the update and is
        // never stored).
        f64* prefix = reinterpret_cast<f64*>(s.correction);
        prefix_sums(s.kernel + ch * k * k, 1, k, prefix);
        extend(W, H, k, thr, BlockSums{prefix, k}, px, [&](s64 r, s64 c, f32 v) {
            X[r * S + c] = v;
            finiteU &= std::isfinite(v);
        });
        // The filters read the frame around the grid: the forward one t rows and columns before
        // it and h after it in the estimate (and the extended image), the backward one h before
        // and t after it in the blur (then ratio) image; the grids themselves are written before
        // they are read.
        // The sides are a few floats a row: the zeros written by a plain fill, a side of at most
        // eight floats by two overlapping unaligned stores of 16, 8 or 4 bytes inside it (the
        // portable build's masked stores of a few floats were calls, and the AVX-512 build's
        // masked stores crossed the rows' lines). Always inline: called from the band loop too,
        // it was taken out of line, ahead of the filters' kernels in the code, which then all lay
        // 112 bytes further on (other places in their fetch lines).
        auto clear = [](f32* p, s64 n) __attribute__((always_inline)) {
            const __m128i z = _mm_setzero_si128();
            if (n >= 4 && n <= 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), z);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), z);
            } else if (n >= 2 && n < 4) {
                _mm_storeu_si64(p, z);
                _mm_storeu_si64(p + n - 2, z);
            } else if (n == 1) {
                _mm_storeu_si32(p, z);
            } else if (n > 8) {
                std::memset(p, 0, std::size_t(4 * n));
            }
        };
        // The frame of an image: the rows above and below the grid whole (ends), the sides of
        // grid rows [a, b) (sides).
        auto ends = [S, t, clear](f32* img, s64 before, s64 after, s64 w, s64 hgt) {
            f32* g = img + t * S + t;
            for (s64 r = -before; r < 0; ++r) clear(g + r * S - before, before + w + after);
            for (s64 r = hgt; r < hgt + after; ++r) clear(g + r * S - before, before + w + after);
        };
        auto sides = [S, t, clear](f32* img, s64 before, s64 after, s64 w, s64 a, s64 b) {
            f32* g = img + t * S + t;
            for (s64 r = a; r < b; ++r) {
                clear(g + r * S - before, before);
                clear(g + r * S + w, after);
            }
        };
        auto frame = [ends, sides](f32* img, s64 before, s64 after, s64 w, s64 hgt) {
            ends(img, before, after, w, hgt);
            sides(img, before, after, w, 0, hgt);
        };
        frame(s.extended, t, h, gw, gh);
        const bool cachedWindows = C == 1 && iters <= kWave && gw * gh <= kWindowedCells &&
                                   windows_stay_cached(S, gh, k, W, H, iters);
        const s64 height = cachedWindows ? kCachedRows : band_rows(S), bands = (gh + height - 1) / height,
                  lag = std::max<s64>(1, (k - 1 + height - 1) / height);
        const s64 wrows = window_rows(height, k);
        const bool windowed =
            (gw * gh > kWindowedCells || cachedWindows) && std::min<s64>(kWave, iters) * wrows <= s.Hm + k;
        // The sides of the blur image (unwindowed) and of the estimate image are cleared as the
        // first iteration writes their rows (below), while those rows' lines are in cache: cleared
        // here, every side of a work image came from the third cache or memory at every call. No
        // filter reads a side before its row is written. One channel's single iteration stores no
        // U: its estimate's sides are cleared here.
        const bool sidesOfU = !(C == 1 && iters == 1);
        if (!windowed) ends(s.blur, h, t, gw, gh);
        // One channel's U in a window too where all the iterations run together (no U is kept
        // past them): the first iteration writes U's rows up to r1 (once its rows reach gh - t,
        // the h rows of zeros below the grid too), the last one reads them from its done - t on,
        // (n - 1) lag bands behind.
        const s64 urows = estimate_rows(height, k, iters, lag);
        const bool estimateWindowed = windowed && C == 1 && iters > 1 && iters <= kWave && urows <= s.Hm + k;
        if (estimateWindowed) {
            estimateRows.zeroed = gh;
            for (s64 r = 0; r < urows; ++r) {
                clear(s.estimate + r * S, t);
                clear(s.estimate + r * S + t + gw, h);
            }
            clear(s.estimate, t * S);
        } else if (sidesOfU) {
            ends(s.estimate, t, h, gw, gh);
        } else {
            frame(s.estimate, t, h, gw, gh);
        }
        // An iteration in bands of rows, so that the passes over a band meet it in cache: the
        // rows of Q and U in [r0, r1) need B, then R, up to row r1 + t - 1, and B of row r reads
        // U from row r - t on, which is not yet updated. Every cell gets the same result as from
        // whole-grid passes, the filters' sums being independent of the region they run over.
        //
        // Up to kWave iterations run together, each lag bands behind the one before it
        // (lag bands of height rows, k - 1 rows or more, so a band of iteration i reads U of
        // iteration i - 1 only where that is updated, U rows no iteration still reads as older
        // values are overwritten, and the rows of B an iteration writes and reads are left alone
        // by its neighbours): a band's rows are still in cache when the next iteration comes to
        // them.
        // The forward filter is the general filter built from the rotated kernel, the backward
        // one from the kernel itself; their sums go straight into the ratio R = X / B (where
        // |B| > threshold, else 0, in place of B) and the update U = U Q (where |U| > eps and
        // |Q| > eps, else 0).
        const f32* K = s.kernel + ch * k * k;
        const s64 kk = k * k, kw = k;
        auto rotatedAt = [K, kk, kw](int i, int j) { return K[kk - 1 - (i * kw + j)]; };
        auto kernelAt = [K, kw](int i, int j) { return K[i * kw + j]; };
        const __m512 T = _mm512_set1_ps(thr), E = _mm512_set1_ps(kEps);
        // Zero taps are passed over only where no rounding goes toward -infinity (whose
        // +0 + -0 is -0).
        const bool zeros = fgen::has_zero_tap(K, kk) && (_mm_getcsr() & kMxcsrRounding) != kMxcsrRoundDown;
        SparseTaps forwardTaps, backwardTaps;
        if (zeros && listed(k)) {
            forwardTaps.list(int(k), rotatedAt, 4 * S);
            backwardTaps.list(int(k), kernelAt, 4 * S);
            forwardTaps.listedRows = backwardTaps.listedRows = gw * gh <= kListedCells;
        }
        // The magnitudes written, to U ever and to R during this iteration: a band's filter
        // passes over zero taps while its source holds no value that is not finite (the image
        // written so far, a superset of its window). Without zero taps nothing is noted.
        __m512i seenU = _mm512_setzero_si512();
        __m512i* seenR = nullptr;  // the note of the iteration whose band runs
        auto ratio = [&](s64 r) {
            f32* b = B + r * S;
            const f32* x = X + r * S;
#ifdef ZOT_EMULATED_AVX512
            const __m256 T8 = emu::low8(T);
            // Every lane is divided, those where |sum| <= threshold (or out of the mask) as
            // 0 / 1: the quotient is +0 there as the AVX-512 build's masked division leaves it,
            // and those lanes raise nothing (x / sum would raise division by zero, invalid,
            // overflow or underflow where the AVX-512 build divides no lane).
            const __m256 one = _mm256_set1_ps(1.0f);
            auto whole = [b, x, T8, one](s64 e, fgen::F32Halves sum) ZOT_LR_EMIT_INLINE {
                __m256 v[2];
                for (int i = 0; i < 2; ++i) {
                    const __m256 d = i ? sum.hi : sum.lo;
                    const __m256 keep = _mm256_cmp_ps(emu::abs8(d), T8, _CMP_GT_OQ);
                    v[i] = _mm256_div_ps(_mm256_and_ps(_mm256_loadu_ps(x + e + 8 * i), keep), _mm256_blendv_ps(one, d, keep));
                    _mm256_storeu_ps(b + e + 8 * i, v[i]);
                }
                return fgen::F32Halves{v[0], v[1]};
            };
            auto part = [b, x, T8, one](s64 e, fgen::F32Halves sum, __mmask16 m) ZOT_LR_EMIT_INLINE {
                __m256 v[2];
                for (int i = 0; i < 2; ++i) {
                    const __m256 d = i ? sum.hi : sum.lo;
                    const __m256i in = fgen::lanes_of(i ? unsigned(m) >> 8 : m & 0xFFu);
                    const __m256 keep = _mm256_and_ps(_mm256_cmp_ps(emu::abs8(d), T8, _CMP_GT_OQ), _mm256_castsi256_ps(in));
                    v[i] = _mm256_div_ps(_mm256_and_ps(_mm256_maskload_ps(x + e + 8 * i, in), keep), _mm256_blendv_ps(one, d, keep));
                }
                emu::store_run(b + e, v[0], v[1], m);
                return fgen::F32Halves{v[0], v[1]};
            };
#endif
            return noting(ZOT_LR_WRITES(whole, [b, x, T](s64 e, __m512 sum, __mmask16 m) ZOT_LR_EMIT_INLINE {
                const __mmask16 div = _mm512_mask_cmp_ps_mask(m, kern::abs_f32(sum), T, _CMP_GT_OQ);
                const __m512 v = _mm512_maskz_div_ps(div, _mm512_maskz_loadu_ps(m, x + e), sum);
                _mm512_mask_storeu_ps(b + e, m, v);
                return v;
            }), zeros ? seenR : nullptr);
        };
        const f32* estimate = X;  // U before the iteration's update of a row (X in the first)
        // One channel: the last iteration's update also writes the region's cells to the
        // destination (the source is no longer read), values of magnitude at most the threshold
        // (and NaN) as 0; out is the address of grid column 0 of the row's destination row
        // (formed as an integer: it lies t floats before the row). U itself is not stored then:
        // no filter reads it again.
        bool last = false;
#ifdef ZOT_EMULATED_AVX512
        // (the portable build's update in one instance for each kind of row, how: whether it
        // stores U, writes the destination and notes the magnitudes; tested at every vector,
        // these were about a quarter of the pass's instructions; the caller gives each run of
        // rows its kind)
        auto update = [&](s64 r, auto how) {
            constexpr int kind = decltype(how)::value;
            constexpr bool keepU = kind & kUpdateKeepsU, toDst = kind & kUpdateToDst;
            f32* u = U + r * S;
            const f32* was = estimate + r * S;
            const std::uintptr_t out =
                toDst ? reinterpret_cast<std::uintptr_t>(dst + (r - t) * dstStep) - 4 * t : 0;
            const __m256 E8 = emu::low8(E), T8 = emu::low8(T), one = _mm256_set1_ps(1.0f);
            // Every lane is multiplied, those where |U| <= eps or |Q| <= eps (or out of the mask)
            // as 0 x 1: the product is +0 there as the AVX-512 build's masked product leaves it,
            // and those lanes raise nothing (0 x infinity, a denormal source, an underflow).
            // (the destination's values formed only on the rows that write it)
            auto whole = [u, was, E8, T8, one, out, t, W, keepU](s64 e, fgen::F32Halves q) ZOT_LR_EMIT_INLINE {
                __m256 n[2];
                for (int i = 0; i < 2; ++i) {
                    const __m256 v = _mm256_loadu_ps(was + e + 8 * i), qh = i ? q.hi : q.lo;
                    const __m256 keep = _mm256_and_ps(_mm256_cmp_ps(emu::abs8(v), E8, _CMP_GT_OQ),
                                                      _mm256_cmp_ps(emu::abs8(qh), E8, _CMP_GT_OQ));
                    n[i] = _mm256_mul_ps(_mm256_and_ps(v, keep), _mm256_blendv_ps(one, qh, keep));
                    if constexpr (keepU) _mm256_storeu_ps(u + e + 8 * i, n[i]);
                }
                if constexpr (!keepU && !toDst) kept_for_flags(n);
                if constexpr (toDst) {
                    const __mmask16 in = __mmask16(first_lanes<16>(t + W - e) & ~first_lanes<16>(t - e));
                    __m256 kept[2];
                    for (int i = 0; i < 2; ++i) kept[i] = _mm256_and_ps(n[i], _mm256_cmp_ps(emu::abs8(n[i]), T8, _CMP_GT_OQ));
                    f32* o = reinterpret_cast<f32*>(out + std::uintptr_t(4 * e));
                    if (in == 0xFFFF) {
                        _mm256_storeu_ps(o, kept[0]);
                        _mm256_storeu_ps(o + 8, kept[1]);
                    } else {
                        emu::store_run(o, kept[0], kept[1], in);
                    }
                }
                return fgen::F32Halves{n[0], n[1]};
            };
            auto part = [u, was, E8, T8, one, out, t, W, keepU](s64 e, fgen::F32Halves q, __mmask16 m) ZOT_LR_EMIT_INLINE {
                const __mmask16 in = toDst ? __mmask16(m & first_lanes<16>(t + W - e) & ~first_lanes<16>(t - e)) : 0;
                f32* o = reinterpret_cast<f32*>(out + std::uintptr_t(4 * e));
                __m256 n[2], kept[2];
                for (int i = 0; i < 2; ++i) {
                    const __m256i mi = fgen::lanes_of(i ? unsigned(m) >> 8 : m & 0xFFu);
                    const __m256 v = _mm256_maskload_ps(was + e + 8 * i, mi), qh = i ? q.hi : q.lo;
                    const __m256 keep = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(emu::abs8(v), E8, _CMP_GT_OQ),
                                                                    _mm256_cmp_ps(emu::abs8(qh), E8, _CMP_GT_OQ)),
                                                      _mm256_castsi256_ps(mi));
                    n[i] = _mm256_mul_ps(_mm256_and_ps(v, keep), _mm256_blendv_ps(one, qh, keep));
                    kept[i] = _mm256_setzero_ps();
                    if (i ? unsigned(in) >> 8 : in & 0xFFu)
                        kept[i] = _mm256_and_ps(n[i], _mm256_cmp_ps(emu::abs8(n[i]), T8, _CMP_GT_OQ));
                }
                if constexpr (keepU) emu::store_run(u + e, n[0], n[1], m);
                if constexpr (toDst) emu::store_run(o, kept[0], kept[1], in);
                if constexpr (!keepU && !toDst) kept_for_flags(n);
                return fgen::F32Halves{n[0], n[1]};
            };
            return noting_as<(kind & kUpdateNotes) ? kNoteAlways : kNoteNever>(
#else
        // (the update in one instance for each kind of row, as the portable build's)
        auto update = [&](s64 r, auto how) {
            constexpr int kind = decltype(how)::value;
            constexpr bool keepU = kind & kUpdateKeepsU, toDst = kind & kUpdateToDst;
            f32* u = U + r * S;
            const f32* was = estimate + r * S;
            const std::uintptr_t out =
                toDst ? reinterpret_cast<std::uintptr_t>(dst + (r - t) * dstStep) - 4 * t : 0;
            return noting_as<(kind & kUpdateNotes) ? kNoteAlways : kNoteNever>(
#endif
                ZOT_LR_WRITES(whole, [u, was, E, T, out, t, W](s64 e, __m512 q, __mmask16 m) ZOT_LR_EMIT_INLINE {
                const __m512 v = _mm512_maskz_loadu_ps(m, was + e);
                const __mmask16 keep = _mm512_mask_cmp_ps_mask(m, kern::abs_f32(v), E, _CMP_GT_OQ) &
                                       _mm512_mask_cmp_ps_mask(m, kern::abs_f32(q), E, _CMP_GT_OQ);
                const __m512 n = _mm512_maskz_mul_ps(keep, v, q);
                if constexpr (keepU) _mm512_mask_storeu_ps(u + e, m, n);
                if constexpr (toDst) {
                    const __mmask16 in = m & first_lanes<16>(t + W - e) & ~first_lanes<16>(t - e);
                    const __mmask16 big = _mm512_mask_cmp_ps_mask(in, kern::abs_f32(n), T, _CMP_GT_OQ);
                    f32* o = reinterpret_cast<f32*>(out + std::uintptr_t(4 * e));
                    // (a whole vector by a plain store: the destination's row lies t floats off
                    // the grid's columns, and a masked store across two lines at every vector
                    // cost about 4% of the call at 1920x1080)
                    if (in == 0xFFFF) _mm512_storeu_ps(o, _mm512_maskz_mov_ps(big, n));
                    else _mm512_mask_storeu_ps(o, in, _mm512_maskz_mov_ps(big, n));
                }
#ifndef ZOT_EMULATED_AVX512
                if constexpr (!keepU && !toDst) kept_for_flags(n);
#endif
                return n;
            }), &seenU);
        };
        // The first iteration's forward filter for rows [done, need) reads X up to grid row
        // need + h - 1, which copy_to(need + h - t) brings in (its cells noted in finiteU, which
        // then stands for U as well). One channel's destination is written while the first
        // iteration still reads the source: where the two share bytes, every row is copied first.
        if (C == 1) {
            const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
            const std::uintptr_t s0 = at(src), s1 = s0 + std::uintptr_t((H - 1) * srcStep + 4 * W);
            const std::uintptr_t d0 = at(dst), d1 = d0 + std::uintptr_t((H - 1) * dstStep + 4 * W);
            if (s0 < d1 && d0 < s1) copy_to(H);
        }
        auto bring = [&](s64 need) {
            copy_to(need + h - t);
            if (!finiteU) seenU = _mm512_set1_epi32(-1);
        };
        // The band's height changes which runs of rows pass over the zero taps (the notes are
        // read at each band), not the values or the flags: a sparse run takes the same sums, and
        // the cells only zero taps reach are +0 in R (their blur's live taps meet the frame's
        // zeros alone, so it is +-0 or NaN, not above the threshold) and, in U, compared by the
        // update as every grid cell is.
        for (int i0 = 0; i0 < iters; i0 += kWave) {
            const int n = std::min(kWave, iters - i0);
            s64 done[kWave] = {};  // rows of R formed by each iteration
            __m512i noteR[kWave];
            Window windows[kWave];
            for (int q = 0; q < n; ++q) {
                noteR[q] = _mm512_setzero_si512();
                if (!windowed) {
                    windows[q] = {s.blur, -t, gh + t};
                    continue;
                }
                // a window's rows: the sides the backward filter reads as zeros, and the h rows
                // of zeros above the grid
                f32* w = s.blur + q * wrows * S;
                windows[q] = {w, -h, gh};
                for (s64 r = 0; r < wrows; ++r) {
                    clear(w + r * S + t - h, h);
                    clear(w + r * S + t + gw, t);
                }
                clear(w, h * S);
            }
            for (s64 j = 0; j < bands + (n - 1) * lag; ++j)
                for (int q = 0; q < n; ++q) {
                    const s64 band = j - q * lag;
                    if (band < 0 || band >= bands) continue;
                    const int it = i0 + q;
                    const s64 r0 = band * height, r1 = std::min(r0 + height, gh), need = std::min(r1 + t, gh);
                    last = it == iters - 1;
                    seenR = &noteR[q];
                    if (windowed) {
                        // the band's backward filter reads R's rows [r0 - h, r1 + t), those from
                        // gh on zeros: the rows it keeps move to the window's top when the band's
                        // would pass its end (zeros are written from gh on once the rows above are
                        // all formed)
                        Window& wq = windows[q];
                        const s64 end = r1 + t;
                        if (end - wq.lo > wrows) {
                            const s64 from = r0 - h, to = wq.zeroed > gh ? wq.zeroed : done[q];
                            std::memmove(wq.rows, wq.rows + (from - wq.lo) * S, std::size_t(4 * S * (to - from)));
                            wq.lo = from;
                        }
                        if (end > wq.zeroed) {
                            std::memset(wq.rows + (wq.zeroed - wq.lo) * S, 0, std::size_t(4 * S * (end - wq.zeroed)));
                            wq.zeroed = end;
                        }
                    }
                    if (estimateWindowed && q == 0) {
                        // U's rows still read, from the last iteration's done - t on, move to the
                        // window's top when this band's would pass its end
                        Window& w = estimateRows;
                        const s64 end = r1 + t >= gh ? gh + h : r1;
                        if (end - w.lo > urows) {
                            s64 from = r0;
                            for (int p = 1; p < n; ++p) from = std::min(from, done[p] - t);
                            const s64 to = w.zeroed > gh ? w.zeroed : r0;
                            std::memmove(w.rows, w.rows + (from - w.lo) * S, std::size_t(4 * S * (to - from)));
                            w.lo = from;
                        }
                        if (end > w.zeroed) {
                            std::memset(w.rows + (gh - w.lo) * S, 0, std::size_t(4 * S * h));
                            w.zeroed = end;
                        }
                        U = origin(w);
                    }
                    estimate = it == 0 ? X : U;
                    B = origin(windows[q]);
                    if (it == 0) bring(need);
                    if (need > done[q]) {
                        filter_rows(estimate - t * S - t, S, gw, done[q], need, int(k), rotatedAt, ratio,
                                    zeros && all_finite(seenU), forwardTaps);
                        if (it == 0 && !windowed) sides(s.blur, h, t, gw, done[q], need);
                        done[q] = need;
                    }
                    // Each run of rows of one kind by the update's instance for that kind: one
                    // channel's last iteration writes the destination on the region's rows and
                    // stores nothing on the others; a row's sums do not depend on the run it is in.
                    // (tested at every vector, these flags cost the pass's loops a quarter of
                    // their instructions in the portable build and a fifth in the AVX-512 one)
                    const bool sparseQ = zeros && all_finite(noteR[q]);
                    // (the taps as an argument: a capture of their type warns of its linkage)
                    auto backward = [&](s64 a, s64 b, auto how, const auto& taps) {
                        if (a < b)
                            filter_rows(B - h * S - h, S, gw, a, b, int(k), kernelAt,
                                        [&update, how](s64 r) { return update(r, how); }, sparseQ, taps);
                    };
                    using Kind0 = std::integral_constant<int, 0>;
                    if (C == 1 && last) {
                        const s64 a = std::clamp(t, r0, r1), b = std::clamp(t + H, r0, r1);
                        backward(r0, a, Kind0{}, backwardTaps);
                        backward(a, b, std::integral_constant<int, kUpdateToDst>{}, backwardTaps);
                        backward(b, r1, Kind0{}, backwardTaps);
                    } else if (zeros) {
                        backward(r0, r1, std::integral_constant<int, kUpdateKeepsU | kUpdateNotes>{}, backwardTaps);
                    } else {
                        backward(r0, r1, std::integral_constant<int, kUpdateKeepsU>{}, backwardTaps);
                    }
                    if (it == 0 && sidesOfU && !estimateWindowed) sides(s.estimate, t, h, gw, r0, r1);
                }
        }
        if (C == 1) continue;
        for (s64 y = 0; y < H; ++y) {
            const f32* u = U + (t + y) * S + t;
            for (s64 x = 0; x < W; ++x) {
                const f32 v = u[x];
                store_u<f32>(dst + y * dstStep + 4 * (x * C + ch), std::fabs(v) > thr ? v : 0.0f);
            }
        }
    }
    return StatusOk;
}

}  // namespace zot::deconv

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_deconv_lr.inc"
