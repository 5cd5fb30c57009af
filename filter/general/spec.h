// The general filter's specification: the block a caller prepares once from a kernel (16-bit
// integer taps with a divisor, or 32-bit float taps) and hands to every filter call, and the sizes
// of that block and of the work buffer.
//
// The block starts at the caller's pointer rounded up to 64 bytes. A 128-byte header is followed
// by the taps in reversed order (element i holds the caller's tap n - 1 - i, the caller's kernel
// being row-major from the top-left), the paired tap table of integer kernels and the broadcast
// tap table of one-channel 32f kernels. The header locates the tables by offsets from its own
// start, never by addresses, so a copied block keeps working.
#pragma once

#include <cstddef>

#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::fgen {

// What a specification was built for: the image type and the tap type.
enum Kind : s32 {
    Int8u = 0,    // 8u data, integer taps and divisor
    Int16s = 1,   // 16s data, integer taps and divisor
    Float8u = 3,  // 8u data, float taps
    Float16s = 4,
    Float16u = 5,
    Float32f = 6,
};

constexpr s32 kAccurateFlag = 0x10;  // in the rounding word: exact converters (integer kinds)

// The identifier an initialiser stamps last, after every other field.
constexpr u32 kSpecId = 0x5A47464Bu;

struct SpecHeader {
    s32 kind;          //   0
    s32 kw;            //   4
    s32 kh;            //   8
    u32 id;            //  12: kSpecId once the block is complete
    s32 divClass;      //  16: 0 divisor 1, 1 a power of two >= 2, 2 any other
    s32 divShift;      //  20: class 1: log2 of the divisor
    s32 shiftBias;     //  24: class 1: half the divisor
    f32 divRecip;      //  28
    f32 divScale;      //  32
    s32 divisor;       //  36
    f64 divDouble;     //  40
    s32 shiftMask;     //  48: class 1: divisor - 1
    f32 divFloat;      //  52
    s32 roundMode;     //  56: the RoundMode, and kAccurateFlag
    s32 offset;        //  60: added to every integer result before saturation
    f32 offsetScaled;  //  64: the offset at the scale of the sums
    s32 hint;          //  68
    s64 kernel16sAt;   //  72: offsets from the header's start
    s64 kernelDataAt;  //  80
    s64 tapPairsAt;    //  88
    s64 tapTableAt;    //  96
    s32 tapsFit16;     // 104: integer taps: every tap within -32767..32766
    s32 channels;      // 108
    u8 unused112[16];  // 112
};
static_assert(sizeof(SpecHeader) == 128, "the header is 128 bytes");
static_assert(offsetof(SpecHeader, divDouble) == 40 && offsetof(SpecHeader, kernel16sAt) == 72 &&
                  offsetof(SpecHeader, tapsFit16) == 104,
              "header fields at their offsets");

constexpr int kHeaderBytes = 128;

inline s64 align_up(s64 v, s64 a) { return (v + a - 1) / a * a; }

// The header inside a caller's block.
inline SpecHeader* spec_at(void* block) {
    const auto a = reinterpret_cast<std::uintptr_t>(block);
    return reinterpret_cast<SpecHeader*>((a + 63) & ~std::uintptr_t(63));
}
inline const SpecHeader* spec_at(const void* block) {
    return spec_at(const_cast<void*>(block));
}
template <class T>
inline const T* field(const SpecHeader* h, s64 at) {
    return reinterpret_cast<const T*>(reinterpret_cast<const u8*>(h) + at);
}
inline bool float_kind(s32 kind) { return kind >= Float8u; }

// A block an initialiser completed: the identifier, a kind, a channel count and a kernel size
// that an initialiser writes, and the tables where it places them for that kernel size.
inline bool spec_valid(const SpecHeader* h) {
    if (h->id != kSpecId) return false;
    const bool kind = h->kind == Int8u || h->kind == Int16s || (h->kind >= Float8u && h->kind <= Float32f);
    if (!kind || h->channels < 1 || h->channels > 4 || h->kw < 1 || h->kh < 1) return false;
    const s64 n = s64(h->kw) * h->kh;
    if (n > kMax31) return false;  // no specification of 31 bits holds more taps
    return h->kernel16sAt == kHeaderBytes && h->kernelDataAt == kHeaderBytes &&
           h->tapPairsAt == kHeaderBytes + align_up(2 * n, 64) && h->tapTableAt == kHeaderBytes + align_up(4 * n, 64);
}

// True when 16-bit taps for this data type, channel count and kernel are served as float taps.
inline bool taps_become_float(int dataType, int channels, int kw, int kh) {
    if (dataType == DataType16u) return true;
    if (dataType != DataType16s) return false;
    return channels == 3 || channels == 4 || kw == 1 || kh == 1 || (channels == 1 && kw < 3);
}

