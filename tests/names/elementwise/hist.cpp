// The histograms of the name-driven element-wise harness (the hist group): the executors of every
// type and layout over specs of given and of evenly spaced levels, the size query, the
// two initialisers and the read-back; their calls, a run of their own against the rules of
// reference/hist.h, and their arguments for the checks.
#include <map>
#include <sstream>

#include "names/harness.h"
#include "reference/hist.h"

namespace zn {
namespace {

using HS = HistogramSpec;
using u64 = unsigned long long;

int type_code(const std::string& t) { return t == "8u" ? DataType8u : t == "16u" ? DataType16u : t == "16s" ? DataType16s : DataType32f; }
// The pixel bytes of a type code for the work buffer's rule (0: 32f, which takes none).
int counted_bytes(int code) { return code == DataType8u ? 1 : code == DataType32f ? 0 : 2; }

Call call(const Model& m, void* f) {
    const std::string& st = m.n.stem;
    if (st == "HistogramGetBufferSize")
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(int, ImageSize, const int*, int, int, int*, int*)>(f)(a.dtype, size32(a), a.nlev, a.nch, a.flags,
                                                                                               static_cast<int*>(a.d), static_cast<int*>(a.r2));
        };
    if (st == "HistogramInit")
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(int, const zot32f* const*, const int*, int, HS*)>(f)(
                a.dtype, static_cast<const zot32f* const*>(a.lev), a.nlev, a.nch, static_cast<HS*>(a.d));
        };
    if (st == "HistogramUniformInit")
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(int, const zot32f*, const zot32f*, const int*, int, HS*)>(f)(
                a.dtype, static_cast<const zot32f*>(a.lev), static_cast<const zot32f*>(a.lev2), a.nlev, a.nch, static_cast<HS*>(a.d));
        };
    if (st == "HistogramGetLevels")
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(const HS*, zot32f* const*)>(f)(static_cast<const HS*>(a.table),
                                                                         a.null_array ? nullptr : reinterpret_cast<zot32f* const*>(a.dp));
        };
    if (m.ns == 1)
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(VS, int, ImageSize, int*, const HS*, zot8u*)>(f)(a.s, int(a.ss), size32(a), static_cast<int*>(a.dp[0]),
                                                                                          static_cast<const HS*>(a.table), static_cast<zot8u*>(a.r2));
        };
    return [f](const Args& a) {
        return reinterpret_cast<R (*)(VS, int, ImageSize, int* const*, const HS*, zot8u*)>(f)(
            a.s, int(a.ss), size32(a), a.null_array ? nullptr : reinterpret_cast<int* const*>(a.dp), static_cast<const HS*>(a.table),
            static_cast<zot8u*>(a.r2));
    };
}

// --- Levels -----------------------------------------------------------------------------------------

// The levels of a spec: given ones per channel, or each channel's lower and upper level.
struct Levels {
    bool uniform = false;
    std::vector<std::vector<float>> given;
    std::vector<float> lower, upper;
    std::vector<int> n;
};

// The range of the values of a type code (32f: the span the levels are drawn over).
void range_of(int code, long long* lo, long long* hi) {
    *lo = code == DataType8u || code == DataType16u ? 0 : code == DataType16s ? -32768 : -300;
    *hi = code == DataType8u ? 255 : code == DataType16u ? 65535 : code == DataType16s ? 32767 : 300;
}

