// Build-time generator of the exponential windows of images: for each scale factor sf from
// kExpFirst to kExpLast, the first input x0 = max(0, floor((sf - 1) ln 2) - 1) of the window and
// the results min(65535, floor(e^x 2^-sf + 1/2)) of the 32 inputs x0 ... x0 + 31, in exact
// arithmetic.
#include <string>
#include <vector>

#include "tablegen.h"

namespace {

constexpr int kFirst = -20, kLast = 48;

void ints(tg::Header& h, const char* type, const char* name, const std::vector<long>& v, int per) {
    std::string s = "alignas(64) inline constexpr " + std::string(type) + " " + name + "[" +
                    std::to_string(v.size()) + "] = {";
    for (size_t i = 0; i < v.size(); ++i) s += (i % per ? " " : "\n    ") + std::to_string(v[i]) + ",";
    h.raw(s + "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    tg::Header h(argv[1], "explog_tables.h", "zot::explog_tab");
    h.raw("inline constexpr int kExpFirst = " + std::to_string(kFirst) + ", kExpLast = " +
          std::to_string(kLast) + ";\n\n");
    tg::Real v, ln2;
    mpfr_const_log2(ln2, MPFR_RNDN);
    std::vector<long> x0s, res;
    for (int sf = kFirst; sf <= kLast; ++sf) {
        mpfr_mul_si(v, ln2, sf - 1, MPFR_RNDN);
        mpfr_floor(v, v);
        long x0 = mpfr_get_si(v, MPFR_RNDN) - 1;
        if (x0 < 0) x0 = 0;
        x0s.push_back(x0);
        for (long x = x0; x < x0 + 32; ++x) {
            mpfr_set_si(v, x, MPFR_RNDN);
            mpfr_exp(v, v, MPFR_RNDN);
            mpfr_mul_2si(v, v, -sf, MPFR_RNDN);
            mpfr_add_d(v, v, 0.5, MPFR_RNDN);
            mpfr_floor(v, v);
            res.push_back(mpfr_cmp_si(v, 65535) > 0 ? 65535 : mpfr_get_si(v, MPFR_RNDN));
        }
    }
    ints(h, "std::int32_t", "ExpWindowX0", x0s, 16);
    ints(h, "std::uint16_t", "ExpWindowTab", res, 16);
    return h.finish();
}
