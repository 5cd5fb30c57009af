// Bilateral filter: the size queries and the specification against the size and weight rules;
// the filters against references that read the window over a source extended by the border rule
// (replicate, mirror without repeating the edge, constant; memory on the sides the border word
// declares valid) and compute each kernel class's formula in single precision with its own weight
// tables (exponentials in double, rounded once), and against the weighted mean in double.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "support/image.h"
#include "zotip.h"

namespace {

// --- The rules ---------------------------------------------------------------------------------

float expw(float t) { return t > -25.0f ? float(std::exp(double(t))) : 0.0f; }

struct Tables {
    float cv = 0, cs = 0;
    std::vector<float> value;  // 8u: 256 x channels entries (radius 1: times w(1), cut again)
    std::vector<float> space;  // the layout of the radius (disc, or quadrant for 32f C3)
};

Tables tables_of(bool u8, int ch, int r, float vs, float ps) {
    Tables t;
    t.cv = -1.0f / (vs + vs);
    t.cs = -1.0f / (ps + ps);
    if (r == 1) {
        t.space = {expw(t.cs * 1.0f)};
    } else if (r == 2) {
        t.space = {expw(t.cs * 4.0f), expw(t.cs * 2.0f), expw(t.cs * 1.0f)};
    } else if (!u8 && ch == 3) {
        for (int d = r; d >= 1; --d) t.space.push_back(expw((t.cs * float(d)) * float(d)));
        for (int dy = r - 1; dy >= 1; --dy)
            for (int dx = r - 1; dx >= 1; --dx)
                if (dx * dx + dy * dy <= r * r) t.space.push_back(expw(t.cs * float(dx * dx + dy * dy)));
    } else {
        for (int dy = r; dy >= -r; --dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r) t.space.push_back(expw(t.cs * float(dx * dx + dy * dy)));
    }
    if (u8) {
        bool cut = false;
        for (long i = 0; i < 256 * ch; ++i) {
            const float e = expw(t.cv * float(i * i));
            cut = cut || e < 1e-10f;
            t.value.push_back(cut ? 0.0f : e);
        }
        if (r == 1) {
            cut = false;
            for (float& e : t.value) {
                const float p = cut ? 0.0f : e * t.space[0];
                cut = cut || p < 1e-10f;
                e = cut ? 0.0f : p;
            }
        }
    }
    return t;
}

// The source around the region: r pixels of readable memory on every side, the frame's last byte
// before an inaccessible page.
template <class T>
struct Frame {
    int W, H, r, C;
    zt::Image<T> img;
    Frame(int W_, int H_, int r_, int C_) : W(W_), H(H_), r(r_), C(C_), img(W_ + 2 * r_, H_ + 2 * r_, C_) {}
    T* region() { return img.row(r) + size_t(r) * C; }
    int step() const { return img.step(); }
    T mem(long x, long y, int c) const { return img.at(int(x + r), int(y + r), c); }
};

// Channel c of the pixel at (x, y) of the bordered source, by the border rule on each axis.
template <class T>
double src_at(const Frame<T>& f, long x, long y, int c, unsigned border, const T* value) {
    const bool all = (border & 0xF0) == 0xF0;
    const long lx = (all || (border & 0x40)) ? -f.r : 0, hx = (all || (border & 0x80)) ? f.W - 1 + f.r : f.W - 1;
    const long ly = (all || (border & 0x10)) ? -f.r : 0, hy = (all || (border & 0x20)) ? f.H - 1 + f.r : f.H - 1;
    const int kind = border & 0x0F;
    if (x < lx || x > hx || y < ly || y > hy) {
        if (kind == 6) return value ? double(value[c]) : 0.0;
        if (kind == 1) {
            x = std::min(std::max(x, lx), hx);
            y = std::min(std::max(y, ly), hy);
        } else {
            if (x < lx) x = 2 * lx - x;
            if (x > hx) x = 2 * hx - x;
            if (y < ly) y = 2 * ly - y;
            if (y > hy) y = 2 * hy - y;
        }
    }
    return double(f.mem(x, y, c));
}

// The disc positions (dy, dx) walked from dy = -r: the k-th takes the k-th disc-order weight.
std::vector<std::pair<int, int>> disc(int r) {
    std::vector<std::pair<int, int>> v;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r) v.push_back({dy, dx});
    return v;
}

float fin(float q, float c) { return std::isfinite(q) ? q : c; }

// One output of a one-channel image by its class's formula; V(dy, dx) the value, E(dy, dx) the
// weight lookup (8u: the table at |v - c|; 32f: the value weight).
template <class Vf, class Ef>
float one_channel(int r, bool u8, const Tables& tb, Vf V, Ef E) {
    const float c = V(0, 0);
    if (r == 1) {
        const float s1 = u8 ? 1.0f : tb.space[0];
        if (u8) {
            const float N = std::fma(E(1, 0), V(1, 0), std::fma(E(0, 1), V(0, 1), std::fma(E(0, -1), V(0, -1),
                                                              std::fma(E(-1, 0), V(-1, 0), c))));
            const float D = (((1.0f + E(-1, 0)) + E(0, -1)) + E(0, 1)) + E(1, 0);
            return fin(N / D, c);
        }
        const float A = std::fma(E(1, 0), V(1, 0), std::fma(E(0, 1), V(0, 1), std::fma(E(-1, 0), V(-1, 0),
                                                          E(0, -1) * V(0, -1))));
        const float Wt = ((E(0, -1) + E(-1, 0)) + E(0, 1)) + E(1, 0);
        return fin(std::fma(A, s1, c) / std::fma(Wt, s1, 1.0f), c);
    }
    if (r == 2) {
        const float s4 = tb.space[0], s2 = tb.space[1], s1 = tb.space[2];
        if (u8) {
            const float A4 = std::fma(E(2, 0), V(2, 0), std::fma(E(0, 2), V(0, 2), std::fma(E(-2, 0), V(-2, 0),
                                                               E(0, -2) * V(0, -2))));
            const float A2 = std::fma(E(-1, -1), V(-1, -1), std::fma(E(1, -1), V(1, -1), std::fma(E(1, 1), V(1, 1),
                                                                  E(-1, 1) * V(-1, 1))));
            const float A1 = std::fma(E(1, 0), V(1, 0), std::fma(E(0, 1), V(0, 1), std::fma(E(-1, 0), V(-1, 0),
                                                               E(0, -1) * V(0, -1))));
            const float S4 = E(2, 0) + (E(0, 2) + (E(-2, 0) + E(0, -2)));
            const float S2 = (E(-1, -1) + E(-1, 1)) + (E(1, -1) + E(1, 1));
            const float S1 = E(1, 0) + (E(0, 1) + (E(-1, 0) + E(0, -1)));
            const float N = std::fma(s1, A1, std::fma(s2, A2, std::fma(s4, A4, c)));
            const float D = std::fma(s1, S1, std::fma(s2, S2, std::fma(s4, S4, 1.0f)));
            return fin(N / D, c);
        }
        const float A1 = std::fma(E(1, 0), V(1, 0), std::fma(E(0, 1), V(0, 1), std::fma(E(-1, 0), V(-1, 0),
                                                           E(0, -1) * V(0, -1))));
        const float W1 = ((E(0, -1) + E(-1, 0)) + E(0, 1)) + E(1, 0);
        const float A4 = std::fma(E(2, 0), V(2, 0), std::fma(E(-2, 0), V(-2, 0), std::fma(E(0, 2), V(0, 2),
                                                           E(0, -2) * V(0, -2))));
        const float W4 = ((E(0, 2) + E(0, -2)) + E(-2, 0)) + E(2, 0);
        const float A2 = std::fma(E(1, 1), V(1, 1), std::fma(E(1, -1), V(1, -1), std::fma(E(-1, 1), V(-1, 1),
                                                           E(-1, -1) * V(-1, -1))));
        const float W2 = ((E(-1, 1) + E(-1, -1)) + E(1, -1)) + E(1, 1);
        const float num = std::fma(A2, s2, std::fma(A4, s4, s1 * A1)) + c;
        const float den = std::fma(W2, s2, std::fma(W4, s4, s1 * W1)) + 1.0f;
        return fin(num / den, c);
    }
    float N = 0, D = 0;
    const auto pos = disc(r);
    for (size_t k = 0; k < pos.size(); ++k) {
        const int dy = pos[k].first, dx = pos[k].second;
        const float s = (dy == 0 && dx == 0) ? 1.0f : tb.space[k];
        const float t = (dy == 0 && dx == 0) ? 1.0f : E(dy, dx);
        if (u8) {
            D = std::fma(s, t, D);
            N = std::fma(t * s, V(dy, dx), N);
        } else {
            D = std::fma(t, s, D);
            N = std::fma(t * s, V(dy, dx), N);
        }
    }
    return fin(N / D, c);
}

