// The prime-factor plan (see plan.h).
#include "transform/dft/plan.h"

#include <algorithm>

#include "transform/dft/tables.h"

namespace zot::dft {

// Turns a transform length into the stage records and tables of its prime-factor plan. On one
// header the calls go in a fixed order: plan_factors writes the raw factor list, plan_records
// reorders it, fills the records and adds up the table bytes, and plan_tables writes the tables
// behind the caller's cursor. The last two visit the stages in the same order and share a direct
// table between equal successive generic factors, so a change to the layout in one needs the same
// change in the other.
int factor(int n, int* f) {
    int cnt = 0;
    int r = n;
    while (r % 4 == 0) {
        f[cnt++] = 4;
        r /= 4;
    }
    // The 2 takes the first slot and the 4 it displaces moves to the end: 24 has {4} here and
    // leaves with {2, 4}. With no 4 yet, the same two stores leave just {2}.
    if (r % 2 == 0) {
        f[cnt] = 4;
        f[0] = 2;
        ++cnt;
        r /= 2;
    }
    // a 3 after a lone leading 2 turns it into 6 instead of being kept
    auto append = [&](int d) {
        // For 18 the first 3 turns {2} into {6} and the second is kept, giving {6, 3}. For 24 the
        // 4 behind the 2 blocks the merge, and canonical later makes 8 of that pair.
        if (d == 3 && cnt >= 1 && f[0] == 2 && !(cnt >= 2 && f[1] == 4)) {
            f[0] = 6;
            return;
        }
        f[cnt++] = d;
    };
    bool found = cnt > 0;
    if (r >= 9) {
        int d = 3;
        while (d * d <= r) {
            if (r % d == 0) {
                append(d);
                found = true;
                r /= d;
            } else {
                d += 2;
                if (d > 50) return 0;
            }
        }
    }
    if (!found) return 0;
    if (r > 1) {   // (a power of two, never planned here, would leave no rest)
        if (r > (n % 4 == 0 ? 150 : 50)) return 0;
        append(r);
    }
    return cnt;
}

// 1920 arrives as {2, 4, 4, 4, 3, 5}, merges to {8, 4, 4, 3, 5} and swaps to {5, 4, 4, 3, 8}. A
// second pass would merge that 5 and 4 into 20, so plan_records must run only once per factor
// list.
int canonical(int* f, int cnt) {
    if (cnt >= 2 && f[1] == 4 && f[0] != 6) {
        f[0] *= 4;
        for (int k = 1; k + 1 < cnt; ++k) f[k] = f[k + 1];
        --cnt;
    }
    if (f[0] == 2 || f[0] == 4 || f[0] == 6 || f[0] == 8 || f[0] == 16) std::swap(f[0], f[cnt - 1]);
    return cnt;
}

bool plan_factors(DftSpec1D* s, int n, bool realOdd) {
    int f[kMaxStages + 4];
    int cnt = factor(n, f);
    // A single factor, such as {6} for n = 6, leaves no stage to combine, so it is refused with
    // the header still untouched.
    if (cnt < 2) return false;
    for (int k = 0; k < cnt; ++k) s->stages[k].factor = f[k];
    s->primeFact = 1;
    s->lastStage = cnt - 2;
    s->realOddPF = realOdd ? 1 : 0;
    return true;
}

namespace {

int count_of(const DftSpec1D* s) { return s->lastStage + 2; }

bool generic_odd(std::uint32_t p) { return (p & 1) && p >= 15; }

std::int64_t group_total(const DftSpec1D* s) { return s->stages[s->lastStage].groupCount; }

}  // namespace

std::int64_t plan_records(DftSpec1D* s, int n_plan) {
    int f[kMaxStages];
    int cnt = count_of(s);
    for (int k = 0; k < cnt; ++k) f[k] = static_cast<int>(s->stages[k].factor);
    cnt = canonical(f, cnt);
    for (int k = 0; k < kMaxStages; ++k) s->stages[k].factor = k < cnt ? f[k] : 0;
    s->lastStage = cnt - 2;
    const int last = s->lastStage;
    std::int64_t m = n_plan, l = 1, P = 1;
    std::int64_t bytes = 0, widest = 0;
    std::uint32_t lastTable = 0;
    auto table = [&](std::uint32_t p) {
        if (p != lastTable) bytes += r64(16 * std::int64_t(p));
        lastTable = p;
    };
    for (int i = 0; i <= last; ++i) {
        PrimeFactStage& st = s->stages[i];
        m /= st.factor;
        st.subLength = static_cast<std::uint32_t>(m);
        st.stride = static_cast<std::uint32_t>(l);
        st.groupCount = static_cast<std::uint32_t>(P);
        // The count restarts below a block of more than 2000 values: 3840 = {5, 4, 4, 3, 16}
        // restarts after its first stage and ends with 4 * 4 = 16 groups, while 1920 ends with 5 *
        // 4 * 4 = 80.
        if (i != last) P = (st.factor * m > 2000) ? 1 : P * st.factor;
        l *= st.factor;
        if (generic_odd(st.factor)) {
            table(st.factor);
            widest = std::max<std::int64_t>(widest, (m % 4 == 0 ? 4 : 1) * std::int64_t(st.factor));
        }
        if (i == last && generic_odd(s->stages[i + 1].factor)) {
            table(s->stages[i + 1].factor);
            widest = std::max<std::int64_t>(widest, s->stages[i + 1].factor);
        }
        bytes += r64(8 * std::int64_t(st.factor) * m);
    }
    bytes += r64(4 * group_total(s));
    // The real plan of odd length keeps a complex copy of its input beside the result.
    std::int64_t whole = s->realOddPF ? 2 * std::int64_t(n_plan) : n_plan;
    std::int64_t work = (whole + widest) * 8 + 128;
    s->workBytes = static_cast<std::int32_t>(std::min<std::int64_t>(work, 0x7fffffff));
    return bytes;
}

void plan_tables(DftSpec1D* s, int n_plan, const C32* base, int baseLen, std::uint8_t** cursor) {
    const int last = s->lastStage;
    const float* lastTable = nullptr;
    std::uint32_t lastFactor = 0;
    auto table = [&](std::uint32_t p) {
        if (p != lastFactor) {
            lastTable = init_direct_table(static_cast<int>(p), base, baseLen, *cursor);
            *cursor = reinterpret_cast<std::uint8_t*>(const_cast<float*>(lastTable)) + 16 * std::int64_t(p);
            lastFactor = p;
        }
        return lastTable;
    };
    const std::int64_t ratio = baseLen / n_plan;
    for (int i = 0; i <= last; ++i) {
        PrimeFactStage& st = s->stages[i];
        st.factorTable = generic_odd(st.factor) ? table(st.factor) : nullptr;
        if (i == last) {
            PrimeFactStage& q = s->stages[i + 1];
            q.factorTable = generic_odd(q.factor) ? table(q.factor) : nullptr;
        }
        // baseLen must be a multiple of n_plan. Then f * m * d equals baseLen and the index d * r
        // * t stays below it without a modulo: with n_plan 1080, baseLen 2160 and f = 3, m = 72,
        // stride 5, d is 10 and the largest index 10 * 2 * 71 = 1420.
        const std::int64_t f = st.factor, m = st.subLength, d = st.stride * ratio;
        C32* tw = align64<C32>(*cursor);
        for (std::int64_t r = 0; r < f; ++r)
            for (std::int64_t t = 0; t < m; ++t) tw[r * m + t] = base[d * r * t];
        st.twiddles = tw;
        *cursor = reinterpret_cast<std::uint8_t*>(tw + f * m);
    }
    // Group table: entry K of the innermost groups of the final block is the input offset of
    // the group's first element.
    const std::int64_t B = group_total(s);
    auto* g = align64<std::int32_t>(*cursor);
    std::int64_t len = 1;
    g[0] = 0;
    for (int i = last - 1; i >= 0; --i) {
        const std::int32_t f = static_cast<std::int32_t>(s->stages[i].factor);
        if (len == B) {
            for (std::int64_t k = 0; k < len; ++k) g[k] *= f;
            continue;
        }
        // The table grows in place, so a runs downwards: the a = 0 pass overwrites the old entries
        // only after the others have read them. Two factors 4 give {0, 4, 8, 12, 1, ...}; once len
        // reaches B, the stages further out only scale the offsets.
        for (std::int64_t a = f - 1; a >= 0; --a)
            for (std::int64_t k = len - 1; k >= 0; --k) g[a * len + k] = f * g[k] + std::int32_t(a);
        len *= f;
    }
    s->groupBase = g;
    *cursor = reinterpret_cast<std::uint8_t*>(g + B);
}

}  // namespace zot::dft
