// The bitwise logic and the shifts of the name-driven element-wise harness: their calls and the
// rule of each element.
#include "names/harness.h"
#include "reference/logic.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) { return operation_call<Tails<Tail::None>>(m, f); }

template <class S>
Check typed(const Model& m, const Args& a) {
    // Copied to locals so that the returned closure, which captures by value, carries these fields
    // and not a whole Model.
    const Fam fam = m.fam;
    const Operands ops(m, a);
    const char lop = m.logic;
    return [=](const u8* sp, const u8* second, int k, const u8* gp, std::string* why) {
        const Elem<S, S> e(sp, gp, why);
        const S x = e.x;
        // Complement has one operand: x stands in for the second, so ops is not read for '~'.
        if (fam == Fam::Logic) return e.exact(ref::logic<S>(lop, x, lop == '~' ? x : ops.at<S>(second, k)));
        // Counts are read as zot32u whatever S is; a family other than Logic and LShift takes the
        // right shift.
        const zot32u count = ops.at<zot32u>(second, k);
        const S want = fam == Fam::LShift ? ref::shift_left<S>(x, count) : ref::shift_right<S>(x, count);
        if (e.exact(want)) return true;
        *why += " count " + std::to_string(count);
        return false;
    };
}

Check check(const Model& m, const Args& a) {
    return check_over(SameType{}, m, [&](auto s, auto) -> Check {
        // Float types discard this return at compile time, so typed is never instantiated for them
        // and the throw below is reached.
        if constexpr (!is_float<decltype(s)>) return typed<decltype(s)>(m, a);
        throw std::runtime_error("bitwise logic of floats");
    });
}

}  // namespace

const Hooks logic_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, nullptr};

}  // namespace zn