// The three outputs of a three-channel pixel. X(dy, dx, c) channel c; for 8u E8(dy, dx) the
// table at the summed distance; for 32f the value weight of the summed distance is e32(dist).
template <class Xf, class Wf>
void three_channel(int r, bool u8, const Tables& tb, Xf X, Wf E, float* out) {
    float p[3];
    for (int c = 0; c < 3; ++c) p[c] = X(0, 0, c);
    if (u8) {
        if (r == 1) {
            const float eN = E(-1, 0), eS = E(1, 0), eW = E(0, -1), eE = E(0, 1);
            const float den = ((1.0f + eE) + (eS + eN)) + eW;
            for (int c = 0; c < 3; ++c) {
                const float num = std::fma(eW, X(0, -1, c), std::fma(eS, X(1, 0, c), p[c])) +
                                  std::fma(eN, X(-1, 0, c), X(0, 1, c) * eE);
                out[c] = fin(num / den, p[c]);
            }
        } else if (r == 2) {
            const float s4 = tb.space[0], s2 = tb.space[1], s1 = tb.space[2];
            const float V1 = E(1, 0) + (E(-1, 0) + (E(0, -1) + E(0, 1)));
            const float V2 = E(1, 1) + (E(1, -1) + (E(-1, -1) + E(-1, 1)));
            const float V4 = E(2, 0) + (E(0, 2) + (E(-2, 0) + E(0, -2)));
            const float den = 1.0f + std::fma(V2, s2, std::fma(V4, s4, V1 * s1));
            for (int c = 0; c < 3; ++c) {
                auto fx = [&](int a, int b) { return X(a, b, c); };
                const float A1 = std::fma(E(-1, 0), fx(-1, 0), std::fma(E(1, 0), fx(1, 0), std::fma(
                                                                  E(0, -1), fx(0, -1), fx(0, 1) * E(0, 1))));
                const float A2 = std::fma(E(1, 1), fx(1, 1), std::fma(E(1, -1), fx(1, -1), std::fma(
                                                                E(-1, -1), fx(-1, -1), fx(-1, 1) * E(-1, 1))));
                const float A4 = std::fma(E(2, 0), fx(2, 0), std::fma(E(0, 2), fx(0, 2), std::fma(
                                                                E(-2, 0), fx(-2, 0), fx(0, -2) * E(0, -2))));
                out[c] = fin(std::fma(A1, s1, std::fma(A4, s4, std::fma(A2, s2, p[c]))) / den, p[c]);
            }
        } else {
            float den = 0, num[3] = {0, 0, 0};
            const auto pos = disc(r);
            for (size_t k = 0; k < pos.size(); ++k) {
                const int dy = pos[k].first, dx = pos[k].second;
                const bool ctr = dy == 0 && dx == 0;
                const float s = ctr ? 1.0f : tb.space[k], e = ctr ? 1.0f : E(dy, dx);
                den = std::fma(s, e, den);
                const float w = e * s;
                for (int c = 0; c < 3; ++c) num[c] = std::fma(w, X(dy, dx, c), num[c]);
            }
            for (int c = 0; c < 3; ++c) out[c] = fin(num[c] / den, p[c]);
        }
        return;
    }
    // 32f: groups of four (column, row) offsets with one space weight each.
    struct G {
        float s;
        int o[4][2];
    };
    std::vector<G> gs;
    if (r == 1) {
        gs.push_back({tb.space[0], {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}});
    } else if (r == 2) {
        gs.push_back({tb.space[0], {{-2, 0}, {2, 0}, {0, -2}, {0, 2}}});
        gs.push_back({tb.space[1], {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}});
        gs.push_back({tb.space[2], {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}});
    } else {
        size_t k = 0;
        for (int d = r; d >= 1; --d) gs.push_back({tb.space[k++], {{0, -d}, {-d, 0}, {d, 0}, {0, d}}});
        for (int dy = r - 1; dy >= 1; --dy)
            for (int dx = r - 1; dx >= 1; --dx)
                if (dx * dx + dy * dy <= r * r) gs.push_back({tb.space[k++], {{-dx, -dy}, {dx, -dy}, {-dx, dy}, {dx, dy}}});
    }
    auto q = [&](const G& g, int i, int c) { return X(g.o[i][1], g.o[i][0], c); };
    auto ew = [&](const G& g, int i) { return E(g.o[i][1], g.o[i][0]); };
    if (r == 1) {
        float Wq[4];
        for (int i = 0; i < 4; ++i) Wq[i] = ew(gs[0], i) * gs[0].s;
        const float den = 1.0f + ((Wq[0] + Wq[1]) + (Wq[2] + Wq[3]));
        for (int c = 0; c < 3; ++c) {
            const float num = std::fma(Wq[0], q(gs[0], 0, c), std::fma(Wq[2], q(gs[0], 2, c), p[c])) +
                              std::fma(Wq[1], q(gs[0], 1, c), Wq[3] * q(gs[0], 3, c));
            out[c] = fin(num / den, p[c]);
        }
    } else if (r == 2) {
        float S[4], WA[4], WB[4], WC[4];
        for (int i = 0; i < 4; ++i) {
            const float eA = ew(gs[0], i), eB = ew(gs[1], i), eC = ew(gs[2], i);
            WA[i] = eA * gs[0].s, WB[i] = eB * gs[1].s, WC[i] = eC * gs[2].s;
            S[i] = std::fma(eC, gs[2].s, std::fma(eB, gs[1].s, WA[i]));
        }
        const float den = 1.0f + ((S[0] + S[1]) + (S[2] + S[3]));
        for (int c = 0; c < 3; ++c) {
            const float NA = std::fma(WA[0], q(gs[0], 0, c), WA[1] * q(gs[0], 1, c)) +
                             std::fma(WA[2], q(gs[0], 2, c), WA[3] * q(gs[0], 3, c));
            const float NB = std::fma(WB[0], q(gs[1], 0, c), std::fma(WB[2], q(gs[1], 2, c), NA)) +
                             std::fma(WB[1], q(gs[1], 1, c), WB[3] * q(gs[1], 3, c));
            const float num = std::fma(WC[0], q(gs[2], 0, c), std::fma(WC[2], q(gs[2], 2, c), NB)) +
                              std::fma(WC[1], q(gs[2], 1, c), std::fma(WC[3], q(gs[2], 3, c), p[c]));
            out[c] = fin(num / den, p[c]);
        }
    } else {
        float S[4] = {0, 0, 0, 0}, N[3] = {0, 0, 0};
        for (const G& g : gs) {
            float Wq[4];
            for (int i = 0; i < 4; ++i) {
                const float e = ew(g, i);
                S[i] = std::fma(e, g.s, S[i]);
                Wq[i] = e * g.s;
            }
            for (int c = 0; c < 3; ++c)
                N[c] = std::fma(Wq[0], q(g, 0, c), std::fma(Wq[1], q(g, 1, c), std::fma(Wq[2], q(g, 2, c),
                                                                                      Wq[3] * q(g, 3, c)))) + N[c];
        }
        const float den = 1.0f + ((S[0] + S[1]) + (S[2] + S[3]));
        for (int c = 0; c < 3; ++c) out[c] = fin((p[c] + N[c]) / den, p[c]);
    }
}