// Levels strictly rising as floats over the type's range and a little beyond it, or clustered a
// few quarters apart (integer images then meet bins that round to the same integer); evenly spaced
// levels a whole number of quarters apart (below 1 at times: integer images warn), so that every
// level is exact. With exact_only false the evenly spaced levels take any two floats.
Levels draw_levels(int code, int nch, int most, bool uniform, bool exact_only, std::mt19937_64& rng) {
    Levels L;
    L.uniform = uniform;
    long long lo, hi;
    range_of(code, &lo, &hi);
    const long long span = hi - lo + 1;
    for (int c = 0; c < nch; ++c) {
        const int n = c == 0 ? most : 2 + int(rng() % u64(most - 1));
        L.n.push_back(n);
        if (uniform) {
            float a, b;
            if (exact_only || rng() % 2) {
                const long long q = rng() % 3 ? 1 + i64(rng() % u64(std::max<long long>(1, 4 * span / (n - 1)))) : 1 + i64(rng() % 6);
                a = float(lo - span / 16 + i64(rng() % u64(span + span / 8))) + float(rng() % 4) / 4;
                b = a + float(q * (n - 1)) / 4;
            } else {
                a = std::uniform_real_distribution<float>(float(lo - span / 16), float(hi))(rng);
                b = a + std::uniform_real_distribution<float>(0.001f, float(span))(rng);
                if (!(b > a)) b = std::nextafter(a, 1e30f);
            }
            L.lower.push_back(a), L.upper.push_back(b);
            continue;
        }
        std::vector<float> v;
        const bool cluster = rng() % 3 == 0;
        float at = float(lo - span / 16 + i64(rng() % u64(span))) + float(rng() % 4) / 4;
        while (int(v.size()) < n) {
            if (cluster) {
                v.push_back(at);
                at += float(1 + rng() % 6) / 4;
            } else {
                v.push_back(float(lo - span / 16 + i64(rng() % u64(span + span / 8))) + float(rng() % 4) / 4);
                if (int(v.size()) == n) {
                    std::sort(v.begin(), v.end());
                    v.erase(std::unique(v.begin(), v.end()), v.end());
                }
            }
        }
        if (code == DataType32f && rng() % 8 == 0) v.back() = 1e30f, v.front() = -1e30f;  // every finite value in range
        L.given.push_back(v);
    }
    return L;
}

// The levels of channel c as the rule makes them, exact for given levels and for the evenly spaced
// levels of draw_levels(exact_only).
std::vector<long double> rule_levels(int code, const Levels& L, int c) {
    std::vector<long double> v;
    for (int i = 0; i < L.n[size_t(c)]; ++i) {
        long double x = L.uniform ? ref::even_level(L.lower[size_t(c)], L.upper[size_t(c)], L.n[size_t(c)], i) : (long double)L.given[size_t(c)][size_t(i)];
        if (code != DataType32f) x = L.uniform ? std::trunc(x) : (long double)ref::level_up(x);
        v.push_back(x);
    }
    return v;
}

// A spec in guarded memory of exactly the rule's bytes (its end against an inaccessible
// page), built by the initialiser of the levels' kind.
struct Built {
    std::unique_ptr<Rows> mem;
    StatusCode status = StatusOk;
    HS* p = nullptr;
    std::vector<std::unique_ptr<Rows>> in;  // the given levels, each ending at an inaccessible page
    Built(int code, const Levels& L) {
        std::vector<long long> counts(L.n.begin(), L.n.end());
        const long long bytes = ref::hist_spec_bytes(counts);
        mem = std::make_unique<Rows>(bytes, 1, bytes, -1);
        p = reinterpret_cast<HS*>(mem->at(0));
        const int nch = int(L.n.size());
        if (L.uniform) {
            status = zotiHistogramUniformInit(code, L.lower.data(), L.upper.data(), L.n.data(), nch, p);
            return;
        }
        const zot32f* lp[4] = {};
        for (int c = 0; c < nch; ++c) {
            in.push_back(std::make_unique<Rows>(4 * L.n[size_t(c)], 1, 4 * L.n[size_t(c)], -1));
            std::memcpy(in.back()->at(0), L.given[size_t(c)].data(), size_t(4 * L.n[size_t(c)]));
            lp[c] = reinterpret_cast<const zot32f*>(in.back()->at(0));
        }
        status = zotiHistogramInit(code, lp, L.n.data(), nch, p);
    }
};

// The initialisers' status by the rule: an integer image's evenly spaced levels closer than 1 apart warn.
StatusCode want_init(int code, const Levels& L) {
    if (!L.uniform || code == DataType32f) return StatusOk;
    for (size_t c = 0; c < L.n.size(); ++c)
        if ((long double)L.upper[c] - (long double)L.lower[c] < (long double)(L.n[c] - 1)) return StatusDstRoiClipped;
    return StatusOk;
}

// --- The runs -----------------------------------------------------------------------------------------

