// The walk every vector-math kernel shares: argument checks, all exceptions masked for the call,
// 16-lane vectors over the array with a masked last vector (plain loads and stores for whole
// vectors: masked stores are slow to memory on some processors), and the rare-lane protocol: for every
// special lane in index order the rare routine gives the result and a code; a nonzero code writes
// the result, calls the error hook, reads the element back and becomes the status.
//
// A kernel K provides
//   template <class F> static F eval(F x);          the ordinary formula (any lane type)
//   template <class F> static M special(F x);       lanes that go to the rare routine
//   static int rare(const T* x, T* y);              one element; returns its code
//   static constexpr char name[4];                  the name text passed to the hook
// (two-result and two-argument kernels have the matching forms).
#pragma once

#include <immintrin.h>

#include "core/fpcontrol.h"
#include "vector/vecmath/lanes.h"
#include "vector/vecmath/vecmath.h"

namespace zot::vm {

// Mask of the lanes still to process, lowest first: 5 elements left give (1u << 5) - 1 = 0x1F,
// lanes 0 to 4. Counts of 16 and up need their own branch because shifting a 32-bit value by 32 or
// more is undefined. The walks pass at least 1, since they loop while i < N.
inline m16 tail16(s64 left) { return left >= 16 ? m16(0xFFFF) : m16((1u << left) - 1u); }
// The same for eight double lanes: 3 left give 0x07.
inline m8 tail8(s64 left) { return left >= 8 ? m8(0xFF) : m8((1u << left) - 1u); }

// Each walk declares one of these after its argument checks, so a call rejected there never
// constructs the scope. It lives until the walk returns, and so spans the rare routine and the
// error hook as well as the vector arithmetic.
struct FpFrame {
    MxcsrScope scope{kMxcsrMasks, kMxcsrMasks};
};

// ---- one float argument, one float result -------------------------------------------------
template <class K>
int walk_s(const float* src, float* dst, int n) {
    // The size is tested before the pointers, so a null pointer with n = 0 reports StatusBadSize.
    if (n < 1) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    // A 64-bit index and bound keep the step from overflowing: with n = 2147483647 the last block
    // starts at 2147483632, and adding 16 no longer fits an int.
    const s64 N = n;
    for (s64 i = 0; i < N; i += 16) {
        const m16 act = tail16(N - i);
        // Lanes outside act are not read from memory and become 0. The whole block is in x before
        // anything is written, so dst may equal src.
        vf x{act == 0xFFFF ? _mm512_loadu_ps(src + i) : _mm512_maskz_loadu_ps(act, src + i)};
        vf y = K::eval(x);
        // Unused tail lanes hold 0, which a kernel may class as special; without the AND the rare
        // routine and the hook would run for elements past the end.
        m16 sp = static_cast<m16>(K::special(x) & act);
        if (__builtin_expect(sp != 0, 0)) {
            // The aligned 512-bit stores below require 64-byte alignment. yb starts with the
            // results of eval, so lanes that are not special come through the reload unchanged.
            alignas(64) float xb[16], yb[16];
            _mm512_store_ps(xb, x.v);
            _mm512_store_ps(yb, y.v);
            // Clearing the lowest set bit each time visits the lanes in ascending order: sp =
            // 0x0012 gives lane 1, then lane 4. The loop stops at zero, for which __builtin_ctz is
            // undefined.
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&xb[l], &yb[l]);
                if (code) {
                    // The hook must find the result already in dst. In an in-place call this
                    // overwrites the source element too, so the hook then sees the result there
                    // and not the argument.
                    dst[i + l] = yb[l];
                    // This walk has one source and one destination, so each fills both of its hook
                    // slots. The index is below n, so the cast to int loses nothing.
                    own_zots_sError(code, static_cast<int>(i + l), src, src, dst, dst, K::name);
                    // The store of the whole block further down writes this element again; without
                    // reading it back, a value the hook put there would be lost.
                    yb[l] = dst[i + l];
                    // A later nonzero code replaces an earlier one, and a zero code leaves the
                    // status alone, so the walk returns the last nonzero code, or 0 if there was
                    // none.
                    status = code;
                }
            }
            // Needed even when every code was 0, because those results have so far been written to
            // yb alone.
            y.v = _mm512_load_ps(yb);
        }
        if (act == 0xFFFF)
            _mm512_storeu_ps(dst + i, y.v);
        else
            _mm512_mask_storeu_ps(dst + i, act, y.v);
    }
    return status;
}
template <class K>
int walk_s_scalar(const float* src, float* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    // One element at a time, so when the hook runs all earlier elements are final in dst. In
    // walk_s, ordinary lanes of the current block are still unwritten at that point.
    for (s64 i = 0; i < n; ++i) {
        float x = src[i];
        float y = K::eval(x);
        if (K::special(x)) {
            int code = K::rare(&x, &y);
            if (code) {
                dst[i] = y;
                own_zots_sError(code, static_cast<int>(i), src, src, dst, dst, K::name);
                y = dst[i];
                status = code;
            }
        }
        dst[i] = y;
    }
    return status;
}