// The reference image of a call: single-precision class formulas (quotients as floats).
template <class T>
std::vector<float> reference(const Frame<T>& f, int r, const Tables& tb, unsigned border, const T* value) {
    constexpr bool u8 = std::is_same_v<T, zot8u>;
    std::vector<float> out(size_t(f.W) * f.H * f.C);
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            auto X = [&](int dy, int dx, int c) { return float(src_at(f, x + dx, y + dy, c, border, value)); };
            float* o = &out[(size_t(y) * f.W + x) * f.C];
            if (f.C == 1) {
                auto V = [&](int dy, int dx) { return X(dy, dx, 0); };
                auto E = [&](int dy, int dx) {
                    if (u8) return tb.value[size_t(std::abs(int(V(dy, dx)) - int(V(0, 0))))];
                    const float d = V(dy, dx) - V(0, 0);
                    return expw((d * d) * tb.cv);
                };
                o[0] = one_channel(r, u8, tb, V, E);
            } else {
                auto E = [&](int dy, int dx) {
                    if (u8) {
                        int dd = 0;
                        for (int c = 0; c < 3; ++c) dd += std::abs(int(X(dy, dx, c)) - int(X(0, 0, c)));
                        return tb.value[size_t(dd)];
                    }
                    const float d = (std::fabs(X(dy, dx, 0) - X(0, 0, 0)) + std::fabs(X(dy, dx, 1) - X(0, 0, 1))) +
                                    std::fabs(X(dy, dx, 2) - X(0, 0, 2));
                    return expw((d * d) * tb.cv);
                };
                three_channel(r, u8, tb, X, E, o);
            }
        }
    return out;
}

// The weighted mean in double (distance-2 disc, value and space Gaussians, centre weight 1).
template <class T>
double mean_double(const Frame<T>& f, int r, float vs, float ps, unsigned border, const T* value, int x, int y,
                   int c) {
    double N = 0, D = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            if (dx * dx + dy * dy > r * r) continue;
            double d = 0;
            for (int k = 0; k < f.C; ++k)
                d += std::fabs(src_at(f, x + dx, y + dy, k, border, value) - src_at(f, x, y, k, border, value));
            const double w = (dx == 0 && dy == 0) ? 1.0
                                                  : std::exp(-d * d / (2.0 * vs)) *
                                                        std::exp(-double(dx * dx + dy * dy) / (2.0 * ps));
            N += w * src_at(f, x + dx, y + dy, c, border, value);
            D += w;
        }
    return N / D;
}

// --- Calls -------------------------------------------------------------------------------------

struct Spec {
    std::vector<zot8u> block;
    BilateralSpec* at(int misalign) { return reinterpret_cast<BilateralSpec*>(block.data() + misalign); }
};

template <class T>
constexpr int kType = std::is_same_v<T, zot8u> ? 1 : 13;

template <class T>
StatusCode call(bool wide, int C, const T* s, int ss, T* d, int ds, int W, int H, unsigned border, const T* v,
                const BilateralSpec* spec, zot8u* buf) {
    if constexpr (std::is_same_v<T, zot8u>) {
        const ImageSizeL L{W, H};
        if (wide)
            return C == 1 ? zotiFilterBilateralBorder_8u_C1R_L(s, ss, d, ds, L, int(border), v, spec, buf)
                          : zotiFilterBilateralBorder_8u_C3R_L(s, ss, d, ds, L, int(border), v, spec, buf);
        return C == 1 ? zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {W, H}, int(border), v, spec, buf)
                      : zotiFilterBilateralBorder_8u_C3R(s, ss, d, ds, {W, H}, int(border), v, spec, buf);
    } else {
        (void)wide;
        return C == 1 ? zotiFilterBilateralBorder_32f_C1R(s, ss, d, ds, {W, H}, int(border), v, spec, buf)
                      : zotiFilterBilateralBorder_32f_C3R(s, ss, d, ds, {W, H}, int(border), v, spec, buf);
    }
}

