// The window sums along rows and columns and the weighted sums of rows (column dot products) of
// the name-driven element-wise harness (the window group): their calls, their arguments for the
// checks, and runs of their own against the rules of reference/window.h.
#include <sstream>

#include "names/harness.h"
#include "reference/window.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    if (m.fam == Fam::DotCol)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, VS, int, VD, int)>(f)(a.s, a.vals, int(a.h), a.d, int(a.w)); };
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.mask, a.anchor); };
}

// The window sums: the region inside a source whose margins on the summed axis hold the values
// the windows read past it (the last byte of the source against an inaccessible page), rows of
// either walked upward at times (no step is tested); masks short and long, at times past the
// 32-bit sums of the 16-bit types, anchors at both ends; every element against the exact window sum
// rounded once.
::testing::AssertionResult run_window(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h, C = m.ns;
    const bool column = m.n.stem == "SumWindowColumn";
    i64 mask = rng() % 4 ? 1 + i64(rng() % 9) : 1 + i64(rng() % 70);
    // 64-bit sums: 16u beyond 32768 values, 16s beyond 65535 (small regions only).
    if (m.S != "8u" && !sh.step && w <= 4 && rng() % 8 == 0) mask = (m.S == "16u" ? 32769 : 65536) + i64(rng() % 100);
    const i64 anchors[] = {0, mask - 1, i64(rng() % (unsigned long long)(mask))};
    const i64 anchor = anchors[rng() % 3];
    const i64 sw = column ? w : w + mask - 1, shh = column ? h + mask - 1 : h;  // the source with its margins
    Side src(sw, shh, C, m.es, false, sh.step ? sh.step : pick_step(sw * C * m.es, rng), -1, rng);
    Side dst(w, h, C, 4, false, sh.step ? sh.step + 2 : pick_step(w * C * 4, rng), int(rng() % 65) - 1, rng);
    with_type(m.S, [&](auto t) { fill_typed<decltype(t), decltype(t)>(m, src, rng); });
    fill_bytes(dst, rng);
    const bool up_s = !sh.step && rng() % 4 == 0, up_d = !sh.step && rng() % 4 == 0;
    // The memory row of source row j (j from -anchor on the column axis), and of destination row y.
    auto src_row = [&](i64 j) { const i64 r = column ? j + anchor : j; return up_s ? shh - 1 - r : r; };
    auto dst_row = [&](i64 y) { return up_d ? h - 1 - y : y; };
    Args a;
    a.w = w, a.h = h;
    a.s = src.elem(column ? 0 : anchor, src_row(0), 0), a.ss = up_s ? -src.step() : src.step();
    a.d = dst.elem(0, dst_row(0), 0), a.ds = up_d ? -dst.step() : dst.step();
    a.mask = int(mask), a.anchor = int(anchor);
    const auto src0 = src.snapshot();
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " mask " << mask << " anchor " << anchor << " steps " << a.ss << "/" << a.ds;
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !dst.guards_intact() || src.snapshot() != src0)
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or the source changed";
    bool ok = true;
    std::string why;
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (i64 y = 0; y < h && ok; ++y)
            for (i64 x = 0; x < w && ok; ++x)
                for (i64 c = 0; c < C && ok; ++c) {
                    // Value k of the window of (x, y): column x - anchor + k of the row, or row
                    // y - anchor + k of the column.
                    auto value = [&](i64 k) -> long long {
                        if (column) return (long long)value_at<T>(src.elem(x, src_row(y - anchor + k), c));
                        return (long long)value_at<T>(src.elem(x + k, src_row(y), c));
                    };
                    const float want = ref::window_sum(value, mask), got = value_at<float>(dst.elem(x, dst_row(y), c));
                    if (std::memcmp(&want, &got, 4) != 0)
                        ok = false, why = "element (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(c) + ") got " +
                                          std::to_string(got) + " want " + std::to_string(want);
                }
    });
    if (!ok) return ::testing::AssertionFailure() << ctx.str() << ": " << why;
    return ::testing::AssertionSuccess();
}

