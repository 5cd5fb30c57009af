// One-dimensional conversions and the float narrowing row kernels.
#include "vector/convert/convert1d.h"

namespace zot::cvt {
namespace {

// Checks the arguments, fixes the rounding control, then converts the row. The mode picks one of
// three instantiations of Op, so rounding is a compile-time parameter and the element loop doesn't
// branch on it. With sf = 1 the value 5 becomes 2.5, which gives 2 under Zero, 2 under Even and 3
// under Away.
template <class D, template <class, Rnd> class Op, class S, class Sc>
StatusCode scaled(const S* s, D* d, int len, int mode, int sf) {
    if (!s || !d) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    const Rnd r = rnd_of(mode);
    // Must stay alive until run_row has returned, since the conversions round as MXCSR says. Away
    // adds one half and truncates, which is right only under rounding toward zero: for the float
    // just below 0.5, rounding the sum to nearest would give 1.0 and so 1 instead of 0.
    MxcsrScope scope(rc_for(r), kRcMask);
    const Sc sc(sf);
    switch (r) {
        case Rnd::Zero: run_row(s, d, len, Op<D, Rnd::Zero>{sc}); break;
        case Rnd::Even: run_row(s, d, len, Op<D, Rnd::Even>{sc}); break;
        // Modes that rnd_of maps to neither Zero nor Even round ties away from zero.
        default: run_row(s, d, len, Op<D, Rnd::Away>{sc}); break;
    }
    return StatusOk;
}

template <class S, class D>
struct Widen {
    static constexpr bool kQuietZeros = true;  // 0 converted
    Lanes<D> operator()(const S* p, __mmask16 m) const {
        // Exact for the 8-bit and 16-bit sources used here, as f32 holds every integer up to 2^24;
        // the result therefore doesn't depend on MXCSR.
        if constexpr (std::is_same_v<D, f32>) return _mm512_cvtepi32_ps(load_i32(p, m));
        else return load_i32(p, m);
    }
};

// Needs no MxcsrScope, unlike scaled, because no widening done here rounds.
template <class S, class D>
StatusCode widen(const S* s, D* d, int len) {
    if (!s || !d) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    run_row(s, d, len, Widen<S, D>{});
    return StatusOk;
}

}  // namespace

namespace vs {
StatusCode Convert_32f8u_Sfs(const f32* s, u8* d, int len, int mode, int sf) { return scaled<u8, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f8s_Sfs(const f32* s, s8* d, int len, int mode, int sf) { return scaled<s8, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f16u_Sfs(const f32* s, u16* d, int len, int mode, int sf) { return scaled<u16, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_32f16s_Sfs(const f32* s, s16* d, int len, int mode, int sf) { return scaled<s16, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
// The limit 2^31 - 1 has no exact f32, so F32Sfs doesn't clamp first for s32: from 2^31 up the
// conversion yields 0x80000000, and inverting its bits gives 2147483647.
StatusCode Convert_32f32s_Sfs(const f32* s, s32* d, int len, int mode, int sf) { return scaled<s32, F32Sfs, f32, ScaleF32>(s, d, len, mode, sf); }
StatusCode Convert_64f8u_Sfs(const f64* s, u8* d, int len, int mode, int sf) { return scaled<u8, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_64f8s_Sfs(const f64* s, s8* d, int len, int mode, int sf) { return scaled<s8, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_64f16u_Sfs(const f64* s, u16* d, int len, int mode, int sf) { return scaled<u16, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_64f16s_Sfs(const f64* s, s16* d, int len, int mode, int sf) { return scaled<s16, F64Sfs, f64, ScaleF64>(s, d, len, mode, sf); }
StatusCode Convert_8u32f(const u8* s, f32* d, int len) { return widen(s, d, len); }
StatusCode Convert_16u32f(const u16* s, f32* d, int len) { return widen(s, d, len); }
StatusCode Convert_8s16s(const s8* s, s16* d, int len) { return widen(s, d, len); }

// Works in integers throughout, so the mode selects the RoundShift inside IntSfs and MXCSR is left
// alone. With sf = 1, -5 gives -2, -2 or -3 for Zero, Even or Away, and 300 gives 150, saturated
// to 127. A negative sf multiplies: 50 with sf = -2 is 200, again 127.
StatusCode Convert_16s8s_Sfs(const s16* s, s8* d, int len, int mode, int sf) {
    if (!s || !d) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    switch (rnd_of(mode)) {
        case Rnd::Zero: run_row(s, d, len, IntSfs<s16, s8, Rnd::Zero>(sf)); break;
        case Rnd::Even: run_row(s, d, len, IntSfs<s16, s8, Rnd::Even>(sf)); break;
        default: run_row(s, d, len, IntSfs<s16, s8, Rnd::Away>(sf)); break;
    }
    return StatusOk;
}
}  // namespace vs

}  // namespace zot::cvt

using namespace zot;
using namespace zot::cvt;

// The row kernels from here on check no arguments and leave MXCSR as it is; the caller sets the
// rounding once around its rows.
void zot::cvt::convert_near_32f16s(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32Near<s16>{}); }
void zot::cvt::convert_near_32f16s_every4(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32Near<s16>{}, kColourLanes); }
void zot::cvt::convert_near_32f16u(const zot32f* src, zot16u* dst, int offset, int n) { run_row(src, dst, n, F32Near<u16>{f32(offset)}); }
void zot::cvt::convert_near_32f16u_every4(const zot32f* src, zot16u* dst, int offset, int n) { run_row(src, dst, n, F32Near<u16>{f32(offset)}, kColourLanes); }
// Takes n before offset, the reverse of the 16u kernels; both are int, so swapped arguments
// compile silently.
void zot::cvt::convert_near_32f8u(const zot32f* src, zot8u* dst, int n, int offset) { run_row(src, dst, n, F32Near<u8>{f32(offset)}); }
void zot::cvt::convert_near_32f8u_every4(const zot32f* src, zot8u* dst, int n) { run_row(src, dst, n, F32Near<u8>{}, kColourLanes); }
// The convert_fin kernels truncate after adding a signed half, so -2.5 gives -3, provided the
// caller has set rounding toward zero.
template <> void zot::cvt::convert_fin<zot16s>(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32ToInt<s16, Rnd::Away>{}); }
template <> void zot::cvt::convert_fin_every4<zot16s>(const zot32f* src, zot16s* dst, int n) { run_row(src, dst, n, F32ToInt<s16, Rnd::Away>{}, kColourLanes); }
template <> void zot::cvt::convert_fin<zot16u>(const zot32f* src, zot16u* dst, int n) { run_row(src, dst, n, F32ToInt<u16, Rnd::Away>{}); }
template <> void zot::cvt::convert_fin_every4<zot16u>(const zot32f* src, zot16u* dst, int n) { run_row(src, dst, n, F32ToInt<u16, Rnd::Away>{}, kColourLanes); }
template <> void zot::cvt::convert_fin<zot8s>(const zot32f* src, zot8s* dst, int n) { run_row(src, dst, n, F32ToInt<s8, Rnd::Away>{}); }
template <> void zot::cvt::convert_fin_every4<zot8s>(const zot32f* src, zot8s* dst, int n) { run_row(src, dst, n, F32ToInt<s8, Rnd::Away>{}, kColourLanes); }
template <> void zot::cvt::convert_fin<zot8u>(const zot32f* src, zot8u* dst, int n) { run_row(src, dst, n, F32ToInt<u8, Rnd::Away>{}); }
template <> void zot::cvt::convert_fin_every4<zot8u>(const zot32f* src, zot8u* dst, int n) { run_row(src, dst, n, F32ToInt<u8, Rnd::Away>{}, kColourLanes); }