// Builds a specification and a buffer for (W, H, r) and filters; the output as floats.
template <class T>
struct Filt {
    int W, H, r, C;
    bool wide;
    Spec spec;
    std::vector<zot8u> buf;
    Filt(int W_, int H_, int r_, int C_, bool wide_, float vs, float ps, int misalign = 3)
        : W(W_), H(H_), r(r_), C(C_), wide(wide_) {
        if (wide) {
            zot64s a = 0, b = 0;
            EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize_L(100, ImageSizeL{W, H}, r, kType<T>, C, 2, &a, &b), 0);
            spec.block.assign(size_t(a) + 8, 0);
            buf.assign(size_t(b), 0);
            EXPECT_EQ(zotiFilterBilateralBorderInit_L(100, ImageSizeL{W, H}, r, kType<T>, C, 2, vs, ps,
                                                      spec.at(misalign)), 0);
        } else {
            int a = 0, b = 0;
            EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize(100, {W, H}, r, kType<T>, C, 2, &a, &b), 0);
            spec.block.assign(size_t(a) + 8, 0);
            buf.assign(size_t(b), 0);
            EXPECT_EQ(zotiFilterBilateralBorderInit(100, {W, H}, r, kType<T>, C, 2, vs, ps, spec.at(misalign)), 0);
        }
        specp = spec.at(misalign);
    }
    BilateralSpec* specp;
    // The weights the specification holds (checked against the rule by the specification tests):
    // the references take them as they are.
    Tables tables() const {
        constexpr bool u8 = std::is_same_v<T, zot8u>;
        Tables t = tables_of(u8, C, r, 1, 1);
        const zot8u* b = reinterpret_cast<const zot8u*>(specp);
        const zot8u* P = b + b[0] + (wide ? 40 : 32);
        auto at = [&](size_t i) { float v; std::memcpy(&v, P + 4 * i, 4); return v; };
        size_t k = 0;
        if (u8)
            for (float& v : t.value) v = at(k++);
        else
            t.cv = at(k++);
        for (float& v : t.space) v = at(k++);
        return t;
    }
    std::vector<T> filter(Frame<T>& f, unsigned border, const T* v, StatusCode* st = nullptr) {
        zt::Image<T> dst(W, H, C);
        const StatusCode s = call<T>(wide, C, f.region(), f.step(), dst.ptr(), dst.step(), W, H, border, v, specp,
                                     buf.data());
        if (st) *st = s;
        EXPECT_TRUE(dst.guards_intact());
        return dst.pixels();
    }
};

template <class T>
T expect_of(float q) {
    if constexpr (std::is_same_v<T, zot8u>) return zot8u(long(std::nearbyint(q)) & 0xFF);
    else return q;
}

std::string where(int W, int H, int r, unsigned border, size_t i, int C) {
    return "W=" + std::to_string(W) + " H=" + std::to_string(H) + " r=" + std::to_string(r) + " border=0x" +
           [&] { char b[8]; std::snprintf(b, sizeof b, "%X", border); return std::string(b); }() + " x=" +
           std::to_string((i / C) % W) + " y=" + std::to_string((i / C) / W) + " c=" + std::to_string(i % C);
}

template <class T>
bool same(T a, T b) {
    if constexpr (std::is_same_v<T, float>) return std::memcmp(&a, &b, 4) == 0 || (a != a && b != b);
    else return a == b;
}

// Filters a random frame and compares every output with the class formula, bit for bit.
template <class T>
int check(int W, int H, int r, int C, bool wide, unsigned border, float vs, float ps, std::mt19937_64& rng,
          double lo = 0, double hi = 255, bool binary = false) {
    Frame<T> f(W, H, r, C);
    f.img.fill_random(rng, lo, hi);
    if (binary)
        for (int y = 0; y < f.img.height(); ++y)
            for (int i = 0; i < f.img.width() * C; ++i) f.img.row(y)[i] = (rng() & 1) ? T(10) : T(0);
    // Binary images take border values of their two levels.
    const T value[3] = {binary ? T(10) : T(7), binary ? T(0) : T(100), binary ? T(10) : T(200)};
    Filt<T> run(W, H, r, C, wide, vs, ps);
    StatusCode st;
    const std::vector<T> got = run.filter(f, border, value, &st);
    EXPECT_EQ(st, 0);
    const Tables tb = run.tables();
    const std::vector<float> ref = reference(f, r, tb, border, value);
    int bad = 0;
    for (size_t i = 0; i < ref.size(); ++i)
        if (!same(got[i], expect_of<T>(ref[i])) && bad++ < 3)
            ADD_FAILURE() << where(W, H, r, border, i, C) << " got " << double(got[i]) << " want " << ref[i];
    return bad;
}

// --- Size queries ------------------------------------------------------------------------------

long up32(long v) { return (v + 31) / 32 * 32; }
long buffer_rule(long w, long h, long r, bool u8, long ch) {
    const long bpp = ch * (u8 ? 1 : 4), E = (!u8 && r < 3) ? (8 * w + 70) / 64 * 64 : 0;
    if (2 * r + 1 <= w && 2 * r + 1 <= h)
        return E + up32(3 * r * (std::max(w, h) + 2 * r) * bpp) + 2 * up32(w * r * bpp) + 2 * up32(h * r * bpp);
    return E + up32((w + 2 * r) * (h + 2 * r) * bpp);
}
long spec_rule(long r, bool u8, long ch, bool wide) {
    const long n = r == 1 ? 1 : r == 2 ? 3 : (2 * r + 1) * (2 * r + 1);
    return (wide ? 48 : 40) + 4 * (u8 ? 256 * ch + n : n + 1);
}

TEST(BilateralSizes, WorkedValuesAndTheRule) {
    struct Case { int w, h, r, dt, ch; long spec, buf; };
    const Case cases[] = {
        {100, 50, 2, 1, 1, 1076, 1344},  // strip results at 0, 224, 448, 576, work area at 704
        {4, 100, 2, 1, 1, 1076, 832},    // narrower than the window: the whole bordered copy
        {10, 10, 1, 1, 1, 1068, -1},
        {10, 10, 3, 13, 1, 240, -1},
        {10, 10, 3, 13, 3, 240, -1},
        {10, 3, 1, 13, 1, 48, 128 + 160 + 128 + 64},  // E = 128 for a width of 10
        {10, 10, 1, 13, 1, 48, 544},
        {5, 5, 2, 1, 3, 3124, -1},
        {2000, 7, 3, 1, 3, 40 + 4 * (768 + 49), -1},
    };
    for (const Case& c : cases) {
        int s = -1, b = -1;
        ASSERT_EQ(zotiFilterBilateralBorderGetBufferSize(100, {c.w, c.h}, c.r, c.dt, c.ch, 2, &s, &b), 0);
        EXPECT_EQ(s, c.spec) << c.w << "x" << c.h << " r=" << c.r;
        EXPECT_EQ(s, spec_rule(c.r, c.dt == 1, c.ch, false));
        if (c.buf >= 0) {
            EXPECT_EQ(b, c.buf) << c.w << "x" << c.h << " r=" << c.r;
        }
        EXPECT_EQ(b, buffer_rule(c.w, c.h, c.r, c.dt == 1, c.ch)) << c.w << "x" << c.h << " r=" << c.r;
        zot64s sl = -1, bl = -1;
        ASSERT_EQ(zotiFilterBilateralBorderGetBufferSize_L(100, ImageSizeL{c.w, c.h}, c.r, c.dt, c.ch, 2, &sl, &bl), 0);
        EXPECT_EQ(sl, spec_rule(c.r, c.dt == 1, c.ch, true));
        EXPECT_EQ(bl, b);
    }
    zot64s sl = 0, bl = 0;
    ASSERT_EQ(zotiFilterBilateralBorderGetBufferSize_L(100, ImageSizeL{9, 9}, 2, 1, 1, 2, &sl, &bl), 0);
    EXPECT_EQ(sl, 1084);
}

