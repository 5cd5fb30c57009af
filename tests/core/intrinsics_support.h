// The shared checks of the intrinsics tests: element views of a vector, random inputs that mix
// random bits with the edge values of each element type, and the lane-exact comparison of an
// intrinsic against a plain statement of its instruction, element by element.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {


inline std::uint32_t bits_of(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
inline float float_of(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
inline std::uint64_t bits_of64(double d) { std::uint64_t u; std::memcpy(&u, &d, 8); return u; }

template <class T, int N, class V>
std::vector<T> lanes(V v) {
    std::vector<T> r(N);
    std::memcpy(r.data(), &v, sizeof(V));
    return r;
}

template <int B>
unsigned cls(__m512 v) { return _mm512_fpclass_ps_mask(v, 1 << B); }

// Masked loads and stores touch the selected elements only: a store leaves the others' bytes,

}  // namespace

// ---- Lane-exact checks over random inputs and masks ---------------------------------------------
// Each intrinsic against a plain statement of its instruction's definition, element by element;
// the inputs mix random bits (NaN payloads included) with the edge values of the element type.
namespace lanes_check {

template <int... I>
struct Seq {};
template <int N, int... I>
struct MakeSeq : MakeSeq<N - 1, N - 1, I...> {};
template <int... I>
struct MakeSeq<0, I...> {
    using type = Seq<I...>;
};
// f(std::integral_constant<int, I>) for each I of 0 .. N-1, so that immediates stay constants.
template <class F, int... I>
void for_each_imm(F f, Seq<I...>) {
    (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
void for_imm(F f) {
    for_each_imm(f, typename MakeSeq<N>::type{});
}

template <class T>
T edge_or_random(std::mt19937_64& rng) {
    const std::uint64_t r = rng();
    T v;
    std::memcpy(&v, &r, sizeof(T));
    if (rng() % 4 == 0) {
        const T edges[] = {T(0), T(1), T(~T(0)), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                           T(std::numeric_limits<T>::min() + 1), T(std::numeric_limits<T>::max() - 1)};
        v = edges[rng() % 7];
    }
    return v;
}
// A vector of elements gen() (also kept in e).
template <class T, class V, class G>
V vec_of(T* e, G gen) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    for (int i = 0; i < n; ++i) e[i] = gen();
    V v;
    std::memcpy(&v, e, sizeof(V));
    return v;
}
template <class T, class V>
V random_vec(std::mt19937_64& rng, T* e) {
    return vec_of<T, V>(e, [&] { return edge_or_random<T>(rng); });
}
inline std::uint64_t random_mask(std::mt19937_64& rng, int round) {
    if (round % 8 == 0) return 0;
    if (round % 8 == 1) return ~0ull;
    return rng();
}
inline std::uint64_t lane_bits(int n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }
// Element k of a where c holds, of b elsewhere (the choice made on the elements, not the arrays).
template <class T>
T pick(bool c, const T* a, const T* b, int k) {
    return c ? a[k] : b[k];
}

// The eight integer predicates.
template <class T>
bool int_pred(T a, T b, int p) {
    switch (p) {
        case 0: return a == b;
        case 1: return a < b;
        case 2: return a <= b;
        case 3: return false;
        case 4: return a != b;
        case 5: return !(a < b);
        case 6: return !(a <= b);
        default: return true;
    }
}

template <class T, class V, class M, class F, class G>
void check_int_compare(F cmp, G mask_cmp, const char* what) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(sizeof(V) + 131 * sizeof(T) + std::is_signed_v<T>);
    for (int round = 0; round < 300; ++round) {
        T a[n], b[n];
        const V va = random_vec<T, V>(rng, a);
        V vb = random_vec<T, V>(rng, b);
        if (round % 3 == 0) {  // equal elements in about half the lanes
            for (int i = 0; i < n; ++i)
                if (rng() & 1) b[i] = a[i];
            std::memcpy(&vb, b, sizeof(V));
        }
        const std::uint64_t k = random_mask(rng, round);
        for_imm<8>([&](auto P) {
            const std::uint64_t got = std::uint64_t(cmp(va, vb, P));
            const std::uint64_t gotk = std::uint64_t(mask_cmp(M(k), va, vb, P));
            std::uint64_t want = 0;
            for (int i = 0; i < n; ++i) want |= std::uint64_t(int_pred(a[i], b[i], P)) << i;
            EXPECT_EQ(got, want) << what << " predicate " << int(P) << " round " << round;
            EXPECT_EQ(gotk, want & k & lane_bits(n)) << what << " masked, predicate " << int(P) << " round " << round;
        });
    }
}

}  // namespace lanes_check

namespace lanes_check {

// Floating inputs: random bits (NaN payloads, denormals) mixed with the special values.
template <class F>
F special_or_random(std::mt19937_64& rng) {
    using U = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    const U frac_top = U(1) << (std::numeric_limits<F>::digits - 2);  // the quiet bit
    const U inf = sizeof(F) == 4 ? U(0x7F800000u) : U(0x7FF0000000000000ull);
    const U sign = U(1) << (8 * sizeof(F) - 1);
    const U specials[] = {0, sign, inf, inf | sign, inf | frac_top, inf | frac_top | 5 | sign, inf | 1, 1, 1 | sign,
                          U(U(1) << (std::numeric_limits<F>::digits - 1)), sizeof(F) == 4 ? U(0x3F800000u) : U(0x3FF0000000000000ull)};
    U u;
    const std::uint64_t r = rng();
    std::memcpy(&u, &r, sizeof u);
    const int pick = int(rng() % 4);
    if (pick == 0) u = specials[rng() % (sizeof specials / sizeof specials[0])];
    if (pick == 1) {  // an ordinary value of moderate size
        F f = F(std::int64_t(rng() % 2001) - 1000) / F(8);
        std::memcpy(&u, &f, sizeof u);
    }
    F f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
template <class F, class V>
V random_fp(std::mt19937_64& rng, F* e) {
    return vec_of<F, V>(e, [&] { return special_or_random<F>(rng); });
}
// The 32 floating predicates as the relations (less, equal, greater, unordered) they accept; bit 4
// (signalling or quiet) does not change the result.
inline bool fp_pred(long double a, long double b, int p) {
    static const unsigned accept[16] = {0x2, 0x1, 0x3, 0x8, 0xD, 0xE, 0xC, 0x7, 0xA, 0x9, 0xB, 0x0, 0x5, 0x6, 0x4, 0xF};
    const unsigned rel = (std::isnan(a) || std::isnan(b)) ? 0x8u : a < b ? 0x1u : a == b ? 0x2u : 0x4u;
    return (accept[p & 15] & rel) != 0;
}

template <class F, class V, class C, class MC>
void check_fp_compare(C cmp, MC mask_cmp, const char* what) {
    constexpr int n = int(sizeof(V) / sizeof(F));
    std::mt19937_64 rng(sizeof(V) + sizeof(F));
    for (int round = 0; round < 300; ++round) {
        F a[n], b[n];
        const V va = random_fp<F, V>(rng, a);
        V vb = random_fp<F, V>(rng, b);
        if (round % 3 == 0) {
            for (int i = 0; i < n; ++i)
                if (rng() & 1) b[i] = (rng() & 1) ? a[i] : -a[i];  // equal, or -0 against +0
            std::memcpy(&vb, b, sizeof(V));
        }
        const std::uint64_t k = random_mask(rng, round);
        for_imm<32>([&](auto P) {
            std::uint64_t want = 0;
            for (int i = 0; i < n; ++i) want |= std::uint64_t(fp_pred(a[i], b[i], P)) << i;
            EXPECT_EQ(std::uint64_t(cmp(va, vb, P)), want) << what << " predicate " << int(P) << " round " << round;
            EXPECT_EQ(std::uint64_t(mask_cmp(k, va, vb, P)), want & k & lane_bits(n)) << what << " masked, predicate " << int(P);
        });
    }
}

// Merges under a mask: bit-exact moves of whole elements.
template <class T, class V, class M>
void check_moves(V (*mov)(V, M, V), V (*movz)(M, V), V (*blend)(M, V, V), const char* what) {
    constexpr int n = int(sizeof(V) / sizeof(T));
    std::mt19937_64 rng(7 * sizeof(V) + sizeof(T));
    for (int round = 0; round < 300; ++round) {
        T a[n], b[n];
        const V va = random_vec<T, V>(rng, a), vb = random_vec<T, V>(rng, b);
        const std::uint64_t k = random_mask(rng, round);
        T m[n], z[n], bl[n];
        const V rm = mov(va, M(k), vb), rz = movz(M(k), vb), rb = blend(M(k), va, vb);
        std::memcpy(m, &rm, sizeof(V));
        std::memcpy(z, &rz, sizeof(V));
        std::memcpy(bl, &rb, sizeof(V));
        for (int i = 0; i < n; ++i) {
            const bool sel = (k >> i) & 1;
            EXPECT_EQ(m[i], sel ? b[i] : a[i]) << what << " mov lane " << i;
            EXPECT_EQ(z[i], sel ? b[i] : T(0)) << what << " maskz lane " << i;
            EXPECT_EQ(bl[i], sel ? b[i] : a[i]) << what << " blend lane " << i;
        }
    }
}

}  // namespace lanes_check

namespace lanes_check {

// A binary operation on elements of type T (result elements of type R), against f(a, b, i) for
// result element i, where a and b are the operands' element arrays.
template <class T, class R, class Op, class F>
void check_binary(Op op, F f, const char* what) {
    constexpr int n = 64 / int(sizeof(T)), nr = 64 / int(sizeof(R));
    std::mt19937_64 rng(std::uint64_t(what[8]) * 131 + what[9]);
    for (int round = 0; round < 200; ++round) {
        T a[n], b[n];
        const __m512i va = random_vec<T, __m512i>(rng, a), vb = random_vec<T, __m512i>(rng, b);
        const auto r = lanes<R, nr>(op(va, vb));
        for (int i = 0; i < nr; ++i) EXPECT_EQ(r[i], f(a, b, i)) << what << " element " << i;
    }
}
template <class T>
std::int64_t sat(std::int64_t v) {
    return std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

}  // namespace lanes_check