// Bytes of one element of a data type code (1 for a code that is not a 16- or 32-bit type).
inline int element_bytes(int dt) {
    return (dt == DataType16u || dt == DataType16s) ? 2 : dt == DataType32f ? 4 : 1;
}

// Bytes of the border-strip area of the work buffer (32 of them for rounding its start up to 32).
s64 border_strip_bytes(ImageSize kernel, ImageSize roi, int dataType, int channels);
// Bytes of the kernels' work area (placed after the strip area, on a 64-byte boundary).
s64 kernel_work_bytes(s64 kw, s64 kh, s64 width, int dataType, int tapType, int channels);
// Bytes of the specification block for a tap type (7 or 13).
s64 spec_bytes(s64 kw, s64 kh, int dataType, int tapType, int channels);

inline bool data_type_ok(int dt) {
    return dt == DataType8u || dt == DataType16u || dt == DataType16s || dt == DataType32f;
}
inline bool round_ok(int round) {
    const int m = round & ~kAccurateFlag;
    return m == RoundTowardZero || m == RoundHalfEven || m == RoundHalfAway;
}
inline StatusCode round_check(int round) { return round_ok(round) ? StatusOk : StatusBadRoundMode; }

// The work after the argument checks (the size refused when either does not fit in 31 bits).
StatusCode sizes_of(ImageSize kernel, ImageSize roi, int dataType, int tapType, int channels,
                    int* pSpecSize, int* pBufferSize);
StatusCode build_16s(const s16* taps, ImageSize kernel, int divisor, int dataType, int channels,
                     int round, void* block);
StatusCode build_32f(const f32* taps, ImageSize kernel, int dataType, int channels, int round,
                     void* block);
StatusCode set_mode_of(int hint, int offset, void* block);

// The entries: the argument checks in the order Chk states them (engine::Checks, as the family
// table states them), then the work.
template <class Chk>
StatusCode get_size(ImageSize kernel, ImageSize roi, int dt, int tap, int ch, int* pSpec, int* pBuf) {
    engine::CheckArgsMany a;
    a.sizes = {kernel.width, kernel.height, roi.width, roi.height};
    a.data_type = data_type_ok(dt) && (tap == DataType16s || tap == DataType32f);
    a.channel_code = ch >= 1 && ch <= 4;
    a.pointers = {pSpec, pBuf};
    if (StatusCode st = Chk::run(a)) return st;
    return sizes_of(kernel, roi, dt, tap, ch, pSpec, pBuf);
}

// A kernel whose pSpec size the query refuses is refused (Row).
template <class Chk>
StatusCode init_32f(const f32* taps, ImageSize kernel, int dt, int ch, int round, void* block) {
    engine::CheckArgsMany a;
    a.pointers = {taps, block};
    a.sizes = {kernel.width, kernel.height};
    a.data_type = data_type_ok(dt);
    a.channel_code = ch >= 1 && ch <= 4;
    a.rows = {spec_bytes(kernel.width, kernel.height, dt, DataType32f, ch)};
    if (StatusCode st = Chk::run(a, [round] { return round_check(round); })) return st;
    return build_32f(taps, kernel, dt, ch, round, block);
}

template <class Chk>
StatusCode init_16s(const s16* taps, ImageSize kernel, int divisor, int dt, int ch, int round,
                    void* block) {
    engine::CheckArgsMany a;
    a.pointers = {taps, block};
    a.sizes = {kernel.width, kernel.height};
    a.data_type = dt == DataType8u || dt == DataType16u || dt == DataType16s;
    a.channel_code = ch >= 1 && ch <= 4;
    a.divisor = divisor != 0;
    const int tap = taps_become_float(dt, ch, kernel.width, kernel.height) ? DataType32f : DataType16s;
    a.rows = {spec_bytes(kernel.width, kernel.height, dt, tap, ch)};
    if (StatusCode st = Chk::run(a, [round] { return round_check(round); })) return st;
    return build_16s(taps, kernel, divisor, dt, ch, round, block);
}

// The block's contents (Values: an initialiser completed it, -17) once it is there; then the
// offset the block's kind refuses (-9999), read from the block.
template <class Chk>
StatusCode set_mode(int hint, int offset, void* block) {
    engine::CheckArgsMany a;
    a.spec = {block};
    const auto built = [block] { return spec_valid(spec_at(block)) ? StatusOk : StatusSpecMismatch; };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    return set_mode_of(hint, offset, block);
}

}  // namespace zot::fgen