TEST(BilateralSizes, FailuresInOrderAndOverflow) {
    int s = 5, b = 5;
    struct Case { int kind; ImageSize roi; int r, dt, ch, method; bool nullS, nullB; StatusCode st; };
    const Case cases[] = {
        {100, {0, 0}, 0, 0, 0, 0, true, false, -8},   {100, {0, 0}, 0, 0, 0, 0, false, true, -8},
        {0, {0, 5}, 0, 0, 0, 0, false, false, -6},    {0, {5, 0}, 0, 0, 0, 0, false, false, -6},
        {0, {5, 5}, 0, 0, 0, 0, false, false, -33},   {101, {5, 5}, 1, 0, 0, 2, false, false, -9999},
        {100, {5, 5}, 1, 0, 0, 1, false, false, -9999}, {100, {5, 5}, 1, 5, 0, 2, false, false, -12},
        {100, {5, 5}, 1, 13, 4, 2, false, false, -53},  {100, {5, 5}, 1, 1, 3, 2, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize(c.kind, c.roi, c.r, c.dt, c.ch, c.method, c.nullS ? nullptr : &s,
                                                         c.nullB ? nullptr : &b), c.st);
        zot64s sl, bl;
        EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize_L(c.kind, ImageSizeL{c.roi.width, c.roi.height}, c.r, c.dt,
                                                           c.ch, c.method, c.nullS ? nullptr : &sl,
                                                           c.nullB ? nullptr : &bl), c.st);
        std::vector<zot8u> blk(64);
        if (!c.nullS && !c.nullB && c.st != 0) {
            EXPECT_EQ(zotiFilterBilateralBorderInit(c.kind, c.roi, c.r, c.dt, c.ch, c.method, 1, 1,
                                                    reinterpret_cast<BilateralSpec*>(blk.data())), c.st);
        }
    }
    EXPECT_EQ(zotiFilterBilateralBorderInit(100, {5, 5}, 1, 1, 1, 2, 1, 1, nullptr), -8);
    // A buffer beyond 31 bits: the specification size written, the buffer size 0.
    s = b = 7;
    EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize(100, {50000000, 2}, 1, 13, 3, 2, &s, &b), -232);
    EXPECT_EQ(s, 48);
    EXPECT_EQ(b, 0);
    zot64s sl = 7, bl = 7;
    EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize_L(100, ImageSizeL{1LL << 32, 8}, 1, 1, 1, 2, &sl, &bl), -232);
    EXPECT_EQ(bl, 0);
    // The largest buffer that fits, and one byte-row more.
    const long w = 0x7FFFFFE0L / 3;  // 8u C1, r = 1, height 1: up32((w + 2) * 3)
    EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize_L(100, ImageSizeL{w - 2, 1}, 1, 1, 1, 2, &sl, &bl), 0);
    EXPECT_EQ(bl, up32((w) * 3));
    EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize_L(100, ImageSizeL{w + 20, 1}, 1, 1, 1, 2, &sl, &bl), -232);
    // A radius whose square window does not fit in 31 bits: refused by the query and by Init.
    EXPECT_EQ(zotiFilterBilateralBorderGetBufferSize(100, {1, 1}, 40000, 1, 1, 2, &s, &b), -232);
    EXPECT_EQ(s, 0);
    zot8u blk[64] = {};
    EXPECT_EQ(zotiFilterBilateralBorderInit(100, {1, 1}, 40000, 1, 1, 2, 1, 1, reinterpret_cast<BilateralSpec*>(blk)),
              -232);
    for (zot8u v : blk) EXPECT_EQ(v, 0);
}

// --- Specification -----------------------------------------------------------------------------

// Distance in units in the last place of two finite floats of one sign (the exponential of the
// specification is e^x rounded to single precision, within one unit of the double's rounding).
long ulps(float a, float b) {
    int ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    return std::labs(long(ia) - long(ib));
}
float f_at(const zot8u* p) { float v; std::memcpy(&v, p, 4); return v; }
long long s64_at(const zot8u* p) { long long v; std::memcpy(&v, p, 8); return v; }
int s32_at(const zot8u* p) { int v; std::memcpy(&v, p, 4); return v; }

TEST(BilateralSpec, OffsetHeaderAndTables) {
    struct Case { int r, dt, ch; float vs, ps; };
    const Case cases[] = {{1, 1, 1, 400, 9}, {2, 1, 3, 900, 4}, {3, 1, 1, 100, 2}, {1, 13, 1, 0.5f, 1},
                          {2, 13, 3, 30, 3}, {3, 13, 1, 30, 3}, {4, 13, 3, 30, 3}, {3, 1, 3, 0, 1},
                          {2, 1, 1, 1, 0}, {1, 1, 1, -50, 2}, {3, 1, 1, 20, 1e30f}};
    for (const Case& c : cases)
        for (bool wide : {false, true})
            for (int mis = 0; mis < 8; ++mis) {
                std::vector<zot8u> blk(size_t(spec_rule(c.r, c.dt == 1, c.ch, wide)) + 16, 0xCD);
                // An address of the form 8k + mis.
                zot8u* base = blk.data() + ((8 - (reinterpret_cast<uintptr_t>(blk.data()) & 7)) & 7) + mis;
                auto* sp = reinterpret_cast<BilateralSpec*>(base);
                const StatusCode st = wide ? zotiFilterBilateralBorderInit_L(100, ImageSizeL{5, 5}, c.r, c.dt, c.ch, 2,
                                                                             c.vs, c.ps, sp)
                                           : zotiFilterBilateralBorderInit(100, {5, 5}, c.r, c.dt, c.ch, 2, c.vs, c.ps, sp);
                ASSERT_EQ(st, 0);
                ASSERT_EQ(base[0], 8 - mis) << "offset";
                const zot8u* s = base + base[0];
                EXPECT_EQ(s64_at(s), 0x000000644B61738DLL);
                EXPECT_EQ(s64_at(s + 8), ((long long)c.dt << 32) + 2);
                if (wide) {
                    EXPECT_EQ(s64_at(s + 16), c.ch);
                    EXPECT_EQ(s64_at(s + 24), c.r);
                } else {
                    EXPECT_EQ(s32_at(s + 16), c.ch);
                    EXPECT_EQ(s32_at(s + 20), c.r);
                }
                const zot8u* tab = s + (wide ? 40 : 32);
                EXPECT_EQ(f_at(tab - 8), c.vs);
                EXPECT_EQ(f_at(tab - 4), c.ps);
                const Tables tb = tables_of(c.dt == 1, c.ch, c.r, c.vs, c.ps);
                std::vector<float> want;
                if (c.dt == 1) want = tb.value;
                else want = {tb.cv};
                want.insert(want.end(), tb.space.begin(), tb.space.end());
                for (size_t i = 0; i < want.size(); ++i) {
                    const float g = f_at(tab + 4 * i);
                    EXPECT_TRUE(ulps(g, want[i]) <= 1 || (g != g && want[i] != want[i]))
                        << "r=" << c.r << " dt=" << c.dt << " ch=" << c.ch << " i=" << i << " got " << g
                        << " want " << want[i];
                }
                // The rest of the block is left as it was.
                for (const zot8u* p = tab + 4 * want.size(); p < blk.data() + blk.size(); ++p)
                    ASSERT_EQ(*p, 0xCD);
            }
}

