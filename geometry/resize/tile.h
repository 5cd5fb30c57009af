// The walk of a tile's column pass over a window of filtered source rows.
//
// A destination row of a separable K-tap filter reads the filtered rows at the positions top ..
// top + K - 1 (top: the row's first tap, relative to the tile's source origin). The window keeps
// position p in slot p mod K of the caller's K row buffers; moving it to a new top filters only
// the positions that enter (all K when it moves back or by K or more). fill(p, slot) filters the
// source row of position p, limited to the source as the caller's sides ask, into that slot.
//
// walk() is the one walk of a tile's destination rows over the window: for each row its window
// moved to the row's first tap, then the column pass of that row from the slots. walk_one() is
// the walk of the methods whose destination row is formed from one source row (nearest, the
// linear top and bottom strips): a window of one row, held in the destination row formed from it.
#pragma once

#include "simd/rules.h"

namespace zot::resize {

class RowWindow {
public:
    explicit RowWindow(s64 taps) : K(taps) {}

    // The window at top; returns the slot of its first position.
    // The slots follow the positions by one, wrapping, from the slot of the first position
    // entering: one division when the window is filled afresh, none when it moves on.
    template <class Fill>
    s64 move(s64 top, Fill&& fill) {
        const bool keep = held && top >= at && top - at < K;
        const s64 to = keep ? wrap(first + (top - at)) : slot_of(top);  // the slot of top
        s64 slot = keep ? first : to;  // position at + K holds the slot of at
        for (s64 p = keep ? at + K : top; p < top + K; ++p, slot = wrap(slot + 1)) fill(p, slot);
        first = to;
        at = top;
        held = true;
        return first;
    }

    // The slot of tap k (0 .. K - 1) of the window.
    s64 slot(s64 k) const { return wrap(first + k); }

    // The positions a move to top would filter.
    s64 entering(s64 top) const { return held && top >= at && top - at < K ? top - at : K; }

    // The buffers no longer hold the window (a row used them for other rows): the next move
    // fills all K positions.
    void drop() { held = false; }

    // The destination rows 0 .. h - 1 of a tile (from the last when fromLast): row j moves the
    // window to top(j), then col(j) forms it from the slots. direct(j, top) may form a row on its
    // own instead (true: done, the buffers used as scratch, so the window is dropped).
    template <class Top, class Fill, class Col, class Direct>
    void walk(s64 h, bool fromLast, Top&& top, Fill&& fill, Col&& col, Direct&& direct) {
        for (s64 k = 0; k < h; ++k) {
            const s64 j = fromLast ? h - 1 - k : k, t = top(j);
            if (direct(j, t)) {
                drop();
                continue;
            }
            move(t, fill);
            col(j);
        }
    }
    template <class Top, class Fill, class Col>
    void walk(s64 h, Top&& top, Fill&& fill, Col&& col) {
        walk(h, false, top, fill, col, [](s64, s64) { return false; });
    }

private:
    s64 slot_of(s64 p) const {
        const s64 r = p % K;
        return r < 0 ? r + K : r;
    }
    s64 wrap(s64 i) const { return i >= K ? i - K : i; }  // 0 <= i < 2 K
    s64 K, at = 0, first = 0;  // first: the slot of position at
    bool held = false;
};

// The destination rows 0 .. h - 1 where row j is a function of the one source position top(j)
// alone: form(j) forms row j from the source when its position is not the one the window holds,
// else copy(j, from) copies the row `from` that was formed from it.
template <class Top, class Form, class Copy>
inline void walk_one(s64 h, Top&& top, Form&& form, Copy&& copy) {
    RowWindow window(1);
    s64 held = 0;  // the row that holds the window's position
    for (s64 j = 0; j < h; ++j) {
        const s64 t = top(j);
        if (window.entering(t) == 0) {
            copy(j, held);
            continue;
        }
        // The row formed in place rather than by a fill inside move(): a fill there leaves the
        // row kernel inside move's loop of positions, where it runs a sixth slower (32f 2:1).
        window.move(t, [](s64, s64) {});
        form(j);
        held = j;
    }
}

}  // namespace zot::resize
