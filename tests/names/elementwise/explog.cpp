// The exponentials and logarithms of the name-driven element-wise harness: their calls and the rule
// of each element.
#include "names/harness.h"
#include "reference/explog.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    if (m.n.sfs) return image_call<int>(f, m.n.in_place, [](const Args& a) { return std::tuple<int>(a.sf); });
    return image_call<>(f, m.n.in_place, [](const Args&) { return std::tuple<>(); });
}

template <class S>
Check typed(const Model& m, const Args& a) {
    const int sf = a.sf;
    const bool ln = m.n.stem == "Ln";
    return [=](const u8* sp, const u8*, int, const u8* gp, std::string* why) {
        const Elem<S, S> e(sp, gp, why);
        const S x = e.x, got = e.got;
        if constexpr (is_float<S>) {
            const long double want = ln ? ref::ln_exact(x) : ref::exp_exact(x);
            return ref::float_close(got, want) || e.fail(double(want));
        } else {
            // The 16s logarithms of the factors -13 ... -1 are evaluated in single precision:
            // within 2^-21 of the result (relative) of a half, either neighbour.
            if constexpr (std::is_same_v<S, zot16s>)
                if (ln && sf >= -13 && sf <= -1 && ref::ln_near_half(x, sf, -21) && std::abs(int(got) - int(ref::ln_sfs<S>(x, sf))) <= 1)
                    return true;
            if (e.exact(ln ? ref::ln_sfs<S>(x, sf) : ref::exp_sfs<S>(x, sf))) return true;
            *why += " sf " + std::to_string(sf);
            return false;
        }
    };
}

Check check(const Model& m, const Args& a) {
    return check_over(SameType{}, m, [&](auto s, auto) { return typed<decltype(s)>(m, a); });
}

}  // namespace

const Hooks explog_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, nullptr};

}  // namespace zn