TEST(BilateralSpec, OrdersAndCuts) {
    // Disc order of radius 3 (29 weights by squared distance) and the quadrant order (7).
    const int disc3[29] = {9, 8, 5, 4, 5, 8, 5, 2, 1, 2, 5, 9, 4, 1, 0, 1, 4, 9, 5, 2, 1, 2, 5, 8, 5, 4, 5, 8, 9};
    const int quad3[7] = {9, 4, 1, 8, 5, 5, 2};
    const float ps = 3.0f, cs = -1.0f / (ps + ps);
    const Tables d = tables_of(false, 1, 3, 10, ps), q = tables_of(false, 3, 3, 10, ps);
    ASSERT_EQ(d.space.size(), 29u);
    ASSERT_EQ(q.space.size(), 7u);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(d.space[i], float(std::exp(double(cs * float(disc3[i])))));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(q.space[i], float(std::exp(double(cs * float(quad3[i])))));
    // The value table of a small variance ends at its first weight below 1e-10; -25 and below
    // give 0; a variance of 0 gives a table of zeros.
    const Tables t = tables_of(true, 1, 3, 2.0f, 1.0f);
    int first0 = 0;
    while (t.value[first0] != 0) ++first0;
    EXPECT_EQ(first0, 10);  // exp(-81/4) = 1.6e-9; from i = 10 the exponent is -25 or below
    const Tables z = tables_of(true, 1, 3, 0.0f, 1.0f);
    for (float v : z.value) EXPECT_EQ(v, 0.0f);
}

// --- Filters -----------------------------------------------------------------------------------

// Every kernel class, 32- and 64-bit, the tile path and the whole-image path, widths around 8 and
// 16 lanes, for the three kinds with no side in memory.
TEST(BilateralFilter, EveryClassAgainstItsFormula8u) {
    auto rng = zt::seeded_rng("bilateral 8u");
    const int sizes[][2] = {{1, 1}, {2, 9}, {5, 5}, {7, 3}, {15, 11}, {16, 7}, {17, 13}, {33, 9}, {40, 40}};
    for (int C : {1, 3})
        for (int r : {1, 2, 3, 4})
            for (auto sz : sizes)
                for (unsigned border : {0x01u, 0x03u, 0x06u})
                    for (bool wide : {false, true}) {
                        if (border == 3 && (sz[0] <= r || sz[1] <= r)) continue;  // mirror needs r + 1
                        ASSERT_EQ(check<zot8u>(sz[0], sz[1], r, C, wide, border, 300.0f, 4.0f, rng), 0);
                    }
    // Rows of more than 1024 pixels, radius 2, on both paths (4 rows: the whole bordered copy;
    // 7: the tile path, 4 columns fewer inside): the kernels may take such rows in parts of 1024
    // columns, whose first columns must look their west weights up again; the last parts here
    // have 8 to 17 columns.
    for (int C : {1, 3})
        for (int w : {1036, 1041, 2061})
            for (int h : {4, 7}) ASSERT_EQ(check<zot8u>(w, h, 2, C, false, 0x01u, 300.0f, 4.0f, rng), 0);
    // A large radius walks its whole disc (radius 10: 317 positions), on both paths.
    for (int C : {1, 3})
        for (auto sz : {std::pair<int, int>{25, 22}, {30, 9}}) {
            ASSERT_EQ(check<zot8u>(sz.first, sz.second, 10, C, false, 0x01, 3000.0f, 30.0f, rng), 0);
            ASSERT_EQ(check<float>(sz.first, sz.second, 10, C, false, 0x06, 1.0f, 30.0f, rng, 0, 0, true), 0);
        }
}

// A wide value variance makes every one of the 256 (or 768) value weights distinct and nonzero,
// so a weight read from the wrong entry shows, on every radius class and both ends of a row; a
// narrower one (1100) cuts the table to 0 from 226 on, inside the first 256 entries.
TEST(BilateralFilter, EveryValueWeightEntryIsReadAt8u) {
    auto rng = zt::seeded_rng("bilateral 8u entries");
    const int sizes[][2] = {{13, 6}, {16, 5}, {37, 9}, {70, 12}};
    for (int C : {1, 3})
        for (int r : {1, 2, 3})
            for (auto sz : sizes)
                for (float vs : {1100.0f, 2.0e4f, 2.0e5f})
                    ASSERT_EQ(check<zot8u>(sz[0], sz[1], r, C, false, 0x03u, vs, 4.0f, rng), 0);
}

TEST(BilateralFilter, EveryClassAgainstItsFormula32f) {
    auto rng = zt::seeded_rng("bilateral 32f");
    const int sizes[][2] = {{1, 1}, {3, 9}, {5, 5}, {9, 3}, {15, 11}, {16, 7}, {17, 13}, {33, 9}};
    // Binary images: every value weight is exactly 1 or 0, so the orders of the class are checked
    // bit for bit whatever the exponential.
    for (int C : {1, 3})
        for (int r : {1, 2, 3, 4})
            for (auto sz : sizes)
                for (unsigned border : {0x01u, 0x03u, 0x06u}) {
                    if (border == 3 && (sz[0] <= r || sz[1] <= r)) continue;
                    ASSERT_EQ(check<float>(sz[0], sz[1], r, C, false, border, 1.0f, 4.0f, rng, 0, 0, true), 0);
                }
}

