// Bitwise logic: and, or and exclusive or of two images or of an image and a constant (one value
// per channel), and the complement of 8u images; 8u, 16u and 32s elements (the operations act on
// the bits only), one, three and four channels, four channels with alpha kept, in place and out of
// place.
//
// Each operation is one element-wise operation on the engine: two sources, or a source and the
// engine's per-channel constant. The complement is exclusive or with all ones. A three- or
// four-channel constant whose values are all alike is walked as a one-channel constant. AC4 forms
// store under the colour-lane mask, so alpha is never written. A call is in place when a source is
// the destination with the destination's step; a source at the destination's address with another
// step is an ordinary source whose rows are read at its own step, row after row. Out-of-place calls
// whose traffic reaches half the largest cache write with non-temporal stores (the engine's
// BytesHalf rule); results never depend on it.
#include <immintrin.h>

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/logic/logic.h"

namespace zot::logic {

using engine::Const;
using engine::Region;
using engine::Src;

enum class Bit { And, Or, Xor };

template <Bit B>
inline __m512i bitop(__m512i a, __m512i b) {
    if constexpr (B == Bit::And) return _mm512_and_si512(a, b);
    else if constexpr (B == Bit::Or) return _mm512_or_si512(a, b);
    else return _mm512_xor_si512(a, b);
}

// --- Operations ----------------------------------------------------------------------------------

// Two images, element by element.
template <Bit B, class T>
struct Two {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;
    __m512i operator()(Mask<kBlock> m, const T* a, const T* b) const { return bitop<B>(load<T>(a, m), load<T>(b, m)); }
};

// An image and the register of its channels' constants.
template <Bit B, class T>
struct WithConst {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;
    __m512i operator()(Mask<kBlock> m, const T* s, const __m512i& c) const { return bitop<B>(load<T>(s, m), c); }
};

// Non-temporal stores for an out-of-place call of `srcs` source images.
template <class T>
inline bool stream_out(Region g, int srcs) {
    return engine::streams(engine::Stream::BytesHalf, g.n * g.h, g.n, srcs * int(sizeof(T)), int(sizeof(T)));
}

// --- Two images ----------------------------------------------------------------------------------

// d = a op b; d may be b (in place). Chk: the argument checks in their order (engine::Checks, as
// the family table states them for the entry).
template <Bit B, class T, int C, bool AC4, class Chk>
StatusCode binary(const T* a, int as, const T* b, int bs, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {a, b, d}, {as, bs, ds}})) return st;
    const Region g = region_of<C>(r);
    const bool nt = a != d && b != d && stream_out<T>(g, 2);
    engine::run_image(Two<B, T>{}, d, ds, g, AC4, nt, Src<T>{a, as}, Src<T>{b, bs});
    return StatusOk;
}

// sd = s op sd.
template <Bit B, class T, int C, bool AC4, class Chk>
StatusCode binary_i(const T* s, int ss, T* sd, int sds, ImageSize r) {
    return binary<B, T, C, AC4, Chk>(s, ss, sd, sds, sd, sds, r);
}

// --- An image and a constant -----------------------------------------------------------------------

// Every colour element of s op the constant of its channel, into d (alpha, where there is one, has
// no constant and is never stored). v holds one value per colour channel.
template <Bit B, class T, int C, bool AC4>
void run_const(const T* v, const T* s, int ss, T* d, int ds, Region g) {
    constexpr int colours = AC4 ? 3 : C;
    const bool nt = s != d && stream_out<T>(g, 1);
    if (all_alike(v, colours)) {
        const ChannelConst<T, 1> one(v);
        engine::run_image(WithConst<B, T>{}, d, ds, g, AC4, nt, Src<T>{s, ss}, Const<T, 1>{&one});
    } else {
        T e[4] = {};
        for (int k = 0; k < colours; ++k) e[k] = v[k];
        const ChannelConst<T, C> pattern(e);
        engine::run_image(WithConst<B, T>{}, d, ds, g, AC4, nt, Src<T>{s, ss}, Const<T, C>{&pattern});
    }
}

template <Bit B, class T, int C, bool AC4, class Chk>
StatusCode constant_r(const T* s, int ss, const T* value, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, value, d}, {ss, ds}})) return st;
    const Region g = region_of<C>(r);
    run_const<B, T, C, AC4>(value, s, ss, d, ds, g);
    return StatusOk;
}

template <Bit B, class T, int C, bool AC4, class Chk>
StatusCode constant_ir(const T* value, T* sd, int sds, ImageSize r) {
    return constant_r<B, T, C, AC4, Chk>(sd, sds, value, sd, sds, r);
}

// --- Complement ------------------------------------------------------------------------------------

#if ZOT_EMULATED_AVX512
// The portable build's complement: the exclusive or with all ones formed in a register. Taken as
// the engine's constant, the register was read again from memory after every store (a byte store
// may alias it): two loads a step where the load of the source is one.
struct Complement {
    using Dst = u8;
    static constexpr int kBlock = kLanes<u8>;
    static constexpr bool kQuietZeros = true;
    __m512i operator()(Mask<kBlock> m, const u8* s) const { return _mm512_xor_si512(load<u8>(s, m), _mm512_set1_epi8(char(0xFF))); }
};
#endif

template <int C, bool AC4, class Chk>
StatusCode not_r(const u8* s, int ss, u8* d, int ds, ImageSize r) {
    const u8 ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
#if ZOT_EMULATED_AVX512
    if (StatusCode st = Chk::run({r, C, 1, {s, ones, d}, {ss, ds}})) return st;
    const Region g = region_of<C>(r);
    engine::run_image(Complement{}, d, ds, g, AC4, s != d && stream_out<u8>(g, 1), Src<u8>{s, ss});
    return StatusOk;
#else
    return constant_r<Bit::Xor, u8, C, AC4, Chk>(s, ss, ones, d, ds, r);
#endif
}

template <int C, bool AC4, class Chk>
StatusCode not_ir(u8* sd, int sds, ImageSize r) {
    return not_r<C, AC4, Chk>(sd, sds, sd, sds, r);
}

}  // namespace zot::logic

// The entries, one line per name, generated from core/families.py.
#include "entries/image_logic_bitwise.inc"
