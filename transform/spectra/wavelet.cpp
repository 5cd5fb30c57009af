// One level of the separable two-filter wavelet transform. Forward: per block of 256 destination
// columns and per destination row, the low- and high-pass column filters at the source rows that
// survive the down-sampling into two intermediate rows, each row then filtered and down-sampled
// into two sub-bands. Inverse: per strip of 256 sub-band columns and per destination row, the
// polyphase column filters of the four sub-bands summed into two row buffers (the low-row
// sub-band's sum continued over the high-row one's taps), each then up-sampled and filtered along
// the row into the destination (stored, then accumulated).
//
// The column filters take four vectors of 16 floats a step. The row filters work on vectors of 16
// output floats with the products added in the same order as the scalar sums, so that each output
// float is the same single-precision sum wherever it sits: the three-channel filters take every
// tap (every term) as one permutation of loaded source floats; the down-sampling filters read
// their intermediate rows split by the column filter into planes of one channel and one pixel
// parity (three channels: where a row fits the planes on the stack), so that every tap is a load
// of consecutive floats of one plane with no permutation; the
// one-channel up-sampling filter sums the outputs of each phase (every other output) from
// consecutive source floats with no permutation and interleaves the phases at the end. Row filters
// of 2 to 16 taps are instantiated per tap count, their tap vectors held in registers. The
// one-channel inverse with two taps in both filters computes each output row's column sums and
// row terms in one pass, with the same operations in the same order.
//
// The specifications hold a header at the caller's address (any alignment) and records from a
// 16-byte boundary, pointing into the block. Every float of an image or of the work buffer is
// read and written unaligned-safely (unaligned vector loads and stores, masked to the floats the
// scalar sums read): steps and the buffer need not be multiples of four.
#include "transform/spectra/wavelet.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "transform/image/seal.h"
#include "simd/first_operand.h"
#include "simd/lanes.h"

namespace zot::spectra {
namespace {

constexpr s64 r16(s64 x) { return (x + 15) & ~s64(15); }
constexpr s64 r32(s64 x) { return (x + 31) & ~s64(31); }
inline u8* align16(u8* p) { return p + ((-reinterpret_cast<std::uintptr_t>(p)) & 15); }

// The check word of a header (a copy of which is h) that lies at the caller's block.
template <class H>
u32 sealed(const void* block, const H& h) {
    return xform::seal(block, &h, sizeof h, offsetof(H, check));
}

// --- Column filters: count groups of four copies of one tap ----------------------------------

struct ColState {
    f32* taps;
    s32 count;
    s32 pad;
};
static_assert(sizeof(ColState) == 16);

// Full form: group k = taps[n-1-k]. Even form: the taps at even positions, highest first.
s64 col_init(ColState* s, const f32* taps, int n, bool even) {
    const int count = even ? (n + 1) / 2 : n;
    if (s) {
        s->taps = reinterpret_cast<f32*>(s + 1);
        s->count = count;
        s->pad = 0;
        for (int k = 0; k < count; ++k) {
            const f32 t = even ? taps[2 * (count - 1 - k)] : taps[n - 1 - k];
            for (int i = 0; i < 4; ++i) s->taps[4 * k + i] = t;
        }
    }
    return 16 + 16 * s64(count);
}
bool col_check(const ColState* s) { return s && s->taps && s->count > 0; }

// dst[x] = sum over k of g[k] row_k[x], rows `step` bytes apart, then on over the groups of a
// second filter and source when given: one single-precision sum from +0 with the products added
// in the order of the groups (the second filter's after the first's). Four vectors of 16 floats a
// step, each tap broadcast once per step, the vectors left one at a time under their masks.
struct ColSrc {
    const ColState* s;
    const f32* src;
    s64 step;
};
template <int U>
inline void col_terms(const ColSrc& c, s64 x, __mmask16 m, __m512* acc) {
    const f32* r = c.src + x;
    const f32* g = c.s->taps;
    for (int k = 0; k < c.s->count; ++k, r = row_at(r, c.step, 1)) {
        const __m512 t = _mm512_set1_ps(g[4 * k]);
        for (int u = 0; u < U; ++u) {
            const __m512 v = U == 1 ? _mm512_maskz_loadu_ps(m, r) : _mm512_loadu_ps(r + 16 * u);
            acc[u] = _mm512_add_ps(acc[u], _mm512_mul_ps(t, v));
        }
    }
}
// The portable build's column sums: eight registers of eight floats a step (as four of 16, their
// halves went through the stack after every product), the rest 16 floats a step under the
// processor's own masked loads and stores (which read and write only the lanes they select); the
// same sums in the same order. Split as below: the even and odd floats of two registers by one
// shuffle and one 64-bit permutation each.
inline __m256 even8(__m256 a, __m256 b) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
}
inline __m256 odd8(__m256 a, __m256 b) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
}
inline __m256i lanes_below8(s64 k) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(std::clamp<s64>(k, 0, 8))), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
template <bool Split>
void col_filter8(const ColSrc& a, const ColSrc* b, s64 width, f32* dst) {
    f32* odd = dst + (width + 1) / 2;
    s64 x = 0;
    for (; x + 64 <= width; x += 64) {
        __m256 acc[8];
        for (int u = 0; u < 8; ++u) acc[u] = _mm256_setzero_ps();
        auto terms = [&](const ColSrc& c) {
            const f32* r = c.src + x;
            const f32* g = c.s->taps;
            for (int k = 0; k < c.s->count; ++k, r = row_at(r, c.step, 1)) {
                const __m256 t = _mm256_set1_ps(g[4 * k]);
                for (int u = 0; u < 8; ++u) acc[u] = _mm256_add_ps(acc[u], _mm256_mul_ps(t, _mm256_loadu_ps(r + 8 * u)));
            }
        };
        terms(a);
        if (b) terms(*b);
        if constexpr (Split) {
            for (int k = 0; k < 4; ++k) {
                _mm256_storeu_ps(dst + x / 2 + 8 * k, even8(acc[2 * k], acc[2 * k + 1]));
                _mm256_storeu_ps(odd + x / 2 + 8 * k, odd8(acc[2 * k], acc[2 * k + 1]));
            }
        } else {
            for (int u = 0; u < 8; ++u) _mm256_storeu_ps(dst + x + 8 * u, acc[u]);
        }
    }
    // Whole blocks of 16 floats, the last one ending at the row's end (where the row has 16): its
    // sums at the floats it shares with the block before are those already stored, the same
    // operations on the same floats; the processor's masked stores are slow.
    auto whole16 = [&](s64 x16) {
        __m256 acc0 = _mm256_setzero_ps(), acc1 = _mm256_setzero_ps();
        auto terms = [&](const ColSrc& c) {
            const f32* r = c.src + x16;
            const f32* g = c.s->taps;
            for (int j = 0; j < c.s->count; ++j, r = row_at(r, c.step, 1)) {
                const __m256 t = _mm256_set1_ps(g[4 * j]);
                acc0 = _mm256_add_ps(acc0, _mm256_mul_ps(t, _mm256_loadu_ps(r)));
                acc1 = _mm256_add_ps(acc1, _mm256_mul_ps(t, _mm256_loadu_ps(r + 8)));
            }
        };
        terms(a);
        if (b) terms(*b);
        if constexpr (Split) {
            // From an odd float the block's even floats are the row's odd ones.
            const __m256 e = even8(acc0, acc1), o = odd8(acc0, acc1);
            if (x16 & 1) {
                _mm256_storeu_ps(dst + (x16 + 1) / 2, o);
                _mm256_storeu_ps(odd + (x16 - 1) / 2, e);
            } else {
                _mm256_storeu_ps(dst + x16 / 2, e);
                _mm256_storeu_ps(odd + x16 / 2, o);
            }
        } else {
            _mm256_storeu_ps(dst + x16, acc0);
            _mm256_storeu_ps(dst + x16 + 8, acc1);
        }
    };
    if (width >= 16) {
        for (; x + 16 <= width; x += 16) whole16(x);
        if (x < width) whole16(width - 16);
        return;
    }
    for (; x < width; x += 16) {
        const s64 k = std::min<s64>(16, width - x);
        const __m256i m0 = lanes_below8(k), m1 = lanes_below8(k - 8);
        __m256 acc0 = _mm256_setzero_ps(), acc1 = _mm256_setzero_ps();
        auto terms = [&](const ColSrc& c) {
            const f32* r = c.src + x;
            const f32* g = c.s->taps;
            for (int j = 0; j < c.s->count; ++j, r = row_at(r, c.step, 1)) {
                const __m256 t = _mm256_set1_ps(g[4 * j]);
                acc0 = _mm256_add_ps(acc0, _mm256_mul_ps(t, _mm256_maskload_ps(r, m0)));
                acc1 = _mm256_add_ps(acc1, _mm256_mul_ps(t, _mm256_maskload_ps(r + 8, m1)));
            }
        };
        terms(a);
        if (b) terms(*b);
        if constexpr (Split) {
            _mm256_maskstore_ps(dst + x / 2, lanes_below8((k + 1) / 2), even8(acc0, acc1));
            _mm256_maskstore_ps(odd + x / 2, lanes_below8(k / 2), odd8(acc0, acc1));
        } else {
            _mm256_maskstore_ps(dst + x, m0, acc0);
            _mm256_maskstore_ps(dst + x + 8, m1, acc1);
        }
    }
}

#if ZOT_EMULATED_AVX512
// The portable build's forward pair: two column filters of one source (b's first row d rows below
// a's) summed in one pass down the rows either reads, each row's 48 floats loaded once for both,
// six registers a filter (twelve sums in flight, half the loads of two passes); each sum its own
// products in its own order from +0 with col_filter8's operands first (the tap in a product, the
// running sum in an addition: where two NaNs meet, the same one is kept). Rows split as
// col_filter<true>; rows of fewer than 48 floats by col_filter8 for each. Compiled apart from
// wt_fwd, whose registers and frame stay those of the two passes.
template <bool A, bool B>
inline void col_pair_rows(const ColSrc& a, const ColSrc& b, s64 d, const f32* r, s64 j, s64 j1, __m256* sa,
                          __m256* sb) {
    for (; j < j1; ++j, r = row_at(r, a.step, 1)) {
        __m256 ta, tb;
        if constexpr (A) ta = _mm256_set1_ps(a.s->taps[4 * j]);
        if constexpr (B) tb = _mm256_set1_ps(b.s->taps[4 * (j - d)]);
        for (int u = 0; u < 6; ++u) {
            const __m256 v = _mm256_loadu_ps(r + 8 * u);
            if constexpr (A) sa[u] = add_first(sa[u], mul_first(ta, v));
            if constexpr (B) sb[u] = add_first(sb[u], mul_first(tb, v));
        }
    }
}
__attribute__((noinline)) void col_pair8(const ColSrc& a, const ColSrc& b, s64 d, s64 width, f32* dst_a,
                                         f32* dst_b) {
    const s64 na = a.s->count, nb = b.s->count;
    // The rows (from a's first) where either filter starts or ends, in order: between two of them
    // the same filters take the rows.
    s64 at[4] = {0, na, d, d + nb};
    std::sort(at, at + 4);
    const s64 half = (width + 1) / 2;
    // 48 floats from x; the last block ends at the row's end, its floats shared with the block
    // before the same sums stored again (from an odd float its even floats are the row's odd ones).
    auto block = [&](s64 x) {
        __m256 sa[6], sb[6];
        for (int u = 0; u < 6; ++u) sa[u] = _mm256_setzero_ps(), sb[u] = _mm256_setzero_ps();
        for (int k = 0; k < 3; ++k) {
            const s64 j = at[k], j1 = at[k + 1];
            if (j == j1) continue;
            const bool in_a = j >= 0 && j < na, in_b = j >= d && j < d + nb;
            const f32* r = row_at(a.src, a.step, j) + x;
            if (in_a && in_b) col_pair_rows<true, true>(a, b, d, r, j, j1, sa, sb);
            else if (in_a) col_pair_rows<true, false>(a, b, d, r, j, j1, sa, sb);
            else if (in_b) col_pair_rows<false, true>(a, b, d, r, j, j1, sa, sb);
        }
        const s64 e = (x + 1) / 2, o = half + x / 2;  // where the block's first even and odd floats go
        f32* const ea = x & 1 ? dst_a + o : dst_a + e;
        f32* const oa = x & 1 ? dst_a + e : dst_a + o;
        f32* const eb = x & 1 ? dst_b + o : dst_b + e;
        f32* const ob = x & 1 ? dst_b + e : dst_b + o;
        for (int k = 0; k < 3; ++k) {
            _mm256_storeu_ps(ea + 8 * k, even8(sa[2 * k], sa[2 * k + 1]));
            _mm256_storeu_ps(oa + 8 * k, odd8(sa[2 * k], sa[2 * k + 1]));
            _mm256_storeu_ps(eb + 8 * k, even8(sb[2 * k], sb[2 * k + 1]));
            _mm256_storeu_ps(ob + 8 * k, odd8(sb[2 * k], sb[2 * k + 1]));
        }
    };
    if (width < 48) {
        col_filter8<true>(a, nullptr, width, dst_a);
        col_filter8<true>(b, nullptr, width, dst_b);
        return;
    }
    s64 x = 0;
    for (; x + 48 <= width; x += 48) block(x);
    if (x < width) block(width - 48);
}
#endif

