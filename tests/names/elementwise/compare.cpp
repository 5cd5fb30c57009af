// The comparisons and the per-pixel extrema of two images of the name-driven element-wise harness:
// their calls and the rule of each element.
#include "names/harness.h"
#include "reference/compare.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) { return operation_call<Tails<Tail::None, Tail::Op, Tail::Eps>>(m, f); }

// One 8u channel: 255 where the relation holds in every channel of the pixel.
template <class S>
Check compare_check(const Model& m, const Args& a) {
    const Operands ops(m, a);
    const bool eps_form = m.eps;
    const int cmp = a.cmp, ncmp = m.n.a == "AC4" ? 3 : m.ns;
    const float eps = a.eps;
    return [=](const u8* sp, const u8* second, int, const u8* gp, std::string* why) {
        const Elem<S, zot8u> e(sp, gp, why);
        // The channels of the pixel follow the element of channel 0.
        bool all = true;
        for (int j = 0; j < ncmp; ++j) {
            const S xv = value_at<S>(sp, j);
            const S yv = ops.two ? value_at<S>(second, j) : value_at<S>(ops.consts.data(), ops.nconst == 1 ? 0 : j);
            if constexpr (is_float<S>) all = all && (eps_form ? ref::within(xv, yv, eps) : ref::relation(cmp, xv, yv));
            else all = all && ref::relation(cmp, xv, yv);
        }
        if (e.exact(all ? 255 : 0)) return true;
        *why += " relation " + std::to_string(cmp) + " tolerance " + std::to_string(eps);
        return false;
    };
}

template <class S>
Check every_check(const Model& m, const Args& a) {
    const Operands ops(m, a);
    const bool larger = m.larger;
    return [=](const u8* sp, const u8* second, int k, const u8* gp, std::string* why) {
        const Elem<S, S> e(sp, gp, why);
        const S y = ops.at<S>(second, k), want = ref::extremum<S>(larger, e.x, y);
        if (e.exact(want)) return true;
        *why += " second " + std::to_string(double(y));
        return false;
    };
}

Check check(const Model& m, const Args& a) {
    if (m.fam == Fam::Compare) return check_over(ToType<zot8u>{}, m, [&](auto s, auto) { return compare_check<decltype(s)>(m, a); });
    return check_over(SameType{}, m, [&](auto s, auto) { return every_check<decltype(s)>(m, a); });
}

void fill(const Model& m, Side& side, std::mt19937_64& rng) {
    if (m.fam == Fam::Compare) fill_source(ToType<zot8u>{}, m, side, rng);
    else fill_source(SameType{}, m, side, rng);
}

}  // namespace

const Hooks compare_hooks = {&call, &check, &fill, nullptr, nullptr, nullptr};

}  // namespace zn