// The size query: the spec's bytes and the work buffer's for any type, channel count and
// level counts (at times the largest count whose spec still fits in 31 bits).
::testing::AssertionResult run_size(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const int codes[] = {DataType8u, DataType16u, DataType16s, DataType32f};
    const int code = codes[rng() % 4], nch = std::array<int, 3>{1, 3, 4}[rng() % 3];
    Rows counts(4 * nch, 1, 4 * nch, -1), spec_out(4, 1, 4, -1), buf_out(4, 1, 4, -1);
    std::vector<long long> n;
    for (int c = 0; c < nch; ++c) n.push_back(2 + i64(rng() % u64(sh.w * 50)));
    if (rng() % 8 == 0) {
        long long rest = ref::hist_spec_bytes(n) - 4 * n[0];
        n[0] = (0x7FFFFFFFLL - rest) / 4;
    }
    for (int c = 0; c < nch; ++c) {
        const int v = int(n[size_t(c)]);
        std::memcpy(counts.at(0) + 4 * c, &v, 4);
    }
    Args a;
    a.w = sh.w, a.h = sh.h, a.dtype = code, a.nch = nch, a.flags = int(rng() % 2);
    a.nlev = reinterpret_cast<const int*>(counts.at(0));
    a.d = spec_out.at(0), a.r2 = buf_out.at(0);
    std::ostringstream ctx;
    ctx << e.m.n.full << " type " << code << " channels " << nch << " roi " << sh.w << "x" << sh.h << " first count " << n[0];
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    const long long got_spec = value_at<int>(spec_out.at(0)), got_buf = value_at<int>(buf_out.at(0));
    if (got_spec != ref::hist_spec_bytes(n) || got_buf != ref::hist_buffer_bytes(counted_bytes(code), nch))
        return ::testing::AssertionFailure() << ctx.str() << ": sizes " << got_spec << ", " << got_buf << " not " << ref::hist_spec_bytes(n)
                                             << ", " << ref::hist_buffer_bytes(counted_bytes(code), nch);
    if (!counts.guards_intact() || !spec_out.guards_intact() || !buf_out.guards_intact())
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    return ::testing::AssertionSuccess();
}

// A read-back level against the rule: the exact level, or for evenly spaced levels the level the
// rule rounds to (the nearest float, or for an integer image the truncation); where the exact value
// lies within 2^-40 of a rounding boundary either side is taken.
bool level_ok(int code, const Levels& L, int c, int i, float got) {
    if (!L.uniform) {
        const float x = L.given[size_t(c)][size_t(i)];
        return code == DataType32f ? std::memcmp(&got, &x, 4) == 0 : (long double)got == (long double)ref::level_up(x);
    }
    const long double exact = ref::even_level(L.lower[size_t(c)], L.upper[size_t(c)], L.n[size_t(c)], i);
    const long double slack = std::ldexp(std::max<long double>(1, std::fabs(exact)), -40);
    if (code != DataType32f) return (long double)got == std::trunc(exact) || (long double)got == std::trunc(exact + slack) || (long double)got == std::trunc(exact - slack);
    const long double err = std::fabs((long double)got - exact), best = std::fabs((long double)float(exact) - exact);
    return err <= best + slack;
}