// Split: the row is left as its even floats from dst and its odd floats from dst + (width + 1) / 2
// (the one-channel down-sampling filter then reads both phases without permutation).
template <bool Split = false>
void col_filter(const ColSrc& a, const ColSrc* b, s64 width, f32* dst) {
    if constexpr (kEmulated) return col_filter8<Split>(a, b, width, dst);
    constexpr int U = 4;
    f32* odd = dst + (width + 1) / 2;
    const __m512i ie = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i io = _mm512_add_epi32(ie, _mm512_set1_epi32(1));
    s64 x = 0;
    for (; x + 16 * U <= width; x += 16 * U) {
        __m512 acc[U];
        for (int u = 0; u < U; ++u) acc[u] = _mm512_setzero_ps();
        col_terms<U>(a, x, 0xFFFF, acc);
        if (b) col_terms<U>(*b, x, 0xFFFF, acc);
        if constexpr (Split) {
            for (int u = 0; u < U; u += 2) {
                _mm512_storeu_ps(dst + x / 2 + 8 * u, _mm512_permutex2var_ps(acc[u], ie, acc[u + 1]));
                _mm512_storeu_ps(odd + x / 2 + 8 * u, _mm512_permutex2var_ps(acc[u], io, acc[u + 1]));
            }
        } else {
            for (int u = 0; u < U; ++u) _mm512_storeu_ps(dst + x + 16 * u, acc[u]);
        }
    }
    for (; x < width; x += 16) {
        const s64 k = std::min<s64>(16, width - x);
        const __mmask16 m = first_n<16>(k);
        __m512 acc = _mm512_setzero_ps();
        col_terms<1>(a, x, m, &acc);
        if (b) col_terms<1>(*b, x, m, &acc);
        if constexpr (Split) {
            const __m512 z = _mm512_setzero_ps();
            _mm512_mask_storeu_ps(dst + x / 2, first_n<16>((k + 1) / 2), _mm512_permutex2var_ps(acc, ie, z));
            _mm512_mask_storeu_ps(odd + x / 2, first_lanes<16>(k / 2), _mm512_permutex2var_ps(acc, io, z));
        } else {
            _mm512_mask_storeu_ps(dst + x, m, acc);
        }
    }
}

// The six planes of a three-channel row: plane q = 2 ch + p holds the floats of channel ch at the
// pixels of parity p, lane l of a 32-pixel group from float 6 l + 3 p + ch of the group's 96. The
// 96 floats are six vectors; each plane's 16 floats are picked by one index (the float's place in
// a pair of vectors) from the three vector pairs and two blends.
struct Split3Lanes {
    s32 idx[6][16]{};
    u16 second[6]{}, third[6]{};  // the lanes from floats 32 .. 63 and 64 .. 95
    constexpr Split3Lanes() {
        for (int q = 0; q < 6; ++q)
            for (int l = 0; l < 16; ++l) {
                const int f = 6 * l + 3 * (q & 1) + q / 2;
                idx[q][l] = f & 31;
                if (f >= 32 && f < 64) second[q] = u16(second[q] | 1u << l);
                if (f >= 64) third[q] = u16(third[q] | 1u << l);
            }
    }
};
constexpr Split3Lanes kSplit3{};

// The portable build's form: the 96 sums of a group in twelve registers of eight; each channel of
// eight pixels from three registers by two blends and one permutation (lane l from float 3 l + c,
// whose place 3 l + c mod 8 differs from lane to lane), each plane the even or odd pixels of two
// such registers. The last group sums only the registers that hold floats of the row (three per
// eight pixels), the others left zero.
struct Chan3Lanes {
    s32 idx[3][8]{};
    int from[3][3]{};  // bit k: place k of channel c is in register j (0, 1, 2)
    constexpr Chan3Lanes() {
        for (int c = 0; c < 3; ++c)
            for (int l = 0; l < 8; ++l) {
                const int f = 3 * l + c;
                idx[c][l] = f % 8;
                from[c][f / 8] |= 1 << (f % 8);
            }
    }
};
constexpr Chan3Lanes kChan3{};
// Channel c of the eight pixels whose 24 floats q holds.
template <int c>
inline __m256 chan3_8(const __m256* q, __m256i idx) {
    return _mm256_permutevar8x32_ps(_mm256_blend_ps(_mm256_blend_ps(q[0], q[1], kChan3.from[c][1]), q[2], kChan3.from[c][2]),
                                    idx);
}
// The sums of the group at x: U registers (the first U / 3 eights of pixels) summed, the rest zero.
template <int U>
inline void col_sums_c3_8(const ColSrc& a, s64 x, s64 width, __m256* acc) {
    for (int u = 0; u < 12; ++u) acc[u] = _mm256_setzero_ps();
    const f32* r = a.src + x;
    const f32* g = a.s->taps;
    if (x + 8 * U <= width) {
        for (int k = 0; k < a.s->count; ++k, r = row_at(r, a.step, 1)) {
            const __m256 t = _mm256_set1_ps(g[4 * k]);
            for (int u = 0; u < U; ++u) acc[u] = _mm256_add_ps(acc[u], _mm256_mul_ps(t, _mm256_loadu_ps(r + 8 * u)));
        }
    } else {
        __m256i m[U];
        for (int u = 0; u < U; ++u) m[u] = lanes_below8(width - x - 8 * u);
        for (int k = 0; k < a.s->count; ++k, r = row_at(r, a.step, 1)) {
            const __m256 t = _mm256_set1_ps(g[4 * k]);
            for (int u = 0; u < U; ++u) acc[u] = _mm256_add_ps(acc[u], _mm256_mul_ps(t, _mm256_maskload_ps(r + 8 * u, m[u])));
        }
    }
}
void col_filter_c3_8(const ColSrc& a, s64 width, f32* planes, s64 H) {
    const s64 pixels = width / 3;
    __m256i idx[3];
    for (int c = 0; c < 3; ++c) idx[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kChan3.idx[c]));
    for (s64 x = 0; x < width; x += 96) {
        __m256 acc[12];
        switch (std::min<s64>(4, (width - x + 23) / 24)) {
            case 1: col_sums_c3_8<3>(a, x, width, acc); break;
            case 2: col_sums_c3_8<6>(a, x, width, acc); break;
            case 3: col_sums_c3_8<9>(a, x, width, acc); break;
            default: col_sums_c3_8<12>(a, x, width, acc); break;
        }
        // ch[c][j]: channel c of pixels 8 j .. 8 j + 7 of the group.
        __m256 ch[3][4];
        for (int j = 0; j < 4; ++j) {
            ch[0][j] = chan3_8<0>(acc + 3 * j, idx[0]);
            ch[1][j] = chan3_8<1>(acc + 3 * j, idx[1]);
            ch[2][j] = chan3_8<2>(acc + 3 * j, idx[2]);
        }
        const s64 px = x / 3, left = pixels - px;
        for (int q = 0; q < 6; ++q) {
            const int c = q / 2;
            const bool odd = q & 1;
            const __m256 lo = odd ? odd8(ch[c][0], ch[c][1]) : even8(ch[c][0], ch[c][1]);
            const __m256 hi = odd ? odd8(ch[c][2], ch[c][3]) : even8(ch[c][2], ch[c][3]);
            f32* d = planes + q * H + px / 2;
            const s64 n = (left - (q & 1) + 1) / 2;
            // Where the plane has room for the whole 16 (the planes on the stack) the floats past
            // the row's are stored as well, and never read; the processor's masked stores are slow.
            if (n >= 16 || px / 2 + 16 <= H) {
                _mm256_storeu_ps(d, lo);
                _mm256_storeu_ps(d + 8, hi);
            } else {
                _mm256_maskstore_ps(d, lanes_below8(n), lo);
                _mm256_maskstore_ps(d + 8, lanes_below8(n - 8), hi);
            }
        }
    }
}

// The three-channel column filter leaving its row of `width` floats as the six planes, H floats
// apart: the column sums as in col_filter, six vectors (32 pixels) a step, the last group's
// vectors under their masks, each plane's floats of the group stored under the count of its
// pixels.
void col_filter_c3(const ColSrc& a, s64 width, f32* planes, s64 H) {
    if constexpr (kEmulated) return col_filter_c3_8(a, width, planes, H);
    const s64 pixels = width / 3;
    for (s64 x = 0; x < width; x += 96) {
        __m512 acc[6];
        for (int u = 0; u < 6; ++u) acc[u] = _mm512_setzero_ps();
        if (x + 96 <= width) {
            col_terms<6>(a, x, 0xFFFF, acc);
        } else {
            for (int u = 0; u < 6 && x + 16 * u < width; ++u)
                col_terms<1>(a, x + 16 * u, first_n<16>(width - x - 16 * u), acc + u);
        }
        const s64 px = x / 3, left = pixels - px;
        for (int q = 0; q < 6; ++q) {
            const __m512i idx = _mm512_loadu_si512(kSplit3.idx[q]);
            __m512 v = _mm512_permutex2var_ps(acc[0], idx, acc[1]);
            v = _mm512_mask_blend_ps(kSplit3.second[q], v, _mm512_permutex2var_ps(acc[2], idx, acc[3]));
            v = _mm512_mask_blend_ps(kSplit3.third[q], v, _mm512_permutex2var_ps(acc[4], idx, acc[5]));
            const s64 n = (left - (q & 1) + 1) / 2;
            _mm512_mask_storeu_ps(planes + q * H + px / 2, first_n<16>(n), v);
        }
    }
}

// --- Forward records ---------------------------------------------------------------------------

struct RowDown2 {  // one channel: taps in order, then the pair table
    s32 n, pad;
    f32* taps;
    f32* pairs;
    s64 pad2;
};
struct RowDown2C3 {  // three channels: taps reversed
    f32* taps;
    s32 n, pad;
};
struct FwdSet {
    ColState* col;
    void* row;
    s32 anchor, left, right, pad;
};
struct FwdHeader {
    u32 id;
    u32 check;  // the check word of the built header (transform/image/seal.h)
    FwdSet* low;
    FwdSet* high;
    s32 second, left, right, pad2;
};
static_assert(sizeof(RowDown2) == 32 && sizeof(RowDown2C3) == 16 && sizeof(FwdSet) == 32 &&
              sizeof(FwdHeader) <= 48);

