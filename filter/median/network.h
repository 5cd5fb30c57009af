// Selection networks of the median, built at compile time: min/max exchanges over whole registers
// that leave the ((n >> 1) + 1)-th smallest of a window of n values.
//
// A window is mw columns of mh values. Each column is sorted first (the column network; columns
// are shared by the mw windows that contain them), then the sorted columns are merged (Batcher's
// odd-even merge, each list padded to a power of two with +infinity) and only the median is kept.
// Two things keep the networks small:
//  - a value of a merged list of l window values at rank i (from 0) has i + 1 values of the window
//    at or below it and l - i at or above it; when i > m (m = n >> 1, the median's rank) it lies
//    above the median and becomes +infinity, when l - i > n - m below it and becomes -infinity.
//    Raising a value above the median (lowering one below it) leaves the median as it is, and an
//    exchange with an infinity costs nothing (the lists are relabelled);
//  - an exchange whose minimum or maximum is never used afterwards is not computed.
// The values are then given registers (slots) by their lifetimes, so that the run needs as many
// registers as values are live at once.
#pragma once

#include <cstddef>
#include <utility>

namespace zot::median::net {

constexpr int kMaxOps = 3072;   // exchanges' halves while building
constexpr int kMaxList = 128;   // values of a list while merging (two padded halves)
constexpr short kLo = -1, kHi = -2;  // -infinity, +infinity

struct Op {
    short out, a, b;
    bool max;
};

struct List {
    short v[kMaxList] = {};
    int n = 0;
};

// The network while it is built: values 0 .. inputs - 1 are the inputs, each exchange adds two.
struct Builder {
    Op ops[kMaxOps] = {};
    int nops = 0, nvals = 0;
    int n = 0, m = 0;  // window size and median rank, for the rank pruning

