// The sums, means and extrema and the threshold of largest between-class variance of the
// name-driven element-wise harness: their calls and a run of their own against the per-channel rule.
#include <sstream>

#include "names/harness.h"
#include "reference/otsu.h"
#include "reference/stats.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    const std::string& st = m.n.stem;
    if (m.fam == Fam::Otsu)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD)>(f)(a.s, int(a.ss), size32(a), a.d); };
    if (st == "MinMax")
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD, VD)>(f)(a.s, int(a.ss), size32(a), a.d, a.r2); };
    if ((st == "Sum" || st == "Mean") && m.S == "32f")
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD, int)>(f)(a.s, int(a.ss), size32(a), a.d, a.hint); };
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, VD)>(f)(a.s, int(a.ss), size32(a), a.d); };
}

// The threshold: sources of one value, of a few values, of two clusters or of any values; the
// result one byte before an inaccessible page. It must be a split of the greatest variance (the
// first of equal ones up to double rounding: a split after a value the image holds, within a
// relative 2^-40 of the exact greatest).
::testing::AssertionResult run_otsu(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    Side src(w, h, 1, 1, false, sh.step ? sh.step : pick_step(w, rng), int(rng() % 65) - 1, rng);
    const int kind = int(rng() % 4), c1 = int(rng() % 256), c2 = int(rng() % 256), spread = 1 + int(rng() % 40);
    u8 few[4];
    for (u8& v : few) v = u8(rng());
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x) {
            int v = int(rng() % 256);
            if (kind == 0) v = c1;
            if (kind == 1) v = few[rng() % 4];
            if (kind == 2) v = std::clamp((rng() % 2 ? c1 : c2) + int(rng() % (2 * spread + 1)) - spread, 0, 255);
            *src.elem(x, y, 0) = u8(v);
        }
    Rows r(1, 1, 1, -1);
    *r.at(0) = 0xA5;
    Args a;
    a.w = w, a.h = h;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.d = r.at(0);
    const auto src0 = src.snapshot();
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " step " << a.ss << " kind " << kind;
    const StatusCode status = e.call(a);
    if (status != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << status;
    if (!src.guards_intact() || !r.guards_intact() || src.snapshot() != src0)
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or the source changed";
    std::array<std::int64_t, 256> hist{};
    for (u8 v : src0) ++hist[v];
    const auto splits = ref::otsu_splits(hist);
    int want = 0;
    for (int t = 1; t < 256; ++t)
        if (ref::otsu_above(splits[size_t(t)], splits[size_t(want)])) want = t;
    const int got = *r.at(0);
    auto measure = [&](int t) { return (long double)splits[size_t(t)].num / (long double)splits[size_t(t)].den; };
    const bool ok = got == want || (hist[size_t(got)] > 0 && measure(got) >= measure(want) * (1.0L - std::ldexp(1.0L, -40)));
    if (!ok) return ::testing::AssertionFailure() << ctx.str() << ": threshold " << got << ", not " << want;
    return ::testing::AssertionSuccess();
}

// The threshold's step: 0, negative, or shorter than the row (of 3 pixels in the checks).
std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    if (m.fam != Fam::Otsu || fault != 'S') return {};
    return {[](Args& a) { a.ss = 0; }, [](Args& a) { a.ss = -1; }, [](Args& a) { a.ss = 2; }, [](Args& a) { a.ss = INT_MIN; }};
}

// The statistics: one call over a guarded source (no step is tested: rows upward at times, or
// every row read at the first one with a step of 0), the results in arrays that end at an
// inaccessible page, against the per-channel rule.
::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    if (m.fam == Fam::Otsu) return run_otsu(e, sh, rng);
    const i64 w = sh.w, h = sh.h;
    const std::string& st = m.n.stem;
    const bool sums = st == "Sum" || st == "Mean";
    const int nres = m.n.a == "AC4" ? 3 : m.ns, rb = sums ? 8 : m.es;
    Side src(w, h, m.ns, m.es, false, sh.step ? sh.step : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
    fill_source(SameType{}, m, src, rng);
    // The extrema: at times every element one value, and in each channel (alpha too) one element
    // below it and one above it, often in the first or last pixel of a row: a lane, a tail or a
    // channel left out, or an alpha taken in, shows.
    if (!sums && rng() % 3 == 0)
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            const T mid = T(100);
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (int k = 0; k < m.ns; ++k) std::memcpy(src.elem(x, y, k), &mid, sizeof(T));
            auto column = [&] { return std::array<i64, 3>{0, w - 1, i64(rng() % w)}[rng() % 3]; };
            for (int k = 0; k < m.ns; ++k) {
                const T low = T(99 - int(rng() % 90)), high = T(101 + int(rng() % 90));
                std::memcpy(src.elem(column(), i64(rng() % h), k), &low, sizeof(T));
                std::memcpy(src.elem(column(), i64(rng() % h), k), &high, sizeof(T));
            }
        });
    Rows r1(nres * rb, 1, nres * rb, -1), r2(nres * rb, 1, nres * rb, -1);
    Args a;
    a.w = w, a.h = h;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.d = r1.at(0), a.r2 = r2.at(0);
    a.hint = rng() % 2 ? HintPrecise : HintQuick;
    const bool upward = h > 1 && rng() % 4 == 0, zero = !upward && h > 1 && rng() % 4 == 0;
    if (upward) a.s = src.elem(0, h - 1, 0), a.ss = -a.ss;
    if (zero) a.ss = 0;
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
                for (int k = 0; k < nres; ++k) ch[k].add(double(value_at<T>(src.elem(x, zero ? 0 : y, k))));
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

const Hooks stats_hooks = {&call, nullptr, nullptr, &run, nullptr, &variants};

}  // namespace zn