s64 row_down2_size(int C, int n) {
    return C == 1 ? 32 + r16(4 * s64(n)) + 16 * ((s64(n) + 1) / 2) : r16(12 * s64(n)) + 16;
}

s64 row_down2_init(int C, void* mem, const f32* taps, int n) {
    if (C == 1) {
        auto* s = static_cast<RowDown2*>(mem);
        s->n = n;
        s->pad = 0;
        s->pad2 = 0;
        s->taps = reinterpret_cast<f32*>(reinterpret_cast<u8*>(s) + 32);
        s->pairs = reinterpret_cast<f32*>(reinterpret_cast<u8*>(s->taps) + r16(4 * s64(n)));
        for (int i = 0; i < n; ++i) s->taps[i] = taps[i];
        f32* g = s->pairs;
        int i = n - 1;
        for (; i > 0; i -= 2, g += 4) {
            g[0] = g[2] = taps[i];
            g[1] = g[3] = taps[i - 1];
        }
        if (i == 0) {
            g[0] = g[2] = taps[0];
            g[1] = g[3] = 0.0f;
        }
    } else {
        auto* s = static_cast<RowDown2C3*>(mem);
        s->taps = reinterpret_cast<f32*>(s + 1);
        s->n = n;
        s->pad = 0;
        for (int k = 0; k < n; ++k) s->taps[k] = taps[n - 1 - k];
    }
    return row_down2_size(C, n);
}

bool row_down2_check(int C, const void* mem) {
    if (!mem) return false;
    if (C == 1) {
        const auto* s = static_cast<const RowDown2*>(mem);
        return s->taps && s->pairs && s->n > 0;
    }
    const auto* s = static_cast<const RowDown2C3*>(mem);
    return s->taps && s->n > 0;
}

// The lane tables of the row filters, generated from their index rules. A row is cut into
// vectors of 16 output floats; the pattern of the source floats they read repeats every C
// vectors (16 pixels). rel[v][l]: the source float of lane l of a class-v vector from the
// vector's lowest one; need[v][k]: the floats the first k lanes read (one more than their
// largest rel).
//   Down-sampling: output float o reads source float C (2 (o / C) - m) + o % C for tap m.
//   Up-sampling, per parity s of phase - (L - 1): output pixel n has e = n + phase - (L - 1); it
//   is an "A" pixel (taps L-1, L-3, ...) when e is even, else a "B" pixel (taps L-2, L-4, ...);
//   its k-th term reads source pixel floor((e + 1) / 2) + k.
constexpr s64 floor_half(s64 x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }

template <int C>
struct DownLanes {
    static constexpr s64 at(s64 o) { return 2 * C * (o / C) + o % C; }
    s32 rel[C][16]{};
    s32 need[C][17]{};
    constexpr DownLanes() {
        for (int v = 0; v < C; ++v)
            for (int l = 0; l < 16; ++l) {
                rel[v][l] = s32(at(16 * v + l) - at(16 * v));
                need[v][l + 1] = std::max(need[v][l], rel[v][l] + 1);
            }
    }
};

template <int C>
struct UpLanes {
    // The source float of output float o read by its first term, for e(0) of parity s.
    static constexpr s64 at(int s, s64 o) { return C * floor_half(o / C + s + 1) + o % C; }
    static constexpr s64 start(int s, s64 o) { return at(s, o - o % C); }
    s32 rel[2][C][16]{};
    s32 need[2][C][17]{};    // the floats read by the first k lanes
    s32 need_a[2][C][17]{};  // by the A lanes among them
    u16 a_lanes[2][C]{};
    constexpr UpLanes() {
        for (int s = 0; s < 2; ++s)
            for (int v = 0; v < C; ++v)
                for (int l = 0; l < 16; ++l) {
                    const s64 o = 16 * v + l;
                    const bool a = ((o / C + s) & 1) == 0;
                    rel[s][v][l] = s32(at(s, o) - start(s, 16 * v));
                    need[s][v][l + 1] = std::max(need[s][v][l], rel[s][v][l] + 1);
                    need_a[s][v][l + 1] = a ? std::max(need_a[s][v][l], rel[s][v][l] + 1)
                                            : need_a[s][v][l];
                    if (a) a_lanes[s][v] = u16(a_lanes[s][v] | 1u << l);
                }
    }
};

template <int C>
constexpr DownLanes<C> kDown{};
template <int C>
constexpr UpLanes<C> kUp{};

// dst[C j + ch] = sum over m of taps[m] src[C (2 j - m) + ch], m from n-1 down to 0, single
// precision, for j < count. Sixteen output floats per vector: one tap is the even pixels of a
// 32-float window, picked by one two-source permutation, the window loads masked to the floats
// the vector's lanes read. LT: the tap count as a template parameter (2 .. 16, the tap vectors
// then held in registers), or 0 for the count in the record.
// The taps of a down-sampling record: one channel in order, three channels reversed; LT > 0 fixes
// the count.
struct DownTaps {
    const f32* t;
    int n;
    bool rev;
};
template <int C, int LT>
inline DownTaps down_taps(const void* mem) {
    DownTaps d;
    if constexpr (C == 1) {
        const auto* s = static_cast<const RowDown2*>(mem);
        d = {s->taps, s->n, false};
    } else {
        const auto* s = static_cast<const RowDown2C3*>(mem);
        d = {s->taps, s->n, true};
    }
    if constexpr (LT > 0) d.n = LT;
    return d;
}

template <int C, int LT>
void row_down2_t(const void* mem, const f32* src, f32* dst, s64 count) {
    const DownTaps dt = down_taps<C, LT>(mem);
    const f32* const t = dt.t;
    const int n = dt.n;
    const bool rev = dt.rev;
    const DownLanes<C>& tab = kDown<C>;
    __m512i idx[C];
    for (int v = 0; v < C; ++v) idx[v] = _mm512_loadu_si512(tab.rel[v]);
    auto tap_of = [&](int m) { return _mm512_set1_ps(rev ? t[n - 1 - m] : t[m]); };
    // One vector: k output floats of class v from source float p.
    auto vec = [&](const f32* p, int v, s64 k, f32* d, auto tap_vector) {
        const s64 need = tab.need[v][k];
        const __mmask16 ma = first_n<16>(need), mb = first_lanes<16>(need - 16);
        __m512 acc = _mm512_setzero_ps();
        for (int m = n - 1; m >= 0; --m) {
            const f32* q = p - s64(C) * m;
            const __m512 x = _mm512_permutex2var_ps(_mm512_maskz_loadu_ps(ma, q), idx[v],
                                                    _mm512_maskz_loadu_ps(mb, q + 16));
            acc = _mm512_add_ps(acc, _mm512_mul_ps(tap_vector(m), x));
        }
        _mm512_mask_storeu_ps(d, first_n<16>(k), acc);
    };
    auto row = [&](auto tap_vector) {
        const s64 total = C * count;
        // Whole groups of C vectors (16 pixels: 32 C source floats), then the vectors left.
        s64 o0 = 0;
        for (; o0 + 16 * C <= total; o0 += 16 * C)
            for (int v = 0; v < C; ++v)
                vec(src + 2 * o0 + DownLanes<C>::at(16 * v), v, 16, dst + o0 + 16 * v, tap_vector);
        for (int v = 0; o0 < total; o0 += 16, ++v)
            vec(src + DownLanes<C>::at(o0), v, std::min<s64>(16, total - o0), dst + o0, tap_vector);
    };
    if constexpr (LT > 0) {
        __m512 held[LT];
        for (int m = 0; m < LT; ++m) held[m] = tap_of(m);
        row([&](int m) { return held[m]; });
    } else {
        row(tap_of);
    }
}

// The row split into planes H floats apart, plane 2 ch + p the floats of channel ch at the pixels
// of parity p (one channel: col_filter<true>, three: col_filter_c3): output j of tap m reads pixel
// b + 2 j - m, so tap 2 i + s reads the floats from P_s - i of one plane (P_0, P_1: for even b the
// even plane from b / 2 and the odd one from b / 2 - 1, for odd b the odd plane and the even one
// both from (b - 1) / 2), consecutive for consecutive outputs: every product is a loaded vector
// times a tap vector, no permutation, summed in the same order as the permuting form (m from n-1
// down to 0, from +0). One channel: four vectors of 16 outputs a step; three: the three channels'
// vectors of 16 pixels, interleaved into 48 floats by two two-source permutations each; then the
// rest under masks. LT as there.
struct Join3Lanes {  // output float 16 v + l: pixel (16 v + l) / 3 of channel (16 v + l) % 3
    s32 first[3][16]{}, second[3][16]{};
    constexpr Join3Lanes() {
        for (int v = 0; v < 3; ++v)
            for (int l = 0; l < 16; ++l) {
                const int f = 16 * v + l, px = f / 3, ch = f % 3;
                first[v][l] = ch == 1 ? 16 + px : px;   // channels 0 and 1
                second[v][l] = ch == 2 ? 16 + px : l;  // then channel 2
            }
    }
};
constexpr Join3Lanes kJoin3{};

// The portable build's interleaving of three channels of eight pixels into 24 floats: output
// float f = 8 r + k is lane f / 3 of channel f % 3. Lane k of the three output registers takes
// each channel once, so one permutation of each channel puts every lane in place (lane k of
// channel c: the pixel that lane k of the output register where it is channel c takes), and each
// output register is two blends of the three.
struct Join3Lanes8 {
    s32 idx[3][8]{};
    int take[3][3]{};  // bit k: lane k of output register r is channel c
    constexpr Join3Lanes8() {
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 8; ++k) {
                const int f = 8 * r + k;
                idx[f % 3][k] = f / 3;
                take[r][f % 3] |= 1 << k;
            }
    }
};
constexpr Join3Lanes8 kJoin3_8{};
struct Join3 {
    __m256i idx[3];
    Join3() {
        for (int c = 0; c < 3; ++c) idx[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kJoin3_8.idx[c]));
    }
    template <int r>
    static __m256 reg(const __m256* p) {
        return _mm256_blend_ps(_mm256_blend_ps(p[0], p[1], kJoin3_8.take[r][1]), p[2], kJoin3_8.take[r][2]);
    }
    // Stores the first n of the 24 floats of channels v at d (all for n >= 24).
    void store(const __m256* v, f32* d, s64 n) const {
        __m256 p[3];
        for (int c = 0; c < 3; ++c) p[c] = _mm256_permutevar8x32_ps(v[c], idx[c]);
        const __m256 o[3] = {reg<0>(p), reg<1>(p), reg<2>(p)};
        for (int r = 0; r < 3; ++r) {
            if (n >= 8 * r + 8) _mm256_storeu_ps(d + 8 * r, o[r]);
            else _mm256_maskstore_ps(d + 8 * r, lanes_below8(n - 8 * r), o[r]);
        }
    }
};

