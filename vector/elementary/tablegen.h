// Helpers for the build-time table generators: exact arithmetic through MPFR and a writer for
// generated headers. A generator is a small host program (a .cc file, so that the library's source
// glob does not pick it up) that computes its tables with these helpers and writes one header into
// the generated include folder; register it with zot_add_table_generator() from
// vector/elementary/tablegen.cmake in your own <folder>/<name>.generate.cmake:
//
//   include(${CMAKE_SOURCE_DIR}/vector/elementary/tablegen.cmake)
//   zot_add_table_generator(vecmath_tablegen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tables.cc
//                           OUTPUTS vecmath_tables.h)
//
// The program is run as `<generator> <output folder>` and must write every header it declares.
//
//   int main(int argc, char** argv) {
//       tg::Header h(argv[1], "vecmath_tables.h", "zot::vm_tables");
//       tg::Real v;
//       std::vector<double> t;
//       for (int j = 0; j < 32; ++j) { mpfr_set_si(v, j, MPFR_RNDN); mpfr_div_ui(v, v, 32, MPFR_RNDN);
//                                      mpfr_exp2(v, v, MPFR_RNDN); t.push_back(tg::to_double(v)); }
//       h.f64("exp2_32", t);
//       return h.finish();
//   }
#pragma once

#include <mpfr.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tg {

// Working precision of the helpers: far beyond any double-double or extended table.
constexpr mpfr_prec_t kPrec = 512;

// An MPFR number with value semantics of a plain variable.
class Real {
public:
    explicit Real(mpfr_prec_t prec = kPrec) { mpfr_init2(v_, prec); mpfr_set_zero(v_, 1); }
    Real(const Real& o) { mpfr_init2(v_, mpfr_get_prec(o.v_)); mpfr_set(v_, o.v_, MPFR_RNDN); }
    Real& operator=(const Real& o) { mpfr_set(v_, o.v_, MPFR_RNDN); return *this; }
    ~Real() { mpfr_clear(v_); }
    operator mpfr_ptr() { return v_; }
    operator mpfr_srcptr() const { return v_; }
    mpfr_ptr operator->() { return v_; }
    mpfr_srcptr operator->() const { return v_; }

private:
    mpfr_t v_;
};

