// One call of an element-wise name against the rule of each element: guarded rows at the shape,
// random layout, arguments and values, the statuses that warn, the sources left as they were.
#include <sstream>

#include "names/harness.h"
#include "reference/arith.h"
#include "reference/convert.h"
#include "reference/explog.h"
#include "reference/threshold.h"

namespace zn {
namespace {

// The scale factor of a call: for integer arithmetic, a factor at or next to a class limit of the
// type (the shifts that still round, that fill with zeros, the saturated left shifts and the sign
// or non-zero fills beyond them) or any factor in between; otherwise a small one.
int pick_sf(const Model& m, std::mt19937_64& rng) {
    if (m.fam == Fam::ExpLn) {  // the ends of the tabulated and saturating factors
        static const std::vector<int> c = {INT_MIN, -100, -17, -16, -15, -14, -8, -7, -6, -3, -2, -1, 0,
                                           1,       2,    3,   4,   5,   8,   9,  16, 17, 20, 100, INT_MAX};
        return rng() % 2 ? c[rng() % c.size()] : int(rng() % 41) - 20;
    }
    if (m.fam != Fam::Arith) return int(rng() % 9) - 3;
    static const std::vector<int> c8 = {INT_MIN, -100, -9, -8, -7, -1, 0, 1, 2, 7, 8, 9, 10, 100, INT_MAX};
    static const std::vector<int> c16 = {INT_MIN, -100, -33, -32, -31, -30, -29, -17, -16, -15, -14, -1,
                                         0,       1,    2,   15,  16,  17,  18,  30,  31,  32,  33,  100, INT_MAX};
    const auto& c = m.es == 1 ? c8 : c16;
    if (rng() % 3) return c[rng() % c.size()];
    return int(rng() % 41) - 20;
}

// The constants of a call, per channel: values of the element type biased to the limits and 0, at
// times all equal (the forms that run the one-channel kernel then) or all 0; shift counts below
// the element's width, at it or beyond it, at times all equal.
void fill_constants(const Model& m, u8* vals, std::mt19937_64& rng) {
    const int kind = int(rng() % 4);
    if (m.fam == Fam::LShift || m.fam == Fam::RShift) {
        const zot32u bits = zot32u(8 * m.es);
        for (int k = 0; k < 4; ++k) {
            // Around the width, 15 to 17 and 31 to 33, counts whose low 8 or 16 bits are small, the
            // unsigned extremes.
            const zot32u pick[] = {zot32u(rng() % bits), zot32u(rng() % bits), zot32u(rng() % bits), bits - 1, bits, bits + 1,
                                   15, 16, 17, 31, 32, 33, 0x103u, 0x10000u, 0x10003u, 0x80000000u, 0xFFFFFFFFu, 0, zot32u(rng() % 40)};
            zot32u c = pick[rng() % (sizeof pick / sizeof pick[0])];
            if (kind == 0 && k > 0) std::memcpy(&c, vals, 4);
            std::memcpy(vals + 4 * k, &c, 4);
        }
        return;
    }
    const bool divisor = m.fam == Fam::Arith && m.arith == ref::Arith::DivC;  // 0 is refused
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (int k = 0; k < 4; ++k) {
            T c = draw<T, T>(rng, m);
            if (kind == 0 && k > 0) std::memcpy(&c, vals, sizeof(T));
            if (kind == 1) c = T(0);
            if (divisor && c == T(0)) c = T(1 + rng() % 3);
            std::memcpy(vals + sizeof(T) * k, &c, sizeof(T));
        }
    });
}

