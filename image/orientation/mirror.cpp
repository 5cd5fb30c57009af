// Mirror: rows reversed (axis 0), pixels of each row reversed (axis 1), both (axis 2); the
// one-channel out-of-place forms also reflect about the main diagonal (3) and the anti-diagonal (4).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <cstring>

#include "core/impl.h"
#include "image/border/border_kernels.h"
#include "image/engine/entry_frames.h"
#include "image/orientation/orientation_kernels.h"
#include "image/orientation/transpose.h"
#if ZOT_EMULATED_AVX512
#include "vector/rows/copyset.h"
#endif

namespace zot::orient {
namespace {

enum Layout { C1, C3, C4, AC4 };

// How a pixel of element type T and a layout is moved: N elements of E bytes, and the bytes that
// are never written.
template <class T, int L>
struct Px {
    static constexpr int e = int(sizeof(T));
    static constexpr int E = (L == C4 || L == AC4) ? 4 * e : e;
    static constexpr int N = L == C3 ? 3 : 1;
    static constexpr int P = E * N;
    static __mmask64 keep() { return L == AC4 ? colour_mask<e>() : ~__mmask64(0); }
};

inline bool cache_says_stream(s64 bytes) {
    int size = 0;
    return zotGetMaxCacheSizeB(&size) == 0 && bytes >= size;
}

// Streaming choice of the out-of-place forms; q is the first destination row's end for axis 1,
// the last row's end for axis 2.
template <class T, int L>
bool stream_choice(const T* src, int ss, const T* dst, int ds, int w, int h, int flip) {
    using X = Px<T, L>;
    const s64 W = w, H = h;
    if constexpr (L == AC4) {
        return false;
    } else if constexpr (L == C4) {
        const s64 t = 2 * X::P * W * H;  // bytes read and written
        return t > 0x100000 && cache_says_stream(t);
    } else if constexpr (L == C3) {
        if (sizeof(T) == 1 || flip != 0) return false;
        return X::P * W * H > 0x200000;
    } else {
        if (flip == 0) return false;
        const s64 rowb = W * X::P;
        const s64 s = flip == 2 ? -s64(ds) : s64(ds);
        const auto q = reinterpret_cast<std::uintptr_t>(flip == 2 ? row_at(dst, ds, H - 1) : dst) + rowb;
        if constexpr (sizeof(T) == 1) {
            const bool al = reinterpret_cast<std::uintptr_t>(src) % 32 == 0 && ss % 32 == 0 &&
                            q % 32 == 0 && ds % 32 == 0;
            return al && (s64(ss) + ds) * H > 0x100000;
        } else {
            constexpr s64 per = sizeof(T) == 2 ? 16 : 8, lim = sizeof(T) == 2 ? 0x100000 : 0x80000;
            constexpr s64 div = sizeof(T) == 2 ? 64 : 128;
            if (s % 32 != 0 || q % 32 != 0 || W % per != 0) return false;
            const s64 n = W * H;
            if (n > 0x7FFFFFFF) return true;
            if (n <= lim) return false;
            int c = 0;
            if (zotGetMaxCacheSizeB(&c) != 0) return false;
            return n >= s64(c / div) * 15;
        }
    }
}

// The checks of the mirrors about axes 0, 1 and 2 (Chk: their order, engine::Checks, as the
// family table states them): the pointers, the region, the axis (Mode), a row beyond 31 bits.
template <class Chk, int P>
inline StatusCode mirror_checks(std::initializer_list<const void*> p, ImageSize roi, int flip) {
    const auto axis_ok = [flip] { return flip < 0 || flip > 2 ? StatusBadAxis : StatusOk; };
    return Chk::run({roi, 1, P, p, {}}, axis_ok);
}

template <class T, int L, class Chk>
StatusCode mirror_ip(T* p, int step, ImageSize roi, int flip) {
    using X = Px<T, L>;
    if (StatusCode st = mirror_checks<Chk, X::P>({p}, roi, flip)) return st;
    const s64 W = roi.width, H = roi.height, rowb = W * X::P;
    const __mmask64 keep = X::keep();
    byte* b = wb(p);
    if (flip == 0) {
        for (s64 i = 0; i < H / 2; ++i) swap_rows(row_at(b, step, i), row_at(b, step, H - 1 - i), rowb, keep);
        return StatusOk;
    }
    const PixelRev<X::E, X::N> pr;
    if (flip == 1) {
        for (s64 y = 0; y < H; ++y) {
            byte* r = row_at(b, step, y);
            flip_swap(pr, r, r + rowb, W / 2, keep);
        }
        return StatusOk;
    }
    for (s64 i = 0; i < H / 2; ++i)
        flip_swap(pr, row_at(b, step, i), row_at(b, step, H - 1 - i) + rowb, W, keep);
    if (H % 2) {
        byte* r = row_at(b, step, H / 2);
        flip_swap(pr, r, r + rowb, W / 2, keep);
    }
    return StatusOk;
}

// Axes 3 and 4 of the one-channel forms: the transposes of the region whose size is (H, W).
// The AVX-512 build calls it rather than inlining it into the entries: inlined, its transposes
// took the inlining budget of the entries' row kernels for the other axes (the 16u mirror about
// axis 1 lost its row kernel's inlined steps, 1.1 times the time at 1920x1080).
template <class T>
#if !ZOT_EMULATED_AVX512
[[gnu::noinline]]
#endif
StatusCode mirror_diagonal(const T* src, int ss, T* dst, int ds, ImageSize roi, int flip) {
    if (!src || !dst) return StatusNullPointer;
    if (ss < 1 || ds < 1) return StatusBadStep;
    if (ss % int(sizeof(T)) || ds % int(sizeof(T))) return StatusBadStep;
    if (roi.height < 1 || roi.width < 1) return StatusBadSize;
    const s64 W = roi.width, H = roi.height, e = sizeof(T);
    if (!fits31(W * e) || !fits31(H * e)) return StatusSizeOverflow;  // both rows, in 64 bits
    // The source is H pixels wide and W rows high.
    if (overlaps(span_of(src, ss, W, H * e), span_of(dst, ds, H, W * e))) return StatusUnsupportedMode;
    // Destination rows that meet (a step shorter than the row) keep the bytes of the row written
    // last: in both builds each row is written whole, pixel by pixel, from the first row down (the
    // transposes' tiles write the rows in another order on each build). Row y, pixel x takes
    // pixel y of source row x (about the anti-diagonal pixel H - 1 - y of row W - 1 - x).
    if (H > 1 && ds < W * e) {
        for (s64 y = 0; y < H; ++y) {
            T* d = row_at(dst, ds, y);
            for (s64 x = 0; x < W; ++x)
                std::memcpy(d + x, flip == 3 ? row_at(src, ss, x) + y : row_at(src, ss, W - 1 - x) + (H - 1 - y), sizeof(T));
        }
        return StatusOk;
    }
    const ImageSize srcSize{roi.height, roi.width};
    // (its checks were made above: the transpose's own pass them)
    using Checked = engine::Checks<engine::Check::Pointers, engine::Check::Size>;
    if (flip == 3) return transpose<int(sizeof(T)), Checked>(src, ss, dst, ds, srcSize);
    // About the anti-diagonal: the transpose seen through both regions turned upside down.
    transpose_block<int(sizeof(T))>(cb(row_at(src, ss, W - 1)), -s64(ss), wb(row_at(dst, ds, H - 1)),
                                    -s64(ds), int(H), int(W), false);
    return StatusOk;
}

#if ZOT_EMULATED_AVX512
// Rows 0 .. H - 1 of s to rows H - 1 .. 0 of d by the row copy's streaming stores, fenced.
[[gnu::noinline]] void stream_rows_reversed(const byte* s, s64 ss, byte* d, s64 ds, s64 rowb, s64 H) {
    for (s64 y = 0; y < H; ++y) rows::copy_bytes(row_at(s, ss, y), row_at(d, ds, H - 1 - y), std::size_t(rowb), true);
    rows::stream_fence();
}
#endif

#if ZOT_EMULATED_AVX512
// Rows 0 .. H - 1 of s to rows H - 1 .. 0 of d, rows of 32 to 4095 bytes whose destination starts
// on 32-byte boundaries: the destination's rows from the first down, each by 32-byte moves inline,
// four a step, its last 32 bytes read first and stored last. Timed at 256x256 as a share of the
// time of border::string_move called per row: 0.88 for 8u, 0.86 for 16u, 0.95-0.97 for
// four-channel 8u and for 32f. The rows taken from both ends at once (row i, then row H - 1 - i)
// took 0.99-1.02 of this order's time at 256x256 and 1.02-1.05 at 1920x1080 (one-channel 8u
// and 16u).
inline void copy_row_32(const byte* s, byte* d, s64 n) {
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
    s64 x = 0;
    for (; x + 128 <= n; x += 128) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 32));
        const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 64));
        const __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 96));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + 32), v1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + 64), v2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + 96), v3);
    }
    for (; x + 32 < n; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), last);
}

