// The template sums and block extrema of the name-driven element-wise harness (the sad group):
// the sums of absolute differences of every type and their buffer query, and the block extrema;
// their calls, a run of their own against the rules of reference/sad.h, and their arguments for
// the checks.
#include <sstream>

#include "names/harness.h"
#include "reference/sad.h"

namespace zn {
namespace {

using u64 = unsigned long long;

constexpr int kValid = 0x10000;  // the valid shape: the template wholly inside the source

Call call(const Model& m, void* f) {
    if (m.n.bare)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(ImageSize, ImageSize, int, int, int, int*)>(f)(
                size32(a), ImageSize{int(a.w2), int(a.h2)}, a.dtype, a.nch, a.shape, static_cast<int*>(a.d));
        };
    if (m.fam == Fam::Block)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, ImageSize, VD, int, VD, int, ImageSize, VD, VD)>(f)(
                a.s, int(a.ss), size32(a), a.d, int(a.ds), a.r2, int(a.ds2), ImageSize{int(a.w2), int(a.h2)}, a.r3, a.r4);
        };
    if (m.n.sfs)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, ImageSize, VS, int, ImageSize, VD, int, int, int)>(f)(
                a.s, int(a.ss), size32(a), a.s2, int(a.ss2), ImageSize{int(a.w2), int(a.h2)}, a.d, int(a.ds), a.shape, a.sf);
        };
    return [f](const Args& a) {
        return reinterpret_cast<R (*)(VS, int, ImageSize, VS, int, ImageSize, VD, int, int)>(f)(
            a.s, int(a.ss), size32(a), a.s2, int(a.ss2), ImageSize{int(a.w2), int(a.h2)}, a.d, int(a.ds), a.shape);
    };
}

// A step for rows of `row` bytes that is a whole number of elements of e bytes (the sums refuse
// others): tight, padded, or the far step given.
i64 whole_step(i64 row, i64 e, i64 far, std::mt19937_64& rng) {
    i64 s = far ? far : pick_step(row, rng);
    s -= s % e;
    return s < row ? row : s;
}