template <int C, int LT>
void row_down2_split(const void* mem, const f32* planes, s64 H, s64 b, f32* dst, s64 count) {
    const DownTaps dt = down_taps<C, LT>(mem);
    const f32* const t = dt.t;
    const int n = dt.n;
    const bool rev = dt.rev;
    const s64 c = b >> 1;
    const f32* P[C][2];
    for (int ch = 0; ch < C; ++ch) {
        const f32* ev = planes + 2 * ch * H;
        const f32* od = ev + H;
        P[ch][0] = (b & 1 ? od : ev) + c;
        P[ch][1] = b & 1 ? ev + c : od + c - 1;
    }
    __m512i join[2][3];
    if constexpr (C == 3)
        for (int v = 0; v < 3; ++v)
            join[0][v] = _mm512_loadu_si512(kJoin3.first[v]), join[1][v] = _mm512_loadu_si512(kJoin3.second[v]);
    // The three channels' vectors of k pixels from d.
    auto store3 = [&](const __m512* acc, f32* d, s64 k) {
        for (int v = 0; v < 3; ++v)
            _mm512_mask_storeu_ps(d + 16 * v, first_lanes<16>(3 * k - 16 * v),
                                  _mm512_permutex2var_ps(_mm512_permutex2var_ps(acc[0], join[0][v], acc[1]),
                                                         join[1][v], acc[2]));
    };
    auto run = [&](auto tap_vector) {
        // U vectors a step: one channel's four of consecutive outputs, or three channels' one.
        constexpr int U = C == 1 ? 4 : 3;
        constexpr s64 kStep = C == 1 ? 64 : 16;
        s64 j = 0;
        if constexpr (kEmulated && C == 1) {
            // The portable build keeps a step's 64 sums as eight registers of 8 floats (as four of
            // 16, their halves went through the stack after every product): the same sums.
            for (; j + kStep <= count; j += kStep) {
                __m256 acc[8];
                for (int u = 0; u < 8; ++u) acc[u] = _mm256_setzero_ps();
#pragma GCC unroll 16
                for (int m = n - 1; m >= 0; --m) {
                    const __m256 tv = _mm512_castps512_ps256(tap_vector(m));
                    const f32* q = P[0][m & 1] - (m >> 1) + j;
                    for (int u = 0; u < 8; ++u) acc[u] = _mm256_add_ps(acc[u], _mm256_mul_ps(tv, _mm256_loadu_ps(q + 8 * u)));
                }
                for (int u = 0; u < 8; ++u) _mm256_storeu_ps(dst + j + 8 * u, acc[u]);
            }
        }
        if constexpr (kEmulated && C == 3) {
            // Three channels of 16 pixels as six registers of eight, joined eight pixels at a time.
            // The taps' loop unrolled (a tap count fixed at compile time), so that each load is a
            // plane pointer and a constant offset; whole blocks apart from the last one's masks.
            const Join3 join3;
            auto block = [&](s64 k, auto whole, const __m256i* mk) {
                __m256 acc[2][3];
                for (int h = 0; h < 2; ++h)
                    for (int ch = 0; ch < 3; ++ch) acc[h][ch] = _mm256_setzero_ps();
#pragma GCC unroll 16
                for (int m = n - 1; m >= 0; --m) {
                    const __m256 tv = _mm512_castps512_ps256(tap_vector(m));
                    for (int ch = 0; ch < 3; ++ch)
                        for (int h = 0; h < 2; ++h) {
                            const f32* q = P[ch][m & 1] - (m >> 1) + j + 8 * h;
                            const __m256 v = decltype(whole)::value ? _mm256_loadu_ps(q) : _mm256_maskload_ps(q, mk[h]);
                            acc[h][ch] = _mm256_add_ps(acc[h][ch], _mm256_mul_ps(tv, v));
                        }
                }
                for (int h = 0; h < 2; ++h) join3.store(acc[h], dst + C * j + 24 * h, 3 * k - 24 * h);
            };
            for (; j + 16 <= count; j += 16) block(16, std::true_type{}, nullptr);
            if (j < count) {
                const s64 k = count - j;
                const __m256i mk[2] = {lanes_below8(k), lanes_below8(k - 8)};
                block(k, std::false_type{}, mk);
                j = count;
            }
        }
        for (; j + kStep <= count; j += kStep) {
            __m512 acc[U];
            for (int u = 0; u < U; ++u) acc[u] = _mm512_setzero_ps();
            for (int m = n - 1; m >= 0; --m) {
                const __m512 tv = tap_vector(m);
                for (int u = 0; u < U; ++u) {
                    const f32* q = P[C == 1 ? 0 : u][m & 1] + (C == 1 ? 16 * u : 0);
                    acc[u] = _mm512_add_ps(acc[u], _mm512_mul_ps(tv, _mm512_loadu_ps(q - (m >> 1) + j)));
                }
            }
            if constexpr (C == 1) {
                for (int u = 0; u < U; ++u) _mm512_storeu_ps(dst + j + 16 * u, acc[u]);
            } else {
                store3(acc, dst + C * j, 16);
            }
        }
        for (; j < count; j += 16) {
            const __mmask16 mk = first_n<16>(count - j);
            __m512 acc[C];
            for (int ch = 0; ch < C; ++ch) acc[ch] = _mm512_setzero_ps();
            for (int m = n - 1; m >= 0; --m) {
                const __m512 tv = tap_vector(m);
                for (int ch = 0; ch < C; ++ch)
                    acc[ch] = _mm512_add_ps(acc[ch],
                                            _mm512_mul_ps(tv, _mm512_maskz_loadu_ps(mk, P[ch][m & 1] - (m >> 1) + j)));
            }
            if constexpr (C == 1) {
                _mm512_mask_storeu_ps(dst + j, mk, acc[0]);
            } else {
                store3(acc, dst + C * j, std::min<s64>(16, count - j));
            }
        }
    };
    auto tap_of = [&](int m) { return _mm512_set1_ps(rev ? t[n - 1 - m] : t[m]); };
    if constexpr (LT > 0) {
        __m512 held[LT];
        for (int m = 0; m < LT; ++m) held[m] = tap_of(m);
        run([&](int m) { return held[m]; });
    } else {
        run(tap_of);
    }
}

// The filters by tap count, L = 2 .. 16, and the one for any count.
template <int C, int... I>
constexpr auto down2_table(std::integer_sequence<int, I...>) {
    using Row = void (*)(const void*, const f32*, f32*, s64);
    return std::array<Row, sizeof...(I)>{&row_down2_t<C, I + 2>...};
}
template <int C, int... I>
constexpr auto down2_split_table(std::integer_sequence<int, I...>) {
    using Row = void (*)(const void*, const f32*, s64, s64, f32*, s64);
    return std::array<Row, sizeof...(I)>{&row_down2_split<C, I + 2>...};
}
template <int C>
constexpr auto kDown2 = down2_table<C>(std::make_integer_sequence<int, 15>{});
template <int C>
constexpr auto kDown2Split = down2_split_table<C>(std::make_integer_sequence<int, 15>{});

inline int down2_taps(int C, const void* mem) {
    return C == 1 ? static_cast<const RowDown2*>(mem)->n : static_cast<const RowDown2C3*>(mem)->n;
}
template <int C>
void row_down2(const void* mem, const f32* src, f32* dst, s64 count) {
    const int L = down2_taps(C, mem);
    if (L >= 2 && L <= 16) return kDown2<C>[L - 2](mem, src, dst, count);
    row_down2_t<C, 0>(mem, src, dst, count);
}
template <int C>
void row_down2_planes(const void* mem, const f32* planes, s64 H, s64 b, f32* dst, s64 count) {
    const int L = down2_taps(C, mem);
    if (L >= 2 && L <= 16) return kDown2Split<C>[L - 2](mem, planes, H, b, dst, count);
    row_down2_split<C, 0>(mem, planes, H, b, dst, count);
}

inline bool filters_ok(const f32* lo, int lenLow, int aLow, const f32* hi, int lenHigh,
                       int aHigh, StatusCode* st) {
    (void)lo, (void)hi;
    if (lenLow < 2 || lenHigh < 2) return *st = StatusBadSize, false;
    if (aLow < 0 || aHigh < 0 || aLow >= lenLow || aHigh >= lenHigh)
        return *st = StatusBadAnchor, false;
    return true;
}

inline bool fwd_set_ok(int C, const FwdSet* s) {
    return s && row_down2_check(C, s->row) && col_check(s->col) && s->anchor >= 0 && s->left >= 0;
}

// The filters' lengths and anchors as the checks' Values.
inline auto filters_of(int lenLow, int anchorLow, int lenHigh, int anchorHigh) {
    return [=] {
        StatusCode st = StatusOk;
        filters_ok(nullptr, lenLow, anchorLow, nullptr, lenHigh, anchorHigh, &st);
        return st;
    };
}

// The checks of the transforms: the specification and the buffer, the specification's contents
// (Values, read once the pointer is known to be set), the images, the size, the steps.
template <class Chk, class Contents>
inline StatusCode transform_checks(const void* pSpec, const void* pBuffer, engine::Few<const void*> images,
                                   ImageSize size, engine::Few<s64> steps, Contents contents) {
    engine::CheckArgsMany a;
    a.spec = {pSpec};
    a.buffer = {pBuffer};
    a.pointers = images;
    a.sizes = {size.width, size.height};
    a.steps = steps;
    return Chk::run(a, engine::NoCheck{}, contents);
}

inline StatusCode store_sizes(s64 spec, s64 buffer, int* pSpecSize, int* pBufferSize) {
    if (!fits31(spec) || !fits31(buffer)) return StatusSizeOverflow;
    *pSpecSize = int(spec);
    *pBufferSize = int(buffer);
    return StatusOk;
}

}  // namespace

template <class Chk>
StatusCode wt_fwd_get_size(int numChannels, int lenLow, int anchorLow, int lenHigh,
                           int anchorHigh, int* pSpecSize, int* pBufferSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpecSize, pBufferSize};
    a.channels = numChannels == 1 || numChannels == 3;
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, filters_of(lenLow, anchorLow, lenHigh, anchorHigh)))
        return st;
    const int C = numChannels;
    const s64 spec = row_down2_size(C, lenLow) + 16 + 16 * s64(lenLow) +
                     row_down2_size(C, lenHigh) + 16 + 16 * s64(lenHigh) + 128;
    const s64 L = std::max(s64(lenLow) - anchorLow - 1, s64(lenHigh) - anchorHigh - 1);
    const s64 Rt = std::max(anchorLow - 1, anchorHigh - 1);
    const s64 row = 4 * C * (L + Rt + 512);
    return store_sizes(spec, r32(row) + row + 16, pSpecSize, pBufferSize);
}

template <int C, class Chk>
StatusCode wt_fwd_init(WaveletSpec* pSpec, const f32* pTapsLow, int lenLow, int anchorLow,
                       const f32* pTapsHigh, int lenHigh, int anchorHigh) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pTapsLow, pTapsHigh};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, filters_of(lenLow, anchorLow, lenHigh, anchorHigh)))
        return st;
    u8* base = reinterpret_cast<u8*>(pSpec);
    FwdHeader h{};
    h.id = C == 1 ? 48 : 50;
    u8* p = align16(base) + 48;
    auto build = [&](const f32* taps, int n, int a) {
        auto* set = reinterpret_cast<FwdSet*>(p);
        p += 32;
        set->row = p;
        p += row_down2_init(C, p, taps, n);
        set->col = reinterpret_cast<ColState*>(p);
        p += col_init(set->col, taps, n, false);
        set->anchor = a;
        set->left = n - a - 1;
        set->right = a - 1;
        set->pad = 0;
        return set;
    };
    h.low = build(pTapsLow, lenLow, anchorLow);
    h.high = build(pTapsHigh, lenHigh, anchorHigh);
    h.left = std::max(h.low->left, h.high->left);
    h.right = std::max(h.low->right, h.high->right);
    h.second = s32(r32(4 * C * (s64(h.left) + h.right + 512)));
    h.check = sealed(base, h);
    std::memcpy(base, &h, sizeof h);
    return StatusOk;
}