// Random images against the weighted mean in double: 8u within one level, 32f within the
// single-precision error of the sums.
TEST(BilateralFilter, AgreesWithTheWeightedMeanInDouble) {
    auto rng = zt::seeded_rng("bilateral mean");
    for (int C : {1, 3})
        for (int r : {1, 2, 3, 5}) {
            const int W = 37, H = 23;
            const float vs = 2000.0f, ps = 5.0f;
            {
                Frame<zot8u> f(W, H, r, C);
                f.img.fill_random(rng);
                Filt<zot8u> run(W, H, r, C, false, vs, ps);
                const auto got = run.filter(f, 0x01, nullptr);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        for (int c = 0; c < C; ++c) {
                            const double m = mean_double(f, r, vs, ps, 0x01, (const zot8u*)nullptr, x, y, c);
                            ASSERT_LE(std::fabs(got[(size_t(y) * W + x) * C + c] - m), 0.5 + 1e-3)
                                << "8u C" << C << " r=" << r << " x=" << x << " y=" << y;
                        }
            }
            {
                Frame<float> f(W, H, r, C);
                f.img.fill_random(rng, -50, 50);
                Filt<float> run(W, H, r, C, false, vs, ps);
                const auto got = run.filter(f, 0x03, nullptr);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        for (int c = 0; c < C; ++c) {
                            const double m = mean_double(f, r, vs, ps, 0x03, (const float*)nullptr, x, y, c);
                            ASSERT_NEAR(got[(size_t(y) * W + x) * C + c], m, 1e-3)
                                << "32f C" << C << " r=" << r << " x=" << x << " y=" << y;
                        }
            }
        }
}

// Every accepted border word (any kind with any in-memory sides, and 0xF0) against the rule; every
// refused one (-225) writes nothing.
TEST(BilateralFilter, EveryBorderWord) {
    auto rng = zt::seeded_rng("bilateral borders");
    for (unsigned border = 0; border <= 0x100; ++border) {
        const int kind = border & 0x0F;
        const bool ok = border <= 0xFF && (border == 0xF0 || kind == 1 || kind == 3 || kind == 6);
        if (!ok) {
            Frame<zot8u> f(8, 8, 2, 1);
            Filt<zot8u> run(8, 8, 2, 1, false, 100, 4);
            zt::Image<zot8u> dst(8, 8);
            dst.fill(0x5A);
            EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(f.region(), f.step(), dst.ptr(), dst.step(), {8, 8}, int(border),
                                                       nullptr, run.specp, run.buf.data()), -225) << border;
            for (zot8u v : dst.pixels()) ASSERT_EQ(v, 0x5A);
            continue;
        }
        const int sizes[][2] = {{3, 4}, {12, 9}, {21, 18}};
        for (auto sz : sizes) {
            ASSERT_EQ(check<zot8u>(sz[0], sz[1], 2, 1, false, border, 500, 3, rng), 0);
            ASSERT_EQ(check<zot8u>(sz[0], sz[1], 1, 3, true, border, 500, 3, rng), 0);
            if (kind != 3 || (sz[0] > 3 && sz[1] > 3)) {
                ASSERT_EQ(check<float>(sz[0], sz[1], 3, 1, false, border, 1, 3, rng, 0, 0, true), 0);
            }
        }
    }
}

// A null border value reads as zeros; a given one per channel.
TEST(BilateralFilter, ConstantBorderValues) {
    auto rng = zt::seeded_rng("bilateral constant");
    for (int C : {1, 3}) {
        Frame<zot8u> f(6, 5, 2, C);
        f.img.fill_random(rng);
        Filt<zot8u> run(6, 5, 2, C, false, 5000, 2);
        const Tables tb = run.tables();
        const auto got = run.filter(f, 0x06, nullptr);
        const zot8u zeros[3] = {0, 0, 0};
        const auto ref = reference(f, 2, tb, 0x06, zeros);
        for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(got[i], expect_of<zot8u>(ref[i])) << i;
        Frame<float> g(6, 5, 1, C);
        g.img.fill_random(rng, 0, 1);
        Filt<float> rf(6, 5, 1, C, false, 1e30f, 2);
        const auto gf = rf.filter(g, 0x06, nullptr);
        const float fz[3] = {0, 0, 0};
        const auto rr = reference(g, 1, tables_of(false, C, 1, 1e30f, 2), 0x06, fz);
        for (size_t i = 0; i < rr.size(); ++i) ASSERT_EQ(gf[i], rr[i]) << i;
    }
}

// Variances of 0: the centre alone (weight 1), in every class. A variance that makes the weights
// overflow gives non-finite quotients: the centre.
TEST(BilateralFilter, DegenerateVariancesKeepTheSource) {
    auto rng = zt::seeded_rng("bilateral degenerate");
    for (int C : {1, 3})
        for (int r : {1, 2, 3})
            for (auto v : {std::pair<float, float>{0, 5}, {500, 0}, {-1e-3f, -1e-3f}}) {
                Frame<zot8u> f(19, 7, r, C);
                f.img.fill_random(rng);
                Filt<zot8u> run(19, 7, r, C, false, v.first, v.second);
                const auto got = run.filter(f, 0x01, nullptr);
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 19 * C; ++x) ASSERT_EQ(got[size_t(y) * 19 * C + x], f.region()[size_t(y) * f.step() + x]);
                Frame<float> g(19, 7, r, C);
                g.img.fill_random(rng, -9, 9);
                Filt<float> rf(19, 7, r, C, false, v.first, v.second);
                const auto gf = rf.filter(g, 0x01, nullptr);
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 19 * C; ++x)
                        ASSERT_EQ(gf[size_t(y) * 19 * C + x], g.mem(x / C, y, x % C)) << "C" << C << " r=" << r;
            }
}

// A NaN source value: every quotient it reaches is not finite, and those pixels keep their value.
TEST(BilateralFilter, NonFiniteQuotientGivesTheCentre) {
    for (int C : {1, 3})
        for (int r : {1, 2, 3}) {
            Frame<float> f(9, 9, r, C);
            for (int y = -r; y < 9 + r; ++y)
                for (int x = -r; x < 9 + r; ++x)
                    for (int c = 0; c < C; ++c) f.img.at(x + r, y + r, c) = float(x + 2 * y + c);
            f.img.at(4 + r, 4 + r, 0) = NAN;
            Filt<float> run(9, 9, r, C, false, 30, 3);
            const auto got = run.filter(f, 0xF0, nullptr);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    if ((x - 4) * (x - 4) + (y - 4) * (y - 4) <= r * r)
                    {  // the NaN reaches channel 0 alone (its value weight is 0)
                        const float g = got[(size_t(y) * 9 + x) * C], w = f.mem(x, y, 0);
                        EXPECT_TRUE(std::memcmp(&g, &w, 4) == 0) << "C" << C << " r=" << r << " x=" << x << " y=" << y;
                    }
        }
}

