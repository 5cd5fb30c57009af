// Bordered box filter: the size query, the sixteen bordered entries and the work-buffer layout.
#include <algorithm>
#include <climits>

#include "core/impl.h"
#include "filter/box/box_driver.h"

namespace zot::box {

namespace {

s64 clamp64(__int128 v) { return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : s64(v); }

}  // namespace

BoxBufferLayout layout(ImageSize roi, ImageSize mask, int dt, int ch) {
    const Geometry g(mask);
    using W = __int128;
    const W rw = roi.width, rh = roi.height, mw = g.mw, mh = g.mh;
    const W BW = rw + mw - 1, BH = rh + mh - 1;
    const W es = (dt == 5 || dt == 7) ? 2 : dt == 13 ? 4 : 1;
    const bool large = rw - mw + 1 > mw && rh - mh + 1 > mh;
    BoxBufferLayout l;
    const W A = BW * (mh - 1 + g.ry), A2 = A + (mh == 2 ? BW : 0);
    const W B = BH * (mw - 1 + g.rx), B2 = B + (mw == 2 ? BH : 0);
    const W S = A + A2 + B + B2;
    l.stripBytes = clamp64(std::max<W>(4 * ch * S, S));
    if (ch > 1)
        l.columnSumBytes = clamp64(16 * (rw + mw + 3));
    else if (dt == 5 || dt == 7) {
        if (mw == 3 && mh == 3)
            l.columnSumBytes = clamp64(((8 * rw + 62) & ~W(63)) + 64);
        else if (mw == 5 && mh == 5)
            l.columnSumBytes = clamp64(((16 * rw + 124) & ~W(127)) + 64);
        else
            l.columnSumBytes = clamp64(8 * (rw + mw) + 152);
    } else {
        l.columnSumBytes = clamp64(4 * (rw + mw + 3));
    }
    W saved;
    if (dt == 13 && ch == 1 && large)
        saved = ((rw + 7) & ~W(7)) * mh * 4 + 64;
    else
        saved = W(g.ay + 1) * ((rw * ch * es + 31) & ~W(31)) + 64;
    if (!large) saved = std::max<W>(saved, BW * BH * ch * es);
    l.savedRowBytes = clamp64(saved);
    l.rowPointerBytes = (dt == 13 && ch == 1 && large) ? 0 : 8 * s64(g.ay + 1);
    return l;
}

s64 size_32f(ImageSize roi, ImageSize mask, int ch) {
    using W = __int128;
    const Geometry g(mask);
    const W Wd = roi.width, H = roi.height, mw = g.mw, mh = g.mh;
    W n;
    if (mw >= Wd || mh >= H) {
        n = (Wd + mw - 1) * (H + mh - 1);
    } else {
        const W rx = mw == 2 ? 2 : mw - 1 - g.ax;
        const W ry = mh == 2 ? 2 : mh - 1 - g.ay;
        n = -1;
        if (ry >= 1) n = std::max<W>(n, (Wd + mw - 1) * (mh + ry - 1));
        if (rx >= 1) n = std::max<W>(n, (H + mh - 1) * (mw + rx - 1));
        if (n < 0) n = 0;
    }
    W S;
    if (n == 0 && mw == 1 && mh == 1)
        S = 64;
    else if (n > 0x7fffffff)
        return -1;
    else
        S = ((4 * ch * n + 63) & ~W(63)) + 64;
    const W P = 4 * ch;
    auto rup64 = [](W v) { return (v + 63) & ~W(63); };
    return clamp64(5 * S + mh * rup64(P * Wd) + rup64(P * mw) + 64);
}

s64 buffer_size(ImageSize roi, ImageSize mask, int dt, int ch) {
    const s64 sum = layout_total(layout(roi, mask, dt, ch));
    const s64 s32f = size_32f(roi, mask, ch);
    if (s32f < 0) return -1;
    const s64 size = std::max(sum, s32f);
    return u64(size) > 0x7fffffffu ? -1 : size;
}

namespace {

template <class T>
constexpr int kTypeCode = std::is_same_v<T, u8> ? 1 : std::is_same_v<T, u16> ? 5
                          : std::is_same_v<T, s16>                         ? 7
                                                                           : 13;

// The copy and the border builders of one element type and layout.
template <class T, auto Copy, auto Rep, auto Mir, auto Con, bool OneValue>
struct Services {
    static StatusCode copy(const T* s, int ss, T* d, int ds, ImageSize sz) {
        return Copy(s, ss, d, ds, sz);
    }
    static void build(int kind, const T* s, int ss, ImageSize ssz, T* d, int ds, ImageSize dsz,
                      int top, int left, const T* v) {
        if (kind == 1)
            (void)Rep(s, ss, ssz, d, ds, dsz, top, left);
        else if (kind == 3)
            (void)Mir(s, ss, ssz, d, ds, dsz, top, left);
        else if constexpr (OneValue)
            (void)Con(s, ss, ssz, d, ds, dsz, top, left, v[0]);
        else
            (void)Con(s, ss, ssz, d, ds, dsz, top, left, v);
    }
};

bool border_ok(BorderType b) {
    const unsigned u = unsigned(b);
    if (u > 255) return false;
    if (u == 0xF0) return true;
    const unsigned k = u & 0xF;
    return k == 1 || k == 3 || k == 6;
}

// One bordered entry. PtrFirst: the border word is tested after the mask instead of first.
// Tiled32f: the 32f one-, three- and four-channel entries, whose 1x1 mask is a plain copy.
template <class T, int C, bool A, class Svc, bool PtrFirst, bool Tiled32f = false>
StatusCode filter(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                  BorderType border, const T* pv, u8* buf) {
    if (!PtrFirst && !border_ok(border)) return StatusBadBorder;
    if (!src || !dst || !buf) return StatusNullPointer;
    if (ss < 1 || ds < 1) return StatusBadStep;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
    if (s64(mask.width) * mask.height > INT32_MAX) return StatusBadMaskSize;
    if (PtrFirst && !border_ok(border)) return StatusBadBorder;
    const unsigned u = unsigned(border);
    const int kind = int(u & 0xF);
    if (kind == 6 && !pv) return StatusNullPointer;
    T rec[4] = {};
    if (kind == 6) std::copy(pv, pv + (A ? 3 : C), rec);
    if constexpr (Tiled32f) {
        if (mask.width == 1 && mask.height == 1) return Svc::copy(src, ss, dst, ds, roi);
    }
    constexpr int dt = kTypeCode<T>;
    if (buffer_size(roi, mask, dt, C) < 0) return StatusSizeOverflow;
    using D = Driver<T, C, A, Svc>;
    constexpr int P = D::P;
    const Geometry g(mask);
    const int rw = roi.width, rh = roi.height;
    if ((rw <= g.mw || rh <= g.mh) && (u & 0xF0) != 0xF0) {
        // Small region: the whole source with its border, then filtered as if all in memory.
        const BoxBufferLayout L = layout(roi, mask, dt, C);
        T* copy = reinterpret_cast<T*>(buf + L.stripBytes + L.columnSumBytes);
        const int BW = rw + g.mw - 1, BH = rh + g.mh - 1;
        const int cstep = BW * P;
        const bool inT = u & 0x10, inB = u & 0x20, inL = u & 0x40, inR = u & 0x80;
        const T* area = D::at(src, ss, inL ? -g.ax : 0, inT ? -g.ay : 0);
        ImageSize asz{rw + (inL ? g.ax : 0) + (inR ? g.rx : 0),
                      rh + (inT ? g.ay : 0) + (inB ? g.ry : 0)};
        Svc::build(kind, area, ss, asz, copy, cstep, ImageSize{BW, BH}, inT ? 0 : g.ay,
                   inL ? 0 : g.ax, rec);
        return D::run(D::at(static_cast<const T*>(copy), cstep, g.ax, g.ay), cstep, dst, ds, roi,
                      mask, 0xF0, rec, buf, dt, false);
    }
    if (static_cast<const void*>(src) == static_cast<const void*>(dst))
        return D::run(dst, ds, dst, ds, roi, mask, u, rec, buf, dt, true);
    return D::run(src, ss, dst, ds, roi, mask, u, rec, buf, dt, false);
}

#define ZOT_BOX_SVC(T, L, RL, ML, CL, ONE)                                                    \
    Services<T, &q5_zotiCopy_##L, &q5_zotiCopyReplicateBorder_##RL, &q5_zotiCopyMirrorBorder_##ML, \
             &q5_zotiCopyConstBorder_##CL, ONE>

}  // namespace
}  // namespace zot::box

