// Comparisons of images with images or per-channel constants into a one-channel 8u mask: one
// element-wise operation over the element type, the channel count and the relation, on the
// engine. Each mask byte is 255 where the relation holds in every compared channel of its pixel
// (C1 one, C3 three, C4 four, AC4 the first three; alpha is never looked at) and 0 elsewhere.
//
// Relations are read as source (first source) relation other operand, in the element type's own
// order: unsigned 8u and 16u, signed 16s, and ordered IEEE comparisons for 32f (every relation
// with a NaN operand is false, +0 equals -0). Equality within a tolerance passes a channel when
// |a - b| <= eps as an ordered comparison, with the difference of equal operands taken as 0 (so
// two equal infinities pass with any eps that is not NaN and not below 0).
//
// The frame: null pointers give -8 (source 1, source 2, destination; the constants, source,
// destination), steps below 1 -14 (sources first), a width or height below 1 -6, a source row
// whose bytes do not fit in 31 bits -232, then a negative tolerance -36 or an operation code
// outside 0 ... 4 -9999; nothing is written on failure. Every byte of the region is written and
// no other; contiguous images are walked as one row, large calls write with non-temporal stores.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#if ZOT_EMULATED_AVX512
#include "simd/emulated/gather.h"
#endif

namespace zot::cmp {

enum class Rel { Lt, Le, Eq, Ge, Gt };

// The integer compare predicate of a relation (>= and > as not-less and not-less-or-equal).
template <Rel R>
constexpr int kIntPredicate = R == Rel::Lt ? _MM_CMPINT_LT : R == Rel::Le ? _MM_CMPINT_LE
                            : R == Rel::Eq ? _MM_CMPINT_EQ : R == Rel::Ge ? _MM_CMPINT_NLT : _MM_CMPINT_NLE;

// The lanes of one register where a rel b holds.
template <class T, Rel R>
inline MaskT<T> holds(const Vec<T>& a, const Vec<T>& b) {
    if constexpr (std::is_same_v<T, f32>) {
        constexpr int p = R == Rel::Lt ? _CMP_LT_OQ : R == Rel::Le ? _CMP_LE_OQ
                        : R == Rel::Eq ? _CMP_EQ_OQ : R == Rel::Ge ? _CMP_GE_OQ : _CMP_GT_OQ;
        return _mm512_cmp_ps_mask(a, b, p);
    } else {
        constexpr int p = kIntPredicate<R>;
        if constexpr (std::is_same_v<T, u8>) return _mm512_cmp_epu8_mask(a, b, p);
        else if constexpr (std::is_same_v<T, u16>) return _mm512_cmp_epu16_mask(a, b, p);
        else return _mm512_cmp_epi16_mask(a, b, p);
    }
}

// The relation of the call as a test on two registers.
template <class T, Rel R>
struct RelTest {
    MaskT<T> operator()(const Vec<T>& a, const Vec<T>& b) const { return holds<T, R>(a, b); }
#if !ZOT_EMULATED_AVX512
    // The relation on 16 lanes of 16s (the one-channel form of OnHalves below).
    static __mmask16 half(__m256i a, __m256i b) {
        static_assert(std::is_same_v<T, s16>);
        return _mm256_cmp_epi16_mask(a, b, kIntPredicate<R>);
    }
#else
    // The portable build: the relation on 256-bit halves as lanes of all ones, or, where kNot,
    // as the lanes where it does not hold (negated once per step after packing): 16s as the
    // strict signed compare (<= and >= negated), 8u and 16u as x <= y, that is x == min(x, y)
    // (< and > negated).
    static constexpr bool kLanes256 = true;
    static constexpr bool kSigned = std::is_same_v<T, s16>;
    static constexpr bool kNot = !std::is_same_v<T, f32> && R != Rel::Eq &&
                                 (kSigned ? R == Rel::Le || R == Rel::Ge : R == Rel::Lt || R == Rel::Gt);
    using H = std::conditional_t<std::is_same_v<T, f32>, __m256, __m256i>;
    static __m256i lanes(H a, H b) {
        if constexpr (std::is_same_v<T, f32>) {
            constexpr int p = R == Rel::Lt ? _CMP_LT_OQ : R == Rel::Le ? _CMP_LE_OQ
                            : R == Rel::Eq ? _CMP_EQ_OQ : R == Rel::Ge ? _CMP_GE_OQ : _CMP_GT_OQ;
            return _mm256_castps_si256(_mm256_cmp_ps(a, b, p));
        } else if constexpr (R == Rel::Eq) {
            return sizeof(T) == 1 ? _mm256_cmpeq_epi8(a, b) : _mm256_cmpeq_epi16(a, b);
        } else if constexpr (kSigned) {
            // Lt, Ge: b > a; Gt, Le: a > b.
            return R == Rel::Lt || R == Rel::Ge ? _mm256_cmpgt_epi16(b, a) : _mm256_cmpgt_epi16(a, b);
        } else {
            // Le, Gt: a <= b; Ge, Lt: b <= a.
            const __m256i x = R == Rel::Le || R == Rel::Gt ? a : b, y = R == Rel::Le || R == Rel::Gt ? b : a;
            if constexpr (sizeof(T) == 1) return _mm256_cmpeq_epi8(_mm256_min_epu8(x, y), x);
            else return _mm256_cmpeq_epi16(_mm256_min_epu16(x, y), x);
        }
    }
#endif
};
// Equality within the tolerance eps.
struct EpsTest {
    __m512 eps;
    __mmask16 operator()(__m512 a, __m512 b) const {
        const __m512 d = _mm512_andnot_ps(_mm512_set1_ps(-0.0f), _mm512_sub_ps(a, b));
        const __m512 m = _mm512_mask_mov_ps(d, _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ), _mm512_setzero_ps());
        return _mm512_cmp_ps_mask(m, eps, _CMP_LE_OQ);
    }
};