void rows_reversed_32(const byte* s, s64 ss, byte* d, s64 ds, s64 rowb, s64 H) {
    for (s64 y = 0; y < H; ++y) copy_row_32(row_at(s, ss, H - 1 - y), row_at(d, ds, y), rowb);
}
#endif

#if ZOT_EMULATED_AVX512
// Rows of one-element pixels reversed about axis 1 or 2 with every byte written and no streaming:
// every row's whole 64-byte steps in one loop (flip_copy_row, called per row, set up a frame each
// time for the same steps), the row's last pixels by flip_copy_row; the destination's rows from the
// first down (about axis 2, from its last row up they took 1.1-1.2 of the time at 1920x1080).
template <int E>
void flip_rows_halves(const PixelRev<E, 1>& pr, const byte* s, s64 ss, byte* d, s64 ds, s64 W, s64 H, int flip) {
    constexpr s64 K = 64 / E;
    const s64 whole = W / K * K;
    for (s64 y = 0; y < H; ++y) {
        const byte* sr = row_at(s, ss, flip == 1 ? y : H - 1 - y);
        byte* dr = row_at(d, ds, y);
        const byte* q = sr + W * E - 64;
        for (s64 x = 0; x < whole; x += K, q -= 64) Rev<E>::step_halves(q, dr + x * E);
        if (whole < W) flip_copy_row(pr, sr, dr + whole * E, W - whole, ~__mmask64(0), false);
    }
}
#endif

