// The sums, means and extrema of the name-driven element-wise harness: their calls and a run of
// their own against the per-channel rule.
#include <sstream>

#include "names/harness.h"
#include "reference/stats.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    const std::string& st = m.n.stem;
    if (st == "MinMax")
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD, VD)>(f)(a.s, int(a.ss), size32(a), a.d, a.r2); };
    if ((st == "Sum" || st == "Mean") && m.S == "32f")
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD, int)>(f)(a.s, int(a.ss), size32(a), a.d, a.hint); };
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD)>(f)(a.s, int(a.ss), size32(a), a.d); };
}

// The statistics: one call over a guarded source (rows upward at times: no step is tested), the
// results in arrays that end at an inaccessible page, against the per-channel rule.
::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    const std::string& st = m.n.stem;
    const bool sums = st == "Sum" || st == "Mean";
    const int nres = m.n.a == "AC4" ? 3 : m.ns, rb = sums ? 8 : m.es;
    Side src(w, h, m.ns, m.es, false, sh.step ? sh.step : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
    fill_source(SameType{}, m, src, rng);
    Rows r1(nres * rb, 1, nres * rb, -1), r2(nres * rb, 1, nres * rb, -1);
    Args a;
    a.w = w, a.h = h;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.d = r1.at(0), a.r2 = r2.at(0);
    a.hint = rng() % 2 ? HintPrecise : HintQuick;
    const bool upward = h > 1 && rng() % 4 == 0;
    if (upward) a.s = src.elem(0, h - 1, 0), a.ss = -a.ss;
    const auto src0 = src.snapshot();
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << (upward ? " upward" : "") << " step " << a.ss << " hint " << a.hint;
    const StatusCode status = e.call(a);
    if (status != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << status;
    if (!src.guards_intact() || !r1.guards_intact() || !r2.guards_intact() || src.snapshot() != src0)
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or the source changed";
    ref::Channel ch[4];
    std::string why;
    bool ok = true;
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                for (int k = 0; k < nres; ++k) ch[k].add(double(value_at<T>(src.elem(x, y, k))));
        for (int k = 0; k < nres && ok; ++k) {
            const long double n = (long double)(w * h), mean = ch[k].sum / n;
            double got = 0, want = 0;
            long double bound = 0;
            if (sums) {
                got = value_at<double>(r1.at(0), k);
                const long double sb = is_float<T> ? ref::sum_bound(w * h, ch[k].magnitude, a.hint == HintPrecise) : 0;
                // An integer mean is the exact sum divided by the pixel count (one channel) or times
                // its reciprocal (several), in double; a float mean within the sum's bound over n.
                const double count = double(w * h), total = double(ch[k].sum);
                if (st == "Sum") want = total, bound = sb;
                else if (!is_float<T>) want = m.ns == 1 ? total / count : (1.0 / count) * total;
                else want = double(mean), bound = sb / n + std::ldexp(std::fabs(mean), -51);
            } else {
                const bool second = st == "Max";
                got = double(value_at<T>(r1.at(0), k));
                want = second ? ch[k].hi : ch[k].lo;
                if (st == "MinMax" && double(value_at<T>(r2.at(0), k)) != ch[k].hi)
                    ok = false, why = "maximum " + std::to_string(double(value_at<T>(r2.at(0), k))) + " want " + std::to_string(ch[k].hi);
            }
            if (ok && !(std::fabs((long double)got - (long double)want) <= bound))
                ok = false, why = "channel " + std::to_string(k) + " got " + std::to_string(got) + " want " + std::to_string(want);
        }
    });
    if (!ok) return ::testing::AssertionFailure() << ctx.str() << ": " << why;
    return ::testing::AssertionSuccess();
}

}  // namespace

const Hooks stats_hooks = {&call, nullptr, nullptr, &run, nullptr, nullptr};

}  // namespace zn