    constexpr void exchange(short& p, short& q) {  // p takes the minimum, q the maximum
        if (p == kLo || q == kHi) return;
        if (p == kHi || q == kLo) {
            const short t = p;
            p = q;
            q = t;
            return;
        }
        const short lo = short(nvals++), hi = short(nvals++);
        ops[nops++] = Op{lo, p, q, false};
        ops[nops++] = Op{hi, p, q, true};
        p = lo;
        q = hi;
    }
    constexpr void oem(short* w, int lo, int cnt, int r) {
        const int step = r * 2;
        if (step < cnt) {
            oem(w, lo, cnt, step);
            oem(w, lo + r, cnt, step);
            for (int i = lo + r; i + r < lo + cnt; i += step) exchange(w[i], w[i + r]);
        } else {
            exchange(w[lo], w[lo + r]);
        }
    }
    constexpr void prune(List& l) const {
        for (int i = 0; i < l.n; ++i) {
            if (i > m) l.v[i] = kHi;
            if (l.n - i > n - m) l.v[i] = kLo;
        }
    }
    constexpr List merge(const List& a, const List& b) {
        if (a.n == 0) return b;
        if (b.n == 0) return a;
        int p = 1;
        while (p < a.n || p < b.n) p *= 2;
        short w[kMaxList] = {};
        for (int i = 0; i < p; ++i) {
            w[i] = i < a.n ? a.v[i] : kHi;
            w[p + i] = i < b.n ? b.v[i] : kHi;
        }
        oem(w, 0, 2 * p, 1);
        List r;
        r.n = a.n + b.n;
        for (int i = 0; i < r.n; ++i) r.v[i] = w[i];
        prune(r);
        return r;
    }
    // Merges lists[0 .. k) pairwise, level by level (balanced) or one after another.
    constexpr List merge_all(List* lists, int k, bool balanced) {
        if (!balanced) {
            List r = lists[0];
            for (int i = 1; i < k; ++i) r = merge(r, lists[i]);
            return r;
        }
        while (k > 1) {
            int j = 0;
            for (int i = 0; i < k; i += 2) lists[j++] = i + 1 < k ? merge(lists[i], lists[i + 1]) : lists[i];
            k = j;
        }
        return lists[0];
    }
};

// A finished network: its inputs, its operations in slots, and its outputs' slots.
template <int NIN, int NOUT>
struct Net {
    Op ops[kMaxOps] = {};
    int nops = 0, nslots = 0;
    short in[NIN] = {};    // slot of each input, or -1 when it is never read
    short out[NOUT] = {};  // slot of each output (kLo / kHi never asked for)
};

// Keeps what the outputs need and gives every value a slot.
template <int NIN, int NOUT>
constexpr Net<NIN, NOUT> finish(const Builder& b, const short (&outs)[NOUT]) {
    Net<NIN, NOUT> r;
    bool need[kMaxOps + NIN] = {};
    int last[kMaxOps + NIN] = {};  // last op (kept) reading a value; outputs live to the end
    for (int i = 0; i < NOUT; ++i)
        if (outs[i] >= 0) need[outs[i]] = true;
    bool keep[kMaxOps] = {};
    for (int i = b.nops - 1; i >= 0; --i)
        if (need[b.ops[i].out]) {
            keep[i] = true;
            need[b.ops[i].a] = need[b.ops[i].b] = true;
        }
    for (int i = 0; i < b.nvals; ++i) last[i] = -1;
    for (int i = 0; i < b.nops; ++i)
        if (keep[i]) last[b.ops[i].a] = last[b.ops[i].b] = i;
    for (int i = 0; i < NOUT; ++i)
        if (outs[i] >= 0) last[outs[i]] = kMaxOps;
    short slot[kMaxOps + NIN] = {};
    short freel[kMaxOps + NIN] = {};
    int nfree = 0, nslots = 0;
    auto take = [&]() -> short { return nfree ? freel[--nfree] : short(nslots++); };
    for (int i = 0; i < NIN; ++i) {
        r.in[i] = -1;
        if (need[i]) r.in[i] = slot[i] = take();
    }
    for (int i = 0; i < b.nops; ++i) {
        if (!keep[i]) continue;
        const Op o = b.ops[i];
        // Inputs whose last reader is this op free their slots before the output takes one (the
        // op reads them before it writes); a pair's minimum is written before its maximum reads.
        const bool pairFirst = !o.max && i + 1 < b.nops && keep[i + 1] && b.ops[i + 1].a == o.a &&
                               b.ops[i + 1].b == o.b;
        if (!pairFirst) {
            if (last[o.a] == i) freel[nfree++] = slot[o.a];
            if (last[o.b] == i && o.b != o.a) freel[nfree++] = slot[o.b];
        }
        slot[o.out] = take();
        r.ops[r.nops++] = Op{slot[o.out], slot[o.a], slot[o.b], o.max};
    }
    for (int i = 0; i < NOUT; ++i) r.out[i] = outs[i] >= 0 ? slot[outs[i]] : short(-1);
    r.nslots = nslots;
    return r;
}

// An empty network over `nvals` inputs for the median of a window of n values.
constexpr Builder median_builder(int n, int nvals) {
    Builder b;
    b.n = n;
    b.m = n >> 1;
    b.nvals = nvals;
    return b;
}

// A list of the values first .. first + count - 1 (in order), rank-pruned.
constexpr List inputs(const Builder& b, int first, int count) {
    List l;
    l.n = count;
    for (int i = 0; i < count; ++i) l.v[i] = short(first + i);
    b.prune(l);
    return l;
}

// The median of mw sorted columns of mh values (input c * mh + r: rank r of column c).
template <int MW, int MH>
constexpr Net<MW * MH, 1> build_merge(bool balanced) {
    Builder b = median_builder(MW * MH, MW * MH);
    List cols[MW];
    for (int c = 0; c < MW; ++c) cols[c] = inputs(b, c * MH, MH);
    const List r = b.merge_all(cols, MW, balanced);
    const short outs[1] = {r.v[b.m]};
    return finish<MW * MH, 1>(b, outs);
}

// The same median through the sorted matrix: the values of each rank are sorted across the
// columns (rows and columns of the matrix are then both sorted), so the value at rank k of its
// column and place c of its row has (k + 1)(c + 1) values at or below it and (MH - k)(MW - c) at
// or above it, which sets many of them to an infinity; the rows left are merged.
template <int MW, int MH>
constexpr Net<MW * MH, 1> build_matrix(bool balanced) {
    Builder b = median_builder(MW * MH, MW * MH);
    List rows[MH];
    for (int k = 0; k < MH; ++k) {
        List one[MW];
        for (int c = 0; c < MW; ++c) {
            one[c].n = 1;
            one[c].v[0] = short(c * MH + k);
        }
        rows[k] = b.merge_all(one, MW, true);
        for (int c = 0; c < MW; ++c) {
            if ((k + 1) * (c + 1) > b.m + 1) rows[k].v[c] = kHi;
            if ((MH - k) * (MW - c) > b.n - b.m) rows[k].v[c] = kLo;
        }
    }
    const List r = b.merge_all(rows, MH, balanced);
    const short outs[1] = {r.v[b.m]};
    return finish<MW * MH, 1>(b, outs);
}

template <int MW, int MH>
constexpr Net<MW * MH, 1> best_merge() {
    const Net<MW * MH, 1> c[4] = {build_merge<MW, MH>(true), build_merge<MW, MH>(false),
                                  build_matrix<MW, MH>(true), build_matrix<MW, MH>(false)};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (c[i].nops < c[best].nops) best = i;
    return c[best];
}

// The sorted columns of R output rows at once (R = 1 or 2): rows 0 .. MH + R - 2 in, the rows
// common to every output row sorted once; output r * MH + k is rank k of output row r's column,
// computed only where `used[k]` (the ranks the merge network reads).
template <int MW, int MH, int R>
constexpr Net<MH + R - 1, R * MH> build_columns(const bool (&used)[MH]) {
    Builder b = median_builder(MW * MH, MH + R - 1);
    // Rows R - 1 .. MH - 1 are in every output row's column.
    List common[MH];
    const int nc = MH - (R - 1);
    for (int i = 0; i < nc; ++i) {
        common[i].n = 1;
        common[i].v[0] = short(R - 1 + i);
    }
    const List shared = b.merge_all(common, nc, true);
    short outs[R * MH] = {};
    for (int r = 0; r < R; ++r) {
        List col = shared;
        for (int j = 0; j < R - 1; ++j) {  // output row r adds rows r .. r + R - 2 outside the common ones
            const int row = j < r ? MH + j : j;  // r = 0: rows 0 .. R - 2; r = 1: the row below
            List one;
            one.n = 1;
            one.v[0] = short(row);
            col = b.merge(col, one);
        }
        for (int k = 0; k < MH; ++k) outs[r * MH + k] = used[k] ? col.v[k] : short(-1);
    }
    return finish<MH + R - 1, R * MH>(b, outs);
}

// Runs a network (H::net) over registers of any width: slots v[], ops with compile-time slots.
template <class H, class KT, std::size_t I, class V>
inline __attribute__((always_inline)) void apply(V* v) {
    constexpr Op o = H::net.ops[I];
    if constexpr (o.max)
        v[o.out] = KT::max(v[o.a], v[o.b]);
    else
        v[o.out] = KT::min(v[o.a], v[o.b]);
}
template <class H, class KT, class V, std::size_t... I>
inline __attribute__((always_inline)) void run(V* v, std::index_sequence<I...>) {
    (void)v;  // a network of no exchanges
    (apply<H, KT, I>(v), ...);
}
template <class H, class KT, class V>
inline __attribute__((always_inline)) void run(V* v) {
    run<H, KT, V>(v, std::make_index_sequence<std::size_t(H::net.nops)>());
}

}  // namespace zot::median::net
