// The look-up tables of the name-driven element-wise harness (the lut group): the executors of a
// specification built from levels and values (nearest, linear and cubic, every type and layout,
// in place and out of place) and the palettes; their calls, their arguments for the checks, and a
// run of their own against the rules of reference/lut.h.
#include <map>
#include <sstream>

#include "names/harness.h"
#include "reference/lut.h"

namespace zn {
namespace {

using u64 = unsigned long long;

int code_of(const Model& m) { return m.n.a == "C1" ? 1 : m.n.a == "C3" ? 3 : m.n.a == "C4" ? 4 : 9; }
int mapped_of(const Model& m) { return m.n.a == "AC4" ? 3 : m.ns; }

Call call(const Model& m, void* f) {
    if (m.fam == Fam::Palette)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, VS, int)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.table, a.bits); };
    if (m.n.in_place)
        return [f](const Args& a) { return reinterpret_cast<R (*)(VD, int, ImageSize, VS)>(f)(a.d, int(a.ds), size32(a), a.table); };
    return [f](const Args& a) { return reinterpret_cast<R (*)(VS, int, VD, int, ImageSize, VS)>(f)(a.s, int(a.ss), a.d, int(a.ds), size32(a), a.table); };
}

// --- A specification -----------------------------------------------------------------------------

// The levels and values of every mapped channel (32f: quarters, exact in single precision).
struct Description {
    int ip = 1;
    std::vector<std::vector<long long>> L, V;  // integer types
    std::vector<std::vector<float>> Lf, Vf;    // 32f
};

// A specification block built from a description; false when the library refused it.
struct Spec {
    std::vector<u8> mem;
    u8* p = nullptr;
    StatusCode status = StatusOk;
    Spec(const Model& m, const Description& d, int shift) {
        const int code = code_of(m), k = mapped_of(m);
        const bool f32 = m.S == "32f";
        int counts[4] = {};
        std::vector<std::vector<zot32s>> li(4), vi(4);
        const void* lp[4] = {};
        const void* vp[4] = {};
        for (int c = 0; c < k; ++c) {
            if (f32) {
                counts[c] = int(d.Lf[size_t(c)].size());
                lp[c] = d.Lf[size_t(c)].data(), vp[c] = d.Vf[size_t(c)].data();
            } else {
                counts[c] = int(d.L[size_t(c)].size());
                for (size_t i = 0; i < d.L[size_t(c)].size(); ++i) {
                    li[size_t(c)].push_back(zot32s(d.L[size_t(c)][i]));
                    vi[size_t(c)].push_back(zot32s(d.V[size_t(c)][i]));
                }
                lp[c] = li[size_t(c)].data(), vp[c] = vi[size_t(c)].data();
            }
        }
        const int type = m.S == "8u" ? 1 : m.S == "16u" ? 5 : m.S == "16s" ? 7 : 13;
        int size = 0;
        status = zotiLUT_GetSize(d.ip, type, code, ImageSize{1, 1}, counts, &size);
        if (status != StatusOk) return;
        mem.assign(size_t(size) + 128, 0xA5);
        p = mem.data() + (64 - reinterpret_cast<std::uintptr_t>(mem.data()) % 64) % 64 + shift;
        LutSpec* s = reinterpret_cast<LutSpec*>(p);
        auto zs = [](const void* const* q) { return reinterpret_cast<const zot32s* const*>(q); };
        auto fs = [](const void* const* q) { return reinterpret_cast<const zot32f* const*>(q); };
        if (m.S == "8u") status = zotiLUT_Init_8u(d.ip, code, ImageSize{1, 1}, zs(vp), zs(lp), counts, s);
        else if (m.S == "16u") status = zotiLUT_Init_16u(d.ip, code, ImageSize{1, 1}, zs(vp), zs(lp), counts, s);
        else if (m.S == "16s") status = zotiLUT_Init_16s(d.ip, code, ImageSize{1, 1}, zs(vp), zs(lp), counts, s);
        else status = zotiLUT_Init_32f(d.ip, code, ImageSize{1, 1}, fs(vp), fs(lp), counts, s);
    }
};

// The range of the integer types.
void range_of(const std::string& t, long long* lo, long long* hi) {
    *lo = t == "16s" ? -32768 : 0;
    *hi = t == "8u" ? 255 : t == "16u" ? 65535 : 32767;
}