template <int C, class Chk>
StatusCode wt_fwd(const f32* pSrc, int srcStep, f32* pDstLL, int dstStepLL, f32* pDstLH,
                  int dstStepLH, f32* pDstHL, int dstStepHL, f32* pDstHH, int dstStepHH,
                  ImageSize dstRoiSize, const WaveletSpec* pSpec, f32* pBuffer) {
    FwdHeader h;
    const auto built = [&] {
        std::memcpy(&h, pSpec, sizeof h);
        if (h.id != (C == 1 ? 48u : 50u) || h.check != sealed(pSpec, h)) return StatusSpecMismatch;
        if (!fwd_set_ok(C, h.low) || !fwd_set_ok(C, h.high) || h.left < 0 || h.right < -1)
            return StatusSpecMismatch;
        return StatusOk;
    };
    if (StatusCode st = transform_checks<Chk>(pSpec, pBuffer, {pSrc, pDstLL, pDstLH, pDstHL, pDstHH}, dstRoiSize,
                                              {srcStep, dstStepLL, dstStepLH, dstStepHL, dstStepHH}, built))
        return st;

    const FwdSet& lo = *h.low;
    const FwdSet& hi = *h.high;
    const s64 L = h.left, Rt = h.right, W = dstRoiSize.width, H = dstRoiSize.height;
    f32* row1 = pBuffer;
    f32* row2 = reinterpret_cast<f32*>(reinterpret_cast<u8*>(pBuffer) + h.second);
    // Three channels: the six planes of an intermediate row on the stack where a block's row fits
    // them (its reach L + Rt at most 128 pixels), else the permuting row filters.
#if ZOT_EMULATED_AVX512
    // The portable build, filters that reach at most 64 pixels: blocks of kWide destination
    // columns, the intermediate rows (three channels: the planes) on the stack (17 or 25 KiB).
    // Each source row is then read in longer runs, fewer times strided over the image. Every
    // output is the same sum from the same floats wherever the blocks are cut.
    constexpr s64 kWide = 1024;
    constexpr s64 kPlane3 = C == 3 ? kWide + 32 : 2 * kWide + 64;  // one channel: a row
    alignas(64) f32 stack3[C == 3 ? 6 * kPlane3 : 2 * kPlane3];
    f32* const planes3 = C == 3 && L + Rt <= 128 ? stack3 : nullptr;
    const s64 block = L + Rt <= 64 ? kWide : 256;
    if (C == 1 && block == kWide) row1 = stack3, row2 = stack3 + kPlane3;
    for (s64 x0 = 0; x0 < W; x0 += block) {
        const s64 w = std::min<s64>(block, W - x0);
#else
    constexpr s64 kPlane3 = C == 3 ? 320 : 1;
    alignas(64) f32 stack3[6 * kPlane3];
    f32* const planes3 = C == 3 && L + Rt + 512 <= 2 * kPlane3 ? stack3 : nullptr;
    for (s64 x0 = 0; x0 < W; x0 += 256) {
        const s64 w = std::min<s64>(256, W - x0);
#endif
        const s64 width = C * (L + Rt + 2 * w);
        for (s64 Y = 0; Y < H; ++Y) {
            const ColSrc a{lo.col, row_at(pSrc, srcStep, 2 * Y - lo.left) + C * (2 * x0 - L), srcStep};
            const ColSrc b{hi.col, row_at(pSrc, srcStep, 2 * Y - hi.left) + C * (2 * x0 - L), srcStep};
            f32* ll = row_at(pDstLL, dstStepLL, Y) + C * x0;
            f32* hl = row_at(pDstHL, dstStepHL, Y) + C * x0;
            f32* lh = row_at(pDstLH, dstStepLH, Y) + C * x0;
            f32* hh = row_at(pDstHH, dstStepHH, Y) + C * x0;
            if constexpr (C == 1) {
                // Each intermediate row as its even then its odd floats.
#if ZOT_EMULATED_AVX512
                // Where the rows both filters read are long (together over 96 KiB), each is loaded
                // once for both: a second pass reads them again from the second-level cache. Below
                // that the two passes were as fast (the pair's sums are as many, its loads fewer).
                if (4 * width * (s64(lo.col->count) + hi.col->count) > 98304) {
                    col_pair8(a, b, s64(lo.left) - hi.left, width, row1, row2);
                } else {
                    col_filter<true>(a, nullptr, width, row1);
                    col_filter<true>(b, nullptr, width, row2);
                }
#else
                col_filter<true>(a, nullptr, width, row1);
                col_filter<true>(b, nullptr, width, row2);
#endif
                const s64 half = (width + 1) / 2;
                row_down2_planes<1>(lo.row, row1, half, L + lo.anchor, ll, w);
                row_down2_planes<1>(hi.row, row1, half, L + hi.anchor, hl, w);
                row_down2_planes<1>(lo.row, row2, half, L + lo.anchor, lh, w);
                row_down2_planes<1>(hi.row, row2, half, L + hi.anchor, hh, w);
            } else if (planes3) {
                // Each intermediate row as its six planes, one row at a time on the stack.
                col_filter_c3(a, width, planes3, kPlane3);
                row_down2_planes<3>(lo.row, planes3, kPlane3, L + lo.anchor, ll, w);
                row_down2_planes<3>(hi.row, planes3, kPlane3, L + hi.anchor, hl, w);
                col_filter_c3(b, width, planes3, kPlane3);
                row_down2_planes<3>(lo.row, planes3, kPlane3, L + lo.anchor, lh, w);
                row_down2_planes<3>(hi.row, planes3, kPlane3, L + hi.anchor, hh, w);
            } else {
                col_filter(a, nullptr, width, row1);
                col_filter(b, nullptr, width, row2);
                row_down2<C>(lo.row, row1 + C * (L + lo.anchor), ll, w);
                row_down2<C>(hi.row, row1 + C * (L + hi.anchor), hl, w);
                row_down2<C>(lo.row, row2 + C * (L + lo.anchor), lh, w);
                row_down2<C>(hi.row, row2 + C * (L + hi.anchor), hh, w);
            }
        }
    }
    return StatusOk;
}

// --- Inverse records ---------------------------------------------------------------------------

namespace {

struct ColumnPhase {
    ColState* col;
    s32 below, above;
};
struct RowUp2 {  // one channel: taps in order, then the reversed groups (a zero group for odd L)
    s32 n, pad;
    f32* taps;
    f32* groups;
    s64 pad2;
};
struct RowUp2C3 {  // three channels: taps in order, the even and the odd taps reversed
    s32 n, pad;
    f32* taps;
    f32* even;
    s32 c0, pad1;
    f32* odd;
    s32 c1, pad2;
};
struct InvSet {
    ColumnPhase* even_row;
    ColumnPhase* odd_row;
    void* row;
    s32 anchor, left, right, row_start;
    s64 pad[1];
};
struct InvHeader {
    u32 id;
    u32 check;  // the check word of the built header (transform/image/seal.h)
    InvSet* low;
    InvSet* high;
    s32 second, pad2;
};
static_assert(sizeof(ColumnPhase) == 16 && sizeof(RowUp2) == 32 && sizeof(RowUp2C3) == 48 &&
              sizeof(InvSet) == 48 && sizeof(InvHeader) == 32);

s64 row_up2_size(int C, int n) {
    const s64 c0 = (s64(n) + 1) / 2, c1 = s64(n) / 2;
    return C == 1 ? 32 + r16(4 * s64(n)) + 32 * c0 : 48 + r16(4 * s64(n)) + r16(4 * c0) + r16(4 * c1);
}

s64 row_up2_init(int C, void* mem, const f32* taps, int n) {
    const int c0 = (n + 1) / 2, c1 = n / 2;
    u8* after = static_cast<u8*>(mem) + (C == 1 ? 32 : 48);
    f32* copy = reinterpret_cast<f32*>(after);
    for (int i = 0; i < n; ++i) copy[i] = taps[i];
    if (C == 1) {
        auto* s = static_cast<RowUp2*>(mem);
        s->n = n;
        s->pad = 0;
        s->pad2 = 0;
        s->taps = copy;
        s->groups = reinterpret_cast<f32*>(after + r16(4 * s64(n)));
        for (int k = 0; k < 2 * c0; ++k)
            for (int i = 0; i < 4; ++i) s->groups[4 * k + i] = k < n ? taps[n - 1 - k] : 0.0f;
    } else {
        auto* s = static_cast<RowUp2C3*>(mem);
        s->n = n;
        s->pad = s->pad1 = s->pad2 = 0;
        s->taps = copy;
        s->even = reinterpret_cast<f32*>(after + r16(4 * s64(n)));
        s->c0 = c0;
        s->odd = reinterpret_cast<f32*>(after + r16(4 * s64(n)) + r16(4 * s64(c0)));
        s->c1 = c1;
        for (int i = 0; i < c0; ++i) s->even[i] = taps[2 * (c0 - 1 - i)];
        for (int i = 0; i < c1; ++i) s->odd[i] = taps[2 * (c1 - 1 - i) + 1];
    }
    return row_up2_size(C, n);
}

bool row_up2_check(int C, const void* mem) {
    if (!mem) return false;
    if (C == 1) {
        const auto* s = static_cast<const RowUp2*>(mem);
        return s->n >= 1 && s->taps && s->groups;
    }
    const auto* s = static_cast<const RowUp2C3*>(mem);
    return s->n >= 1 && s->even && s->c0 >= 1 && (!s->odd || s->c1 >= 1);
}

// One channel, L = 2 .. 16 taps: the A outputs of a row (every other one) read consecutive source
// floats term by term, and so do the B outputs, so 16 A and 16 B outputs are each a sum of loaded
// vectors with no permutation (term k: taps[L-1-2k] for A, taps[L-2-2k] for B, from +0 in term
// order, the last term of an odd L on A alone), the two then interleaved into 32 outputs: the
// same sums as the permuting form below. The tap count is a template parameter so that every tap
// vector stays in a register. Loads are masked to the floats the sums read; len is even.
// The portable build's form: each phase's 16 outputs as two registers of eight, interleaved by
// unpacking and 128-bit permutations; the rest under the processor's own masked loads and stores.
// The same sums in the same order.
template <int L, bool Add>
void row_up2_c1_8(const f32* t, const f32* src, f32* dst, s64 len, s64 e0) {
    constexpr int na = (L + 1) / 2, nb = L / 2;
    __m256 ta[na], tb[nb];
    for (int k = 0; k < na; ++k) ta[k] = _mm256_set1_ps(t[L - 1 - 2 * k]);
    for (int k = 0; k < nb; ++k) tb[k] = _mm256_set1_ps(t[L - 2 - 2 * k]);
    const s64 fa = e0 & 1;
    const f32* pa = src + floor_half(fa + e0 + 1);
    const f32* pb = src + floor_half(1 - fa + e0 + 1);
    auto block = [&](s64 m, s64 k, auto load) {
        __m256 a[2] = {_mm256_setzero_ps(), _mm256_setzero_ps()}, b[2] = {_mm256_setzero_ps(), _mm256_setzero_ps()};
        for (int j = 0; j < nb; ++j)
            for (int h = 0; h < 2; ++h) {
                a[h] = _mm256_add_ps(a[h], _mm256_mul_ps(ta[j], load(pa + m + j + 8 * h, k - 8 * h)));
                b[h] = _mm256_add_ps(b[h], _mm256_mul_ps(tb[j], load(pb + m + j + 8 * h, k - 8 * h)));
            }
        if constexpr (na > nb)
            for (int h = 0; h < 2; ++h) a[h] = _mm256_add_ps(a[h], _mm256_mul_ps(ta[nb], load(pa + m + nb + 8 * h, k - 8 * h)));
        __m256 out[4];
        for (int h = 0; h < 2; ++h) {
            const __m256 e = fa ? b[h] : a[h], o = fa ? a[h] : b[h];
            const __m256 lo = _mm256_unpacklo_ps(e, o), hi = _mm256_unpackhi_ps(e, o);
            out[2 * h] = _mm256_permute2f128_ps(lo, hi, 0x20);
            out[2 * h + 1] = _mm256_permute2f128_ps(lo, hi, 0x31);
        }
        f32* d = dst + 2 * m;
        for (int r = 0; r < 4; ++r) {
            if (k == 16) {
                if constexpr (Add) out[r] = _mm256_add_ps(_mm256_loadu_ps(d + 8 * r), out[r]);
                _mm256_storeu_ps(d + 8 * r, out[r]);
            } else {
                const __m256i mk = lanes_below8(2 * k - 8 * r);
                if constexpr (Add) out[r] = _mm256_add_ps(_mm256_maskload_ps(d + 8 * r, mk), out[r]);
                _mm256_maskstore_ps(d + 8 * r, mk, out[r]);
            }
        }
    };
    const s64 half = len / 2;
    s64 m = 0;
    for (; m + 16 <= half; m += 16) block(m, 16, [](const f32* p, s64) { return _mm256_loadu_ps(p); });
    if (m < half) block(m, half - m, [](const f32* p, s64 n) { return _mm256_maskload_ps(p, lanes_below8(n)); });
}

template <int L, bool Add>
void row_up2_c1(const f32* t, const f32* src, f32* dst, s64 len, s64 e0) {
    if constexpr (kEmulated) return row_up2_c1_8<L, Add>(t, src, dst, len, e0);
    constexpr int na = (L + 1) / 2, nb = L / 2;
    __m512 ta[na], tb[nb];
    for (int k = 0; k < na; ++k) ta[k] = _mm512_set1_ps(t[L - 1 - 2 * k]);
    for (int k = 0; k < nb; ++k) tb[k] = _mm512_set1_ps(t[L - 2 - 2 * k]);
    const s64 fa = e0 & 1;  // the A outputs are the odd ones
    const f32* pa = src + floor_half(fa + e0 + 1);
    const f32* pb = src + floor_half(1 - fa + e0 + 1);
    // Output 2m + j from lane m of the even (j = 0) or the odd (j = 1) outputs' vector.
    const __m512i il = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
    const __m512i ih = _mm512_add_epi32(il, _mm512_set1_epi32(8));
    auto block = [&](s64 m, s64 k) {
        const __mmask16 mk = first_n<16>(k);
        __m512 a = _mm512_setzero_ps(), b = _mm512_setzero_ps();
        for (int j = 0; j < nb; ++j) {
            a = _mm512_add_ps(a, _mm512_mul_ps(ta[j], _mm512_maskz_loadu_ps(mk, pa + m + j)));
            b = _mm512_add_ps(b, _mm512_mul_ps(tb[j], _mm512_maskz_loadu_ps(mk, pb + m + j)));
        }
        if constexpr (na > nb)
            a = _mm512_add_ps(a, _mm512_mul_ps(ta[nb], _mm512_maskz_loadu_ps(mk, pa + m + nb)));
        const __m512 e = fa ? b : a, o = fa ? a : b;
        __m512 o0 = _mm512_permutex2var_ps(e, il, o), o1 = _mm512_permutex2var_ps(e, ih, o);
        f32* d = dst + 2 * m;
        const __mmask16 m0 = first_n<16>(2 * k), m1 = first_lanes<16>(2 * k - 16);
        if constexpr (Add) {
            o0 = _mm512_add_ps(_mm512_maskz_loadu_ps(m0, d), o0);
            o1 = _mm512_add_ps(_mm512_maskz_loadu_ps(m1, d + 16), o1);
        }
        _mm512_mask_storeu_ps(d, m0, o0);
        _mm512_mask_storeu_ps(d + 16, m1, o1);
    };
    const s64 half = len / 2;
    s64 m = 0;
    for (; m + 16 <= half; m += 16) block(m, 16);
    if (m < half) block(m, half - m);
}

// The portable build's three-channel form, as the one-channel one: the A pixels (every other
// one) read consecutive source pixels term by term, and so do the B pixels, so eight A and eight
// B pixels are each three registers of sums of loaded floats with no permutation (the same terms
// in the same order as below), then interleaved pixel by pixel into 48 floats: output float
// f = 8 R + k is float 3 (P / 2) + f % 3 of the even (P = f / 3 even) or odd pixels' 24.
// Each output register is the permutations of the registers it draws on, blended.
struct Up3Lanes {
    s32 idx[6][2][3][8]{};
    int lanes[6][2][3]{};  // bit k: lane k of output register R from register Q of phase S
    int first[6]{};        // the first (3 S + Q) that output register R draws on
    constexpr Up3Lanes() {
        for (int R = 0; R < 6; ++R) {
            for (int k = 0; k < 8; ++k) {
                const int f = 8 * R + k, P = f / 3, st = P & 1, i = 3 * (P / 2) + f % 3;
                idx[R][st][i / 8][k] = i % 8;
                lanes[R][st][i / 8] |= 1 << k;
            }
            first[R] = 6;
            for (int j = 5; j >= 0; --j)
                if (lanes[R][j / 3][j % 3]) first[R] = j;
        }
    }
};
constexpr Up3Lanes kUp3{};

// Output register R of the 48 floats of the even (ev) and odd (od) output pixels.
template <int R>
inline __m256 up3_join(const __m256* ev, const __m256* od) {
    __m256 out = _mm256_setzero_ps();
    auto take = [&](auto st, auto q) {
        constexpr int S = decltype(st)::value, Q = decltype(q)::value;
        if constexpr (kUp3.lanes[R][S][Q] != 0) {
            const __m256i ix = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kUp3.idx[R][S][Q]));
            const __m256 x = _mm256_permutevar8x32_ps((S ? od : ev)[Q], ix);
            if constexpr (3 * S + Q == kUp3.first[R]) out = x;
            else out = _mm256_blend_ps(out, x, kUp3.lanes[R][S][Q]);
        }
    };
    using Z = std::integral_constant<int, 0>;
    using O = std::integral_constant<int, 1>;
    using T = std::integral_constant<int, 2>;
    take(Z{}, Z{}), take(Z{}, O{}), take(Z{}, T{}), take(O{}, Z{}), take(O{}, O{}), take(O{}, T{});
    return out;
}

