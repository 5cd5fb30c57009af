// The walk every vector-math kernel shares: argument checks, all exceptions masked for the call,
// the lane walk of simd/row_walk.h over the array (16-lane vectors, a masked last vector) (plain loads and stores for whole
// vectors: masked stores are slow to memory on some processors), and the rare-lane protocol: for every
// special lane in index order the rare routine gives the result and a code; a nonzero code writes
// the result, calls the error hook, reads the element back and becomes the status.
//
// A kernel K provides
//   template <class F> static F eval(F x);          the ordinary formula (any lane type)
//   template <class F> static M special(F x);       lanes that go to the rare routine
//   static int rare(const T* x, T* y);              one element; returns its code
//   static constexpr char name[4];                  the name text passed to the hook
// (two-result and two-argument kernels have the matching forms).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "core/fpcontrol.h"
#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/row_walk.h"
#include "simd/formula_lanes.h"
#include "vector/kernels/kernel_helpers.h"
#include "vector/vecmath/vecmath.h"
#include "vector/vecmath/lanes8.h"

namespace zot::vm {

inline m16 tail16(s64 left) { return first_n<16>(left); }

// The rare routine of the sines and cosines: an infinity gives the default NaN (x * 0) and the
// domain code, a NaN itself made quiet (x * x).
template <class R>
inline int trig_rare(const R* px, R* y) {
    R x = *px;
    if (x != x) { *y = x * x; return 0; }
    volatile R zero = 0;
    *y = x * zero;
    return kVmDomain;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build writes MXCSR only when the call changes it: with every exception already
// masked the setting at the start is the register as it is, and at the end the flags raised
// inside are the register's own (the kernels and the emulation's operations inside put back
// what they change, flags raised excepted), so both writes, and the read at the end (which
// waits for every operation before it), leave it as it was. Otherwise it is set and put back as
// by MxcsrScope.
class FrameScope {
public:
    FrameScope() : saved_(_mm_getcsr()), set_((saved_ & kMxcsrMasks) != kMxcsrMasks) {
        if (set_) ps_set_ssx(kMxcsrMasks, kMxcsrMasks);
    }
    ~FrameScope() {
        if (!set_) return;
        const std::uint32_t now = _mm_getcsr();
        const std::uint32_t back = (saved_ & ~kMxcsrFlags) | ((saved_ | now) & kMxcsrFlags);
        if (back != now) zot_set_cw_ssx(back);
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    std::uint32_t saved() const { return saved_; }

private:
    std::uint32_t saved_;
    bool set_;
};
#endif

struct FpFrame {
#ifdef ZOT_EMULATED_AVX512
    FrameScope scope;
    // The portable build's operations with a named rounding learn MXCSR's rounding and precision
    // flag from the frame instead of reading MXCSR (the kernels never change it inside).
    zot_emu::RoundRun run{scope.saved()};
#else
    MxcsrScope scope{kMxcsrMasks, kMxcsrMasks};
#endif
};

// ---- one argument, one result, of either lane type --------------------------------------------
// What the walk needs of a lane type: the vector, its mask, whole-vector loads and the load of a
// last partial vector (kern::load_past_end: the lanes past the end copies of its first element,
// which raise no flag of their own), stores, and the error hook of that type.
template <class T> struct WalkLanes;
template <> struct WalkLanes<float> {
    using V = vf;
    using M = m16;
    static constexpr int kN = 16;
    static constexpr M kAll = 0xFFFF;
    static __m512 loadu(const float* p) { return _mm512_loadu_ps(p); }
    static __m512 past_end(M act, const float* p) { return kern::load_past_end<__m512>(act, p, p); }
    static void storeu(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
    static void mask_storeu(float* p, M act, __m512 v) { _mm512_mask_storeu_ps(p, act, v); }
    static void spill(float* b, __m512 v) { _mm512_store_ps(b, v); }
    static __m512 fill(const float* b) { return _mm512_load_ps(b); }
    static void error(int code, int index, const float* s, float* d, const char* name) {
        zot::vm::error_s(code, index, s, s, d, d, name);
    }
};
template <> struct WalkLanes<double> {
    using V = vd;
    using M = m8;
    static constexpr int kN = 8;
    static constexpr M kAll = 0xFF;
    static __m512d loadu(const double* p) { return _mm512_loadu_pd(p); }
    static __m512d past_end(M act, const double* p) { return kern::load_past_end<__m512d>(act, p, p); }
    static void storeu(double* p, __m512d v) { _mm512_storeu_pd(p, v); }
    static void mask_storeu(double* p, M act, __m512d v) { _mm512_mask_storeu_pd(p, act, v); }
    static void spill(double* b, __m512d v) { _mm512_store_pd(b, v); }
    static __m512d fill(const double* b) { return _mm512_load_pd(b); }
    static void error(int code, int index, const double* s, double* d, const char* name) {
        zot::vm::error_d(code, index, s, s, d, d, name);
    }
};

// A kernel's formula over a whole vector, and its special lanes among act. In the portable build
// a kernel may admit vectors to its direct lanes (static bool direct(vf x): every lane within the
// contract of lanes8.h, none of them special); those are evaluated on two halves of eight plain
// lanes, the others as they are.
#if ZOT_EMULATED_AVX512
template <class K, class = void> struct HasDirect { static constexpr bool value = false; };
template <class K> struct HasDirect<K, decltype(void(K::direct(vf{})))> { static constexpr bool value = true; };
#endif
template <class K, class V, class M>
inline __attribute__((always_inline)) V eval_lanes(V x, M act, M& sp) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<V, vf> && HasDirect<K>::value) {
        if (K::direct(x)) {
            sp = 0;
            return join8(K::eval(half8(x, 0)), K::eval(half8(x, 1)));
        }
    }
#endif
    V y = K::eval(x);
    sp = static_cast<M>(K::special(x) & act);
    return y;
}

#if ZOT_EMULATED_AVX512
// Whole vectors of direct lanes from element i on, up to the first other vector or the last whole
// one; returns where it stopped. A function of its own, which calls nothing: the kernel's
// constants are set up once before its loop (the walk's step, which may call the rare routine,
// cannot keep any across a call).
template <class K>
__attribute__((noinline)) s64 direct_run(const float* src, float* dst, s64 i, s64 n) {
    if (i + 16 > n) return i;
    vf8 h0{_mm256_loadu_ps(src + i)}, h1{_mm256_loadu_ps(src + i + 8)};
    if (!K::direct(join8(h0, h1))) return i;
    for (;;) {  // each turn evaluates a vector admitted before it
        _mm256_storeu_ps(dst + i, K::eval(h0).v);
        _mm256_storeu_ps(dst + i + 8, K::eval(h1).v);
        i += 16;
        if (i + 16 > n) return i;
        h0.v = _mm256_loadu_ps(src + i);
        h1.v = _mm256_loadu_ps(src + i + 8);
        if (!K::direct(join8(h0, h1))) return i;
    }
}

// A kernel may also give its direct lanes' formula in two parts, Front front(vf8 x) and
// vf8 back(const Front&) (back(front(x)) its eval): direct_split_run then starts the front of
// each vector before the back of the vector before it, so that the processor overlaps the one's
// chain with the other's (it holds too few operations in flight to do so from a plain loop); the
// last turn shares the loop's one copy of the back. It reads the next vector before it writes the
// last one, which gives the results of direct_run unless the destination starts after the source
// by less than two vectors (in place it starts at the source): those calls take direct_run.
template <class K, class = void> struct HasSplit { static constexpr bool value = false; };
template <class K> struct HasSplit<K, decltype(void(K::back(K::front(vf8{}))))> { static constexpr bool value = true; };
inline bool split_keeps_order(const float* src, const float* dst) {
    const std::uintptr_t gap = reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src);
    return gap == 0 || gap >= 32 * sizeof(float);
}
template <class K>
__attribute__((noinline)) s64 direct_split_run(const float* src, float* dst, s64 i, s64 n) {
    if (i + 16 > n) return i;
    vf8 h0{_mm256_loadu_ps(src + i)}, h1{_mm256_loadu_ps(src + i + 8)};
    if (!K::direct(join8(h0, h1))) return i;
    auto f0 = K::front(h0), f1 = K::front(h1);
    for (;;) {  // each turn starts the vector after the one it finishes
        const s64 next = i + 16;
        bool more = next + 16 <= n;
        if (more) {
            h0.v = _mm256_loadu_ps(src + next);
            h1.v = _mm256_loadu_ps(src + next + 8);
            more = K::direct(join8(h0, h1));
        }
        auto g0 = f0, g1 = f1;
        if (more) g0 = K::front(h0), g1 = K::front(h1);
        _mm256_storeu_ps(dst + i, K::back(f0).v);
        _mm256_storeu_ps(dst + i + 8, K::back(f1).v);
        if (!more) return next;
        f0 = g0, f1 = g1, i = next;
    }
}
#endif

template <class K, class T>
int walk_one(const T* src, T* dst, int n) {
    using L = WalkLanes<T>;
    using M = typename L::M;
    if (n < 1) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    auto step = [&](s64 i, M act) __attribute__((always_inline)) {
        typename L::V x{act == L::kAll ? L::loadu(src + i) : L::past_end(act, src + i)};
        M sp;
        typename L::V y = eval_lanes<K>(x, act, sp);
        if (__builtin_expect(sp != 0, 0)) {
            alignas(64) T xb[L::kN], yb[L::kN];
            L::spill(xb, x.v);
            L::spill(yb, y.v);
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&xb[l], &yb[l]);
                if (code) {  // (image rows may start at any byte: unaligned-safe element accesses)
                    store_u(dst + i + l, yb[l]);
                    L::error(code, static_cast<int>(i + l), src, dst, K::name);
                    yb[l] = load_u(dst + i + l);
                    status = code;
                }
            }
            y.v = L::fill(yb);
        }
        if (act == L::kAll)
            L::storeu(dst + i, y.v);
        else
            L::mask_storeu(dst + i, act, y.v);
    };
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, float> && HasDirect<K>::value) {
        // Whole vectors of direct lanes by direct_run (or direct_split_run), straight from memory
        // to memory by their halves; the step takes each other whole vector and the last partial
        // one.
        s64 (*run)(const float*, float*, s64, s64) = direct_run<K>;
        if constexpr (HasSplit<K>::value)
            if (split_keeps_order(src, dst)) run = direct_split_run<K>;
        s64 i = 0;
        for (;;) {
            i = run(src, dst, i, n);
            if (i + L::kN > n) break;
            step(i, L::kAll);
            i += L::kN;
        }
        if (i < n) step(i, tail16(n - i));
        return status;
    }
