// The extrema with their positions, the counts in a range and the dot products of the name-driven
// element-wise harness: their calls and a run of their own against the per-channel rule.
#include <sstream>

#include "names/harness.h"
#include "reference/stats.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    if (m.fam == Fam::Indx)
        return [f](const Args& a) {
            return reinterpret_cast<StatusCode (*)(const void*, int, ImageSize, void*, void*, void*)>(f)(a.s, int(a.ss), size32(a), a.d, a.r2, a.r3);
        };
    if (m.fam == Fam::Dot)
        return [f](const Args& a) {
            return reinterpret_cast<StatusCode (*)(const void*, int, const void*, int, ImageSize, void*)>(f)(a.s, int(a.ss), a.s2, int(a.ss2), size32(a), a.d);
        };
    // The counts: the bounds by value (one channel) or as arrays, after the counts.
    Call c;
    auto with_elem = [&](auto e) {
        using E = decltype(e);
        c = [f](const Args& a) {
            auto get = [&](int i) -> E {
                if constexpr (std::is_pointer_v<E>) return a.arr[i];
                else return value_at<E>(a.arr[i]);
            };
            return reinterpret_cast<StatusCode (*)(const void*, int, ImageSize, void*, E, E)>(f)(a.s, int(a.ss), size32(a), a.d, get(0), get(1));
        };
    };
    if (m.n.a == "C1") with_type(m.S, with_elem);
    else with_elem(static_cast<const void*>(nullptr));
    return c;
}

void fill(const Model& m, Side& side, std::mt19937_64& rng) {
    if (m.fam == Fam::Dot) fill_source(ToType<zot64f>{}, m, side, rng);  // one double a channel
    else fill_source(SameType{}, m, side, rng);
}

// The extrema with their positions, the counts in a range and the dot products: one call over
// guarded sources (rows walked upward at times where no positive step is required), the results in
// arrays that end at an inaccessible page, against the per-channel rule; AC4 reports the colour
// channels only.
::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    const int nres = m.n.a == "AC4" ? 3 : m.ns;
    auto side = [&](int extra) {
        return std::make_unique<Side>(w, h, m.ns, m.es, false, sh.step ? sh.step + extra : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
    };
    const auto src = side(0);
    const auto src2 = m.two ? side(3) : nullptr;
    fill(m, *src, rng);
    if (src2) fill(m, *src2, rng);
    const int rb = m.fam == Fam::Indx ? m.es : m.fam == Fam::Count ? 4 : 8;  // bytes of one result
    Rows r1(nres * rb, 1, nres * rb, -1), r2(nres * 4, 1, nres * 4, -1), r3(nres * 4, 1, nres * 4, -1);
    Rows lower(nres * m.es, 1, nres * m.es, -1), upper(nres * m.es, 1, nres * m.es, -1);
    Args a;
    a.w = w, a.h = h;
    a.s = src->elem(0, 0, 0), a.ss = src->step();
    if (src2) a.s2 = src2->elem(0, 0, 0), a.ss2 = src2->step();
    a.d = r1.at(0), a.r2 = r2.at(0), a.r3 = r3.at(0);
    a.arr[0] = lower.at(0), a.arr[1] = upper.at(0);
    if (m.fam == Fam::Count)  // bounds in order, equal at times
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (int k = 0; k < nres; ++k) {
                T b[2] = {draw<T, T>(rng, m), draw<T, T>(rng, m)};
                for (T& v : b)
                    while (v != v) v = draw<T, T>(rng, m);
                if (rng() % 4 == 0) b[1] = b[0];
                if (b[1] < b[0]) std::swap(b[0], b[1]);
                std::memcpy(lower.at(0) + k * m.es, &b[0], sizeof(T));
                std::memcpy(upper.at(0) + k * m.es, &b[1], sizeof(T));
            }
        });
    const bool upward = m.fam != Fam::Count && h > 1 && rng() % 4 == 0;
    if (upward) {
        a.s = src->elem(0, h - 1, 0), a.ss = -a.ss;
        if (src2) a.s2 = src2->elem(0, h - 1, 0), a.ss2 = -a.ss2;
    }
    const auto src0 = src->snapshot();
    const auto src20 = src2 ? src2->snapshot() : std::vector<u8>();
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << (upward ? " upward" : "") << " steps " << a.ss << "/" << a.ss2;
    const StatusCode status = e.call(a);
    if (status != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << status;
    if (!src->guards_intact() || (src2 && !src2->guards_intact()) || !r1.guards_intact() || !r2.guards_intact() || !r3.guards_intact() ||
        src->snapshot() != src0 || (src2 && src2->snapshot() != src20))
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or a source changed";
    std::string why;
    // Row y of the call is memory row y, or h - 1 - y when walked upward.
    auto at = [&](Side& sd, i64 x, i64 y, int k) { return sd.elem(x, upward ? h - 1 - y : y, k); };
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (int k = 0; k < nres && why.empty(); ++k) {
            if (m.fam == Fam::Indx) {
                const bool low = m.n.stem == "MinIndx";
                ref::Extremum ex;
                for (i64 y = 0; y < h; ++y)
                    for (i64 x = 0; x < w; ++x) ex.add(low, double(value_at<T>(at(*src, x, y, k))), x, y);
                const double v = double(value_at<T>(r1.at(0), k));
                const int gx = value_at<int>(r2.at(0), k), gy = value_at<int>(r3.at(0), k);
                if (v != ex.v || gx != ex.x || gy != ex.y)
                    why = "channel " + std::to_string(k) + " got " + std::to_string(v) + " at " + std::to_string(gx) + "," + std::to_string(gy) +
                          " want " + std::to_string(ex.v) + " at " + std::to_string(ex.x) + "," + std::to_string(ex.y);
            } else if (m.fam == Fam::Count) {
                const long double lo = (long double)value_at<T>(lower.at(0), k), hi = (long double)value_at<T>(upper.at(0), k);
                long long want = 0;
                for (i64 y = 0; y < h; ++y)
                    for (i64 x = 0; x < w; ++x) want += ref::in_range((long double)value_at<T>(src->elem(x, y, k)), lo, hi);
                const int got = value_at<int>(r1.at(0), k);
                if (got != want)
                    why = "channel " + std::to_string(k) + " [" + std::to_string(double(lo)) + ", " + std::to_string(double(hi)) + "] got " +
                          std::to_string(got) + " want " + std::to_string(want);
            } else {
                ref::Dot dot;
                for (i64 y = 0; y < h; ++y)
                    for (i64 x = 0; x < w; ++x) dot.add((long double)value_at<T>(at(*src, x, y, k)), (long double)value_at<T>(at(*src2, x, y, k)));
                const double got = value_at<double>(r1.at(0), k);
                const long double bound = dot.bound(m.es <= 2);
                // An exact sum is the double nearest to it.
                const bool ok = m.es <= 2 ? got == double(dot.sum) : std::fabs((long double)got - dot.sum) <= bound;
                if (!ok)
                    why = "channel " + std::to_string(k) + " got " + std::to_string(got) + " want " + std::to_string(double(dot.sum)) + " bound " +
                          std::to_string(double(bound));
            }
        }
    });
    if (!why.empty()) return ::testing::AssertionFailure() << ctx.str() << ": " << why;
    return ::testing::AssertionSuccess();
}

}  // namespace

const Hooks reduce_hooks = {&call, nullptr, nullptr, &run, nullptr, nullptr};

}  // namespace zn