ZOT_USE(zotiCopy_8u_C1R);
ZOT_USE(zotiCopy_8u_C3R);
ZOT_USE(zotiCopy_8u_C4R);
ZOT_USE(zotiCopy_8u_AC4R);
ZOT_USE(zotiCopy_16u_C1R);
ZOT_USE(zotiCopy_16u_C3R);
ZOT_USE(zotiCopy_16u_C4R);
ZOT_USE(zotiCopy_16u_AC4R);
ZOT_USE(zotiCopy_16s_C1R);
ZOT_USE(zotiCopy_16s_C3R);
ZOT_USE(zotiCopy_16s_C4R);
ZOT_USE(zotiCopy_16s_AC4R);
ZOT_USE(zotiCopy_32f_C1R);
ZOT_USE(zotiCopy_32f_C3R);
ZOT_USE(zotiCopy_32f_C4R);
ZOT_USE(zotiCopy_32f_AC4R);
ZOT_USE(zotiCopyReplicateBorder_8u_C1R);
ZOT_USE(zotiCopyReplicateBorder_8u_C3R);
ZOT_USE(zotiCopyReplicateBorder_8u_C4R);
ZOT_USE(zotiCopyReplicateBorder_8u_AC4R);
ZOT_USE(zotiCopyReplicateBorder_16u_C1R);
ZOT_USE(zotiCopyReplicateBorder_16u_C3R);
ZOT_USE(zotiCopyReplicateBorder_16u_C4R);
ZOT_USE(zotiCopyReplicateBorder_16u_AC4R);
ZOT_USE(zotiCopyReplicateBorder_16s_C1R);
ZOT_USE(zotiCopyReplicateBorder_16s_C3R);
ZOT_USE(zotiCopyReplicateBorder_16s_C4R);
ZOT_USE(zotiCopyReplicateBorder_16s_AC4R);
ZOT_USE(zotiCopyReplicateBorder_32f_C1R);
ZOT_USE(zotiCopyReplicateBorder_32f_C3R);
ZOT_USE(zotiCopyReplicateBorder_32f_C4R);
ZOT_USE(zotiCopyReplicateBorder_32f_AC4R);
ZOT_USE(zotiCopyMirrorBorder_8u_C1R);
ZOT_USE(zotiCopyMirrorBorder_8u_C3R);
ZOT_USE(zotiCopyMirrorBorder_8u_C4R);
ZOT_USE(zotiCopyMirrorBorder_16u_C1R);
ZOT_USE(zotiCopyMirrorBorder_16u_C3R);
ZOT_USE(zotiCopyMirrorBorder_16u_C4R);
ZOT_USE(zotiCopyMirrorBorder_16s_C1R);
ZOT_USE(zotiCopyMirrorBorder_16s_C3R);
ZOT_USE(zotiCopyMirrorBorder_16s_C4R);
ZOT_USE(zotiCopyMirrorBorder_32f_C1R);
ZOT_USE(zotiCopyMirrorBorder_32f_C3R);
ZOT_USE(zotiCopyMirrorBorder_32f_C4R);
ZOT_USE(zotiCopyConstBorder_8u_C1R);
ZOT_USE(zotiCopyConstBorder_8u_C3R);
ZOT_USE(zotiCopyConstBorder_8u_C4R);
ZOT_USE(zotiCopyConstBorder_8u_AC4R);
ZOT_USE(zotiCopyConstBorder_16u_C1R);
ZOT_USE(zotiCopyConstBorder_16u_C3R);
ZOT_USE(zotiCopyConstBorder_16u_C4R);
ZOT_USE(zotiCopyConstBorder_16u_AC4R);
ZOT_USE(zotiCopyConstBorder_16s_C1R);
ZOT_USE(zotiCopyConstBorder_16s_C3R);
ZOT_USE(zotiCopyConstBorder_16s_C4R);
ZOT_USE(zotiCopyConstBorder_16s_AC4R);
ZOT_USE(zotiCopyConstBorder_32f_C1R);
ZOT_USE(zotiCopyConstBorder_32f_C3R);
ZOT_USE(zotiCopyConstBorder_32f_C4R);
ZOT_USE(zotiCopyConstBorder_32f_AC4R);