#endif
    walk::for_lanes<L::kN>(n, step);
    return status;
}
template <class K, class T>
int walk_one_scalar(const T* src, T* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    for (s64 i = 0; i < n; ++i) {
        T x = load_u(src + i);
        T y = K::eval(x);
        if (K::special(x)) {
            int code = K::rare(&x, &y);
            if (code) {
                store_u(dst + i, y);
                WalkLanes<T>::error(code, static_cast<int>(i), src, dst, K::name);
                y = load_u(dst + i);
                status = code;
            }
        }
        store_u(dst + i, y);
    }
    return status;
}

template <class K> int walk_s(const float* src, float* dst, int n) { return walk_one<K>(src, dst, n); }
template <class K> int walk_s_scalar(const float* src, float* dst, int n) { return walk_one_scalar<K>(src, dst, n); }
template <class K> int walk_d(const double* src, double* dst, int n) { return walk_one<K>(src, dst, n); }
template <class K> int walk_d_scalar(const double* src, double* dst, int n) { return walk_one_scalar<K>(src, dst, n); }

// ---- one float argument, two float results (sine and cosine) -------------------------------
// As in walk_one, a kernel may admit vectors to its direct lanes in the portable build.
template <class K>
int walk_s2(const float* src, float* d1, float* d2, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !d1 || !d2) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    walk::for_lanes<16>(n, [&](s64 i, m16 act) __attribute__((always_inline)) {
        vf x{act == 0xFFFF ? _mm512_loadu_ps(src + i) : kern::load_past_end<__m512>(act, src + i, src + i)};
        vf y1, y2;
        m16 sp;
#if ZOT_EMULATED_AVX512
        if constexpr (HasDirect<K>::value) {
            if (K::direct(x)) {
                vf8 s0, c0, s1, c1;
                K::eval(half8(x, 0), s0, c0);
                K::eval(half8(x, 1), s1, c1);
                if (act == 0xFFFF) {  // straight to memory, as in walk_one
                    _mm256_storeu_ps(d1 + i, s0.v);
                    _mm256_storeu_ps(d1 + i + 8, s1.v);
                    _mm256_storeu_ps(d2 + i, c0.v);
                    _mm256_storeu_ps(d2 + i + 8, c1.v);
                    return;
                }
                y1 = join8(s0, s1);
                y2 = join8(c0, c1);
                sp = 0;
            } else {
                K::eval(x, y1, y2);
                sp = static_cast<m16>(K::special(x) & act);
            }
        } else
#endif
        {
            K::eval(x, y1, y2);
            sp = static_cast<m16>(K::special(x) & act);
        }
        if (__builtin_expect(sp != 0, 0)) {
            alignas(64) float xb[16], yb1[16], yb2[16];
            _mm512_store_ps(xb, x.v);
            _mm512_store_ps(yb1, y1.v);
            _mm512_store_ps(yb2, y2.v);
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&xb[l], &yb1[l], &yb2[l]);
                if (code) {
                    store_u(&d1[i + l], yb1[l]);
                    store_u(&d2[i + l], yb2[l]);
                    zot::vm::error_s(code, static_cast<int>(i + l), src, src, d1, d2, K::name);
                    yb1[l] = load_u(&d1[i + l]);
                    yb2[l] = load_u(&d2[i + l]);
                    status = code;
                }
            }
            y1.v = _mm512_load_ps(yb1);
            y2.v = _mm512_load_ps(yb2);
        }
        if (act == 0xFFFF) {
            _mm512_storeu_ps(d1 + i, y1.v);
            _mm512_storeu_ps(d2 + i, y2.v);
        } else {
            _mm512_mask_storeu_ps(d1 + i, act, y1.v);
            _mm512_mask_storeu_ps(d2 + i, act, y2.v);
        }
    });
    return status;
}
template <class K>
int walk_s2_scalar(const float* src, float* d1, float* d2, int n) {
    if (n < 1) return StatusBadSize;
    if (!src || !d1 || !d2) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    for (s64 i = 0; i < n; ++i) {
        float x = load_u(src + i), y1, y2;
        K::eval(x, y1, y2);
        if (K::special(x)) {
            int code = K::rare(&x, &y1, &y2);
            if (code) {
                store_u(&d1[i], y1);
                store_u(&d2[i], y2);
                zot::vm::error_s(code, static_cast<int>(i), src, src, d1, d2, K::name);
                y1 = load_u(&d1[i]);
                y2 = load_u(&d2[i]);
                status = code;
            }
        }
        store_u(&d1[i], y1);
        store_u(&d2[i], y2);
    }
    return status;
}

