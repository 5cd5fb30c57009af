// The border driver of the bordered box filter: cuts a region into an inner block, whose windows
// lie inside the region, and up to four edge bands, each filtered from a border strip that a
// border builder makes in the work buffer (or from memory on sides the border word declares
// valid). Out of place, the inner block is filtered straight from the source and each strip is
// built and filtered in turn at the start of the strip area. In place, all strips are saved first,
// then the inner block is filtered over itself and the bands are written last.
//
// Svc supplies the image copy and the three border builders of the element type and layout:
//   Svc::copy(src, srcStep, dst, dstStep, size)
//   Svc::build(kind, src, srcStep, srcSize, dst, dstStep, dstSize, top, left, values)
#pragma once

#include "filter/box/box_kernels.h"

namespace zot::box {

template <class T, int C, bool A, class Svc>
struct Driver {
    using K = Kernel<T, C, A>;
    static constexpr int P = C * int(sizeof(T));  // bytes per pixel

    static const T* at(const T* p, s64 step, s64 x, s64 y) { return row_at(p, step, y) + x * C; }
    static T* at(T* p, s64 step, s64 x, s64 y) { return row_at(p, step, y) + x * C; }

    // src == dst selects the in-place order; step is then the destination step.
    static StatusCode run(const T* src, int sstep, T* dst, int dstep, ImageSize roi, ImageSize mask,
                          unsigned border, const T* vals, u8* buf, int dataType, bool inplace) {
        const Geometry g(mask);
        const int rw = roi.width, rh = roi.height;
        const BoxBufferLayout L = layout(roi, mask, dataType, C);
        u8* strips;
        u8* colsum;
        if (inplace) {
            strips = buf;
            colsum = buf + L.stripBytes;
        } else if (sizeof(T) == 1) {
            colsum = buf;
            strips = buf + L.columnSumBytes;
        } else {
            strips = buf;
            colsum = buf + L.stripBytes;
        }
        u8* ring = buf + L.stripBytes + L.columnSumBytes;  // in place: ring or region copy

        // Finished rows of the in-place kernel go into the image through the image copy.
        auto writeback = [dstep](int w) {
            return [dstep, w](const T* s, int sstepRing, T* d) {
                (void)Svc::copy(s, sstepRing, d, dstep, ImageSize{w, 1});
            };
        };
        if ((border & 0xF0) == 0xF0) {
            if (inplace)
                K::in(dst, dstep, rw, rh, mask, colsum, ring, writeback(rw));
            else
                K::out(at(src, sstep, -g.ax, -g.ay), sstep, dst, dstep, rw, rh, mask, colsum);
            return StatusOk;
        }
        const int kind = int(border & 0xF);
        if (kind != 1 && kind != 3 && kind != 6) return StatusBadBorder;
        const bool mirror = kind == 3;
        const bool inT = border & 0x10, inB = border & 0x20, inL = border & 0x40,
                   inR = border & 0x80;
        const int BW = rw + g.mw - 1;
        const int k = mirror ? std::max(g.ay, 1) : g.ay;  // source rows above the bottom border
        const int c = mirror ? std::max(g.ax, 1) : g.ax;  // source columns left of the right border

        int innerW = rw - g.mw + 1, innerH = rh - g.mh + 1;
        const bool small = innerW <= g.mw || innerH <= g.mh;
        if (mirror && g.mw == 2 && !inR) innerW = rw - 2;
        if (mirror && g.mh == 2 && !inB) innerH = rh - 2;

        // Source columns of the top and bottom strips: the region, widened into memory on the
        // sides declared valid.
        const int tbX = inL ? -g.ax : 0;
        const int tbW = rw + (inL ? g.ax : 0) + (inR ? g.rx : 0);
        const int tbLeft = inL ? 0 : g.ax;

        struct Band {
            const T* win;
            s64 wstep;
            T* dst;
            int w, h;
        };
        Band bands[4];
        int nb = 0;
        u8* next = strips;
        auto strip = [&](s64 pixels) {
            T* s = reinterpret_cast<T*>(next);
            if (inplace) next += pixels * P;
            return s;
        };
        // Out of place each band is filtered as soon as its strip is built.
        auto emit = [&](const Band& b) {
            if (b.w < 1 || b.h < 1) return;
            if (inplace)
                bands[nb++] = b;
            else
                K::out(b.win, b.wstep, b.dst, dstep, b.w, b.h, mask, colsum);
        };
        auto build = [&](const T* s, ImageSize ss, T* d, int dw, int dh, int top, int left) {
            Svc::build(kind, s, sstep, ss, d, dw * P, ImageSize{dw, dh}, top, left, vals);
        };
        auto copy = [&](const T* s, T* d, int w, int h) {
            Svc::copy(s, sstep, d, w * P, ImageSize{w, h});
        };

        if (!inplace)
            K::out(src, sstep, at(dst, dstep, g.ax, g.ay), dstep, innerW, innerH, mask, colsum);

        // Top.
        int rowsTop = 0, rowOffset = 0;
        if (g.ay > 0) {
            const int sh = g.ay + g.mh - 1;
            if (!inT) {
                T* s = strip(s64(BW) * sh);
                build(at(src, sstep, tbX, 0), ImageSize{tbW, g.mh - 1}, s, BW, sh, g.ay, tbLeft);
                emit(Band{s, s64(BW) * P, dst, rw, g.ay});
                rowsTop = g.ay;
            } else {
                if (inplace) {
                    T* s = strip(s64(BW) * sh);
                    copy(at(src, sstep, 0, -g.ay), s, rw, sh);
                    emit(Band{s, s64(rw) * P, at(dst, dstep, g.ax, 0), innerW, g.ay});
                } else {
                    emit(Band{at(src, sstep, 0, -g.ay), sstep, at(dst, dstep, g.ax, 0), innerW,
                              g.ay});
                }
                rowOffset = -g.ay;
            }
        }
        // Bottom.
        int rowsBottom = 0;
        if (g.ry > 0) {
            if (!inB) {
                const int bh = (mirror && g.ay == 0) ? g.ry + 1 : g.ry;
                const int sh = k + 2 * g.ry;
                T* s = strip(s64(BW) * (g.mh - 1 + g.ry + (g.mh == 2 ? 1 : 0)));
                build(at(src, sstep, tbX, rh - g.ry - k), ImageSize{tbW, k + g.ry}, s, BW, sh, 0,
                      tbLeft);
                emit(Band{s, s64(BW) * P, at(dst, dstep, 0, rh - bh), rw, bh});
                rowsBottom = bh;
            } else {
                const int sh = g.mh - 1 + g.ry;
                const T* from = at(src, sstep, 0, rh - g.ay - g.ry);
                if (inplace) {
                    T* s = strip(s64(BW) * (sh + (g.mh == 2 ? 1 : 0)));
                    copy(from, s, rw, sh);
                    emit(Band{s, s64(rw) * P, at(dst, dstep, g.ax, rh - g.ry), innerW, g.ry});
                } else {
                    emit(Band{from, sstep, at(dst, dstep, g.ax, rh - g.ry), innerW, g.ry});
                }
            }
        }
        const int rows = rh - rowsTop - rowsBottom;
        const int sh = rows + g.mh - 1;
        const int BH = rh + g.mh - 1;
        // Left.
        if (g.ax > 0) {
            const int swid = g.ax + g.mw - 1;
            T* d = at(dst, dstep, 0, rowsTop);
            if (!inL) {
                T* s = strip(s64(BH) * (g.mw - 1 + g.rx));
                build(at(src, sstep, 0, rowOffset), ImageSize{g.mw - 1, sh}, s, swid, sh, 0, g.ax);
                emit(Band{s, s64(swid) * P, d, g.ax, rows});
            } else if (inplace) {
                T* s = strip(s64(BH) * (g.mw - 1 + g.rx));
                copy(at(src, sstep, -g.ax, rowOffset), s, swid, sh);
                emit(Band{s, s64(swid) * P, d, g.ax, rows});
            } else {
                emit(Band{at(src, sstep, -g.ax, rowOffset), sstep, d, g.ax, rows});
            }
        }
        // Right.
        if (g.rx > 0) {
            if (!inR) {
                const int bw = (mirror && g.ax == 0) ? g.rx + 1 : g.rx;
                const int swid = c + 2 * g.rx;
                T* s = strip(s64(BH) * swid);
                build(at(src, sstep, rw - c - g.rx, rowOffset), ImageSize{c + g.rx, sh}, s, swid, sh,
                      0, 0);
                emit(Band{s, s64(swid) * P, at(dst, dstep, rw - bw, rowsTop), bw, rows});
            } else {
                const int swid = g.mw - 1 + g.rx;
                const T* from = at(src, sstep, rw - g.ax - g.rx, rowOffset);
                T* d = at(dst, dstep, rw - g.rx, rowsTop);
                if (inplace) {
                    T* s = strip(s64(BH) * swid);
                    copy(from, s, swid, sh);
                    emit(Band{s, s64(swid) * P, d, g.rx, rows});
                } else {
                    emit(Band{from, sstep, d, g.rx, rows});
                }
            }
        }
        if (!inplace) return StatusOk;

        // In place: the inner block over itself (or from a copy of a region too small for the
        // in-place kernel), then the bands from their saved strips.
        T* inner = at(dst, dstep, g.ax, g.ay);
        if (small) {
            T* copyp = reinterpret_cast<T*>(ring);
            Svc::copy(dst, dstep, copyp, rw * P, roi);
            K::out(copyp, s64(rw) * P, inner, dstep, innerW, innerH, mask, colsum);
        } else {
            K::in(inner, dstep, innerW, innerH, mask, colsum, ring, writeback(innerW));
        }
        for (int i = 0; i < nb; ++i)
            K::out(bands[i].win, bands[i].wstep, bands[i].dst, dstep, bands[i].w, bands[i].h, mask,
                   colsum);
        return StatusOk;
    }
};

}  // namespace zot::box
