// Look-up tables: the size query, the initialisers of the four element types and the executors.
//
// 8u, 16u and 16s specifications hold one complete table per mapped channel (256 bytes, or 65536
// 16-bit entries: the full map), whatever the interpolation, so the executors only look values
// up; 32f specifications keep the levels and values with one slope or three cubic coefficients
// per interval, and the executor finds each element's interval (the first that holds it).
//
// A table, for levels L[0..n-1] and values V[0..n-1] over the pixel range MIN..MAX:
//   below L[0] and from L[n-1] up every value maps to itself;
//   interval k (L[k] <= x < L[k+1], later intervals overwriting earlier ones) maps to V[k]
//   (nearest), or to the line through points k and k+1 (linear), or to the cubic through the
//   four points around it (cubic: points j..j+3, j = k - 1 kept within 0..n-4), rounded to
//   nearest (halves upward) and clamped to MIN..MAX; an interval of one entry takes V[k].
// Level and value differences are formed exactly. A cubic whose window holds two equal levels
// has no solution and is refused (-106) before anything is written.
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "image/lut/lut.h"
#include "image/lut/spec.h"
#include "simd/access.h"
#include "simd/lanes.h"

namespace zot::lut {

// --- The tables of the integer types -------------------------------------------------------------

struct Cubic {
    f64 k3, k2, k1;
    bool finite() const { return std::isfinite(k3) && std::isfinite(k2) && std::isfinite(k1); }
};

// The cubic c(t) = k3 t^3 + k2 t^2 + k1 t with c(a) = p, c(b) = q, c(d) = r (Cramer's rule; each
// product rounded once, each fma once).
inline Cubic cubic_coef(f64 a, f64 b, f64 d, f64 p, f64 q, f64 r) {
    const f64 a2 = a * a, d2 = d * d, b2 = b * b, a3 = a * a2, d3 = d * d2, b3 = b * b2;
    const f64 u = std::fma(d2, b, -d3) * b2, v = std::fma(d2, a, -d3) * a2, w = std::fma(a2, b, -a3) * b2;
    const f64 D = std::fma(-w, d, std::fma(-v, b, a * u));
    const f64 R = 1.0 / D;
    const f64 e1 = std::fma(-a2, d, a * d2), e2 = std::fma(b2, d, -(b * d2)), e3 = std::fma(a2, b, -(a * b2));
    const f64 e4 = std::fma(-a3, b, a * b3), e5 = std::fma(a3, d, -(a * d3)), e6 = std::fma(-b3, d, b * d3);
    Cubic c;
    c.k3 = std::fma(r, e3, std::fma(q, e1, e2 * p)) * R;
    c.k2 = std::fma(q, e5, std::fma(r, e4, e6 * p)) * R;
    c.k1 = std::fma(R, std::fma(p, u, (-w) * r), (q * R) * (-v));
    return c;
}

// The window of interval k of n >= 4 points.
inline int window_of(int k, int n) { return k - 1 < 0 ? 0 : k - 1 > n - 4 ? n - 4 : k - 1; }

inline Cubic cubic_of(const s32* V, const s32* L, int j) {
    auto dl = [&](int i) { return f64(s64(L[i]) - L[j + 1]); };
    auto dv = [&](int i) { return f64(s64(V[i]) - V[j + 1]); };
    return cubic_coef(dl(j), dl(j + 2), dl(j + 3), dv(j), dv(j + 2), dv(j + 3));
}

enum class Interp { Nearest, Linear, Cubic };

// The entries lo..hi-1 that interval k writes in a linear or cubic table (hi <= lo: none). The
// 8u tables clamp the lower end to 0..255, so an interval from 255 up writes its entry 255.
template <class E>
inline void part_of(const s32* L, int k, s64* lo, s64* hi) {
    constexpr s64 MIN = Limits<E>::lo, MAX = Limits<E>::hi;
    *lo = L[k] < MIN ? MIN : L[k];
    if constexpr (sizeof(E) == 1) *lo = *lo > MAX ? MAX : *lo;
    *hi = L[k + 1] > MAX + 1 ? MAX + 1 : L[k + 1];
}

// Every interpolated interval of a cubic channel has a solvable window.
template <class E>
inline bool cubic_solvable(const s32* V, const s32* L, int n) {
    for (int k = 0; k + 1 < n; ++k) {
        if (L[k + 1] <= L[k]) continue;
        s64 lo, hi;
        part_of<E>(L, k, &lo, &hi);
        if (hi - lo >= 2 && !cubic_of(V, L, window_of(k, n)).finite()) return false;
    }
    return true;
}

// y rounded to nearest (halves upward) and clamped to MIN..MAX; y + 1/2 is formed by the caller.
template <class E>
inline E floor_sat(f64 y_half) {
    const f64 f = std::floor(y_half);
    return E(f < f64(Limits<E>::lo) ? Limits<E>::lo : f > f64(Limits<E>::hi) ? Limits<E>::hi : s64(f));
}

// One channel's table: m[x - MIN] is the output of x.
template <class E>
void build_table(E* m, Interp ip, const s32* V, const s32* L, int n) {
    constexpr s64 MIN = Limits<E>::lo, MAX = Limits<E>::hi;
    auto sat = [](s64 v) { return E(v < MIN ? MIN : v > MAX ? MAX : v); };
    auto clamp_end = [](s64 v) { return v < MIN ? MIN : v > MAX + 1 ? MAX + 1 : v; };
    for (s64 p = MIN, e = L[0] < MAX + 1 ? L[0] : MAX + 1; p < e; ++p) m[p - MIN] = E(p);
    for (int k = 0; k + 1 < n; ++k) {
        if (ip == Interp::Nearest) {
            const s64 lo = clamp_end(L[k]), hi = clamp_end(L[k + 1]);
            for (s64 p = lo; p < hi; ++p) m[p - MIN] = sat(V[k]);
            continue;
        }
        if (L[k + 1] <= L[k]) continue;
        s64 lo, hi;
        part_of<E>(L, k, &lo, &hi);
        if (hi <= lo) continue;
        if (hi - lo == 1) {
            m[lo - MIN] = sat(V[k]);
            continue;
        }
        if (ip == Interp::Linear) {
            const f64 s = f64(s64(V[k + 1]) - V[k]) / f64(s64(L[k + 1]) - L[k]);
            const f64 b = std::fma(-s, f64(L[k]), f64(V[k]) + 0.5);
            for (s64 p = lo; p < hi; ++p) m[p - MIN] = floor_sat<E>(std::fma(s, f64(p), b));
        } else {
            const int j = window_of(k, n);
            const Cubic c = cubic_of(V, L, j);
            const f64 h = f64(V[j + 1]) + 0.5;
            for (s64 p = lo; p < hi; ++p) {
                const f64 t = f64(p - L[j + 1]);
                m[p - MIN] = floor_sat<E>(std::fma(std::fma(std::fma(c.k3, t, c.k2), t, c.k1), t, h));
            }
        }
    }
    if (L[n - 1] <= MAX)
        for (s64 p = L[n - 1] > MIN ? L[n - 1] : MIN; p <= MAX; ++p) m[p - MIN] = E(p);
}

// --- The 32f slopes and coefficients -----------------------------------------------------------

// s = (V[k+1] - V[k]) / d with the reciprocal of d from the 14-bit estimate and one refinement.
inline f64 slope32(f32 v0, f32 v1, f32 d) {
    const f32 e = _mm_cvtss_f32(_mm_rcp14_ss(_mm_setzero_ps(), _mm_set_ss(d)));
    const f32 h = e * d;
    const f32 r = std::fma(-e, h, e + e);
    return f64((v1 - v0) * r);
}

inline Cubic cubic32(const f32* V, const f32* L, int j) {
    auto dl = [&](int i) { return f64(f32(L[i] - L[j + 1])); };
    auto dv = [&](int i) { return f64(f32(V[i] - V[j + 1])); };
    return cubic_coef(dl(j), dl(j + 2), dl(j + 3), dv(j), dv(j + 2), dv(j + 3));
}

// --- Size query ----------------------------------------------------------------------------------

inline s64 round64(s64 x) { return (x + 63) & ~s64(63); }

s64 spec_size(int ii, int dataType, int lay, const int* nLevels);

// Chk, here and in the initialiser: the argument checks in their order (engine::Checks, as the
// family table states them); the interpolation is the Mode check; then the layout code and each
// channel's levels.
template <class Chk>
StatusCode get_size(int interp, int dataType, int code, ImageSize roi, const int* nLevels, int* pSpecSize) {
    const int ii = interp_index(interp);
    const auto interp_ok = [ii] { return ii < 0 ? StatusBadInterpolation : StatusOk; };
    if (StatusCode st = Chk::run({roi, 1, 1, {nLevels, pSpecSize}, {}}, interp_ok)) return st;
    const int lay = layout_index(code);
    if (lay < 0) return StatusBadChannel;
    const int k = mapped_of(lay);
    for (int c = k - 1; c >= 0; --c)
        if (nLevels[c] < 2) return StatusBadLutLevels;
    const s64 size = spec_size(ii, dataType, lay, nLevels);
    if (size < 0) return StatusBadDataType;
    if (!fits31(size)) return StatusSizeOverflow;
    *pSpecSize = int(size);
    return StatusOk;
}

// Bytes of a specification for a checked interpolation index, layout and level counts (-1: a data
// type the tables do not serve).
s64 spec_size(int ii, int dataType, int lay, const int* nLevels) {
    const int k = mapped_of(lay);
    s64 S = 0;
    bool all4 = true;
    for (int c = 0; c < k; ++c) {
        S += nLevels[c];
        all4 = all4 && nLevels[c] >= 4;
    }
    s64 size;
    switch (dataType) {
        case DataType8u: size = 288 + 256 * k; break;
        case DataType16u:
        case DataType16s:
            if (ii > 0 || lay == 2 || lay == 3) size = 288 + s64(0x20000) * k;
            else size = lay == 0 ? 8 * s64(nLevels[0]) + 131360 : round64(8 * S) + 393504;
            break;
        case DataType32f:
            if (ii == 0) size = lay == 0 ? 8 * s64(nLevels[0]) + 288 : round64(8 * S) + 288;
            else size = round64(8 * S) + (ii == 2 && all4 ? 24 : 8) * (S - k) + 288;
            break;
        default: return -1;
    }
    return size;
}

// --- Initialisers --------------------------------------------------------------------------------

template <class T>
using LevelOf = std::conditional_t<std::is_same_v<T, f32>, f32, s32>;

template <class T, class Chk>
StatusCode init(int interp, int code, ImageSize roi, const LevelOf<T>* const* pValues,
                const LevelOf<T>* const* pLevels, const int* nLevels, LutSpec* pSpec) {
    using L = LevelOf<T>;
    const int ii = interp_index(interp);
    const auto interp_ok = [ii] { return ii < 0 ? StatusBadInterpolation : StatusOk; };
    if (StatusCode st = Chk::run({roi, 1, 1, {pValues, pLevels, nLevels, pSpec}, {}}, interp_ok)) return st;
    const int lay = layout_index(code);
    if (lay < 0) return StatusBadChannel;
    const int k = mapped_of(lay);
    // The builders of 8u, of interpolated 16-bit maps and of 32f cubics test every value pointer,
    // then every level pointer, then every count; the others channel by channel.
    const bool grouped = std::is_same_v<T, u8> || (ii > 0 && sizeof(T) == 2) || (std::is_same_v<T, f32> && ii == 2);
    if (grouped) {
        for (int c = 0; c < k; ++c)
            if (!pValues[c]) return StatusNullPointer;
        for (int c = 0; c < k; ++c)
            if (!pLevels[c]) return StatusNullPointer;
        for (int c = 0; c < k; ++c)
            if (nLevels[c] < 2) return StatusBadLutLevels;
    } else {
        for (int c = 0; c < k; ++c) {
            if (!pValues[c] || !pLevels[c]) return StatusNullPointer;
            if (nLevels[c] < 2) return StatusBadLutLevels;
        }
    }
    bool all4 = true;
    for (int c = 0; c < k; ++c) all4 = all4 && nLevels[c] >= 4;
    const Interp ip = ii == 0 ? Interp::Nearest : ii == 1 || !all4 ? Interp::Linear : Interp::Cubic;
    if (ip == Interp::Cubic) {
        for (int c = 0; c < k; ++c) {
            const L* V = pValues[c];
            const L* Lv = pLevels[c];
            const int n = nLevels[c];
            if constexpr (std::is_same_v<T, f32>) {
                for (int i = 0; i + 1 < n; ++i)
                    if (Lv[i + 1] > Lv[i] && !cubic32(V, Lv, window_of(i, n)).finite()) return StatusBadLutLevels;
            } else if (!cubic_solvable<T>(V, Lv, n)) {
                return StatusBadLutLevels;
            }
        }
    }
    // The request the size query refuses for its size.
    constexpr int kType = std::is_same_v<T, u8> ? DataType8u : std::is_same_v<T, u16> ? DataType16u
                          : std::is_same_v<T, s16> ? DataType16s : DataType32f;
    if (!fits31(spec_size(ii, kType, lay, nLevels))) return StatusSizeOverflow;
    // Every check passed: the identifier is cleared first and stamped last.
    put<u32>(pSpec, kId, 0);
    char* T0 = table_area(pSpec);
    char* base = T0;
    auto copy_channel = [&](int c, char* at) {
        const std::size_t n = std::size_t(nLevels[c]);
        std::memcpy(at, pValues[c], n * sizeof(L));
        std::memcpy(at + n * sizeof(L), pLevels[c], n * sizeof(L));
        put<void*>(pSpec, kValue + 8 * c, at);
        put<void*>(pSpec, kLevel + 8 * c, at + n * sizeof(L));
        put<s32>(pSpec, kCount + 4 * c, nLevels[c]);
        return at + 2 * n * sizeof(L);
    };
    if constexpr (std::is_same_v<T, f32>) {
        char* at = T0;
        for (int c = 0; c < k; ++c) at = copy_channel(c, at);
        at = align64(at);
        if (ip != Interp::Nearest) {
            for (int c = 0; c < k; ++c) {
                const f32* V = pValues[c];
                const f32* Lv = pLevels[c];
                const int n = nLevels[c];
                if (ip == Interp::Linear) {
                    f64* s = reinterpret_cast<f64*>(at);
                    put<void*>(pSpec, kSlope + 8 * c, s);
                    for (int i = 0; i + 1 < n; ++i) {
                        const f32 d = Lv[i + 1] - Lv[i];
                        if (d != 0.0f) put<f64>(s, 8 * std::size_t(i), slope32(V[i], V[i + 1], d));
                    }
                    at += 8 * std::size_t(n - 1);
                } else {
                    char* g[3] = {at, at + 8 * std::size_t(n - 1), at + 16 * std::size_t(n - 1)};
                    put<void*>(pSpec, kG3 + 8 * c, g[0]);
                    put<void*>(pSpec, kG2 + 8 * c, g[1]);
                    put<void*>(pSpec, kG1 + 8 * c, g[2]);
                    for (int i = 0; i + 1 < n; ++i) {
                        if (!(Lv[i + 1] > Lv[i])) continue;
                        const Cubic q = cubic32(V, Lv, window_of(i, n));
                        put<f64>(g[0], 8 * std::size_t(i), q.k3);
                        put<f64>(g[1], 8 * std::size_t(i), q.k2);
                        put<f64>(g[2], 8 * std::size_t(i), q.k1);
                    }
                    at += 24 * std::size_t(n - 1);
                }
            }
        }
    } else {
        constexpr std::size_t kTab = std::is_same_v<T, u8> ? 256 : 0x20000;
        if (sizeof(T) == 2 && ip == Interp::Nearest && lay == 0) {
            copy_channel(0, T0 + kTab);
        } else if (sizeof(T) == 2 && ip == Interp::Nearest && lay == 1) {
            char* at = T0;
            for (int c = 0; c < 3; ++c) at = copy_channel(c, at);
            base = align64(at);
        }
        if (ii == 2)
            for (int c = 0; c < k; ++c) put<s32>(pSpec, kCount + 4 * c, nLevels[c]);
        for (int c = 0; c < k; ++c)
            build_table(reinterpret_cast<T*>(base + kTab * c), ip, pValues[c], pLevels[c], nLevels[c]);
    }
    put<void*>(pSpec, kTable, base);
    put<u32>(pSpec, kId, lut_id(ii, type_index<T>(), lay));
    return StatusOk;
}

// --- Executors -----------------------------------------------------------------------------------

// The addresses a specification holds are those its initialiser placed in the block itself for
// the interpolation index, layout and (where the executor reads them) level counts it records: a
// block copied elsewhere, or one whose identifier is there by chance, does not pass. Compared as
// integers, so that no address is formed outside the block.
template <class T>
bool placed(const LutSpec* spec, int ii, int lay) {
    using L = LevelOf<T>;
    using A = std::uintptr_t;
    constexpr bool kF = std::is_same_v<T, f32>;
    const A T0 = reinterpret_cast<A>(table_area(const_cast<LutSpec*>(spec)));
    const auto at_field = [spec](std::size_t off) { return reinterpret_cast<A>(get<const void*>(spec, off)); };
    const int k = mapped_of(lay);
    const bool copies = kF || (sizeof(T) == 2 && ii == 0 && lay <= 1);
    A at = sizeof(T) == 2 && ii == 0 && lay == 0 ? T0 + 0x20000 : T0;
    int n[4] = {};
    bool all4 = true;
    if (copies) {
        for (int c = 0; c < k; ++c) {
            n[c] = get<s32>(spec, kCount + 4 * c);
            if (n[c] < 2) return false;
            all4 = all4 && n[c] >= 4;
            if (at_field(kValue + 8 * c) != at || at_field(kLevel + 8 * c) != at + A(n[c]) * sizeof(L)) return false;
            at += 2 * A(n[c]) * sizeof(L);
        }
    }
    const A up64 = (at + 63) & ~A(63);
    if (at_field(kTable) != (sizeof(T) == 2 && ii == 0 && lay == 1 ? up64 : T0)) return false;
    if (!kF || ii == 0) return true;
    at = up64;
    for (int c = 0; c < k; ++c) {
        const A m = A(n[c] - 1);
        if (ii == 2 && all4) {
            if (at_field(kG3 + 8 * c) != at || at_field(kG2 + 8 * c) != at + 8 * m ||
                at_field(kG1 + 8 * c) != at + 16 * m)
                return false;
            at += 24 * m;
        } else {
            if (at_field(kSlope + 8 * c) != at) return false;
            at += 8 * m;
        }
    }
    return true;
}

// The small-region path of nearest 16-bit C1 and C3 maps: each element's interval by bisection of
// the stored levels (the first level above it bounds the search); outside the levels it stays.
template <class T, int C>
struct SearchOp {
    using Dst = T;
    static constexpr bool kRow = true;
    const s32* L[3];
    const s32* V[3];
    int n[3];
    void row(T* d, s64 cnt, const T* s) const {
        for (s64 i = 0; i < cnt; ++i) {
            const int c = int(i % C);
            const s32 v = load_u<T>(s + i);  // (rows may start at any byte)
            const s32* l = L[c];
            if (v < l[0] || v >= l[n[c] - 1]) {
                store_u(d + i, T(v));
                continue;
            }
            int lo = 0, m = n[c] - 1;
            while (m >= 2) {
                const int h = m / 2;
                if (v < l[lo + h]) m = h;
                else {
                    lo += h;
                    m -= h;
                }
            }
            store_u(d + i, sat<T>(s64(V[c][lo])));
        }
    }
};

// The 32f executor: the first interval k with L[k] <= x < L[k+1] decides; other elements (NaN
// included) keep their bits. AC4 neither reads nor writes alpha.
template <int C, bool AC4>
struct Lut32fOp {
    using Dst = f32;
    static constexpr bool kRow = true;
    Interp ip;
    const f32* L[4];
    const f32* V[4];
    const f64* s[4];
    const f64* g3[4];
    const f64* g2[4];
    const f64* g1[4];
    int n[4];
    f32 map(int c, f32 x) const {
        const f32* l = L[c];
        const int m = n[c];
        for (int k = 0; k + 1 < m; ++k) {
            if (!(l[k] <= x && x < l[k + 1])) continue;
            if (ip == Interp::Nearest) return V[c][k];
            if (ip == Interp::Linear) return f32(std::fma(f64(f32(x - l[k])), get<f64>(s[c], 8 * k), f64(V[c][k])));
            const int b = k == 0 ? 1 : k == m - 2 ? m - 3 : k;
            const f64 u = f64(f32(x - l[b]));
            const f64 y = std::fma(std::fma(std::fma(get<f64>(g3[c], 8 * k), u, get<f64>(g2[c], 8 * k)), u,
                                            get<f64>(g1[c], 8 * k)),
                                   u, f64(V[c][b]));
            return f32(y);
        }
        return x;
    }
    void row(f32* d, s64 cnt, const f32* src) const {
        for (s64 i = 0; i < cnt; ++i) {
            const int c = int(i % C);
            if (AC4 && c == 3) continue;
            u32 bits;
            std::memcpy(&bits, src + i, 4);
            f32 x;
            std::memcpy(&x, &bits, 4);
            const f32 y = map(c, x);
            std::memcpy(d + i, &y, 4);
        }
    }
};

// The portable build's look-up of interleaved 8u pixels: element by element from the tables,
// each pixel's elements read before any is written (the word permutes of LookupTablesOp, whose
// indices are the data, are decoded in full there for every register). Alpha of AC4 is neither
// read nor written.
template <int C, bool AC4>
void lookup_pixels(const u8* src, int srcStep, u8* dst, int dstStep, ImageSize roi, const u8* tab) {
    constexpr int N = AC4 ? 3 : C;  // channels looked up
    for (s64 y = 0; y < roi.height; ++y) {
        const u8* s = row_at(src, srcStep, y);
        u8* d = row_at(dst, dstStep, y);
        for (s64 x = 0; x < roi.width; ++x, s += C, d += C) {
            u8 v[N];
            for (int c = 0; c < N; ++c) v[c] = s[c];
            for (int c = 0; c < N; ++c) v[c] = tab[256 * c + v[c]];
            for (int c = 0; c < N; ++c) d[c] = v[c];
        }
    }
}

template <class T, int C, bool AC4>
StatusCode run(const T* src, int srcStep, T* dst, int dstStep, ImageSize roi, const LutSpec* spec) {
    constexpr int lay = layout_of(C, AC4);
    constexpr u32 nearest = lut_id(0, type_index<T>(), lay);
    const u32 delta = get<u32>(spec, kId) - nearest;
    if (delta != 0 && delta != 16 && delta != 32) return StatusBadArgument;
    if (!placed<T>(spec, int(delta / 16), lay)) return StatusBadArgument;
    const engine::Region r{s64(roi.width) * C, roi.height};
    const engine::Src<T> s{src, srcStep};
    const s64 k = mapped_of(lay);
    if constexpr (std::is_same_v<T, f32>) {
        Lut32fOp<C, AC4> op;
        bool all4 = true;
        for (int c = 0; c < k; ++c) {
            op.L[c] = get<const f32*>(spec, kLevel + 8 * c);
            op.V[c] = get<const f32*>(spec, kValue + 8 * c);
            op.s[c] = get<const f64*>(spec, kSlope + 8 * c);
            op.g3[c] = get<const f64*>(spec, kG3 + 8 * c);
            op.g2[c] = get<const f64*>(spec, kG2 + 8 * c);
            op.g1[c] = get<const f64*>(spec, kG1 + 8 * c);
            op.n[c] = get<s32>(spec, kCount + 4 * c);
            all4 = all4 && op.n[c] >= 4;
        }
        op.ip = delta == 0 ? Interp::Nearest : delta == 16 || !all4 ? Interp::Linear : Interp::Cubic;
        engine::run_image(op, dst, dstStep, r, false, false, s);
    } else {
        if constexpr (sizeof(T) == 2 && (C == 1 || C == 3) && !AC4) {
            if (delta == 0 && s64(roi.width) * roi.height <= 4096) {
                SearchOp<T, C> op;
                for (int c = 0; c < C; ++c) {
                    op.L[c] = get<const s32*>(spec, kLevel + 8 * c);
                    op.V[c] = get<const s32*>(spec, kValue + 8 * c);
                    op.n[c] = get<s32>(spec, kCount + 4 * c);
                }
                engine::run_image(op, dst, dstStep, r, false, false, s);
                return StatusOk;
            }
        }
        const char* base = get<const char*>(spec, kTable);
        if constexpr (sizeof(T) == 1 && C == 1) {
            const Lookup8Op op(reinterpret_cast<const u8*>(base));
            engine::run_image(op, dst, dstStep, r, false, false, s);
        } else if constexpr (sizeof(T) == 1 && kEmulated) {
            lookup_pixels<C, AC4>(src, srcStep, dst, dstStep, roi, reinterpret_cast<const u8*>(base));
        } else if constexpr (sizeof(T) == 1) {
            // Alpha of AC4 reads table 0 and is never stored.
            const LookupTablesOp<C == 4 && !AC4 ? 8 : 6> op(reinterpret_cast<const u8*>(base));
            const u16 chan[4] = {0, 256, 512, u16(AC4 ? 0 : 768)};
            const ChannelConst<u16, C> cc(chan);
            engine::run_image(op, dst, dstStep, r, AC4, false, s, engine::Const<u16, C>{&cc});
        } else {
            LookupOp<T> op;
            op.tab = base;
            // Channel c reads map c (alpha of AC4 reads map 0 and is never stored).
            const s32 chan[4] = {0, 65536, 2 * 65536, AC4 ? 0 : 3 * 65536};
            const ChannelConst<s32, C> cc(chan);
            engine::run_image(op, dst, dstStep, r, AC4, false, s, engine::Const<s32, C>{&cc});
        }
    }
    return StatusOk;
}

// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry); the specification is tested after them (run).
template <class T, int C, bool AC4, class Chk>
StatusCode lut_r(const T* pSrc, int srcStep, T* pDst, int dstStep, ImageSize roi, const LutSpec* pSpec) {
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {pSrc, pDst, pSpec}, {srcStep, dstStep}})) return st;
    return run<T, C, AC4>(pSrc, srcStep, pDst, dstStep, roi, pSpec);
}

template <class T, int C, bool AC4, class Chk>
StatusCode lut_ir(T* pSrcDst, int step, ImageSize roi, const LutSpec* pSpec) {
    return lut_r<T, C, AC4, Chk>(pSrcDst, step, pSrcDst, step, roi, pSpec);
}

}  // namespace zot::lut

#include "entries/image_lut_lut.inc"