// ---- two float arguments, one float result (arctangent) -------------------------------------
// A read hint for the byte at offset `bytes` from p.
inline void prefetch_at(const float* p, s64 bytes) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + static_cast<std::uintptr_t>(bytes)),
                 _MM_HINT_T0);
}

// Where the two arguments come from: two arrays, or the odd and even elements of one array of
// pairs (the first argument the second element of each pair, as the imaginary part of a complex
// value is the first argument of its phase). The lanes past the end of a last partial vector hold
// copies of its first element (kern::load_past_end), so that their formulas raise only the flags
// that element raises itself, as if the last elements were worked one at a time (zeros there had
// raised the invalid flag of a zero pair's quotient, ones the precision flag of atan(1), past rows
// of exact angles), and take the path its lanes take (a zero sent an ordinary vector down the
// general path); their results are unused.
struct TwoArrays {
    const float* s1;
    const float* s2;
    void load(s64 i, m16 act, vf& a, vf& b) const {
        const bool full = act == 0xFFFF;
        a.v = full ? _mm512_loadu_ps(s1 + i) : kern::load_past_end<__m512>(act, s1 + i, s1 + i);
        b.v = full ? _mm512_loadu_ps(s2 + i) : kern::load_past_end<__m512>(act, s2 + i, s2 + i);
    }
    // The 32 elements from i on (two cache lines of each array): a hint only, which never faults,
    // so its addresses may lie past the ends (formed as integers).
    void prefetch(s64 i) const {
        for (const float* s : {s1, s2})
            for (int l = 0; l < 2; ++l) prefetch_at(s, 4 * i + 64 * l);
    }
    const float* first() const { return s1; }
    const float* second() const { return s2; }
};
struct Pairs {
    const float* p;  // p[2k] second argument, p[2k + 1] first argument of element k
#if ZOT_EMULATED_AVX512
    // Eight pairs in v0, v1 as their first and second arguments, on AVX2 steps: the in-lane
    // shuffles of the two registers of four pairs leave pairs 0, 1, 4, 5 | 2, 3, 6, 7 in the lanes
    // and one permutation of 64-bit pieces puts them in order.
    static __attribute__((always_inline)) void split8(__m256 v0, __m256 v1, __m256& a, __m256& b) {
        auto order = [](__m256 v) __attribute__((always_inline)) {
            return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), 0xD8));
        };
        a = order(_mm256_shuffle_ps(v0, v1, 0xDD));
        b = order(_mm256_shuffle_ps(v0, v1, 0x88));
    }
