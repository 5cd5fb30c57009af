// The moments of the name-driven element-wise harness (the moments group): the state's size and
// initialiser, the filling forms of every type and layout, and the getters (spatial about an
// origin, central, their normalised forms, the Hu invariants); their calls, their arguments for
// the checks (states initialised, filled, filled from a zero image, or never made), and runs of
// their own against the rules of reference/moments.h.
#include <sstream>

#include "names/harness.h"
#include "reference/moments.h"
#include "support/by_name.h"

namespace zn {
namespace {

using ref::Iv;
using ref::Mag;

MomentState* state_at(const void* p) { return static_cast<MomentState*>(const_cast<void*>(p)); }

Call call(const Model& m, void* f) {
    const std::string& st = m.n.stem;
    if (m.fam == Fam::Moments)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, ImageSize, MomentState*)>(f)(a.s, int(a.ss), size32(a), state_at(a.d)); };
    if (st == "MomentInit") return [f](const Args& a) { return reinterpret_cast<R (*)(MomentState*, int)>(f)(state_at(a.d), a.hint); };
    if (st == "MomentGetStateSize") return [f](const Args& a) { return reinterpret_cast<R (*)(int, VD)>(f)(a.hint, a.d); };
    if (st == "GetHuMoments")
        return [f](const Args& a) { return reinterpret_cast<R (*)(const MomentState*, int, VD)>(f)(state_at(a.s), a.channel, a.d); };
    if (st == "GetSpatialMoment" || st == "GetNormalizedSpatialMoment")
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(const MomentState*, int, int, int, ImagePoint, VD)>(f)(state_at(a.s), a.mo, a.no, a.channel, a.origin, a.d);
        };
    return [f](const Args& a) { return reinterpret_cast<R (*)(const MomentState*, int, int, int, VD)>(f)(state_at(a.s), a.mo, a.no, a.channel, a.d); };
}

const int kP[10] = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, kQ[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};

// A pixel value: integers over their whole range; 32f non-negative (m00 well away from 0 unless
// the channel is all 0): quarters below 1024, or spread over 40 binary orders.
template <class T>
T moment_value(std::mt19937_64& rng) {
    if constexpr (is_float<T>) {
        if (rng() % 8 == 0) return T(std::ldexp(std::uniform_real_distribution<double>(0.0, 1.0)(rng), int(rng() % 41) - 20));
        return T(double(rng() % 4096) / 4);
    } else {
        return zt::random_value<T>(rng);
    }
}

// An image of a fill form's type and layout, the channels measured (the others any value; 32f
// alpha at times NaN), a channel all 0 at times.
struct Image {
    std::unique_ptr<Side> side;
    int R = 1;
    Image(const Model& m, Shape sh, std::mt19937_64& rng, bool zero_channels) {
        const i64 w = sh.w, h = sh.h;
        side = std::make_unique<Side>(w, h, m.ns, m.es, false, sh.step ? sh.step : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
        R = m.n.a == "C1" ? 1 : 3;
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            bool zero[4] = {};
            for (int k = 0; k < R; ++k) zero[k] = zero_channels && rng() % 6 == 0;
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (int k = 0; k < m.ns; ++k) {
                        T v = zero[k] ? T(0) : moment_value<T>(rng);
                        if constexpr (is_float<T>)
                            if (k == 3 && rng() % 4 == 0) v = std::numeric_limits<T>::quiet_NaN();
                        std::memcpy(side->elem(x, y, k), &v, sizeof(T));
                    }
        });
    }
    // The raw moments of channel k as intervals and their magnitudes; exact (points) for integer
    // pixels while the sums of the magnitudes stay below 2^53.
    ref::MomentRules rules(const std::string& type, int k) const {
        ref::MomentRules r;
        const i64 w = side->w, h = side->h;
        with_type(type, [&](auto t) {
            using T = decltype(t);
            __int128 exact[16] = {};
            long double sum[16] = {}, mag[16] = {};
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x) {
                    const T v = value_at<T>(side->elem(x, y, k));
                    for (int i = 0; i < 10; ++i) {
                        const int p = kP[i], q = kQ[i];
                        long double t = (long double)v;
                        __int128 e = is_float<T> ? 0 : (__int128)(long long)v;
                        for (int j = 0; j < p; ++j) t *= x, e *= x;
                        for (int j = 0; j < q; ++j) t *= y, e *= y;
                        sum[p + 4 * q] += t;
                        mag[p + 4 * q] += std::fabs(t);
                        exact[p + 4 * q] += e;
                    }
                }
            for (int i = 0; i < 16; ++i) {
                const long double bound = std::ldexp((long double)(w + h + 12), -53) * mag[i];
                const long double v = is_float<T> ? sum[i] : (long double)exact[i];
                const bool point = !is_float<T> && mag[i] < std::ldexp(1.0L, 53);
                r.r.m[i] = point ? Iv(v) : Iv(v - bound, v + bound);
                r.g.m[i] = Mag(mag[i]);
            }
        });
        return r;
    }
};