// Mode 0 stores the outputs, 1 adds them to the destination; 2 stores a block's sums unjoined,
// as the even then the odd output pixels' registers, 48 floats a block, at part; 3 adds to them
// its own sums, each output the part's sum plus this one's as the adding mode adds them, and
// stores the joined outputs (so that a low and a high pair take one interleave).
template <int L, int Mode>
void row_up2_c3_8(const f32* t, const f32* src, f32* dst, s64 len, s64 e0, f32* part = nullptr) {
    constexpr int na = (L + 1) / 2, nb = L / 2;
    __m256 ta[na], tb[nb];
    for (int k = 0; k < na; ++k) ta[k] = _mm256_set1_ps(t[L - 1 - 2 * k]);
    for (int k = 0; k < nb; ++k) tb[k] = _mm256_set1_ps(t[L - 2 - 2 * k]);
    const s64 fa = e0 & 1;
    const f32* pa = src + 3 * floor_half(fa + e0 + 1);
    const f32* pb = src + 3 * floor_half(1 - fa + e0 + 1);
    // k pixels of each phase from pixel m; odd_a: the A pixels are the odd ones (fa).
    auto block = [&](s64 m, s64 k, auto load, auto odd_a) {
        __m256 sa[3], sb[3];
        __m256(&a)[3] = sa;
        __m256(&b)[3] = sb;
        __m256(&ev)[3] = decltype(odd_a)::value ? sb : sa;
        __m256(&od)[3] = decltype(odd_a)::value ? sa : sb;
        for (int r = 0; r < 3; ++r) a[r] = _mm256_setzero_ps(), b[r] = _mm256_setzero_ps();
        for (int j = 0; j < nb; ++j)
            for (int r = 0; r < 3; ++r) {
                a[r] = _mm256_add_ps(a[r], _mm256_mul_ps(ta[j], load(pa + 3 * (m + j) + 8 * r, 3 * k - 8 * r)));
                b[r] = _mm256_add_ps(b[r], _mm256_mul_ps(tb[j], load(pb + 3 * (m + j) + 8 * r, 3 * k - 8 * r)));
            }
        if constexpr (na > nb)
            for (int r = 0; r < 3; ++r)
                a[r] = _mm256_add_ps(a[r], _mm256_mul_ps(ta[nb], load(pa + 3 * (m + nb) + 8 * r, 3 * k - 8 * r)));
        f32* d = dst + 6 * m;
        f32* const q = part + 6 * m;
        if constexpr (Mode == 2) {
            for (int r = 0; r < 3; ++r) _mm256_storeu_ps(q + 8 * r, ev[r]), _mm256_storeu_ps(q + 24 + 8 * r, od[r]);
            return;
        }
        if constexpr (Mode == 3)
            for (int r = 0; r < 3; ++r) {
                ev[r] = _mm256_add_ps(_mm256_loadu_ps(q + 8 * r), ev[r]);
                od[r] = _mm256_add_ps(_mm256_loadu_ps(q + 24 + 8 * r), od[r]);
            }
        auto output = [&](auto r) {
            constexpr int R = decltype(r)::value;
            __m256 out = up3_join<R>(ev, od);
            const s64 left = 6 * k - 8 * R;
            if (left >= 8) {
                if constexpr (Mode == 1) out = _mm256_add_ps(_mm256_loadu_ps(d + 8 * R), out);
                _mm256_storeu_ps(d + 8 * R, out);
            } else if (left > 0) {
                const __m256i mk = lanes_below8(left);
                if constexpr (Mode == 1) out = _mm256_add_ps(_mm256_maskload_ps(d + 8 * R, mk), out);
                _mm256_maskstore_ps(d + 8 * R, mk, out);
            }
        };
        output(std::integral_constant<int, 0>{}), output(std::integral_constant<int, 1>{});
        output(std::integral_constant<int, 2>{}), output(std::integral_constant<int, 3>{});
        output(std::integral_constant<int, 4>{}), output(std::integral_constant<int, 5>{});
    };
    const s64 half = len / 2;
    auto run = [&](auto odd_a) {
        s64 m = 0;
        for (; m + 8 <= half; m += 8) block(m, 8, [](const f32* p, s64) { return _mm256_loadu_ps(p); }, odd_a);
        if (m < half) block(m, half - m, [](const f32* p, s64 n) { return _mm256_maskload_ps(p, lanes_below8(n)); }, odd_a);
    };
    if (fa) run(std::true_type{});
    else run(std::false_type{});
}