// Levels rising (strictly for cubic; equal neighbours at times otherwise) across the range and a
// little beyond it, or clustered; values beyond the range at times (saturated).
Description describe(const Model& m, std::mt19937_64& rng) {
    Description d;
    d.ip = std::array<int, 3>{1, 2, 6}[rng() % 3];
    const int k = mapped_of(m);
    auto count = [&] { return d.ip == 6 && rng() % 4 ? 4 + int(rng() % 3) : 2 + int(rng() % 5); };
    if (m.S == "32f") {
        for (int c = 0; c < k; ++c) {
            const int n = count();
            std::vector<float> L, V;
            float at = float(int(rng() % 200) - 100) / 4;
            for (int i = 0; i < n; ++i) {
                L.push_back(at);
                at += float(int(rng() % 40) + (d.ip == 6 || rng() % 4 ? 1 : 0)) / 4;
                V.push_back(float(int(rng() % 2001) - 1000) / 4);
            }
            d.Lf.push_back(L), d.Vf.push_back(V);
        }
        return d;
    }
    long long lo, hi;
    range_of(m.S, &lo, &hi);
    const long long span = hi - lo + 1;
    for (int c = 0; c < k; ++c) {
        const int n = count();
        std::vector<long long> L, V;
        const bool cluster = rng() % 3 == 0;
        for (int i = 0; i < n; ++i) {
            L.push_back(cluster ? lo + i64(rng() % u64(span / 8)) + i64(rng() % 40)
                                : lo - span / 16 + i64(rng() % u64(span + span / 8)));
            V.push_back(lo - span / 8 + i64(rng() % u64(span + span / 4)));
        }
        std::sort(L.begin(), L.end());
        for (int i = 1; i < n; ++i)
            if (d.ip == 6 && L[size_t(i)] <= L[size_t(i) - 1]) L[size_t(i)] = L[size_t(i) - 1] + 1;
        d.L.push_back(L), d.V.push_back(V);
    }
    return d;
}

// --- The run ---------------------------------------------------------------------------------------

template <class T>
T draw_lut(const Model& m, const Description& d, int c, std::mt19937_64& rng) {
    if constexpr (std::is_same_v<T, zot32f>) {
        const auto& L = d.Lf[size_t(c)];
        switch (rng() % 8) {
            case 0: return L[rng() % L.size()];
            case 1: return std::numeric_limits<float>::quiet_NaN();
            case 2: return L.front() - float(rng() % 9) / 2;
            case 3: return L.back() + float(rng() % 9) / 2;
            default: return std::uniform_real_distribution<float>(L.front(), L.back())(rng);
        }
    } else {
        (void)m;
        const auto& L = d.L[size_t(c)];
        const long long v = rng() % 3 ? (long long)zt::random_value<T>(rng) : L[rng() % L.size()] + i64(rng() % 5) - 2;
        return T(std::min<long long>(std::numeric_limits<T>::max(), std::max<long long>(std::numeric_limits<T>::min(), v)));
    }
}

