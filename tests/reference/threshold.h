// The rules of the thresholds, one element of one thresholded channel at a time, in long double
// (exact for every value of 32 bits or fewer) and nothing else; this header includes nothing from
// the library.
//
// Comparisons are strict and, for floats, ordered: a comparison with a NaN operand is false. With
// p the element, t the channel's threshold and v its value:
//   clamp, greater side: t where p > t, else p       less side: t where p < t, else p
//   replace, greater side: v where p > t, else p     less side: v where p < t, else p
//   two-sided: the upper value where p > the upper threshold; else p where p >= the lower
//   threshold; else the lower value.
// So an element equal to its threshold (+0 against -0 too) is kept, a NaN element is kept by the
// one-sided forms and takes the lower value in the two-sided one, and a NaN threshold of a
// one-sided form keeps every element. The same rule holds in every layout.
#pragma once

namespace ref {

enum class Thr { Clamp, Value, Both };

template <class T>
bool above(T p, T t) {  // p > t, false with a NaN
    return (long double)p > (long double)t;
}
template <class T>
bool below(T p, T t) {  // p < t, false with a NaN
    return (long double)p < (long double)t;
}

// c[0], c[1]: the threshold and the value (clamp: c[1] unused); two-sided: c[0], c[1] the lower
// threshold and value, c[2], c[3] the upper ones.
template <class T>
T threshold(Thr kind, bool greater, T p, const T (&c)[4]) {
    switch (kind) {
        case Thr::Clamp: return (greater ? above(p, c[0]) : below(p, c[0])) ? c[0] : p;
        case Thr::Value: return (greater ? above(p, c[0]) : below(p, c[0])) ? c[1] : p;
        default:
            if (above(p, c[2])) return c[3];
            return (long double)p >= (long double)c[0] ? p : c[1];
    }
}

// The two-sided forms refuse an upper threshold below the lower one in a thresholded channel.
template <class T>
bool thresholds_in_order(T lower, T upper) {
    return !((long double)upper < (long double)lower);
}

}  // namespace ref