namespace zot::box {
namespace {
using Svc8u1 = ZOT_BOX_SVC(u8, 8u_C1R, 8u_C1R, 8u_C1R, 8u_C1R, true);
using Svc8u3 = ZOT_BOX_SVC(u8, 8u_C3R, 8u_C3R, 8u_C3R, 8u_C3R, false);
using Svc8u4 = ZOT_BOX_SVC(u8, 8u_C4R, 8u_C4R, 8u_C4R, 8u_C4R, false);
using Svc8uA = ZOT_BOX_SVC(u8, 8u_AC4R, 8u_AC4R, 8u_C4R, 8u_AC4R, false);
using Svc16u1 = ZOT_BOX_SVC(u16, 16u_C1R, 16u_C1R, 16u_C1R, 16u_C1R, true);
using Svc16u3 = ZOT_BOX_SVC(u16, 16u_C3R, 16u_C3R, 16u_C3R, 16u_C3R, false);
using Svc16u4 = ZOT_BOX_SVC(u16, 16u_C4R, 16u_C4R, 16u_C4R, 16u_C4R, false);
using Svc16uA = ZOT_BOX_SVC(u16, 16u_AC4R, 16u_AC4R, 16u_C4R, 16u_AC4R, false);
using Svc16s1 = ZOT_BOX_SVC(s16, 16s_C1R, 16s_C1R, 16s_C1R, 16s_C1R, true);
using Svc16s3 = ZOT_BOX_SVC(s16, 16s_C3R, 16s_C3R, 16s_C3R, 16s_C3R, false);
using Svc16s4 = ZOT_BOX_SVC(s16, 16s_C4R, 16s_C4R, 16s_C4R, 16s_C4R, false);
using Svc16sA = ZOT_BOX_SVC(s16, 16s_AC4R, 16s_AC4R, 16s_C4R, 16s_AC4R, false);
using Svc32f1 = ZOT_BOX_SVC(f32, 32f_C1R, 32f_C1R, 32f_C1R, 32f_C1R, true);
using Svc32f3 = ZOT_BOX_SVC(f32, 32f_C3R, 32f_C3R, 32f_C3R, 32f_C3R, false);
using Svc32f4 = ZOT_BOX_SVC(f32, 32f_C4R, 32f_C4R, 32f_C4R, 32f_C4R, false);
using Svc32fA = ZOT_BOX_SVC(f32, 32f_AC4R, 32f_AC4R, 32f_C4R, 32f_AC4R, false);
}  // namespace
}  // namespace zot::box