template <class T>
::testing::AssertionResult run_exec(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w;
    // The mid size past 4096 pixels: the 16-bit nearest forms of C1 and C3 search the levels of
    // smaller regions and read the full table of larger ones.
    const i64 h = w > 129 ? 13 : sh.h;
    const int k = mapped_of(m);
    const Description d = describe(m, rng);
    const Spec spec(m, d, int(rng() % 64));
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " interpolation " << d.ip;
    if (spec.status != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": building the specification: status " << spec.status;
    const i64 row = w * m.ns * m.es;
    Side src(w, h, m.ns, m.es, false, sh.step ? sh.step : pick_step(row, rng), int(rng() % 65) - 1, rng);
    Side dst(w, h, m.ns, m.es, false, sh.step ? sh.step + 2 : pick_step(row, rng), int(rng() % 65) - 1, rng);
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x)
            for (int c = 0; c < m.ns; ++c) {
                T v = c < k ? draw_lut<T>(m, d, c, rng) : T(0);
                if (c >= k) std::memcpy(&v, src.elem(x, y, c), sizeof(T));  // alpha: any bits, kept
                std::memcpy(src.elem(x, y, c), &v, sizeof(T));
            }
    fill_bytes(dst, rng);
    Side& out = m.n.in_place ? src : dst;
    const auto src0 = src.snapshot(), out0 = out.snapshot();
    Args a;
    a.w = w, a.h = h;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.d = out.elem(0, 0, 0), a.ds = out.step();
    a.table = spec.p;
    const auto spec0 = spec.mem;
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !dst.guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (!m.n.in_place && src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    if (spec.mem != spec0) return ::testing::AssertionFailure() << ctx.str() << ": the specification changed";
    // A cubic needs four levels in every mapped channel; otherwise every channel takes lines.
    int rule = d.ip;
    for (int c = 0; c < k; ++c)
        if (d.ip == 6 && (m.S == "32f" ? d.Lf[size_t(c)].size() : d.L[size_t(c)].size()) < 4) rule = 2;
    const size_t es = size_t(m.es);
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x)
            for (int c = 0; c < m.ns; ++c) {
                const size_t at = size_t((y * w + x) * m.ns + c) * es;
                const u8* got = out.elem(x, y, c);
                if (c >= k) {  // alpha neither read nor written
                    if (std::memcmp(got, &out0[at], es) != 0)
                        return ::testing::AssertionFailure() << ctx.str() << ": alpha of pixel " << x << "," << y << " changed";
                    continue;
                }
                const T v = value_at<T>(&src0[at]), g = value_at<T>(got);
                std::ostringstream why;
                bool ok;
                if constexpr (std::is_same_v<T, zot32f>) {
                    std::vector<long double> L(d.Lf[size_t(c)].begin(), d.Lf[size_t(c)].end()), V(d.Vf[size_t(c)].begin(), d.Vf[size_t(c)].end());
                    const int iv = ref::lut_interval(L, (long double)v);
                    if (iv < 0) {
                        ok = std::memcmp(&g, &v, sizeof(T)) == 0;
                        why << "outside the levels: stays " << v;
                    } else {
                        long double bound;
                        const long double want = ref::lut_float(rule, L, V, iv, (long double)v, &bound);
                        ok = std::fabs((long double)g - want) <= bound;
                        why << "interval " << iv << " want " << double(want) << " bound " << double(bound);
                    }
                } else {
                    long long lo_t, hi_t, lo, hi;
                    range_of(m.S, &lo_t, &hi_t);
                    ref::lut_entry(rule, d.L[size_t(c)], d.V[size_t(c)], lo_t, hi_t, m.S == "8u", (long long)v, &lo, &hi);
                    ok = lo <= (long long)g && (long long)g <= hi;
                    why << "want " << lo << (lo != hi ? " or " + std::to_string(hi) : std::string());
                }
                if (!ok) {
                    std::ostringstream lv;
                    for (size_t i = 0; i < (m.S == "32f" ? d.Lf[size_t(c)].size() : d.L[size_t(c)].size()); ++i)
                        lv << " (" << (m.S == "32f" ? double(d.Lf[size_t(c)][i]) : double(d.L[size_t(c)][i])) << ", "
                           << (m.S == "32f" ? double(d.Vf[size_t(c)][i]) : double(d.V[size_t(c)][i])) << ")";
                    return ::testing::AssertionFailure() << ctx.str() << " (rule " << rule << ") element (" << x << ", " << y << ", " << c
                                                         << ") input " << double(v) << " got " << double(g) << ": " << why.str()
                                                         << "; levels and values" << lv.str();
                }
            }
    return ::testing::AssertionSuccess();
}

// The palettes: destination = table[source AND (2^bits - 1)] per mapped channel, the tables in
// rows that end at an inaccessible page; AC4 alpha kept.
::testing::AssertionResult run_palette(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    const int k = mapped_of(m), max_bits = 8 * m.es;
    const int bits = rng() % 3 ? 1 + int(rng() % u64(max_bits)) : (rng() % 2 ? 1 : max_bits);
    const i64 entries = i64(1) << bits;
    std::vector<std::unique_ptr<Rows>> tables;
    const void* tabs[4] = {};
    for (int c = 0; c < k; ++c) {
        tables.push_back(std::make_unique<Rows>(entries * m.ed, 1, entries * m.ed, -1));
        for (i64 i = 0; i < entries * m.ed; ++i) tables.back()->at(0)[i] = u8(rng());
        tabs[c] = tables.back()->at(0);
    }
    Side src(w, h, m.ns, m.es, false, sh.step ? sh.step : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
    Side dst(w, h, m.nd, m.ed, false, sh.step ? sh.step + 2 : pick_step(w * m.nd * m.ed, rng), int(rng() % 65) - 1, rng);
    fill_bytes(src, rng);
    fill_bytes(dst, rng);
    const auto src0 = src.snapshot(), dst0 = dst.snapshot();
    Args a;
    a.w = w, a.h = h;
    a.s = src.elem(0, 0, 0), a.ss = src.step();
    a.d = dst.elem(0, 0, 0), a.ds = dst.step();
    a.table = m.n.a == "C1" ? tabs[0] : static_cast<const void*>(tabs);
    a.bits = bits;
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " bits " << bits << " steps " << a.ss << "/" << a.ds;
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !dst.guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x)
            for (int c = 0; c < m.nd; ++c) {
                const u8* got = dst.elem(x, y, c);
                const u8* want = &dst0[size_t(((y * w + x) * m.nd + c) * m.ed)];  // alpha kept
                if (c < k) {
                    const u8* sv = &src0[size_t(((y * w + x) * m.ns + c) * m.es)];
                    const long long v = m.es == 1 ? (long long)sv[0] : (long long)value_at<zot16u>(sv);
                    want = tables[size_t(c)]->at(0) + (v & (entries - 1)) * m.ed;
                }
                if (std::memcmp(got, want, size_t(m.ed)) != 0)
                    return ::testing::AssertionFailure() << ctx.str() << ": element (" << x << ", " << y << ", " << c << ") not the "
                                                         << (c < k ? "table's entry" : "alpha it was");
            }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    if (e.m.fam == Fam::Palette) return run_palette(e, sh, rng);
    const std::string& t = e.m.S;
    if (t == "8u") return run_exec<zot8u>(e, sh, rng);
    if (t == "16u") return run_exec<zot16u>(e, sh, rng);
    if (t == "16s") return run_exec<zot16s>(e, sh, rng);
    return run_exec<zot32f>(e, sh, rng);
}

