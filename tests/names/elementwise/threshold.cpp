// The thresholds of every kind of the name-driven element-wise harness: their calls and the rule
// of each element.
#include "names/harness.h"
#include "reference/threshold.h"

namespace zn {
namespace {

// The thresholds and values (by value in the one-channel forms, as arrays in the others), then the
// operation where the name takes one.
Call call(const Model& m, void* f) {
    const bool ip = m.n.in_place, op = m.thr_side < 0;
    Call c;
    auto with_elem = [&](auto e) {
        using E = decltype(e);
        auto get = [](const Args& a, int i) -> E {
            if constexpr (std::is_pointer_v<E>) return a.arr[i];
            else return value_at<E>(a.arr[i]);
        };
        if (m.thr_arrays == 4)
            c = image_call<E, E, E, E>(f, ip, [get](const Args& a) { return std::tuple<E, E, E, E>(get(a, 0), get(a, 1), get(a, 2), get(a, 3)); });
        else if (m.thr_arrays == 2 && op)
            c = image_call<E, E, int>(f, ip, [get](const Args& a) { return std::tuple<E, E, int>(get(a, 0), get(a, 1), a.cmp); });
        else if (m.thr_arrays == 2)
            c = image_call<E, E>(f, ip, [get](const Args& a) { return std::tuple<E, E>(get(a, 0), get(a, 1)); });
        else if (op)
            c = image_call<E, int>(f, ip, [get](const Args& a) { return std::tuple<E, int>(get(a, 0), a.cmp); });
        else
            c = image_call<E>(f, ip, [get](const Args& a) { return std::tuple<E>(get(a, 0)); });
    };
    if (m.n.a == "C1") with_type(m.S, with_elem);
    else with_elem(static_cast<const void*>(nullptr));
    return c;
}

template <class S>
Check typed(const Model& m, const Args& a) {
    // The thresholds and values of every thresholded channel (one element each by value).
    const int nthr = m.n.a == "C1" ? 1 : m.n.a == "C4" ? 4 : 3;
    std::array<std::array<u8, 16>, 4> thr{};
    for (int i = 0; i < m.thr_arrays; ++i) std::memcpy(thr[size_t(i)].data(), a.arr[i], size_t(nthr * m.es));
    const ref::Thr thr_kind = m.thr;
    const bool thr_greater = m.thr_side == 4 || (m.thr_side < 0 && a.cmp == 4);
    return [=](const u8* sp, const u8*, int k, const u8* gp, std::string* why) {
        const Elem<S, S> e(sp, gp, why);
        S c[4] = {};
        for (int i = 0; i < 4; ++i) c[i] = value_at<S>(thr[size_t(i)].data(), nthr == 1 ? 0 : k);
        if (e.exact(ref::threshold<S>(thr_kind, thr_greater, e.x, c))) return true;
        *why += " threshold " + std::to_string(double(c[0])) + " value " + std::to_string(double(c[1])) + " upper " +
                std::to_string(double(c[2])) + " " + std::to_string(double(c[3])) + (thr_greater ? " greater" : " less");
        return false;
    };
}

Check check(const Model& m, const Args& a) {
    return check_over(SameType{}, m, [&](auto s, auto) { return typed<decltype(s)>(m, a); });
}

}  // namespace

const Hooks threshold_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, nullptr};

}  // namespace zn
