// The look-up tables of the name-driven element-wise harness (the lut group): the size query, the
// initialisers and the executors of a specification built from levels and values (nearest, linear
// and cubic, every type and layout, in place and out of place), and the palettes; their calls,
// their arguments for the checks, and a run of their own against the rules of reference/lut.h.
#include <map>
#include <sstream>

#include "names/harness.h"
#include "reference/lut.h"

namespace zn {
namespace {

using u64 = unsigned long long;

int code_of(const Model& m) { return m.n.a == "C1" ? 1 : m.n.a == "C3" ? 3 : m.n.a == "C4" ? 4 : 9; }
int mapped_of(const Model& m) { return m.n.a == "AC4" ? 3 : m.ns; }
// The channels a channel code maps.
int mapped_of(int code) { return code == 1 ? 1 : code == 4 ? 4 : 3; }
int type_code(const std::string& t) { return t == "8u" ? DataType8u : t == "16u" ? DataType16u : t == "16s" ? DataType16s : DataType32f; }

// A built entry by its name (null when the build has none).
const Entry* entry_named(const std::string& name) {
    static const std::map<std::string, const Entry*> by_name = [] {
        std::map<std::string, const Entry*> v;
        for (const auto& e : entries()) v[e.m.n.full] = &e;
        return v;
    }();
    const auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
}

Call call(const Model& m, void* f) {
    if (m.n.stem == "LUTGetSize")
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(int, int, int, ImageSize, const int*, int*)>(f)(a.interp, a.dtype, a.code, size32(a), a.nlev,
                                                                                        static_cast<int*>(a.d));
        };
    if (m.n.stem == "LUTInit")  // the values, then the levels
        return [f](const Args& a) {
            return reinterpret_cast<R (*)(int, int, ImageSize, const void* const*, const void* const*, const int*, LutSpec*)>(f)(
                a.interp, a.code, size32(a), static_cast<const void* const*>(a.lev2), static_cast<const void* const*>(a.lev), a.nlev,
                static_cast<LutSpec*>(a.d));
        };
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

// A specification built from a description by the size query and the initialiser of its type
// (by their names), in a block of exactly the queried bytes at a given offset in a cache line or
// (offset -1) against an inaccessible page; each channel's levels and values in arrays that end
// at one too. why says what failed (empty: built).
struct Spec {
    std::unique_ptr<Rows> mem;
    u8* p = nullptr;
    int size = 0;  // the queried bytes
    StatusCode status = StatusOk;
    std::string why;
    std::vector<std::unique_ptr<Rows>> in;
    Spec(const std::string& type, int code, const Description& d, int offset, ImageSize roi, const Entry* init = nullptr) {
        const Entry* query = entry_named("zotiLUT_GetSize");
        if (!init) init = entry_named("zotiLUT_Init_" + type);
        if (!query || !init) {
            why = "no size query or initialiser built";
            return;
        }
        const int k = mapped_of(code);
        const bool f32 = type == "32f";
        int counts[4] = {};
        const void* lp[4] = {};
        const void* vp[4] = {};
        auto place = [&](const void* src, int n) {
            in.push_back(std::make_unique<Rows>(4 * n, 1, 4 * n, -1));
            std::memcpy(in.back()->at(0), src, size_t(4 * n));
            return static_cast<const void*>(in.back()->at(0));
        };
        for (int c = 0; c < k; ++c) {
            if (f32) {
                counts[c] = int(d.Lf[size_t(c)].size());
                lp[c] = place(d.Lf[size_t(c)].data(), counts[c]), vp[c] = place(d.Vf[size_t(c)].data(), counts[c]);
            } else {
                counts[c] = int(d.L[size_t(c)].size());
                std::vector<zot32s> li, vi;
                for (size_t i = 0; i < d.L[size_t(c)].size(); ++i) {
                    li.push_back(zot32s(d.L[size_t(c)][i]));
                    vi.push_back(zot32s(d.V[size_t(c)][i]));
                }
                lp[c] = place(li.data(), counts[c]), vp[c] = place(vi.data(), counts[c]);
            }
        }
        Args a;
        a.interp = d.ip, a.dtype = type_code(type), a.code = code, a.w = roi.width, a.h = roi.height;
        a.nlev = counts, a.d = &size;
        status = query->call(a);
        if (status != StatusOk) {
            why = "the size query";
            return;
        }
        mem = std::make_unique<Rows>(size, 1, size, offset);
        p = mem->at(0);
        a.lev = lp, a.lev2 = vp, a.d = p;
        status = init->call(a);
        if (status != StatusOk) why = init->m.n.full;
        // The guard bytes after the block, up to the inaccessible page at the next 64-byte boundary.
        for (const u8* q = p + size; reinterpret_cast<std::uintptr_t>(q) % 64; ++q)
            if (*q != zt::kRowGuard) why = init->m.n.full + " wrote past the queried size";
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

// An executor e on a specification that init (null: the initialiser of e's type) builds at the
// shape's region.
template <class T>
::testing::AssertionResult run_exec(const Entry& e, Shape sh, std::mt19937_64& rng, const Entry* init = nullptr) {
    const Model& m = e.m;
    const i64 w = sh.w;
    // The mid size past 4096 pixels: the 16-bit nearest forms of C1 and C3 search the levels of
    // smaller regions and read the full table of larger ones.
    const i64 h = w > 129 ? 13 : sh.h;
    const int k = mapped_of(m);
    const Description d = describe(m, rng);
    const Spec spec(m.S, code_of(m), d, rng() % 4 ? int(rng() % 64) : -1, ImageSize{int(w), int(h)}, init);
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " interpolation " << d.ip;
    if (!spec.why.empty()) return ::testing::AssertionFailure() << ctx.str() << ": building the specification: " << spec.why << ", status " << spec.status;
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
    const auto spec0 = spec.mem->bytes();
    const StatusCode st = e.call(a);
    if (st != StatusOk) return ::testing::AssertionFailure() << ctx.str() << ": status " << st;
    if (!src.guards_intact() || !dst.guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    if (!m.n.in_place && src.snapshot() != src0) return ::testing::AssertionFailure() << ctx.str() << ": the source changed";
    if (spec.mem->bytes() != spec0) return ::testing::AssertionFailure() << ctx.str() << ": the specification changed";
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

// The size query: the bytes of a specification of any interpolation, type, channel code and level
// counts against the rule (reference/lut.h), at times with a first count at the end of 31 bits
// (the largest that fits, or one more: refused with nothing written); the counts of the mapped
// channels in an array that ends at an inaccessible page. That a block of exactly the answered
// bytes, anywhere, takes the specification the look-up runs show: theirs are built in one.
::testing::AssertionResult run_size(const Entry& e, Shape sh, std::mt19937_64& rng) {
    static const char* const types[] = {"8u", "16u", "16s", "32f"};
    const std::string type = types[rng() % 4];
    const int ip = std::array<int, 3>{1, 2, 6}[rng() % 3], code = std::array<int, 4>{1, 3, 4, 9}[rng() % 4], k = mapped_of(code);
    std::vector<long long> n;
    for (int c = 0; c < k; ++c) n.push_back(2 + i64(rng() % u64(8 * sh.w)));
    if (const int edge = rng() % 8 == 0 ? 1 + int(rng() % 2) : 0) {  // 1: the largest that fits, 2: one more
        auto bytes_at = [&](long long first) {
            auto v = n;
            v[0] = first;
            return ref::lut_spec_bytes(ip, type, code, v);
        };
        long long lo = 2, hi = INT_MAX;
        while (lo < hi) {
            const long long mid = lo + (hi - lo + 1) / 2;
            if (bytes_at(mid) <= INT_MAX) lo = mid;
            else hi = mid - 1;
        }
        n[0] = edge == 2 && lo < INT_MAX ? lo + 1 : lo;
    }
    Rows counts(4 * k, 1, 4 * k, -1), out(4, 1, 4, -1);
    for (int c = 0; c < k; ++c) {
        const int v = int(n[size_t(c)]);
        std::memcpy(counts.at(0) + 4 * c, &v, 4);
    }
    Args a;
    a.interp = ip, a.dtype = type_code(type), a.code = code, a.w = sh.w, a.h = sh.h;
    a.nlev = reinterpret_cast<const int*>(counts.at(0));
    a.d = out.at(0);
    std::ostringstream ctx;
    ctx << e.m.n.full << " interpolation " << ip << " type " << type << " channel code " << code << " roi " << sh.w << "x" << sh.h << " counts";
    for (long long c : n) ctx << " " << c;
    const long long want = ref::lut_spec_bytes(ip, type, code, n);
    const StatusCode want_st = want <= INT_MAX ? StatusOk : StatusSizeOverflow;
    const StatusCode st = e.call(a);
    if (st != want_st) return ::testing::AssertionFailure() << ctx.str() << ": status " << st << " not " << want_st << " (" << want << " bytes)";
    if (!counts.guards_intact() || !out.guards_intact()) return ::testing::AssertionFailure() << ctx.str() << ": a guard byte changed";
    const u8* got = out.at(0);
    if (st == StatusOk && value_at<int>(got) != want)
        return ::testing::AssertionFailure() << ctx.str() << ": " << value_at<int>(got) << " bytes, not " << want;
    if (st != StatusOk && !std::all_of(got, got + 4, [](u8 b) { return b == zt::kRowGuard; }))
        return ::testing::AssertionFailure() << ctx.str() << ": refused, but wrote its size";
    return ::testing::AssertionSuccess();
}

// An initialiser: its specification, built from random levels and values at the run's region in
// exactly the queried bytes, through an executor of its type (any layout, in place or not)
// against the rule.
template <class T>
::testing::AssertionResult run_init(const Entry& e, Shape sh, std::mt19937_64& rng) {
    std::vector<const Entry*> execs;
    for (const auto& x : entries())
        if (x.m.fam == Fam::Lut && !x.m.n.bare && x.m.S == e.m.S) execs.push_back(&x);
    if (execs.empty()) return ::testing::AssertionFailure() << e.m.n.full << ": no look-up of its type built";
    auto r = run_exec<T>(*execs[rng() % execs.size()], sh, rng, &e);
    if (!r) r << " (the specification by " << e.m.n.full << ")";
    return r;
}

template <class T>
::testing::AssertionResult run_typed(const Entry& e, Shape sh, std::mt19937_64& rng) {
    return e.m.n.bare ? run_init<T>(e, sh, rng) : run_exec<T>(e, sh, rng);
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    if (e.m.fam == Fam::Palette) return run_palette(e, sh, rng);
    if (e.m.n.stem == "LUTGetSize") return run_size(e, sh, rng);
    const std::string& t = e.m.S;
    if (t == "8u") return run_typed<zot8u>(e, sh, rng);
    if (t == "16u") return run_typed<zot16u>(e, sh, rng);
    if (t == "16s") return run_typed<zot16s>(e, sh, rng);
    return run_typed<zot32f>(e, sh, rng);
}

// --- The checks ------------------------------------------------------------------------------------

// A valid specification of a type and channel code, built once: nearest, two levels a channel.
const Spec& valid_spec(const std::string& type, int code) {
    static std::map<std::string, std::unique_ptr<Spec>> built;
    auto& s = built[type + std::to_string(code)];
    if (!s) {
        Description d;
        for (int c = 0; c < 4; ++c) d.L.push_back({10, 20}), d.V.push_back({1, 2}), d.Lf.push_back({10, 20}), d.Vf.push_back({1, 2});
        s = std::make_unique<Spec>(type, code, d, 8, ImageSize{1, 1});
        if (!s->why.empty()) throw std::runtime_error("a valid specification refused: " + s->why);
    }
    return *s;
}

// The bytes of that specification copied to another block, at the same offset in a cache line
// (the original still in place).
const u8* copied_spec(const std::string& type, int code) {
    static std::map<std::string, std::vector<u8>> copies;
    auto& v = copies[type + std::to_string(code)];
    const Spec& s = valid_spec(type, code);
    auto at = [&v] { return v.data() + (64 - reinterpret_cast<std::uintptr_t>(v.data()) % 64) % 64 + 8; };
    if (v.empty()) {
        v.assign(size_t(s.size) + 128, 0);
        std::memcpy(at(), s.p, size_t(s.size));
    }
    return at();
}

// The levels and values of the initialisers' checks (L: their element type): three levels 0, 10,
// 20 with values 1, 2, 3 in every channel; one channel's array null (the values of channel 0, the
// levels of channel 2); levels with two equal ones in a cubic's window, five a channel.
template <class L>
struct Points {
    L lv[5] = {0, 10, 20, 30, 40}, v[5] = {1, 2, 3, 4, 5};
    L rep[5] = {0, 10, 10, 20, 30}, rv[5] = {0, 100, 200, 300, 400};
    const L* levels[4] = {lv, lv, lv, lv};
    const L* values[4] = {v, v, v, v};
    const L* values_null0[4] = {nullptr, v, v, v};
    const L* levels_null2[4] = {lv, lv, nullptr, lv};
    const L* rep_levels[4] = {rep, rep, rep, rep};
    const L* rep_values[4] = {rv, rv, rv, rv};
};
template <class F>
void with_points(const Model& m, F&& f) {
    static const Points<zot32s> i;
    static const Points<zot32f> x;
    if (m.S == "32f") f(x);
    else f(i);
}

// The size query and the initialisers: nearest, three channels (code 3), three levels a channel;
// the size (or the specification) at d, in the arena.
void prepare_bare(const Model& m, Args& good) {
    static const int counts[4] = {3, 3, 3, 3};
    good.interp = 1, good.code = 3, good.dtype = DataType8u, good.nlev = counts;
    if (m.n.stem == "LUTInit") with_points(m, [&](const auto& p) { good.lev = p.levels, good.lev2 = p.values; });
}

// Level counts: below 2 in channel 0 or in the last mapped one (per-channel faults take the same
// channels for every kind, so that the two faults of a row meet in one channel); five a channel;
// counts whose specification is beyond 31 bits (but for 8u).
const int kOne0[4] = {1, 3, 3, 3}, kZero2[4] = {3, 3, 0, 3}, kFive[4] = {5, 5, 5, 5};
const int kHuge0[4] = {300000000, 3, 3, 3}, kHugeAll[4] = {1 << 28, 1 << 28, 1 << 28, 3};

std::vector<std::function<void(Args&)>> variants_bare(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    const bool query = m.n.stem == "LUTGetSize";
    switch (fault) {
        case 'N':
            if (!query) {
                v.push_back([](Args& a) { a.lev2 = nullptr; });
                v.push_back([](Args& a) { a.lev = nullptr; });
            }
            v.push_back([](Args& a) { a.nlev = nullptr; });
            v.push_back([](Args& a) { a.d = nullptr; });
            break;
        case 'i':
            for (int ip : {0, 3, 4, 5, 7, -1, INT_MIN}) v.push_back([ip](Args& a) { a.interp = ip; });
            break;
        case 'C':
            for (int c : {0, 2, 5, 8, 10, -1, INT_MIN}) v.push_back([c](Args& a) { a.code = c; });
            break;
        case 'k':
            v.push_back([](Args& a) { a.nlev = kOne0; });
            v.push_back([](Args& a) { a.nlev = kZero2; });
            if (!query)  // a cubic whose window holds two equal levels has no solution
                with_points(m, [&](const auto& p) {
                    v.push_back([l = p.rep_levels, x = p.rep_values](Args& a) { a.interp = 6, a.lev = l, a.lev2 = x, a.nlev = kFive; });
                });
            break;
        case 'V':
            with_points(m, [&](const auto& p) {
                v.push_back([x = p.values_null0](Args& a) { a.lev2 = x; });
                v.push_back([l = p.levels_null2](Args& a) { a.lev = l; });
            });
            break;
        case 'D':
            for (int t : {0, 2, 12, 19, -1}) v.push_back([t](Args& a) { a.dtype = t; });
            break;
        case 'z':  // 8u specifications have one size whatever the counts
            if (query) {
                v.push_back([](Args& a) { a.dtype = DataType32f, a.nlev = kHuge0; });
                v.push_back([](Args& a) { a.dtype = DataType16u, a.nlev = kHugeAll; });
            } else if (m.S != "8u") {
                v.push_back([](Args& a) { a.nlev = kHuge0; });
                v.push_back([](Args& a) { a.nlev = kHugeAll; });
            }
            break;
        default:
            break;
    }
    return v;
}

// The widest table of either source type (16 bits of 4-byte entries), all 0.
const u8* wide_table() {
    static const std::vector<u8> t(size_t(4) << 16);
    return t.data();
}

void prepare(const Model& m, Args& good) {
    if (m.n.bare) return prepare_bare(m, good);
    if (m.fam == Fam::Lut) {
        good.table = valid_spec(m.S, code_of(m)).p;
        return;
    }
    static const void* const tabs[4] = {wide_table(), wide_table(), wide_table(), wide_table()};
    good.table = m.n.a == "C1" ? static_cast<const void*>(wide_table()) : static_cast<const void*>(tabs);
    good.bits = 4;
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    if (m.n.bare) return variants_bare(m, fault);
    std::vector<std::function<void(Args&)>> v;
    switch (fault) {
        case 'N':
            if (!m.n.in_place) v.push_back([](Args& a) { a.s = nullptr; });
            v.push_back([](Args& a) { a.d = nullptr; });
            v.push_back([](Args& a) { a.table = nullptr; });
            break;
        case 'I': {
            // A block never built (identifier 0), a specification of another layout, one of another
            // type of the same layout, and a valid one's bytes copied elsewhere.
            static const std::vector<u8> zeros(4096 + 64);
            const u8* z = zeros.data() + (64 - reinterpret_cast<std::uintptr_t>(zeros.data()) % 64) % 64;
            const std::string other_type = m.S == "8u" ? "16u" : m.S == "16u" ? "16s" : m.S == "16s" ? "16u" : "8u";
            const u8* layout = valid_spec(m.S, code_of(m) == 1 ? 3 : 1).p;
            const u8* type = valid_spec(other_type, code_of(m)).p;
            const u8* copy = copied_spec(m.S, code_of(m));
            for (const u8* t : {z, layout, type, copy}) v.push_back([t](Args& a) { a.table = t; });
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

// The arena holds the initialisers' specification of three 16-bit maps (393,504 bytes).
const Hooks lut_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants, 1 << 19};

}  // namespace zn