// --- The checks ------------------------------------------------------------------------------------

// A valid specification of a type and channel code, built once: nearest, two levels a channel.
const u8* valid_spec(const Model& m, int code) {
    static std::map<std::string, std::unique_ptr<Spec>> built;
    auto& s = built[m.S + std::to_string(code)];
    if (!s) {
        Model mc = m;
        mc.n.a = code == 1 ? "C1" : code == 3 ? "C3" : code == 4 ? "C4" : "AC4";
        mc.ns = code == 1 ? 1 : code == 3 ? 3 : 4;
        Description d;
        for (int c = 0; c < 4; ++c) d.L.push_back({10, 20}), d.V.push_back({1, 2}), d.Lf.push_back({10, 20}), d.Vf.push_back({1, 2});
        s = std::make_unique<Spec>(mc, d, 8);
        if (s->status != StatusOk) throw std::runtime_error("a valid specification refused");
    }
    return s->p;
}

// The widest table of either source type (16 bits of 4-byte entries), all 0.
const u8* wide_table() {
    static const std::vector<u8> t(size_t(4) << 16);
    return t.data();
}

void prepare(const Model& m, Args& good) {
    if (m.fam == Fam::Lut) {
        good.table = valid_spec(m, code_of(m));
        return;
    }
    static const void* const tabs[4] = {wide_table(), wide_table(), wide_table(), wide_table()};
    good.table = m.n.a == "C1" ? static_cast<const void*>(wide_table()) : static_cast<const void*>(tabs);
    good.bits = 4;
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    switch (fault) {
        case 'N':
            if (!m.n.in_place) v.push_back([](Args& a) { a.s = nullptr; });
            v.push_back([](Args& a) { a.d = nullptr; });
            v.push_back([](Args& a) { a.table = nullptr; });
            break;
        case 'I': {  // a block never built (identifier 0), and a specification of another layout
            static const std::vector<u8> zeros(4096 + 64);
            const u8* z = zeros.data() + (64 - reinterpret_cast<std::uintptr_t>(zeros.data()) % 64) % 64;
            const u8* other = valid_spec(m, code_of(m) == 1 ? 3 : 1);
            v.push_back([z](Args& a) { a.table = z; });
            v.push_back([other](Args& a) { a.table = other; });
            break;
        }
        case 'V': {  // one table pointer of the array null: the second, or the last
            static const void* const second[4] = {wide_table(), nullptr, wide_table(), wide_table()};
            static const void* const last3[4] = {wide_table(), wide_table(), nullptr, wide_table()};
            static const void* const last4[4] = {wide_table(), wide_table(), wide_table(), nullptr};
            const void* last = m.n.a == "C4" ? static_cast<const void*>(last4) : static_cast<const void*>(last3);
            v.push_back([](Args& a) { a.table = second; });
            v.push_back([last](Args& a) { a.table = last; });
            break;
        }
        case 'X':  // a bit size below 1 or above the source's bits
            for (int b : {0, -1, 8 * m.es + 1, INT_MIN, INT_MAX}) v.push_back([b](Args& a) { a.bits = b; });
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

const Hooks lut_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants};

}  // namespace zn