#endif
    void load(s64 i, m16 act, vf& a, vf& b) const {
        const float* q = p + 2 * i;
        __m512 lo, hi;
        if (act == 0xFFFF) {
            lo = _mm512_loadu_ps(q);
            hi = _mm512_loadu_ps(q + 16);
        } else {
            const s64 left = 2 * s64(__builtin_popcount(act));
            lo = kern::load_past_end<__m512, 2>(tail16(left), q, q);  // the pair at q repeated
            hi = kern::load_past_end<__m512, 2>(first_lanes<16>(left - 16), q + 16, q);
        }
#if ZOT_EMULATED_AVX512
        __m256 a0, b0, a1, b1;
        split8(zot_emu::half<__m256>(lo, 0), zot_emu::half<__m256>(lo, 1), a0, b0);
        split8(zot_emu::half<__m256>(hi, 0), zot_emu::half<__m256>(hi, 1), a1, b1);
        a.v = zot_emu::join<__m512>(a0, a1);
        b.v = zot_emu::join<__m512>(b0, b1);
#else
        const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
        a.v = _mm512_permutex2var_ps(lo, odd, hi);
        b.v = _mm512_permutex2var_ps(lo, even, hi);
#endif
    }
    void prefetch(s64 i) const {  // four cache lines of pairs
        for (int l = 0; l < 4; ++l) prefetch_at(p, 8 * i + 64 * l);
    }
    const float* first() const { return p + 1; }
    const float* second() const { return p; }
};