// Bits every third place from bit `first` of a 64-bit word.
constexpr u64 every3(int first) {
    u64 b = 0;
    for (int i = first; i < 64; i += 3) b |= 1ull << i;
    return b;
}

// The pixel bits of 64 pixels from the channel bits of their 64 x C elements (word w holds the
// bits of elements 64w ... 64w + 63): a pixel's bit is set when the bits of its compared
// channels all are. The portable build gathers the bits by shifts (bit-extracts are slow on some
// processors without AVX-512).
template <int C, bool AC4>
inline u64 pixel_bits(const u64* w) {
    if constexpr (C == 1) {
        return w[0];
    } else if constexpr (C == 4) {
        u64 r = 0;
        for (int k = 0; k < 4; ++k) {
            u64 t = w[k] & (w[k] >> 1) & (w[k] >> 2);
            if (!AC4) t &= w[k] >> 3;
#if ZOT_EMULATED_AVX512
            r |= zot_emu::gather_every<4>(t) << (16 * k);
#else
            r |= _pext_u64(t, 0x1111111111111111ull) << (16 * k);
#endif
        }
        return r;
    } else {
        // Pixel p spans bits 3p ... 3p + 2 of the 192: pixels 0 ... 21 start in word 0 at bits
        // 0 mod 3, pixels 22 ... 42 in word 1 at bits 2 mod 3, pixels 43 ... 63 in word 2 at bits
        // 1 mod 3; a pixel may reach into the next word.
        u64 t[3];
        for (int k = 0; k < 3; ++k) {
            const u64 next = k < 2 ? w[k + 1] : 0;
            t[k] = w[k] & ((w[k] >> 1) | (next << 63)) & ((w[k] >> 2) | (next << 62));
        }
#if ZOT_EMULATED_AVX512
        return zot_emu::gather_every<3>(t[0]) | (zot_emu::gather_every<3>(t[1] >> 2) << 22) |
               (zot_emu::gather_every<3>(t[2] >> 1) << 43);
#else
        return _pext_u64(t[0], every3(0)) | (_pext_u64(t[1], every3(2)) << 22) |
               (_pext_u64(t[2], every3(1)) << 43);
#endif
    }
}

#if ZOT_EMULATED_AVX512
// Whether a test has the portable build's 256-bit lane form (a member kLanes256 that is true).
template <class Test, class = void>
struct HasLanes256 : std::false_type {};
template <class Test>
struct HasLanes256<Test, std::enable_if_t<Test::kLanes256>> : std::true_type {};
#else
// A 16s relation of two one-channel images taken on 256-bit registers in whole steps (see two()).
template <class Test>
struct OnHalves : Test {};
template <class Test>
struct IsOnHalves : std::false_type {};
template <class Test>
struct IsOnHalves<OnHalves<Test>> : std::true_type {};
#endif

