// Shifts by constant counts: left shifts of 8u, 16u and 32s, logical right shifts of 8u and 16u,
// arithmetic right shifts of 16s and 32s; one count for every element (C1) or one per colour
// channel (C3, C4, AC4); in place and out of place. No rounding, no saturation: a left shift keeps
// the low W bits of x * 2^c, a logical right shift gives floor(x / 2^c), both 0 from c = W on; an
// arithmetic right shift gives floor(x / 2^c), the sign (-1 or 0) from c = W - 1 on. Counts are
// unsigned, so a count of 2^31 or more is a very large count.
//
// One element-wise operation per shift on the engine, with the counts as its per-channel constant:
// each count is clamped once per call to W (logical) or W - 1 (arithmetic), where the lanes'
// variable shifts give the same result as any larger count, and every lane is shifted by the count
// of its own channel. 8u bytes are shifted as the even and odd bytes of 16-bit lanes, each by the
// count in its own byte, or, with equal counts in every colour channel, all by that one count.
// Equal counts are walked as one count (contiguous images then fold into one row). AC4 forms
// store under the colour-lane mask, so alpha is never written.
#include <immintrin.h>

#include <type_traits>

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/logic/logic.h"

namespace zot::logic {

using engine::Const;
using engine::Region;
using engine::Src;

enum class Dir { Left, Right };

// --- The operation ---------------------------------------------------------------------------------

// Every lane of x shifted by the count in the same lane of c (counts already clamped).
template <Dir D, class T>
struct Shift {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;
    __m512i operator()(Mask<kBlock> m, const T* s, const __m512i& c) const {
        const __m512i x = load<T>(s, m);
        if constexpr (sizeof(T) == 1) {
            const __m512i lo = _mm512_set1_epi16(0x00FF);
            const __m512i c_even = _mm512_and_si512(c, lo), c_odd = _mm512_srli_epi16(c, 8);
            const __m512i even = _mm512_and_si512(x, lo), odd = _mm512_andnot_si512(lo, x);
            if constexpr (D == Dir::Left)
                return _mm512_or_si512(_mm512_and_si512(_mm512_sllv_epi16(even, c_even), lo), _mm512_sllv_epi16(odd, c_odd));
            else
                return _mm512_or_si512(_mm512_srlv_epi16(even, c_even), _mm512_andnot_si512(lo, _mm512_srlv_epi16(odd, c_odd)));
        } else if constexpr (sizeof(T) == 2) {
            if constexpr (D == Dir::Left) return _mm512_sllv_epi16(x, c);
            else if constexpr (std::is_signed_v<T>) return _mm512_srav_epi16(x, c);
            else return _mm512_srlv_epi16(x, c);
        } else {
            static_assert(std::is_same_v<T, s32>);
            return D == Dir::Left ? _mm512_sllv_epi32(x, c) : _mm512_srav_epi32(x, c);
        }
    }
};

// The shift of every lane by one count (counts already clamped): 8u in both builds, every type in
// the portable build. 8u bytes are shifted in 16-bit lanes, the bits that cross into the
// neighbouring byte cleared: two instructions a register where the even and odd bytes' own counts
// take six (1920x1080 from the last-level cache: 0.97-1.00 of their time in one process, 256x256
// 0.975). In the portable build AVX2 has no per-lane shift of 16-bit lanes, and the emulated one
// shifts the two words of each 32-bit lane apart, while one count shifts the lanes as they are.
template <Dir D, class T>
struct ShiftBy {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;
    __m128i count;
    __m512i keep;  // 8u: the bits of every byte that stay in it (8u counts are at most 8; wider
                   // elements' counts, up to 32, do not use it)
    explicit ShiftBy(T c)
        : count(_mm_cvtsi32_si128(int(c))),
          keep(_mm512_set1_epi8(char(sizeof(T) != 1 ? 0xFFu : D == Dir::Left ? 0xFFu << unsigned(c) : 0xFFu >> unsigned(c)))) {}
    __m512i operator()(Mask<kBlock> m, const T* s) const {
        const __m512i x = load<T>(s, m);
        if constexpr (sizeof(T) == 1) {
            return _mm512_and_si512(D == Dir::Left ? _mm512_sll_epi16(x, count) : _mm512_srl_epi16(x, count), keep);
        } else if constexpr (sizeof(T) == 2) {
            if constexpr (D == Dir::Left) return _mm512_sll_epi16(x, count);
            else if constexpr (std::is_signed_v<T>) return _mm512_sra_epi16(x, count);
            else return _mm512_srl_epi16(x, count);
        } else {
            static_assert(std::is_same_v<T, s32>);
            return D == Dir::Left ? _mm512_sll_epi32(x, count) : _mm512_sra_epi32(x, count);
        }
    }
};

#if ZOT_EMULATED_AVX512
// The portable build's 8u shift of four-channel pixels by the count of each channel (counts
// already clamped, so at most 8), as products of 16-bit lanes, each byte by the power of two of its
// own count: a left shift keeps the low byte of x * 2^c (even bytes: the product's low byte; odd
// bytes, taken alone: the product's high byte), a right shift is the high word of the byte placed
// at the top of its lane times 2^(8 - c), that is floor(x / 2^c), moved back to its byte. The
// emulated per-lane 16-bit shifts take each word apart in two 32-bit shifts.
template <Dir D>
struct ShiftBytes4 {
    using Dst = u8;
    static constexpr int kBlock = 64;
    static constexpr bool kQuietZeros = true;
    __m256i even, odd;  // the factors of channels 0 and 2, 1 and 3, in every pixel's two words
    explicit ShiftBytes4(const u8* c) {
        const auto f = [](u8 k) { return int(D == Dir::Left ? 1u << k : 1u << (8 - k)); };
        even = _mm256_set1_epi32(f(c[0]) | f(c[2]) << 16);
        odd = _mm256_set1_epi32(f(c[1]) | f(c[3]) << 16);
    }
    __m512i operator()(Mask<kBlock> m, const u8* s) const {
        const __m512i x = load<u8>(s, m);
        const __m256i high = _mm256_set1_epi16(-256);
        __m256i r[2];
        for (int i = 0; i < 2; ++i) {
            const __m256i v = zot_emu::half<__m256i>(x, i), hi = _mm256_and_si256(v, high);
            if constexpr (D == Dir::Left)
                r[i] = _mm256_or_si256(_mm256_andnot_si256(high, _mm256_mullo_epi16(v, even)), _mm256_mullo_epi16(hi, odd));
            else
                r[i] = _mm256_or_si256(_mm256_mulhi_epu16(_mm256_slli_epi16(v, 8), even), _mm256_slli_epi16(_mm256_mulhi_epu16(hi, odd), 8));
        }
        return zot_emu::join<__m512i>(r[0], r[1]);
    }
};
#endif

// The count of a lane: logical shifts clear the lane from W on, arithmetic ones give the sign
// from W - 1 on.
template <Dir D, class T>
constexpr T clamp_count(u32 c) {
    constexpr u32 w = 8 * sizeof(T);
    constexpr u32 top = D == Dir::Right && std::is_signed_v<T> ? w - 1 : w;
    return T(c < top ? c : top);
}

// --- The entries ---------------------------------------------------------------------------------

// s shifted into d by counts[k] in colour channel k (C1: one count). d may be s (in place).
// Chk: the argument checks in their order (engine::Checks, as the family table states them).
template <Dir D, class T, int C, bool AC4, class Chk>
StatusCode shift_r(const T* s, int ss, const u32* counts, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, counts, d}, {ss, ds}})) return st;
    const Region g = region_of<C>(r);
    constexpr int colours = AC4 ? 3 : C;
    T e[4] = {};
    for (int k = 0; k < colours; ++k) e[k] = clamp_count<D, T>(counts[k]);
    if (all_alike(e, colours)) {
        if constexpr (kEmulated || sizeof(T) == 1) {
            engine::run_image(ShiftBy<D, T>(e[0]), d, ds, g, AC4, false, Src<T>{s, ss});
            return StatusOk;
        }
        const ChannelConst<T, 1> one(e);
        engine::run_image(Shift<D, T>{}, d, ds, g, AC4, false, Src<T>{s, ss}, Const<T, 1>{&one});
    } else {
#if ZOT_EMULATED_AVX512
        if constexpr (sizeof(T) == 1 && C == 4) {
            engine::run_image(ShiftBytes4<D>(e), d, ds, g, AC4, false, Src<T>{s, ss});
            return StatusOk;
        }
#endif
        const ChannelConst<T, C> pattern(e);
        engine::run_image(Shift<D, T>{}, d, ds, g, AC4, false, Src<T>{s, ss}, Const<T, C>{&pattern});
    }
    return StatusOk;
}

template <Dir D, class T, int C, bool AC4, class Chk>
StatusCode shift_ir(const u32* counts, T* sd, int sds, ImageSize r) {
    return shift_r<D, T, C, AC4, Chk>(sd, sds, counts, sd, sds, r);
}

}  // namespace zot::logic

// The entries, one line per name, generated from core/families.py.
#include "entries/image_logic_shift.inc"
