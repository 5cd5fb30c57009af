// Premultiplication by alpha and compositing by per-pixel or constant alphas of the name-driven
// element-wise harness (the alpha group; the planar forms of both make alphaplanar), with the
// selection and compositing by a colour key: their calls and the rule of each element.
#include "names/harness.h"
#include "reference/alpha.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    // AP4: each image an array of four plane pointers sharing one step.
    const bool ip = m.n.in_place, pl = m.planar_s;
    auto s1 = [pl](const Args& a) -> VS { return pl ? VS(a.sp) : a.s; };
    auto s2 = [pl](const Args& a) -> VS { return pl ? VS(a.sp2) : a.s2; };
    auto d = [pl](const Args& a) -> VD { return pl ? VD(a.dp) : a.d; };
    if (m.fam == Fam::Premul) {
        if (!pl) return operation_call<Tails<Tail::None>>(m, f);
        // The constant alpha as int, before the destination (out of place) or the image (in place).
        auto alpha = [e = m.es](const Args& a) { return e == 1 ? int(value_at<u8>(a.vals)) : int(value_at<unsigned short>(a.vals)); };
        if (m.consts && ip)
            return [f, d, alpha](const Args& a) { return reinterpret_cast<R (*)(int, VD, int, ImageSize)>(f)(alpha(a), d(a), int(a.ds), size32(a)); };
        if (m.consts)
            return [f, s1, d, alpha](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, int, VD, int, ImageSize)>(f)(s1(a), int(a.ss), alpha(a), d(a), int(a.ds), size32(a));
            };
        if (ip) return [f, d](const Args& a) { return reinterpret_cast<R (*)(VD, int, ImageSize)>(f)(d(a), int(a.ds), size32(a)); };
        return [f, s1, d](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize)>(f)(s1(a), int(a.ss), d(a), int(a.ds), size32(a)); };
    }
    // Colour keys: the key after the size (C1: by value), then the code; the compositing takes each
    // source's alpha after it.
    if (m.fam == Fam::KeyComp)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, int, VS, int, int, VD, int, ImageSize, VS, int)>(f)(
                a.s, int(a.ss), value_at<int>(a.arr[0]), a.s2, int(a.ss2), value_at<int>(a.arr[1]), a.d, int(a.ds), size32(a), a.vals, a.cmp);
        };
    if (m.fam == Fam::ColorKey) {
        if (m.consts > 1)
            return [f](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, VS, int, VD, int, ImageSize, VS)>(f)(a.s, int(a.ss), a.s2, int(a.ss2), a.d, int(a.ds), size32(a), a.vals);
            };
        Call c;
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            c = [f](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, VS, int, VD, int, ImageSize, T)>(f)(a.s, int(a.ss), a.s2, int(a.ss2), a.d, int(a.ds), size32(a),
                                                                                          value_at<T>(a.vals));
            };
        });
        return c;
    }
    // The alpha code last; AlphaCompC: each source's alpha after it.
    if (!m.acomp_c) {
        if (ip)
            return [f, s1, d](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(s1(a), int(a.ss), d(a), int(a.ds), size32(a), a.cmp);
            };
        return [f, s1, s2, d](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, VS, int, VD, int, ImageSize, int)>(f)(s1(a), int(a.ss), s2(a), int(a.ss2), d(a), int(a.ds), size32(a), a.cmp);
        };
    }
    Call c;
    auto with_alpha = [&](auto t) {  // 8u and 16u take their alphas as int
        using A = decltype(t);
        if (ip)
            c = [f, s1, d](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, A, VD, int, A, ImageSize, int)>(f)(s1(a), int(a.ss), value_at<A>(a.arr[0]), d(a), int(a.ds),
                                                                                        value_at<A>(a.arr[1]), size32(a), a.cmp);
            };
        else
            c = [f, s1, s2, d](const Args& a) {
                return reinterpret_cast<R (*)(VS, int, A, VS, int, A, VD, int, ImageSize, int)>(
                    f)(s1(a), int(a.ss), value_at<A>(a.arr[0]), s2(a), int(a.ss2), value_at<A>(a.arr[1]), d(a), int(a.ds), size32(a), a.cmp);
            };
    };
    if (m.S == "8u" || m.S == "16u") with_alpha(int{});
    else with_type(m.S, with_alpha);
    return c;
}

template <class S>
Check premul_check(const Model& m, const Args& a) {
    const Operands ops(m, a);
    // AC4 and AP4 keep (or copy) the alpha; their constant forms write the constant there.
    const bool m_ac4 = m.n.a == "AC4" || m.n.a == "AP4";
    return [=](const u8* sp, const u8* second, int k, const u8* gp, std::string* why) {
        const Elem<S, S> e(sp, gp, why);
        // The alpha: the constant, or the pixel's fourth element (k elements on).
        const S alpha = ops.nconst ? ops.at<S>(second, k) : value_at<S>(sp, 3 - k);
        if (k == 3 && m_ac4) return e.exact(alpha);
        return e.exact(ref::premultiply<S>(e.x, alpha));
    };
}