// 64 pixels a step: the C x 64 elements of each source in registers of T, the test's lane bits
// gathered into words of 64 elements, and one mask byte per pixel.
template <class T, int C, bool AC4, class Test>
struct MaskOp {
    using Dst = u8;
    static constexpr int kBlock = 64;
    static constexpr int L = kLanes<T>;
    static constexpr int kRegs = 64 * C / L;
    static constexpr int kPerWord = 64 / L;
    Test test;

#if ZOT_EMULATED_AVX512
    // The portable build's whole step as lanes of all ones, 256-bit half by half: h[2r + i] is
    // half i of register r.
    template <class Other>
    __attribute__((always_inline)) void halves(const T* a, const Other& other, __m256i* h) const {
        using H = typename Test::H;
        for (int r = 0; r < kRegs; ++r) {
            const Vec<T> b = other(r, all_lanes<L>());
            for (int i = 0; i < 2; ++i) {
                H x;
                std::memcpy(&x, a + r * L + i * (L / 2), 32);  // rows may lie at any byte
                h[2 * r + i] = test.lanes(x, zot_emu::half<H>(b, i));
            }
        }
    }
#endif

    // other(r, mask) gives the other operand of register r of the step.
    template <class Other>
    __attribute__((always_inline)) __m512i run(__mmask64 m, const T* a, const Other& other) const {
#if ZOT_EMULATED_AVX512
        // The portable build: one-channel whole steps compare 256-bit halves into lanes of all
        // ones and pack them to bytes (signed saturation keeps 0 and -1), in place of the emulated
        // masks gathered into bits and spread out to bytes again.
        if constexpr (C == 1 && HasLanes256<Test>::value) {
            if (m == ~0ull) {
                __m256i h[2 * kRegs];
                halves(a, other, h);
                __m256i out[2];
                if constexpr (sizeof(T) == 1) {
                    out[0] = h[0];
                    out[1] = h[1];
                } else if constexpr (sizeof(T) == 2) {
                    for (int i = 0; i < 2; ++i)
                        out[i] = _mm256_permute4x64_epi64(_mm256_packs_epi16(h[2 * i], h[2 * i + 1]), 0xD8);
                } else {
                    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
                    for (int i = 0; i < 2; ++i) {
                        const __m256i w01 = _mm256_packs_epi32(h[4 * i], h[4 * i + 1]);
                        const __m256i w23 = _mm256_packs_epi32(h[4 * i + 2], h[4 * i + 3]);
                        out[i] = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(w01, w23), order);
                    }
                }
                if constexpr (Test::kNot)
                    for (auto& o : out) o = _mm256_xor_si256(o, _mm256_set1_epi8(-1));
                return zot_emu::join<__m512i>(out[0], out[1]);
            }
        }
        // Four-channel 8-bit and 16-bit elements (C4, and AC4 with alpha left out): the channels'
        // lanes of all ones (16-bit ones packed to bytes, pixels back in order), each pixel one
        // 32-bit lane, taken to all ones where every compared channel holds (where kNot: where
        // none of them fails), then packed to bytes as the 32-bit lanes above.
        if constexpr (C == 4 && sizeof(T) <= 2 && HasLanes256<Test>::value) {
            if (m == ~0ull) {
                __m256i h[2 * kRegs];
                halves(a, other, h);
                const __m256i colour = _mm256_set1_epi32(AC4 ? 0x00FFFFFF : -1), ones = _mm256_set1_epi32(-1);
                __m256i p[8];
                for (int j = 0; j < 8; ++j) {
                    __m256i g = h[j];
                    if constexpr (sizeof(T) == 2) g = _mm256_permute4x64_epi64(_mm256_packs_epi16(h[2 * j], h[2 * j + 1]), 0xD8);
                    p[j] = Test::kNot ? _mm256_cmpeq_epi32(_mm256_and_si256(g, colour), _mm256_setzero_si256())
                                      : _mm256_cmpeq_epi32(_mm256_or_si256(g, _mm256_xor_si256(colour, ones)), ones);
                }
                const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
                __m256i out[2];
                for (int i = 0; i < 2; ++i) {
                    const __m256i w01 = _mm256_packs_epi32(p[4 * i], p[4 * i + 1]);
                    const __m256i w23 = _mm256_packs_epi32(p[4 * i + 2], p[4 * i + 3]);
                    out[i] = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(w01, w23), order);
                }
                return zot_emu::join<__m512i>(out[0], out[1]);
            }
        }