// ---- one float argument, two float results (sine and cosine) -------------------------------
template <class K>
int walk_s2(const float* src, float* d1, float* d2, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !d1 || !d2) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    const s64 N = n;
    for (s64 i = 0; i < N; i += 16) {
        const m16 act = tail16(N - i);
        vf x{act == 0xFFFF ? _mm512_loadu_ps(src + i) : _mm512_maskz_loadu_ps(act, src + i)};
        vf y1, y2;
        // Both results come back through references, and the source block is already in x, so
        // either destination may be the source array.
        K::eval(x, y1, y2);
        m16 sp = static_cast<m16>(K::special(x) & act);
        if (__builtin_expect(sp != 0, 0)) {
            alignas(64) float xb[16], yb1[16], yb2[16];
            _mm512_store_ps(xb, x.v);
            _mm512_store_ps(yb1, y1.v);
            _mm512_store_ps(yb2, y2.v);
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&xb[l], &yb1[l], &yb2[l]);
                if (code) {
                    // Both results are put in place before the single hook call and both are read
                    // back after it, so the hook can replace either one.
                    d1[i + l] = yb1[l];
                    d2[i + l] = yb2[l];
                    own_zots_sError(code, static_cast<int>(i + l), src, src, d1, d2, K::name);
                    yb1[l] = d1[i + l];
                    yb2[l] = d2[i + l];
                    status = code;
                }
            }
            y1.v = _mm512_load_ps(yb1);
            y2.v = _mm512_load_ps(yb2);
        }
        if (act == 0xFFFF) {
            _mm512_storeu_ps(d1 + i, y1.v);
            _mm512_storeu_ps(d2 + i, y2.v);
        } else {
            _mm512_mask_storeu_ps(d1 + i, act, y1.v);
            _mm512_mask_storeu_ps(d2 + i, act, y2.v);
        }
    }
    return status;
}
template <class K>
int walk_s2_scalar(const float* src, float* d1, float* d2, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !d1 || !d2) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    for (s64 i = 0; i < n; ++i) {
        // x is a copy, so writing d1[i] cannot disturb the argument when d1 is the source array.
        float x = src[i], y1, y2;
        K::eval(x, y1, y2);
        if (K::special(x)) {
            int code = K::rare(&x, &y1, &y2);
            if (code) {
                d1[i] = y1;
                d2[i] = y2;
                own_zots_sError(code, static_cast<int>(i), src, src, d1, d2, K::name);
                y1 = d1[i];
                y2 = d2[i];
                status = code;
            }
        }
        d1[i] = y1;
        d2[i] = y2;
    }
    return status;
}