// The weighted sums of 1 ... 11 rows of the width's length: every row, the coefficients and the
// destination against an inaccessible page or at any offset (also off the element size); one row
// with a coefficient of 0 or 1 at times; every element within the bound of its sum.
::testing::AssertionResult run_dotcol(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 len = sh.w, es = m.es;
    const int n = rng() % 6 == 0 ? 1 : 1 + int(rng() % 11);
    auto place = [&] { return rng() % 2 ? -1 : int(rng() % 64); };
    std::vector<std::unique_ptr<Rows>> rows;
    std::vector<const void*> ptrs;
    Rows coef(n * es, 1, n * es, -1), dst(len * es, 1, len * es, place());
    std::vector<long double> cv(static_cast<size_t>(n));
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (int r = 0; r < n; ++r) {
            rows.push_back(std::make_unique<Rows>(len * es, 1, len * es, place()));
            for (i64 i = 0; i < len; ++i) {
                const T v = T(double(int(rng() % 8001) - 4000) / 4 * (rng() % 8 == 0 ? std::ldexp(1.0, int(rng() % 41) - 20) : 1.0));
                std::memcpy(rows.back()->at(0) + i * es, &v, sizeof(T));
            }
            ptrs.push_back(rows.back()->at(0));
            const T c = n == 1 && rng() % 2 ? T(rng() % 2) : T(std::uniform_real_distribution<double>(-4.0, 4.0)(rng));
            std::memcpy(coef.at(0) + r * es, &c, sizeof(T));
            cv[size_t(r)] = c;
        }
    });
    for (i64 b = 0; b < len * es; ++b) dst.at(0)[b] = u8(rng());
    Args a;
    a.w = len, a.h = n;
    a.s = ptrs.data(), a.vals = coef.at(0), a.d = dst.at(0);
    std::vector<std::vector<u8>> rows0;
    for (const auto& r : rows) rows0.push_back(r->bytes());
    std::ostringstream ctx;
    ctx << m.n.full << " " << n << " rows of " << len;
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    bool same = dst.guards_intact() && coef.guards_intact();
    for (size_t r = 0; r < rows.size(); ++r) same = same && rows[r]->bytes() == rows0[r];
    if (!same) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or a row changed";
    std::string why;
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (i64 i = 0; i < len && why.empty(); ++i) {
            std::vector<long double> v(static_cast<size_t>(n));
            for (int r = 0; r < n; ++r) v[size_t(r)] = (long double)value_at<T>(rows[size_t(r)]->at(0) + i * es);
            const T got = value_at<T>(dst.at(0) + i * es);
            const ref::ColumnDot want(cv.data(), v.data(), n, es == 4 ? -24 : -53);
            bool ok;
            if (n == 1 && (cv[0] == 1 || cv[0] == 0)) {  // a copy, or +0
                const T exact = cv[0] == 1 ? value_at<T>(rows[0]->at(0) + i * es) : T(0);
                ok = std::memcmp(&exact, &got, sizeof(T)) == 0;
            } else {
                ok = std::fabs((long double)got - want.sum) <= want.bound;
            }
            if (!ok)
                why = "element " + std::to_string(i) + " got " + std::to_string(double(got)) + " want " + std::to_string(double(want.sum)) +
                      " bound " + std::to_string(double(want.bound));
        }
    });
    if (!why.empty()) return ::testing::AssertionFailure() << ctx.str() << ": " << why;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    return e.m.fam == Fam::DotCol ? run_dotcol(e, sh, rng) : run_window(e, sh, rng);
}

// --- The checks ------------------------------------------------------------------------------------

// The row arrays of the column dot products: two rows in the arena then null entries (rows past
// the count are never read), and the same with a null among the first two.
const void* rows_ok[4];
const void* first_null[4];
const void* second_null[4];

void prepare(const Model& m, Args& good) {
    if (m.fam == Fam::DotCol) {
        const u8* r = static_cast<const u8*>(good.s2);
        rows_ok[0] = second_null[0] = r, rows_ok[1] = first_null[1] = r + 64;
        rows_ok[2] = rows_ok[3] = first_null[0] = second_null[1] = nullptr;
        good.s = rows_ok;
        return;
    }
    good.mask = 3, good.anchor = 1;  // the windows read a row or a column of the arena past the region
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    switch (fault) {
        case 'N':
            v.push_back([](Args& a) { a.s = nullptr; });
            if (m.fam == Fam::DotCol) v.push_back([](Args& a) { a.vals = nullptr; });
            v.push_back([](Args& a) { a.d = nullptr; });
            break;
        case 'V':
            v.push_back([](Args& a) { a.s = first_null; });
            v.push_back([](Args& a) { a.s = second_null; });
            break;
        case 'F':
            for (int k : {0, -1, INT_MIN}) v.push_back([k](Args& a) { a.mask = k; });
            break;
        case 'Y':  // the anchor at the mask size, below 0
            v.push_back([](Args& a) { a.anchor = a.mask; });
            for (int k : {-1, INT_MIN, INT_MAX}) v.push_back([k](Args& a) { a.anchor = k; });
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

const Hooks window_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants};

}  // namespace zn
