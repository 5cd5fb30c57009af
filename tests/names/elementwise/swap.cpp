// Channel reordering of the name-driven element-wise harness (the swap group): the calls, with the
// order array (and the C3C4 forms' fill value) after the size, and the rule of each element.
#include <map>

#include "names/harness.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    if (m.ns == 3 && m.nd == 4) {
        Call c;
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            c = image_call<const int*, T>(f, false, [](const Args& a) {
                return std::tuple<const int*, T>(static_cast<const int*>(a.arr[0]), value_at<T>(a.vals));
            });
        });
        return c;
    }
    return image_call<const int*>(f, m.n.in_place, [](const Args& a) { return std::tuple<const int*>(static_cast<const int*>(a.arr[0])); });
}

// Destination channel k takes source channel order[k] bit for bit; in the C3C4 forms an order of 3
// takes the fill value (the run keeps the channels of larger orders and the AC4 alpha). The rule
// gets the pixel's first source element.
Check check(const Model& m, const Args& a) {
    std::array<int, 4> order{};
    std::memcpy(order.data(), a.arr[0], sizeof(int) * size_t(m.n.a == "AC4" ? 3 : m.nd));
    std::array<u8, 8> fill{};
    std::memcpy(fill.data(), a.vals, size_t(m.es));
    const int e = m.es;
    const bool c3c4 = m.ns == 3 && m.nd == 4;
    return [=](const u8* px, const u8*, int k, const u8* got, std::string* why) {
        const int o = order[size_t(k)];
        const u8* want = c3c4 && o == 3 ? fill.data() : px + o * e;
        if (std::memcmp(want, got, size_t(e)) == 0) return true;
        *why = "order " + std::to_string(o) + ": not the bits of its source";
        return false;
    };
}

// The order array null ('o'), a step of 0 ('s': negative ones are taken), an order value refused
// ('c'): compared unsigned against the source's last channel (AC4: 2), negative in the C3C4 forms;
// in the last place or the first.
std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    using Set = std::vector<std::function<void(Args&)>>;
    if (fault == 'o') return {[](Args& a) { a.arr[0] = nullptr; }};
    if (fault == 's') {
        if (m.n.in_place) return {[](Args& a) { a.ds = 0; }};
        return {[](Args& a) { a.ss = 0; }, [](Args& a) { a.ds = 0; }};
    }
    if (fault != 'c') return {};
    const int n = m.n.a == "AC4" ? 3 : m.nd, bound = m.n.a == "AC4" ? 2 : m.ns - 1;
    const bool c3c4 = m.ns == 3 && m.nd == 4;
    // One array per bad value and place, kept per name for the run of the checks.
    static std::map<std::string, std::vector<std::array<int, 4>>> kept;
    auto& bad = kept[m.n.full];
    if (bad.empty())
    for (int v : c3c4 ? std::vector<int>{-1, INT_MIN} : std::vector<int>{bound + 1, -1, INT_MIN, INT_MAX})
        for (int at : {n - 1, 0}) {
            std::array<int, 4> o{};
            o[size_t(at)] = v;
            bad.push_back(o);
        }
    Set s;
    for (const auto& o : bad) s.push_back([p = o.data()](Args& a) { a.arr[0] = p; });
    return s;
}

}  // namespace

const Hooks swap_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, &variants};

}  // namespace zn