// Divisions: about a quarter of the divisor and dividend pairs made exact ties of the quotient
// times 2^-sf (m + 1/2 for an odd m, either sign), where the rounding modes differ.
void plant_ties(const Model& m, int sf, Side& divisors, Side& dividends, std::mt19937_64& rng) {
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        if constexpr (!is_float<T>) {
            const int s = std::clamp(sf, -6, 8);
            for (i64 y = 0; y < divisors.h; ++y)
                for (i64 x = 0; x < divisors.w; ++x)
                    for (i64 k = 0; k < divisors.n; ++k) {
                        if (rng() % 4) continue;
                        // dividend / divisor * 2^-s = odd / 2: divisor e (times 2^(1-s) when s < 1),
                        // dividend odd * e (times 2^(s-1) when s >= 1).
                        const i64 e = 1 + i64(rng() % 40), odd = 2 * i64(rng() % 61) + 1;
                        const i64 d = s >= 1 ? e : e << (1 - s), n = s >= 1 ? (odd * e) << (s - 1) : odd * e;
                        if (n > i64(ref::hi<T>()) || d > i64(ref::hi<T>())) continue;
                        const bool neg_n = std::is_signed_v<T> && rng() % 2, neg_d = std::is_signed_v<T> && rng() % 2;
                        const T dv = T(neg_d ? -d : d), nv = T(neg_n ? -n : n);
                        std::memcpy(divisors.elem(x, y, k), &dv, sizeof(T));
                        std::memcpy(dividends.elem(x, y, k), &nv, sizeof(T));
                    }
        }
    });
}

}  // namespace