// ---- two float arguments, one float result (arctangent) -------------------------------------
template <class K>
int walk_ss(const float* s1, const float* s2, float* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!s1 || !s2 || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    const s64 N = n;
    for (s64 i = 0; i < N; i += 16) {
        const m16 act = tail16(N - i);
        const bool full = act == 0xFFFF;
        // Both operands are loaded under the same mask before any store, so dst may be either
        // source array.
        vf a{full ? _mm512_loadu_ps(s1 + i) : _mm512_maskz_loadu_ps(act, s1 + i)};
        vf b{full ? _mm512_loadu_ps(s2 + i) : _mm512_maskz_loadu_ps(act, s2 + i)};
        vf y = K::eval(a, b);
        // One mask covers the pair: a lane goes to the rare routine with both its arguments,
        // whichever of them made it special.
        m16 sp = static_cast<m16>(K::special(a, b) & act);
        if (__builtin_expect(sp != 0, 0)) {
            alignas(64) float ab[16], bb[16], yb[16];
            _mm512_store_ps(ab, a.v);
            _mm512_store_ps(bb, b.v);
            _mm512_store_ps(yb, y.v);
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&ab[l], &bb[l], &yb[l]);
                if (code) {
                    dst[i + l] = yb[l];
                    // The two sources take separate hook slots here, while dst fills both result
                    // slots.
                    own_zots_sError(code, static_cast<int>(i + l), s1, s2, dst, dst, K::name);
                    yb[l] = dst[i + l];
                    status = code;
                }
            }
            y.v = _mm512_load_ps(yb);
        }
        if (full)
            _mm512_storeu_ps(dst + i, y.v);
        else
            _mm512_mask_storeu_ps(dst + i, act, y.v);
    }
    return status;
}
template <class K>
int walk_ss_scalar(const float* s1, const float* s2, float* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!s1 || !s2 || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    for (s64 i = 0; i < n; ++i) {
        float a = s1[i], b = s2[i];
        float y = K::eval(a, b);
        if (K::special(a, b)) {
            int code = K::rare(&a, &b, &y);
            if (code) {
                dst[i] = y;
                own_zots_sError(code, static_cast<int>(i), s1, s2, dst, dst, K::name);
                y = dst[i];
                status = code;
            }
        }
        dst[i] = y;
    }
    return status;
}

// ---- one double argument, one double result --------------------------------------------------
template <class K>
int walk_d(const double* src, double* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    const s64 N = n;
    for (s64 i = 0; i < N; i += 8) {
        // With n = 11 the first pass has act = 0xFF and the second, at i = 8, has tail8(3) = 0x07;
        // i then becomes 16 and the loop ends.
        const m8 act = tail8(N - i);
        vd x{act == 0xFF ? _mm512_loadu_pd(src + i) : _mm512_maskz_loadu_pd(act, src + i)};
        vd y = K::eval(x);
        m8 sp = static_cast<m8>(K::special(x) & act);
        if (__builtin_expect(sp != 0, 0)) {
            alignas(64) double xb[8], yb[8];
            _mm512_store_pd(xb, x.v);
            _mm512_store_pd(yb, y.v);
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&xb[l], &yb[l]);
                if (code) {
                    dst[i + l] = yb[l];
                    // Double walks report through the double form of the hook, with the same order
                    // of write, call and read back as the float walks.
                    own_zots_dError(code, static_cast<int>(i + l), src, src, dst, dst, K::name);
                    yb[l] = dst[i + l];
                    status = code;
                }
            }
            y.v = _mm512_load_pd(yb);
        }
        // The masked form leaves memory beyond the last element untouched.
        if (act == 0xFF)
            _mm512_storeu_pd(dst + i, y.v);
        else
            _mm512_mask_storeu_pd(dst + i, act, y.v);
    }
    return status;
}
template <class K>
int walk_d_scalar(const double* src, double* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    for (s64 i = 0; i < n; ++i) {
        double x = src[i];
        double y = K::eval(x);
        if (K::special(x)) {
            int code = K::rare(&x, &y);
            if (code) {
                dst[i] = y;
                own_zots_dError(code, static_cast<int>(i), src, src, dst, dst, K::name);
                y = dst[i];
                status = code;
            }
        }
        // Runs for every element; after a hook call it stores back the value just read from
        // dst[i].
        dst[i] = y;
    }
    return status;
}

}  // namespace zot::vm