// A value: integers over their range (limits and 0 biased in), 32f in quarters (at times the
// values a sum carries on: NaN, infinities, a large value, a negative zero).
template <class T>
T draw_value(std::mt19937_64& rng, bool nan) {
    if constexpr (std::is_same_v<T, zot32f>) {
        if (rng() % 16 == 0) {
            const float odd[] = {INFINITY, -INFINITY, 1e30f, -0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
            return odd[rng() % (nan ? 6 : 5)];
        }
        return float(int(rng() % 8001) - 4000) / 4;
    } else {
        return zt::random_value<T>(rng);
    }
}

// The sums: a guarded source and template at any whole-element steps, the template up to 9 wide or
// up to the source's width, up to its height (at times wider or taller than the source: nothing is
// written), the results in guarded rows at steps of whole 32-bit elements, against the rule.
template <class T>
::testing::AssertionResult run_sad(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h, es = sizeof(T);
    const i64 tw = rng() % 10 == 0 ? w + 1 : 1 + i64(rng() % u64(rng() % 3 ? std::min<i64>(w, 9) : w));
    const i64 th = rng() % 10 == 0 ? h + 1 : 1 + i64(rng() % u64(h));
    const i64 W = w - tw + 1, H = h - th + 1;
    const bool none = W < 1 || H < 1;
    Side src(w, h, 1, es, false, whole_step(w * es, es, sh.step, rng), int(rng() % 65) - 1, rng);
    Side tpl(tw, th, 1, es, false, whole_step(tw * es, es, sh.step, rng), int(rng() % 65) - 1, rng);
    Side dst(none ? 1 : W, none ? 1 : H, 1, 4, false, whole_step((none ? 1 : W) * 4, 4, sh.step ? sh.step + 4 : 0, rng), int(rng() % 65) - 1, rng);
    for (Side* s : {&src, &tpl})
        for (i64 y = 0; y < s->h; ++y)
            for (i64 x = 0; x < s->w; ++x) {
                const T v = draw_value<T>(rng, true);
                std::memcpy(s->elem(x, y, 0), &v, sizeof(T));
            }
    fill_bytes(dst, rng);
    static const int sfs[] = {0, 0, 1, 2, 3, 7, 8, 15, 16, 20, 30, 31, 32, 33, 100, INT_MAX};
    Args a;
    a.w = w, a.h = h, a.w2 = tw, a.h2 = th;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.s2 = tpl.elem(0, 0, 0), a.ss2 = tpl.step();
    a.d = dst.elem(0, 0, 0), a.ds = dst.step();
    a.shape = kValid;
    a.sf = rng() % 2 ? sfs[rng() % 16] : int(rng() % 12);
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " template " << tw << "x" << th << " sf " << a.sf << " steps " << a.ss << "/" << a.ss2 << "/" << a.ds;
    const auto src0 = src.snapshot(), tpl0 = tpl.snapshot(), dst0 = dst.snapshot();
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !tpl.guards_intact() || !dst.guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (src.snapshot() != src0 || tpl.snapshot() != tpl0) return ::testing::AssertionFailure() << ctx.str() << ": an input changed";
    if (none) {
        if (dst.snapshot() != dst0) return ::testing::AssertionFailure() << ctx.str() << ": a template larger than the source wrote a result";
        return ::testing::AssertionSuccess();
    }
    auto S = [&](i64 x, i64 y) { return value_at<T>(src.elem(x, y, 0)); };
    auto Tv = [&](i64 x, i64 y) { return value_at<T>(tpl.elem(x, y, 0)); };
    for (i64 y = 0; y < H; ++y)
        for (i64 x = 0; x < W; ++x) {
            if constexpr (std::is_same_v<T, zot32f>) {
                const float want = ref::sad_float(tw, th, [&](i64 i, i64 j) { return std::fabs(S(x + i, y + j) - Tv(i, j)); });
                const float got = value_at<float>(dst.elem(x, y, 0));
                if (!(std::memcmp(&got, &want, 4) == 0 || (std::isnan(got) && std::isnan(want))))
                    return ::testing::AssertionFailure() << ctx.str() << ": position (" << x << ", " << y << ") got " << got << " want " << want;
            } else {
                long long sum = 0;
                for (i64 j = 0; j < th; ++j)
                    for (i64 i = 0; i < tw; ++i) sum += std::llabs((long long)S(x + i, y + j) - (long long)Tv(i, j));
                const long long want = ref::sad_scaled(sum, a.sf), got = value_at<zot32s>(dst.elem(x, y, 0));
                if (got != want)
                    return ::testing::AssertionFailure() << ctx.str() << ": position (" << x << ", " << y << ") sum " << sum << " got " << got << " want " << want;
            }
        }
    return ::testing::AssertionSuccess();
}

// The size query: 0 bytes for any valid sizes, type and the one channel.
::testing::AssertionResult run_query(const Entry& e, Shape sh, std::mt19937_64& rng) {
    Rows out(4, 1, 4, -1);
    Args a;
    a.w = sh.w, a.h = sh.h, a.w2 = 1 + i64(rng() % 200), a.h2 = 1 + i64(rng() % 200);  // a template larger than the source is taken
    a.dtype = std::array<int, 4>{DataType8u, DataType16u, DataType16s, DataType32f}[rng() % 4];
    a.nch = 1, a.shape = kValid, a.d = out.at(0);
    const int before = 12345;
    std::memcpy(out.at(0), &before, 4);
    const StatusCode st = e.call(a);
    if (st != StatusOk || value_at<int>(out.at(0)) != 0 || !out.guards_intact())
        return ::testing::AssertionFailure() << e.m.n.full << " type " << a.dtype << ": status " << st << " size " << value_at<int>(out.at(0));
    return ::testing::AssertionSuccess();
}

// The block extrema: blocks from one pixel to wider and taller than the image, both arrays or one
// (the other left as it was, its step not examined), the global values or not, each at its own
// guarded place; at times every pixel negative (signed types) or above 0 (unsigned), so that a
// lane outside a block counted as 0 shows; every element against the least and greatest pixel of
// its block, the global values against the image's.
template <class T>
::testing::AssertionResult run_block(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h, es = sizeof(T);
    const i64 bw = 1 + i64(rng() % u64(w + 2)), bh = 1 + i64(rng() % u64(h + 1));
    const i64 nbx = ref::blocks_of(w, bw), nby = ref::blocks_of(h, bh);
    const int form = int(rng() % 3);  // 0 both arrays, 1 the minima only, 2 the maxima only
    const bool glo = rng() % 4 != 0, ghi = rng() % 4 != 0;
    Side src(w, h, 1, es, false, sh.step ? sh.step : pick_step(w * es, rng), int(rng() % 65) - 1, rng);
    Side lo(nbx, nby, 1, es, false, sh.step ? sh.step + 2 : pick_step(nbx * es, rng), int(rng() % 65) - 1, rng);
    Side hi(nbx, nby, 1, es, false, sh.step ? sh.step + 3 : pick_step(nbx * es, rng), int(rng() % 65) - 1, rng);
    Rows g1(es, 1, es, -1), g2(es, 1, es, -1);
    const bool one_sign = rng() % 4 == 0;
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x) {
            T v = draw_value<T>(rng, false);  // (no NaN: its place among the pixels would decide)
            if (one_sign) {
                if constexpr (std::is_signed_v<T> || std::is_floating_point_v<T>) v = v < T(0) ? v : v > T(0) ? T(-v) : T(-1);
                else v = v == T(0) ? T(1) : v;
            }
            std::memcpy(src.elem(x, y, 0), &v, sizeof(T));
        }
    fill_bytes(lo, rng);
    fill_bytes(hi, rng);
    Args a;
    a.w = w, a.h = h, a.w2 = bw, a.h2 = bh;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.d = form == 2 ? nullptr : lo.elem(0, 0, 0), a.ds = lo.step();
    a.r2 = form == 1 ? nullptr : hi.elem(0, 0, 0), a.ds2 = hi.step();
    a.r3 = glo ? g1.at(0) : nullptr, a.r4 = ghi ? g2.at(0) : nullptr;
    if (form == 2 && rng() % 2) a.ds = rng() % 2 ? 0 : -1;
    if (form == 1 && rng() % 2) a.ds2 = rng() % 2 ? 0 : -1;
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " blocks " << bw << "x" << bh << " form " << form << " globals " << glo << ghi
        << (one_sign ? " one sign" : "") << " steps " << a.ss << "/" << a.ds << "/" << a.ds2;
    const auto src0 = src.snapshot(), lo0 = lo.snapshot(), hi0 = hi.snapshot();
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !lo.guards_intact() || !hi.guards_intact() || !g1.guards_intact() || !g2.guards_intact())
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    if ((form == 2 && lo.snapshot() != lo0) || (form == 1 && hi.snapshot() != hi0))
        return ::testing::AssertionFailure() << ctx.str() << ": an array not passed changed";
    double all_lo = INFINITY, all_hi = -INFINITY;
    for (i64 r = 0; r < nby; ++r)
        for (i64 c = 0; c < nbx; ++c) {
            double least = INFINITY, most = -INFINITY;
            for (i64 y = r * bh; y < ref::block_end(h, bh, r); ++y)
                for (i64 x = c * bw; x < ref::block_end(w, bw, c); ++x) {
                    const double v = double(value_at<T>(src.elem(x, y, 0)));
                    least = std::min(least, v), most = std::max(most, v);
                }
            all_lo = std::min(all_lo, least), all_hi = std::max(all_hi, most);
            if (form != 2 && double(value_at<T>(lo.elem(c, r, 0))) != least)
                return ::testing::AssertionFailure() << ctx.str() << ": block (" << r << ", " << c << ") minimum " << double(value_at<T>(lo.elem(c, r, 0)))
                                                     << " not " << least;
            if (form != 1 && double(value_at<T>(hi.elem(c, r, 0))) != most)
                return ::testing::AssertionFailure() << ctx.str() << ": block (" << r << ", " << c << ") maximum " << double(value_at<T>(hi.elem(c, r, 0)))
                                                     << " not " << most;
        }
    if ((glo && double(value_at<T>(g1.at(0))) != all_lo) || (ghi && double(value_at<T>(g2.at(0))) != all_hi))
        return ::testing::AssertionFailure() << ctx.str() << ": the global values " << double(value_at<T>(g1.at(0))) << ", "
                                             << double(value_at<T>(g2.at(0))) << " not " << all_lo << ", " << all_hi;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    if (e.m.n.bare) return run_query(e, sh, rng);
    ::testing::AssertionResult r = ::testing::AssertionSuccess();
    with_type(e.m.S, [&](auto t) {
        using T = decltype(t);
        r = e.m.fam == Fam::Block ? run_block<T>(e, sh, rng) : run_sad<T>(e, sh, rng);
    });
    return r;
}