// dst[n] (+)= sum over j of taps[j] w[n + phase - j], w[2k] = src[k], w odd = 0; per channel,
// pixels of C floats, for n < len. The accumulating form adds the sum to the destination.
// Sixteen output floats per vector: term k of every lane is one permutation of the 16 floats
// from the vector's lowest source float + C k, A lanes taking taps[L-1-2k] and B lanes
// taps[L-2-2k]; for odd L the last term is added to the A lanes only (its loads masked to the
// floats they read). LT: the tap count as a template parameter (2 .. 16, the tap vectors then
// held in registers), or 0 for the count in the record.
template <int C, bool Add, int LT>
void row_up2_t(const void* mem, const f32* src, f32* dst, s64 len, int phase) {
    const int L = LT   ? LT
                  : C == 1 ? static_cast<const RowUp2*>(mem)->n
                           : static_cast<const RowUp2C3*>(mem)->n;
    const f32* t = C == 1 ? static_cast<const RowUp2*>(mem)->taps
                          : static_cast<const RowUp2C3*>(mem)->taps;
    const s64 e0 = s64(phase) - (L - 1);
    if constexpr (C == 1 && LT > 0) return row_up2_c1<LT, Add>(t, src, dst, len, e0);
    if constexpr (kEmulated && C == 3 && LT > 0) return row_up2_c3_8<LT, Add ? 1 : 0>(t, src, dst, len, e0);
    const int par = int(e0 & 1);
    const UpLanes<C>& tab = kUp<C>;
    __m512i idx[C];
    for (int v = 0; v < C; ++v) idx[v] = _mm512_loadu_si512(tab.rel[par][v]);
    const int terms = (L + 1) / 2;
    const bool odd_last = L & 1;  // the last term has no B tap
    // The taps of term j for the lanes of class v (for the last odd term, the A tap in every
    // lane; its B lanes are not added).
    auto taps_of = [&](int v, int j) {
        const __m512 ta = _mm512_set1_ps(t[L - 1 - 2 * j]);
        return odd_last && j == terms - 1
                   ? ta
                   : _mm512_mask_blend_ps(tab.a_lanes[par][v], _mm512_set1_ps(t[L - 2 - 2 * j]), ta);
    };
    // One vector: k output floats of class v, its lowest source float at p.
    auto vec = [&](const f32* p, int v, s64 k, f32* d, auto tap_vector) {
        const __mmask16 mk = first_n<16>(k), ma = tab.a_lanes[par][v];
        const __mmask16 ld_all = first_n<16>(tab.need[par][v][k]),
                        ld_a = first_n<16>(tab.need_a[par][v][k]);
        __m512 acc = _mm512_setzero_ps();
        for (int j = 0; j < terms; ++j) {
            const bool last_a = odd_last && j == terms - 1;
            const __m512 x = _mm512_permutexvar_ps(
                idx[v], _mm512_maskz_loadu_ps(last_a ? ld_a : ld_all, p + s64(C) * j));
            const __m512 prod = _mm512_mul_ps(tap_vector(v, j), x);
            acc = last_a ? _mm512_mask_add_ps(acc, ma, acc, prod) : _mm512_add_ps(acc, prod);
        }
        if (Add) acc = _mm512_add_ps(_mm512_maskz_loadu_ps(mk, d), acc);
        _mm512_mask_storeu_ps(d, mk, acc);
    };
    // The lowest source float of the vector from output float o0.
    auto low = [&](s64 o0) { return src + C * floor_half((o0 - o0 % C) / C + e0 + 1); };
    auto row = [&](auto tap_vector) {
        const s64 total = C * len;
        // Whole groups of C vectors (16 pixels: 8 C source floats further each), then the rest.
        s64 o0 = 0;
        const f32* p0 = low(0);
        s64 off[C];
        for (int v = 0; v < C; ++v) off[v] = low(16 * v) - p0;
        for (; o0 + 16 * C <= total; o0 += 16 * C, p0 += 8 * C)
            for (int v = 0; v < C; ++v) vec(p0 + off[v], v, 16, dst + o0 + 16 * v, tap_vector);
        for (int v = 0; o0 < total; o0 += 16, ++v)
            vec(low(o0), v, std::min<s64>(16, total - o0), dst + o0, tap_vector);
    };
    // Up to 8 terms (16 taps) the tap vectors are formed once per row, else per use.
    constexpr int kHeld = 8;
    if (terms <= kHeld) {
        __m512 held[C][kHeld];
        for (int v = 0; v < C; ++v)
            for (int j = 0; j < terms; ++j) held[v][j] = taps_of(v, j);
        row([&](int v, int j) { return held[v][j]; });
    } else {
        row(taps_of);
    }
}

// The rows by tap count, L = 2 .. 16, and the one for any count.
template <int C, bool Add, int... I>
constexpr auto up2_table(std::integer_sequence<int, I...>) {
    using Row = void (*)(const void*, const f32*, f32*, s64, int);
    return std::array<Row, sizeof...(I)>{&row_up2_t<C, Add, I + 2>...};
}
template <int C, bool Add>
constexpr auto kUp2 = up2_table<C, Add>(std::make_integer_sequence<int, 15>{});

// The portable build's three-channel pair of row filters (modes 2 and 3 of row_up2_c3_8), by tap
// count.
template <int L, int Mode>
void row_up2_c3_part(const void* mem, const f32* src, f32* dst, s64 len, int phase, f32* part) {
    row_up2_c3_8<L, Mode>(static_cast<const RowUp2C3*>(mem)->taps, src, dst, len, s64(phase) - (L - 1), part);
}
template <int Mode, int... I>
constexpr auto up3_part_table(std::integer_sequence<int, I...>) {
    using Row = void (*)(const void*, const f32*, f32*, s64, int, f32*);
    return std::array<Row, sizeof...(I)>{&row_up2_c3_part<I + 2, Mode>...};
}
template <int Mode>
constexpr auto kUp3Part = up3_part_table<Mode>(std::make_integer_sequence<int, 15>{});

template <int C, bool Add>
void row_up2(const void* mem, const f32* src, f32* dst, s64 len, int phase) {
    const int L = C == 1 ? static_cast<const RowUp2*>(mem)->n : static_cast<const RowUp2C3*>(mem)->n;
    if (L >= 2 && L <= 16) return kUp2<C, Add>[L - 2](mem, src, dst, len, phase);
    row_up2_t<C, Add, 0>(mem, src, dst, len, phase);
}

// One channel, two taps in both filters: the column sums of both sub-band pairs and both row
// filters of an output row in one pass. Each row filter of two taps has one term per output: the
// even outputs 2 m take tap tE times the column sum at m + offE, the odd ones tap tO at m + offO
// (from the up-sampling filter's A / B rule; the two offsets equal or one apart); each column sum
// is (0 + g1 v1) + g2 v2 of its two sub-band rows, the column filter's sum, and each row term
// 0 + t c, the row filter's; the output is the low pair's term plus the high pair's, as the
// accumulating row filter adds them. Sixteen column sums a step (32 outputs), each computed once:
// the sums one column on are the step's and the next step's moved by one lane. The loads are
// masked to the columns the separate passes read.
struct Pair22 {
    const f32* r1;  // the two sub-band rows at the pair's first column
    const f32* r2;
    f32 g1, g2;     // their column taps
    f32 tE, tO;     // the row taps of the even and odd outputs
    s64 offE, offO;
};
inline Pair22 pair22(const InvSet& set, const ColumnPhase* p1, const ColumnPhase* p2, const f32* r1,
                     const f32* r2) {
    const f32* t = static_cast<const RowUp2*>(set.row)->taps;
    const s64 e0 = s64(set.anchor & 1) - 1, fa = e0 & 1;
    const s64 offA = floor_half(fa + e0 + 1), offB = floor_half(1 - fa + e0 + 1);
    return Pair22{r1, r2, p1->col->taps[0], p2->col->taps[0], fa ? t[0] : t[1], fa ? t[1] : t[0],
                  fa ? offB : offA, fa ? offA : offB};
}
// The portable build's form, eight column sums a step: the sums at offE and at offO each from
// their own loads (the same products and sums of the same floats, in place of moving the sums one
// lane across registers), the loads under the processor's own masks to the columns the separate
// passes read, the outputs interleaved by unpacking and 128-bit permutations.
inline void row_inv22_8(const Pair22& lo, const Pair22& hi, f32* dst, s64 w) {
    struct Sums {
        const Pair22* p;
        s64 base, cols;
        __m256 g1, g2, tE, tO;
    };
    Sums st[2];
    for (int q = 0; q < 2; ++q) {
        const Pair22& p = q ? hi : lo;
        st[q] = {&p, std::min(p.offE, p.offO), w + (p.offE != p.offO ? 1 : 0), _mm256_set1_ps(p.g1), _mm256_set1_ps(p.g2),
                 _mm256_set1_ps(p.tE), _mm256_set1_ps(p.tO)};
    }
    const __m256 zero = _mm256_setzero_ps();
    // The column sums of eight columns from column off (relative to the pair's first column).
    auto colsum = [&](const Sums& s, s64 off, s64 m, bool whole) {
        const f32* a = s.p->r1 + off + m;
        const f32* b = s.p->r2 + off + m;
        __m256 v1, v2;
        if (whole) {
            v1 = _mm256_loadu_ps(a), v2 = _mm256_loadu_ps(b);
        } else {
            const __m256i mk = lanes_below8(s.cols - (off - s.base) - m);
            v1 = _mm256_maskload_ps(a, mk), v2 = _mm256_maskload_ps(b, mk);
        }
        return _mm256_add_ps(_mm256_add_ps(zero, _mm256_mul_ps(s.g1, v1)), _mm256_mul_ps(s.g2, v2));
    };
    for (s64 m = 0; m < w; m += 8) {
        const s64 k = std::min<s64>(8, w - m);
        const bool whole = m + 9 <= w;  // every column of both offsets within the counts
        __m256 e[2], o[2];
        for (int q = 0; q < 2; ++q) {
            const Sums& s = st[q];
            const __m256 cE = colsum(s, s.p->offE, m, whole);
            const __m256 cO = s.p->offO == s.p->offE ? cE : colsum(s, s.p->offO, m, whole);
            e[q] = _mm256_add_ps(zero, _mm256_mul_ps(s.tE, cE));
            o[q] = _mm256_add_ps(zero, _mm256_mul_ps(s.tO, cO));
        }
        const __m256 ev = _mm256_add_ps(e[0], e[1]), od = _mm256_add_ps(o[0], o[1]);
        const __m256 lo8 = _mm256_unpacklo_ps(ev, od), hi8 = _mm256_unpackhi_ps(ev, od);
        const __m256 out0 = _mm256_permute2f128_ps(lo8, hi8, 0x20), out1 = _mm256_permute2f128_ps(lo8, hi8, 0x31);
        f32* d = dst + 2 * m;
        if (k == 8) {
            _mm256_storeu_ps(d, out0);
            _mm256_storeu_ps(d + 8, out1);
        } else {
            _mm256_maskstore_ps(d, lanes_below8(2 * k), out0);
            _mm256_maskstore_ps(d + 8, lanes_below8(2 * k - 8), out1);
        }
    }
}

inline void row_inv22(const Pair22& lo, const Pair22& hi, f32* dst, s64 w) {
    if constexpr (kEmulated) return row_inv22_8(lo, hi, dst, w);
    const __m512i il = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
    const __m512i ih = _mm512_add_epi32(il, _mm512_set1_epi32(8));
    const __m512 zero = _mm512_setzero_ps();
    struct State {
        const Pair22* p;
        s64 base, cols;  // the first column read and the count from it
        bool apart;      // offO = offE + 1 or offE = offO + 1
        __m512 cur;      // the column sums of this step from base
    };
    auto colsum = [&](const State& st, s64 x) {
        const __mmask16 mk = first_lanes<16>(st.cols - x);
        const Pair22& p = *st.p;
        return _mm512_add_ps(_mm512_add_ps(zero, _mm512_mul_ps(_mm512_set1_ps(p.g1), _mm512_maskz_loadu_ps(mk, p.r1 + st.base + x))),
                             _mm512_mul_ps(_mm512_set1_ps(p.g2), _mm512_maskz_loadu_ps(mk, p.r2 + st.base + x)));
    };
    State st[2];
    for (int k = 0; k < 2; ++k) {
        const Pair22& p = k ? hi : lo;
        st[k].p = &p;
        st[k].base = std::min(p.offE, p.offO);
        st[k].apart = p.offE != p.offO;
        st[k].cols = w + (st[k].apart ? 1 : 0);
        st[k].cur = colsum(st[k], 0);
    }
    for (s64 m = 0; m < w; m += 16) {
        const s64 k = std::min<s64>(16, w - m);
        __m512 e[2], o[2];
        for (int q = 0; q < 2; ++q) {
            State& s = st[q];
            const __m512 next = colsum(s, m + 16);
            const __m512 cE = s.apart && s.p->offE > s.base ? _mm512_castsi512_ps(_mm512_alignr_epi32(
                                                                  _mm512_castps_si512(next), _mm512_castps_si512(s.cur), 1))
                                                            : s.cur;
            const __m512 cO = s.apart && s.p->offO > s.base ? _mm512_castsi512_ps(_mm512_alignr_epi32(
                                                                  _mm512_castps_si512(next), _mm512_castps_si512(s.cur), 1))
                                                            : s.cur;
            e[q] = _mm512_add_ps(zero, _mm512_mul_ps(_mm512_set1_ps(s.p->tE), cE));
            o[q] = _mm512_add_ps(zero, _mm512_mul_ps(_mm512_set1_ps(s.p->tO), cO));
            s.cur = next;
        }
        const __m512 ev = _mm512_add_ps(e[0], e[1]), od = _mm512_add_ps(o[0], o[1]);
        f32* d = dst + 2 * m;
        _mm512_mask_storeu_ps(d, first_n<16>(2 * k), _mm512_permutex2var_ps(ev, il, od));
        _mm512_mask_storeu_ps(d + 16, first_lanes<16>(2 * k - 16), _mm512_permutex2var_ps(ev, ih, od));
    }
}