// A state in guarded memory (the end against an inaccessible page, or at any offset in a line).
struct State {
    Rows mem;
    explicit State(std::mt19937_64& rng) : mem(400, 1, 400, rng() % 2 ? -1 : int(rng() % 64)) {
        if (zotiMomentInit_64f(s(), rng() % 2 ? HintQuick : HintPrecise) != StatusOk) throw std::runtime_error("initialising a state");
    }
    MomentState* s() { return reinterpret_cast<MomentState*>(mem.at(0)); }
};

// The nine filling forms, for the getters' runs.
const std::vector<Entry>& fill_forms() {
    static const std::vector<Entry> v = [] {
        std::vector<Entry> f;
        for (const auto& e : entries())
            if (e.m.fam == Fam::Moments) f.push_back(e);
        return f;
    }();
    return v;
}

std::string ctx_of(const Entry& e, Shape sh, i64 ss) {
    std::ostringstream c;
    c << e.m.n.full << " " << sh.w << "x" << sh.h << " step " << ss;
    return c.str();
}

// The filling forms: every raw moment of every measured channel read back through the spatial
// getter about the origin 0 (which gives it as it is), against the direct sums; the channel past
// the measured ones refused.
::testing::AssertionResult run_fill(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const Image img(m, sh, rng, false);
    State st(rng);
    const auto src0 = img.side->snapshot();
    Args a;
    a.w = sh.w, a.h = sh.h;
    a.s = img.side->elem(0, 0, 0), a.ss = img.side->step();
    a.d = st.s();
    const std::string ctx = ctx_of(e, sh, a.ss);
    const StatusCode status = e.call(a);
    if (status != StatusOk) return ::testing::AssertionFailure() << ctx << ": status " << status;
    if (!img.side->guards_intact() || !st.mem.guards_intact() || img.side->snapshot() != src0)
        return ::testing::AssertionFailure() << ctx << ": a guard byte or the source changed";
    for (int k = 0; k <= img.R; ++k) {
        const ref::MomentRules r = k < img.R ? img.rules(m.S, k) : ref::MomentRules{};
        for (int i = 0; i < 10; ++i) {
            double got = -1;
            const StatusCode gs = zotiGetSpatialMoment_64f(st.s(), kP[i], kQ[i], k, ImagePoint{0, 0}, &got);
            if (k == img.R) {
                if (gs != StatusBadChannel) return ::testing::AssertionFailure() << ctx << ": channel " << k << " of " << img.R << " taken";
                break;
            }
            const Iv want = r.r.m[kP[i] + 4 * kQ[i]];
            if (gs != StatusOk || !ref::within(want, got))
                return ::testing::AssertionFailure() << ctx << ": channel " << k << " m" << kP[i] << kQ[i] << " status " << gs << " got " << got
                                                     << " want [" << double(want.lo) << ", " << double(want.hi) << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

// The getters: a state filled by one of the nine filling forms at the shape, then every order pair
// of every measured channel about random origins; a channel all 0 refused (-20) by all but the
// spatial moments, nothing written then.
::testing::AssertionResult run_get(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const Entry& fe = fill_forms()[rng() % fill_forms().size()];
    const Image img(fe.m, sh, rng, true);
    State st(rng);
    Args f;
    f.w = sh.w, f.h = sh.h;
    f.s = img.side->elem(0, 0, 0), f.ss = img.side->step();
    f.d = st.s();
    if (fe.call(f) != StatusOk) return ::testing::AssertionFailure() << ctx_of(fe, sh, f.ss) << ": filling the state";
    const std::vector<u8> state0 = st.mem.bytes();
    const bool hu = m.n.stem == "GetHuMoments", spatial = m.n.stem.find("Spatial") != std::string::npos;
    const bool normal = m.n.stem.find("Normalized") != std::string::npos;
    const int nres = hu ? 7 : 1;
    Rows out(8 * nres, 1, 8 * nres, -1);
    for (int k = 0; k < img.R; ++k) {
        const ref::MomentRules r = img.rules(fe.m.S, k);
        for (int i = 0; i < (hu ? 1 : 10); ++i) {
            const int p = kP[i], q = kQ[i];
            Args a;
            a.s = st.s(), a.d = out.at(0);
            a.mo = p, a.no = q, a.channel = k;
            const int edges[] = {0, 1, -1, 7, -200, 1000};
            a.origin = rng() % 2 ? ImagePoint{edges[rng() % 6], edges[rng() % 6]} : ImagePoint{int(rng() % 401) - 200, int(rng() % 401) - 200};
            for (i64 b = 0; b < 8 * nres; ++b) out.at(0)[b] = u8(rng());
            const std::vector<u8> out0 = out.bytes();
            const StatusCode status = e.call(a);
            std::ostringstream ctx;
            ctx << m.n.full << " from " << fe.m.n.full << " " << sh.w << "x" << sh.h << " channel " << k << " order " << p << "," << q
                << " origin " << a.origin.x << "," << a.origin.y;
            if (!out.guards_intact() || st.mem.bytes() != state0) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or the state changed";
            // m00 is exact (a sum of integers or quarters, or of values far from 2^-52): 0 or usable.
            const bool small = m.n.stem != "GetSpatialMoment" && r.r(0, 0).hi == 0 && r.r(0, 0).lo == 0;
            if (small) {
                if (status != StatusMomentTooSmall || out.bytes() != out0)
                    return ::testing::AssertionFailure() << ctx.str() << ": m00 0: status " << status << (out.bytes() != out0 ? ", written" : "");
                continue;
            }
            if (status != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << status;
            Iv want[7];
            if (hu) {
                r.hu_at(want);
            } else {
                want[0] = spatial ? r.spatial_at(p, q, a.origin.x, a.origin.y) : r.central_at(p, q);
                if (normal) want[0] = r.normalised(want[0], p, q);
            }
            for (int j = 0; j < nres; ++j) {
                const double got = value_at<double>(out.at(0), j);
                if (!ref::within(want[j], got))
                    return ::testing::AssertionFailure() << ctx.str() << ": result " << j << " got " << got << " want [" << double(want[j].lo)
                                                         << ", " << double(want[j].hi) << "]";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void fill_state(MomentState* s);

// The size query (400) and the initialiser: nothing written outside the 400 bytes; a state just
// initialised (over random bytes or a filled state) holds no channel, and takes a filling.
::testing::AssertionResult run_state(const Entry& e, Shape, std::mt19937_64& rng) {
    const Model& m = e.m;
    Args a;
    a.hint = std::array<int, 4>{HintQuick, HintPrecise, 0, -5}[rng() % 4];
    if (m.n.stem == "MomentGetStateSize") {
        Rows out(4, 1, 4, -1);
        a.d = out.at(0);
        const StatusCode st = e.call(a);
        if (st != StatusOk || value_at<int>(out.at(0)) != 400 || !out.guards_intact())
            return ::testing::AssertionFailure() << m.n.full << " hint " << a.hint << ": status " << st << " size " << value_at<int>(out.at(0));
        return ::testing::AssertionSuccess();
    }
    Rows mem(400, 1, 400, rng() % 2 ? -1 : int(rng() % 64));
    for (i64 b = 0; b < 400; ++b) mem.at(0)[b] = u8(rng());
    const bool refill = rng() % 2;  // over a filled state: its channels go
    if (refill) fill_state(reinterpret_cast<MomentState*>(mem.at(0)));
    a.d = mem.at(0);
    const StatusCode st = e.call(a);
    MomentState* s = reinterpret_cast<MomentState*>(mem.at(0));
    double v = -1;
    const zot8u px = 5;
    const StatusCode before = zotiGetSpatialMoment_64f(s, 0, 0, 0, ImagePoint{0, 0}, &v);
    const StatusCode fill = zotiMoments64f_8u_C1R(&px, 1, ImageSize{1, 1}, s);
    const StatusCode after = zotiGetSpatialMoment_64f(s, 0, 0, 0, ImagePoint{0, 0}, &v);
    if (st != StatusOk || !mem.guards_intact() || before != StatusBadChannel || fill != StatusOk || after != StatusOk || v != 5.0)
        return ::testing::AssertionFailure() << m.n.full << ": status " << st << ", a channel before filling " << before << ", filling " << fill
                                             << ", m00 " << v << (mem.guards_intact() ? "" : ", a guard byte changed");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    if (e.m.fam == Fam::Moments) return run_fill(e, sh, rng);
    if (e.m.fam == Fam::MomentGet) return run_get(e, sh, rng);
    return run_state(e, sh, rng);
}

// --- The checks ------------------------------------------------------------------------------------

// States outside the arena, built once: filled from a 16u C3 image of zeros (m00 0), from a 16u C1
// image, and one with the identifying value but a channel count no filling writes.
// A state initialised, then filled by f from a 16u image of w x h pixels whose values are those of
// img, kept for the run.
using Fill16 = StatusCode (*)(const zot16u*, int, ImageSize, MomentState*);
const MomentState* filled_from(Fill16 f, std::vector<zot16u> img, int w, int h) {
    static std::vector<std::unique_ptr<std::vector<u8>>> kept;
    kept.push_back(std::make_unique<std::vector<u8>>(400));
    MomentState* s = reinterpret_cast<MomentState*>(kept.back()->data());
    zotiMomentInit_64f(s, HintQuick);
    f(img.data(), int(img.size() / size_t(h) * 2), ImageSize{w, h}, s);
    return s;
}
const MomentState* zero_state() {
    static const MomentState* s = filled_from(&zotiMoments64f_16u_C3R, std::vector<zot16u>(5 * 4 * 3, 0), 5, 4);
    return s;
}
const MomentState* one_channel_state() {
    static const MomentState* s = filled_from(&zotiMoments64f_16u_C1R, {1, 2, 3, 4, 5, 6}, 3, 2);
    return s;
}
const MomentState* odd_count_state() {
    static const std::vector<u8> mem = [] {
        std::vector<u8> b(400, 0);
        zotiMomentInit_64f(reinterpret_cast<MomentState*>(b.data()), HintQuick);
        const int two = 2;
        std::memcpy(b.data() + 8, &two, 4);  // the channel count: 1 or 3 once filled, -1 before
        return b;
    }();
    return reinterpret_cast<const MomentState*>(mem.data());
}

// The state of the valid calls lives in the arena, filled (16u C3, values 1 ... 60): at d for the
// filling forms (a refused filling keeps the moments), at s for the getters.
void fill_state(MomentState* s) {
    std::vector<zot16u> img(60);
    for (int i = 0; i < 60; ++i) img[size_t(i)] = zot16u(i + 1);
    zotiMomentInit_64f(s, HintQuick);
    zotiMoments64f_16u_C3R(img.data(), 30, ImageSize{5, 4}, s);
}
void prepare(const Model& m, Args& good) {
    if (m.fam == Fam::Moments) {
        fill_state(state_at(good.d));
    } else if (m.fam == Fam::MomentGet) {
        fill_state(state_at(good.s));
        good.mo = 1, good.no = 1, good.channel = 1, good.origin = ImagePoint{2, -1};
    }
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    const bool fill = m.fam == Fam::Moments;
    const int px = m.ns * m.es;  // bytes of a pixel
    switch (fault) {
        case 'N':
            if (m.fam != Fam::MomentState) v.push_back([](Args& a) { a.s = nullptr; });
            v.push_back([](Args& a) { a.d = nullptr; });
            break;
        case 'J':  // arena bytes that are no state, and a channel count no filling writes
            if (fill) {
                v.push_back([](Args& a) { a.d = a.r2; });
                v.push_back([](Args& a) { a.d = const_cast<MomentState*>(odd_count_state()); });
            } else {
                v.push_back([](Args& a) { a.s = a.r2; });
                v.push_back([](Args& a) { a.s = odd_count_state(); });
            }
            break;
        case 'S':
            if (fill)
                for (int s : {0, -1, INT_MIN}) v.push_back([s](Args& a) { a.ss = s; });
            break;
        case 'U':  // a step one byte short of the row, a width one pixel past the step
            if (fill) {
                v.push_back([px](Args& a) { a.ss = a.w * px - 1; });
                v.push_back([px](Args& a) { a.w = a.ss / px + 1; });
            }
            break;
        case 'p':
            if (m.n.stem != "GetHuMoments")
                for (auto pq : std::vector<std::pair<int, int>>{{4, 0}, {2, 2}, {0, 4}, {-1, 1}, {0, -2}, {INT_MAX, 1}, {INT_MIN, 3}, {INT_MAX, INT_MAX}})
                    v.push_back([pq](Args& a) { a.mo = pq.first, a.no = pq.second; });
            break;
        case 'C':
            for (int c : {3, -1, INT_MIN, INT_MAX}) v.push_back([c](Args& a) { a.channel = c; });
            v.push_back([](Args& a) { a.s = one_channel_state(), a.channel = 1; });
            break;
        case 'm':
            v.push_back([](Args& a) { a.s = zero_state(); });
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

const Hooks moments_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants};

}  // namespace zn