// --- The checks ------------------------------------------------------------------------------------

// The valid arguments: a 3x2 source, a 2x1 template (2x2 results) or 2x2 blocks (2x1 of them).
void prepare(const Model& m, Args& good) {
    good.w2 = 2, good.h2 = m.fam == Fam::Block ? 2 : 1;
    good.dtype = DataType8u, good.nch = 1, good.shape = kValid;
    good.ds2 = 256;
    good.r4 = static_cast<u8*>(good.r3) + 64;
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    const int es = m.es;
    if (m.fam == Fam::Block) {
        switch (fault) {
            case 'N':
                v.push_back([](Args& a) { a.s = nullptr; });
                v.push_back([](Args& a) { a.d = a.r2 = nullptr; });
                break;
            case 'H':  // the height or a block side
                v.push_back([](Args& a) { a.h = 0; });
                v.push_back([](Args& a) { a.w2 = 0; });
                v.push_back([](Args& a) { a.h2 = -3; });
                break;
            case 'S':  // the source's row of 3 pixels, an array's of 2 blocks
                v.push_back([es](Args& a) { a.ss = 3 * es - 1; });
                v.push_back([](Args& a) { a.ss = 0; });
                v.push_back([](Args& a) { a.ss = -1; });
                v.push_back([es](Args& a) { a.ds = 2 * es - 1; });
                v.push_back([es](Args& a) { a.ds2 = 2 * es - 1; });
                v.push_back([es](Args& a) { a.d = nullptr, a.ds2 = 2 * es - 1; });
                break;
            default:
                break;
        }
        return v;
    }
    switch (fault) {
        case 'N':
            if (!m.n.bare) v.push_back([](Args& a) { a.s = nullptr; }), v.push_back([](Args& a) { a.s2 = nullptr; });
            v.push_back([](Args& a) { a.d = nullptr; });
            break;
        case 'W':
            v.push_back([](Args& a) { a.w = 0; });
            v.push_back([](Args& a) { a.w2 = 0; });
            v.push_back([](Args& a) { a.w = -1; });
            v.push_back([](Args& a) { a.w2 = INT_MIN; });
            break;
        case 'H':
            v.push_back([](Args& a) { a.h = 0; });
            v.push_back([](Args& a) { a.h2 = -1; });
            break;
        case 'S':  // below 1, a destination step not of whole 32-bit results, an input's not of whole elements
            v.push_back([](Args& a) { a.ss = 0; });
            v.push_back([](Args& a) { a.ss2 = 0; });
            v.push_back([](Args& a) { a.ds = 0; });
            v.push_back([](Args& a) { a.ds = -4; });
            v.push_back([](Args& a) { a.ds = 258; });
            if (es > 1) v.push_back([](Args& a) { a.ss = 257; }), v.push_back([](Args& a) { a.ss2 = 255; });
            break;
        case 'D':
            for (int t : {0, 2, 12, 19}) v.push_back([t](Args& a) { a.dtype = t; });
            break;
        case 'P':
            if (m.n.bare) v.push_back([](Args& a) { a.nch = 3; }), v.push_back([](Args& a) { a.nch = 0; });
            for (int s : {0, 0x20000, 0x10001, -1}) v.push_back([s](Args& a) { a.shape = s; });
            break;
        case 'a':  // the results' rows sharing a byte with the source (its first, or its last) or the template
            v.push_back([](Args& a) { a.d = const_cast<void*>(a.s); });
            v.push_back([es](Args& a) { a.d = const_cast<u8*>(static_cast<const u8*>(a.s)) + a.ss + 3 * es - 1; });
            v.push_back([](Args& a) { a.d = const_cast<u8*>(static_cast<const u8*>(a.s2)) - 7; });
            break;
        case 'I':
            v.push_back([](Args& a) { a.sf = -1; });
            v.push_back([](Args& a) { a.sf = INT_MIN; });
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

const Hooks sad_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants};

}  // namespace zn