// Runs one call of e at the shape with random layout and arguments; false with a message when a
// byte differs from the rule or a guard changed.
::testing::AssertionResult run_one(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const Hooks& hooks = hooks_of(m);
    if (hooks.run) return hooks.run(e, sh, rng);
    const i64 w = sh.w, h = sh.h;
    const bool bits_s = m.fam == Fam::BinToGray, bits_d = m.fam == Fam::GrayToBin;
    const int c = (m.chan_s || m.chan_d) ? int(rng() % (m.chan_s ? m.ns : m.nd)) : 0;
    Args a;
    a.w = w;
    a.h = h;
    a.off = int(rng() % 20);
    a.round = std::array<int, 4>{0, 1, 2, -5}[rng() % 4];
    a.sf = pick_sf(m, rng);
    if (m.rnd) a.round = int(rng() % 3);
    a.cmp = int(rng() % 5);
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float tol[] = {0.0f, -0.0f, 0.25f, 1.0f, 1000.0f, 1e-45f, 3.4e38f, inf, std::numeric_limits<float>::quiet_NaN(), float(rng() % 64) / 8};
        a.eps = tol[rng() % 10];
    }
    a.flags = int(rng() % 8);
    if (m.fam == Fam::ScaleC) {
        const double ms[] = {-1.75, 0.5, 3.0}, as[] = {3.5, -0.25, 1000.0};
        a.mv = ms[rng() % 3];
        a.av = as[rng() % 3];
        // The single-precision path gives the exact result for sources of 16 bits or fewer.
        a.hint = (m.es <= 2 && m.S != "1u" && rng() % 2) ? HintQuick : HintPrecise;
    }
    if (m.fam == Fam::Scale) a.hint = rng() % 2 ? HintPrecise : HintQuick;
    const i64 bit_row = (a.off % 8 + w + 7) / 8;
    const i64 srow = bits_s ? bit_row : (m.planar_s ? w * m.es : w * m.ns * m.es);
    const i64 drow = bits_d ? bit_row : (m.planar_d ? w * m.ed : w * m.nd * m.ed);
    const int off_s = int(rng() % 65) - 1, off_d = int(rng() % 65) - 1;
    Side src(bits_s ? bit_row : w, h, bits_s ? 1 : m.ns, m.es, m.planar_s, sh.step ? sh.step : pick_step(srow, rng), off_s, rng);
    Side dst(bits_d ? bit_row : w, h, bits_d ? 1 : m.nd, m.ed, m.planar_d, sh.step ? sh.step + 2 : pick_step(drow, rng), off_d, rng);
    // The second source of the two-image forms out of place; in place the destination holds it.
    std::unique_ptr<Side> src2;
    if (m.two && !m.n.in_place)
        src2 = std::make_unique<Side>(w, h, m.ns, m.es, m.planar_s, sh.step ? sh.step + 3 : pick_step(srow, rng), int(rng() % 65) - 1, rng);
    if (m.fam == Fam::Copy || m.fam == Fam::Dup || m.fam == Fam::Swap || bits_s) fill_bytes(src, rng);
    else hooks.fill(m, src, rng);
    if (src2) hooks.fill(m, *src2, rng);
    if (m.two && m.n.in_place) hooks.fill(m, dst, rng);
    else fill_bytes(dst, rng);
    if (m.fam == Fam::Arith && m.arith == ref::Arith::Div) plant_ties(m, a.sf, src, src2 ? *src2 : dst, rng);
    if (m.n.in_place && m.n.a == "AC4" && !(m.fam == Fam::AComp && !m.acomp_c)) {  // alpha as any bits (NaN patterns, negative zero): kept
        Side& io = m.two ? dst : src;
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                for (i64 b = 0; b < io.e; ++b) io.elem(x, y, 3)[b] = u8(rng());
    }
    std::unique_ptr<Side> mask;
    if (m.n.mask) {
        mask = std::make_unique<Side>(w, h, 1, 1, false, sh.step ? sh.step + 1 : pick_step(w, rng), int(rng() % 65) - 1, rng);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) *mask->elem(x, y, 0) = rng() % 3 ? u8(rng() % 2 ? 0 : 1 + rng() % 255) : 0;
        a.m = mask->elem(0, 0, 0);
        a.ms = mask->step();
    }
    // Constants by pointer end right before an inaccessible page: a read of one more faults.
    u8 vals_buf[4 * 8];
    std::unique_ptr<Rows> const_row;
    if (m.consts > 1) const_row = std::make_unique<Rows>(m.consts * const_bytes(m), 1, m.consts * const_bytes(m), -1);
    for (auto& b : vals_buf) b = u8(rng());
    if (m.consts) fill_constants(m, vals_buf, rng);
    if (const_row) std::memcpy(const_row->at(0), vals_buf, size_t(m.consts * const_bytes(m)));
    const u8* vals = const_row ? const_row->at(0) : vals_buf;
    a.vals = vals;
    // Comparisons and extrema: half the elements equal to the other operand, so that relations
    // hold in every channel of a pixel often.
    if (m.fam == Fam::Compare || m.fam == Fam::Every) {
        Side* other = src2 ? src2.get() : (m.two ? &dst : nullptr);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                for (i64 k = 0; k < m.ns; ++k)
                    if (rng() % 2) {
                        if (other) std::memcpy(src.elem(x, y, k), other->elem(x, y, k), size_t(m.es));
                        else if (m.consts) std::memcpy(src.elem(x, y, k), vals + (m.consts == 1 ? 0 : k % m.consts) * m.es, size_t(m.es));
                    }
    }
    // Colour keys: half the pixels of the first source the key, a quarter of those with one
    // channel off by one (every channel of an AC4 pixel is compared, its alpha too).
    if (m.fam == Fam::ColorKey || m.fam == Fam::KeyComp)
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) {
                if (rng() % 2) continue;
                for (i64 k = 0; k < m.ns; ++k) std::memcpy(src.elem(x, y, k), vals + (m.consts == 1 ? 0 : k) * m.es, size_t(m.es));
                if (rng() % 4 == 0) src.elem(x, y, i64(rng() % m.ns))[0] ^= 1;
            }
    // Thresholds and values: arrays that end right before an inaccessible page (one element each
    // by value); two-sided thresholds in order (equal at times); a third of the colour elements
    // equal to a threshold or value of their channel.
    // MulC64f: the constants of the channels in an array that ends before an inaccessible page;
    // halves, thirds, large and small magnitudes of both signs; any hint and rounding mode.
    std::unique_ptr<Rows> c64_row;
    if (m.fam == Fam::MulC64f) {
        c64_row = std::make_unique<Rows>(8 * m.ns, 1, 8 * m.ns, -1);
        const double picks[] = {0.5, 1.5, 2.5, -0.5, -2.5, 1.0, -1.0, 0.0, 1.0 / 3.0, 0.1, 0.3, 1e12, -1e12, 1e-3, 255.0 / 7, 65536.5};
        for (int k = 0; k < m.ns; ++k) {
            const double c = rng() % 2 ? picks[rng() % 16] : std::uniform_real_distribution<double>(-300.0, 300.0)(rng);
            std::memcpy(c64_row->at(0) + 8 * k, &c, 8);
        }
        a.c64 = reinterpret_cast<const double*>(c64_row->at(0));
        a.hint = std::array<int, 4>{HintQuick, HintPrecise, HintPrecise, 7}[rng() % 4];
        a.round = std::array<int, 5>{0, 1, 2, 3, -1}[rng() % 5];
    }
    // Compositing: any alpha code; AlphaCompC's two alphas (8u and 16u as int).
    std::array<u8, 16> alpha_buf{};
    if (m.fam == Fam::AComp) {
        a.cmp = int(rng() % 12);
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            const T a1 = draw<T, T>(rng, m), a2 = draw<T, T>(rng, m);
            if (m.S == "8u" || m.S == "16u") {
                const int i1 = int(a1), i2 = int(a2);
                std::memcpy(alpha_buf.data(), &i1, 4), std::memcpy(alpha_buf.data() + 8, &i2, 4);
            } else {
                std::memcpy(alpha_buf.data(), &a1, sizeof(T)), std::memcpy(alpha_buf.data() + 8, &a2, sizeof(T));
            }
        });
        a.arr[0] = alpha_buf.data(), a.arr[1] = alpha_buf.data() + 8;
    }
    // Colour-key compositing: codes 0 to 5, alphas as any int (their low 8 bits count).
    if (m.fam == Fam::KeyComp) {
        a.cmp = int(rng() % 6);
        for (int i : {0, 1}) {
            const int pick[] = {0, 255, 1, 254, 0x1FF, 0x100, -1, INT_MIN, int(rng() % 256), int(rng())};
            const int v = pick[rng() % 10];
            std::memcpy(alpha_buf.data() + 8 * i, &v, 4);
        }
        a.arr[0] = alpha_buf.data(), a.arr[1] = alpha_buf.data() + 8;
    }
    // Channel orders: in an array that ends before an inaccessible page; any taken value, repeats
    // and permutations; the C3C4 forms' 3 (the fill value) and larger values (kept channels).
    std::unique_ptr<Rows> order_row;
    if (m.fam == Fam::Swap) {
        const int n = m.n.a == "AC4" ? 3 : m.nd, take = m.n.a == "AC4" ? 3 : m.ns;
        order_row = std::make_unique<Rows>(4 * n, 1, 4 * n, -1);
        std::array<int, 4> o{};
        const bool perm = rng() % 2;
        for (int k = 0; k < n; ++k) o[size_t(k)] = perm ? k % take : int(rng() % unsigned(take));
        if (perm) std::shuffle(o.begin(), o.begin() + n, rng);
        if (m.ns == 3 && m.nd == 4)
            for (int k = 0; k < 4; ++k)
                if (rng() % 3 == 0) o[size_t(k)] = std::array<int, 5>{3, 3, 4, 100, INT_MAX}[rng() % 5];
        std::memcpy(order_row->at(0), o.data(), size_t(4 * n));
        a.arr[0] = order_row->at(0);
    }
    std::vector<std::unique_ptr<Rows>> thr_rows;
    if (m.fam == Fam::Thresh) {
        const int nthr = m.n.a == "C1" ? 1 : m.n.a == "C4" ? 4 : 3;
        if (m.thr_side < 0) a.cmp = rng() % 2 ? CompareGreater : CompareLess;
        for (int i = 0; i < m.thr_arrays; ++i) {
            thr_rows.push_back(std::make_unique<Rows>(nthr * m.es, 1, nthr * m.es, -1));
            a.arr[i] = thr_rows.back()->at(0);
        }
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (int k = 0; k < nthr; ++k) {
                T c[4];
                for (T& v : c) v = draw<T, T>(rng, m);
                if (m.thr == ref::Thr::Both) {
                    for (int i : {0, 2})
                        while (c[i] != c[i]) c[i] = draw<T, T>(rng, m);  // (a NaN bound is refused)
                    if (rng() % 4 == 0) c[2] = c[0];
                    if (!ref::thresholds_in_order(c[0], c[2])) std::swap(c[0], c[2]);
                }
                for (int i = 0; i < m.thr_arrays; ++i) std::memcpy(thr_rows[size_t(i)]->at(0) + k * m.es, &c[i], sizeof(T));
            }
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (int k = 0; k < nthr; ++k)
                        if (rng() % 3 == 0)
                            std::memcpy(src.elem(x, y, k), thr_rows[rng() % thr_rows.size()]->at(0) + k * m.es, sizeof(T));
        });
    }
    for (auto& b : a.bits_v) b = u8(rng());
    if (bits_d && m.S == "32f") {
        const float t = float(int(rng() % 200) - 100) / 4;
        std::memcpy(a.bits_v, &t, 4);
    }
    // In-place forms of one image work on the source rows; of two images on the destination rows,
    // which hold the second operand.
    const bool on_src = m.n.in_place && !m.two;
    Side& out = on_src ? src : dst;
    const auto src0 = src.snapshot(), dst0 = out.snapshot();
    const auto src20 = src2 ? src2->snapshot() : std::vector<u8>();
    a.s = src.elem(0, 0, m.chan_s ? c : 0);
    a.ss = src.step();
    if (src2) a.s2 = src2->elem(0, 0, 0), a.ss2 = src2->step();
    a.d = out.elem(0, 0, m.chan_d ? c : 0);
    a.ds = out.step();
    for (int p = 0; p < 4; ++p) {
        if (m.planar_s && p < m.ns) a.sp[p] = src.elem(0, 0, p);
        if (m.planar_s && src2 && p < m.ns) a.sp2[p] = src2->elem(0, 0, p);
        if (m.planar_d && p < m.nd) a.dp[p] = out.elem(0, 0, p);
    }
    // The forms that test no step also walk their rows upward: every pointer at the last row and
    // every step negated, so that memory row r of the destination still comes from memory row r
    // of the sources.
    const bool upward = m.order.find('S') == std::string::npos && h > 1 && rng() % 4 == 0;
    if (upward) {
        auto last = [h](const void* p, i64 step) { return static_cast<const u8*>(p) + (h - 1) * step; };
        a.s = last(a.s, a.ss), a.ss = -a.ss;
        if (a.s2) a.s2 = last(a.s2, a.ss2), a.ss2 = -a.ss2;
        a.d = const_cast<u8*>(last(a.d, a.ds)), a.ds = -a.ds;
        if (a.m) a.m = last(a.m, a.ms), a.ms = -a.ms;
        for (int p = 0; p < 4; ++p) {
            if (a.sp[p]) a.sp[p] = last(a.sp[p], src.step());
            if (a.sp2[p]) a.sp2[p] = last(a.sp2[p], src2->step());
            if (a.dp[p]) a.dp[p] = const_cast<u8*>(last(a.dp[p], out.step()));
        }
    }
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << (upward ? " upward" : "") << " sf " << a.sf << " steps " << a.ss << "/" << a.ds << " bases %64 "
        << (reinterpret_cast<std::uintptr_t>(a.s) % 64) << "/" << (reinterpret_cast<std::uintptr_t>(a.d) % 64);
    // A zero divisor of a colour element makes the division warn (every element still written).
    StatusCode want_st = StatusOk;
    // A negative colour element makes the signed and float roots warn.
    if (m.fam == Fam::Arith && m.arith == ref::Arith::Sqrt && (m.S == "16s" || m.S == "32f"))
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (i64 k = 0; k < (m.n.a == "AC4" ? 3 : m.ns); ++k)
                        if (value_at<T>(&src0[size_t(((y * w + x) * m.ns + k) * m.es)]) < T(0)) want_st = StatusSqrtNegative;
        });
    if (m.fam == Fam::Arith && m.arith == ref::Arith::Div)
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    for (i64 k = 0; k < (m.n.a == "AC4" ? 3 : m.ns); ++k)
                        if (value_at<T>(&src0[size_t(((y * w + x) * m.ns + k) * m.es)]) == T(0)) want_st = StatusDivByZeroWarning;
        });
    // The exponentials and logarithms warn with the first row that warns: a logarithm of 0 or
    // of a negative element (16s: the row's first non-positive element decides, 32f: its last),
    // a float exponential that overflows or underflows (the row's last such element).
    if (m.fam == Fam::ExpLn)
        with_type(m.S, [&](auto t) {
            using T = decltype(t);
            const bool ln = m.n.stem == "Ln";
            for (i64 y = 0; y < h && want_st == StatusOk; ++y)
                for (i64 i = 0; i < w * m.ns; ++i) {
                    const T v = value_at<T>(&src0[size_t((y * w * m.ns + i) * m.es)]);
                    if (ln && (is_float<T> || want_st == StatusOk) && v <= T(0)) want_st = v == T(0) ? StatusLnZero : StatusLnNegative;
                    if constexpr (is_float<T>)
                        if (!ln && std::isfinite(v)) {
                            const long double e = ref::exp_exact(v);
                            if (e > (long double)std::numeric_limits<float>::max()) want_st = StatusResultOverflow;
                            else if (e < (long double)std::numeric_limits<float>::min()) want_st = StatusResultUnderflow;
                        }
                }
        });
    static const bool trace = std::getenv("ZT_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "[ call     ] %s\n", ctx.str().c_str());
    const StatusCode st = e.call(a);
    if (st != want_st) return ::testing::AssertionFailure() << ctx.str() << ": status " << st << ", not " << want_st;
    if (!src.guards_intact() || !dst.guards_intact() || (src2 && !src2->guards_intact()))
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (!on_src && src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    if (src2 && src2->snapshot() != src20) return ::testing::AssertionFailure() << ctx.str() << ": the second source changed";
    // The rule, element by element, against the source as it was.
    auto src_elem = [&](i64 x, i64 y, i64 k) { return &src0[size_t(((y * src.w + x) * src.n + k) * src.e)]; };
    auto old_elem = [&](i64 x, i64 y, i64 k) { return &dst0[size_t(((y * out.w + x) * out.n + k) * out.e)]; };
    auto second_elem = [&](i64 x, i64 y, i64 k) -> const u8* {
        if (!m.two) return nullptr;
        if (!src2) return old_elem(x, y, k);
        return &src20[size_t(((y * src2->w + x) * src2->n + k) * src2->e)];
    };
    if (bits_s || bits_d) {
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) {
                const int byte = ref::bit_byte(a.off, x), bit = ref::bit_index(a.off, x);
                if (bits_s) {
                    const bool one = (src_elem(byte, y, 0)[0] >> bit) & 1;
                    if (std::memcmp(dst.elem(x, y, 0), a.bits_v + (one ? m.ed : 0), size_t(m.ed)) != 0)
                        return ::testing::AssertionFailure() << ctx.str() << " offset " << a.off << ": pixel " << x << "," << y;
                }
            }
        if (bits_d) {
            std::vector<u8> want(dst0);
            with_type(m.S, [&](auto t) {
                using T = decltype(t);
                const T thr = value_at<T>(a.bits_v);
                for (i64 y = 0; y < h; ++y)
                    for (i64 x = 0; x < w; ++x) {
                        const int byte = ref::bit_byte(a.off, x), bit = ref::bit_index(a.off, x);
                        u8& b = want[size_t(y * bit_row + byte)];
                        const bool one = ref::gray_bit<T>(value_at<T>(src_elem(x, y, 0)), thr);
                        b = u8(one ? (b | (1 << bit)) : (b & ~(1 << bit)));
                    }
            });
            if (dst.snapshot() != want) return ::testing::AssertionFailure() << ctx.str() << " offset " << a.off << ": bits differ";
        }
        return ::testing::AssertionSuccess();
    }
    auto map = m.map_for(c);
    // Channel orders: every destination channel from its pixel's first source element (the rule
    // picks the channel), but the AC4 alpha and the C3C4 channels of orders above 3, kept.
    if (m.fam == Fam::Swap)
        for (int k = 0; k < m.nd; ++k)
            map[size_t(k)] = (m.n.a == "AC4" && k == 3) || (m.ns == 3 && m.nd == 4 && value_at<int>(a.arr[0], k) > 3) ? KEEP : 0;
    const Check check = hooks.check(m, a);
    std::string why;
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x) {
            const bool on = !mask || *mask->elem(x, y, 0) != 0;
            for (i64 k = 0; k < out.n; ++k) {
                const u8* got = out.elem(x, y, k);
                const int from = on ? map[size_t(k)] : KEEP;
                bool ok;
                if (from == KEEP) ok = std::memcmp(got, old_elem(x, y, k), size_t(out.e)) == 0, why = "changed a kept element";
                else if (from == VALUE) ok = std::memcmp(got, vals + (m.n.chan || m.n.a == "C1" ? 0 : k) * m.ed, size_t(m.ed)) == 0, why = "not the fill value";
                else ok = check(src_elem(x, y, from), second_elem(x, y, from), int(k), got, &why);
                if (!ok) return ::testing::AssertionFailure() << ctx.str() << " channel " << c << ": element (" << x << ", " << y << ", " << k << ") " << why;
            }
        }
    return ::testing::AssertionSuccess();
}

}  // namespace zn