#endif
        u64 w[C] = {};
        if (m == ~0ull) {
            for (int r = 0; r < kRegs; ++r)
                w[r / kPerWord] |= u64(test(load<T>(a + r * L, all_lanes<L>()), other(r, all_lanes<L>())))
                                   << (r % kPerWord * L);
        } else {
            const s64 e = s64(_mm_popcnt_u64(m)) * C;
            for (int r = 0; r < kRegs; ++r) {
                const MaskT<T> mr = first_lanes<L>(e - s64(r) * L);
                w[r / kPerWord] |= u64(test(load<T>(a + r * L, mr), other(r, mr))) << (r % kPerWord * L);
            }
        }
        return _mm512_movm_epi8(pixel_bits<C, AC4>(w));
    }
};

// Two images.
template <class T, int C, bool AC4, class Test>
struct MaskOp2 : MaskOp<T, C, AC4, Test> {
    __attribute__((always_inline)) __m512i operator()(__mmask64 m, const T* a, const T* b) const {
#if !ZOT_EMULATED_AVX512
        if constexpr (IsOnHalves<Test>::value) {
            static_assert(std::is_same_v<T, s16> && C == 1);
            if (m == ~0ull) {
                __mmask16 k[4];
                for (int h = 0; h < 4; ++h) {
                    const auto x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 16 * h));
                    k[h] = this->test.half(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 16 * h)));
                }
                return _mm512_movm_epi8(_mm512_kunpackd(_mm512_kunpackw(k[3], k[2]), _mm512_kunpackw(k[1], k[0])));
            }
        }
#endif
        return this->run(m, a, [b](int r, MaskT<T> mr) { return load<T>(b + r * kLanes<T>, mr); });
    }
};
// An image and a constant per channel.
template <class T, int C, bool AC4, class Test>
struct MaskOpC : MaskOp<T, C, AC4, Test> {
    ChannelConst<T, C> c;
    __attribute__((always_inline)) __m512i operator()(__mmask64 m, const T* a) const {
        return this->run(m, a, [this](int r, MaskT<T>) { return c.at(r); });
    }
};

// --- The entry frame -----------------------------------------------------------------------------

// Runs the operation over the region; `srcs` sources are read.
//
// From the second-level cache (two 16s images of 256x256 and their mask: 1.5-1.7 us a call) the
// engine's plain walk runs at the cache's rate, as a bare loop of the same steps does. Tried and
// left: requests for the source lines 512 to 4096 bytes ahead (1.25-1.35 times the time), the mask
// as two 32-byte stores, steps unrolled by one or two instead of four, the next step's loads ahead
// of this step's store, requests for the mask's lines ahead (all within 2%), and the two halves of
// a contiguous region walked at once: 0.95-0.97 of the time at 65536 elements but 1.05-1.10 at
// 81920, 90000 and 98304, so the gain is one size's placement in the cache, not the walk's.
template <class T, int C, class Op, class... A>
inline StatusCode run(const Op& op, u8* d, int ds, ImageSize r, int srcs, const A&... a) {
    const s64 n = r.width;
    const bool nt = engine::streams(engine::Stream::BytesHalf, n * r.height, n, srcs * C * int(sizeof(T)), 1);
    engine::run_image(op, d, ds, engine::Region{n, r.height}, false, nt, a...);
    return StatusOk;
}

// The test of each operation code, handed to f; codes outside 0 ... 4 give -9999.
template <class T, class F>
inline StatusCode by_relation(int op, F&& f) {
    switch (unsigned(op)) {
        case CompareLess: return f(RelTest<T, Rel::Lt>{});
        case CompareLessOrEqual: return f(RelTest<T, Rel::Le>{});
        case CompareEqual: return f(RelTest<T, Rel::Eq>{});
        case CompareGreaterOrEqual: return f(RelTest<T, Rel::Ge>{});
        case CompareGreater: return f(RelTest<T, Rel::Gt>{});
        default: return StatusUnsupportedMode;
    }
}

