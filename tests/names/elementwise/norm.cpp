// The norms, norms of differences and relative norms of the name-driven element-wise harness: their
// calls and a run of their own against the per-channel rule.
#include <sstream>

#include "names/harness.h"
#include "reference/norm.h"

namespace zn {
namespace {

// The result (one double a channel) at d; 32f L1 and L2 take the hint.
Call call(const Model& m, void* f) {
    const bool hint = m.S == "32f" && m.norm != ref::NormKind::Inf;
    if (m.two && hint)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VS, int, ImageSize, void*, int)>(f)(a.s, int(a.ss), a.s2, int(a.ss2), size32(a), a.d, a.hint); };
    if (m.two)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VS, int, ImageSize, void*)>(f)(a.s, int(a.ss), a.s2, int(a.ss2), size32(a), a.d); };
    if (hint)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, void*, int)>(f)(a.s, int(a.ss), size32(a), a.d, a.hint); };
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, void*)>(f)(a.s, int(a.ss), size32(a), a.d); };
}

// The norms: one call over guarded sources (at times a channel of the second image all 0, so that
// a relative norm meets its zero reference), the results in an array that ends at an inaccessible
// page, against the per-channel rule.
::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    auto side = [&](int extra) {
        return std::make_unique<Side>(w, h, m.ns, m.es, false, sh.step ? sh.step + extra : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
    };
    const auto src = side(0), src2 = side(3);
    fill_source(SameType{}, m, *src, rng);
    fill_source(SameType{}, m, *src2, rng);
    for (int k = 0; k < m.ns; ++k)
        if (rng() % 8 == 0)
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x) {
                    std::memset(src2->elem(x, y, k), 0, size_t(m.es));
                    if (rng() % 2) std::memset(src->elem(x, y, k), 0, size_t(m.es));
                }
    Rows out(m.ns * 8, 1, m.ns * 8, -1);
    Args a;
    a.w = w, a.h = h;
    a.s = src->elem(0, 0, 0), a.ss = src->step();
    a.s2 = src2->elem(0, 0, 0), a.ss2 = src2->step();
    a.d = out.at(0);
    a.hint = std::array<int, 4>{HintPrecise, HintPrecise, HintQuick, 1}[rng() % 4];
    const auto src0 = src->snapshot(), src20 = src2->snapshot();
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " steps " << a.ss << "/" << a.ss2 << " hint " << a.hint;
    const StatusCode status = e.call(a);
    if (!src->guards_intact() || !src2->guards_intact() || !out.guards_intact() || src->snapshot() != src0 || src2->snapshot() != src20)
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or a source changed";
    bool zero_ref = false;
    std::string why;
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (int k = 0; k < m.ns && why.empty(); ++k) {
            ref::NormSums sums;
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x) sums.add(value_at<T>(src->elem(x, y, k)), value_at<T>(src2->elem(x, y, k)), m.two);
            const double got = value_at<double>(out.at(0), k);
            long double want, bound = 0;
            if constexpr (is_float<T>) {
                const long double d = m.norm == ref::NormKind::Inf ? sums.rinf : m.norm == ref::NormKind::L1 ? sums.rl1 : sums.rl2;
                const long double n = m.norm == ref::NormKind::Inf ? sums.inf : m.norm == ref::NormKind::L1 ? sums.l1 : sums.l2;
                if (m.norm_rel && d == 0) {
                    zero_ref = true;
                    want = n == 0 ? NAN : INFINITY;
                } else {
                    want = ref::float_norm(sums, m.norm, m.two, m.norm_rel, m.ns, a.hint == HintPrecise, &bound);
                }
            } else {
                want = ref::int_norm(sums, m.norm, m.norm_rel, &zero_ref);
                // The root of a double quotient: within a unit of its last place.
                if (m.norm_rel && m.norm == ref::NormKind::L2) bound = std::ldexp(want, -52);
            }
            const bool ok = std::isnan(want) ? std::isnan(got) : std::isinf(want) ? got == double(want) : std::fabs((long double)got - want) <= bound;
            if (!ok) why = "channel " + std::to_string(k) + " got " + std::to_string(got) + " want " + std::to_string(double(want)) +
                           " bound " + std::to_string(double(bound));
        }
    });
    if (!why.empty()) return ::testing::AssertionFailure() << ctx.str() << ": " << why;
    const StatusCode want_st = zero_ref ? StatusDivByZeroWarning : StatusOk;
    if (status != want_st) return ::testing::AssertionFailure() << ctx.str() << ": status " << status << ", not " << want_st;
    return ::testing::AssertionSuccess();
}

}  // namespace

const Hooks norm_hooks = {&call, nullptr, nullptr, &run, nullptr, nullptr};

}  // namespace zn
