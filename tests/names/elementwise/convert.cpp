// The conversions, scalings and bit-plane forms of the name-driven element-wise harness: their
// calls and the rule of each element (the bit-plane forms are checked by the run itself).
#include "names/harness.h"
#include "reference/convert.h"

namespace zn {
namespace {

// The model alone decides the signature: first the family, then in-place, scale-factor and type
// tests inside it. A case that finds no special form breaks out to the plain signature at the end.
// Each closure captures only f and reads its arguments when called, so one Call serves many Args.
Call call(const Model& m, void* f) {
    const Name& n = m.n;
    switch (m.fam) {
        case Fam::Convert:
            if (n.sfs && n.in_place)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VD, int, ImageSize, int, int)>(f)(a.d, int(a.ds), size32(a), a.round, a.sf);
                };
            if (n.sfs)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.round, a.sf);
                };
            // Only a float source with an integer destination passes a rounding mode here: 32f to
            // 16s does, while 8u to 32f and 32f to 64f drop to the plain signature, as do the
            // nonneg forms.
            if (m.S == "32f" && !n.nonneg && m.D != "32f" && m.D != "64f")
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.round);
                };
            break;
        case Fam::ScaleC:
            if (n.in_place)
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VD, int, ImageSize, int, double, double)>(f)(a.d, int(a.ds), size32(a), a.hint, a.mv, a.av);
                };
            return [f](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int, double, double)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.hint, a.mv, a.av);
            };
        case Fam::Scale:
            // Tested before the 8u destination, so that 32f to 8u passes its two bounds and not a
            // hint. Widening from 8u to an integer type needs neither and breaks out.
            if (m.S == "32f" || m.D == "32f")
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, float, float)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.lo, a.hi);
                };
            if (m.D == "8u")
                return [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.hint);
                };
            break;
        case Fam::BinToGray: {
            Call c;
            // The two trailing values go by value in the destination's type, so T is part of the
            // signature and the cast has to be made once per type. The offset follows the source
            // step here, but the destination step in the opposite direction.
            with_type(m.D, [&](auto t) {
                using T = decltype(t);
                c = [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, int, VD, int, ImageSize, T, T)>(f)(
                        a.s, int(a.ss), a.off, a.d, int(a.ds), size32(a), value_at<T>(a.bits_v, 0), value_at<T>(a.bits_v, 1));
                };
            });
            return c;
        }
        case Fam::GrayToBin: {
            Call c;
            with_type(m.S, [&](auto t) {
                using T = decltype(t);
                c = [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, int, VD, int, int, ImageSize, T)>(f)(
                        a.s, int(a.ss), a.d, int(a.ds), a.off, size32(a), value_at<T>(a.bits_v, 0));
                };
            });
            return c;
        }
        default:
            break;
    }
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a)); };
}

// All parameters are copied into locals first, so the returned check keeps no reference to the
// model or the arguments.
template <class S, class D>
Check typed(const Model& m, const Args& a) {
    const Fam fam = m.fam;
    const bool sfs = m.n.sfs;
    const int round = a.round, sf = a.sf, hint = a.hint;
    const double mv = a.mv, av = a.av;
    const float lo = a.lo, hi = a.hi;
    return [=](const u8* sp, const u8*, int, const u8* gp, std::string* why) {
        const Elem<S, D> e(sp, gp, why);
        const S x = e.x;
        const D got = e.got;
        switch (fam) {
            case Fam::Convert:
                // The scale factor is tested before the types, so a float source with a factor is
                // judged by the scaled rule and not by plain rounding.
                if (sfs) return e.exact(ref::convert_sfs<S, D>(x, round, sf));
                if constexpr (is_float<S> && !is_float<D>) return e.exact(ref::convert_round<S, D>(x, round));
                else return e.exact(ref::convert<S, D>(x));
            case Fam::ScaleC:
                return e.exact(ref::scale_const<S, D>(x, mv, av));
            case Fam::Scale:
                if constexpr (std::is_same_v<S, zot8u> && is_float<D>) {
                    const double want = ref::range_from_8u(x, lo, hi);
                    // The tolerance is absolute and grows with the larger bound, not with the
                    // result, since a value near zero may come from bounds that cancel. Bounds 0
                    // and 1 allow 4 * 2^-24, about 2.4e-7.
                    if (std::fabs(double(got) - want) <= 4 * std::ldexp(std::max(std::fabs(lo), std::fabs(hi)), -24)) return true;
                    return e.fail(want);
                } else if constexpr (std::is_same_v<S, zot8u> && !is_float<D>) {
                    return e.exact(ref::scale_widen<D>(x));
                } else if constexpr (is_float<S> && std::is_same_v<D, zot8u>) {
                    // Nearest to the real value, saturated; single precision may move a value
                    // within 2^-16 of a half to the other side.
                    const double r = std::min(255.0, std::max(0.0, ref::range_to_8u(x, lo, hi)));
                    // After clamping to 0..255, r = 100.5 accepts 100 and 101, r = 100.4 only 100,
                    // and a real value of 300 only 255. A NaN from the reference becomes 0,
                    // because std::max(0.0, NaN) returns its first argument.
                    if (std::fabs(double(got) - r) <= 0.5 + 1.0 / 65536) return true;
                    return e.fail(r);
                } else if constexpr (std::is_same_v<D, zot8u> && !is_float<S>) {
                    const zot8u want = ref::scale_narrow<S>(x);
                    if (hint == HintPrecise) return e.exact(want);
                    if (std::abs(int(got) - int(want)) <= 1) return true;  // the fast path: within one
                    return e.fail(want);
                }
                // Reached by type pairs that none of the branches above takes, such as 16s to 32f:
                // they fail instead of passing unchecked.
                return e.fail(0);
            default:
                return e.exact(value_at<D>(sp));
        }
    };
}

Check check(const Model& m, const Args& a) {
    return check_over(AnyTypes{}, m, [&](auto s, auto d) { return typed<decltype(s), decltype(d)>(m, a); });
}

}  // namespace

// The fill draws over the same type set as the check, so both resolve a model to the same pairs.
// The three null hooks are the run, prepare and variants slots.
const Hooks convert_hooks = {&call, &check, &fill_of<AnyTypes>, nullptr, nullptr, nullptr};

}  // namespace zn