// Two one-channel 16s images whose traffic stays in a core's second-level cache (up to 512 KiB)
// compare in whole steps on four 256-bit registers: 0.89-0.92 of the time of two 512-bit compares
// at 256x256. From the third-level cache the same form took 1.03-1.15 times the time (512x512 to
// 1920x1080; likely twice the loads waiting on the same lines); a constant on 256-bit halves gained
// nothing at 256x256 and took 1.17 times the time at 512x512; 8u, 16u and 32f lost at 256x256.
// (The two calls below are kept apart: taken through one generic lambda, every compare kernel of
// the unit compiled differently.)
constexpr s64 kHalvesMaxBytes = 0x80000;

template <class T, int C, bool AC4, class Test>
inline StatusCode two(const T* s1, int ss1, const T* s2, int ss2, u8* d, int ds, ImageSize r, Test t) {
#if !ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, s16> && C == 1)
        if (s64(r.width) * r.height * (2 * sizeof(T) + 1) <= kHalvesMaxBytes)
            return run<T, C>(MaskOp2<T, C, AC4, OnHalves<Test>>{{OnHalves<Test>{t}}}, d, ds, r, 2,
                             engine::SrcPx<T, C>{s1, ss1}, engine::SrcPx<T, C>{s2, ss2});
#endif
    return run<T, C>(MaskOp2<T, C, AC4, Test>{{t}}, d, ds, r, 2, engine::SrcPx<T, C>{s1, ss1},
                     engine::SrcPx<T, C>{s2, ss2});
}
template <class T, int C, bool AC4, class Test>
inline StatusCode with_const(const T* s, int ss, const T* v, u8* d, int ds, ImageSize r, Test t) {
    T c[4] = {v[0], C > 1 ? v[1] : T(0), C > 1 ? v[2] : T(0), C == 4 && !AC4 ? v[3] : T(0)};
    return run<T, C>(MaskOpC<T, C, AC4, Test>{{t}, ChannelConst<T, C>(c)}, d, ds, r, 1,
                     engine::SrcPx<T, C>{s, ss});
}

// Chk, in every entry below: the argument checks in their order (engine::Checks, as the family
// table states them for the entry); a row beyond 31 bits is the source's.

// Two images by an operation code.
template <class T, int C, bool AC4, class Chk>
StatusCode compare(const T* s1, int ss1, const T* s2, int ss2, u8* d, int ds, ImageSize r, int op) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s1, s2, d}, {ss1, ss2, ds}})) return st;
    return by_relation<T>(op, [&](auto t) { return two<T, C, AC4>(s1, ss1, s2, ss2, d, ds, r, t); });
}

// An image and the constants of its channels (v: one value for C1, three for C3 and AC4, four
// for C4) by an operation code.
template <class T, int C, bool AC4, class Chk>
StatusCode compare_c(const T* s, int ss, const T* v, u8* d, int ds, ImageSize r, int op) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {v, s, d}, {ss, ds}})) return st;
    return by_relation<T>(op, [&](auto t) { return with_const<T, C, AC4>(s, ss, v, d, ds, r, t); });
}

// Two 32f images equal within eps.
template <int C, bool AC4, class Chk>
StatusCode equal_eps(const f32* s1, int ss1, const f32* s2, int ss2, u8* d, int ds, ImageSize r, f32 eps) {
    if (StatusCode st = Chk::run({r, C, 4, {s1, s2, d}, {ss1, ss2, ds}})) return st;
    if (0.0f > eps) return StatusBadEpsilon;
    return two<f32, C, AC4>(s1, ss1, s2, ss2, d, ds, r, EpsTest{_mm512_set1_ps(eps)});
}

// A 32f image equal to the constants of its channels within eps.
template <int C, bool AC4, class Chk>
StatusCode equal_eps_c(const f32* s, int ss, const f32* v, u8* d, int ds, ImageSize r, f32 eps) {
    if (StatusCode st = Chk::run({r, C, 4, {v, s, d}, {ss, ds}})) return st;
    if (0.0f > eps) return StatusBadEpsilon;
    return with_const<f32, C, AC4>(s, ss, v, d, ds, r, EpsTest{_mm512_set1_ps(eps)});
}

}  // namespace zot::cmp
