// What the generator tests share: an entry with its layout's name, channel count and whether the
// fourth channel is left alone (AC4), and the four layouts of a generator for each data type.
#pragma once

#include <vector>

namespace zt::synth {

template <class Fn>
struct Form {
    const char* name;
    Fn fn;
    int ch;
    bool ac4;
};

}  // namespace zt::synth

// forms_<t>(): the C1R, C3R, C4R and AC4R entries of zoti<stem>_<t>, each a Form<T> of the test.
#define ZT_SYNTH_FORMS(stem, T, t)                                                          \
    std::vector<Form<T>> forms_##t() {                                                      \
        return {{"C1R", zoti##stem##_##t##_C1R, 1, false}, {"C3R", zoti##stem##_##t##_C3R, 3, false}, \
                {"C4R", zoti##stem##_##t##_C4R, 4, false}, {"AC4R", zoti##stem##_##t##_AC4R, 4, true}}; \
    }                                                                                       \
    static_assert(true)

// call(forms_<t>()) for the forms of each data type in turn.
#define ZT_SYNTH_EACH_TYPE(call) \
    do {                         \
        call(forms_8u());        \
        call(forms_16u());       \
        call(forms_16s());       \
        call(forms_32f());       \
    } while (0)