using namespace zot::box;
using zot::u8;
using zot::u16;
using zot::s16;
using zot::f32;

ZOT_ENTRY(zotiFilterBoxBorderGetBufferSize)(ImageSize roi, ImageSize mask, DataTypeCode dt, int ch, int* pSize) {
    if (!pSize) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
    if (zot::s64(mask.width) * mask.height > INT32_MAX) return StatusBadMaskSize;
    if (dt != 1 && dt != 5 && dt != 7 && dt != 13) return StatusBadDataType;
    if (ch != 1 && ch != 3 && ch != 4) return StatusBadChannelCount;
    const zot::s64 size = buffer_size(roi, mask, dt, ch);
    if (size < 0) return StatusSizeOverflow;
    *pSize = int(size);
    return StatusOk;
}

ZOT_ENTRY(zotiFilterBoxBorder_8u_C1R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 1, false, Svc8u1, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_8u_C3R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 3, false, Svc8u3, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_8u_C4R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 4, false, Svc8u4, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_8u_AC4R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 4, true, Svc8uA, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16u_C1R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 1, false, Svc16u1, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16u_C3R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 3, false, Svc16u3, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16u_C4R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 4, false, Svc16u4, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16u_AC4R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 4, true, Svc16uA, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_C1R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 1, false, Svc16s1, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_C3R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 3, false, Svc16s3, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_C4R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 4, false, Svc16s4, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_AC4R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 4, true, Svc16sA, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_C1R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 1, false, Svc32f1, true, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_C3R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 3, false, Svc32f3, true, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_C4R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 4, false, Svc32f4, true, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_AC4R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 4, true, Svc32fA, false>(s, ss, d, ds, r, m, b, v, buf); }