// Whole vectors in one loop and the last partial vector after it, so that the loop carries no
// lane mask. The caller holds the floating-point frame (walk_ss_from below sets it for one call;
// a caller running many short walks sets it once around them all).
// Far: a run whose results are not read back at once and whose traffic leaves the caches. The
// streaming lane walk (walk::for_lanes_stream) brings the destination to a 64-byte boundary by a
// masked vector (when it is aligned to its float) and the whole steps after it are written with
// non-temporal stores, so that the sources keep the last-level cache and no destination line is
// read before it is written; the sources are asked for 512 elements ahead. The caller fences
// after its last far run. Only the stores and the hints differ: every element goes through the
// same formula. The walk starts on a 64-byte boundary, so that its loops keep their place in the
// lines whatever code comes before it (the far walk placed ahead of the ordinary one moved its
// loop 16 bytes along a line: 256x256 phases took 2% longer).
template <class K, bool Far = false, class Src>
__attribute__((aligned(64))) int walk_ss_in_frame(const Src& src, float* dst, s64 n) {
    constexpr s64 kAhead = Far ? 512 : 256;
    int status = 0;
    const s64 N = n;
    auto step = [&](s64 i, m16 act) __attribute__((always_inline)) {
        const bool full = act == 0xFFFF;
        vf a, b;
        src.load(i, act, a, b);
        vf y = K::eval(a, b);
        m16 sp = static_cast<m16>(K::special(a, b) & act);
        if (__builtin_expect(sp != 0, 0)) {
            alignas(64) float ab[16], bb[16], yb[16];
            _mm512_store_ps(ab, a.v);
            _mm512_store_ps(bb, b.v);
            _mm512_store_ps(yb, y.v);
            for (unsigned m = sp; m; m &= m - 1) {
                int l = __builtin_ctz(m);
                int code = K::rare(&ab[l], &bb[l], &yb[l]);
                if (code) {
                    dst[i + l] = yb[l];
                    zot::vm::error_s(code, static_cast<int>(i + l), src.first(), src.second(), dst, dst, K::name);
                    yb[l] = dst[i + l];
                    status = code;
                }
            }
            y.v = _mm512_load_ps(yb);
        }
        if (full)
            _mm512_storeu_ps(dst + i, y.v);
        else
            _mm512_mask_storeu_ps(dst + i, act, y.v);
    };
    // Two whole vectors a step (their formulas overlap in the processor), the sources fetched
    // kAhead elements ahead; a step with a special lane goes through the one-vector step.
    auto two = [&](s64 i, bool nt) __attribute__((always_inline)) {
        src.prefetch(i + kAhead);
        vf a0, b0, a1, b1;
        src.load(i, m16(0xFFFF), a0, b0);
        src.load(i + 16, m16(0xFFFF), a1, b1);
        const vf y0 = K::eval(a0, b0), y1 = K::eval(a1, b1);
        if (__builtin_expect((K::special(a0, b0) | K::special(a1, b1)) != 0, 0)) {
            step(i, m16(0xFFFF));
            step(i + 16, m16(0xFFFF));
        } else if (nt) {
            _mm512_stream_ps(dst + i, y0.v);
            _mm512_stream_ps(dst + i + 16, y1.v);
        } else {
            _mm512_storeu_ps(dst + i, y0.v);
            _mm512_storeu_ps(dst + i + 16, y1.v);
        }
    };
    if constexpr (Far) {
        // The head and the rest as one-vector steps, of the lanes of their 32-element group.
        walk::for_lanes_stream<32>(N, dst, 4, true, [&](s64 i, __mmask32 m, bool nt) __attribute__((always_inline)) {
            if (m == __mmask32(~0u)) return two(i, nt);
            step(i, m16(m));
            if (m >> 16) step(i + 16, m16(m >> 16));
        }, false);
    } else {
        s64 i = 0;
        for (; i + 32 <= N; i += 32) two(i, false);
        walk::for_lanes<16>(N - i, [&](s64 j, m16 act) __attribute__((always_inline)) { step(i + j, act); });
    }
    return status;
}
template <class K, bool Far = false, class Src>
int walk_ss_from(const Src& src, float* dst, int n) {
    FpFrame fp;
    const int status = walk_ss_in_frame<K, Far>(src, dst, n);
    if constexpr (Far) _mm_sfence();
    return status;
}
template <class K>
int walk_ss(const float* s1, const float* s2, float* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!s1 || !s2 || !dst) return StatusNullPointer;
    return walk_ss_from<K>(TwoArrays{s1, s2}, dst, n);
}
template <class K>
int walk_ss_scalar(const float* s1, const float* s2, float* dst, int n) {
    if (n < 1) return StatusBadSize;
    if (!s1 || !s2 || !dst) return StatusNullPointer;
    FpFrame fp;
    int status = 0;
    for (s64 i = 0; i < n; ++i) {
        float a = s1[i], b = s2[i];
        float y = K::eval(a, b);
        if (K::special(a, b)) {
            int code = K::rare(&a, &b, &y);
            if (code) {
                dst[i] = y;
                zot::vm::error_s(code, static_cast<int>(i), s1, s2, dst, dst, K::name);
                y = dst[i];
                status = code;
            }
        }
        dst[i] = y;
    }
    return status;
}

}  // namespace zot::vm