inline std::uint64_t bits(double d) { std::uint64_t u; std::memcpy(&u, &d, 8); return u; }
inline std::uint32_t bits(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
inline double from_bits(std::uint64_t u) { double d; std::memcpy(&d, &u, 8); return d; }
inline float from_bits32(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }

// v rounded to double (or float) in the given direction; subnormals rounded once, as by MPFR.
inline double to_double(mpfr_srcptr v, mpfr_rnd_t rnd = MPFR_RNDN) {
    mpfr_t t;
    mpfr_init2(t, 53);
    int inex = mpfr_set(t, v, rnd);
    mpfr_exp_t emin = mpfr_get_emin();
    mpfr_set_emin(-1073);
    inex = mpfr_check_range(t, inex, rnd);
    mpfr_subnormalize(t, inex, rnd);
    mpfr_set_emin(emin);
    double d = mpfr_get_d(t, rnd);
    mpfr_clear(t);
    return d;
}
inline float to_float(mpfr_srcptr v, mpfr_rnd_t rnd = MPFR_RNDN) {  // normal results
    mpfr_t t;
    mpfr_init2(t, 24);
    mpfr_set(t, v, rnd);
    float f = mpfr_get_flt(t, rnd);
    mpfr_clear(t);
    return f;
}

// v rounded to the nearest multiple of 2^-scale_bits (ties to even), returned exactly as a double.
inline double to_multiple(mpfr_srcptr v, int scale_bits) {
    Real t;
    mpfr_mul_2si(t, v, scale_bits, MPFR_RNDN);
    mpfr_rint(t, t, MPFR_RNDN);
    mpfr_div_2si(t, t, scale_bits, MPFR_RNDN);
    return to_double(t);
}

// RN(v - d): the remainder of v after its head d, as a double.
inline double remainder(mpfr_srcptr v, double d) {
    Real t;
    mpfr_sub_d(t, v, d, MPFR_RNDN);
    return to_double(t);
}

// RN(v / d - 1): the remainder of v relative to its head d, as a double.
inline double rel_remainder(mpfr_srcptr v, double d) {
    Real t;
    mpfr_div_d(t, v, d, MPFR_RNDN);
    mpfr_sub_ui(t, t, 1, MPFR_RNDN);
    return to_double(t);
}

// Bits of a constant in groups: groups[i] = floor(v * 2^(first + width*i)) mod 2^width.
inline std::vector<std::uint64_t> bit_groups(mpfr_srcptr v, int first, int width, int count) {
    std::vector<std::uint64_t> out;
    Real t(mpfr_get_prec(v) + 64), f(mpfr_get_prec(v) + 64);
    for (int i = 0; i < count; ++i) {
        mpfr_mul_2si(t, v, first + width * i, MPFR_RNDN);  // exact
        mpfr_floor(t, t);
        mpfr_div_2si(f, t, width, MPFR_RNDN);
        mpfr_floor(f, f);
        mpfr_mul_2si(f, f, width, MPFR_RNDN);
        mpfr_sub(t, t, f, MPFR_RNDN);
        out.push_back(static_cast<std::uint64_t>(mpfr_get_ui(t, MPFR_RNDN)));
    }
    return out;
}

// Writes a generated header: every array is `alignas(64) inline constexpr` in the namespace given.
class Header {
public:
    Header(const char* dir, const std::string& name, const std::string& ns) : path_(std::string(dir) + "/" + name) {
        tmp_ = path_ + ".tmp";
        f_ = std::fopen(tmp_.c_str(), "w");
        if (!f_) { std::perror(tmp_.c_str()); std::exit(1); }
        std::fprintf(f_, "// Generated at build time by a table generator; do not edit.\n#pragma once\n\n"
                         "#include <cstdint>\n\nnamespace %s {\n\n", ns.c_str());
        ns_ = ns;
    }
    ~Header() { if (f_) std::fclose(f_); }

    void comment(const std::string& c) { std::fprintf(f_, "// %s\n", c.c_str()); }

    void u64(const std::string& name, const std::vector<std::uint64_t>& v, int per_line = 4) {
        std::fprintf(f_, "alignas(64) inline constexpr std::uint64_t %s[%zu] = {", name.c_str(), v.size());
        for (size_t i = 0; i < v.size(); ++i)
            std::fprintf(f_, "%s0x%016" PRIX64 "u,", i % per_line ? " " : "\n    ", v[i]);
        std::fprintf(f_, "\n};\n\n");
    }
    void u32(const std::string& name, const std::vector<std::uint32_t>& v, int per_line = 8) {
        std::fprintf(f_, "alignas(64) inline constexpr std::uint32_t %s[%zu] = {", name.c_str(), v.size());
        for (size_t i = 0; i < v.size(); ++i)
            std::fprintf(f_, "%s0x%08" PRIX32 "u,", i % per_line ? " " : "\n    ", v[i]);
        std::fprintf(f_, "\n};\n\n");
    }
    // Doubles are written as bit patterns, so the header is exact whatever the compiler.
    void f64(const std::string& name, const std::vector<double>& v, int per_line = 4) {
        std::vector<std::uint64_t> b;
        for (double d : v) b.push_back(bits(d));
        u64(name, b, per_line);
    }
    void f32(const std::string& name, const std::vector<float>& v, int per_line = 8) {
        std::vector<std::uint32_t> b;
        for (float d : v) b.push_back(bits(d));
        u32(name, b, per_line);
    }
    // 80-bit extended values m * 2^e with an integer m below 2^64, as exact hexadecimal literals.
    struct Ext { std::uint64_t m; int e; };
    void ext(const std::string& name, const std::vector<Ext>& v, int per_line = 3) {
        std::fprintf(f_, "alignas(64) inline constexpr long double %s[%zu] = {", name.c_str(), v.size());
        for (size_t i = 0; i < v.size(); ++i)
            std::fprintf(f_, "%s0x%" PRIX64 "p%+dL,", i % per_line ? " " : "\n    ", v[i].m, v[i].m ? v[i].e : 0);
        std::fprintf(f_, "\n};\n\n");
    }
    void raw(const std::string& text) { std::fputs(text.c_str(), f_); }

    // Closes the namespace and moves the header into place; returns the exit code for main().
    int finish() {
        std::fprintf(f_, "}  // namespace %s\n", ns_.c_str());
        if (std::fclose(f_) != 0) { f_ = nullptr; return 1; }
        f_ = nullptr;
        if (std::rename(tmp_.c_str(), path_.c_str()) != 0) { std::perror(path_.c_str()); return 1; }
        mpfr_free_cache();
        return 0;
    }

private:
    std::FILE* f_;
    std::string path_, tmp_, ns_;
};

}  // namespace tg
