// Accuracy-named entries of the vector-math kernels and the float exponential and logarithm
// entries of the image operations.
#include "vector/vecmath/vecmath.h"

namespace zot {

// Forwards each accuracy-named call to one fixed slot of a kernel table, with no argument checks.
// The image entries sit on top: they validate their arguments, then pass the whole array to an
// _a21 entry. The exponential returns the kernel's code unchanged, while the logarithm translates
// it through ln_status.
int exp_a21(const float* s, float* d, int n) { return zot::vm::exp_table[0](s, d, n); }
int ln_a21(const float* s, float* d, int n) { return zot::vm::ln_table[0](s, d, n); }
int sin_a21(const float* s, float* d, int n) { return zot::vm::sin_table[0](s, d, n); }
int sin_a24(const float* s, float* d, int n) { return zot::vm::sin_table[1](s, d, n); }
int cos_a24(const float* s, float* d, int n) { return zot::vm::cos_table[1](s, d, n); }
int sincos_a21(const float* s, float* sn, float* cs, int n) {
    return zot::vm::sincos_table[0](s, sn, cs, n);
}
int atan2_a21(const float* y, const float* x, float* d, int n) {
    return zot::vm::atan2_table[0](y, x, d, n);
}
int cos_64f_a50(const double* s, double* d, int n) { return zot::vm::dcos_table[0](s, d, n); }

// Pointers are tested before the length, so a null src with len 0 gives StatusNullPointer; with
// valid pointers, len 0 is StatusBadSize, not an empty run.
int exp_f32(const float* src, float* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return exp_a21(src, dst, len);
}
// Source and destination are one array, so the kernel in slot 0 must read elements before
// overwriting them.
int exp_f32_inplace(float* srcdst, int len) {
    if (!srcdst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return exp_a21(srcdst, srcdst, len);
}

// Codes other than these two become 0, so a new kernel code would read as success until it gets a
// case here.
static int ln_status(int s) { return s == kVmPole ? StatusLnZero : s == kVmDomain ? StatusLnNegative : 0; }

int ln_f32(const float* src, float* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return ln_status(ln_a21(src, dst, len));
}
int ln_f32_inplace(float* srcdst, int len) {
    if (!srcdst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return ln_status(ln_a21(srcdst, srcdst, len));
}

}  // namespace zot

// The error hooks: the kernels pass code, index, arrays and name; nothing is done with them here.
void zot::vm::error_s(int, int, const void*, const void*, void*, void*, const char*) {}
void zot::vm::error_d(int, int, const void*, const void*, void*, void*, const char*) {}
void zot::vm::error_c(int, int, const void*, const void*, void*, void*, const char*) {}
void zot::vm::error_z(int, int, const void*, const void*, void*, void*, const char*) {}