template <class S>
Check comp_check(const Model& m, const Args& a) {
    const bool acomp_c = m.acomp_c, ac1 = m.n.a == "AC1";
    const int cmp = a.cmp;
    std::array<u8, 16> alphas{};
    if (acomp_c) std::memcpy(alphas.data(), a.arr[0], size_t(m.es)), std::memcpy(alphas.data() + 8, a.arr[1], size_t(m.es));
    return [=](const u8* sp, const u8* second, int k, const u8* gp, std::string* why) {
        const S x = value_at<S>(sp), got = value_at<S>(gp);
        // The alphas: the constants, the pixels' fourth elements (AC4; the fourth
        // element itself takes the composite alpha), or the elements themselves (AC1).
        const long double f = is_float<S> ? 1.0L : (long double)std::numeric_limits<S>::max();
        const S y = value_at<S>(second);
        long double al, bl;
        int code = cmp;
        if (acomp_c) {
            al = (long double)value_at<S>(alphas.data(), 0), bl = (long double)value_at<S>(alphas.data() + 8, 0);
        } else if (ac1 || k == 3) {
            al = (long double)x, bl = (long double)y, code = 6 + cmp % 6;
        } else {
            al = (long double)value_at<S>(sp, 3 - k), bl = (long double)value_at<S>(second, 3 - k);
        }
        const long double want = ref::composite(code, (long double)x, al, (long double)y, bl, f, !is_float<S>);
        // Integers within one unit of the exact result; floats within 2^-20 of it and
        // of the magnitude of the full scale.
        const long double bound = is_float<S> ? std::ldexp(std::max(1.0L, std::fabs(want)), -20) : 1.0L;
        if (std::fabs((long double)got - want) < bound) return true;
        *why = "source " + std::to_string(double(x)) + " alpha " + std::to_string(double(al)) + " second " + std::to_string(double(y)) +
               " alpha " + std::to_string(double(bl)) + " code " + std::to_string(code) + " want " + std::to_string(double(want)) +
               " got " + std::to_string(double(got));
        return false;
    };
}

// Colour keys: a pixel of the first source equal to the key on every channel (bit for bit) takes
// the second source's colours; elsewhere the first source's (CompColorKey), or the composite of the
// two with the low 8 bits of the constant alphas (AlphaCompColorKey, within one unit of the
// exact quotient).
template <class S>
Check key_check(const Model& m, const Args& a) {
    const Operands ops(m, a);
    const int n = m.ns;
    const bool comp = m.fam == Fam::KeyComp;
    const long double al = comp ? (long double)(value_at<int>(a.arr[0]) & 255) : 0, bl = comp ? (long double)(value_at<int>(a.arr[1]) & 255) : 0;
    const int code = a.cmp;
    return [=](const u8* sp, const u8* second, int k, const u8* gp, std::string* why) {
        const Elem<S, S> e(sp, gp, why);
        const u8* px = sp - size_t(k) * sizeof(S);  // the pixel's first element
        bool key = true;
        for (int j = 0; j < n; ++j) {
            const S v = value_at<S>(px, j), c = value_at<S>(ops.consts.data(), n == 1 ? 0 : j);
            key = key && std::memcmp(&v, &c, sizeof(S)) == 0;
        }
        const S y = value_at<S>(second);
        if (key || !comp) return e.exact(key ? y : e.x);
        const long double want = ref::composite(code, (long double)e.x, al, (long double)y, bl, 255.0L);
        if (std::fabs((long double)e.got - want) < 1.0L) return true;
        *why = "source " + std::to_string(double(e.x)) + " second " + std::to_string(double(y)) + " alphas " + std::to_string(double(al)) + " " +
               std::to_string(double(bl)) + " code " + std::to_string(code) + " want " + std::to_string(double(want)) + " got " + std::to_string(double(e.got));
        return false;
    };
}

Check check(const Model& m, const Args& a) {
    return check_over(SameType{}, m, [&](auto s, auto) -> Check {
        using S = decltype(s);
        if (m.fam == Fam::ColorKey || m.fam == Fam::KeyComp) return key_check<S>(m, a);
        if (m.fam == Fam::AComp) return comp_check<S>(m, a);
        if constexpr (!is_float<S>) return premul_check<S>(m, a);
        throw std::runtime_error("premultiplication of floats");
    });
}

}  // namespace

const Hooks alpha_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, nullptr};

}  // namespace zn