// The initialisers and the read-back: a spec of exactly the rule's bytes built from given
// or evenly spaced levels (the counts up to the width + 1), read back into arrays that end at an
// inaccessible page, each level against the rule.
::testing::AssertionResult run_levels(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const std::string& st = e.m.n.stem;
    const int codes[] = {DataType8u, DataType16u, DataType16s, DataType32f};
    const int code = codes[rng() % 4], nch = std::array<int, 3>{1, 3, 4}[rng() % 3];
    const bool uniform = st == "HistogramUniformInit" || (st == "HistogramGetLevels" && rng() % 2);
    const Levels L = draw_levels(code, nch, int(sh.w) + 1, uniform, false, rng);
    Built b(code, L);
    std::ostringstream ctx;
    ctx << e.m.n.full << " type " << code << " channels " << nch << (uniform ? " uniform" : " given") << " counts";
    for (int n : L.n) ctx << " " << n;
    if (uniform)
        for (int c = 0; c < nch; ++c) ctx << " [" << L.lower[size_t(c)] << ", " << L.upper[size_t(c)] << "]";
    if (b.status != want_init(code, L)) return ::testing::AssertionFailure() << ctx.str() << ": status " << b.status << " not " << want_init(code, L);
    if (!b.mem->guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte of the spec changed";
    const auto spec0 = b.mem->bytes();
    std::vector<std::unique_ptr<Rows>> out;
    Args a;
    for (int c = 0; c < nch; ++c) {
        out.push_back(std::make_unique<Rows>(4 * L.n[size_t(c)], 1, 4 * L.n[size_t(c)], -1));
        a.dp[c] = out.back()->at(0);
    }
    a.table = b.p;
    const Entry* back = &e;
    if (st != "HistogramGetLevels")
        for (const auto& x : entries())
            if (x.m.n.full == "zotiHistogramGetLevels") back = &x;
    if (back->m.n.stem != "HistogramGetLevels") return ::testing::AssertionFailure() << "no read-back built";
    const StatusCode sb = back->call(a);
    if (sb != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": read-back status " << sb;
    if (b.mem->bytes() != spec0) return ::testing::AssertionFailure() << ctx.str() << ": the read-back changed the spec";
    for (int c = 0; c < nch; ++c) {
        if (!out[size_t(c)]->guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte of channel " << c << " changed";
        for (int i = 0; i < L.n[size_t(c)]; ++i) {
            const float got = value_at<float>(out[size_t(c)]->at(0), i);
            if (!level_ok(code, L, c, i, got)) {
                const long double want = L.uniform ? ref::even_level(L.lower[size_t(c)], L.upper[size_t(c)], L.n[size_t(c)], i)
                                                   : (long double)L.given[size_t(c)][size_t(i)];
                return ::testing::AssertionFailure() << ctx.str() << ": channel " << c << " level " << i << " got " << got << " from "
                                                     << double(want);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A value of channel c: integers over the range or at and next to a level; 32f at a level, one
// float either side of it, between the levels, beyond them, NaN, infinities and zeros.
template <class T>
T draw_value(const std::vector<long double>& lv, std::mt19937_64& rng) {
    const long double at = lv[rng() % lv.size()];
    if constexpr (std::is_same_v<T, zot32f>) {
        const float l = float(at);
        switch (rng() % 10) {
            case 0: return l;
            case 1: return std::nextafter(l, -INFINITY);
            case 2: return std::nextafter(l, INFINITY);
            case 3: {
                const float odd[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 0.0f, -0.0f};
                return odd[rng() % 5];
            }
            default: {
                const double a = double(std::max<long double>(lv.front(), -1e6L)), b = double(std::min<long double>(lv.back(), 1e6L));
                return float(std::uniform_real_distribution<double>(a - 5, b + 5)(rng));
            }
        }
    } else {
        if (rng() % 3) return zt::random_value<T>(rng);
        const long long v = (long long)at + i64(rng() % 5) - 2;
        return T(std::min<long long>(std::numeric_limits<T>::max(), std::max<long long>(std::numeric_limits<T>::min(), v)));
    }
}

// The executors: a spec of given or evenly spaced levels, a guarded source at any step,
// every channel's bins in an array that ends at an inaccessible page, the work buffer exactly the
// rule's bytes (32f: none), the counts against the rule; the source and the spec left as
// they were.
template <class T>
::testing::AssertionResult run_exec(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const int code = type_code(m.S), C = m.ns;
    const i64 w = sh.w, h = sh.h;
    const Levels L = draw_levels(code, C, 2 + int(rng() % (rng() % 4 ? 12 : 300)), rng() % 2 == 0, true, rng);
    Built b(code, L);
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << (L.uniform ? " uniform" : " given") << " counts";
    for (int n : L.n) ctx << " " << n;
    if (b.status != want_init(code, L)) return ::testing::AssertionFailure() << ctx.str() << ": building: status " << b.status;
    std::vector<std::vector<long double>> lv;
    for (int c = 0; c < C; ++c) lv.push_back(rule_levels(code, L, c));
    const i64 row = w * C * m.es;
    Side src(w, h, C, m.es, false, sh.step ? sh.step : pick_step(row, rng), int(rng() % 65) - 1, rng);
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x)
            for (int c = 0; c < C; ++c) {
                const T v = draw_value<T>(lv[size_t(c)], rng);
                std::memcpy(src.elem(x, y, c), &v, sizeof(T));
            }
    std::vector<std::unique_ptr<Rows>> bins;
    Args a;
    for (int c = 0; c < C; ++c) {
        const i64 bytes = 4 * i64(L.n[size_t(c)] - 1);
        bins.push_back(std::make_unique<Rows>(bytes, 1, bytes, -1));
        a.dp[c] = bins.back()->at(0);
    }
    const long long buf_bytes = ref::hist_buffer_bytes(counted_bytes(code), C);
    std::unique_ptr<Rows> buf;
    if (buf_bytes) buf = std::make_unique<Rows>(buf_bytes, 1, buf_bytes, -1);
    a.w = w, a.h = h;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.table = b.p;
    a.r2 = buf ? buf->at(0) : nullptr;
    ctx << " step " << a.ss;
    const auto src0 = src.snapshot();
    const auto spec0 = b.mem->bytes();
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source or its guards changed";
    if (b.mem->bytes() != spec0) return ::testing::AssertionFailure() << ctx.str() << ": the spec changed";
    for (int c = 0; c < C; ++c) {
        std::vector<long long> want(size_t(L.n[size_t(c)] - 1), 0);
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x) {
                const long double v = (long double)value_at<T>(src.elem(x, y, c));
                const int bin = ref::bin_of(lv[size_t(c)], v);
                if (bin >= 0) ++want[size_t(bin)];
            }
        if (!bins[size_t(c)]->guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte of channel " << c << " changed";
        for (size_t i = 0; i < want.size(); ++i) {
            const long long got = value_at<int>(bins[size_t(c)]->at(0), int(i));
            if (got != want[i]) {
                std::ostringstream lvs;
                for (long double x : lv[size_t(c)]) lvs << " " << double(x);
                return ::testing::AssertionFailure() << ctx.str() << ": channel " << c << " bin " << i << " holds " << got << ", not " << want[i]
                                                     << "; levels" << lvs.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const std::string& st = e.m.n.stem;
    if (st == "HistogramGetBufferSize") return run_size(e, sh, rng);
    if (e.m.n.bare) return run_levels(e, sh, rng);
    if (e.m.S == "8u") return run_exec<zot8u>(e, sh, rng);
    if (e.m.S == "16u") return run_exec<zot16u>(e, sh, rng);
    if (e.m.S == "16s") return run_exec<zot16s>(e, sh, rng);
    return run_exec<zot32f>(e, sh, rng);
}

// --- The checks ------------------------------------------------------------------------------------

// The valid arguments: levels 0, 10, 20 in every channel (three channels for the queries).
const float kLevels[3] = {0, 10, 20};
const float* const kLevelArrays[4] = {kLevels, kLevels, kLevels, kLevels};
const int kCounts[4] = {3, 3, 3, 3};
const float kLower[4] = {0, 0, 0, 0}, kUpper[4] = {10, 10, 10, 10};

// A valid spec of a type code and channel count, built once outside the arena (whose
// bytes each row resets).
const HS* valid_spec(int code, int nch) {
    static std::map<int, std::vector<u8>> built;
    auto& v = built[code * 8 + nch];
    if (v.empty()) {
        v.assign(512, 0);
        if (zotiHistogramInit(code, kLevelArrays, kCounts, nch, reinterpret_cast<HS*>(v.data() + 8)) != StatusOk)
            throw std::runtime_error("a valid histogram spec refused");
    }
    return reinterpret_cast<const HS*>(v.data() + 8);
}
// The bytes of a valid spec copied elsewhere, and a block never built (all 0).
const HS* copied_spec() {
    static const std::vector<u8> copy = [] {
        const u8* p = reinterpret_cast<const u8*>(valid_spec(DataType8u, 3));
        return std::vector<u8>(p - 8, p + 504);
    }();
    return reinterpret_cast<const HS*>(copy.data() + 8);
}
const HS* zero_block() {
    static const std::vector<u8> z(4096);
    return reinterpret_cast<const HS*>(z.data());
}

void prepare(const Model& m, Args& good) {
    const std::string& st = m.n.stem;
    good.dtype = DataType8u, good.nch = 3, good.nlev = kCounts, good.flags = 0;
    if (st == "HistogramInit") good.lev = kLevelArrays;
    if (st == "HistogramUniformInit") good.lev = kLower, good.lev2 = kUpper;
    if (st == "HistogramGetLevels") good.table = valid_spec(DataType8u, 3);
    if (m.n.bare) return;
    const int code = type_code(m.S);
    good.table = valid_spec(code, m.ns);
    // The work buffer: 8u in the arena, 16-bit outside it (256 KiB a channel), 32f none.
    static std::vector<u8> wide(size_t(4) << 18 << 2);
    if (m.S == "32f") good.r2 = nullptr;
    else if (m.es == 2) good.r2 = wide.data();
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    const std::string& st = m.n.stem;
    // Per-channel faults in channel 0, or in the last of the valid call's three (the same index
    // for every kind, so that the two faults of a row meet in one channel).
    static const float bad_order[3] = {0, 20, 10}, equal[3] = {0, 10, 10};
    static const float* const null0[4] = {nullptr, kLevels, kLevels, kLevels};
    static const float* const null2[4] = {kLevels, kLevels, nullptr, kLevels};
    static const float* const order0[4] = {bad_order, kLevels, kLevels, kLevels};
    static const float* const order2[4] = {kLevels, kLevels, equal, kLevels};
    static const int one0[4] = {1, 3, 3, 3}, zero2[4] = {3, 3, 0, 3};
    static const int huge0[4] = {(1 << 29) - 20, 3, 3, 3}, huge_all[4] = {1 << 28, 1 << 28, 1 << 28, 3};
    static const float lower_eq[4] = {10, 0, 0, 0}, lower_above[4] = {0, 0, 20, 0};
    static int sink[2];
    const bool size_q = st == "HistogramGetBufferSize", init = st == "HistogramInit", uinit = st == "HistogramUniformInit";
    const bool levels_q = st == "HistogramGetLevels";
    switch (fault) {
        case 'N':
            if (size_q) {
                v.push_back([](Args& a) { a.nlev = nullptr; });
                v.push_back([](Args& a) { a.d = nullptr; });
                v.push_back([](Args& a) { a.r2 = nullptr; });
            } else if (init || uinit) {
                v.push_back([](Args& a) { a.lev = nullptr; });
                if (uinit) v.push_back([](Args& a) { a.lev2 = nullptr; });
                v.push_back([](Args& a) { a.nlev = nullptr; });
                v.push_back([](Args& a) { a.d = nullptr; });
            } else if (levels_q) {
                v.push_back([](Args& a) { a.table = nullptr; });
                v.push_back([](Args& a) { a.null_array = true; });
            } else {  // the source, every channel's bins, the spec, the buffer (not 32f)
                v.push_back([](Args& a) { a.s = nullptr; });
                v.push_back([](Args& a) { a.dp[0] = nullptr; });
                if (m.ns > 1) {
                    v.push_back([](Args& a) { a.null_array = true; });
                    v.push_back([n = m.ns](Args& a) { a.dp[n - 1] = nullptr; });
                }
                v.push_back([](Args& a) { a.table = nullptr; });
                if (m.S != "32f") v.push_back([](Args& a) { a.r2 = nullptr; });
            }
            break;
        case 'S':  // a source step below the row's bytes
            v.push_back([r = 3 * m.ns * m.es](Args& a) { a.ss = r - 1; });
            v.push_back([](Args& a) { a.ss = 0; });
            v.push_back([](Args& a) { a.ss = -256; });
            break;
        case 'I':
            if (levels_q) {
                v.push_back([](Args& a) { a.table = zero_block(); });
                v.push_back([](Args& a) { a.table = copied_spec(); });
            } else {  // never built, built for another type, for fewer channels
                v.push_back([](Args& a) { a.table = zero_block(); });
                const int code = type_code(m.S), other = code == DataType8u ? DataType16u : DataType8u;
                v.push_back([o = valid_spec(other, m.ns)](Args& a) { a.table = o; });
                if (m.ns > 1) v.push_back([o = valid_spec(code, 1)](Args& a) { a.table = o; });
            }
            break;
        case 'V':
            if (levels_q) {  // one output array null
                v.push_back([](Args& a) { a.dp[1] = nullptr; });
                v.push_back([](Args& a) { a.dp[2] = nullptr; });
            } else {
                v.push_back([](Args& a) { a.lev = null0; });
                v.push_back([](Args& a) { a.lev = null2; });
            }
            break;
        case 'n':
            for (int n : {2, 0, 5, -1, INT_MIN}) v.push_back([n](Args& a) { a.nch = n; });
            break;
        case 'D':  // the size query writes its sizes before it tests the type: those go elsewhere
            for (int t : {0, 2, 12, 19, -1})
                v.push_back([t, size_q](Args& a) {
                    a.dtype = t;
                    if (size_q) a.d = &sink[0], a.r2 = &sink[1];
                });
            break;
        case 'l':
            v.push_back([](Args& a) { a.nlev = one0; });
            v.push_back([](Args& a) { a.nlev = zero2; });
            break;
        case 'G':
            if (init) {
                v.push_back([](Args& a) { a.lev = order0; });
                v.push_back([](Args& a) { a.lev = order2; });
            } else {
                v.push_back([](Args& a) { a.lev = lower_eq; });
                v.push_back([](Args& a) { a.lev = lower_above; });
            }
            break;
        case 'z':  // a spec of 2^31 bytes or more
            v.push_back([](Args& a) { a.nlev = huge0; });
            v.push_back([](Args& a) { a.nlev = huge_all; });
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

const Hooks hist_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants};

}  // namespace zn