// The 8u quotient follows the caller's rounding mode (so do the single-precision sums): with
// infinite variances every weight is exactly 1, and the reference runs in the same mode.
TEST(BilateralFilter, RoundingModes) {
    auto rng = zt::seeded_rng("bilateral rounding");
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO})
        for (int C : {1, 3})
            for (int r : {1, 2, 3}) {
                Frame<zot8u> f(21, 6, r, C);
                f.img.fill_random(rng);
                Filt<zot8u> run(21, 6, r, C, r == 2, INFINITY, INFINITY);
                const Tables tb = tables_of(true, C, r, INFINITY, INFINITY);
                std::fesetround(mode);
                const auto ref = reference(f, r, tb, 0x03, (const zot8u*)nullptr);
                const auto got = run.filter(f, 0x03, nullptr);
                int bad = 0, inexact = 0;
                for (size_t i = 0; i < ref.size(); ++i) {
                    if (got[i] != zot8u(long(std::nearbyint(ref[i])) & 0xFF)) ++bad;
                    inexact += ref[i] != std::floor(ref[i]);
                }
                std::fesetround(FE_TONEAREST);
                EXPECT_EQ(bad, 0) << "mode " << mode << " C" << C << " r=" << r;
                EXPECT_GT(inexact, 0);
            }
}

// The entries' checks in order, the specification test (data type, channels, argument list,
// radius), and nothing written on failure.
TEST(BilateralFilter, FailuresInOrder) {
    Frame<zot8u> f(8, 8, 2, 1);
    zt::Image<zot8u> dst(8, 8);
    Filt<zot8u> c1(8, 8, 2, 1, false, 100, 4), c3(8, 8, 2, 3, false, 100, 4), l1(8, 8, 2, 1, true, 100, 4);
    Filt<float> f1(8, 8, 2, 1, false, 100, 4);
    auto* s = f.region();
    const int ss = f.step();
    zot8u* d = dst.ptr();
    const int ds = dst.step();
    zot8u* b = c1.buf.data();
    dst.fill(0x5A);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(nullptr, ss, d, ds, {8, 8}, 1, nullptr, c1.specp, b), -8);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, nullptr, ds, {8, 8}, 1, nullptr, c1.specp, b), -8);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, nullptr, b), -8);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, c1.specp, nullptr), -8);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {0, 8}, 0x100, nullptr, c1.specp, b), -6);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 0x70, nullptr, f1.specp, b), -225);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, f1.specp, b), -17);  // 32f spec
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, c3.specp, b), -17);  // C3 spec
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C3R(s, ss, d, ds, {2, 8}, 1, nullptr, c1.specp, b), -17);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, l1.specp, b), -17);  // _L spec
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R_L(s, ss, d, ds, ImageSizeL{8, 8}, 1, nullptr, c1.specp, b), -17);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R_L(s, ss, d, ds, ImageSizeL{8, 0}, 1, nullptr, l1.specp, b), -6);
    EXPECT_EQ(zotiFilterBilateralBorder_32f_C1R(reinterpret_cast<const float*>(s), ss, reinterpret_cast<float*>(d), ds,
                                                {2, 8}, 1, nullptr, c1.specp, b), -17);
    // A moved specification (its offset byte then points elsewhere) or a changed identifier.
    std::vector<zot8u> copy = c1.spec.block;
    auto* moved = reinterpret_cast<BilateralSpec*>(copy.data() + 3);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, moved, b), 0);
    zot8u* base = copy.data() + 3;
    base[base[0]] ^= 1;
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, moved, b), -17);
    base[base[0]] ^= 1;
    std::memset(base + base[0] + 20, 0, 4);  // radius 0
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {8, 8}, 1, nullptr, moved, b), -17);
    // Sizes beyond 31 bits.
    dst.fill(0x5A);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R_L(s, ss, d, ds, ImageSizeL{1LL << 31, 8}, 1, nullptr, l1.specp, b), -232);
    EXPECT_EQ(zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, {1 << 30, 2}, 1, nullptr, c1.specp, b), -232);
    for (zot8u v : dst.pixels()) ASSERT_EQ(v, 0x5A);  // nothing written by a refused call
}

// Plain and 64-bit entries, and any split of the region into strips, give the same pixels: a
// region filtered whole equals the same pixels filtered as part of a larger in-memory region.
// A region and every part of it (border read from memory): the same pixels bit for bit, on the
// strips and on the bordered copy of a narrow part; 32f with values from 0 to 255 in every rounding
// mode, so the shared weights (east and west, rows above and below) meet weights computed directly.
template <class T>
void same_pixels_whatever_the_tiling(const char* seed) {
    auto rng = zt::seeded_rng(seed);
    for (int C : {1, 3})
        for (int r : {1, 2, 3}) {
            const int W = 45, H = 20;
            Frame<T> f(W, H, r, C);
            if constexpr (std::is_same_v<T, zot8u>) f.img.fill_random(rng);
            else f.img.fill_random(rng, 0, 255);
            Filt<T> all(W, H, r, C, false, 1500, 6);
            const auto whole = all.filter(f, 0xF0, nullptr);
            for (int x0 : {0, 1, 7, 8, 15, 16, 30})
                for (int w : {1, 2, 9, 15}) {
                    if (x0 + w > W) continue;
                    for (bool wide : {false, true}) {
                        if (wide && !std::is_same_v<T, zot8u>) continue;  // 32f has no 64-bit entries
                        Filt<T> part(w, H, r, C, wide, 1500, 6);
                        zt::Image<T> dst(w, H, C);
                        ASSERT_EQ(call<T>(wide, C, f.region() + x0 * C, f.step(), dst.ptr(), dst.step(), w, H, 0xF0,
                                          nullptr, part.specp, part.buf.data()), 0);
                        const auto got = dst.pixels();
                        for (int y = 0; y < H; ++y)
                            for (int i = 0; i < w * C; ++i)
                                ASSERT_TRUE(same(got[size_t(y) * w * C + i], whole[size_t(y) * W * C + x0 * C + i]))
                                    << "x0=" << x0 << " w=" << w << " r=" << r << " y=" << y << " i=" << i;
                    }
                }
        }
}

TEST(BilateralFilter, SamePixelsWhateverTheTiling) {
    same_pixels_whatever_the_tiling<zot8u>("bilateral tiling");
    // In every rounding mode: a weight shared between two pixels is the one either computes.
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        same_pixels_whatever_the_tiling<float>("bilateral tiling 32f");
        std::fesetround(FE_TONEAREST);
    }
}

}  // namespace