inline bool inv_phase_ok(const ColumnPhase* p) {
    return p && col_check(p->col) && p->below >= 0 && p->above >= -1;
}
inline bool inv_set_ok(int C, const InvSet* s) {
    return s && inv_phase_ok(s->even_row) && inv_phase_ok(s->odd_row) &&
           row_up2_check(C, s->row) && s->anchor >= 0 && s->left >= 0 && s->row_start >= 0;
}
inline s64 extent_sum(int n, int a) { return (s64(n) - 1 - a) / 2 + (s64(a) + 1) / 2; }

}  // namespace

template <class Chk>
StatusCode wt_inv_get_size(int numChannels, int lenLow, int anchorLow, int lenHigh,
                           int anchorHigh, int* pSpecSize, int* pBufferSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpecSize, pBufferSize};
    a.channels = numChannels == 1 || numChannels == 3;
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, filters_of(lenLow, anchorLow, lenHigh, anchorHigh)))
        return st;
    const int C = numChannels;
    auto S = [&](int n) { return row_up2_size(C, n) + 32 + 16 * s64(n); };
    const s64 spec = (C == 1 ? 224 : 240) + S(lenLow) + S(lenHigh);
    const s64 b1 = 4 * C * (256 + extent_sum(lenLow, anchorLow));
    const s64 b2 = 4 * C * (256 + extent_sum(lenHigh, anchorHigh));
    return store_sizes(spec, r32(b1) + b2 + 16, pSpecSize, pBufferSize);
}

template <int C, class Chk>
StatusCode wt_inv_init(WaveletSpec* pSpec, const f32* pTapsLow, int lenLow, int anchorLow,
                       const f32* pTapsHigh, int lenHigh, int anchorHigh) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pTapsLow, pTapsHigh};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, filters_of(lenLow, anchorLow, lenHigh, anchorHigh)))
        return st;
    u8* base = reinterpret_cast<u8*>(pSpec);
    InvHeader h{};
    h.id = C == 1 ? 49 : 51;
    u8* p = align16(base + sizeof(InvHeader));
    auto build = [&](const f32* taps, int n, int a) {
        auto* set = reinterpret_cast<InvSet*>(p);
        p += sizeof(InvSet);
        set->row = p;
        p += row_up2_init(C, p, taps, n);
        auto* even = reinterpret_cast<ColumnPhase*>(p);
        p += sizeof(ColumnPhase);
        even->col = reinterpret_cast<ColState*>(p);
        p += col_init(even->col, taps, n, true);
        even->below = (a + 1) / 2;
        even->above = (n + 1) / 2 - even->below - 1;
        auto* odd = reinterpret_cast<ColumnPhase*>(p);
        p += sizeof(ColumnPhase);
        odd->col = reinterpret_cast<ColState*>(p);
        p += col_init(odd->col, taps + 1, n - 1, true);
        odd->below = a / 2;
        odd->above = n / 2 - odd->below - 1;
        set->anchor = a;
        set->left = (n - 1 - a) / 2;
        set->right = (a + 1) / 2;
        set->pad[0] = 0;
        const bool a_odd = a & 1;
        set->even_row = a_odd ? odd : even;
        set->odd_row = a_odd ? even : odd;
        set->row_start = a_odd ? n / 2 - 1 : (n + 1) / 2 - 1;
        return set;
    };
    h.low = build(pTapsLow, lenLow, anchorLow);
    h.high = build(pTapsHigh, lenHigh, anchorHigh);
    h.second = s32(r32(4 * C * (256 + s64(h.low->left) + h.low->right)));
    h.check = sealed(base, h);
    std::memcpy(base, &h, sizeof h);
    return StatusOk;
}

template <int C, class Chk>
StatusCode wt_inv(const f32* pSrcLL, int srcStepLL, const f32* pSrcLH, int srcStepLH,
                  const f32* pSrcHL, int srcStepHL, const f32* pSrcHH, int srcStepHH,
                  ImageSize srcRoiSize, f32* pDst, int dstStep, const WaveletSpec* pSpec,
                  u8* pBuffer) {
    InvHeader h;
    const auto built = [&] {
        std::memcpy(&h, pSpec, sizeof h);
        if (h.id != (C == 1 ? 49u : 51u) || h.check != sealed(pSpec, h)) return StatusSpecMismatch;
        if (!inv_set_ok(C, h.low) || !inv_set_ok(C, h.high)) return StatusSpecMismatch;
        return StatusOk;
    };
    if (StatusCode st = transform_checks<Chk>(pSpec, pBuffer, {pDst, pSrcLL, pSrcLH, pSrcHL, pSrcHH}, srcRoiSize,
                                              {srcStepLL, srcStepLH, srcStepHL, srcStepHH, dstStep}, built))
        return st;

    const InvSet& lo = *h.low;
    const InvSet& hi = *h.high;
    f32* buf1 = reinterpret_cast<f32*>(pBuffer);
    f32* buf2 = reinterpret_cast<f32*>(pBuffer + h.second);
    const s64 W = srcRoiSize.width, H = srcRoiSize.height;
#if ZOT_EMULATED_AVX512
    // The portable build, filters that reach at most 64 sub-band columns: strips of kWide columns,
    // all four row buffers on the stack (17 or 51 KiB), so that each sub-band row is read in
    // longer runs, fewer times strided over the image. Every output is the same sum
    // from the same floats wherever the strips are cut.
    constexpr s64 kWide = 1024, kMore = C * (kWide + 64);
    alignas(64) f32 stack[4 * kMore];
    f32* const more = stack + 2 * kMore;
    const bool wide = lo.left + lo.right <= 64 && hi.left + hi.right <= 64;
    if (wide) buf1 = stack, buf2 = stack + kMore;
    const s64 strip_w = wide ? kWide : 256;
#else
    constexpr s64 kMore = C * (256 + 64);
    alignas(64) f32 more[2 * kMore];
#endif
    auto strip = [&](s64 x0, s64 w) {
        const s64 w_lo = C * (w + lo.left + lo.right), w_hi = C * (w + hi.left + hi.right);
        // The first input row of a sub-band for one phase, at the set's first column.
        auto first = [&](const f32* band, int step, const ColumnPhase* ph, const InvSet& set,
                         s64 i) {
            return row_at(band, step, i - ph->above) + C * (x0 - set.left);
        };
        // The sub-band rows kAhead rows below the deepest row the column filters read, fetched
        // into the cache ahead of use (a prefetch reads nothing architecturally and cannot fault,
        // so rows past the caller's image cost nothing but the hint).
        // Only for sub-bands that do not stay in the cache between calls (over 1 MiB together):
        // for smaller ones the hints are a fixed cost per row with nothing to gain.
        constexpr s64 kAhead = 6;
        const bool far = 16 * C * W * H > (s64(1) << 20);
        const s64 deepest =
            std::max({lo.even_row->below, lo.odd_row->below, hi.even_row->below, hi.odd_row->below});
        auto fetch = [&](const void* band, int step, const InvSet& set, s64 r) {
            const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(band) +
                                     std::uintptr_t(s64(step) * r + 4 * C * (x0 - set.left) - 64);
            const s64 bytes = 4 * C * (w + set.left + set.right) + 128;
            for (s64 b = 0; b < bytes; b += 64)
                _mm_prefetch(reinterpret_cast<const char*>(p + std::uintptr_t(b)), _MM_HINT_T0);
        };
        // Both phases' column sums ahead of their row filters where the rows fit the two buffers
        // on the stack: a row filter then reads the floats of a column filter two calls back,
        // not those whose stores are still in flight.
        const bool ahead = w_lo <= kMore && w_hi <= kMore;
        // One channel with two taps in both filters: both pairs' column sums and row filters in
        // one pass per output row.
        const bool fused = C == 1 && static_cast<const RowUp2*>(lo.row)->n == 2 &&
                           static_cast<const RowUp2*>(hi.row)->n == 2;
        for (s64 i = 0; i < H; ++i) {
            const s64 r = i + deepest + kAhead;
            if (far) {
                fetch(pSrcLL, srcStepLL, lo, r);
                fetch(pSrcLH, srcStepLH, lo, r);
                fetch(pSrcHL, srcStepHL, hi, r);
                fetch(pSrcHH, srcStepHH, hi, r);
            }
            // The column sums of a phase into two buffers, then its row filters.
            auto cols = [&](int par, f32* o1, f32* o2) {
                const ColumnPhase* pl = par ? lo.odd_row : lo.even_row;
                const ColumnPhase* ph = par ? hi.odd_row : hi.even_row;
                const ColSrc lh{ph->col, first(pSrcLH, srcStepLH, ph, lo, i), srcStepLH};
                col_filter({pl->col, first(pSrcLL, srcStepLL, pl, lo, i), srcStepLL}, &lh, w_lo, o1);
                const ColSrc hh{ph->col, first(pSrcHH, srcStepHH, ph, hi, i), srcStepHH};
                col_filter({pl->col, first(pSrcHL, srcStepHL, pl, hi, i), srcStepHL}, &hh, w_hi, o2);
            };
            auto rows = [&](int par, const f32* o1, const f32* o2) {
                f32* d = row_at(pDst, dstStep, 2 * i + par) + 2 * C * x0;
                if constexpr (kEmulated && C == 3) {
                    // The portable build, both pairs' filters of 2 to 16 taps: the low pair's sums
                    // of the row (at most 128 blocks of 48 floats) left unjoined for the high pair's.
                    const int n_lo = static_cast<const RowUp2C3*>(lo.row)->n, n_hi = static_cast<const RowUp2C3*>(hi.row)->n;
                    if (n_lo >= 2 && n_lo <= 16 && n_hi >= 2 && n_hi <= 16) {
                        alignas(64) f32 part3[48 * 128];
                        kUp3Part<2>[n_lo - 2](lo.row, o1 + C * lo.row_start, part3, 2 * w, lo.anchor & 1, part3);
                        kUp3Part<3>[n_hi - 2](hi.row, o2 + C * hi.row_start, d, 2 * w, hi.anchor & 1, part3);
                        return;
                    }
                }
                row_up2<C, false>(lo.row, o1 + C * lo.row_start, d, 2 * w, lo.anchor & 1);
                row_up2<C, true>(hi.row, o2 + C * hi.row_start, d, 2 * w, hi.anchor & 1);
            };
            if (fused) {
                for (int par = 0; par < 2; ++par) {
                    const ColumnPhase* pl = par ? lo.odd_row : lo.even_row;
                    const ColumnPhase* ph = par ? hi.odd_row : hi.even_row;
                    const Pair22 a = pair22(lo, pl, ph, first(pSrcLL, srcStepLL, pl, lo, i), first(pSrcLH, srcStepLH, ph, lo, i));
                    const Pair22 b = pair22(hi, pl, ph, first(pSrcHL, srcStepHL, pl, hi, i), first(pSrcHH, srcStepHH, ph, hi, i));
                    row_inv22(a, b, row_at(pDst, dstStep, 2 * i + par) + 2 * C * x0, w);
                }
            } else if (ahead) {
                cols(0, buf1, buf2);
                cols(1, more, more + kMore);
                rows(0, buf1, buf2);
                rows(1, more, more + kMore);
            } else {
                for (int par = 0; par < 2; ++par) {
                    cols(par, buf1, buf2);
                    rows(par, buf1, buf2);
                }
            }
        }
    };
    s64 x0 = 0;
#if ZOT_EMULATED_AVX512
    for (; W > strip_w && x0 < W - strip_w; x0 += strip_w) strip(x0, strip_w);
#else
    for (; W > 256 && x0 < W - 256; x0 += 256) strip(x0, 256);
#endif
    strip(x0, W - x0);
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_wavelet.inc"
