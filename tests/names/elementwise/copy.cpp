// The copies, fills and duplication of the name-driven element-wise harness: their calls and the
// rule of each element (copies move bit patterns; fills are checked by the run itself).
#include "names/harness.h"

namespace zn {
namespace {

// The order of the tests matters: fills leave first, then the first matching trait fixes the
// signature, so a copy that is both wide and masked would be called as wide.
Call call(const Model& m, void* f) {
    const Name& n = m.n;
    if (m.fam == Fam::Set) {
        // One value goes by value; several go as a pointer to the array. Passing the wrong kind
        // would make the callee read an address as a colour.
        const bool by_value = n.a == "C1" || n.chan;
        Call c;
        // A by-value fill takes T itself, and integer and floating arguments may travel in
        // different registers, so the cast must name the exact destination type.
        with_type(m.D, [&](auto t) {
            using T = decltype(t);
            if (by_value && n.mask)
                c = [f](const Args& a) {
                    return reinterpret_cast<R (*)(T, VD, int, ImageSize, VS, int)>(f)(value_at<T>(a.vals), a.d, int(a.ds), size32(a), a.m, int(a.ms));
                };
            else if (by_value)
                c = [f](const Args& a) { return reinterpret_cast<R (*)(T, VD, int, ImageSize)>(f)(value_at<T>(a.vals), a.d, int(a.ds), size32(a)); };
            else if (n.mask)
                c = [f](const Args& a) {
                    return reinterpret_cast<R (*)(VS, VD, int, ImageSize, VS, int)>(f)(a.vals, a.d, int(a.ds), size32(a), a.m, int(a.ms));
                };
            else
                c = [f](const Args& a) { return reinterpret_cast<R (*)(VS, VD, int, ImageSize)>(f)(a.vals, a.d, int(a.ds), size32(a)); };
        });
        return c;
    }
    if (n.stem == "CopyManaged")  // flags: non-temporal loads (2) and stores (1)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.flags);
        };
    // Steps and size stay 64-bit here; the other signatures narrow the steps to int.
    if (n.wide)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, i64, VD, i64, ImageSizeL)>(f)(a.s, a.ss, a.d, a.ds, ImageSizeL{a.w, a.h});
        };
    if (n.mask)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, VS, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.m, int(a.ms));
        };
    // The destination is an array of plane pointers sharing one step; the planar source below
    // mirrors it.
    if (m.planar_d)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, VD const*, int, ImageSize)>(f)(a.s, int(a.ss), a.dp, int(a.ds), size32(a));
        };
    if (m.planar_s)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(const VS*, int, VD, int, ImageSize)>(f)(a.sp, int(a.ss), a.d, int(a.ds), size32(a));
        };
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a)); };
}

// The rule needs neither model nor arguments and sees no mask, so it holds only for pixels that
// were really copied, not for those where a mask keeps the old destination.
template <class S, class D>
Check typed(const Model&, const Args&) {
    return [](const u8* sp, const u8*, int, const u8* gp, std::string* why) {
        const Elem<S, D> e(sp, gp, why);
        return e.exact(value_at<D>(sp));  // copies move bit patterns
    };
}

// With SameType the source and destination elements have one type, so reading the source as D
// covers exactly its own bytes.
Check check(const Model& m, const Args& a) {
    return check_over(SameType{}, m, [&](auto s, auto d) { return typed<decltype(s), decltype(d)>(m, a); });
}

}  // namespace

const Hooks copy_hooks = {&call, &check, &fill_of<SameType>, nullptr, nullptr, nullptr};

}  // namespace zn
