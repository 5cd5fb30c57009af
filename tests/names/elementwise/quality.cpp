// The image quality index and its buffer-size query in the name-driven element-wise harness (the
// quality group): their calls, their arguments for the checks, and runs of their own against the
// rule of reference/quality.h and the stated buffer sizes.
#include <map>
#include <sstream>

#include "names/harness.h"
#include "reference/quality.h"

namespace zn {
namespace {

Call call(const Model& m, void* f) {
    if (m.fam == Fam::QualityBuffer)
        return [f](const Args& a) { return reinterpret_cast<R (*)(int, int, ImageSize, VD)>(f)(a.dtype, a.code, size32(a), a.d); };
    return [f](const Args& a) {
        return reinterpret_cast<R (*)(VS, int, VS, int, ImageSize, VD, VD)>(f)(a.s, int(a.ss), a.s2, int(a.ss2), size32(a), a.d, a.buffer);
    };
}

int type_code(const std::string& t) { return t == "8u" ? 1 : t == "16u" ? 5 : 13; }
int channel_code(const std::string& layout) { return layout == "C1" ? 1 : layout == "C3" ? 3 : 9; }

// The buffer size the query states: W the width rounded up to 16; 8 W + 64 bytes for one channel,
// 27 W + 64 (8u), 30 W + 64 (16u) or 24 W + 64 (32f) for three.
long long buffer_bytes(int type, int code, long long w) {
    const long long W = (w + 15) / 16 * 16;
    return (code == 1 ? 8 : type == 1 ? 27 : type == 5 ? 30 : 24) * W + 64;
}

// A pair of channels: independent values, the second the first plus noise, the second the
// first's mirror (anti-correlated), or one constant (no variance: an undefined index when both
// are); integers over their whole range, 32f quarters in [-1000, 1000].
template <class T>
void fill_pair(Side& a, Side& b, int k, std::mt19937_64& rng) {
    const int mode = int(rng() % 6);
    const double top = is_float<T> ? 1000.0 : double(std::numeric_limits<T>::max()), bottom = is_float<T> ? -1000.0 : 0.0;
    auto any = [&]() -> double {
        if constexpr (is_float<T>) return double(int(rng() % 8001) - 4000) / 4;
        else return double(zt::random_value<T>(rng));
    };
    const double ka = any(), kb = any();
    for (i64 y = 0; y < a.h; ++y)
        for (i64 x = 0; x < a.w; ++x) {
            double u = mode == 4 || mode == 5 ? ka : any(), v = any();
            if (mode == 1) v = std::min(top, std::max(bottom, u + double(int(rng() % 41) - 20)));
            if (mode == 2) v = top + bottom - u;
            if (mode == 5) v = kb;
            const T tu = T(u), tv = T(v);
            std::memcpy(a.elem(x, y, k), &tu, sizeof(T));
            std::memcpy(b.elem(x, y, k), &tv, sizeof(T));
        }
}

// The index: two guarded sources, the results in an array that ends at an inaccessible page, a
// work buffer of the size the query states; each measured channel against the rule's interval, an
// undefined one NaN (0xFFC00000) with -210; AC4 alpha any value (32f: NaN at times).
::testing::AssertionResult run_index(const Entry& e, Shape sh, std::mt19937_64& rng) {
    const Model& m = e.m;
    const i64 w = sh.w, h = sh.h;
    const int nres = m.n.a == "C1" ? 1 : 3;
    auto side = [&](int extra) {
        return std::make_unique<Side>(w, h, m.ns, m.es, false, sh.step ? sh.step + extra : pick_step(w * m.ns * m.es, rng), int(rng() % 65) - 1, rng);
    };
    const auto src = side(0), src2 = side(3);
    fill_bytes(*src, rng);
    fill_bytes(*src2, rng);  // alpha: any bits
    with_type(m.S, [&](auto t) {
        for (int k = 0; k < nres; ++k) fill_pair<decltype(t)>(*src, *src2, k, rng);
    });
    int size = 0;
    if (zotiQualityIndexGetBufferSize(type_code(m.S), channel_code(m.n.a), ImageSize{int(w), int(h)}, &size) != StatusOk)
        return ::testing::AssertionFailure() << m.n.full << ": the buffer size query refused the shape";
    Rows buf(size, 1, size, -1), out(nres * 4, 1, nres * 4, -1);
    Args a;
    a.w = w, a.h = h;
    a.s = src->elem(0, 0, 0), a.ss = src->step();
    a.s2 = src2->elem(0, 0, 0), a.ss2 = src2->step();
    a.d = out.at(0), a.buffer = buf.at(0);
    const auto src0 = src->snapshot(), src20 = src2->snapshot();
    std::ostringstream ctx;
    ctx << m.n.full << " " << w << "x" << h << " steps " << a.ss << "/" << a.ss2;
    const StatusCode status = e.call(a);
    if (!src->guards_intact() || !src2->guards_intact() || !out.guards_intact() || src->snapshot() != src0 || src2->snapshot() != src20)
        return ::testing::AssertionFailure() << ctx.str() << ": a guard byte or a source changed";
    bool undefined = false;
    std::string why;
    with_type(m.S, [&](auto t) {
        using T = decltype(t);
        for (int k = 0; k < nres && why.empty(); ++k) {
            std::vector<long double> va, vb;
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x) {
                    va.push_back((long double)value_at<T>(src->elem(x, y, k)));
                    vb.push_back((long double)value_at<T>(src2->elem(x, y, k)));
                }
            const ref::QualityRule rule(va, vb, w, h, is_float<T>);
            const float got = value_at<float>(out.at(0), k);
            std::uint32_t bits;
            std::memcpy(&bits, &got, 4);
            const bool nan = bits == 0xFFC00000u, inside = ref::contains(rule.q, (long double)got) || rule.q.whole();
            const int def = rule.defined();
            undefined = undefined || nan;
            if ((def == 1 && !inside) || (def == 0 && !nan) || (def < 0 && !nan && !inside))
                why = "channel " + std::to_string(k) + " got " + std::to_string(got) + " (bits " + std::to_string(bits) + ") want [" +
                      std::to_string(double(rule.q.lo)) + ", " + std::to_string(double(rule.q.hi)) + "], denominator [" +
                      std::to_string(double(rule.den.lo)) + ", " + std::to_string(double(rule.den.hi)) + "]";
        }
    });
    if (!why.empty()) return ::testing::AssertionFailure() << ctx.str() << ": " << why;
    const StatusCode want = undefined ? StatusQualityIndexUndefined : StatusOk;
    if (status != want) return ::testing::AssertionFailure() << ctx.str() << ": status " << status << ", not " << want;
    return ::testing::AssertionSuccess();
}

// The query: every type and channel code at the shape, the size as stated, in an int against an
// inaccessible page.
::testing::AssertionResult run_buffer(const Entry& e, Shape sh, std::mt19937_64&) {
    Rows out(4, 1, 4, -1);
    for (int type : {1, 5, 13})
        for (int code : {1, 3, 9}) {
            Args a;
            a.w = sh.w, a.h = sh.h, a.dtype = type, a.code = code, a.d = out.at(0);
            const StatusCode st = e.call(a);
            const long long want = buffer_bytes(type, code, sh.w);
            if (st != StatusOk || value_at<int>(out.at(0)) != want || !out.guards_intact())
                return ::testing::AssertionFailure() << e.m.n.full << " type " << type << " code " << code << " " << sh.w << "x" << sh.h
                                                     << ": status " << st << " size " << value_at<int>(out.at(0)) << " want " << want;
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult run(const Entry& e, Shape sh, std::mt19937_64& rng) {
    return e.m.fam == Fam::QualityBuffer ? run_buffer(e, sh, rng) : run_index(e, sh, rng);
}

// --- The checks ------------------------------------------------------------------------------------

// The sources of the valid calls: two rows of 256 bytes each, ramps of the type (an index defined
// in every channel; the arena's bytes would make it undefined at times).
const void* ramp(const std::string& type, int slope) {
    static std::map<std::string, std::vector<u8>> made;
    auto& b = made[type + std::to_string(slope)];
    if (b.empty()) {
        b.resize(512);
        with_type(type, [&](auto t) {
            using T = decltype(t);
            for (size_t i = 0; i < 512 / sizeof(T); ++i) {
                const T v = T(int(i * size_t(slope)) % 50);
                std::memcpy(b.data() + i * sizeof(T), &v, sizeof(T));
            }
        });
    }
    return b.data();
}

void prepare(const Model& m, Args& good) {
    good.buffer = good.r3;  // never read
    good.dtype = 1, good.code = 1;
    if (m.fam == Fam::Quality) good.s = ramp(m.S, 1), good.s2 = ramp(m.S, 3);
}

std::vector<std::function<void(Args&)>> variants(const Model& m, char fault) {
    std::vector<std::function<void(Args&)>> v;
    const bool query = m.fam == Fam::QualityBuffer;
    switch (fault) {
        case 'N':
            if (!query) {
                v.push_back([](Args& a) { a.s = nullptr; });
                v.push_back([](Args& a) { a.s2 = nullptr; });
                v.push_back([](Args& a) { a.buffer = nullptr; });
            }
            v.push_back([](Args& a) { a.d = nullptr; });
            break;
        case 'S':
            v.push_back([](Args& a) { a.ss = 0; });
            v.push_back([](Args& a) { a.ss2 = 0; });
            v.push_back([](Args& a) { a.ss = -1; });
            v.push_back([](Args& a) { a.ss2 = -64; });
            break;
        case 'D':  // 8u, 16u and 32f only
            for (int t : {7, 0, -1, 2, 99, INT_MIN}) v.push_back([t](Args& a) { a.dtype = t; });
            break;
        case 'C':
            for (int c : {4, 0, 2, -1, 10}) v.push_back([c](Args& a) { a.code = c; });
            break;
        case 'z':  // sizes of 2^31 bytes or more: one channel, three of 8u
            v.push_back([](Args& a) { a.w = 0x7FFFFFFF; });
            v.push_back([](Args& a) { a.w = 268435441; });
            v.push_back([](Args& a) { a.w = 79536432, a.code = 9; });
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

const Hooks quality_hooks = {&call, nullptr, nullptr, &run, &prepare, &variants};

}  // namespace zn
