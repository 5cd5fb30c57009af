// The sums, differences, products, quotients, absolute values, squares and roots of the name-driven
// element-wise harness (the arith and muldiv groups), with the products by double constants: their
// calls and the rule of each element.
#include "names/harness.h"
#include "reference/arith.h"
#include "reference/mulc64f.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    if (m.fam == Fam::MulC64f) {  // the constants between the source and the destination
        using C = const double*;
        if (m.n.in_place)
            return [f](const Args& a) {
                return reinterpret_cast<StatusCode (*)(void*, int, C, ImageSize, int, int)>(f)(a.d, int(a.ds), a.c64, size32(a), a.hint, a.round);
            };
        return [f](const Args& a) {
            return reinterpret_cast<StatusCode (*)(const void*, int, C, void*, int, ImageSize, int, int)>(f)(a.s, int(a.ss), a.c64, a.d, int(a.ds),
                                                                                                       size32(a), a.hint, a.round);
        };
    }
    return operation_call<Tails<Tail::None, Tail::Sf, Tail::RoundSf>, true>(m, f);
}

template <class S, class D>
Check typed(const Model& m, const Args& a) {
    const Fam fam = m.fam;
    const int round = a.round, sf = a.sf, hint = a.hint;
    const Operands ops(m, a);
    const ref::Arith aop = m.arith;
    const bool rnd = m.rnd;
    std::array<double, 4> c64{};
    if (m.fam == Fam::MulC64f) std::memcpy(c64.data(), a.c64, sizeof(double) * size_t(m.ns));
    return [=](const u8* sp, const u8* second, int k, const u8* gp, std::string* why) {
        const Elem<S, D> e(sp, gp, why);
        const S x = e.x;
        const D got = e.got;
        // The absolute value of a NaN keeps its payload.
        auto exact = [&](D want) { return e.exact(want, aop == ref::Arith::Abs); };
        if (fam == Fam::MulC64f) {
            if (exact(ref::mulc64f<S>(x, c64[size_t(k)], hint, round))) return true;
            *why += " constant " + std::to_string(c64[size_t(k)]) + " hint " + std::to_string(hint) + " mode " + std::to_string(round);
            return false;
        }
        const S y = ops.at<S>(second, k);
        const D want = ref::arith<S>(aop, x, y, sf, rnd ? round : 1);
        // Float roots: within 2^-23 of the exact root, relative; zeros, infinities
        // and NaNs exact.
        if constexpr (is_float<S>)
            if (aop == ref::Arith::Sqrt && double(want) > 0 && std::isfinite(double(want)) &&
                std::fabs(double(got) - std::sqrt(double(x))) <= std::ldexp(std::sqrt(double(x)), -23))
                return true;
        // The division by a constant of four floats multiplies by a refined estimate
        // of the reciprocal: within 2^-20 of the quotient, relative.
        if constexpr (is_float<S>)
            if (aop == ref::Arith::DivC && ops.nconst == 4 && std::isfinite(double(want)) &&
                std::fabs(double(got) - double(x) / double(y)) <= std::ldexp(std::fabs(double(x) / double(y)), -20))
                return true;
        if (exact(want)) return true;
        *why += " second " + std::to_string(double(y)) + " sf " + std::to_string(sf);
        return false;
    };
}

Check check(const Model& m, const Args& a) {
    return check_over(SameType{}, m, [&](auto s, auto d) { return typed<decltype(s), decltype(d)>(m, a); });
}

}  // namespace

const Hooks arith_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, nullptr};

}  // namespace zn
