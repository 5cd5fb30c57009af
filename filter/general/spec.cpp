// The general filter's size query, initialisers and mode setting.
#include "filter/general/spec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/impl.h"

namespace zot::fgen {

namespace {

using W = __int128;

// Bounds the upper end only, as the sizes passed in are not negative; a clamped result still
// exceeds 31 bits, so sizes_of refuses it.
s64 clamp64(W v) { return v > INT64_MAX ? INT64_MAX : s64(v); }
// These round up by adding and masking, so a4(5) is 8 and a4(8) stays 8; down4 drops the remainder
// instead, so down4(246) is 244.
W a4(W v) { return (v + 3) & ~W(3); }
W a8(W v) { return (v + 7) & ~W(7); }
W a64(W v) { return (v + 63) & ~W(63); }
W down4(W v) { return v & ~W(3); }

}  // namespace

// Sizes the area in elements, then in bytes. For a 5 x 5 kernel on 100 x 50 one-channel 8u pixels,
// rx and ry are 2, horiz is 104 * 6 = 624 and vert is 54 * 6 = 324; 624 bytes round up to 640, and
// 32 more give 672.
s64 border_strip_bytes(ImageSize kernel, ImageSize roi, int dt, int ch) {
    const W kw = kernel.width, kh = kernel.height, Wd = roi.width, H = roi.height;
    const W ax = (kw - 1) >> 1, ay = (kh - 1) >> 1;
    W count;
    // Strips serve only where the kernel is smaller than the region both ways; otherwise the whole
    // region with its border is counted.
    if (kw < Wd && kh < H) {
        // The strips of a tiled region: the reach right of and below the anchor, 2 for a mask
        // two wide (high), which a mirrored strip needs.
        const W rx = kw == 2 ? 2 - ax : kw - 1 - ax;
        const W ry = kh == 2 ? 2 - ay : kh - 1 - ay;
        const W horiz = ry > 0 ? (kw - 1 + Wd) * (kh - 1 + ry) : 0;
        const W vert = rx > 0 ? (kh - 1 + H) * (kw - 1 + rx) : 0;
        // The larger strip, not the sum: the area has room for one of them at a time.
        count = std::max(horiz, vert);
    } else {
        count = (kw - 1 + Wd) * (kh - 1 + H);
    }
    return clamp64(((W(ch) * count * element_bytes(dt) + 31) & ~W(31)) + 32);
}

// The formulas depend on data type, tap type, channels and whether the kernel is a single row or
// column. A combination without a formula leaves X at 0 and needs no work area. The 128-bit
// arithmetic keeps products of large sizes from wrapping before the clamp.
s64 kernel_work_bytes(s64 kw_, s64 kh_, s64 width, int dt, int tap, int ch) {
    const W kw = kw_, kh = kh_, w = width, n = kw * kh;
    const W kwE = kw + (kw & 1), khE = kh + (kh & 1);
    W X = 0;
    if (tap == DataType16s) {
        if (dt == DataType8u) {
            const W col = 80 * kh + 8 * a4(w);
            if (ch == 1)
                X = kw == 1 ? col : kh == 1 ? 4 * a4(w + 4 * kw) : 4 * a8(8 * kwE * kh + w);
            else if (ch == 3)
                X = kw == 1 ? 3 * col : kh == 1 ? 4 * a4(3 * w + 4 * kw) : 4 * a4(4 * n + 3 * w);
            else if (ch == 4)
                X = kw == 1 ? 4 * col : kh == 1 ? 16 * (kw + w) : 16 * (n + w);
        } else if (dt == DataType16s && ch == 1) {
            X = 4 * a4(4 * n + w);
        }
    } else if (tap == DataType32f) {
        const W two1 = 8 * a4(w) + 4 * down4(4 * n + 2 * w + 10);
        const W two3 = 8 * a4(3 * w) + 4 * down4(4 * n + 6 * w + 10);
        if (dt == DataType8u) {
            if (ch == 1)
                X = kw == 1 ? 4 * down4(3 * w + 4 * khE + 14) : kh == 1 ? 16 * w : two1;
            else if (ch == 3)
                X = kw == 1 ? 4 * down4(3 * w + 4 * khE + 14) : kh == 1 ? 48 * w : two3;
            else if (ch == 4)
                X = kw == 1 ? 16 * (khE + w) + 48 : kh == 1 ? 64 * w : 16 * n + 64 * w;
        } else if (dt == DataType16s && ch == 1) {
            X = kw == 1 ? 4 * down4(w + 7) : kh == 1 ? 8 * w : two1;
        } else if (dt == DataType16u && ch == 1) {
            // Here kh is tested before kw, unlike in the one-channel 16s case above, so a 1 x 1
            // kernel takes 8 * w.
            X = kh == 1 ? 8 * w : kw == 1 ? 4 * a4(w + 4 * kh) : 4 * down4(w + 10);
        } else if (dt == DataType16s || dt == DataType16u) {
            if (ch == 3)
                X = kh == 1 ? 24 * w : kw == 1 ? 4 * a4(3 * w + 4 * kh) : two3;
            else if (ch == 4)
                X = kh == 1 ? 32 * w : kw == 1 ? 16 * (kh + w) : 16 * n + 64 * w;
        } else if (dt == DataType32f) {
            if (ch == 1)
                X = 32 * n;
            else if (ch == 3 || ch == 4)
                X = 16 * n;
        }
    }
    // Rounds X up to 64 bytes and adds 128: 1776 becomes 1792 + 128 = 1920.
    return X == 0 ? 0 : clamp64((X + 191) & ~W(63));
}

// The 191 is the 128-byte header plus up to 63 bytes lost when spec_at rounds the caller's pointer
// up. A 3 x 3 kernel of 16-bit taps on 8u data takes 191 + 192 + 64 = 447 bytes.
s64 spec_bytes(s64 kw, s64 kh, int dt, int tap, int ch) {
    const W n = W(kw) * kh, kwE = kw + (kw & 1);
    W s = 191 + a64(16 * kh * kwE) + a64(n * (tap == DataType16s ? 2 : 4));
    // The broadcast table holds 16 floats, 64 bytes, for each tap.
    if (tap == DataType32f && dt == DataType32f && ch == 1) s += a64(64 * n);
    return clamp64(s);
}

StatusCode sizes_of(ImageSize kernel, ImageSize roi, int dt, int tap, int ch, int* pSpec,
                    int* pBuf) {
    // The same test as in init_16s and build_16s: taps that will be stored as floats need four
    // bytes each, so the query must count them so.
    if (tap == DataType16s && taps_become_float(dt, ch, kernel.width, kernel.height))
        tap = DataType32f;
    // The 63 leaves room to move the work area up to its 64-byte boundary. The sum is formed in
    // 128 bits because either term may already be clamped to the 64-bit maximum.
    const W buf = W(border_strip_bytes(kernel, roi, dt, ch)) +
                  kernel_work_bytes(kernel.width, kernel.height, roi.width, dt, tap, ch) + 63;
    const s64 spec = spec_bytes(kernel.width, kernel.height, dt, tap, ch);
    if (buf > kMax31 || !fits31(spec)) {
        *pBuf = 0;
        return StatusSizeOverflow;
    }
    *pBuf = int(buf);
    *pSpec = int(spec);
    return StatusOk;
}

namespace {

// The fields every kind shares: the kernel size and where the tables lie.
void place(SpecHeader* h, int kw, int kh) {
    const s64 n = s64(kw) * kh;
    h->kw = kw;
    h->kh = kh;
    // Both names give one place, as a block holds its reversed taps either as 16-bit integers or
    // as floats.
    h->kernel16sAt = h->kernelDataAt = kHeaderBytes;
    // All offsets are written whatever the kind, because spec_valid compares them all. The two
    // tables may overlap (both at 192 for a 3 x 3 kernel), which does no harm: pairs are filled
    // only for integer kinds, the broadcast table only for one-channel 32f.
    h->tapPairsAt = kHeaderBytes + align_up(2 * n, 64);
    h->tapTableAt = kHeaderBytes + align_up(4 * n, 64);
}

u8* bytes_of(SpecHeader* h) { return reinterpret_cast<u8*>(h); }

}  // namespace

StatusCode build_32f(const f32* taps, ImageSize kernel, int dt, int ch, int round, void* block) {
    SpecHeader* h = spec_at(block);
    const int kw = kernel.width, kh = kernel.height;
    const s64 n = s64(kw) * kh;
    // Cleared first and stamped last, so a block left half written does not pass spec_valid.
    h->id = 0;
    place(h, kw, kh);
    h->kind = dt == DataType8u ? Float8u : dt == DataType16s ? Float16s
              : dt == DataType16u ? Float16u : Float32f;
    // The taps reversed; the caller's taps may already lie there (the integer initialiser's
    // float path), so they are moved first and reversed in place.
    f32* rev = reinterpret_cast<f32*>(bytes_of(h) + h->kernelDataAt);
    std::memmove(rev, taps, size_t(n) * sizeof(f32));
    std::reverse(rev, rev + n);
    if (dt == DataType32f && ch == 1) {
        f32* table = reinterpret_cast<f32*>(bytes_of(h) + h->tapTableAt);
        // Reading the reversed taps backwards puts this table in the caller's order, tap i filling
        // floats 16 i to 16 i + 15.
        for (s64 i = 0; i < n; ++i) std::fill(table + 16 * i, table + 16 * i + 16, rev[n - 1 - i]);
    }
    // Float kinds never carry the accurate flag; a request for it is reported by the status,
    // though the block is complete.
    h->roundMode = round & ~kAccurateFlag;
    h->offset = 0;
    h->offsetScaled = 0.0f;
    h->channels = ch;
    h->id = kSpecId;
    return (round & kAccurateFlag) ? StatusAccurateFlagIgnored : StatusOk;
}

StatusCode build_16s(const s16* taps, ImageSize kernel, int divisor, int dt, int ch, int round,
                     void* block) {
    SpecHeader* h = spec_at(block);
    const int kw = kernel.width, kh = kernel.height;
    const s64 n = s64(kw) * kh;
    h->id = 0;
    place(h, kw, kh);
    if (taps_become_float(dt, ch, kw, kh)) {
        f32* ft = reinterpret_cast<f32*>(bytes_of(h) + kHeaderBytes);
        const f64 recip = 1.0 / f64(divisor);
        // Forward order: a float tap never overtakes the 16-bit tap it comes from.
        for (s64 i = n - 1; i >= 0; --i) ft[i] = f32(f64(taps[i]) * recip);
        // The divisor is now folded into the taps. h is already on a 64-byte boundary, so spec_at
        // returns it unchanged, and ft is where build_32f puts its reversed taps.
        return build_32f(ft, kernel, dt, ch, round, h);
    }
    // 16u data cannot arrive here, since taps_become_float holds for it whatever the kernel.
    h->kind = dt == DataType8u ? Int8u : Int16s;
    s16* rev = reinterpret_cast<s16*>(bytes_of(h) + h->kernel16sAt);
    for (s64 i = 0; i < n; ++i) rev[i] = taps[n - 1 - i];
    // Pairs of consecutive taps of each row, four copies each; stops at a tap outside
    // -32767..32766.
    s16* pairs = reinterpret_cast<s16*>(bytes_of(h) + h->tapPairsAt);
    const auto fits = [](s32 t) { return t >= -32767 && t <= 32766; };
    bool complete = true;
    // An odd width pairs its last tap with 0: five taps make three pairs.
    const int half = (kw + 1) / 2;
    for (int r = 0; r < kh && complete; ++r)
        for (int j = 0; j < half; ++j) {
            const s16 a = taps[s64(r) * kw + 2 * j];
            const s16 b = 2 * j + 1 < kw ? taps[s64(r) * kw + 2 * j + 1] : s16(0);
            if (!fits(a) || !fits(b)) {
                complete = false;
                break;
            }
            // An entry is eight 16-bit values, a and b in turn. For kw = 3, row 1 and j = 1 give
            // entry 3, at index 24, holding taps[5] and 0.
            s16* e = pairs + 8 * (s64(r) * half + j);
            for (int k = 0; k < 4; ++k) {
                e[2 * k] = a;
                e[2 * k + 1] = b;
            }
        }
    // When 0, the pair table is filled only up to the refused tap and must not be read.
    h->tapsFit16 = complete ? 1 : 0;
    // Negative divisors fail this test, so -4 falls in class 2.
    const bool pow2 = divisor >= 2 && (divisor & (divisor - 1)) == 0;
    if (divisor == 1) {
        h->divClass = 0;
        h->divShift = 0;
        h->divRecip = h->divScale = 1.0f;
        h->divDouble = 1.0;
    } else if (pow2) {
        // A divisor of 8 gives shift 3, bias 4, mask 7 and scale 0.125. These reciprocals are
        // exact, being powers of two.
        const int s = __builtin_ctz(unsigned(divisor));
        h->divClass = 1;
        h->divShift = s;
        h->shiftBias = divisor / 2;
        h->shiftMask = divisor - 1;
        h->divRecip = h->divScale = std::ldexp(1.0f, -s);
        h->divDouble = std::ldexp(1.0, -s);
    } else {
        h->divClass = 2;
        h->divShift = 0;
        h->divRecip = 1.0f / f32(divisor);
        // In this class divScale and divDouble hold the divisor itself, where class 1 holds its
        // reciprocal, so a reader must look at divClass first.
        h->divScale = f32(divisor);
        h->divDouble = f64(divisor);
    }
    h->divisor = divisor;
    h->divFloat = f32(divisor);
    h->roundMode = round;
    h->offset = 0;
    h->offsetScaled = 0.0f;
    h->channels = ch;
    h->id = kSpecId;
    const bool ignored = (round & kAccurateFlag) && dt == DataType16s && ch >= 2;
    return ignored ? StatusAccurateFlagIgnored : StatusOk;
}

// Expects a block that spec_valid accepts, which set_mode checks. A refused offset returns before
// any field changes.
StatusCode set_mode_of(int hint, int offset, void* block) {
    SpecHeader* h = spec_at(block);
    if (offset != 0 && (h->kind == Int16s || h->kind == Float16s || h->kind == Float32f))
        return StatusUnsupportedMode;
    if (hint == HintPrecise) {
        if (h->kind == Int8u || (h->kind == Int16s && h->channels == 1))
            h->roundMode |= kAccurateFlag;
    } else {
        // Any other hint also drops an accurate flag given at initialisation.
        h->roundMode &= ~kAccurateFlag;
    }
    h->hint = hint;
    h->offset = offset;
    // Integer sums are not yet divided, so the offset is multiplied up to match: offset 10 with
    // divisor 4 is stored as 40. Float kinds take it as it is, and build_32f writes no divFloat.
    h->offsetScaled = float_kind(h->kind) ? f32(offset) : f32(offset) * h->divFloat;
    return StatusOk;
}

}  // namespace zot::fgen
