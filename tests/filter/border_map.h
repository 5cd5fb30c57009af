// Where a bordered filter reads a pixel outside its region, for the references of the filter
// tests: the border word's kind (1 replicate, 3 mirror without repeating the edge, 6 a constant
// value) and its in-memory sides (0x10 top, 0x20 bottom, 0x40 left, 0x80 right), whose pixels
// up to the mask's reach are read from memory.
#pragma once

namespace zt::filt {

struct BorderMap {
    unsigned word;
    long rw, rh;          // the region
    long ax, ay, rx, ry;  // the mask's reach before and after the anchor

    // Index of v along an axis whose valid range is [lo, hi): replicate clamps, mirror reflects
    // without repeating the edge (period 2 (n - 1)).
    static long axis(long v, long lo, long hi, int kind) {
        if (kind == 1) return v < lo ? lo : v >= hi ? hi - 1 : v;
        const long n = hi - lo;
        if (n == 1) return lo;
        const long p = 2 * (n - 1);
        const long m = ((v - lo) % p + p) % p;
        return lo + (m < n ? m : p - m);
    }
    // Moves (x, y), in region coordinates, to the pixel read for it; false where the constant
    // value is read instead.
    bool source(long& x, long& y) const {
        const int kind = int(word & 0xF);
        const bool inT = word & 0x10, inB = word & 0x20, inL = word & 0x40, inR = word & 0x80;
        const bool xb = (x < 0 && !inL) || (x >= rw && !inR);
        const bool yb = (y < 0 && !inT) || (y >= rh && !inB);
        if (kind == 6 && (xb || yb)) return false;
        if (xb) x = axis(x, inL ? -ax : 0, inR ? rw + rx : rw, kind);
        if (yb) y = axis(y, inT ? -ay : 0, inB ? rh + ry : rh, kind);
        return true;
    }
};

}  // namespace zt::filt