template <class T, int L, class Chk>
StatusCode mirror(const T* src, int ss, T* dst, int ds, ImageSize roi, int flip) {
    using X = Px<T, L>;
    if constexpr (L == C1) {
        if (flip == 3 || flip == 4) return mirror_diagonal(src, ss, dst, ds, roi, flip);
    }
    if (src == dst && ss == ds) return mirror_ip<T, L, Chk>(dst, ds, roi, flip);
    if constexpr (L == C4 && sizeof(T) == 1) {
        if (flip == 1 || flip == 2)
            return mirror<zot32s, C1, Chk>(reinterpret_cast<const zot32s*>(src), ss,
                                           reinterpret_cast<zot32s*>(dst), ds, roi, flip);
    }
    if (StatusCode st = mirror_checks<Chk, X::P>({src, dst}, roi, flip)) return st;
    const s64 W = roi.width, H = roi.height, rowb = W * X::P;
    // Regions that share bytes without being the same region would read pixels already written.
    if (overlaps(span_of(src, ss, H, rowb), span_of(dst, ds, H, rowb))) return StatusBadArgument;
    const bool stream = stream_choice<T, L>(src, ss, dst, ds, roi.width, roi.height, flip);
    const __mmask64 keep = X::keep();
    const byte* s = cb(src);
    byte* d = wb(dst);
    // Destination rows that meet (a step shorter than the row, 0 among them) keep the bytes of the
    // row written last: both builds take the source's rows from the first down, the portable
    // build's orders and kernels below only for rows apart.
#if ZOT_EMULATED_AVX512
    const bool apart = H == 1 || (ds < 0 ? -s64(ds) : s64(ds)) >= rowb;
#endif
    if (flip == 0) {
#if ZOT_EMULATED_AVX512
        if (apart) {
            // The portable build copies whole rows of 32 bytes or more by the border builders'
            // moves: 32-byte registers, the string move for long rows (the emulated 64-byte moves
            // take two 32-byte ones each through the stack).
            if (!stream && keep == ~__mmask64(0) && rowb >= 32 && rowb < border::kVectorMoveMax &&
                reinterpret_cast<std::uintptr_t>(d) % 32 == 0 && ds % 32 == 0) {
                rows_reversed_32(s, ss, d, ds, rowb, H);
                return StatusOk;
            }
            // The string moves write the destination's rows from the first down: from its last row
            // up (the source read from the top) they took 1.06-1.08 of the time at 1920x1080 (8u
            // C3, 8u C4, 32f C1).
            if (!stream && keep == ~__mmask64(0) && rowb >= 32) {
                for (s64 y = 0; y < H; ++y) border::string_move(row_at(d, ds, y), row_at(s, ss, H - 1 - y), rowb);
                return StatusOk;
            }
            // Streamed rows by the row copy's 32-byte streaming stores: at 1920x1080 32f C3 below
            // the time of ordinary stores (and with the destination's rows from the first down,
            // about 1.06 of the time of the order below).
            if (stream && keep == ~__mmask64(0)) {
                stream_rows_reversed(s, ss, d, ds, rowb, H);
                return StatusOk;
            }
            // From the destination's first row down, as above (8u AC4 at 1920x1080: 0.82 of the
            // time of the other order, 16u AC4 0.97).
            for (s64 y = 0; y < H; ++y) copy_row(row_at(s, ss, H - 1 - y), row_at(d, ds, y), rowb, keep, stream);
        }
        if (!apart)
#endif
            for (s64 y = 0; y < H; ++y) copy_row(row_at(s, ss, y), row_at(d, ds, H - 1 - y), rowb, keep, stream);
    } else {
        const PixelRev<X::E, X::N> pr;
#if ZOT_EMULATED_AVX512
        if (apart) {
            if constexpr (X::N == 1) {
                if (!stream && keep == ~__mmask64(0)) {
                    flip_rows_halves<X::E>(pr, s, ss, d, ds, W, H, flip);
                    return StatusOk;
                }
            }
            // The portable build writes the destination's rows from the first down: about axis 2,
            // from its last row up they took 1.2-1.4 of the time (8u C3 and 32f C3, 256x256 and
            // 1920x1080).
            for (s64 y = 0; y < H; ++y)
                flip_copy_row(pr, row_at(s, ss, flip == 1 ? y : H - 1 - y), row_at(d, ds, y), W, keep, stream);
        }
        if (!apart)
#endif
            for (s64 y = 0; y < H; ++y)
                flip_copy_row(pr, row_at(s, ss, y), row_at(d, ds, flip == 1 ? y : H - 1 - y), W, keep, stream);
    }
    if (stream) _mm_sfence();
    return StatusOk;
}

}  // namespace
}  // namespace zot::orient

using zot::orient::mirror;
using zot::orient::mirror_ip;
using zot::orient::C1;
using zot::orient::C3;
using zot::orient::C4;
using zot::orient::AC4;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_orientation_mirror.inc"
